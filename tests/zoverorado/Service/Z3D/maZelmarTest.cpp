// Sets of host model objects over kernel-built boxes and cylinders: filling
// from the host's selection, searches, joined faces, boundary edges, the
// box of a set and user data of its faces.
#include "Z3DFixture.h"

using namespace drApi;
using zrapi::IBodyPtr;
using zrapi::IEdgePtr;
using zrapi::IFacePtr;
using zrapi::IModelObjectPtr;
using zrapi::IZelmarAPIObjectPtr;

namespace {

IModelObjectPtr MO(const IFacePtr& f) { return IModelObjectPtr(f); }
IModelObjectPtr MO(const IEdgePtr& e) { return IModelObjectPtr(e); }

}  // namespace

TEST_F(Z3DTest, InitSelectedTakesFacesAndTheFacesOfBodies)
{
  IBodyPtr a = Add(Box(10, 20, 5)), b = Add(Cylinder(5, 10, 50, 0));
  zrapi::ISelectionManagerPtr selection = Selector.Selection7;
  ASSERT_TRUE(selection);
  const IFacePtr picked = a->GetFaces()[3];
  selection->Select({IZelmarAPIObjectPtr(picked), IZelmarAPIObjectPtr(a), IZelmarAPIObjectPtr(a->GetEdges()[0])});

  TAOfComEntity set(64);
  set.InitSelected(zrapi::o3d_face);
  ASSERT_EQ(set.Count, 7);  // the face, then the six of the body; the edge is skipped
  EXPECT_TRUE(zrapi::IsSameObject(set[0], picked));
  EXPECT_EQ(set.PositionOf(picked), 1);
  EXPECT_EQ(set.PositionOf(a->GetFaces()[5]), 7);
  EXPECT_EQ(set.PositionOf(b->GetFaces()[0]), 0);
  EXPECT_EQ(selection->GetCount(), 0);  // the host selection is cleared

  // without the selection service nothing changes, here or in the host
  selection->Select({IZelmarAPIObjectPtr(b)});
  host.SetSelectionAvailable(false);
  Selector.Begin();
  set.InitSelected(zrapi::o3d_face);
  EXPECT_EQ(set.Count, 7);
  host.SetSelectionAvailable(true);
  Selector.Begin();
  EXPECT_EQ(Selector.GetCount(), 1);

  // without a target kind: the faces of the selected body, the host
  // selection kept
  set.InitSelected();
  EXPECT_EQ(set.Count, 3);
  EXPECT_EQ(Selector.GetCount(), 1);
}

TEST_F(Z3DTest, PlanarityAndSearchesOfASet)
{
  TAOfComEntity none;
  TCube3D box(TPoint3D(1, 1, 1), TPoint3D(2, 2, 2));
  EXPECT_FALSE(none.IsPlanar());
  EXPECT_EQ(none.IndexOfByEqu(IModelObjectPtr()), -1);
  EXPECT_EQ(none.PositionOf(IFacePtr()), 0);
  none.GetGabaryt(box);
  EXPECT_TRUE(box == TCube3D(TPoint3D(), TPoint3D()));
  TArrayOf<IEdgePtr> kept;
  kept.Add(IEdgePtr());
  none.GetBoundaryEdge(kept);
  EXPECT_EQ(kept.Count, 1);

  IBodyPtr cube = Add(Box(10, 20, 5)), cyl = Add(Cylinder(5, 10, 50, 0));
  IFacePtr curved;
  for (const IFacePtr& f : cyl->GetFaces())
    if (!f->IsPlanar())
      curved = f;
  struct Case {
    std::vector<IModelObjectPtr> items;
    bool planar;
  } cases[] = {
    {{MO(cube->GetFaces()[0]), MO(cube->GetEdges()[0]), MO(curved)}, true},  // the scan stops at the edge
    {{MO(cube->GetFaces()[0]), MO(curved)}, false},
    {{MO(cube->GetEdges()[0]), MO(cube->GetFaces()[0])}, false},
    {{MO(cube->GetFaces()[0]), MO(cube->GetFaces()[1])}, true},
  };
  for (const Case& c : cases) {
    TAOfComEntity set;
    set.from(c.items);
    EXPECT_EQ(set.IsPlanar(), c.planar) << c.items.size();
  }

  // a face of a copy of the box is another object equal in geometry
  IBodyPtr copy = Add(Box(10, 20, 5));
  TAOfComEntity set;
  set.from({MO(cube->GetEdges()[0]), IModelObjectPtr(), MO(cube->GetFaces()[2])});
  EXPECT_EQ(set.IndexOfByEqu(MO(copy->GetFaces()[2])), 2);
  EXPECT_FALSE(set.ExistByEqu(MO(copy->GetFaces()[2])));
  EXPECT_TRUE(set.ExistByEqu(MO(cube->GetFaces()[2])));
  EXPECT_EQ(set.IndexOfByEqu(MO(copy->GetFaces()[3])), -1);
  EXPECT_EQ(set.IndexOfByEqu(MO(cube->GetEdges()[0])), 0);
  EXPECT_EQ(set.IndexOfByEqu(MO(copy->GetEdges()[0])), -1);  // edges by identity only
  EXPECT_FALSE(set.GetFaces(0));
  EXPECT_TRUE(zrapi::IsSameObject(set.GetFaces(2), cube->GetFaces()[2]));
  EXPECT_FALSE(set.GetFaces(3));
  EXPECT_TRUE(zrapi::IsSameObject(set.GetBody7(2), cube));
  EXPECT_FALSE(set.GetBody7(1));
  EXPECT_FALSE(set.GetBody7(-1));

  zrapi::TVOfMO out{MO(curved)};
  set.to(out);
  EXPECT_EQ(out.size(), 3u);  // appended, the empty element left out

  TAOfComEntity same(set);
  EXPECT_EQ(same.Count, 3);
  same = none;
  EXPECT_EQ(same.Count, 0);
}

TEST_F(Z3DTest, LinkedFacesAndBoundaryEdges)
{
  IBodyPtr box = Add(Box(10, 20, 5)), far = Add(BoxAt(100, 100, 10, 10, 10));
  const IFacePtr bottom = FaceAt(box, 2, 0), front = FaceAt(box, 1, 0), top = FaceAt(box, 2, 5);
  TAOfComEntity set;
  set.from({MO(bottom), MO(box->GetEdges()[0]), MO(FaceAt(far, 2, 0)), MO(top), MO(front)});
  EXPECT_TRUE(set.IsLinked(FaceAt(box, 0, 0)));   // the side x = 0 touches them
  EXPECT_FALSE(set.IsLinked(FaceAt(far, 2, 10)));  // the top of the far box shares no edge with its bottom
  TArrayOf<bool> linked;
  set.GetLinked(0, linked);
  ASSERT_EQ(linked.Count, 5);
  const bool expected[] = {true, false, false, true, true};  // the top through the front
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(linked[i], expected[i]) << i;
  set.GetLinked(7, linked);  // outside the set: nothing marked
  ASSERT_EQ(linked.Count, 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(linked[i]);

  // two faces sharing one edge: 4 + 4 edges less the shared one twice
  TAOfComEntity pair;
  pair.from({MO(bottom), MO(front)});
  TArrayOf<IEdgePtr> boundary;
  pair.GetBoundaryEdge(boundary);
  ASSERT_EQ(boundary.Count, 6);
  const IEdgePtr shared = GetLinkEdge(bottom, front, 0);
  double length = 0;
  for (Integer i = 0; i < boundary.Count; ++i) {
    EXPECT_FALSE(EquEdge(boundary[i], shared, 0.001));
    length += boundary[i]->GetLength(1);
  }
  EXPECT_NEAR(length, 2 * (10 + 20 + 10 + 5) - 2 * 10, 1e-9);
}

TEST_F(Z3DTest, BoxOfASetLedByAnEdgeLeavesTheOriginOut)
{
  IBodyPtr far = Add(BoxAt(100, 100, 10, 10, 10));
  TAOfComEntity set;
  set.from({MO(far->GetEdges()[0]), MO(FaceAt(far, 2, 0)), MO(FaceAt(far, 2, 10))});
  TCube3D g;
  set.GetGabaryt(g);
  EXPECT_TRUE(g == TCube3D(TPoint3D(100, 100, 0), TPoint3D(110, 110, 10)));
  IBodyPtr near = Add(BoxAt(-5, 0, 5, 5, 20));
  set.from({MO(FaceAt(far, 2, 0)), MO(near->GetFaces()[0])});
  set.GetGabaryt(g);
  EXPECT_TRUE(g == TCube3D(TPoint3D(-5, 0, 0), TPoint3D(110, 110, 20)));
}

TEST_F(Z3DTest, AddFacesOperationStopsAboveThreeThousandElements)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  const IModelObjectPtr face = MO(box->GetFaces()[0]);
  auto asked = [&] {
    int n = 0;
    for (const zrapi::JournalEntry& e : J().Entries())
      n += e.Member == "GetParentFeature";
    return n;
  };
  TAOfComEntity set(1024);
  for (int i = 0; i < 3001; ++i)
    set.Add(IModelObjectPtr());
  J().Clear();
  set.AddFacesOperation(face);
  EXPECT_EQ(asked(), 0);
  EXPECT_EQ(set.Count, 3001);
  set.Delete(0);
  set.AddFacesOperation(face);  // 3000: it asks for the face's operation
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(set.Count, 3000);  // a body of the part itself has none
  set.GetFacesOperation(face);
  EXPECT_EQ(set.Count, 0);
}

TEST_F(Z3DTest, UserDataAndSelectionOfTheFaces)
{
  IBodyPtr box = Add(Box(10, 20, 5));
  TAOfComEntity set;
  set.from({MO(box->GetFaces()[0]), MO(box->GetEdges()[0]), MO(box->GetFaces()[1])});
  set.SetUserData("Mark", {7, 8});
  for (int i = 0; i < 3; ++i) {
    TVUI8 read;
    EXPECT_EQ(MA.drGetUserData(doc, "Mark", read, IZelmarAPIObjectPtr(set[i])), i != 1) << i;
  }
  Selector.Select(IZelmarAPIObjectPtr(box));  // cleared first
  host.User().ClearBoxes();
  set.DebugView("Видно?");
  EXPECT_EQ(Selector.GetCount(), 3);
  ASSERT_EQ(host.User().Boxes().size(), 1u);
  EXPECT_EQ(host.User().Boxes()[0].Text, "Видно?");

  // assignment copies element by element and gives back what it drops
  TAOfComEntity copy;
  const IModelObjectPtr lost = MO(box->GetFaces()[5]);
  copy.from({set[0], lost, lost, lost});
  auto count = [](const IModelObjectPtr& o) {
    o->AddRef();
    return o->Release();
  };
  const unsigned long held = count(lost);
  copy = set;
  ASSERT_EQ(copy.Count, 3);
  EXPECT_EQ(count(lost), held - 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(zrapi::IsSameObject(copy[i], set[i])) << i;
}

namespace {

/// An operation that makes one 10 x 20 x 5 box for its first feature and
/// nothing for the others.
struct BoxOp : zrapi::BaseOperation3DPlugin {
  zrapi::IfSomething* First = nullptr;
  bool RebuildOperation(zrapi::WrapSomething w) override
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> op(w.object);
    if (!First)
      First = w.object;
    if (op && w.object == First) {
      zrapi::TAResult& r = op->GetResult();
      const unsigned id = r.empty() ? zrapi::NewThreadId : r.front().m_idThread;
      r.clear();
      r.emplace_back(Box(10, 20, 5), std::vector<unsigned>{}, id);
    }
    return true;
  }
};
BoxOp* boxOp = nullptr;
zrapi::BaseOperation3DPlugin* BoxOpInstance() { return boxOp; }

}  // namespace

TEST_F(Z3DTest, FacesOfAnOperationOrOfTheOperationsItRefersTo)
{
  BoxOp op;
  boxOp = &op;
  PkUuid guid;
  ASSERT_TRUE(guid.FromString("{6A1E3C52-1B7D-4F2B-9E0A-3C5D7F9B1E24}"));
  ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&guid, &BoxOpInstance));
  auto feature = [&] {
    zrapi::IUserObject3DPtr u(zrapi::IModelContainerPtr(part)->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
    u->GetUserParameters()->SetIdentifier(L"{6A1E3C52-1B7D-4F2B-9E0A-3C5D7F9B1E24}");
    return u;
  };
  zrapi::IUserObject3DPtr a = feature();
  ASSERT_TRUE(a->Update());
  const std::vector<zrapi::IBodyPtr> bodies = zrapi::IFeaturePtr(a)->GetBodies();
  ASSERT_EQ(bodies.size(), 1u);
  const IFacePtr face = bodies[0]->GetFaces()[4];

  TAOfComEntity set;
  set.InitOperation(MO(face), zrapi::o3d_face);  // the faces of the operation that made the face
  EXPECT_EQ(set.Count, 6);
  set.AddOperation(MO(face), zrapi::o3d_edge);
  EXPECT_EQ(set.Count, 18);
  TCube3D g;
  set.GetGabaryt(g);
  EXPECT_TRUE(g == TCube3D(TPoint3D(0, 0, 0), TPoint3D(10, 20, 5)));

  // an operation without faces of its own: the faces of the one it refers to
  zrapi::IUserObject3DPtr b = feature();
  ASSERT_TRUE(b->Update());
  zrapi::WrapSomething wb = zrapi::GetTransferService()->GetCoreObject(b.Get());
  zrapi::IfPtr<zrapi::IfUserObject3D, zrapi::IfUserObject3DId> user(wb.object);
  ASSERT_TRUE(user->GetReferences().AddObject(zrapi::GetTransferService()->GetCoreObject(face.Get())));
  set.GetFacesOperation(zrapi::IModelObjectPtr(b));
  ASSERT_EQ(set.Count, 6);
  EXPECT_EQ(set.PositionOf(face), 5);
  set.InitOperation(zrapi::IModelObjectPtr(b), zrapi::o3d_face);  // no walk here
  EXPECT_EQ(set.Count, 0);
  boxOp = nullptr;
}
