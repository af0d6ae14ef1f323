// The page of the punch command (305): the punch's faces picked on the part
// (one edge for a mushroom stop), its type, place, step and height offsets,
// its technological part, its force, the die-hole clearances and one tab per
// companion kind, of which only the one the punch has is shown. Every
// control edits the punch of the operation's single instance in place, so
// the phantom shows the punch as it stands. After OK on a new punch the page
// goes on with the next punch of the same type and place.
#pragma once

#include <cstdint>

#include "VizIdav/PluginSource/plDiePuanson.h"

#include "Service/Core/TAdapter.h"
#include "Service/Z3D/maZelmar.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "Service/mbInsert/CommandEditPage.h"

/// The command of the punch feature.
class TpmEditPuansons2 : public Z3D::TpmUserObject3D
{
public:
  /// The command number that makes a punch feature.
  static constexpr Integer Command = 305;

  /// The page on a user object of the punch operation (a feature being
  /// edited, or a new one): the faces listed, the phantom drawn, the nine
  /// tabs added visible.
  explicit TpmEditPuansons2(Z3D::TUserObject& obj);
  ~TpmEditPuansons2() override;

  /// After OK: true (the command ends) while editing or when no new punch
  /// can be made; otherwise a new punch of the same type and place with an
  /// empty face list, every control showing its values, and false.
  Boolean OnStop() override;
  /// A bound control writes its field (the place and type lists also fit the
  /// companion to the punch); the step spin sets dStep; the companion's
  /// edits are read back by the punch's type. Always true.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// The technological, additional and force tabs get their tab state, then
  /// the tabs the punch has no use for are hidden.
  void ProcessActivate() override;
  /// The face list's own buttons; a change goes to the references and the
  /// punch. The table's answer.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button) override;
  /// A mushroom stop takes one edge (and that edge again, to take it off);
  /// other punches a surface patch as the first pick only, any face first,
  /// then a listed face or one sharing an edge with a listed face.
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  /// The face or edge (every face of a patch, in the host's order) in or
  /// out of the list; references, faces, phantom and the technological
  /// part's sizes follow. Always false.
  Boolean ESelect(zrapi::IModelObjectPtr O) override;

  /// Shows the companion tab the punch has and hides the others, the
  /// additional tab for a cutting punch only; then the technological part's
  /// edits by its type. Nothing while no command runs.
  void SetVisibleControls();
  /// Every punch control from the punch, the companion's tab shown with its
  /// values, the picked faces chosen in the host.
  void SetValueControls();
  /// The picked faces into the feature's references and the punch; the
  /// phantom redrawn, the force computed afresh and shown, a companion
  /// placed anew at the next evaluation.
  void FacesInObj();

  TDiePuanson& DiePuanson;
  TPuanson& Puanson;  ///< the punch every control edits
  drApi::TAOfComEntity Faces{64};
  zrapi::IPropertyListPtr cbTypePuanson, cbPlacePuanson, cbTB;
  TEnum ETypePuanson, EPlacePuanson, ETB, ETypeHoleSlab;
  zrapi::IPropertySpinEditPtr eDStep2;
  zrapi::IPropertyTabPtr ptTechnologicalBase, ptAdditionally, ptForce, ptHolder;
  zrapi::IPropertyEditPtr eHX, eHY, eLenMove, eHRodRadius, eHRodDX, eHRodDY, eHOustRadius, eHOustDX, eHOustDY,
    eHTWasher, eHTRubber, eHTGasket, eHCountRubber;
  zrapi::IPropertyTabPtr ptCrossArm;
  TEnum ETypeCrossArm;  ///< bound to the cross-arm's kind once SetValueControls has found one
  zrapi::IPropertyEditPtr eCAX, eCAY, eCALenMove, eCAdZ, eCARRadius, eCARX, eCARY, eCARA, eCAOustCARadius,
    eCAOustCALen, eCAOustRadius, eCAOustLen, eCAOustDX, eCAOustDY, eCACrossArmThickness, eCABuferOustDetailThickness,
    eCAOustDetailThickness;
  zrapi::IPropertyTabPtr ptSpringOust;
  zrapi::IPropertyEditPtr eSOX, eSOY, eSOLenMove, eSOSpringD, eSOSpringd, eSOSpringH, eSORadius, eSOCollarRadius,
    eSOCollarHeight;
  zrapi::IPropertyTabPtr ptClamp;
  zrapi::IPropertyEditPtr eCHeight, eCRadius, eCAngle;
  zrapi::IPropertyTabPtr ptFixPin;
  zrapi::IPropertyCheckBoxPtr eFPDirection;
  zrapi::IPropertyEditPtr eFPDistance, eFPCollarRadius, eFPCollarHeight, eFPRadius, eFPLen, eFPX, eFPY;

private:
  /// The technological part's sizes edited through this page's bindings.
  TCommandEditPage TechnologicalPage{*this};

  /// The force controls from the punch.
  void RefreshForce();
  /// Every bound control from its field.
  void RefreshBound();
  /// The companion's edits into the companion, by the punch's type.
  void ReadCompanion();
};
