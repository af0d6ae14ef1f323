// The analyser's face table: classes, thickness, the turn upright, lookups
// and selections, on the sample parts and the shared real parts.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/SharedParts.h"
#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tools/sheetparts/SheetPartFigures.h"

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"

using namespace SheetPartTest;

namespace {

using FacesAnalysis = AnalyzerTest;

/// Sum of the areas of the faces of one class.
Real AreaOf(const TPkSheetDetailAnalyzer& A, TSColor C)
{
  Real area = 0;
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    if (A.aDSurface[i].UTyp == C)
      area += CalculateArea(*A.aDSurface[i].Face);
  return area;
}

const SheetParts::TPartFigures& FindPartFigures(const std::string& Name)
{
  return SheetParts::FindSamplePart(Name)->Figures;
}

/// The outside normal of the largest planar face.
Boolean LargestPlanarNormal(const PkSolid& S, TVector3D& N)
{
  Real largest = 0;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace& f = *S.GetFace(i);
    PkPlacement3D place;
    if (!f.GetPlanePlacement(place))
      continue;
    const Real area = CalculateArea(f);
    if (area > largest) {
      largest = area;
      const PkVector3D z = place.GetAxisZ();
      N = TVector3D(z.x, z.y, z.z);
    }
  }
  return largest > 0;
}

/// The shared real part, turned upright as the part-analysis operation of
/// the sheet road puts it (the outside normal of the largest planar face
/// becomes +Z) and analysed; null after a failure.
std::unique_ptr<TBody> SharedUpright(TPkSheetDetailAnalyzer& A, const char* File)
{
  auto body = std::make_unique<TBody>(Shared(File));
  TVector3D up;
  if (!body->Solid || !LargestPlanarNormal(*body->Solid, up)) {
    ADD_FAILURE() << File << " gives no body with a planar face";
    return nullptr;
  }
  A.Transform(body->Solid, up, 0, true);
  if (!A.Analysis(body->Solid)) {
    ADD_FAILURE() << File << " is not analysed";
    return nullptr;
  }
  return body;
}

/// M1's classes: the top face upper, the bottom lower, the four sides side faces.
void ExpectPlateClasses(const TPkSheetDetailAnalyzer& A)
{
  ASSERT_EQ(A.aDSurface.Count, 6);
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2), bottom = FaceByBox(A, 0, 0, 0, 80, 60, 0);
  ASSERT_GE(top, 0);
  ASSERT_GE(bottom, 0);
  for (Integer i = 0; i < 6; ++i) {
    const TSColor want = i == top ? UpColor : i == bottom ? DnColor : ZIColor;
    EXPECT_EQ(A.aDSurface[i].UTyp, want) << "face " << i;
  }
  EXPECT_EQ(static_cast<UInteger>(UpColor), 0x800081u);
  EXPECT_EQ(static_cast<UInteger>(ZIColor), 0xFFFFu);
  EXPECT_EQ(static_cast<UInteger>(DnColor), 0xC07B7Bu);
}

}  // namespace

TEST_F(FacesAnalysis, ANewAnalyserHoldsItsStartingValues)
{
  EXPECT_EQ(A.NameAttr_Step.toUtf8(), "SheetDetailAnalyzer_Step");
  EXPECT_EQ(A.NameAttr_TSColor.toUtf8(), "SheetDetailAnalyzer_TSColor");
  EXPECT_EQ(A.Version, 0);
  EXPECT_EQ(A.aDSurface.Count, 0);
  EXPECT_GE(A.aDSurface.FSize, 512);
  EXPECT_EQ(A.StepTransformation, 100.0);
  EXPECT_EQ(A.DetailThickness, 0.0);
  EXPECT_FALSE(A.M.Exist());
  EXPECT_EQ(A.LoadSolid, nullptr);
  EXPECT_EQ(A.PlaceDetails.DeltaY, -150.0);
}

TEST_F(FacesAnalysis, PlateTorusAndStepsAreClassified)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(m1.Solid);
  ASSERT_TRUE(A.Analysis(m1.Solid));
  ExpectPlateClasses(A);
  EXPECT_DOUBLE_EQ(A.DetailThickness, 2.0);
  EXPECT_TRUE(A.ThicknessFound);
  EXPECT_TRUE(A.IsUnknownSurface);  // loaded without colours
  EXPECT_EQ(A.GetLoadSolid(), m1.Solid);

  // No planar face: nothing to start from, all lower side, the previous
  // thickness kept and the missing measurement told.
  TBody m14(Sample("M14"));
  ASSERT_TRUE(m14.Solid);
  EXPECT_TRUE(A.Analysis(m14.Solid));
  ASSERT_EQ(A.aDSurface.Count, 1);
  EXPECT_EQ(A.SurfaceFromNormalNearAxleZ(), 1u);
  EXPECT_EQ(A.aDSurface[0].UTyp, DnColor);
  EXPECT_EQ(A.DetailThickness, 2.0);
  EXPECT_FALSE(A.ThicknessFound);
  EXPECT_FALSE(A.MakeSeparate());

  // Two top faces facing +Z at different heights score alike: the later in
  // the table starts the fill.
  TBody m15(Sample("M15"));
  ASSERT_TRUE(A.Analysis(m15.Solid));
  const Integer low = FaceByBox(A, 0, 0, 2, 40, 60, 2), high = FaceByBox(A, 40, 0, 4, 80, 60, 4);
  ASSERT_GE(low, 0);
  ASSERT_GE(high, 0);
  const Integer later = std::max(low, high);
  EXPECT_EQ(A.SurfaceFromNormalNearAxleZ(), static_cast<UInteger>(later));
  EXPECT_EQ(A.aDSurface[later].UTyp, UpColor);
  EXPECT_EQ(A.aDSurface[std::min(low, high)].UTyp, DnColor);  // cut off by the sharp riser
  EXPECT_DOUBLE_EQ(A.DetailThickness, 2.0);
}

TEST_F(FacesAnalysis, ThicknessIsTheDistanceOfThePlanesNotOfTheMiddles)
{
  // Top 78 long, bottom 80: the middles lie (1, 0, 2) apart, √5 ≈ 2.2361.
  TBody m1b(Sample("M1b"));
  ASSERT_TRUE(A.Analysis(m1b.Solid));
  EXPECT_NEAR(A.DetailThickness, 2.0, 1e-9);
  const Integer top = FaceByBox(A, 0, 0, 2, 78, 60, 2);
  ASSERT_GE(top, 0);
  EXPECT_EQ(A.aDSurface[top].UTyp, UpColor);
}

TEST_F(FacesAnalysis, UpperSideAndThicknessOfEverySamplePart)
{
  // The fill across smooth edges covers the figures' upper side: the bends
  // and fillets of the bent and drawn parts included (a face reached across a
  // sharp edge first ends upper when an upper face reaches it smoothly).
  for (const SheetParts::TSheetPart& part : SheetParts::SampleParts()) {
    const SheetParts::TPartFigures& f = part.Figures;
    if (std::isnan(f.UpperSideArea))
      continue;
    SCOPED_TRACE(part.Name);
    TBody body(Sample(part.Name));
    ASSERT_TRUE(body.Solid);
    A.DetailThickness = 0;
    ASSERT_TRUE(A.Analysis(body.Solid));
    EXPECT_NEAR(AreaOf(A, UpColor), f.UpperSideArea, 1e-4 * f.UpperSideArea);
    if (f.Volume > 0) {
      EXPECT_TRUE(A.ThicknessFound);
      EXPECT_NEAR(A.DetailThickness, f.Thickness, 1e-6);
    }
  }
}

TEST_F(FacesAnalysis, TheFillGoesDepthFirstAcrossTheBends)
{
  // M4, a channel open downwards: from the web's top face through each outer
  // bend face to the outer flange face, three deep; the same faces selected
  // from the web with the web's sides and the flange ends excluded.
  TBody m4(Sample("M4"));
  ASSERT_TRUE(A.Analysis(m4.Solid));
  EXPECT_EQ(A.Counters.DeepestFill, 3u);
  TArrayOf<bool> upper(1, 1);
  A.GetSelect(upper);
  for (Integer i = 0; i < A.aDSurface.Count; ++i) {
    upper[i] = A.aDSurface[i].UTyp == UpColor;
    A.aDSurface[i].Exluded = !upper[i];
  }
  const Real upperSide = FindPartFigures("M4").UpperSideArea;
  EXPECT_NEAR(A.GetArea(upper), upperSide, 1e-4 * upperSide);
  A.SelectLinkedSurface(static_cast<Integer>(A.SurfaceFromNormalNearAxleZ()));
  EXPECT_EQ(A.CountSelect(), 5u);
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    EXPECT_EQ(A.aDSurface[i].Selected, upper[i]) << i;
}

TEST_F(FacesAnalysis, SharedRealPartsGiveTheirSheetThickness)
{
  ZV_NEED_SHARED_PARTS();
  struct Case {
    const char* File;
    Real Thickness;
  };
  const Case cases[] = {
    {"ender3_m5_washer.step", 0.6},
    {"ender3_x_motor_bracket.step", 3.0},
    {"ender3_enclosure_top_panel.step", 0.8},
    {"ender3_lcd_support_bent.step", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const std::unique_ptr<TBody> body = SharedUpright(A, c.File);  // the table's faces are its
    if (!body)
      continue;
    EXPECT_NEAR(A.aDSurface[static_cast<Integer>(A.SurfaceFromNormalNearAxleZ())].Gabaryt.DZ(), 0, 1e-6);
    EXPECT_TRUE(A.ThicknessFound);
    EXPECT_NEAR(A.DetailThickness, c.Thickness, 0.01);
    EXPECT_GT(AreaOf(A, UpColor), 0);
    EXPECT_GT(AreaOf(A, DnColor), 0);
  }
}

/// A body of width Width (y from 0 to -Width) whose section in the XZ plane
/// is the closed polygon of the points (x, z); the caller owns it.
PkSolid* SectionBody(std::initializer_list<PkCartPoint> Section, Real Width = 20)
{
  RPArray<PkContour> cs = Polygon(Section);
  // The plane's X along x, its Y along z.
  const PkPlacement3D place(PkCartPoint3D(0, 0, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0));
  PkSweptData data(place, cs, true);
  ExtrusionValues v;
  v.side1.scalarValue = Width;
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(1, i_SideNone, 7));
  PkSolid* s = nullptr;
  EXPECT_EQ(ExtrusionSolid(data, place.GetAxisZ(), nullptr, nullptr, false, v, PkSNameMaker(1, i_SideNone, 7),
                           names, s),
            rt_Success);
  return s;
}

/// Analyses the body as the part analysis does and answers whether the
/// faces of its last step (the upper side) stand for the whole part; Planar
/// tells whether they are all flat.
Boolean LastStepIsWholeSheet(TPkSheetDetailAnalyzer& A, PkSolid* S, Boolean& Planar, TArrayOf<bool>& Last)
{
  EXPECT_TRUE(A.Analysis(S));
  A.GetTStep(A.LastStep(), Last);
  Planar = A.isPlanarDetail(Last);
  return A.isWholeSheet(Last);
}
Boolean LastStepIsWholeSheet(TPkSheetDetailAnalyzer& A, PkSolid* S, Boolean& Planar)
{
  TArrayOf<bool> last;
  return LastStepIsWholeSheet(A, S, Planar, last);
}

TEST_F(FacesAnalysis, FlatFacesStandForTheWholePartOnlyWhenThePartIsFlat)
{
  constexpr Real T = 2;
  // A plate 40 x 20 x 2, and a bracket of that sheet: the plate's leg, its
  // top at z = 2, and a leg 30 down at x = 38 ... 40, joined at a sharp
  // corner without bend faces, so that the upper side is the top alone.
  TBody plate(SectionBody({{0, 0}, {40, 0}, {40, T}, {0, T}}));
  TBody bracket(SectionBody({{0, 0}, {40 - T, 0}, {40 - T, -30}, {40, -30}, {40, T}, {0, T}}));
  ASSERT_TRUE(plate.Solid && bracket.Solid);
  ASSERT_EQ(bracket->GetFacesCount(), 8u);

  Boolean planar = false;
  EXPECT_TRUE(LastStepIsWholeSheet(A, plate.Solid, planar));
  EXPECT_TRUE(planar);
  EXPECT_NEAR(A.DetailThickness, T, 1e-9);

  TArrayOf<bool> flags;
  EXPECT_FALSE(LastStepIsWholeSheet(A, bracket.Solid, planar, flags));
  EXPECT_TRUE(planar);
  EXPECT_NEAR(A.DetailThickness, T, 1e-9);
  Integer count = 0;
  for (Integer i = 0; i < flags.Count; ++i)
    count += flags[i] ? 1 : 0;
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(A.GetArea(flags), 40 * 20, 1e-6);
  // Nothing flagged: nothing to refuse.
  A.SetValue(flags, false);
  EXPECT_TRUE(A.isWholeSheet(flags));

  // Shorter legs, H down: the volume is 1600 + 40 H against the top's
  // sheet of 800 x 2, so a leg up to 2 down stands out by 5 % at most and
  // leaves a flat part with a lip; one of 0.005 lies within the 0.02 (1 %
  // of the sheet) let past the sheet.
  struct Leg {
    Real H;
    Boolean Whole;
  };
  for (const Leg& leg : {Leg{0.005, true}, Leg{1.5, true}, Leg{2.5, false}}) {
    SCOPED_TRACE(leg.H);
    TBody part(SectionBody({{0, 0}, {40 - T, 0}, {40 - T, -leg.H}, {40, -leg.H}, {40, T}, {0, T}}));
    ASSERT_TRUE(part.Solid);
    EXPECT_EQ(LastStepIsWholeSheet(A, part.Solid, planar), leg.Whole);
  }

  // Bent samples: their upper sides hold the bend faces, developed later.
  for (const char* name : {"M1", "M3", "M3s"}) {
    SCOPED_TRACE(name);
    TBody part(Sample(name));
    ASSERT_TRUE(part.Solid);
    EXPECT_TRUE(LastStepIsWholeSheet(A, part.Solid, planar));
    EXPECT_EQ(planar, std::string(name) == "M1");
  }
}

TEST_F(FacesAnalysis, TheEMotorBracketsFlatLegIsNotTheWholePart)
{
  ZV_NEED_SHARED_PARTS();
  struct Case {
    const char* File;
    Boolean Planar;
    Boolean Whole;
  };
  // The support frame's foot, bent off with a sharp inner edge, is left out
  // of its upper side, the channel, bent at its two bends.
  const Case cases[] = {
    {"ender3_x_motor_bracket.step", true, true},
    {"ender3_enclosure_top_panel.step", true, true},
    {"ender3_e_motor_bracket_bent.step", true, false},
    {"ender3_support_frame_bent.step", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TBody body(Shared(c.File));
    ASSERT_TRUE(body.Solid);
    TVector3D up;
    ASSERT_TRUE(LargestPlanarNormal(*body.Solid, up));
    A.Transform(body.Solid, up, 0, true);
    Boolean planar = false;
    EXPECT_EQ(LastStepIsWholeSheet(A, body.Solid, planar), c.Whole);
    EXPECT_EQ(planar, c.Planar);
  }
}

TEST_F(FacesAnalysis, AnExcludedCurveStopsTheFill)
{
  // M3: the top flange bends down through a cylinder; with the curves of the
  // flange's edges excluded the fill stays on the flange.
  TBody m3(Sample("M3"));
  ASSERT_TRUE(A.Analysis(m3.Solid));
  const Real upper = AreaOf(A, UpColor);
  const Integer start = static_cast<Integer>(A.SurfaceFromNormalNearAxleZ());
  ASSERT_TRUE(A.ValidSurface(start));
  RPArray<PkCurveEdge> edges;
  A.aDSurface[start].Face->GetEdges(edges);
  RPArray<PkCurve3D> curves;
  for (PkCurveEdge* e : edges)
    curves.Add(const_cast<PkCurve3D*>(e->GetSpaceCurve()));
  A.AExludedCurve3D.Set(curves);
  ASSERT_TRUE(A.Analysis(m3.Solid));
  // The flange's top face alone: 36 straight of the outside 40, width 20.
  EXPECT_NEAR(AreaOf(A, UpColor), 36 * 20, 1e-6);
  EXPECT_LT(AreaOf(A, UpColor), upper);
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    EXPECT_NE(A.aDSurface[i].UTyp, ZIColor);  // nothing linked to the start face
  // The list holds kernel copies of the curves it was set from.
  for (Integer i = 0; i < A.AExludedCurve3D.Count; ++i)
    delete A.AExludedCurve3D[i];
  A.AExludedCurve3D.Clear();
}

TEST_F(FacesAnalysis, SetVectorBuildTurnsTheDirectionOntoZ)
{
  struct Case {
    TVector3D AZ;
    Boolean Direct;
  };
  const Real s3 = 1 / std::sqrt(3.0);
  const Case cases[] = {
    {{0, -1, 0}, true},   {{0, 0.6, 0.8}, true}, {{2.0 / 3, 1.0 / 3, 2.0 / 3}, true},
    {{s3, s3, s3}, true}, {{1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.AZ.x << " " << c.AZ.y << " " << c.AZ.z);
    PkMatrix3D m;
    A.SetVectorBuild(c.AZ, 0, c.Direct, m);
    const Real sign = c.Direct ? 1 : -1;
    PkVector3D v(sign * c.AZ.x, sign * c.AZ.y, sign * c.AZ.z);
    v.Transform(m);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 0, 1e-12);
    EXPECT_NEAR(v.z, 1, 1e-12);
  }
  // Reversed +Z turns Z over, then 90 about Z; an axis of no length gives no
  // direction to turn onto Z: the turn about Z alone.
  for (const TVector3D& axis : {TVector3D(0, 0, 1), TVector3D(0, 0, 0)}) {
    PkMatrix3D m;
    A.SetVectorBuild(axis, 90, false, m);
    PkVector3D x(1, 0, 0), z(0, 0, 1);
    x.Transform(m);
    z.Transform(m);
    EXPECT_NEAR(x.x, 0, 1e-12);
    EXPECT_NEAR(x.y, 1, 1e-12);
    EXPECT_NEAR(x.z, 0, 1e-12);
    EXPECT_NEAR(z.z, axis.z == 0 ? 1 : -1, 1e-12);
  }
}

TEST_F(FacesAnalysis, APartLyingOnItsSideIsTurnedUprightAndAnalysedAlike)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(m1.Solid);
  // 90° about X: the top normal runs along (0, -1, 0).
  PkMatrix3D turn;
  turn.RotateAbout(PkVector3D(1, 0, 0), std::numbers::pi / 2);
  m1->Transform(turn);
  A.Transform(m1.Solid, TVector3D(0, -1, 0), 0, true);
  PkCube box;
  m1->GetGabarit(box);
  EXPECT_NEAR(box.GetLengthX(), 80, 1e-9);
  EXPECT_NEAR(box.GetLengthY(), 60, 1e-9);
  EXPECT_NEAR(box.GetLengthZ(), 2, 1e-9);
  // Put back on the sample's place for the box lookups.
  PkMatrix3D back;
  back.InitMove(PkVector3D(-box.pmin.x, -box.pmin.y, -box.pmin.z));
  m1->Transform(back);
  ASSERT_TRUE(A.Analysis(m1.Solid));
  ExpectPlateClasses(A);
  EXPECT_DOUBLE_EQ(A.DetailThickness, 2.0);
  A.Transform(nullptr, TVector3D(0, 0, 1), 0, true);  // nothing to turn
}

TEST_F(FacesAnalysis, NeighbourQueriesOnThePlate)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2), bottom = FaceByBox(A, 0, 0, 0, 80, 60, 0);
  const Integer left = FaceByBox(A, 0, 0, 0, 0, 60, 2), right = FaceByBox(A, 80, 0, 0, 80, 60, 2);
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);

  EXPECT_FALSE(A.isLinked(top, bottom));
  EXPECT_TRUE(A.isLinked(top, left));
  EXPECT_FALSE(A.isLinked(top, top));
  EXPECT_FALSE(A.isLinked(top, 6));
  EXPECT_FALSE(A.isSmoothedLinked(top, left));  // a sharp edge
  PkCurveEdge* shared = A.EdgeIsLinked2(top, left);
  ASSERT_NE(shared, nullptr);
  EXPECT_NEAR(shared->GetMetricLength(), 60, 1e-9);
  PkCurveEdge* e = nullptr;
  ASSERT_TRUE(A.GetLinkedEdge(top, left, e));
  EXPECT_TRUE(P7K::EquEdge(e, shared));
  EXPECT_FALSE(A.GetLinkedEdge(top, bottom, e));
  EXPECT_EQ(A.EdgeIsLinked2(top, -1), nullptr);

  Integer linked = -1;
  ASSERT_TRUE(A.GetLinkedSurface(top, linked));
  EXPECT_NE(linked, top);
  EXPECT_NE(linked, bottom);
  A.aDSurface[linked].Exluded = true;
  Integer next = -1;
  ASSERT_TRUE(A.GetLinkedSurface(top, next));
  EXPECT_GT(next, linked);
  TArrayOf<bool> flags(6, 6);
  flags.Count = 6;
  A.SetValue(flags, false);
  EXPECT_FALSE(A.GetLinkedSurface(top, flags, next));
  flags[bottom] = flags[right] = true;
  ASSERT_TRUE(A.GetLinkedSurface(top, flags, next));
  EXPECT_EQ(next, right);

  // The end faces x = 0 and x = 80; IndexZSurface from the second face on.
  EXPECT_EQ(A.IndexLeftSurface(), std::min({left, top, bottom, FaceByBox(A, 0, 0, 0, 80, 0, 2),
                                            FaceByBox(A, 0, 60, 0, 80, 60, 2)}));
  EXPECT_EQ(A.aDSurface[A.IndexRightSurface()].Gabaryt.Max.x, 80);
  EXPECT_EQ(A.IndexZSurface(2.0), top == 0 ? 0 : top);
  EXPECT_EQ(A.IndexZSurface(0.005), bottom == 0 ? 0 : bottom);
  EXPECT_EQ(A.IndexZSurface(1.0), 0);

  EXPECT_TRUE(A.SurfaceIsUTyp(top, bottom, DnColor, UpColor));
  EXPECT_FALSE(A.SurfaceIsUTyp(top, left, DnColor, UpColor));

  // Boundary edges and selected vertices.
  A.UnExcludedAll();
  EXPECT_FALSE(A.isBoudaryEdge2(shared));
  A.aDSurface[top].Exluded = A.aDSurface[left].Exluded = true;
  EXPECT_TRUE(A.isBoudaryEdge2(shared));
  A.UnExcludedAll();
  A.aDSurface[bottom].Selected = true;
  EXPECT_FALSE(A.SelectExists(const_cast<PkVertex*>(shared->GetBegVertex())));
  A.aDSurface[left].Selected = true;
  EXPECT_TRUE(A.SelectExists(const_cast<PkVertex*>(shared->GetBegVertex())));
}

TEST_F(FacesAnalysis, IndexSurfaceFindsTheFaceOrANamesake)
{
  TBody m1(Sample("M1")), other(Sample("M1"));
  ASSERT_TRUE(A.LoadGeometry(m1.Solid, false));
  Integer index = -1;
  ASSERT_TRUE(A.IndexSurface(m1->GetFace(3), index));
  EXPECT_EQ(index, 3);
  // Unnamed faces of another body have no name to be found by.
  ASSERT_EQ(other->GetFace(0)->GetMainName(), 0u);
  ASSERT_EQ(A.aDSurface[0].MainName, 0u);
  EXPECT_FALSE(A.IndexSurface(other->GetFace(0), index));
  EXPECT_FALSE(A.IndexSurface(nullptr, index));
  // A named face finds the first face of that name.
  P7K::TModelerP7K modeler;
  TBody named(modeler.Duplicate(m1.Solid, 55, 0)), namedToo(modeler.Duplicate(m1.Solid, 55, 0));
  ASSERT_TRUE(A.LoadGeometry(named.Solid, false));
  EXPECT_EQ(A.aDSurface[4].MainName, 55u);
  index = -1;
  ASSERT_TRUE(A.IndexSurface(namedToo->GetFace(4), index));
  EXPECT_EQ(index, 0);
}

TEST_F(FacesAnalysis, SelectionAndExclusionFlags)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2), bottom = FaceByBox(A, 0, 0, 0, 80, 60, 0);

  // Linked faces: the whole plate is one connected set.
  A.SelectLinkedSurface(m1->GetFace(static_cast<std::size_t>(top)));
  EXPECT_EQ(A.CountSelect(), 6u);
  // With the sides excluded the top face stands alone.
  for (Integer i = 0; i < 6; ++i)
    A.aDSurface[i].Exluded = i != top && i != bottom;
  A.SelectLinkedSurface(m1->GetFace(static_cast<std::size_t>(top)));
  EXPECT_EQ(A.CountSelect(), 1u);
  EXPECT_TRUE(A.aDSurface[top].Selected);
  A.SelectLinkedSurface(static_cast<PkFace*>(nullptr));
  EXPECT_EQ(A.CountSelect(), 0u);

  TArrayOf<bool> v(2, 2);
  A.aDSurface[bottom].Selected = true;
  A.GetSelect(v);
  ASSERT_EQ(v.Count, 6);
  EXPECT_TRUE(v[bottom]);
  A.Reverse(v);
  EXPECT_FALSE(v[bottom]);
  A.SetSelect(v);
  EXPECT_EQ(A.CountSelect(), 5u);
  A.UnExcludedAll();
  A.ExcludedSelected();
  A.ReverseExcluded();
  EXPECT_TRUE(A.aDSurface[bottom].Exluded);
  EXPECT_FALSE(A.aDSurface[top].Exluded);
  A.SetValue(v, true);
  A.SetExcluded(v);
  EXPECT_TRUE(A.aDSurface[top].Exluded);
  A.UnSelectAll();
  EXPECT_EQ(A.CountSelect(), 0u);

  // Area and planarity of flagged faces.
  A.SetValue(v, false);
  EXPECT_FALSE(A.isPlanarDetail(v));
  EXPECT_EQ(A.GetArea(v), 0.0);
  v[top] = v[bottom] = true;
  EXPECT_TRUE(A.isPlanarDetail(v));
  EXPECT_NEAR(A.GetArea(v), 2 * 80 * 60, 1e-6);
}

TEST_F(FacesAnalysis, AFailedLoadLeavesNothingOfThePreviousPart)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  EXPECT_FALSE(A.LoadGeometry(nullptr, false));
  EXPECT_EQ(A.aDSurface.Count, 0);
  EXPECT_EQ(A.GetLoadSolid(), nullptr);
  A.Version = 97;
  TArrayOf<bool> flags(6, 6);
  flags.Count = 6;
  A.SetValue(flags, true);
  EXPECT_EQ(A.drCopy(flags, false), nullptr);

  TBody empty(new PkSolid());
  EXPECT_FALSE(A.Analysis(empty.Solid));
  EXPECT_EQ(A.aDSurface.Count, 0);
  EXPECT_EQ(A.DetailThickness, 2.0);
}

TEST_F(FacesAnalysis, ColoursAreLoadedFromTheFaceAttribute)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.LoadGeometry(m1.Solid, true));
  EXPECT_TRUE(A.IsUnknownSurface);  // no face carries a colour
  for (Integer i = 0; i < 6; ++i)
    EXPECT_EQ(A.aDSurface[i].UTyp, Unknown);

  const Integer colours[] = {UpColor, DnColor, ZIColor, UVColor, PtColor, 0x123456};
  for (Integer i = 0; i < 6; ++i)
    P7K::SetAttrInteger(m1->GetFace(static_cast<std::size_t>(i)), A.NameAttr_TSColor, colours[i]);
  P7K::SetAttrInteger(m1->GetFace(2), A.NameAttr_Step, 4);
  ASSERT_TRUE(A.LoadGeometry(m1.Solid, true));
  EXPECT_TRUE(A.IsUnknownSurface);  // the last colour is none of ours
  struct Want {
    TSColor UTyp;
    Boolean vUp, vDn;
  };
  const Want want[] = {{UpColor, true, false}, {DnColor, false, true},  {ZIColor, true, true},
                       {UVColor, false, false}, {PtColor, false, false}, {Unknown, false, false}};
  for (Integer i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(A.aDSurface[i].UTyp, want[i].UTyp);
    EXPECT_EQ(A.aDSurface[i].vUp, want[i].vUp);
    EXPECT_EQ(A.aDSurface[i].vDn, want[i].vDn);
    EXPECT_EQ(A.aDSurface[i].Step, i == 2 ? 4 : -1);
  }
  // Without colours every class is unknown again.
  ASSERT_TRUE(A.LoadGeometry(m1.Solid, false));
  EXPECT_EQ(A.aDSurface[0].UTyp, Unknown);
  EXPECT_FALSE(A.aDSurface[0].vUp);
}


TEST_F(FacesAnalysis, TheSheetStartsFromTheLargestUpwardFace)
{
  // M3u, bent upward: the flange's end face 1.5 x 20 faces +Z as squarely as
  // the base's upper face 30 x 20 and comes later in the table; the base's
  // face starts the fill, which runs over the concave bend into the flange.
  TBody m3u(Sample("M3u"));
  ASSERT_TRUE(A.Analysis(m3u.Solid));
  ASSERT_TRUE(A.ValidSurface(A.StartFace));
  EXPECT_EQ(A.SurfaceFromNormalNearAxleZ(), static_cast<UInteger>(A.StartFace));
  EXPECT_NEAR(CalculateArea(*A.aDSurface[A.StartFace].Face), 30 * 20, 1e-6);
  EXPECT_NEAR(A.aDSurface[A.StartFace].Gabaryt.DZ(), 0, 1e-9);
  EXPECT_NEAR(A.DetailThickness, 1.5, 1e-9);
  EXPECT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
  TArrayOf<bool> last;
  A.GetTStep(A.LastStep(), last);
  EXPECT_EQ(A.SheetVerdict(last).Fault, TSheetFault::None);

  // A bar 1 wide and 10 high: its top, the largest upward face, is narrower
  // than the 10 measured to its bottom.
  TBody bar(SectionBody({{0, 0}, {1, 0}, {1, 10}, {0, 10}}));
  ASSERT_TRUE(A.Analysis(bar.Solid));
  EXPECT_NEAR(A.DetailThickness, 10, 1e-9);
  const TSheetVerdict v = A.AnalysisVerdict();
  EXPECT_EQ(v.Fault, TSheetFault::ThickerThanFace);
  EXPECT_NEAR(v.Size, 1, 1e-9);
}

TEST_F(FacesAnalysis, APartThatIsNoSheetIsRefusedWithItsCause)
{
  // A torus has no planar face; an open shell (M3u's upper side) no second
  // side to measure a thickness to: a surface, not a solid sheet.
  TBody torus(Sample("M14")), shell(Sample("M3u-upper"));
  ASSERT_TRUE(A.Analysis(torus.Solid));
  EXPECT_EQ(A.AnalysisVerdict().Fault, TSheetFault::NoPlanarFace);
  ASSERT_TRUE(A.Analysis(shell.Solid));
  EXPECT_EQ(A.AnalysisVerdict().Fault, TSheetFault::OpenSurface);

  // A plate 40 x 20 x 2 with a lug 10 x 20 x 6 on its top at x = 10 ... 20:
  // the upper side is the top right of the lug (x 20 ... 40), the sheet
  // 400 x 2 against a volume of 2800. Outside: the lug's top (200) and
  // walls (2 x 120), the top left of the lug (200) and the two sections
  // (2 x 140), 920 in all; no two of them are the sheet's sides.
  TBody lug(SectionBody({{0, 0}, {40, 0}, {40, 2}, {20, 2}, {20, 8}, {10, 8}, {10, 2}, {0, 2}}));
  ASSERT_TRUE(A.Analysis(lug.Solid));
  EXPECT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
  TArrayOf<bool> last;
  A.GetTStep(A.LastStep(), last);
  EXPECT_NEAR(A.GetArea(last), 400, 1e-6);
  TSheetVerdict v = A.SheetVerdict(last);
  EXPECT_EQ(v.Fault, TSheetFault::FusedBody);
  EXPECT_EQ(v.Faces, 6);
  EXPECT_NEAR(v.Area, 920, 1e-6);
  EXPECT_FALSE(A.isWholeSheet(last));

  // The tray M12 with a lug 10 x 2 x 1 fused on its flange at the rim
  // (x 0 ... 10, y 33 ... 35 on the flange's top at z = 16): the lug's top
  // faces +Z as the flange does, but the flange's top starts the fill, the
  // upper side is the tray's less the lug's foot, and the lug's 20 of the
  // volume is a small feature the sheet stands for.
  TBody tray(Sample("M12"));
  TBody tab(SectionBody({{0, 16}, {10, 16}, {10, 17}, {0, 17}}, 2));
  ASSERT_TRUE(tray.Solid && tab.Solid);
  tab->Move(PkVector3D(0, 35, 0));
  PkSolid* fused = nullptr;
  ASSERT_EQ(BooleanResult(*tray.Solid, cm_Copy, *tab.Solid, cm_Copy,
                          PkBooleanOperationParams(bo_Union, PkBooleanFlags(), PkSNameMaker(9)), fused),
            rt_Success);
  TBody lugged(fused);
  const SheetParts::TPartFigures& m12 = FindPartFigures("M12");
  EXPECT_NEAR(CalculateVolume(*lugged.Solid), m12.Volume + 20, 1e-3);
  ASSERT_TRUE(A.Analysis(lugged.Solid));
  EXPECT_NEAR(A.aDSurface[A.StartFace].Gabaryt.Min.z, 16, 1e-9);
  EXPECT_NEAR(AreaOf(A, UpColor), m12.UpperSideArea - 20, 1e-4 * m12.UpperSideArea);
  EXPECT_NEAR(A.DetailThickness, 1, 1e-9);
  EXPECT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
  A.GetTStep(A.LastStep(), last);
  EXPECT_EQ(A.SheetVerdict(last).Fault, TSheetFault::None);

  // The real parts the sheet road refuses, each for its own cause.
  ZV_NEED_SHARED_PARTS();
  struct Case {
    const char* File;
    TSheetFault Fault;
    Real Radius;  ///< of the bend without its other side
  };
  const Case cases[] = {
    // The foot, bent off at a sharp inner edge, joins the channel through
    // its outer bend face.
    {"ender3_support_frame_bent.step", TSheetFault::FacesLeftOut, 0},
    // The leg with its holes at a sharp corner: a sheet of 2.5 itself.
    {"ender3_e_motor_bracket_bent.step", TSheetFault::SharpCorner, 0},
    // The bend's inner r2 has a sharp edge outside.
    {"ender3_lcd_support_bent.step", TSheetFault::UnevenThickness, 2},
    // Rounds of r0.5 inside and outside alike join the two sides.
    {"ender3_power_holder_filleted.step", TSheetFault::UnevenThickness, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const std::unique_ptr<TBody> body = SharedUpright(A, c.File);  // the table's faces are its
    if (!body)
      continue;
    A.GetTStep(A.LastStep(), last);
    v = A.AnalysisVerdict();
    if (v.Fault == TSheetFault::None)
      v = A.SheetVerdict(last);
    EXPECT_EQ(v.Fault, c.Fault);
    EXPECT_NEAR(v.Size, c.Radius, 1e-6);
    EXPECT_EQ(v.Faces > 0, c.Fault == TSheetFault::FacesLeftOut || c.Fault == TSheetFault::SharpCorner);
  }
}

TEST_F(FacesAnalysis, ABodyFusedOnTheSheetIsToldBeforeThePiecesTheSideLeavesOut)
{
  // A drawn box: the tray M12 cut level at z = 10 below its flange (inner
  // 60 x 40, corners R8, bottom fillets R3, t1, the rim on z = 10), and a
  // tap 30 x 2 x 12 fused on its rim at y = 20 ... 22 (x -15 ... 15, z 10
  // ... 22): its inner face continues the wall's, the rest stands out of
  // the sheet: its top (60), its outer face (360) and its ends (2 x 24),
  // 468 mm², 720 mm³ of the part's, more than the share a sheet stands for.
  const auto Combined = [](PkSolid& a, PkSolid& b, OperationType op) {
    PkSolid* r = nullptr;
    PkBooleanFlags flags;
    flags.SetMerging(true, true);
    EXPECT_EQ(BooleanResult(a, cm_Copy, b, cm_Copy, PkBooleanOperationParams(op, flags, PkSNameMaker(9)), r),
              rt_Success);
    return r;
  };
  TBody tray(Sample("M12"));
  TBody cap(SectionBody({{-60, 10}, {60, 10}, {60, 30}, {-60, 30}}, 100));
  TBody tap(SectionBody({{-15, 10}, {15, 10}, {15, 22}, {-15, 22}}, 2));
  ASSERT_TRUE(tray.Solid && cap.Solid && tap.Solid);
  cap->Move(PkVector3D(0, 50, 0));
  tap->Move(PkVector3D(0, 22, 0));
  TBody box(Combined(*tray.Solid, *cap.Solid, bo_Difference));
  ASSERT_TRUE(box.Solid);
  TBody tapped(Combined(*box.Solid, *tap.Solid, bo_Union));
  ASSERT_TRUE(tapped.Solid);
  EXPECT_NEAR(CalculateVolume(*tapped.Solid), CalculateVolume(*box.Solid) + 720, 1e-3);

  struct Case {
    const char* What;
    PkSolid* Part;
    Boolean Corners;  ///< the inner corners R8 left out of the flagged side
    TSheetFault Fault;
    Integer Faces;
    Real Area;
  };
  const Case Cases[] = {
      {"the analysed side", tapped.Solid, false, TSheetFault::FusedBody, 4, 468},
      // The side leaving out the blended corners, which join it smoothly,
      // as a side whose corners are not paired across the sheet does: the
      // tap is still the cause told, with its own faces.
      {"corners left out", tapped.Solid, true, TSheetFault::FusedBody, 4, 468},
      // Without the tap the corners left out are told.
      {"corners left out, no tap", box.Solid, true, TSheetFault::FacesLeftOut, -1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(A.Analysis(C.Part));
    EXPECT_NEAR(A.DetailThickness, 1, 1e-9);
    ASSERT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
    TArrayOf<bool> side;
    A.GetTStep(A.LastStep(), side);
    Integer corners = 0;
    for (Integer i = 0; i < A.aDSurface.Count && C.Corners; ++i) {
      PkAxis3D axis;
      if (side[i] && A.aDSurface[i].Face->GetCylinderAxis(axis) && std::fabs(axis.axisZ.z) > 1 - 1e-9 &&
          std::fabs(PkSurfaceRadius(A.aDSurface[i].Face->GetSurface()) - 8) < 1e-6) {
        side[i] = false;
        ++corners;
      }
    }
    EXPECT_EQ(corners, C.Corners ? 4 : 0);
    const TSheetVerdict v = A.SheetVerdict(side);
    EXPECT_EQ(v.Fault, C.Fault);
    if (C.Faces >= 0) {
      EXPECT_EQ(v.Faces, C.Faces);
      EXPECT_NEAR(v.Area, C.Area, 1e-6);
    }
  }
}

namespace {

/// The boolean of two bodies (their references let go), merging faces on
/// one surface; null on failure.
PkSolid* Combine(PkSolid* A, PkSolid* B, OperationType Op = bo_Union)
{
  PkSolid* r = nullptr;
  if (A && B) {
    PkBooleanFlags flags;
    flags.SetMerging(true, true);
    BooleanResult(*A, cm_Copy, *B, cm_Copy, PkBooleanOperationParams(Op, flags, PkSNameMaker(9)), r);
  }
  for (PkSolid* s : {A, B})
    if (s)
      s->Release();
  return r;
}

PkSolid* Extruded(const PkPlacement3D& Place, PkContour* C, Real D)
{
  RPArray<PkContour> cs;
  cs.Add(C);
  PkSweptData data(Place, cs, true);
  ExtrusionValues v;
  v.side1.scalarValue = D;
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(1, i_SideNone, 7));
  PkSolid* s = nullptr;
  ExtrusionSolid(data, Place.GetAxisZ(), nullptr, nullptr, false, v, PkSNameMaker(1, i_SideNone, 7), names, s);
  return s;
}

PkSolid* Block(Real x0, Real y0, Real z0, Real x1, Real y1, Real z1)
{
  RPArray<PkContour> c = Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return Extruded(PkPlacement3D(PkCartPoint3D(0, 0, z0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), c[0], z1 - z0);
}

/// The contour c, drawn in the plane (radius, height), turned whole about
/// the vertical axis through (x, y).
PkSolid* RevolvedAbout(Real x, Real y, PkContour* c)
{
  RPArray<PkContour> cs;
  cs.Add(c);
  PkSweptData data(PkPlacement3D(PkCartPoint3D(x, y, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)), cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * std::numbers::pi;
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(1, i_SideNone, 7));
  PkSolid* s = nullptr;
  RevolutionSolid(data, PkAxis3D(PkCartPoint3D(x, y, 0), PkVector3D(0, 0, 1)), v, PkSNameMaker(1, i_SideNone, 7),
                  names, s);
  return s;
}

PkSolid* Ball(Real x, Real y, Real z, Real r)
{
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(0, z), r, PkCartPoint(0, z - r), PkCartPoint(0, z + r), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(0, z + r), PkCartPoint(0, z - r)));
  return RevolvedAbout(x, y, c);
}

/// A rod of radius r from (x, y, z) along X (0), Y (1) or Z (2), d long.
PkSolid* Rod(Real x, Real y, Real z, int Axis, Real r, Real d)
{
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(0, 0), r));
  const PkVector3D along(Axis == 0, Axis == 1, Axis == 2), across = Axis == 0 ? PkVector3D(0, 1, 0) : PkVector3D(1, 0, 0);
  return Extruded(PkPlacement3D(PkCartPoint3D(x, y, z), along, across), c, d);
}

/// The box L x W x H from (x0, y0, z0) with every edge rounded R, as a
/// kernel rounds it: the box shrunk by R swept by a ball R (three blocks, a
/// rod along each edge, a ball at each corner).
PkSolid* RoundedBox(Real L, Real W, Real H, Real R, Real x0, Real y0, Real z0)
{
  PkSolid* s = Block(x0 + R, y0, z0 + R, x0 + L - R, y0 + W, z0 + H - R);
  s = Combine(s, Block(x0, y0 + R, z0 + R, x0 + L, y0 + W - R, z0 + H - R));
  s = Combine(s, Block(x0 + R, y0 + R, z0, x0 + L - R, y0 + W - R, z0 + H));
  for (Real x : {x0 + R, x0 + L - R})
    for (Real y : {y0 + R, y0 + W - R}) {
      s = Combine(s, Rod(x, y, z0 + R, 2, R, H - 2 * R));
      for (Real z : {z0 + R, z0 + H - R})
        s = Combine(s, Ball(x, y, z, R));
    }
  for (Real y : {y0 + R, y0 + W - R})
    for (Real z : {z0 + R, z0 + H - R})
      s = Combine(s, Rod(x0 + R, y, z, 0, R, L - 2 * R));
  for (Real x : {x0 + R, x0 + L - R})
    for (Real z : {z0 + R, z0 + H - R})
      s = Combine(s, Rod(x, y0 + R, z, 1, R, W - 2 * R));
  return s;
}

/// The volume of that box up to height h above its bottom (R <= h <= H - R):
/// its bottom cap, half of the ball-swept box less its middle, and the
/// rounded section's prism above it.
Real RoundedBoxVolumeUpTo(Real L, Real W, Real H, Real R, Real h)
{
  const Real a = L - 2 * R, b = W - 2 * R, c = H - 2 * R, pi = std::numbers::pi;
  const Real whole = a * b * c + 2 * R * (a * b + b * c + c * a) + pi * R * R * (a + b + c) + 4 * pi * R * R * R / 3;
  const Real section = L * W - (4 - pi) * R * R;
  return (whole - c * section) / 2 + (h - R) * section;
}

}  // namespace

TEST_F(FacesAnalysis, ABlendedBoxIsOneSheetAndATapOnItsRimIsLeftOutOrRefused)
{
  // A box 60 x 40 x 30 with every edge rounded R4, hollowed to 1.5 (its
  // inside 57 x 37 x 27 rounded R2.5 from (1.5, 1.5, 1.5)) and cut open at
  // z = 20: its blended corners are balls R4 outside and R2.5 inside about
  // one centre, its edges rods R4 and R2.5 about one axis, all one sheet of
  // 1.5 with the planes.
  const Real t = 1.5, R = 4;
  PkSolid* hollow = Combine(RoundedBox(60, 40, 30, R, 0, 0, 0), RoundedBox(60 - 2 * t, 40 - 2 * t, 30 - 2 * t, R - t, t, t, t),
                            bo_Difference);
  TBody box(Combine(hollow, Block(-10, -10, 20, 70, 50, 40), bo_Difference));
  ASSERT_TRUE(box.Solid);
  EXPECT_NEAR(CalculateVolume(*box.Solid),
              RoundedBoxVolumeUpTo(60, 40, 30, R, 20) - RoundedBoxVolumeUpTo(57, 37, 27, R - t, 20 - t), 1e-2);
  // Taps on the rim at y = 40 (x 30 -/+ len / 2, z 20 ... 26): as thick as
  // the wall it goes on with the wall; 4 thick it overhangs the inside by
  // 2.5 and stands out of the sheet by its top (4 len), its inner face
  // (6 len), its ends (2 x 24) and the overhang's underside (2.5 len): 144
  // mm³ (6 long) is a small body left out and named, 480 (20 long) a body
  // fused on.
  struct Case {
    Real Width, Length;
    TSheetFault Fault;
    Integer Faces;
    Real Area;
    Real Volume;  ///< named for a body left out: the tap's 4 x 6 x 6 above the rim
  };
  const Case Cases[] = {
      {0, 0, TSheetFault::None, 0, 0, 0},
      {t, 20, TSheetFault::None, 0, 0, 0},
      {4, 6, TSheetFault::None, 5, 12.5 * 6 + 48, 144},
      {4, 20, TSheetFault::FusedBody, 5, 12.5 * 20 + 48, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " x " << C.Length);
    TBody part(C.Width > 0 ? Combine(box->Duplicate(), Block(30 - C.Length / 2, 40 - C.Width, 20, 30 + C.Length / 2, 40, 26))
                           : box->Duplicate());
    ASSERT_TRUE(part.Solid);
    ASSERT_TRUE(A.Analysis(part.Solid));
    EXPECT_NEAR(A.DetailThickness, t, 1e-9);
    ASSERT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
    TArrayOf<bool> side;
    A.GetTStep(A.LastStep(), side);
    const TSheetVerdict v = A.SheetVerdict(side);
    EXPECT_EQ(v.Fault, C.Fault);
    EXPECT_EQ(v.Faces, C.Faces);
    EXPECT_NEAR(v.Area, C.Area, 1e-6);
    EXPECT_NEAR(v.Volume, C.Volume, 0.05);
  }
}

TEST_F(FacesAnalysis, AModellersHollowedBoxIsOneSheetInAnyFacesAndATapOnItsRimIsLeftOutOrRefused)
{
  // M16: a box 80 x 60 x 30 rounded R6 on its bottom and upright edges by
  // the modeller's blends, hollowed inwards to 1.5 (inside R4.5) with its top
  // open, a tap 6 x 4 x 6 on the rim of y = 60 (x 37 ... 43, y 56 ... 60,
  // z 30 ... 36) overhanging the inside by 2.5. M16b is the same with every
  // face a B-spline surface: the blends pair with no cylinder, the corners
  // with no ball, yet lie one thickness off the inside. The tap stands out
  // by its top (6 x 4), its inner face (6 x 6), its ends (2 x 4 x 6) and the
  // overhang's underside (6 x 2.5): 123 mm² of 144 mm³, a small body left
  // out and named, with the volume it stands out by whatever the blends'
  // and corners' surfaces (the sheet's share taken exactly over them).
  // Widened to 40 (x 20 ... 60, 960 mm³) it is a body fused on: 160 + 240 +
  // 48 + 100 mm².
  struct Case {
    const char* Name;
    Real TapLength;
    TSheetFault Fault;
    Real Area;
    Real Volume;
  };
  const Case Cases[] = {
      {"M16", 6, TSheetFault::None, 24 + 36 + 48 + 15, 6 * 4 * 6},
      {"M16b", 6, TSheetFault::None, 24 + 36 + 48 + 15, 6 * 4 * 6},
      {"M16", 40, TSheetFault::FusedBody, 160 + 240 + 48 + 100, 0},
      {"M16b", 40, TSheetFault::FusedBody, 160 + 240 + 48 + 100, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Name << ", tap " << C.TapLength);
    TBody sample(Sample(C.Name));
    ASSERT_TRUE(sample.Solid);
    TBody part(C.TapLength > 6 ? Combine(sample->Duplicate(), Block(20, 56, 30, 60, 60, 36)) : sample->Duplicate());
    ASSERT_TRUE(part.Solid);
    ASSERT_TRUE(A.Analysis(part.Solid));
    EXPECT_NEAR(A.DetailThickness, 1.5, 1e-9);
    ASSERT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
    TArrayOf<bool> side;
    A.GetTStep(A.LastStep(), side);
    const TSheetVerdict v = A.SheetVerdict(side);
    EXPECT_EQ(v.Fault, C.Fault);
    EXPECT_EQ(v.Faces, 5);
    EXPECT_NEAR(v.Area, C.Area, 1e-3);
    EXPECT_NEAR(v.Volume, C.Volume, 0.05);
    // Every face of the box is its sheet's, none of the tap's.
    Integer out = 0;
    for (bool f : v.LeftOut)
      out += f;
    EXPECT_EQ(out, C.Fault == TSheetFault::None ? 5 : 0);
  }
}

namespace {

/// A stud on the vertical axis through (x, y), revolved from its profile:
/// points (radius, height) from the axis out and back to it, a segment
/// between each two but from point Arc on (none past the last), an arc
/// about Centre (radius, height) turning clockwise in the profile's plane.
PkSolid* Revolved(Real x, Real y, const std::vector<PkCartPoint>& Profile, std::size_t Arc, PkCartPoint Centre)
{
  auto* c = new PkContour;
  for (std::size_t i = 0; i < Profile.size(); ++i) {
    const PkCartPoint& a = Profile[i];
    const PkCartPoint& b = Profile[(i + 1) % Profile.size()];
    if (i == Arc)
      c->AddSegment(new PkArc(Centre, std::hypot(a.x - Centre.x, a.y - Centre.y), a, b, -1));
    else
      c->AddSegment(new PkLineSegment(a, b));
  }
  return RevolvedAbout(x, y, c);
}

}  // namespace

TEST_F(FacesAnalysis, AStudFilletedOntoTheSheetIsLeftOutOfItAndNamed)
{
  // A plate 80 x 60 x 2 with a stud d4 standing 8 on its top at (40, 30),
  // joined to it by a fillet Rf at its foot (or at a sharp edge, f = 0).
  // The fillet runs on smoothly from the top and the shank from the fillet,
  // so the upper side's fill takes them; they have nothing one thickness
  // across and stand out of the sheet, which is the plate less the stud's
  // foot. Left out: the fillet, the shank and its top; its volume the
  // stud's above the plate (the shank 32 pi, the fillet's ring 2 pi (f² (2
  // + f/2) - pi f²/4 (2 + f) + f³/3)) and the plate's under its foot (pi (2
  // + f)² 2), which the sheet's share leaves out.
  const Real pi = std::numbers::pi;
  struct Case {
    Real Fillet;
    Integer Faces;
    Real Area, Volume;
  };
  auto Ring = [pi](Real f) { return 2 * pi * (f * f * (2 + f / 2) - pi * f * f / 4 * (2 + f) + f * f * f / 3); };
  auto Torus = [pi](Real f) { return 2 * pi * (pi * f / 2) * (2 + f - 2 * f / pi); };
  const Case Cases[] = {
      {0, 2, 4 * pi * 8 + 4 * pi, 32 * pi + pi * 4 * 2},
      // The fillet's top lies within the thickness of the plate's top: it
      // goes with the shank it runs on into.
      {0.5, 3, 4 * pi * 7.5 + 4 * pi + Torus(0.5), 32 * pi + Ring(0.5) + pi * 2.5 * 2.5 * 2},
      {1, 3, 4 * pi * 7 + 4 * pi + Torus(1), 32 * pi + Ring(1) + pi * 3 * 3 * 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "fillet " << C.Fillet);
    const Real f = C.Fillet;
    // Up the foot's outside to the plate's top, round the fillet to the shank.
    const std::vector<PkCartPoint> profile =
        f > 0 ? std::vector<PkCartPoint>{{0, 1}, {2 + f, 1}, {2 + f, 2}, {2, 2 + f}, {2, 10}, {0, 10}}
              : std::vector<PkCartPoint>{{0, 1}, {2, 1}, {2, 10}, {0, 10}};
    TBody part(Combine(Block(0, 0, 0, 80, 60, 2), Revolved(40, 30, profile, f > 0 ? 2 : profile.size(), {2 + f, 2 + f})));
    ASSERT_TRUE(part.Solid);
    ASSERT_NEAR(CalculateVolume(*part.Solid), 9600 + 32 * pi + (f > 0 ? Ring(f) : 0), 1e-3);
    ASSERT_TRUE(A.Analysis(part.Solid));
    EXPECT_NEAR(A.DetailThickness, 2, 1e-9);
    ASSERT_EQ(A.AnalysisVerdict().Fault, TSheetFault::None);
    TArrayOf<bool> side;
    A.GetTStep(A.LastStep(), side);
    const TSheetVerdict v = A.SheetVerdict(side);
    EXPECT_EQ(v.Fault, TSheetFault::None);
    EXPECT_EQ(v.Faces, C.Faces);
    EXPECT_NEAR(v.Area, C.Area, 1e-3);
    EXPECT_NEAR(v.Volume, C.Volume, 0.05);
    // The faces left out are the stud's, its fillet and shank among the
    // upper side's; what stays of the side is the plate's top less the foot.
    ASSERT_EQ(v.LeftOut.size(), static_cast<std::size_t>(A.aDSurface.Count));
    TArrayOf<bool> kept(side);
    Integer out = 0, flaggedOut = 0;
    for (Integer i = 0; i < A.aDSurface.Count; ++i)
      if (v.LeftOut[static_cast<std::size_t>(i)]) {
        ++out;
        flaggedOut += side[i];
        kept[i] = false;
      }
    EXPECT_EQ(out, C.Faces);
    EXPECT_EQ(flaggedOut, f > 0 ? 2 : 0);
    EXPECT_NEAR(A.GetArea(kept), 4800 - pi * (2 + f) * (2 + f), 1e-3);
    EXPECT_TRUE(A.isPlanarDetail(kept));
  }
}
