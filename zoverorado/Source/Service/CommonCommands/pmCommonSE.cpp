// The standard-element page: construction, the placement and the insertion
// points, selection routing and the clicks in the view.
#include "Service/CommonCommands/pmCommonSE.h"

#include <cmath>

#include "BaseDet/BaseDetail.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3D/drZelmar.h"
#include "Service/Z3D/TUserObject.h"

#include "platform/zrapi/Events.h"
#include "platform/zrapi/Frame.h"
#include "platform/zrapi/Model.h"

namespace {

// Builds and serves the page that places standard elements: a planar face is the base, and
// insertion points on it say where the elements go. Mode gives a pick in the view its meaning, as
// base face, insertion point or body to hide, and ECanSelect, ESelect and MouseDown all depend on
// it. Handlers write into CommonSE first and then have the holes, the solid or the phantom worked
// out again. The point controls show and edit one point, the current one of CommonSE.IA, whose
// order matches the rows of the points list.
Str T(const char* Utf8) { return DC(TString(Utf8)); }
std::wstring W(const char* Utf8) { return drApi::ToWide(DC(TString(Utf8))); }

/// The text of a list row of insertion point N (from 1).
std::wstring PlaceItem(Integer N)
{
  TString s(DC(TString("Вставка детали ")));
  s.Add(TString(std::to_string(N).c_str()));
  return drApi::ToWide(s);
}

/// Plane coordinates within which an edited feature's stored values count as the same.
constexpr Real OriginEps = 1e-5;
/// Lengths of cross products taken as zero (collinear axes).
constexpr Real AxisEps = 2e-6;

// Each coordinate is compared on its own. A shift of 0.000004 in x still counts as the same place,
// while 0.00002 does not.
Boolean SameSource(const THoleData& H)
{
  return std::fabs(H.Origin.x - H.Source.x) <= OriginEps && std::fabs(H.Origin.y - H.Source.y) <= OriginEps &&
         std::fabs(H.Origin.z - H.Source.z) <= OriginEps;
}

/// The axis of a cylindrical face (the Z of its surface's placement) and
/// the origin of the cylinder's own system; false for any other face.
Boolean CylinderOf(const zrapi::IFacePtr& Face, TPoint3D& Origin, TVector3D& Axis)
{
  if (!Face || !Face->IsCylinder())
    return false;
  zrapi::IMathSurface3DPtr s = Face->GetSurface();
  zrapi::IPlacement3DPtr p = s ? s->GetPlacement() : nullptr;
  // A surface without a placement counts as no cylinder, and Origin and Axis are left untouched.
  if (!p)
    return false;
  p->GetOrigin(Origin.x, Origin.y, Origin.z);
  return p->GetAxis(zrapi::o3d_axisOZ, Axis.x, Axis.y, Axis.z);
}

}  // namespace

const char* const TpmCommonSE::CatalogueFile = "Details.tb";

// The operation behind iObj must be a TCommonSE, as the cast does not check it. The detail lists
// are bound to IdDetail and IndexDetail of the operation itself.
TpmCommonSE::TpmCommonSE(Z3D::TUserObject& iObj, const Str& iPathExecute)
  : TpmUserObject3D(iObj, T("Вставка"), T("Вставка стандартного єлемента"), zrapi::pnEnterEscHelp, 38,
                    T("Параметры")),
    PathExecute(iPathExecute),
    CommonSE(static_cast<TCommonSE&>(static_cast<Z3D::TPlugin3D&>(iObj))),
    AManufactures(Str("AManufactures")),
    ATypes(Str("ATypes")),
    ADetails(T("Деталь"), CommonSE.IdDetail),
    ADetail(Str("ADetai"), CommonSE.IndexDetail),
    ASP1(Str("1")),
    ASP2(Str("2")),
    ASP3(Str("3")),
    AHoleType(Str("AHoleType")),
    VisibleBodys(*this, CommonSE.Solids),
    ANameSolid(T("Деталь"))
{
  for (Integer i = 0; i < eHole3DType.Count; ++i)
    static_cast<TArrayOf<TString>&>(AHoleType).Add(eHole3DType[i]);
  BoundSHI = CurrentHole();
  AHoleType = BoundSHI->Cfg.Value();

  // Without a catalogue the constructor ends here: no tab is built and HasCatalogue is not set.
  if (!OpenCatalogue())
    return;
  HasCatalogue = true;

  FacePlacement = zrapi::IFacePtr(Z3D::Transfer(CommonSE.wsSketchPlace, zrapi::o3d_face));
  drApi::Selector.UnChooseAll();
  BuildPlacementTab();
  BuildPointsTab();
  // A feature that already has its base face starts in point mode, so the first pick adds a point
  // and does not ask for the plane again.
  if (FacePlacement) {
    zrapi::IPropertyEditPtr(eFacePlacement)->SetText(W("Поверхность 1"));
    drApi::Selector.Choose(zrapi::IZelmarAPIObjectPtr(FacePlacement));
    Mode = mdAddPoint;
  }
  BuildCatalogueTab();
  BuildHoleTab();
  VisibleBodys.InitControls(Hide, false);
  UpdateControlValue(cbSHIType);
  // When the catalogue check fails the tabs are there, but no phantom is drawn.
  if (!CheckCatalogue())
    return;
  RedrawPhantom();
}

TpmCommonSE::~TpmCommonSE()
{
  FacePlacement = nullptr;
  prevSHI = BoundSHI = nullptr;
}

void TpmCommonSE::Evaluate()
{
  // The operation is worked out first, as ShowHole displays the outcome.
  CommonSE.Evaluate(Object.Get());
  ShowHole();
}

// The placement and the points -----------------------------------------------------------------

void TpmCommonSE::BuildPlacementTab()
{
  AddTab(T("Расположение"), true);
  eFacePlacement = AddEditCheckBox(T("Плоскость Эскиза"), T("Базовая поверхность для эскиза"), false);
  AddCheckButtonTo(eFacePlacement, bReverse, 63245, 63245, T("Обратное направление"), false);
  AddCheckButtonTo(eFacePlacement, bFewElements, 60615, 60615, T("Несколько елементов"), false);
  AddButtonTo(eFacePlacement, bEditEskis, 59548, T("Редактировать ескиз"), false);
  if (zrapi::IPropertyControlPtr c = eFacePlacement) {
    zrapi::IPropertyToolBarPtr b = c->GetButtons();
    // The button shows the stored direction, so an edited feature opens in the state it was saved
    // with.
    b->SetButtonChecked(bReverse, CommonSE.Reverse);
    b->SetButtonEnabled(bEditEskis, true);
  }
  eDH = AddEditReal(T("Сдвиг"), T("Сдвиг эскиза от базовой поверхности"), CommonSE.Delta, false);
}

void TpmCommonSE::BuildPointsTab()
{
  AddTab(T("Точки вставки"), true);
  cbPlaces = AddEditList(Str(), T("Точки вставки"), false);
  // One row for each point, so row i stands for IA[i] and carries the number i + 1. AddIA,
  // DeletePoint and SelectPoints rely on this.
  for (Integer i = 0; i < CommonSE.IA.Count; ++i)
    cbPlaces->AddRow(PlaceItem(i + 1));
  // Without a point the origin is shown as 0, 0.
  const Z3D::TMatePoint3D* First = CommonSE.IA.Count > 0 ? &CommonSE.IA[0] : nullptr;
  eOrigin = AddEditPoint2D(T("Начало"), T("Начало"), First ? TPoint2D(First->x, First->y) : TPoint2D(0, 0));
  if (eOrigin) {
    // The coordinates are controls of their own. Other methods test eOriginX to learn whether the
    // tab has been built.
    eOriginX = eOrigin->GetCoordinate(0);
    eOriginY = eOrigin->GetCoordinate(1);
    eOriginZ = eOrigin->GetCoordinate(2);
  }
  eMateObject = AddEditCheckBox(T("Привязка"), T("ОбЪект привязки расположения"), false);
  AddCheckButtonTo(eMateObject, bShiftXY, 57952, 57952, T("Сдвиг линейный"), false);
  AddCheckButtonTo(eMateObject, bShiftRA, 57953, 57953, T("Сдвиг по углу радиусу"), false);
  Z3D::TMatePoint3D* K = CurrentPoint();
  eDX = AddEditReal(T("Сдвиг X X"), T("Сдвиг от привязки на базовой плоскости Х"), K ? K->Shift.x : 0, false);
  eDY = AddEditReal(T("Сдвиг Y Y"), T("Сдвиг от привязки на базовой плоскости Y"), K ? K->Shift.y : 0, false);
  eDR = AddEditReal(T("Сдвиг R R"), T("Сдвиг от привязки на базовой плоскости Х"), K ? K->Radius : 0, false);
  eDA = AddEditReal(T("Сдвиг A A"), T("Сдвиг от привязки на базовой плоскости Y"), K ? K->Angle : 0, false);
  const Boolean Bound = K && K->wsMateObject.object;
  if (Bound) {
    drApi::Selector.Choose(Z3D::Transfer(K->wsMateObject));
    zrapi::IPropertyEditPtr(eMateObject)->SetText(W("Вершина"));
  }
  ShowBinding(Bound);
}

// Gives null for an empty list, so callers must test the result. An index out of range is set back
// to the first point: with 3 points and Current 5 it becomes 0. Fetch the pointer again after
// points have been added or deleted.
Z3D::TMatePoint3D* TpmCommonSE::CurrentPoint()
{
  TArrayOf<Z3D::TMatePoint3D>& IA = CommonSE.IA;
  if (IA.Count == 0)
    return nullptr;
  if (IA.Current < 0 || IA.Current >= IA.Count)
    IA.Current = 0;
  return &IA[IA.Current];
}

// A bound point is placed by offsets from its object, so the four offset fields appear and x and y
// become read-only. A free point is the reverse. Controls not yet built are skipped.
void TpmCommonSE::ShowBinding(Boolean Bound)
{
  for (const zrapi::IPropertyEditPtr& e : {eDX, eDY, eDR, eDA})
    if (zrapi::IPropertyControlPtr c = e)
      c->SetVisible(Bound);
  for (const zrapi::IPropertyEditPtr& e : {eOriginX, eOriginY})
    if (zrapi::IPropertyControlPtr c = e)
      c->SetReadOnly(Bound);
}

void TpmCommonSE::ShowPoint()
{
  Z3D::TMatePoint3D* K = CurrentPoint();
  // Also covers a call made before the points tab exists.
  if (!K || !eOriginX)
    return;
  eOriginX->SetRealValue(K->x);
  eOriginY->SetRealValue(K->y);
  const Boolean Bound = K->wsMateObject.object != nullptr;
  zrapi::IPropertyEditPtr(eMateObject)->SetText(Bound ? W("Вершина") : std::wstring());
  eDX->SetRealValue(K->Shift.x);
  eDY->SetRealValue(K->Shift.y);
  eDR->SetRealValue(K->Radius);
  eDA->SetRealValue(K->Angle);
  ShowBinding(Bound);
}

// Adds a point and makes it current. Object is the vertex or face the point is bound to, or null
// for a free click; P is in space and is stored as its two coordinates on the sketch plane.
void TpmCommonSE::AddIA(const zrapi::IZelmarAPIObjectPtr& Object, const TPoint3D& P)
{
  if (Object)
    drApi::Selector.Choose(Object);
  TArrayOf<Z3D::TMatePoint3D>& IA = CommonSE.IA;
  Z3D::TMatePoint3D K;
  K.wsMateObject = Object ? Z3D::Transfer(Object) : zrapi::WrapSomething();
  CommonSE.SketchPlace.PointProjection(P, K.x, K.y);
  IA.Add(K);
  // Set before the updates below, because the points list shows whichever point is current.
  IA.Current = IA.Count - 1;
  if (cbPlaces)
    cbPlaces->AddRow(PlaceItem(IA.Count));
  if (eOriginX) {
    eOriginX->SetRealValue(K.x);
    eOriginY->SetRealValue(K.y);
  }
  UpdateControlValue(cbPlaces);
  // The null control asks for the full recalculation, which must see the new point, before the
  // phantom is redrawn.
  UpdateControlValue(nullptr);
  RedrawPhantom();
}

void TpmCommonSE::DeletePoint()
{
  TArrayOf<Z3D::TMatePoint3D>& IA = CommonSE.IA;
  if (IA.Count == 0)
    return;
  // The last row goes, whichever point is deleted, because the rows only carry numbers. Deleting
  // point 2 of 3 leaves rows 1 and 2, and the former third point is now shown as the second.
  const Integer Rows = cbPlaces->GetRowCount();
  if (Rows > 0)
    cbPlaces->RemoveRow(Rows - 1);
  // An index out of range deletes the last point.
  if (IA.Current < 0 || IA.Current >= IA.Count)
    IA.Current = IA.Count - 1;
  IA.Delete(IA.Current);
  // When the last point was deleted the one before it becomes current: of 3 points with Current 2,
  // two remain and Current becomes 1. The tests below keep the index within the list, or at 0 when
  // it is empty.
  if (IA.Current == IA.Count && IA.Count > 0)
    --IA.Current;
  if (IA.Current < 0 || IA.Count == 0)
    IA.Current = 0;
  if (IA.Current >= IA.Count)
    IA.Current = IA.Count > 0 ? IA.Count - 1 : 0;
  UpdateControlValue(cbPlaces);
  UpdateControlValue(nullptr);
}

void TpmCommonSE::SelectPoints()
{
  TArrayOf<Z3D::TMatePoint3D>& IA = CommonSE.IA;
  // Runs from the last row to the first without stopping, so with several rows selected the lowest
  // one stays current. With rows 1 and 3 selected, 3 is shown first and then 1.
  for (Integer i = cbPlaces->GetRowCount() - 1; i >= 0; --i) {
    if (!cbPlaces->GetRowSelected(i) || i >= IA.Count)
      continue;
    IA.Current = i;
    UpdateControlValue(cbPlaces);
  }
}

void TpmCommonSE::TakePlacement(const zrapi::IFacePtr& Face)
{
  FacePlacement = Face;
  zrapi::IPropertyEditPtr(eFacePlacement)->SetText(W("Поверхность 1"));
  drApi::Selector.Choose(zrapi::IZelmarAPIObjectPtr(Face));
  CommonSE.wsSketchPlace = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(Face));
  TPlacement3D Place;
  // Without a placement from the surface the previous sketch plane is kept.
  if (drApi::GetPlacement3D(Face->GetSurface(), Place)) {
    CommonSE.SketchPlace = Place;
    // OriginTo gets the zero point of the model, so the point coordinates do not depend on the
    // origin the surface happens to have.
    CommonSE.SketchPlace.OriginTo(TPoint3D(0, 0, 0));
  }
  // With the base known, the next picks add insertion points.
  Mode = mdAddPoint;
}

// Releases the base face but keeps the insertion points and the mode. Picked is the object whose
// highlight is removed; it may be empty.
void TpmCommonSE::ForgetPlacement(const zrapi::IModelObjectPtr& Picked)
{
  FacePlacement = nullptr;
  CommonSE.wsSketchPlace = zrapi::WrapSomething();
  if (eFacePlacement)
    zrapi::IPropertyEditPtr(eFacePlacement)->SetText(std::wstring());
  if (Picked)
    drApi::Selector.UnChoose(zrapi::IZelmarAPIObjectPtr(Picked));
  Z3D::TMatePoint3D* K = CurrentPoint();
  ShowBinding(K && K->wsMateObject.object);
}

// Host events ----------------------------------------------------------------------------------

Boolean TpmCommonSE::MouseDown(const Keys& K, std::int32_t x, std::int32_t y)
{
  const Boolean Result = TpmUserObject3D::MouseDown(K, x, y);
  // LockMouseDown is set by ECanSelect when the object under the cursor can be picked. Such a
  // click reaches ESelect, and adding a free point here as well would give two points for one
  // click.
  if (Mode != mdAddPoint || !Active || LockMouseDown || !K || !K->IsClick() || !Frame)
    return Result;
  TPoint3D O;
  TVector3D V;
  if (!Frame->GetViewRay(x, y, O.x, O.y, O.z, V.x, V.y, V.z))
    return Result;
  V.Normalize();
  TPoint2D uv;
  const TPlacement3D& Pl = CommonSE.SketchPlace;
  // A view ray that gives no point on the sketch plane adds nothing.
  if (!Pl.DirectPointProjection(O, V, uv))
    return Result;
  TPoint3D P;
  Pl.PointOn(uv.x, uv.y, P);
  Pick.P = P;
  Pick.V = V;
  Pick.Valid = true;
  // No object is passed, so the point is free and its x and y can be edited.
  AddIA(nullptr, P);
  return Result;
}

Boolean TpmCommonSE::ECanSelect(zrapi::IModelObjectPtr O)
{
  // Cleared on each call, so the answer for an earlier object cannot block a click on empty space.
  LockMouseDown = false;
  if (!O)
    return false;
  const zrapi::zrObj3dTypeEnum Type = O->GetModelObjectType();
  switch (Mode) {
    case mdHideBody:
      LockMouseDown = Type == zrapi::o3d_face;
      break;
    case mdPlane:
      // While a base face is set only that face can be picked, and picking it again releases it.
      // Otherwise any planar face will do.
      if (FacePlacement)
        LockMouseDown = zrapi::IsSameObject(zrapi::IFacePtr(O), FacePlacement);
      else if (Type == zrapi::o3d_face)
        LockMouseDown = zrapi::IFacePtr(O)->IsPlanar();
      break;
    case mdAddPoint:
      if (Type == zrapi::o3d_vertex) {
        LockMouseDown = true;
      } else if (Type == zrapi::o3d_face) {
        TPoint3D C;
        TVector3D A;
        // Accepts a cylinder only when its axis is parallel to the plane's normal. With a normal
        // of (0, 0, 1) the axis (0, 0, 5) gives a cross product of length 0 and passes; (0, 3, 4)
        // gives 3, far above the limit of 0.00001, and fails. The length test first rules out a
        // zero axis, which would pass as parallel to anything.
        LockMouseDown = CylinderOf(zrapi::IFacePtr(O), C, A) && A.Len() > AxisEps &&
                        Multiply(A, CommonSE.SketchPlace.AZ).Len() <= AxisEps * A.Len();
      }
      break;
    default:
      break;
  }
  return LockMouseDown;
}

Boolean TpmCommonSE::ESelect(zrapi::IModelObjectPtr O)
{
  if (!O)
    return false;
  const zrapi::zrObj3dTypeEnum Type = O->GetModelObjectType();
  switch (Mode) {
    case mdHideBody:
      VisibleBodys.HideFace(O);
      return true;
    case mdPlane:
      // The pick works as a switch: it releases the face when one is set and takes the new one
      // otherwise. The phantom is redrawn in both cases.
      if (FacePlacement)
        ForgetPlacement(O);
      else if (Type == zrapi::o3d_face)
        TakePlacement(zrapi::IFacePtr(O));
      RedrawPhantom();
      return true;
    case mdAddPoint:
      if (Type == zrapi::o3d_vertex) {
        TPoint3D P;
        zrapi::IVertexPtr(O)->GetPoint(P.x, P.y, P.z);
        AddIA(zrapi::IZelmarAPIObjectPtr(O), P);
      } else if (Type == zrapi::o3d_face) {
        TPoint3D C;
        TVector3D A;
        // The origin of the cylinder's system may lie at any height along the axis, since AddIA
        // projects it onto the sketch plane.
        if (CylinderOf(zrapi::IFacePtr(O), C, A))
          AddIA(zrapi::IZelmarAPIObjectPtr(O), C);
      }
      return true;
    default:
      return true;
  }
}

// Sorts the buttons by the control they belong to. ButtonID 0 stands for the control itself and
// sets what the next picks mean; 2 clears the binding or deletes a point.
Boolean TpmCommonSE::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID)
{
  if (Same(Control, eFacePlacement)) {
    switch (ButtonID) {
      case bReverse:
        CommonSE.Reverse = !CommonSE.Reverse;
        Evaluate();
        return true;
      case bEditEskis:
        // Leaving with -1 to edit the sketch needs a base face; without one the button does
        // nothing.
        if (FacePlacement)
          Stop(-1);
        return false;
      case 0:
        Mode = mdPlane;
        return false;
      case bFewElements:
        ForgetPlacement(FacePlacement ? zrapi::IModelObjectPtr(FacePlacement) : nullptr);
        return false;
      default:
        return false;
    }
  }
  if (Same(Control, eMateObject)) {
    if (ButtonID == 0) {
      Mode = mdAddPoint;
    } else if (ButtonID == 2) {
      zrapi::IPropertyEditPtr(eMateObject)->SetText(std::wstring());
      if (Z3D::TMatePoint3D* K = CurrentPoint()) {
        // The highlight is removed while the binding still names the object. The point keeps its x
        // and y, which ShowBinding then opens for editing.
        if (K->wsMateObject.object)
          drApi::Selector.UnChoose(Z3D::Transfer(K->wsMateObject));
        K->wsMateObject = zrapi::WrapSomething();
      }
      ShowBinding(false);
    }
    return false;
  }
  if (Same(Control, eOrigin) || (eOriginX && Same(Control, eOriginX)) || (eOriginY && Same(Control, eOriginY))) {
    if (ButtonID == 0)
      Mode = mdAddPoint;
    return false;
  }
  // The visibility controls are asked before the points list and end the handling when they take
  // the command.
  if (VisibleBodys.ControlCommand(zrapi::IZelmarAPIObjectPtr(Control), ButtonID))
    return false;
  if (Same(Control, cbPlaces)) {
    if (ButtonID == 0)
      SelectPoints();
    else if (ButtonID == 2)
      DeletePoint();
    return false;
  }
  return false;
}

Boolean TpmCommonSE::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  // The kind list is read here, not by its binding: a text that is no kind
  // leaves the kind as it is.
  if (Same(Control, cbSHIType)) {
    ChooseKind();
    CopyHole();
    return true;
  }
  // The binding writes the variable first, so Changed already sees the new value.
  APropertyVariable.ChangeControlValue(Control);
  if (!Changed(Control))
    return false;
  CopyHole();
  return true;
}

Boolean TpmCommonSE::Changed(const zrapi::IPropertyControlPtr& Control)
{
  if (CatalogueChanged(Control))
    return true;
  if (Same(Control, cbNameSolid)) {
    ChooseBody();
    return true;
  }
  // For the hole fields it is enough to report the change; the caller then runs CopyHole.
  for (const zrapi::IPropertyEditPtr& e : HoleEdits)
    if (Same(Control, e))
      return true;
  if (VisibleBodys.chHideBody && Same(Control, VisibleBodys.chHideBody)) {
    // The check box switches body hiding on and off. Leaving it leads to the plane mode, whatever
    // the mode was before hiding began, and brings the element tab back.
    const Boolean Leaving = Mode == mdHideBody;
    if (tElement)
      tElement->SetVisible(Leaving);
    Mode = Leaving ? mdPlane : mdHideBody;
    if (VisibleBodys.tHide)
      VisibleBodys.tHide->SetTabSetting(Leaving ? 0 : 1);
    // The hole tab returns only for an element that makes holes.
    if (tHole)
      tHole->SetVisible(Mode != mdHideBody && CommonSE.IsHoleMaker);
    return true;
  }
  Z3D::TMatePoint3D* K = CurrentPoint();
  if (Same(Control, eOriginX) || Same(Control, eOriginY)) {
    // Both coordinates are read whichever field changed, so the point always matches what is
    // shown.
    if (K) {
      K->x = eOriginX->GetRealValue();
      K->y = eOriginY->GetRealValue();
    }
    Evaluate();
    return true;
  }
  if (Same(Control, eDX) || Same(Control, eDY) || Same(Control, eDR) || Same(Control, eDA)) {
    // All four offsets are taken together. Without a current point nothing is stored, but the
    // evaluation still runs.
    if (K) {
      K->Shift.x = eDX->GetRealValue();
      K->Shift.y = eDY->GetRealValue();
      K->Radius = eDR->GetRealValue();
      K->Angle = eDA->GetRealValue();
    }
    Evaluate();
    return true;
  }
  if (Same(Control, eDH)) {
    CommonSE.Delta = eDH->GetRealValue();
    ApplyDelta();
    return true;
  }
  return false;
}

void TpmCommonSE::ApplyDelta()
{
  TAHoleData& SH = CommonSE.SH;
  for (Integer i = 0; i < SH.Count; ++i) {
    THoleData& H = SH[i];
    // A hole whose origin has moved away from its source keeps its own values; the common shift is
    // for the others.
    if (!SameSource(H))
      continue;
    // The sign of the shift picks the kind: -2 gives cfSimple, while 0 and 3 give cfTwoStep. Cfg
    // and DH are set before drBaseGetHole is called with the hole.
    H.Cfg = CommonSE.Delta < 0 ? THole3DParam::cfSimple : THole3DParam::cfTwoStep;
    H.DH = CommonSE.Delta;
    drBaseGetHole(CommonSE.IdMake, &CommonSE.Param, &H);
  }
  ShowHole();
}

void TpmCommonSE::UpdateControlValue(const zrapi::IPropertyControlPtr& Control)
{
  // A null control stands for the whole page: the operation is evaluated, the solid is made from
  // the result, and the body list is refilled when there are holes.
  if (!Control) {
    Evaluate();
    CommonSE.MakeSolid(Object.Get(), true);
    if (CommonSE.SH.Count > 0)
      RefillBodies();
    return;
  }
  if (Same(Control, cbSHIType))
    ShowHole();
  else if (Same(Control, cbPlaces))
    ShowPoint();
}

void TpmCommonSE::ProcessActivate()
{
  if (VisibleBodys.tHide)
    VisibleBodys.tHide->SetTabSetting(0);
  if (tElement)
    tElement->SetVisible(true);
}

void TpmCommonSE::ChangeTabExpanded(std::int32_t Index)
{
  // A developer's trace only: the user is not told about tab clicks.
  TString s("ChangeTabExpanded(");
  s.Add(TString(std::to_string(Index).c_str()));
  s.Add(TString(")"));
  TDebug().Output(s);
}

// The command ----------------------------------------------------------------------------------

void RunCommonSE(TCommonSE& Operation, const TString& Path, Integer Command)
{
  (void)drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentPart);
  Z3D::TUserObject Object(Operation);
  // The feature being edited is used when there is one. Otherwise a new one is created with the
  // caller's command id, and the run ends quietly if that gives no valid object.
  if (!Object.GetEditObject())
    Object.Create(Command);
  if (!Object.Valid())
    return;
  TpmCommonSE* Page = new TpmCommonSE(Object, Path);
  Page->Run(true, false);
  // The page is deleted only after Run has returned, and before Object, to which it refers, goes
  // out of scope.
  delete Page;
}
