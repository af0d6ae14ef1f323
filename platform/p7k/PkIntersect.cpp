// The intersection test of two bodies in place.
#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkFailureImpl.h"

namespace {

/// The body placed by the matrix: the body itself for the identity,
/// otherwise a transformed copy kept in `copy`.
PkSolid& Placed(const PkSolid& solid, const PkMatrix3D& matr, PkSolid*& copy) {
  if (matr.IsIdentity()) return const_cast<PkSolid&>(solid);  // only read below
  copy = solid.Duplicate();
  copy->Transform(matr);
  return *copy;
}

/// Frees a body made here unless a record holds it.
void Free(PkSolid* solid) {
  if (solid && solid->GetUseCount() <= 0) solid->Release();
}

/// Where the surfaces of the bodies meet (section edges, or a common body
/// for closed ones); the records moved to `result` unless only the answer
/// is wanted.
bool Section(const PkSolid& a, const PkSolid& b, bool answerOnly, PArray<PkShellsIntersectionData>& result) {
  PArray<PkShellsIntersectionData> found;
  if (!ShellsIntersection(a, b, found)) return false;
  while (!answerOnly && found.Count() > 0) result.Add(found.DetachInd(0));
  return true;
}

}  // namespace

bool IsSolidsIntersection(const PkSolid& solid1, const PkMatrix3D& matr1, const PkSolid& solid2,
                          const PkMatrix3D& matr2, bool touchIntersects, bool sheets, bool answerOnly,
                          PArray<PkShellsIntersectionData>& result) {
  PkOperation operation("IsSolidsIntersection");
  if (solid1.GetFacesCount() == 0 || solid2.GetFacesCount() == 0)
    return operation.Done(false, false, "a body has no faces");
  const bool closed = solid1.IsClosed() && solid2.IsClosed();
  if (!closed && !sheets) return operation.Done(false, true, "");
  PkSolid* copy1 = nullptr;
  PkSolid* copy2 = nullptr;
  PkSolid* common = nullptr;
  bool intersect = false;
  bool failed = false;
  PkSolid& a = Placed(solid1, matr1, copy1);
  PkSolid& b = Placed(solid2, matr2, copy2);
  if (!closed) {
    intersect = Section(a, b, answerOnly, result);
  } else {
    PkBooleanFlags flags;
    flags.InitBoolean(true, true);
    flags.SetMerging(false, false);
    const PkBooleanOperationParams params(bo_Intersect, flags, PkSNameMaker());
    // Copy modes: neither operand is changed.
    const PkResultType res = BooleanResult(a, cm_Copy, b, cm_Copy, params, common);
    if (res == rt_Success && common)
      intersect = CalculateVolume(*common) > PkSolidsIntersectionVolume;
    else
      failed = res != rt_Empty && res != rt_NoIntersect;
    if (intersect && !answerOnly) {
      result.Add(new PkShellsIntersectionData(common));
    } else if (!intersect && !failed && touchIntersects) {
      intersect = Section(a, b, answerOnly, result);
    }
  }
  Free(common);
  Free(copy1);
  Free(copy2);
  if (failed) return operation.Done(false, false, "the common part of the bodies could not be found");
  return operation.Done(intersect, true, "");
}
