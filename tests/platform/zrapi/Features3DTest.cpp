// A part's own features (extrusions and the like) replayed through the
// kernel in one tree with the plug-in features, the geometry of
// construction planes, split lines by curves and face outlines, and the
// variables of sketches.
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "HostFixture.h"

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
