// The page of the flat-blank command.
#include "VizIdav/DieSource/pmCommands/pmDieMakeFlat.h"

#include "Events/cDocumentFrameEvent.h"
#include "Service/Core/Dictionary.h"
#include "Service/GImage/GImage.h"
#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"

namespace {

Str Text(const char* Utf8) { return DC(TString(Utf8)); }

Boolean IsFace(const zrapi::IModelObjectPtr& Object)
{
  return Object && Object->GetModelObjectType() == zrapi::o3d_face;
}

/// The six kind texts, a list of the adapter's own whose current item is
/// the kind held.
TArrayOf<TString>* KindTexts(Integer Current)
{
  auto* Texts = new TArrayOf<TString>(ANameTTriangle.Count, 8);
  for (Integer i = 0; i < ANameTTriangle.Count; ++i)
    Texts->Add(ANameTTriangle[i]);
  Texts->Current = Current;
  return Texts;
}

/// The height of the face's plane: the z of its surface's placement origin
/// when the kernel finds the surface planar. A face handed over as a copy is
/// let go here.
Boolean PlaneHeight(const zrapi::IModelObjectPtr& Object, Real& Z)
{
  const zrapi::WrapSomething WS = Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(Object));
  PkFace* Face = Z3D::GetPkFace(WS);
  if (!Face)
    return false;
  Boolean Result = false;
  PkPlacement3D Place;
  const PkSurface& Surface = Face->GetSurface();
  if (Surface.IsPlanar(1e-8) && Surface.GetPlacement(Place)) {
    Z = Place.GetOrigin().z;
    Result = true;
  }
  if (WS.editComponent && WS.editComponent != WS.component)
    Face->Release();
  return Result;
}

}  // namespace

TpmMakeFlat::TpmMakeFlat(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, Text("Разгиб"), Text("Разгиб детали"), zrapi::pnEnterEscHelp, 38, Text("Параметры")),
    DieMakeFlat(TDieMakeFlat::Instance()),
    MF(DieMakeFlat.MF),
    TypeTriangle(Str("Тип триангуляции"), &MF.ITypeTriangle, false, KindTexts(MF.ITypeTriangle), true),
    WasUpdateGI(UpdateGI)
{
  DieMakeFlat.RC.GetFrom(1, AEntity);
  drApi::Selector.UnChooseAll();
  AddEditValue(Text("Поверхности"), Text("Поверхности"), AEntity, false, true, zrapi::zrChMLevel1ColorBase);
  AddEditValue(Text("Набор"), Text("Набор"), TypeTriangle);
  AddEditValue(Text("DStep"), Text("DStep"), MF.DStep, false);
  AddEditValue(Text("Origina"), Text("Origina"), MF.Original, false, false);
  AddEditValue(Text("Limit"), Text("Limit"), MF.Iteration.Limit, false);
  AddEditValue(Text("ShiftLimit"), Text("ShiftLimit"), MF.Iteration.ShiftLimit, false);
  AddEditValue(Text("LevelLimit"), Text("LevelLimit"), MF.Iteration.LevelLimit, false);
  // The solver draws into the view's canvas, which the frame shows after
  // every paint while the page runs.
  MF.GI = &GI;
  UpdateGI = &GI;
  RedrawPhantom();
}

TpmMakeFlat::~TpmMakeFlat()
{
  // A canvas left published would keep other pages from picking, and the
  // solver would go on drawing into it on every rebuild.
  MF.GI = nullptr;
  if (UpdateGI == &GI)
    UpdateGI = WasUpdateGI;
  AEntity.Empty();
}

Boolean TpmMakeFlat::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  return APropertyVariable.ChangeControlValue(Control);
}

Boolean TpmMakeFlat::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button)
{
  if (APropertyVariable.ControlCommand(Control, Button) &&
      APropertyVariable.ControlIs(zrapi::IZelmarAPIObjectPtr(Control), &AEntity)) {
    DieMakeFlat.RC.SetFrom(1, AEntity);
    RedrawPhantom();
  }
  return false;
}

Boolean TpmMakeFlat::ECanSelect(zrapi::IModelObjectPtr Object)
{
  if (!IsFace(Object))
    return false;
  if (AEntity.Count == 0) {
    zrapi::IFacePtr Face(Object);
    return Face && Face->IsPlanar();
  }
  return AEntity.ExistByEqu(Object);
}

Boolean TpmMakeFlat::ESelect(zrapi::IModelObjectPtr Object)
{
  if (!Object)
    return false;
  if (!IsFace(Object))
    return true;
  if (!APropertyVariable.Select(AEntity, Object))
    return true;
  if (AEntity.Count == 1) {
    DieMakeFlat.RC.Set(0, zrapi::IModelObjectPtr(AEntity.GetBody7(0)));
    PlaneHeight(Object, MF.Z);
  }
  DieMakeFlat.RC.SetFrom(1, AEntity);
  RedrawPhantom();
  return true;
}
