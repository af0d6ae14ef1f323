// A small plane-stress finite-element model of constant-strain triangles:
// the material, the element with its strain-displacement, elasticity and
// stiffness matrices, and the solver that assembles the global stiffness,
// applies point forces and point constraints, solves the reduced system and
// gives an equivalent (von Mises) stress per element.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/TVector/TVector.h"

namespace FEM {

/// The sheet material.
struct TMaterial {
  Real Young = 0;      ///< modulus of elasticity, MPa
  Real Poisson = 0;    ///< Poisson's ratio
  Real Yield = 0;      ///< yield stress, MPa
  Real Thickness = 0;  ///< sheet thickness, mm

  /// Young > 0, 0 <= Poisson < 0.5 and Thickness > 0 (all finite).
  Boolean IsValid() const;
};

/// The point indices of one triangle.
struct TITriangle {
  Integer Index[3] = {0, 0, 0};

  TITriangle() = default;
  TITriangle(Integer i0, Integer i1, Integer i2) : Index{i0, i1, i2} {}
  Integer& operator[](Integer i) { return Index[i]; }
  const Integer& operator[](Integer i) const { return Index[i]; }
};

/// One constant-strain triangle. Its degrees of freedom are x, y of its
/// first, second and third point, in that order.
class TElement
{
public:
  TITriangle Tri;
  TMathMatrix Geometry;    ///< strain from the six displacements, 3 x 6
  TMathMatrix Elasticity;  ///< plane-stress stress from strain, 3 x 3
  TMathMatrix Stiffness;   ///< element stiffness, 6 x 6
  Real EquivalentStress = 0;
  Real Area = 0;           ///< area of the triangle, mm²

  /// Zero matrices of their sizes.
  TElement();

  /// Builds the matrices of the triangle tri of pts with the material:
  /// Stiffness = Geometryᵀ · Elasticity · Geometry · Area · Thickness.
  /// False, and the matrices left zero, for an index outside pts or a
  /// triangle without area.
  Boolean Create(const TArrayOf<TPoint2D>& pts, const TITriangle& tri, const TMaterial& Mat);
  /// The von Mises stress of the element under the point displacements
  /// (one per point of the model), MPa.
  Real getEquivalentStress(const TArrayOf<TVector2D>& Displacement) const;
};

/// The model: points, triangles, one material, point forces and point
/// constraints. Point p has its x freedom at 2p and its y freedom at 2p + 1.
class TSolver
{
public:
  using TPointForce = TPair<Integer, TVector2D>;     ///< point index and force, N
  using TPointConstraint = TPair<Integer, Boolean>;  ///< point index and whether it is held

  TArrayOf<TPoint2D> Points = TArrayOf<TPoint2D>(64, 64);
  TArrayOf<TITriangle> Triangles = TArrayOf<TITriangle>(64, 64);
  TMaterial Material;
  TArrayOf<TElement> Elements = TArrayOf<TElement>(64, 64);
  TMathMatrix GlobalStiffness;
  TMathVector Forces;
  TArrayOf<TPointForce> PtForces = TArrayOf<TPointForce>(16, 16);
  TArrayOf<TPointConstraint> PtConstraints = TArrayOf<TPointConstraint>(16, 16);
  TArrayOf<bool> DeleteRow = TArrayOf<bool>(128, 128);  ///< freedom removed by a constraint
  TArrayOf<TVector2D> Displacements = TArrayOf<TVector2D>(64, 64);
  TMathVector Solution;  ///< displacements of the free freedoms, in order

  Integer CountPoints() const { return Points.Count; }
  /// The global freedom of element freedom d (0..5) of the triangle.
  static Integer convertDofToGlobal(const TITriangle& Tri, Integer d) { return d % 2 + 2 * Tri[d / 2]; }

  /// The global stiffness (2n x 2n) as the sum of the element stiffnesses.
  void getGlobalStiffness();
  /// The force vector (2n); a later force on a point replaces an earlier one.
  void getDofForces();
  /// The removal flags (2n): both freedoms of every point held by a constraint.
  void getDofConstraints();
  /// The displacement of every point: (0, 0) for a point whose freedoms are
  /// removed, else the next two values of Solution.
  void getPtDisplacements();
  /// Every element's EquivalentStress from the point displacements.
  void getEquivalentStresses();

  /// Runs the steps: elements, assembly, forces, constraints, the solve of
  /// the reduced system, the displacements and the stresses. False, with
  /// every displacement and stress 0, when the material is not valid, an
  /// index names no point, a triangle has no area, or the reduced system
  /// cannot be solved (a model free to move).
  Boolean Solver();

private:
  void ClearResults();
};

}  // namespace FEM
