// The attribute value wrapper, attribute-bound arrays and face marks.
#include "Service/P7K/drP7K.h"

#include "Service/Core/TMemory.h"

#include "tests/platform/p7k/PkTestUtil.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkAttribute.h"

#include <gtest/gtest.h>

#include <vector>

using namespace P7K;
using p7ktest::W;
using pktest::Held;

namespace {

// Checks how named values are stored on kernel objects as attributes and read back. A value is
// written through one TAttr and read through another, which either owns its value or refers to a
// variable of the caller; the tests on assignment and Let fix when that variable may change.
// Arrays bound to an attribute name and markers, which turn pairs of face and dimension into such
// arrays on the faces, follow the same path. The fixture builds a new box for each test, so no
// attribute carries over to the next.
class TAttrFixture : public ::testing::Test
{
protected:
  TAttrFixture() : box(pktest::Box(0, 0, 0, 10, 20, 5)) {}
  Held<PkSolid> box;
};

std::vector<int> Values(const TArrayOf<int>& a)
{
  // Copies the items held, not the reserved room: an array of size 8 with three items gives three
  // values.
  return std::vector<int>(a.begin(), a.end());
}

}  // namespace

TEST_F(TAttrFixture, NumbersAndTextsRoundTripAndReadResetsWhenAbsent)
{
  // The casts choose the constructor, and with it the kind of kernel attribute that is looked up
  // below.
  TAttr(TString("I"), Integer(42)).Write(box.get());
  TAttr(TString("R"), Real(-0.125)).Write(box.get());
  TAttr(TString("S"), TString("Матрица")).Write(box.get());
  EXPECT_NE(box->FindCommonAttribute(W("I"), at_IntAttribute), nullptr);
  EXPECT_NE(box->FindCommonAttribute(W("R"), at_DoubleAttribute), nullptr);
  EXPECT_NE(box->FindCommonAttribute(W("S"), at_StringAttribute), nullptr);

  // The starting values differ both from the stored ones and from the reset ones, so a read that
  // left them alone would show.
  Integer i = 7;
  Real r = 7;
  TString s("x");
  TAttr ai(TString("I"), &i), ar(TString("R"), &r), as(TString("S"), &s);
  EXPECT_TRUE(ai.Read(box.get()));
  EXPECT_TRUE(ar.Read(box.get()));
  EXPECT_TRUE(as.Read(box.get()));
  EXPECT_EQ(i, 42);
  EXPECT_EQ(r, -0.125);
  EXPECT_EQ(s.toUtf8(), "Матрица");

  // Absent: the value is reset first, the answer is false.
  ai.Name = TString("none");
  ar.Name = TString("none");
  as.Name = TString("none");
  EXPECT_FALSE(ai.Read(box.get()));
  EXPECT_FALSE(ar.Read(box.get()));
  EXPECT_FALSE(as.Read(box.get()));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(s.Empty());

  // Nothing to read into or from.
  TAttr undefined;
  EXPECT_FALSE(undefined.Read(box.get()));
  EXPECT_FALSE(ai.Read(nullptr));
}

TEST_F(TAttrFixture, StreamIsStoredAsTextAndAppendedOnRead)
{
  TKmfData out;
  out.Write(Integer(0));  // zero bytes and every other byte value survive the text form
  for (int b = 0; b < 256; ++b)
    out.Write(static_cast<Byte>(b));
  out.Write(Real(3.5));
  TAttr(TString("Stream"), out).Write(box.get());
  auto* stored = dynamic_cast<PkStringAttribute*>(box->FindCommonAttribute(W("Stream"), at_StringAttribute));
  ASSERT_NE(stored, nullptr);
  // The text must not contain a zero character, although the stream starts with four zero bytes.
  EXPECT_EQ(stored->GetValue().find(U'\0'), PkWideString::npos);

  TKmfData in;
  in.Write(Integer(-1));  // what the stream held before stays in front
  TAttr attr(TString("Stream"), in);
  EXPECT_TRUE(attr.Read(box.get()));
  // The 4 bytes already there, then the stored Integer (4), the 256 single bytes and the Real (8):
  // 272 in all.
  EXPECT_EQ(in.CountDataBufer, 4u + 4u + 256u + 8u);
  EXPECT_EQ(in.ReadInteger(), -1);
  EXPECT_EQ(in.ReadInteger(), 0);
  for (int b = 0; b < 256; ++b) {
    Byte got = 0;
    in.BlockRead(&got, 1);
    ASSERT_EQ(got, b);
  }
  EXPECT_EQ(in.ReadReal(), 3.5);
}

// A stored block of another size than the target: "Error", target
// unchanged, and the read fails.
TEST_F(TAttrFixture, MemoryBlockOfAnotherSizeIsRefused)
{
  // Zeros in the middle and a 255 at the end check that the block is stored by its size and not
  // cut at a zero.
  Byte stored[5] = {1, 0, 2, 0, 255};
  TMemory source(stored, 5);
  TAttr(TString("Mem"), source).Write(box.get());

  Byte same[5] = {};
  TMemory sameSize(same, 5);
  TMessageLog log;
  EXPECT_TRUE(TAttr(TString("Mem"), sameSize).Read(box.get()));
  EXPECT_EQ(std::vector<Byte>(same, same + 5), std::vector<Byte>(stored, stored + 5));
  EXPECT_TRUE(log.Texts.empty());

  // None of the stored bytes is 9, so even a partial copy into the smaller block would show.
  Byte other[4] = {9, 9, 9, 9};
  TMemory otherSize(other, 4);
  EXPECT_FALSE(TAttr(TString("Mem"), otherSize).Read(box.get()));
  EXPECT_EQ(log.Texts, std::vector<std::string>{"Error"});
  EXPECT_EQ(std::vector<Byte>(other, other + 4), std::vector<Byte>(4, 9));
}

TEST(TAttr, AssignmentGivesAValueOfItsOwnUnlessBothReferToVariables)
{
  Integer a = 1, b = 2;
  TAttr owning(TString("O"), Integer(10));
  TAttr referring(TString("V"), &a);

  // Owning from referring: a copy, not the caller's variable.
  owning = referring;
  EXPECT_TRUE(owning.Owns);
  EXPECT_NE(owning.AsInteger(), &a);
  EXPECT_EQ(*owning.AsInteger(), 1);
  EXPECT_EQ(owning.Name.toUtf8(), "V");

  // Referring from owning: a value of its own; the variable is left alone.
  TAttr second(TString("W"), &b);
  TAttr source(TString("S"), Integer(5));
  // The target referred to b until now. It gives up the reference and takes its own 5 instead of
  // writing 5 into b.
  second = source;
  EXPECT_TRUE(second.Owns);
  EXPECT_EQ(*second.AsInteger(), 5);
  EXPECT_EQ(b, 2);

  // Both referring, one type: the value goes into the variable referred to.
  TAttr third(TString("X"), &b);
  // Both sides refer to an Integer, so the 1 from a is written into b and the target goes on
  // referring to b.
  third = referring;
  EXPECT_FALSE(third.Owns);
  EXPECT_EQ(third.AsInteger(), &b);
  EXPECT_EQ(b, 1);

  // Of another type: a value of its own, never the variable of the old type.
  Real x = 0.5;
  TAttr real(TString("Y"), &x);
  TAttr fourth(TString("Z"), &b);
  // The target refers to an Integer and the source is a Real; writing through the old reference
  // would put a Real into b, which therefore has to stay 1.
  fourth = real;
  EXPECT_EQ(fourth.Type, TAttr::taReal);
  EXPECT_TRUE(fourth.Owns);
  EXPECT_EQ(*fourth.AsReal(), 0.5);
  EXPECT_EQ(b, 1);

  TAttr copy(owning);
  EXPECT_EQ(*copy.AsInteger(), 1);
  EXPECT_NE(copy.AsInteger(), owning.AsInteger());
}

TEST(TAttr, LetSetsTypeAndValueAndNeverWritesThroughAStaleReference)
{
  TAttr attr;
  attr.Let(TString("K"), Integer(3));
  EXPECT_EQ(attr.Type, TAttr::taInt);
  EXPECT_EQ(*attr.AsInteger(), 3);
  // A text given alone is the value, not the name, and turns the type from Integer to text.
  attr.Let(TString("Текст"));
  EXPECT_EQ(attr.Type, TAttr::taStr);
  EXPECT_FALSE(attr.Empty());
  attr.Let(Real(1.5));
  EXPECT_EQ(*attr.AsReal(), 1.5);
  EXPECT_TRUE(attr.Empty());  // only a non-empty text counts
  attr.Clear();
  EXPECT_TRUE(attr.Name.Empty());
  EXPECT_EQ(attr.Value, nullptr);

  Integer variable = 4;
  TAttr referring(TString("R"), &variable);
  referring.Let(Integer(8));
  EXPECT_EQ(variable, 8);
  referring.Let(Real(2.5));  // the Integer variable must not receive a Real
  EXPECT_EQ(variable, 8);
  // The reference is dropped, so Value is null and no longer points to a variable of the wrong
  // type.
  EXPECT_EQ(referring.Value, nullptr);
}

TEST_F(TAttrFixture, AttributeArrayRoundTripsWithItsSizes)
{
  TAttrArrayOf<int> written(TString("Arr"), 8, 4);
  written.Add(3);
  written.Add(1);
  written.Add(2);
  written.Current = 2;
  written.Write(box->GetFace(2));

  // Built with sizes 1 and 1, so the 8, the 4 and the current index 2 checked below can only come
  // from the attribute.
  TAttrArrayOf<int> read(TString("Arr"), 1, 1);
  EXPECT_TRUE(read.Read(box->GetFace(2)));
  EXPECT_EQ(Values(read), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(read.FSize, 8);
  EXPECT_EQ(read.FCapacity, 4);
  EXPECT_EQ(read.Current, 2);

  TAttrArrayOf<int> absent(TString("Arr"), 1, 1);
  absent.Add(5);
  // Unlike a single TAttr, which resets its value when the attribute is absent, the array keeps
  // what it held.
  EXPECT_FALSE(absent.Read(box->GetFace(1)));
  EXPECT_EQ(Values(absent), std::vector<int>{5});
}

TEST_F(TAttrFixture, MarkerListsDimensionsPerFaceAndMarksOnlyMarkedFaces)
{
  TMarker marker;
  TMarkerData m;
  m.Set(-2, 4);
  marker.Add(m);
  m.Set(1, 7);
  marker.Add(m);
  m.Set(1, 4);
  marker.Add(m);

  TAttrArrayOf<int> list(TString("L"), 4, 4);
  list.Add(99);
  // The old 99 is dropped. The entry with face -2 counts for face 1 as well and gives 4, then
  // comes 7, and the second 4 is left out as a duplicate. Face 0 has no entry of its own and gets
  // only the 4.
  marker.GetAttrs(1, list);
  EXPECT_EQ(Values(list), (std::vector<int>{4, 7}));
  marker.GetAttrs(0, list);
  EXPECT_EQ(Values(list), std::vector<int>{4});

  TMarker reversed;
  m.Set(0, 1);
  reversed.Add(m);
  m.Set(-2, 2);
  reversed.Add(m);
  // With 5 faces an index i becomes 5 - 1 - i, so 0 turns into 4 and -2 into 6.
  reversed.ReverseIndexFace(5);
  EXPECT_EQ(reversed[0].IndexFace, 4);
  EXPECT_EQ(reversed[1].IndexFace, 6);

  TMarker faces;
  m.Set(0, 3);
  faces.Add(m);
  m.Set(2, 5);
  faces.Add(m);
  m.Set(2, 3);
  faces.Add(m);
  faces.Mark(box.get());
  for (std::size_t i = 0; i < box->GetFacesCount(); ++i) {
    // A new array for each face, because a read that finds nothing would leave the items of the
    // face before.
    TAttrArrayOf<int> stored(TString("NameAttrDimIndex"), 1, 1);
    const bool marked = i == 0 || i == 2;
    EXPECT_EQ(stored.Read(box->GetFace(i)), marked) << i;
    if (i == 0) {
      EXPECT_EQ(Values(stored), std::vector<int>{3});
    }
    if (i == 2) {
      // The dimensions keep the order in which they were added to the marker; they are not sorted.
      EXPECT_EQ(Values(stored), (std::vector<int>{5, 3}));
    }
  }
  faces.Mark(nullptr);  // nothing happens
}
