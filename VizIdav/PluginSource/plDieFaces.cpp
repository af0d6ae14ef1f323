// The choices of bodies and faces that several die operations make.
#include "VizIdav/PluginSource/plDieFaces.h"

#include "platform/p7k/PkTopology.h"

namespace DieFaces {

namespace {

/// The largest X of a body's host extents; false without a host body object.
Boolean MaxX(const Z3D::TSolidZ3D& S, Real& X)
{
  if (!S.Api7)
    return false;
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  S.Api7->GetGabarit(x1, y1, z1, x2, y2, z2);
  X = x2;
  return true;
}

}  // namespace

Integer RightmostBody(const TArrayOf<Z3D::TSolidZ3D>& Solids)
{
  if (Solids.Count == 0)
    return -1;
  Integer Best = 0;
  Real BestX = 0;
  // The result is ignored on purpose of the default: without a host body object BestX stays 0, so
  // a later body wins only with a positive X. Extents of none, -5 and 3 give index 2.
  MaxX(Solids[0], BestX);
  for (Integer i = 1; i < Solids.Count; ++i) {
    Real X = 0;
    if (MaxX(Solids[i], X) && X > BestX) {
      Best = i;
      BestX = X;
    }
  }
  return Best;
}

Boolean FaceName(const zrapi::WrapSomething& Face, PkName& Name)
{
  PkFace* F = Z3D::GetPkFace(Face);
  if (!F)
    return false;
  Name = F->GetName();
  // The name is taken before this release, since the face may not outlive it; a face of the
  // component itself is not a copy and is not released.
  if (Face.editComponent && Face.editComponent != Face.component)
    F->Release();
  return true;
}

void FlagFacesByName(const TPkSheetDetailAnalyzer& SDA, const std::vector<PkName>& Names, TArrayOf<bool>& Flags)
{
  Flags.Clear();
  Flags.SetSize(SDA.aDSurface.Count, false);
  for (Integer i = 0; i < SDA.aDSurface.Count; ++i) {
    const PkFace* Face = SDA.aDSurface[i].Face;
    Boolean On = false;
    for (const PkName& N : Names)
      if (Face && Face->GetName() == N) {
        On = true;
        break;
      }
    // A row without a kernel face still adds false, keeping flag i in step with row i, which
    // ReferFlaggedFaces relies on.
    Flags.Add(On);
  }
}

void ReferFlaggedFaces(Z3D::TReferences& RC, zrapi::IfComponent* Component, const TPkSheetDetailAnalyzer& SDA,
                       const TArrayOf<bool>& Flags)
{
  // Fetched before Clear empties the list, then put back as entry 0.
  const zrapi::WrapSomething First = RC.GetWS(0);
  RC.Clear();
  RC.Add(First);
  for (Integer i = 0; i < Flags.Count && i < SDA.aDSurface.Count; ++i) {
    const PkFace* Face = SDA.aDSurface[i].Face;
    if (!Flags[i] || !Face)
      continue;
    const zrapi::WrapSomething W = Z3D::Transfer(zrapi::ot_Face, Face->GetName(), Component);
    // A name with no host face is skipped, so later references move up and their positions do not
    // match table rows.
    if (W.object)
      RC.Add(W);
  }
}

}  // namespace DieFaces
