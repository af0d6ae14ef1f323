// Reference counting, interface queries, identity, failure injection and
// the transfer service of the headless host.
#include "HostFixture.h"

using namespace zrapi;

// Building one smart pointer type from another queries the object for that interface. An interface
// it lacks leaves the new pointer empty and does not throw, so the pointer's truth value is the
// test.
TEST_F(HostTest, InterfacesFollowTheDocumentType) {
  IZelmarDocumentPtr part = NewPart();
  IZelmarDocumentPtr drawing = app.GetDocuments()->Add(zrDocumentDrawing, true);
  EXPECT_TRUE(IZelmarDocument3DPtr(part));
  EXPECT_FALSE(IZelmarDocument2DPtr(part));
  EXPECT_FALSE(IZelmarDocument3DPtr(drawing));
  EXPECT_TRUE(IZelmarDocument2DPtr(drawing));
  // an object lacking an interface answers none
  EXPECT_FALSE(IPartPtr(part));
  EXPECT_TRUE(IFeaturePtr(Top(part)));
  EXPECT_TRUE(IModelObjectPtr(Top(part)));
}

TEST_F(HostTest, PointersOfOneObjectAreTheSameObject) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  IFeaturePtr feature(part);
  IModelObjectPtr model(part);
  EXPECT_TRUE(IsSameObject(part, feature));
  EXPECT_TRUE(IsSameObject(feature, model));
  EXPECT_FALSE(IsSameObject(part, doc));
  EXPECT_TRUE(IsSameObject(Top(doc), part));  // asked again: the same part
  EXPECT_EQ(IAPIObjectPtr(part)->GetReference(), IAPIObjectPtr(model)->GetReference());
  EXPECT_NE(IAPIObjectPtr(part)->GetReference(), IAPIObjectPtr(doc)->GetReference());
  IZelmarAPIObjectPtr api(part);
  // The name belongs to the object, not to the interface it was asked through: api is an
  // IZelmarAPIObjectPtr, yet the answer is IPart.
  EXPECT_EQ(api->GetInterfaceName(), "IPart");
  EXPECT_TRUE(IsSameObject(api->GetDocument(), doc));
  EXPECT_TRUE(IsSameObject(api->GetApplication(), host.Application()));
}

TEST_F(HostTest, SmartPointersCountReferences) {
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  // The starting count is measured, not assumed, because the document holds the part as well. The
  // checks below compare only differences.
  unsigned long base = UseCount(part.Get());
  {
    IFeaturePtr f1(part), f2(part);
    EXPECT_EQ(UseCount(part.Get()), base + 2);
    IFeaturePtr f3 = f1;
    // f1, f2 and the copy f3 make base + 3. The assignment adds one reference and drops one, so
    // the sum stays there; a missed release would show base + 4.
    f3 = f2;  // reassigning releases the old reference
    EXPECT_EQ(UseCount(part.Get()), base + 3);
  }
  EXPECT_EQ(UseCount(part.Get()), base);
  part = nullptr;
  EXPECT_FALSE(part);
}

TEST_F(HostTest, InjectedQueryAnswersNone) {
  IPartPtr part = Top(NewPart());
  host.GetFailures().Inject("IFeature", "QueryInterface", FailMode::None, 1);
  EXPECT_FALSE(IFeaturePtr(part));
  EXPECT_TRUE(IFeaturePtr(part));  // only the first query failed
  host.GetFailures().Inject("IModelObject", "QueryInterface", FailMode::Throw);
  // The braces matter: with parentheses the statement would declare a new, empty pointer named
  // part, no query would run and nothing would throw.
  EXPECT_THROW(IModelObjectPtr{part}, HostFailure);
}

TEST_F(HostTest, FailuresSkipCountAndArity) {
  Failures& f = host.GetFailures();
  // "Write/4" matches calls with four arguments only; the numbers ask for two failures after one
  // skipped call. The call with three arguments passes without using up the skip, so four matching
  // calls give pass, fail, fail, pass.
  f.Inject("IX", "Write/4", FailMode::MinusOne, 2, 1);
  EXPECT_EQ(f.Check("IX", "Write", 3), FailMode::Pass);
  EXPECT_EQ(f.Check("IX", "Write", 4), FailMode::Pass);  // skipped
  EXPECT_EQ(f.Check("IX", "Write", 4), FailMode::MinusOne);
  EXPECT_EQ(f.Check("IX", "Write", 4), FailMode::MinusOne);
  EXPECT_EQ(f.Check("IX", "Write", 4), FailMode::Pass);  // used up
  // Only the two calls that failed count as hits, not the skipped one or those that did not match.
  EXPECT_EQ(f.Hits(), 2);
}

TEST_F(HostTest, JournalRecordsCallsInOrder) {
  IPartPtr part = Top(NewPart());
  host.GetJournal().Clear();
  part->SetName(L"Плита");
  part->Update();
  const Journal& j = host.GetJournal();
  std::size_t set = j.IndexOf("IPart", "SetName");
  std::size_t update = j.IndexOf("IPart", "Update");
  // These two checks stop the test on failure, since both indexes are passed to At below and npos
  // is no valid entry.
  ASSERT_NE(set, Journal::npos);
  ASSERT_NE(update, Journal::npos);
  EXPECT_LT(set, update);
  JournalEntry e = j.At(set);
  EXPECT_EQ(e.Values, std::vector<std::string>{"Плита"});
  EXPECT_EQ(e.Object, IAPIObjectPtr(part)->GetReference());
  EXPECT_EQ(j.At(update).Result, "true");
  EXPECT_NE(j.ToText().find("IPart#"), std::string::npos);
}

TEST_F(HostTest, TransferServiceMapsReferenceNumbers) {
  ITransferServicePtr t = GetTransferService();
  ASSERT_TRUE(t);
  IZelmarDocumentPtr doc = NewPart();
  IZelmarDocumentPtr other = NewPart();
  IPartPtr part = Top(doc);
  std::int64_t ref = t->GetReference(part.Get());
  EXPECT_EQ(ref, IAPIObjectPtr(part)->GetReference());
  EXPECT_EQ(t->GetReference(nullptr), 0);
  // A document reference of 0 leaves the search open to any document. A nonzero one restricts it:
  // the part is found under its own document and not under the other.
  EXPECT_TRUE(IsSameObject(t->GetObjectByReference(ref, 0), part));
  std::int64_t docRef = t->GetReference(doc.Get());
  EXPECT_TRUE(IsSameObject(t->GetObjectByReference(ref, docRef), part));
  EXPECT_FALSE(t->GetObjectByReference(ref, t->GetReference(other.Get())));
  // an object that died answers none
  IVariablePtr v = part->AddVariable(L"a", L"", 1);
  std::int64_t vref = t->GetReference(v.Get());
  doc->Delete({IZelmarAPIObjectPtr(v)});
  // The number in vref keeps nothing alive, but this pointer would, so it is released before the
  // lookup.
  v = nullptr;
  EXPECT_FALSE(t->GetObjectByReference(vref, 0));
}

// A plain TEST, because the HostTest fixture brings a running host and the first check needs none.
// Hosts nest like a stack: destroying the inner one makes the outer one current again.
TEST(HostSession, TransferServiceNeedsARunningHost) {
  EXPECT_FALSE(GetTransferService());
  {
    Host outer;
    {
      Host inner;
      EXPECT_EQ(Host::Current(), &inner);
    }
    EXPECT_EQ(Host::Current(), &outer);
  }
  EXPECT_EQ(Host::Current(), nullptr);
}

TEST(HostSession, SessionFoldersAreMadeAndRemoved) {
  std::filesystem::path projects;
  {
    Host h;
    // The path is copied out of the block, since the options go away with the host and the folder
    // is checked after that.
    projects = h.Options().ProjectsDir;
    EXPECT_TRUE(std::filesystem::is_directory(projects));
    EXPECT_TRUE(std::filesystem::is_directory(h.Options().UserStateDir));
  }
  EXPECT_FALSE(std::filesystem::exists(projects));
}

TEST(Text, Utf8RoundTripAndDamage) {
  std::wstring w = L"Версия 25 \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(w)), w);
  EXPECT_EQ(FromUtf8("a\xC3"), L"a\xFFFD");            // cut sequence
  // The two bytes would decode to 0x2F, a slash, which must be written as one byte. Each refused
  // byte gives its own replacement character.
  EXPECT_EQ(FromUtf8("\xC0\xAF"), L"\xFFFD\xFFFD");    // overlong
  // Half a surrogate pair has no UTF-8 form, so it becomes EF BF BD, the encoding of U+FFFD.
  EXPECT_EQ(ToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

TEST_F(HostTest, TransferServiceMapsApiAndCoreFaces) {
  ITransferServicePtr t = GetTransferService();
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr top = Top(doc);
  WrapSomething w = t->GetCoreObject(top.Get());
  ASSERT_TRUE(w.Valid());
  EXPECT_TRUE(IsSameObject(t->GetApiObject(w), top));
  EXPECT_EQ(static_cast<IfSomething*>(w.component), w.object);  // a top part lives in itself
  EXPECT_EQ(w.editComponent, w.component);
  {
    IfPtr<IfPartObject, IfPartObjectId> partObject(w.object);
    IfPtr<IfShellThread, IfShellThreadId> thread(w.object);
    EXPECT_TRUE(partObject);
    EXPECT_FALSE(thread);  // a part is no body
    EXPECT_EQ(UseCount(top.Get()), 3u);  // the test, the document, the holder
  }
  // The holder's reference went with the block. The wrapper w is still in scope and adds nothing
  // to the count, so it does not keep its object alive.
  EXPECT_EQ(UseCount(top.Get()), 2u);
  EXPECT_FALSE(t->GetCoreObject(nullptr).Valid());
  EXPECT_FALSE(t->GetCoreObject(doc.Get()).Valid());  // documents have no host-core face here
  EXPECT_FALSE(t->GetApiObject(WrapSomething{}));
}
