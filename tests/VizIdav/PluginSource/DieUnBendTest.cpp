// The unbend feature on the L-bracket: a new feature from the faces
// selected in the host, the texts of lost references, the developed body
// under the input body's id, and the phantom's values.
#include "VizIdav/PluginSource/plDieUnBend.h"

#include <gtest/gtest.h>

#include "tests/VizIdav/PluginSource/DieUnBendFixture.h"

#include "Service/Z3D/TUserObject.h"

namespace {

using SheetPartTest::Box;
using SheetPartTest::ExpectBox;
using zrapi::IModelObjectPtr;

const std::string LostFace = "Потеряна поверхность разгибания";
const std::string LostBody = "Потеряно тело разгибания";

TEST_F(DieUnBendTest, ANewFeatureTakesTheSelectedBendAndTheAnalysedThickness)
{
  zrapi::IBodyPtr b = AddBracket();
  ASSERT_TRUE(b);
  ASSERT_NEAR(SheetDetailAnalyzer.DetailThickness, 2, 1e-9);
  const std::vector<zrapi::IFacePtr> inner = Cylinders(b, 2);
  ASSERT_EQ(inner.size(), 1u);
  drApi::Selector.Selection7->Select({zrapi::IZelmarAPIObjectPtr(inner[0])});

  TDieUnBend& U = TDieUnBend::Instance();
  U.Thickness = 7;
  U.KNeutralLayer = 0.45;
  U.FixedAngle = 10;
  U.FixedPart = false;
  U.IsReduction = false;
  Z3D::TUserObject u(U);
  ASSERT_TRUE(u.Create(303));
  EXPECT_NEAR(U.Thickness, 2, 1e-9);
  EXPECT_EQ(U.KNeutralLayer, 0.4);
  EXPECT_EQ(U.FixedAngle, 0);
  EXPECT_FALSE(U.FixedPart);  // kept from before
  EXPECT_FALSE(U.IsReduction);
  ASSERT_EQ(U.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(0), b));
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(1), inner[0]));

  // Nothing selected: no reference is made.
  Z3D::TUserObject e(U);
  ASSERT_TRUE(e.Create(303));
  EXPECT_EQ(U.RC.Count(), 0);
}

TEST_F(DieUnBendTest, LostReferencesGiveTheirTextsAndNoResult)
{
  zrapi::IBodyPtr b = AddBracket();
  ASSERT_TRUE(b);
  const IModelObjectPtr body(b), face(Cylinders(b, 2).at(0));
  // An edge stands for a reference that no longer resolves to a face or a
  // body.
  const IModelObjectPtr lost(b->GetEdges().at(0));
  // A planar face: no bend to develop.
  IModelObjectPtr flat;
  for (const zrapi::IFacePtr& f : b->GetFaces())
    if (const PkFace* k = Z3D::GetPkFace(Core(f.Get())); k && k->IsPlanar())
      flat = IModelObjectPtr(f);
  ASSERT_TRUE(flat);
  struct Case {
    const char* What;
    std::initializer_list<IModelObjectPtr> Refs;
    std::vector<std::string> Errors;
  };
  const Case Cases[] = {
      {"body only", {body}, {LostFace}},
      {"nothing", {}, {LostFace}},
      {"one lost face", {body, lost}, {LostFace}},
      {"two lost faces", {body, lost, lost}, {LostFace}},
      {"lost body", {lost, face}, {LostBody}},
      {"both lost: the faces are told", {lost, lost}, {LostFace}},
      // The build that develops nothing says why.
      {"a planar face", {body, flat}, {"Гиб не разогнут: ни одна выбранная поверхность не цилиндр гиба этого тела"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    zrapi::IUserObject3DPtr f = Feature(C.Refs);
    f->Update();
    EXPECT_EQ(Errors(f), C.Errors);
    EXPECT_TRUE(ResultOf(f).empty());
    EXPECT_NE(ResultOption(f), 1);
  }
}

TEST_F(DieUnBendTest, TheRebuildDevelopsTheBendUnderTheBodysId)
{
  // The developed body is 2 thick whichever side of the bracket it is made
  // from: the flange that stays keeps its box, the metal on the same side.
  struct Case {
    Boolean Whole;   // the whole bracket, else its inner side as analysed
    Real Radius;     // of the bend faces picked; 0 both radii, 4 first
    Real K;
    Boolean FixedPart;
    TCube3D Box;  // of the developed body
  };
  const Real L4 = BracketLength(0.4), L5 = BracketLength(0.5);
  EXPECT_NEAR(L4 - 62, 4.398, 1e-3);
  EXPECT_NEAR(L5 - 62, 4.712, 1e-3);
  // The top flange (z 28 to 30, the larger) stays, ending at x = 40.
  const TCube3D top4(TPoint3D(40 - L4, 0, 28), TPoint3D(40, 20, 30)), top5(TPoint3D(40 - L5, 0, 28), TPoint3D(40, 20, 30));
  // The upright flange (x 0 to 2, from z = 0) stays; the rest goes up from it.
  const TCube3D upright4(TPoint3D(0, 0, 0), TPoint3D(2, 20, L4));
  const Case Cases[] = {
      {false, 2, 0.4, true, top4}, {false, 2, 0.5, true, top5}, {false, 2, 0.4, false, upright4},
      {true, 2, 0.4, true, top4},  {true, 4, 0.4, true, top4},  {true, 0, 0.5, true, top5},
      {true, 4, 0.4, false, upright4},
  };
  TDieUnBend& U = TDieUnBend::Instance();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Whole << " R" << C.Radius << " K" << C.K << " " << C.FixedPart);
    zrapi::IBodyPtr b = C.Whole ? AddBracket() : AddInnerSide();
    ASSERT_TRUE(b);
    std::vector<zrapi::IFacePtr> bend = Cylinders(b, C.Radius == 0 ? 4 : C.Radius);
    if (C.Radius == 0)
      for (const zrapi::IFacePtr& f : Cylinders(b, 2))
        bend.push_back(f);
    ASSERT_EQ(bend.size(), C.Radius == 0 ? 2u : 1u);
    const UInteger thread = ThreadOf(b);
    const std::size_t bodies = zrapi::IFeaturePtr(part)->GetBodies().size();
    U.Thickness = 2;
    U.KNeutralLayer = C.K;
    U.FixedPart = C.FixedPart;
    std::vector<zrapi::IModelObjectPtr> refs{IModelObjectPtr(b)};
    for (const zrapi::IFacePtr& f : bend)
      refs.push_back(IModelObjectPtr(f));
    zrapi::IUserObject3DPtr f = Feature(refs);
    U.KNeutralLayer = 0.3;  // the rebuild reads the block
    U.FixedPart = !C.FixedPart;
    ASSERT_TRUE(f->Update());
    EXPECT_TRUE(Errors(f).empty());
    EXPECT_EQ(ResultOption(f), 1);
    zrapi::TAResult& r = ResultOf(f);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0).m_idThread, thread);
    ASSERT_TRUE(r.at(0).m_solid);
    EXPECT_TRUE(r.at(0).m_solid->IsClosed());
    const TCube3D box = Box(r.at(0).m_solid);
    ExpectBox(box, C.Box.Min.x, C.Box.Min.y, C.Box.Min.z, C.Box.Max.x, C.Box.Max.y, C.Box.Max.z, 1e-3);
    const Real L = C.K == 0.4 ? L4 : L5;
    EXPECT_NEAR(CalculateVolume(*r.at(0).m_solid), L * 20 * 2, 0.05);
    EXPECT_EQ(zrapi::IFeaturePtr(part)->GetBodies().size(), bodies);  // replaced, not added
    EXPECT_EQ(U.KNeutralLayer, C.K);
    // A second rebuild starts again from the bent body.
    ASSERT_TRUE(f->Update());
    ASSERT_EQ(ResultOf(f).size(), 1u);
    EXPECT_EQ(ResultOf(f).at(0).m_idThread, thread);
    ASSERT_TRUE(ResultOf(f).at(0).m_solid);
    const TCube3D again = Box(ResultOf(f).at(0).m_solid);
    ExpectBox(again, C.Box.Min.x, C.Box.Min.y, C.Box.Min.z, C.Box.Max.x, C.Box.Max.y, C.Box.Max.z, 1e-3);
  }
}

TEST_F(DieUnBendTest, TheZBracketDevelopsInTwoSteps)
{
  // M5: the top flange (z 28 to 30) ends at x = 58, the web's outer face is
  // on x = 28, the bottom flange (z 0 to 2) ends at x = 0; inner radii 2.
  zrapi::IBodyPtr b = AddBracket("M5");
  ASSERT_TRUE(b);
  const Real volume = CalculateVolume(*Z3D::GetSolidFrom(Core(b.Get())));
  TDieUnBend& U = TDieUnBend::Instance();
  U.Thickness = 2;
  U.KNeutralLayer = 0.4;
  // The upper bend first, by its outer face, the top flange staying: the
  // web comes up into the top flange's plane and the bottom flange stands
  // up from its end, its bend now concave on the developed side.
  std::vector<zrapi::IFacePtr> outer = Cylinders(b, 4);
  ASSERT_EQ(outer.size(), 2u);
  const auto Top = [](const zrapi::IFacePtr& f) {
    PkCube c;
    Z3D::GetPkFace(Core(f.Get()))->GetGabarit(c);
    return c.pmax.z;
  };
  const zrapi::IFacePtr upper = Top(outer[0]) > Top(outer[1]) ? outer[0] : outer[1];
  U.FixedPart = false;
  zrapi::IUserObject3DPtr first = Feature({IModelObjectPtr(b), IModelObjectPtr(upper)});
  ASSERT_TRUE(first->Update());
  EXPECT_TRUE(Errors(first).empty());
  ASSERT_EQ(ResultOf(first).size(), 1u);
  ASSERT_TRUE(ResultOf(first).at(0).m_solid);
  // 26 + (2 + 0.8) pi / 2 + 22 of the top flange, the bend and the web, then
  // the second bend's 4 across; its upright flange 26 above the bend's 4.
  ExpectBox(Box(ResultOf(first).at(0).m_solid), 58 - 52.398 - 4, 0, 28, 58, 20, 58, 1e-3);

  // The second bend by the face on the developed side, the larger part
  // staying: one flat body of the sheet's thickness, 26 + 22 + 26 + two
  // bends of 4.398 long.
  std::vector<zrapi::IFacePtr> inner = Cylinders(b, 2);
  ASSERT_EQ(inner.size(), 1u);
  U.FixedPart = true;
  zrapi::IUserObject3DPtr second = Feature({IModelObjectPtr(b), IModelObjectPtr(inner[0])});
  ASSERT_TRUE(second->Update());
  EXPECT_TRUE(Errors(second).empty());
  ASSERT_EQ(ResultOf(second).size(), 1u);
  PkSolid* flat = ResultOf(second).at(0).m_solid;
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->IsClosed());
  ExpectBox(Box(flat), 58 - 82.796, 0, 28, 58, 20, 30, 1e-3);
  // Each bend loses (0.5 - K) t of its middle layer's length.
  const Real developed = volume - 2 * (0.5 - 0.4) * 4 * std::numbers::pi / 2 * 20;
  EXPECT_NEAR(CalculateVolume(*flat), developed, 1e-3 * developed);
}

TEST_F(DieUnBendTest, APhantomComputesWithTheValuesHeld)
{
  zrapi::IBodyPtr b = AddInnerSide();
  ASSERT_TRUE(b);
  TDieUnBend& U = TDieUnBend::Instance();
  U.Thickness = 2;
  U.KNeutralLayer = 0.4;
  zrapi::IUserObject3DPtr f = Feature({IModelObjectPtr(b), IModelObjectPtr(Cylinders(b, 2).at(0))});
  U.KNeutralLayer = 0.45;  // edited, not stored
  SheetDetailAnalyzer.DetailThickness = 5;
  SheetDetailAnalyzer.Version = 0;
  U.Version = 80;  // as an older block left it
  U.MakeSolid(Core(f), true);
  EXPECT_EQ(U.KNeutralLayer, 0.45);
  // The analyser was given the feature's thickness and version.
  EXPECT_EQ(SheetDetailAnalyzer.DetailThickness, 2);
  EXPECT_EQ(SheetDetailAnalyzer.Version, 80);
  zrapi::TAResult& r = ResultOf(f);
  ASSERT_EQ(r.size(), 1u);
  ASSERT_TRUE(r.at(0).m_solid);
  const TCube3D box = Box(r.at(0).m_solid);
  EXPECT_NEAR(box.Max.x - box.Min.x, BracketLength(0.45), 1e-3);
  EXPECT_NEAR(box.Max.z - box.Min.z, 2, 1e-6);
  // The rebuild takes the stored 0.4 again.
  U.MakeSolid(Core(f), false);
  EXPECT_EQ(U.KNeutralLayer, 0.4);
  ASSERT_EQ(ResultOf(f).size(), 1u);
  const TCube3D stored = Box(ResultOf(f).at(0).m_solid);
  EXPECT_NEAR(stored.Max.x - stored.Min.x, BracketLength(0.4), 1e-3);
}

}  // namespace
