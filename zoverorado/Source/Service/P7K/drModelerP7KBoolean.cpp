// The kernel modeler: the boolean through which every base and cut
// operation combines its new body with the current solid.
#include "Service/P7K/drModelerP7K.h"

#include "Service/P7K/drModelerP7KDebug.h"

namespace P7K {

using namespace ModelerDebug;

namespace {
// Boxes farther apart than this do not meet, mm.
constexpr double BoxTolerance = 0.0002;
// Precision of the kernel boolean: length (mm) and angle (4π·1e-7 rad).
constexpr double LengthPrecision = 1e-6;
constexpr double AnglePrecision = 1.2566370614359173e-6;

}  // namespace

PkSolid* TModelerP7K::drBoolean(OperationType Oper, PkSolid* S1, PkSolid* S2, PkeCopyMode CM1, PkeCopyMode CM2,
                                const PkBooleanFlags& flags)
{
  if (!S1 || !S2)
    return nullptr;
  PkSolid* backup = nullptr;
  try {
    // Bodies that overlap are told so by points of their edges, without the
    // exact boxes of their faces: those of a tool swept along an edge of the
    // body (a pilot's tip) are slow to work out and would serve only this
    // test.
    if (!S1->GabaritMeets(*S2, BoxTolerance)) {
      if (Debugging()) {
        DebugP7K.Clear();
        DebugP7K.AddSolid(S1);
        DebugP7K.AddSolid(S2);
        DebugP7K.WriteP7K("D:\\drBooleanNoInterSect");
      }
      R3->IResult = rt_NoIntersect;
      // Bodies apart have no common part; a union or difference keeps S1.
      R3->ISolid = Oper == bo_Intersect ? nullptr : S1;
      return R3->ISolid;
    }
    // A kernel that leaves a failed operation's operand as it was needs no
    // copy to fall back on.
    if (CM1 == cm_Same && !Kernel->KeepsOperandOnFailure())
      backup = S1->Duplicate(nullptr);
    const PkBooleanOperationParams params(Oper, flags, NameMaker(), LengthPrecision, AnglePrecision);
    if (Debugging()) {
      DebugP7K.SolidWriteP7K(S1, "D:\\drBoolean O1");
      DebugP7K.SolidWriteP7K(S2, "D:\\drBoolean O2");
    }
    PkSolid* result = nullptr;
    R3->IResult = Kernel->Boolean(*S1, CM1, *S2, CM2, params, result);
    PkSolid* fallback = backup ? backup : S1;
    if (result && R3->IResult == rt_Success) {
      R3->ISolid = result;
      DeleteItem(backup);
      return result;
    }
    // A failed combination answers S1 as it was.
    R3->ISolid = fallback;
    if (result && result != S1 && result != S2)
      ReleaseUnused(result);
    return fallback;
  } catch (...) {
    DeleteItem(backup);
    return nullptr;
  }
}

PkSolid* TModelerP7K::CombineWith(OperationType Oper, PkSolid* Previous, PkSolid* Body, const char* Operation)
{
  PkSolid* combined = drBoolean(Oper, Previous, Body, cm_Same, cm_Same, CombineFlags());
  if (Operation && Oper == bo_Union && R3->IResult == rt_NoIntersect)
    NoIntersectMessage(Operation);
  if (R3->IResult == rt_Success) {
    R3->ISolid = combined;
    ReleaseUnused(Previous);
  } else {
    R3->ISolid = Previous;
    ReleaseUnused(combined);
  }
  ReleaseUnused(Body);
  return R3->ISolid;
}

}  // namespace P7K
