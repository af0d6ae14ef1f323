// The user object of an operation: the handle through which a command finds,
// creates, edits, updates and deletes the feature of its model-tree
// operation in the host's current part.
#pragma once

#include "Service/Z3D/drZ3D.h"

#include "platform/zrapi/Model.h"
#include "platform/zrapi/Operations.h"

namespace Z3D {

/// The feature of an operation (host object type 11211): its API user object
/// (Api7) and host-core object (Obj), the operation it belongs to and its
/// edit state. Valid: Api7 set and Obj with an object and a component.
class TUserObject : public TObjectZ3D<11211, zrapi::IUserObject3DPtr>
{
public:
  using Base = TObjectZ3D<11211, zrapi::IUserObject3DPtr>;

  explicit TUserObject(TPlugin3D& iPlugin) : Plugin(&iPlugin) {}
  TUserObject(const TUserObject& O);
  TUserObject& operator=(const TUserObject& O);
  ~TUserObject() override = default;

  operator TPlugin3D&() const { return *Plugin; }
  Boolean Valid() const { return Api7 && Obj.object && Obj.component; }
  explicit operator bool() const { return Valid(); }

  /// The temporary object while the feature is edited.
  Boolean IsTmpObj() const { return TmpObj.object != nullptr; }
  /// What a command hands its operation: TmpObj while there is one,
  /// otherwise Obj.
  const WrapSomething& Get() const { return IsTmpObj() ? TmpObj : Obj; }

  /// Api7 and Obj forgotten.
  void Clear();
  /// Takes the feature the host is editing; false when the host edits none
  /// (EditMode then keeps the document's editing state) or it is no user
  /// object.
  Boolean GetEditObject();
  /// The first feature of the operation's type in the current part (its
  /// excluded and rolled-back flags read); with SetIsEdit EditMode is set on
  /// a match. Without a match, or when the host throws, the user object is
  /// cleared and the answer is false.
  Boolean Find(Boolean SetIsEdit);
  /// A new feature of the type in the current part, its user parameters set
  /// (type, library file name, "", Command) and the operation's Init run on
  /// it; false (cleared) when the host gives none or throws.
  Boolean Create(Integer Command);
  /// The host edits the feature; the temporary object is made. False
  /// without an active 3D document.
  Boolean BeginEdit();
  /// The host edits no feature; EditMode false.
  Boolean EndEdit();
  /// TmpObj from the host; false when it gives none.
  Boolean CreateTmpObj();
  /// Drops the edit: the feature is updated from its stored state; TmpObj
  /// forgotten. The host's answer; false without Api7.
  Boolean DeleteTmpObj();
  /// Commits the edit: the host updates and rebuilds the feature; TmpObj
  /// forgotten. The host's answer; false without Api7.
  Boolean Update();
  /// Deletes the feature from the model (a debug message when in edit mode).
  void Delete();
  /// Tests that a feature of Operation exists (Exist true) or does not
  /// (false) before the roll-back point; with Exist and Load, Operation
  /// loads its parameters from it. A refusal is shown (always) and answers
  /// false.
  Boolean CanIf(Boolean Exist, TPlugin3D& Operation, Boolean Load);

  TPlugin3D* Plugin;
  Boolean EditMode = false;
  Boolean Excluded = false;
  Boolean RollBacked = false;
  WrapSomething TmpObj;
};

/// Resets the temporary state of a user object (its self object's call with
/// 0); other objects are left as they are.
void MakeTmpObj(const zrapi::IModelObjectPtr& Object);

}  // namespace Z3D
