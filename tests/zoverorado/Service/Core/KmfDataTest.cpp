/*
 * Checks the byte layout and reading rules of TKmfData, both as a memory block and as a file. The
 * memory tests mostly write with one object, copy the block out and load it into a second object,
 * so that stored bytes and values read back can both be checked. The file tests work in a
 * directory of their own and close the writer before the file is measured or opened again. Damaged
 * counts, blocks cut short, a file that cannot be opened, text output and the scanning calls are
 * covered as well.
 */
#include "Service/Core/KmfData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "MessageDoubles.h"
#include "Service/Core/Messager.h"

namespace fs = std::filesystem;

namespace {

// One object plays both roles: it is registered as the outlets and returns itself as the host. The
// null status bar stands for no running process, so a message for the user ends up in boxes.
struct RecordingHost : IMessageHost, IMessageOutlets {
  std::vector<std::string> boxes;
  void LiftBox(const TString& Text) override { boxes.push_back(Text.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  IMessageHost* Host() override { return this; }
};

// Gives the whole block with its header, so in the tests below the first data byte is at index
// 256.
std::vector<Byte> Block(TKmfData& k)
{
  std::vector<Byte> v;
  k.to(v);
  return v;
}

// The process id and the test name together form the directory name, which keeps tests run in
// parallel processes out of each other's files.
class TempDir : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dir = fs::temp_directory_path() / ("kmf_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  TString Name(const char* leaf) const { return TString((dir / leaf).string().c_str()); }
  fs::path dir;
};

// Binary mode and the stream buffer iterator keep every byte, including whitespace and line ends.
// A file that cannot be opened gives an empty vector, so a comparison with expected bytes fails.
std::vector<Byte> FileBytes(const fs::path& p)
{
  std::ifstream f(p, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(KmfData, HeaderAndValues)
{
  TKmfData k;
  EXPECT_EQ(k.Version(), TKmfData::StreamVersion);
  EXPECT_EQ(k.SizeData(), 256u);
  k << Integer(1) << Real(1.0);
  const std::vector<Byte> v = Block(k);
  // 256 header bytes, 4 for the Integer and 8 for the Real make 268.
  ASSERT_EQ(v.size(), 268u);
  // Four marker bytes come first, then the version as a 32-bit number with its low byte first. The
  // three zeros hold only while the version fits in one byte.
  const std::vector<Byte> head = {0xDD, 0xDE, 0x7E, 0x01, static_cast<Byte>(TKmfData::StreamVersion), 0, 0, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), v.begin()));
  EXPECT_TRUE(std::all_of(v.begin() + 8, v.begin() + 256, [](Byte b) { return b == 0; }));
  // The Integer 1 is followed by the double 1.0, which is 0x3FF0000000000000; with the low byte
  // first, only its last two bytes differ from zero.
  const std::vector<Byte> tail = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), v.begin() + 256));

  TKmfData r;
  r.from(v);
  EXPECT_EQ(r.Version(), TKmfData::StreamVersion);
  EXPECT_EQ(r.ReadInteger(), 1);
  EXPECT_EQ(r.ReadReal(), 1.0);
  EXPECT_FALSE(r.ErrorReadFromFileToBufer);
}

TEST(KmfData, TypedValuesRoundTrip)
{
  TKmfData k;
  enum class E { a, b, c };
  E e = E::c;
  k << true << TWideChar(0x0416) << std::vector<Byte>{1, 2, 3} << &e;
  k.Write(TChar('z'));
  k.Write(char16_t(0x1234));
  k.Write(UInteger(0xFFFFFFFF));
  Integer i1 = 7, i2 = 8;
  k.AWrite(&i1, &i2, static_cast<Integer*>(nullptr));
  const std::vector<Byte> v = Block(k);
  EXPECT_EQ(v[256], 1) << "a Boolean is one byte";
  // The Boolean takes byte 256 and the wide character 257 to 260, so the byte vector starts at
  // 261: a four-byte count of 3, then its bytes, up to 268.
  EXPECT_EQ(std::vector<Byte>(v.begin() + 261, v.begin() + 268), (std::vector<Byte>{3, 0, 0, 0, 1, 2, 3}));

  TKmfData r;
  r.from(v);
  bool b = false;
  TWideChar w = 0;
  std::vector<Byte> bytes;
  E e2 = E::a;
  // The block holds no type marks, so values must be read in the order and with the types they
  // were written; one wrong width would shift all that follow.
  r >> b >> w >> bytes >> &e2;
  TChar c = 0;
  char16_t u = 0;
  UInteger big = 0;
  r.Read(c);
  r.Read(u);
  r.Read(big);
  Integer j1 = 0, j2 = 0;
  r.ARead(&j1, &j2);
  EXPECT_TRUE(b);
  EXPECT_EQ(w, 0x0416u);
  EXPECT_EQ(bytes, (std::vector<Byte>{1, 2, 3}));
  EXPECT_EQ(e2, E::c);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(u, 0x1234);
  EXPECT_EQ(big, 0xFFFFFFFFu);
  EXPECT_EQ(j1, 7);
  EXPECT_EQ(j2, 8);
}

TEST(KmfData, BlocksWithAndWithoutHeader)
{
  std::vector<Byte> plain(300, 0x11);
  TKmfData a;
  a.from(plain);
  // Without the marker the version is 0 and all 300 bytes count as data.
  EXPECT_EQ(a.Version(), 0);
  EXPECT_EQ(a.CountDataBufer, 300u);

  std::vector<Byte> v3(300, 0);
  const Byte h3[] = {0xDD, 0xDE, 0x7E, 0x01, 3, 0, 0, 0};
  std::copy(std::begin(h3), std::end(h3), v3.begin());
  TKmfData b;
  b.from(v3);
  EXPECT_EQ(b.Version(), 3);
  EXPECT_EQ(b.CountDataBufer, 300u);
  // In a version 3 block the header stays part of the data, so the first Integer read is the
  // marker itself: DD DE 7E 01 gives 0x017EDEDD.
  EXPECT_EQ(b.ReadInteger(), 0x017EDEDD);

  v3[4] = 4;
  TKmfData c;
  c.from(v3);
  EXPECT_EQ(c.Version(), 4);
  // From version 3 to 4 the rule changes: the 256 header bytes are taken off, leaving 300 - 256 =
  // 44.
  EXPECT_EQ(c.CountDataBufer, 44u);

  // Blocks shorter than a header are data of version 0, read without overrunning.
  for (size_t n : {1u, 8u, 255u}) {
    std::vector<Byte> shortBlock(n, 0);
    // The minimum keeps the copy inside the one-byte block. The blocks of 8 and 255 bytes get the
    // full marker and version 90, so only a check of the length stops them from being taken for
    // blocks with a header.
    std::copy(std::begin(h3), std::begin(h3) + std::min<size_t>(n, 8), shortBlock.begin());
    if (n >= 8)
      shortBlock[4] = 90;
    TKmfData d;
    d.from(shortBlock);
    EXPECT_EQ(d.CountDataBufer, n);
    EXPECT_LE(d.Version(), 3) << n;
  }
  TKmfData e;
  e.from(std::vector<Byte>{});
  EXPECT_EQ(e.Version(), TKmfData::StreamVersion) << "an empty block changes nothing";
}

TEST(KmfData, OverReadInMemory)
{
  TKmfData k;
  const Byte two[] = {0x34, 0x12};
  k.fromMemory(two, 2);
  // The two bytes present fill the low half and the missing ones count as zero, giving 0x1234. The
  // error flag is what tells this from a complete value; EndOfFile stays false for memory.
  EXPECT_EQ(k.ReadInteger(), 0x1234);
  EXPECT_TRUE(k.ErrorReadFromFileToBufer);
  EXPECT_FALSE(k.EndOfFile());
  EXPECT_EQ(k.ReadReal(), 0.0);
  Byte buf[4] = {9, 9, 9, 9};
  // After the failure a block read reports 0 bytes and clears the buffer, so the old 9 does not
  // survive.
  EXPECT_EQ(k.BlockRead(buf, 4), 0u);
  EXPECT_EQ(buf[0], 0);
}

TEST(KmfData, BadStoredCounts)
{
  // The Integer n is read back as the length of a byte vector with only four bytes behind it: one
  // length is negative, one is a single byte too long and one is huge.
  for (Integer n : {-1, 5, INT32_MAX}) {
    TKmfData k;
    k << n << Integer(0x01020304);
    TKmfData r;
    r.from(Block(k));
    // Starting with one element shows that a failed read empties the vector instead of leaving it
    // alone.
    std::vector<Byte> v{9};
    r >> v;
    EXPECT_TRUE(v.empty()) << n;
    EXPECT_TRUE(r.ErrorReadFromFileToBufer) << n;
    EXPECT_EQ(r.ReadInteger(), 0) << "nothing further is read";
  }
}

TEST_F(TempDir, FileForm)
{
  TKmfData w;
  ASSERT_TRUE(w.MakeForWrite(Name("a.dat")));
  w << Integer(5) << TString("Да");
  w.Close();
  // A file opened without the second argument has no header. The string is stored as its length 2,
  // one Windows-1251 byte per letter and a closing zero that the length leaves out: 4 + 4 + 2 + 1
  // = 11 bytes.
  EXPECT_EQ(FileBytes(dir / "a.dat"), (std::vector<Byte>{5, 0, 0, 0, 2, 0, 0, 0, 0xC4, 0xE0, 0}));

  TKmfData r;
  ASSERT_TRUE(r.MakeForRead(Name("a.dat")));
  EXPECT_EQ(r.Length(), 11);
  EXPECT_EQ(r.ReadInteger(), 5);
  TString s;
  r >> s;
  EXPECT_EQ(s, TString("Да"));
  EXPECT_TRUE(r.EndOfFile());
  // Reading past the end of a file gives 0 and leaves the error flag clear, unlike the memory
  // form. EndOfFile is the sign to test here.
  EXPECT_EQ(r.ReadInteger(), 0);
  EXPECT_TRUE(r.EndOfFile());
  EXPECT_FALSE(r.ErrorReadFromFileToBufer);
  // Offset 4 skips the first Integer, so the next value is the string's length. The seek also
  // works after the end was reached.
  r.Seek(4);
  EXPECT_TRUE(r.IOResult());
  EXPECT_EQ(r.ReadInteger(), 2);
  r.Close();

  TKmfData h;
  ASSERT_TRUE(h.MakeForWrite(Name("h.dat"), false));
  h.Close();
  // Passing false asks for a header, so a file with no values is exactly 256 bytes long.
  EXPECT_EQ(fs::file_size(dir / "h.dat"), 256u);
  TKmfData hr;
  EXPECT_TRUE(hr.MakeForRead(Name("h.dat"), false));
  // The refused file also leaves hr without the file it had open before.
  EXPECT_FALSE(hr.MakeForRead(Name("a.dat"), false)) << "no header";
  EXPECT_FALSE(hr.IsFile());
}

TEST_F(TempDir, CyrillicAndBackslashFileNames)
{
  TKmfData w;
  // The backslash has to act as a directory separator: the file is looked for inside dir, not
  // beside it under a name containing the backslash.
  TString name((dir.string() + "\\Штамп.dat").c_str());
  ASSERT_TRUE(w.MakeForWrite(name));
  w << Integer(1);
  w.Close();
  EXPECT_TRUE(fs::exists(dir / "Штамп.dat"));
}

TEST_F(TempDir, LargeFileCrossesTheBuffer)
{
  // A full buffer of four-byte integers and 1000 more, so that writing and reading both have to go
  // past one buffer.
  const Integer count = TKmfData::SizeDataBufer / 4 + 1000;
  TKmfData w;
  ASSERT_TRUE(w.MakeForWrite(Name("big.dat")));
  for (Integer i = 0; i < count; ++i)
    w << i;
  w.Close();
  EXPECT_EQ(fs::file_size(dir / "big.dat"), static_cast<uintmax_t>(count) * 4);
  TKmfData r;
  ASSERT_TRUE(r.MakeForRead(Name("big.dat")));
  Integer bad = 0;
  for (Integer i = 0; i < count; ++i)
    bad += r.ReadInteger() != i;
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(r.EndOfFile());
}

TEST(KmfData, MissingFileIsReported)
{
  RecordingHost host;
  IMessageOutlets* before = TMessager::SetOutlets(&host);
  TKmfData r;
  EXPECT_FALSE(r.MakeForRead(TString("x.dat")));
  // The outlets go back before the first ASSERT, which would leave the test early and keep a
  // pointer to the destroyed host registered.
  TMessager::SetOutlets(before);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Ошибка открытия файла x.dat 2 No such file or directory");
}

// The message is sent "always": with a command running it is a line of the
// status bar, not a box.
TEST(KmfData, MissingFileIsReportedAlways)
{
  TFakeClock clock;
  TRecordingStatusBar bar(clock);
  TRecordingOutlets out(bar);
  out.ProcessRunning = true;
  // Declared last and so destroyed first, while out and bar still exist.
  TOutletsScope scope(&out);
  TKmfData r;
  EXPECT_FALSE(r.MakeForRead(TString("x.dat")));
  EXPECT_TRUE(out.Boxes.empty());
  EXPECT_EQ(bar.Calls, std::vector<std::string>{"Lift Ошибка открытия файла x.dat 2 No such file or directory 12000"});
}

TEST(KmfData, TextOutput)
{
  TKmfData k;
  k.WriteTextLn(TString("ab"), 4);
  k.WriteText(TString("abcdef"), 4);
  k << TString("Да").toWideChar();
  std::vector<Byte> v = Block(k);
  // Width 4 pads "ab" with two spaces but does not cut "abcdef". Wide text goes out as four bytes
  // a character with no length or closing zero: 0x0414 becomes 14 04 00 00.
  EXPECT_EQ(std::vector<Byte>(v.begin() + 256, v.end()),
            (std::vector<Byte>{'a', 'b', ' ', ' ', 13, 10, 'a', 'b', 'c', 'd', 'e', 'f', 0x14, 0x04, 0, 0, 0x30, 0x04, 0, 0}));
}

TEST_F(TempDir, Scanning)
{
  auto write = [&](const char* leaf, const std::vector<Byte>& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // MakeForRead opens the file.
    std::ofstream(dir / leaf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Name(leaf);
  };
  TKmfData k;
  TString s;
  ASSERT_TRUE(k.MakeForRead(write("kv", {'k', 'e', 'y', '=', 'v', 'a', 'l', 'u', 'e'})));
  k.StrTo('=', s);
  EXPECT_EQ(s, TString("key"));
  // The stop character is consumed but not added to the string, so reading goes on behind it.
  EXPECT_EQ(k.NextByte(), 'v');
  ASSERT_TRUE(k.MakeForRead(write("line", {'a', 'b', 'c', 13, 10, 'x'})));
  // The line end stops the scan as '=' would, and both of its bytes are consumed.
  k.StrToOrVKPS('=', s);
  EXPECT_EQ(s, TString("abc"));
  EXPECT_EQ(k.NextByte(), 'x');
  ASSERT_TRUE(k.MakeForRead(write("zero", {0, 0x41})));
  EXPECT_EQ(k.NextChar(), 0);
  EXPECT_EQ(k.NextChar(), 0x41);
  // At the end of the data the last character comes back again. Neither this nor a zero marks the
  // end, since a stored zero is returned like any other character.
  EXPECT_EQ(k.NextChar(), 0x41);
  ASSERT_TRUE(k.MakeForRead(write("skip", {' ', ' ', 13, 10, ' ', 'q'})));
  k.SkipAndVKPS(' ');
  EXPECT_EQ(k.NextByte(), 'q');

  auto wide = [](std::u32string t) {
    std::vector<Byte> b;
    for (char32_t c : t)
      for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<Byte>(c >> (8 * i)));
    return b;
  };
  ASSERT_TRUE(k.MakeForRead(write("w", wide(U"x\"Ключ\"y"))));
  // Leaves the stream behind the opening quote; otherwise StrTo would stop at once with an empty
  // string.
  k.SkipTo(TWideChar('"'));
  k.StrTo(TWideChar('"'), s);
  EXPECT_EQ(s, TString("Ключ"));
  TWideChar next = 0;
  k >> next;
  EXPECT_EQ(next, U'y');
  ASSERT_TRUE(k.MakeForRead(write("f1", wide(U"xxab"))));
  EXPECT_TRUE(k.FindStr(TString("ab")));
  ASSERT_TRUE(k.MakeForRead(write("f2", wide(U"aaab"))));
  // After "aa" the third 'a' does not match 'b', yet the match starts at the second character. A
  // search that dropped the whole partial match would miss it.
  EXPECT_TRUE(k.FindStr(TString("aab"))) << "overlapping starts are found";
  ASSERT_TRUE(k.MakeForRead(write("f3", wide(U"abab"))));
  EXPECT_FALSE(k.FindStr(TString("abc")));
  k.Close();
}
