// The sheet format selector and the material table.
#include "Service/Modeler/drLeafSelector.h"

#include "Service/Modeler/drSheetLayout.h"

#include <atomic>

// Picks a sheet for a drawing in two ways: ChoiceFormat applies fixed size rules, while FitFormat
// tests the sheets of ASize against the frame, title block and requirements. ASize holds portrait
// at index 2 * format and landscape right after it, from the largest format to the smallest, and
// FitFormat relies on that order. One selector serves the process, replaceable through Install.
// The material table is separate and is filled once at start-up.
TLeafSelector::TLeafSelector()
  : ASize{{840, 1186}, {1186, 840}, {594, 840}, {840, 594}, {420, 594},
          {594, 420},  {297, 420},  {420, 297}, {210, 297}, {297, 210}}
{
}

namespace {
std::atomic<TLeafSelector*> Installed{nullptr};
}  // namespace

TLeafSelector& TLeafSelector::Instance()
{
  static TLeafSelector selector;
  TLeafSelector* installed = Installed.load();
  return installed ? *installed : selector;
}

TLeafSelector* TLeafSelector::Install(TLeafSelector* Selector) { return Installed.exchange(Selector); }

// Y grows upward from the sheet's bottom edge, so the drawing hangs from the top margin and bottom
// is top minus dY. On a 210 x 297 sheet left is 30 and top is 282, so the drawing may be at most
// 165 wide.
Boolean TLeafSelector::FitFormat(const Real& dX, const Real& dY, const Real& Requirements, Integer& oFormat,
                                 Integer& oOrientation, Real& x, Real& y) const
{
  using L = TSheetLayout;
  const Real m = FitMargin, block = L::BlocksTop(Requirements);
  // From the smallest sheet up, portrait before landscape.
  for (Integer i = ASize.Count - 1; i >= 0; --i) {
    const Integer format = i / 2, orientation = i % 2;
    // Walking i downward meets the odd index first, so the parity is flipped to try portrait
    // first: i = 9 gives index 8 (210 x 297), and i = 8 gives index 9 (297 x 210).
    const Integer at = format * 2 + (1 - orientation);  // portrait first
    if (!ASize.ValidIndex(at))
      continue;
    const Real W = ASize[at].x, H = ASize[at].y;
    const Real left = L::BindingStrip + m, top = H - L::FrameMargin - m, right = left + dX, bottom = top - dY;
    const Boolean inside = right <= W - L::FrameMargin - m && bottom >= L::FrameMargin + m;
    // Either condition is enough: the drawing ends left of the title block, or it stays above the
    // blocks. On a 420 wide sheet the first holds up to right = 220, and the drawing may then
    // reach down to the bottom margin.
    const Boolean clear = right <= W - L::FrameMargin - L::TitleBlockWidth - m || bottom >= block + m;
    if (inside && clear) {
      oFormat = format;
      oOrientation = at % 2;
      x = left;
      y = top;
      return true;
    }
  }
  oFormat = 0;
  oOrientation = 1;
  x = L::BindingStrip + m;
  y = (ASize.ValidIndex(1) ? ASize[1].y : 840) - L::FrameMargin - m;
  return false;
}

// The limits 235 and 112 are the sheet widths 420 and 297 less the title block's 185. For 200 x
// 230 the allowance gives 240 x 260; landscape A3 fails because 260 + 55 is not below 297, and
// portrait A3 holds.
void TLeafSelector::ChoiceFormat(const Real& dX, const Real& dY, Integer& oFormat, Integer& oOrientation) const
{
  const Real MaxX = dX + 40, MaxY = dY + 30;
  struct TRule {
    Boolean Holds;
    Integer Format, Orientation;
  };
  // The first rule that holds decides; the title block takes 55 of the
  // height when the drawing runs over it.
  const TRule rules[] = {
    {MaxX < 210 && MaxY < 297, 4, 0},
    {MaxX < 420 && MaxY + (MaxX > 235 ? TSheetLayout::TitleBlockHeight : 0) < 297, 3, 1},
    {MaxX < 297 && MaxY + (MaxX > 112 ? TSheetLayout::TitleBlockHeight : 0) < 420, 3, 0},
    {MaxX < 594 && MaxY < 420, 2, 1},
    {MaxX < 420 && MaxY < 594, 2, 0},
    {MaxX < 840 && MaxY < 594, 1, 1},
    {MaxX < 594 && MaxY < 840, 1, 0},
  };
  for (const TRule& rule : rules)
    if (rule.Holds) {
      oFormat = rule.Format;
      oOrientation = rule.Orientation;
      return;
    }
  oFormat = 0;
  oOrientation = 1;
}

void TLeafSelector::GetLeafLeftUp(Integer iFormat, Integer iOrientation, Real& x, Real& y) const
{
  Real shortSide = 840, longSide = 1188;
  switch (iFormat) {
    case 1: shortSide = 594, longSide = 840; break;
    case 2: shortSide = 420, longSide = 594; break;
    case 3: shortSide = 297, longSide = 420; break;
    case 4: shortSide = 210, longSide = 297; break;
    default: break;
  }
  // Landscape stands on its long side, so its height is the short one: format 3 gives y = 267 in
  // landscape and 390 in portrait. An unlisted format takes the format 0 sizes.
  const Real height = iOrientation == 1 ? shortSide : longSide;
  x = 40;
  y = height - 30;
}

namespace {

/// A row of the table: the name padded to 31 characters, the reference
/// (42 spaces without one) and the density of steel.
TMaterial Row(const char* Name, const char* Location)
{
  TMaterial m;
  m.Name = Str(Name);
  while (m.Name.Length() < 31)
    m.Name = m.Name + Str(" ");
  m.Location = Location ? Str(Location) : Str(std::string(42, ' ').c_str());
  m.Density = 7800;
  return m;
}

TArrayOf<TMaterial> MakeMaterials()
{
  // Rows are referred to by their position, so inserting or reordering them would give details
  // another material; row 0 is the blank one.
  TArrayOf<TMaterial> table(64, 64);
  const std::pair<const char*, const char*> rows[] = {
    {"", nullptr},
    {"Сталь 45 ГОСТ 1050-88", "Material:V2841BAA5D9BA498CABDE810A39861298"},
    {"Сталь У8А ГОСТ 1435-99", "Material:V8973C09EDA034F3594D8CBBB955FA63C"},
    {"Сталь 20Х ГОСТ 4543-71", "Material:V91274E83CAE0488CBEA16C3159339F07"},
    {"Сталь 30 ГОСТ 1050-88", "Material:V46F3E23141D84A8287064F549C812213"},
    {"Сталь 20 ГОСТ 1050-88", "Material:V399CD8922A934364BF9D3DB1A16B3F75"},
    {"Сталь 3 ГОСТ 380-94", "Material:VEE42F479C7DC43A39F1AFA7F9DC451D9"},
    {"Сталь Х12М ГОСТ 5950-2000", "Material:V1685A0E590354F3F84EBFD8C7400D155"},
    {"Сталь 65Г ГОСТ 14959-79", "Material:VDF14D3B8B28A43448FAD1A66726F0A8C"},
    {"Сталь 35 ГОСТ 1050-88", "Material:V3F2EB04BB2144F66AD9A35D7DAC0C9C6"},
    {"Резина", nullptr},
    {"Проволока 65Г-1,0 ГОСТ 9389-90", nullptr},
    {"Сталь 40Х13 ГОСТ 4543-71", nullptr},
  };
  table.Clear();
  for (const auto& [name, location] : rows)
    table.Add(Row(name, location));
  return table;
}

}  // namespace

// Filled during dynamic initialization, so static objects in other source files must not read it
// from their own constructors.
TArrayOf<TMaterial> AMaterial = MakeMaterials();
