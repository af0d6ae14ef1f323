// The standard-element page: where the elements stand (the placement plane
// and the insertion points with their offsets), which catalogue part they
// are (tab "Деталь") and the mounting holes they cut (tab "Отверстие").
// Every change re-evaluates the holes and refreshes the phantom.
#pragma once

#include <array>
#include <cstdint>

#include "Events/cProcessEvent.h"
#include "Service/CommonPmCommands/VisibleObj.h"
#include "Service/Core/DString.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/Types.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Plugin/plCommonSE.h"
#include "Service/Z3DPm/pmUserObject3D.h"

#include "platform/zrapi/PropertyManager.h"
#include "platform/zrapi/Topology.h"

class TDTable;

/// The page of a standard-element feature.
class TpmCommonSE : public Z3D::TpmUserObject3D
{
public:
  /// What a pick in the view does.
  enum TMode : Integer {
    mdNone = 0,      ///< nothing can be picked
    mdHideBody = 1,  ///< a picked face hides its body
    mdPlane = 2,     ///< a picked planar face becomes the placement
    mdAddPoint = 3,  ///< picks and clicks add insertion points
  };
  /// Buttons of the placement and binding boxes.
  enum : Integer { bReverse = 1, bFewElements = 2, bEditEskis = 3, bShiftXY = 4, bShiftRA = 5 };
  /// The catalogue file in the catalogue folder.
  static const char* const CatalogueFile;  ///< "Details.tb"

  /// Builds the page over the user object's operation; iPathExecute is the
  /// folder of the catalogue.
  TpmCommonSE(Z3D::TUserObject& iObj, const Str& iPathExecute);
  ~TpmCommonSE() override;

  Boolean MouseDown(const Keys& K, std::int32_t x, std::int32_t y) override;
  /// After the page left its process with -1 (the sketch button): the
  /// points are drawn in a sketch on the placement plane in the host's
  /// sketch editor and read back; false, so that the page runs again. True
  /// for any other exit.
  Boolean OnExitRun() override;
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID) override;
  void ChangeTabExpanded(std::int32_t Index) override;
  void ProcessActivate() override;
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  Boolean ESelect(zrapi::IModelObjectPtr O) override;

  /// Refreshes what shows a record: cbSHIType the current hole, cbPlaces
  /// the current point; none re-evaluates, builds the phantom and shows the
  /// first hole of the chosen body again.
  void UpdateControlValue(const zrapi::IPropertyControlPtr& Control);
  /// Appends an insertion point at the projection of P onto the placement
  /// plane, bound to Object (none for a free point), and makes it current.
  void AddIA(const zrapi::IZelmarAPIObjectPtr& Object, const TPoint3D& P);
  /// Replaces Points by the points of the sketch document Doc, each bound
  /// to its sketch point, at Place's O + x AX + y AY.
  void LoadEskis(const zrapi::IZelmarDocument2DPtr& Doc, const TPlacement3D& Place,
                 TArrayOf<Z3D::TMatePoint3D>& Points);
  /// The operation's holes computed again on the user object's feature;
  /// the hole edits stay tied to the current hole record.
  virtual void Evaluate();

  // -- fields
  TDTable* PDetail = nullptr;
  Str PathExecute;
  TCommonSE& CommonSE;
  zrapi::IFacePtr FacePlacement;
  zrapi::IPropertyListPtr ccbManufactures, ccbTypes, ccbDetails, cbP1, cbP2, cbP3, cbDetail;
  zrapi::IPropertyEditCheckBoxPtr eFacePlacement;
  zrapi::IPropertyEditPtr eDH;
  zrapi::IPropertyEditListPtr cbPlaces;
  zrapi::IPropertyPoint3DPtr eOrigin;
  zrapi::IPropertyEditPtr eOriginX, eOriginY, eOriginZ;
  zrapi::IPropertyEditCheckBoxPtr eMateObject;
  zrapi::IPropertyEditPtr eDX, eDY, eDR, eDA;
  zrapi::IPropertyTabPtr tElement, tHole;
  zrapi::IPropertyListPtr cbNameSolid, cbSHIType;
  THoleData* prevSHI = nullptr;
  TEnum AManufactures;
  TEnum ATypes;
  TEnumI2 ADetails;
  TEnumI2 ADetail;
  TEnumStr ASP1, ASP2, ASP3;
  Boolean LockMouseDown = false;
  TEnum AHoleType;
  TMode Mode = mdPlane;
  Boolean Hide = false;
  TVisibleBodys VisibleBodys;
  TEnumStr ANameSolid;

  /// The ten profile values of a hole, in the order of their edits.
  static constexpr Integer HoleValues = 10;
  /// The ten hole edits: lF, l, lR, F1, L, R, F2, r, rR, rF.
  std::array<zrapi::IPropertyEditPtr, HoleValues> HoleEdits;

protected:
  /// The two host controls are one (neither empty).
  template <class A, class B>
  static Boolean Same(const A& a, const B& b)
  {
    return a && b && zrapi::IsSameObject(zrapi::IPropertyControlPtr(a), zrapi::IPropertyControlPtr(b));
  }

  /// The catalogue was found and the page has its controls.
  Boolean HasCatalogue = false;

private:
  // -- the placement and the points
  void BuildPlacementTab();
  void BuildPointsTab();
  /// The current point's x, y, binding and offsets shown.
  void ShowPoint();
  /// The offset edits visible and the X, Y edits editable by the binding.
  void ShowBinding(Boolean Bound);
  void ForgetPlacement(const zrapi::IModelObjectPtr& Picked);
  void TakePlacement(const zrapi::IFacePtr& Face);
  void DeletePoint();
  void SelectPoints();
  Z3D::TMatePoint3D* CurrentPoint();
  /// Delta to every hole that starts at its own insertion point.
  void ApplyDelta();
  /// A handled change of a control (the bindings have run); false for one
  /// this page does not handle.
  Boolean Changed(const zrapi::IPropertyControlPtr& Control);

  // -- the catalogue page
  /// Opens the catalogue and fills the set and type lists; false (with the
  /// message shown) when the catalogue cannot be opened.
  Boolean OpenCatalogue();
  void BuildCatalogueTab();
  /// The stored row checked against the catalogue; false when the command
  /// was cancelled.
  Boolean CheckCatalogue();
  /// The element fields from the chosen family and row.
  void ChooseRow();
  void FillParams(Boolean Build);
  void FillRows(Boolean Build);
  Boolean CatalogueChanged(const zrapi::IPropertyControlPtr& Control);

  // -- the hole page
  void BuildHoleTab();
  /// The record the page works on (a blank one when there is none).
  THoleData* CurrentHole();
  /// The current record shown: its kind, its values, the edits' visibility.
  void ShowHole();
  void ChooseBody();
  void ChooseKind();
  /// The current record's parameters to the other holes of its body.
  void CopyHole();
  void RefillBodies();

  /// The record whose values the hole edits are bound to now.
  THoleData* BoundSHI = nullptr;
  /// Stands in for the current record while there is none.
  THoleData NoHole;
  /// Name and comment of the third key parameter, as its list was built.
  TString RowCaption, RowHint;
};

/// Waits, in a nested loop of the host, until the watched document closes.
class CPauseThread : public TReceiverZelmarDocumentEvents
{
public:
  /// Subscribes to the closing of iDoc.
  explicit CPauseThread(const zrapi::IZelmarDocumentPtr& iDoc);
  /// Withdraws the subscription (by the receiver's name).
  ~CPauseThread() override;
  /// Keeps the host's nested loop until the document closes.
  void Run();
  /// Ends the nested loop.
  void CloseDocument() override;

  zrapi::IZelmarDocumentPtr Doc;

private:
  zrapi::IZelmarDocumentEventsPtr Source;
};

/// Runs the standard-element page on the operation: the selected feature of
/// the operation is edited, else a new one is made with the command id.
void RunCommonSE(TCommonSE& Operation, const TString& Path, Integer Command);
