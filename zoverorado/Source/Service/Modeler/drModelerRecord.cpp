// The recording modeler.
#include "Service/Modeler/drModelerRecord.h"

void TRecordModeler::drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1,
                           const Real& x2, const Real& y2, Integer Napr, Integer Attr)
{
  if (CaptureArc(Xc, Yc, R, x1, y1, x2, y2, Napr, Attr))
    return;
  Calls.push_back({TDrawCall::kArcPoints, {Xc, Yc, R, x1, y1, x2, y2}, Attr, Napr, TString()});
}

void TRecordModeler::drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
                           Integer Napr)
{
  if (CaptureArcAngles(X, Y, R, t1, t2, Attr, Napr))
    return;
  Calls.push_back({TDrawCall::kArcAngles, {X, Y, R, t1, t2}, Attr, Napr, TString()});
}

void TRecordModeler::drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr)
{
  if (CaptureCircle(X, Y, R, Attr))
    return;
  Calls.push_back({TDrawCall::kCircle, {X, Y, R}, Attr, 0, TString()});
}

void TRecordModeler::drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  if (CaptureLine(x1, y1, x2, y2, Attr))
    return;
  Calls.push_back({TDrawCall::kLine, {x1, y1, x2, y2}, Attr, 0, TString()});
}

void TRecordModeler::drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu,
                            Integer Fb, const Str& S)
{
  if (CaptureText(x, y, FStr, Hs, S, Fb))
    return;
  Calls.push_back({TDrawCall::kText, {x, y, FStr, Hs, Ksu}, Fb, 0, S});
}

Integer TRecordModeler::Count(TDrawCall::TKind kind) const
{
  Integer n = 0;
  for (const auto& c : Calls)
    if (c.Kind == kind)
      ++n;
  return n;
}
