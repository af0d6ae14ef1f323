// The model-tree operation base on the headless host: the parameter block,
// the rebuild with stable body ids, the move-only rebuild, a rebuild whose
// binding fails, exceptions, the properties of result bodies and the host's
// version.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Service/Core/TDebug.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Z3D/TSelectorZ3D.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drP7KMesh.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/Z3D/ToyOperation.h"

#include <gtest/gtest.h>

using namespace Z3D;

namespace {

double Volume(PkSolid* s) { return s ? CalculateVolume(*s) : -1; }

/// Counts its announcements (and announces one parameter).
class TRecordingModel : public TControlModel
{
public:
  TRecordingModel() : TControlModel("", "") {}
  Integer Calls = 0;
  Integer Seen = -1;  ///< the registry's count at the last call
  Real Value = 0;
  void Announcement(TRegistrator& R) override
  {
    ++Calls;
    Seen = R.GetCount();
    R.Announcement(4001, Value, "a", "b");
  }
};

std::vector<std::uint8_t> Block(const zrapi::WrapSomething& w)
{
  zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> lib(w.object);
  const std::uint8_t* d = lib->GetData();
  return d ? std::vector<std::uint8_t>(d, d + lib->GetSize()) : std::vector<std::uint8_t>();
}

void SetBlock(const zrapi::WrapSomething& w, const std::vector<std::uint8_t>& bytes)
{
  zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> lib(w.object);
  auto* b = new std::uint8_t[bytes.size()];
  std::memcpy(b, bytes.data(), bytes.size());
  lib->SetData(b, static_cast<std::int64_t>(bytes.size()), 1);
}

}  // namespace

TEST_F(ToyTest, ConstructionAndVersionCheck)
{
  EXPECT_EQ(op.Type(), TString(kToyGuid));
  PkUuid u;
  ASSERT_TRUE(u.FromString("6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b"));
  EXPECT_EQ(op.Uuid(), u);
  EXPECT_EQ(op.GetVersion(), 0);
  EXPECT_EQ(op.Name, TString("Игрушка"));
  EXPECT_EQ(op.RC.Count(), 0);
  EXPECT_TRUE(op.Results.Empty());
  EXPECT_EQ(&Z3D::Selector.Selector, &drApi::TSelectorAPI::Instance());

  EXPECT_TRUE(checkCurrentZelmarFileVersion());  // 25.0 build 0
  struct Case {
    int minor, build;
    bool ok;
  } cases[] = {{1, 0, false}, {0, 2692, false}, {0, 2693, true}};
  for (const Case& c : cases) {
    zrapi::HostOptions o;
    o.Minor = c.minor;
    o.Build = c.build;
    zrapi::Host other(o);
    EXPECT_EQ(checkCurrentZelmarFileVersion(), c.ok) << c.minor << " " << c.build;
  }
}

TEST_F(ToyTest, ParameterBlockFormatAndForeignBlocks)
{
  TRecordingModel model;
  SetControlModel(&model);
  zrapi::IUserObject3DPtr u = AddFeature();
  zrapi::WrapSomething w = Core(u.Get());

  TKmfData s;
  for (Integer v : {1, 2, 3})
    s.Write(v);
  Registrator.Clear();
  ASSERT_TRUE(op.Store(w, s));
  EXPECT_EQ(model.Calls, 1);
  EXPECT_EQ(model.Seen, 0);
  std::vector<std::uint8_t> b = Block(w);
  ASSERT_EQ(b.size(), 268u);
  const std::uint8_t version = static_cast<std::uint8_t>(TKmfData::StreamVersion);
  const std::uint8_t head[] = {0xDD, 0xDE, 0x7E, 0x01, version, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b.data(), head, sizeof head), 0);
  for (std::size_t i = sizeof head; i < 256; ++i)
    ASSERT_EQ(b[i], 0) << i;
  TKmfData in;
  ASSERT_TRUE(op.Load(w, in));
  EXPECT_EQ(in.Version(), TKmfData::StreamVersion);
  EXPECT_EQ(op.GetVersion(), TKmfData::StreamVersion);
  EXPECT_EQ(in.SizeData(), 268u);
  for (Integer v : {1, 2, 3}) {
    Integer r = 0;
    in.Read(r);
    EXPECT_EQ(r, v);
  }
  EXPECT_TRUE(op.Store(w, s));
  EXPECT_EQ(model.Calls, 1);  // the registry is no longer empty

  // a 300-byte block with a wrong first word: all of it data of version 0
  std::vector<std::uint8_t> foreign(300);
  for (std::size_t i = 0; i < foreign.size(); ++i)
    foreign[i] = static_cast<std::uint8_t>(i + 1);
  SetBlock(w, foreign);
  TKmfData f;
  ASSERT_TRUE(op.Load(w, f));
  EXPECT_EQ(f.Version(), 0);
  EXPECT_EQ(op.GetVersion(), 0);
  ASSERT_EQ(f.SizeData(), 556u);
  EXPECT_EQ(std::memcmp(f.Data(), foreign.data(), 300), 0);

  // blocks shorter than a header are data of version 0, even with the right
  // head and a low version; nothing is read past their end
  std::vector<std::uint8_t> shortBlock(b.begin(), b.begin() + 100);
  shortBlock[4] = 2;
  for (int version : {97, 2}) {
    shortBlock[4] = static_cast<std::uint8_t>(version);
    SetBlock(w, shortBlock);
    TKmfData t;
    ASSERT_TRUE(op.Load(w, t));
    EXPECT_EQ(t.Version(), 0);
    EXPECT_EQ(t.SizeData(), 356u);
  }
  // a right head with version 3 is data, of its own version
  std::vector<std::uint8_t> old = b;
  old[4] = 3;
  SetBlock(w, old);
  TKmfData o;
  ASSERT_TRUE(op.Load(w, o));
  EXPECT_EQ(o.Version(), 3);
  EXPECT_EQ(o.SizeData(), 268u + 256u);

  // an empty block: false, Version unchanged
  zrapi::IUserObject3DPtr fresh = AddFeature();
  TKmfData e;
  EXPECT_FALSE(op.Load(Core(fresh.Get()), e));
  EXPECT_EQ(op.GetVersion(), 3);

  // without a library object: false, the hook still ran on the empty registry
  Registrator.Clear();
  ASSERT_TRUE(host.SetFeatureLacks(fresh.Get(), true, false));
  EXPECT_FALSE(op.Store(Core(fresh.Get()), s));
  EXPECT_EQ(model.Calls, 2);
  EXPECT_FALSE(op.Load(Core(fresh.Get()), e));
  SetControlModel(nullptr);
}

TEST_F(ToyTest, OversizedBlockIsRefusedWithAnErrorText)
{
  zrapi::IUserObject3DPtr u = AddFeature();
  zrapi::WrapSomething w = Core(u.Get());
  std::vector<std::uint8_t> big(TKmfData::SizeDataBufer + 257, 0);
  SetBlock(w, big);
  TKmfData s;
  op.Version = 5;
  EXPECT_FALSE(op.Load(w, s));
  EXPECT_EQ(op.GetVersion(), 5);
  EXPECT_EQ(Errors(u).size(), 1u);
}

// A parameter block holding a solid the kernel's writer refuses (swept from a
// bow tie, whose outline crosses itself) would read back with a null in its
// place: it is not stored, the block stored before stays and the feature
// says why. The document holding that solid is not saved either: the file
// saved before stays as it was.
TEST_F(ToyTest, ABlockHoldingASolidTheKernelRefusesIsNotStored)
{
  zrapi::IUserObject3DPtr u = Built(12);
  zrapi::WrapSomething w = Core(u.Get());
  const std::vector<std::uint8_t> stored = Block(w);
  ASSERT_FALSE(stored.empty());
  ASSERT_TRUE(doc->SaveAs(L"toy.m3d"));
  const std::filesystem::path file = Projects() / "toy.m3d";
  auto bytesOf = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = bytesOf(file);

  auto* c = new PkContour;
  const PkCartPoint p[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  for (int i = 0; i < 4; ++i)
    c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  PkSolid* tie = Extruded(cs, 2);
  ASSERT_NE(tie, nullptr);
  ASSERT_FALSE(IsSolidValid(*tie));

  TMessageLog log;
  TKmfData s;
  s.Write(Real(20));
  P7K::toStream(s, tie);
  EXPECT_FALSE(op.Store(w, s));
  EXPECT_EQ(Block(w), stored);
  std::vector<std::string> errors = Errors(u);
  ASSERT_EQ(errors.size(), 1u);
  TString text;
  text.Set(errors[0].c_str());  // the host keeps single-byte texts
  EXPECT_EQ(text.toUtf8(), "Блок параметров операции не записан");
  TKmfData in;
  ASSERT_TRUE(op.Load(w, in));
  EXPECT_EQ(in.ReadReal(), 12);

  ASSERT_TRUE(Add(tie));
  EXPECT_FALSE(doc->Save());
  EXPECT_EQ(bytesOf(file), saved);
}

TEST_F(ToyTest, RebuildKeepsBodyIdsAndCallsTheSteps)
{
  zrapi::IUserObject3DPtr u = Built(5);
  ASSERT_EQ(op.MakeCount, 1);
  EXPECT_EQ(op.DimCount, 1);
  EXPECT_EQ(op.Phantoms, std::vector<Boolean>{false});
  ASSERT_EQ(Bodies().size(), 1u);
  zrapi::IBodyPtr body = Bodies()[0];
  const unsigned id = ResultOf(u).at(0).m_idThread;
  EXPECT_NE(id, 0xFFFFFFFFu);
  EXPECT_NEAR(Volume(zrapi::GetTransferService()->GetSolid(body.Get())), 1000, 1e-6);
  EXPECT_EQ(op.GetVersion(), TKmfData::StreamVersion);  // read by Load
  EXPECT_FALSE(op.Object.Valid());  // unbound after the rebuild
  EXPECT_EQ(op.R2->Version, 0);
  EXPECT_EQ(zrapi::IModelObjectPtr(u)->GetName(), L"Игрушка");
  auto icon = J().Last("IfBasePluginObject", "SetIcon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(J().Count("IfUserObject3D", "Prepare"), 1u);

  // the next rebuilds keep the body and its id; a new height replaces the solid
  op.H = 8;
  ASSERT_TRUE(op.Store(Core(u.Get())));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(zrapi::IZelmarDocument3DPtr(doc)->RebuildDocument(true));
    ASSERT_EQ(Bodies().size(), 1u);
    EXPECT_TRUE(zrapi::IsSameObject(Bodies()[0], body));
    ASSERT_EQ(ResultOf(u).size(), 1u);
    EXPECT_EQ(ResultOf(u)[0].m_idThread, id);
  }
  EXPECT_NEAR(Volume(zrapi::GetTransferService()->GetSolid(body.Get())), 1600, 1e-6);
  EXPECT_EQ(op.MakeCount, 3);

  // a second feature of the type: the binding moves to it, the first keeps its body
  zrapi::IUserObject3DPtr v = Built(2);
  EXPECT_EQ(Bodies().size(), 2u);
  EXPECT_NE(ResultOf(v).at(0).m_idThread, id);
  EXPECT_EQ(ResultOf(u).at(0).m_idThread, id);
}

TEST_F(ToyTest, MoveOnlyRebuildShiftsTheBodies)
{
  op.Tag = [](PkSolid* b) {
    P7K::ADP.SetFdZ(TString("K*10"));
    P7K::ADP.Mark(b);
    P7K::ADP.ClearFdZ();
  };
  zrapi::IUserObject3DPtr u = Built(5);
  op.Tag = nullptr;
  PkSolid* s = ResultOf(u).at(0).m_solid;
  Real K = 2;
  op.KLenMove = &K;
  op.PChangeKLenMove = op.KLenMove;
  ASSERT_TRUE(zrapi::IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_EQ(op.MakeCount, 1);
  EXPECT_EQ(op.DimCount, 1);
  EXPECT_EQ(op.PChangeKLenMove, nullptr);
  ASSERT_EQ(ResultOf(u).at(0).m_solid, s);
  EXPECT_NEAR(Volume(s), 1000, 1e-6);
  PkCube box;
  s->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, 20, 1e-9);
  EXPECT_NEAR(box.pmax.z, 25, 1e-9);
  EXPECT_NEAR(box.pmax.x, 10, 1e-9);
  // the next rebuild builds again
  ASSERT_TRUE(zrapi::IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_EQ(op.MakeCount, 2);
  EXPECT_EQ(op.DimCount, 2);
}

TEST_F(ToyTest, FailedBindingLeavesTheOtherFeatureAlone)
{
  zrapi::IUserObject3DPtr f = Built(5);
  const zrapi::TAResult before = ResultOf(f);
  zrapi::IUserObject3DPtr g = AddFeature();
  ASSERT_TRUE(host.SetFeatureLacks(g.Get(), false, true));
  TDebugCapture trace;
  EXPECT_TRUE(op.RebuildOperation(Core(g.Get())));
  EXPECT_EQ(op.MakeCount, 1);
  EXPECT_EQ(op.DimCount, 1);
  const zrapi::TAResult& after = ResultOf(f);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].m_solid, before[0].m_solid);
  EXPECT_EQ(after[0].m_idThread, before[0].m_idThread);
  EXPECT_EQ(op.Results.pAResult, nullptr);
  EXPECT_EQ(op.Solids.Count, 0);
  EXPECT_EQ(op.RC.Count(), 0);
  EXPECT_EQ(trace.Lines.size(), 1u);
  // Init sets the version even when the binding fails
  op.Version = 0;
  EXPECT_FALSE(op.Init(Core(g.Get())));
  EXPECT_EQ(op.GetVersion(), TKmfData::StreamVersion);
  // Begin twice with the same bound object queries nothing the second time
  ASSERT_TRUE(op.Begin(Core(f.Get())));
  zrapi::IfUserObject3D* held = op.userObject.Get();
  host.GetFailures().Inject("QueryIf", "2903", zrapi::FailMode::False);
  EXPECT_TRUE(op.Begin(Core(f.Get())));
  EXPECT_EQ(op.userObject.Get(), held);
}

TEST_F(ToyTest, ExceptionsBecomeErrorTextsOfTheFeature)
{
  zrapi::IUserObject3DPtr u = Built(5);
  op.Throw = [] { throw std::runtime_error("сбой"); };
  EXPECT_FALSE(zrapi::IZelmarDocument3DPtr(doc)->RebuildDocument(true));  // the feature has an error
  std::vector<std::string> errors = Errors(u);
  ASSERT_EQ(errors.size(), 1u);
  TString text;
  text.Set(errors[0].c_str());  // the host keeps single-byte texts
  EXPECT_EQ(text.toUtf8(), "сбой");
  auto e = J().Last("BaseOperation3DPlugin", "RebuildOperation");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Result, "true");
  EXPECT_FALSE(op.Object.Valid());
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}

TEST_F(ToyTest, UpdatePropertiesFromTheAttributes)
{
  op.Tag = [](PkSolid* b) {
    P7K::SetAttrName(b, TString("Плита"), TString("М-1"), TString(""));
    P7K::SetColor3D(b, 0x0000FF, 0.57, 0.5, 0.95, 0.29, 1, 0.07);
    P7K::SetAttrTypeDet(b, 25);
    b->RemoveAttribute(P7K::GetCommonAttr(b, TString("ControlModel.cDetail"), at_Undefined));
  };
  zrapi::IUserObject3DPtr u = Built(5);
  const unsigned id = ResultOf(u).at(0).m_idThread;
  zrapi::BodyProperties* props = PartComponent()->GetBodyProperties(id, true);
  ASSERT_TRUE(props);
  EXPECT_EQ(props->GetName(), L"Плита");
  EXPECT_EQ(props->GetMarking().base, L"М-1");
  zrapi::AdvancedColor c = props->GetColor();
  EXPECT_EQ(c.color, 0xFF);
  EXPECT_EQ(c.ambient, 56);
  EXPECT_EQ(c.diffuse, 50);
  EXPECT_EQ(c.shininess, 28);
  EXPECT_EQ(c.transparency, 100);
  EXPECT_EQ(c.emission, 7);
  // the type attribute without a detail number: section 25, position 0
  zrapi::SpecificationRecord spec = host.Specification(Bodies().at(0).Get());
  EXPECT_TRUE(spec.Used);
  EXPECT_EQ(spec.SectionNumber, 25);
  EXPECT_EQ(spec.SectionName, L"Стандартные изделия");
  EXPECT_EQ(spec.Position, L"0");
  EXPECT_EQ(spec.Note, L"");

  // body colours alone leave the answer false; a face colour makes it true
  EXPECT_FALSE(op.UpdateProperties(PartComponent(), ResultOf(u)));
  PkSolid* s = ResultOf(u)[0].m_solid;
  P7K::SetAttrColor(s->GetFace(2), 0x00FF00);
  EXPECT_TRUE(op.UpdateProperties(PartComponent(), ResultOf(u)));
  zrapi::PartItem* item = PartComponent()->GetPartItem(id);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetFace(2)->GetColor().color, 0x00FF00);
  EXPECT_EQ(item->GetFace(2)->GetColor().ambient, 50);
  EXPECT_NE(item->GetFace(1)->GetColor().color, 0x00FF00);
  EXPECT_EQ(op.getSolid(), nullptr);  // the modeler's solid is restored
}

TEST_F(ToyTest, MeshesOfInputAndResultBodies)
{
  zrapi::IUserObject3DPtr u = Built(5);
  Add(BoxAt(50, 0, 1, 1, 1));  // a body of the part that is not the toy's
  const PkStepData step(ist_SpaceStep, 0.5);
  P7K::TAMeshObj results(1024, 1024);
  op.GetResultMesh(Core(u.Get()), results, step);
  P7K::TAMeshObj one(1024, 1024);
  ASSERT_TRUE(one.AddMesh(*ResultOf(u).at(0).m_solid, step));
  EXPECT_EQ(results.Count, one.Count);
  EXPECT_GT(results.Count, 0);
  // the input: every body of the feature's part
  P7K::TAMeshObj inputs(1024, 1024);
  op.GetInputMesh(Core(u.Get()), inputs, step);
  EXPECT_EQ(op.Solids.Count, 2);
  EXPECT_EQ(inputs.Count, 2 * one.Count);
  // no user-object operation: nothing
  P7K::TAMeshObj none(16, 16);
  op.GetResultMesh(Core(part.Get()), none, step);
  op.End();
  op.GetInputMesh(Core(part.Get()), none, step);
  EXPECT_EQ(none.Count, 0);
}
