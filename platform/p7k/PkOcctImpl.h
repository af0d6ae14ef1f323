// Private to the kernel layer: the implementation types behind the public
// classes, conversions between kernel values and OpenCASCADE values, and the
// guard that keeps OpenCASCADE exceptions inside the layer. Included only by
// the layer's own sources.
#pragma once

#include "platform/p7k/PkFailureImpl.h"
#include "platform/p7k/PkGeometry.h"

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <TopoDS_Shape.hxx>

#include <climits>
#include <exception>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// ---- Implementation types -------------------------------------------------------

class PkCurveImpl {
 public:
  Handle(Geom2d_Curve) curve;
  double t0 = 0.0;
  double t1 = 0.0;
};

class PkCurve3DImpl {
 public:
  Handle(Geom_Curve) curve;
  double t0 = 0.0;
  double t1 = 0.0;
};

class PkSurfaceImpl {
 public:
  /// The box of one geometry, shared by the copies of a surface until one
  /// of them changes: whichever works it out first works it out for all.
  struct SharedBox {
    std::mutex mutex;
    bool done = false;
    PkCube box;
  };
  PkSurfaceImpl() = default;
  PkSurfaceImpl(const PkSurfaceImpl& o)
      : surface(o.surface), u0(o.u0), u1(o.u1), v0(o.v0), v1(o.v1), face(o.face) {
    std::lock_guard<std::mutex> lock(o.boxMutex);
    shared = o.shared;
  }
  /// The geometry changed: the box is worked out anew, for this surface
  /// alone. Called with boxMutex held.
  void ForgetBox() {
    boxDone = false;
    shared = std::make_shared<SharedBox>();
  }
  Handle(Geom_Surface) surface;
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  TopoDS_Face face;  ///< the face whose surface this is, when one
  mutable std::mutex boxMutex;
  mutable bool boxDone = false;
  mutable PkCube box;
  std::shared_ptr<SharedBox> shared = std::make_shared<SharedBox>();
};

// ---- Conversions ----------------------------------------------------------------

inline gp_Pnt ToGp(const PkCartPoint3D& p) { return gp_Pnt(p.x, p.y, p.z); }
inline gp_Vec ToGp(const PkVector3D& v) { return gp_Vec(v.x, v.y, v.z); }
inline gp_Pnt2d ToGp(const PkCartPoint& p) { return gp_Pnt2d(p.x, p.y); }
inline PkCartPoint3D ToPk(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
inline PkCartPoint3D ToPk(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }
inline PkVector3D ToPkV(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }
inline PkVector3D ToPkV(const gp_Dir& v) { return {v.X(), v.Y(), v.Z()}; }
inline PkCartPoint ToPk(const gp_Pnt2d& p) { return {p.X(), p.Y()}; }

/// The right-handed OpenCASCADE frame of a placement (a left-handed
/// placement keeps its origin, Z and X; OpenCASCADE then reports Y as Z × X).
gp_Ax3 ToGpAx3(const PkPlacement3D& place);
gp_Ax2 ToGpAx2(const PkPlacement3D& place);
PkPlacement3D ToPk(const gp_Ax3& ax);
PkPlacement3D ToPk(const gp_Ax2& ax);
/// The transformation of a kernel matrix. False when the matrix is not a
/// similarity (rigid motion, mirror, uniform scale); `trsf` is then unset.
bool ToGpTrsf(const PkMatrix3D& m, gp_Trsf& trsf);
/// The kernel matrix of a transformation.
PkMatrix3D ToPk(const gp_Trsf& t);
/// Whether a transformation is a rigid move: no scale, no mirror.
bool IsRigidMove(const gp_Trsf& t);

// ---- Factory of kernel objects from OpenCASCADE geometry ------------------------

class PkGeomFactory {
 public:
  /// A plane curve of the fitting kind (segment, arc, or general).
  static PkCurve* Curve(const Handle(Geom2d_Curve)& c, double t0, double t1);
  /// A space curve of the fitting kind (segment, arc, or general).
  static PkCurve3D* Curve3D(const Handle(Geom_Curve)& c, double t0, double t1);
  /// A surface of the fitting kind, with its range, and the face it bounds.
  static PkSurface* Surface(const Handle(Geom_Surface)& s, double u0, double u1, double v0,
                            double v1, const TopoDS_Face& face = TopoDS_Face());
};

/// A polyline through a plane curve (64 points per curved segment) and the
/// even-odd inside test of a point against it.
std::vector<PkCartPoint> PkPolygonOf(const PkCurve& c);
bool PkInsidePolygon(const std::vector<PkCartPoint>& poly, const PkCartPoint& p);

/// A trimmed OpenCASCADE copy of a simple space curve (null for contours).
Handle(Geom_Curve) PkToGeom(const PkCurve3D& c, double& t0, double& t1);

// ---- Optimal boxes ----------------------------------------------------------------

class Bnd_Box;
class Adaptor3d_Surface;

/// A face's optimal box without tolerances, as OpenCASCADE's optimal box
/// gives it: the box of its surface over the bounds of its parameters (the
/// edges' box for the surfaces its edges bound). A face on a torus or a
/// sphere is worked out exactly (see `PkOptimalPatchBox`).
void PkOptimalBox(const TopoDS_Face& face, Bnd_Box& box);
/// The optimal box of a surface over [u0, u1] x [v0, v1]. OpenCASCADE finds
/// the extremes on a torus or a sphere by a numerical search, about 10 ms a
/// face, and can stop short of one (seen 0.2 mm inside a 16 mm ring); there
/// each coordinate's extremes are taken where they lie, on the patch's four
/// bounding circles or where its normal runs along the coordinate's axis.
/// Other surfaces go to OpenCASCADE.
void PkOptimalPatchBox(const Adaptor3d_Surface& surface, double u0, double u1, double v0, double v1,
                       Bnd_Box& box);

// ---- Maps keyed by shapes (same TShape and location) -------------------------------

struct PkShapeHash {
  std::size_t operator()(const TopoDS_Shape& s) const {
    return std::hash<const void*>()(s.TShape().get()) ^
           (static_cast<std::size_t>(s.Location().HashCode(INT_MAX)) * 0x9E3779B97F4A7C15ull);
  }
};
struct PkShapeSame {
  bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsSame(b); }
};
template <class V>
using PkShapeMap = std::unordered_map<TopoDS_Shape, V, PkShapeHash, PkShapeSame>;
using PkShapeSet = std::unordered_set<TopoDS_Shape, PkShapeHash, PkShapeSame>;

// ---- Exceptions -----------------------------------------------------------------

/// Runs `f`; any exception (OpenCASCADE's `Standard_Failure` included) is
/// caught, kept as the running operation's failure, and reported as false.
template <class F>
bool PkGuard(F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    PkFailOnException();
    return false;
  }
}
