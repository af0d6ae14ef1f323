// The page of the geometry-copy command (306): the faces of the formed part
// to copy, how the copy is placed (on strip steps, or carried from one face
// onto another by one or two pairs of faces), the step, the count, cutting
// the strip and the turn, with the copies as the phantom.
#pragma once

#include <cstdint>

#include "Service/Core/TAdapter.h"
#include "Service/Z3D/maZelmar.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/PluginSource/plDieCopyGeom.h"

/// The command of the geometry-copy feature.
class TpmCopySurface2 : public Z3D::TpmUserObject3D
{
public:
  /// The command number that makes a geometry-copy feature.
  static constexpr Integer Command = 306;

  /// The page on the user object of the copy operation (a feature being
  /// edited, or a new one): its faces and placement faces shown, the
  /// controls of the other placement kind hidden, the phantom drawn.
  explicit TpmCopySurface2(Z3D::TUserObject& obj);
  ~TpmCopySurface2() override;

  /// A bound control writes its variable; a step count outside its range is
  /// refused (the control shows the variable again). The placement list
  /// switches the face controls and the angle on or off, the step off or
  /// on, and the faces list receives the next pick; a text that is not an
  /// item leaves the placement as it was.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// The buttons of a bound control: a changed faces list goes to the
  /// references, a changed face control to the operation's wrappers. True
  /// when something changed and the button is not 0.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button) override;
  /// Faces only, as the control receiving picks takes them.
  Boolean ECanSelect(zrapi::IModelObjectPtr Object) override;
  /// The face into (or out of) the control receiving picks; a face control
  /// that got its face hands the next pick on: "from", "to", second "from",
  /// second "to", then the faces list.
  Boolean ESelect(zrapi::IModelObjectPtr Object) override;

  /// Choose-manager colour of the faces list and the "to" faces.
  const zrapi::zrChooseManagerTypeEnum TE1 = zrapi::zrChMLevel1ColorBase;
  /// Choose-manager colour of the "from" faces.
  const zrapi::zrChooseManagerTypeEnum TE2 = zrapi::zrChMLevel1Color2;
  TDieCopyGeom& DieCopyGeom;
  drApi::TAOfComEntity Faces{64};
  zrapi::IModelObjectPtr FaceSource;
  zrapi::IModelObjectPtr FaceTarget;
  zrapi::IModelObjectPtr FaceSource2;
  zrapi::IModelObjectPtr FaceTarget2;
  zrapi::IPropertyListPtr cbMate;
  /// The placement list over the operation's Mate and its item texts.
  TEnum EMate;
  Integer mCopyFace = 0;
  Integer mFaceSource = 0;
  Integer mFaceTarget = 0;
  Integer mFaceSource2 = 0;
  Integer mFaceTarget2 = 0;

private:
  /// The binding index of the control added last; 0 when there is none.
  Integer LastBinding() const;
  /// The control of binding I receives the next pick.
  void SelectNext(Integer I);
  /// The face controls and the angle shown for face placement, the step
  /// otherwise.
  void ShowPlacement();
};
