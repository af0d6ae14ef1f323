// Contour sizes: the hull's area, perimeter and centre, the cut length, and
// the signed area of the chain by the boundary integral 1/2 (x dy - y dx),
// curved items by Gauss-Legendre quadrature (nodes and weights as tabulated
// in Abramowitz and Stegun, Handbook of Mathematical Functions, 25.4.30).
#include "Service/Geom2D/Contour.h"

#include <cmath>

namespace {
// The 7-point rule used for the signed area, with the values the stored
// results were computed with.
constexpr Real kNode7[7] = {-0.949107912342759, -0.741531185599394, -0.405845151377397, 0,
                            0.405845151377397,  0.741531185599394,  0.949107912342759};
constexpr Real kWeight7[7] = {0.12948496616887,  0.279705391489277, 0.381830050505119, 0.417959183673469,
                              0.381830050505119, 0.279705391489277, 0.12948496616887};

// Positive nodes and their weights of the rules of order 2 to 8, full double
// precision (the centre node first where the order is odd).
struct TRule {
  Integer n;
  Real nodes[4];
  Real weights[4];
};
constexpr TRule kRules[] = {
    {2, {0.5773502691896257}, {1.0}},
    {3, {0.0, 0.7745966692414834}, {0.8888888888888888, 0.5555555555555556}},
    {4, {0.3399810435848563, 0.8611363115940526}, {0.6521451548625461, 0.3478548451374538}},
    {5, {0.0, 0.5384693101056831, 0.9061798459386640}, {0.5688888888888889, 0.4786286704993665, 0.2369268850561891}},
    {6,
     {0.2386191860831969, 0.6612093864662645, 0.9324695142031521},
     {0.4679139345726910, 0.3607615730481386, 0.1713244923791704}},
    {7,
     {0.0, 0.405845151377397, 0.741531185599394, 0.949107912342759},
     {0.417959183673469, 0.381830050505119, 0.279705391489277, 0.12948496616887}},
    {8,
     {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363},
     {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763}},
};
}  // namespace

Boolean TContour::FillIntegrationValues(Real* tarr, Real* warr, Integer n)
{
  if (!tarr || !warr || n < 1)
    return false;
  if (n > 8) {
    for (Integer i = 0; i < n; ++i)
      tarr[i] = warr[i] = 0;
    return false;
  }
  if (n == 1) {
    tarr[0] = 0;
    warr[0] = 2;
    return true;
  }
  const TRule& r = kRules[n - 2];
  const Integer half = n / 2;
  const bool odd = n % 2 != 0;
  // Ascending: the negative nodes from the outermost in, the centre, the positive ones.
  Integer k = 0;
  for (Integer i = half - 1; i >= 0; --i, ++k) {
    tarr[k] = -r.nodes[i + (odd ? 1 : 0)];
    warr[k] = r.weights[i + (odd ? 1 : 0)];
  }
  if (odd) {
    tarr[k] = 0;
    warr[k] = r.weights[0];
    ++k;
  }
  for (Integer i = 0; i < half; ++i, ++k) {
    tarr[k] = r.nodes[i + (odd ? 1 : 0)];
    warr[k] = r.weights[i + (odd ? 1 : 0)];
  }
  return true;
}

Real TContour::Area2() const
{
  if (Count == 0)
    return 0;
  TRect2D box;
  Rect(box);
  const TPoint2D O((box.LD.x + box.RU.x) / 2, (box.LD.y + box.RU.y) / 2);
  Real A = 0;       // the chain without its circles
  Real circles = 0;
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item)
      continue;
    switch (item->IsType()) {
      case tPoint:
      case tText:
        break;
      case tLineSeg: {
        const auto* s = static_cast<const TLineSeg*>(item);
        const TVector2D P0(s->x - O.x, s->y - O.y), P1(s->xk - O.x, s->yk - O.y);
        A += (P0 | P1) / 2;
        break;
      }
      case tCircle: {
        const Real R = static_cast<const TCircle*>(item)->Radius;
        circles += C_PI * R * R;
        break;
      }
      default: {
        const Real a = item->GetTMin(), b = item->GetTMax();
        const Real bound = b - paramRegion;
        Real sum = 0, t = a, next;
        do {
          const Real h = item->DeviationStep(t, 0.25132741228718347);
          next = t + h;
          const Real end = next > bound ? b : next;
          const Real mid = (t + end) / 2, half = (end - t) / 2;
          for (Integer k = 0; k < 7; ++k) {
            const Real u = mid + half * kNode7[k];
            TPoint2D P;
            TVector2D D;
            item->PointOn(u, P);
            item->FirstDer(u, D);
            const TVector2D Q(P.x - O.x, P.y - O.y);
            sum += kWeight7[k] * half * (Q | D);
          }
          if (!(next > t))
            break;  // a step too small to move on
          t = next;
        } while (bound >= next);
        A += sum / 2;
        break;
      }
    }
  }
  // A circle encloses its area in the sense of the rest of the chain.
  return A < 0 ? A - circles : A + circles;
}

Integer TContour::GetSense() const
{
  const Real a = Area2();
  return a > 0 ? 1 : (a < 0 ? -1 : 0);
}

Real TContour::Area() const
{
  const TPolyLine* hull = GetLS();
  return hull ? std::fabs(hull->OrientationArea()) : 0;
}

Real TContour::Len() const
{
  const TPolyLine* hull = GetLS();
  return hull ? hull->Len() : 0;
}

void TContour::CenterXYLenCut(Real& Xc, Real& Yc, Real& LCont) const
{
  Xc = Yc = LCont = 0;
  if (Count == 0)
    return;
  DeleteLS();
  Real hullLength = 0;
  if (const TPolyLine* hull = GetLS())
    hull->CenterXYLenCut(Xc, Yc, hullLength);
  // The punch cuts along the contour itself, not along its hull.
  LCont = GetMetricLength();
}
