// Face sets, curve equality, shared edges and smooth joints of faces, edges
// in horizontal planes, and curve, contour and projection conversions.
#include "Service/P7K/drP7Kmath.h"

#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace p7kmath;
using P7K::TAOfEdge;
using P7K::TAOfFace;

namespace {

// Builds small solids and curves whose sizes, heights and shared edges follow from their
// coordinates, then checks the face, edge and curve helpers against those numbers. Faces are
// picked by where they lie (FaceAtZ, FaceAtY, FindFace), so a test does not depend on their order
// in the solid. The first tests go from face sets through shared edges and tangent joints to
// stitching; the later ones compare curves and turn edges into contours, projections and directed
// outlines. Lengths are compared more often than single points, and areas by absolute value,
// because the direction of a result is not fixed.
PkFace* FaceAtY(const PkSolid& s, double y)
{
  // Both bounds must lie at y, so a face that only touches the plane with one edge is not picked.
  return FindFace(s, [y](const PkCube& b) { return std::fabs(b.pmin.y - y) < 1e-6 && std::fabs(b.pmax.y - y) < 1e-6; });
}

}  // namespace

TEST(TAOfFace, FacesOfASolidBoxPlanarityAndPositions)
{
  Held<PkSolid> box(pktest::Box(1, 2, 3, 10, 20, 30));
  Held<PkSolid> cylinder(Cylinder(0, 0, 5, 0, 10));
  TAOfFace faces(box.get());
  ASSERT_EQ(faces.Count, 6);
  EXPECT_TRUE(faces.IsPlanar());
  EXPECT_FALSE(TAOfFace(cylinder.get()).IsPlanar());
  EXPECT_FALSE(TAOfFace().IsPlanar());
  // The cast names the constructor meant, as a bare nullptr carries no type to choose by.
  EXPECT_EQ(TAOfFace(static_cast<const PkSolid*>(nullptr)).Count, 0);
  // Positions count from 1 while GetFace counts from 0, so GetFace(2) is at 3; this leaves 0 free
  // to mean "not in the set", as for the cylinder's face below.
  EXPECT_EQ(faces.PositionOf(box->GetFace(2)), 3);
  EXPECT_EQ(faces.PositionOf(cylinder->GetFace(0)), 0);

  TCube3D g;
  faces.GetGabaryt(g);
  EXPECT_NEAR(g.Min.x, 1, 1e-6);
  EXPECT_NEAR(g.Min.y, 2, 1e-6);
  EXPECT_NEAR(g.Min.z, 3, 1e-6);
  EXPECT_NEAR(g.Max.x, 11, 1e-6);
  EXPECT_NEAR(g.Max.y, 22, 1e-6);
  EXPECT_NEAR(g.Max.z, 33, 1e-6);
  // The cube still holds the box's bounds here (Max.x is 11), so the 0 shows that an empty set
  // overwrites it.
  TAOfFace().GetGabaryt(g);
  EXPECT_EQ(g.Max.x, 0);

  // Init appends: the same faces twice are held twice.
  TAOfFace twice;
  RPArray<const PkFace> two{box->GetFace(0), box->GetFace(1)};
  twice.Init(two);
  twice.Init(two);
  EXPECT_EQ(twice.Count, 4);
  TAOfFace copy;
  copy = twice;
  EXPECT_EQ(copy.Count, 4);
  // The four entries are faces 0, 1, 0, 1 in the order added, and Face counts from 0, so index 3
  // is the second face again.
  EXPECT_EQ(copy.Face(3), box->GetFace(1));
}

TEST(TAOfFace, SumOfNormals)
{
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  TAOfFace top;
  top.Init(RPArray<const PkFace>{FaceAtZ(*cube, 10)});
  TVector3D n;
  top.GetSumNormals(n);
  EXPECT_NEAR(n.x, 0, 1e-9);
  EXPECT_NEAR(n.y, 0, 1e-9);
  EXPECT_NEAR(n.z, 1, 1e-9);
  // Two equal faces at a right angle: the bisector.
  TAOfFace two;
  // The outward normals are (0, 0, 1) and (0, -1, 0); their sum (0, -1, 1) has length √2 and is
  // scaled to length 1, which gives -√0.5 and √0.5.
  two.Init(RPArray<const PkFace>{FaceAtZ(*cube, 10), FaceAtY(*cube, 0)});
  two.GetSumNormals(n);
  EXPECT_NEAR(n.x, 0, 1e-6);
  EXPECT_NEAR(n.y, -std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(n.z, std::sqrt(0.5), 1e-6);
}

TEST(TAOfFace, LinkedFacesAndSharedEdges)
{
  // The two boxes meet in the plane x = 10, so their tops at z = 5 have the edge from (10, 0) to
  // (10, 10) in common.
  Held<PkSolid> b1(pktest::Box(0, 0, 0, 10, 10, 5));
  Held<PkSolid> b2(pktest::Box(10, 0, 0, 10, 10, 5));
  // A square turned by 45° standing on the corner (20, 10) of the second box.
  Held<PkSolid> corner(Prism(pktest::Polygon({{20, 10}, {25, 15}, {20, 20}, {15, 15}}), 0, 5));
  Held<PkSolid> apart(pktest::Box(100, 0, 0, 5, 5, 5));
  // Coplanar tops sharing an edge are linked; tops touching at a corner are not.
  EXPECT_NE(P7K::GetLinkEdge(FaceAtZ(*b1, 5), FaceAtZ(*b2, 5), 0), nullptr);
  // The top of the second box ends at x = 20 and y = 10, so the turned square meets it in the
  // point (20, 10) alone.
  EXPECT_EQ(P7K::GetLinkEdge(FaceAtZ(*b2, 5), FaceAtZ(*corner, 5), 0), nullptr);
  EXPECT_EQ(P7K::GetLinkEdge(FaceAtZ(*b1, 5), FaceAtZ(*b2, 5), 4), nullptr);  // index beyond the edges
  // A straight edge half as long on the same line counts as shared.
  Held<PkSolid> half(pktest::Box(10, 0, 5, 10, 5, 5));
  const PkCurveEdge* link = P7K::GetLinkEdge(FaceAtZ(*b2, 5), FaceAtZ(*half, 5), 0);
  ASSERT_NE(link, nullptr);

  // Two separate groups: only the group of the given face is marked.
  TAOfFace faces(b1.get());
  TAOfFace more(apart.get());
  for (Integer i = 0; i < more.Count; ++i)
    faces.Add(more[i]);
  // The array starts with room for 4, so GetLinked has to bring it to one mark per face, 12 in
  // all. Faces 0 to 5 come from the first box and 6 to 11 from the distant one; starting at face 8
  // must mark the second six and clear the rest.
  TArrayOf<bool> linked(4, 4);
  faces.GetLinked(8, linked);
  ASSERT_EQ(linked.Count, 12);
  for (Integer i = 0; i < 12; ++i)
    EXPECT_EQ(linked[i], i >= 6) << i;
  // An excluded face cuts the walk where it is the only way on.
  TAOfFace strip;
  strip.Init(RPArray<const PkFace>{FaceAtZ(*b1, 5), FaceAtZ(*b2, 5), FaceAtZ(*corner, 5)});
  TArrayOf<bool> marks(3, 3), excluded(3, 3);
  for (bool x : {false, true, false}) {
    marks.Add(false);
    excluded.Add(x);
  }
  // The marks and the exclusions run parallel to the faces of the strip. The walk starts at face
  // 0, whose only neighbour, face 1, is excluded and must stay unmarked.
  strip.SelectLinked(0, strip, marks, excluded);
  EXPECT_TRUE(marks[0]);
  EXPECT_FALSE(marks[1]);
}

TEST(TAOfFace, SmoothJoints)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> d(DPrism(0, 5));
  // Preset to true, so that the false expected below proves that the call wrote the flag.
  bool reversed = true;
  EXPECT_FALSE(P7K::isSmoothedLinked(FaceAtZ(*box, 10), FaceAtY(*box, 0), &reversed));
  EXPECT_FALSE(reversed);  // 90°: neither way round
  // The plane y = 0 runs tangent into the half cylinder.
  PkFace* plane = FaceAtY(*d, 0);
  // The curved side starts at x = 10 and reaches x = 15; testing both bounds keeps out faces that
  // start further left or end earlier, and the 0.001 leaves room for rounding.
  PkFace* cylinder = FindFace(*d, [](const PkCube& b) { return b.pmin.x > 9.999 && b.pmax.x > 14.999; });
  ASSERT_TRUE(plane && cylinder);
  // The flag came back false from the first call, so it is set again; otherwise the check after
  // this call would prove nothing.
  reversed = true;
  EXPECT_TRUE(P7K::isSmoothedLinked(plane, cylinder, &reversed));
  EXPECT_FALSE(reversed);
  EXPECT_FALSE(P7K::isSmoothedLinked(plane, nullptr));
  // Faces without a common edge.
  EXPECT_FALSE(P7K::isSmoothedLinked(FaceAtZ(*box, 10), FaceAtZ(*box, 0)));
}

TEST(TAOfFace, StitchingFacesOfSeveralSolids)
{
  Held<PkSolid> b1(pktest::Box(0, 0, 0, 10, 10, 5));
  Held<PkSolid> b2(pktest::Box(10, 0, 0, 10, 10, 5));
  TAOfFace tops;
  // The two tops belong to different solids, each with its own edge along x = 10; stitching has to
  // give new faces that are linked through that edge.
  tops.Init(RPArray<const PkFace>{FaceAtZ(*b1, 5), FaceAtZ(*b2, 5)});
  TAOfFace stitched;
  ASSERT_TRUE(tops.MakeStich(stitched));
  ASSERT_EQ(stitched.Count, 2);
  EXPECT_NE(stitched[0], tops[0]);
  EXPECT_NE(P7K::GetLinkEdge(stitched[0], stitched[1], 0), nullptr);
  TCube3D g;
  stitched.GetGabaryt(g);
  EXPECT_NEAR(g.Max.x - g.Min.x, 20, 1e-6);
  EXPECT_NEAR(g.Max.z, 5, 1e-6);
  TAOfFace none;
  // The target still holds the two faces of the first stitch, so the count of 0 shows that a
  // failing call empties it.
  EXPECT_FALSE(none.MakeStich(stitched));
  EXPECT_EQ(stitched.Count, 0);
}

// ---- Curves -------------------------------------------------------------------------------------

TEST(EquCurve3D, KindsLengthsAndDirections)
{
  const PkPlacement3D up = XOY(2);
  // The same circle seen from below: equal centre and radius, opposite axis. Curves that cover the
  // same points in opposite directions count as equal, as the swapped segment below does too.
  const PkPlacement3D down(PkCartPoint3D(0, 0, 2), PkVector3D(0, 0, -1), PkVector3D(1, 0, 0));
  Held<PkCurve3D> c1(new PkArc3D(up, 4, 4, 0));
  Held<PkCurve3D> c2(new PkArc3D(down, 4, 4, 0.7));
  Held<PkCurve3D> c3(new PkArc3D(XOY(2.5), 4, 4, 0));
  EXPECT_TRUE(P7K::EquCurve3D(c1.get(), c2.get()));
  EXPECT_FALSE(P7K::EquCurve3D(c1.get(), c3.get()));

  Held<PkCurve3D> s1(new PkLineSegment3D({0, 0, 0}, {10, 5, 0}));
  Held<PkCurve3D> s2(new PkLineSegment3D({10, 5, 0}, {0, 0, 0}));
  // An end that is off by 0.001 is already too far for equality.
  Held<PkCurve3D> s3(new PkLineSegment3D({0, 0, 0}, {10, 5.001, 0}));
  EXPECT_TRUE(P7K::EquCurve3D(s1.get(), s2.get()));
  EXPECT_FALSE(P7K::EquCurve3D(s1.get(), s3.get()));
  // A curve of another kind through the same points is not the segment.
  RPArray<PkCurve3D> pieces{new PkLineSegment3D({0, 0, 0}, {5, 2.5, 0}), new PkLineSegment3D({5, 2.5, 0}, {10, 5, 0})};
  Held<PkCurve3D> chain(new PkContour3D(pieces, true));
  // Both lengths are √125, about 11.18, so the refusal that follows cannot come from a difference
  // in length.
  EXPECT_NEAR(chain->GetMetricLength(), s1->GetMetricLength(), 1e-9);
  EXPECT_FALSE(P7K::EquCurve3D(s1.get(), chain.get()));

  TMessageLog log;
  P7K::TAOfCurve3D curves;
  // The null entry is left out with one message, so three entries give a count of 2.
  curves.Set(RPArray<PkCurve3D>{c1.get(), nullptr, s1.get()});
  ASSERT_EQ(curves.Count, 2);
  EXPECT_NE(curves[0], c1.get());  // copies
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Думати!");
  // The array holds only a copy of c1, and c2 runs the other way: Exist compares the shapes, not
  // the pointers.
  EXPECT_TRUE(curves.Exist(c2.get()));
  EXPECT_TRUE(curves.Exist(s2.get()));
  EXPECT_FALSE(curves.Exist(s3.get()));
  // The copies made by Set are freed here, since the Held objects cover only the originals.
  for (Integer i = 0; i < curves.Count; ++i)
    delete curves[i];
}

TEST(EdgeInPlane, CircleAtHeightFive)
{
  Held<PkSolid> cylinder(Cylinder(0, 0, 3, 5, 10));
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10));
  PkCurveEdge* circle = CurvedEdgeAtZ(*cylinder, 5);
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(P7K::EdgeInPlaneZ(circle, 5));
  EXPECT_FALSE(P7K::EdgeInPlaneZ(circle, 5.01));
  // The circle lies at z = 5 and still passes, so this check asks for a horizontal edge and not
  // for the height 0.
  EXPECT_TRUE(P7K::EdgeInPlaneXOY(circle));
  // The box is 10 high, so only an upright edge spans more than 9 in z. Such an edge has one end
  // at z = 0, which is not enough to lie in that plane.
  const PkCurveEdge* vertical = FindEdge(*box, [](const PkCurve3D&, const PkCube& b) { return b.pmax.z - b.pmin.z > 9; });
  EXPECT_FALSE(P7K::EdgeInPlaneZ(vertical, 0));
  EXPECT_FALSE(P7K::EdgeInPlaneXOY(vertical));
  EXPECT_FALSE(P7K::EdgeInPlaneZ(nullptr, 5));

  // The middle of the parameter range of the circle: opposite its seam.
  TPoint3D p;
  P7K::GetCurvePoint3D(circle, 0.5, p);
  EXPECT_NEAR(p.x, -3, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(p.z, 5, 1e-9);
}

TEST(Contours, EdgesCurvesAndProjections)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  TAOfEdge top(FaceAtZ(*box, 5));
  ASSERT_EQ(top.Count, 4);
  // Shuffled and so not connected in the given order.
  TAOfEdge shuffled;
  // Edges 0 and 2 are opposite sides of the rectangle, so the second edge added does not touch the
  // first; joining has to find the neighbours itself.
  for (int i : {0, 2, 1, 3})
    shuffled.Add(top[i]);

  Held<PkCurve3D> joined(P7K::toPkCurve3D(&shuffled));
  ASSERT_TRUE(joined);
  EXPECT_NEAR(joined->GetMetricLength(), 60, 1e-9);
  EXPECT_TRUE(joined->IsClosed());
  EXPECT_EQ(P7K::toPkCurve3D(static_cast<const TAOfEdge*>(nullptr)), nullptr);

  for (bool exclude : {false, true}) {
    Held<PkContour3D> c(P7K::toPkContour3D(&shuffled, exclude));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->CheckConnection(1e-6)) << exclude;
    EXPECT_NEAR(c->GetMetricLength(), 60, 1e-9);
  }
  Held<PkContour3D> one(P7K::toPkContour3D_I(&top, 1));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->GetSegmentsCount(), 1u);
  // The index counts from 0, so with four edges 3 is the last one and 4 gives null.
  EXPECT_EQ(P7K::toPkContour3D_I(&top, 4), nullptr);

  // Into the placement z = 5 (local coordinates), segment by segment, and
  // flat projections of the edges onto z = -1.
  Held<PkContour3D> ring(P7K::toPkContour3D(&top, false));
  Held<PkContour> mapped(P7K::ProjectionOn(ring.get(), XOY(5)));
  ASSERT_TRUE(mapped);
  EXPECT_NEAR(mapped->GetMetricLength(), 60, 1e-9);
  EXPECT_NEAR(std::fabs(mapped->SignedArea()), 200, 1e-6);
  // ProjectionOn maps a contour only if it already lies in the plane of the placement, whereas
  // ProjectionOn2 below drops the same ring from z = 5 onto z = -1.
  EXPECT_EQ(P7K::ProjectionOn(ring.get(), XOY(7)), nullptr);  // not in that plane
  Held<PkContour> projected(P7K::ProjectionOn2(ring.get(), XOY(-1)));
  ASSERT_TRUE(projected);
  EXPECT_EQ(projected->GetSegmentsCount(), 4u);
  EXPECT_NEAR(std::fabs(projected->SignedArea()), 200, 1e-6);
  Held<PkContour> ofEdges(P7K::ProjectionOn(&top, XOY(-1)));
  ASSERT_TRUE(ofEdges);
  EXPECT_NEAR(ofEdges->GetMetricLength(), 60, 1e-9);
  Held<PkContour> ofShuffled(P7K::ProjectionOn(&shuffled, XOY()));
  EXPECT_TRUE(ofShuffled);
  EXPECT_EQ(P7K::ProjectionOn(static_cast<const TAOfEdge*>(nullptr), XOY()), nullptr);
  RPArray<PkCurve3D> flat;
  P7K::ProjectionOn(top, XOY(-1), flat);
  ASSERT_EQ(flat.Count(), 4u);
  // The curves handed back are space curves lying at the height of the placement; the caller frees
  // them one by one.
  for (PkCurve3D* c : flat) {
    EXPECT_NEAR(c->GetGabarit().pmax.z, -1, 1e-9);
    delete c;
  }
}

TEST(Contours, PlaneContoursPlacedOnAPlacement)
{
  Held<PkContour> rect(pktest::Rectangle(0, 0, 20, 10));
  Held<PkContour> other(pktest::Rectangle(30, 0, 35, 5));
  const PkPlacement3D place = XOY(3);
  Held<PkContour3D> c(P7K::toPkContour3D(rect.get(), &place));
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->GetMetricLength(), 60, 1e-9);
  EXPECT_NEAR(c->GetGabarit().pmin.z, 3, 1e-9);
  // Two contours: the first joined contour is the first rectangle.
  Held<PkContour3D> first(P7K::toPkContour3D(rect.get(), other.get(), &place));
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->GetMetricLength(), 60, 1e-9);
  // A missing second contour, a missing placement and a contour without segments each give null
  // instead of a partial result.
  EXPECT_EQ(P7K::toPkContour3D(rect.get(), nullptr, &place), nullptr);
  EXPECT_EQ(P7K::toPkContour3D(rect.get(), nullptr), nullptr);
  Held<PkContour> empty(new PkContour);
  EXPECT_EQ(P7K::toPkContour3D(empty.get(), &place), nullptr);

  Held<PkCurve3D> placed(P7K::toPkCurve3D(*rect, place));
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->GetMetricLength(), 60, 1e-9);
  PkPlaneCurve planeCurve(place, *rect, false);
  Held<PkCurve3D> space(P7K::toPkCurve3D(planeCurve));
  ASSERT_TRUE(space);
  // The conversion has to give a curve of a space kind, not another plane curve on a placement.
  EXPECT_NE(space->IsA(), ct_PlaneCurve);
  EXPECT_NEAR(space->GetMetricLength(), 60, 1e-9);
}

TEST(Contours, MakeDirectionContour)
{
  // A square with two sides reversed and the sides shuffled.
  auto seg = [](double x1, double y1, double x2, double y2) {
    return new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x2, y2));
  };
  RPArray<PkCurve> shuffled{seg(0, 0, 10, 0), seg(10, 10, 0, 10), seg(10, 10, 10, 0), seg(0, 0, 0, 10)};
  Held<PkContour> square(new PkContour(shuffled, true));
  // Starting with (0, 0) to (10, 0), the third side is turned round to reach (10, 10), the second
  // leads on to (0, 10), and the fourth is turned round to close at (0, 0).
  Held<PkContour> directed(P7K::MakeDirectionContour(square.get()));
  ASSERT_NE(directed.get(), square.get());
  ASSERT_EQ(directed->GetSegmentsCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const PkCartPoint end = directed->GetSegment(i)->GetEndPoint();
    // The modulo compares the end of the last side with the start of the first, so closure is
    // checked as well.
    const PkCartPoint next = directed->GetSegment((i + 1) % 4)->GetStartPoint();
    EXPECT_LE(end.DistanceToPoint(next), 1e-9) << i;
  }
  EXPECT_NEAR(directed->GetMetricLength(), 40, 1e-9);
  EXPECT_NEAR(std::fabs(directed->SignedArea()), 100, 1e-9);

  RPArray<PkCurve> gap{seg(0, 0, 10, 0), seg(10.01, 0, 10, 10), seg(10, 10, 0, 10), seg(0, 10, 0, 0)};
  Held<PkContour> broken(new PkContour(gap, true));
  // The gap of 0.01 at (10, 0) breaks the chain, and the very contour passed in comes back.
  // Callers must compare the pointers before freeing both.
  EXPECT_EQ(P7K::MakeDirectionContour(broken.get()), broken.get());
  RPArray<PkCurve> single{seg(0, 0, 1, 0)};
  Held<PkContour> lone(new PkContour(single, true));
  EXPECT_EQ(P7K::MakeDirectionContour(lone.get()), lone.get());
  EXPECT_EQ(P7K::MakeDirectionContour(nullptr), nullptr);
}
