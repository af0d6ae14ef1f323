// Auxiliary objects, macros and user objects of a part, and the view
// projections of a 3D document, on the headless host.
#include <cmath>

#include "tests/platform/zrapi/HostFixture.h"

using namespace zrapi;

namespace {

TEST_F(HostTest, AuxiliaryObjectsOfAPart) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  IAuxiliaryGeomContainerPtr aux(part);
  ASSERT_TRUE(aux);
  EXPECT_FALSE(aux->GetSpirals3D()->Add(o3d_planeXOY));
  EXPECT_FALSE(IModelContainerPtr(part)->GetUserObjects3D()->Add(o3d_sketch));
  ILocalCoordinateSystemPtr lcs = aux->GetLocalCoordinateSystems()->Add();
  EXPECT_FALSE(lcs->SetPlacement({1, 0, 0}));
  EXPECT_TRUE(lcs->GetPlacement().empty());
  EXPECT_FALSE(IPoint3DPtr(lcs));  // a system is no point
  EXPECT_TRUE(IsSameObject(IModelObjectPtr(lcs)->GetParentPart(), part));

  host.GetFailures().Inject("ILocalCoordinateSystem", "Update", FailMode::Throw, 1);
  EXPECT_THROW(IModelObjectPtr(lcs)->Update(), HostFailure);

  IPoint3DPtr point = IModelContainerPtr(part)->GetPoints3D()->Add();
  doc->Close(false);
  point->SetX(5);
  EXPECT_EQ(point->GetX(), 0);
  EXPECT_FALSE(IModelObjectPtr(point)->Update());
  EXPECT_FALSE(IAuxiliaryGeomContainerPtr(part));
}

TEST_F(HostTest, SpiralsAreBuiltOnTheirPlaneOrRefused) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  // A construction plane through (0, 0, 100) whose X axis runs along y and
  // Y axis along z: its normal is +x.
  IModelObjectPtr plane = host.AddPlane(part.Get(), {0, 0, 100}, {0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(plane);
  ISpiral3DPtr spiral = IAuxiliaryGeomContainerPtr(part)->GetSpirals3D()->Add(o3d_cylindricSpiral);
  IModelObjectPtr object(spiral);
  spiral->SetBasePlane(plane.Get());
  spiral->SetBuildDir(true);
  spiral->SetHeight(12);
  spiral->SetStep(4);
  // No diameter yet: refused, no curve.
  EXPECT_FALSE(object->Update());
  EXPECT_FALSE(spiral->GetCurve());
  EXPECT_FALSE(IMathCurve3DPtr(spiral));
  ICylindricSpiral3DPtr(spiral)->SetDiameter(6);
  ASSERT_TRUE(object->Update());
  IMathCurve3DPtr helix(spiral);
  ASSERT_TRUE(helix);
  // Three turns of radius 3 about the line x, y = 0, z = 100, from x = 0 to
  // x = 12, starting on the plane's X axis at (0, 3, 100).
  double b[6];
  helix->GetGabarit(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double expected[6] = {0, -3, 97, 12, 3, 103};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], expected[i], 0.02) << i;
  double x, y, z;
  helix->GetPoint(helix->GetParamMin(), x, y, z);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 3, 1e-6);
  EXPECT_NEAR(z, 100, 1e-6);
  const double pi = 3.14159265358979323846;
  EXPECT_NEAR(helix->GetLength(1), 3 * std::sqrt(36 * pi * pi + 16), 1e-3);
  double t = 0;
  EXPECT_TRUE(helix->GetParamByPoint(x, y, z, t, false));
  EXPECT_NEAR(t, helix->GetParamMin(), 1e-6);
  EXPECT_FALSE(helix->GetParamByPoint(0, 0, 100, t, false)) << "the axis is off the helix";
  // More turns than a curve can hold are refused; the helix stays.
  spiral->SetStep(1e-4);
  EXPECT_FALSE(object->Update());
  EXPECT_NEAR(spiral->GetCurve()->GetLength(1), 3 * std::sqrt(36 * pi * pi + 16), 1e-3);
  spiral->SetStep(4);

  // On a standard plane of a component placed 100 up along x: about the
  // line y, z = 0 from x = 100.
  ASSERT_TRUE(doc->SaveAs(L"coil.m3d"));
  IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr c = Top(assembly)->GetParts()->AddFromFile(L"coil.m3d", false, false);
  IPlacement3DPtr p = c->GetPlacement();
  p->SetOrigin(100, 0, 0);
  p->SetAxis(o3d_axisOX, 0, 1, 0);
  p->SetAxis(o3d_axisOY, 0, 0, 1);
  ASSERT_TRUE(c->SetPlacement(p.Get()) && c->UpdatePlacement(false));
  ISpiral3DPtr placed = IAuxiliaryGeomContainerPtr(c)->GetSpirals3D()->Add(o3d_cylindricSpiral);
  placed->SetBasePlane(IModelContainerPtr(c)->GetDefaultObject(o3d_planeXOY).Get());
  placed->SetBuildDir(true);
  placed->SetHeight(12);
  placed->SetStep(4);
  ICylindricSpiral3DPtr(placed)->SetDiameter(6);
  ASSERT_TRUE(IModelObjectPtr(placed)->Update());
  placed->GetCurve()->GetGabarit(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double there[6] = {100, -3, -3, 112, 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], there[i], 0.02) << i;
}

TEST_F(HostTest, ViewProjections) {
  IZelmarDocumentPtr doc = NewPart();
  IViewProjectionManagerPtr mng = IViewProjectionManagerPtr(IZelmarDocument3DPtr(doc));
  ASSERT_TRUE(mng);
  EXPECT_FALSE(IViewProjectionManagerPtr(app.GetDocuments()->Add(zrDocumentDrawing, false)));
  EXPECT_FALSE(mng->GetProjection(11));
  EXPECT_FALSE(mng->GetCurrent());
  IViewProjectionPtr up = mng->GetProjection(zrVPUp);
  EXPECT_TRUE(IsSameObject(mng->GetProjection(zrVPUp), up));
  // Seen from above, the view's Y axis is the model's -Z and its Z axis the model's Y.
  std::vector<double> m = up->GetMatrix();
  EXPECT_EQ(std::vector<double>(m.begin() + 4, m.begin() + 11), (std::vector<double>{0, 0, -1, 0, 0, 1, 0}));
  IViewProjectionPtr mine = mng->NewProjection();
  EXPECT_FALSE(mine->SetMatrix(std::vector<double>(15, 0)));
  EXPECT_TRUE(mine->SetCurrent(true));
  EXPECT_TRUE(IsSameObject(mng->GetCurrent(), mine));
}

}  // namespace

namespace {

TEST_F(HostTest, VariableExpressionsOverThePartsVariables) {
  IPartPtr part = Top(NewPart());
  IVariablePtr h = part->AddVariable(L"h", L"", 10);
  IVariablePtr w = part->AddVariable(L"\u0448\u0438\u0440", L"", 4);
  IVariablePtr d = part->AddVariable(L"d", L"", 0);
  struct Case {
    const wchar_t* text;
    bool taken;
    double value;
  };
  for (const Case& c : {Case{L"-(h)", true, -10}, Case{L"h + 2 * \u0448\u0438\u0440", true, 18},
                        Case{L"(h - \u0448\u0438\u0440) / 3", true, 2}, Case{L"--h", true, 10},
                        Case{L"h / 0", false, 0}, Case{L"h +", false, 0}, Case{L"x + 1", false, 0},
                        Case{L"(h", false, 0}, Case{L"d * 2", false, 0}}) {
    SCOPED_TRACE(ToUtf8(c.text));
    double before = d->GetValue();
    EXPECT_EQ(d->SetExpression(c.text), c.taken);
    if (c.taken) {
      EXPECT_DOUBLE_EQ(d->GetValue(), c.value);
      EXPECT_EQ(d->GetExpression(), c.text);  // kept as given
    } else {
      EXPECT_EQ(d->GetValue(), before);
    }
  }
  // The value follows the variables it names.
  d->SetExpression(L"h * 2");
  h->SetValue(7);
  EXPECT_EQ(d->GetValue(), 14);
}

}  // namespace

namespace {

TEST_F(HostTest, PointFeatureListsItsCoordinatesAndTheirGenerativeDimensions) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  IVariablePtr h = part->AddVariable(L"h", L"", 40);
  IPoint3DPtr point = IModelContainerPtr(part)->GetPoints3D()->Add();
  point->SetX(-50);
  point->SetY(100);
  IModelObjectPtr object(point);
  IFeaturePtr feature = object->GetParentFeature();
  ASSERT_TRUE(feature);
  EXPECT_FALSE(IModelObjectPtr(IAuxiliaryGeomContainerPtr(part)->GetLineSegments3D()->Add())->GetParentFeature());
  std::vector<IVariablePtr> vars = feature->GetVariables(false, false);
  ASSERT_EQ(vars.size(), 7u);
  EXPECT_EQ(vars[4]->GetValue(), -50);
  EXPECT_EQ(vars[5]->GetValue(), 100);
  EXPECT_TRUE(feature->GetVariables(true, false).empty());
  EXPECT_TRUE(feature->GetSubFeatures(0, true, true).empty());

  ISymbols3DContainerPtr symbols(part);
  ASSERT_TRUE(symbols->CreateGenerativeDimensions({object}, 0));
  ASSERT_TRUE(symbols->CreateGenerativeDimensions({object}, 0));  // made once
  std::vector<IFeaturePtr> dims = feature->GetSubFeatures(0, true, true);
  ASSERT_EQ(dims.size(), 2u);
  IVariablePtr dx = symbols->GetDimensionVariable(IDimension3DPtr(dims[0]).Get());
  ASSERT_TRUE(dx);
  EXPECT_EQ(dx->GetName(), vars[4]->GetName());
  EXPECT_EQ(IDimension3DPtr(dims[1])->GetValue(), 100);
  // Tied to the part's variables: the point moves with the expression.
  EXPECT_FALSE(dx->SetExpression(L"nope + 1"));
  EXPECT_TRUE(dx->SetExpression(L"h * 2"));
  EXPECT_EQ(point->GetX(), 80);
  EXPECT_EQ(IDimension3DPtr(dims[0])->GetValue(), 80);
  IBaseLineDimension3DPtr dim(dims[0]);
  dim->SetPosition(std::nan(""));
  EXPECT_EQ(dim->GetPosition(), 0);
  EXPECT_TRUE(dim->Update());

  // Another part's annotations do not know the dimension.
  EXPECT_FALSE(ISymbols3DContainerPtr(Top(NewPart()))->GetDimensionVariable(IDimension3DPtr(dims[0]).Get()));
  doc->Close(false);
  EXPECT_FALSE(dim->Update());
  EXPECT_TRUE(feature->GetVariables(false, false).empty());
}

}  // namespace
