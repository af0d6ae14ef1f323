// The kernel modeler: batches of cuts. The windows of many punches are cut
// into one plate; cut one by one, each boolean goes over the whole plate,
// whose faces grow with every window. A batch keeps the tools and cuts them
// all in one boolean at its end.
#include <typeinfo>

#include "Service/P7K/drModelerP7K.h"

namespace P7K {

namespace {
// Boxes farther apart than this do not meet, mm (as in drBoolean).
constexpr double BoxTolerance = 0.0002;
// Precision of the kernel boolean (as in drBoolean).
constexpr double LengthPrecision = 1e-6;
constexpr double AnglePrecision = 1.2566370614359173e-6;
}  // namespace

bool TKernelP7K::KeepsOperandOnFailure() const { return typeid(*this) == typeid(TKernelP7K); }

void TModelerP7K::BeginCuts() { ++R3->ICutBatch; }

PkSolid* TModelerP7K::KeepCutTool(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                                  const Real& Dist, const Real& Angle)
{
  PkSolid* const solid = R3->ISolid;
  solid->AddRef();
  PkSolid* tool = nullptr;
  try {
    tool = drExtrusion(Place, Contours, Napr, Dist, true, Angle);
  } catch (...) {
    R3->ISolid = solid;
    solid->DecRef();
    throw;
  }
  R3->ISolid = solid;
  solid->DecRef();
  if (tool && R3->IResult == rt_Success) {
    tool->AddRef();
    R3->ICutTools.Add(tool);
  } else {
    ReleaseUnused(tool);
  }
  return solid;
}

PkSolid* TModelerP7K::EndCuts()
{
  if (R3->ICutBatch <= 0)
    return R3->ISolid;
  if (--R3->ICutBatch > 0)
    return R3->ISolid;
  return FlushCuts();
}

PkSolid* TModelerP7K::FlushCuts()
{
  if (R3->ICutTools.empty())
    return R3->ISolid;
  RPArray<PkSolid> tools;
  tools.AddArray(R3->ICutTools);
  R3->ICutTools.Flush();
  PkSolid* solid = R3->ISolid;
  // Tools that miss the solid's box would only answer "no intersection".
  RPArray<PkSolid> meeting;
  if (solid) {
    PkCube box;
    solid->GetGabarit(box);
    for (PkSolid* t : tools) {
      PkCube b;
      t->GetGabarit(b);
      if (box.Intersect(b, BoxTolerance))
        meeting.Add(t);
    }
  }
  if (!meeting.empty()) {
    solid->AddRef();
    PkSolid* backup = nullptr;
    PkResultType code = rt_Error;
    PkSolid* result = nullptr;
    try {
      if (!Kernel->KeepsOperandOnFailure())
        backup = solid->Duplicate(nullptr);
      const PkBooleanOperationParams params(bo_Difference, CombineFlags(), NameMaker(), LengthPrecision,
                                            AnglePrecision);
      code = Kernel->Cut(*solid, cm_Same, meeting, params, result);
    } catch (...) {
      code = rt_Error;
      result = nullptr;
    }
    solid->DecRef();
    if (code == rt_Success && result) {
      R3->ISolid = result;
      R3->IResult = code;
      DeleteItem(backup);
      if (result != solid)
        ReleaseUnused(solid);
    } else {
      if (result && result != solid)
        ReleaseUnused(result);
      if (backup) {
        R3->ISolid = backup;
        ReleaseUnused(solid);
      }
      // One by one, as the cuts would have gone without the batch.
      if (code != rt_NoIntersect)
        for (PkSolid* t : meeting) {
          PkSolid* previous = R3->ISolid;
          PkSolid* cut = drBoolean(bo_Difference, previous, t, cm_Same, cm_Same, CombineFlags());
          R3->ISolid = cut ? cut : previous;
          if (R3->ISolid != previous)
            ReleaseUnused(previous);
        }
      else
        R3->IResult = code;
    }
  }
  for (PkSolid* t : tools) {
    t->DecRef();
    ReleaseUnused(t);
  }
  return R3->ISolid;
}

}  // namespace P7K
