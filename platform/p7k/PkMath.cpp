// Value types of the kernel: points, vectors, matrices, axes, placements, boxes.
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkThreadLoops.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <OSD_Parallel.hxx>

namespace {

// Atomic, so the mode can be set on one thread and read on another without a data race. It is held
// as an int and cast back to the enum on reading.
std::atomic<int> gMultithreadedMode{mtm_Off};

#if defined(__SANITIZE_THREAD__)
// GCC announces the sanitizer with a macro, Clang through `__has_feature`; both routes end in the
// same define.
#define ZV_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZV_THREAD_SANITIZED 1
#endif
#endif
#ifdef ZV_THREAD_SANITIZED
// Under ThreadSanitizer the parallel loops run on OpenCASCADE's own thread
// pool, whose hand-over and waits go through the POSIX calls the sanitizer
// sees, so that a race in the loops' bodies is told from their ordering.
const bool gOcctThreads = [] {
  // Runs while this unit's statics are initialised; the constant exists only to trigger the call.
  OSD_Parallel::SetUseOcctThreads(Standard_True);
  return true;
}();
#endif

// Rotation by `angle` about the unit axis u (right-handed), row-vector form.
void RotationMatrix(const PkVector3D& u, double angle, double r[3][3]) {
  // Expects a unit axis. A quarter turn about Z has c = 0, s = 1, m = 1, so row 0 becomes (0, 1,
  // 0): X goes to Y.
  const double c = std::cos(angle), s = std::sin(angle), m = 1.0 - c;
  const double x = u.x, y = u.y, z = u.z;
  r[0][0] = x * x + (1 - x * x) * c; r[0][1] = m * x * y + z * s;     r[0][2] = m * x * z - y * s;
  r[1][0] = m * x * y - z * s;     r[1][1] = y * y + (1 - y * y) * c; r[1][2] = m * y * z + x * s;
  r[2][0] = m * x * z + y * s;     r[2][1] = m * y * z - x * s;     r[2][2] = z * z + (1 - z * z) * c;
}

PkVector3D UnitAxis(const PkVector3D& v) {
  const double l = v.Length();
  // A length within 1e-6 of one is left alone, so a unit axis is not disturbed by another rounding
  // division.
  if (l > Math::metricRegion && std::fabs(l - 1.0) > 1e-6) return v / l;
  return v;
}

// A unit vector across `z` by the fixed rule: the global X axis across z, or
// the global Y axis when z is close to X.
PkVector3D ArbitraryX(const PkVector3D& z) {
  // `z` must be unit length. The 0.9 limit keeps the reference well away from parallel: at |z.x|
  // just under 0.9 the part of X across z is still about 0.44 long, so normalising it is well
  // conditioned.
  PkVector3D ref = std::fabs(z.x) < 0.9 ? PkVector3D(1, 0, 0) : PkVector3D(0, 1, 0);
  PkVector3D x = ref - z * (ref * z);
  return x.Normalize();
}

bool IsOrthonormalFrame(const PkPlacement3D& p) {
  const PkVector3D &x = p.GetAxisX(), &y = p.GetAxisY(), &z = p.GetAxisZ();
  // Squared lengths and dot products are compared, which needs no square roots. Handedness is not
  // tested, so a left-handed frame passes as well.
  constexpr double e = 1e-9;
  return std::fabs(x.Length2() - 1) <= e && std::fabs(y.Length2() - 1) <= e &&
         std::fabs(z.Length2() - 1) <= e && std::fabs(x * y) <= e && std::fabs(x * z) <= e &&
         std::fabs(y * z) <= e;
}

}  // namespace

void PkSetMultithreadedMode(PkeMultithreadedMode mode) { gMultithreadedMode.store(mode); }
PkeMultithreadedMode PkGetMultithreadedMode() {
  return static_cast<PkeMultithreadedMode>(gMultithreadedMode.load());
}

// With several threads the calls come in no fixed order and may overlap, so `body` must not depend
// on another index having run.
void PkParallelFor(int n, const std::function<void(int)>& body) {
  if (n <= 0) return;
  // The last argument forces single-threaded running: it is set when parallel loops are off, and
  // for a single item, which has nothing to share out.
  OSD_Parallel::For(0, n, [&](int k) { body(k); }, !PkLoopsParallel() || n < 2);
}

// ---- PkCartPoint ---------------------------------------------------------------

double PkCartPoint::DistanceToPoint(const PkCartPoint& p) const { return std::hypot(x - p.x, y - p.y); }
// Each coordinate is tested separately, so the accepted region is a square and the points may be
// up to eps·√2 apart. Equality built on this is not transitive: a chain of near points can end far
// from its start.
bool PkCartPoint::IsSame(const PkCartPoint& p, double eps) const {
  return std::fabs(x - p.x) <= eps && std::fabs(y - p.y) <= eps;
}

// ---- PkCartPoint3D -------------------------------------------------------------

double PkCartPoint3D::DistanceToPoint(const PkCartPoint3D& p) const {
  return std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) + (z - p.z) * (z - p.z));
}
bool PkCartPoint3D::IsSame(const PkCartPoint3D& p, double eps) const {
  return std::fabs(x - p.x) <= eps && std::fabs(y - p.y) <= eps && std::fabs(z - p.z) <= eps;
}
PkCartPoint3D& PkCartPoint3D::Move(const PkVector3D& v) {
  x += v.x; y += v.y; z += v.z;
  return *this;
}
// Goes through a full matrix because the axis need not pass through the origin. For many points
// about one axis, building the matrix once and calling `Transform` gives the same result with less
// work.
PkCartPoint3D& PkCartPoint3D::Rotate(const PkAxis3D& axis, double angle) {
  PkMatrix3D m;
  m.InitRotate(axis, angle);
  return Transform(m);
}
PkCartPoint3D& PkCartPoint3D::Transform(const PkMatrix3D& m) {
  *this = m.TransformPoint(*this);
  return *this;
}
PkCartPoint3D PkCartPoint3D::operator+(const PkVector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
PkCartPoint3D PkCartPoint3D::operator-(const PkVector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
PkVector3D PkCartPoint3D::operator-(const PkCartPoint3D& p) const { return {x - p.x, y - p.y, z - p.z}; }

// ---- PkVector3D ----------------------------------------------------------------

double PkVector3D::Length() const { return std::sqrt(x * x + y * y + z * z); }
PkVector3D& PkVector3D::Normalize() {
  const double l = Length();
  // The limit is the complement of the default `IsZero` test, so a vector that is not `IsZero()`
  // does get normalised here. The placement builders rely on that pairing.
  if (l > Math::metricRegion) { x /= l; y /= l; z /= l; }
  return *this;
}
PkVector3D PkVector3D::GetNormalized() const {
  PkVector3D v(*this);
  return v.Normalize();
}
bool PkVector3D::IsZero(double eps) const { return Length() <= eps; }
// The comparison is strict here, while `IsSame` of the points accepts a difference equal to its
// tolerance.
bool PkVector3D::operator==(const PkVector3D& v) const {
  return std::fabs(x - v.x) < Math::region && std::fabs(y - v.y) < Math::region &&
         std::fabs(z - v.z) < Math::region;
}
bool PkVector3D::Colinear(const PkVector3D& v, double angleEps) const {
  const double l1 = Length(), l2 = v.Length();
  if (l1 <= Math::metricRegion || l2 <= Math::metricRegion) return false;
  // |a×b| / (|a||b|) is the sine of the angle, which is equally small near 0 and near π, hence
  // either sense passes. The tolerance is capped at a quarter turn because the sine falls again
  // beyond it.
  return ((*this) | v).Length() / (l1 * l2) <= std::sin(std::min(angleEps, Math::PI / 2));
}
bool PkVector3D::Orthogonal(const PkVector3D& v, double angleEps) const {
  const double l1 = Length(), l2 = v.Length();
  if (l1 <= Math::metricRegion || l2 <= Math::metricRegion) return false;
  // The normalised dot product is the cosine of the angle, which equals the sine of the deviation
  // from a right angle, so it is compared with the sine of the tolerance.
  return std::fabs((*this) * v) / (l1 * l2) <= std::sin(std::min(angleEps, Math::PI / 2));
}
double PkVector3D::Angle(const PkVector3D& v) const {
  const double c = ((*this) | v).Length();
  // Both arguments carry the same factor |a||b|, so no normalising is needed, and the result stays
  // accurate near 0 and π where an arc cosine loses digits. For (1,0,0) and (0,2,0) this is
  // atan2(2, 0) = π/2.
  return std::atan2(c, (*this) * v);
}
PkVector3D& PkVector3D::Rotate(const PkVector3D& axisDir, double angle) {
  PkMatrix3D m;
  m.RotateAbout(axisDir, angle);
  return Transform(m);
}
// The axis origin plays no part, since a vector has no position.
PkVector3D& PkVector3D::Rotate(const PkAxis3D& axis, double angle) { return Rotate(axis.axisZ, angle); }
PkVector3D& PkVector3D::Transform(const PkMatrix3D& m) {
  *this = m.TransformVector(*this);
  return *this;
}

// ---- PkMatrix3D ----------------------------------------------------------------

PkMatrix3D& PkMatrix3D::Init() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) el[i][j] = i == j ? 1.0 : 0.0;
  // The kind is known here, so the flag is set outright instead of being left for `CheckFlag`.
  flag = MB_IDENTITY;
  return *this;
}

PkMatrix3D& PkMatrix3D::Init(const PkPlacement3D& place) {
  const PkVector3D& ax = place.GetAxisX();
  const PkVector3D& ay = place.GetAxisY();
  const PkVector3D& az = place.GetAxisZ();
  const PkCartPoint3D& o = place.GetOrigin();
  // The axes are copied as they stand: a skewed frame gives a skewed matrix and a left-handed one
  // a negative determinant.
  el[0][0] = ax.x; el[0][1] = ax.y; el[0][2] = ax.z; el[0][3] = 0;
  el[1][0] = ay.x; el[1][1] = ay.y; el[1][2] = ay.z; el[1][3] = 0;
  el[2][0] = az.x; el[2][1] = az.y; el[2][2] = az.z; el[2][3] = 0;
  el[3][0] = o.x;  el[3][1] = o.y;  el[3][2] = o.z;  el[3][3] = 1;
  flag = MB_UNSET;
  return *this;
}

PkMatrix3D& PkMatrix3D::InitMove(const PkVector3D& v) {
  Init();
  return Move(v);
}

PkMatrix3D& PkMatrix3D::InitRotate(const PkAxis3D& axis, double angle) {
  Init();
  return Rotate(axis, angle);
}

// Gives the same as multiplying by a translation on the right when rows 0..2 end in 0. After a
// scale by 2, a move by (1,0,0) takes the point (1,0,0) to x = 3, not 4, because the move is not
// scaled.
PkMatrix3D& PkMatrix3D::Move(const PkVector3D& v) {
  // Row convention: the translation applies after the matrix, scaled by dp.
  el[3][0] += v.x * el[3][3];
  el[3][1] += v.y * el[3][3];
  el[3][2] += v.z * el[3][3];
  flag = MB_UNSET;
  return *this;
}

PkMatrix3D& PkMatrix3D::RotateAbout(const PkVector3D& axisDir, double angle) {
  double r[3][3];
  RotationMatrix(UnitAxis(axisDir), angle, r);
  PkMatrix3D rot;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot.el[i][j] = r[i][j];
  rot.flag = MB_UNSET;
  // The product turns row 3 too: after a move by (1,0,0), a quarter turn about Z leaves the
  // translation at (0,1,0).
  return Multiply(rot);
}

PkMatrix3D& PkMatrix3D::Rotate(const PkCartPoint3D& p, const PkVector3D& v, double angle) {
  // q: the point of the axis nearest to the global origin.
  const double w = v * v > 1e-6 ? v * v : 1.0;
  // For p = (1,0,5) and v = (0,0,1), w = 1 and t = -5, so q = (1,0,0). With a very short v the
  // divisor falls back to 1; q is then not the nearest point but still lies on the line, which is
  // all the rotation needs.
  const double t = -(PkVector3D(p) * v) / w;
  const PkVector3D q = PkVector3D(p) + v * t;
  // The order matters: bring the axis to the origin, turn, then take it back. Choosing q rather
  // than a distant p keeps the two shifts small, and with them the rounding error.
  Move(-q);
  RotateAbout(v, angle);
  return Move(q);
}

PkMatrix3D& PkMatrix3D::Rotate(const PkAxis3D& axis, double angle) {
  return Rotate(axis.origin, axis.axisZ, angle);
}

// An existing translation is scaled as well, since the scaling applies after the matrix. A
// negative `k` also mirrors, as the determinant takes the factor k³.
PkMatrix3D& PkMatrix3D::Scale(double k) {
  PkMatrix3D s;
  s.el[0][0] = s.el[1][1] = s.el[2][2] = k;
  s.flag = MB_UNSET;
  return Multiply(s);
}

PkMatrix3D operator*(const PkMatrix3D& a, const PkMatrix3D& b) {
  // The product is built in a separate matrix, so either operand may be the matrix that the result
  // is later assigned to.
  PkMatrix3D r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.el[i][j] = a.el[i][0] * b.el[0][j] + a.el[i][1] * b.el[1][j] + a.el[i][2] * b.el[2][j] +
                   a.el[i][3] * b.el[3][j];
  r.flag = MB_UNSET;
  return r;
}

PkMatrix3D& PkMatrix3D::Multiply(const PkMatrix3D& b) {
  *this = (*this) * b;
  return *this;
}

// The left half starts as this matrix and the right half as the identity. Row operations that turn
// the left half into the identity turn the right half into the inverse.
PkMatrix3D PkMatrix3D::Inverted(bool* ok) const {
  // Gauss-Jordan with partial pivoting on the whole 4x4.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = el[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    // Takes the largest remaining entry of the column as pivot, which limits the growth of
    // rounding errors and avoids dividing by a zero that a row swap can remove.
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // Written as a negated comparison so that a NaN pivot also counts as singular; a plain `<=`
    // would let it through.
    if (!(std::fabs(a[p][c]) > 1e-300)) {
      if (ok) *ok = false;
      return PkMatrix3D();
    }
    if (p != c)
      for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
    // The pivot is copied first because the loop overwrites a[c][c] on its way along the row.
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Copied for the same reason: the subtraction clears a[r][c] itself before the rest of the
      // row is done.
      const double f = a[r][c];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  PkMatrix3D r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.el[i][j] = a[i][j + 4];
  r.flag = MB_UNSET;
  if (ok) *ok = true;
  return r;
}

// On failure the old elements are gone, replaced by the identity, so a caller that needs them must
// keep a copy.
bool PkMatrix3D::Invert() {
  bool ok = false;
  *this = Inverted(&ok);
  return ok;
}

// Column 3 is not read and there is no division by a fourth coordinate, so the result holds for
// matrices whose column 3 is (0, 0, 0, 1).
PkCartPoint3D PkMatrix3D::TransformPoint(const PkCartPoint3D& p) const {
  return {p.x * el[0][0] + p.y * el[1][0] + p.z * el[2][0] + el[3][0],
          p.x * el[0][1] + p.y * el[1][1] + p.z * el[2][1] + el[3][1],
          p.x * el[0][2] + p.y * el[1][2] + p.z * el[2][2] + el[3][2]};
}

PkVector3D PkMatrix3D::TransformVector(const PkVector3D& v) const {
  return {v.x * el[0][0] + v.y * el[1][0] + v.z * el[2][0],
          v.x * el[0][1] + v.y * el[1][1] + v.z * el[2][1],
          v.x * el[0][2] + v.y * el[1][2] + v.z * el[2][2]};
}

double PkMatrix3D::Determinant3() const {
  // Expansion along row 0. The sign tells a mirror from a motion, and a uniform scale k gives k³.
  return el[0][0] * (el[1][1] * el[2][2] - el[1][2] * el[2][1]) -
         el[0][1] * (el[1][0] * el[2][2] - el[1][2] * el[2][0]) +
         el[0][2] * (el[1][0] * el[2][1] - el[1][1] * el[2][0]);
}

bool PkMatrix3D::IsIdentity(double eps) const {
  // Looks at the elements and not at `flag`, so the answer does not depend on `CheckFlag` having
  // run.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(el[i][j] - (i == j ? 1.0 : 0.0)) > eps) return false;
  return true;
}

bool PkMatrix3D::IsSimilarity(double eps) const {
  if (std::fabs(el[0][3]) > eps || std::fabs(el[1][3]) > eps || std::fabs(el[2][3]) > eps ||
      std::fabs(el[3][3] - 1.0) > eps)
    return false;
  const PkVector3D r0(el[0][0], el[0][1], el[0][2]), r1(el[1][0], el[1][1], el[1][2]),
      r2(el[2][0], el[2][1], el[2][2]);
  // Row 0 sets the scale that the other two rows must match.
  const double s = r0.Length();
  if (s <= eps) return false;
  // Squared lengths grow with s², so the tolerance does too: s = 10 with eps 1e-9 allows 1e-7. The
  // floor of 1 keeps it from dropping below eps for small scales.
  const double tol = eps * std::max(1.0, s * s);
  return std::fabs(r1.Length2() - s * s) <= tol && std::fabs(r2.Length2() - s * s) <= tol &&
         std::fabs(r0 * r1) <= tol && std::fabs(r0 * r2) <= tol && std::fabs(r1 * r2) <= tol;
}

bool PkMatrix3D::IsRigid(double eps) const {
  if (!IsSimilarity(eps)) return false;
  const PkVector3D r0(el[0][0], el[0][1], el[0][2]);
  // With the rows already equal in length and perpendicular, testing one length is enough; the
  // determinant then rules out mirrors.
  return std::fabs(r0.Length() - 1.0) <= eps && Determinant3() > 0.0;
}

std::uint8_t PkMatrix3D::CheckFlag() {
  // The cached kind is trusted until something resets it. Code that writes `el` directly must set
  // `flag` to `MB_UNSET`, or a stale kind is returned.
  if (flag != MB_UNSET) return flag;
  std::uint8_t f = MB_IDENTITY;
  if (std::fabs(el[3][0]) > Math::region || std::fabs(el[3][1]) > Math::region ||
      std::fabs(el[3][2]) > Math::region)
    f |= MB_TRANSLATE;
  // A matrix that is no similarity gets only the affine bit, besides a possible translation bit;
  // scale, mirror and rotation are worked out just for similarities. A scale by 2 with a move
  // gives 1 + 4 = 5.
  if (!IsSimilarity(1e-9)) {
    f |= MB_AFFINE;
  } else {
    const double s = PkVector3D(el[0][0], el[0][1], el[0][2]).Length();
    if (std::fabs(s - 1.0) > 1e-9) f |= MB_SCALE;
    if (Determinant3() < 0.0) f |= MB_LEFT;
    bool diag = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != j && std::fabs(el[i][j]) > 1e-12) diag = false;
    if (!diag) f |= MB_ROTATE;
  }
  flag = f;
  return flag;
}

bool PkMatrix3D::operator==(const PkMatrix3D& m) const {
  // `flag` is left out, so a matrix with its kind worked out equals the same matrix without it.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(el[i][j] - m.el[i][j]) > Math::region) return false;
  return true;
}

// ---- PkAxis3D ------------------------------------------------------------------

PkAxis3D::PkAxis3D(const PkCartPoint3D& p, const PkVector3D& v) { Init(p, v); }
PkAxis3D::PkAxis3D(const PkCartPoint3D& p1, const PkCartPoint3D& p2) { Init(p1, p2 - p1); }
PkAxis3D::PkAxis3D(const PkPlacement3D& place, const PkCartPoint& p1, const PkCartPoint& p2) {
  const PkCartPoint3D a = place.PointOn(p1), b = place.PointOn(p2);
  Init(a, b - a);
}
void PkAxis3D::Init(const PkCartPoint3D& p, const PkVector3D& v) {
  origin = p;
  axisZ = v;
  // A direction too short to normalise stays as given, which is what two coincident points lead
  // to.
  axisZ.Normalize();
}
bool PkAxis3D::Colinear(const PkAxis3D& other, double angleEps) const {
  // One origin is enough: once the directions are parallel, a single shared point puts both axes
  // on one line.
  return axisZ.Colinear(other.axisZ, angleEps) && DistanceToPoint(other.origin) <= Math::region;
}
double PkAxis3D::DistanceToPoint(const PkCartPoint3D& p) const {
  const PkVector3D d = p - origin;
  // `axisZ` is a public field and may have been set to another length, so it is normalised again
  // here.
  const PkVector3D u = axisZ.GetNormalized();
  // Removes the part of d along the axis and measures the rest. For the Z axis and the point
  // (3,4,7), 7 is removed and (3,4,0) leaves a distance of 5.
  return (d - u * (d * u)).Length();
}
PkAxis3D& PkAxis3D::Move(const PkVector3D& v) {
  origin.Move(v);
  return *this;
}
PkAxis3D& PkAxis3D::Transform(const PkMatrix3D& m) {
  origin = m.TransformPoint(origin);
  axisZ = m.TransformVector(axisZ);
  // The matrix may carry a scale, which would otherwise stay in the direction.
  axisZ.Normalize();
  return *this;
}

// ---- PkPlacement3D -------------------------------------------------------------

PkPlacement3D& PkPlacement3D::Init(const PkCartPoint3D& o, const PkVector3D& axisZ,
                                   const PkVector3D& axisX, bool left) {
  origin_ = o;
  PkVector3D z = axisZ;
  if (z.IsZero()) z = PkVector3D(0, 0, 1);
  z.Normalize();
  // Z takes precedence and X gives way. With axisZ (0,0,2) and axisX (1,0,1), z becomes (0,0,1)
  // and x loses its Z part to become (1,0,0).
  PkVector3D x = axisX - z * (axisX * z);
  // Reached when `axisX` is zero or parallel to Z, where nothing is left across Z.
  if (x.IsZero()) x = ArbitraryX(z);
  x.Normalize();
  axisZ_ = z;
  axisX_ = x;
  axisY_ = left ? (x | z) : (z | x);
  axisY_.Normalize();
  return *this;
}

PkPlacement3D& PkPlacement3D::Init(const PkCartPoint3D& p0, const PkCartPoint3D& p1,
                                   const PkCartPoint3D& p2, bool left) {
  origin_ = p0;
  PkVector3D x = p1 - p0;
  // Coincident first points keep the present X axis; in a frame under construction that is the
  // global X.
  if (x.IsZero()) x = axisX_;
  x.Normalize();
  PkVector3D y = p2 - p0;
  // For p0 = (0,0,0), p1 = (2,0,0), p2 = (1,3,0), x is (1,0,0) and this leaves (0,3,0), so Y is
  // (0,1,0) and Z (0,0,1), or (0,0,-1) when `left`.
  y = y - x * (y * x);
  if (y.IsZero()) {
    // The three points give no plane, so the present Z axis is made perpendicular to the new X and
    // Y is derived from it. If Z lies along X as well, the fixed rule supplies one.
    PkVector3D z = axisZ_ - x * (axisZ_ * x);
    if (z.IsZero()) z = ArbitraryX(x);
    z.Normalize();
    y = z | x;
  }
  y.Normalize();
  axisX_ = x;
  axisY_ = y;
  axisZ_ = left ? (y | x) : (x | y);
  axisZ_.Normalize();
  return *this;
}

PkPlacement3D& PkPlacement3D::Init(const PkCartPoint3D& o, const PkVector3D& axisZ, bool arbitrary) {
  PkVector3D z = axisZ;
  if (z.IsZero()) z = PkVector3D(0, 0, 1);
  z.Normalize();
  // The present X axis may turn out parallel to the new Z; the `Init` called next then falls back
  // to the fixed rule.
  PkVector3D x = arbitrary ? ArbitraryX(z) : axisX_;
  return Init(o, z, x, false);
}

PkPlacement3D& PkPlacement3D::InitXY(const PkCartPoint3D& o, const PkVector3D& axisX,
                                     const PkVector3D& axisY) {
  PkVector3D x = axisX;
  if (x.IsZero()) x = PkVector3D(1, 0, 0);
  x.Normalize();
  PkVector3D y = axisY - x * (axisY * x);
  // `ArbitraryX` merely returns a unit vector across its argument, so here it serves as Y. For X =
  // (0,0,1) it gives Y = (1,0,0), and Z follows as (0,1,0).
  if (y.IsZero()) y = ArbitraryX(x);
  y.Normalize();
  origin_ = o;
  axisX_ = x;
  axisY_ = y;
  axisZ_ = (x | y).Normalize();
  return *this;
}

PkPlacement3D& PkPlacement3D::InitYZ(const PkCartPoint3D& o, const PkVector3D& axisY,
                                     const PkVector3D& axisZ) {
  PkVector3D y = axisY;
  if (y.IsZero()) y = PkVector3D(0, 1, 0);
  y.Normalize();
  // Y takes precedence: Z is bent to be perpendicular to it, and X follows from both.
  PkVector3D z = axisZ - y * (axisZ * y);
  if (z.IsZero()) z = ArbitraryX(y);
  z.Normalize();
  origin_ = o;
  axisY_ = y;
  axisZ_ = z;
  axisX_ = (y | z).Normalize();
  return *this;
}

void PkPlacement3D::SetAll(const PkCartPoint3D& o, const PkVector3D& ax, const PkVector3D& ay,
                           const PkVector3D& az) {
  origin_ = o;
  axisX_ = ax;
  axisY_ = ay;
  axisZ_ = az;
}

// The triple product is positive for a right-handed frame even when the axes are skewed or not of
// unit length.
bool PkPlacement3D::IsRight() const { return ((axisX_ | axisY_) * axisZ_) > 0.0; }

PkCartPoint3D PkPlacement3D::PointOn(double x, double y, double z) const {
  return {origin_.x + axisX_.x * x + axisY_.x * y + axisZ_.x * z,
          origin_.y + axisX_.y * x + axisY_.y * y + axisZ_.y * z,
          origin_.z + axisX_.z * x + axisY_.z * y + axisZ_.z * z};
}

void PkPlacement3D::PointProjection(const PkCartPoint3D& p, double& x, double& y) const {
  VectorProjection(p - origin_, x, y);
}
void PkPlacement3D::PointProjection(const PkCartPoint3D& p, double& x, double& y, double& z) const {
  VectorProjection(p - origin_, x, y, z);
}
PkCartPoint PkPlacement3D::PointProjection(const PkCartPoint3D& p) const {
  PkCartPoint r;
  PointProjection(p, r.x, r.y);
  return r;
}

void PkPlacement3D::VectorProjection(const PkVector3D& v, double& x, double& y) const {
  double z;
  VectorProjection(v, x, y, z);
}

void PkPlacement3D::VectorProjection(const PkVector3D& v, double& x, double& y, double& z) const {
  // Dot products give the components only when the axes are perpendicular and of unit length.
  // `SetAll` and `Transform` can leave other frames, which take the longer route below.
  if (IsOrthonormalFrame(*this)) {
    x = v * axisX_;
    y = v * axisY_;
    z = v * axisZ_;
    return;
  }
  // Skewed frame: solve v = x·X + y·Y + z·Z.
  PkMatrix3D m = GetMatrixFrom();
  // A vector has no position, so the origin is dropped. The elements can be written directly
  // because a matrix made from a placement already has its flag unset.
  m.el[3][0] = m.el[3][1] = m.el[3][2] = 0.0;
  // In row form v = [x y z]·A, hence [x y z] = v·A⁻¹. With X = (1,0,0), Y = (1,1,0), Z = (0,0,1)
  // and v = (2,1,0) the result is x = 1, y = 1, where dot products would give 2 and 3.
  const PkVector3D r = m.Inverted().TransformVector(v);
  x = r.x; y = r.y; z = r.z;
}

double PkPlacement3D::DistanceToPoint(const PkCartPoint3D& p) const { return (p - origin_) * axisZ_; }

PkMatrix3D PkPlacement3D::GetMatrixFrom() const { return PkMatrix3D(*this); }
PkMatrix3D PkPlacement3D::GetMatrixInto() const { return PkMatrix3D(*this).Inverted(); }

PkPlacement3D& PkPlacement3D::Move(const PkVector3D& v) {
  origin_.Move(v);
  return *this;
}

PkPlacement3D& PkPlacement3D::Rotate(const PkAxis3D& axis, double angle) {
  PkMatrix3D m;
  m.InitRotate(axis, angle);
  return Transform(m);
}

// The axis is a copy of the frame's own origin and direction taken before the turn, so the origin
// and the chosen axis stay where they are up to rounding.
PkPlacement3D& PkPlacement3D::RotateAboutX(double angle) { return Rotate(PkAxis3D(origin_, axisX_), angle); }
PkPlacement3D& PkPlacement3D::RotateAboutY(double angle) { return Rotate(PkAxis3D(origin_, axisY_), angle); }
PkPlacement3D& PkPlacement3D::RotateAboutZ(double angle) { return Rotate(PkAxis3D(origin_, axisZ_), angle); }

PkPlacement3D& PkPlacement3D::Transform(const PkMatrix3D& m) {
  origin_ = m.TransformPoint(origin_);
  // Axes are normalised but not made perpendicular again: a shear leaves a skewed frame and a
  // mirror changes its handedness. A scale affects the origin only.
  axisX_ = m.TransformVector(axisX_).Normalize();
  axisY_ = m.TransformVector(axisY_).Normalize();
  axisZ_ = m.TransformVector(axisZ_).Normalize();
  return *this;
}

PkPlacement3D& PkPlacement3D::Reverse() {
  // Negating two axes is a half turn about X, so the handedness is kept; negating Z alone would
  // flip it.
  axisZ_.Invert();
  axisY_.Invert();
  return *this;
}

bool PkPlacement3D::operator==(const PkPlacement3D& p) const {
  return origin_ == p.origin_ && axisX_ == p.axisX_ && axisY_ == p.axisY_ && axisZ_ == p.axisZ_;
}

// ---- PkCube --------------------------------------------------------------------

PkCube::PkCube(const PkCartPoint3D& p0, const PkCartPoint3D& p1) { Set(p0, p1); }
void PkCube::SetEmpty() { *this = PkCube(); }
// One inverted axis is enough. A box of a single point or a flat one has equal limits and is not
// empty.
bool PkCube::IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
void PkCube::Set(const PkCartPoint3D& p0, const PkCartPoint3D& p1) {
  // The corners may be any two opposite ones, as the limits are sorted on each axis.
  pmin = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::min(p0.z, p1.z)};
  pmax = {std::max(p0.x, p1.x), std::max(p0.y, p1.y), std::max(p0.z, p1.z)};
}
PkCube& PkCube::operator|=(const PkCartPoint3D& p) {
  // Works on a new box without a special case: its limits of ±1e300 lose to the point, which
  // becomes both corners.
  pmin = {std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z)};
  pmax = {std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z)};
  return *this;
}
PkCube& PkCube::operator|=(const PkCube& c) {
  // Without this test the inverted corners of an empty box would stretch this one out to ±1e300.
  if (c.IsEmpty()) return *this;
  *this |= c.pmin;
  *this |= c.pmax;
  return *this;
}
bool PkCube::Intersect(const PkCube& c, double eps) const {
  if (IsEmpty() || c.IsEmpty()) return false;
  // The boxes meet only if their ranges overlap on all three axes. Ranges [0, 1] and [1.5, 2] with
  // eps 0.1 fail, as 1.5 > 1.1.
  return pmin.x <= c.pmax.x + eps && c.pmin.x <= pmax.x + eps && pmin.y <= c.pmax.y + eps &&
         c.pmin.y <= pmax.y + eps && pmin.z <= c.pmax.z + eps && c.pmin.z <= pmax.z + eps;
}
bool PkCube::Contains(const PkCartPoint3D& p, double eps) const {
  return !IsEmpty() && p.x >= pmin.x - eps && p.x <= pmax.x + eps && p.y >= pmin.y - eps &&
         p.y <= pmax.y + eps && p.z >= pmin.z - eps && p.z <= pmax.z + eps;
}
PkCartPoint3D PkCube::GetCentre() const {
  // Emptiness is not checked: a new box gives the origin, because its limits cancel out.
  return {(pmin.x + pmax.x) * 0.5, (pmin.y + pmax.y) * 0.5, (pmin.z + pmax.z) * 0.5};
}
// The test also avoids squaring the huge limits of a new box, which would overflow to infinity.
double PkCube::GetDiagonal() const { return IsEmpty() ? 0.0 : pmin.DistanceToPoint(pmax); }
PkCube& PkCube::Move(const PkVector3D& v) {
  // An empty box has no position, so its limits are left untouched.
  if (!IsEmpty()) {
    pmin.Move(v);
    pmax.Move(v);
  }
  return *this;
}
