// TMtr3D: the 4x4 homogeneous transform of row vectors.
//
// Notation: M[i][j] is row i, column j; rows 0..2 are the images of the unit
// axes (oX, oY, oZ), row 3 the image of the origin (oP); the fourth column
// (dx, dy, dz, dp) is (0, 0, 0, 1) in every matrix the system builds.
#include "Service/Mathemat3d/Mathemat3d.h"

#include <cmath>

#include "Service/Core/KmfData.h"
#include "Service/Mathemat3d/Stream3d.h"

namespace {

constexpr Real LengthEps = TMathDef::LengthEps;

// Leaves a row no longer than LengthEps as it is, since dividing by such a length would blow it up
// or give NaN.
void NormalizeRow(TPoint3D::Point3D& r)
{
  const Real L = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  if (std::fabs(L) <= LengthEps)
    return;
  r.x /= L;
  r.y /= L;
  r.z /= L;
}

/// Divides the four elements that a rotation about one axis wrote by the
/// length of the (cos, sin) pair when it is not 1.
void ScaleRotation(Real L, Real& a, Real& b, Real& c, Real& d)
{
  if (std::fabs(L - 1.0) > 1e-8) {
    a /= L;
    b /= L;
    c /= L;
    d /= L;
  }
}

}  // namespace

TMtr3D::TMtr3D(const TVector3D& x, const TVector3D& y, const TVector3D& z)
{
  Identity();
  oX = x.Data;
  oY = y.Data;
  oZ = z.Data;
}

// Gives the local-to-global matrix: a local point (x, y, z) maps to O + AX*x + AY*y + AZ*z.
// TPlacement3D::GetMtrInto inverts it for the other direction.
TMtr3D::TMtr3D(const TPlacement3D& P)
{
  Identity();
  oX = P.AX.Data;
  oY = P.AY.Data;
  oZ = P.AZ.Data;
  oP = P.O.Data;
}

void TMtr3D::Set(const TMtr3D& A)
{
  for (int i = 0; i < 16; ++i)
    V[i] = A.V[i];
}

void TMtr3D::Set(const TPoint3D& iO, const TVector3D& iAX, const TVector3D& iAY)
{
  Identity();
  oP = iO.Data;
  TVector3D X(iAX);
  X.Normalize();
  TVector3D Y(iAY);
  // Removes from iAY its part along X, which must already be of unit length. For iAX (2, 0, 0) and
  // iAY (3, 4, 0), k = 3 and the remainder (0, 4, 0) ends as (0, 1, 0).
  const Real k = X * iAY;
  Y.x = iAY.x - X.x * k;
  Y.y = iAY.y - X.y * k;
  Y.z = iAY.z - X.z * k;
  Y.Normalize();
  oX = X.Data;
  oY = Y.Data;
  oZ = (X | Y).Data;
}

Boolean TMtr3D::operator==(const TMtr3D& A) const
{
  // The negated <= makes a NaN element count as unequal; a plain > would let it pass.
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(V[i] - A.V[i]) <= 2e-6))
      return false;
  return true;
}

void TMtr3D::Get(TPlacement3D& P) const
{
  P.AX.Set(oX);
  P.AY.Set(oY);
  P.AZ.Set(oZ);
  P.O = TPoint3D(oP);
}

void TMtr3D::Zero()
{
  for (int i = 0; i < 16; ++i)
    V[i] = 0.0;
}

void TMtr3D::Identity()
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      M[i][j] = i == j ? 1.0 : 0.0;
}

// Like the other two axis rotations, replaces the matrix instead of appending to it. With (0, 1)
// the X axis goes to Y; a pair such as (3, 4), of length 5, is stored as 0.6 and 0.8.
TMtr3D& TMtr3D::RotAxleZ(Real RCos, Real RSin)
{
  const Real L = std::sqrt(RCos * RCos + RSin * RSin);
  Identity();
  M[0][0] = RCos;
  M[0][1] = RSin;
  M[1][0] = -RSin;
  M[1][1] = RCos;
  ScaleRotation(L, M[0][0], M[0][1], M[1][0], M[1][1]);
  return *this;
}

TMtr3D& TMtr3D::RotAxleY(Real RCos, Real RSin)
{
  const Real L = std::sqrt(RCos * RCos + RSin * RSin);
  Identity();
  M[0][0] = RCos;
  M[0][2] = -RSin;
  M[2][0] = RSin;
  M[2][2] = RCos;
  ScaleRotation(L, M[0][0], M[0][2], M[2][0], M[2][2]);
  return *this;
}

TMtr3D& TMtr3D::RotAxleX(Real RCos, Real RSin)
{
  const Real L = std::sqrt(RCos * RCos + RSin * RSin);
  Identity();
  M[1][1] = RCos;
  M[1][2] = RSin;
  M[2][1] = -RSin;
  M[2][2] = RCos;
  ScaleRotation(L, M[1][1], M[1][2], M[2][1], M[2][2]);
  return *this;
}

TMtr3D& TMtr3D::IdentityMove(Real x, Real y, Real z)
{
  Identity();
  oP.x = x;
  oP.y = y;
  oP.z = z;
  return *this;
}

// For row vectors the product A*B applies A first and B second.
void TMtr3D::Multiply(const TMtr3D& A, const TMtr3D& B)
{
  // Formed in a local matrix, so that A or B may be this matrix.
  TMtr3D R;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      R.M[i][j] = A.M[i][0] * B.M[0][j] + A.M[i][1] * B.M[1][j] + A.M[i][2] * B.M[2][j] + A.M[i][3] * B.M[3][j];
  Set(R);
}

void TMtr3D::Multiply(const TMtr3D& B)
{
  const TMtr3D A(*this);
  Multiply(A, B);
}

void TMtr3D::Multiply(Real k)
{
  for (int i = 0; i < 16; ++i)
    V[i] *= k;
}

// Adds the product B*A, in that order, to what the matrix already holds; call Zero() first to get
// the product alone. The copies let A or B be this matrix.
void TMtr3D::Multiply2(const TMtr3D& A, const TMtr3D& B)
{
  const TMtr3D a(A);
  const TMtr3D b(B);
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 4; ++r)
      M[r][i] = M[r][i] + a.M[0][i] * b.M[r][0] + a.M[1][i] * b.M[r][1] + a.M[2][i] * b.M[r][2] +
                a.M[3][i] * b.M[r][3];
}

// Inverts by cofactors: the transposed cofactors are divided by the determinant, and the 2x2
// minors are shared among them. A singular matrix is replaced by the identity and gives false, so
// its old contents are lost.
Boolean TMtr3D::Inversion()
{
  const Real(&m)[4][4] = M;
  // 2x2 minors of rows 2 and 3 (columns 01, 02, 03, 12, 13, 23).
  const Real c0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
  const Real c1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
  const Real c2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
  const Real c3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
  const Real c4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
  const Real c5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
  // 2x2 minors of rows 0 and 1.
  const Real s0 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const Real s1 = m[0][0] * m[1][2] - m[0][2] * m[1][0];
  const Real s2 = m[0][0] * m[1][3] - m[0][3] * m[1][0];
  const Real s3 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  const Real s4 = m[0][1] * m[1][3] - m[0][3] * m[1][1];
  const Real s5 = m[0][2] * m[1][3] - m[0][3] * m[1][2];

  Real C[4][4];  // cofactors
  C[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
  C[0][1] = -(m[1][0] * c5 - m[1][2] * c2 + m[1][3] * c1);
  C[0][2] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
  C[0][3] = -(m[1][0] * c3 - m[1][1] * c1 + m[1][2] * c0);

  const Real D = m[0][0] * C[0][0] + m[0][1] * C[0][1] + m[0][2] * C[0][2] + m[0][3] * C[0][3];
  // Only an exact zero or NaN is refused: three axes scaled by 1e-3 give D = 1e-9 and are still
  // inverted.
  if (D == 0.0 || std::isnan(D)) {
    Identity();
    return false;
  }

  C[1][0] = -(m[0][1] * c5 - m[0][2] * c4 + m[0][3] * c3);
  C[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
  C[1][2] = -(m[0][0] * c4 - m[0][1] * c2 + m[0][3] * c0);
  C[1][3] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
  C[2][0] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
  C[2][1] = -(m[3][0] * s5 - m[3][2] * s2 + m[3][3] * s1);
  C[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
  C[2][3] = -(m[3][0] * s3 - m[3][1] * s1 + m[3][2] * s0);
  C[3][0] = -(m[2][1] * s5 - m[2][2] * s4 + m[2][3] * s3);
  C[3][1] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
  C[3][2] = -(m[2][0] * s4 - m[2][1] * s2 + m[2][3] * s0);
  C[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;

  const Real k = 1.0 / D;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      M[i][j] = C[j][i] * k;
  return true;
}

void TMtr3D::Normalize()
{
  NormalizeRow(oX);
  NormalizeRow(oY);
  NormalizeRow(oZ);
}

// Takes dot products with the rows, where TPoint3D::Mtr uses the columns, so the 3x3 part acts
// transposed. After RotAxleZ(0, 1), Mtr takes (1, 0, 0) to (0, 1, 0) but Trans takes it to (0, -1,
// 0). The offset is the fourth column, not oP.
void TMtr3D::Trans(const TPoint3D& A, TPoint3D& Result) const
{
  const TPoint3D a(A);
  Result.x = M[0][0] * a.x + M[0][1] * a.y + M[0][2] * a.z + dx;
  Result.y = M[1][0] * a.x + M[1][1] * a.y + M[1][2] * a.z + dy;
  Result.z = M[2][0] * a.x + M[2][1] * a.y + M[2][2] * a.z + dz;
}

void TMtr3D::Trans2(const TPoint3D& A, TPoint3D& Result) const
{
  const TPoint3D a(A);
  Result.x = M[0][0] * a.x + M[0][1] * a.y + M[0][2] * a.z + oP.x;
  Result.y = M[1][0] * a.x + M[1][1] * a.y + M[1][2] * a.z + oP.y;
  Result.z = M[2][0] * a.x + M[2][1] * a.y + M[2][2] * a.z + oP.z;
}

void TMtr3D::Trans(const TVector3D& V, TVector3D& Result) const
{
  const TVector3D a(V);
  Result.x = M[0][0] * a.x + M[0][1] * a.y + M[0][2] * a.z;
  Result.y = M[1][0] * a.x + M[1][1] * a.y + M[1][2] * a.z;
  Result.z = M[2][0] * a.x + M[2][1] * a.y + M[2][2] * a.z;
}

void TMtr3D::Move(const TVector3D& to)
{
  oP.x += to.x;
  oP.y += to.y;
  oP.z += to.z;
}

// Builds the axis-angle rotation, angle in radians, and appends it, so oP turns about the global
// origin along with the axes. For axis (0, 0, 1) the block equals that of RotAxleZ(c, s).
void TMtr3D::RotateAbout(const TVector3D& axisDir, Real angle)
{
  const Real c = std::cos(angle);
  const Real s = std::sin(angle);
  TVector3D u(axisDir);
  const Real L = u.Len();
  if (L > LengthEps && std::fabs(L - 1.0) > 1e-6)
    u /= L;
  const Real x = u.x, y = u.y, z = u.z;
  const Real m = 1.0 - c;

  // Only the 3x3 block is written below. The fourth row and column stay as the default constructor
  // leaves them, and must be those of the identity for oP to pass through the product correctly.
  TMtr3D R;
  R.M[0][0] = x * x + (1.0 - x * x) * c;
  R.M[0][1] = m * x * y + z * s;
  R.M[0][2] = m * x * z - y * s;
  R.M[1][0] = m * x * y - z * s;
  R.M[1][1] = y * y + (1.0 - y * y) * c;
  R.M[1][2] = m * y * z + x * s;
  R.M[2][0] = m * x * z + y * s;
  R.M[2][1] = m * y * z - x * s;
  R.M[2][2] = z * z + (1.0 - z * z) * c;
  Multiply(R);
}

void TMtr3D::Rotate(const TPoint3D& P, const TVector3D& V, Real angle)
{
  const Real vv = V * V;
  const Real w = vv > 1e-6 ? vv : 1.0;
  // Makes q the foot of the perpendicular from the origin to the axis: P (1, 2, 5) and V (0, 0, 2)
  // give t = -10/4 = -2.5 and q (1, 2, 0). For a very short V, w is 1 and q is merely some point
  // of the axis, which is all the shift needs.
  const Real t = -(TVector3D(P) * V) / w;
  TPoint3D q(P);
  q.Move(V, t);
  // RotateAbout turns about the origin, so the axis is brought there and put back afterwards.
  // Translation does not affect the axis rows, so only oP changes.
  oP.x -= q.x;
  oP.y -= q.y;
  oP.z -= q.z;
  RotateAbout(V, angle);
  oP.x += q.x;
  oP.y += q.y;
  oP.z += q.z;
}

// Expects a global-to-local matrix, as from TPlacement3D::GetMtrInto, and moves P along V to the
// local plane z = 0. Returns false, with R untouched, when V is nearly parallel to that plane.
// Local p (1, 2, 6) and v (1, 0, -2) give t = 3 and R (4, 2).
Boolean TMtr3D::DirectPointProjection(const TPoint3D& P, const TVector3D& V, TPoint2D& R) const
{
  TVector3D v(V);
  v.Mtr(*this);
  const Real h = 1e-6 * v.MaxFactor();
  if (std::fabs(v.z) <= h)
    return false;
  TPoint3D p(P);
  p.Mtr(*this);
  const Real t = -p.z / v.z;
  R.x = p.x + v.x * t;
  R.y = p.y + v.y * t;
  return true;
}

void TMtr3D::toStream(TKmfData& S) const
{
  for (int i = 0; i < 16; ++i)
    Mathemat3dStream::Put(S, V[i]);
}

// Must read in the order toStream writes.
void TMtr3D::fromStream(TKmfData& S)
{
  for (int i = 0; i < 16; ++i)
    Mathemat3dStream::Get(S, V[i]);
}

std::vector<Real>* TMtr3D::to(std::vector<Real>& iV) const
{
  iV.assign(V, V + 16);
  return &iV;
}

Boolean TMtr3D::from(const std::vector<Real>& iV)
{
  if (iV.size() != 16)
    return false;
  for (int i = 0; i < 16; ++i)
    V[i] = iV[i];
  return true;
}

// ---------------------------------------------------------------- applying a matrix

void TPoint3D::Mtr(const TMtr3D& mtr)
{
  // The old coordinates are kept because x is overwritten before y and z are computed from it.
  const Real ox = x, oy = y, oz = z;
  x = ox * mtr.M[0][0] + oy * mtr.M[1][0] + oz * mtr.M[2][0] + mtr.M[3][0];
  y = ox * mtr.M[0][1] + oy * mtr.M[1][1] + oz * mtr.M[2][1] + mtr.M[3][1];
  z = ox * mtr.M[0][2] + oy * mtr.M[1][2] + oz * mtr.M[2][2] + mtr.M[3][2];
}

// Leaves out row 3, because a direction does not change under translation.
void TVector3D::Mtr(const TMtr3D& mtr)
{
  const Real ox = x, oy = y, oz = z;
  x = ox * mtr.M[0][0] + oy * mtr.M[1][0] + oz * mtr.M[2][0];
  y = ox * mtr.M[0][1] + oy * mtr.M[1][1] + oz * mtr.M[2][1];
  z = ox * mtr.M[0][2] + oy * mtr.M[1][2] + oz * mtr.M[2][2];
}
