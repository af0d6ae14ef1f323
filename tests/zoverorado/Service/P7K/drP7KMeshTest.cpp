// Display meshes of kernel bodies (serial and threaded conversion, edge
// polylines, intersection results, the joined mesh), the tessellation
// primitives and the mesh print.
#include "Service/P7K/drP7KMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KTesselation.h"
#include "Service/P7K/drP7KThreads.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkTopology.h"

using namespace P7K;
using p7ktest::Box;
using p7ktest::TMessageLog;

namespace {

constexpr double Pi = 3.14159265358979323846;

/// The hardware thread count the meshing sees, for one test.
class THardwareThreadsScope
{
public:
  explicit THardwareThreadsScope(THardwareThreadsSource source) : Before(SetHardwareThreadsSource(source)) {}
  ~THardwareThreadsScope() { SetHardwareThreadsSource(Before); }

private:
  THardwareThreadsSource Before;
};

template <int N>
Integer Threads()
{
  return N;
}

/// A prism over a regular polygon of `sides` sides (radius 10, height 5):
/// sides + 2 faces.
PkSolid* Prism(int sides)
{
  TModelerP7K m;
  m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * Pi * i / sides, b = 2 * Pi * (i + 1) / sides;
    m.drLine(10 * std::cos(a), 10 * std::sin(a), 10 * std::cos(b), 10 * std::sin(b), 1);
  }
  m.drBaseExtrusion(dtNormal, etBlind, 5, 0);
  return m.getSolid();
}

/// A 10 x 20 x 5 box on XOY.
PkSolid* Box10x20x5()
{
  TModelerP7K m;
  m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  m.drRectAngle(0, 0, 10, 20, 1);
  m.drBaseExtrusion(dtNormal, etBlind, 5, 0);
  return m.getSolid();
}

/// The area of the triangles of a face entry.
double TriangleArea(const TMeshObj& e)
{
  double area = 0;
  for (Integer t = 0; t < e.TI.N; ++t) {
    const TPoint3D& a = e.Points[e.TI[3 * t]];
    const TPoint3D& b = e.Points[e.TI[3 * t + 1]];
    const TPoint3D& c = e.Points[e.TI[3 * t + 2]];
    const TVector3D u(a, b), v(a, c);
    const double x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z, z = u.x * v.y - u.y * v.x;
    area += std::sqrt(x * x + y * y + z * z) / 2;
  }
  return area;
}

Integer CountOf(const TAMeshObj& list, TMeshID::TType type)
{
  Integer n = 0;
  for (Integer i = 0; i < list.Count; ++i)
    n += list[i].Type == type;
  return n;
}

/// Every polyline entry holds one run [count, 0 ... count - 1] over its points.
void ExpectRuns(const TAMeshObj& list)
{
  for (Integer i = 0; i < list.Count; ++i) {
    const TMeshObj& e = list[i];
    if (e.Type != TMeshID::otEdge)
      continue;
    ASSERT_EQ(e.EI.Count, e.Points.Count + 1) << i;
    EXPECT_EQ(e.EI[0], e.Points.Count);
    for (Integer k = 0; k < e.Points.Count; ++k)
      EXPECT_EQ(e.EI[k + 1], k);
  }
}

const PkStepData Step(ist_SpaceStep, 0.1);

TEST(MeshPlan, GridsPerThreadDecideTheConversion)
{
  struct Case {
    THardwareThreadsSource threads;
    Integer grids, workers, chunk;
  };
  const Case cases[] = {
    {Threads<8>, 159, 0, 159},
    {Threads<8>, 160, 8, 21},
    {Threads<8>, 0, 0, 0},
    {Threads<0>, 19, 0, 19},  // a count of 0 counts as one thread
    {Threads<0>, 20, 1, 21},
  };
  for (const Case& c : cases) {
    THardwareThreadsScope scope(c.threads);
    Integer workers = -1, chunk = -1;
    TAMeshObj::Plan(c.grids, workers, chunk);
    EXPECT_EQ(workers, c.workers) << c.grids;
    EXPECT_EQ(chunk, c.chunk) << c.grids;
  }
  // With 8 threads and 160 grids the last worker gets 13.
  EXPECT_EQ(160 - 7 * 21, 13);
}

// The loop over bodies: every index once, on as many threads as planned
// while the kernel's mode is on; on the calling thread alone, in order,
// with the mode off or inside a worker's hold; a failure thrown again once
// every index has run.
TEST(MeshPlan, ParallelForRunsEveryIndexOnceWhereItMay)
{
  THardwareThreadsScope scope(Threads<4>);
  // With Meet, the first Meet indices wait (a few seconds at most) until
  // Meet threads run them.
  const auto Run = [](Integer N, std::vector<Integer>& Order, std::set<std::thread::id>& Ids, Integer Meet = 0) {
    std::mutex lock;
    std::condition_variable met;
    Integer arrived = 0;
    Order.clear();
    Ids.clear();
    ParallelFor(N, [&](Integer k) {
      std::unique_lock<std::mutex> hold(lock);
      Order.push_back(k);
      Ids.insert(std::this_thread::get_id());
      if (k < Meet) {
        ++arrived;
        met.notify_all();
        met.wait_for(hold, std::chrono::seconds(5), [&] { return arrived >= Meet; });
      }
    });
  };
  std::vector<Integer> order;
  std::set<std::thread::id> ids;
  std::vector<Integer> all(40);
  std::iota(all.begin(), all.end(), 0);

  Run(40, order, ids);
  EXPECT_EQ(order, all) << "the mode is off: in order";
  EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
  {
    const TMultithreadedMode mode;
    Run(40, order, ids, 4);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, all);
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_TRUE(ids.count(std::this_thread::get_id())) << "the caller is one of the threads";
    Run(2, order, ids, 2);
    EXPECT_EQ(ids.size(), 2u) << "no more threads than indices";
    {
      const TWorkerKernelLoops worker;
      Run(40, order, ids);
      EXPECT_EQ(order, all) << "a worker's loops stay on it";
      EXPECT_EQ(ids.size(), 1u);
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(ParallelFor(40, [&](Integer k) {
                   ++ran;
                   if (k % 10 == 3)
                     throw std::runtime_error("index " + std::to_string(k));
                 }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 40);
  }
  Run(0, order, ids);
  EXPECT_TRUE(order.empty());
}

TEST(MeshOfSolid, FacesAndEdgesOfABox)
{
  PkSolid* box = Box10x20x5();
  SetAttrColor(box->GetFace(0), 255);

  TAMeshObj list;
  ASSERT_TRUE(list.AddMesh(*box, Step));
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
  ASSERT_EQ(list.Count, 6 + 12);
  double area = 0;
  for (Integer i = 0; i < 6; ++i) {
    const TMeshObj& e = list[i];
    EXPECT_EQ(e.Type, TMeshID::otFace);
    EXPECT_EQ(static_cast<const PkTopologyItem*>(e.Item), box->GetFace(static_cast<std::size_t>(i)));
    EXPECT_EQ(e.Owner, box);
    EXPECT_EQ(e.Normals.Count, e.Points.Count);
    EXPECT_EQ(e.TI.Count, 3 * e.TI.N);
    EXPECT_EQ(static_cast<UInteger>(e.AC.Color), i == 0 ? 255u : 9474192u);
    EXPECT_EQ(e.AC.Ambient, 50);
    EXPECT_EQ(e.AC.Transparency, 100);
    area += TriangleArea(e);
  }
  EXPECT_NEAR(area, 2 * (10 * 20 + 10 * 5 + 20 * 5), 1e-6);
  EXPECT_EQ(CountOf(list, TMeshID::otEdge), 12);
  ExpectRuns(list);
  EXPECT_EQ(list.IndexOf(box->GetFace(3)), 3);
  EXPECT_EQ(list.IndexOf(box->GetFace(3)->GetName()), 3);
  EXPECT_EQ(list.IndexOf(static_cast<const PkTopologyItem*>(nullptr)), -1);

  // A second body's meshes follow the first's; the joined mesh offsets indices.
  TAMeshObj both;
  both.AddMesh(*box, Step);
  PkSolid* prism = Prism(5);
  both.AddMesh(*prism, Step);
  ASSERT_EQ(both.Count, 18 + 7 + 15);
  EXPECT_EQ(both[18].Owner, prism);
  EXPECT_EQ(both.IndexOf(prism->GetFace(0)), 18);
  TMeshApi joined;
  both.Get(joined);
  Integer points = 0;
  for (Integer i = 0; i < 18; ++i)
    points += both[i].Points.Count;
  EXPECT_EQ(joined.IP[static_cast<std::size_t>(both[0].TI.Count)], both[1].TI[0] + both[0].Points.Count);
  EXPECT_FLOAT_EQ(joined.P[static_cast<std::size_t>(3 * points)], static_cast<float>(both[18].Points[0].x));
  Integer all = 0;
  for (Integer i = 0; i < both.Count; ++i)
    all += both[i].Points.Count;
  EXPECT_EQ(joined.P.size(), static_cast<std::size_t>(3 * all));
  PkRefItem::DropRef(box);
  PkRefItem::DropRef(prism);
}

// The threaded conversion gives the entries of the serial one, in grid order.
TEST(MeshOfSolid, ThreadedConversionKeepsGridOrder)
{
  PkSolid* prism = Prism(40);  // 42 faces
  TAMeshObj serial, threaded;
  {
    THardwareThreadsScope scope(Threads<64>);
    ASSERT_TRUE(serial.AddMesh(*prism, Step));
  }
  {
    THardwareThreadsScope scope(Threads<2>);  // two workers of 22 and 20 grids
    threaded.Add(TMeshObj());                 // an entry before
    ASSERT_TRUE(threaded.AddMesh(*prism, Step));
  }
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
  ASSERT_EQ(threaded.Count, serial.Count + 1);
  for (Integer i = 0; i < serial.Count; ++i) {
    const TMeshObj &a = serial[i], &b = threaded[i + 1];
    EXPECT_EQ(static_cast<const PkTopologyItem*>(a.Item), static_cast<const PkTopologyItem*>(b.Item)) << i;
    EXPECT_EQ(b.Owner, prism);
    ASSERT_EQ(a.Points.Count, b.Points.Count) << i;
    for (Integer k = 0; k < a.Points.Count; ++k)
      EXPECT_TRUE(a.Points[k].Equ(b.Points[k]));
    EXPECT_EQ(a.TI.N, b.TI.N);
    if (i < 42) {
      EXPECT_EQ(b.Index, i + 1);
      EXPECT_EQ(b.AOwner, &threaded);
    }
  }
  PkRefItem::DropRef(prism);
}

TEST(MeshOfSolid, FailureLeavesTheListAndTheModeAlone)
{
  p7ktest::TDebugLevelScope level(1);
  TMessageLog log;
  PkSolid* prism = Prism(4);
  SetAttrName(prism, "Пуансон", "P-1", "n");
  TAMeshObj list;
  list.AddMesh(*prism, Step);
  const Integer before = list.Count;

  Math::SetMultithreadedMode(mtm_Standard);
  EXPECT_FALSE(list.AddMesh(*prism, PkStepData(ist_SpaceStep, 0)));
  EXPECT_EQ(list.Count, before);
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off) << "switched off even though it was on before";
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "!Error solid.CreateMesh Пуансон P-1 n");

  // While the parallel build holds the mode, a meshing leaves it on.
  {
    TMultithreadedMode build;
    EXPECT_TRUE(list.AddMesh(*prism, Step));
    EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Max);
  }
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
  PkRefItem::DropRef(prism);
}

TEST(MeshOfSolid, SeamsAndPolesGiveNoPolyline)
{
  TMakerTesselation maker;
  PkSolid* cylinder = maker.drCylinder(PkPlacement3D(), 5, 10);
  PkSolid* sphere = maker.drSphere(PkPlacement3D(), 5);
  ASSERT_TRUE(cylinder && sphere);
  TAMeshObj list;
  ASSERT_TRUE(list.AddMesh(*cylinder, Step));
  EXPECT_EQ(CountOf(list, TMeshID::otEdge), 2) << "the two circles, not the seam";
  ExpectRuns(list);
  for (Integer i = 0; i < list.Count; ++i)
    if (list[i].Type == TMeshID::otEdge) {
      const auto* edge = static_cast<const PkCurveEdge*>(static_cast<const PkTopologyItem*>(list[i].Item));
      EXPECT_FALSE(edge->IsSeam());
      EXPECT_NEAR(std::hypot(list[i].Points[0].x, list[i].Points[0].y), 5, 1e-6);
    }
  TAMeshObj sphereList;
  ASSERT_TRUE(sphereList.AddMesh(*sphere, Step));
  EXPECT_EQ(CountOf(sphereList, TMeshID::otEdge), 0);
  EXPECT_GT(CountOf(sphereList, TMeshID::otFace), 0);
  PkRefItem::DropRef(cylinder);
  PkRefItem::DropRef(sphere);
}

/// Expects the entries of `cached` to be those of `fresh`, point for point
/// (the kernel's grids hold single-precision points: to their rounding).
void ExpectSameMeshes(const TAMeshObj& cached, const TAMeshObj& fresh)
{
  ASSERT_EQ(cached.Count, fresh.Count);
  for (Integer i = 0; i < fresh.Count; ++i) {
    const TMeshObj &a = cached[i], &b = fresh[i];
    EXPECT_EQ(a.Type, b.Type) << i;
    EXPECT_EQ(static_cast<const PkTopologyItem*>(a.Item), static_cast<const PkTopologyItem*>(b.Item)) << i;
    EXPECT_EQ(a.Owner, b.Owner) << i;
    EXPECT_EQ(a.AC.Color, b.AC.Color) << i;
    EXPECT_EQ(a.TI.N, b.TI.N) << i;
    ASSERT_EQ(a.Points.Count, b.Points.Count) << i;
    ASSERT_EQ(a.Normals.Count, b.Normals.Count) << i;
    for (Integer k = 0; k < a.Points.Count; ++k)
      EXPECT_TRUE(a.Points[k].EquEps(b.Points[k], 2e-5)) << i << " " << k;
    for (Integer k = 0; k < a.Normals.Count; ++k)
      EXPECT_TRUE(a.Normals[k].EquEps(b.Normals[k], 1e-6)) << i << " " << k;
  }
}

/// Meshes `body` into `cached` through the cache: no kernel meshing, and
/// the meshes a meshing of the body makes.
void ExpectTakenFromCache(const PkSolid& body, TMeshCache& cache, TAMeshObj& cached)
{
  const long meshings = TMeshCache::Meshings();
  ASSERT_TRUE(cached.AddMesh(body, Step, cache));
  EXPECT_EQ(TMeshCache::Meshings(), meshings);
  TAMeshObj fresh;
  ASSERT_TRUE(fresh.AddMesh(body, Step));
  ExpectSameMeshes(cached, fresh);
}

/// Expects the points of the list to span a cylinder of radius r whose axis
/// runs from `from` along the unit vector `axis` for `length`.
void ExpectCylinder(const TAMeshObj& list, const PkCartPoint3D& from, const PkVector3D& axis, double length, double r)
{
  double tMin = 1e9, tMax = -1e9, most = 0;
  for (Integer i = 0; i < list.Count; ++i)
    for (Integer k = 0; k < list[i].Points.Count; ++k) {
      const TPoint3D& p = list[i].Points[k];
      const double dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
      const double t = dx * axis.x + dy * axis.y + dz * axis.z;
      tMin = std::min(tMin, t);
      tMax = std::max(tMax, t);
      most = std::max(most, std::sqrt(std::max(0.0, dx * dx + dy * dy + dz * dz - t * t)));
    }
  EXPECT_NEAR(tMin, 0, 1e-5);
  EXPECT_NEAR(tMax, length, 1e-5);
  EXPECT_NEAR(most, r, 1e-5);
}

// A copy of a body, moved or not, takes the meshes kept for another copy of
// it, moved to where it stands and bound to its own faces and edges; a body
// of another shape, or at another step, is meshed.
TEST(MeshCache, ACopyOfABodyMeshedBeforeIsNotMeshedAgain)
{
  TMakerTesselation maker;
  PkSolid* cylinder = maker.drCylinder(PkPlacement3D(), 5, 10);  // about Z, z from 0 to 10
  ASSERT_TRUE(cylinder);
  const p7ktest::THeld<PkSolid> keepCylinder(cylinder);
  PkSolid* shown = cylinder->Duplicate();
  const p7ktest::THeld<PkSolid> keepShown(shown);
  TMeshCache cache;
  TAMeshObj first;
  long meshings = TMeshCache::Meshings();
  ASSERT_TRUE(first.AddMesh(*shown, Step, cache));
  EXPECT_EQ(TMeshCache::Meshings(), meshings + 1);
  EXPECT_EQ(cache.Count(), 1);

  // A copy turned a quarter about X and shifted 100 along X, one face coloured.
  PkSolid* copy = cylinder->Duplicate();
  const p7ktest::THeld<PkSolid> keepCopy(copy);
  copy->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(1, 0, 0)), Pi / 2);
  copy->Move(PkVector3D(100, 0, 0));
  SetAttrColor(copy->GetFace(1), 255);
  TAMeshObj cached;
  ExpectTakenFromCache(*copy, cache, cached);
  // The axis now runs along -Y from y = 0 to -10 through x = 100, z = 0.
  ExpectCylinder(cached, PkCartPoint3D(100, 0, 0), PkVector3D(0, -1, 0), 10, 5);

  // Another radius, or another step: meshed.
  PkSolid* wider = maker.drCylinder(PkPlacement3D(), 6, 10);
  const p7ktest::THeld<PkSolid> keepWider(wider);
  meshings = TMeshCache::Meshings();
  TAMeshObj other;
  ASSERT_TRUE(other.AddMesh(*wider, Step, cache));
  ASSERT_TRUE(other.AddMesh(*shown, PkStepData(ist_SpaceStep, 0.5), cache));
  EXPECT_EQ(TMeshCache::Meshings(), meshings + 2);

  // A trim keeps what was asked for since the last one, and of the bodies
  // asked for before, the latest few: bodies of ten more radii, one per
  // showing, leave the last and the few before it.
  cache.Trim();
  EXPECT_EQ(cache.Count(), 3);
  std::vector<PkSolid*> radii;
  std::deque<p7ktest::THeld<PkSolid>> keepRadii;
  for (int r = 1; r <= 10; ++r) {
    radii.push_back(maker.drCylinder(PkPlacement3D(), r, 10));
    ASSERT_TRUE(radii.back());
    keepRadii.emplace_back(radii.back());
    TAMeshObj once;
    ASSERT_TRUE(once.AddMesh(*radii.back(), Step, cache));
    cache.Trim();
  }
  const auto Kept = static_cast<Integer>(TMeshCache::KeptAside) + 1;
  EXPECT_EQ(cache.Count(), Kept);
  meshings = TMeshCache::Meshings();
  for (int r = 10; r > 10 - Kept; --r) {
    TAMeshObj again;
    ASSERT_TRUE(again.AddMesh(*radii[static_cast<std::size_t>(r - 1)], Step, cache));
  }
  EXPECT_EQ(TMeshCache::Meshings(), meshings);
  TAMeshObj dropped;
  ASSERT_TRUE(dropped.AddMesh(*radii[0], Step, cache));
  EXPECT_EQ(TMeshCache::Meshings(), meshings + 1);
  cache = TMeshCache();

  // A preview's meshes, triangulated otherwise, are kept apart from the
  // default ones of the same body.
  TAMeshObj plain, shownMeshes;
  shownMeshes.Shown = true;
  meshings = TMeshCache::Meshings();
  ASSERT_TRUE(plain.AddMesh(*shown, Step, cache));
  ASSERT_TRUE(shownMeshes.AddMesh(*shown, Step, cache));
  EXPECT_EQ(TMeshCache::Meshings(), meshings + 2);
  EXPECT_EQ(cache.Count(), 2);
}

// A body shifted and copied again, as a preview copies the body it shows
// after its shift was changed, takes the meshes kept for its unshifted copy:
// the copy keeps the body's placement apart from its shape.
TEST(MeshCache, ACopyOfAShiftedBodyTakesTheMeshesOfItsCopyBefore)
{
  TMakerTesselation maker;
  PkSolid* body = maker.drCylinder(PkPlacement3D(), 5, 10);  // about Z, z from 0 to 10
  ASSERT_TRUE(body);
  const p7ktest::THeld<PkSolid> keepBody(body);
  body->Move(PkVector3D(20, 0, 0));
  PkSolid* before = body->Duplicate();
  const p7ktest::THeld<PkSolid> keepBefore(before);
  TMeshCache cache;
  TAMeshObj first;
  long meshings = TMeshCache::Meshings();
  ASSERT_TRUE(first.AddMesh(*before, Step, cache));
  EXPECT_EQ(TMeshCache::Meshings(), meshings + 1);

  body->Move(PkVector3D(0, 7.5, -3.5));
  PkSolid* shifted = body->Duplicate();
  const p7ktest::THeld<PkSolid> keepShifted(shifted);
  TAMeshObj cached;
  ExpectTakenFromCache(*shifted, cache, cached);
  // The axis through (20, 7.5), z from -3.5 to 6.5.
  ExpectCylinder(cached, PkCartPoint3D(20, 7.5, -3.5), PkVector3D(0, 0, 1), 10, 5);
}

/// Expects the two lists to hold the same entries, bit for bit.
void ExpectIdentical(const TAMeshObj& a, const TAMeshObj& b)
{
  ASSERT_EQ(a.Count, b.Count);
  for (Integer i = 0; i < a.Count; ++i) {
    const TMeshObj &x = a[i], &y = b[i];
    EXPECT_EQ(x.Type, y.Type) << i;
    EXPECT_EQ(static_cast<const PkTopologyItem*>(x.Item), static_cast<const PkTopologyItem*>(y.Item)) << i;
    EXPECT_EQ(x.Owner, y.Owner) << i;
    EXPECT_EQ(x.AC.Color, y.AC.Color) << i;
    ASSERT_EQ(x.Points.Count, y.Points.Count) << i;
    ASSERT_EQ(x.Normals.Count, y.Normals.Count) << i;
    ASSERT_EQ(x.TI.Count, y.TI.Count) << i;
    ASSERT_EQ(x.EI.Count, y.EI.Count) << i;
    for (Integer k = 0; k < x.Points.Count; ++k)
      EXPECT_TRUE(x.Points[k].x == y.Points[k].x && x.Points[k].y == y.Points[k].y && x.Points[k].z == y.Points[k].z)
          << i << " " << k;
    for (Integer k = 0; k < x.Normals.Count; ++k)
      EXPECT_TRUE(x.Normals[k].x == y.Normals[k].x && x.Normals[k].y == y.Normals[k].y &&
                  x.Normals[k].z == y.Normals[k].z)
          << i << " " << k;
    for (Integer k = 0; k < x.TI.Count; ++k)
      EXPECT_EQ(x.TI[k], y.TI[k]) << i << " " << k;
    for (Integer k = 0; k < x.EI.Count; ++k)
      EXPECT_EQ(x.EI[k], y.EI[k]) << i << " " << k;
  }
}

// Bodies added together give the entries, the meshings and the cache that
// adding them one after another gives: a body the cache holds is taken from
// it, a moved copy of an earlier body of the list takes that body's meshes
// (meshed once), and the others are meshed, each in its place in the list.
TEST(MeshCache, BodiesAddedTogetherAreAddedAsOneAfterAnother)
{
  TMakerTesselation maker;
  std::deque<p7ktest::THeld<PkSolid>> keep;
  auto held = [&keep](PkSolid* s) {
    EXPECT_TRUE(s);
    keep.emplace_back(s);
    return s;
  };
  PkSolid* cylinder = held(maker.drCylinder(PkPlacement3D(), 5, 10));
  PkSolid* cube = held(maker.drCube(20));
  PkSolid* thinMade = held(maker.drCylinder(PkPlacement3D(), 3, 10));
  PkSolid* thin = held(thinMade->Duplicate());
  PkSolid* thinMoved = held(thinMade->Duplicate());
  thinMoved->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(1, 0, 0)), Pi / 2);
  thinMoved->Move(PkVector3D(50, -20, 7));
  PkSolid* sphere = held(maker.drSphere(PkPlacement3D(), 8));
  PkSolid* prism = held(Prism(7));
  const std::vector<const PkSolid*> bodies{cube, thin, cylinder, thinMoved, nullptr, sphere, prism};

  // Each cache holds the cylinder beforehand.
  TMeshCache together, oneByOne;
  for (TMeshCache* c : {&together, &oneByOne}) {
    TAMeshObj before;
    before.Shown = true;
    ASSERT_TRUE(before.AddMesh(*cylinder, Step, *c));
    c->Trim();
  }
  TAMeshObj serial;
  serial.Shown = true;
  long meshings = TMeshCache::Meshings();
  for (const PkSolid* b : bodies) {
    if (!b)
      continue;
    ASSERT_TRUE(serial.AddMesh(*b, Step, oneByOne));
  }
  const long serialMeshings = TMeshCache::Meshings() - meshings;
  EXPECT_EQ(serialMeshings, 4);  // the cube, the thin cylinder, the sphere and the prism

  TAMeshObj list;
  list.Shown = true;
  meshings = TMeshCache::Meshings();
  ASSERT_TRUE(list.AddMeshes(bodies, Step, &together));
  EXPECT_EQ(TMeshCache::Meshings() - meshings, serialMeshings);
  ExpectIdentical(list, serial);
  EXPECT_EQ(together.Count(), oneByOne.Count());

  // Without a cache every body is meshed, in the list's order.
  TAMeshObj plainSerial, plain;
  for (const PkSolid* b : bodies) {
    if (!b)
      continue;
    ASSERT_TRUE(plainSerial.AddMesh(*b, Step));
  }
  meshings = TMeshCache::Meshings();
  ASSERT_TRUE(plain.AddMeshes(bodies, Step, nullptr));
  EXPECT_EQ(TMeshCache::Meshings() - meshings, 6);
  ExpectIdentical(plain, plainSerial);
}

TEST(MeshOfIntersection, CurveEdgesAreSampledAndBodiesMeshed)
{
  PkSolid* box = Box10x20x5();
  const p7ktest::THeld<PkSolid> keep(box);
  RPArray<PkCurveEdge> loop;
  box->GetFace(0)->GetEdges(loop);
  RPArray<PkCurveEdge> three;
  for (std::size_t i = 0; i < 3; ++i)
    three.Add(loop[i]);

  PArray<PkShellsIntersectionData> records;
  records.Add(new PkShellsIntersectionData(three));
  records.Add(new PkShellsIntersectionData(box->Duplicate()));
  TAMeshObj list;
  EXPECT_TRUE(list.AddMesh(records));
  ASSERT_EQ(list.Count, 3 + 18);
  ExpectRuns(list);
  for (Integer i = 0; i < 3; ++i) {
    const TMeshObj& e = list[i];
    EXPECT_EQ(e.Type, TMeshID::otEdge);
    const PkCurveEdge* edge = three[static_cast<std::size_t>(i)];
    // About one point per millimetre, from the start of the edge.
    const double length = edge->GetMetricLength();
    EXPECT_GE(e.Points.Count, std::floor(length));
    EXPECT_LE(e.Points.Count, std::floor(length) + 1);
    PkCartPoint3D start;
    edge->Point(edge->GetTMin(), start);
    EXPECT_TRUE(e.Points[0].Equ(TPoint3D(start.x, start.y, start.z)));
  }
  EXPECT_EQ(list[3].Type, TMeshID::otFace);
}

// Tessellation primitives ------------------------------------------------------------------------

/// Shell operations that fail.
class TFailingShells : public TKernelP7K
{
public:
  PkResultType ExtrusionShell(const PkSweptData&, const PkVector3D&, const ExtrusionValues&, const PkSNameMaker&,
                              const PArray<PkSNameMaker>&, PkFaceShell*& result) override
  {
    result = nullptr;
    return rt_Error;
  }
  PkResultType RevolutionShell(const PkSweptData&, const PkAxis3D&, const RevolutionValues& values,
                               const PkSNameMaker&, const PArray<PkSNameMaker>&, PkFaceShell*& result) override
  {
    Shapes.push_back(values.shape);
    result = nullptr;
    return rt_Error;
  }
  std::vector<int> Shapes;
};

bool Spans(const PkSolid* s, PkCartPoint3D min, PkCartPoint3D max)
{
  const PkCube b = Box(s);
  return b.pmin.IsSame(min, 1e-6) && b.pmax.IsSame(max, 1e-6);
}

TEST(Tesselation, PrimitivesHaveTheirVolumes)
{
  TMakerTesselation maker;
  const PkPlacement3D place(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  struct Case {
    const char* name;
    PkSolid* solid;
    double volume;
    PkCartPoint3D min, max;
  };
  const Case cases[] = {
    {"sphere", maker.drSphere(place, 5), 4.0 / 3 * Pi * 125, {-5, -5, -5}, {5, 5, 5}},
    {"cylinder", maker.drCylinder(place, 5, 10), Pi * 25 * 10, {-5, -5, 0}, {5, 5, 10}},
    {"cone", maker.drCone(place, 5, 10), Pi * 25 * 10 / 3, {-5, -5, 0}, {5, 5, 10}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.solid, nullptr) << c.name;
    EXPECT_NEAR(CalculateVolume(*c.solid), c.volume, 1e-3 * c.volume) << c.name;
    EXPECT_TRUE(Spans(c.solid, c.min, c.max)) << c.name;
    EXPECT_EQ(c.solid->GetCreatorsCount(), 1u) << c.name;
    PkRefItem::DropRef(c.solid);
  }

  PkSolid* cube = maker.drCube(10);
  const p7ktest::THeld<PkSolid> keep(cube);
  ASSERT_NE(cube, nullptr);
  EXPECT_NEAR(CalculateVolume(*cube), 1000, 1e-6);
  EXPECT_TRUE(Spans(cube, {-5, -5, -5}, {5, 5, 5}));
}

TEST(Tesselation, PlateIsASquareSheet)
{
  TMakerTesselation maker;
  PkSolid* plate = maker.drPlane(10);
  const p7ktest::THeld<PkSolid> keep(plate);
  ASSERT_NE(plate, nullptr);
  EXPECT_NEAR(CalculateArea(*plate), 100, 1e-6);
  EXPECT_TRUE(Spans(plate, {-5, -5, 0}, {5, 5, 0}));
}

TEST(Tesselation, FailingShellsGiveNoBody)
{
  TMakerTesselation maker;
  TFailingShells kernel;
  maker.Modeler().SetKernel(&kernel);
  const PkPlacement3D place;
  EXPECT_EQ(maker.drSphere(place, 5), nullptr);
  EXPECT_EQ(maker.drCylinder(place, 5, 10), nullptr);
  EXPECT_EQ(maker.drCone(place, 5, 10), nullptr);
  EXPECT_EQ(kernel.Shapes, (std::vector<int>{1, 0})) << "the form settings of sphere and cone";
}

std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Tesselation, PrintWritesPointsNormalsAndTriangles)
{
  const auto dir = std::filesystem::temp_directory_path() / ("zvMeshPrint-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TMakerTesselation maker;

  // A body without faces: three empty blocks.
  PkSolid empty;
  maker.Print(empty, Step, TString((dir / "empty.txt").string().c_str()));
  EXPECT_EQ(ReadFile(dir / "empty.txt"),
            "// Points\r\n = {\r\n   }; \r\n// Normals\r\n = {\r\n   }; \r\n// TriAngles\r\n = {\r\n   }; \r\n");

  PkSolid* cube = maker.drCube(3);
  const p7ktest::THeld<PkSolid> keep(cube);
  maker.Print(*cube, Step, TString((dir / "cube.txt").string().c_str()));
  TAMeshObj list;
  list.AddMesh(*cube, Step);
  TMeshApi mesh;
  list.Get(mesh);

  std::istringstream in(ReadFile(dir / "cube.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.push_back(line);
  }
  const std::regex number3(R"(  ( *-?\d+\.\d{3},){3})");
  const std::regex index3(R"(  \d+,\d+,\d+,)");
  std::size_t at = 0;
  const auto block = [&](const char* title, Integer count, const std::regex& element) {
    ASSERT_LT(at + 2, lines.size());
    EXPECT_EQ(lines[at++], title);
    EXPECT_EQ(lines[at++], " = {");
    for (Integer i = 0; i < count; ++i, ++at) {
      ASSERT_LT(at, lines.size());
      EXPECT_TRUE(std::regex_match(lines[at], element)) << lines[at];
    }
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at++], "   }; ");
  };
  block("// Points", static_cast<Integer>(mesh.P.size() / 3), number3);
  block("// Normals", static_cast<Integer>(mesh.N.size() / 3), number3);
  block("// TriAngles", static_cast<Integer>(mesh.IP.size() / 3), index3);
  EXPECT_EQ(at, lines.size());
  // Every value takes 7 columns: a corner of the cube of side 3.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    1.500, -1.500, -1.500,"), lines.end());

  // A file that cannot be made is not written, and nothing fails.
  maker.Print(*cube, Step, TString((dir / "missing" / "x.txt").string().c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

TEST(HardwareThreads, TheEnvironmentSetsTheWorkerCount)
{
  THardwareThreadsScope system(nullptr);
  const char* before = std::getenv("ZV_THREADS");
  const std::string kept = before ? before : "";
  struct Case
  {
    const char* value;
    Integer expected;  // -1: the hardware's count
  } cases[] = {{"1", 1}, {"6", 6}, {" 3 ", 3}, {"0", 1}, {"", -1}, {"many", -1}, {"-2", -1}, {"4x", -1}};
  unsetenv("ZV_THREADS");
  const Integer hardware = HardwareThreads();
  EXPECT_GE(hardware, 1);
  for (const Case& c : cases)
  {
    setenv("ZV_THREADS", c.value, 1);
    EXPECT_EQ(HardwareThreads(), c.expected < 0 ? hardware : c.expected) << "\"" << c.value << "\"";
  }
  if (before)
    setenv("ZV_THREADS", kept.c_str(), 1);
  else
    unsetenv("ZV_THREADS");
}

}  // namespace
