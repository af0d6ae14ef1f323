// Bodies over kernel solids: saved and read back with their documents, mass,
// faces and edges, components, selection, and parts read from STEP files.
#include "tests/TestPaths.h"
#include <cmath>
#include <cstring>

#include "HostFixture.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"
#include "tests/SharedParts.h"

using namespace zrapi;

namespace {

constexpr double kPi = 3.14159265358979323846;

double VolumeOf(const IBodyPtr& body) {
  PkSolid* s = GetTransferService()->GetSolid(body.Get());
  return s ? CalculateVolume(*s) : -1;
}

}  // namespace

TEST_F(HostTest, BodyAndStorageSurviveSaveAndOpen) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  IBodyPtr body = host.AddBody(part.Get(), Box(10, 20, 5), L"Плита");
  ASSERT_TRUE(body);
  EXPECT_NEAR(VolumeOf(body), 1000, 1e-6);
  IUserDataStoragePtr s = doc->GetUserDataStoragesMng()->GetStorages(nullptr)->GetStorage(L"QuvoRivev");
  s->Write(L"", L"k", StorageValue({4, 2}), L"k");
  s->Write(L"", L"b", TVOfKAO{IZelmarAPIObjectPtr(body)}, L"b");
  body->SetHidden(true);
  IColorParamPtr(body)->SetColor(0x0000FF);
  body->Update();
  ASSERT_TRUE(doc->SaveAs(L"plate.m3d"));

  // a second body, then closed without saving: it is lost
  host.AddBody(part.Get(), Box(1, 1, 1));
  EXPECT_EQ(IFeaturePtr(part)->GetBodies().size(), 2u);
  ASSERT_TRUE(doc->Close(false));
  EXPECT_EQ(VolumeOf(body), -1);  // the body of a closed document has no solid to give

  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("plate.m3d"), true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  std::vector<IBodyPtr> bodies = IFeaturePtr(Top(again))->GetBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(VolumeOf(bodies[0]), 1000, 1e-6);
  EXPECT_EQ(IModelObjectPtr(bodies[0])->GetName(), L"Плита");
  EXPECT_TRUE(bodies[0]->GetHidden());
  EXPECT_EQ(IColorParamPtr(bodies[0])->GetColor(), 0x0000FF);
  IUserDataStoragePtr s2 = again->GetUserDataStoragesMng()->GetStoragesEx(false)->FindStorage(L"QuvoRivev");
  StorageValue v;
  ASSERT_TRUE(s2->Read(L"k", v));
  EXPECT_EQ(v.GetVectorUint8(), Bytes({4, 2}));
  TVOfKAO objs;
  ASSERT_TRUE(s2->Read(L"b", objs));
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_TRUE(IsSameObject(objs[0], bodies[0]));
}

TEST_F(HostTest, MassIsVolumeTimesDensity) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  host.AddBody(part.Get(), Box(10, 20, 5));
  host.AddBody(part.Get(), Box(10, 10, 10));
  EXPECT_NEAR(part->GetMass(), 2000e-9 * 7800, 1e-12);  // 2000 mm3 of steel: 15.6 g
  part->SetDensity(2700);
  EXPECT_NEAR(part->GetMass(), 2000e-9 * 7800, 1e-12);  // not committed yet
  part->Update();
  EXPECT_NEAR(part->GetMass(), 2000e-9 * 2700, 1e-12);
  ASSERT_TRUE(doc->SaveAs(L"alu.m3d"));

  // an assembly weighs its components, each by its own density
  IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartsPtr parts = Top(asmDoc)->GetParts();
  ASSERT_TRUE(parts->AddFromFile(L"alu.m3d", false, false));
  IPartPtr second = parts->AddFromFile(L"alu.m3d", true, false);
  host.AddBody(Top(asmDoc).Get(), Box(1, 1, 1));
  EXPECT_NEAR(Top(asmDoc)->GetMass(), (2 * 2000 * 2700 + 1 * 7800) * 1e-9, 1e-12);
  IFeaturePtr(second)->SetExcluded(true);
  EXPECT_NEAR(Top(asmDoc)->GetMass(), (2000 * 2700 + 7800) * 1e-9, 1e-12);
  // the components hold copies of the bodies
  std::vector<IBodyPtr> all = IFeaturePtr(Top(asmDoc))->GetBodies();
  ASSERT_EQ(all.size(), 5u);  // its own, then the components'
  EXPECT_NEAR(VolumeOf(all[0]), 1, 1e-9);
  EXPECT_NE(GetTransferService()->GetSolid(all[1].Get()),
            GetTransferService()->GetSolid(IFeaturePtr(part)->GetBodies()[0].Get()));
}

TEST_F(HostTest, FacesAndEdgesOfABody) {
  IZelmarDocumentPtr doc = NewPart();
  IBodyPtr body = host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  std::vector<IFacePtr> faces = body->GetFaces();
  std::vector<IEdgePtr> edges = body->GetEdges();
  ASSERT_EQ(faces.size(), 6u);
  ASSERT_EQ(edges.size(), 12u);
  double area = 0, length = 0;
  for (const IFacePtr& f : faces) area += f->GetArea();
  for (const IEdgePtr& e : edges) length += e->GetLength();
  EXPECT_NEAR(area, 2 * (200 + 50 + 100), 1e-6);
  EXPECT_NEAR(length, 4 * (10 + 20 + 5), 1e-6);
  EXPECT_TRUE(IsSameObject(body->GetFaces()[3], faces[3]));  // asked again: the same face
  EXPECT_EQ(faces[3]->GetIndex(), 3);
  EXPECT_TRUE(IsSameObject(faces[3]->GetBody(), body));
  EXPECT_EQ(IModelObjectPtr(faces[0])->GetModelObjectType(), o3d_face);
  EXPECT_EQ(IModelObjectPtr(edges[0])->GetModelObjectType(), o3d_edge);
  ITransferServicePtr t = GetTransferService();
  EXPECT_EQ(t->GetFace(faces[2].Get()), t->GetSolid(body.Get())->GetFace(2));
  EXPECT_TRUE(t->GetEdge(edges[0].Get()));
  EXPECT_FALSE(t->GetSolid(faces[0].Get()));

  // faces, edges and bodies can be preselected; deleting the body clears them
  ISelectionManagerPtr sel = IZelmarDocument3DPtr(doc)->GetSelectionManager();
  EXPECT_TRUE(sel->Select({IZelmarAPIObjectPtr(faces[1]), IZelmarAPIObjectPtr(edges[4]), IZelmarAPIObjectPtr(body)}));
  EXPECT_EQ(sel->GetSelectedObjects().size(), 3u);
  ASSERT_TRUE(doc->Delete({IZelmarAPIObjectPtr(body)}));
  EXPECT_TRUE(sel->GetSelectedObjects().empty());
  EXPECT_FALSE(t->GetFace(faces[2].Get()));
  EXPECT_TRUE(faces[0]->GetBody() == nullptr);

  // the host-core face of a body is its shell thread in the part's component
  IBodyPtr other = host.AddBody(Top(doc).Get(), Box(1, 2, 3));
  WrapSomething w = t->GetCoreObject(other.Get());
  ASSERT_TRUE(w.Valid());
  EXPECT_TRUE((IfPtr<IfShellThread, IfShellThreadId>(w.object)));
  EXPECT_EQ(w.component, t->GetCoreObject(Top(doc).Get()).component);
  EXPECT_TRUE(IsSameObject(t->GetApiObject(w), other));
}

TEST_F(HostTest, AddBodyNeedsALivePart) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  PkSolid* s = Box(1, 1, 1);
  s->AddRef();  // a refused solid stays the caller's
  EXPECT_FALSE(host.AddBody(doc.Get(), s));  // not a part
  doc->Close(false);
  EXPECT_FALSE(host.AddBody(part.Get(), s));  // a part of a closed document
  EXPECT_EQ(s->GetUseCount(), 1);
  PkRefItem::DropRef(s);
}

TEST_F(HostTest, StepPartOpensWithItsBody) {
  ZV_NEED_SHARED_PARTS();
  // A washer: a plate of thickness 0.6 with outside diameter 10.2 and a hole of 5.2.
  std::filesystem::path step = std::filesystem::path(ZV_SHARED_PARTS) / "ender3_m5_washer.step";
  ASSERT_TRUE(std::filesystem::exists(step)) << step;
  // a copy in the project folder, so the document made from it lands there
  std::filesystem::copy_file(step, Projects() / "washer.step");
  IZelmarDocumentPtr doc = app.GetDocuments()->Open(InProjects("washer.step"), true, false);
  ASSERT_TRUE(doc) << ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_EQ(doc->GetDocumentType(), zrDocumentPart);
  EXPECT_EQ(doc->GetPathName(), L"");  // no document file yet
  EXPECT_TRUE(doc->GetModified());
  std::vector<IBodyPtr> bodies = IFeaturePtr(Top(doc))->GetBodies();
  ASSERT_EQ(bodies.size(), 1u);
  const double volume = kPi / 4 * (10.2 * 10.2 - 5.2 * 5.2) * 0.6;  // 36.285 mm3
  EXPECT_NEAR(VolumeOf(bodies[0]), volume, volume * 0.005);
  EXPECT_NEAR(Top(doc)->GetMass(), volume * 7800e-9, volume * 7800e-9 * 0.005);
  EXPECT_EQ(Top(doc)->GetName(), L"washer");

  EXPECT_FALSE(doc->Save());  // nothing to save over: it is saved as a document of its own
  EXPECT_FALSE(std::filesystem::exists(Projects() / "washer.m3d"));
  ASSERT_TRUE(doc->SaveAs(InProjects("washer.m3d")));
  doc->Close(false);
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("washer.m3d"), true, false);
  ASSERT_TRUE(again);
  EXPECT_NEAR(VolumeOf(IFeaturePtr(Top(again))->GetBodies()[0]), volume, volume * 0.005);

  // a STEP file can be inserted as a component
  IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  ASSERT_TRUE(Top(asmDoc)->GetParts()->AddFromFile(InProjects("washer.step"), true, false));
  EXPECT_EQ(IFeaturePtr(Top(asmDoc))->GetBodies().size(), 1u);
}

TEST_F(HostTest, BadStepFilesAreRefused) {
  std::ofstream(Projects() / "junk.step") << "ISO-10303-21;\nnot really\n";
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("junk.step"), true, false));
  EXPECT_EQ(app.GetZelmarError()->GetErrorCode(), 2);
  EXPECT_NE(ToUtf8(app.GetZelmarError()->GetErrorText()).find("junk.step"), std::string::npos);
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("absent.stp"), true, false));
  EXPECT_EQ(app.GetZelmarError()->GetErrorCode(), 1);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
}

// A body whose stored shape was changed where it holds an orientation, with
// both check sums made to match again (the shape's and the file's): the
// kernel layer's reader refuses it with the reason.
TEST_F(HostTest, CraftedShapeOfABodyIsRefused) {
  IZelmarDocumentPtr doc = NewPart();
  host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  ASSERT_TRUE(doc->SaveAs(L"crafted.m3d"));
  doc->Close(false);
  const std::filesystem::path file = Projects() / "crafted.m3d";
  std::vector<char> bytes(std::filesystem::file_size(file));
  std::ifstream(file, std::ios::binary).read(bytes.data(), bytes.size());
  const std::string text(bytes.begin(), bytes.end());
  // the shape: u32 length, u64 mixed FNV-1a check sum, then the bytes, which
  // end with the orientation of the whole shape and two 4-byte numbers
  const std::size_t shape = text.find("\nOpen CASCADE Topology V3");
  ASSERT_NE(shape, std::string::npos);
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + shape - 12, 4);
  ASSERT_LE(shape + length, bytes.size());
  bytes[shape + length - 9] = 'a';
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = shape; i < shape + length; ++i) {
    h ^= static_cast<std::uint8_t>(bytes[i]);
    h *= 1099511628211ull;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  std::memcpy(bytes.data() + shape - 8, &h, 8);
  std::uint32_t c = 0xFFFFFFFFu;  // the file's CRC-32 of the payload
  for (std::size_t i = 28; i < bytes.size(); ++i) {
    c ^= static_cast<std::uint8_t>(bytes[i]);
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xFFFFFFFFu;
  std::memcpy(bytes.data() + 24, &c, 4);
  std::ofstream(file, std::ios::binary).write(bytes.data(), bytes.size());

  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("crafted.m3d"), true, false));
  const std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_NE(why.find("bad shape: an orientation of 97"), std::string::npos) << why;
  EXPECT_NE(why.find("crafted.m3d"), std::string::npos) << why;
}

TEST_F(HostTest, DamagedSolidInAFileIsRefused) {
  IZelmarDocumentPtr doc = NewPart();
  host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  ASSERT_TRUE(doc->SaveAs(L"b.m3d"));
  doc->Close(false);
  // break the kernel stream inside the body record, then mend the checksum
  std::filesystem::path file = Projects() / "b.m3d";
  std::vector<char> bytes(std::filesystem::file_size(file));
  std::ifstream(file, std::ios::binary).read(bytes.data(), bytes.size());
  std::string text(bytes.begin(), bytes.end());
  std::size_t at = text.find("P7KS");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = 'X';
  std::vector<std::uint8_t> payload(bytes.begin() + 28, bytes.end());
  // CRC-32 as the writer computes it
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : payload) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xFFFFFFFFu;
  std::memcpy(bytes.data() + 24, &c, 4);
  std::ofstream(file, std::ios::binary).write(bytes.data(), bytes.size());
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("b.m3d"), true, false));
  EXPECT_NE(ToUtf8(app.GetZelmarError()->GetErrorText()).find("solid"), std::string::npos)
      << ToUtf8(app.GetZelmarError()->GetErrorText());
}

// A body the kernel stream would not read back (swept from a bow tie, whose
// outline crosses itself) is not saved: the save answers false with the
// reason, writes nothing, and the file saved before stays and opens.
TEST_F(HostTest, ABodyTheKernelStreamRefusesIsNotSaved) {
  IZelmarDocumentPtr doc = NewPart();
  host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  ASSERT_TRUE(doc->SaveAs(L"tie.m3d"));
  const std::filesystem::path file = Projects() / "tie.m3d";
  auto bytesOf = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytesOf(file);

  auto* c = new PkContour;
  const PkCartPoint p[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  for (int i = 0; i < 4; ++i) c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  PkSolid* tie = Extruded(cs, 2);
  ASSERT_NE(tie, nullptr);
  ASSERT_FALSE(IsSolidValid(*tie));
  ASSERT_TRUE(host.AddBody(Top(doc).Get(), tie));

  EXPECT_FALSE(doc->Save());
  const std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_NE(why.find("a solid cannot be written to the kernel stream"), std::string::npos) << why;
  EXPECT_NE(why.find("tie.m3d"), std::string::npos) << why;
  EXPECT_FALSE(doc->SaveAs(L"other.m3d"));
  EXPECT_FALSE(std::filesystem::exists(Projects() / "other.m3d"));
  EXPECT_EQ(bytesOf(file), before);
  doc->Close(false);
  IZelmarDocumentPtr back = app.GetDocuments()->Open(InProjects("tie.m3d"), true, false);
  ASSERT_TRUE(back);
  EXPECT_EQ(IFeaturePtr(Top(back))->GetBodies().size(), 1u);
}
