// TMakeFlat: the flat blank of a drawn sheet part. The part's surface is
// meshed, the mesh points on the base plane z = Z stay where they are, the
// other points are unfolded triangle by triangle, level by level away from
// the base, and the layout is then relaxed so that every mesh edge has in
// the plane the length it has in space and every triangle its area in space
// (explicit passes on the lengths, then Newton passes downhill on the misfit
// energy with a shift on the Jacobian's diagonal, a sparse Jacobian and a
// sparse LU).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/TPointer.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/TVector2/TVector2.h"

#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSolid.h"

class TGImage;

/// One triangle of the mesh.
struct TMeshTriangle {
  Boolean Excluded = false;      ///< work flag of the algorithms
  Integer I[3] = {-1, -1, -1};   ///< point indices
  Integer Grid = 0;              ///< index of the kernel grid it came from
  TVector3D Normal;              ///< unit sum of its three point normals

  void Set(Integer iGrid, Integer i0, Integer i1, Integer i2)
  {
    Grid = iGrid;
    I[0] = i0;
    I[1] = i1;
    I[2] = i2;
    Excluded = false;
  }
  Boolean Valid() const { return I[0] != -1 && I[1] != -1 && I[2] != -1; }
};

/// Kernel step kinds selectable by ITypeTriangle, and their names.
extern const Integer ATTriangle[6];
extern const TAStr ANameTTriangle;

class TMakeFlat : public TNonLinearEquations
{
public:
  /// One linked neighbour of a point: its index and the length of the pair in space.
  struct TLink {
    Integer J;
    Real D;
  };

  const Integer S = 10240;
  TReferenceOf<P7K::TModelerP7K> M;
  PkSolid* Solid = nullptr;
  TGImage* GI = nullptr;
  Boolean Original = true;
  Integer ITypeTriangle = 2;
  Real DStep = 3.0;
  Real Z = 0.0;
  /// Weight of the triangles' areas against the pairs' lengths in the
  /// relaxation's energy; 0 relaxes the lengths alone.
  Real AreaStiffness = 12.0;
  /// The flat result (Original false) as one planar face per piece from its
  /// triangles' outline where the kernel can join it; the triangles otherwise.
  Boolean Join = false;
  /// The last flat result is the joined face(s), not the triangles.
  Boolean Joined = false;

  std::vector<TPoint3D> Points;
  std::vector<TVector3D> Normals;
  std::vector<TPoint3D> MPoints;
  std::vector<int> LPoints;
  std::vector<TString> SPoints;
  std::vector<TString> DS;
  std::vector<int> IMPoints;
  std::vector<char> FPoints;
  /// For each point its linked neighbours in ascending index (both ends of a pair list it).
  std::vector<std::vector<TLink>> Links;
  std::vector<TMeshTriangle> Triangles;

  // Results of the last Flat.
  GcBaseResult ResultCode = gcBaseCode_None;
  Real FinalMisclosure = 0.0;
  Integer BadTriangles = 0;     ///< degenerate triangles skipped by Init
  Integer ZeroPairs = 0;        ///< linked pairs met at zero flat distance
  Boolean TooLarge = false;     ///< the factorisation would exceed MemoryBudget
  std::size_t MemoryBudget = std::size_t(1) << 30;
  std::size_t NeededBytes = 0;  ///< bytes of the factorisation of the last Flat
  Integer NewtonPasses = 0;
  /// Newton passes whose factorisation needed row exchanges (the general sparse LU).
  Integer PivotingPasses = 0;
  /// Seconds of the phases of the last Flat: mesh, first approximation, relaxation, result body.
  Real PhaseTime[4] = {0, 0, 0, 0};
  std::int64_t JacobianNonZeros = 0;
  /// Solve each Newton pass with the base's dense Jacobian and QR (for comparisons).
  Boolean DenseNewton = false;

  TMakeFlat();
  ~TMakeFlat() override = default;

  // Mesh and first approximation.
  void Init(PkSolid* iSolid);
  /// Loads the grids of a mesh into Points, Normals and Triangles (part of Init).
  void LoadMesh(const PkMesh& Mesh);
  void PrepareEvaluate();
  void EvaluateFirstApproximation();
  Integer MarkLevelPoints(Integer Level);
  Boolean FindTriangleVertex(Integer Level, Integer St, const Integer* IP, Integer* IT);
  void CorrectTriangleeVertex(Integer Level, Integer FT, Integer IP);
  void Evaluate(Integer TI, Integer V);
  Boolean IsConditionFixed(const TPoint3D& P) const;
  void ExcludeLFixedTriangle();
  void ExcludeFixedTriangle();
  Boolean CheckLevelPoints();
  Boolean CheckEvaluatePoints() const;

  // Relaxation and result.
  PkSolid* Flat(PkSolid* iSolid);
  /// Flat after Init: the first approximation, the relaxation and the result
  /// for the mesh held in Points, Normals and Triangles.
  PkSolid* FlatMesh();
  TData& Fi(const TMathVector& tX, TSize I) override;
  TData Misclosure(const TMathVector& eX, Boolean IsFi) override;
  void Correct(const TMathVector&, const TMathVector&, TMathVector&) override {}
  using TNonLinearEquations::Correct;
  GcBaseResult SolvePass(TData& Closure) override;
  /// Explicit passes on the edge lengths alone: each moves every point by a
  /// tenth of its length residual.
  Boolean PreSolve();
  /// The misfit energy at x: half the sum of each linked pair's squared
  /// misfit (d^2 - D^2) / 2D and, weighted by AreaStiffness, of each
  /// triangle's squared area misfit (A - S) / sqrt(S) (A its signed area in
  /// the plane, on the side it shows in the first approximation, S its area
  /// in space). The residuals Fi are its negative gradient.
  TData Energy(const TMathVector& x);
  /// The relaxation: Newton passes on the residuals whose step solves the
  /// Jacobian with a shift on its diagonal; the shift is raised until the
  /// step lowers the energy and eased again after a step taken. With
  /// KeepSides a step may turn no more triangles over than its start has.
  /// gcBaseCode_Ok when the misclosure and the step fall below Epsilon,
  /// gcBaseCode_NoIterSolution at the pass limit or when no shift lowers
  /// the energy any more, gcBaseCode_Unsolvable when the first step cannot
  /// be solved, gcBaseCode_Error when the factorisation is too large.
  GcBaseResult SolveShifted(Boolean KeepSides);
  /// Triangles of the layout x turned over against their side in the first
  /// approximation (the relaxation's own measure of a folded blank).
  Integer TurnedTriangles(const TMathVector& x) const;
  void SetFirstApproximation();
  void SetResult();
  PkSolid* MakeSolid();
  TString TriangleToStr(const TMeshTriangle& T) const;
  TString Triangle2ToStr(const TMeshTriangle& T) const;

  /// Sizes X, F and dX for the movable points (the dense matrix too with DenseNewton).
  void SetUnknowns();
  /// F and the sparse Jacobian at eX: JRows[I] lists (column, entry) of row I
  /// for the columns Fi of that row reads, each the central difference of dFij.
  void MakeSparseJacobian(TMathVector& eX);
  std::vector<std::vector<std::pair<TSize, TData>>> JRows;

private:
  /// Solves the Jacobian of the last FormPass (the sparse rows, or the dense
  /// matrix with DenseNewton) less Shift times the magnitude of each
  /// diagonal entry against F into dX.
  GcBaseResult SolveStep(Real Shift);
  /// The Jacobian and the residuals at X, the misclosure into Closure, the
  /// sparse pattern analysed once; counts a Newton pass.
  GcBaseResult FormPass(TData& Closure);
  /// The point's flat position in x (a fixed point's own x and y).
  void At(const TMathVector& x, Integer p, Real& px, Real& py) const;
  /// A linked pair's term of the residual of p along x (isX) or y, from p to q.
  Real PairTerm(Real px, Real py, Real qx, Real qy, Real D, bool isX) const;
  /// Triangle t's term of the residual of its k-th point along x or y, from
  /// the flat positions of its three points.
  Real AreaTerm(std::size_t t, int k, const Real* ax, const Real* ay, bool isX) const;
  /// Frees the mesh, the triangles' figures and the result's sheet of the
  /// last Flat (a new Init would only overwrite them), so that meshing the
  /// next body does not hold them too; the factorisation's analysis stays
  /// for the next rebuild of the same blank.
  void ReleaseLastMesh();
  /// Lengths alone in Fi (the explicit passes).
  Boolean lengthsOnly = false;
  /// Each triangle's area in space.
  std::vector<Real> triangleAreaSpace;
  /// The text of a triangle: indices, levels, placed flags and the spatial
  /// (or, with Flat, the flat) coordinates of its points.
  TString TriangleText(const TMeshTriangle& T, Boolean Flat) const;
  /// Excludes the triangles around point P that have all three points placed.
  void ExcludePlacedAround(Integer P);
  /// Point index -> index in IMPoints, or -1 for a fixed point.
  std::vector<int> Unknown;
  /// Triangles around each point, ascending.
  std::vector<std::vector<Integer>> PointTriangles;
  /// +1 when the base faces the way of +Z, -1 when it faces -Z (the outer
  /// side of a body's bottom): the side of the unfolded triangles follows it.
  Real baseSense = 1.0;
  /// Each triangle's side in the first approximation: +1, -1, or 0 when flat.
  std::vector<signed char> triangleSide;
  /// Twice each triangle's area in space.
  std::vector<Real> triangleArea2;
  std::unordered_set<std::uint64_t> zeroPairs;
  TSparseLU LU;
  std::vector<TSize> rowOfUnknown;  ///< unknown -> row of the sparse system, or -1
  std::vector<TSize> unknownOfRow;
  // Work arrays of the passes, kept between passes and between calls.
  std::vector<TData> rightSide;
  std::vector<TSize> jacobianColumns;
  std::vector<Real> jacobianTerms;
  Boolean analysed = false;
  // The mesh handed to the kernel for the result body, kept between calls.
  std::vector<PkCartPoint3D> sheetPoints;
  std::vector<std::array<std::int32_t, 3>> sheetTriangles;
  std::vector<std::size_t> sheetOf;  ///< triangle of each sheet triangle
};
