// The strip layout page of command 304 "Разместить": blanks or strip, the
// step, the shown steps, the parts of one step with their offsets and turns,
// the bridges, the step knives and whether the strip is built as a solid.
// It edits the shared analyser's layout in place; every accepted change
// redraws the strip operation's phantom.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Z3DPm/pmUserObject3D.h"

class TDieStrip;
class TPlaceDetails;

/// The items of the parts-per-step list: "1", "2", "3".
extern TAStr eCountDet;
/// The items of the current-part list: "1", "2", "3".
extern TAStr eIndexDet;

/// The strip layout page.
class TpmPlacing2 : public Z3D::TpmUserObject3D
{
public:
  /// Builds the page on the strip feature's user object: the phantom is
  /// drawn once first (it sets the flatness and the strip extents the
  /// controls show), then the controls of the three tabs.
  explicit TpmPlacing2(Z3D::TUserObject& obj);
  ~TpmPlacing2() override;

  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// Button 201 on the bridge edits and on the thickness edit toggles the
  /// state the button shows.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID) override;
  void ProcessActivate() override;
  /// Shows the controls that the layout's type, its number of positions and
  /// the right knife call for.
  void SetVisibleEdits();

  TDieStrip& DieStrip;
  Real& DetailThickness;  ///< the analysed sheet thickness
  zrapi::IPropertySpinEditPtr eVisualStep;
  zrapi::IPropertyEditPtr eStep;
  zrapi::IPropertyEditPtr eDx, eDy, eAngle;
  zrapi::IPropertyEditPtr eCx, eCy, eCAngle;
  zrapi::IPropertyCheckBoxPtr bStepKnifeLeft, bStepKnifeRight;
  zrapi::IPropertyEditPtr eGapWidthLeft, eGapWidthRight, eGapStep;
  zrapi::IPropertyListPtr cbCountDet, cbCurDet;
  zrapi::IPropertyEditPtr eDetailThickness;
  zrapi::IPropertyTabPtr tOrientation, tGap;
  TPlaceDetails& PD;  ///< the layout being edited

  /// The id of the two-state buttons on the bridge and thickness edits.
  static constexpr std::int32_t ButtonToggle = 201;

private:
  /// The current-part list changed: its position becomes the current one
  /// and the offsets show it; a position beyond the parts moves the list to
  /// the last one. False: nothing to redraw.
  Boolean CurrentPartChanged();
  /// The offset edits show the current position.
  void ShowCurrentPart();
  /// A knife was switched on or off: a cut of 0 becomes the default 2.0.
  void DefaultKnifeCut();
  /// The step bridge becomes Bridge (0: off): the old bridge and what it
  /// raised the step by come off the step, the new one goes on along the
  /// feed, and the step grows further where that leaves two blanks nearer
  /// than the bridge (their facing edges slanted to the feed). The step
  /// edit shows the step.
  void SetStepBridge(Real Bridge);

  /// What the step bridge raised the step by beyond the bridge itself, on
  /// this page.
  Real BridgeRaise = 0;
};
