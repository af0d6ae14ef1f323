// The openings of the punch set in the die plates: outlines for sketches,
// cutting windows with their land, clearance zone and relief, fall-through,
// fixing, collar and technological windows, the ejector circles and rod
// holes of the buffer holders and the union of the geometry inserts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Modeler/CutTaper.h"
#include "Service/Geom2D/Contour.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuansons.h"
#include "platform/p7k/PkSolid.h"

namespace {
constexpr Real Band = 2e-6;

/// The play of a holder's seat round a punch's head drawn by its outline.
/// The outline is the head's edges projected, a curve of free form as its
/// chords (ten at the least, about 1 long); the head itself follows the
/// edges and bulges out between those chords, by c^2/8R for a chord c on a
/// bend of radius R (0.03 for a chord of 1 on a radius of 4), so that a seat
/// on the outline itself would be smaller than the head it holds.
constexpr Real SeatPlay = 0.1;

/// Place 0 matches every place and type 0 every type.
Boolean Matches(const TPuanson& P, TPlacePuanson Place, TTypePuanson Type)
{
  return (Place == ppUndefined || P.pP == Place) && (Type == tpUndefined || P.tP == Type);
}

/// Opens the macro group on the first use and closes it when it ends.
class TMacroGroup
{
public:
  TMacroGroup(TModeler3D& iM, const char* iName) : M(iM), Name(iName) {}
  ~TMacroGroup()
  {
    if (Open)
      M.drEndMacro3D();
  }
  TMacroGroup(const TMacroGroup&) = delete;
  TMacroGroup& operator=(const TMacroGroup&) = delete;
  void Start()
  {
    if (!Open)
      M.drMacro3D(DC(Name), true);
    Open = true;
  }
  Boolean Opened() const { return Open; }

private:
  TModeler3D& M;
  const char* Name;
  Boolean Open = false;
};

/// The holder of a lower buffer ejector, or null.
THolder* BuferHolder(const TPuanson& P)
{
  return P.pP == ppDn && P.tP == tpBOust ? P.Holder() : nullptr;
}

/// The rod positions of a holder: the rod at its offset and, when the
/// offset is not nil, the mirrored one.
template <class F>
void ForEachRod(const THolder& H, F&& Rod)
{
  Rod(H.X + H.RodDX, H.Y + H.RodDY);
  if (std::fabs(H.RodDX) > Band || std::fabs(H.RodDY) > Band)
    Rod(H.X - H.RodDX, H.Y - H.RodDY);
}

/// P's seating outline offset by r, in P's frame.
void SeatingInFrame(TModeler3D& M, const TPuanson& P, Real r)
{
  P.MtrInSocket(M);
  P.TTechnologicalBase::drEPrim(M, r, 1);
  P.ClearMtr(M);
}

/// A sketch at the level with P's seating outline offset by r, cut in the
/// direction. A contour error of the kernel is answered by a second cut from
/// the plain outline, after the message when one is given.
void CutSeating(P7K::TModelerP7K& M, const TPuanson& P, Real Level, Real r, zrDirectionTypeEnum Direction, Real Depth,
                Real Angle, const TString* Message)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, Level, 0, TString());
  SeatingInFrame(M, P, r);
  M.drCutExtrusion(Direction, etBlind, Depth, Angle);
  if (M.getResult() != rt_ContourError)
    return;
  if (Message)
    Messager.LiftBox(*Message, TMessager::toAlways);
  M.drPlaneEskis(zrapi::o3d_planeXOY, Level, 0, TString());
  SeatingInFrame(M, P, 0);
  M.drCutExtrusion(Direction, etBlind, Depth, Angle);
}
}  // namespace

// ---- Outlines --------------------------------------------------------------------------------

namespace {
/// Pushes the frame of P's body in the die: a quarter turn, the
/// pressure-centre shift and the punch's step along the strip, whatever
/// InSocket says (as the body is placed).
void PushDieFrame(TModeler3D& M, const TPuanson& P)
{
  const TPunchDieSizes die = PunchDie().Sizes();
  M.drMtr(0, 0, 90, 1);
  M.drMtr(die.mdx, die.mdy, 0, 1);
  M.drMtr(P.dStep * die.DieStep, 0, 0, 1);
}

/// Pops what PushDieFrame pushed.
void PopDieFrame(TModeler3D& M)
{
  for (int i = 0; i < 3; ++i)
    M.drDeleteMtr();
}
}  // namespace

Boolean TPuansons::drEPrim(TModeler3D& M, TPlacePuanson Place, TTypePuanson Type, Real r, Integer tl) const
{
  return drEPrim2(M, Place, Type, Type, r, tl);
}

Boolean TPuansons::drEPrim2(TModeler3D& M, TPlacePuanson Place, TTypePuanson Type, TTypePuanson Type2, Real r,
                            Integer tl) const
{
  Boolean any = false;
  for (Integer i = 0; i < Count; ++i) {
    const TPuanson& p = (*this)[i];
    if (!Matches(p, Place, Type) && !Matches(p, Place, Type2))
      continue;
    any = true;
    const Integer k = p.AEdge.SplitLine.Count;
    if (k >= p.AEdge.Primitivs.Count)
      continue;
    const TContour& outline = p.AEdge.Primitivs[k];
    TCurve2D* offset = std::fabs(r) > Band ? outline.Offset(r) : nullptr;
    // The outline is kept as it was picked on the strip: drawn where the
    // punch's body stands in the die, at its step along the strip.
    PushDieFrame(M, p);
    if (auto* c = dynamic_cast<TContour*>(offset))
      c->drItems(M, tl);
    else
      outline.drItems(M, tl);
    PopDieFrame(M);
    delete offset;
  }
  return any;
}

Boolean TPuansons::PlanPoint(Integer I, TPoint2D& At) const
{
  if (I < 0 || I >= Count)
    return false;
  const TPuanson& p = (*this)[I];
  const Integer k = p.AEdge.SplitLine.Count;
  if (k >= p.AEdge.Primitivs.Count || p.AEdge.Primitivs[k].Count == 0)
    return false;
  const TContour& outline = p.AEdge.Primitivs[k];
  const Integer holes = std::min<Integer>(p.CountLoops(), p.AEdge.Primitivs.Count);
  const auto inside = [&](Real x, Real y) {
    if (!outline.FoundPoint(x, y))
      return false;
    for (Integer h = 1; h < holes; ++h)
      if (h != k && p.AEdge.Primitivs[h].FoundPoint(x, y))
        return false;
    return true;
  };
  TRect2D box;
  outline.Rect(box);
  const Real cx = (box.LD.x + box.RU.x) / 2, cy = (box.LD.y + box.RU.y) / 2;
  const Real hx = (box.RU.x - box.LD.x) / 2, hy = (box.RU.y - box.LD.y) / 2;
  // The grid's nodes from the middle outwards, ring by ring.
  constexpr Integer n = 12;
  Boolean found = false;
  TPoint2D best;
  for (Integer ring = 0; ring <= n && !found; ++ring)
    for (Integer i = -ring; i <= ring && !found; ++i)
      for (Integer j = -ring; j <= ring && !found; ++j) {
        if (std::max(std::abs(i), std::abs(j)) != ring)
          continue;
        const Real x = cx + hx * i / (n + 1), y = cy + hy * j / (n + 1);
        if (inside(x, y)) {
          best.Set(x, y);
          found = true;
        }
      }
  if (!found)
    return false;
  // The die frame of drEPrim: a quarter turn of the outline moved by the
  // pressure-centre shift and the punch's step.
  const TPunchDieSizes die = PunchDie().Sizes();
  const Real x = best.x + die.mdx + p.dStep * die.DieStep, y = best.y + die.mdy;
  At.Set(-y, x);
  return true;
}

std::string TPuansons::OutlineKey(Integer I) const
{
  if (I < 0 || I >= Count)
    return {};
  const TPuanson& p = (*this)[I];
  const Integer k = p.AEdge.SplitLine.Count;
  if (k >= p.AEdge.Primitivs.Count || p.AEdge.Primitivs[k].Count == 0)
    return {};
  TRect2D first;  // the outline's box
  p.AEdge.Primitivs[k].Rect(first);
  // Rounded to a thousandth, so that -0 and a stray last digit do not part
  // two copies of one shape.
  const auto add = [](std::string& key, Real v) {
    char buf[40];
    const long long r = std::llround(v * 1000);
    std::snprintf(buf, sizeof buf, "%lld,", r);
    key += buf;
  };
  std::string key;
  for (Integer h = 0; h < p.AEdge.Primitivs.Count; ++h) {
    const TContour& loop = p.AEdge.Primitivs[h];
    if (loop.Count == 0)
      continue;
    TRect2D box;
    loop.Rect(box);
    add(key, box.RU.x - box.LD.x);
    add(key, box.RU.y - box.LD.y);
    add(key, box.LD.x - first.LD.x);
    add(key, box.LD.y - first.LD.y);
    add(key, loop.GetMetricLength());
    key += ';';
  }
  return key;
}

// ---- Windows ---------------------------------------------------------------------------------

namespace {
/// One step of a cutting window, from the cutting edge down: it starts From
/// below the edge, goes Depth deeper on the outline offset by Offset, and
/// its walls open by Taper degrees downwards. A contour error of an offset
/// step is shown (Told) before it is cut from the plain outline. Relief
/// marks the last step, the relief under the land.
struct TWindowStep {
  Real From, Depth, Offset, Taper;
  Boolean Told;
  Boolean Relief = false;
};

constexpr Real RadPerDeg = 3.14159265358979323846 / 180;

/// How far outside the outline a step reaches at its foot.
Real FootOffset(const TWindowStep& w)
{
  return w.Offset + std::max<Real>(0, w.Depth) * std::tan(std::max<Real>(0, w.Taper) * RadPerDeg);
}

/// The relief stands at least this far outside the opening at the foot of
/// the steps above it, and never less than 1 outside the outline.
constexpr Real ReliefMargin = 0.5, LeastRelief = 1;

/// The steps of P's cutting window in a die of thickness D: the land
/// (W[24]) on the plain outline, the clearance zone (W[23], taper W[25]) on
/// the outline offset by ZSlab and the relief (the rest, taper W[26]) on the
/// outline offset by 1, or by the opening at the clearance zone's foot and
/// ReliefMargin where a large clearance makes that wider, so that no blank
/// jams under the land.
std::vector<TWindowStep> WindowSteps(const TPuanson& P, Real D)
{
  std::vector<TWindowStep> steps;
  const Real land = P.W[24], zone = P.W[23], relief = D - (land + zone);
  if (std::fabs(land) > Band)
    steps.push_back({0, land, 0, 0, false});
  if (std::fabs(zone) > Band)
    steps.push_back({land, zone, P.ZSlab, P.W[25], true});
  if (std::fabs(relief) > Band) {
    Real foot = 0;
    for (const TWindowStep& w : steps)
      foot = std::max(foot, FootOffset(w));
    steps.push_back({land + zone, relief, std::max(LeastRelief, foot + ReliefMargin), P.W[26], true, true});
  }
  return steps;
}
}  // namespace

void TPuanson::drHoleDies(P7K::TModelerP7K& M) const
{
  const PkSolid* s = M.getSolid();
  const Integer loops = std::min<Integer>(CountLoops(), AEdge.Primitivs.Count);
  if (!s || pP != ppDn || tP != tpCut || loops < 2)
    return;
  PkCube box;
  s->GetGabarit(box);
  const Real top = box.pmax.z;
  for (Integer i = 1; i < loops; ++i) {
    const TContour& hole = AEdge.Primitivs[i];
    const Real area = std::fabs(hole.Area2());
    for (const TWindowStep& w : WindowSteps(*this, box.pmax.z - box.pmin.z)) {
      // The hole itself, through the punch already, is the land; the
      // clearance zone's step of a few hundredths the kernel drops with the
      // land over it, so that the hole stays as it is down to the relief.
      if (!w.Relief)
        continue;
      // Outwards from the hole, whichever way its loop runs.
      std::unique_ptr<TCurve2D> a(hole.Offset(w.Offset)), b(hole.Offset(-w.Offset));
      const auto* ca = dynamic_cast<const TContour*>(a.get());
      const auto* cb = dynamic_cast<const TContour*>(b.get());
      const TContour* grown = ca && ca->Count > 0 && std::fabs(ca->Area2()) > area ? ca
                              : cb && cb->Count > 0 && std::fabs(cb->Area2()) > area ? cb
                                                                                      : nullptr;
      if (!grown)
        continue;
      M.drPlaneEskis(zrapi::o3d_planeXOY, top - w.From, 0, TString());
      grown->drItems(M, 1);
      // Straight: over the punch's height a taper would make the relief
      // outgrow the windows under it.
      M.drCutExtrusion(dtReverse, etBlind, w.Depth, 0);
    }
  }
}

template <class F, class G>
void TPuansons::ForEachMatching(TPlacePuanson Place, TTypePuanson Type, F&& Window, G&& Treats)
{
  for (Integer i = 0; i < Count; ++i) {
    TPuanson& p = (*this)[i];
    if (!Matches(p, Place, Type) || !Treats(p))
      continue;
    p.InSocket = true;
    Window(p, i);
  }
}

Real TPuansons::WindowOffsetBelow(const TPuanson& P, Real DieThickness)
{
  Real offset = 0;
  for (const TWindowStep& w : WindowSteps(P, DieThickness))
    offset = std::max(offset, FootOffset(w));
  return offset;
}

Boolean TPuansons::dr3DWCut(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real Dist, Real D,
                            zrDirectionTypeEnum Direction)
{
  if (std::fabs(D) <= Band || Count == 0)
    return false;
  const Real s = Direction == dtReverse ? -1 : 1;
  TMacroGroup macro(M, "Вырубные окна пуансонов");
  P7K::TCutBatch batch(M);
  ForEachMatching(Place, Type, [&](TPuanson& p, Integer i) {
    macro.Start();
    const TString message = DC("Ошибка построения еквидистанты зазора пуансона ") + TString(i);
    for (const TWindowStep& w : WindowSteps(p, D))
      CutSeating(M, p, Dist + s * w.From, w.Offset, Direction, w.Depth, WideningCutTaper(w.Taper),
                 w.Told ? &message : nullptr);
  });
  return false;
}

Boolean TPuansons::dr3DWOut(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real D,
                            zrDirectionTypeEnum Direction, Real DieThickness)
{
  if (std::fabs(D) <= Band || Count == 0)
    return false;
  TMacroGroup macro(M, "Провальные окна пуансонов");
  P7K::TCutBatch batch(M);
  ForEachMatching(Place, Type, [&](TPuanson& p, Integer) {
    macro.Start();
    // A blank falls through: the window clears the die's opening at its
    // lower face, and 3 round the outline at the least.
    const Real clearance = std::max<Real>(3, WindowOffsetBelow(p, DieThickness));
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, TString());
    p.MtrInSocket(M);
    p.drWOut(M, 1, clearance);
    p.ClearMtr(M);
    M.drCutExtrusion(Direction, etBlind, D, 0);
  });
  return false;
}

Boolean TPuansons::dr3DWFix(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real Dist, Real D,
                            zrDirectionTypeEnum Direction)
{
  if (std::fabs(D) <= Band || Count == 0)
    return false;
  P7K::TCutBatch batch(M);
  ForEachMatching(Place, Type, [&](TPuanson& p, Integer) {
    M.drPlaneEskis(zrapi::o3d_planeXOY, Dist, 0, TString());
    p.MtrInSocket(M);
    const TFixPin* pin = p.tP == tpFixPin ? p.FixPin() : nullptr;
    if (pin)
      M.drCircle(pin->X, pin->Y, pin->Radius, 1);
    else if (p.tTB == TTechnologicalBase::tiCircle)
      M.drCircle(p.Pxc, p.Pyc, p.W[21], 1);
    else
      p.TTechnologicalBase::drEPrim(M, p.tP == tpInsert || p.tP == tpGeometry ? 0 : SeatPlay, 1);
    p.ClearMtr(M);
    M.drCutExtrusion(Direction, etBlind, D, 0);
    if (M.getResult() == rt_ContourError)
      CutSeating(M, p, Dist, 0, Direction, D, 0, nullptr);
  });
  return false;
}

Boolean TPuansons::dr3DBurt(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real D,
                            zrDirectionTypeEnum Direction, Real Extra)
{
  TMacroGroup macro(M, "Бурт пуансонов");
  P7K::TCutBatch batch(M);
  const auto collared = [](const TPuanson& p) { return std::fabs(p.W[43]) > Band; };
  ForEachMatching(
      Place, Type,
      [&](TPuanson& p, Integer) {
        macro.Start();
        M.drPlaneEskis(zrapi::o3d_planeXOY, D, 0, TString());
        p.MtrInSocket(M);
        p.drBurt(M, 1);
        p.ClearMtr(M);
        M.drCutExtrusion(Direction, etBlind, p.W[43] + Extra, 0);
      },
      collared);
  return macro.Opened();
}

Boolean TPuansons::dr3DWTech(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real D,
                             zrDirectionTypeEnum Direction, Boolean is2D)
{
  if (std::fabs(D) <= Band || Count == 0)
    return false;
  TMacroGroup macro(M, "Технологичекие окна пуансонов");
  P7K::TCutBatch batch(M);
  ForEachMatching(Place, Type, [&](TPuanson& p, Integer) {
    if (!is2D) {
      macro.Start();
      M.drCreateEskis(0);
    }
    // A head of the circle or the rectangle kinds stands on that figure,
    // drawn alike for it and its seat; a head of its own outline is seated
    // with the play round it.
    const TContour* outline = !p.IsWTech() && p.AEdge.Primitivs.Count > 0 ? &p.AEdge.Primitivs[0] : nullptr;
    const TContour* grown = nullptr;
    std::unique_ptr<TCurve2D> a, b;
    if (outline) {
      // Outwards, whichever way the loop runs.
      const Real area = std::fabs(outline->Area2());
      a.reset(outline->Offset(SeatPlay));
      b.reset(outline->Offset(-SeatPlay));
      const auto* ca = dynamic_cast<const TContour*>(a.get());
      const auto* cb = dynamic_cast<const TContour*>(b.get());
      grown = ca && ca->Count > 0 && std::fabs(ca->Area2()) > area   ? ca
              : cb && cb->Count > 0 && std::fabs(cb->Area2()) > area ? cb
                                                                      : nullptr;
    }
    p.MtrInSocket(M);
    if (grown)
      grown->drItems(M, 1);
    else
      p.drWTech(M, 1, false);
    p.ClearMtr(M);
    if (is2D)
      return;
    M.drCutExtrusion(Direction, etBlind, D, 0);
    if (grown && M.getResult() == rt_ContourError) {
      // The grown outline the kernel cannot take: the outline itself.
      M.drCreateEskis(0);
      p.MtrInSocket(M);
      p.drWTech(M, 1, false);
      p.ClearMtr(M);
      M.drCutExtrusion(Direction, etBlind, D, 0);
    }
  });
  return false;
}

void TPuansons::drOust(P7K::TModelerP7K& M) const
{
  for (Integer i = 0; i < Count; ++i) {
    const TPuanson& p = (*this)[i];
    THolder* h = BuferHolder(p);
    if (!h)
      continue;
    h->M.Assign(M);
    M.drCircle(h->X + h->OustDX, h->Y + h->OustDY, h->OustRadius + 1, 1);
    if (std::fabs(h->OustDX) > Band || std::fabs(h->OustDY) > Band)
      M.drCircle(h->X - h->OustDX, h->Y - h->OustDY, h->OustRadius + 1, 1);
  }
}

// ---- Rod holes of the buffer holders ------------------------------------------------------------

namespace {
/// A rod hole: the rod's bore over the base's thickness with a 1.5 chamfer,
/// the threaded bore of type 50 (both halves, threaded main bore).
constexpr Integer RodHoleType = THole3DParam::DnCut + THole3DParam::UpCut + THole3DParam::CThreaded;
}  // namespace

void TPuansons::dr3DHoleRod(P7K::TModelerP7K& M, Real iStampBaseDnThickness) const
{
  for (Integer i = 0; i < Count; ++i) {
    THolder* h = BuferHolder((*this)[i]);
    if (!h)
      continue;
    h->M.Assign(M);
    THole3DParam hole(M);
    const Real L = iStampBaseDnThickness, R = h->RodRadius;
    ForEachRod(*h, [&](Real x, Real y) {
      hole.dr3DHole(RodHoleType, x, y, 0, 0, 0, 0, 0, L, R, 1.5, 0, R + 1.5, 0);
    });
  }
}

void TPuansons::dr2DHoleRod(TModeler3D& M, Real iStampBaseDnThickness) const
{
  for (Integer i = 0; i < Count; ++i) {
    const THolder* h = BuferHolder((*this)[i]);
    if (!h)
      continue;
    THole3DParam hole(M);
    const Real L = iStampBaseDnThickness, R = h->RodRadius;
    ForEachRod(*h, [&](Real x, Real y) {
      hole.dr2DHole(RodHoleType, x, y, 0, 0, 0, R + 1.5, 1.5, L, R, 0, 0, 0, 0, Qual[2]);
    });
  }
}

// ---- Geometry inserts ------------------------------------------------------------------------------

void TPuansons::drAddGeometry(P7K::TModelerP7K& M, TPlacePuanson) const
{
  if (P7K::ADP.StorageCount() == 0)
    return;
  const Real down = PunchDie().Sizes().SlabUpThickness;
  for (Integer i = 0; i < Count; ++i) {
    if ((*this)[i].tP != tpGeometry)
      continue;
    PkSolid* stored = P7K::ADP.PfA(PunchDetail, i, 0);
    // the insert fills the window a batch of cuts may still hold
    PkSolid* body = M.FlushCuts();
    if (!stored || !body)
      continue;
    PkSolid* insert = stored->Duplicate(nullptr);
    PkMatrix3D move;
    move.InitMove(PkVector3D(0, 0, -down));
    insert->Transform(move);
    PkBooleanFlags flags;
    flags.mergeFaces = flags.mergeEdges = flags.closed = flags.enclosureCheck = true;
    flags.allowNonIntersecting = flags.cutting = flags.repairShellEdges = false;
    PkSolid* united = M.drBoolean(bo_Union, body, insert, cm_Copy, cm_Copy, flags);
    M.DeleteItem(insert);
    if (M.getResult() == rt_Success && united && united != body) {
      M.setSolid(united);
      M.DeleteItem(body);
    } else {
      M.setSolid(body);
    }
  }
}
