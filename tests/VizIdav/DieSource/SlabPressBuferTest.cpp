// The rigid stripper and the buffer plates: their records, their bodies
// measured against figures worked out by hand, the build and drawing passes
// that reach them, their sheets in both forms and their section profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "platform/p7k/PkSolid.h"

namespace {

using K = TDrawCall;
using P7K::ADP;

constexpr double Pi = 3.14159265358979323846;

double Cyl(double h, double r) { return Pi * r * r * h; }
double Frustum(double h, double a, double b) { return Pi * h * (a * a + a * b + b * b) / 3; }

/// The detail codes of the bodies handed to the list, in order, and their volumes.
std::vector<std::pair<Integer, double>> Bodies()
{
  std::vector<std::pair<Integer, double>> r;
  for (Integer i = 0; i < ADP.StorageCount(); ++i) {
    const P7K::TPart p = ADP.StorageItem(i);
    r.emplace_back(p.Id.DC(), p.Body ? CalculateVolume(*p.Body) : -1.0);
  }
  return r;
}

const PkSolid* OnlyBody()
{
  EXPECT_EQ(ADP.StorageCount(), 1);
  return ADP.StorageCount() == 1 ? ADP.StorageItem(0).Body : nullptr;
}

bool Inside(const PkSolid& S, double x, double y, double z)
{
  return ClassifyPoint(S, PkCartPoint3D(x, y, z)) == pl_Inside;
}

/// The places (x, y) of the holes the hole builder cut, in order: each hole
/// is a macro whose sketch lies on the plane x = const, its frame moved to y.
std::vector<std::pair<double, double>> HolePlaces(const TRecordModeler& R)
{
  std::vector<std::pair<double, double>> r;
  for (size_t i = 0; i < R.Calls.size(); ++i) {
    if (R.Calls[i].Kind != K::kMacro3D)
      continue;
    double x = 0, y = 0;
    size_t j = i + 1;
    for (; j < R.Calls.size() && R.Calls[j].Kind != K::kPlaneEskis; ++j) {
    }
    if (j < R.Calls.size())
      x = R.Calls[j].Args.at(0);
    for (; j < R.Calls.size() && R.Calls[j].Kind != K::kMtr; ++j) {
    }
    if (j < R.Calls.size())
      y = R.Calls[j].Args.at(1);
    r.emplace_back(x, y);
  }
  return r;
}

/// Centres and radii of the recorded circles.
std::vector<std::vector<double>> Circles(const TRecordModeler& R)
{
  std::vector<std::vector<double>> r;
  for (const TDrawCall& c : R.Of(K::kCircle))
    r.push_back(c.Args);
  return r;
}

bool HasCircle(const TRecordModeler& R, double x, double y, double rad)
{
  for (const auto& c : Circles(R))
    if (std::abs(c[0] - x) < 1e-9 && std::abs(c[1] - y) < 1e-9 && std::abs(c[2] - rad) < 1e-9)
      return true;
  return false;
}

/// Index of the first recorded call of a kind at or after From; the count when none.
size_t IndexOf(const TRecordModeler& R, K::TKind Kind, size_t From = 0)
{
  for (size_t i = From; i < R.Calls.size(); ++i)
    if (R.Calls[i].Kind == Kind)
      return i;
  return R.Calls.size();
}

/// The test die with the stripper and both buffer plates bound to the kernel.
class DiePads : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    Clean();
    SlabPress.SetModeler(Kernel());
    Bufer.SetModeler(Kernel());
  }
  void TearDown() override
  {
    Clean();
    p7ktest::ReleaseProducts(Kernel());
    testdie::SetTestDie();
  }
  static void Clean()
  {
    ADP.Clear(true);
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
  }
  static void SetSpringFixator(Real X23)
  {
    StepFix.Type = TDieStepFixStrip::tsfFiksatorPruzynnyj;
    StepFix.LD = {0, 0};
    StepFix.X23 = X23;
    StepFix.FLen = 12;
    StepFix.CollarRadius = 8;
    StepFix.BoltX = 20;
    StepFix.BoltY = 15;
    StepFix.BoltRadius = 3;
  }
  /// The modeler the globals build with: it outlives every test.
  static P7K::TModelerP7K& Kernel()
  {
    static P7K::TModelerP7K k;
    return k;
  }
};

// Pin holes r 3 over 16 with the exit chamfer to 4, screw holes r 4 with it to 5.
const double PinHole = Cyl(15, 3) + Frustum(1, 3, 4);
const double ScrewHole = Cyl(15, 4) + Frustum(1, 4, 5);
const double Stripper = 200.0 * 160 * 16 - 4 * PinHole - 4 * ScrewHole;
// The fixator's bolt holes r 3 over 16 with the entry chamfer to 4.5.
const double BoltHole = Cyl(14.5, 3) + Frustum(1.5, 3, 4.5);

}  // namespace

// Records -----------------------------------------------------------------------------------------

namespace {

/// The stream D writes, header included.
std::vector<Byte> Written(const TDetail& D)
{
  TKmfData w;
  D.toStream(w);
  std::vector<Byte> bytes;
  w.to(bytes);
  return bytes;
}

/// Reads D back from the bytes; false when the stream reported an error.
bool ReadBack(TDetail& D, const std::vector<Byte>& Bytes)
{
  TKmfData r;
  r.from(Bytes);
  D.fromStream(r);
  return !r.Error();
}

}  // namespace

TEST(DiePadRecords, StripperAndBufferRecords)
{
  TSlabPress fresh(6, nullptr);
  EXPECT_EQ(fresh.LD, TPoint2D(0, 0));
  EXPECT_EQ(fresh.RU, TPoint2D(0, 0));
  EXPECT_EQ(fresh.Thickness, 0);
  TBufer freshBufer(8, nullptr, nullptr);
  EXPECT_EQ(freshBufer.UpThickness, 0);
  EXPECT_EQ(freshBufer.DnThickness, 0);

  TSlabPress s(6, nullptr);
  s.Code = 0x01020304;
  s.Design = true;
  s = TRect2D({-100, -80}, {100, 80});
  s.Thickness = 16;
  const std::vector<Byte> bytes = Written(s);
  ASSERT_EQ(bytes.size(), size_t(TKmfData::SizeHeader) + 45);
  const auto record = bytes.begin() + TKmfData::SizeHeader;
  EXPECT_EQ(std::vector<Byte>(record, record + 5), (std::vector<Byte>{0x04, 0x03, 0x02, 0x01, 0x01}));
  TSlabPress back(6, nullptr);
  EXPECT_TRUE(ReadBack(back, bytes));
  EXPECT_EQ(back.Code, 0x01020304);
  EXPECT_TRUE(back.Design);
  EXPECT_EQ(back.LD, TPoint2D(-100, -80));
  EXPECT_EQ(back.RU, TPoint2D(100, 80));
  EXPECT_EQ(back.Thickness, 16);

  TBufer b(8, nullptr, nullptr);
  b.Code = 7;
  b.UpThickness = 10;
  b.DnThickness = 12;
  const std::vector<Byte> bb = Written(b);
  ASSERT_EQ(bb.size(), size_t(TKmfData::SizeHeader) + 5);
  b.Code = 0;
  EXPECT_TRUE(ReadBack(b, bb));
  EXPECT_EQ(b.Code, 7);
  EXPECT_EQ(b.UpThickness, 10);
  EXPECT_EQ(b.DnThickness, 12);
}

// The stripper's body -----------------------------------------------------------------------------

TEST_F(DiePads, StripperOfTheTestDie)
{
  SlabPress.dr3D(0);
  const PkSolid* b = OnlyBody();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ADP.StorageItem(0).Id.DC(), 6);
  EXPECT_NEAR(Stripper, 506877.11, 0.05);
  EXPECT_NEAR(CalculateVolume(*b), Stripper, 0.05);
  EXPECT_TRUE(Inside(*b, 0, 0, -0.05) && Inside(*b, 0, 0, -15.95));
  EXPECT_FALSE(Inside(*b, 0, 0, 0.05) || Inside(*b, 0, 0, -16.05));
  EXPECT_FALSE(Inside(*b, -85, 65, -8) || Inside(*b, 85, -50, -8));

  // No openings sketch and no extruded cut; the holes in their order.
  TRecordModeler R;
  SlabPress.SetModeler(R);
  SlabPress.dr3D(0);
  EXPECT_EQ(R.Count(K::kCreateEskis), 0);
  EXPECT_EQ(R.Count(K::kCutExtrusion), 0);
  const std::vector<std::pair<double, double>> holes = {{-85, 65},  {-85, -65}, {85, 65},  {85, -65},
                                                        {-85, -50}, {-85, 50},  {85, -50}, {85, 50}};
  EXPECT_EQ(HolePlaces(R), holes);

  // An absent stripper has no body.
  testdie::SetPresent(6, false);
  SlabPress.SetModeler(Kernel());
  ADP.Clear(true);
  SlabPress.dr3D(0);
  EXPECT_EQ(ADP.StorageCount(), 0);
}

TEST_F(DiePads, StripperWithTheSpringLoadedFixator)
{
  SetSpringFixator(10);
  SlabPress.dr3D(0);
  const PkSolid* b = OnlyBody();
  ASSERT_NE(b, nullptr);
  const double expected = Stripper - 20 * 20 * 16 - 4 * BoltHole;
  EXPECT_NEAR(expected, 498568.59, 0.05);
  EXPECT_NEAR(CalculateVolume(*b), expected, 0.05);
  EXPECT_FALSE(Inside(*b, 9.9, 9.9, -15.9));  // the square goes through
  EXPECT_TRUE(Inside(*b, 10.1, 0, -15.9));
  // The bolt holes' chamfer is at the top face.
  EXPECT_FALSE(Inside(*b, 24.2, 15, -0.1));
  EXPECT_TRUE(Inside(*b, 24.2, 15, -1.6));
  EXPECT_TRUE(Inside(*b, 24.2, 15, -15.9));

  // A smaller square shows the seat: r 8, 16 - 12 + 6 = 10 deep.
  ADP.Clear(true);
  SetSpringFixator(5);
  SlabPress.dr3D(0);
  b = OnlyBody();
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(CalculateVolume(*b), Stripper - 10 * 10 * 16 - (Cyl(10, 8) - 10 * 10 * 10) - 4 * BoltHole, 0.05);
  EXPECT_FALSE(Inside(*b, 7, 0, -9.9));
  EXPECT_TRUE(Inside(*b, 7, 0, -10.1));

  TRecordModeler R;
  SlabPress.SetModeler(R);
  SlabPress.dr3D(0);
  EXPECT_EQ(R.Count(K::kCreateEskis), 1);
  EXPECT_EQ(R.Count(K::kCutExtrusion), 1);
  const auto places = HolePlaces(R);
  ASSERT_EQ(places.size(), 13u);
  const std::vector<std::pair<double, double>> fixator = {{0, 0}, {20, 15}, {20, -15}, {-20, 15}, {-20, -15}};
  const std::vector<std::pair<double, double>> last(places.begin() + 8, places.end());
  EXPECT_EQ(last, fixator);
}

// The buffer plates' bodies and the passes that reach them ----------------------------------------

TEST_F(DiePads, BufferPlatesInOneJob)
{
  Bufer.DnThickness = 12;
  Bufer.UpThickness = 10;
  testdie::SetPresent({4, 8});
  Bufer.dr3D(0);
  const auto both = Bodies();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].first, 4);
  EXPECT_NEAR(both[0].second, 384000, 0.05);
  EXPECT_EQ(both[1].first, 8);
  EXPECT_NEAR(both[1].second, 320000, 0.05);

  // Called directly with the lower plate absent, only the upper is built.
  testdie::SetPresent({8});
  ADP.Clear(true);
  Bufer.dr3D(0);
  const auto upper = Bodies();
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(upper[0].first, 8);
}

TEST_F(DiePads, TheUpperPlateAloneIsBuiltAndDrawnByThePasses)
{
  Bufer.DnThickness = 12;
  Bufer.UpThickness = 10;
  TRecordModeler R;
  const struct {
    std::vector<Integer> Present;
    std::vector<Integer> Built;
  } cases[] = {{{8}, {8}}, {{4, 8}, {4, 8}}, {{4}, {4}}, {{}, {}}};
  for (const auto& c : cases) {
    testdie::SetPresent(c.Present);
    const auto jobs = testdie::PassJobs();
    EXPECT_EQ(jobs.size(), c.Present.empty() ? 0u : 1u);
    ADP.Clear(true);
    ASSERT_EQ(testdie::Dispatch(jobs, 2), 0);
    std::vector<Integer> built;
    for (const auto& b : Bodies())
      built.push_back(b.first);
    EXPECT_EQ(built, c.Built);

    Bufer.SetModeler(R);
    R.Clear();
    DieControlModel.Make2D(R);
    std::vector<Integer> sheets;
    for (const TDrawCall& s : R.Of(K::kLeafStampXY))
      sheets.push_back(s.Ints.at(0));
    EXPECT_EQ(sheets, c.Built);
    Bufer.SetModeler(Kernel());
  }
}

TEST_F(DiePads, CrossArmEjectorHolesInTheUpperBufferPlate)
{
  Bufer.UpThickness = 10;
  testdie::SetPresent({8});
  const testdie::TRoundCrossArm arm(30, 0, 3);
  TCrossArm& ca = arm.CA();
  const struct {
    double dx;
    std::vector<double> at;  // x of the holes on y = 0
  } cases[] = {{10, {40, 20}}, {0, {30}}};
  for (const auto& c : cases) {
    ca.OustDX = c.dx;
    ca.OustDY = 0;
    ADP.Clear(true);
    Bufer.dr3D(0);
    const PkSolid* b = OnlyBody();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(CalculateVolume(*b), 320000 - c.at.size() * Cyl(10, 3), 0.05) << "offset " << c.dx;
    for (double x : c.at)
      EXPECT_FALSE(Inside(*b, x, 0, -5)) << x;
    EXPECT_EQ(Inside(*b, 30, 0, -5), c.at.size() == 2);
  }
}

// Sheets ------------------------------------------------------------------------------------------

namespace {

/// The sheets drawn into a recording modeler; the stripper and the buffer
/// plates draw through it.
class DiePadSheets : public DiePads
{
protected:
  void SetUp() override
  {
    DiePads::SetUp();
    SlabPress.SetModeler(R);
    Bufer.SetModeler(R);
    ArraysParameter::X[22] = 100;
    ArraysParameter::Y[53] = 40;
    ArraysParameter::Y[54] = -40;
    Bufer.DnThickness = 12;
    Dir = std::filesystem::temp_directory_path() / ("die-pads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    DieControlModel.prFileName = Str((Dir / "die-").string().c_str());
  }
  void TearDown() override
  {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
    DieControlModel.prFileName = Str();
    DiePads::TearDown();
  }
  /// Makes the part file of a detail.
  void PartFile(Integer Detail)
  {
    std::ofstream(DieControlModel.sfDetail3D(Detail, 0).toUtf8()) << "part";
  }
  static std::vector<std::vector<double>> Points(const TRecordModeler& R)
  {
    std::vector<std::vector<double>> r;
    for (const TDrawCall& c : R.Of(K::kACT))
      r.push_back(c.Args);
    return r;
  }

  TRecordModeler R;
  std::filesystem::path Dir;
};

const std::vector<std::vector<double>> LineA = {{-120, 80}, {-97, 80}, {-97, 50},  {78, 50},
                                                {78, 65},   {93, 65},  {93, -80}, {120, -80}};

/// The sheet closes with four empty requirement lines.
void ExpectNoRequirements(const TRecordModeler& R)
{
  const auto closes = R.Of(K::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(closes.size(), 1u);
  for (const TString& t : closes[0].Texts)
    EXPECT_TRUE(t.Empty());
}

}  // namespace

TEST_F(DiePadSheets, StripperSheetDrawnByHand)
{
  R.SetOnlySizes2D(false);
  SlabPress.dr2D();
  const auto leaf = R.Of(K::kLeafStampXY);
  ASSERT_EQ(leaf.size(), 1u);
  EXPECT_EQ(leaf[0].Ints, (std::vector<Integer>{6, 0, 1}));
  EXPECT_EQ(leaf[0].Args, (std::vector<double>{100, -165}));
  const auto main = R.Of(K::kViewNext);
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0].Ints, (std::vector<Integer>{1}));
  EXPECT_EQ(main[0].Args, (std::vector<double>{0, 0}));
  EXPECT_EQ(R.Count(K::kAStView7), 0);
  EXPECT_EQ(R.Count(K::kACutView7), 0);

  // The plan: two pin holes, four screw holes.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-85, 65}, {85, -65}})
    EXPECT_TRUE(HasCircle(R, x, y, 3)) << x << " " << y;
  EXPECT_FALSE(HasCircle(R, -85, -65, 3));
  for (double x : {-85.0, 85.0})
    for (double y : {-50.0, 50.0})
      EXPECT_TRUE(HasCircle(R, x, y, 4)) << x << " " << y;

  EXPECT_EQ(Points(R), LineA);
  const auto cut = R.Of(K::kDrawCut);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Texts.at(0).toUtf8(), "\u0410");
  EXPECT_EQ(cut[0].Ints, (std::vector<Integer>{-1}));
  const auto second = R.Of(K::kView);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].Ints, (std::vector<Integer>{2}));
  EXPECT_EQ(second[0].Args, (std::vector<double>{0, 135, 0, 1}));
  EXPECT_EQ(second[0].Texts.at(0).toUtf8(), "Вид 2");
  EXPECT_LT(IndexOf(R, K::kDrawCut), IndexOf(R, K::kView));
  EXPECT_LT(IndexOf(R, K::kView), IndexOf(R, K::kHatch));  // the profile goes into view 2
  ExpectNoRequirements(R);

  // With the sizes-only flag but no part file: still drawn by hand.
  R.Clear();
  R.SetOnlySizes2D(true);
  SlabPress.dr2D();
  EXPECT_EQ(R.Count(K::kViewNext), 1);
  EXPECT_EQ(R.Count(K::kAStView7), 0);

  // No stripper, no sheet.
  R.Clear();
  testdie::SetPresent(6, false);
  SlabPress.dr2D();
  EXPECT_TRUE(R.Calls.empty());
}

TEST_F(DiePadSheets, StripperSheetAsAProjection)
{
  PartFile(6);
  R.SetOnlySizes2D(true);
  SlabPress.dr2D();
  const auto front = R.Of(K::kAStView7);
  ASSERT_EQ(front.size(), 1u);
  EXPECT_EQ(front[0].Ints, (std::vector<Integer>{1}));
  EXPECT_EQ(front[0].Args, (std::vector<double>{0, 0, 0, 1}));
  ASSERT_EQ(front[0].Texts.size(), 3u);
  EXPECT_TRUE(front[0].Texts[0].Empty());
  EXPECT_EQ(front[0].Texts[1].toUtf8(), DieControlModel.sfDetail3D(6, 0).toUtf8());
  EXPECT_EQ(front[0].Texts[2].toUtf8(), "#Спереди");
  EXPECT_EQ(R.Count(K::kViewNext), 0);
  EXPECT_EQ(R.Count(K::kView), 0);
  EXPECT_TRUE(Circles(R).empty());  // no hand-drawn plan
  const auto layers = R.Of(K::kLayer);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].Ints, (std::vector<Integer>{1}));
  EXPECT_EQ(layers[1].Ints, (std::vector<Integer>{2}));
  EXPECT_EQ(Points(R), LineA);
  const auto section = R.Of(K::kACutView7);
  ASSERT_EQ(section.size(), 1u);
  EXPECT_EQ(section[0].Args, (std::vector<double>{0, 135, 0, 1}));
  EXPECT_LT(IndexOf(R, K::kDrawCut), IndexOf(R, K::kACutView7));
  EXPECT_LT(IndexOf(R, K::kACutView7), IndexOf(R, K::kHatch));
  ExpectNoRequirements(R);
}

TEST_F(DiePadSheets, LowerBufferPlateSheets)
{
  testdie::SetPresent({4});
  R.SetOnlySizes2D(false);
  Bufer.dr2D();
  const auto leaf = R.Of(K::kLeafStampXY);
  ASSERT_EQ(leaf.size(), 1u);
  EXPECT_EQ(leaf[0].Ints, (std::vector<Integer>{4, 0, 1}));
  EXPECT_EQ(leaf[0].Args, (std::vector<double>{100, -142}));
  EXPECT_EQ(R.Count(K::kViewNext), 1);
  EXPECT_EQ(Points(R), LineA);
  const auto cut = R.Of(K::kDrawCut);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Texts.at(0).toUtf8(), "\u0410");
  const auto second = R.Of(K::kView);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].Args, (std::vector<double>{0, 120, 0, 1}));
  ExpectNoRequirements(R);

  R.Clear();
  PartFile(4);
  R.SetOnlySizes2D(true);
  Bufer.dr2D();
  const auto back = R.Of(K::kAStView7);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Texts.at(2).toUtf8(), "#Сзади");
  EXPECT_EQ(R.Of(K::kACutView7).at(0).Args, (std::vector<double>{0, 120, 0, 1}));
  ExpectNoRequirements(R);
}

// Section profiles --------------------------------------------------------------------------------

TEST_F(DiePadSheets, StripperSectionProfile)
{
  SlabPress.dr2DRozr(0, 0, 0, 1.0, 0, true);
  // The plate and window rectangles before the hatch.
  const size_t hatch = IndexOf(R, K::kHatch);
  ASSERT_LT(hatch, R.Calls.size());
  Integer lines = 0;
  for (size_t i = 0; i < hatch; ++i)
    lines += R.Calls[i].Kind == K::kLine;
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(R.Calls[hatch].Ints, (std::vector<Integer>{0}));
  EXPECT_EQ(R.Calls[hatch].Args, (std::vector<double>{45, 3}));
  EXPECT_LT(hatch, IndexOf(R, K::kEndObj));

  // The boundary: the plate, the hole sections at -85 (the threaded screw
  // hole, its bore chamfered at the exit) and at 85 (the pin hole, chamfered
  // at both ends), each drawn along y in its own frame, and the window. The
  // recorder keeps the sections in their frames: u along the hole, v across.
  std::vector<std::vector<double>> frames;
  for (size_t i = hatch; i < IndexOf(R, K::kEndObj); ++i)
    if (R.Calls[i].Kind == K::kMtr)
      frames.push_back(R.Calls[i].Args);
  EXPECT_EQ(frames, (std::vector<std::vector<double>>{{-85, 0, 90, 1}, {85, 0, 90, 1}}));
  const TContour& boundary = R.R2->HatchContour;
  ASSERT_GT(boundary.Count, 8);
  auto box = [&](Integer i) {
    TRect2D b;
    boundary.GetSegment(i)->Rect(b);
    return b;
  };
  TRect2D plate, window;
  plate.SetEmpty();
  window.SetEmpty();
  for (Integer i = 0; i < 4; ++i) {
    plate.Add(box(i));
    window.Add(box(boundary.Count - 1 - i));
  }
  EXPECT_TRUE(plate.LD == TPoint2D(-100, 0) && plate.RU == TPoint2D(100, 16));
  EXPECT_TRUE(window.LD == TPoint2D(-40, 0) && window.RU == TPoint2D(40, 16));
  Integer entryChamfers = 0, exitChamfers = 0;
  TRect2D holes;
  holes.SetEmpty();
  for (Integer i = 4; i < boundary.Count - 4; ++i) {
    const TRect2D b = box(i);
    holes.Add(b);
    const bool sloped = b.RU.x - b.LD.x > 1e-9 && b.RU.y - b.LD.y > 1e-9;
    entryChamfers += sloped && std::abs(b.LD.x) < 1e-9;
    exitChamfers += sloped && std::abs(b.RU.x - 16) < 1e-9;
  }
  EXPECT_TRUE(holes.LD == TPoint2D(0, -4) && holes.RU == TPoint2D(16, 4));
  EXPECT_EQ(entryChamfers, 2);  // the pin hole's two halves
  EXPECT_EQ(exitChamfers, 4);   // both holes'

  const auto dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].Args.at(0), 16);
  std::vector<std::string> texts;
  for (const TString& t : dims[0].Texts)
    texts.push_back(t.toUtf8());
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), (std::vector<std::string>{"", "h6", ""}));
  EXPECT_EQ(R.R2->Transf2D.Level(), 0);

  R.Clear();
  testdie::SetPresent(6, false);
  SlabPress.dr2DRozr(10, 10, 0, 1.0, 0, true);
  EXPECT_TRUE(R.Calls.empty());
  EXPECT_EQ(R.R2->Transf2D.Level(), 0);
}

TEST_F(DiePadSheets, LowerBufferSectionProfile)
{
  testdie::SetPresent({4});
  Bufer.dr2D_DnRozr(0, 0, 0, 1.0, 0, true);
  const auto hatch = R.Of(K::kHatch);
  ASSERT_EQ(hatch.size(), 1u);
  EXPECT_EQ(hatch[0].Ints, (std::vector<Integer>{1}));
  const auto title = R.Of(K::kText);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].Text.toUtf8(), "A-A");  // Latin letters
  EXPECT_EQ(title[0].Args, (std::vector<double>{-10, 22, 0, 5, 1}));
  EXPECT_EQ(title[0].Attr, 75);
  EXPECT_EQ(R.Count(K::kDimL), 1);

  R.Clear();
  Bufer.dr2D_DnRozr(0, 0, 0, 1.0, 0, false);
  EXPECT_EQ(R.Count(K::kText), 0);
  EXPECT_EQ(R.Count(K::kDimL), 0);
}
