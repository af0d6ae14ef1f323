// The polyline: vertices, segment model, evaluation, projection, side test,
// crossings, area, perimeter, centre and drawing.
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>

TPolyLine::TPolyLine(const TPolyLine& P) : TBasePoint(P) { *this = P; }

TPolyLine& TPolyLine::operator=(const TPolyLine& P)
{
  if (this == &P)
    return *this;
  TBasePoint::operator=(P);
  Points.Clear();
  Points.SetSize(P.Points.Count, false);
  for (Integer i = 0; i < P.Points.Count; ++i)
    Points.Add(P.Points[i]);
  Segments = P.Segments;
  Closed = P.Closed;
  tCalc = P.tCalc;
  return *this;
}

void TPolyLine::CheckParameter(Real& t) const
{
  const Integer count = Points.Count;
  const Real tmax = count - 1;
  if (t >= 0 && t <= tmax)
    return;
  if (IsClosed() && count >= 2) {
    if (std::isfinite(t))
      t = t - std::floor(t / tmax) * tmax;
    else
      t = 0;
  } else {
    t = t < 0 ? 0 : (tmax < 0 ? 0 : tmax);
  }
}

void TPolyLine::PointOn(const Real& t, TPoint2D& P) const
{
  const Integer count = Points.Count;
  if (count == 0) {
    P.Set(x, y);
    return;
  }
  Real tt = t;
  CheckParameter(tt);
  const Integer i = std::max(0, static_cast<Integer>(std::floor(tt - paramEpsilon)));
  const TPoint2D& A = Points[i % count];
  const TPoint2D& B = Points[(i + 1) % count];
  P.Set((1 + i - tt) * A.x + (tt - i) * B.x, (1 + i - tt) * A.y + (tt - i) * B.y);
}
