// The strip model of the analysed part: the outline taken into the strip
// layout, the strip body, and copies of part geometry placed on the strip.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

using p7ktest::TMessageLog;

/// Length of a 2D contour, summed over its items.
Real ContourLength(const TContour& C)
{
  Real l = 0;
  for (Integer i = 0; i < C.Count; ++i)
    l += C.GetSegment(i)->GetMetricLength();
  return l;
}

class Strip : public AnalyzerTest
{
protected:
  void SetUp() override
  {
    AnalyzerTest::SetUp();
    Modeler.SetVersion(97);
    Modeler.SetMainName(55, 0);
    A.M.Assign(Modeler);
    A.Version = 97;
  }

  PkSolid* UpperShell(const std::string& Name, Integer Step) { return SideShell(A, Name, UpColor, Step); }

  /// The strip layout of the 80 x 60 top face of M1 with edge allowances of
  /// 5: the part lies centred with its 60 along the feed, and the die step is
  /// the least free one of the layout's 1 mm descent, 61.
  PkSolid* PlateLayout()
  {
    PkSolid* shell = UpperShell("M1", 1);
    A.PlaceDetails.GapByStep = 5;
    A.PlaceDetails.GapByWidthLeft = A.PlaceDetails.GapByWidthRight = 5;
    A.PlaceDetails.UnionGaps = TPlaceDetails::mGapWidthLeft | TPlaceDetails::mGapWidthRight;
    EXPECT_TRUE(A.InitStrip(shell));
    EXPECT_NEAR(A.PlaceDetails.DieStep, 61, 1e-6);
    return shell;
  }

  Boolean HasStep(const PkAttributeContainer* C, Integer Step) const
  {
    Integer v = 0;
    return P7K::GetAttrInteger(C, A.NameAttr_Step, v) && v == Step;
  }

  void ExpectStripModel(const PkSolid* S) const
  {
    ASSERT_TRUE(S);
    EXPECT_TRUE(HasStep(S, -2));
    for (std::size_t i = 0; i < S->GetFacesCount(); ++i)
      EXPECT_TRUE(HasStep(S->GetFace(i), -2)) << i;
    TString name, marking, note("x");
    ASSERT_TRUE(P7K::GetAttrName(S, name, marking, note));
    EXPECT_EQ(name.toUtf8(), "Модель полосы");
    EXPECT_EQ(marking.toUtf8(), "Модель полосы");
    EXPECT_EQ(note.toUtf8(), "");
  }

  P7K::TModelerP7K Modeler;
};

TEST_F(Strip, FlatPartIsLaidOutByItsOutline)
{
  TBody shell(UpperShell("M2", 1));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(shell->GetFacesCount(), 1u);
  RPArray<PkCurveEdge> edges;
  shell->GetFace(0)->GetEdges(edges);
  ASSERT_TRUE(A.InitStrip(shell.Solid));
  const TPlaceDetails& pd = A.PlaceDetails;
  EXPECT_EQ(pd.CountStepTransformation, 1);
  EXPECT_NEAR(pd.DeltaZ, 1.5, 1e-9);
  EXPECT_FALSE(pd.IsBlank());
  EXPECT_EQ(pd.AEdge.Count, static_cast<Integer>(edges.Count()));
  EXPECT_EQ(pd.Detail.Count, static_cast<Integer>(edges.Count()));
  // Outline 260 + 10 pi (corners R5) with the notch's 13 + sqrt 160 + 10 in
  // place of 23 of the edge, the hole 10 pi and the slot 24 + 8 pi.
  EXPECT_NEAR(ContourLength(pd.Detail), 284 + std::sqrt(160.0) + 28 * std::numbers::pi, 1e-3);
  Real x0, y0, x1, y1;
  pd.Detail.RangeIn(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 0, 1e-6);
  EXPECT_NEAR(y0, 0, 1e-6);
  EXPECT_NEAR(x1, 100, 1e-6);
  EXPECT_NEAR(y1, 50, 1e-6);
  EXPECT_GT(pd.DieStep, 0);
  const Real along = pd.MaxX - pd.MinX, across = pd.MaxY - pd.MinY;
  EXPECT_GE(std::min(along, across), 50 - 1e-6);
  EXPECT_GE(std::max(along, across), 100 - 1e-6);
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    EXPECT_TRUE(A.aDSurface[i].Exluded);
}

TEST_F(Strip, DrawnPartIsLaidOutAsBlanksByItsExtents)
{
  TBody cup(Sample("M10"));
  ASSERT_TRUE(A.Analysis(cup.Solid));
  A.SetStepTransformation();
  ASSERT_EQ(A.StepTransformation, 100);
  TBody shell(UpperShell("M10", 1));
  ASSERT_TRUE(shell.Solid);
  ASSERT_TRUE(A.InitStrip(shell.Solid));
  const TPlaceDetails& pd = A.PlaceDetails;
  EXPECT_TRUE(pd.IsBlank());
  EXPECT_EQ(pd.DieStep, 0);
  EXPECT_EQ(pd.CountViewStep, 1);
  EXPECT_EQ(pd.AEdge.Count, 0);
  Real x0, y0, x1, y1;
  pd.Detail.RangeIn(x0, y0, x1, y1);
  EXPECT_NEAR(x0, -40, 1e-6);
  EXPECT_NEAR(y0, -40, 1e-6);
  EXPECT_NEAR(x1, 40, 1e-6);
  EXPECT_NEAR(y1, 40, 1e-6);
  EXPECT_NEAR(ContourLength(pd.Detail), 320, 1e-6);
  EXPECT_EQ(pd.X, 100);
  EXPECT_EQ(pd.Y, 0);
  EXPECT_EQ(pd.Angle, 0);
  ASSERT_EQ(pd.APositionDets.Count, 1);
  EXPECT_EQ(pd.APositionDets[0], TPlaceDetail(0, 0, 0));

  // The blank's strip model is the given body moved by -X and turned into
  // the strip frame: (x, y) goes to (y, 100 - x + DeltaY).
  TBody model(A.CreateStrip(shell.Solid, false));
  ExpectStripModel(model.Solid);
  ASSERT_EQ(model->GetFacesCount(), shell->GetFacesCount());
  EXPECT_EQ(model->GetFace(0)->GetMainName(), 55u);
  const TCube3D b = Box(shell.Solid);
  ExpectBox(Box(model.Solid), -40, 60 + pd.DeltaY, b.Min.z, 40, 140 + pd.DeltaY, b.Max.z, 1e-4);
}

TEST_F(Strip, ClosedBodyGivesNoLayout)
{
  TBody plate(Sample("M1"));
  A.SetAttrStep(plate.Solid, 0);
  A.PlaceDetails.DeltaZ = 7;
  A.PlaceDetails.CountStepTransformation = 3;
  EXPECT_FALSE(A.InitStrip(plate.Solid));
  EXPECT_EQ(A.PlaceDetails.DeltaZ, 7);
  EXPECT_EQ(A.PlaceDetails.CountStepTransformation, 3);
  EXPECT_EQ(A.PlaceDetails.AEdge.Count, 0);
  EXPECT_EQ(A.PlaceDetails.Detail.Count, 0);
  TBody none(new PkSolid());
  EXPECT_FALSE(A.InitStrip(none.Solid));
}

TEST_F(Strip, StripBodyIsSplitByTheOutlineAtEveryShownStep)
{
  TBody shell(PlateLayout());
  ASSERT_TRUE(shell.Solid);
  ASSERT_NEAR(A.DetailThickness, 2, 1e-9);
  const TPlaceDetails& pd = A.PlaceDetails;
  EXPECT_NEAR(pd.DeltaZ, 2, 1e-9);
  EXPECT_NEAR(pd.MaxY - pd.MinY, 90, 1e-6);  // 80 and the two allowances
  TBody strip(A.CreateStrip(shell.Solid, true));
  ExpectStripModel(strip.Solid);
  const Real length = (pd.CountViewStep - 1) * pd.DieStep + pd.MaxX - pd.MinX;
  const Real volume = length * 90 * 2;
  EXPECT_NEAR(CalculateVolume(*strip.Solid), volume, 1e-6 * volume);
  const TCube3D b = Box(strip.Solid);
  EXPECT_NEAR(b.Min.z, 0, 1e-6);
  EXPECT_NEAR(b.Max.z, 2, 1e-6);
  // Six sides (the long sides break where a step knife would begin) and,
  // on each of the two faces, the rest and one 80 x 60 piece per shown step.
  EXPECT_EQ(strip->GetFacesCount(), 6u + 2 * (1 + pd.CountViewStep));
  Integer pieces = 0;
  for (std::size_t i = 0; i < strip->GetFacesCount(); ++i)
    pieces += std::fabs(CalculateArea(*strip->GetFace(i)) - 80 * 60) < 1e-3 ? 1 : 0;
  EXPECT_EQ(pieces, 2 * pd.CountViewStep);

  // Stored with version 78: built flat, split on its one face, thickened.
  A.Version = 78;
  TBody old(A.CreateStrip(shell.Solid, true));
  ASSERT_TRUE(old.Solid);
  EXPECT_TRUE(HasStep(old.Solid, -2));
  EXPECT_NEAR(CalculateVolume(*old.Solid), volume, 1e-6 * volume);
  TBody flat(A.CreateStrip(shell.Solid, false));
  ExpectStripModel(flat.Solid);
  EXPECT_EQ(flat->GetFacesCount(), 1u + pd.CountViewStep);

  // One body stitches into itself, marked and named.
  RPArray<PkSolid> one{A.CreateStrip(shell.Solid, false)};
  TBody stitched(A.drStitchStrip(one, 0.005));
  ExpectStripModel(stitched.Solid);
  EXPECT_EQ(stitched.Solid, one[0]);
}

TEST_F(Strip, OutlineCurvesOfTheShownSteps)
{
  TBody shell(PlateLayout());
  const TPlaceDetails& pd = A.PlaceDetails;
  ASSERT_EQ(pd.AEdge.Count, 4);
  RPArray<PkCurve3D> curves;
  A.CreateCurvesEdges(A.PlaceDetails.AEdge, curves, -1, 0);
  EXPECT_EQ(curves.Count(), 4u * (pd.CountViewStep + 1));
  for (PkCurve3D* c : curves)
    c->Release();
  curves.Flush();
  // Step 2 only, on the lower face: the part 60 along the feed, two steps on.
  A.CreateCurvesEdges(A.PlaceDetails.AEdge, curves, 2, -2);
  ASSERT_EQ(curves.Count(), 4u);
  PkCube box;
  for (PkCurve3D* c : curves) {
    box |= c->GetGabarit();
    c->Release();
  }
  ExpectBox(Box(box), 122 - 30, pd.DeltaY - 40, 0, 122 + 30, pd.DeltaY + 40, 0);
  PkWireFrame frame;
  A.CreateStripWF(frame, nullptr);
  EXPECT_EQ(frame.GetEdgesCount(), 4u * pd.CountViewStep);
}

/// The copy operations on the layout of the M1 plate: the strip is a body
/// of its own, the chosen geometry the top face.
class CopyGeom : public Strip
{
protected:
  void SetUp() override
  {
    Strip::SetUp();
    Shell.Solid = PlateLayout();
    ASSERT_TRUE(Shell.Solid);
    Faces.Solid = Shell->Duplicate();
    StripBody.Solid = Shell->Duplicate();
  }
  void TearDown() override
  {
    // The bodies of the result other than the strip are the test's.
    for (PkSolid* s : Result)
      if (s != StripBody.Solid)
        s->Release();
    Strip::TearDown();
  }
  TBody Shell{static_cast<PkSolid*>(nullptr)};
  TBody Faces{static_cast<PkSolid*>(nullptr)};
  TBody StripBody{static_cast<PkSolid*>(nullptr)};
  RPArray<PkSolid> Result;
};

TEST_F(CopyGeom, CopiesAlongTheStripAtTheTargetSteps)
{
  A.PlaceDetails.CountStepTransformation = 2;
  const Real y = A.PlaceDetails.DeltaY;
  A.MakeCopyGeomOnStep(StripBody.Solid, 2, 3, 2, Faces.Solid, false, Result);
  ASSERT_EQ(Result.Count(), 3u);
  EXPECT_EQ(Result[0], StripBody.Solid);
  // The face centred, turned into the strip frame and moved by 3 and 2 steps of 61.
  ExpectBox(Box(Result[1]), 183 - 30, y - 40, 2, 183 + 30, y + 40, 2);
  ExpectBox(Box(Result[2]), 122 - 30, y - 40, 2, 122 + 30, y + 40, 2);
  EXPECT_EQ(Result[1]->GetFace(0)->GetName().GetCopyIndex(), 3u);
  EXPECT_EQ(Result[2]->GetFace(0)->GetName().GetCopyIndex(), 2u);
  for (Integer k : {1, 2})
    Result[static_cast<std::size_t>(k)]->Release();
  Result.Flush();

  // From the first step (0): the part lies 3 steps of 100 further along X,
  // which the turn carries to -Y.
  A.MakeCopyGeomOnStep(StripBody.Solid, 0, 3, 1, Faces.Solid, false, Result);
  ASSERT_EQ(Result.Count(), 2u);
  ExpectBox(Box(Result[1]), 122 - 30, y - 340, 2, 122 + 30, y - 260, 2);
  Result[1]->Release();
  Result.Flush();

  A.MakeCopyGeomOnStep(StripBody.Solid, 2, 3, 0, Faces.Solid, false, Result);
  ASSERT_EQ(Result.Count(), 1u);
  EXPECT_EQ(Result[0], StripBody.Solid);
  Result.Flush();
  A.MakeCopyGeomOnStep(StripBody.Solid, -1, 3, 2, Faces.Solid, false, Result);
  A.MakeCopyGeomOnStep(nullptr, 2, 3, 2, Faces.Solid, false, Result);
  EXPECT_EQ(Result.Count(), 0u);
}

TEST_F(CopyGeom, ChosenFacesGiveTheirStepAndBorderEdges)
{
  TBody plate(Sample("M1"));
  A.SetAttrStep(plate.Solid, 0);
  ASSERT_TRUE(A.LoadGeometry(plate.Solid, true));
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2);
  ASSERT_GE(top, 0);
  TBody other(Sample("M1"));
  TArrayOf<bool> flags(2, 2);
  {
    TMessageLog log;
    RPArray<const PkFace> chosen{A.aDSurface[top].Face, other->GetFace(0)};
    EXPECT_EQ(A.GetCopyGeom(chosen, flags), 0);
    ASSERT_EQ(log.Texts.size(), 1u);
    EXPECT_EQ(log.Texts[0], "Error index surface copy");
  }
  ASSERT_EQ(flags.Count, 6);
  for (Integer i = 0; i < 6; ++i) {
    EXPECT_EQ(flags[i], i == top) << i;
    EXPECT_EQ(A.aDSurface[i].Exluded, i == top) << i;
  }
  ASSERT_EQ(A.AEdgeSplit.Count, 4);
  Real length = 0;
  for (Integer k = 0; k < A.AEdgeSplit.Count; ++k)
    length += A.AEdgeSplit[k]->GetSpaceCurve()->GetMetricLength();
  EXPECT_NEAR(length, 280, 1e-6);

  // Faces of the strip only: no step, nothing flagged.
  for (Integer i = 0; i < 6; ++i)
    A.aDSurface[i].Step = -2;
  TMessageLog log;
  RPArray<const PkFace> strip{A.aDSurface[0].Face, A.aDSurface[top].Face};
  EXPECT_EQ(A.GetCopyGeom(strip, flags), -2);
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Не указаны поверхности для копирования");
  for (Integer i = 0; i < 6; ++i)
    EXPECT_FALSE(flags[i]) << i;
  EXPECT_EQ(A.AEdgeSplit.Count, 0);
  EXPECT_EQ(A.GetCopyGeom(RPArray<const PkFace>(), flags), -2);
  // A face without a step gives its -1: no step either.
  A.aDSurface[top].Step = -1;
  EXPECT_EQ(A.GetCopyGeom(strip, flags), -1);
  EXPECT_EQ(log.Texts.size(), 2u);
  EXPECT_FALSE(flags[top]);
}

TEST_F(CopyGeom, CopiesCarriedFromFaceToFace)
{
  const PkFace* top = Shell->GetFace(0);
  // Onto itself without a turn: the copies stay, the k-th k die steps on.
  A.MakeCopyGeomOn(StripBody.Solid, top, top, top, nullptr, Faces.Solid, false, Result, 3, 0);
  ASSERT_EQ(Result.Count(), 4u);
  EXPECT_EQ(Result[0], StripBody.Solid);
  ExpectBox(Box(Result[1]), 61, 0, 2, 141, 60, 2);
  ExpectBox(Box(Result[2]), 122, 0, 2, 202, 60, 2);
  ExpectBox(Box(Result[3]), 0, 0, 2, 80, 60, 2);
  for (std::size_t k = 1; k < 4; ++k)
    Result[k]->Release();
  Result.Flush();

  // Onto the same face 10 higher, turned by 90 degrees about its middle.
  TBody raised(Shell->Duplicate());
  PkMatrix3D m;
  TMtr3D t;
  t.IdentityMove(0, 0, 10).toPkMatrix3D(m);
  raised->Transform(m);
  A.MakeCopyGeomOn(StripBody.Solid, top, raised->GetFace(0), nullptr, nullptr, Faces.Solid, false, Result, 1, 90);
  ASSERT_EQ(Result.Count(), 2u);
  ExpectBox(Box(Result[1]), 10, -10, 12, 70, 70, 12);
  Result[1]->Release();
  Result.Flush();

  // A missing face: the strip alone.
  A.MakeCopyGeomOn(StripBody.Solid, top, nullptr, nullptr, nullptr, Faces.Solid, false, Result, 3, 0);
  ASSERT_EQ(Result.Count(), 1u);
  EXPECT_EQ(Result[0], StripBody.Solid);
}

TEST_F(CopyGeom, StripIsCutAlongTheBordersOfTheCopies)
{
  // The strip model cut along the borders of the copies two and three steps
  // on: the pieces of its upper face inside them are no longer reached from
  // its left end.
  TBody model(A.CreateStrip(Shell.Solid, true));
  ASSERT_TRUE(model.Solid);
  TBody plate(Sample("M1"));
  A.SetAttrStep(plate.Solid, 1);
  ASSERT_TRUE(A.LoadGeometry(plate.Solid, true));
  RPArray<const PkFace> chosen{A.aDSurface[FaceByBox(A, 0, 0, 2, 80, 60, 2)].Face};
  TArrayOf<bool> flags(6, 6);
  ASSERT_EQ(A.GetCopyGeom(chosen, flags), 1);
  A.PlaceDetails.CountStepTransformation = 1;
  A.MakeCopyGeomOnStep(model.Solid, 1, 3, 2, Faces.Solid, true, Result);
  ASSERT_EQ(Result.Count(), 3u);
  ASSERT_NE(Result[0], model.Solid);
  ASSERT_NE(Result[0], nullptr);
  EXPECT_EQ(Result[0]->GetFacesCount(), model->GetFacesCount() - 2);
  EXPECT_NEAR(CalculateArea(*Result[0]), CalculateArea(*model.Solid) - 2 * 80 * 60, 1e-3);
  for (PkSolid* s : Result)
    s->Release();
  Result.Flush();

  // A strip without faces cannot be cut: it stays, first, and nothing is null.
  TBody empty(new PkSolid());
  A.MakeCopyGeomOnStep(empty.Solid, 1, 3, 2, Faces.Solid, true, Result);
  ASSERT_EQ(Result.Count(), 3u);
  EXPECT_EQ(Result[0], empty.Solid);
  for (PkSolid* s : Result)
    EXPECT_NE(s, nullptr);
  Result[0] = StripBody.Solid;
}

TEST_F(CopyGeom, DebugDumpOnlyAtARaisedLevel)
{
  p7ktest::TDumpDirectoryScope dir;
  const PkFace* top = Shell->GetFace(0);
  A.MakeCopyGeomOn(StripBody.Solid, top, top, nullptr, nullptr, Faces.Solid, false, Result, 1, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.Directory / "CopyGeom.p7k"));
  p7ktest::TDebugLevelScope level(1);
  A.MakeCopyGeomOn(StripBody.Solid, top, top, nullptr, nullptr, Faces.Solid, false, Result, 1, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.Directory / "CopyGeom.p7k"));
}

}  // namespace
