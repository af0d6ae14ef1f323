// The page of the unbend command.
#include "VizIdav/DieSource/pmCommands/pmDieUnBend.h"

#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/p7k/PkTopology.h"

namespace {

Str Text(const char* Utf8) { return DC(TString(Utf8)); }

/// The bend zone of a host face; false for anything but a face on a
/// cylinder. A face handed over as a copy is let go at once: the zone
/// keeps only its numbers.
Boolean ZoneOf(const zrapi::IModelObjectPtr& Object, TCylinder& Zone)
{
  const zrapi::WrapSomething WS = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(Object));
  PkFace* Face = Z3D::GetPkFace(WS);
  // The face is released here only when editComponent is set and differs from component; in any
  // other case it was not handed over as a copy and must be left alone.
  const Boolean Copy = Face && WS.editComponent && WS.editComponent != WS.component;
  const Boolean Result = Zone.Init(Face);
  if (Copy) {
    // Zone can be the page's member C, which outlives this call, so both pointers are cleared
    // before the release or they would dangle.
    Zone.Face = nullptr;
    Zone.SurfaceBend = nullptr;
    Face->Release();
  }
  return Result;
}

Boolean IsFace(const zrapi::IModelObjectPtr& Object)
{
  return Object && Object->GetModelObjectType() == zrapi::o3d_face;
}

}  // namespace

TpmUnBend::TpmUnBend(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, Text("Разгиб"), Text("Разгиб детали"), zrapi::pnEnterEscHelp, 38, Text("Параметры")),
    DieUnBend(TDieUnBend::Instance())
{
  // The faces start at slot 1 because ESelect keeps their body in slot 0.
  DieUnBend.RC.GetFrom(1, AEntity);
  drApi::Selector.UnChooseAll();
  AddEditValue(Text("Поверхности"), Text("Поверхности"), AEntity, false, true, zrapi::zrChMLevel1ColorBase);
  AddEditValue(Text("Толщина детали"), Text("Толщина детали"), DieUnBend.Thickness, true);
  AddEditValue(Text("K НС"), Text("Коэффициент нейтрального слоя"), DieUnBend.KNeutralLayer, false);
  AddEditValue(Text("Угол"), Text("Угол сдвига фиксации"), DieUnBend.FixedAngle, false);
  // APropertyVariable does not serve this check box, so ChangeControlValue and RefreshValues
  // handle it by hand through the kept pointer.
  chFixedPart = AddCheckBox(Text("Неподвижная"), Text("Неподвижная часть"), DieUnBend.FixedPart, false, false);
  RedrawPhantom();
}

TpmUnBend::~TpmUnBend()
{
  chFixedPart = nullptr;
  AEntity.Empty();
}

void TpmUnBend::RefreshValues()
{
  // A control is found by the address of its variable, the same one the constructor passed to
  // AddEditValue.
  APropertyVariable.ChangeValue(&DieUnBend.Thickness, -1);
  APropertyVariable.ChangeValue(&DieUnBend.KNeutralLayer, -1);
  APropertyVariable.ChangeValue(&DieUnBend.FixedAngle, -1);
  if (chFixedPart)
    chFixedPart->SetChecked(DieUnBend.FixedPart);
}

Boolean TpmUnBend::OnStop()
{
  MeshDraw.HideAll();
  if (Object.EditMode)
    return true;
  if (!Object.Create(Command))
    return true;
  // The list is emptied only after Create has succeeded, and then written from slot 1, so the new
  // feature does not start with the previous feature's faces.
  AEntity.Empty();
  DieUnBend.RC.SetFrom(1, AEntity);
  APropertyVariable.ChangeValue(&AEntity, -1);
  // The new feature's Init has set the thickness, the factor and the angle;
  // the controls show what the feature now holds.
  RefreshValues();
  MeshDraw.HideAll();
  return false;
}

Boolean TpmUnBend::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  // The check box is compared only when APropertyVariable has not taken the control.
  if (!APropertyVariable.ChangeControlValue(Control) && chFixedPart &&
      zrapi::IsSameObject(zrapi::IPropertyCheckBoxPtr(Control), chFixedPart))
    DieUnBend.FixedPart = chFixedPart->GetChecked();
  return true;
}

Boolean TpmUnBend::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button)
{
  if (APropertyVariable.ControlCommand(Control, Button) &&
      APropertyVariable.ControlIs(zrapi::IZelmarAPIObjectPtr(Control), &AEntity)) {
    DieUnBend.RC.SetFrom(1, AEntity);
    RedrawPhantom();
  }
  return false;
}

Boolean TpmUnBend::ECanSelect(zrapi::IModelObjectPtr Object)
{
  if (!IsFace(Object))
    return false;
  // While the list is empty, each face tested overwrites C, so after the pick C holds the zone of
  // the face last tested.
  if (AEntity.Count == 0)
    return ZoneOf(Object, C);
  if (AEntity.ExistByEqu(Object))
    return true;
  // A local zone is used from the second face on, so that testing a candidate cannot change the
  // reference cylinder in C.
  TCylinder Zone;
  return ZoneOf(Object, Zone) && C.EquCylinder(Zone);
}

Boolean TpmUnBend::ESelect(zrapi::IModelObjectPtr Object)
{
  if (!Object)
    return false;
  if (!IsFace(Object))
    return true;
  APropertyVariable.Select(AEntity, Object);
  // This also runs when taking out a face leaves one in the list, and the body is then read again
  // from the remaining face.
  if (AEntity.Count == 1)
    DieUnBend.RC.Set(0, zrapi::IModelObjectPtr(AEntity.GetBody7(0)));
  DieUnBend.RC.SetFrom(1, AEntity);
  RedrawPhantom();
  return true;
}
