// The strip operation: the first layout of a new strip (reference body,
// outline edges, default bridges and knife settings, a step that does not
// depend on an earlier strip), its block, the strip body of a rebuild, the
// step knives placed at the strip's start, and the failures of a rebuild.
#include <gtest/gtest.h>

#include <cmath>

#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "tests/VizIdav/PluginSource/DieStripFixture.h"

#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

TEST_F(DieStripTest, InitTakesBridgesAndKnifeSettingsFromTheThickness)
{
  struct Case {
    Real T;
    Integer Gaps;
    Real Step, Left, Right, Cut;
    Integer KnifeStep;
  };
  const Case Cases[] = {
      {0.6, 0, 1, 0, 0, 0, 0},
      {4, 0, 4, 3, 3, 0, 0},
      {1, 0, 1, 1, 1, 0, 0},
      {3, 0, 3, 2, 2, 0, 0},
      {0.5, 0, 0, 0, 0, 0, 0},
      {2, TPlaceDetails::mStepKnifeRight, 2, 2, 2, 2.0, 1},
      {2, TPlaceDetails::mStepKnifeLeft, 2, 2, 2, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.T);
    SheetDetailAnalyzer.DetailThickness = C.T;
    PD().UnionGaps = C.Gaps;
    PD().StepKnifeCut = 7;
    zrapi::IUserObject3DPtr s = AddFeature(Strip());
    ASSERT_TRUE(Strip().Init(Core(s)));
    EXPECT_FALSE(PD().IsBlank());
    EXPECT_EQ(PD().GapByStep, C.Step);
    EXPECT_EQ(PD().GapByWidthLeft, C.Left);
    EXPECT_EQ(PD().GapByWidthRight, C.Right);
    EXPECT_EQ(PD().StepKnifeCut, C.Cut);
    EXPECT_EQ(PD().StepKnifedStep.Value(), C.KnifeStep);
  }
}

TEST_F(DieStripTest, InitRefersToThePlateAndItsOutline)
{
  zrapi::IUserObject3DPtr s = AddFeature(Strip());
  ASSERT_TRUE(Strip().Init(Core(s)));
  // The plate is 2 thick: not flat.
  EXPECT_FALSE(Strip().PlanarDetail);
  EXPECT_NEAR(PD().DeltaZ, 2, 1e-9);
  ASSERT_EQ(PD().AEdge.Count, 4);
  Z3D::TReferences R;
  const zrapi::WrapSomething obj = Core(s);
  R.Init(obj);
  ASSERT_EQ(R.Count(), 5);
  EXPECT_EQ(Z3D::GetSolidFrom(R.GetWS(0)), Z3D::GetSolidFrom(Core(Plate.Get())));
  // References 1 .. 4 are the top face's edges, in the layout's order.
  for (Integer i = 1; i < 5; ++i) {
    const PkCurveEdge* e = Z3D::GetPkCurveEdge(R.GetWS(i));
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e, PD().AEdge[i - 1].Edge) << i;
  }
  R.Unbind();
}

TEST_F(DieStripTest, TheWidestBodyIsTheReferenceTheEarlierOfEqualOnes)
{
  // Fourth extents values: the fixture's sheet 60, the plate 80, then 120,
  // 300 and 300.
  Add(BoxAt(0, 100, 120, 10, 1));
  zrapi::IBodyPtr Wide = Add(BoxAt(200, 100, 100, 10, 1));
  Add(BoxAt(250, 200, 50, 10, 1));
  zrapi::IUserObject3DPtr s = AddFeature(Strip());
  ASSERT_TRUE(Strip().Init(Core(s)));
  Z3D::TReferences R;
  const zrapi::WrapSomething obj = Core(s);
  R.Init(obj);
  EXPECT_EQ(Z3D::GetSolidFrom(R.GetWS(0)), Z3D::GetSolidFrom(Core(Wide.Get())));
  R.Unbind();
}

TEST_F(DieStripTest, AClosedLastStepGivesNoStrip)
{
  // The widest body, every face at the one step: no edge of one face only.
  PkSolid* Closed = Named(BoxAt(0, 100, 120, 10, 1));
  SheetDetailAnalyzer.SetAttrStep(Closed, 1);
  Add(Closed);
  zrapi::IUserObject3DPtr s = AddFeature(Strip());
  EXPECT_FALSE(Strip().Init(Core(s)));
}

TEST_F(DieStripTest, TheFirstStepDoesNotDependOnAnEarlierStrip)
{
  // A fresh layout and one whose bridge an earlier strip left at 1.9.
  for (Real Left : {0.0, 1.9}) {
    SCOPED_TRACE(Left);
    PD().GapByStep = Left;
    zrapi::IUserObject3DPtr s = AddFeature(Strip());
    ASSERT_TRUE(Strip().Init(Core(s)));
    EXPECT_NEAR(PD().DieStep, 61, 1e-6);
    EXPECT_EQ(PD().GapByStep, 2);  // then the default of T = 2
  }
}

TEST_F(DieStripTest, RebuildMakesTheStripModel)
{
  PD().UnionGaps = TPlaceDetails::mGapWidthLeft | TPlaceDetails::mGapWidthRight;
  AddAnalysis();
  zrapi::IUserObject3DPtr s = AddStrip();
  ASSERT_TRUE(s->Update());
  EXPECT_TRUE(Errors(s).empty());
  const std::vector<PkSolid*> R = Results(s);
  ASSERT_EQ(R.size(), 1u);
  const PkSolid* Model = R[0];
  TString name, marking, note;
  ASSERT_TRUE(P7K::GetAttrName(Model, name, marking, note));
  EXPECT_EQ(name.toUtf8(), "Модель полосы");
  EXPECT_EQ(StepOf(Model), -2);
  for (std::size_t i = 0; i < Model->GetFacesCount(); ++i)
    EXPECT_EQ(StepOf(Model->GetFace(i)), -2) << i;
  // Along the feed: 20 before the knife, five shown steps of 61 with the
  // part's 60 in the last and 1 after it; across: 80 and the two edge
  // bridges of 2 (T = 2); 2 thick.
  EXPECT_EQ(PD().CountViewStep, 5);
  EXPECT_NEAR(CalculateVolume(*Model), 325 * 84 * 2, 1e-3);
  PkCube b;
  Model->GetGabarit(b);
  EXPECT_NEAR(b.GetLengthX(), 20 + 4 * 61 + 60 + 1, 1e-6);
  EXPECT_NEAR(b.GetLengthY(), 84, 1e-6);
  EXPECT_NEAR(b.pmax.z - b.pmin.z, 2, 1e-6);
  // Six sides, and on each of the two faces the rest and one part per step.
  EXPECT_EQ(Model->GetFacesCount(), 6u + 2 * (1 + 5));
  EXPECT_EQ(ResultOption(s), 0);

  // Not built as a solid: the operation says so.
  Strip().NeedMakeSolid = false;
  ASSERT_TRUE(Strip().Store(Core(s)));
  Strip().NeedMakeSolid = true;
  ASSERT_TRUE(s->Update());
  EXPECT_EQ(ResultOption(s), 1);
  EXPECT_FALSE(Strip().NeedMakeSolid);

  // The part's bodies now hold the strip.
  Z3D::TASolidZ3D Bodies(16, 16);
  Bodies.Init(Core(part.Get()).component, false);
  Z3D::TSolidZ3D* Found = Strip().GetStripSolid(Bodies);
  ASSERT_NE(Found, nullptr);
  EXPECT_EQ(StepOf(Found->Solid), -2);
}

TEST(DieStripSolid, FoundByTheBodyOrByOneFace)
{
  SheetDetailAnalyzer.Reset();
  PkSolid* Plain = BoxAt(0, 0, 10, 10, 1);
  PkSolid* ByFace = BoxAt(0, 0, 10, 10, 1);
  PkSolid* ByBody = BoxAt(0, 0, 10, 10, 1);
  P7K::SetAttrInteger(ByFace->GetFace(3), SheetDetailAnalyzer.NameAttr_Step, -2);
  P7K::SetAttrInteger(ByBody, SheetDetailAnalyzer.NameAttr_Step, -2);
  P7K::SetAttrInteger(Plain, SheetDetailAnalyzer.NameAttr_Step, 0);
  TArrayOf<Z3D::TSolidZ3D> A(4, 4);
  A.Count = 3;
  A[0].Solid = Plain;
  A[1].Solid = ByFace;
  A[2].Solid = ByBody;
  const TDieStrip& S = TDieStrip::Instance();
  // The body's own attribute comes first, before any face.
  EXPECT_EQ(S.GetStripSolid(A), &A[2]);
  A.Count = 2;
  EXPECT_EQ(S.GetStripSolid(A), &A[1]);
  A.Count = 1;
  EXPECT_EQ(S.GetStripSolid(A), nullptr);
  A[0].Solid = nullptr;
  EXPECT_EQ(S.GetStripSolid(A), nullptr);
  for (PkSolid* s : {Plain, ByFace, ByBody})
    s->Release();
}

TEST_F(DieStripTest, KnivesStandAtTheStripsStart)
{
  AddAnalysis();
  zrapi::IUserObject3DPtr s = AddStrip();
  SlabPress.Thickness = 0;
  DetailThickness = 2;
  // A knife with a lower part: the kernel's boolean leaks a classifier when
  // it builds a plain left knife (the first standard).
  PD().StepKnifeType = 1;
  // Stack 10 + 20 + 40 + 0 + 5 + 2 - 2: the cut's height 75.
  const Real Z = 73;
  struct Case {
    Integer Gaps;
    Integer Type;
    bool Right, Left;
  };
  const Case Cases[] = {
      {TPlaceDetails::mStepKnifeRight, 1, true, false},
      {TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft, 1, true, true},
      {TPlaceDetails::mStepKnifeLeft, 1, false, false},
      {TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft, 0, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Gaps * 10 + C.Type);
    PD().UnionGaps = C.Gaps;
    PD().Type = C.Type;
    PD().StepKnifeCut = 2.0;
    Phantom(s);
    EXPECT_TRUE(Errors(s).empty());
    const TPlaceDetails& P = PD();
    const Real X = P.MinX + 20 + P.DieStep;
    EXPECT_EQ(P7K::ADP.AssemblyCount(), (C.Right ? 1 : 0) + (C.Left ? 1 : 0));
    EXPECT_EQ(Results(s).size(), 1u + P7K::ADP.AssemblyCount());
    const auto Right = P7K::ADP.AssemblyGet(TDetailCode(15, 0));
    const auto Left = P7K::ADP.AssemblyGet(TDetailCode(16, 0));
    ASSERT_EQ(Right.has_value(), C.Right);
    ASSERT_EQ(Left.has_value(), C.Left);
    if (C.Right) {
      EXPECT_EQ(StepKnife.Cut, 2.0);
      EXPECT_EQ(StepKnife.Width, 8);
      EXPECT_NEAR(StepKnife.HeightCut, 75, 1e-9);
      const TMtr3D& M = Right->Mt;
      EXPECT_NEAR(M.M[3][0], X, 1e-9);
      EXPECT_NEAR(M.M[3][1], P.DeltaY + P.MinY - 6, 1e-9);
      EXPECT_NEAR(M.M[3][2], Z, 1e-9);
      // Turned by -90 degrees: its X axis runs along -Y.
      EXPECT_NEAR(M.M[0][0], 0, 1e-12);
      EXPECT_NEAR(M.M[0][1], -1, 1e-12);
    }
    if (C.Left) {
      const TMtr3D& M = Left->Mt;
      EXPECT_NEAR(M.M[3][0], X, 1e-9);
      EXPECT_NEAR(M.M[3][1], P.DeltaY + P.MaxY + 6, 1e-9);
      EXPECT_NEAR(M.M[3][2], Z, 1e-9);
    }
  }
}

TEST_F(DieStripTest, RebuildFailuresAndTheDefaultStack)
{
  // Without an analysis feature.
  zrapi::IUserObject3DPtr s = AddStrip();
  ASSERT_TRUE(s->Update());
  EXPECT_EQ(Errors(s), std::vector<std::string>{"потерян обєкт Анализ"});
  EXPECT_TRUE(Results(s).empty());
  EXPECT_EQ(ResultOption(s), -1);

  // Without a body behind reference 0; without a package the stack is reset.
  AddAnalysis();
  zrapi::IUserObject3DPtr e = AddFeature(Strip());
  ASSERT_TRUE(Strip().Store(Core(e)));
  PlateDnThickness = 7;
  ASSERT_TRUE(e->Update());
  EXPECT_EQ(Errors(e), std::vector<std::string>{"потеряно тело последнего шага трансформации"});
  EXPECT_TRUE(Results(e).empty());
  EXPECT_EQ(PlateDnThickness, 5);
}

TEST_F(DieStripTest, APhantomBuildsTheEditedLayoutARebuildTheStoredOne)
{
  AddAnalysis();
  zrapi::IUserObject3DPtr s = AddStrip();
  PD().DieStep = 70;  // typed on the page, not yet stored
  Phantom(s);
  EXPECT_EQ(PD().DieStep, 70);
  std::vector<PkSolid*> R = Results(s);
  ASSERT_EQ(R.size(), 1u);
  PkCube b;
  R[0]->GetGabarit(b);
  EXPECT_NEAR(b.GetLengthX(), 20 + 4 * 70 + 60 + 1, 1e-6);
  ASSERT_TRUE(s->Update());
  EXPECT_NEAR(PD().DieStep, 61, 1e-6);
  // The strip the phantom made is not the stored layout's.
  R = Results(s);
  ASSERT_EQ(R.size(), 1u);
  R[0]->GetGabarit(b);
  EXPECT_NEAR(b.GetLengthX(), 20 + 4 * 61 + 60 + 1, 1e-6);
}

TEST_F(DieStripTest, ARebuildOfTheLayoutThePhantomShowedIsTheStripABuildOfItsOwnMakes)
{
  AddAnalysis();
  const zrapi::IUserObject3DPtr s = AddStrip();
  const std::uint32_t Own = Z3D::TUserObjectIf(Core(s).object)->GetMainName();
  for (const Real Step : {70.0, 61.0}) {
    SCOPED_TRACE(Step);
    // The page shows the layout (after one other), OK stores it and rebuilds.
    PD().DieStep = 75;
    Phantom(s);
    PD().DieStep = Step;
    Phantom(s);
    ASSERT_TRUE(Strip().Store(Core(s)));
    ASSERT_TRUE(s->Update());
    const std::vector<PkSolid*> R = Results(s);
    ASSERT_EQ(R.size(), 1u);
    PkCube b;
    R[0]->GetGabarit(b);
    EXPECT_NEAR(b.GetLengthX(), 20 + 4 * Step + 60 + 1, 1e-6);
    // Its faces named as the feature's, not as a phantom's.
    for (std::size_t i = 0; i < R[0]->GetFacesCount(); ++i)
      EXPECT_EQ(R[0]->GetFace(i)->GetMainName(), Own) << i;
  }
}

TEST_F(DieStripTest, LoadTakesTheEdgesFromTheReferences)
{
  zrapi::IUserObject3DPtr s = AddStrip();
  const zrapi::WrapSomething obj = Core(s);
  Z3D::TReferences R;
  R.Init(obj);
  ASSERT_EQ(R.Count(), 5);
  // Reference 2 stops being an edge.
  R.Set(2, Core(Plate.Get()));
  R.Unbind();
  PD().AEdge.Clear();
  PD().DieStep = 5;
  Strip().NeedMakeSolid = false;
  ASSERT_TRUE(Strip().Load(obj));
  EXPECT_TRUE(Strip().NeedMakeSolid);
  EXPECT_NEAR(PD().DieStep, 61, 1e-6);
  ASSERT_EQ(PD().AEdge.Count, 4);
  EXPECT_NE(PD().AEdge[0].Edge, nullptr);
  EXPECT_EQ(PD().AEdge[1].Edge, nullptr);
  EXPECT_NE(PD().AEdge[2].Edge, nullptr);
  EXPECT_NE(PD().AEdge[3].Edge, nullptr);
}

TEST_F(DieStripTest, ACutShortBlockChangesNothing)
{
  zrapi::IUserObject3DPtr s = AddStrip();
  std::vector<Byte> Data = BlockData(s);
  ASSERT_FALSE(Data.empty());
  Data.pop_back();  // the solid flag is missing
  WriteBlock(s, 97, Data);
  PD().DieStep = 44;
  PD().CountViewStep = 3;
  Strip().NeedMakeSolid = false;
  EXPECT_FALSE(Strip().Load(Core(s)));
  EXPECT_EQ(PD().DieStep, 44);
  EXPECT_EQ(PD().CountViewStep, 3);
  EXPECT_FALSE(Strip().NeedMakeSolid);
}

TEST_F(DieStripTest, ABlockReadAgainGivesItsLayoutAgainAndAChangedOneIsReadAnew)
{
  zrapi::IUserObject3DPtr s = AddStrip();
  const zrapi::WrapSomething obj = Core(s);
  ASSERT_TRUE(Strip().Load(obj));
  const Integer Steps = PD().CountViewStep;
  const Real Width = PD().MaxY - PD().MinY;

  // Another feature's layout in the shared analyser between two reads.
  for (int pass = 0; pass < 2; ++pass) {
    PD().DieStep = 5;
    PD().CountViewStep = Steps + 3;
    PD().MaxY = PD().MinY + 1;
    PD().AEdge.Clear();
    Strip().NeedMakeSolid = false;
    ASSERT_TRUE(Strip().Load(obj)) << pass;
    EXPECT_NEAR(PD().DieStep, 61, 1e-6) << pass;
    EXPECT_EQ(PD().CountViewStep, Steps) << pass;
    EXPECT_NEAR(PD().MaxY - PD().MinY, Width, 1e-9) << pass;
    EXPECT_TRUE(Strip().NeedMakeSolid) << pass;
    ASSERT_EQ(PD().AEdge.Count, 4) << pass;
    for (Integer i = 0; i < 4; ++i)
      EXPECT_NE(PD().AEdge[i].Edge, nullptr) << pass << " " << i;
  }

  // A block stored anew is read anew.
  PD().DieStep = 70;
  ASSERT_TRUE(Strip().Store(obj));
  PD().DieStep = 5;
  ASSERT_TRUE(Strip().Load(obj));
  EXPECT_NEAR(PD().DieStep, 70, 1e-6);

  // A block cut short after a good read is still refused and changes nothing.
  std::vector<Byte> Data = BlockData(s);
  Data.pop_back();
  WriteBlock(s, 97, Data);
  PD().DieStep = 44;
  EXPECT_FALSE(Strip().Load(obj));
  EXPECT_EQ(PD().DieStep, 44);
}

}  // namespace
