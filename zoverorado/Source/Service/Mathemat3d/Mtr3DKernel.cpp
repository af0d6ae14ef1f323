// TMtr3D and the kernel's matrix: one element layout, one convention.
#include "Service/Mathemat3d/Mathemat3d.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"

PkMatrix3D* TMtr3D::toPkMatrix3D(PkMatrix3D& Result) const
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      Result.el[i][j] = M[i][j];
  // The elements were written directly, so whatever flag Result had no longer describes them.
  Result.flag = MB_UNSET;
  return &Result;
}

void TMtr3D::fromPkMatrix3D(const PkMatrix3D& Result)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      M[i][j] = Result.el[i][j];
}

// Returns false with the matrix untouched when the surface yields no plane. The frame's origin
// ends at the middle of the surface's parameter range, not at the plane's own origin.
Boolean TMtr3D::Set(const PkSurface& S, Boolean SameSence)
{
  PkPlacement3D place;  // the global frame
  if (!S.GetPlanePlacement(place))
    return false;
  // Reverses the normal while keeping X as the reference axis.
  if (!SameSence)
    place.Init(place.GetOrigin(), -place.GetAxisZ(), place.GetAxisX(), false);
  const double u = (S.GetUMin() + S.GetUMax()) / 2;
  const double v = (S.GetVMin() + S.GetVMax()) / 2;
  PkCartPoint3D middle;
  S.PointOn(u, v, middle);
  place.SetOrigin(middle);
  PkMatrix3D m;
  m.flag = MB_UNSET;
  m.Init(place);
  fromPkMatrix3D(m);
  return true;
}
