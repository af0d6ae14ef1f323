// The transformation-step operation on the die part of the analysis tests
// (the plate [0, 80] x [0, 60] x [0, 2] as a billet): the choice of the
// source body and its last-step faces, the new step one transformation step
// further along +X with its tilts and step marks, the failures, and the
// 16-byte block read whatever its version.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "tests/VizIdav/PluginSource/DieMakeStepFixture.h"

namespace {

using zrapi::IModelObjectPtr;

/// The two tilts as the block holds them.
std::vector<Byte> Tilts(Real RY, Real RX)
{
  std::vector<Byte> B(16);
  std::memcpy(B.data(), &RY, 8);
  std::memcpy(B.data() + 8, &RX, 8);
  return B;
}

TEST_F(DieMakeStepTest, InitTakesTheRightmostBodyAndItsLastStepFaces)
{
  // Extents ending at 80 (the plate), 40, 260 and 260: the first of the two
  // at 260 is the source. Its top face is at step 2, the rest at step 1.
  AddAtStep(BoxAt(0, 100, 40, 10, 1), 1);
  PkSolid* chosen = BoxAt(200, 100, 60, 10, 1);
  SheetDetailAnalyzer.SetAttrStep(chosen, 1);
  for (std::size_t i = 0; i < chosen->GetFacesCount(); ++i) {
    PkCube b;
    chosen->GetFace(i)->GetGabarit(b);
    if (b.pmin.z == 1)
      P7K::SetAttrInteger(chosen->GetFace(i), SheetDetailAnalyzer.NameAttr_Step, 2);
  }
  zrapi::IBodyPtr Chosen = Add(Unique(chosen));
  zrapi::IFacePtr Top = FaceAt(Chosen, 2, 1);
  ASSERT_TRUE(Top);
  AddAtStep(BoxAt(100, 200, 160, 10, 1), 1);
  // A body further right that has no host body object: it does not compete.
  zrapi::IBodyPtr Far = AddAtStep(BoxAt(400, 0, 100, 10, 1), 1);

  S.ARotateAroudAxleY = 5;
  S.ARotateAroudAxleX = 6;
  Z3D::TUserObject u = CreatedStep();
  // Bound to the feature, the instance keeps its body list: the far body
  // loses its host object, then Init runs again.
  ASSERT_TRUE(S.Begin(u.Obj));
  Z3D::TSolidZ3D* far = S.Solids.Exist(Z3D::GetSolidFrom(Core(Far.Get())));
  ASSERT_TRUE(far);
  far->Api7 = nullptr;
  ASSERT_TRUE(S.Init(u.Obj));

  const std::vector<IModelObjectPtr> R = Refs(u.Obj);
  ASSERT_EQ(R.size(), 2u);
  EXPECT_TRUE(zrapi::IsSameObject(R[0], Chosen));
  EXPECT_TRUE(zrapi::IsSameObject(R[1], Top));
  // The tilts are not reset.
  EXPECT_EQ(S.ARotateAroudAxleY, 5);
  EXPECT_EQ(S.ARotateAroudAxleX, 6);
  EXPECT_EQ(S.GetVersion(), TKmfData::StreamVersion);
}

TEST_F(DieMakeStepTest, TheStepOnTheAnalysisLiesOneStepFurtherWithTheNextStepNumber)
{
  Z3D::TUserObject a = Analysed();
  PkSolid* Marked = Named(a.Api7, "Анализ");
  ASSERT_TRUE(Marked);
  const PkCube M = Box(Marked);

  Z3D::TUserObject u = CreatedStep();
  // Init chose the marked body (it reaches furthest) and its face of step 1.
  const std::vector<IModelObjectPtr> R = Refs(u.Obj);
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(Z3D::GetSolidFrom(Core(R[0].Get())), Marked);
  EXPECT_EQ(R[1]->GetModelObjectType(), zrapi::o3d_face);
  RebuildStep(u);
  ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
  PkSolid* New = Named(u.Api7, StepName);
  ASSERT_TRUE(New);
  const PkCube N = Box(New);
  EXPECT_NEAR(N.pmin.x, M.pmin.x + 150, 1e-9);
  EXPECT_NEAR(N.pmax.x, M.pmax.x + 150, 1e-9);
  EXPECT_NEAR(N.pmin.x, 300, 1e-9);
  EXPECT_NEAR(N.pmin.y, 0, 1e-9);
  EXPECT_NEAR(N.pmax.y, 60, 1e-9);
  EXPECT_NEAR(N.pmin.z, 2, 1e-9);
  EXPECT_NEAR(N.pmax.z, 2, 1e-9);
  EXPECT_EQ(Step(New), 2);
  EXPECT_EQ(ResultOption(u.Api7), 1);
  EXPECT_TRUE(Errors(u.Api7).empty());
  // The analysis feature's marked body is as it was.
  ASSERT_TRUE(Named(a.Api7, "Анализ"));
  EXPECT_EQ(Step(Named(a.Api7, "Анализ")), 1);
  EXPECT_NEAR(Box(Named(a.Api7, "Анализ")).pmin.x, 150, 1e-9);

  // A second rebuild keeps the body's id.
  const unsigned Id = ResultOf(u.Api7).at(0).m_idThread;
  ASSERT_TRUE(u.Api7->Update());
  ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
  EXPECT_EQ(ResultOf(u.Api7).at(0).m_idThread, Id);
  ASSERT_TRUE(Named(u.Api7, StepName));
  EXPECT_NEAR(Box(Named(u.Api7, StepName)).pmin.x, 300, 1e-9);
}

TEST_F(DieMakeStepTest, TiltsTurnAboutYThenXThroughTheNewPlace)
{
  // S = 150, the source at step 1: the box [160, 170] x [0, 20] x [0, 1]
  // moves to [310, 320]; the tilt axes pass through (300, 0, 0). The vertex
  // (160, 20, 0) moves to (310, 20, 0) and turns from there.
  AddAnalysis(150);
  AddAtStep(BoxAt(160, 0, 10, 20, 1), 1);
  const double c45 = std::cos(std::numbers::pi / 4), s45 = std::sin(std::numbers::pi / 4);
  const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
  struct Case {
    const char* What;
    Real RY, RX;
    double x, y, z;
  };
  const Case Cases[] = {
      {"no tilt", 0, 0, 310, 20, 0},
      {"45 about X: about y = 0, z = 0", 0, 45, 310, 20 * c45, 20 * s45},
      {"30 about Y: about x = 300, z = 0", 30, 0, 300 + 10 * c30, 20, -10 * s30},
      // After the Y turn (308.66, 20, -5), the X turn.
      {"30 about Y, then 45 about X", 30, 45, 300 + 10 * c30, 20 * c45 + 5 * s45, 20 * s45 - 5 * c45},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Z3D::TUserObject u = CreatedStep();
    ASSERT_EQ(Refs(u.Obj).size(), 7u);  // the body and its six faces
    S.ARotateAroudAxleY = C.RY;
    S.ARotateAroudAxleX = C.RX;
    RebuildStep(u);
    ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
    PkSolid* New = Named(u.Api7, StepName);
    ASSERT_TRUE(New);
    EXPECT_TRUE(HasVertex(New, C.x, C.y, C.z));
    EXPECT_EQ(Step(New), 2);
    EXPECT_TRUE(Errors(u.Api7).empty());
    u.Delete();
  }
}

TEST_F(DieMakeStepTest, WithoutAnAnalysisBeforeItTheFeatureSaysSoAndBuildsNothing)
{
  AddAtStep(BoxAt(160, 0, 10, 20, 1), 1);
  Z3D::TUserObject u = CreatedStep();
  RebuildStep(u);
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{"потерян анализ детали"});
  EXPECT_TRUE(ResultOf(u.Api7).empty());
  EXPECT_EQ(ResultOption(u.Api7), -1);
  // An analysis after the step does not count.
  AddAnalysis(150);
  ASSERT_TRUE(u.Api7->Update());
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{"потерян анализ детали"});
  EXPECT_TRUE(ResultOf(u.Api7).empty());
}

TEST_F(DieMakeStepTest, LostFacesAreToldAndTheRemainingFaceIsUsed)
{
  Z3D::TUserObject a = Analysed();
  ASSERT_TRUE(Named(a.Api7, "Анализ"));
  Z3D::TUserObject u = CreatedStep();
  std::vector<IModelObjectPtr> R = Refs(u.Obj);
  ASSERT_EQ(R.size(), 2u);
  // Two edges stand for face references that no longer resolve to a face.
  zrapi::IBodyPtr Body(R[0]);
  ASSERT_TRUE(Body);
  ASSERT_TRUE(S.Begin(u.Obj));
  S.RC.Set(2, IModelObjectPtr(Body->GetEdges().at(0)));
  S.RC.Set(3, IModelObjectPtr(Body->GetEdges().at(1)));
  ASSERT_EQ(S.RC.Count(), 4);
  RebuildStep(u);
  EXPECT_EQ(Errors(u.Api7), (std::vector<std::string>{"Потеряна грань(и)", "Потеряна грань(и)"}));
  PkSolid* New = Named(u.Api7, StepName);
  ASSERT_TRUE(New);
  EXPECT_EQ(New->GetFacesCount(), 1u);
  EXPECT_NEAR(Box(New).pmin.x, 300, 1e-9);
  EXPECT_NEAR(Box(New).pmax.x, 380, 1e-9);
  EXPECT_EQ(Step(New), 2);
}

TEST_F(DieMakeStepTest, NothingToCopyGivesACopyOfTheSourceLeavingTheAnalysisBodyAsItWas)
{
  Z3D::TUserObject a = Analysed();
  ASSERT_TRUE(Named(a.Api7, "Анализ"));
  const PkCube M = Box(Named(a.Api7, "Анализ"));
  Z3D::TUserObject u = CreatedStep();
  ASSERT_TRUE(S.Begin(u.Obj));
  S.RC.SetFrom(1, drApi::TAOfComEntity());
  ASSERT_EQ(S.RC.Count(), 1);
  S.ARotateAroudAxleX = 30;
  RebuildStep(u);
  EXPECT_TRUE(Errors(u.Api7).empty());
  ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
  PkSolid* New = Named(u.Api7, StepName);
  ASSERT_TRUE(New);
  // Unmoved, untilted, still at step 1.
  const PkCube N = Box(New);
  EXPECT_NEAR(N.pmin.x, M.pmin.x, 1e-9);
  EXPECT_NEAR(N.pmax.x, M.pmax.x, 1e-9);
  EXPECT_NEAR(N.pmin.z, 2, 1e-9);
  EXPECT_NEAR(N.pmax.z, 2, 1e-9);
  EXPECT_EQ(Step(New), 1);
  EXPECT_EQ(ResultOption(u.Api7), 1);
  // The analysis feature's body keeps its own name.
  ASSERT_TRUE(Named(a.Api7, "Анализ"));
  EXPECT_NE(Named(a.Api7, "Анализ"), New);
  EXPECT_EQ(Named(a.Api7, StepName), nullptr);
}

TEST_F(DieMakeStepTest, ThePhantomShowsTheTiltsHeldARebuildTheStoredOnes)
{
  AddAnalysis(150);
  AddAtStep(BoxAt(160, 0, 10, 20, 1), 1);
  Z3D::TUserObject u = CreatedStep();
  RebuildStep(u);  // tilts 0 stored
  S.ARotateAroudAxleX = 90;
  S.MakeSolid(u.Obj, true);
  // About X by 90 through (300, 0, 0): y = -z, z = y.
  ASSERT_TRUE(Named(u.Api7, StepName));
  EXPECT_TRUE(HasVertex(Named(u.Api7, StepName), 310, 0, 20));
  ASSERT_TRUE(u.Api7->Update());
  EXPECT_EQ(S.ARotateAroudAxleX, 0);
  ASSERT_TRUE(Named(u.Api7, StepName));
  EXPECT_TRUE(HasVertex(Named(u.Api7, StepName), 310, 20, 0));
}

TEST_F(DieMakeStepTest, TheBlockGivesBothTiltsWhateverItsVersion)
{
  zrapi::IUserObject3DPtr f = AddFeature(S);
  for (Integer Version : {4, 31, 32, 72, 97}) {
    SCOPED_TRACE(Version);
    WriteBlock(f, Version, Tilts(Real(Version), 7));
    ASSERT_TRUE(S.Load(Core(f)));
    EXPECT_EQ(S.ARotateAroudAxleY, Version);
    EXPECT_EQ(S.ARotateAroudAxleX, 7);
    EXPECT_EQ(S.GetVersion(), Version);
  }
}

}  // namespace
