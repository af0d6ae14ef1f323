// Space geometry values: points, vectors, lines, axis boxes, 4x4 transforms
// and local frames, with their stream and text forms.
//
// Key to the notation:
//   - every coordinate is a Real in model units (mm); tolerances are absolute;
//   - A x B is the cross product (A.y*B.z - A.z*B.y, A.z*B.x - A.x*B.z, A.x*B.y - A.y*B.x);
//   - the plan of a point is its x and y (its projection on XOY);
//   - matrices act on row vectors: a point p becomes x*oX + y*oY + z*oZ + oP,
//     a vector the same without oP; the product A*B applies A first, then B;
//   - a vector is normalised only when its length exceeds LengthEps (2e-6).
#pragma once

#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"

class TKmfData;
class TVector3D;
class TMtr3D;
class TPlacement3D;
class TPolyLine;
struct PkMatrix3D;
class PkSurface;

/// Position of a point against a plane given by three points.
enum TPointOnPlane { OnPlane = 0, UpPlane = 1, DownPlane = 2 };
/// Position of a point against a directed line.
enum TPointOnLine { OnLine = 0, LeftLine = 1, RightLine = 2 };

/// A point in space (mm). Stream form: x, y, z as three little-endian doubles (24 bytes).
class TPoint3D
{
public:
  /// The bare three coordinates, as the matrix rows hold them.
  struct Point3D {
    Real x, y, z;
  };

  union {
    struct {
      Real x, y, z;
    };
    struct {
      Real dx, dy, dz;
    };
    Point3D Data;
  };

  TPoint3D() : x(0.0), y(0.0), z(0.0) {}
  TPoint3D(Real vx, Real vy, Real vz) : x(vx), y(vy), z(vz) {}
  TPoint3D(const Point3D& P) : x(P.x), y(P.y), z(P.z) {}
  TPoint3D(const TPoint3D& P) : x(P.x), y(P.y), z(P.z) {}
  TPoint3D& operator=(const TPoint3D& P)
  {
    x = P.x;
    y = P.y;
    z = P.z;
    return *this;
  }

  void Set(Real vx, Real vy, Real vz)
  {
    x = vx;
    y = vy;
    z = vz;
  }
  /// The point O + AX*x.
  void Set(const TPoint3D& O, const TVector3D& AX, Real x);
  /// The point (O + AX*x) + AY*y.
  void Set(const TPoint3D& O, const TVector3D& AX, Real x, const TVector3D& AY, Real y);

  /// Equal when every coordinate differs by at most 1e-5.
  Boolean operator==(const TPoint3D& P) const;
  Boolean operator!=(const TPoint3D& P) const { return !(*this == P); }
  /// Equal when every coordinate differs by at most Eps.
  Boolean EquEps(const TPoint3D& P, Real Eps) const;
  /// Equal when every coordinate differs by at most LengthEps (2e-6).
  Boolean Equ(const TPoint3D& P) const { return EquEps(P, TMathDef::LengthEps); }

  TPoint3D& operator+=(const TPoint3D& P)
  {
    x += P.x;
    y += P.y;
    z += P.z;
    return *this;
  }
  TPoint3D& operator-=(const TPoint3D& P)
  {
    x -= P.x;
    y -= P.y;
    z -= P.z;
    return *this;
  }
  TPoint3D& operator/=(Real k)
  {
    x /= k;
    y /= k;
    z /= k;
    return *this;
  }

  void Swap(TPoint3D& P);
  /// Adds V*Dist to the point.
  void Move(const TVector3D& V, Real Dist);
  /// The Euclidean distance.
  Real DistanceTo(const TPoint3D& P) const;
  /// Side of the plane through A, B, C (normal as NormalPlane); OnPlane within 1e-4.
  TPointOnPlane PointToPlane(const TPoint3D& A, const TPoint3D& B, const TPoint3D& C) const;
  /// Side of the plane through A perpendicular to A->B: RightLine towards B,
  /// LeftLine behind A, OnLine within 1e-4 (the scalar product is not divided by |AB|).
  TPointOnLine PointToLine2D(const TPoint3D& A, const TPoint3D& B) const;
  /// Signed plan distance to the line A->B: positive on its right. A and B
  /// closer than 1e-4 divide by 1e-4.
  Real DistPointLine2D(const TPoint3D& A, const TPoint3D& B) const;
  /// True when the point lies in plan right of A->B, on it or less than 0.5
  /// on its left; always true when A and B are closer than 0.05 in plan.
  Boolean PointRightOfLine2D(const TPoint3D& A, const TPoint3D& B) const;
  /// True when the point lies on the Z axis (x and y within LengthEps of 0).
  Boolean OnAxleZ() const;
  /// Transforms the point by the matrix (row-vector convention).
  void Mtr(const TMtr3D& mtr);
  /// " [   1.00 ,   -2.50 , 1000.00 ]": width 7, 2 decimals, decimal point.
  Str toStr() const;
  /// The plan point (x, y).
  operator TPoint2D() const { return TPoint2D(x, y); }

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
};

/// A vector in space; the point's three coordinates read as components.
class TVector3D : public TPoint3D
{
public:
  using Vector3D = TPoint3D::Point3D;

  TVector3D() = default;
  TVector3D(Real vx, Real vy, Real vz) : TPoint3D(vx, vy, vz) {}
  TVector3D(const TPoint3D& P) : TPoint3D(P) {}
  TVector3D(const TVector3D& V) : TPoint3D(V) {}
  TVector3D(const Vector3D& V) : TPoint3D(V) {}
  /// The vector from P1 to P2.
  TVector3D(const TPoint3D& P1, const TPoint3D& P2) : TPoint3D(P2.x - P1.x, P2.y - P1.y, P2.z - P1.z) {}
  TVector3D& operator=(const TVector3D& V)
  {
    TPoint3D::operator=(V);
    return *this;
  }

  using TPoint3D::Set;
  void Set(const TVector3D& V) { TPoint3D::operator=(V); }
  void Set(const Vector3D& V) { TPoint3D::Set(V.x, V.y, V.z); }
  /// The vector from P1 to P2.
  void Set(const TPoint3D& P1, const TPoint3D& P2) { TPoint3D::Set(P2.x - P1.x, P2.y - P1.y, P2.z - P1.z); }

  TVector3D& operator+=(const TPoint3D& V)
  {
    TPoint3D::operator+=(V);
    return *this;
  }
  TVector3D& operator-=(const TPoint3D& V)
  {
    TPoint3D::operator-=(V);
    return *this;
  }
  TVector3D& operator*=(Real k)
  {
    x *= k;
    y *= k;
    z *= k;
    return *this;
  }
  /// A copy scaled by k.
  TVector3D operator*(Real k) const { return TVector3D(x * k, y * k, z * k); }
  /// The scalar product.
  Real operator*(const TVector3D& A) const { return x * A.x + y * A.y + z * A.z; }
  /// The cross product this x V.
  TVector3D operator|(const TVector3D& V) const;

  Real Len() const;
  /// Divides by the length when it exceeds LengthEps (2e-6); a shorter vector
  /// is left unchanged.
  void Normalize();
  void Reverse()
  {
    x = -x;
    y = -y;
    z = -z;
  }
  /// Adds A*t1.
  void Add(const TVector3D& A, Real t1);
  /// The vector becomes A x B.
  void SetMultiply(const TVector3D& A, const TVector3D& B);
  /// Both vectors non-null and |this x V| <= 2e-6 (either sense). The cross
  /// product is not divided by the lengths.
  Boolean IsColinear(const TVector3D& V) const;
  /// The largest of |x|, |y|, |z|.
  Real MaxFactor() const;
  /// (this . v) v with v = V normalised.
  TVector3D TangentComponent(const TVector3D& V) const;
  /// this - (this . v) v with v = V normalised.
  TVector3D NormalComponent(const TVector3D& V) const;
  /// True when the vector is perpendicular to the XOY plane (non-null, x and y within LengthEps).
  Boolean PerpendicularXOY() const;
  /// True when the vector is perpendicular to the Z axis (non-null, z within LengthEps).
  Boolean PerpendicularAxleZ() const;
  /// The plan direction in degrees, in [0, 360); 0 for a vector without plan part.
  Real Angle() const;
  /// Transforms the vector by the matrix's rotation part (no translation).
  void Mtr(const TMtr3D& mtr);
  /// Components given in the frame P become global ones: x*AX + y*AY + z*AZ.
  void Mtr(const TPlacement3D& P);
};

/// A line through O along the unit vector Direction.
class TLine3D
{
public:
  TPoint3D O;
  TVector3D Direction;

  /// The X axis.
  TLine3D() : Direction(1.0, 0.0, 0.0) {}
  /// Through PO along D (normalised).
  TLine3D(const TPoint3D& PO, const TVector3D& D);
  /// Through P1 and P2, directed from P1 to P2 (normalised).
  TLine3D(const TPoint3D& P1, const TPoint3D& P2);
  /// |Direction x (O - P)|: the distance of P from the line.
  Real DistanceTo(const TPoint3D& P) const;
};

/// An axis-aligned box. Stream form: Min then Max, six doubles (48 bytes).
class TCube3D
{
public:
  TPoint3D Min;
  TPoint3D Max;

  TCube3D() = default;
  /// The box spanned by two corners, in any order.
  TCube3D(const TPoint3D& iMin, const TPoint3D& iMax);
  TCube3D(const TCube3D& C) = default;
  TCube3D& operator=(const TCube3D& C) = default;

  /// Moves every minimum coordinate down and every maximum up by Delta.
  void Enlarge(Real Delta);
  const Real& GetXMin() const { return Min.x; }
  const Real& GetXMax() const { return Max.x; }
  const Real& GetYMin() const { return Min.y; }
  const Real& GetYMax() const { return Max.y; }
  const Real& GetZMin() const { return Min.z; }
  const Real& GetZMax() const { return Max.z; }
  Real& XMin() { return Min.x; }
  Real& XMax() { return Max.x; }
  Real& YMin() { return Min.y; }
  Real& YMax() { return Max.y; }
  Real& ZMin() { return Min.z; }
  Real& ZMax() { return Max.z; }
  TPoint3D GetCenter() const;
  /// Both corners equal within 1e-5 per coordinate.
  Boolean operator==(const TCube3D& C) const { return Min == C.Min && Max == C.Max; }
  /// Both corners equal within Eps per coordinate.
  Boolean EquEps(const TCube3D& C, Real Eps) const { return Min.EquEps(C.Min, Eps) && Max.EquEps(C.Max, Eps); }
  /// Extents along x, y and z.
  Real DX() const { return Max.x - Min.x; }
  Real DY() const { return Max.y - Min.y; }
  Real DZ() const { return Max.z - Min.z; }
  /// True when the box holds no point (a minimum above its maximum).
  Boolean Empty() const { return Min.x > Max.x || Min.y > Max.y || Min.z > Max.z; }
  /// The empty box (Min 1e300, Max -1e300): adding boxes to it gives their union.
  void SetEmpty();
  /// True when the boxes overlap or lie apart by at most Eps on every axis.
  Boolean IsCommon(const TCube3D& C2, Real Eps) const;
  /// The same in plan (x and y only) with the tolerance 0.1.
  Boolean IsCommonOnXY(const TCube3D& C2) const;
  /// Grows the box to hold C. A default box is the point (0, 0, 0): start from
  /// the first box or from SetEmpty.
  void Add(const TCube3D& C);
};

/// The 4x4 homogeneous transform (row vectors: axes in rows 0 to 2, origin in
/// row 3, fourth column (0, 0, 0, 1) in every matrix the system builds).
/// Stream form: the sixteen elements row by row (128 bytes).
class TMtr3D
{
public:
  using Vector3D = TPoint3D::Point3D;
  using Point3D = TPoint3D::Point3D;
  static constexpr Integer Rows = 4;
  static constexpr Integer Columns = 4;

  union {
    struct {
      Vector3D oX;
      Real dx;
      Vector3D oY;
      Real dy;
      Vector3D oZ;
      Real dz;
      Point3D oP;
      Real dp;
    };
    Real M[4][4];
    Real V[16];
  };

  /// The identity.
  TMtr3D() { Identity(); }
  TMtr3D(const TMtr3D& A) { Set(A); }
  /// The identity with the rows oX = x, oY = y, oZ = z.
  TMtr3D(const TVector3D& x, const TVector3D& y, const TVector3D& z);
  /// The matrix of a frame: rows AX, AY, AZ, O.
  explicit TMtr3D(const TPlacement3D& P);

  void Set(const TMtr3D& A);
  TMtr3D& operator=(const TMtr3D& A)
  {
    Set(A);
    return *this;
  }
  /// The orthonormal right-handed frame through iO with X along iAX and Y in
  /// the plane of iAX and iAY (Gram-Schmidt). Parallel axes give null oY, oZ.
  void Set(const TPoint3D& iO, const TVector3D& iAX, const TVector3D& iAY);
  /// The frame of a planar kernel surface: its axes from the kernel's plane
  /// placement, its origin at the middle of the surface's parameter range (for
  /// a face, the middle of the face). SameSence false turns the normal over.
  /// A surface that is not planar leaves the matrix unchanged and gives false.
  Boolean Set(const PkSurface& S, Boolean SameSence);
  /// All sixteen elements within 2e-6.
  Boolean operator==(const TMtr3D& A) const;
  Boolean operator!=(const TMtr3D& A) const { return !(*this == A); }

  /// The frame of the matrix (fourth column ignored, nothing normalised).
  void Get(TPlacement3D& P) const;
  TVector3D& GetAxisX() { return reinterpret_cast<TVector3D&>(oX); }
  TVector3D& GetAxisY() { return reinterpret_cast<TVector3D&>(oY); }
  TVector3D& GetAxisZ() { return reinterpret_cast<TVector3D&>(oZ); }
  TPoint3D& GetOrigin() { return reinterpret_cast<TPoint3D&>(oP); }
  const TVector3D& GetAxisX() const { return reinterpret_cast<const TVector3D&>(oX); }
  const TVector3D& GetAxisY() const { return reinterpret_cast<const TVector3D&>(oY); }
  const TVector3D& GetAxisZ() const { return reinterpret_cast<const TVector3D&>(oZ); }
  const TPoint3D& GetOrigin() const { return reinterpret_cast<const TPoint3D&>(oP); }

  /// All sixteen elements 0.
  void Zero();
  void Identity();
  /// Rotations about the global axes from a cosine and a sine (a pair
  /// proportional to them is normalised); right-handed. Return the matrix.
  TMtr3D& RotAxleZ(Real RCos, Real RSin);
  TMtr3D& RotAxleY(Real RCos, Real RSin);
  TMtr3D& RotAxleX(Real RCos, Real RSin);
  /// The translation by (x, y, z).
  TMtr3D& IdentityMove(Real x, Real y, Real z);
  /// The matrix becomes A*B (A applied first).
  void Multiply(const TMtr3D& A, const TMtr3D& B);
  /// The matrix becomes this*B: B is applied after this matrix.
  void Multiply(const TMtr3D& B);
  /// Multiplies all sixteen elements by k.
  void Multiply(Real k);
  /// Adds B*A to the matrix (it is not cleared first).
  void Multiply2(const TMtr3D& A, const TMtr3D& B);
  /// The matrix becomes its inverse (cofactors). A singular matrix (determinant
  /// exactly 0 or not a number) becomes the identity and the result is false.
  Boolean Inversion();
  /// Normalises the rows oX, oY, oZ.
  void Normalize();
  /// Column form: the rotation part applied to the column A, plus (dx, dy, dz).
  void Trans(const TPoint3D& A, TPoint3D& Result) const;
  /// Column form of the rotation part, plus oP as translation.
  void Trans2(const TPoint3D& A, TPoint3D& Result) const;
  /// Column form of the rotation part.
  void Trans(const TVector3D& V, TVector3D& Result) const;
  /// Adds the vector to oP: the move is applied after the matrix.
  void Move(const TVector3D& to);
  /// Appends the rotation by angle (radians) about the axis through the global origin.
  void RotateAbout(const TVector3D& axisDir, Real angle);
  /// Appends the rotation by angle (radians) about the line through P along V.
  void Rotate(const TPoint3D& P, const TVector3D& V, Real angle);
  /// Where the line through P along V, both taken through the matrix, meets
  /// the plane z = 0; false (R untouched) when the line is parallel to it.
  Boolean DirectPointProjection(const TPoint3D& P, const TVector3D& V, TPoint2D& R) const;

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
  /// The host's flat form: iV becomes the sixteen elements row by row.
  std::vector<Real>* to(std::vector<Real>& iV) const;
  /// From the flat form: false, and the matrix unchanged, unless iV holds exactly 16 numbers.
  Boolean from(const std::vector<Real>& iV);
  /// The kernel's form: the same sixteen elements, flag MB_UNSET.
  PkMatrix3D* toPkMatrix3D(PkMatrix3D& Result) const;
  /// From the kernel's form (its flag is not read).
  void fromPkMatrix3D(const PkMatrix3D& Result);
};

/// A local frame: origin O and axes AX, AY, AZ (AZ the normal of its plane).
/// Stream form: O, AX, AY, AZ, twelve doubles (96 bytes).
class TPlacement3D
{
public:
  TPoint3D O;
  TVector3D AX;
  TVector3D AY;
  TVector3D AZ;

  /// The global frame.
  TPlacement3D() : AX(1.0, 0.0, 0.0), AY(0.0, 1.0, 0.0), AZ(0.0, 0.0, 1.0) {}
  /// The global axes through iO.
  explicit TPlacement3D(const TPoint3D& iO) : O(iO), AX(1.0, 0.0, 0.0), AY(0.0, 1.0, 0.0), AZ(0.0, 0.0, 1.0) {}
  /// The frame through iO with normal iAZ; the X axis is chosen by Set.
  TPlacement3D(const TPoint3D& iO, const TVector3D& iAZ) { Set(iO, iAZ); }
  /// The frame through iO with X towards px and its plane through py.
  TPlacement3D(const TPoint3D& iO, const TPoint3D& px, const TPoint3D& py) { Set(iO, px, py); }
  /// X along vx and Z along vz, both normalised; AY = AX x AZ (left-handed for
  /// perpendicular axes, and AX is not made perpendicular to AZ).
  TPlacement3D(const TPoint3D& iO, const TVector3D& vx, const TVector3D& vz);
  TPlacement3D(const TPlacement3D&) = default;
  TPlacement3D& operator=(const TPlacement3D&) = default;

  /// The frame through iO with normal iAZ (normalised). AX is the auxiliary
  /// axis (1,0,0) when |AZ.y| > |AZ.x|, else (0,1,0), projected into the plane;
  /// AY = AZ x AX. So a normal (0,0,1) gives AX (0,1,0), AY (-1,0,0).
  void Set(const TPoint3D& iO, const TVector3D& iAZ);
  /// X towards px, the plane through py (Gram-Schmidt); collinear points give null AY, AZ.
  void Set(const TPoint3D& iO, const TPoint3D& px, const TPoint3D& py);
  /// X along vx, the plane spanned by vx and vy (Gram-Schmidt).
  void Set(const TPoint3D& iO, const TVector3D& vx, const TVector3D& vy);

  /// into becomes the global-to-local matrix (the inverse of the frame's
  /// matrix). A degenerate frame gives the identity and false.
  Boolean GetMtrInto(TMtr3D& into) const;
  /// The unsigned distance from P to the frame's plane.
  Real DistanceToPoint(const TPoint3D& P) const;
  /// Pon becomes the foot of P on the frame's plane.
  void PointProjection(const TPoint3D& P, TPoint3D& Pon) const;
  /// The plane coordinates of P: (P-O).AX/|AX|^2 and (P-O).AY/|AY|^2.
  void PointProjection(const TPoint3D& P, Real& x, Real& y) const;
  /// The plane components of V.
  void VectorProjection(const TVector3D& V, Real& x, Real& y) const;
  /// P = O + AX*x + AY*y.
  void PointOn(Real x, Real y, TPoint3D& P) const;
  /// Where the line through P along V meets the frame's plane, in plane
  /// coordinates; false (R untouched) when the line is parallel to the plane.
  Boolean DirectPointProjection(const TPoint3D& P, const TVector3D& V, TPoint2D& R) const;
  /// The same normal or the opposite one, within 1e-5 per component.
  Boolean IsParallelPlane(const TPlacement3D& P) const;
  /// Parallel, and O lies on P's plane within 1e-5 per coordinate.
  Boolean IsSamePlane(const TPlacement3D& P) const;
  /// The distance between the two parallel planes; -1 when they are not parallel.
  Real DistanceTo(const TPlacement3D& P) const;
  /// Result = O + AX*P.x + AY*P.y + AZ*P.z: local coordinates to global ones.
  void GetPointFrom(const TPoint3D& P, TPoint3D& Result) const;
  /// This frame, given in the coordinates of mtr, is carried into global coordinates.
  void Transform(const TPlacement3D& mtr);
  /// Moves O to the foot of iO on the frame's plane; the axes stay.
  void OriginTo(const TPoint3D& iO);

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
};

/// A.B over x, y and z.
Real Skalar(const TVector3D& A, const TVector3D& B);
/// The same sum as Skalar, over all three components.
Real Skalar2D(const TVector3D& A, const TVector3D& B);
/// A x B.
TVector3D Multiply(const TVector3D& A, const TVector3D& B);
/// The unit normal (C - A) x (B - A) of the plane through A, B, C: the side from
/// which they run clockwise. The raw product when its length is at most 2e-6.
TVector3D NormalPlane(const TPoint3D& A, const TPoint3D& B, const TPoint3D& C);
/// Plan distance below one unit (z ignored).
Boolean VisualEquPoint(const TPoint3D& A, const TPoint3D& B);
/// A proper crossing of the plan segments A1A2 and A3A4, away from their ends
/// (the crossing more than 1 from every end).
Boolean IntersectLine(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& A3, const TPoint3D& A4);
/// R: where the line through X and Y meets the plane through A, B, C; false
/// (R untouched) when the line is parallel to the plane. R may lie outside XY.
bool PlaneIntersectLine(const TPoint3D& A, const TPoint3D& B, const TPoint3D& C, const TPoint3D& X,
                        const TPoint3D& Y, TPoint3D& R);

TKmfData& operator<<(TKmfData& S, const TPoint3D& P);
TKmfData& operator>>(TKmfData& S, TPoint3D& P);
TKmfData& operator<<(TKmfData& S, const TCube3D& MI);
TKmfData& operator>>(TKmfData& S, TCube3D& MI);

// ---------------------------------------------------------------- triangles

/// A triangle in space given by its corners; the order A, B, C is its
/// orientation. The plan tests compare two triangles seen along the Z axis.
class TTriangle3D
{
public:
  TPoint3D A, B, C;

  TTriangle3D() = default;
  TTriangle3D(const TPoint3D& iA, const TPoint3D& iB, const TPoint3D& iC) : A(iA), B(iB), C(iC) {}

  /// The unit normal (B - A) x (C - A): the side from which A, B, C run
  /// counter-clockwise. A degenerate triangle gives the raw (short) product.
  TVector3D Normal() const;
  /// The smallest and largest x (y, z) of the corners.
  void getGabaritX(Real& TMin, Real& TMax) const;
  void getGabaritY(Real& TMin, Real& TMax) const;
  void getGabaritZ(Real& TMin, Real& TMax) const;
  /// The closed intervals share a point (no tolerance).
  Boolean IsCommonLine(Real minT1, Real maxT1, Real minT2, Real maxT2) const
  {
    return !(minT1 > maxT2 || minT2 > maxT1);
  }
  /// The plan boxes of the two triangles share a point.
  Boolean IsCommonGabarytXY(const TTriangle3D& T2) const;
  /// No corner lies in plan on the left of LA->LB by half the line's length or
  /// more; always true for a line shorter than 0.5.
  Boolean RightOfLine2D(const TPoint3D& LA, const TPoint3D& LB) const;
  /// The plan projections overlap: no edge of either triangle separates them,
  /// an edge separating when the other triangle reaches less than half its
  /// length into its inner side. Touching triangles do not overlap.
  Boolean OverlapXOY(const TTriangle3D& IT2) const;
  /// T2 (not within 5e-4 of vertical) overlaps this triangle in plan; heights are not compared.
  Boolean T2ShadowUp(const TTriangle3D& T2) const;
  /// T2 (not within a quarter of a degree of vertical) reaches below this
  /// triangle's highest corner and their plan common part exceeds 4% of the
  /// plan area of each. A true result is traced.
  Boolean T2ShadowDn(const TTriangle3D& T2) const;
  /// P becomes the closed plan polygon of the corners: A, B, C when C lies 0.5
  /// or more left of A->B (with A and B at least 0.05 apart), otherwise A, C, B.
  void toPolygon(TPolyLine& P) const;
  /// "(" x " , " y " , " z ")- " for each corner, width 7, 2 decimals.
  operator TString() const;
  /// The area of the plan projection.
  Real AreaXY() const;
};

/// A triangle of a tessellated surface with its carried data.
struct T3dTriangle {
  Integer IndexSurface = 0;
  TPoint3D A, B, C;
  TVector3D vN;
  Real h = 0;
  Real maxX = 0, minX = 0, MaxY = 0, MinY = 0, MaxZ = 0, MinZ = 0;
  Real PV = 0;
};

/// LeftLine when a corner lies behind A along A->B by more than 1e-4 (the
/// scalar product, not divided by |AB|); otherwise RightLine.
TPointOnLine TriangleToLine2D(const T3dTriangle& T, const TPoint3D& A, const TPoint3D& B);
/// Twice the area of the plane triangle (x1, y1), (x2, y2), (x3, y3).
double SquareTriangle(double x1, double y1, double x2, double y2, double x3, double y3);

// ---------------------------------------------------------------- triangle-triangle tests
// Each point is a pointer to x, y, z (in the plane tests to x, y); triangles are
// closed (edges and vertices belong to them). Results: 1 when the triangles
// share a point, 0 when not. No tolerance: determinant signs against exact 0.

/// Two triangles in space (of non-zero area).
int tri_tri_overlap_test_3d(const double* p1, const double* q1, const double* r1, const double* p2,
                            const double* q2, const double* r2);
/// Two triangles of one plane, tested on their projections onto the
/// coordinate plane that normal_1 selects (the largest of its absolute
/// components; the zero vector selects xy). Coplanarity is not checked;
/// normal_2 is not read.
int coplanar_tri_tri3d(const double* p1, const double* q1, const double* r1, const double* p2, const double* q2,
                       const double* r2, const double* normal_1, const double* normal_2);
/// Two triangles in the plane, each in either orientation.
int tri_tri_overlap_test_2d(const double* p1, const double* q1, const double* r1, const double* p2,
                            const double* q2, const double* r2);
/// The same for two counter-clockwise triangles (not reordered).
int ccw_tri_tri_intersection_2d(const double* p1, const double* q1, const double* r1, const double* p2,
                                const double* q2, const double* r2);
/// Whether two triangles in space meet; when their planes are distinct,
/// source and target receive the ends of the segment in which they meet. In
/// the coplanar case (or for a degenerate triangle) *coplanar becomes 1, no
/// segment is made and the coplanar overlap test gives the result;
/// otherwise *coplanar is not written.
int tri_tri_intersection_test_3d(const double* p1, const double* q1, const double* r1, const double* p2,
                                 const double* q2, const double* r2, int* coplanar, double* source,
                                 double* target);
