// The die configuration's result evaluation: the designed die turned into the
// numbered sizes that the parts' profiles, drawings and bodies read by index.
//
// Key: a size is named by its letter and 0-based index (X26 is entry 26 of
// ArraysParameter::X); outlines are read left, bottom, right, top (LD.x, LD.y,
// RU.x, RU.y); lengths in mm. Later assignments of a size replace earlier ones.
#include "VizIdav/DieSource/DieState/DieCfg.h"

#include <cmath>

#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

using namespace ArraysParameter;

namespace {

/// v rounded to the nearest whole mm, halves away from zero.
Real Nearest(Real v) { return TMathDef::Round(v); }
/// v raised to a multiple of 0.1 mm.
Real Up01(Real v) { return MaxDivisible(v, 0.1); }

/// Copies of the designed die: base, stripper, pillars, socket screws and
/// pins, plates, stack thicknesses, rails and the part zone.
void CopyDesign()
{
  Y[16] = Y[6] = Base.LD.x;
  Y[15] = Y[5] = Base.RU.x;
  X[15] = X[13] = Base.LD.y;
  X[16] = X[14] = Base.RU.y;
  X[22] = SlabPress.RU.y;
  Z[4] = Base.DnThickness;
  R[1] = R[2] = ColumnDirect.Radius;
  Y[2] = ColumnDirect.LD.x;
  Y[1] = ColumnDirect.RU.x;
  X[1] = ColumnDirect.LD.y;
  X[2] = ColumnDirect.RU.y;
  R[18] = SocketScrewDn.Radius;
  R[35] = R[18] + 0.5;
  R[3] = R[19] = ColumnDirect.Radius + 4;
  R[20] = SocketScrewDn.HeadRadius + 0.5;
  Z[37] = Nearest(1.8 * R[18] + 1);
  Z[66] = TypePressDetail.Value() == tpdDn ? Real(Z[37]) : 0;
  Y[8] = Slab.LD.x;
  Y[7] = Slab.RU.x;
  X[7] = Slab.LD.y;
  X[8] = Slab.RU.y;
  Z[5] = Slab.DnThickness;
  Z[7] = SlabPress.Thickness;
  Z[8] = StampAirStratumThickness;
  Z[9] = StampPuansonUpThickness;
  Z[12] = Bufer.UpThickness;
  Z[10] = PlateUpThickness;
  Z[50] = PlateDnThickness;
  Z[51] = DetailThickness;
  Y[4] = PlaneDirect.Xl;
  Y[3] = PlaneDirect.Xr;
  X[5] = SocketScrewDn.LD.y;
  X[6] = SocketScrewDn.RU.y;
  R[17] = SocketPinDn.Radius;
  Z[6] = PlaneDirect.Thickness;
  X[11] = Slab.LD.y - PlaneDirect.LenAfterSlab;
  Y[17] = PlaneDirect.dX;
  X[17] = PlaneDirect.dY;
  Y[9] = ZoneDetail.LD.x;
  Y[10] = ZoneDetail.RU.x;
  Y[11] = Slab.RU.x - StepKnife.RU.x;
  Y[12] = StepKnife.LD.x - Slab.LD.x;
  Y[41] = PlaneDirect.Xr - ZoneDetail.RU.x;
  Y[40] = ZoneDetail.LD.x - PlaneDirect.Xl;
}

/// The step knife's window, head and end sizes; the knife's width follows
/// the sheet thickness from here on.
void WithStepKnife()
{
  TDieStepKnife& k = StepKnife;
  X[26] = k.RU.y;
  X[27] = k.LD.y;
  Y[26] = k.Width;
  Y[27] = k.Cut;
  Y[34] = Y[12] - (vTwoStepKnife ? k.Cut : 0);
  Y[35] = Y[11] - k.Cut;
  X[21] = k.RU.y - k.LD.y;
  X[76] = k.RU.y;
  const int t = k.Type.Value();
  const Boolean head = t >= 3;
  Z[28] = head ? 5 : 0;
  X[28] = head ? X[21] + 6 : Real(X[21]);
  X[83] = head ? 2 : 0;
  Y[30] = t != 0 && t != 3 ? k.Width / 2 : 0;  // the width of the design
  k.Width = DetailThickness > 2 ? 8 : 6;
  const Boolean widened = t == 2 || t == 5;
  Y[29] = k.Width + (widened ? 0.5 : 0);
  X[29] = widened ? 5 : 0;
  Y[21] = Y[23] = Y[43] = 0;
  Z[31] = DetailThickness + StampPuansonUpThickness + Bufer.UpThickness + Slab.UpThickness + SlabPress.Thickness +
          StampAirStratumThickness + 2;
  Z[32] = Z[31] + Zn(SlabPress.Thickness) * PlaneDirect.Thickness + 4;
}

/// The first-step stop's notches in a die without a step knife; the knife's
/// outline keeps the notch's place for the rails.
void WithoutStepKnife(const TPlaceDetails& Layout)
{
  const Real yd = LimitFirstStepCut.Yd, yu = LimitFirstStepCut.Yu;
  const Boolean three = CountStep == 3;
  X[26] = yd;
  X[76] = yd - (three ? Layout.DieStep : yu - yd + 2);
  Z[25] = 3;
  Z[65] = three ? 3 : 0;
  Y[34] = Y[12];
  StepKnife.LD.y = three ? Real(X[76]) : yd;
  Y[21] = Y[23] = 5;
  Y[43] = three ? 5 : 0;
  Y[22] = ZoneDetail.LD.x - Slab.LD.x + LimitFirstStepCut.Reach;
  X[21] = 8;
  Z[23] = 2.5 * X[21];
  Z[24] = PlaneDirect.Thickness - 0.5;
  StepKnife.Width = 0;
  Y[35] = Y[11];
}

/// The chute, the pillars' bushes and the bases.
void Always()
{
  X[10] = X[11] + 15;
  X[9] = X[10] + 20;
  Z[22] = 5;
  R[22] = 2.5;
  R[21] = 2 * R[22] + 1;
  X[19] = X[7] - X[11];
  X[32] = X[9] - X[10];
  R[4] = R[5] = ColumnPlug.Radius;
  R[6] = R[7] = ColumnPlug.CollarRadius;
  Z[19] = Base.UpThickness - 1;
  Z[20] = Base.UpThickness + 1;
  Z[21] = ColumnPlug.Len;
  Z[18] = Z[2] = 6;
  Z[1] = Base.DnThickness - 1;
  Z[3] = ColumnDirect.Len;
}

/// The shank's seat by its kind, from the chosen press, and the pressure
/// centre.
void PressAndShank()
{
  R[9] = static_cast<const TPressMachine&>(PressMachins).DHv / 2;
  switch (Tail.Type.Value()) {
    case TDieTail::ttThread:
      Z[14] = Base.UpThickness - 1;
      Z[15] = 20;
      R[15] = 11;
      R[16] = 5;
      Z[13] = Z[14] + 60;
      break;
    case TDieTail::ttCollar:
      Z[16] = 6;
      R[10] = R[9] + 2;
      R[11] = R[10] + 4;
      Z[14] = Base.UpThickness - 1;
      Z[13] = Z[14] + 60;
      break;
    case TDieTail::ttFlange: {
      // The flange's own sizes, as the shank computes them.
      Real hole = 0, head = 0, place = 0, collar = 0;
      TDieTail::FlangeSizes(R[9], hole, head, place, collar);
      R[13] = hole;
      R[14] = head;
      R[12] = place;
      R[11] = collar;
      Z[16] = 15;
      Z[17] = 7;
      Z[13] = Z[16] + 60;
      break;
    }
    default: break;
  }
  Y[20] = Tail.X;
  X[20] = Tail.Y;
  Z[26] = PlaneDirect.Thickness + 7;
}

/// The mushroom or spring fixator's place and seat.
void StepFixing()
{
  const int type = StepFix.Type.Value();
  if (type != TDieStepFixStrip::tsfFiksatorGrybkovyj && type != TDieStepFixStrip::tsfFiksatorPruzynnyj)
    return;
  X[25] = StepFix.LD.y;
  Y[25] = StepFix.LD.x;
  X[23] = R[74] = StepFix.Radius;
  R[25] = R[74] - 3;
  if (type == TDieStepFixStrip::tsfFiksatorPruzynnyj) {
    Z[35] = 8;
    Z[37] = 2;
    Z[36] = 0.6 * Z[35];
    R[29] = 2.25;
    R[28] = 2 * R[29];
    R[26] = Nearest(1.5 * X[23]) / 2;
    R[27] = R[26] + 2;
    R[24] = R[27] + 1;
    Y[31] = X[31] = 2 * R[24] + R[28];
    Y[32] = Y[31] + 2.2 * R[28];
    X[30] = X[31] + 2.2 * R[28];
    Z[47] = 0.4 * R[29];
    Z[38] = 0.6 * Z[7];
    R[30] = R[29] - 1;
    Z[27] = PlaneDirect.Thickness + 7.5;
    Z[26] = Z[27] + Slab.UpThickness;
    const Real d = 2 * R[26];
    X[23] = Nearest(std::sqrt(d * d / 2));
    X[24] = Nearest(X[23] / 3);
  } else {
    Integer n = TMathDef::Round(1.5 * DetailThickness);
    if (n < 6)
      n = 5;
    X[81] = 0.3 * n;
    X[82] = X[81] + 12;
  }
}

/// The pillars' clamps.
void Clamps()
{
  R[31] = R[1] + 9;
  R[32] = R[2] + 9;
  R[36] = R[4] + 9;
  R[37] = R[5] + 9;
  R[8] = R[6] + 0.5;
  R[38] = R[7] + 0.5;
  R[34] = 4;
}

/// The inner edges of the pockets the upper die plate has over the strip
/// guide rails, a little into the strip's zone: whatever presses the strip,
/// a plate that closes on the rails takes them in, each pocket reaching past
/// its rail's innermost edge (the right rail's reaches the step knife's
/// edge, which may lie inside the zone).
void RailPockets(const TPlaceDetails& Layout)
{
  const Real left = std::max<Real>(Y[9], Slab.LD.x + PlaneDirect.Y12);
  const Real right = std::min<Real>(Y[10], Slab.RU.x - PlaneDirect.Y11);
  Y[18] = std::max<Real>(left, Up01(left + 0.3 * Layout.GapByWidthLeft));
  Y[19] = std::min<Real>(right, Up01(right - 0.3 * Layout.GapByWidthRight));
}

/// The upper pressure pad's screws, springs and stack.
void UpperPad()
{
  R[57] = DetailThickness > 1 ? 4 : 3;
  R[58] = R[57] + 3;
  R[59] = R[58] + 2.5;
  R[23] = R[74] + 0.5;
  Z[39] = Slab.UpThickness;
  Z[42] = Slab.UpThickness - 1;
  Z[40] = Bufer.UpThickness + StampPuansonUpThickness + PlateUpThickness;
  Z[41] = Z[42] + Z[40] + 6;
  R[61] = R[58] + 0.5;
  Y[37] = Up01(Y[19] - 4 - R[57]);
  Y[38] = Up01(Y[18] + 4 + R[57]);
  X[34] = Up01(X[8] - 4 - R[59]);
  X[35] = Up01(X[7] + 4 + R[59]);
}

/// The die openings under the cutting land by the sheet thickness, then by
/// the first punch's opening form.
void DieOpenings(const TPuansons& Punches)
{
  struct TRow {
    Real Above, Y56, Y57, Z56, Z57PerT;
  };
  // Z57 is the factor of the sheet thickness.
  static const TRow Rows[] = {
    {10, 1, 4, 18, 1}, {5, 0, 3, 15, 1}, {4, 0, 3, 10, 0.8}, {2.5, 1.0 / 3, 2, 8, 0.7}, {1, 0.25, 2, 8, 0.6},
  };
  const Real t = DetailThickness;
  TRow row{0, 1.0 / 6, 2, 6, 0.5};
  for (const TRow& r : Rows)
    if (t > r.Above) {
      row = r;
      break;
    }
  Y[56] = row.Y56;
  Y[57] = row.Y57;
  Z[56] = row.Z56;
  Z[57] = row.Z57PerT * t;
  if (Punches.Count == 0)
    return;  // no punch, no opening form
  switch (Punches[0].tHS) {
    case hsCylinderCamfer:
    case hsCylinderRound:
      Z[57] = 0;
      Y[57] = 0;
      break;
    case hsConus: Z[57] = 0; break;
    case hsLine:
      Z[57] = 0;
      Y[56] = 0;
      Z[56] = Slab.DnThickness;
      break;
    default: break;
  }
}

}  // namespace

void TDieCfg::EvaluateResultStamp()
{
  X.Init();
  Y.Init();
  Z.Init();
  R.Init();

  CopyDesign();
  if (vStepKnife)
    WithStepKnife();
  else
    WithoutStepKnife(PlaceDetails);
  Always();

  Tail.Evaluate();
  PlaneDirect.Evaluate();
  StepKnife.Evaluate();
  StepFix.Evaluate();

  PressAndShank();
  StepFixing();
  if (FixColumn.Value() == 2)
    Clamps();
  RailPockets(PlaceDetails);
  if (TypePressDetail.Value() == tpdUp)
    UpperPad();
  else
    Z[51] = 0;
  DieOpenings(Puansons);

  Puansons.Evaluate();
  DieControlModel.SetProjectsVariable();
}
