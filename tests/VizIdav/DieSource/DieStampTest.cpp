// The die assembly: the insertion order and heights of the test die, the
// column rule and the optional rows, the hot points, the stroke marks and the
// motion of the inserted bodies on the kernel modeler, the lower spring
// ejector, the failure paths; and the named size variables.
#include "VizIdav/DieSource/DieSet/DieStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "VizIdav/Source/Punch/PunchCompanions.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "platform/p7k/PkSolid.h"
#include "tests/VizIdav/DieSource/AssemblyBoxes.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

namespace {

/// One recorded insertion.
struct TIns {
  Integer Detail = 0, Suffix = 0;
  Real X = 0, Y = 0, Z = 0;
  Boolean Reversed = false;
};

std::vector<TIns> Insertions(const TRecordModeler& M)
{
  std::vector<TIns> r;
  for (const TDrawCall& c : M.Of(TDrawCall::kAddDetail))
    r.push_back({c.Ints[0], c.Ints[1], c.Args[0], c.Args[1], c.Args[2], c.Ints[2] != 0});
  return r;
}

std::vector<TIns> Of(const std::vector<TIns>& all, Integer detail)
{
  std::vector<TIns> r;
  for (const TIns& i : all)
    if (i.Detail == detail)
      r.push_back(i);
  return r;
}

/// Index of the first insertion of the detail; -1 for none.
Integer FirstOf(const std::vector<TIns>& all, Integer detail)
{
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].Detail == detail)
      return static_cast<Integer>(i);
  return -1;
}

/// The plan points of a detail's insertions.
std::set<std::pair<Real, Real>> Places(const std::vector<TIns>& all, Integer detail)
{
  std::set<std::pair<Real, Real>> r;
  for (const TIns& i : Of(all, detail))
    r.insert({i.X, i.Y});
  return r;
}

/// Puts the punch set and the mover back and leaves the parts without a
/// modeler and the body list empty.
void CleanUp()
{
  assemblyboxes::ClearPunchesAndHotPoints();
  DieStamp.DropModeler();
  ClampColumn.DropModeler();
  P7K::ADP.Clear(true);
  P7K::ADP.SetFdX("0");
  P7K::ADP.SetFdY("0");
  P7K::ADP.SetFdZ("0");
  P7K::ADP.SetVars("0");
  P7K::ADP.AK().Let(Real(0));
}

/// Adds a punch of the place and type, with the companion they call for.
TPuanson& AddPunch(TPlacePuanson place, TTypePuanson type, Boolean companion = true)
{
  TPuanson& p = testdie::AddPunch();
  p.pP = place;
  p.tP = type;
  if (companion)
    p.AllocateMemory();
  return p;
}

/// The test die assembled into a recording modeler.
class DieStampRecorded : public ::testing::Test
{
protected:
  DieStampRecorded() { testdie::SetTestDie(); }
  ~DieStampRecorded() override { CleanUp(); }

  std::vector<TIns> Build()
  {
    Rec.Clear();
    DieStamp.SetModeler(Rec);
    DieStamp.dr3D(0);
    return Insertions(Rec);
  }

  TRecordModeler Rec;
};

TEST_F(DieStampRecorded, TestDieStacksThePartsAtTheRunningHeights)
{
  const std::vector<TIns> all = Build();
  ASSERT_GE(all.size(), 9u);
  const std::vector<TIns> first = {{52, 0, -85, 65, -40, true},   {52, 0, 85, -65, -40, true},
                                   {50, 0, -85, 50, -31.5, true}, {50, 0, -85, -50, -31.5, true},
                                   {50, 0, 85, 50, -31.5, true},  {50, 0, 85, -50, -31.5, true},
                                   {17, 0, -105, 80, 0, false},   {17, 0, 105, -80, 0, false},
                                   {1, 0, 0, 0, 0, false}};
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].Detail, first[i].Detail);
    EXPECT_DOUBLE_EQ(all[i].X, first[i].X);
    EXPECT_DOUBLE_EQ(all[i].Y, first[i].Y);
    EXPECT_DOUBLE_EQ(all[i].Z, first[i].Z);
    EXPECT_EQ(all[i].Reversed, first[i].Reversed);
  }
  const std::map<Integer, Real> plates = {{2, 10}, {3, 35}, {5, 65}, {6, 87}, {7, 117}, {9, 142}, {10, 152}, {11, 192}};
  for (const auto& [detail, z] : plates) {
    SCOPED_TRACE(detail);
    const std::vector<TIns> p = Of(all, detail);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_DOUBLE_EQ(p[0].Z, z);
    EXPECT_DOUBLE_EQ(p[0].X, 0);
    EXPECT_FALSE(p[0].Reversed);
  }
  for (const TIns& i : Of(all, 51)) {
    EXPECT_DOUBLE_EQ(i.Z, 192);
    EXPECT_FALSE(i.Reversed);
  }
  EXPECT_EQ(Places(all, 51), (std::set<std::pair<Real, Real>>{{-85, 65}, {85, -65}}));
  const std::vector<TIns> screws = Of(all, 49);
  ASSERT_EQ(screws.size(), 4u);
  for (const TIns& i : screws) {
    EXPECT_DOUBLE_EQ(i.Z, 183.5);
    EXPECT_FALSE(i.Reversed);
  }
  // The bushes sit on the upper backing plate (H11), the shank on the upper base.
  for (const TIns& i : Of(all, 19))
    EXPECT_DOUBLE_EQ(i.Z, 152);
  EXPECT_DOUBLE_EQ(Of(all, 23).at(0).Z, 192);

  // The assembly document: current detail 0, created and closed unsaved.
  ASSERT_EQ(Rec.Count(TDrawCall::kCreate3D), 1);
  const TDrawCall created = Rec.Of(TDrawCall::kCreate3D)[0];
  EXPECT_EQ(created.Ints, (std::vector<Integer>{0, 0}));
  EXPECT_EQ(Rec.R2->DI.cDetail, 0);
  EXPECT_FALSE(Rec.R2->DI.fileName.Empty());
  EXPECT_EQ(created.Texts[0], Rec.R2->DI.fileName + Str(".a3d"));
  EXPECT_EQ(created.Texts[1], ControlModel.NameDet(0, 0));
  EXPECT_EQ(created.Texts[2], Str());
  ASSERT_EQ(Rec.Count(TDrawCall::kClose3D), 1);
  EXPECT_EQ(Rec.Of(TDrawCall::kClose3D)[0].Ints.at(0), 0);
  EXPECT_EQ(Rec.Calls.back().Kind, TDrawCall::kClose3D);
}

TEST_F(DieStampRecorded, WithoutTheRigidStripperTheUpperHalfSitsOnTheSheet)
{
  testdie::SetPresent(6, false);
  const std::vector<TIns> all = Build();
  EXPECT_DOUBLE_EQ(Of(all, 7).at(0).Z, 113);
  EXPECT_DOUBLE_EQ(Of(all, 11).at(0).Z, 188);
  // The first-step stop: H4 + sheet - rail thickness + Z25.
  ArraysParameter::Z[25] = 3;
  ArraysParameter::Y[21] = 4;
  ZoneDetail.LD.x = -60;
  const std::vector<TIns> again = Build();
  EXPECT_DOUBLE_EQ(Of(again, 26).at(0).Z, 65 + 2 - 6 + 3);
  EXPECT_DOUBLE_EQ(Of(again, 26).at(0).X, -64);
  // Its spring, where it is present, round the slide (mid-plane half the
  // slide's 3 below the stop's origin) from the head's inner face (two
  // head lengths of 5 less the stop's length from the tooth's end, 5 beyond
  // the stop's origin) towards the die plate: the spring's Z along +X.
  const auto Springs = [&] {
    std::vector<TDrawCall> r;
    for (const TDrawCall& c : Rec.Of(TDrawCall::kAddDetailAxle))
      if (c.Ints.at(0) == 29)
        r.push_back(c);
    return r;
  };
  EXPECT_TRUE(Springs().empty());
  testdie::SetPresent(29, true);
  Build();
  const std::vector<TDrawCall> springs = Springs();
  ASSERT_EQ(springs.size(), 1u);
  const Real len = LimitFirstStepCut.Len;
  EXPECT_EQ(springs[0].Args, (std::vector<Real>{-64 + 10 - len, Of(again, 26).at(0).Y, 65 + 2 - 6 + 3 - 1.5, 0, 1, 0,
                                                0, 0, 1}));
}

TEST_F(DieStampRecorded, ColumnRulePlacesPillarsBushesAndClamps)
{
  testdie::SetPresent(21, true);
  testdie::SetPresent(34, true);
  ClampColumn.SetModeler(Rec);
  const std::pair<Real, Real> C1{-105, 80}, C2{105, -80}, C3{105, 80}, C4{-105, -80};
  const struct {
    Integer Layout;
    std::set<std::pair<Real, Real>> Columns;
  } cases[] = {
    {0, {C1, C2}}, {1, {C1, C2}}, {2, {C1, C2}}, {3, {C1, C2}},
    {4, {C1, C2, C3}}, {5, {C1, C2, C3, C4}}, {6, {C2, C3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Layout);
    TypePlaceColumn = c.Layout;
    const std::vector<TIns> all = Build();
    const size_t n = c.Columns.size();
    for (Integer d : {17, 19, 21}) {
      EXPECT_EQ(Of(all, d).size(), n) << d;
      EXPECT_EQ(Places(all, d), c.Columns) << d;
    }
    // Three clamps around each used column, in each of the three clamp rows.
    EXPECT_EQ(Rec.Count(TDrawCall::kAddDetailAxle), static_cast<Integer>(3 * 3 * n));
  }
}

TEST_F(DieStampRecorded, OptionalRows)
{
  StepFix.LD = {30, 40};
  // Spring-loaded fixator from below: before the lower die plate, not reversed.
  StepFix.Type = TDieStepFixStrip::tsfFiksatorPruzynnyjDn;
  std::vector<TIns> all = Build();
  ASSERT_EQ(Of(all, 28).size(), 1u);
  EXPECT_LT(FirstOf(all, 28), FirstOf(all, 5));
  EXPECT_FALSE(Of(all, 28)[0].Reversed);
  EXPECT_DOUBLE_EQ(Of(all, 28)[0].Z, 65);
  // Spring-loaded from above: reversed, after both guide rails.
  StepFix.Type = TDieStepFixStrip::tsfFiksatorPruzynnyj;
  all = Build();
  ASSERT_EQ(Of(all, 28).size(), 1u);
  EXPECT_GT(FirstOf(all, 28), FirstOf(all, 13));
  EXPECT_GT(FirstOf(all, 28), FirstOf(all, 12));
  EXPECT_TRUE(Of(all, 28)[0].Reversed);
  StepFix.Type = TDieStepFixStrip::tsfFiksatorGrybkovyj;
  EXPECT_TRUE(Of(Build(), 28).empty());

  // One first-step stop, whatever steps the die covers.
  for (Integer steps : {3, 2}) {
    CountStep = steps;
    EXPECT_EQ(Of(Build(), 26).size(), 1u) << steps;
  }

  // Lower dowel pins: four with the left guide rail, two without.
  testdie::SetPresent(12, true);
  EXPECT_EQ(Of(Build(), 52).size(), 4u);
  EXPECT_EQ(Of(Build(), 51).size(), 2u);

  // No backing plates: none inserted, the levels close up.
  PlateDnThickness = PlateUpThickness = 0;
  all = Build();
  EXPECT_TRUE(Of(all, 2).empty());
  EXPECT_TRUE(Of(all, 10).empty());
  EXPECT_DOUBLE_EQ(Of(all, 3).at(0).Z, 25);
  EXPECT_DOUBLE_EQ(Of(all, 11).at(0).Z, 172);

  // No punches: nothing of detail 32.
  EXPECT_TRUE(Of(all, 32).empty());
}

TEST_F(DieStampRecorded, TheChutesScrewsStandInTheHolesOfTheRailsAndTheChute)
{
  // Heads on the rails (the die plate's top 65 and the rails 6 thick), on
  // the rails' fastener lines at the chute's hole rows.
  ArraysParameter::X[10] = -105, ArraysParameter::X[9] = -85;
  testdie::SetPresent(dsLotok, true);
  testdie::SetPresent(dtVyntLotka, true);
  std::vector<TIns> all = Build();
  const std::vector<TIns> screws = Of(all, dtVyntLotka);
  ASSERT_EQ(screws.size(), 4u);
  for (const TIns& i : screws) {
    EXPECT_DOUBLE_EQ(i.Z, 71);
    EXPECT_FALSE(i.Reversed);
  }
  EXPECT_EQ(Places(all, dtVyntLotka), (std::set<std::pair<Real, Real>>{{-85, -105}, {-85, -85}, {85, -105}, {85, -85}}));
  // Without the chute there is nothing to fasten.
  testdie::SetPresent(dsLotok, false);
  EXPECT_TRUE(Of(Build(), dtVyntLotka).empty());
}

TEST_F(DieStampRecorded, PunchPassHeightsByPlaceAndType)
{
  AddPunch(ppDn, tpCut, false);
  AddPunch(ppUp, tpCut);
  AddPunch(ppDn, tpInsert);
  AddPunch(ppUp, tpInsert);
  AddPunch(ppUp, tpGeometry);
  const std::vector<TIns> punches = Of(Build(), 32);
  ASSERT_EQ(punches.size(), 4u);  // the geometry punch gets no body
  const Real z[] = {10, 142, 10 + 25, 142 - 25};
  for (Integer i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(punches[i].Suffix, i);
    EXPECT_DOUBLE_EQ(punches[i].Z, z[i]);
    EXPECT_DOUBLE_EQ(punches[i].X, 0);
    EXPECT_FALSE(punches[i].Reversed);
  }
}

TEST_F(DieStampRecorded, PunchIndicesBeyondTheSuffixByteAreReportedOnce)
{
  for (Integer i = 0; i < 257; ++i)
    AddPunch(ppUp, tpCut, false);
  TMessageLog log;
  const std::vector<TIns> punches = Of(Build(), 32);
  ASSERT_EQ(punches.size(), 256u);
  for (Integer i = 0; i < 256; ++i)
    ASSERT_EQ(punches[i].Suffix, i);
  EXPECT_EQ(log.Texts.size(), 1u);
}

TEST_F(DieStampRecorded, HotPointsOfOneBuildAndOfMany)
{
  Build();
  THotPointsData& H = DieCfg.HotPointsData;
  ASSERT_EQ(H.Count, 9);
  for (Integer i = 0; i < H.Count; ++i)
    EXPECT_EQ(H[i].State, THotPointData::stActive);

  // Hot point 1: the base, with its further values.
  const THotPointData& base = H[0];
  EXPECT_EQ(base.Origin, TPoint3D(-125, -100, 10));
  ASSERT_EQ(base.Count, 6);
  const std::pair<const char*, Real*> baseFurther[] = {{"Base.RU.x", &Base.RU.x},
                                                        {"Base.RU.y", &Base.RU.y},
                                                        {"Base.DnThickness", &Base.DnThickness},
                                                        {"Base.UpThickness", &Base.UpThickness}};
  const Real baseValues[] = {125, 100, 40, 40};
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(base[2 + i].Comment, Str(baseFurther[i].first));
    EXPECT_EQ(base[2 + i].PDataReal(), baseFurther[i].second);
    EXPECT_DOUBLE_EQ(*base[2 + i].PDataReal(), baseValues[i]);
  }
  // Hot point 3 (the rigid stripper) and 4 (the die plate).
  EXPECT_EQ(H[1].Origin, TPoint3D(-100, 80, 87));
  const THotPointData& slab = H[2];
  EXPECT_EQ(slab.Origin, TPoint3D(-100, -80, 117));
  EXPECT_EQ(slab[3].Comment, Str("Slab.RU.y"));
  EXPECT_EQ(slab[3].PDataReal(), &Slab.RU.y);
  EXPECT_DOUBLE_EQ(*slab[3].PDataReal(), 80);
  // Hot points 8 to 11: fasteners, with their captions.
  const THotPointData& screwDn = H[5];
  EXPECT_EQ(screwDn.Caption, Str("Болт нижний"));
  EXPECT_EQ(screwDn.Origin, TPoint3D(-85, -50, 192));
  EXPECT_EQ(screwDn[3].Comment, Str("RU.y"));
  EXPECT_EQ(screwDn[3].PDataReal(), &SocketScrewDn.RU.y);
  EXPECT_EQ(screwDn[4].PDataReal(), &SocketScrewDn.Radius);
  const THotPointData& screwUp = H[6];
  EXPECT_EQ(screwUp.Caption, Str("Болт верхний"));
  EXPECT_EQ(screwUp.Origin, TPoint3D(85, 50, 192));
  EXPECT_EQ(screwUp[3].Comment, Str("LD.y"));
  EXPECT_EQ(screwUp[3].PDataReal(), &SocketScrewUp.LD.y);
  EXPECT_EQ(H[7].Caption, Str("Штифт нижний"));
  EXPECT_EQ(H[7][3].PDataReal(), &SocketPinDn.RU.y);
  EXPECT_EQ(H[8].Caption, Str("Штифт верхний"));
  EXPECT_EQ(H[8][3].PDataReal(), &SocketPinUp.LD.y);

  // The distance bolts' hot points come with their details.
  testdie::SetPresent(30, true);
  testdie::SetPresent(31, true);
  H.Clear();
  Build();
  EXPECT_EQ(H.Count, 11);
  testdie::SetPresent(30, false);
  testdie::SetPresent(31, false);

  // Five builds: the last build's nine active, the build's before removed.
  H.Clear();
  for (Integer i = 0; i < 5; ++i)
    Build();
  ASSERT_EQ(H.Count, 18);
  for (Integer i = 0; i < 9; ++i) {
    EXPECT_EQ(H[i].State, THotPointData::stRemoved);
    EXPECT_EQ(H[9 + i].State, THotPointData::stActive);
  }
  EXPECT_EQ(H[9].Origin, TPoint3D(-125, -100, 10));
}

// On the kernel modeler -------------------------------------------------------------------------

/// The lowest z of a body.
Real ZMin(const PkSolid* body)
{
  PkCube box;
  body->GetGabarit(box);
  return box.GetZMin();
}

/// A kernel modeler whose insertions of one detail throw; it counts its closes.
class TFailingModeler : public P7K::TModelerP7K
{
public:
  using P7K::TModelerP7K::AddDetail;
  void AddDetail(const Real& x, const Real& y, const Real& z, Integer Detail, Integer Suffics,
                 Boolean ReverseZ) override
  {
    if (Detail == FailOn)
      throw std::runtime_error("companion failed");
    P7K::TModelerP7K::AddDetail(x, y, z, Detail, Suffics, ReverseZ);
  }
  Boolean drClose3D(Boolean Save, P7K::TSectionSpc Section) override
  {
    Closes.push_back(Save);
    return P7K::TModelerP7K::drClose3D(Save, Section);
  }
  Integer FailOn = -1;
  std::vector<Boolean> Closes;
};

/// The test die with a box saved for each present detail, assembled on a
/// kernel modeler.
class DieStampKernel : public ::testing::Test
{
protected:
  DieStampKernel()
  {
    testdie::SetTestDie();
    P7K::ADP.Clear(true);
    for (Integer d : testdie::PresentDetails)
      assemblyboxes::SaveBox(d);
  }
  ~DieStampKernel() override { CleanUp(); }

  void Build(P7K::TModelerP7K& M)
  {
    DieStamp.SetModeler(M);
    DieStamp.dr3D(0);
  }

  /// The placed bodies of the detail and suffix, in insertion order.
  static std::vector<PkSolid*> Placed(Integer detail, Integer suffix = 0)
  {
    std::vector<PkSolid*> r;
    for (Integer i = 0; i < P7K::ADP.Assembly.Count; ++i)
      if (P7K::ADP.Assembly[i].Id == TDetailCode(detail, suffix))
        r.push_back(P7K::ADP.Assembly[i].Body);
    return r;
  }
  /// Moves every placed body to the stroke value K, as the view does.
  static void MoveAll(Real K)
  {
    for (Integer i = 0; i < P7K::ADP.Assembly.Count; ++i) {
      P7K::ADP.ReadMark(P7K::ADP.Assembly[i].Body);
      P7K::ADP.Move(P7K::ADP.Assembly[i].Body, K);
    }
  }
  /// The marks of a body: FdZ, FV and K.
  static std::tuple<Str, Str, Real> Marks(PkSolid* body)
  {
    EXPECT_TRUE(P7K::ADP.ReadMark(body));
    return {*P7K::ADP.AFdZ().AsStr(), *P7K::ADP.AFV().AsStr(), *P7K::ADP.AK().AsReal()};
  }
};

const Str Stroke("Max(MinK,Min(MaxK,K))*LenMove");
const Str Full("MinK, 0, MaxK, 1, LenMove,  50.00");
const Str Late("MinK,   0.20, MaxK, 1, LenMove,  50.00");

TEST_F(DieStampKernel, StrokeMarksAndTheMotionOfTheGroups)
{
  EXPECT_EQ(TDieStamp::StrokeExpression(), Stroke);
  EXPECT_EQ(TDieStamp::FullStrokeVariables(), Full);
  EXPECT_EQ(TDieStamp::LateStartVariables(), Late);
  P7K::TModelerP7K M;
  Build(M);
  ASSERT_EQ(P7K::ADP.Assembly.Count, 2 + 4 + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 2 + 1 + 1 + 2 + 4);
  for (Integer i = 0; i < P7K::ADP.Assembly.Count; ++i)
    EXPECT_EQ(std::get<2>(Marks(P7K::ADP.Assembly[i].Body)), 0);
  EXPECT_EQ(Marks(Placed(7)[0]), std::make_tuple(Stroke, Late, Real(0)));
  EXPECT_EQ(Marks(Placed(9)[0]), std::make_tuple(Stroke, Full, Real(0)));
  EXPECT_EQ(std::get<0>(Marks(Placed(1)[0])), Str());

  std::map<PkSolid*, Real> before;
  for (Integer i = 0; i < P7K::ADP.Assembly.Count; ++i)
    before[P7K::ADP.Assembly[i].Body] = ZMin(P7K::ADP.Assembly[i].Body);
  const auto rise = [&](PkSolid* b) { return ZMin(b) - before[b]; };
  EXPECT_DOUBLE_EQ(before[Placed(7)[0]], 117);
  EXPECT_DOUBLE_EQ(before[Placed(52)[0]], -45);  // reversed: the box hangs below its place

  MoveAll(0.5);
  EXPECT_NEAR(rise(Placed(7)[0]), 15, 1e-9);
  for (Integer d : {9, 19, 10, 11, 51, 49})
    for (PkSolid* b : Placed(d))
      EXPECT_NEAR(rise(b), 25, 1e-9) << d;
  for (Integer d : {1, 2, 3, 5, 6, 17, 50, 52})
    for (PkSolid* b : Placed(d))
      EXPECT_NEAR(rise(b), 0, 1e-9) << d;

  MoveAll(0);
  MoveAll(0.1);
  EXPECT_NEAR(rise(Placed(7)[0]), 0, 1e-9);
  EXPECT_NEAR(rise(Placed(9)[0]), 5, 1e-9);
}

TEST_F(DieStampKernel, LowerSpringEjectorFollowsItsOwnTravel)
{
  TPuanson& ejector = AddPunch(ppDn, tpSpringOust);
  ASSERT_NE(ejector.SpringOust(), nullptr);
  ejector.SpringOust()->SpringH = 20;
  ejector.SpringOust()->LenMove = 10;
  ejector.SpringOust()->X = ejector.SpringOust()->Y = 0;
  AddPunch(ppUp, tpCut, false);
  assemblyboxes::SaveBox(32, 0);
  assemblyboxes::SaveBox(32, 1);
  assemblyboxes::SaveBox(47, 0);
  P7K::TModelerP7K M;
  Build(M);

  const Str spring("MinK, 0, MaxK,   0.20, LenMove,  50.00");
  EXPECT_EQ(TDieStamp::SpringOustVariables(0.2), spring);
  PkSolid* p0 = Placed(32, 0).at(0);
  PkSolid* p1 = Placed(32, 1).at(0);
  PkSolid* s0 = Placed(47, 0).at(0);
  EXPECT_DOUBLE_EQ(ZMin(p0), 30);
  EXPECT_DOUBLE_EQ(ZMin(s0), 10);
  EXPECT_DOUBLE_EQ(ZMin(p1), 142);
  EXPECT_EQ(Marks(p0), std::make_tuple(Stroke, spring, Real(0)));
  EXPECT_EQ(Marks(s0), std::make_tuple(Stroke, spring, Real(0)));
  EXPECT_EQ(Marks(p1), std::make_tuple(Stroke, Full, Real(0)));
  EXPECT_EQ(Marks(Placed(19)[0]), std::make_tuple(Stroke, Full, Real(0)));

  MoveAll(1);
  EXPECT_NEAR(ZMin(p0), 40, 1e-9);
  EXPECT_NEAR(ZMin(s0), 20, 1e-9);
  EXPECT_NEAR(ZMin(p1), 192, 1e-9);

  // With no stroke the travel fraction is 0: the ejector stays put.
  EXPECT_EQ(TDieStamp::SpringOustVariables(0), Str("MinK, 0, MaxK,   0.00, LenMove,  50.00"));
}

TEST_F(DieStampKernel, ReferencesAreClearedAndTheAssemblyClosedOnEveryWayOut)
{
  TPuanson& ejector = AddPunch(ppDn, tpSpringOust);
  TSpringOust& companion = *ejector.SpringOust();
  assemblyboxes::SaveBox(47, 0);
  {
    TFailingModeler M;
    Build(M);
    EXPECT_FALSE(DieStamp.HasModeler());
    EXPECT_EQ(companion.M.Ptr, nullptr);
    EXPECT_EQ(M.Closes, std::vector<Boolean>{false});
    EXPECT_EQ(Placed(47).size(), 1u);
  }
  {
    TFailingModeler M;
    M.FailOn = dtSpringOust;
    P7K::ADP.SetFdZ("K");
    EXPECT_THROW(Build(M), std::runtime_error);
    EXPECT_FALSE(DieStamp.HasModeler());
    EXPECT_EQ(companion.M.Ptr, nullptr);
    EXPECT_EQ(M.Closes, std::vector<Boolean>{false});
    // The mover is back at its preset.
    EXPECT_EQ(*P7K::ADP.AFdX().AsStr(), Str());
    EXPECT_EQ(*P7K::ADP.AFdY().AsStr(), Str());
    EXPECT_EQ(*P7K::ADP.AFdZ().AsStr(), Str());
    EXPECT_EQ(*P7K::ADP.AFV().AsStr(), Full);
    EXPECT_EQ(*P7K::ADP.AK().AsReal(), 0);
  }
  // The modelers are gone; the companion's own build finds no modeler and
  // touches nothing.
  const Integer placed = P7K::ADP.Assembly.Count;
  companion.dr3D(0, 0, 0, 0);
  EXPECT_EQ(P7K::ADP.Assembly.Count, placed);
}

// The named size variables ----------------------------------------------------------------------

class DieVariables : public ::testing::Test
{
protected:
  DieVariables() { testdie::SetTestDie(); }
  ~DieVariables() override { AVariable.ClearVariable(); }
};

TEST_F(DieVariables, EightyOneEntriesBoundToTheirFields)
{
  TAVariable& AV = AVariable;
  SocketScrewDn.Radius = 4;
  InitVariablesUSize3D(AV);
  AV.AddExp(7, "Base.DnThickness-SocketScrewHeadLen");  // a part builder's expression
  SocketScrewDn.Radius = 5;
  InitVariablesUSize3D(AV);
  ASSERT_EQ(AV.Count(), 81);
  EXPECT_EQ(AV.LinkDocName, ControlModel.sfDetail3D(61, 0));

  const TIdVariable& screw = AV.Item(14);
  EXPECT_EQ(screw.Comment, Str("SocketScrewRadius"));
  EXPECT_EQ(screw.Hint, Str("Болт радиус"));
  EXPECT_EQ(screw.PDataReal(), &SocketScrewDn.Radius);
  EXPECT_EQ(screw.Type, TVariablePtr::pvReal);
  EXPECT_DOUBLE_EQ(screw.Value, 5);
  const TIdVariable& stroke = AV.Item(52);
  EXPECT_EQ(stroke.Comment, Str("LenMove"));
  EXPECT_EQ(stroke.Hint, Str("Толщины Рабочий ход"));
  EXPECT_EQ(stroke.PDataReal(), &DieLenMove);
  EXPECT_DOUBLE_EQ(stroke.Value, 50);
  // The names that bind the lower screws and the bushes' collars.
  EXPECT_EQ(AV.Item(16).PDataReal(), &SocketScrewDn.HeadLen);
  EXPECT_EQ(AV.Item(17).PDataReal(), &SocketScrewDn.HeadRadius);
  EXPECT_EQ(AV.Item(37).Comment, Str("ColumnPlugRadius"));
  EXPECT_EQ(AV.Item(37).PDataReal(), &ColumnPlug.CollarRadius);
  EXPECT_EQ(AV.Item(58).Hint, Str("Шаговый нож Ширина"));
  for (Integer i = 59; i < 81; ++i)
    EXPECT_EQ(AV.Item(i).Hint, Str()) << i;
  EXPECT_EQ(AV.Item(80).Comment, Str("UpDistBoltDepthHole"));
  EXPECT_EQ(AV.Item(80).PDataReal(), &UpDistBolt.DepthHole);
  std::set<std::string> names;
  for (Integer i = 0; i < 81; ++i)
    names.insert(AV.Item(i).Comment.toUtf8());
  EXPECT_EQ(names.size(), 81u);
}

TEST_F(DieVariables, HeldListIsNotRebuilt)
{
  TAVariable& AV = AVariable;
  InitVariablesUSize3D(AV);
  AV.AddExp(1, "SocketScrewRadius+0.5");
  {
    const TAVariableHold hold(AV);
    InitVariablesUSize3D(AV);
    EXPECT_EQ(AV.Count(), 82);
    EXPECT_EQ(AV.Item(81).Comment, Str("SocketScrewRadius+0.5"));
  }
  InitVariablesUSize3D(AV);
  EXPECT_EQ(AV.Count(), 81);
}

}  // namespace
