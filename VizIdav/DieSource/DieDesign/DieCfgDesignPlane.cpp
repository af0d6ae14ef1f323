// The design of the die plan's fasteners and strip guidance: the die-set
// screws and pins with the rail lines and the strip guide pins, then the
// distance bolts of the pads placed around the keep-out zones.
#include <algorithm>

#include "Service/Core/TextBase.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieDesign/DieProtector.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

namespace {

/// The die-set screw and pin radii by the plate's area: the first row whose
/// area is not below the plate's, the last one beyond them all. The row with
/// area 0 ends the data.
struct TScrewPinRow {
  Real Area, ScrewRadius, PinRadius;
};
constexpr TScrewPinRow ScrewPinRows[] = {
  {10000, 3, 3}, {15000, 4, 4}, {25000, 5, 5}, {50000, 6, 5}, {0, 0, 0},
};

Real Nearest(Real v) { return TMathDef::Round(v); }

/// The sizes of a distance bolt both pads use.
void SizeDistBolt(TDistanceScrew& B)
{
  B.Radius = 6;
  B.ThreadLen = 12;
  B.ThreadRadius = 4;
  B.CollarHeight = 10;
  B.CollarRadius = 8;
}

/// Places the four bolts of B around the zones the mask selects, keeping each
/// collar's keep-out circle of radius R clear of them, and widens the plate
/// outline to hold the bolts with 5 mm to spare, on whole millimetres. When
/// nothing fits the bolts keep their corners and the outline grows round them.
void PlaceDistBolts(TDistanceScrew& B, Real R, Integer Mask)
{
  Protector.MakeProtect(Mask);
  const TRect2D plate = Slab;
  const TRect2D least(TPoint2D(-R, -R), TPoint2D(R, R));
  Protector.PlaceByRectAngle(plate, R, least, B.LD.x, B.LD.y, B.RU.x, B.RU.y, 5, false);
  const Real spare = B.Radius + 5;
  Slab.LD.x = std::min(Slab.LD.x, Nearest(B.LD.x - spare));
  Slab.RU.x = std::max(Slab.RU.x, Nearest(B.RU.x + spare));
  Slab.RU.y = std::max(Slab.RU.y, Nearest(B.RU.y + spare));
  Slab.LD.y = std::min(Slab.LD.y, Nearest(B.LD.y - spare));
}

}  // namespace

void TDieCfg::DesignPlaneDirect()
{
  const Real T = Slab.DnThickness;

  // The die-set screws and pins by the plate's area.
  TTable table(ScrewPinRows, 0, TTable::tcMoreEqu);
  SocketScrewUp.Radius = 6;
  table.Get(Slab.Area(), SocketScrewUp.Radius, SocketPinDn.Radius);
  SocketScrewDn.Radius = SocketScrewUp.Radius;
  SocketPinUp.Radius = SocketPinDn.Radius;
  SocketScrewUp.HeadRadius = 2 * SocketScrewUp.Radius;
  SocketScrewUp.HeadLen = Nearest(0.9 * SocketScrewUp.HeadRadius + 1);
  SocketScrewDn.HeadRadius = 2 * SocketScrewDn.Radius;
  SocketScrewDn.HeadLen = Nearest(0.9 * SocketScrewUp.HeadRadius + 1);

  // The rails and their fastener lines, inside the knives' cut.
  PlaneDirect.dX = 5;
  PlaneDirect.dY = 10;
  PlaneDirect.LenAfterSlab = 50;
  PlaneDirect.ScrewRadius = 4;
  PlaneDirect.Xl = Slab.LD.x + T / 2;
  if (DieControlModel.ExistDetail(dsNizLivyj))
    PlaneDirect.Xl += StepKnife.Cut;
  PlaneDirect.Xr = Slab.RU.x - T / 2;
  if (DieControlModel.ExistDetail(dsNizPravyj))
    PlaneDirect.Xr -= StepKnife.Cut;

  // The rows of the screws, the rails' end screws beyond them, the pins
  // inside them.
  const Real yU = Slab.RU.y - T / 2 - 5;
  const Real yD = Slab.LD.y + T / 2 + 5;
  for (TScrew* s : {&SocketScrewUp, &SocketScrewDn}) {
    s->RU.y = yU;
    s->LD.y = yD;
  }
  PlaneDirect.ScrewYu = yU + 1.5 * PlaneDirect.ScrewRadius;
  PlaneDirect.ScrewYd = yD - 1.5 * PlaneDirect.ScrewRadius;
  for (TPin* p : {&SocketPinUp, &SocketPinDn}) {
    p->RU.y = yU - 4 * SocketScrewDn.Radius;
    p->LD.y = yD + 4 * SocketScrewDn.Radius;
  }

  // The strip guide pins, outside the part zone by the offset of their kind.
  const Integer direct = TypeDirect.Value();
  if (direct == 0 && !vCompaund)
    return;
  TStampDirectPin& pin = DirectPin;
  Real e = pin.HCRadius;
  if (direct == 1 || direct == 2) {
    const Boolean sprung = direct == 2;
    pin.Radius = 4;
    pin.CollarRadius = 6;
    pin.CollarHeight = 5;
    pin.Height = sprung ? 10 : 8;
    pin.HCRadius = sprung ? 4 : 0;
    pin.HCHeight = sprung ? 8 : 0;
    pin.HCFitHeight = sprung ? 4 : 0;
    e = sprung ? 4 : 6;
  }
  pin.Len = pin.HCHeight + pin.CollarHeight + pin.Height;
  pin.LD.x = ZoneDetail.LD.x - e;
  pin.RU.x = ZoneDetail.RU.x + e;
  pin.RU.y = PlaneDirect.ScrewYu;
  pin.LD.y = PlaneDirect.ScrewYd;
}

void TDieCfg::DesignDistScrew(Boolean /*Recalculate*/)
{
  if (DieControlModel.ExistDetail(dsUpDystVynt)) {
    SizeDistBolt(UpDistBolt);
    UpDistBolt.DepthHole = Nearest(std::max(6 * DetailThickness, Puansons.MaxDZ(ppUndefined, tpUndefined))) + 10;
    UpSpring.WireRadius = 1.5;
    UpSpring.Radius = UpDistBolt.Radius + 1 + 1.5;
    UpSpring.Design = DieControlModel.ExistDetail(dtSpringUp);
    PlaceDistBolts(UpDistBolt, UpDistBolt.CollarRadius + 5, TDieProtector::pcUpDistBolt);
  }
  if (DieControlModel.ExistDetail(dsDnDystVynt)) {
    SizeDistBolt(DnDistBolt);
    DnDistBolt.DepthHole = Nearest(4 * DetailThickness + 10);
    DnSpring.WireRadius = 1.5;
    DnSpring.Radius = DnDistBolt.Radius + 1 + DnSpring.WireRadius;
    DnSpring.Height = Bufer.UpThickness;
    DnSpring.Design = DieControlModel.ExistDetail(dtSpringDn);
    PlaceDistBolts(DnDistBolt, DnDistBolt.CollarRadius + 3, TDieProtector::pcDnDistBolt);
  }
}
