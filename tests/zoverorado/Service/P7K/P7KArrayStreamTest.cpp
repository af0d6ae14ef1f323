// The stream forms of edge lists, bounded edge lists and face sets.
#include "Service/P7K/drP7Kmath.h"

#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

#include "platform/p7k/PkStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace p7kmath;
using P7K::TAOfBoundedEdge;
using P7K::TAOfEdge;
using P7K::TAOfFace;

namespace {

std::vector<Byte> Bytes(const TKmfData& s) { return std::vector<Byte>(s.Data(), s.Data() + s.CountDataBufer); }

void Load(TKmfData& s, const std::vector<Byte>& bytes)
{
  s.BlockWrite(bytes.data(), static_cast<UInteger>(bytes.size()));
}

/// A block holding the given 32-bit count and objects, as the kernel writes it.
std::vector<Byte> Block(std::int32_t count, std::initializer_list<const TapeBase*> objects)
{
  membuf buf;
  {
    auto out = writer::CreateMemWriter(buf, 2);
    *out << count;
    for (const TapeBase* o : objects)
      out->writeObjectPointer(o);
  }
  const auto n = static_cast<Integer>(buf.getMemLen());
  std::vector<Byte> bytes(4 + buf.Data().size());
  std::memcpy(bytes.data(), &n, 4);
  std::copy(buf.Data().begin(), buf.Data().end(), bytes.begin() + 4);
  return bytes;
}

}  // namespace

TEST(TAOfEdgeStream, RoundTripGivesEqualEdgesAndEndsPastTheBlock)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  Held<PkSolid> cylinder(Cylinder(40, 0, 3, 0, 4));
  TAOfEdge edges(FaceAtZ(*box, 5));
  edges.Add(CurvedEdgeAtZ(*cylinder, 4));
  ASSERT_EQ(edges.Count, 5);
  TKmfData s;
  edges.toStream(s);
  s.Write(Integer(4242));
  Integer n = 0;
  std::memcpy(&n, s.Data(), 4);
  EXPECT_EQ(static_cast<UInteger>(n) + 8u, s.CountDataBufer);

  TAOfEdge back;
  back.fromStream(s);
  EXPECT_FALSE(s.Error());
  EXPECT_EQ(s.ReadInteger(), 4242);
  ASSERT_EQ(back.Count, 5);
  for (Integer i = 0; i < 5; ++i) {
    EXPECT_NE(back[i], edges[i]);
    EXPECT_TRUE(P7K::EquEdge(back[i], edges[i])) << i;
  }
  EXPECT_NEAR(back[4]->GetMetricLength(), 6 * std::numbers::pi, 1e-6);

  // A copy goes through a memory stream: new, equal edges.
  TAOfEdge copy;
  copy = edges;
  ASSERT_EQ(copy.Count, 5);
  EXPECT_NE(copy[0], edges[0]);
  EXPECT_TRUE(P7K::EquEdge(copy[0], edges[0]));
  const TAOfEdge constructed(copy);
  EXPECT_EQ(constructed.Count, 5);

  // An empty list and an empty block read back as an empty list.
  TKmfData e;
  TAOfEdge().toStream(e);
  e.Write(Integer(0));
  TAOfEdge empty(FaceAtZ(*box, 5));
  empty.fromStream(e);
  EXPECT_EQ(empty.Count, 0);
  empty = edges;
  empty.fromStream(e);
  EXPECT_EQ(empty.Count, 0);
  EXPECT_FALSE(e.Error());
}

TEST(TAOfEdgeStream, DamagedBlocksGiveAnEmptyListAndTheMessage)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  TAOfEdge edges(FaceAtZ(*box, 5));
  TKmfData good;
  edges.toStream(good);
  const std::vector<Byte> bytes = Bytes(good);

  struct Case {
    const char* name;
    std::vector<Byte> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<Byte> b = bytes;
    b[b.size() - 3] ^= 0x5A;  // inside the last edge's shape
    cases.push_back({"a flipped byte", b});
  }
  cases.push_back({"a block cut short", std::vector<Byte>(bytes.begin(), bytes.end() - 10)});
  {
    std::vector<Byte> b = bytes;
    const Integer huge = 0x7FFFFFF0;
    std::memcpy(b.data(), &huge, 4);
    cases.push_back({"a count beyond the data", b});
  }
  {
    std::vector<Byte> b = bytes;
    const Integer negative = -5;
    std::memcpy(b.data(), &negative, 4);
    cases.push_back({"a negative count", b});
  }
  cases.push_back({"an item count beyond the limit", Block(TAOfEdge::MaxStoredEdges + 1, {})});
  cases.push_back({"more items than the block holds", Block(1000, {edges[0]})});
  cases.push_back({"a negative item count", Block(-1, {})});
  {
    std::vector<Byte> b(4 + 12, 0);
    const Integer n = 12;
    std::memcpy(b.data(), &n, 4);
    std::memcpy(b.data() + 4, "NOTASTREAM!!", 12);
    cases.push_back({"no kernel stream", b});
  }

  for (const Case& c : cases) {
    TMessageLog log;
    TKmfData s;
    Load(s, c.bytes);
    TAOfEdge read(FaceAtZ(*box, 5));
    read.fromStream(s);
    EXPECT_EQ(read.Count, 0) << c.name;
    EXPECT_EQ(read.Kept.Count(), 0u) << c.name;
    EXPECT_TRUE(s.Error()) << c.name;
    ASSERT_EQ(log.Texts.size(), 1u) << c.name;
    EXPECT_EQ(log.Texts[0], "Error read TAOfEdge") << c.name;
  }
}

TEST(TAOfEdgeStream, ObjectsOfOtherKindsReadAsNull)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  RPArray<PkCurveEdge> all;
  box->GetShell()->GetEdges(all);
  TKmfData s;
  Load(s, Block(3, {all[0], box->GetFace(0), nullptr}));
  TAOfEdge read;
  read.fromStream(s);
  EXPECT_FALSE(s.Error());
  ASSERT_EQ(read.Count, 3);
  EXPECT_TRUE(P7K::EquEdge(read[0], all[0]));
  EXPECT_EQ(read[1], nullptr);
  EXPECT_EQ(read[2], nullptr);
}

TEST(TAOfBoundedEdgeStream, RoundTripKeepsChainsAndContours)
{
  Held<PkSolid> b1(pktest::Box(0, 0, 0, 10, 10, 1));
  Held<PkSolid> b2(pktest::Box(20, 0, 0, 5, 5, 1));
  TAOfBoundedEdge edges;
  RPArray<PkCurveEdge> e1, e2;
  FaceAtZ(*b1, 1)->GetEdges(e1);
  FaceAtZ(*b2, 1)->GetEdges(e2);
  for (PkCurveEdge* e : e2)
    edges.Add(e);
  for (PkCurveEdge* e : e1)
    edges.Add(e);
  ASSERT_TRUE(edges.SortEdges(0, nullptr));
  ASSERT_TRUE(edges.MakePrimitivs());
  ASSERT_TRUE(edges.MakeSPrimitivs());

  TAOfBoundedEdge copy;
  copy = edges;
  ASSERT_EQ(copy.Count, 8);
  ASSERT_EQ(copy.SplitLine.Count, 2);
  EXPECT_EQ(copy.SplitLine[1], 4);
  ASSERT_EQ(copy.Primitivs.Count, 4);
  EXPECT_NEAR(copy.SPrimitivs()->Area(), 100, 1e-6);
  EXPECT_NEAR(copy.Primitivs[1].Area(), 25, 1e-6);
  RPArray<PkCurveEdge> chain;
  copy.to(1, chain);
  ASSERT_EQ(chain.Count(), 4u);
  EXPECT_TRUE(P7K::EquEdge(chain[0], edges[4]));

  // A chain start beyond the edges is a bad block.
  TKmfData s;
  edges.toStream(s);
  std::vector<Byte> bytes = Bytes(s);
  Integer n = 0;
  std::memcpy(&n, bytes.data(), 4);
  // The chain starts follow the edge block: size, step, count and current
  // index, then the entries.
  const std::size_t split = 4 + static_cast<std::size_t>(n);
  const Integer beyond = 9;
  std::memcpy(bytes.data() + split + 16 + 4, &beyond, 4);  // the second chain start
  TMessageLog log;
  TKmfData damaged;
  Load(damaged, bytes);
  TAOfBoundedEdge read;
  read.fromStream(damaged);
  EXPECT_TRUE(damaged.Error());
  EXPECT_EQ(read.Count, 0);
  EXPECT_EQ(read.SplitLine.Count, 0);
  EXPECT_EQ(read.Primitivs.Count, 0);
  ASSERT_FALSE(log.Texts.empty());
  EXPECT_EQ(log.Texts.back(), "Error read TAOfEdge");
}

TEST(TAOfFaceStream, RoundTripAndDamagedBlock)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  const TAOfFace faces(box.get());
  TKmfData s;
  faces.toStream(s);
  TAOfFace back;
  back.fromStream(s);
  EXPECT_FALSE(s.Error());
  ASSERT_EQ(back.Count, 6);
  EXPECT_EQ(back.Kept.Count(), 6u);
  TCube3D g;
  back.GetGabaryt(g);
  EXPECT_NEAR(g.Max.x, 20, 1e-6);
  EXPECT_NEAR(g.Max.y, 10, 1e-6);
  EXPECT_NEAR(g.Max.z, 5, 1e-6);
  EXPECT_NE(back[0], faces[0]);
  EXPECT_TRUE(back.IsPlanar());

  std::vector<Byte> bytes = Bytes(s);
  bytes[bytes.size() / 2] ^= 0xFF;
  TMessageLog log;
  TKmfData damaged;
  Load(damaged, bytes);
  back.fromStream(damaged);
  EXPECT_TRUE(damaged.Error());
  EXPECT_EQ(back.Count, 0);
  EXPECT_EQ(back.Kept.Count(), 0u);
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Error read TAOfFace");
}

// The top and bottom faces of a body swept from a bow tie have an outline
// that crosses itself, which the kernel's reader refuses: a set holding one
// is written with a null in its place, the stream is marked and the reason
// shown. A set of good faces leaves the stream unmarked.
TEST(TAOfFaceStream, AFaceTheKernelWriterRefusesMarksTheStream)
{
  Held<PkSolid> tie(pktest::Extrude(PkPlacement3D(), {pktest::Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 2));
  ASSERT_TRUE(tie);
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  const TAOfFace good(box.get());
  TMessageLog log;
  TKmfData s;
  good.toStream(s);
  EXPECT_FALSE(s.Error());
  EXPECT_TRUE(log.Texts.empty());

  TAOfFace faces;
  faces.Add(FaceAtZ(*box, 5));
  faces.Add(FaceAtZ(*tie, 2));
  ASSERT_NE(faces[1], nullptr);
  faces.toStream(s);
  EXPECT_TRUE(s.Error());
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Error write TAOfFace: its topology or geometry fails the checks");

  // Read back from its bytes: the good set whole, then the box's face and a null.
  TKmfData back;
  Load(back, Bytes(s));
  TAOfFace first, second;
  first.fromStream(back);
  second.fromStream(back);
  EXPECT_FALSE(back.Error());
  EXPECT_EQ(first.Count, 6);
  ASSERT_EQ(second.Count, 2);
  EXPECT_NE(second[0], nullptr);
  EXPECT_EQ(second[1], nullptr);
}
