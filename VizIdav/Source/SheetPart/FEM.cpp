// The plane-stress model of constant-strain triangles.
#include "VizIdav/Source/SheetPart/FEM.h"

#include "Service/TVector2/TVector2.h"

#include <cmath>

namespace FEM {

namespace {

/// Rank tolerance of the reduced system relative to its largest entry.
constexpr Real RelativeRankTolerance = 1e-10;

/// Whether p names a point of a model of n points.
Boolean ValidPoint(Integer p, Integer n) { return p >= 0 && p < n; }

}  // namespace

// The range keeps the divisor 1 - nu * nu in TElement::Create positive. Yield is not tested here,
// so a material whose yield stress is still 0 passes.
Boolean TMaterial::IsValid() const
{
  return std::isfinite(Young) && std::isfinite(Poisson) && std::isfinite(Thickness) && Young > 0 &&
         Poisson >= 0 && Poisson < 0.5 && Thickness > 0;
}

TElement::TElement() : Geometry(3, 6), Elasticity(3, 3), Stiffness(6, 6)
{
  Geometry.SetZero();
  Elasticity.SetZero();
  Stiffness.SetZero();
}

// Sizes and zeroes the matrices before any test, so an early false also wipes what an earlier call
// left in this element. Tri, however, already holds the new indices at that point.
Boolean TElement::Create(const TArrayOf<TPoint2D>& pts, const TITriangle& tri, const TMaterial& Mat)
{
  Tri = tri;
  Geometry.SetDimension(3, 6);
  Elasticity.SetDimension(3, 3);
  Stiffness.SetDimension(6, 6);
  Geometry.SetZero();
  Elasticity.SetZero();
  Stiffness.SetZero();
  Area = 0;
  EquivalentStress = 0;
  for (const Integer i : tri.Index)
    if (!ValidPoint(i, pts.Count))
      return false;
  const Real x1 = pts[tri[0]].x, y1 = pts[tri[0]].y;
  const Real x2 = pts[tri[1]].x, y2 = pts[tri[1]].y;
  const Real x3 = pts[tri[2]].x, y3 = pts[tri[2]].y;
  // Twice the signed area: (0,0), (1,0), (0,1) gives 1 * 1 - (-1) * 0 = 1, and the reverse order
  // gives -1.
  const Real det = (x2 - x3) * (y3 - y1) - (y2 - y3) * (x3 - x1);
  // A sliver whose doubled area vanishes against its sides has no strain field.
  const Real scale = std::fabs(x2 - x1) + std::fabs(y2 - y1) + std::fabs(x3 - x1) + std::fabs(y3 - y1);
  // Squaring scale gives the limit the dimension of an area, so the test does not depend on the
  // size of the part. Sides (1000,0) and (0,1) give a limit of about 1e-6 against a det of 1000
  // and pass. Three coinciding points give 0 <= 0 and are refused.
  if (!std::isfinite(det) || std::fabs(det) <= 1e-12 * scale * scale)
    return false;
  Area = std::fabs(det) / 2;

  // The common sign of these rows is the opposite of the usual shape-function
  // derivatives; it cancels in the stiffness and in the equivalent stress.
  Geometry = {y3 - y2, 0,       y1 - y3, 0,       y2 - y1, 0,
              0,       x2 - x3, 0,       x3 - x1, 0,       x1 - x2,
              x2 - x3, y3 - y2, x3 - x1, y1 - y3, x1 - x2, y2 - y1};
  // Divides by the signed det, not by the area: reversing the point order flips both the
  // differences and det, so either winding yields the same strains.
  Geometry *= 1 / det;

  const Real E = Mat.Young, nu = Mat.Poisson;
  // With E = 200000 and nu = 0.3 the factor is about 219780, and the shear entry becomes 0.35 *
  // 219780 = 76923, which equals E / (2 * (1 + nu)).
  Elasticity = {1, nu, 0, nu, 1, 0, 0, 0, (1 - nu) / 2};
  Elasticity *= E / (1 - nu * nu);

  // Stiffness = Gᵀ · (D · G) · Area · Thickness.
  Real dg[3][6];
  for (Integer r = 0; r < 3; ++r)
    for (Integer c = 0; c < 6; ++c) {
      Real s = 0;
      for (Integer k = 0; k < 3; ++k)
        s += Elasticity(r, k) * Geometry(k, c);
      dg[r][c] = s;
    }
  for (Integer r = 0; r < 6; ++r)
    for (Integer c = 0; c < 6; ++c) {
      Real s = 0;
      for (Integer k = 0; k < 3; ++k)
        s += Geometry(k, r) * dg[k][c];
      Stiffness(r, c) = s;
    }
  // Strain and stress are constant over the triangle, so integrating over its volume is a plain
  // product with area and thickness.
  Stiffness *= Area * Mat.Thickness;
  return true;
}

// Goes from displacements to strain to stress with the matrices Create stored. A corner without an
// entry in Displacement counts as not moved.
Real TElement::getEquivalentStress(const TArrayOf<TVector2D>& Displacement) const
{
  Real u[6];
  for (Integer k = 0; k < 3; ++k) {
    const Integer p = Tri[k];
    const Boolean known = ValidPoint(p, Displacement.Count);
    u[2 * k] = known ? Displacement[p].x : 0;
    u[2 * k + 1] = known ? Displacement[p].y : 0;
  }
  Real strain[3];
  for (Integer r = 0; r < 3; ++r) {
    strain[r] = 0;
    for (Integer c = 0; c < 6; ++c)
      strain[r] += Geometry.GetElem(r, c) * u[c];
  }
  Real stress[3];
  for (Integer r = 0; r < 3; ++r) {
    stress[r] = 0;
    for (Integer c = 0; c < 3; ++c)
      stress[r] += Elasticity.GetElem(r, c) * strain[c];
  }
  const Real sx = stress[0], sy = stress[1], t = stress[2];
  // Uniaxial stress 100 gives 100, pure shear 100 gives about 173.2. The clamp to 0 keeps a tiny
  // negative rounding result out of the root.
  return std::sqrt(std::fmax(0.0, sx * sx - sx * sy + sy * sy + 3 * t * t));
}

// Triangles that share a point add into the same cells, hence the zeroing first and the += below.
// For the triangle (4, 7, 9), element freedom 3 is the y of point 7 and lands in row 15. The
// indices are not checked here; Solver has had Create check them.
void TSolver::getGlobalStiffness()
{
  const TSize m = 2 * Points.Count;
  GlobalStiffness.SetDimension(m, m);
  GlobalStiffness.SetZero();
  for (Integer e = 0; e < Elements.Count; ++e) {
    const TElement& el = Elements[e];
    for (Integer r = 0; r < 6; ++r) {
      const Integer gr = convertDofToGlobal(el.Tri, r);
      for (Integer c = 0; c < 6; ++c)
        GlobalStiffness(gr, convertDofToGlobal(el.Tri, c)) += el.Stiffness(r, c);
    }
  }
}

void TSolver::getDofForces()
{
  Forces.SetDimension(2 * Points.Count, 0.0);
  Forces.SetZero();
  for (Integer i = 0; i < PtForces.Count; ++i) {
    const Integer p = PtForces[i].V1;
    if (!ValidPoint(p, Points.Count))
      continue;
    Forces[2 * p] = PtForces[i].V2.x;
    Forces[2 * p + 1] = PtForces[i].V2.y;
  }
}

// An entry whose flag is false is passed over; it does not release a point that another entry
// holds.
void TSolver::getDofConstraints()
{
  const Integer m = 2 * Points.Count;
  DeleteRow.Clear();
  DeleteRow.SetSize(m, false);
  DeleteRow.Count = m;
  for (Integer i = 0; i < m; ++i)
    DeleteRow[i] = false;
  for (Integer i = 0; i < PtConstraints.Count; ++i) {
    const Integer p = PtConstraints[i].V1;
    if (PtConstraints[i].V2 && ValidPoint(p, Points.Count))
      DeleteRow[2 * p] = DeleteRow[2 * p + 1] = true;
  }
}

// Solution has no slots for held points, so next advances past free points alone. With point 1 of
// three held, point 0 takes values 0 and 1 and point 2 takes values 2 and 3. This relies on both
// freedoms of a point being removed together.
void TSolver::getPtDisplacements()
{
  Displacements.Clear();
  Displacements.SetSize(Points.Count, false);
  Displacements.Count = Points.Count;
  TSize next = 0;
  for (Integer i = 0; i < Points.Count; ++i) {
    // A point is held when a constraint names it, wherever that constraint
    // stands in the list.
    const Boolean held = 2 * i < DeleteRow.Count && DeleteRow[2 * i];
    // The second test covers a model with every point held, where Solution is empty.
    if (held || next + 1 >= Solution.N) {
      Displacements[i] = TVector2D(0, 0);
      continue;
    }
    Displacements[i] = TVector2D(Solution[next], Solution[next + 1]);
    next += 2;
  }
}

void TSolver::getEquivalentStresses()
{
  for (Integer e = 0; e < Elements.Count; ++e)
    Elements[e].EquivalentStress = Elements[e].getEquivalentStress(Displacements);
}

void TSolver::ClearResults()
{
  Solution.SetDimension(0, 0.0);
  Displacements.Clear();
  Displacements.SetSize(Points.Count, false);
  Displacements.Count = Points.Count;
  for (Integer i = 0; i < Points.Count; ++i)
    Displacements[i] = TVector2D(0, 0);
  for (Integer e = 0; e < Elements.Count; ++e)
    Elements[e].EquivalentStress = 0;
}

// Checks the whole input before assembling. Results are cleared first, so that each early return
// leaves zero displacements, one per point.
Boolean TSolver::Solver()
{
  Elements.Clear();
  ClearResults();
  const Integer n = Points.Count;
  if (!Material.IsValid())
    return false;
  for (Integer i = 0; i < PtForces.Count; ++i)
    if (!ValidPoint(PtForces[i].V1, n))
      return false;
  for (Integer i = 0; i < PtConstraints.Count; ++i)
    if (!ValidPoint(PtConstraints[i].V1, n))
      return false;
  Elements.SetSize(Triangles.Count, false);
  for (Integer t = 0; t < Triangles.Count; ++t)
    if (!Elements.Add().Create(Points, Triangles[t], Material)) {
      Elements.Clear();
      return false;
    }

  getGlobalStiffness();
  getDofForces();
  getDofConstraints();
  TSize free = 0;
  for (Integer i = 0; i < DeleteRow.Count; ++i)
    free += DeleteRow[i] ? 0 : 1;
  // A held freedom has displacement 0, so dropping its column along with its row loses nothing
  // from the remaining equations. When nothing is free the solve is skipped and the stresses come
  // out 0.
  if (free > 0) {
    TLinearEquations reduced(free);
    GlobalStiffness.SubMatrix(DeleteRow, DeleteRow, reduced.A);
    Forces.SubVector(DeleteRow, reduced.Y);
    const TData eps = RelativeRankTolerance * reduced.A.NormaMax();
    // Written as !(eps > 0) so that NaN is refused as well as a zero matrix. A free point used by
    // no triangle leaves zero rows and columns, which makes the system singular.
    if (!(eps > 0) || reduced.SolveQR(eps) != gcBaseCode_Ok)
      return false;
    Solution = reduced.X;
  }
  getPtDisplacements();
  getEquivalentStresses();
  return true;
}

}  // namespace FEM
