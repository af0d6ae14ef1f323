// Composite objects of engineering drawings, drawn through the modeler's own
// primitives, hatch, leader and dimension operations, so that they work the
// same on every modeler and under capture.
//
// Constants: rectangle axes overhang by 3, circle axes by 2, axes in style 3;
// the solid circle of a threaded hole has radius R - 1, its thread arc style 2.
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drModeler.h"
#include "Service/Modeler/drModelerDim.h"

#include <cmath>

namespace {
// Radians in one degree: the angle arguments in this file are in degrees and are multiplied by
// this before std::cos and std::sin.
constexpr Real kDeg = 3.14159265358979323846 / 180;
constexpr Real kRectOverhang = 3;
constexpr Real kCircleOverhang = 2;
constexpr Integer kAxisStyle = 3;
constexpr Integer kThreadStyle = 2;
/// Above this value the text-position argument of a linear dimension is 0.
constexpr Real kTextPositionLimit = 30;
/// Offset of a linear dimension whose scaled offset is 0.
constexpr Real kZeroOffset = 0.1;
/// Text of the size points of a dimensioned rectangle.
constexpr const char* kSizePointText = "&03~0,2";

/// Keeps OnlySizes2D and gives it back at the end of a composite.
class TKeepOnlySizes
{
public:
  // The flag is read once, here, so Outline() keeps answering for the caller's state even after
  // Off() has cleared the registry's copy.
  explicit TKeepOnlySizes(TRegistryModeler2D& R) : Reg(R), Saved(R.OnlySizes2D) {}
  // Runs on every way out of the scope, early returns included, so a composite cannot leave the
  // flag cleared for its caller.
  ~TKeepOnlySizes() { Reg.OnlySizes2D = Saved; }
  /// Outlines are drawn only when the flag was off.
  Boolean Outline() const { return !Saved; }
  /// Axes and thread arcs are drawn with the flag off.
  void Off() { Reg.OnlySizes2D = false; }

private:
  TRegistryModeler2D& Reg;
  Boolean Saved;
};
}  // namespace

// The crossing point comes from the caller, because the dimensioned rectangle puts it at the
// drawing's zero, not in the middle. The overhang is subtracted from X1, Y1 and added to X2, Y2,
// so they should be the lower and upper corner: X from 0 to 10 gives a line from -3 to 13.
void TModeler2D::AxesRect(Real X1, Real Y1, Real X2, Real Y2, Real xc, Real yc)
{
  drLine(X1 - kRectOverhang, yc, X2 + kRectOverhang, yc, kAxisStyle);
  drLine(xc, Y1 - kRectOverhang, xc, Y2 + kRectOverhang, kAxisStyle);
}

// R = 5 about the origin gives two lines from -7 to 7.
void TModeler2D::AxesCircle(Real x, Real y, Real R)
{
  drLine(x - R - kCircleOverhang, y, x + R + kCircleOverhang, y, kAxisStyle);
  drLine(x, y - R - kCircleOverhang, x, y + R + kCircleOverhang, kAxisStyle);
}

// Rectangles ------------------------------------------------------------------------------------

void TModeler2D::drRectAngle(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  // An exact comparison: only a rectangle with no width or no height at all is dropped.
  if (x1 == x2 || y1 == y2)
    return;
  drLine(x1, y1, x1, y2, Attr);
  drLine(x1, y2, x2, y2, Attr);
  drLine(x2, y2, x2, y1, Attr);
  drLine(x2, y1, x1, y1, Attr);
}

void TModeler2D::drRectAngleAxle(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr)
{
  if (X1 == X2 || Y1 == Y2)
    return;
  // Must be built before Off(), since it saves the value that Outline() reports and that is put
  // back on return.
  TKeepOnlySizes keep(*R2);
  if (keep.Outline())
    drRectAngle(X1, Y1, X2, Y2, Attr);
  keep.Off();
  AxesRect(X1, Y1, X2, Y2, (X1 + X2) / 2, (Y1 + Y2) / 2);
}

void TModeler2D::drRectAngleAxleConnest(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2,
                                        const Real& R, Integer Attr)
{
  // Attr 0 draws nothing here, axes included, while the plain and chamfered rectangles have no
  // such check.
  if (X1 == X2 || Y1 == Y2 || R > std::fabs(X2 - X1) || R > std::fabs(Y2 - Y1) || Attr == 0)
    return;
  TKeepOnlySizes keep(*R2);
  if (keep.Outline()) {
    // Each side stops R short of both corners to leave room for the arcs: a side from 0 to 10 with
    // R = 2 runs from 2 to 8.
    drLine(X1, Y1 + R, X1, Y2 - R, Attr);
    drLine(X1 + R, Y1, X2 - R, Y1, Attr);
    drLine(X2, Y2 - R, X2, Y1 + R, Attr);
    drLine(X2 - R, Y2, X1 + R, Y2, Attr);
    // Each arc is centred R inside its corner on both axes and joins the ends of two shortened
    // sides. For a corner at (0, 0) and R = 2 the centre is (2, 2) and the arc runs from (2, 0) to
    // (0, 2). All four go round in the same sense, so swapping the end points of one would need
    // the sense swapped too.
    drArc(X1 + R, Y1 + R, R, X1 + R, Y1, X1, Y1 + R, -1, Attr);
    drArc(X1 + R, Y2 - R, R, X1, Y2 - R, X1 + R, Y2, -1, Attr);
    drArc(X2 - R, Y2 - R, R, X2 - R, Y2, X2, Y2 - R, -1, Attr);
    drArc(X2 - R, Y1 + R, R, X2, Y1 + R, X2 - R, Y1, -1, Attr);
  }
  keep.Off();
  AxesRect(X1, Y1, X2, Y2, (X1 + X2) / 2, (Y1 + Y2) / 2);
}

void TModeler2D::drRectAngleAxleFaska(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, const Real& F,
                                      Integer Attr)
{
  if (X1 == X2 || Y1 == Y2 || F > std::fabs(X2 - X1) || F > std::fabs(Y2 - Y1))
    return;
  TKeepOnlySizes keep(*R2);
  if (keep.Outline()) {
    drLine(X1, Y1 + F, X1, Y2 - F, Attr);
    drLine(X1 + F, Y1, X2 - F, Y1, Attr);
    drLine(X2, Y2 - F, X2, Y1 + F, Attr);
    drLine(X2 - F, Y2, X1 + F, Y2, Attr);
    // The corner cuts take F off both sides, so they lie at 45 degrees and end exactly where the
    // shortened sides end.
    drLine(X1, Y1 + F, X1 + F, Y1, Attr);
    drLine(X2 - F, Y1, X2, Y1 + F, Attr);
    drLine(X2, Y2 - F, X2 - F, Y2, Attr);
    drLine(X1 + F, Y2, X1, Y2 - F, Attr);
  }
  keep.Off();
  AxesRect(X1, Y1, X2, Y2, (X1 + X2) / 2, (Y1 + Y2) / 2);
}

void TModeler2D::drRectAngleAxleDim(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr,
                                    const Str& S1, const Real& dxs, const Real& dys)
{
  if (X1 == X2 || Y1 == Y2)
    return;
  const Integer code = GetDetailCode();
  TKeepOnlySizes keep(*R2);
  // The 3D records are added only together with the outline; the size points and the rectangle
  // further down are recorded whatever the flag was.
  if (keep.Outline()) {
    drRectAngle(X1, Y1, X2, Y2, Attr);
    // AddLDim takes this recursive mutex again by itself. Holding it here keeps the four records
    // and Origin together when other threads add theirs.
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    // Each record measures one side from the zero of its axis: X1 = -20, Y1 = -10 gives a
    // dimension from (0, -10) to (-20, -10), its last vector pointing out of the rectangle. Pass
    // the reference parameters themselves, not local copies: AddRecord looks up the variable's id
    // by the address of the value.
    ADimension3D.AddLDim(X1, TPoint3D(0, Y1, 0), TVector3D(1, 0, 0), TVector3D(0, -1, 0), code);
    ADimension3D.AddLDim(X2, TPoint3D(0, Y2, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), code);
    ADimension3D.AddLDim(Y1, TPoint3D(X1, 0, 0), TVector3D(0, 1, 0), TVector3D(-1, 0, 0), code);
    ADimension3D.AddLDim(Y2, TPoint3D(X2, 0, 0), TVector3D(0, 1, 0), TVector3D(1, 0, 0), code);
    ADimension3D.Origin = TPoint3D(X2, 0, 0);
  }
  keep.Off();
  // The axes cross at the drawing's zero, the same point the dimensions above are measured from.
  AxesRect(X1, Y1, X2, Y2, 0, 0);
  const Str text(kSizePointText);
  // Add2D and SetRect2D each lock by themselves; the outer lock lets other threads see both corner
  // points and the rectangle at once. SetRect2D replaces an earlier rectangle of the same detail
  // code.
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  ADimension3D.Add2D(X2, Y2, code, text);
  ADimension3D.Add2D(X1, Y1, code, text);
  ADimension3D.SetRect2D(code, X1, Y1, X2, Y2);
}

// Holes and circles -----------------------------------------------------------------------------

void TModeler2D::ThreadHole(Real x, Real y, Real R, Integer Attr, Real yEnd, Boolean Axes)
{
  TKeepOnlySizes keep(*R2);
  if (keep.Outline())
    drCircle(x, y, R - 1, Attr);
  keep.Off();
  // The arc starts at the left of the circle and ends straight above the centre; yEnd sets only
  // how far up that end point is given, R or R + 1, while the radius stays R.
  drArc(x, y, R, x - R, y, x, y + yEnd, 1, kThreadStyle);
  if (Axes)
    AxesCircle(x, y, R);
}

void TModeler2D::drCircleRizba(const Real& x, const Real& y, const Real& R, Integer Attr)
{
  ThreadHole(x, y, R, Attr, R, false);
}

void TModeler2D::drCircleAxleRizba(const Real& x, const Real& y, const Real& R, Integer Attr)
{
  // Attr 0 means a plain circle of full radius in style 1, without thread arc or axes. The flag is
  // tested directly, as nothing here changes it.
  if (Attr == 0) {
    if (!R2->OnlySizes2D)
      drCircle(x, y, R, 1);
    return;
  }
  ThreadHole(x, y, R, Attr, R + 1, true);
}

void TModeler2D::drCircleAxleRizbaDim(const Real& x, const Real& y, const Real& R, Integer Attr, const Str& S)
{
  // Attr 0 gets no special case here, unlike in drCircleAxleRizba. The size point is added even
  // when the outline is suppressed.
  ThreadHole(x, y, R, Attr, R + 1, true);
  ADimension3D.Add2D(x, y, GetDetailCode(), S);
}

void TModeler2D::drCircleAxle(const Real& x, const Real& y, const Real& R, Integer Attr)
{
  if (R == 0)
    return;
  TKeepOnlySizes keep(*R2);
  // Attr 0 is drawn in style 1 and then, below, goes without axes.
  if (keep.Outline())
    drCircle(x, y, R, Attr != 0 ? Attr : 1);
  if (Attr == 0)
    return;
  keep.Off();
  AxesCircle(x, y, R);
}

void TModeler2D::drCircleAxleMark(const Real& x, const Real& y, const Real& R, Integer Attr, Integer A1, Integer DA)
{
  if (R == 0)
    return;
  drCircleAxle(x, y, R, Attr);
  // A zero sweep leaves just the circle with its axes.
  if (AbsZn(DA) == 0)
    return;
  // The sector has to be drawn between this call and drEndObj.
  drHatch(0, 45, 0.1);
  // A1 is the start and DA the sweep: 30 and 60 give edges at 30 and 90 degrees.
  const Real a1 = A1 * kDeg, a2 = (A1 + DA) * kDeg;
  TContDrawing sector(*this);
  // The nested calls read from the outside in: from the centre to the first edge point, along the
  // arc about the centre to the second, and back to the centre, which closes the sector.
  sector.Make(x, y, dP(x + R * std::cos(a1), y + R * std::sin(a1),
                       dA(x, y, R, x + R * std::cos(a2), y + R * std::sin(a2), dP(x, y, nullptr))));
  sector.dr2D(1);
  drEndObj();
}

void TModeler2D::drCircleAxleDim(const Real& x, const Real& y, const Real& R, Integer Attr, const Str& S)
{
  // Attr 0 gives neither a drawing nor a size point, unlike drCircleAxle, which still draws the
  // circle.
  if (Attr == 0 || R == 0)
    return;
  {
    // The inner block gives the flag back before the size point is added.
    TKeepOnlySizes keep(*R2);
    if (keep.Outline())
      drCircle(x, y, R, Attr);
    keep.Off();
    AxesCircle(x, y, R);
  }
  ADimension3D.Add2D(x, y, GetDetailCode(), S);
}

void TModeler2D::drCircleShelf(const Real& xc, const Real& yc, const Real& rc, const Real& xs, const Real& ys,
                               const Str& ts)
{
  const Real d = LenLine(xc, yc, xs, ys);
  // A shelf point inside or on the circle draws nothing; written in this negated form, the test
  // also rejects a NaN distance.
  if (!(rc < d))
    return;
  drCircle(xc, yc, rc, 2);
  drCircle(xc, yc, rc, 2);
  drShelf(zrLeaderSignEnum(0), xs, ys, zrLSRight, zrArrowEnum(0), 5, 1, 75, ts, 5, 1, 75, Str());
  // Keeps the division below from a vanishing distance.
  const Real dd = d > TMathDef::metricPrecision ? d : 1;
  // The point where the line from the centre to the shelf point crosses the circle: centre (0, 0),
  // rc = 5 and shelf point (30, 40) give d = 50 and the point (3, 4).
  drPoint(xc + rc * (xs - xc) / dd, yc + rc * (ys - yc) / dd);
  drEndObj();
}

// Dimensions -----------------------------------------------------------------------------------

void TModeler2D::drDimDRough(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn,
                             const Real& x, const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3,
                             const Str& S4)
{
  if (isOutput() || Val == 0)
    return;
  drDimD(Val, Qual, FBase, Pt, Pn, x, y, t, S1, S2, S3);
  // Distance of the roughness sign from (x, y) along FBase: Val = 40 and Pt = 10 give 28.
  const Real d = Val / 2 + Pt - 2;
  // The two cases differ by half a turn: FBase = 90 gives 0 for Pn = 1 and -180 otherwise.
  const Real Fi = Pn == 1 ? FBase - 90 : FBase - 270;
  drRough(x + d * std::cos(FBase * kDeg), y + d * std::sin(FBase * kDeg), Fi, zrNoProcessingType, S4, Str(), Str());
}

void TModeler2D::drDimRpp(const Real& Val, Integer Pt, const Real& Xs, const Real& Ys, const Real& Xp, const Real& Yp,
                          Integer Ts, const Str& S1, const Str& S2, const Str& S3)
{
  const Real L = LenLine(Xp, Yp, Xs, Ys);
  // Coinciding points have no direction, and L divides below.
  if (AbsZn(L) == 0)
    return;
  // The point at distance Val from (Xs, Ys) towards (Xp, Yp): with Xs = 0, Xp = 10 on a level line
  // and Val = 4, qx is 4.
  const Real qx = Xs + (Xp - Xs) * Val / L, qy = Ys + (Yp - Ys) * Val / L;
  drDimR(Val, Str(), AngleLine(Xp, Yp, Xs, Ys), -L, Pt, Zn(Pt), qx, qy, Ts, 1, S1, S2, S3);
}

// Common path of the six linear dimensions below, which differ only in direction, in the
// zero-offset rule and in the two flags of each end.
void TModeler2D::DimLinear(const Real& Value, const Real& Offset, Boolean Horizontal, Boolean KeepZero,
                           const Real& Pt, const Real& X1, const Real& Y1, Integer T1, Integer Po1, const Real& X2,
                           const Real& Y2, Integer T2, Integer Po2, const Str& S1, const Str& S2, const Str& S3)
{
  if (AbsZn(Value) == 0)
    return;
  // Dividing by the view's scale makes the offset independent of it on the sheet: 12 at scale 2
  // becomes 6. The zero test comes after this, so kZeroOffset itself is not scaled.
  Real offset = Offset / R2->Transf2D.ScaleMtr();
  if (offset == 0 && !KeepZero)
    offset = kZeroOffset;
  // A value of exactly 30 still uses Pt, whose fraction is cut off: 7.9 becomes 7.
  const Integer pt = Value > kTextPositionLimit ? 0 : static_cast<Integer>(Pt);
  // A horizontal dimension is shifted along y, a vertical one along x.
  const Real dx = Horizontal ? 0 : offset, dy = Horizontal ? offset : 0;
  drDimL(Value, Str(), dx, dy, pt, 0, 0, 0, X1, Y1, T1, Po1, X2, Y2, T2, Po2, S1, S2, S3);
}

void TModeler2D::drDimHL(const Real& Value, const Real& Dy, const Real& Pt, const Real& X1, const Real& Y1,
                         const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3)
{
  DimLinear(Value, Dy, true, false, Pt, X1, Y1, 1, 0, X2, Y2, 1, 0, S1, S2, S3);
}

void TModeler2D::drDimHL1(const Real& Value, const Real& Dy, const Real& Pt, const Real& X1, const Real& Y1,
                          const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3)
{
  // The second end gets 0, 1 in place of 1, 0; drDimHL2 does the same to the first end. drChain
  // passes the same trailing 1 for ends without extension lines.
  DimLinear(Value, Dy, true, false, Pt, X1, Y1, 1, 0, X2, Y2, 0, 1, S1, S2, S3);
}

void TModeler2D::drDimHL2(const Real& Value, const Real& Dy, const Real& Pt, const Real& X1, const Real& Y1,
                          const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3)
{
  DimLinear(Value, Dy, true, false, Pt, X1, Y1, 0, 1, X2, Y2, 1, 0, S1, S2, S3);
}

void TModeler2D::drDimVL(const Real& Value, const Real& Dx, const Real& Pt, const Real& X1, const Real& Y1,
                         const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3)
{
  // The only caller that keeps a zero offset: Dx = 0 stays 0 here but becomes 0.1 in drDimVL1 and
  // drDimVL2.
  DimLinear(Value, Dx, false, true, Pt, X1, Y1, 1, 0, X2, Y2, 1, 0, S1, S2, S3);
}

void TModeler2D::drDimVL1(const Real& Value, const Real& Dx, const Real& Pt, const Real& X1, const Real& Y1,
                          const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3)
{
  DimLinear(Value, Dx, false, false, Pt, X1, Y1, 1, 0, X2, Y2, 0, 1, S1, S2, S3);
}

void TModeler2D::drDimVL2(const Real& Value, const Real& Dx, const Real& Pt, const Real& X1, const Real& Y1,
                          const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3)
{
  DimLinear(Value, Dx, false, false, Pt, X1, Y1, 0, 1, X2, Y2, 1, 0, S1, S2, S3);
}

void TModeler2D::drDimApc(const Real& Val, const Real& FBase, const Real& Rr, const Real& sRr, const Str& S,
                          const Real& xc, const Real& yc)
{
  if (AbsZn(Val) == 0)
    return;
  // The angle is laid off downwards from FBase: FBase = 90 and Val = 30 end at 60 degrees, Val =
  // -30 at 120.
  const Real a1 = FBase * kDeg, a2 = (FBase - Val) * kDeg;
  // The size goes in without its sign, which is passed on reversed as the direction. The measured
  // end points lie at radius sRr about (xc, yc), separate from Rr.
  drDimA(std::fabs(Val), -Zn(Val), FBase, Rr, 0, 0, 0, 0, xc + sRr * std::cos(a1), yc + sRr * std::sin(a1), 1, 0,
         xc + sRr * std::cos(a2), yc + sRr * std::sin(a2), 1, 0, S, xc, yc);
}
