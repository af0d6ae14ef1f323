// The built catalogue read through the real loader: its families, the rows the
// die's keys select, the designations, the cross-references of the die-set
// families, the profile constraints of the command families, and the
// installed copy.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Service/Core/TextBase.h"
#include "tests/tools/catalogue/CatalogueFile.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

namespace {

/// The built catalogue, loaded into a catalogue of its own.
class CatalogueContent : public ::testing::Test
{
protected:
  // gtest builds a new fixture for each test, so the catalogue is loaded again every time and no
  // test sees another's state. A failed ASSERT here is fatal, and gtest then does not run the test
  // body, so the tests can use Cat without checking it again.
  void SetUp() override
  {
    // The text base comes first because Cat.Init is handed it as its source.
    ASSERT_TRUE(Base.Init(TString(BuiltCatalogueDir().c_str()), TString("Details.tb")));
    Cat.Init(Base);
    ASSERT_TRUE(Cat.Active);
  }
  // The table of a family. An unknown ID throws instead of handing on a null pointer; gtest
  // reports the exception as a failure of the running test, with the ID in its text.
  const TDTable& Family(int ID) const
  {
    const TDTable* f = Cat.GetTable(ID);
    if (!f)
      throw std::runtime_error("no family " + std::to_string(ID));
    return *f;
  }
  /// Value of row r in column c (both from 1).
  double At(int ID, int r, int c) const { return Cat.ParStDet(ID, r, c); }
  // The whole row as a plain vector. Columns count from 1 but the vector from 0, so column c lands
  // at index c - 1: for family 42, RowOf(...)[3] is column 4.
  std::vector<double> RowOf(int ID, int r) const
  {
    std::vector<double> v;
    for (int c = 1; c <= Family(ID).Params; ++c)
      v.push_back(At(ID, r, c));
    return v;
  }
  /// The first row whose columns hold the values, 0 when none.
  int Find(int ID, const std::vector<std::pair<int, double>>& Wanted) const
  {
    // Row numbers run from 1 to Count - 1, so Count is one more than the number of rows. That
    // leaves 0 free to mean that nothing was found.
    for (int r = 1; r < Family(ID).Count; ++r) {
      bool all = true;
      // The comparison is exact, with no tolerance. A wanted 0.7 or 3.43 matches only if the
      // catalogue's text gives the same double as the literal. An empty list of wanted values
      // would match row 1.
      for (const auto& [c, v] : Wanted)
        all = all && At(ID, r, c) == v;
      if (all)
        return r;
    }
    return 0;
  }
  std::string Name(int ID, int Row) const { return Cat.Name(TBaseDetail{ID, Row, -1}).toUtf8(); }

  // Members are constructed in the order of declaration and destroyed in reverse. Log therefore
  // exists before anything is loaded, and Base outlives the Cat that was initialised from it.
  TMessageLog Log;
  TTextBase Base;
  TADTable Cat;
};

// The expected outline of one family. Params is the number of columns in a row. A MakeID of 0
// marks a family that holds data but is not offered for insertion, such as the die sets 40 to 42;
// elsewhere in the table it equals the ID.
struct FamilyShape {
  int ID, Params, MakeID;
};

/// Every family, in file order, with its values per row and make id.
const std::vector<FamilyShape> Shapes = {
  {31, 3, 31},  {33, 12, 33}, {26, 8, 26},  {39, 10, 0},  {2, 7, 2},    {4, 7, 4},    {3, 6, 3},    {5, 8, 5},
  {50, 9, 50},  {52, 12, 52}, {45, 18, 0},  {48, 15, 0},  {53, 36, 0},  {55, 24, 0},  {42, 23, 0},  {41, 36, 0},
  {40, 26, 0},  {6, 7, 6},    {7, 5, 7},    {8, 3, 8},    {10, 5, 10},  {11, 6, 11},  {12, 5, 12},  {13, 7, 13},
  {14, 7, 14},  {15, 8, 15},  {16, 7, 16},  {17, 8, 17},  {18, 7, 18},  {19, 7, 19},  {20, 7, 20},  {21, 5, 21},
  {22, 5, 22},  {23, 5, 23},  {24, 3, 24},  {25, 4, 25},  {27, 5, 27},  {29, 7, 29},  {30, 8, 30},  {32, 11, 32},
  {34, 7, 34},  {35, 12, 35}, {36, 1, 36},  {43, 5, 43},  {51, 5, 51},
};

}  // namespace

// Checks the catalogue as a whole against Shapes: order, IDs, column counts and make ids. The
// other tests address families by ID and columns by number, so a shifted column or a repeated ID
// is best looked for here first.
TEST_F(CatalogueContent, EveryFamilyLoadsInFileOrder)
{
  // FF FE is the byte order mark of little-endian UTF-16, checked on the raw bytes of the file and
  // not on the loaded text.
  EXPECT_EQ(BuiltCatalogue().substr(0, 2), "\xFF\xFE");
  // The streamed message is evaluated only when the check fails, which is when Texts has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(Log.Texts.empty()) << Log.Texts.front();
  // Fatal, because the loop below uses positions in Shapes as positions in Cat.
  ASSERT_EQ(Cat.Count, static_cast<int>(Shapes.size()));
  std::set<int> ids;
  for (size_t i = 0; i < Shapes.size(); ++i) {
    const TDTable& f = *Cat[static_cast<int>(i)];
    SCOPED_TRACE("family " + std::to_string(Shapes[i].ID));
    EXPECT_EQ(f.ID, Shapes[i].ID);
    EXPECT_EQ(f.Params, Shapes[i].Params);
    EXPECT_EQ(f.makeID, Shapes[i].MakeID);
    // A Count of 2 means one row, the fewest a family may have.
    EXPECT_GE(f.Count, 2);
    // insert gives false in second for an ID already seen, which catches two families sharing one.
    EXPECT_TRUE(ids.insert(f.ID).second);
    EXPECT_NE(f.ID % 100, 1);
  }

  // The command lists every family offered for insertion once, without a repeat.
  TArrayOf<TString> names;
  TArrayOf<Integer> listed;
  Cat.GetDetails(TString("*"), TString("*"), names, listed);
  EXPECT_TRUE(Log.Texts.empty()) << Log.Texts.front();
  // A multiset keeps repeats, so a family listed twice counts 2 and fails; a plain set would hide
  // it.
  std::multiset<int> shown(listed.begin(), listed.end());
  for (const FamilyShape& s : Shapes)
    EXPECT_EQ(shown.count(s.ID), s.MakeID != 0 ? 1u : 0u) << "family " << s.ID;

  // The command's default element, row 1 of family 33.
  EXPECT_EQ(Name(33, 1), "Винт М4x8");
  EXPECT_EQ(Family(33).NameParam[1].toUtf8(), "ГОСТ 11738-84");
}

// Checks the two lists a user narrows the catalogue with, set and then type. Both lists contain
// the "*" entry, so the nested loop below also tries the wildcard combinations.
TEST_F(CatalogueContent, SetsAndTypesOfTheCommand)
{
  TArrayOf<TString> sets, types;
  Cat.GetManufactures(sets, false);
  EXPECT_EQ(sets.Count, 3);  // "*", "ГОСТ", "Штамп"
  Cat.GetTypes(TString("ГОСТ"), types, false);
  // Collected into a set, so the order in which the types are listed does not matter here.
  std::set<std::string> gost;
  for (const TString& t : types)
    gost.insert(t.toUtf8());
  EXPECT_EQ(gost, (std::set<std::string>{"*", "Штифты", "Винты", "Колонки", "Втулки", "Выталкиватели", "Прочие"}));
  // Every set and type the command shows lists at least one family.
  for (const TString& set : sets) {
    Cat.GetTypes(set, types, false);
    for (const TString& type : types) {
      TArrayOf<TString> names;
      TArrayOf<Integer> ids;
      Cat.GetDetails(set, type, names, ids);
      EXPECT_GT(names.Count, 0) << set.toUtf8() << " / " << type.toUtf8();
    }
  }
  EXPECT_EQ(Family(23).Manufacturer.toUtf8(), "Штамп");
  EXPECT_EQ(Family(24).Manufacturer.toUtf8(), "Штамп");
  EXPECT_EQ(Family(39).Type.toUtf8(), "Винты");
  for (int id : {40, 41, 42, 45, 48, 53, 55})
    EXPECT_EQ(Family(id).Type.toUtf8(), "Колонки") << id;
}

TEST_F(CatalogueContent, TheDiesKeysSelectTheirRows)
{
  // One lookup by two keys, each a column number and a value. A negative column number asks for
  // the first size that is at least the value; in these cases a positive one gives the size itself
  // or the nearest smaller one.
  struct Case {
    int ID, IP1;
    double P1;
    int IP2;
    double P2;
    std::vector<std::pair<int, double>> Expected;  // (column, value) of the selected row
  };
  // For a screw of family 33, keys -1, 6 and -2, 94 give diameter 6 and length 100, the next size
  // up from 94, while 90 is a size itself and stays 90. For a pin of family 31, the positive
  // length key 113 goes down to 110.
  const std::vector<Case> cases = {
    {33, -1, 6, -2, 94, {{1, 6}, {2, 100}}},    {33, -1, 8, -2, 90, {{1, 8}, {2, 90}}},
    {33, -1, 10, -2, 116, {{1, 10}, {2, 120}}}, {33, -1, 12, -2, 132, {{1, 12}, {2, 140}}},
    {31, 1, 6, 2, 113, {{1, 6}, {2, 110}}},     {31, 1, 10, 2, 163, {{1, 10}, {2, 160}}},
    {39, 5, 12, 7, 57, {{5, 12}, {7, 57}, {2, 74}}},
    // The bushes', the sleeve's and the pillar's sets: diameter key 2·R, length key T.
    {2, 2, 32, 7, 45, {{2, 32}, {7, 40}}},      {4, 2, 38, 6, 50, {{2, 38}, {6, 50}}},
    {3, 5, 32, 6, 55, {{5, 32}, {6, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("family " + std::to_string(c.ID) + " keys " + std::to_string(c.P1) + ", " + std::to_string(c.P2));
    // A row of 0 means no match, so the ASSERT below ends the test before At would read columns of
    // a row that is not there.
    const int row = Cat.IndexStDet(c.ID, c.IP1, c.P1, c.IP2, c.P2);
    ASSERT_GT(row, 0);
    for (const auto& [column, value] : c.Expected)
      EXPECT_EQ(At(c.ID, row, column), value) << "column " << column;
  }
  // Family 5 takes three keys; a length between two sizes finds the next
  // greater one only with the at-least third key.
  EXPECT_EQ(RowOf(5, Cat.IndexStDet(5, 2, 20, 7, 20, 8, 125)), (std::vector<double>{20, 20, 28, 6, 16, 8, 20, 125}));
  // Length 180 lies between the sizes 160 and 200. The positive key 8 settles on 160, the negative
  // key -8 on 200; the other two keys are the same in both calls.
  const int shorter = Cat.IndexStDet(5, 2, 25, 7, 25, 8, 180);
  const int longer = Cat.IndexStDet(5, 2, 25, 7, 25, -8, 180);
  EXPECT_EQ(At(5, shorter, 8), 160);
  EXPECT_EQ(At(5, longer, 8), 200);
  // The design rules' distance bolt, pillar and bush by their codes.
  EXPECT_EQ(Cat.Select(39, 1, 3901, 2, 77, 7, 60), 77);
  // Each key names its own column, so the keys need not follow the column order: here column 2
  // comes before column 1.
  EXPECT_EQ(At(50, Cat.Select(50, 2, 6, 1, 5001), 2), 6);
  EXPECT_EQ(At(52, Cat.Select(52, 2, 2, 1, 5201), 2), 2);
}

TEST_F(CatalogueContent, TheDieSetsAreSelectedByTheirSizes)
{
  // At-least criteria on B, L and the thickness or stack height, as the design
  // rules ask: the first standard size reaching each.
  const int set42 = Cat.Select(42, -2, 110, -1, 130, -4, 20);
  EXPECT_EQ(RowOf(42, set42)[0], 160);
  EXPECT_EQ(RowOf(42, set42)[1], 125);
  EXPECT_EQ(RowOf(42, set42)[3], 28);
  // Asks for the greatest size in all three columns, which is the last row of the family.
  const int set41 = Cat.Select(41, -2, 320, -1, 500, -5, 48);
  EXPECT_EQ(set41, Family(41).Count - 1);
  // No width reaches 330, as the widest set is 320. The result is 0 and not the nearest smaller
  // set.
  EXPECT_EQ(Cat.Select(41, -2, 330, -1, 100, -5, 18), 0);
  // In family 53, column 6 goes from 90 up to 100, column 5 from 110 to 125 and column 10 from 150
  // to 180.
  const int block = Cat.Select(53, -6, 90, -5, 110, -10, 150);
  EXPECT_EQ(At(53, block, 6), 100);
  EXPECT_EQ(At(53, block, 5), 125);
  EXPECT_EQ(At(53, block, 10), 180);
  const int base = Cat.Select(45, -4, 90, -3, 110);
  EXPECT_EQ(At(45, base, 4), 100);
  EXPECT_EQ(At(45, base, 3), 125);
}

// Checks the text composed from a row's values. Rows are looked up by content, not by number, so
// rows added before them do not disturb the test.
TEST_F(CatalogueContent, Designations)
{
  struct Case {
    int ID;
    std::vector<std::pair<int, double>> Row;
    std::string Name;
  };
  // Each family composes its name from its own columns: family 39 takes columns 5 and 7 (12x60),
  // family 42 columns 1, 2 and 4 (125x100x28). Family 53 joins its two codes and pads the second
  // to four digits, so 38 becomes 0038.
  const std::vector<Case> cases = {
    {33, {{1, 6}, {2, 20}}, "Винт М6x20"},
    {31, {{1, 8}, {2, 45}}, "Штифт 8x45"},
    {39, {{2, 77}}, "Винт распорный 12x60"},
    {50, {{2, 6}}, "Колонка 18x195"},
    {53, {{2, 38}}, "Блок 5301-0038"},
    {42, {{1, 125}, {2, 100}, {4, 28}}, "Пакет 125x100x28"},
    {26, {{1, 3}, {8, 6}}, "Винт М3x6"},
    {5, {{2, 16}, {8, 80}}, "Колонка 16x16x80"},
  };
  for (const Case& c : cases) {
    const int row = Find(c.ID, c.Row);
    ASSERT_GT(row, 0) << c.Name;
    EXPECT_EQ(Name(c.ID, row), c.Name);
  }
}

TEST_F(CatalogueContent, RowsWorkedOutByHand)
{
  // Row lists the values from column 1 on without gaps, since a value's position decides the
  // column it is compared with.
  struct Case {
    int ID;
    std::vector<double> Row;
  };
  // Rows whose figures follow from the tables and formulas, worked out by hand.
  const std::vector<Case> cases = {
    {26, {4, 7, 3, 4, 2, 10, 0.2, 12}},
    {33, {4, 8, 2, 0.7, 7, 4, 3, 3.43, 6.3, 2, 1.6, 0.2}},
    {39, {3901, 77, 8, 1.25, 12, 82, 60, 12, 10, 16}},
    {2, {20, 32, 40, 6, 12, 40, 40}},
    {4, {20, 32, 40, 6, 0, 40, 40}},
    {50, {5001, 6, 18, 195, 6, 4, 1.6, 1, 0.39}},
    {52, {5201, 2, 18, 19, 30, 34, 52, 30, 12, 3, 1, 0.18}},
    {45, {4501, 10, 125, 100, 36, 14, 205, 132, 157, 10, 30, 20, 40, 30, 23, 5, 3, 3.24}},
    {48, {4801, 10, 125, 100, 36, 14, 125, 130, 10, 42, 0, 23, 5, 3, 3.24}},
    {53, {5301, 38, 5303, 38, 125, 100, 18, 18, 208, 140, 248, 180, 36, 32, 205, 132, 157, 6.5,
          4501, 10, 1, 0, 0, 4511, 10, 1, 0, 0, 5001, 6, 5201, 2, 5001, 6, 5201, 2}},
    {42, {125, 100, 109, 28, 18, 18, 5, 6, 40, 4, 6, 40, 6, 30, 6, 40, 6, 40, 4, 95, 78, 20, 12}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, double>> wanted;
    // Index k becomes column k + 1, the numbering Find expects.
    for (size_t k = 0; k < c.Row.size(); ++k)
      wanted.push_back({static_cast<int>(k) + 1, c.Row[k]});
    EXPECT_GT(Find(c.ID, wanted), 0) << "family " << c.ID << " lacks its row";
  }
  EXPECT_EQ(Family(39).Count - 1, 186);
  // 224 is 7 widths by 8 lengths by 4 stack heights, the grid the next test goes through.
  EXPECT_EQ(Family(53).Count - 1, 224);
  EXPECT_EQ(Family(55).Count - 1, 224);
  EXPECT_EQ(Family(50).Count - 1, 28);
  EXPECT_EQ(Family(52).Count - 1, 7);
}

// Checks the references between families, which are plain numbers in the rows: nothing in the
// loading shown here ties them together. First every size must be present, then each screw, pin,
// bolt, pillar, bush and base named by a die set must exist and fit it.
TEST_F(CatalogueContent, DieSetFamiliesReferToRowsThatExist)
{
  const std::vector<double> widths = {80, 100, 125, 160, 200, 250, 320};
  const std::vector<double> lengths = {100, 125, 160, 200, 250, 320, 400, 500};
  // Rows per (B, L): family, B column, L column, the column that varies, its values.
  struct Grid {
    // A Varies of 0 means that the family has just one row for each pair of B and L, and Values
    // stays empty.
    int ID, B, L, Varies;
    std::vector<double> Values;
  };
  const std::vector<Grid> grids = {
    {40, 2, 1, 5, {18, 28, 38, 48}},      {41, 2, 1, 5, {18, 28, 38, 48}},      {42, 2, 1, 4, {18, 28, 38, 48}},
    {53, 6, 5, 10, {100, 140, 180, 220}}, {55, 6, 5, 9, {100, 140, 180, 220}}, {45, 4, 3, 0, {}},
    {48, 4, 3, 0, {}},
  };
  for (const Grid& g : grids) {
    // Groups the varying values by (B, L) in row order, so the comparison with Values below also
    // catches a repeated or misplaced row.
    std::map<std::pair<double, double>, std::vector<double>> cells;
    for (int r = 1; r < Family(g.ID).Count; ++r)
      cells[{At(g.ID, r, g.B), At(g.ID, r, g.L)}].push_back(g.Varies ? At(g.ID, r, g.Varies) : 0.0);
    // Must come before the lookups below, because operator[] adds an empty entry for an absent
    // pair and would change the size. Together with those lookups, the 56 cells leave no room for
    // a size outside the two lists.
    EXPECT_EQ(cells.size(), widths.size() * lengths.size()) << "family " << g.ID;
    for (double B : widths)
      for (double L : lengths) {
        const auto& v = cells[{B, L}];
        if (g.Varies)
          EXPECT_EQ(v, g.Values) << "family " << g.ID << " B " << B << " L " << L;
        else
          EXPECT_EQ(v.size(), 1u) << "family " << g.ID << " B " << B << " L " << L;
      }
  }

  // Screws (family 33) and pins (family 31) of the die sets: (d column, l column).
  struct Pairs {
    // Columns of a die set that name parts of other families. Bolt is the first of three columns
    // in a row: the code c1, the code c2 and the bolt's length.
    int ID;
    std::vector<std::pair<int, int>> Screws, Pins;
    int Bolt;  // column of the distance bolt's c1, 0 for none
  };
  const std::vector<Pairs> sets = {
    {42, {{8, 9}, {17, 18}}, {{11, 12}, {13, 14}, {15, 16}}, 0},
    {41, {{14, 15}, {23, 24}, {30, 31}}, {{21, 22}, {26, 27}, {28, 29}}, 17},
    {40, {{11, 12}, {15, 16}}, {{13, 14}, {21, 22}}, 17},
  };
  for (const Pairs& s : sets)
    for (int r = 1; r < Family(s.ID).Count; ++r) {
      for (const auto& [d, l] : s.Screws)
        EXPECT_GT(Find(33, {{1, At(s.ID, r, d)}, {2, At(s.ID, r, l)}}), 0) << "family " << s.ID << " row " << r;
      for (const auto& [d, l] : s.Pins)
        EXPECT_GT(Find(31, {{1, At(s.ID, r, d)}, {2, At(s.ID, r, l)}}), 0) << "family " << s.ID << " row " << r;
      if (s.Bolt) {
        // The three neighbouring columns are matched with columns 1, 2 and 7 of family 39.
        const int bolt = Cat.Select(39, 1, At(s.ID, r, s.Bolt), 2, At(s.ID, r, s.Bolt + 1), 7, At(s.ID, r, s.Bolt + 2));
        ASSERT_GT(bolt, 0);
        // The length is read back from the row found, so the check does not rest on how Select
        // treats a length it cannot match exactly.
        EXPECT_EQ(At(39, bolt, 7), At(s.ID, r, s.Bolt + 2));
      }
    }

  // Blocks: their pillars (50) and bushes (52) fit the block's pillar
  // diameter, their bases (45, 48) carry the block's pillar positions.
  struct Block {
    // Where a block keeps its own sizes and its references. Each reference is a pair of
    // neighbouring columns, c1 and c2, which match columns 1 and 2 of the family referred to.
    int ID, d, Hm, h, h1;               // columns
    std::vector<int> Pillars, Bushes;   // columns of c1 (c2 follows)
    int Base, BaseFamily;               // column of the lower base's c1
    std::vector<std::pair<int, int>> Same;  // (block column, base column)
  };
  // Family 53 names two pillars and two bushes, family 55 one of each. The entries of Same pair a
  // block's column with the column of its base that must hold the same value.
  const std::vector<Block> blocks = {
    {53, 7, 10, 13, 14, {29, 33}, {31, 35}, 19, 45, {{5, 3}, {6, 4}, {15, 7}, {16, 8}, {17, 9}, {13, 5}}},
    {55, 7, 9, 12, 13, {21}, {23}, 17, 48, {{5, 3}, {6, 4}, {14, 7}, {15, 8}, {12, 5}}},
  };
  for (const Block& b : blocks)
    for (int r = 1; r < Family(b.ID).Count; ++r) {
      SCOPED_TRACE("family " + std::to_string(b.ID) + " row " + std::to_string(r));
      const double d = At(b.ID, r, b.d);
      for (int c : b.Pillars) {
        const int p = Find(50, {{1, At(b.ID, r, c)}, {2, At(b.ID, r, c + 1)}});
        ASSERT_GT(p, 0);
        EXPECT_EQ(At(50, p, 3), d);
        // The pillar spans both bases and the stack, 10 short, in steps of 5.
        const double span = At(b.ID, r, b.h) + At(b.ID, r, b.Hm) + At(b.ID, r, b.h1) - 10;
        // For block 5301-0038 the span is 36 + 140 + 32 - 10 = 198, which rounds down to 195, the
        // length of its pillar 5001, 6.
        EXPECT_EQ(At(50, p, 4), std::floor(span / 5) * 5);
      }
      for (int c : b.Bushes) {
        const int p = Find(52, {{1, At(b.ID, r, c)}, {2, At(b.ID, r, c + 1)}});
        ASSERT_GT(p, 0);
        EXPECT_EQ(At(52, p, 3), d);
      }
      // Block 5301-0038 names base 4501, 10, which repeats its 125 by 100 size, its thickness 36
      // and its pillar positions 205, 132 and 157.
      const int base = Find(b.BaseFamily, {{1, At(b.ID, r, b.Base)}, {2, At(b.ID, r, b.Base + 1)}});
      ASSERT_GT(base, 0);
      for (const auto& [own, other] : b.Same)
        EXPECT_EQ(At(b.ID, r, own), At(b.BaseFamily, base, other)) << "column " << own;
    }
}

TEST_F(CatalogueContent, DieSetPinsStayInsideTheirPlates)
{
  // Family 41: pins at y = ±(A2/2 ± l), of diameter PDd, within the plate's
  // half length L/2 whichever sign; family 42: at ±(A/2 - l).
  for (int r = 1; r < Family(41).Count; ++r) {
    const double L = At(41, r, 1), A2 = At(41, r, 35), l = At(41, r, 36), pin = At(41, r, 28);
    // The outer pin's far edge must lie inside the plate's end; half the pin's diameter is added
    // because the position is that of its centre.
    EXPECT_LT(A2 / 2 + l + pin / 2, L / 2) << "row " << r;
    // The inner pin's near edge must not reach the middle of the plate, where it would meet its
    // mirror image.
    EXPECT_GT(A2 / 2 - l - pin / 2, 0) << "row " << r;
    EXPECT_EQ(At(41, r, 4), At(41, r, 5)) << "T1 = T2, row " << r;
  }
  for (int r = 1; r < Family(42).Count; ++r) {
    // For the 125x100x28 set, A is 95, l is 12 and the pin 6, so the pin's edge stays 47.5 - 12 -
    // 3 = 32.5 from the middle.
    const double A = At(42, r, 20), l = At(42, r, 23), pin = At(42, r, 15);
    EXPECT_GT(A / 2 - l - pin / 2, 0) << "row " << r;
  }
  for (int r = 1; r < Family(40).Count; ++r)
    EXPECT_EQ(At(40, r, 4), At(40, r, 5)) << "T1 = T2, row " << r;
}

// Checks each row of the insertable families against inequalities between its columns, one rule
// per family.
TEST_F(CatalogueContent, EveryCommandRowKeepsItsProfileClosed)
{
  using P = std::vector<double>;  // P[k] is column k, P[0] unused
  const double tan30 = std::tan(std::numbers::pi / 6);
  // Keyed by family ID. Some limits are met exactly, so <= must not become <: the family 33 row
  // 4x8 has column 3 equal to 2, and 8 - 4 - 2 is also 2. Only family 7 needs a capture, for
  // tan30.
  const std::map<int, std::function<bool(const P&)>> constraints = {
    {2, [](const P& p) { return p[3] > p[2] && p[2] > p[1] && p[6] == p[7] && p[5] < p[7]; }},
    {4, [](const P& p) { return p[3] > p[2] && p[2] > p[1] && p[5] == 0 && p[6] == p[7]; }},
    {3, [](const P& p) { return p[5] > p[3] && p[3] > p[4] && p[1] < p[6]; }},
    {5, [](const P& p) { return p[7] - p[4] > 0 && p[3] > p[2] && p[8] > p[7] + p[4] + p[6]; }},
    {26, [](const P& p) { return p[6] > 0 && p[6] <= p[8] - 2 && p[2] > p[1]; }},
    {31, [](const P& p) { return p[3] < p[1] / 2 && p[2] > 2 * p[3]; }},
    {33, [](const P& p) { return p[3] > 0 && p[3] <= p[2] - p[6] - 2 && p[5] > p[1] && p[10] < p[6]; }},
    {50, [](const P& p) { return p[4] > p[5] && p[3] > 2 * p[6]; }},
    {52, [](const P& p) { return p[5] > p[4] && p[4] > p[3] && p[7] > p[8]; }},
    {6, [](const P& p) { return p[6] > p[4] && p[3] > p[2]; }},
    {7, [=](const P& p) { return p[3] * tan30 < p[1] / 2; }},
    {8, [](const P& p) { return p[3] > p[2] + 12; }},
    {29, [](const P& p) { return p[7] > p[6] + p[5] + 12; }},
    {30, [](const P& p) { return p[8] > p[7] + p[6] + 12; }},
    {10, [](const P& p) { return p[4] > 7.5; }},
    {11, [](const P& p) { return p[5] > p[4]; }},
    {43, [](const P& p) { return p[4] > p[3] + 2; }},
    {51, [](const P& p) { return p[4] > p[3] + 2; }},
    {12, [](const P& p) { return p[4] < (p[2] - p[1]) / 2 && p[5] > p[3] + p[4]; }},
    {13, [](const P& p) { return p[3] > p[1] && p[1] > p[2] && p[2] > p[4] && p[6] > p[5] && p[7] - p[6] > 1; }},
    {14, [](const P& p) { return p[2] > p[5]; }},
    {16, [](const P& p) { return p[2] > p[5]; }},
    {15, [](const P& p) { return p[8] >= p[5] / 2 + 1; }},
    {17, [](const P& p) { return p[8] >= p[5] / 2 + 1; }},
    {18, [](const P& p) { return p[5] > 0 && p[5] <= 90 && p[4] > 2; }},
    {19, [](const P& p) { return p[5] > 0 && p[5] <= 90 && p[4] > 2; }},
    {21, [](const P& p) { return p[5] > 0 && p[5] <= 90 && p[2] > 2; }},
    {20, [](const P& p) { return p[3] < p[1] && p[4] + p[5] + 12 < p[7]; }},
    {22, [](const P& p) { return p[4] > 1; }},
    {35, [](const P& p) { return p[11] / 2 > 1; }},
    {23, [](const P& p) { return p[4] > p[5]; }},
    {24, [](const P& p) { return p[1] > p[2]; }},
    {25, [](const P& p) { return p[4] > p[2] + p[3]; }},
    {27, [](const P& p) { return p[1] > p[2] && p[2] > p[3] && p[4] < p[5]; }},
    {32, [](const P& p) { return p[3] < p[1]; }},
    {34, [](const P& p) { return p[6] > 3 && p[7] <= p[2] - p[6] - 2; }},
    {36, [](const P& p) { return p[1] == 14; }},
  };
  // Goes over the loaded catalogue and not over the map, so a new family with a make id fails
  // until it gets a rule here.
  for (int i = 0; i < Cat.Count; ++i) {
    const TDTable& f = *Cat[i];
    if (f.makeID == 0)
      continue;
    const auto c = constraints.find(f.ID);
    // Fatal, since c is dereferenced for every row below.
    ASSERT_NE(c, constraints.end()) << "family " << f.ID << " has no constraint";
    for (int r = 1; r < f.Count; ++r) {
      // Copied whole into the vector, with the unused element 0, so that the column numbers in the
      // rules stay right.
      TArrayOf<Real> p;
      ASSERT_TRUE(Cat.Params(f.ID, r, p));
      EXPECT_TRUE(c->second(std::vector<double>(p.begin(), p.end()))) << "family " << f.ID << " row " << r;
    }
  }
}

// Runs the real install step into a temporary folder, then loads the catalogue from there through
// the library's own global objects instead of the fixture's.
TEST(CatalogueInstall, InstalledBesideTheLibraryAndLoadedFromThere)
{
  // The process id keeps test processes running at the same time out of each other's folders.
  const std::filesystem::path prefix =
    std::filesystem::temp_directory_path() / ("zvcatalogue_install_" + std::to_string(::getpid()));
  std::filesystem::remove_all(prefix);
  // The paths are quoted because the command goes through a shell, where a space would split them.
  // Only standard output is discarded, so error messages still show.
  const std::string command = std::string("\"") + ZV_CMAKE_COMMAND + "\" --install \"" + ZV_BUILD_DIR +
                              "\" --prefix \"" + prefix.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::filesystem::path folder = prefix / ZV_INSTALL_LIBDIR;
  EXPECT_TRUE(std::filesystem::exists(folder / ZV_LIBRARY_FILE));
  ASSERT_TRUE(std::filesystem::exists(folder / "Details.tb"));
  // Compares the bytes, so an install step that re-encoded or cut the file would fail even if it
  // still loaded.
  EXPECT_EQ(ReadBytes((folder / "Details.tb").string()), BuiltCatalogue());

  // The library's catalogue pointed at the install folder loads every family.
  TMessageLog log;
  // Set gives the folder and file name, and Init then does the loading, so their order matters.
  // The log above is created first to catch what the loading reports.
  ABaseDetail.Set(TString(folder.string().c_str()), TString("Details.tb"));
  ABaseDetail.Init();
  EXPECT_TRUE(log.Texts.empty()) << log.Texts.front();
  EXPECT_EQ(ABaseDetail.Count, static_cast<int>(Shapes.size()));
  EXPECT_EQ(ABaseDetail.Name(TBaseDetail{33, 1, -1}).toUtf8(), "Винт М4x8");
  // ABaseDetail and TextBase are globals that outlive this test. They are reset so that later
  // tests in the same process do not find them pointing at a folder that is about to be removed.
  ABaseDetail.Reset();
  TextBase.Reset();
  std::filesystem::remove_all(prefix);
}
