/*
 * Tests two ways of translating interface texts: the free function DC, which asks a bound
 * translator and hands out references into a ring of result slots, and TDictionary, which loads
 * quoted pairs from a UTF-32 file. The bound translator is set through a static call, so tests
 * bind it with a scope object that puts the previous one back. Dictionary tests write files into a
 * folder of their own, call Init, look texts up and then inspect the table. Lookups also record
 * unknown texts, which Save writes to a separate QuvomouldNew.dic.
 */
#include "Service/Core/Dictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// The host's translation service: a fixed table, counting every acquire and release.
class TRecordingTranslator : public ITranslator, public ITranslationService
{
public:
  std::map<std::u32string, std::u32string> Table;
  bool HasService = true;
  // Atomic because several threads call the service at once in one test. Table has no lock, so it
  // must be filled before those threads start.
  std::atomic<int> Acquired{0}, Released{0};

  ITranslationService* Acquire() override
  {
    // A null result is not counted as an acquire, so no release is expected for it.
    if (!HasService)
      return nullptr;
    ++Acquired;
    return this;
  }
  std::u32string Translate(const std::u32string& Text) override
  {
    const auto it = Table.find(Text);
    // Unlisted text comes back in brackets, which lets a test tell a translated result from the
    // original.
    return it != Table.end() ? it->second : U"[" + Text + U"]";
  }
  void Release() override { ++Released; }
};

class TranslatorScope
{
public:
  // SetTranslator returns the translator bound before, which the destructor restores. Declare the
  // scope after the translator it binds, so that the binding ends before that object is destroyed.
  explicit TranslatorScope(ITranslator* t) : Before(TDictionary::SetTranslator(t)) {}
  ~TranslatorScope() { TDictionary::SetTranslator(Before); }

private:
  ITranslator* Before;
};

// Writes each character as four bytes, low byte first, and adds no byte order mark; tests that
// want one put U+FEFF in the text.
std::vector<Byte> Utf32(const std::u32string& t)
{
  std::vector<Byte> b;
  for (char32_t c : t)
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<Byte>(c >> (8 * i)));
  return b;
}

class DictionaryFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id and the test name keep tests running at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() /
          ("dic_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& leaf, const std::vector<Byte>& bytes) const
  {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next Init reads them.
    std::ofstream(dir / leaf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  TString Folder() const { return TString((dir.string() + "/").c_str()); }
  std::vector<std::string> Pairs(const TDictionary& d) const
  {
    std::vector<std::string> r;
    // Goes up to AllWords rather than CountWords, so texts recorded since loading are listed too,
    // in table order.
    for (Integer i = 0; i < d.AllWords; ++i)
      r.push_back(d.Key(i).toUtf8() + "=" + d.Translation(i).toUtf8());
    return r;
  }
  fs::path dir;
};

}  // namespace

TEST(DC, UnboundGivesTheTextBack)
{
  TranslatorScope none(nullptr);
  for (const char* t : {"", "Пуансон", "a\"b"})
    EXPECT_EQ(DC(TString(t)), TString(t));
}

TEST(DC, RingOfSixtyFourSlots)
{
  TranslatorScope none(nullptr);
  // Held as a reference to watch its slot: calls 2 to 64 must use other slots, and call 65 comes
  // round to this one and overwrites it. A caller that needs a result for longer must copy it.
  const TString& first = DC(TString("1"));
  for (int i = 2; i <= 64; ++i)
    EXPECT_NE(&DC(TString(std::to_string(i).c_str())), &first);
  EXPECT_EQ(first, TString("1")) << "intact for 63 further calls";
  const TString& last = DC(TString("65"));
  EXPECT_EQ(&last, &first);
  EXPECT_EQ(first, TString("65"));
  // A slot keeps room for at least 1024 characters and the closing zero, even when it holds a
  // short text.
  EXPECT_GE(first.GetSizeBufer(), 1025);
}

TEST(DC, BoundToTheHostService)
{
  TRecordingTranslator host;
  host.Table[U"Да"] = U"Yes";
  host.Table[U"Снег"] = U"A\u2603B";  // a character outside the code page ends the text
  TranslatorScope bound(&host);
  EXPECT_EQ(DC(TString("Да")), TString("Yes"));
  EXPECT_EQ(DC(TString("Снег")), TString("A"));
  // Two lookups make two acquires and two releases, so the service is not held between calls.
  EXPECT_EQ(host.Acquired, 2);
  EXPECT_EQ(host.Released, 2);

  host.HasService = false;
  EXPECT_EQ(DC(TString("Да")), TString("Да")) << "an application without the service";
}

TEST(DC, ManyThreadsAtOnce)
{
  TRecordingTranslator host;
  TranslatorScope bound(&host);
  constexpr int threads = 8, calls = 10000;
  std::atomic<int> bad{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([t, &bad] {
      const TString mine(("Деталь " + std::to_string(t)).c_str());
      const TString expected(("[Деталь " + std::to_string(t) + "]").c_str());
      const TString* previous = nullptr;
      for (int i = 0; i < calls; ++i) {
        const TString& r = DC(mine);
        bad += r != expected;
        // Checks the result of the call before, which must survive one further call on this thread
        // however many calls the other seven make meanwhile.
        bad += previous && *previous != expected;  // the last result stays whole
        previous = &r;
      }
    });
  // All threads must finish before the counters are read and before the translator they use goes
  // out of scope.
  for (std::thread& th : pool)
    th.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(host.Acquired, threads * calls);
  EXPECT_EQ(host.Released, threads * calls);
}

TEST_F(DictionaryFiles, LoadsSortsAndFinds)
{
  Write("Lib.dic", Utf32(U"\"b\"=\"2\"\r\n\"a\"=\"1\""));
  // Files with a different extension case or another name must not be picked up. This needs a file
  // system that tells case apart; otherwise this write would replace the file above.
  Write("Lib.DIC", Utf32(U"\"x\"=\"y\""));
  Write("Other.dic", Utf32(U"\"x\"=\"y\""));
  TDictionary d;
  EXPECT_EQ(d.NameDictionary, TString("Quvomould.dic"));
  EXPECT_TRUE(d.Init(TString("Lib"), Folder(), Folder()));
  EXPECT_TRUE(d.IsActive());
  EXPECT_TRUE(d.IsActivate());
  EXPECT_EQ(d.NameDictionary, TString("Lib.dic"));
  EXPECT_EQ(d.CountWords, 2);
  EXPECT_EQ(Pairs(d), (std::vector<std::string>{"a=1", "b=2"}));

  // A second Init keeps the names given but loads nothing.
  EXPECT_TRUE(d.Init(TString("Else"), TString("/nowhere/"), TString("/state/")));
  EXPECT_EQ(d.ExecutePath, TString("/nowhere/"));
  EXPECT_EQ(d.StatePath, TString("/state/"));
  EXPECT_EQ(d.CountWords, 2);
}

TEST_F(DictionaryFiles, FileForms)
{
  struct Case {
    const char* name;
    std::u32string text;
    std::vector<std::string> pairs;
  };
  // Quoted strings are taken in turn as key and translation, and whatever lies outside the quotes
  // is skipped, including the mark, the junk and the equals signs. A quote still open at the end
  // closes there, so "cut" becomes a key with an empty translation.
  const std::vector<Case> cases = {
    {"mark and noise", U"\uFEFF junk \"Да\" = \"Yes\"\r\n\"Нет\"=\"\"\r\n", {"Да=Yes", "Нет="}},
    {"shorter key first", U"\"ab\"=\"2\"\"a\"=\"1\"", {"a=1", "ab=2"}},
    {"quote open at the end", U"\"k\"=\"v\"\r\n\"cut", {"cut=", "k=v"}},
    {"translation outside the code page", U"\"k\"=\"A\u2603B\"", {"k=A"}},
  };
  for (const Case& c : cases) {
    Write("Lib.dic", Utf32(c.text));
    // A fresh table for each case, because a second Init on the same one would not load the
    // rewritten file.
    TDictionary d;
    EXPECT_TRUE(d.Init(TString("Lib"), Folder(), Folder())) << c.name;
    EXPECT_EQ(Pairs(d), c.pairs) << c.name;
  }
}

TEST_F(DictionaryFiles, MissingOrEmpty)
{
  TDictionary none;
  EXPECT_FALSE(none.Init(TString("Lib"), Folder(), Folder()));
  // IsActivate reports that Init has run, even without success, while IsActive needs loaded pairs.
  EXPECT_TRUE(none.IsActivate());
  EXPECT_FALSE(none.IsActive());
  TDictionary noFolder;
  EXPECT_FALSE(noFolder.Init(TString("Lib"), TString("/no/such/folder/"), TString("")));

  // A file that exists but holds no quoted text counts as a failed load, just like a missing one.
  Write("Lib.dic", Utf32(U"no quotes at all"));
  TDictionary empty;
  EXPECT_FALSE(empty.Init(TString("Lib"), Folder(), Folder()));
  EXPECT_EQ(empty.DC(TString("x")), TString("x"));
  EXPECT_EQ(empty.AllWords, 0) << "an inactive table records nothing";
}

TEST_F(DictionaryFiles, AtMostTwoThousandPairs)
{
  std::u32string text;
  for (int i = 0; i < 2001; ++i) {
    // Starting at 10000 gives every key five digits, so no two keys collide, and 2001 pairs go one
    // past the limit.
    const std::string k = std::to_string(10000 + i);
    text += U'"';
    text.append(k.begin(), k.end());
    text += U"\"=\"t\"\r\n";
  }
  Write("Lib.dic", Utf32(text));
  TDictionary d;
  EXPECT_TRUE(d.Init(TString("Lib"), Folder(), Folder()));
  EXPECT_EQ(d.CountWords, 2000);
  EXPECT_EQ(d.AllWords, 2000);
  d.Add(TString("new"));
  EXPECT_EQ(d.AllWords, 2000) << "a full table records no more";
}

TEST_F(DictionaryFiles, LookupRecordsUnknownTexts)
{
  // Stored out of order, so the three lookups find the first, middle and last key of the sorted
  // table.
  Write("Lib.dic", Utf32(U"\"c\"=\"3\"\"a\"=\"1\"\"b\"=\"2\""));
  TDictionary d;
  ASSERT_TRUE(d.Init(TString("Lib"), Folder(), Folder()));
  for (auto [key, translation] : {std::pair{"a", "1"}, {"b", "2"}, {"c", "3"}})
    EXPECT_EQ(d.DC(TString(key)), TString(translation)) << key;
  const TString unknown("Матрица");
  // Compares addresses: an unknown text comes back as a reference to the argument itself, so the
  // argument must outlive the result.
  EXPECT_EQ(&d.DC(unknown), &unknown);
  d.DC(unknown);
  EXPECT_EQ(d.AllWords, 4) << "recorded once";
  // CountWords covers the loaded pairs only; the recorded text shows up in AllWords alone until a
  // save.
  EXPECT_EQ(d.CountWords, 3);
  // Empty text is returned as it is and never recorded.
  EXPECT_EQ(d.DC(TString("")), TString(""));
  EXPECT_EQ(d.AllWords, 4);
}

TEST_F(DictionaryFiles, SaveWritesSortedThenRecorded)
{
  Write("Lib.dic", Utf32(U"\"b\"=\"2\"\r\n\"a\"=\"1\""));
  TDictionary d;
  ASSERT_TRUE(d.Init(TString("Lib"), Folder(), Folder()));
  EXPECT_FALSE(d.Save()) << "nothing changed";
  EXPECT_FALSE(fs::exists(dir / "QuvomouldNew.dic"));
  d.DC(TString("z"));
  d.DC(TString("Да"));
  EXPECT_TRUE(d.Save());

  std::ifstream f(dir / "QuvomouldNew.dic", std::ios::binary);
  const std::vector<Byte> bytes{std::istreambuf_iterator<char>(f), {}};
  // The saved file starts with a byte order mark, ends each pair with a carriage return and line
  // feed, and gives recorded texts an empty translation to be filled in.
  EXPECT_EQ(bytes, Utf32(U"\uFEFF\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n\"z\"=\"\"\r\n\"Да\"=\"\"\r\n"));
  // The save takes the two recorded texts into the counted part, raising it from 2 to 4.
  EXPECT_EQ(d.CountWords, 4);
  // Every key stays reachable after the save.
  EXPECT_EQ(d.DC(TString("b")), TString("2"));
  EXPECT_EQ(d.DC(TString("a")), TString("1"));
  EXPECT_EQ(d.AllWords, 4);
}

TEST_F(DictionaryFiles, UpdateHarvestsCalls)
{
  Write("Lib.dic", Utf32(U"\"a\"=\"1\""));
  Write("src.cpp", Utf32(U"x = DC(\"Плита\"); y = DC(\"a\"); DC(\"Плита\");"));
  TDictionary d;
  d.Update(TString((dir / "src.cpp").string().c_str()));
  EXPECT_EQ(d.AllWords, 0) << "nothing before Init";
  ASSERT_TRUE(d.Init(TString("Lib"), Folder(), Folder()));
  d.Update(TString((dir / "src.cpp").string().c_str()));
  // "Плита" occurs twice in the source but is recorded once, and "a" is already known. The file
  // checked next exists without a call to Save, so Update saves by itself.
  EXPECT_EQ(Pairs(d), (std::vector<std::string>{"a=1", "Плита="}));
  EXPECT_TRUE(fs::exists(dir / "QuvomouldNew.dic"));
}

TEST_F(DictionaryFiles, TextsRecordedOutOfOrderAreFoundAfterSave)
{
  Write("Lib.dic", Utf32(U"\"m\"=\"13\""));
  TDictionary d;
  ASSERT_TRUE(d.Init(TString("Lib"), Folder(), Folder()));
  // Named variables, because the check below compares their addresses with those of the results.
  const TString late("z"), early("b");
  d.DC(late);
  d.DC(early);  // recorded after "z", though before it in byte order
  ASSERT_TRUE(d.Save());
  // The save has to sort the table again: "m" was loaded, then "z" and "b" were recorded, and a
  // search that relies on order would miss "b" if it stayed last.
  EXPECT_EQ(Pairs(d), (std::vector<std::string>{"b=", "m=13", "z="}));
  // Found in the table (its empty translation), not handed back as unknown.
  for (const TString* key : {&early, &late}) {
    EXPECT_NE(&d.DC(*key), key) << key->toUtf8();
    EXPECT_EQ(d.DC(*key), TString(""));
  }
  EXPECT_EQ(d.DC(TString("m")), TString("13"));
  // Still three entries, so the lookups after the save found their keys and recorded nothing
  // again.
  EXPECT_EQ(d.AllWords, 3);
}
