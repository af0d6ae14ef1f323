// The mounting holes of the standard parts.
#include "BaseDet/BaseDetail.h"

#include <cmath>

#include "Service/Cuthole/Cuthole.h"

namespace {

constexpr Real Cos30 = 0.8660254037844387;

// A counterbore of radius P1/2 + k and depth |DH| with a transition of
// k - 0.5 to the clearance bore P1/2 + 0.5.
void ComplexHole(THoleData& HD, Real P1, Real k, Real aDH, Real D)
{
  // The transition leads exactly from one radius to the other: with P1 = 10 and k = 5 the
  // counterbore has radius 10, the transition is 4.5 and the bore 5.5.
  HD.Set(0, aDH, P1 / 2 + k, k - 0.5, D - aDH + 0.5, P1 / 2 + 0.5, 0, 0, 0, 0);
}

}  // namespace

Integer drBaseGetHole(Integer MakeId, const TArrayOf<Real>* P, THoleData* HD)
{
  const Boolean has = MakeId == 22 || MakeId == 23 || (MakeId >= 25 && MakeId <= 26) || (MakeId >= 31 && MakeId <= 35);
  // Without sizes or a record the call is a plain yes/no query and writes nothing.
  if (!has || !P || !HD)
    return has ? 1 : 0;
  auto p = [&](Integer i) { return i < P->Count ? (*P)[i] : 0.0; };
  // Only types 1 to 3 are worked out; with another value the record stays as it came, yet the
  // answer is still 1.
  const Integer v = HD->Cfg.Value();
  const Real aDH = std::fabs(HD->DH);
  const Real D = HD->Depth;
  // The sign of DH chooses the recess and its magnitude gives the depth, so the sign is read apart
  // from aDH.
  const Boolean recessed = HD->DH < 0;
  if (v < 1 || v > 3)
    return 1;
  switch (MakeId) {
    // Type 1 takes the counterbore here whatever the sign of DH.
    case 22:
    case 35:
      if (v == 3)
        HD->Set1C(p(1) / 2, MakeId == 22 ? p(2) : D);
      else if (v == 2)
        HD->Set1C(p(1) / 2 + 0.5, D);
      else
        ComplexHole(*HD, p(1), MakeId == 22 ? p(4) : p(6), aDH, D);
      break;
    case 26:
    case 33:
    case 34: {
      const Real head = MakeId == 26 ? p(2) : p(5);
      if (v == 3)
        HD->Set1C(p(1) / 2, MakeId == 26 ? p(8) : D);
      else if (v == 2 || !recessed)
        HD->Set1C(p(1) / 2 + 0.5, D);
      else
        HD->Set2C(head / 2 + 1, aDH, p(1) / 2 + 0.5, D - aDH);
      break;
    }
    // The recess clears the hexagon's corners by half their radius: for p(8) = 10 the corner
    // radius is 5.77 and the recess radius 8.66.
    case 32:
      if (v == 3)
        HD->Set1C(p(2) / 2, D);
      else if (v == 2 || !recessed)
        HD->Set1C(p(2) / 2 + 0.5, D);
      else
        HD->Set2C(1.5 * (p(8) / 2) / Cos30, aDH, p(2) / 2 + 0.5, D - aDH);
      break;
    case 31:
      HD->Set1C(p(1) / 2, D);
      break;
    default:  // 23, 25: no hole of their own
      break;
  }
  return 1;
}
