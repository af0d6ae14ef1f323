// Base operations of the abstract modeler: drawing of elements, composite
// corners, and the capture of primitives into a contour.
#include "Service/Modeler/drModeler.h"

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"

#include <cmath>

TModeler2D::TModeler2D() : R2(new TRegistryModeler2D, true) {}

// Capture ---------------------------------------------------------------------------------

Boolean TModeler2D::isOutput() const
{
  const auto& S = R2->AContour;
  return S.Count > 0 && S[S.Count - 1] != nullptr;
}

TContour* TModeler2D::OutputContour() const
{
  const auto& S = R2->AContour;
  return S.Count > 0 ? S[S.Count - 1] : nullptr;
}

void TModeler2D::SetOutput(TContour* C)
{
  auto& S = R2->AContour;
  if (C)
    S.Add(C);
  else if (S.Count > 0)
    S.Count--;
}

Boolean TModeler2D::CaptureLine(Real x1, Real y1, Real x2, Real y2, Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  out->AddItem(new TLineSeg(x1, y1, x2, y2, Attr));
  return true;
}

Boolean TModeler2D::CaptureArc(Real Xc, Real Yc, Real R, Real x1, Real y1, Real x2, Real y2, Integer Napr,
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
  a->InitByPositionAngles(CalcAngle0X(TPoint2D(Xc, Yc), TPoint2D(x1, y1)),
                          CalcAngle0X(TPoint2D(Xc, Yc), TPoint2D(x2, y2)),
                          Napr >= 1 ? TArc::BackClockWise : TArc::ByClockWise);
  out->AddItem(a);
  return true;
}

Boolean TModeler2D::CaptureArcAngles(Real X, Real Y, Real R, Real t1, Real t2, Integer Attr, Integer Napr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  auto* a = new TArc;
  a->x = X;
  a->y = Y;
  a->Radius = std::fabs(R);
  a->Atr = Attr;
  a->InitByPositionAngles(t1, t2, Napr >= 1 ? TArc::BackClockWise : TArc::ByClockWise);
  out->AddItem(a);
  return true;
}

Boolean TModeler2D::CaptureCircle(Real X, Real Y, Real R, Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  out->AddItem(new TCircle(X, Y, R, Attr));
  return true;
}

Boolean TModeler2D::CaptureText(Real x, Real y, Real FStr, Real Hs, const Str& S, Integer Attr)
{
  TContour* out = OutputContour();
  if (!out)
    return false;
  auto* t = new TText(x, y, FStr, Hs, S);
  t->Atr = Attr;
  out->AddItem(t);
  return true;
}
