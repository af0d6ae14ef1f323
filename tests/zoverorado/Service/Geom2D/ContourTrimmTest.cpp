#include "Service/Geom2D/Contour.h"

#include "Service/Geom2D/SolverInterSect.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {
void ThreeSegments(TContour& C)
{
  C.AddItem(new TLineSeg(0, 0, 2, 0));
  C.AddItem(new TLineSeg(2, 0, 2, 2));
  C.AddItem(new TLineSeg(2, 2, 4, 2));
}
}  // namespace

TEST(ContourTrimm, TrimmPartOpenAndClosed)
{
  TCurve2D* part2 = nullptr;
  TContour C;
  ThreeSegments(C);
  EXPECT_EQ(C.TrimmPart(0.5, 2.5, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(C.Count, 3);
  EXPECT_EQ(C.GetTMax(), 3);
  ExpectPoint(C.PointTMin(), 1, 0);
  ExpectPoint(C.PointTMax(), 3, 2);

  TContour D;
  ThreeSegments(D);
  EXPECT_EQ(D.TrimmPart(1, 1, part2), TCurve2D::dp_Degenerated);
  EXPECT_EQ(D.TrimmPart(0, 3, part2), TCurve2D::dp_NoChanged);
  EXPECT_EQ(D.Count, 3);

  // Over the closing point of a closed square.
  TContour S;
  Polygon(S, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(S.TrimmPart(3.5, 0.5, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(S.Count, 2);
  ExpectPoint(S.LItem(0)->Start(), 0, 5);
  ExpectPoint(S.LItem(0)->End(), 0, 0);
  ExpectPoint(S.LItem(1)->Start(), 0, 0);
  ExpectPoint(S.LItem(1)->End(), 5, 0);
  EXPECT_DOUBLE_EQ(S.GetMetricLength(), 10);

  TContour S2;
  Polygon(S2, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(S2.TrimmPart(1.25, 1.75, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(S2.Count, 1);
  ExpectPoint(S2.LItem(0)->Start(), 10, 2.5);
  ExpectPoint(S2.LItem(0)->End(), 10, 7.5);

  // A closed square cut inside one side keeps the rest of the cycle.
  TContour S3;
  Polygon(S3, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(S3.TrimmPart(0.75, 0.25, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(S3.Count, 5);
  EXPECT_DOUBLE_EQ(S3.GetMetricLength(), 35);
  ExpectPoint(S3.PointTMin(), 7.5, 0);
  ExpectPoint(S3.PointTMax(), 2.5, 0);
}

TEST(ContourTrimm, TrimmedCopies)
{
  TContour C;
  ThreeSegments(C);
  Real t1 = -1, t2 = 1.5;
  std::unique_ptr<TCurve2D> r(C.Trimmed(t1, t2, 1));
  auto* piece = dynamic_cast<TContour*>(r.get());
  ASSERT_NE(piece, nullptr);
  ASSERT_EQ(piece->Count, 2);
  ExpectPoint(piece->PointTMin(), 0, 0);
  ExpectPoint(piece->PointTMax(), 2, 1);
  EXPECT_EQ(C.Count, 3);  // the contour itself stays

  t1 = 1.25;
  t2 = 1.75;
  std::unique_ptr<TCurve2D> one(C.Trimmed(t1, t2, 1));
  ASSERT_EQ(one->IsType(), tLineSeg);  // a single item comes back as itself
  ExpectPoint(static_cast<TLineSeg*>(one.get())->Start(), 2, 0.5);
  t1 = 1.25;
  t2 = 1.75;
  std::unique_ptr<TCurve2D> back(C.Trimmed(t1, t2, -1));
  ASSERT_EQ(back->IsType(), tLineSeg);
  ExpectPoint(static_cast<TLineSeg*>(back.get())->Start(), 2, 1.5);
  ExpectPoint(static_cast<TLineSeg*>(back.get())->End(), 2, 0.5);
  EXPECT_EQ(t1, 1.75);

  t1 = t2 = 1;
  EXPECT_EQ(C.Trimmed(t1, t2, 1), nullptr);
}

TEST(ContourTrimm, DeletePart)
{
  TCurve2D* part2 = nullptr;
  TContour all;
  ThreeSegments(all);
  EXPECT_EQ(all.DeletePart(0, 3, part2), TCurve2D::dp_Degenerated);
  EXPECT_EQ(all.Count, 0);

  TContour C;
  ThreeSegments(C);
  EXPECT_EQ(C.DeletePart(0.5, 2.5, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(C.Count, 2);
  ExpectPoint(C.LItem(0)->End(), 1, 0);
  ExpectPoint(C.LItem(1)->Start(), 3, 2);

  // A stretch within one item splits it.
  TContour D;
  ThreeSegments(D);
  EXPECT_EQ(D.DeletePart(1.25, 1.75, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(D.Count, 4);
  ExpectPoint(D.LItem(1)->End(), 2, 0.5);
  ExpectPoint(D.LItem(2)->Start(), 2, 1.5);
  EXPECT_DOUBLE_EQ(D.GetMetricLength(), 5);
  EXPECT_EQ(D.DeletePart(1.5, 1.5, part2), TCurve2D::dp_NoChanged);

  // A stretch that ends exactly at a joint takes the whole items.
  TContour E;
  ThreeSegments(E);
  EXPECT_EQ(E.DeletePart(1, 2, part2), TCurve2D::dp_Changed);
  EXPECT_DOUBLE_EQ(E.GetMetricLength(), 4);

  // Within a circle: the remaining arc replaces it.
  TContour Q;
  Q.AddItem(new TCircle(0, 0, 1));
  EXPECT_EQ(Q.DeletePart(0, kPi / 2, part2), TCurve2D::dp_Changed);
  ASSERT_EQ(Q.Count, 1);
  ASSERT_EQ(Q[0]->IsType(), tArc);
  EXPECT_NEAR(Q.GetMetricLength(), 1.5 * kPi, 1e-14);
}

TEST(ContourTrimm, FilletSegment)
{
  TContour C;
  TLineSeg a(0, 0, 10, 0), b(10, 0, 20, 0), back(10, 0, 0, 0), up(10, 0, 10, 10);
  std::unique_ptr<TCurve2D> f(C.FilletSegment(&a, &b, 1, nullptr, nullptr));
  ASSERT_EQ(f->IsType(), tLineSeg);  // straight on: a segment of no length at the joint
  EXPECT_NEAR(f->GetMetricLength(), 0, 1e-15);
  std::unique_ptr<TCurve2D> g(C.FilletSegment(&a, &back, 1, nullptr, nullptr));
  ASSERT_EQ(g->IsType(), tArc);  // turning back: by curvature (both 0 gives -1)
  EXPECT_EQ(static_cast<TArc*>(g.get())->sense, TArc::ByClockWise);
  std::unique_ptr<TCurve2D> h(C.FilletSegment(&a, &up, 2, nullptr, nullptr));
  auto* arc = static_cast<TArc*>(h.get());
  ASSERT_EQ(h->IsType(), tArc);
  EXPECT_EQ(arc->sense, TArc::BackClockWise);
  ExpectPoint(h->PointTMin(), 10, -2, 1e-14);
  ExpectPoint(h->PointTMax(), 12, 0, 1e-14);
  EXPECT_EQ(C.FilletSegment(nullptr, &up, 2, nullptr, nullptr), nullptr);
}

TEST(ContourTrimm, OffsetOfASquare)
{
  TContour S;
  Polygon(S, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  std::unique_ptr<TCurve2D> r(S.Offset(1));
  auto* O = static_cast<TContour*>(r.get());
  ASSERT_EQ(O->Count, 8);
  for (Integer i = 0; i < 8; ++i) {
    EXPECT_EQ((*O)[i]->Atr, i % 2 == 0 ? 1 : 2) << i;
    if (i % 2 == 1) {
      ASSERT_EQ((*O)[i]->IsType(), tArc);
      EXPECT_DOUBLE_EQ(O->AItem(i)->Radius, 1);
    }
  }
  EXPECT_TRUE(O->IsClosed());
  EXPECT_NEAR(std::fabs(O->Area2()), 100 + 40 + kPi, 1e-9);
  TRect2D box;
  O->Rect(box);
  ExpectPoint(box.LD, -1, -1, 1e-12);
  ExpectPoint(box.RU, 11, 11, 1e-12);

  // Inwards the sides meet at the corners: no arcs, no loops.
  std::unique_ptr<TCurve2D> in(S.Offset(-1));
  auto* I = static_cast<TContour*>(in.get());
  ASSERT_EQ(I->Count, 4);
  EXPECT_TRUE(I->IsClosed());
  EXPECT_NEAR(std::fabs(I->Area2()), 64, 1e-12);
  I->Rect(box);
  ExpectPoint(box.LD, 1, 1, 1e-12);
  ExpectPoint(box.RU, 9, 9, 1e-12);
}

TEST(ContourTrimm, OffsetOfConcaveAndOpenContours)
{
  // An L: outward, the inner corner is trimmed instead of rounded.
  TContour L;
  Polygon(L, {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}});
  std::unique_ptr<TCurve2D> r(L.Offset(1));
  auto* O = static_cast<TContour*>(r.get());
  EXPECT_TRUE(O->IsClosed());
  Integer arcs = 0;
  for (Integer i = 0; i < O->Count; ++i)
    if ((*O)[i]->IsType() == tArc)
      ++arcs;
  EXPECT_EQ(arcs, 5);
  // Area of the L grown by 1: the L, the bands along its 24 mm of sides
  // less the 1 x 1 corner the inner corner cuts off, and five quarter discs.
  EXPECT_NEAR(std::fabs(O->Area2()), 20 + 24 - 1 + 5 * kPi / 4, 1e-9);

  // A narrow slot from the top, offset outwards by more than half its
  // width: the offsets of its walls would loop inside it; the outline
  // bridges the slot instead.
  TContour U;
  Polygon(U, {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}});
  std::unique_ptr<TCurve2D> u(U.Offset(1.5));
  auto* Uo = static_cast<TContour*>(u.get());
  ASSERT_GT(Uo->Count, 0);
  EXPECT_TRUE(Uo->IsClosed());
  for (Integer i = 0; i < Uo->Count; ++i) {
    TPoint2D mid;
    (*Uo)[i]->PointOn((*Uo)[i]->GetTMid(), mid);
    EXPECT_FALSE(U.FoundPoint(mid.x, mid.y)) << i;
    Real dmin = 1e300;
    for (Integer k = 0; k < U.Count; ++k)
      dmin = std::min(dmin, U[k]->DistanceTo(mid));
    EXPECT_NEAR(dmin, 1.5, 1e-9) << i;
  }
  TInterSector IS;
  EXPECT_EQ(Uo->SelfIntersect(TRegion1D(0, Uo->GetTMax()), IS, false), 0);
  TRect2D box;
  Uo->Rect(box);
  ExpectPoint(box.LD, -1.5, -1.5, 1e-12);
  ExpectPoint(box.RU, 11.5, 11.5, 1e-12);

  // An open chain gets no fillet from its end back to its start.
  TContour open;
  open.AddItem(new TLineSeg(0, 0, 10, 0));
  open.AddItem(new TLineSeg(10, 0, 10, 10));
  std::unique_ptr<TCurve2D> o(open.Offset(1));
  auto* Oo = static_cast<TContour*>(o.get());
  EXPECT_EQ(Oo->Count, 3);
}

TEST(ContourTrimm, OffsetAtTheCollapseDistanceKeepsNoSpurs)
{
  // A comb: the base (0,0)-(100000,15000) and five teeth 10000 wide and
  // 15000 high at x = 10000 + 20000 k, the last flush with the right side.
  // Inwards by half a tooth's width each tooth collapses to a line. What
  // is left: the base strip (5000,5000)-(95000,10000) and, above it, the
  // cusps between the arcs round the teeth's roots (10000 x 5000 less two
  // quarter discs of R 5000; half of that under the last tooth), with no
  // zero-width spur up the teeth and no item running back on itself.
  TContour comb;
  std::vector<TPoint2D> pts = {{0, 0}, {100000, 0}};
  for (int k = 4; k >= 0; --k) {
    const Real x = 10000 + 20000 * k;
    if (k < 4)
      pts.emplace_back(x + 10000, 15000);
    pts.emplace_back(x + 10000, 30000);
    pts.emplace_back(x, 30000);
    pts.emplace_back(x, 15000);
  }
  pts.emplace_back(0, 15000);
  for (size_t i = 0; i < pts.size(); ++i)
    comb.AddItem(new TLineSeg(pts[i], pts[(i + 1) % pts.size()], 1));
  ASSERT_TRUE(comb.IsClosed());
  std::unique_ptr<TCurve2D> r(comb.Offset(-5000));
  auto* O = static_cast<TContour*>(r.get());
  std::string items;
  for (Integer i = 0; i < O->Count; ++i)
    items += TString(*(*O)[i]).toUtf8() + "\n";
  const Real cusp = 10000.0 * 5000 - kPi * 5000 * 5000 / 2;
  EXPECT_NEAR(std::fabs(O->Area2()), 90000.0 * 5000 + 4.5 * cusp, 1e-3) << items;
  EXPECT_TRUE(O->IsClosed()) << items;
  TRect2D box;
  O->Rect(box);
  ExpectPoint(box.LD, 5000, 5000, 1e-6);
  ExpectPoint(box.RU, 95000, 15000, 1e-6);
  // 1 base bottom, 1 left side, 5 base tops, 9 arcs, 1 right side.
  EXPECT_EQ(O->Count, 17) << items;
  for (Integer i = 0; i < O->Count; ++i) {
    const TCurve2D* a = (*O)[i];
    const TCurve2D* b = (*O)[(i + 1) % O->Count];
    if (a->IsType() == tLineSeg && b->IsType() == tLineSeg) {
      TVector2D u = a->PointTMax() - a->PointTMin(), v = b->PointTMax() - b->PointTMin();
      EXPECT_FALSE(std::fabs(u | v) < 1e-6 * u.Len() * v.Len() && u * v < 0) << "item " << i << " runs back\n" << items;
    }
  }
}
