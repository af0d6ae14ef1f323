// The part-analysis operation on a plate [0, 80] x [0, 60] x [0, 2]: the two
// bodies one transformation step apart and their step
// marks, the order of the positioning, the failures, and the stored block
// with the analyser's results and its version gates.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "tests/VizIdav/PluginSource/DieAnalysisFixture.h"
#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

namespace {

template <class T>
void Put(std::vector<Byte>& B, T V)
{
  Byte b[sizeof(T)];
  std::memcpy(b, &V, sizeof(T));
  B.insert(B.end(), b, b + sizeof(T));
}

/// A body 60 wide (y from 0 to -60) whose section in the XZ plane is the
/// closed polygon of the points (x, z); null when it cannot be made.
PkSolid* SectionBody(std::initializer_list<PkCartPoint> Section)
{
  RPArray<PkContour> cs = SheetPartTest::Polygon(Section);
  PkSolid* Body = Extruded(cs, 60);
  // The section from XOY into XOZ: y becomes z, the width runs along -y.
  if (Body)
    Body->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(1, 0, 0)), std::numbers::pi / 2);
  return Body;
}

/// The messages shown while a command's panel is open: the lines of its
/// status bar and the host's message boxes, as UTF-8.
class TPanelMessages : public IMessageOutlets, public IMessageHost
{
public:
  struct TBar : IMessageStatusBar {
    void LiftBox(const TString& Text, Integer) override { Lines.push_back(Text.toUtf8()); }
    void StatusBox(const TString& Text, Integer) override { Lines.push_back(Text.toUtf8()); }
    std::vector<std::string> Lines;
  } Bar;
  std::vector<std::string> Boxes;

  TPanelMessages() { before = TMessager::SetOutlets(this); }
  ~TPanelMessages() override { TMessager::SetOutlets(before); }
  TPanelMessages(const TPanelMessages&) = delete;
  TPanelMessages& operator=(const TPanelMessages&) = delete;

  void LiftBox(const TString& Text) override { Boxes.push_back(Text.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
  IMessageStatusBar* CurrentStatusBar() override { return &Bar; }
  IMessageHost* Host() override { return this; }

private:
  IMessageOutlets* before = nullptr;
};

TEST_F(DieAnalysisTest, NewFeatureGivesThePartAndTheMarkedFacesOneStepApart)
{
  Z3D::TUserObject u = Created();
  ASSERT_TRUE(u.Valid());
  // Init: the body, then the faces of the last step (the sheet's top face).
  EXPECT_TRUE(A.AZ.x == 0 && A.AZ.y == 0 && A.AZ.z == 1);
  EXPECT_TRUE(A.Direct);
  ASSERT_GE(A.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(A.RC.GetApi7(0), Sheet));
  for (Integer i = 1; i < A.RC.Count(); ++i)
    EXPECT_EQ(A.RC.GetApi7(i)->GetModelObjectType(), zrapi::o3d_face);

  Rebuild(u);
  ASSERT_EQ(ResultOf(u.Api7).size(), 2u);
  PkSolid* Part = Named(u.Api7, "Исходное тело");
  PkSolid* Marked = Named(u.Api7, "Анализ");
  ASSERT_TRUE(Part && Marked);
  const Real S = SheetDetailAnalyzer.StepTransformation;
  EXPECT_GE(S, 100);
  EXPECT_NEAR(SheetDetailAnalyzer.DetailThickness, 2, 1e-6);
  const PkCube P = Box(Part), M = Box(Marked);
  EXPECT_NEAR(M.pmin.x - P.pmin.x, 2 * S, 1e-6);
  EXPECT_NEAR(P.pmin.x, -S, 1e-6);
  EXPECT_NEAR(P.pmax.x, 80 - S, 1e-6);
  // The marked body is the top face, at z = 2 over the whole plate.
  EXPECT_NEAR(M.pmax.x - M.pmin.x, 80, 1e-6);
  EXPECT_NEAR(M.pmin.z, 2, 1e-6);
  EXPECT_NEAR(M.pmax.z, 2, 1e-6);
  EXPECT_EQ(Step(Part), 0);
  EXPECT_EQ(Step(Marked), 1);
  EXPECT_EQ(ResultOption(u.Api7), 1);
  EXPECT_TRUE(Errors(u.Api7).empty());

  // A second rebuild keeps both bodies' ids, and their places.
  std::vector<unsigned> Ids;
  for (const zrapi::SolidResult& r : ResultOf(u.Api7))
    Ids.push_back(r.m_idThread);
  ASSERT_TRUE(u.Api7->Update());
  std::vector<unsigned> Again;
  for (const zrapi::SolidResult& r : ResultOf(u.Api7))
    Again.push_back(r.m_idThread);
  EXPECT_EQ(Again, Ids);
  EXPECT_NE(Ids[0], Ids[1]);
  ASSERT_TRUE(Named(u.Api7, "Исходное тело"));
  EXPECT_NEAR(Box(Named(u.Api7, "Исходное тело")).pmin.x, -S, 1e-6);
}

TEST_F(DieAnalysisTest, PositioningShiftThenTiltAboutYThenAboutX)
{
  struct Case {
    const char* What;
    TVector3D Move;
    Boolean Direct;
    Real RY, RX;
    Real y0, y1, z0, z1;
  };
  const Case Cases[] = {
      {"no shift", TVector3D(0, 0, 0), true, 0, 0, 0, 60, 0, 2},
      {"a shift of 1.5e-6 is not made", TVector3D(1.5e-6, 0, 0), true, 0, 0, 0, 60, 0, 2},
      {"a shift down by 2", TVector3D(0, 0, -2), true, 0, 0, 0, 60, -2, 0},
      // About Y: x -> [0, 2], z -> [-80, 0]; then about X: y = -z, z = y.
      // (About X first would give y in [-2, 0].)
      {"tilts 90 about Y, then 90 about X", TVector3D(0, 0, 0), true, 90, 90, 0, 80, 0, 60},
      {"reversed", TVector3D(0, 0, 0), false, 0, 0, 0, 60, -2, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Z3D::TUserObject u = Created();
    A.Move = C.Move;
    A.Direct = C.Direct;
    A.ARotateAroudAxleY = C.RY;
    A.ARotateAroudAxleX = C.RX;
    Rebuild(u);
    PkSolid* Part = Named(u.Api7, "Исходное тело");
    ASSERT_TRUE(Part);
    const PkCube B = Box(Part);
    // A reversal about X or Y may turn y over: only its extent is fixed then.
    if (C.Direct) {
      EXPECT_NEAR(B.pmin.y, C.y0, 1e-6);
      EXPECT_NEAR(B.pmax.y, C.y1, 1e-6);
    } else {
      EXPECT_NEAR(B.pmax.y - B.pmin.y, C.y1 - C.y0, 1e-6);
    }
    EXPECT_NEAR(B.pmin.z, C.z0, 1e-6);
    EXPECT_NEAR(B.pmax.z, C.z1, 1e-6);
    u.Delete();
  }
}

TEST_F(DieAnalysisTest, PreviewsFollowThePositionAndTheBodyWhileTheyKeepThePositionedPart)
{
  Z3D::TUserObject u = Created();
  Rebuild(u);
  const Real S = SheetDetailAnalyzer.StepTransformation;
  // A preview takes the body as the rebuild left it (the positioned part,
  // one step along -X) and positions it again.
  const Real X0 = Box(Named(u.Api7, "Исходное тело")).pmin.x - S;
  // Previews in one position, another, then the first again: the part and
  // the marked top face are where the fields put them each time.
  struct Case {
    const char* What;
    Real Dz;
  };
  for (const Case& C : {Case{"in place", 0}, Case{"shifted down by 2", -2}, Case{"in place again", 0}}) {
    SCOPED_TRACE(C.What);
    A.Move = TVector3D(0, 0, C.Dz);
    A.MakeSolid(u.Obj, true);
    PkSolid* Part = Named(u.Api7, "Исходное тело");
    PkSolid* Marked = Named(u.Api7, "Анализ");
    ASSERT_TRUE(Part && Marked);
    EXPECT_NEAR(Box(Part).pmin.x, X0, 1e-6);
    EXPECT_NEAR(Box(Part).pmin.z, C.Dz, 1e-6);
    EXPECT_NEAR(Box(Part).pmax.z, C.Dz + 2, 1e-6);
    EXPECT_NEAR(Box(Marked).pmin.x, X0 + 2 * S, 1e-6);
    EXPECT_NEAR(Box(Marked).pmin.z, C.Dz + 2, 1e-6);
    EXPECT_EQ(Step(Part), 0);
    EXPECT_EQ(Step(Marked), 1);
  }
  // The body moved in place by 5 along Y: the next preview shows it there.
  PkSolid* Body = zrapi::GetTransferService()->GetSolid(Sheet.Get());
  ASSERT_TRUE(Body);
  Body->Move(PkVector3D(0, 5, 0));
  A.MakeSolid(u.Obj, true);
  ASSERT_TRUE(Named(u.Api7, "Исходное тело"));
  EXPECT_NEAR(Box(Named(u.Api7, "Исходное тело")).pmin.y, 5, 1e-6);
  A.ForgetPlacedPart();
}

TEST_F(DieAnalysisTest, ReversedPartHasItsFormerTopFaceDownward)
{
  zrapi::IFacePtr Top = FaceAt(Sheet, 2, 2);
  ASSERT_TRUE(Top);
  zrapi::IfPtr<zrapi::IfPartFace, zrapi::IfPartFaceId> pf(Core(Top.Get()).object);
  ASSERT_TRUE(pf && pf->GetPkFace());
  const PkName TopName = pf->GetPkFace()->GetName();

  Z3D::TUserObject u = Created();
  A.Direct = false;
  Rebuild(u);
  PkSolid* Part = Named(u.Api7, "Исходное тело");
  ASSERT_TRUE(Part);
  const PkFace* Former = nullptr;
  for (std::size_t i = 0; i < Part->GetFacesCount(); ++i)
    if (Part->GetFace(i)->GetName() == TopName)
      Former = Part->GetFace(i);
  ASSERT_TRUE(Former);
  PkCartPoint3D p;
  PkVector3D n;
  Former->PointOn(0, 0, p);
  Former->Normal(0, 0, n);
  EXPECT_NEAR(p.z, -2, 1e-6);
  EXPECT_NEAR(n.z, -1, 1e-9);
}

TEST_F(DieAnalysisTest, Failures)
{
  // A part without bodies.
  zrapi::IZelmarDocumentPtr empty = NewPart();
  zrapi::IUserObject3DPtr e(zrapi::IModelContainerPtr(Top(empty))->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
  const std::string t = A.UserObjectType.toUtf8();
  e->GetUserParameters()->SetIdentifier(std::wstring(t.begin(), t.end()));
  A.Direct = true;
  A.AZ = TVector3D(0, 0, 1);
  ASSERT_TRUE(A.Store(Core(e)));
  e->Update();
  EXPECT_EQ(Errors(e), std::vector<std::string>{"Нет тела для анализа"});
  EXPECT_TRUE(ResultOf(e).empty());
  EXPECT_EQ(ResultOption(e), 1);
  empty->Close(false);
  doc->Activate();

  // No marked faces: the positioned part alone, in place, without marks.
  Z3D::TUserObject u = Created();
  ASSERT_TRUE(A.Begin(u.Obj));
  A.RC.SetFrom(1, drApi::TAOfComEntity());
  ASSERT_EQ(A.RC.Count(), 1);
  Rebuild(u);
  ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
  PkSolid* Part = Named(u.Api7, "Исходное тело");
  ASSERT_TRUE(Part);
  EXPECT_EQ(Named(u.Api7, "Анализ"), nullptr);
  EXPECT_NEAR(Box(Part).pmin.x, 0, 1e-6);
  EXPECT_NEAR(Box(Part).pmax.x, 80, 1e-6);
  EXPECT_EQ(Step(Part), -99);
  EXPECT_TRUE(Errors(u.Api7).empty());

  // A binding that fails: nothing built, nothing cleared, no error.
  A.End();
  A.MakeSolid(Core(part.Get()), false);
  EXPECT_EQ(ResultOf(u.Api7).size(), 1u);
  EXPECT_TRUE(Errors(u.Api7).empty());
}

TEST_F(DieAnalysisTest, ADamagedBlockLeavesThePartAsTheLastRebuildLeftIt)
{
  Z3D::TUserObject u = Created();
  Rebuild(u);
  ASSERT_EQ(ResultOf(u.Api7).size(), 2u);
  auto Part = [&] {
    // Every body of the part: its box and volume.
    std::vector<std::vector<double>> R;
    for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(part)->GetBodies()) {
      const PkSolid* S = zrapi::GetTransferService()->GetSolid(b.Get());
      const PkCube c = Box(S);
      R.push_back({c.pmin.x, c.pmin.y, c.pmin.z, c.pmax.x, c.pmax.y, c.pmax.z, CalculateVolume(*S)});
    }
    return R;
  };
  const auto Before = Part();
  // The positioned part, one step to the left, and its marked faces.
  ASSERT_EQ(Before.size(), 2u);
  const Real S = SheetDetailAnalyzer.StepTransformation;
  EXPECT_NEAR(Before[0][0], -S, 1e-6);
  EXPECT_NEAR(Before[0][6], 80.0 * 60 * 2, 1e-6);

  // The block cut inside the shift; the instance holds other values, which
  // the rebuild must not take either.
  std::vector<Byte> Cut = BlockData(u.Api7);
  Cut.resize(20);
  WriteBlock(u.Api7, 97, Cut);
  A.Move = TVector3D(0, 0, 50);
  A.Direct = false;
  TMessageLog Log;
  u.Api7->Update();
  const std::string Why = "Анализ: блок параметров повреждён: данные обрываются на байте 20";
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{Why});
  EXPECT_EQ(Log.Texts, std::vector<std::string>{Why});
  EXPECT_EQ(Part(), Before);
}

TEST_F(DieAnalysisTest, APartThatIsNotFlatWhileItsMarkedFacesAreGetsNoAnalysedCopy)
{
  // The plate with a leg 30 down along its far end, at a sharp corner
  // without bend faces: the upper side is the plate's top alone.
  PkSolid* Bracket = SectionBody({{0, 0}, {78, 0}, {78, -30}, {80, -30}, {80, 2}, {0, 2}});
  ASSERT_TRUE(Bracket);
  UsePart("Bracket.m3d", Bracket);

  Z3D::TUserObject u = Created();
  ASSERT_EQ(A.RC.Count(), 2);
  Rebuild(u);
  // Outside the sheet: the leg's inner face 30 x 60 and outer 32 x 60, its
  // end 2 x 60 and the two sections 80 x 2 + 2 x 30, 4280 in all; the leg's
  // faces are a sheet of 2 themselves.
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{std::string(TDieAnalysis::NotWholeSheetText) +
                                                     "; угол без поверхности гиба, вне листа поверхностей: 5, "
                                                     "площадью 4280,0 кв. мм; постройте гиб с радиусом"});
  ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
  PkSolid* Part = Named(u.Api7, "Исходное тело");
  ASSERT_TRUE(Part);
  EXPECT_EQ(Named(u.Api7, "Анализ"), nullptr);
  EXPECT_NEAR(Box(Part).pmin.x, 0, 1e-6);
  EXPECT_NEAR(Box(Part).pmin.z, -30, 1e-6);
  EXPECT_NEAR(Box(Part).pmax.z, 2, 1e-6);
  EXPECT_EQ(Step(Part), -99);
  EXPECT_NEAR(SheetDetailAnalyzer.DetailThickness, 2, 1e-9);
}

TEST_F(DieAnalysisTest, ALugFusedOnTheSheetIsRefusedWithItsCause)
{
  // The plate 40 x 60 x 2 with a lug 10 x 60 x 6 on its top at x = 10 ... 20:
  // the upper side is the top beside it (x 20 ... 40). Outside: the lug's
  // top (600) and walls (2 x 360), the top on its other side (600) and the
  // two sections (2 x 140).
  PkSolid* Lugged = SectionBody({{0, 0}, {40, 0}, {40, 2}, {20, 2}, {20, 8}, {10, 8}, {10, 2}, {0, 2}});
  ASSERT_TRUE(Lugged);
  UsePart("Lugged.m3d", Lugged);

  Z3D::TUserObject u = Created();
  Rebuild(u);
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{std::string(TDieAnalysis::NotWholeSheetText) +
                                                     "; к листу приращено тело, вне листа поверхностей: 6, "
                                                     "площадью 2200,0 кв. мм; удалите его"});
  EXPECT_EQ(Named(u.Api7, "Анализ"), nullptr);
}

TEST_F(DieAnalysisTest, ASmallBodyOnTheSheetIsLeftOutAndNamed)
{
  // The plate 80 x 60 x 2 with a lug 1 x 60 x 3 on its top at the rim
  // x = 79 ... 80. The sheet is the top x 0 ... 79 and the bottom, 9480 mm³;
  // the column under the lug, x 79 ... 80 to the top of the lug (1 x 5 x 60
  // = 300 mm³, 3.2 % of the sheet) stands out of it and is left out, named:
  // the lug's top (60) and inner wall (180), the rim x = 80 up the lug
  // (300) and the two sections (2 x 163).
  PkSolid* Lugged = SectionBody({{0, 0}, {80, 0}, {80, 5}, {79, 5}, {79, 2}, {0, 2}});
  ASSERT_TRUE(Lugged);
  UsePart("SmallLug.m3d", Lugged);

  // With the command's panel open: the feature's build, which the panel
  // does not outlive, names it in a message box, a preview on the panel's
  // status bar.
  TPanelMessages Shown;
  const std::string Text = "Вне листа оставлено приращённое тело: поверхностей 5, "
                           "площадью 866,0 кв. мм, объёмом 300,0 куб. мм";
  Z3D::TUserObject u = Created();
  Rebuild(u);
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{});
  EXPECT_NE(Named(u.Api7, "Анализ"), nullptr);
  EXPECT_EQ(Shown.Boxes, std::vector<std::string>{Text});
  EXPECT_EQ(Shown.Bar.Lines, std::vector<std::string>{});
  A.MakeSolid(u.Obj, true);
  EXPECT_EQ(Shown.Boxes.size(), 1u);
  EXPECT_EQ(Shown.Bar.Lines, std::vector<std::string>{Text});
  A.ForgetPlacedPart();
}

TEST_F(DieAnalysisTest, AHollowedBoxInBSplineFacesIsOneSheetWithItsTapLeftOut)
{
  // M16 and M16b: a box 80 x 60 x 30 rounded R6 and hollowed to 1.5, M16b in
  // B-spline faces alone, with a tap 6 x 4 x 6 on its rim overhanging the
  // inside by 2.5. The box is the sheet, its blends and corners paired
  // across it whatever their surfaces; the tap stands out of it by its top
  // (24), inner face (36), ends (48) and underside (15) and is left out,
  // named with its 6 x 4 x 6 mm³ (the sheet's share taken over its blends and
  // corners as they are, whatever their surfaces).
  for (const char* Name : {"M16", "M16b"}) {
    SCOPED_TRACE(Name);
    SheetPartTest::TBody b(SheetPartTest::Sample(Name));
    ASSERT_TRUE(b.Solid);
    UsePart((std::string(Name) + ".m3d").c_str(), b.Solid);
    b.Solid = nullptr;
    TMessageLog Boxes;
    Z3D::TUserObject u = Created();
    Rebuild(u);
    EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{});
    EXPECT_NE(Named(u.Api7, "Анализ"), nullptr);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Вне листа оставлено приращённое тело: поверхностей 5, площадью 123,0 кв. мм, объёмом 144,0 куб. мм");
    u.Delete();
  }
}

TEST_F(DieAnalysisTest, APartWithNoPlanarFaceOrNoThicknessIsRefusedByTheAnalysis)
{
  // A part without any planar face is told so as the command opens, before
  // the user (or a road) looks for a face to turn it by; the rest depends on
  // how the part is turned and waits for the rebuild.
  struct Case {
    const char* Sample;
    const char* Error;
    bool AtOnce;
  };
  const Case Cases[] = {
      {"M14", "Деталь не плоская: нет плоской поверхности, от которой отсчитать лист", true},
      // Open surfaces: a bracket's upper side (two planar flanges at right
      // angles), the shells of a cup (a planar bottom and nothing opposite
      // it), with no two planar faces on a sheet's two sides however turned.
      {"M3u-upper", TDieAnalysis::OpenSurfaceText, true},
      {"M10b", TDieAnalysis::OpenSurfaceText, true},
      {"M10c", TDieAnalysis::OpenSurfaceText, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sample);
    SheetPartTest::TBody b(SheetPartTest::Sample(C.Sample));
    ASSERT_TRUE(b.Solid);
    UsePart((std::string(C.Sample) + ".m3d").c_str(), b.Solid);
    b.Solid = nullptr;
    TMessageLog Boxes;
    Z3D::TUserObject u = Created();
    EXPECT_EQ(Boxes.Texts, C.AtOnce ? std::vector<std::string>{C.Error} : std::vector<std::string>{});
    Rebuild(u);
    EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{C.Error});
    ASSERT_EQ(ResultOf(u.Api7).size(), 1u);
    EXPECT_EQ(Named(u.Api7, "Анализ"), nullptr);
    u.Delete();
  }
}

TEST_F(DieAnalysisTest, BlockCarriesTheAnalyserResultsAndItsVersionGates)
{
  zrapi::IUserObject3DPtr f = AddFeature(A);
  A.Move = TVector3D(1, 2, 3);
  A.AZ = TVector3D(0, 1, 0);
  A.ARZ = 45.5;
  A.Direct = true;
  A.ARotateAroudAxleY = 15;
  A.ARotateAroudAxleX = 20;
  SheetDetailAnalyzer.StepTransformation = 150;
  SheetDetailAnalyzer.PlaceDetails.DeltaY = -200;
  SheetDetailAnalyzer.DetailThickness = 1.5;
  SheetDetailAnalyzer.IMaterial = 4;
  ASSERT_TRUE(A.Store(Core(f)));
  std::vector<Byte> Expected;
  for (Real V : {1.0, 2.0, 3.0, 0.0, 1.0, 0.0, 45.5})
    Put(Expected, V);
  Put(Expected, Byte(1));
  for (Real V : {15.0, 20.0, 150.0, -200.0, 1.5})
    Put(Expected, V);
  Put(Expected, Integer(4));
  EXPECT_EQ(BlockData(f), Expected);
  EXPECT_EQ(Expected.size(), 101u);

  A.ResetFields();
  SheetDetailAnalyzer.Reset();
  ASSERT_TRUE(A.Load(Core(f)));
  EXPECT_TRUE(A.Move.x == 1 && A.Move.y == 2 && A.Move.z == 3);
  EXPECT_TRUE(A.AZ.x == 0 && A.AZ.y == 1 && A.AZ.z == 0);
  EXPECT_EQ(A.ARZ, 45.5);
  EXPECT_TRUE(A.Direct);
  EXPECT_EQ(A.ARotateAroudAxleY, 15);
  EXPECT_EQ(A.ARotateAroudAxleX, 20);
  EXPECT_EQ(SheetDetailAnalyzer.StepTransformation, 150);
  EXPECT_EQ(SheetDetailAnalyzer.PlaceDetails.DeltaY, -200);
  EXPECT_EQ(SheetDetailAnalyzer.DetailThickness, 1.5);
  EXPECT_EQ(SheetDetailAnalyzer.IMaterial, 4);
  EXPECT_EQ(A.GetVersion(), TKmfData::StreamVersion);

  // Version 31 (85 bytes): the material, but no tilts.
  std::vector<Byte> V31;
  for (Real V : {0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0})
    Put(V31, V);
  Put(V31, Byte(1));
  for (Real V : {100.0, -150.0, 2.0})
    Put(V31, V);
  Put(V31, Integer(7));
  ASSERT_EQ(V31.size(), 85u);
  WriteBlock(f, 31, V31);
  ASSERT_TRUE(A.Load(Core(f)));
  EXPECT_EQ(SheetDetailAnalyzer.IMaterial, 7);
  EXPECT_EQ(A.ARotateAroudAxleY, 0);
  EXPECT_EQ(A.ARotateAroudAxleX, 0);
  EXPECT_EQ(SheetDetailAnalyzer.DetailThickness, 2);

  // Version 25 (81 bytes): no material either.
  V31.resize(81);
  WriteBlock(f, 25, V31);
  ASSERT_TRUE(A.Load(Core(f)));
  EXPECT_EQ(SheetDetailAnalyzer.IMaterial, 0);
  EXPECT_EQ(SheetDetailAnalyzer.StepTransformation, 100);

  // Cut short: nothing changes.
  SheetDetailAnalyzer.StepTransformation = 250;
  V31.resize(60);
  WriteBlock(f, 97, V31);
  EXPECT_FALSE(A.Load(Core(f)));
  EXPECT_EQ(SheetDetailAnalyzer.StepTransformation, 250);
}

}  // namespace
