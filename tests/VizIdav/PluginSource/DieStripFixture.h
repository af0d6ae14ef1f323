// A die part for the strip's tests: the analysed flat part as a plate or a
// flat sheet, the analysis feature with its block, strip features made as
// the command makes them, and the bodies a build handed over.
#pragma once

#include <cmath>
#include <vector>

#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

/// Every edge of the body with a name of its own, so that the host finds
/// each edge by its kernel name.
inline PkSolid* Named(PkSolid* s)
{
  SimpleName k = 0;
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    RPArray<PkCurveEdge> edges;
    s->GetFace(i)->GetEdges(edges);
    for (PkCurveEdge* e : edges)
      if (e->GetName().IsEmpty())
        e->SetName(PkName({77, ++k}));
  }
  return s;
}

/// A plate [0, 80] x [0, 60] x [0, 2] as the analysis leaves the flat part:
/// its top face at step 1, every other face and the body at step 0.
inline PkSolid* AnalysedPlate()
{
  PkSolid* s = Named(BoxAt(0, 0, 80, 60, 2));
  SheetDetailAnalyzer.SetAttrStep(s, 0);
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    PkCube b;
    s->GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmin.z - 2) < 1e-9 && std::fabs(b.pmax.z - 2) < 1e-9)
      P7K::SetAttrInteger(s->GetFace(i), SheetDetailAnalyzer.NameAttr_Step, 1);
  }
  return s;
}

inline Integer StepOf(const PkAttributeContainer* C)
{
  Integer v = 0;
  return P7K::GetAttrInteger(C, SheetDetailAnalyzer.NameAttr_Step, v) ? v : 99;
}

/// A flat sheet 80 x 60 in the plane z = 0, its one face at step 1.
inline PkSolid* AnalysedSheet()
{
  PkSolid* s = Named(Strip(PkCartPoint3D(0, 0, 0), PkCartPoint3D(80, 0, 0), 60));
  SheetDetailAnalyzer.SetAttrStep(s, 1);
  return s;
}

/// The plate [0, 80] x [0, 60] x [-2, 0] as the unbending leaves a part
/// developed flat: its top face and the body at step 1, the faces the
/// thickening made at the back step.
inline PkSolid* DevelopedPlate()
{
  PkSolid* s = Named(BoxAt(0, 0, 80, 60, 2));
  s->Move(PkVector3D(0, 0, -2));
  SheetDetailAnalyzer.SetAttrStep(s, 1);
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    PkCube b;
    s->GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmin.z) > 1e-9 || std::fabs(b.pmax.z) > 1e-9)
      P7K::SetAttrInteger(s->GetFace(i), SheetDetailAnalyzer.NameAttr_Step, TPkSheetDetailAnalyzer::StepBackFaces);
  }
  return s;
}

class DieStripTest : public DieFeatureTest
{
protected:
  void SetUp() override
  {
    DieFeatureTest::SetUp();
    InstallDieControlModel();
    SheetDetailAnalyzer.Reset();
    SheetDetailAnalyzer.Version = 97;
    SheetDetailAnalyzer.DetailThickness = 2;
    P7K::ADP.Clear(true);
    Plate = Add(Part());
  }
  /// The part is the flat sheet rather than the plate.
  virtual bool Flat() const { return false; }
  /// The analysed part the strip lays out.
  virtual PkSolid* Part() const { return Flat() ? AnalysedSheet() : AnalysedPlate(); }
  void TearDown() override
  {
    P7K::ADP.Clear(true);
    Plate = nullptr;
    DieFeatureTest::TearDown();
    SheetDetailAnalyzer.Reset();
  }

  static TDieStrip& Strip() { return TDieStrip::Instance(); }
  static TPlaceDetails& PD() { return SheetDetailAnalyzer.PlaceDetails; }

  /// The analysis feature, its block holding what the analyser holds now.
  zrapi::IUserObject3DPtr AddAnalysis()
  {
    zrapi::IUserObject3DPtr a = AddFeature(TDieAnalysis::Instance());
    EXPECT_TRUE(TDieAnalysis::Instance().Store(Core(a)));
    return a;
  }
  /// A new strip feature, initialised and stored.
  zrapi::IUserObject3DPtr AddStrip()
  {
    zrapi::IUserObject3DPtr s = AddFeature(Strip());
    EXPECT_TRUE(Strip().Init(Core(s)));
    EXPECT_TRUE(Strip().Store(Core(s)));
    return s;
  }
  /// The feature built as a phantom: the assembly list is left as it was
  /// built, for the test to read.
  void Phantom(const zrapi::IUserObject3DPtr& s)
  {
    P7K::ADP.Clear(true);
    Strip().MakeSolid(Core(s), true);
  }
  static std::vector<PkSolid*> Results(const zrapi::IUserObject3DPtr& s)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(s).object);
    std::vector<PkSolid*> R;
    for (const zrapi::SolidResult& e : r->GetResult())
      if (e.m_solid)
        R.push_back(e.m_solid);
    return R;
  }

  zrapi::IBodyPtr Plate;
};

