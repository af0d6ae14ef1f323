/*
 * Checks a block of bytes that either owns its area or views one held elsewhere, and its way
 * through streams, a text form without inner zeros, and files. Attached tells the two kinds apart,
 * while Pointer and Size describe the area. The helpers Owned and Of turn byte lists into blocks
 * and back, so that the cases compare plain vectors. File cases use a fixture with a folder of its
 * own.
 */
#include "Service/Core/TMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Service/Core/KmfData.h"

namespace fs = std::filesystem;
using Bytes = std::vector<Byte>;

namespace {

Bytes Of(const TMemory& m)
{
  Bytes v;
  m.to(v);
  return v;
}

// Assigning an empty vector changes nothing, so Owned({}) is simply a default block of size 0.
TMemory Owned(const Bytes& v)
{
  TMemory m;
  m = v;
  return m;
}

// Binary mode keeps line ends and zero bytes as stored. A file that cannot be opened gives an
// empty vector.
Bytes FileBytes(const fs::path& p)
{
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The folder name holds the process id and the test's name, so tests do not see each other's
// files, and it is removed with all its content afterwards.
class MemoryFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dir = fs::temp_directory_path() /
          ("mem_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  TString Name(const std::string& leaf) const { return TString((dir / leaf).string().c_str()); }
  fs::path dir;
};

}  // namespace

TEST(TMemory, OwnedAndViews)
{
  TMemory empty;
  EXPECT_EQ(empty.Size, 0);
  EXPECT_TRUE(empty.Attached);

  Byte outside[3] = {1, 2, 3};
  TMemory view(outside, 3);
  EXPECT_TRUE(view.Attached);
  // The same size: the bytes go into the viewed area.
  view = Bytes{7, 8, 9};
  EXPECT_EQ(outside[0], 7);
  EXPECT_TRUE(view.Attached);
  // Another size: an owned area of its own; the viewed bytes stay.
  view = Bytes{5};
  EXPECT_FALSE(view.Attached);
  EXPECT_EQ(Of(view), Bytes{5});
  EXPECT_EQ(outside[2], 9);
  view = Bytes{};
  EXPECT_EQ(Of(view), Bytes{5}) << "an empty vector changes nothing";

  // Equality goes by content, not by address: a and b are separate areas with the same bytes.
  TMemory a = Owned({1, 2}), b = Owned({1, 2}), c = Owned({1, 3});
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  TMemory copy(a);
  EXPECT_FALSE(copy.Attached);
  EXPECT_NE(copy.Pointer, a.Pointer);
  EXPECT_TRUE(copy == a);
  TMemory neg;
  neg.Size = -4;
  EXPECT_TRUE(neg == TMemory()) << "blocks of size 0 or less are equal";

  TMemory n;
  n.New(4);
  EXPECT_EQ(Of(n), (Bytes{0, 0, 0, 0}));
  // Detach clears Pointer without freeing the bytes, so the address has to be saved first or the
  // area would be lost.
  Byte* kept = n.Pointer;
  n.Detach();
  EXPECT_EQ(n.Size, 0);
  EXPECT_EQ(n.Pointer, nullptr);
  EXPECT_FALSE(n.Attached);
  delete[] kept;  // a detached block no longer owns its bytes
}

TEST(TMemory, StreamForm)
{
  TKmfData w;
  w << Owned({0, 1, 2}) << TMemory();
  std::vector<Byte> block;
  w.to(block);
  // The first 256 bytes precede the stored fields and are skipped. Each block is a four-byte size,
  // lowest byte first, followed by its bytes; the empty block is the size alone.
  EXPECT_EQ(Bytes(block.begin() + 256, block.end()), (Bytes{3, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));

  TKmfData r;
  r.from(block);
  Byte outside[2] = {4, 4};
  // One target is a view and the other already owns a byte, so the read has to replace the first
  // area and empty the second.
  TMemory m(outside, 2), e = Owned({9});
  r >> m >> e;
  EXPECT_EQ(Of(m), (Bytes{0, 1, 2}));
  EXPECT_FALSE(m.Attached);
  EXPECT_EQ(outside[0], 4) << "a view's bytes are not written by a read";
  EXPECT_EQ(e.Size, 0);
  EXPECT_FALSE(r.Error());
}

// A block whose bytes were freed keeps its size but is stored as an empty
// block, so that the field after it is read in its place.
TEST(TMemory, FreedBlockStoresNoSize)
{
  TMemory freed = Owned({1, 2, 3, 4});
  freed.Free();
  ASSERT_EQ(freed.Size, 4);
  TKmfData w;
  w << freed << Integer(77);
  std::vector<Byte> block;
  w.to(block);
  EXPECT_EQ(Bytes(block.begin() + 256, block.end()), (Bytes{0, 0, 0, 0, 77, 0, 0, 0}));

  TKmfData r;
  r.from(block);
  TMemory back = Owned({9});
  r >> back;
  EXPECT_EQ(back.Size, 0);
  EXPECT_EQ(r.ReadInteger(), 77);
  EXPECT_FALSE(r.Error());
}

TEST(TMemory, StreamRejectsBadSizes)
{
  // Only four bytes follow the size, so 5 is already one too many. Each bad size sets the error
  // flag and empties the block.
  for (Integer stored : {-1, 5, 1 << 30, INT32_MAX}) {
    TKmfData w;
    w << stored << Integer(0x01020304);
    std::vector<Byte> block;
    w.to(block);
    TKmfData r;
    r.from(block);
    TMemory m = Owned({1});
    r >> m;
    EXPECT_TRUE(r.Error()) << stored;
    EXPECT_EQ(m.Size, 0) << stored;
    EXPECT_EQ(r.ReadInteger(), 0) << "nothing further is read";
  }
}

TEST(TMemory, AttachToWrittenStream)
{
  TKmfData k;
  k << Integer(0x04030201) << true;
  TMemory m = Owned({9, 9});
  // The block gives up its own bytes and views the stream's buffer without a copy, so it is usable
  // only while that buffer stays in place.
  k.Attach(m);
  EXPECT_TRUE(m.Attached);
  EXPECT_EQ(m.Pointer, k.Data());
  EXPECT_EQ(Of(m), (Bytes{1, 2, 3, 4, 1}));

  TKmfData r;
  r.fromMemory(k.Data(), k.CountDataBufer);
  // Reads four of the five bytes, leaving the single byte of the stored true.
  r.ReadInteger();
  r.Attach(m);
  EXPECT_EQ(Of(m), Bytes{1}) << "a partly read stream gives its unread bytes";
}

TEST(TPseudoString, BlockForm)
{
  // After the mark 0xFF 0xFF, type 1 with a count stands for that many zeros, type 2 with a count
  // is followed by that many bytes, and 0 ends the form. So 41 00 00 42 becomes 2 1 41, then 1 2,
  // then 2 1 42. Counts stop at 255: 300 zeros need two blocks, 255 and 45 (0x2D).
  struct Case {
    Bytes source, form;
  };
  Bytes ones(256, 1), onesForm = {0xFF, 0xFF, 2, 0xFF};
  onesForm.insert(onesForm.end(), 255, 1);
  onesForm.insert(onesForm.end(), {2, 1, 1, 0});
  const std::vector<Case> cases = {
    {{0x41, 0, 0, 0x42}, {0xFF, 0xFF, 2, 1, 0x41, 1, 2, 2, 1, 0x42, 0}},
    {{}, {0xFF, 0xFF, 0}},
    {Bytes(300, 0), {0xFF, 0xFF, 1, 0xFF, 1, 0x2D, 0}},
    {ones, onesForm},
  };
  for (const Case& c : cases) {
    TPseudoString p;
    p.Get(Owned(c.source));
    EXPECT_EQ(Of(p), c.form) << c.source.size();
    EXPECT_FALSE(p.Attached);
    EXPECT_EQ(std::strlen(p.GetPChar()) + 1, c.form.size()) << "no zero byte before the end";
    // Starts with a byte in it, so the empty source also proves that decoding clears the old
    // content.
    TMemory back = Owned({7});
    p.Set(back);
    EXPECT_EQ(Of(back), c.source);
  }
}

TEST(TPseudoString, DecodingDamagedForms)
{
  // Without the start mark the target is left alone, hence {7, 7}. Otherwise decoding keeps what
  // it had before the bad block: the block that promises 5 bytes but has one adds nothing to the
  // two zeros.
  struct Case {
    const char* name;
    Bytes form, decoded;
  };
  const std::vector<Case> cases = {
    {"no start mark", {0xFF, 0xFE, 2, 1, 0x41, 0}, {7, 7}},
    {"unknown block type ends", {0xFF, 0xFF, 2, 1, 0x41, 9, 1, 1, 3, 0}, {0x41}},
    {"data cut short ends", {0xFF, 0xFF, 1, 2, 2, 5, 0x41}, {0, 0}},
  };
  for (const Case& c : cases) {
    // The attached view uses this string's memory, so the string must live as long as the view;
    // c_str also supplies a closing zero.
    std::string text(c.form.begin(), c.form.end());
    TPseudoString p;
    p.Attach(text.c_str());
    EXPECT_TRUE(p.Attached);
    TMemory m = Owned({7, 7});
    p.Set(m);
    EXPECT_EQ(Of(m), c.decoded) << c.name;
    p.Detach();
  }
}

TEST_F(MemoryFiles, WholeFileTransfer)
{
  const TString name = Name("Штамп.bin");
  ASSERT_TRUE(Owned({1, 0, 2}).toFile(name));
  EXPECT_EQ(FileBytes(dir / "Штамп.bin"), (Bytes{1, 0, 2}));
  ASSERT_TRUE(Owned({5}).toFile(name)) << "an existing file is replaced";
  EXPECT_EQ(FileBytes(dir / "Штамп.bin"), Bytes{5});

  TMemory m;
  ASSERT_TRUE(m.fromFile(TString((dir.string() + "\\Штамп.bin").c_str())));
  EXPECT_EQ(Of(m), Bytes{5});
  EXPECT_FALSE(m.Attached);
  EXPECT_FALSE(m.fromFile(Name("missing.bin")));
  EXPECT_EQ(Of(m), Bytes{5}) << "a missing file leaves the block unchanged";
  TMemory e;
  // An empty block still creates a file here, and reading it back succeeds with size 0; the text
  // dump below refuses such a block.
  ASSERT_TRUE(Owned({}).toFile(Name("empty.bin")));
  EXPECT_TRUE(e.fromFile(Name("empty.bin")));
  EXPECT_EQ(e.Size, 0);
}

TEST_F(MemoryFiles, FailedWriteKeepsTheOldContent)
{
  // The target is a folder: the new content cannot take its place, and no
  // temporary file is left behind.
  fs::create_directory(dir / "target");
  // A file inside makes the folder non-empty, so it cannot be removed or replaced by a plain
  // rename.
  std::ofstream(dir / "target" / "inside") << "x";
  EXPECT_FALSE(Owned({1, 2}).toFile(Name("target")));
  EXPECT_TRUE(fs::is_directory(dir / "target"));
  EXPECT_TRUE(fs::exists(dir / "target" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A missing parent folder is not created; the write just fails.
  EXPECT_FALSE(Owned({1}).toFile(Name("no-such-folder/a.bin")));
}

TEST_F(MemoryFiles, TextDump)
{
  ASSERT_TRUE(Owned({1, 2, 255}).toTextFile(Name("three.txt")));
  // Each byte is two spaces, three decimal digits and a comma, and lines end in CR LF. Three bytes
  // do not fill a row, so the closing brace follows on the same line.
  const std::string three = "// Bytes 3\r\n = {\r\n  001,  002,  255,   }; \r\n";
  EXPECT_EQ(FileBytes(dir / "three.txt"), Bytes(three.begin(), three.end()));

  ASSERT_TRUE(Owned(Bytes(16, 0)).toTextFile(Name("sixteen.txt")));
  std::string row;
  // Sixteen bytes fill one row exactly, which adds a line break before the closing brace even
  // though no byte follows.
  for (int i = 0; i < 16; ++i)
    row += "  000,";
  const std::string sixteen = "// Bytes 16\r\n = {\r\n" + row + "\r\n   }; \r\n";
  EXPECT_EQ(FileBytes(dir / "sixteen.txt"), Bytes(sixteen.begin(), sixteen.end()));

  // An empty block is refused without leaving an empty file behind.
  EXPECT_FALSE(TMemory().toTextFile(Name("none.txt")));
  EXPECT_FALSE(fs::exists(dir / "none.txt"));
}
