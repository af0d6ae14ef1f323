// The API views of a body's topology on kernel-built boxes, cylinders and a
// helix: faces with their surfaces, edges with their curves and vertices,
// boxes, forms, parameters, measure units, and construction planes and
// sketches.
#include <cmath>

#include "HostFixture.h"
#include "platform/p7k/PkGeometry.h"

using namespace zrapi;

namespace {

// Builds small shapes, walks their faces and edges through the API views and compares sizes, kinds
// and directions with values worked out from the dimensions given to the kernel. The host places
// each body in the fixture's part; its faces then lead to surfaces and its edges to curves. The
// loops assume no order of faces or edges: they pick the wanted ones by a condition, and a counter
// checked after such a loop shows that it did not skip everything.
constexpr double kPi = 3.14159265358979323846;

struct Box6 {
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
};

// GetGabarit's result is ignored: if it wrote nothing, the zeros of Box6 would remain and the
// callers' size checks would fail.
Box6 BoxOf(const IMathCurve3DPtr& c) {
  Box6 b;
  c->GetGabarit(b.x1, b.y1, b.z1, b.x2, b.y2, b.z2);
  return b;
}

}  // namespace

class TopologyTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
};

TEST_F(TopologyTest, BoxFacesEdgesAndVertices) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  Box6 b;
  ASSERT_TRUE(body->GetGabarit(b.x1, b.y1, b.z1, b.x2, b.y2, b.z2));
  EXPECT_NEAR(b.x1, 0, 1e-6);
  EXPECT_NEAR(b.y1, 0, 1e-6);
  EXPECT_NEAR(b.z1, 0, 1e-6);
  EXPECT_NEAR(b.x2, 10, 1e-6);
  EXPECT_NEAR(b.y2, 20, 1e-6);
  EXPECT_NEAR(b.z2, 5, 1e-6);

  // the body as a feature of its topology
  IFeaturePtr asFeature(body);
  ASSERT_TRUE(asFeature);
  EXPECT_EQ(asFeature->GetSubObjects({o3d_face}).size(), 6u);
  EXPECT_EQ(asFeature->GetSubObjects({o3d_edge}).size(), 12u);
  EXPECT_FALSE(IModelObjectPtr(body)->GetParentFeature());  // no feature made it

  // Unit 1 is square millimetres and unit 2 square centimetres: the six faces make 700 of the
  // first and 7 of the second.
  double mm2 = 0, cm2 = 0;
  for (const IFacePtr& f : body->GetFaces()) {
    EXPECT_TRUE(f->IsPlanar());
    mm2 += f->GetArea(1);
    cm2 += f->GetArea(2);
    EXPECT_EQ(f->GetArea(7), 0);  // no such unit
    TVOfMO edges = IFeaturePtr(f)->GetSubObjects({o3d_edge});
    ASSERT_EQ(edges.size(), 4u);
    for (const IModelObjectPtr& e : edges) EXPECT_TRUE(IsSameObject(IEdgePtr(e)->GetBody(), body));
  }
  EXPECT_NEAR(mm2, 2 * (200 + 50 + 100), 1e-6);
  EXPECT_NEAR(cm2, 7, 1e-8);

  double mm = 0;
  // GetEdges gives each edge once, so the lengths add up to 4 * 35 = 140; gathered face by face,
  // each edge would count twice.
  for (const IEdgePtr& e : body->GetEdges()) {
    ASSERT_TRUE(e->IsStraight());
    IMathCurve3DPtr c = e->GetCurve();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsLineSeg());
    EXPECT_FALSE(c->IsCircleOrArc() || c->IsEllipse() || c->IsNurbs() || c->IsOther());
    // a line runs by length, from its start vertex to its end vertex
    const double len = e->GetLength(1);
    EXPECT_NEAR(c->GetParamMax() - c->GetParamMin(), len, 1e-9);
    EXPECT_NEAR(c->GetLength(3), len / 1000, 1e-12);
    IVertexPtr v0 = e->GetVertex(true), v1 = e->GetVertex(false);
    ASSERT_TRUE(v0 && v1);
    EXPECT_EQ(IModelObjectPtr(v0)->GetModelObjectType(), o3d_vertex);
    double x0, y0, z0, x1, y1, z1, px, py, pz, tx, ty, tz;
    v0->GetPoint(x0, y0, z0);
    v1->GetPoint(x1, y1, z1);
    EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0, z1 - z0), len, 1e-9);
    c->GetPoint(c->GetParamMin(), px, py, pz);
    EXPECT_NEAR(std::hypot(px - x0, py - y0, pz - z0), 0, 1e-9);
    c->GetTangent(c->GetParamMin(), tx, ty, tz);
    EXPECT_NEAR(tx * (x1 - x0) + ty * (y1 - y0) + tz * (z1 - z0), len, 1e-9);  // unit, towards the end
    const Box6 cb = BoxOf(c);
    // The edges run parallel to the axes, so two of the three extents are zero and the sum is the
    // length. A turned box would break this.
    EXPECT_NEAR((cb.x2 - cb.x1) + (cb.y2 - cb.y1) + (cb.z2 - cb.z1), len, 1e-6);
    mm += len;
  }
  EXPECT_NEAR(mm, 4 * (10 + 20 + 5), 1e-9);
}

TEST_F(TopologyTest, PlaneSurfaceHasItsPlacementAndOutwardFaceNormal) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  int tops = 0;
  for (const IFacePtr& f : body->GetFaces()) {
    IMathSurface3DPtr s = f->GetSurface();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsPlanar());
    Box6 b;
    s->GetGabarit(b.x1, b.y1, b.z1, b.x2, b.y2, b.z2);
    // The bottom has both z at 0 and the sides span 0 to 5, so only the top gets past this line.
    if (std::fabs(b.z1 - 5) > 1e-6 || std::fabs(b.z2 - 5) > 1e-6) continue;
    ++tops;  // the top face z = 5: its box is the face's, 10 x 20
    EXPECT_NEAR(b.x2 - b.x1, 10, 1e-6);
    EXPECT_NEAR(b.y2 - b.y1, 20, 1e-6);
    double u, v, nx, ny, nz;
    ASSERT_TRUE(s->GetParamUV(5, 10, 5, u, v, 0));
    s->GetNormal(u, v, nx, ny, nz);
    // The surface's own normal may point into the body; a false orientation means the face looks
    // the other way, so the sign is turned.
    if (!f->GetOrientation()) nz = -nz;
    EXPECT_NEAR(nz, 1, 1e-9);  // the face looks out of the box
    IPlacement3DPtr p = s->GetPlacement();
    ASSERT_TRUE(p);
    double ox, oy, oz, xx, xy, xz, yx, yy, yz;
    p->GetOrigin(ox, oy, oz);
    p->GetAxis(o3d_axisOX, xx, xy, xz);
    p->GetAxis(o3d_axisOY, yx, yy, yz);
    EXPECT_NEAR(oz, 5, 1e-9);
    EXPECT_NEAR(xz, 0, 1e-9);
    EXPECT_NEAR(yz, 0, 1e-9);
    // Both axes have no z part, so x and y alone give the dot product, and zero means a right
    // angle.
    EXPECT_NEAR(xx * yx + xy * yy, 0, 1e-9);
  }
  EXPECT_EQ(tops, 1);
}

TEST_F(TopologyTest, CylinderHasClosedCircularEdgesAndACurvedSide) {
  IBodyPtr body = host.AddBody(part.Get(), Cylinder(5, 10));
  std::vector<IFacePtr> faces = body->GetFaces();
  ASSERT_EQ(faces.size(), 3u);
  int curved = 0;
  for (const IFacePtr& f : faces) {
    if (f->IsPlanar()) continue;
    ++curved;
    // The side's area is 2 * pi * r * h with r = 5 and h = 10.
    EXPECT_NEAR(f->GetArea(1), 100 * kPi, 1e-3);
    IMathSurface3DPtr s = f->GetSurface();
    EXPECT_FALSE(s->IsPlanar());
    double u, v, nx, ny, nz;
    // The point (5, 0, 4) lies on the side where outward is exactly +x.
    ASSERT_TRUE(s->GetParamUV(5, 0, 4, u, v, 0));
    s->GetNormal(u, v, nx, ny, nz);
    if (!f->GetOrientation()) nx = -nx, ny = -ny, nz = -nz;
    EXPECT_NEAR(nx, 1, 1e-6);  // out of the cylinder at (5, 0)
    EXPECT_NEAR(nz, 0, 1e-9);
  }
  EXPECT_EQ(curved, 1);
  int circles = 0;
  for (const IEdgePtr& e : body->GetEdges()) {
    IMathCurve3DPtr c = e->GetCurve();
    // Edges without a curve or of another kind are passed over. The two circles are the rims of
    // the caps, 2 * pi * 5 = 10 pi mm around, which is pi cm in unit 2.
    if (!c || !c->IsCircleOrArc()) continue;
    ++circles;
    EXPECT_FALSE(e->GetVertex(true));  // a closed edge has none
    EXPECT_FALSE(e->GetVertex(false));
    EXPECT_FALSE(e->IsStraight());
    EXPECT_NEAR(c->GetParamMax() - c->GetParamMin(), 2 * kPi, 1e-9);  // by angle
    EXPECT_NEAR(e->GetLength(1), 10 * kPi, 1e-6);
    EXPECT_NEAR(e->GetLength(2), kPi, 1e-7);
    const Box6 b = BoxOf(c);
    EXPECT_NEAR(b.x2 - b.x1, 10, 1e-6);
  }
  EXPECT_EQ(circles, 2);
}

TEST_F(TopologyTest, HelixEdgeIsABSplineByAngle) {
  PkPlacement3D place;
  // Equal radii of 5 give a helix that does not taper; a height of 20 at 5 a turn makes 4 turns,
  // so the angle runs over 8 pi.
  PkCurve3D* helix = PkConeSpiral::Create(place, 5, 5, 20, 5);  // 4 turns
  ASSERT_TRUE(helix);
  // Holds a reference while RuledSheet uses the curve. DropRef gives it back, and helix must not
  // be used here after that.
  helix->AddRef();
  IBodyPtr body = host.AddBody(part.Get(), RuledSheet(*helix, PkVector3D(0, 0, 2)));
  PkRefItem::DropRef(helix);
  ASSERT_TRUE(body);
  int found = 0;
  for (const IEdgePtr& e : body->GetEdges()) {
    IMathCurve3DPtr c = e->GetCurve();
    if (!c || !c->IsNurbs() || e->IsStraight()) continue;  // the rulings are straight B-splines
    ++found;
    EXPECT_FALSE(c->IsLineSeg() || c->IsCircleOrArc() || c->IsEllipse() || c->IsOther());
    EXPECT_NEAR(c->GetParamMax() - c->GetParamMin(), 8 * kPi, 1e-6);
    // Unrolled, one turn is the hypotenuse of the circumference 10 pi and the rise 5, about 31.81
    // mm, so 4 turns make about 127.2.
    EXPECT_NEAR(e->GetLength(1), 4 * std::hypot(10 * kPi, 5.0), 1e-3);
    const Box6 b = BoxOf(c);
    EXPECT_NEAR(b.z2 - b.z1, 20, 1e-3);
  }
  EXPECT_EQ(found, 2);  // the helix and its copy 2 mm up
}

TEST_F(TopologyTest, SketchOnAConstructionPlaneGivesThePlaneSurface) {
  IModelObjectPtr plane = host.AddPlane(part.Get(), {1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(plane);
  EXPECT_FALSE(host.AddPlane(part.Get(), {0, 0, 0}, {0, 0, 0}, {0, 1, 0}));  // no X direction
  ISketchPtr sketch(host.AddSketch(part.Get(), plane.Get()));
  ASSERT_TRUE(sketch);
  EXPECT_EQ(IModelObjectPtr(sketch)->GetModelObjectType(), o3d_sketch);
  IPlane3DPtr on(sketch->GetPlaneObject());
  ASSERT_TRUE(on);
  IMathSurface3DPtr s = on->GetSurface();
  ASSERT_TRUE(s && s->IsPlanar());
  IPlacement3DPtr p = s->GetPlacement();
  ASSERT_TRUE(p);
  // The nine numbers are the origin and then the two directions, as they were given to AddPlane.
  std::vector<double> a = p->GetArray();
  const double expected[] = {1, 2, 3, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], expected[i], 1e-9) << i;
  // a sketch on a face lies on no construction plane
  IBodyPtr body = host.AddBody(part.Get(), Box(1, 1, 1));
  ISketchPtr onFace(host.AddSketch(part.Get(), body->GetFaces()[0].Get()));
  // The conversion to IPlane3DPtr comes out null for a face, even though a box's face is flat.
  EXPECT_FALSE(IPlane3DPtr(onFace->GetPlaneObject()));
}
