// Sweeps: extrusion and revolution of plane contours.
#include "PkTestUtil.h"
#include "platform/p7k/PkProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using pktest::Held;

namespace {

constexpr double kPi = Math::PI;

PkCube Box(const PkSolid& s) {
  PkCube b;
  s.GetGabarit(b);
  return b;
}

// The face of a body lying in the plane z = h.
const PkFace* FaceAtZ(const PkSolid& s, double h) {
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i) {
    PkCube b;
    s.GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmin.z - h) < 1e-7 && std::fabs(b.pmax.z - h) < 1e-7) return s.GetFace(i);
  }
  return nullptr;
}

TEST(ExtrusionSolid, SidesAndDepthsOfARectangle) {
  struct Case {
    double d1, d2, zmin, zmax;
  } cases[] = {{5, 0, 0, 5}, {0, 5, -5, 0}, {5, 5, -5, 5}, {10, 2.5, -2.5, 10}};
  for (const Case& c : cases) {
    Held<PkSolid> s(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 10, 20)}, c.d1, c.d2));
    ASSERT_TRUE(s) << c.d1 << " " << c.d2;
    EXPECT_NEAR(CalculateVolume(*s), 200 * (c.d1 + c.d2), 1e-6);
    EXPECT_NEAR(Box(*s).pmin.z, c.zmin, 1e-9);
    EXPECT_NEAR(Box(*s).pmax.z, c.zmax, 1e-9);
    EXPECT_EQ(s->GetFacesCount(), 6u);
  }
  PkResultType code = rt_Success;
  EXPECT_EQ(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 10, 20)}, 0, 0, 0, 0, 1, &code), nullptr);
  EXPECT_EQ(code, rt_ParameterError);
}

TEST(ExtrusionSolid, DirectionAgainstTheNormalAndLeftHandedPlacement) {
  RPArray<PkContour> cs{pktest::Rectangle(0, 0, 10, 20)};
  PkSweptData data(PkPlacement3D(), cs, true);
  ExtrusionValues v;
  v.side1.scalarValue = 5;
  v.side1.rake = 0.05;
  PkSNameMaker oper(1);
  PArray<PkSNameMaker> names;
  PkSolid* raw = nullptr;
  ASSERT_EQ(ExtrusionSolid(data, PkVector3D(0, 0, -1), nullptr, nullptr, false, v, oper, names, raw), rt_Success);
  Held<PkSolid> down(raw);
  EXPECT_NEAR(Box(*down).pmin.z, -5, 1e-9);
  EXPECT_GT(CalculateVolume(*down), 0);
  EXPECT_LT(CalculateVolume(*down), 1000) << "tapered: narrower away from the sketch";
  // A left-handed sketch placement mirrors the profile, not the body's sense.
  PkPlacement3D left(PkCartPoint3D(), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0), true);
  Held<PkSolid> l(pktest::Extrude(left, {pktest::Rectangle(0, 0, 10, 20)}, 5));
  ASSERT_TRUE(l);
  EXPECT_NEAR(CalculateVolume(*l), 1000, 1e-6);
  EXPECT_NEAR(Box(*l).pmin.y, -20, 1e-9);
  // Oblique: a taper needs the plane's normal.
  v.side1.rake = 0.05;
  EXPECT_EQ(ExtrusionSolid(data, PkVector3D(1, 0, 1), nullptr, nullptr, false, v, oper, names, raw), rt_ParameterError);
  v.side1.rake = 0;
  ASSERT_EQ(ExtrusionSolid(data, PkVector3D(1, 0, 1), nullptr, nullptr, false, v, oper, names, raw), rt_Success);
  Held<PkSolid> oblique(raw);
  EXPECT_NEAR(CalculateVolume(*oblique), 200 * 5 / std::sqrt(2.0), 1e-6);
}

TEST(ExtrusionSolid, TaperNarrowsForPositiveAnglesAndWidensForNegative) {
  const double a = 5 * kPi / 180;
  struct Case {
    double rake, top;
  } cases[] = {{a, 20 - 2 * 10 * std::tan(a)}, {-a, 20 + 2 * 10 * std::tan(a)}};
  for (const Case& c : cases) {
    Held<PkSolid> s(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 20, 20)}, 10, 0, c.rake));
    ASSERT_TRUE(s);
    const PkFace* top = FaceAtZ(*s, 10);
    ASSERT_NE(top, nullptr);
    PkCube b;
    top->GetGabarit(b);
    EXPECT_NEAR(b.GetLengthX(), c.top, 1e-6);
    EXPECT_NEAR(c.top, c.rake > 0 ? 18.2502 : 21.7498, 1e-4);
    // Frustum of a square pyramid.
    EXPECT_NEAR(CalculateVolume(*s), 10.0 / 3 * (400 + c.top * c.top + 20 * c.top), 1e-4);
  }
  // Both sides tapered: a double frustum, named halves.
  Held<PkSolid> both(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 20, 20)}, 10, 10, a, a));
  ASSERT_TRUE(both);
  const double t = 20 - 2 * 10 * std::tan(a);
  EXPECT_NEAR(CalculateVolume(*both), 2 * 10.0 / 3 * (400 + t * t + 20 * t), 1e-4);
  EXPECT_EQ(both->GetFacesCount(), 10u);
  // A hole in a tapered plate widens upwards.
  Held<PkSolid> holed(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 20, 20), pktest::Rectangle(8, 8, 12, 12)}, 10, 0, a));
  ASSERT_TRUE(holed);
  const double h = 4 + 2 * 10 * std::tan(a);
  EXPECT_NEAR(CalculateVolume(*holed), 10.0 / 3 * (400 + t * t + 20 * t) - 10.0 / 3 * (16 + h * h + 4 * h), 1e-4);
}

TEST(ExtrusionSolid, NestedContoursBecomeHolesAndRegionsUnite) {
  // A square with a square hole, and a separate island in the hole.
  Held<PkSolid> s(pktest::Extrude(PkPlacement3D(),
                                  {pktest::Rectangle(0, 0, 10, 10), pktest::Rectangle(2, 2, 8, 8),
                                   pktest::Rectangle(4, 4, 6, 6)},
                                  1));
  ASSERT_TRUE(s);
  EXPECT_NEAR(CalculateVolume(*s), 100 - 36 + 4, 1e-6);
  EXPECT_EQ(s->GetFacesCount(), 2u + 4 + 4 + 2 + 4);
  // Overlapping outer contours are united.
  Held<PkSolid> u(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 10, 10), pktest::Rectangle(5, 5, 15, 15)}, 2));
  ASSERT_TRUE(u);
  EXPECT_NEAR(CalculateVolume(*u), 2 * (200 - 25), 1e-6);
}

TEST(ExtrusionSolid, AContourCrossingALargerOneIsNoHoleOfIt) {
  // The smaller contour has points inside the larger one, its probe among
  // them, but crosses its outline: the two are one region, 3 deep.
  struct Case {
    const char* what;
    double a[4], b[4];
    double area;
  } cases[] = {
      {"along the feed, sides in line", {0, 0, 2, 10}, {0, 8, 2, 17}, 2 * 17},
      {"poking out at one side", {0, 0, 10, 10}, {4, 0.5, 14, 8}, 100 + 10 * 7.5 - 6 * 7.5},
      {"through both sides", {0, 0, 10, 10}, {-2, 3, 12, 5}, 100 + 2 * 2 * 2},
      {"a corner over a corner", {0, 0, 10, 10}, {6, 6, 12, 12}, 100 + 36 - 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Held<PkSolid> s(pktest::Extrude(PkPlacement3D(),
                                    {pktest::Rectangle(c.a[0], c.a[1], c.a[2], c.a[3]),
                                     pktest::Rectangle(c.b[0], c.b[1], c.b[2], c.b[3])},
                                    3));
    ASSERT_TRUE(s);
    EXPECT_TRUE(IsSolidValid(*s));
    EXPECT_NEAR(CalculateVolume(*s), 3 * c.area, 1e-6);
  }
  // An L of 64 and a triangle whose corners all lie inside it: across the
  // L's inner corner it adds the triangle (4, 4), (6, 4), (4, 6); just short
  // of the corner it is a hole.
  auto ell = [] { return pktest::Polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}); };
  Held<PkSolid> across(pktest::Extrude(PkPlacement3D(), {ell(), pktest::Polygon({{1, 1}, {9, 1}, {1, 9}})}, 1));
  ASSERT_TRUE(across);
  EXPECT_NEAR(CalculateVolume(*across), 64 + 2, 1e-6);
  Held<PkSolid> inside(pktest::Extrude(PkPlacement3D(), {ell(), pktest::Polygon({{1, 1}, {6.5, 1}, {1, 6.5}})}, 1));
  ASSERT_TRUE(inside);
  EXPECT_NEAR(CalculateVolume(*inside), 64 - 5.5 * 5.5 / 2, 1e-6);
  // A contour wholly inside one of a crossing pair is its hole.
  Held<PkSolid> held(pktest::Extrude(PkPlacement3D(),
                                     {pktest::Rectangle(0, 0, 10, 10), pktest::Rectangle(6, 6, 12, 12),
                                      pktest::Rectangle(1, 1, 3, 3)},
                                     1));
  ASSERT_TRUE(held);
  EXPECT_NEAR(CalculateVolume(*held), 100 + 36 - 16 - 4, 1e-6);
}

TEST(ExtrusionSolid, OpenSweepsAndBadContours) {
  // Without closing, a closed contour gives its side faces only.
  Held<PkSolid> sheet(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 10, 20)}, 5, 0, 0, 0, 1, nullptr, false));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->GetFacesCount(), 4u);
  EXPECT_FALSE(sheet->IsClosed());
  EXPECT_NEAR(CalculateArea(*sheet), 60 * 5, 1e-6);
  // An open polyline in an open sweep.
  auto* open = new PkContour;
  open->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  open->AddSegment(new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(10, 5)));
  Held<PkSolid> wall(pktest::Extrude(PkPlacement3D(), {open}, 3, 0, 0, 0, 1, nullptr, false));
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->GetFacesCount(), 2u);
  EXPECT_NEAR(CalculateArea(*wall), 45, 1e-6);
  // The same open polyline cannot make a solid.
  auto* open2 = new PkContour;
  open2->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  PkResultType code = rt_Success;
  EXPECT_EQ(pktest::Extrude(PkPlacement3D(), {open2}, 3, 0, 0, 0, 1, &code), nullptr);
  EXPECT_EQ(code, rt_ContourError);
  // Beside a closed outline an open line bounds nothing: the solid is the
  // outline's alone, even where the line crosses it.
  auto* across = new PkContour;
  across->AddSegment(new PkLineSegment(PkCartPoint(-5, 10), PkCartPoint(15, 10)));
  Held<PkSolid> kept(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 10, 20), across}, 3, 0));
  ASSERT_TRUE(kept);
  EXPECT_NEAR(CalculateVolume(*kept), 600, 1e-6);
  EXPECT_EQ(kept->GetFacesCount(), 6u);
}

TEST(ExtrusionSolid, SameBuildGivesTheSameFaceNames) {
  std::vector<PkName> first, second;
  for (std::vector<PkName>* names : {&first, &second}) {
    Held<PkSolid> s(pktest::Extrude(PkPlacement3D(PkCartPoint3D(1, 2, 3), PkVector3D(0, 1, 0), PkVector3D(1, 0, 0)),
                                    {pktest::Rectangle(0, 0, 10, 20), pktest::Rectangle(2, 2, 4, 4)}, 5, 1, 0, 0, 12));
    ASSERT_TRUE(s);
    for (std::size_t i = 0; i < s->GetFacesCount(); ++i) names->push_back(s->GetFace(i)->GetName());
  }
  EXPECT_EQ(first, second);
  ASSERT_EQ(first.size(), 10u);
  // Caps first, then the sides by contour and segment.
  EXPECT_EQ(first[0], PkName({12, 7, 1, 0}));
  EXPECT_EQ(first[1], PkName({12, 7, 2, 0}));
  EXPECT_EQ(first[2], PkName({12, 7, 3, 0, 0, 0}));
  EXPECT_EQ(first[9], PkName({12, 7, 3, 1, 3, 0}));
}

// A plate of 40 x 40 holes d 4 at a pitch of 10: every circle nests in the
// outline, the body is one solid with 1600 holes, and its faces come in the
// order and with the names of the naming rule: caps, the outline's sides,
// then each hole's side by contour.
TEST(ExtrusionSolid, PlateWithManyHolesKeepsVolumeOrderAndNames) {
  PkResultType code = rt_Error;
  PkSolid* raw = pktest::PerforatedPlate(40, &code);
  ASSERT_EQ(code, rt_Success);
  Held<PkSolid> s(raw);
  const double volume = 5 * (410.0 * 410.0 - 1600 * kPi * 4);
  EXPECT_NEAR(CalculateVolume(*s), volume, 1e-9 * volume);
  EXPECT_TRUE(s->IsClosed());
  ASSERT_EQ(s->GetFacesCount(), 2u + 4 + 1600);
  std::vector<PkName> expected{PkName({1, 7, 1, 0}), PkName({1, 7, 2, 0})};
  for (SimpleName seg = 0; seg < 4; ++seg) expected.push_back(PkName({1, 7, 3, 0, seg, 0}));
  for (SimpleName c = 1; c <= 1600; ++c) expected.push_back(PkName({1, 7, 3, c, 0, 0}));
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s->GetFace(i)->GetName(), expected[i]) << i;
  // The side of contour 1 is the hole at (10, 10).
  PkCube b;
  s->GetFace(6)->GetGabarit(b);
  EXPECT_NEAR(b.pmin.x, 8, 1e-6);
  EXPECT_NEAR(b.pmax.y, 12, 1e-6);
}

TEST(RevolutionSolid, RectangleAboutTheSketchYAxis) {
  for (double angle : {2 * kPi, kPi}) {
    RPArray<PkContour> cs{pktest::Rectangle(5, 0, 10, 20)};
    PkSweptData data(PkPlacement3D(), cs, true);
    RevolutionValues v;
    v.side1.scalarValue = angle;
    PkSNameMaker oper(3);
    PArray<PkSNameMaker> names;
    PkSolid* raw = nullptr;
    ASSERT_EQ(RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(0, 1, 0)), v, oper, names, raw), rt_Success);
    Held<PkSolid> s(raw);
    EXPECT_NEAR(CalculateVolume(*s), 4712.389 * angle / (2 * kPi), 1e-3);
    EXPECT_TRUE(s->IsClosed());
  }
  // Side 2 turns the other way: 90° back from the sketch plane.
  RPArray<PkContour> cs{pktest::Rectangle(5, 0, 10, 20)};
  PkSweptData data(PkPlacement3D(), cs, true);
  RevolutionValues v;
  v.side2.scalarValue = kPi / 2;
  PkSNameMaker oper(3);
  PArray<PkSNameMaker> names;
  PkSolid* raw = nullptr;
  ASSERT_EQ(RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(0, 1, 0)), v, oper, names, raw), rt_Success);
  Held<PkSolid> s(raw);
  EXPECT_NEAR(CalculateVolume(*s), 4712.389 / 4, 1e-3);
  // Turning X about +Y moves it towards -Z; backwards it goes to +Z.
  EXPECT_NEAR(Box(*s).pmax.z, 10, 1e-6);
  EXPECT_NEAR(Box(*s).pmin.z, 0, 1e-6);
}

TEST(RevolutionSolid, HalfProfileOnTheAxisMakesASphere) {
  auto* half = new PkContour;
  half->AddSegment(new PkArc(PkCartPoint(0, 0), 4, PkCartPoint(4, 0), PkCartPoint(-4, 0), 1));
  half->AddSegment(new PkLineSegment(PkCartPoint(-4, 0), PkCartPoint(4, 0)));
  RPArray<PkContour> cs{half};
  PkSweptData data(PkPlacement3D(), cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * kPi;
  v.shape = 1;
  PkSNameMaker oper(3);
  PArray<PkSNameMaker> names;
  PkSolid* raw = nullptr;
  ASSERT_EQ(RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(1, 0, 0)), v, oper, names, raw), rt_Success);
  Held<PkSolid> s(raw);
  EXPECT_NEAR(CalculateVolume(*s), 4.0 / 3 * kPi * 64, 1e-4);
  EXPECT_EQ(s->GetFacesCount(), 1u);
  PkFaceShell* shell = nullptr;
  ASSERT_EQ(RevolutionShell(data, PkAxis3D(PkCartPoint3D(), PkVector3D(1, 0, 0)), v, oper, names, shell), rt_Success);
  Held<PkSolid> fromShell(new PkSolid(shell, nullptr));
  EXPECT_NEAR(CalculateVolume(*fromShell), 4.0 / 3 * kPi * 64, 1e-4);
}

// Turns the contours by `angle` about the x axis through the origin.
PkResultType RevolveAboutX(RPArray<PkContour>& contours, double angle, PkSolid*& result) {
  PkSweptData data(PkPlacement3D(), contours, true);
  RevolutionValues v;
  v.side1.scalarValue = angle;
  PkSNameMaker oper(3);
  PArray<PkSNameMaker> names;
  return RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(1, 0, 0)), v, oper, names, result);
}

// The one profile turned about the x axis by `angle`; null, with a failure
// noted, when the revolution fails.
PkSolid* RevolvedAboutX(PkContour* profile, double angle) {
  RPArray<PkContour> cs{profile};
  PkSolid* raw = nullptr;
  EXPECT_EQ(RevolveAboutX(cs, angle, raw), rt_Success);
  return raw;
}

// A closed revolution closes an open profile by the segment back to its
// start: the upper half circle alone makes the sphere, the two sides of a
// triangle the cone with its base.
TEST(RevolutionSolid, OpenProfilesAreClosedBackToTheirStart) {
  struct Case {
    std::vector<PkCurve*> segments;
    double volume;
    std::size_t faces;
  };
  const Case cases[] = {
    {{new PkArc(PkCartPoint(0, 0), 4, PkCartPoint(4, 0), PkCartPoint(-4, 0), 1)}, 4.0 / 3 * kPi * 64, 1},
    {{new PkLineSegment(PkCartPoint(0, 5), PkCartPoint(10, 0)), new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(0, 0))},
     kPi * 25 * 10 / 3, 2},
  };
  for (const Case& c : cases) {
    auto* open = new PkContour;
    for (PkCurve* segment : c.segments) open->AddSegment(segment);
    RPArray<PkContour> cs{open};
    PkSolid* raw = nullptr;
    ASSERT_EQ(RevolveAboutX(cs, 2 * kPi, raw), rt_Success);
    Held<PkSolid> s(raw);
    EXPECT_TRUE(s->IsClosed());
    EXPECT_NEAR(CalculateVolume(*s), c.volume, 1e-4);
    EXPECT_EQ(s->GetFacesCount(), c.faces);
  }
}

// A profile drawn with both halves, each closed along the axis (a drawing's
// outline used as a sketch), as two contours or as one that comes back to
// its start and goes on round the other half: a full turn sweeps the body
// once, a half turn each half over its own side. A lower half alone is
// swept as it is.
TEST(RevolutionSolid, BothHalvesOfAProfile) {
  // a stepped shaft: radius 5 over 10, radius 3 over the next 4; the upper
  // half clockwise, the lower counter-clockwise, both from (0, 0)
  const std::vector<PkCartPoint> upper{{0, 0}, {0, 5}, {10, 5}, {10, 3}, {14, 3}, {14, 0}};
  const std::vector<PkCartPoint> lower{{0, 0}, {0, -5}, {10, -5}, {10, -3}, {14, -3}, {14, 0}};
  auto loop = [](const std::vector<PkCartPoint>& pts, PkContour* into) {
    for (std::size_t i = 0; i < pts.size(); ++i) into->AddSegment(new PkLineSegment(pts[i], pts[(i + 1) % pts.size()]));
    return into;
  };
  const double shaft = kPi * (25 * 10 + 9 * 4);
  struct Case {
    const char* name;
    std::vector<PkContour*> contours;
    double angle;
  };
  const Case cases[] = {
      {"two contours", {loop(upper, new PkContour), loop(lower, new PkContour)}, 2 * kPi},
      {"lower first", {loop(lower, new PkContour), loop(upper, new PkContour)}, 2 * kPi},
      {"one contour", {loop(lower, loop(upper, new PkContour))}, 2 * kPi},
      {"one contour, half a turn", {loop(lower, loop(upper, new PkContour))}, kPi},
      {"lower half alone", {loop(lower, new PkContour)}, 2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RPArray<PkContour> cs;
    for (PkContour* contour : c.contours) cs.Add(contour);
    PkSolid* raw = nullptr;
    ASSERT_EQ(RevolveAboutX(cs, c.angle, raw), rt_Success);
    Held<PkSolid> s(raw);
    EXPECT_TRUE(IsSolidValid(*s));
    EXPECT_TRUE(s->IsClosed());
    EXPECT_NEAR(CalculateVolume(*s), shaft, 1e-4);
    EXPECT_NEAR(Box(*s).pmax.y - Box(*s).pmin.y, 10, 1e-6);
    EXPECT_NEAR(Box(*s).pmax.x - Box(*s).pmin.x, 14, 1e-6);
  }
}

// Straight segments and arcs of a turned profile give the faces they sweep
// as such: along the axis a cylinder, across it a plane, slanted a cone, an
// arc off the axis a torus. Each figure by hand (Pappus for the tori).
TEST(RevolutionSolid, TurnedProfilesGiveAnalyticFaces) {
  using Kinds = std::map<PkeSurfaceType, int>;
  // a ring: the circle of radius 2 about (0, 10), about the x axis
  auto ring = [](int sense) {
    auto* c = new PkContour;
    if (sense > 0) {
      c->AddSegment(new PkArc(PkCartPoint(0, 10), 2));
    } else {
      c->AddSegment(new PkArc(PkCartPoint(0, 10), 2, PkCartPoint(2, 10), PkCartPoint(-2, 10), -1));
      c->AddSegment(new PkArc(PkCartPoint(0, 10), 2, PkCartPoint(-2, 10), PkCartPoint(2, 10), -1));
    }
    return c;
  };
  // a shaft of radius 5 over x = 0..20 with a half-round groove of radius 2
  // about (12, 5), then a taper to radius 3 at x = 24
  auto grooved = [] {
    auto* c = new PkContour;
    c->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(0, 5)));
    c->AddSegment(new PkLineSegment(PkCartPoint(0, 5), PkCartPoint(10, 5)));
    c->AddSegment(new PkArc(PkCartPoint(12, 5), 2, PkCartPoint(10, 5), PkCartPoint(14, 5), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(14, 5), PkCartPoint(20, 5)));
    c->AddSegment(new PkLineSegment(PkCartPoint(20, 5), PkCartPoint(24, 3)));
    c->AddSegment(new PkLineSegment(PkCartPoint(24, 3), PkCartPoint(24, 0)));
    c->AddSegment(new PkLineSegment(PkCartPoint(24, 0), PkCartPoint(0, 0)));
    return c;
  };
  const double pi2 = kPi * kPi;
  const double shaftVolume = 576 * kPi - 20 * pi2;  // 500π + 196π/3 (taper) - 4π²(5 - 8/3π) (groove)
  const double shaftArea = 178 * kPi + 16 * std::sqrt(5.0) * kPi + 20 * pi2;
  const double shaftProfile = 116 - 2 * kPi;
  struct Case {
    const char* name;
    PkContour* profile;
    double angle, volume, area;
    Kinds kinds;
  };
  const Case cases[] = {
      {"ring", ring(1), 2 * kPi, 80 * pi2, 80 * pi2, {{st_TorusSurface, 1}}},
      {"ring of two clockwise halves", ring(-1), 2 * kPi, 80 * pi2, 80 * pi2, {{st_TorusSurface, 2}}},
      {"half a ring", ring(-1), kPi, 40 * pi2, 40 * pi2 + 8 * kPi, {{st_TorusSurface, 2}, {st_Plane, 2}}},
      {"grooved shaft", grooved(), 2 * kPi, shaftVolume, shaftArea,
       {{st_Plane, 2}, {st_CylinderSurface, 2}, {st_TorusSurface, 1}, {st_ConeSurface, 1}}},
      {"half a grooved shaft", grooved(), kPi, shaftVolume / 2, shaftArea / 2 + 2 * shaftProfile,
       {{st_Plane, 4}, {st_CylinderSurface, 2}, {st_TorusSurface, 1}, {st_ConeSurface, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<PkSolid> s(RevolvedAboutX(c.profile, c.angle));
    ASSERT_TRUE(s);
    EXPECT_TRUE(IsSolidValid(*s));
    EXPECT_NEAR(CalculateVolume(*s), c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(CalculateArea(*s), c.area, 1e-6 * c.area);
    Kinds kinds;
    for (std::size_t f = 0; f < s->GetFacesCount(); ++f) ++kinds[s->GetFace(f)->GetSurface().IsA()];
    EXPECT_EQ(kinds, c.kinds);
  }
}

// The box of a face on a torus or a sphere reaches the extremes of its
// surface wherever they lie: at a corner, along a bounding circle, or
// inside where the normal runs along an axis. Turned about x by a full turn
// or by 120 degrees (y towards z), a point at distance ρ from the axis spans
// y in [ρ cos 120°, ρ] and z in [0, ρ] (ρ at 90 degrees, inside the turn).
TEST(RevolutionSolid, RingAndSphereFacesHaveTheirExactBoxes) {
  // the rim of a disc hollowed by an arc of radius 5 about (0, 10), from
  // (-3, 6) through (0, 5) to (3, 6): distances 5 to 6 from the axis
  auto rim = [] {
    auto* c = new PkContour;
    c->AddSegment(new PkArc(PkCartPoint(0, 10), 5, PkCartPoint(-3, 6), PkCartPoint(3, 6), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(3, 6), PkCartPoint(3, 0)));
    c->AddSegment(new PkLineSegment(PkCartPoint(3, 0), PkCartPoint(-3, 0)));
    c->AddSegment(new PkLineSegment(PkCartPoint(-3, 0), PkCartPoint(-3, 6)));
    return c;
  };
  // the circle of radius 2 about (0, 10): x extremes inside its turn
  auto ring = [] {
    auto* c = new PkContour;
    c->AddSegment(new PkArc(PkCartPoint(0, 10), 2));
    return c;
  };
  // the half disc of radius 4 on the axis
  auto half = [] {
    auto* c = new PkContour;
    c->AddSegment(new PkArc(PkCartPoint(0, 0), 4, PkCartPoint(4, 0), PkCartPoint(-4, 0), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(-4, 0), PkCartPoint(4, 0)));
    return c;
  };
  struct Case {
    const char* name;
    PkContour* profile;
    double angle;
    PkeSurfaceType kind;
    PkCartPoint3D lo, hi;
  };
  const Case cases[] = {
      {"rim, full turn", rim(), 2 * kPi, st_TorusSurface, {-3, -6, -6}, {3, 6, 6}},
      {"rim, 120 degrees", rim(), 2 * kPi / 3, st_TorusSurface, {-3, -3, 0}, {3, 6, 6}},
      {"ring, full turn", ring(), 2 * kPi, st_TorusSurface, {-2, -12, -12}, {2, 12, 12}},
      {"ring, 120 degrees", ring(), 2 * kPi / 3, st_TorusSurface, {-2, -6, 0}, {2, 12, 12}},
      {"half disc, 120 degrees", half(), 2 * kPi / 3, st_SphereSurface, {-4, -2, 0}, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<PkSolid> s(RevolvedAboutX(c.profile, c.angle));
    ASSERT_TRUE(s);
    std::size_t found = 0;
    for (std::size_t f = 0; f < s->GetFacesCount(); ++f) {
      if (s->GetFace(f)->GetSurface().IsA() != c.kind) continue;
      ++found;
      PkCube box;
      s->GetFace(f)->GetGabarit(box);
      EXPECT_NEAR(box.pmin.x, c.lo.x, 1e-9);
      EXPECT_NEAR(box.pmin.y, c.lo.y, 1e-9);
      EXPECT_NEAR(box.pmin.z, c.lo.z, 1e-9);
      EXPECT_NEAR(box.pmax.x, c.hi.x, 1e-9);
      EXPECT_NEAR(box.pmax.y, c.hi.y, 1e-9);
      EXPECT_NEAR(box.pmax.z, c.hi.z, 1e-9);
    }
    EXPECT_EQ(found, 1u);
  }
}

// The torus of a groove keeps the smoothness the sweep gave its edges: seen
// along the axis, the seam where the turn closes (a radial stroke across the
// groove) is no edge of the view, which shows circles only.
TEST(RevolutionSolid, AGroovesSeamIsNoEdgeOfItsView) {
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(0, 5)));
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 5), PkCartPoint(10, 5)));
  c->AddSegment(new PkArc(PkCartPoint(12, 5), 2, PkCartPoint(10, 5), PkCartPoint(14, 5), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(14, 5), PkCartPoint(20, 5)));
  c->AddSegment(new PkLineSegment(PkCartPoint(20, 5), PkCartPoint(20, 0)));
  c->AddSegment(new PkLineSegment(PkCartPoint(20, 0), PkCartPoint(0, 0)));
  RPArray<PkContour> cs{c};
  PkSolid* raw = nullptr;
  ASSERT_EQ(RevolveAboutX(cs, 2 * kPi, raw), rt_Success);
  Held<PkSolid> s(raw);
  std::vector<PkProjectedLine> lines;
  ASSERT_EQ(ProjectBodies({{s.get(), PkMatrix3D()}}, PkVector3D(0, 1, 0), PkVector3D(0, 0, 1), nullptr, 0.01, lines),
            rt_Success);
  ASSERT_FALSE(lines.empty());
  for (const PkProjectedLine& l : lines) {
    double r0 = 1e300, r1 = 0;
    for (const PkCartPoint& p : l.points) {
      r0 = std::min(r0, std::hypot(p.x, p.y));
      r1 = std::max(r1, std::hypot(p.x, p.y));
    }
    EXPECT_NEAR(r0, r1, 1e-3) << "a line from radius " << r0 << " to " << r1 << (l.hidden ? ", hidden" : "");
  }
}

}  // namespace
