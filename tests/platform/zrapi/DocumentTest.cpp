// Documents: creation, the active document, save, close and open, the file
// format's defences, paths, components and the 2D matrix stack.
#include "HostFixture.h"
#include "platform/zrapi/FileFormat.h"

#include <signal.h>
#include <zlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace zrapi;

namespace {

/// Fills a part document: name, marking, density, a variable, a storage
/// record of the document and one of the part.
void Fill(const IZelmarDocumentPtr& doc, const IPartPtr& part) {
  // Setters on the part only hold values back; Update below commits them, and without it a saved
  // file would keep the old name, marking and density. 7850 differs from the 7800 that the mass
  // tests find on a new part, so a density lost on the way to the file cannot pass unnoticed.
  part->SetName(L"Плита");
  part->SetMarking(L"ШТ-01");
  part->SetDensity(7850);
  // A fatal assertion in a helper returns from the helper alone. The calling test runs on with a
  // half-filled document, so the first failure reported here is the one to look at.
  ASSERT_TRUE(part->Update());
  ASSERT_TRUE(part->AddVariable(L"L", L"длина", 120.5));
  IUserDataStoragesMngPtr mng = doc->GetUserDataStoragesMng();
  IUserDataStoragePtr s = mng->GetStorages(nullptr)->GetStorage(L"QuvoRivev");
  // The 0 and the 255 among the bytes show that the value is kept by its length and is not cut at
  // a zero byte. The overloads are checked differently: the four-argument Write answers 0 for the
  // first record here and 1 for the second one below, while the three-argument one is expected to
  // answer something other than 0.
  ASSERT_EQ(s->Write(L"", L"cfg", StorageValue({1, 2, 3, 0, 255}), L"cfg"), 0);
  IUserDataStoragePtr ps = mng->GetStorages(IZelmarAPIObjectPtr(part).Get())->GetStorage(L"QuvoRivev");
  ASSERT_NE(ps->Write(L"", StorageValue({9}), L"mark"), 0);
  // The null entry has to keep its place in the list: reading back must give two entries, the part
  // and then an empty pointer, not a list shortened to one.
  ASSERT_EQ(s->Write(L"", L"objs", TVOfKAO{IZelmarAPIObjectPtr(part), nullptr}, L"objs"), 1);
}

}  // namespace

TEST_F(HostTest, SavedDocumentOpensWithTheSameContents) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  Fill(doc, part);
  // Planes alone are hidden, so that the check of the axes after reopening would show two
  // visibility flags being mixed up in the file.
  IZelmarDocument3DPtr(doc)->SetPlanesHidden(true);
  std::wstring path = InProjects("plate.m3d");
  ASSERT_TRUE(doc->SaveAs(path));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_FALSE(doc->GetModified());
  ASSERT_TRUE(doc->Close(false));
  // The document must be gone from the collection before the next step. Open answers with the
  // document already open for that path, and the checks below would then compare the live objects
  // with themselves and never reach the file.
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);

  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_TRUE(IsSameObject(app.GetActiveDocument(), again));
  EXPECT_EQ(again->GetDocumentType(), zrDocumentPart);
  EXPECT_FALSE(again->GetModified());
  EXPECT_TRUE(IZelmarDocument3DPtr(again)->GetPlanesHidden());
  EXPECT_FALSE(IZelmarDocument3DPtr(again)->GetAxesHidden());
  IPartPtr p = Top(again);
  EXPECT_EQ(p->GetName(), L"Плита");
  EXPECT_EQ(p->GetMarking(), L"ШТ-01");
  EXPECT_EQ(p->GetDensity(), 7850);
  IVariablePtr v = IFeaturePtr(p)->GetVariable(false, false, L"L");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetValue(), 120.5);
  EXPECT_EQ(v->GetNote(), L"длина");

  IUserDataStoragesMngPtr mng = again->GetUserDataStoragesMng();
  // FindStorage is used in place of GetStorage, since GetStorage yields a usable storage even on a
  // new document, as in Fill, and could hide that nothing was read.
  IUserDataStoragePtr s = mng->GetStoragesEx(false)->FindStorage(L"QuvoRivev");
  ASSERT_TRUE(s);
  StorageValue value;
  ASSERT_TRUE(s->Read(L"cfg", value));
  EXPECT_EQ(value.GetVectorUint8(), Bytes({1, 2, 3, 0, 255}));
  TVOfKAO objs;
  ASSERT_TRUE(s->Read(L"objs", objs));
  ASSERT_EQ(objs.size(), 2u);
  // The stored reference has to lead to the part of the reopened document, not to the part of the
  // closed one that was written.
  EXPECT_TRUE(IsSameObject(objs[0], p));
  EXPECT_FALSE(objs[1]);
  IUserDataStoragePtr ps = mng->GetStorages(IZelmarAPIObjectPtr(p).Get())->FindStorage(L"QuvoRivev");
  ASSERT_TRUE(ps);
  ASSERT_TRUE(ps->Read(L"mark", value));
  EXPECT_EQ(value.GetVectorUint8(), Bytes({9}));
}

TEST_F(HostTest, ClosingWithoutSavingLosesTheChanges) {
  IZelmarDocumentPtr doc = NewPart();
  Fill(doc, Top(doc));
  std::wstring path = InProjects("plate.m3d");
  ASSERT_TRUE(doc->SaveAs(path));
  IPartPtr part = Top(doc);
  part->SetName(L"Другая");
  part->Update();
  // The variable is changed without an Update after it, unlike the name above. Both changes must
  // be lost: the file still holds the first name and 120.5.
  IFeaturePtr(part)->GetVariable(false, false, L"L")->SetValue(1);
  EXPECT_TRUE(doc->GetModified());
  ASSERT_TRUE(doc->Close(false));
  // objects of a closed document stay valid and do nothing
  EXPECT_FALSE(part->Update());
  EXPECT_FALSE(IZelmarAPIObjectPtr(part)->GetDocument());
  EXPECT_FALSE(doc->Save());

  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(Top(again)->GetName(), L"Плита");
  EXPECT_EQ(IFeaturePtr(Top(again))->GetVariable(false, false, L"L")->GetValue(), 120.5);
}

// Saving does not commit for the caller. The part answers with its pending name while the document
// is saved, yet the file gets the last name that went through Update.
TEST_F(HostTest, PropertiesReachTheFileOnlyThroughUpdate) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  part->SetName(L"committed");
  part->Update();
  part->SetName(L"pending");
  EXPECT_EQ(part->GetName(), L"pending");
  std::wstring path = InProjects("p.m3d");
  ASSERT_TRUE(doc->SaveAs(path));
  doc->Close(false);
  EXPECT_EQ(Top(app.GetDocuments()->Open(path, true, false))->GetName(), L"committed");
}

TEST_F(HostTest, FailedCreationWritesNothing) {
  // The last argument is how many calls fail. The failure planted here is used up by the next
  // line, so GetDocuments works again when the one for Add is tried; swapping these lines would
  // let the wrong call take the failure.
  host.GetFailures().Inject("IApplication", "GetDocuments", FailMode::None, 1);
  EXPECT_FALSE(app.GetDocuments());
  host.GetFailures().Inject("IDocuments", "Add", FailMode::None, 1);
  EXPECT_FALSE(app.GetDocuments()->Add(zrDocumentPart, false));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_FALSE(app.GetActiveDocument());
  EXPECT_TRUE(FilesIn(Projects()).empty());
}

TEST_F(HostTest, InjectedWriteAnswersMinusOne) {
  IZelmarDocumentPtr doc = NewPart();
  IUserDataStoragePtr s = doc->GetUserDataStoragesMng()->GetStorages(nullptr)->GetStorage(L"QuvoRivev");
  // The number after the slash picks the overload by its argument count. The journal files both
  // overloads under the plain name, so Find below returns two records, told apart by having four
  // and three values.
  host.GetFailures().Inject("IUserDataStorage", "Write/4", FailMode::MinusOne, 1);
  EXPECT_EQ(s->Write(L"", L"k", StorageValue({1}), L"k"), -1);
  EXPECT_NE(s->Write(L"", StorageValue({1}), L"k"), 0);  // the three-argument write is not hit
  auto last = host.GetJournal().Find("IUserDataStorage", "Write");
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].Values.size(), 4u);
  EXPECT_EQ(last[0].Result, "failed (injected)");
  EXPECT_EQ(last[1].Values.size(), 3u);
}

TEST_F(HostTest, InjectedUpdateFailsOrThrows) {
  IPartPtr part = Top(NewPart());
  part->SetName(L"x");
  host.GetFailures().Inject("IPart", "Update", FailMode::False, 1);
  EXPECT_FALSE(part->Update());
  host.GetFailures().Inject("IPart", "Update", FailMode::Throw, 1);
  EXPECT_THROW(part->Update(), HostFailure);
  // Both planted failures were good for one call, so the third Update goes through. A failed or
  // throwing Update does not leave the part unusable.
  EXPECT_TRUE(part->Update());
}

TEST_F(HostTest, DamagedFilesAreRefusedWithAReason) {
  IZelmarDocumentPtr doc = NewPart();
  Fill(doc, Top(doc));
  std::wstring path = InProjects("plate.m3d");
  ASSERT_TRUE(doc->SaveAs(path));
  doc->Close(false);
  std::filesystem::path file = Projects() / "plate.m3d";
  std::vector<char> bytes(std::filesystem::file_size(file));
  std::ifstream(file, std::ios::binary).read(bytes.data(), bytes.size());

  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> damage;
    const char* reason;
  };
  // The cases follow the layout of the file: signature from byte 0, version at byte 8, payload
  // length at 16, checksum at 24 and payload from 28. The checksum covers the payload only, so a
  // changed signature or version is reported as such, while the bit flipped three bytes before the
  // end shows up as a checksum error. Cutting 10 bytes leaves less than the announced length, and
  // 12 bytes are less than the header.
  const Case cases[] = {
      {"flipped", [](auto& b) { b[b.size() - 3] ^= 0x40; }, "checksum"},
      {"truncated", [](auto& b) { b.resize(b.size() - 10); }, "announced"},
      {"header only", [](auto& b) { b.resize(12); }, "ends early"},
      {"empty", [](auto& b) { b.clear(); }, "empty.m3d: the file is empty"},
      {"foreign", [](auto& b) { b[0] = 'X'; }, "signature"},
      {"newer", [](auto& b) { b[8] = 9; }, "format version 9"},
  };
  for (const Case& c : cases) {
    // Damage is done to a fresh copy, so the cases do not add up and each reason belongs to one
    // change.
    std::vector<char> damaged = bytes;
    c.damage(damaged);
    std::filesystem::path bad = Projects() / (std::string(c.name) + ".m3d");
    std::ofstream(bad, std::ios::binary).write(damaged.data(), damaged.size());
    EXPECT_FALSE(app.GetDocuments()->Open(FromUtf8(bad.string()), true, false)) << c.name;
    std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_NE(why.find(c.name), std::string::npos) << "the reason names the file: " << why;
    // Code 2 stands for a file that is there but refused; a file that is missing gives 1, as
    // MissingFileIsReported checks.
    EXPECT_EQ(app.GetZelmarError()->GetErrorCode(), 2);
  }
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_TRUE(app.GetDocuments()->Open(path, true, false));  // the good file is untouched
}

TEST_F(HostTest, ExposedVariableThatIsNotThereIsRefused) {
  IZelmarDocumentPtr doc = NewPart();
  Top(doc)->AddVariable(L"T", L"", 5)->SetExposed(true);
  ASSERT_TRUE(doc->SaveAs(InProjects("exposed.m3d")));
  doc->Close(false);
  std::filesystem::path file = Projects() / "exposed.m3d";
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(file));
  std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  // The block's one number (after its tag, length and count) names the part.
  const std::array<std::uint8_t, 4> tag{'V', 'E', 'X', 'P'};
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(at, bytes.end());
  // The number starts 16 bytes after the start of the tag: 4 for the tag, 8 for the length and 4
  // for the count. Only its first byte is overwritten, which is the low one, and the resulting 1
  // is the number the error text must name.
  const std::size_t local = (at - bytes.begin()) + 4 + 8 + 4;
  bytes[local] = 1;
  // The checksum has to match the changed payload again. Otherwise the file would be refused for
  // its checksum before the reader gets to the exposed variables, and the check of the reason
  // below would fail.
  const std::uint32_t crc = detail::Crc32(bytes.data() + 28, bytes.size() - 28);
  std::memcpy(bytes.data() + 24, &crc, 4);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("exposed.m3d"), true, false));
  EXPECT_NE(ToUtf8(app.GetZelmarError()->GetErrorText()).find("exposed variable 1 is not a variable"), std::string::npos)
      << ToUtf8(app.GetZelmarError()->GetErrorText());
}

TEST(FileChecksum, IsTheStandardCrc32AtEveryLengthAndAlignment) {
  // The check value of the standard, then zlib's sums of runs of every
  // length up to 40 from every offset within a word, and of a long run.
  const char* check = "123456789";
  EXPECT_EQ(detail::Crc32(reinterpret_cast<const std::uint8_t*>(check), 9), 0xCBF43926u);
  std::vector<std::uint8_t> bytes(1 << 20);
  std::uint32_t x = 12345;
  // A generator with a fixed start gives the same bytes on every run, so a failure can be
  // repeated. Bits 16 to 23 are taken because the low bits of such a generator repeat after very
  // few steps.
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  // Eight offsets times 41 lengths make 328 sums, the empty run included. Short runs matter as
  // much as long ones here, since a checksum taken several bytes at a time handles the unaligned
  // start and the leftover end separately.
  for (std::size_t at = 0; at < 8; ++at)
    for (std::size_t n = 0; n <= 40; ++n)
      ASSERT_EQ(detail::Crc32(bytes.data() + at, n), crc32(0, bytes.data() + at, static_cast<uInt>(n)))
          << at << " " << n;
  EXPECT_EQ(detail::Crc32(bytes.data() + 3, bytes.size() - 3),
            crc32(0, bytes.data() + 3, static_cast<uInt>(bytes.size() - 3)));
}

TEST_F(HostTest, MissingFileIsReported) {
  EXPECT_FALSE(app.GetDocuments()->Open(InProjects("none.m3d"), true, false));
  EXPECT_EQ(app.GetZelmarError()->GetErrorCode(), 1);
  app.GetZelmarError()->ResetError();
  EXPECT_EQ(app.GetZelmarError()->GetErrorCode(), 0);
}

TEST_F(HostTest, PathsStayInsideTheFolderUnlessNamed) {
  IZelmarDocumentPtr doc = NewPart();
  EXPECT_FALSE(doc->Save());  // never saved: no file to save to
  EXPECT_EQ(app.GetZelmarError()->GetErrorCode(), 5);
  EXPECT_FALSE(doc->SaveAs(L"../escape.m3d"));
  // This path goes down one folder and up two, so it ends beside the project folder although it
  // does not begin with two dots. It must be refused for where it leads, not for how it starts.
  EXPECT_FALSE(doc->SaveAs(L"a/../../escape.m3d"));
  EXPECT_FALSE(std::filesystem::exists(Projects().parent_path() / "escape.m3d"));
  ASSERT_TRUE(doc->SaveAs(L"inside.m3d"));  // relative: in the project folder
  EXPECT_TRUE(std::filesystem::exists(Projects() / "inside.m3d"));
  std::filesystem::create_directories(Projects() / "sub");
  ASSERT_TRUE(doc->SaveAs(L"sub/inner.m3d"));  // now relative to the document's folder
  // The same kind of bare name lands elsewhere now: the save before moved the document to
  // sub/inner.m3d, so this one goes to sub/again.m3d and not to the project folder.
  ASSERT_TRUE(doc->SaveAs(L"again.m3d"));
  EXPECT_TRUE(std::filesystem::exists(Projects() / "sub" / "again.m3d"));
  std::filesystem::path named = host.Options().TemporaryDir / "named.m3d";
  EXPECT_TRUE(doc->SaveAs(FromUtf8(named.string())));  // an absolute path was named by the caller
  EXPECT_TRUE(std::filesystem::exists(named));
  // A save writes to a temporary name containing .zrsave first; none of those may be left behind,
  // neither by the saves that worked nor by the refused ones.
  for (const auto& f : FilesIn(Projects())) EXPECT_EQ(f.string().find(".zrsave"), std::string::npos);
}

TEST_F(HostTest, FailedWriteKeepsTheOldFileByteForByte) {
  IZelmarDocumentPtr doc = NewPart();
  Fill(doc, Top(doc));
  const std::filesystem::path file = Projects() / "kept.m3d";
  ASSERT_TRUE(doc->SaveAs(FromUtf8(file.string())));
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> before{std::istreambuf_iterator<char>(in), {}};
  // The limit set below is half of this size, so the old file must be large enough for that half
  // to leave room for a partial write.
  ASSERT_GT(before.size(), 64u);

  // The disk takes only part of the new bytes: writes past the limit fail.
  Top(doc)->SetName(std::wstring(4000, L'Ж'));
  ASSERT_TRUE(Top(doc)->Update());
  struct sigaction ignore = {}, old = {};
  // Going past the file size limit raises SIGXFSZ, whose default action ends the process. With the
  // signal ignored the write fails with an error instead, and that failure is what the save has to
  // handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // Only the soft limit is lowered. The hard one stays as it was, so the old value can be set
  // again without special rights.
  limit.rlim_cur = before.size() / 2;
  setrlimit(RLIMIT_FSIZE, &limit);
  // The result is kept and checked after the limit is lifted, because the limit holds for the
  // whole process and would also hit whatever the test framework writes. The limit is restored
  // before the signal's action, so no write can meet the low limit with the deadly default in
  // place.
  const bool saved2 = doc->Save();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_FALSE(saved2);
  EXPECT_NE(ToUtf8(app.GetZelmarError()->GetErrorText()).find("cannot write \"" + file.string() + "\": File too large"),
            std::string::npos)
      << ToUtf8(app.GetZelmarError()->GetErrorText());
  std::ifstream again(file, std::ios::binary);
  const std::vector<char> after{std::istreambuf_iterator<char>(again), {}};
  EXPECT_EQ(after, before);
  for (const auto& f : FilesIn(Projects())) EXPECT_EQ(f.string().find(".zrsave"), std::string::npos) << f;
  // A failed save must not clear the modified mark, or the unsaved name could be dropped without
  // notice.
  EXPECT_TRUE(doc->GetModified());
}

TEST_F(HostTest, SaveNeverWritesThroughWhatStandsAtItsTemporaryName) {
  // A link to another file, or a folder, at the name the save writes to
  // first: the save takes a fresh name, leaves both as they were and
  // removes only what it made.
  IZelmarDocumentPtr doc = NewPart();
  const std::filesystem::path file = Projects() / "plate.m3d", victim = Projects() / "victim.txt";
  std::filesystem::path tmp = file;
  // This must be spelt just as the save spells its first temporary name, for example
  // plate.m3d.zrsave-1234 in process 1234. If the save changes its naming, change it here too: the
  // obstacle would otherwise stand at a name nobody uses and the test would pass without testing
  // anything.
  tmp += ".zrsave-" + std::to_string(getpid());
  std::ofstream(victim) << "keep";
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder" : "a link");
    if (folder) {
      std::filesystem::create_directory(tmp);
    } else {
      std::filesystem::create_symlink(victim, tmp);
    }
    ASSERT_TRUE(doc->SaveAs(FromUtf8(file.string()))) << ToUtf8(app.GetZelmarError()->GetErrorText());
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // is_symlink looks at the link itself and does not follow it, so a link replaced by a regular
    // file is noticed. The victim's text, checked above, shows that nothing was written through
    // it.
    EXPECT_EQ(folder ? std::filesystem::is_directory(tmp) : std::filesystem::is_symlink(tmp), true);
    std::ifstream saved(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}).substr(0, 5), "ZRDOC");
    // The name has to be free before the second round can put a folder there, and the last check
    // of the test expects no .zrsave name at all.
    std::filesystem::remove(tmp);
  }
  // a folder where the file goes: the save fails with the reason and leaves it
  std::filesystem::create_directory(Projects() / "folder.m3d");
  EXPECT_FALSE(doc->SaveAs(FromUtf8((Projects() / "folder.m3d").string())));
  EXPECT_NE(ToUtf8(app.GetZelmarError()->GetErrorText()).find("Is a directory"), std::string::npos)
      << ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_TRUE(std::filesystem::is_directory(Projects() / "folder.m3d"));
  for (const auto& f : FilesIn(Projects())) EXPECT_EQ(f.string().find(".zrsave"), std::string::npos) << f;
}

TEST_F(HostTest, CloseWithSaveThatFailsKeepsTheDocument) {
  IZelmarDocumentPtr doc = NewPart();
  // Close(true) is a save followed by a close, and the document was never saved, so the save has
  // no path to go to. Closing anyway would lose the work, hence the document must still be counted
  // below.
  EXPECT_FALSE(doc->Close(true));  // no file to save to: stays open
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);
  ASSERT_TRUE(doc->SaveAs(L"a.m3d"));
  Top(doc)->SetName(L"x");
  Top(doc)->Update();
  ASSERT_TRUE(doc->Close(true));
  EXPECT_EQ(Top(app.GetDocuments()->Open(InProjects("a.m3d"), true, false))->GetName(), L"x");
}

TEST_F(HostTest, OpeningAnOpenDocumentActivatesIt) {
  IZelmarDocumentPtr a = NewPart();
  ASSERT_TRUE(a->SaveAs(L"a.m3d"));
  IZelmarDocumentPtr b = app.GetDocuments()->Add(zrDocumentAssembly, false);
  EXPECT_TRUE(IsSameObject(app.GetActiveDocument(), b));  // invisible documents become active too
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("a.m3d"), true, false);
  EXPECT_TRUE(IsSameObject(again, a));
  EXPECT_TRUE(IsSameObject(app.GetActiveDocument(), a));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 2);
  EXPECT_TRUE(IsSameObject(app.GetDocuments()->GetItem(1), b));
  EXPECT_FALSE(app.GetDocuments()->GetItem(2));
  a->Close(false);
  // Closing the active document passes activity on to the one still open; closing the last one,
  // below, leaves none active.
  EXPECT_TRUE(IsSameObject(app.GetActiveDocument(), b));
  ASSERT_TRUE(b->Activate());
  b->Close(false);
  EXPECT_FALSE(app.GetActiveDocument());
}

TEST_F(HostTest, EveryDocumentTypeRoundTrips) {
  for (int t = zrDocumentDrawing; t <= zrDocumentTechnologyAssembly; ++t) {
    IZelmarDocumentPtr d = app.GetDocuments()->Add(static_cast<DocumentTypeEnum>(t), true);
    ASSERT_TRUE(d) << t;
    // The name carries no extension, so the type found after reopening cannot have been told from
    // the name.
    std::wstring name = L"doc" + std::to_wstring(t);
    ASSERT_TRUE(d->SaveAs(name));
    d->Close(false);
    IZelmarDocumentPtr o = app.GetDocuments()->Open(InProjects(ToUtf8(name)), true, false);
    ASSERT_TRUE(o) << t;
    EXPECT_EQ(o->GetDocumentType(), t);
    EXPECT_EQ(static_cast<bool>(Top(o)), t == zrDocumentPart || t == zrDocumentAssembly ||
                                             t == zrDocumentTechnologyAssembly);
  }
  EXPECT_FALSE(app.GetDocuments()->Add(zrDocumentUnknown, true));
}

TEST_F(HostTest, ComponentsAreInsertedFromFiles) {
  IZelmarDocumentPtr partDoc = NewPart();
  IPartPtr part = Top(partDoc);
  part->SetName(L"Пуансон");
  part->Update();
  part->AddVariable(L"H", L"", 40);
  ASSERT_TRUE(partDoc->SaveAs(L"punch.m3d"));
  partDoc->Close(false);

  IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartsPtr parts = Top(asmDoc)->GetParts();
  IPartPtr c1 = parts->AddFromFile(InProjects("punch.m3d"), true, true);
  ASSERT_TRUE(c1) << ToUtf8(app.GetZelmarError()->GetErrorText());
  IPartPtr c2 = parts->AddFromFile(L"punch.m3d", false, true);  // relative to the assembly's folder
  ASSERT_TRUE(c2);
  EXPECT_FALSE(parts->AddFromFile(L"../punch.m3d", false, true));
  EXPECT_FALSE(parts->AddFromFile(L"missing.m3d", false, true));
  EXPECT_EQ(parts->GetCount(), 2);
  EXPECT_EQ(c1->GetName(), L"Пуансон");
  EXPECT_TRUE(c1->GetExternal());
  EXPECT_FALSE(c2->GetExternal());
  EXPECT_EQ(c1->GetFileName(), InProjects("punch.m3d"));
  EXPECT_TRUE(IsSameObject(IModelObjectPtr(c1)->GetParentPart(), Top(asmDoc)));
  EXPECT_FALSE(IsSameObject(c1, c2));
  IFeaturePtr top(Top(asmDoc));
  // The second flag decides whether the search goes down into the components. The assembly has no
  // H of its own, so it is found only with the flag set, and the list then holds two, one from
  // each inserted punch.
  EXPECT_FALSE(top->GetVariable(false, false, L"H"));
  EXPECT_TRUE(top->GetVariable(false, true, L"H"));
  EXPECT_EQ(top->GetVariables(false, true).size(), 2u);
  EXPECT_EQ(top->GetSubObjects({o3d_part}).size(), 2u);

  // placement of a component, applied through the part
  IPlacement3DPtr place = c1->GetPlacement();
  place->SetOrigin(10, 20, 30);
  // The direction need not have unit length: (0, 2, 0) is kept as (0, 1, 0), as the array read
  // back further down shows. The Z axis cannot be set, since it follows from the other two: X (0,
  // 1, 0) cross Y (-1, 0, 0) gives (0, 0, 1), the value checked below.
  EXPECT_TRUE(place->SetAxis(o3d_axisOX, 0, 2, 0));
  EXPECT_TRUE(place->SetAxis(o3d_axisOY, -1, 0, 0));
  EXPECT_FALSE(place->SetAxis(o3d_axisOZ, 0, 0, 1));
  ASSERT_TRUE(c1->SetPlacement(place.Get()));
  ASSERT_TRUE(c1->UpdatePlacement(true));
  double x, y, z;
  c1->GetPlacement()->GetAxis(o3d_axisOZ, x, y, z);
  EXPECT_NEAR(z, 1.0, 1e-12);

  ASSERT_TRUE(asmDoc->SaveAs(L"die.a3d"));
  asmDoc->Close(false);
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("die.a3d"), true, false);
  ASSERT_TRUE(again);
  IPartsPtr p2 = Top(again)->GetParts();
  ASSERT_EQ(p2->GetCount(), 2);
  EXPECT_EQ(p2->GetItem(0)->GetFileName(), InProjects("punch.m3d"));
  // Nine numbers: the origin, then the X axis, then the Y axis. Exact comparison works because
  // these values have exact binary forms and Z is not stored in the array.
  EXPECT_EQ(p2->GetItem(0)->GetPlacement()->GetArray(), (std::vector<double>{10, 20, 30, 0, 1, 0, -1, 0, 0}));
  EXPECT_TRUE(IFeaturePtr(p2->GetItem(1))->GetVariable(false, false, L"H"));
  // deleting a component
  ASSERT_TRUE(IFeaturePtr(p2->GetItem(0))->Delete());
  EXPECT_EQ(p2->GetCount(), 1);
  EXPECT_FALSE(IFeaturePtr(Top(again))->Delete());  // the top part stays
}

TEST_F(HostTest, DrawingKeepsItsMatrixStack) {
  IZelmarDocument2DPtr d = app.GetDocuments()->Add(zrDocumentDrawing, true);
  ASSERT_TRUE(d);
  // The matrix pushed last applies first. Taken the other way round, (1, 0) would be scaled and
  // turned to (0, 2), shifted to (10, 2) and then by 1 to (11, 2), so the expected (10, 4) pins
  // down the order.
  d->PushMatrix(10, 0, 90, 2, 2);
  d->PushMatrix(1, 0, 0, 1, 1);
  double x = 1, y = 0;
  d->TransformPoint(x, y);  // (1,0) -> (2,0) -> scaled 2, turned 90: (0,4) -> shifted (10,4)
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 4, 1e-12);
  EXPECT_EQ(d->GetMatrixDepth(), 2);
  EXPECT_TRUE(d->PopMatrix());
  EXPECT_TRUE(d->PopMatrix());
  EXPECT_FALSE(d->PopMatrix());
}

TEST_F(HostTest, EditInPlaceObjectIsSetByTheHost) {
  IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IZelmarDocumentPtr partDoc = NewPart();
  ASSERT_TRUE(partDoc->SaveAs(L"c.m3d"));
  IPartPtr c = Top(asmDoc)->GetParts()->AddFromFile(L"c.m3d", false, false);
  IZelmarDocument3DPtr d3(asmDoc);
  EXPECT_FALSE(d3->GetEditInPlaceObject());
  // Refused objects come in two kinds: a part that belongs to another document, and on the next
  // line an object of the right document that is a variable and not a part.
  EXPECT_FALSE(host.SetEditInPlace(asmDoc.Get(), Top(partDoc).Get()));  // not of this document
  EXPECT_FALSE(host.SetEditInPlace(asmDoc.Get(), Top(asmDoc)->AddVariable(L"v", L"", 1).Get()));
  ASSERT_TRUE(host.SetEditInPlace(asmDoc.Get(), c.Get()));
  EXPECT_TRUE(IsSameObject(d3->GetEditInPlaceObject(), c));
  // Deleting the component being edited must also end the editing in place, or the document would
  // go on handing out an object that is no longer in it.
  IFeaturePtr(c)->Delete();
  EXPECT_FALSE(d3->GetEditInPlaceObject());
}

TEST_F(HostTest, SwitchedOffJournalRecordsNothing) {
  host.GetJournal().SetEnabled(false);
  NewPart();
  EXPECT_EQ(host.GetJournal().Size(), 0u);
  host.GetJournal().SetEnabled(true);
  NewPart();
  EXPECT_GT(host.GetJournal().Size(), 0u);
}

TEST_F(HostTest, ModelSettingsAndFinishingCallsAreRecorded) {
  IZelmarDocument3DPtr d3(NewPart());
  ASSERT_TRUE(d3);
  d3->SetSketchesHidden(true);
  d3->SetDimensionsHidden(true);
  EXPECT_TRUE(d3->GetSketchesHidden());
  EXPECT_FALSE(d3->GetAxesHidden());
  EXPECT_TRUE(d3->RebuildDocument(true));
  d3->ZoomToFit();
  const Journal& j = host.GetJournal();
  // The records are read before the failing rebuild at the end, because Last would then find the
  // later call with false. Arguments are kept as text, hence the comparison with the word true.
  auto hide = j.Last("IZelmarDocument3D", "SetSketchesHidden");
  ASSERT_TRUE(hide);
  EXPECT_EQ(hide->Values, (std::vector<std::string>{"true"}));
  auto rebuild = j.Last("IZelmarDocument3D", "RebuildDocument");
  ASSERT_TRUE(rebuild);
  EXPECT_EQ(rebuild->Values, (std::vector<std::string>{"true"}));
  EXPECT_EQ(j.Count("IZelmarDocument3D", "ZoomToFit"), 1u);
  // A rebuild made to fail answers false.
  host.GetFailures().Inject("IZelmarDocument3D", "RebuildDocument", FailMode::False, 1);
  EXPECT_FALSE(d3->RebuildDocument(false));
  EXPECT_TRUE(d3->RebuildDocument(false));
}

namespace {

// The lower corner comes first, then the upper one. A null body gives six zeros, which match none
// of the boxes expected below, so a missing body shows as a failed comparison and not as a crash.
std::array<double, 6> BoxOf(const IBodyPtr& body) {
  std::array<double, 6> b{};
  if (body) body->GetGabarit(b[0], b[1], b[2], b[3], b[4], b[5]);
  return b;
}

void ExpectBox(const IBodyPtr& body, std::array<double, 6> expected) {
  const std::array<double, 6> b = BoxOf(body);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], expected[i], 1e-6) << i;
}

IBodyPtr FirstBody(const IPartPtr& part) {
  std::vector<IBodyPtr> bodies = part ? IFeaturePtr(part)->GetBodies() : std::vector<IBodyPtr>{};
  return bodies.empty() ? nullptr : bodies[0];
}

// The chain stops at the first refusal, so a rejected axis leaves the part where it was.
// SetPlacement only hands the values over; UpdatePlacement is what moves the bodies. The Z axis
// follows from the two given ones.
bool Place(const IPartPtr& part, double x, double y, double z, std::array<double, 3> ax, std::array<double, 3> ay) {
  IPlacement3DPtr p = part->GetPlacement();
  p->SetOrigin(x, y, z);
  return p->SetAxis(o3d_axisOX, ax[0], ax[1], ax[2]) && p->SetAxis(o3d_axisOY, ay[0], ay[1], ay[2]) &&
         part->SetPlacement(p.Get()) && part->UpdatePlacement(false);
}

}  // namespace

TEST_F(HostTest, ComponentBodiesLieUnderTheirPlacements) {
  // A box 10 x 20 x 30 at the origin of its part.
  IZelmarDocumentPtr partDoc = NewPart();
  host.AddBody(Top(partDoc).Get(), Box(10, 20, 30));
  ASSERT_TRUE(partDoc->SaveAs(L"block.m3d"));
  partDoc->Close(false);

  // A sub-assembly holds it 50 up.
  IZelmarDocumentPtr sub = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr inner = Top(sub)->GetParts()->AddFromFile(L"block.m3d", false, false);
  ASSERT_TRUE(inner);
  ExpectBox(FirstBody(inner), {0, 0, 0, 10, 20, 30});
  ASSERT_TRUE(Place(inner, 0, 0, 50, {1, 0, 0}, {0, 1, 0}));
  ExpectBox(FirstBody(inner), {0, 0, 50, 10, 20, 80});
  ASSERT_TRUE(sub->SaveAs(L"sub.a3d"));
  sub->Close(false);

  IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr k = Top(asmDoc)->GetParts()->AddFromFile(L"sub.a3d", false, false);
  ASSERT_TRUE(k);
  IPartPtr c = k->GetParts()->GetItem(0);
  // The sub-assembly itself has not been moved yet, so the box shows only the 50 that the inner
  // component got in its own file.
  ExpectBox(FirstBody(c), {0, 0, 50, 10, 20, 80});
  // The sub-assembly turned a quarter about Z (X along y, Y along -x) and
  // moved to (100, 0, 5): (x, y, z) goes to (100 - y, x, 5 + z).
  ASSERT_TRUE(Place(k, 100, 0, 5, {0, 1, 0}, {-1, 0, 0}));
  // The box before was x 0 to 10, y 0 to 20, z 50 to 80. So x becomes 100 - 20 to 100 - 0, which
  // is 80 to 100, y becomes 0 to 10 and z 55 to 85. Minimum and maximum swap roles along the
  // turned axis.
  ExpectBox(FirstBody(c), {80, 0, 55, 100, 10, 85});
  // The inner component placed back at its parent's origin: the composed
  // placement is the sub-assembly's alone.
  ASSERT_TRUE(Place(c, 0, 0, 0, {1, 0, 0}, {0, 1, 0}));
  // Without the inner 50 the height is 0 to 30 plus the 5 of the sub-assembly; x and y stay, as
  // the inner shift was along z alone.
  ExpectBox(FirstBody(c), {80, 0, 5, 100, 10, 35});
  // A placement handed over but not applied moves nothing.
  IPlacement3DPtr p = k->GetPlacement();
  p->SetOrigin(0, 0, 0);
  ASSERT_TRUE(k->SetPlacement(p.Get()));
  ExpectBox(FirstBody(c), {80, 0, 5, 100, 10, 35});
  // A half turn about Y (X along -x): z goes down.
  ASSERT_TRUE(Place(k, 0, 0, 0, {-1, 0, 0}, {0, 1, 0}));
  // X along -x and Y along y give Z along -z, so (x, y, z) goes to (-x, y, -z) and the box 10 x 20
  // x 30 reaches from -10 to 0 and from -30 to 0.
  ExpectBox(FirstBody(c), {-10, 0, -30, 0, 20, 0});
  // 10 x 20 x 30 is 6000 mm3, which at 7800 kg/m3 makes 0.0468 kg. The body two levels down has to
  // be counted exactly once.
  EXPECT_NEAR(Top(asmDoc)->GetMass(), 6000 * 7800 * 1e-9, 1e-9) << "moving keeps the volume";

  // The bodies are saved where they lie.
  ASSERT_TRUE(asmDoc->SaveAs(L"die.a3d"));
  asmDoc->Close(false);
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("die.a3d"), true, false);
  ASSERT_TRUE(again);
  ExpectBox(FirstBody(Top(again)->GetParts()->GetItem(0)->GetParts()->GetItem(0)), {-10, 0, -30, 0, 20, 0});
}
