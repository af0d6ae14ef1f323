// The punch's evaluation: its outline and the outline's circle and
// rectangle, its force, its heights and derived sizes from the die stack,
// and the queries on its extents.
#include "VizIdav/Source/Punch/TPuanson.h"

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuansons.h"
#include "VizIdav/Source/SheetPart/TCylinder.h"

#include "platform/p7k/PkTopology.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

constexpr Real ZeroBand = 2e-6;
constexpr Real DegPerRad = 180 / std::numbers::pi;

// Detail codes of the die's control model the punch marks present.
constexpr Integer dsRodHolder = 35;
constexpr Integer dtSpringOust = 47;
constexpr Integer PresentNumber = 200;
constexpr Integer KeptPuansonNumber = 300;

/// The seat of a round punch by its radius: 3 below 2, 7 below 4, 10 below 6,
/// the radius itself from 6 on.
Real RoundSeat(Real r)
{
  if (r < 2)
    return 3;
  if (r < 4)
    return 7;
  if (r < 6)
    return 10;
  return r;
}

/// One step of a table read by the last row not above a value.
struct TStepRow {
  Real From, Value;
};

/// The value of the last row whose From is not above v (rows ascending);
/// Below when v lies below every row.
template <std::size_t N>
Real LastNotAbove(Real v, Real Below, const TStepRow (&Rows)[N])
{
  Real result = Below;
  for (const TStepRow& row : Rows)
    if (v >= row.From)
      result = row.Value;
  return result;
}

/// The seat side of a rectangular punch by its side: 8 below 4, 16 from 4,
/// 22 from 10, 26 from 20, the side itself from 24 on.
Real RectSeat(Real a)
{
  static const TStepRow rows[] = {{4, 16}, {10, 22}, {20, 26}};
  return a >= 24 ? a : LastNotAbove(a, 8, rows);
}

/// The bolt size of a rectangular seat by its smaller side.
Real RectBolt(Real a)
{
  static const TStepRow rows[] = {{2, 1.5}, {5, 3}, {10, 5}, {12, 6}};
  return LastNotAbove(a, 0, rows);
}

/// The die-hole sizes W[25], W[26], W[23], W[24] by the sheet thickness.
void DieHoleBySheet(Real s, Real* W)
{
  struct Row {
    Real Above, W25, W26, W23, K24;
  };
  static const Row rows[] = {{10, 1, 4, 18, 1},       {5, 0, 3, 15, 1},         {4, 0, 3, 10, 0.8},
                             {2.5, 1.0 / 3, 2, 8, 0.7}, {1, 0.25, 2, 8, 0.6}};
  Row r{0, 1.0 / 6, 2, 6, 0.5};
  for (const Row& row : rows)
    if (s > row.Above) {
      r = row;
      break;
    }
  W[25] = r.W25, W[26] = r.W26, W[23] = r.W23, W[24] = r.K24 * s;
}

}  // namespace

const TContour* TPuanson::Outline() const
{
  const Integer k = CountLoops();
  return k < AEdge.Primitivs.Count ? &AEdge.Primitivs[k] : nullptr;
}

// ---- Outline ---------------------------------------------------------------------------------

void TPuanson::EvaluatePrimitivs(Boolean Evaluate)
{
  const Real dieStep = PunchDie().Sizes().DieStep;
  if (tP == tpFixPin) {
    TFixPin* pin = FixPin();
    if (!pin || AEdge.Count != 1 || !AEdge[0])
      return;
    PkCartPoint3D q;
    PkVector3D t;
    AEdge[0]->Point(pin->Distance, q);
    AEdge[0]->Tangent(pin->Distance, t);
    // The tangent turned a quarter about Z to the pin's side, in plan, at
    // the collar's radius.
    Real tx = pin->Direction ? -t.y : t.y, ty = pin->Direction ? t.x : -t.x;
    const Real len = std::hypot(tx, ty);
    if (len >= 1e-30 && std::fabs(len - 1) > 1e-30)
      tx /= len, ty /= len;
    tx *= pin->CollarRadius, ty *= pin->CollarRadius;
    pin->X = dStep * dieStep + q.x + tx;
    pin->Y = q.y + ty;
    return;
  }
  if (!RecogniseEdges())
    return;
  Real s1 = 0, s2 = 0;
  if (Evaluate) {
    const TContour* outline = Outline();
    const TPolyLine* hull = outline ? outline->GetLS() : nullptr;
    if (hull) {
      TCircle circle;
      hull->GetMin(circle);
      Pxc = circle.x, Pyc = circle.y, Pr = circle.Radius;
      TORect2D rect;
      hull->GetMin(rect);
      Px = rect.x, Py = rect.y, Pax = rect.Length, Pay = rect.Width;
      Pj = rect.Angle * DegPerRad;
      s2 = hull->OrientationArea();
    }
  } else {
    s2 = Pax * Pay;
  }
  s1 = std::numbers::pi * Pr * Pr;
  if (!PInfo || PInfo->Recalculate == rcNo)
    return;
  if (THolder* holder = Holder()) {
    const Boolean round = s2 > s1;
    holder->X = dStep * dieStep + (round ? Pxc : Px);
    holder->Y = round ? Pyc : Py;
  } else if (TSpringOust* spring = SpringOust()) {
    spring->X = dStep * dieStep + Pxc;
    spring->Y = Pyc;
    if (Evaluate)
      spring->Radius = Pr;
  }
  PInfo->Recalculate = rcNo;
}

// ---- Force -----------------------------------------------------------------------------------

void TPuanson::ForceEvaluate()
{
  if (Force > 0)
    return;
  ForcePoint.SetZero();
  Force = 0;
  if (tP == tpCut) {
    if (const TContour* outline = Outline())
      outline->CenterXYLenCut(ForcePoint.x, ForcePoint.y, Force);
  } else if (tP == tpBend) {
    const Real s = PunchDie().Sizes().DetailThickness;
    for (Integer i = 0; i < AEntity.Count; ++i) {
      TCylinder bend;
      if (!bend.Init(AEntity.Face(i)))
        continue;
      bend.Thickness = s;
      Real x = 0, y = 0;
      const Real f = bend.ForceBend(x, y);
      // A bend without force does not weigh in the force point.
      if (std::fabs(f) <= ZeroBand)
        continue;
      ForcePoint.x = (Force * ForcePoint.x + f * x) / (Force + f);
      ForcePoint.y = (Force * ForcePoint.y + f * y) / (Force + f);
      Force += f;
    }
  }
}

// ---- Heights and derived sizes ---------------------------------------------------------------

void TPuanson::PreEvaluate()
{
  TControlModel& control = ControlModel;
  if (control.NumberDet(PunchDetail) != KeptPuansonNumber)
    control.SetExistDet(PunchDetail, PresentNumber);
  for (Integer d = dsRodHolder; d <= dtSpringOust; ++d)
    control.SetExistDet(d, PresentNumber);
  ForceEvaluate();
  Evaluate();
}

void TPuanson::Evaluate()
{
  const TPunchDieSizes die = PunchDie().Sizes();
  const Real s = die.DetailThickness;
  const Boolean collar = tFix == fpBurtom, resin = tFix == fpSmoloy, bolt = tFix == fpBolt;

  // 1-2. Collar and the punch's height from the die stack.
  HeightCollar = W[43] = collar ? 5 : 0;
  W[45] = 0;
  if (pP == ppUp) {
    dH2 = dH + (tP == tpCut ? 2 + s : 0);
    W[5] = dH2 + die.StampPuansonUpThickness + die.BuferUpThickness + die.SlabUpThickness +
           (die.TypePressDetail == 0 || die.TypePressDetail == 4 ? die.StampAirStratumThickness : 0) +
           (die.TypePressDetail == 0 ? die.PlaneDirectThickness + die.SlabPressThickness : 0) - s;
  } else {
    dH2 = (tP == tpCut ? 2 : 0) - dH;
    W[5] = die.StampPuansonDnThickness + die.BuferDnThickness + die.SlabUpThickness + dH2 + s;
  }
  if (IsWTech())
    prHeightTechnology = 0;

  // 3-6. The seat in the holder plate by the outline's shape.
  W[6] = tTB != tiByContour ? die.StampPuansonUpThickness : 0;
  W[4] = collar ? 2.5 : 0;
  if (tTB == tiCircle) {
    W[6] = 4 * s;
    W[1] = Pr;
    const Real seat = RoundSeat(Pr);
    W[2] = W[3] = W[21] = seat;
    W[22] = W[4] + 1;
    W[4] = seat + (collar ? 2.5 : 0);
    W[27] = resin ? 1.5 : 0;
    const Real b = bolt ? (TMathDef::Round(Pr / 4) + 1) * 1.5 : 0;
    W[8] = std::min(12.0, b);
    W[7] = TMathDef::Round(1.5 * W[8]);
  } else if (tTB == tiRectAngle) {
    W[40] = Pax, W[41] = Pay;
    W[14] = RectSeat(Pax), W[15] = RectSeat(Pay);
    const Real g = RectBolt(std::min(W[14], W[15]));
    W[8] = bolt ? g : 0;
    W[27] = resin ? 1.5 : 0;
    W[7] = 1.5 * W[8];
    W[10] = bolt ? 1.5 * W[8] : 0;
    W[11] = bolt ? 1.7 * g : 0;
    W[12] = bolt ? 1 + g : 0;
    W[21] = W[3] + (resin ? 2 : 0);
    W[18] = W[14] + (collar ? 5 : 0);
    W[19] = W[15] + (collar ? 5 : 0);
    W[37] = W[19] + 1;
    W[38] = W[18] + 1;
    W[39] = W[20] = (W[18] - W[14]) / 2;
  }

  // 7. The die hole under the punch.
  DieHoleBySheet(s, W);
  switch (tHS) {
    case hsCylinderCamfer:
    case hsCylinderRound: W[24] = W[26] = 0; break;
    case hsConus: W[24] = 0; break;
    case hsLine: W[24] = W[25] = 0, W[23] = die.SlabUpThickness; break;
    default: break;
  }

  // 8. By type.
  const Boolean lower = pP != ppUp;
  switch (tP) {
    case tpOust:
      W[4] = 2, HeightCollar = 5, W[43] = 5, HeightTechnology = 0;
      if (pP == ppUp) {
        dH2 = dH;
        W[5] = dH + die.SlabUpThickness;
      } else {
        W[5] = die.SlabUpThickness + dH2 + s;
      }
      break;
    case tpBOust:
      W[4] = 2, HeightCollar = 4, W[43] = 10, HeightTechnology = 0;
      if (lower) {
        if (TPuansons* set = PunchDie().Puansons())
          for (Integer i = 0; i < set->Count; ++i)
            if ((*set)[i].Is(ppDn, tpInsert))
              (*set)[i].AEntity.GetGabaryt((*set)[i].Gabaryt);
        if (THolder* holder = Holder()) {
          W[5] = die.StampPuansonDnThickness + die.BuferDnThickness + die.SlabUpThickness + dH2 -
                 holder->OustLenMove + s;
          W[43] = HeightCollar + holder->OustLenMove;
          holder->Evaluate();
        }
      }
      break;
    case tpInsert:
      W[5] = pP == ppUp ? dH2 + die.StampPuansonUpThickness : s + dH2 + die.SlabUpThickness;
      W[4] = 2, HeightCollar = 5, W[43] = 5, HeightTechnology = 0;
      break;
    case tpSpringOust:
      if (TSpringOust* spring = SpringOust()) {
        if (lower)
          W[5] = die.SlabUpThickness - dH2 + s;
        W[4] = 2, HeightCollar = 4, W[43] = spring->LenMove + 4 + spring->SpringH, HeightTechnology = 0;
        W[5] -= spring->SpringH;
        spring->Evaluate();
      }
      break;
    case tpGeometry:
      W[4] = 0, HeightCollar = 0, W[43] = 0, HeightTechnology = 0;
      W[5] = pP == ppUp ? die.SlabUpThickness + dH2 : die.SlabUpThickness - dH2 + s;
      break;
    case tpClamp:
      if (TClamp* clamp = Clamp()) {
        // An upper pilot reaches past the face of a cutting punch (2 + s
        // below the sheet's top) by the sheet's thickness and its lead-in:
        // its cylinder is through the hole before the punch touches the
        // sheet, however thick the sheet.
        const Real reach = clamp->Height + (lower ? 0 : 2 + 2 * s);
        dH2 += reach;
        W[5] = reach + (lower ? s : 0) + W[5];
      }
      break;
    default: break;
  }
}

// ---- Extents ---------------------------------------------------------------------------------

void TPuanson::RangeIn(Real& xmin, Real& ymin, Real& xmax, Real& ymax) const
{
  Real ax = Pax, ay = Pay;
  switch (tTB) {
    case tiCircle:
      xmin = Pxc - Pr, xmax = Pxc + Pr, ymin = Pyc - Pr, ymax = Pyc + Pr;
      return;
    case tiRectAngleCollarShortSide: ay += 10; break;
    case tiRectAngleCollarLongSide: ax += 10; break;
    case tiRectAngle: break;
    default:
      if (const TContour* outer = OuterContour())
        outer->RangeIn(xmin, ymin, xmax, ymax);
      return;
  }
  // The turned rectangle drawn into a contour and measured.
  P7K::TModelerP7K m;
  TContour rect;
  m.SetOutput(&rect);
  m.drMtr(Px, Py, Pj, 1);
  m.drRectAngle(-ax / 2, -ay / 2, ax / 2, ay / 2, 1);
  m.drDeleteMtr();
  m.SetOutput(nullptr);
  rect.RangeIn(xmin, ymin, xmax, ymax);
}

void TPuanson::RangeIn(TRect2D& Range) const { RangeIn(Range.LD.x, Range.LD.y, Range.RU.x, Range.RU.y); }

Real TPuanson::MaxZ() const { return Gabaryt.Max.z; }

Real TPuanson::MaxDZ() const { return Gabaryt.Max.z - Gabaryt.Min.z; }

Real TPuanson::MinSlabThickness(TPlacePuanson Place) const
{
  if (Place != pP)
    return 0;
  const Real h = MaxDZ();
  switch (tP) {
    case tpBOust:
      if (const THolder* holder = Holder())
        return h + 10 + holder->OustLenMove;
      return 0;
    case tpInsert: return h + 10;
    case tpSpringOust:
      if (const TSpringOust* spring = SpringOust())
        return h + PunchDie().Sizes().DieLenMove + 10 + spring->SpringH;
      return 0;
    default: return 0;
  }
}
