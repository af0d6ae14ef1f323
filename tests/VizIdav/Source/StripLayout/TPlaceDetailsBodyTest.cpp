// The strip body, the strip with the windows of a punch, the picture of the
// layout and the chaining of a kernel contour.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "Service/GImage/GImage.h"
#include "Service/P7K/drModelerP7K.h"

#include "tests/VizIdav/Source/StripLayout/StripLayoutTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <vector>

using p7kmath::FaceAtZ;
using p7kmath::Held;

namespace {

/// The strip layout of the 50 x 16 rectangle with a right step knife at the
/// second step cutting 2.5: MinX -44.5, MaxX 9, MinY -27.5, MaxY 25, on the
/// plane z = 1.5, shifted by -150 across the feed.
void KnifeLayout(TPlaceDetails& L, Integer viewSteps)
{
  TGImage image;
  Rect50x16Layout(L);
  ASSERT_TRUE(L.Make1Det(image));
  L.StepKnifedStep = 1;
  L.StepKnifeCut = 2.5;
  L.GapByWidthRight = 2;
  L.GapByWidthLeft = 3;
  L.UnionGaps = TPlaceDetails::mStepKnifeRight;
  L.CountViewStep = viewSteps;
  L.DeltaZ = 1.5;
  L.EvalStrip();
  ASSERT_NEAR(L.MinX, -44.5, 1e-9);
  ASSERT_NEAR(L.MinY, -27.5, 1e-9);
}

PkCube Box(const PkSolid* s) { return p7ktest::Box(s); }
double Area(const PkSolid* s) { return s ? CalculateArea(*s) : -1; }
double Volume(const PkSolid* s) { return s ? CalculateVolume(*s) : -1; }

/// The edges of the top face of a 10 x 6 box lying on [x0, x0 + 10] x [y0, y0 + 6], as one chain.
void PunchFaceEdges(const PkSolid& box, P7K::TAOfBoundedEdge& edges)
{
  const P7K::TAOfEdge face(FaceAtZ(box, 5));
  for (Integer i = 0; i < face.Count; ++i)
    edges.Add(face[i]);
  ASSERT_TRUE(edges.SortEdges(0, nullptr));
}

}  // namespace

TEST(PlaceDetailsBody, StripProfileFaceAndSolid)
{
  TPlaceDetails L;
  KnifeLayout(L, 4);
  P7K::TModelerP7K m;  // the results are held by the test

  // The profile on z = 1.5; the leg of zero length at the absent left knife is skipped.
  Held<PkSolid> face(L.drStrip(m, 0));
  ASSERT_TRUE(face);
  const PkContour* sketch = m.R3->ISketch;
  ASSERT_NE(sketch, nullptr);
  const std::vector<std::pair<Real, Real>> points = {{-44.5, -177.5}, {-44.5, -125}, {-24.5, -125}, {58.5, -125},
                                                      {58.5, -175},   {-24.5, -175}, {-24.5, -177.5}};
  ASSERT_EQ(sketch->GetSegmentsCount(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PkCartPoint a = sketch->GetSegment(i)->GetStartPoint();
    const PkCartPoint b = sketch->GetSegment(i)->GetEndPoint();
    const auto& next = points[(i + 1) % points.size()];
    EXPECT_NEAR(a.x, points[i].first, 1e-9) << i;
    EXPECT_NEAR(a.y, points[i].second, 1e-9) << i;
    EXPECT_NEAR(b.x, next.first, 1e-9) << i;
    EXPECT_NEAR(b.y, next.second, 1e-9) << i;
  }
  // Full width 52.5 for the first 20, then 50 wide for 83.
  EXPECT_NEAR(Area(face.get()), 20 * 52.5 + 83 * 50, 1e-6);
  EXPECT_FALSE(face->IsClosed());
  const PkCube fb = Box(face.get());
  EXPECT_NEAR(fb.pmin.z, 1.5, 1e-9);
  EXPECT_NEAR(fb.pmax.z, 1.5, 1e-9);

  Held<PkSolid> solid(L.drStrip(m, -1.5));
  ASSERT_TRUE(solid);
  EXPECT_NEAR(Volume(solid.get()), 7800, 1e-6);
  const PkCube sb = Box(solid.get());
  EXPECT_NEAR(sb.pmin.z, 0, 1e-9);
  EXPECT_NEAR(sb.pmax.z, 1.5, 1e-9);
  EXPECT_NEAR(sb.pmin.x, -44.5, 1e-9);
  EXPECT_NEAR(sb.pmax.x, 58.5, 1e-9);
  EXPECT_NEAR(sb.pmin.y, -177.5, 1e-9);
  EXPECT_NEAR(sb.pmax.y, -125, 1e-9);

  Held<PkSolid> up(L.drStrip(m, 2));
  ASSERT_TRUE(up);
  EXPECT_NEAR(Box(up.get()).pmax.z, 3.5, 1e-9);

  // Without a step the strip runs from MinX to MaxX only, whatever the view steps.
  L.DieStep = 0;
  Held<PkSolid> shortStrip(L.drStrip(m, 0));
  ASSERT_TRUE(shortStrip);
  EXPECT_NEAR(Area(shortStrip.get()), 20 * 52.5 + 33.5 * 50, 1e-6);
  EXPECT_NEAR(Box(shortStrip.get()).pmax.x, 9, 1e-9);

  // Two knives widen the strip to 55 and narrow both sides after the first 20.
  L.DieStep = 16.5;
  L.UnionGaps |= TPlaceDetails::mStepKnifeLeft;
  L.EvalStrip();
  Held<PkSolid> twoKnives(L.drStrip(m, 0));
  EXPECT_NEAR(Area(twoKnives.get()), 20 * 55 + 83 * 50, 1e-6);

  // A layout without a position has no strip.
  L.APositionDets.Clear();
  L.EvalStrip();
  EXPECT_EQ(L.drStrip(m, -1.5), nullptr);
}

TEST(PlaceDetailsBody, PunchWindowsCutIntoACopyOfTheStrip)
{
  TPlaceDetails L;
  KnifeLayout(L, 5);
  P7K::TModelerP7K m;  // the results are held by the test
  Held<PkSolid> strip(L.drStrip(m, -1.5));
  ASSERT_TRUE(strip);
  const double stripVolume = (20 * 52.5 + 99.5 * 50) * 1.5;
  ASSERT_NEAR(Volume(strip.get()), stripVolume, 1e-6);
  P7K::SetAttrInteger(strip.get(), "SheetDetailAnalyzer_Step", -2);
  strip->SetItemName(41);
  const std::size_t stripFaces = strip->GetFacesCount();

  // The face of a 10 x 6 punch inside the first step, above the strip.
  Held<PkSolid> punch(pktest::Box(-5, -153, 0, 10, 6, 5));
  P7K::TAOfBoundedEdge edges;
  PunchFaceEdges(*punch, edges);

  struct Case {
    Integer first, windows;
  } cases[] = {{1, 4}, {3, 2}, {0, 5}, {4, 1}};
  for (const Case& c : cases) {
    Held<PkSolid> cut(L.ViewCutPuanson(m, strip.get(), edges, c.first));
    ASSERT_TRUE(cut) << c.first;
    EXPECT_NEAR(Volume(cut.get()), stripVolume - c.windows * 10 * 6 * 1.5, 1e-6) << c.first;
    Integer step = 0;
    EXPECT_TRUE(P7K::GetAttrInteger(cut.get(), "SheetDetailAnalyzer_Step", step));
    EXPECT_EQ(step, -2);
    TString name, marking, note;
    ASSERT_TRUE(P7K::GetAttrName(cut.get(), name, marking, note));
    EXPECT_EQ(name.toUtf8(), "Модель полосы");
    EXPECT_EQ(marking.toUtf8(), "Модель полосы");
    EXPECT_EQ(note.toUtf8(), "");
    // The cut body is the strip's: its item name, and its faces the cut left
    // whole keep their names (its first face is one).
    EXPECT_EQ(cut->GetItemName(), 41u);
    EXPECT_EQ(cut->GetFace(0)->GetName(), strip->GetFace(0)->GetName());
  }
  // The strip itself is left as it was.
  EXPECT_NEAR(Volume(strip.get()), stripVolume, 1e-6);
  EXPECT_EQ(strip->GetFacesCount(), stripFaces);

  // A blank's outline that splits the strip's top stays after a window is
  // cut elsewhere: the later punches are picked on it.
  const auto topFaces = [](const PkSolid& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.GetFacesCount(); ++i) {
      PkCube b;
      s.GetFace(i)->GetGabarit(b);
      n += b.pmin.z > 1.5 - 1e-6 ? 1 : 0;
    }
    return n;
  };
  RPArray<PkContour> outline;
  outline.Add(pktest::Rectangle(-5 + 2 * L.DieStep, -153, 5 + 2 * L.DieStep, -147));
  RPArray<PkFace> top;
  for (std::size_t i = 0; i < strip->GetFacesCount(); ++i) {
    PkCube b;
    strip->GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 1.5 - 1e-6)
      top.Add(strip->GetFace(i));
  }
  PkSolid* splitRaw = nullptr;
  ASSERT_EQ(SplitSolid(*strip, cm_Copy, PkPlacement3D(PkCartPoint3D(0, 0, 10), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                       sv_Both, outline, false, top, PkMergingFlags(), PkSNameMaker(4), splitRaw),
            rt_Success);
  Held<PkSolid> split(splitRaw);
  PkRefItem::DropRef(outline[0]);
  ASSERT_EQ(topFaces(*split), 2);
  Held<PkSolid> beside(L.ViewCutPuanson(m, split.get(), edges, 4));
  ASSERT_TRUE(beside);
  EXPECT_NEAR(Volume(beside.get()), stripVolume - 10 * 6 * 1.5, 1e-6);
  EXPECT_EQ(topFaces(*beside), 2);

  // No edges, or no step to cut at: nothing.
  EXPECT_EQ(L.ViewCutPuanson(m, strip.get(), P7K::TAOfBoundedEdge(), 1), nullptr);
  EXPECT_EQ(L.ViewCutPuanson(m, strip.get(), edges, 5), nullptr);
}

TEST(PlaceDetailsBody, ViewDrawsEveryPositionAndStep)
{
  TPlaceDetails L;
  RectOutline(L.Detail, 100, 200, 150, 216);
  L.X = 125;
  L.Y = 208;
  L.Angle = 360;
  L.DieStep = 16.5;
  L.CountViewStep = 3;
  L.APositionDets.Add(TPlaceDetail(0, 0, 0));
  L.APositionDets.Add(TPlaceDetail(50, 2, 180));
  L.MinY = -25;
  L.MaxY = 75;
  TGImage G;
  L.View(G, false);

  std::vector<const TGImage::TGElement*> mtr, lines;
  for (Integer i = 0; i < G.CountLElement; ++i) {
    const TGImage::TGElement& e = G.LElements[i];
    if (e.TE == TGImage::eMtr)
      mtr.push_back(&e);
    if (e.TE == TGImage::eLine)
      lines.push_back(&e);
  }
  // The strip frame, then one transform per position and view step.
  ASSERT_EQ(mtr.size(), 7u);
  EXPECT_EQ(mtr[0]->A, -90);
  const Real dy[] = {0, 16.5, 33, 2, 18.5, 35};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(mtr[k + 1]->X, k < 3 ? 0 : 50) << k;
    EXPECT_NEAR(mtr[k + 1]->Y, dy[k], 1e-12) << k;
    EXPECT_EQ(mtr[k + 1]->A, k < 3 ? 0 : 180) << k;
  }
  // Four sides per copy, the link of the two positions and the two extent lines.
  ASSERT_EQ(lines.size(), 6u * 4 + 1 + 2);
  const TGImage::TGElement& link = *lines[24];
  EXPECT_EQ(link.x1, 50);
  EXPECT_EQ(link.y1, 2);
  EXPECT_EQ(link.x2, 0);
  EXPECT_EQ(link.y2, 0);
  const TGImage::TGElement& low = *lines[25];
  EXPECT_EQ(low.x1, -1000000);
  EXPECT_EQ(low.y1, -25);
  EXPECT_EQ(low.x2, 1000000);
  EXPECT_EQ(lines[26]->y1, 75);
  // The outline is drawn in the part frame: its first side runs along y = -8.
  EXPECT_NEAR(lines[0]->y1, -8, 1e-9);
  EXPECT_NEAR(lines[0]->x1, -25, 1e-9);
  // The extent lines are drawn after the strip-frame transform was popped.
  const TGImage::TGElement& last = G.LElements[G.CountLElement - 3];
  EXPECT_EQ(last.TE, TGImage::eDeleteMtr);
}

TEST(PlaceDetailsBody, ClosedContinuousChain)
{
  // A square given as four segments, two of them reversed and out of order.
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 10), PkCartPoint(10, 10)));
  c->AddSegment(new PkLineSegment(PkCartPoint(10, 0), PkCartPoint(10, 10)));
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(0, 10)));
  Held<PkContour> given(c);
  PkContour* chained = IsClosedContinuousC0(c);
  ASSERT_NE(chained, nullptr);
  ASSERT_NE(chained, c);
  Held<PkContour> result(chained);
  const Real corners[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ASSERT_EQ(chained->GetSegmentsCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const PkCartPoint a = chained->GetSegment(i)->GetStartPoint(), b = chained->GetSegment(i)->GetEndPoint();
    EXPECT_NEAR(a.x, corners[i][0], 1e-12) << i;
    EXPECT_NEAR(a.y, corners[i][1], 1e-12) << i;
    EXPECT_NEAR(b.x, corners[(i + 1) % 4][0], 1e-12) << i;
    EXPECT_NEAR(b.y, corners[(i + 1) % 4][1], 1e-12) << i;
    // The new contour holds curves of its own.
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_NE(chained->GetSegment(i), c->GetSegment(j));
  }
  EXPECT_TRUE(chained->IsClosed());

  // Segments that do not chain, or a single one, come back as they are.
  auto* broken = new PkContour;
  broken->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  broken->AddSegment(new PkLineSegment(PkCartPoint(20, 5), PkCartPoint(30, 5)));
  Held<PkContour> keep(broken);
  EXPECT_EQ(IsClosedContinuousC0(broken), broken);
  EXPECT_EQ(IsClosedContinuousC0(nullptr), nullptr);
}
