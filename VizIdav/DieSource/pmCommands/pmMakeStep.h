// The page of the transformation-step command (302): the faces that go on
// to the next forming step (picked as one connected patch), the two tilts of
// the new step, and "Рассчитать", which lets the operation choose the body
// and its last-step faces again; the new step is drawn as the phantom.
#pragma once

#include <cstdint>

#include "Service/Z3D/maZelmar.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/PluginSource/plDieMakeStep.h"

/// The command of the transformation-step feature.
class TpmMakeStep : public Z3D::TpmUserObject3D
{
public:
  /// The command number that makes a transformation-step feature.
  static constexpr Integer Command = 302;

  /// The page on the user object of the step operation (a feature being
  /// edited, or a new one): the faces of references 1 and up listed, the
  /// tilts bound, the phantom drawn.
  explicit TpmMakeStep(Z3D::TUserObject& obj);
  /// Releases the button row and the face list; the base ends the edit.
  ~TpmMakeStep() override;

  /// A bound edit writes its tilt. Always true.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// The face list's own buttons rewrite references 1 and up;
  /// "Рассчитать" runs the operation's Init and refills the list (the
  /// phantom is left for the next redraw) and answers true. Otherwise what
  /// the bindings answered.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button) override;
  /// Faces only: any face into an empty list, a listed face (to take it
  /// out), else a face sharing an edge with a listed one.
  Boolean ECanSelect(zrapi::IModelObjectPtr Object) override;
  /// A face in or out of the list; references 1 and up follow, the phantom
  /// is redrawn; true. False for anything else.
  Boolean ESelect(zrapi::IModelObjectPtr Object) override;

  TDieMakeStep& DieMakeStep;
  drApi::TAOfComEntity AEntity{64};  ///< the picked faces: references 1 and up
  zrapi::IPropertyMultiButtonPtr eReset;

private:
  /// AEntity from references 1 and up, the host's highlighting reset, the
  /// list control refreshed.
  void RefillFaces();
};
