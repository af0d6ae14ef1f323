// Plain value types of the kernel: plane and space points, vectors, the 4x4
// matrix, axes, placements and boxes. No state beyond their numbers.
//
// Matrix convention (row vectors): a point p maps to [x y z 1]·M, so rows 0..2
// of a matrix hold the images of the unit axes and row 3 the image of the
// origin; A·B applies A first, then B. Angles are in radians.
#pragma once

#include "platform/p7k/PkDefs.h"

#include <cstdint>

struct PkVector3D;
struct PkAxis3D;
class PkPlacement3D;
struct PkMatrix3D;

/// A point of the plane.
struct PkCartPoint {
  double x = 0.0;
  double y = 0.0;

  PkCartPoint() = default;
  PkCartPoint(double ax, double ay) : x(ax), y(ay) {}

  void Init(double ax, double ay) { x = ax; y = ay; }
  /// Distance to another point.
  double DistanceToPoint(const PkCartPoint& p) const;
  /// True when both coordinates agree within `eps`.
  bool IsSame(const PkCartPoint& p, double eps = Math::region) const;
  bool operator==(const PkCartPoint& p) const { return IsSame(p); }
  bool operator!=(const PkCartPoint& p) const { return !IsSame(p); }
  PkCartPoint operator+(const PkCartPoint& p) const { return {x + p.x, y + p.y}; }
  PkCartPoint operator-(const PkCartPoint& p) const { return {x - p.x, y - p.y}; }
  PkCartPoint operator*(double k) const { return {x * k, y * k}; }
};

/// A point of space.
struct PkCartPoint3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  PkCartPoint3D() = default;
  PkCartPoint3D(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void Init(double ax, double ay, double az) { x = ax; y = ay; z = az; }
  /// Distance to another point.
  double DistanceToPoint(const PkCartPoint3D& p) const;
  /// True when every coordinate agrees within `eps`.
  bool IsSame(const PkCartPoint3D& p, double eps = Math::region) const;
  bool operator==(const PkCartPoint3D& p) const { return IsSame(p); }
  bool operator!=(const PkCartPoint3D& p) const { return !IsSame(p); }

  PkCartPoint3D& Move(const PkVector3D& v);
  /// Turns the point by `angle` about the axis.
  PkCartPoint3D& Rotate(const PkAxis3D& axis, double angle);
  /// Maps the point through the matrix (row convention).
  PkCartPoint3D& Transform(const PkMatrix3D& m);

  PkCartPoint3D operator+(const PkVector3D& v) const;
  PkCartPoint3D operator-(const PkVector3D& v) const;
  PkVector3D operator-(const PkCartPoint3D& p) const;
  PkCartPoint3D& operator+=(const PkVector3D& v) { return Move(v); }
};

/// A vector of space.
struct PkVector3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  PkVector3D() = default;
  PkVector3D(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  /// The vector from `p1` to `p2`.
  PkVector3D(const PkCartPoint3D& p1, const PkCartPoint3D& p2)
      : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}
  explicit PkVector3D(const PkCartPoint3D& p) : x(p.x), y(p.y), z(p.z) {}

  void Init(double ax, double ay, double az) { x = ax; y = ay; z = az; }
  double Length() const;
  double Length2() const { return x * x + y * y + z * z; }
  /// Makes the vector unit length; a vector shorter than `Math::metricRegion`
  /// is left unchanged. Returns the vector.
  PkVector3D& Normalize();
  PkVector3D GetNormalized() const;
  PkVector3D& Invert() { x = -x; y = -y; z = -z; return *this; }
  bool IsZero(double eps = Math::metricRegion) const;
  /// True when every component agrees within `Math::region`.
  bool operator==(const PkVector3D& v) const;
  bool operator!=(const PkVector3D& v) const { return !(*this == v); }
  /// True when parallel (either sense) within `angleEps` radians.
  bool Colinear(const PkVector3D& v, double angleEps = Math::angleRegion) const;
  /// True when perpendicular within `angleEps` radians.
  bool Orthogonal(const PkVector3D& v, double angleEps = Math::angleRegion) const;
  /// Angle to another vector in [0, π].
  double Angle(const PkVector3D& v) const;

  /// Turns the vector by `angle` about the axis direction (through the origin).
  PkVector3D& Rotate(const PkVector3D& axisDir, double angle);
  /// Turns the vector by `angle` about the axis's direction.
  PkVector3D& Rotate(const PkAxis3D& axis, double angle);
  /// Maps the vector through the matrix (rows 0..2; no translation).
  PkVector3D& Transform(const PkMatrix3D& m);

  double operator*(const PkVector3D& v) const { return x * v.x + y * v.y + z * v.z; }  ///< dot
  PkVector3D operator|(const PkVector3D& v) const {                                    ///< cross
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  PkVector3D operator+(const PkVector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
  PkVector3D operator-(const PkVector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
  PkVector3D operator-() const { return {-x, -y, -z}; }
  PkVector3D operator*(double k) const { return {x * k, y * k, z * k}; }
  PkVector3D operator/(double k) const { return {x / k, y / k, z / k}; }
  PkVector3D& operator+=(const PkVector3D& v) { x += v.x; y += v.y; z += v.z; return *this; }
  PkVector3D& operator-=(const PkVector3D& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  PkVector3D& operator*=(double k) { x *= k; y *= k; z *= k; return *this; }
};

/// Single-precision point and vector of the mesh grids.
struct PkFloatPoint3D {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
};
struct PkFloatVector3D {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
};

/// `flag` of a matrix whose kind has not been worked out.
inline constexpr std::uint8_t MB_UNSET = 128;
/// Kind bits of `PkMatrix3D::flag` once worked out (0 = identity).
inline constexpr std::uint8_t MB_IDENTITY = 0;
inline constexpr std::uint8_t MB_TRANSLATE = 1;
inline constexpr std::uint8_t MB_ROTATE = 2;
inline constexpr std::uint8_t MB_SCALE = 4;
inline constexpr std::uint8_t MB_LEFT = 8;
inline constexpr std::uint8_t MB_AFFINE = 16;

/// A 4x4 transform in row-vector form: `el[i][j]` is row i, column j; rows
/// 0..2 are the images of the axes, row 3 the image of the origin, column 3 is
/// (0, 0, 0, 1) for every matrix the kernel builds. `flag` caches the kind of
/// the matrix; every change sets it to `MB_UNSET`.
struct PkMatrix3D {
  double el[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  std::uint8_t flag = MB_IDENTITY;

  PkMatrix3D() = default;
  /// The matrix that places a local frame: its axes in rows 0..2, its origin
  /// in row 3 (local coordinates → global).
  explicit PkMatrix3D(const PkPlacement3D& place) { Init(place); }

  /// Sets the identity.
  PkMatrix3D& Init();
  /// Sets the matrix of a placement (local → global).
  PkMatrix3D& Init(const PkPlacement3D& place);
  /// Sets a pure translation.
  PkMatrix3D& InitMove(const PkVector3D& v);
  /// Sets a pure rotation by `angle` about the axis.
  PkMatrix3D& InitRotate(const PkAxis3D& axis, double angle);

  /// Appends a translation by `v` (applied after the matrix).
  PkMatrix3D& Move(const PkVector3D& v);
  /// Appends a rotation by `angle` about the axis direction through the
  /// global origin (applied after the matrix). A direction within 1e-6 of unit
  /// length is used as it is, a longer or shorter one is normalised.
  PkMatrix3D& RotateAbout(const PkVector3D& axisDir, double angle);
  /// Appends a rotation by `angle` about the line through `p` along `v`.
  PkMatrix3D& Rotate(const PkCartPoint3D& p, const PkVector3D& v, double angle);
  /// Appends a rotation by `angle` about the axis.
  PkMatrix3D& Rotate(const PkAxis3D& axis, double angle);
  /// Appends a uniform scaling about the global origin.
  PkMatrix3D& Scale(double k);
  /// this = this·b (b applied after this).
  PkMatrix3D& Multiply(const PkMatrix3D& b);
  /// The product a·b.
  friend PkMatrix3D operator*(const PkMatrix3D& a, const PkMatrix3D& b);
  /// The inverse, or the identity for a singular matrix (then `ok` is false).
  PkMatrix3D Inverted(bool* ok = nullptr) const;
  /// Inverts in place; false (and the identity) for a singular matrix.
  bool Invert();

  /// Maps a point or a vector.
  PkCartPoint3D TransformPoint(const PkCartPoint3D& p) const;
  PkVector3D TransformVector(const PkVector3D& v) const;

  double Determinant3() const;  ///< determinant of the upper 3x3
  bool IsIdentity(double eps = Math::region) const;
  /// True for a rigid motion (orthonormal rows 0..2, determinant +1, column 3
  /// (0, 0, 0, 1)) within `eps`.
  bool IsRigid(double eps = 1e-9) const;
  /// True for a rigid motion or a mirror with a uniform scale.
  bool IsSimilarity(double eps = 1e-9) const;
  /// Works out `flag` when it is `MB_UNSET` and returns it.
  std::uint8_t CheckFlag();
  bool operator==(const PkMatrix3D& m) const;  ///< elements within `Math::region`
};

/// An axis: a point and a unit direction.
struct PkAxis3D {
  PkCartPoint3D origin;
  PkVector3D axisZ{0.0, 0.0, 1.0};

  PkAxis3D() = default;
  /// Axis through `p` along `v` (normalised).
  PkAxis3D(const PkCartPoint3D& p, const PkVector3D& v);
  /// Axis through `p1` towards `p2`.
  PkAxis3D(const PkCartPoint3D& p1, const PkCartPoint3D& p2);
  /// Axis through two points of the placement's XY plane, from `p1` towards
  /// `p2`.
  PkAxis3D(const PkPlacement3D& place, const PkCartPoint& p1, const PkCartPoint& p2);

  void Init(const PkCartPoint3D& p, const PkVector3D& v);
  const PkCartPoint3D& GetOrigin() const { return origin; }
  const PkVector3D& GetAxisZ() const { return axisZ; }
  void SetOrigin(const PkCartPoint3D& p) { origin = p; }
  /// True when both axes lie on one line: parallel directions (either
  /// sense) within `angleEps` radians and the other origin on this line
  /// within `Math::region`.
  bool Colinear(const PkAxis3D& other, double angleEps = Math::angleRegion) const;
  /// Distance of a point from the line.
  double DistanceToPoint(const PkCartPoint3D& p) const;
  PkAxis3D& Move(const PkVector3D& v);
  PkAxis3D& Transform(const PkMatrix3D& m);
  PkAxis3D& Invert() { axisZ.Invert(); return *this; }
};

/// A local frame of space: origin and orthonormal axes X, Y, Z. Right-handed
/// unless built with the `left` flag.
class PkPlacement3D {
 public:
  /// The global frame.
  PkPlacement3D() = default;
  /// Frame with origin `o`, Z axis `axisZ` and X axis taken from `axisX`.
  PkPlacement3D(const PkCartPoint3D& o, const PkVector3D& axisZ, const PkVector3D& axisX,
                bool left = false) {
    Init(o, axisZ, axisX, left);
  }
  /// Frame through three points (see `Init`).
  PkPlacement3D(const PkCartPoint3D& p0, const PkCartPoint3D& p1, const PkCartPoint3D& p2,
                bool left = false) {
    Init(p0, p1, p2, left);
  }
  /// Frame at `o` with Z axis `axisZ` (see `Init`).
  PkPlacement3D(const PkCartPoint3D& o, const PkVector3D& axisZ, bool arbitrary = true) {
    Init(o, axisZ, arbitrary);
  }

  /// Origin `o`, Z axis `axisZ` (normalised), X axis the part of `axisX`
  /// across Z (normalised), Y = Z × X (or X × Z when `left`). A degenerate X
  /// is replaced as in the point-and-normal form. Returns the placement.
  PkPlacement3D& Init(const PkCartPoint3D& o, const PkVector3D& axisZ, const PkVector3D& axisX,
                      bool left = false);
  /// Origin `p0`, X axis towards `p1`, Y axis in the plane of the three
  /// points on the side of `p2`, Z = X × Y (or its reverse when `left`, with
  /// Y kept). Collinear points keep the axes as far as they are defined.
  PkPlacement3D& Init(const PkCartPoint3D& p0, const PkCartPoint3D& p1, const PkCartPoint3D& p2,
                      bool left = false);
  /// Origin `o` and Z axis `axisZ`. With `arbitrary` the X axis is chosen by
  /// a fixed rule (the global X axis across Z, or the global Y axis when Z is
  /// near X); without it the present X axis is kept as far as it lies across
  /// the new Z axis. Right-handed.
  PkPlacement3D& Init(const PkCartPoint3D& o, const PkVector3D& axisZ, bool arbitrary = true);
  /// Origin `o`, X axis `axisX`, Y axis the part of `axisY` across X; both
  /// normalised; Z = X × Y.
  PkPlacement3D& InitXY(const PkCartPoint3D& o, const PkVector3D& axisX, const PkVector3D& axisY);
  /// Origin `o`, Y axis `axisY`, Z axis the part of `axisZ` across Y; both
  /// normalised; X = Y × Z.
  PkPlacement3D& InitYZ(const PkCartPoint3D& o, const PkVector3D& axisY, const PkVector3D& axisZ);
  /// Origin `o`, Z axis `axisZ`, X axis the part of `axisX` across Z, the Y
  /// axis taken from the right-handed rule; alias of the first `Init`.
  PkPlacement3D& InitXZ(const PkCartPoint3D& o, const PkVector3D& axisX, const PkVector3D& axisZ) {
    return Init(o, axisZ, axisX, false);
  }

  const PkCartPoint3D& GetOrigin() const { return origin_; }
  const PkVector3D& GetAxisX() const { return axisX_; }
  const PkVector3D& GetAxisY() const { return axisY_; }
  const PkVector3D& GetAxisZ() const { return axisZ_; }
  void SetOrigin(const PkCartPoint3D& o) { origin_ = o; }
  /// Sets all four members as they are (no orthogonalisation).
  void SetAll(const PkCartPoint3D& o, const PkVector3D& ax, const PkVector3D& ay,
              const PkVector3D& az);
  /// True when right-handed.
  bool IsRight() const;

  /// The point at local coordinates (x, y, z).
  PkCartPoint3D PointOn(double x, double y, double z = 0.0) const;
  PkCartPoint3D PointOn(const PkCartPoint& p) const { return PointOn(p.x, p.y); }
  /// Local coordinates of a point (its projection onto the XY plane: x, y).
  void PointProjection(const PkCartPoint3D& p, double& x, double& y) const;
  void PointProjection(const PkCartPoint3D& p, double& x, double& y, double& z) const;
  PkCartPoint PointProjection(const PkCartPoint3D& p) const;
  /// Components of a vector along the X and Y (and Z) axes.
  void VectorProjection(const PkVector3D& v, double& x, double& y) const;
  void VectorProjection(const PkVector3D& v, double& x, double& y, double& z) const;
  /// Distance of a point from the XY plane (signed along Z).
  double DistanceToPoint(const PkCartPoint3D& p) const;

  /// Local → global matrix (axes in rows 0..2, origin in row 3).
  PkMatrix3D GetMatrixFrom() const;
  void GetMatrixFrom(PkMatrix3D& m) const { m = GetMatrixFrom(); }
  /// Global → local matrix.
  PkMatrix3D GetMatrixInto() const;
  void GetMatrixInto(PkMatrix3D& m) const { m = GetMatrixInto(); }

  PkPlacement3D& Move(const PkVector3D& v);
  /// Turns the frame (origin and axes) by `angle` about the axis.
  PkPlacement3D& Rotate(const PkAxis3D& axis, double angle);
  /// Turns the frame about its own X, Y or Z axis through its origin.
  PkPlacement3D& RotateAboutX(double angle);
  PkPlacement3D& RotateAboutY(double angle);
  PkPlacement3D& RotateAboutZ(double angle);
  /// Maps the frame through the matrix (axes renormalised).
  PkPlacement3D& Transform(const PkMatrix3D& m);
  /// Turns the Z axis over (and the Y axis with it, staying right-handed).
  PkPlacement3D& Reverse();

  bool operator==(const PkPlacement3D& p) const;

 private:
  PkCartPoint3D origin_{0.0, 0.0, 0.0};
  PkVector3D axisX_{1.0, 0.0, 0.0};
  PkVector3D axisY_{0.0, 1.0, 0.0};
  PkVector3D axisZ_{0.0, 0.0, 1.0};
};

/// An axis-aligned box: `pmin` and `pmax`. A new box is empty (a minimum
/// above its maximum).
struct PkCube {
  PkCartPoint3D pmin{1e300, 1e300, 1e300};
  PkCartPoint3D pmax{-1e300, -1e300, -1e300};

  PkCube() = default;
  PkCube(const PkCartPoint3D& p0, const PkCartPoint3D& p1);

  void SetEmpty();
  bool IsEmpty() const;
  void Set(const PkCartPoint3D& p0, const PkCartPoint3D& p1);
  PkCube& operator|=(const PkCartPoint3D& p);
  PkCube& operator|=(const PkCube& c);
  /// True when the boxes overlap or lie within `eps` of each other on every
  /// axis. An empty box meets nothing.
  bool Intersect(const PkCube& c, double eps = Math::metricRegion) const;
  /// True when the point lies in the box widened by `eps`.
  bool Contains(const PkCartPoint3D& p, double eps = Math::metricRegion) const;
  double GetLengthX() const { return pmax.x - pmin.x; }
  double GetLengthY() const { return pmax.y - pmin.y; }
  double GetLengthZ() const { return pmax.z - pmin.z; }
  double GetXMin() const { return pmin.x; }
  double GetYMin() const { return pmin.y; }
  double GetZMin() const { return pmin.z; }
  double GetXMax() const { return pmax.x; }
  double GetYMax() const { return pmax.y; }
  double GetZMax() const { return pmax.z; }
  PkCartPoint3D GetCentre() const;
  double GetDiagonal() const;
  PkCube& Move(const PkVector3D& v);
};
