/*
 * Replays outlines written as nested node calls against a modeler that records draw calls. Make
 * stores a start point and a node chain, dr2D or one of its variants walks the chain, and the
 * tests read the lines and arcs from M.Calls. Calls pile up in the recorder, so Clear has to stand
 * between two runs whose counts or indices are checked. The last test diverts the output into a
 * TContour, and the recorder then stays empty.
 */
#include "Service/Geom2D/drNodeCont.h"

#include "Service/Geom2D/Contour.h"
#include "Service/Modeler/drModelerRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void ExpectLine(const TDrawCall& c, Real x1, Real y1, Real x2, Real y2, Integer attr)
{
  // Args are read as line end points below, so the kind is asserted first. A failed ASSERT leaves
  // this helper but not the test that called it.
  ASSERT_EQ(c.Kind, TDrawCall::kLine);
  EXPECT_DOUBLE_EQ(c.Args[0], x1);
  EXPECT_DOUBLE_EQ(c.Args[1], y1);
  EXPECT_DOUBLE_EQ(c.Args[2], x2);
  EXPECT_DOUBLE_EQ(c.Args[3], y2);
  EXPECT_EQ(c.Attr, attr);
}
}  // namespace

TEST(NodeLanguage, StepsAndStyles)
{
  TRecordModeler M;
  TContDrawing D(M);
  // The outermost node is the first step and nullptr ends the chain: (0, 0), (10, 0), (10, 5), (0,
  // 5).
  D.Make(0, 0, dP(10, 0, dPx(10, 5, dP(0, 5, nullptr))));
  // Style 0 draws with attribute 1 and leaves out the extra line that dPx adds when a style is
  // given.
  D.dr2D(0);
  ASSERT_EQ(M.Calls.size(), 3u);
  ExpectLine(M.Calls[0], 0, 0, 10, 0, 1);
  ExpectLine(M.Calls[1], 10, 0, 10, 5, 1);
  ExpectLine(M.Calls[2], 10, 5, 0, 5, 1);
  // SX and SY hold the pen position after the run, here the last point.
  EXPECT_EQ(D.SX, 0);
  EXPECT_EQ(D.SY, 5);
  M.Clear();
  D.dr2D(2);
  ASSERT_EQ(M.Calls.size(), 4u);
  ExpectLine(M.Calls[2], 10, 5, 10, 0, -2);  // the step dropped to the axis
  EXPECT_EQ(M.Calls[3].Attr, 2);

  // Auxiliary and variant steps.
  M.Clear();
  D.Make(1, 1, dPnm(5, 5, dP(1, 3, dPt0(2, 3, dPt1(3, 3, dTL(12, dP(3, 4, dTL(10, dP(3, 5, nullptr)))))))));
  D.dr2D(0);
  ASSERT_EQ(M.Calls.size(), 4u);
  ExpectLine(M.Calls[0], 1, 1, 1, 3, 1);  // no style given: dPnm draws nothing, the pen stays
  ExpectLine(M.Calls[1], 1, 3, 2, 3, 1);  // dPt0 draws, dPt1 only moves
  // dTL changes the style of the steps after it: 12 gives attribute 2 for the line to (3, 4), 10
  // brings back 1 for the line to (3, 5).
  EXPECT_EQ(M.Calls[2].Attr, 2);
  EXPECT_EQ(M.Calls[3].Attr, 1);
  M.Clear();
  D.dr2D(4);
  // Drawn now are dPnm, dP, dPt1 and the last two dP. dPnm leaves the pen at (1, 1), and dPt0
  // moves to (2, 3) without drawing.
  ASSERT_EQ(M.Calls.size(), 5u);
  ExpectLine(M.Calls[0], 1, 1, 5, 5, -4);
  ExpectLine(M.Calls[1], 1, 1, 1, 3, 4);
  ExpectLine(M.Calls[2], 2, 3, 3, 3, 4);  // dPt1 draws with a style given
}

TEST(NodeLanguage, ArcsMirrorAndBlocks)
{
  TRecordModeler M;
  TContDrawing D(M);
  D.Make(5, 0, dA(0, 0, 5, 0, 5, dA(0, 0, -5, 5, 0, nullptr)));
  D.dr2D(1);
  ASSERT_EQ(M.Calls.size(), 2u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kArcPoints);
  EXPECT_EQ(M.Calls[0].Napr, 1);
  EXPECT_EQ(M.Calls[1].Napr, -1);
  // The sign of the radius given to dA picks the direction and is then dropped: -5 is recorded as
  // Napr -1 with radius 5.
  EXPECT_EQ(M.Calls[1].Args[2], 5);
  M.Clear();
  // Mirroring negates y, which turns a counter-clockwise arc into a clockwise one, so Napr has to
  // change sign with the points.
  D.dr2DMY(1);
  EXPECT_EQ(M.Calls[0].Napr, -1);
  EXPECT_EQ(M.Calls[1].Napr, 1);
  EXPECT_DOUBLE_EQ(M.Calls[0].Args[6], -5);  // the end point mirrored

  TContDrawing P(M);
  P.Make(0, 0, dP(10, 2, nullptr));
  // tl % 10 is the style, tl / 10 the mode: 3 mirrored and then normal, 2 mirrored.
  M.Clear();
  P.drContBlock(33);
  ASSERT_EQ(M.Calls.size(), 2u);
  ExpectLine(M.Calls[0], 0, 0, 10, -2, 3);
  ExpectLine(M.Calls[1], 0, 0, 10, 2, 3);
  M.Clear();
  P.drContBlock(23);
  ASSERT_EQ(M.Calls.size(), 1u);
  ExpectLine(M.Calls[0], 0, 0, 10, -2, 3);
  M.Clear();
  P.drContBlock(20);
  ASSERT_EQ(M.Calls.size(), 1u);
  ExpectLine(M.Calls[0], 0, 0, 10, -2, 1);
  M.Clear();
  P.drContBlock(1);
  ExpectLine(M.Calls[0], 0, 0, 10, 2, 1);
  M.Clear();
  P.drContBlock(1, false, false, true);
  EXPECT_TRUE(M.Calls.empty());
}

TEST(NodeLanguage, CornersThroughTheModeler)
{
  TRecordModeler M;
  TContDrawing D(M);
  // A corner at (10, 0) filleted with radius 2.
  D.Make(0, 0, dCLL(10, 0, 10, 10, 2, nullptr));
  D.dr2D(1);
  // At a right angle the arc touches the legs 2 away from the corner, at (8, 0) and (10, 2), so
  // its centre is (8, 2).
  ASSERT_EQ(M.Calls.size(), 3u);
  ExpectLine(M.Calls[0], 0, 0, 8, 0, 1);
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kArcPoints);
  EXPECT_DOUBLE_EQ(M.Calls[1].Args[0], 8);
  EXPECT_DOUBLE_EQ(M.Calls[1].Args[1], 2);
  EXPECT_EQ(M.Calls[1].Napr, 1);
  ExpectLine(M.Calls[2], 10, 2, 10, 10, 1);
  // A radius longer than a leg leaves the corner sharp.
  M.Clear();
  D.Make(0, 0, dCLL(10, 0, 10, 1, 2, nullptr));
  D.dr2D(1);
  ASSERT_EQ(M.Calls.size(), 2u);
  ExpectLine(M.Calls[1], 10, 0, 10, 1, 1);

  M.Clear();
  // dFsk cuts the corner with a straight line, 1 off each leg.
  D.Make(0, 0, dFsk(10, 0, 10, 10, 1, nullptr));
  D.dr2D(1);
  ASSERT_EQ(M.Calls.size(), 3u);
  ExpectLine(M.Calls[0], 0, 0, 9, 0, 1);
  ExpectLine(M.Calls[1], 9, 0, 10, 1, 1);
  ExpectLine(M.Calls[2], 10, 1, 10, 10, 1);

  // Two filleted corners: line, arc, line, arc, line.
  M.Clear();
  D.Make(0, 0, dCVR(10, 0, 10, 10, 20, 10, 1, nullptr));
  D.dr2D(1);
  ASSERT_EQ(M.Calls.size(), 5u);
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints), 2);
  // A corner that cannot be filleted: the plain path.
  M.Clear();
  // The points lie on one line, so neither corner has an angle to round.
  D.Make(0, 0, dCVR(10, 0, 20, 0, 30, 0, 1, nullptr));
  D.dr2D(1);
  EXPECT_EQ(M.Count(TDrawCall::kLine), 3);
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints), 0);
}

TEST(NodeLanguage, MacrosAndCapture)
{
  TRecordModeler M;
  TContDrawing D(M);
  D.Make(0, 0, dMacroIf(false, dP(1, 1, nullptr), dP(2, 0, nullptr)));
  D.dr2D(1);
  ASSERT_EQ(M.Calls.size(), 1u);
  ExpectLine(M.Calls[0], 0, 0, 2, 0, 1);
  M.Clear();
  D.Make(0, 0, dMacroIf(true, dP(1, 1, dP(1, 2, nullptr)), dP(2, 0, nullptr)));
  D.dr2D(1);
  // Two steps of the branch and then the step after it: the chain goes on when the branch ends.
  EXPECT_EQ(M.Calls.size(), 3u);
  M.Clear();
  D.Make(0, 0, dMacroIfE(false, dP(1, 1, nullptr), dP(5, 5, nullptr), dP(2, 0, nullptr)));
  D.dr2D(1);
  ASSERT_EQ(M.Calls.size(), 2u);
  ExpectLine(M.Calls[0], 0, 0, 5, 5, 1);

  // A profile captured into a contour: its items keep the styles.
  TContour C;
  M.Clear();
  M.SetOutput(&C);
  EXPECT_TRUE(M.isOutput());
  D.Make(0, 0, dP(10, 0, dCLL(10, 10, 0, 10, 2, dP(0, 0, nullptr))));
  D.dr2D(2);
  M.SetOutput(nullptr);
  EXPECT_FALSE(M.isOutput());
  EXPECT_TRUE(M.Calls.empty());
  ASSERT_EQ(C.Count, 5);
  EXPECT_EQ(C[2]->IsType(), tArc);
  for (Integer i = 0; i < C.Count; ++i)
    EXPECT_EQ(C[i]->Atr, 2);
  EXPECT_TRUE(C.IsClosed());
  // Rounding one corner of the 10 by 10 square with radius 2 takes away 2 * 2 less a quarter
  // circle, 4 - pi.
  EXPECT_NEAR(C.Area2(), 100 - (4 - 3.14159265358979323846), 1e-9);
}
