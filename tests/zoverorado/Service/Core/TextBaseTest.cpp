/*
 * Exercises lookup tables of doubles, first built in memory and then read by name from a text
 * base. A table either borrows a caller's rows, which end at a zero key or at the array's end, or
 * owns its values. Lookups go through a key column and a comparison rule: MakeSelect leaves a row
 * number in Select, and Get also copies that row's columns out. The text base tests write a UTF-16
 * file into the fixture's directory, call Init on it, and then ask for tables by name.
 */
#include "Service/Core/TextBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLog.h"
#include "TextFileHelpers.h"

namespace {

// All members are doubles, so a row can be read as three consecutive columns, with Key as column
// 0.
struct TRec3 {
  double Key, A, B;
};
// Keys 10, 20, 30, then the terminator row.
const TRec3 Sizes[] = {{10, 1, 2}, {20, 3, 4}, {30, 5, 6}, {0, 0, 0}};

std::vector<std::string> Utf8(const TArrayOf<TString>& L)
{
  std::vector<std::string> v;
  for (const TString& s : L)
    v.push_back(s.toUtf8());
  return v;
}

}  // namespace

TEST(TTable, SelectionRules)
{
  struct Case {
    TTable::TCompare rule;
    double key;
    Integer row;
  };
  // Rows count from 1. For tcMoreEqu, 21 skips 10 and 20 and takes row 3. tcEqu has a tolerance:
  // 20.000001 still matches 20, but 20.01 matches nothing and falls to the last row.
  const std::vector<Case> cases = {
    {TTable::tcMoreEqu, 5, 1},   {TTable::tcMoreEqu, 20, 2},  {TTable::tcMoreEqu, 21, 3},
    {TTable::tcMoreEqu, 99, 3},  {TTable::tcLess, 20, 2},     {TTable::tcLess, 5, 1},
    {TTable::tcLess, 25, 2},     {TTable::tcLess, 99, 3},     {TTable::tcEqu, 20.000001, 2},
    {TTable::tcEqu, 20.01, 3},   {TTable::tcLessEqu, 20, 2},  {TTable::tcLessEqu, 19.999999, 1},
    {TTable::tcLessEqu, 25, 2},  {TTable::tcMore, 20, 3},     {TTable::tcMore, 99, 3},
  };
  for (const Case& c : cases) {
    TTable t(Sizes, 0, c.rule);
    EXPECT_EQ(t.CountRow, 3);
    // True does not mean that a key matched: a table with rows falls back to its first or last
    // one.
    EXPECT_TRUE(t.MakeSelect(c.key));
    EXPECT_EQ(t.Select, c.row) << c.rule << " " << c.key;
  }
}

TEST(TTable, GetCopiesColumnsFromOne)
{
  TTable t(Sizes, 0, TTable::tcMoreEqu);
  // No row holds -1, so a column that was not copied shows up.
  double a = -1, b = -1;
  EXPECT_EQ(t.Get(15.0, a, b), 2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  double c = -1;
  EXPECT_EQ(t.Get(35.0, a, b, c), 3);  // a third column the rows lack stays untouched
  EXPECT_EQ(a, 5);
  EXPECT_EQ(c, -1);

  // Row numbers below 1 are taken as row 1.
  for (Integer row : {0, 1}) {
    EXPECT_EQ(t.GetRow(row, a, b), 1);
    EXPECT_EQ(a, 1);
  }
  t.GetRow(2, a, b);
  EXPECT_EQ(b, 4);
  t.GetRow(9, a, b);  // beyond the rows: the last
  EXPECT_EQ(b, 6);

  // The key column may be any column; Get still copies from column 1.
  TTable byA(Sizes, 1, TTable::tcMoreEqu);
  // Column 1 holds 1, 3, 5; the first value not below 4 is 5, in row 3.
  EXPECT_EQ(byA.Get(4.0, a, b), 3);
  EXPECT_EQ(a, 5);
}

TEST(TTable, BorrowedForms)
{
  const TRec3 first0[] = {{0, 7, 8}, {5, 1, 1}};
  TTable one(first0, 0, TTable::tcMoreEqu);  // first value 0: a table of one row
  EXPECT_EQ(one.CountRow, 1);
  double a = 0, b = 0;
  // The only key, 0, is below 3, so the fallback to the last row yields row 1.
  EXPECT_EQ(one.Get(3.0, a, b), 1);
  EXPECT_EQ(a, 7);

  const TRec3 unterminated[] = {{1, 1, 1}, {2, 2, 2}};
  TTable open(unterminated, 0, TTable::tcMoreEqu);  // rows up to the array's end, never past it
  EXPECT_EQ(open.CountRow, 2);
  EXPECT_EQ(open.Get(9.0, a, b), 2);
  EXPECT_EQ(b, 2);

  TTable none(nullptr, 24, 0, TTable::tcMoreEqu, 0);
  a = -1;
  EXPECT_FALSE(none.MakeSelect(1.0));
  // Without rows, Get returns -1 and leaves the outputs as they were.
  EXPECT_EQ(none.Get(1.0, a, b), -1);
  EXPECT_EQ(a, -1);
  EXPECT_FALSE(none.MakeSelect(Integer(1)));

  TTable rebound(Sizes, 0, TTable::tcMoreEqu);
  // Set replaces the three rows of Sizes with those of first0; 6 is the number of doubles there,
  // and the rows still belong to the caller.
  rebound.Set(&first0[0].Key, sizeof(TRec3), 0, TTable::tcLess, 6);
  EXPECT_FALSE(rebound.Owner);
  EXPECT_EQ(rebound.CountRow, 1);
}

TEST(TTable, OwnedTableOperations)
{
  // Thirteen values at three per row give four whole rows; rows 2 and 3 share the key 2 so that
  // the second condition has to decide.
  const double v[] = {1, 10, 100, 2, 20, 200, 2, 30, 300, 4, 40, 400, 9};  // the 9 is an incomplete row
  TTable t(13, 3, 0, v);
  EXPECT_TRUE(t.Owner);
  EXPECT_EQ(t.CountRow, 4);
  // Row counts from 0, unlike Select, so Row(2) is the third row.
  EXPECT_EQ(t.Row(2)[1], 30);
  EXPECT_EQ(t.Row(0, 2.0, 1, 15.0, false)[2], 200);  // column 0 equal, column 1 not below
  EXPECT_EQ(t.Row(0, 99.0, 1, 15.0, false)[0], 4);    // none: the last row
  EXPECT_EQ(t.GetParam(1, 25.0, true)[1], 20);        // lower row of the interval
  EXPECT_EQ(t.GetParam(1, 25.0, false)[1], 30);       // first row not below
  EXPECT_EQ(t.GetParam(1, 99.0, false)[1], 40);
  // Three rows have keys not above 3.0. A key below them all, or a column outside the row, gives
  // 0.
  EXPECT_EQ(t.NumberRow(0, 3.0), 3);
  EXPECT_EQ(t.NumberRow(0, 0.5), 0);
  EXPECT_EQ(t.NumberRow(20, 3.0), 0);

  TAStr l;
  t.toLD(1, l, TString("*"));
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"*", "  10.00", "  20.00", "  30.00", "  40.00"}));
  // Lists column 2 of the rows whose column 0 equals 2, replacing what the list held before.
  t.toLDfrom(2, 2.0, 0, l);
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{" 200.00", " 300.00"}));

  TTable empty(0, 3, 0);
  EXPECT_FALSE(empty.MakeSelect(1.0));
  EXPECT_EQ(empty.Select, -1);
  EXPECT_EQ(empty.GetParam(0, 1.0, true), nullptr);
  // An empty table clears the list and does not even add the leading "*".
  empty.toLD(0, l, TString("*"));
  EXPECT_EQ(l.Count, 0);

  TTable fill(6, 2, 1);  // values left for the caller
  fill.Array[1] = 7;
  EXPECT_EQ(fill.Row(0)[1], 7);
  fill.Release();
  EXPECT_EQ(fill.Array, nullptr);
  EXPECT_EQ(fill.Count, 0);
}

TEST(TTable, StepFunctions)
{
  // Descending thresholds: the largest step not above x.
  EXPECT_EQ(TTable::FX(5, dXV(10, 3, dXV(4, 2, dXV(0, 1)))), 2);
  // Below every threshold the last link's value is used, here 1.
  EXPECT_EQ(TTable::FX(-1, dXV(10, 3, dXV(4, 2, dXV(0, 1)))), 1);
  EXPECT_EQ(TTable::FX(20, dXV(10, 3, dXV(4, 2, dXV(0, 1)))), 3);
  // Ascending thresholds: the first step above x.
  EXPECT_EQ(TTable::FX2(5, dXV(0, 1, dXV(4, 2, dXV(10, 3)))), 3);
  // The comparison is strict: 4 is not above 4, so the search moves on to threshold 10 and its
  // value 3.
  EXPECT_EQ(TTable::FX2(4, dXV(0, 1, dXV(4, 2, dXV(10, 3)))), 3);
  EXPECT_EQ(TTable::FX2(-1, dXV(0, 1, dXV(4, 2, dXV(10, 3)))), 1);
  EXPECT_EQ(TTable::FX2(99, dXV(0, 1, dXV(4, 2, dXV(10, 3)))), 3);
  // With a single link its value is the answer on either side of the threshold.
  for (double x : {-5.0, 0.0, 5.0}) {
    EXPECT_EQ(TTable::FX(x, dXV(1, 7)), 7);
    EXPECT_EQ(TTable::FX2(x, dXV(1, 7)), 7);
  }
  EXPECT_EQ(TTable::FX(1, nullptr), 0);
  EXPECT_EQ(TTable::FX2(1, nullptr), 0);
}

class TextBaseTest : public TTempTextFiles
{
};

TEST_F(TextBaseTest, ByteOrderMarkRequired)
{
  TMessageLog log;
  TBracketTranslator translator;
  WriteUtf16("nobom.tb", u"# \"T\"", false);
  TTextBase tb;
  EXPECT_FALSE(tb.Init(Path(), TString("nobom.tb")));
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(log.Texts, std::vector<std::string>{"[Плохой файл параметров] " + Dir.string() + "/nobom.tb"});
  EXPECT_EQ(tb.GetTable(TString("T")), nullptr);

  log.Texts.clear();
  TTextBase missing;
  EXPECT_FALSE(missing.Init(Path(), TString("none.tb")));
  EXPECT_EQ(log.Texts.size(), 1u);  // the stream's own message only
}

TEST_F(TextBaseTest, TableRecordsAndCoupling)
{
  // A record holds three strings, the column count, the key column and the values in braces.
  // Decimals use a comma, and comments may stand among the values. The last two records are
  // malformed on purpose.
  WriteUtf16("t.tb",
             u"// справочник\r\n"
             u"# \"Плиты\" \"ГОСТ 1\" \"\" 3 0 {\r\n"
             u"  10 1,5 2 // строка 1\r\n"
             u"  20 2,5 3\r\n"
             u"}\r\n"
             u"# \"Вспомог\" \"\" \"Вспомогательный\" 1 0 { 1 }\r\n"
             u"# \"Сломанная\" \"\" \"\" 2 5 { 1 2 }\r\n"
             u"# \"Открытая\" \"\" \"\" 1 0 { 1 2\r\n");
  TTextBase tb;
  ASSERT_TRUE(tb.Init(Path(), TString("t.tb")));
  auto t = tb.GetTable(TString("Плиты"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GOST.toUtf8(), "ГОСТ 1");
  EXPECT_EQ(t->Name.toUtf8(), "Плиты");
  // Count is the number of values, two rows of three, while CountRow is the number of rows.
  EXPECT_EQ(t->Count, 6);
  EXPECT_EQ(t->CountRow, 2);
  double a = 0, b = 0;
  EXPECT_EQ(t->Get(15.0, a, b), 2);
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(tb.GetTable(TString("Нет")), nullptr);
  EXPECT_EQ(tb.GetTable(TString("Сломанная")), nullptr);  // key column outside the row
  EXPECT_EQ(tb.GetTable(TString("Открытая")), nullptr);   // no closing brace
  EXPECT_NE(tb.GetTable(TString("Вспомог")), nullptr);    // the file is read again from its start

  TAStr names;
  tb.CouplingLS(names);
  // Names come in file order. Records that GetTable refuses are still listed, but the one marked
  // in its third string is left out.
  EXPECT_EQ(Utf8(names), (std::vector<std::string>{"Плиты", "Сломанная", "Открытая"}));
  EXPECT_GE(names.FSize, 64);
}
