// Technological bases: collar and technological-part rules, the edits shown
// per type, the measured outline, the 2D outlines, the stream and the bodies.
#include "Service/mbInsert/TechnologicalBase.h"

#include "InsertTestUtil.h"

#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drModelerP7K.h"

#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>

using inserttest::TPageDouble;
using TB = TTechnologicalBase;

static_assert(std::has_virtual_destructor_v<TTechnologicalBase>, "owners delete bases through the base");

TEST(TechnologicalBase, CollarAndTechnologicalPartByType)
{
  TB B;
  EXPECT_TRUE(B.IsBurt()) << "a new base has a contour collar";
  EXPECT_FALSE(B.IsWTech()) << "and no technological part";
  for (TB::Type t : {TB::tiByContour, TB::tiCircle, TB::tiRectAngle})
    for (Real h : {5.0, -5.0, 0.0}) {
      B.tTB = t;
      B.HeightCollar = h;
      EXPECT_FALSE(B.IsBurt()) << t << " " << h;
    }
  B.tTB = TB::tiByContourCollar;
  B.Collar = 0;
  B.HeightCollar = 4;
  EXPECT_TRUE(B.IsBurt());
  B.HeightCollar = 1e-6;
  EXPECT_FALSE(B.IsBurt()) << "within the dead band counts as zero";
  B.HeightTechnology = 20;
  for (TB::Type t : {TB::tiByContour, TB::tiByContourCollar}) {
    B.tTB = t;
    EXPECT_FALSE(B.IsWTech()) << t;
  }
  B.tTB = TB::tiCircle;
  EXPECT_TRUE(B.IsWTech());
  ASSERT_EQ(eTypeTechnologicalBase.Count, 11);
  EXPECT_EQ(eTypeTechnologicalBase[10].toUtf8(), "Круглый с буртом Штифтованый");
}

TEST(TechnologicalBase, EditsAndTheirVisibilityByType)
{
  TB B;
  TPageDouble page;
  B.AddEditValue(page);
  ASSERT_EQ(page.Edits.size(), 16u);
  EXPECT_EQ(page.Edits[0].Name, "xc");
  EXPECT_EQ(page.Edits[0].Value, &B.Pxc);
  EXPECT_EQ(page.Edits[13].Name, "Высота техн. части");
  EXPECT_EQ(page.Edits[13].Hint, "Высота технологической части");
  EXPECT_EQ(page.Edits[13].Value, &B.HeightTechnology);
  EXPECT_FALSE(page.Edits[9].ReadOnly);
  for (Integer t = 0; t < TB::tiCount; ++t) {
    B.tTB = static_cast<TB::Type>(t);
    B.SetVisibleControls(page);
    EXPECT_EQ(page.Visible["Выступ лыски 2"], t == 5) << t;
    EXPECT_EQ(page.Visible["Угол лыски"], t == 4 || t == 5) << t;
    EXPECT_EQ(page.Visible["Выступ бурта"], t != 0 && t != 2 && t != 6) << t;
    EXPECT_EQ(page.Visible["R"], TB::IsCircleType(t)) << t;
    EXPECT_EQ(page.Visible["ax"], TB::IsRectType(t)) << t;
    EXPECT_EQ(page.Visible["Угол уклона"], t >= 2) << t;
  }
}

TEST(TechnologicalBase, MeasuresTheEnclosingCircleAndRectangleOfATurnedRectangle)
{
  auto face = inserttest::TurnedRectangle(7, -3, 30);
  ASSERT_TRUE(face.Top);
  TB B;
  inserttest::Recognise(B, face.Top);
  EXPECT_EQ(B.CountLoops(), 1);
  EXPECT_NEAR(B.Pxc, 7, 1e-6);
  EXPECT_NEAR(B.Pyc, -3, 1e-6);
  EXPECT_NEAR(B.Pr, std::sqrt(500.0), 1e-6);
  EXPECT_NEAR(B.Px, 7, 1e-6);
  EXPECT_NEAR(B.Py, -3, 1e-6);
  EXPECT_NEAR(std::max(B.Pax, B.Pay), 40, 1e-6);
  EXPECT_NEAR(std::min(B.Pax, B.Pay), 20, 1e-6);
  // The angle is that of the length side, taken modulo the half turn.
  const Real lengthAngle = B.Pax > B.Pay ? B.Pj : B.Pj - 90;
  EXPECT_NEAR(std::remainder(lengthAngle - 30, 180), 0, 1e-6);
  EXPECT_NEAR(B.Gabaryt.Max.z, 1, 1e-9);

  TB Empty;
  Empty.Pr = 42;
  Empty.EvaluatePrimitivs();
  EXPECT_EQ(Empty.Pr, 42);
  EXPECT_EQ(Empty.AEdge.Count, 0);
}

namespace {
/// A circle base of radius 10 at (5, 5) with the default collar.
TB CircleBase(TB::Type t)
{
  TB B;
  B.tTB = t;
  B.Pxc = 5, B.Pyc = 5, B.Pr = 10;
  return B;
}
}  // namespace

TEST(TechnologicalBase, CircleCollarAndItsPocket)
{
  TB B = CircleBase(TB::tiCircleCollar);
  TRecordModeler R;
  B.drBurt(R, 7);
  B.drBurtHole(R, 7);
  const auto circles = R.Of(TDrawCall::kCircle);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].Args, (std::vector<Real>{5, 5, 13}));
  EXPECT_EQ(circles[0].Attr, 1) << "the style argument has no effect";
  EXPECT_EQ(circles[1].Args, (std::vector<Real>{5, 5, 13.5}));
}

TEST(TechnologicalBase, FlatsLieBeyondThePrimaryRadius)
{
  // f = Pr + dRFlattenting = 12 inside R0 = 13: half-length sqrt(169 - 144) = 5;
  // with the collar 1, R0 = 11 lies inside f: half-length sqrt(144 - 121).
  for (Real collar : {3.0, 1.0}) {
    TB B = CircleBase(TB::tiCircleCollarFlattenting);
    B.Collar = collar;
    B.AngleFlattenting = 30;
    TRecordModeler R;
    B.drBurt(R, 1);
    const Real R0 = 10 + collar, d = std::sqrt(std::fabs(R0 * R0 - 144));
    const auto lines = R.Of(TDrawCall::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].Args[0], 12, 1e-12);
    EXPECT_NEAR(lines[0].Args[1], -d, 1e-12);
    EXPECT_NEAR(lines[0].Args[3], d, 1e-12);
    ASSERT_EQ(R.Count(TDrawCall::kMtr), 1);
    EXPECT_EQ(R.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{5, 5, 30, 1}));
    EXPECT_EQ(R.Count(TDrawCall::kDeleteMtr), 1);
    EXPECT_EQ(R.Count(TDrawCall::kArcPoints) + R.Count(TDrawCall::kArcAngles), 1);
  }
}

TEST(TechnologicalBase, RectangleCollarsAndPocketsAreEqual)
{
  struct Case {
    TB::Type t;
    Real cx, cy;
  };
  for (const Case& c : {Case{TB::tiRectAngleCollar, 3, 3}, Case{TB::tiRectAngleCollarShortSide, 3, 0},
                        Case{TB::tiRectAngleCollarLongSide, 0, 3}}) {
    TB B;
    B.tTB = c.t;
    B.Pax = 40, B.Pay = 20;
    TRecordModeler collar, pocket;
    B.drBurt(collar, 1);
    B.drBurtHole(pocket, 1);
    const auto lines = collar.Of(TDrawCall::kLine);
    ASSERT_EQ(lines.size(), 4u) << c.t;
    Real xmax = -1e9, ymax = -1e9;
    for (const auto& l : lines) {
      xmax = std::max({xmax, l.Args[0], l.Args[2]});
      ymax = std::max({ymax, l.Args[1], l.Args[3]});
    }
    EXPECT_NEAR(xmax, 20 + c.cx, 1e-12) << c.t;
    EXPECT_NEAR(ymax, 10 + c.cy, 1e-12) << c.t;
    ASSERT_EQ(pocket.Calls.size(), collar.Calls.size());
    for (std::size_t i = 0; i < collar.Calls.size(); ++i)
      EXPECT_EQ(pocket.Calls[i].Args, collar.Calls[i].Args) << c.t;
  }
}

TEST(TechnologicalBase, PinNotchIsTwoArcsWhenTheCirclesMeet)
{
  TB B = CircleBase(TB::tiCircleCollarPin);
  TRecordModeler R;
  B.drBurt(R, 1);
  const auto arcs = R.Of(TDrawCall::kArcPoints);
  ASSERT_EQ(arcs.size(), 2u);
  // Notch radius 3 about P = (18, 5) on the collar circle of radius 13.
  EXPECT_EQ((std::vector<Real>(arcs[0].Args.begin(), arcs[0].Args.begin() + 3)), (std::vector<Real>{18, 5, 3}));
  EXPECT_EQ((std::vector<Real>(arcs[1].Args.begin(), arcs[1].Args.begin() + 3)), (std::vector<Real>{5, 5, 13}));
  EXPECT_EQ(arcs[0].Napr, -1);
  // Both arcs run between the crossings: |X - C| = 13 and |X - P| = 3.
  for (int k : {3, 5}) {
    const Real x = arcs[0].Args[k], y = arcs[0].Args[k + 1];
    EXPECT_NEAR(std::hypot(x - 5, y - 5), 13, 1e-6);
    EXPECT_NEAR(std::hypot(x - 18, y - 5), 3, 1e-6);
  }
  // N, the end, lies on the side of the turned point Q (positive y here).
  EXPECT_GT(arcs[0].Args[6], 5);
  EXPECT_EQ(R.Count(TDrawCall::kCircle), 0);

  B.Collar = 0;  // a notch of radius 0 meets the collar circle nowhere
  TRecordModeler Full;
  B.drBurt(Full, 1);
  EXPECT_EQ(Full.Count(TDrawCall::kArcPoints), 0);
  ASSERT_EQ(Full.Count(TDrawCall::kCircle), 1);
  EXPECT_EQ(Full.Of(TDrawCall::kCircle)[0].Args[2], 10);
}

TEST(TechnologicalBase, OutlinesOfAnUnknownType)
{
  auto face = inserttest::TurnedRectangle(0, 0, 0);
  TB B;
  inserttest::Recognise(B, face.Top);
  B.tTB = static_cast<TB::Type>(11);
  B.HeightTechnology = 10;
  TRecordModeler wtech, wout, burt, hole;
  B.drWTech(wtech, 1, true);
  B.drWOut(wout, 1);
  B.drBurt(burt, 1);
  B.drBurtHole(hole, 1);
  EXPECT_TRUE(wtech.Calls.empty());
  EXPECT_EQ(wout.Count(TDrawCall::kLine), 4) << "the outer contour";
  EXPECT_TRUE(burt.Calls.empty());
  EXPECT_TRUE(hole.Calls.empty());

  // Types 0 and 1 draw the outer contour when forced; a circle its circle.
  B.tTB = TB::tiByContour;
  TRecordModeler forced;
  B.drWTech(forced, 1, true);
  EXPECT_EQ(forced.Count(TDrawCall::kLine), 4);
  B.tTB = TB::tiCircle;
  B.Pr = 22;
  TRecordModeler out;
  B.drWOut(out, 2);
  ASSERT_EQ(out.Count(TDrawCall::kCircle), 1);
  EXPECT_EQ(out.Of(TDrawCall::kCircle)[0].Args[2], 25);
}

TEST(TechnologicalBase, TheClearanceOutlineOfTheContourTypesLiesOutsideTheContour)
{
  // The 40 x 20 rectangle's outline 3 outside: its sides 46 x 26 apart,
  // joined by arcs of radius 3; a larger clearance grows it further.
  auto face = inserttest::TurnedRectangle(0, 0, 0);
  TB B;
  inserttest::Recognise(B, face.Top);
  struct {
    TB::Type Type;
    Real Clearance, HalfX, HalfY;
  } cases[] = {{TB::tiByContour, 3, 23, 13}, {TB::tiByContourCollar, 3, 23, 13}, {TB::tiByContour, 4.5, 24.5, 14.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Clearance);
    B.tTB = c.Type;
    TRecordModeler out;
    if (c.Clearance == 3)
      B.drWOut(out, 1);
    else
      B.drWOut(out, 1, c.Clearance);
    ASSERT_EQ(out.Count(TDrawCall::kLine), 4);
    EXPECT_EQ(out.Count(TDrawCall::kArcPoints) + out.Count(TDrawCall::kArcAngles), 4);
    Real hx = 0, hy = 0;
    for (const TDrawCall& l : out.Of(TDrawCall::kLine))
      for (int e = 0; e < 2; ++e)
        hx = std::max(hx, std::fabs(l.Args[2 * e])), hy = std::max(hy, std::fabs(l.Args[2 * e + 1]));
    EXPECT_NEAR(hx, c.HalfX, 1e-9);
    EXPECT_NEAR(hy, c.HalfY, 1e-9);
  }
}

TEST(TechnologicalBase, ContourCollarIsTheOffsetContour)
{
  auto face = inserttest::TurnedRectangle(0, 0, 0);
  TB B;
  inserttest::Recognise(B, face.Top);
  B.Collar = 0;
  TRecordModeler same;
  B.drBurt(same, 1);
  EXPECT_EQ(same.Count(TDrawCall::kLine), 4) << "with Collar 0 the contour itself";
  B.Collar = 3;
  TRecordModeler hole;
  B.drBurtHole(hole, 1);
  Real xmax = -1e9;
  for (const auto& l : hole.Of(TDrawCall::kLine))
    xmax = std::max({xmax, l.Args[0], l.Args[2]});
  EXPECT_NEAR(xmax, 23.5, 1e-6) << "the pocket 0.5 beyond the collar";
}

TEST(TechnologicalBase, StreamRoundTripAndTheOldBox)
{
  auto face = inserttest::TurnedRectangle(7, -3, 30);
  TB B;
  inserttest::Recognise(B, face.Top);
  B.tTB = TB::tiRectAngleCollar;
  B.Px1 = 1.25;
  B.AngleIncline = 17;

  TKmfData S;
  B.toStream(S);
  Integer type = 0;
  S.Read(type);
  EXPECT_EQ(type, 7);
  Real first = 0;
  S.Read(first);
  EXPECT_EQ(first, B.Pxc);
  // The box closes the record: Min x, y, z, Max x, y, z.
  Real tail[6];
  std::memcpy(tail, S.Data() + S.CountDataBufer - sizeof tail, sizeof tail);
  EXPECT_EQ(tail[0], B.Gabaryt.Min.x);
  EXPECT_EQ(tail[5], B.Gabaryt.Max.z);

  TKmfData S2;
  B.toStream(S2);
  TB C;
  C.fromStream(S2);
  EXPECT_EQ(C.tTB, B.tTB);
  EXPECT_EQ(C.Px1, 1.25);
  EXPECT_EQ(C.AngleIncline, 17);
  EXPECT_EQ(C.Pr, B.Pr);
  EXPECT_EQ(C.AEntity.Count, 1);
  EXPECT_EQ(C.AEdge.Count, B.AEdge.Count);
  EXPECT_EQ(C.CountLoops(), B.CountLoops());
  ASSERT_EQ(C.AEdge.Primitivs.Count, B.AEdge.Primitivs.Count);
  EXPECT_EQ(C.AEdge.Primitivs[0].Count, B.AEdge.Primitivs[0].Count);
  EXPECT_EQ(C.Gabaryt.Max.x, B.Gabaryt.Max.x);

  // Version 75: the box is not read and keeps its value.
  TKmfData Old;
  B.toStream(Old);
  Old.SetVersion(75);
  TB D;
  D.Gabaryt.Max.x = -77;
  D.fromStream(Old);
  EXPECT_EQ(D.Gabaryt.Max.x, -77);
  EXPECT_EQ(D.Pr, B.Pr);
}

TEST(TechnologicalBase, CollarBodyOfACircleBaseIsValidAndHoldsItsPoint)
{
  auto face = inserttest::Disc(0, 0, 10, 0);
  TB B;
  inserttest::Recognise(B, face.Top);
  B.tTB = TB::tiCircleCollar;
  B.HeightTechnology = 20;
  ASSERT_NEAR(B.Pr, 10, 1e-6);
  p7ktest::TReleasingModeler M;
  B.drTB_3D(M, 0, dtNormal);
  PkSolid* body = M.getSolid();
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  // Inside the collar (radius 13, height 5), beyond the technological part.
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(12, 0, 2.5)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(12, 0, -2.5)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(14, 0, 2.5)), pl_Outside);
  // The technological part stands 20 - 6 = 14 high before its incline.
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, 10)), pl_Inside);

  p7ktest::TReleasingModeler Down;
  B.drTB_3D(Down, 0, dtReverse);
  ASSERT_TRUE(Down.getSolid());
  EXPECT_EQ(ClassifyPoint(*Down.getSolid(), PkCartPoint3D(12, 0, -2.5)), pl_Inside);
}

TEST(TechnologicalBase, BodyFromTheFacesAndItsDebugDump)
{
  auto face = inserttest::Disc(0, 0, 10, 0);
  TB B;
  inserttest::Recognise(B, face.Top);
  p7ktest::TDumpDirectoryScope dumps;
  const auto strayDump = std::filesystem::current_path() / "D:\\1.p7k";
  for (Integer level : {0, 1}) {
    p7ktest::TDebugLevelScope debug(level);
    p7ktest::TReleasingModeler M;
    M.drPlaneEskis(PkPlacement3D(PkCartPoint3D(0, 0, -10), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), 0);
    B.dr3D_Common(M, M.GetPlacement3D());
    EXPECT_EQ(M.getSolid(), nullptr);
    PkSolid* body = M.getLastSolid();
    ASSERT_TRUE(body) << level;
    // The disc, the ruled side down to z = -10 and the patch: a cylinder.
    EXPECT_NEAR(CalculateVolume(*body), std::numbers::pi * 100 * 10, 0.01 * std::numbers::pi * 100 * 10) << level;
    const Boolean written = std::filesystem::exists(DebugP7K.DumpFile("dr3D_Common"));
    EXPECT_EQ(written, level > 0) << level;
    EXPECT_FALSE(std::filesystem::exists(strayDump));
    M.DeleteItem(body);  // the body is the caller's
  }
}

TEST(TechnologicalBase, BodyFromARingFaceKeepsItsHole)
{
  // A ring r 5..10 on z = 0 joined down to z = -10: a tube of volume pi (100 - 25) 10.
  auto* outer = new PkContour;
  outer->AddSegment(new PkArc(PkCartPoint(0, 0), 10));
  auto* inner = new PkContour;
  inner->AddSegment(new PkArc(PkCartPoint(0, 0), 5));
  p7kmath::Held<PkSolid> ring(pktest::Extrude(p7kmath::XOY(-1), {outer, inner}, 1));
  ASSERT_TRUE(ring);
  const PkFace* top = p7kmath::FaceAtZ(*ring, 0);
  ASSERT_TRUE(top);
  TB B;
  inserttest::Recognise(B, top);
  ASSERT_EQ(B.CountLoops(), 2);
  EXPECT_NEAR(B.Pr, 10, 1e-6);
  p7ktest::TReleasingModeler M;
  M.drPlaneEskis(PkPlacement3D(PkCartPoint3D(0, 0, -10), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), 0);
  B.dr3D_Common(M, M.GetPlacement3D());
  PkSolid* body = M.getLastSolid();
  ASSERT_TRUE(body);
  EXPECT_NEAR(CalculateVolume(*body), std::numbers::pi * 75 * 10, 0.01 * std::numbers::pi * 75 * 10);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, -5)), pl_Outside) << "the hole stays open";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(7.5, 0, -5)), pl_Inside);
  M.DeleteItem(body);  // the body is the caller's

  // With two loops there is no incline: the technological part of a plain
  // circle base is the ring HeightTechnology - HeightIncline = 14 high.
  B.tTB = TB::tiCircle;
  B.HeightTechnology = 20;
  p7ktest::TReleasingModeler Tech;
  B.drTB_3D(Tech, 0, dtNormal);
  ASSERT_TRUE(Tech.getSolid());
  EXPECT_NEAR(CalculateVolume(*Tech.getSolid()), std::numbers::pi * 75 * 14, 1e-3 * std::numbers::pi * 75 * 14);
}

TEST(TechnologicalBase, RectangleInclinesOnTheirSides)
{
  // Collar 5 high, technological part 14 high, then a trapezoid 6 high whose
  // base spans the rectangle across the chosen side and narrows by tan 20° 6
  // on each edge, running the other side's full length.
  auto face = inserttest::TurnedRectangle(0, 0, 0);
  const Real narrow = std::tan(20 * std::numbers::pi / 180) * 6;
  for (TB::Type t : {TB::tiRectAngleCollarShortSide, TB::tiRectAngleCollarLongSide}) {
    TB B;
    inserttest::Recognise(B, face.Top);
    B.tTB = t;
    B.HeightTechnology = 20;
    const Boolean longSide = t == TB::tiRectAngleCollarLongSide;
    const Real across = longSide ? B.Pay : B.Pax, along = longSide ? B.Pax : B.Pay;
    const Real collar = (B.Pax + (longSide ? 0 : 6)) * (B.Pay + (longSide ? 6 : 0)) * 5;
    // The technological part shares the collar's first 5 mm.
    const Real expected = collar + B.Pax * B.Pay * (14 - 5) + (2 * across - 2 * narrow) / 2 * 6 * along;
    p7ktest::TReleasingModeler M;
    B.drTB_3D(M, 0, dtNormal);
    ASSERT_TRUE(M.getSolid()) << t;
    EXPECT_TRUE(IsSolidValid(*M.getSolid())) << t;
    EXPECT_NEAR(CalculateVolume(*M.getSolid()), expected, 1e-4 * expected) << t;
    EXPECT_NEAR(p7ktest::Box(M.getSolid()).pmax.z, 20, 1e-6) << t;
  }
}

TEST(TechnologicalBase, SweptInclineStandsOnTheTechnologicalPart)
{
  // A disc of radius 10 on its enclosing square: the technological part is
  // the square 14 high; the incline rises 6 higher from the square's level
  // to the disc's edge, the way the base grows, and is trimmed to the square.
  auto face = inserttest::Disc(0, 0, 10, 0);
  for (zrDirectionTypeEnum d : {dtNormal, dtReverse}) {
    TB B;
    inserttest::Recognise(B, face.Top);
    ASSERT_EQ(B.CountLoops(), 1);
    B.tTB = TB::tiRectAngle;
    B.HeightTechnology = 20;
    B.HeightCollar = 0;
    p7ktest::TReleasingModeler M;
    B.drTB_3D(M, 0, d);
    ASSERT_TRUE(M.getSolid()) << d;
    const PkCube box = p7ktest::Box(M.getSolid());
    const Real s = d == dtReverse ? -1 : 1;
    EXPECT_NEAR(s > 0 ? box.pmax.z : -box.pmin.z, 20, 1e-3) << d;
    EXPECT_NEAR(s > 0 ? box.pmin.z : -box.pmax.z, 0, 1e-3) << d;
    // The incline fills part of the corners between the disc and the square.
    const Real incline = CalculateVolume(*M.getSolid()) - 20 * 20 * 14;
    EXPECT_GT(incline, 100) << d;
    EXPECT_LT(incline, (400 - std::numbers::pi * 100) * 6) << d;
  }
}
