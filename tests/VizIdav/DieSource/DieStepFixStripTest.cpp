// The step fixing's fixator parts: the mushroom fixator, the spring fixator
// and its bar, built and drawn through the control model's passes.
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "platform/p7k/PkSolid.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

using K = TDrawCall;

/// How many lines of the style run from (x1, y1) to (x2, y2) (1e-6).
int CountLine(const TRecordModeler& R, double x1, double y1, double x2, double y2, int style)
{
  int n = 0;
  for (const TDrawCall& c : R.Of(K::kLine))
    if (c.Attr == style && std::fabs(c.Args[0] - x1) < 1e-6 && std::fabs(c.Args[1] - y1) < 1e-6 &&
        std::fabs(c.Args[2] - x2) < 1e-6 && std::fabs(c.Args[3] - y2) < 1e-6)
      ++n;
  return n;
}

std::string Dump(const TRecordModeler& R)
{
  std::ostringstream s;
  for (const TDrawCall& c : R.Of(K::kLine))
    s << "(" << c.Args[0] << ", " << c.Args[1] << ")-(" << c.Args[2] << ", " << c.Args[3] << ") " << c.Attr << "\n";
  return s.str();
}

/// Expects S to be a valid solid whose box measures the lengths given,
/// smallest first (1e-6).
void ExpectSolidOfExtents(const PkSolid* S, const std::vector<double>& Want)
{
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(IsSolidValid(*S));
  PkCube b;
  S->GetGabarit(b);
  std::vector<double> got = {b.GetLengthX(), b.GetLengthY(), b.pmax.z - b.pmin.z};
  std::sort(got.begin(), got.end());
  for (size_t i = 0; i < Want.size(); ++i)
    EXPECT_NEAR(got[i], Want[i], 1e-6) << i;
}

/// The test die with the step fixing of the checks: pin 10 across with a
/// collar 16 across, rails 6 and a rigid stripper 18 thick, evaluated for the
/// spring fixator with its bar (kind 4); its spring details present.
class StepFixing : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    P7K::ADP.Clear(true);
    PlaneDirect.Thickness = 6;
    SlabPress.Thickness = 18;
    StepFix.Type = TDieStepFixStrip::tsfFiksatorPruzynnyj;
    StepFix.Radius = 5;
    StepFix.CollarRadius = 8;
    StepFix.CollarHeight = 2;
    StepFix.Evaluate();
    testdie::SetPresent({dsPlankaFiksatora, dsFiksatorPruzynnyj});
  }
  void TearDown() override
  {
    P7K::ADP.Clear(true);
    ResetDieModel();
    testdie::SetPresent({});
  }

  /// The saved body of the detail, or null.
  static const PkSolid* BodyOf(Integer Detail)
  {
    for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
      if (P7K::ADP.StorageItem(i).Id.Int() == TDetailCode(Detail, 0).Int())
        return P7K::ADP.StorageItem(i).Body;
    return nullptr;
  }
};

}  // namespace

TEST_F(StepFixing, TheSizesOfTheChecks)
{
  EXPECT_EQ(StepFix.FLen, 11);
  EXPECT_EQ(StepFix.Len, 29);
  EXPECT_EQ(StepFix.X23, 4);
  EXPECT_EQ(StepFix.X24, 1);
  EXPECT_NEAR(StepFix.PlateWidth, 35.4, 1e-9);
  EXPECT_NEAR(StepFix.BoltX, 12.6, 1e-9);
}

// The spring details have no part object of their own: the build pass
// reaches them through the step fixing's entry.
TEST_F(StepFixing, BuildPassMakesTheSpringFixatorAndItsBar)
{
  EXPECT_TRUE(DieControlModel.VisitsEntry(dsFiksatorGrybkovyj));
  p7ktest::TReleasingModeler M;
  StepFix.SetModeler(M);
  DieControlModel.Make3D(M, 62, false);
  // The build lists its bodies by detail code: the bar (27), then the
  // spring fixator (28).
  ASSERT_EQ(P7K::ADP.StorageCount(), 2);
  EXPECT_EQ(P7K::ADP.StorageItem(0).Id.Int(), TDetailCode(dsPlankaFiksatora, 0).Int());
  EXPECT_EQ(P7K::ADP.StorageItem(1).Id.Int(), TDetailCode(dsFiksatorPruzynnyj, 0).Int());
  EXPECT_EQ(BodyOf(dsFiksatorGrybkovyj), nullptr);

  // the bar: (35.4^2 - 25 pi) x 8 less four counterbores of radius 4.1 and
  // depth 2 over bores of radius 2.75 through the remaining 6
  const PkSolid* bar = BodyOf(dsPlankaFiksatora);
  ExpectSolidOfExtents(bar, {8, 35.4, 35.4});
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(CalculateVolume(*bar), 8404.28, 0.5);

  // the spring fixator: the base square 8 x 8 over 11 less the bevel (a
  // triangle 7 x 3.5 / 2 across the 8), the collar 16 across and 2 high, the
  // shank 10 across over 16 with its 0.5 chamfer
  const PkSolid* pin = BodyOf(dsFiksatorPruzynnyj);
  ExpectSolidOfExtents(pin, {16, 16, 29});
  ASSERT_NE(pin, nullptr);
  const double base = 64 * 11 - 7 * 3.5 / 2 * 8;
  const double shank = M_PI * 25 * 16 - 2 * M_PI * 0.125 * (5 + 5 + 4.5) / 3;
  EXPECT_NEAR(CalculateVolume(*pin), base + M_PI * 64 * 2 + shank, 0.5);
}

TEST_F(StepFixing, DrawingPassMakesTheSheetsOfTheSpringDetails)
{
  TRecordModeler R;
  StepFix.SetModeler(R);
  DieControlModel.Make2D(R);
  const std::vector<TDrawCall> sheets = R.Of(K::kLeafStampView1);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].Ints[0], dsFiksatorPruzynnyj);
  EXPECT_EQ(sheets[0].Args, std::vector<double>({20, -50}));
  EXPECT_EQ(sheets[1].Ints[0], dsPlankaFiksatora);
  EXPECT_NEAR(sheets[1].Args[0], 45.4, 1e-9);
  EXPECT_EQ(R.Count(K::kCloseViewTDemCloseLeaf), 2);
}

// The drawing shows the body's sizes: the collar CollarHeight long, the
// square 2 X23 wide, the bevel rising 1 in 2.
TEST_F(StepFixing, SpringFixatorDrawingShowsTheBodysSizes)
{
  testdie::SetPresent({dsFiksatorPruzynnyj});
  StepFix.CollarHeight = 3;
  TRecordModeler R;
  StepFix.SetModeler(R);
  StepFix.dr2D();
  ASSERT_EQ(R.Count(K::kLeafStampView1), 1);
  EXPECT_EQ(CountLine(R, -4, 0, 31, 0, 3), 1) << Dump(R);
  for (const auto& l : std::vector<std::vector<double>>{
           {11, -8, 11, 8}, {11, 8, 14, 8}, {14, 8, 14, -8},        // the collar
           {14, -5, 14, 5}, {14, 5, 28, 5}, {28, -5, 14, -5},       // the shank
           {28, -5, 29, -4}, {29, -4, 29, 4}, {29, 4, 28, 5},       // its chamfers
           {11, 4, 0, 4}, {0, 4, 0, 3}, {0, 3, 3.5, -4}, {3.5, -4, 11, -4}})  // the base and its bevel
    EXPECT_EQ(CountLine(R, l[0], l[1], l[2], l[3], 1), 1) << l[0] << " " << l[1] << "\n" << Dump(R);
  // the flats: the second diagonal from where the bevel crosses the line
  // (0, -4)-(11, 4): (3.5 t, 3 - 7 t) = (11 s, 8 s - 4)
  const double t = 7 / (7 + 8 * 3.5 / 11);
  EXPECT_EQ(CountLine(R, 0, 4, 11, -4, 2), 1);
  EXPECT_EQ(CountLine(R, 3.5 * t, 3 - 7 * t, 11, 4, 2), 1) << Dump(R);

  struct TDim {
    double Value;
    const char *Prefix, *Tol;
  };
  const TDim want[] = {{11, "", "h11"}, {3, "", ""},         {29, "", "h12"}, {1, "", "h11"},
                       {8, "&02", "f7"}, {10, "&02?", "f7"}, {16, "&02?", "h12"}};
  const std::vector<TDrawCall> dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), 7u);
  for (size_t i = 0; i < dims.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(dims[i].Args[0], want[i].Value);
    EXPECT_EQ(dims[i].Texts[1].toUtf8(), want[i].Prefix);
    EXPECT_EQ(dims[i].Texts[2].toUtf8(), want[i].Tol);
  }
  // the square's width from the bevel's end to the base's other corner
  EXPECT_EQ(std::vector<double>({dims[4].Args[5], dims[4].Args[6], dims[4].Args[7], dims[4].Args[8]}),
            std::vector<double>({3.5, -4, 0, 4}));
  EXPECT_EQ(dims[1].Args[7], 14) << "the collar length runs to the collar's end";
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(R.Calls.back().Texts[i].toUtf8().empty());
}

TEST_F(StepFixing, BarDrawing)
{
  testdie::SetPresent({dsPlankaFiksatora});
  TRecordModeler R;
  StepFix.SetModeler(R);
  StepFix.dr2D();
  ASSERT_EQ(R.Count(K::kLeafStampView1), 1);
  EXPECT_EQ(CountLine(R, -17.7, -17.7, -17.7, 17.7, 1), 1) << Dump(R);
  // the centre hole and, at each screw, the counterbore and the bore
  std::vector<std::vector<double>> circles;
  for (const TDrawCall& c : R.Of(K::kCircle))
    circles.push_back({c.Args[0], c.Args[1], c.Args[2]});
  EXPECT_EQ(std::count(circles.begin(), circles.end(), std::vector<double>({0, 0, 5})), 1);
  for (double x : {12.6, -12.6})
    for (double y : {12.6, -12.6}) {
      EXPECT_EQ(std::count(circles.begin(), circles.end(), std::vector<double>({x, y, 4.1})), 1) << x << " " << y;
      EXPECT_EQ(std::count(circles.begin(), circles.end(), std::vector<double>({x, y, 2.75})), 1) << x << " " << y;
    }
  std::vector<double> values;
  for (const TDrawCall& d : R.Of(K::kDimL))
    values.push_back(d.Args[0]);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_NEAR(values[0], 35.4, 1e-9);
  EXPECT_NEAR(values[1], 35.4, 1e-9);
  EXPECT_NEAR(values[2], 25.2, 1e-9);
  EXPECT_NEAR(values[3], 25.2, 1e-9);
  EXPECT_EQ(values[4], 8) << "the thickness in the second view";
}

// The mushroom fixator: for sheet 3 its collar is 1.5 high and it is 13.5
// long; built from the guide pins' profile placed 1.5 back.
TEST_F(StepFixing, MushroomFixator)
{
  StepFix.Type = TDieStepFixStrip::tsfFiksatorGrybkovyj;
  DetailThickness = 3;
  StepFix.Radius = 4;
  StepFix.CollarRadius = 6;
  StepFix.Evaluate();
  ASSERT_DOUBLE_EQ(StepFix.CollarHeight, 1.5);
  ASSERT_DOUBLE_EQ(StepFix.Len, 13.5);
  testdie::SetPresent({dsFiksatorGrybkovyj});

  TRecordModeler R;
  StepFix.SetModeler(R);
  StepFix.dr3D(0);
  // the recording modeler answers every start: all three parts are made
  ASSERT_EQ(R.Count(K::kCreate3DNewPartPlane), 3);
  EXPECT_EQ(R.Of(K::kCreate3DNewPartPlane)[0].Ints[0], dsFiksatorGrybkovyj);
  EXPECT_EQ(R.Of(K::kMtr)[0].Args, std::vector<double>({-1.5, 0, 0, 1}));
  EXPECT_EQ(CountLine(R, 0, 5.5, 0.5, 6, 1), 1) << "chamfer 0.5\n" << Dump(R);
  ASSERT_EQ(R.Count(K::kColor3D), 1);
  EXPECT_EQ(R.Of(K::kColor3D)[0].Ints[0], 9474192);

  R.Clear();
  StepFix.dr2D();
  ASSERT_EQ(R.Count(K::kLeafStampView1), 1);
  EXPECT_EQ(R.Of(K::kLeafStampView1)[0].Args, std::vector<double>({0, -6}));
  EXPECT_EQ(R.Calls.back().Texts[0].toUtf8(), " 44...48 HRCэ");

  p7ktest::TReleasingModeler M;
  StepFix.SetModeler(M);
  StepFix.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 1);
  ExpectSolidOfExtents(BodyOf(dsFiksatorGrybkovyj), {12, 12, 13.5});
}
