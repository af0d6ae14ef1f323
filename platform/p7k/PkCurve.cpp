// Plane curves, contours and the outer-contour builder.
#include "platform/p7k/PkOcctImpl.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <gp_Ax22d.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Builds plane curves from an OpenCASCADE 2D curve and a parameter range t0 to t1, and joins them
// into contours and nested outlines. Lines and arcs also keep their own defining points or angles,
// from which they rebuild or reverse themselves. A contour has no curve of its own: its parameter
// is a segment index plus a fraction, and queries go to the segments it holds by reference.
// OuterContoursBuilder chains loose curves, finds their nesting from signed areas and polygon
// tests, and hands back oriented contours.
constexpr double kTwoPi = 2.0 * Math::PI;

double Clamp(double t, double a, double b) { return std::min(std::max(t, std::min(a, b)), std::max(a, b)); }

// x dy − y dx integrated over [t0, t1] of a general curve (Simpson, 64 pieces).
double AreaIntegral(const Handle(Geom2d_Curve)& c, double t0, double t1) {
  constexpr int n = 64;
  const double h = (t1 - t0) / n;
  auto f = [&c](double t) {
    gp_Pnt2d p;
    gp_Vec2d d;
    c->D1(t, p, d);
    return p.X() * d.Y() - p.Y() * d.X();
  };
  double s = f(t0) + f(t1);
  for (int i = 1; i < n; ++i) s += f(t0 + i * h) * (i % 2 ? 4.0 : 2.0);
  // The factor 0.5 turns the integral into an area. On a counter-clockwise circle of radius 2
  // about the origin f is 4 throughout, so the result is 4 · 2π · 0.5 = 4π.
  return s * h / 3.0 * 0.5;
}

}  // namespace

// ---- PkCurve ---------------------------------------------------------------------

PkCurve::PkCurve() = default;
PkCurve::PkCurve(PkCurveImpl* impl) : impl_(impl) {}
PkCurve::PkCurve(const PkCurve& other) : PkPlaneItem(other) {
  if (other.impl_) impl_ = new PkCurveImpl(*other.impl_);
}
PkCurve::~PkCurve() { delete impl_; }

double PkCurve::GetTMin() const { return impl_->t0; }
double PkCurve::GetTMax() const { return impl_->t1; }

void PkCurve::PointOn(double t, PkCartPoint& p) const {
  p = ToPk(impl_->curve->Value(Clamp(t, impl_->t0, impl_->t1)));
}

void PkCurve::Tangent(double t, PkCartPoint& dir) const {
  gp_Pnt2d p;
  gp_Vec2d d;
  impl_->curve->D1(Clamp(t, impl_->t0, impl_->t1), p, d);
  const double l = d.Magnitude();
  dir = l > 0 ? PkCartPoint(d.X() / l, d.Y() / l) : PkCartPoint(0, 0);
}

void PkCurve::GetLimitPoint(int number, PkCartPoint& p) const { PointOn(number == 1 ? GetTMin() : GetTMax(), p); }

double PkCurve::GetMetricLength() const {
  double len = 0.0;
  PkGuard([&] {
    Geom2dAdaptor_Curve a(impl_->curve, impl_->t0, impl_->t1);
    len = GCPnts_AbscissaPoint::Length(a, impl_->t0, impl_->t1);
  });
  return len;
}

bool PkCurve::IsClosed() const { return GetStartPoint().IsSame(GetEndPoint(), Math::region); }

double PkCurve::NearPointProjection(const PkCartPoint& p) const {
  // The ends are candidates from the start, because a point may have no perpendicular foot within
  // the range. The comparisons are strict, so on a tie the start wins.
  double best = GetTMin();
  double bestD = p.DistanceToPoint(GetStartPoint());
  if (p.DistanceToPoint(GetEndPoint()) < bestD) {
    bestD = p.DistanceToPoint(GetEndPoint());
    best = GetTMax();
  }
  PkGuard([&] {
    Geom2dAPI_ProjectPointOnCurve proj(ToGp(p), impl_->curve, impl_->t0, impl_->t1);
    for (int i = 1; i <= proj.NbPoints(); ++i)
      if (proj.Distance(i) < bestD) {
        bestD = proj.Distance(i);
        best = proj.Parameter(i);
      }
  });
  return best;
}

double PkCurve::DistanceToPoint(const PkCartPoint& p) const { return p.DistanceToPoint(PointOn(NearPointProjection(p))); }

PkCurve* PkCurve::Duplicate() const { return new PkCurve(*this); }

PkCurve* PkCurve::InverseDuplicate() const {
  auto* impl = new PkCurveImpl;
  impl->curve = impl_->curve->Reversed();
  // Reversal swaps the ends, so the new range starts at the image of the old t1. A line over 0 to
  // 5 becomes one over −5 to 0.
  impl->t0 = impl_->curve->ReversedParameter(impl_->t1);
  impl->t1 = impl_->curve->ReversedParameter(impl_->t0);
  return new PkCurve(impl);
}

void PkCurve::Move(double dx, double dy) {
  // The move is made on a copy, since a duplicated curve may refer to the same geometry object.
  Handle(Geom2d_Curve) c = Handle(Geom2d_Curve)::DownCast(impl_->curve->Copy());
  c->Translate(gp_Vec2d(dx, dy));
  impl_->curve = c;
}

// For an open curve this is the area swept from the origin, so it depends on where the curve lies;
// round a closed path it is the enclosed area, positive when counter-clockwise.
double PkCurve::SignedArea() const { return AreaIntegral(impl_->curve, impl_->t0, impl_->t1); }

// ---- PkLineSegment ---------------------------------------------------------------

PkLineSegment::PkLineSegment(const PkCartPoint& p1, const PkCartPoint& p2)
    : PkCurve(new PkCurveImpl), p1_(p1), p2_(p2) {
  const double l = p1.DistanceToPoint(p2);
  // A direction cannot be made from a zero vector, so coincident points get +X. Otherwise the
  // parameter is the distance from p1: (0, 0) to (3, 4) gives l = 5, and t = 2.5 is (1.5, 2).
  const gp_Dir2d dir = l > 1e-12 ? gp_Dir2d(p2.x - p1.x, p2.y - p1.y) : gp_Dir2d(1, 0);
  impl_->curve = new Geom2d_Line(ToGp(p1), dir);
  impl_->t0 = 0.0;
  impl_->t1 = l;
}

// Built anew from the swapped points, so the result remains a PkLineSegment with matching p1_ and
// p2_, which the base method would not give.
PkCurve* PkLineSegment::InverseDuplicate() const { return new PkLineSegment(p2_, p1_); }

void PkLineSegment::Move(double dx, double dy) {
  p1_ = p1_ + PkCartPoint(dx, dy);
  p2_ = p2_ + PkCartPoint(dx, dy);
  PkCurve::Move(dx, dy);
}

// ---- PkArc -----------------------------------------------------------------------

PkArc::PkArc(const PkCartPoint& centre, double radius)
    : PkCurve(new PkCurveImpl), centre_(centre), radius_(std::fabs(radius)), sense_(1), a1_(0), a2_(kTwoPi) {
  Build();
}

PkArc::PkArc(const PkCartPoint& centre, double radius, const PkCartPoint& p1, const PkCartPoint& p2,
             int sense)
    : PkCurve(new PkCurveImpl), centre_(centre), radius_(std::fabs(radius)), sense_(sense > 0 ? 1 : -1) {
  a1_ = std::atan2(p1.y - centre.y, p1.x - centre.x);
  double e = std::atan2(p2.y - centre.y, p2.x - centre.x);
  // The loops bring the sweep into (0, 2π], so equal end points mean a full circle. From 0° to 90°
  // the sweep is 90° with a positive sense; with a negative one it is −90° and then 270°, which
  // puts a2_ at −270°.
  double sweep = sense_ > 0 ? e - a1_ : a1_ - e;
  while (sweep <= 1e-12) sweep += kTwoPi;
  while (sweep > kTwoPi + 1e-12) sweep -= kTwoPi;
  a2_ = a1_ + sense_ * sweep;
  Build();
}

void PkArc::Build() {
  // For a clockwise arc the Y axis is flipped, so the parameter still rises along the arc. A
  // clockwise arc starting at 90° has t0 = −90°, where the flipped frame again gives the top of
  // the circle.
  const gp_Ax22d ax(ToGp(centre_), gp_Dir2d(1, 0), gp_Dir2d(0, sense_ > 0 ? 1 : -1));
  impl_->curve = new Geom2d_Circle(ax, std::max(radius_, 1e-12));
  // Parameter = angle measured in the arc's own sense from +X.
  impl_->t0 = sense_ > 0 ? a1_ : -a1_;
  impl_->t1 = impl_->t0 + std::fabs(a2_ - a1_);
}

bool PkArc::IsFullCircle() const { return std::fabs(std::fabs(a2_ - a1_) - kTwoPi) <= 1e-9; }

PkCurve* PkArc::InverseDuplicate() const {
  // The same point is passed twice, as computed start and end points may differ by rounding and
  // then give a tiny sweep rather than a full turn.
  if (IsFullCircle()) {
    const PkCartPoint s = GetStartPoint();
    return new PkArc(centre_, radius_, s, s, -sense_);
  }
  return new PkArc(centre_, radius_, GetEndPoint(), GetStartPoint(), -sense_);
}

void PkArc::Move(double dx, double dy) {
  centre_ = centre_ + PkCartPoint(dx, dy);
  Build();
}

// ---- PkContour -------------------------------------------------------------------

PkContour::PkContour() = default;

PkContour::PkContour(const RPArray<PkCurve>& curves, bool same) {
  for (PkCurve* c : curves) {
    if (!c) continue;
    // With same the contour shares the caller's curves; otherwise it holds copies. It takes a
    // reference in both cases, which the destructor drops.
    PkCurve* s = same ? c : c->Duplicate();
    s->AddRef();
    segments_.push_back(s);
  }
}

PkContour::PkContour(const PkContour& other) : PkCurve() {
  for (PkCurve* c : other.segments_) {
    PkCurve* s = c->Duplicate();
    s->AddRef();
    segments_.push_back(s);
  }
}

PkContour::~PkContour() {
  for (PkCurve* c : segments_) PkRefItem::DropRef(c);
}

void PkContour::AddSegment(PkCurve* segment) {
  if (!segment) return;
  segment->AddRef();
  segments_.push_back(segment);
}

void PkContour::GetSegments(RPArray<PkCurve>& segments) const {
  for (PkCurve* c : segments_) segments.Add(c);
}

// Tests only the joints between neighbours, not the gap from the last segment to the first.
bool PkContour::IsConnected(double eps) const {
  for (std::size_t i = 1; i < segments_.size(); ++i)
    if (!segments_[i - 1]->GetEndPoint().IsSame(segments_[i]->GetStartPoint(), eps)) return false;
  return true;
}

namespace {
// Segment index and local parameter of a contour parameter.
template <class Seg>
std::size_t LocateSegment(const std::vector<Seg*>& segs, double t, double& local) {
  const double n = static_cast<double>(segs.size());
  // The integer part picks the segment and the rest is the share of its range. With three segments
  // t = 1.25 is a quarter of the way through segment 1. The list must not be empty.
  t = std::min(std::max(t, 0.0), n);
  std::size_t i = static_cast<std::size_t>(std::floor(t));
  // At t = n the floor is one past the last index; stepping back makes f equal to 1, the end of
  // the last segment.
  if (i >= segs.size()) i = segs.size() - 1;
  const double f = t - static_cast<double>(i);
  local = segs[i]->GetTMin() + f * (segs[i]->GetTMax() - segs[i]->GetTMin());
  return i;
}
}  // namespace

void PkContour::PointOn(double t, PkCartPoint& p) const {
  if (segments_.empty()) {
    p = PkCartPoint();
    return;
  }
  double local;
  const std::size_t i = LocateSegment(segments_, t, local);
  segments_[i]->PointOn(local, p);
}

void PkContour::Tangent(double t, PkCartPoint& dir) const {
  if (segments_.empty()) {
    dir = PkCartPoint();
    return;
  }
  double local;
  const std::size_t i = LocateSegment(segments_, t, local);
  segments_[i]->Tangent(local, dir);
}

double PkContour::GetMetricLength() const {
  double l = 0.0;
  for (PkCurve* c : segments_) l += c->GetMetricLength();
  return l;
}

bool PkContour::IsClosed() const {
  if (segments_.empty()) return false;
  return segments_.front()->GetStartPoint().IsSame(segments_.back()->GetEndPoint(), Math::region);
}

double PkContour::NearPointProjection(const PkCartPoint& p) const {
  double best = 0.0, bestD = 1e300;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const PkCurve* c = segments_[i];
    const double t = c->NearPointProjection(p);
    const double d = p.DistanceToPoint(c->PointOn(t));
    if (d < bestD) {
      bestD = d;
      const double span = c->GetTMax() - c->GetTMin();
      // Converts back to the contour's parameter: a foot halfway along segment 2 gives 2.5.
      best = static_cast<double>(i) + (span > 0 ? (t - c->GetTMin()) / span : 0.0);
    }
  }
  return best;
}

PkCurve* PkContour::InverseDuplicate() const {
  auto* r = new PkContour;
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) r->AddSegment((*it)->InverseDuplicate());
  return r;
}

void PkContour::Move(double dx, double dy) {
  for (PkCurve* c : segments_) c->Move(dx, dy);
}

double PkContour::SignedArea() const {
  double a = 0.0;
  for (PkCurve* c : segments_) a += c->SignedArea();
  return a;
}

// ---- OuterContoursBuilder ------------------------------------------------------------

// A polyline approximation of a closed contour for inside tests.
std::vector<PkCartPoint> PkPolygonOf(const PkCurve& c) {
  std::vector<PkCartPoint> pts;
  auto add = [&pts](const PkCurve& s) {
    // A line needs just its start, and the end of each segment is left out because the next one
    // begins there. A square gives four points, a full circle 64.
    const int n = s.IsA() == ct_LineSegment ? 1 : 64;
    for (int k = 0; k < n; ++k) pts.push_back(s.PointOn(s.GetTMin() + (s.GetTMax() - s.GetTMin()) * k / n));
  };
  if (auto* ct = dynamic_cast<const PkContour*>(&c)) {
    for (std::size_t i = 0; i < ct->GetSegmentsCount(); ++i) add(*ct->GetSegment(i));
  } else {
    add(c);
  }
  return pts;
}

bool PkInsidePolygon(const std::vector<PkCartPoint>& poly, const PkCartPoint& p) {
  bool in = false;
  // Counts the edges crossed by a ray from p towards +X; an odd count means inside. For (0.5, 0.5)
  // in the unit square only the right edge is crossed. The test on the y values passes over
  // horizontal edges, which would divide by zero.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const PkCartPoint& a = poly[i];
    const PkCartPoint& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

PkResultType OuterContoursBuilder(const RPArray<PkCurve>& curves, RPArray<PkContour>& contours,
                                  double accuracy, bool strict, VERSION, void*) {
  std::vector<PkCurve*> open;
  std::vector<PkContour*> closed;
  for (PkCurve* c : curves) {
    if (!c) continue;
    if (c->IsClosed() && c->GetMetricLength() > accuracy) {
      if (auto* ct = dynamic_cast<PkContour*>(c)) {
        // A fresh contour around the shared segments, so that the delete in oriented below hits
        // this wrapper and not the caller's contour.
        closed.push_back(new PkContour(RPArray<PkCurve>(), true));
        for (std::size_t i = 0; i < ct->GetSegmentsCount(); ++i) closed.back()->AddSegment(ct->GetSegment(i));
      } else {
        auto* ct2 = new PkContour;
        ct2->AddSegment(c);
        closed.push_back(ct2);
      }
    } else {
      open.push_back(c);
    }
  }
  if (open.empty() && closed.empty()) return rt_Empty;

  // Chain the open curves: greedily from the first unused curve, forwards,
  // then backwards from its start, taking the first fitting curve in input
  // order.
  std::vector<bool> used(open.size(), false);
  std::vector<PkContour*> openChains;
  for (std::size_t s = 0; s < open.size(); ++s) {
    if (used[s]) continue;
    used[s] = true;
    std::vector<PkCurve*> chain{open[s]};
    std::vector<bool> reversed{false};
    PkCartPoint head = open[s]->GetStartPoint(), tail = open[s]->GetEndPoint();
    bool isClosed = head.DistanceToPoint(tail) <= accuracy;
    for (bool grow = !isClosed; grow;) {
      grow = false;
      for (std::size_t k = 0; k < open.size(); ++k) {
        if (used[k]) continue;
        const PkCartPoint a = open[k]->GetStartPoint(), b = open[k]->GetEndPoint();
        if (a.DistanceToPoint(tail) <= accuracy) {
          chain.push_back(open[k]); reversed.push_back(false); tail = b;
        } else if (b.DistanceToPoint(tail) <= accuracy) {
          // The curve fits by its end, so it is noted as reversed and the chain goes on from its
          // start.
          chain.push_back(open[k]); reversed.push_back(true); tail = a;
        } else {
          continue;
        }
        used[k] = true;
        grow = head.DistanceToPoint(tail) > accuracy;
        isClosed = !grow;
        break;
      }
    }
    if (!isClosed) {
      for (bool grow = true; grow;) {
        grow = false;
        for (std::size_t k = 0; k < open.size(); ++k) {
          if (used[k]) continue;
          const PkCartPoint a = open[k]->GetStartPoint(), b = open[k]->GetEndPoint();
          if (b.DistanceToPoint(head) <= accuracy) {
            chain.insert(chain.begin(), open[k]); reversed.insert(reversed.begin(), false); head = a;
          } else if (a.DistanceToPoint(head) <= accuracy) {
            chain.insert(chain.begin(), open[k]); reversed.insert(reversed.begin(), true); head = b;
          } else {
            continue;
          }
          used[k] = true;
          grow = true;
          break;
        }
      }
      isClosed = chain.size() > 1 && head.DistanceToPoint(tail) <= accuracy;
    }
    // Curves running forwards are shared with the input; reversed ones are new copies.
    auto* ct = new PkContour;
    for (std::size_t k = 0; k < chain.size(); ++k)
      ct->AddSegment(reversed[k] ? chain[k]->InverseDuplicate() : chain[k]);
    (isClosed ? closed : openChains).push_back(ct);
  }

  // Nesting of the closed contours: the container of each is the smallest
  // contour holding one of its points.
  const std::size_t n = closed.size();
  std::vector<double> area(n);
  std::vector<std::vector<PkCartPoint>> polys(n);
  for (std::size_t i = 0; i < n; ++i) {
    area[i] = closed[i]->SignedArea();
    polys[i] = PkPolygonOf(*closed[i]);
  }
  std::vector<ptrdiff_t> parent(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const PkCartPoint probe = closed[i]->PointOn(0.5);
    for (std::size_t j = 0; j < n; ++j) {
      // A container must be strictly larger, so equal contours do not hold each other and the
      // parent links can form no loop.
      if (i == j || std::fabs(area[j]) <= std::fabs(area[i])) continue;
      if (!PkInsidePolygon(polys[j], probe)) continue;
      if (parent[i] < 0 || std::fabs(area[j]) < std::fabs(area[static_cast<std::size_t>(parent[i])])) parent[i] = static_cast<ptrdiff_t>(j);
    }
  }
  // Depth counts the containers around a contour. Squares of side 10, 6 and 2 one inside the other
  // get 0, 1 and 2: an outer contour, its hole, and an outer contour again.
  std::vector<int> depth(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (ptrdiff_t p = parent[i]; p >= 0; p = parent[static_cast<std::size_t>(p)]) ++depth[i];

  auto oriented = [&](std::size_t i, bool ccw) {
    PkContour* c = closed[i];
    if ((area[i] > 0) != ccw) {
      PkContour* r = static_cast<PkContour*>(c->InverseDuplicate());
      delete c;
      closed[i] = r;
      return r;
    }
    return c;
  };
  for (std::size_t i = 0; i < n; ++i) {
    // Odd depths are holes; each follows the outer contour that directly holds it. Outer contours
    // go out counter-clockwise, holes clockwise.
    if (depth[i] % 2) continue;
    contours.Add(oriented(i, true));
    for (std::size_t j = 0; j < n; ++j)
      if (parent[j] == static_cast<ptrdiff_t>(i) && depth[j] % 2) contours.Add(oriented(j, false));
  }
  // In strict mode open chains are dropped and reported as rt_ContourError, though the closed
  // contours have still been added.
  if (!strict) {
    for (PkContour* c : openChains) contours.Add(c);
  } else {
    for (PkContour* c : openChains) delete c;
  }
  return strict && !openChains.empty() ? rt_ContourError : rt_Success;
}
