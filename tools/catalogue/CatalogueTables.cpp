// The catalogue's families. The sizes are the project's own values in the
// manner of the national standards; where a published standard fixes a size
// (the socket-head screw heads, the pin chamfers) it is followed. Long series
// and the die-set grids come from formulas.
#include "tools/catalogue/CatalogueTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Catalogue {

namespace {

using TRow = std::vector<double>;

// Two labels shared by the families. Gost is the Maker of every family except 23 and 24, which
// pass Die. Die is also the Marking of the families that carry no standard's number, and Command
// sets it as the Marking of each family it builds.
const char* const Gost = "ГОСТ";
const char* const Die = "Штамп";

/// from, from + step, ... up to to (inclusive).
std::vector<double> Series(double from, double to, double step)
{
  // The step must be above zero, or the loop would not end. A start above the end gives an empty
  // list.
  std::vector<double> v;
  // The 1e-9 keeps the last value when a fractional step has gathered rounding error. Whole steps
  // add up exactly: Series(40, 110, 5) gives the 15 values 40, 45, ... 110.
  for (double x = from; x <= to + 1e-9; x += step)
    v.push_back(x);
  return v;
}

// Appends b to a copy of a, so the caller's lists stay as they were. Nothing is sorted and no
// duplicates are dropped: the pieces must not overlap and must be passed in rising order, as the
// rows take their order from the result.
std::vector<double> Join(std::vector<double> a, const std::vector<double>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rounding to hundredths and tenths keeps computed sizes and masses short in the table; halves go
// away from zero. For example Round2(1.143 * 3) turns 3.429 into 3.43.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }
double Round1(double v) { return std::round(v * 10.0) / 10.0; }

// Fills everything in a family but its Rows, which the caller adds. A row is a bare list of
// numbers matched to Columns by position, so each row must hold its values in the order of the
// column list and be just as long. MakeID is 0 for families 39 to 42, 45, 48, 53 and 55 and equals
// ID for the rest.
TFamily Family(const char* Name, const char* Maker, const char* Type, int ID, int MakeID, const char* Prefix,
               const char* Marking, std::vector<TColumn> Columns)
{
  TFamily f;
  f.Name = Name;
  f.Maker = Maker;
  f.Type = Type;
  f.ID = ID;
  f.MakeID = MakeID;
  f.Prefix = Prefix;
  f.Marking = Marking;
  f.Columns = std::move(Columns);
  return f;
}

// Families of the die's main road ---------------------------------------

TFamily Pin31()
{
  // The third value of a column is its Format. As in Command, 10 marks the column that stands
  // first in the designation and 220 the one that stands second; 0 is given to sizes that are not
  // part of it.
  TFamily f = Family("Штифт цилиндрический", Gost, "Штифты", 31, 31, "Штифт ", "ГОСТ 3128-70",
                     {{"d", "Диаметр штифта, мм", 10}, {"l", "Длина штифта, мм", 220}, {"c", "Фаска, мм", 0}});
  const std::vector<double> shortLengths = {8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 30, 32, 35};
  // Builds one diameter's lengths: the common short lengths not below first, then the tail.
  // from(14, Series(40, 120, 5)) gives the 10 values 14 to 35 and then 17 values 40 to 120. The
  // tail has to start above 35 to keep the list rising and free of duplicates.
  auto from = [&](double first, std::vector<double> tail) {
    std::vector<double> v;
    for (double l : shortLengths)
      if (l >= first)
        v.push_back(l);
    return Join(v, tail);
  };
  // The sizes stand here as d, c, lengths, while a row is written as d, l, c. The values are plain
  // braces without names, so a new line must follow the order of the struct and not that of the
  // columns.
  const struct {
    double d, c;
    std::vector<double> l;
  } sizes[] = {
    {4, 0.63, from(8, {40})},
    {5, 0.8, from(10, {40, 45, 50})},
    {6, 1.2, from(10, Series(40, 110, 5))},
    {8, 1.6, from(14, Series(40, 120, 5))},
    {10, 2, from(18, Series(40, 160, 5))},
    {12, 2.5, from(22, Series(40, 160, 5))},
    {16, 3, from(28, Series(40, 180, 5))},
  };
  // Looping over d outside and l inside leaves the rows sorted by diameter and then length. The
  // pins that the die sets ask for, 30 long and FastenerLength(d) long for d 6, 8 and 10, must
  // stay among them.
  for (const auto& s : sizes)
    for (double l : s.l)
      f.Rows.push_back({s.d, l, s.c});
  return f;
}

/// Socket-head cap screws: thread length b = min(b_ref, l - k - 2).
TFamily Screw33()
{
  TFamily f = Family("Винт с цилиндрической головкой и шестигранным углублением", Gost, "Винты", 33, 33, "Винт М",
                     "ГОСТ 11738-84",
                     {{"d", "Диаметр резьбы, мм", 10},
                      {"l", "Длина под головкой, мм", 220},
                      {"b", "Длина резьбы, мм", 0},
                      {"P", "Шаг резьбы, мм", 0},
                      {"dk", "Диаметр головки, мм", 0},
                      {"k", "Высота головки, мм", 0},
                      {"s", "Размер шестигранника под ключ, мм", 0},
                      {"e", "Диаметр описанной окружности шестигранника, мм", 0},
                      {"dw", "Диаметр опорной поверхности, мм", 0},
                      {"t", "Глубина шестигранного углубления, мм", 0},
                      {"w", "Толщина дна головки, мм", 0},
                      {"r", "Радиус под головкой, мм", 0}});
  // The middle lengths 20 to 70 common to d 6, 8, 10 and 12. The d 16 screw starts at 25 and so
  // has a series of its own.
  const std::vector<double> mid = Series(20, 70, 5);
  // bRef is the upper limit of the thread length and is not written to the table itself. The
  // columns e, dw and w have no field here either, because the loop below derives them from s, dk
  // and k.
  const struct {
    double d, P, dk, k, s, t, bRef, r;
    std::vector<double> l;
  } sizes[] = {
    {4, 0.7, 7, 4, 3, 2, 20, 0.2, {8, 10, 12, 16, 20, 25, 30, 35, 40}},
    {5, 0.8, 8.5, 5, 4, 2.5, 22, 0.2, {10, 12, 16, 20, 25, 30, 35, 40, 45, 50}},
    {6, 1, 10, 6, 5, 3, 24, 0.25, Join(Join({10, 12, 16}, mid), {80, 90, 100})},
    {8, 1.25, 13, 8, 6, 4, 28, 0.4, Join(Join({12, 16}, mid), Series(80, 120, 10))},
    {10, 1.5, 16, 10, 8, 5, 32, 0.4, Join(Join({16}, mid), Series(80, 140, 10))},
    {12, 1.75, 18, 12, 10, 6, 36, 0.6, Join(mid, Series(80, 160, 10))},
    {16, 2, 24, 16, 14, 8, 44, 0.6, Join(Series(25, 70, 5), Series(80, 160, 10))},
  };
  // For d 8 and l 12 the thread is min(28, 12 - 8 - 2) = 2, and for l 40 it is min(28, 30) = 28.
  // The same screw gets e = 1.143 * 6 = 6.86, dw = 0.9 * 13 = 11.7 and w = 0.4 * 8 = 3.2. A length
  // added to a size must be more than k + 2, or b would come out zero or negative.
  for (const auto& s : sizes)
    for (double l : s.l)
      f.Rows.push_back({s.d, l, std::min(s.bRef, l - s.k - 2), s.P, s.dk, s.k, s.s, Round2(1.143 * s.s),
                        Round2(0.9 * s.dk), s.t, Round2(0.4 * s.k), s.r});
  return f;
}

/// Small socket-head screws: thread length b = min(b_ref, l - 2).
TFamily Screw26()
{
  // Prefix and Marking are the same as in family 33, and some sizes such as d 4, l 8 occur in
  // both, so the ID is what tells the two apart. The column order differs as well: l comes last
  // here, so rows cannot be carried over from Screw33 as they stand.
  TFamily f = Family("Винт с шестигранным углублением М3-М5", Gost, "Винты", 26, 26, "Винт М", "ГОСТ 11738-84",
                     {{"d", "Диаметр резьбы, мм", 10},
                      {"dk", "Диаметр головки, мм", 0},
                      {"s", "Размер шестигранника под ключ, мм", 0},
                      {"k", "Высота головки, мм", 0},
                      {"t", "Глубина шестигранного углубления, мм", 0},
                      {"b", "Длина резьбы, мм", 0},
                      {"r", "Радиус под головкой, мм", 0},
                      {"l", "Длина под головкой, мм", 220}});
  const struct {
    double d, dk, s, k, t, bRef, r;
    std::vector<double> l;
  } sizes[] = {
    {3, 5.5, 2.5, 3, 1.3, 18, 0.1, {6, 8, 10, 12, 16, 20}},
    {4, 7, 3, 4, 2, 20, 0.2, {8, 10, 12, 16, 20, 25}},
    {5, 8.5, 4, 5, 2.5, 22, 0.2, {10, 12, 16, 20, 25, 30}},
  };
  // The head height is not taken off the thread length as it is in Screw33. For d 4 and l 10 this
  // gives min(20, 8) = 8, where family 33 has min(20, 4) = 4.
  for (const auto& s : sizes)
    for (double l : s.l)
      f.Rows.push_back({s.d, s.dk, s.s, s.k, s.t, std::min(s.bRef, l - 2), s.r, l});
  return f;
}

/// Distance bolts: c1 3901 and c2 the row number, so that (c1, c2, l) sorts
/// as (d, l). The d 12 group keeps a 1 mm length step for exact stack lengths.
TFamily Bolt39()
{
  TFamily f = Family("Винт распорный", Gost, "Винты", 39, 0, "Винт распорный ", Die,
                     {{"c1", "Код семейства", 0},
                      {"c2", "Номер размера", 0},
                      {"d1", "Диаметр резьбы, мм", 0},
                      {"P", "Шаг резьбы, мм", 0},
                      {"d", "Диаметр стержня, мм", 10},
                      {"L", "Общая длина, мм", 0},
                      {"l", "Длина стержня, мм", 220},
                      {"b", "Длина резьбы, мм", 0},
                      {"k", "Высота бурта, мм", 0},
                      {"D", "Диаметр бурта, мм", 0}});
  // One line per rod diameter d, with its thread, collar and range of rod lengths. The rod is
  // thicker than the thread in every group, and d 10 and d 12 share the thread diameter 8.
  const struct {
    double d, thread, P, b, k, D, from, to, step;
  } groups[] = {
    {8, 6, 1, 10, 8, 12, 10, 60, 5},       {10, 8, 1.25, 12, 8, 14, 10, 80, 5},
    {12, 8, 1.25, 12, 10, 16, 10, 130, 1}, {16, 12, 1.75, 16, 12, 22, 20, 140, 5},
    {20, 16, 2, 20, 14, 28, 30, 160, 10},
  };
  // The counter runs on across the groups, so c2 depends on all rows before it. The d 8 group
  // takes 1 to 11, d 10 takes 12 to 26 and d 12 starts at 27, which makes l 60 of d 12 number 26 +
  // 51 = 77. Set41 and Set40 name that bolt by the fixed numbers 3901, 77, 60, so a change to the
  // ranges or steps of the first three groups must be carried over to them.
  int n = 0;
  // The overall length is the rod plus collar plus thread: bolt 77 has 60 + 10 + 12 = 82. Because
  // the groups stand in rising d and each series rises, the running number follows the order of
  // (d, l).
  for (const auto& g : groups)
    for (double l : Series(g.from, g.to, g.step))
      f.Rows.push_back({3901, static_cast<double>(++n), g.thread, g.P, g.d, l + g.k + g.b, l, g.b, g.k, g.D});
  return f;
}

// Command families with their own set operations -------------------------

struct TBushSize {
  // One bush size with the lengths it is made in. Bush2 and Bush4 both read it; F, the length of
  // the fitted part, matters to Bush2 alone.
  double d, D, D1, H, F;
  std::vector<double> L;
};
// The vectors inside are filled at program start, before main. Families() reads them, so it must
// not be called from the static initialiser of another source file, where this table may not be
// built yet.
const TBushSize BushSizes[] = {
  {16, 28, 36, 6, 10, {25, 32, 40}},
  {20, 32, 40, 6, 12, {32, 40, 50}},
  {25, 38, 46, 8, 16, {40, 50, 63}},
  {32, 46, 56, 8, 20, {50, 63, 80}},
};

// The two bush families share their columns and differ in which length enters the designation. The
// caller passes 220 for one of l and L and 0 for the other: Bush2 marks L and Bush4 marks l.
std::vector<TColumn> BushColumns(int FormatL, int FormatLen)
{
  return {{"d", "Диаметр отверстия, мм", 0},
          {"D", "Наружный диаметр, мм", 10},
          {"D1", "Диаметр бурта, мм", 0},
          {"H", "Высота бурта, мм", 0},
          {"F", "Длина посадочной части, мм", 0},
          {"l", "Длина рабочей части, мм", FormatL},
          {"L", "Длина втулки, мм", FormatLen}};
}

// Writes the listed length to both l and L, so the first row is 16, 28, 36, 6, 10, 25, 25. Four
// sizes with three lengths make 12 rows.
TFamily Bush2()
{
  TFamily f = Family("Втулка направляющая с буртом и посадочной частью", Gost, "Втулки", 2, 2, "Втулка ", Die,
                     BushColumns(0, 220));
  for (const TBushSize& s : BushSizes)
    for (double L : s.L)
      f.Rows.push_back({s.d, s.D, s.D1, s.H, s.F, L, L});
  return f;
}

// Uses the sizes of Bush2 but writes 0 for F, as these bushes have no fitted part. A change to
// BushSizes therefore reaches both families.
TFamily Bush4()
{
  TFamily f = Family("Втулка направляющая с буртом без посадочной части", Gost, "Втулки", 4, 4, "Втулка ", Die,
                     BushColumns(220, 0));
  for (const TBushSize& s : BushSizes)
    for (double L : s.L)
      f.Rows.push_back({s.d, s.D, s.D1, s.H, 0, L, L});
  return f;
}

// Here the thread length and pitch come before the diameters, and D, the fifth column, is the one
// named first in the designation. The rows are still sorted by D and then L, since D rises from
// size to size.
TFamily Sleeve3()
{
  TFamily f = Family("Втулка установочная", Gost, "Втулки", 3, 3, "Втулка установочная ", Die,
                     {{"l1", "Длина резьбы, мм", 0},
                      {"P", "Шаг резьбы, мм", 0},
                      {"d", "Диаметр отверстия, мм", 0},
                      {"M", "Диаметр резьбы, мм", 0},
                      {"D", "Наружный диаметр, мм", 10},
                      {"L", "Длина втулки, мм", 220}});
  // The bores and outer diameters are the same as in BushSizes but are kept separately, so a
  // change there has to be repeated here. The thread length l1 equals the thread diameter M in all
  // four sizes.
  const struct {
    double l1, P, d, M, D;
    std::vector<double> L;
  } sizes[] = {
    {12, 1.75, 16, 12, 28, {36, 45}},
    {16, 2, 20, 16, 32, {50, 60}},
    {20, 2.5, 25, 20, 38, {63, 80}},
    {24, 3, 32, 24, 46, {90, 110}},
  };
  for (const auto& s : sizes)
    for (double L : s.L)
      f.Rows.push_back({s.l1, s.P, s.d, s.M, s.D, L});
  return f;
}

// Two lengths of this pillar carry a Format, l1 and L, because one l1 goes with four values of L:
// the length L is needed to tell the rows of one diameter apart.
TFamily Pillar5()
{
  TFamily f = Family("Колонка направляющая с буртом", Gost, "Колонки", 5, 5, "Колонка ", Die,
                     {{"d", "Диаметр рабочей части, мм", 0},
                      {"d1", "Диаметр посадочной части, мм", 10},
                      {"D", "Диаметр бурта, мм", 0},
                      {"H", "Высота бурта, мм", 0},
                      {"l2", "Длина второй посадочной части, мм", 0},
                      {"l3", "Длина заходной части, мм", 0},
                      {"l1", "Длина посадочной части до бурта, мм", 220},
                      {"L", "Длина колонки, мм", 230}});
  const struct {
    double d, D, H, l2, l3, l1;
    std::vector<double> L;
  } sizes[] = {
    {16, 24, 6, 12, 6, 16, {80, 100, 125, 160}},
    {20, 28, 6, 16, 8, 20, {100, 125, 160, 200}},
    {25, 34, 8, 20, 8, 25, {125, 160, 200, 250}},
    {32, 42, 8, 25, 8, 32, {160, 200, 250, 320}},
  };
  // The diameter is written twice, as the working part and the fitted part have the same size
  // here. The first row reads 16, 16, 24, 6, 12, 6, 16, 80.
  for (const auto& s : sizes)
    for (double L : s.L)
      f.Rows.push_back({s.d, s.d, s.D, s.H, s.l2, s.l3, s.l1, L});
  return f;
}

// GOST die-set families ---------------------------------------------------

/// One width B of the die-set grid with the sizes that follow from it.
struct TSetWidth {
  // The width is the key of the whole grid: bases, pillars, bushes, blocks and sets take their
  // sizes from this line, so one change here moves through all of those families.
  double B;
  double d;      ///< pillar diameter
  double D;      ///< bush diameter
  // The pillars stand outside the plate by half of this on either side. For B 80 and L 100 the
  // distances are A1 = 80 + 30 = 110 and A2 = 100 + 30 = 130.
  double Delta;  ///< A1 - B = A2 - L
  // Together with the stack height these make the height of a block, h + Hm + h1.
  double h, h1;  ///< lower and upper base thickness
  double r1;
  double l;      ///< flange
  // Thread diameter of the sets' screws and the diameter of their head. dk repeats the value that
  // Screw33 lists for the same d, for example 13 for d 8, and the two must agree.
  double screw, dk;
  double pin;
  double r() const { return D / 2 + 8; }  ///< boss radius
};
// The position of a line is part of the catalogue's numbering: iB goes into the numbers of
// pillars, bushes, bases and blocks. A width put in the middle renumbers everything after it. The
// lines also have to rise in d, so that sorting by number and sorting by diameter agree.
const TSetWidth Widths[] = {
  {80, 16, 28, 30, 32, 28, 5, 10, 6, 10, 6},   {100, 18, 30, 32, 36, 32, 5, 10, 6, 10, 6},
  {125, 20, 32, 34, 40, 36, 5, 10, 8, 13, 8},  {160, 25, 38, 40, 45, 40, 8, 12, 8, 13, 8},
  {200, 28, 42, 44, 50, 45, 8, 12, 10, 16, 10}, {250, 32, 46, 48, 56, 50, 10, 15, 10, 16, 10},
  {320, 40, 56, 58, 63, 56, 10, 15, 12, 18, 10},
};
const double Lengths[] = {100, 125, 160, 200, 250, 320, 400, 500};
const double StackHeights[] = {100, 140, 180, 220};
const double SetThicknesses[] = {18, 28, 38, 48};
// These must equal the lengths of the arrays above. The index formulas below hold the same counts
// as plain factors, 4 heights, 8 lengths and 32 = 8 * 4, so an array that grows needs the counts
// and the factors changed together. The set families loop over the arrays directly and do not use
// the counts.
constexpr int CountWidths = 7, CountLengths = 8, CountHeights = 4;

/// Screw and pin lengths of a die set: 40 for d 6, 50 for d 8, ...
double FastenerLength(double d) { return 40 + 5 * (d - 6); }

// The three numberings start at 1 and leave no gaps, with the last argument running fastest. The
// highest values are 4 * 6 + 3 + 1 = 28 pillars, 8 * 6 + 7 + 1 = 56 bases and 32 * 6 + 4 * 7 + 3 +
// 1 = 224 blocks. The tables of parts and the blocks that refer to them both call these functions,
// which keeps the references matching.
int PillarIndex(int iB, int j) { return 4 * iB + j + 1; }  // iB, j from 0
int BaseIndex(int iB, int iL) { return 8 * iB + iL + 1; }
int BlockIndex(int iB, int iL, int j) { return 32 * iB + 4 * iL + j + 1; }

// Takes the block height h + Hm + h1 less 10 and goes down to a multiple of 5, so a pillar ends at
// least 10 and less than 15 short of the full height. For B 80 and Hm 100 that is 150; for B 125
// the 166 becomes 165.
double PillarLength(const TSetWidth& w, double Hm)
{
  return std::floor((w.h + w.h1 + Hm - 10) / 5) * 5;
}
// The thickness of the upper base plus 20, which gives 48 for B 80. Bush52 lists this length and
// BushMass weighs it, so both follow a change made here.
double BushLength(const TSetWidth& w) { return w.h1 + 20; }
// Weighs a plain tube between d and D; the collar and the recess are left out. The result is not
// rounded, so that BlockMass can double it and round once at the end. For B 80: 7.85e-6 * pi / 4 *
// (784 - 256) * 48 = 0.156 kg.
double BushMass(const TSetWidth& w)
{
  return 7.85e-6 * std::numbers::pi / 4 * (w.D * w.D - w.d * w.d) * BushLength(w);
}

// One row for each width and stack height, 28 in all. The length of a plate plays no part, so
// blocks that differ only in L share a pillar.
TFamily Pillar50()
{
  TFamily f = Family("Колонка направляющая блока", Gost, "Колонки", 50, 50, "Колонка ", "ГОСТ 13118-83",
                     {{"c1", "Код семейства", 0},
                      {"c2", "Номер размера", 0},
                      {"D", "Диаметр колонки, мм", 10},
                      {"L", "Длина колонки, мм", 220},
                      {"l", "Длина заходной части, мм", 0},
                      {"R", "Радиус заходной части, мм", 0},
                      {"R1", "Радиус канавки, мм", 0},
                      {"c", "Фаска, мм", 0},
                      {"m", "Масса, кг", 0}});
  for (int iB = 0; iB < CountWidths; ++iB) {
    const TSetWidth& w = Widths[iB];
    for (int j = 0; j < CountHeights; ++j) {
      const double L = PillarLength(w, StackHeights[j]);
      // The tapered end is 6 long up to d 18 and 8 above that. The mass is that of a plain
      // cylinder: d 16 and L 150 give 0.24 kg after rounding.
      f.Rows.push_back({5001, static_cast<double>(PillarIndex(iB, j)), w.d, L, w.d <= 18 ? 6.0 : 8.0, 4, 1.6, 1,
                        Round2(7.85e-6 * std::numbers::pi / 4 * w.d * w.d * L)});
    }
  }
  return f;
}

// One bush per width, numbered iB + 1, the same number that ForEachBlock hands to the blocks as
// Bush.
TFamily Bush52()
{
  TFamily f = Family("Втулка направляющая блока", Gost, "Втулки", 52, 52, "Втулка ", "ГОСТ 13120-83",
                     {{"c1", "Код семейства", 0},
                      {"c2", "Номер размера", 0},
                      {"d", "Диаметр отверстия, мм", 10},
                      {"d1", "Диаметр выточки, мм", 0},
                      {"D", "Наружный диаметр, мм", 0},
                      {"D1", "Диаметр бурта, мм", 0},
                      {"L", "Длина втулки, мм", 220},
                      {"l", "Длина посадочной части, мм", 0},
                      {"l1", "Длина выточки, мм", 0},
                      {"l2", "Длина заходной части, мм", 0},
                      {"l3", "Фаска, мм", 0},
                      {"m", "Масса, кг", 0}});
  for (int iB = 0; iB < CountWidths; ++iB) {
    const TSetWidth& w = Widths[iB];
    // The recess diameter d1 is the bore plus 1 and the collar D1 the outer diameter plus 4. The
    // fitted length l stays 2 below the thickness of the upper base: for B 80 it is 26 of the
    // total 48.
    f.Rows.push_back({5201, static_cast<double>(iB + 1), w.d, w.d + 1, w.D, w.D + 4, BushLength(w), w.h1 - 2, 12, 3,
                      1, Round2(BushMass(w))});
  }
  return f;
}

/// The corner pillar positions of a base for diagonal pillars.
double Diagonal(double A1, double A2) { return std::round(std::sqrt(A1 * A1 + A2 * A2)); }
// Treats the base as a full B x L x H block, without the slots, flanges or bosses. 80 x 100 x 32
// gives 1.84 kg. The factor differs from the 7.85e-6 used for pillars and bushes.
double BaseMass(double B, double L, double H) { return Round2(7.2e-6 * B * L * H); }

// Makes 18 columns for diagonal pillars and 15 for pillars at one side. Inside this function the
// name Diagonal means the parameter and hides the function of that name. The first six and last
// four columns are common; the rows in Base45 and Base48 must follow the branch that belongs to
// them.
std::vector<TColumn> BaseColumns(bool Diagonal)
{
  std::vector<TColumn> c = {{"c1", "Код семейства", 14},
                            {"c2", "Номер размера", 124},
                            {"L", "Длина плиты, мм", 0},
                            {"B", "Ширина плиты, мм", 0},
                            {"H", "Толщина плиты, мм", 0},
                            {"h", "Толщина фланца, мм", 0}};
  if (Diagonal) {
    c.insert(c.end(), {{"A", "Расстояние между колонками по диагонали, мм", 0},
                       {"A1", "Расстояние между колонками по ширине, мм", 0},
                       {"A2", "Расстояние между колонками по длине, мм", 0},
                       {"l", "Ширина фланца, мм", 0},
                       {"l1", "Длина паза по ширине, мм", 0},
                       {"l2", "Ширина паза по ширине, мм", 0},
                       {"l3", "Длина паза по длине, мм", 0},
                       {"l4", "Ширина паза по длине, мм", 0}});
  } else {
    // A and A1 mean other things here than in the branch above: A is the length of the boss and A1
    // the distance from the edge to the pillar axis, not distances between pillars.
    c.insert(c.end(), {{"A", "Длина прилива под колонки, мм", 0},
                       {"A1", "Расстояние от края до оси колонок, мм", 0},
                       {"l", "Ширина фланца, мм", 0},
                       {"l1", "Длина паза, мм", 0},
                       {"l2", "Смещение паза, мм", 0}});
  }
  c.insert(c.end(), {{"r", "Радиус прилива, мм", 0},
                     {"r1", "Радиус паза, мм", 0},
                     {"r2", "Радиус скругления, мм", 0},
                     {"m", "Масса, кг", 0}});
  return c;
}

TFamily Base45()
{
  TFamily f = Family("Плита для блоков с диагональными колонками", Gost, "Колонки", 45, 0, "Плита ",
                     "ГОСТ 13110-83", BaseColumns(true));
  for (int iB = 0; iB < CountWidths; ++iB) {
    const TSetWidth& w = Widths[iB];
    for (int iL = 0; iL < CountLengths; ++iL) {
      // The thickness is that of the lower base, w.h. For B 80 and L 100 the pillar distances are
      // 110 and 130, and their diagonal sqrt(29000) is rounded to 170.
      const double L = Lengths[iL], B = w.B, H = w.h, A1 = B + w.Delta, A2 = L + w.Delta;
      // The slots follow the shorter side, so a plate with L below B does not get slots sized for
      // its width. B 80 and L 100 give 24 and 16, and the second pair of slot sizes is 10 larger:
      // 34 and 26.
      const double l1 = std::round(0.3 * std::min(B, L)), l2 = std::round(0.2 * std::min(B, L));
      f.Rows.push_back({4501, static_cast<double>(BaseIndex(iB, iL)), L, B, H, std::round(0.4 * H), Diagonal(A1, A2),
                        A1, A2, w.l, l1, l2, l1 + 10, l2 + 10, w.r(), w.r1, 3, BaseMass(B, L, H)});
    }
  }
  return f;
}

// Numbers its rows by BaseIndex as Base45 does, so the same c2 means the same B and L in both
// families and c1 tells the kind of base.
TFamily Base48()
{
  TFamily f = Family("Плита для блоков с колонками у одной стороны", Gost, "Колонки", 48, 0, "Плита ",
                     "ГОСТ 13112-83", BaseColumns(false));
  for (int iB = 0; iB < CountWidths; ++iB) {
    const TSetWidth& w = Widths[iB];
    for (int iL = 0; iL < CountLengths; ++iL) {
      const double L = Lengths[iL], B = w.B, H = w.h;
      // The boss runs along the whole length but is at least 3 r + 10 long. That limit takes
      // effect at L 100 for the two widest plates: r 31 gives 103 for B 250 and r 36 gives 118 for
      // B 320. The pillar axis lies at B + D / 2 + 15, which is 109 for B 80. Block55 repeats both
      // formulas and must be changed with them.
      f.Rows.push_back({4801, static_cast<double>(BaseIndex(iB, iL)), L, B, H, std::round(0.4 * H),
                        std::max(L, 3 * w.r() + 10), B + w.D / 2 + 15, w.l, std::round(L / 3), 0, w.r(), w.r1, 3,
                        BaseMass(B, L, H)});
    }
  }
  return f;
}

/// Mass of a block: both bases and the two bushes (informative).
double BlockMass(const TSetWidth& w, double L)
{
  // Rounds the sum once and not its parts. For B 80 and L 100 the bases weigh 7.2e-6 * 80 * 100 *
  // 60 = 3.456 and the bushes 0.313, together 3.8 kg.
  return Round1(7.2e-6 * w.B * L * (w.h + w.h1) + 2 * BushMass(w));
}

/// The columns of a block: the diagonal block names two pillar diameters,
/// its pillar positions by A, A1, A2 and two pillars and bushes; the block with
/// pillars at one side one diameter, A and A1, one pillar and one bush.
std::vector<TColumn> BlockColumns(bool Diagonal)
{
  // Makes 36 columns for the diagonal block and 24 for the other. Parts are named by pairs of
  // numbers, a family code ending in c1 and a size number ending in c2, which match the first two
  // columns of the family that lists the part.
  std::vector<TColumn> c = {{"I1c1", "Код семейства блока", 14},
                            {"I1c2", "Номер размера блока", 124},
                            {"I3c1", "Код исполнения 3", 0},
                            {"I3c2", "Номер размера исполнения 3", 0},
                            {"L", "Длина плит, мм", 0},
                            {"B", "Ширина плит, мм", 0}};
  if (Diagonal)
    c.insert(c.end(), {{"d1", "Диаметр первой колонки, мм", 0}, {"d2", "Диаметр второй колонки, мм", 0}});
  else
    c.push_back({"d", "Диаметр колонок, мм", 0});
  c.insert(c.end(), {{"H", "Высота блока, мм", 0},
                     {"Hm", "Наименьшая высота штампового пространства, мм", 0},
                     {"H1", "Высота блока в открытом положении, мм", 0},
                     {"H1m", "Наибольшая высота штампового пространства, мм", 0},
                     {"h", "Толщина нижней плиты, мм", 0},
                     {"h1", "Толщина верхней плиты, мм", 0}});
  // In this branch a base also has an execution and a washer pair after its code and number.
  // Block53 writes 1 for the executions and 0 for the washers.
  if (Diagonal) {
    c.insert(c.end(), {{"A", "Расстояние между колонками по диагонали, мм", 0},
                       {"A1", "Расстояние между колонками по ширине, мм", 0},
                       {"A2", "Расстояние между колонками по длине, мм", 0},
                       {"m", "Масса, кг", 0},
                       {"BDc1", "Код нижней плиты", 0},
                       {"BDc2", "Номер размера нижней плиты", 0},
                       {"BDc3", "Исполнение нижней плиты", 0},
                       {"WDc1", "Код шайбы нижней плиты", 0},
                       {"WDc2", "Номер шайбы нижней плиты", 0},
                       {"BUc1", "Код верхней плиты", 0},
                       {"BUc2", "Номер размера верхней плиты", 0},
                       {"BUc3", "Исполнение верхней плиты", 0},
                       {"WUc1", "Код шайбы верхней плиты", 0},
                       {"WUc2", "Номер шайбы верхней плиты", 0},
                       {"LP1c1", "Код первой колонки", 0},
                       {"LP1c2", "Номер размера первой колонки", 0},
                       {"LP1Bc1", "Код первой втулки", 0},
                       {"LP1Bc2", "Номер размера первой втулки", 0},
                       {"LP2c1", "Код второй колонки", 0},
                       {"LP2c2", "Номер размера второй колонки", 0},
                       {"LP2Bc1", "Код второй втулки", 0},
                       {"LP2Bc2", "Номер размера второй втулки", 0}});
  } else {
    // This branch has no execution or washer columns, so the base references are pairs here and
    // not groups of five.
    c.insert(c.end(), {{"A", "Длина прилива под колонки, мм", 0},
                       {"A1", "Расстояние от края до оси колонок, мм", 0},
                       {"m", "Масса, кг", 0},
                       {"BDc1", "Код нижней плиты", 0},
                       {"BDc2", "Номер размера нижней плиты", 0},
                       {"BUc1", "Код верхней плиты", 0},
                       {"BUc2", "Номер размера верхней плиты", 0},
                       {"LPc1", "Код колонки", 0},
                       {"LPc2", "Номер размера колонки", 0},
                       {"LPBc1", "Код втулки", 0},
                       {"LPBc2", "Номер размера втулки", 0}});
  }
  return c;
}

/// One block of the grid: its width row, length, stack height and the
/// indexes of the block, its bases, pillars and bushes.
struct TBlockCell {
  // The reference points into Widths, which lives as long as the program. The numbers are held as
  // double because they go straight into a row, and a brace list of doubles does not accept an int
  // variable.
  const TSetWidth& W;
  double L, Hm, H;
  double Index, Base, Pillar, Bush;
};

/// Every block of the grid, by B, then L, then the stack height.
template <typename F>
void ForEachBlock(F&& Row)
{
  // The nesting order is the one BlockIndex counts in, so the blocks come out numbered 1 to 224 in
  // sequence. The first cell has H = 32 + 100 + 28 = 160.
  for (int iB = 0; iB < CountWidths; ++iB)
    for (int iL = 0; iL < CountLengths; ++iL)
      for (int j = 0; j < CountHeights; ++j) {
        const TSetWidth& w = Widths[iB];
        Row(TBlockCell{w, Lengths[iL], StackHeights[j], w.h + StackHeights[j] + w.h1,
                       static_cast<double>(BlockIndex(iB, iL, j)), static_cast<double>(BaseIndex(iB, iL)),
                       static_cast<double>(PillarIndex(iB, j)), static_cast<double>(iB + 1)});
      }
}

// A row ties the block to its parts. The base number depends on B and L, so four blocks share a
// base; the pillar number depends on B and the stack height, so eight share a pillar; the bush
// depends on B alone.
TFamily Block53()
{
  TFamily f = Family("Блок с диагональными колонками", Gost, "Колонки", 53, 0, "Блок ", "ГОСТ 13124-83",
                     BlockColumns(true));
  ForEachBlock([&](const TBlockCell& b) {
    const TSetWidth& w = b.W;
    // These are the formulas of Base45 and must stay the same, or the pillar positions of a block
    // would no longer fit its bases.
    const double A1 = w.B + w.Delta, A2 = b.L + w.Delta;
    // The open heights are the closed ones plus 40, so the first block has H 160 and H1 200, Hm
    // 100 and H1m 140. Both bases carry the same size number and differ in code, 4501 below and
    // 4511 above. The two pillars, and the two bushes, are alike.
    f.Rows.push_back({5301, b.Index, 5303, b.Index, b.L, w.B, w.d, w.d, b.H, b.Hm, b.H + 40, b.Hm + 40, w.h, w.h1,
                      Diagonal(A1, A2), A1, A2, BlockMass(w, b.L), 4501, b.Base, 1, 0, 0, 4511, b.Base, 1, 0, 0, 5001,
                      b.Pillar, 5201, b.Bush, 5001, b.Pillar, 5201, b.Bush});
  });
  return f;
}

// The counterpart of Block53 for bases of family 48: the bases are 4801 and 4811, and the pillar
// and bush are named once. Numbers, heights and mass are found in the same way, so equal c2 means
// equal B, L and stack height in both.
TFamily Block55()
{
  TFamily f = Family("Блок с колонками у одной стороны", Gost, "Колонки", 55, 0, "Блок ", "ГОСТ 13125-83",
                     BlockColumns(false));
  ForEachBlock([&](const TBlockCell& b) {
    const TSetWidth& w = b.W;
    f.Rows.push_back({5501, b.Index, 5503, b.Index, b.L, w.B, w.d, b.H, b.Hm, b.H + 40, b.Hm + 40, w.h, w.h1,
                      std::max(b.L, 3 * w.r() + 10), w.B + w.D / 2 + 15, BlockMass(w, b.L), 4801, b.Base, 4811,
                      b.Base, 5001, b.Pillar, 5201, b.Bush});
  });
  return f;
}

// The three set families share this name and marking, so they are told apart by their ID.
const char* const SetName = "Пакет ";
const char* const SetMarking = "ГОСТ 15861-81";

// One row for every width, length and thickness, 224 in all, sorted by B, then L, then T. The die
// thickness T1 is part of the designation, since L and B alone fit four rows.
TFamily Set42()
{
  TFamily f = Family("Пакет штампа с жёстким съёмником", Gost, "Колонки", 42, 0, SetName, SetMarking,
                     {{"L", "Длина пакета, мм", 10},
                      {"B", "Ширина пакета, мм", 220},
                      {"H", "Высота пакета, мм", 0},
                      {"T1", "Толщина матрицы, мм", 230},
                      {"T2", "Толщина съёмника, мм", 0},
                      {"T3", "Толщина пуансонодержателя, мм", 0},
                      {"T4", "Толщина верхней подкладной плиты, мм", 0},
                      {"BUd", "Диаметр верхних винтов, мм", 0},
                      {"BUl", "Длина верхних винтов, мм", 0},
                      {"BUc", "Число верхних винтов", 0},
                      {"PUd", "Диаметр верхних штифтов, мм", 0},
                      {"PUl", "Длина верхних штифтов, мм", 0},
                      {"PPd", "Диаметр штифтов съёмника, мм", 0},
                      {"PPl", "Длина штифтов съёмника, мм", 0},
                      {"PDd", "Диаметр нижних штифтов, мм", 0},
                      {"PDl", "Длина нижних штифтов, мм", 0},
                      {"BDd", "Диаметр нижних винтов, мм", 0},
                      {"BDl", "Длина нижних винтов, мм", 0},
                      {"BDc", "Число нижних винтов", 0},
                      {"A", "Расстояние между винтами по длине, мм", 0},
                      {"A1", "Расстояние между винтами по ширине, мм", 0},
                      {"h", "Высота направляющих, мм", 0},
                      {"l", "Смещение штифтов от винтов, мм", 0}});
  for (const TSetWidth& w : Widths)
    for (double L : Lengths)
      for (double T : SetThicknesses) {
        // The lengths come out as 40, 50, 60 or 70 for d 6, 8, 10 or 12. Screw33 and Pin31 list
        // all the combinations used here, and a change to FastenerLength must keep that true.
        const double sl = FastenerLength(w.screw), pl = FastenerLength(w.pin);
        // H is the sum of the plates T1 to T4 plus 40: T + 18 + 18 + 5 + 40 = T + 81. Across the
        // width the screws stand B - dk - 12 apart, 58 for B 80, and the pins are offset from them
        // by twice the screw diameter.
        f.Rows.push_back({L, w.B, T + 81, T, 18, 18, 5, w.screw, sl, 4, w.pin, pl, w.pin, 30, w.pin, pl, w.screw, sl,
                          4, L - 30, w.B - w.dk - 12, 20, 2 * w.screw});
      }
  return f;
}

// T is used for both the die and the pressure pad, and the pad's T2 is the thickness that enters
// the designation. The number of pillars and the pillar and bush references are all written as 0.
TFamily Set41()
{
  TFamily f = Family("Пакет штампа с верхним прижимом", Gost, "Колонки", 41, 0, SetName, SetMarking,
                     {{"L", "Длина пакета, мм", 10},
                      {"B", "Ширина пакета, мм", 220},
                      {"H", "Высота пакета, мм", 0},
                      {"T1", "Толщина матрицы, мм", 0},
                      {"T2", "Толщина прижима, мм", 230},
                      {"T3", "Толщина буфера, мм", 0},
                      {"T4", "Толщина пуансонодержателя, мм", 0},
                      {"T5", "Толщина верхней подкладной плиты, мм", 0},
                      {"Cc1", "Код колонок", 0},
                      {"Cc2", "Номер размера колонок", 0},
                      {"Cc", "Число колонок", 0},
                      {"Pc1", "Код втулок", 0},
                      {"Pc2", "Номер размера втулок", 0},
                      {"BUd", "Диаметр верхних винтов, мм", 0},
                      {"BUl", "Длина верхних винтов, мм", 0},
                      {"BUc", "Число верхних винтов", 0},
                      {"DSc1", "Код распорных винтов", 0},
                      {"DSc2", "Номер размера распорных винтов", 0},
                      {"DSl", "Длина стержня распорных винтов, мм", 0},
                      {"DSc", "Число распорных винтов", 0},
                      {"PUd", "Диаметр верхних штифтов, мм", 0},
                      {"PUl", "Длина верхних штифтов, мм", 0},
                      {"PSd", "Диаметр винтов прижима, мм", 0},
                      {"PSl", "Длина винтов прижима, мм", 0},
                      {"PSc", "Число винтов прижима", 0},
                      {"PPd", "Диаметр штифтов прижима, мм", 0},
                      {"PPl", "Длина штифтов прижима, мм", 0},
                      {"PDd", "Диаметр нижних штифтов, мм", 0},
                      {"PDl", "Длина нижних штифтов, мм", 0},
                      {"BDd", "Диаметр нижних винтов, мм", 0},
                      {"BDl", "Длина нижних винтов, мм", 0},
                      {"BDc", "Число нижних винтов", 0},
                      {"A", "Расстояние между винтами по длине, мм", 0},
                      {"A1", "Расстояние между винтами по ширине, мм", 0},
                      {"A2", "Расстояние между штифтами по длине, мм", 0},
                      {"l", "Смещение штифтов от винтов, мм", 0}});
  for (const TSetWidth& w : Widths)
    for (double L : Lengths)
      for (double T : SetThicknesses) {
        const double sl = FastenerLength(w.screw), pl = FastenerLength(w.pin);
        // H is again the plates plus 40: 2 T + 20 + 18 + 5 + 40 = 2 T + 83. The group 3901, 77,
        // 60, 4 means four distance bolts, number 77 of Bolt39 with a 60 mm rod; the three numbers
        // must match a row there.
        f.Rows.push_back({L,     w.B,   2 * T + 83, T,      T,       20,     18, 5,  0,      0,  0,     0,
                          0,     w.screw, sl,      4,      3901,    77,     60, 4,  w.pin,  pl, w.screw, 30,
                          4,     w.pin, 30,        w.pin,  pl,      w.screw, sl, 4, L - 40, w.B - w.dk - 12,
                          L - 40, 8});
      }
  return f;
}

// Adds a lower buffer and a lower pad, T6 and T7, to the plates of Set41. A single count cB serves
// the upper and the lower screws.
TFamily Set40()
{
  TFamily f = Family("Пакет штампа с верхним и нижним прижимами", Gost, "Колонки", 40, 0, SetName, SetMarking,
                     {{"L", "Длина пакета, мм", 10},
                      {"B", "Ширина пакета, мм", 220},
                      {"H", "Высота пакета, мм", 0},
                      {"T1", "Толщина матрицы, мм", 0},
                      {"T2", "Толщина верхнего прижима, мм", 230},
                      {"T3", "Толщина верхнего буфера, мм", 0},
                      {"T4", "Толщина пуансонодержателя, мм", 0},
                      {"T5", "Толщина верхней подкладной плиты, мм", 0},
                      {"T6", "Толщина нижнего буфера, мм", 0},
                      {"T7", "Толщина нижнего прижима, мм", 0},
                      {"dP8", "Диаметр верхних винтов, мм", 0},
                      {"lP8", "Длина верхних винтов, мм", 0},
                      {"dP9", "Диаметр штифтов, мм", 0},
                      {"lP9", "Длина штифтов, мм", 0},
                      {"dP10", "Диаметр нижних винтов, мм", 0},
                      {"lP10", "Длина нижних винтов, мм", 0},
                      {"c1P11", "Код распорных винтов", 0},
                      {"c2P11", "Номер размера распорных винтов", 0},
                      {"lP11", "Длина стержня распорных винтов, мм", 0},
                      {"cP11", "Число распорных винтов", 0},
                      {"dP12", "Диаметр нижних штифтов, мм", 0},
                      {"lP12", "Длина нижних штифтов, мм", 0},
                      {"cB", "Число винтов", 0},
                      {"A", "Расстояние между винтами по длине, мм", 0},
                      {"A1", "Расстояние между винтами по ширине, мм", 0},
                      {"l", "Смещение штифтов от винтов, мм", 0}});
  for (const TSetWidth& w : Widths)
    for (double L : Lengths)
      for (double T : SetThicknesses) {
        const double sl = FastenerLength(w.screw), pl = FastenerLength(w.pin);
        // The plates come to 2 T + 81, with 20 and 18 for the lower buffer and pad, and 40 more
        // gives H = 2 T + 121. The distance bolt is the same fixed reference to Bolt39 as in
        // Set41.
        f.Rows.push_back({L, w.B, 2 * T + 121, T, T, 20, 18, 5, 20, 18, w.screw, sl, w.pin, pl, w.screw, sl, 3901,
                          77, 60, 4, w.pin, pl, 4, L - 40, w.B - w.dk - 12, 8});
      }
  return f;
}

// Families read only by the standard-element command -----------------------

/// A command family: columns are the make id's sizes P1, P2, ...; the column
/// DiameterColumn (from 1) is position 1 and LengthColumn position 2 ('x').
TFamily Command(const char* Name, const char* Maker, const char* Type, int ID, const char* Prefix,
                std::vector<TColumn> Columns, int DiameterColumn, int LengthColumn, std::vector<TRow> Rows)
{
  // Columns is a copy, so marking a column here leaves the lists shared between families
  // untouched. The marks must be set before the list is moved into the family below.
  // DiameterColumn must be at least 1; a LengthColumn of 0 means the family has no length.
  Columns[DiameterColumn - 1].Format = 10;
  if (LengthColumn > 0)
    Columns[LengthColumn - 1].Format = 220;
  TFamily f = Family(Name, Maker, Type, ID, ID, Prefix, Die, std::move(Columns));
  // Turns the column numbers into indexes from 0. Without a length column p2 becomes -1.
  const int p1 = DiameterColumn - 1, p2 = LengthColumn - 1;
  // Rows may be passed in any order and come out sorted by diameter and then length: family 18 is
  // given with 40 before 36 and ends with 36 first. Rows equal in both sizes have no fixed order
  // among themselves.
  std::sort(Rows.begin(), Rows.end(), [&](const TRow& a, const TRow& b) {
    if (a[p1] != b[p1])
      return a[p1] < b[p1];
    // The test of p2 comes first and stops the comparison before a[-1] could be read. Rows of
    // equal diameter then count as equal.
    return p2 >= 0 && a[p2] < b[p2];
  });
  f.Rows = std::move(Rows);
  return f;
}

// The extra column l2 moves L from the seventh place to the eighth, so the callers pass 7 or 8 as
// the length column to match the flag.
std::vector<TColumn> SteppedPillarColumns(bool TwoFits)
{
  std::vector<TColumn> c = {{"d", "Диаметр рабочей части, мм"},
                            {"d1", "Диаметр посадочной части, мм"},
                            {"D", "Диаметр бурта, мм"},
                            {"H", "Высота бурта, мм"}};
  if (TwoFits)
    c.push_back({"l2", "Длина второй посадочной части, мм"});
  c.insert(c.end(), {{"l", "Длина заходной части, мм"},
                     {"l1", "Длина посадочной части, мм"},
                     {"L", "Длина колонки, мм"}});
  return c;
}

// Each call to Command holds one family with a few sizes written out. The column numbers passed
// after the column list count from 1 and must be checked again whenever a column is added or
// moved.
std::vector<TFamily> CommandFamilies()
{
  const std::vector<TColumn> spherePlug = {{"d", "Диаметр сопла, мм"},
                                           {"D", "Наружный диаметр, мм"},
                                           {"H", "Высота головки, мм"},
                                           {"h", "Глубина сферы, мм"},
                                           {"d1", "Диаметр канала, мм"},
                                           {"L", "Длина хвостовика, мм"},
                                           {"a", "Угол конуса канала, град"}};
  std::vector<TColumn> sphereRadius = spherePlug;
  // R is added at the end, so d and L keep the numbers 1 and 6 and the families with and without
  // the radius can pass the same ones.
  sphereRadius.push_back({"R", "Радиус сферы, мм"});
  const std::vector<TColumn> ring = {{"d", "Диаметр отверстия, мм"},     {"h", "Высота заплечика, мм"},
                                     {"D1", "Диаметр центрирующей части, мм"}, {"T", "Толщина кольца, мм"},
                                     {"a", "Угол конуса, град"},          {"t", "Глубина фаски, мм"},
                                     {"D", "Наружный диаметр, мм"}};
  // Two code columns stand in front here, so the diameter is column 3 and the length column 5.
  const std::vector<TColumn> plainBush = {{"c1", "Код семейства"},
                                          {"c2", "Номер размера"},
                                          {"d", "Диаметр отверстия, мм"},
                                          {"D", "Наружный диаметр, мм"},
                                          {"L", "Длина втулки, мм"}};
  std::vector<TColumn> collarBush = {{"d", "Диаметр отверстия, мм"},
                                           {"D", "Наружный диаметр, мм"},
                                           {"D1", "Диаметр бурта, мм"},
                                           {"H", "Высота бурта, мм"},
                                           {"L", "Длина рабочей части, мм"}};
  std::vector<TColumn> collarBush11 = collarBush;
  // Family 11 has one column more than family 10: S takes the fourth place, H moves to the fifth
  // and L becomes the sixth, which is why it passes 6 as the length column.
  collarBush11[3] = {"S", "Высота бурта, мм"};
  collarBush11[4] = {"H", "Длина от торца бурта до посадочной части, мм"};
  collarBush11.push_back({"L", "Длина рабочей части, мм"});
  // In family 10, H is the distance from the collar face to the fitted part and not the collar
  // height, so its row has 18 there, the value family 11 holds in its own H.
  collarBush[3] = {"H", "Длина от торца бурта до посадочной части, мм"};

  std::vector<TFamily> v;
  v.push_back(Command("Колонка направляющая с буртом ступенчатая", Gost, "Колонки", 6, "Колонка ",
                      SteppedPillarColumns(false), 1, 7, {{20, 20, 28, 6, 8, 26, 100}}));
  v.push_back(Command("Колонка направляющая с буртом гладкая", Gost, "Колонки", 7, "Колонка ",
                      {{"d", "Диаметр колонки, мм"},
                       {"D", "Диаметр бурта, мм"},
                       {"l", "Длина заходной части, мм"},
                       {"H", "Высота бурта, мм"},
                       {"L", "Длина колонки, мм"}},
                      1, 5, {{20, 28, 8, 6, 100}}));
  v.push_back(Command("Колонка направляющая гладкая", Gost, "Колонки", 8, "Колонка ",
                      {{"d", "Диаметр колонки, мм"}, {"l", "Длина заходной части, мм"}, {"L", "Длина колонки, мм"}},
                      1, 3, {{16, 6, 80}, {20, 8, 100}}));
  v.push_back(Command("Втулка направляющая с буртом короткая", Gost, "Втулки", 10, "Втулка ", collarBush, 1, 5,
                      {{20, 32, 40, 18, 30}}));
  v.push_back(Command("Втулка направляющая с буртом и выточкой", Gost, "Втулки", 11, "Втулка ", collarBush11, 1, 6,
                      {{20, 32, 40, 6, 18, 30}}));
  v.push_back(Command("Выталкиватель с головкой", Gost, "Выталкиватели", 12, "Выталкиватель ",
                      {{"d", "Диаметр стержня, мм"},
                       {"D", "Диаметр головки, мм"},
                       {"k", "Высота головки, мм"},
                       {"R", "Радиус под головкой, мм"},
                       {"L", "Длина выталкивателя, мм"}},
                      1, 5, {{4, 8, 3, 0.4, 80}, {6, 10, 4, 0.5, 100}, {8, 13, 5, 0.6, 125}}));
  // The outer diameter D is the first column and the leading size; the bore d2 and the recess d
  // are further sizes that do not enter the designation.
  v.push_back(Command("Втулка выталкивателя", Gost, "Выталкиватели", 13, "Втулка выталкивателя ",
                      {{"D", "Наружный диаметр, мм"},
                       {"d2", "Диаметр отверстия, мм"},
                       {"D1", "Диаметр бурта, мм"},
                       {"d", "Диаметр выточки, мм"},
                       {"l", "Глубина выточки, мм"},
                       {"l1", "Длина до проточки, мм"},
                       {"L", "Длина втулки, мм"}},
                      1, 7, {{20, 12, 26, 8, 10, 30, 50}}));
  v.push_back(Command("Втулка со сферическим гнездом", Gost, "Втулки", 14, "Втулка ", spherePlug, 1, 6,
                      {{16, 40, 10, 0, 4, 50, 3}}));
  v.push_back(Command("Втулка со сферическим гнездом и радиусом", Gost, "Втулки", 15, "Втулка ", sphereRadius, 1, 6,
                      {{16, 40, 10, 0, 4, 50, 3, 12.5}}));
  v.push_back(Command("Втулка со сферическим гнездом исп. 2", Gost, "Втулки", 16, "Втулка ", spherePlug, 1, 6,
                      {{16, 40, 10, 0, 4, 50, 3}}));
  v.push_back(Command("Втулка со сферическим гнездом и радиусом исп. 2", Gost, "Втулки", 17, "Втулка ", sphereRadius,
                      1, 6, {{16, 40, 10, 0, 4, 50, 3, 12.5}}));
  // The thickness T, the fourth column, takes the place of a length in the designation of the
  // rings.
  v.push_back(Command("Кольцо центрирующее", Gost, "Прочие", 18, "Кольцо ", ring, 1, 4,
                      {{40, 0, 100, 15, 90, 0, 100}, {36, 6, 125, 20, 45, 2, 110}}));
  v.push_back(Command("Кольцо центрирующее исп. 2", Gost, "Прочие", 19, "Кольцо ", ring, 1, 4,
                      {{40, 0, 100, 15, 90, 0, 100}, {36, 6, 125, 20, 45, 2, 110}}));
  v.push_back(Command("Толкатель", Gost, "Выталкиватели", 20, "Толкатель ",
                      {{"d", "Диаметр стержня, мм"},
                       {"d1", "Диаметр резьбы, мм"},
                       {"s", "Размер под ключ, мм"},
                       {"l1", "Длина резьбы, мм"},
                       {"l2", "Длина лысок, мм"},
                       {"l3", "Длина проточки, мм"},
                       {"L", "Длина толкателя, мм"}},
                      1, 7, {{16, 10, 13, 15, 15, 10, 120}, {20, 12, 17, 18, 18, 12, 160}}));
  v.push_back(Command("Кольцо центрирующее плоское", Gost, "Прочие", 21, "Кольцо ",
                      {{"D", "Наружный диаметр, мм"},
                       {"T", "Толщина кольца, мм"},
                       {"d", "Диаметр отверстия, мм"},
                       {"t", "Глубина фаски, мм"},
                       {"a", "Угол конуса, град"}},
                      1, 2, {{100, 15, 40, 0, 90}, {125, 20, 50, 2, 45}}));
  v.push_back(Command("Винт упорный", Gost, "Винты", 22, "Винт упорный М",
                      {{"d", "Диаметр резьбы, мм"},
                       {"L", "Длина винта, мм"},
                       {"D", "Диаметр головки, мм"},
                       {"K", "Высота головки, мм"},
                       {"s", "Размер шестигранника под ключ, мм"}},
                      1, 2, {{6, 20, 10, 6, 5}, {8, 25, 13, 8, 6}, {10, 30, 16, 10, 8}}));
  v.push_back(Command("Упор грибковый", Die, "Упоры", 23, "Упор ",
                      {{"D", "Диаметр головки, мм"},
                       {"d", "Диаметр стержня, мм"},
                       {"L", "Длина упора, мм"},
                       {"H", "Высота головки, мм"},
                       {"c", "Фаска, мм"}},
                      1, 3, {{12, 8, 20, 5, 1}, {16, 10, 25, 6, 1.5}}));
  v.push_back(Command("Втулка центрирующая", Die, "Втулки", 24, "Втулка центрирующая ",
                      {{"D", "Наружный диаметр, мм"}, {"d", "Диаметр отверстия, мм"}, {"L", "Длина втулки, мм"}}, 1, 3,
                      {{10, 6.4, 10}, {12, 8.4, 12}}));
  v.push_back(Command("Винт установочный с шестигранным углублением", Gost, "Винты", 25, "Винт установочный М",
                      {{"d", "Диаметр резьбы, мм"},
                       {"s", "Размер шестигранника под ключ, мм"},
                       {"c", "Фаска, мм"},
                       {"L", "Длина винта, мм"}},
                      1, 4, {{6, 3, 1, 10}, {8, 4, 1, 12}, {10, 5, 1.5, 16}}));
  v.push_back(Command("Шайба опорная", Gost, "Прочие", 27, "Шайба ",
                      {{"D", "Наружный диаметр, мм"},
                       {"D1", "Диаметр углубления под головку, мм"},
                       {"d", "Диаметр отверстия, мм"},
                       {"h", "Глубина углубления, мм"},
                       {"H", "Высота шайбы, мм"}},
                      1, 5, {{30, 15, 9, 6, 12}, {40, 20, 11, 8, 16}}));
  v.push_back(Command("Колонка направляющая с буртом удлинённая", Gost, "Колонки", 29, "Колонка ",
                      SteppedPillarColumns(false), 1, 7, {{20, 20, 28, 6, 8, 20, 120}}));
  v.push_back(Command("Колонка направляющая с двумя посадочными частями", Gost, "Колонки", 30, "Колонка ",
                      SteppedPillarColumns(true), 1, 8, {{20, 20, 28, 6, 16, 8, 20, 120}}));
  std::vector<TColumn> bolt = {{"l", "Длина болта, мм"},
                               {"d", "Диаметр резьбы, мм"},
                               {"b", "Длина резьбы, мм"},
                               {"P", "Шаг резьбы, мм"},
                               {"k", "Высота головки, мм"},
                               {"e", "Диаметр описанной окружности, мм"},
                               {"c", "Фаска, мм"},
                               {"s", "Размер под ключ, мм"},
                               {"r", "Радиус под головкой, мм"},
                               {"da", "Диаметр переходной части, мм"},
                               {"dw", "Диаметр опорной поверхности, мм"}};
  // The one family whose length stands before its diameter, hence 2, 1. Sorting still goes by
  // diameter first. The thread lengths in the three rows follow 2 d + 6: 22, 26 and 30.
  v.push_back(Command("Болт с шестигранной головкой", Gost, "Винты", 32, "Болт М", bolt, 2, 1,
                      {{30, 8, 22, 1.25, 5.3, 0, 0, 13, 0, 0, 11.6},
                       {40, 10, 26, 1.5, 6.4, 0, 0, 17, 0, 0, 14.6},
                       {50, 12, 30, 1.75, 7.5, 0, 0, 19, 0, 0, 16.6}}));
  v.push_back(Command("Винт с цилиндрической головкой и шлицем", Gost, "Винты", 34, "Винт М",
                      {{"d", "Диаметр резьбы, мм"},
                       {"l", "Длина под головкой, мм"},
                       {"P", "Шаг резьбы, мм"},
                       {"n", "Ширина шлица, мм"},
                       {"D", "Диаметр головки, мм"},
                       {"k", "Высота головки, мм"},
                       {"b", "Длина резьбы, мм"}},
                      1, 2, {{5, 16, 0, 0, 8.5, 3.3, 10}, {6, 20, 0, 0, 10, 3.9, 14}}));
  v.push_back(Command("Винт упорный с крестообразным шлицем", Gost, "Винты", 35, "Винт упорный М",
                      {{"d", "Диаметр резьбы, мм"},
                       {"L", "Длина винта, мм"},
                       {"P", "Шаг резьбы, мм"},
                       {"b", "Длина резьбы, мм"},
                       {"D", "Диаметр головки, мм"},
                       {"K", "Высота головки, мм"},
                       {"r", "Радиус под головкой, мм"},
                       {"c", "Фаска, мм"},
                       {"n", "Ширина шлица, мм"},
                       {"t", "Глубина шлица по оси, мм"},
                       {"m", "Размах шлица, мм"},
                       {"h", "Глубина шлица, мм"}},
                      1, 2, {{4, 12, 0, 0, 7, 2.8, 0, 0, 0, 0, 4.4, 2}}));
  // The one family without a length, so LengthColumn is 0. The inner braces make a row holding the
  // single size 14, not a row of fourteen values.
  v.push_back(Command("Штуцер", Gost, "Прочие", 36, "Штуцер ", {{"d", "Диаметр шланга, мм"}}, 1, 0, {{14}}));
  // The code c1 is the ID followed by 01, as in the other families that have such a code. Command
  // sorts by d, so c2 must rise with the diameter to stay in sequence.
  v.push_back(Command("Втулка направляющая гладкая", Gost, "Втулки", 43, "Втулка ", plainBush, 3, 5,
                      {{4301, 1, 20, 28, 25}, {4301, 2, 25, 34, 32}}));
  v.push_back(Command("Втулка направляющая гладкая исп. 2", Gost, "Втулки", 51, "Втулка ", plainBush, 3, 5,
                      {{5101, 1, 20, 28, 25}, {5101, 2, 25, 34, 32}}));
  return v;
}

}  // namespace

// Builds the whole catalogue anew at each call and hands it to the caller. The families with their
// own functions come first, then those of CommandFamilies; the IDs do not repeat across the two
// groups, and a new family needs an unused one.
std::vector<TFamily> Families()
{
  std::vector<TFamily> v = {Pin31(),    Screw33(), Screw26(), Bolt39(), Bush2(), Bush4(), Sleeve3(), Pillar5(),
                            Pillar50(), Bush52(),  Base45(),  Base48(), Block53(), Block55(), Set42(), Set41(),
                            Set40()};
  // The temporary list lives until the loop ends, and nothing else refers to it, so its families
  // can be moved out and their rows need not be copied.
  for (TFamily& f : CommandFamilies())
    v.push_back(std::move(f));
  return v;
}

}  // namespace Catalogue
