// Points drawn in a sketch as host-core point objects: where they lie in
// the part, followed when they move, kept among a feature's references,
// read again on its rebuild and found again in the document file.
#include <array>
#include <vector>

#include "HostFixture.h"

using namespace zrapi;

namespace {

constexpr const char* kPointOpGuid = "{3C7E2A91-0B5D-4F61-8E27-D4A90C1B6F35}";

/// An operation that notes where every point object among its references
/// lies when it is rebuilt.
struct PointOp : BaseOperation3DPlugin {
  std::vector<std::array<double, 3>> Seen;
  bool RebuildOperation(WrapSomething w) override {
    Seen.clear();
    IfPtr<IfUserObject3D, IfUserObject3DId> u(w.object);
    if (!u) return false;
    ReferenceContainer& refs = u->GetReferences();
    for (int i = 0; i < refs.Count(); ++i) {
      IfPtr<IfPointObject, IfPointObjectId> p(refs.GetObjectTrans(i).object);
      std::array<double, 3> at{};
      if (p && p->GetPoint3D(at.data())) Seen.push_back(at);
    }
    return true;
  }
};

PointOp* pointOp = nullptr;
BaseOperation3DPlugin* PointOpInstance() { return pointOp; }

void ExpectAt(const std::array<double, 3>& p, double x, double y, double z) {
  EXPECT_NEAR(p[0], x, 1e-9);
  EXPECT_NEAR(p[1], y, 1e-9);
  EXPECT_NEAR(p[2], z, 1e-9);
}

class SketchPointsTest : public HostTest {
 protected:
  PointOp op;
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);

  void SetUp() override {
    pointOp = &op;
    PkUuid u;
    ASSERT_TRUE(u.FromString(kPointOpGuid));
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&u, &PointOpInstance));
  }
  void TearDown() override { pointOp = nullptr; }

  IModelContainerPtr Model() { return IModelContainerPtr(part); }
  static WrapSomething Core(IZrUnknown* o) { return GetTransferService()->GetCoreObject(o); }

  /// A sketch of the part on the plane z = 10 whose x axis is the part's Y
  /// and whose y axis is the part's -X: (u, v) lies at (-v, u, 10).
  ISketchPtr TurnedSketch() {
    IPlane3DBy3PointsPtr plane(IAuxiliaryGeomContainerPtr(part)->GetPlanes3D()->Add(o3d_plane3Points));
    const double at[3][3] = {{0, 0, 10}, {0, 1, 10}, {-1, 0, 10}};
    for (int i = 0; i < 3; ++i) {
      IPoint3DPtr p = Model()->GetPoints3D()->Add();
      p->SetX(at[i][0]);
      p->SetY(at[i][1]);
      p->SetZ(at[i][2]);
      plane->SetPoint(i + 1, IModelObjectPtr(p).Get());
    }
    IModelObjectPtr(plane)->Update();
    ISketchPtr s(Model()->GetSketchs()->Add());
    s->SetPlane(IModelObjectPtr(plane).Get());
    return s;
  }
  static IDrawingContainerPtr Box(const ISketchPtr& s) {
    IDrawingDocumentPtr d(s->BeginEdit(false));
    return IDrawingContainerPtr(d->GetViewsAndLayersManager()->GetViews()->GetActiveView());
  }
  static IPointPtr Point(const IDrawingContainerPtr& box, double x, double y) {
    IPointPtr p = box->GetPoints()->Add();
    p->SetX(x);
    p->SetY(y);
    EXPECT_TRUE(p->Update());
    return p;
  }
  static std::array<double, 3> Where(const WrapSomething& w) {
    IfPtr<IfPointObject, IfPointObjectId> p(w.object);
    std::array<double, 3> at{-1e300, -1e300, -1e300};
    EXPECT_TRUE(p && p->GetPoint3D(at.data()));
    return at;
  }
  /// A feature of the point operation referring to `points`.
  IUserObject3DPtr Referring(const std::vector<IZrUnknown*>& points) {
    IUserObject3DPtr u(Model()->GetUserObjects3D()->Add(o3d_UserObjectOperation));
    u->GetUserParameters()->SetIdentifier(L"{3C7E2A91-0B5D-4F61-8E27-D4A90C1B6F35}");
    IfPtr<IfUserObject3D, IfUserObject3DId> core(Core(u.Get()).object);
    for (IZrUnknown* p : points) EXPECT_TRUE(core->GetReferences().AddObject(Core(p)));
    return u;
  }
};

}  // namespace

TEST_F(SketchPointsTest, ASketchPointIsAPointObjectOfItsPartThatFollowsItsMoves) {
  ISketchPtr s = TurnedSketch();
  IDrawingContainerPtr box = Box(s);
  IPointPtr p = Point(box, 3, 4);
  ILineSegmentPtr l = box->GetLineSegments()->Add();
  l->SetX2(5);
  ASSERT_TRUE(l->Update());
  s->EndEdit();

  const WrapSomething w = Core(p.Get());
  ASSERT_TRUE(w.Valid());
  EXPECT_EQ(w.component, Core(part.Get()).component);
  ExpectAt(Where(w), -4, 3, 10);
  const auto entry = host.GetJournal().Last("IfPointObject", "GetPoint3D");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Result, "-4, 3, 10");
  // Other drawing objects have no core object.
  EXPECT_FALSE(Core(l.Get()).Valid());

  // Moved by 5 along the sketch's x: 5 along the part's Y.
  p->SetX(8);
  ASSERT_TRUE(p->Update());
  ExpectAt(Where(w), -4, 8, 10);

  // A point of a drawing that is no sketch has none either.
  IZelmarDocumentPtr sheet = app.GetDocuments()->Add(zrDocumentFragment, true);
  IDrawingContainerPtr plain(
      IDrawingDocumentPtr(sheet)->GetViewsAndLayersManager()->GetViews()->GetActiveView());
  EXPECT_FALSE(Core(Point(plain, 1, 1).Get()).Valid());

  // Deleted, the point answers no position.
  ASSERT_TRUE(IDrawingObjectPtr(p)->Delete());
  IfPtr<IfPointObject, IfPointObjectId> gone(w.object);
  double at[3];
  EXPECT_FALSE(gone && gone->GetPoint3D(at));
}

TEST_F(SketchPointsTest, AFeatureReadsItsPointsWhereTheyAreOnEveryRebuildAndAfterReopening) {
  ISketchPtr s = TurnedSketch();
  IDrawingContainerPtr box = Box(s);
  IPointPtr a = Point(box, 3, 4);
  Point(box, 0, 0);
  IPointPtr c = Point(box, -2, 7);
  s->EndEdit();
  IUserObject3DPtr u = Referring({c.Get(), a.Get()});
  ASSERT_TRUE(u->Update());
  ASSERT_EQ(op.Seen.size(), 2u);
  ExpectAt(op.Seen[0], -7, -2, 10);
  ExpectAt(op.Seen[1], -4, 3, 10);

  // The sketch edited: the rebuild reads the point's new place.
  Box(s);
  a->SetX(8);
  ASSERT_TRUE(a->Update());
  s->EndEdit();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ASSERT_EQ(op.Seen.size(), 2u);
  ExpectAt(op.Seen[1], -4, 8, 10);

  // Saved and opened again: the references name the same points.
  ASSERT_TRUE(doc->SaveAs(InProjects("sketchpoints.m3d")));
  ASSERT_TRUE(doc->Close(false));
  doc = app.GetDocuments()->Open(InProjects("sketchpoints.m3d"), true, false);
  ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
  part = Top(doc);
  op.Seen.clear();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ASSERT_EQ(op.Seen.size(), 2u);
  ExpectAt(op.Seen[0], -7, -2, 10);
  ExpectAt(op.Seen[1], -4, 8, 10);

  // A point deleted from the sketch leaves its reference empty.
  ISketchPtr again(Model()->GetSketchs()->GetItem(0));
  IDrawingContainerPtr b = Box(again);
  std::vector<IDrawingObjectPtr> drawn = b->GetObjects(zrAllObj);
  ASSERT_EQ(drawn.size(), 3u);
  ASSERT_TRUE(drawn[2]->Delete());
  again->EndEdit();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ASSERT_EQ(op.Seen.size(), 1u);
  ExpectAt(op.Seen[0], -4, 8, 10);
}
