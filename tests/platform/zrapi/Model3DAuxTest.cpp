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
