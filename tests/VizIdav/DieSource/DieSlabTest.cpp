// The plates between the die set's bases: their record, the build split
// into six sub-jobs (serial, one by one and on worker threads) and the
// bodies of the die plates, punch holders and backing plates, measured
// against figures worked out by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "Service/Core/KmfData.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "platform/p7k/PkSolid.h"

namespace {

using P7K::ADP;
using P7K::TPart;

constexpr double Pi = 3.14159265358979323846;

/// Volume of a frustum of height h between radii a and b.
double Frustum(double h, double a, double b) { return Pi * h * (a * a + a * b + b * b) / 3; }
/// Volume of a cylinder.
double Cyl(double h, double r) { return Pi * r * r * h; }

/// The bodies handed to the list of assembly bodies, by detail code.
std::map<Integer, std::vector<double>> Bodies()
{
  std::map<Integer, std::vector<double>> r;
  for (Integer i = 0; i < ADP.StorageCount(); ++i) {
    const TPart p = ADP.StorageItem(i);
    r[p.Id.DC()].push_back(p.Body ? CalculateVolume(*p.Body) : -1.0);
  }
  return r;
}

/// The single body of Detail (fails the test when there is not exactly one).
const PkSolid* BodyOf(Integer Detail)
{
  const PkSolid* b = nullptr;
  Integer n = 0;
  for (Integer i = 0; i < ADP.StorageCount(); ++i)
    if (ADP.StorageItem(i).Id.DC() == Detail) {
      b = ADP.StorageItem(i).Body;
      ++n;
    }
  EXPECT_EQ(n, 1) << "bodies of detail " << Detail;
  return b;
}

bool Inside(const PkSolid& S, double x, double y, double z)
{
  return ClassifyPoint(S, PkCartPoint3D(x, y, z)) == pl_Inside;
}

/// A body of Detail that spans [x0, x1] x [y0, y1] x [z0, z1]: the points
/// 0.05 inside each face are in it, those 0.05 outside are not.
void ExpectBox(Integer Detail, double x0, double x1, double y0, double y1, double z0, double z1)
{
  const PkSolid* b = BodyOf(Detail);
  ASSERT_NE(b, nullptr);
  const double zm = (z0 + z1) / 2, e = 0.05;
  // Probe along lines that miss the fastener rows (x ±85) and hole places.
  const double xs = x0 + 2, ys = y0 + 2;
  EXPECT_TRUE(Inside(*b, x0 + e, ys, zm) && Inside(*b, x1 - e, ys, zm));
  EXPECT_FALSE(Inside(*b, x0 - e, ys, zm) || Inside(*b, x1 + e, ys, zm));
  EXPECT_TRUE(Inside(*b, xs, y0 + e, zm) && Inside(*b, xs, y1 - e, zm));
  EXPECT_FALSE(Inside(*b, xs, y0 - e, zm) || Inside(*b, xs, y1 + e, zm));
  EXPECT_TRUE(Inside(*b, xs, ys, z0 + e) && Inside(*b, xs, ys, z1 - e));
  EXPECT_FALSE(Inside(*b, xs, ys, z0 - e) || Inside(*b, xs, ys, z1 + e));
}

class DieSlab : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    ADP.Clear(true);
    ADimension3D.Clear();
    Slab.SetModeler(Kernel());
  }
  void TearDown() override
  {
    ADP.Clear(true);
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
    p7ktest::ReleaseProducts(Kernel());
    testdie::SetTestDie();
  }
  /// Builds one sub-job of the global plates on a fresh list of bodies.
  void Build(Integer SubJob)
  {
    ADP.Clear(true);
    Slab.dr3D(SubJob);
  }
  /// The modeler the global plates build with: it outlives every test, as
  /// the global keeps referring to it.
  static P7K::TModelerP7K& Kernel()
  {
    static P7K::TModelerP7K k;
    return k;
  }
};

}  // namespace

TEST(DieSlabRecord, FiftyThreeBytesWholeOrNothing)
{
  TSlab fresh(7, 5, nullptr);
  EXPECT_EQ(fresh.LD, TPoint2D(0, 0));
  EXPECT_EQ(fresh.RU, TPoint2D(0, 0));
  EXPECT_EQ(fresh.UpThickness, 0);
  EXPECT_EQ(fresh.DnThickness, 0);

  TSlab s(7, 5, nullptr);
  s.Code = 3;
  s.Design = true;
  s.LD = {-100, -80};
  s.RU = {100, 80};
  s.UpThickness = 30;
  s.DnThickness = 28;
  TKmfData w;
  s.toStream(w);
  std::vector<Byte> bytes;
  w.to(bytes);
  ASSERT_EQ(bytes.size(), size_t(TKmfData::SizeHeader) + 53);
  const auto record = bytes.begin() + TKmfData::SizeHeader;
  const std::vector<Byte> head = {0x03, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0x59, 0xC0};  // 3, true, -100.0
  EXPECT_EQ(std::vector<Byte>(record, record + 13), head);

  TKmfData r;
  r.from(bytes);
  TSlab back(7, 5, nullptr);
  back.fromStream(r);
  EXPECT_FALSE(r.Error());
  EXPECT_EQ(back.Code, 3);
  EXPECT_TRUE(back.Design);
  EXPECT_EQ(back.LD, TPoint2D(-100, -80));
  EXPECT_EQ(back.RU, TPoint2D(100, 80));
  EXPECT_EQ(back.UpThickness, 30);
  EXPECT_EQ(back.DnThickness, 28);

  TKmfData cut;
  cut.from(std::vector<Byte>(bytes.begin(), record + 30));
  TSlab kept(7, 5, nullptr);
  kept.Code = 9;
  kept.RU = {1, 2};
  kept.UpThickness = 7;
  kept.fromStream(cut);
  EXPECT_TRUE(cut.Error());
  EXPECT_EQ(kept.Code, 9);
  EXPECT_EQ(kept.LD, TPoint2D(0, 0));
  EXPECT_EQ(kept.RU, TPoint2D(1, 2));
  EXPECT_EQ(kept.UpThickness, 7);

  // The stripper's and the buffer plates' records follow the same rule.
  TSlabPress press(6, nullptr);
  press.Code = 4;
  press.Thickness = 16;
  TBufer bufer(8, nullptr, nullptr);
  bufer.Code = 5;
  bufer.Design = true;
  const struct {
    TDetail* D;
    size_t Keep;
  } shortRecords[] = {{&press, 44}, {&bufer, 4}};
  for (const auto& c : shortRecords) {
    TKmfData pw;
    c.D->toStream(pw);
    std::vector<Byte> b;
    pw.to(b);
    TKmfData pr;
    pr.from(std::vector<Byte>(b.begin(), b.begin() + TKmfData::SizeHeader + static_cast<long>(c.Keep)));
    const Integer code = c.D->Code;
    c.D->Code = 77;
    c.D->fromStream(pr);
    EXPECT_TRUE(pr.Error()) << code;
    EXPECT_EQ(c.D->Code, 77) << code;
  }
  EXPECT_EQ(press.Thickness, 16);
  EXPECT_TRUE(bufer.Design);
}

TEST_F(DieSlab, SerialAndSubJobsGiveTheSameSixBodies)
{
  const std::vector<Integer> order = {7, 5, 9, 3, 2, 10};
  Build(0);
  std::vector<Integer> codes;
  for (Integer i = 0; i < ADP.StorageCount(); ++i)
    codes.push_back(ADP.StorageItem(i).Id.DC());
  EXPECT_EQ(codes, order);
  const auto serial = Bodies();

  std::map<Integer, std::vector<double>> oneByOne;
  for (Integer n = 1; n <= 6; ++n) {
    Build(n);
    ASSERT_EQ(ADP.StorageCount(), 1) << "sub-job " << n;
    EXPECT_EQ(ADP.StorageItem(0).Id.DC(), order[static_cast<size_t>(n - 1)]);
    for (const auto& [code, v] : Bodies())
      oneByOne[code] = v;
  }
  ASSERT_EQ(oneByOne.size(), serial.size());
  for (const auto& [code, v] : serial)
    EXPECT_NEAR(oneByOne[code].at(0), v.at(0), 1e-6) << "detail " << code;

  for (Integer n : {7, -1, 100}) {
    Build(n);
    EXPECT_EQ(ADP.StorageCount(), 0) << "sub-job " << n;
  }
  // Without a modeler the whole job refuses as its sub-jobs do.
  const TSlab unbound(7, 5, nullptr);
  for (Integer n : {0, 1}) {
    ADP.Clear(true);
    unbound.dr3D(n);
    EXPECT_EQ(ADP.StorageCount(), 0) << "sub-job " << n;
  }

  // Another plate object builds the global's plates: only its modeler counts.
  TSlab other(7, 5, &Kernel());
  other.LD = {0, 0};
  other.RU = {10, 10};
  other.UpThickness = other.DnThickness = 1;
  ADP.Clear(true);
  other.dr3D(2);
  ADP.Clear(true);
  other.dr3D(0);
  for (const auto& [code, v] : Bodies())
    EXPECT_NEAR(v.at(0), serial.at(code).at(0), 1e-6) << "detail " << code;
}

TEST_F(DieSlab, SubJobsOnSixThreads)
{
  Build(0);
  const auto serial = Bodies();
  for (int round = 0; round < 50; ++round) {
    ADP.Clear(true);
    const TModeler3D* before = &Slab.Modeler();
    ASSERT_EQ(testdie::Dispatch(testdie::SubJobs(Slab), 6), 0);
    EXPECT_EQ(&Slab.Modeler(), before);
    const auto got = Bodies();
    ASSERT_EQ(got.size(), 6u) << "round " << round;
    for (const auto& [code, v] : serial) {
      ASSERT_EQ(got.at(code).size(), 1u);
      EXPECT_NEAR(got.at(code)[0], v[0], 1e-6) << "round " << round << " detail " << code;
    }
  }
}

TEST_F(DieSlab, LowerDiePlate)
{
  testdie::SetPresent(50, false);
  Build(2);
  ExpectBox(5, -100, 100, -80, 80, -30, 0);
  EXPECT_NEAR(Bodies().at(5).at(0), 960000.0, 0.05);

  // Screw holes: head step r 8, 10 deep; bore r 5 over 20 with its end
  // chamfered to r 6.5. Pin holes r 3 over 30, chamfered to 4.5 at both ends.
  testdie::SetPresent(50, true);
  testdie::SetPresent(52, true);
  testdie::SetPresent(12, false);
  Build(2);
  const double screw = Cyl(10, 8) + Cyl(18.5, 5) + Frustum(1.5, 5, 6.5);
  const double pin = Cyl(27, 3) + 2 * Frustum(1.5, 3, 4.5);
  const double expected = 960000.0 - 4 * screw - 2 * pin;
  EXPECT_NEAR(expected, 943723.41, 0.05);
  EXPECT_NEAR(Bodies().at(5).at(0), expected, 0.05);
}

TEST_F(DieSlab, UpperDiePlate)
{
  PlaneDirect.Thickness = 0;
  Build(1);
  // Four screw holes r 4 chamfered to 5 at the top, four pin holes r 3.
  const double screw = Cyl(29, 4) + Frustum(1, 5, 4);
  const double expected = 960000.0 - 4 * screw - 4 * Cyl(30, 3);
  EXPECT_NEAR(expected, 950520.77, 0.05);
  EXPECT_NEAR(Bodies().at(7).at(0), expected, 0.05);

  // Rail pockets on the bottom face: x from -100 to -70 and 70 to 100, 6
  // deep; the fastener rows at x ±85 run through them, so the holes' lowest
  // 6 mm are already gone.
  PlaneDirect.Thickness = 6;
  Build(1);
  EXPECT_NEAR(Bodies().at(7).at(0), expected - 2 * 30 * 160 * 6 + 4 * Cyl(6, 4) + 4 * Cyl(6, 3), 0.05);
}

TEST_F(DieSlab, UpperDiePlateTakesTheBaseOutlineWithBushHoles)
{
  vUpPress = true;
  DirectionPress = 1;
  PlaneDirect.Thickness = 0;
  // Bush holes r 12 over 30 with the end chamfer of 1.5, pillar corners ±105, ±80.
  const double bush = Cyl(28.5, 12) + Frustum(1.5, 12, 13.5);
  const double fasteners = 4 * (Cyl(29, 4) + Frustum(1, 5, 4)) + 4 * Cyl(30, 3);
  const double block = 250.0 * 200 * 30;
  for (int place : {1, 2, 3, 4, 5, 6}) {
    TypePlaceColumn = place;
    Build(1);
    const int holes = place == 4 ? 3 : place == 5 ? 4 : 2;
    const PkSolid* b = BodyOf(7);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Inside(*b, 124.9, 0, -15) && Inside(*b, -124.9, 0, -15) && Inside(*b, 0, 99.9, -15));
    EXPECT_FALSE(Inside(*b, 125.1, 0, -15));
    EXPECT_NEAR(CalculateVolume(*b), block - holes * bush - fasteners, 0.05) << "layout " << place;
    EXPECT_EQ(!Inside(*b, 105, 80, -15), place >= 4) << "layout " << place;
    EXPECT_EQ(!Inside(*b, -105, 80, -15), place != 6) << "layout " << place;
    EXPECT_EQ(!Inside(*b, -105, -80, -15), place == 5) << "layout " << place;
    EXPECT_FALSE(Inside(*b, 105, -80, -15)) << "layout " << place;
  }
  vUpPress = false;
  TypePlaceColumn = 5;
  Build(1);
  EXPECT_NEAR(Bodies().at(7).at(0), 950520.77, 0.05) << "the plate's outline without bushes";
}

TEST_F(DieSlab, UpperPunchHolderKnifeSlots)
{
  testdie::SetPresent(49, false);
  vStepKnife = vTwoStepKnife = true;
  StepKnife.Type = 2;
  StepKnife.LD = {-60, 20};
  StepKnife.RU = {60, 40};
  StepKnife.Width = 10;
  const double block = 200.0 * 160 * 25, pins = 2 * Cyl(25, 3);
  Build(3);
  // Two slots 5 wide (x) and 23 long (y from 18.5 to 41.5), 5 deep.
  EXPECT_NEAR(block - pins - 2 * 5 * 23 * 5, 797436.28, 0.05);
  EXPECT_NEAR(Bodies().at(9).at(0), 797436.28, 0.05);

  StepKnife.Type = 4;
  Build(3);
  const double obround = 10 * 23 + 25 * Pi;
  EXPECT_NEAR(block - pins - 2 * obround * 5, 795500.89, 0.05);
  EXPECT_NEAR(Bodies().at(9).at(0), 795500.89, 0.05);
}

TEST_F(DieSlab, BackingPlatesAndThresholds)
{
  Build(5);
  ExpectBox(2, -100, 100, -100, 100, -10, 0);
  const double pins = 2 * Cyl(10, 3), screws = 4 * Cyl(10, 4);
  EXPECT_NEAR(Bodies().at(2).at(0), 200.0 * 200 * 10 - pins - screws, 0.05);

  PlateDnThickness = 1e-6;
  Build(5);
  EXPECT_EQ(ADP.StorageCount(), 0);
  for (Real t : {1e-6, 0.0}) {
    PlateUpThickness = t;
    Build(6);
    EXPECT_EQ(ADP.StorageCount(), 0) << t;
  }
}

TEST_F(DieSlab, LowerDiePlateReliefAndFixator)
{
  testdie::SetPresent(50, false);
  testdie::SetPresent(15, true);
  StepKnife.LD = {-60, 20};
  StepKnife.RU = {60, 40};
  StepKnife.Width = 10;
  StepKnife.Y29 = 6;
  StepKnife.X29 = 5;
  DieCfg.PlaceDetails.DieStep = 20;
  // The relief under the right knife: x from 59 to 71, y from 19 to 41,
  // from z -15 down 15 to the bottom face; above it the knife's opening of
  // 10 x 15 + 6 x 5 = 180 mm2 from the top.
  Build(2);
  EXPECT_NEAR(Bodies().at(5).at(0), 960000.0 - 12.0 * 22 * 15 - 180.0 * 15, 0.05);
  ArraysParameter::Z[56] = 25;
  Build(2);
  EXPECT_NEAR(Bodies().at(5).at(0), 960000.0 - 180.0 * 30, 0.05) << "no pocket when Z56 + Z57 reaches the plate";

  testdie::SetPresent(15, false);
  testdie::SetPresent(25, true);
  StepFix.Type = 5;
  StepFix.LD = {0, 0};
  StepFix.Radius = 4;
  StepFix.X23 = 10;
  StepFix.FLen = 8;
  StepFix.CollarRadius = 6;
  Build(2);
  EXPECT_NEAR(Bodies().at(5).at(0), 960000.0 - Cyl(30, 4), 0.05);
}

// The relief pocket under a knife with a taper of 2 degrees (Y57) widens
// towards the bottom face: over its 15 of depth each side moves out by
// 15 tan 2 = 0.5238, from 12 x 22 at the top to 13.05 x 23.05 at the bottom.
TEST_F(DieSlab, TheKnifeReliefPocketWidensTowardsTheBottom)
{
  testdie::SetPresent(50, false);
  testdie::SetPresent(15, true);
  StepKnife.LD = {-60, 20};
  StepKnife.RU = {60, 40};
  StepKnife.Width = 10;
  StepKnife.Y29 = 6;
  StepKnife.X29 = 5;
  DieCfg.PlaceDetails.DieStep = 20;
  ArraysParameter::Y[57] = 2;
  Build(2);
  const double d = 15 * std::tan(2 * Pi / 180);
  const double pocket = 15 * (12.0 * 22 + (12 + 22) * d + 4.0 / 3 * d * d);  // 4232.6
  EXPECT_NEAR(Bodies().at(5).at(0), 960000.0 - 180.0 * 15 - pocket, 0.05);
  const PkSolid* b = BodyOf(5);
  ASSERT_NE(b, nullptr);
  // Just right of the pocket's top edge (x 71): plate under its top, pocket
  // above its bottom.
  EXPECT_TRUE(Inside(*b, 71.3, 30, -15.5));
  EXPECT_FALSE(Inside(*b, 71.3, 30, -29.5));
  EXPECT_FALSE(Inside(*b, 58.7, 30, -29.5));
}

TEST_F(DieSlab, CrossArmEjectorHolesInTheUpperBackingPlate)
{
  const testdie::TRoundCrossArm arm(30, 0, 3);
  TCrossArm& ca = arm.CA();
  const double plate = 200.0 * 160 * 10 - 2 * Cyl(10, 3) - 4 * Cyl(10, 4);
  const struct {
    double dx;
    int holes;
    std::vector<double> at;  // x of the holes on y = 0
  } cases[] = {{10, 2, {40, 20}}, {0, 1, {30}}};
  for (const auto& c : cases) {
    ca.OustDX = c.dx;
    ca.OustDY = 0;
    Build(6);
    const PkSolid* b = BodyOf(10);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(CalculateVolume(*b), plate - c.holes * Cyl(10, 3), 0.05) << "offset " << c.dx;
    for (double x : c.at)
      EXPECT_FALSE(Inside(*b, x, 0, -5)) << x;
    EXPECT_EQ(Inside(*b, 30, 0, -5), c.holes == 2);
  }
  ca.Type = caRubber;  // a rubber cross-arm has no ejector holes here
  Build(6);
  EXPECT_NEAR(Bodies().at(10).at(0), plate, 0.05);
}

namespace {

/// A part of three sub-jobs whose second throws; it counts the jobs run.
class TThrowingPart : public TDetail
{
public:
  TThrowingPart() : TDetail(1, nullptr, nullptr) {}
  Integer CountTread3D() const override { return 3; }
  void dr3D(Integer N) const override
  {
    if (N == 2)
      throw std::runtime_error("sub-job 2");
    ++Ran;
  }
  mutable std::atomic<int> Ran{0};
};

}  // namespace

TEST(DieBuildDispatch, AJobThatThrowsStaysWithItsWorker)
{
  TThrowingPart part;
  auto jobs = testdie::SubJobs(part);
  jobs.insert(jobs.end(), jobs.begin(), jobs.end());  // six jobs on two workers
  EXPECT_EQ(testdie::Dispatch(jobs, 2), 2);
  EXPECT_EQ(part.Ran.load(), 4);
}

namespace {
/// A round punch of radius 5 on a disc face at (x, 0), its round seating of
/// radius Seat, land 2, clearance zone 8 with the gap 0.1, no collar recess.
TPuanson RoundPunch(PkSolid* Disc, TPlacePuanson Place, TTypePuanson Type, Real Seat)
{
  TPuanson p;
  p.pP = Place, p.tP = Type;
  p.AEntity.Add(p7kmath::FaceAtZ(*Disc, 1));
  p.EvaluatePrimitivs(true);
  p.tTB = TTechnologicalBase::tiCircle;
  p.W[21] = Seat;
  p.W[24] = 2, p.W[23] = 8, p.W[25] = p.W[26] = 0, p.W[43] = 0;
  p.ZSlab = 0.1;
  return p;
}
}  // namespace

TEST_F(DieSlab, PunchWindowsInThePlates)
{
  // A lower cutting punch at (20, 0) and an upper one at (-20, 0) of the
  // strip: in the die's plan, turned by 90 degrees, at (0, 20) and (0, -20).
  BindDieToPunches();
  PlaneDirect.Thickness = 0;
  DieCfg.Puansons.Clear();
  std::map<Integer, double> plain;
  for (Integer job = 1; job <= 6; ++job) {
    Build(job);
    for (const auto& [code, v] : Bodies())
      plain[code] = v.at(0);
  }
  p7kmath::Held<PkSolid> lower(p7kmath::Cylinder(20, 0, 5, 0, 1)), upper(p7kmath::Cylinder(-20, 0, 5, 0, 1));
  DieCfg.Puansons.Add(RoundPunch(lower.get(), ppDn, tpCut, 6));
  DieCfg.Puansons.Add(RoundPunch(upper.get(), ppUp, tpCut, 7));
  const double cut = Pi * (25 * 2 + 5.1 * 5.1 * 8 + 36 * 20);  // land, clearance, relief through 30
  const struct {
    Integer Job, Detail;
    double Lost;
  } cases[] = {
      // lower die plate: the lower punch's seat, the upper one's cutting window
      {2, 5, Cyl(30, 6) + cut},
      // upper die plate: the upper punch's seat, the lower one's cutting window
      {1, 7, Cyl(30, 7) + cut},
      // lower punch holder: the lower punch's seat, the upper one's fall-through
      // window of radius Pr + 3
      {4, 3, Cyl(25, 6) + Cyl(25, 8)},
      // lower backing plate: the fall-through window
      {5, 2, Cyl(10, 8)},
      // upper punch holder: the upper punch's outline grown by the seat's
      // play 0.1 through it as its seat (the punch has no technological part)
      {3, 9, Cyl(25, 5.1)},
      // upper backing plate: nothing of these punches
      {6, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Detail);
    Build(c.Job);
    EXPECT_NEAR(plain.at(c.Detail) - Bodies().at(c.Detail).at(0), c.Lost, 1e-3 * (c.Lost + 1));
  }
  Build(2);
  const PkSolid* b = BodyOf(5);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(Inside(*b, 0, 20, -15));
  EXPECT_FALSE(Inside(*b, 0, -20, -15));
  EXPECT_TRUE(Inside(*b, 20, 0, -15));
  DieCfg.Puansons.Clear();
}

TEST_F(DieSlab, StepKnifeOpeningsThroughTheDiePlates)
{
  // The right knife's opening in the frame at (RU.x + Width, RU.y) = (70, 40):
  // the strip step 20 down its right edge, 6 wide over the last 5 of it and
  // 10 wide above: 10 x 15 + 6 x 5 = 180 mm2.
  testdie::SetPresent(50, false);
  testdie::SetPresent(49, false);
  PlaneDirect.Thickness = 0;
  StepKnife.LD = {-60, 20};
  StepKnife.RU = {60, 40};
  StepKnife.Width = 10;
  StepKnife.Y29 = 6;
  StepKnife.X29 = 5;
  DieCfg.PlaceDetails.DieStep = 20;
  const double opening = 10 * 15 + 6 * 5;
  Build(1);
  const double upper = Bodies().at(7).at(0);
  Build(2);
  const double lower = Bodies().at(5).at(0);
  testdie::SetPresent(15, true);
  vStepKnife = true;
  Build(1);
  EXPECT_NEAR(upper - Bodies().at(7).at(0), opening * 30, 1e-3);
  // In the lower die plate the opening runs down to the relief pocket
  // (x 59 to 71, y 19 to 41) that starts 15 below the top.
  Build(2);
  EXPECT_NEAR(lower - Bodies().at(5).at(0), opening * 15 + 12.0 * 22 * 15, 1e-3);
}
