// The die assembly's build: the fixed insertion order of the die's parts at
// the running heights of the stacked die set, the stroke marks of the moving
// parts, the punch pass with the punch companions, and the hot points of the
// die set's main sizes.
#include "VizIdav/DieSource/DieSet/DieStamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieStampDrawing.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "VizIdav/Source/Punch/PunchCompanions.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "VizIdav/Source/Punch/TPuansons.h"

namespace {

/// A number in the variable lists: two decimals, a point, right-aligned in 7.
Str Num(Real v) { return Str(v, 2, true, 7); }

/// The mover as every build starts: nothing moves, K 0, the full stroke.
void PresetMover(const Str& fullStroke)
{
  P7K::ADP.ClearFdX();
  P7K::ADP.ClearFdY();
  P7K::ADP.ClearFdZ();
  P7K::ADP.AK().Let(Real(0));
  P7K::ADP.SetVars(fullStroke);
}

/// Drops the hot points an earlier build left marked removed; the others keep
/// their order, their markers and their colours.
void DropRemovedHotPoints(THotPointsData& H)
{
  Integer kept = 0;
  for (Integer i = 0; i < H.Count; ++i) {
    if (H[i].State == THotPointData::stRemoved)
      continue;
    if (kept != i) {
      THotPointData& to = H[kept];
      static_cast<TAdvColor&>(to) = static_cast<const TAdvColor&>(H[i]);
      to.Obj = H[i].Obj;
      to = H[i];
    }
    ++kept;
  }
  for (Integer i = kept; i < H.Count; ++i)
    H[i].Obj = nullptr;  // the dropped markers go with their entries
  H.Count = kept;
}

/// One further linked value of a hot point.
struct TLinked {
  const char* Name;
  Real* Value;
};

/// Adds the hot point bound to x and y at height z, then its further linked
/// values and, when given, its caption, to the very hot point Add2D made or
/// made active again.
void AddHotPoint(THotPointsData& H, Real& x, Real& y, Real z, std::initializer_list<TLinked> further,
                 const char* caption = nullptr)
{
  THotPointData probe;
  probe.SetData(&x, &y);
  Integer index = H.IndexData(probe);
  H.Add2D(x, y, z);
  if (index < 0)
    index = H.Count - 1;
  THotPointData& hp = H[index];
  for (const TLinked& l : further) {
    TIdVariable v;
    v.Set(*l.Value, Str(l.Name));
    hp.Add(v);
  }
  if (caption)
    hp.Caption = Str(caption);
}

/// The four column positions and which of them the layout uses.
struct TColumns {
  TPoint2D C[4];
  Boolean U[4];
};

TColumns ColumnPlaces()
{
  const Integer tpc = TypePlaceColumn.Value();
  const TRect2D& r = ColumnDirect;
  TColumns c;
  c.C[0] = TPoint2D(r.LD.x, r.RU.y);
  c.C[1] = TPoint2D(r.RU.x, r.LD.y);
  c.C[2] = TPoint2D(r.RU.x, r.RU.y);
  c.C[3] = TPoint2D(r.LD.x, r.LD.y);
  c.U[0] = tpc != tpcTwoRight;
  c.U[1] = true;
  c.U[2] = tpc == tpcThreeColumn || tpc == tpcFourColumn || tpc == tpcTwoRight;
  c.U[3] = tpc == tpcFourColumn;
  return c;
}

/// The four corners of an outline in the insertion order of the fasteners:
/// (LD.x, RU.y), (LD.x, LD.y), (RU.x, RU.y), (RU.x, LD.y).
void AddCorners(TModeler3D& M, const TRect2D& r, Real z, Integer detail, Boolean reversed)
{
  M.AddDetail(r.LD.x, r.RU.y, z, detail, 0, reversed);
  M.AddDetail(r.LD.x, r.LD.y, z, detail, 0, reversed);
  M.AddDetail(r.RU.x, r.RU.y, z, detail, 0, reversed);
  M.AddDetail(r.RU.x, r.LD.y, z, detail, 0, reversed);
}

/// Two dowel pins of the die set, one on each fastener line, diagonally:
/// (Xl, RU.y) and (Xr, LD.y) of the pins' outline.
void AddPins(TModeler3D& M, const TRect2D& r, Real z, Integer detail, Boolean reversed)
{
  M.AddDetail(PlaneDirect.Xl, r.RU.y, z, detail, 0, reversed);
  M.AddDetail(PlaneDirect.Xr, r.LD.y, z, detail, 0, reversed);
}

/// Four screws of the die set, two on each fastener line: (Xl, RU.y),
/// (Xl, LD.y), (Xr, RU.y), (Xr, LD.y) of the screws' outline.
void AddScrews(TModeler3D& M, const TRect2D& r, Real z, Integer detail, Boolean reversed)
{
  M.AddDetail(PlaneDirect.Xl, r.RU.y, z, detail, 0, reversed);
  M.AddDetail(PlaneDirect.Xl, r.LD.y, z, detail, 0, reversed);
  M.AddDetail(PlaneDirect.Xr, r.RU.y, z, detail, 0, reversed);
  M.AddDetail(PlaneDirect.Xr, r.LD.y, z, detail, 0, reversed);
}

/// While it lives the build's borrowed modeler references stand; at its end
/// (normal or by an exception) they are all cleared: the part's own and
/// every one pointed at a punch companion.
class TModelerReferences
{
public:
  explicit TModelerReferences(TDetail& iPart) : Part(iPart) {}
  ~TModelerReferences()
  {
    for (TClassId* c : Companions)
      c->M.Free();  // borrowed: nothing is deleted
    Part.DropModeler();
  }
  TModelerReferences(const TModelerReferences&) = delete;
  TModelerReferences& operator=(const TModelerReferences&) = delete;

  /// Points the companion at the kernel modeler (an owned one goes first).
  void Bind(TClassId& c, P7K::TModelerP7K& M)
  {
    c.M.Assign(M);
    if (std::find(Companions.begin(), Companions.end(), &c) == Companions.end())
      Companions.push_back(&c);
  }

private:
  TDetail& Part;
  std::vector<TClassId*> Companions;
};

}  // namespace

TDieLevels DieStackLevels()
{
  TDieLevels l;
  Real* H = l.H;
  H[1] = PlateDnThickness;
  H[2] = H[1] + StampPuansonDnThickness;
  H[3] = H[2] + Bufer.DnThickness;
  H[4] = H[3] + Slab.DnThickness;
  H[5] = H[4] + (ControlModel.ExistDetail(dsPryzymZorstkyj) ? PlaneDirect.Thickness : DetailThickness);
  H[6] = H[5] + SlabPress.Thickness;
  H[7] = H[6] + StampAirStratumThickness;
  H[8] = H[7] + Slab.UpThickness;
  H[9] = H[8] + Bufer.UpThickness;
  H[10] = H[9] + StampPuansonUpThickness;
  H[11] = H[10] + PlateUpThickness;
  H[12] = H[11] + Base.UpThickness;
  return l;
}

Real EjectorFloor(const TPuanson& LowerPunch) { return PlateDnThickness + LowerPunch.W[5] + DetailThickness; }

namespace {

/// The pass over the punch set: each punch's body at its height with its
/// stroke marks, and its companion's parts built into the assembly.
void InsertPunches(TModeler3D& M, P7K::TModelerP7K* kernel, TModelerReferences& refs, const TDieLevels& L,
                   const Str& stroke, const Str& full)
{
  const TPuansons& set = DieCfg.Puansons;
  if (set.Count > TDieStamp::MaxPunchSuffix + 1)
    Messager.LiftBox(Str(::DC("Пуансонов больше 256: в сборку вставлены первые 256")), TMessager::toAlways);
  const Integer count = std::min<Integer>(set.Count, TDieStamp::MaxPunchSuffix + 1);
  for (Integer i = 0; i < count; ++i) {
    const TPuanson& p = set[i];
    const Boolean lower = p.pP == ppDn;
    if (lower)
      P7K::ADP.ClearFdZ();
    else
      P7K::ADP.SetFdZ(stroke);
    Real z = lower ? PlateDnThickness : L.H[10];
    Boolean ownStroke = false;
    if (p.tP == tpInsert) {
      z += lower ? StampPuansonDnThickness + Bufer.DnThickness : -(StampPuansonUpThickness + Bufer.UpThickness);
    } else if (p.tP == tpSpringOust) {
      if (const TSpringOust* s = p.SpringOust()) {
        z += lower ? s->SpringH : -s->SpringH;
        if (lower) {
          // A lower spring ejector follows its own travel as the die opens.
          const Real k = std::fabs(DieLenMove) <= 2e-6 ? 0 : s->LenMove / DieLenMove;
          z += std::min<Real>(0, k) * DieLenMove;
          P7K::ADP.SetFdZ(stroke);
          P7K::ADP.SetVars(TDieStamp::SpringOustVariables(k));
          ownStroke = true;
        }
      }
    }
    if (p.tP != tpGeometry)
      M.AddDetail(0, 0, z, dsPuanson, i, false);

    if (TClassId* c = p.PInfo) {
      if (kernel)
        refs.Bind(*c, *kernel);
      TModeler3D& into = kernel ? static_cast<TModeler3D&>(*kernel) : M;
      if (p.tP == tpBOust && lower && c->Id() == tHolder) {
        const THolder& h = static_cast<const THolder&>(*c);
        h.dr3D(into, h.X, h.Y, -Base.DnThickness, i);
      } else if (p.tP == tpCut && lower && c->Id() == tCrossArm) {
        const TCrossArm& a = static_cast<const TCrossArm&>(*c);
        a.dr3D(into, a.x, a.y, L.H[10] - StampPuansonUpThickness - Bufer.UpThickness, i, EjectorFloor(p));
      } else if (p.tP == tpSpringOust && c->Id() == tSpringOust) {
        const TSpringOust& s = static_cast<const TSpringOust&>(*c);
        s.dr3D(into, s.X, s.Y, z - s.SpringH, i);
      }
    }
    if (ownStroke)
      P7K::ADP.SetVars(full);  // the punches after it follow the full stroke
  }
}

}  // namespace

Str TDieStamp::StrokeExpression() { return Str("Max(MinK,Min(MaxK,K))*LenMove"); }

Str TDieStamp::FullStrokeVariables() { return Str("MinK, 0, MaxK, 1, LenMove,") + Num(DieLenMove); }

Str TDieStamp::LateStartVariables()
{
  return Str("MinK,") + Num(0.2) + Str(", MaxK, 1, LenMove,") + Num(DieLenMove);
}

Str TDieStamp::SpringOustVariables(Real k)
{
  return Str("MinK, 0, MaxK,") + Num(k) + Str(", LenMove,") + Num(DieLenMove);
}

void TDieStamp::dr3D(Integer) const
{
  // The references are cleared on every way out; the object is one of the
  // die's process-wide part objects, never a constant one.
  TModelerReferences refs(const_cast<TDieStamp&>(*this));
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  P7K::TModelerP7K* kernel = dynamic_cast<P7K::TModelerP7K*>(&M);
  THotPointsData& H = DieCfg.HotPointsData;

  DropRemovedHotPoints(H);
  H.MarkRemoved();
  ControlModel.SetCurrent(M, dsZbirneKreslennya, 0);
  M.drCreate3D(false, false, M.R2->DI.fileName + Str(".a3d"), ControlModel.NameDet(dsZbirneKreslennya, 0), Str());

  const Str stroke = StrokeExpression();
  const Str full = FullStrokeVariables();
  const Str late = LateStartVariables();
  PresetMover(full);
  try {
    const TDieLevels L = DieStackLevels();
    const Real* Hl = L.H;
    const auto exists = [](Integer d) { return ControlModel.ExistDetail(d); };
    Real& Xl = PlaneDirect.Xl;
    Real& Xr = PlaneDirect.Xr;
    const TColumns cols = ColumnPlaces();

    // The fixed lower half.
    const Real zDn = -Base.DnThickness;
    AddPins(M, SocketPinDn, zDn, dtShtyftDn, true);
    if (exists(dsPlankaNapravlyauchaLiva)) {
      M.AddDetail(Xl, SocketPinDn.LD.y, zDn, dtShtyftDn, 0, true);
      M.AddDetail(Xr, SocketPinDn.RU.y, zDn, dtShtyftDn, 0, true);
    }
    AddScrews(M, SocketScrewDn, zDn + SocketScrewDn.HeadLen, dtVyntDn, true);
    for (Integer c = 0; c < 4; ++c)
      if (cols.U[c])
        M.AddDetail(cols.C[c].x, cols.C[c].y, 0, dsKolonka1, 0, false);
    for (Integer c = 0; c < 4; ++c)
      ClampColumn.Add(cols.C[c].x, cols.C[c].y, 0, ColumnDirect.Radius, true, cols.U[c]);
    M.AddDetail(0, 0, 0, dsOsnovaDn, 0, false);
    AddHotPoint(H, Base.LD.x, Base.LD.y, Hl[1],
                {{"Base.RU.x", &Base.RU.x},
                 {"Base.RU.y", &Base.RU.y},
                 {"Base.DnThickness", &Base.DnThickness},
                 {"Base.UpThickness", &Base.UpThickness}});
    if (PlateDnThickness != 0)
      M.AddDetail(0, 0, Hl[1], dsPlytkaDn, 0, false);
    M.AddDetail(0, 0, Hl[2], dsPuansonotrymachDn, 0, false);
    AddCorners(M, DnDistBolt, Hl[3], dtSpringDn, true);
    AddCorners(M, DnDistBolt, Hl[3], dsDnDystVynt, true);
    if (exists(dsDnDystVynt))
      AddHotPoint(H, DnDistBolt.LD.x, DnDistBolt.LD.y, Hl[3],
                  {{"Xr", &DnDistBolt.RU.x},
                   {"RU.y", &DnDistBolt.RU.y},
                   {"R", &DnDistBolt.Radius},
                   {"TR", &DnDistBolt.ThreadRadius}});
    M.AddDetail(0, 0, Hl[3], dsBuferDn, 0, false);
    if (StepFix.Type.Value() == TDieStepFixStrip::tsfFiksatorPruzynnyjDn)
      M.AddDetail(StepFix.LD.x, StepFix.LD.y, Hl[4], dsFiksatorPruzynnyj, 0, false);
    M.AddDetail(0, 0, Hl[4], dsMatrytsyaDn, 0, false);
    M.AddDetail(StepFix.LD.x, StepFix.LD.y, Hl[4], dsFiksatorGrybkovyj, 0, false);
    AddCorners(M, DirectPin, Hl[4] + DirectPin.CollarHeight - DirectPin.HCFitHeight, dsFiksatorPolosy, false);
    M.AddDetail(0, 0, Hl[4], dsLotok, 0, false);
    M.AddDetail(0, 0, Hl[4] + PlaneDirect.Thickness, dsPlankaNapravlyauchaLiva, 0, false);
    M.AddDetail(0, 0, Hl[4] + PlaneDirect.Thickness, dsPlankaNapravlyauchaPrava, 0, false);
    // The chute's screws, heads on the rails, down through the holes of the
    // rails and the chute on the rails' fastener lines.
    if (exists(dtVyntLotka) && exists(dsLotok))
      for (Real x : {Xl, Xr})
        for (Real y : {ArraysParameter::X[10], ArraysParameter::X[9]})
          M.AddDetail(x, y, Hl[4] + PlaneDirect.Thickness, dtVyntLotka, 0, false);
    if (StepFix.Type.Value() == TDieStepFixStrip::tsfFiksatorPruzynnyj)
      M.AddDetail(StepFix.LD.x, StepFix.LD.y, Hl[4], dsFiksatorPruzynnyj, 0, true);

    P7K::ADP.SetVars(late);
    {
      using namespace ArraysParameter;
      const Real x = ZoneDetail.LD.x - Y[21];
      const Real z = Hl[5] - PlaneDirect.Thickness + Z[25];
      const Real half = 0.5 * DieCfg.PlaceDetails.DieStep;
      // One stop for the die, whatever steps it covers: the strip's end
      // comes to it once.
      M.AddDetail(x, half + StepKnife.RU.y, z, dsFiksatorKrok1, 0, false);
      // Its spring round its slide, from the head's inner face to the die
      // plate's side face, on which it bears: the spring's axis (its Z)
      // along +X.
      const TLimitFirstStepCut& S = LimitFirstStepCut;
      const Real xs = x + 2 * S.WidthCollar - S.Len, zs = z - S.Thickness / 2;
      if (exists(dsPruzynaFiksatoraKrok1))
        M.AddDetailAxle(xs, half + StepKnife.RU.y, zs, dsPruzynaFiksatoraKrok1, 0, 0, 1, 0, 0, 0, 1);
    }
    M.AddDetail(StepFix.LD.x, StepFix.LD.y, Hl[6] + StepFix.Thickness, dsPlankaFiksatora, 0, false);
    if (SlabPress.Thickness != 0)
      AddHotPoint(H, SlabPress.LD.x, SlabPress.RU.y, Hl[6],
                  {{"SlabPress.RU.x", &SlabPress.RU.x},
                   {"SlabPress.LD.y", &SlabPress.LD.y},
                   {"SlabPress.Thickness", &SlabPress.Thickness}});
    M.AddDetail(0, 0, Hl[6], dsPryzymZorstkyj, 0, false);

    // The late group: it follows the stroke from K = 0.2.
    P7K::ADP.SetFdZ(stroke);
    if (exists(dsVtulkaUpSlab)) {
      for (Integer c = 0; c < 4; ++c)
        if (cols.U[c])
          M.AddDetail(cols.C[c].x, cols.C[c].y, Hl[7], dsVtulkaUpSlab, 0, false);
      for (Integer c = 0; c < 4; ++c)
        ClampColumn.Add(cols.C[c].x, cols.C[c].y, Hl[7], ColumnPlug.Radius, false, cols.U[c]);
    }
    P7K::ADP.SetVars(late);
    M.AddDetail(0, 0, Hl[8], dsMatrytsyaUp, 0, false);
    AddHotPoint(H, Slab.LD.x, Slab.LD.y, Hl[8],
                {{"Slab.RU.x", &Slab.RU.x},
                 {"Slab.RU.y", &Slab.RU.y},
                 {"SlabDnThickness", &Slab.DnThickness},
                 {"SlabUpThickness", &Slab.UpThickness}});
    M.AddDetail(0, 0, Hl[8], dsBuferOustDetail, 0, false);
    M.AddDetail(0, 0, Hl[8], dsOustDetail, 0, false);
    AddCorners(M, UpDistBolt, Hl[8], dsUpDystVynt, false);
    AddCorners(M, UpDistBolt, Hl[8], dtSpringUp, false);
    if (exists(dsUpDystVynt))
      AddHotPoint(H, UpDistBolt.LD.x, UpDistBolt.LD.y, Hl[8],
                  {{"Xr", &UpDistBolt.RU.x},
                   {"RU.y", &UpDistBolt.RU.y},
                   {"R", &UpDistBolt.Radius},
                   {"TR", &UpDistBolt.ThreadRadius}});
    M.AddDetail(0, 0, Hl[9], dsBuferUp, 0, false);
    M.AddDetail(StepKnife.RU.x + StepKnife.Width, StepKnife.RU.y, Hl[10], dsNizPravyj, 0, false);
    M.AddDetail(StepKnife.LD.x - StepKnife.Width, StepKnife.RU.y, Hl[10], dsNizLivyj, 0, false);

    // The full group: it follows the whole stroke.
    P7K::ADP.SetVars(full);
    P7K::ADP.SetFdZ(stroke);
    M.AddDetail(0, 0, Hl[10], dsPuansonotrymachUp, 0, false);
    InsertPunches(M, kernel, refs, L, stroke, full);
    P7K::ADP.SetVars(full);
    P7K::ADP.SetFdZ(stroke);
    for (Integer c = 0; c < 4; ++c)
      if (cols.U[c])
        M.AddDetail(cols.C[c].x, cols.C[c].y, Hl[11], dsVtulka1, 0, false);
    if (PlateUpThickness != 0)
      M.AddDetail(0, 0, Hl[11], dsPlytkaUp, 0, false);
    for (Integer c = 0; c < 4; ++c)
      ClampColumn.Add(cols.C[c].x, cols.C[c].y, Hl[11], ColumnPlug.Radius, false, cols.U[c]);
    M.AddDetail(0, 0, Hl[12], dsOsnovaUp, 0, false);
    AddPins(M, SocketPinUp, Hl[12], dtShtyftUp, false);
    AddScrews(M, SocketScrewUp, Hl[12] - SocketScrewUp.HeadLen, dtVyntUp, false);
    M.AddDetail(Tail.X, Tail.Y, Hl[12], dsHvostovyk, 0, false);

    // The hot points of the upper half.
    AddHotPoint(H, Tail.X, Tail.Y, Hl[12],
                {{"Tail.Radius", &Tail.Radius}, {"Tail.ThreadRadius", &Tail.ThreadRadius}});
    AddHotPoint(H, ColumnDirect.LD.x, ColumnDirect.LD.y, Hl[12],
                {{"Xr", &ColumnDirect.RU.x},
                 {"RU.y", &ColumnDirect.RU.y},
                 {"ColumnDirect.Radius", &ColumnDirect.Radius},
                 {"ColumnPlug.Radius", &ColumnPlug.Radius},
                 {"ColumnPlug.CollarRadius", &ColumnPlug.CollarRadius},
                 {"ColumnPlug.CollarHeight", &ColumnPlug.CollarHeight}});
    AddHotPoint(H, Xl, SocketScrewDn.LD.y, Hl[12],
                {{"Xr", &Xr}, {"RU.y", &SocketScrewDn.RU.y}, {"R", &SocketScrewDn.Radius}}, "Болт нижний");
    AddHotPoint(H, Xr, SocketScrewUp.RU.y, Hl[12],
                {{"Xl", &Xl}, {"LD.y", &SocketScrewUp.LD.y}, {"R", &SocketScrewUp.Radius}}, "Болт верхний");
    AddHotPoint(H, Xl, SocketPinDn.LD.y, Hl[12],
                {{"Xr", &Xr}, {"RU.y", &SocketPinDn.RU.y}, {"R", &SocketPinDn.Radius}}, "Штифт нижний");
    AddHotPoint(H, Xr, SocketPinUp.RU.y, Hl[12],
                {{"Xl", &Xl}, {"LD.y", &SocketPinUp.LD.y}, {"R", &SocketPinUp.Radius}}, "Штифт верхний");
  } catch (...) {
    // The assembly is left unsaved and the mover as a build finds it.
    try {
      M.drClose3D(false, P7K::tNotExist);
    } catch (...) {
    }
    PresetMover(full);
    throw;
  }
  M.drClose3D(false, P7K::tNotExist);
  diestampdrawing::NoteDieBodies(P7K::ADP.Assembly);  // the specification's quantities
}
