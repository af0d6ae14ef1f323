// The host-API modeler's auxiliary 3D objects, 3D macros, plug-in objects
// and view projections in a part of the headless host.
#include <cmath>

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkSolid.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

using namespace drApi;

namespace {

/// The modeler working in the top part of a new part document.
class ModelerApi3DTest : public ModelerApiPartTest
{
protected:
  // Aux() and Model() read R().Part anew at each call. A test that sets the part to null must
  // therefore use collections fetched before that, as the polyline test does with its lines.
  zrapi::IAuxiliaryGeomContainerPtr Aux() { return zrapi::IAuxiliaryGeomContainerPtr(R().Part); }
  zrapi::IModelContainerPtr Model() { return zrapi::IModelContainerPtr(R().Part); }
};

TEST_F(ModelerApi3DTest, LocalCoordinateSystems)
{
  ASSERT_TRUE(R().SystemSettings);
  Str name("LCS");
  MA.drMtr3D(TPoint3D(10, 20, 30), TVector3D(1, 0, 0), TVector3D(0, 1, 0), TVector3D(0, 0, 1), &name, true);
  auto systems = Aux()->GetLocalCoordinateSystems();
  ASSERT_EQ(systems->GetCount(), 1);
  zrapi::ILocalCoordinateSystemPtr lcs = systems->GetItem(0);
  // Sixteen numbers in rows: the three axes, each closed by 0, then the origin closed by 1. The
  // origin's x, y and z are thus at indices 12, 13 and 14, which the later checks use.
  EXPECT_EQ(lcs->GetPlacement(), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
  EXPECT_EQ(IModelObjectPtr(lcs)->GetName(), L"LCS");
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, lcs));
  // The settings were switched for the making and are back as they were.
  auto set = J().Find("IZelmarDocument3D", "SetLocalCSInPart");
  // Two calls are expected, false before the system is made and true after it, the second one
  // restoring the earlier value.
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].Values.at(0), "false");
  EXPECT_EQ(set[1].Values.at(0), "true");
  EXPECT_FALSE(R().SystemSettings->GetActivateNewLocalCS());

  // The matrix form; no name given sets none, an empty one sets it.
  TMtr3D M;
  M.GetOrigin() = TPoint3D(1, 2, 3);
  MA.drMtr3D(M, nullptr, false);
  EXPECT_EQ(J().Count("IModelObject", "SetName"), 1u);
  Str empty;
  MA.drMtr3D(M, &empty, false);
  EXPECT_EQ(J().Count("IModelObject", "SetName"), 2u);
  EXPECT_EQ(systems->GetItem(1)->GetPlacement()[12], 1);

  // A throwing update drops the system; the settings are restored all the same.
  host.GetFailures().Inject("ILocalCoordinateSystem", "Update", zrapi::FailMode::Throw, 1);
  MA.drMtr3D(M, nullptr, true);
  EXPECT_FALSE(R().Obj3D);
  EXPECT_TRUE(IZelmarDocument3DPtr(doc)->GetLocalCSInPart());

  // The new axes are a quarter turn about Z: x along (0, 1, 0), y along (-1, 0, 0), z unchanged,
  // so the system stays right-handed. The origin moves to z = 5, found at index 14.
  EXPECT_TRUE(MA.drUpdateMtr3D(IModelObjectPtr(lcs), TPoint3D(0, 0, 5), TVector3D(0, 1, 0), TVector3D(-1, 0, 0),
                               TVector3D(0, 0, 1)));
  EXPECT_EQ(lcs->GetPlacement()[14], 5);
  // The part is a model object but not a local coordinate system, so there is nothing to place and
  // the answer is false.
  EXPECT_FALSE(MA.drUpdateMtr3D(IModelObjectPtr(R().Part), TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 1, 0),
                                TVector3D(0, 0, 1)));
}

TEST_F(ModelerApi3DTest, PointsLinesAndSpirals)
{
  Real x = 1, y = 2, z = 3;
  MA.drPoint3D(x, y, z, zrapi::zrPlusPoint, "", true);
  zrapi::IPoint3DPtr point = Model()->GetPoints3D()->GetItem(0);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->GetConstructionKind(), 1);
  EXPECT_EQ(point->GetZ(), 3);
  EXPECT_EQ(point->GetSymbol(), zrapi::zrPlusPoint);
  EXPECT_TRUE(point->GetHidden());
  EXPECT_EQ(zrapi::IColorParamPtr(point)->GetColor(), 255);
  // An empty name given to a point sets no name, unlike drMtr3D, where a pointer to an empty
  // string does call SetName.
  EXPECT_EQ(J().Count("IModelObject", "SetName"), 0u);

  MA.drLine3D(TPoint3D(0, 0, 0), TPoint3D(0, 0, 10), "axis", false);
  zrapi::ILineSegment3DPtr line = Aux()->GetLineSegments3D()->GetItem(0);
  // GetPoint takes false for the end of the segment. GetPointObject(true) below accordingly
  // answers with the object given first.
  EXPECT_EQ(line->GetPoint(false), (std::vector<double>{0, 0, 10}));
  EXPECT_EQ(IModelObjectPtr(line)->GetName(), L"axis");
  MA.drLine3D(IModelObjectPtr(point), IModelObjectPtr(line), "", false);
  EXPECT_TRUE(zrapi::IsSameObject(Aux()->GetLineSegments3D()->GetItem(1)->GetPointObject(true), point));

  Real height = -50, turns = 10, d = 8;
  MA.drSpiral3D(IModelObjectPtr(R().Part), height, turns, d);
  zrapi::ISpiral3DPtr spiral = Aux()->GetSpirals3D()->GetItem(0);
  ASSERT_TRUE(spiral);
  // The sign of the height becomes the direction and its size the height: -50 gives a false build
  // direction and 50. The step is worked out as 50 / 10 turns = 5.
  EXPECT_FALSE(spiral->GetBuildDir());
  EXPECT_EQ(spiral->GetHeight(), 50);
  EXPECT_EQ(spiral->GetStep(), 5);
  EXPECT_EQ(zrapi::ICylindricSpiral3DPtr(spiral)->GetDiameter(), 8);
  EXPECT_EQ(IModelObjectPtr(spiral)->GetModelObjectType(), zrapi::o3d_cylindricSpiral);

  Real none = 0;
  ASSERT_TRUE(zrapi::IsSameObject(R().Obj3D, spiral));
  // Zero turns would leave the step as 50 / 0, so no spiral is made. Obj3D is cleared too, which
  // keeps a caller from taking the previous spiral for a new one.
  MA.drSpiral3D(IModelObjectPtr(R().Part), height, none, d);  // no spiral of 0 turns, none left in Obj3D
  EXPECT_EQ(Aux()->GetSpirals3D()->GetCount(), 1);
  EXPECT_FALSE(R().Obj3D);

  // Without a part the point form of a line leaves no last object; the
  // object form keeps it.
  R().Part = nullptr;
  MA.drLine3D(TPoint3D(0, 0, 0), TPoint3D(1, 0, 0), "", false);
  EXPECT_FALSE(R().Obj3D);
  // Obj3D is set by hand here so that keeping the old object can be told apart from clearing it.
  R().Obj3D = IModelObjectPtr(point);
  MA.drLine3D(IModelObjectPtr(point), IModelObjectPtr(line), "", false);
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, point));
}

TEST_F(ModelerApi3DTest, SpiralsAreKernelHelices)
{
  const double pi = 3.14159265358979323846;
  struct Case {
    zrObj3dTypeEnum Plane;
    Real Height, Turns, D;
    std::vector<double> Box;    // x1, y1, z1, x2, y2, z2
    std::vector<double> Start, AfterOneTurn;
  };
  // Diameter 20, 10 turns up 50 on XOY: radius 10, step 5, length
  // 10 sqrt((20 pi)^2 + 5^2). Diameter 8, 3 turns of 10 against the normal
  // of XOZ (0, 1, 0): along -y.
  const Case cases[] = {
      {zrapi::o3d_planeXOY, 50, 10, 20, {-10, -10, 0, 10, 10, 50}, {10, 0, 0}, {10, 0, 5}},
      {zrapi::o3d_planeXOZ, -30, 3, 8, {-4, -30, -4, 4, 0, 4}, {4, 0, 0}, {4, -10, 0}},
  };
  for (const Case& c : cases) {
    Real height = c.Height, turns = c.Turns, d = c.D;
    MA.drSpiral3D(Model()->GetDefaultObject(c.Plane), height, turns, d);
    zrapi::ISpiral3DPtr spiral = zrapi::ISpiral3DPtr(R().Obj3D);
    ASSERT_TRUE(spiral);
    zrapi::IMathCurve3DPtr helix = spiral->GetCurve();
    ASSERT_TRUE(helix);
    // The sign of the height only gives the direction, so the step is taken from its absolute
    // value: 50 / 10 = 5 and 30 / 3 = 10.
    const double r = c.D / 2, step = std::fabs(c.Height) / c.Turns;
    // Unrolled, one turn is the hypotenuse of the circumference and the step. That makes about
    // 630.3 for the first case and 81.15 for the second.
    const double length = c.Turns * std::sqrt(4 * pi * pi * r * r + step * step);
    // The tolerance is relative to the length, about 0.06 in the first case and 0.008 in the
    // second.
    EXPECT_NEAR(helix->GetLength(1), length, 1e-4 * length) << c.Plane;
    std::vector<double> box(6);
    helix->GetGabarit(box[0], box[1], box[2], box[3], box[4], box[5]);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(box[i], c.Box[i], 0.02) << c.Plane << " " << i;
    std::vector<double> p(3);
    // The curve's parameter need not start at 0, so the points are found from its own range. An
    // equal share of the range per turn is relied on: the second case goes from (4, 0, 0) to (4,
    // -10, 0).
    const double t0 = helix->GetParamMin();
    helix->GetPoint(t0, p[0], p[1], p[2]);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i], c.Start[i], 1e-6) << c.Plane << " " << i;
    // One turn on: one step along the axis, back over the start.
    helix->GetPoint(t0 + (helix->GetParamMax() - t0) / c.Turns, p[0], p[1], p[2]);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i], c.AfterOneTurn[i], 1e-4) << c.Plane << " " << i;
  }

  // A spiral on something that is no plane is kept but not built.
  Real height = 10, turns = 2, d = 4;
  // The part stands in for a base that is no plane. The spiral still arrives in Obj3D, so a caller
  // has to ask for its curve to learn whether it was built.
  MA.drSpiral3D(IModelObjectPtr(R().Part), height, turns, d);
  zrapi::ISpiral3DPtr flat = zrapi::ISpiral3DPtr(R().Obj3D);
  ASSERT_TRUE(flat);
  EXPECT_FALSE(flat->GetCurve());
  EXPECT_EQ(J().Last("ISpiral3D", "Update")->Result, "false (no base plane)");
}

TEST_F(ModelerApi3DTest, AuxiliaryObjectsOnTheDefaultPlanesReopen)
{
  // Spirals of diameter 10: 2 turns up 20 on XOY, 4 turns of 40 on XOZ
  // against its normal (along -y), 1 turn of 5 on YOZ (along x); a point, a segment and a
  // coordinate system beside them.
  struct Case {
    zrObj3dTypeEnum Plane;
    Real Height, Turns;
    std::vector<double> Box;
  };
  const std::vector<Case> cases = {
      {zrapi::o3d_planeXOY, 20, 2, {-5, -5, 0, 5, 5, 20}},
      {zrapi::o3d_planeXOZ, -40, 4, {-5, -40, -5, 5, 0, 5}},
      {zrapi::o3d_planeYOZ, 5, 1, {0, -5, -5, 5, 5, 5}},
  };
  // The order of making matters: after reopening, spiral i is compared with cases[i].
  for (const Case& c : cases) {
    Real height = c.Height, turns = c.Turns, d = 10;
    MA.drSpiral3D(Model()->GetDefaultObject(c.Plane), height, turns, d);
    ASSERT_TRUE(R().Obj3D) << c.Plane;
  }
  Real x = 1, y = 2, z = 3;
  MA.drPoint3D(x, y, z, zrapi::zrDotPoint, Str("p"), false);
  MA.drLine3D(TPoint3D(0, 0, 0), TPoint3D(3, 4, 0), "s", false);
  MA.drMtr3D(TPoint3D(7, 8, 9), TVector3D(1, 0, 0), TVector3D(0, 1, 0), TVector3D(0, 0, 1), nullptr, true);
  const std::wstring file = InProjects("spirals.m3d");
  ASSERT_TRUE(doc->SaveAs(file));
  // The document is closed here while the modeler's registry still refers to it, so from now on
  // everything is asked of the reopened document and not through Aux() or Model().
  doc->Close(false);

  // opened as a document and inserted as a component, every object is back
  zrapi::IZelmarDocumentPtr reopened = app.GetDocuments()->Open(file, false, false);
  ASSERT_TRUE(reopened) << zrapi::ToUtf8(app.GetZelmarError()->GetErrorText());
  zrapi::IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrapi::zrDocumentAssembly, false);
  IPartPtr component = Top(assembly)->GetParts()->AddFromFile(file, true, false);
  ASSERT_TRUE(component) << zrapi::ToUtf8(app.GetZelmarError()->GetErrorText());
  zrapi::IAuxiliaryGeomContainerPtr aux(Top(reopened));
  ASSERT_EQ(aux->GetSpirals3D()->GetCount(), 3);
  zrapi::IModelContainerPtr model(Top(reopened));
  ASSERT_EQ(model->GetPoints3D()->GetCount(), 1);
  EXPECT_EQ(aux->GetLineSegments3D()->GetCount(), 1);
  EXPECT_EQ(aux->GetLocalCoordinateSystems()->GetCount(), 1);
  // Index 13 is the y of the origin (7, 8, 9).
  EXPECT_EQ(aux->GetLocalCoordinateSystems()->GetItem(0)->GetPlacement()[13], 8);
  EXPECT_EQ(model->GetPoints3D()->GetItem(0)->GetZ(), 3);
  for (int i = 0; i < 3; ++i) {
    zrapi::ISpiral3DPtr spiral = aux->GetSpirals3D()->GetItem(i);
    // The base plane has to be the reopened part's own default plane, so the link from the spiral
    // to its plane is checked as well as its shape.
    EXPECT_TRUE(zrapi::IsSameObject(spiral->GetBasePlane(),
                                    zrapi::IModelContainerPtr(Top(reopened))->GetDefaultObject(cases[i].Plane)));
    // The curve is built again from what was saved. The second box reaches from -40 to 0 in y,
    // which shows that the direction against the normal was kept.
    zrapi::IMathCurve3DPtr helix = spiral->GetCurve();
    ASSERT_TRUE(helix) << i;
    std::vector<double> box(6);
    helix->GetGabarit(box[0], box[1], box[2], box[3], box[4], box[5]);
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(box[k], cases[i].Box[k], 0.02) << i << " " << k;
  }
}

TEST_F(ModelerApi3DTest, PolylineIsStartedAndUpdatedByItsEnd)
{
  MA.drPolyline3D(true);
  auto lines = Aux()->GetPolyLines();
  ASSERT_EQ(lines->GetCount(), 1);
  zrapi::IPolyLinePtr line = lines->GetItem(0);
  EXPECT_TRUE(line->GetClosed());
  EXPECT_TRUE(zrapi::IsSameObject(R().Polyline3D, line));
  EXPECT_EQ(MA.R2->APrevCommand.Count, 1);
  // No vertices come through the modeler: drPoint draws no vertex.
  MA.drPoint(1, 2);
  EXPECT_EQ(line->GetVertexCount(), 0);
  // Counted beforehand so that only the update made by drEndObj is measured, whatever updates came
  // with starting the line.
  const std::size_t updates = J().Count("IPolyLine", "Update");
  MA.drEndObj();
  EXPECT_EQ(J().Count("IPolyLine", "Update"), updates + 1);
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
  EXPECT_TRUE(zrapi::IsSameObject(R().Polyline3D, line)) << "stays set";
  // Without a part: nothing, not even the command.
  R().Part = nullptr;
  MA.drPolyline3D(false);
  // No command was pushed, so a drEndObj after this call would end whatever was open before it.
  // The 2D composites differ: without a container they still push one.
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
  EXPECT_EQ(lines->GetCount(), 1);
}

TEST_F(ModelerApi3DTest, ConjunctivePointsOnASpiral)
{
  // A helix of radius 10 and step 5 about Z; a quarter turn on it lies
  // (0, 10, 1.25), where the tangent runs along (-10, 0, 5 / 2 pi).
  Real height = 50, turns = 10, d = 20;
  MA.drSpiral3D(Model()->GetDefaultObject(zrapi::o3d_planeXOY), height, turns, d);
  IModelObjectPtr spiral = R().Obj3D;
  // A quarter turn rises by a quarter of the step, 5 / 4 = 1.25, which puts the vertex on the
  // helix.
  Real x = 0, y = 10, z = 1.25;
  MA.drPoint3D(x, y, z, zrapi::zrDotPoint, "", false);
  IModelObjectPtr onIt = R().Obj3D;
  Real ox = 0, oy = 0, oz = 0;
  // The origin lies on the helix's axis, 10 away from the curve, and serves below as the vertex
  // that is off it.
  MA.drPoint3D(ox, oy, oz, zrapi::zrDotPoint, "", false);
  IModelObjectPtr offIt = R().Obj3D;

  // k is the rise per radian, about 0.796, and n the length of the tangent (-10, 0, k), about
  // 10.03. The unit tangent is therefore about (-0.997, 0, 0.079), with its signs turned when
  // along is false.
  const double k = 5 / (2 * 3.14159265358979323846), n = std::sqrt(100 + k * k);
  for (bool along : {true, false}) {
    MA.drConjunctivePoint(onIt, spiral, along);
    zrapi::IConjunctivePointPtr point = zrapi::IConjunctivePointPtr(R().Obj3D);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetDirection(), along);
    TPoint3D p;
    TVector3D v;
    ASSERT_TRUE(MA.GetConjunctivePoint(point, p, v));
    EXPECT_EQ(p, TPoint3D(0, 10, 1.25));
    const double s = along ? 1 : -1;
    EXPECT_NEAR(v.x, -s * 10 / n, 1e-4);
    EXPECT_NEAR(v.y, 0, 1e-4);
    EXPECT_NEAR(v.z, s * k / n, 1e-4);
  }
  // The points are the document's: its top part's.
  EXPECT_EQ(zrapi::IAuxiliaryGeomContainerPtr(doc)->GetConjunctivePoints()->GetCount(), 2);
  EXPECT_EQ(Aux()->GetConjunctivePoints()->GetCount(), 2);

  // A vertex off the curve: false. A point without its curve (the part is
  // no curve) fails its update and answers false, leaving the outputs.
  MA.drConjunctivePoint(offIt, spiral, true);
  TPoint3D p(7, 7, 7);
  TVector3D v(1, 2, 3);
  EXPECT_FALSE(MA.GetConjunctivePoint(zrapi::IConjunctivePointPtr(R().Obj3D), p, v));
  MA.drConjunctivePoint(onIt, nullptr, true);
  EXPECT_EQ(J().Last("IConjunctivePoint", "Update")->Result, "false (a vertex and an edge are needed)");
  EXPECT_FALSE(MA.GetConjunctivePoint(zrapi::IConjunctivePointPtr(R().Obj3D), p, v));
  MA.drConjunctivePoint(onIt, IModelObjectPtr(R().Part), true);
  // The markers are set afresh so that the unchanged outputs can be put down to this one failing
  // call.
  p = TPoint3D(7, 7, 7);
  v = TVector3D(1, 2, 3);
  EXPECT_FALSE(MA.GetConjunctivePoint(zrapi::IConjunctivePointPtr(R().Obj3D), p, v));
  EXPECT_EQ(p, TPoint3D(7, 7, 7));
  EXPECT_EQ(v, TVector3D(1, 2, 3));
  EXPECT_FALSE(MA.GetConjunctivePoint(nullptr, p, v));

  // Without a document nothing is made.
  R().IDoc = nullptr;
  R().Obj3D = nullptr;
  MA.drConjunctivePoint(onIt, spiral, true);
  EXPECT_FALSE(R().Obj3D);
  // Two good points and the three whose vertex or curve did not fit. The failing ones stay in the
  // collection, while the call without a document adds none.
  EXPECT_EQ(Aux()->GetConjunctivePoints()->GetCount(), 5);
}

TEST_F(ModelerApi3DTest, ReSetDropsTheChangesNotYetUpdated)
{
  IPartPtr part = R().Part;
  part->SetName(L"kept");
  // The update makes "kept" the state that a reset goes back to; the name and density set after it
  // are still pending.
  part->Update();
  part->SetName(L"dropped");
  part->SetDensity(1000);
  MA.ReSet(IModelObjectPtr(part));
  EXPECT_EQ(part->GetName(), L"kept");
  // No other density was ever updated into the part, so 7800 is the value it had before the
  // pending 1000.
  EXPECT_EQ(part->GetDensity(), 7800);
  EXPECT_EQ(J().Count("IModelObject", "Reset"), 1u);
  MA.ReSet(nullptr);  // none: nothing
  EXPECT_EQ(J().Count("IModelObject", "Reset"), 1u);
}

TEST_F(ModelerApi3DTest, NestedMacrosHoldTheirObjects)
{
  MA.drMacro3D("outer", true);
  Real x = 0, y = 0, z = 0;
  MA.drPoint3D(x, y, z, zrapi::zrDotPoint, "", false);
  IModelObjectPtr first = R().Obj3D;
  MA.drMacro3D("inner", false);
  MA.drPoint3D(x, y, z, zrapi::zrDotPoint, "", false);
  IModelObjectPtr second = R().Obj3D;
  MA.drEndMacro3D();
  MA.drEndMacro3D();
  // One end more than was begun: it must neither fail nor change the contents checked below.
  MA.drEndMacro3D();  // none open: nothing

  auto macros = Model()->GetMacroObjects3D();
  // The part's collection lists both macros, although the inner one is also held by the outer one.
  // On a drawing, a view lists only the outermost macro.
  ASSERT_EQ(macros->GetCount(), 2);
  zrapi::IMacroObject3DPtr outer = macros->GetItem(0), inner = macros->GetItem(1);
  EXPECT_TRUE(outer->GetStaffVisible());
  EXPECT_EQ(IModelObjectPtr(inner)->GetName(), L"inner");
  ASSERT_EQ(inner->GetContents().size(), 1u);
  EXPECT_TRUE(zrapi::IsSameObject(inner->GetContents()[0], second));
  // The outer macro holds its point and then the inner macro, in the order they were made. The
  // second point belongs to the inner macro alone.
  ASSERT_EQ(outer->GetContents().size(), 2u);
  EXPECT_TRUE(zrapi::IsSameObject(outer->GetContents()[0], first));
  EXPECT_TRUE(zrapi::IsSameObject(outer->GetContents()[1], inner));
}

/// An operation that counts its rebuilds.
struct CountingOperation : zrapi::BaseOperation3DPlugin {
  int Rebuilds = 0;
  // The count is raised before the comparison, so the result is true from the first rebuild on and
  // the host takes each one as a success.
  bool RebuildOperation(zrapi::WrapSomething) override { return ++Rebuilds > 0; }
};
// Stands outside the test because the registered factory is a lambda turned into a plain function
// pointer, which can capture nothing. Its count lasts from one run to the next and has to be
// cleared before use.
CountingOperation counting;

TEST_F(ModelerApi3DTest, PluginObjectsDifferInTypeAndLibraryTexts)
{
  const char* guid = "{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}";
  PkUuid type;
  ASSERT_TRUE(type.FromString(guid));
  counting.Rebuilds = 0;
  ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&type, +[]() -> zrapi::BaseOperation3DPlugin* { return &counting; }));
  IModelObjectPtr plain = MA.drPlugin(guid, 7);
  IModelObjectPtr wire = MA.drPluginWF(guid, 7);
  ASSERT_TRUE(plain && wire);
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, wire));
  EXPECT_EQ(plain->GetModelObjectType(), zrapi::o3d_UserObjectOperation);
  EXPECT_EQ(wire->GetModelObjectType(), zrapi::o3d_UserWireFrame3D);
  zrapi::IUserParametersPtr p = zrapi::IUserObject3DPtr(plain)->GetUserParameters();
  zrapi::IUserParametersPtr w = zrapi::IUserObject3DPtr(wire)->GetUserParameters();
  EXPECT_EQ(p->GetIdentifier(), ToWide(guid));
  EXPECT_EQ(p->GetCommandId(), 7);
  // The two kinds fill the library texts differently. The plain object has the file name as its
  // library and an empty module; the wire-frame one has the full path as its library and the file
  // name as its module.
  EXPECT_EQ(p->GetLibraryFileName(), ToWide(R().FileName));
  EXPECT_EQ(p->GetModuleName(), L"");
  EXPECT_EQ(w->GetIdentifier(), ToWide(guid));
  EXPECT_EQ(w->GetLibraryFileName(), ToWide(R().PathFileName));
  EXPECT_EQ(w->GetModuleName(), ToWide(R().FileName));
  // Both calls leave the object without an update, so nothing has been rebuilt yet and the caller
  // has to update it once its parameters are complete.
  EXPECT_EQ(J().Count("IUserObject3D", "Update"), 0u);  // not updated
  EXPECT_EQ(counting.Rebuilds, 0);
  // Both are user objects of the part's model tree; the 584 object is the
  // plug-in feature of the registered operation, the 602 one stays data.
  EXPECT_EQ(Model()->GetUserObjects3D()->GetCount(), 2);
  EXPECT_TRUE(zrapi::IUserObject3DPtr(plain)->Update());
  EXPECT_EQ(counting.Rebuilds, 1);
  EXPECT_TRUE(zrapi::IUserObject3DPtr(wire)->Update());
  // Updating the wire-frame object succeeds without running the registered operation, so the count
  // stays at 1.
  EXPECT_EQ(counting.Rebuilds, 1);
}

TEST_F(ModelerApi3DTest, ObjectState)
{
  Real x = 0, y = 0, z = 0;
  MA.drPoint3D(x, y, z, zrapi::zrDotPoint, "", false);
  IModelObjectPtr point = R().Obj3D;
  MA.SetColor(point, 0x00FF00, 0.25);
  zrapi::IColorParamPtr colour = zrapi::IColorParamPtr(point);
  EXPECT_EQ(colour->GetColor(), 0x00FF00);
  // SetColor takes only the colour and the transparency from the caller; the other five values are
  // fixed and overwrite what the object had.
  EXPECT_EQ(colour->GetAmbient(), 0.8);
  EXPECT_EQ(colour->GetDiffuse(), 0.6);
  EXPECT_EQ(colour->GetSpecularity(), 0.95);
  EXPECT_EQ(colour->GetShininess(), 0.95);
  EXPECT_EQ(colour->GetTransparency(), 0.25);
  EXPECT_EQ(colour->GetEmission(), 0.8);
  EXPECT_EQ(J().Count("IColorParam", "SetAdvancedColor"), 1u);  // one call
  MA.SetHidden(point, true);
  EXPECT_TRUE(zrapi::IPoint3DPtr(point)->GetHidden());

  // True comes back for null and for an object without a feature, and false for the component that
  // was excluded. The result must therefore not be read as a sign of success.
  EXPECT_TRUE(MA.SetExludedOrColor(nullptr, 1, 0));
  EXPECT_TRUE(MA.SetExludedOrColor(point, 1, 0));  // no feature
  IZelmarDocumentPtr other = NewPart();
  // The component is inserted from a file, so the other part has to be saved first.
  std::wstring path = InProjects("comp.m3d");
  other->SaveAs(path);
  other->Close(false);
  IModelObjectPtr component = IModelObjectPtr(R().Part->GetParts()->AddFromFile(path, true, false));
  ASSERT_TRUE(component);
  EXPECT_FALSE(MA.SetExludedOrColor(component, 1, 0));  // built without errors: excluded
  EXPECT_TRUE(IFeaturePtr(component)->GetExcluded());
}

TEST_F(ModelerApi3DTest, BilletOfAPartFile)
{
  // A box 10 x 20 x 30 at [0, 10] in x, saved as a part file.
  IZelmarDocumentPtr source = NewPart();
  host.AddBody(Top(source).Get(), Box(10, 20, 30), L"box");
  std::wstring path = InProjects("billet.m3d");
  ASSERT_TRUE(source->SaveAs(path));
  source->Close(false);

  MA.drMacro3D("m", false);
  MA.drPutStorage(ToStr(path), false, true);
  ASSERT_TRUE(R().Obj3D);
  MA.drEndMacro3D();
  // The billet was put in while the macro was open, so the macro lists it, and its body still
  // appears among the bodies of the part.
  EXPECT_EQ(Model()->GetMacroObjects3D()->GetItem(0)->GetContents().size(), 1u);
  std::vector<IBodyPtr> bodies = IFeaturePtr(R().Part)->GetBodies();
  ASSERT_EQ(bodies.size(), 1u);
  // Mirrored in YOZ the box lies at [-10, 0] in x; its volume is kept.
  PkSolid* solid = zrapi::GetTransferService()->GetSolid(bodies[0].Get());
  ASSERT_TRUE(solid);
  // 10 x 20 x 30 = 6000. The volume alone could not show the mirroring, so the extents in x are
  // checked after it.
  EXPECT_NEAR(CalculateVolume(*solid), 6000, 1e-6);
  PkCube box;
  solid->GetGabarit(box);
  EXPECT_NEAR(box.pmin.x, -10, 1e-6);
  EXPECT_NEAR(box.pmax.x, 0, 1e-6);
  EXPECT_NEAR(box.pmax.z, 30, 1e-6);

  MA.drPutStorage("missing.m3d", true, false);
  // A file that cannot be found leaves Obj3D empty, which is how the caller learns of the failure.
  EXPECT_FALSE(R().Obj3D);
}

TEST_F(ModelerApi3DTest, ThreadsAndGenerativeDimensions)
{
  IModelObjectPtr face = zrapi::IModelContainerPtr(R().Part)->GetDefaultObject(zrapi::o3d_planeXOY);
  MA.drThread(face);
  zrapi::IThreadsPtr threads = zrapi::IThreadsPtr(zrapi::ISymbols3DContainerPtr(R().Part));
  ASSERT_EQ(threads->GetCount(), 1);
  zrapi::IThreadPtr thread = threads->GetItem(0);
  EXPECT_TRUE(zrapi::IsSameObject(thread->GetBaseObject(), face));
  EXPECT_TRUE(thread->GetAllLength());
  EXPECT_TRUE(thread->GetAutoDiameter());
  EXPECT_FALSE(thread->GetFaceDirection());
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, thread));

  zrapi::ISymbols3DContainerPtr symbols = zrapi::ISymbols3DContainerPtr(R().Part);
  // A null object adds no request; the count rises only with the face given next.
  MA.drGenerativeDimensions(nullptr);
  EXPECT_EQ(symbols->GetGenerativeRequestCount(), 0);
  MA.drGenerativeDimensions(face);
  EXPECT_EQ(symbols->GetGenerativeRequestCount(), 1);
}

TEST_F(ModelerApi3DTest, ViewProjections)
{
  MA.CreateViewProjection(TMtr3D());
  zrapi::IViewProjectionManagerPtr mng = zrapi::IViewProjectionManagerPtr(R().IDoc3D);
  // Held by the test so that it can be handed back to RestoreViewProjection after the switch to
  // the isometric view.
  zrapi::IViewProjectionPtr current = mng->GetCurrent();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->GetMatrix(), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(J().Find("IViewProjection", "SetMatrix").at(0).Values.at(0), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");

  MA.SaveAndSetViewProjection(zrapi::zrVPIsometric);
  EXPECT_EQ(mng->GetCurrent()->GetType(), zrapi::zrVPIsometric);
  MA.RestoreViewProjection(current);
  // Restoring empties the caller's pointer, so each saved projection is used once and the second
  // call finds nothing to do.
  EXPECT_FALSE(current);
  EXPECT_EQ(mng->GetCurrent()->GetType(), zrapi::zrVPUser);
  MA.RestoreViewProjection(current);  // empty: nothing
  EXPECT_EQ(mng->GetCurrent()->GetType(), zrapi::zrVPUser);

  R().IDoc3D = nullptr;
  // Without a 3D document the switch does nothing. The manager was fetched earlier and can still
  // be asked, and it reports the user projection restored before.
  MA.SaveAndSetViewProjection(zrapi::zrVPFront);
  EXPECT_EQ(mng->GetCurrent()->GetType(), zrapi::zrVPUser);
}

}  // namespace
