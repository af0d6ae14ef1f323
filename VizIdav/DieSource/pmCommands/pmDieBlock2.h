// The die package page of command 307 "Пакет штампа": die type, press and
// material, plate thicknesses, plan sizes of the plates and parts, drawing
// settings and the title block, all edited in place in the die
// configuration while the package operation rebuilds its phantom. It shows
// the press picture with the material table, turns the view to the plan or
// the side, opens the tree of all die parameters, hides phantom bodies and
// opens an in-view edit of the driving dimension of a picked phantom face.
// OK with drawings asked for generates the drawing of every present die
// part, then the assembly drawing and the specification sheet.
#pragma once

#include <cstdint>

#include "Events/TPopUpEdit.h"
#include "Service/CommonPmCommands/VisibleObj.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TArray.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/P7K/drP7K.h"
#include "Service/Z3DPm/UserSelectManager.h"
#include "Service/Z3DPm/pmUserObject3D.h"

class TDieSocket;

/// The die package page.
class TpmDieBlock2 : public Z3D::TpmUserObject3D
{
public:
  /// Button ids of the page's controls.
  enum : std::int32_t { bPressPicture = 201, bPlanView = 202, bSideView = 203, bParameterTree = 401 };
  /// The phantom's face colour.
  static constexpr UInteger PhantomColor = 0x909090;
  /// How long a dimension window opened by a pick stays, in milliseconds.
  static constexpr int DimensionDelay = 3000;
  /// Where the parameter tree opens, from the view frame's lower-left corner (pixels).
  static constexpr int TreeDx = 5, TreeDy = -26;

  /// Builds the page on the package feature's user object: the press and
  /// material choices opened on their current rows, the edited values
  /// forgotten for a new package, the first phantom and its bodies, then the
  /// tabs and the visibility rules.
  explicit TpmDieBlock2(Z3D::TUserObject& obj);
  ~TpmDieBlock2() override;

  /// The bound variable takes the control's value; an edited real is marked
  /// as the user's; the visibility rules run again. True (rebuild the
  /// phantom) unless the control is the hide-mode box, the drawings box or
  /// a title-block text; false for an unbound control.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// The visibility panel's own buttons first; then 201 the press picture,
  /// 202 and 203 the plan and side views, 401 the parameter tree. Always
  /// false: no button rebuilds the phantom.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID) override;
  /// The drawing, plan, thickness and detail tabs get their host state flag cleared.
  void ProcessActivate() override;
  /// Hides the list of hidden phantom bodies and clears the state flag of
  /// tabs 2 to 7; false.
  Boolean RunProcess() override;
  /// Hide mode: any item, a face highlighted. Otherwise a face whose kernel
  /// face lists driving dimensions, its body's placement read into Mtr.
  Boolean MOCanSelect(TMeshDrawObjectParam& MO) override;
  /// Hide mode: the picked item's body is hidden. Otherwise an in-view
  /// dimension window for every valid dimension index of the picked face,
  /// the previous pick's windows closed first. Always false.
  Boolean MOSelect(TMeshDrawObjectParam& MO) override;
  /// A host face in hide mode; without an object, a focused in-view window
  /// drops every highlight.
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  /// After OK: the phantom hidden, the part's bodies shown as they were, a
  /// box telling a die the chosen press cannot take (its shut height out of
  /// the press's range) and, with drawings asked for on a technology copy,
  /// the drawings generated.
  /// True: the process ends.
  Boolean OnStop() override;
  /// Cancel also shows the part's bodies as they were.
  Boolean ButtonClick(std::int32_t buttonId) override;
  /// Shows and hides the controls by the die's present details and choices.
  void SetVisibleEdits();

  /// The placement a body carries in its "Mtr" attribute: exactly the 128
  /// bytes of a 4 x 4 matrix of reals; anything else gives the identity.
  static TMtr3D BodyPlacement(const PkSolid* Body);
  /// The file-name prefix of the project whose technology copy is the
  /// document Name: everything up to and including the "-" of "-99.a3d";
  /// false (Prefix empty) when the name does not hold that ending after at
  /// least one character.
  static Boolean TechnologyPrefix(const Str& Name, Str& Prefix);

  TDieSocket& DieSocket;
  TEnum EPress;
  TEnum EMaterial;
  zrapi::IPropertyTabPtr tSpecialist, tThickness, tPlan, tElements;
  Boolean ShowPress = false;
  Boolean MakeDrawing2D = false;
  Boolean HideMode = false;
  TArrayOf<TDimensionWnd3D*> SelectDim{16, 16};
  /// The window id of each entry of SelectDim.
  TArrayOf<int> SelectDimId{16, 16};
  P7K::TAttrArrayOf<int> Attrs;
  TMtr3D Mtr;
  Z3D::TASolidZ3D aBC{256, 256};
  TVisibleBodys VisibleBodys;
  TVisibleMesh VisibleMesh;
  Z3D::TUserSelectManager SelectManager;
  /// The value "Толщина детали" shows: the sheet thickness when the page opened.
  Real ShownThickness = 0;

private:
  void AddTypeTab();
  void AddTaskTab();
  void AddThicknessTab();
  void AddPlanTab();
  void AddElementsTab();
  void AddDrawingTab();
  void AddReferenceTab();
  /// The windows of the previous pick that are still open are closed.
  void CloseDimensionWindows();
  /// Opens or closes the parameter tree.
  void ToggleParameterTree();
  /// Shows or removes the press picture with the material table.
  void TogglePressPicture();
  /// Generates the drawings of the die; nothing, with a message, when the
  /// active document is no technology copy.
  void MakeDrawings();
};
