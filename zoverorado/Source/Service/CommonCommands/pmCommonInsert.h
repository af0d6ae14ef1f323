// The technological-insert command: picks the insert plane and the
// edge-connected faces that outline the insert, chooses its type and sizes
// and shows it as the phantom. OK on a new insert that built a body keeps
// the page open for a further insert on the same plane.
#pragma once

#include <cstdint>

#include "Service/CommonPmCommands/VisibleObj.h"
#include "Service/Core/TAdapter.h"
#include "Service/Plugin/plCommonInsert.h"
#include "Service/Z3D/maZelmar.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "Service/mbInsert/CommandEditPage.h"

/// The page of a technological-insert feature.
class TpmCommonInsert : public Z3D::TpmUserObject3D
{
public:
  /// The command number of new insert features.
  static constexpr Integer Command = 902;

  /// The page over the user object of the insert operation (a feature being
  /// edited, or a new one): the plane, the faces and the sizes shown, the
  /// phantom drawn.
  explicit TpmCommonInsert(Z3D::TUserObject& iObject);
  ~TpmCommonInsert() override;

  /// After OK on a new insert with a body: a further new feature on the same
  /// plane (false, the run goes on); otherwise true.
  Boolean OnExitRun() override;
  /// A bound control writes its variable; the type list also shows the
  /// sizes of the new type.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// OK stores and updates the feature, cancel drops it and shows the
  /// hidden bodies again; ignored while the run is suspended.
  Boolean ButtonClick(std::int32_t Id) override;
  Boolean ButtonUpdate(std::int32_t Id, bool& Enable, int& Check) override;
  /// The plane box and the faces list choose which pick is active; the
  /// list's buttons and the plane's delete button change the picks.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Id) override;
  /// Faces only: insert faces edge-connected to the set, a planar plane.
  Boolean ECanSelect(zrapi::IModelObjectPtr Object) override;
  Boolean ESelect(zrapi::IModelObjectPtr Object) override;
  void ProcessActivate() override;

  /// The picks into the operation and the feature's references; the
  /// phantom redrawn.
  void SendDataInPlugin();
  /// The further bodies the insert passes through appended to ABody; false
  /// when none can be looked for.
  Boolean EvaluateABody();

  TCommonInsert& CommonInsert;
  zrapi::IBodyPtr Body1;  ///< the body of the first insert face
  zrapi::IBodyPtr Body2;  ///< the body of the plane
  zrapi::IModelObjectPtr FacePlacement;
  drApi::TAOfComEntity Faces{64};
  Boolean ActiveFaces = true;
  Boolean HideMode = false;
  zrapi::IPropertyEditCheckBoxPtr eFacePlacement;
  zrapi::IPropertyTabPtr tTech;
  TVisibleBodys VisibleBodys;
  TEnum TI;
  zrapi::IPropertyListPtr cbTypeInsert;
  TCommandEditPage EditPage;

private:
  /// ABody[I] becomes Body: its host object, thread and kernel solid.
  void SetBody(Integer I, const zrapi::IBodyPtr& Body);
  /// [plane, ABody[0 .. N-1], faces] with N the present body count.
  void WriteReferences();
  /// Every bound control shows its variable again; the type's sizes shown.
  void RefreshControls();
};

/// Runs the insert command on the operation: the feature the host edits, or
/// a new one.
void RunCommonInsert(TCommonInsert& Operation);
