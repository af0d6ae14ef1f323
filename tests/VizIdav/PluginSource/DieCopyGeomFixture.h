// A die part for the geometry copy's tests: the analysed plate of the
// strip's tests with its analysis feature and, when asked, the strip built
// from it, copy features made as the command makes them, and the bodies a
// build handed over.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3D/TUserObject.h"
#include "tests/VizIdav/PluginSource/DieStripFixture.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

class DieCopyGeomTest : public DieStripTest
{
protected:
  void SetUp() override
  {
    DieStripTest::SetUp();
    R().IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    R().Part = part;
  }
  void TearDown() override
  {
    drApi::Selector.UnChooseAll();
    R().IDoc3D = nullptr;
    R().Part = nullptr;
    DieStripTest::TearDown();
  }
  drApi::TRegistryApi& R() { return *drApi::MA.R3; }

  static TDieCopyGeom& Copy() { return TDieCopyGeom::Instance(); }

  /// The face of the body whose box lies in the plane z = Z.
  static zrapi::IFacePtr FaceAtZ(const zrapi::IBodyPtr& b, Real Z)
  {
    for (const zrapi::IFacePtr& f : b->GetFaces()) {
      const PkFace* k = Z3D::GetPkFace(Core(f.Get()));
      PkCube c;
      if (k) {
        k->GetGabarit(c);
        if (std::fabs(c.pmin.z - Z) < 1e-9 && std::fabs(c.pmax.z - Z) < 1e-9)
          return f;
      }
    }
    return nullptr;
  }
  /// The plate's top face (the face of forming step 1).
  zrapi::IFacePtr Top() { return FaceAtZ(Plate, 2); }

  /// The analysis feature and the strip feature, both rebuilt: the part
  /// then holds the strip body.
  zrapi::IUserObject3DPtr AddBuiltStrip()
  {
    AddAnalysis();
    zrapi::IUserObject3DPtr s = AddStrip();
    EXPECT_TRUE(s->Update());
    return s;
  }
  /// A copy feature holding the operation's values now: references 0 the
  /// body, 1 .. 4 the face pairs (empty entries for none), 5 .. the faces.
  zrapi::IUserObject3DPtr AddCopy(const std::vector<zrapi::IModelObjectPtr>& Faces)
  {
    zrapi::IUserObject3DPtr c = AddFeature(Copy());
    const zrapi::WrapSomething obj = Core(c);
    Z3D::TReferences Refs;
    Refs.Init(obj);
    for (Integer i = 0; i < TDieCopyGeom::rfFaces; ++i)
      Refs.Set(i, zrapi::WrapSomething());
    drApi::TAOfComEntity A(8);
    for (const zrapi::IModelObjectPtr& f : Faces)
      A.Add(f);
    Refs.SetFrom(TDieCopyGeom::rfFaces, A);
    A.Empty();
    Refs.Unbind();
    EXPECT_TRUE(Copy().Store(obj));
    return c;
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u).object);
    return r->GetResult();
  }
  /// The copy feature built as a phantom; its bodies.
  std::vector<PkSolid*> PhantomOf(const zrapi::IUserObject3DPtr& c)
  {
    Copy().MakeSolid(Core(c), true);
    std::vector<PkSolid*> R;
    if (Copy().Results.pAResult)
      for (const zrapi::SolidResult& e : *Copy().Results.pAResult)
        if (e.m_solid)
          R.push_back(e.m_solid);
    return R;
  }
  /// The strip body among the part's bodies: its solid and thread.
  std::pair<const PkSolid*, UInteger> StripBody()
  {
    Z3D::TASolidZ3D Bodies(16, 16);
    Bodies.Init(Core(part.Get()).component, false);
    const Z3D::TSolidZ3D* S = Strip().GetStripSolid(Bodies);
    return S ? std::make_pair(static_cast<const PkSolid*>(S->Solid), S->Tread)
             : std::make_pair(static_cast<const PkSolid*>(nullptr), Z3D::TSolidZ3D::NoThread);
  }
  /// The centre of the body's box along X.
  static Real MidX(const PkSolid* S)
  {
    PkCube b;
    S->GetGabarit(b);
    return (b.pmin.x + b.pmax.x) / 2;
  }
};
