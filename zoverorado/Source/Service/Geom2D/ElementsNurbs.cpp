// Non-uniform rational B-splines: knot span search, the Cox-de Boor basis
// table, control points of the derivative curves, and evaluation with a
// cache of the current span (after the published B-spline algorithms of
// Piegl and Tiller, The NURBS Book, A2.1, A2.2 and A3.3).
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/ElementsStream.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Stored in rc[n].x to mark derivative n as stale. It is compared with ==, so writers and readers
// must use this exact value.
constexpr Real kNotComputed = -1e300;
// Means that no span is cached. CalculateSegment tests for it before forming leftIndex + 1, which
// would overflow from this value.
constexpr Integer kNoSpan = std::numeric_limits<Integer>::max();
}  // namespace

// Row of control points -------------------------------------------------------

void TNurbsVector2D::CatchMemory(Integer count, bool bWeight)
{
  // A count below 1 leaves the existing arrays as they are.
  if (count < 1)
    return;
  // Frees the old arrays first so that a second call does not leak them, and leaves w null when no
  // weights are wanted. A null w is how the other row methods recognise a row without weights.
  FreeMemory();
  x = new Real[count]();
  y = new Real[count]();
  if (bWeight)
    w = new Real[count]();
}

void TNurbsVector2D::FreeMemory()
{
  delete[] x;
  delete[] y;
  delete[] w;
  x = y = w = nullptr;
}

void TNurbsVector2D::Init(Integer i, Real X, Real Y, Real W)
{
  x[i] = X;
  y[i] = Y;
  if (w)
    w[i] = W;
}

void TNurbsVector2D::SetZero(Integer i) { Init(i, 0, 0, 0); }

// Copies entry j of V to entry i. The weight moves only when both rows have one; otherwise the
// target keeps the weight it had.
void TNurbsVector2D::Set(Integer i, const TNurbsVector2D& V, Integer j)
{
  x[i] = V.x[j];
  y[i] = V.y[j];
  if (w && V.w)
    w[i] = V.w[j];
}

void TNurbsVector2D::Dec(Integer i, const TNurbsVector2D& V, Integer j)
{
  x[i] -= V.x[j];
  y[i] -= V.y[j];
  if (w && V.w)
    w[i] -= V.w[j];
}

// Free functions ----------------------------------------------------------------

bool ArrayFind(const TAReal& AParam, Real& t, int& I)
{
  const Real* b = AParam.Array();
  I = static_cast<int>(std::lower_bound(b, b + AParam.Count, t) - b);
  return AParam.Count > 0;
}

// Returns the span i with knots[i] <= t < knots[i + 1], first clamping t in place to the valid
// range. With degree 3 (an order, so p = 2) and knots 0 0 0 1 2 2 2, h is 4: t = 0.5 gives 2, t =
// 1 gives 3, and t = 2 also gives 3.
int KnotIndex(int degree, const TAReal& knots, Real& t)
{
  const int p = degree - 1;
  const int h = knots.Count - degree;
  if (p < 0 || h < p || knots.Count == 0)
    return 0;
  if (t <= knots[p]) {
    t = knots[p];
    int i = p;
    if (h > degree && knots[p + 1] == knots[p])
      while (i + 1 < h && knots[i + 1] == knots[p])
        ++i;
    return i;
  }
  if (t >= knots[h]) {
    t = knots[h];
    if (h < 1)
      return h;
    // At the upper end, step back over the repeated knots to the last span of non-zero length, so
    // the end point is evaluated from the left.
    for (int i = h - 1; i >= 1; --i)
      if (knots[i] != knots[h])
        return i;
    return 0;
  }
  int I = p;
  ArrayFind(knots, t, I);
  if (I < knots.Count && knots[I] == t) {
    // On a repeated inner knot take its last copy, because the spans between the copies are empty.
    while (I + 1 < knots.Count && knots[I + 1] == t)
      ++I;
    return I;
  }
  return I - 1;
}

// Fills one table with two things: ndu[r][j] for r <= j holds the basis functions of degree j, and
// ndu[j][r] for r < j the reciprocal knot differences. For knots 0 0 0 1 1 1, I = 2, P = 2 and t =
// 0.25 the last column is 0.5625, 0.375, 0.0625, which sums to 1. EiSum reads such a column.
void AllBasisFuns(int I, Real& t, int P, const TAReal& knots, Real** ndu, Real* left, Real* right, bool newPatch)
{
  std::vector<Real> ownLeft, ownRight;
  if (!left || !right) {
    ownLeft.assign(P + 1, 0);
    ownRight.assign(P + 1, 0);
    left = ownLeft.data();
    right = ownRight.data();
    newPatch = true;
  }
  ndu[0][0] = 1;
  for (int j = 1; j <= P; ++j) {
    left[j] = t - knots[I + 1 - j];
    right[j] = knots[I + j] - t;
    Real saved = 0;
    for (int r = 0; r < j; ++r) {
      if (left[j - r] != 0 || right[r + 1] != 0) {
        // In right + left the parameter t cancels, so the reciprocal depends on the span alone. It
        // is reused while the span stays the same, which requires that ndu keeps its contents
        // between calls.
        if (newPatch)
          ndu[j][r] = 1 / (right[r + 1] + left[j - r]);
        const Real temp = ndu[r][j - 1] * ndu[j][r];
        ndu[r][j] = saved + right[r + 1] * temp;
        saved = left[j - r] * temp;
      } else {
        // A zero-length span: the value is halved instead of divided by zero.
        ndu[j][r] = 1e137;
        const Real temp = ndu[r][j - 1] * 0.5;
        ndu[r][j] = saved + temp;
        saved = temp;
      }
    }
    ndu[j][j] = saved;
  }
}

// PK[0] receives the control points r1 to r2, multiplied by their weights if rational, and PK[k]
// the r - k + 1 points of derivative k. With p = 2, knots 0 0 0 1 1 1 and x values 0, 1, 3, the
// first derivative has 2 and 4, and the second has 2.
void CurveDeriveCpts(int p, const TAReal& U, const TArrayOf<TPoint2D>& P, const TAReal& W, const TNurbsVector2D* PW,
                     int d, int r1, int r2, TNurbsVector2D* PK)
{
  const int r = r2 - r1;
  const bool rational = PK[0].w != nullptr;
  for (int i = 0; i <= r; ++i) {
    if (PW) {
      PK[0].Set(i, *PW, r1 + i);
    } else {
      // The index wraps round, so a closed curve can use its first points again after the last; a
      // missing weight counts as 1.
      const int k = P.Count ? (r1 + i) % P.Count : 0;
      const TPoint2D& pt = P[k];
      if (rational) {
        const Real wt = k < W.Count ? W[k] : 1;
        PK[0].Init(i, pt.x * wt, pt.y * wt, wt);
      } else {
        PK[0].Init(i, pt.x, pt.y);
      }
    }
  }
  for (int k = 1; k <= d && k <= p; ++k) {
    const Real f = p - k + 1;
    for (int i = 0; i <= r - k; ++i) {
      const Real den = U[r1 + i + p + 1] - U[r1 + i + k];
      // Coinciding knots give a zero denominator; the derivative point then becomes zero instead
      // of infinite.
      const Real g = den != 0 ? f / den : 0;
      PK[k].x[i] = g * (PK[k - 1].x[i + 1] - PK[k - 1].x[i]);
      PK[k].y[i] = g * (PK[k - 1].y[i + 1] - PK[k - 1].y[i]);
      if (PK[k].w)
        PK[k].w[i] = g * (PK[k - 1].w[i + 1] - PK[k - 1].w[i]);
    }
  }
}

// Sums the control values pk against column jcount of the basis table, that is, the functions of
// degree jcount.
void EiSum(const Real* pk, Real** nd, int jcount, Real& sum)
{
  sum = pk[0];
  if (jcount == 0)
    return;
  // The functions of a column sum to 1, so when the first is 1 within rounding the others vanish
  // and the result is exactly pk[0].
  if (nd[0][jcount] > 0.9999999999999997)
    return;
  sum = nd[0][jcount] * pk[0];
  if (jcount == 1) {
    sum += nd[1][1] * pk[1];
    return;
  }
  if (jcount == 2) {
    sum += nd[1][2] * pk[1];
    if (nd[2][2] >= 1e-16)
      sum += nd[2][2] * pk[2];
    return;
  }
  for (int i = 1; i <= jcount; ++i)
    if (nd[i][jcount] > 1e-16)
      sum += nd[i][jcount] * pk[i];
}

// Curve -------------------------------------------------------------------------

TNurbs::TNurbs()
{
  for (auto& v : rc)
    v.x = kNotComputed;
}

// The work buffers are left out of the copy: each curve deletes its own, so shared pointers would
// be freed twice.
TNurbs::TNurbs(const TNurbs& N)
    : TPolyLine(N), degree(N.degree), uppKnotsIndex(N.uppKnotsIndex), knots(N.knots), weights(N.weights),
      closeSegments(N.closeSegments), form(N.form)
{
  // The base copy brings the source's tCalc along. Without this reset, CalculateSegment would
  // return early at that parameter although the copy has computed nothing.
  tCalc = -1e300;
  for (auto& v : rc)
    v.x = kNotComputed;
}

TNurbs& TNurbs::operator=(const TNurbs& N)
{
  if (this != &N) {
    FreeMemory();
    TPolyLine::operator=(N);
    degree = N.degree;
    uppKnotsIndex = N.uppKnotsIndex;
    knots = N.knots;
    weights = N.weights;
    closeSegments = N.closeSegments;
    form = N.form;
    tCalc = -1e300;
    leftIndex = kNoSpan;
    for (auto& v : rc)
      v.x = kNotComputed;
  }
  return *this;
}

TNurbs::~TNurbs() { FreeMemory(); }

void TNurbs::FreeMemory() const
{
  delete[] pk;
  pk = nullptr;
  pkLevels = 0;
  // ndRows is the row count at allocation time, so the rows are freed correctly even if degree has
  // changed since.
  if (nd)
    for (Integer i = 0; i < ndRows; ++i)
      delete[] nd[i];
  delete[] nd;
  nd = nullptr;
  ndRows = 0;
  delete[] wc;
  delete[] m_left;
  delete[] m_right;
  wc = m_left = m_right = nullptr;
}

Boolean TNurbs::CatchMemory() const
{
  if (degree <= 0)
    return false;
  FreeMemory();
  leftIndex = kNoSpan;
  tCalc = -1e300;
  bool rational = false;
  // Equal weights cancel in the quotient, so weights such as 2, 2, 2 select the cheaper
  // non-rational form, in which wc stays null.
  if (weights.Count > 0) {
    const Real w0 = weights[0];
    for (Integer i = 1; i <= Segments && i < weights.Count; ++i)
      if (std::fabs(weights[i] - w0) > 1e-16 * w0)
        rational = true;
  }
  pkLevels = Levels();
  pk = new TNurbsVector2D[pkLevels];
  for (Integer j = 0; j < pkLevels; ++j)
    pk[j].CatchMemory(degree - j, rational);
  // Row j of pk needs degree - j points, since every differentiation uses up one. The basis table
  // is square because it also holds the reciprocals.
  ndRows = degree;
  nd = new Real*[degree];
  for (Integer i = 0; i < degree; ++i)
    nd[i] = new Real[degree]();
  if (rational)
    wc = new Real[4]();
  m_left = new Real[degree]();
  m_right = new Real[degree]();
  return true;
}

Boolean TNurbs::InitSegments() const
{
  if (pk || CatchMemory())
    return true;
  for (auto& v : rc)
    v.SetZero();
  if (wc)
    std::fill(wc, wc + 4, 1.0);
  return false;
}

// Prepares the basis table and control points for t, and changes t itself to the clamped or
// wrapped value. This const method rewrites shared buffers, so one curve must not be evaluated by
// two threads at once.
void TNurbs::CalculateSegment(Real& t) const
{
  if (t == tCalc)
    return;
  // A curve without the knots or control points its order asks for
  // evaluates to the origin instead of reading past its arrays.
  const Integer p = degree - 1;
  const Integer top = std::min(uppKnotsIndex, knots.Count - 1);
  if (degree <= 0 || Points.Count < degree || top - p < p || !(pk || CatchMemory())) {
    for (auto& v : rc)
      v.SetZero();
    if (wc)
      std::fill(wc, wc + 4, 1.0);
    return;
  }
  // The valid range leaves out p knots at either end. For degree 4, knots 0 0 0 0 1 2 2 2 2 and
  // top = 8, it runs from knots[3] = 0 to knots[5] = 2.
  const Real tmin = knots[p], tmax = knots[top - p];
  if (!std::isfinite(t)) {
    for (auto& v : rc)
      v.SetZero();
    return;
  }
  if (!Closed) {
    t = t < tmin ? tmin : (t > tmax ? tmax : t);
  } else if ((t < tmin || t > tmax) && tmax > tmin && std::isfinite(t)) {
    // Shifts t by whole periods: in a range from 0 to 4, -1 becomes 3 and 9 becomes 1.
    t = t - std::floor((t - tmin) / (tmax - tmin)) * (tmax - tmin);
  }
  // Tested again because clamping or wrapping may have led back to the parameter already computed.
  if (t == tCalc)
    return;
  Integer span;
  bool newSpan = false;
  // Neighbouring parameters often share a span, so the cached one is tried before the search. The
  // upper knot belongs to the next span.
  if (leftIndex != kNoSpan && leftIndex + 1 < knots.Count && knots[leftIndex] <= t && t < knots[leftIndex + 1]) {
    span = leftIndex;
  } else {
    span = KnotIndex(degree, knots, t);
    newSpan = span != leftIndex;
  }
  if (span < p || span + p >= knots.Count) {  // knots out of order: no span to evaluate
    for (auto& v : rc)
      v.SetZero();
    leftIndex = kNoSpan;
    return;
  }
  AllBasisFuns(span, t, p, knots, nd, m_left, m_right, newSpan);
  if (newSpan) {
    // The control points of the derivatives depend on the span but not on t, hence they are
    // rebuilt just on a change of span. Order 3 is the limit because rc and wc have four slots.
    CurveDeriveCpts(p, knots, Points, weights, nullptr, std::min(3, pkLevels - 1), span - p, span, pk);
    leftIndex = span;
  }
  tCalc = t;
  // The sums are left to CalculateSpline, which fills the marked slots on demand.
  for (auto& v : rc)
    v.x = kNotComputed;
}

// Computes derivative n of the weighted curve, without dividing by the weight. It needs a
// preceding CalculateSegment.
void TNurbs::CalculateSpline(const Integer n) const
{
  if (n < 0 || n > 3 || rc[n].x != kNotComputed)
    return;
  if (n >= degree || n >= pkLevels || !pk || !nd) {
    rc[n].SetZero();
    if (wc)
      wc[n] = 0;
    return;
  }
  // Derivative n has degree p - n, so its basis functions stand in column degree - n - 1 of the
  // same table.
  const int jcount = degree - n - 1;
  Real sx, sy;
  EiSum(pk[n].x, nd, jcount, sx);
  EiSum(pk[n].y, nd, jcount, sy);
  rc[n].Set(sx, sy);
  if (wc && pk[n].w) {
    EiSum(pk[n].w, nd, jcount, wc[n]);
    // Slot 0 holds the reciprocal of the weight, ready to multiply, while the higher slots hold
    // plain weight derivatives.
    if (n == 0 && wc[0] != 0)
      wc[0] = 1 / wc[0];
  }
}

// Fills rc[0] to rc[n] with true curve derivatives, after the weight has been divided out, whereas
// CalculateSpline leaves them weighted.
void TNurbs::CalculateSplineWeight(const Integer n) const
{
  if (n < 0 || n > 3)
    return;
  if (!wc) {
    CalculateSpline(n);
    return;
  }
  // K = A / w, with A the homogeneous curve: the derivatives by the
  // quotient rule, lower ones first; missing higher terms vanish.
  TVector2D A[4];
  Real Wt[4] = {0, 0, 0, 0};
  for (Integer k = 0; k <= n; ++k)
    if (pk && nd && k < degree && k < pkLevels) {
      const int jcount = degree - k - 1;
      EiSum(pk[k].x, nd, jcount, A[k].x);
      EiSum(pk[k].y, nd, jcount, A[k].y);
      if (pk[k].w)
        EiSum(pk[k].w, nd, jcount, Wt[k]);
    }
  if (Wt[0] == 0) {
    for (Integer k = 0; k <= n; ++k)
      rc[k].SetZero();
    return;
  }
  const Real inv = 1 / Wt[0];
  TVector2D K[4];
  K[0] = A[0] * inv;
  // For one coordinate with A0 = 2, A1 = 4, weight 2 and weight derivative 1, K0 is 1 and K1 is (4
  // - 1 * 1) / 2 = 1.5. Inputs above n are not filled, so the loop below copies no more than K[0]
  // to K[n].
  if (degree >= 2) {
    K[1] = (A[1] + (-Wt[1]) * K[0]) * inv;
    K[2] = (A[2] + (-2 * Wt[1]) * K[1] + (-Wt[2]) * K[0]) * inv;
    K[3] = (A[3] + (-3 * Wt[1]) * K[2] + (-3 * Wt[2]) * K[1] + (-Wt[3]) * K[0]) * inv;
  }
  for (Integer k = 0; k <= n; ++k) {
    rc[k] = K[k];
    wc[k] = k == 0 ? inv : Wt[k];
  }
}

void TNurbs::PointOn(const Real& t, TPoint2D& Point) const
{
  Real tt = t;
  CalculateSegment(tt);
  // The marker makes the division by the weight happen once; a repeated call at the same t finds
  // the finished point.
  if (rc[0].x == kNotComputed) {
    CalculateSpline(0);
    if (wc)
      rc[0].Set(rc[0].x * wc[0], rc[0].y * wc[0]);
  }
  if (rc[0].x == kNotComputed)
    rc[0].SetZero();
  Point.Set(rc[0].x, rc[0].y);
}

// The field order is a contract with Load. Buffers and cached parameters are not written, as they
// can be rebuilt.
void TNurbs::Store(TKmfData& S) const
{
  TPolyLine::Store(S);
  S.Write(degree);
  S.Write(uppKnotsIndex);
  S.Write(static_cast<Integer>(form));
  WriteReals(S, knots);
  WriteReals(S, weights);
  WriteReals(S, closeSegments);
}

void TNurbs::Load(TKmfData& S)
{
  FreeMemory();
  TPolyLine::Load(S);
  degree = S.ReadInteger();
  uppKnotsIndex = S.ReadInteger();
  form = static_cast<NurbsCurveForm>(S.ReadInteger());
  // The chain stops at the first array that fails, so later ones are not read from a bad position.
  ReadReals(S, knots) && ReadReals(S, weights) && ReadReals(S, closeSegments);
  // An index of 8 needs at least 9 knots. Degree 0 makes later evaluation give the origin.
  if (!S.Error() && (degree < 0 || degree > 64 || uppKnotsIndex >= knots.Count)) {
    S.SetError();  // an order or knot index the data cannot carry
    degree = 0;
  }
  leftIndex = kNoSpan;
  tCalc = -1e300;
  for (auto& v : rc)
    v.x = kNotComputed;
}
