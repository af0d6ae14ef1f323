// Host edges, faces and vertices on kernel-built boxes, cylinders, strips,
// B-splines and a helix read back through the host's views; the shortcuts
// onto the host-API modeler.
#include "Z3DFixture.h"

#include "platform/p7k/PkGeometry.h"
#include <cmath>
#include <utility>

using namespace drApi;
using zrapi::IBodyPtr;
using zrapi::IEdgePtr;
using zrapi::IFacePtr;

namespace {

/// The edge of a sheet that runs along y = 0 and is not straight (the
/// curve the sheet was ruled from), or the first one along y = 0.
IEdgePtr EdgeAlongY0(const IBodyPtr& b, bool curved)
{
  for (const IEdgePtr& e : b->GetEdges()) {
    TCube3D g;
    e->GetCurve()->GetGabarit(g.Min.x, g.Min.y, g.Min.z, g.Max.x, g.Max.y, g.Max.z);
    if (std::fabs(g.Min.y) < 1e-6 && std::fabs(g.Max.y) < 1e-6 && e->IsStraight() != curved)
      return e;
  }
  return nullptr;
}

PkCurve3D* Nurbs(std::initializer_list<PkCartPoint3D> poles)
{
  return PkNurbs3D::Create(poles, {0, 0, 1, 2, 3, 4, 4}, 1);
}

}  // namespace

TEST_F(Z3DTest, EquEdgeOfItselfOfAReversedCopyAndOfALongerOne)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  for (const IEdgePtr& e : box->GetEdges())
    for (double eps : {0.0, 1e-3, 1.0})
      EXPECT_TRUE(EquEdge(e, e, eps)) << eps;

  // one segment in two strips, run the other way in the second
  IEdgePtr a = EdgeAlongY0(Add(Strip({0, 0, 0}, {10, 0, 0}, 5)), false);
  IEdgePtr b = EdgeAlongY0(Add(Strip({10, 0, 0}, {0, 0, 0}, -5)), false);
  ASSERT_TRUE(a && b);
  TEdge ta(a), tb(b);
  ta.EvaluateCurve();
  tb.EvaluateCurve();
  ASSERT_TRUE(ta.P0 == tb.P1 && ta.P1 == tb.P0) << "the copy runs the other way";
  EXPECT_TRUE(EquEdge(a, b, 0.001));
  EXPECT_TRUE(EquEdge(b, a, 0.001));

  // 1e-5 longer: unequal whatever the tolerance
  IEdgePtr longer = EdgeAlongY0(Add(Strip({0, 0, 0}, {10.00001, 0, 0}, 5)), false);
  EXPECT_FALSE(EquEdge(a, longer, 0.1));
  EXPECT_FALSE(EquEdge(a, nullptr, 1.0));
  // the same length but another form: a straight edge against an arc of the
  // same box extent fails on the form or the samples
  IBodyPtr cyl = Add(Cylinder(5, 10));
  for (const IEdgePtr& e : cyl->GetEdges())
    EXPECT_FALSE(EquEdge(a, e, 0.1));
}

TEST_F(Z3DTest, EquFaceComparesAreaBoxAndEdgesInOrder)
{
  IBodyPtr one = Add(Box(10, 20, 5)), two = Add(Box(10, 20, 5)), other = Add(Box(10, 20, 6));
  const IFacePtr f1 = FaceAt(one, 2, 0), f2 = FaceAt(two, 2, 0), f3 = FaceAt(other, 2, 0);
  ASSERT_TRUE(f1 && f2 && f3);
  EXPECT_TRUE(EquFace(f1, f2, 0.001));  // copies keep their edge order
  EXPECT_TRUE(EquFace(f1, f3, 0.001));  // the same bottom under a taller box
  EXPECT_FALSE(EquFace(f1, FaceAt(other, 2, 6), 0.001));  // 6 mm up
  EXPECT_FALSE(EquFace(f1, FaceAt(one, 1, 0), 1.0));       // 50 mm2 against 200 mm2
  EXPECT_FALSE(EquFace(f1, nullptr, 1.0));
}

TEST_F(Z3DTest, EdgesInPlanes)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  int flat = 0, upright = 0;
  for (const IEdgePtr& e : box->GetEdges()) {
    TEdge t(e);
    const bool level = std::fabs(t.P0.z - t.P1.z) < 1e-9;
    EXPECT_EQ(EdgeInPlaneXOY(e), level);
    if (level) {
      EXPECT_TRUE(EdgeInPlaneZ(e, t.P0.z));
      ++flat;
    } else {
      EXPECT_FALSE(EdgeInPlaneZ(e, 0));
      ++upright;
    }
  }
  EXPECT_EQ(flat, 8);
  EXPECT_EQ(upright, 4);
  for (const IEdgePtr& e : Add(Cylinder(5, 10))->GetEdges()) {
    if (e->GetCurve()->IsCircleOrArc()) {
      EXPECT_TRUE(EdgeInPlaneXOY(e));  // circles at z = 0 and z = 10
    }
  }

  PkCurve3D* helix = PkConeSpiral::Create(PkPlacement3D(), 5, 5, 20, 5);
  helix->AddRef();
  IBodyPtr ribbon = Add(RuledSheet(*helix, PkVector3D(0, 0, 2)));
  PkRefItem::DropRef(helix);
  int helices = 0;
  for (const IEdgePtr& e : ribbon->GetEdges())
    if (!e->IsStraight()) {
      EXPECT_FALSE(EdgeInPlaneXOY(e));
      ++helices;
    }
  EXPECT_EQ(helices, 2);

  // flat only on its first parameter unit: sampled at its own minimum,
  // middle and maximum parameter, not at 0, 0.5 and 1
  PkCurve3D* rising = Nurbs({{0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 0, 5}, {40, 0, 5}});
  PkCurve3D* level = Nurbs({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
  rising->AddRef();
  level->AddRef();
  const IEdgePtr r = EdgeAlongY0(Add(RuledSheet(*rising, PkVector3D(0, 5, 0))), true);
  const IEdgePtr l = EdgeAlongY0(Add(RuledSheet(*level, PkVector3D(0, 5, 0))), false);
  PkRefItem::DropRef(rising);
  PkRefItem::DropRef(level);
  ASSERT_TRUE(r && l);
  ASSERT_NEAR(r->GetCurve()->GetParamMax() - r->GetCurve()->GetParamMin(), 4, 1e-9);
  EXPECT_FALSE(EdgeInPlaneZ(r, 0));
  EXPECT_TRUE(EdgeInPlaneZ(l, 0));
  EXPECT_FALSE(EdgeInPlaneZ(l, 1e-3));
  EXPECT_FALSE(EdgeInPlaneZ(nullptr, 0));

  TPoint3D p(-1, -1, -1);
  GetCurvePoint3D(r, 0.5, p);  // the middle of the range: the pole (20, 0, 5)
  EXPECT_TRUE(p == TPoint3D(20, 0, 5));
  GetCurvePoint3D(nullptr, 0.5, p);
  EXPECT_TRUE(p == TPoint3D(20, 0, 5));  // unchanged
}

TEST_F(Z3DTest, GetLinkEdgeOfAdjacentFacesAndOfCollinearOverlappingEdges)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  const IFacePtr bottom = FaceAt(box, 2, 0), front = FaceAt(box, 1, 0), top = FaceAt(box, 2, 5);
  const IEdgePtr shared = GetLinkEdge(bottom, front, 0);
  ASSERT_TRUE(shared);
  TEdge t(shared);
  EXPECT_NEAR(t.P0.y + t.P1.y + t.P0.z + t.P1.z, 0, 1e-9);  // the edge y = 0, z = 0
  EXPECT_NEAR(shared->GetLength(1), 10, 1e-9);
  EXPECT_TRUE(ExistEdge(bottom, shared));
  EXPECT_TRUE(ExistEdge(front, shared));
  EXPECT_FALSE(ExistEdge(top, shared));
  // it is F1's own edge, at its position in F1's list
  const TAOfEdge edges(bottom);
  ASSERT_EQ(edges.Count, 4);
  Integer at = -1;
  for (Integer i = 0; i < edges.Count; ++i)
    if (zrapi::IsSameObject(edges[i], shared))
      at = i;
  ASSERT_GE(at, 0);
  EXPECT_TRUE(zrapi::IsSameObject(GetLinkEdge(bottom, front, at), shared));
  EXPECT_FALSE(GetLinkEdge(bottom, front, at + 1));
  EXPECT_FALSE(GetLinkEdge(bottom, top, 0));  // opposite faces

  // a 10 mm edge of one top face against a collinear 4 mm edge of another
  IBodyPtr small = Add(BoxAt(2, 20, 4, 4, 5));
  const IFacePtr smallTop = FaceAt(small, 2, 5);
  const IEdgePtr link = GetLinkEdge(top, smallTop, 0);
  ASSERT_TRUE(link);
  EXPECT_NEAR(link->GetLength(1), 10, 1e-9);
  TEdge tl(link);
  EXPECT_NEAR(tl.P0.y, 20, 1e-9);
  EXPECT_NEAR(tl.P1.y, 20, 1e-9);
  // far away: no edge
  EXPECT_FALSE(GetLinkEdge(top, FaceAt(Add(BoxAt(50, 50, 4, 4, 5)), 2, 5), 0));
}

TEST_F(Z3DTest, SmoothJoinOfACylinderAndItsTangentPlane)
{
  // a quarter of a cylinder r = 5 about z, then the plane y = 5 it touches
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(0, 0), 5, PkCartPoint(5, 0), PkCartPoint(0, 5), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 5), PkCartPoint(-10, 5)));
  RPArray<PkContour> cs;
  cs.Add(c);
  IBodyPtr sheet = Add(Extruded(cs, 10, false));
  ASSERT_TRUE(sheet);
  std::vector<IFacePtr> faces = sheet->GetFaces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NE(faces[0]->IsPlanar(), faces[1]->IsPlanar());
  EXPECT_TRUE(isSmoothedLinked(faces[0], faces[1]));
  EXPECT_TRUE(isSmoothedLinked(faces[1], faces[0]));

  IBodyPtr box = Add(Box(10, 20, 5));
  EXPECT_FALSE(isSmoothedLinked(FaceAt(box, 2, 0), FaceAt(box, 1, 0)));  // 90 degrees
  EXPECT_FALSE(isSmoothedLinked(FaceAt(box, 2, 0), FaceAt(box, 2, 5)));  // nothing shared
  EXPECT_FALSE(isSmoothedLinked(nullptr, faces[0]));
}

TEST_F(Z3DTest, BentSheetsAreSmoothBelowAboutThirtyTwoDegrees)
{
  // Two strips of a sheet meeting at x = 10, the second turned up by the
  // angle: their normals differ by it. cos 20 = 0.940 and cos 30 = 0.866 lie
  // above 0.85; cos 35 = 0.819 does not.
  const double pi = 3.14159265358979323846;
  for (const auto& [degrees, smooth] : {std::pair{20.0, true}, {30.0, true}, {35.0, false}}) {
    const double a = degrees * pi / 180;
    auto* c = new PkContour;
    c->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
    c->AddSegment(new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(10 + 10 * std::cos(a), 10 * std::sin(a))));
    RPArray<PkContour> cs;
    cs.Add(c);
    IBodyPtr sheet = Add(Extruded(cs, 10, false));
    ASSERT_TRUE(sheet) << degrees;
    std::vector<IFacePtr> faces = sheet->GetFaces();
    ASSERT_EQ(faces.size(), 2u) << degrees;
    EXPECT_EQ(isSmoothedLinked(faces[0], faces[1]), smooth) << degrees;
    EXPECT_EQ(isSmoothedLinked(faces[1], faces[0]), smooth) << degrees;
  }
}

TEST_F(Z3DTest, TEdgeTangentsPointIntoTheEdge)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  for (const IEdgePtr& e : box->GetEdges()) {
    TEdge t(e);
    const TPoint3D v0 = t.P0, v1 = t.P1;
    t.EvaluateCurve();
    EXPECT_TRUE(t.P0 == v0 && t.P1 == v1);  // the curve runs from V0 to V1
    EXPECT_TRUE(t.CurveDirection);
    EXPECT_NEAR(t.Length, v0.DistanceTo(v1), 1e-9);
    TVector3D at1, at0;
    t.GetTangent(true, at1);
    t.GetTangent(false, at0);
    const TVector3D back(t.P1, t.P0);
    EXPECT_NEAR(at1 * back, t.Length, 1e-9);   // from P1 towards P0
    EXPECT_NEAR(at0 * back, -t.Length, 1e-9);  // from P0 towards P1
    EXPECT_NEAR(t.GetDt(1.0) * t.Length, t.GetTMax() - t.GetTMin(), 1e-9);
    TPoint3D mid;
    t.PointOn((t.GetTMin() + t.GetTMax()) / 2, mid);
    EXPECT_NEAR(mid.DistanceTo(v0), t.Length / 2, 1e-9);
  }
  // a closed edge has no vertices: Set reads its curve at once
  for (const IEdgePtr& e : Add(Cylinder(5, 10))->GetEdges()) {
    if (!e->GetCurve()->IsCircleOrArc())
      continue;
    TEdge t;
    t.Set(e);
    EXPECT_FALSE(t.V0);
    EXPECT_NEAR(t.Length, 10 * M_PI, 1e-6);
    EXPECT_TRUE(t.P0 == t.P1);
  }
}

TEST_F(Z3DTest, ColinearEdgesAndWhichEndsAListTouches)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  const IEdgePtr e = EdgeBetween(box, {0, 0, 0}, {10, 0, 0});
  ASSERT_TRUE(e);
  const TEdge E(e);
  const TPoint3D start = E.P0, end = E.P1;
  // an upright edge at each end, and an edge touching neither
  const IEdgePtr atStart = EdgeBetween(box, start, {start.x, start.y, 5});
  const IEdgePtr atEnd = EdgeBetween(box, end, {end.x, end.y, 5});
  const IEdgePtr apart = EdgeBetween(box, {0, 20, 5}, {10, 20, 5});
  ASSERT_TRUE(atStart && atEnd && apart);

  struct Case {
    std::vector<IEdgePtr> list;
    UInteger expected;
  } cases[] = {
    {{}, 0},
    {{apart}, 0},
    {{apart, atStart}, 1},
    {{atEnd}, 2},
    {{atStart, atEnd}, 3},
    {{atEnd, atStart}, 3},
    {{e}, 3},
  };
  for (const Case& c : cases) {
    TAOfEdge list;
    for (const IEdgePtr& l : c.list)
      list.Add(l);
    EXPECT_EQ(list.ExistVertex(E), c.expected) << c.list.size();
  }
  TAOfEdge list;
  list.Add(apart);
  EXPECT_FALSE(list.Exist(e));
  list.Add(e);
  EXPECT_TRUE(list.Exist(e));
  EXPECT_FALSE(list.Exist(nullptr));
  EXPECT_EQ(TAOfEdge(zrapi::TVOfMO{zrapi::IModelObjectPtr(e), zrapi::IModelObjectPtr(FaceAt(box, 2, 0))}).Count, 2);

  // the top edge above is colinear (the same chord); an upright one is not
  const TEdge above(EdgeBetween(box, {0, 0, 5}, {10, 0, 5}));
  EXPECT_TRUE(E.IsColinear(above));
  EXPECT_FALSE(E.IsColinear(TEdge(atStart)));
}

TEST_F(Z3DTest, PlacementsOfPlanesAndSketches)
{
  IBodyPtr cyl = Add(Cylinder(5, 10));
  TPlacement3D p;
  for (const IFacePtr& f : cyl->GetFaces())
    EXPECT_EQ(GetPlacement3D(f->GetSurface(), p), f->IsPlanar());
  EXPECT_FALSE(GetPlacement3D(IMathSurface3DPtr(), p));

  zrapi::IModelObjectPtr plane = host.AddPlane(part.Get(), {1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  zrapi::ISketchPtr sketch(host.AddSketch(part.Get(), plane.Get()));
  ASSERT_TRUE(GetPlacement3D(sketch, p));
  EXPECT_TRUE(p.O == TPoint3D(1, 2, 3));
  EXPECT_TRUE(p.AX == TPoint3D(0, 1, 0));
  EXPECT_TRUE(p.AY == TPoint3D(0, 0, 1));
  EXPECT_TRUE(p.AZ == TPoint3D(1, 0, 0));
  zrapi::ISketchPtr onFace(host.AddSketch(part.Get(), FaceAt(cyl, 2, 10).Get()));
  EXPECT_FALSE(GetPlacement3D(onFace, p));
  EXPECT_FALSE(GetPlacement3D(zrapi::ISketchPtr(), p));
}

TEST_F(Z3DTest, ShortcutsForwardToTheModeler)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  const IFacePtr face = box->GetFaces()[0];
  const TVUI8 bytes{1, 2, 250};
  ASSERT_TRUE(drSetUserData(doc, "Tag", bytes, false, zrapi::IZelmarAPIObjectPtr(face)));
  TVUI8 read;
  ASSERT_TRUE(drGetUserData(doc, "Tag", read, zrapi::IZelmarAPIObjectPtr(face)));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(drGetUserData(doc, "Tag", read, nullptr));  // tied to the face, not the document

  // the shortcut holds its own references only for the call: it keeps no
  // more of them than the modeler's own call (whose mate keeps its base
  // objects)
  zrapi::IModelObjectPtr o1(face), o2(box);
  auto count = [](const zrapi::IModelObjectPtr& o) {
    o->AddRef();
    return o->Release();
  };
  const unsigned long before = count(o1);
  const Boolean viaShortcut = drMate(mc_Distance, o1, o2, 1, 0, 12.5, "d1");
  const unsigned long afterShortcut = count(o1);
  EXPECT_EQ(viaShortcut, MA.drMate(mc_Distance, o1, o2, 1, 0, 12.5, "d1"));
  EXPECT_EQ(count(o1) - afterShortcut, afterShortcut - before);
  drPlanePerpendEdgeVertex(zrapi::IModelObjectPtr(box->GetEdges()[0]), nullptr);

  drApi::SetColor(zrapi::IModelObjectPtr(box), 0x0000FF, 0.25);
  zrapi::IColorParamPtr colour(box);
  EXPECT_EQ(colour->GetColor(), 0x0000FF);
  EXPECT_EQ(colour->GetTransparency(), 0.25);
  EXPECT_EQ(colour->GetShininess(), 0.95);
  drApi::SetColor(zrapi::IModelObjectPtr(face), 0x00FF00, 1.0);  // a face carries no colour of its own
  EXPECT_EQ(colour->GetColor(), 0x0000FF);
}
