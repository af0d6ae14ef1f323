// The die's flat-blank operation.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include "Service/Z3D/maZelmar.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

TDieMakeFlat::TDieMakeFlat() : TDieOperation("{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}", "Расплющить", 57375, "#Stamp", zrapi::Strong) {}

void TDieMakeFlat::ResetFields()
{
  const TMakeFlat Fresh;
  MF.ITypeTriangle = Fresh.ITypeTriangle;
  MF.DStep = Fresh.DStep;
  MF.Original = Fresh.Original;
  MF.Z = Fresh.Z;
  MF.Iteration = Fresh.Iteration;
  MF.GI = nullptr;
}

Boolean TDieMakeFlat::Init(WrapSomething obj)
{
  const Boolean Result = Z3D::TPlugin3D::Init(obj);
  if (!Result)
    return Result;
  drApi::TAOfComEntity AEntity(64);
  AEntity.InitSelected(zrapi::o3d_face);
  if (AEntity.Count > 0) {
    RC.Set(0, zrapi::IModelObjectPtr(AEntity.GetBody7(0)));
    RC.SetFrom(1, AEntity);
  }
  return Result;
}

void TDieMakeFlat::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieMakeFlat::MakeSolid", obj))
    return;
  // A rebuild computes with the feature's own values, as every die
  // operation does; the phantom shows the values being edited.
  if (!Phantom)
    Load(obj);
  UInteger Thread = Z3D::TOperationResult::ThreadAddResult;
  PkSolid* Solid = Z3D::GetSolidFrom(RC.GetWS(0), &Thread);
  // The base face only gave its height, which the command has taken.
  const zrapi::WrapSomething FaceWS = RC.Count() > 1 ? RC.GetWS(1) : zrapi::WrapSomething();
  PkFace* Face = RC.Count() > 1 ? Z3D::GetPkFace(FaceWS) : nullptr;
  if (!Face)
    AddError(TString("Потеряна поверхность разгибания"));
  else if (FaceWS.editComponent && FaceWS.editComponent != FaceWS.component)
    Face->Release();  // a copy handed over from another component
  if (!Solid)
    return;
  MF.M.Assign(static_cast<P7K::TModelerP7K&>(*this));
  PkSolid* Result = MF.Flat(Solid);
  if (!Result)
    return;
  Results.Modify(Result, Thread);
  DieBlock::SetResultOption(*this, true);
}
