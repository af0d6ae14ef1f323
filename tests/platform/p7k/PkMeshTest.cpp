// Meshing of bodies and faces.
#include "PkTestUtil.h"

#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSweep.h"
#include "platform/p7k/PkThreadLoops.h"
#include "platform/p7k/PkThreadLoopsImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include <time.h>

using pktest::Held;

namespace {

using Key = std::tuple<float, float, float>;

Key KeyOf(const PkGrid& g, std::size_t i) {
  PkFloatPoint3D p;
  g.GetPoint(i, p);
  return {p.x, p.y, p.z};
}

// Longest triangle edge and summed area of a grid; checks that every
// triangle turns about its points' normals.
void Measure(const PkGrid& g, double& longest, double& area) {
  longest = 0;
  area = 0;
  for (std::size_t t = 0; t < g.TrianglesCount(); ++t) {
    std::uint32_t i[3];
    g.GetTriangle(t, i[0], i[1], i[2]);
    PkCartPoint3D p[3];
    for (int k = 0; k < 3; ++k) g.GetPoint(i[k], p[k]);
    for (int k = 0; k < 3; ++k) longest = std::max(longest, p[k].DistanceToPoint(p[(k + 1) % 3]));
    const PkVector3D n = (p[1] - p[0]) | (p[2] - p[0]);
    area += n.Length() / 2;
    PkVector3D pn;
    g.GetNormal(i[0], pn);
    EXPECT_GT(n * pn, 0.0) << "triangle " << t << " runs against the face normal";
  }
}

TEST(CreateMesh, CubeByDeviation) {
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkItem> item(cube->CreateMesh(PkStepData(ist_SpaceStep, 0.1), PkFormNote(false, false, true, true, false, true, true)));
  auto* mesh = dynamic_cast<PkMesh*>(item.get());
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetGridsCount(), 6u);
  ASSERT_EQ(mesh->GetPolygonsCount(), 12u);
  for (std::size_t i = 0; i < 6; ++i) {
    const PkGrid* g = mesh->GetGrid(i);
    EXPECT_EQ(g->GetTopItem(), cube->GetFace(i));
    EXPECT_EQ(g->TrianglesCount(), 2u);
    double longest, area;
    Measure(*g, longest, area);
    EXPECT_NEAR(area, 100, 1e-6);
  }
  for (std::size_t i = 0; i < 12; ++i) {
    const PkPolygon3D* p = mesh->GetPolygon(i);
    ASSERT_NE(p->GetTopItem(), nullptr);
    EXPECT_EQ(p->GetTopItem()->RefType(), rt_TopItem);
    EXPECT_EQ(static_cast<const PkTopologyItem*>(p->GetTopItem())->IsA(), tt_CurveEdge);
    EXPECT_EQ(p->Count(), 2u);
  }
}

TEST(CreateMesh, MetricStepBoundsEdgesAndSharesBorderPoints) {
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  for (PkeMultithreadedMode mode : {mtm_Off, mtm_Max}) {
    Math::SetMultithreadedMode(mode);
    Held<PkItem> item(CreateMesh(*cube, PkStepData(ist_MetricStep, 3.0), PkFormNote()));
    Math::SetMultithreadedMode(mtm_Off);
    auto* mesh = dynamic_cast<PkMesh*>(item.get());
    ASSERT_NE(mesh, nullptr);
    std::map<Key, int> faces;  // point -> number of grids holding it
    for (std::size_t i = 0; i < mesh->GetGridsCount(); ++i) {
      const PkGrid* g = mesh->GetGrid(i);
      double longest, area;
      Measure(*g, longest, area);
      EXPECT_LE(longest, 3.0 + 1e-9);
      EXPECT_NEAR(area, 100, 1e-6);
      EXPECT_GT(g->PointsCount(), 16u) << "planar faces get inner points";
      std::set<Key> mine;
      for (std::size_t k = 0; k < g->PointsCount(); ++k) mine.insert(KeyOf(*g, k));
      for (const Key& k : mine) ++faces[k];
    }
    // Every point on a cube edge (two coordinates at 0 or 10) is held by the
    // grids of both faces of that edge: border points coincide exactly.
    int border = 0;
    for (const auto& [k, count] : faces) {
      const auto [x, y, z] = k;
      const int onSides = (x == 0.f || x == 10.f) + (y == 0.f || y == 10.f) + (z == 0.f || z == 10.f);
      if (onSides == 2) {
        ++border;
        EXPECT_EQ(count, 2) << x << " " << y << " " << z;
      }
    }
    EXPECT_EQ(border, 12 * 3) << "each 10 mm edge split into 4 pieces: 3 inner points";
    for (std::size_t i = 0; i < mesh->GetPolygonsCount(); ++i) EXPECT_EQ(mesh->GetPolygon(i)->Count(), 5u);
  }
}

TEST(CreateMesh, CylinderNormalsPointOutAndAngleStep) {
  auto* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(0, 0), 5));
  Held<PkSolid> cyl(pktest::Extrude(PkPlacement3D(), {circle}, 10));
  for (PkStepData step : {PkStepData(ist_DeviationStep, 0.2), PkStepData(ist_MetricStep, 2.0)}) {
    Held<PkItem> item(CreateMesh(*cyl, step, PkFormNote()));
    auto* mesh = dynamic_cast<PkMesh*>(item.get());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetGridsCount(), 3u);
    double total = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const PkGrid* g = mesh->GetGrid(i);
      double longest, area;
      Measure(*g, longest, area);
      total += area;
      if (step.type == ist_MetricStep) {
        EXPECT_LE(longest, 2.0 + 1e-9);
      }
      for (std::size_t k = 0; k < g->PointsCount(); ++k) {
        PkCartPoint3D p;
        PkVector3D n;
        g->GetPoint(k, p);
        g->GetNormal(k, n);
        if (std::fabs(p.z) > 1e-6 && std::fabs(p.z - 10) > 1e-6) {
          EXPECT_GT(n * PkVector3D(p.x, p.y, 0), 0.0) << "side normals point away from the axis";
        } else if (std::fabs(n.z) > 0.5) {
          EXPECT_GT(n.z * (p.z - 5), 0.0) << "cap normals point out";
        }
      }
    }
    // The rims: by angle, no chord turns by more than the step.
    if (step.type == ist_DeviationStep) {
      int rims = 0;
      for (std::size_t i = 0; i < mesh->GetPolygonsCount(); ++i) {
        const PkPolygon3D* poly = mesh->GetPolygon(i);
        if (poly->Count() < 3) continue;  // the straight seam
        ++rims;
        EXPECT_GE(poly->Count(), 33u) << "2 pi / 0.2 chords at least";
        for (std::size_t k = 1; k < poly->Count(); ++k) {
          const PkCartPoint3D a = poly->GetPoint(k - 1), b = poly->GetPoint(k);
          EXPECT_LE(std::acos(std::clamp((a.x * b.x + a.y * b.y) / 25, -1.0, 1.0)), 0.2 + 1e-9);
        }
      }
      EXPECT_EQ(rims, 2);
    }
    // Chords of 2 mm on a circle of radius 5 lose about 1.3 % of the area.
    EXPECT_NEAR(total, 2 * Math::PI * 25 + 2 * Math::PI * 5 * 10, 8.0);
  }
}

// A closed profile in the sketch plane revolved a full turn about the sketch Y axis.
PkSolid* Revolved(PkContour* profile) {
  RPArray<PkContour> cs{profile};
  PkSweptData data(PkPlacement3D(), cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * Math::PI;
  PkSNameMaker oper(3);
  PArray<PkSNameMaker> names;
  PkSolid* raw = nullptr;
  EXPECT_EQ(RevolutionSolid(data, PkAxis3D(PkCartPoint3D(), PkVector3D(0, 1, 0)), v, oper, names, raw), rt_Success);
  return raw;
}

TEST(CreateMesh, SagBoundHoldsOnCurvedFaces) {
  // Distances to the analytic surfaces, all revolved about Y: ρ is the
  // distance from the axis.
  auto rho = [](const PkCartPoint3D& p) { return std::hypot(p.x, p.z); };
  struct Case {
    const char* name;
    std::function<PkSolid*()> make;
    std::function<double(const PkCartPoint3D&, bool planar)> distance;
  };
  const std::vector<Case> cases = {
      {"torus R 20, r 5",
       [] {
         auto* c = new PkContour;
         c->AddSegment(new PkArc(PkCartPoint(20, 0), 5));
         return Revolved(c);
       },
       [&](const PkCartPoint3D& p, bool) { return std::fabs(std::hypot(rho(p) - 20, p.y) - 5); }},
      {"sphere R 10",
       [] {
         auto* c = new PkContour;
         c->AddSegment(new PkArc(PkCartPoint(0, 0), 10, PkCartPoint(0, -10), PkCartPoint(0, 10), -1));
         c->AddSegment(new PkLineSegment(PkCartPoint(0, 10), PkCartPoint(0, -10)));
         return Revolved(c);
       },
       [](const PkCartPoint3D& p, bool) { return std::fabs(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - 10); }},
      {"cone of base radius 10, height 20",
       [] { return Revolved(pktest::Polygon({{0, 0}, {10, 0}, {0, 20}})); },
       // The base plane y = 0, the side 2 ρ + y = 20.
       [&](const PkCartPoint3D& p, bool planar) {
         return planar ? std::fabs(p.y) : std::fabs(2 * rho(p) + p.y - 20) / std::sqrt(5.0);
       }},
  };
  const double sag = 0.05;
  for (const Case& c : cases) {
    Held<PkSolid> body(c.make());
    ASSERT_NE(body.get(), nullptr) << c.name;
    std::vector<std::vector<float>> points[2];
    for (PkeMultithreadedMode mode : {mtm_Off, mtm_Max}) {
      Math::SetMultithreadedMode(mode);
      Held<PkItem> item(CreateMesh(*body, PkStepData(ist_SpaceStep, sag), PkFormNote()));
      Math::SetMultithreadedMode(mtm_Off);
      auto* mesh = dynamic_cast<PkMesh*>(item.get());
      ASSERT_NE(mesh, nullptr) << c.name;
      double worst = 0;
      for (std::size_t i = 0; i < mesh->GetGridsCount(); ++i) {
        const PkGrid* g = mesh->GetGrid(i);
        std::vector<float> coords;
        for (std::size_t k = 0; k < g->PointsCount(); ++k) {
          PkFloatPoint3D p;
          g->GetPoint(k, p);
          coords.insert(coords.end(), {p.x, p.y, p.z});
        }
        points[mode == mtm_Off ? 0 : 1].push_back(coords);
        for (std::size_t t = 0; t < g->TrianglesCount(); ++t) {
          std::uint32_t i3[3];
          g->GetTriangle(t, i3[0], i3[1], i3[2]);
          PkCartPoint3D p[3];
          for (int k = 0; k < 3; ++k) g->GetPoint(i3[k], p[k]);
          const bool planar = std::fabs(p[0].y) < 1e-9 && std::fabs(p[1].y) < 1e-9 && std::fabs(p[2].y) < 1e-9;
          for (int k = 0; k < 3; ++k) {
            const PkCartPoint3D& a = p[k];
            const PkCartPoint3D& b = p[(k + 1) % 3];
            worst = std::max(worst, c.distance(PkCartPoint3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2), planar));
          }
          worst = std::max(worst, c.distance(PkCartPoint3D((p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3,
                                                           (p[0].z + p[1].z + p[2].z) / 3),
                                             planar));
        }
      }
      // The grid points are stored as floats: 1e-5 mm of rounding at 25 mm.
      EXPECT_LE(worst, sag + 1e-5) << c.name;
      EXPECT_GT(worst, sag / 10) << c.name << ": not refined far beyond the bound";
      // The edge polylines keep the bound too.
      for (std::size_t i = 0; i < mesh->GetPolygonsCount(); ++i) {
        const PkPolygon3D* poly = mesh->GetPolygon(i);
        for (std::size_t k = 1; k < poly->Count(); ++k) {
          const PkCartPoint3D a = poly->GetPoint(k - 1), b = poly->GetPoint(k);
          EXPECT_LE(c.distance(PkCartPoint3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2), std::fabs(a.y) < 1e-9 && std::fabs(b.y) < 1e-9),
                    sag + 1e-9)
              << c.name << ", polyline " << i;
        }
      }
    }
    EXPECT_EQ(points[0], points[1]) << c.name << ": the same mesh on one thread and on several";
  }
}

// The triangles of a mesh grow in number as the step shrinks (a few per cent
// of noise allowed), every edge stays within the step, and the faces' areas
// add up to the plate's.
TEST(CreateMesh, MetricStepRefinesSmoothlyOnAPerforatedPlate) {
  Held<PkSolid> plate(pktest::PerforatedPlate(20));
  ASSERT_TRUE(plate);
  ASSERT_EQ(plate->GetFacesCount(), 406u);
  Math::SetMultithreadedMode(mtm_Max);
  std::size_t previous = 0;
  for (double step : {12.0, 6.0, 4.5, 3.0, 2.0, 1.5}) {
    Held<PkItem> item(CreateMesh(*plate, PkStepData(ist_MetricStep, step), PkFormNote()));
    auto* mesh = dynamic_cast<PkMesh*>(item.get());
    ASSERT_NE(mesh, nullptr);
    std::size_t triangles = 0;
    double longest = 0, area = 0;
    for (std::size_t i = 0; i < mesh->GetGridsCount(); ++i) {
      double l, a;
      Measure(*mesh->GetGrid(i), l, a);
      longest = std::max(longest, l);
      area += a;
      triangles += mesh->GetGrid(i)->TrianglesCount();
    }
    EXPECT_LE(longest, step + 1e-4) << step;
    // Flat faces exactly; the hole walls by chords, within 1 %.
    const double walls = 400 * 2 * Math::PI * 2 * 5;
    const double flat = 2 * (210.0 * 210.0 - 400 * Math::PI * 4) + 4 * 210 * 5;
    EXPECT_NEAR(area, flat + walls, 0.01 * walls) << step;
    EXPECT_GE(static_cast<double>(triangles), 0.97 * static_cast<double>(previous)) << step;
    previous = triangles;
  }
  Math::SetMultithreadedMode(mtm_Off);
}

// The Euler characteristic (points - edges + triangles) of a grid, checking
// that it is one proper surface: every point used, no edge run twice the
// same way (each inner edge has one triangle on each side), no edge with
// more than two triangles.
int EulerCharacteristic(const PkGrid& g) {
  std::vector<std::uint64_t> directed, edges;
  std::vector<bool> used(g.PointsCount(), false);
  for (std::size_t t = 0; t < g.TrianglesCount(); ++t) {
    std::uint32_t i[3];
    g.GetTriangle(t, i[0], i[1], i[2]);
    for (int k = 0; k < 3; ++k) {
      const std::uint64_t a = i[k], b = i[(k + 1) % 3];
      used[a] = true;
      directed.push_back(a << 32 | b);
      edges.push_back(std::min(a, b) << 32 | std::max(a, b));
    }
  }
  std::sort(directed.begin(), directed.end());
  EXPECT_TRUE(std::adjacent_find(directed.begin(), directed.end()) == directed.end())
      << "an edge runs the same way in two triangles";
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "points no triangle uses";
  std::sort(edges.begin(), edges.end());
  const std::size_t unique = static_cast<std::size_t>(std::unique(edges.begin(), edges.end()) - edges.begin());
  return static_cast<int>(g.PointsCount()) - static_cast<int>(unique) + static_cast<int>(g.TrianglesCount());
}

// The large face of the plate meshed with one thread and with many gives the
// same grid, point for point and triangle for triangle; its parts, refined
// apart, join into one surface with the face's 400 holes.
TEST(CalculateGrid, LargeFaceSameWithOneOrManyThreads) {
  Held<PkSolid> plate(pktest::PerforatedPlate(20));
  ASSERT_TRUE(plate);
  PkFloatGrid grids[2];
  for (int run = 0; run < 2; ++run) {
    Math::SetMultithreadedMode(run ? mtm_Max : mtm_Off);
    ASSERT_TRUE(CalculateGrid(*plate->GetFace(1), PkStepData(ist_MetricStep, 1.5), grids[run]));
  }
  Math::SetMultithreadedMode(mtm_Off);
  ASSERT_GT(grids[0].TrianglesCount(), 50000u);
  ASSERT_EQ(grids[0].PointsCount(), grids[1].PointsCount());
  ASSERT_EQ(grids[0].TrianglesCount(), grids[1].TrianglesCount());
  for (std::size_t i = 0; i < grids[0].PointsCount(); ++i) ASSERT_EQ(KeyOf(grids[0], i), KeyOf(grids[1], i)) << i;
  for (std::size_t t = 0; t < grids[0].TrianglesCount(); ++t) {
    std::uint32_t a[3], b[3];
    grids[0].GetTriangle(t, a[0], a[1], a[2]);
    grids[1].GetTriangle(t, b[0], b[1], b[2]);
    ASSERT_TRUE(std::equal(a, a + 3, b)) << t;
  }
  EXPECT_EQ(EulerCharacteristic(grids[0]), 1 - 400);
  double longest, area;
  Measure(grids[0], longest, area);
  EXPECT_LE(longest, 1.5 + 1e-4);
  // The holes are polygons inscribed in their circles, of 16 sides or more.
  const double circles = 400 * Math::PI * 4, polygons16 = 400 * 0.5 * 16 * 4 * std::sin(2 * Math::PI / 16);
  EXPECT_GE(area, 210.0 * 210.0 - circles - 1e-6);
  EXPECT_LE(area, 210.0 * 210.0 - polygons16 + 1e-6);
}

// A shown mesh triangulates the planar faces otherwise than by default but
// covers each face alike: every face of a plate with 0 to 64 holes has a
// grid turning about its normal, of the same area and the same Euler
// characteristic (1 less a hole, a cap with k x k holes 1 - k^2) as the
// default's, the walls of the holes triangle for triangle the default's, and
// the plate's area adds up from its faces, with the holes as polygons
// inscribed in their circles (16 sides or more).
TEST(CreateMesh, ShownMeshCoversEveryFaceAsTheDefaultDoes) {
  PkFormNote shown;
  shown.shown = true;
  for (int k : {0, 1, 3, 8})
    for (const PkStepData& step : {PkStepData(ist_SpaceStep, 0.05), PkStepData(ist_MetricStep, 3.0)}) {
      SCOPED_TRACE("holes " + std::to_string(k * k) + ", step type " + std::to_string(step.type));
      Held<PkSolid> plate(pktest::PerforatedPlate(k));
      ASSERT_TRUE(plate);
      Held<PkItem> items[2] = {Held<PkItem>(CreateMesh(*plate, step, PkFormNote())),
                               Held<PkItem>(CreateMesh(*plate, step, shown))};
      auto* byDefault = dynamic_cast<PkMesh*>(items[0].get());
      auto* mesh = dynamic_cast<PkMesh*>(items[1].get());
      ASSERT_NE(byDefault, nullptr);
      ASSERT_NE(mesh, nullptr);
      ASSERT_EQ(mesh->GetGridsCount(), plate->GetFacesCount());
      EXPECT_EQ(mesh->GetPolygonsCount(), byDefault->GetPolygonsCount());
      const double side = 10.0 * k + 10, holes = k * k;
      double total = 0;
      int caps = 0;
      for (std::size_t i = 0; i < mesh->GetGridsCount(); ++i) {
        const PkGrid& g = *mesh->GetGrid(i);
        const PkGrid& d = *byDefault->GetGrid(i);
        ASSERT_EQ(g.GetTopItem(), plate->GetFace(i));
        ASSERT_GT(g.TrianglesCount(), 0u) << "face " << i;
        double longest, area, defaultLongest, defaultArea;
        Measure(g, longest, area);
        Measure(d, defaultLongest, defaultArea);
        total += area;
        EXPECT_NEAR(area, defaultArea, 1e-6 * defaultArea) << "face " << i;
        const int euler = EulerCharacteristic(g);
        EXPECT_EQ(euler, EulerCharacteristic(d)) << "face " << i;
        if (step.type == ist_MetricStep) {
          EXPECT_LE(longest, step.value + 1e-4) << "face " << i;
        }
        if (area > side * side / 2) {
          ++caps;
          EXPECT_EQ(euler, 1 - static_cast<int>(holes)) << "face " << i;
        } else if (euler == 0) {  // a hole's wall
          EXPECT_EQ(g.TrianglesCount(), d.TrianglesCount()) << "face " << i;
        }
      }
      EXPECT_EQ(caps, 2);
      const double walls = holes * 2 * Math::PI * 2 * 5, outside = 4 * side * 5;
      const double circles = holes * Math::PI * 4, polygons16 = holes * 0.5 * 16 * 4 * std::sin(2 * Math::PI / 16);
      EXPECT_GE(total, 2 * (side * side - circles) + outside + 0.98 * walls - 1e-6);
      EXPECT_LE(total, 2 * (side * side - polygons16) + outside + walls + 1e-6);
    }
}

TEST(CalculateGrid, OneFaceByMetricStep) {
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  PkFloatGrid grid;
  ASSERT_TRUE(CalculateGrid(*cube->GetFace(0), PkStepData(ist_MetricStep, 2.0), grid, false, false, false, true));
  double longest, area;
  Measure(grid, longest, area);
  EXPECT_LE(longest, 2.0 + 1e-9);
  EXPECT_NEAR(area, 100, 1e-6);
  EXPECT_EQ(grid.GetTopItem(), cube->GetFace(0));
  PkFloatGrid bad;
  EXPECT_FALSE(CalculateGrid(*cube->GetFace(0), PkStepData(ist_MetricStep, 0.0), bad));
  PkSolid empty;
  EXPECT_EQ(CreateMesh(empty, PkStepData(ist_MetricStep, 2.0), PkFormNote()), nullptr);
}

}  // namespace

TEST(MeshStamp, TellsAChangedBodyFromAnUnchangedOne) {
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  const PkMeshStamp taken(*cube);
  EXPECT_TRUE(taken.Of(*cube));
  EXPECT_TRUE(taken == PkMeshStamp(*cube));
  EXPECT_FALSE(taken == PkMeshStamp());
  // Moved, even back to where it was: a new stamp differs.
  cube->Move(PkVector3D(5, 0, 0));
  EXPECT_FALSE(taken.Of(*cube));
  cube->Move(PkVector3D(-5, 0, 0));
  EXPECT_FALSE(taken.Of(*cube));
  const PkMeshStamp moved(*cube);
  EXPECT_TRUE(moved.Of(*cube));
  // Another face list: a face fewer, another body of the same shape.
  Held<PkSolid> other(pktest::Box(0, 0, 0, 10, 10, 10));
  EXPECT_FALSE(moved.Of(*other));
  ASSERT_TRUE(cube->GetShell()->DeleteFace(std::size_t{5}));
  EXPECT_FALSE(moved.Of(*cube));
  Held<PkSolid> empty(new PkSolid);
  EXPECT_TRUE(PkMeshStamp().Of(*empty));
}

TEST(MeshStamp, TellsTheMotionOfABodyMovedInPlace) {
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  cube->Move(PkVector3D(1, 2, 3));
  const PkMeshStamp taken(*cube);
  PkMatrix3D motion;
  ASSERT_TRUE(taken.MovedIn(*cube, motion));
  EXPECT_TRUE(motion.IsIdentity(1e-12));
  // Turned a quarter about Z through the origin, then shifted: the corner
  // (1, 2, 3) goes to (-2, 1, 3), then to (18, 1, -2).
  cube->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), std::acos(-1.0) / 2);
  cube->Move(PkVector3D(20, 0, -5));
  ASSERT_TRUE(taken.MovedIn(*cube, motion));
  EXPECT_TRUE(motion.TransformPoint(PkCartPoint3D(1, 2, 3)).IsSame(PkCartPoint3D(18, 1, -2), 1e-12));
  // Not a motion of the stamped faces: a copy of them, a mirrored body.
  Held<PkSolid> copy(cube->Duplicate());
  EXPECT_FALSE(taken.MovedIn(*copy, motion));
  PkMatrix3D mirror;
  mirror.el[0][0] = -1;
  Held<PkSolid> mirrored(cube->Duplicate());
  const PkMeshStamp copied(*mirrored);
  mirrored->Transform(mirror);
  EXPECT_FALSE(copied.MovedIn(*mirrored, motion));
  EXPECT_FALSE(PkMeshStamp().MovedIn(*cube, motion));
}

namespace {

/// Seconds of processor time of the process and of the calling thread.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

TEST(MeshLoops, AThreadHoldingItsLoopsSerialMeshesOnItselfInTheMultithreadedMode) {
  // A perforated plate of 64 holes meshed at a metric step: its faces, the
  // parts of a large face and the points of its edges are parallel loops.
  Held<PkSolid> plate(pktest::PerforatedPlate(8));
  ASSERT_TRUE(plate);
  const auto mesh = [&] {
    Held<PkItem> item(CreateMesh(*plate, PkStepData(ist_MetricStep, 0.5), PkFormNote()));
    auto* m = dynamic_cast<PkMesh*>(item.get());
    return m ? m->GetGridsCount() : 0u;
  };
  Math::SetMultithreadedMode(mtm_Max);
  PkBeginSerialLoops();
  const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const std::size_t grids = mesh();
  int elsewhere = 0;
  const std::thread::id self = std::this_thread::get_id();
  PkParallelFor(64, [&](int) { elsewhere += std::this_thread::get_id() != self; });
  const double byProcess = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
  const double byThread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
  PkEndSerialLoops();
  Math::SetMultithreadedMode(mtm_Off);
  EXPECT_EQ(grids, plate->GetFacesCount());
  EXPECT_EQ(elsewhere, 0);
  // Every loop ran here: the other threads of the process worked next to
  // nothing meanwhile.
  EXPECT_GT(byThread, 0.0);
  EXPECT_LE(byProcess - byThread, 0.1 * byThread + 0.005) << byProcess << " s in all, " << byThread << " s here";
}

TEST(MeshLoops, AThreadsLoopsStayOnItWhileHalfTheProcessorsAreInsideOperations) {
  Math::SetMultithreadedMode(mtm_Max);
  const std::thread::id self = std::this_thread::get_id();
  const auto loopsElsewhere = [&] {
    std::atomic<int> elsewhere{0};
    PkParallelFor(256, [&](int) {
      if (std::this_thread::get_id() != self) ++elsewhere;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    });
    return elsewhere.load();
  };
  const int serialFrom = PkCallersForSerialLoops();
  ASSERT_GE(serialFrom, 2);
  EXPECT_TRUE(PkLoopsParallel());
  {
    const PkCallerScope own, nested;  // this thread's own operations count once
    EXPECT_EQ(PkCallersNow(), 1);
    EXPECT_TRUE(PkLoopsParallel());
  }
  // Other threads inside operations, one fewer than the count that holds the
  // loops serial: this thread is still free to spread them, and with one
  // more it is not, inside an operation of its own or outside any.
  std::atomic<int> inside{0};
  std::atomic<bool> leave{false};
  std::vector<std::thread> others;
  const auto addCallers = [&](int k) {
    for (int i = 0; i < k; ++i)
      others.emplace_back([&] {
        const PkCallerScope caller;
        ++inside;
        while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    while (inside < static_cast<int>(others.size())) std::this_thread::yield();
  };
  addCallers(serialFrom - 2);
  EXPECT_TRUE(PkLoopsParallel());
  addCallers(1);
  EXPECT_EQ(PkCallersNow(), serialFrom - 1);
  EXPECT_FALSE(PkLoopsParallel());
  {
    const PkCallerScope own;
    EXPECT_EQ(PkCallersNow(), serialFrom);
    EXPECT_FALSE(PkLoopsParallel());
  }
  EXPECT_EQ(loopsElsewhere(), 0);
  leave = true;
  for (std::thread& t : others) t.join();
  EXPECT_EQ(PkCallersNow(), 0);
  EXPECT_TRUE(PkLoopsParallel());
  Math::SetMultithreadedMode(mtm_Off);
  EXPECT_FALSE(PkLoopsParallel());
}
