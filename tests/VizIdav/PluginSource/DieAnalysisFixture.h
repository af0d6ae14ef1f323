// The part-analysis feature on the die part of the operations' fixture: the
// host-API modeler on its document, the shared analyser fresh, and readers of
// the feature's result bodies by name, box and step attribute.
#pragma once

#include <string>
#include <vector>

#include "Service/P7K/drP7K.h"
#include "Service/Z3D/TUserObject.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

class DieAnalysisTest : public DieFeatureTest
{
protected:
  TDieAnalysis& A = TDieAnalysis::Instance();

  /// The part: a new document holding the plate [0, 80] x [0, 60] x [0, 2]
  /// of a part file as a billet, as the technology copy holds the sheet
  /// part; the host replays the billet at every rebuild.
  void SetUp() override
  {
    DieFeatureTest::SetUp();
    SheetDetailAnalyzer.Reset();
    UsePart("Plate.m3d", BoxAt(0, 0, 80, 60, 2));
  }
  /// Makes a new document holding the body (handed on) of a part file of
  /// that name as its billet the active part, and Sheet that body.
  void UsePart(const char* Name, PkSolid* Body)
  {
    const std::wstring File = SavedPart(Name, {Body}, doc);
    doc = NewPart();
    part = Top(doc);
    doc->Activate();
    R().IDoc = doc;
    R().IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    R().Part = part;
    drApi::MA.drPutStorage(drApi::ToStr(File), true, false);
    const std::vector<zrapi::IBodyPtr> Bodies = zrapi::IFeaturePtr(part)->GetBodies();
    ASSERT_EQ(Bodies.size(), 1u);
    Sheet = Bodies[0];
  }
  void TearDown() override
  {
    R().AMacroObject3D.Release();
    SheetDetailAnalyzer.Reset();
    R().IDoc = nullptr;
    R().IDoc3D = nullptr;
    R().Part = nullptr;
    DieFeatureTest::TearDown();
  }

  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u).object);
    return r->GetResult();
  }
  /// The result body of that name; null for none.
  static PkSolid* Named(const zrapi::IUserObject3DPtr& u, const char* Name)
  {
    for (const zrapi::SolidResult& r : ResultOf(u)) {
      TString n;
      if (r.m_solid && P7K::GetAttrName(r.m_solid, n) && n.toUtf8() == Name)
        return r.m_solid;
    }
    return nullptr;
  }
  static PkCube Box(const PkSolid* S)
  {
    PkCube b;
    S->GetGabarit(b);
    return b;
  }
  /// The step attribute of the body and of every face: the value when they
  /// all carry the same one, -100 when some differ, -99 when one has none.
  static Integer Step(const PkSolid* S)
  {
    const TString Key("SheetDetailAnalyzer_Step");
    Integer Body = 0;
    if (!P7K::GetAttrInteger(S, Key, Body))
      return -99;
    for (std::size_t i = 0; i < S->GetFacesCount(); ++i) {
      Integer F = 0;
      if (!P7K::GetAttrInteger(S->GetFace(i), Key, F))
        return -99;
      if (F != Body)
        return -100;
    }
    return Body;
  }
  /// A new analysis feature made as command 201 makes it (Init ran).
  Z3D::TUserObject Created()
  {
    Z3D::TUserObject u(A);
    EXPECT_TRUE(u.Create(201));
    return u;
  }
  /// Stores the instance's fields into the feature and lets the host rebuild it.
  void Rebuild(const Z3D::TUserObject& u)
  {
    ASSERT_TRUE(A.Store(u.Obj));
    ASSERT_TRUE(u.Api7->Update());
  }
};
