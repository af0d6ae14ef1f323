// The strip guide pin: its profile for both kinds of pin, its detail drawing
// on the recording modeler and its part on the kernel modeler, each read
// from the guide-kind list it was given.
#include "BaseDet/StdParts1/StampDirectPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// A die whose guide pins (14) are present, with its guide-kind list.
class GuidePins : public StdPartsDie
{
protected:
  GuidePins() { Model.SetExistDet(14, 1); }

  /// The fixed pin of the checks: shank 10 across, collar 14 across and 6
  /// high, 16 long; its spring-loaded spigot 10 across and 8 long.
  static void Size(TStampDirectPin& P)
  {
    P.Radius = 5;
    P.CollarRadius = 7;
    P.CollarHeight = 6;
    P.Len = 16;
    P.HCRadius = 5;
    P.HCHeight = 8;
    P.HCFitHeight = 4;
  }

  TEnum Kind{"", TStampDirectPin::gkPins, {"Планки", "Штифты", "Штифты подпруж."}};
};

/// The lowest radius any profile line reaches between a1 and a2.
double Lowest(const TRecordModeler& M, double a1, double a2, double from)
{
  double r = from;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == 1 && c.Args[0] > a1 && c.Args[0] < a2 && c.Args[2] > a1 && c.Args[2] < a2)
      r = std::min({r, c.Args[1], c.Args[3]});
  return r;
}

}  // namespace

TEST_F(GuidePins, FixedPinProfileInASketch)
{
  TRecordModeler M;
  const TStampDirectPin pin(14, &M);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 7, 5, 6, 16, 0.5, 0, false, 0, 0, 0);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{0, 0, 0, 1})) << "no shift";
  ExpectBalancedPlacement(M);
  EXPECT_EQ(CountLine(M, -2, 0, 16, 0, 3), 1);
  for (const auto& l : std::vector<std::vector<double>>{{0, 0, 0, 6.5},
                                                        {0, 6.5, 0.5, 7},
                                                        {0.5, 7, 6, 7},
                                                        {9, 5, 15.5, 5},
                                                        {15.5, 5, 16, 4.5},
                                                        {16, 4.5, 16, 0},
                                                        {16, 0, 0, 0}})
    EXPECT_EQ(CountLine(M, l[0], l[1], l[2], l[3], 1), 1) << l[0] << " " << l[1] << "\n" << Dump(M);
  EXPECT_NEAR(Lowest(M, 5.9, 9.1, 5), 4.7, 1e-9) << "the undercut 0.3 deep\n" << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints) + M.Count(TDrawCall::kArcAngles), 2) << "both groove corners rounded";
  for (const TDrawCall& c : Lines(M))
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 3) << "no edge lines in a sketch\n" << Dump(M);
}

TEST_F(GuidePins, SpringPinProfileHasTheSpigotAndIsShifted)
{
  TRecordModeler M;
  const TStampDirectPin pin(14, &M);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 7, 5, 6, 24, 0, 0, false, 5, 8, 4);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{6, 0, 0, 1})) << "placed the collar height along";
  for (const auto& l : std::vector<std::vector<double>>{
           {-8, 0, -8, 5}, {-8, 5, 0, 5}, {0, 5, 0, 7}, {0, 7, 6, 7}, {9, 5, 24, 5}, {24, 5, 24, 0}, {24, 0, -8, 0}})
    EXPECT_EQ(CountLine(M, l[0], l[1], l[2], l[3], 1), 1) << l[0] << " " << l[1] << "\n" << Dump(M);

  // without a fit length the profile starts the spigot's length back
  M.Clear();
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 7, 5, 6, 24, 0, 0, false, 5, 8, 0);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{-8, 0, 0, 1}));
}

TEST_F(GuidePins, PresenceOfTheDetail)
{
  TRecordModeler M;
  const TStampDirectPin pin(14, &M);
  Model.SetExistDet(14, 0);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 7, 5, 6, 16, 0.5, 1, true, 0, 0, 0);
  EXPECT_TRUE(M.Calls.empty());
  pin.dr2D_GrybkovaOpora_V1(0, 0, 0, 0, 1, 7, 5, 6, 16, 0.5, 0, false, 0, 0, 0);
  EXPECT_EQ(CountLine(M, 9, 5, 15.5, 5, 1), 1) << "detail 0 draws always";
}

TEST_F(GuidePins, ViewWithItsMirrorCalloutDimensionsAndRoughness)
{
  TRecordModeler M;
  const TStampDirectPin pin(14, &M);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 7, 5, 6, 16, 0.5, 1, true, 0, 0, 0);
  EXPECT_EQ(CountLine(M, 9, 5, 15.5, 5, 1), 1);
  EXPECT_EQ(CountLine(M, 9, -5, 15.5, -5, 1), 1) << "mirrored";
  EXPECT_EQ(CountLine(M, 16, 0, 0, 0, 1), 0) << "no closing line in a view";
  ASSERT_GE(M.Count(TDrawCall::kCircle), 1);
  EXPECT_EQ(M.Of(TDrawCall::kCircle)[0].Args, (std::vector<Real>{7.5, 5, 3}));
  ASSERT_EQ(M.Count(TDrawCall::kShelf), 1);
  EXPECT_EQ(M.Of(TDrawCall::kShelf)[0].Texts[0], Str("A"));

  // value, offset (dx, dy) and the texts: prefix, tolerance, suffix
  struct TDim {
    double Value, Dx, Dy;
    const char *Prefix, *Tol, *Suffix;
  };
  const TDim want[] = {{16, 0, -32, "", "h14", ""},
                       {0.5, 0, -20, "", "", "&04~45&01 2 фаски"},
                       {6, 0, 30, "", "h6", ""},
                       {14, -15, 0, "&02", "h14", ""},
                       {10, 30, 0, "&02", "k6", ""}};
  const std::vector<TDrawCall> dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 5u);
  for (size_t i = 0; i < dims.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(dims[i].Args[0], want[i].Value);
    EXPECT_DOUBLE_EQ(dims[i].Args[1], want[i].Dx);
    EXPECT_DOUBLE_EQ(dims[i].Args[2], want[i].Dy);
    EXPECT_EQ(dims[i].Texts[1].toUtf8(), want[i].Prefix);
    EXPECT_EQ(dims[i].Texts[2].toUtf8(), want[i].Tol);
    EXPECT_EQ(dims[i].Texts[3].toUtf8(), want[i].Suffix);
  }
  const std::vector<TDrawCall> signs = M.Of(TDrawCall::kRough);
  ASSERT_EQ(signs.size(), 3u);
  EXPECT_EQ(signs[0].Args, (std::vector<Real>{0, 9, 180}));
  EXPECT_EQ(signs[1].Args, (std::vector<Real>{16, 5, 90}));
  EXPECT_EQ(signs[2].Args, (std::vector<Real>{6, 32, 0}));
  for (const TDrawCall& s : signs)
    EXPECT_EQ(s.Texts[0].toUtf8(), "0,8");
}

TEST_F(GuidePins, DrawingByGuideKind)
{
  TRecordModeler M;
  TStampDirectPin pin(14, &M, &Kind);
  Size(pin);
  struct TCase {
    int Kind;
    double Radius, ViewY;
    int Dims;            // the pin's five and the detail view's own
    double ProfileAt;    // x of the profile's placement
  };
  for (const TCase& c : {TCase{1, 5.5, -6, 5, 0}, TCase{1, 5.49, -5, 5, 0}, TCase{2, 5, -5, 5, 6}}) {
    SCOPED_TRACE(c.Radius);
    Kind = c.Kind;
    pin.Radius = c.Radius;
    M.Clear();
    pin.dr2D();
    ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
    EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{0, c.ViewY}));
    const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].Args, (std::vector<Real>{c.ProfileAt, 0, 0, 1}));
    EXPECT_EQ(placed[1].Args, (std::vector<Real>{20, -30 - 2 * c.Radius, 0, 2})) << "the groove's detail view";
    const TDrawCall close = M.Calls.back();
    ASSERT_EQ(close.Kind, TDrawCall::kCloseViewTDemCloseLeaf);
    EXPECT_EQ(close.Texts[0].toUtf8(), " 44...48 HRCэ");
    for (int i = 1; i < 4; ++i)
      EXPECT_TRUE(close.Texts[i].toUtf8().empty());
  }

  // rails: the sheet holds only the groove's detail view and the requirement
  Kind = TStampDirectPin::gkRails;
  M.Clear();
  pin.dr2D();
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args[3], 2);
  EXPECT_EQ(M.Count(TDrawCall::kShelf), 0);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kCloseViewTDemCloseLeaf);
}

// The parts on the kernel: the YOZ sketch lays the profile's axis along z.
TEST_F(GuidePins, PartsByGuideKind)
{
  p7ktest::TReleasingModeler K;
  TStampDirectPin pin(14, &K, &Kind);
  Size(pin);

  // fixed: the collar, 14 across and 6 high with its 0.5 chamfer, and the
  // shank, 10 across up to 16 with its chamfer; the undercut 3 long and 0.3
  // deep takes less than its full ring
  pin.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(14, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.GetLengthX(), 14, 1e-6);
  EXPECT_NEAR(box.GetLengthY(), 14, 1e-6);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 16, 1e-6);
  const double chamfer = 2 * M_PI * 0.125 * (6.5 + 7 + 7) / 3, end = 2 * M_PI * 0.125 * (5 + 5 + 4.5) / 3;
  const double whole = M_PI * 49 * 6 - chamfer + M_PI * 25 * 10 - end;
  const double undercut = M_PI * (25 - 4.7 * 4.7) * 3;
  const double volume = CalculateVolume(*body);
  EXPECT_LT(volume, whole);
  EXPECT_GT(volume, whole - undercut);

  // spring-loaded: the spigot 8 long before the collar, no chamfers
  Kind = TStampDirectPin::gkSpringPins;
  pin.Len = 24;
  P7K::ADP.Clear(true);
  pin.dr3D(0);
  body = P7K::ADP.PfA(14, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 32, 1e-6);
  EXPECT_NEAR(box.GetLengthX(), 14, 1e-6);
  const double spring = M_PI * 25 * 8 + M_PI * 49 * 6 + M_PI * 25 * 18;
  EXPECT_LT(CalculateVolume(*body), spring);
  EXPECT_GT(CalculateVolume(*body), spring - undercut);

  // rails: no part at all
  Kind = TStampDirectPin::gkRails;
  P7K::ADP.Clear(true);
  pin.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}
