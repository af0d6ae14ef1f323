// The page of the transformation-step command.
#include "VizIdav/DieSource/pmCommands/pmMakeStep.h"

#include "Service/Core/Dictionary.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace {

// Lets the user edit the faces that the shared step operation keeps in its RC. AEntity is the
// page's working copy: it is loaded from RC at the start and after a recalculation, and it is
// written back when a pick or the list's own button changes it. The tilts are bound straight to
// the operation's fields and need no such copying.
Str T(const char* Text) { return DC(Str(Text)); }

Boolean IsFace(const zrapi::IModelObjectPtr& Object)
{
  return Object && Object->GetModelObjectType() == zrapi::o3d_face;
}

}  // namespace

TpmMakeStep::TpmMakeStep(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, T("Шаг"), T("Шаг трансформации"), zrapi::pnEnterEscHelp, 38, T("Параметры")),
    DieMakeStep(TDieMakeStep::Instance())
{
  DieMakeStep.RC.GetFrom(1, AEntity);
  drApi::Selector.UnChooseAll();
  // The face list and the button row translate their own captions; the
  // button's tip and the tilts' texts stand as they are.
  AddEditValue(Str("Поверхности"), T("Поверхности"), AEntity, false, true, zrapi::zrChMLevel1ColorBase);
  eReset = AddPushButton(Str("Рассчитать"), 0, {{0, 8021, Str("Автоматическое разделение поверхностей")}});
  AddEditValue(Str("Угол RY"), Str("Угол поворота вокруг оси oY"), DieMakeStep.ARotateAroudAxleY, false);
  AddEditValue(Str("Угол RX"), Str("Угол поворота вокруг оси oX"), DieMakeStep.ARotateAroudAxleX, false);
  RedrawPhantom();
}

TpmMakeStep::~TpmMakeStep()
{
  eReset = nullptr;
  AEntity.Empty();
}

void TpmMakeStep::RefillFaces()
{
  AEntity.Empty();
  DieMakeStep.RC.GetFrom(1, AEntity);
  drApi::Selector.UnChooseAll();
  APropertyVariable.ChangeValue(&AEntity, true, false, nullptr, -2);
}

Boolean TpmMakeStep::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  APropertyVariable.ChangeControlValue(Control);
  return true;
}

Boolean TpmMakeStep::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button)
{
  // The bindings go first because they carry out the button's change to AEntity; the copy into RC
  // below then takes the changed list.
  const Boolean Bound = APropertyVariable.ControlCommand(Control, Button);
  if (Bound && APropertyVariable.ControlIs(zrapi::IZelmarAPIObjectPtr(Control), &AEntity))
    DieMakeStep.RC.SetFrom(1, AEntity);
  if (eReset && Control && zrapi::IsSameObject(zrapi::IPropertyControlPtr(eReset), Control)) {
    // Init chooses the faces anew, so the list is read back from RC afterwards. Writing AEntity
    // out here would restore the old choice.
    DieMakeStep.Init(Object.Get());
    RefillFaces();
    return true;
  }
  return Bound;
}

Boolean TpmMakeStep::ECanSelect(zrapi::IModelObjectPtr Object)
{
  if (!IsFace(Object))
    return false;
  if (AEntity.Count == 0 || AEntity.ExistByEqu(Object))
    return true;
  return AEntity.IsLinked(zrapi::IFacePtr(Object));
}

Boolean TpmMakeStep::ESelect(zrapi::IModelObjectPtr Object)
{
  if (!IsFace(Object))
    return false;
  APropertyVariable.Select(AEntity, Object);
  // RC is updated before the redraw, so the phantom is drawn from the operation with the new
  // choice already in it.
  DieMakeStep.RC.SetFrom(1, AEntity);
  RedrawPhantom();
  return true;
}
