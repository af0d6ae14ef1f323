// What the placement process keeps of a placement (preview mates, picks, the
// phantom's placement), the measurements of a part, and the face, edge and
// thread queries the measuring and mating commands ask.
#include <cmath>

#include "HostFixture.h"

using namespace zrapi;

namespace {

constexpr double kPi = 3.14159265358979323846;

/// The face of the body whose outward normal is (nx, ny, nz); none when no
/// planar face has it.
IFacePtr FaceByNormal(const IBodyPtr& body, double nx, double ny, double nz) {
  for (const IFacePtr& f : body->GetFaces()) {
    if (!f->IsPlanar()) continue;
    IPlacement3DPtr p = f->GetSurface()->GetPlacement();
    double x, y, z;
    p->GetAxis(o3d_axisOZ, x, y, z);
    if (!f->GetOrientation()) x = -x, y = -y, z = -z;
    if (std::fabs(x - nx) + std::fabs(y - ny) + std::fabs(z - nz) < 1e-6) return f;
  }
  return nullptr;
}

/// The straight edge of the body running along the axis (dx, dy, dz) whose
/// start lies at the origin or whose end does.
IEdgePtr EdgeAlong(const IBodyPtr& body, double dx, double dy, double dz) {
  for (const IEdgePtr& e : body->GetEdges()) {
    if (!e->IsStraight()) continue;
    IMathCurve3DPtr c = e->GetCurve();
    double x0, y0, z0, x1, y1, z1;
    c->GetPoint(c->GetParamMin(), x0, y0, z0);
    c->GetPoint(c->GetParamMax(), x1, y1, z1);
    const double len = e->GetLength(1);
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len, uz = (z1 - z0) / len;
    const bool along = std::fabs(std::fabs(ux * dx + uy * dy + uz * dz) - 1) < 1e-9;
    const bool atOrigin = std::hypot(x0, y0, z0) < 1e-9 || std::hypot(x1, y1, z1) < 1e-9;
    if (along && atOrigin) return e;
  }
  return nullptr;
}

template <class P>
IModelObjectPtr M(const P& p) {
  return IModelObjectPtr(p);
}

}  // namespace

class MeasurementsTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
};

TEST_F(MeasurementsTest, DistancesAnglesAndEdgeLengthsOfABox) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  IMeasurementContainerPtr container(part);
  ASSERT_TRUE(container);
  IDistanceAndAngleMeasurementsPtr da = container->GetDistanceAndAngleMeasurements();
  IEdgeLengthMeasurementsPtr lengths = container->GetEdgeLengthMeasurements();
  ASSERT_TRUE(da && lengths);
  EXPECT_EQ(da->GetCount(), 0);
  IDistanceAndAngleMeasurementPtr m = da->Add();
  ASSERT_TRUE(m);
  EXPECT_EQ(da->GetCount(), 1);
  EXPECT_TRUE(IsSameObject(da->GetItem(0), m));
  EXPECT_FALSE(da->GetItem(1));

  IFacePtr top = FaceByNormal(body, 0, 0, 1), bottom = FaceByNormal(body, 0, 0, -1);
  IFacePtr left = FaceByNormal(body, -1, 0, 0), right = FaceByNormal(body, 1, 0, 0);
  ASSERT_TRUE(top && bottom && left && right);
  struct Case {
    IModelObjectPtr a, b;
    double distance, angle;
  } cases[] = {
      {M(top), M(bottom), 5, 180},    // parallel faces 5 apart, normals opposed
      {M(top), M(left), 0, 90},       // faces meeting at an edge
      {M(left), M(right), 10, 180},
      {M(EdgeAlong(body, 1, 0, 0)), M(EdgeAlong(body, 0, 1, 0)), 0, 90},
      {M(EdgeAlong(body, 0, 0, 1)), M(right), 10, 90},  // an edge across the face's normal
      {M(top), nullptr, 0, 0},        // no second object
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.a);
    EXPECT_TRUE(m->SetObject(1, c.a.Get()));
    EXPECT_TRUE(m->SetObject(2, c.b.Get()));
    EXPECT_NEAR(m->GetDistance(), c.distance, 1e-6);
    EXPECT_NEAR(m->GetAngle(), c.angle, 1e-6);
  }
  EXPECT_FALSE(m->SetObject(3, M(top).Get()));

  // A face counts its boundary, an edge its length, a vertex nothing.
  IEdgeLengthMeasurementPtr l = lengths->Add();
  IVertexPtr corner = EdgeAlong(body, 1, 0, 0)->GetVertex(true);
  l->SetObjects({M(top)});
  EXPECT_NEAR(l->GetValue(), 60, 1e-6);
  l->SetObjects({M(top), M(EdgeAlong(body, 0, 1, 0)), M(corner), nullptr});
  EXPECT_NEAR(l->GetValue(), 80, 1e-6);
  EXPECT_EQ(l->GetObjects().size(), 4u);

  // The collections stay with the part; a closed document gives none.
  EXPECT_TRUE(IsSameObject(IMeasurementContainerPtr(part)->GetEdgeLengthMeasurements()->GetItem(0), l));
  doc->Close(false);
  EXPECT_FALSE(container->GetDistanceAndAngleMeasurements());
  EXPECT_EQ(l->GetValue(), 0);
}

TEST_F(MeasurementsTest, CylindersCirclesAndArcs) {
  IBodyPtr cyl = host.AddBody(part.Get(), Cylinder(7.5, 10));
  int sides = 0, circles = 0;
  for (const IFacePtr& f : cyl->GetFaces()) {
    EXPECT_FALSE(f->IsCone());
    if (!f->IsCylinder()) {
      EXPECT_EQ(f->GetSurface()->GetRadius(), 0);  // the planar ends
      continue;
    }
    ++sides;
    EXPECT_NEAR(f->GetSurface()->GetRadius(), 7.5, 1e-9);
  }
  for (const IEdgePtr& e : cyl->GetEdges()) {
    if (!e->IsCircle()) continue;
    ++circles;
    EXPECT_FALSE(e->IsArc());
    EXPECT_EQ(e->GetCurve()->GetCurveType(), zrCurve3DArc);
    EXPECT_NEAR(e->GetCurve()->GetRadius(), 7.5, 1e-9);
  }
  EXPECT_EQ(sides, 1);
  EXPECT_EQ(circles, 2);

  // A half disc: its round edges are arcs, its straight ones lines.
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(0, 0), 4, PkCartPoint(1, 0), PkCartPoint(-1, 0), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(-4, 0), PkCartPoint(4, 0)));
  RPArray<PkContour> cs;
  cs.Add(c);
  IBodyPtr half = host.AddBody(part.Get(), Extruded(cs, 3));
  int arcs = 0, lines = 0;
  for (const IEdgePtr& e : half->GetEdges()) {
    EXPECT_FALSE(e->IsCircle());
    if (e->IsArc()) {
      ++arcs;
      EXPECT_NEAR(e->GetLength(1), 4 * kPi, 1e-6);
      EXPECT_NEAR(e->GetCurve()->GetRadius(), 4, 1e-9);
    } else if (e->IsStraight()) {
      ++lines;
      EXPECT_EQ(e->GetCurve()->GetCurveType(), zrCurve3DLineSeg);
      EXPECT_EQ(e->GetCurve()->GetRadius(), 0);
    }
  }
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(lines, 4);
}

TEST_F(MeasurementsTest, AConeIsTheOtherFaceWithAnAxis) {
  // The triangle (0, 0), (4, 0), (0, 6) turned a full turn about Y: a cone of
  // base radius 4 standing on a disc.
  auto* c = new PkContour;
  PkCartPoint p[] = {{0, 0}, {4, 0}, {0, 6}};
  for (int i = 0; i < 3; ++i) c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 3]));
  RPArray<PkContour> cs;
  cs.Add(c);
  PkSweptData data(PkPlacement3D(), cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * kPi;
  PArray<PkSNameMaker> names;
  PkSolid* raw = nullptr;
  ASSERT_EQ(RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(0, 1, 0)), v, PkSNameMaker(3), names, raw),
            rt_Success);
  IBodyPtr body = host.AddBody(part.Get(), raw);
  int cones = 0;
  for (const IFacePtr& f : body->GetFaces()) {
    EXPECT_FALSE(f->IsCylinder());
    if (!f->IsCone()) continue;
    ++cones;
    EXPECT_FALSE(f->IsPlanar());
    EXPECT_NEAR(f->GetSurface()->GetRadius(), 4, 1e-9);
  }
  EXPECT_EQ(cones, 1);
}

TEST_F(MeasurementsTest, AThreadKeepsItsDiameterAndPitch) {
  IThreadPtr t = IThreadsPtr(ISymbols3DContainerPtr(part))->Add();
  ASSERT_TRUE(t);
  EXPECT_EQ(IModelObjectPtr(t)->GetModelObjectType(), o3d_thread);
  t->SetNominalDiameter(6);
  t->SetPitch(1);
  EXPECT_EQ(t->GetNominalDiameter(), 6);
  EXPECT_EQ(t->GetPitch(), 1);
}

TEST_F(MeasurementsTest, ThePlacementProcessKeepsPreviewMatesPicksAndThePhantomsPlacement) {
  IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IProcess3DPtr process = IZelmarDocument3DPtr(assembly)->NewProcess3D(zrProcess3DPlacementAndEntity);
  ASSERT_TRUE(process);
  ASSERT_TRUE(assembly->SaveAs(InProjects("a.a3d")));
  ASSERT_FALSE(assembly->GetModified());
  IModelObjectPtr xoy = IModelContainerPtr(Top(assembly))->GetDefaultObject(o3d_planeXOY);
  IModelObjectPtr oz = IModelContainerPtr(Top(assembly))->GetDefaultObject(o3d_axisOZ);

  IMateConstraints3DPtr mates = process->GetMateConstraints();
  ASSERT_TRUE(mates);
  EXPECT_TRUE(IsSameObject(process->GetMateConstraints(), mates));  // one collection
  IMateConstraint3DPtr mate = mates->Add(4);
  ASSERT_TRUE(mate);
  mate->SetBaseObject(1, oz.Get());
  mate->SetBaseObject(2, oz.Get());
  mate->SetDirection(zrMCAlignmentOpposite);
  EXPECT_TRUE(mate->Update());
  EXPECT_EQ(mates->GetCount(), 1);
  EXPECT_EQ(IMateConstraints3DPtr(assembly)->GetCount(), 0);  // not the document's
  EXPECT_FALSE(assembly->GetModified());

  process->SetTakenObjects({xoy, nullptr, oz});
  std::vector<IModelObjectPtr> taken = process->GetTakenObjects();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_TRUE(IsSameObject(taken[0], xoy) && !taken[1] && IsSameObject(taken[2], oz));
  process->UpdateProcess();
  EXPECT_EQ(process->GetUpdateCount(), 1);

  IPlacement3DPtr place = process->GetPhantomPlacement();
  EXPECT_EQ(place->GetArray(), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
  place->SetOrigin(5, 6, 7);
  place->SetAxis(o3d_axisOX, 0, 1, 0);
  place->SetAxis(o3d_axisOY, -1, 0, 0);
  EXPECT_EQ(process->GetPhantomPlacement()->GetArray()[0], 0);  // a copy until handed back
  EXPECT_TRUE(process->SetPhantomPlacement(place.Get()));
  EXPECT_EQ(process->GetPhantomPlacement()->GetArray(), (std::vector<double>{5, 6, 7, 0, 1, 0, -1, 0, 0}));
  EXPECT_FALSE(process->SetPhantomPlacement(nullptr));

  // A component's mates are its assembly's.
  EXPECT_TRUE(IsSameObject(IMateConstraints3DPtr(Top(assembly)), IMateConstraints3DPtr(assembly)));
}
