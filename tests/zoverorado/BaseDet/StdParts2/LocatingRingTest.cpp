// The column shank and the locating ring with its disc: their records,
// previews, profiles and sheets on the recording modeler.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseDet/StdParts2/ColumnTail.h"
#include "BaseDet/StdParts2/LocatingRing.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/ProfileFigures.h"
#include "tests/zoverorado/BaseDet/StdParts2/RingSizes.h"

namespace {

std::vector<Byte> Bytes(const TDetail& D)
{
  TKmfData out;
  D.toStream(out);
  return std::vector<Byte>(out.Data(), out.Data() + out.CountDataBufer);
}

/// Reads Record into D from a memory stream; the stream's error flag.
bool Read(TDetail& D, const std::vector<Byte>& Record)
{
  TKmfData out;
  for (Byte b : Record)
    out.Write(b);
  std::vector<Byte> block;
  out.to(block);
  TKmfData in;
  in.from(block);
  D.fromStream(in);
  return in.Error();
}

/// The column shank of the tests: radius 20, key 30, 80 long with the
/// thread side 25 of radius 12 (flat end face at x = -55, thread end 25).
void Size(TColumnTail& C)
{
  C.Radius = 20;
  C.Key = 30;
  C.Len = 80;
  C.ThreadLen = 25;
  C.ThreadRadius = 12;
}

std::string Txt(const TString& S) { return S.toUtf8(); }

}  // namespace

TEST(ColumnAndRingRecords, SizesRoundTripAndRefusedCounts)
{
  TColumnTail C(0, nullptr, nullptr);
  std::vector<Byte> b = Bytes(C);
  ASSERT_EQ(b.size(), 97u);
  for (Byte x : b)
    EXPECT_EQ(x, 0);
  TLocatingRing R(0, 0, nullptr, nullptr, nullptr);
  b = Bytes(R);
  ASSERT_EQ(b.size(), 153u);
  for (Byte x : b)
    EXPECT_EQ(x, 0);

  // every field written comes back
  Size(C);
  C.Design = true;
  C.Code = 3;
  C.Count = 4;
  C.PlaceRadius = 100;
  for (int i = 0; i < 5; ++i)
    C.Angle[i] = 10 * i + 1;
  TColumnTail C2(0, nullptr, nullptr);
  EXPECT_FALSE(Read(C2, Bytes(C)));
  EXPECT_EQ(Bytes(C2), Bytes(C));
  EXPECT_EQ(C2.Count, 4);
  EXPECT_EQ(C2.Angle[4], 41);
  EXPECT_EQ(C2.ThreadRadius, 12);

  R.Design = true;
  R.Thickness = 1;
  R.FixBoltHeadLen = 13;
  R.CountFix = 5;
  R.FixAngle[4] = 7;
  TLocatingRing R2(0, 0, nullptr, nullptr, nullptr);
  EXPECT_FALSE(Read(R2, Bytes(R)));
  EXPECT_EQ(Bytes(R2), Bytes(R));
  EXPECT_EQ(R2.FixBoltHeadLen, 13);
  EXPECT_EQ(R2.CountFix, 5);

  // a count outside 0..5 is refused: nothing changes, the flag is raised
  C.Count = 7;
  TColumnTail C3(0, nullptr, nullptr);
  EXPECT_TRUE(Read(C3, Bytes(C)));
  EXPECT_EQ(Bytes(C3), Bytes(TColumnTail(0, nullptr, nullptr)));
  R.CountFix = -1;
  TLocatingRing R3(0, 0, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Read(R3, Bytes(R)));
  EXPECT_EQ(Bytes(R3), Bytes(TLocatingRing(0, 0, nullptr, nullptr, nullptr)));
  // a short record as well
  b = Bytes(R2);
  b.pop_back();
  EXPECT_TRUE(Read(R3, b));
  EXPECT_EQ(R3.CountFix, 0);
}

TEST(ColumnAndRingPreview, CirclesOnTheirCircle)
{
  TColumnTail C(0, nullptr, nullptr);
  C.Radius = 7;
  C.Count = 3;
  C.PlaceRadius = 100;
  C.Angle[1] = 120;
  C.Angle[2] = 240;
  TGImage none;
  C.Show(none, 0xFF);
  EXPECT_EQ(none.CountLElement, 0) << "not in the design";

  C.Design = true;
  TGImage GI;
  C.Show(GI, 0xFF);
  ASSERT_EQ(GI.CountLElement, 4) << "the colour and three circles";
  const double at[][2] = {{100, 0}, {-50, 86.603}, {-50, -86.603}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(GI.LElements[i + 1].xc, at[i][0], 1e-3) << i;
    EXPECT_NEAR(GI.LElements[i + 1].yc, at[i][1], 1e-3) << i;
    EXPECT_EQ(GI.LElements[i + 1].R, 7);
  }
  // a count beyond the five angles draws five circles
  C.Count = 9;
  TGImage five;
  C.Show(five, 0xFF);
  EXPECT_EQ(five.CountLElement, 6);

  TLocatingRing R(0, 0, nullptr, nullptr, nullptr);
  R.Design = true;
  R.FixRadius = 35;
  R.FixBoltRadius = 5;
  R.CountFix = 2;
  R.FixAngle[1] = 90;
  TGImage ring;
  R.Show(ring, 0xFF);
  ASSERT_EQ(ring.CountLElement, 3);
  EXPECT_NEAR(ring.LElements[2].xc, 0, 1e-9);
  EXPECT_NEAR(ring.LElements[2].yc, 35, 1e-9);
  EXPECT_EQ(ring.LElements[2].R, 5);
}

class ColumnProfile : public StdPartsDie
{
protected:
  ColumnProfile() { Size(C); }
  void Draw(Integer tl, Boolean isSize)
  {
    M.Clear();
    C.dr2D_V1(0, 0, 0, 1, C.Radius, C.ThreadRadius, C.Len - C.ThreadLen, C.Len, C.Key, tl, isSize);
    ExpectBalancedPlacement(M);
  }
  TRecordModeler M;
  TColumnTail C{49, &M, nullptr};
};

TEST_F(ColumnProfile, SketchDrawingAndAbsentDetail)
{
  Draw(0, false);
  const auto lines = Lines(M);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(CountLine(M, -57, 0, 27, 0, 3), 1) << "the axis";
  EXPECT_EQ(LinesOn(M, 1, -1), 0) << "one half";
  // closed: from the threaded end's centre back to it along the axis
  EXPECT_EQ(lines[1].Args[0], 25);
  EXPECT_EQ(lines[1].Args[1], 0);
  EXPECT_EQ(lines.back().Args[2], 25);
  EXPECT_EQ(lines.back().Args[3], 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kRough), 0);

  Draw(1, true);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1)) << "both halves";
  // the step to the flat at y63 / 2 = 15 in the drawing
  EXPECT_EQ(CountLine(M, -40, 20, -40, 15, 1), 1);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 10) << "nine and the end view's key";
  EXPECT_EQ(M.Count(TDrawCall::kRough), 4);
  const auto m8 = DimsAt(M, -55, -4, -55, 4);
  ASSERT_EQ(m8.size(), 1u);
  EXPECT_EQ(m8[0].Args[0], 8);
  EXPECT_EQ(Txt(m8[0].Texts[1]) + "|" + Txt(m8[0].Texts[2]) + "|" + Txt(m8[0].Texts[3]), "M||-7H");
  const auto thread = DimsAt(M, 24, -12, 24, 12);
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0].Args[0], 24);
  EXPECT_EQ(Txt(thread[0].Texts[1]) + "|" + Txt(thread[0].Texts[3]), "M|-8g");
  // the end view's key, placed at (-45, 20 + 20 + 15)
  const auto key = DimsAt(M, std::sqrt(400.0 - 225), -15, std::sqrt(400.0 - 225), 15);
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(Txt(key[0].Texts[2]), "h12");
  EXPECT_EQ(M.Of(TDrawCall::kMtr).back().Args, (std::vector<Real>{-45, 55, 0, 1}));
  ASSERT_EQ(M.Count(TDrawCall::kShelf), 1);

  // a detail absent from the control model: nothing
  TColumnTail Absent(55, &M, nullptr);
  Size(Absent);
  M.Clear();
  Absent.dr2D_V1(0, 0, 0, 1, 20, 12, 55, 80, 30, 1, true);
  EXPECT_EQ(M.Count(TDrawCall::kLine) + M.Count(TDrawCall::kMtr) + M.Count(TDrawCall::kDimL), 0);
}

// The ring of radius 50 with a 30 bore, 20 thick, its base step of radius
// 45 and 5 long, bolts of 5.5 with counterbores of 9 x 6 on a circle of 35.
class RingSection : public StdPartsDie
{
protected:
  void Draw(Real RBase, Real t, Integer tl, Boolean isSize)
  {
    M.Clear();
    R.dr2D_LocatingRing_V1(0, 0, 0, 1, RBase, 50, 15, t, 45, 5, 20, 35, 5.5, 9, 4, 6, tl, isSize);
    ExpectBalancedPlacement(M);
  }
  TRecordModeler M;
  TLocatingRing R{0, 0, &M, nullptr, nullptr};
};

TEST_F(RingSection, SketchAndDrawing)
{
  Draw(45, 0, 0, false);
  EXPECT_EQ(CountLine(M, -3, 0, 23, 0, 3), 1) << "the axis";
  EXPECT_EQ(LinesOn(M, 1, -1), 0) << "no mirror";
  for (const TDrawCall& c : Lines(M))
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 3);
  EXPECT_EQ(M.Count(TDrawCall::kHatch) + M.Count(TDrawCall::kEndObj) + M.Count(TDrawCall::kDimL), 0);
  // the step's face at x = 5 from the outer radius towards its fillet
  EXPECT_EQ(CountLine(M, 18, 50, 5, 50, 1), 1);

  R.CountFix = 2;  // read by no part of the section
  Draw(45, 1, 31, true);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 2) << "one per half";
  EXPECT_EQ(M.Count(TDrawCall::kEndObj), 2);
  EXPECT_GT(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 8);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 5);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 2) << "the bevel and the cone";
  const auto bolt = DimsAt(M, 0, 29.5, 0, 40.5);
  ASSERT_EQ(bolt.size(), 1u);
  EXPECT_EQ(bolt[0].Args[0], 11);
  EXPECT_EQ(Txt(bolt[0].Texts[3]), "4 отв.");
  // The hole is drawn in its own frame at (x0, r10): with the step radius
  // 45 above the bolt circle from the step (x0 = 5), 14 long, its 6 deep
  // counterbore after it; with a step radius of 30 below the circle the hole
  // is 5 shorter, so the counterbore ends at the far face, x = 5 + 9 + 6.
  const auto holeAt = [this] {
    for (const TDrawCall& c : M.Of(TDrawCall::kMtr))
      if (c.Args[1] == 35)
        return c.Args[0];
    return -1.0;
  };
  EXPECT_EQ(holeAt(), 5);
  EXPECT_EQ(CountLine(M, 14, 9, 20, 9, 1), 2) << "in each half 14 long, then the counterbore";
  Draw(30, 0, 11, false);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 0);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1) << "one half";
  EXPECT_EQ(holeAt(), 5);
  EXPECT_EQ(CountLine(M, 9, 9, 15, 9, 1), 1) << "9 long, the counterbore to 5 + 15";
  // no step: the bolt hole starts at the near face, whose outer corner is
  // chamfered 0.5
  Draw(50, 0, 11, false);
  EXPECT_EQ(holeAt(), 0);
  EXPECT_EQ(CountLine(M, 0.5, 50, 0, 49.5, 1), 1) << Dump(M);
}

// The test ring and its disc (RingSizes.h) on the recording modeler.
class RingDrawings : public StdPartsDie
{
protected:
  RingDrawings() { SizeTestRing(R, Column); }
  void Plan(TDcDetail Det)
  {
    M.Clear();
    R.dr2D_V2(0, 0, 0, 1, Det, 1, true);
    ExpectBalancedPlacement(M);
  }
  /// Circles of the radius.
  int Circles(double Radius) const
  {
    int n = 0;
    for (const TDrawCall& c : M.Of(TDrawCall::kCircle))
      n += std::fabs(c.Args[2] - Radius) < 1e-9;
    return n;
  }
  std::string BoltCircleTolerance() const
  {
    for (const TDrawCall& c : M.Of(TDrawCall::kDimD))
      if (c.Args[0] == 70)
        return Txt(c.Texts[3]);
    return "none";
  }
  TRecordModeler M;
  TColumnTail Column{0, nullptr, nullptr};
  TLocatingRing R{49, 50, &M, nullptr, &Column};
};

TEST_F(RingDrawings, PlanViews)
{
  Plan(50);
  EXPECT_EQ(Circles(4.5), 4) << "the disc's columns";
  EXPECT_EQ(Circles(0), 1) << "no bore";
  EXPECT_EQ(Circles(5.5), 3);
  EXPECT_EQ(Circles(3), 0) << "no pins with a base step";
  const auto angles = M.Of(TDrawCall::kDimA);
  ASSERT_EQ(angles.size(), 4u);
  EXPECT_EQ(angles[1].Args[0], 45) << "135 from the base 180";
  EXPECT_EQ(angles[1].Args[1], 180);
  EXPECT_EQ(angles[1].Ints[0], 1) << "value -45";
  EXPECT_EQ(BoltCircleTolerance(), "&03~0,1");

  Plan(49);
  EXPECT_EQ(Circles(4.5), 0) << "the ring has no column holes";
  EXPECT_EQ(Circles(20), 1) << "the bore";
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 0);

  // pins: their angle dimension unless the first pin sits at the first column
  R.BaseThickness = 0;
  Plan(49);
  EXPECT_EQ(Circles(3), 2);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 1);
  EXPECT_EQ(BoltCircleTolerance(), "&03~0,01");
  R.PinAngle = 45;
  Plan(49);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 0);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 1);

  // without a column shank nothing, not even a frame
  TLocatingRing Alone(49, 50, &M, nullptr, nullptr);
  M.Clear();
  Alone.dr2D_V2(0, 0, 0, 1, 50, 1, true);
  Alone.dr2D_Vo(0, 0, 0, 1, 50, 2);
  EXPECT_EQ(M.Count(TDrawCall::kMtr) + M.Count(TDrawCall::kCircle), 0);
}

TEST_F(RingDrawings, SheetsShowEachPartsSection)
{
  R.dr2D();
  const auto sheets = M.Of(TDrawCall::kLeafStampView1);
  ASSERT_EQ(sheets.size(), 2u);
  ASSERT_EQ(M.Count(TDrawCall::kCloseViewTDemCloseLeaf), 2);
  // split the record at the disc's sheet
  size_t disc = 0;
  for (size_t i = 0, seen = 0; i < M.Calls.size(); ++i)
    if (M.Calls[i].Kind == TDrawCall::kLeafStampView1 && ++seen == 2)
      disc = i;
  auto count = [&](size_t from, size_t to, double x1, double y1, double x2, double y2) {
    int n = 0;
    for (size_t i = from; i < to; ++i) {
      const TDrawCall& c = M.Calls[i];
      n += c.Kind == TDrawCall::kLine && c.Attr == 1 && c.Args == std::vector<Real>{x1, y1, x2, y2};
    }
    return n;
  };
  // the disc's far face runs down to the axis in both halves
  EXPECT_EQ(count(disc, M.Calls.size(), 20, 50 - 1.7320508075688772, 20, 0), 1);
  EXPECT_EQ(count(disc, M.Calls.size(), 20, -(50 - 1.7320508075688772), 20, 0), 1);
  EXPECT_EQ(count(0, disc, 20, 50 - 1.7320508075688772, 20, 0), 0) << "the ring's section is another";
  int hatches = 0;
  for (size_t i = disc; i < M.Calls.size(); ++i)
    hatches += M.Calls[i].Kind == TDrawCall::kHatch;
  EXPECT_EQ(hatches, 2) << "one per half of the disc";
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 4);
}
