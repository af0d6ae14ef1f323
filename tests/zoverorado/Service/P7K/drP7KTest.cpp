// Typed attributes of kernel bodies under the fixed keys.
#include "Service/P7K/drP7K.h"

#include "tests/platform/p7k/PkTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace P7K;
using p7ktest::W;
using pktest::Held;

namespace {

/// The attributes of the container with that prompt, in order.
std::vector<PkCommonAttribute*> WithPrompt(const PkAttributeContainer& c, const std::string& key)
{
  std::vector<PkCommonAttribute*> r;
  for (std::size_t i = 0; i < c.AttributesCount(); ++i) {
    // The cast yields null for an attribute that is not a PkCommonAttribute, and such attributes
    // are skipped. The pointers are borrowed from the container; callers here only read through
    // them and never release them.
    auto* a = dynamic_cast<PkCommonAttribute*>(c.GetAttribute(i));
    if (a && a->GetPrompt() == W(key))
      r.push_back(a);
  }
  return r;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own box. The exact
// counts below rely on that: an attribute left by another test would upset them.
class AttrFixture : public ::testing::Test
{
protected:
  AttrFixture() : box(pktest::Box(0, 0, 0, 10, 20, 5)) {}
  Held<PkSolid> box;
};

}  // namespace

TEST_F(AttrFixture, SettingAKeyTwiceKeepsOneAttributeWithTheSecondValue)
{
  SetAttrDC(box.get(), 307);
  // The second value differs from the first, so 308 below tells an overwrite from a call that was
  // ignored because the key already existed.
  SetAttrDC(box.get(), 308);
  auto found = WithPrompt(*box, "ControlModel.cDetail");
  ASSERT_EQ(found.size(), 1u);
  auto* a = dynamic_cast<PkIntAttribute*>(found[0]);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->AttributeType(), at_IntAttribute);
  EXPECT_EQ(a->GetValue(), 308);

  // The same for a Boolean: it is found again by its own kind.
  SetAttrBoolean(box.get(), "Flag", true);
  SetAttrBoolean(box.get(), "Flag", false);
  EXPECT_EQ(WithPrompt(*box, "Flag").size(), 1u);
  // Starts as the opposite of the stored value, so the check passes only if the getter really
  // writes false.
  Boolean flag = true;
  EXPECT_TRUE(GetAttrBoolean(box.get(), "Flag", flag));
  EXPECT_FALSE(flag);
}

TEST_F(AttrFixture, AnEmptyKeyAddsEveryTimeAndIsNeverFound)
{
  // Counted as a difference, so the test does not depend on how many attributes a new box has.
  const std::size_t before = box->AttributesCount();
  SetAttrInteger(box.get(), "", 1);
  SetAttrInteger(box.get(), "", 2);
  SetAttrStr(box.get(), "", "x");
  EXPECT_EQ(box->AttributesCount(), before + 3);
  // The two integers share both key and kind and still stay apart, so 1, 2 and "x" make three.
  // WithPrompt sees them all, which shows that the misses below come from the lookup and not from
  // absent attributes.
  EXPECT_EQ(WithPrompt(*box, "").size(), 3u);
  Integer v = 77;
  TString s("kept");
  EXPECT_FALSE(GetAttrInteger(box.get(), "", v));
  EXPECT_FALSE(GetAttrStr(box.get(), "", s));
  EXPECT_EQ(v, 77);
  EXPECT_EQ(s.toUtf8(), "kept");
  EXPECT_EQ(GetCommonAttr(box.get(), "", at_Undefined), nullptr);
}

TEST_F(AttrFixture, TypedValuesRoundTripAndGettersLeaveOutputsWhenAbsentOrOfAnotherKind)
{
  // 2.75 has an exact binary form, so the plain equality check further down is sound.
  SetAttrReal(box.get(), "R", 2.75);
  SetAttrInteger(box.get(), "I", -12);
  // Non-ASCII text also exercises the conversion from UTF-8 and back.
  SetAttrStr(box.get(), "S", "Плита верхняя");
  Real r = 0;
  Integer i = 0;
  TString s;
  EXPECT_TRUE(GetAttrReal(box.get(), "R", r));
  EXPECT_TRUE(GetAttrInteger(box.get(), "I", i));
  EXPECT_TRUE(GetAttrStr(box.get(), "S", s));
  EXPECT_EQ(r, 2.75);
  EXPECT_EQ(i, -12);
  EXPECT_EQ(s.toUtf8(), "Плита верхняя");

  // Keys are case-sensitive and whole; another kind under the key is not it.
  r = 5;
  i = 5;
  s = TString("old");
  // Three different misses: "I" holds an integer and not a real, "i" differs in case, and "S " has
  // a trailing space.
  EXPECT_FALSE(GetAttrReal(box.get(), "I", r));
  EXPECT_FALSE(GetAttrInteger(box.get(), "i", i));
  EXPECT_FALSE(GetAttrStr(box.get(), "S ", s));
  EXPECT_EQ(r, 5);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(s.toUtf8(), "old");

  // A number under a key that holds a string goes beside it.
  SetAttrInteger(box.get(), "S", 3);
  EXPECT_EQ(WithPrompt(*box, "S").size(), 2u);
  EXPECT_TRUE(GetAttrStr(box.get(), "S", s));
  EXPECT_TRUE(GetAttrInteger(box.get(), "S", i));
  EXPECT_EQ(i, 3);
}

TEST_F(AttrFixture, EachTypedSetterWritesItsOwnKeyAndKind)
{
  struct Case {
    const char* key;
    PkeAttributeType kind;
    std::function<void(PkSolid*)> set;
  };
  // Some rows share a setter and differ only in arguments: SetAttrDC needs its third argument to
  // reach the suffix key, and SetAttrName fills the name, marking or note by position.
  const Case cases[] = {
      {"ControlModel.cDetail", at_IntAttribute, [](PkSolid* s) { SetAttrDC(s, 1); }},
      {"ControlModel.cSuffics", at_IntAttribute, [](PkSolid* s) { SetAttrDC(s, 1, 2); }},
      {"ControlModel.cPosition", at_IntAttribute, [](PkSolid* s) { SetAttrPosition(s, 4); }},
      {"ControlModel.cDetailNameDet", at_StringAttribute, [](PkSolid* s) { SetAttrName(s, "N"); }},
      {"ControlModel.cDetailMarkingDet", at_StringAttribute, [](PkSolid* s) { SetAttrName(s, "N", "M", ""); }},
      {"ControlModel.cDetailNoteDet", at_StringAttribute, [](PkSolid* s) { SetAttrName(s, "", "", "T"); }},
      {"ControlModel.cDetailTypeDet", at_IntAttribute, [](PkSolid* s) { SetAttrTypeDet(s, 20); }},
      {"P7K_Attr.Color", at_IntAttribute, [](PkSolid* s) { SetAttrColor(s, 0xFF00); }},
      {"P7K_Attr.FaceNormal", at_IntAttribute, [](PkSolid* s) { SetAttrInteger(s, aFaceNormal, 1); }},
  };
  for (const Case& c : cases) {
    // A new solid for each row, so that an attribute written by an earlier row cannot satisfy this
    // one.
    Held<PkSolid> solid(pktest::Box(0, 0, 0, 1, 1, 1));
    c.set(solid.get());
    // Asks the container directly and not through the getters, so a wrong key shared by a setter
    // and its getter would still show.
    EXPECT_NE(solid->FindCommonAttribute(W(c.key), c.kind), nullptr) << c.key;
  }
}

TEST_F(AttrFixture, DetailCodeAndNameReadPartsThatArePresent)
{
  // Only the suffix: false, but the suffix is read.
  SetAttrInteger(box.get(), "ControlModel.cSuffics", 3);
  Integer d = -1, s = -1;
  // A false result does not mean that the outputs are untouched: d keeps -1 while s becomes 3.
  EXPECT_FALSE(GetAttrDC(box.get(), d, s));
  EXPECT_EQ(d, -1);
  EXPECT_EQ(s, 3);
  SetAttrDC(box.get(), 307, 2);
  EXPECT_TRUE(GetAttrDC(box.get(), d, s));
  EXPECT_EQ(d, 307);
  EXPECT_EQ(s, 2);

  // An empty name keeps the name there; the marking is written, and the note always.
  SetAttrName(box.get(), "Пуансон");
  SetAttrName(box.get(), "", "M", "");
  // The "x" values make the empty note below meaningful: the getter must have overwritten it.
  TString name, marking("x"), note("x");
  EXPECT_TRUE(GetAttrName(box.get(), name, marking, note));
  EXPECT_EQ(name.toUtf8(), "Пуансон");
  EXPECT_EQ(marking.toUtf8(), "M");
  EXPECT_TRUE(note.Empty());
  EXPECT_EQ(WithPrompt(*box, "ControlModel.cDetailNoteDet").size(), 1u);

  Held<PkSolid> bare(pktest::Box(0, 0, 0, 1, 1, 1));
  SetAttrStr(bare.get(), "ControlModel.cDetailMarkingDet", "M2");
  name = TString("n");
  // The result follows the name alone, as it follows the detail code in GetAttrDC: the marking is
  // still read although the call returns false.
  EXPECT_FALSE(GetAttrName(bare.get(), name, marking, note));
  EXPECT_EQ(name.toUtf8(), "n");
  EXPECT_EQ(marking.toUtf8(), "M2");
}

TEST_F(AttrFixture, Color3DTakesDefaultsForWhatIsMissing)
{
  Integer colour = 0;
  Real v[6] = {-1, -1, -1, -1, -1, -1};
  // Captures by reference, so colour and v carry over from one call to the next.
  auto get = [&](const PkAttributeContainer* c) {
    return GetColor3D(c, colour, v[0], v[1], v[2], v[3], v[4], v[5]);
  };
  EXPECT_FALSE(get(nullptr));
  EXPECT_EQ(v[0], -1);

  EXPECT_FALSE(get(box.get()));  // nothing there: defaults, but no colour
  SetAttrColor(box.get(), 0x123456);
  EXPECT_TRUE(get(box.get()));
  EXPECT_EQ(colour, 0x123456);
  const Real defaults[6] = {0.8, 0.6, 0.95, 0.95, 1, 0.8};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(v[i], defaults[i]) << i;

  // Defaults apply value by value: 0.1 lands in v[0] and 0.2 in v[5], while v[1] still gets 0.6.
  SetAttrReal(box.get(), "P7K_Attr.Ambient", 0.1);
  SetAttrReal(box.get(), "P7K_Attr.Emission", 0.2);
  EXPECT_TRUE(get(box.get()));
  EXPECT_EQ(v[0], 0.1);
  EXPECT_EQ(v[1], 0.6);
  EXPECT_EQ(v[5], 0.2);
}

TEST_F(AttrFixture, NoContainerChangesNothing)
{
  SetAttrInteger(nullptr, "I", 1);
  SetAttrStr(nullptr, "S", "s");
  SetAttrName(nullptr, "n", "m", "t");
  Integer i = 9;
  EXPECT_FALSE(GetAttrInteger(nullptr, "I", i));
  EXPECT_EQ(i, 9);
  EXPECT_EQ(GetCommonAttr(nullptr, "I", at_Undefined), nullptr);
}

TEST_F(AttrFixture, GeometricAttributeIsMadeOnceFromACopy)
{
  EXPECT_EQ(GetSetGeomAttr(nullptr, "Axis", nullptr), nullptr);
  // Without geometry nothing may be created; the count of one at the end would also expose a
  // leftover attribute.
  EXPECT_EQ(GetSetGeomAttr(box.get(), "Axis", nullptr), nullptr);

  Held<PkLineSegment3D> line(new PkLineSegment3D({0, 0, 0}, {0, 0, 10}));
  PkGeomAttribute* a = GetSetGeomAttr(box.get(), "Axis", line.get());
  ASSERT_NE(a, nullptr);
  // The attribute holds its own copy, so the caller keeps ownership of the segment and Held can
  // release it independently.
  EXPECT_NE(a->GetSpaceItem(), line.get());
  EXPECT_EQ(a->GetCreatorType(), ct_Creator);
  auto* held = dynamic_cast<const PkCurve3D*>(a->GetSpaceItem());
  ASSERT_NE(held, nullptr);
  EXPECT_NEAR(held->GetMetricLength(), 10, 1e-9);

  // Found again; the new geometry is ignored.
  Held<PkLineSegment3D> other(new PkLineSegment3D({0, 0, 0}, {5, 0, 0}));
  // The same pointer comes back although this segment has length 5 and not 10, so a second call
  // cannot be used to replace the stored geometry.
  EXPECT_EQ(GetSetGeomAttr(box.get(), "Axis", other.get()), a);
  EXPECT_EQ(WithPrompt(*box, "Axis").size(), 1u);
}
