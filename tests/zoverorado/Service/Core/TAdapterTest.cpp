/*
 * Checks the adapters that tie a list of texts to a variable: choosing a text sets the variable,
 * and the variable's value leads back to an item. The position last chosen and the current item
 * worked out from the value are separate, and several tests rely on that difference. Streams carry
 * only the bare value, so the reading side has to supply its own list of texts. Outlets are
 * replaced for each test to catch the messages about unbound adapters.
 */
#include "Service/Core/TAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"

namespace {

/// Records the messages shown in host boxes (no process runs).
struct HostBoxes : IMessageOutlets, IMessageHost {
  std::vector<std::string> boxes;
  void LiftBox(const TString& t) override { boxes.push_back(t.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  IMessageHost* Host() override { return this; }
};

class TAdapterTest : public ::testing::Test
{
protected:
  void SetUp() override { before = TMessager::SetOutlets(&host); }
  // Runs before host is destroyed, so no pointer to it stays registered.
  void TearDown() override { TMessager::SetOutlets(before); }
  HostBoxes host;
  IMessageOutlets* before = nullptr;
};

std::vector<Byte> Data(const TKmfData& S)
{
  // SizeData includes the header, so its size is taken off: one stored Integer gives 260 - 256 = 4
  // bytes.
  return std::vector<Byte>(S.Data(), S.Data() + (S.SizeData() - TKmfData::SizeHeader));
}

/// A memory stream holding what W wrote.
void Reopen(const TKmfData& W, TKmfData& R)
{
  std::vector<Byte> v;
  W.to(v);
  R.from(v);
}

}  // namespace

TEST_F(TAdapterTest, EnumChoosesByText)
{
  TEnum buffer(Str("Буфер"), 1, {Str("Резина"), Str("Пружина")});
  EXPECT_EQ(buffer.GetName().toUtf8(), "Буфер");
  EXPECT_EQ(buffer.Count(), 2);
  EXPECT_EQ(buffer.Text().toUtf8(), "Пружина");
  EXPECT_EQ(buffer.Index(Str("Резина")), 0);
  EXPECT_EQ(buffer.Index(Str("X")), -1);
  // An index outside the list gives an empty text.
  EXPECT_TRUE(buffer[5].Empty());

  buffer.Set(Str("Резина"));
  EXPECT_EQ(buffer.Value(), 0);
  buffer = 1;
  buffer.Set(Str("X"));  // not in the list: the first item
  EXPECT_EQ(buffer.Value(), 0);
  EXPECT_EQ(buffer.Text().toUtf8(), "Резина");

  buffer = 1;
  EXPECT_EQ(buffer.Position(), 0);  // assignment does not move the position
  EXPECT_TRUE(buffer.Is(1));
  EXPECT_EQ(buffer.GetCurrent(), 1);
  buffer = 5;
  // No item belongs to the value 5, so the current item falls back to 0, and no message is shown.
  EXPECT_EQ(buffer.GetCurrent(), 0);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TAdapterTest, NotSpecifiedItemLeavesTheValue)
{
  TEnum kind(Str("Вид"), 2, {Str("*"), Str("A"), Str("B")});
  EXPECT_TRUE(kind.IsSpecified());
  kind.Set(Str("*"));
  // Choosing "*" moves the position but keeps the value 2. Text follows the position and shows
  // "*", although the value still belongs to "B".
  EXPECT_EQ(kind.Value(), 2);
  EXPECT_FALSE(kind.IsSpecified());
  EXPECT_EQ(kind.Text().toUtf8(), "*");
}

TEST_F(TAdapterTest, StrIntegerAndRealKinds)
{
  TEnumStr s(Str("Материал"));
  for (const char* t : {"Ст3", "08кп", "12Х18Н10Т"})
    static_cast<TArrayOf<TString>&>(s).Add(Str(t));
  s = Str("12Х18Н10Т");
  EXPECT_EQ(s.GetCurrent(), 2);
  s.Set(Str("08кп"));
  EXPECT_EQ(s.Value().toUtf8(), "08кп");

  // An integer shown by its decimal text, a real by its two-decimal text.
  TArrayOf<TString> sizes{Str("10"), Str("16"), Str("25")};
  Integer n = 16;
  TAdapter ints(Str("n"), TAdapter::pvInteger, &n, false, &sizes, false);
  EXPECT_EQ(ints.GetCurrent(), 1);
  // The adapter holds the address of n, so choosing a text changes the variable itself.
  ints.Set(Str("25"));
  EXPECT_EQ(n, 25);

  // The number's text is padded to seven characters, and items must carry the same leading spaces
  // to be found: 12.5 matches "  12.50".
  TArrayOf<TString> reals{Str("   5.00"), Str("  12.50")};
  Real r = 12.5;
  TAdapter real(Str("r"), TAdapter::pvReal, &r, false, &reals, false);
  EXPECT_EQ(real.GetCurrent(), 1);
  real.Set(Str("   5.00"));
  EXPECT_EQ(r, 5.0);

  // A value list gives the value of the chosen item.
  TArrayOf<double> values{1.5, 2.5};
  TAdapter listed(Str("v"), TAdapter::pvReal, &r, false, &reals, false, &values);
  listed.Set(Str("  12.50"));
  // Item 1 was chosen, so the result is values[1] = 2.5 and not the 12.5 its text shows.
  EXPECT_EQ(r, 2.5);
}

TEST_F(TAdapterTest, EnumI2ValuePerItem)
{
  Integer force = 0;
  TEnumI2 e(Str("Усилие"), force);
  e.Name.Add(Str("малое"));
  // Name and R run in parallel: "большое" is item 1 and so gives R[1] = 20. A force of 30 is in
  // neither place and leads back to item 0.
  e.Name.Add(Str("большое"));
  e.R.Add(10);
  e.R.Add(20);
  e.Set(Str("большое"));
  EXPECT_EQ(force, 20);
  EXPECT_EQ(e.GetCurrent(), 1);
  force = 30;
  EXPECT_EQ(e.GetCurrent(), 0);
  EXPECT_EQ(e.GetName().toUtf8(), "Усилие");

  TKmfData w;
  e.toStream(w);
  // The bound value is stored as it is, even though no item has it.
  EXPECT_EQ(Data(w), (std::vector<Byte>{30, 0, 0, 0}));
}

TEST_F(TAdapterTest, StreamFormIsTheBareValue)
{
  TEnum e(Str("e"), 1, {Str("a"), Str("b")});
  TEnumStr s(Str("s"));
  s = Str("ab");
  TKmfData w;
  w << e << s;
  EXPECT_EQ(Data(w), (std::vector<Byte>{1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0}));

  TEnum e2(Str("e"), 0, {Str("a"), Str("b")});
  TEnumStr s2(Str("s"));
  TKmfData r;
  Reopen(w, r);
  r >> e2 >> s2;
  EXPECT_EQ(e2.Value(), 1);
  EXPECT_EQ(e2.Position(), 0);  // reading does not move the position
  EXPECT_EQ(s2.Value().toUtf8(), "ab");
  EXPECT_FALSE(r.Error());

  // A value cut short is not applied.
  TKmfData cut;
  std::vector<Byte> twoBytes{7, 0};
  cut.fromMemory(twoBytes.data(), 2);
  // Only two of the four bytes are there, so e2 keeps 1 instead of becoming 7.
  cut >> e2;
  EXPECT_TRUE(cut.Error());
  EXPECT_EQ(e2.Value(), 1);
}

TEST_F(TAdapterTest, UnboundAdapterKeepsTheBlockAligned)
{
  TArrayOf<TString> texts{Str("a")};
  TEnum unbound(Str("u"), nullptr, false, &texts, false);
  TKmfData w;
  w << unbound << Integer(77);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Ошибка переменной TAdapter::toStream"});
  // Four zero bytes take the place of the missing value. Reading skips the same four, which is why
  // 77 is found in its place on both sides.
  EXPECT_EQ(Data(w), (std::vector<Byte>{0, 0, 0, 0, 77, 0, 0, 0}));

  TKmfData r;
  Reopen(w, r);
  r >> unbound;
  EXPECT_EQ(r.ReadInteger(), 77);
  EXPECT_EQ(host.boxes.back(), "Ошибка переменной TAdapter::fromStream");
  EXPECT_EQ(host.boxes.size(), 2u);
}

TEST_F(TAdapterTest, CopyBindsWithoutOwning)
{
  TEnum original(Str("o"), 1, {Str("a"), Str("b")});
  {
    // The copy ends with this block, and the checks after it show that the original's value and
    // texts outlive it.
    TEnum copy(original);
    EXPECT_EQ(copy.Text().toUtf8(), "b");
    copy.Set(Str("a"));
  }
  EXPECT_EQ(original.Value(), 0);  // the copy wrote through the shared value
  EXPECT_EQ(original.Count(), 2);
  EXPECT_EQ(original.Text().toUtf8(), "a");
}
