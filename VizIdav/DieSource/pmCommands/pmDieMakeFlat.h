// The page of the flat-blank command (309): the base face picked on the
// drawn part, the kind and value of the triangulation step, the solver's
// limits and whether the triangulated body or the blank is shown, with the
// result as the phantom and the solver's drawing in the view.
#pragma once

#include <cstdint>

#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include "Service/Core/TAdapter.h"
#include "Service/Z3D/maZelmar.h"
#include "Service/Z3DPm/pmUserObject3D.h"

class TGImage;

/// The command of the flat-blank feature.
class TpmMakeFlat : public Z3D::TpmUserObject3D
{
public:
  /// The command number that makes a flat-blank feature.
  static constexpr Integer Command = 309;

  /// The page on the user object of the flat-blank operation (a feature
  /// being edited, or a new one): its base face listed, the solver drawing
  /// into the view's canvas, the phantom drawn.
  explicit TpmMakeFlat(Z3D::TUserObject& obj);
  /// The solver's canvas and the view's published one are given back.
  ~TpmMakeFlat() override;

  /// The bound controls' handler: true when a control changed its value
  /// (the phantom then follows).
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// The face list's own buttons; a change of the list goes to the
  /// references and the phantom. Always false.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button) override;
  /// A planar face into the empty list; then only the listed face (to take
  /// it out), so at most one face is listed.
  Boolean ECanSelect(zrapi::IModelObjectPtr Object) override;
  /// The face in or out of the list; a face listed alone sets the body and
  /// the height of the base plane. True whenever an object was given.
  Boolean ESelect(zrapi::IModelObjectPtr Object) override;

  TDieMakeFlat& DieMakeFlat;
  TMakeFlat& MF;
  drApi::TAOfComEntity AEntity{64};
  /// "Тип триангуляции": the solver's step kind over the six kind texts.
  TEnum TypeTriangle;

private:
  TGImage* WasUpdateGI;
};
