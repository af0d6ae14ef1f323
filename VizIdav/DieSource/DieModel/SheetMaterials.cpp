// Sheet materials: the clearance lookup, the table and its information sheet.
#include "VizIdav/DieSource/DieModel/SheetMaterials.h"

#include "Service/Core/Dictionary.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/DieSource/DieModel/DieTablesImpl.h"

namespace {
constexpr Integer NameWidth = 15;
}

TSheetMaterial::TSheetMaterial(const char* iName, Real iSV, Real iSSR, Real iUv, Real iPt, Real iKou, Real iUvz)
  : Name(iName), SV(iSV), SSR(iSSR), Uv(iUv), Pt(iPt), Kou(iKou), Uvz(iUvz)
{
  while (Name.Length() < NameWidth)
    Name.Add(TChar(' '));
}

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

Real TSheetMaterial::GetZPuansonMatrytsya(Real DetailThickness) const
{
  // Class 4 for the first threshold, down to class 1 for the last; a shear
  // resistance of 0 or less is class 1 as well.
  Integer cls = 1;
  for (Integer k = 0; k < 4; ++k)
    if (aIZPuansonMatrytsya[k] < SSR) {
      cls = 4 - k;
      break;
    }
  Integer row = 36;
  for (Integer i = 0; i < 36; ++i)
    if (aZPuansonMatrytsya[i][0] >= DetailThickness) {
      row = i;
      break;
    }
  return aZPuansonMatrytsya[row][1 + 2 * (cls - 1)];
}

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

Integer TSheetMaterials::Index(const TString& Name) const { return DieTables::IndexOf(AMaterials, Name); }

void TSheetMaterials::Show(TGImage& GI, const TRect2DOf<int>& View) const
{
  const TSheetMaterial& m = *this;
  GI.InitFont("GOST type B", 6);
  DieTables::BeginSheet(GI, View);
  const Real H = 18;
  const Real x = View.RU.x - 380;
  const Real x2 = x + 330;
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
  GI.drPopState();
}
