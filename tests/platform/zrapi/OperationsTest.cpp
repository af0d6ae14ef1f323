// The model tree of operations: plug-in features rebuilt through the
// registry, result lists turned into bodies with stable thread ids, take
// links, error texts, variables, edit mode with its temporary object,
// saving and reopening, and the detail solids of assembly instances.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "HostFixture.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStepAssembly.h"
#include "platform/zrapi/DocumentExport.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkName.h"

using namespace zrapi;

namespace {

constexpr const char* kToyGuid = "{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}";

/// A toy operation: records its calls and fills the result list through
/// `Build`.
struct ToyOp : BaseOperation3DPlugin {
  std::vector<std::string> Calls;
  std::vector<WrapSomething> Wraps;
  std::function<void(TAResult&, const WrapSomething&)> Build;
  bool RebuildOperation(WrapSomething w) override {
    Calls.push_back("Rebuild");
    Wraps.push_back(w);
    IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> op(w.object);
    if (op && Build) Build(op->GetResult(), w);
    return true;
  }
  void PostRebuildOperation(WrapSomething) override { Calls.push_back("Post"); }
  void PostAddFeature(WrapSomething) override { Calls.push_back("PostAdd"); }
  void PostUpdateFeature(WrapSomething) override { Calls.push_back("PostUpdate"); }
};

ToyOp* toy = nullptr;
BaseOperation3DPlugin* ToyInstance() { return toy; }

/// True when `o` answers the host-core interface `id`.
bool Answers(IfSomething* o, unsigned id) {
  auto* i = static_cast<IfSomething*>(o->QueryIf(id));
  if (i) i->Release();
  return i != nullptr;
}

double Volume(PkSolid* s) { return s ? CalculateVolume(*s) : -1; }
double Volume(const IBodyPtr& b) { return Volume(GetTransferService()->GetSolid(b.Get())); }

class OperationsTest : public HostTest {
 protected:
  ToyOp op;
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);

  void SetUp() override {
    toy = &op;
    PkUuid u;
    ASSERT_TRUE(u.FromString(kToyGuid));
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&u, &ToyInstance));
    EXPECT_FALSE(host.OperationRegistry()->RegisterPlugin(&u, &ToyInstance));  // the first stands
  }
  void TearDown() override { toy = nullptr; }

  static IUserObjects3DPtr Objects(const IPartPtr& p) { return IModelContainerPtr(p)->GetUserObjects3D(); }
  /// A new plug-in feature of the toy operation (not yet updated).
  IUserObject3DPtr AddFeature(const IPartPtr& p, const std::wstring& guid = L"{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}") {
    IUserObject3DPtr u(Objects(p)->Add(o3d_UserObjectOperation));
    u->GetUserParameters()->SetIdentifier(guid);
    return u;
  }
  static WrapSomething Core(IZrUnknown* o) { return GetTransferService()->GetCoreObject(o); }
  IfComponent* PartComponent() { return Core(part.Get()).component; }
  DetailSolid* Detail() { return PartComponent()->GetDetailSolid(0); }
  std::vector<IBodyPtr> Bodies() { return IFeaturePtr(part)->GetBodies(); }
  static unsigned ThreadOf(const IBodyPtr& b) {
    IfPtr<IfShellThread, IfShellThreadId> t(Core(b.Get()).object);
    return t ? t->GetThreadId() : 0;
  }
  bool Rebuild() { return IZelmarDocument3DPtr(doc)->RebuildDocument(true); }
  /// Saves the document as `name` in the projects' folder, closes it and
  /// opens the file again.
  void SaveAndReopen(const std::string& name) {
    ASSERT_TRUE(doc->SaveAs(FromUtf8(name)));
    ASSERT_TRUE(doc->Close(false));
    doc = app.GetDocuments()->Open(InProjects(name), true, false);
    ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
    part = Top(doc);
  }
};

/// Pushes one box of the given height: as a new body first, then under the
/// id the host wrote back.
std::function<void(TAResult&, const WrapSomething&)> OneBox(double* height) {
  return [height](TAResult& r, const WrapSomething&) {
    unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
    r.clear();
    r.emplace_back(Box(10, 10, *height), std::vector<unsigned>{}, id);
  };
}

/// Pushes one box as high as the feature's block's first byte (1 without
/// one): as a new body first, then under the id the host wrote back.
void BoxAsHighAsItsBlock(TAResult& r, const WrapSomething& w) {
  IfPtr<IfLibraryObject, IfLibraryObjectId> lib(w.object);
  const double h = lib && lib->GetSize() > 0 ? lib->GetData()[0] : 1;
  unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
  r.clear();
  r.emplace_back(Box(10, 10, h), std::vector<unsigned>{}, id);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Writes a document file changed in place with its checksum set anew, so
/// that the changed block itself is what the reader judges.
void WriteWithChecksum(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
  const std::size_t header = 8 + 4 + 4 + 8 + 4;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = header; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  std::memcpy(bytes.data() + header - 4, &crc, 4);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// An L-shaped prism of height `h`: 8 faces.
PkSolid* LPrism(double h) {
  auto* l = new PkContour;
  PkCartPoint p[] = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  for (int i = 0; i < 6; ++i) l->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 6]));
  RPArray<PkContour> cs;
  cs.Add(l);
  return Extruded(cs, h);
}

}  // namespace

TEST_F(OperationsTest, FeatureIsRebuiltInTreeOrderUpToTheRollbackPoint) {
  double h = 1;
  op.Build = OneBox(&h);
  IUserObject3DPtr a = AddFeature(part);
  EXPECT_TRUE(op.Calls.empty());  // no rebuild before the first update
  ASSERT_TRUE(a->Update());
  ASSERT_EQ(op.Calls, (std::vector<std::string>{"Rebuild", "PostAdd"}));
  const WrapSomething& w = op.Wraps[0];
  for (unsigned id : {IfUserObject3DId, IfUserObjectOperation3DId, IfBasePluginObjectId, IfFeatureId, IfLibraryObjectId,
                      IfPermanentDimensionsOwnerId})
    EXPECT_TRUE(Answers(w.object, id)) << id;
  EXPECT_EQ(w.component, PartComponent());
  EXPECT_EQ(w.object, Core(a.Get()).object);
  EXPECT_FALSE(Answers(w.object, IfShellThreadId));  // a feature is no body
  EXPECT_FALSE((IfPtr<IfUserObject3D, IfUserObject3DId>(nullptr)));
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_NEAR(Volume(Bodies()[0]), 100, 1e-6);

  IUserObject3DPtr b = AddFeature(part);
  ASSERT_TRUE(b->Update());
  op.Calls.clear();
  op.Wraps.clear();
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(op.Wraps.size(), 2u);
  EXPECT_EQ(op.Wraps[0].object, Core(a.Get()).object);
  EXPECT_EQ(op.Wraps[1].object, Core(b.Get()).object);
  EXPECT_EQ(op.Calls, (std::vector<std::string>{"Rebuild", "Post", "Rebuild", "Post"}));

  // excluded: not rebuilt, its body leaves the model
  a->GetFeature()->SetExcluded(true);
  op.Wraps.clear();
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(op.Wraps.size(), 1u);
  EXPECT_EQ(op.Wraps[0].object, Core(b.Get()).object);
  EXPECT_EQ(Bodies().size(), 1u);
  IfPtr<IfFeature, IfFeatureId> fa(Core(a.Get()).object);
  EXPECT_TRUE(fa->IsExcluded());
  a->GetFeature()->SetExcluded(false);

  // after the rollback point: not rebuilt, reported rolled back
  ASSERT_TRUE(host.SetRollbackPoint(part.Get(), 1));
  op.Wraps.clear();
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(op.Wraps.size(), 1u);
  EXPECT_EQ(op.Wraps[0].object, Core(a.Get()).object);
  EXPECT_TRUE(b->GetFeature()->GetRolledBack());
  EXPECT_FALSE(a->GetFeature()->GetRolledBack());
  PartRebuildResult* history = PartComponent()->GetPartRebuildResult();
  ASSERT_TRUE(history);
  EXPECT_EQ(history->ObjectCount(), 2);
  EXPECT_EQ(history->GetCurrentIndex(), 0);
  EXPECT_EQ(history->GetHighestIndex(), 1);
}

TEST_F(OperationsTest, ResultListMakesReplacesAndTakesBodies) {
  double h = 2;
  op.Build = OneBox(&h);
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> resA(Core(a.Get()).object);
  unsigned id = resA->GetResult().front().m_idThread;
  EXPECT_NE(id, NewThreadId);
  EXPECT_NE(id, 0u);
  IBodyPtr body = Bodies().at(0);
  EXPECT_EQ(ThreadOf(body), id);

  // the same id with a new solid replaces the same body's solid
  h = 3;
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_TRUE(IsSameObject(Bodies()[0], body));
  EXPECT_NEAR(Volume(body), 300, 1e-6);
  EXPECT_EQ(resA->GetResult().front().m_idThread, id);

  // a later feature removes it and makes a new body
  unsigned firstOfB = 0;
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object) return OneBox(&h)(r, w);
    unsigned own = r.size() == 2 ? r[1].m_idThread : NewThreadId;
    r.clear();
    r.emplace_back(new PkSolid(), std::vector<unsigned>{}, id);  // an empty solid removes the body
    r.emplace_back(Box(5, 5, 5), std::vector<unsigned>{}, own);
  };
  IUserObject3DPtr b = AddFeature(part);
  ASSERT_TRUE(b->Update());
  IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> resB(Core(b.Get()).object);
  firstOfB = resB->GetResult()[1].m_idThread;
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_NEAR(Volume(Bodies()[0]), 125, 1e-6);
  DetailSolid* d = Detail();
  EXPECT_EQ(d->GetThreadIdTake(id), firstOfB);
  EXPECT_EQ(d->GetFinalId(id), firstOfB);
  EXPECT_EQ(d->GetThreadIdTake(firstOfB), NewThreadId);
  EXPECT_EQ(d->GetResultHolderById(id), nullptr);
  EXPECT_EQ(PartComponent()->GetPartItem(id), nullptr);
  ASSERT_EQ(d->ShellThreadCount(), 2);  // the taken thread stays listed
  EXPECT_NE(d->GetResultHolderById(firstOfB), nullptr);
  EXPECT_NEAR(Volume(d->GetResultHolderById(firstOfB)->GetPartSolid()), 125, 1e-6);
  IfSomething* final = d->FindFinalById(id);
  ASSERT_TRUE(final);
  EXPECT_TRUE(IsSameObject(GetTransferService()->GetApiObject(WrapSomething(final, PartComponent(), PartComponent())),
                           Bodies()[0]));
  // the proxy name of a thread id finds its body
  IfSomething* found = PartComponent()->FindObject(ot_ShellThreadsObj, PkNameMaker(0).MakeName({firstOfB}));
  ASSERT_TRUE(found);
  EXPECT_EQ(found, final);
  found->Release();
  EXPECT_EQ(PartComponent()->FindObject(ot_ShellThreadsObj, PkNameMaker(0).MakeName({999u})), nullptr);

  // an id the part does not hold is refused with an error text
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (w.object != Core(b.Get()).object) return OneBox(&h)(r, w);
    r.clear();
    r.emplace_back(Box(1, 1, 1), std::vector<unsigned>{}, 777u);
  };
  host.GetJournal().Clear();
  EXPECT_FALSE(Rebuild());  // a feature has errors
  EXPECT_EQ(host.GetJournal().Count("Host", "RefuseBody"), 1u);
  IfPtr<IfUserObject3D, IfUserObject3DId> ub(Core(b.Get()).object);
  ASSERT_EQ(ub->GetErrors().size(), 1u);
  EXPECT_EQ(ub->GetErrors()[0], "body id 777 is not in the part");
  // feature b no longer lists its own body: it is gone; a's body is back
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_TRUE(IsSameObject(Bodies()[0], body));
}

TEST_F(OperationsTest, AFeatureChangingABodyOfThePartStartsFromItAtEveryRebuild) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 10, 1));
  const unsigned id = ThreadOf(body);
  // The feature doubles the height of the body it is given.
  std::vector<double> given;
  op.Build = [&](TAResult& r, const WrapSomething&) {
    PartItem* item = PartComponent()->GetPartItem(id);
    const double v = item ? Volume(item->GetSolid()) : -1;
    given.push_back(v);
    r.clear();
    r.emplace_back(Box(10, 10, v / 50), std::vector<unsigned>{}, id);
  };
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  EXPECT_NEAR(Volume(body), 200, 1e-6);
  ASSERT_TRUE(Rebuild());
  ASSERT_TRUE(a->Update());
  ASSERT_EQ(given.size(), 3u);
  for (double v : given) EXPECT_NEAR(v, 100, 1e-6);
  EXPECT_NEAR(Volume(body), 200, 1e-6);
  ASSERT_EQ(body->GetFaces().size(), 6u);
  // Without the feature the body is the part's own again.
  a->GetFeature()->SetExcluded(true);
  ASSERT_TRUE(Rebuild());
  EXPECT_NEAR(Volume(body), 100, 1e-6);
}

TEST_F(OperationsTest, ABodyAFeatureChangedIsSavedAsItsInputAndRebuildsTheSameAfterReopen) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 10, 1));
  const unsigned id = ThreadOf(body);
  // The feature doubles the height of the body it is given.
  op.Build = [&](TAResult& r, const WrapSomething&) {
    PartItem* item = PartComponent()->GetPartItem(id);
    const double v = item ? Volume(item->GetSolid()) : -1;
    r.clear();
    r.emplace_back(Box(10, 10, v / 50), std::vector<unsigned>{}, id);
  };
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  ASSERT_NEAR(Volume(body), 200, 1e-6);
  ASSERT_TRUE(doc->SaveAs(L"doubled.m3d"));
  EXPECT_NEAR(Volume(body), 200, 1e-6);  // the saving session keeps its body
  doc->Close(false);

  doc = app.GetDocuments()->Open(InProjects("doubled.m3d"), true, false);
  ASSERT_TRUE(doc);
  part = Top(doc);
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_NEAR(Volume(Bodies()[0]), 200, 1e-6);  // as the last rebuild left it
  ASSERT_TRUE(Rebuild());
  EXPECT_NEAR(Volume(Bodies()[0]), 200, 1e-6);  // the feature doubles the part's own body, not its result
  ASSERT_TRUE(Rebuild());
  EXPECT_NEAR(Volume(Bodies()[0]), 200, 1e-6);
}

TEST_F(OperationsTest, PlaceholderEntryIsFilledAndWireFramesStayData) {
  double h = 1;
  op.Build = [&](TAResult& r, const WrapSomething&) {
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().m_idThread, 0u);
    EXPECT_EQ(r.front().m_solid, nullptr);
    r.front().SetSolid(Box(2, 2, h));
    r.front().m_idThread = NewThreadId;
  };
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(host.AddPlaceholderResult(a.Get()));
  ASSERT_TRUE(a->Update());
  EXPECT_EQ(Bodies().size(), 1u);

  IModelObjectPtr wire = Objects(part)->Add(o3d_UserWireFrame3D);
  ASSERT_TRUE(wire);
  EXPECT_EQ(wire->GetModelObjectType(), o3d_UserWireFrame3D);
  EXPECT_FALSE((IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId>(Core(wire.Get()).object)));
  EXPECT_FALSE(Objects(part)->Add(o3d_body));
  EXPECT_EQ(Objects(part)->GetCount(), 2);
}

TEST_F(OperationsTest, ErrorTextsOfARebuildReplaceThePreviousOnes) {
  const std::string first = "\xCE\xF8\xE8\xE1\xEA\xE0";  // "Ошибка" in the single-byte code page
  std::string text = first;
  op.Build = [&](TAResult&, const WrapSomething& w) {
    IfPtr<IfUserObject3D, IfUserObject3DId> u(w.object);
    u->AddError(text, 1);
  };
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  IfPtr<IfUserObject3D, IfUserObject3DId> u(Core(a.Get()).object);
  EXPECT_EQ(u->GetErrors(), std::vector<std::string>{first});
  auto logged = host.GetJournal().Last("IfUserObject3D", "AddError");
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->Values[0], "Ошибка");
  EXPECT_EQ(a->GetFeature()->GetValid(), 0);
  text = "second";
  EXPECT_FALSE(Rebuild());
  EXPECT_EQ(u->GetErrors(), std::vector<std::string>{"second"});
  // outside a rebuild texts are appended
  u->AddError("third", 1);
  EXPECT_EQ(u->GetErrors().size(), 2u);
}

TEST_F(OperationsTest, ExceptionsOfTheLibraryBecomeErrorTexts) {
  op.Build = [](TAResult&, const WrapSomething&) { throw std::runtime_error("boom"); };
  IUserObject3DPtr a = AddFeature(part);
  IUserObject3DPtr b = AddFeature(part);
  ASSERT_TRUE(a->Update());
  op.Build = nullptr;
  ASSERT_TRUE(host.SetRebuildThrows(a.Get(), "PostRebuildOperation"));
  op.Calls.clear();
  ASSERT_TRUE(b->Update());  // a throws in its post-call, b goes on
  EXPECT_EQ(op.Calls, (std::vector<std::string>{"Rebuild", "Rebuild", "PostAdd"}));
  IfPtr<IfUserObject3D, IfUserObject3DId> u(Core(a.Get()).object);
  ASSERT_EQ(u->GetErrors().size(), 1u);
  EXPECT_NE(u->GetErrors()[0].find("PostRebuildOperation"), std::string::npos);
  auto e = host.GetJournal().Last("BaseOperation3DPlugin", "PostRebuildOperation");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Result.rfind("threw", 0), 0u);
  // a host-core call injected to throw inside the operation, and one to fail
  ASSERT_TRUE(host.SetRebuildThrows(a.Get(), ""));
  std::int64_t size = -1;
  op.Build = [&](TAResult&, const WrapSomething& w) {
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(w.object);
    size = lib->GetSize();
  };
  host.GetFailures().Inject("IfLibraryObject", "GetSize", FailMode::Throw, 1);
  host.GetFailures().Inject("IfUserObject3D", "GetMainName", FailMode::False, 1);
  IfPtr<IfUserObject3D, IfUserObject3DId> ub(Core(b.Get()).object);
  EXPECT_EQ(ub->GetMainName(), 0u);
  EXPECT_NE(ub->GetMainName(), 0u);
  EXPECT_FALSE(Rebuild());
  ASSERT_EQ(u->GetErrors().size(), 1u);
  EXPECT_NE(u->GetErrors()[0].find("GetSize"), std::string::npos);
  EXPECT_EQ(size, 0);  // the second feature's call went through
}

TEST_F(OperationsTest, HostSetVariableIsValidForOneRebuild) {
  std::vector<std::pair<bool, double>> seen;
  op.Build = [&](TAResult&, const WrapSomething& w) {
    IfPtr<IfUserObject3D, IfUserObject3DId> u(w.object);
    VarContainer& vars = u->GetVariables();
    if (!vars.count(5)) vars[5] = std::make_unique<VarDouble>(10.0, 0, nullptr, L"H", nullptr, 0.0, 50000000.0);
    auto* v = dynamic_cast<VarParameter*>(vars[5].get());
    seen.emplace_back(v->operator()(), v->GetValue());
  };
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  ASSERT_TRUE(host.SetFeatureVariable(a.Get(), 5, 42));
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(false, 10.0));
  EXPECT_EQ(seen[1], std::make_pair(true, 42.0));
  EXPECT_EQ(seen[2], std::make_pair(false, 42.0));
  EXPECT_FALSE(host.SetFeatureVariable(a.Get(), 6, 1));  // no such variable
}

TEST_F(OperationsTest, EditModeCommitsOrDropsTheTemporaryObject) {
  // the box height is the block's first byte
  op.Build = [](TAResult& r, const WrapSomething& w) {
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(w.object);
    double hh = lib && lib->GetSize() ? lib->GetData()[0] : 1;
    unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
    r.clear();
    r.emplace_back(Box(10, 10, hh), std::vector<unsigned>{}, id);
  };
  auto setBlock = [](IfSomething* o, std::uint8_t v) {
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(o);
    lib->SetData(new std::uint8_t[1]{v}, 1, 1);
  };
  IUserObject3DPtr a = AddFeature(part);
  setBlock(Core(a.Get()).object, 2);
  ASSERT_TRUE(a->Update());
  EXPECT_NEAR(Volume(Bodies()[0]), 200, 1e-6);

  IZelmarDocument3DPtr d3(doc);
  auto tmpOf = [&]() {
    api_core::IBaseObject* base = GetBaseObjectFromZrAPI(a.Get());
    auto* entity = static_cast<api_core::ISelfEntity*>(base->QueryCore(api_core::cokSelfEntity));
    return entity->GetSelfUserObject()->GetTmpObject();
  };
  ASSERT_TRUE(d3->SetEditFeature(a->GetFeature().Get()));
  EXPECT_TRUE(d3->GetEditMode());
  EXPECT_TRUE(IsSameObject(d3->GetEditObject(), a));
  WrapSomething tmp = tmpOf();
  ASSERT_TRUE(tmp.Valid());
  EXPECT_NE(tmp.object, Core(a.Get()).object);
  EXPECT_EQ(tmp.component, PartComponent());
  EXPECT_EQ(tmpOf().object, tmp.object);  // one temporary object per edit
  setBlock(tmp.object, 5);
  IfPtr<IfLibraryObject, IfLibraryObjectId> lib(Core(a.Get()).object);
  EXPECT_EQ(lib->GetData()[0], 2);  // not committed yet
  ASSERT_TRUE(a->Update());
  EXPECT_EQ(lib->GetData()[0], 5);
  EXPECT_NEAR(Volume(Bodies()[0]), 500, 1e-6);

  // a second edit ended by the feature's own update is dropped
  tmp = tmpOf();
  setBlock(tmp.object, 9);
  ASSERT_TRUE(IModelObjectPtr(a)->Update());
  EXPECT_EQ(lib->GetData()[0], 5);
  EXPECT_NEAR(Volume(Bodies()[0]), 500, 1e-6);
  ASSERT_TRUE(d3->SetEditFeature(nullptr));
  EXPECT_FALSE(d3->GetEditMode());
  EXPECT_FALSE(d3->GetEditObject());
}

TEST_F(OperationsTest, FeatureDataSurviveSaveAndReopen) {
  double h = 2;
  op.Build = OneBox(&h);
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  IBodyPtr body = Bodies().at(0);
  unsigned bodyThread = ThreadOf(body);
  IUserObject3DPtr b = AddFeature(part);
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object) return OneBox(&h)(r, w);
    unsigned own = r.empty() ? NewThreadId : r.front().m_idThread;
    r.clear();
    r.emplace_back(Box(1, 2, 3), std::vector<unsigned>{}, own);
  };
  ASSERT_TRUE(b->Update());
  IModelObjectPtr(b)->SetName(L"Операция");
  b->GetUserParameters()->SetUserArray({4, 0, 9});
  WrapSomething wb = Core(b.Get());
  std::vector<std::uint8_t> block(300);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  auto* bytes = new std::uint8_t[300];
  std::copy(block.begin(), block.end(), bytes);
  IfPtr<IfLibraryObject, IfLibraryObjectId>(wb.object)->SetData(bytes, 300, 1);
  IfPtr<IfUserObject3D, IfUserObject3DId> u(wb.object);
  std::vector<IFacePtr> faces = body->GetFaces();
  ASSERT_EQ(faces.size(), 6u);
  ASSERT_TRUE(u->GetReferences().AddObject(Core(faces[4].Get())));
  ASSERT_TRUE(u->GetReferences().AddObjectAt(Core(faces[1].Get()), 0));
  auto var = std::make_unique<VarDouble>(12.5, 0, nullptr, L"Ширина", nullptr, 0.0, 50000000.0);
  var->SetParameterName(L"Ширина");
  u->GetVariables()[7] = std::move(var);
  IfPtr<IfPermanentDimensionsOwner, IfPermanentDimensionsOwnerId> owner(wb.object);
  GenerativeDimensionDescriptor* dim = CreateGenerativeLinearDimensionDescriptor(7, nullptr);
  AddGenerativeDimensionDescriptorToSortedArray(owner->GetGnrDimensions(), dim);
  dim->Release();
  IfPtr<IfOperationLinearDimension, IfOperationLinearDimensionId> lin(FindGnrDimension(owner->GetGnrDimensions(), 7));
  ASSERT_TRUE(lin);
  DimPlacement plane;
  plane.origin[0] = 5;
  lin->SetPlane(plane);
  lin->SetPoints(DimPoint{{0, 0, 0}}, DimPoint{{12.5, 0, 0}});
  unsigned bThread = ThreadOf(Bodies().at(1));

  ASSERT_TRUE(doc->SaveAs(L"ops.m3d"));
  ASSERT_TRUE(doc->Close(false));
  doc = app.GetDocuments()->Open(InProjects("ops.m3d"), true, false);
  ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
  part = Top(doc);
  ASSERT_EQ(Objects(part)->GetCount(), 2);
  IUserObject3DPtr b2(Objects(part)->GetItem(1));
  EXPECT_EQ(IModelObjectPtr(b2)->GetName(), L"Операция");
  EXPECT_EQ(b2->GetUserParameters()->GetIdentifier(), FromUtf8(kToyGuid));
  EXPECT_EQ(b2->GetUserParameters()->GetUserArray(), (std::vector<std::uint8_t>{4, 0, 9}));
  EXPECT_TRUE(IUserObject3DPtr(Objects(part)->GetItem(0))->GetUserParameters()->GetUserArray().empty());
  WrapSomething w2 = Core(b2.Get());
  IfPtr<IfLibraryObject, IfLibraryObjectId> lib2(w2.object);
  ASSERT_EQ(lib2->GetSize(), 300);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), lib2->GetData()));
  IfPtr<IfUserObject3D, IfUserObject3DId> u2(w2.object);
  ReferenceContainer& refs = u2->GetReferences();
  ASSERT_EQ(refs.Count(), 2);
  std::vector<IBodyPtr> bodies = Bodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(ThreadOf(bodies[0]), bodyThread);
  EXPECT_EQ(ThreadOf(bodies[1]), bThread);
  int expected[] = {1, 4};
  for (int i = 0; i < 2; ++i) {
    IFacePtr f(GetTransferService()->GetApiObject(refs.GetObjectTrans(i)));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetIndex(), expected[i]);
    EXPECT_TRUE(IsSameObject(f->GetBody(), bodies[0]));
    EXPECT_EQ(refs.GetObjectTrans(i).component, PartComponent());
  }
  auto* v = dynamic_cast<VarDouble*>(u2->GetVariables().at(7).get());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetValue(), 12.5);
  EXPECT_EQ(v->GetName(), L"Ширина");
  EXPECT_EQ(v->GetMax(), 50000000.0);
  std::vector<GnrDimensionRecord> dims = host.GnrDimensions(b2.Get());
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].VarId, 7);
  EXPECT_EQ(dims[0].Kind, gdLinear);
  EXPECT_TRUE(dims[0].Placed);
  EXPECT_EQ(dims[0].Plane.origin[0], 5);
  EXPECT_EQ(dims[0].P2.p[0], 12.5);
  // the results keep their ids: a rebuild keeps the same bodies
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    unsigned id = r.front().m_idThread;
    double z = w.object == Core(Objects(part)->GetItem(0).Get()).object ? 2 : 3;
    r.clear();
    r.emplace_back(Box(1, 1, z), std::vector<unsigned>{}, id);
  };
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Bodies().size(), 2u);
  EXPECT_TRUE(IsSameObject(Bodies()[0], bodies[0]));
  EXPECT_TRUE(IsSameObject(Bodies()[1], bodies[1]));
}

TEST_F(OperationsTest, DamagedModelTreeBlockIsRefused) {
  double h = 1;
  op.Build = OneBox(&h);
  ASSERT_TRUE(AddFeature(part)->Update());
  ASSERT_TRUE(doc->SaveAs(L"bad.m3d"));
  ASSERT_TRUE(doc->Close(false));
  std::filesystem::path file = Projects() / "bad.m3d";
  std::vector<std::uint8_t> bytes = ReadBytes(file);
  // the tag "OPTR", then the block's length: announce a huge count of parts
  const std::uint8_t tag[] = {'O', 'P', 'T', 'R'};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(tag), std::end(tag));
  ASSERT_NE(at, bytes.end());
  std::size_t pos = static_cast<std::size_t>(at - bytes.begin()) + 4 + 8;
  bytes[pos] = 0xFF;
  bytes[pos + 1] = 0xFF;
  WriteWithChecksum(file, bytes);
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("bad.m3d"), true, false));
  std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_NE(why.find("bad.m3d"), std::string::npos) << why;
  EXPECT_NE(why.find("offset"), std::string::npos) << why;
  EXPECT_NE(why.find("parts with features"), std::string::npos) << why;
}

TEST_F(OperationsTest, InstancesReportTheirMatrixPathAndBodies) {
  host.AddBody(part.Get(), Box(10, 20, 5), L"Плита");
  host.AddBody(part.Get(), Box(1, 1, 1));
  IfComponent* own = PartComponent();
  DetailSolid* d = own->GetDetailSolid(1);
  ASSERT_EQ(d->ShellThreadCount(), 2);
  unsigned ids[2] = {d->GetShellThread(0)->GetId(), d->GetShellThread(1)->GetId()};
  EXPECT_NE(ids[0], ids[1]);
  ASSERT_TRUE(doc->SaveAs(L"plate.m3d"));

  IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr top = Top(asmDoc);
  IPartsPtr parts = top->GetParts();
  const double at[2][3] = {{100, 0, 0}, {0, 50, 0}};
  IfComponent* topComp = Core(top.Get()).component;
  std::vector<IfComponent*> instances;
  for (int i = 0; i < 2; ++i) {
    IPartPtr c = parts->AddFromFile(L"plate.m3d", false, false);
    ASSERT_TRUE(c);
    c->SetName(i ? L"Плита:2" : L"Плита:1");
    c->Update();
    IPlacement3DPtr p = c->GetPlacement();
    p->SetOrigin(at[i][0], at[i][1], at[i][2]);
    ASSERT_TRUE(c->SetPlacement(p.Get()));
    ASSERT_TRUE(c->UpdatePlacement(false));
    WrapSomething w = Core(c.Get());
    EXPECT_EQ(w.component, topComp);
    IfPtr<IfComponent, IfComponentId> comp(w.object);
    ASSERT_TRUE(comp);
    instances.push_back(comp.Get());
    double m[16];
    ASSERT_TRUE(comp->GetMatrixTo(topComp, m));
    EXPECT_EQ(m[3], at[i][0]);
    EXPECT_EQ(m[7], at[i][1]);
    EXPECT_EQ(m[11], at[i][2]);
    EXPECT_EQ(m[0], 1);
    EXPECT_TRUE(comp->IsComponentInstance());
    EXPECT_EQ(comp->GetInstanceName(), i ? L"Плита:2" : L"Плита:1");
    EXPECT_EQ(comp->GetComponentPath({}, 0), ComponentPath{comp->GetInstanceName()});
    EXPECT_EQ(comp->GetContainingComponent(), topComp);
    DetailSolid* ds = comp->GetDetailSolid(1);
    ASSERT_EQ(ds->ShellThreadCount(), 2);
    EXPECT_EQ(ds->GetShellThread(0)->GetId(), ids[0]);
    EXPECT_EQ(ds->GetShellThread(1)->GetId(), ids[1]);
    EXPECT_NEAR(Volume(ds->GetResultHolderById(ids[0])->GetPartSolid()), 1000, 1e-6);
    BodyProperties* props = comp->GetBodyProperties(ids[0], true);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->GetName(), L"Плита");
  }
  // the assembly's own instance container walks both
  IfPtr<IfD3Assembly, IfD3AssemblyId> assembly(Core(top.Get()).object);
  ASSERT_TRUE(assembly);
  InstanceContainerIterator it(assembly->GetInstanceContainer());
  EXPECT_EQ(it.NextComponent(), instances[0]);
  EXPECT_EQ(it.NextComponent(), instances[1]);
  EXPECT_EQ(it.NextComponent(), nullptr);
  EXPECT_FALSE(instances[0]->GetMatrixTo(instances[1], nullptr));
  EXPECT_FALSE(instances[0]->IsStandard());
  IPartPtr first = parts->GetItem(0);
  ASSERT_TRUE(host.SetStandardPart(first.Get(), true));
  EXPECT_TRUE(instances[0]->IsStandard());
  EXPECT_FALSE(instances[1]->IsStandard());
  // a thread marked taken leaves the model and the part item
  ASSERT_TRUE(host.MarkThreadTaken(first.Get(), ids[1], ids[0]));
  EXPECT_EQ(instances[0]->GetDetailSolid(0)->GetThreadIdTake(ids[1]), ids[0]);
  EXPECT_EQ(instances[0]->GetPartItem(ids[1]), nullptr);
  EXPECT_EQ(IFeaturePtr(first)->GetBodies().size(), 1u);
}

TEST_F(OperationsTest, CoreQueriesAndConversions) {
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5));
  IFacePtr face = body->GetFaces().at(2);
  WrapSomething wf = Core(face.Get());
  ASSERT_TRUE(wf.Valid());
  IfPtr<IfPartFace, IfPartFaceId> pf(wf.object);
  ASSERT_TRUE(pf);
  EXPECT_EQ(pf->GetPkFace(), GetTransferService()->GetFace(face.Get()));
  IfSomething* byName = PartComponent()->FindObject(ot_Face, pf->GetPkFace()->GetName());
  EXPECT_EQ(byName, wf.object);
  if (byName) byName->Release();
  EXPECT_FALSE((IfPtr<IfShellThread, IfShellThreadId>(wf.object)));
  // a branch object becomes its body's shell thread
  WrapSomething shell = Branch2ShellTread(wf);
  EXPECT_EQ(shell.object, Core(body.Get()).object);
  EXPECT_EQ(shell.component, wf.component);
  EXPECT_TRUE(IsSameObject(GetTransferService()->GetApiObject(wf), face));
  // self interfaces of the base object
  api_core::IBaseObject* base = GetBaseObjectFromZrAPI(face.Get());
  ASSERT_TRUE(base);
  EXPECT_EQ(base->QueryCore(api_core::cokSelfUserObject3D), nullptr);
  auto* self = static_cast<api_core::ILtSelf*>(base->QueryCore(api_core::cokSelf));
  EXPECT_EQ(self->GetObject(), wf.object);
  EXPECT_EQ(self->GetComponent(), wf.component);
  EXPECT_TRUE(IsSameObject(GetZrAPIFromBaseObjectByUnknownParent(base, doc.Get()), face));
  EXPECT_FALSE(GetZrAPIFromBaseObjectByUnknownParent(base, NewPart().Get()));
  EXPECT_EQ(GetBaseObjectFromZrAPI(nullptr), nullptr);
  // identity of wrappers: same object and component, or same name id and path
  WrapSomething copy = wf;
  EXPECT_TRUE(IsSameWrap(copy, wf));
  IUserObject3DPtr a = AddFeature(part);
  WrapSomething w1 = Core(a.Get()), w2 = Core(a.Get());
  w2.component = nullptr;
  EXPECT_TRUE(IsSameWrap(w1, w2));
  EXPECT_FALSE(IsSameWrap(w1, wf));
  // an injected failure of a query answers none
  host.GetFailures().Inject("QueryIf", "2905", FailMode::None, 1);
  EXPECT_FALSE((IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId>(w1.object)));
  EXPECT_TRUE((IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId>(w1.object)));
  // a feature lacking its library object
  ASSERT_TRUE(host.SetFeatureLacks(a.Get(), true, false));
  EXPECT_FALSE((IfPtr<IfLibraryObject, IfLibraryObjectId>(w1.object)));
  // the plug-in type, with or without braces
  IfPtr<IfBasePluginObject, IfBasePluginObjectId> plugin(w1.object);
  EXPECT_EQ(plugin->GetTypeGuid(), FromUtf8(kToyGuid));
  host.SetGuidWithoutBraces(true);
  EXPECT_EQ(plugin->GetTypeGuid(), FromUtf8(std::string(kToyGuid).substr(1, 36)));
  // sub-features of the part, and the host version
  IfPtr<IfFeature, IfFeatureId> partFeature(Core(part.Get()).object);
  std::unique_ptr<SubFeatureEnumerator> e(partFeature->CreateSubFeatureEnumerator(true, true, nullptr));
  IfFeature* f = e->Next();
  ASSERT_TRUE(f);
  auto* fo = static_cast<IfSomething*>(f->QueryIf(IfSomethingId));
  EXPECT_EQ(fo, w1.object);
  fo->Release();
  f->Release();
  EXPECT_EQ(e->Next(), nullptr);
  int v[6] = {-1, -1, -1, -1, -1, -1};
  VI::GetVerInfo(v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{25, 0, 0, 0, 0, 0}));
}

TEST_F(OperationsTest, BodyPropertiesAndSpecificationSurviveReopen) {
  double h = 2;
  op.Build = OneBox(&h);
  IUserObject3DPtr a = AddFeature(part);
  IUserObject3DPtr b = AddFeature(part);
  ASSERT_TRUE(a->Update());
  ASSERT_TRUE(b->Update());
  b->GetFeature()->SetExcluded(true);
  IBodyPtr body = Bodies().at(0);
  unsigned id = ThreadOf(body);
  BodyProperties* props = PartComponent()->GetBodyProperties(id, true);
  ASSERT_TRUE(props);
  props->SetName(L"Пуансон");
  props->SetMarking({L"ШТ.01.001"});
  AdvancedColor c;
  c.color = 0x0000FF;
  c.ambient = 80;
  c.transparency = 100;
  c.emission = 7;
  c.faceVisualProperties = true;
  props->SetColor(c);
  props->SetColorSource(parentHand, hand);
  // the same values through the programming interface: optics in [0, 1]
  EXPECT_EQ(IModelObjectPtr(body)->GetName(), L"Пуансон");
  IColorParamPtr color(body);
  EXPECT_EQ(color->GetColor(), 0x0000FF);
  EXPECT_DOUBLE_EQ(color->GetAmbient(), 0.8);
  EXPECT_DOUBLE_EQ(color->GetEmission(), 0.07);
  EXPECT_EQ(props->GetColor().ambient, 80);
  // a face colour, kept by the face's kernel name
  PartItem* item = PartComponent()->GetPartItem(id);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->FaceCount(), 6);
  AdvancedColor red;
  red.color = 0xFF0000;
  item->GetFace(3)->SetColor(red);
  item->GetFace(3)->SetColorSource(parentHand, hand);
  EXPECT_EQ(item->GetFace(3)->GetColor().color, 0xFF0000);
  EXPECT_EQ(item->GetFace(2)->GetColor().color, AdvancedColor{}.color);
  EXPECT_EQ(item->GetFace(6), nullptr);
  int colored = 0, faces = 0;
  PartItemFaceIterator it(item);
  while (PartItemFace* f = it.Next()) {
    ++faces;
    colored += f->GetColor().color == 0xFF0000;
  }
  EXPECT_EQ(faces, 6);
  EXPECT_EQ(colored, 1);
  // the specification record, written as the operations write it
  IfPtr<IfMetaProductData, IfMetaProductDataId> data(PartComponent());
  ASSERT_TRUE(data);
  UniqueMetaObjectKey key = data->GetProductGeometryObjects3D()->GetKey(GeometryObject3D(Core(body.Get()), 2));
  ASSERT_NE(key, 0u);
  EXPECT_TRUE(meta_data::SP::SetSPUsed(data.Get(), key, meta_data::SP::AllStyleId(), true));
  SPCSection section;
  section.Set(L"Стандартные изделия", psnDetails);
  ProductPart product(data.Get(), key);
  EXPECT_TRUE(section.ToMetaData(product, ProductProperties::SPCSection));
  EXPECT_TRUE(product.SetProperty(ProductProperties::note, PropValue(SimplePropVal(L""))));
  EXPECT_TRUE(product.SetProperty(ProductProperties::position, PropValue(SimplePropVal(L"7"))));
  SpecificationRecord expected{true, L"Стандартные изделия", psnDetails, L"", L"7"};
  EXPECT_EQ(host.Specification(body.Get()), expected);
  EXPECT_EQ(data->GetProductGeometryObjects3D()->GetKey(GeometryObject3D(Core(part.Get()), 2)), 0u);
  ASSERT_TRUE(host.SetRollbackPoint(part.Get(), 1));

  ASSERT_TRUE(doc->SaveAs(L"props.m3d"));
  ASSERT_TRUE(doc->Close(false));
  doc = app.GetDocuments()->Open(InProjects("props.m3d"), true, false);
  ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
  part = Top(doc);
  ASSERT_EQ(Bodies().size(), 1u);
  body = Bodies()[0];
  EXPECT_EQ(ThreadOf(body), id);
  EXPECT_EQ(host.Specification(body.Get()), expected);
  props = PartComponent()->GetBodyProperties(id, true);
  EXPECT_EQ(props->GetName(), L"Пуансон");
  EXPECT_EQ(props->GetMarking().base, L"ШТ.01.001");
  EXPECT_EQ(props->GetColor().color, 0x0000FF);
  EXPECT_EQ(PartComponent()->GetPartItem(id)->GetFace(3)->GetColor().color, 0xFF0000);
  IUserObject3DPtr b2(Objects(part)->GetItem(1));
  EXPECT_TRUE(b2->GetFeature()->GetExcluded());
  EXPECT_TRUE(b2->GetFeature()->GetRolledBack());
  EXPECT_EQ(PartComponent()->GetPartRebuildResult()->GetCurrentIndex(), 0);
}

TEST_F(OperationsTest, GenerativeDimensionsOfEveryKind) {
  IUserObject3DPtr a = AddFeature(part);
  IfPtr<IfPermanentDimensionsOwner, IfPermanentDimensionsOwnerId> owner(Core(a.Get()).object);
  SFDPArray<GenerativeDimensionDescriptor>& arr = owner->GetGnrDimensions();
  // inserted out of order, kept sorted by variable id
  GenerativeDimensionDescriptor* made[] = {
      CreateGenerativeDiametricDimensionDescriptor(40, nullptr, true, 0.0),
      CreateGenerativeLinearDimensionDescriptor(10, nullptr),
      CreateGenerativeRadialDimensionDescriptor(30, nullptr),
      CreateGenerativeAngularDimensionDescriptor(20, nullptr, 0),
  };
  for (GenerativeDimensionDescriptor* d : made) {
    ASSERT_TRUE(d);
    AddGenerativeDimensionDescriptorToSortedArray(arr, d);
    d->Release();
  }
  EXPECT_EQ(CreateGenerativeLinearDimensionDescriptor(0, nullptr), nullptr);
  ASSERT_EQ(arr.Count(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(arr[i]->GetVarId(), static_cast<int>(10 * (i + 1)));
  int at = 20;
  EXPECT_EQ(SearchGenerativeDimensionDescriptorFunc(at, arr[1]), 0);
  EXPECT_LT(SearchGenerativeDimensionDescriptorFunc(at, arr[2]), 0);
  EXPECT_EQ(FindGnrDimension(arr, 25), nullptr);

  DimPlacement plane;
  plane.origin[2] = 4;
  IfPtr<IfOperationLinearDimension, IfOperationLinearDimensionId> lin(FindGnrDimension(arr, 10));
  ASSERT_TRUE(lin);
  lin->SetPlane(plane);
  lin->SetPoints(DimPoint{{0, 0, 4}}, DimPoint{{30, 0, 4}});
  EXPECT_FALSE((IfPtr<IfOperationAngularDimension, IfOperationAngularDimensionId>(FindGnrDimension(arr, 10))));
  IfPtr<IfOperationAngularDimension, IfOperationAngularDimensionId> ang(FindGnrDimension(arr, 20));
  ang->SetAngularType(CalcAngularGnrDimensionType(120 * 0.017453292519943295));
  ang->SetCenter(DimPoint{{1, 2, 3}});
  ang->SetPoints(DimPoint{{2, 2, 3}}, DimPoint{{1, 3, 3}});
  IfPtr<IfOperationCircularDimension, IfOperationCircularDimensionId> rad(FindGnrDimension(arr, 30));
  rad->SetPlane(plane);
  rad->SetCurve(PkArc3D(PkPlacement3D(PkCartPoint3D(0, 0, 4), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), 15, 15, 0));
  IfPtr<IfOperationCircularDimension, IfOperationCircularDimensionId> dia(FindGnrDimension(arr, 40));
  dia->SetArc(10, 10, 0);  // a diameter of 20
  lin->ResetPlacement();

  std::vector<GnrDimensionRecord> r = host.GnrDimensions(a.Get());
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Kind, gdLinear);
  EXPECT_FALSE(r[0].Placed);  // reset
  EXPECT_EQ(r[0].P2.p[0], 30);
  EXPECT_EQ(r[1].Kind, gdAngular);
  EXPECT_EQ(r[1].AngularType, 1);
  EXPECT_EQ(r[1].Center.p[1], 2);
  EXPECT_EQ(r[2].Kind, gdRadial);
  EXPECT_NEAR(r[2].Radius1, 15, 1e-9);
  EXPECT_NEAR(r[2].Radius2, 15, 1e-9);
  EXPECT_EQ(r[2].Plane.origin[2], 4);
  EXPECT_EQ(r[3].Kind, gdDiametric);
  EXPECT_TRUE(r[3].Diametric);
  EXPECT_EQ(r[3].Radius2, 10);
  for (const auto& d : r) EXPECT_TRUE(d.Visible);

  // a dimension is a model object that can be selected and hidden
  IfSomething* dimObject = owner->FindGnrDimensionObject(30);
  ASSERT_TRUE(dimObject);
  IfPtr<IfGenerativeDimension, IfGenerativeDimensionId> gd(dimObject);
  ASSERT_TRUE(gd);
  WrapSomething w(dimObject, PartComponent(), PartComponent());
  IModelObjectPtr model(GetTransferService()->GetApiObject(w));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->GetModelObjectType(), o3d_baselineDimension3D);
  EXPECT_TRUE(IsSameObject(GetTransferService()->GetApiObject(w), model));
  EXPECT_EQ(GetTransferService()->GetCoreObject(model.Get()).object, dimObject);
  EXPECT_TRUE(IZelmarDocument3DPtr(doc)->GetSelectionManager()->Select({IZelmarAPIObjectPtr(model)}));
  IBaseLineDimension3DPtr line(model);
  ASSERT_TRUE(line);
  line->SetHidden(true);
  EXPECT_TRUE(gd->IsVisible());  // pending until the update
  ASSERT_TRUE(line->Update());
  EXPECT_FALSE(gd->IsVisible());
  EXPECT_FALSE(host.GnrDimensions(a.Get())[2].Visible);
  owner->GnrDimensionsEditingEndWithSubFeatures(PartComponent());
  EXPECT_EQ(host.GetJournal().Count("IfPermanentDimensionsOwner", "GnrDimensionsEditingEndWithSubFeatures"), 1u);

  // detached and removed: the model object leaves the document
  owner->DetachDimension(30);
  ASSERT_TRUE(arr.RemoveInd(2, false));
  EXPECT_FALSE(arr.RemoveInd(9, false));
  EXPECT_EQ(FindGnrDimension(arr, 30), nullptr);
  EXPECT_FALSE(line->Update());
  EXPECT_FALSE(model->GetParentPart());
}

TEST_F(OperationsTest, ReferenceToAnotherDocumentIsDroppedOnSave) {
  IZelmarDocumentPtr other = NewPart();
  IBodyPtr foreign = host.AddBody(Top(other).Get(), Box(1, 1, 1));
  IBodyPtr own = host.AddBody(part.Get(), Box(2, 2, 2));
  IUserObject3DPtr a = AddFeature(part);
  IfPtr<IfUserObject3D, IfUserObject3DId> u(Core(a.Get()).object);
  ASSERT_TRUE(u->GetReferences().AddObject(Core(foreign.Get())));
  ASSERT_TRUE(u->GetReferences().AddObject(Core(a.Get())));  // the feature itself
  ASSERT_TRUE(u->GetReferences().AddObject(Core(own.Get())));
  // An empty wrapper is an empty entry, which keeps its place.
  EXPECT_TRUE(u->GetReferences().AddObject(WrapSomething()));
  EXPECT_FALSE(u->GetReferences().DeleteInd(4));
  ASSERT_TRUE(doc->SaveAs(L"refs.m3d"));
  ASSERT_TRUE(doc->Close(false));
  doc = app.GetDocuments()->Open(InProjects("refs.m3d"), true, false);
  ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
  part = Top(doc);
  IModelObjectPtr a2 = Objects(part)->GetItem(0);
  IfPtr<IfUserObject3D, IfUserObject3DId> u2(Core(a2.Get()).object);
  ReferenceContainer& refs = u2->GetReferences();
  ASSERT_EQ(refs.Count(), 3);
  EXPECT_TRUE(IsSameObject(GetTransferService()->GetApiObject(refs.GetObjectTrans(0)), a2));
  EXPECT_TRUE(IsSameObject(GetTransferService()->GetApiObject(refs.GetObjectTrans(1)), Bodies().at(0)));
  EXPECT_FALSE(refs.GetObjectTrans(2).Valid());
  EXPECT_FALSE(refs.GetObjectTrans(3).Valid());
}

TEST_F(OperationsTest, ChangesMadeDuringARebuildStartNoSecondRebuild) {
  IUserObject3DPtr a = AddFeature(part);
  IUserObject3DPtr b = AddFeature(part);
  ASSERT_TRUE(a->Update());
  ASSERT_TRUE(b->Update());
  // a excludes b while the part rebuilds: b, later in the tree, is skipped,
  // and no second rebuild starts inside the first
  op.Build = [&](TAResult&, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object) b->GetFeature()->SetExcluded(true);
  };
  op.Wraps.clear();
  host.GetJournal().Clear();
  EXPECT_TRUE(Rebuild());
  EXPECT_EQ(op.Wraps.size(), 1u);
  EXPECT_TRUE(b->GetFeature()->GetExcluded());
  EXPECT_EQ(host.GetJournal().Count("Host", "RebuildPart"), 2u);  // the rebuild and the one it skipped
  // a feature deleted during the rebuild is not rebuilt after it
  op.Build = nullptr;
  b->GetFeature()->SetExcluded(false);
  IUserObject3DPtr c = AddFeature(part);
  ASSERT_TRUE(c->Update());
  op.Build = [&](TAResult&, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object && c->GetFeature()) c->GetFeature()->Delete();
  };
  op.Wraps.clear();
  EXPECT_TRUE(Rebuild());
  EXPECT_EQ(op.Wraps.size(), 2u);
  EXPECT_EQ(Objects(part)->GetCount(), 2);
}

TEST_F(OperationsTest, FeatureAnswersTheTopologyOfItsResults) {
  double h = 2;
  op.Build = OneBox(&h);
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  IFeaturePtr fa(a);
  TVOfMO faces = fa->GetSubObjects({o3d_face});
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_EQ(fa->GetSubObjects({o3d_edge}).size(), 12u);
  EXPECT_EQ(fa->GetSubObjects({o3d_body}).size(), 1u);
  // a face, an edge and the body know the feature that made them; the
  // feature is its own
  EXPECT_TRUE(IsSameObject(faces[2]->GetParentFeature(), a));
  EXPECT_TRUE(IsSameObject(IModelObjectPtr(Bodies()[0])->GetParentFeature(), a));
  EXPECT_TRUE(IsSameObject(IModelObjectPtr(a)->GetParentFeature(), a));
  EXPECT_TRUE(IModelObjectPtr(a)->GetParents(2).empty());  // it refers to nothing
  // the part lists its features
  std::vector<IFeaturePtr> subs = IFeaturePtr(part)->GetSubFeatures(0, true, true);
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_TRUE(IsSameObject(subs[0], a));
  // a body added to the part directly has no feature
  IBodyPtr own = host.AddBody(part.Get(), Box(1, 1, 1));
  EXPECT_FALSE(IModelObjectPtr(own->GetFaces()[0])->GetParentFeature());
}

TEST_F(OperationsTest, AComponentsFeaturesBuildUnderItsPlacement) {
  ASSERT_TRUE(doc->SaveAs(L"empty.m3d"));
  IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr c = Top(assembly)->GetParts()->AddFromFile(L"empty.m3d", false, false);
  ASSERT_TRUE(c);
  double h = 2;
  op.Build = OneBox(&h);
  ASSERT_TRUE(AddFeature(c)->Update());
  auto box = [&] {
    std::array<double, 6> b{};
    IFeaturePtr(c)->GetBodies().at(0)->GetGabarit(b[0], b[1], b[2], b[3], b[4], b[5]);
    return b;
  };
  EXPECT_EQ(box(), (std::array<double, 6>{0, 0, 0, 10, 10, 2}));
  IPlacement3DPtr p = c->GetPlacement();
  p->SetOrigin(0, 0, 100);
  p->SetAxis(o3d_axisOX, 0, 1, 0);
  p->SetAxis(o3d_axisOY, -1, 0, 0);
  ASSERT_TRUE(c->SetPlacement(p.Get()));
  ASSERT_TRUE(c->UpdatePlacement(false));
  // The box turned a quarter about Z and lifted by 100; a rebuild with a
  // taller box builds it in the component and puts it in the same place.
  for (double height : {2.0, 5.0}) {
    h = height;
    ASSERT_TRUE(IZelmarDocument3DPtr(assembly)->RebuildDocument(true));
    std::array<double, 6> b = box();
    std::array<double, 6> expected{-10, 0, 100, 0, 10, 100 + height};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], expected[i], 1e-6) << height << " " << i;
  }
  EXPECT_EQ(IFeaturePtr(c)->GetBodies().size(), 1u);
}

TEST_F(OperationsTest, BodiesFeaturesAndTheStepExportOfADocument) {
  std::map<IfSomething*, double> heights;  // the first feature 2, the second 3
  bool fail = false;
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (!heights.count(w.object)) heights[w.object] = 2.0 + static_cast<double>(heights.size());
    OneBox(&heights[w.object])(r, w);
    if (fail) IfPtr<IfUserObject3D, IfUserObject3DId>(w.object)->AddError("\xCE\xF8\xE8\xE1\xEA\xE0", 1);
  };
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  IUserObject3DPtr b = AddFeature(part);
  ASSERT_TRUE(b->Update());
  std::vector<IBodyPtr> bodies = Bodies();
  ASSERT_EQ(bodies.size(), 2u);
  BodyProperties* props = PartComponent()->GetBodyProperties(ThreadOf(bodies[1]), true);
  ASSERT_TRUE(props);
  props->SetName(L"Пуансон");
  props->SetMarking({L"ШТ.01.001"});
  PartComponent()->GetBodyProperties(ThreadOf(bodies[0]), true)->SetName(L"Plate");

  // The bodies as the export names them; 10 x 10 x 2 and 10 x 10 x 3 boxes of
  // steel (7800 kg/m3).
  std::vector<DocumentBody> found = DocumentBodies(doc.Get());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].ProductName(), "Plate");
  EXPECT_EQ(found[1].ProductName(), "ШТ.01.001 Пуансон");
  EXPECT_NEAR(found[0].Volume, 200, 1e-6);
  EXPECT_NEAR(found[1].Volume, 300, 1e-6);
  EXPECT_NEAR(found[1].Mass, 300e-9 * 7800, 1e-12);
  EXPECT_NEAR(found[1].Box[5] - found[1].Box[2], 3, 1e-6);

  const std::filesystem::path dir = std::filesystem::path(host.Options().TemporaryDir) / "export";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(ExportDocumentStep(doc.Get(), dir / "die.step", error, "M-99")) << error;
  std::vector<std::string> names;
  ASSERT_EQ(PkReadStepProductNames((dir / "die.step").string().c_str(), names, &error), rt_Success) << error;
  EXPECT_EQ(names, (std::vector<std::string>{"M-99", "Plate", "ШТ.01.001 Пуансон"}));
  ASSERT_TRUE(ExportDocumentStep(doc.Get(), dir / "one.step", error, "", 1)) << error;
  RPArray<PkSolid> read;
  ASSERT_EQ(PkReadStepFile((dir / "one.step").string().c_str(), read), rt_Success);
  ASSERT_EQ(read.Count(), 1u);
  EXPECT_NEAR(CalculateVolume(*read[0]), 300, 1e-6);
  delete read[0];
  // A file that cannot be written leaves nothing behind and says why.
  EXPECT_FALSE(ExportDocumentStep(doc.Get(), dir / "no" / "die.step", error, "M-99"));
  EXPECT_NE(error.find("die.step\": No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(ExportDocumentStep(doc.Get(), dir / "x.step", error, "", 2));
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir), {}).size(), 2u);

  // The features with their states and error texts.
  std::vector<DocumentFeature> features = DocumentFeatures(doc.Get());
  ASSERT_EQ(features.size(), 2u);
  EXPECT_TRUE(features[0].Errors.empty());
  fail = true;
  EXPECT_FALSE(Rebuild());
  features = DocumentFeatures(doc.Get());
  EXPECT_EQ(features[1].Errors, std::vector<std::string>{"Ошибка"});
}

TEST_F(OperationsTest, AFaceALaterFeatureAddedToABodyOutlivesTheRebuild) {
  // Feature a makes a box (6 faces); feature b turns it into an L-shaped
  // prism (8 faces) under the same id; feature c refers to the prism's last
  // face, which the box made anew at every rebuild does not have.
  double h = 1;
  IUserObject3DPtr a = AddFeature(part);
  IUserObject3DPtr b, c;
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object) return OneBox(&h)(r, w);
    if (!b || w.object != Core(b.Get()).object) return;
    const unsigned id = IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId>(Core(a.Get()).object)
                            ->GetResult()
                            .front()
                            .m_idThread;
    auto* l = new PkContour;
    PkCartPoint p[] = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    for (int i = 0; i < 6; ++i) l->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 6]));
    RPArray<PkContour> cs;
    cs.Add(l);
    r.clear();
    r.emplace_back(Extruded(cs, h), std::vector<unsigned>{}, id);
  };
  ASSERT_TRUE(a->Update());
  b = AddFeature(part);
  ASSERT_TRUE(b->Update());
  ASSERT_EQ(Bodies().size(), 1u);
  std::vector<IFacePtr> faces = Bodies()[0]->GetFaces();
  ASSERT_EQ(faces.size(), 8u);
  c = AddFeature(part);
  IfPtr<IfUserObject3D, IfUserObject3DId> u(Core(c.Get()).object);
  ASSERT_TRUE(u->GetReferences().AddObject(Core(faces[7].Get())));
  ASSERT_TRUE(c->Update());
  ASSERT_TRUE(Rebuild());
  const WrapSomething ref = u->GetReferences().GetObjectTrans(0);
  ASSERT_TRUE(ref.object);
  IfPtr<IfPartFace, IfPartFaceId> face(ref.object);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetPkFace(), GetTransferService()->GetSolid(Bodies()[0].Get())->GetFace(7));
  // Without b the body is the box again, and the face is gone with it.
  b->GetFeature()->SetExcluded(true);
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(Bodies()[0]->GetFaces().size(), 6u);
  EXPECT_FALSE(u->GetReferences().GetObjectTrans(0).object);
}

TEST_F(OperationsTest, AFaceAFeatureRefersToOutlivesALaterFeatureThatCutsItsBody) {
  // Feature a makes an L-shaped prism (8 faces); feature c refers to its
  // last face and cuts the body down to a box (6 faces) under the same id,
  // as a punch cuts the strip it was picked on. The face is found on the
  // body as c is given it, at every rebuild and after saving and reopening.
  IUserObject3DPtr a = AddFeature(part), c;
  std::vector<double> seen;  // the area of the face c refers to, at each of its rebuilds; -1 lost
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object) {
      const unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
      r.clear();
      r.emplace_back(LPrism(1), std::vector<unsigned>{}, id);
      return;
    }
    const WrapSomething ref = IfPtr<IfUserObject3D, IfUserObject3DId>(w.object)->GetReferences().GetObjectTrans(0);
    IfPtr<IfPartFace, IfPartFaceId> face(ref.object);
    seen.push_back(face && face->GetPkFace() ? CalculateArea(*face->GetPkFace()) : -1);
    const unsigned id =
        IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId>(Core(a.Get()).object)->GetResult().front().m_idThread;
    r.clear();
    r.emplace_back(Box(10, 10, 1), std::vector<unsigned>{}, id);
  };
  ASSERT_TRUE(a->Update());
  std::vector<IFacePtr> faces = Bodies().at(0)->GetFaces();
  ASSERT_EQ(faces.size(), 8u);
  const double area = faces[7]->GetArea(1);
  ASSERT_GT(area, 0);
  c = AddFeature(part);
  IfPtr<IfUserObject3D, IfUserObject3DId> refers(Core(c.Get()).object);
  ASSERT_TRUE(refers->GetReferences().AddObject(Core(faces[7].Get())));
  ASSERT_TRUE(c->Update());
  ASSERT_TRUE(Rebuild());
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(Bodies().at(0)->GetFaces().size(), 6u);
  ASSERT_EQ(seen.size(), 3u);
  for (double s : seen) EXPECT_NEAR(s, area, 1e-9);

  // The file holds the body as c left it; the reference past its end is
  // read back and found again at the next rebuild.
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen("cut.m3d"));
  a = Objects(part)->GetItem(0);
  c = Objects(part)->GetItem(1);
  seen.clear();
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], area, 1e-9);
  EXPECT_TRUE(DocumentFeatures(doc.Get())[1].Errors.empty());

  // The reference is written as kind 6 (a face by name): the body's
  // number, the face's index 7 where it was last found, the part as its
  // component twice, then the face's name.
  ASSERT_TRUE(doc->Save());
  ASSERT_TRUE(doc->Close(false));
  const std::filesystem::path file = Projects() / "cut.m3d";
  const std::vector<std::uint8_t> saved = ReadBytes(file);
  const auto u32 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 21 <= saved.size(); ++i)
    if (saved[i] == 6 && u32(saved, i + 1) && u32(saved, i + 1) < 0x10000 && u32(saved, i + 5) == 7 &&
        u32(saved, i + 9) < 0x10000 && u32(saved, i + 13) < 0x10000 && u32(saved, i + 17) &&
        u32(saved, i + 17) < 16)
      found.push_back(i);
  ASSERT_EQ(found.size(), 1u);
  const std::size_t at = found[0];

  // A file written before faces were kept by name holds the same reference
  // as kind 1 without the name: it is read and found by its index.
  {
    std::vector<std::uint8_t> old = saved;
    const std::size_t nameBytes = 4 + 4 * u32(saved, at + 17) + 4;
    old.erase(old.begin() + static_cast<std::ptrdiff_t>(at + 17),
              old.begin() + static_cast<std::ptrdiff_t>(at + 17 + nameBytes));
    old[at] = 1;
    // The lengths of the payload and of the model-tree block shrink alike.
    const auto shrink = [&](std::size_t lengthAt) {
      std::uint64_t n;
      std::memcpy(&n, old.data() + lengthAt, 8);
      n -= nameBytes;
      std::memcpy(old.data() + lengthAt, &n, 8);
    };
    shrink(16);
    std::size_t block = std::string::npos;
    for (std::size_t i = 0; i < at; ++i)
      if (std::memcmp(old.data() + i, "OPTR", 4) == 0) block = i;
    ASSERT_NE(block, std::string::npos);
    shrink(block + 4);
    WriteWithChecksum(file, old);
    doc = app.GetDocuments()->Open(InProjects("cut.m3d"), true, false);
    ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
    part = Top(doc);
    a = Objects(part)->GetItem(0);
    seen.clear();
    ASSERT_TRUE(Rebuild());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], area, 1e-9);
    ASSERT_TRUE(doc->Close(false));
  }

  // A reference a damaged file puts far past the body's end is refused, not
  // made room for.
  std::vector<std::uint8_t> bytes = saved;
  bytes[at + 8] = 0x7F;
  WriteWithChecksum(file, bytes);
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("cut.m3d"), true, false));
  const std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_NE(why.find("a reference names an object that is not in the document"), std::string::npos) << why;
}

TEST_F(OperationsTest, AFaceAFeatureRefersToIsFoundByItsNameWhenAnEarlierFeatureChangesTheFaceCount) {
  // Feature a makes an L-shaped prism 2 high (8 faces) or a 10 x 10 box
  // (6 faces), and gives the side at x = 0 (10 x 2 in both) the same name,
  // as an operation names a face by what made it; feature c refers to that
  // face of the prism. Whatever a makes, c is given the side at x = 0
  // wherever it stands among the body's faces (the prism's last face, the
  // box's sixth): in the session, and after saving and reopening.
  bool lShaped = true;
  IUserObject3DPtr a = AddFeature(part), c;
  const auto atX0 = [](const PkFace& f) {
    PkCube box;
    f.GetGabarit(box);
    return std::fabs(box.pmin.x) < 1e-9 && std::fabs(box.pmax.x) < 1e-9;
  };
  std::vector<double> seen;  // the area of the face c refers to when it lies at x = 0; -1 else
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    if (w.object == Core(a.Get()).object) {
      PkSolid* s = lShaped ? LPrism(2) : Box(10, 10, 2);
      for (std::size_t i = 0; i < s->GetFacesCount(); ++i)
        if (atX0(*s->GetFace(i))) s->GetFace(i)->SetName(PkName({500, 1}));
      const unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
      r.clear();
      r.emplace_back(s, std::vector<unsigned>{}, id);
      return;
    }
    const WrapSomething ref = IfPtr<IfUserObject3D, IfUserObject3DId>(w.object)->GetReferences().GetObjectTrans(0);
    IfPtr<IfPartFace, IfPartFaceId> face(ref.object);
    PkFace* k = face ? face->GetPkFace() : nullptr;
    seen.push_back(k && atX0(*k) ? CalculateArea(*k) : -1);
  };
  ASSERT_TRUE(a->Update());
  const std::vector<IFacePtr> faces = Bodies().at(0)->GetFaces();
  ASSERT_EQ(faces.size(), 8u);
  int side = -1;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (atX0(*GetTransferService()->GetFace(faces[i].Get()))) side = static_cast<int>(i);
  ASSERT_EQ(side, 7);
  c = AddFeature(part);
  IfPtr<IfUserObject3D, IfUserObject3DId> refers(Core(c.Get()).object);
  ASSERT_TRUE(refers->GetReferences().AddObject(Core(faces[7].Get())));
  ASSERT_TRUE(c->Update());
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back(), 20, 1e-9);

  // The box has no face 7: by index the reference would name none.
  lShaped = false;
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Bodies().at(0)->GetFaces().size(), 6u);
  EXPECT_EQ(faces[7]->GetIndex(), 5);
  EXPECT_NEAR(seen.back(), 20, 1e-9);

  // Saved with the box, reopened, and the L made again.
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen("named.m3d"));
  a = Objects(part)->GetItem(0);
  lShaped = true;
  seen.clear();
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Bodies().at(0)->GetFaces().size(), 8u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 20, 1e-9);
  EXPECT_TRUE(DocumentFeatures(doc.Get())[1].Errors.empty());
}

TEST_F(OperationsTest, AFeatureGivenUpBeforeAnyRebuildLeavesThePartAsTheLastRebuildLeftIt) {
  double h = 1;
  op.Build = OneBox(&h);
  IUserObject3DPtr a = AddFeature(part);
  ASSERT_TRUE(a->Update());
  ASSERT_EQ(Bodies().size(), 1u);
  // A new feature given up: nothing the part was built from changed, so
  // nothing replays and the body stays.
  IUserObject3DPtr b = AddFeature(part);
  op.Calls.clear();
  host.GetJournal().Clear();
  b->GetFeature()->Delete();
  EXPECT_TRUE(op.Calls.empty());
  EXPECT_EQ(host.GetJournal().Count("Host", "RebuildPart"), 1u);
  EXPECT_EQ(Objects(part)->GetCount(), 1);
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_NEAR(Volume(Bodies()[0]), 100, 1e-6);
  // Given up after a feature was excluded without a rebuild: the part
  // rebuilds, and the excluded feature's body leaves it.
  IUserObject3DPtr c = AddFeature(part);
  a->GetFeature()->SetExcluded(true);
  c->GetFeature()->Delete();
  EXPECT_TRUE(Bodies().empty());
  a->GetFeature()->SetExcluded(false);
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Bodies().size(), 1u);
  // Given up after a body was moved: the part rebuilds and the body is
  // back where the feature builds it.
  IUserObject3DPtr d = AddFeature(part);
  IBodyPtr body = Bodies()[0];
  PkSolid* solid = GetTransferService()->GetSolid(body.Get());
  ASSERT_TRUE(solid);
  solid->Move(PkVector3D(0, 0, 50));
  op.Calls.clear();
  d->GetFeature()->Delete();
  EXPECT_EQ(op.Calls, (std::vector<std::string>{"Rebuild", "Post"}));
  PkCube box;
  GetTransferService()->GetSolid(Bodies()[0].Get())->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, 0, 1e-6);
  // A feature that was rebuilt and is then deleted is taken out by a rebuild.
  IUserObject3DPtr e = AddFeature(part);
  ASSERT_TRUE(e->Update());
  ASSERT_EQ(Bodies().size(), 2u);
  e->GetFeature()->Delete();
  EXPECT_EQ(Bodies().size(), 1u);
}

TEST_F(OperationsTest, AFeatureWhoseInputsAreUnchangedKeepsItsResultsWhenALaterOneIsAddedOrTheTreeRebuilt) {
  // Each feature makes its own box, as high as its block's first byte.
  op.Build = BoxAsHighAsItsBlock;
  auto setHeight = [](const IUserObject3DPtr& f, std::uint8_t h) {
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(Core(f.Get()).object);
    lib->SetData(&h, 1, 0);
  };
  auto volumes = [&] {
    std::vector<double> v;
    for (const IBodyPtr& b : Bodies()) v.push_back(std::round(Volume(b)));
    return v;
  };
  auto kept = [&] { return host.GetJournal().Count("Host", "RebuildFeature"); };
  std::vector<IUserObject3DPtr> f;
  for (std::uint8_t k = 1; k <= 4; ++k) {
    f.push_back(AddFeature(part));
    setHeight(f.back(), k);
    op.Calls.clear();
    host.GetJournal().Clear();
    ASSERT_TRUE(f.back()->Update());
    // The OK of a new feature after k others rebuilds none of them.
    EXPECT_EQ(op.Calls, (std::vector<std::string>{"Rebuild", "PostAdd"})) << int(k);
    EXPECT_EQ(kept(), k - 1u);
  }
  EXPECT_EQ(volumes(), (std::vector<double>{100, 200, 300, 400}));
  EXPECT_EQ(host.GetJournal().Last("Host", "RebuildFeature")->Result, "kept");

  // Nothing changed: a rebuild keeps every feature; one asked in full
  // rebuilds them all.
  op.Calls.clear();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(false));
  EXPECT_TRUE(op.Calls.empty());
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(op.Wraps.size(), 4u + 4u);
  EXPECT_EQ(op.Calls.size(), 8u);

  // A changed record rebuilds its feature and every one after it, not those
  // before; so does a changed body the features start from.
  setHeight(f[1], 5);
  op.Wraps.clear();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(false));
  ASSERT_EQ(op.Wraps.size(), 3u);
  EXPECT_EQ(op.Wraps[0].object, Core(f[1].Get()).object);
  EXPECT_EQ(op.Wraps[2].object, Core(f[3].Get()).object);
  EXPECT_EQ(volumes(), (std::vector<double>{100, 500, 300, 400}));

  // Excluded, it is left out and those after it rebuild; back in, it and
  // those after it rebuild.
  op.Wraps.clear();
  f[2]->GetFeature()->SetExcluded(true);
  EXPECT_EQ(op.Wraps.size(), 1u);
  EXPECT_EQ(volumes(), (std::vector<double>{100, 500, 400}));
  op.Wraps.clear();
  f[2]->GetFeature()->SetExcluded(false);
  EXPECT_EQ(op.Wraps.size(), 2u);
  EXPECT_EQ(volumes(), (std::vector<double>{100, 500, 300, 400}));

  // Removed, the features after it rebuild.
  op.Wraps.clear();
  ASSERT_TRUE(IFeaturePtr(f[0]->GetFeature())->Delete());
  EXPECT_EQ(op.Wraps.size(), 3u);
  EXPECT_EQ(volumes(), (std::vector<double>{500, 300, 400}));
}

TEST_F(OperationsTest, AFeatureThatSearchedTheFeaturesAfterItIsRebuiltWhenOneOfANewKindComesAfterIt) {
  constexpr const wchar_t* kOther = L"{27A1C1D4-0F4B-4E3A-9E55-2C6A4B0C9D10}";
  PkUuid u;
  ASSERT_TRUE(u.FromString("{27A1C1D4-0F4B-4E3A-9E55-2C6A4B0C9D10}"));
  ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&u, &ToyInstance));
  // The first feature searches the whole tree for a feature of the other
  // kind, as an operation looks for the configuration it builds on; the
  // others read nothing of the tree.
  IUserObject3DPtr searching = AddFeature(part);
  int found = -1;
  op.Build = [&](TAResult&, const WrapSomething& w) {
    if (w.object != Core(searching.Get()).object) return;
    PartRebuildResult* history = w.component->GetPartRebuildResult();
    found = 0;
    for (int i = 0; i < history->ObjectCount(); ++i) {
      IfPtr<IfBasePluginObject, IfBasePluginObjectId> plugin(history->GetObject(i));
      if (plugin && plugin->GetTypeGuid() == kOther) found = 1;
    }
  };
  ASSERT_TRUE(searching->Update());
  EXPECT_EQ(found, 0);
  ASSERT_TRUE(AddFeature(part)->Update());
  op.Wraps.clear();
  found = -1;
  ASSERT_TRUE(AddFeature(part)->Update());  // one more of a kind it saw: kept
  EXPECT_EQ(op.Wraps.size(), 1u);
  EXPECT_EQ(found, -1);
  op.Wraps.clear();
  ASSERT_TRUE(AddFeature(part, kOther)->Update());  // a new kind: rebuilt
  EXPECT_EQ(op.Wraps.size(), 4u);
  EXPECT_EQ(found, 1);
}

TEST_F(OperationsTest, KeptFeaturesChangingOneBodyCostItsTrimTheFacesOfOneSolidEachNotEachOfTheirs) {
  // Every feature puts a new box of its own height into the same body, as
  // each punch cuts the strip anew; a face of the body is handed out, so
  // each trim has to learn which faces the solids the body passed through
  // had.
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 10, 1));
  const unsigned id = ThreadOf(body);
  op.Build = [&](TAResult& r, const WrapSomething& w) {
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(w.object);
    const double h = lib && lib->GetSize() > 0 ? lib->GetData()[0] : 1;
    r.clear();
    r.emplace_back(Box(10, 10, h), std::vector<unsigned>{}, id);
  };
  IFacePtr top = body->GetFaces().at(0);
  auto* native = dynamic_cast<detail::BodyObject*>(detail::Native(body.Get()));
  ASSERT_TRUE(native);
  std::vector<std::size_t> listed;  // at each OK
  for (std::uint8_t k = 2; k <= 13; ++k) {
    IUserObject3DPtr f = AddFeature(part);
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(Core(f.Get()).object);
    lib->SetData(&k, 1, 0);
    const std::size_t before = native->ReachListed();
    ASSERT_TRUE(f->Update());
    listed.push_back(native->ReachListed() - before);
  }
  EXPECT_NEAR(Volume(body), 1300, 1e-6);
  ASSERT_EQ(body->GetFaces().size(), 6u);
  EXPECT_EQ(top->GetIndex(), 0);
  // The OK of the k-th feature passes the body through the k - 1 solids of
  // the features kept and the new one's: each solid's faces are listed
  // once, when the body first takes it (and the first feature's again when
  // the second, the first kept, comes), not at each pass.
  for (std::size_t k = 0; k < listed.size(); ++k) EXPECT_LE(listed[k], 12u) << k;
  EXPECT_EQ(listed.back(), 6u);
}

TEST_F(OperationsTest, KeptFeaturesEachWithABodyPutTheirBodiesBackWithoutSearchingTheListAtEachOne) {
  // Each feature makes a body of its own, as each punch does: the OK of the
  // k-th restores the bodies k - 1 times, and each restore would search the
  // part's list of bodies for every body there is.
  op.Build = BoxAsHighAsItsBlock;
  auto* p = dynamic_cast<detail::PartObject*>(detail::Native(part.Get()));
  ASSERT_TRUE(p);
  std::vector<IUserObject3DPtr> f;
  for (std::uint8_t k = 1; k <= 16; ++k) {
    f.push_back(AddFeature(part));
    IfPtr<IfLibraryObject, IfLibraryObjectId> lib(Core(f.back().Get()).object);
    lib->SetData(&k, 1, 0);
    const std::size_t before = p->Tree().BodyListWalks();
    op.Calls.clear();
    ASSERT_TRUE(f.back()->Update());
    EXPECT_EQ(op.Calls, (std::vector<std::string>{"Rebuild", "PostAdd"})) << int(k);
    EXPECT_LE(p->Tree().BodyListWalks() - before, 3u * k + 4) << int(k);
  }
  std::vector<double> volumes;
  for (const IBodyPtr& b : Bodies()) volumes.push_back(std::round(Volume(b)));
  std::vector<double> expected;
  for (int k = 1; k <= 16; ++k) expected.push_back(100.0 * k);
  EXPECT_EQ(volumes, expected);
  // A changed feature in the middle: those before it kept, their bodies
  // in their places.
  IfPtr<IfLibraryObject, IfLibraryObjectId> lib(Core(f[7].Get()).object);
  std::uint8_t h = 30;
  lib->SetData(&h, 1, 0);
  op.Wraps.clear();
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(false));
  EXPECT_EQ(op.Wraps.size(), 9u);
  volumes.clear();
  for (const IBodyPtr& b : Bodies()) volumes.push_back(std::round(Volume(b)));
  expected[7] = 3000;
  EXPECT_EQ(volumes, expected);
}

TEST_F(OperationsTest, LookingUpTheBodiesOfAPartMatchesItsBodiesAndThreadsOnlyAfterTheyChanged) {
  // A feature's build looks up the properties of every body of the part,
  // each look-up syncing the bodies with their threads.
  std::vector<IBodyPtr> bodies;
  for (int i = 0; i < 20; ++i) bodies.push_back(host.AddBody(part.Get(), Box(10, 10, 1 + i)));
  auto* p = dynamic_cast<detail::PartObject*>(detail::Native(part.Get()));
  ASSERT_TRUE(p);
  const auto lookAll = [&] {
    for (const IBodyPtr& b : bodies) ASSERT_NE(GetBodyProperties(PartComponent(), ThreadOf(b), true), nullptr);
  };
  lookAll();
  const std::size_t walked = p->Tree().SyncsWalked();
  lookAll();
  lookAll();
  EXPECT_EQ(p->Tree().SyncsWalked(), walked);
  // A new body is matched once, and has its thread.
  bodies.push_back(host.AddBody(part.Get(), Box(5, 5, 5)));
  lookAll();
  EXPECT_EQ(p->Tree().SyncsWalked(), walked + 1);
  EXPECT_NE(ThreadOf(bodies.back()), 0u);
}
