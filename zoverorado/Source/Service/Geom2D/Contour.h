// TContour: a chain of owned plane curve items handled as one curve - the
// profile and outline type of the system (punch and blank outlines, keep-out
// zones, hole contours, captured drawings).
//
// Key: the chain parameter runs over the items' own parameter ranges in
// turn, item i covering [S_i, S_i + len_i] with S_i the sum of the ranges
// before it. Points match when both coordinate differences are within the
// tolerance given (1e-4 unless stated).
#pragma once

#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Geom2D/Elements.h"

class TDrawer2D;
class TCanvas2D;

/// A record of hull figures kept by callers; assignment copies the thirteen
/// named values, not S.
struct TConvexHoleData {
  Real Square = 0, Pxc = 0, Pyc = 0, Pr = 0, Px = 0, Py = 0, Pax = 0, Pay = 0, Pj = 0, Px0 = 0, Py0 = 0, Px1 = 0,
       Py1 = 0;
  Real S[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  TConvexHoleData() = default;
  TConvexHoleData(const TConvexHoleData& D) { *this = D; }
  TConvexHoleData& operator=(const TConvexHoleData& D);
};

/// A chain of owned plane curve items (points, segments, circles, arcs,
/// texts, lines, polylines) handled as one curve. Lengths, range, box and
/// closure are cached and refreshed by every operation that changes the
/// items; the convex hull of the approximation is cached in LS.
class TContour : public TCurve2D, public TArrayOfP<TCurve2D>
{
public:
  mutable TPolyLine* LS = nullptr;  ///< cached convex hull (owned), or null

  TContour() = default;
  /// A copy of every item.
  TContour(const TContour& C);
  /// Drops the hull and the items, then copies the other contour's items.
  TContour& operator=(const TContour& C);
  ~TContour() override;

  /// Drops the hull, deletes every item; count 0.
  void Clear();
  /// Takes ownership of an item and appends it.
  void AddItem(TCurve2D* item);

  // Copies -------------------------------------------------------------------
  /// A new contour with copies of all items; null for an empty contour.
  TCurve2D* Duplicate() const override;
  /// Appends copies of all items to Dest and returns it; null when Dest is
  /// null or this contour is empty.
  TContour* Duplicate(TContour* Dest) const;
  /// As Duplicate(Dest) for the items whose Atr equals Atribute.
  TContour* DuplicateAt(UInteger Atribute, TContour* Dest) const;

  // Items ----------------------------------------------------------------------
  Integer CountAt(UInteger Atribute) const;
  TCurve2D* GetSegment(Integer i) const { return FArray[i]; }
  TLineSeg* LItem(Integer i) const { return static_cast<TLineSeg*>(FArray[i]); }
  TCircle* CItem(Integer i) const { return static_cast<TCircle*>(FArray[i]); }
  TArc* AItem(Integer i) const { return static_cast<TArc*>(FArray[i]); }
  TBasePoint* PItem(Integer i) const { return static_cast<TBasePoint*>(FArray[i]); }
  TText* TItem(Integer i) const { return static_cast<TText*>(FArray[i]); }
  /// Index of the item that holds chain parameter t (corrected in place) and
  /// the item's own parameter there; -1 for an empty contour.
  Integer FindSegment(Real& t, Real& tSeg) const;

  // Curve interface --------------------------------------------------------------
  TElement IsType() const override { return tCurve2D; }
  Boolean IsClosed() const override;
  Boolean IsDirect() const override;
  Real GetTMin() const override { return 0; }
  Real GetTMax() const override;
  Real GetMetricLength() const override;
  Real GetMetricLengthPart(Real Ct1, Real Ct2) const override;
  void PointOn(const Real& t, TPoint2D& P) const override;
  void FirstDer(const Real& t, TVector2D& V) const override;
  void SecondDer(const Real& t, TVector2D& V) const override;
  void ThirdDer(const Real& t, TVector2D& V) const override;
  /// Beyond the ends of an open contour the first and last items are continued.
  void _PointOn(const Real& t, TPoint2D& P) const override;
  void _FirstDer(const Real& t, TVector2D& V) const override;
  void _SecondDer(const Real& t, TVector2D& V) const override;
  void _ThirdDer(const Real& t, TVector2D& V) const override;
  Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                              const TRegion1D* R = nullptr) const override;
  /// Appends points one unit of length apart (segments by their start).
  void Aproximate(TPolyLine& L) const override;
  /// The count, then per item its kind code and its own record; a polyline
  /// or spline (kind 8) also writes which class it is, and its points. Items
  /// that cannot be read back (infinite lines, nested contours) are not
  /// written, so every stored contour loads back.
  void Store(TKmfData& S) const override;
  /// Reads what Store wrote. An unknown kind shows the reading message once,
  /// marks the stream as failed and keeps the items read before.
  void Load(TKmfData& S) override;
  TState TrimmPart(Real t1, Real t2, TCurve2D*& part2) override;
  TState DeletePart(Real Ct1, Real Ct2, TCurve2D*& part2) override;
  TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const override;
  /// The offset by rad (positive outward of the closed chain, whatever its
  /// sense): offset items (Atr 1) joined by fillet arcs (Atr 2) at convex
  /// corners and trimmed at their crossing at concave ones, without loops
  /// and without parts that enclose no area (the spurs left where the
  /// offset collapses a tooth or slot of exactly twice its distance).
  TCurve2D* Offset(Real rad) const override;
  /// Reverses the chain: an open contour runs backwards from its last item;
  /// a closed one keeps its first item first and runs the cycle backwards.
  void Inverse() override;
  /// Sends every item through M.
  void Mtr(const TMtr2D& M) override;
  /// Union of the items' boxes; all zeros for an empty contour.
  void Rect(TRect2D& G) const override;
  /// Crossings of items with themselves and with each other into Tool; the
  /// joints of consecutive items (the closing one too) are left out.
  Integer SelfIntersect(const TRegion1D& R, TInterSector& Tool, Boolean sticking) const override;
  void InterSectHorizontal(Real y, TAReal& ACross) const override;
  void InterSectVertical(Real x, TAReal& ACross) const override;
  using TCurve2D::InterSect;

  /// Walks the items, setting their Owner, startParam and Index; returns the range.
  Real CalculateParamLength() const;

  // Boxes --------------------------------------------------------------------------
  void RangeIn(Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const;
  void RangeAtIn(Integer Atr1, TRect2D& G) const;
  void RangeAtIn(Integer Atr1, Integer Atr2, TRect2D& G) const;
  void RangeAtIn(Integer Atr1, Integer Atr2, Integer Atr3, TRect2D& G) const;
  void RangeAtIn(Integer Atr1, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const;
  void RangeAtIn(Integer Atr1, Integer Atr2, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const;
  void RangeAtIn(Integer Atr1, Integer Atr2, Integer Atr3, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const;

  // Closure and order ------------------------------------------------------------------
  /// IsClosed with the closing test made within eps; also stored in `closed`.
  Boolean IsClosed2(Real eps) const;
  Boolean IsDirect2(Real eps) const;
  /// C1's end matches C2's start within 1e-4.
  static Boolean IsLink(const TCurve2D* C1, const TCurve2D* C2);
  using TCurve2D::IsLink;
  /// Orders and orients the items head to tail within eps; the first item is
  /// reversed first when Direction is false. False when the chain breaks.
  Boolean MakeDirect(Real eps, Boolean Direction);
  /// Moves, turns (degrees) and scales every item.
  void Mtr(const Real& X, const Real& Y, const Real& Angle, const Real& Scale);

  // Hull and sizes ----------------------------------------------------------------------
  /// The convex hull of the approximation, built on first use; null when empty.
  TPolyLine* GetLS() const;
  void DeleteLS() const;
  /// Perimeter of the hull (mm).
  Real Len() const;
  /// Area of the hull (mm^2).
  Real Area() const;
  /// Centre of the hull taken as a wire (the hull is rebuilt) and the cut
  /// length, which is the contour's own perimeter; zeros when empty.
  void CenterXYLenCut(Real& Xc, Real& Yc, Real& LCont) const;
  /// Signed area enclosed by the chain, positive counter-clockwise; curved
  /// items by 7-point Gauss-Legendre quadrature, circles as pi R^2 signed by
  /// the sense of the rest of the chain.
  Real Area2() const;
  /// Sign of Area2.
  Integer GetSense() const;
  /// The n Gauss-Legendre nodes on [-1, 1] and their weights, n 1 to 8.
  static Boolean FillIntegrationValues(Real* tarr, Real* warr, Integer n);

  // Trimming and offset ---------------------------------------------------------------------
  /// Keeps the part from chain parameter t1 to t2 (over the closing point of a
  /// closed contour when t1 > t2).
  void Trimm(Real t1, Real t2);
  /// The element joining the end of s1 to the start of s2 at distance |Radius|.
  TCurve2D* FilletSegment(TCurve2D* s1, TCurve2D* s2, const Real& Radius, TCurve2D* os1, TCurve2D* os2) const;

  // Containment and crossings -------------------------------------------------------------
  /// The point lies inside the closed chain or within 1e-4 of an item.
  Boolean FoundPoint(const Real& xx, const Real& yy) const;
  Boolean FoundLine(const TLineSeg* S) const;
  Boolean FoundArc(const TArc* A) const;
  Boolean FoundCircle(const TCircle* Q) const;
  /// The element lies at least partly inside or on the contour, or crosses it.
  Boolean Found(const TCurve2D* P) const;
  Boolean Found(const TContour& K) const;
  /// Some item of K crosses or touches an item of this contour (a contour
  /// wholly inside the other without touching is no collision; false when
  /// either is empty). Only items whose boxes meet (within 1e-3) are handed
  /// to the intersector; Pairs, when given, receives how many were.
  Boolean Colision(const TContour& K, Integer* Pairs = nullptr) const;
  /// The same answer, every item of K against every item of this contour.
  Boolean ColisionAllPairs(const TContour& K, Integer* Pairs = nullptr) const;
  /// 0, or the number of crossings (1, 2) with the first item P crosses.
  Integer InterSect(const TCurve2D* P) const;
  /// P crosses at least two items.
  Integer InterSect2(const TCurve2D* P) const;
  /// Items ending (segments: (i, 0) start, (i, 1) end) or centred (circles,
  /// arcs: (i, 0)) at the point within 1e-4.
  Boolean Find2(const Real& x, const Real& y, TArrayOf<TPair<int, int>>& AResult);

  // Drawing and dumps -----------------------------------------------------------------------------
  /// Draws item I (segment, circle, arc) with OutAtribute, or its own Atr when 0.
  virtual void drItem(TDrawer2D& M, Integer I, Integer OutAtribute) const;
  void drItems(TDrawer2D& M, Integer OutAtribute) const;
  void drItemsAt(TDrawer2D& M, Integer Atribute, Integer OutAtribute) const;
  void GIdrItem(Integer I, TCanvas2D& GI, Integer OutAtribute) const;
  void GIdrItems(TCanvas2D& GI, Integer OutAtribute) const;
  /// Per item: its point count, then the running indices; Vertexs holds x, y, 0 per point.
  void GetEdges(std::vector<double>& Vertexs, std::vector<int>& Indexs) const;
  /// One line of text per item.
  void toText(TArrayOf<TString>& T) const;

  // Outline ---------------------------------------------------------------------------------------
  /// Traces the outer boundary of the items, counter-clockwise from the
  /// leftmost point, into Dest (pieces with Atr 1). 0 done; 1 no element at
  /// the leftmost point; 2 a point without ways; 3 no next crossing; 4 too many steps.
  Integer OutCont(TContour* Dest, TCanvas2D* GI = nullptr) const;

private:
  /// The item of t with its own parameter; null for an empty contour.
  const TCurve2D* ItemAt(Real t, Real& tSeg) const;
  /// Splits the items of Result at their crossings and keeps the pieces that
  /// lie at least |rad| from this contour.
  void RemoveLoops(TContour& Result, Real rad) const;
};

TKmfData& operator<<(TKmfData& S, const TContour& C);
TKmfData& operator>>(TKmfData& S, TContour& C);
