// A part's own features (extrusions and the like) replayed through the
// kernel in one tree with the plug-in features, the geometry of
// construction planes, split lines by curves and face outlines, the
// variables of sketches, and the auxiliary objects saved with the part.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>

#include "HostFixture.h"
#include "platform/zrapi/FileFormat.h"

using namespace zrapi;

namespace {

constexpr const char* kBoxGuid = "{5D0F3E1A-2B7C-4E61-9A4F-0C2B8E7D1F36}";

/// A plug-in operation that makes one 10 x 10 x 10 box for each feature, at
/// the x = Offset set when the feature was first built.
struct BoxOp : BaseOperation3DPlugin {
  double Offset = 0;
  std::map<IfSomething*, double> Offsets;
  bool RebuildOperation(WrapSomething w) override {
    const double at = Offsets.emplace(w.object, Offset).first->second;
    IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> op(w.object);
    if (!op) return false;
    TAResult& r = op->GetResult();
    unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
    r.clear();
    PkSolid* box = Box(10, 10, 10);
    box->Move(PkVector3D(at, 0, 0));
    r.emplace_back(box, std::vector<unsigned>{}, id);
    return true;
  }
};

BoxOp* boxOp = nullptr;
BaseOperation3DPlugin* BoxInstance() { return boxOp; }

class Features3DTest : public HostTest {
 protected:
  BoxOp op;
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);

  void SetUp() override {
    boxOp = &op;
    PkUuid u;
    ASSERT_TRUE(u.FromString(kBoxGuid));
    host.OperationRegistry()->RegisterPlugin(&u, &BoxInstance);
  }
  void TearDown() override { boxOp = nullptr; }

  IModelContainerPtr Model() { return IModelContainerPtr(part); }
  /// A plug-in box feature, updated.
  IUserObject3DPtr PluginBox(double offset) {
    op.Offset = offset;
    IUserObject3DPtr u(Model()->GetUserObjects3D()->Add(o3d_UserObjectOperation));
    u->GetUserParameters()->SetIdentifier(L"{5D0F3E1A-2B7C-4E61-9A4F-0C2B8E7D1F36}");
    u->Update();
    return u;
  }
  /// The rectangle's four sides, drawn into the container.
  static void DrawRectangle(IDrawingContainerPtr& box, double x1, double y1, double x2, double y2) {
    const double p[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i) {
      ILineSegmentPtr l = box->GetLineSegments()->Add();
      l->SetX1(p[i][0]);
      l->SetY1(p[i][1]);
      l->SetX2(p[(i + 1) % 4][0]);
      l->SetY2(p[(i + 1) % 4][1]);
      l->SetStyle(1);
      l->Update();
    }
  }
  /// A sketch on XOY holding what `draw` draws into its view.
  IModelObjectPtr Sketch(const std::function<void(IDrawingContainer&)>& draw) {
    ISketchPtr s(Model()->GetSketchs()->Add());
    s->SetPlane(Model()->GetDefaultObject(o3d_planeXOY).Get());
    IDrawingDocumentPtr drawing(s->BeginEdit(false));
    IDrawingContainerPtr box(drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView());
    draw(*box);
    s->EndEdit();
    return IModelObjectPtr(s);
  }
  static void Line(IDrawingContainer& box, double x1, double y1, double x2, double y2) {
    ILineSegmentPtr l = box.GetLineSegments()->Add();
    l->SetX1(x1);
    l->SetY1(y1);
    l->SetX2(x2);
    l->SetY2(y2);
    l->SetStyle(1);
    l->Update();
  }
  /// A sketch on XOY holding the rectangle.
  IModelObjectPtr Rectangle(double x1, double y1, double x2, double y2) {
    return Sketch([&](IDrawingContainer& box) {
      const double p[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
      for (int i = 0; i < 4; ++i) Line(box, p[i][0], p[i][1], p[(i + 1) % 4][0], p[(i + 1) % 4][1]);
    });
  }
  /// A cut through everything by the sketch.
  IModelObjectPtr Cut(const IModelObjectPtr& sketch) {
    IExtrusionPtr e(Model()->GetExtrusions()->Add(o3d_cutExtrusion));
    e->SetProfiles({sketch});
    e->SetDirectionType(2);
    e->SetSideParam(true, 1, 1, 0, false, nullptr);
    e->SetSideParam(false, 1, 1, 0, false, nullptr);
    IModelObjectPtr(e)->Update();
    return IModelObjectPtr(e);
  }
  /// A sketch on XOY holding a circle.
  IModelObjectPtr Circle(double xc, double yc, double r) {
    return Sketch([&](IDrawingContainer& box) {
      ICirclePtr c = box.GetCircles()->Add();
      c->SetXc(xc);
      c->SetYc(yc);
      c->SetRadius(r);
      c->SetStyle(1);
      c->Update();
    });
  }
  /// A boss extruded by `depth` along the sketch's normal.
  IModelObjectPtr Boss(const IModelObjectPtr& sketch, double depth) {
    IExtrusionPtr e(Model()->GetExtrusions()->Add(o3d_bossExtrusion));
    e->SetProfiles({sketch});
    e->SetDirectionType(0);
    e->SetDepth(true, depth);
    IModelObjectPtr(e)->Update();
    return IModelObjectPtr(e);
  }
  /// The faces of the part's first body, and the one lying flat at height z.
  std::vector<IFacePtr> Faces() { return IFeaturePtr(part)->GetBodies()[0]->GetFaces(); }
  IModelObjectPtr FaceAtZ(double z) {
    for (const IFacePtr& f : Faces()) {
      double x1, y1, z1, x2, y2, z2;
      f->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
      if (std::fabs(z1 - z) < 1e-6 && std::fabs(z2 - z) < 1e-6) return IModelObjectPtr(f);
    }
    return nullptr;
  }
  /// A split line of the faces by the cutting objects, updated; and the
  /// reason its last replay gave.
  IFeaturePtr Split(const TVOfMO& faces, const TVOfMO& cut) {
    ISplitLinePtr l(IAuxiliaryGeomContainerPtr(part)->GetSplitLines()->Add());
    l->SetDirection(2);
    l->SetCutObjects(cut);
    l->SetFaces(faces);
    IModelObjectPtr(l)->Update();
    return IFeaturePtr(l);
  }
  std::string LastReplay() {
    auto e = host.GetJournal().Last("Host", "ReplayFeature");
    return e ? e->Result : std::string();
  }
  double Volume() {
    double v = 0;
    for (const IBodyPtr& b : IFeaturePtr(part)->GetBodies()) v += CalculateVolume(*GetTransferService()->GetSolid(b.Get()));
    return v;
  }
};

}  // namespace

TEST_F(Features3DTest, OwnFeaturesInterleaveWithPluginFeatures) {
  PluginBox(0);                                       // box A at x 0..10
  IModelObjectPtr cut = Cut(Rectangle(2, 2, 4, 4));   // a 2 x 2 hole through A
  PluginBox(20);                                      // box B at x 20..30, made after the cut
  EXPECT_NEAR(Volume(), 2000 - 40, 1e-6);
  // A later cut through box B.
  Cut(Rectangle(24, 2, 26, 4));
  EXPECT_NEAR(Volume(), 2000 - 80, 1e-6);
  // Rebuilt in tree order, the same bodies come out.
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_NEAR(Volume(), 2000 - 80, 1e-6);
  // Up to the rollback point: box A and the first cut only.
  ASSERT_TRUE(host.SetRollbackPoint(part.Get(), 1));
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_NEAR(Volume(), 1000 - 40, 1e-6);
  ASSERT_TRUE(host.SetRollbackPoint(part.Get(), -1));
  // An excluded cut is skipped; deleting it drops it from the tree.
  IFeaturePtr(cut)->SetExcluded(true);
  EXPECT_NEAR(Volume(), 2000 - 40, 1e-6);
  EXPECT_TRUE(IFeaturePtr(cut)->Delete());
  EXPECT_EQ(Model()->GetExtrusions()->GetCount(), 1);
  EXPECT_NEAR(Volume(), 2000 - 40, 1e-6);
}

TEST_F(Features3DTest, PlanesFollowTheirInputs) {
  IAuxiliaryGeomContainerPtr aux(part);
  IModelObjectPtr xoy = Model()->GetDefaultObject(o3d_planeXOY);
  IModelObjectPtr yoz = Model()->GetDefaultObject(o3d_planeYOZ);
  IPlane3DByOffsetPtr off(aux->GetPlanes3D()->Add(o3d_planeOffset));
  off->SetBasePlane(xoy.Get());
  off->SetOffset(7);
  off->SetDirection(false);
  ASSERT_TRUE(IModelObjectPtr(off)->Update());
  double x1, y1, z1, x2, y2, z2;
  IPlane3DPtr(off)->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(z1, -7, 1e-9);
  // The axis where the offset plane meets YOZ: the line x = 0, z = -7.
  IAxis3DBy2PlanesPtr axis(aux->GetAxes3D()->Add(o3d_axis2Planes));
  axis->SetPlane(1, IModelObjectPtr(off).Get());
  axis->SetPlane(2, yoz.Get());
  double px, py, pz, dx, dy, dz;
  ASSERT_TRUE(axis->GetLine(px, py, pz, dx, dy, dz));
  EXPECT_NEAR(px, 0, 1e-9);
  EXPECT_NEAR(pz, -7, 1e-9);
  EXPECT_NEAR(std::fabs(dy), 1, 1e-9);
  // Moving the base moves what stands on it.
  off->SetOffset(3);
  ASSERT_TRUE(axis->GetLine(px, py, pz, dx, dy, dz));
  EXPECT_NEAR(pz, -3, 1e-9);
  // Parallel planes have no axis; an unknown type makes nothing.
  axis->SetPlane(2, xoy.Get());
  EXPECT_FALSE(axis->GetLine(px, py, pz, dx, dy, dz));
  EXPECT_FALSE(IModelObjectPtr(axis)->Update());
  EXPECT_FALSE(aux->GetPlanes3D()->Add(o3d_bossExtrusion));
  // A closed document's planes answer no surface.
  doc->Close(false);
  EXPECT_FALSE(IPlane3DPtr(off)->GetSurface());
}

TEST_F(Features3DTest, SplitLineCutsByCurvesLyingOnItsFaces) {
  // A 10 x 20 x 10 block; its top face split by a 3D segment across it.
  Boss(Rectangle(0, 0, 10, 20), 10);
  ASSERT_EQ(Faces().size(), 6u);
  IAuxiliaryGeomContainerPtr aux(part);
  ILineSegment3DPtr across = aux->GetLineSegments3D()->Add();
  across->SetPoint(true, 4, -1, 10);
  across->SetPoint(false, 4, 21, 10);
  IFeaturePtr first = Split({FaceAtZ(10)}, {IModelObjectPtr(across)});
  EXPECT_EQ(first->GetValid(), 1) << LastReplay();
  EXPECT_EQ(Faces().size(), 7u);
  EXPECT_NEAR(Volume(), 2000, 1e-6);
  // A segment between two 3D points splits the bottom face; the split
  // lines replay in turn.
  IPoint3DPtr ends[2] = {Model()->GetPoints3D()->Add(), Model()->GetPoints3D()->Add()};
  for (int i = 0; i < 2; ++i) {
    ends[i]->SetX(-1 + 12 * i);
    ends[i]->SetY(5);
    ends[i]->SetZ(0);
  }
  ILineSegment3DPtr between = aux->GetLineSegments3D()->Add();
  between->SetPointObject(true, IModelObjectPtr(ends[0]).Get());
  between->SetPointObject(false, IModelObjectPtr(ends[1]).Get());
  EXPECT_EQ(Split({FaceAtZ(0)}, {IModelObjectPtr(between)})->GetValid(), 1) << LastReplay();
  EXPECT_EQ(Faces().size(), 8u);
  // An edge of another body: a surface standing across the block, its
  // foot at x = 7 on the bottom splits both pieces of the bottom face. The
  // surface is made again at each replay; the edge is found by its place.
  IModelObjectPtr wall = Sketch([](IDrawingContainer& box) { Line(box, 7, -5, 7, 25); });
  IExtrusionPtr sheet(ISurfaceContainerPtr(part)->GetExtrusions()->Add(o3d_ExtrusionSurface));
  sheet->SetProfiles({wall});
  sheet->SetDirectionType(0);
  sheet->SetDepth(true, 5);
  ASSERT_TRUE(IModelObjectPtr(sheet)->Update());
  ASSERT_EQ(IFeaturePtr(part)->GetBodies().size(), 2u);
  IModelObjectPtr foot;
  for (const IEdgePtr& e : IFeaturePtr(part)->GetBodies()[1]->GetEdges()) {
    double x1, y1, z1, x2, y2, z2;
    e->GetCurve()->GetGabarit(x1, y1, z1, x2, y2, z2);
    if (std::fabs(z1) < 1e-6 && std::fabs(z2) < 1e-6) foot = IModelObjectPtr(e);
  }
  ASSERT_TRUE(foot);
  TVOfMO bottoms;
  for (const IFacePtr& f : Faces()) {
    double x1, y1, z1, x2, y2, z2;
    f->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
    if (std::fabs(z1) < 1e-6 && std::fabs(z2) < 1e-6) bottoms.push_back(IModelObjectPtr(f));
  }
  ASSERT_EQ(bottoms.size(), 2u);
  EXPECT_EQ(Split(bottoms, {foot})->GetValid(), 1) << LastReplay();
  EXPECT_EQ(Faces().size(), 10u);
  EXPECT_NEAR(Volume(), 2000, 1e-6);
  // Rebuilt from the start, every split line finds its objects again.
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_EQ(Faces().size(), 10u);

  // What cannot cut is named; the split line fails and changes nothing.
  IPoint3DPtr point = Model()->GetPoints3D()->Add();
  IFeaturePtr byPoint = Split({FaceAtZ(0)}, {IModelObjectPtr(across), IModelObjectPtr(point)});
  EXPECT_EQ(byPoint->GetValid(), 0);
  EXPECT_NE(LastReplay().find("cutting object 2 (a 3D point) is neither a plane nor a curve"), std::string::npos)
      << LastReplay();
  EXPECT_EQ(Faces().size(), 10u);
  EXPECT_EQ(Split({FaceAtZ(0)}, {})->GetValid(), 0);
  EXPECT_NE(LastReplay().find("no cutting object"), std::string::npos) << LastReplay();
  ILineSegment3DPtr open = aux->GetLineSegments3D()->Add();
  open->SetPoint(true, 1, 1, 0);
  EXPECT_EQ(Split({FaceAtZ(0)}, {IModelObjectPtr(open)})->GetValid(), 0);
  EXPECT_NE(LastReplay().find("cutting object 1 (a 3D segment) has no ends"), std::string::npos) << LastReplay();
  EXPECT_EQ(Faces().size(), 10u);
  EXPECT_NEAR(Volume(), 2000, 1e-6);
}

TEST_F(Features3DTest, SplitLineCutsACylinderByAHelixAndAnOutline) {
  // A cylinder of radius 5 and height 10; a helix of one turn on its side
  // runs from its seam at the bottom round to the seam at the top, so
  // that the side falls in two.
  Boss(Circle(0, 0, 5), 10);
  ASSERT_EQ(Faces().size(), 3u);
  IModelObjectPtr side;
  for (const IFacePtr& f : Faces())
    if (!f->IsPlanar()) side = IModelObjectPtr(f);
  ISpiral3DPtr helix = IAuxiliaryGeomContainerPtr(part)->GetSpirals3D()->Add(o3d_cylindricSpiral);
  helix->SetBasePlane(Model()->GetDefaultObject(o3d_planeXOY).Get());
  helix->SetHeight(10);
  helix->SetStep(10);
  helix->SetBuildDir(true);
  ICylindricSpiral3DPtr(helix)->SetDiameter(10);
  // Not built yet: it has no curve to cut by.
  EXPECT_EQ(Split({side}, {IModelObjectPtr(helix)})->GetValid(), 0);
  EXPECT_NE(LastReplay().find("cutting object 1 (a spiral) is not built"), std::string::npos) << LastReplay();
  ASSERT_TRUE(IModelObjectPtr(helix)->Update());
  EXPECT_EQ(Split({side}, {IModelObjectPtr(helix)})->GetValid(), 1) << LastReplay();
  EXPECT_EQ(Faces().size(), 4u);
  EXPECT_NEAR(Volume(), std::numbers::pi * 250, 1e-3);

  // An outline of the flat bottom has no curve: a split line by it cuts
  // nothing and fails. Without a direction, or of a cone (a tapered
  // extrusion of a circle), the outline cannot be worked out at all.
  ICurveOutLinePtr outline(IAuxiliaryGeomContainerPtr(part)->GetCurveOutLines()->Add());
  outline->SetFaces({FaceAtZ(0)});
  outline->GetDirectionParameters()->SetCoefficients(1, 0, 0);
  EXPECT_TRUE(IModelObjectPtr(outline)->Update());
  EXPECT_TRUE(outline->GetCurves().empty());
  EXPECT_EQ(Split({FaceAtZ(0)}, {IModelObjectPtr(outline)})->GetValid(), 0);
  EXPECT_NE(LastReplay().find("nothing to split by"), std::string::npos) << LastReplay();
  outline->GetDirectionParameters()->SetCoefficients(0, 0, 0);
  EXPECT_FALSE(IModelObjectPtr(outline)->Update());
  EXPECT_EQ(IFeaturePtr(outline)->GetValid(), 0);
  EXPECT_NE(host.GetJournal().Last("IModelObject", "Update")->Result.find("no direction"), std::string::npos);

  IExtrusionPtr cone(Model()->GetExtrusions()->Add(o3d_bossExtrusion));
  cone->SetProfiles({Circle(50, 0, 5)});
  cone->SetDirectionType(0);
  cone->SetDepth(true, 4);
  cone->SetSideParam(true, 0, 4, 10, false, nullptr);
  ASSERT_TRUE(IModelObjectPtr(cone)->Update());
  IModelObjectPtr slope;
  for (const IBodyPtr& b : IFeaturePtr(part)->GetBodies())
    for (const IFacePtr& f : b->GetFaces()) {
      double x1, y1, z1, x2, y2, z2;
      f->GetSurface()->GetGabarit(x1, y1, z1, x2, y2, z2);
      if (!f->IsPlanar() && x1 > 40) slope = IModelObjectPtr(f);
    }
  ASSERT_TRUE(slope);
  outline->SetFaces({slope});
  outline->GetDirectionParameters()->SetCoefficients(1, 0, 0);
  EXPECT_FALSE(IModelObjectPtr(outline)->Update());
  const std::string refused = host.GetJournal().Last("IModelObject", "Update")->Result;
  EXPECT_NE(refused.find("face 1 of the outline is neither flat nor cylindrical"), std::string::npos) << refused;
  EXPECT_EQ(Split({slope}, {IModelObjectPtr(outline)})->GetValid(), 0);
  EXPECT_NE(LastReplay().find("cutting object 1 (a face outline): face 1"), std::string::npos) << LastReplay();
}

TEST_F(Features3DTest, SketchVariablesAreTheNamesItsDimensionsAreTiedTo) {
  ISketchPtr s(Model()->GetSketchs()->Add());
  s->SetPlane(Model()->GetDefaultObject(o3d_planeXOY).Get());
  ASSERT_TRUE(IModelObjectPtr(s)->Update());
  IFeaturePtr sketch(s);
  EXPECT_TRUE(sketch->GetSubObjects({o3d_variable}).empty());
  IDrawingDocumentPtr drawing(s->BeginEdit(false));
  ISymbols2DContainerPtr symbols(drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView());
  // A constraint of `type` naming `name` on `object`.
  auto tie = [](const IDrawingObjectPtr& object, int type, const wchar_t* name) {
    IParametricConstraintPtr c = object->NewConstraint();
    c->SetConstraintType(type);
    c->SetVariable(name);
    EXPECT_TRUE(c->Create());
  };
  // A horizontal dimension of `length`.
  auto dimension = [&](double length) {
    ILineDimensionPtr l = symbols->GetLineDimensions()->Add();
    l->SetX2(length);
    l->SetOrientation(zrLinDHorizontal);
    return IDrawingObjectPtr(l);
  };
  tie(dimension(40), zrCDimWithVariable, L"II7");
  IDrawingObjectPtr height = dimension(25);
  tie(height, zrCDimWithVariable, L"II5");
  tie(height, zrCDimWithVariable, L"II8");       // tied again: its variable is the last tie's
  tie(dimension(10), zrCFixedDim, L"");           // a fixed dimension ties no variable
  tie(dimension(12), zrCDimWithVariable, L"");    // nor does a tie without a name
  tie(IDrawingObjectPtr(IDrawingContainerPtr(symbols)->GetLineSegments()->Add()), zrCDimWithVariable,
      L"II9");                                    // and a segment is no dimension

  const TVOfMO objects = sketch->GetSubObjects({o3d_variable});
  ASSERT_EQ(objects.size(), 2u);
  IVariablePtr w(objects[0]), h(objects[1]);
  EXPECT_EQ(objects[0]->GetModelObjectType(), o3d_variable);
  EXPECT_EQ(w->GetName(), L"II7");
  EXPECT_EQ(h->GetName(), L"II8");
  EXPECT_EQ(w->GetValue(), 40);  // the dimension's value until an expression drives it
  EXPECT_EQ(h->GetValue(), 25);
  EXPECT_TRUE(IsSameObject(sketch->GetSubObjects({o3d_variable})[1], objects[1]));
  EXPECT_EQ(sketch->GetSubObjects({o3d_unknown}).size(), 5u + 2u);  // four dimensions and the segment, two variables
  EXPECT_EQ(sketch->GetVariables(false, false).size(), 2u);
  EXPECT_TRUE(sketch->GetVariables(true, false).empty());  // none is linked to another document
  EXPECT_TRUE(IsSameObject(sketch->GetVariable(false, false, L"II8"), h));
  EXPECT_TRUE(IsSameObject(IModelObjectPtr(h)->GetParentPart(), part));

  // Expressions over numbers and the sketch's other variables.
  EXPECT_TRUE(h->SetExpression(L"II7 / 2"));
  EXPECT_EQ(h->GetValue(), 20);
  w->SetValue(44);
  EXPECT_EQ(w->GetExpression(), L"44");
  EXPECT_EQ(h->GetValue(), 22);
  EXPECT_FALSE(h->SetExpression(L"H + 1"));  // no variable H in the sketch
  EXPECT_EQ(h->GetExpression(), L"II7 / 2");
  // The exposed setting; a sketch variable has no note, no link and a name
  // of its own.
  EXPECT_FALSE(w->GetExposed());
  w->SetExposed(true);
  EXPECT_TRUE(w->GetExposed());
  EXPECT_FALSE(h->GetExposed());
  EXPECT_EQ(host.GetJournal().Last("IVariable", "SetExposed")->Values, std::vector<std::string>{"true"});
  EXPECT_FALSE(w->SetLink(L"other.m3d", L"L"));
  w->SetNote(L"width");
  EXPECT_EQ(w->GetNote(), L"");
  IModelObjectPtr(h)->SetName(L"II7");
  EXPECT_EQ(h->GetName(), L"II8");
  IModelObjectPtr(h)->SetName(L"H");
  EXPECT_EQ(h->GetName(), L"H");
  EXPECT_EQ(h->GetExpression(), L"II7 / 2");
  s->EndEdit();

  // A part's variable keeps its setting too; both are saved. A 3D point's
  // variables keep theirs while they last.
  IVariablePtr thickness = part->AddVariable(L"T", L"", 5);
  part->AddVariable(L"L", L"", 100);
  thickness->SetExposed(true);
  IFeaturePtr point = IModelObjectPtr(Model()->GetPoints3D()->Add())->GetParentFeature();
  IVariablePtr x = point->GetVariables(false, false)[4];
  x->SetExposed(true);
  EXPECT_TRUE(point->GetVariables(false, false)[4]->GetExposed());
  EXPECT_FALSE(point->GetVariables(false, false)[5]->GetExposed());
  ASSERT_TRUE(doc->SaveAs(InProjects("sketchvars.m3d")));
  ASSERT_TRUE(doc->Close(false));
  x->SetExposed(false);  // its document is closed
  EXPECT_TRUE(x->GetExposed());
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("sketchvars.m3d"), true, false);
  ASSERT_TRUE(again);
  IFeaturePtr top(Top(again));
  EXPECT_TRUE(top->GetVariable(false, false, L"T")->GetExposed());
  EXPECT_FALSE(top->GetVariable(false, false, L"L")->GetExposed());
  IFeaturePtr read(IModelContainerPtr(Top(again))->GetSketchs()->GetItem(0));
  const std::vector<IVariablePtr> vars = read->GetVariables(false, false);
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[0]->GetName(), L"II7");
  EXPECT_TRUE(vars[0]->GetExposed());
  EXPECT_EQ(vars[1]->GetName(), L"H");
  EXPECT_FALSE(vars[1]->GetExposed());
  EXPECT_EQ(vars[1]->GetValue(), 22);

  // Deleting a dimension drops its variable; the old object is cut off.
  IDrawingDocumentPtr edited(ISketchPtr(read)->BeginEdit(false));
  ISymbols2DContainerPtr box(edited->GetViewsAndLayersManager()->GetViews()->GetActiveView());
  ASSERT_TRUE(IDrawingObjectPtr(box->GetLineDimensions()->GetItem(0))->Delete());
  ASSERT_EQ(read->GetVariables(false, false).size(), 1u);
  EXPECT_EQ(read->GetVariables(false, false)[0]->GetName(), L"H");
  EXPECT_EQ(vars[1]->GetValue(), 25);  // its expression names a variable no longer there
  vars[0]->SetExposed(false);
  EXPECT_EQ(host.GetJournal().Last("IVariable", "SetExposed")->Result, "closed");
  EXPECT_TRUE(vars[0]->GetExposed());
}

// Auxiliary objects saved with the part -------------------------------------

namespace {

constexpr double kPi = 3.14159265358979323846;

class SavedAuxTest : public Features3DTest {
 protected:
  IAuxiliaryGeomContainerPtr Aux() { return IAuxiliaryGeomContainerPtr(part); }
  IModelObjectPtr Point(double x, double y, double z) {
    IPoint3DPtr p = Model()->GetPoints3D()->Add();
    p->SetConstructionKind(1);
    p->SetX(x);
    p->SetY(y);
    p->SetZ(z);
    IModelObjectPtr(p)->Update();
    return IModelObjectPtr(p);
  }
  /// A sketch on the plane with what `draw` puts into its container.
  IModelObjectPtr SketchOn(const IModelObjectPtr& plane, const std::function<void(IDrawingContainerPtr&)>& draw) {
    ISketchPtr s(Model()->GetSketchs()->Add());
    s->SetPlane(plane.Get());
    IZelmarDocument2DPtr d = s->BeginEdit(false);
    IDrawingContainerPtr box(IDrawingDocumentPtr(d)->GetViewsAndLayersManager()->GetViews()->GetActiveView());
    draw(box);
    s->EndEdit();
    return IModelObjectPtr(s);
  }
  IModelObjectPtr CircleOn(const IModelObjectPtr& plane, double xc, double yc, double r) {
    return SketchOn(plane, [&](IDrawingContainerPtr& box) { AddCircle(box, xc, yc, r); });
  }
  /// A boss evolution of the section along the path, updated.
  IFeaturePtr Evolve(const IModelObjectPtr& section, const IModelObjectPtr& path) {
    IEvolutionPtr e(Model()->GetEvolutions()->Add(o3d_bossEvolution));
    e->SetSection(section.Get());
    e->SetPath({path});
    IModelObjectPtr(e)->Update();
    return IFeaturePtr(e);
  }
  /// Saves the part, closes it and opens it again.
  void Reopen(const char* name) {
    ASSERT_TRUE(doc->SaveAs(InProjects(name)));
    doc->Close(false);
    doc = app.GetDocuments()->Open(InProjects(name), true, false);
    ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
    part = Top(doc);
  }
  std::vector<char> FileBytes(const char* name) {
    std::ifstream in(Projects() / name, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  /// Writes the bytes with the header's length and checksum made to match.
  void WriteFixed(const char* name, std::vector<char> bytes) {
    const std::uint64_t length = bytes.size() - 28;
    std::memcpy(&bytes[16], &length, 8);
    const std::uint32_t crc = detail::Crc32(reinterpret_cast<std::uint8_t*>(bytes.data()) + 28, length);
    std::memcpy(&bytes[24], &crc, 4);
    std::ofstream(Projects() / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace

TEST_F(SavedAuxTest, SplitBySegmentReplaysAfterReopen) {
  // The top face of a 10 x 20 x 10 block split by a 3D segment across it:
  // one face more, the volume unchanged, and the same after reopening.
  Boss(Rectangle(0, 0, 10, 20), 10);
  ILineSegment3DPtr across = Aux()->GetLineSegments3D()->Add();
  across->SetPoint(true, 4, -1, 10);
  across->SetPoint(false, 4, 21, 10);
  ASSERT_EQ(Split({FaceAtZ(10)}, {IModelObjectPtr(across)})->GetValid(), 1) << LastReplay();
  ASSERT_EQ(Faces().size(), 7u);
  Reopen("splitseg.m3d");
  EXPECT_EQ(IFeaturePtr(Aux()->GetSplitLines()->GetItem(0))->GetValid(), 1) << LastReplay();
  EXPECT_EQ(Faces().size(), 7u);
  EXPECT_NEAR(Volume(), 2000, 1e-6);
}

TEST_F(SavedAuxTest, ThreePointPlaneKeepsItsPointsAcrossReopen) {
  // The plane through (0, 0, 5), (10, 0, 5), (0, 10, 5): z = 5, normal +z.
  IPlane3DBy3PointsPtr plane(Aux()->GetPlanes3D()->Add(o3d_plane3Points));
  ASSERT_TRUE(plane->SetPoint(1, Point(0, 0, 5).Get()));
  ASSERT_TRUE(plane->SetPoint(2, Point(10, 0, 5).Get()));
  ASSERT_TRUE(plane->SetPoint(3, Point(0, 10, 5).Get()));
  ASSERT_TRUE(IModelObjectPtr(plane)->Update());
  IModelObjectPtr sketch =
      SketchOn(IModelObjectPtr(plane), [](IDrawingContainerPtr& box) { DrawRectangle(box, 0, 0, 10, 20); });
  IExtrusionPtr e(Model()->GetExtrusions()->Add(o3d_bossExtrusion));
  e->SetProfiles({sketch});
  e->SetDepth(true, 3);
  e->SetSideParam(true, 0, 3, 0, false, nullptr);
  ASSERT_TRUE(IModelObjectPtr(e)->Update());
  EXPECT_NEAR(Volume(), 600, 1e-6);
  double box[6];
  IFeaturePtr(part)->GetBodies()[0]->GetGabarit(box[0], box[1], box[2], box[3], box[4], box[5]);
  EXPECT_NEAR(box[2], 5, 1e-6);
  EXPECT_NEAR(box[5], 8, 1e-6);

  Reopen("plane3.m3d");
  EXPECT_NEAR(Volume(), 600, 1e-6);
  IFeaturePtr extrusion(Model()->GetExtrusions()->GetItem(0));
  EXPECT_EQ(extrusion->GetValid(), 1);
  IFeaturePtr(part)->GetBodies()[0]->GetGabarit(box[0], box[1], box[2], box[3], box[4], box[5]);
  EXPECT_NEAR(box[2], 5, 1e-6);
  // The points came back with their coordinates, and the plane names them.
  IPoint3DPtr second(IPlane3DBy3PointsPtr(Aux()->GetPlanes3D()->GetItem(0))->GetPoint(2));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetX(), 10);
  EXPECT_EQ(second->GetZ(), 5);
  EXPECT_EQ(Model()->GetPoints3D()->GetCount(), 3);
  // Moving a point moves the plane and the body on it.
  IPoint3DPtr(Model()->GetPoints3D()->GetItem(0))->SetZ(1);  // now the plane tilts
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  IFeaturePtr(part)->GetBodies()[0]->GetGabarit(box[0], box[1], box[2], box[3], box[4], box[5]);
  EXPECT_LT(box[2], 4);
}

TEST_F(SavedAuxTest, EvolutionsAlongSegmentAndSpiralReplayAfterReopen) {
  // A circle of radius 2 on XOY along the segment from the origin up 50.
  ILineSegment3DPtr segment = Aux()->GetLineSegments3D()->Add();
  segment->SetPoint(true, 0, 0, 0);
  segment->SetPoint(false, 0, 0, 50);
  IModelObjectPtr(segment)->Update();
  IModelObjectPtr xoy = Model()->GetDefaultObject(o3d_planeXOY);
  IFeaturePtr straight = Evolve(CircleOn(xoy, 0, 0, 2), IModelObjectPtr(segment));
  ASSERT_EQ(straight->GetValid(), 1);
  const double rod = kPi * 4 * 50;
  EXPECT_NEAR(Volume(), rod, 1e-3);
  // A coil: a circle of radius 1 on XOZ at x = 100 (the helix's start)
  // along two turns of diameter 200, 30 high. Far from the rod.
  ISpiral3DPtr spiral = Aux()->GetSpirals3D()->Add(o3d_cylindricSpiral);
  spiral->SetBasePlane(xoy.Get());
  spiral->SetBuildDir(true);
  spiral->SetTurns(2);
  spiral->SetHeight(30);
  spiral->SetStep(15);
  ICylindricSpiral3DPtr(spiral)->SetDiameter(200);
  ASSERT_TRUE(IModelObjectPtr(spiral)->Update());
  IFeaturePtr coil = Evolve(CircleOn(Model()->GetDefaultObject(o3d_planeXOZ), 100, 0, 1), IModelObjectPtr(spiral));
  ASSERT_EQ(coil->GetValid(), 1);
  // The section turns with the path: the volume is about the section's
  // area times the helix's length.
  const double helix = 2 * std::hypot(2 * kPi * 100, 15);
  const double both = Volume();
  EXPECT_NEAR(both - rod, kPi * helix, kPi * helix * 0.02);

  Reopen("sweeps.m3d");
  EXPECT_NEAR(Volume(), both, 1e-6 * both);
  auto evolutions = Model()->GetEvolutions();
  ASSERT_EQ(evolutions->GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(IFeaturePtr(evolutions->GetItem(i))->GetValid(), 1) << i;
  // The spiral is built again: it answers its helix.
  ISpiral3DPtr back = Aux()->GetSpirals3D()->GetItem(0);
  ASSERT_TRUE(back && back->GetCurve());
  EXPECT_NEAR(back->GetCurve()->GetLength(1), helix, 1e-3 * helix);
  EXPECT_EQ(Aux()->GetLineSegments3D()->GetItem(0)->GetPoint(false), (std::vector<double>{0, 0, 50}));
}

TEST_F(SavedAuxTest, EvolutionAlongAnLShapedPolyline) {
  // A circle of radius 2 on XOY along (0, 0, 0) -> (0, 0, 40) -> (30, 0, 40).
  IPolyLinePtr line = Aux()->GetPolyLines()->Add();
  ASSERT_TRUE(line);
  EXPECT_EQ(IModelObjectPtr(line)->GetModelObjectType(), o3d_polyline3D);
  EXPECT_TRUE(IModelCurve3DPtr(line));
  EXPECT_FALSE(IModelObjectPtr(line)->Update()) << "no vertices";
  EXPECT_FALSE(line->AddVertex(0, std::nan(""), 0));
  line->AddVertex(0, 0, 0);
  line->AddVertex(0, 0, 40);
  line->AddVertex(0, 0, 40);
  EXPECT_FALSE(IModelObjectPtr(line)->Update()) << "two vertices coincide";
  line->ClearVertices();
  for (const auto& v : {std::array<double, 3>{0, 0, 0}, {0, 0, 40}, {30, 0, 40}}) line->AddVertex(v[0], v[1], v[2]);
  ASSERT_TRUE(IModelObjectPtr(line)->Update());
  EXPECT_EQ(line->GetVertexAt(2), (std::vector<double>{30, 0, 40}));
  EXPECT_TRUE(line->GetVertexAt(3).empty());
  IFeaturePtr pipe = Evolve(CircleOn(Model()->GetDefaultObject(o3d_planeXOY), 0, 0, 2), IModelObjectPtr(line));
  ASSERT_EQ(pipe->GetValid(), 1);
  // Mitred at the corner: the two straight pieces, each cut by the plane
  // that halves the corner through its vertex, make up pi r^2 times the
  // path's length.
  const double expected = kPi * 4 * 70;
  EXPECT_NEAR(Volume(), expected, 1e-3 * expected);

  Reopen("pipe.m3d");
  EXPECT_NEAR(Volume(), expected, 1e-3 * expected);
  IPolyLinePtr back = Aux()->GetPolyLines()->GetItem(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetVertexCount(), 3);
  EXPECT_FALSE(back->GetClosed());
}

TEST_F(SavedAuxTest, PlaneThroughAPointFollowsTheSavedPoint) {
  // The plane parallel to XOY through (0, 0, 12); a circle of radius 5 on
  // it extruded by 2.
  IPlane3DParallelByPointPtr plane(Aux()->GetPlanes3D()->Add(o3d_planeParallel));
  plane->SetBasePlane(Model()->GetDefaultObject(o3d_planeXOY).Get());
  plane->SetPointObject(Point(0, 0, 12).Get());
  ASSERT_TRUE(IModelObjectPtr(plane)->Update());
  IModelObjectPtr sketch = SketchOn(IModelObjectPtr(plane), [](IDrawingContainerPtr& box) {
    ICirclePtr c = box->GetCircles()->Add();
    c->SetRadius(5);
    c->SetStyle(1);
    c->Update();
  });
  IExtrusionPtr e(Model()->GetExtrusions()->Add(o3d_bossExtrusion));
  e->SetProfiles({sketch});
  e->SetDepth(true, 2);
  ASSERT_TRUE(IModelObjectPtr(e)->Update());
  Reopen("parallel.m3d");
  EXPECT_NEAR(Volume(), kPi * 25 * 2, 1e-6);
  double box[6];
  IFeaturePtr(part)->GetBodies()[0]->GetGabarit(box[0], box[1], box[2], box[3], box[4], box[5]);
  EXPECT_NEAR(box[2], 12, 1e-6);
  EXPECT_NEAR(box[5], 14, 1e-6);
}

TEST_F(SavedAuxTest, FilesWithoutAuxiliaryObjectsStillOpen) {
  // A file as written before auxiliary objects were kept: its block of
  // sketches and features ends after the parts' features.
  IExtrusionPtr e(Model()->GetExtrusions()->Add(o3d_bossExtrusion));
  e->SetProfiles({Rectangle(0, 0, 10, 20)});
  e->SetDepth(true, 5);
  ASSERT_TRUE(IModelObjectPtr(e)->Update());
  ASSERT_TRUE(doc->SaveAs(InProjects("new.m3d")));
  doc->Close(false);
  std::vector<char> bytes = FileBytes("new.m3d");
  const char tag[] = {'H', 'F', 'T', 'R'};
  const std::size_t at = std::search(bytes.begin(), bytes.end(), std::begin(tag), std::end(tag)) - bytes.begin();
  ASSERT_LT(at, bytes.size());
  std::uint64_t length;
  std::memcpy(&length, &bytes[at + 4], 8);
  ASSERT_EQ(at + 12 + length, bytes.size()) << "the block is the file's last";
  ASSERT_EQ(std::vector<char>(bytes.end() - 8, bytes.end()), std::vector<char>(8, 0))
      << "no auxiliary objects, no sources of copies";
  bytes.resize(bytes.size() - 8);
  length -= 8;
  std::memcpy(&bytes[at + 4], &length, 8);
  WriteFixed("old.m3d", bytes);
  doc = app.GetDocuments()->Open(InProjects("old.m3d"), true, false);
  ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
  part = Top(doc);
  EXPECT_NEAR(Volume(), 1000, 1e-6);
}

TEST_F(SavedAuxTest, DamagedAuxiliaryObjectsAreRefusedWithAReason) {
  Point(1, 2, 3);
  ASSERT_TRUE(doc->SaveAs(InProjects("good.m3d")));
  doc->Close(false);
  const std::vector<char> good = FileBytes("good.m3d");
  const char tag[] = {'H', 'F', 'T', 'R'};
  const std::size_t at = std::search(good.begin(), good.end(), std::begin(tag), std::end(tag)) - good.begin() + 12;
  ASSERT_LT(at + 25, good.size());
  // The block: no part with features (4), one part with auxiliary objects
  // (4), its number (4), one object (4): number (4), kind (1), type (4).
  std::uint32_t v[2];
  std::memcpy(v, &good[at], 8);
  ASSERT_EQ(v[0], 0u);
  ASSERT_EQ(v[1], 1u);
  struct Case {
    const char* name;
    std::size_t where;
    std::uint32_t value;
    std::size_t size;
    const char* reason;
  };
  const Case cases[] = {
      {"part", at + 8, 999, 4, "auxiliary objects of part 999, which is not in the document"},
      {"count", at + 12, 0x7fffffff, 4, "auxiliary objects announced"},
      {"number", at + 16, 0, 4, "auxiliary object number 0 is 0 or used twice"},
      {"kind", at + 20, 12, 1, "an auxiliary object of kind 12"},
      {"type", at + 21, o3d_cylindricSpiral, 4, "an auxiliary object IPoint3D of type 56"},
  };
  for (const Case& c : cases) {
    std::vector<char> bad = good;
    std::memcpy(&bad[c.where], &c.value, c.size);
    const std::string file = std::string(c.name) + ".m3d";
    WriteFixed(file.c_str(), bad);
    EXPECT_FALSE(app.GetDocuments()->Open(InProjects(file), true, false)) << c.name;
    const std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  IZelmarDocumentPtr back = app.GetDocuments()->Open(InProjects("good.m3d"), true, false);
  ASSERT_TRUE(back);
  IPoint3DPtr point = IModelContainerPtr(Top(back))->GetPoints3D()->GetItem(0);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->GetY(), 2);
}

TEST_F(SavedAuxTest, StoragesOfAuxiliaryObjectsAndSketchesSurviveReopen) {
  IModelObjectPtr point = Point(1, 2, 3);
  IModelObjectPtr sketch = Rectangle(0, 0, 1, 1);
  IUserDataStoragesMngPtr mng = doc->GetUserDataStoragesMng();
  for (const IModelObjectPtr& o : {point, sketch})
    ASSERT_EQ(mng->GetStorages(IZelmarAPIObjectPtr(o).Get())->GetStorage(L"Q")->Write(L"", L"k", StorageValue({7}), L"k"), 0);
  Reopen("stored.m3d");
  mng = doc->GetUserDataStoragesMng();
  for (const IModelObjectPtr& o : {IModelObjectPtr(Model()->GetPoints3D()->GetItem(0)), Model()->GetSketchs()->GetItem(0)}) {
    StorageValue v;
    ASSERT_TRUE(mng->GetStorages(IZelmarAPIObjectPtr(o).Get())->GetStorage(L"Q")->Read(L"k", v));
    EXPECT_EQ(v.GetVectorUint8(), std::vector<std::uint8_t>{7});
  }
}

TEST_F(SavedAuxTest, SourceOfACopyOfGeometrySurvivesReopen) {
  IZelmarDocumentPtr source = NewPart();
  ASSERT_TRUE(source->SaveAs(InProjects("source.m3d")));
  ICopyGeometryPtr other(Model()->GetCopiesGeometry()->Add(o3d_copyGeometry));
  ICopyGeometryPtr own(Model()->GetCopiesGeometry()->Add(o3d_copyGeometry));
  ICopyGeometryPtr none(Model()->GetCopiesGeometry()->Add(o3d_copyGeometry));
  ASSERT_TRUE(other->SetSource(IZelmarDocument3DPtr(source).Get(), nullptr, {}));
  ASSERT_TRUE(own->SetSource(IZelmarDocument3DPtr(doc).Get(), nullptr, {}));
  EXPECT_TRUE(IsSameObject(own->GetSource(), doc));
  EXPECT_FALSE(none->GetSource());

  Reopen("copies.m3d");
  auto copies = Model()->GetCopiesGeometry();
  ASSERT_EQ(copies->GetCount(), 3);
  other = ICopyGeometryPtr(copies->GetItem(0));
  own = ICopyGeometryPtr(copies->GetItem(1));
  EXPECT_TRUE(IsSameObject(other->GetSource(), source));
  EXPECT_EQ(other->GetSourceFile(), source->GetPathName());
  EXPECT_TRUE(IsSameObject(own->GetSource(), doc)) << "the reopened document itself";
  EXPECT_EQ(own->GetSourceFile(), doc->GetPathName());
  EXPECT_FALSE(ICopyGeometryPtr(copies->GetItem(2))->GetSource());
  // With the source closed, the file is still known, and saved again.
  source->Close(false);
  EXPECT_FALSE(other->GetSource());
  Reopen("copies.m3d");
  other = ICopyGeometryPtr(Model()->GetCopiesGeometry()->GetItem(0));
  EXPECT_EQ(other->GetSourceFile(), InProjects("source.m3d"));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("source.m3d"), true, false);
  EXPECT_TRUE(IsSameObject(other->GetSource(), again));
}

TEST_F(SavedAuxTest, EveryKindComesBackWithWhatItRefersTo) {
  // Points, a plane on them, segments by coordinates and by points, a
  // spiral on the plane, a closed polyline, a coordinate system, a macro, a
  // conjunctive point, a default axis and a copy of the part's own geometry.
  IModelObjectPtr a = Point(0, 0, 5), b = Point(10, 0, 5), c = Point(0, 10, 5);
  IPlane3DBy3PointsPtr plane(Aux()->GetPlanes3D()->Add(o3d_plane3Points));
  plane->SetPoint(1, a.Get());
  plane->SetPoint(2, b.Get());
  plane->SetPoint(3, c.Get());
  IModelObjectPtr(plane)->Update();
  ILineSegment3DPtr s1 = Aux()->GetLineSegments3D()->Add();
  s1->SetPoint(true, 0, 0, 0);
  s1->SetPoint(false, 0, 0, 50);
  ILineSegment3DPtr s2 = Aux()->GetLineSegments3D()->Add();
  s2->SetPointObject(true, a.Get());
  s2->SetPointObject(false, b.Get());
  ISpiral3DPtr spiral = Aux()->GetSpirals3D()->Add(o3d_cylindricSpiral);
  spiral->SetBasePlane(IModelObjectPtr(plane).Get());
  spiral->SetBuildDir(true);
  spiral->SetHeight(30);
  spiral->SetStep(15);
  ICylindricSpiral3DPtr(spiral)->SetDiameter(20);
  IModelObjectPtr(spiral)->Update();
  IPolyLinePtr line = Aux()->GetPolyLines()->Add();
  line->AddVertex(0, 0, 0);
  line->AddVertex(0, 0, 40);
  line->AddVertex(30, 0, 40);
  line->SetClosed(true);
  IModelObjectPtr(line)->SetName(L"Ломаная");
  ILocalCoordinateSystemPtr lcs = Aux()->GetLocalCoordinateSystems()->Add();
  lcs->SetPlacement({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  IMacroObject3DPtr macro = Model()->GetMacroObjects3D()->Add();
  macro->SetContents({a, IModelObjectPtr(line)});
  IConjunctivePointPtr cp = Aux()->GetConjunctivePoints()->Add();
  cp->SetVertex(a.Get());
  cp->SetEdge(IModelObjectPtr(spiral).Get());
  Model()->GetDefaultObject(o3d_axisOZ);
  ICopyGeometryPtr own(Model()->GetCopiesGeometry()->Add(o3d_copyGeometry));
  own->SetSource(IZelmarDocument3DPtr(doc).Get(), nullptr, {});
  Reopen("aux.m3d");
  EXPECT_EQ(IMacroObject3DPtr(Model()->GetMacroObjects3D()->GetItem(0))->GetContents().size(), 2u);
  EXPECT_EQ(ILineSegment3DPtr(Aux()->GetLineSegments3D()->GetItem(1))->GetPointObject(false)->GetModelObjectType(), o3d_pointCS);
  EXPECT_TRUE(Aux()->GetSpirals3D()->GetItem(0)->GetCurve());
  EXPECT_EQ(IModelObjectPtr(Aux()->GetPolyLines()->GetItem(0))->GetName(), L"Ломаная");
  EXPECT_TRUE(Aux()->GetConjunctivePoints()->GetItem(0)->GetEdge());
  EXPECT_EQ(Aux()->GetLocalCoordinateSystems()->GetItem(0)->GetPlacement()[13], 20);
}

namespace {

/// What the part's bodies come to: their volume, their faces and the
/// faces' kernel names, body by body.
struct PartFigures {
  double Volume = 0;
  std::size_t Faces = 0;
  std::vector<std::string> Names;
};

class FeatureReplayTest : public Features3DTest {
 protected:
  PartFigures Figures() {
    PartFigures r;
    for (const IBodyPtr& b : IFeaturePtr(part)->GetBodies()) {
      PkSolid* s = GetTransferService()->GetSolid(b.Get());
      r.Volume += CalculateVolume(*s);
      r.Faces += s->GetFacesCount();
      for (std::size_t i = 0; i < s->GetFacesCount(); ++i) r.Names.push_back(s->GetFace(i)->GetName().ToAsciiString());
    }
    return r;
  }
  void ExpectSame(const PartFigures& a, const PartFigures& b) {
    EXPECT_NEAR(a.Volume, b.Volume, 1e-9 * b.Volume);
    EXPECT_EQ(a.Faces, b.Faces);
    EXPECT_EQ(a.Names, b.Names);
  }
  /// The features the host built anew (not taken as kept) since the
  /// journal had `from` entries of replays.
  std::size_t Built(std::size_t from = 0) {
    std::size_t n = 0;
    const auto all = host.GetJournal().Find("Host", "ReplayFeature");
    for (std::size_t i = from; i < all.size(); ++i) n += all[i].Result == "built";
    return n;
  }
  std::size_t Replays() { return host.GetJournal().Find("Host", "ReplayFeature").size(); }
  void SetRadius(const IModelObjectPtr& sketch, double r) {
    ISketchPtr s(sketch);
    IDrawingDocumentPtr drawing(s->BeginEdit(false));
    IDrawingContainerPtr box(drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView());
    ICirclePtr c = box->GetCircles()->GetItem(0);
    c->SetRadius(r);
    c->Update();
    s->EndEdit();
  }
  /// A 200 x 100 x 10 plate with `n` holes through it; hole i has the
  /// radius 3 + i % 3 and lies in a grid of 20 x 25.
  void Plate(int n, std::vector<IModelObjectPtr>* sketches = nullptr, std::vector<IModelObjectPtr>* cuts = nullptr) {
    Boss(Rectangle(0, 0, 200, 100), 10);
    for (int i = 0; i < n; ++i) {
      IModelObjectPtr s = Circle(10 + (i % 10) * 20, 12 + (i / 10) * 25, Radius(i));
      IModelObjectPtr c = Cut(s);
      if (sketches) sketches->push_back(s);
      if (cuts) cuts->push_back(c);
    }
  }
  static double Radius(int i) { return 3 + i % 3; }
  static double Hole(double r) { return std::numbers::pi * r * r * 10; }
};

}  // namespace

TEST_F(FeatureReplayTest, AFeatureAddedReplaysAloneAndComesOutAsAFullRebuild) {
  // Forty holes, each cut replayed alone on the plate the cuts before it
  // left; every eighth step the part is rebuilt whole and comes out the same,
  // face names included.
  Boss(Rectangle(0, 0, 200, 100), 10);
  double volume = 200 * 100 * 10;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    const std::size_t replays = Replays();
    Cut(Circle(10 + (i % 10) * 20, 12 + (i / 10) * 25, Radius(i)));
    EXPECT_EQ(Built(replays), 1u);
    EXPECT_EQ(Replays() - replays, static_cast<std::size_t>(i) + 2);  // the others were kept
    volume -= Hole(Radius(i));
    const PartFigures step = Figures();
    EXPECT_NEAR(step.Volume, volume, 1e-6 * volume);
    EXPECT_EQ(step.Faces, 6u + i + 1);
    if (i % 8 == 7) {
      ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
      EXPECT_EQ(Built(replays), 1u + i + 2);  // the full rebuild builds every feature
      ExpectSame(Figures(), step);
    }
  }
}

TEST_F(FeatureReplayTest, KeptStepsNameTheBodyOnce) {
  // Twenty holes: a cut added to them takes the twenty kept steps with one
  // naming of the body (the last kept step's solid), not one per step.
  Plate(20);
  const std::size_t named = host.GetJournal().Count("Host", "NameItems");
  Cut(Circle(190, 87, 3));
  EXPECT_EQ(host.GetJournal().Count("Host", "NameItems") - named, 3u);  // the base, the kept run, the new cut
  EXPECT_EQ(Figures().Faces, 6u + 21u);
}

TEST_F(FeatureReplayTest, AFaceOfABodyBetweenKeptStepsLivesOn) {
  // Face 6 of a plate with one hole is its wall; a later cut takes the
  // hole away (6 faces again) and another one trims the far end. The wall
  // found on the body between lives on through the rebuild that takes the
  // steps before the last as kept, as through the full rebuild.
  Boss(Rectangle(0, 0, 200, 100), 10);
  Cut(Circle(50, 50, 5));
  const std::vector<IFacePtr> faces = Faces();
  ASSERT_EQ(faces.size(), 7u);
  const IFacePtr wall = faces[6];
  EXPECT_NEAR(wall->GetArea(1), 2 * std::numbers::pi * 5 * 10, 1e-6);
  Cut(Rectangle(-10, -10, 100, 110));
  Cut(Rectangle(190, -10, 210, 110));
  EXPECT_EQ(Faces().size(), 6u);
  EXPECT_NEAR(Figures().Volume, 90 * 100 * 10, 1e-6);
  EXPECT_TRUE(wall->GetBody()) << "the wall died at the rebuild";
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_TRUE(wall->GetBody());
}

TEST_F(FeatureReplayTest, ChangesOfEarlierFeaturesReplayFromThere) {
  std::vector<IModelObjectPtr> sketches, cuts;
  Plate(12, &sketches, &cuts);
  double volume = 200 * 100 * 10;
  for (int i = 0; i < 12; ++i) volume -= Hole(Radius(i));
  EXPECT_NEAR(Figures().Volume, volume, 1e-6 * volume);

  // The update of an earlier feature replays it and every feature after it.
  std::size_t replays = Replays();
  ASSERT_TRUE(cuts[4]->Update());
  EXPECT_EQ(Built(replays), 12u - 4u);
  EXPECT_NEAR(Figures().Volume, volume, 1e-6 * volume);

  // A sketch of an earlier cut changed, then a later cut updated: the
  // changed cut and those after it replay, the ones before are kept.
  SetRadius(sketches[2], 8);
  volume += Hole(Radius(2)) - Hole(8);
  replays = Replays();
  ASSERT_TRUE(cuts[11]->Update());
  EXPECT_EQ(Built(replays), 12u - 2u);
  const PartFigures changed = Figures();
  EXPECT_NEAR(changed.Volume, volume, 1e-6 * volume);
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ExpectSame(Figures(), changed);

  // A depth changed without an update counts as a change too: cut 7 then
  // reaches 4 deep from the sketch's plane, the plate's bottom face, and
  // takes 4 / 10 of its hole.
  IExtrusionPtr e(cuts[7]);
  e->SetDirectionType(0);
  e->SetSideParam(true, 0, 4, 0, false, nullptr);
  e->SetDepth(true, 4);
  ASSERT_TRUE(cuts[11]->Update());
  EXPECT_EQ(IFeaturePtr(cuts[7])->GetValid(), 1);
  volume += Hole(Radius(7)) * 0.6;
  EXPECT_NEAR(Figures().Volume, volume, 1e-6 * volume);

  // Excluded, a cut is taken off; included again, it is back.
  IFeaturePtr(cuts[5])->SetExcluded(true);
  EXPECT_NEAR(Figures().Volume, volume + Hole(Radius(5)), 1e-6 * volume);
  const PartFigures excluded = Figures();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ExpectSame(Figures(), excluded);
  IFeaturePtr(cuts[5])->SetExcluded(false);
  EXPECT_NEAR(Figures().Volume, volume, 1e-6 * volume);

  // Deleted, a cut and what was kept after it go; the rest replays.
  ASSERT_TRUE(IFeaturePtr(cuts[3])->Delete());
  volume += Hole(Radius(3));
  const PartFigures deleted = Figures();
  EXPECT_NEAR(deleted.Volume, volume, 1e-6 * volume);
  EXPECT_EQ(deleted.Faces, 6u + 11u + 1u);  // the blind hole has a floor
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ExpectSame(Figures(), deleted);
}
