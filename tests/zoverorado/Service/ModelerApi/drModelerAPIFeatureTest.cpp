// The host-API modeler's sketches, construction planes and features in a
// part of the headless host, whose bodies the host rebuilds through the
// kernel.
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/CutTaper.h"
#include "Service/Modeler/drModelerDim.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/Transfer.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

using namespace drApi;

namespace {

/// The modeler working in the top part of a new part document.
class ModelerApiFeatureTest : public ModelerApiPartTest
{
protected:
  void TearDown() override
  {
    MA.drEndEskis();
    ADimension3D.IsParametric = false;
    ModelerApiPartTest::TearDown();
  }
  /// The volume of every body of the current part.
  double Volume()
  {
    double v = 0;
    for (const IBodyPtr& b : zrapi::IFeaturePtr(R().Part)->GetBodies())
      v += CalculateVolume(*zrapi::GetTransferService()->GetSolid(b.Get()));
    return v;
  }
  std::size_t BodyCount() { return zrapi::IFeaturePtr(R().Part)->GetBodies().size(); }
  /// A closed rectangle drawn into the open sketch.
  void Rectangle(Real x1, Real y1, Real x2, Real y2)
  {
    MA.drLine(x1, y1, x2, y1, 1);
    MA.drLine(x2, y1, x2, y2, 1);
    MA.drLine(x2, y2, x1, y2, 1);
    MA.drLine(x1, y2, x1, y1, 1);
  }
  /// A sketch on a default plane with a rectangle in it.
  void SketchRectangle(zrObj3dTypeEnum Plane, Real x1, Real y1, Real x2, Real y2)
  {
    MA.drPlaneEskis(Plane, 0, 0, "");
    Rectangle(x1, y1, x2, y2);
  }
  zrapi::IExtrusionPtr LastExtrusion() { return zrapi::IExtrusionPtr(R().Obj3D); }
  /// The faces of the first body lying flat at height z.
  TVOfMO FacesAt(double z)
  {
    TVOfMO r;
    for (const auto& f : zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces()) {
      double x1, y1, z1, x2, y2, z2;
      f->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
      if (std::fabs(z1 - z) < 1e-6 && std::fabs(z2 - z) < 1e-6)
        r.push_back(IModelObjectPtr(f));
    }
    return r;
  }
};

// Sketches ------------------------------------------------------------------------------------------

TEST_F(ModelerApiFeatureTest, SketchOpensOnTheCurrentPlaneAndEndsKeepingTheSketch)
{
  MA.drPlane(zrapi::o3d_planeXOY, 0);
  IModelObjectPtr xoy = R().Plane;
  Real angle = 30;
  MA.drCreateEskis(angle, "Эскиз");
  ISketchPtr first = R().Sketch;
  ASSERT_TRUE(first);
  EXPECT_TRUE(zrapi::IsSameObject(first->GetPlaneObject(), xoy));
  EXPECT_EQ(first->GetAngle(), 30);
  EXPECT_EQ(IModelObjectPtr(first)->GetName(), L"Эскиз");
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, first));
  ASSERT_TRUE(R().IDoc2D);
  ASSERT_TRUE(R().View);
  EXPECT_TRUE(zrapi::IsSameObject(R().DrawingContainer, IDrawingContainerPtr(R().View)))
      << "the active view receives drawing";
  EXPECT_TRUE(first->IsEditing());

  // A second sketch ends the first one's editing; with no plane it still
  // comes, lying on nothing.
  R().Plane = nullptr;
  Real zero = 0;
  MA.drCreateEskis(zero, "");
  EXPECT_FALSE(first->IsEditing());
  EXPECT_FALSE(zrapi::IsSameObject(R().Sketch, first));
  EXPECT_FALSE(R().Sketch->GetPlaneObject());
  EXPECT_EQ(IModelObjectPtr(R().Sketch)->GetName(), L"");

  // Ending keeps the sketch current; a second end does nothing.
  ISketchPtr second = R().Sketch;
  MA.drEndEskis();
  EXPECT_FALSE(R().IDoc2D);
  EXPECT_FALSE(R().DrawingContainer);
  EXPECT_TRUE(zrapi::IsSameObject(MA.GetSketch(), second));
  const std::size_t ends = J().Count("ISketch", "EndEdit");
  MA.drEndEskis();
  EXPECT_EQ(J().Count("ISketch", "EndEdit"), ends);

  // Opening an existing sketch draws into its document itself; View stays.
  IViewPtr view = R().View;
  MA.drOpenEskis(first);
  EXPECT_TRUE(zrapi::IsSameObject(R().Sketch, first));
  EXPECT_TRUE(zrapi::IsSameObject(R().DrawingContainer, IDrawingContainerPtr(R().IDoc2D)));
  EXPECT_TRUE(zrapi::IsSameObject(R().View, view));
}

TEST_F(ModelerApiFeatureTest, AnObjectInterfaceTheHostRefusesFailsTheOperation)
{
  host.GetFailures().Inject("IModelObject", "QueryInterface", zrapi::FailMode::None);
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "s");
  EXPECT_FALSE(R().Sketch);
  EXPECT_FALSE(R().IDoc2D);
  EXPECT_FALSE(R().Obj3D);
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 5, 0, "s");  // a new offset plane as well
  EXPECT_FALSE(R().Obj3D);
  EXPECT_GE(host.User().Boxes().size(), 2u);

  host.GetFailures().Clear();
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 20);
  ASSERT_TRUE(R().Sketch);
  host.GetFailures().Inject("IModelObject", "QueryInterface", zrapi::FailMode::None);
  host.User().ClearBoxes();
  Real depth = 5, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  EXPECT_FALSE(R().Obj3D);
  EXPECT_EQ(host.User().Boxes().size(), 1u);
  host.GetFailures().Clear();
}

TEST_F(ModelerApiFeatureTest, OpenViewWhileCapturingChangesNothing)
{
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  R().View = nullptr;
  R().DrawingContainer = nullptr;
  TContour captured;
  MA.R2->AContour.Add(&captured);
  MA.drOpenView(0);
  MA.R2->AContour.Count = 0;
  EXPECT_FALSE(R().View);
  EXPECT_FALSE(R().DrawingContainer);
  MA.drOpenView(0);
  EXPECT_TRUE(R().View);
}

TEST_F(ModelerApiFeatureTest, SketchTranslateUsesTheSketchAxes)
{
  TPoint2D result(7, 7);
  MA.drSketchTranslate(TPoint3D(1, 2, 3), result);
  EXPECT_EQ(result, TPoint2D(7, 7)) << "no sketch: unchanged";
  // XOZ: normal +Y, X axis +X, so Y axis -Z.
  MA.drPlaneEskis(zrapi::o3d_planeXOZ, 5, 90, "");
  MA.drSketchTranslate(TPoint3D(1, 5, 3), result);
  // Turned by 90 degrees: the sketch's X axis is the plane's Y axis (-Z).
  EXPECT_NEAR(result.x, -3, 1e-9);
  EXPECT_NEAR(result.y, -1, 1e-9);
}

TEST(GetAngleEskiz, Table)
{
  const struct {
    Real In, Out;
  } cases[] = {{90, 90},   {270, -90},    {-90, -90}, {180, 180}, {90.0001, 180}, {269.9, 180},
               {0, 0},     {89.999, 0},   {300, 0},   {360, 0},   {450, 90},      {720, 0},
               {-450, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetAngleEskiz(c.In), c.Out) << c.In;
}

// Planes --------------------------------------------------------------------------------------------

TEST_F(ModelerApiFeatureTest, PlaneOffsetSplitsTheSignOff)
{
  zrapi::IPlane3DPtr xoy(MA.drDefault(zrapi::o3d_planeXOY));
  ASSERT_TRUE(xoy);
  const struct {
    Real D, Offset;
    bool Direction;
  } cases[] = {{-20, 20, false}, {20, 20, true}, {0, 0, false}};
  for (const auto& c : cases) {
    MA.drPlaneOffset(xoy, c.D);
    zrapi::IPlane3DByOffsetPtr p(R().Obj3D);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetOffset(), c.Offset);
    EXPECT_EQ(p->GetDirection(), c.Direction);
    EXPECT_TRUE(p->GetHidden());
    EXPECT_TRUE(zrapi::IsSameObject(R().Plane, p));
  }
  // The offset plane lies where its base and offset say.
  MA.drPlaneOffset(xoy, -20);
  double x1, y1, z1, x2, y2, z2;
  zrapi::IPlane3DPtr(R().Plane)->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(z1, -20, 1e-6);
  EXPECT_NEAR(z2, -20, 1e-6);
  // An exception inside is swallowed.
  host.GetFailures().Inject("IPlanes3D", "Add", zrapi::FailMode::Throw, 1);
  MA.drPlaneOffset(xoy, 5);
  EXPECT_FALSE(R().Obj3D);
}

TEST_F(ModelerApiFeatureTest, DefaultPlaneIsCurrentWithoutCreatingAnything)
{
  MA.drPlane(zrapi::o3d_planeXOY, 0);
  EXPECT_TRUE(zrapi::IsSameObject(R().Plane, MA.drDefault(zrapi::o3d_planeXOY)));
  EXPECT_FALSE(R().Obj3D);
  EXPECT_EQ(zrapi::IAuxiliaryGeomContainerPtr(R().Part)->GetPlanes3D()->GetCount(), 0);
  MA.drPlane(zrapi::o3d_planeXOY, 1e-12);
  EXPECT_EQ(zrapi::IAuxiliaryGeomContainerPtr(R().Part)->GetPlanes3D()->GetCount(), 1);
  EXPECT_TRUE(zrapi::IPlane3DByOffsetPtr(R().Obj3D));
  // No part: nothing, and the axis is none.
  R().Part = nullptr;
  EXPECT_FALSE(MA.drAxisPlanes(nullptr, nullptr));
}

TEST_F(ModelerApiFeatureTest, XOZAngleOffsetSketchTurnsTheAngleOnce)
{
  Real angle = -90, offset = 0, eskiz = 0;
  MA.drPlaneXOZAngleOffsetEskis(angle, offset, eskiz);
  auto set = J().Find("IPlane3DByAngle", "SetAngle");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].Values.at(0), "270");
  auto dir = J().Find("IPlane3DByAngle", "SetDirection");
  ASSERT_EQ(dir.size(), 1u);
  EXPECT_EQ(dir[0].Values.at(0), "false");
  ASSERT_TRUE(R().Sketch);
  EXPECT_EQ(R().Sketch->GetAngle(), -90);
  // The angled plane turns XOZ about Z by -270 (= +90): its normal is -X;
  // the offset plane on it (offset 0) is current.
  zrapi::IPlane3DByOffsetPtr current(R().Plane);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->GetOffset(), 0);
  double x1, y1, z1, x2, y2, z2;
  zrapi::IPlane3DPtr(R().Plane)->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(x1, 0, 1e-6);
  EXPECT_NEAR(x2, 0, 1e-6);

  Real a120 = 120, seven = 7;
  MA.drPlaneXOZAngleOffsetEskis(a120, offset, seven);
  EXPECT_EQ(R().Sketch->GetAngle(), 187);
}

TEST_F(ModelerApiFeatureTest, PlaneThroughThreePointsLeavesFourHiddenObjects)
{
  MA.drPlane(TPoint3D(0, 0, 5), TPoint3D(10, 0, 5), TPoint3D(0, 10, 5));
  auto points = zrapi::IModelContainerPtr(R().Part)->GetPoints3D();
  ASSERT_EQ(points->GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(points->GetItem(i)->GetHidden());
    EXPECT_EQ(IModelObjectPtr(points->GetItem(i))->GetName(), L"0");
  }
  zrapi::IPlane3DBy3PointsPtr plane(R().Plane);
  ASSERT_TRUE(plane);
  EXPECT_TRUE(plane->GetHidden());
  // A sketch on it at z = 5: a 10 x 10 square extruded by 2 lies on it.
  Real zero = 0;
  MA.drCreateEskis(zero, "");
  Rectangle(0, 0, 10, 10);
  Real depth = 2, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  double x1, y1, z1, x2, y2, z2;
  ASSERT_EQ(BodyCount(), 1u);
  zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetGabarit(x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(z1, 5, 1e-6);
  EXPECT_NEAR(z2, 7, 1e-6);

  // A parallel plane needs its point.
  MA.drPlaneParallelVertex(zrapi::o3d_planeXOY, nullptr);
  EXPECT_TRUE(zrapi::IsSameObject(R().Plane, plane));
}

// Features ------------------------------------------------------------------------------------------

TEST_F(ModelerApiFeatureTest, MiddlePlaneExtrusionSetsTheReverseSideOnly)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 20);
  Real depth = 10, taper = 0;
  MA.drBaseExtrusion(dtMiddlePlane, etBlind, depth, taper);
  zrapi::IExtrusionPtr e = LastExtrusion();
  ASSERT_TRUE(e);
  EXPECT_EQ(IModelObjectPtr(e)->GetModelObjectType(), zrapi::o3d_bossExtrusion);
  EXPECT_EQ(e->GetDirectionType(), 3);
  EXPECT_EQ(e->GetDepth(true), 10);
  EXPECT_EQ(e->GetDepth(false), 10);
  auto sides = J().Find("IExtrusion", "SetSideParam");
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_EQ(sides[0].Values.at(0), "false") << "the reverse side";
  EXPECT_EQ(sides[0].Values.at(2), "10");
  EXPECT_FALSE(R().IDoc2D) << "the feature closed the sketch";
  // Half the depth to each side: 10 x 20 x 10 from z -5 to 5.
  EXPECT_NEAR(Volume(), 2000, 1e-6);
  double x1, y1, z1, x2, y2, z2;
  zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetGabarit(x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(z1, -5, 1e-6);
  EXPECT_NEAR(z2, 5, 1e-6);
}

TEST_F(ModelerApiFeatureTest, ExtrusionSidesFollowDirectionAndSign)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 10);
  Real depth = -4, taper = -3;
  MA.drBaseExtrusion(dtBoth, etBlind, depth, taper);
  auto sides = J().Find("IExtrusion", "SetSideParam");
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0].Values.at(0), "false");
  EXPECT_EQ(sides[1].Values.at(0), "true");
  EXPECT_EQ(sides[0].Values.at(2), "-4") << "the signed depth";
  EXPECT_EQ(sides[0].Values.at(3), "3");
  EXPECT_EQ(sides[0].Values.at(4), "true") << "a negative taper";
  EXPECT_EQ(LastExtrusion()->GetDepth(true), 4);
}

TEST_F(ModelerApiFeatureTest, ATaperedCutNarrowsOrWidensItsOpeningAsOnTheKernel)
{
  // A 10 x 10 square cut 10 deep into a 20 x 20 x 10 block from its bottom,
  // its walls tapered by 2 degrees: the frustum h/3 (A1 + A2 + sqrt(A1 A2))
  // with the far side 10 -+ 2 * 10 tan 2deg, as the kernel modeler cuts it.
  struct {
    Real Angle;
    const char* Outward;
    double Removed;
  } cases[] = {{2, "false", 931.78441}, {WideningCutTaper(2), "true", 1071.46749}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Angle);
    SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 20, 20);
    Real depth = 10, flat = 0, angle = c.Angle;
    MA.drBaseExtrusion(dtNormal, etBlind, depth, flat);
    const double block = Volume();
    SketchRectangle(zrapi::o3d_planeXOY, 5, 5, 15, 15);
    MA.drCutExtrusion(dtNormal, etBlind, depth, angle);
    const auto sides = J().Find("IExtrusion", "SetSideParam");
    ASSERT_FALSE(sides.empty());
    EXPECT_EQ(sides.back().Values.at(4), c.Outward);
    EXPECT_NEAR(block - Volume(), c.Removed, 1e-3);
  }
}

TEST_F(ModelerApiFeatureTest, BodyFollowsBossAndCut)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 20);
  Real depth = 5, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_NEAR(Volume(), 1000, 1e-6);

  // A centred 4 x 4 square cut through: 1000 - 80.
  SketchRectangle(zrapi::o3d_planeXOY, 3, 8, 7, 12);
  MA.drCutExtrusion(dtBoth, etThroughAll, depth, taper);
  zrapi::IModelObjectPtr cut = R().Obj3D;
  EXPECT_EQ(cut->GetModelObjectType(), zrapi::o3d_cutExtrusion);
  EXPECT_NEAR(Volume(), 920, 1e-6);
  EXPECT_EQ(BodyCount(), 1u);

  // Excluding the cut gives the block back; including it cuts again.
  zrapi::IFeaturePtr(cut)->SetExcluded(true);
  EXPECT_NEAR(Volume(), 1000, 1e-6);
  zrapi::IFeaturePtr(cut)->SetExcluded(false);
  EXPECT_NEAR(Volume(), 920, 1e-6);

  // A boss apart from the block is a body of its own; one touching it is
  // united with it.
  SketchRectangle(zrapi::o3d_planeXOY, 30, 0, 40, 10);
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  EXPECT_EQ(BodyCount(), 2u);
  SketchRectangle(zrapi::o3d_planeXOY, 10, 0, 30, 2);
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  EXPECT_EQ(BodyCount(), 1u);
  EXPECT_NEAR(Volume(), 920 + 500 + 200, 1e-6);
}

TEST_F(ModelerApiFeatureTest, FailedReplayMarksTheFeatureAndSkipsIt)
{
  // A sketch with an open chain only: nothing to extrude.
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  MA.drLine(0, 0, 10, 0, 1);
  Real depth = 5, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  ASSERT_TRUE(R().Obj3D) << "the feature stays in the model";
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 0);
  EXPECT_TRUE(MA.ErrorEntity(R().Obj3D));
  EXPECT_EQ(BodyCount(), 0u);
}

TEST_F(ModelerApiFeatureTest, SurfaceExtrusionGoesToTheSurfaceContainer)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 10);
  ADimension3D.IsParametric = true;
  Real depth = 5, taper = 0;
  MA.drSurfaceExtrusion(dtNormal, etBlind, depth, taper);
  EXPECT_EQ(R().Obj3D->GetModelObjectType(), zrapi::o3d_ExtrusionSurface);
  EXPECT_EQ(zrapi::ISurfaceContainerPtr(R().Part)->GetExtrusions()->GetCount(), 1);
  EXPECT_EQ(zrapi::IModelContainerPtr(R().Part)->GetExtrusions()->GetCount(), 0);
  EXPECT_EQ(J().Count("ISymbols3DContainer", "CreateGenerativeDimensions"), 0u);
  EXPECT_EQ(BodyCount(), 1u);
  EXPECT_NEAR(Volume(), 0, 1e-9) << "an open sheet";
}

TEST_F(ModelerApiFeatureTest, RotationDirectionComesFromTheAngleSign)
{
  // A 5 x 10 rectangle beside the sketch's Y axis (a line of style 3).
  const struct {
    Real Angle;
    int Direction;
    bool Forward;
    Real Volume;
  } cases[] = {{0, 1, false, 0}, {-90, 1, false, 1}, {360, 0, true, 1}};
  for (const auto& c : cases) {
    MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    Rectangle(0, 0, 5, 10);
    MA.drLine(0, -1, 0, 11, 3);
    const std::size_t before = J().Count("IRotated", "SetSideAngle");
    Real angle = c.Angle;
    MA.drBaseRotate(7, angle);
    zrapi::IRotatedPtr r(R().Obj3D);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetDirection(), c.Direction) << c.Angle;
    auto set = J().Find("IRotated", "SetSideAngle");
    ASSERT_EQ(set.size(), before + 1);
    EXPECT_EQ(set.back().Values.at(0), c.Forward ? "true" : "false");
    EXPECT_EQ(r->GetSideAngle(c.Forward), std::fabs(c.Angle));
    if (c.Volume > 0) {
      EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1) << c.Angle;
    }
  }
  // The quarter turn lies inside the full turn: one body, pi * 25 * 10.
  EXPECT_EQ(BodyCount(), 1u);
  EXPECT_NEAR(Volume(), M_PI * 250, 1e-3);
}

TEST_F(ModelerApiFeatureTest, ExtrusionDistancesFollowTheAnnouncedParameter)
{
  ADimension3D.IsParametric = true;
  Real H = 8;
  AVariable.AddVar("H", &H, "");
  Real hValue = 8;
  MA.drAddVariable("H", hValue, "");
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 10);
  Real taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, H, taper);
  zrapi::IFeaturePtr f(R().Obj3D);
  IVariablePtr d1 = f->GetVariable(false, false, L"Расстояние 1");
  ASSERT_TRUE(d1);
  EXPECT_EQ(d1->GetExpression(), L"H");
  EXPECT_EQ(J().Count("ISymbols3DContainer", "CreateGenerativeDimensions"), 2u);
  EXPECT_NEAR(Volume(), 800, 1e-6);
  // The part's variable drives the depth at the next rebuild.
  IVariablePtr h = zrapi::IFeaturePtr(R().Part)->GetVariable(false, false, L"H");
  ASSERT_TRUE(h);
  h->SetValue(3);
  R().Obj3D->Update();
  EXPECT_NEAR(Volume(), 300, 1e-6);
  // An expression over the part's variables; one naming nothing is refused.
  EXPECT_TRUE(d1->SetExpression(L"H*2+1"));
  R().Obj3D->Update();
  EXPECT_NEAR(Volume(), 700, 1e-6);
  EXPECT_FALSE(d1->SetExpression(L"Нет"));
  EXPECT_EQ(d1->GetExpression(), L"H*2+1");
  AVariable.ClearVariable();
}

TEST_F(ModelerApiFeatureTest, EvolutionAlongASegment)
{
  // A 2 x 2 square on XOZ swept 10 along +Y.
  MA.drLine3D(TPoint3D(1, 0, -1), TPoint3D(1, 10, -1), "", false);
  IModelObjectPtr path = R().Obj3D;
  SketchRectangle(zrapi::o3d_planeXOZ, 0, 0, 2, 2);
  MA.drEvolution(path, true, zrapi::zrOperationNewBody);
  ASSERT_TRUE(R().Obj3D);
  EXPECT_EQ(R().Obj3D->GetModelObjectType(), zrapi::o3d_bossEvolution);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_NEAR(Volume(), 40, 1e-3);
}

TEST_F(ModelerApiFeatureTest, EvolutionAlongAPolyline)
{
  // A 2 x 2 square on XOZ swept 10 along +Y, then 10 along +X: the corner is
  // mitred, so each leg counts up to the corner on the path, 4 x 20.
  MA.drPolyline3D(false);
  zrapi::IPolyLinePtr line = R().Polyline3D;
  ASSERT_TRUE(line);
  for (const TPoint3D& p : {TPoint3D(1, 0, -1), TPoint3D(1, 10, -1), TPoint3D(11, 10, -1)})
    line->AddVertex(p.x, p.y, p.z);
  MA.drEndObj();
  SketchRectangle(zrapi::o3d_planeXOZ, 0, 0, 2, 2);
  MA.drEvolution(IModelObjectPtr(line), true, zrapi::zrOperationNewBody);
  ASSERT_TRUE(R().Obj3D);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_NEAR(Volume(), 80, 1e-3);
}

TEST_F(ModelerApiFeatureTest, BooleanOfTwoBodies)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 10);
  Real depth = 10, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  SketchRectangle(zrapi::o3d_planeXOY, 20, 0, 30, 10);
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  ASSERT_EQ(BodyCount(), 2u);
  MA.drBoolean(zrapi::zrUnion, R().Part, 0, R().Part, 1);
  ASSERT_TRUE(R().Obj3D);
  EXPECT_EQ(BodyCount(), 1u) << "the second body is used up";
  // An index outside the list makes nothing.
  R().Obj3D = nullptr;
  MA.drBoolean(zrapi::zrUnion, R().Part, 0, R().Part, 5);
  EXPECT_FALSE(R().Obj3D);
}

TEST_F(ModelerApiFeatureTest, SplitFaceBySketch)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 10);
  Real depth = 10, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  IBodyPtr body = zrapi::IFeaturePtr(R().Part)->GetBodies()[0];
  const std::size_t faces = body->GetFaces().size();
  // The top face split by a line across it.
  TVOfMO top = FacesAt(10);
  ASSERT_EQ(top.size(), 1u);
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 20, 0, "");
  MA.drLine(5, -1, 5, 11, 1);
  ISketchPtr sketch = R().Sketch;
  MA.drSplitFaceSketch(top, sketch, dtReverse);
  ASSERT_TRUE(R().Obj3D);
  EXPECT_FALSE(R().IDoc2D);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size(), faces + 1);
  // Split by a plane: the side face x = 0 cut at z = 5.
  TVOfMO side;
  for (const auto& f : zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces()) {
    double x1, y1, z1, x2, y2, z2;
    f->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
    if (std::fabs(x1) < 1e-6 && std::fabs(x2) < 1e-6)
      side.push_back(IModelObjectPtr(f));
  }
  ASSERT_EQ(side.size(), 1u);
  MA.drPlane(zrapi::o3d_planeXOY, 5);
  MA.drSplitFaceObjects(side, {R().Plane}, dtBoth);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size(), faces + 2);
  // Without a sketch: nothing made, Obj3D released, an open sketch stays open.
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  MA.drSplitFaceSketch(top, nullptr, dtBoth);
  EXPECT_FALSE(R().Obj3D);
  EXPECT_TRUE(R().IDoc2D);
}

TEST_F(ModelerApiFeatureTest, SplitFaceOutLineSplitsACylinderAlongItsSilhouettes)
{
  // A cylinder of radius 5 and height 10 about Z: two caps and the side.
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  MA.drCircle(0, 0, 5, 1);
  Real depth = 10, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  auto faces = [&] { return zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size(); };
  ASSERT_EQ(faces(), 3u);
  auto side = [&] {
    for (const auto& f : zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces())
      if (!f->IsPlanar())
        return IModelObjectPtr(f);
    return IModelObjectPtr();
  };
  ASSERT_TRUE(side());
  // Seen along X the side turns away along y = ±5; split there it falls in
  // three: the two lines and the seam the side already has on +X.
  MA.drSplitFaceOutLine(side(), TVector3D(1, 0, 0));
  zrapi::ICurveOutLinePtr outline(zrapi::IAuxiliaryGeomContainerPtr(R().Part)->GetCurveOutLines()->GetItem(0));
  ASSERT_TRUE(outline);
  ASSERT_TRUE(R().Obj3D);
  EXPECT_EQ(R().Obj3D->GetModelObjectType(), zrapi::o3d_splitLine);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_EQ(faces(), 5u);
  EXPECT_NEAR(Volume(), M_PI * 250, 1e-3);
  // The outline's curves as they stand: the first piece of the side now
  // lies between two of the lines, one of them at y = +5 or y = -5.
  std::vector<double> ys;
  for (const zrapi::IMathCurve3DPtr& c : zrapi::ICurveOutLinePtr(outline)->GetCurves()) {
    double x1, y1, z1, x2, y2, z2;
    c->GetGabarit(x1, y1, z1, x2, y2, z2);
    EXPECT_TRUE(c->IsLineSeg());
    EXPECT_NEAR(c->GetLength(1), 10, 1e-6);
    ys.push_back(y1);
  }
  ASSERT_FALSE(ys.empty());
  for (double y : ys)
    EXPECT_NEAR(std::fabs(y), 5, 1e-6);

  // Saved and opened again, the replay works the outline out anew.
  const std::wstring path = InProjects("outline.m3d");
  ASSERT_TRUE(doc->SaveAs(path));
  doc->Close(false);
  R().Release();
  auto splits = [&] {
    std::size_t n = 0;
    for (const auto& e : J().Find("Host", "ReplayFeature"))
      n += e.Values.at(0) == "31" && e.Result == "built";
    return n;
  };
  const std::size_t before = splits();
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << zrapi::ToUtf8(app.GetZelmarError()->GetErrorText());
  R().Part = Top(again);
  EXPECT_EQ(splits(), before + 1);
  EXPECT_EQ(faces(), 5u);
  EXPECT_NEAR(Volume(), M_PI * 250, 1e-3);
  zrapi::IFeaturePtr line(zrapi::IAuxiliaryGeomContainerPtr(R().Part)->GetSplitLines()->GetItem(0));
  EXPECT_EQ(line->GetValid(), 1);
  again->Close(false);
}

TEST_F(ModelerApiFeatureTest, SplitFaceOutLineAlongTheSeamAddsOneFace)
{
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  MA.drCircle(0, 0, 5, 1);
  Real depth = 10, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  IModelObjectPtr side;
  for (const auto& f : zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces())
    if (!f->IsPlanar())
      side = IModelObjectPtr(f);
  // Seen along Y the side turns away along x = ±5: on +X lies its seam,
  // so only the line on -X adds an edge.
  MA.drSplitFaceOutLine(side, TVector3D(0, 1, 0));
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size(), 4u);
  EXPECT_NEAR(Volume(), M_PI * 250, 1e-3);
  // A flat face has no outline: the split line cuts nothing and says so.
  MA.drSplitFaceOutLine(FacesAt(10)[0], TVector3D(1, 0, 0));
  ASSERT_TRUE(R().Obj3D);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 0);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size(), 4u);
  // Along the axis the side has no outline either.
  MA.drCurveOutLine({side}, TVector3D(0, 0, 1));
  ASSERT_TRUE(R().Obj3D);
  EXPECT_TRUE(zrapi::ICurveOutLinePtr(R().Obj3D)->GetCurves().empty());
}

TEST_F(ModelerApiFeatureTest, SavedPartOpensToTheSameBodies)
{
  // A block with a cut, a rotation excluded, and a face of the block split:
  // the file keeps the features and their sketches, opening replays them.
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 20);
  Real depth = 5, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  SketchRectangle(zrapi::o3d_planeXOY, 3, 8, 7, 12);
  MA.drCutExtrusion(dtBoth, etThroughAll, depth, taper);
  MA.drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, "");
  Rectangle(0, 0, 2, 2);
  MA.drLine(0, -1, 0, 5, 3);
  Real turn = 360;
  MA.drBaseRotate(0, turn);
  zrapi::IFeaturePtr(R().Obj3D)->SetExcluded(true);
  TVOfMO side = FacesAt(5);
  ASSERT_EQ(side.size(), 1u);
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 10, 0, "");
  MA.drLine(1, -1, 1, 21, 1);
  MA.drSplitFaceSketch(side, R().Sketch, dtReverse);
  ASSERT_EQ(zrapi::IFeaturePtr(R().Obj3D)->GetValid(), 1);
  const std::size_t faces = zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size();
  EXPECT_NEAR(Volume(), 920, 1e-6);
  MA.drFaceThickness(side, -2);  // recorded, kept with its face

  const std::wstring path = InProjects("features.m3d");
  ASSERT_TRUE(doc->SaveAs(path));
  EXPECT_NEAR(Volume(), 920, 1e-6) << "the part is as it was after the save";
  doc->Close(false);
  R().Release();

  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << zrapi::ToUtf8(app.GetZelmarError()->GetErrorText());
  R().Part = Top(again);
  EXPECT_EQ(BodyCount(), 1u);
  EXPECT_NEAR(Volume(), 920, 1e-6);
  EXPECT_EQ(zrapi::IFeaturePtr(R().Part)->GetBodies()[0]->GetFaces().size(), faces);
  auto extrusions = zrapi::IModelContainerPtr(R().Part)->GetExtrusions();
  ASSERT_EQ(extrusions->GetCount(), 2);
  auto thickenings = zrapi::IModelContainerPtr(R().Part)->GetSurfaceThickenings();
  ASSERT_EQ(thickenings->GetCount(), 1);
  zrapi::IThinParametersPtr thin(thickenings->GetItem(0));
  EXPECT_TRUE(thin->GetDirection());
  EXPECT_EQ(thin->GetThickness1(), 2);
  TContour profile;
  EXPECT_TRUE(MA.PartGetEskis(R().Part, "", 0, profile));
  EXPECT_EQ(profile.Count, 4);
  // The excluded rotation takes part once included: a cylinder of radius 2
  // and height 2 about the Y axis, a quarter of it inside the block.
  zrapi::IFeaturePtr rotation(zrapi::IModelContainerPtr(R().Part)->GetRotateds()->GetItem(0));
  EXPECT_TRUE(rotation->GetExcluded());
  rotation->SetExcluded(false);
  EXPECT_NEAR(Volume(), 920 + M_PI * 4 * 2 * 3 / 4, 1e-3);
  again->Close(false);
}

TEST_F(ModelerApiFeatureTest, EditInPlaceSetsTheEditedObject)
{
  MA.drPartBeginEditOnPlace();
  EXPECT_TRUE(zrapi::IsSameObject(IZelmarDocument3DPtr(doc)->GetEditInPlaceObject(), R().Part));
  MA.drPartEndEditOnPlace();
  EXPECT_FALSE(IZelmarDocument3DPtr(doc)->GetEditInPlaceObject());
}

// Reading drawing objects back ---------------------------------------------------------------------

TEST_F(ModelerApiFeatureTest, GetDoc2DReadsSegmentsCirclesArcsAndPolylines)
{
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "Профиль");
  MA.drLine(0, 0, 10, 0, 1);
  MA.drCircle(5, 5, 2, 1);
  MA.drArc(0, 0, 10, 10, 0, 0, 10, 1, 1);  // the host's flag: false (counter-clockwise)
  MA.drArc(0, 0, 10, 10, 0, 0, 10, -1, 1); // the host's flag: true
  IZelmarDocument2DPtr doc2D = R().IDoc2D;
  TContour c;
  ASSERT_TRUE(MA.GetDoc2D(doc2D, 0, c));
  ASSERT_EQ(c.Count, 4);
  EXPECT_EQ(c[0]->IsType(), tLineSeg);
  EXPECT_EQ(c[1]->IsType(), tCircle);
  ASSERT_EQ(c[2]->IsType(), tArc);
  auto* arc = static_cast<TArc*>(c[2]);
  EXPECT_NEAR(arc->Radius, 10, 1e-12);
  EXPECT_EQ(arc->sense, TArc::ByClockWise) << "flag false";
  EXPECT_EQ(static_cast<TArc*>(c[3])->sense, TArc::BackClockWise) << "flag true";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(c[i]->Obj);
    EXPECT_NE(c[i]->Name2, 0);
  }
  // Another curve comes as its polyline: one segment per pair of points, style 1.
  MA.drEllipse(0, 0, 4, 2, 0, 2);
  zrapi::IDrawingObjectPtr ellipse = MA.LastObjRef();
  ASSERT_TRUE(ellipse);
  const std::size_t points = ellipse->GetCurve2D()->GetPolyline(1.0).size() / 2;
  TContour all;
  ASSERT_TRUE(MA.GetDoc2D(doc2D, 0, all));
  ASSERT_EQ(static_cast<std::size_t>(all.Count), 4 + points - 1);
  EXPECT_EQ(all[4]->IsType(), tLineSeg);
  EXPECT_EQ(all[4]->Atr, 1);
  EXPECT_FALSE(all[4]->Obj);
  // Layer 3 holds nothing.
  TContour none;
  EXPECT_FALSE(MA.GetDoc2D(doc2D, 3, none));
  EXPECT_EQ(none.Count, 0);

  // The elements keep their host objects alive past the document.
  MA.drEndEskis();
  doc2D = nullptr;
  MA.drSave3D(true, false);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(zrapi::IDrawingObjectPtr(static_cast<zrapi::IDrawingObject*>(c[i]->Obj)));
  TContour copy(c);
  c.Clear();
  EXPECT_EQ(copy.Count, 4);
}

TEST_F(ModelerApiFeatureTest, PartGetEskisFindsTheSketchByName)
{
  EXPECT_EQ(MA.GetSketchCount(zrapi::o3d_unknown), 0) << "no sketch";
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "Профиль");
  Rectangle(0, 0, 10, 10);
  // Counting ends the editing and begins it again, the registry unchanged.
  IZelmarDocument2DPtr open = R().IDoc2D;
  EXPECT_EQ(MA.GetSketchCount(zrapi::o3d_unknown), 4);
  EXPECT_TRUE(zrapi::IsSameObject(R().IDoc2D, open));
  EXPECT_TRUE(R().Sketch->IsEditing());
  MA.drEndEskis();
  EXPECT_EQ(MA.GetSketchCount(zrapi::o3d_unknown), 4);
  TContour c;
  EXPECT_TRUE(MA.PartGetEskis(R().Part, "Профиль", 0, c));
  EXPECT_EQ(c.Count, 4);
  EXPECT_FALSE(MA.PartGetEskis(R().Part, "Нет", 0, c));
}

}  // namespace

namespace {

// One-object features --------------------------------------------------------------------------------

TEST_F(ModelerApiFeatureTest, OneObjectFeaturesFollowTheSharedPattern)
{
  SketchRectangle(zrapi::o3d_planeXOY, 0, 0, 10, 10);
  Real depth = 10, taper = 0;
  MA.drBaseExtrusion(dtNormal, etBlind, depth, taper);
  IBodyPtr body = zrapi::IFeaturePtr(R().Part)->GetBodies()[0];
  TVOfMO faces;
  for (const auto& f : body->GetFaces()) faces.push_back(IModelObjectPtr(f));
  TVOfMO edges;
  for (const auto& e : body->GetEdges()) edges.push_back(IModelObjectPtr(e));

  // Empty lists: the members with the empty test change nothing.
  IModelObjectPtr before = R().Obj3D;
  MA.drFaceRemove({});
  MA.drFaceSewer({}, true);
  MA.drFaceThickness({}, 2);
  MA.drCurveOutLine({}, TVector3D(0, 0, 1));
  MA.drContour3D({});
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, before));
  // A patch with no edges is still made and updated.
  MA.drSurfacePatchEdges({});
  EXPECT_EQ(R().Obj3D->GetModelObjectType(), zrapi::o3d_surfacePatch);

  MA.drFaceThickness({faces[0]}, -2);
  zrapi::IThinParametersPtr thin(R().Obj3D);
  ASSERT_TRUE(thin);
  EXPECT_TRUE(thin->GetDirection());
  EXPECT_EQ(thin->GetThickness1(), 2);
  EXPECT_EQ(thin->GetThickness2(), 2);
  MA.drFaceThickness({faces[0]}, 2);
  EXPECT_FALSE(zrapi::IThinParametersPtr(R().Obj3D)->GetDirection());

  MA.drRuledSurface({edges[0]}, {edges[1]});
  EXPECT_EQ(J().Count("IRuledSurface", "SetFirstCurves"), 1u);
  MA.drEquidistSurface({faces[0]}, true, 3);
  EXPECT_EQ(zrapi::IEquidistantSurfacePtr(R().Obj3D)->GetDistance(), 3);
  MA.drContour3D(edges);
  EXPECT_EQ(R().Obj3D->GetModelObjectType(), zrapi::o3d_contour3D);
  MA.drCopyObj({faces[0]}, nullptr, nullptr);
  EXPECT_EQ(J().Count("ICopyGeometry", "SetObjects"), 1u);
  MA.drCopyObj({faces[0]}, nullptr, IZelmarDocument3DPtr(doc));
  EXPECT_EQ(J().Count("ICopyGeometry", "SetSource"), 1u);

  // Failed updates: Obj3D none, except for the boolean; the trim updates twice.
  host.GetFailures().Inject("IModelObject", "Update", zrapi::FailMode::False, 1);
  MA.drEquidistSurface({faces[0]}, false, 1);
  EXPECT_FALSE(R().Obj3D);
  host.GetFailures().Inject("IModelObject", "Update", zrapi::FailMode::False, 1);
  MA.drFaceSewer({faces[0]}, false);
  EXPECT_FALSE(R().Obj3D);
  host.GetFailures().Inject("IModelObject", "Update", zrapi::FailMode::False, 1);
  MA.drTrimmSurface({faces[0]}, {faces[1]}, true);
  EXPECT_TRUE(R().Obj3D) << "only the second update counts";
  const std::size_t errors = J().Count("IZelmarError", "GetErrorText");
  host.GetFailures().Inject("IModelObject", "Update", zrapi::FailMode::False, 1);
  MA.drScalings3D(IZelmarAPIObjectPtr(body), 2, nullptr);
  EXPECT_FALSE(R().Obj3D);
  EXPECT_EQ(J().Count("IZelmarError", "GetErrorText"), errors + 1);

  // The outline of a face, then the face split by it in both directions.
  MA.drSplitFaceOutLine(faces[0], TVector3D(0, 0, 1));
  EXPECT_EQ(J().Count("IVector3DByCoefficientsParameters", "SetCoefficients"), 1u);
  auto split = J().Find("ISplitLine", "SetDirection");
  ASSERT_FALSE(split.empty());
  EXPECT_EQ(split.back().Values.at(0), "2");
  // All faces of the part sewn into a body.
  MA.drAllSurfaceSewer();
  auto sewn = J().Find("ISurfaceSewer", "SetFaces");
  ASSERT_FALSE(sewn.empty());
  EXPECT_EQ(sewn.back().Values.at(0), std::to_string(faces.size()));
  EXPECT_TRUE(zrapi::ISurfaceSewerPtr(R().Obj3D)->GetCreateBody());
}

}  // namespace
