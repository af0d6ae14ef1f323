// The model-insertion command: a part file placed into the active assembly
// as a component, mated to the assembly objects the user picks.
#include <memory>

#include "Service/CommonCommands/pmCommon.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TFileName.h"
#include "platform/zrapi/Model3DAux.h"
#include "platform/zrapi/Operations.h"

using zrapi::IModelObjectPtr;
using zrapi::IPartPtr;

namespace {

/// A default object (plane or axis) of the part; none when it has none.
IModelObjectPtr DefaultObject(const IPartPtr& Part, zrapi::zrObj3dTypeEnum T)
{
  // The container is tested before use, so a part that yields none gives a null object instead of
  // a call through null.
  zrapi::IModelContainerPtr container(Part);
  return container ? container->GetDefaultObject(T) : nullptr;
}

/// The document active in the host application; none without one.
zrapi::IZelmarDocumentPtr ActiveDocument()
{
  zrapi::IApplication* app = drApi::MA.R3->Zelmar7;
  return app ? app->GetActiveDocument() : nullptr;
}

}  // namespace

// Builds the panel; cmInsertModel starts the run afterwards. Without an active document it stops
// after the message, before any control is made and before Advise, so bDirect and eName are not
// filled here. ControlCommand tests bDirect for that reason before comparing with it.
TpmInsertModel::TpmInsertModel(const Str& iNamePath, IPartPtr& iEdit)
  : TBaseManager3D(DC(Str("Вставить модель")), DC(Str("Вставить модель")), zrapi::pnEnterEscHelp, HelpTopic,
                   DC(Str("Параметры")), nullptr),
    NamePath(iNamePath),
    Edit(iEdit)
{
  ActiveDoc = ActiveDocument();
  if (!ActiveDoc) {
    Messager.LiftBox(DC(Str(" Нет активного Документа")), TMessager::toAlways);
    return;
  }
  tDoc = ActiveDoc->GetDocumentType();
  bDirect = AddRadioButton(DC(Str("Направление ")), DC(Str(" ")), 1,
                           {{1, 8046, DC(Str("Прямое"))}, {2, 8047, DC(Str("Обратное"))}});
  // The last argument grows with the path, 7 for each unit of length: a path of length 40 passes
  // 280. The field is made read-only below, so the text shown cannot drift from NamePath, which is
  // what Enter loads.
  eName = AddEditStr(DC(Str(" Деталь")), DC(Str("Вставляемая деталь")), NamePath, 7 * NamePath.Length());
  if (zrapi::IPropertyControlPtr control = zrapi::IPropertyControlPtr(eName))
    control->SetReadOnly(true);
  // The panel's and the process's events reach the command from now on.
  Advise();
}

// Fills Axes and Plane, the inserted part's own side of the mates. Objects found by name win over
// the default ones. The method runs for the edited part, the phantom and the created part in turn,
// overwriting both fields; a null part leaves the previous values in place.
void TpmInsertModel::GetMateConstraintBaseEntity(IPartPtr& Part)
{
  if (!Part)
    return;
  Axes = drApi::MA.FindEntity(Part, zrapi::o3d_unknown, Str("MateAxes"));
  // Remembers that the axis was found under the second name, because that changes the fallback
  // plane. Without a "MatePlane", such a part gets XOZ; a part with "MateAxes", or with neither
  // name and so the OZ axis, gets XOY.
  Boolean SecondName = false;
  if (!Axes) {
    Axes = drApi::MA.FindEntity(Part, zrapi::o3d_unknown, Str("Ось базирования 1"));
    SecondName = static_cast<bool>(Axes);
  }
  if (!Axes)
    Axes = DefaultObject(Part, zrapi::o3d_axisOZ);
  Plane = drApi::MA.FindEntity(Part, zrapi::o3d_unknown, Str("MatePlane"));
  if (!Plane)
    Plane = DefaultObject(Part, SecondName ? zrapi::o3d_planeXOZ : zrapi::o3d_planeXOY);
}

// Recovers the earlier picks from the mates of an existing part. Axes and Plane must be resolved
// first, since FindMate searches by them. The point and axis lookups share Axes and differ only in
// the mate type.
void TpmInsertModel::GetMateConstraint(IPartPtr& Part)
{
  zrapi::IMateConstraints3DPtr Mates(Part);
  GetMateConstraintBaseEntity(Part);
  Direction = zrapi::zrMCAlignmentCooriented;
  SelPlane = drApi::MA.FindMate(Mates, drApi::mc_Coincidence, Plane);
  SelPoint = drApi::MA.FindMate(Mates, drApi::mc_Coincidence, Axes);
  SelAxes = drApi::MA.FindMate(Mates, drApi::mc_Concentric, Axes);
}

// Resets the selection state, then reloads it from the edited part if there is one. Clearing first
// keeps picks of an earlier state from surviving when Edit is null.
void TpmInsertModel::UpdateRun()
{
  Direction = zrapi::zrMCAlignmentCooriented;
  SelAxes = nullptr;
  SelPlane = nullptr;
  SelPoint = nullptr;
  drApi::MA.drGetPart(drApi::pTop_Part, tDoc);
  if (Edit)
    GetMateConstraint(Edit);
  // This must follow GetMateConstraint: the edited part's mates are found by its own axis and
  // plane, while the previews need those of the phantom. Without a phantom the values from Edit
  // remain.
  IPartPtr PhantomPart(Process3D ? Process3D->GetPhantomObject() : nullptr);
  GetMateConstraintBaseEntity(PhantomPart);
}

// Adds one mate to MC, so the caller has to fetch MC from the process beforehand. The current
// Direction is used, whichever mate type is asked for.
void TpmInsertModel::PreviewMate(drApi::MateConstraintType T, const IModelObjectPtr& O1, const IModelObjectPtr& O2,
                                 Integer Fixed)
{
  zrapi::IMateConstraint3DPtr Mate = MC ? MC->Add(T) : nullptr;
  drApi::MA.drSetMate(Mate, O1, O2, Direction, Fixed, 0);
}

// The three places are ordered plane, axis, vertex, and a null marks a place without a pick. The
// process is updated after the list is set, so that it works with the new objects.
void TpmInsertModel::TakeObjects(const IModelObjectPtr& P, const IModelObjectPtr& A, const IModelObjectPtr& V)
{
  if (!Process3D)
    return;
  Process3D->SetTakenObjects({P, A, V});
  Process3D->UpdateProcess();
}

Boolean TpmInsertModel::SetStartMateConstraint()
{
  MC = Process3D ? Process3D->GetMateConstraints() : nullptr;
  if (SelPlane)
    PreviewMate(drApi::mc_Coincidence, Plane, SelPlane, 1);
  if (SelAxes)
    PreviewMate(drApi::mc_Concentric, Axes, SelAxes, 1);
  TakeObjects(SelPlane, SelAxes, nullptr);
  return true;
}

Boolean TpmInsertModel::ButtonUpdate(std::int32_t, bool&, int&)
{
  // Activate is a latch: the start mates are added on the first call, and later calls skip them,
  // so they do not pile up in the process.
  if (!Activate) {
    SetStartMateConstraint();
    Activate = true;
  }
  return false;
}

Boolean TpmInsertModel::ControlCommand(zrapi::IPropertyControlPtr C, std::int32_t Id)
{
  // Ids 1 and 2 are the radio button's rows, direct and reverse. The new Direction is read by the
  // next PreviewMate and by SetMateConstraint.
  if (MC && bDirect && zrapi::IsSameObject(C, bDirect))
    Direction = Id == 1 ? zrapi::zrMCAlignmentCooriented : zrapi::zrMCAlignmentOpposite;
  return true;
}

Boolean TpmInsertModel::ECanSelect(IModelObjectPtr O)
{
  if (!O)
    return false;
  const zrapi::zrObj3dTypeEnum T = O->GetModelObjectType();
  // The axis test is a range over enum values, so it depends on the order in which the host's enum
  // declares them.
  if (T == zrapi::o3d_vertex || T == zrapi::o3d_pointCS ||
      (T >= zrapi::o3d_axis2Planes && T <= zrapi::o3d_axisOperation))
    return true;
  if (T != zrapi::o3d_face)
    return false;
  // Of the faces, just the kinds ESelect can turn into a mate pass: planar ones for coincidence,
  // cylinders and cones for concentricity.
  zrapi::IFacePtr Face(O);
  return Face && (Face->IsPlanar() || Face->IsCylinder() || Face->IsCone());
}

// Previews the mate that fits the picked object and remembers the object twice: in a Sel field for
// the final mating, and in P, A or V for the process. A second planar face replaces SelPlane, so
// Enter makes at most one mate of each of the three kinds.
Boolean TpmInsertModel::ESelect(IModelObjectPtr O)
{
  MC = Process3D ? Process3D->GetMateConstraints() : nullptr;
  IModelObjectPtr P, A, V;
  const zrapi::zrObj3dTypeEnum T = O ? O->GetModelObjectType() : zrapi::o3d_unknown;
  if (T == zrapi::o3d_face) {
    zrapi::IFacePtr Face(O);
    if (Face && Face->IsPlanar()) {
      PreviewMate(drApi::mc_Coincidence, Plane, O, 1);
      SelPlane = P = O;
    } else if (Face && (Face->IsCylinder() || Face->IsCone())) {
      PreviewMate(drApi::mc_Concentric, Axes, O, 1);
      SelAxes = A = O;
    }
  } else if (T == zrapi::o3d_vertex) {
    PreviewMate(drApi::mc_Coincidence, Axes, O, 0);
    SelPoint = V = O;
  }
  TakeObjects(P, A, V);
  return true;
}

void TpmInsertModel::SetMateConstraint()
{
  // Axes and Plane may still belong to the phantom, so they are resolved again on the created part
  // before any mate is made.
  GetMateConstraintBaseEntity(Detail);
  const Str None;
  if (SelPlane)
    drApi::MA.drMate(drApi::mc_Coincidence, SelPlane, Plane, Direction, 1, 0, None);
  if (SelPoint)
    drApi::MA.drMate(drApi::mc_Coincidence, SelPoint, Axes, Direction, 1, 0, None);
  // The concentric mate takes the closest alignment, so here the direction button affects the
  // plane and point mates alone.
  if (SelAxes)
    drApi::MA.drMate(drApi::mc_Concentric, SelAxes, Axes, zrapi::zrMCAlignmentClosest, 1, 0, None);
  if (Detail)
    Detail->Update();
}

Boolean TpmInsertModel::ButtonClick(std::int32_t Id)
{
  switch (Id) {
    case zrapi::pbEnter: {
      // The phantom's placement is read before the part is created and then given to it, so the
      // component starts where the user saw the phantom. With MakeMate off it gets no mates after
      // that.
      zrapi::IPlacement3DPtr Place = Process3D ? Process3D->GetPhantomPlacement() : nullptr;
      drApi::MA.drCreatePartFromFile(NamePath, true);
      drApi::MA.drPartSetPlacement(Place);
      Detail = drApi::MA.GetPart();
      if (MakeMate)
        SetMateConstraint();
      return true;
    }
    case zrapi::pbEsc:
      return true;
    case 32:
      // Without the application there is no process to stop through it, but the exit code is still
      // set.
      if (zrapi::IApplication* app = drApi::MA.R3->Zelmar7)
        app->StopProcess(1);
      ExitCode = 2;
      return true;
    default:
      return false;
  }
}

// Returns the created component, or null when a check fails or Enter was never handled, because
// only the Enter branch fills Detail. A wrong document type and a missing file are reported to the
// user; a missing active document or new part ends the command silently.
IPartPtr cmInsertModel(const TString& DetNamePath, IPartPtr& Edit, void (*Preprocess)(TpmInsertModel&))
{
  IPartPtr Result;
  if (!drApi::MA.IsActive(zrapi::zrDocumentAssembly, zrapi::zrDocumentTechnologyAssembly)) {
    Messager.LiftBox(DC(Str("Вставка возможна только в сборку")), TMessager::toAlways);
    return Result;
  }
  if (!FileExists(DetNamePath)) {
    Messager.LiftBox(DC(Str("Отсутствует файл")) + Str(" : ") + DetNamePath, TMessager::toAlways);
    return Result;
  }
  zrapi::IZelmarDocumentPtr Doc = ActiveDocument();
  if (!Doc)
    return Result;
  drApi::MA.drGetPart(drApi::pNew_Part, Doc->GetDocumentType());
  if (!drApi::MA.GetPart())
    return Result;
  auto Command = std::make_unique<TpmInsertModel>(DetNamePath, Edit);
  // The hook runs before the phantom is set and the run begins, so its changes are in force for
  // both.
  if (Preprocess)
    Preprocess(*Command);
  Command->SetPhantom(DetNamePath);
  Command->Run(true, false);
  Result = Command->Detail;
  return Result;
}
