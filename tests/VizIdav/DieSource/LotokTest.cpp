// The chute: its body, its drawing and its (empty) record.
#include "VizIdav/DieSource/StripParts/Lotok.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "platform/p7k/PkSolid.h"

namespace {

using K = TDrawCall;

/// Die plate x -90 to 90 from y -70; the rails' entry end at -120, their
/// fastener lines at -62 and 62; the hole rows at -105 and -85, radius 6;
/// the chute 5 thick.
class Chute : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Clean();
    InstallDieControlModel();
    DieControlModel.SetExistDet(dsLotok, 24);
    Slab.LD = {-90, -70};
    Slab.RU = {90, 70};
    PlaneDirect.Xl = -62;
    PlaneDirect.Xr = 62;
    using namespace ArraysParameter;
    X[11] = -120;
    X[10] = -105;
    X[9] = -85;
    Z[22] = 5;
    ArraysParameter::R[21] = 6;
    // what the drawing used to take: other sizes that the body does not use
    X[19] = 50;
    X[32] = 20;
    ArraysParameter::R[22] = 2.5;
  }
  void TearDown() override
  {
    P7K::ADP.Clear(true);
    Clean();
  }
  static void Clean()
  {
    ResetDieModel();
    DieControlModel.SetExistDet(dsLotok, 0);
    ADimension3D.ASizePoint.Clear();
  }

  TRecordModeler R;
  TLotok Plate{dsLotok, &R};
};

TEST_F(Chute, BodyIsThePlateWithFourHoles)
{
  P7K::ADP.Clear(true);
  P7K::TModelerP7K M;
  TLotok Body{dsLotok, &M};
  Body.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 1);
  const PkSolid* s = P7K::ADP.StorageItem(0).Body;
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(IsSolidValid(*s));
  // 180 x 49 x 5, stopping 1 short of the die plate, less four holes of radius 6
  EXPECT_NEAR(CalculateVolume(*s), 180 * 49 * 5 - 4 * M_PI * 36 * 5, 0.01);
  PkCube b;
  s->GetGabarit(b);
  EXPECT_NEAR(b.pmin.y, -120, 1e-6);
  EXPECT_NEAR(b.pmax.y, -71, 1e-6);
  EXPECT_NEAR(b.pmax.z - b.pmin.z, 5, 1e-6);
  const double z = b.pmin.z + 2.5;
  for (const PkCartPoint3D& p : {PkCartPoint3D(-62, -105, z), PkCartPoint3D(62, -85, z)})
    EXPECT_EQ(ClassifyPoint(*s, p), pl_Outside);

  // an absent chute is not built
  P7K::ADP.Clear(true);
  DieControlModel.SetExistDet(dsLotok, 0);
  Body.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}

TEST_F(Chute, DrawingTakesTheBodysSizes)
{
  R.R2->DI.Left = 30;
  R.R2->DI.Top = 200;
  Plate.dr2D();
  const auto sheets = R.Of(K::kLeafStampView1);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].Ints[0], 24);
  EXPECT_EQ(sheets[0].Args, std::vector<double>({70, -69.5}));  // (-20 + 90, -40 - 5 - 24.5)

  // the plan: the rectangle 180 x 49 centred on the length, holes of the body's radius
  std::set<std::pair<double, double>> sides;
  for (const TDrawCall& d : R.Of(K::kLine))
    if (d.Attr == 1)
      sides.insert({d.Args[1], d.Args[3]});
  EXPECT_TRUE(sides.count({24.5, 24.5}) && sides.count({-24.5, -24.5}));
  std::set<std::pair<double, double>> holes;
  for (const TDrawCall& d : R.Of(K::kCircle))
    if (d.Attr == 1) {
      EXPECT_EQ(d.Args[2], 6);
      holes.insert({d.Args[0], d.Args[1]});
    }
  EXPECT_EQ(holes, (std::set<std::pair<double, double>>{{-62, -9.5}, {62, -9.5}, {-62, 10.5}, {62, 10.5}}));

  // three size points of the holes with the screw tolerance
  int holePoints = 0;
  for (int i = 0; i < ADimension3D.ASizePoint.Count; ++i) {
    const TDimension3D& p = ADimension3D.ASizePoint[i];
    if (std::fabs(p.O.x) == 62) {
      ++holePoints;
      EXPECT_EQ(p.Q.toUtf8(), Qual[2].toUtf8());
    }
  }
  EXPECT_EQ(holePoints, 3);
  EXPECT_EQ(ADimension3D.M.Ptr, nullptr);

  // the edge view "Вид 2" at (Left, Top + 24.5 + 49.5), clear of the plan's
  // row list below it (texts of 11 characters, 2.5 each, from 7 + 7 + 5
  // above the plan, and 3 to spare), with its thickness
  const auto views = R.Of(K::kView);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].Ints[0], 2);
  EXPECT_EQ(std::vector<double>(views[0].Args.begin(), views[0].Args.begin() + 2), std::vector<double>({30, 274}));
  EXPECT_EQ(views[0].Texts[0].toUtf8(), "Вид 2");
  bool edge = false;
  for (const TDrawCall& d : R.Of(K::kLine))
    edge |= d.Attr == 1 && d.Args[0] == -90 && d.Args[1] == 5 && d.Args[2] == 90 && d.Args[3] == 5;
  EXPECT_TRUE(edge);
  bool thickness = false;
  for (const TDrawCall& d : R.Of(K::kDimL))
    if (d.Texts[2].toUtf8() == "h12") {
      thickness = true;
      EXPECT_EQ(d.Args[0], 5);
    }
  EXPECT_TRUE(thickness);
  EXPECT_EQ(R.Count(K::kRough), 2);
  ASSERT_EQ(R.Count(K::kCloseViewTDemCloseLeaf), 1);

  // a sheet the host does not open draws nothing
  R.Clear();
  R.Answer = false;
  Plate.dr2D();
  EXPECT_EQ(R.Count(K::kLine) + R.Count(K::kCircle), 0);
}

TEST_F(Chute, RecordIsEmpty)
{
  TKmfData w;
  Plate.toStream(w);
  EXPECT_EQ(w.SizeData(), UInteger(TKmfData::SizeHeader));
  // a block holding other records: the chute reads none of it
  w << 7.0 << Integer(3);
  std::vector<Byte> block;
  w.to(block);
  TKmfData r;
  r.from(block);
  Plate.fromStream(r);
  Real v = 0;
  Integer n = 0;
  r >> v >> n;
  EXPECT_EQ(v, 7.0);
  EXPECT_EQ(n, 3);
}

}  // namespace
