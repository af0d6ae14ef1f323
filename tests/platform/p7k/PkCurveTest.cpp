// Plane and space curves, contours and the curve services.
#include "PkTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using pktest::Held;

namespace {

constexpr double kPi = Math::PI;

// The last constructor argument picks one of the two arcs between the same end points on the same
// circle. With +1 the arc from (5, 0) to (0, 5) is a quarter, 5 * pi / 2 or about 7.854 long; with
// -1 it is the other three quarters, about 23.562.
TEST(PkArc, QuarterArcLengthAndSense) {
  Held<PkArc> ccw(new PkArc(PkCartPoint(0, 0), 5, PkCartPoint(5, 0), PkCartPoint(0, 5), 1));
  EXPECT_NEAR(ccw->GetMetricLength(), 5 * kPi / 2, 1e-9);
  // The middle of the parameter range is read from the curve's own limits, so the test assumes
  // nothing about where they start. On the quarter it lies at 45 degrees, x = 5 / sqrt(2), about
  // 3.536.
  EXPECT_NEAR(ccw->PointOn((ccw->GetTMin() + ccw->GetTMax()) / 2).x, 5 / std::sqrt(2.0), 1e-9);
  EXPECT_TRUE(ccw->GetEndPoint().IsSame(PkCartPoint(0, 5)));
  // Clockwise the long way round.
  Held<PkArc> cw(new PkArc(PkCartPoint(0, 0), 5, PkCartPoint(5, 0), PkCartPoint(0, 5), -1));
  EXPECT_NEAR(cw->GetMetricLength(), 3 * 5 * kPi / 2, 1e-9);
  // The negative y tells the long arc from the short one: its middle lies at -135 degrees, while
  // the quarter between the same ends has its middle at y +3.536.
  EXPECT_NEAR(cw->PointOn((cw->GetTMin() + cw->GetTMax()) / 2).y, -5 / std::sqrt(2.0), 1e-9);
  EXPECT_EQ(cw->GetSense(), -1);
  Held<PkArc> circle(new PkArc(PkCartPoint(1, 1), 2));
  EXPECT_TRUE(circle->IsClosed());
  EXPECT_TRUE(circle->IsFullCircle());
  // A circle built without end points or a sense runs counter-clockwise, so its signed area is
  // positive: pi * 2 * 2.
  EXPECT_NEAR(circle->SignedArea(), 4 * kPi, 1e-6);
  Held<PkCurve> inv(ccw->InverseDuplicate());
  EXPECT_TRUE(inv->GetStartPoint().IsSame(PkCartPoint(0, 5)));
  EXPECT_TRUE(inv->GetEndPoint().IsSame(PkCartPoint(5, 0)));
}

// The flag given to PkContour decides whether it takes the segments themselves or duplicates of
// them. Comparing addresses is what tells the two apart, since both contours have the same shape.
TEST(PkContour, SharingParameterisationAndArea) {
  auto* s1 = new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0));
  auto* s2 = new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(10, 10));
  RPArray<PkCurve> segs{s1, s2};
  Held<PkContour> shared(new PkContour(segs, true));
  Held<PkContour> copied(new PkContour(segs, false));
  EXPECT_EQ(shared->GetSegment(0), s1);
  EXPECT_NE(copied->GetSegment(0), s1);
  // Each segment takes one unit of the contour's parameter whatever its length, so two segments
  // end at 2.0 and 1.5 is halfway along the second, at (10, 5).
  EXPECT_EQ(shared->GetTMax(), 2.0);
  EXPECT_TRUE(shared->PointOn(1.5).IsSame(PkCartPoint(10, 5)));
  EXPECT_NEAR(shared->GetMetricLength(), 20, 1e-9);
  RPArray<PkCurve> out;
  shared->GetSegments(out);
  EXPECT_EQ(out.Count(), 2u);
  Held<PkContour> square(pktest::Rectangle(0, 0, 10, 20));
  EXPECT_NEAR(square->SignedArea(), 200, 1e-9);
  Held<PkCurve> back(square->InverseDuplicate());
  // Reversing a closed contour keeps its shape and flips the sign of its area, which is how the
  // direction of a loop can be read from SignedArea.
  EXPECT_NEAR(back->SignedArea(), -200, 1e-9);
  EXPECT_TRUE(square->IsClosed());
}

// As listed, the outer segments chain clockwise and those of the hole counter-clockwise, so the
// signs expected below come from the builder turning both loops, not from the input order. One
// outer corner misses by 0.0005, within the joining tolerance of 0.001.
TEST(OuterContoursBuilder, SquareWithSquareHoleFromLooseSegments) {
  // Eight loose segments, shuffled and some reversed.
  RPArray<PkCurve> loose{
      new PkLineSegment(PkCartPoint(6, 4), PkCartPoint(6, 6)), new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(0, 0)),
      new PkLineSegment(PkCartPoint(4, 4), PkCartPoint(6, 4)), new PkLineSegment(PkCartPoint(10, 10), PkCartPoint(10, 0)),
      new PkLineSegment(PkCartPoint(4, 6), PkCartPoint(4, 4)), new PkLineSegment(PkCartPoint(0, 10), PkCartPoint(10, 10)),
      new PkLineSegment(PkCartPoint(6, 6), PkCartPoint(4, 6)), new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(0, 10.0005))};
  // The test holds its own reference to each loose segment, so the segments outlive the contours
  // whether or not those share them. The contours are deleted first and the references dropped
  // after that.
  for (PkCurve* c : loose) c->AddRef();
  RPArray<PkContour> contours;
  ASSERT_EQ(OuterContoursBuilder(loose, contours, 0.001, true), rt_Success);
  ASSERT_EQ(contours.Count(), 2u);
  // The tolerance is wider here than for the hole because the end at y 10.0005 can shift the area
  // by a few thousandths: a sliver 0.0005 high over a side of 10 is 0.0025.
  EXPECT_NEAR(contours[0]->SignedArea(), 100, 0.01) << "outer first, counter-clockwise";
  EXPECT_NEAR(contours[1]->SignedArea(), -4, 1e-9) << "then its hole, clockwise";
  EXPECT_EQ(contours[0]->GetSegmentsCount(), 4u);
  for (PkContour* c : contours) delete c;
  for (PkCurve* c : loose) PkRefItem::DropRef(c);

  // An open chain: kept without strict, an error with it.
  RPArray<PkCurve> open{new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(1, 0)),
                        new PkLineSegment(PkCartPoint(1, 0), PkCartPoint(1, 1))};
  for (PkCurve* c : open) c->AddRef();
  RPArray<PkContour> lax, strict;
  EXPECT_EQ(OuterContoursBuilder(open, lax, 0.001, false), rt_Success);
  ASSERT_EQ(lax.Count(), 1u);
  EXPECT_FALSE(lax[0]->IsClosed());
  // The strict call reports the chain that does not close and leaves its output empty, so there is
  // nothing to delete from it, unlike the lax result.
  EXPECT_EQ(OuterContoursBuilder(open, strict, 0.001, true), rt_ContourError);
  EXPECT_EQ(strict.Count(), 0u);
  delete lax[0];
  for (PkCurve* c : open) PkRefItem::DropRef(c);
  RPArray<PkContour> none;
  // No segments at all is a result code of its own, given even when strict is off.
  EXPECT_EQ(OuterContoursBuilder(RPArray<PkCurve>(), none, 0.001, false), rt_Empty);
}

// Create takes the start and end radius, the height and the pitch. A height of 20 at a pitch of 5
// gives 4 turns; the second spiral widens from 5 to 10 while it goes down by 10.
TEST(PkConeSpiral, SamplesLieOnTheCylinder) {
  const PkPlacement3D place(PkCartPoint3D(1, 2, 3), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  Held<PkCurve3D> spiral(PkConeSpiral::Create(place, 5, 5, 20, 5));
  ASSERT_TRUE(spiral);
  const PkAxis3D axis(place.GetOrigin(), place.GetAxisZ());
  for (int i = 0; i <= 200; ++i) {
    const double t = spiral->GetTMin() + (spiral->GetTMax() - spiral->GetTMin()) * i / 200.0;
    EXPECT_NEAR(axis.DistanceToPoint(spiral->PointOn(t)), 5.0, 1e-5) << "sample " << i;
  }
  const PkCartPoint3D a = spiral->PointOn(spiral->GetTMin()), b = spiral->PointOn(spiral->GetTMax());
  EXPECT_NEAR(a.z, 3, 1e-9);
  EXPECT_NEAR(b.z, 23, 1e-9);
  // The spiral starts along the placement's X axis at the start radius, so whole turns bring it
  // back to x = 1 + 5 and y = 2.
  EXPECT_NEAR(b.x, 6, 1e-6) << "4 whole turns end above the start";
  EXPECT_NEAR(b.y, 2, 1e-6);
  // Unrolled, one turn is the hypotenuse of a right triangle with the circumference 10 * pi and
  // the rise 5 as its sides, about 31.811; four turns make about 127.245.
  EXPECT_NEAR(spiral->GetMetricLength(), 4 * std::hypot(2 * kPi * 5, 5.0), 1e-3);
  Held<PkCurve3D> cone(PkConeSpiral::Create(place, 5, 10, -10, 2));
  ASSERT_TRUE(cone);
  // The negative height runs against the placement's Z axis: 3 - 10 = -7.
  EXPECT_NEAR(cone->PointOn(cone->GetTMax()).z, -7, 1e-9);
  EXPECT_NEAR(axis.DistanceToPoint(cone->PointOn(cone->GetTMax())), 10, 1e-6);
  // A spiral without height is refused with a null pointer, so callers must test the result before
  // using it.
  EXPECT_EQ(PkConeSpiral::Create(place, 5, 5, 0, 1), nullptr);
}

TEST(PkCurve3D, QueriesOfLinesAndArcs) {
  Held<PkLineSegment3D> seg(new PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(3, 4, 0)));
  EXPECT_NEAR(seg->GetMetricLength(), 5, 1e-12);
  EXPECT_TRUE(seg->IsStraight());
  EXPECT_FALSE(seg->IsClosed());
  double t = -1;
  // The point lies 7 straight above the segment's end, so its foot is that end. The -1 set before
  // is outside the expected answer and shows that t was written.
  ASSERT_TRUE(seg->NearPointProjection(PkCartPoint3D(3, 4, 7), t));
  EXPECT_NEAR(t, seg->GetTMax(), 1e-9);
  EXPECT_TRUE(seg->IsPointOn(PkCartPoint3D(1.5, 2, 0)));
  // Moving the midpoint by 0.1 in y puts it 0.1 * 3 / 5 = 0.06 off the line, which is already too
  // far to count as on it.
  EXPECT_FALSE(seg->IsPointOn(PkCartPoint3D(1.5, 2.1, 0)));
  PkCube box = seg->GetGabarit();
  EXPECT_NEAR(box.pmax.y, 4, 1e-9);
  // The limits are given in falling order, which also reverses the piece: it starts at the old end
  // (3, 4, 0) and runs back to the middle, 2.5 long.
  Held<PkCurve3D> half(seg->Trimmed(seg->GetTMax(), (seg->GetTMin() + seg->GetTMax()) / 2));
  EXPECT_TRUE(half->PointOn(half->GetTMin()).IsSame(PkCartPoint3D(3, 4, 0)));
  EXPECT_NEAR(half->GetMetricLength(), 2.5, 1e-9);

  PkPlacement3D place(PkCartPoint3D(0, 0, 5), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  // Equal radii with a zero angle make a whole circle, not an empty arc.
  Held<PkArc3D> circle(new PkArc3D(place, 4, 4, 0));
  EXPECT_TRUE(circle->IsClosed());
  EXPECT_NEAR(circle->GetRadius(), 4, 1e-12);
  PkAxis3D axis;
  ASSERT_TRUE(circle->GetCircleAxis(axis));
  EXPECT_NEAR(axis.origin.z, 5, 1e-12);
  // Only the line of the axis matters here, so either direction along Z is accepted.
  EXPECT_NEAR(std::fabs(axis.axisZ.z), 1, 1e-12);
  EXPECT_TRUE(circle->IsPlanar());
  EXPECT_NEAR(circle->GetMetricLength(), 8 * kPi, 1e-9);

  // Flat projection of a tilted segment onto XOY.
  Held<PkLineSegment3D> tilted(new PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(3, 4, 12)));
  Held<PkCurve> flat(GetFlatProjection(*tilted, PkPlacement3D()));
  ASSERT_TRUE(flat);
  // The projection drops the height of 12: the segment is 13 long in space and 5 long on the
  // plane.
  EXPECT_NEAR(flat->GetMetricLength(), 5, 1e-9);
  Held<PkLineSegment3D> vertical(new PkLineSegment3D(PkCartPoint3D(1, 1, 0), PkCartPoint3D(1, 1, 12)));
  // A segment along the plane's normal would project to a single point, so no curve comes back.
  EXPECT_EQ(GetFlatProjection(*vertical, PkPlacement3D()), nullptr);
  // Mapping into a placement whose XY plane holds the curve.
  Held<PkCurve> mapped(circle->GetMap(place.GetMatrixInto()));
  ASSERT_TRUE(mapped);
  EXPECT_NEAR(mapped->GetMetricLength(), 8 * kPi, 1e-9);
  // GetMap does not flatten: a curve that leaves the XY plane of the target gives null, although
  // GetFlatProjection accepts the same segment.
  EXPECT_EQ(tilted->GetMap(PkPlacement3D().GetMatrixInto()), nullptr);
}

TEST(PkPlaneCurve, ContourOnAPlacementAndJoins) {
  PkPlacement3D place(PkCartPoint3D(0, 0, 2), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0));  // XOZ plane at y 0
  Held<PkContour> rect(pktest::Rectangle(0, 0, 4, 3));
  Held<PkCurve3D> onPlane(PlaneCurve(place, *rect));
  EXPECT_NEAR(onPlane->GetMetricLength(), 14, 1e-9);
  EXPECT_TRUE(onPlane->IsClosed());
  // MakeCurve is reached through PkPlaneCurve, so the result must really be a plane contour on a
  // placement. MakeCurve then turns it into a separate space contour with a segment for each side.
  auto* pc = dynamic_cast<PkPlaneCurve*>(onPlane.get());
  ASSERT_NE(pc, nullptr);
  Held<PkCurve3D> space(pc->MakeCurve());
  ASSERT_TRUE(space);
  EXPECT_EQ(space->IsA(), ct_Contour3D);
  auto* c3 = static_cast<PkContour3D*>(space.get());
  EXPECT_EQ(c3->GetSegmentsCount(), 4u);
  EXPECT_TRUE(c3->CheckConnection(1e-9));
  // (0, 3) of the plane is 3 along the placement's Y = Z x X = (0,0,1).
  const PkCartPoint3D corner = c3->GetSegment(2)->PointOn(c3->GetSegment(2)->GetTMin());
  // The placement's origin is at z 2 and the rectangle is 3 high, so the top corner is at 2 + 3.
  EXPECT_NEAR(corner.z, 5, 1e-9);

  // Joining loose space segments into one closed contour.
  RPArray<PkCurve3D> loose{new PkLineSegment3D(PkCartPoint3D(1, 0, 0), PkCartPoint3D(1, 1, 0)),
                           new PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(1, 0, 0)),
                           new PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(1, 1, 0))};
  // The third segment runs from (0, 0, 0) to (1, 1, 0), against the direction of the other two, so
  // the loop closes only if the join can turn a segment round. The references keep the segments
  // alive past the deletion of the joined contour.
  for (PkCurve3D* c : loose) c->AddRef();
  RPArray<PkContour3D> joined;
  ASSERT_TRUE(CreateContours(loose, 0.001, joined));
  ASSERT_EQ(joined.Count(), 1u);
  EXPECT_TRUE(joined[0]->IsClosed());
  EXPECT_TRUE(joined[0]->CheckConnection(1e-9));
  delete joined[0];
  for (PkCurve3D* c : loose) PkRefItem::DropRef(c);
  // A small gap is closed up.
  Held<PkContour3D> gap(new PkContour3D(
      RPArray<PkCurve3D>{new PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(1, 0, 0)),
                         new PkLineSegment3D(PkCartPoint3D(1, 0, 0), PkCartPoint3D(0, 1, 0))},
      true));
  // The chain ends at (0, 1, 0), a distance of 1 from its start. The order of these checks
  // matters: 0.5 is too small and leaves the gap open, while the call with 1.5 closes it, and
  // IsClosed then sees the changed contour.
  EXPECT_FALSE(gap->CheckClosed(0.5));
  EXPECT_TRUE(gap->CheckClosed(1.5));
  EXPECT_TRUE(gap->IsClosed());
}

}  // namespace

namespace {

TEST(PkPlacement3D, SquashedFramesStillMakeGeometry) {
  // A placement flattened by a singular matrix has lost its Z axis; one set
  // by hand may have lost all. Geometry on them gets a usable frame and
  // never an exception.
  PkMatrix3D squash;
  // Zeroing this one element makes the matrix drop z, which takes the Z axis to zero and the
  // origin (1, 2, 3) to (1, 2, 0). The hand-set placement has that same origin, so one expected
  // point serves both.
  squash.el[2][2] = 0;
  PkPlacement3D flat(PkCartPoint3D(1, 2, 3), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  flat.Transform(squash);
  ASSERT_TRUE(flat.GetAxisZ().IsZero());
  PkPlacement3D none;
  none.SetAll(PkCartPoint3D(1, 2, 0), PkVector3D(), PkVector3D(), PkVector3D());
  for (const PkPlacement3D& place : {flat, none}) {
    std::unique_ptr<PkPlane> plane;
    ASSERT_NO_THROW(plane.reset(new PkPlane(place)));
    EXPECT_NEAR(plane->PointOn(0, 0).DistanceToPoint(PkCartPoint3D(1, 2, 0)), 0, 1e-12);
    std::unique_ptr<PkCylinderSurface> cyl;
    ASSERT_NO_THROW(cyl.reset(new PkCylinderSurface(place, 2, 5)));
    EXPECT_NEAR(cyl->GetRadius(), 2, 1e-12);
    std::unique_ptr<PkArc3D> circle, arc;
    ASSERT_NO_THROW(circle.reset(new PkArc3D(place, 3, 3, 0)));
    // The radius must survive the repaired frame unchanged: a full circle of radius 3 is 6 * pi
    // long, and the arc from 0 to pi below is half of that.
    EXPECT_NEAR(circle->GetMetricLength(), 6 * kPi, 1e-9);
    ASSERT_NO_THROW(arc.reset(PkArc3D::CreateArc(place, 3, 0, kPi)));
    EXPECT_NEAR(arc->GetMetricLength(), 3 * kPi, 1e-9);
  }
}

}  // namespace

// The knot vector must hold poles + degree + 1 values in non-decreasing order, here 5 + 1 + 1 = 7.
// Create answers a broken rule with null.
TEST(PkNurbs3D, DegreeOneThroughItsPolesAndBadInput) {
  const std::vector<PkCartPoint3D> poles{{0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 0, 5}, {40, 0, 5}};
  Held<PkCurve3D> c(PkNurbs3D::Create(poles, {0, 0, 1, 2, 3, 4, 4}, 1));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->IsA(), ct_Nurbs);
  EXPECT_NEAR(c->GetTMin(), 0, 1e-12);
  EXPECT_NEAR(c->GetTMax(), 4, 1e-12);
  // polyline: 10 + sqrt(10^2 + 5^2) + 10 + 10
  EXPECT_NEAR(c->GetMetricLength(), 30 + std::sqrt(125.0), 1e-6);
  // At degree 1 the inner knots are the parameters of the poles: 1 is at (10, 0, 0) and 2 at (20,
  // 0, 5), so 1.5 is halfway between them.
  const PkCartPoint3D mid = c->PointOn(1.5);
  EXPECT_NEAR(mid.x, 15, 1e-9);
  EXPECT_NEAR(mid.z, 2.5, 1e-9);
  EXPECT_FALSE(PkNurbs3D::Create(poles, {0, 0, 1, 2, 3, 4}, 1));        // one knot short
  EXPECT_FALSE(PkNurbs3D::Create(poles, {0, 0, 1, 3, 2, 4, 4}, 1));     // decreasing
  EXPECT_FALSE(PkNurbs3D::Create(poles, {0, 0, 1, 2, 3, 4, 4}, 0));     // no degree
}
