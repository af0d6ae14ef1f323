// The die's flat-blank operation.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include "Service/Z3D/maZelmar.h"
#include "VizIdav/PluginSource/plDieFaces.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

TDieMakeFlat::TDieMakeFlat() : TDieOperation("{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}", "Расплющить", 57375, "#Stamp", zrapi::Strong) {}

namespace {

/// Of a closed body, the side of the sheet the base face lies on: the faces
/// met from it across smooth edges, as the analysis tells the sides apart.
/// Null when the base face is not found in the body.
PkSolid* BaseSide(const PkSolid* Solid, const zrapi::WrapSomething& Base)
{
  PkName name;
  if (!DieFaces::FaceName(Base, name))
    return nullptr;
  TPkSheetDetailAnalyzer sides;
  sides.Version = TPkSheetDetailAnalyzer::VersionCopyByDuplicate;
  if (!sides.LoadGeometry(Solid, false))
    return nullptr;
  TArrayOf<bool> flags;
  DieFaces::FlagFacesByName(sides, {name}, flags);
  Integer base = -1;
  for (Integer i = 0; i < flags.Count && base < 0; ++i)
    if (flags[i])
      base = i;
  if (base < 0 || flags.Count != sides.aDSurface.Count)
    return nullptr;
  for (Integer i = 0; i < sides.aDSurface.Count; ++i)
    sides.aDSurface[i].UTyp = Unknown;
  sides.SeparateSurface(base);
  for (Integer i = 0; i < sides.aDSurface.Count; ++i)
    flags[i] = sides.aDSurface[i].UTyp == UpColor;
  return sides.drCopy(flags, false);
}

}  // namespace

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
  // A rebuild computes with the feature's own values, as every die
  // operation does; the phantom shows the values being edited.
  if (!DieBlock::BeginBuild(*this, "TDieMakeFlat::MakeSolid", obj, Phantom))
    return;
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
  // A closed body is a sheet with two sides and a rim: the blank is the side
  // of the base face, laid out on its own. Both sides at once would fold the
  // other one back over the base.
  PkSolid* side = Face && Solid->IsClosed() ? BaseSide(Solid, FaceWS) : nullptr;
  // The blank laid flat goes on as one planar face, a flat part the strip
  // lays out, wherever its outline makes one.
  MF.Join = true;
  PkSolid* Result = MF.Flat(side ? side : Solid);
  if (side) {
    side->Release();
    MF.Solid = Solid;
  }
  if (!Result)
    return;
  // The blank stands at the step of the body it develops.
  TPkSheetDetailAnalyzer steps;
  Integer Step = 0;
  if (P7K::GetAttrInteger(Solid, steps.NameAttr_Step, Step))
    steps.SetAttrStep(Result, Step);
  Results.Modify(Result, Thread);
  DieBlock::SetResultOption(*this, true);
}
