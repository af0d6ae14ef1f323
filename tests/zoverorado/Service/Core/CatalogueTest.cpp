#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLog.h"
#include "Service/Core/TextBase.h"
#include "TextFileHelpers.h"

namespace {

std::vector<std::string> Utf8(const TArrayOf<TString>& L)
{
  std::vector<std::string> v;
  for (const TString& s : L)
    v.push_back(s.toUtf8());
  return v;
}

/// The test catalogue data/Details.tb, loaded into a catalogue of its own.
class CatalogueTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Base.Init(TString((std::string(ZV_TEST_DATA) + "/").c_str()), TString("Details.tb")));
    Cat.Init(Base);
    ASSERT_TRUE(Cat.Active);
  }
  TString Name(Integer ID, Integer Index, Integer Index2 = -1) const { return Cat.Name(TBaseDetail{ID, Index, Index2}); }

  TMessageLog Log;
  TTextBase Base;
  TADTable Cat;
};

}  // namespace

TEST_F(CatalogueTest, Families)
{
  EXPECT_TRUE(Log.Texts.empty());
  EXPECT_EQ(Cat.Count, 8);
  EXPECT_EQ(Cat.Index(7), 0);
  EXPECT_EQ(Cat.Index(77), -1);
  EXPECT_EQ(Cat.GetTable(77), nullptr);
  const TDTable* bolt = Cat.GetTable(8);
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->Name.toUtf8(), "Болт");
  EXPECT_EQ(bolt->Manufacturer.toUtf8(), "Завод А");
  EXPECT_EQ(bolt->Type.toUtf8(), "Болты");
  EXPECT_EQ(bolt->makeID, 5);
  EXPECT_EQ(bolt->pictureID, 2);
  EXPECT_EQ(bolt->Params, 3);
  EXPECT_EQ(bolt->Count, 6);
  EXPECT_EQ(bolt->NameParam.Count, 8);
  EXPECT_EQ(bolt->NameParam[1].toUtf8(), "Болт ГОСТ 7798");
  EXPECT_EQ(bolt->NameParam[5].toUtf8(), "длина");
  EXPECT_EQ(bolt->NameParam[7].toUtf8(), "масса");
  EXPECT_DOUBLE_EQ(bolt->pBase[3 * 2 + 2], 0.02);  // decimal comma
  EXPECT_EQ(Cat.GetTable(7)->Name.toUtf8(), "Упор");  // the first family of an id
  const TDTable* plug = Cat.GetTable(10);
  EXPECT_EQ(plug->pBase, nullptr);
  EXPECT_EQ(plug->NameParam.Count, 2);
  const TDTable* plate = Cat.GetTable(101);
  EXPECT_EQ(plate->Count, 3);
  EXPECT_EQ(plate->Count2, 3);
  EXPECT_EQ(plate->NameParam.Count, 38);
  EXPECT_EQ(plate->NameParam[37].toUtf8(), "");
}

TEST_F(CatalogueTest, Designations)
{
  struct Case {
    Integer id, index, index2;
    std::string name;
  };
  const std::vector<Case> cases = {
    {7, 2, -1, "Упор -20"},
    {8, 3, -1, "Болт М-6x20"},
    {5, 1, -1, "Винт -12x    2.5"},  // D 0 and D 1: 2.5 right-aligned in seven
    {6, 1, -1, "Винт-16"},           // 16.003: whole within 0.005, two digits
    {6, 2, -1, "Винт-  16.00"},      // 15.997: two decimals
    {6, 3, -1, "Винт-05"},
    {10, 1, -1, ""},  // no size rows
    {8, 0, -1, ""},   // the format row is no size
    {8, 6, -1, ""},   // beyond the table
    {8, -1, -1, ""},
    {77, 1, -1, ""},  // no such family
    // Rivev base: plate name of group 1, X and Y of its base row, thickness, base row.
    {101, 1, 0, "K15-250*200*25/01"},
    {101, 0, 1, "K20-350*300*16/02"},
    {101, 11, 0, ""},  // thickness index beyond the 11 of a row
    {101, -1, 0, ""},
    {101, 1, 3, ""},   // no such thickness row
    {101, 0, 2, ""},   // plate code 9 has no name
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(c.id, c.index, c.index2).toUtf8(), c.name) << c.id << " " << c.index << " " << c.index2;
}

TEST_F(CatalogueTest, Lists)
{
  TAStr l;
  Cat.GetManufactures(l, false);
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"*", "Завод А", "Завод Б", "Завод В"}));
  Cat.GetTypes(TString("Завод Б"), l, false);
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"*", "Винты", "Прочие"}));
  Cat.GetTypes(TString("*"), l, false);
  EXPECT_EQ(l.Count, 6);
  TAStr kept{TString("x")};
  Cat.GetManufactures(kept, true);
  EXPECT_EQ(kept.Count, 4);
  EXPECT_EQ(kept[0].toUtf8(), "x");

  TArrayOf<Integer> ids;
  Cat.GetDetails(TString("*"), TString("*"), l, ids);
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"Упор", "Болт", "Винт", "Заглушка", "Плита", "Дубль"}));
  EXPECT_EQ(std::vector<Integer>(ids.begin(), ids.end()), (std::vector<Integer>{7, 8, 5, 10, 101, 7}));
  EXPECT_EQ(Log.Texts, std::vector<std::string>{"Повторяется Винт"});
  Cat.GetDetails(TString("Завод А"), TString("Болты"), l, ids);
  EXPECT_EQ(Utf8(l), std::vector<std::string>{"Болт"});

  TString name, comment;
  ASSERT_TRUE(Cat.GetParam(8, 2, name, comment, l));
  EXPECT_EQ(name.toUtf8(), "L");
  EXPECT_EQ(comment.toUtf8(), "длина");
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"*", "  10.00", "  20.00", "  30.00"}));
  ASSERT_TRUE(Cat.GetParam(8, 1, name, comment, l));
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"*", "   5.00", "   6.00", "   8.00"}));
  EXPECT_FALSE(Cat.GetParam(8, 5, name, comment, l));
  EXPECT_TRUE(name.Empty() && comment.Empty() && l.Count == 0);
  EXPECT_FALSE(Cat.GetParam(10, 1, name, comment, l));

  TArrayOf<Integer> rows;
  ASSERT_TRUE(Cat.GetSpcDetail(8, TString("6"), TString("*"), TString(""), l, rows));
  EXPECT_EQ(Utf8(l), (std::vector<std::string>{"Болт М-6x10", "Болт М-6x20", "Болт М-6x30"}));
  EXPECT_EQ(std::vector<Integer>(rows.begin(), rows.end()), (std::vector<Integer>{2, 3, 4}));
  Cat.GetSpcDetail(8, TString("6"), TString("20,0"), TString("*"), l, rows);
  EXPECT_EQ(std::vector<Integer>(rows.begin(), rows.end()), std::vector<Integer>{3});
  Cat.GetSpcDetail(8, TString("*"), TString("*"), TString("*"), l, rows);
  EXPECT_EQ(rows.Count, 5);
  EXPECT_FALSE(Cat.GetSpcDetail(77, TString("*"), TString("*"), TString("*"), l, rows));
  EXPECT_EQ(rows.Count, 0);
}

// Family 7 has one key with sizes 10, 20, 30; family 8 has groups of
// diameters 5, 6, 8 with lengths ascending within each.
TEST_F(CatalogueTest, IndexStDet)
{
  struct Case {
    Integer id, ip1;
    double p1;
    Integer ip2;
    double p2;
    Integer row;
  };
  const std::vector<Case> cases = {
    {7, -1, 15, 0, 0, 2},  // at least: the next larger size
    {7, -1, 20, 0, 0, 2},
    {7, -1, 35, 0, 0, 0},
    {7, 1, 25, 0, 0, 2},  // at most: the next smaller size
    {7, 1, 5, 0, 0, 0},
    {7, 1, 35, 0, 0, 3},
    {7, 0, 15, 0, 0, 0},  // a key position without a column
    {8, 1, 6, 2, 15, 2},  // 6 x 10: the second key only among the sixes
    {8, 1, 7, 2, 25, 3},  // diameter 6 at most, length 20 at most
    {8, -1, 5.5, -2, 25, 4},
    {8, -1, 5.5, -2, 35, 0},  // no six that long
    {8, 1, 9, 2, 5, 0},
    {8, 1, 6, 9, 15, 0},  // a column beyond the row
    {101, 0, 0, 0, 0, 1},  // no key positions
    {10, 1, 1, 0, 0, 1},   // no parameters
    {77, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cat.IndexStDet(c.id, c.ip1, c.p1, c.ip2, c.p2), c.row)
      << c.id << " (" << c.ip1 << ", " << c.p1 << ") (" << c.ip2 << ", " << c.p2 << ")";
}

TEST_F(CatalogueTest, Select)
{
  struct Case {
    Integer id, ip1;
    double p1;
    Integer ip2;
    double p2;
    Integer row;
  };
  const std::vector<Case> cases = {
    {7, -1, 15, 0, 0, 2}, {7, -1, 20, 0, 0, 2}, {7, -1, 35, 0, 0, 0}, {7, 1, 25, 0, 0, 2},
    {7, 1, 5, 0, 0, 0},   {7, 1, 35, 0, 0, 3},  {7, 0, 15, 0, 0, 0},  {8, -1, 5.5, -2, 25, 4},
    {8, -1, 5.5, -2, 35, 0}, {8, -1, 6, -2, 10, 2}, {77, -1, 1, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cat.Select(c.id, c.ip1, c.p1, c.ip2, c.p2), c.row)
      << c.id << " (" << c.ip1 << ", " << c.p1 << ") (" << c.ip2 << ", " << c.p2 << ")";

  double d = 6, l = 20, none = 0;
  EXPECT_EQ(Cat.IndexStDet(8, d, l, none), 3);
  d = 7;
  l = 15;
  EXPECT_EQ(Cat.IndexStDet(8, d, l, none), 2);
  d = 0;
  EXPECT_EQ(Cat.IndexStDet(8, d, l, none), 0);
}

TEST_F(CatalogueTest, RowValues)
{
  EXPECT_EQ(Cat.ParStDet(8, 3, 2), 20);
  EXPECT_EQ(Cat.ParStDet(8, 0, 1), 0);
  EXPECT_EQ(Cat.ParStDet(8, 1, 0), 0);
  EXPECT_EQ(Cat.ParStDet(8, 6, 1), 0);  // beyond the rows
  EXPECT_EQ(Cat.ParStDet(8, 1, 4), 0);  // beyond the columns
  ASSERT_NE(Cat.ParStDet(8, 5), nullptr);
  EXPECT_EQ(Cat.ParStDet(8, 5)[0], 8);
  EXPECT_EQ(Cat.ParStDet(8, 6), nullptr);
  EXPECT_EQ(Cat.ParStDet(8, 0), nullptr);

  TAReal v;
  ASSERT_TRUE(Cat.Params(8, 3, v));
  EXPECT_EQ(std::vector<double>(v.begin(), v.end()), (std::vector<double>{0, 6, 20, 0.03}));
  EXPECT_FALSE(Cat.Params(8, 0, v));
  EXPECT_EQ(v.Count, 0);
  EXPECT_FALSE(Cat.Params(8, 9, v));

  double a = 0, b = 0, c = 0;
  EXPECT_TRUE(Cat.GetStDet(101, 1, a, b, c));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 3);
  EXPECT_FALSE(Cat.GetStDet(8, 1, a, b, c));  // three columns only

  ASSERT_NE(Cat.SocketMold(101, 2), nullptr);
  EXPECT_EQ(Cat.SocketMold(101, 2)->X, 350);
  EXPECT_EQ(Cat.SocketMold(101, 3), nullptr);
  EXPECT_EQ(Cat.SocketMold(8, 1), nullptr);  // rows of 3 are no rivev-base rows
  ASSERT_NE(Cat.TicknessMold(101, 1), nullptr);
  EXPECT_EQ(Cat.TicknessMold(101, 1)->TPlate, 3);
  EXPECT_EQ(Cat.TicknessMold(8, 0), nullptr);
  EXPECT_EQ(Cat.ThicknessCount(101), 3);
  EXPECT_EQ(Cat.SocketCount(101), 3);
  EXPECT_EQ(Cat.ThicknessCount(77), -1);
}

TEST_F(CatalogueTest, GetPlate)
{
  struct Case {
    Integer base, plate;
    double limit;
    TBaseDetail code;
    double thickness;
  };
  // Thickness row 0: base 1, plate 21, thicknesses 20 25 30 35.
  const std::vector<Case> cases = {
    {1, 21, 27, {101, 2, 0}, 30},    // between two: the larger
    {1, 21, -27, {101, 1, 0}, 25},   // negative: the smaller
    {1, 21, -30, {101, 2, 0}, 30},   // negative and listed: that one
    {1, 21, 100, {101, 3, 0}, 35},   // above all: the largest
    {1, 21, 5, {101, 0, 0}, 20},     // below all: the first
    {2, 3, 18, {101, 1, 1}, 20},
    {1, 22, 27, {0, -1, -1}, -1},    // no such row
    {1, 21, 0, {0, -1, -1}, -1},     // no limit
  };
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(Cat.GetPlate(101, c.base, c.plate, c.limit, t), c.code) << c.base << " " << c.plate << " " << c.limit;
    EXPECT_EQ(t, c.thickness) << c.limit;
  }
}

namespace {

/// Tells the catalogue where it lies while the program's static objects are
/// still being made, as the library's own start-up objects may.
struct TEarlyUser {
  TEarlyUser() { ABaseDetail.Set(TString("/early/"), TString("Early.tb")); }
};
TEarlyUser EarlyUser;

}  // namespace

// What was set then is still there (the catalogue was not made again after it).
TEST(ProcessCatalogue, UsableDuringStaticInitialisation)
{
  EXPECT_EQ(ABaseDetail.Path.toUtf8(), "/early/");
  EXPECT_EQ(ABaseDetail.FileName.toUtf8(), "Early.tb");
  EXPECT_EQ(TextBase.NameTextBase.toUtf8(), "QuvoCoupling.tb");
}

// The process-wide catalogue loads once, lazily, from where Set put it.
TEST(ProcessCatalogue, LazyLoad)
{
  TMessageLog log;
  ABaseDetail.Reset();
  TextBase.Reset();
  ABaseDetail.Set(TString(ZV_TEST_DATA), TString("Details.tb"));
  EXPECT_EQ(ABaseDetail.Path.toUtf8(), std::string(ZV_TEST_DATA) + "/");
  EXPECT_EQ(ABaseDetail.Index(8), -1);
  ABaseDetail.Init();
  EXPECT_TRUE(ABaseDetail.Active);
  EXPECT_EQ(ABaseDetail.Index(8), 1);
  ABaseDetail.Set(TString("/nowhere/"), TString("Details.tb"));
  ABaseDetail.Init();  // the first call decided
  EXPECT_EQ(ABaseDetail.Count, 8);
  EXPECT_TRUE(log.Texts.empty());

  ABaseDetail.Reset();
  TextBase.Reset();
  ABaseDetail.Set(TString("/nowhere"), TString("Details.tb"));
  ABaseDetail.Init();
  EXPECT_FALSE(ABaseDetail.Active);
  EXPECT_EQ(ABaseDetail.Name(TBaseDetail{8, 1, -1}).toUtf8(), "");
  TAStr l;
  ABaseDetail.GetManufactures(l, false);
  EXPECT_EQ(Utf8(l), std::vector<std::string>{"*"});
  EXPECT_EQ(log.Texts.size(), 1u);  // the stream's message
  ABaseDetail.Reset();
  TextBase.Reset();
}

// Damaged catalogues: the sound families stay, the damaged ones are named in
// one message, and nothing is read outside the file or a table.
class DamagedCatalogue : public TTempTextFiles
{
protected:
  /// Loads Text (after a byte-order mark) as a catalogue; returns the messages.
  std::vector<std::string> Load(const std::u16string& Text)
  {
    TMessageLog log;
    WriteUtf16("Details.tb", Text);
    Base.Reset();
    Cat.Reset();
    EXPECT_TRUE(Base.Init(Path(), TString("Details.tb")));
    Cat.Init(Base);
    return log.Texts;
  }
  TTextBase Base;
  TADTable Cat;
};

TEST_F(DamagedCatalogue, BadRecordsAreReportedAndLeftOut)
{
  const std::u16string good = u"#\"Г\" \"\" \"\" 1 1 0 1 0 { {\"Г-\"} { 111 5 } }\r\n";
  struct Case {
    std::u16string text;
    Integer families;
    const char* what;
  };
  const std::vector<Case> cases = {
    {u"#\"A\" \"\" \"\" 2 1 0 -3 0 { {\"\"} }\r\n" + good, 1, "число значений"},
    {u"#\"A\" \"\" \"\" 2 1 0 99999 0 { {\"\"} }\r\n" + good, 1, "число значений"},
    {u"#\"A\" \"\" \"\" 2 1 0 1 0 { {\"\"} { 1 2\r\n" + good, 1, "нет закрывающей скобки таблицы"},
    {u"#\"A\" \"\" \"\" 2 1 0 1 0 { {\"\" \r\n" + good, 1, "нет закрывающей скобки имён"},
    {u"#\"A\" \"\" \"\" 2 1 0 1 0 x {\"\"} { 1 } }\r\n" + good, 1, "нет открывающей скобки"},
    {u"#\"A\" \"\" \"\" 2 1 0 1 0 { {\"\" \"\" \"\" \"\" \"e\"} { 111 1 } }\r\n" + good, 2, "имён больше 4"},
    {u"#\"A\" \"\" \"\" 2 1 0 1 0 { {\"\"} { } }\r\n" + good, 2, "пустая таблица"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> msgs = Load(c.text);
    EXPECT_EQ(Cat.Count, c.families) << c.what;
    EXPECT_EQ(Cat.Name(TBaseDetail{1, 1, -1}).toUtf8(), "Г--5") << c.what;
    ASSERT_EQ(msgs.size(), 1u) << c.what;
    EXPECT_NE(msgs[0].find("Details.tb"), std::string::npos);
    EXPECT_NE(msgs[0].find("запись 1 \"A\""), std::string::npos) << msgs[0];
    EXPECT_NE(msgs[0].find(c.what), std::string::npos) << msgs[0];
  }
}

TEST_F(DamagedCatalogue, LimitsAndEdges)
{
  // More than 256 families: the first 256 are read.
  std::u16string many;
  for (int i = 1; i <= 260; ++i) {
    const std::string id = std::to_string(i);
    many += u"#\"F\" \"\" \"\" " + std::u16string(id.begin(), id.end()) + u" 1 0 0 0 { {\"\"} }\r\n";
  }
  std::vector<std::string> msgs = Load(many);
  EXPECT_EQ(Cat.Count, 256);
  EXPECT_EQ(Cat.Index(256), 255);
  EXPECT_EQ(Cat.Index(257), -1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_NE(msgs[0].find("семейств больше 256"), std::string::npos);

  // An incomplete last row is left out; an empty file gives no families.
  msgs = Load(u"#\"A\" \"\" \"\" 2 1 0 2 0 { {\"\"} { 111 0 5 1 7 } }");
  EXPECT_EQ(Cat.GetTable(2)->Count, 2);
  EXPECT_TRUE(msgs.empty());
  msgs = Load(u"");
  EXPECT_EQ(Cat.Count, 0);
  EXPECT_FALSE(Cat.Active);
  msgs = Load(u"#");
  EXPECT_EQ(Cat.Count, 0);

  // Rivev-base codes against a family whose rows are too short.
  msgs = Load(u"#\"R\" \"\" \"\" 101 1 0 2 2 { {\"\"} { 0 0 1 2 } { 1 21 } }");
  EXPECT_EQ(Cat.Name(TBaseDetail{101, 0, 0}).toUtf8(), "");
  double t = -1;
  EXPECT_EQ(Cat.GetPlate(101, 1, 21, 5, t), (TBaseDetail{0, -1, -1}));
}
