// Auxiliary objects, macros and user objects of a part, and the view
// projections of a 3D document, on the headless host.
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
