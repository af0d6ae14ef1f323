// The flat-blank feature on the drawn cup: a new feature from the faces
// selected in the host, the triangulated body in place, the blank on the
// base plane against the solver called directly, lost references, and the
// feature's own block read at every rebuild.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/VizIdav/PluginSource/DieMakeFlatFixture.h"

#include "Service/Z3D/TUserObject.h"

#include "platform/p7k/PkMath.h"

namespace {

using zrapi::IModelObjectPtr;

const std::string LostFace = "Потеряна поверхность разгибания";

/// Every face of the body is a plane bounded by three edges.
void ExpectTriangles(PkSolid& S)
{
  ASSERT_GT(S.GetFacesCount(), 0u);
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace* F = S.GetFace(i);
    EXPECT_TRUE(F->GetSurface().IsPlanar(1e-9)) << "face " << i;
    RPArray<PkCurveEdge> Edges;
    F->GetEdges(Edges);
    EXPECT_EQ(Edges.Count(), 3u) << "face " << i;
  }
}

TEST_F(DieMakeFlatTest, ANewFeatureTakesTheSelectedFacesAndChangesNoValue)
{
  zrapi::IBodyPtr cup = AddCup();
  ASSERT_TRUE(cup);
  const zrapi::IFacePtr floor = FaceAt(cup, 2, 0);
  ASSERT_TRUE(floor);
  drApi::Selector.Selection7->Select({zrapi::IZelmarAPIObjectPtr(floor)});
  TDieMakeFlat& F = TDieMakeFlat::Instance();
  F.MF.DStep = 5;
  F.MF.Z = 3;
  F.MF.Original = false;
  Z3D::TUserObject u(F);
  ASSERT_TRUE(u.Create(309));
  ASSERT_EQ(F.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(F.RC.GetApi7(0), cup));
  EXPECT_TRUE(zrapi::IsSameObject(F.RC.GetApi7(1), floor));
  EXPECT_EQ(F.MF.DStep, 5);
  EXPECT_EQ(F.MF.Z, 3);
  EXPECT_FALSE(F.MF.Original);
}

TEST_F(DieMakeFlatTest, TheRebuildGivesTheTriangulatedCupOrItsBlankUnderTheBodysId)
{
  TDieMakeFlat& F = TDieMakeFlat::Instance();
  for (const Boolean Original : {true, false}) {
    SCOPED_TRACE(Original ? "triangulated in place" : "blank");
    zrapi::IBodyPtr cup = AddCup();
    ASSERT_TRUE(cup);
    const UInteger thread = ThreadOf(cup);
    const std::size_t bodies = zrapi::IFeaturePtr(part)->GetBodies().size();
    F.ResetFields();
    F.MF.Original = Original;
    zrapi::IUserObject3DPtr f = FlatFeature({IModelObjectPtr(cup), IModelObjectPtr(FaceAt(cup, 2, 0))});
    ASSERT_TRUE(f->Update());
    EXPECT_TRUE(Errors(f).empty());
    EXPECT_EQ(ResultOption(f), 1);
    zrapi::TAResult& r = ResultOf(f);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0).m_idThread, thread);
    EXPECT_EQ(zrapi::IFeaturePtr(part)->GetBodies().size(), bodies);
    PkSolid* S = r.at(0).m_solid;
    ASSERT_TRUE(S);
    if (Original) {
      ExpectTriangles(*S);
      EXPECT_NEAR(CalculateArea(*S), CupArea(), 0.02 * CupArea());
      continue;
    }
    // The blank laid flat is one planar face, every vertex on the base plane z = 0.
    ASSERT_EQ(S->GetFacesCount(), 1u);
    EXPECT_TRUE(S->GetFace(0)->IsPlanar(1e-9));
    RPArray<PkVertex> Vertices;
    S->GetShell()->GetVertices(Vertices);
    ASSERT_GT(Vertices.Count(), 3u);
    for (const PkVertex* V : Vertices)
      EXPECT_NEAR(V->GetCartPoint().z, 0, 1e-6);
    // What the solver gives for the same body and values called directly.
    SheetPartTest::TBody same(SheetPartTest::Sample("M10b"));
    P7K::TModelerP7K modeler;
    TMakeFlat direct;
    direct.M.Assign(modeler);
    direct.Original = false;
    PkSolid* D = direct.Flat(same.Solid);
    ASSERT_TRUE(D);
    ExpectTriangles(*D);
    // The face covers the triangles' outline: their area, a pocket closed
    // but for a point covered at most.
    EXPECT_GT(CalculateArea(*S), CalculateArea(*D) * (1 - 1e-4));
    EXPECT_LT(CalculateArea(*S), CalculateArea(*D) * (1 + 1e-3));
    D->Release();
  }
}

TEST_F(DieMakeFlatTest, ALostBaseFaceIsToldAndTheCupStillFlattened)
{
  // Each case on a cup of its own: a feature that flattened a cup took its
  // floor, which a later feature then rightly finds lost.
  enum Ref { Body, Floor, Lost };
  struct Case {
    const char* What;
    std::vector<Ref> Refs;
    std::vector<std::string> Errors;
    Boolean Result;
  };
  const Case Cases[] = {
      {"body and face", {Body, Floor}, {}, true},
      {"the face lost", {Body, Lost}, {LostFace}, true},
      {"no face", {Body}, {LostFace}, true},
      {"the body lost", {Lost, Floor}, {}, false},
      {"both lost", {Lost, Lost}, {LostFace}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    zrapi::IBodyPtr cup = AddCup();
    ASSERT_TRUE(cup);
    const IModelObjectPtr objects[] = {IModelObjectPtr(cup), IModelObjectPtr(FaceAt(cup, 2, 0)),
                                       IModelObjectPtr(cup->GetEdges().at(0))};
    TDieMakeFlat::Instance().ResetFields();
    TDieMakeFlat::Instance().MF.DStep = 10;  // a coarse mesh will do here
    zrapi::IUserObject3DPtr f;
    if (C.Refs.size() == 1)
      f = FlatFeature({objects[C.Refs[0]]});
    else
      f = FlatFeature({objects[C.Refs[0]], objects[C.Refs[1]]});
    f->Update();
    EXPECT_EQ(Errors(f), C.Errors);
    EXPECT_EQ(ResultOf(f).size(), C.Result ? 1u : 0u);
    EXPECT_EQ(ResultOption(f) == 1, C.Result);
  }
}

TEST_F(DieMakeFlatTest, EachRebuildReadsItsOwnBlockAndTheStoredKind)
{
  TDieMakeFlat& F = TDieMakeFlat::Instance();
  zrapi::IBodyPtr cup = AddCup();
  ASSERT_TRUE(cup);
  const IModelObjectPtr body(cup), floor(FaceAt(cup, 2, 0));

  // The first feature alone in a fresh state (a coarse step of 8 by
  // length): its triangle count.
  F.ResetFields();
  F.MF.DStep = 8;
  zrapi::IUserObject3DPtr first = FlatFeature({body, floor});
  EXPECT_EQ(BlockData(first).size(), 8u + 4 + 4 + 4 + 1 + 8 + 4);
  ASSERT_TRUE(first->Update());
  ASSERT_EQ(ResultOf(first).size(), 1u);
  const std::size_t fresh = ResultOf(first).at(0).m_solid->GetFacesCount();

  // A second feature of sag 2, edited last.
  F.MF.DStep = 2;
  F.MF.ITypeTriangle = 0;
  zrapi::IUserObject3DPtr second = FlatFeature({body, floor});
  EXPECT_TRUE(F.Load(Core(second)));
  EXPECT_EQ(F.MF.ITypeTriangle, 0);

  ASSERT_TRUE(first->Update());
  ASSERT_EQ(ResultOf(first).size(), 1u);
  EXPECT_EQ(ResultOf(first).at(0).m_solid->GetFacesCount(), fresh);
  EXPECT_EQ(F.MF.DStep, 8.0);
  EXPECT_EQ(F.MF.ITypeTriangle, 2);

  // A block written before the kind was stored: the kind held stays.
  std::vector<Byte> Old = BlockData(second);
  Old.resize(Old.size() - 4);
  WriteBlock(second, 97, Old);
  F.MF.ITypeTriangle = 4;
  F.MF.DStep = 1;
  EXPECT_TRUE(F.Load(Core(second)));
  EXPECT_EQ(F.MF.DStep, 2.0);
  EXPECT_EQ(F.MF.ITypeTriangle, 4);
  // A block cut inside its values changes nothing.
  Old.resize(Old.size() - 3);
  WriteBlock(second, 97, Old);
  F.MF.DStep = 1;
  EXPECT_FALSE(F.Load(Core(second)));
  EXPECT_EQ(F.MF.DStep, 1.0);
}

}  // namespace
