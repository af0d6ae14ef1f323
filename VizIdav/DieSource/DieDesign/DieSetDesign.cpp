// The last steps of the die design: the die set and the block with its
// pillars, bushes and base from the standard catalogue when the user asks
// for them and a row fits, otherwise the pillars, bushes and base laid out by
// rule; then the thickness of every layer of the stack, the stroke, the
// lengths of pillars, bushes, bolts, screws and pins and the die's height.
//
// Die-plan coordinates, mm. The catalogue's select takes criteria (column,
// value): a negative column asks for the first row reaching the value, a
// positive one for the row equal to it or else the last below it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieModel/DieSetTables.h"
#include "VizIdav/DieSource/DieModel/PressMachins.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

/// Catalogue families of the die set.
enum TDieSetFamily : Integer {
  fmPin = 31, fmScrew = 33, fmDistBolt = 39, fmSocketUpDn = 40, fmSocketUp = 41, fmSocketStrong = 42,
  fmBase13110 = 45, fmBase13112 = 48, fmLeaderPin = 50, fmLeaderPinBushing = 52, fmBlockDiagonal = 53,
  fmBlockOneSide = 55
};

/// v to the nearest whole mm, halves away from zero.
Real Nearest(Real v) { return TMathDef::Round(v); }

/// A thickness made of a multiple of 10 less 2 (the rounding of v to 10 is
/// the caller's), raised when it would not leave 10 mm of plate under a bolt
/// hole of depth DepthHole.
Real PlateOverHole(Real Multiple, Real DepthHole)
{
  const Real t = Multiple - 2;
  return t <= DepthHole + 10 ? Divisible(DepthHole + 10, 10.0) - 2 : t;
}

/// p lengthened by the base's thickness away from zero (0 stays 0), then
/// lowered to a multiple of 5: the length of a die-set pin.
Real PinLength(Real p, Real BaseThickness)
{
  const Real l = Zn(p) > 0 ? p + BaseThickness : (Zn(p) < 0 ? p - BaseThickness : 0);
  return MinDivisible(l, 5.0);
}

/// Sets a rectangle from its corners.
void SetRect(TRect2D& R, Real x1, Real y1, Real x2, Real y2)
{
  R.LD.x = x1;
  R.LD.y = y1;
  R.RU.x = x2;
  R.RU.y = y2;
}

/// The plate outline of a die set B wide and L high, about the origin.
void PlateFromSet(Real B, Real L) { SetRect(Slab, -B / 2, -L / 2, B / 2, L / 2); }

/// The die-set screws and pins of a standard die set S (families 41 and 42):
/// both screws at (±A1/2, ±ScrewY), both pins at (±A1/2, ±PinY), taken from
/// the catalogue by the set's diameters and lengths of the upper and lower
/// screws (BU, BD) and pins (PU, PD).
template <typename Set>
void SetSocketFasteners(const Set& S, Real ScrewY, Real PinY)
{
  for (TScrew* sc : {&SocketScrewUp, &SocketScrewDn})
    SetRect(*sc, -S.A1 / 2, -ScrewY, S.A1 / 2, ScrewY);
  for (TPin* p : {&SocketPinUp, &SocketPinDn})
    SetRect(*p, -S.A1 / 2, -PinY, S.A1 / 2, PinY);
  SocketScrewUp.Set(fmScrew, S.BUd / 2, S.BUl);
  SocketScrewDn.Set(fmScrew, S.BDd / 2, S.BDl);
  SocketPinUp.Set(fmPin, S.PUd / 2, S.PUl);
  SocketPinDn.Set(fmPin, S.PDd / 2, S.PDl);
}

/// The rule table of the pillars and bushes: up to a half plate area (mm²),
/// the pillar radius, the bush radius and the bush's collar radius; a last
/// row reached by every larger area, then the end mark.
struct TColumnRow {
  Real HalfArea, ColumnRadius, PlugRadius, PlugCollarRadius;
};
constexpr TColumnRow ColumnRows[] = {
    {10000, 6, 10, 12},    {15000, 8, 13, 15},      {20200, 10, 15, 17},     {24000, 11, 17, 19},
    {28000, 12, 19, 21},   {32000, 14, 21, 22.5},   {40000, 16, 22.5, 25},   {45000, 18, 25, 28},
    {50000, 20, 28, 30},   {55000, 22, 30, 32.5},   {60000, 25, 33.5, 35.5}, {65000, 28, 37.5, 40},
    {70000, 31, 42.5, 45}, {75000, 35, 47.5, 50},   {80000, 40, 52.5, 55},   {95000, 45, 60, 62.5},
    {0, 0, 0, 0}};

/// Sets the opening coefficient to 0 for the time of a full design and gives
/// back the saved value on every way out.
class TOpeningGuard
{
public:
  TOpeningGuard(Real& iK, Boolean Zero) : K(iK), Saved(iK)
  {
    if (Zero)
      K = 0;
  }
  ~TOpeningGuard() { K = Saved; }
  TOpeningGuard(const TOpeningGuard&) = delete;
  TOpeningGuard& operator=(const TOpeningGuard&) = delete;

private:
  Real& K;
  Real Saved;
};

}  // namespace

// ---- Standard die set ------------------------------------------------------------------------

Boolean TDieCfg::SelectSocket(Boolean)
{
  if (TypeSocket.Is(0)) {
    Base.Type = 0;  // the die set is designed by rule: a rectangular base
    return false;
  }
  ABaseDetail.Init();
  const Real W = Slab.RU.x - Slab.LD.x, H = Slab.RU.y - Slab.LD.y, T = Slab.DnThickness;
  switch (TypePressDetail.Value()) {
    case tpdStrong: {
      TSocketStrong_15861_81 s;
      if (!ReadCatalogueRow(ABaseDetail, fmSocketStrong,
                            ABaseDetail.Select(fmSocketStrong, -2, W, -1, H, -4, T), s))
        return false;
      PlateFromSet(s.B, s.L);
      SlabPress.LD = Slab.LD;
      SlabPress.RU = Slab.RU;
      Slab.DnThickness = s.T1;
      SlabPress.Thickness = s.T2;
      StampPuansonUpThickness = s.T3;
      PlateUpThickness = s.T4;
      SetSocketFasteners(s, s.A / 2, s.A / 2 - s.l);
      return true;
    }
    case tpdUp: {
      TSocketUp_15861_81 s;
      if (!ReadCatalogueRow(ABaseDetail, fmSocketUp, ABaseDetail.Select(fmSocketUp, -2, W, -1, H, -5, T), s))
        return false;
      PlateFromSet(s.B, s.L);
      Slab.UpThickness = s.T2;
      Slab.DnThickness = s.T1;
      Bufer.UpThickness = s.T3;
      UpSpring.Height = s.T3;
      StampPuansonUpThickness = s.T4;
      PlateUpThickness = s.T5;
      SlabPress.Thickness = 0;
      StampAirStratumThickness = 0;
      if (DieControlModel.ExistDetail(dsUpDystVynt))
        UpDistBolt.Set(fmDistBolt, ABaseDetail.Select(fmDistBolt, 1, s.DSc1, 2, s.DSc2, 7, s.DSl));
      SetSocketFasteners(s, s.A2 / 2, s.A2 / 2 + s.l);
      return true;
    }
    case tpdUpDn: {
      // The set gives the outline only; its thicknesses are designed by rule
      // on that outline, so the selection does not count as taken.
      TSocketUpDn_15861_81 s;
      if (ReadCatalogueRow(ABaseDetail, fmSocketUpDn, ABaseDetail.Select(fmSocketUpDn, -2, W, -1, H, -5, T), s))
        PlateFromSet(s.B, s.L);
      return false;
    }
    default: return false;  // no standard die set for a lower pad alone or for bending
  }
}

// ---- Standard block --------------------------------------------------------------------------

Boolean TDieCfg::SelectBase(Boolean, Real L, Real B)
{
  if (Base.Type.Is(0))
    return false;
  ABaseDetail.Init();
  const Real Hu = PlateUpThickness + StampPuansonUpThickness + Bufer.UpThickness + Slab.UpThickness + DieLenMove +
                  StampAirStratumThickness + SlabPress.Thickness;
  const Real Hs = Hu + (DieControlModel.ExistDetail(dsPryzymZorstkyj) ? PlaneDirect.Thickness : 0) +
                  Slab.DnThickness + Bufer.DnThickness + StampPuansonDnThickness + PlateDnThickness;

  // The block's values the design reads, whichever family it comes from:
  // base thicknesses, pillar diameter, pillar places, the block's width and
  // the codes of its pillar and bush rows.
  struct {
    Real h, h1, d, A, A1, A2, B, pin1, pin2, bush1, bush2;
  } k{};
  Integer baseFamily = 0;
  const Boolean diagonal = TypePlaceColumn.Is(tpcTwoDiagonal);
  if (diagonal) {
    TBlock_13124_83_1 b;
    if (!ReadCatalogueRow(ABaseDetail, fmBlockDiagonal, ABaseDetail.Select(fmBlockDiagonal, -6, B, -5, L, -10, Hs),
                          b))
      return false;
    k = {b.h, b.h1, b.d1, 0, b.A1, b.A2, b.B, b.LP1c1, b.LP1c2, b.LP1Bc1, b.LP1Bc2};
    baseFamily = fmBase13110;
  } else if (TypePlaceColumn.Is(tpcTwoRight)) {
    TBlock_13125_83 b;
    if (!ReadCatalogueRow(ABaseDetail, fmBlockOneSide, ABaseDetail.Select(fmBlockOneSide, -6, B, -5, L, -9, Hs), b))
      return false;
    k = {b.h, b.h1, b.d, b.A, b.A1, 0, b.B, b.LPc1, b.LPc2, b.LPBc1, b.LPBc2};
    baseFamily = fmBase13112;
  } else {
    return false;
  }

  // A block whose base has no standard row is not taken at all: the rule
  // design runs on the die model as it was, and the base keeps its row.
  const TDTable* baseTable = ABaseDetail.GetTable(baseFamily);
  const Integer baseRow = ABaseDetail.Select(baseFamily, -4, B, -3, L);
  const Integer baseColumns = diagonal ? ColumnsOf<TBase_13110_83>() : ColumnsOf<TBase_13112_83_1>();
  if (!baseTable || baseRow < 1 || baseRow >= baseTable->Count || baseTable->Params < baseColumns)
    return false;

  Base.DnThickness = k.h;
  Base.UpThickness = k.h1;
  UpDistBolt.DepthHole = k.h1 - UpDistBolt.Len + UpDistBolt.CollarHeight + PlateUpThickness + StampPuansonUpThickness +
                         Bufer.UpThickness + UpDistBolt.ThreadLen;

  TLeaderPin_13118_83 pin;
  if (ReadCatalogueRow(ABaseDetail, fmLeaderPin, ABaseDetail.Select(fmLeaderPin, 2, k.pin2, 1, k.pin1), pin)) {
    ColumnDirect.Radius = ColumnDirect.OFRadius = ColumnDirect.FRadius = ColumnDirect.CollarRadius = pin.D / 2;
    ColumnDirect.FLen = Base.DnThickness - 1;
    ColumnDirect.Len = pin.L - ColumnDirect.FLen;
  }
  TLeaderPinBushing_13120_83 bush;
  if (ReadCatalogueRow(ABaseDetail, fmLeaderPinBushing, ABaseDetail.Select(fmLeaderPinBushing, 2, k.bush2, 1, k.bush1),
                       bush)) {
    ColumnPlug.Radius = bush.D / 2;
    ColumnPlug.LPRadius = bush.d / 2;
    ColumnPlug.CollarRadius = bush.D / 2 + 1;
    ColumnPlug.Len = bush.L;
  }
  if (!diagonal) {
    static_cast<TSocketLeaderPinBushing&>(PlugSlabUp) = ColumnPlug;
    static_cast<TSocketLeaderPinBushing&>(PlugSlabDn) = ColumnPlug;
  }

  const Integer n = std::min(baseTable->Params, static_cast<Integer>(std::size(Base.BP.P)));
  std::copy_n(baseTable->Row(baseRow), n, Base.BP.P);
  if (diagonal)
    SetRect(ColumnDirect, -k.A1 / 2, -k.A2 / 2, k.A1 / 2, k.A2 / 2);  // two diagonal corners of it
  else
    SetRect(ColumnDirect, k.A1 - k.B / 2, -k.A / 2, k.A1 - k.B / 2, k.A / 2);
  ColumnDirect.Radius = k.d / 2;
  return true;
}

// ---- Pillars, bushes and base by rule --------------------------------------------------------

void TDieCfg::DesignBaseStamp(Boolean Recalculate)
{
  if (Recalculate) {
    ColumnPlug.Radius = std::max(ColumnPlug.Radius, ColumnDirect.Radius + 4);
    ColumnPlug.CollarRadius = ColumnPlug.Radius + 5;
    return;
  }
  Real left, right;
  if (!TypePlaceColumn.Is(tpcNoColumn)) {
    ColumnDirect.Radius = 10;
    TTable table(ColumnRows, 0, TTable::tcMoreEqu);
    const Real halfArea = (Slab.RU.x - Slab.LD.x) * (Slab.RU.y - Slab.LD.y) / 2;
    table.Get(halfArea, ColumnDirect.Radius, ColumnPlug.Radius, ColumnPlug.CollarRadius);

    ColumnPlug.LPRadius = ColumnDirect.Radius;
    ColumnDirect.OFLen = 0;
    ColumnDirect.OFRadius = ColumnDirect.FRadius = ColumnDirect.Radius;
    ColumnDirect.ThreadRadius = ColumnDirect.ThreadLen = ColumnDirect.Key = 0;
    const Boolean clamps = FixColumn.Is(2);
    ColumnDirect.CollarHeight = clamps ? 6.3 : 0;
    ColumnDirect.CollarRadius = ColumnDirect.Radius + (clamps ? 4 : 0);
    static_cast<TSocketLeaderPinBushing&>(PlugSlabUp) = ColumnPlug;
    static_cast<TSocketLeaderPinBushing&>(PlugSlabDn) = ColumnPlug;

    // Room for the bushes' collars beside the plates; the side toward which
    // the pressure centre lies grows by its offset.
    const Real d = 2 * ColumnPlug.CollarRadius + 30;
    left = Slab.LD.x - d;
    right = Slab.RU.x + d;
    if (Tail.X > 0)
      right = Nearest(right + Tail.X);
    else
      left = Nearest(left + Tail.X);
  } else {
    left = Slab.LD.x - 25;
    right = Slab.RU.x + 25;
  }
  Base.LD.x = Divisible(left, 5.0);
  Base.RU.x = Divisible(right, 5.0);
  Base.LD.y = Slab.LD.y;
  Base.RU.y = Slab.RU.y;

  const Real inset = 10 + ColumnPlug.CollarRadius;
  ColumnDirect.LD.x = Base.LD.x + inset;
  ColumnDirect.RU.x = Base.RU.x - inset;
  switch (TypePlaceColumn.Value()) {
    case tpcNoColumn: break;
    case tpcTwoColumn: ColumnDirect.LD.y = ColumnDirect.RU.y = Nearest(Tail.Y); break;
    case tpcTwoBehind: ColumnDirect.LD.y = ColumnDirect.RU.y = Nearest(Slab.RU.y - inset); break;
    default:
      ColumnDirect.RU.y = Nearest(Slab.RU.y - inset);
      ColumnDirect.LD.y = Nearest(Slab.LD.y + inset);
      break;
  }
}

// ---- The stack -------------------------------------------------------------------------------

namespace {

Boolean Exists(DcDetail d) { return DieControlModel.ExistDetail(d); }

/// The thickness of every layer of the stack and the stroke, by rule.
void DesignStackThicknesses(TPuansons& Puansons, Real& Stroke)
{
  // Lower base: half as thick again as the die plate and no thinner than the
  // pillar, over the lower bolts' holes.
  Base.DnThickness =
      PlateOverHole(Divisible(std::max(1.5 * Slab.DnThickness, 2 * ColumnDirect.Radius), 10.0), DnDistBolt.DepthHole);

  if (!Exists(dsPlankaNapravlyauchaLiva)) {
    PlaneDirect.Thickness = 0;
  } else {
    const Real t = Nearest(1.5 * DetailThickness);
    PlaneDirect.Thickness = t < 6 ? 5 : t;
  }

  if (vUpPress) {
    Bufer.UpThickness = 20;
    Slab.UpThickness = PlaneDirect.Thickness + 18;
    UpSpring.Height = 20;
  } else {
    Bufer.UpThickness = 0;
    Slab.UpThickness = Exists(dsMatrytsyaUp) ? Slab.DnThickness : 0;
    UpSpring.Height = 0;
  }
  if (vDnPress) {
    Bufer.DnThickness = 20;
    Slab.DnThickness = std::max(Slab.DnThickness, std::max(Puansons.MaxDZ(ppDn, tpInsert) + 10, Real(18)));
    DnSpring.Height = 20;
  } else {
    Bufer.DnThickness = 0;
    DnSpring.Height = 0;
  }

  StampPuansonUpThickness = vUpPuanson ? 18 : 0;
  PlateUpThickness = vUpPuanson ? 5 : 0;
  StampPuansonDnThickness = vDnPuanson && Exists(dsPuansonotrymachDn) ? 18 : 0;
  PlateDnThickness = vDnPuanson ? 5 : 0;

  const Integer kind = TypePressDetail.Value();
  Real gap;
  if (kind != tpdStrong) {
    // A pad: the stroke clears the sheet and the highest punch with its
    // ejector's travel.
    SlabPress.Thickness = 0;
    Stroke = std::max(Nearest(DetailThickness + 5), Real(20));
    Stroke = std::max(Stroke, Nearest(Puansons.MaxDZ(ppUndefined, tpUndefined) + Puansons.OustLenMove() + 5));
    gap = 2 + (kind == tpdBend ? Puansons.MaxDZ(ppUp, tpBend) : 0);
    gap = std::max(MaxDivisible(gap, 10.0), Real(20));
  } else {
    SlabPress.Thickness = 18;
    gap = 20;
    Stroke = Nearest(DetailThickness + 5);
  }
  StampAirStratumThickness = kind == tpdStrong || kind == tpdBend ? gap : 0;
  if (TypePlaceColumn.Is(tpcNoColumn))
    SlabPress.Thickness *= 2;  // without pillars the stripper guides the punches alone

  Base.UpThickness = PlateOverHole(MaxDivisible(0.7 * Base.DnThickness, 10.0), UpDistBolt.DepthHole);

  if (vUpPress && DirectionPress.Is(1))  // the pad is guided by the pillars
    ColumnPlug.Len = Base.UpThickness + PlateUpThickness + StampPuansonUpThickness - 1;
  else
    ColumnPlug.Len = std::max(std::max(PlateUpThickness + StampPuansonUpThickness, Real(10)) + Base.UpThickness - 1,
                              SlabPress.Thickness + StampAirStratumThickness + StampPuansonUpThickness +
                                  PlateDnThickness + Stroke - 1);
  ColumnPlug.CollarHeight = ColumnPlug.Len - Base.UpThickness + 1;
}

/// The height of the closed die: its stack of plates, the stroke taken up.
Real ClosedHeight()
{
  return Base.UpThickness + PlateUpThickness + StampPuansonUpThickness + Bufer.UpThickness + Slab.UpThickness +
         SlabPress.Thickness + StampAirStratumThickness + (Exists(dsPryzymZorstkyj) ? PlaneDirect.Thickness : 0) +
         Slab.DnThickness + Bufer.DnThickness + StampPuansonDnThickness + PlateDnThickness + Base.DnThickness;
}

/// The lengths of bushes, bolts, screws, pins and pillars and the die's
/// height at the opening K of the stroke, from the stack's thicknesses.
void DesignStackLengths(Real Stroke, Real K)
{
  ColumnPlug.FLen = ColumnPlug.LPLen = Base.UpThickness - 1;
  for (auto [bush, plate] : {std::pair{&PlugSlabUp, Slab.UpThickness}, std::pair{&PlugSlabDn, Slab.DnThickness}}) {
    bush->CollarHeight = 6.3;
    bush->LPLen = bush->FLen = plate - 1;
    bush->Len = plate - 1 + 18;
  }

  UpDistBolt.Len = Base.UpThickness - 1 + PlateUpThickness + StampPuansonUpThickness + Bufer.UpThickness +
                   UpDistBolt.ThreadLen;
  DnDistBolt.Len = Base.DnThickness - 1 + PlateDnThickness + StampPuansonDnThickness + Bufer.DnThickness +
                   DnDistBolt.ThreadLen;
  for (TDistanceScrew* b : {&DnDistBolt, &UpDistBolt})
    b->Set(fmDistBolt, b->Radius, b->Len - b->CollarHeight - b->ThreadLen);

  SocketScrewUp.Len = Base.UpThickness + PlateUpThickness + StampPuansonUpThickness +
                      (vUpPress ? 0 : Slab.UpThickness - PlaneDirect.Thickness) - 1;
  SocketScrewDn.Len = Base.DnThickness + PlateDnThickness + StampPuansonDnThickness + SlabPress.Thickness +
                      (vDnPress ? 0 : Slab.DnThickness) - SocketScrewDn.HeadLen - 1;
  // the shortest standard screw reaching the length
  SocketScrewDn.Set(fmScrew, SocketScrewDn.Radius, -(SocketScrewDn.Len - SocketScrewDn.HeadLen));

  SocketPinUp.Len = PinLength(
      PlateUpThickness + StampPuansonUpThickness + (vUpPress ? 0 : Slab.UpThickness - PlaneDirect.Thickness),
      Base.UpThickness);
  SocketPinDn.Len = PinLength(PlateDnThickness + StampPuansonDnThickness + SlabPress.Thickness +
                                  (vDnPress ? 0 : Slab.DnThickness + PlaneDirect.Thickness),
                              Base.DnThickness);
  SocketPinDn.Set(fmPin, SocketPinDn.Radius, SocketPinDn.Len);

  StampThickness = ClosedHeight() + Stroke * K;
  ColumnDirect.FLen = Base.DnThickness - 1;
  ColumnDirect.Len = Nearest(StampThickness - 5) - ColumnDirect.FLen;
}

}  // namespace

Boolean TDieCfg::DesignStampThickness(Boolean Recalculate)
{
  {
    // A full design gives the closed height; a rebuild the height at the
    // current opening.
    const TOpeningGuard opening(K_LenMove, !Recalculate);
    if (!Recalculate)
      DesignStackThicknesses(Puansons, LenMove);
    DesignStackLengths(LenMove, K_LenMove);
  }
  Tail.Evaluate();
  return Tail.Design;
}

Real TDieCfg::ShutHeight() const { return ClosedHeight(); }

Str TDieCfg::PressFault() const
{
  const TPressMachine& Press = PressMachins;
  return Press.ShutHeightFault(ShutHeight());
}

Str TDieCfg::WindowWallFault() const
{
  const Real least = TPuansons::LeastDieWall(DetailThickness);
  std::vector<TPuansons::TWindowWall> thin =
      Puansons.ThinWindowWalls(ppUp, PlaceDetails.DieStep, Slab.DnThickness, least);
  // The thinnest first.
  std::stable_sort(thin.begin(), thin.end(),
                   [](const TPuansons::TWindowWall& a, const TPuansons::TWindowWall& b) { return a.Wall < b.Wall; });
  if (thin.empty())
    return Str();
  const auto u8 = [](const char* Text) { return DC(Str(Text)).toUtf8(); };
  const auto mm = [](Real v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    std::string s = t;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
      s.pop_back();
    return s;
  };
  std::string t = u8("Стенка матрицы между окнами пуансонов под пояском тоньше") + " " + mm(least) + " " + u8("мм") + ":";
  constexpr size_t listed = 10;
  for (size_t i = 0; i < thin.size() && i < listed; ++i) {
    const TPuansons::TWindowWall& w = thin[i];
    t += std::string(i ? ";" : "") + " " + u8("пуансоны") + " " + std::to_string(w.A + 1) + " " + u8("и") + " " +
         std::to_string(w.B + 1) + " - " +
         (w.Wall > 0 ? mm(w.Wall) + " " + u8("мм") : u8("провалы окон сходятся")) + " (" +
         u8("контуры пуансонов в") + " " + mm(w.Apart) + " " + u8("мм") + ")";
  }
  if (thin.size() > listed)
    t += "; " + u8("и ещё пар") + " " + std::to_string(thin.size() - listed);
  t += ". " + u8("Разнесите пуансоны по шагам полосы");
  return Str(t.c_str());
}
