// Control bindings: each property-manager control that shows a program
// variable is entered with the variable's address and kind, and the table
// carries values both ways between the variables and their controls.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TVariablePtr.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Z3D/maZelmar.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/Process.h"
#include "platform/zrapi/PropertyManager.h"

class TBaseManager;
class TAdapter;

/// The highlight level under which the objects of a selection field are chosen.
using TeChooseManager = zrapi::zrChooseManagerTypeEnum;
/// No selection field receives the picks.
constexpr Integer mdNotSelected = -1;

/// Refills a list: caption (translated) when Name is given, the texts of A,
/// current item and visibility. KeepWhenEmpty leaves the list as it is for an
/// empty A and hands Current over as it stands; otherwise an empty A empties
/// the list and a Current of -1 selects item 0.
void ResetPropertyList(const zrapi::IPropertyListPtr& List, const TArrayOf<TString>& A, Integer Current,
                       const Str& Name, Boolean KeepWhenEmpty);

/// Objects chosen in the view from now on are chosen under the level TE.
void UseChooseManager(TeChooseManager TE);

/// One binding: a variable (kind and address) and the control showing it.
class TPropertylVariable : public TVariablePtr
{
public:
  using TC = zrapi::IAPIObjectPtr;

  TPropertylVariable() = default;
  TPropertylVariable(const TPropertylVariable& V) : TVariablePtr() { *this = V; }
  /// Every field; the stored control stays when it is already the same control.
  TPropertylVariable& operator=(const TPropertylVariable& V);

  void Set(const TC& C, Boolean& Value);
  void Set(const TC& C, Real& Value);
  void Set(const TC& C, Integer& Value, Boolean isDelta);
  void Set(const TC& C, Str& Value);
  void Set(const TC& C, TAdapter& Value);
  void Set(const TC& C, drApi::TAOfComEntity& Value, TeChooseManager TE);
  /// A manipulator's edit (Id the manipulator's id).
  void Set(const TC& C, Integer Id, Real& Value);
  /// A manipulator's placement.
  void Set(const TC& C, Integer Id, TMtr3D& Value);

  /// The host reports the same object for C as for Control.
  Boolean IsControl(zrapi::IZrUnknown* C) const;
  template <class P>
  Boolean IsControl(const P& C) const
  {
    return IsControl(static_cast<zrapi::IZrUnknown*>(C.Get()));
  }
  Boolean IsIdControl(Integer Id) const { return IdControl == Id; }

  TC Control;
  TC Owner;
  Integer IdControl = 0;
  TeChooseManager TeCM = zrapi::zrChMLevel1ColorBase;
  Str SValue;
  union {
    void* Ptr;
    char* APChar;
    Real Multiply;
  } Data{nullptr};

private:
  void Bind(const TC& C, TypeVarianble Kind, void* Address, Integer Id);
};

/// The command's bindings. Bindings are only appended; an index never changes.
class TAPropertylVariable : public TArrayOf<TPropertylVariable>
{
public:
  TAPropertylVariable(TBaseManager& iBaseManager, Integer Size, Integer Step);
  ~TAPropertylVariable() override = default;

  /// Appends a fresh binding (the table grows when full) and returns it.
  TPropertylVariable& Append();

  /// Reads the changed control into its variable, refreshes the variable's
  /// other controls and tells the command; false when the control has no
  /// binding or is not read this way.
  Boolean ChangeControlValue(const zrapi::IPropertyControlPtr& Control) const;
  /// Refreshes every control bound to Address except binding Sender; the
  /// command is told unless Sender is -2.
  Boolean ChangeValue(void* Address, Integer Sender) const;
  /// As above, also showing or hiding and locking the controls, and moving
  /// the bindings to NewPointer when it is given.
  Boolean ChangeValue(void* Address, Boolean Visible, Boolean ReadOnly, void* NewPointer, Integer Sender);
  /// Writes one binding's variable into its control; with Property also its
  /// visibility and enabled state.
  Boolean ChangeValue(const TPropertylVariable& V, Boolean Property, Boolean Visible, Boolean ReadOnly) const;
  /// A button inside a selection control: 2 clears an object field or
  /// deletes the selected rows of an entity list, 0 makes the field current.
  Boolean ControlCommand(const zrapi::IPropertyControlPtr& Control, Integer ButtonID);
  /// Does the selection field the user made current (Selected) take the
  /// object: a plane face, the one object (again, to clear it), or a face of
  /// the list or sharing an edge with one of its faces.
  Boolean CanSelect(zrapi::IModelObjectPtr& Entity);
  /// Takes the picked object into the selected field (or out of it, when it
  /// holds it already); false when the field cannot take it.
  Boolean Select(zrapi::IModelObjectPtr& Entity);
  /// Takes the object into the face list Faces (whichever field is
  /// selected): appended with a row "Поверхность n", or, when it is in the
  /// list, removed with the last row.
  Boolean Select(drApi::TAOfComEntity& Faces, zrapi::IModelObjectPtr& Entity);
  /// Takes the faces of one picked surface patch into the face list, as
  /// Select takes each in turn; into an empty list without searching it.
  Boolean SelectPatch(drApi::TAOfComEntity& Faces, const std::vector<zrapi::IModelObjectPtr>& Patch);
  /// Marks binding I with V; with MakeSelect it becomes Selected. The field
  /// selected before falls back to zrCheckVariable.
  void SetCheckState(Integer I, Boolean MakeSelect, Integer V);
  Boolean IsSelected(const void* Address) const;
  Boolean ControlIs(const zrapi::IZelmarAPIObjectPtr& Control, const void* Address) const;
  /// The control of the address; with NeedOwner its point control when it has one.
  zrapi::IPropertyControlPtr GetControl(const void* Address, Boolean NeedOwner) const;
  Boolean SetVisible(const void* Address, Boolean iVisible) const;
  /// The binding index of the control; -1 when none.
  Integer Sender(zrapi::IZrUnknown* Control) const;
  template <class P>
  Integer Sender(const P& Control) const
  {
    return Sender(static_cast<zrapi::IZrUnknown*>(Control.Get()));
  }
  /// The binding index of the address; -1 when none.
  Integer IndexOf(const void* Address) const;
  /// Refills the list of a choice binding.
  void Reset(const void* Address, const TArrayOf<TString>& A, Integer Current, const Str& Name);
  /// The real just read or refreshed; null when the current binding is no pvReal.
  Real* CurrentPReal() const;

  TBaseManager& BaseManager;
  Integer Selected = mdNotSelected;

private:
  Boolean Refresh(Integer I) const { return ChangeValue((*this)[I], false, true, false); }
  // Current is a cursor of the table that its const reads move.
  Integer& Cur() const { return const_cast<TAPropertylVariable*>(this)->Current; }
  /// Appends the object to the list with its row and chooses it in the host.
  static void AppendFace(const zrapi::IPropertyEditListPtr& List, drApi::TAOfComEntity& Faces,
                         const zrapi::IModelObjectPtr& Entity);
};
