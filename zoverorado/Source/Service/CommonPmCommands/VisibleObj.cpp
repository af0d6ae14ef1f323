// The body-visibility panels.
#include "Service/CommonPmCommands/VisibleObj.h"

#include "Service/Core/Dictionary.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"

#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Operations.h"

using namespace zrapi;

namespace {

/// The attribute that lists the ids of the dimensions made for a body.
constexpr const char* VarDimensionsId = "VarDimensionsId";

/// The body carries the Z-displacement mark of the moving part: a non-empty
/// stroke expression.
bool IsMoving(const PkSolid* Solid)
{
  // A null solid counts as not moving, so HideObject2 passes such a body on for hiding together
  // with the fixed part.
  if (!Solid)
    return false;
  P7K::TAttr mark(P7K::ADP.NameAttr_FdZ, TString());
  return mark.Read(Solid) && mark.AsStr() && !mark.AsStr()->Empty();
}

}  // namespace

// Base ----------------------------------------------------------------------------------------

TpmVisibleObj::TpmVisibleObj(Z3D::TpmUserObject3D& ipmUserObject3D, Z3D::TASolidZ3D& iaBC)
  : BaseManager(ipmUserObject3D), pmUserObject3D(ipmUserObject3D), aBC(iaBC)
{
}

TpmVisibleObj::~TpmVisibleObj() = default;

void TpmVisibleObj::StoreVisible()
{
  // This snapshot is what TVisibleBodys::ExitEsc compares with, so it has to be taken before the
  // user switches anything; taken later, cancel would keep the switched state.
  for (Integer i = 0; i < aBC.Count; ++i)
    aBC[i].prVisible = aBC[i].Visible;
}

Boolean TpmVisibleObj::InitControls(Boolean& HideMode, Boolean isMoving)
{
  if (aBC.Count == 0)
    return false;
  tHide = BaseManager.AddTab(DC("Отображение"), true);
  chHideBody = BaseManager.AddEditValue(DC("Скрытие"), DC("Режим скрытия тел"), HideMode, false, false);
  cbHideBodys = BaseManager.AddEditList(DC(""), DC("Скрытые тела"), false);
  if (cbHideBodys)
    cbHideBodys->SetListSetting(2, 1);
  IHideBodys.Clear();
  // Row r of the list and IHideBodys[r] must name the same body, so both are filled in one pass.
  // With bodies 1 and 3 of four hidden, rows 0 and 1 map to {1, 3}.
  for (Integer i = 0; i < aBC.Count; ++i)
    if (!aBC[i].Visible) {
      if (cbHideBodys)
        cbHideBodys->AddRow(drApi::ToWide(aBC[i].Name));
      IHideBodys.Add(i);
    }
  const IPropertyControlPtr list(cbHideBodys), check(chHideBody);
  // The animation button hangs on the list, whose branch in ControlCommand returns false for 201,
  // which leaves it to the owning command. The other buttons hang on the check box.
  BaseManager.AddButtonTo(list, bAnimation, 59200, DC("Анимация"), true);
  BaseManager.AddButtonTo(check, bShowAll, 57362, DC("Показать все"), true);
  if (isMoving) {
    BaseManager.AddButtonTo(check, bHideMoving, 57350, DC("Скрыть подвижную"), true);
    BaseManager.AddButtonTo(check, bHideFixed, 57351, DC("Скрыть неподвижную"), true);
  }
  BaseManager.AddButtonTo(check, bInvert, 57352, DC("Инвертировать видимость"), true);
  BaseManager.AddButtonTo(check, bList, 57352, DC("Показать список"), true);
  return true;
}

Boolean TpmVisibleObj::ControlCommand(const IZelmarAPIObjectPtr& Control, Integer ButtonID)
{
  if (!Control)
    return false;
  if (chHideBody && IsSameObject(Control, chHideBody)) {
    switch (ButtonID) {
      case bShowAll:
        VisibleAll(true);
        return true;
      case bHideMoving:
        HideObject();
        return true;
      case bHideFixed:
        HideObject2();
        return true;
      case bInvert:
        // Rows and indices are emptied together, then ListVisible adds a row for each body the
        // loop hides. With body 1 of three hidden, bodies 0 and 2 end up hidden and IHideBodys
        // becomes {0, 2}.
        if (cbHideBodys)
          cbHideBodys->RemoveAllRows();
        IHideBodys.Clear();
        for (Integer i = 0; i < aBC.Count; ++i)
          VisibleObj(i, !aBC[i].Visible);
        return true;
      case bList:
        if (IPropertyControlPtr list{cbHideBodys})
          list->SetVisible(!list->GetVisible());
        return true;
      default:
        return false;
    }
  }
  if (cbHideBodys && IsSameObject(Control, cbHideBodys)) {
    const Integer n = cbHideBodys->GetRowCount();
    Boolean acted = false;
    switch (ButtonID) {
      case 0:
        // The old host selection goes first, so that only the bodies of the selected rows are
        // added to it below.
        drApi::Selector.UnSelectAll();
        for (Integer r = n - 1; r >= 0; --r)
          if (cbHideBodys->GetRowSelected(r) && r < IHideBodys.Count) {
            SelectObj(IHideBodys[r]);
            acted = true;
          }
        return !acted;
      case zrListItemDelete:
        // Showing a body removes its row and shifts the later ones up, so the walk runs from the
        // last row down. With rows 1 and 3 selected, removing 3 leaves row 1 in place; going
        // upwards, old row 3 would have become row 2.
        for (Integer r = n - 1; r >= 0; --r)
          if (cbHideBodys->GetRowSelected(r) && r < IHideBodys.Count) {
            // The index is copied out because VisibleObj can delete this entry of IHideBodys
            // through ListVisible.
            const Integer body = IHideBodys[r];
            UnSelectObj(body);
            VisibleObj(body, true);
            acted = true;
          }
        return !acted;
      default:
        return false;
    }
  }
  return false;
}

void TpmVisibleObj::VisibleAll(Boolean iVisible)
{
  for (Integer i = 0; i < aBC.Count; ++i)
    VisibleObj(i, iVisible);
}

Boolean TpmVisibleObj::HideObject()
{
  // Unmarked bodies keep their present state and are not shown, so running this after HideObject2
  // hides both parts.
  for (Integer i = 0; i < aBC.Count; ++i)
    if (IsMoving(aBC[i].Solid))
      VisibleObj(i, false);
  return true;
}

Boolean TpmVisibleObj::HideObject2()
{
  for (Integer i = 0; i < aBC.Count; ++i)
    if (!IsMoving(aBC[i].Solid))
      VisibleObj(i, false);
  return true;
}

void TpmVisibleObj::SelectObj(Integer I)
{
  if (ValidBody(I) && aBC[I].Api7)
    drApi::Selector.Select(IZelmarAPIObjectPtr(aBC[I].Api7));
}

void TpmVisibleObj::UnSelectObj(Integer I)
{
  if (ValidBody(I) && aBC[I].Api7)
    drApi::Selector.UnSelect(IZelmarAPIObjectPtr(aBC[I].Api7));
}

void TpmVisibleObj::ListVisible(Integer IDet, Boolean Visible)
{
  if (!cbHideBodys)
    return;
  // Looking the body up first makes repeated calls harmless: hiding a listed body adds no second
  // row, and showing an unlisted one removes nothing. Each change is made to the list and
  // IHideBodys at the same row, which keeps their indices matched.
  const Integer row = IHideBodys.IndexOf(IDet);
  if (Visible) {
    if (row >= 0) {
      cbHideBodys->RemoveRow(row);
      IHideBodys.Delete(row);
    }
  } else if (row < 0) {
    cbHideBodys->AddRow(drApi::ToWide(aBC[IDet].Name));
    IHideBodys.Add(IDet);
  }
}

void TpmVisibleObj::HideOwner(const IModelObjectPtr& Entity)
{
  IFacePtr face(Entity);
  if (!face)
    return;
  IBodyPtr body = face->GetBody();
  if (!body)
    return;
  for (Integer i = 0; i < aBC.Count; ++i)
    if (aBC[i].Api7 && IsSameObject(aBC[i].Api7, body)) {
      VisibleObj(i, false);
      return;
    }
}

// Host bodies ---------------------------------------------------------------------------------

TVisibleBodys::TVisibleBodys(Z3D::TpmUserObject3D& ipmUserObject3D, Z3D::TASolidZ3D& iaBC)
  : TpmVisibleObj(ipmUserObject3D, iaBC)
{
  for (Integer i = 0; i < aBC.Count; ++i) {
    const PkSolid* solid = aBC[i].Solid;
    // The value read here serves only as a test that the solid has a detail code; the pairs below
    // are stored under aBC[i].Detail.
    Integer detail = 0;
    if (!solid || !P7K::GetAttrDC(solid, detail))
      continue;
    P7K::TAttrArrayOf<int> ids(TString(VarDimensionsId), 64, 64);
    if (!ids.Read(solid))
      continue;
    // One pair is stored per body and dimension, so a dimension shared by two bodies appears
    // twice. VisibleObj relies on this to find all the owners of a dimension.
    for (Integer k = 0; k < ids.Count; ++k)
      ADetDims.Add().Set(aBC[i].Detail, ids[k]);
  }
}

void TVisibleBodys::VisibleObj(Integer IDet, Boolean Visible)
{
  if (!ValidBody(IDet) || !aBC[IDet].Api7)
    return;
  Z3D::TSolidZ3D& body = aBC[IDet];
  // The body is switched before the dimensions are examined, because the loop below reads the
  // Visible state of each owner, this body included.
  const Boolean switched = body.SetVisible(Visible);
  drApi::Selector.UnSelectAll();
  Z3D::TPlugin3D& op = *pmUserObject3D.Object.Plugin;
  for (Integer k = 0; k < ADetDims.Count; ++k) {
    if (!(ADetDims[k].Detail == body.Detail))
      continue;
    const Integer dim = ADetDims[k].VarId;
    // A dimension stays shown while one of the bodies it belongs to is.
    Boolean hide = true;
    // The scan stops at the first visible owner. If dimension 7 belongs to bodies A and B, hiding
    // A while B is visible gives hide = false; hiding B as well leaves hide true to the end. A
    // detail not found in aBC has no say.
    for (Integer m = 0; m < ADetDims.Count && hide; ++m)
      if (ADetDims[m].VarId == dim)
        if (const Z3D::TSolidZ3D* other = aBC.Exist(ADetDims[m].Detail))
          hide = !other->Visible;
    const WrapSomething w = op.GetDimWrapSomething(dim);
    if (!w.object)
      continue;
    IModelObjectPtr model(Z3D::Transfer(w));
    if (!model)
      continue;
    if (hide)
      drApi::Selector.Select(IZelmarAPIObjectPtr(model));
    else
      drApi::Selector.UnSelect(IZelmarAPIObjectPtr(model));
    // Only a dimension that converts to this interface is hidden or shown; for others just the
    // selection changes.
    if (IBaseLineDimension3DPtr baseline{model}) {
      baseline->SetHidden(hide);
      baseline->Update();
      op.UpdateGnrDimensions();
    }
  }
  if (switched)
    ListVisible(IDet, Visible);
}

void TVisibleBodys::ExitEsc()
{
  // Writes to the host body directly instead of going through VisibleObj, so the list and Visible
  // stay as they are. Bodies already in their stored state are skipped.
  for (Integer i = 0; i < aBC.Count; ++i) {
    Z3D::TSolidZ3D& body = aBC[i];
    if (body.prVisible == body.Visible || !body.Api7)
      continue;
    body.Api7->SetHidden(!body.prVisible);
    body.Api7->Update();
  }
}

// Drawn meshes --------------------------------------------------------------------------------

void TVisibleMesh::VisibleObj(Integer IDet, Boolean Visible)
{
  if (!ValidBody(IDet))
    return;
  // The solid's address is the key by which the mesh is addressed. Visible has to be set here as
  // well, since bInvert works out the next state from it.
  BaseManager.MeshDraw.SetVisible(static_cast<void*>(aBC[IDet].Solid), Visible);
  aBC[IDet].Visible = Visible;
  ListVisible(IDet, Visible);
}
