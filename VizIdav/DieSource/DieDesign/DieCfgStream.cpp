// The die document stream: the whole die model in the die-package
// feature's parameter block. The layout is tag-less; the current one is
// written, and every older one is read through the table of departures.
#include "VizIdav/DieSource/DieDesign/DieCfgStream.h"

#include <exception>
#include <initializer_list>
#include <utility>

#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Core/ValueRule.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieDesign/DieNotStoredImpl.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace DieStream {

void (*ItemHook)(Integer Item) = nullptr;

namespace {

void Skip(TKmfData& S, Integer Reals)
{
  for (Integer i = 0; i < Reals; ++i)
    S.ReadReal();
}

void ReadReals(TKmfData& S, std::initializer_list<Real*> Fields)
{
  for (Real* f : Fields)
    *f = S.ReadReal();
}

/// An outline stored as left, right, bottom, top.
void ReadOutline(TKmfData& S, TRect2D& R) { ReadReals(S, {&R.LD.x, &R.RU.x, &R.LD.y, &R.RU.y}); }

void ReadOldDistScrew(TKmfData& S, TDistanceScrew& D)
{
  ReadOutline(S, D);
  ReadReals(S, {&D.Radius, &D.ThreadRadius, &D.ThreadLen, &D.CollarRadius, &D.CollarHeight, &D.Len, &D.DepthHole});
}

}  // namespace

const TDeparture Departures[] = {
  {atState, 0, 20, true, [](TKmfData&) {}},
  {atAfterPress, 0, 42, false, [](TKmfData& S) { Skip(S, 2); }},
  {atAfterPress, 0, 55, false, [](TKmfData& S) { StepKnife.Type = S.ReadInteger(); }},
  {atAfterPress, 0, 64, false, [](TKmfData& S) { StepFix.Type = S.ReadInteger(); }},
  {atAfterPress, 0, 42, false, [](TKmfData& S) { Skip(S, 1); }},
  {atAfterFixColumn, 0, 53, false, [](TKmfData& S) { Tail.Type = S.ReadInteger(); }},
  {atTypeBufer, 0, 3, true, [](TKmfData&) { TypeBufer = 0; }},
  {atDirectionPress, 0, 27, true,
   [](TKmfData&) {
     DirectionPress = 0;
     UpDistBolt.Execution = 0;
     DnDistBolt.Execution = 0;
   }},
  {atAfterDirectionPress, 28, 81, false,
   [](TKmfData& S) {
     UpDistBolt.Execution = S.ReadInteger();
     DnDistBolt.Execution = UpDistBolt.Execution.Value();
   }},
  {atTypeSocket, 0, 61, true, [](TKmfData&) { TypeSocket = 0; }},
  {atAfterCountStep, 0, 53, false, [](TKmfData& S) { Tail.CountBolt = S.ReadInteger(); }},
  {atAfterSizes, 0, 46, false, [](TKmfData& S) { Skip(S, 1); }},
  {atAfterZone, 0, 43, false, [](TKmfData& S) { Skip(S, 1); }},
  {atAfterZone, 0, 46, false, [](TKmfData& S) { Skip(S, 1); }},
  {atAfterZone, 0, 59, false, [](TKmfData& S) { Tail.LenContoursCut = S.ReadReal(); }},
  {atSlabBufer, 0, 94, true, [](TKmfData& S) { ReadOutline(S, Slab); }},
  {atSlabPress, 0, 58, true, [](TKmfData& S) { ReadOutline(S, SlabPress); }},
  {atPlaneDirect, 0, 54, true,
   [](TKmfData& S) {
     TDiePlaneDirect& P = PlaneDirect;
     ReadReals(S, {&P.ScrewRadius, &P.Xl, &P.Xr, &P.dX, &P.dY, &P.LenAfterSlab, &P.ScrewYu, &P.ScrewYd});
   }},
  {atBeforeDistScrews, 0, 60, false, [](TKmfData& S) { ReadOutline(S, Base); }},
  {atDistScrews, 0, 44, true,
   [](TKmfData& S) {
     ReadOldDistScrew(S, UpDistBolt);
     ReadOldDistScrew(S, DnDistBolt);
   }},
  {atSocketPins, 0, 44, true,
   [](TKmfData& S) {
     ReadReals(S, {&SocketPinDn.RU.y, &SocketPinDn.LD.y, &SocketPinDn.Radius});
     SocketPinUp = SocketPinDn;
     ReadReals(S, {&SocketPinUp.Len, &SocketPinDn.Len});
   }},
  {atSocketScrews, 0, 45, true,
   [](TKmfData& S) {
     TScrew& D = SocketScrewDn;
     TScrew& U = SocketScrewUp;
     ReadReals(S, {&D.RU.y, &D.LD.y, &U.Len, &D.Len, &D.Radius, &D.HeadLen, &D.HeadRadius});
     U.LD.y = D.LD.y;
     U.RU.y = D.RU.y;
     U.Radius = D.Radius;
     U.HeadRadius = D.HeadRadius;
     U.HeadLen = D.HeadLen;
   }},
  {atPillar, 0, 47, true,
   [](TKmfData& S) {
     TSocketLeaderPin& C = ColumnDirect;
     ReadReals(S, {&C.RU.x, &C.LD.x, &C.RU.y, &C.LD.y, &C.Radius});
     C.FRadius = C.OFRadius = C.Radius;
     C.CollarRadius = C.Radius + 4;
     C.CollarHeight = FixColumn.Value() == 2 ? 6.3 : 0.0;  // 2: held by clamps
   }},
  {atBushes, 0, 50, true,
   [](TKmfData& S) {
     const Real len = S.ReadReal();
     const Real l = S.ReadReal();
     ColumnPlug.Len = len;
     ColumnPlug.CollarHeight = len - l;
   }},
  {atBushes, 0, 47, true, [](TKmfData& S) { ColumnDirect.Len = S.ReadReal(); }},
  {atBushes, 0, 50, true,
   [](TKmfData&) {
     PlugSlabUp = ColumnPlug;
     PlugSlabDn = ColumnPlug;
   }},
  {atBase, 0, 60, true, [](TKmfData&) {}},
  {atAfterStampThickness, 0, 60, false, [](TKmfData& S) { Base.DnThickness = S.ReadReal(); }},
  {atAfterPuansonDn, 0, 94, false,
   [](TKmfData& S) { ReadReals(S, {&Bufer.DnThickness, &Slab.UpThickness, &Slab.DnThickness}); }},
  {atAfterPlateDn, 0, 58, false, [](TKmfData& S) { SlabPress.Thickness = S.ReadReal(); }},
  {atAfterPlateDn, 0, 94, false, [](TKmfData& S) { Bufer.UpThickness = S.ReadReal(); }},
  {atAfterPlateUp, 0, 60, false, [](TKmfData& S) { Base.UpThickness = S.ReadReal(); }},
  {atAfterPlateUp, 0, 54, false, [](TKmfData& S) { PlaneDirect.Thickness = S.ReadReal(); }},
  {atStepKnife, 0, 55, true,
   [](TKmfData& S) {
     TDieStepKnife& K = StepKnife;
     ReadReals(S, {&K.RU.y, &K.LD.y, &K.LD.x, &K.RU.x, &K.Cut, &K.Width});
   }},
  {atStepFix, 0, 57, true, [](TKmfData& S) { ReadReals(S, {&StepFix.LD.x, &StepFix.LD.y, &StepFix.Radius}); }},
  {atDirectPin, 0, 51, true,
   [](TKmfData& S) {
     TStampDirectPin& P = DirectPin;
     ReadReals(S, {&P.Radius, &P.Height, &P.HCRadius, &P.HCHeight, &P.HCFitHeight, &P.CollarRadius,
                   &P.CollarHeight, &P.Len, &P.LD.x, &P.RU.x, &P.LD.y, &P.RU.y});
   }},
  {atTail, 0, 53, true, [](TKmfData& S) { ReadReals(S, {&Tail.Radius, &Tail.Len}); }},
  {atBeforeR, 0, 52, false, [](TKmfData& S) { ArraysParameter::R.fromStream(S); }},
  {atAfterR, 0, 41, false,
   [](TKmfData& S) {
     for (Integer i = 0; i < 4; ++i)
       Skip(S, TArrayOfReal::MaxIndex);
   }},
  {atHotPoints, 0, 22, true, [](TKmfData&) {}},
};
const Integer CountDepartures = static_cast<Integer>(sizeof Departures / sizeof Departures[0]);

}  // namespace DieStream

namespace {

using namespace DieStream;

/// Runs the departures of the stream's version at the place, in table
/// order; true when one of them stands instead of the current value.
Boolean Depart(TPlace Place, TKmfData& S)
{
  const Integer v = S.Version();
  Boolean instead = false;
  for (Integer i = 0; i < CountDepartures; ++i) {
    const TDeparture& d = Departures[i];
    if (d.Place == Place && v >= d.First && v <= d.Last) {
      d.Read(S);
      instead = instead || d.Instead;
    }
  }
  return instead;
}

void Item(Integer N)
{
  if (ItemHook)
    ItemHook(N);
}

/// Reads the items in order with the departures of the stream's version.
void ReadItems(TDieCfg& C, TKmfData& S)
{
  Item(1);
  if (!Depart(atState, S))
    C.State = S.ReadInteger();
  Item(2);
  PressMachins.Current = S.ReadInteger();
  Depart(atAfterPress, S);
  Item(3);
  TypePressDetail.fromStream(S);
  Item(4);
  Materials.Current = S.ReadInteger();

  Item(5);
  TypePlaceColumn.fromStream(S);
  TypeColumn.fromStream(S);
  FixColumn.fromStream(S);
  Depart(atAfterFixColumn, S);
  RecalculatePuansons.fromStream(S);
  TypeDirect.fromStream(S);
  if (!Depart(atTypeBufer, S))
    TypeBufer.fromStream(S);
  if (!Depart(atDirectionPress, S))
    DirectionPress.fromStream(S);
  Depart(atAfterDirectionPress, S);
  if (!Depart(atTypeSocket, S))
    TypeSocket.fromStream(S);

  Item(6);
  CountStep = S.ReadInteger();
  Depart(atAfterCountStep, S);
  AdditionalBoltSocket = S.ReadInteger();
  Item(7);
  ReadReals(S, {&DetailThickness, &ZPuansonMatrytsya});
  Depart(atAfterSizes, S);
  Item(8);
  ZoneDetail.fromStream(S);
  Depart(atAfterZone, S);
  Item(9);
  ReadReals(S, {&C.mdx, &C.mdy});

  Item(10);
  if (!Depart(atSlabBufer, S)) {
    Slab.fromStream(S);
    Bufer.fromStream(S);
  }
  if (!Depart(atSlabPress, S))
    SlabPress.fromStream(S);
  Item(11);
  if (!Depart(atPlaneDirect, S))
    PlaneDirect.fromStream(S);

  Item(12);
  Depart(atBeforeDistScrews, S);
  if (!Depart(atDistScrews, S)) {
    // A screw's record carries its execution only from version 82 on; an
    // older one keeps what item 5 gave it.
    const int up = UpDistBolt.Execution.Value();
    const int dn = DnDistBolt.Execution.Value();
    UpDistBolt.fromStream(S);
    DnDistBolt.fromStream(S);
    if (S.Version() < 82) {
      UpDistBolt.Execution = up;
      DnDistBolt.Execution = dn;
    }
  }
  if (!Depart(atSocketPins, S)) {
    SocketPinUp.fromStream(S);
    SocketPinDn.fromStream(S);
  }
  if (!Depart(atSocketScrews, S)) {
    SocketScrewUp.fromStream(S);
    SocketScrewDn.fromStream(S);
  }
  if (!Depart(atPillar, S))
    ColumnDirect.fromStream(S);
  Item(13);
  if (!Depart(atBushes, S)) {
    ColumnPlug.fromStream(S);
    PlugSlabUp.fromStream(S);
    PlugSlabDn.fromStream(S);
  }
  Item(14);
  if (!Depart(atBase, S))
    Base.fromStream(S);

  Item(15);
  StampThickness = S.ReadReal();
  Depart(atAfterStampThickness, S);
  StampPuansonDnThickness = S.ReadReal();
  Depart(atAfterPuansonDn, S);
  PlateDnThickness = S.ReadReal();
  Depart(atAfterPlateDn, S);
  ReadReals(S, {&StampPuansonUpThickness, &PlateUpThickness});
  Depart(atAfterPlateUp, S);
  StampAirStratumThickness = S.ReadReal();
  Item(16);
  ReadReals(S, {&C.LenMove, &C.K_LenMove});

  Item(17);
  if (!Depart(atStepKnife, S))
    StepKnife.fromStream(S);
  Item(18);
  if (!Depart(atStepFix, S))
    StepFix.fromStream(S);
  Item(19);
  if (!Depart(atDirectPin, S))
    DirectPin.fromStream(S);
  Item(20);
  LimitFirstStepCut.fromStream(S);
  Item(21);
  if (!Depart(atTail, S))
    Tail.fromStream(S);

  Item(22);
  ArraysParameter::X.fromStream(S);
  ArraysParameter::Y.fromStream(S);
  ArraysParameter::Z.fromStream(S);
  Depart(atBeforeR, S);
  ArraysParameter::R.fromStream(S);
  Depart(atAfterR, S);
  Item(23);
  vVyrubka = S.ReadBoolean();
  vGybka = S.ReadBoolean();
  vCompaund = S.ReadBoolean();
  Item(24);
  ChaosValue = S.ReadReal();
  Item(25);
  DieControlModel.Read(S);
  Item(26);
  if (!Depart(atHotPoints, S))
    C.HotPointsData.fromStream(S);
  Item(27);
  Registrator.fromStream(S);
}

/// Error text for an index or choice read out of its range; empty when none is.
Str CheckRanges()
{
  struct TRange {
    const char* Name;
    Integer Value;
    Integer Count;
  };
  const TRange ranges[] = {
      {"PressMachins.Current", PressMachins.Current, CountPresses},
      {"Materials.Current", Materials.Current, CountMaterials},
      {"TypePressDetail", TypePressDetail.Value(), TypePressDetail.Count()},
      {"TypePlaceColumn", TypePlaceColumn.Value(), TypePlaceColumn.Count()},
      {"TypeColumn", TypeColumn.Value(), TypeColumn.Count()},
      {"FixColumn", FixColumn.Value(), FixColumn.Count()},
      {"RecalculatePuansons", RecalculatePuansons.Value(), RecalculatePuansons.Count()},
      {"TypeDirect", TypeDirect.Value(), TypeDirect.Count()},
      {"TypeBufer", TypeBufer.Value(), TypeBufer.Count()},
      {"DirectionPress", DirectionPress.Value(), DirectionPress.Count()},
      {"TypeSocket", TypeSocket.Value(), TypeSocket.Count()},
      {"Tail.Type", Tail.Type.Value(), Tail.Type.Count()},
      {"StepFix.Type", StepFix.Type.Value(), StepFix.Type.Count()},
      {"StepKnife.Type", StepKnife.Type.Value(), StepKnife.Type.Count()},
      {"StepKnife.dStep", StepKnife.dStep.Value(), StepKnife.dStep.Count()},
      {"Base.Type", Base.Type.Value(), Base.Type.Count()},
      {"UpDistBolt.Execution", UpDistBolt.Execution.Value(), UpDistBolt.Execution.Count()},
      {"DnDistBolt.Execution", DnDistBolt.Execution.Value(), DnDistBolt.Execution.Count()},
  };
  for (const TRange& r : ranges)
    if (r.Value < 0 || r.Value >= r.Count)
      return Str(r.Name) + Str(": ") + Str(r.Value) + Str(" is outside 0..") + Str(r.Count - 1);
  return Str();
}

/// Error text for a number that breaks its field's rule (a thickness, a
/// clearance or a stroke below 0, a move, zone or outline that is no number
/// or beyond the model, a numbered size that is no number); empty when none
/// does. The names are those the package's page and drawings give the
/// fields.
Str CheckValues(const TDieCfg& C)
{
  using namespace ValueRule;
  TCheck V;
  V(NonNegativeLength("Толщина детали"), DetailThickness)(NonNegativeLength("Зазор"), ZPuansonMatrytsya);
  for (Real v : {ZoneDetail.LD.x, ZoneDetail.LD.y, ZoneDetail.RU.x, ZoneDetail.RU.y})
    V(Length("Зона детали"), v);
  V(Length("mdx"), C.mdx)(Length("mdy"), C.mdy);
  for (Real v : {Slab.LD.x, Slab.LD.y, Slab.RU.x, Slab.RU.y})
    V(Length("Матрица"), v);
  V(NonNegativeLength("Толщина матрицы"), Slab.UpThickness)(NonNegativeLength("Толщина матрицы"), Slab.DnThickness);
  V(NonNegativeLength("Толщина буфера"), Bufer.UpThickness)(NonNegativeLength("Толщина буфера"), Bufer.DnThickness);
  for (Real v : {SlabPress.LD.x, SlabPress.LD.y, SlabPress.RU.x, SlabPress.RU.y})
    V(Length("Съемник"), v);
  V(NonNegativeLength("Толщина съемника"), SlabPress.Thickness);
  V(NonNegativeLength("Высота штампа"), StampThickness);
  V(NonNegativeLength("Пуансонодержатель нижний"), StampPuansonDnThickness);
  V(NonNegativeLength("Плитка нижняя"), PlateDnThickness);
  V(NonNegativeLength("Пуансонодержатель верхний"), StampPuansonUpThickness);
  V(NonNegativeLength("Плитка верхняя"), PlateUpThickness);
  V(NonNegativeLength("Зазор воздушный"), StampAirStratumThickness);
  V(NonNegativeLength("Ход"), C.LenMove)(Length("Коэффициент раскрытия"), C.K_LenMove);
  for (const TArrayOfReal* A : {&ArraysParameter::X, &ArraysParameter::Y, &ArraysParameter::Z, &ArraysParameter::R})
    for (const TArrayOfReal::TDebugReal& v : A->A)
      V(Finite(A == &ArraysParameter::X   ? "X"
               : A == &ArraysParameter::Y ? "Y"
               : A == &ArraysParameter::Z ? "Z"
                                          : "R"),
        v.Value);
  V(Finite("ChaosValue"), ChaosValue);
  return V.Refusal();
}

/// The choice lists show the item of their value.
void SyncPositions()
{
  for (TEnum* e : {&TypePressDetail, &TypePlaceColumn, &TypeColumn, &FixColumn, &RecalculatePuansons, &TypeDirect,
                   &TypeBufer, &DirectionPress, &TypeSocket, &Tail.Type, &StepFix.Type, &StepKnife.Type,
                   &StepKnife.dStep, &Base.Type, &UpDistBolt.Execution, &DnDistBolt.Execution})
    e->GetCurrent();
}

/// The sizes a block of the current layout does not carry, derived from
/// what it holds the way the full design sets them: the buffer plates and
/// the springs' heights follow the pads, the springs' radius and wire the
/// distance screws, their design flag their own presence; the first-step
/// stop's length spans its zone, its head stands where the zone begins
/// beyond the plate's edge (no farther than its longest reach) and its
/// tooth stands half a millimetre below the rails' top.
void DeriveNotCarried(Integer Version)
{
  TLimitFirstStepCut& stop = LimitFirstStepCut;
  stop.Len = stop.Xr - stop.Xl;
  const Real reach = Slab.LD.x - stop.Xl;
  stop.Reach = reach > stop.WidthCollar && reach <= TLimitFirstStepCut::HeadOut + 1e-9 ? reach : TLimitFirstStepCut::HeadOut;
  LimitFirstStepCut.HeightCollar = PlaneDirect.Thickness - 0.5;
  const int press = TypePressDetail.Value();
  const Boolean upPad = press == tpdUp || press == tpdUpDn;
  const Boolean dnPad = press == tpdDn || press == tpdUpDn;
  if (Version > 94) {
    Bufer.UpThickness = upPad ? 20 : 0;
    Bufer.DnThickness = dnPad ? 20 : 0;
  }
  UpSpring.Height = upPad ? 20 : 0;
  DnSpring.Height = dnPad ? 20 : 0;
  UpSpring.WireRadius = DnSpring.WireRadius = 1.5;
  UpSpring.Radius = UpDistBolt.Radius + 1 + UpSpring.WireRadius;
  DnSpring.Radius = DnDistBolt.Radius + 1 + DnSpring.WireRadius;
  UpSpring.Design = DieControlModel.ExistDet(dtSpringUp);
  DnSpring.Design = DieControlModel.ExistDet(dtSpringDn);
}

/// Reads a block into the reset model; an empty text when it was taken.
Str ReadChecked(TDieCfg& C, TKmfData& S)
{
  const Integer v = S.Version();
  if (v < FirstVersion || v > TKmfData::StreamVersion)
    return Str("the die block's version ") + Str(v) + Str(" is outside ") + Str(FirstVersion) + Str("..") +
           Str(TKmfData::StreamVersion);
  try {
    ReadItems(C, S);
  } catch (const std::exception& e) {
    return Str("the die block could not be read: ") + Str(e.what());
  } catch (...) {
    return Str("the die block could not be read");
  }
  if (S.Error())
    return Str("the die block is cut short or damaged");
  if (CountStep > 3)  // the model only tells 2 and 3 steps apart
    CountStep = 3;
  else if (CountStep < 0)
    CountStep = 0;
  Str Why = CheckRanges();
  if (Why.Empty())
    Why = CheckValues(C);
  if (Why.Empty() && S.BytesLeft() > 0)
    Why = Str(TString("лишние данные после полей блока: ") + TString(static_cast<Integer>(S.BytesLeft())) +
              TString(" байт с байта ") + TString(static_cast<Integer>(S.CurrentPos)));
  return Why;
}

}  // namespace

namespace {
/// Items 1 to 26 of the current layout; the hot points (the last item)
/// only with HotPoints.
void WriteItems(const TDieCfg& C, TKmfData& S, Boolean HotPoints = true);
}  // namespace

void TDieCfg::toStream(TKmfData& S) const
{
  WriteItems(*this, S);
  Registrator.toStream(S);
}

void TDieCfg::BuildInputsToStream(TKmfData& S) const
{
  WriteItems(*this, S, false);
  Registrator.toStream(S);
}

namespace {
void WriteItems(const TDieCfg& C, TKmfData& S, Boolean HotPoints)
{
  const Integer State = C.State;
  const Real mdx = C.mdx, mdy = C.mdy, LenMove = C.LenMove, K_LenMove = C.K_LenMove;
  S.Write(State);
  S.Write(PressMachins.Current);
  TypePressDetail.toStream(S);
  S.Write(Materials.Current);
  for (const TEnum* e : {&TypePlaceColumn, &TypeColumn, &FixColumn, &RecalculatePuansons, &TypeDirect, &TypeBufer,
                         &DirectionPress, &TypeSocket})
    e->toStream(S);
  S.Write(CountStep);
  S.Write(AdditionalBoltSocket);
  S.Write(DetailThickness);
  S.Write(ZPuansonMatrytsya);
  ZoneDetail.toStream(S);
  S.Write(mdx);
  S.Write(mdy);
  Slab.toStream(S);
  Bufer.toStream(S);
  SlabPress.toStream(S);
  PlaneDirect.toStream(S);
  UpDistBolt.toStream(S);
  DnDistBolt.toStream(S);
  SocketPinUp.toStream(S);
  SocketPinDn.toStream(S);
  SocketScrewUp.toStream(S);
  SocketScrewDn.toStream(S);
  ColumnDirect.toStream(S);
  ColumnPlug.toStream(S);
  PlugSlabUp.toStream(S);
  PlugSlabDn.toStream(S);
  Base.toStream(S);
  for (Real v : {StampThickness, StampPuansonDnThickness, PlateDnThickness, StampPuansonUpThickness, PlateUpThickness,
                 StampAirStratumThickness, LenMove, K_LenMove})
    S.Write(v);
  StepKnife.toStream(S);
  StepFix.toStream(S);
  DirectPin.toStream(S);
  LimitFirstStepCut.toStream(S);
  Tail.toStream(S);
  ArraysParameter::X.toStream(S);
  ArraysParameter::Y.toStream(S);
  ArraysParameter::Z.toStream(S);
  ArraysParameter::R.toStream(S);
  S << vVyrubka << vGybka << vCompaund;
  S.Write(ChaosValue);
  DieControlModel.Write(S);
  if (HotPoints)
    C.HotPointsData.toStream(S);
}
}  // namespace

Boolean TDieCfg::fromStream(TKmfData& S)
{
  // The model as it stands: its stream form, what the stream does not
  // carry, and the hot points with their bindings.
  TKmfData saved;
  WriteItems(*this, saved);
  // The registry's edits as they are stored, not stored anew from the
  // present values.
  Registrator.EditedId.toStream2(saved);
  Registrator.EditedStream.toStream(saved);
  const TNotStored kept(*this);
  TArrayOf<THotPointData>& hot = HotPointsData;
  TArrayOf<THotPointData> keptHot(std::move(hot));
  // The registry's edit list itself, its allocation included, for a refusal;
  // a block that is taken reads its own.
  TArrayOf<int> keptIds(std::move(Registrator.EditedId));

  ResetDieModel();
  Phantom = kept.Phantom;
  StreamError = ReadChecked(*this, S);
  if (StreamError.Empty()) {
    SyncPositions();
    DeriveNotCarried(S.Version());
    return true;
  }

  // Refused: the model it held comes back whole.
  const Str why = StreamError;
  std::vector<Byte> bytes;
  saved.to(bytes);
  TKmfData back;
  back.from(bytes);
  ResetDieModel();
  const auto hook = ItemHook;
  ItemHook = nullptr;
  try {
    ReadItems(*this, back);
  } catch (...) {
    // The model's own form always reads back.
  }
  ItemHook = hook;
  SyncPositions();
  hot = std::move(keptHot);
  Registrator.EditedId = std::move(keptIds);
  kept.PutBack(*this);
  StreamError = why;
  return false;
}
