// A modeler that records every primitive it is asked to draw, with its
// coordinates and style, instead of drawing. Tests draw profiles into it.
#pragma once

#include <vector>

#include "Service/Modeler/drModeler.h"

/// One recorded primitive.
struct TDrawCall {
  enum TKind : Integer { kLine, kArcPoints, kArcAngles, kCircle, kText };
  TKind Kind = kLine;
  std::vector<Real> Args;  ///< the coordinates in the order of the call
  Integer Attr = 0;        ///< line style
  Integer Napr = 0;        ///< direction of an arc
  TString Text;            ///< text of kText
};

/// Records the calls in order; draws nothing. While a capture contour is
/// set (SetOutput) the primitives go into it as elements instead.
class TRecordModeler : public TModeler3D
{
public:
  std::vector<TDrawCall> Calls;

  TypeModeler Is() const override { return mUknown; }
  void drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override;
  void drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
             Integer Napr) override;
  void drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr) override;
  void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override;
  void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
              const Str& S) override;

  /// Number of recorded calls of a kind.
  Integer Count(TDrawCall::TKind kind) const;
  void Clear() { Calls.clear(); }
};
