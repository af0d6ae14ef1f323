// The step knife: construction, the hand-over from the strip layout and
// the sizes that follow.
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieModel/DieModel.h"
#include "VizIdav/DieSource/DieModel/DieObjects.h"
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

TDieStepKnife::TDieStepKnife(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr),
    Type("", 0,
         {"ГОСТ 18736-80 исп 1", "ГОСТ 18736-80 исп 2", "ГОСТ 18737-80", "ГОСТ 24528-80 исп 1",
          "ГОСТ 24528-80 исп 2", "ГОСТ 24529-80"}),
    dStep("", 2, {"0", "1", "2"})
{
}

void TDieStepKnife::PreEvaluate(TPlaceDetails& PD)
{
  if (!PD.IsStepKnife()) {
    ControlModel.SetExistDet(dsNizPravyj, 0);
    return;
  }
  DieCfg.PlaceDetails = PD;
  vStepKnife = true;
  vTwoStepKnife = PD.IsTwoStepKnife();
  ControlModel.SetExistDet(dsNizPravyj, 200);
  ControlModel.SetExistDet(dsNizLivyj, vTwoStepKnife ? 200 : 0);
  Cut = PD.StepKnifeCut;
  Type = PD.StepKnifeType.Value();
  Width = 8;
  Step = PD.DieStep;
  dStep = PD.StepKnifedStep.Value();
  // The layout's X runs along the feed, its Y across the strip.
  LD.x = PD.MinY + PD.DeltaY + Cut;
  RU.x = PD.MaxY + PD.DeltaY - Cut;
  RU.y = PD.MinX + PD.dXl;
  LD.y = RU.y - PD.DieStep;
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
  Step = RU.y - LD.y;
  X[76] = RU.y;
  const Integer t = Type.Value();
  const Boolean head = t >= 3;
  Z28 = head ? 5 : 0;
  X28 = head ? Step + 6 : Step;
  X83 = head ? 2 : 0;
  Y30 = t == 0 || t == 3 ? 0 : Width / 2;
  const Boolean wide = t == 2 || t == 5;
  Y29 = wide ? Width + 0.5 : Width;
  X29 = wide ? 5 : 0;
  Y[23] = Y[43] = Y[21] = 0;
  HeightCut = StampPuansonUpThickness + Bufer.UpThickness + Slab.UpThickness + SlabPress.Thickness +
              StampAirStratumThickness + 2 - DetailThickness;
  Height = HeightCut + 4 + Zn(SlabPress.Thickness) * PlaneDirect.Thickness;
}
