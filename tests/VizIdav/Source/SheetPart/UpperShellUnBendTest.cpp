// Unbending the upper shells the sample generator writes, loaded as they
// stand and given step 1 as the analysed copy carries it: an upward bend
// whose upper side is the concave one, a bend split in two faces, a curl
// that ends the body, and a bend with a flange and a tab beside a gap that
// develop as one part.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

constexpr Real Pi = std::numbers::pi;

/// A kernel modeler that counts its macros.
class TMacroCount : public P7K::TModelerP7K
{
public:
  void drMacro3D(const Str& Name, Boolean) override { Macros.push_back(Name.toUtf8()); }
  void drEndMacro3D() override { ++Ends; }
  std::vector<std::string> Macros;
  Integer Ends = 0;
};

/// Every vertex of the body's faces, once per edge end.
std::vector<PkCartPoint3D> Vertices(const PkSolid* S)
{
  std::vector<PkCartPoint3D> points;
  for (std::size_t i = 0; i < S->GetFacesCount(); ++i) {
    RPArray<PkCurveEdge> edges;
    S->GetFace(i)->GetEdges(edges);
    for (const PkCurveEdge* e : edges)
      for (const PkVertex* v : {e->GetBegVertex(), e->GetEndVertex()})
        if (v)
          points.push_back(v->GetCartPoint());
  }
  return points;
}

std::string Joined(const std::vector<std::string>& texts)
{
  std::string all;
  for (const std::string& t : texts)
    all += t + "\n";
  return all;
}

bool Contains(const std::vector<PkCartPoint3D>& points, Real x, Real y, Real z, Real eps)
{
  for (const PkCartPoint3D& p : points)
    if (std::fabs(p.x - x) <= eps && std::fabs(p.y - y) <= eps && std::fabs(p.z - z) <= eps)
      return true;
  return false;
}

/// The length of the edges of the body's faces that only one face uses:
/// the outline of a developed sheet with its holes.
Real OutlineLength(const PkSolid* S)
{
  std::set<const PkCurveEdge*> seen;
  Real length = 0;
  for (std::size_t i = 0; i < S->GetFacesCount(); ++i) {
    RPArray<PkCurveEdge> edges;
    S->GetFace(i)->GetEdges(edges);
    for (const PkCurveEdge* e : edges)
      if (e && seen.insert(e).second && (!e->GetFacePlus() || !e->GetFaceMinus()))
        length += e->GetMetricLength();
  }
  return length;
}

/// Edges that two faces of the body share.
Integer SharedEdges(const PkSolid* S)
{
  std::set<const PkCurveEdge*> seen;
  for (std::size_t i = 0; i < S->GetFacesCount(); ++i) {
    RPArray<PkCurveEdge> edges;
    S->GetFace(i)->GetEdges(edges);
    for (PkCurveEdge* e : edges)
      if (e->GetFacePlus() && e->GetFaceMinus() && e->GetFacePlus() != e->GetFaceMinus())
        seen.insert(e);
  }
  return static_cast<Integer>(seen.size());
}

class UpperShellUnBend : public BoundAnalyzerTest<TMacroCount>
{
protected:
  /// The generator's upper shell of the part with step 1 written on it, its
  /// cylindrical faces in Bends.
  PkSolid* Load(const std::string& Part, Real Thickness)
  {
    TBody file(Sample(Part + "-upper"));
    PkSolid* shell = file.Solid;
    file.Solid = nullptr;
    if (!shell)
      return nullptr;
    A.Version = 97;
    A.SetAttrStep(shell, 1);
    Bends = RPArray<const PkFace>();
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
      if (shell->GetFace(i)->GetSurface().IsA() == st_CylinderSurface)
        Bends.Add(shell->GetFace(i));
    A.DetailThickness = Thickness;
    return shell;
  }
  RPArray<const PkFace> Bends;
};

TEST_F(UpperShellUnBend, UpwardBendDevelopsOnItsLongerFlangeWithTheInnerSideShortened)
{
  // M3u: the flange 30 x 20 on z = 0 (x 0..30), the concave bend R3 about
  // x = 30, z = 3, the flange 25 up x = 33; t 1.5.
  TBody shell(Load("M3u", 1.5));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(shell->GetFacesCount(), 3u);
  ASSERT_EQ(Bends.Count(), 1u);
  const std::vector<PkCartPoint3D> input = Vertices(shell.Solid);
  p7ktest::TMessageLog log;
  TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  EXPECT_TRUE(log.Texts.empty()) << Joined(log.Texts);

  // One stitched body: three faces and the two edges where the patch meets
  // the flanges shared.
  EXPECT_EQ(flat->GetFacesCount(), 3u);
  EXPECT_EQ(SharedEdges(flat.Solid), 2);
  const std::vector<PkCartPoint3D> points = Vertices(flat.Solid);
  for (const PkCartPoint3D& p : points)
    EXPECT_NEAR(p.z, 0, 1e-6) << p.x << " " << p.y;
  // The 30-long flange stays exactly where it was.
  for (const PkCartPoint3D& p : input)
    if (std::fabs(p.z) < 1e-12) {
      EXPECT_TRUE(Contains(points, p.x, p.y, p.z, 1e-9)) << p.x << " " << p.y;
    }
  // The upper face is the inner side: the neutral layer lies 0.4 t outside it.
  const Real developed = 30 + 25 + Pi / 2 * (3 + 0.4 * 1.5);
  EXPECT_NEAR(developed, 60.655, 5e-4);
  const TCube3D box = Box(flat.Solid);
  EXPECT_NEAR(box.Min.x, 0, 1e-6);
  EXPECT_NEAR(box.Max.x - box.Min.x, developed, 0.05);
  EXPECT_NEAR(box.Max.y - box.Min.y, 20, 1e-6);

  TArrayOf<bool> steps;
  A.GetFaceAttrStep(flat.Solid, 1, steps);
  ASSERT_EQ(steps.Count, 3);
  for (Integer i = 0; i < steps.Count; ++i)
    EXPECT_TRUE(steps[i]) << i;
  Integer step = -1;
  EXPECT_TRUE(P7K::GetAttrInteger(flat.Solid, A.NameAttr_Step, step));
  EXPECT_EQ(step, 1);
  ASSERT_EQ(modeler.Macros.size(), 1u);
  EXPECT_EQ(modeler.Macros[0], "Разгиб");
  EXPECT_EQ(modeler.Ends, 1);
}

TEST_F(UpperShellUnBend, ABendSplitInTwoFacesDevelopsAsTheWholeBend)
{
  // M6's upper side: the top flange (x 4..40 on z = 30), two convex bend
  // faces of R4 meeting at the bisector, the flange down x = 0 (z 0..26).
  TBody shell(Load("M6", 2));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(Bends.Count(), 2u);
  p7ktest::TMessageLog log;
  TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid) << Joined(log.Texts);
  // The convex side: the neutral layer lies 0.6 t inside it, radius 2.8.
  const Real developed = 36 + 26 + Pi / 2 * 2.8;
  ExpectBox(Box(flat.Solid), 40 - developed, 0, 30, 40, 20, 30, 0.05);
  EXPECT_NEAR(Box(flat.Solid).Min.z, 30, 1e-6);
  EXPECT_NEAR(Box(flat.Solid).Max.z, 30, 1e-6);
  EXPECT_NEAR(CalculateArea(*flat.Solid), developed * 20, 0.05 * 20);
}

TEST_F(UpperShellUnBend, ACurlThatEndsTheBodyLiesFlatBesideTheFlangeWhicheverPartStays)
{
  // M8's upper side: the top flange x 4..40 on z = 30 and the convex quarter
  // turn R4 about (4, 26) that ends the body.
  TBody shell(Load("M8", 2));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(shell->GetFacesCount(), 2u);
  ASSERT_EQ(Bends.Count(), 1u);

  ASSERT_TRUE(A.LoadGeometry(shell.Solid, true));
  TArrayOf<TCylinder> CA;
  ASSERT_TRUE(A.InitFacesUnBend(Bends, CA));
  TArrayOf<bool> FA, MA;
  Integer fixed = -2, moving = -2;
  ASSERT_TRUE(A.SeparateUnBend(CA, FA, MA, fixed, moving, nullptr));
  EXPECT_EQ(moving, -1);
  ASSERT_GE(fixed, 0);
  EXPECT_NE(fixed, CA[0].Index);
  for (Integer i = 0; i < MA.Count; ++i)
    EXPECT_FALSE(MA[i]) << i;

  const Real reach = Pi / 2 * 2.8;
  for (Boolean fixedPart : {true, false}) {
    TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, fixedPart));
    ASSERT_TRUE(flat.Solid) << fixedPart;
    EXPECT_EQ(flat->GetFacesCount(), 2u);  // the flange and the patch
    ExpectBox(Box(flat.Solid), 4 - reach, 0, 30, 40, 20, 30, 1e-6);
    EXPECT_NEAR(CalculateArea(*flat.Solid), (36 + reach) * 20, 0.05);
  }
}

TEST_F(UpperShellUnBend, AFlangeAndATabBesideAGapDevelopTogetherKeepingTheGap)
{
  // M9's upper side: the top flange 16 x 50 (800), the bend R4 across 50,
  // the flange 10 x 20 (200) on y 0..20 and the tab 50 x 20 (1000) on
  // y 30..50, both down x = 0, a gap of 10 between them. Flange and tab
  // meet the bend on one line: one part, which stays as the larger (or
  // moves). The blank is the generator's: 800 + 50 x pi/2 x 2.8 + 200 +
  // 1000 = 2219.91, its outline 50 + 2 x 20.398 (the top flange and the
  // bend) + 20 + 10 + 20 + 50 (the flange, its side and the tab's along
  // the gap) + 10 (the gap at the bend) + 50 + 20 (the tab) = 260.80.
  TBody shell(Load("M9", 2));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(shell->GetFacesCount(), 4u);
  ASSERT_EQ(Bends.Count(), 1u);
  const Real reach = Pi / 2 * 2.8;
  for (Boolean fixedPart : {true, false}) {
    SCOPED_TRACE(fixedPart);
    p7ktest::TMessageLog log;
    TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, fixedPart));
    EXPECT_TRUE(log.Texts.empty()) << Joined(log.Texts);
    ASSERT_TRUE(flat.Solid);
    EXPECT_EQ(flat->GetFacesCount(), 4u);
    EXPECT_NEAR(CalculateArea(*flat.Solid), 2219.911486, 0.05);
    EXPECT_NEAR(OutlineLength(flat.Solid), 260.7964594, 0.05);
    const std::vector<PkCartPoint3D> points = Vertices(flat.Solid);
    if (fixedPart) {
      // Flange and tab stay down x = 0; the top flange goes on up.
      ExpectBox(Box(flat.Solid), 0, 0, -24, 0, 50, 26 + reach + 16, 1e-6);
      for (Real y : {20.0, 30.0})
        EXPECT_TRUE(Contains(points, 0, y, 26, 1e-6)) << y;  // the gap's end at the bend
      EXPECT_TRUE(Contains(points, 0, 20, 16, 1e-6));         // the flange's corner beside it
    } else {
      // The top flange stays on z = 30; the rest runs on from x = 4 - reach.
      ExpectBox(Box(flat.Solid), 4 - reach - 50, 0, 30, 20, 50, 30, 1e-6);
      for (Real y : {20.0, 30.0})
        EXPECT_TRUE(Contains(points, 4 - reach, y, 30, 1e-6)) << y;
      EXPECT_TRUE(Contains(points, 4 - reach - 10, 20, 30, 1e-6));
    }
  }
}

}  // namespace
