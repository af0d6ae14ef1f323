// The column clamp: its insertion round a column, its plan and section on
// the recording modeler, its part file on the kernel modeler, its preview
// and its stream record.
#include "BaseDet/StdParts1/Clamper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// Where the bearing arc meets the prism's sides: 9 + 25 - sqrt(561).
const double Face = 9 + 25 - std::sqrt(561.0);
/// Half the chord of the slot's end at the leg's inner face: sqrt(18.81).
const double HalfChord = std::sqrt(18.81);

/// A die whose column clamp (34) is present.
class Clampers : public StdPartsDie
{
protected:
  Clampers() { Model.SetExistDet(34, 1); }
};

/// How many arcs about (xc, yc) of radius r were recorded (1e-4).
int CountArc(const TRecordModeler& M, double xc, double yc, double r)
{
  int n = 0;
  for (const TDrawCall& c : M.Of(TDrawCall::kArcPoints))
    if (std::fabs(c.Args[0] - xc) < 1e-4 && std::fabs(c.Args[1] - yc) < 1e-4 && std::fabs(c.Args[2] - r) < 1e-4)
      ++n;
  return n;
}

std::vector<double> DimValues(const TRecordModeler& M)
{
  std::vector<double> v;
  for (const TDrawCall& d : M.Of(TDrawCall::kDimL))
    v.push_back(d.Args[0]);
  return v;
}

void ExpectNear(const std::vector<double>& Got, const std::vector<double>& Want, double Eps)
{
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t i = 0; i < Got.size(); ++i)
    EXPECT_NEAR(Got[i], Want[i], Eps) << "item " << i;
}

}  // namespace

TEST_F(Clampers, DerivedSizes)
{
  const TClamper clamp(34, nullptr);
  EXPECT_NEAR(clamp.Sagitta(), 1.3146, 1e-4);
  EXPECT_NEAR(clamp.HalfChord(), 4.3370, 1e-4);
}

// Column of radius 16 at (50, 20): the clamps' origins 16 + 1 + 9 = 26 from
// its centre, each x axis pointing at the column, the y axis turned -90
// (reversed) or +90 degrees from it.
TEST_F(Clampers, ThreeClampsRoundAColumn)
{
  struct Case {
    double x;
    bool reversed;
    std::vector<std::vector<double>> calls;  // point, x axis, y axis
  };
  const double c = 0.5, s = std::sqrt(3.0) / 2;
  const std::vector<Case> cases = {
      {50, true,
       {{24, 20, 12, 1, 0, 0, 0, -1, 0},
        {63, 20 - 26 * s, 12, -c, s, 0, s, c, 0},
        {63, 20 + 26 * s, 12, -c, -s, 0, -s, c, 0}}},
      // left of the y axis the first clamp stands at 180 degrees
      {-50, false,
       {{-24, 20, 12, -1, 0, 0, 0, -1, 0},
        {-63, 20 + 26 * s, 12, c, -s, 0, s, c, 0},
        {-63, 20 - 26 * s, 12, c, s, 0, -s, c, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    TRecordModeler M;
    const TClamper clamp(34, &M);
    clamp.Add(k.x, 20, 12, 16, k.reversed, true);
    const std::vector<TDrawCall> added = M.Of(TDrawCall::kAddDetailAxle);
    ASSERT_EQ(added.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      ExpectNear(added[i].Args, k.calls[i], 1e-9);
      EXPECT_EQ(added[i].Ints, (std::vector<Integer>{34, 0}));
    }
    EXPECT_NEAR(added[1].Args[1], k.x > 0 ? -2.5167 : 42.5167, 1e-4);
  }

  // Not wanted, or the clamp absent: nothing is inserted.
  TRecordModeler M;
  const TClamper clamp(34, &M);
  clamp.Add(50, 20, 12, 16, true, false);
  Model.SetExistDet(34, 0);
  clamp.Add(50, 20, 12, 16, true, true);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(Clampers, PlanByLineType)
{
  struct Case {
    Integer tl;
    bool outline, slot, lines;
  };
  for (const Case& k : {Case{0, true, true, true}, Case{1, false, true, false}, Case{2, true, false, false},
                        Case{3, true, true, true}}) {
    SCOPED_TRACE(k.tl);
    TRecordModeler M;
    const TClamper clamp(34, &M);
    clamp.drPryzymPlan(5, 6, 30, 1, k.tl, false);
    ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
    EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{5, 6, 30, 1}));
    ExpectBalancedPlacement(M);
    EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
    // the outline: the sides up to the bearing arc about the column's centre
    EXPECT_EQ(CountLine(M, -8, 8, Face, 8, 1), k.outline) << Dump(M);
    EXPECT_EQ(CountLine(M, Face, -8, -8, -8, 1), k.outline);
    EXPECT_EQ(CountLine(M, -8, -8, -8, 8, 1), k.outline);
    EXPECT_EQ(CountArc(M, 34, 0, 25), k.outline);
    // the slot, 9 wide from -8 to 4.5
    EXPECT_EQ(CountLine(M, -3.5, -4.5, 0, -4.5, 1), k.slot);
    EXPECT_EQ(CountLine(M, 0, 4.5, -3.5, 4.5, 1), k.slot);
    EXPECT_EQ(CountArc(M, 0, 0, 4.5) + CountArc(M, -3.5, 0, 4.5), 2 * k.slot);
    // the leg's inner face, seen through the slot and hidden beyond it
    EXPECT_EQ(CountLine(M, -4.7, -HalfChord, -4.7, HalfChord, 1), k.lines);
    EXPECT_EQ(CountLine(M, -4.7, HalfChord, -4.7, 8, 4), k.lines);
    EXPECT_EQ(CountLine(M, -10, 0, 11, 0, 3), k.lines);
    EXPECT_EQ(Lines(M).size(), 3u * k.outline + 2u * k.slot + 6u * k.lines);
  }

  // The bearing arc runs from side to side through (9, 0), counter-clockwise.
  TRecordModeler M;
  const TClamper clamp(34, &M);
  clamp.drPryzymPlan(0, 0, 0, 1, 1, true);
  ExpectNear(DimValues(M), {9, 16, 9, 17, 18.3146}, 1e-4);
  M.Clear();
  clamp.drPryzymPlan(0, 0, 0, 1, 2, false);
  const TDrawCall arc = M.Of(TDrawCall::kArcPoints)[0];
  ExpectNear(arc.Args, {34, 0, 25, 10.3146, 8, 10.3146, -8}, 1e-4);
  EXPECT_EQ(arc.Napr, 1);

  M.Clear();
  Model.SetExistDet(34, 0);
  clamp.drPryzymPlan(0, 0, 0, 1, 0, true);
  clamp.drPryzymRozr(0, 0, 0, 1, 1, true);
  clamp.drPryzymRozrPrav(0, 0, 0, 1, true);
  EXPECT_TRUE(M.Calls.empty()) << "an absent clamp draws nothing";
}

// The L-section: the leg from x -8 to -4.7 on y = 0, the flange from 6.3 to
// 9.6 out to the bearing face, both corners rounded about (-1.7, 3.3).
TEST_F(Clampers, SectionAsSketchAndAsView)
{
  TRecordModeler M;
  const TClamper clamp(34, &M);
  clamp.drPryzymRozr(0, 0, 0, 1, 0, false);
  ExpectBalancedPlacement(M);
  for (const auto& l : std::vector<std::vector<double>>{{-4.7, 0, -8, 0},
                                                      {-8, 0, -8, 3.3},
                                                      {-1.7, 9.6, Face, 9.6},
                                                      {Face, 9.6, Face, 6.3},
                                                      {Face, 6.3, -1.7, 6.3},
                                                      {-4.7, 3.3, -4.7, 0}})
    EXPECT_EQ(CountLine(M, l[0], l[1], l[2], l[3], 1), 1) << l[0] << " " << l[1] << "\n" << Dump(M);
  EXPECT_EQ(CountArc(M, -1.7, 3.3, 6.3), 1);
  EXPECT_EQ(CountArc(M, -1.7, 3.3, 3.0), 1);
  EXPECT_EQ(CountLine(M, 34, 0, 34, 10, 3), 1) << "the axis line of a sketch";
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0);
  EXPECT_EQ(Lines(M).size(), 7u);

  // A view: the edges and the hatched leg under the slot and flange beyond it.
  M.Clear();
  clamp.drPryzymRozr(0, 0, 0, 1, 1, true);
  EXPECT_EQ(CountLine(M, 34, 0, 34, 10, 3), 0);
  EXPECT_EQ(CountLine(M, -8, 3.3, -4.7, 3.3, 1), 1);
  EXPECT_EQ(CountLine(M, 4.5, 6.3, 4.5, 9.6, 1), 1);
  EXPECT_EQ(CountLine(M, 9, 6.3, 9, 9.6, 1), 1);
  const std::vector<TDrawCall> hatch = M.Of(TDrawCall::kHatch);
  ASSERT_EQ(hatch.size(), 1u);
  EXPECT_EQ(hatch[0].Args, (std::vector<Real>{45, 3}));
  EXPECT_EQ(M.Count(TDrawCall::kEndObj), 1);
  TContour hatched(M.R2->HatchContour);
  ASSERT_EQ(hatched.Count, 8);
  TRect2D box;
  hatched.Rect(box);
  EXPECT_NEAR(box.LD.x, -8, 1e-9);
  EXPECT_NEAR(box.RU.x, 9, 1e-9);
  EXPECT_NEAR(box.LD.y, 0, 1e-9);
  EXPECT_NEAR(box.RU.y, 9.6, 1e-9);
  ExpectNear(DimValues(M), {6.3, 9.6, 3.3}, 1e-9);

  // Mirrored: every x negated, always a view in style 1, no sizes.
  M.Clear();
  clamp.drPryzymRozrPrav(0, 0, 0, 1, true);
  EXPECT_EQ(CountLine(M, 4.7, 0, 8, 0, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 1.7, 9.6, -Face, 9.6, 1), 1);
  EXPECT_EQ(CountArc(M, 1.7, 3.3, 6.3), 1);
  EXPECT_EQ(CountLine(M, -4.5, 6.3, -4.5, 9.6, 1), 1);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
  TRect2D mirrored;
  TContour(M.R2->HatchContour).Rect(mirrored);
  EXPECT_NEAR(mirrored.LD.x, -9, 1e-9);
  EXPECT_NEAR(mirrored.RU.x, 8, 1e-9);
}

TEST_F(Clampers, DrawingSheet)
{
  TRecordModeler M;
  const TClamper clamp(34, &M);
  clamp.dr2D();
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{40, 0}));
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].Args, (std::vector<Real>{0, -50, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 5 + 3);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kCloseViewTDemCloseLeaf);
}

// The part file: the section lies on the XOZ plane, whose sketch y runs
// along -z, and is extruded 8 each way; the plan's outline trims the
// flange's front to the bearing arc, and the slot is cut from z = -3.3
// down through the flange.
TEST_F(Clampers, PartOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  const TClamper clamp(34, &K);
  clamp.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(34, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 18.3146, 1e-3);
  EXPECT_NEAR(box.pmin.x, -8, 1e-6);
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 16, 1e-6);
  EXPECT_NEAR(box.pmin.z, -9.6, 1e-6);
  EXPECT_NEAR(box.pmax.z, 0, 1e-6);
  const struct {
    PkCartPoint3D p;
    PkePointLocation where;
  } probes[] = {
      {{-6, 0, -1.5}, pl_Inside},   // the leg's foot under the slot
      {{-6, 0, -5}, pl_Outside},    // the leg where the slot goes through
      {{-6, 6, -5}, pl_Inside},     // the leg beside the slot
      {{2, 0, -8}, pl_Outside},     // the slot in the flange
      {{7, 0, -8}, pl_Inside},      // the flange beyond the slot
      {{9.5, 0, -8}, pl_Outside},   // beyond the bearing arc on the middle
      {{9.5, 7.9, -8}, pl_Inside},  // before it near the side
  };
  for (const auto& k : probes)
    EXPECT_EQ(ClassifyPoint(*body, k.p), k.where) << k.p.x << " " << k.p.y << " " << k.p.z;

  // The section: the leg's foot 3.3 square, a quarter ring of radii 3 and
  // 6.3 and the flange from -1.7 to the face, 3.3 thick; 16 wide. The arc
  // takes a segment of 625 asin(0.32) - 8 sqrt(561) from the flange. The
  // slot (x from -8 to 4.5, 9 wide) takes the section's height above 3.3
  // over its plan, summed here in thin strips across x.
  const double section = 3.3 * 3.3 + M_PI / 4 * (6.3 * 6.3 - 9) + (Face + 1.7) * 3.3;
  const double segment = 625 * std::asin(0.32) - 8 * std::sqrt(561.0);
  double slot = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double x = -8 + 12.5 * (i + 0.5) / n;
    const double width = x < -3.5 ? 2 * std::sqrt(20.25 - (x + 3.5) * (x + 3.5))
                         : x < 0  ? 9
                                  : 2 * std::sqrt(20.25 - x * x);
    const double u = x + 1.7;
    const double height = u >= 0 ? 3.3 : std::sqrt(39.69 - u * u) - (u > -3 ? std::sqrt(9 - u * u) : 0);
    slot += width * height * 12.5 / n;
  }
  EXPECT_NEAR(CalculateVolume(*body), 16 * section - 3.3 * segment - slot, 1e-2);

  TString name, marking, note;
  EXPECT_FALSE(P7K::GetAttrName(body, name, marking, note)) << "no name of its own";
  EXPECT_EQ(marking, Str("Прижим колонки")) << marking.toUtf8();
  EXPECT_EQ(note, Str("ПК-25-16")) << note.toUtf8();
  Integer type = 0;
  EXPECT_TRUE(P7K::GetAttrTypeDet(body, type));
  EXPECT_EQ(type, 25);
}

TEST(ClamperParts, PreviewSetsThePenOnlyAndTheRecordIsDesignAndCode)
{
  TClamper clamp(34, nullptr);
  TGImage canvas;
  clamp.Show(canvas, 0x0000FF);
  clamp.Design = true;
  clamp.Show(canvas, 0x0000FF);
  EXPECT_EQ(canvas.CountLElement, 1) << "the pen of a designed clamp, nothing drawn";

  clamp.Code = 77;
  RoundTrip(
      50, [&](TKmfData& S) { clamp.toStream(S); },
      [](TKmfData& S) {
        TClamper read(34, nullptr);
        read.fromStream(S);
        EXPECT_TRUE(read.Design);
        EXPECT_EQ(read.Code, 77);
        EXPECT_FALSE(S.Error());
      });
  // a record cut short changes nothing
  TKmfData cut;
  cut.Write(static_cast<Byte>(1));
  std::vector<Byte> bytes;
  cut.to(bytes);
  TKmfData in;
  in.from(bytes);
  TClamper read(34, nullptr);
  read.Code = 5;
  read.fromStream(in);
  EXPECT_FALSE(read.Design);
  EXPECT_EQ(read.Code, 5);
}
