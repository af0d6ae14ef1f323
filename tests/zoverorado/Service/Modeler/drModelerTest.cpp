#include "Service/Modeler/drModelerRecord.h"

#include "Service/Geom2D/Contour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr Real kPi = 3.14159265358979323846;
}

TEST(Modeler, DrawsElementsByKind)
{
  TRecordModeler M;
  const TArc arc(1, 2, 3, 0, kPi / 2, 4);
  const TCircle circle(5, 6, 7, 2);
  const TLineSeg seg(0, 0, 1, 1, 3);
  const TText text(0, 0, 0, 5, "A");
  M.drItem(&arc, 0);
  M.drItem(&circle, 0);
  M.drItem(&seg, 9);
  M.drItem(&text, 0);
  M.drItem(nullptr, 0);
  ASSERT_EQ(M.Calls.size(), 3u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kArcAngles);
  EXPECT_EQ(M.Calls[0].Attr, 4);
  EXPECT_EQ(M.Calls[0].Napr, TArc::BackClockWise);
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kCircle);
  EXPECT_EQ(M.Calls[1].Attr, 2);
  EXPECT_EQ(M.Calls[2].Attr, 9);
}

TEST(Modeler, CornerComposites)
{
  TRecordModeler M;
  // A path turning left at the origin, filleted with radius 1.
  M.drCLL(-1, 0, 0, 0, 0, 0, 0, 1, 1, 1);
  ASSERT_EQ(M.Calls.size(), 3u);
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{-1, 0, -1, 0}));
  const auto& a = M.Calls[1];
  EXPECT_EQ(a.Kind, TDrawCall::kArcPoints);
  EXPECT_EQ(a.Napr, 1);
  EXPECT_NEAR(a.Args[0], -1, 1e-15);
  EXPECT_NEAR(a.Args[1], 1, 1e-15);
  EXPECT_NEAR(a.Args[5], 0, 1e-15);
  EXPECT_NEAR(a.Args[6], 1, 1e-15);
  // Parallel lines: the corner as it is.
  M.Clear();
  M.drCLL(0, 0, 1, 0, 2, 0, 3, 0, 1, 2);
  ASSERT_EQ(M.Calls.size(), 2u);
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{0, 0, 2, 0}));

  // The chamfer is measured along each axis.
  M.Clear();
  M.drFsk(0, 0, 10, 0, 10, 10, 2, 1);
  ASSERT_EQ(M.Calls.size(), 3u);
  EXPECT_EQ(M.Calls[1].Args, (std::vector<Real>{8, 0, 10, 2}));

  M.Clear();
  M.drCVR(0, 0, 10, 0, 10, 10, 20, 10, 2, 1);
  ASSERT_EQ(M.Calls.size(), 5u);
  EXPECT_EQ(M.Calls[1].Napr, 1);   // left at (10, 0)
  EXPECT_EQ(M.Calls[3].Napr, -1);  // right at (10, 10)
  EXPECT_NEAR(M.Calls[2].Args[1], 2, 1e-12);
  EXPECT_NEAR(M.Calls[2].Args[3], 8, 1e-12);
}

TEST(Modeler, CaptureIntoContours)
{
  TRecordModeler M;
  TContour outer, inner;
  M.SetOutput(&outer);
  M.drLine(0, 0, 1, 0, 1);
  M.SetOutput(&inner);
  M.drArc(0, 0, 2, 2, 0, 0, 2, 1, 2);
  M.drArc(0, 0, 2, 0.0, kPi, 3, -1);
  M.drCircle(5, 5, 1, 4);
  M.drText(1, 1, 30, 5, 1, 1, "T");
  M.SetOutput(nullptr);
  M.drLine(1, 0, 1, 1, 1);
  M.SetOutput(nullptr);
  M.SetOutput(nullptr);  // popping an empty stack changes nothing
  M.drLine(9, 9, 8, 8, 1);
  EXPECT_FALSE(M.isOutput());
  ASSERT_EQ(M.Calls.size(), 1u);  // only the last line was drawn
  ASSERT_EQ(outer.Count, 2);
  ASSERT_EQ(inner.Count, 4);
  const TArc* a = inner.AItem(0);
  EXPECT_EQ(a->sense, TArc::BackClockWise);
  EXPECT_NEAR(a->A1, 0, 1e-15);
  EXPECT_NEAR(a->A2, kPi / 2, 1e-15);
  EXPECT_EQ(a->Atr, 2);
  const TArc* b = inner.AItem(1);
  EXPECT_EQ(b->sense, TArc::ByClockWise);
  EXPECT_NEAR(b->GetMetricLength(), 2 * kPi, 1e-14);  // clockwise from 0 round to pi
  EXPECT_EQ(inner.CItem(2)->Atr, 4);
  EXPECT_EQ(inner[3]->IsType(), tText);
  EXPECT_EQ(*inner.TItem(3)->Text, TString("T"));
  EXPECT_EQ(inner.TItem(3)->Angle, 30);
}
