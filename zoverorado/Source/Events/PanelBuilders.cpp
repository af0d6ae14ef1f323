// The command's panel builders: value edits, selection fields, tabs, lists
// and buttons on the current tab, and the bindings of the bound forms.
#include <cstdlib>
#include <string>
#include <vector>

#include "Events/BaseManager.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/TAdapter.h"
#include "Service/ModelerApi/drModelerAPI.h"

using namespace zrapi;
using drApi::ToWide;

// Stands in for the z of every bound 2D point: a coordinate row needs an address, and TPoint2D has
// no third value to offer. Being static, it stays valid however long a panel lives.
Real TBaseManager::EmptyValue = 0;

namespace {

/// A new control of the kind on the current tab as interface P; empty
/// without a tab, when the host refuses or when the control lacks P.
template <class P>
P NewControl(const IPropertyControlsPtr& Controls, int Kind)
{
  if (!Controls)
    return nullptr;
  IPropertyControlPtr c = Controls->Add(Kind);
  return c ? P(c) : P();
}

// Name and hint belong to the general control interface, so any specific control pointer can be
// passed; one that does not offer that interface is left as it is.
void Caption(const IAPIObjectPtr& C, const Str& Name)
{
  if (IPropertyControlPtr c = C)
    c->SetCaption(ToWide(Name));
}

void ShowHint(const IAPIObjectPtr& C, const Str& Hint)
{
  if (IPropertyControlPtr c = C)
    c->SetHint(ToWide(Hint));
}

// Callers dereference the result without a test. That relies on C being non-empty and coming from
// NewControl, which obtained it from an IPropertyControlPtr in the first place.
template <class P>
IPropertyControlPtr AsControl(const P& C)
{
  return IPropertyControlPtr(C);
}

// Needs drApi::MA.R3 to be set; the reference points into that object.
const Str& LibFont() { return drApi::MA.R3->LibFont; }

/// Adds the buttons of L numbered 1, 2, ... with their icons and tips; a
/// negative icon is the library's own when it has an icon file.
void AddButtons(IPropertyButtons& B, TIAOf<TButtonData> L, bool Untick)
{
  // Button ids are positions in L counted from 1, so the order of L decides which id a click
  // reports and which one AddRadioButton checks.
  int n = 0;
  for (const TButtonData& d : L) {
    ++n;
    // The sign of an icon number is only a flag: -105 adds picture 105, and the test at the end of
    // the loop uses the minus to pick the library's icon file.
    B.AddButton(n, std::abs(d.Icon), -1);
    B.SetButtonEnabled(n, true);
    if (Untick)
      B.SetButtonChecked(n, false);
    B.SetButtonTip(n, ToWide(DC(d.Tips)));
    if (Untick && !LibFont().Empty() && d.Icon < 0)
      B.SetButtonIconFile(n, ToWide(LibFont()));
  }
}

}  // namespace

// Value edits ----------------------------------------------------------------------------------

IPropertyEditPtr TBaseManager::AddEditReal(const Str& Name, const Str& Hint, const Real& Value, const Boolean ReadOnly)
{
  // Only shows the value. The AddEditValue overloads call this and then append a table row, which
  // is what carries the user's edits back to the variable.
  IPropertyEditPtr e = NewControl<IPropertyEditPtr>(PropertyControls, zrControlEditReal);
  if (!e)
    return e;
  e->SetRealValue(Value);
  Caption(e, Name);
  ShowHint(e, Hint);
  AsControl(e)->SetEnabled(!ReadOnly);
  return e;
}

// The row keeps the address of Value, so the variable must outlive the binding. Without a control
// no row is appended, and the table never holds a row for a failed edit.
IPropertyEditPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, Real& Value, const Boolean ReadOnly)
{
  IPropertyEditPtr e = AddEditReal(Name, Hint, Value, ReadOnly);
  if (e)
    APropertyVariable.Append().Set(e, Value);
  return e;
}

// Shows Value * K and stores the typed number divided by K. With Value = 0.5 and K = 100 the edit
// shows 50, and typing 75 makes Value 0.75. K must not be zero, because ChangeControlValue divides
// by it.
IPropertyEditPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, Real& Value, const Real& K,
                                            const Boolean ReadOnly)
{
  IPropertyEditPtr e = AddEditReal(Name, Hint, Value * K, ReadOnly);
  if (e) {
    TPropertylVariable& V = APropertyVariable.Append();
    V.Set(e, Value);
    // Set has just marked the row pvReal, so the kind is changed after it; in the other order the
    // factor would be ignored in both directions.
    V.Type = TVariablePtr::pvRealMultiply;
    V.Data.Multiply = K;
  }
  return e;
}

IPropertyEditPtr TBaseManager::AddEditInt(const Str& Name, const Str& Hint,
                                           const Integer& Value, const Boolean ReadOnly)
{
  IPropertyEditPtr e = NewControl<IPropertyEditPtr>(PropertyControls, zrControlEditInt);
  if (!e)
    return e;
  e->SetIntValue(Value);
  Caption(e, Name);
  ShowHint(e, Hint);
  // An integer edit is made read-only, whereas AddEditReal disables the whole control for the same
  // argument.
  AsControl(e)->SetReadOnly(ReadOnly);
  return e;
}

IPropertyEditPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, Integer& Value, const Boolean ReadOnly)
{
  IPropertyEditPtr e = AddEditInt(Name, Hint, Value, ReadOnly);
  // The false argument selects the plain integer kind, which is stored as shown, without the
  // offset of one that the spin edit can use.
  if (e)
    APropertyVariable.Append().Set(e, Value, false);
  return e;
}

IPropertySpinEditPtr TBaseManager::AddSpinEditInt(const Str& Name, const Str& Hint, const Integer& Value,
                                                  const Integer Min, const Integer Max)
{
  IPropertySpinEditPtr s = NewControl<IPropertySpinEditPtr>(PropertyControls, zrControlSpinInt);
  if (!s)
    return s;
  s->SetValue(Value);
  Caption(s, Name);
  ShowHint(s, Hint);
  s->SetRange(Min, Max);
  return s;
}

// With isDelta the variable counts from 0 and the control from 1: a stored 0 is shown as 1, and a
// shown 4 is stored as 3. Min and Max apply to the shown number, so a list of five items takes the
// range 1 to 5.
IPropertySpinEditPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, Integer& Value, const Integer Min,
                                                const Integer Max, const Boolean isDelta)
{
  IPropertySpinEditPtr s = AddSpinEditInt(Name, Hint, isDelta ? Value + 1 : Value, Min, Max);
  if (s)
    APropertyVariable.Append().Set(s, Value, isDelta);
  return s;
}

IPropertyEditPtr TBaseManager::AddEditStr(const Str& Name, const Str& Hint, const Str& Value, const Integer Width)
{
  IPropertyEditPtr e = NewControl<IPropertyEditPtr>(PropertyControls, zrControlEditStr);
  if (!e)
    return e;
  e->SetText(ToWide(Value));
  Caption(e, Name);
  ShowHint(e, Hint);
  // A Width of 0 leaves the width the host gave the control.
  if (Width != 0)
    AsControl(e)->SetWidth(Width);
  return e;
}

IPropertyEditPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, Str& Value, const Integer Width)
{
  IPropertyEditPtr e = AddEditStr(Name, Hint, Value, Width);
  if (e)
    APropertyVariable.Append().Set(e, Value);
  return e;
}

// Shows a state without binding it; the Boolean overload of AddEditValue adds the row that writes
// a click back.
IPropertyCheckBoxPtr TBaseManager::AddCheckBox(const Str& Name, const Str& Hint, const Boolean Checked,
                                               const Boolean ReadOnly, const Boolean NewStyle)
{
  IPropertyCheckBoxPtr c = NewControl<IPropertyCheckBoxPtr>(PropertyControls, zrControlCheckBox);
  if (!c)
    return c;
  Caption(c, Name);
  ShowHint(c, Hint);
  c->SetChecked(Checked);
  AsControl(c)->SetEnabled(!ReadOnly);
  c->SetVisualStyle(NewStyle ? zrCheckBoxSwitcher : zrCheckBoxDefault);
  return c;
}

IPropertyCheckBoxPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, Boolean& Value,
                                                const Boolean ReadOnly, const Boolean NewStyle)
{
  IPropertyCheckBoxPtr c = AddCheckBox(Name, Hint, Value, ReadOnly, NewStyle);
  if (c)
    APropertyVariable.Append().Set(c, Value);
  return c;
}

// Points ---------------------------------------------------------------------------------------

namespace {
// Builds the one host control behind both 3D and 2D points. Flat keeps the third coordinate in
// place but marks it fixed, so a 2D point is a 3D one whose z is shown as 0. A coordinate for
// which the host gives no edit is skipped.
IPropertyPoint3DPtr NewPoint(const IPropertyControlsPtr& Controls, const Str& Name, const Real (&xyz)[3], bool Flat)
{
  IPropertyPoint3DPtr p = NewControl<IPropertyPoint3DPtr>(Controls, zrControlPoint3D);
  if (!p)
    return p;
  Caption(p, Name);
  for (int i = 0; i < 3; ++i)
    p->SetCoordinateCheckState(i, Flat && i == 2 ? zrCheckFixed : zrCheckVariable);
  for (int i = 0; i < 3; ++i)
    if (IPropertyEditPtr e = p->GetCoordinate(i))
      e->SetRealValue(xyz[i]);
  AsControl(p)->SetNameHyperLink(true);
  return p;
}
}  // namespace

IPropertyPoint3DPtr TBaseManager::AddEditPoint3D(const Str& Name, const Str&, const TPoint3D& Value)
{
  const Real xyz[3] = {Value.x, Value.y, Value.z};
  return NewPoint(PropertyControls, Name, xyz, false);
}

IPropertyPoint3DPtr TBaseManager::AddEditPoint2D(const Str& Name, const Str&, const TPoint2D& Value)
{
  const Real xyz[3] = {Value.x, Value.y, 0};
  return NewPoint(PropertyControls, Name, xyz, true);
}

namespace {
// Appends one row per coordinate, each bound to its own address, with the point control as their
// common Owner. The Owner lets the table refresh the three coordinates together and lets
// SetVisible and GetControl act on the point when asked about a single coordinate.
void BindCoordinates(TAPropertylVariable& T, const IPropertyPoint3DPtr& P, Real* const (&xyz)[3])
{
  for (int i = 0; i < 3; ++i)
    if (IPropertyEditPtr e = P->GetCoordinate(i)) {
      TPropertylVariable& V = T.Append();
      V.Set(e, *xyz[i]);
      // Must come after Set, which clears Owner.
      V.Owner = P;
    }
}
}  // namespace

IPropertyPoint3DPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, TPoint3D& Value)
{
  IPropertyPoint3DPtr p = AddEditPoint3D(Name, Hint, Value);
  if (p)
    BindCoordinates(APropertyVariable, p, {&Value.x, &Value.y, &Value.z});
  return p;
}

IPropertyPoint3DPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, TPoint2D& Value)
{
  IPropertyPoint3DPtr p = AddEditPoint2D(Name, Hint, Value);
  // The z row is bound to the shared EmptyValue, so the table handles a 2D point by the same
  // three-row rule as a 3D one.
  if (p)
    BindCoordinates(APropertyVariable, p, {&Value.x, &Value.y, &EmptyValue});
  return p;
}

// Selection fields -----------------------------------------------------------------------------

IPropertyEditListPtr TBaseManager::AddEditList(const Str& Name, const Str& Hint, const Boolean htStyle)
{
  // Makes the list control only. AddEditValue binds it to an entity list, makes it eligible for
  // picks and fills its rows.
  IPropertyEditListPtr l = NewControl<IPropertyEditListPtr>(PropertyControls, zrControlEditList);
  if (!l)
    return l;
  Caption(l, Name);
  ShowHint(l, Hint);
  l->SetListSetting(1, 0);
  if (htStyle)
    AsControl(l)->SetNameHyperLink(true);
  return l;
}

namespace {
/// The first selection field receives the picks; later ones can be made current.
void MarkSelectionField(TAPropertylVariable& T)
{
  // Takes the last row to be the field in question, so the call has to follow Append before
  // anything else is appended.
  const Integer i = T.Count - 1;
  if (T.Selected == mdNotSelected)
    T.SetCheckState(i, true, zrCheckCurrent);
  else
    T.SetCheckState(i, false, zrCheckVariable);
}
}  // namespace

IPropertyEditListPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, drApi::TAOfComEntity& ValueFaces,
                                                const Boolean, Boolean Visible, const TeChooseManager TE1)
{
  IPropertyEditListPtr l = AddEditList(DC(Name), Hint, true);
  if (!l)
    return l;
  l->SetListSetting(2, 1);
  APropertyVariable.Append().Set(l, ValueFaces, TE1);
  AsControl(l)->SetVisible(Visible);
  MarkSelectionField(APropertyVariable);
  // Fills the new list with one row for each entity already in ValueFaces and highlights them. The
  // row must have been appended first, since the search goes by address. The true passed as
  // Visible does not undo SetVisible above, because the entity-list case of ChangeValue applies no
  // visibility. Sender -1 skips no row and still notifies the manager.
  APropertyVariable.ChangeValue(&ValueFaces, true, false, nullptr, -1);
  return l;
}

IPropertyEditCheckBoxPtr TBaseManager::AddEditCheckBox(const Str& Name, const Str& Hint, const Boolean)
{
  // The control is created through its edit interface, and the check box interface is asked for
  // afterwards. A control that has the first but not the second gives an empty result.
  IPropertyEditPtr e = NewControl<IPropertyEditPtr>(PropertyControls, zrControlEditCheckBox);
  if (!e)
    return nullptr;
  Caption(e, Name);
  ShowHint(e, Hint);
  IPropertyEditCheckBoxPtr c = e;
  if (!c)
    return c;
  c->SetSwitch(1, true);
  c->SetSwitch(2, true);
  AsControl(c)->SetNameHyperLink(true);
  return c;
}

IPropertyEditCheckBoxPtr TBaseManager::AddEditObj(const Str& Name, const Str& Hint, const Str& Value,
                                                  IModelObjectPtr& Entity, Boolean Visible,
                                                  const TeChooseManager TE1, const Boolean)
{
  IPropertyEditCheckBoxPtr c = AddEditCheckBox(DC(Name), Hint, false);
  if (!c)
    return c;
  // The prompt is the verb for "specify", a space and then Value, so Value should read as the
  // object of that verb.
  Str prompt = DC(Str("Укажите"));
  prompt += " ";
  prompt += DC(Value);
  c->SetPrompt(ToWide(prompt));
  // The row is filled by hand, as none of the Set overloads takes a model object. The base class
  // Set has to be qualified because the overloads of TPropertylVariable hide it.
  TPropertylVariable& V = APropertyVariable.Append();
  V.Control = c;
  V.TVariablePtr::Set(TVariablePtr::pvIModelObjectPtr, &Entity);
  // This text appears in the field while an object is held; an empty field shows an empty string.
  // Select and ChangeValue reuse it, so it must be set before the first refresh.
  V.SValue = DC(Value);
  V.TeCM = TE1;
  V.IdControl = 0;
  if (IPropertyEditPtr e = c) {
    MarkSelectionField(APropertyVariable);
    e->SetText(Entity ? ToWide(APropertyVariable.Last().SValue) : std::wstring());
  }
  // Only a visible field switches the choose manager and highlights its object; a hidden one
  // leaves the user's present selection alone.
  if (Visible) {
    UseChooseManager(TE1);
    drApi::Selector.Choose(IZelmarAPIObjectPtr(Entity));
  } else {
    AsControl(c)->SetVisible(false);
  }
  return c;
}

IPropertyEditCheckBoxPtr TBaseManager::AddEditPlaneFace(const Str& Name, const Str& Hint, const Str& Value,
                                                        IModelObjectPtr& Entity, Boolean Visible,
                                                        const TeChooseManager TE1, const Boolean ReadOnly)
{
  IPropertyEditCheckBoxPtr c = AddEditObj(Name, Hint, Value, Entity, Visible, TE1, ReadOnly);
  // Changing the kind afterwards keeps everything AddEditObj set up, but makes CanSelect accept
  // planar faces only. Last() is the right row because AddEditObj appends exactly one when it
  // succeeds.
  if (c)
    APropertyVariable.Last().Type = TVariablePtr::pvIModelObjectPtrPlaneFace;
  return c;
}

// Tabs -----------------------------------------------------------------------------------------

IPropertyTabPtr TBaseManager::AddTab(const Str& Name, const Boolean Visible)
{
  // A successful call redirects all the builders: they add to PropertyControls, which from here on
  // belongs to the new tab. If the host refuses the tab, the earlier one stays current and later
  // controls go there.
  if (!PropertyTabs)
    return nullptr;
  IPropertyTabPtr t = PropertyTabs->Add(ToWide(Name));
  if (!t)
    return t;
  PropertyTab = t;
  t->SetVisible(Visible);
  t->SetTabSetting(0);
  PropertyControls = t->GetPropertyControls();
  return t;
}

IPropertyTabPtr TBaseManager::Tab(const Integer I) { return PropertyTabs ? PropertyTabs->GetItem(I) : nullptr; }

// Other controls -------------------------------------------------------------------------------

IPropertySeparatorPtr TBaseManager::AddSeparator(const TWideChar* pName, SeparatorTypeEnum)
{
  // A null pName makes a separator without a caption.
  IPropertySeparatorPtr s = NewControl<IPropertySeparatorPtr>(PropertyControls, zrControlSeparator);
  if (s && pName)
    Caption(s, Str(pName));
  return s;
}

IPropertyFileNamePtr TBaseManager::AddFileNameStr(const Str& Name, const Str& Hint, Str& Value)
{
  // No row is appended here, so Value is only the name shown at first; the table does not write a
  // newly chosen file back to it.
  IPropertyFileNamePtr f = NewControl<IPropertyFileNamePtr>(PropertyControls, zrControlFileName);
  if (!f)
    return f;
  f->SetFileName(ToWide(Value));
  Caption(f, Name);
  ShowHint(f, Hint);
  return f;
}

IPropertyColorPtr TBaseManager::AddControlColor(const Str& Name, const Str& Hint)
{
  IPropertyColorPtr c = NewControl<IPropertyColorPtr>(PropertyControls, zrControlColor);
  if (c) {
    Caption(c, Name);
    ShowHint(c, Hint);
  }
  return c;
}

IPropertyListPtr TBaseManager::AddListInt(const Str& Name, const Str& Hint, Integer Current, const TArrayOf<Integer>& P)
{
  IPropertyListPtr l = NewControl<IPropertyListPtr>(PropertyControls, zrControlListInt);
  if (!l)
    return l;
  Caption(l, Name);
  ShowHint(l, Hint);
  // The two pointers mark a half-open range, so a Count of 0 gives an empty vector. Current is an
  // index into P, not one of its values.
  l->SetIntItems(std::vector<int>(P.Array(), P.Array() + P.Count));
  l->SetCurrentItem(Current);
  l->SetListSetting(1, 1);
  return l;
}

IPropertyListPtr TBaseManager::AddListReal(const Str& Name, const Str& Hint, Integer Current, const TArrayOf<Real>& P)
{
  IPropertyListPtr l = NewControl<IPropertyListPtr>(PropertyControls, zrControlListReal);
  if (!l)
    return l;
  Caption(l, Name);
  ShowHint(l, Hint);
  l->SetRealItems(std::vector<double>(P.Array(), P.Array() + P.Count));
  l->SetCurrentItem(Current);
  l->SetListSetting(1, 1);
  return l;
}

IPropertyListPtr TBaseManager::AddListStr(const Str& Name, const Str& Hint, const TArrayOf<TString>& AS)
{
  IPropertyListPtr l = NewControl<IPropertyListPtr>(PropertyControls, zrControlListStr);
  if (!l)
    return l;
  Caption(l, Name);
  ShowHint(l, Hint);
  l->SetListSetting(2, 0);
  // An empty list is hidden rather than shown blank. ResetPropertyList makes the control visible
  // again once it fills it.
  if (AS.Count > 0) {
    std::vector<std::wstring> items;
    for (Integer i = 0; i < AS.Count; ++i)
      items.push_back(ToWide(AS[i]));
    l->SetItems(items);
    // A negative Current, meaning nothing chosen, falls back to the first item: -1 gives 0, while
    // 3 stays 3.
    l->SetCurrentItem(AS.Current >= 1 ? AS.Current : 0);
    l->SetListSetting(1, 1);
    l->SetListSetting(3, 6);
  } else {
    AsControl(l)->SetVisible(false);
  }
  return l;
}

IPropertyListPtr TBaseManager::AddEditValue(const Str& Name, const Str& Hint, TAdapter& AS)
{
  TArrayOf<TString> none;  // an adapter without a list shows an empty, hidden one
  TArrayOf<TString>& items = AS.Count() > 0 ? static_cast<TArrayOf<TString>&>(AS) : none;
  IPropertyListPtr l = AddListStr(Name, Hint, items);
  if (l)
    APropertyVariable.Append().Set(l, AS);
  return l;
}

IPropertyGridPtr TBaseManager::AddGrid(const Str& Name, const Str& Hint, const Integer Column, const Integer Row,
                                       Boolean iReadOnly, const Integer FColumn, const Integer FRow)
{
  IPropertyGridPtr g = NewControl<IPropertyGridPtr>(PropertyControls, zrControlGrid);
  if (!g)
    return g;
  g->SetColumnCount(Column);
  g->SetFixedColumns(FColumn);
  g->SetRowCount(Row);
  g->SetFixedRows(FRow);
  Caption(g, Name);
  ShowHint(g, Hint);
  AsControl(g)->SetReadOnly(iReadOnly);
  // The height follows from the row count at 20 units a row, fixed rows included: 5 rows give 100.
  g->SetHeight(20 * Row);
  return g;
}

IPropertySlideBoxPtr TBaseManager::AddSlideBox(const Str& Name, const Str& Hint, SlideTypeEnum,
                                            zrapi::IDrawingGroupPtr Object)
{
  IPropertySlideBoxPtr s = NewControl<IPropertySlideBoxPtr>(PropertyControls, zrControlSlideBox);
  if (!s)
    return s;
  Caption(s, Name);
  ShowHint(s, Hint);
  s->SetPicture(Object.Get());
  s->SetSlideSetting(0);
  return s;
}

// Lists that exist -----------------------------------------------------------------------------

Boolean TBaseManager::SetValue(IPropertyListPtr List, const Str& Value)
{
  if (!List)
    return false;
  // Text that is not in the list selects the first item and returns false, so the caller can tell
  // a fallback from a real match on item 0.
  const int i = List->IndexOf(ToWide(DC(Value)));
  List->SetCurrentItem(i == -1 ? 0 : i);
  return i != -1;
}

void TBaseManager::Reset(IPropertyListPtr List, const TArrayOf<TString>& A, Integer Current, const Str& Name)
{
  // The final true makes an empty A leave the list untouched, items and caption alike. The table's
  // own Reset passes false and empties the list instead.
  ResetPropertyList(List, A, Current, Name, true);
}

// Buttons --------------------------------------------------------------------------------------

IPropertyMultiButtonPtr TBaseManager::AddRadioButton(const Str& Name, const Str&, Integer Checked,
                                                     TIAOf<TButtonData> L)
{
  IPropertyMultiButtonPtr m = NewControl<IPropertyMultiButtonPtr>(PropertyControls, zrControlMultiButton);
  if (!m)
    return m;
  Caption(m, DC(Name));
  m->SetButtonType(zrRadioButton);
  // The buttons have to exist before one can be checked. Checked is the button number counted from
  // 1, so 2 marks the second entry of L.
  AddButtons(*m, L, false);
  m->SetButtonChecked(Checked, true);
  return m;
}

IPropertyMultiButtonPtr TBaseManager::AddPushButton(const Str& Name, Integer, TIAOf<TButtonData> L)
{
  IPropertyMultiButtonPtr m = NewControl<IPropertyMultiButtonPtr>(PropertyControls, zrControlMultiButton);
  if (!m)
    return m;
  Caption(m, DC(Name));
  m->SetButtonType(zrPushButton);
  AsControl(m)->SetEnabled(true);
  AsControl(m)->SetVisible(true);
  // Unlike the radio variant this passes true, which unchecks every button and lets negative icon
  // numbers use the library's icon file.
  AddButtons(*m, L, true);
  return m;
}

void TBaseManager::AddPushButtonTo(IPropertyToolBarPtr& ToolBar, Integer, TIAOf<TButtonData> L)
{
  if (ToolBar)
    AddButtons(*ToolBar, L, true);
}

void TBaseManager::AddButtonTo(IPropertyControlPtr TC, Integer IdButton, Integer IdBmp, const Str& Hint,
                               Boolean HyperLinkNameStyle)
{
  if (!TC)
    return;
  if (IPropertyToolBarPtr b = TC->GetButtons()) {
    b->AddButton(IdButton, std::abs(IdBmp), -1);
    b->SetButtonTip(IdButton, ToWide(Hint));
    // A negative IdBmp takes its picture from the library's icon file; any other number gets an
    // empty file name.
    b->SetButtonIconFile(IdButton, IdBmp < 0 ? ToWide(LibFont()) : std::wstring());
  }
  TC->SetNameHyperLink(HyperLinkNameStyle);
}

void TBaseManager::AddCheckButtonTo(IPropertyControlPtr TC, Integer IdButton, Integer IdBmpChecked,
                                    Integer IdBmpUnChecked, const Str& Hint, Boolean HyperLinkNameStyle)
{
  if (!TC)
    return;
  // The sign of IdButton carries the initial state: 7 adds button 7 checked, -7 adds the same
  // button unchecked. Clicks should therefore be compared with the absolute value.
  const int id = std::abs(IdButton);
  IPropertyToolBarPtr b = TC->GetButtons();
  if (b) {
    b->AddCheckButton(id, IdBmpChecked, IdBmpUnChecked);
    b->SetButtonTip(id, ToWide(Hint));
    b->SetButtonIconFile(id, IdBmpChecked < 0 ? ToWide(LibFont()) : std::wstring());
  }
  // The name style is set even when the control yields no toolbar, which is why the toolbar
  // pointer is tested again below.
  TC->SetNameHyperLink(HyperLinkNameStyle);
  if (b)
    b->SetButtonChecked(id, IdButton > 0);
}
