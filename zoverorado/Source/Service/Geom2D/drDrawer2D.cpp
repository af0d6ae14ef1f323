// Drawing of elements and composite corners through the primitives, and the
// capture of primitives into a contour.
#include "Service/Geom2D/drDrawer2D.h"

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"

#include <cmath>

void TDrawer2D::drItem(const TBasePoint* Item, Integer OutAtribute)
{
  if (!Item)
    return;
  const Integer attr = OutAtribute != 0 ? OutAtribute : Item->Atr;
  switch (Item->IsType()) {
    case tArc: {
      const auto* a = static_cast<const TArc*>(Item);
      drArc(a->x, a->y, a->Radius, a->A1, a->A2, attr, a->sense);
      break;
    }
    case tCircle: {
      const auto* c = static_cast<const TCircle*>(Item);
      drCircle(c->x, c->y, c->Radius, attr);
      break;
    }
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(Item);
      drLine(s->x, s->y, s->xk, s->yk, attr);
      break;
    }
    default:
      break;
  }
}

void TDrawer2D::drCLL(const Real& x11, const Real& y11, const Real& x12, const Real& y12, const Real& x21,
                              const Real& y21, const Real& x22, const Real& y22, const Real& R, Integer Attr)
{
  TPoint2D A[2], Pc;
  Integer dir = 0;
  // dir doubles as the arc's sense: a left turn gives 1 and runs counter-clockwise, a right turn
  // gives -1 and runs clockwise. Both lines are drawn inside the SetActiveConnest pair as well, so
  // a modeler sees the fillet together with its neighbours.
  if (ConnestLL(x11, y11, x12, y12, x21, y21, x22, y22, R, A, Pc, dir)) {
    SetActiveConnest(true);
    drLine(x11, y11, A[0].x, A[0].y, Attr);
    drArc(Pc.x, Pc.y, R, A[0].x, A[0].y, A[1].x, A[1].y, dir, Attr);
    drLine(A[1].x, A[1].y, x22, y22, Attr);
    SetActiveConnest(false);
  } else {
    // The corner is taken from the start of the second line; (x12, y12) is not used here, so the
    // path stays connected even if the two differ.
    drLine(x11, y11, x21, y21, Attr);
    drLine(x21, y21, x22, y22, Attr);
  }
}

void TDrawer2D::drFsk(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x,
                              const Real& y, const Real& R, Integer Attr)
{
  // Each cut point steps back from the corner by R in x and in y towards the other end of its leg,
  // not by R along the leg. With R = 2, a leg from (0,0) to a corner at (10,10) is cut at (8,8),
  // about 2.83 from the corner.
  const TPoint2D P1(x1 - Zn(x1 - SX) * R, y1 - Zn(y1 - SY) * R);
  const TPoint2D P2(x1 - Zn(x1 - x) * R, y1 - Zn(y1 - y) * R);
  drLine(SX, SY, P1.x, P1.y, Attr);
  drLine(P1.x, P1.y, P2.x, P2.y, Attr);
  drLine(P2.x, P2.y, x, y, Attr);
}

void TDrawer2D::drCVR(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x2,
                              const Real& y2, const Real& x, const Real& y, const Real& R, Integer Attr)
{
  // The middle leg is split at its midpoint so that each corner becomes a two-line fillet of its
  // own. The midpoint is the far point that decides the turn at the first corner, and the start of
  // the first line at the second.
  const Real mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  TPoint2D A1[2], A2[2], P1, P2;
  Integer d1 = 0, d2 = 0;
  const bool first = ConnestLL(SX, SY, x1, y1, x1, y1, mx, my, R, A1, P1, d1);
  // Both fillets are computed before anything is drawn, so a failure at either corner leaves no
  // half-drawn path behind. If the first fails, the second is not tried.
  const bool second = first && ConnestLL(mx, my, x2, y2, x2, y2, x, y, R, A2, P2, d2);
  if (first && second) {
    SetActiveConnest(true);
    drLine(SX, SY, A1[0].x, A1[0].y, Attr);
    drArc(P1.x, P1.y, R, A1[0].x, A1[0].y, A1[1].x, A1[1].y, d1, Attr);
    drLine(A1[1].x, A1[1].y, A2[0].x, A2[0].y, Attr);
    drArc(P2.x, P2.y, R, A2[0].x, A2[0].y, A2[1].x, A2[1].y, d2, Attr);
    drLine(A2[1].x, A2[1].y, x, y, Attr);
    SetActiveConnest(false);
    return;
  }
  // One failed corner makes both sharp: the whole path is drawn as straight legs through (x1, y1)
  // and (x2, y2).
  TContDrawing path(*this);
  path.Make(SX, SY, dP(x1, y1, dP(x2, y2, dP(x, y, nullptr))));
  path.dr2D(Attr);
}

// Capture ---------------------------------------------------------------------------------

Boolean TDrawer2D::isOutput() const
{
  const auto& S = CaptureStack();
  // A null on top of the stack turns capture off, even with contours below it.
  return S.Count > 0 && S[S.Count - 1] != nullptr;
}

TContour* TDrawer2D::OutputContour() const
{
  const auto& S = CaptureStack();
  return S.Count > 0 ? S[S.Count - 1] : nullptr;
}

void TDrawer2D::SetOutput(TContour* C)
{
  // Levels nest: after pushing A and then B, one call with null makes A the output again. Each
  // push therefore needs its own null call, and a null call on an empty stack does nothing.
  auto& S = CaptureStack();
  if (C)
    S.Add(C);
  else if (S.Count > 0)
    S.Count--;
}

Boolean TDrawer2D::CaptureLine(Real x1, Real y1, Real x2, Real y2, Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  out->AddItem(new TLineSeg(x1, y1, x2, y2, Attr));
  return true;
}

Boolean TDrawer2D::CaptureArc(Real Xc, Real Yc, Real R, Real x1, Real y1, Real x2, Real y2, Integer Napr,
                               Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  auto* a = new TArc;
  a->x = Xc;
  a->y = Yc;
  a->Radius = std::fabs(R);
  a->Atr = Attr;
  // The end points only supply directions from the centre; the radius comes from R, so points off
  // the circle are not kept. About (0,0), the points (5,0) and (0,5) with Napr 1 give a
  // counter-clockwise quarter, while Napr 0 or -1 gives the other three quarters clockwise.
  a->InitByPositionAngles(CalcAngle0X(TPoint2D(Xc, Yc), TPoint2D(x1, y1)),
                          CalcAngle0X(TPoint2D(Xc, Yc), TPoint2D(x2, y2)),
                          Napr >= 1 ? TArc::BackClockWise : TArc::ByClockWise);
  out->AddItem(a);
  return true;
}

Boolean TDrawer2D::CaptureArcAngles(Real X, Real Y, Real R, Real t1, Real t2, Integer Attr, Integer Napr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  auto* a = new TArc;
  a->x = X;
  a->y = Y;
  a->Radius = std::fabs(R);
  a->Atr = Attr;
  // Here the angles are already known and go in unchanged; Napr is split at 1 just as in
  // CaptureArc.
  a->InitByPositionAngles(t1, t2, Napr >= 1 ? TArc::BackClockWise : TArc::ByClockWise);
  out->AddItem(a);
  return true;
}

Boolean TDrawer2D::CaptureCircle(Real X, Real Y, Real R, Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  out->AddItem(new TCircle(X, Y, R, Attr));
  return true;
}

Boolean TDrawer2D::CaptureText(Real x, Real y, Real FStr, Real Hs, const Str& S, Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  // The narrowing and style that drText takes have no parameter here, so the element is built
  // without them. The attribute is set separately because it is not among the constructor's
  // arguments.
  auto* t = new TText(x, y, FStr, Hs, S);
  t->Atr = Attr;
  out->AddItem(t);
  return true;
}
