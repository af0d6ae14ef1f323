// The round plate and the protective support: section, plan and support
// profiles and their sheets on the recording modeler; their bodies on the
// kernel modeler.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts2/CirclePlane.h"
#include "BaseDet/StdParts2/ColumnTail.h"
#include "BaseDet/StdParts2/MTail.h"
#include "BaseDet/StdParts2/ProtectSupport.h"
#include "BaseDet/TDemStr.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/KernelBody.h"
#include "tests/zoverorado/BaseDet/StdParts2/ProfileFigures.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

std::string Txt(const TString& S) { return S.toUtf8(); }

/// Circles of the radius about (x, y).
int CirclesAt(const TRecordModeler& M, double x, double y, double R)
{
  int n = 0;
  for (const TDrawCall& c : M.Of(TDrawCall::kCircle))
    n += std::fabs(c.Args[0] - x) < 1e-9 && std::fabs(c.Args[1] - y) < 1e-9 && std::fabs(c.Args[2] - R) < 1e-9;
  return n;
}

/// Frames pushed at (x, y) without a turn or a scale: where the holes are
/// drawn.
int FramesAt(const TRecordModeler& M, double x, double y)
{
  int n = 0;
  for (const TDrawCall& c : M.Of(TDrawCall::kMtr))
    n += c.Args == std::vector<Real>{x, y, 0, 1};
  return n;
}

/// The plate of the tests, 20 thick, radius 60, bolts of 6 with counterbores
/// of 10 x 8 on the column shank's circle of 40, the shank's M20 x 1.5; on
/// the detail 49, which the die holds.
struct TPlateSizes {
  TPlateSizes()
  {
    Shank.ThreadRadius = 10;
    Shank.ThreadStep = 1.5;
    Column.PlaceRadius = 40;
    for (int k = 1; k <= 4; ++k)
      Column.Angle[k] = 90 * (k - 1);
  }
  void Size(TCirclePlane& P) const
  {
    P.Thickness = 20;
    P.Radius = 60;
    P.BoltRadius = 6;
    P.BoltHeadRadius = 10;
    P.BoltHeadLen = 8;
  }
  TMTail Shank{0, nullptr, TConstruktor::Empty()};
  TColumnTail Column{0, nullptr, nullptr};
};

class RoundPlate : public StdPartsDie, public TPlateSizes
{
protected:
  RoundPlate() { Size(P); }
  void Section(Integer tl, Boolean isSize)
  {
    M.Clear();
    P.dr2D_V1(0, 0, 0, 1, 60, 40, 10, 10, 6, 20, 8, tl, isSize);
    ExpectBalancedPlacement(M);
  }
  TRecordModeler M;
  TCirclePlane P{49, &M, TConstruktor::Empty(), &Column, &Shank};
};

}  // namespace

TEST_F(RoundPlate, SectionByDrawingCode)
{
  // the sketch: the axis to the far face and the closed half contour, whose
  // area is the plate's 20 x 60 less the centre hole's 2 x 21 / 2 + 18 x 10
  Section(0, false);
  EXPECT_EQ(CountLine(M, -2, 0, 20, 0, 3), 1) << "the axis ends at the far face";
  EXPECT_EQ(LinesOn(M, 1, -1), 0) << "one half";
  EXPECT_NEAR(Area(M, 1), 1200 - 201, 1e-9) << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kHatch) + M.Count(TDrawCall::kEndObj) + M.Count(TDrawCall::kDimL), 0);
  for (const TDrawCall& c : Lines(M))
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 3) << "no thread line in a sketch";

  // a drawing: both halves, the two bolt holes the section plane cuts, the
  // hatch round them (the counterbore's wall at 40 + 10 on either side)
  Section(1, false);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1));
  EXPECT_GT(LinesOn(M, 1, -1), 3);
  EXPECT_EQ(CountLine(M, 0, 11, 20, 11, -2), 1) << "the thread's outer line";
  ASSERT_EQ(M.Count(TDrawCall::kHatch), 1);
  EXPECT_EQ(M.Of(TDrawCall::kHatch)[0].Args, (std::vector<Real>{45, 5}));
  EXPECT_EQ(M.Count(TDrawCall::kEndObj), 1);
  // each hole drawn, then cut out of the hatch, in its frame at (0, +-40):
  // the counterbore of radius 10 and 8 deep, the hole of 6 through the rest
  EXPECT_EQ(FramesAt(M, 0, 40), 2);
  EXPECT_EQ(FramesAt(M, 0, -40), 2);
  EXPECT_EQ(CountLine(M, 0, 10, 8, 10, 1), 2) << Dump(M);
  EXPECT_EQ(CountLine(M, 8, 6, 20, 6, 1), 2);
  const Integer withHoles = M.R2->HatchContour.Count;

  // codes 11 and 21: both halves in style 1, the hatch without holes
  for (Integer tl : {11, 21}) {
    SCOPED_TRACE(tl);
    Section(tl, false);
    EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1));
    EXPECT_GT(LinesOn(M, 1, -1), 3);
    EXPECT_EQ(M.Count(TDrawCall::kHatch), 1);
    EXPECT_EQ(FramesAt(M, 0, 40) + FramesAt(M, 0, -40), 0);
    EXPECT_EQ(CountLine(M, 0, 10, 8, 10, 1), 0);
    EXPECT_LT(M.R2->HatchContour.Count, withHoles) << "the outline without the holes";
  }
}

TEST_F(RoundPlate, SectionDimensionsAndThreadCallout)
{
  Section(1, true);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 7);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 2);
  const auto thread = DimsAt(M, 2, 10, 0, 0);
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0].Args[0], 20);
  EXPECT_EQ(Txt(thread[0].Texts[1]), "\u041c") << "the Cyrillic capital";
  EXPECT_EQ(Txt(thread[0].Texts[3]), "&04~   1.50-7H");
  const auto bolts = DimsAt(M, 20, 34, 20, 46);
  ASSERT_EQ(bolts.size(), 1u);
  EXPECT_EQ(bolts[0].Args[0], 12);
  EXPECT_EQ(Txt(bolts[0].Texts[3]), "4 отв");

  // without a shank no thread callout, the rest as before
  TCirclePlane Alone(49, &M, TConstruktor::Empty(), &Column, nullptr);
  M.Clear();
  Alone.dr2D_V1(0, 0, 0, 1, 60, 40, 10, 10, 6, 20, 8, 1, true);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 6);
  EXPECT_TRUE(DimsAt(M, 2, 10, 0, 0).empty());

  // a plate absent from the control model draws nothing
  TCirclePlane Absent(55, &M, TConstruktor::Empty(), &Column, &Shank);
  M.Clear();
  Absent.dr2D_V1(0, 0, 0, 1, 60, 40, 10, 10, 6, 20, 8, 1, true);
  Absent.dr2D_V2(0, 0, 0, 1, 60, 40, 10, 10, 6, 20, 8, 1, true);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(RoundPlate, PlanViewTakesTheColumnShanksFourAngles)
{
  Column.Angle[0] = 17;  // neither element 0 nor Count is read
  Column.Count = 1;
  const double A[] = {45, 135, 300, 90};
  for (int k = 1; k <= 4; ++k)
    Column.Angle[k] = A[k - 1];
  M.Clear();
  P.dr2D_V2(20, 0, 0, 1, 60, 40, 10, 10, 6, 20, 8, 1, true);
  ExpectBalancedPlacement(M);
  for (double a : A) {
    const double x = 40 * std::cos(a * Pi / 180), y = 40 * std::sin(a * Pi / 180);
    EXPECT_EQ(CirclesAt(M, x, y, 6), 1) << a;
    EXPECT_EQ(CirclesAt(M, x, y, 10), 1) << a;
  }
  EXPECT_EQ(CirclesAt(M, 0, 0, 9) + CirclesAt(M, 0, 0, 11) + CirclesAt(M, 0, 0, 40) + CirclesAt(M, 0, 0, 60), 4);

  // (base, value): (90, -45), (180, -45), (360, -60); none for 90
  const auto angles = M.Of(TDrawCall::kDimA);
  ASSERT_EQ(angles.size(), 3u);
  const double expected[][2] = {{90, 45}, {180, 45}, {360, 60}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(angles[i].Args[1], expected[i][0]) << i;
    EXPECT_EQ(angles[i].Args[0], expected[i][1]) << i;
    EXPECT_EQ(angles[i].Ints[0], 1) << "a negative value";
  }
  const auto dia = M.Of(TDrawCall::kDimD);
  ASSERT_EQ(dia.size(), 1u);
  EXPECT_EQ(dia[0].Args[0], 80);
  EXPECT_EQ(Txt(dia[0].Texts[3]), "&03~0,1");
}

TEST_F(RoundPlate, SheetAndMissingComplements)
{
  P.dr2D();
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{-10, -60}));
  const auto mtr = M.Of(TDrawCall::kMtr);
  ASSERT_GE(mtr.size(), 2u);
  EXPECT_EQ(mtr[0].Args, (std::vector<Real>{155, 0, 0, 1})) << "the section at 2 R + 35";
  const auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(Txt(close[0].Texts[0]), " 32...36 HRCэ");
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(close[0].Texts[i].Empty()) << "line 28 alone, without a number";

  // with either complement missing no part document and no sheet is opened
  for (int missing = 0; missing < 2; ++missing) {
    TCirclePlane Q(49, &M, TConstruktor::Empty(), missing == 0 ? nullptr : &Column,
                   missing == 1 ? nullptr : &Shank);
    Size(Q);
    M.Clear();
    Q.dr3D(0);
    Q.dr2D();
    EXPECT_TRUE(M.Calls.empty()) << missing;
  }
  // Show draws nothing even when designed
  P.Design = true;
  TGImage GI;
  P.Show(GI, 0xFF);
  EXPECT_EQ(GI.CountLElement, 0);
}

// The plate of the tests on the kernel modeler: the disc, 72000 pi, less the
// centre hole (two 1 mm cones of radii 11 and 10 and 18 of radius 10,
// 2020.667 pi) and four holes of 10 x 8 and 6 x 12 (4928 pi).
TEST_F(RoundPlate, BodyWithItsFourHoles)
{
  p7ktest::TReleasingModeler K;
  TCirclePlane Q(49, &K, TConstruktor::Empty(), &Column, &Shank);
  Size(Q);
  Q.dr3D(0);
  PkCube box;
  PkSolid* body = ValidBody(K, box);
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(CalculateVolume(*body), 204364.79, 0.1);
  EXPECT_NEAR((72000 - 2020 - 2.0 / 3 - 4928) * Pi, 204364.79, 0.01) << "the figure by hand";
  EXPECT_NEAR(box.pmin.z, -20, 1e-6);
  EXPECT_NEAR(box.pmax.z, 0, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 120, 1e-6);
  // each hole through the plate: the middle of its bore is not inside
  for (auto at : {std::pair<double, double>{40, 0}, {0, 40}, {-40, 0}, {0, -40}}) {
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(at.first, at.second, -15)), pl_Outside)
        << at.first << " " << at.second;
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(at.first, at.second, -4)), pl_Outside);
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(at.first * 1.3, at.second * 1.3, -15)), pl_Inside);
  }
  // the counterbore of radius 10 at the face z = 0, the hole of 6 below it
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(48, 0, -4)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(48, 0, -12)), pl_Inside);
}

namespace {

/// The support of the tests: body radius 10, flats of key 16, 60 long with
/// the thread 20 of radius 8, the flats' middle 15 from the free end face
/// (x = -40); on the detail 49.
class SupportProfile : public StdPartsDie
{
protected:
  SupportProfile()
  {
    S.Radius = 10;
    S.Key = 16;
    S.Len = 60;
    S.ThreadLen = 20;
    S.ThreadRadius = 8;
    S.LenToKey = 15;
  }
  void Draw(Integer tl, Boolean isSize)
  {
    M.Clear();
    const TCommonGeometry G(&M);
    G.dr2D_LapkaZapobizna_V1(0, 0, 0, 1, S.Radius, S.ThreadRadius, S.Len, S.ThreadLen, S.LenToKey, S.Key, 2, tl,
                             isSize);
    ExpectBalancedPlacement(M);
  }
  /// Segments between the two points in the style, either way round.
  int Either(double x1, double y1, double x2, double y2, int Style) const
  {
    return CountLine(M, x1, y1, x2, y2, Style) + CountLine(M, x2, y2, x1, y1, Style);
  }
  TRecordModeler M;
  TProtectSupport S{49, &M, TConstruktor::Empty()};
};

}  // namespace

TEST_F(SupportProfile, SketchAndDrawing)
{
  Draw(0, false);
  const auto lines = Lines(M);
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(CountLine(M, -42, 0, 22, 0, 3), 1) << "the axis";
  EXPECT_EQ(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(lines.back().Args[2], -40) << "closed along the axis to the free end";
  EXPECT_EQ(lines.back().Args[3], 0);
  EXPECT_EQ(Either(-40, 0, -40, 8, 1), 1) << "the free end face below its chamfer";
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kHatch), 0);

  Draw(1, true);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1)) << "both halves";
  // the flats seen from the side: 22 long about x = -25, 2 h = 12 high
  EXPECT_EQ(Either(-36, -6, -36, 6, 1), 1) << Dump(M);
  EXPECT_EQ(Either(-14, -6, -14, 6, 1), 1);
  EXPECT_EQ(Either(-36, 6, -14, 6, 1), 1);
  EXPECT_EQ(CountLine(M, 2, 7, 19, 7, 2) + CountLine(M, 2, -7, 19, -7, 2), 2) << "the thread's inner lines";
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 9) << "eight and the width across the flats";
  const auto thread = DimsAt(M, 18, -8, 18, 8);
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0].Args[0], 16);
  EXPECT_EQ(Txt(thread[0].Texts[1]) + "|" + Txt(thread[0].Texts[3]), "M|-8g") << "the Latin capital";
  const auto flats = DimsAt(M, -36, 6, -14, 6);
  ASSERT_EQ(flats.size(), 1u);
  EXPECT_EQ(flats[0].Args[0], 22);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1) << "the section through the flats";
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[1].Args, (std::vector<Real>{-25, -55, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kRough), 1);

  // a key wider than the body: h stays real
  S.Key = 30;
  Draw(1, false);
  EXPECT_EQ(Either(-36, -std::sqrt(125.0), -36, std::sqrt(125.0), 1), 1);
}

TEST_F(SupportProfile, SheetOriginAndNoPreview)
{
  for (auto c : {std::pair<double, double>{9.5, -10}, {9.4, -9}}) {
    S.Radius = c.first;
    M.Clear();
    S.dr2D();
    const auto sheet = M.Of(TDrawCall::kLeafStampView1);
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(sheet[0].Args, (std::vector<Real>{40, c.second})) << c.first;
    const auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
    ASSERT_EQ(close.size(), 1u);
    for (const TString& t : close[0].Texts)
      EXPECT_TRUE(t.Empty());
  }
  // the groove's view "A" at scale 4
  bool caption = false;
  for (const TDrawCall& c : M.Of(TDrawCall::kText))
    caption |= Txt(c.Text).rfind("A(", 0) == 0;
  EXPECT_TRUE(caption);

  S.Design = true;
  TGImage GI;
  S.Show(GI, 0xFF);
  EXPECT_EQ(GI.CountLElement, 0);
}

// The stud on the kernel modeler lies along z, the free end face at z = 40
// and the threaded end at z = -20: the flats are planar faces at x = +-8,
// 22 long about z = 25.
TEST_F(SupportProfile, BodyWithItsFlats)
{
  p7ktest::TReleasingModeler K;
  TProtectSupport B(49, &K, TConstruktor::Empty());
  B.Radius = 10;
  B.Key = 16;
  B.Len = 60;
  B.ThreadLen = 20;
  B.ThreadRadius = 8;
  B.LenToKey = 15;
  B.dr3D(0);
  PkCube box;
  PkSolid* body = ValidBody(K, box);
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(box.pmin.z, -20, 1e-6);
  EXPECT_NEAR(box.pmax.z, 40, 1e-6);
  const std::vector<PkCube> flats = FlatFaces(*body, 0);
  ASSERT_EQ(flats.size(), 2u);
  EXPECT_NEAR(std::fabs(flats[0].pmin.x - flats[1].pmin.x), 16, 1e-6);
  for (const PkCube& f : flats) {
    EXPECT_NEAR(f.pmax.z - f.pmin.z, 22, 1e-6);
    EXPECT_NEAR(40 - (f.pmax.z + f.pmin.z) / 2, 15, 1e-6);
    EXPECT_NEAR(f.pmax.y - f.pmin.y, 12, 1e-6) << "2 h across";
  }
}
