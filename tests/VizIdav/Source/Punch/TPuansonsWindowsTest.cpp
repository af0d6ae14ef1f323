// The windows the punch set cuts into a die plate and the outlines it draws.
#include "VizIdav/Source/Punch/TPuansons.h"

#include "PunchTestUtil.h"

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"

#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace punchtest;

namespace {

constexpr double Pi = std::numbers::pi;

class PunchWindows : public PunchTest
{
protected:
  PunchWindows() { Plate(); }

  /// A new 100 x 100 x 30 plate whose top lies at z 0.
  void Plate()
  {
    p7ktest::ReleaseProducts(M);
    M.drPlaneEskis(zrapi::o3d_planeXOY, -30, 0, TString());
    M.drRectAngle(-50, -50, 50, 50, 1);
    M.drBaseExtrusion(dtNormal, etBlind, 30, 0);
  }

  /// A lower cutting punch on a disc of radius 5 with the die-hole heights.
  TPuanson& Round(Real Land, Real Zone, Real ZoneTaper = 0, Real ReliefTaper = 0)
  {
    TPuanson p;
    p.pP = ppDn, p.tP = tpCut;
    p.AEntity.Add(Disc.Top);
    p.EvaluatePrimitivs(true);
    p.W[24] = Land, p.W[23] = Zone, p.W[25] = ZoneTaper, p.W[26] = ReliefTaper;
    p.ZSlab = 0.1;
    Set.Add(p);
    return Set.Last();
  }

  double Lost() const { return 100 * 100 * 30 - CalculateVolume(*M.getSolid()); }

  /// The sketches a holder's windows open stand on the plate's top.
  void OnTop() { M.drPlane(PkPlacement3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0))); }

  p7ktest::TReleasingModeler M;
  TFaced Disc{p7kmath::Cylinder(0, 0, 5, 0, 1)};
};

}  // namespace

TEST_F(PunchWindows, CuttingWindowHasLandClearanceAndRelief)
{
  struct {
    Real Land, Zone, D, Dist;
    zrDirectionTypeEnum Direction;
    double Lost;
    Real ZoneTaper = 0, ReliefTaper = 0;
  } cases[] = {
    // the tapers open the zone and the relief downwards: frustums of r 5.1
    // to 5.1349 over 8 (0.25 deg) and of r 6 to 6.6984 over 20 (2 deg)
    {2, 8, 30, 0, dtReverse, 3350.7259, 0.25, 2},
    {2, 8, 30, -30, dtNormal, 3350.7259, 0.25, 2},
    // a sheet over 10 thick: 1 deg and 4 deg, the relief from r 6 to 7.3985
    {2, 8, 30, 0, dtReverse, 3658.9911, 1, 4},
    // land r 5 over 2, clearance r 5.1 over 8, relief r 6 over 20
    {2, 8, 30, 0, dtReverse, Pi * (25 * 2 + 5.1 * 5.1 * 8 + 36 * 20)},
    // from the bottom upwards: the clearance sketch lies at Dist + land
    {2, 8, 30, -30, dtNormal, Pi * (25 * 2 + 5.1 * 5.1 * 8 + 36 * 20)},
    // the relief only, through the whole plate
    {0, 0, 30, 0, dtReverse, Pi * 36 * 30},
    // D = land + clearance: no relief
    {2, 8, 10, 0, dtReverse, Pi * (25 * 2 + 5.1 * 5.1 * 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lost);
    Plate();
    Set.Clear();
    Round(c.Land, c.Zone, c.ZoneTaper, c.ReliefTaper);
    EXPECT_FALSE(Set.dr3DWCut(M, ppDn, tpCut, c.Dist, c.D, c.Direction));
    ASSERT_NE(M.getSolid(), nullptr);
    EXPECT_NEAR(Lost(), c.Lost, c.Lost * 5e-3);
    EXPECT_TRUE(Set[0].InSocket);
  }
}

TEST_F(PunchWindows, TheFallThroughWindowClearsTheDiesOpening)
{
  // Under a die 30 thick (land 2, zone 8, relief 20 from r 6) the window
  // lies 3 outside the disc of r 5, or as far out as the relief reaches at
  // the die's lower face: 1 + 20 tan 10deg = 4.5265 for a 10 deg relief.
  struct {
    Real ReliefTaper, Die, Offset;
  } cases[] = {{0, 30, 3}, {2, 30, 3}, {10, 30, 4.5265396}, {10, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ReliefTaper);
    Plate();
    Set.Clear();
    Round(2, 8, 0.25, c.ReliefTaper);
    EXPECT_NEAR(std::max<Real>(3, TPuansons::WindowOffsetBelow(Set[0], c.Die)), c.Offset, 1e-6);
    Set.dr3DWOut(M, ppDn, tpCut, 30, dtReverse, c.Die);
    const double r = 5 + c.Offset, lost = Pi * r * r * 30;
    EXPECT_NEAR(Lost(), lost, lost * 5e-3);
  }
  // The relief of a 2 deg taper ends at 1 + 20 tan 2deg outside the outline.
  Set.Clear();
  Round(2, 8, 0.25, 2);
  EXPECT_NEAR(TPuansons::WindowOffsetBelow(Set[0], 30), 1.6984154, 1e-6);
}

TEST_F(PunchWindows, ReliefFollowsALargeClearance)
{
  // With the clearance 1.5 the zone opens from r 6.5 to 6.5 + 8 tan 0.25deg
  // = 6.534907 at its foot, and the relief stands half a millimetre outside
  // that, r 7.034907, not the usual 1 outside the outline (r 6); the window
  // under a die with a 10 deg relief reaches 2.034907 + 20 tan 10deg.
  Plate();
  Round(2, 8, 0.25, 0).ZSlab = 1.5;
  const double foot = 1.5 + 8 * std::tan(0.25 * Pi / 180), relief = 5 + foot + 0.5;
  EXPECT_NEAR(TPuansons::WindowOffsetBelow(Set[0], 30), foot + 0.5, 1e-6);
  Set.dr3DWCut(M, ppDn, tpCut, 0, 30, dtReverse);
  const double zone = Pi * 8 / 3 * (6.5 * 6.5 + 6.5 * (5 + foot) + (5 + foot) * (5 + foot));
  const double lost = Pi * 25 * 2 + zone + Pi * relief * relief * 20;
  EXPECT_NEAR(Lost(), lost, lost * 5e-3);
  Set[0].W[26] = 10;
  EXPECT_NEAR(TPuansons::WindowOffsetBelow(Set[0], 30), foot + 0.5 + 20 * std::tan(10 * Pi / 180), 1e-6);
}

// Neighbouring windows in one plate: each keeps its own relief, and the
// wall left between two reliefs at their foot is what the set reports.
TEST_F(PunchWindows, ThinWallsBetweenNeighbouringReliefsAreFound)
{
  // Upper discs of r 5 under a plate 30 thick: land 2, zone 8 (0.25 deg),
  // relief 20 from 1 outside the outline, opening by 2 deg to 1 + 20 tan
  // 2deg = 1.6984 at the foot. B stands 4 from A at the cutting edge: 4 -
  // 2 x 1.6984 = 0.6032 of wall at the foot; C 2 from B: the reliefs meet;
  // D 10 from A: 6.6 of wall. E, picked at (28.5, -3) over C, is worked a
  // step (16.5) on, at (45, -3), 9.2 from C: clear.
  // The least wall for t 2 is max(1.5 t, 3) = 3.
  EXPECT_DOUBLE_EQ(TPuansons::LeastDieWall(2), 3);
  EXPECT_DOUBLE_EQ(TPuansons::LeastDieWall(4), 6);
  const TFaced a{p7kmath::Cylinder(0, 0, 5, 0, 1)}, b{p7kmath::Cylinder(14, 0, 5, 0, 1)},
      c{p7kmath::Cylinder(26, 0, 5, 0, 1)}, d{p7kmath::Cylinder(0, 20, 5, 0, 1)},
      e{p7kmath::Cylinder(28.5, -3, 5, 0, 1)}, pilot{p7kmath::Cylinder(-14, 0, 2, 0, 1)};
  Die.Values.DieStep = 16.5;
  const auto add = [&](const TFaced& f, TTypePuanson type, Integer step) {
    TPuanson p;
    p.pP = ppUp, p.tP = type;
    p.AEntity.Add(f.Top);
    p.EvaluatePrimitivs(true);
    p.W[24] = 2, p.W[23] = 8, p.W[25] = 0.25, p.W[26] = 2;
    p.ZSlab = 0.1;
    p.dStep = step;
    Set.Add(p);
  };
  add(a, tpCut, 0), add(b, tpCut, 0), add(c, tpCut, 0), add(d, tpCut, 0), add(e, tpCut, 1);
  add(pilot, tpClamp, 0);  // no window of its own in the die plate
  const double reach = 1 + 20 * std::tan(2 * Pi / 180);
  const std::vector<TPuansons::TWindowWall> thin = Set.ThinWindowWalls(ppUp, 16.5, 30, 3);
  ASSERT_EQ(thin.size(), 2u);
  EXPECT_EQ(thin[0].A, 0);
  EXPECT_EQ(thin[0].B, 1);
  EXPECT_NEAR(thin[0].Apart, 4, 2e-3);
  EXPECT_NEAR(thin[0].Wall, 4 - 2 * reach, 2e-3);
  EXPECT_EQ(thin[1].A, 1);
  EXPECT_EQ(thin[1].B, 2);
  EXPECT_NEAR(thin[1].Apart, 2, 2e-3);
  EXPECT_EQ(thin[1].Wall, 0);
  // Lower punches have none of these windows.
  EXPECT_TRUE(Set.ThinWindowWalls(ppDn, 16.5, 30, 3).empty());

  // The plate as the windows leave it, each outline turned a quarter into
  // the die's plan ((x, y) to (-y, x)): at the relief's foot (z -29.9),
  // from A's centre to its relief's wall toward B and from B's toward A,
  // the wall between them as reported; their cutting edges 4 apart at the
  // top (z -1); between B and C nothing is left of the plate.
  Set.dr3DWCut(M, ppUp, tpCut, 0, 30, dtReverse);
  const PkSolid* plate = M.getSolid();
  ASSERT_NE(plate, nullptr);
  const auto towards = [&](double y0, double y1, double z) {
    const double dy = y1 > y0 ? 1 : -1;
    for (double r = 0.05; r < std::abs(y1 - y0); r += 0.005)
      if (ClassifyPoint(*plate, PkCartPoint3D(0, y0 + dy * r, z)) != pl_Outside)
        return r;
    return std::abs(y1 - y0);
  };
  EXPECT_NEAR(14 - towards(0, 14, -29.9) - towards(14, 0, -29.9), 4 - 2 * (1 + 19.9 * std::tan(2 * Pi / 180)), 0.02);
  EXPECT_NEAR(14 - towards(0, 14, -1) - towards(14, 0, -1), 4, 0.02);
  EXPECT_EQ(ClassifyPoint(*plate, PkCartPoint3D(0, 20, -29.9)), pl_Outside);
}

TEST_F(PunchWindows, OnlyMatchingPunchesAreCut)
{
  Round(2, 8);
  Set.dr3DWCut(M, ppUp, tpCut, 0, 30, dtReverse);
  Set.dr3DWFix(M, ppDn, tpBend, 0, 30, dtReverse);
  EXPECT_NEAR(Lost(), 0, 1e-6);
  EXPECT_FALSE(Set[0].InSocket);
  EXPECT_FALSE(Set.drEPrim(M, ppDn, tpBend, 0, 1));
}

// A fall-through window places only the punches it cuts: a lower punch a
// step on (16.5) keeps its frame at the strip's origin, so the opening an
// ejector's detail cuts through that frame (the punch's own flag, turned a
// quarter) stays at the origin and not one step on at (0, 16.5).
TEST_F(PunchWindows, FallThroughWindowLeavesOtherPunchesWhereTheyStand)
{
  Die.Values.DieStep = 16.5;
  Round(0, 0).dStep = 1;
  Set.dr3DWOut(M, ppUp, tpCut, 30, dtReverse, 30);
  EXPECT_NEAR(Lost(), 0, 1e-6);
  EXPECT_FALSE(Set[0].InSocket);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, TString());
  Set[0].MtrInSocket(M);
  Set[0].TTechnologicalBase::drEPrim(M, 0, 1);
  Set[0].ClearMtr(M);
  M.drCutExtrusion(dtReverse, etBlind, 30, 0);
  ASSERT_NE(M.getSolid(), nullptr);
  EXPECT_NEAR(Lost(), Pi * 25 * 30, Pi * 25 * 30 * 5e-3);
  EXPECT_EQ(ClassifyPoint(*M.getSolid(), PkCartPoint3D(0, 0, -15)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*M.getSolid(), PkCartPoint3D(0, 16.5, -15)), pl_Inside);
}

// The outlines stand where the punches' bodies stand in the die plan: a
// disc picked at the strip's origin, worked one step (16.5) on, shifted by
// the pressure centre (10, -5) and turned a quarter: centred on (5, 26.5).
TEST_F(PunchWindows, OutlinesDrawnWhereThePunchStandsInTheDie)
{
  Die.Values.mdx = 10, Die.Values.mdy = -5, Die.Values.DieStep = 16.5;
  Round(0, 0).dStep = 1;
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, TString());
  EXPECT_TRUE(Set.drEPrim(M, ppDn, tpCut, 0, 1));
  M.drCutExtrusion(dtReverse, etBlind, 30, 0);
  ASSERT_NE(M.getSolid(), nullptr);
  EXPECT_NEAR(Lost(), Pi * 25 * 30, Pi * 25 * 30 * 5e-3);
  EXPECT_EQ(ClassifyPoint(*M.getSolid(), PkCartPoint3D(5, 26.5, -15)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*M.getSolid(), PkCartPoint3D(0, 0, -15)), pl_Inside);
  EXPECT_FALSE(Set[0].InSocket) << "drawing leaves the punch as it was";
}

TEST_F(PunchWindows, FixingWindowOfTheRoundSeating)
{
  TPuanson& p = Round(0, 0);
  p.tTB = TTechnologicalBase::tiCircle;
  p.W[21] = 6;
  Set.dr3DWFix(M, ppDn, tpUndefined, 0, 20, dtReverse);
  EXPECT_NEAR(Lost(), Pi * 36 * 20, Pi * 36 * 20 * 5e-3);
}

// The upper holder's seat of a head drawn by its own outline takes the
// head with the play of 0.1 round it (a head of free form bulges out of the
// chords its outline is drawn by); a head on a technological circle stands
// on that circle, drawn alike for the head and its seat.
TEST_F(PunchWindows, UpperHolderSeatTakesTheHeadWithItsPlay)
{
  Round(0, 0).pP = ppUp;
  OnTop();
  Set.dr3DWTech(M, ppUp, tpCut, 20, dtReverse, false);
  EXPECT_NEAR(Lost(), Pi * 5.1 * 5.1 * 20, Pi * 5.1 * 5.1 * 20 * 5e-3);
  EXPECT_EQ(ClassifyPoint(*M.getSolid(), PkCartPoint3D(5.05, 0, -10)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*M.getSolid(), PkCartPoint3D(5.15, 0, -10)), pl_Inside);

  Plate();
  TPuanson& p = Set[0];
  p.tTB = TTechnologicalBase::tiCircle;
  p.HeightTechnology = 10;
  p.Pxc = p.Pyc = 0, p.Pr = 6;
  OnTop();
  Set.dr3DWTech(M, ppUp, tpCut, 20, dtReverse, false);
  EXPECT_NEAR(Lost(), Pi * 36 * 20, Pi * 36 * 20 * 5e-3);
}

TEST_F(PunchWindows, EjectorCirclesOfTheHolders)
{
  TPuanson p;
  p.pP = ppDn, p.tP = tpBOust;
  p.AllocateMemory();
  Set.Add(p);
  THolder& h = *Set[0].Holder();
  h.X = 0, h.Y = 0, h.OustDX = 10, h.OustDY = 0, h.OustRadius = 6;
  P7K::TModelerP7K m;
  TContour drawn;
  m.SetOutput(&drawn);
  Set.drOust(m);
  m.SetOutput(nullptr);
  // Two circles of radius 7 at (10, 0) and (-10, 0).
  TRect2D r;
  drawn.Rect(r);
  EXPECT_NEAR(r.LD.x, -17, 1e-9);
  EXPECT_NEAR(r.RU.x, 17, 1e-9);
  EXPECT_NEAR(r.LD.y, -7, 1e-9);
  EXPECT_NEAR(r.RU.y, 7, 1e-9);
  EXPECT_EQ(h.M.Ptr, &m);
  EXPECT_FALSE(h.M.Owner);
}

namespace {
/// A kernel that answers a contour error to the extrusion of the given number
/// (counted from 1) and extrudes the others.
class TContourErrorKernel : public P7K::TKernelP7K
{
public:
  explicit TContourErrorKernel(int iFailing) : Failing(iFailing) {}
  PkResultType Extrusion(const PkSweptData& data, const PkVector3D& direction, const ExtrusionValues& values,
                         const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                         PkSolid*& result) override
  {
    if (++Calls == Failing) {
      result = nullptr;
      return rt_ContourError;
    }
    return TKernelP7K::Extrusion(data, direction, values, operNames, contourNames, result);
  }
  int Failing;
  int Calls = 0;
};

long Count(const std::vector<std::string>& Texts, const std::string& Text)
{
  return std::count(Texts.begin(), Texts.end(), Text);
}
}  // namespace

TEST_F(PunchWindows, ContourErrorIsAnsweredByThePlainOutline)
{
  // Punch 1 of the set; its clearance cut is the second extrusion.
  Round(0, 0).pP = ppUp;
  Round(2, 8);
  TContourErrorKernel kernel(2);
  M.SetKernel(&kernel);
  p7ktest::TMessageLog log;
  Set.dr3DWCut(M, ppDn, tpCut, 0, 30, dtReverse);
  M.SetKernel(nullptr);
  EXPECT_EQ(Count(log.Texts, "Ошибка построения еквидистанты зазора пуансона 1"), 1);
  // The zone cut again with radius 5 in place of 5.1.
  EXPECT_NEAR(Lost(), Pi * (25 * 2 + 25 * 8 + 36 * 20), Pi * 970 * 5e-3);

  // A fixing window retries silently.
  Plate();
  TContourErrorKernel again(1);
  M.SetKernel(&again);
  p7ktest::TMessageLog quiet;
  Set.dr3DWFix(M, ppDn, tpCut, 0, 10, dtReverse);
  M.SetKernel(nullptr);
  EXPECT_EQ(again.Calls, 2);
  EXPECT_EQ(Count(quiet.Texts, "Ошибка построения еквидистанты зазора пуансона 1"), 0);
  EXPECT_NEAR(Lost(), Pi * 25 * 10, Pi * 250 * 5e-3);

  // So does a holder's seat grown round its head: on the outline itself.
  Plate();
  OnTop();
  TContourErrorKernel seat(1);
  M.SetKernel(&seat);
  Set.dr3DWTech(M, ppUp, tpCut, 10, dtReverse, false);
  M.SetKernel(nullptr);
  EXPECT_EQ(seat.Calls, 2);
  EXPECT_NEAR(Lost(), Pi * 25 * 10, Pi * 250 * 5e-3);
}

namespace {
/// One hole of the rods: radius 4 through 30 with the 45-degree chamfer of
/// 1.5 at the exit, a frustum from radius 4 to 5.5.
const double RodHole = Pi * 16 * 30 + Pi * 1.5 / 3 * (16 + 4 * 5.5 + 5.5 * 5.5) - Pi * 16 * 1.5;
}  // namespace

TEST_F(PunchWindows, RodHolesOfTheBuferHolders)
{
  TPuanson p;
  p.pP = ppDn, p.tP = tpBOust;
  p.AllocateMemory();
  Set.Add(p);
  // An upper buffer ejector takes no holes.
  p.pP = ppUp;
  Set.Add(p);
  THolder& h = *Set[0].Holder();
  h.X = 0, h.Y = 0, h.RodRadius = 4;
  struct {
    Real dx, dy;
    double Lost;
  } cases[] = {{12, 5, 2 * RodHole}, {0, 0, RodHole}, {19, 0, 2 * RodHole}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    Plate();
    h.RodDX = c.dx, h.RodDY = c.dy;
    Set.dr3DHoleRod(M, 30);
    ASSERT_NE(M.getSolid(), nullptr);
    EXPECT_NEAR(Lost(), c.Lost, c.Lost * 5e-3);
    EXPECT_EQ(h.M.Ptr, &M);
    EXPECT_FALSE(h.M.Owner);
  }
  // Two threaded holes 38 apart: in the plan view the thread arcs of radius
  // 4 reach from -19 - 4 to 19 + 4.
  P7K::TModelerP7K m;
  TContour drawn;
  m.SetOutput(&drawn);
  Set.dr2DHoleRod(m, 30);
  m.SetOutput(nullptr);
  TRect2D r;
  drawn.Rect(r);
  EXPECT_NEAR(r.LD.x, -23, 1e-6);
  EXPECT_NEAR(r.RU.x, 23, 1e-6);
}

TEST_F(PunchWindows, GeometryInsertsAreUnitedMovedDownByTheDiePlate)
{
  Die.Values.SlabUpThickness = 28;
  TPuanson p;
  p.pP = ppDn, p.tP = tpCut;
  Set.Add(p);
  p.tP = tpGeometry;
  Set.Add(p);
  // Nothing stored: nothing united.
  Set.drAddGeometry(M, ppDn);
  EXPECT_NEAR(Lost(), 0, 1e-6);

  // The insert of punch 1, a 10 x 10 x 20 block from z 18 to 38, comes down
  // to -10 .. 10: half of it stands on the plate.
  PkSolid* block = p7kmath::Prism(pktest::Rectangle(-5, -5, 5, 5), 18, 20);
  P7K::ADP.Add(block, 32, 1);
  const PkSolid* plate = M.getSolid();
  Set.drAddGeometry(M, ppDn);
  ASSERT_NE(M.getSolid(), nullptr);
  EXPECT_NE(M.getSolid(), plate);
  EXPECT_NEAR(Lost(), -1000, 1);
  // The stored insert is not changed.
  PkCube box;
  P7K::ADP.PfA(32, 1, 0)->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, 18, 1e-6);
  P7K::ADP.Clear(true);
}

namespace {
/// Records the macro groups opened and closed.
class TMacroModeler : public p7ktest::TReleasingModeler
{
public:
  void drMacro3D(const Str& Name, Boolean) override { Macros.push_back(TString(Name).toUtf8()); }
  void drEndMacro3D() override { ++Ends; }
  std::vector<std::string> Macros;
  int Ends = 0;
};
}  // namespace

TEST_F(PunchWindows, MacroGroupsOpenOnlyForAMatchingPunch)
{
  Round(2, 8);
  TMacroModeler m;
  m.drPlaneEskis(zrapi::o3d_planeXOY, -30, 0, TString());
  m.drRectAngle(-50, -50, 50, 50, 1);
  m.drBaseExtrusion(dtNormal, etBlind, 30, 0);
  // No punch matches: no macro.
  Set.dr3DWCut(m, ppUp, tpCut, 0, 30, dtReverse);
  EXPECT_FALSE(Set.dr3DBurt(m, ppDn, tpCut, 0, dtReverse));  // no collar depth
  EXPECT_TRUE(m.Macros.empty());
  // One group round all the windows of a call, closed once.
  Round(2, 8);
  Set.dr3DWCut(m, ppDn, tpCut, 0, 30, dtReverse);
  Set.dr3DWOut(m, ppDn, tpCut, 30, dtReverse, 30);
  EXPECT_EQ(m.Macros, (std::vector<std::string>{"Вырубные окна пуансонов", "Провальные окна пуансонов"}));
  EXPECT_EQ(m.Ends, 2);
}
