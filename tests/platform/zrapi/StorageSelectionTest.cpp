// User-data storages, document variables, selection and choose managers.
#include "HostFixture.h"

using namespace zrapi;

// Drives documents through their API and checks result codes, stored contents and object identity.
// The storage tests share a part document, its storage manager and one named storage, which
// googletest builds anew for each test. The variable and selection tests run on the host fixture
// directly and make their own documents. Within a test the steps build on each other, so an
// expected value often holds only after the calls above it.
class StorageTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = NewPart();
  IUserDataStoragesMngPtr mng = doc->GetUserDataStoragesMng();
  // The members initialise in declaration order, each from the one before. A null object asks for
  // the document's own storages.
  IUserDataStoragePtr storage = mng->GetStorages(nullptr)->GetStorage(L"QuvoRivev");
};

TEST_F(StorageTest, FourArgumentWriteAddsThreeArgumentWriteReplaces) {
  // The two forms report differently: with four arguments the first record gives 0, the second 1,
  // and -1 is a refusal; with three, 1 is success and 0 a refusal.
  EXPECT_EQ(storage->Write(L"", L"a", StorageValue({1}), L"a"), 0);
  EXPECT_EQ(storage->Write(L"", L"b", StorageValue({2}), L"b"), 1);
  EXPECT_EQ(storage->Write(L"", L"a", StorageValue({3}), L"a"), -1);  // key taken
  EXPECT_EQ(storage->Write(L"", StorageValue({3}), L"a"), 1);         // replaced
  EXPECT_EQ(storage->Write(L"", StorageValue({4}), L""), 0);          // no key
  EXPECT_EQ(storage->Write(L"", L"", StorageValue({4}), L""), -1);
  EXPECT_EQ(storage->Write(L"dir", StorageValue({5}), L"a"), 1);      // another record under a path
  StorageValue v({7});
  ASSERT_TRUE(storage->Read(L"a", v));
  EXPECT_EQ(v.GetVectorUint8(), Bytes({3}));
  ASSERT_TRUE(storage->Read(L"dir/a", v));
  EXPECT_EQ(v.GetVectorUint8(), Bytes({5}));
  // v still holds {5} here, so the empty check proves that a failed Read clears it.
  EXPECT_FALSE(storage->Read(L"absent", v));
  EXPECT_TRUE(v.IsEmpty());
  // A path is joined to its key with a slash, and the refused writes left no entry.
  EXPECT_EQ(storage->GetKeys(), (std::vector<std::wstring>{L"a", L"b", L"dir/a"}));
  EXPECT_TRUE(storage->Remove(L"b"));
  EXPECT_FALSE(storage->Remove(L"b"));
}

TEST_F(StorageTest, EmptyValuesAndKindsAreKeptApart) {
  // An empty value is a real record: only Read's result tells it from a missing key, since v ends
  // up empty in both cases.
  ASSERT_EQ(storage->Write(L"", StorageValue(), L"empty"), 1);
  StorageValue v;
  EXPECT_TRUE(storage->Read(L"empty", v));
  EXPECT_TRUE(v.IsEmpty());
  // The null entry makes the list non-empty, so empty() below proves that the failed read cleared
  // it.
  TVOfKAO objs{nullptr};
  EXPECT_FALSE(storage->Read(L"empty", objs));  // bytes are not a list of objects
  EXPECT_TRUE(objs.empty());
}

TEST_F(StorageTest, StoragesAreFoundByName) {
  IUserDataStoragesPtr all = mng->GetStorages(nullptr);
  EXPECT_FALSE(all->FindStorage(L"Other"));
  EXPECT_FALSE(all->GetStorage(L""));
  EXPECT_TRUE(IsSameObject(all->FindStorage(L"QuvoRivev"), storage));
  EXPECT_TRUE(IsSameObject(mng->GetStoragesEx(false), all));
  // Still 1: neither the lookup of Other nor the empty name added a storage.
  EXPECT_EQ(all->GetCount(), 1);
}

TEST_F(StorageTest, ObjectStoragesBelongToTheirObject) {
  IPartPtr part = Top(doc);
  EXPECT_FALSE(mng->GetStoragesEx(true));  // no object given yet
  // This call settles which object GetStoragesEx(true) answers for, so the check above has to come
  // first.
  IUserDataStoragesPtr ofPart = mng->GetStorages(IZelmarAPIObjectPtr(part).Get());
  ASSERT_TRUE(ofPart);
  EXPECT_FALSE(IsSameObject(ofPart, mng->GetStorages(nullptr)));
  EXPECT_TRUE(IsSameObject(mng->GetStoragesEx(true), ofPart));
  IZelmarDocumentPtr other = NewPart();
  EXPECT_FALSE(mng->GetStorages(IZelmarAPIObjectPtr(Top(other)).Get()));
  ofPart->GetStorage(L"QuvoRivev")->Write(L"", StorageValue({1}), L"k");
  StorageValue v;
  EXPECT_FALSE(storage->Read(L"k", v));  // the document's storage does not hold it
}

TEST_F(StorageTest, ObjectListsDropForeignAndDeletedObjects) {
  IPartPtr part = Top(doc);
  IVariablePtr var = part->AddVariable(L"a", L"", 1);
  IZelmarDocumentPtr other = NewPart();
  ASSERT_EQ(storage->Write(L"", TVOfKAO{IZelmarAPIObjectPtr(var), IZelmarAPIObjectPtr(Top(other)),
                                        IZelmarAPIObjectPtr(part)},
                           L"list"),
            1);
  // Deleted after the write, so the list was stored while slot 0 was a live object.
  doc->Delete({IZelmarAPIObjectPtr(var)});
  TVOfKAO objs;
  ASSERT_TRUE(storage->Read(L"list", objs));
  // Lost objects leave null in their places, so the survivor keeps index 2.
  ASSERT_EQ(objs.size(), 3u);
  EXPECT_FALSE(objs[0]);
  EXPECT_FALSE(objs[1]);
  EXPECT_TRUE(IsSameObject(objs[2], part));
}

TEST_F(HostTest, VariablesFollowExpressionsAndLinks) {
  IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  Top(assembly)->AddVariable(L"S", L"ход", 25);
  // Saved so that the link below can name it by file, and kept open because the link gives its
  // value only while this document is open.
  ASSERT_TRUE(assembly->SaveAs(L"die.a3d"));
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  IVariablePtr h = part->AddVariable(L"H", L"", 10);
  IVariablePtr k = part->AddVariable(L"K", L"", 0);
  EXPECT_FALSE(part->AddVariable(L"H", L"", 3));  // taken
  EXPECT_FALSE(part->AddVariable(L"", L"", 3));
  ASSERT_TRUE(k->SetExpression(L"H"));
  EXPECT_EQ(k->GetValue(), 10);
  h->SetValue(12);
  EXPECT_EQ(k->GetValue(), 12);
  EXPECT_EQ(h->GetExpression(), L"12");
  // A self-reference and an unknown name are both refused, and the last good expression, H, stays.
  EXPECT_FALSE(k->SetExpression(L"K"));
  EXPECT_FALSE(k->SetExpression(L"Z+1"));
  EXPECT_EQ(k->GetExpression(), L"H");
  // The link covers H's own 12 without erasing it: H gives 25, K follows through its expression,
  // and H is back at 12 once the assembly closes.
  ASSERT_TRUE(h->SetLink(InProjects("die.a3d"), L"S"));
  EXPECT_EQ(h->GetValue(), 25);
  EXPECT_EQ(k->GetValue(), 25);
  IFeaturePtr f(part);
  EXPECT_EQ(f->GetVariables(true, false).size(), 1u);
  EXPECT_TRUE(f->GetVariable(true, false, L"H"));
  EXPECT_FALSE(f->GetVariable(true, false, L"K"));
  EXPECT_FALSE(f->GetVariable(false, false, L"h"));  // names are case-sensitive
  assembly->Close(false);
  EXPECT_EQ(h->GetValue(), 12);  // the linked document is closed: its own value
  EXPECT_EQ(IModelObjectPtr(h)->GetModelObjectType(), o3d_variable);
  EXPECT_EQ(f->GetSubObjects({o3d_variable}).size(), 2u);
  EXPECT_EQ(f->GetSubObjects({o3d_body}).size(), 0u);
}

TEST_F(HostTest, SelectionTakesObjectsOfItsDocument) {
  IZelmarDocumentPtr doc = NewPart();
  IZelmarDocument3DPtr d3(doc);
  ISelectionManagerPtr sel = d3->GetSelectionManager();
  ASSERT_TRUE(sel);
  EXPECT_TRUE(IsSameObject(sel, d3->GetSelectionManager()));
  EXPECT_EQ(sel->GetManagerType(), zrManager3D);
  IPartPtr part = Top(doc);
  IVariablePtr a = part->AddVariable(L"a", L"", 1), b = part->AddVariable(L"b", L"", 2);
  IZelmarAPIObjectPtr pa(a), pb(b), pp(part);
  // The null is skipped without failing the call, and two objects end up selected.
  EXPECT_TRUE(sel->Select({pa, nullptr, pb}));
  EXPECT_FALSE(sel->Select({pa}));  // already selected
  EXPECT_FALSE(sel->Select({IZelmarAPIObjectPtr(Top(NewPart()))}));
  TVOfKAO list = sel->GetSelectedObjects();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(IsSameObject(list[0], a));
  EXPECT_TRUE(sel->Unselect({pa}));
  EXPECT_EQ(sel->GetSelectedObjects().size(), 1u);
  doc->Delete({pb});
  EXPECT_TRUE(sel->GetSelectedObjects().empty());  // deleted objects leave the selection
  sel->Select({pp});
  EXPECT_TRUE(sel->UnselectAll());
  EXPECT_TRUE(sel->GetSelectedObjects().empty());

  IChooseManagerPtr ch = d3->GetChooseManager();
  // Unlike the mixed list given to Select, a list holding nothing but null is refused.
  EXPECT_FALSE(ch->Choose({nullptr}));
  EXPECT_TRUE(ch->Choose({pp, pa}));
  EXPECT_EQ(ch->GetChosenObjects().size(), 2u);
  EXPECT_TRUE(ch->Unchoose({pp}));
  EXPECT_TRUE(ch->UnchooseAll());
  EXPECT_TRUE(ch->GetChosenObjects().empty());

  IZelmarDocument2DPtr drawing = app.GetDocuments()->Add(zrDocumentFragment, true);
  EXPECT_EQ(drawing->GetSelectionManager()->GetManagerType(), zrManager2D);
  EXPECT_EQ(drawing->GetChooseManager()->GetManagerType(), zrManager2D);
  doc->Close(false);
  // sel stays callable after its document has closed, but it takes and lists nothing.
  EXPECT_FALSE(sel->Select({pp}));
  EXPECT_TRUE(sel->GetSelectedObjects().empty());
}
