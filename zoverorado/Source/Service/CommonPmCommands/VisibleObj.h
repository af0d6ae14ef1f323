// The body-visibility panels: a tab "Отображение" that a command adds to its
// panel to hide and show the bodies it works on (TVisibleBodys, host bodies
// with the dimensions that belong only to them) or the meshes it draws
// (TVisibleMesh).
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Z3DPm/pmUserObject3D.h"

#include "platform/zrapi/PropertyManager.h"

/// The panel's controls and button logic over a list of bodies. The owning
/// command builds the controls (InitControls), forwards its control commands
/// (ControlCommand), handles button 201 itself and calls ExitEsc on cancel.
/// Body indices outside the list are ignored.
class TpmVisibleObj
{
public:
  /// Button ids.
  enum : Integer { bAnimation = 201, bShowAll = 202, bHideMoving = 203, bHideFixed = 204, bInvert = 205, bList = 206 };

  TpmVisibleObj(Z3D::TpmUserObject3D& ipmUserObject3D, Z3D::TASolidZ3D& iaBC);
  TpmVisibleObj(const TpmVisibleObj&) = delete;
  TpmVisibleObj& operator=(const TpmVisibleObj&) = delete;
  virtual ~TpmVisibleObj();

  /// Hides every body that carries the Z-displacement mark (the moving part); true.
  virtual Boolean HideObject();
  /// Hides every body that does not carry it (the fixed part); true.
  virtual Boolean HideObject2();
  /// VisibleObj (i, iVisible) for every body in order.
  virtual void VisibleAll(Boolean iVisible);
  /// Selects / unselects body I's host body in the host (the subclasses
  /// take the base's).
  virtual void SelectObj(Integer I) = 0;
  virtual void UnSelectObj(Integer I) = 0;
  /// Shows or hides body IDet, keeping the list of hidden bodies in step.
  virtual void VisibleObj(Integer IDet, Boolean Visible) = 0;
  /// Restores what the bodies showed when StoreVisible ran (on cancel).
  virtual void ExitEsc() = 0;

  /// Every body's prVisible := Visible.
  void StoreVisible();
  /// The tab, the hide-mode check box bound to HideMode, the list of hidden
  /// bodies and the buttons (203 and 204 only with isMoving); false and
  /// nothing built when there are no bodies.
  Boolean InitControls(Boolean& HideMode, Boolean isMoving);
  /// A command of the panel's controls: true for the buttons 202 to 206 of
  /// the check box, and for a list command that acted on no row; false for
  /// anything else, and for a list command that acted on rows.
  Boolean ControlCommand(const zrapi::IZelmarAPIObjectPtr& Control, Integer ButtonID);

  TBaseManager& BaseManager;
  Z3D::TpmUserObject3D& pmUserObject3D;
  Z3D::TASolidZ3D& aBC;
  zrapi::IPropertyTabPtr tHide;
  zrapi::IPropertyCheckBoxPtr chHideBody;
  zrapi::IPropertyEditListPtr cbHideBodys;
  /// For each row of the list, the index of the body it names.
  TArrayOf<int> IHideBodys{256, 256};

protected:
  Boolean ValidBody(Integer I) const { return I >= 0 && I < aBC.Count; }
  /// The list's rows after body IDet was shown (its row removed) or hidden
  /// (a row added when it has none).
  void ListVisible(Integer IDet, Boolean Visible);
  /// Hides the first body whose host body owns the picked face.
  void HideOwner(const zrapi::IModelObjectPtr& Entity);
};

/// The panel over host bodies: hiding a body also hides the generative
/// dimensions of the operation that belong only to hidden bodies.
class TVisibleBodys : public TpmVisibleObj
{
public:
  /// A host dimension (VarId) made for the bodies of a detail.
  struct TDetailDim {
    TDetailCode Detail;
    Integer VarId = 0;
    void Set(const TDetailCode& iDetail, Integer iVarId)
    {
      Detail = iDetail;
      VarId = iVarId;
    }
  };

  /// Reads the body-to-dimension pairs from the bodies' "VarDimensionsId"
  /// attribute (bodies without a detail code are skipped).
  TVisibleBodys(Z3D::TpmUserObject3D& ipmUserObject3D, Z3D::TASolidZ3D& iaBC);
  ~TVisibleBodys() override = default;

  void SelectObj(Integer I) override { TpmVisibleObj::SelectObj(I); }
  void UnSelectObj(Integer I) override { TpmVisibleObj::UnSelectObj(I); }
  void VisibleObj(Integer IDet, Boolean Visible) override;
  void ExitEsc() override;
  /// Hides the body that owns a picked face; nothing for anything else.
  virtual void HideFace(const zrapi::IModelObjectPtr& Entity) { HideOwner(Entity); }

  TArrayOf<TDetailDim> ADetDims{1024, 1024};
};

/// The panel over the meshes the command draws (one body per mesh owner).
class TVisibleMesh : public TpmVisibleObj
{
public:
  using TpmVisibleObj::TpmVisibleObj;
  ~TVisibleMesh() override = default;

  void SelectObj(Integer I) override { TpmVisibleObj::SelectObj(I); }
  void UnSelectObj(Integer I) override { TpmVisibleObj::UnSelectObj(I); }
  void VisibleObj(Integer IDet, Boolean Visible) override;
  /// Nothing is restored.
  void ExitEsc() override {}
  void HideFace(const zrapi::IModelObjectPtr& Entity) { HideOwner(Entity); }
};
