// The analyser's forming steps: the step numbers of the table and of bodies,
// the spacing of the steps along X, and the copy of chosen faces of the
// loaded solid into a new body.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <algorithm>
#include <cmath>

namespace {

/// The side flag a copied face carries: its source's own flag when it has
/// one, else whether its normal is its surface's.
Integer FaceNormalOf(const PkFace& Face)
{
  Integer value = 0;
  // The stored flag comes first, so a copy made from a copy keeps the side recorded originally.
  if (P7K::GetAttrInteger(&Face, P7K::aFaceNormal, value))
    return value;
  return Face.IsSameSense() ? 1 : 0;
}

}  // namespace

// Returns the highest step but also changes the table: steps 0, 2, -1, -2 return 2 and become 0,
// 2, 2, -2. While no surface has a step of 0 or more, those of type UpColor are put on step 0.
Integer TPkSheetDetailAnalyzer::LastStep()
{
  if (aDSurface.Count == 0)
    return 0;
  Integer last = -1;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    last = std::max(last, aDSurface[i].Step);
  if (last != -1) {
    for (Integer i = 0; i < aDSurface.Count; ++i)
      if (aDSurface[i].Step == -1)
        aDSurface[i].Step = last;
    return last;
  }
  for (Integer i = 0; i < aDSurface.Count; ++i)
    if (aDSurface[i].UTyp == UpColor)
      aDSurface[i].Step = 0;
  return 0;
}

void TPkSheetDetailAnalyzer::GetTStep(const Integer Step, TArrayOf<bool>& A) const
{
  A.SetSize(aDSurface.Count, false);
  A.Count = aDSurface.Count;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    A[i] = aDSurface[i].Step == Step;
}

// The step goes on every face as well as on the body, because GetAttrStep and GetFaceAttrStep read
// it from the faces alone.
void TPkSheetDetailAnalyzer::SetAttrStep(PkSolid* Solid, const Integer Step) const
{
  if (!Solid)
    return;
  if (const PkFaceShell* shell = Solid->GetShell())
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
      P7K::SetAttrInteger(shell->GetFace(i), NameAttr_Step, Step);
  P7K::SetAttrInteger(Solid, NameAttr_Step, Step);
}

// One face carrying the step is enough; a body without a shell gives false.
Boolean TPkSheetDetailAnalyzer::GetAttrStep(PkSolid* Solid, const Integer Step) const
{
  const PkFaceShell* shell = Solid ? Solid->GetShell() : nullptr;
  if (!shell)
    return false;
  for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) {
    Integer value = 0;
    const PkFace* face = shell->GetFace(i);
    if (face && P7K::GetAttrInteger(face, NameAttr_Step, value) && value == Step)
      return true;
  }
  return false;
}

// The flags follow the order of faces in the shell, which is also how drCopy reads its flags.
// Without a shell A is left as it was.
void TPkSheetDetailAnalyzer::GetFaceAttrStep(const PkSolid* Solid, const Integer Step, TArrayOf<bool>& A) const
{
  const PkFaceShell* shell = Solid ? Solid->GetShell() : nullptr;
  if (!shell)
    return;
  const Integer n = static_cast<Integer>(shell->GetFacesCount());
  A.SetSize(n, false);
  A.Count = n;
  for (Integer i = 0; i < n; ++i) {
    const PkFace* face = shell->GetFace(static_cast<std::size_t>(i));
    if (!face)
      continue;
    Integer value = 0;
    A[i] = P7K::GetAttrInteger(face, NameAttr_Step, value) && value == Step;
  }
}

// Derives the step spacing and DeltaY from the joint box of the surfaces on step 0, or of those on
// step -1 while no steps are assigned.
void TPkSheetDetailAnalyzer::SetStepTransformation()
{
  Integer last = -1;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    last = std::max(last, aDSurface[i].Step);
  const Integer reference = last == -1 ? -1 : 0;
  TCube3D box;
  Boolean first = true;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    if (aDSurface[i].Step != reference)
      continue;
    // The first box is assigned rather than added, so the initial value of box cannot enlarge the
    // result.
    if (first)
      box = aDSurface[i].Gabaryt;
    else
      box.Add(aDSurface[i].Gabaryt);
    first = false;
  }
  auto div50 = [](Real x) { return Divisible(x, 50.0); };
  StepTransformation = std::max(100.0, div50(box.DX() + 25));
  const Real y = std::max(100.0, div50(box.DY() + 25)) + 10;
  const Real z = std::max(100.0, div50(box.DZ() + 25));
  const Real across = std::max(StepTransformation, y);
  // DeltaY comes from a negative length, the diagonal of the height and the larger horizontal
  // size. With z at its minimum of 100 and across at 110, the value passed to div50 is about
  // -148.7.
  PlaceDetails.DeltaY = div50(-std::sqrt(z * z + across * across));
}

// Builds a new body from the faces of LoadSolid whose flag in A is set, and leaves LoadSolid
// itself unchanged. Gives null when nothing is loaded or no flag is set. Version selects between
// assembling copied faces and trimming a full duplicate.
PkSolid* TPkSheetDetailAnalyzer::drCopy(const TArrayOf<bool>& A, const Boolean SetMainName) const
{
  if (Version == 0)
    Messager.LiftBox(DC("Неинициализирована версия потока!"), TMessager::toAlways);
  if (!LoadSolid || A.Count == 0 || std::none_of(A.begin(), A.end(), [](bool f) { return f; }))
    return nullptr;
  const PkFaceShell* source = LoadSolid->GetShell();

  PkSolid* result = nullptr;
  if (Version < VersionCopyByDuplicate) {
    if (!source)
      return nullptr;
    // From the last flag down, so that the new body lists the faces in the
    // reverse of the table's order.
    RPArray<PkFace> faces;
    for (Integer j = A.Count - 1; j >= 0; --j) {
      if (!A[j])
        continue;
      const PkFace* face = source->GetFace(static_cast<std::size_t>(j));
      PkFace* copy = face ? face->DataDuplicate() : nullptr;
      if (!copy)
        continue;
      // The flag is read from the source face and stored on the copy before the new shell is put
      // together and oriented.
      P7K::SetAttrInteger(copy, P7K::aFaceNormal, FaceNormalOf(*face));
      faces.Add(copy);
    }
    if (faces.Count() == 0)
      return nullptr;
    PkFaceShell* shell = new PkFaceShell(faces);
    shell->MakeRight();
    shell->CheckClosed();
    shell->ResetFlags();
    result = new PkSolid(shell, *LoadSolid);
    if (SetMainName && M)
      M->drMainName(result, M->GetMainName(), 0);
    return result;
  }

  result = LoadSolid->Duplicate();
  if (!result)
    return nullptr;
  PkFaceShell* shell = result->GetShell();
  if (!shell)
    return result;
  const Integer n = static_cast<Integer>(shell->GetFacesCount());
  // Must be checked before the loop, which uses the same index for the flags and the faces.
  if (n != A.Count) {
    // Flags of another body: handing back faces the caller did not choose
    // would be worse than no copy.
    TDebug::Instance().Output(TString("drCopy: ") + TString(A.Count) + TString(" face flags where the body has ") +
                               TString(n) + TString(" faces"));
    result->Release();
    return nullptr;
  }
  // Runs downwards because deleting a face shifts those behind it: removing face 1 of 4 turns
  // faces 2 and 3 into 1 and 2, while the indexes still to be visited stay valid.
  for (Integer j = n - 1; j >= 0; --j) {
    PkFace* face = shell->GetFace(static_cast<std::size_t>(j));
    if (A[j]) {
      Integer value = 0;
      // A flag brought along by the duplicate is kept; only a face without one gets it from its
      // current sense, as in FaceNormalOf.
      if (!P7K::GetAttrInteger(face, P7K::aFaceNormal, value))
        P7K::SetAttrInteger(face, P7K::aFaceNormal, face->IsSameSense() ? 1 : 0);
    } else {
      // The attributes have to be removed while the face is still in the shell, since the pointer
      // is not used after the deletion.
      face->RemoveAttributes();
      shell->DeleteFace(static_cast<std::size_t>(j));
    }
  }
  if (SetMainName && M)
    M->drMainName(result, M->GetMainName(), 0);
  // The duplicate stems from the whole loaded body, so its creators are dropped once only the
  // chosen faces remain.
  result->DeleteCreators();
  return result;
}
