// The die's unbend operation.
#include "VizIdav/PluginSource/plDieUnBend.h"


#include "Service/P7K/drP7K.h"
#include "Service/Z3D/maZelmar.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

/// The kernel faces of the bend references, in order; a reference that no
/// longer resolves gives an empty entry. A face handed over as a copy
/// (placed from another component) is owned here and released with the list.
class TBendFaces
{
public:
  TBendFaces() : Faces(10) {}
  TBendFaces(const TBendFaces&) = delete;
  TBendFaces& operator=(const TBendFaces&) = delete;
  ~TBendFaces()
  {
    for (PkFace* F : Owned)
      F->Release();
  }
  void Add(const zrapi::WrapSomething& WS)
  {
    PkFace* F = Z3D::GetPkFace(WS);
    if (F && WS.editComponent && WS.editComponent != WS.component)
      Owned.push_back(F);
    Faces.Add(F);
  }
  RPArray<const PkFace> Faces;

private:
  std::vector<PkFace*> Owned;
};

}  // namespace

TDieUnBend::TDieUnBend() : TDieOperation("{BC61EAA6-5824-42C1-A2ED-10219123A53E}", "Разгиб", 57375, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieUnBend::ResetFields()
{
  Thickness = 0;
  KNeutralLayer = 0.4;
  FixedAngle = 0;
  FixedPart = true;
  IsReduction = true;
}

Boolean TDieUnBend::Init(WrapSomething obj)
{
  const Boolean Result = Z3D::TPlugin3D::Init(obj);
  drApi::TAOfComEntity AEntity(64);
  if (Result)
    AEntity.InitSelected(zrapi::o3d_face);
  // The analysis instance holds the shared analyser with the thickness the
  // part analysis measured or loaded last.
  Thickness = SDA.DetailThickness;  // the shared analyser, as the analysis left it
  KNeutralLayer = 0.4;
  FixedAngle = 0;
  if (AEntity.Count > 0) {
    RC.Set(0, zrapi::IModelObjectPtr(AEntity.GetBody7(0)));
    RC.SetFrom(1, AEntity);
  }
  return Result;
}

void TDieUnBend::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieUnBend::MakeSolid", obj, Phantom))
    return;
  UInteger Thread = Z3D::TOperationResult::ThreadAddResult;
  PkSolid* Solid = Z3D::GetSolidFrom(RC.GetWS(0), &Thread);
  TBendFaces Bend;
  for (Integer i = 1; i < RC.Count(); ++i)
    Bend.Add(RC.GetWS(i));
  // The faces that still resolve; the first of them the bend is read from.
  RPArray<const PkFace> Found(Bend.Faces.Count());
  for (const PkFace* F : Bend.Faces)
    if (F)
      Found.Add(F);
  if (Found.empty()) {
    AddError(TString("Потеряна поверхность разгибания"));
    return;
  }
  if (!Solid) {
    AddError(TString("Потеряно тело разгибания"));
    return;
  }
  SDA.DetailThickness = Thickness;
  SDA.Version = Version;
  SDA.M.Assign(static_cast<P7K::TModelerP7K&>(*this));
  // The developed body keeps the sheet's thickness.
  PkSolid* Result = SDA.CreateUnBendBody(Solid, Found, KNeutralLayer, FixedAngle, FixedPart);
  if (!Result) {
    // Never a build that fails without a word: the feature would show what
    // an earlier build of it said.
    AddError(TString("Гиб не разогнут: ") + TString(SDA.UnBendFault ? SDA.UnBendFault : "тело не построено"));
    return;
  }
  // The developed body takes the place of the input body, with its name.
  TString Name, Marking, Note;
  if (P7K::GetAttrName(Solid, Name, Marking, Note))
    P7K::SetAttrName(Result, Name, Marking, Note);
  Results.Modify(Result, Thread);
  DieBlock::SetResultOption(*this, true);
}
