// Evolution, thin solids, one-face sheets, patches, ruled shells, silhouettes.
#include "PkTestUtil.h"

#include "platform/p7k/PkShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using pktest::Held;

namespace {

constexpr double kPi = Math::PI;

PkContour* Circle(double r, double x = 0, double y = 0) {
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(x, y), r));
  return c;
}

PkSolid* Evolve(const PkPlacement3D& place, std::initializer_list<PkContour*> contours, const PkCurve3D& path,
                bool closed = true, PkResultType* code = nullptr) {
  RPArray<PkContour> cs;
  for (PkContour* c : contours) cs.Add(c);
  PkSweptData data(place, cs, true);
  EvolutionValues v;
  v.shellClosed = closed;
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(6));
  PkEvolutionShellParams params(data, path, v, PkSNameMaker(6, i_SideNone, 2), names, PkSNameMaker(6));
  PkSolid* s = nullptr;
  const PkResultType r = EvolutionShell(params, s);
  if (code) *code = r;
  return s;
}

TEST(EvolutionShell, CircleAlongALineAndATube) {
  // Profile on XOY, path up the Z axis.
  Held<PkLineSegment3D> path(new PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(0, 0, 10)));
  Held<PkSolid> rod(Evolve(PkPlacement3D(), {Circle(1)}, *path));
  ASSERT_TRUE(rod);
  EXPECT_NEAR(CalculateVolume(*rod), kPi * 10, 1e-4);
  EXPECT_EQ(rod->GetFacesCount(), 3u);
  EXPECT_EQ(rod->GetFace(0)->GetName(), PkName({6, 2, 1, 0})) << "start cap first";
  Held<PkSolid> tube(Evolve(PkPlacement3D(), {Circle(2), Circle(1)}, *path));
  ASSERT_TRUE(tube);
  EXPECT_NEAR(CalculateVolume(*tube), kPi * 3 * 10, 1e-4);
  Held<PkSolid> sheet(Evolve(PkPlacement3D(), {Circle(1)}, *path, false));
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->IsClosed());
  EXPECT_NEAR(CalculateArea(*sheet), 2 * kPi * 10, 1e-4);
}

TEST(EvolutionShell, SpringAlongASpiral) {
  // Wire d 1 on a helix of radius 5, 4 turns, 20 high.
  Held<PkCurve3D> helix(PkConeSpiral::Create(PkPlacement3D(), 5, 5, 20, 5));
  ASSERT_TRUE(helix);
  PkCartPoint3D start;
  PkVector3D tangent;
  helix->GetLimitPoint(1, start);
  helix->Tangent(helix->GetTMin(), tangent);
  PkPlacement3D profile(start, tangent, PkVector3D(1, 0, 0));
  Held<PkSolid> spring(Evolve(profile, {Circle(0.5)}, *helix));
  ASSERT_TRUE(spring);
  EXPECT_NEAR(CalculateVolume(*spring), kPi * 0.25 * helix->GetMetricLength(), 0.01 * kPi * 0.25 * helix->GetMetricLength());
  PkCube box;
  spring->GetGabarit(box);
  EXPECT_NEAR(box.GetLengthX(), 11, 0.05);
}

TEST(EvolutionShell, ProfileAlongACircleOrAnArcIsItsRevolutionOnAnalyticFaces) {
  // Profiles in the plane XOZ, square to a path of radius 5 about Z that
  // starts at (5, 0, 0): the profile's frame has X radial, Y down Z. By
  // Pappus a body swept round is its profile's area times the way its
  // centroid goes, 5 times the angle, and its side the profile's perimeter
  // times that same way.
  struct Case {
    const char* what;
    bool square;      // a square 2 x 2 about the path, else a circle of radius 1
    double turn;      // the path's angle; 2 pi: the whole circle
    double volume, area;
    PkCartPoint3D lo, hi;
    std::size_t faces;
  };
  const double quarter = kPi / 2;
  const Case cases[] = {
      // 4 * 10 pi; sides 8 * 10 pi, no caps; faces: two cylinders, two rings
      {"square round the circle", true, 2 * kPi, 40 * kPi, 80 * kPi, {-6, -6, -1}, {6, 6, 1}, 4},
      // pi * 10 pi; a torus of 2 pi * 10 pi
      {"circle round the circle", false, 2 * kPi, 10 * kPi * kPi, 20 * kPi * kPi, {-6, -6, -1}, {6, 6, 1}, 1},
      // pi * 5 pi / 2; side 2 pi * 5 pi / 2 and two caps of pi; it turns
      // from x = 4..6 on the x axis to y = 4..6 on the y axis
      {"circle along a quarter arc", false, quarter, 2.5 * kPi * kPi, 5 * kPi * kPi + 2 * kPi, {0, 0, -1}, {6, 6, 1}, 3},
      // 4 * 5 pi / 2; sides 8 * 5 pi / 2, caps 4 each
      {"square along a quarter arc", true, quarter, 10 * kPi, 20 * kPi + 8, {0, 0, -1}, {6, 6, 1}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PkPlacement3D axis;
    Held<PkCurve3D> path(c.turn >= 2 * kPi ? static_cast<PkCurve3D*>(new PkArc3D(axis, 5, 5, 0))
                                           : PkArc3D::CreateArc(axis, 5, 0, c.turn));
    const PkPlacement3D profile(PkCartPoint3D(5, 0, 0), PkVector3D(0, 1, 0), PkVector3D(1, 0, 0));
    Held<PkSolid> body(Evolve(profile, {c.square ? pktest::Rectangle(-1, -1, 1, 1) : Circle(1)}, *path));
    ASSERT_TRUE(body);
    EXPECT_TRUE(IsSolidValid(*body));
    EXPECT_NEAR(CalculateVolume(*body), c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(CalculateArea(*body), c.area, 1e-6 * c.area);
    PkCube box;
    body->GetGabarit(box);
    EXPECT_NEAR(box.pmin.x, c.lo.x, 1e-6);
    EXPECT_NEAR(box.pmin.y, c.lo.y, 1e-6);
    EXPECT_NEAR(box.pmin.z, c.lo.z, 1e-6);
    EXPECT_NEAR(box.pmax.x, c.hi.x, 1e-6);
    EXPECT_NEAR(box.pmax.y, c.hi.y, 1e-6);
    EXPECT_NEAR(box.pmax.z, c.hi.z, 1e-6);
    ASSERT_EQ(body->GetFacesCount(), c.faces);
    for (std::size_t i = 0; i < body->GetFacesCount(); ++i) {
      const PkeSurfaceType t = body->GetFace(i)->GetSurface().IsA();
      EXPECT_TRUE(t == st_Plane || t == st_CylinderSurface || t == st_TorusSurface) << "face " << i << ": " << t;
    }
    if (c.turn < 2 * kPi) {
      EXPECT_EQ(body->GetFace(0)->GetName(), PkName({6, 2, 1, 0})) << "start cap first";
    }
  }
}

TEST(EvolutionShell, WireMitredAlongAPolylineCoilIsCylindersOfThePathsLength) {
  // A coil of radius 8 rising 5 a turn, 24 straight pieces a turn, 3 turns;
  // a wire of radius 1 square to the first piece. Mitred, each piece is a
  // cylinder cut by the planes halving its corners, through its axis, so
  // the body holds pi r^2 times the path's length: a piece is
  // sqrt((2*8*sin(7.5 deg))^2 + (5/24)^2) = 2.0987848 long, 72 of them
  // 151.11249, the volume 474.73390. The ellipses where the pieces meet lie
  // on each cylinder along interpolated curves, within 2e-6 mm, which the
  // joints' tolerance takes (the body is refused by the checks otherwise):
  // the figures hold to 1e-5 of themselves.
  constexpr int pieces = 72;
  auto* path = new PkContour3D;
  const auto at = [](int j) {
    const double a = 2 * kPi * j / 24;
    return PkCartPoint3D(8 * std::cos(a), 8 * std::sin(a), 5.0 * j / 24);
  };
  for (int j = 0; j < pieces; ++j) path->AddSegment(new PkLineSegment3D(at(j), at(j + 1)));
  Held<PkCurve3D> held(path);
  const PkCartPoint3D p0 = at(0), p1 = at(1);
  const PkPlacement3D square(p0, PkVector3D(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), PkVector3D(0, 0, 1));
  RPArray<PkContour> cs;
  cs.Add(Circle(1));
  PkSweptData data(square, cs, true);
  EvolutionValues v;
  v.shellClosed = true;
  v.mitre = true;
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(6));
  PkEvolutionShellParams params(data, *path, v, PkSNameMaker(6, i_SideNone, 2), names, PkSNameMaker(6));
  PkSolid* raw = nullptr;
  ASSERT_EQ(EvolutionShell(params, raw), rt_Success);
  Held<PkSolid> wire(raw);
  const double piece = std::hypot(16 * std::sin(kPi / 24), 5.0 / 24);
  EXPECT_NEAR(piece * pieces, 151.11250, 1e-5);
  EXPECT_NEAR(CalculateVolume(*wire), kPi * piece * pieces, 5e-3);
  EXPECT_NEAR(CalculateArea(*wire), 2 * kPi * piece * pieces + 2 * kPi, 1e-2);
  EXPECT_TRUE(IsSolidValid(*wire));
  ASSERT_EQ(wire->GetFacesCount(), std::size_t(pieces + 2));
  std::size_t cylinders = 0;
  for (std::size_t i = 0; i < wire->GetFacesCount(); ++i)
    cylinders += wire->GetFace(i)->GetSurface().IsA() == st_CylinderSurface;
  EXPECT_EQ(cylinders, std::size_t(pieces));
  EXPECT_EQ(wire->GetFace(0)->GetName(), PkName({6, 2, 1, 0})) << "start cap first";
  EXPECT_EQ(wire->GetFace(1)->GetName(), PkName({6, 2, 2, 0})) << "then the end cap";
  // The sides follow the path from its start, each numbered as the pieces
  // of one face are: face 2 + j is the piece from corner j to corner j + 1,
  // its box centred on the piece's middle within a quarter of a piece.
  const std::vector<SimpleName> first = wire->GetFace(2)->GetName().Names();
  for (int j = 0; j < pieces; ++j) {
    SCOPED_TRACE(j);
    const PkFace* side = wire->GetFace(static_cast<std::size_t>(2 + j));
    std::vector<SimpleName> name = first;
    name.back() = static_cast<SimpleName>(j);
    EXPECT_EQ(side->GetName().Names(), name);
    PkCube b;
    side->GetGabarit(b);
    const PkCartPoint3D a = at(j), e = at(j + 1);
    EXPECT_NEAR((b.pmin.x + b.pmax.x) / 2, (a.x + e.x) / 2, 0.5);
    EXPECT_NEAR((b.pmin.y + b.pmax.y) / 2, (a.y + e.y) / 2, 0.5);
    EXPECT_NEAR((b.pmin.z + b.pmax.z) / 2, (a.z + e.z) / 2, 0.5);
  }
  PkCube box;
  wire->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, -std::cos(std::atan2(5.0 / 24, 16 * std::sin(kPi / 24))), 1e-6) << "the start cap's rim";
  EXPECT_NEAR(box.pmax.z, 15 + std::cos(std::atan2(5.0 / 24, 16 * std::sin(kPi / 24))), 1e-6);
}

TEST(ThinSolid, PlanarSlabAlongOrAgainstTheNormal) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  const PkFace* top = nullptr;
  for (std::size_t i = 0; i < box->GetFacesCount(); ++i) {
    PkCube b;
    box->GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 4.99) top = box->GetFace(i);
  }
  ASSERT_NE(top, nullptr);
  SweptValues v;
  v.thickness1 = 2;
  for (bool sense : {true, false}) {
    PkSolid* raw = nullptr;
    ASSERT_EQ(ThinSolid(top->GetSurface(), sense, v, PkSNameMaker(3), 0, raw), rt_Success);
    Held<PkSolid> slab(raw);
    EXPECT_NEAR(CalculateVolume(*slab), 400, 1e-6);
    EXPECT_EQ(slab->GetFacesCount(), 6u);
    PkCube b;
    slab->GetGabarit(b);
    const double z = top->IsSameSense() == sense ? 7 : 3;  // the top's normal is +Z
    EXPECT_NEAR(sense == top->IsSameSense() ? b.pmax.z : b.pmin.z, z, 1e-9);
    EXPECT_EQ(slab->GetFace(0)->GetName(), PkName({3, 0, 1}));
  }
  PkSolid* raw = nullptr;
  v.thickness1 = 0;
  EXPECT_EQ(ThinSolid(top->GetSurface(), true, v, PkSNameMaker(3), 0, raw), rt_ParameterError);
}

TEST(ThinSolid, CylindricalFaceGivesATubeWall) {
  Held<PkSolid> rod(pktest::Extrude(PkPlacement3D(), {Circle(5)}, 10));
  const PkFace* side = nullptr;
  for (std::size_t i = 0; i < rod->GetFacesCount(); ++i)
    if (rod->GetFace(i)->GetSurface().IsA() == st_CylinderSurface) side = rod->GetFace(i);
  ASSERT_NE(side, nullptr);
  SweptValues v;
  v.thickness1 = 1;
  PkSolid* raw = nullptr;
  // Outward: along the face normal.
  ASSERT_EQ(ThinSolid(side->GetSurface(), side->IsSameSense(), v, PkSNameMaker(3), 0, raw), rt_Success);
  Held<PkSolid> wall(raw);
  EXPECT_NEAR(CalculateVolume(*wall), kPi * (36 - 25) * 10, 1e-3);
}

TEST(SurfaceShell, SheetOfOneFaceAndSolidOfAShell) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  PkSolid* raw = nullptr;
  ASSERT_EQ(SurfaceShell(box->GetFace(0)->GetSurface(), PkSNameMaker(8), raw), rt_Success);
  Held<PkSolid> sheet(raw);
  ASSERT_EQ(sheet->GetFacesCount(), 1u);
  EXPECT_NEAR(CalculateArea(*sheet), CalculateArea(*box->GetFace(0)), 1e-9);
  EXPECT_EQ(sheet->GetFace(0)->GetName(), PkName({8, 0, 1}));

  RPArray<PkFace> copies;
  for (std::size_t i = 0; i < 6; ++i) copies.Add(box->GetFace(i)->DataDuplicate());
  auto* shell = new PkFaceShell(copies);
  Held<PkSolid> solid(CreateSolid(*shell, PkSNameMaker(8)));
  ASSERT_TRUE(solid);
  EXPECT_NEAR(CalculateVolume(*solid), 1000, 1e-6);
  EXPECT_EQ(solid->GetFace(2)->GetName(), box->GetFace(2)->GetName()) << "named faces keep their names";
  // A shell of a body is copied.
  Held<PkSolid> again(CreateSolid(*box->GetShell(), PkSNameMaker(8)));
  EXPECT_NE(again->GetShell(), box->GetShell());
}

TEST(PatchShell, PlanarPatchWithAHoleAndAFilling) {
  const PkMatrix3D id;
  // The parameters hold the curves while they live; the test holds them too.
  std::vector<Held<PkPatchCurve>> held;
  RPArray<PkPatchCurve> curves;
  auto add = [&](PkPatchCurve* c) {
    held.emplace_back(c);
    curves.Add(c);
  };
  auto seg = [&](double x0, double y0, double x1, double y1) {
    add(new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(x0, y0, 2), PkCartPoint3D(x1, y1, 2)), id));
  };
  seg(0, 0, 10, 0), seg(10, 10, 10, 0), seg(10, 10, 0, 10), seg(0, 10, 0, 0);
  {
    PkPatchShellParams params(curves, PatchValues(), PkSNameMaker(4));
    PkSolid* raw = nullptr;
    ASSERT_EQ(PatchShell(params, raw), rt_Success);
    Held<PkSolid> patch(raw);
    EXPECT_NEAR(CalculateArea(*patch), 100, 1e-9);
    EXPECT_FALSE(patch->IsClosed());
  }
  add(new PkPatchCurve(PkArc3D(PkPlacement3D(PkCartPoint3D(5, 5, 2), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), 2, 2, 0), id));
  {
    PkPatchShellParams params(curves, PatchValues(), PkSNameMaker(4));
    PkSolid* raw = nullptr;
    ASSERT_EQ(PatchShell(params, raw), rt_Success);
    Held<PkSolid> holed(raw);
    EXPECT_NEAR(CalculateArea(*holed), 100 - 4 * kPi, 1e-6);
  }
  // A gap: no patch.
  RPArray<PkPatchCurve> open{new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(1, 0, 0)), id),
                             new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(1, 0, 0), PkCartPoint3D(1, 1, 0)), id)};
  PkPatchShellParams bad(open, PatchValues(), PkSNameMaker(4));
  PkSolid* raw = nullptr;
  EXPECT_EQ(PatchShell(bad, raw), rt_ContourError);
  // A skew quadrilateral gets a filling surface.
  RPArray<PkPatchCurve> skew{new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(10, 0, 0)), id),
                             new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(10, 0, 0), PkCartPoint3D(10, 10, 2)), id),
                             new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(10, 10, 2), PkCartPoint3D(0, 10, 0)), id),
                             new PkPatchCurve(PkLineSegment3D(PkCartPoint3D(0, 10, 0), PkCartPoint3D(0, 0, 0)), id)};
  PkPatchShellParams fill(skew, PatchValues(), PkSNameMaker(4));
  ASSERT_EQ(PatchShell(fill, raw), rt_Success);
  Held<PkSolid> filled(raw);
  EXPECT_GT(CalculateArea(*filled), 100);
  EXPECT_LT(CalculateArea(*filled), 103);
}

TEST(RuledShell, BetweenSegmentsAndBetweenCircles) {
  RuledSurfaceValues v;
  ASSERT_TRUE(v.Init(PkLineSegment3D(PkCartPoint3D(0, 0, 0), PkCartPoint3D(10, 0, 0)),
                     PkLineSegment3D(PkCartPoint3D(0, 5, 3), PkCartPoint3D(10, 5, 3)), SArray<double>(), SArray<double>(),
                     false, false));
  v.joinByVertices = true;
  PkSolid* raw = nullptr;
  ASSERT_EQ(RuledShell(PkRuledShellParams(v, PkSNameMaker(5)), raw), rt_Success);
  Held<PkSolid> strip(raw);
  EXPECT_NEAR(CalculateArea(*strip), 10 * std::hypot(5.0, 3.0), 1e-6);
  EXPECT_EQ(strip->GetFace(0)->GetName(), PkName({5, 0, 1, 0}));

  RuledSurfaceValues c;
  c.Init(PkArc3D(PkPlacement3D(), 3, 3, 0), PkArc3D(PkPlacement3D(PkCartPoint3D(0, 0, 4), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), 3, 3, 0),
         SArray<double>(), SArray<double>(), false, false);
  ASSERT_EQ(RuledShell(PkRuledShellParams(c, PkSNameMaker(5)), raw), rt_Success);
  Held<PkSolid> band(raw);
  EXPECT_NEAR(CalculateArea(*band), 2 * kPi * 3 * 4, 1e-4);
  RuledSurfaceValues empty;
  EXPECT_EQ(RuledShell(PkRuledShellParams(empty, PkSNameMaker(5)), raw), rt_ParameterError);
}

TEST(SilhouetteCurve, CylinderSeenFromTheSide) {
  Held<PkSolid> rod(pktest::Extrude(PkPlacement3D(), {Circle(5)}, 10));
  const PkFace* side = nullptr;
  for (std::size_t i = 0; i < rod->GetFacesCount(); ++i)
    if (rod->GetFace(i)->GetSurface().IsA() == st_CylinderSurface) side = rod->GetFace(i);
  ASSERT_NE(side, nullptr);
  RPArray<PkCurve3D> lines;
  ASSERT_EQ(SilhouetteCurve(side->GetSurface(), PkVector3D(1, 0, 0), false, lines), rt_Success);
  ASSERT_EQ(lines.Count(), 2u);
  for (PkCurve3D* l : lines) {
    const PkCartPoint3D a = l->PointOn(l->GetTMin());
    EXPECT_NEAR(std::fabs(a.y), 5, 1e-9);
    EXPECT_NEAR(a.x, 0, 1e-9);
    EXPECT_NEAR(l->GetMetricLength(), 10, 1e-9);
    delete l;
  }
  RPArray<PkCurve3D> none;
  EXPECT_EQ(SilhouetteCurve(side->GetSurface(), PkVector3D(0, 0, 1), false, none), rt_Success);
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_EQ(SilhouetteCurve(rod->GetFace(0)->GetSurface(), PkVector3D(1, 0, 0), false, none), rt_Success);
  EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
