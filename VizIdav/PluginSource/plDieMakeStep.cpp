// The die's transformation-step operation.
#include "VizIdav/PluginSource/plDieMakeStep.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Service/P7K/drP7K.h"
#include "VizIdav/PluginSource/plDieFeatures.h"
#include "VizIdav/PluginSource/plDieFaces.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

constexpr Real DegToRad = M_PI / 180.0;

/// A kernel solid released on leaving unless handed on.
struct TSolidRelease {
  void operator()(PkSolid* S) const { S->Release(); }
};
using TOwnedSolid = std::unique_ptr<PkSolid, TSolidRelease>;

}  // namespace

const char* const TDieMakeStep::ResultName = "Шаг трансформации";

TDieMakeStep::TDieMakeStep() : TDieOperation("{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}", "Шаг трансформации", 57374, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieMakeStep::ResetFields()
{
  ARotateAroudAxleY = 0;
  ARotateAroudAxleX = 0;
}

Boolean TDieMakeStep::Init(WrapSomething obj)
{
  const Boolean Result = TPlugin3D::Init(obj);
  if (!Result)
    return false;
  const Integer Rightmost = DieFaces::RightmostBody(Solids);
  if (Rightmost >= 0)
    RC.Set(0, Solids[Rightmost].Obj);
  const WrapSomething Body = RC.GetWS(0);
  PkSolid* Solid = Z3D::GetSolidFrom(Body);
  if (Solid && SDA.Analysis(Solid)) {
    TArrayOf<bool> Flags;
    SDA.GetTStep(SDA.LastStep(), Flags);
    if (Body.component)
      DieFaces::ReferFlaggedFaces(RC, Body.component, SDA, Flags);
  }
  return Result;
}

void TDieMakeStep::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieMakeStep::MakeSolid", obj, Phantom, {&DieFeatures::Analysis()}))
    return;
  const WrapSomething SourceRef = RC.GetWS(0);

  // The step S, the strip offset, thickness and material of the analysis
  // feature that comes before this one.
  Z3D::TPlugin3D& Analysis = DieFeatures::Analysis();
  const WrapSomething Analysed = Z3D::FindPluginObj(Object.component, Analysis.UserObjectType, true);
  if (!Analysed.object) {
    AddError(TString("потерян анализ детали"));
    return;
  }
  Analysis.Load(Analysed);
  // The solid of the body's final thread.
  PkSolid* Source = Z3D::GetSolidFrom(SourceRef);
  if (!Source)
    return;

  TOwnedSolid Step;
  if (SDA.LoadGeometry(Source, true)) {
    const Integer k = SDA.LastStep();
    std::vector<PkName> Names;
    for (Integer i = 1; i < RC.Count(); ++i) {
      PkName N;
      if (DieFaces::FaceName(RC.GetWS(i), N))
        Names.push_back(N);
      else
        AddError(TString("Потеряна грань(и)"));
    }
    TArrayOf<bool> Flags;
    DieFaces::FlagFacesByName(SDA, Names, Flags);
    SDA.Version = Version;
    SDA.M.Assign(static_cast<P7K::TModelerP7K&>(*this));
    Step.reset(SDA.drCopy(Flags, true));
    if (Step) {
      const Real S = SDA.StepTransformation;
      const Real X = S * static_cast<Real>(k + 1);
      Step->Move(PkVector3D(S, 0, 0));
      Step->Rotate(PkAxis3D(PkCartPoint3D(X, 0, 0), PkVector3D(0, 1, 0)), ARotateAroudAxleY * DegToRad);
      Step->Rotate(PkAxis3D(PkCartPoint3D(X, 0, 0), PkVector3D(1, 0, 0)), ARotateAroudAxleX * DegToRad);
      SDA.SetAttrStep(Step.get(), k + 1);
    }
  }
  // Nothing copied: the source body stands for the step. It is the host's
  // own solid, shared with the feature that made it, so a duplicate takes
  // the name.
  if (!Step)
    Step.reset(Source->Duplicate());
  if (Step) {
    P7K::SetAttrName(Step.get(), TString(ResultName));
    Results.Add(Step.release());
  }
  DieBlock::SetResultOption(*this, true);
}
