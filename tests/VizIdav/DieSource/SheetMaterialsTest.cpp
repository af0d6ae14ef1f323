#include "VizIdav/DieSource/DieModel/SheetMaterials.h"

#include <gtest/gtest.h>

#include "VizIdav/DieSource/DieState/DieObjects.h"

namespace {

TString Padded(const char* utf8)
{
  TString s(utf8);
  while (s.Length() < 15)
    s.Add(TChar(' '));
  return s;
}

}  // namespace

TEST(SheetMaterials, ClearanceByClassAndThickness)
{
  const struct {
    const char* Grade;
    Real Thickness;
    Real Clearance;
  } cases[] = {
    {"ст5", 2, 0.16},        // SSR 53: class 4
    {"ст0", 0.35, 0.02},     // class 2, the 0.4 mm row
    {"а2", 4.2, 0.32},       // class 1, the 4.5 mm row
    {"45", 1.5, 0.11},       // SSR exactly 52: class 3
    {"д16а-т", 0.75, 0.042}, // SSR 36.5: class 3
    {"в95а-м", 1, 0.04},     // SSR exactly 20: class 1
    {"20", 3, 0.21},         // SSR exactly 36: class 2
    {"бр.кмц3-1", 22, 4.4},  // thicker than 20 mm: the 20 mm row
    {"ст3", 0.1, 0.006},     // exactly the first row
    {"ст3", 0.15, 0.012},    // between rows: the thicker one
    {"60с2", 25, 5.2},       // class 4 beyond the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Grade);
    const Integer i = Materials.Index(Padded(c.Grade));
    ASSERT_EQ(Materials.AMaterials[i].Name, Padded(c.Grade));
    EXPECT_DOUBLE_EQ(Materials.AMaterials[i].GetZPuansonMatrytsya(c.Thickness), c.Clearance);
  }
  // A material without a shear resistance counts as class 1.
  TSheetMaterial none("x", 0, 0, 0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(none.GetZPuansonMatrytsya(1), 0.04);
}

TEST(SheetMaterials, RowsAndNames)
{
  EXPECT_EQ(Materials.Index("ст5"), 0);  // the stored names carry their blanks
  EXPECT_EQ(Materials.Index(Padded("ст5")), 5);
  EXPECT_EQ(Materials.Index(Padded("25хгса")), 30);
  EXPECT_EQ(Materials.Index(Padded("30хгса")), 32);
  EXPECT_EQ(Materials.AMaterials[32].Pt, 0);
  EXPECT_EQ(Materials.AMaterials[32].Uvz, 0);
  EXPECT_EQ(Materials.AMaterials[33].Pt, 85);
  EXPECT_EQ(Materials.AMaterials[33].Uvz, 4.5);
  EXPECT_EQ(Materials.AName[60], Padded("бр.оф6.5-0.15"));
  EXPECT_EQ(Materials.AName[65], Padded("лс59-1"));
  const TSheetMaterial& last = Materials.AMaterials[65];
  EXPECT_EQ(last.SV, 45);
  EXPECT_EQ(last.SSR, 37);
  EXPECT_EQ(last.Uv, 8.5);
  EXPECT_EQ(last.Kou, 5);
  // Every row's name is 15 single-byte characters.
  for (Integer i = 0; i < Materials.AMaterials.Count; ++i)
    EXPECT_EQ(Materials.AMaterials[i].Name.Length(), 15) << i;
  EXPECT_EQ(Materials.AMaterials.FCapacity, 10);
  EXPECT_EQ(Materials.AName.FCapacity, 64);
}
