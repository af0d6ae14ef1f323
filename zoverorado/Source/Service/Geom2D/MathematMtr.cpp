// The 3x3 plane transform: placements, elementary factors, products,
// determinant and inverse, and the 72-byte stream form.
#include "Service/Geom2D/Mathemat.h"

#include "Service/Core/KmfData.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

// Builds plane transforms and combines them, with points as row vectors, so the left factor of a
// product acts first. Placement and the Init and Symmetry forms set up a matrix from scratch.
// Move, Rotate, Scale and Shift change its columns in place, which adds a step after those already
// held, while PreMultiply and drMtr put one in front. Determinant and inverse both rest on the
// cofactors of Delta. Element access counts on from AX.x through nine adjacent reals, hence the
// size and layout checks.
static_assert(sizeof(TMtr2D) == 9 * sizeof(Real), "TMtr2D holds exactly nine reals");
static_assert(std::is_standard_layout_v<TMtr2D>);

const TMtr2D TMtr2D::identity;

namespace {
constexpr Real kNeutral = 1e-10;  // a factor this close to neutral is skipped

// Scale and turn go into AX and AY and the move into O, so (x, y) itself is not scaled. With Angle
// 90, Scale 2 and (10, 0), the point (1, 0) maps to (10, 2).
TMtr2D Placement(Real x, Real y, Real Angle, Real Scale)
{
  const Real a = Angle * TMathDef::DEGRAD;
  Real c = std::cos(a), s = std::sin(a);
  const Real l = std::sqrt(c * c + s * s);
  if (l > TMathDef::metricPrecision) {
    c /= l;
    s /= l;
  }
  const Real S = std::fabs(Scale - 1) <= kNeutral ? 1 : Scale;
  TMtr2D K;
  K.AX.Set(S * c, S * s);
  K.AY.Set(-S * s, S * c);
  K.O.Set(x, y);
  return K;
}

TMtr2D Translation(Real dx, Real dy)
{
  TMtr2D T;
  T.O.Set(dx, dy);
  return T;
}
}  // namespace

TMtr2D::TMtr2D(Real x, Real y, Real Angle, Real Scale) { *this = Placement(x, y, Angle, Scale); }

TMtr2D& TMtr2D::Init()
{
  *this = TMtr2D();
  return *this;
}

// Carries pc to the origin, turns there and carries it back. A quarter turn about (1, 0) takes (2,
// 0) through (1, 0) and (0, 1) to (1, 1).
TMtr2D& TMtr2D::Init(const TPoint2D& pc, Real angle)
{
  TMtr2D R;
  const Real c = std::cos(angle), s = std::sin(angle);
  R.AX.Set(c, s);
  R.AY.Set(-s, c);
  TMtr2D tmp;
  Multiply(Translation(-pc.x, -pc.y), R, tmp);
  Multiply(tmp, Translation(pc.x, pc.y), *this);
  return *this;
}

TMtr2D& TMtr2D::Init(const TPoint2D& pc, Real sx, Real sy)
{
  TMtr2D S;
  S.AX.x = std::fabs(sx - 1) <= kNeutral ? 1 : sx;
  S.AY.y = std::fabs(sy - 1) <= kNeutral ? 1 : sy;
  TMtr2D tmp;
  Multiply(Translation(-pc.x, -pc.y), S, tmp);
  Multiply(tmp, Translation(pc.x, pc.y), *this);
  return *this;
}

// Turns dir onto the x axis, negates y and turns back. dir must be longer than 2e-6, because
// Normalize leaves a shorter one unscaled.
TMtr2D& TMtr2D::Symmetry(const TPoint2D& p0, const TVector2D& dir)
{
  TVector2D d = dir;
  d.Normalize();
  TMtr2D R, Rinv, F, tmp;
  R.AX.Set(d.x, d.y);
  R.AY.Set(-d.y, d.x);
  Rinv.AX.Set(d.x, -d.y);
  Rinv.AY.Set(d.y, d.x);
  F.AY.y = -1;
  Multiply(Rinv, F, tmp);
  Multiply(tmp, R, *this);
  // Chooses O so that p0 maps to itself. For a horizontal line through (0, 3), O.y is 3 + 3 = 6
  // and (0, 5) goes to (0, 1).
  O.x = p0.x - (p0.x * AX.x + p0.y * AY.x);
  O.y = p0.y - (p0.x * AX.y + p0.y * AY.y);
  return *this;
}

void TMtr2D::Multiply(const TMtr2D& m1, const TMtr2D& m2, TMtr2D& R)
{
  for (Integer i = 0; i < 3; ++i)
    for (Integer j = 0; j < 3; ++j) {
      Real sum = 0;
      for (Integer k = 0; k < 3; ++k)
        sum += m1.M(i, k) * m2.M(k, j);
      R.M(i, j) = sum;
    }
}

TMtr2D& TMtr2D::PreMultiply(const TMtr2D& m)
{
  // A separate result is needed because Multiply still reads its factors while writing R; it also
  // lets m be this same matrix.
  TMtr2D R;
  Multiply(m, *this, R);
  *this = R;
  return *this;
}

TMtr2D& TMtr2D::PostMultiply(const TMtr2D& m)
{
  TMtr2D R;
  Multiply(*this, m, R);
  *this = R;
  return *this;
}

TMtr2D operator*(const TMtr2D& a, const TMtr2D& b)
{
  TMtr2D R;
  TMtr2D::Multiply(a, b, R);
  return R;
}

TMtr2D& TMtr2D::Move(Real mx, Real my)
{
  for (Integer i = 0; i < 3; ++i) {
    M(i, 0) = M(i, 0) + M(i, 2) * mx;
    M(i, 1) = M(i, 1) + M(i, 2) * my;
  }
  return *this;
}

TMtr2D& TMtr2D::Rotate(Real angle)
{
  const Real c = std::cos(angle), s = std::sin(angle);
  // The row of O turns as well, so the rotation is about the plane's origin: O = (5, 0) becomes
  // (0, 5) after a quarter turn.
  for (Integer i = 0; i < 3; ++i) {
    const Real rx = M(i, 0), ry = M(i, 1);
    M(i, 0) = rx * c - ry * s;
    M(i, 1) = rx * s + ry * c;
  }
  return *this;
}

TMtr2D& TMtr2D::Rotate(const TVector2D& dir)
{
  TVector2D d = dir;
  d.Normalize();
  const Real c = d.x, s = d.y;
  for (Integer i = 0; i < 3; ++i) {
    const Real rx = M(i, 0), ry = M(i, 1);
    M(i, 0) = rx * c - ry * s;
    M(i, 1) = rx * s + ry * c;
  }
  return *this;
}

TMtr2D& TMtr2D::Rotate(const TPoint2D& P, const TVector2D& dir)
{
  TVector2D d = dir;
  d.Normalize();
  const Real c = d.x, s = d.y;
  TMtr2D K;
  K.AX.Set(c, s);
  K.AY.Set(-s, c);
  // P is the fixed point: this O cancels what the turn alone does to P.
  K.O.Set(P.x - c * P.x + s * P.y, P.y - s * P.x - c * P.y);
  return PostMultiply(K);
}

TMtr2D& TMtr2D::Scale(Real s)
{
  if (std::fabs(s - 1) <= kNeutral)
    return *this;
  // O is scaled too, so an earlier move by (10, 0) becomes (20, 0) for s = 2.
  for (Integer i = 0; i < 3; ++i) {
    M(i, 0) *= s;
    M(i, 1) *= s;
  }
  return *this;
}

TMtr2D& TMtr2D::ScaleX(Real s)
{
  if (std::fabs(s - 1) <= kNeutral)
    return *this;
  for (Integer i = 0; i < 3; ++i)
    M(i, 0) *= s;
  return *this;
}

TMtr2D& TMtr2D::ScaleY(Real s)
{
  if (std::fabs(s - 1) <= kNeutral)
    return *this;
  for (Integer i = 0; i < 3; ++i)
    M(i, 1) *= s;
  return *this;
}

TMtr2D& TMtr2D::Shift(Real sh)
{
  if (std::fabs(sh) <= kNeutral)
    return *this;
  for (Integer i = 0; i < 3; ++i) {
    // Both old values are kept, since the second sum needs the x that the first overwrites. The
    // factor has determinant 1 - sh * sh, so sh = 1 or -1 flattens the plane to a line.
    const Real rx = M(i, 0), ry = M(i, 1);
    M(i, 0) = rx + sh * ry;
    M(i, 1) = sh * rx + ry;
  }
  return *this;
}

TMtr2D& TMtr2D::ShiftX(Real sh)
{
  if (std::fabs(sh) <= kNeutral)
    return *this;
  for (Integer i = 0; i < 3; ++i)
    M(i, 0) = M(i, 0) + sh * M(i, 1);
  return *this;
}

TMtr2D& TMtr2D::ShiftY(Real sh)
{
  if (std::fabs(sh) <= kNeutral)
    return *this;
  for (Integer i = 0; i < 3; ++i)
    M(i, 1) = sh * M(i, 0) + M(i, 1);
  return *this;
}

TMtr2D& TMtr2D::drMtr(Real x, Real y, Real Angle, Real Scale) { return PreMultiply(Placement(x, y, Angle, Scale)); }

Real TMtr2D::GetScaleX() const { return std::sqrt(M(0, 0) * M(0, 0) + M(1, 0) * M(1, 0) + M(2, 0) * M(2, 0)); }

Real TMtr2D::GetScaleY() const { return std::sqrt(M(0, 1) * M(0, 1) + M(1, 1) * M(1, 1) + M(2, 1) * M(2, 1)); }

Real TMtr2D::Delta(Integer line, Integer column, Integer dim) const
{
  const Real sign = (line + column) % 2 == 0 ? 1 : -1;
  // In a 2x2 block the minor is the single opposite element, which ends the recursion.
  if (dim == 2)
    return sign * M(1 - line, 1 - column);
  if (dim <= 1)
    return 0;
  TMtr2D minor;
  for (Integer i = 0, mi = 0; i < dim; ++i) {
    if (i == line)
      continue;
    for (Integer j = 0, mj = 0; j < dim; ++j) {
      if (j == column)
        continue;
      minor.M(mi, mj) = M(i, j);
      ++mj;
    }
    ++mi;
  }
  Real det = 0;
  // Expands the minor along its first row. Delta(0, 1, 3) comes to -(M10 * M22 - M12 * M20).
  for (Integer i = 0; i < dim - 1; ++i)
    det += minor.M(0, i) * minor.Delta(0, i, dim - 1);
  return sign * det;
}

Real TMtr2D::Det(Integer dim) const
{
  Real det = 0;
  for (Integer i = 0; i < dim; ++i)
    det += M(0, i) * Delta(0, i, dim);
  return det;
}

void TMtr2D::Div(TMtr2D& m) const
{
  const Real det = M(0, 0) * Delta(0, 0, 3) + M(0, 1) * Delta(0, 1, 3) + M(0, 2) * Delta(0, 2, 3);
  TMtr2D r;
  // Cofactors are stored transposed, (i, j) into (j, i), as the inverse requires. Collecting them
  // in r allows m to be this matrix; the determinant must not be zero.
  for (Integer i = 0; i < 3; ++i)
    for (Integer j = 0; j < 3; ++j)
      r.M(j, i) = Delta(i, j, 3) / det;
  m = r;
}

void TMtr2D::Adj()
{
  TMathDef::Swap(M(0, 1), M(1, 0));
  TMathDef::Swap(M(0, 2), M(2, 0));
  TMathDef::Swap(M(1, 2), M(2, 1));
}

void TMtr2D::toStream(TKmfData& S) const
{
  // Row by row, the order in which fromStream reads them back.
  for (Integer i = 0; i < 9; ++i)
    S.Write(V()[i]);
}

void TMtr2D::fromStream(TKmfData& S)
{
  for (Integer i = 0; i < 9; ++i)
    S.Read(V()[i]);
}
