// The press table and the press information sheet.
#include "VizIdav/DieSource/DieModel/PressMachins.h"

#include <sstream>
#include <string>

#include "Service/Core/Dictionary.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/DieSource/DieModel/DieTablesImpl.h"

// Keeps the built-in presses as a table with one chosen row, judges whether a die's closed height
// suits a press, and draws the press sheet. The table's constructor turns each constant row into a
// modifiable press through this assignment; Current then picks the row the conversion operator
// answers. Show draws the scene from that chosen press but the texts from its own object, and asks
// a bound function where the die stands.
TPressMachine& TPressMachine::operator=(const TPressData& D)
{
  Name = D.Name;
  F = D.F;
  A = D.A;
  B = D.B;
  HMin = D.HMin;
  HMax = D.HMax;
  DHv = D.DHv;
  LOust = D.LOust;
  DPrOT = D.DPrOT;
  Dt = D.Dt;
  Dpr = D.Dpr;
  Pp = D.Pp;
  Ph = D.Ph;
  HLmin = D.HLmin;
  HLmax = D.HLmax;
  Hm = D.Hm;
  return *this;
}

void TPressMachine::Show(TGImage& GI, const TRect2DOf<int>& View) const
{
  GI.InitFont("GOST type B", 6);
  // The material sheet does not clear the canvas, so when both are shown this one must be recorded
  // first.
  GI.drClear();

  // The chosen press in the scene, in the frame of the lower base's foot.
  const TPressMachine& P = PressMachins;
  const TPressScenePlace Place = PressScenePlace();
  // Heights count from the foot of the lower base: with a base 40 thick, HMin 106 is drawn at 66
  // above the die's own origin.
  GI.drMtr3D(0, 0, -Place.BaseDnThickness, 1);
  for (Real h : {P.HMin, P.HMax}) {
    GI.drLine3D(-200, 0, h, 200, 0, h);
    GI.drLine3D(0, -200, h, 0, 200, h);
  }
  GI.drCircle(Place.ShankX, Place.ShankY, P.DPrOT / 2);
  GI.drDeleteMtr();

  // The text block in screen pixels.
  DieTables::BeginSheet(GI, View);
  const Real H = 18;
  const Real x = View.RU.x - 380;
  const Real x2 = View.RU.x - 50;
  // The fifteen lines below, 18 apart, end at View.LD.y - 314; the material sheet starts at
  // View.LD.y - 394, so further lines use up that gap.
  Real y = View.LD.y - 44;
  GI.drText(x, y, 0, H, DC("Технические параметры         ") + Name);
  const struct {
    const char* Caption;
    Real Value;
  } lines[] = {
    {"Усилие пресса", F},
    {"Габаритный размер подштамповой плиты", A},
    {"Габаритный размер подштамповой плиты", B},
    {"Минимальная закрытая высота", HMin},
    {"Максимальная закрытая высота", HMax},
    {"Диаметр хвостовика", DHv},
    {"Длина толкателя от пресса до в.плиты", LOust},
    {"Диаметр пров. окна тарелки буфера ", DPrOT},
    {"Диаметр тарелки буфера", Dt},
    {"Диаметр провального окна пресса", Dpr},
    {"Размер паза в подштамповой плите", Pp},
    {"Размер паза хвостовика", Ph},
    {"Минимальный ход пресса", HLmin},
    {"максимальный ход пресса", HLmax},
    {"Высота подачи материала", Hm},
  };
  for (const auto& l : lines) {
    y -= H;
    GI.drText(x, y, 0, H, DC(l.Caption));
    GI.drText(x2, y, 0, H, TString(l.Value, 2, true, 7));
  }
  GI.drPopState();
}

// Both limits belong to the range, and the tolerance keeps rounding in a computed height from
// rejecting a die that just matches one. With limits 106 and 138, 138 fits and 138.1 is too high.
TPressMachine::TShutFit TPressMachine::ShutFit(Real H) const
{
  constexpr Real Eps = 1e-6;
  if (H > HMax + Eps)
    return sfTooHigh;
  if (H < HMin - Eps)
    return sfTooLow;
  return sfFits;
}

namespace {
/// A length in mm as the message shows it: at most two decimals, no
/// trailing zeros.
std::string Millimetres(Real v)
{
  std::ostringstream s;
  s.precision(2);
  s << std::fixed << v;
  std::string t = s.str();
  // The decimal point stops the stripping, so a whole number keeps its own zeros: 200.00 ends as
  // 200, and 12.50 as 12.5.
  t.erase(t.find_last_not_of('0') + 1);
  if (!t.empty() && t.back() == '.')
    t.pop_back();
  return t;
}

/// The name without the blanks a stored name may end in.
std::string Trimmed(const Str& Name)
{
  std::string s = Name.toUtf8();
  // For a name of blanks only, the search gives npos and npos + 1 wraps to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
}  // namespace

// Takes its verdict from ShutFit, so the message and the check share one tolerance. For HMin 106,
// a height of 100 asks for a plate of at least 6 mm.
Str TPressMachine::ShutHeightFault(Real H) const
{
  const TShutFit Fit = ShutFit(H);
  if (Fit == sfFits)
    return Str();
  const auto u8 = [](const char* Text) { return DC(Str(Text)).toUtf8(); };
  std::string t = u8("Закрытая высота штампа") + " " + Millimetres(H) + " " + u8("мм") + " " +
                  (Fit == sfTooHigh ? u8("больше наибольшей") : u8("меньше наименьшей")) + " " +
                  u8("закрытой высоты пресса") + " " + Trimmed(Name) + " (" + Millimetres(HMin) + "-" +
                  Millimetres(HMax) + " " + u8("мм") + "): ";
  if (Fit == sfTooHigh)
    t += u8("штамп не входит в пресс");
  else
    t += u8("нужна подкладная плита толщиной не менее") + " " + Millimetres(HMin - H) + " " + u8("мм");
  return Str(t.c_str());
}

namespace {
TPressScenePlace NoPlace() { return TPressScenePlace(); }
// A constant address initialises this before any start-up code runs, so a reader bound by another
// unit's start-up object is not overwritten.
TPressScenePlaceReader BoundPlace = &NoPlace;
}  // namespace

// Null becomes NoPlace here, which lets PressScenePlace call without a check; the answer is
// likewise never null and can be passed back to restore the earlier binding.
TPressScenePlaceReader SetPressScenePlaceReader(TPressScenePlaceReader Reader)
{
  TPressScenePlaceReader before = BoundPlace;
  BoundPlace = Reader ? Reader : &NoPlace;
  return before;
}

TPressScenePlace PressScenePlace() { return BoundPlace(); }

// One pass fills both lists, so an index in AName is also the index of the press.
TPressMachins::TPressMachins() : APressMachins(CountPresses, 10), AName(CountPresses)
{
  for (const TPressData& d : APressData) {
    TPressMachine m;
    m = d;
    APressMachins.Add(m);
    AName.Add(d.Name);
  }
}

Integer TPressMachins::Index(const TString& Name) const { return DieTables::IndexOf(APressMachins, Name); }

TPressMachins::operator const TPressMachine&() const
{
  // Current itself stays as it is, so an index outside the table is traced again at each
  // conversion.
  return DieTables::RowAt(APressMachins, Current, "TPressMachins");
}

// The built-in presses: name, F, A, B, HMin, HMax, DHv, LOust, DPrOT, Dt, Dpr, Pp,
// Ph, HLmin, HLmax, Hm. The row order is part of the stored configuration;
// the names are byte for byte (some end in a Latin letter).
const TPressData APressData[CountPresses] = {
  {"КД2318А", 63, 300, 200, 106, 138, 40, 60, 60, 0, 80, 13, 13, 10, 45, 0},
  {"К2322", 160, 420, 280, 70, 115, 40, 60, 0, 0, 60, 18, 0, 10, 55, 0},
  {"К2124", 250, 500, 340, 145, 200, 40, 60, 0, 0, 100, 18, 0, 10, 65, 0},
  {"К2324", 250, 500, 340, 145, 200, 40, 60, 0, 0, 100, 18, 0, 10, 65, 0},
  {"К233A", 250, 560, 460, 175, 220, 40, 60, 0, 0, 150, 18, 0, 5, 65, 0},
  {"К2326", 400, 600, 400, 150, 215, 50, 70, 0, 0, 100, 22, 0, 10, 80, 0},
  {"К2128E", 630, 710, 480, 175, 255, 50, 70, 0, 0, 140, 22, 0, 10, 100, 0},
  {"КД2330", 1000, 850, 650, 200, 300, 60, 75, 0, 0, 200, 22, 22, 10, 130, 0},
  {"КА2330", 1000, 850, 650, 200, 300, 60, 75, 0, 0, 200, 22, 22, 25, 130, 0},
  {"К3130A", 1000, 2000, 670, 190, 350, 60, 75, 0, 30, 0, 22, 22, 25, 100, 0},
  {"К-117Д", 1000, 840, 560, 240, 340, 60, 75, 360, 0, 0, 0, 0, 20, 100, 0},
  {"PKRZ-125", 1250, 500, 800, 800, 1125, 60, 75, 0, 0, 1300, 0, 0, 560, 800, 0},
  {"КА3732", 1600, 1970, 1250, 290, 490, 0, 0, 0, 40, 0, 28, 28, 0, 200, 0},
  {"PKZ2501", 2500, 2500, 1250, 43, 443, 40, 60, 0, 40, 0, 28, 28, 0, 400, 0},
  {"К3535А", 3150, 2470, 1250, 320, 570, 40, 60, 0, 40, 40, 28, 28, 0, 400, 0},
  {"PKZ3151", 3150, 2500, 1400, 143, 543, 40, 60, 0, 40, 0, 28, 28, 0, 400, 0},
  {"БВК-250", 2500, 1000, 1500, 490, 490, 0, 0, 0, 0, 1300, 28, 28, 160, 160, 270},
};
// The table is built after its rows, in this unit.
TPressMachins PressMachins;
