/*
 * Checks the drawing routines that are built from several simpler calls: rectangles, circles,
 * threads, hatched sectors, dimensions and leaders. Each test draws into a recording modeler and
 * compares the kind, order, numbers and style of the recorded calls. Where the shape matters more
 * than the calls, the drawing is captured into a contour and its enclosed area or arc length is
 * measured. The dimensioned shapes also write to the process-wide ADimension3D, which the fixture
 * empties before and after each test.
 */
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"

#include "Service/Geom2D/Contour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr Real kPi = 3.14159265358979323846;

using Seg = std::vector<Real>;

/// The lines recorded, each as x1, y1, x2, y2, style.
std::vector<Seg> Lines(const TRecordModeler& M)
{
  std::vector<Seg> r;
  // The style is appended as a fifth number, so a wrong style fails the same comparison as a wrong
  // coordinate.
  for (const auto& c : M.Calls)
    if (c.Kind == TDrawCall::kLine)
      r.push_back({c.Args[0], c.Args[1], c.Args[2], c.Args[3], static_cast<Real>(c.Attr)});
  return r;
}

/// Area enclosed by the style-1 elements captured from a drawing.
Real OutlineArea(TContour& captured)
{
  TContour outline;
  // Copies style 1 alone, which leaves out the style 3 axes that would keep the outline from being
  // one closed loop. MakeDirect then joins the elements within 1e-6, and the absolute value is
  // taken because the sign of the area depends on the direction of travel.
  captured.DuplicateAt(1, &outline);
  EXPECT_TRUE(outline.MakeDirect(1e-6, true));
  return std::fabs(outline.Area2());
}

// M is new for each test, but ADimension3D lives as long as the process, so records left by one
// test would change the counts of the next. Its size points are a list of their own and are
// cleared separately.
class Composite : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
  }
  void TearDown() override { SetUp(); }
  TRecordModeler M;
};
}  // namespace

TEST_F(Composite, RectangleWithAxes)
{
  M.drRectAngleAxle(0, 0, 10, 6, 1);
  // The sides run clockwise from the lower left corner. Each axis passes through the middle and
  // reaches 3 beyond the outline: -3 to 13 for a width of 10.
  EXPECT_EQ(Lines(M), (std::vector<Seg>{{0, 0, 0, 6, 1},
                                        {0, 6, 10, 6, 1},
                                        {10, 6, 10, 0, 1},
                                        {10, 0, 0, 0, 1},
                                        {-3, 3, 13, 3, 3},
                                        {5, -3, 5, 9, 3}}));
  EXPECT_EQ(M.Calls.size(), 6u);

  // Zero-size rectangles draw nothing at all; so does a filleted one of style 0.
  M.Clear();
  M.drRectAngle(0, 0, 0, 5, 1);
  M.drRectAngleAxle(0, 2, 4, 2, 1);
  M.drRectAngleAxleConnest(0, 0, 10, 6, 1, 0);
  M.drRectAngleAxleConnest(0, 0, 10, 6, 7, 1);  // radius beyond a side
  M.drRectAngleAxleFaska(0, 0, 10, 6, 11, 1);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(Composite, FilletedAndChamferedRectanglesEncloseTheirArea)
{
  // 10 x 6 with corners filleted by 1: 60 - (4 - pi).
  TContour captured;
  // While an output is set, the elements go to this contour. It has to be set back to null before
  // later calls are meant to be recorded, and before the contour goes out of scope.
  M.SetOutput(&captured);
  M.drRectAngleAxleConnest(0, 0, 10, 6, 1, 1);
  M.SetOutput(nullptr);
  ASSERT_EQ(captured.Count, 10);  // 4 sides, 4 arcs, 2 axes
  // Each fillet removes 1 - pi / 4 from its corner, the four together 4 - pi, about 0.858, which
  // leaves about 59.142.
  EXPECT_NEAR(OutlineArea(captured), 60 - (4 - kPi), 1e-9);
  EXPECT_EQ(captured.AItem(4)->sense, TArc::ByClockWise);
  EXPECT_EQ(captured.CountAt(3), 2);

  // Chamfered by 2: 60 - 4 * 2.
  captured.Clear();
  M.SetOutput(&captured);
  M.drRectAngleAxleFaska(0, 0, 10, 6, 2, 1);
  M.SetOutput(nullptr);
  ASSERT_EQ(captured.Count, 10);
  // Each corner loses a triangle of 2 * 2 / 2 = 2, so 60 - 8 = 52.
  EXPECT_NEAR(OutlineArea(captured), 52, 1e-9);
}

TEST_F(Composite, OnlySizesDrawsTheAxesAndKeepsTheFlag)
{
  M.SetOnlySizes2D(true);
  M.drCircleAxle(0, 0, 5, 1);
  // A circle's axes reach 2 beyond it, to 7 for radius 5, where those of a rectangle reach 3.
  EXPECT_EQ(Lines(M), (std::vector<Seg>{{-7, 0, 7, 0, 3}, {0, -7, 0, 7, 3}}));
  EXPECT_EQ(M.Calls.size(), 2u);
  EXPECT_TRUE(M.IsOnlySizes2D());

  M.Clear();
  M.drRectAngleAxle(0, 0, 10, 6, 1);
  EXPECT_EQ(M.Calls.size(), 2u);
  M.Clear();
  M.drCircleRizba(0, 0, 5, 1);  // only the thread arc
  ASSERT_EQ(M.Calls.size(), 1u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kArcPoints);
  EXPECT_TRUE(M.IsOnlySizes2D());
}

TEST_F(Composite, CirclesAndThreadedHoles)
{
  M.drCircleAxle(1, 2, 0, 1);  // zero radius
  EXPECT_TRUE(M.Calls.empty());
  M.drCircleAxle(1, 2, 3, 0);  // style 0: the circle in style 1, no axes
  ASSERT_EQ(M.Calls.size(), 1u);
  EXPECT_EQ(M.Calls[0].Attr, 1);

  M.Clear();
  M.drCircleAxleRizba(0, 0, 4, 0);
  ASSERT_EQ(M.Calls.size(), 1u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kCircle);
  // In style 0 the circle keeps the full radius 4; in style 1 below, the solid circle shrinks to 3
  // and the thread arc takes 4.
  EXPECT_EQ(M.Calls[0].Args[2], 4);
  EXPECT_EQ(M.Calls[0].Attr, 1);

  M.Clear();
  M.drCircleAxleRizba(10, 20, 4, 1);
  ASSERT_EQ(M.Calls.size(), 4u);
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{10, 20, 3}));  // the solid circle R - 1
  const auto& arc = M.Calls[1];
  EXPECT_EQ(arc.Kind, TDrawCall::kArcPoints);
  // Centre, radius, start and end. The end (10, 25) lies 5 from the centre, not 4, so it gives the
  // direction of the end rather than a point on the arc; from the left counterclockwise to the top
  // makes 270 degrees.
  EXPECT_EQ(arc.Args, (std::vector<Real>{10, 20, 4, 6, 20, 10, 25}));
  EXPECT_EQ(arc.Napr, 1);
  EXPECT_EQ(arc.Attr, 2);
  EXPECT_EQ(Lines(M), (std::vector<Seg>{{4, 20, 16, 20, 3}, {10, 14, 10, 26, 3}}));

  // The thread arc, captured: three quarters of the circle, open at upper left.
  TContour captured;
  M.SetOutput(&captured);
  M.drCircleRizba(0, 0, 4, 1);
  M.SetOutput(nullptr);
  ASSERT_EQ(captured.Count, 2);
  EXPECT_NEAR(captured.AItem(1)->GetMetricLength(), 1.5 * kPi * 4, 1e-12);
}

TEST_F(Composite, SectorMarkIsAHatchedSector)
{
  M.drCircleAxleMark(0, 0, 10, 1, 0, 90);
  const TContour& hatch = M.R2->HatchContour;
  ASSERT_EQ(hatch.Count, 3);  // radius, arc, radius
  // The hatch is a const reference into the modeler, so a copy is put in order for measuring.
  TContour sector(hatch);
  EXPECT_TRUE(sector.MakeDirect(1e-6, true));
  EXPECT_NEAR(std::fabs(sector.Area2()), kPi * 100 / 4, 1e-9);
  EXPECT_EQ(M.Count(TDrawCall::kCircle), 1);
  EXPECT_EQ(M.Count(TDrawCall::kLine), 2);
  const auto hatches = M.Of(TDrawCall::kHatch);
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(hatches[0].Ints, (std::vector<Integer>{0}));
  EXPECT_EQ(hatches[0].Args, (std::vector<Real>{45, 0.1}));
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kEndObj);
  // The working contour is empty again after the mark, while HatchContour still holds the sector.
  EXPECT_EQ(M.R2->AContour.Count, 0);

  M.Clear();
  M.drCircleAxleMark(0, 0, 10, 1, 30, 0);  // no sector
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0);
  EXPECT_EQ(M.Calls.size(), 3u);
}

TEST_F(Composite, LinearDimensionsKeepTheirOffsetOnPaper)
{
  struct Case {
    const char* name;
    // A member pointer lets one loop run six routines that share a signature.
    void (TModeler2D::*op)(const Real&, const Real&, const Real&, const Real&, const Real&, const Real&, const Real&,
                           const Str&, const Str&, const Str&);
    Real value, offset, pt;
    Real dx, dy;  // expected offsets
    Integer pt2, t1, po1, t2, po2;
  };
  // The HL forms put the offset into dy and the VL forms into dx. A zero offset becomes 0.1 for HL
  // and VL1 but stays 0 for VL. A pt of 3.7 is cut to 3 at value 30, while a pt of 3 is recorded
  // as 0 at value 40. The forms ending in 1 change t2 and po2 from 1, 0 to 0, 1; those ending in 2
  // do the same to t1 and po1.
  const Case cases[] = {
    {"HL", &TModeler2D::drDimHL, 40, 10, 3, 0, 10, 0, 1, 0, 1, 0},
    {"HL value 30", &TModeler2D::drDimHL, 30, 10, 3.7, 0, 10, 3, 1, 0, 1, 0},
    {"HL zero offset", &TModeler2D::drDimHL, 20, 0, 1, 0, 0.1, 1, 1, 0, 1, 0},
    {"HL1", &TModeler2D::drDimHL1, 20, 4, 1, 0, 4, 1, 1, 0, 0, 1},
    {"HL2", &TModeler2D::drDimHL2, 20, 4, 1, 0, 4, 1, 0, 1, 1, 0},
    {"VL zero offset", &TModeler2D::drDimVL, 20, 0, 1, 0, 0, 1, 1, 0, 1, 0},
    {"VL1 zero offset", &TModeler2D::drDimVL1, 20, 0, 1, 0.1, 0, 1, 1, 0, 0, 1},
    {"VL2", &TModeler2D::drDimVL2, 20, -6, 1, -6, 0, 1, 0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    M.Clear();
    (M.*c.op)(c.value, c.offset, c.pt, 1, 2, 3, 4, "a", "b", "c");
    ASSERT_EQ(M.Calls.size(), 1u) << c.name;
    const auto& d = M.Calls[0];
    ASSERT_EQ(d.Kind, TDrawCall::kDimL) << c.name;
    EXPECT_EQ(d.Args, (std::vector<Real>{c.value, c.dx, c.dy, 0, 0, 1, 2, 3, 4})) << c.name;
    EXPECT_EQ(d.Ints, (std::vector<Integer>{c.pt2, 0, c.t1, c.po1, c.t2, c.po2})) << c.name;
    EXPECT_EQ(d.Texts, (std::vector<TString>{"", "a", "b", "c"})) << c.name;
  }

  // Under a scale of 2 the offset is halved; a value within 2e-6 of 0 draws nothing.
  M.Clear();
  // The scale doubles what is drawn, so an offset of 10 on paper is recorded as 10 / 2 = 5.
  M.drMtr(0, 0, 0, 2);
  M.drDimVL(20, 10, 1, 0, 0, 0, 20, "", "", "");
  M.drDimHL(1e-6, 10, 1, 0, 0, 20, 0, "", "", "");
  const auto dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_NEAR(dims[0].Args[1], 5, 1e-12);
}

TEST_F(Composite, AngularRadiusAndRoughDimensions)
{
  // 90 degrees of arc ending at 90 degrees, sRr 10 about (1, 1).
  M.drDimApc(90, 90, 20, 10, "s", 1, 1);
  M.drDimApc(-1e-7, 90, 20, 10, "s", 1, 1);  // nothing
  ASSERT_EQ(M.Calls.size(), 1u);
  const auto& a = M.Calls[0];
  EXPECT_EQ(a.Kind, TDrawCall::kDimA);
  EXPECT_EQ(a.Ints, (std::vector<Integer>{-1, 0, 0, 1, 0, 1, 0}));
  // The arc spans 90 degrees and ends at 90, so it starts at 0. Radius 10 about (1, 1) gives the
  // ends (1, 11) and (11, 1), followed by the centre.
  const std::vector<Real> expected{90, 90, 20, 0, 0, 1, 11, 11, 1, 1, 1};
  ASSERT_EQ(a.Args.size(), expected.size());
  // Compared with a tolerance because points found through sines and cosines carry rounding
  // errors.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(a.Args[i], expected[i], 1e-12) << i;

  // Radius 5 from the centre (0, 0) towards (10, 0).
  M.Clear();
  M.drDimRpp(5, 2, 0, 0, 10, 0, 1, "a", "b", "c");
  M.drDimRpp(5, 2, 3, 3, 3, 3, 1, "a", "b", "c");  // coincident points: nothing
  ASSERT_EQ(M.Calls.size(), 1u);
  const auto& r = M.Calls[0];
  EXPECT_EQ(r.Kind, TDrawCall::kDimR);
  EXPECT_EQ(r.Args, (std::vector<Real>{5, 180, -10, 5, 0}));
  EXPECT_EQ(r.Ints, (std::vector<Integer>{2, 1, 1, 1}));

  // Diameter 20 with a roughness sign at 20/2 + 4 - 2 along 0 degrees.
  M.Clear();
  M.drDimDRough(20, "", 0, 4, 1, 0, 0, 1, "", "", "", "Ra 3.2");
  ASSERT_EQ(M.Calls.size(), 2u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kDimD);
  const auto& rough = M.Calls[1];
  EXPECT_EQ(rough.Kind, TDrawCall::kRough);
  EXPECT_EQ(rough.Args, (std::vector<Real>{12, 0, -90}));
  EXPECT_EQ(rough.Texts, (std::vector<TString>{"Ra 3.2", "", ""}));
  M.Clear();
  M.drDimDRough(20, "", 0, 4, 2, 0, 0, 1, "", "", "", "");
  // With 2 in place of 1 as the fifth argument, the sign turns half a circle further, from -90 to
  // -270.
  EXPECT_EQ(M.Calls[1].Args[2], -270);
  M.Clear();
  // Neither a zero diameter nor drawing with an output set may leave a record.
  M.drDimDRough(0, "", 0, 4, 1, 0, 0, 1, "", "", "", "");
  TContour out;
  M.SetOutput(&out);
  M.drDimDRough(20, "", 0, 4, 1, 0, 0, 1, "", "", "", "");
  M.SetOutput(nullptr);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(Composite, CircleWithALeader)
{
  M.drCircleShelf(0, 0, 5, 3, 4, "A");  // (3, 4) lies on the circle: nothing
  EXPECT_TRUE(M.Calls.empty());
  M.drCircleShelf(0, 0, 5, 6, 8, "A");
  ASSERT_EQ(M.Calls.size(), 5u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kCircle);
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kCircle);
  EXPECT_EQ(M.Calls[1].Attr, 2);
  const auto& shelf = M.Calls[2];
  EXPECT_EQ(shelf.Kind, TDrawCall::kShelf);
  EXPECT_EQ(shelf.Ints, (std::vector<Integer>{0, zrLSRight, 0}));
  EXPECT_EQ(shelf.Args, (std::vector<Real>{6, 8, 5, 1, 75, 5, 1, 75}));
  EXPECT_EQ(shelf.Texts, (std::vector<TString>{"A", ""}));
  EXPECT_EQ(M.Calls[3].Kind, TDrawCall::kPoint);
  // (6, 8) is 10 from the centre, so the leader meets the circle of radius 5 half way, at (3, 4).
  EXPECT_NEAR(M.Calls[3].Args[0], 3, 1e-12);
  EXPECT_NEAR(M.Calls[3].Args[1], 4, 1e-12);
  EXPECT_EQ(M.Calls[4].Kind, TDrawCall::kEndObj);
}

TEST_F(Composite, DimensionedRectangleRecordsItsSizes)
{
  M.R2->DI.cDetail = 12;
  M.R2->DI.cSuffics = 1;
  // The detail stands above the low 16 bits and the suffix in them: 786433.
  const Integer code = 12 * 65536 + 1;
  M.drRectAngleAxleDim(-20, -10, 30, 40, 1, "", 0, 0);
  const auto lines = Lines(M);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], (Seg{-23, 0, 33, 0, 3}));  // axes through the origin
  EXPECT_EQ(lines[5], (Seg{0, -13, 0, 43, 3}));

  // The four records hold the signed positions of the edges, not the width and height: -20 comes
  // first and 40 last.
  ASSERT_EQ(ADimension3D.Count, 4);
  const TDimension3D& first = ADimension3D[0];
  EXPECT_EQ(first.Type, TDimension3D::tdLinear);
  EXPECT_EQ(first.V, -20);
  EXPECT_EQ(first.O.y, -10);
  EXPECT_EQ(first.AY.y, -1);
  EXPECT_EQ(first.Detail2, code);
  EXPECT_EQ(ADimension3D[3].V, 40);
  EXPECT_EQ(ADimension3D[3].O.x, 30);
  EXPECT_EQ(ADimension3D[3].AX.y, 1);
  EXPECT_EQ(ADimension3D.Origin.x, 30);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 2);
  EXPECT_EQ(ADimension3D.ASizePoint[0].O.x, 30);
  EXPECT_EQ(ADimension3D.ASizePoint[0].O.y, 40);
  EXPECT_EQ(ADimension3D.ASizePoint[1].O.x, -20);
  EXPECT_EQ(ADimension3D.ASizePoint[1].Q, TString("&03~0,2"));
  EXPECT_EQ(ADimension3D.ASizePoint[1].Detail2, code);
  // The outline is stored under the detail code, so it is read back with the same code.
  EXPECT_EQ(ADimension3D.GetRect2D(code).RU.x, 30);
  EXPECT_EQ(ADimension3D.GetRect2D(code).LD.y, -10);

  // With OnlySizes2D: axes and size points, no outline and no linear entries.
  SetUp();
  M.Clear();
  M.SetOnlySizes2D(true);
  M.drRectAngleAxleDim(-20, -10, 30, 40, 1, "", 0, 0);
  EXPECT_EQ(Lines(M).size(), 2u);
  EXPECT_EQ(ADimension3D.Count, 0);
  EXPECT_EQ(ADimension3D.ASizePoint.Count, 2);
  EXPECT_TRUE(M.IsOnlySizes2D());
}

TEST_F(Composite, DimensionedCirclesAddSizePoints)
{
  M.drCircleAxleDim(5, 6, 2, 1, "D1");
  M.drCircleAxleDim(5, 6, 2, 0, "none");  // style 0: nothing
  M.drCircleAxleRizbaDim(7, 8, 3, 1, "M6");
  // The style 0 call adds nothing: each of the other two gives one circle and two axis lines, and
  // the threaded one adds the arc.
  EXPECT_EQ(M.Count(TDrawCall::kCircle), 2);
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints), 1);
  EXPECT_EQ(M.Count(TDrawCall::kLine), 4);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 2);
  EXPECT_EQ(ADimension3D.ASizePoint[0].Q, TString("D1"));
  EXPECT_EQ(ADimension3D.ASizePoint[1].O.x, 7);
  EXPECT_EQ(ADimension3D.ASizePoint[1].Q, TString("M6"));
}
