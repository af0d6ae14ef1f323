// A die part for the package's tests: a plate part with its analysis and
// strip features, the strip body, punch features made from the plate's top
// face, and the package feature with its results read back.
#pragma once

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "platform/p7k/PkSolid.h"

/// The box of a solid.
inline PkCube BoxOf(const PkSolid* S)
{
  PkCube b;
  S->GetGabarit(b);
  return b;
}

/// A punch body of the package: its faces' names, volume and box.
using TPunchBody = std::tuple<std::vector<std::string>, double, PkCube>;

/// The same names, volumes within 1e-9 relative, boxes within 1e-9 mm.
inline void ExpectSamePunch(const TPunchBody& A, const TPunchBody& B)
{
  EXPECT_EQ(std::get<0>(A), std::get<0>(B));
  EXPECT_NEAR(std::get<1>(A), std::get<1>(B), 1e-9 * std::get<1>(B));
  const PkCube &a = std::get<2>(A), &b = std::get<2>(B);
  for (const auto& [x, y] : {std::pair{a.pmin.x, b.pmin.x}, std::pair{a.pmin.y, b.pmin.y}, std::pair{a.pmin.z, b.pmin.z},
                             std::pair{a.pmax.x, b.pmax.x}, std::pair{a.pmax.y, b.pmax.y}, std::pair{a.pmax.z, b.pmax.z}})
    EXPECT_NEAR(x, y, 1e-9);
}

class DieSocketTest : public DieFeatureTest
{
protected:
  TDieSocket& Pkg = TDieSocket::Instance();
  TDiePuanson& P = TDiePuanson::Instance();
  TPkSheetDetailAnalyzer& SDA = SheetDetailAnalyzer;
  zrapi::IBodyPtr Plate;  ///< the analysed part: 40 x 30 x 2

  void SetUp() override
  {
    DieFeatureTest::SetUp();
    InstallDieControlModel();
    BindDieToPunches();
    ResetDieModel();
    Registrator.ClearEdit();
    P7K::ADP.Clear(true);
    SDA.PlaceDetails = TPlaceDetails();
    SDA.DetailThickness = 2;
    TString grade("ст3");
    while (grade.Length() < 15)
      grade.Add(TChar(' '));
    SDA.IMaterial = Materials.Index(grade);
    Plate = Add(BoxAt(0, 0, 40, 30, 2));
  }
  void TearDown() override
  {
    P7K::SetHardwareThreadsSource(nullptr);
    P.ResetFields();
    SDA.PlaceDetails = TPlaceDetails();
    SDA.DetailThickness = 0;
    SDA.IMaterial = 0;
    SDA.M.Free();
    DieCfg.Puansons.Clear();
    DieStamp.DropModeler();
    DieControlModel.ReleaseBuildModelers();
    P7K::ADP.Clear(true);
    Registrator.ClearEdit();
    ResetDieModel();
    BindPunchDie(nullptr);
    SetControlModel(nullptr);
    Plate = nullptr;
    DieFeatureTest::TearDown();
  }

  /// A new punch feature from the plate's top face, its record built once.
  zrapi::IUserObject3DPtr NewPunch(Real dH = 0)
  {
    std::vector<zrapi::IZelmarAPIObjectPtr> Objects{zrapi::IZelmarAPIObjectPtr(FaceAt(Plate, 2, 2))};
    drApi::Selector.Selection7->Select(Objects);
    zrapi::IUserObject3DPtr f = AddFeature(P);
    EXPECT_TRUE(P.Init(Core(f)));
    P.Puanson.dH = dH;
    EXPECT_TRUE(P.Store(Core(f)));
    P.End();
    return f;
  }
  /// The analysis feature with the analyser's thickness and material.
  zrapi::IUserObject3DPtr AnalysisFeature()
  {
    zrapi::IUserObject3DPtr a = AddFeature(TDieAnalysis::Instance());
    EXPECT_TRUE(TDieAnalysis::Instance().Store(Core(a)));
    return a;
  }
  /// The strip feature holding a layout of step `Step` with the knife bits.
  zrapi::IUserObject3DPtr StripFeature(Real Step = 61, Integer Gaps = 0)
  {
    TPlaceDetails& PD = SDA.PlaceDetails;
    PD.DieStep = Step;
    PD.CountViewStep = 3;
    PD.MinX = 0;
    PD.MinY = -5;
    PD.MaxY = 35;
    PD.UnionGaps = Gaps;
    PD.StepKnifeCut = 2;
    zrapi::IUserObject3DPtr s = AddFeature(TDieStrip::Instance());
    TKmfData S;
    PD.Store(S);
    S << Boolean(true);
    WriteBlock(s, 97, std::vector<Byte>(S.Data(), S.Data() + S.CountDataBufer));
    return s;
  }
  /// The strip body [-5, 195] x [-5, 35] x [0, 2], marked as the strip.
  zrapi::IBodyPtr StripBody()
  {
    PkSolid* s = BoxAt(-5, -5, 200, 40, 2);
    P7K::SetAttrInteger(s, SDA.NameAttr_Step, -2);
    return Add(s);
  }
  /// The chain of a designed die: analysis, strip (with its body), punch
  /// features with the given dH (into Features when given), and a package
  /// feature made by Init.
  zrapi::IUserObject3DPtr Chain(std::initializer_list<Real> Punches = {0},
                                std::vector<zrapi::IUserObject3DPtr>* Features = nullptr)
  {
    AnalysisFeature();
    StripFeature();
    StripBody();
    for (Real dH : Punches) {
      zrapi::IUserObject3DPtr f = NewPunch(dH);
      if (Features)
        Features->push_back(f);
    }
    zrapi::IUserObject3DPtr k = AddFeature(Pkg);
    EXPECT_TRUE(Pkg.Init(Core(k)));
    Pkg.End();
    return k;
  }
  /// The package designed as the command's phantom does, then stored.
  void Design(const zrapi::IUserObject3DPtr& k)
  {
    P7K::ADP.Clear(true);
    Pkg.MakeSolid(Core(k), true);
    Pkg.End();
    P7K::ADP.Clear(true);
    ASSERT_TRUE(Pkg.Store(Core(k)));
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u).object);
    return r->GetResult();
  }
  /// The punch bodies among the results of u, in their order.
  static std::vector<TPunchBody> PunchBodies(const zrapi::IUserObject3DPtr& u)
  {
    std::vector<TPunchBody> S;
    for (const zrapi::SolidResult& r : ResultOf(u)) {
      Integer code = 0;
      if (!r.m_solid || !P7K::GetAttrDC(r.m_solid, code) || code != dsPuanson)
        continue;
      std::vector<std::string> Names;
      for (std::size_t i = 0; i < r.m_solid->GetFacesCount(); ++i)
        Names.push_back(r.m_solid->GetFace(i)->GetName().ToAsciiString());
      S.emplace_back(Names, CalculateVolume(*r.m_solid), BoxOf(r.m_solid));
    }
    return S;
  }
  /// The result solid carrying the strip mark, or null.
  PkSolid* StripResult(const zrapi::IUserObject3DPtr& u, Integer Step = -2)
  {
    for (const zrapi::SolidResult& r : ResultOf(u)) {
      Integer s = 0;
      if (r.m_solid && P7K::GetAttrInteger(r.m_solid, SDA.NameAttr_Step, s) && s == Step)
        return r.m_solid;
    }
    return nullptr;
  }
  /// The results with the detail code d.
  static Integer CountDetail(const zrapi::TAResult& R, Integer d)
  {
    Integer n = 0;
    for (const zrapi::SolidResult& r : R) {
      Integer code = 0;
      if (r.m_solid && P7K::GetAttrDC(r.m_solid, code) && code == d)
        ++n;
    }
    return n;
  }
  /// The id of the part's body at the index (0 the sheet, 1 the plate, 2 the strip).
  unsigned ThreadOfBody(int Index) const
  {
    return Core(part.Get()).component->GetDetailSolid(1)->GetShellThread(Index)->GetId();
  }
};
