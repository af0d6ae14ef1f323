// The keep-out zones of the die plan.
#include "VizIdav/DieSource/DieDesign/DieProtector.h"

#include <algorithm>

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"

TDieProtector Protector(128, 128);

namespace {
/// The attribute every zone's segments carry.
constexpr Integer ZoneAtr = 10;
}  // namespace

TDieProtector::~TDieProtector()
{
  // The zones go first, while the entries that lead to them still exist; only then is the entry
  // storage freed.
  Clear();
  FreeMemory();
}

// The order comes from the table, not from the bit values. For pcDnDistBolt, 2 + 4 + 8 + 32 + 64 =
// 110, the heads come first, then the pins, the guide pins (32), the punches (8) and the knives.
void TDieProtector::MakeProtect(Integer PC)
{
  using TRoutine = void (TDieProtector::*)();
  static constexpr struct {
    Integer Bit;
    TRoutine Routine;
  } Order[] = {
    {pcSocketBolt, &TDieProtector::UpdateProtectSocketBolt},
    {pcSocketBoltHead, &TDieProtector::UpdateProtectSocketBoltHead},
    {pcPin, &TDieProtector::UpdateProtectPin},
    {pcDirectPin, &TDieProtector::UpdateProtectDirectPin},
    {pcWorkZone, &TDieProtector::UpdateProtectWorkZone},
    {pcPuansons, &TDieProtector::UpdateProtectPuansons},
    {pcStepKnife, &TDieProtector::UpdateProtectStepKnife},
    {pcTail, &TDieProtector::UpdateProtectTail},
  };
  // The set holds only what this call selects; a PC of 0 leaves it empty, and bits absent from the
  // table are ignored.
  Clear();
  for (const auto& step : Order)
    if (PC & step.Bit)
      (this->*step.Routine)();
}

void TDieProtector::AddCircles(Real x1, Real x2, Real y1, Real y2, Real R)
{
  const Real places[4][2] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
  // A separate BeginProtectContour for each circle keeps the four as zones of their own; the
  // single EndProtectContour follows the last.
  for (const auto& p : places)
    BeginProtectContour()->AddItem(new TCircle(p[0], p[1], R, ZoneAtr));
  EndProtectContour();
}

void TDieProtector::UpdateProtectSocketBolt()
{
  if (SocketScrewDn.Radius > 0)
    AddCircles(PlaneDirect.Xl, PlaneDirect.Xr, SocketScrewDn.LD.y, SocketScrewDn.RU.y, SocketScrewDn.Radius);
}

void TDieProtector::UpdateProtectSocketBoltHead()
{
  if (SocketScrewDn.Radius > 0)
    AddCircles(PlaneDirect.Xl, PlaneDirect.Xr, SocketScrewDn.LD.y, SocketScrewDn.RU.y, SocketScrewDn.HeadRadius);
}

void TDieProtector::UpdateProtectPin()
{
  if (SocketPinDn.Radius > 0)
    AddCircles(PlaneDirect.Xl, PlaneDirect.Xr, SocketPinDn.LD.y, SocketPinDn.RU.y, SocketPinDn.Radius);
}

void TDieProtector::UpdateProtectDirectPin()
{
  // The x positions come from the pins' own outline here, not from the rail lines used for the
  // screws and pins of the die set.
  if (DirectPin.Radius > 0)
    AddCircles(DirectPin.LD.x, DirectPin.RU.x, DirectPin.LD.y, DirectPin.RU.y, DirectPin.CollarRadius);
}

// With three punches of which the second has no outline, skipping gives two zones; otherwise there
// are three, and the zones added match the punches one for one.
void TDieProtector::AddPunchOutlines(Boolean SkipEmpty)
{
  TPuansons& punches = DieCfg.Puansons;
  Boolean opened = false;
  for (Integer i = 0; i < punches.Count; ++i) {
    const TContour* outline = punches[i].AEdge.SPrimitivs();
    // A missing outline and one without segments count alike; the null test must stay first, as it
    // guards the read of Count.
    const Boolean empty = !outline || outline->Count == 0;
    if (SkipEmpty && empty)
      continue;
    TContour* zone = BeginProtectContour();
    opened = true;
    if (!empty)
      outline->Duplicate(zone);
  }
  // When no zone was begun, because there are no punches or all were skipped, there is nothing to
  // end.
  if (opened)
    EndProtectContour();
}

void TDieProtector::UpdateProtectWorkZone() { AddPunchOutlines(false); }

void TDieProtector::UpdateProtectPuansons() { AddPunchOutlines(true); }

void TDieProtector::UpdateProtectStepKnife()
{
  // The modeler only turns the drawing calls into the zones' segments.
  P7K::TModelerP7K m;
  // The output is detached before the zone is ended, so the local modeler no longer points at it
  // when the next knife begins.
  const auto knife = [this, &m](Real x1, Real y1, Real x2, Real y2) {
    m.SetOutput(BeginProtectContour());
    m.drRectAngle(x1, y1, x2, y2, ZoneAtr);
    m.SetOutput(nullptr);
    EndProtectContour();
  };
  // Each strip runs outward from the knife rectangle: with LD.x = 100, RU.x = 200 and Width = 5,
  // the left one covers x from 95 to 100 and the right one from 200 to 205.
  const TDieStepKnife& k = StepKnife;
  if (DieControlModel.ExistDetail(dsNizLivyj))
    knife(k.LD.x, k.RU.y, k.LD.x - k.Width, k.LD.y);
  if (DieControlModel.ExistDetail(dsNizPravyj))
    knife(k.RU.x, k.RU.y, k.RU.x + k.Width, k.LD.y);
}

void TDieProtector::UpdateProtectTail()
{
  if (!DieControlModel.ExistDetail(dsHvostovyk))
    return;
  P7K::TModelerP7K m;
  // The zone follows the shank, which stands on the pressure centre and
  // moves off the origin with it.
  m.SetOutput(BeginProtectContour());
  // A shank radius of 16 gives a zone radius of 32, while a radius of 4 is raised to 10 and gives
  // 20. Real(10) matches the type of Tail.Radius, as std::max needs.
  m.drCircle(Tail.X, Tail.Y, 2 * std::max(Tail.Radius, Real(10)), ZoneAtr);
  m.SetOutput(nullptr);
  EndProtectContour();
}

// Changes the caller's corners in place and expects x0, y0 to be the low one: (0, 0)-(100, 50)
// with 5 becomes (-5, -5)-(105, 55).
void AddGabarit(Real& x0, Real& y0, Real& x1, Real& y1, Real cMinDist)
{
  x0 -= cMinDist;
  y0 -= cMinDist;
  x1 += cMinDist;
  y1 += cMinDist;
}
