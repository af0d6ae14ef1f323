// Model objects projected into a sketch: edges, faces, 3D segments, spirals
// and points drawn as segments, circles, arcs, ellipses, polylines and
// points in the sketch's own coordinates, and the objects refused.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "HostFixture.h"

using namespace zrapi;

namespace {

constexpr double kCos60 = 0.5;
const double kSin60 = std::sqrt(3.0) / 2;

struct Extent {
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
};

Extent ExtentOf(const std::vector<double>& p) {
  Extent e;
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
    e.x1 = std::min(e.x1, p[i]), e.x2 = std::max(e.x2, p[i]);
    e.y1 = std::min(e.y1, p[i + 1]), e.y2 = std::max(e.y2, p[i + 1]);
  }
  return e;
}

DrawingObjectTypeEnum TypeOf(const IZelmarAPIObjectPtr& o) { return IDrawingObjectPtr(o)->GetDrawingObjectType(); }

class SketchProjectionTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);

  /// A sketch on the plane through `origin` with the unit axes `x` and `y`
  /// (a plane through three points).
  ISketchPtr SketchOn(const std::array<double, 3>& origin, const std::array<double, 3>& x,
                      const std::array<double, 3>& y) {
    IPlane3DBy3PointsPtr plane(IAuxiliaryGeomContainerPtr(part)->GetPlanes3D()->Add(o3d_plane3Points));
    const std::array<double, 3> at[3] = {origin,
                                         {origin[0] + x[0], origin[1] + x[1], origin[2] + x[2]},
                                         {origin[0] + y[0], origin[1] + y[1], origin[2] + y[2]}};
    for (int i = 0; i < 3; ++i) {
      IPoint3DPtr p = IModelContainerPtr(part)->GetPoints3D()->Add();
      p->SetX(at[i][0]);
      p->SetY(at[i][1]);
      p->SetZ(at[i][2]);
      plane->SetPoint(i + 1, IModelObjectPtr(p).Get());
    }
    IModelObjectPtr(plane)->Update();
    return ISketchPtr(host.AddSketch(part.Get(), IModelObjectPtr(plane).Get()));
  }
  ISketchPtr OnXOY() {
    return ISketchPtr(host.AddSketch(part.Get(), IModelContainerPtr(part)->GetDefaultObject(o3d_planeXOY).Get()));
  }
  /// The one object the projection of `o` makes.
  static IZelmarAPIObjectPtr One(const ISketchPtr& s, const IModelObjectPtr& o) {
    TVOfKAO r = s->AddProjectionOf(o.Get());
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? nullptr : r[0];
  }
  /// The face of the body lying in the plane z = `z`.
  static IModelObjectPtr FaceAtZ(const IBodyPtr& body, double z) {
    for (const IFacePtr& f : body->GetFaces()) {
      double x1, y1, z1, x2, y2, z2;
      f->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
      if (std::fabs(z1 - z) < 1e-9 && std::fabs(z2 - z) < 1e-9) return IModelObjectPtr(f);
    }
    return nullptr;
  }
  /// Every drawing object of the sketch's document.
  static std::vector<IDrawingObjectPtr> Drawn(const ISketchPtr& s) {
    IDrawingDocumentPtr d(s->BeginEdit(false));
    s->EndEdit();
    IDrawingContainerPtr box(d->GetViewsAndLayersManager()->GetViews()->GetActiveView());
    return box->GetObjects(zrAllObj);
  }
};

// The edges of a 10 x 20 x 5 box seen from above: the horizontal ones as
// segments over the rectangle, the vertical ones end-on as points at its
// corners.
TEST_F(SketchProjectionTest, BoxEdgesFromAboveAreSegmentsAndCornerPoints) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  ISketchPtr sketch = OnXOY();
  int tens = 0, twenties = 0, points = 0;
  for (const IEdgePtr& e : body->GetEdges()) {
    IZelmarAPIObjectPtr o = One(sketch, IModelObjectPtr(e));
    ASSERT_TRUE(o);
    if (TypeOf(o) == zrDrPoint) {
      IPointPtr p(o);
      EXPECT_TRUE((p->GetX() == 0 || std::fabs(p->GetX() - 10) < 1e-9) &&
                  (p->GetY() == 0 || std::fabs(p->GetY() - 20) < 1e-9))
          << p->GetX() << ", " << p->GetY();
      ++points;
      continue;
    }
    ASSERT_EQ(TypeOf(o), zrDrLineSeg);
    ILineSegmentPtr l(o);
    EXPECT_EQ(l->GetStyle(), 1);
    const double len = std::hypot(l->GetX2() - l->GetX1(), l->GetY2() - l->GetY1());
    if (std::fabs(len - 10) < 1e-9) ++tens;
    if (std::fabs(len - 20) < 1e-9) ++twenties;
    // Along an axis, on the rectangle's border.
    EXPECT_TRUE(std::fabs(l->GetX1() - l->GetX2()) < 1e-9 || std::fabs(l->GetY1() - l->GetY2()) < 1e-9);
    for (double x : {l->GetX1(), l->GetX2()}) EXPECT_TRUE(std::fabs(x) < 1e-9 || std::fabs(x - 10) < 1e-9) << x;
    for (double y : {l->GetY1(), l->GetY2()}) EXPECT_TRUE(std::fabs(y) < 1e-9 || std::fabs(y - 20) < 1e-9) << y;
  }
  EXPECT_EQ(tens, 4);
  EXPECT_EQ(twenties, 4);
  EXPECT_EQ(points, 4);
  EXPECT_EQ(Drawn(sketch).size(), 12u);
  // The journal has the call and what it made.
  std::optional<JournalEntry> last = host.GetJournal().Last("ISketch", "AddProjectionOf");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Result.front(), '[');
}

// The sketch's own axes: on a plane through (5, 5, 50) whose X axis is +Y
// and Y axis -X, the point (x, y, z) lies at (y - 5, 5 - x).
TEST_F(SketchProjectionTest, SegmentsLieInTheSketchsOwnCoordinates) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  ISketchPtr sketch = SketchOn({5, 5, 50}, {0, 1, 0}, {-1, 0, 0});
  IModelObjectPtr top = FaceAtZ(body, 5);
  ASSERT_TRUE(top);
  TVOfKAO r = sketch->AddProjectionOf(top.Get());
  ASSERT_EQ(r.size(), 4u);  // the top face's boundary
  double length = 0;
  std::vector<double> ends;
  for (const IZelmarAPIObjectPtr& o : r) {
    ASSERT_EQ(TypeOf(o), zrDrLineSeg);
    ILineSegmentPtr l(o);
    length += std::hypot(l->GetX2() - l->GetX1(), l->GetY2() - l->GetY1());
    ends.insert(ends.end(), {l->GetX1(), l->GetY1(), l->GetX2(), l->GetY2()});
  }
  EXPECT_NEAR(length, 60, 1e-9);
  // x in [0, 10] and y in [0, 20] give u in [-5, 15] and v in [-5, 5].
  const Extent e = ExtentOf(ends);
  EXPECT_NEAR(e.x1, -5, 1e-9);
  EXPECT_NEAR(e.x2, 15, 1e-9);
  EXPECT_NEAR(e.y1, -5, 1e-9);
  EXPECT_NEAR(e.y2, 5, 1e-9);
  // The same as the sketch's own translation of a point.
  double u = 0, v = 0;
  ASSERT_TRUE(sketch->GetLocalPoint(10, 0, 5, u, v));
  EXPECT_NEAR(u, -5, 1e-12);
  EXPECT_NEAR(v, -5, 1e-12);
}

// A cylinder of radius 5 on the axis (3, 4), 10 high: its circular edges
// seen square-on are circles of radius 5 about (3, 4); its side face gives
// the two circles (not the seam).
TEST_F(SketchProjectionTest, CircleSeenSquareOnIsACircle) {
  IBodyPtr body = host.AddBody(part.Get(), Cylinder(5, 10, 3, 4));
  ISketchPtr sketch = SketchOn({0, 0, 50}, {1, 0, 0}, {0, 1, 0});
  int circles = 0;
  for (const IEdgePtr& e : body->GetEdges()) {
    IZelmarAPIObjectPtr o = One(sketch, IModelObjectPtr(e));
    ASSERT_TRUE(o);
    if (TypeOf(o) == zrDrPoint) {  // the seam, end-on
      EXPECT_NEAR(IPointPtr(o)->GetX(), 8, 1e-9);
      EXPECT_NEAR(IPointPtr(o)->GetY(), 4, 1e-9);
      continue;
    }
    ASSERT_EQ(TypeOf(o), zrDrCircle);
    ICirclePtr c(o);
    EXPECT_NEAR(c->GetXc(), 3, 1e-9);
    EXPECT_NEAR(c->GetYc(), 4, 1e-9);
    EXPECT_NEAR(c->GetRadius(), 5, 1e-9);
    ++circles;
  }
  EXPECT_EQ(circles, 2);
  for (const IFacePtr& f : body->GetFaces()) {
    if (f->IsPlanar()) continue;
    TVOfKAO r = sketch->AddProjectionOf(IModelObjectPtr(f).Get());
    ASSERT_EQ(r.size(), 2u);
    for (const IZelmarAPIObjectPtr& o : r) EXPECT_EQ(TypeOf(o), zrDrCircle);
  }
}

// On a plane tilted 60 degrees about X the circle of radius 5 is an ellipse
// 10 wide and 10 cos 60 = 5 high; the centre (3, 4, 0) lies at (3, 4 cos 60)
// and (3, 4, 10) at (3, 4 cos 60 + 10 sin 60). The seam is a segment of
// length 10 sin 60.
TEST_F(SketchProjectionTest, CircleSeenAtASlantIsAnEllipse) {
  IBodyPtr body = host.AddBody(part.Get(), Cylinder(5, 10, 3, 4));
  ISketchPtr sketch = SketchOn({0, 0, 0}, {1, 0, 0}, {0, kCos60, kSin60});
  int ellipses = 0;
  for (const IEdgePtr& e : body->GetEdges()) {
    IZelmarAPIObjectPtr o = One(sketch, IModelObjectPtr(e));
    ASSERT_TRUE(o);
    if (TypeOf(o) == zrDrLineSeg) {
      ILineSegmentPtr l(o);
      EXPECT_NEAR(l->GetX1(), 8, 1e-9);
      EXPECT_NEAR(l->GetX2(), 8, 1e-9);
      EXPECT_NEAR(std::fabs(l->GetY2() - l->GetY1()), 10 * kSin60, 1e-9);
      continue;
    }
    ASSERT_EQ(TypeOf(o), zrDrEllipse);
    IEllipsePtr el(o);
    EXPECT_NEAR(el->GetSemiAxisA(), 5, 1e-9);
    EXPECT_NEAR(el->GetSemiAxisB(), 5 * kCos60, 1e-9);
    EXPECT_NEAR(std::remainder(el->GetAngle(), 180), 0, 1e-9);
    EXPECT_NEAR(el->GetXc(), 3, 1e-9);
    const double low = 4 * kCos60, high = 4 * kCos60 + 10 * kSin60;
    EXPECT_TRUE(std::fabs(el->GetYc() - low) < 1e-9 || std::fabs(el->GetYc() - high) < 1e-9) << el->GetYc();
    // Drawn: R by R cos 60 about its centre.
    const Extent x = ExtentOf(IDrawingObjectPtr(o)->GetCurve2D()->GetPolyline(0.01));
    EXPECT_NEAR(x.x2 - x.x1, 10, 1e-3);
    EXPECT_NEAR(x.y2 - x.y1, 5, 1e-3);
    ++ellipses;
  }
  EXPECT_EQ(ellipses, 2);
}

/// A half disc (the arc from (5, 0) through (0, 5) to (-5, 0) closed by its
/// diameter) extruded by 10.
PkSolid* HalfDisc() {
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(0, 0), 5, PkCartPoint(5, 0), PkCartPoint(-5, 0), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(-5, 0), PkCartPoint(5, 0)));
  RPArray<PkContour> cs;
  cs.Add(c);
  return Extruded(cs, 10);
}

// The half disc's arcs pass through (0, 5) seen from above and through
// (0, -5) seen from below, whatever their direction flag.
TEST_F(SketchProjectionTest, ArcsKeepTheirSideSeenFromEitherFace) {
  IBodyPtr body = host.AddBody(part.Get(), HalfDisc());
  ASSERT_TRUE(body);
  struct Case {
    std::array<double, 3> y;
    double side;
  } cases[] = {{{0, 1, 0}, 5}, {{0, -1, 0}, -5}};
  for (const Case& k : cases) {
    ISketchPtr sketch = SketchOn({0, 0, 0}, {1, 0, 0}, k.y);
    int arcs = 0;
    for (const IEdgePtr& e : body->GetEdges()) {
      if (e->IsStraight()) continue;
      IZelmarAPIObjectPtr o = One(sketch, IModelObjectPtr(e));
      ASSERT_TRUE(o);
      ASSERT_EQ(TypeOf(o), zrDrArc);
      IArcPtr a(o);
      EXPECT_NEAR(a->GetRadius(), 5, 1e-9);
      EXPECT_NEAR(std::hypot(a->GetXc(), a->GetYc()), 0, 1e-9);
      EXPECT_NEAR(std::fabs(a->GetX1()), 5, 1e-9);
      EXPECT_NEAR(a->GetX2(), -a->GetX1(), 1e-9);
      const Extent x = ExtentOf(IDrawingObjectPtr(o)->GetCurve2D()->GetPolyline(0.1));
      if (k.side > 0) {
        EXPECT_NEAR(x.y2, 5, 1e-3);
        EXPECT_NEAR(x.y1, 0, 1e-9);
      } else {
        EXPECT_NEAR(x.y1, -5, 1e-3);
        EXPECT_NEAR(x.y2, 0, 1e-9);
      }
      ++arcs;
    }
    EXPECT_EQ(arcs, 2);
  }
}

// The half disc's arcs seen from the side (edge-on) are segments 10 long
// at heights 0 and 10; on a plane tilted 60 degrees about X they are
// polylines 10 wide and 5 cos 60 high.
TEST_F(SketchProjectionTest, ArcsSeenEdgeOnOrAtASlant) {
  IBodyPtr body = host.AddBody(part.Get(), HalfDisc());
  ASSERT_TRUE(body);
  ISketchPtr side = SketchOn({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  ISketchPtr slant = SketchOn({0, 0, 0}, {1, 0, 0}, {0, kCos60, kSin60});
  std::vector<double> heights;
  for (const IEdgePtr& e : body->GetEdges()) {
    if (e->IsStraight()) continue;
    IZelmarAPIObjectPtr o = One(side, IModelObjectPtr(e));
    ASSERT_TRUE(o);
    ASSERT_EQ(TypeOf(o), zrDrLineSeg);
    ILineSegmentPtr l(o);
    EXPECT_NEAR(std::fabs(l->GetX2() - l->GetX1()), 10, 1e-9);
    EXPECT_NEAR(l->GetY1(), l->GetY2(), 1e-9);
    heights.push_back(l->GetY1());

    o = One(slant, IModelObjectPtr(e));
    ASSERT_TRUE(o);
    ASSERT_EQ(TypeOf(o), zrDrPolyline);
    std::vector<double> p = IPolylinePtr(o)->GetPoints();
    const Extent x = ExtentOf(p);
    EXPECT_NEAR(x.x2 - x.x1, 10, 1e-9);
    EXPECT_NEAR(x.y2 - x.y1, 5 * kCos60, 0.01);
    // Every point on the ellipse (u / 5)^2 + ((v - v0) / (5 cos 60))^2 = 1.
    const double v0 = x.y1;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2)
      ASSERT_NEAR(std::hypot(p[i] / 5, (p[i + 1] - v0) / (5 * kCos60)), 1, 1e-9) << i;
  }
  std::sort(heights.begin(), heights.end());
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(heights[0], 0, 1e-9);
  EXPECT_NEAR(heights[1], 10, 1e-9);
}

// A 3D segment from (0, 0, 0) to (3, 4, 12) is the segment to (3, 4), 5
// long; one along the normal is a point; a 3D point is a point.
TEST_F(SketchProjectionTest, SegmentsAndPointsOfThePart) {
  ISketchPtr sketch = OnXOY();
  ILineSegment3DPtr seg = IAuxiliaryGeomContainerPtr(part)->GetLineSegments3D()->Add();
  seg->SetPoint(true, 0, 0, 0);
  seg->SetPoint(false, 3, 4, 12);
  IZelmarAPIObjectPtr o = One(sketch, IModelObjectPtr(seg));
  ASSERT_TRUE(o);
  ASSERT_EQ(TypeOf(o), zrDrLineSeg);
  ILineSegmentPtr l(o);
  EXPECT_EQ(l->GetX1(), 0);
  EXPECT_EQ(l->GetY1(), 0);
  EXPECT_NEAR(l->GetX2(), 3, 1e-12);
  EXPECT_NEAR(l->GetY2(), 4, 1e-12);

  seg->SetPoint(false, 0, 0, 7);
  o = One(sketch, IModelObjectPtr(seg));
  ASSERT_TRUE(o);
  EXPECT_EQ(TypeOf(o), zrDrPoint);

  IPoint3DPtr point = IModelContainerPtr(part)->GetPoints3D()->Add();
  point->SetX(1);
  point->SetY(2);
  point->SetZ(3);
  o = One(sketch, IModelObjectPtr(point));
  ASSERT_TRUE(o);
  EXPECT_EQ(TypeOf(o), zrDrPoint);
  EXPECT_EQ(IPointPtr(o)->GetX(), 1);
  EXPECT_EQ(IPointPtr(o)->GetY(), 2);
}

// A spiral of diameter 20, 30 high with a step of 10 seen along its axis is
// a polyline of three turns on the circle of radius 10, within 0.01 mm.
TEST_F(SketchProjectionTest, SpiralIsAPolylineOnItsCircle) {
  ISketchPtr sketch = OnXOY();
  ISpiral3DPtr spiral = IAuxiliaryGeomContainerPtr(part)->GetSpirals3D()->Add(o3d_cylindricSpiral);
  spiral->SetBasePlane(IModelContainerPtr(part)->GetDefaultObject(o3d_planeXOY).Get());
  spiral->SetBuildDir(true);
  spiral->SetHeight(30);
  spiral->SetStep(10);
  ICylindricSpiral3DPtr(spiral)->SetDiameter(20);
  // Not built yet: nothing to project.
  EXPECT_TRUE(sketch->AddProjectionOf(IModelObjectPtr(spiral).Get()).empty());
  ASSERT_TRUE(IModelObjectPtr(spiral)->Update());
  IZelmarAPIObjectPtr o = One(sketch, IModelObjectPtr(spiral));
  ASSERT_TRUE(o);
  ASSERT_EQ(TypeOf(o), zrDrPolyline);
  std::vector<double> p = IPolylinePtr(o)->GetPoints();
  ASSERT_GE(p.size(), 200u);
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) ASSERT_NEAR(std::hypot(p[i], p[i + 1]), 10, 0.02) << i;
  // Every chord's middle lies within the tolerance of the circle.
  for (std::size_t i = 0; i + 3 < p.size(); i += 2)
    ASSERT_GT(std::hypot((p[i] + p[i + 2]) / 2, (p[i + 1] + p[i + 3]) / 2), 10 - 0.011) << i;
  const Extent x = ExtentOf(p);
  EXPECT_NEAR(x.x2 - x.x1, 20, 0.02);
  EXPECT_NEAR(x.y2 - x.y1, 20, 0.02);
  EXPECT_NEAR(IDrawingObjectPtr(o)->GetCurve2D()->GetLength(), 3 * 2 * std::numbers::pi * 10, 0.1);
}

// A body, an object of another part, a sketch on nothing and a closed
// document give nothing; a drawing object the host refuses leaves nothing
// half drawn.
TEST_F(SketchProjectionTest, RefusalsDrawNothing) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  ISketchPtr sketch = OnXOY();
  EXPECT_TRUE(sketch->AddProjectionOf(IModelObjectPtr(body).Get()).empty());
  EXPECT_NE(host.GetJournal().Last("ISketch", "AddProjectionOf")->Result.find("a body"), std::string::npos);
  EXPECT_TRUE(sketch->AddProjectionOf(IModelObjectPtr(sketch).Get()).empty());
  EXPECT_TRUE(sketch->AddProjectionOf(nullptr).empty());

  IZelmarDocumentPtr other = NewPart();
  IBodyPtr elsewhere = host.AddBody(Top(other).Get(), Box(1, 1, 1));
  EXPECT_TRUE(sketch->AddProjectionOf(IModelObjectPtr(elsewhere->GetEdges()[0]).Get()).empty());
  EXPECT_NE(host.GetJournal().Last("ISketch", "AddProjectionOf")->Result.find("another part"), std::string::npos);

  ISketchPtr nowhere(host.AddSketch(part.Get(), nullptr));
  ASSERT_TRUE(nowhere);
  EXPECT_TRUE(nowhere->AddProjectionOf(IModelObjectPtr(body->GetEdges()[0]).Get()).empty());

  // The third segment of the top face is refused: the first two go too.
  host.GetFailures().Inject("ILineSegment", "Update", FailMode::False, 1, 2);
  EXPECT_TRUE(sketch->AddProjectionOf(FaceAtZ(body, 5).Get()).empty());
  EXPECT_EQ(host.GetFailures().Hits(), 1);
  host.GetFailures().Clear();
  EXPECT_TRUE(Drawn(sketch).empty());

  IModelObjectPtr edge(body->GetEdges()[0]);
  ASSERT_TRUE(doc->Close(false));
  EXPECT_TRUE(sketch->AddProjectionOf(edge.Get()).empty());
}

}  // namespace

TEST_F(SketchProjectionTest, SketchOnAPlaneTheHostMadeFromAFrame) {
  // The plane z = 100 with its X axis along world Y: the point (3, 4, 100)
  // lies at (4, -3) in the sketch.
  IModelObjectPtr plane = host.AddPlane(part.Get(), {0, 0, 100}, {0, 1, 0}, {-1, 0, 0});
  ISketchPtr s(host.AddSketch(part.Get(), plane.Get()));
  double u = 0, v = 0;
  ASSERT_TRUE(s->GetLocalPoint(3, 4, 100, u, v));
  EXPECT_NEAR(u, 4, 1e-9);
  EXPECT_NEAR(v, -3, 1e-9);
  // (0, 0, 0) - (0, 10, 50) falls on (0, 0) - (10, 0).
  ILineSegment3DPtr seg = IAuxiliaryGeomContainerPtr(part)->GetLineSegments3D()->Add();
  seg->SetPoint(true, 0, 0, 0);
  seg->SetPoint(false, 0, 10, 50);
  IZelmarAPIObjectPtr made = One(s, IModelObjectPtr(seg));
  ASSERT_TRUE(made);
  ASSERT_EQ(TypeOf(made), zrDrLineSeg);
  ILineSegmentPtr l(made);
  EXPECT_NEAR(l->GetX1(), 0, 1e-12);
  EXPECT_NEAR(l->GetY1(), 0, 1e-12);
  EXPECT_NEAR(l->GetX2(), 10, 1e-12);
  EXPECT_NEAR(l->GetY2(), 0, 1e-12);
}
