// Outer-contour tracing: from the leftmost point the walk follows the
// elements and at every crossing takes the way that keeps the rest of the
// figure on its left, so the outline comes out counter-clockwise.
#include "Service/Geom2D/OutCont.h"

#include "Service/Geom2D/SolverInterSect.h"

#include <cmath>

namespace {
// Traces the outer outline of a contour as a chain of new lines, arcs and circles. OutCont starts
// at the leftmost point and repeats one cycle: MakeDirectionMovement lists the ways out of the
// current point, GetBestDirection picks one, GetAllIntersectPoint finds the crossings on it, and
// GetBestPoint cuts it at the nearest and yields the piece. The cycle ends back at the start, at a
// dead end or at a step limit. Points, ways and copied elements live in hand-managed lists, so
// ownership passes between them in a fixed order.
constexpr Real kNear = TMathDef::metricNear;

bool Near(Real x1, Real y1, Real x2, Real y2) { return std::fabs(x1 - x2) <= kNear && std::fabs(y1 - y2) <= kNear; }

// a brought into [0, 360) by whole turns.
Real Turn360(Real a)
{
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360 : a;
}

// a1 and a2 are in radians, though the tracing code reckons in degrees and converts at the call.
// The caller owns the arc.
TArc* NewArc(Real x, Real y, Real R, Real a1, Real a2, TArc::TDirection s, Integer atr)
{
  auto* arc = new TArc;
  arc->x = x;
  arc->y = y;
  arc->Radius = R;
  arc->Atr = atr;
  arc->InitByPositionAngles(a1, a2, s);
  return arc;
}
}  // namespace

// Lists ----------------------------------------------------------------------------------

ISPoint* AddPoint(ISPoint*& PointList)
{
  auto* p = new ISPoint;
  p->Next = PointList;
  PointList = p;
  return p;
}

Prim* AddPrimitiv(ISPoint* Pt, TBasePoint* pr)
{
  auto* p = new Prim;
  p->P = pr;
  p->Next = Pt->Primitivs;
  Pt->Primitivs = p;
  return p;
}

ISPoint* FindPoint(ISPoint* PointList, Real x, Real y)
{
  // Coordinates within 1e-4 on both axes count as one point, so crossings computed from different
  // elements meet in one entry.
  for (ISPoint* p = PointList; p; p = p->Next)
    if (Near(p->x, p->y, x, y))
      return p;
  return nullptr;
}

void DelAllPrimitiv(ISPoint* Pt)
{
  Prim* p = Pt->Primitivs;
  while (p) {
    Prim* next = p->Next;
    // Typ marks an element the list owns; the others are borrowed from the contour and must
    // survive.
    if (p->Typ)
      delete p->P;
    delete p;
    p = next;
  }
  Pt->Primitivs = nullptr;
}

void DelAllPoint(ISPoint*& PointList)
{
  while (PointList) {
    ISPoint* next = PointList->Next;
    DelAllPrimitiv(PointList);
    delete PointList;
    PointList = next;
  }
}

TDirectionMovement* AddDirectionMovement(TDirectionMovement*& DML)
{
  auto* d = new TDirectionMovement;
  d->Next = DML;
  DML = d;
  return d;
}

void DeleteAllDirection(TDirectionMovement*& DML)
{
  while (DML) {
    TDirectionMovement* next = DML->Next;
    // Frees the way's element too, so a caller that wants to keep one must set PPM to null first.
    delete DML->PPM;
    delete DML;
    DML = next;
  }
}

// Steps of the trace -------------------------------------------------------------------------

void LeftPoint(const TContour& Sourse, ISPoint*& PointList)
{
  // Gathers the elements that share the leftmost point. One that reaches farther left throws out
  // those gathered so far.
  ISPoint* cand = nullptr;
  for (Integer i = 0; i < Sourse.Count; ++i) {
    auto* e = dynamic_cast<TBasePoint*>(Sourse[i]);
    // Only the elements the walk can follow start it: a point, text or
    // polyline lying farther left would leave the walk without a way.
    if (!e || (e->IsType() != tLineSeg && e->IsType() != tCircle && e->IsType() != tArc))
      continue;
    Real x = 0, y = 0;
    e->Left(x, y);
    if (!cand) {
      cand = new ISPoint;
      cand->x = x;
      cand->y = y;
      AddPrimitiv(cand, e);
    } else if (Near(x, y, cand->x, cand->y)) {
      AddPrimitiv(cand, e);
    } else if (x < cand->x) {
      DelAllPrimitiv(cand);
      cand->x = x;
      cand->y = y;
      AddPrimitiv(cand, e);
    }
  }
  if (cand) {
    cand->Next = PointList;
    PointList = cand;
  }
}

ISPoint* GetAllIntersectPoint(TBasePoint* pr, const TContour& Sourse, TInterSector& IS)
{
  // Each crossing of pr with the contour becomes one point that lists the elements meeting there.
  // The caller frees the list; the elements in it stay with Sourse.
  ISPoint* list = nullptr;
  auto merge = [&](TBasePoint* e, Real x, Real y) {
    ISPoint* p = FindPoint(list, x, y);
    if (!p) {
      p = AddPoint(list);
      p->x = x;
      p->y = y;
    }
    AddPrimitiv(p, e);
  };
  for (Integer i = 0; i < Sourse.Count; ++i) {
    auto* e = dynamic_cast<TBasePoint*>(Sourse[i]);
    if (!e)
      continue;
    // Crossings left over from the previous element would otherwise be popped as this one's.
    IS.Reset();
    const Integer n = e->InterSect(pr, IS);
    if (n == 1) {
      Real x = pr->x, y = pr->y;  // a point's own test leaves nothing in IS
      if (IS.Count() > 0)
        IS.PopPoint(x, y);
      merge(e, x, y);
    } else if (n == 2) {
      Real x1 = 0, y1 = 0;
      IS.PopPoint(x1, y1);
      Real x2 = x1, y2 = y1;
      IS.PopPoint(x2, y2);
      merge(e, x1, y1);
      merge(e, x2, y2);
    }
  }
  IS.Reset();
  return list;
}

bool MakeDirectionMovement(ISPoint* CurrentPoint, TDirectionMovement*& DML)
{
  // Adds the ways that lead out of the point, each with its own copy of the element, so the point
  // list can be freed afterwards. DA is the heading in degrees and ADA breaks ties between equal
  // headings. A tPoint element lying on the current point gives false, which ends the trace.
  const Real x = CurrentPoint->x, y = CurrentPoint->y;
  for (Prim* pr = CurrentPoint->Primitivs; pr; pr = pr->Next) {
    TBasePoint* e = pr->P;
    if (!e)
      continue;
    switch (e->IsType()) {
      case tPoint:
        if (Near(e->x, e->y, x, y))
          return false;
        break;
      case tLineSeg: {
        const auto* s = static_cast<const TLineSeg*>(e);
        auto way = [&](Real tx, Real ty) {
          TDirectionMovement* d = AddDirectionMovement(DML);
          d->DA = AngleLine(x, y, tx, ty);
          d->ADA = 0;
          d->x = x;
          d->y = y;
          d->PPM = new TLineSeg(x, y, tx, ty, 15);
        };
        // At an end of the segment there is one way, to the other end; in between there are two.
        if (Near(s->x, s->y, x, y)) {
          way(s->xk, s->yk);
        } else if (Near(s->xk, s->yk, x, y)) {
          way(s->x, s->y);
        } else {
          way(s->x, s->y);
          way(s->xk, s->yk);
        }
        break;
      }
      case tCircle: {
        const auto* c = static_cast<const TCircle*>(e);
        const Real theta = AngleLine(c->x, c->y, x, y);
        // The two tangents: counter-clockwise at theta + 90, clockwise at theta - 90. They are
        // left unreduced because GetBestPoint recognises the sense by comparing DA with theta + 90
        // exactly.
        for (const Real da : {theta + 90, theta - 90}) {
          TDirectionMovement* d = AddDirectionMovement(DML);
          d->DA = da;
          d->ADA = 1 / c->Radius;
          d->x = x;
          d->y = y;
          d->PPM = new TCircle(c->x, c->y, c->Radius, c->Atr);
        }
        break;
      }
      case tArc: {
        const auto* a = static_cast<const TArc*>(e);
        const Real s = a->sense == TArc::ByClockWise ? -1 : 1;
        // Leans the heading slightly to the side the arc bends to, so that it differs from a
        // straight line tangent at the same point. With radius 10 a counter-clockwise arc leaving
        // angle 0 heads 90.001 instead of 90.
        const Real delta = 0.01 / a->Radius;
        const TPoint2D S(a->x + a->Radius * std::cos(a->A1), a->y + a->Radius * std::sin(a->A1));
        const TPoint2D E(a->x + a->Radius * std::cos(a->A2), a->y + a->Radius * std::sin(a->A2));
        auto way = [&](Real da, TBasePoint* element) {
          TDirectionMovement* d = AddDirectionMovement(DML);
          d->DA = da;
          d->ADA = delta;
          d->x = x;
          d->y = y;
          d->PPM = element;
        };
        auto whole = [&]() {
          auto* copy = new TArc(*a);
          copy->Name2 = 0;
          return copy;
        };
        const TArc::TDirection dir = s > 0 ? TArc::BackClockWise : TArc::ByClockWise;
        if (Near(S.x, S.y, x, y)) {
          way(a->A1 * TMathDef::RADDEG + s * (90 + delta), whole());
        } else if (Near(E.x, E.y, x, y)) {
          way(a->A2 * TMathDef::RADDEG - s * (90 + delta), whole());
        } else {
          // Inside the arc it splits in two, each part beginning a little off the current point.
          // Both keep the arc's own sense, so the second is walked from its end back to A1.
          const Real theta = AngleLine(a->x, a->y, x, y);
          way(theta + s * (90 + delta),
              NewArc(a->x, a->y, a->Radius, (theta + s * delta) * TMathDef::DEGRAD, a->A2, dir, 15));
          way(theta - s * (90 + delta),
              NewArc(a->x, a->y, a->Radius, a->A1, (theta - s * delta) * TMathDef::DEGRAD, dir, 15));
        }
        break;
      }
      default:
        break;
    }
  }
  return true;
}

TDirectionMovement* GetBestDirection(Real CurDA, TDirectionMovement* iDML)
{
  // Ways are ranked by the counter-clockwise angle from just past the reverse heading, so the
  // sharpest right turn wins. The subtracted angle is slightly under 180 so that going straight
  // back scores about 359.99 and comes last; with exactly 180 it would score 0 and win. At heading
  // 270, ways at 0 and 90 score about 269.99 and 359.99, so 0 is taken.
  const Real opt = CurDA - 179.9942704220487;
  TDirectionMovement* best = iDML;
  Real bestKey = best ? Turn360(best->DA - opt) : 0;
  for (TDirectionMovement* d = iDML ? iDML->Next : nullptr; d; d = d->Next) {
    const Real key = Turn360(d->DA - opt);
    if (key < bestKey || (key == bestKey && d->ADA < best->ADA)) {
      best = d;
      bestKey = key;
    }
  }
  return best;
}

ISPoint* GetBestPoint(TDirectionMovement& State, ISPoint* IPL, TBasePoint*& PrimM)
{
  // Finds the first crossing reached along the way and cuts the piece up to it. The returned point
  // still belongs to IPL, while PrimM is new and passes to the caller. Null means that no crossing
  // lies ahead.
  PrimM = nullptr;
  TBasePoint* M = State.PPM;
  if (!M)
    return nullptr;
  const Real cx = State.x, cy = State.y;
  switch (M->IsType()) {
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(M);
      // The way starts at the current point, so the nearest crossing is the next one. The extra 1
      // lets a crossing at the very end pass the test.
      Real best = s->GetMetricLength() + 1;
      ISPoint* chosen = nullptr;
      for (ISPoint* p = IPL; p; p = p->Next) {
        if (Near(p->x, p->y, cx, cy))
          continue;
        const Real d = LenLine(cx, cy, p->x, p->y);
        if (d < best) {
          best = d;
          chosen = p;
        }
      }
      if (!chosen)
        return nullptr;
      // Takes over the exact end point, so that rounding in the crossing does not carry into the
      // piece and the next step.
      if (Near(chosen->x, chosen->y, s->xk, s->yk)) {
        chosen->x = s->xk;
        chosen->y = s->yk;
      }
      PrimM = new TLineSeg(cx, cy, chosen->x, chosen->y, AtrElemetOutWard);
      return chosen;
    }
    case tCircle: {
      const auto* c = static_cast<const TCircle*>(M);
      const Real theta = AngleLine(c->x, c->y, cx, cy);
      const Real a = State.DA == theta + 90 ? 1 : -1;
      ISPoint* chosen = nullptr;
      Real T = 0;
      for (ISPoint* p = IPL; p; p = p->Next) {
        // The current point counts as a full turn, so a circle without another crossing closes on
        // itself. From theta 180 counter-clockwise, crossings at 270 and 30 have runs of 90 and
        // 210, and the first is taken.
        Real run = 360;
        if (!Near(p->x, p->y, cx, cy)) {
          run = (AngleLine(c->x, c->y, p->x, p->y) - theta) * a;
          if (run < 0)
            run += 360;
        }
        if (!chosen || run <= T) {
          chosen = p;
          T = run;
        }
      }
      if (!chosen)
        return nullptr;
      if (std::fabs(T - 360) <= kNear) {
        PrimM = new TCircle(c->x, c->y, c->Radius, AtrElemetOutWard);
      } else {
        // The arc is stored counter-clockwise in either case, so for a clockwise walk the current
        // point is its end.
        const Real from = a > 0 ? theta : theta - T, to = a > 0 ? theta + T : theta;
        PrimM = NewArc(c->x, c->y, c->Radius, from * TMathDef::DEGRAD, to * TMathDef::DEGRAD, TArc::BackClockWise,
                       AtrElemetOutWard);
        // The tangent turns by the angle travelled: heading 270 at theta 180 becomes 360 after a
        // run of 90.
        State.DA = State.DA + a * T;
      }
      return chosen;
    }
    case tArc: {
      const auto* arc = static_cast<const TArc*>(M);
      const Real theta = AngleLine(arc->x, arc->y, cx, cy);
      // The walk runs counter-clockwise when the heading is the arc's
      // counter-clockwise tangent at the current point, else clockwise.
      const Real a = std::fabs(Turn360(State.DA - (theta + 90) + 180) - 180) < 45 ? 1 : -1;
      ISPoint* chosen = nullptr;
      Real best = 370, chosenAngle = 0;
      for (ISPoint* p = IPL; p; p = p->Next) {
        if (Near(p->x, p->y, cx, cy))
          continue;
        const Real e = AngleLine(arc->x, arc->y, p->x, p->y);
        Real run = (e - theta) * a;
        if (run < 0)
          run += 360;
        // A run of almost 360 is the current point seen from just behind, not a crossing ahead.
        if (std::fabs(run - 360) <= kNear)
          continue;
        if (run < best) {
          best = run;
          chosen = p;
          chosenAngle = e;
        }
      }
      if (!chosen)
        return nullptr;
      PrimM = NewArc(arc->x, arc->y, arc->Radius, theta * TMathDef::DEGRAD, chosenAngle * TMathDef::DEGRAD,
                     a > 0 ? TArc::BackClockWise : TArc::ByClockWise, AtrElemetOutWard);
      // The heading becomes the tangent at the crossing in the sense of the walk. It may leave 0
      // to 360, which GetBestDirection reduces.
      State.DA = chosenAngle + 90 * a;
      return chosen;
    }
    default:
      return nullptr;
  }
}

// The trace -------------------------------------------------------------------------------------

Integer TContour::OutCont(TContour* Dest, TCanvas2D* GI) const
{
  // Dest is emptied before this contour is read, so it must be a different one. The result is 0
  // for an empty contour, a closed outline or a stop at a point element, 1 if nothing meets the
  // start, 2 if no way leads on, 3 if a way has no next crossing, and 4 if the step limit is
  // reached. Pieces found before a stop stay in Dest.
  if (Dest)
    Dest->Clear();
  if (Count == 0)
    return 0;
  TContour temporary;
  TContour* out = Dest ? Dest : &temporary;
  TInterSector IS;  // one per call: traces may run side by side
  // Works on a copy because the marker is added to the elements during the trace.
  auto* Source = static_cast<TContour*>(Duplicate());
  const Integer N = Count;

  ISPoint* left = nullptr;
  LeftPoint(*Source, left);
  const Real LeftX = left ? left->x : 0, LeftY = left ? left->y : 0;
  DelAllPoint(left);
  auto* marker = new TBasePoint(LeftX, LeftY);

  TDirectionMovement state;
  // Arriving downward at the leftmost point makes the lowest way out rank first, which sets the
  // counter-clockwise sense.
  state.DA = 270;
  state.PPM = marker;
  state.x = LeftX;
  state.y = LeftY;
  bool stateOwned = false;  // whether state.PPM belongs to the state

  ISPoint* List = GetAllIntersectPoint(marker, *Source, IS);
  Integer result = 0;
  TDirectionMovement* DML = nullptr;
  if (!List) {
    delete marker;
    delete Source;
    return 1;
  }
  // Added after the first list is made, so that the marker is not tested against itself. From here
  // on it is released with Source.
  Source->Add(marker);

  ISPoint* current = List;
  for (Integer steps = 0;; ++steps) {
    if (!MakeDirectionMovement(current, DML)) {
      result = 0;
      break;
    }
    // Frees current as well, and the previous way attached to it; the new ways hold their own
    // copies.
    DelAllPoint(List);
    if (!DML) {
      result = 2;
      break;
    }
    TDirectionMovement* best = GetBestDirection(state.DA, DML);
    if (stateOwned)
      delete state.PPM;
    state.DA = best->DA;
    state.ADA = best->ADA;
    state.x = best->x;
    state.y = best->y;
    state.PPM = best->PPM;
    // Takes the element out of the list before DeleteAllDirection would free it.
    best->PPM = nullptr;
    stateOwned = true;
    DeleteAllDirection(DML);

    List = GetAllIntersectPoint(state.PPM, *Source, IS);
    TBasePoint* piece = nullptr;
    ISPoint* CP = GetBestPoint(state, List, piece);
    if (!CP) {
      result = 3;
      break;
    }
    Prim* p = AddPrimitiv(CP, state.PPM);  // the way walked is one of the ways at CP
    p->Typ = true;
    // The point list now owns the way and frees it through Typ.
    stateOwned = false;
    out->Add(piece);
    if (Near(CP->x, CP->y, LeftX, LeftY)) {
      result = 0;
      break;
    }
    // Guards against circling without meeting the start. With 4 elements the trace gives up after
    // the ninth piece.
    if (steps >= 2 * N) {
      result = 4;
      break;
    }
    current = CP;
  }
  // All exits from the loop meet here. A way not yet handed to the point list is still owned by
  // state and is freed separately.
  DelAllPoint(List);
  DeleteAllDirection(DML);
  if (stateOwned)
    delete state.PPM;
  delete Source;
  out->Refresh();
  (void)GI;
  return result;
}
