// The page of the unbend command (303): the bend faces picked on the part,
// the neutral-layer factor, the shift angle of the fixing and the fixed
// side, with the developed body as the phantom; after OK on a new feature
// it goes on with the next one.
#pragma once

#include <cstdint>

#include "VizIdav/PluginSource/plDieUnBend.h"
#include "VizIdav/Source/SheetPart/TCylinder.h"

#include "Service/Z3D/maZelmar.h"
#include "Service/Z3DPm/pmUserObject3D.h"

/// The command of the unbend feature.
class TpmUnBend : public Z3D::TpmUserObject3D
{
public:
  /// The command number that makes an unbend feature.
  static constexpr Integer Command = 303;

  /// The page on the user object of the unbend operation (a feature being
  /// edited, or a new one); its faces are listed, the phantom drawn.
  explicit TpmUnBend(Z3D::TUserObject& obj);
  ~TpmUnBend() override;

  /// After OK: true (the command ends) while editing or when no new feature
  /// can be made; otherwise a new feature with an empty face list and the
  /// controls showing its values, and false.
  Boolean OnStop() override;
  /// Bound controls write their variable; the check box sets FixedPart.
  /// Always true: the phantom follows every change.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// The face list's own buttons; a change of the list goes to the
  /// references and the phantom. Always false.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button) override;
  /// A cylindrical face into an empty list (it sets the reference zone C);
  /// then a listed face (to take it out) or a face on C's cylinder.
  Boolean ECanSelect(zrapi::IModelObjectPtr Object) override;
  /// The face in or out of the list; references follow, the phantom is
  /// redrawn. True whenever an object was given.
  Boolean ESelect(zrapi::IModelObjectPtr Object) override;

  TDieUnBend& DieUnBend;
  /// The bend zone of the first face picked into an empty list; empty
  /// (radius 0) until then.
  TCylinder C;
  drApi::TAOfComEntity AEntity{64};
  zrapi::IPropertyCheckBoxPtr chFixedPart;

private:
  /// Every bound control of the operation's values, and the check box,
  /// from the operation.
  void RefreshValues();
};
