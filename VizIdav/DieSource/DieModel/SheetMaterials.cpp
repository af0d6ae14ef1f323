// Sheet materials: the clearance lookup, the table and its information sheet.
#include "VizIdav/DieSource/DieModel/SheetMaterials.h"

#include "Service/Core/Dictionary.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/DieSource/DieModel/DieTablesImpl.h"

namespace {
// Keeps the built-in sheet materials as a table with one chosen row, finds the punch-to-die
// clearance for a material and thickness, and draws the material's sheet. The constant rows pad
// their names as they are built, and the table copies rows and names from them, so a search by
// name has to use the padded form. The clearance lookup turns the shear resistance into a class
// and the thickness into a row, and reads the cell where they meet. Show works on the row that
// Current selects.
constexpr Integer NameWidth = 15;
}

// Pads short names and leaves longer ones uncut: a three-letter grade gets twelve blanks. Names
// are compared byte for byte, so changing the width also changes which stored names are still
// found.
TSheetMaterial::TSheetMaterial(const char* iName, Real iSV, Real iSSR, Real iUv, Real iPt, Real iKou, Real iUvz)
  : Name(iName), SV(iSV), SSR(iSSR), Uv(iUv), Pt(iPt), Kou(iKou), Uvz(iUvz)
{
  while (Name.Length() < NameWidth)
    Name.Add(TChar(' '));
}

// Must stay in descending order: the lookup takes the first threshold below SSR, and position k
// stands for class 4 - k.
const Real aIZPuansonMatrytsya[4] = {52, 36, 20, 0};

// Double-sided clearances by sheet thickness and clearance class.
const Real aZPuansonMatrytsya[37][9] = {
  {0.1, 0.004, 0, 0.005, 0, 0.006, 0, 0.007, 0},
  {0.2, 0.008, 0, 0.01, 0, 0.012, 0, 0.014, 0},
  {0.3, 0.012, 0, 0.015, 0, 0.018, 0, 0.021, 0},
  {0.4, 0.016, 0, 0.02, 0, 0.024, 0, 0.028, 0},
  {0.5, 0.02, 0, 0.025, 0, 0.03, 0, 0.035, 0},
  {0.6, 0.024, 0, 0.03, 0, 0.036, 0, 0.042, 0},
  {0.7, 0.028, 0, 0.035, 0, 0.042, 0, 0.049, 0},
  {0.8, 0.028, 0, 0.035, 0, 0.042, 0, 0.049, 0},
  {0.9, 0.036, 0, 0.045, 0, 0.054, 0, 0.063, 0},
  {1, 0.04, 0, 0.05, 0, 0.06, 0, 0.07, 0},
  {1.2, 0.06, 0, 0.07, 0, 0.08, 0, 0.1, 0},
  {1.5, 0.08, 0, 0.09, 0, 0.11, 0, 0.12, 0},
  {1.8, 0.09, 0, 0.11, 0, 0.13, 0, 0.14, 0},
  {2, 0.1, 0, 0.12, 0, 0.14, 0, 0.16, 0},
  {2.2, 0.13, 0, 0.16, 0, 0.18, 0, 0.2, 0},
  {2.5, 0.15, 0, 0.18, 0, 0.2, 0, 0.23, 0},
  {2.8, 0.17, 0, 0.2, 0, 0.22, 0, 0.25, 0},
  {3, 0.18, 0, 0.21, 0, 0.24, 0, 0.27, 0},
  {3.5, 0.24, 0, 0.28, 0, 0.32, 0, 0.35, 0},
  {4, 0.28, 0, 0.32, 0, 0.36, 0, 0.4, 0},
  {4.5, 0.32, 0, 0.36, 0, 0.45, 0, 0.54, 0},
  {5, 0.35, 0, 0.4, 0, 0.5, 0, 0.6, 0},
  {6, 0.42, 0, 0.5, 0, 0.5, 0, 0.6, 0},
  {7, 0.49, 0, 0.7, 0, 0.9, 0, 1, 0},
  {8, 0.7, 0, 0.8, 0, 1, 0, 1.1, 0},
  {9, 0.7, 0, 0.8, 0, 1, 0, 1.1, 0},
  {10, 1, 0, 1.2, 0, 1.4, 0, 1.6, 0},
  {11, 1.6, 0, 1.6, 0, 1.8, 0, 2, 0},
  {12, 1.7, 0, 1.7, 0, 1.9, 0, 2.2, 0},
  {13, 2.1, 0, 2.1, 0, 2.3, 0, 2.6, 0},
  {14, 2.3, 0, 2.3, 0, 2.5, 0, 2.8, 0},
  {15, 2.7, 0, 2.7, 0, 3, 0, 3.3, 0},
  {16, 2.9, 0, 2.9, 0, 3.2, 0, 3.5, 0},
  {17, 3.4, 0, 3.4, 0, 3.8, 0, 4.1, 0},
  {18, 3.6, 0, 3.6, 0, 4, 0, 4.3, 0},
  {19, 4.2, 0, 4.2, 0, 4.6, 0, 5, 0},
  {20, 4.4, 0, 4.4, 0, 4.8, 0, 5.2, 0},
};

// Picks a class from SSR, then a row from the thickness. For SSR 40 and a 1.3 mm sheet, 52 is not
// below 40 but 36 is, which gives class 3; the first row of at least 1.3 is 1.5, and its class 3
// cell holds 0.11.
Real TSheetMaterial::GetZPuansonMatrytsya(Real DetailThickness) const
{
  // Class 4 for the first threshold, down to class 1 for the last; a shear
  // resistance of 0 or less is class 1 as well.
  Integer cls = 1;
  // The comparison is strict, so a value on a threshold takes the lower class: SSR 52 is class 3,
  // and 36 is class 2.
  for (Integer k = 0; k < 4; ++k)
    if (aIZPuansonMatrytsya[k] < SSR) {
      cls = 4 - k;
      break;
    }
  // The last row is the default and the loop stops before it, so the index stays inside the table
  // however thick the sheet is.
  Integer row = 36;
  // Relies on thicknesses rising from row to row. There is no tolerance: 1 mm takes the row of 1,
  // anything above it the row of 1.2. Zero or less takes the first row.
  for (Integer i = 0; i < 36; ++i)
    if (aZPuansonMatrytsya[i][0] >= DetailThickness) {
      row = i;
      break;
    }
  // Column 0 is the thickness and each class takes two columns, so classes 1 to 4 read columns 1,
  // 3, 5 and 7.
  return aZPuansonMatrytsya[row][1 + 2 * (cls - 1)];
}

// AName receives the padded names in row order, so an item taken from it matches in Index, and its
// position can serve as Current.
TSheetMaterials::TSheetMaterials() : AMaterials(CountMaterials, 10), AName(CountMaterials)
{
  for (const TSheetMaterial& m : AMaterialsData) {
    AMaterials.Add(m);
    AName.Add(m.Name);
  }
}

TSheetMaterials::operator const TSheetMaterial&() const
{
  return DieTables::RowAt(AMaterials, Current, "TSheetMaterials");
}

// A result of 0 means either the first material or no match; a caller who must tell them apart has
// to compare the names.
Integer TSheetMaterials::Index(const TString& Name) const { return DieTables::IndexOf(AMaterials, Name); }

void TSheetMaterials::Show(TGImage& GI, const TRect2DOf<int>& View) const
{
  // Converts once through the operator, so a Current outside the table leaves one trace line for
  // the sheet, not one per value.
  const TSheetMaterial& m = *this;
  GI.InitFont("GOST type B", 6);
  DieTables::BeginSheet(GI, View);
  const Real H = 18;
  const Real x = View.RU.x - 380;
  const Real x2 = x + 330;
  // Starts 394 from View.LD.y, 80 beyond the last press line, and the columns at x and x2 line up
  // with those of the press sheet.
  Real y = View.LD.y - 26 - H - 350;
  GI.drText(x, y, 0, H, DC("Марка материала     ") + m.Name);
  const struct {
    const char* Label;
    Real Value;
  } lines[] = {
    {"временное сопротивление срезу (кгс/мм*мм)", m.SV},
    {"сопротивление срезу (кгс/мм*мм)", m.SSR},
    {"удельный вес (кгс/мм*мм)литы", m.Uv},
    {"предел текучести (кгс/мм*мм", m.Pt},
    {"коэффициент относительного удлинения (%)", m.Kou},
    {"удельная вязкость (кгс*м/см*см)", m.Uvz},
  };
  for (const auto& l : lines) {
    y -= H;
    GI.drText(x, y, 0, H, DC(l.Label));
    GI.drText(x2, y, 0, H, TString(l.Value, 2, true, 7));
  }
  // Pairs with the push in BeginSheet; without it the sheet's screen plane and disabled depth test
  // would carry over to later drawing.
  GI.drPopState();
}

// The built-in materials: grade, SV, SSR, Uv, Pt, Kou, Uvz.
const TSheetMaterial AMaterialsData[CountMaterials] = {
  {"ст0", 32, 27, 7.8, 0, 18, 0},
  {"ст1", 40, 34, 7.8, 0, 28, 0},
  {"ст2", 42, 35, 7.8, 22, 26, 0},
  {"ст3", 47, 40, 7.8, 24, 21, 0},
  {"ст4", 52, 45, 7.8, 26, 19, 0},
  {"ст5", 62, 53, 7.8, 28, 15, 0},
  {"08кп", 30, 25, 7.83, 20, 35, 0},
  {"08", 33, 28, 7.83, 20, 33, 0},
  {"10кп", 32, 27, 7.83, 0, 33, 0},
  {"10", 34, 29, 7.83, 21, 31, 0},
  {"15кп", 36, 31, 7.82, 0, 29, 0},
  {"15", 38, 32, 7.82, 21, 27, 0},
  {"20кп", 39, 33, 7.82, 0, 27, 0},
  {"20", 42, 36, 7.82, 25, 25, 0},
  {"25", 46, 39, 7.82, 28, 23, 9},
  {"30", 50, 43, 7.817, 30, 21, 8},
  {"35", 54, 46, 7.817, 32, 20, 7},
  {"40", 58, 49, 7.815, 34, 19, 6},
  {"45", 61, 52, 7.814, 36, 16, 5},
  {"50", 64, 54, 7.811, 38, 14, 4},
  {"55", 66, 56, 7.82, 39, 13, 0},
  {"60", 69, 59, 7.8, 41, 12, 0},
  {"65", 71, 61, 7.8, 0, 10, 0},
  {"70", 73, 62, 7.8, 0, 9, 0},
  {"60г", 80, 68, 7.8, 0, 14, 0},
  {"65г", 85, 72, 7.8, 44, 12, 0},
  {"70г", 90, 76, 7.8, 0, 10, 0},
  {"09г2с", 50, 29, 7.83, 35, 20, 0},
  {"10г2", 58, 49, 7.8, 0, 22, 0},
  {"12г2", 50, 55, 7.8, 0, 18, 0},
  {"25хгса", 70, 60, 7.8, 0, 18, 0},
  {"25хгса", 70, 60, 7.8, 0, 18, 0},
  {"30хгса", 75, 64, 7.8, 0, 16, 0},
  {"30хгса", 75, 64, 7.8, 85, 16, 4.5},
  {"60с2", 130, 78, 7.8, 120, 0, 0},
  {"60с2а", 160, 78, 7.8, 140, 8, 0},
  {"а2", 11, 9, 2.71, 0, 28, 0},
  {"а3", 11, 9, 2.71, 0, 28, 0},
  {"ад", 15, 12, 2.71, 0, 4, 0},
  {"ад1", 15, 12, 2.71, 0, 4, 0},
  {"амца-м", 15, 12, 2.73, 0, 20, 0},
  {"амца-н", 19, 16, 2.73, 0, 4, 0},
  {"амга-м", 23, 19, 2.67, 14, 18, 0},
  {"амга-н", 27, 22, 2.67, 22, 4, 0},
  {"ава-м", 15, 12, 2.7, 0, 20, 0},
  {"ава-т1", 30, 24, 2.7, 0, 10, 0},
  {"д16а-м", 24, 21, 2.78, 0, 10, 0},
  {"д16а-т", 43.5, 36.5, 2.78, 28, 16, 0},
  {"в95а-м", 25, 20, 2.8, 0, 10, 0},
  {"в95а-т", 50, 40, 2.8, 42, 7, 0},
  {"д16а-б-м", 24, 20, 2.78, 0, 11, 0},
  {"д16а-б-т", 45, 38, 2.78, 29.5, 12, 0},
  {"д16а-б-тн", 48.5, 40, 2.78, 36.5, 10, 0},
  {"м1", 30, 24, 8.93, 0, 3, 0},
  {"м2", 30, 24, 8.93, 0, 3, 0},
  {"м3", 30, 24, 8.93, 0, 3, 0},
  {"бр.а7", 65, 52, 7.6, 0, 5, 0},
  {"бр.амц9-2", 60, 48, 7.6, 0, 5, 0},
  {"бр.б2", 60, 48, 7.8, 0, 30, 0},
  {"бр.кмц3-1", 35, 30, 8.47, 0, 40, 0},
  {"бр.оф6.5-0.15", 55, 44, 8.76, 0, 5, 0},
  {"бр.оцс4-4-2.5", 50, 40, 8.76, 0, 10, 0},
  {"бр.оц4-3", 65, 50, 8.76, 0, 2, 0},
  {"л62", 42, 34, 8.4, 0, 15, 0},
  {"л68", 40, 34, 8.4, 0, 10, 0},
  {"лс59-1", 45, 37, 8.5, 0, 5, 0},
};
// The table is built after its rows, in this unit.
TSheetMaterials Materials;
