// The kernel modeler: splitting faces of a solid along projected contours,
// space curves, silhouettes or a plane.
#include "Service/P7K/drModelerP7K.h"

#include "Service/Core/Messager.h"
#include "Service/P7K/drModelerP7KDebug.h"

#include "platform/p7k/PkTopology.h"

namespace P7K {

using namespace ModelerDebug;

namespace {
// Splits merge the faces and edges they leave on one surface or curve.
const PkMergingFlags SplitMerging(true, true);

// Fills an empty face list with every face of the solid, each held by the
// list (one reference).
void FillFaces(const PkSolid& solid, PArray<PkFace>& faces)
{
  for (std::size_t i = 0; i < solid.GetFacesCount(); ++i) {
    PkFace* face = solid.GetFace(i);
    face->AddRef();
    faces.Add(face);
  }
}

// Empties a list that FillFaces filled; a face the split left without a
// body goes.
void EmptyFaces(PArray<PkFace>& faces)
{
  while (faces.Count() > 0)
    PkRefItem::DropRef(faces.DetachInd(faces.Count() - 1));
}
}  // namespace

PkSolid* TModelerP7K::drSplit(PkSolid* Solid, const PkPlacement3D& Place, PkeSenseValue direction,
                              const RPArray<PkContour>& Contours, PArray<PkFace>& Faces, PkeCopyMode sameShell)
{
  R3->ISolid = nullptr;
  if (!Solid || Contours.empty())
    return nullptr;
  if (Debugging()) {
    DebugP7K.SolidWriteP7K(Solid, "D:\\drSplit_Operands");
    DebugP7K.Clear();
    for (PkContour* c : Contours)
      DebugP7K.AddContour(Place, c);
    DebugP7K.WriteP7K("D:\\drSplit_Curve");
  }
  const Boolean filled = Faces.empty();
  if (filled)
    FillFaces(*Solid, Faces);
  PkSolid* result = nullptr;
  try {
    R3->IResult = SplitSolid(*Solid, sameShell, Place, direction, Contours, false, Faces, SplitMerging, NameMaker(),
                             result);
  } catch (...) {
    result = nullptr;
    R3->IResult = rt_Error;
  }
  R3->ISolid = result;
  DumpOne(R3->ISolid, "D:\\drSplit_Result");
  if (filled)
    EmptyFaces(Faces);
  return R3->ISolid;
}

PkSolid* TModelerP7K::drSplit(PkSolid* Solid, PkeCopyMode sameShell, PArray<PkFace>& Faces,
                              const RPArray<PkCurve3D>& Curves)
{
  if (!Solid || Curves.empty())
    return nullptr;
  RPArray<PkSpaceItem> items;
  RPArray<PkCurve3D> copies;
  for (PkCurve3D* c : Curves) {
    if (!c)
      continue;
    if (sameShell == cm_Copy) {
      PkCurve3D* copy = c->Duplicate();
      copies.Add(copy);
      items.Add(copy);
    } else {
      items.Add(c);
    }
  }
  if (Faces.empty())
    FillFaces(*Solid, Faces);
  if (Debugging()) {
    DebugP7K.Clear();
    for (PkSpaceItem* item : items)
      DebugP7K.AddCurve(static_cast<PkCurve3D*>(item));
    for (PkFace* f : Faces)
      DebugP7K.AddFace(f);
    DebugP7K.WriteP7K("D:\\drSplit");
  }
  PkSNameMaker names = NameMaker();
  // Ten splitting items or more: the maker carries the numbers 9 up to the
  // last item's.
  if (items.Count() >= 10)
    for (SimpleName n = 9; n < items.Count(); ++n)
      names.Add(n);
  PkSolid* result = nullptr;
  try {
    R3->IResult = SplitSolid(*Solid, sameShell, items, true, Faces, SplitMerging, names, result);
    R3->ISolid = result;
  } catch (...) {
    result = nullptr;
  }
  for (PkCurve3D* c : copies)
    PkRefItem::DropRef(c);
  if (!result)
    return nullptr;
  DumpOne(R3->ISolid, "D:\\drSplitResult");
  return R3->ISolid;
}

PkSolid* TModelerP7K::drSplitFaceOutLine(PkSolid* Solid, PArray<PkFace>& Faces, TVector3D& V)
{
  try {
    RPArray<PkCurve3D> curves;
    const PkVector3D direction(V.x, V.y, V.z);
    for (PkFace* face : Faces)
      if (face)
        SilhouetteCurve(face->GetSurface(), direction, false, curves, Math::DefaultMathVersion());
    if (curves.empty())
      return Solid;
    PkSolid* result = drSplit(Solid, cm_Copy, Faces, curves);
    for (PkCurve3D* c : curves)
      PkRefItem::DropRef(c);
    if (result)
      return result;
    Messager.LiftBox("Не удалось разделить ", TMessager::toAlways);
    return Solid;
  } catch (...) {
    return nullptr;
  }
}

PkSolid* TModelerP7K::drSplitFacePlane(PkSolid* Solid, PArray<PkFace>& Faces, PkPlane& Plane)
{
  if (!Solid)
    return nullptr;
  RPArray<PkSpaceItem> items;
  items.Add(&Plane);
  const PkSNameMaker names(GetMainName(), i_SideNone, 0, true);
  PkSolid* result = nullptr;
  try {
    R3->IResult = SplitSolid(*Solid, cm_KeepHistory, items, true, Faces, SplitMerging, names, result);
  } catch (...) {
    result = nullptr;
  }
  R3->ISolid = result;
  DumpOne(R3->ISolid, "D:\\drSplitResult");
  return R3->ISolid ? R3->ISolid : Solid;
}

}  // namespace P7K
