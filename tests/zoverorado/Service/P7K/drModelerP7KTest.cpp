// The kernel modeler: registry, sketch planes and sketches, primitives,
// extrusion and revolution, the boolean and face naming.
#include "Service/P7K/drModelerP7K.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "Service/Core/TDetailCode.h"
#include "Service/Modeler/CutTaper.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkTopology.h"

using namespace P7K;
using p7ktest::TMessageLog;
using p7ktest::TProbeKernel;

namespace {

constexpr double Pi = 3.14159265358979323846;

// A modeler with a probing kernel.
class ModelerP7K : public ::testing::Test
{
protected:
  // The constructor body runs after the members exist, so the kernel K is already built when the
  // modeler gets its address. From here on, the test's sketches and sweeps on M are counted,
  // recorded or made to fail through K.
  ModelerP7K() { M.SetKernel(&K); }
  // Products are released in the destructor body, while both M and K are still alive; the members
  // are destroyed afterwards.
  ~ModelerP7K() override { p7ktest::ReleaseProducts(M); }

  // A rectangle sketch on XOY extruded as a base feature.
  void BaseBox(Real x1, Real y1, Real x2, Real y2, Real depth, zrDirectionTypeEnum napr = dtNormal)
  {
    // The sketch opened here is closed by the extrusion itself, so callers need no drEndEskis. The
    // new box is combined with the modeler's current solid: a second call unites with the first
    // box unless setSolid(nullptr) or a release came between.
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(x1, y1, x2, y2, 1);
    M.drBaseExtrusion(napr, etBlind, depth, 0);
  }

  // Declared before M because M works through its address: members are destroyed in reverse order,
  // so the kernel outlives the modeler.
  TProbeKernel K;
  TModelerP7K M;
  TMessageLog Log;
};

// A missing body gives −1, which no expected volume matches, so a lost solid shows up as a failed
// comparison instead of a null dereference.
double Volume(const PkSolid* s) { return s ? CalculateVolume(*s) : -1; }

TEST_F(ModelerP7K, RegistryAndAccessors)
{
  // M was built earlier by the fixture, so its number has to be the lower one, and the kernel
  // registry inside the second modeler numbers itself after its owner.
  TModelerP7K other;
  EXPECT_EQ(M.Is(), mP7K);
  EXPECT_GT(other.GetCount(), M.GetCount());
  EXPECT_GT(other.R3->Count, other.GetCount()) << "the kernel registry takes the next number";
  EXPECT_EQ(M.getSolid(), nullptr);
  EXPECT_EQ(M.getResult(), rt_Success);
  EXPECT_EQ(M.R3->IAxis3D.GetAxisZ(), PkVector3D(1, 0, 0));
  EXPECT_EQ(M.GetPlacement3D(), PkPlacement3D());
  EXPECT_EQ(M.drCreateAttrStr(5), 0);
}

// The plain case from sketch to solid: 10 x 20 x 5 gives 1000, the result code is success, no
// message is shown and the transform stack is back at level 0.
TEST_F(ModelerP7K, RectangleExtrusionOnXOY)
{
  BaseBox(0, 0, 10, 20, 5);
  EXPECT_EQ(M.getResult(), rt_Success);
  EXPECT_NEAR(Volume(M.getSolid()), 1000, 1e-6);
  EXPECT_EQ(M.R2->Transf2D.Level(), 0) << "closing the sketch pops its transform";
  EXPECT_TRUE(Log.Texts.empty());
  const PkCube b = p7ktest::Box(M.getSolid());
  EXPECT_NEAR(b.pmax.z, 5, 1e-6);
}

// The base planes: where a 10 x 20 rectangle extruded by 5 lands.
TEST_F(ModelerP7K, BasePlanesPlaceTheSketch)
{
  struct Case {
    zrObj3dTypeEnum plane;
    PkCartPoint3D min, max;
  };
  // On XOZ the sketch's Y runs along −Z, so the side of 20 covers z −20 to 0 and the depth goes
  // along +Y. On YOZ the sketch's X runs along −Z, so the side of 10 covers z −10 to 0 and the
  // depth goes along +X.
  const Case cases[] = {
    {zrapi::o3d_planeXOY, {0, 0, 0}, {10, 20, 5}},
    {zrapi::o3d_planeXOZ, {0, 0, -20}, {10, 5, 0}},
    {zrapi::o3d_planeYOZ, {0, 0, -10}, {5, 20, 0}},
  };
  for (const Case& c : cases) {
    // A new modeler for each plane keeps the boxes from being united with one another, which would
    // spoil the bounds.
    TModelerP7K m;
    m.drPlaneEskis(c.plane, 0, 0, "");
    m.drRectAngle(0, 0, 10, 20, 1);
    m.drBaseExtrusion(dtNormal, etBlind, 5, 0);
    const PkCube b = p7ktest::Box(m.getSolid());
    EXPECT_TRUE(b.pmin.IsSame(c.min, 1e-6) && b.pmax.IsSame(c.max, 1e-6)) << "plane " << c.plane;
    p7ktest::ReleaseProducts(m);
  }
}

// A plane type that is none of the base planes keeps the last placement and moves it along its own
// normal. Starting from YOZ, whose normal is +X, two offsets of 5 put the origin at x = 10.
TEST_F(ModelerP7K, OtherPlaneTypeKeepsPlacementAndAccumulatesOffset)
{
  M.drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, "");
  // Each opened sketch has to be closed before the next one, or its transform would stay on the
  // stack and the level checked at the end would not be 0.
  M.drGetSketch(true);
  M.drPlaneEskis(static_cast<zrObj3dTypeEnum>(0), 5, 0, "");
  M.drGetSketch(true);
  M.drPlaneEskis(static_cast<zrObj3dTypeEnum>(0), 5, 0, "");
  M.drGetSketch(true);
  EXPECT_EQ(M.GetPlacement3D().GetOrigin(), PkCartPoint3D(10, 0, 0));
  EXPECT_EQ(M.GetPlacement3D().GetAxisZ(), PkVector3D(1, 0, 0));
  EXPECT_EQ(M.R3->IPlane->GetPlacement().GetOrigin(), PkCartPoint3D(10, 0, 0));
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
}

TEST_F(ModelerP7K, PlacementFormsAndAngle)
{
  const PkPlacement3D place(PkCartPoint3D(1, 2, 3), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  // The offset runs along the placement's Z axis: 3 + 4 puts the origin at z = 7.
  M.drPlaneEskis(place, 4);
  EXPECT_EQ(M.GetPlacement3D().GetOrigin(), PkCartPoint3D(1, 2, 7));
  M.drEndEskis();
  const PkCartPoint3D p(0, 0, 2);
  const PkVector3D v(0, 0, -1);
  // An origin and a normal are enough to define the plane. This form opens a sketch as well, hence
  // the level of 1 and the drEndEskis after it.
  M.drPlaneEskis(&p, &v);
  EXPECT_EQ(M.GetPlacement3D().GetAxisZ(), PkVector3D(0, 0, -1));
  EXPECT_EQ(M.R2->Transf2D.Level(), 1);
  M.drEndEskis();
  M.drPlaneEskis(nullptr, &v);  // keeps the plane, still opens a sketch
  EXPECT_EQ(M.R2->Transf2D.Level(), 1);
  M.drEndEskis();
  M.drPlane(place);
  EXPECT_EQ(M.R2->Transf2D.Level(), 0) << "drPlane with a placement opens no sketch";
  // A sketch turned by 90 degrees: a point (1, 0) of the drawing is (0, 1).
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 90, "");
  const PkCartPoint q = M.Point(1, 0);
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, 1, 1e-12);
  M.drEndEskis();
}

TEST_F(ModelerP7K, GlobalTransformPutsTheOriginAtAModelPoint)
{
  M.drPlaneEskis(zrapi::o3d_planeXOZ, 0, 0, "");
  // On XOZ the sketch's Y axis is −Z: the model point (3, 0, −4) is (3, 4),
  // and the drawing is turned so that its Y axis runs along the model's +Z.
  M.drGlobalMtr(3, 0, -4);
  // The drawing is turned by half a turn about (3, 4): one unit along its X lands at (3 − 1, 4)
  // and one unit along its Y at (3, 4 − 1), which is the model's +Z because the sketch's Y is −Z.
  PkCartPoint p = M.Point(1, 0);
  EXPECT_NEAR(p.x, 2, 1e-9);
  EXPECT_NEAR(p.y, 4, 1e-9);
  p = M.Point(0, 1);
  EXPECT_NEAR(p.x, 3, 1e-9);
  EXPECT_NEAR(p.y, 3, 1e-9);
  // The matrix pushed by drGlobalMtr comes off first, then the transform that the sketch itself
  // pushed.
  M.drDeleteMtr();
  M.drEndEskis();
}

// Degenerate primitives are dropped one by one, but a line is dropped for coinciding ends and not
// for being short: of the first six calls just the line of length 1e-12 is counted.
TEST_F(ModelerP7K, PrimitivesBecomeSketchCurves)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drLine(1, 1, 1, 1, 1);           // coinciding ends: nothing
  M.drLine(0, 0, 1e-12, 0, 1);       // differs by 1e-12: a curve
  M.drArc(0, 0, 0, 1, 0, 0, 1, 1, 1);  // zero radius
  M.drArc(0, 0, 5, 5, 0, 5, 0, 1, 1);  // start equal to end
  M.drCircle(0, 0, 0, 1);
  M.drText(0, 0, 0, 5, 1, 0, "A");     // text never becomes geometry
  EXPECT_EQ(M.SketchCount(), 1);
  M.drCircle(0, 0, 5, 1);
  M.drArc(0, 0, 5, 0.0, Pi / 2, 1, 1);  // angle form
  EXPECT_EQ(M.SketchCount(), 3);
  // Item 0 is the tiny line, so the circle and the arc sit at 1 and 2 in drawing order.
  auto* circle = dynamic_cast<PkArc*>(M.R3->ISketchItems[1]);
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->IsFullCircle());
  auto* arc = dynamic_cast<PkArc*>(M.R3->ISketchItems[2]);
  ASSERT_NE(arc, nullptr);
  // Angles are in radians: from 0 to Pi/2 at radius 5 the arc ends at (0, 5).
  EXPECT_NEAR(arc->GetEndPoint().y, 5, 1e-9);
  // The whole sketch as one contour in drawing order; the count is of open
  // items, so it is 0 once closed.
  RPArray<PkContour>& one = M.drGetSketch(true);
  ASSERT_EQ(one.Count(), 1u);
  EXPECT_EQ(one[0]->GetSegmentsCount(), 3u);
  EXPECT_EQ(M.SketchCount(), 0);
}

// An arc's direction is handed to the kernel arc as its sense: a half disc
// below or above its diameter.
TEST_F(ModelerP7K, ArcDirectionChoosesTheHalf)
{
  for (Integer napr : {1, 0}) {
    TModelerP7K m;
    m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    // The diameter runs from (5, 0) to (−5, 0) and the arc leads back, so the two close into one
    // contour. With direction 1 the arc goes counter-clockwise from (−5, 0) through (0, −5), the
    // lower half; with 0 it goes through (0, 5).
    m.drLine(5, 0, -5, 0, 1);
    m.drArc(0, 0, 5, -5, 0, 5, 0, napr, 1);
    m.drBaseExtrusion(dtNormal, etBlind, 2, 0);
    // Half a disc of radius 5 extruded by 2, about 78.54 for both directions, so the volume can't
    // tell the halves apart and the bounds below must.
    EXPECT_NEAR(Volume(m.getSolid()), Pi * 25 / 2 * 2, 1e-3) << napr;
    const PkCube b = p7ktest::Box(m.getSolid());
    if (napr == 1)
      EXPECT_NEAR(b.pmin.y, -5, 1e-6);
    else
      EXPECT_NEAR(b.pmax.y, 5, 1e-6);
    p7ktest::ReleaseProducts(m);
  }
}

// While an output contour is set, lines, arcs, circles and texts go there and the sketch stays
// empty. Text is captured although a sketch ignores it, and coordinates and sizes pass through the
// current transform first.
TEST_F(ModelerP7K, CaptureTakesPrimitivesInsteadOfTheSketch)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drMtr(10, 0, 0, 2);
  TContour out;
  M.SetOutput(&out);
  M.drLine(0, 0, 1, 0, 1);
  M.drArc(0, 0, 1, 1, 0, 0, 1, 1, 1);
  M.drCircle(0, 0, 1, 1);
  M.drText(0, 0, 0, 5, 1, 0, "A");
  M.drLine(0, 0, 0, 20, 3);  // an axis line is never captured
  // The output is a local of this test, so it must be detached before the test ends and the
  // modeler outlives it.
  M.SetOutput(nullptr);
  EXPECT_EQ(out.Count, 4);
  EXPECT_EQ(M.SketchCount(), 0);
  // The axis line still sets the revolution axis during a capture, and it is mapped like the rest:
  // its start (0, 0) moves to x = 10 while its direction stays +Y.
  EXPECT_EQ(M.R3->IAxis3D.GetAxisZ(), PkVector3D(0, 1, 0));
  EXPECT_EQ(M.R3->IAxis3D.GetOrigin(), PkCartPoint3D(10, 0, 0));
  // The line went in mapped (scale 2, moved by 10), the circle scaled.
  EXPECT_NEAR(out.LItem(0)->xk, 12, 1e-12);
  EXPECT_NEAR(out.CItem(2)->Radius, 2, 1e-12);
  EXPECT_NEAR(out.TItem(3)->Height, 10, 1e-12);
  M.drDeleteMtr();
  M.drEndEskis();
}

// drHatch diverts the primitives that follow into the hatch contour, and drEndObj ends that. The
// same line drawn before and after it therefore lands once in the hatch and once in the sketch.
TEST_F(ModelerP7K, HatchCapturesUntilEndObj)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drHatch(0, 45, 3);
  M.drLine(0, 0, 1, 0, 1);
  M.drEndObj();
  M.drLine(0, 0, 1, 0, 1);
  EXPECT_EQ(M.R2->HatchContour.Count, 1);
  EXPECT_EQ(M.SketchCount(), 1);
  M.drEndEskis();
}

TEST_F(ModelerP7K, OuterContoursWithAHole)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(0, 0, 10, 10, 1);
  M.drCircle(5, 5, 2, 1);
  M.drBaseExtrusion(dtNormal, etBlind, 4, 0);
  // The square and the circle stay two contours, and the kernel takes the inner one as a hole:
  // (100 − 4 Pi) x 4, about 349.73.
  EXPECT_EQ(M.GetSketch().Count(), 2u);
  EXPECT_NEAR(Volume(M.getSolid()), (100 - Pi * 4) * 4, 1e-3);
}

TEST_F(ModelerP7K, EndSketchWithCurveListDropsTinyCurves)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(0, 0, 10, 10, 1);
  M.drLine(20, 0, 20 + 1e-12, 0, 1);
  RPArray<PkCurve3D> curves;
  // An entry left in the list beforehand is gone after the call, as the count of 4 below shows:
  // the list is refilled, not appended to.
  curves.Add(nullptr);
  PkContour& all = M.drEndEskis(curves, true);
  // The returned contour keeps the line of length 1e-12 as its fifth segment; just the list of
  // space curves leaves it out.
  EXPECT_EQ(all.GetSegmentsCount(), 5u);
  ASSERT_EQ(curves.Count(), 4u);
  double length = 0;
  for (PkCurve3D* c : curves) {
    length += c->GetMetricLength();
    // The curves in the list are the caller's to release, so their lengths are summed before the
    // reference is dropped.
    PkRefItem::DropRef(c);
  }
  EXPECT_NEAR(length, 40, 1e-9);
  EXPECT_GE(M.GetSketch().Count(), 1u);
  EXPECT_EQ(M.SketchCount(), 0);
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
}

// An empty sketch is a normal state and not a crash: closing it gives an empty contour or list. A
// base extrusion or revolution of it reports rt_ContourError, keeps the very same solid and still
// pops the sketch's transform.
TEST_F(ModelerP7K, EmptySketchClosesEmptyAndKeepsTheSolid)
{
  // Before any sketch with curves: an empty contour, nothing appended.
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  EXPECT_EQ(M.drEndEskis().GetSegmentsCount(), 0u);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  EXPECT_EQ(M.drGetSketch(true).Count(), 0u);
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* box = M.getSolid();
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drBaseExtrusion(dtNormal, etBlind, 5, 0);
  EXPECT_EQ(M.getSolid(), box);
  EXPECT_EQ(M.getResult(), rt_ContourError);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drBaseRotate(0, 360);
  EXPECT_EQ(M.getSolid(), box);
  EXPECT_EQ(M.getResult(), rt_ContourError);
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
}

TEST_F(ModelerP7K, AxisLineAndRevolution)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  // A line of type 3 is an axis line: it sets the axis for the revolution and is not counted as a
  // sketch curve, so it can't become part of the profile.
  M.drLine(0, 0, 0, 20, 3);
  EXPECT_EQ(M.SketchCount(), 0);
  EXPECT_EQ(M.R3->IAxis3D.GetAxisZ(), PkVector3D(0, 1, 0));
  M.drRectAngle(5, 0, 10, 20, 1);
  M.drBaseRotate(0, 360);
  EXPECT_EQ(M.getResult(), rt_Success);
  // A ring with radii 5 and 10 and height 20: Pi (100 − 25) x 20 = 4712.389.
  EXPECT_NEAR(Volume(M.getSolid()), 4712.389, 1e-3);
  EXPECT_TRUE(Log.Texts.empty());
}

// What the modeler hands the kernel for each direction, depth and taper.
TEST_F(ModelerP7K, ExtrusionValuesHandedToTheKernel)
{
  struct Case {
    zrDirectionTypeEnum napr;
    Real depth, angle;
    double d1, r1, d2, r2;
  };
  const double a2 = 2 * Pi / 180;
  // Normal fills side 1 and reverse side 2. Both gives each side the full depth, while the middle
  // plane halves the depth and leaves the taper whole: 10 becomes 5 and 5. A negative depth is
  // handed on as its size on the same side, and the taper keeps its sign. Angles arrive in
  // radians, so 2 degrees is a2.
  const Case cases[] = {
    {dtNormal, 10, 0, 10, 0, 0, 0},
    {dtReverse, 10, 2, 0, 0, 10, a2},
    {dtBoth, 10, 2, 10, a2, 10, a2},
    {dtNormal, -10, -2, 10, -a2, 0, 0},
    {dtMiddlePlane, 10, 2, 5, a2, 5, a2},
  };
  for (const Case& c : cases) {
    // The probe gathers values over the whole test, so it is emptied here to make entry 0 the
    // extrusion of this case.
    K.Extrusions.clear();
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(0, 0, 10, 20, 1);
    M.drSurfaceExtrusion(c.napr, etBlind, c.depth, c.angle);
    ASSERT_EQ(K.Extrusions.size(), 1u);
    const ExtrusionValues& v = K.Extrusions[0];
    EXPECT_EQ(v.side1.way, sw_scalarValue);
    EXPECT_EQ(v.side2.way, sw_scalarValue);
    EXPECT_DOUBLE_EQ(v.side1.scalarValue, c.d1) << c.napr;
    EXPECT_DOUBLE_EQ(v.side1.rake, c.r1) << c.napr;
    EXPECT_DOUBLE_EQ(v.side2.scalarValue, c.d2) << c.napr;
    EXPECT_DOUBLE_EQ(v.side2.rake, c.r2) << c.napr;
    EXPECT_EQ(v.thickness1, 0);
    EXPECT_FALSE(v.shellClosed) << "a surface extrusion is open";
    EXPECT_TRUE(v.mergeFaces && v.mergeEdges && v.checkSelfInt);
    p7ktest::ReleaseProducts(M);  // each sheet is the caller's
  }
  // The names: main name, the additional name as butt, not advanced.
  M.SetMainName(7, 3);
  // A base feature asks for a closed shell, unlike the sheets above. Its names carry the main name
  // 7 and the additional name 3 set just before.
  BaseBox(0, 0, 10, 10, 5);
  EXPECT_TRUE(K.Extrusions.back().shellClosed);
  EXPECT_EQ(K.ExtrusionNames.back().GetMainName(), 7u);
  EXPECT_EQ(K.ExtrusionNames.back().GetButtAdd(), 3u);
  EXPECT_EQ(M.GetAdditionalName(), 3u);
}

// For the middle plane the depth is the total, not the depth per side: 10 spans z −5 to 5, and 10
// x 20 x 10 gives 2000.
TEST_F(ModelerP7K, MiddlePlaneExtrudesHalfToEachSide)
{
  BaseBox(0, 0, 10, 20, 10, dtMiddlePlane);
  const PkCube b = p7ktest::Box(M.getSolid());
  EXPECT_NEAR(b.pmin.z, -5, 1e-6);
  EXPECT_NEAR(b.pmax.z, 5, 1e-6);
  EXPECT_NEAR(Volume(M.getSolid()), 2000, 1e-6);
}

TEST_F(ModelerP7K, RevolutionValuesHandedToTheKernel)
{
  struct Case {
    Real angle;
    double forward, reverse;
  };
  // The sign of the angle picks the side and its size becomes the value: −90 turns by Pi/2 on side
  // 2 and leaves side 1 at 0.
  for (const Case& c : {Case{-90, 0, Pi / 2}, Case{90, Pi / 2, 0}}) {
    K.Revolutions.clear();
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drLine(0, 0, 0, 20, 3);
    M.drRectAngle(5, 0, 10, 20, 1);
    M.drSurfaceRotate(0, c.angle);
    ASSERT_EQ(K.Revolutions.size(), 1u);
    const RevolutionValues& v = K.Revolutions[0];
    EXPECT_DOUBLE_EQ(v.side1.scalarValue, c.forward);
    EXPECT_DOUBLE_EQ(v.side2.scalarValue, c.reverse);
    EXPECT_EQ(v.shape, 1);
    EXPECT_TRUE(v.shellClosed);
    // A quarter of the ring with radii 5 and 10 and height 20, about 1178.1. The volume is the
    // same for both senses of rotation, so the direction is checked through the values above.
    EXPECT_NEAR(Volume(M.getSolid()), Pi * 75 * 20 / 4, 1e-3);
    p7ktest::ReleaseProducts(M);  // each sheet is the caller's
  }
}

TEST_F(ModelerP7K, BaseExtrusionsUniteOrDropADisjointBody)
{
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* first = M.getSolid();
  // The boxes overlap from x = 5 to 10, so the union covers 0 to 15 and its volume is 1500, not
  // 2000.
  BaseBox(5, 0, 15, 10, 10);
  EXPECT_EQ(M.getResult(), rt_Success);
  EXPECT_EQ(M.getSolid(), first) << "the union changes the current solid in place";
  EXPECT_NEAR(Volume(M.getSolid()), 1500, 1e-6);
  EXPECT_TRUE(Log.Texts.empty());
  // Boxes 1 mm apart: the new body is dropped, and the drop is shown.
  const Integer booleans = K.Booleans;
  BaseBox(16, 0, 20, 10, 10);
  EXPECT_EQ(M.getResult(), rt_NoIntersect);
  EXPECT_EQ(M.getSolid(), first);
  EXPECT_NEAR(Volume(M.getSolid()), 1500, 1e-6);
  EXPECT_EQ(K.Booleans, booleans) << "no kernel boolean for boxes apart";
  ASSERT_EQ(Log.Texts.size(), 1u);
  EXPECT_EQ(Log.Texts[0], "Тело не пересекается с деталью P7K::drBaseExtrusion");
}

// Features made under one main and additional name still give the part's
// faces distinct names, the same on every rebuild.
TEST_F(ModelerP7K, FeaturesUnderOneNameKeepFaceNamesDistinct)
{
  std::vector<PkName> first;
  for (int build = 0; build < 2; ++build) {
    TModelerP7K m;
    m.SetMainName(3, 0x000C0003);
    // The boxes span x 0 to 8, 5 to 13 and 12 to 20, so each new one overlaps the part and a real
    // union takes place. Widths along y (10, 7.5, 4) and heights (4, 9, 16) differ, so faces are
    // left over from each box instead of merging flush.
    for (Real x : {0.0, 5.0, 12.0}) {
      m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
      m.drRectAngle(x, 0, x + 8, 10 - x / 2, 1);
      m.drBaseExtrusion(dtNormal, etBlind, 4 + x, 0);
    }
    ASSERT_EQ(m.getResult(), rt_Success);
    // The set finds duplicates within one build, while the vector keeps the face order so that the
    // second build can be compared with the first name by name.
    std::set<PkName> names;
    std::vector<PkName> order;
    for (std::size_t i = 0; i < m.getSolid()->GetFacesCount(); ++i) {
      const PkName& n = m.getSolid()->GetFace(i)->GetName();
      EXPECT_TRUE(names.insert(n).second) << n.ToAsciiString();
      EXPECT_EQ(n.GetMainName(), 3u);
      order.push_back(n);
    }
    if (build == 0)
      first = order;
    else
      EXPECT_EQ(order, first);
    p7ktest::ReleaseProducts(m);
  }
}

TEST_F(ModelerP7K, CutExtrusion)
{
  // A cut needs a part: without a current solid the contour is fine, yet the result is
  // rt_ContourError, a message is shown and no solid appears.
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(0, 0, 10, 10, 1);
  M.drCutExtrusion(dtNormal, etBlind, 5, 0);
  EXPECT_EQ(M.getResult(), rt_ContourError);
  EXPECT_EQ(M.getSolid(), nullptr);
  ASSERT_EQ(Log.Texts.size(), 1u);
  EXPECT_EQ(Log.Texts[0], "Нет результата P7K::drCutExtrusion");

  BaseBox(0, 0, 10, 10, 10);
  // The sketch lies on the box's top at z = 10, and the reverse direction goes down into it. The
  // pocket of 6 x 6 x 4 takes 144 from 1000.
  M.drPlaneEskis(zrapi::o3d_planeXOY, 10, 0, "");
  M.drRectAngle(2, 2, 8, 8, 1);
  M.drCutExtrusion(dtReverse, etBlind, 4, 0);
  EXPECT_EQ(M.getResult(), rt_Success);
  EXPECT_NEAR(Volume(M.getSolid()), 1000 - 36 * 4, 1e-6);
  // A cut that misses leaves the solid unchanged.
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(20, 0, 25, 5, 1);
  M.drCutExtrusion(dtNormal, etBlind, 4, 0);
  EXPECT_EQ(M.getResult(), rt_NoIntersect);
  EXPECT_NEAR(Volume(M.getSolid()), 1000 - 36 * 4, 1e-6);
  // The missed cut is told by its result code alone: the one message is still that of the first
  // cut, whereas a base feature that misses the part shows one.
  EXPECT_EQ(Log.Texts.size(), 1u);
}

TEST_F(ModelerP7K, ATaperedCutNarrowsOrWidensItsOpening)
{
  // A 10 x 10 square cut 10 deep from the top of a 20 x 20 x 10 block, its
  // walls tapered by 2 degrees: the frustum h/3 (A1 + A2 + sqrt(A1 A2))
  // with the far side 10 -+ 2 * 10 tan 2deg.
  struct {
    Real Angle;
    double Removed;
  } cases[] = {{2, 931.78441}, {WideningCutTaper(2), 1071.46749}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Angle);
    // The block of the previous pass has to go first; otherwise the new block would be united with
    // it and the old opening filled in.
    p7ktest::ReleaseProducts(M);
    BaseBox(0, 0, 20, 20, 10);
    M.drPlaneEskis(zrapi::o3d_planeXOY, 10, 0, "");
    M.drRectAngle(5, 5, 15, 15, 1);
    M.drCutExtrusion(dtReverse, etBlind, 10, c.Angle);
    ASSERT_EQ(M.getResult(), rt_Success);
    // For the plain taper of 2 degrees the far side is 10 − 0.698 = 9.302, so 10/3 x (100 + 86.52
    // + 93.02) is about 931.78 out of the block's 4000.
    EXPECT_NEAR(4000 - Volume(M.getSolid()), c.Removed, 1e-3);
  }
}

TEST_F(ModelerP7K, FailedSweepsKeepThePreviousSolid)
{
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* box = M.getSolid();
  // The sweep gives no body. The message comes from drBodyExtrusion, the step that failed, and not
  // from the base feature that called it; the earlier box stays current.
  K.ExtrusionFails = true;
  BaseBox(5, 0, 15, 10, 10);
  EXPECT_EQ(M.getSolid(), box);
  EXPECT_EQ(M.getResult(), rt_Error);
  ASSERT_EQ(Log.Texts.size(), 1u);
  EXPECT_EQ(Log.Texts[0], "Нет результата P7K::drBodyExtrusion");
  K.ExtrusionFails = false;

  // A revolution that throws: none, code 48, the previous solid kept.
  K.RevolutionThrows = true;
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drLine(0, 0, 0, 20, 3);
  M.drRectAngle(5, 0, 10, 20, 1);
  // An exception from the kernel's revolution is swallowed and turned into rt_Error with a
  // message. The extrusion differs here: it lets the exception through to the caller.
  M.drCutRotate(0, 360, nullptr);
  EXPECT_EQ(M.getSolid(), box);
  EXPECT_EQ(M.getCutSolid(), nullptr);
  EXPECT_EQ(M.getResult(), rt_Error);
  EXPECT_EQ(Log.Texts.back(), "Нет результата P7K::drBodyRotate");
  RPArray<PkContour> contours;
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(5, 0, 10, 20, 1);
  // Called directly, drRotate leaves its own outcome as the current solid, here none, whereas
  // drCutRotate above kept the box. The modeler then no longer names the box, so the fixture's
  // release would miss it and the test frees it.
  EXPECT_EQ(M.drRotate(M.GetPlacement3D(), M.drGetSketch(true), M.R3->IAxis3D, 90, true), nullptr);
  EXPECT_EQ(M.getSolid(), nullptr);
  EXPECT_EQ(M.getResult(), rt_Error);
  box->Release();  // the box stays the caller's
}

TEST_F(ModelerP7K, ThrowingExtrusionKeepsTheCurrentSolidForItsOwner)
{
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* box = M.getSolid();
  // The hook gets the body the kernel has just made, so it drops that body before throwing, or it
  // would leak.
  K.Made = [](PkSolid* made) -> PkSolid* {
    PkRefItem::DropRef(made);
    throw std::runtime_error("kernel");
  };
  // A cut, a base feature and a surface: each lets the failure through and
  // leaves the box current and unheld, so its owner can still free it.
  for (int op = 0; op < 3; ++op) {
    M.drPlaneEskis(zrapi::o3d_planeXOY, 10, 0, "");
    M.drRectAngle(2, 2, 8, 8, 1);
    if (op == 0)
      EXPECT_THROW(M.drCutExtrusion(dtReverse, etBlind, 4, 0), std::runtime_error);
    else if (op == 1)
      EXPECT_THROW(M.drBaseExtrusion(dtNormal, etBlind, 4, 0), std::runtime_error);
    else
      EXPECT_THROW(M.drSurfaceExtrusion(dtNormal, etBlind, 4, 0), std::runtime_error);
    EXPECT_EQ(M.getSolid(), box) << op;
    // A count of 0 shows that the interrupted operation left no reference behind. One left over
    // would keep the owner's release from freeing the box.
    EXPECT_EQ(box->GetUseCount(), 0) << op;
    EXPECT_EQ(M.getResult(), rt_Error) << op;
  }
  K.Made = nullptr;
  EXPECT_NEAR(Volume(M.getSolid()), 1000, 1e-6);
}

TEST_F(ModelerP7K, CutRevolutionWithoutASolidKeepsTheTool)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drLine(0, 0, 0, 20, 3);
  M.drRectAngle(5, 0, 10, 20, 1);
  TMarker marker;
  marker.Add().Set(-2, 4);
  // With no part to cut, the revolved tool itself becomes the current solid and is the cut solid
  // as well. The marker handed in ends up as a mark on its faces, read back below.
  M.drCutRotate(0, 360, reinterpret_cast<TMark*>(&marker));
  ASSERT_NE(M.getSolid(), nullptr);
  EXPECT_EQ(M.getCutSolid(), M.getSolid());
  TAttrArrayOf<int> marks(aNameAttrDim, 4, 4);
  ASSERT_TRUE(marks.Read(M.getSolid()->GetFace(0)));
  EXPECT_EQ(marks.Count, 1);
  // Cutting the same ring out of a cylinder of radius 12.
  TModelerP7K m;
  m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  m.drLine(0, 0, 0, 20, 3);
  m.drRectAngle(0, 0, 12, 20, 1);
  m.drBaseRotate(0, 360);
  m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  m.drLine(0, 0, 0, 20, 3);
  m.drRectAngle(5, 0, 10, 20, 1);
  m.drCutRotate(0, 360, nullptr);
  // The ring with radii 5 and 10 leaves a core and an outer shell of the cylinder: Pi (144 − 75) x
  // 20, about 4335.4.
  EXPECT_NEAR(Volume(m.getSolid()), Pi * (144 - 75) * 20, 1e-2);
  EXPECT_NE(m.getCutSolid(), m.getSolid());
  p7ktest::ReleaseProducts(m);
}

TEST_F(ModelerP7K, DimensionOfTheBaseExtrusion)
{
  M.R2->DI.cDetail = 12;
  M.R2->DI.cSuffics = 3;
  Integer before = 0;
  {
    // The dimension list is shared by the whole process, so it is read under its mutex. The count
    // taken here is both the index of the entry to come and the value to restore.
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    before = ADimension3D.Count;
  }
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(0, 0, 10, 10, 1);
  // The last argument asks for a dimension of the depth. It records the depth 7 and the detail
  // code built from the 12 and 3 set in DI above.
  M.drBaseExtrusion(dtNormal, etBlind, 7, 0, true);
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  ASSERT_EQ(ADimension3D.Count, before + 1);
  const TDimension3D& d = ADimension3D[before];
  EXPECT_EQ(d.Type, TDimension3D::tdLinear);
  EXPECT_EQ(d.V, 7);
  EXPECT_EQ(d.Detail2, TDetailCode(12, 3).Int());
  EXPECT_EQ(d.AX.z, -1);
  EXPECT_EQ(d.AY.x, 1);
  // The entry is taken off the shared list again, still under the lock, so that later tests don't
  // find it.
  ADimension3D.Count = before;
}

// drBoolean ---------------------------------------------------------------------------------------

class BooleanP7K : public ModelerP7K
{
protected:
  // Builds three separate operands with x ranges 0 to 10, 5 to 15 and 11 to 20: A and B overlap, B
  // and C overlap, A and C are apart. The current solid is cleared after each, or the next box
  // would be united with it. The extra reference keeps an operand alive when a boolean or
  // ReleaseProducts lets go of it.
  BooleanP7K()
  {
    BaseBox(0, 0, 10, 10, 10);
    A = M.getSolid();
    A->AddRef();
    M.setSolid(nullptr);
    BaseBox(5, 0, 15, 10, 10);
    B = M.getSolid();
    B->AddRef();
    M.setSolid(nullptr);
    BaseBox(11, 0, 20, 10, 10);  // 1 mm beyond A
    C = M.getSolid();
    C->AddRef();
    M.setSolid(nullptr);
  }
  ~BooleanP7K() override
  {
    p7ktest::ReleaseProducts(M);  // before the operands the modeler may still name
    PkRefItem::DropRef(A);
    PkRefItem::DropRef(B);
    PkRefItem::DropRef(C);
  }
  PkSolid *A = nullptr, *B = nullptr, *C = nullptr;
};

TEST_F(BooleanP7K, NullOperandTouchesNothing)
{
  M.setSolid(B);
  // A value put in on purpose: if it is still there afterwards, the call returned before it
  // touched the result code. B as the current solid serves the same end.
  M.R3->IResult = rt_ShellError;
  EXPECT_EQ(M.drBoolean(bo_Union, nullptr, A, cm_Same, cm_Same, PkBooleanFlags()), nullptr);
  EXPECT_EQ(M.drBoolean(bo_Union, A, nullptr, cm_Same, cm_Same, PkBooleanFlags()), nullptr);
  EXPECT_EQ(M.getSolid(), B);
  EXPECT_EQ(M.getResult(), rt_ShellError);
}

TEST_F(BooleanP7K, TheBoxPreTestAllowsTwoTenThousandthsOfAMillimetre)
{
  // A second box beside A (x 0 to 10) with a gap along x: within 0.0002 the
  // boolean runs; a gap of 0.0005 or 0.0019 is apart, and none runs.
  for (const auto& [gap, runs] : {std::pair{0.0001, true}, {0.0005, false}, {0.0019, false}}) {
    BaseBox(10 + gap, 0, 20, 10, 10);
    PkSolid* D = M.getSolid();
    D->AddRef();
    M.setSolid(nullptr);
    const Integer before = K.Booleans;
    // Both operands are copied, so A stays whole for the next gap.
    M.drBoolean(bo_Union, A, D, cm_Copy, cm_Copy, PkBooleanFlags());
    EXPECT_EQ(K.Booleans > before, runs) << gap;
    if (!runs) {
      EXPECT_EQ(M.getResult(), rt_NoIntersect) << gap;
    }
    p7ktest::ReleaseProducts(M);
    PkRefItem::DropRef(D);
  }
}

TEST_F(BooleanP7K, BoxesApart)
{
  // Boxes apart are settled without the kernel. Union and difference answer the first operand
  // itself, while an intersection of them has no body and answers null; the code is rt_NoIntersect
  // in each case.
  for (OperationType op : {bo_Union, bo_Difference}) {
    EXPECT_EQ(M.drBoolean(op, A, C, cm_Same, cm_Same, PkBooleanFlags()), A);
    EXPECT_EQ(M.getSolid(), A);
    EXPECT_EQ(M.getResult(), rt_NoIntersect);
  }
  EXPECT_EQ(M.drBoolean(bo_Intersect, A, C, cm_Copy, cm_Copy, PkBooleanFlags()), nullptr);
  EXPECT_EQ(M.getResult(), rt_NoIntersect);
  EXPECT_EQ(K.Booleans, 0);
  EXPECT_NEAR(Volume(A), 1000, 1e-6);
}

TEST_F(BooleanP7K, FailingKernelAnswersAnUntouchedCopy)
{
  K.BooleanFails = true;
  // With cm_Same the kernel may change A before it fails, so the answer is a copy with A's bounds,
  // faces and names, and that copy becomes the current solid.
  PkSolid* r = M.drBoolean(bo_Union, A, B, cm_Same, cm_Same, PkBooleanFlags());
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, A);
  EXPECT_EQ(M.getSolid(), r);
  EXPECT_EQ(M.getResult(), rt_Error);
  const PkCube b = p7ktest::Box(r);
  EXPECT_NEAR(b.pmin.x, 0, 1e-9);
  EXPECT_NEAR(b.pmax.x, 10, 1e-9);
  EXPECT_EQ(r->GetFacesCount(), A->GetFacesCount());
  EXPECT_EQ(r->GetFace(0)->GetName(), A->GetFace(0)->GetName());
  PkRefItem* held = r;
  held->Release();
  // Without a backup (cm_Copy) the failure answers S1 itself.
  EXPECT_EQ(M.drBoolean(bo_Union, A, B, cm_Copy, cm_Same, PkBooleanFlags()), A);
  // A kernel that throws: none (A was spoilt above; B and C overlap).
  K.BooleanFails = false;
  K.BooleanThrows = true;
  M.setSolid(A);
  // When the kernel throws, the answer is null and the current solid set before the call stays.
  EXPECT_EQ(M.drBoolean(bo_Union, B, C, cm_Same, cm_Same, PkBooleanFlags()), nullptr);
  EXPECT_EQ(M.getSolid(), A);
}

TEST_F(BooleanP7K, SuccessfulBooleanAnswersTheResult)
{
  // The overlap from x = 5 to 10 takes 500 from A's 1000. Because of cm_Copy the result is a body
  // of its own and A keeps its volume.
  PkSolid* r = M.drBoolean(bo_Difference, A, B, cm_Copy, cm_Copy, PkBooleanFlags());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(M.getResult(), rt_Success);
  EXPECT_EQ(M.getSolid(), r);
  EXPECT_NEAR(Volume(r), 500, 1e-6);
  EXPECT_NEAR(Volume(A), 1000, 1e-6);
  M.DeleteItem(r);
  EXPECT_EQ(M.getSolid(), nullptr) << "the registry forgets the deleted result";
}

// Naming and housekeeping ------------------------------------------------------------------------

TEST_F(ModelerP7K, MainNameFollowsTheVersionRule)
{
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* s = M.getSolid();
  const SimpleName before = s->GetFace(0)->GetName().GetMainName();
  ASSERT_NE(before, 0u);
  // From version 87 on, a main name of 0 means leave it alone; at 86 it is still written and wipes
  // the faces' main names. The additional name follows one rule at both: 5 sets the copy index, 0
  // keeps it.
  M.SetVersion(87);
  M.drMainName(s, 0, 5);
  EXPECT_EQ(s->GetFace(0)->GetName().GetMainName(), before);
  EXPECT_EQ(s->GetFace(0)->GetName().GetCopyIndex(), 5u);
  M.SetVersion(86);
  M.drMainName(s, 0, 0);
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    EXPECT_EQ(s->GetFace(i)->GetName().GetMainName(), 0u);
    EXPECT_EQ(s->GetFace(i)->GetName().GetCopyIndex(), 5u) << "a zero additional name keeps the copy index";
  }
  M.SetVersion(90);
  M.drMainName(s, 9, 0);
  EXPECT_EQ(s->GetFace(3)->GetName().GetMainName(), 9u);
  M.drMainName(nullptr, 9, 1);  // nothing
}

TEST_F(ModelerP7K, DuplicateKeepsAttributesAndNamesTheCopy)
{
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* s = M.getSolid();
  SetAttrColor(s, 77);
  EXPECT_EQ(M.Duplicate(nullptr, 1, 1), nullptr);
  // The copy takes over attributes such as the colour, but its faces get the main name 4 and the
  // copy index 2. The original's names stay.
  PkSolid* copy = M.Duplicate(s, 4, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, s);
  Integer colour = 0;
  EXPECT_TRUE(GetAttrColor(copy, colour));
  EXPECT_EQ(colour, 77);
  EXPECT_EQ(copy->GetFace(0)->GetName().GetMainName(), 4u);
  EXPECT_EQ(copy->GetFace(0)->GetName().GetCopyIndex(), 2u);
  EXPECT_NE(s->GetFace(0)->GetName().GetMainName(), 4u);
  EXPECT_NEAR(Volume(copy), 1000, 1e-6);
  // DeleteItem takes the pointer by reference and sets it to null, so the caller isn't left with a
  // dangling one.
  M.DeleteItem(copy);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(ModelerP7K, DeleteItemSparesAHeldSolid)
{
  bool destroyed = false;
  // The hook swaps the kernel's body for a traced copy that raises the flag when destroyed, and it
  // releases the original, which nobody else would free.
  K.Made = [&](PkSolid* s) {
    PkSolid* traced = new p7ktest::TTracedSolid(*s, destroyed);
    s->Release();
    return traced;
  };
  BaseBox(0, 0, 10, 10, 10);
  K.Made = nullptr;
  PkSolid* s = M.getSolid();
  s->AddRef();  // a result list holds it
  PkSolid* mine = s;
  M.DeleteItem(mine);
  EXPECT_EQ(mine, nullptr);
  EXPECT_FALSE(destroyed);
  EXPECT_NEAR(Volume(s), 1000, 1e-6);
  // DecRef lowers the count without destroying the body, so s can still be used. With nobody
  // holding it, the second DeleteItem really frees it.
  s->DecRef();
  mine = s;
  M.DeleteItem(mine);
  EXPECT_TRUE(destroyed);
}

// The bodies a base or cut operation made or replaced are released once
// combined, unless something holds them.
TEST_F(ModelerP7K, CombinedOperandsAreReleased)
{
  BaseBox(0, 0, 10, 10, 10);
  PkSolid* part = M.getSolid();
  bool toolGone = false, heldGone = false;
  K.Made = [&](PkSolid* s) {
    PkSolid* traced = new p7ktest::TTracedSolid(*s, toolGone);
    s->Release();
    return traced;
  };
  BaseBox(5, 0, 15, 10, 10);
  EXPECT_EQ(M.getSolid(), part);
  EXPECT_TRUE(toolGone) << "the united body is released";
  M.drPlaneEskis(zrapi::o3d_planeXOY, 10, 0, "");
  M.drRectAngle(2, 2, 8, 8, 1);
  M.drCutExtrusion(dtReverse, etBlind, 4, 0);
  EXPECT_TRUE(toolGone) << "the cutting body is released";
  EXPECT_NEAR(Volume(M.getSolid()), 1500 - 144, 1e-6);
  // A tool that someone holds stays.
  PkSolid* held = nullptr;
  K.Made = [&](PkSolid* s) {
    held = new p7ktest::TTracedSolid(*s, heldGone);
    s->Release();
    held->AddRef();
    return held;
  };
  // The box spans x −5 to 1, and its strip from 0 to 1 already lies in the part, so the union adds
  // 5 x 5 x 10 = 250.
  BaseBox(-5, 0, 1, 5, 10);
  EXPECT_FALSE(heldGone);
  EXPECT_NEAR(Volume(M.getSolid()), 1500 - 144 + 250, 1e-6);
  // The first release gives back the reference taken in the hook, and the second frees the body,
  // which then has no holder.
  held->Release();
  held->Release();
  EXPECT_TRUE(heldGone);
}

TEST_F(ModelerP7K, DumpsWriteOnlyWhileDebugging)
{
  p7ktest::TDumpDirectoryScope dumps;
  BaseBox(0, 0, 10, 10, 10);
  EXPECT_FALSE(std::filesystem::exists(dumps.Directory));
  {
    // The debug level is raised for this block alone. The box inside overlaps the first one, so a
    // boolean really runs and its operand is dumped along with the sketch and the extrusion.
    p7ktest::TDebugLevelScope level(1);
    BaseBox(5, 0, 15, 10, 10);
  }
  for (const char* name : {"SketchCurves", "drExtrusion", "drExtrusionCurve", "drBaseExtrusion", "drBoolean O1"})
    EXPECT_TRUE(std::filesystem::exists(dumps.Directory / (std::string(name) + ".p7k"))) << name;
}

}  // namespace
