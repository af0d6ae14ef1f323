// Results matched to the previous bodies, the bodies of a component, the
// transfer of faces between components, the lookup of features and bodies,
// the references of a feature and specification sections.
#include "Service/Core/TDebug.h"
#include "tests/zoverorado/Service/Z3D/ToyOperation.h"

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkTopology.h"

#include <gtest/gtest.h>

using namespace Z3D;

namespace {

/// A box tagged with an item name and, when given, detail and suffix.
PkSolid* Tagged(SimpleName item, Integer detail = -1, Integer suffics = -1)
{
  PkSolid* s = Box(1, 1, 1);
  s->SetItemName(item);
  if (detail >= 0)
    P7K::SetAttrDC(s, detail);
  if (suffics >= 0)
    P7K::SetAttrInteger(s, TString("ControlModel.cSuffics"), suffics);
  return s;
}

}  // namespace

// Results ---------------------------------------------------------------------------------------

TEST(OperationResult, NewBodiesContinueThePreviousOnes)
{
  zrapi::TAResult list;
  list.emplace_back(Tagged(5, 3, 1), std::vector<unsigned>{}, 42u);
  list.emplace_back(Tagged(6), std::vector<unsigned>{}, 43u);
  list.emplace_back(nullptr, std::vector<unsigned>{}, 44u);
  TOperationResult R(list);
  ASSERT_EQ(R.CountLast(), 2);
  EXPECT_EQ(R.GetResult(0).DC, 3);
  EXPECT_EQ(R.GetResult(0).Suffics, 1);
  EXPECT_EQ(R.GetResult(1).DC, -1);  // no attributes: the defaults
  EXPECT_EQ(R.GetResult(1).Suffics, 0);

  PkSolid* a = Tagged(5, 3, 1);
  PkSolid* b = Tagged(5, 3, 1);
  EXPECT_EQ(R.GetThread(a), 42u);
  EXPECT_EQ(R.GetThread(b), TOperationResult::ThreadAddResult);  // matched once only
  // without a suffix: whatever the previous suffix; without a detail number
  // and suffix 0: the attribute-less body
  R.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(R.GetThread(a), 42u);  // Clear forgets the matches, the snapshot stays
  TOperationResult R2;
  zrapi::TAResult prev;
  prev.emplace_back(Tagged(5, 3, 9), std::vector<unsigned>{}, 42u);
  prev.emplace_back(Tagged(6), std::vector<unsigned>{}, 43u);
  R2.Init(prev);
  PkSolid* noSuffix = Tagged(5, 3);
  PkSolid* other = Tagged(6, -1, 0);
  EXPECT_EQ(R2.GetThread(noSuffix), 42u);
  EXPECT_EQ(R2.GetThread(other), 43u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(R2.GetThread(3, 9), 42u);  // marks nothing
  EXPECT_EQ(R2.GetThread(3, 1), TOperationResult::ThreadAddResult);
  for (PkSolid* s : {a, b, noSuffix, other})
    s->Release();
}

TEST(OperationResult, PushModifyRemoveAndTheTrace)
{
  zrapi::TAResult list;
  list.emplace_back(nullptr, std::vector<unsigned>{}, 0u);  // the host's placeholder
  TOperationResult R(list);
  PkSolid* a = Box(1, 1, 1);
  R.Push(a, 0xFFFFFFFF);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].m_solid, a);
  EXPECT_EQ(a->GetUseCount(), 1);  // the entry's reference only
  R.Modify(Box(2, 2, 2), 7);
  R.Modify(Box(3, 3, 3), 7);  // no duplicate check
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].m_idThread, 7u);
  EXPECT_NEAR(CalculateVolume(*R.GetSolid(7)), 8, 1e-9);
  PkSolid* ignored = Box(1, 1, 1);
  R.Push(ignored, 0);
  R.Push(nullptr, 9);
  ignored->Release();
  EXPECT_EQ(list.size(), 3u);
  R.Remove(11);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3].m_solid->GetFacesCount(), 0u);
  EXPECT_EQ(list[3].m_idThread, 11u);

  // a matched id already in the list becomes a new body, with a trace line
  zrapi::TAResult prev;
  prev.emplace_back(Tagged(5, 3, 1), std::vector<unsigned>{}, 7u);
  TOperationResult M(prev);
  M.Modify(Box(1, 1, 1), 7);
  TDebugCapture trace;
  PkSolid* again = Tagged(5, 3, 1);
  P7K::SetAttrName(again, TString("Плита"), TString("М-1"), TString(""));
  M.Add(again);
  ASSERT_EQ(prev.size(), 3u);
  EXPECT_EQ(prev[2].m_idThread, TOperationResult::ThreadAddResult);
  ASSERT_EQ(trace.Lines.size(), 1u);
  EXPECT_EQ(trace.Lines[0], " ! Повторне поглинання щось не те Плита М-1");
  // unbound: nothing
  TOperationResult U;
  EXPECT_TRUE(U.Empty());
  U.Push(a, 3);
  EXPECT_EQ(U.GetSolid(3), nullptr);
}

// Bodies of a component, transfer ---------------------------------------------------------------

namespace {

/// An assembly of two placed copies of a part with two bodies, and a body
/// of its own.
class AssemblyTest : public Z3DTest
{
protected:
  zrapi::IZelmarDocumentPtr asmDoc;
  zrapi::IPartPtr top;
  std::vector<zrapi::IPartPtr> placed;
  zrapi::IfComponent* topComp = nullptr;
  std::vector<zrapi::IfComponent*> comps;
  unsigned ids[2] = {0, 0};

  static zrapi::WrapSomething Core(zrapi::IZrUnknown* o) { return zrapi::GetTransferService()->GetCoreObject(o); }

  void SetUp() override
  {
    Z3DTest::SetUp();
    PkSolid* plate = Box(10, 20, 5);
    P7K::SetAttrDC(plate, 3, 0x1FF);
    host.AddBody(part.Get(), plate, L"Плита");
    host.AddBody(part.Get(), Box(1, 1, 1), L"Куб");
    zrapi::DetailSolid* d = Core(part.Get()).component->GetDetailSolid(1);
    ids[0] = d->GetShellThread(0)->GetId();
    ids[1] = d->GetShellThread(1)->GetId();
    ASSERT_TRUE(doc->SaveAs(L"plate.m3d"));
    asmDoc = app.GetDocuments()->Add(zrapi::zrDocumentAssembly, true);
    top = Top(asmDoc);
    topComp = Core(top.Get()).component;
    const double at[2][3] = {{100, 0, 0}, {0, 50, 0}};
    for (int i = 0; i < 2; ++i) {
      zrapi::IPartPtr c = top->GetParts()->AddFromFile(L"plate.m3d", false, false);
      ASSERT_TRUE(c);
      c->SetName(i ? L"Плита:2" : L"Плита:1");
      c->Update();
      zrapi::IPlacement3DPtr p = c->GetPlacement();
      p->SetOrigin(at[i][0], at[i][1], at[i][2]);
      ASSERT_TRUE(c->SetPlacement(p.Get()));
      ASSERT_TRUE(c->UpdatePlacement(false));
      placed.push_back(c);
      zrapi::IfPtr<zrapi::IfComponent, zrapi::IfComponentId> comp(Core(c.Get()).object);
      comps.push_back(comp.Get());
    }
    host.AddBody(top.Get(), Box(2, 2, 2), L"Своё");
  }
};

}  // namespace

TEST_F(AssemblyTest, BodiesOfAnAssemblyDepthFirst)
{
  TASolidZ3D A(16, 16);
  A.Init(topComp, false);
  ASSERT_EQ(A.Count, 5);
  const char* names[] = {"Плита", "Куб", "Плита", "Куб", "Своё"};
  const char* instances[] = {"Плита:1", "Плита:1", "Плита:2", "Плита:2", ""};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(A[i].Name, TString(names[i])) << i;
    EXPECT_EQ(A[i].ComponentName, TString(instances[i])) << i;
    EXPECT_TRUE(A[i].Api7) << i;
    EXPECT_EQ(A[i].Solid, A[i].Oryginal);
    EXPECT_TRUE(A[i].Visible);
  }
  EXPECT_EQ(A[0].Tread, ids[0]);
  EXPECT_EQ(A[0].Detail.Int(), (3 << 16) | 0xFF);
  EXPECT_EQ(A[1].Detail.Int(), 0);
  EXPECT_EQ(A[0].Obj.component, comps[0]);
  // the two records of one host body compare equal; other bodies do not
  TASolidZ3D B(16, 16);
  B.Init(comps[0], false);
  ASSERT_EQ(B.Count, 2);
  EXPECT_TRUE(B[0] == A[0].Obj);
  EXPECT_FALSE(B[0] == A[1].Obj);
  EXPECT_FALSE(B[0] == zrapi::WrapSomething());

  // lookups
  EXPECT_EQ(A.Exist(TDetailCode(3, 7)), &A[0]);  // the detail number alone
  EXPECT_EQ(A.Exist(TDetailCode(4, 0xFF)), nullptr);
  EXPECT_EQ(A.Exist(TString("Своё")), &A[4]);
  EXPECT_EQ(A.Exist(A[3].Solid), &A[3]);
  EXPECT_EQ(A.Exist(ids[1]), &A[1]);
  EXPECT_EQ(A.GetThread(ids[1]), A[1].Solid);

  // a taken thread gives no entry; a null component empties or keeps
  ASSERT_TRUE(host.MarkThreadTaken(placed[0].Get(), ids[1], ids[0]));
  A.Init(topComp, false);
  EXPECT_EQ(A.Count, 4);
  A.Init(nullptr, true);
  EXPECT_EQ(A.Count, 4);
  A.Init(nullptr, false);
  EXPECT_EQ(A.Count, 0);
}

TEST_F(AssemblyTest, ThreadsForModifyAndVisibility)
{
  TASolidZ3D A(16, 16);
  A.Init(comps[0], false);
  ASSERT_EQ(A.Count, 2);
  // an earlier entry of the same thread without a solid is passed over
  TSolidZ3D hollow;
  hollow.Tread = ids[0];
  A.Insert(0, hollow);
  PkSolid* d1 = A.GetThreadForModify(ids[0]);
  PkSolid* d2 = A.GetThreadForModify(ids[0]);
  ASSERT_TRUE(d1 && d2);
  EXPECT_NE(d1, d2);
  EXPECT_NE(d1, A[1].Solid);
  EXPECT_NEAR(CalculateVolume(*d1), 1000, 1e-9);
  d2->Release();
  A.ModifyThread(ids[0], d1);  // the first entry of the thread is the hollow one
  EXPECT_EQ(A[0].Solid, d1);
  EXPECT_EQ(A.GetThreadForModify(ids[0]), d1);
  A.Delete(0);
  A[0].Set(d1);
  EXPECT_TRUE(A[0].IsModify());
  EXPECT_EQ(A.GetThreadForModify(ids[0]), d1);
  Integer detail = 0;
  EXPECT_TRUE(P7K::GetAttrDC(d1, detail));  // the attributes of the solid replaced
  EXPECT_EQ(detail, 3);
  A.ReInit();
  EXPECT_FALSE(A[0].IsModify());
  EXPECT_EQ(A[0].Solid, A[0].Oryginal);
  d1->Release();

  // results: modified bodies keep their ids, the others are removed
  zrapi::TAResult list;
  TOperationResult R(list);
  PkSolid* changed = A.GetThreadForModify(ids[1]);
  A.ModifyThread(ids[1], changed);
  R.Add(A);
  R.Remove(A);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].m_solid, changed);
  EXPECT_EQ(list[0].m_idThread, ids[1]);
  EXPECT_EQ(list[1].m_idThread, ids[0]);
  EXPECT_EQ(list[1].m_solid->GetFacesCount(), 0u);

  // visibility: no host call when nothing changes
  A.ReInit();
  J().Clear();
  EXPECT_FALSE(A[0].SetVisible(true));
  EXPECT_EQ(J().Count("IBody"), 0u);
  EXPECT_TRUE(A[0].SetVisible(false));
  EXPECT_TRUE(A[0].Api7->GetHidden());
  EXPECT_FALSE(A[0].Visible);
  EXPECT_FALSE(placed[0]->GetHidden());
  // a standard part's body hides its whole part
  ASSERT_TRUE(host.SetStandardPart(placed[1].Get(), true));
  TASolidZ3D S(16, 16);
  S.Init(comps[1], false);
  ASSERT_EQ(S.Count, 2);
  EXPECT_TRUE(S[0].Standart);
  EXPECT_TRUE(S[0].SetVisible(false));
  EXPECT_FALSE(S[0].Visible);
  EXPECT_TRUE(placed[1]->GetHidden());
}

TEST_F(AssemblyTest, FacesOfOtherComponentsAreTransformedCopies)
{
  TASolidZ3D A(16, 16);
  A.Init(comps[0], false);
  PkFace* own = A[0].Solid->GetFace(0);
  zrapi::IfSomething* face = comps[0]->FindObject(zrapi::ot_Face, own->GetName());
  ASSERT_TRUE(face);
  face->Release();
  PkCube ownBox;
  own->GetGabarit(ownBox);
  // no edit component, or the face's own: the host's face
  EXPECT_EQ(GetPkFace(zrapi::WrapSomething(face, comps[0], nullptr)), own);
  EXPECT_EQ(GetPkFace(zrapi::WrapSomething(face, comps[0], comps[0])), own);
  // within the assembly: a copy moved by the placement
  PkFace* moved = GetPkFace(zrapi::WrapSomething(face, comps[0], topComp));
  ASSERT_TRUE(moved);
  EXPECT_NE(moved, own);
  PkCube box;
  moved->GetGabarit(box);
  EXPECT_NEAR(box.pmin.x, ownBox.pmin.x + 100, 1e-9);
  EXPECT_NEAR(box.pmax.y, ownBox.pmax.y, 1e-9);
  moved->Release();
  // no matrix from one instance into the other: an untransformed copy
  PkFace* copy = GetPkFace(zrapi::WrapSomething(face, comps[0], comps[1]));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, own);
  copy->GetGabarit(box);
  EXPECT_NEAR(box.pmin.x, ownBox.pmin.x, 1e-9);
  copy->Release();
  EXPECT_EQ(GetPkFace(zrapi::WrapSomething()), nullptr);

  // a body's solid through its final thread
  UInteger final = 0;
  EXPECT_EQ(GetSolidFrom(A[1].Obj, &final), A[1].Solid);
  EXPECT_EQ(final, ids[1]);
  final = 77;
  EXPECT_EQ(GetSolidFrom(zrapi::WrapSomething(A[1].Obj.object, nullptr, nullptr), &final), nullptr);
  EXPECT_EQ(final, 77u);
  // API object and back
  zrapi::IZelmarAPIObjectPtr api = Transfer(A[0].Obj);
  EXPECT_TRUE(zrapi::IsSameObject(api, A[0].Api7));
  EXPECT_EQ(Transfer(api).object, A[0].Obj.object);
  EXPECT_FALSE(Transfer(zrapi::IZelmarAPIObjectPtr()).Valid());
}

TEST_F(AssemblyTest, EdgeAndCurveOfAHostEdge)
{
  zrapi::IEdgePtr e = Add(Box(3, 4, 5))->GetEdges().at(0);
  zrapi::WrapSomething w = zrapi::GetTransferService()->GetCoreObject(e.Get());
  PkCurveEdge* k = GetPkCurveEdge(w);
  EXPECT_EQ(k, zrapi::GetTransferService()->GetEdge(e.Get()));
  EXPECT_TRUE(GetPkCurve3D(w));
  EXPECT_EQ(GetPkCurveEdge(zrapi::WrapSomething()), nullptr);
  EXPECT_EQ(GetVertex(w), nullptr);  // an edge is no vertex
  // a vertex: the kernel vertex at its point, none once the body's solid changed
  zrapi::IVertexPtr v = e->GetVertex(true);
  ASSERT_TRUE(v);
  zrapi::WrapSomething wv = zrapi::GetTransferService()->GetCoreObject(v.Get());
  PkVertex* kv = GetVertex(wv);
  ASSERT_TRUE(kv);
  double x, y, z;
  v->GetPoint(x, y, z);
  EXPECT_EQ(kv->GetCartPoint().x, x);
  EXPECT_EQ(kv->GetCartPoint().z, z);
  EXPECT_EQ(kv, k->GetBegVertex());
  // API objects are looked up under the active document (the assembly here)
  EXPECT_FALSE(Transfer(wv));
}

// Lookup, references, specification -------------------------------------------------------------

TEST_F(ToyTest, FindFeaturesByTypeAndName)
{
  const TString type(kToyGuid);
  zrapi::IUserObject3DPtr a = Built(1);
  zrapi::IUserObject3DPtr b = Built(2);
  zrapi::IModelObjectPtr(a)->SetName(L"Одна");
  zrapi::IModelObjectPtr(b)->SetName(L"Одна");
  zrapi::IfComponent* comp = PartComponent();

  EXPECT_EQ(FindPluginZ3D(comp, type).object, Core(a.Get()).object);
  EXPECT_EQ(FindPluginZ3D(comp, type).component, comp);
  EXPECT_TRUE(zrapi::IsSameObject(FindPluginZ3D(part, type), a));
  EXPECT_EQ(FindByTypeName(comp, zrapi::ot_UserObjectOperation, TString("Одна")).object, Core(b.Get()).object);
  EXPECT_FALSE(FindByTypeName(comp, zrapi::ot_UserObjectOperation, TString("Другая")).Valid());

  // the host reports the type without braces: only the plug-in search adds them
  host.SetGuidWithoutBraces(true);
  EXPECT_EQ(FindPluginObj(comp, type, false).object, Core(a.Get()).object);
  EXPECT_FALSE(FindPluginZ3D(comp, type).Valid());
  host.SetGuidWithoutBraces(false);

  // a later feature of another type, then the rollback point before it
  const wchar_t* otherW = L"{00000000-1111-2222-3333-444444444444}";
  zrapi::IUserObject3DPtr c = AddFeature(otherW);
  c->Update();  // no operation of that type: only listed
  const TString other("{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(FindPluginObj(comp, other, true).object, Core(c.Get()).object);
  ASSERT_TRUE(host.SetRollbackPoint(part.Get(), 2));
  EXPECT_FALSE(FindPluginObj(comp, other, true).Valid());
  EXPECT_EQ(FindPluginObj(comp, other, true).component, comp);
  EXPECT_EQ(FindPluginObj(comp, other, false).object, Core(c.Get()).object);
  ASSERT_TRUE(host.SetRollbackPoint(part.Get(), -1));
  // excluded features are not seen
  a->GetFeature()->SetExcluded(true);
  EXPECT_EQ(FindPluginObj(comp, type, false).object, Core(b.Get()).object);
  EXPECT_FALSE(FindPluginObj(nullptr, type, false).Valid());

  // shell threads by id
  const unsigned id = ResultOf(b).at(0).m_idThread;
  zrapi::WrapSomething t = FindShellThreadByID(*comp, id);
  EXPECT_TRUE(t.Valid());
  zrapi::WrapSomething none = FindShellThreadByID(*comp, 999);
  EXPECT_FALSE(none.Valid());
  EXPECT_EQ(none.component, comp);
  EXPECT_EQ(none.editComponent, comp);
}

TEST_F(ToyTest, ASearchForAFeatureAsksOnlyThoseOfItsTypeWhetherTheyAreLeftOut)
{
  // A toy feature, then features of another type, as the punches come
  // before the package a punch looks for.
  zrapi::IUserObject3DPtr a = Built(1);
  const wchar_t* otherW = L"{00000000-1111-2222-3333-444444444444}";
  std::vector<zrapi::IUserObject3DPtr> others;
  for (int i = 0; i < 12; ++i) {
    others.push_back(AddFeature(otherW));
    others.back()->Update();
  }
  const TString other("{00000000-1111-2222-3333-444444444444}");
  zrapi::IfComponent* comp = PartComponent();
  zrapi::Journal& log = host.GetJournal();
  const auto asked = [&] { return log.Count("IfFeature", "IsExcluded") + log.Count("IfFeature", "IsRolledBack"); };

  // Not there at all: every type read, no feature asked more.
  log.Clear();
  EXPECT_FALSE(FindPluginObj(comp, TString("{99999999-1111-2222-3333-444444444444}"), true).Valid());
  EXPECT_EQ(log.Count("IfBasePluginObject", "GetTypeGuid"), 13u);
  EXPECT_EQ(asked(), 0u);
  // The first of the other type, past the toy, asked alone.
  log.Clear();
  EXPECT_EQ(FindPluginObj(comp, other, true).object, Core(others[0].Get()).object);
  EXPECT_EQ(asked(), 2u);
  // One left out is passed over for the next of its type.
  others[0]->GetFeature()->SetExcluded(true);
  log.Clear();
  EXPECT_EQ(FindPluginObj(comp, other, false).object, Core(others[1].Get()).object);
  EXPECT_EQ(asked(), 2u);
  // A type given without braces by the host matches the braced one asked.
  host.SetGuidWithoutBraces(true);
  log.Clear();
  EXPECT_EQ(FindPluginObj(comp, TString(kToyGuid), false).object, Core(a.Get()).object);
  EXPECT_EQ(asked(), 1u);
  host.SetGuidWithoutBraces(false);
}

TEST_F(ToyTest, NewFeatureOfAPluginType)
{
  drApi::MA.SetPart(part);
  zrapi::WrapSomething w = drPluginZ3D(kToyGuidW, 307);
  ASSERT_TRUE(w.Valid());
  ASSERT_TRUE(R().Obj3D);
  zrapi::IUserObject3DPtr u(R().Obj3D);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->GetUserParameters()->GetIdentifier(), kToyGuidW);
  EXPECT_EQ(u->GetUserParameters()->GetCommandId(), 307);
  EXPECT_EQ(u->GetUserParameters()->GetModuleName(), drApi::ToWide(R().ModuleName));
  EXPECT_EQ(Core(u.Get()).object, w.object);
  drApi::MA.SetPart(nullptr);
  EXPECT_FALSE(drPluginZ3D(kToyGuidW, 307).Valid());
  EXPECT_FALSE(R().Obj3D);
}

TEST_F(ToyTest, ReferencesOfAFeature)
{
  zrapi::IUserObject3DPtr u = Built(3);
  std::vector<zrapi::IFacePtr> faces = Add(Box(4, 4, 4))->GetFaces();
  auto ws = [&](int i) { return Core(faces[static_cast<std::size_t>(i)].Get()); };
  TReferences R;
  EXPECT_FALSE(R.Add(ws(0)));  // unbound
  EXPECT_EQ(R.Count(), 0);
  zrapi::WrapSomething w = Core(u.Get());
  R.Init(w);
  EXPECT_FALSE(R.Add(zrapi::WrapSomething()));
  R.Set(0, ws(0));
  ASSERT_EQ(R.Count(), 1);
  R.Insert(5, ws(1));
  R.Add(ws(2));
  ASSERT_EQ(R.Count(), 3);
  R.Set(0, ws(3));
  EXPECT_EQ(R.GetWS(0).object, ws(3).object);
  EXPECT_EQ(R.GetWS(1).object, ws(1).object);
  EXPECT_FALSE(R.GetWS(3).Valid());
  EXPECT_TRUE(zrapi::IsSameObject(R.GetApi7(2), faces[2]));
  EXPECT_FALSE(R.GetApi7(-1));
  R.Insert(1, ws(4));
  EXPECT_EQ(R.GetWS(1).object, ws(4).object);
  R.Set(1, zrapi::IModelObjectPtr(faces[5]));
  EXPECT_EQ(R.GetWS(1).object, ws(5).object);

  drApi::TAOfComEntity E(8);
  R.GetFrom(R.Count(), E);
  EXPECT_EQ(E.Count, 0);
  R.GetFrom(2, E);
  ASSERT_EQ(E.Count, 2);
  EXPECT_TRUE(zrapi::IsSameObject(E[0], faces[1]));
  drApi::TAOfComEntity two(8);
  two.Add(zrapi::IModelObjectPtr(faces[0]));
  two.Add(zrapi::IModelObjectPtr(faces[2]));
  R.SetFrom(1, two);
  ASSERT_EQ(R.Count(), 3);
  EXPECT_EQ(R.GetWS(0).object, ws(3).object);
  EXPECT_EQ(R.GetWS(1).object, ws(0).object);
  EXPECT_EQ(R.GetWS(2).object, ws(2).object);
  R.SetFrom(10, two);  // beyond the count: everything kept, the set appended
  EXPECT_EQ(R.Count(), 5);
  EXPECT_TRUE(R.Clear());
  EXPECT_EQ(R.Count(), 0);
  R.Insert(3, ws(1));
  EXPECT_EQ(R.Count(), 1);

  // All at once, as one by one, with the container asked for once.
  R.Clear();
  for (int i = 0; i < 6; ++i)
    R.Add(ws(i));
  host.GetJournal().Clear();
  const std::vector<zrapi::WrapSomething> all = R.GetAllWS(1);
  EXPECT_EQ(host.GetJournal().Count("IfUserObject3D", "GetReferences"), 1u);
  ASSERT_EQ(all.size(), 5u);
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(all[static_cast<std::size_t>(i - 1)].object, R.GetWS(i).object) << i;
    EXPECT_EQ(all[static_cast<std::size_t>(i - 1)].component, R.GetWS(i).component) << i;
  }
  EXPECT_EQ(R.GetAllWS(-3).size(), 6u);
  EXPECT_TRUE(R.GetAllWS(6).empty());
  R.Unbind();
  EXPECT_TRUE(R.GetAllWS(0).empty());
}

TEST_F(ToyTest, SpecificationSections)
{
  using namespace Spc;
  EXPECT_EQ(GetSectionByType(0), 65535);
  EXPECT_EQ(GetSectionByType(6), 65535);
  const unsigned short sections[] = {15, 20, 25, 30, 35};
  for (Integer k = 1; k <= 5; ++k) {
    EXPECT_EQ(GetSectionByType(k), sections[k - 1]);
    EXPECT_EQ(GetTypeBySection(sections[k - 1]), k);
  }
  EXPECT_EQ(GetTypeBySection(65535), spSecUnknown);
  EXPECT_EQ(GetTypeBySection(21), spSecUnknown);

  zrapi::IUserObject3DPtr u = Built(3);
  const unsigned id = ResultOf(u).at(0).m_idThread;
  zrapi::WrapSomething body = FindShellThreadByID(*PartComponent(), id);
  Set(body, 7, zrapi::psnDetails, TString(""));
  zrapi::SpecificationRecord r = host.Specification(Bodies().at(0).Get());
  EXPECT_TRUE(r.Used);
  EXPECT_EQ(r.SectionName, L"Стандартные изделия");
  EXPECT_EQ(r.SectionNumber, 20);
  EXPECT_EQ(r.Note, L"");
  EXPECT_EQ(r.Position, L"7");
  Set(zrapi::WrapSomething(body.object, nullptr, nullptr), 9, zrapi::psnDetails, TString("x"));
  EXPECT_EQ(host.Specification(Bodies().at(0).Get()).Position, L"7");  // nothing without a component
}
