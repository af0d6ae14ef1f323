// The stream form of a kernel solid inside the binary stream.
#include "Service/P7K/drP7K.h"

#include "tests/platform/p7k/PkTestUtil.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkAttribute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using pktest::Held;

namespace {

/// The stream's bytes from the start.
std::vector<Byte> Bytes(const TKmfData& s) { return std::vector<Byte>(s.Data(), s.Data() + s.CountDataBufer); }

TKmfData* StreamOf(const std::vector<Byte>& bytes)
{
  auto* s = new TKmfData;
  s->BlockWrite(bytes.data(), static_cast<UInteger>(bytes.size()));
  return s;
}

}  // namespace

TEST(SolidStream, RoundTripGivesAnEqualSolidAndEndsJustPastTheBlock)
{
  Held<PkSolid> box(pktest::Box(1, 2, 3, 10, 20, 5));
  P7K::SetAttrDC(box.get(), 307, 2);
  TKmfData s;
  P7K::toStream(s, box.get());
  s.Write(Integer(12345));

  // A 4-byte count, then exactly that many bytes.
  Integer n = 0;
  std::memcpy(&n, s.Data(), 4);
  EXPECT_EQ(static_cast<UInteger>(n) + 8u, s.CountDataBufer);

  PkSolid* read = nullptr;
  P7K::fromStream(s, read);
  Held<PkSolid> back(read);
  ASSERT_TRUE(back);
  EXPECT_NE(back.get(), box.get());
  EXPECT_NEAR(CalculateVolume(*back), 1000, 1e-6);
  EXPECT_EQ(back->GetFacesCount(), 6u);
  PkCube cube;
  back->GetGabarit(cube);
  EXPECT_NEAR(cube.pmin.x, 1, 1e-6);
  EXPECT_NEAR(cube.pmax.y, 22, 1e-6);
  EXPECT_NEAR(cube.pmax.z, 8, 1e-6);
  Integer d = 0, suffix = 0;
  EXPECT_TRUE(P7K::GetAttrDC(back.get(), d, suffix));
  EXPECT_EQ(d, 307);
  EXPECT_EQ(suffix, 2);
  EXPECT_EQ(s.ReadInteger(), 12345);
  EXPECT_FALSE(s.Error());
}

TEST(SolidStream, NullSolidAndEmptyBlockReadAsNull)
{
  Held<PkSolid> sentinel(pktest::Box(0, 0, 0, 1, 1, 1));
  TKmfData s;
  P7K::toStream(s, nullptr);
  EXPECT_GT(s.CountDataBufer, 4u);  // the kernel's null record, not an empty block
  s.Write(Integer(0));              // a block of length 0
  s.Write(Integer(-7));

  PkSolid* solid = sentinel.get();
  P7K::fromStream(s, solid);
  EXPECT_EQ(solid, nullptr);
  solid = sentinel.get();
  P7K::fromStream(s, solid);
  EXPECT_EQ(solid, nullptr);
  EXPECT_EQ(s.ReadInteger(), -7);
  EXPECT_FALSE(s.Error());
}

// A body swept from a bow tie (its outline crosses itself) fails the shape
// checks, which the kernel's reader applies: its writer puts a null record in
// its place. The stream is marked, the reason shown, and what is written
// next still goes where a reader expects it.
TEST(SolidStream, ASolidTheKernelWriterRefusesMarksTheStream)
{
  Held<PkSolid> tie(pktest::Extrude(PkPlacement3D(), {pktest::Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 2));
  ASSERT_TRUE(tie);
  ASSERT_FALSE(IsSolidValid(*tie));
  TMessageLog log;
  TKmfData s;
  P7K::toStream(s, tie.get());
  s.Write(Integer(77));
  EXPECT_TRUE(s.Error());
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Error write PkTopologyItem*: its topology or geometry fails the checks");

  // The bytes are those of a null solid.
  TKmfData null;
  P7K::toStream(null, nullptr);
  EXPECT_FALSE(null.Error());
  std::vector<Byte> bytes = Bytes(s);
  const std::vector<Byte> nullBytes = Bytes(null);
  ASSERT_EQ(bytes.size(), nullBytes.size() + 4);
  EXPECT_TRUE(std::equal(nullBytes.begin(), nullBytes.end(), bytes.begin()));
  std::unique_ptr<TKmfData> back(StreamOf(bytes));
  PkSolid* solid = tie.get();
  P7K::fromStream(*back, solid);
  EXPECT_EQ(solid, nullptr);
  EXPECT_EQ(back->ReadInteger(), 77);
}

// A count beyond the data, a negative count, a damaged block and a block that
// is no kernel stream at all: a message, the stream marked damaged, and the
// solid left as it was.
TEST(SolidStream, DamagedBlocksAreRefusedAndLeaveTheSolid)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  TKmfData good;
  P7K::toStream(good, box.get());
  const std::vector<Byte> bytes = Bytes(good);

  std::vector<std::vector<Byte>> cases;
  {
    std::vector<Byte> tooLong = bytes;
    const Integer n = 1 << 30;
    std::memcpy(tooLong.data(), &n, 4);
    cases.push_back(tooLong);
    std::vector<Byte> negative = bytes;
    const Integer m = -5;
    std::memcpy(negative.data(), &m, 4);
    cases.push_back(negative);
    std::vector<Byte> damaged = bytes;
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i)
      damaged[i] ^= 0x5A;
    cases.push_back(damaged);
    std::vector<Byte> cut = bytes;  // the block's count covers the cut block
    cut.resize(bytes.size() - 20);
    const Integer c = static_cast<Integer>(cut.size() - 4);
    std::memcpy(cut.data(), &c, 4);
    cases.push_back(cut);
    std::vector<Byte> foreign = {8, 0, 0, 0, 'n', 'o', 't', ' ', 'p', '7', 'k', '!'};
    cases.push_back(foreign);
  }
  for (std::size_t k = 0; k < cases.size(); ++k) {
    TMessageLog log;
    std::unique_ptr<TKmfData> s(StreamOf(cases[k]));
    PkSolid* solid = box.get();
    EXPECT_NO_THROW(P7K::fromStream(*s, solid)) << k;
    EXPECT_EQ(solid, box.get()) << k;
    EXPECT_TRUE(s->Error()) << k;
    EXPECT_EQ(log.Texts, std::vector<std::string>{"Error read PkTopologyItem*"}) << k;
  }
}

TEST(SolidStream, ToStreamDumpsTheSolidWhileDebugging)
{
  p7ktest::TDumpDirectoryScope dumps;
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  {
    TKmfData s;
    P7K::toStream(s, box.get());
    EXPECT_FALSE(std::filesystem::exists(dumps.Directory / "toStream.p7k"));
  }
  p7ktest::TDebugLevelScope level(1);
  TKmfData s;
  P7K::toStream(s, box.get());
  ASSERT_TRUE(std::filesystem::exists(dumps.Directory / "toStream.p7k"));
  DebugP7K.ReadP7K(TString((dumps.Directory / "toStream.p7k").c_str()));
  ASSERT_EQ(DebugP7K.GetModel()->ItemsCount(), 1u);
  auto* dumped = dynamic_cast<PkSolid*>(DebugP7K.GetModel()->GetItem(0));
  ASSERT_NE(dumped, nullptr);
  EXPECT_NEAR(CalculateVolume(*dumped), 1000, 1e-6);
}
