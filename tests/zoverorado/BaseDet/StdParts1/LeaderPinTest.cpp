// The guide pillar and the direct column: the pillar's catalogue choice, its
// outline, second view and drawing on the recording modeler, both part files
// on the kernel modeler, the preview and the stream records.
#include "BaseDet/StdParts1/LeaderPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "BaseDet/StdParts1/DirectColumn.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// A die whose guide pillar (17) and a column (18) are present.
class LeaderPins : public StdPartsDie
{
protected:
  LeaderPins()
  {
    Model.SetExistDet(17, 17);
    Model.SetExistDet(18, 18);
  }

  /// The pillar d 20 x 125 of the catalogue: collar 28 x 6, fitted parts
  /// of radius 10, 14 before the collar and 16 beyond it.
  static void Size(TSocketLeaderPin& P)
  {
    P.Radius = 10;
    P.FRadius = 10;
    P.OFRadius = 10;
    P.Len = 125;
    P.OFLen = 14;
    P.FLen = 16;
    P.CollarHeight = 6;
    P.CollarRadius = 14;
  }
};

/// The outline of check figures: r42 = r41 = 10, r43 14, taper 8, working
/// part 125, 14 before and 16 beyond the collar of 6, placed with mx 6 so
/// that the collar's left face lands on the origin.
void Outline(const TSocketLeaderPin& P, Integer tl, Boolean isSize, Real ix45 = 0, Real ix43 = 22, Real r44 = 0,
             Real x44 = 0)
{
  P.dr2D_LeaderPin_V1(6, 0, 0, 1, 10, 10, 14, 8, 125, 14, 6, ix43, tl, isSize, ix45, r44, x44);
}

/// How many recorded arcs of the kind have the centre and radius (1e-4).
int CountArc(const TRecordModeler& M, double xc, double yc, double r)
{
  int n = 0;
  for (const TDrawCall& c : M.Of(TDrawCall::kArcPoints))
    if (std::fabs(c.Args[0] - xc) < 1e-4 && std::fabs(c.Args[1] - yc) < 1e-4 && std::fabs(c.Args[2] - r) < 1e-4)
      ++n;
  return n;
}

/// The recorded arcs as text, for failure messages.
std::string Arcs(const TRecordModeler& M)
{
  std::ostringstream s;
  for (const TDrawCall& c : M.Of(TDrawCall::kArcPoints))
    s << "(" << c.Args[0] << ", " << c.Args[1] << ") r " << c.Args[2] << " from (" << c.Args[3] << ", " << c.Args[4]
      << ") to (" << c.Args[5] << ", " << c.Args[6] << ")\n";
  return s.str();
}

/// The recorded texts of the kind (kText: the text itself; others: their
/// first text argument).
std::vector<TString> Texts(const TRecordModeler& M, TDrawCall::TKind Kind)
{
  std::vector<TString> t;
  for (const TDrawCall& c : M.Of(Kind))
    t.push_back(Kind == TDrawCall::kText ? c.Text : c.Texts.front());
  return t;
}

struct TBox {
  double dx, dy, dz, z0, z1;
};

TBox Box(const PkSolid* Body)
{
  PkCube b;
  Body->GetGabarit(b);
  return {b.pmax.x - b.pmin.x, b.pmax.y - b.pmin.y, b.pmax.z - b.pmin.z, b.pmin.z, b.pmax.z};
}

}  // namespace

TEST_F(LeaderPins, CatalogueChoice)
{
  ZV_NEED_CATALOGUE();
  // the first catalogue use of the process: Set loads the catalogue itself
  TSocketLeaderPin pin(17, nullptr, nullptr, nullptr);
  pin.FRadius = 7;
  pin.Key = 33;
  pin.ThreadLen = pin.ThreadRadius = 5;
  const Integer row = pin.Set(5, 10, 20, 130);
  ASSERT_NE(row, 0);
  EXPECT_EQ(pin.Radius, 10);
  EXPECT_EQ(pin.Len, 125);
  EXPECT_EQ(pin.FLen, 16);
  EXPECT_EQ(pin.OFRadius, 10);
  EXPECT_EQ(pin.CollarHeight, 6);
  EXPECT_EQ(pin.CollarRadius, 14);
  EXPECT_EQ(pin.OFLen, 14);
  EXPECT_EQ(pin.ThreadRadius, 0);
  EXPECT_EQ(pin.ThreadLen, 0);
  EXPECT_EQ(pin.Code, 5000 + row);
  EXPECT_EQ(pin.Code, 5006);
  EXPECT_TRUE(pin.Design);
  EXPECT_EQ(pin.FRadius, 7);
  EXPECT_EQ(pin.Key, 33);
  EXPECT_EQ(ControlModel.GetCodeDet(17).ID, 5);
  EXPECT_EQ(ControlModel.GetCodeDet(17).Index, row);

  // 90 is below the group's shortest length: the retry takes L 100
  EXPECT_EQ(pin.Set(5, 10, 20, 90), 5);
  EXPECT_EQ(pin.Len, 100);
  EXPECT_EQ(pin.Code, 5005);

  // another family: nothing changes
  EXPECT_EQ(pin.Set(4, 10, 20, 130), 0);
  EXPECT_EQ(pin.Code, 5005);
  EXPECT_TRUE(pin.Design);

  // no diameter fits: not designed, the sizes stay
  EXPECT_EQ(pin.Set(5, 200, 20, 130), 0);
  EXPECT_FALSE(pin.Design);
  EXPECT_EQ(pin.Len, 100);
  EXPECT_EQ(pin.Code, 5005);
}

// The outline of the check figures: x41 139, x43 22, the ring groove at
// Xk -123 and the taper's first fillet; no key lines and no arrow without a
// key.
TEST_F(LeaderPins, OutlineFigures)
{
  TRecordModeler M;
  const TSocketLeaderPin pin(17, &M, nullptr, nullptr);
  Outline(pin, 1, true);
  ExpectBalancedPlacement(M);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 2);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[1].Args, (std::vector<Real>{-6, 0, 0, 1}));
  EXPECT_EQ(CountLine(M, 24, 0, -141, 0, 3), 1) << "the axis from x43 + 2 to -2 - x41";
  // the ring groove: radius 2 about (-123, 11.7) from (-121.9464, 10)
  bool groove = false;
  for (const TDrawCall& c : M.Of(TDrawCall::kArcPoints))
    groove = groove || (std::fabs(c.Args[0] + 123) < 1e-4 && std::fabs(c.Args[1] - 11.7) < 1e-4 &&
                        std::fabs(c.Args[2] - 2) < 1e-4 && std::fabs(c.Args[3] + 121.9464) < 1e-4 &&
                        std::fabs(c.Args[4] - 10) < 1e-4 && std::fabs(c.Args[5] + 124.0536) < 1e-4 &&
                        std::fabs(c.Args[6] - 10) < 1e-4);
  EXPECT_TRUE(groove);
  // the taper's first fillet of radius 4 lies under the corner (-131, 10):
  // tangent to y = 10 at x -131 + 4 tan 15 and centred 4 below it
  const double t15 = std::tan(M_PI / 12);
  EXPECT_EQ(CountArc(M, -131 + 4 * t15, 6, 4), 1) << Arcs(M);
  // the end fillet of 1.6 in the corner (-139, 10 - 8 tan 30)
  EXPECT_EQ(CountArc(M, -139 + 1.6, 10 - 8 * 0.5773502691896257 - 1.6 * std::tan(M_PI / 6), 1.6), 1);
  // the ring groove's centre line and the end face of the fitted part
  EXPECT_EQ(CountLine(M, -123, 10, -123, -10, 3), 1);
  EXPECT_EQ(CountLine(M, 22, 0, 22, 9.5, 1), 1);
  EXPECT_EQ(M.Count(TDrawCall::kWPointer), 0);
  for (const TDrawCall& l : Lines(M))
    EXPECT_FALSE(std::fabs(std::fabs(l.Args[1]) - 9.798) < 1e-3 && l.Args[0] == 0) << "no key lines";
  // the 23 annotations less the empty ones of the tapped hole (9 to 11)
  EXPECT_EQ(M.Count(TDrawCall::kCut), 1);
  EXPECT_EQ(M.Count(TDrawCall::kDimR), 2);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 3);
  EXPECT_EQ(Texts(M, TDrawCall::kRough), (std::vector<TString>{Str("0,8"), Str("0,4"), Str("3,2")}));
}

// The forms by tl and the sizes that switch parts of the outline.
TEST_F(LeaderPins, OutlineFormsAndEdgeCases)
{
  TRecordModeler M;
  const TSocketLeaderPin pin(17, &M, nullptr, nullptr);
  auto keyLines = [&M] {
    return CountLine(M, 0, 9.797959, 6, 9.797959, 1) + CountLine(M, 0, -9.797959, 6, -9.797959, 1);
  };

  // a key of 20: two edge lines over the collar and the view arrow
  Outline(pin, 1, true, 20);
  EXPECT_EQ(keyLines(), 2) << Dump(M);
  ASSERT_EQ(M.Count(TDrawCall::kWPointer), 1);
  EXPECT_EQ(M.Of(TDrawCall::kWPointer)[0].Args[0], 47);

  // tl 21: the mirrored halves only, no key lines
  M.Clear();
  Outline(pin, 21, false, 20);
  EXPECT_EQ(keyLines(), 0);
  EXPECT_EQ(CountLine(M, 22, 0, 22, -9.5, 1), 1);
  EXPECT_EQ(CountLine(M, 22, 0, 22, 9.5, 1), 0);
  // tl 11: the upper half only
  M.Clear();
  Outline(pin, 11, false, 20);
  EXPECT_EQ(CountLine(M, 22, 0, 22, 9.5, 1), 1);
  EXPECT_EQ(CountLine(M, 22, 0, 22, -9.5, 1), 0);

  // the fitted part beyond the collar shorter than the collar: a plain
  // collar face, no end chamfer and annotations 13 to 16 left out
  M.Clear();
  Outline(pin, 1, true, 0, 4);
  EXPECT_EQ(CountLine(M, 6, 0, 6, 14, 1), 1) << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 2);
  for (const TString& t : Texts(M, TDrawCall::kText))
    EXPECT_NE(t, Str("B"));

  // a sketch: one closed contour of contour lines, only the groove's centre
  // line added by isSize, the flat's plan not drawn
  M.Clear();
  Outline(pin, 0, true);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 0);
  EXPECT_EQ(CountLine(M, -139, 0, 22, 0, 1), 1) << "the run along the axis closes the contour";
  EXPECT_EQ(CountArc(M, -127.053565, 0, 1.053565), 0) << "no plan of the flat";
  int style3 = 0;
  for (const TDrawCall& l : Lines(M))
    style3 += l.Attr == 3;
  EXPECT_EQ(style3, 2) << "the axis and the groove's centre line";

  // the tapped hole M12 x 20: the drill point 5 below the thread, the
  // thread end, the entry chamfer; in a sketch all contour lines
  M.Clear();
  Outline(pin, 0, false, 0, 22, 6, 20);
  EXPECT_EQ(CountLine(M, -139, 0, -5, 0, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, -5, 0, -3, 5, 1), 1);
  EXPECT_EQ(CountLine(M, 21, 5, 22, 6, 1), 1);
  EXPECT_EQ(CountLine(M, 22, 6, 22, 9.5, 1), 1);
}

// The flat's plan runs from the working part's relief groove to the taper,
// its rounded ends true arcs of the slot's half width.
TEST_F(LeaderPins, PlanOfTheFlat)
{
  TRecordModeler M;
  const TSocketLeaderPin pin(17, &M, nullptr, nullptr);
  Outline(pin, 11, false);
  const double k = 1.053565375285274;
  const std::vector<TDrawCall> arcs = M.Of(TDrawCall::kArcPoints);
  int ends = 0;
  for (const TDrawCall& c : arcs)
    if (std::fabs(c.Args[2] - k) < 1e-6) {
      ++ends;
      EXPECT_NEAR(std::hypot(c.Args[3] - c.Args[0], c.Args[4] - c.Args[1]), k, 1e-9) << "starts on its circle";
      EXPECT_NEAR(std::hypot(c.Args[5] - c.Args[0], c.Args[6] - c.Args[1]), k, 1e-9) << "ends on its circle";
    }
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(CountLine(M, -123 + k, k, -131, k, 1), 0);
  EXPECT_EQ(CountLine(M, -123 - k, k, -131, k, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, -18 - k, k, -123 + k, k, 1), 1);
}

// The detail drawing: without a tapped hole no second view and the groove
// detail "A"; with ThreadLen the second view at scale 2 and the detail "В".
TEST_F(LeaderPins, DetailDrawing)
{
  TRecordModeler M;
  TSocketLeaderPin pin(17, &M, nullptr, nullptr);
  Size(pin);
  pin.dr2D();
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  ExpectBalancedPlacement(M);
  std::vector<TString> texts = Texts(M, TDrawCall::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], Str("A(   4.00:1)"));
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0);

  M.Clear();
  pin.ThreadLen = 12;
  pin.Key = 21;
  pin.dr2D();
  ExpectBalancedPlacement(M);
  texts = Texts(M, TDrawCall::kText);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], Str("Вид А"));
  EXPECT_EQ(texts[1], Str("Б-Б"));
  EXPECT_EQ(texts[2], Str("Г(2:1)"));
  EXPECT_EQ(texts[3], Str("В(   4.00:1)"));
  bool scale2 = false;
  for (const TDrawCall& c : M.Of(TDrawCall::kMtr))
    scale2 = scale2 || (c.Args[1] == -114 && c.Args[3] == 2);
  EXPECT_TRUE(scale2) << "the section below the end view at scale 2";
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1);
  // ThreadRadius 0: the outline has no tapped hole (no hidden lines)
  for (const TDrawCall& l : Lines(M))
    EXPECT_NE(l.Attr, 4);
}

// The part file of the catalogue pillar d 20 x 125 without a tapped hole:
// taper 2, 161 long, 28 across the collar; the flat cut 0.2 deep between z
// 6 and 125.
TEST_F(LeaderPins, PartFileOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  TSocketLeaderPin pin(17, &K, nullptr, nullptr);
  Size(pin);
  pin.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(17, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  const TBox b = Box(body);
  // the collar's fitted-end face on the origin, the working end at 145
  EXPECT_NEAR(b.dz, 161, 1e-6);
  EXPECT_NEAR(b.z1, 145, 1e-6);
  EXPECT_NEAR(b.dy, 28, 1e-6);
  EXPECT_NEAR(b.dx, 28, 1e-6);
  // the flat on the -x side
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-9.9, 0, 100)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(9.9, 0, 100)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-9.9, 0, 130)), pl_Inside) << "beyond the flat";
  // the taper of 2: at 1 from the working end the radius is 10 - tan 30
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 9.6, 144)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 9.6, 142.5)), pl_Inside);
  // the round collar
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(12, 0, 3)), pl_Inside);
}

// With a tapped hole the taper is 8 long, two cones rounded by 4 where it
// leaves the working part and by 1.6 at the end face: the end's corner at
// radius 10 - 8 tan 30 = 5.381, the round meets the face at 5.381 - 1.6
// tan 30 = 4.457 and, 0.05 from the face, reaches 4.457 + 0.397 = 4.854.
TEST_F(LeaderPins, TappedPartFileOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  TSocketLeaderPin pin(17, &K, nullptr, nullptr);
  Size(pin);
  pin.ThreadRadius = 4;
  pin.ThreadLen = 12;
  pin.Key = 21;
  pin.dr3D(0);
  const PkSolid* body = K.getLastSolid();
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  const TBox b = Box(body);
  EXPECT_NEAR(b.z1, 145, 1e-6);
  EXPECT_NEAR(b.dz, 161, 1e-6);
  EXPECT_NEAR(b.dx, 21, 1e-6) << "the keyed collar";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 5.1, 144.95)), pl_Outside) << "the end face's round";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 4.7, 144.95)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 7.5, 141)), pl_Inside) << "on the taper: radius 7.69";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 7.9, 141)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, -15)), pl_Outside) << "the tapped hole";
}

// Key 21: two cuts leave 21 across the collar of radius 14 over its height
// of 6; each takes a circular segment at 10.5 from the axis.
TEST_F(LeaderPins, KeyedCollarOnTheKernel)
{
  auto build = [this](Real Key, double& Volume, TBox& B) {
    p7ktest::TReleasingModeler K;
    TSocketLeaderPin pin(17, &K, nullptr, nullptr);
    Size(pin);
    pin.Key = Key;
    pin.dr3D(0);
    const PkSolid* body = K.getLastSolid();
    ASSERT_TRUE(body);
    EXPECT_TRUE(IsSolidValid(*body));
    EXPECT_TRUE(body->IsClosed());
    Volume = CalculateVolume(*body);
    B = Box(body);
    if (Key != 0) {
      EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(12, 0, 3)), pl_Outside);
      EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-12, 0, 3)), pl_Outside);
      EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(10, 0, 3)), pl_Inside);
      EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 13, 3)), pl_Inside);
    }
  };
  double round = 0, keyed = 0;
  TBox r{}, k{};
  build(0, round, r);
  build(21, keyed, k);
  const double R = 14, d = 10.5;
  const double segment = R * R * std::acos(d / R) - d * std::sqrt(R * R - d * d);
  EXPECT_NEAR(round - keyed, 2 * 6 * segment, 1e-3);  // 533.095
  EXPECT_NEAR(r.dx, 28, 1e-6);
  EXPECT_NEAR(k.dx, 21, 1e-6);
  EXPECT_NEAR(k.dy, 28, 1e-6);
  EXPECT_NEAR(k.dz, 161, 1e-6);
}

TEST_F(LeaderPins, StreamAndPreview)
{
  TSocketLeaderPin pin(17, nullptr, nullptr, nullptr);
  Size(pin);
  pin.LD.Set(-60, -30);
  pin.RU.Set(80, 45);
  pin.Key = 21;
  pin.ThreadLen = 12;
  pin.Code = 5006;
  pin.Design = true;

  // the rectangle first, in its own order
  RoundTrip(97, [&](TKmfData& S) { pin.toStream(S); },
            [&](TKmfData& S) {
              std::vector<Real> first;
              for (int i = 0; i < 4; ++i)
                first.push_back(S.ReadReal());
              EXPECT_EQ(first, (std::vector<Real>{-60, 45, 80, -30}));
              EXPECT_EQ(S.ReadBoolean(), true);
              EXPECT_EQ(S.ReadInteger(), 5006);
            });

  TSocketLeaderPin back(17, nullptr, nullptr, nullptr);
  RoundTrip(97, [&](TKmfData& S) { pin.toStream(S); }, [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.RU.x, 80);
  EXPECT_EQ(back.LD.y, -30);
  EXPECT_EQ(back.Key, 21);
  EXPECT_EQ(back.ThreadLen, 12);
  EXPECT_EQ(back.Code, 5006);
  EXPECT_TRUE(back.Design);

  // version 48: no Key in the record, 2 FRadius + 1 instead
  TSocketLeaderPin old(17, nullptr, nullptr, nullptr);
  RoundTrip(
      48,
      [&](TKmfData& S) {
        for (Real v : {-60.0, 45.0, 80.0, -30.0})
          S.Write(v);
        S.Write(static_cast<Byte>(1));
        S.Write(static_cast<Integer>(5006));
        for (Real v : {125.0, 16.0, 10.0, 14.0, 10.0, 10.0, 6.0, 14.0, 0.0, 0.0})
          S.Write(v);
      },
      [&](TKmfData& S) { old.fromStream(S); });
  EXPECT_EQ(old.Key, 21);
  EXPECT_EQ(old.Len, 125);

  // a cut record changes nothing
  RoundTrip(97, [&](TKmfData& S) { S.Write(1.0); }, [&](TKmfData& S) { old.fromStream(S); });
  EXPECT_EQ(old.Len, 125);
  EXPECT_EQ(old.RU.x, 80);

  // a pillar with a complement writes no rectangle
  const TSocketLeaderPin companion(18, nullptr, nullptr, nullptr);
  TSocketLeaderPin inner(17, nullptr, &companion, nullptr);
  inner.Design = true;
  inner.Code = 5006;
  RoundTrip(97, [&](TKmfData& S) { inner.toStream(S); },
            [&](TKmfData& S) {
              EXPECT_EQ(S.ReadBoolean(), true);
              EXPECT_EQ(S.ReadInteger(), 5006);
            });

  // the preview: circles of the working radius in the pillar's own order
  TGImage G;
  pin.Design = false;
  pin.Show(G, 0xFF);
  EXPECT_EQ(G.CountLElement, 0);
  pin.Design = true;
  pin.Show(G, 0xFF);
  ASSERT_EQ(G.CountLElement, 5);
  const double corners[][2] = {{-60, 45}, {-60, -30}, {80, 45}, {80, -30}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(G.LElements[i + 1].xc, corners[i][0]) << i;
    EXPECT_EQ(G.LElements[i + 1].yc, corners[i][1]) << i;
    EXPECT_EQ(G.LElements[i + 1].R, 10);
  }

  // the copy takes the ten sizes, not Key or the rectangle
  TSocketLeaderPin copy(17, nullptr, nullptr, nullptr);
  copy = pin;
  EXPECT_EQ(copy.ThreadLen, 12);
  EXPECT_EQ(copy.Len, 125);
  EXPECT_EQ(copy.Key, 0);
  EXPECT_EQ(copy.RU.x, 0);
  EXPECT_FALSE(copy.Design);
}

// ---------------------------------------------------------------------------
// The direct column

namespace {

/// A column Len 100 with tails of radius 8 and 15 long, working radius 10.
void SizeColumn(TDirectColumn& C, Real SupportLen)
{
  C.Radius = 10;
  C.TailRadius = 8;
  C.TailLen = 15;
  C.Len = 100;
  C.SupportLen = SupportLen;
}

}  // namespace

// Len - SupportLen - 2 TailLen of exactly 1 is a two-tail column; 1.01 is a
// column without a right tail, ending in its own chamfer.
TEST_F(LeaderPins, ColumnTailsAndTheRightEnd)
{
  TRecordModeler M;
  TDirectColumn col(18, &M, TConstruktor::Empty());
  SizeColumn(col, 69);
  EXPECT_EQ(col.RightEnd(), 84);
  col.dr2D_V1(0, 0, 0, 1, 0, false);
  ExpectBalancedPlacement(M);
  // the right tail from 84 to the shoulder at 69, the left one of 16
  EXPECT_EQ(CountLine(M, 84, 0, 84, 6.4, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 82.4, 8, 72, 8, 1), 1);
  EXPECT_EQ(CountLine(M, -3, 8, -14.4, 8, 1), 1);
  EXPECT_EQ(CountLine(M, -16, 0, 84, 0, 1), 1);

  // with isSize rows 4, 5, 7 and 10 are there for the left tail
  M.Clear();
  col.dr2D_KolonkaMehSt_V1(0, 0, 0, 1, 10, 8, 100, 84, 69, 1, true);
  const Integer twoTailDims = M.Count(TDrawCall::kDimL), twoTailRoughs = M.Count(TDrawCall::kRough);
  M.Clear();
  col.dr2D_KolonkaMehSt_V1(0, 0, 0, 1, 10, 8, 84, 84, 69, 1, true);
  EXPECT_EQ(twoTailDims - M.Count(TDrawCall::kDimL), 3);
  EXPECT_EQ(twoTailRoughs - M.Count(TDrawCall::kRough), 1);

  // 1.01: x79 = SupportLen, the working part ends in the 1.6 chamfer
  M.Clear();
  SizeColumn(col, 68.99);
  EXPECT_EQ(col.RightEnd(), 68.99);
  col.dr2D_V1(0, 0, 0, 1, 0, false);
  EXPECT_EQ(CountLine(M, 68.99, 0, 68.99, 8.4, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 68.99, 8.4, 67.39, 10, 1), 1);
  for (const TDrawCall& l : Lines(M))
    EXPECT_LE(std::max(l.Args[0], l.Args[2]), 68.99 + 1e-9) << "nothing runs past the end\n" << Dump(M);

  // tl 11: the axis overhangs both ends by 2; an absent column draws nothing
  M.Clear();
  SizeColumn(col, 69);
  col.dr2D_V1(0, 0, 0, 1, 11, false);
  EXPECT_EQ(CountLine(M, -18, 0, 86, 0, 3), 1);
  TDirectColumn absent(40, &M, TConstruktor::Empty());
  SizeColumn(absent, 69);
  M.Clear();
  absent.dr2D_V1(0, 0, 0, 1, 1, false);
  EXPECT_TRUE(M.Calls.empty());
}

// A catalogue column is drawn with the pillar's outline (taper 4, ring
// groove) and its part file turned end for end; an own column's part file
// is 100 long.
TEST_F(LeaderPins, ColumnOutlineAndPartFile)
{
  TRecordModeler M;
  TDirectColumn col(18, &M, TConstruktor::Empty());
  SizeColumn(col, 69);
  col.Code = 50001;
  col.dr2D_V1(0, 0, 0, 1, 1, true);
  EXPECT_EQ(CountArc(M, -88, 11.7, 2), 1) << "the ring groove 8 past the taper of 4";
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0) << "no annotations";

  for (Integer code : {0, 50001}) {
    p7ktest::TReleasingModeler K;
    TDirectColumn part(18, &K, TConstruktor::Empty());
    SizeColumn(part, 69);
    part.Code = code;
    part.dr3D(0);
    const PkSolid* body = P7K::ADP.PfA(18, 0, 0);
    ASSERT_TRUE(body) << code;
    EXPECT_TRUE(IsSolidValid(*body));
    const TBox b = Box(body);
    if (code == 0) {
      // the own outline from -16 to 84 along -z
      EXPECT_NEAR(b.dz, 100, 1e-6);
      EXPECT_NEAR(b.z1, 16, 1e-6);
      EXPECT_NEAR(b.dx, 20, 1e-6);
    } else {
      // the pillar's outline 100 + 15 long, turned: the working end at -115
      EXPECT_NEAR(b.dz, 115, 1e-6);
      EXPECT_NEAR(b.z0, -115, 1e-6);
      EXPECT_NEAR(b.dx, 20, 1e-6);
    }
    P7K::ADP.Clear(true);
  }
}

TEST_F(LeaderPins, ColumnStreamAndDrawing)
{
  TDirectColumn col(18, nullptr, TConstruktor::Empty());
  SizeColumn(col, 69);
  col.Code = 7;
  TDirectColumn back(18, nullptr, TConstruktor::Empty());
  RoundTrip(93, [&](TKmfData& S) { col.toStream(S); }, [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.SupportLen, 69);
  EXPECT_EQ(back.Code, 7);
  // version 92: SupportLen = Len - 2 TailLen
  RoundTrip(
      92, [&](TKmfData& S) { StdPart::WriteRecord(S, col, {10, 8, 15, 100}); },
      [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.SupportLen, 70);

  TRecordModeler M;
  TDirectColumn drawn(18, &M, TConstruktor::Empty());
  SizeColumn(drawn, 69);
  drawn.dr2D();
  const std::vector<TDrawCall> close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].Texts[0], Str(" $*;$ Размеры для справок"));
  EXPECT_EQ(close[0].Texts[1], Str(" Неуказанные радиусы скруглений  0.5 мм "));
  EXPECT_EQ(Texts(M, TDrawCall::kText), (std::vector<TString>{Str("A(   4.00:1)")}));
}
