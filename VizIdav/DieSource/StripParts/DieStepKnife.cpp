// The step knife: construction, hand-over from the strip layout, sizes by
// standard, keep-out test and its record.
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

#include "Service/Detail/Protector.h"
#include "Service/Geom2D/Contour.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/StripRecordImpl.h"

// Takes the side knife over from a strip layout, sizes it by its standard and tests its room
// against the keep-out zones. The hand-over sets the shared knife flags and the rectangle, then
// evaluates, filling members and numbered arrays. The record keeps the rectangle, cut, width and
// two choices, so head and heights must be evaluated again after a load.
TDieStepKnife::TDieStepKnife(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr),
    Type("", 0,
         {"ГОСТ 18736-80 исп 1", "ГОСТ 18736-80 исп 2", "ГОСТ 18737-80", "ГОСТ 24528-80 исп 1",
          "ГОСТ 24528-80 исп 2", "ГОСТ 24529-80"}),
    dStep("", 2, {"0", "1", "2"})
{
}

void TDieStepKnife::PreEvaluate(TPlaceDetails& PlaceDetails)
{
  if (!PlaceDetails.IsRightKnife() || PlaceDetails.IsBlank()) {
    DieControlModel.SetExistDet(dsNizPravyj, 0);
    return;
  }
  if (&PlaceDetails != &DieCfg.PlaceDetails) {
    DieCfg.PlaceDetails = PlaceDetails;
    // The layout's copy keeps the target's kind; the die takes the strip whole.
    DieCfg.PlaceDetails.Type = PlaceDetails.Type.Value();
  }
  // Both flags must be set before the Evaluate call below, which returns at once when the first is
  // false.
  vStepKnife = true;
  vTwoStepKnife = PlaceDetails.IsLeftKnife();
  DieControlModel.SetExistDet(dsNizPravyj, 200);
  DieControlModel.SetExistDet(dsNizLivyj, vTwoStepKnife ? 200 : 0);

  Cut = PlaceDetails.StepKnifeCut;
  Type = PlaceDetails.StepKnifeType.Value();
  Width = 8;
  Step = PlaceDetails.DieStep;
  dStep = PlaceDetails.StepKnifedStep.Value();

  // The layout's y becomes the die's x, and each edge moves inwards by Cut: MinY 0, MaxY 50,
  // DeltaY 10 and Cut 2 give 12 to 58.
  LD.x = PlaceDetails.MinY + PlaceDetails.DeltaY + Cut;
  RU.x = PlaceDetails.MaxY + PlaceDetails.DeltaY - Cut;
  RU.y = PlaceDetails.MinX + TPlaceDetails::dXl;
  LD.y = RU.y - PlaceDetails.DieStep;
  Evaluate();
}

void TDieStepKnife::Evaluate()
{
  if (!vStepKnife)
    return;
  using namespace ArraysParameter;
  X[26] = RU.y;
  X[27] = LD.y;
  Y[26] = Width;
  Y[27] = Cut;
  Y[34] = Y[12] - (vTwoStepKnife ? Cut : 0);
  Y[35] = Y[11] - Cut;
  // The step is not in the record; the stored rectangle gives it back.
  Step = RU.y - LD.y;
  X[76] = RU.y;

  // The head, the lower part and the widened end by the knife's standard.
  const int t = Type.Value();
  // Types 3 to 5 repeat the shapes of 0 to 2 with a head added. Type 5 with Width 8 and Step 30
  // gives X28 = 36, Y30 = 4 and Y29 = 8.5.
  const Boolean head = t >= 3;
  Z28 = head ? 5 : 0;
  X28 = head ? Step + 6 : Step;
  X83 = head ? 2 : 0;
  Y30 = t == 0 || t == 3 ? 0 : Width / 2;
  const Boolean widened = t == 2 || t == 5;
  Y29 = widened ? Width + 0.5 : Width;
  X29 = widened ? 5 : 0;

  Y[23] = 0;
  Y[43] = 0;
  Y[21] = 0;
  // The plate thicknesses must be set by now; of the rails only the designed Thickness is used, so
  // they need not be evaluated first.
  HeightCut = StampPuansonUpThickness + Bufer.UpThickness + Slab.UpThickness + SlabPress.Thickness +
              StampAirStratumThickness + 2 - DetailThickness;
  // A rigid stripper stands on the rails: the knife reaches through them too.
  Height = HeightCut + 4 + Zn(SlabPress.Thickness) * PlaneDirect.Thickness;
}

Boolean TDieStepKnife::Admissible(const TProtector& Protector, const Real& Dt) const
{
  const auto clear = [&Protector](Real x1, Real y1, Real x2, Real y2) {
    P7K::TModelerP7K m;
    TContour rect;
    m.SetOutput(&rect);
    m.drRectAngle(x1, y1, x2, y2, 10);
    m.SetOutput(nullptr);
    return Protector.Admissible(rect);
  };
  // The tested rectangle lies outside the cut edge, grown by Dt: LD.x 12, Width 8 and Dt 1 cover x
  // from 3 to 13. An absent knife needs no room.
  if (DieControlModel.ExistDetail(dsNizLivyj) && !clear(LD.x - Width - Dt, RU.y + Dt, LD.x + Dt, LD.y - Dt))
    return false;
  if (DieControlModel.ExistDetail(dsNizPravyj))
    return clear(RU.x - Dt, RU.y + Dt, RU.x + Width + Dt, LD.y - Dt);
  return true;
}

void TDieStepKnife::toStream(TKmfData& S) const
{
  S << Design << Code << LD.x << LD.y << RU.x << RU.y << Cut << Width;
  Type.toStream(S);
  dStep.toStream(S);
}

void TDieStepKnife::fromStream(TKmfData& S)
{
  // The knife's standard and step are stored from version 63 on.
  const Boolean kinds = S.Version() >= 63;
  TWholeRecord r(S);
  r.Read(Design).Read(Code).Read(LD.x).Read(LD.y).Read(RU.x).Read(RU.y).Read(Cut).Read(Width);
  r.Read(Type, kinds).Read(dStep, kinds);
  r.Commit();
}
