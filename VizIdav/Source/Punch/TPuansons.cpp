// The punch set's queries, pressure centre, companion move and upkeep.
#include "VizIdav/Source/Punch/TPuansons.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7Kmath.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"

namespace {
constexpr Real ForceBand = 2e-6;
constexpr Real DegPerRad = 180 / std::numbers::pi;

const PkFace* FirstFace(const TPuanson& P) { return P.AEntity.Count > 0 ? P.AEntity[0] : nullptr; }

/// The box of the punch recomputed from its faces (kept without faces).
void RecomputeBox(TPuanson& P)
{
  if (P.AEntity.Count > 0)
    P.AEntity.GetGabaryt(P.Gabaryt);
}

/// (X, Y) turned through Angle degrees after being moved by (x, y), through
/// M's transform stack.
void MoveAndTurn(P7K::TModelerP7K& M, Real x, Real y, Real Angle, Real& X, Real& Y)
{
  M.drMtr(0, 0, Angle, 1);
  M.drMtr(x, y, 0, 1);
  M.R2->Transf2D.xyMtr(X, Y, X, Y);
  M.drDeleteMtr();
  M.drDeleteMtr();
}

/// How far a point of one outline may lie outside another and still count
/// as on it, mm.
constexpr Real OnOutlineBand = 1e-3;

/// The punch's outer outline as points along it, moved Along the strip;
/// empty without one.
std::vector<TPoint2D> OuterPoints(const TPuanson& P, Real Along)
{
  std::vector<TPoint2D> pts;
  if (P.CountLoops() < 1 || P.AEdge.Primitivs.Count < 1 || P.AEdge.Primitivs[0].Count == 0)
    return pts;
  TPolyLine line;
  P.AEdge.Primitivs[0].Aproximate(line);
  pts.reserve(static_cast<size_t>(line.Points.Count));
  for (Integer i = 0; i < line.Points.Count; ++i)
    pts.push_back(TPoint2D{line.Points[i].x + Along, line.Points[i].y});
  return pts;
}

/// The distance from Q to the segment AB.
Real SegmentDistance(const TPoint2D& Q, const TPoint2D& A, const TPoint2D& B)
{
  const Real dx = B.x - A.x, dy = B.y - A.y, len2 = dx * dx + dy * dy;
  Real t = len2 > 0 ? ((Q.x - A.x) * dx + (Q.y - A.y) * dy) / len2 : 0;
  t = std::clamp<Real>(t, 0, 1);
  return std::hypot(Q.x - (A.x + t * dx), Q.y - (A.y + t * dy));
}

/// Where Q lies to the closed polygon: -1 outside, 0 on its edge, 1 inside.
int Side(const TPoint2D& Q, const std::vector<TPoint2D>& Poly)
{
  bool inside = false;
  const size_t n = Poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TPoint2D& a = Poly[i];
    const TPoint2D& b = Poly[j];
    if (SegmentDistance(Q, a, b) <= OnOutlineBand)
      return 0;
    if ((a.y > Q.y) != (b.y > Q.y) && Q.x < (b.x - a.x) * (Q.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside ? 1 : -1;
}

/// The least distance between two closed polylines that do not cross.
Real PolylineDistance(const std::vector<TPoint2D>& A, const std::vector<TPoint2D>& B)
{
  Real d = 1e300;
  const auto from = [&d](const std::vector<TPoint2D>& P, const std::vector<TPoint2D>& Q) {
    const size_t n = Q.size();
    for (const TPoint2D& p : P)
      for (size_t i = 0, j = n - 1; i < n; j = i++)
        d = std::min(d, SegmentDistance(p, Q[i], Q[j]));
  };
  if (A.empty() || B.empty())
    return d;
  from(A, B);
  from(B, A);
  return d;
}

/// The punch's outer outline as points along it, moved Along the strip,
/// each curve cut into chords of 0.1 mm at most (a chord of a circle of r
/// 2 lies 0.6 um inside it); empty without one.
std::vector<TPoint2D> FineOuterPoints(const TPuanson& P, Real Along)
{
  std::vector<TPoint2D> pts;
  if (P.CountLoops() < 1 || P.AEdge.Primitivs.Count < 1)
    return pts;
  const TContour& outline = P.AEdge.Primitivs[0];
  for (Integer i = 0; i < outline.Count; ++i) {
    const TCurve2D* c = outline.GetSegment(i);
    if (!c)
      continue;
    const Real t0 = c->GetTMin(), t1 = c->GetTMax();
    const Integer pieces =
        c->IsType() == tLineSeg ? 1 : std::clamp<Integer>(static_cast<Integer>(std::ceil(c->GetMetricLength() / 0.1)), 8, 20000);
    for (Integer k = 0; k < pieces; ++k) {
      TPoint2D q;
      c->PointOn(t0 + (t1 - t0) * k / pieces, q);
      pts.push_back(TPoint2D{q.x + Along, q.y});
    }
  }
  return pts;
}

/// Whether two closed polylines meet: an edge of one crosses an edge of
/// the other, or a point of one lies inside or on the other.
bool PolylinesMeet(const std::vector<TPoint2D>& A, const std::vector<TPoint2D>& B)
{
  if (A.size() < 3 || B.size() < 3)
    return false;
  if (Side(A.front(), B) >= 0 || Side(B.front(), A) >= 0)
    return true;
  const auto cross = [](const TPoint2D& o, const TPoint2D& a, const TPoint2D& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  for (size_t i = 0, j = A.size() - 1; i < A.size(); j = i++)
    for (size_t k = 0, l = B.size() - 1; k < B.size(); l = k++) {
      const Real d1 = cross(B[k], B[l], A[i]), d2 = cross(B[k], B[l], A[j]);
      const Real d3 = cross(A[i], A[j], B[k]), d4 = cross(A[i], A[j], B[l]);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    }
  return false;
}

/// The outline a pilot's collar is grown from, as points in the die plan:
/// the circle of a circle type, the rectangle of a rectangle type, else the
/// outer outline.
std::vector<TPoint2D> CollarBase(const TPuanson& P, Real Along)
{
  std::vector<TPoint2D> pts;
  if (TTechnologicalBase::IsCircleType(P.tTB)) {
    constexpr int n = 96;
    for (int i = 0; i < n; ++i) {
      const Real a = 2 * std::numbers::pi * i / n;
      pts.push_back(TPoint2D{P.Pxc + P.Pr * std::cos(a) + Along, P.Pyc + P.Pr * std::sin(a)});
    }
  } else if (TTechnologicalBase::IsRectType(P.tTB)) {
    const Real c = std::cos(P.Pj / DegPerRad), s = std::sin(P.Pj / DegPerRad);
    for (const auto& [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      const Real x = u * P.Pax / 2, y = v * P.Pay / 2;
      pts.push_back(TPoint2D{P.Px + x * c - y * s + Along, P.Py + x * s + y * c});
    }
  } else {
    pts = OuterPoints(P, Along);
  }
  return pts;
}

/// Inner lies within Outer: no point of it outside, one at least inside.
bool Holds(const std::vector<TPoint2D>& Outer, const std::vector<TPoint2D>& Inner)
{
  if (Outer.size() < 3 || Inner.empty())
    return false;
  bool within = false;
  for (const TPoint2D& q : Inner) {
    const int side = Side(q, Outer);
    if (side < 0)
      return false;
    within = within || side > 0;
  }
  return within;
}
}  // namespace

// ---- Queries ---------------------------------------------------------------------------------

Boolean TPuansons::IsCut() const
{
  return std::any_of(Array(), Array() + Count, [](const TPuanson& p) { return p.tP == tpCut; });
}

Boolean TPuansons::IsBend() const
{
  return std::any_of(Array(), Array() + Count, [](const TPuanson& p) { return p.tP == tpBend; });
}

Boolean TPuansons::IsDn() const
{
  return std::any_of(Array(), Array() + Count, [](const TPuanson& p) {
    return p.pP == ppDn && (p.tP == tpCut || p.tP == tpBend || p.tP == tpInsert);
  });
}

Boolean TPuansons::IsUp() const
{
  return std::any_of(Array(), Array() + Count, [](const TPuanson& p) {
    return p.pP == ppUp && p.tP != tpOust && p.tP != tpBOust && p.tP != tpInsert;
  });
}

Boolean TPuansons::IsHolder() const
{
  return std::any_of(Array(), Array() + Count, [](const TPuanson& p) { return p.pP == ppDn && p.tP == tpBOust; });
}

Boolean TPuansons::IsSpringOust() const
{
  return std::any_of(Array(), Array() + Count, [](const TPuanson& p) { return p.tP == tpSpringOust; });
}

Real TPuansons::OustLenMove() const
{
  Real v = 0;
  Boolean any = false;
  for (Integer i = 0; i < Count; ++i)
    if (const TSpringOust* s = (*this)[i].tP == tpSpringOust ? (*this)[i].SpringOust() : nullptr) {
      v = any ? std::max(v, s->LenMove) : s->LenMove;
      any = true;
    }
  return v;
}

THolder* TPuansons::Holder() const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].pP == ppDn && (*this)[i].tP == tpBOust)
      if (THolder* h = (*this)[i].Holder())
        return h;
  return nullptr;
}

TCrossArm* TPuansons::GetCrossArm() const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].pP == ppDn && (*this)[i].tP == tpCut)
      if (TCrossArm* c = (*this)[i].CrossArm())
        return c;
  return nullptr;
}

Boolean TPuansons::IsCrossArm(Integer Type) const
{
  const TCrossArm* c = GetCrossArm();
  return c && c->Type == Type;
}

Boolean TPuansons::IsTypicalCrossArm() const { return IsCrossArm(caTypicalCircle) || IsCrossArm(caTypicalRect); }

Real TPuansons::MaxDZ(TPlacePuanson Place, TTypePuanson Type)
{
  Real h = 0;
  for (Integer i = 0; i < Count; ++i) {
    TPuanson& p = (*this)[i];
    if (!p.Is(Place, Type))
      continue;
    RecomputeBox(p);
    h = std::max(h, p.MaxDZ());
  }
  return h;
}

Real TPuansons::MaxZ(TPlacePuanson Place, TTypePuanson Type) const
{
  Real z = 0;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Is(Place, Type))
      z = std::max(z, (*this)[i].MaxZ());
  return z;
}

Real TPuansons::MinSlabThickness(TPlacePuanson Place) const
{
  Real t = 0;
  for (Integer i = 0; i < Count; ++i)
    t = std::max(t, (*this)[i].MinSlabThickness(Place));
  return t;
}

// ---- Pressure centre -------------------------------------------------------------------------

Boolean TPuansons::CenterPressAndGabaryt(TRect2D& Range, Real& Force, Real& x, Real& y)
{
  // The centre starts at the origin: the first force is folded in with a
  // weight of 0, which must not meet an unset value.
  Force = 0, x = 0, y = 0;
  const Real S = PunchDie().Sizes().DieStep;
  for (Integer i = 0; i < Count; ++i) {
    TPuanson& p = (*this)[i];
    const Integer k = p.CountLoops();
    const Boolean hasOutline = k < p.AEdge.Primitivs.Count && p.AEdge.Primitivs[k].Count > 0;
    if (!hasOutline)
      p.EvaluatePrimitivs(false);
    // A punch works where its body stands: its step along the strip on
    // from the outline it was picked on.
    const Real along = p.dStep * S;
    TRect2D r;
    if (k < p.AEdge.Primitivs.Count)
      p.AEdge.Primitivs[k].Rect(r);
    r.LD.x += along, r.RU.x += along;
    if (i == 0) {
      Range = r;
    } else {
      Range.LD.x = std::min(Range.LD.x, r.LD.x), Range.LD.y = std::min(Range.LD.y, r.LD.y);
      Range.RU.x = std::max(Range.RU.x, r.RU.x), Range.RU.y = std::max(Range.RU.y, r.RU.y);
    }
    if (p.tP != tpCut && p.tP != tpBend && std::fabs(p.Force) <= ForceBand)
      continue;
    // A negative force is one not yet computed, not a force.
    if (p.Force <= ForceBand)
      p.ForceEvaluate();
    if (std::fabs(p.Force) > ForceBand) {
      x = (Force * x + (p.ForcePoint.x + along) * p.Force) / (p.Force + Force);
      y = (Force * y + p.ForcePoint.y * p.Force) / (p.Force + Force);
      Force += p.Force;
    }
  }
  if (std::fabs(Force) <= ForceBand)
    x = (Range.LD.x + Range.RU.x) / 2, y = (Range.LD.y + Range.RU.y) / 2;
  return true;
}

// ---- Move ------------------------------------------------------------------------------------

Boolean TPuansons::Move(P7K::TModelerP7K& M, Real x, Real y, Real Angle, TGImage*)
{
  const TPunchDieSizes die = PunchDie().Sizes();
  if (die.RecalculatePuansons == 0)
    return true;
  for (Integer i = 0; i < Count; ++i) {
    TPuanson& P = (*this)[i];
    if (!P.PInfo)
      continue;
    const TTechnologicalBase kept(P);

    // The outline chains moved and turned, the outline measured anew.
    const Integer k = P.CountLoops();
    for (Integer c = k; c < 2 * k && c < P.AEdge.Primitivs.Count; ++c) {
      P.AEdge.Primitivs[c].Mtr(x, y, 0, 1);
      P.AEdge.Primitivs[c].Mtr(0, 0, 90, 1);
    }
    if (k < P.AEdge.Primitivs.Count) {
      const TContour& outline = P.AEdge.Primitivs[k];
      outline.DeleteLS();
      if (const TPolyLine* hull = outline.GetLS()) {
        TORect2D rect;
        hull->GetMin(rect);
        P.Px = rect.x, P.Py = rect.y, P.Pax = rect.Length, P.Pay = rect.Width;
        P.Pj = rect.Angle * DegPerRad;
        if (P.Pay > P.Pax) {
          std::swap(P.Pax, P.Pay);
          P.Pj += 90;
        }
        TCircle circle;
        hull->GetMin(circle);
        P.Pxc = circle.x, P.Pyc = circle.y, P.Pr = circle.Radius;
      }
    }

    switch (P.PInfo->Id()) {
      case tHolder: {
        THolder& h = static_cast<THolder&>(*P.PInfo);
        h.M.Assign(M);
        MoveAndTurn(M, x, y, 90, h.X, h.Y);
        Real v = h.OustLenMove;
        Real inserts = 0, insertTop = 0;
        Boolean anyInsert = false;
        for (Integer j = 0; j < Count; ++j) {
          TPuanson& q = (*this)[j];
          if (q.pP != ppDn || q.tP != tpInsert)
            continue;
          RecomputeBox(q);
          inserts = std::max(inserts, q.MaxDZ());
          insertTop = anyInsert ? std::max(insertTop, q.MaxZ()) : q.MaxZ();
          anyInsert = true;
        }
        if (std::fabs(v) <= ForceBand)
          v = inserts;
        Integer owner = -1;
        if (std::fabs(v) <= ForceBand && h.Pearent(owner)) {
          const TPuanson& o = (*PunchDie().Puansons())[owner];
          v = std::max(insertTop, Real(0)) - o.Gabaryt.Min.z;
        }
        h.OustLenMove = v;
        break;
      }
      case tCrossArm: {
        TCrossArm& c = static_cast<TCrossArm&>(*P.PInfo);
        c.M.Assign(M);
        c.Pearent(c.IPearentPuanson);
        if (std::fabs(c.LenMove) <= ForceBand || die.RecalculatePuansons == 1) {
          c.LenMove = 2 * die.DetailThickness;
          if (c.Type == caTypicalCircle)
            c.Radius = P.Pr;
          else if (c.Type == caTypicalRect)
            c.RX = P.Pax, c.RY = P.Pay, c.RA = P.Pj;
        }
        break;
      }
      case tFixPin: {
        TFixPin& f = static_cast<TFixPin&>(*P.PInfo);
        MoveAndTurn(M, x, y, Angle, f.X, f.Y);
        break;
      }
      case tSpringOust: {
        TSpringOust& s = static_cast<TSpringOust&>(*P.PInfo);
        MoveAndTurn(M, x, y, Angle, s.X, s.Y);
        break;
      }
      default: break;
    }
    static_cast<TTechnologicalBase&>(P) = kept;
  }
  return true;
}

// ---- Evaluation and upkeep -------------------------------------------------------------------

void TPuansons::Evaluate()
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i].Evaluate();
}

void TPuansons::dr3D(P7K::TModelerP7K& M) const
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i].dr3D(M, i);
}

Boolean TPuansons::AddTAOfFace(const P7K::TAOfFace& Faces)
{
  const PkFace* first = Faces.Count > 0 ? Faces[0] : nullptr;
  for (Integer i = 0; i < Count; ++i)
    if (FirstFace((*this)[i]) == first)
      return false;
  TPuanson p;
  p.tP = defaultTypePuanson;
  p.AllocateMemory();
  p.AEntity = Faces;
  Add(p);
  return true;
}

Boolean TPuansons::CheckPuansons()
{
  Boolean removed = false;
  for (Integer i = Count - 1; i >= 0; --i)
    if (!FirstFace((*this)[i])) {
      Delete(i);
      removed = true;
    }
  for (Integer i = 1; i < Count;) {
    Boolean repeated = false;
    for (Integer j = 0; j < i && !repeated; ++j)
      repeated = FirstFace((*this)[j]) == FirstFace((*this)[i]);
    if (repeated) {
      Delete(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

std::vector<Integer> TPuansons::PilotsWithin(const TPuanson& Punch, Real Step) const
{
  std::vector<Integer> pilots;
  if (Punch.tP != tpCut || Punch.pP != ppUp)
    return pilots;
  const std::vector<TPoint2D> outer = OuterPoints(Punch, Punch.dStep * Step);
  for (Integer i = 0; i < Count; ++i) {
    const TPuanson& p = (*this)[i];
    if (p.tP == tpClamp && p.pP == ppUp && &p != &Punch && Holds(outer, OuterPoints(p, p.dStep * Step)))
      pilots.push_back(i);
  }
  return pilots;
}

Real TPuansons::LeastDieWall(Real Thickness) { return std::max<Real>(1.5 * Thickness, 3); }

std::vector<TPuansons::TWindowWall> TPuansons::ThinWindowWalls(TPlacePuanson Place, Real Step, Real DieThickness,
                                                               Real Least) const
{
  std::vector<TWindowWall> thin;
  std::vector<Integer> cutting;
  std::vector<std::vector<TPoint2D>> outlines;
  std::vector<Real> reach;
  for (Integer i = 0; i < Count; ++i) {
    const TPuanson& p = (*this)[i];
    if (p.tP != tpCut || (Place != ppUndefined && p.pP != Place))
      continue;
    std::vector<TPoint2D> outline = FineOuterPoints(p, p.dStep * Step);
    if (outline.size() < 3)
      continue;
    cutting.push_back(i);
    outlines.push_back(std::move(outline));
    reach.push_back(WindowOffsetBelow(p, DieThickness));
  }
  for (size_t a = 0; a < cutting.size(); ++a)
    for (size_t b = a + 1; b < cutting.size(); ++b) {
      // Boxes further apart than both reaches and the wall need no look
      // at their points.
      const auto box = [](const std::vector<TPoint2D>& o) {
        TRect2D r{o.front(), o.front()};
        for (const TPoint2D& q : o) {
          r.LD.x = std::min(r.LD.x, q.x), r.LD.y = std::min(r.LD.y, q.y);
          r.RU.x = std::max(r.RU.x, q.x), r.RU.y = std::max(r.RU.y, q.y);
        }
        return r;
      };
      const TRect2D ra = box(outlines[a]), rb = box(outlines[b]);
      const Real gx = std::max<Real>(0, std::max(ra.LD.x - rb.RU.x, rb.LD.x - ra.RU.x));
      const Real gy = std::max<Real>(0, std::max(ra.LD.y - rb.RU.y, rb.LD.y - ra.RU.y));
      if (std::hypot(gx, gy) >= reach[a] + reach[b] + Least)
        continue;
      const Real apart = PolylinesMeet(outlines[a], outlines[b]) ? 0 : PolylineDistance(outlines[a], outlines[b]);
      const Real wall = std::max<Real>(0, apart - reach[a] - reach[b]);
      if (wall < Least - 1e-6)
        thin.push_back({cutting[a], cutting[b], apart, wall});
    }
  return thin;
}

Real TPuansons::PilotCollar(const TPuanson& Pilot, Real Step) const
{
  if (Pilot.tP != tpClamp || Pilot.pP != ppUp)
    return Pilot.Collar;
  const std::vector<TPoint2D> own = OuterPoints(Pilot, Pilot.dStep * Step);
  for (Integer i = 0; i < Count; ++i) {
    // The punch that holds the pilot (the pilot may be the set's own or a
    // copy of it).
    const TPuanson& punch = (*this)[i];
    if (punch.tP != tpCut || punch.pP != ppUp || !Holds(OuterPoints(punch, punch.dStep * Step), own))
      continue;
    const std::vector<TPoint2D> base = CollarBase(Pilot, Pilot.dStep * Step);
    // The room to the punch's outline and to its holes, but for the hole
    // the pilot stands in.
    Real room = 1e300;
    const Integer loops = std::min(punch.CountLoops(), punch.AEdge.Primitivs.Count);
    for (Integer l = 0; l < loops; ++l) {
      TPolyLine line;
      punch.AEdge.Primitivs[l].Aproximate(line);
      std::vector<TPoint2D> loop;
      for (Integer k = 0; k < line.Points.Count; ++k)
        loop.push_back(TPoint2D{line.Points[k].x + punch.dStep * Step, line.Points[k].y});
      if (loop.size() < 3)
        continue;
      if (l > 0 && std::none_of(own.begin(), own.end(), [&](const TPoint2D& q) { return Side(q, loop) < 0; }))
        continue;
      room = std::min(room, PolylineDistance(base, loop));
    }
    // Half the room to each other pilot of the punch.
    // The pilot's own entry is known by its faces, or, for a copy of it
    // (a pilot's feature keeps its own, with faces of its own), by a collar
    // base at the very place of its own: no two pilots stand there.
    for (Integer k : PilotsWithin(punch, Step)) {
      const TPuanson& other = (*this)[k];
      if (&other == &Pilot || (FirstFace(other) && FirstFace(other) == FirstFace(Pilot)))
        continue;
      const std::vector<TPoint2D> at = CollarBase(other, other.dStep * Step);
      const bool itself = at.size() == base.size() && std::equal(at.begin(), at.end(), base.begin(), [](const TPoint2D& a, const TPoint2D& b) {
                            return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9;
                          });
      if (!itself)
        room = std::min(room, PolylineDistance(base, at) / 2 + TPuanson::PilotWall / 2);
    }
    const Real collar = std::min(Pilot.Collar, room - TPuanson::PilotWall);
    return collar < TPuanson::PilotLeastCollar ? 0 : collar;
  }
  return Pilot.Collar;
}

TString TPuansons::SameStrokeCutRefusal(Real Step)
{
  std::vector<std::vector<TPoint2D>> outlines(static_cast<size_t>(Count));
  for (Integer i = 0; i < Count; ++i) {
    TPuanson& p = (*this)[i];
    if (p.tP != tpCut)
      continue;
    if (p.CountLoops() < 1)
      p.EvaluatePrimitivs(false);
    outlines[static_cast<size_t>(i)] = OuterPoints(p, p.dStep * Step);
  }
  for (Integer i = 0; i < Count; ++i) {
    const TPuanson& outer = (*this)[i];
    // A lower punch carries the dies of what the punches over it cut.
    if (outer.tP != tpCut || outer.pP != ppUp)
      continue;
    for (Integer j = 0; j < Count; ++j) {
      if (j == i || (*this)[j].tP != tpCut ||
          !Holds(outlines[static_cast<size_t>(i)], outlines[static_cast<size_t>(j)]))
        continue;
      const std::string a = std::to_string(j + 1), b = std::to_string(i + 1);
      return TString(("Пуансон " + a + " работает тем же ходом и на том же месте полосы, что и верхний вырубной пуансон " +
                      b + ", и лежит внутри его контура: под пуансоном " + a +
                      " нет режущей кромки матрицы, и вырубленная деталь потеряет то, что он должен пробить. "
                      "Поставьте пуансон " + a + " на шаг раньше (раскладка «Полоса») или сделайте пуансон " + b +
                      " нижним (совмещённый штамп: «Нижний» на странице пуансона и «Прижим (съемник)» — "
                      "«Нижний» на странице пакета)")
                         .c_str());
    }
  }
  return TString();
}
