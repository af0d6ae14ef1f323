/*
 * Connects panel controls to program variables through a table of rows, each holding a control, an
 * address and a kind that decides the interface and conversion used. ChangeControlValue carries a
 * user's edit into the variable; the ChangeValue overloads carry a variable to the rows bound to
 * its address. A Sender index skips that row, -1 skips none, and -2 also leaves the base manager
 * uninformed. Selected is the field that receives picks through CanSelect and Select, while
 * Current follows the row last worked on.
 */
#include "Events/PropertyVariable.h"

#include <cstdio>

#include <string>
#include <vector>

#include "Events/BaseManager.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/TAdapter.h"
#include "Service/ModelerApi/drModelerAPI.h"

using namespace zrapi;
using enum TVariablePtr::TypeVarianble;

using drApi::ToStr;
using drApi::ToWide;

void UseChooseManager(TeChooseManager TE)
{
  if (drApi::Selector.Choose7)
    drApi::Selector.Choose7->SetCurrentManagerType(TE);
}

namespace {

/// Marks a selection control with a check state: an entity list through its
/// own interface, every other field as an edit.
void MarkCheckState(const IAPIObjectPtr& Control, Integer State)
{
  if (IPropertyEditListPtr l = Control)
    l->SetCheckState(State);
  else if (IPropertyEditPtr e = Control)
    e->SetCheckState(State);
}

void ApplyState(const IAPIObjectPtr& Control, Boolean Property, Boolean Visible, Boolean ReadOnly)
{
  // Without Property only the value is refreshed, and visibility and access stay as they were.
  if (!Property)
    return;
  if (IPropertyControlPtr c = Control) {
    c->SetVisible(Visible);
    c->SetEnabled(!ReadOnly);
  }
}

}  // namespace

void ResetPropertyList(const IPropertyListPtr& List, const TArrayOf<TString>& A, Integer Current, const Str& Name,
                       Boolean KeepWhenEmpty)
{
  // KeepWhenEmpty decides what an empty A means: leave the control alone, or clear it.
  if (!List || (KeepWhenEmpty && A.Count == 0))
    return;
  if (!Name.Empty())
    if (IPropertyControlPtr c = List)
      c->SetCaption(ToWide(DC(Name)));
  List->RemoveAllItems();
  std::vector<std::wstring> items;
  for (Integer i = 0; i < A.Count; ++i)
    items.push_back(ToWide(A[i]));
  List->SetItems(items);
  // With KeepWhenEmpty the index is passed on unchanged, -1 included; otherwise -1 becomes the
  // first item.
  List->SetCurrentItem(KeepWhenEmpty ? Current : (Current == -1 ? 0 : Current));
  // AddListStr hides a list that starts empty, so a refilled one has to be shown again.
  if (IPropertyControlPtr c = List)
    c->SetVisible(true);
}

// One binding ----------------------------------------------------------------------------------

TPropertylVariable& TPropertylVariable::operator=(const TPropertylVariable& V)
{
  if (this == &V)
    return *this;
  Type = V.Type;
  PData = V.PData;
  Delta = V.Delta;
  if (!IsSameObject(Control, V.Control))
    Control = V.Control;
  Owner = V.Owner;
  IdControl = V.IdControl;
  TeCM = V.TeCM;
  SValue = V.SValue;
  Data = V.Data;
  return *this;
}

// Clears Owner, so a coordinate row must receive its Owner after this call. SValue and TeCM are
// left as they are.
void TPropertylVariable::Bind(const TC& C, TypeVarianble Kind, void* Address, Integer Id)
{
  TVariablePtr::Set(Kind, Address);
  if (!IsSameObject(Control, C))
    Control = C;
  IdControl = Id;
  Owner = nullptr;
}

void TPropertylVariable::Set(const TC& C, Boolean& Value) { Bind(C, pvBoolean, &Value, 0); }
void TPropertylVariable::Set(const TC& C, Real& Value) { Bind(C, pvReal, &Value, 0); }
void TPropertylVariable::Set(const TC& C, Integer& Value, Boolean isDelta)
{
  Bind(C, isDelta ? pvIntegerDelta : pvInteger, &Value, 0);
}
void TPropertylVariable::Set(const TC& C, Str& Value) { Bind(C, pvStr, &Value, 0); }
void TPropertylVariable::Set(const TC& C, TAdapter& Value) { Bind(C, pvAdapter, &Value, 0); }
void TPropertylVariable::Set(const TC& C, drApi::TAOfComEntity& Value, TeChooseManager TE)
{
  Bind(C, pvAOfComEntity, &Value, 0);
  TeCM = TE;
  // An entity list makes up its own row texts, so it has no fixed text to show.
  SValue = Str();
}
void TPropertylVariable::Set(const TC& C, Integer Id, Real& Value) { Bind(C, pvReal, &Value, Id); }
void TPropertylVariable::Set(const TC& C, Integer Id, TMtr3D& Value) { Bind(C, pvMtr3D, &Value, Id); }

Boolean TPropertylVariable::IsControl(IZrUnknown* C) const
{
  return IsSameObject(static_cast<IZrUnknown*>(Control.Get()), C);
}

// The table ------------------------------------------------------------------------------------

TAPropertylVariable::TAPropertylVariable(TBaseManager& iBaseManager, Integer Size, Integer Step)
  : TArrayOf<TPropertylVariable>(Size, Step), BaseManager(iBaseManager)
{
}

// The slot is overwritten with a default row because it may still carry an earlier binding. The
// separate clearing of Control makes that certain whatever the comparison in operator= answers.
TPropertylVariable& TAPropertylVariable::Append()
{
  TPropertylVariable& slot = Add();
  slot = TPropertylVariable();
  slot.Control = nullptr;
  return slot;
}

// Gives the first row bound to the control, or -1; empty rows never match.
Integer TAPropertylVariable::Sender(IZrUnknown* Control) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Type != pvEmpty && (*this)[i].IsControl(Control))
      return i;
  return -1;
}

// Gives the first match only. Several controls may be bound to one address, and callers such as
// SetVisible then act on the earliest of them.
Integer TAPropertylVariable::IndexOf(const void* Address) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Type != pvEmpty && (*this)[i].Ptr() == Address)
      return i;
  return -1;
}

// Moves what the user typed into the bound variable and then updates the other controls showing
// it. It returns false, with nothing written, when the control is unknown, lacks the expected
// interface or belongs to a kind such as a selection field or matrix, which are changed elsewhere.
Boolean TAPropertylVariable::ChangeControlValue(const IPropertyControlPtr& Control) const
{
  const Integer i = Sender(Control);
  if (i < 0)
    return false;
  Cur() = i;
  const TPropertylVariable& V = (*this)[i];
  if (!V.Ptr())
    return false;
  switch (V.Type) {
    case pvReal:
    case pvRealMultiply: {
      IPropertyEditPtr e = Control;
      if (!e)
        return false;
      // The edit shows a scaled value multiplied by the factor, so the division undoes it: a shown
      // 50 with factor 100 stores 0.5.
      const Real r = e->GetRealValue();
      *V.PDataReal() = V.Type == pvReal ? r : r / V.Data.Multiply;
      break;
    }
    case pvInteger:
    case pvIntegerDelta: {
      // An integer row may sit on a plain edit or a spin edit, so both interfaces are tried. For
      // the delta kind a shown 3 is stored as 2.
      Integer n = 0;
      if (IPropertyEditPtr e = Control)
        n = e->GetIntValue();
      else if (IPropertySpinEditPtr s = Control)
        n = s->GetValue();
      else
        return false;
      *V.PDataInteger() = V.Type == pvIntegerDelta ? n - 1 : n;
      break;
    }
    case pvStr: {
      IPropertyEditPtr e = Control;
      if (!e)
        return false;
      *V.PDataStr() = ToStr(e->GetText());
      break;
    }
    case pvBoolean: {
      IPropertyCheckBoxPtr c = Control;
      if (!c)
        return false;
      *V.PDataBoolean() = c->GetChecked();
      break;
    }
    case pvAdapter: {
      IPropertyListPtr l = Control;
      if (!l)
        return false;
      // The adapter is given the text of the chosen item, not its index.
      V.PAdapter()->Set(ToStr(l->GetCurrentText()));
      break;
    }
    default:
      return false;
  }
  // Passing i as Sender spares the control being edited from being rewritten, while other rows on
  // the same address follow and the base manager is told.
  ChangeValue(V.Ptr(), i);
  return true;
}

namespace {
/// Whether Address is one of the 15 elements of the matrix at Base after its first.
bool InsideMatrix(const void* Base, const void* Address)
{
  // The first element is left out because callers have already compared the base address itself.
  // With an 8-byte Real, offsets 8 to 120 in steps of 8 are accepted, while 0, 12 and 128 are not.
  const char* b = static_cast<const char*>(Base);
  const char* a = static_cast<const char*>(Address);
  return a > b && a < b + 16 * sizeof(Real) && (a - b) % sizeof(Real) == 0;
}
}  // namespace

// Refreshes values only, without touching visibility or access. The result is that of the last row
// refreshed, and false when no row matched.
Boolean TAPropertylVariable::ChangeValue(void* Address, Integer Sender) const
{
  Boolean last = false;
  for (Integer i = 0; i < Count; ++i) {
    const TPropertylVariable& V = (*this)[i];
    if (i == Sender || V.Type == pvEmpty)
      continue;
    if (V.Ptr() == Address) {
      if (V.Owner) {
        // A coordinate is refreshed together with its whole point: when x matches, the rows for x,
        // y and z with the same Owner are all rewritten.
        for (Integer j = 0; j < Count; ++j)
          if ((*this)[j].Type != pvEmpty && (*this)[j].Owner && IsSameObject(V.Owner, (*this)[j].Owner)) {
            Cur() = j;
            last = Refresh(j);
          }
      } else {
        Cur() = i;
        last = Refresh(i);
      }
    } else if (V.Type == pvMtr3D && InsideMatrix(V.Ptr(), Address)) {
      // A change to one element inside a bound matrix moves the manipulator too, though the caller
      // knows only the element's address.
      last = Refresh(i);
    }
  }
  // The manager is told even when no row matched, unless Sender is -2.
  if (Sender != -2)
    BaseManager.ChangeValue(Address, Sender);
  return last;
}

// Also sets visibility and access, and can move rows to another variable. Unlike the overload
// above it treats each coordinate row on its own, without going through Owner.
Boolean TAPropertylVariable::ChangeValue(void* Address, Boolean Visible, Boolean ReadOnly, void* NewPointer,
                                         Integer Sender)
{
  Boolean result = false;
  for (Integer i = 0; i < Count; ++i) {
    TPropertylVariable& V = (*this)[i];
    if (i == Sender || V.Type == pvEmpty)
      continue;
    if (V.Ptr() == Address) {
      // The row is rebound before the refresh, so the control shows the new variable at once.
      // Later calls must use the new address, while the manager below is still told the old one.
      if (NewPointer)
        V.PData = NewPointer;
      Current = i;
      result = ChangeValue(V, true, Visible, ReadOnly);
    } else if (V.Type == pvMtr3D && InsideMatrix(V.Ptr(), Address)) {
      result = ChangeValue(V, true, Visible, ReadOnly);
    }
  }
  if (Sender != -2)
    BaseManager.ChangeValue(Address, Sender);
  return result;
}

// Writes one row's variable into its control. True means that a plain value was shown; matrices,
// entity lists and model objects return false even after a successful update, so false is not a
// sign of failure for them.
Boolean TAPropertylVariable::ChangeValue(const TPropertylVariable& V, Boolean Property, Boolean Visible,
                                         Boolean ReadOnly) const
{
  if (!V.Ptr() || !V.Control)
    return false;
  switch (V.Type) {
    case pvReal:
    case pvRealMultiply: {
      IPropertyEditPtr e = V.Control;
      if (!e)
        return false;
      e->SetRealValue(V.Type == pvReal ? *V.PDataReal() : *V.PDataReal() * V.Data.Multiply);
      ApplyState(V.Control, Property, Visible, ReadOnly);
      return true;
    }
    case pvInteger:
    case pvIntegerDelta: {
      // The reverse of the subtraction in ChangeControlValue: a stored 2 is shown as 3.
      const Integer n = *V.PDataInteger() + (V.Type == pvIntegerDelta ? 1 : 0);
      if (IPropertyEditPtr e = V.Control)
        e->SetIntValue(n);
      else if (IPropertySpinEditPtr s = V.Control)
        s->SetValue(n);
      else
        return false;
      ApplyState(V.Control, Property, Visible, ReadOnly);
      return true;
    }
    case pvStr: {
      IPropertyEditPtr e = V.Control;
      if (!e)
        return false;
      e->SetText(ToWide(*V.PDataStr()));
      ApplyState(V.Control, Property, Visible, ReadOnly);
      return true;
    }
    case pvBoolean: {
      IPropertyCheckBoxPtr c = V.Control;
      if (!c)
        return false;
      c->SetChecked(*V.PDataBoolean());
      return true;
    }
    case pvMtr3D: {
      if (IBaseManipulatorPtr m = V.Control)
        if (IPlacement3DPtr p = m->GetPlacement()) {
          // The matrix is flattened into a list of numbers because the host placement takes an
          // array.
          std::vector<Real> numbers;
          static_cast<const TMtr3D*>(V.Ptr())->to(numbers);
          p->SetArray(numbers);
          m->SetActiveB(true);
        }
      return false;
    }
    case pvAOfComEntity: {
      IPropertyEditListPtr l = V.Control;
      if (!l)
        return false;
      // The rows are rebuilt from nothing, so their number always equals S.Count. Texts count from
      // 1, and an entry that holds no object gets the "lost" text instead of the surface one,
      // which keeps row k in step with S[k].
      l->RemoveAllRows();
      drApi::TAOfComEntity& S = *static_cast<drApi::TAOfComEntity*>(V.Ptr());
      for (Integer k = 0; k < S.Count; ++k) {
        const std::string n = std::to_string(k + 1);
        Str text;
        text.SetUtf8(((S[k] ? "Поверхность " : "Потерян обект") + n).c_str());
        l->AddRow(ToWide(text));
        drApi::Selector.Choose(IZelmarAPIObjectPtr(S[k]));
      }
      return false;
    }
    case pvIModelObjectPtr:
    case pvIModelObjectPtrPlaneFace: {
      IModelObjectPtr& O = *static_cast<IModelObjectPtr*>(V.Ptr());
      if (IPropertyEditPtr e = V.Control) {
        e->SetText(O ? ToWide(V.SValue) : std::wstring());
        ApplyState(V.Control, Property, Visible, ReadOnly);
      }
      // The selection is brought into line with the variable even when the control is not an edit.
      // Everything is deselected first, so that only this object remains highlighted.
      UseChooseManager(V.TeCM);
      drApi::Selector.UnChooseAll();
      drApi::Selector.Choose(IZelmarAPIObjectPtr(O));
      return false;
    }
    case pvAdapter: {
      IPropertyListPtr l = V.Control;
      if (!l)
        return false;
      TAdapter& a = *V.PAdapter();
      if (a.Count() > 0)
        ResetPropertyList(l, a, a.GetCurrent(), Str(), true);
      // Has to follow ResetPropertyList, which makes the list visible and would otherwise override
      // a request to hide it.
      ApplyState(V.Control, Property, Visible, ReadOnly);
      return true;
    }
    default:
      return false;
  }
}

// Handles the buttons of selection fields: button 0 makes the field current, and button 2 also
// clears the object held, or the selected rows of a list.
Boolean TAPropertylVariable::ControlCommand(const IPropertyControlPtr& Control, Integer ButtonID)
{
  for (Integer i = 0; i < Count; ++i) {
    TPropertylVariable& V = (*this)[i];
    if (V.Type == pvEmpty || !V.IsControl(Control))
      continue;
    Current = i;
    if ((V.Type == pvIModelObjectPtr || V.Type == pvIModelObjectPtrPlaneFace) && V.Ptr()) {
      if (ButtonID == 0) {
        SetCheckState(i, true, zrCheckCurrent);
      } else if (ButtonID == 2) {
        SetCheckState(i, true, zrCheckCurrent);
        if (IPropertyEditPtr e = V.Control)
          e->SetText(std::wstring());
        UseChooseManager(V.TeCM);
        IModelObjectPtr& O = *static_cast<IModelObjectPtr*>(V.Ptr());
        // The object is deselected while O still refers to it; clearing O first would leave
        // nothing to deselect.
        drApi::Selector.UnChoose(IZelmarAPIObjectPtr(O));
        O = nullptr;
        return true;
      }
    } else if (V.Type == pvAOfComEntity && V.Ptr()) {
      IPropertyEditListPtr l = V.Control;
      if (!l)
        continue;
      if (ButtonID == 2) {
        SetCheckState(i, true, zrCheckCurrent);
        UseChooseManager(V.TeCM);
        drApi::TAOfComEntity& S = *static_cast<drApi::TAOfComEntity*>(V.Ptr());
        // Runs from the end so that deleting an entity does not shift the rows still to be
        // visited.
        for (Integer r = l->GetRowCount() - 1; r >= 0; --r) {
          if (!l->GetRowSelected(r))
            continue;
          drApi::Selector.UnChoose(S.ValidIndex(r) ? IZelmarAPIObjectPtr(S[r]) : IZelmarAPIObjectPtr());
          // The last row goes, not row r, because the texts are only running numbers. Deleting the
          // second of three faces leaves rows 1 and 2, which match the two remaining entities.
          l->RemoveRow(l->GetRowCount() - 1);
          if (S.ValidIndex(r)) {
            S.Delete(r);
            S.Array()[S.Count] = nullptr;  // the slot vacated at the end gives its reference back
          }
        }
      } else if (ButtonID == 0) {
        SetCheckState(i, true, zrCheckCurrent);
      }
      return true;
    }
  }
  return false;
}

// Selection fields -----------------------------------------------------------------------------

namespace {
/// The list holds the object itself (no geometric test).
bool Holds(const drApi::TAOfComEntity& S, const IModelObjectPtr& E)
{
  for (Integer i = 0; i < S.Count; ++i)
    if (S[i] && IsSameObject(S[i], E))
      return true;
  return false;
}
}  // namespace

// Tells whether a pick would be accepted by the selected field, without changing the variable or
// the control.
Boolean TAPropertylVariable::CanSelect(IModelObjectPtr& Entity)
{
  if (!Entity || Count == 0)
    return false;
  Current = Selected;
  if (!ValidIndex(Selected))
    return false;
  const TPropertylVariable& V = (*this)[Selected];
  if (!V.Ptr())
    return false;
  switch (V.Type) {
    case pvIModelObjectPtrPlaneFace: {
      if (Entity->GetModelObjectType() != o3d_face)
        return false;
      IFacePtr f{Entity};
      return f && f->IsPlanar();
    }
    case pvIModelObjectPtr: {
      const IModelObjectPtr& O = *static_cast<IModelObjectPtr*>(V.Ptr());
      // An occupied field accepts only the object it already holds, which lets a second pick
      // release it.
      return !O || IsSameObject(O, Entity);
    }
    case pvAOfComEntity: {
      const drApi::TAOfComEntity& S = *static_cast<drApi::TAOfComEntity*>(V.Ptr());
      // An empty list takes any entity, and one already held is accepted so that it can be picked
      // off again. Anything else must be a face linked to those in the list.
      if (S.Count == 0 || Holds(S, Entity))
        return true;
      IFacePtr f{Entity};
      return f && S.IsLinked(f);
    }
    default:
      return false;
  }
}

// Applies a pick to the selected field. A list passes it on to the overload for lists, while a
// single-object field toggles: picking A stores it, and picking A again empties the field.
Boolean TAPropertylVariable::Select(IModelObjectPtr& Entity)
{
  if (!Entity || Count == 0)
    return false;
  Current = Selected;
  if (!ValidIndex(Selected))
    return false;
  TPropertylVariable& V = (*this)[Selected];
  if (!V.Ptr())
    return false;
  switch (V.Type) {
    case pvAOfComEntity: {
      if (!IPropertyEditListPtr(V.Control))
        return false;
      UseChooseManager(V.TeCM);
      return Select(*static_cast<drApi::TAOfComEntity*>(V.Ptr()), Entity);
    }
    case pvIModelObjectPtr:
    case pvIModelObjectPtrPlaneFace: {
      IPropertyEditPtr e = V.Control;
      if (!e)
        return false;
      UseChooseManager(V.TeCM);
      IModelObjectPtr& O = *static_cast<IModelObjectPtr*>(V.Ptr());
      if (O && IsSameObject(O, Entity)) {
        drApi::Selector.UnChoose(IZelmarAPIObjectPtr(O));
        O = nullptr;
        e->SetText(std::wstring());
      } else {
        drApi::Selector.Choose(IZelmarAPIObjectPtr(Entity));
        O = Entity;
        e->SetText(ToWide(V.SValue));
      }
      return true;
    }
    default:
      return false;
  }
}

void TAPropertylVariable::AppendFace(const IPropertyEditListPtr& List, drApi::TAOfComEntity& Faces,
                                     const IModelObjectPtr& Entity)
{
  Faces.Add(Entity);
  char n[32];
  // Count is read after Add, so the first face is numbered 1.
  std::snprintf(n, sizeof n, "%d", static_cast<int>(Faces.Count));
  Str text;
  text.SetUtf8((std::string("Поверхность ") + n).c_str());
  List->AddRow(ToWide(text));
  drApi::Selector.Choose(IZelmarAPIObjectPtr(Entity));
}

Boolean TAPropertylVariable::SelectPatch(drApi::TAOfComEntity& Faces, const std::vector<IModelObjectPtr>& Patch)
{
  Boolean Handled = false;
  if (Faces.Count != 0 || Count == 0) {
    // Each face goes through Select, so one already in the list is taken out. The call stands
    // before the || so that an earlier success cannot skip it, and the loop copies the pointer
    // because Select takes a non-const reference.
    for (IModelObjectPtr Face : Patch)
      Handled = Select(Faces, Face) || Handled;
    return Handled;
  }
  // Into an empty list the patch's faces, distinct from each other, go
  // without a search: a triangulated body's thousands of faces would make
  // it quadratic.
  Integer found = -1;
  for (Integer i = 0; i < Count && found < 0; ++i)
    if ((*this)[i].Type == pvAOfComEntity && (*this)[i].Ptr() == &Faces && IPropertyEditListPtr((*this)[i].Control))
      found = i;
  // Faces must itself be bound to a row with a list control; the match is by address, so a copy of
  // the list is refused.
  if (found < 0)
    return false;
  Current = found;
  IPropertyEditListPtr l = (*this)[found].Control;
  // Empty pointers in the patch are skipped, and a patch with nothing else returns false.
  for (const IModelObjectPtr& Face : Patch)
    if (Face) {
      AppendFace(l, Faces, Face);
      Handled = true;
    }
  return Handled;
}

Boolean TAPropertylVariable::Select(drApi::TAOfComEntity& Faces, IModelObjectPtr& Entity)
{
  if (!Entity || Count == 0)
    return false;
  Integer found = -1;
  for (Integer i = 0; i < Count && found < 0; ++i)
    if ((*this)[i].Type == pvAOfComEntity && (*this)[i].Ptr() == &Faces && IPropertyEditListPtr((*this)[i].Control))
      found = i;
  if (found < 0)
    return false;
  Current = found;
  IPropertyEditListPtr l = (*this)[found].Control;
  const Integer at = Faces.IndexOfByEqu(Entity);
  if (at < 0) {
    AppendFace(l, Faces, Entity);
  } else {
    // As in ControlCommand, the last row is removed so that the numbering stays unbroken.
    l->RemoveRow(l->GetRowCount() - 1);
    // Keeps a reference to the entry across Delete, so that the object taken from the list is the
    // one deselected.
    const IModelObjectPtr held = Faces[at];
    Faces.Delete(at);
    Faces.Array()[Faces.Count] = nullptr;  // the slot vacated at the end gives its reference back
    drApi::Selector.UnChoose(IZelmarAPIObjectPtr(held ? held : Entity));
  }
  return true;
}

void TAPropertylVariable::SetCheckState(Integer I, Boolean MakeSelect, Integer V)
{
  if (!ValidIndex(I))
    return;
  if (ValidIndex(Selected))
    MarkCheckState((*this)[Selected].Control, zrCheckVariable);
  if (MakeSelect)
    Selected = I;
  MarkCheckState((*this)[I].Control, V);
}

Boolean TAPropertylVariable::IsSelected(const void* Address) const
{
  return ValidIndex(Selected) && (*this)[Selected].Ptr() == Address;
}

Boolean TAPropertylVariable::ControlIs(const IZelmarAPIObjectPtr& Control, const void* Address) const
{
  const Integer i = Sender(Control);
  return i >= 0 && (*this)[i].Ptr() == Address;
}

IPropertyControlPtr TAPropertylVariable::GetControl(const void* Address, Boolean NeedOwner) const
{
  const Integer i = IndexOf(Address);
  if (i < 0)
    return nullptr;
  const TPropertylVariable& V = (*this)[i];
  // For a coordinate, NeedOwner returns the whole point control instead of the single edit; rows
  // without an Owner give their own control either way.
  if (NeedOwner && V.Owner)
    return V.Owner;
  return V.Control;
}

Boolean TAPropertylVariable::SetVisible(const void* Address, Boolean iVisible) const
{
  const Integer i = IndexOf(Address);
  if (i < 0)
    return false;
  const TPropertylVariable& V = (*this)[i];
  // Asking with the address of one coordinate shows or hides the whole point.
  IPropertyControlPtr c = V.Owner ? IPropertyControlPtr(V.Owner) : IPropertyControlPtr(V.Control);
  if (!c)
    return false;
  c->SetVisible(iVisible);
  return true;
}

void TAPropertylVariable::Reset(const void* Address, const TArrayOf<TString>& A, Integer Current, const Str& Name)
{
  const Integer i = IndexOf(Address);
  if (i < 0 || (*this)[i].Type != pvAdapter)
    return;
  IPropertyListPtr l = (*this)[i].Control;
  // An empty A clears the list here, since KeepWhenEmpty is false, and a Current of -1 becomes 0.
  if (l)
    ResetPropertyList(l, A, Current, Name, false);
}

Real* TAPropertylVariable::CurrentPReal() const
{
  // A scaled value gives null as well, because its variable differs from the number shown by the
  // factor.
  if (!ValidIndex(Current) || (*this)[Current].Type != pvReal)
    return nullptr;
  return (*this)[Current].PDataReal();
}
