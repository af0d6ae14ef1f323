// Two commands the shared framework offers to the applications built on it:
// inserting a part file into the active assembly as a mated component, and
// measuring picked objects of the current part or assembly.
#pragma once

#include "Events/BaseManager.h"
#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "platform/zrapi/Measurements.h"

/// Inserts a part file into the active assembly. While it runs the part is
/// the phantom of the placement process; each pick of an assembly face or
/// vertex adds a preview mate between the phantom and the pick. On OK the
/// component is made from the file where the phantom stands and mated to
/// the objects picked last. A template component, when given, tells which
/// assembly objects the new one is mated to at the start.
class TpmInsertModel : public TBaseManager3D
{
public:
  /// The help topic of both commands.
  static constexpr Integer HelpTopic = 38;

  TpmInsertModel(const Str& iNamePath, zrapi::IPartPtr& iEdit);
  ~TpmInsertModel() override = default;

  void UpdateRun() override;
  Boolean ButtonClick(std::int32_t Id) override;
  Boolean ControlCommand(zrapi::IPropertyControlPtr C, std::int32_t Id) override;
  Boolean ButtonUpdate(std::int32_t Id, bool& Enable, int& Check) override;
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  Boolean ESelect(zrapi::IModelObjectPtr O) override;

  /// Axes and Plane: the part's "MateAxes" (else "Ось базирования 1", else
  /// its Z axis) and "MatePlane" (else its XZ plane when the axis was the
  /// second name, its XY plane otherwise). Nothing for no part.
  void GetMateConstraintBaseEntity(zrapi::IPartPtr& Part);
  /// Takes the template's partners: SelPlane of Plane and SelPoint of Axes
  /// in coincidences, SelAxes of Axes in a concentric mate.
  void GetMateConstraint(zrapi::IPartPtr& Part);
  /// The preview mates of the template's plane and axis partners; true.
  Boolean SetStartMateConstraint();
  /// The final mates of the new component (Detail) in the assembly.
  void SetMateConstraint();

  zrapi::IPropertyEditPtr eName;
  zrapi::IPropertyMultiButtonPtr bDirect;
  Str NamePath;
  zrapi::IMateConstraints3DPtr MC;
  zrapi::zrMateConstraintAlignmentEnum Direction = zrapi::zrMCAlignmentCooriented;
  zrapi::IModelObjectPtr Axes;
  zrapi::IModelObjectPtr Plane;
  zrapi::IModelObjectPtr SelPoint;
  zrapi::IModelObjectPtr SelAxes;
  zrapi::IModelObjectPtr SelPlane;
  zrapi::IZelmarDocumentPtr ActiveDoc;
  zrapi::DocumentTypeEnum tDoc = zrapi::zrDocumentUnknown;
  zrapi::IPartPtr Edit;
  zrapi::IPartPtr Detail;
  Boolean Activate = false;
  Boolean MakeMate = true;

private:
  /// Hands the process the picks (plane, axis, point) and lets it update.
  void TakeObjects(const zrapi::IModelObjectPtr& P, const zrapi::IModelObjectPtr& A,
                   const zrapi::IModelObjectPtr& V);
  /// A preview mate in MC.
  void PreviewMate(drApi::MateConstraintType T, const zrapi::IModelObjectPtr& O1, const zrapi::IModelObjectPtr& O2,
                   Integer Fixed);
};

/// Inserts the part file DetNamePath into the active assembly (or
/// technology assembly), Edit the template component (may be empty);
/// Preprocess, when given, sees the command before its run. The new
/// component; empty when nothing was inserted.
zrapi::IPartPtr cmInsertModel(const TString& DetNamePath, zrapi::IPartPtr& Edit,
                              void (*Preprocess)(TpmInsertModel&));

/// Measures picked objects: lengths and diameters of edges and faces,
/// distances and angles through the part's measurement objects, and thread
/// designations. The result field's text is the command's result.
class TpmMeasurer : public TBaseManager3D
{
public:
  /// The kinds, equal to the ids of their buttons.
  enum : Integer { mLength = 1, mDistance = 2, mDiameter = 3, mAngle = 4, mThread = 5 };

  explicit TpmMeasurer(Integer iTypMeasurer);
  ~TpmMeasurer() override = default;

  Boolean ButtonClick(std::int32_t Id) override;
  Boolean ControlCommand(zrapi::IPropertyControlPtr C, std::int32_t Id) override;
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  Boolean ESelect(zrapi::IModelObjectPtr O) override;

  zrapi::IPropertyMultiButtonPtr RBtyp;
  zrapi::IPropertyEditPtr EVal;
  Integer typMeasurer = mLength;
  zrapi::IMeasurementContainerPtr Measurer;
  zrapi::IModelObjectPtr cSelect;
  zrapi::IModelObjectPtr cSelect2;

private:
  void ShowValue(Real Value);
};

/// Runs the measurement command on the active assembly's top part, else the
/// active part's, starting with the kind typeMeasurer. The result field's
/// text; empty when the command did not run.
TString cmMeasurer(Integer typeMeasurer);
