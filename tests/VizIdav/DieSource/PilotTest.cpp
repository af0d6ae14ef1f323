// The pilot: its profile, its body and the profile of a punch carrying it.
#include "VizIdav/DieSource/DieParts/Vlovluvach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "platform/p7k/PkSolid.h"
#include "tests/VizIdav/DieSource/RecordedSegments.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

namespace {

using K = TDrawCall;
using namespace recorded;

constexpr double Pi = 3.14159265358979323846;
double TanDeg(double a) { return std::tan(a * Pi / 180); }

/// Volume of a frustum of height h between radii a and b.
double Frustum(double h, double a, double b) { return Pi * h * (a * a + a * b + b * b) / 3; }

/// The die model reset around each test, the pilot's detail absent.
class Pilot : public ::testing::Test
{
protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    ResetDieModel();
    InstallDieControlModel();
    DieControlModel.SetExistDet(dsVlovluvach, 0);
    P7K::ADP.Clear(true);
  }
  TRecordModeler R;
  TVlovluvach Pin{dsVlovluvach, &R};
};

// The sizes of the checks: shank 8 across and 8 long, collar 12 across with
// its break at 12, the 20 degree taper down to the nose 6 across at 25, the
// pilot 30 long.
const double Xt = 25 - 3 / TanDeg(20);  // where the 20 degree taper starts: 16.757567741636...
const double Yc = 3 - 3 * TanDeg(15);   // the end face's corner: 2.196152422706632
// The end corner's rounding of 0.5: the corner turns by 75 degrees, so the
// tangent points lie 0.5 tan 37.5 from it along both sides.
const double Tc = 0.5 * TanDeg(37.5);
const double Cos15 = std::cos(15 * Pi / 180), Sin15 = std::sin(15 * Pi / 180);

}  // namespace

TEST_F(Pilot, Profile)
{
  EXPECT_NEAR(Xt, 16.757567741636, 1e-11);
  EXPECT_NEAR(Yc, 2.196152422706632, 1e-14);
  Pin.dr2D_V1(0, 0, 0, 1, 4, 6, 3, 30, 8, 12, 25, 0, false);
  const TSeg corner{27, 3, 30 - Tc * Cos15, Yc + Tc * Sin15, 1};
  ExpectSegments(Segments(R), {{-2, 0, 32, 0, 3},
                               {0, 0, 0, 4, 1},
                               {0, 4, 8, 4, 1},
                               {8, 4, 8, 6, 1},
                               {8, 6, 12, 6, 1},
                               {12, 6, Xt, 6, 1},
                               {Xt, 6, 25, 3, 1},
                               {25, 3, 27, 3, 1},
                               corner,
                               {30, Yc - Tc, 30, 0, 1},
                               {30, 0, 0, 0, 1}});  // closed along the axis
  ASSERT_EQ(R.Count(K::kArcPoints), 1);
  EXPECT_NEAR(R.Of(K::kArcPoints)[0].Args[2], 0.5, 1e-12);
  EXPECT_EQ(R.Count(K::kMtr), 1);
  EXPECT_EQ(R.Count(K::kDeleteMtr), 1);

  // with a line style the outline stays open at (30, 0) and the steps from
  // the collar on draw their lines to the axis
  R.Clear();
  Pin.dr2D_V1(0, 0, 0, 1, 4, 6, 3, 30, 8, 12, 25, 1, false);
  ExpectSegments(Segments(R), {{-2, 0, 32, 0, 3},
                               {0, 0, 0, 4, 1},
                               {0, 4, 8, 4, 1},
                               {8, 4, 8, 6, 1},
                               {8, 6, 8, 0, -1},
                               {8, 6, 12, 6, 1},
                               {12, 6, 12, 0, -1},
                               {12, 6, Xt, 6, 1},
                               {Xt, 6, Xt, 0, -1},
                               {Xt, 6, 25, 3, 1},
                               {25, 3, 25, 0, -1},
                               {25, 3, 27, 3, 1},
                               {27, 3, 27, 0, -1},
                               corner,
                               {30, Yc - Tc, 30, 0, 1}});
}

TEST_F(Pilot, BodyFromTheNumberedSizes)
{
  using ArraysParameter::Z;
  ArraysParameter::R[33] = 4;
  ArraysParameter::R[72] = 6;
  ArraysParameter::R[73] = 3;
  Z[28] = 8;
  Z[29] = 25;
  Z[30] = 30;
  StampPuansonUpThickness = 12;
  p7ktest::TReleasingModeler M;
  TVlovluvach pin(dsVlovluvach, &M);

  pin.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0) << "detail 33 is not present";

  DieControlModel.SetExistDet(dsVlovluvach, 1);
  pin.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(dsVlovluvach, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  // shank, collar, taper, nose, end taper; less the end corner's rounding
  // (its area r^2 (tan 37.5 - 75 degrees / 2) at about radius 2.1)
  const double sharp = Pi * 16 * 8 + Pi * 36 * (Xt - 8) + Frustum(25 - Xt, 6, 3) + Pi * 9 * 2 + Frustum(3, 3, Yc);
  const double rounding = 2 * Pi * 2.1 * 0.25 * (TanDeg(37.5) - 75 * Pi / 360);
  EXPECT_NEAR(CalculateVolume(*body), sharp - rounding, 0.05);
  PkCube box;
  body->GetGabarit(box);
  const double d[] = {box.pmax.x - box.pmin.x, box.pmax.y - box.pmin.y, box.pmax.z - box.pmin.z};
  EXPECT_NEAR(*std::max_element(d, d + 3), 30, 1e-4);
  EXPECT_NEAR(*std::min_element(d, d + 3), 12, 1e-4);
  P7K::ADP.Clear(true);
}

TEST_F(Pilot, StaysOutOfTheDie)
{
  DieControlModel.SetExistDet(dsVlovluvach, 1);
  EXPECT_FALSE(DieControlModel.VisitsEntry(dsVlovluvach));
  EXPECT_EQ(DieControlModel.DataDetail[dsVlovluvach].PD, nullptr);
  // no drawing, no record
  Pin.dr2D();
  EXPECT_TRUE(R.Calls.empty());
  TKmfData S;
  Pin.toStream(S);
  std::vector<Byte> bytes;
  S.to(bytes);
  EXPECT_EQ(bytes.size(), size_t(TKmfData::SizeHeader));
}

TEST_F(Pilot, PunchCarryingThePilot)
{
  // head 16 across and 8 long, body 12 across, working end 8 across and 10
  // long, 60 long; an M6-like hole 10 deep; grooves of radius 1
  Pin.dr2D_Puanson_V1(0, 0, 0, 1, 8, 6, 4, 3, 1, 60, 8, 10, 30, 10, 1, true);
  const auto lines = Segments(R);
  const double tip = 12 + 3 * TanDeg(30);  // the 120 degree point
  for (const TSeg& s : std::vector<TSeg>{{0, 3, 12, 3, 4}, {12, 3, tip, 0, 4}, {10, 0, 10, 3, 4}})
    EXPECT_TRUE(Has(lines, s)) << "hidden hole line " << Show(s) << "\n" << Dump(lines);
  const double taperStart = 50 - 2 / TanDeg(20);
  for (const TSeg& s : std::vector<TSeg>{{-2, 0, 62, 0, 3},
                                         {0, 3, 0, 8, 1},
                                         {0, 8, 8, 8, 1},
                                         {8, 8, 8, 6, 1},
                                         {taperStart, 6, 50, 4, 1},
                                         {50, 4, 60, 4, 1},
                                         {60, 4, 60, 0, 1},
                                         {30, 6, 30, 0, -1}})  // the break
    EXPECT_TRUE(Has(lines, s)) << Show(s) << "\n" << Dump(lines);
  const auto arcs = R.Of(K::kArcPoints);
  ASSERT_EQ(arcs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(arcs[i].Args[0], 11 + 4.0 * i) << "pitch 2 rk + 2 from z28 + 2";
    EXPECT_EQ(arcs[i].Args[2], 1);
  }
  const auto dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), 8u);
  std::vector<std::string> texts;
  int diameters = 0;
  for (const TDrawCall& d : dims) {
    texts.push_back(d.Texts[2].toUtf8() + d.Texts[3].toUtf8());
    diameters += d.Texts[1].toUtf8() == "&02";
  }
  EXPECT_EQ(diameters, 3);
  EXPECT_EQ(texts, std::vector<std::string>({"*", "h8", "", "h7", "", "h8", "h6", "f7"}));
  const auto marks = R.Of(K::kRough);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Texts[0].toUtf8(), "0,4");
  EXPECT_EQ(marks[1].Texts[0].toUtf8(), "0,8");

  // a sketch: the hole belongs to the closed outline; without a hole or head
  // the outline starts on the axis at the body's radius
  R.Clear();
  Pin.dr2D_Puanson_V1(0, 0, 0, 1, 8, 6, 4, 3, 1, 60, 8, 10, 30, 10, 0, false);
  const auto sketch = Segments(R);
  EXPECT_TRUE(Has(sketch, {60, 0, tip, 0, 1})) << Dump(sketch);
  EXPECT_TRUE(Has(sketch, {0, 3, 12, 3, 1}));
  EXPECT_EQ(R.Count(K::kDimL), 0);
  R.Clear();
  Pin.dr2D_Puanson_V1(0, 0, 0, 1, 8, 6, 4, 0, 1, 60, 0, 10, 30, 10, 1, false);
  const auto plain = Segments(R);
  EXPECT_TRUE(Has(plain, {0, 0, 0, 6, 1})) << Dump(plain);
  for (const TSeg& s : plain)
    EXPECT_NE(s.Attr, 4) << Show(s);
}
