// The sheet format selector and the material table.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Service/Modeler/drLeafSelector.h"

namespace {

TEST(LeafSelector, ChoosesTheFirstFormatWhoseRuleHolds)
{
  const TLeafSelector& s = TLeafSelector::Instance();
  // extent, then format and orientation
  const std::tuple<Real, Real, Integer, Integer> cases[] = {
    {169, 266, 4, 0},    // A4 portrait
    {170, 267, 3, 0},    // 210 is not below 210; 297 + 55 < 420
    {200, 200, 3, 1},    // 240 > 235 adds 55: 285 < 297
    {300, 300, 2, 1},
    {300, 500, 2, 0},    // 340 x 530: too tall for A2 landscape (530 > 420), fits A2 portrait
    {379, 563, 2, 0},    // 419 x 593: A2 portrait to the last millimetre
    {380, 500, 1, 1},    // 420 is not below 420: A1 landscape
    {500, 500, 1, 1},
    {500, 700, 1, 0},
    {2000, 2000, 0, 1},  // otherwise A0 landscape
  };
  for (const auto& [dx, dy, format, orientation] : cases) {
    Integer f = -1, o = -1;
    s.ChoiceFormat(dx, dy, f, o);
    EXPECT_EQ(f, format) << dx << " x " << dy;
    EXPECT_EQ(o, orientation) << dx << " x " << dy;
  }
}

TEST(LeafSelector, UpperLeftCornerOfTheDrawingField)
{
  const TLeafSelector& s = TLeafSelector::Instance();
  const std::tuple<Integer, Integer, Real> cases[] = {
    {4, 1, 180}, {4, 0, 267}, {0, 0, 1158}, {0, 1, 810}, {3, 1, 267}, {1, 0, 810}, {9, 0, 1158},
  };
  for (const auto& [format, orientation, top] : cases) {
    Real x = 0, y = 0;
    s.GetLeafLeftUp(format, orientation, x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, top) << format << "/" << orientation;
  }
  ASSERT_EQ(s.ASize.Count, 10);
  EXPECT_EQ(s.ASize[9].x, 297);
  EXPECT_EQ(s.ASize[9].y, 210);
  EXPECT_EQ(&s, &TLeafSelector::Instance());
}

TEST(LeafSelector, FitsTheSmallestSheetThatHoldsTheDrawingClearOfTheBlocks)
{
  // The drawing starts 10 inside the frame (x 30); it must end 10 inside
  // it and keep 10 from the title block (to 60 from the bottom) or from the
  // requirements' block standing 5 above it (to 65 + its height).
  struct Case {
    Real dx, dy, Requirements;
    Boolean Fits;
    Integer Format, Orientation;
    Real Top;
  } cases[] = {
      {150, 100, 0, true, 4, 0, 282},    // A4 portrait, clear above the title block
      {165, 212, 0, true, 4, 0, 282},    // its whole field: 30..195 x 70..282
      {166, 100, 0, true, 4, 1, 195},    // one wider: A4 landscape
      {170, 100, 100, true, 3, 0, 405},  // a tall block takes A4 landscape's height
      // Views 220 x 240 with two lines of requirements (16 high) fit A3
      // portrait (down to 165, clear of 65 + 16 + 10); a block of 100 would
      // have taken A2.
      {220, 240, TLeafSelector::RequirementsHeight(2), true, 3, 0, 405},
      {220, 240, 100, true, 2, 0, 579},
      {700, 500, 0, true, 1, 1, 579},    // A1 landscape
      {2000, 100, 0, false, 0, 1, 825},  // no sheet: the largest
  };
  TLeafSelector s;
  for (const Case& c : cases) {
    Integer f = -1, o = -1;
    Real x = 0, y = 0;
    EXPECT_EQ(s.FitFormat(c.dx, c.dy, c.Requirements, f, o, x, y), c.Fits) << c.dx << " x " << c.dy;
    EXPECT_EQ(f, c.Format) << c.dx << " x " << c.dy;
    EXPECT_EQ(o, c.Orientation) << c.dx << " x " << c.dy;
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, c.Top) << c.dx << " x " << c.dy;
  }
  // The shared selector is the one installed until it is taken back.
  TLeafSelector mine;
  TLeafSelector* before = TLeafSelector::Install(&mine);
  EXPECT_EQ(&TLeafSelector::Instance(), &mine);
  EXPECT_EQ(TLeafSelector::Install(before), &mine);
}

TEST(MaterialTable, ThirteenRowsOfSteelDensityAndPaddedNames)
{
  ASSERT_EQ(AMaterial.Count, 13);
  for (Integer i = 0; i < AMaterial.Count; ++i) {
    EXPECT_EQ(AMaterial[i].Density, 7800) << i;
    EXPECT_EQ(AMaterial[i].Name.Length(), 31) << i;
    EXPECT_EQ(AMaterial[i].Location.Length(), 42) << i;
  }
  EXPECT_EQ(AMaterial[1].Location.toUtf8(), "Material:V2841BAA5D9BA498CABDE810A39861298");
  EXPECT_EQ(AMaterial[0].Location.toUtf8(), std::string(42, ' '));
  EXPECT_EQ(AMaterial[10].Location.toUtf8(), std::string(42, ' '));
  // Latin letters where the host library spells them so.
  EXPECT_EQ(AMaterial[5].Name.toUtf8().substr(0, 1), "C");
  const std::string row6 = AMaterial[6].Name.toUtf8();
  EXPECT_EQ(row6.substr(0, 1), "C");
  EXPECT_EQ(row6.substr(3, 1), "a");  // after the two bytes of "т"
  EXPECT_EQ(row6.rfind("Cтaль 3  ГОСТ 380-94", 0), 0u);
  EXPECT_EQ(AMaterial[12].Name.toUtf8().rfind("Сталь 40Х13 ГОСТ 4543-71 ", 0), 0u);
}

}  // namespace
