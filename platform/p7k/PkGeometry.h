// Geometry of the kernel: plane curves and contours, space curves and 3D
// contours, surfaces, and the curve services (outer contours, projections,
// joins, spirals).
//
// Every curve is parameterised on [GetTMin, GetTMax] in its own direction;
// a contour runs its segments one after the other, segment i taking the
// parameters [i, i + 1]. Lengths are in mm, angles in radians. Objects are
// reference counted (`PkRefItem`); a function that returns a new object
// gives it with the use count 0.
#pragma once

#include "platform/p7k/PkBase.h"
#include "platform/p7k/PkMath.h"

#include <memory>
#include <vector>

class PkCurveImpl;
class PkCurve3DImpl;
class PkSurfaceImpl;
class PkContour;
class PkContour3D;

/// Base of plane geometric objects.
class PkPlaneItem : public PkRefItem {
 public:
  PkeRefType RefType() const override { return rt_PlaneItem; }
};

/// Base of space geometric objects (curves, surfaces).
class PkSpaceItem : public PkRefItem {
 public:
  PkeRefType RefType() const override { return rt_SpaceItem; }
  /// A new object equal to this one.
  virtual PkSpaceItem* DuplicateItem() const = 0;
  /// Maps the object through the matrix.
  virtual void Transform(const PkMatrix3D& m) = 0;
};

// ---- Plane curves ------------------------------------------------------------------

/// A curve of the plane. The base class carries general curves (splines, and
/// projections of space curves); `PkLineSegment`, `PkArc` and `PkContour` are
/// its special kinds.
class PkCurve : public PkPlaneItem {
 public:
  PkCurve(const PkCurve& other);
  PkCurve& operator=(const PkCurve&) = delete;
  ~PkCurve() override;

  virtual PkeCurveType IsA() const { return ct_Nurbs; }
  virtual double GetTMin() const;
  virtual double GetTMax() const;
  virtual void PointOn(double t, PkCartPoint& p) const;
  PkCartPoint PointOn(double t) const {
    PkCartPoint p;
    PointOn(t, p);
    return p;
  }
  /// Unit tangent at t, in the curve's direction.
  virtual void Tangent(double t, PkCartPoint& dir) const;
  /// The start (number 1) or end (number 2) point.
  void GetLimitPoint(int number, PkCartPoint& p) const;
  PkCartPoint GetStartPoint() const { return PointOn(GetTMin()); }
  PkCartPoint GetEndPoint() const { return PointOn(GetTMax()); }
  virtual double GetMetricLength() const;
  /// True when the end meets the start (within `Math::region`).
  virtual bool IsClosed() const;
  /// Parameter of the curve point nearest to `p` (within the range).
  virtual double NearPointProjection(const PkCartPoint& p) const;
  /// Distance from a point to the curve.
  double DistanceToPoint(const PkCartPoint& p) const;
  virtual PkCurve* Duplicate() const;
  /// A new curve running the other way.
  virtual PkCurve* InverseDuplicate() const;
  /// Moves the curve by (dx, dy).
  virtual void Move(double dx, double dy);
  /// Signed area enclosed with the origin (shoelace of the curve); positive
  /// for counter-clockwise closed curves.
  virtual double SignedArea() const;

  PkCurveImpl& Impl() const { return *impl_; }

 protected:
  friend class PkGeomFactory;
  explicit PkCurve(PkCurveImpl* impl);
  PkCurve();
  PkCurveImpl* impl_ = nullptr;  // owned; null for contours
};

/// A straight segment from one point to another.
class PkLineSegment : public PkCurve {
 public:
  PkLineSegment(const PkCartPoint& p1, const PkCartPoint& p2);
  PkLineSegment(const PkLineSegment& other) = default;
  PkeCurveType IsA() const override { return ct_LineSegment; }
  PkCurve* Duplicate() const override { return new PkLineSegment(*this); }
  PkCurve* InverseDuplicate() const override;
  const PkCartPoint& GetPoint1() const { return p1_; }
  const PkCartPoint& GetPoint2() const { return p2_; }
  void Move(double dx, double dy) override;

 private:
  PkCartPoint p1_, p2_;
};

/// A circular arc or a full circle.
class PkArc : public PkCurve {
 public:
  /// A full circle, counter-clockwise, starting on the +X side of the centre.
  PkArc(const PkCartPoint& centre, double radius);
  /// The arc of the circle (centre, radius) from the direction of `p1` to the
  /// direction of `p2` (both taken as seen from the centre), counter-clockwise
  /// for `sense` > 0, clockwise otherwise. Equal directions give a full circle.
  PkArc(const PkCartPoint& centre, double radius, const PkCartPoint& p1, const PkCartPoint& p2,
        int sense);
  PkArc(const PkArc& other) = default;
  PkeCurveType IsA() const override { return ct_Arc; }
  PkCurve* Duplicate() const override { return new PkArc(*this); }
  PkCurve* InverseDuplicate() const override;
  void Move(double dx, double dy) override;

  const PkCartPoint& GetCentre() const { return centre_; }
  double GetRadius() const { return radius_; }
  /// +1 counter-clockwise, -1 clockwise.
  int GetSense() const { return sense_; }
  /// Start and end angles about the centre (radians; the end follows the
  /// start in the arc's sense).
  double GetAngle1() const { return a1_; }
  double GetAngle2() const { return a2_; }
  bool IsFullCircle() const;

 private:
  void Build();
  PkCartPoint centre_;
  double radius_ = 0.0;
  int sense_ = 1;
  double a1_ = 0.0, a2_ = 0.0;
};

/// A chain of plane curves (segments), run one after the other.
class PkContour : public PkCurve {
 public:
  PkContour();
  /// A contour of the curves in the given order. With `same` the contour
  /// shares the curve objects, otherwise it holds copies.
  PkContour(const RPArray<PkCurve>& curves, bool same);
  PkContour(const PkContour& other);  // copies the segments
  ~PkContour() override;

  PkeCurveType IsA() const override { return ct_Contour; }
  /// Appends a segment (shared).
  void AddSegment(PkCurve* segment);
  std::size_t GetSegmentsCount() const { return segments_.size(); }
  PkCurve* GetSegment(std::size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }
  /// The segments, in order (shared with the contour).
  void GetSegments(RPArray<PkCurve>& segments) const;
  /// True when every segment starts where the previous one ends (within `eps`).
  bool IsConnected(double eps = Math::region) const;

  using PkCurve::PointOn;
  double GetTMin() const override { return 0.0; }
  double GetTMax() const override { return static_cast<double>(segments_.size()); }
  void PointOn(double t, PkCartPoint& p) const override;
  void Tangent(double t, PkCartPoint& dir) const override;
  double GetMetricLength() const override;
  bool IsClosed() const override;
  double NearPointProjection(const PkCartPoint& p) const override;
  PkCurve* Duplicate() const override { return new PkContour(*this); }
  PkCurve* InverseDuplicate() const override;
  void Move(double dx, double dy) override;
  double SignedArea() const override;

 private:
  std::vector<PkCurve*> segments_;  // one reference each
};

// ---- Space curves ------------------------------------------------------------------

/// A curve of space. The base class carries general curves; the special
/// kinds are derived from it.
class PkCurve3D : public PkSpaceItem {
 public:
  PkCurve3D(const PkCurve3D& other);
  PkCurve3D& operator=(const PkCurve3D&) = delete;
  ~PkCurve3D() override;

  virtual PkeCurveType IsA() const;
  virtual double GetTMin() const;
  virtual double GetTMax() const;
  virtual void PointOn(double t, PkCartPoint3D& p) const;
  PkCartPoint3D PointOn(double t) const {
    PkCartPoint3D p;
    PointOn(t, p);
    return p;
  }
  /// First derivative at t.
  virtual void FirstDer(double t, PkVector3D& d) const;
  /// Unit tangent at t, in the curve's direction.
  void Tangent(double t, PkVector3D& dir) const;
  void GetLimitPoint(int number, PkCartPoint3D& p) const;
  virtual double GetMetricLength() const;
  double GetLengthEvaluation() const { return GetMetricLength(); }
  virtual bool IsClosed() const;
  /// True for straight curves.
  virtual bool IsStraight() const;
  /// True when the curve lies in one plane (within `Math::metricRegion`).
  virtual bool IsPlanar() const;
  /// Parameter of the point of the curve nearest to `p`; with `ext` the
  /// curve's extension beyond its ends is searched as well. False when no
  /// projection exists.
  virtual bool NearPointProjection(const PkCartPoint3D& p, double& t, bool ext = false) const;
  /// Distance from a point to the curve.
  virtual double DistanceToPoint(const PkCartPoint3D& p) const;
  /// True when the point lies on the curve within `eps`.
  bool IsPointOn(const PkCartPoint3D& p, double eps = Math::metricRegion) const;
  /// Adds the curve's box to `box`.
  virtual void AddYourGabaritTo(PkCube& box) const;
  PkCube GetGabarit() const {
    PkCube b;
    AddYourGabaritTo(b);
    return b;
  }
  /// Radius of a circular curve (a circle, an arc, or a curve that is circular
  /// within `accuracy`), else 0.
  virtual double GetRadius(double accuracy = Math::metricRegion) const;
  /// Axis of a circular curve: the circle's centre and normal. False for other
  /// curves.
  virtual bool GetCircleAxis(PkAxis3D& axis) const;
  /// A new curve: this one restricted to [t1, t2] (t1 > t2 runs it backwards).
  virtual PkCurve3D* Trimmed(double t1, double t2) const;
  /// A new curve running the other way.
  virtual PkCurve3D* InverseDuplicate() const;
  virtual PkCurve3D* Duplicate() const;
  PkSpaceItem* DuplicateItem() const override { return Duplicate(); }
  void Transform(const PkMatrix3D& m) override;
  void Move(const PkVector3D& v);
  /// The curve in the local coordinates of a placement as a plane curve,
  /// when it lies in the placement's XY plane (within `Math::metricRegion`);
  /// null otherwise. `into` maps global to local coordinates.
  virtual PkCurve* GetMap(const PkMatrix3D& into, VERSION version = Math::DefaultMathVersion()) const;
  /// The orthogonal projection onto the placement's XY plane, as a plane
  /// curve in its local coordinates; null when the curve projects to a point.
  virtual PkCurve* GetProjection(const PkPlacement3D& place,
                                 VERSION version = Math::DefaultMathVersion()) const;

  PkCurve3DImpl& Impl() const { return *impl_; }

 protected:
  friend class PkGeomFactory;
  explicit PkCurve3D(PkCurve3DImpl* impl);
  PkCurve3D();
  PkCurve3DImpl* impl_ = nullptr;  // owned; null for composite curves
};

/// A straight segment of space.
class PkLineSegment3D : public PkCurve3D {
 public:
  PkLineSegment3D(const PkCartPoint3D& p1, const PkCartPoint3D& p2);
  PkLineSegment3D(const PkLineSegment3D&) = default;
  PkeCurveType IsA() const override { return ct_LineSegment; }
  PkCurve3D* Duplicate() const override { return new PkLineSegment3D(*this); }

 protected:
  friend class PkGeomFactory;
  explicit PkLineSegment3D(PkCurve3DImpl* impl) : PkCurve3D(impl) {}
};

/// An ellipse or circle, or an arc of one, lying on a placement.
class PkArc3D : public PkCurve3D {
 public:
  /// The whole ellipse with semi-axes r1 (along the placement's X axis turned
  /// by `angle` about Z) and r2; equal radii give a circle. Starts on the
  /// turned X axis and runs counter-clockwise about Z.
  PkArc3D(const PkPlacement3D& place, double r1, double r2, double angle);
  /// The arc of the circle of radius r about the placement's origin from
  /// polar angle t1 to t2 (counter-clockwise about Z; t2 > t1).
  static PkArc3D* CreateArc(const PkPlacement3D& place, double r, double t1, double t2);
  PkArc3D(const PkArc3D&) = default;
  PkeCurveType IsA() const override { return ct_Arc; }
  PkCurve3D* Duplicate() const override { return new PkArc3D(*this); }

 protected:
  friend class PkGeomFactory;
  explicit PkArc3D(PkCurve3DImpl* impl) : PkCurve3D(impl) {}
};

/// A plane curve lying on a placement.
class PkPlaneCurve : public PkCurve3D {
 public:
  /// With `same` the plane curve is shared, otherwise copied.
  PkPlaneCurve(const PkPlacement3D& place, const PkCurve& curve, bool same);
  PkPlaneCurve(const PkPlaneCurve& other);
  ~PkPlaneCurve() override;

  PkeCurveType IsA() const override { return ct_PlaneCurve; }
  const PkPlacement3D& GetPlacement() const { return place_; }
  const PkCurve& GetCurve() const { return *curve_; }
  /// A space curve equal to this one that is not a plane curve (a 3D contour
  /// for a contour); null when the curve cannot be made.
  PkCurve3D* MakeCurve() const;

  using PkCurve3D::PointOn;
  double GetTMin() const override;
  double GetTMax() const override;
  void PointOn(double t, PkCartPoint3D& p) const override;
  void FirstDer(double t, PkVector3D& d) const override;
  double GetMetricLength() const override;
  bool IsClosed() const override;
  bool IsStraight() const override;
  bool IsPlanar() const override { return true; }
  bool NearPointProjection(const PkCartPoint3D& p, double& t, bool ext = false) const override;
  double DistanceToPoint(const PkCartPoint3D& p) const override;
  void AddYourGabaritTo(PkCube& box) const override;
  double GetRadius(double accuracy = Math::metricRegion) const override;
  bool GetCircleAxis(PkAxis3D& axis) const override;
  PkCurve3D* Trimmed(double t1, double t2) const override;
  PkCurve3D* InverseDuplicate() const override;
  PkCurve3D* Duplicate() const override { return new PkPlaneCurve(*this); }
  void Transform(const PkMatrix3D& m) override;
  PkCurve* GetMap(const PkMatrix3D& into, VERSION version = Math::DefaultMathVersion()) const override;
  PkCurve* GetProjection(const PkPlacement3D& place,
                         VERSION version = Math::DefaultMathVersion()) const override;

 private:
  PkCurve3D* Simple() const;  // the space form of a simple plane curve
  PkPlacement3D place_;
  PkCurve* curve_ = nullptr;  // one reference
  mutable PkCurve3D* space_ = nullptr;  // space form, made at construction
};

/// A chain of space curves (segments), run one after the other.
class PkContour3D : public PkCurve3D {
 public:
  PkContour3D();
  /// A contour of the curves in the given order; with `same` it shares them,
  /// otherwise holds copies.
  PkContour3D(const RPArray<PkCurve3D>& curves, bool same,
              VERSION version = Math::DefaultMathVersion());
  PkContour3D(const PkContour3D& other);
  ~PkContour3D() override;

  PkeCurveType IsA() const override { return ct_Contour3D; }
  void AddSegment(PkCurve3D* segment);
  std::size_t GetSegmentsCount() const { return segments_.size(); }
  PkCurve3D* GetSegment(std::size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }
  void GetSegments(RPArray<PkCurve3D>& segments) const;
  /// True when every segment starts where the previous one ends (within
  /// `eps`).
  bool CheckConnection(double eps = Math::region) const;
  /// True when the contour is closed within `eps`; a gap of at most `eps` is
  /// closed up by a short segment.
  bool CheckClosed(double eps = Math::region);

  using PkCurve3D::PointOn;
  double GetTMin() const override { return 0.0; }
  double GetTMax() const override { return static_cast<double>(segments_.size()); }
  void PointOn(double t, PkCartPoint3D& p) const override;
  void FirstDer(double t, PkVector3D& d) const override;
  double GetMetricLength() const override;
  bool IsClosed() const override;
  bool IsStraight() const override;
  bool IsPlanar() const override;
  bool NearPointProjection(const PkCartPoint3D& p, double& t, bool ext = false) const override;
  double DistanceToPoint(const PkCartPoint3D& p) const override;
  void AddYourGabaritTo(PkCube& box) const override;
  double GetRadius(double accuracy = Math::metricRegion) const override;
  bool GetCircleAxis(PkAxis3D& axis) const override;
  PkCurve3D* Trimmed(double t1, double t2) const override;
  PkCurve3D* InverseDuplicate() const override;
  PkCurve3D* Duplicate() const override { return new PkContour3D(*this); }
  void Transform(const PkMatrix3D& m) override;
  /// A plane contour of the mapped segments, or null when one does not map.
  PkCurve* GetMap(const PkMatrix3D& into, VERSION version = Math::DefaultMathVersion()) const override;
  PkCurve* GetProjection(const PkPlacement3D& place,
                         VERSION version = Math::DefaultMathVersion()) const override;

 private:
  std::size_t SegmentAt(double t, double& local) const;
  std::vector<PkCurve3D*> segments_;  // one reference each
};

/// A conical spiral (helix).
class PkConeSpiral {
 public:
  /// The spiral about the placement's Z axis, starting on its X axis at
  /// radius r1 and ending at radius r2 after `height` along Z (negative:
  /// downwards), one turn per |step| of height, turning from X towards Y.
  /// Null for a zero height or step, a negative radius or more than
  /// `kMaxSpiralTurns` turns.
  static PkCurve3D* Create(const PkPlacement3D& place, double r1, double r2, double height,
                           double step);
};

/// The most turns a spiral may make (its curve holds 128 points a turn).
constexpr double kMaxSpiralTurns = 100000.0;

/// A B-spline space curve.
class PkNurbs3D {
 public:
  /// The non-rational B-spline of `degree` on the poles, with the whole
  /// non-decreasing knot vector (poles + degree + 1 values, the end knots
  /// repeated degree + 1 times for a curve through its end poles); its
  /// parameters run over the knots from knots[degree] to knots[poles].
  /// Null for a degree below 1, fewer than degree + 1 poles, a knot vector
  /// of another length or a decreasing one.
  static PkCurve3D* Create(const std::vector<PkCartPoint3D>& poles, const std::vector<double>& knots, int degree);
};

// ---- Curve services ----------------------------------------------------------------

/// Closes loose plane curves into contours: curves whose ends meet within
/// `accuracy` are chained (turned round where needed). Closed contours come
/// first, each outer one counter-clockwise and followed by the contours that
/// lie directly inside it (its holes, clockwise); contours nested deeper start
/// new outer groups. Without `strict`, open chains follow as open contours.
/// The contours hold the given curves or reversed copies of them. Returns
/// `rt_Success`, `rt_Empty` for no curves, or `rt_ContourError` when `strict`
/// and some curve is left in an open chain.
PkResultType OuterContoursBuilder(const RPArray<PkCurve>& curves, RPArray<PkContour>& contours,
                                  double accuracy, bool strict,
                                  VERSION version = Math::DefaultMathVersion(),
                                  void* progress = nullptr);

/// The orthogonal projection of a space curve onto the placement's XY plane,
/// in local coordinates; null when it degenerates to a point.
PkCurve* GetFlatProjection(const PkCurve3D& curve, const PkPlacement3D& place,
                           VERSION version = Math::DefaultMathVersion());

/// A plane contour placed on a placement, as a space curve (a 3D contour of
/// plane curves, or one plane curve for a one-segment contour).
PkCurve3D* PlaneCurve(const PkPlacement3D& place, const PkCurve& contour);

/// Joins space curves whose ends meet within `eps` into connected 3D
/// contours (curves turned round where needed), appended to `contours`.
/// False when no curve was given.
bool CreateContours(const RPArray<PkCurve3D>& curves, double eps, RPArray<PkContour3D>& contours,
                    bool strict = false, VERSION version = Math::DefaultMathVersion());
/// Reorders (and turns round) the curves in place so that connected chains
/// follow one another.
bool CreateContours(RPArray<PkCurve3D>& curves, double eps, bool strict = false,
                    VERSION version = Math::DefaultMathVersion());

// ---- Surfaces ----------------------------------------------------------------------

/// A surface of space. A face's surface reports the face's parameter bounds
/// as its range, so the middle of the range is the middle of the face.
class PkSurface : public PkSpaceItem {
 public:
  PkSurface(const PkSurface& other);
  PkSurface& operator=(const PkSurface&) = delete;
  ~PkSurface() override;

  virtual PkeSurfaceType IsA() const;
  double GetUMin() const;
  double GetUMax() const;
  double GetVMin() const;
  double GetVMax() const;
  bool IsUClosed() const;
  bool IsVClosed() const;
  void PointOn(double u, double v, PkCartPoint3D& p) const;
  PkCartPoint3D PointOn(double u, double v) const {
    PkCartPoint3D p;
    PointOn(u, v, p);
    return p;
  }
  /// Unit normal of the surface at (u, v) (∂u × ∂v).
  void Normal(double u, double v, PkVector3D& n) const;
  void DeriveU(double u, double v, PkVector3D& d) const;
  void DeriveV(double u, double v, PkVector3D& d) const;
  /// Parameters of the surface point nearest to `p`. With `ext` the surface
  /// beyond its range is searched too. False when no projection exists.
  bool NearPointProjection(const PkCartPoint3D& p, double& u, double& v, bool ext = true) const;
  /// Distance from a point to the surface (within its range).
  double DistanceToPoint(const PkCartPoint3D& p) const;
  /// True when the point lies on the surface within `eps`.
  bool IsPointOn(const PkCartPoint3D& p, double eps = Math::metricRegion) const;
  /// True when the surface is a plane, or flat within `eps`.
  bool IsPlanar(double eps = 1e-8) const;
  /// The placement of a planar surface (its origin, normal as Z); false for
  /// other surfaces.
  bool GetPlanePlacement(PkPlacement3D& place) const;
  /// The surface's own placement (planes, cylinders, cones, spheres, tori);
  /// false for other surfaces.
  virtual bool GetPlacement(PkPlacement3D& place) const;
  /// The box of the surface over its range (for a face's surface, the box of
  /// the face). Worked out once and kept.
  const PkCube& GetGabarit() const;
  void CalculateGabarit(PkCube& box) const { box = GetGabarit(); }
  void AddYourGabaritTo(PkCube& box) const { box |= GetGabarit(); }
  /// The underlying surface of a bounded surface; the surface itself here.
  const PkSurface& GetBasisSurface() const { return *this; }
  /// A surface scale factor; 1 for every surface.
  double GetScalarFactor() const { return 1.0; }
  virtual PkSurface* Duplicate() const;
  PkSpaceItem* DuplicateItem() const override { return Duplicate(); }
  void Transform(const PkMatrix3D& m) override;

  PkSurfaceImpl& Impl() const { return *impl_; }

 protected:
  friend class PkGeomFactory;
  explicit PkSurface(PkSurfaceImpl* impl);
  PkSurfaceImpl* impl_ = nullptr;  // owned
};

/// A plane. Its range is ±100000 mm about its origin unless it is the
/// surface of a face.
class PkPlane : public PkSurface {
 public:
  /// The plane XOY of the global frame.
  PkPlane();
  /// The XY plane of the placement, moved by `offset` along its Z axis.
  explicit PkPlane(const PkPlacement3D& place, double offset = 0.0);
  /// The plane through three points (see `PkPlacement3D::Init`).
  PkPlane(const PkCartPoint3D& p0, const PkCartPoint3D& p1, const PkCartPoint3D& p2);
  PkPlane(const PkPlane&) = default;
  PkeSurfaceType IsA() const override { return st_Plane; }
  PkSurface* Duplicate() const override { return new PkPlane(*this); }
  PkPlacement3D GetPlacement() const;
  bool GetPlacement(PkPlacement3D& place) const override { return PkSurface::GetPlacement(place); }

 protected:
  friend class PkGeomFactory;
  explicit PkPlane(PkSurfaceImpl* impl) : PkSurface(impl) {}
};

/// A finite circular cylinder: placement (origin on the axis at the lowest
/// height, Z along the axis), radius and height.
class PkCylinderSurface : public PkSurface {
 public:
  PkCylinderSurface(const PkPlacement3D& place, double radius, double height);
  PkCylinderSurface(const PkCylinderSurface&) = default;
  PkeSurfaceType IsA() const override { return st_CylinderSurface; }
  PkSurface* Duplicate() const override { return new PkCylinderSurface(*this); }
  double GetRadius() const;
  /// Height along the axis: Vmax − Vmin of the range.
  double GetHeight() const;
  /// Placement with the origin on the axis at Vmin and Z along the axis.
  PkPlacement3D GetPlacement() const;
  bool GetPlacement(PkPlacement3D& place) const override {
    place = GetPlacement();
    return true;
  }

 protected:
  friend class PkGeomFactory;
  explicit PkCylinderSurface(PkSurfaceImpl* impl) : PkSurface(impl) {}
};
