// The die's guide bushings: the profile of the three executions, the bodies,
// the detail drawing and the assembly-view drawing.
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Geom2D/Contour.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "platform/p7k/PkSolid.h"
#include "tests/VizIdav/DieSource/RecordedSegments.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

namespace {

using K = TDrawCall;
using namespace recorded;

constexpr double Pi = 3.14159265358979323846;

/// Sizes of a bushing, mm.
struct TBushSizes {
  double Len, FLen, CollarRadius, Radius, LPRadius;
};

/// The sizes of the checks: 50 long, fit length 30, collar 36 across, body
/// 28 across, bore 18.
const TBushSizes Pressed{50, 30, 18, 14, 9};

void SetSizes(TStampLeaderPinBushing& B, const TBushSizes& s)
{
  B.Len = s.Len;
  B.FLen = s.FLen;
  B.CollarRadius = s.CollarRadius;
  B.Radius = s.Radius;
  B.LPRadius = s.LPRadius;
}

/// The die model reset with the bushings' details present; reset again after.
class GuideBushing : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Clean();
    InstallDieControlModel();
    for (Integer d : {dsVtulka1, dsVtulkaUpSlab, dsVtulkaDnSlab})
      DieControlModel.SetExistDet(d, d);
    SetSizes(Bush, Pressed);
  }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    ResetDieModel();
    for (Integer d : {dsVtulka1, dsVtulkaUpSlab, dsVtulkaDnSlab})
      DieControlModel.SetExistDet(d, 0);
    P7K::ADP.Clear(true);
  }
  /// The profile of Bush with its relief 1 short of the shoulder, as the body
  /// draws it, upper half in style 1, at the origin.
  void UpperHalf()
  {
    R.Clear();
    Bush.dr2D_Vtulka_V1(0, 0, 0, 1, Bush.LPRadius, Bush.Radius, Bush.CollarRadius, Bush.Len, Bush.FLen,
                        Bush.FLen + 1, 11, false);
  }

  TRecordModeler R;
  TStampLeaderPinBushing Bush{dsVtulka1, &R, nullptr};
};

/// Volume of the solid of revolution of a region of area a whose centroid
/// lies at radius y (Pappus).
double Revolved(double a, double y) { return 2 * Pi * a * y; }

/// What a fillet of radius r at a right-angled corner of the section at
/// radius y0 (the fillet's side at larger radius) takes off the body.
double CornerFillet(double r, double y0)
{
  const double a = (1 - Pi / 4) * r * r;
  const double c = r * (10 - 3 * Pi) / (3 * (4 - Pi));  // the spandrel's centroid from the corner
  return Revolved(a, y0 + c);
}

/// The pressed-in bushing of the checks without its bore fillet: collar 36
/// across from 0 to 20 with a 2 x 45 chamfer, body 28 across to 50, bore 18
/// to 19 and 19 across beyond.
double PressedBodyWithoutFillet()
{
  const double outer = 2 * (16 * 16 + 16 * 18 + 18 * 18) / 3.0 + 18 * 18 * 18 + 14 * 14 * 30;
  const double inner = 9 * 9 * 19 + 9.5 * 9.5 * 31;
  return Pi * (outer - inner);
}

}  // namespace

// Profiles ----------------------------------------------------------------------------------------

TEST_F(GuideBushing, PressFitChain)
{
  FixColumn = 0;
  UpperHalf();
  // the placement puts the collar shoulder (x 20) at the given point
  ASSERT_EQ(R.Count(K::kMtr), 1);
  EXPECT_EQ(R.Of(K::kMtr)[0].Args, std::vector<Real>({20, 0, 0, 1}));
  EXPECT_EQ(R.Count(K::kMtr), R.Count(K::kDeleteMtr));
  EXPECT_EQ(R.Count(K::kMacro2D), 1);
  EXPECT_EQ(R.Count(K::kEndMacro), 1);
  ExpectSegments(Segments(R), {{-2, 0, 52, 0, 3},  // the axis
                               {2, 18, 20, 18, 1},
                               {20, 18, 20, 14, 1},
                               {20, 14, 50, 14, 1},
                               {50, 14, 50, 9.5, 1},
                               {50, 9.5, 50, 0, -1},
                               {50, 9.5, 19, 9.5, 1},
                               {19, 9.5, 19, 9, 1},
                               {19, 9, 19, 0, -1},
                               {19, 9, 3, 9, 1},  // the bore up to the fillet of 3
                               {0, 12, 0, 16, 1},
                               {0, 16, 0, 0, -1},
                               {0, 16, 2, 18, 1}});
  const auto arcs = R.Of(K::kArcPoints);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(std::vector<Real>(arcs[0].Args.begin(), arcs[0].Args.begin() + 3), std::vector<Real>({3, 12, 3}));
}

TEST_F(GuideBushing, ResinGrooves)
{
  // five grooves 3 wide at a pitch of 5 from the shoulder, then the rest
  Bush.drCanavka(14, 1, 50, 30);
  std::vector<TSeg> want;
  for (double x = 20; x < 45; x += 5)
    want.push_back({x, 14, x + 2, 14, 1});
  want.push_back({45, 14, 50, 14, 1});
  ExpectSegments(Segments(R), want);
  const auto arcs = R.Of(K::kArcPoints);
  ASSERT_EQ(arcs.size(), 5u);
  for (size_t i = 0; i < arcs.size(); ++i) {
    const double x = 22 + 5.0 * i;
    EXPECT_EQ(arcs[i].Args, std::vector<Real>({x + 1.5, 14, 1.5, x, 14, x + 3, 14})) << i;
    EXPECT_EQ(arcs[i].Napr, 1) << "counter-clockwise: the groove dips into the body";
  }

  // the lower side: the grooves turn the other way, still into the body
  R.Clear();
  Bush.drCanavka(14, -1, 50, 30);
  ASSERT_EQ(R.Count(K::kArcPoints), 5);
  EXPECT_EQ(R.Of(K::kArcPoints)[0].Args[1], -14);
  EXPECT_EQ(R.Of(K::kArcPoints)[0].Napr, -1);

  // a fit length of 5 has no room for a groove
  R.Clear();
  Bush.drCanavka(14, 1, 50, 5);
  ExpectSegments(Segments(R), {{45, 14, 50, 14, 1}});
  EXPECT_EQ(R.Count(K::kArcPoints), 0);

  // in the profile the grooves close the chain behind the collar
  FixColumn = 1;
  UpperHalf();
  const auto lines = Segments(R);
  EXPECT_TRUE(Has(lines, {50, 14, 50, 9.5, 1}));
  EXPECT_TRUE(Has(lines, {2, 18, 20, 18, 1}));
  EXPECT_TRUE(Has(lines, {20, 18, 20, 14, 1}));
  EXPECT_TRUE(Has(lines, {20, 14, 22, 14, 1}));
  EXPECT_TRUE(Has(lines, {45, 14, 50, 14, 1}));
  EXPECT_EQ(R.Count(K::kArcPoints), 6);  // five grooves and the bore fillet

  // the hatched section: the hatch's boundary is the whole half section,
  // grooved line included (the lower half's, hatched last, is kept)
  R.Clear();
  Bush.dr2D_Vtulka_V1(0, 0, 0, 1, 9, 14, 18, 50, 30, 31, 1, false);
  EXPECT_EQ(R.Count(K::kHatch), 2);
  const TContour& boundary = R.R2->HatchContour;
  EXPECT_TRUE(boundary.IsClosed2(1e-6));
  // 9 to 18 over the collar less its chamfer, 9 or 9.5 to 14 over the body,
  // less the bore's fillet of 2 and five half-round grooves of radius 1.5
  const double section = 17 * 2 + 18 * 18 + 14 * 30 - 9 * 19 - 9.5 * 31;
  EXPECT_NEAR(std::fabs(boundary.Area2()), section - (1 - Pi / 4) * 4 - 5 * Pi * 1.5 * 1.5 / 2, 1e-3);
}

TEST_F(GuideBushing, ClampFlange)
{
  FixColumn = 2;
  ArraysParameter::R[8] = 18.5;
  UpperHalf();
  const auto lines = Segments(R);
  // the lines the flange's fillets of 0.4 leave whole
  for (const TSeg& s : std::vector<TSeg>{{2, 18, 5.7, 18, 1},     // collar
                                         {13.7, 18.5, 20, 18.5, 1},  // flange
                                         {22.5, 14, 50, 14, 1},    // body
                                         {50, 14, 50, 11.5, 1},    // far end face
                                         {50, 11.5, 48, 9.5, 1},   // 2 x 45 into the relief
                                         {48, 9.5, 19, 9.5, 1},
                                         {0, 16, 2, 18, 1}})
    EXPECT_TRUE(Has(lines, s)) << Show(s) << "\n" << Dump(lines);
  // the slope, the neck and the undercut, each shortened by its fillets
  EXPECT_TRUE(HasPart(lines, 5.7, 18, 9.7, 14)) << Dump(lines);
  EXPECT_TRUE(HasPart(lines, 9.7, 14, 13.7, 14)) << Dump(lines);
  EXPECT_TRUE(HasPart(lines, 20, 13.5, 22, 13.5)) << Dump(lines);
  EXPECT_TRUE(HasPart(lines, 22, 13.5, 22.5, 14)) << Dump(lines);
  EXPECT_EQ(R.Count(K::kArcPoints), 5);  // four flange corners and the bore fillet
}

TEST_F(GuideBushing, UnknownExecutionDrawsOnlyTheAxis)
{
  FixColumn = 3;
  R.Clear();
  Bush.dr2D_Vtulka_V1(0, 0, 0, 1, 9, 14, 18, 50, 30, 31, 1, true);
  ExpectSegments(Segments(R), {{-2, 0, 52, 0, 3}});
  EXPECT_EQ(R.Count(K::kHatch) + R.Count(K::kArcPoints), 0);
  EXPECT_EQ(R.Count(K::kMtr), R.Count(K::kDeleteMtr));

  R.Clear();
  Bush.dr3D(0);
  EXPECT_TRUE(R.Calls.empty()) << "no part is opened for a profile that is not there";
}

// Bodies ------------------------------------------------------------------------------------------

TEST_F(GuideBushing, BodiesOnTheKernel)
{
  struct TCase {
    int Fix;
    double Volume;  // < 0: not worked out by hand
    double Across;
  };
  const double pressed = PressedBodyWithoutFillet() - CornerFillet(3, 9);
  // five half-round grooves of radius 1.5 whose centroids lie 2 / pi short of 14
  const double grooves = 5 * Revolved(Pi * 1.5 * 1.5 / 2, 14 - 2 / Pi);
  const TCase cases[] = {{0, pressed, 36},
                         {1, PressedBodyWithoutFillet() - CornerFillet(2, 9) - grooves, 36},
                         {2, -1, 37}};
  EXPECT_NEAR(pressed, 24870.6, 1);
  ArraysParameter::R[8] = 18.5;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fix);
    FixColumn = c.Fix;
    P7K::ADP.Clear(true);
    p7ktest::TReleasingModeler M;
    TStampLeaderPinBushing bush(dsVtulka1, &M, nullptr);
    SetSizes(bush, Pressed);
    bush.dr3D(0);
    const PkSolid* body = P7K::ADP.PfA(dsVtulka1, 0, 0);
    ASSERT_TRUE(body);
    EXPECT_TRUE(IsSolidValid(*body));
    if (c.Volume > 0) {
      EXPECT_NEAR(CalculateVolume(*body), c.Volume, 1);
    }
    PkCube box;
    body->GetGabarit(box);
    const double dx = box.pmax.x - box.pmin.x, dy = box.pmax.y - box.pmin.y, dz = box.pmax.z - box.pmin.z;
    EXPECT_NEAR(std::max({dx, dy, dz}), 50, 1e-4) << "the length";
    EXPECT_NEAR(std::min({dx, dy, dz}), c.Across, 1e-4) << "across";
    // the bore is empty, the wall is not: the bore's axis runs through the middle
    const PkCartPoint3D mid((box.pmin.x + box.pmax.x) / 2, (box.pmin.y + box.pmax.y) / 2,
                            (box.pmin.z + box.pmax.z) / 2);
    EXPECT_EQ(ClassifyPoint(*body, mid), pl_Outside);
  }
  P7K::ADP.Clear(true);
}

TEST_F(GuideBushing, NoBodyForAnAbsentDetailOrUnknownExecution)
{
  p7ktest::TReleasingModeler M;
  TStampLeaderPinBushing bush(dsVtulkaDnSlab, &M, nullptr);
  SetSizes(bush, Pressed);
  DieControlModel.SetExistDet(dsVtulkaDnSlab, 0);
  bush.dr3D(0);
  EXPECT_FALSE(P7K::ADP.PfA(dsVtulkaDnSlab, 0, 0));
  DieControlModel.SetExistDet(dsVtulkaDnSlab, 22);
  FixColumn = 3;
  bush.dr3D(0);
  EXPECT_FALSE(P7K::ADP.PfA(dsVtulkaDnSlab, 0, 0));
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}

// Drawings ----------------------------------------------------------------------------------------

TEST_F(GuideBushing, DetailDrawingShowsTheBushingsOwnSizes)
{
  // the column bushing holds other sizes; the plate bushing draws its own
  SetSizes(ColumnPlug, {60, 40, 20, 15, 10});
  TStampLeaderPinBushing plate(dsVtulkaUpSlab, &R, nullptr);
  SetSizes(plate, {40, 22, 15, 10, 8});
  FixColumn = 0;
  plate.dr2D();

  ASSERT_EQ(R.Count(K::kLeafStampView1), 1);
  const TDrawCall sheet = R.Of(K::kLeafStampView1)[0];
  EXPECT_EQ(sheet.Args, std::vector<Real>({0, -50}));
  EXPECT_EQ(sheet.Ints[0], dsVtulkaUpSlab);

  // upper half, hatch, mirrored lower half, hatch
  std::vector<K::TKind> order;
  for (const TDrawCall& c : R.Calls)
    if (c.Kind == K::kHatch || c.Kind == K::kEndObj || c.Kind == K::kDimL || c.Kind == K::kRough ||
        c.Kind == K::kCloseViewTDemCloseLeaf)
      order.push_back(c.Kind);
  EXPECT_EQ(order, std::vector<K::TKind>({K::kHatch, K::kEndObj, K::kHatch, K::kEndObj, K::kDimL, K::kDimL,
                                          K::kDimL, K::kDimL, K::kRough, K::kCloseViewTDemCloseLeaf}));
  for (const TDrawCall& h : R.Of(K::kHatch)) {
    EXPECT_EQ(h.Ints, std::vector<Integer>({0}));
    EXPECT_EQ(h.Args, std::vector<Real>({-45, 3}));
  }
  const auto lines = Segments(R);
  EXPECT_TRUE(Has(lines, {2, 15, 18, 15, 1})) << "the collar, 30 across, 18 long";
  EXPECT_TRUE(Has(lines, {18, 10, 40, 10, 1})) << "the body, 20 across";
  EXPECT_TRUE(Has(lines, {40, 8.5, 17, 8.5, 1})) << "the relief from 1 short of the shoulder";
  EXPECT_TRUE(Has(lines, {2, -15, 18, -15, 1})) << "the mirrored collar";
  EXPECT_FALSE(HasY(lines, 20)) << "nothing of the column bushing's collar";

  // value, offset (dx, dy), text position, the two points, the last text
  struct TDim {
    double Value, Dx, Dy;
    int Pt;
    double x1, y1, x2, y2;
    const char* S2;
    const char* S3;
  };
  const TDim want[] = {{2, 0, -10, 5, 0, -13, 2, -15, "", "&04~45&01"},
                       {22, 0, -10, 1, 40, -10, 18, -15, "", ""},
                       {40, 0, -35, 0, 0, -13, 40, -10, "", ""},
                       {30, -20, 0, 0, 2, -15, 2, 15, "h14", ""}};
  const auto dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), 4u);
  for (size_t i = 0; i < dims.size(); ++i) {
    const auto& a = dims[i].Args;
    const TDim& w = want[i];
    EXPECT_EQ(std::vector<double>({a[0], a[1], a[2], a[5], a[6], a[7], a[8]}),
              std::vector<double>({w.Value, w.Dx, w.Dy, w.x1, w.y1, w.x2, w.y2}))
        << i;
    EXPECT_EQ(dims[i].Ints[0], w.Pt) << i;
    EXPECT_EQ(dims[i].Texts[2].toUtf8(), w.S2) << i;
    EXPECT_EQ(dims[i].Texts[3].toUtf8(), w.S3) << i;
  }
  const TDrawCall rough = R.Of(K::kRough)[0];
  EXPECT_EQ(rough.Args, std::vector<Real>({20, 8, -90}));
  EXPECT_EQ(rough.Texts[0].toUtf8(), "0,4");
  const TDrawCall close = R.Of(K::kCloseViewTDemCloseLeaf)[0];
  ASSERT_EQ(close.Texts.size(), 4u);
  EXPECT_EQ(close.Texts[0].toUtf8(), " 58...62 HRCэ");
  EXPECT_EQ(close.Texts[1].toUtf8(), " Цементировать на глубину 0,5...0,8мм.");
  EXPECT_EQ(close.Texts[2].toUtf8(), "");
  EXPECT_EQ(close.Texts[3].toUtf8(), "");

  // a sheet that cannot be opened gets nothing more
  R.Clear();
  R.Answer = false;
  plate.dr2D();
  EXPECT_EQ(R.Calls.size(), 1u);
}

TEST_F(GuideBushing, DrawingsOfTheThreeBushingsInOrder)
{
  static TRecordModeler shared;  // the globals keep referring to it
  shared.Clear();
  for (TStampLeaderPinBushing* b : {&ColumnPlug, &PlugSlabUp, &PlugSlabDn}) {
    b->SetModeler(shared);
    SetSizes(*b, Pressed);
  }
  dr2D_Vtulka();
  std::vector<Integer> sheets;
  for (const TDrawCall& c : shared.Of(K::kLeafStampView1))
    sheets.push_back(c.Ints[0]);
  EXPECT_EQ(sheets, std::vector<Integer>({dsVtulka1, dsVtulkaUpSlab, dsVtulkaDnSlab}));
}

TEST_F(GuideBushing, AssemblyViewOverAClearedRegion)
{
  FixColumn = 0;
  struct TCase {
    int tl;
    std::vector<double> GroupYs;  // the y of each profile placed in the group
  };
  const TCase cases[] = {{1, {5.001, 4.999}}, {11, {5.001}}, {21, {4.999}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tl);
    R.Clear();
    Bush.dr2D_VZ(100, 5, 0, 1, c.tl);
    // group, its profiles, end, clear, the profile at its place
    ASSERT_FALSE(R.Calls.empty());
    EXPECT_EQ(R.Calls.front().Kind, K::kGroup);
    std::vector<double> ys, xs;
    size_t clear = 0;
    for (size_t i = 0; i < R.Calls.size(); ++i) {
      if (R.Calls[i].Kind == K::kMtr) {
        xs.push_back(R.Calls[i].Args[0]);
        ys.push_back(R.Calls[i].Args[1]);
      }
      if (R.Calls[i].Kind == K::kClearRegion) {
        clear = i;
        EXPECT_EQ(R.Calls[i - 1].Kind, K::kEndGroup);
      }
    }
    ASSERT_GT(clear, 0u);
    std::vector<double> want = c.GroupYs;
    want.push_back(5);
    ASSERT_EQ(ys.size(), want.size());
    for (size_t i = 0; i < ys.size(); ++i) {
      EXPECT_NEAR(ys[i], want[i], 1e-12) << i;
      EXPECT_NEAR(xs[i], i + 1 < ys.size() ? 120.001 : 120, 1e-12) << i;  // the shoulder at 100 + 20
    }
    EXPECT_EQ(R.Count(K::kDimL) + R.Count(K::kRough), 0);
  }
  // the profile drawn last carries the given line code: mirrored only
  R.Clear();
  Bush.dr2D_VZ(0, 0, 0, 1, 21);
  const auto lines = Segments(R);
  EXPECT_EQ(lines.back().y1 <= 0 && lines.back().y2 <= 0, true) << Dump(lines);

  // an absent detail or a bushing without a modeler draws nothing
  R.Clear();
  DieControlModel.SetExistDet(dsVtulka1, 0);
  Bush.dr2D_VZ(0, 0, 0, 1, 1);
  EXPECT_TRUE(R.Calls.empty());
  DieControlModel.SetExistDet(dsVtulka1, 19);
  TStampLeaderPinBushing bare(dsVtulka1, nullptr, nullptr);
  SetSizes(bare, Pressed);
  bare.dr2D_VZ(0, 0, 0, 1, 1);
  bare.dr2D();
  bare.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}
