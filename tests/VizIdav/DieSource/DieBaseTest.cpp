// The die-set bases: record, standard variant, plan profiles and the holes
// the two base builders cut.
#include "VizIdav/DieSource/DieSet/DieBase.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <thread>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

namespace {

std::vector<Byte> Record(const TDieBase& b)
{
  TKmfData w;
  b.toStream(w);
  std::vector<Byte> all;
  w.to(all);
  return {all.end() - std::min<std::ptrdiff_t>(457, std::ptrdiff_t(all.size())), all.end()};
}

void ReadBack(const std::vector<Byte>& rec, TDieBase& into, TKmfData& r)
{
  TKmfData w;
  w.BlockWrite(rec.data(), rec.size());
  std::vector<Byte> block;
  w.to(block);
  r.from(block);
  into.fromStream(r);
}

/// The diagonal-pillar row of execution 10 (L 125, B 100).
const Real Row13110[18] = {4501, 10, 125, 100, 36, 14, 205, 132, 157, 10, 30, 20, 40, 30, 23, 5, 3, 3.24};
/// The diagonal-pillar row of execution 17 (L 100, B 125).
const Real Row13110Wide[18] = {4501, 17, 100, 125, 40, 16, 208, 159, 134, 10, 30, 20, 40, 30, 24, 5, 3, 0};

/// A drawn contour: its lines and arcs in drawing order.
struct TTrace {
  std::vector<TDrawCall> Prims;
  Integer Mtr = 0;

  explicit TTrace(const TRecordModeler& m)
  {
    for (const TDrawCall& c : m.Calls) {
      if (c.Kind == TDrawCall::kLine || c.Kind == TDrawCall::kArcPoints)
        Prims.push_back(c);
      if (c.Kind == TDrawCall::kMtr || c.Kind == TDrawCall::kDeleteMtr)
        ++Mtr;
    }
  }
  static TPoint2D Start(const TDrawCall& c) { return c.Kind == TDrawCall::kLine ? TPoint2D{c.Args[0], c.Args[1]} : TPoint2D{c.Args[3], c.Args[4]}; }
  static TPoint2D End(const TDrawCall& c) { return c.Kind == TDrawCall::kLine ? TPoint2D{c.Args[2], c.Args[3]} : TPoint2D{c.Args[5], c.Args[6]}; }

  /// Every primitive starts where the one before ended, and the last ends at the first's start.
  void ExpectClosed() const
  {
    ASSERT_FALSE(Prims.empty());
    for (size_t i = 0; i < Prims.size(); ++i) {
      const TPoint2D e = End(Prims[i]), s = Start(Prims[(i + 1) % Prims.size()]);
      EXPECT_NEAR(e.x, s.x, 1e-9) << i;
      EXPECT_NEAR(e.y, s.y, 1e-9) << i;
    }
  }
  /// Every arc starts and ends on its circle; the arcs of the given radius.
  std::vector<TDrawCall> ArcsOnCircles(Real radius) const
  {
    std::vector<TDrawCall> out;
    for (const TDrawCall& c : Prims) {
      if (c.Kind != TDrawCall::kArcPoints)
        continue;
      EXPECT_NEAR(std::hypot(c.Args[3] - c.Args[0], c.Args[4] - c.Args[1]), c.Args[2], 1e-9);
      EXPECT_NEAR(std::hypot(c.Args[5] - c.Args[0], c.Args[6] - c.Args[1]), c.Args[2], 1e-9);
      if (std::fabs(c.Args[2] - radius) < 1e-9)
        out.push_back(c);
    }
    return out;
  }
  /// Plan extent: line ends, arc ends and the arcs' quadrant points on their sweep.
  TRect2D Box() const
  {
    TRect2D b{{1e300, 1e300}, {-1e300, -1e300}};
    auto add = [&b](Real x, Real y) {
      b.LD.x = std::min(b.LD.x, x), b.LD.y = std::min(b.LD.y, y);
      b.RU.x = std::max(b.RU.x, x), b.RU.y = std::max(b.RU.y, y);
    };
    for (const TDrawCall& c : Prims) {
      const TPoint2D s = Start(c), e = End(c);
      add(s.x, s.y), add(e.x, e.y);
      if (c.Kind != TDrawCall::kArcPoints)
        continue;
      const Real xc = c.Args[0], yc = c.Args[1], r = c.Args[2];
      Real a0 = std::atan2(s.y - yc, s.x - xc), a1 = std::atan2(e.y - yc, e.x - xc);
      if (c.Napr < 0)
        std::swap(a0, a1);
      while (a1 <= a0)
        a1 += 2 * M_PI;
      for (int q = -4; q <= 8; ++q)
        if (q * M_PI / 2 > a0 && q * M_PI / 2 < a1)
          add(xc + r * std::cos(q * M_PI / 2), yc + r * std::sin(q * M_PI / 2));
    }
    return b;
  }
};

class DieBases : public ::testing::Test
{
protected:
  void SetUp() override { Clean(); }
  void TearDown() override
  {
    static TRecordModeler parking;  // the global never keeps a modeler that dies
    Base.SetModeler(parking);
    Clean();
  }
  void Clean()
  {
    ResetDieModel();
    for (Integer d = 0; d < CountDetails; ++d)
      DieControlModel.SetExistDet(d, 0);
    GetAVariable().ClearVariable();
  }
  static void SetRow(const Real (&row)[18])
  {
    std::memcpy(&Base.BP, row, sizeof(row));
  }
  /// The sketch profile of a variant drawn alone into a fresh recorder.
  TTrace Profile(Integer variant, Integer tl)
  {
    Rec.Clear();
    Base.SetModeler(Rec);
    Base.dr2D_V1(variant, tl);
    return TTrace(Rec);
  }
  TRecordModeler Rec;
};

}  // namespace

TEST(DieBaseRecord, LayoutReadBackAndDamagedType)
{
  TDieBase b(64, nullptr);
  std::vector<Byte> rec = Record(b);
  ASSERT_EQ(rec.size(), 457u);
  EXPECT_TRUE(std::all_of(rec.begin() + 41, rec.end(), [](Byte v) { return v == 0; }));

  b.DnThickness = 40;
  b.UpThickness = 36;
  b.Type = 2;
  b.LD = {-150, -100};
  b.BP.B13112_1.m = 2.5;
  b.BP.P[49] = 9;
  rec = Record(b);
  const Byte forty[8] = {0, 0, 0, 0, 0, 0, 0x44, 0x40};
  EXPECT_EQ(std::memcmp(rec.data() + 41, forty, 8), 0);
  TDieBase r(64, nullptr);
  TKmfData in;
  ReadBack(rec, r, in);
  EXPECT_FALSE(in.Error());
  EXPECT_EQ(r.DnThickness, 40);
  EXPECT_EQ(r.UpThickness, 36);
  EXPECT_EQ(r.Type.Value(), 2);
  EXPECT_EQ(r.LD.x, -150);
  EXPECT_EQ(r.BP.P[14], 2.5);
  EXPECT_EQ(r.BP.P[49], 9);

  // A stored Type outside the list is refused and changes nothing.
  const Integer bad = 3;
  std::memcpy(rec.data() + 37, &bad, 4);
  TDieBase kept(64, nullptr);
  kept.UpThickness = 11;
  TKmfData in2;
  ReadBack(rec, kept, in2);
  EXPECT_TRUE(in2.Error());
  EXPECT_EQ(kept.Type.Value(), 0);
  EXPECT_EQ(kept.UpThickness, 11);
  EXPECT_EQ(kept.DnThickness, 0);

  // A record cut short (inside RU.y, inside the row) is refused whole:
  // nothing read before the cut is taken.
  rec = Record(b);
  for (std::ptrdiff_t keep : {30, 300}) {
    TDieBase cut(64, nullptr);
    cut.Code = 5;
    cut.LD = {-1, -2};
    cut.UpThickness = 11;
    cut.DnThickness = 12;
    TKmfData in3;
    ReadBack(std::vector<Byte>(rec.begin(), rec.begin() + keep), cut, in3);
    EXPECT_TRUE(in3.Error()) << keep;
    EXPECT_EQ(cut.Code, 5) << keep;
    EXPECT_EQ(cut.LD.x, -1) << keep;
    EXPECT_EQ(cut.UpThickness, 11) << keep;
    EXPECT_EQ(cut.DnThickness, 12) << keep;
    EXPECT_EQ(cut.Type.Value(), 0) << keep;
  }
}

TEST_F(DieBases, IsGOSTByTypeAndPillarLayout)
{
  const struct {
    Integer Type, Place, Want;
  } cases[] = {{0, 3, 0}, {0, 6, 0}, {1, 3, 1}, {2, 3, 2}, {1, 6, 3}, {2, 6, 4}, {1, 5, 0}, {2, 0, 0}};
  for (const auto& c : cases) {
    Base.Type = c.Type;
    TypePlaceColumn = c.Place;
    EXPECT_EQ(Base.IsGOST(), c.Want) << c.Type << " " << c.Place;
  }
}

TEST_F(DieBases, DiagonalBaseProfileClosesOnItsBosses)
{
  SetRow(Row13110);
  TTrace v1 = Profile(1, 1);
  v1.ExpectClosed();
  EXPECT_NEAR(TTrace::Start(v1.Prims.front()).x, -44, 1e-9);
  EXPECT_NEAR(TTrace::Start(v1.Prims.front()).y, -62.5, 1e-9);
  const auto bosses = v1.ArcsOnCircles(23);
  ASSERT_EQ(bosses.size(), 2u);
  EXPECT_NEAR(bosses[0].Args[0], -66, 1e-9);
  EXPECT_NEAR(bosses[0].Args[1], 78.5, 1e-9);
  EXPECT_NEAR(bosses[1].Args[0], 66, 1e-9);
  EXPECT_NEAR(bosses[1].Args[1], -78.5, 1e-9);
  const TRect2D box = v1.Box();
  EXPECT_NEAR(box.LD.x, -89, 1e-9);
  EXPECT_NEAR(box.RU.x, 89, 1e-9);
  EXPECT_NEAR(box.LD.y, -101.5, 1e-9);
  EXPECT_NEAR(box.RU.y, 101.5, 1e-9);
  EXPECT_EQ(v1.Mtr, 0);
  for (const TDrawCall& c : v1.Prims)
    EXPECT_EQ(c.Attr, 1);
}

TEST_F(DieBases, DiagonalFlangeTabFollowsTheLongerSide)
{
  // B < L: the tab hangs 3 below the bottom edge between x = 7 and x = 40.
  SetRow(Row13110);
  TTrace low = Profile(2, 1);
  low.ExpectClosed();
  low.ArcsOnCircles(3);
  TRect2D box = low.Box();
  EXPECT_NEAR(box.LD.x, -60, 1e-9);
  EXPECT_NEAR(box.RU.x, 60, 1e-9);
  EXPECT_NEAR(box.LD.y, -75.5, 1e-9);
  Real tabL = 1e300, tabR = -1e300;
  for (const TDrawCall& c : low.Prims)
    if (std::min(TTrace::Start(c).y, TTrace::End(c).y) < -72.5 - 1e-9)
      for (const TPoint2D p : {TTrace::Start(c), TTrace::End(c)})
        tabL = std::min(tabL, p.x), tabR = std::max(tabR, p.x);
  EXPECT_NEAR(tabL, 7, 1e-9);
  EXPECT_NEAR(tabR, 40, 1e-9);

  // B >= L: the tab stands 3 out of the right edge between y = -40 and -7.
  SetRow(Row13110Wide);
  TTrace wide = Profile(2, 1);
  wide.ExpectClosed();
  EXPECT_EQ(wide.ArcsOnCircles(3).size(), 2u);
  box = wide.Box();
  EXPECT_NEAR(box.LD.x, -72.5, 1e-9);
  EXPECT_NEAR(box.RU.x, 75.5, 1e-9);
  EXPECT_NEAR(box.LD.y, -60, 1e-9);
  EXPECT_NEAR(box.RU.y, 60, 1e-9);
  Real lo = 1e300, hi = -1e300;
  for (const TDrawCall& c : wide.Prims)
    if (std::max(TTrace::Start(c).x, TTrace::End(c).x) > 72.5 + 1e-9)
      for (const TPoint2D p : {TTrace::Start(c), TTrace::End(c)})
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  EXPECT_NEAR(lo, -40, 1e-9);
  EXPECT_NEAR(hi, -7, 1e-9);
}

TEST_F(DieBases, OneSidePillarProfilesUseStyleOneAndOthersDrawNothing)
{
  // L 200, B 160, A 150, A1 190: the pillar line at x = 110.
  const Real row[15] = {4801, 1, 200, 160, 40, 16, 150, 190, 10, 60, 0, 22, 4, 0, 0};
  std::memcpy(&Base.BP, row, sizeof(row));
  for (Integer v : {3, 4}) {
    TTrace t = Profile(v, 2);
    t.ExpectClosed();
    t.ArcsOnCircles(22);
    for (const TDrawCall& c : t.Prims)
      EXPECT_EQ(c.Attr, 1) << v;
    const TRect2D box = t.Box();
    EXPECT_NEAR(box.LD.x, v == 3 ? -83 : -93, 1e-9) << v;
    EXPECT_NEAR(box.RU.x, v == 3 ? 110 + 22 : 120, 1e-9) << v;
    EXPECT_EQ(t.Mtr, 0);
  }
  for (Integer v : {0, 5}) {
    EXPECT_TRUE(Profile(v, 1).Prims.empty()) << v;
    EXPECT_TRUE(Rec.Calls.empty()) << v;
  }
}

namespace {

/// The holes a builder cut, by their plan centres, in order.
std::vector<TPoint2D> Holes(const TRecordModeler& m)
{
  std::vector<TPoint2D> out;
  for (size_t i = 0; i < m.Calls.size(); ++i) {
    const TDrawCall& c = m.Calls[i];
    if (c.Kind != TDrawCall::kMacro3D || c.Texts.empty() || c.Texts[0] != Str("Отверстие"))
      continue;
    TPoint2D p{};
    size_t j = i + 1;
    for (; j < m.Calls.size() && m.Calls[j].Kind != TDrawCall::kPlaneEskis; ++j) {}
    p.x = m.Calls.at(j).Args.at(0);
    for (; j < m.Calls.size() && m.Calls[j].Kind != TDrawCall::kMtr; ++j) {}
    p.y = m.Calls.at(j).Args.at(1);
    out.push_back(p);
  }
  return out;
}

/// The circles drawn before the first cut after the part's body, i.e. the shank sketch.
std::vector<TDrawCall> Circles(const TRecordModeler& m)
{
  return m.Of(TDrawCall::kCircle);
}

}  // namespace

class DieBaseBuild : public DieBases
{
protected:
  void SetUp() override
  {
    DieBases::SetUp();
    Base.SetModeler(Rec);
    Base.LD = {-150, -100};
    Base.RU = {150, 100};
    Base.DnThickness = 40;
    Base.UpThickness = 40;
    ColumnDirect.LD = {-105, -80};
    ColumnDirect.RU = {105, 80};
    ColumnDirect.Radius = 8;
    ColumnPlug.Radius = 12;
    PlaneDirect.Xl = -120;
    PlaneDirect.Xr = 120;
    SocketPinDn.LD.y = SocketPinUp.LD.y = -30;
    SocketPinDn.RU.y = SocketPinUp.RU.y = 30;
    SocketPinDn.Radius = SocketPinUp.Radius = 3;
    for (TScrew* s : {&SocketScrewDn, &SocketScrewUp}) {
      s->LD.y = -60;
      s->RU.y = 60;
      s->Radius = 4;
      s->HeadRadius = 6.5;
      s->HeadLen = 8.5;
    }
    TypePlaceColumn = 0;
    Tail.Type = 0;  // threaded: a bore in the sketch, no seat hole
  }
};

TEST_F(DieBaseBuild, PillarRuleAndDowelPins)
{
  const struct {
    Integer Place;
    std::vector<TPoint2D> At;
  } cases[] = {
    {6, {{105, -80}, {105, 80}}},
    {5, {{105, -80}, {-105, 80}, {105, 80}, {-105, -80}}},
    {3, {{105, -80}, {-105, 80}}},
    {0, {}},
  };
  for (const auto& c : cases) {
    TypePlaceColumn = c.Place;
    Rec.Clear();
    Base.dr3D_BaseDn();
    const auto lower = Holes(Rec);
    Rec.Clear();
    Base.dr3D_BaseUp();
    const auto upper = Holes(Rec);
    // Without screws, pins or bolts in the model the lower base has only its
    // pillar holes; the upper always has its 2 pins and 4 screws after its bushes.
    ASSERT_EQ(lower.size(), c.At.size()) << c.Place;
    ASSERT_EQ(upper.size(), c.At.size() + 6) << c.Place;
    for (size_t i = 0; i < c.At.size(); ++i) {
      EXPECT_NEAR(lower[i].x, c.At[i].x, 1e-9) << c.Place;
      EXPECT_NEAR(lower[i].y, c.At[i].y, 1e-9) << c.Place;
      EXPECT_NEAR(upper[i].x, c.At[i].x, 1e-9) << c.Place;
      EXPECT_NEAR(upper[i].y, c.At[i].y, 1e-9) << c.Place;
    }
  }

  TypePlaceColumn = 0;
  DieControlModel.SetExistDet(dtShtyftDn, 4);
  Rec.Clear();
  Base.dr3D_BaseDn();
  EXPECT_EQ(Holes(Rec).size(), 2u);
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaLiva, 1);
  Rec.Clear();
  Base.dr3D_BaseDn();
  const auto pins = Holes(Rec);
  ASSERT_EQ(pins.size(), 4u);
  EXPECT_NEAR(pins[0].x, -120, 1e-9);
  EXPECT_NEAR(pins[0].y, 30, 1e-9);
  EXPECT_NEAR(pins[3].x, 120, 1e-9);
  EXPECT_NEAR(pins[3].y, 30, 1e-9);
}

TEST_F(DieBaseBuild, ScrewHolesCarryTheirExpressions)
{
  DieControlModel.SetExistDet(dtVyntDn, 4);
  Base.dr3D_BaseDn();
  TAVariable& V = GetAVariable();
  ASSERT_EQ(V.Count(), 2);
  EXPECT_EQ(V.Item(0).Comment, Str("Base.DnThickness-SocketScrewHeadLen"));
  EXPECT_DOUBLE_EQ(V.Item(0).Value, 31.5);
  EXPECT_EQ(V.Item(1).Comment, Str("SocketScrewRadius+0.5"));
  EXPECT_DOUBLE_EQ(V.Item(1).Value, 4.5);
  for (Integer i = 0; i < 2; ++i)
    EXPECT_EQ(V.Item(i).Type, TVariablePtr::pvExpresionReal);
  EXPECT_EQ(Holes(Rec).size(), 4u);

  V.ClearVariable();
  Base.dr3D_BaseUp();
  const char* texts[] = {"Base.UpThickness-SocketScrewHeadLen", "SocketScrewRadius+0.5", "SocketScrewHeadRadius+0.5"};
  const Real values[] = {31.5, 4.5, 7};
  ASSERT_EQ(V.Count(), 3);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(V.Item(i).Comment, Str(texts[i]));
    EXPECT_DOUBLE_EQ(V.Item(i).Value, values[i]);
  }
}

TEST_F(DieBaseBuild, FlangeShankBoltsFollowTheShankSpacing)
{
  using ArraysParameter::R;
  using ArraysParameter::Z;
  Tail.Type = 2;
  Tail.X = 10;
  Tail.Y = -5;
  R[11] = 21;
  R[12] = 30;
  R[13] = 5;
  Z[16] = 5;
  const struct {
    Integer Count;
    std::vector<Real> Degrees;
  } cases[] = {{3, {120, 240, 360}}, {7, {51, 102, 153, 204, 255, 306, 357}}, {0, {}}};
  for (const auto& c : cases) {
    Tail.CountBolt = c.Count;
    Rec.Clear();
    Base.dr3D_BaseUp();
    const auto circles = Circles(Rec);
    ASSERT_EQ(circles.size(), c.Degrees.size()) << c.Count;
    for (size_t i = 0; i < circles.size(); ++i) {
      const Real a = c.Degrees[i] * M_PI / 180;
      EXPECT_NEAR(circles[i].Args[0], 10 + 30 * std::cos(a), 1e-9);
      EXPECT_NEAR(circles[i].Args[1], -5 + 30 * std::sin(a), 1e-9);
      EXPECT_EQ(circles[i].Args[2], 5);
    }
    // The centring recess: the last hole, at the shank axis.
    const auto holes = Holes(Rec);
    ASSERT_EQ(holes.size(), 7u);
    EXPECT_NEAR(holes.back().x, 10, 1e-9);
    EXPECT_NEAR(holes.back().y, -5, 1e-9);
  }
  Tail.Type = 1;
  Rec.Clear();
  Base.dr3D_BaseUp();
  EXPECT_TRUE(Circles(Rec).empty());
}

namespace {
Str JobText(int job, int i)
{
  char text[32];
  std::snprintf(text, sizeof(text), "J%d_%d", job, i);
  return Str(text);
}
}  // namespace

TEST(DieBaseExpressions, SharedListFromManyThreads)
{
  // Four jobs append expressions while each looks its own up again by the
  // reference it was handed; every reference keeps its value and its text.
  GetAVariable().ClearVariable();
  constexpr int Jobs = 4, Each = 1000;
  std::vector<std::vector<const Real*>> refs(Jobs);
  std::vector<int> wrong(Jobs, 0);
  std::vector<std::thread> threads;
  for (int j = 0; j < Jobs; ++j)
    threads.emplace_back([j, &refs, &wrong] {
      TAVariable& V = GetAVariable();
      for (int i = 0; i < Each; ++i) {
        const Real& r = V.AddExp(j * Each + i, JobText(j, i));
        refs[size_t(j)].push_back(&r);
        if (i % 50 == 0 && V.GetExp(*refs[size_t(j)][size_t(i / 2)]) != JobText(j, i / 2))
          ++wrong[size_t(j)];
      }
    });
  for (std::thread& t : threads)
    t.join();
  TAVariable& V = GetAVariable();
  EXPECT_EQ(V.Count(), Jobs * Each);
  for (int j = 0; j < Jobs; ++j) {
    EXPECT_EQ(wrong[size_t(j)], 0) << j;
    for (int i = 0; i < Each; i += 97) {
      EXPECT_EQ(*refs[size_t(j)][size_t(i)], j * Each + i);
      EXPECT_EQ(V.GetExp(*refs[size_t(j)][size_t(i)]), JobText(j, i));
    }
  }
  V.ClearVariable();
}

namespace {

/// A plan profile extruded alone on the kernel modeler.
struct TExtruded {
  P7K::TModelerP7K M;
  Real Volume = -1;
  PkCube Box;
  bool Valid = false;

  TExtruded(Integer variant, Real depth)
  {
    // The base goes back to its modeler, or to one that outlives this body
    // when it had none, so that it never points at this one afterwards.
    static P7K::TModelerP7K parking;
    TModeler3D& saved = Base.HasModeler() ? Base.Modeler() : parking;
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    Base.SetModeler(M);
    Base.dr2D_V1(variant, 1);
    Base.SetModeler(saved);
    M.drBaseExtrusion(dtReverse, etBlind, depth, 0);
    if (PkSolid* s = M.getSolid()) {
      Volume = CalculateVolume(*s);
      s->GetGabarit(Box);
      Valid = IsSolidValid(*s);
    }
  }
  ~TExtruded()
  {
    PkSolid* solid = M.getSolid();
    PkSolid* cut = M.getCutSolid();
    if (cut && cut != solid)
      M.DeleteItem(cut);
    M.DeleteItem(solid);
    M.setSolid(nullptr);
  }
};

}  // namespace

TEST_F(DieBases, ProfilesExtrudeToValidSolids)
{
  SetRow(Row13110);
  {
    TExtruded v1(1, 36);
    ASSERT_TRUE(v1.Valid);
    EXPECT_GT(v1.Volume, 0);
    EXPECT_NEAR(v1.Box.pmin.x, -89, 1e-6);
    EXPECT_NEAR(v1.Box.pmax.x, 89, 1e-6);
    EXPECT_NEAR(v1.Box.pmin.y, -101.5, 1e-6);
    EXPECT_NEAR(v1.Box.pmax.y, 101.5, 1e-6);
    EXPECT_NEAR(v1.Box.pmin.z, -36, 1e-6);
  }
  SetRow(Row13110Wide);
  TExtruded v2(2, 16);
  ASSERT_TRUE(v2.Valid);
  EXPECT_NEAR(v2.Box.pmin.x, -72.5, 1e-6);
  EXPECT_NEAR(v2.Box.pmax.x, 75.5, 1e-6);
  EXPECT_NEAR(v2.Box.pmin.y, -60, 1e-6);
  EXPECT_NEAR(v2.Box.pmax.y, 60, 1e-6);
  // The 145 x 120 rectangle with r1 = 5 fillets at four outer corners, plus
  // the tab: 3 x 33 less a quarter disc of radius 3 at either end, where
  // it leaves and rejoins the edge.
  const Real fillet = (25 - 25 * M_PI / 4);
  const Real tab = 3 * 33 - 2 * (9 * M_PI / 4);
  EXPECT_NEAR(v2.Volume, 16 * (145 * 120 - 4 * fillet + tab), 0.01);
}

namespace {

/// Volume of a hole's revolved profile: a bore of radius r and length l
/// whose ends open through chamfers of width f1 (entry) and f2 (exit) to
/// r + f1 and r + f2.
Real HoleVolume(Real r, Real l, Real f1, Real f2)
{
  auto cone = [r](Real f) { return M_PI / 3 * f * ((r + f) * (r + f) + (r + f) * r + r * r); };
  return M_PI * r * r * (l - f1 - f2) + cone(f1) + cone(f2);
}

}  // namespace

class DieBaseKernel : public DieBaseBuild
{
protected:
  void SetUp() override
  {
    DieBaseBuild::SetUp();
    InstallDieControlModel();
    P7K::ADP.Clear(true);
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
    DieControlModel.SetExistDet(dsOsnovaDn, 1);
    DieControlModel.SetExistDet(dsOsnovaUp, 1);
    Base.SetModeler(M);
  }
  void TearDown() override
  {
    // The last hole's cutting tool stays with the modeler; the saved bodies
    // go with the list.
    PkSolid* tool = M.getCutSolid();
    M.R3->ICutSolid = nullptr;
    if (tool && tool != M.getSolid() && tool != M.getLastSolid() && tool->GetUseCount() == 0)
      delete tool;
    P7K::ADP.Clear(true);
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
    DieBaseBuild::TearDown();
  }
  /// The body the last build saved, valid and from z = -40 to 0; null when
  /// there is none.
  PkSolid* Saved(PkCube& box) const
  {
    PkSolid* s = M.getLastSolid();
    if (!s)
      return nullptr;
    EXPECT_TRUE(IsSolidValid(*s));
    s->GetGabarit(box);
    EXPECT_NEAR(box.pmin.z, -40, 1e-6);
    EXPECT_NEAR(box.pmax.z, 0, 1e-6);
    return s;
  }
  P7K::TModelerP7K M;
};

TEST_F(DieBaseKernel, RectangularBasesLoseTheirHoles)
{
  // Lower base 300 x 200 x 40: two pillar holes (radius 8, chamfers 1 at
  // both ends) and two dowel-pin holes (radius 3, chamfers 1.5).
  TypePlaceColumn = 6;
  DieControlModel.SetExistDet(dtShtyftDn, 2);
  Base.dr3D_BaseDn();
  PkCube box;
  PkSolid* lower = Saved(box);
  ASSERT_NE(lower, nullptr);
  EXPECT_NEAR(box.pmin.x, -150, 1e-6);
  EXPECT_NEAR(box.pmax.y, 100, 1e-6);
  const Real pillar = HoleVolume(8, 40, 1, 1);  // 2576.67 pi
  const Real pin = HoleVolume(3, 40, 1.5, 1.5);
  EXPECT_NEAR(pillar, 8094.84, 0.01);
  EXPECT_NEAR(CalculateVolume(*lower), 300 * 200 * 40 - 2 * pillar - 2 * pin, 0.1);

  // Upper base: two bush holes (radius 12, exit chamfer to 13.5), two pin
  // holes (radius 3, chamfers 1), four screw holes (counterbore of radius 7,
  // 8.5 deep, a 0.5 cone down to the bore of radius 4.5, then the bore to
  // the bottom) and the flange shank's recess (radius 22, 5 deep, entry
  // chamfer 1); no bolt circle with CountBolt 0.
  Tail.Type = 2;
  Tail.CountBolt = 0;
  Tail.X = Tail.Y = 0;
  ArraysParameter::R[11] = 21;
  ArraysParameter::Z[16] = 5;
  Base.dr3D_BaseUp();
  PkSolid* upper = Saved(box);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(upper, lower);
  const Real bush = HoleVolume(12, 40, 0, 1.5);
  const Real upPin = HoleVolume(3, 40, 1, 1);
  const Real screw = M_PI * 49 * 8.5 + M_PI / 3 * 0.5 * (49 + 7 * 4.5 + 4.5 * 4.5) + M_PI * 4.5 * 4.5 * 31;
  const Real recess = HoleVolume(22, 5, 1, 0);
  EXPECT_NEAR(CalculateVolume(*upper), 300 * 200 * 40 - 2 * bush - 2 * upPin - 4 * screw - recess, 0.1);
}

TEST_F(DieBaseKernel, StandardBaseUnitesFlangeAndPlan)
{
  // Execution 1 of the diagonal-pillar set on the wide row: the flange
  // (16 high, tab on the right edge) under the plan with its bosses.
  SetRow(Row13110Wide);
  Base.Type = 1;
  TypePlaceColumn = 3;
  ColumnDirect.Radius = 0;  // no pillar holes: the body alone
  Base.dr3D_BaseDn();
  PkCube box;
  PkSolid* lower = Saved(box);
  ASSERT_NE(lower, nullptr);
  // The bosses of radius 24 about (79.5, -67) stand out past the flange.
  EXPECT_NEAR(box.pmax.x, 103.5, 1e-6);
  EXPECT_NEAR(box.pmin.y, -91, 1e-6);
  // One piece: the plan's body touches the flange's, so the union is no
  // bigger than the two apart.
  TExtruded flange(2, 16);
  TExtruded plan(1, 40);
  EXPECT_LT(CalculateVolume(*lower), flange.Volume + plan.Volume);
  EXPECT_GT(CalculateVolume(*lower), std::max(flange.Volume, plan.Volume));
}

TEST_F(DieBaseKernel, CrossArmPocketInTheUpperTopFace)
{
  // The plane 40 above the top face, cut down by thickness + travel: the
  // pocket is 30 + 15 - 40 = 5 deep; 30 + 5 does not reach the base.
  Tail.Type = 1;
  ArraysParameter::R[10] = 10;
  ArraysParameter::R[11] = 14;
  ArraysParameter::Z[16] = 5;
  Base.dr3D_BaseUp();
  PkCube box;
  const PkSolid* plain = Saved(box);
  ASSERT_NE(plain, nullptr);
  const Real without = CalculateVolume(*plain);

  const testdie::TRoundCrossArm arm(40, 0, 3);
  TCrossArm& ca = arm.CA();
  ca.Radius = 15;
  ca.CrossArmThickness = 30;
  const struct {
    TypeCrossArm Type;
    Real LenMove, Pocket;
    TPoint2D In, Out;  // a point 2 below the top face inside and outside the pocket
  } cases[] = {
    {caTypicalCircle, 15, M_PI * 15 * 15 * 5, {40, 14}, {40, 16}},
    // 40 x 10 turned by 90 degrees about (40, 0): 10 wide along x, 40 along y.
    {caTypicalRect, 15, 40 * 10 * 5, {40, 19}, {46, 0}},
    {caTypicalCircle, 5, 0, {0, 0}, {40, 0}},
  };
  ca.RX = 40;
  ca.RY = 10;
  ca.RA = 90;
  for (const auto& c : cases) {
    ca.Type = c.Type;
    ca.LenMove = c.LenMove;
    Base.dr3D_BaseUp();
    const PkSolid* s = Saved(box);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(without - CalculateVolume(*s), c.Pocket, 0.01) << c.Type << " " << c.LenMove;
    if (c.Pocket > 0) {
      EXPECT_NE(ClassifyPoint(*s, PkCartPoint3D(c.In.x, c.In.y, -2)), pl_Inside) << c.Type;
      EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(c.In.x, c.In.y, -6)), pl_Inside) << c.Type;
    }
    EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(c.Out.x, c.Out.y, -2)), pl_Inside) << c.Type;
  }
  EXPECT_NEAR(M_PI * 15 * 15 * 5, 3534.29, 0.01);
}

TEST_F(DieBaseKernel, FlangeShankSitsInItsSeat)
{
  // The flange shank for press 0 (shank hole 40) and its sizes from the
  // result evaluation: flange radius 33.72, 15 high, bolts on radius 26.86.
  using ArraysParameter::R;
  using ArraysParameter::Z;
  PressMachins.Current = 0;
  Tail.Type = TDieTail::ttFlange;
  DieControlModel.SetExistDet(dsHvostovyk, 23);
  DieCfg.EvaluateResultStamp();
  Base.UpThickness = 40;
  Tail.X = 10;
  Tail.Y = -5;
  EXPECT_NEAR(Tail.BoltPlaceRadius, 26.86, 1e-9);
  EXPECT_EQ(R[12], Tail.BoltPlaceRadius);
  EXPECT_EQ(R[13], Tail.BoltHoleRadius);
  EXPECT_NEAR(R[11] + 1, 34.72, 1e-9);
  EXPECT_EQ(Z[16], Tail.CollarHeight);

  static TRecordModeler parking;
  for (Integer bolts : {6, 11}) {
    SCOPED_TRACE(bolts);
    Tail.CountBolt = bolts;
    // The base's bolt circles and the shank's bolt holes, in assembly
    // coordinates: the shank's part stands at (X, Y) on the top face.
    Rec.Clear();
    Base.SetModeler(Rec);
    Base.dr3D_BaseUp();
    const auto seat = Circles(Rec);
    TRecordModeler shankRec;
    Tail.SetModeler(shankRec);
    Tail.dr3D(0);
    Tail.SetModeler(parking);
    const auto bores = Holes(shankRec);
    ASSERT_EQ(seat.size(), size_t(bolts));
    ASSERT_EQ(bores.size(), size_t(bolts));
    for (size_t i = 0; i < seat.size(); ++i) {
      EXPECT_NEAR(seat[i].Args[0], bores[i].x + Tail.X, 1e-9) << i;
      EXPECT_NEAR(seat[i].Args[1], bores[i].y + Tail.Y, 1e-9) << i;
      EXPECT_EQ(seat[i].Args[2], Tail.BoltHoleRadius);
    }

    // The bodies meet in no volume: the flange fills its recess short of
    // the clearance, and every bolt hole lies under a hole of the flange.
    P7K::ADP.Clear(true);
    Base.SetModeler(M);
    Base.dr3D_BaseUp();
    Tail.SetModeler(M);
    Tail.dr3D(0);
    Tail.SetModeler(parking);
    ASSERT_EQ(P7K::ADP.StorageCount(), 2);
    const PkSolid* base = P7K::ADP.StorageItem(0).Body;
    std::unique_ptr<PkSolid> shank(P7K::ADP.StorageItem(1).Body->Duplicate());
    ASSERT_TRUE(base && shank);
    shank->Move(PkVector3D(Tail.X, Tail.Y, 0));
    PkBooleanFlags flags;
    flags.InitBoolean(true, true);
    PkSolid* common = nullptr;
    const PkResultType r = BooleanResult(const_cast<PkSolid&>(*base), cm_Copy, *shank, cm_Copy,
                                         PkBooleanOperationParams(bo_Intersect, flags, PkSNameMaker(9)), common);
    std::unique_ptr<PkSolid> held(common);
    if (r == rt_Success && common)
      EXPECT_LT(CalculateVolume(*common), 1e-6);
    else
      EXPECT_TRUE(r == rt_NoIntersect || r == rt_Empty) << r;
    // Lowered by a tenth the flange would meet the base.
    shank->Move(PkVector3D(0, 0, -0.1));
    PkSolid* lowered = nullptr;
    ASSERT_EQ(BooleanResult(const_cast<PkSolid&>(*base), cm_Copy, *shank, cm_Copy,
                            PkBooleanOperationParams(bo_Intersect, flags, PkSNameMaker(9)), lowered),
              rt_Success);
    std::unique_ptr<PkSolid> heldLowered(lowered);
    EXPECT_GT(CalculateVolume(*lowered), 1);
  }
}

namespace {

/// The first four linear dimensions of a detail (its outline's sides come
/// before any hole's), by value.
std::vector<Real> OutlineSizes(Integer Detail)
{
  std::vector<Real> out;
  for (Integer i = 0; i < ADimension3D.Count && out.size() < 4; ++i) {
    const TDimension3D& d = ADimension3D[i];
    if (d.Type == TDimension3D::tdLinear && d.Detail2.Int() == TDetailCode(Detail, 0).Int())
      out.push_back(d.V);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(DieBaseKernel, TestDieBasesWithAllTheirHoles)
{
  // 250 x 200 x 40 each. Lower: pillar holes at two corners (radius 8,
  // chamfers to 9), two dowel pins (radius 3, chamfers to 4.5) and four
  // screws (bore 4.5 over 31, a 0.5 cone to the head's counterbore of
  // radius 6.5, 8.5 deep, in the bottom face).
  testdie::SetTestDie();
  DieCfg.Puansons.Clear();
  ADimension3D.Clear();
  Base.SetModeler(M);
  Base.dr3D_BaseDn();
  PkCube box;
  const PkSolid* lower = Saved(box);
  ASSERT_NE(lower, nullptr);
  EXPECT_NEAR(box.pmin.x, -125, 1e-6);
  EXPECT_NEAR(box.pmax.y, 100, 1e-6);
  const Real pillar = HoleVolume(8, 40, 1, 1), pin = HoleVolume(3, 40, 1.5, 1.5);
  const Real screw = M_PI * (4.5 * 4.5 * 31 + 6.5 * 6.5 * 8.5) + M_PI / 3 * 0.5 * (4.5 * 4.5 + 4.5 * 6.5 + 6.5 * 6.5);
  EXPECT_NEAR(2e6 - 2 * pillar - 2 * pin - 4 * screw, 1968855.82, 0.01);
  EXPECT_NEAR(CalculateVolume(*lower), 1968855.82, 0.1);
  EXPECT_EQ(OutlineSizes(dsOsnovaDn), std::vector<Real>({-125, -100, 100, 125}));

  // Upper: bushes (radius 12, exit chamfer 1.5), pins (radius 3, chamfers
  // 1), screws (counterbore 7 x 8.5 at the top, bore 4.5) and the flange
  // shank's recess, radius 21 + 1, 5 deep, entry chamfer 1.
  Base.dr3D_BaseUp();
  const PkSolid* upper = Saved(box);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(upper, lower);
  const Real bush = HoleVolume(12, 40, 0, 1.5), upPin = HoleVolume(3, 40, 1, 1);
  const Real upScrew = M_PI * (7 * 7 * 8.5 + 4.5 * 4.5 * 31) + M_PI / 3 * 0.5 * (7 * 7 + 7 * 4.5 + 4.5 * 4.5);
  const Real recess = HoleVolume(22, 5, 1, 0);
  EXPECT_NEAR(2e6 - 2 * bush - 2 * upPin - 4 * upScrew - recess, 1940322.05, 0.01);
  EXPECT_NEAR(CalculateVolume(*upper), 1940322.05, 0.1);
  // A recess of radius 20 would have left 422 pi more.
  EXPECT_NEAR(HoleVolume(22, 5, 1, 0) - HoleVolume(20, 5, 1, 0), 422 * M_PI, 1e-6);
  EXPECT_EQ(OutlineSizes(dsOsnovaUp), std::vector<Real>({-125, -100, 100, 125}));
}

TEST_F(DieBaseKernel, EachBaseTakesItsHolesInOneBoolean)
{
  // The bases of the test die as above: the lower one's 8 holes and the
  // upper one's 9 go into each base in one cut, the same volumes.
  testdie::SetTestDie();
  DieCfg.Puansons.Clear();
  ADimension3D.Clear();
  p7ktest::TCountingKernel K;
  M.SetKernel(&K);
  Base.SetModeler(M);
  Base.dr3D_BaseDn();
  PkCube box;
  const PkSolid* lower = Saved(box);
  ASSERT_NE(lower, nullptr);
  EXPECT_NEAR(CalculateVolume(*lower), 1968855.82, 0.1);
  EXPECT_EQ(K.Cuts, 1);
  EXPECT_EQ(K.Tools, 8u);
  EXPECT_EQ(K.Booleans, 0);
  Base.dr3D_BaseUp();
  const PkSolid* upper = Saved(box);
  ASSERT_NE(upper, nullptr);
  EXPECT_NEAR(CalculateVolume(*upper), 1940322.05, 0.1);
  EXPECT_EQ(K.Cuts, 2);
  EXPECT_EQ(K.Tools, 8u + 9u);
  EXPECT_EQ(K.Booleans, 0);
  M.SetKernel(nullptr);
}

namespace {
/// A job that appends 1000 expressions to the shared list and keeps the
/// references it was handed.
class TAppendJob : public TDetail
{
public:
  explicit TAppendJob(int iJob) : TDetail(1, nullptr, nullptr), Job(iJob) {}
  Integer CountTread3D() const override { return 1; }
  void dr3D(Integer) const override
  {
    TAVariable& V = GetAVariable();
    for (int i = 0; i < 1000; ++i)
      Refs.push_back(&V.AddExp(Job * 1000 + i, JobText(Job, i)));
  }
  int Job;
  mutable std::vector<const Real*> Refs;
};

/// The entries of the shared list whose text is Text, by value.
std::vector<Real> ValuesOf(const char* Text)
{
  std::vector<Real> r;
  const TAVariable& V = GetAVariable();
  for (Integer i = 0; i < V.Count(); ++i)
    if (V.Item(i).Comment == Str(Text))
      r.push_back(V.Item(i).Value);
  return r;
}
}  // namespace

TEST_F(DieBaseKernel, BasesPlatesAndAppendsOnEightThreads)
{
  // Twenty rounds of the bases' two sub-jobs, the six plate sub-jobs and
  // four jobs that each append 1000 expressions, dealt to eight threads: the
  // bases come out whole with their screw holes' own expressions, and every
  // reference handed out still reads its value and text after the last
  // append.
  testdie::SetTestDie();
  DieCfg.Puansons.Clear();
  static P7K::TModelerP7K plates;  // the global plates keep referring to it
  Slab.SetModeler(plates);
  Base.SetModeler(M);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  constexpr int Rounds = 4;  // the checked builds run each round many times slower
#else
  constexpr int Rounds = 20;
#endif
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    P7K::ADP.Clear(true);
    GetAVariable().ClearVariable();
    std::vector<std::unique_ptr<TAppendJob>> appends;
    std::vector<testdie::TBuildJob> jobs = testdie::SubJobs(Base);
    ASSERT_EQ(jobs.size(), 2u);
    for (const testdie::TBuildJob& j : testdie::SubJobs(Slab))
      jobs.push_back(j);
    for (int a = 0; a < 4; ++a) {
      appends.push_back(std::make_unique<TAppendJob>(a));
      jobs.push_back({appends.back().get(), 0});
    }
    ASSERT_EQ(testdie::Dispatch(jobs, 8), 0);

    std::vector<Real> lower, upper;
    Integer plateBodies = 0;
    for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i) {
      const P7K::TPart p = P7K::ADP.StorageItem(i);
      if (p.Id.DC() == dsOsnovaDn)
        lower.push_back(CalculateVolume(*p.Body));
      else if (p.Id.DC() == dsOsnovaUp)
        upper.push_back(CalculateVolume(*p.Body));
      else
        ++plateBodies;
    }
    ASSERT_EQ(lower.size(), 1u);
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_NEAR(lower[0], 1968855.82, 0.1);
    EXPECT_NEAR(upper[0], 1940322.05, 0.1);
    EXPECT_EQ(plateBodies, 6);

    EXPECT_EQ(ValuesOf("Base.DnThickness-SocketScrewHeadLen"), std::vector<Real>{31.5});
    EXPECT_EQ(ValuesOf("Base.UpThickness-SocketScrewHeadLen"), std::vector<Real>{31.5});
    EXPECT_EQ(ValuesOf("SocketScrewRadius+0.5"), (std::vector<Real>{4.5, 4.5}));
    EXPECT_EQ(ValuesOf("SocketScrewHeadRadius+0.5"), std::vector<Real>{7});
    Integer wrong = 0;
    for (const auto& a : appends) {
      ASSERT_EQ(a->Refs.size(), 1000u);
      for (int i = 0; i < 1000; ++i)
        if (*a->Refs[size_t(i)] != a->Job * 1000 + i || GetAVariable().GetExp(*a->Refs[size_t(i)]) != JobText(a->Job, i))
          ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  GetAVariable().ClearVariable();
  p7ktest::ReleaseProducts(plates);
}
