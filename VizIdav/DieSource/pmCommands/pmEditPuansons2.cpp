// The page of the punch command.
#include "VizIdav/DieSource/pmCommands/pmEditPuansons2.h"

#include "Service/Core/Dictionary.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/ModelerApi/drZelmar.h"

#include <cstddef>

namespace {

using T = TpmEditPuansons2;

/// The host's type of a surface patch under the cursor (zrObj3dTypeEnum):
/// its faces are its sub-objects.
constexpr zrapi::zrObj3dTypeEnum o3d_SurfacePatch = static_cast<zrapi::zrObj3dTypeEnum>(94);
using Edit = zrapi::IPropertyEditPtr T::*;

Str Text(const char* Utf8) { return DC(TString(Utf8)); }

/// One real of a companion's tab: its caption, its hint (none: the
/// caption's), the companion's field and the page's edit; a separator
/// goes before it when Separated.
template <class C>
struct TRow {
  const char* Caption;
  const char* Hint;
  // Field and Control are pointers to members, so one constant table serves whichever companion
  // object and page are passed in. Field takes only Real members; an integer, a flag or a kind
  // needs a control of its own outside the table.
  Real C::*Field;
  Edit Control;
  bool Separated;
};

// Row order is the order of the edits on the tab, and the same table adds, shows, reads and
// releases them. A new row therefore needs only its companion field and an edit member on the
// page. The rubber layer count is an integer and is handled apart as eHCountRubber.
const TRow<THolder> HolderRows[] = {
  {"X", "Расположение буфера прижима", &THolder::X, &T::eHX, false},
  {"Y", "Расположение буфера прижима", &THolder::Y, &T::eHY, false},
  {"Ход", "Ход сжатия буфера прижима", &THolder::OustLenMove, &T::eLenMove, false},
  {"Шток R", "Радиус штока буфера прижима", &THolder::RodRadius, &T::eHRodRadius, true},
  {"DX", "Расположение штока буфера прижима", &THolder::RodDX, &T::eHRodDX, false},
  {"DY", "Расположение штока буфера прижима", &THolder::RodDY, &T::eHRodDY, false},
  {"Толкатель R", "Радиус толкателя буфера прижима", &THolder::OustRadius, &T::eHOustRadius, true},
  {"DX", nullptr, &THolder::OustDX, &T::eHOustDX, false},
  {"DY", nullptr, &THolder::OustDY, &T::eHOustDY, false},
  {"Толщина Шайба", nullptr, &THolder::WasherThickness, &T::eHTWasher, true},
  {"Резина", nullptr, &THolder::RubberThickness, &T::eHTRubber, false},
  {"Прокаладка", nullptr, &THolder::GasketThickness, &T::eHTGasket, false},
};

// A row with an empty caption continues the one before it: after "ФТолкатель R" comes the length
// of the same pusher, told apart only by its hint. The cross-arm's kind is not a row, since
// ETypeCrossArm edits it as a list.
const TRow<TCrossArm> CrossArmRows[] = {
  {"X", nullptr, &TCrossArm::x, &T::eCAX, false},
  {"Y", nullptr, &TCrossArm::y, &T::eCAY, false},
  {"Ход", "Ход толкателя", &TCrossArm::LenMove, &T::eCALenMove, false},
  {"dZ", "Зазор хода толкателя", &TCrossArm::dZ, &T::eCAdZ, false},
  {"R", "Радиус траверсы", &TCrossArm::Radius, &T::eCARRadius, true},
  {"DX", "Ширина траверсы", &TCrossArm::RX, &T::eCARX, false},
  {"DY", "Высота траверсы", &TCrossArm::RY, &T::eCARY, false},
  {"A", "Угол оси прямоугольной траверсы", &TCrossArm::RA, &T::eCARA, false},
  {"ФТолкатель R", "Радиус толкателя траверсы", &TCrossArm::OustCrossArmRadius, &T::eCAOustCARadius, true},
  {"", "Длина толкателя траверсы", &TCrossArm::OustCrossArmLen, &T::eCAOustCALen, false},
  {" R", "Радиус толкателя буфера прижима", &TCrossArm::OustRadius, &T::eCAOustRadius, true},
  {" ", nullptr, &TCrossArm::OustLen, &T::eCAOustLen, false},
  {"DX", "Расположение толкателя буфера прижима", &TCrossArm::OustDX, &T::eCAOustDX, false},
  {"DY", "Расположение толкателя буфера прижима", &TCrossArm::OustDY, &T::eCAOustDY, false},
  {"Траверса", "Толщина траверсы", &TCrossArm::CrossArmThickness, &T::eCACrossArmThickness, true},
  {"Буфер", "Толщина резинового буфера выталкивателя", &TCrossArm::BuferThickness, &T::eCABuferOustDetailThickness,
   false},
  {"Выталкиватель", "Толщина выталкивателя", &TCrossArm::OustDetailThickness, &T::eCAOustDetailThickness, false},
};

const TRow<TSpringOust> SpringOustRows[] = {
  {"X", nullptr, &TSpringOust::X, &T::eSOX, false},
  {"Y", nullptr, &TSpringOust::Y, &T::eSOY, false},
  {"Ход", "Ход толкателя", &TSpringOust::LenMove, &T::eSOLenMove, false},
  {"Диаметр", "Диаметр пружины", &TSpringOust::SpringD, &T::eSOSpringD, false},
  {"Проволока", "Диаметр витка", &TSpringOust::Springd, &T::eSOSpringd, false},
  {"Высота", "Высота пружины", &TSpringOust::SpringH, &T::eSOSpringH, false},
  {"Радиус", "Радиус отверстия", &TSpringOust::Radius, &T::eSORadius, false},
  {"Радиус бурта", "Радиус бурта", &TSpringOust::CollarRadius, &T::eSOCollarRadius, false},
  {"Бурт", "Высота бурта", &TSpringOust::CollarHeight, &T::eSOCollarHeight, false},
};

const TRow<TClamp> ClampRows[] = {
  {"Висота", "Высота конической части", &TClamp::Height, &T::eCHeight, false},
  {"Радиус", "Радиус скругления конической части", &TClamp::Radius, &T::eCRadius, false},
  {"Угол", "Угол конической части", &TClamp::Angle, &T::eCAngle, false},
};

// "Висота" and "Радиус" each occur twice with no hint of their own, so only the order tells them
// apart: the first pair is the collar, the second the pin's own length and radius. Direction is a
// check box outside the table.
const TRow<TFixPin> FixPinRows[] = {
  {"t", "Дистанция", &TFixPin::Distance, &T::eFPDistance, false},
  {"Висота", nullptr, &TFixPin::CollarHeight, &T::eFPCollarHeight, false},
  {"Радиус", nullptr, &TFixPin::CollarRadius, &T::eFPCollarRadius, false},
  {"Висота", nullptr, &TFixPin::Len, &T::eFPLen, false},
  {"Радиус", nullptr, &TFixPin::Radius, &T::eFPRadius, false},
  {"X", nullptr, &TFixPin::X, &T::eFPX, false},
  {"Y", nullptr, &TFixPin::Y, &T::eFPY, false},
};

/// Adds the rows' edits on the page's current tab, showing the values of C.
template <class C, std::size_t N>
void AddRows(T& Page, const TRow<C> (&Rows)[N], const C& Values)
{
  for (const TRow<C>& R : Rows) {
    if (R.Separated)
      Page.AddSeparator(nullptr, zrSeparatorDownName);
    // The edit only starts from the value and is not tied to the field, because Values may be a
    // temporary companion that is gone once the constructor's block ends. What the user types
    // reaches the punch through ReadRows. A row without a hint repeats its caption, so the second
    // "DX" of the holder gets the hint "DX".
    Page.*R.Control = Page.AddEditReal(Text(R.Caption), Text(R.Hint ? R.Hint : R.Caption), Values.*R.Field, false);
  }
}

/// The values of C into the rows' edits.
template <class C, std::size_t N>
void ShowRows(T& Page, const TRow<C> (&Rows)[N], const C& Values)
{
  // Edits that are not there, before the tab is built or after ReleaseRows, are skipped.
  for (const TRow<C>& R : Rows)
    if (const zrapi::IPropertyEditPtr& E = Page.*R.Control)
      E->SetRealValue(Values.*R.Field);
}

/// The rows' edits into C.
template <class C, std::size_t N>
void ReadRows(const T& Page, const TRow<C> (&Rows)[N], C& Values)
{
  // Every row is read, not just the edited one, so the edits must already show this companion;
  // otherwise values left from another one would be written into it.
  for (const TRow<C>& R : Rows)
    if (const zrapi::IPropertyEditPtr& E = Page.*R.Control)
      Values.*R.Field = E->GetRealValue();
}

/// The rows' edits let go.
template <class C, std::size_t N>
void ReleaseRows(T& Page, const TRow<C> (&Rows)[N])
{
  for (const TRow<C>& R : Rows)
    Page.*R.Control = nullptr;
}

void ShowTab(const zrapi::IPropertyTabPtr& Tab, Boolean Visible)
{
  if (Tab)
    Tab->SetVisible(Visible);
}

/// The host's type of a model object.
zrapi::zrObj3dTypeEnum TypeOf(const zrapi::IModelObjectPtr& O) { return O->GetModelObjectType(); }

}  // namespace

// The four linked lists write straight into the punch's enum fields through int pointers, which
// relies on those enums having the size of an int. ETypeCrossArm starts without a link because the
// punch may have no cross-arm; SetValueControls links it when there is one.
TpmEditPuansons2::TpmEditPuansons2(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, Text("Пуансоны"), Text("Редактирование свойств пуансонов"), zrapi::pnEnterEscHelp, 38,
                    Text("Параметры")),
    DiePuanson(TDiePuanson::Instance()),
    Puanson(DiePuanson.Puanson),
    ETypePuanson(Text("Операция пуансона"), reinterpret_cast<int*>(&Puanson.tP), false, &eTTypePuanson, false),
    EPlacePuanson(Text("Расположение пуансона"), reinterpret_cast<int*>(&Puanson.pP), false, &eTPlacePuanson, false),
    ETB(Text("Тип"), reinterpret_cast<int*>(&Puanson.tTB), false, &eTypeTechnologicalBase, false),
    ETypeHoleSlab(Text("Окно матрицы"), reinterpret_cast<int*>(&Puanson.tHS), false, &eTHoleSlab, false),
    ETypeCrossArm(Str(""), nullptr, false, &eTypeCrossArm, false)
{
  DiePuanson.RC.GetFrom(1, Faces);
  AddEditValue(Str(""), Text("Операция пуансона"), Faces, false, true, zrapi::zrChMLevel1ColorBase);
  RedrawPhantom();
  // A new punch that opens with faces already listed starts with zero force, while an edited one
  // keeps the force it has.
  if (!Object.EditMode && Faces.Count > 0)
    Puanson.Force = 0;

  // "Параметры"
  AddSeparator(nullptr, zrSeparatorDownName);
  cbTypePuanson = AddEditValue(Str(""), Text("Операция пуансона"), ETypePuanson);
  cbPlacePuanson = AddEditValue(Str(""), Text("Расположение пуансона"), EPlacePuanson);
  // The step is not bound to its variable: ChangeControlValue copies it from the spin box and
  // SetValueControls copies it back. The control is given the range -10 to 10.
  eDStep2 = AddSpinEditInt(Text("dStep"), Text("Коректировка положения пуансона по шагу"), Puanson.dStep, -10, 10);
  AddEditValue(Text("dH"), Text("Коректировка положения пуансона по высоте"), Puanson.dH, false);

  ptTechnologicalBase = AddTab(Text("Технологическая часть"), true);
  cbTB = AddEditValue(Str(""), Text("Тип"), ETB);
  // The punch adds its own controls to the tab added last, so this call has to stay directly
  // within the technological tab's block.
  Puanson.AddEditValue(TechnologicalPage);

  ptForce = AddTab(Text("Усилие"), true);
  AddEditValue(Text("X"), Text("Расположение усилия давления пуансона Х"), Puanson.ForcePoint.x, false);
  AddEditValue(Text("Y"), Text("Расположение усилия давления пуансона Y"), Puanson.ForcePoint.y, false);
  AddEditValue(Text("Усилие"), Text("Усилие давления пуансона"), Puanson.Force, false);

  ptAdditionally = AddTab(Text("Дополнительно"), true);
  AddEditValue(Str(""), Text("Окно матрицы"), ETypeHoleSlab);
  AddEditValue(Text("ZPM"), Text("Зазор матрицы"), Puanson.ZSlab, false);
  AddEditValue(Text("ZP"), Text("Зазор съемник"), Puanson.ZSlab2, false);

  // The companion tabs show the punch's companion of their kind, or a
  // fresh one of that kind.
  ptHolder = AddTab(Text("Прижим"), true);
  {
    // All companion tabs are built up front whatever the punch's type, and SetVisibleControls
    // later picks the ones to show. Fresh only supplies starting values and lives until the end of
    // the block, so nothing may keep its address.
    const THolder Fresh;
    const THolder& H = Puanson.Holder() ? *Puanson.Holder() : Fresh;
    AddRows(*this, HolderRows, H);
    eHCountRubber = AddEditInt(Text("К-во"), Text("количество слоев резины"), H.CountRubber, false);
  }

  ptCrossArm = AddTab(Text("Выталкиватель"), true);
  {
    const TCrossArm Fresh;
    // No cross-arm is linked yet, so the current row of the list is set by hand to the first one.
    eTypeCrossArm.Current = 0;
    AddEditValue(Str(""), Text("Тип выталкивателя"), ETypeCrossArm);
    AddRows(*this, CrossArmRows, Puanson.CrossArm() ? *Puanson.CrossArm() : Fresh);
  }

  ptSpringOust = AddTab(Text("Пружинный Выталкиватель"), true);
  {
    // A fresh spring ejector, like a fresh pin below, is constructed from the punch, whereas the
    // holder, cross-arm and clamp are default-built.
    const TSpringOust Fresh(Puanson);
    AddRows(*this, SpringOustRows, Puanson.SpringOust() ? *Puanson.SpringOust() : Fresh);
  }

  ptClamp = AddTab(Text("Ловитель"), true);
  {
    const TClamp Fresh;
    AddRows(*this, ClampRows, Puanson.Clamp() ? *Puanson.Clamp() : Fresh);
  }

  ptFixPin = AddTab(Text("Упор(Фиксатор)"), true);
  {
    const TFixPin Fresh(Puanson);
    const TFixPin& F = Puanson.FixPin() ? *Puanson.FixPin() : Fresh;
    eFPDirection = AddCheckBox(Text("Направление"), Text("Направление"), F.Direction, false, false);
    AddRows(*this, FixPinRows, F);
  }
}

TpmEditPuansons2::~TpmEditPuansons2()
{
  // The link goes first, so that the list no longer points into a cross-arm owned by the punch
  // while the page is being torn down.
  ETypeCrossArm.SetLink(nullptr);
  cbTypePuanson = cbPlacePuanson = cbTB = nullptr;
  eDStep2 = nullptr;
  for (zrapi::IPropertyTabPtr* Tab : {&ptTechnologicalBase, &ptAdditionally, &ptForce, &ptHolder, &ptCrossArm,
                                      &ptSpringOust, &ptClamp, &ptFixPin})
    *Tab = nullptr;
  ReleaseRows(*this, HolderRows);
  ReleaseRows(*this, CrossArmRows);
  ReleaseRows(*this, SpringOustRows);
  ReleaseRows(*this, ClampRows);
  ReleaseRows(*this, FixPinRows);
  eHCountRubber = nullptr;
  eFPDirection = nullptr;
  Faces.Empty();
}

void TpmEditPuansons2::ProcessActivate()
{
  // The tab state AddTab gives a new tab.
  for (const zrapi::IPropertyTabPtr& Tab : {ptTechnologicalBase, ptAdditionally, ptForce})
    if (Tab)
      Tab->SetTabSetting(0);
  // Tab visibility is worked out on activation, since SetVisibleControls does nothing while
  // CurrentProcessManager is null.
  SetVisibleControls();
}

// Shows the companion tab that fits the punch's type and hides the others. For example, tpCut at
// ppDn with a cross-arm shows ptCrossArm and ptAdditionally; the same type at another place shows
// only ptAdditionally of the tabs switched here. The cross-arm tab asks for the companion itself,
// the other companion tabs only for PInfo.
void TpmEditPuansons2::SetVisibleControls()
{
  if (!CurrentProcessManager)
    return;
  const TTypePuanson Type = Puanson.tP;
  const Boolean Has = Puanson.PInfo != nullptr;
  ShowTab(ptHolder, Type == tpBOust && Has);
  ShowTab(ptCrossArm, Type == tpCut && Puanson.pP == ppDn && Puanson.CrossArm());
  ShowTab(ptSpringOust, Type == tpSpringOust && Has);
  ShowTab(ptClamp, Type == tpClamp && Has);
  ShowTab(ptFixPin, Type == tpFixPin && Has);
  ShowTab(ptAdditionally, Type == tpCut);
  Puanson.SetVisibleControls(TechnologicalPage);
}

void TpmEditPuansons2::RefreshForce()
{
  APropertyVariable.ChangeValue(&Puanson.ForcePoint.x, -1);
  APropertyVariable.ChangeValue(&Puanson.ForcePoint.y, -1);
  APropertyVariable.ChangeValue(&Puanson.Force, -1);
}

// Copies the punch into the controls, the opposite direction to ReadCompanion. It only ever turns
// tabs on; hiding those that no longer fit is left to SetVisibleControls, so callers that change
// the type or place call both.
void TpmEditPuansons2::SetValueControls()
{
  for (TEnum* E : {&ETypePuanson, &EPlacePuanson, &ETB, &ETypeHoleSlab})
    APropertyVariable.ChangeValue(E, -1);
  if (eDStep2)
    eDStep2->SetValue(Puanson.dStep);
  RefreshForce();

  const TTypePuanson Type = Puanson.tP;
  if (THolder* H = Puanson.Holder(); H && Type == tpBOust && Puanson.pP == ppDn) {
    ShowTab(ptHolder, true);
    ShowRows(*this, HolderRows, *H);
    if (eHCountRubber)
      eHCountRubber->SetRealValue(H->CountRubber);
  }
  // The kind list writes into the cross-arm the punch has now, and into
  // nothing once it has none: a dropped cross-arm is gone.
  TCrossArm* CA = Puanson.CrossArm();
  if (CA && Type == tpCut && Puanson.pP == ppDn) {
    ShowTab(ptCrossArm, true);
    // The link is renewed each time because AllocateMemory or a reload may have put another
    // cross-arm in place. It must precede ChangeValue, which then shows the kind of the current
    // one.
    ETypeCrossArm.SetLink(&CA->Type);
    APropertyVariable.ChangeValue(&ETypeCrossArm, -1);
    ShowRows(*this, CrossArmRows, *CA);
  } else {
    ETypeCrossArm.SetLink(nullptr);
  }
  if (TSpringOust* S = Puanson.SpringOust(); S && Type == tpSpringOust) {
    ShowTab(ptSpringOust, true);
    ShowRows(*this, SpringOustRows, *S);
  }
  if (TClamp* C = Puanson.Clamp(); C && Type == tpClamp) {
    ShowTab(ptClamp, true);
    ShowRows(*this, ClampRows, *C);
  }
  if (TFixPin* F = Puanson.FixPin(); F && Type == tpFixPin) {
    ShowTab(ptFixPin, true);
    if (eFPDirection)
      eFPDirection->SetChecked(F->Direction);
    ShowRows(*this, FixPinRows, *F);
  }

  // The picked faces stay chosen in the host.
  UseChooseManager(zrapi::zrChMLevel1ColorBase);
  // Everything is unchosen first, so a face just taken out of the list loses its mark before the
  // remaining ones are chosen again.
  drApi::Selector.UnChooseAll();
  for (Integer i = 0; i < Faces.Count; ++i)
    drApi::Selector.Choose(zrapi::IZelmarAPIObjectPtr(Faces[i]));
}

// Writes the unbound edits into the companion that matches the punch's current type, and does
// nothing when that companion is absent. The bound controls are not touched here, as
// APropertyVariable writes them itself.
void TpmEditPuansons2::ReadCompanion()
{
  switch (Puanson.tP) {
    case tpCut:
      if (TCrossArm* CA = Puanson.CrossArm(); CA && Puanson.pP == ppDn)
        ReadRows(*this, CrossArmRows, *CA);
      break;
    case tpBOust:
      if (THolder* H = Puanson.Holder()) {
        ReadRows(*this, HolderRows, *H);
        // The cast drops any fraction, so 2.9 entered as the layer count becomes 2.
        if (eHCountRubber)
          H->CountRubber = static_cast<Integer>(eHCountRubber->GetRealValue());
      }
      break;
    case tpSpringOust:
      if (TSpringOust* S = Puanson.SpringOust())
        ReadRows(*this, SpringOustRows, *S);
      break;
    case tpClamp:
      if (TClamp* C = Puanson.Clamp())
        ReadRows(*this, ClampRows, *C);
      break;
    case tpFixPin:
      if (TFixPin* F = Puanson.FixPin()) {
        if (eFPDirection)
          F->Direction = eFPDirection->GetChecked();
        ReadRows(*this, FixPinRows, *F);
      }
      break;
    default:
      break;
  }
}

// Runs in a fixed order: the bound variable or the step is stored, a changed place or type refits
// the companion, then the row edits are read into it and everything is shown again. The result is
// true on every path, even for a control that changed nothing.
Boolean TpmEditPuansons2::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  const zrapi::IZelmarAPIObjectPtr C(Control);
  // A kind chosen while the list writes into no cross-arm is not taken.
  if (APropertyVariable.ControlIs(C, &ETypeCrossArm) && !ETypeCrossArm.GetPtr()) {
    // Showing the value again puts the list back to the state the page holds, undoing the choice
    // on screen.
    APropertyVariable.ChangeValue(&ETypeCrossArm, -1);
    return true;
  }
  if (APropertyVariable.ChangeControlValue(Control)) {
    if (APropertyVariable.ControlIs(C, &EPlacePuanson)) {
      // The companion is refitted to the new place, and the edits are loaded from it at once,
      // because ReadCompanion below would otherwise copy the old edit contents over it.
      Puanson.AllocateMemory();
      SetValueControls();
      SetVisibleControls();
    } else if (APropertyVariable.ControlIs(C, &ETypePuanson)) {
      Puanson.AllocateMemory();
      // The force is evaluated for the new type before RefreshForce, so the force tab shows the
      // new figures.
      Puanson.ForceEvaluate();
      RefreshForce();
      Puanson.EvaluatePrimitivs(true);
      // The spring ejector's edits are filled from the punch here, before ReadCompanion runs;
      // without this, the previous contents of the edits would replace the values it now holds.
      if (Puanson.tP == tpSpringOust)
        SetValueControls();
      SetVisibleControls();
    } else if (APropertyVariable.ControlIs(C, &ETB)) {
      SetVisibleControls();
    }
  } else if (eDStep2 && zrapi::IsSameObject(zrapi::IPropertySpinEditPtr(Control), eDStep2)) {
    Puanson.dStep = eDStep2->GetValue();
  }
  // Reading must come before SetValueControls: a typed row value exists only in its edit until
  // now, and showing the punch first would overwrite it with the old number.
  if (Puanson.PInfo)
    ReadCompanion();
  SetValueControls();
  return true;
}

// Carries a changed face list into the punch. The references are written first, since the math
// faces and the phantom are rebuilt after them; the force is zeroed before the redraw and shown
// after it, so the control gives whatever the rebuild left in it.
void TpmEditPuansons2::FacesInObj()
{
  DiePuanson.RC.SetFrom(1, Faces);
  zrapi::WrapSomething W = Object.Get();
  DiePuanson.UpdateMathFaces(W, true);
  Puanson.Force = 0;
  RedrawPhantom();
  RefreshForce();
  // The mark is set after the redraw, so it is still there for whatever next reads PInfo.
  if (Puanson.PInfo)
    Puanson.PInfo->Recalculate = rcStart;
}

Boolean TpmEditPuansons2::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button)
{
  const Boolean Handled = APropertyVariable.ControlCommand(Control, Button);
  // Any button that APropertyVariable handles leads to a full update from the face list, not only
  // the list's own buttons.
  if (Handled)
    FacesInObj();
  return Handled;
}

Boolean TpmEditPuansons2::ECanSelect(zrapi::IModelObjectPtr O)
{
  if (!O)
    return false;
  const zrapi::zrObj3dTypeEnum Type = TypeOf(O);
  // A punch of type tpFixPin takes edges only, and one at a time: with an edge listed, only that
  // same edge can be picked, which takes it out.
  if (Puanson.tP == tpFixPin)
    return Type == zrapi::o3d_edge && (Faces.Count == 0 || Faces.ExistByEqu(O));
  // A whole patch is accepted only into an empty list, so it cannot be mixed with faces picked
  // singly.
  if (Type == o3d_SurfacePatch)
    return Faces.Count == 0;
  // The first face is free; later ones must be listed already, to be taken out, or count as linked
  // to the list.
  if (Type == zrapi::o3d_face)
    return Faces.Count == 0 || Faces.ExistByEqu(O) || Faces.IsLinked(zrapi::IFacePtr(O));
  return false;
}

Boolean TpmEditPuansons2::ESelect(zrapi::IModelObjectPtr O)
{
  if (!O)
    return false;
  Boolean Handled = false;
  const zrapi::zrObj3dTypeEnum Type = TypeOf(O);
  if (Type == o3d_SurfacePatch) {
    // Every face of the patch is taken, in the host's order.
    Handled = APropertyVariable.SelectPatch(Faces, drApi::GetObjects(O, zrapi::o3d_face));
  } else if (Type == zrapi::o3d_face || Type == zrapi::o3d_edge) {
    Handled = APropertyVariable.Select(Faces, O);
  }
  if (Handled) {
    FacesInObj();
    // The rebuild in FacesInObj may have changed these values, so their controls are brought up to
    // date after it and not before.
    for (Real* V : {&Puanson.Pxc, &Puanson.Pyc, &Puanson.Pr, &Puanson.Px, &Puanson.Py, &Puanson.Pax, &Puanson.Pay,
                    &Puanson.Pj})
      APropertyVariable.ChangeValue(V, -1);
  }
  // The result stays false even when the pick was taken; Handled only decides whether the page is
  // updated.
  return false;
}

void TpmEditPuansons2::RefreshBound()
{
  // Entries without an address have no variable to show and are passed over.
  for (Integer i = 0; i < APropertyVariable.Count; ++i)
    if (void* Address = APropertyVariable[i].Ptr())
      APropertyVariable.ChangeValue(Address, -1);
}

Boolean TpmEditPuansons2::OnStop()
{
  // The rebuild of OK has loaded the punch again, companion and all: the
  // kind list must not write into the cross-arm it had before.
  ETypeCrossArm.SetLink(nullptr);
  MeshDraw.HideAll();
  if (Object.EditMode)
    return true;
  // Place and type are copied out before Create because Puanson is a reference to the same object
  // that Create fills for the new feature. Putting them back lets the user go on with another
  // punch of the same sort.
  const TPlacePuanson Place = Puanson.pP;
  const TTypePuanson Type = Puanson.tP;
  if (!Object.Create(Command))
    return true;
  Puanson.pP = Place;
  Puanson.tP = Type;
  // The companion fitted to the type and place put back.
  Puanson.AllocateMemory();
  // The list is emptied before FacesInObj, which then writes an empty list into the references and
  // redraws the phantom without the finished punch's faces.
  Faces.Empty();
  APropertyVariable.ChangeValue(&Faces, -1);
  FacesInObj();
  // Init has set the clearances and the force of the new punch: every
  // control shows the punch now edited.
  RefreshBound();
  // This also links the cross-arm kind list again, which was cut off at the top, now to the new
  // punch's cross-arm if it has one; SetVisibleControls then hides the tabs that do not fit.
  SetValueControls();
  SetVisibleControls();
  return false;
}
