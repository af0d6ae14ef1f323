// A part's own features (extrusions and the like) replayed through the
// kernel in one tree with the plug-in features, the geometry of
// construction planes, and the variables of sketches.
#include <cmath>
#include <map>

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
  /// A sketch on XOY holding the rectangle.
  IModelObjectPtr Rectangle(double x1, double y1, double x2, double y2) {
    ISketchPtr s(Model()->GetSketchs()->Add());
    s->SetPlane(Model()->GetDefaultObject(o3d_planeXOY).Get());
    IZelmarDocument2DPtr d = s->BeginEdit(false);
    IDrawingDocumentPtr drawing(d);
    IDrawingContainerPtr box(drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView());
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
    s->EndEdit();
    return IModelObjectPtr(s);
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
