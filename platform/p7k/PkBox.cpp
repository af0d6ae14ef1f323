// Optimal boxes of faces and surface patches.
#include "platform/p7k/PkOcctImpl.h"

#include <Adaptor3d_Surface.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <BndLib_AddSurface.hxx>
#include <ElSLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

/// A surface of revolution of a circle: a torus (major radius above the
/// minor one, so that it does not cut its own axis) or a sphere (no major
/// radius). Point (u, v) = O + (R + r cos v)(cos u X + sin u Y) + r sin v Z.
struct Ring {
  gp_Ax3 frame;
  double major = 0, minor = 0;
  bool sphere = false;
  gp_Pnt Value(double u, double v) const {
    return sphere ? ElSLib::SphereValue(u, v, frame, minor) : ElSLib::TorusValue(u, v, frame, major, minor);
  }
};

bool RingOf(const Adaptor3d_Surface& s, Ring& ring) {
  if (s.GetType() == GeomAbs_Torus) {
    const gp_Torus t = s.Torus();
    if (!(t.MajorRadius() > t.MinorRadius())) return false;
    ring.frame = t.Position();
    ring.major = t.MajorRadius();
    ring.minor = t.MinorRadius();
    return true;
  }
  if (s.GetType() == GeomAbs_Sphere) {
    const gp_Sphere sp = s.Sphere();
    ring.frame = sp.Position();
    ring.minor = sp.Radius();
    ring.sphere = true;
    return true;
  }
  return false;
}

/// Adds to `out` the angles a + k·π that lie in [lo, hi].
void AnglesWithin(double a, double lo, double hi, std::vector<double>& out) {
  constexpr double eps = 1e-12;
  for (double t = a + std::ceil((lo - eps - a) / kPi) * kPi; t <= hi + eps; t += kPi)
    out.push_back(std::min(std::max(t, lo), hi));
}

/// The exact box of the ring's patch [u0, u1] x [v0, v1]. A coordinate
/// x_k(u, v) is stationary along u where u = atan2(Y_k, X_k) + nπ, and
/// along v, at a given u, where v = atan2(Z_k, cos u X_k + sin u Y_k) + nπ;
/// its extremes over the patch are at the corners, on the bounding circles
/// at those u (along v = v0, v1) and v (along u = u0, u1), or inside at
/// both. A coordinate that does not change with u (its axis along the
/// ring's) is stationary along v at v = ±π/2 whatever u is.
void RingPatchBox(const Ring& ring, double u0, double u1, double v0, double v1, Bnd_Box& box) {
  const gp_Dir X = ring.frame.XDirection(), Y = ring.frame.YDirection(), Z = ring.frame.Direction();
  double lo[3], hi[3];
  std::vector<double> us, vs;
  for (int k = 1; k <= 3; ++k) {
    lo[k - 1] = HUGE_VAL;
    hi[k - 1] = -HUGE_VAL;
    const double xk = X.Coord(k), yk = Y.Coord(k), zk = Z.Coord(k);
    us.assign({u0, u1});
    if (std::hypot(xk, yk) > 1e-15) AnglesWithin(std::atan2(yk, xk), u0, u1, us);
    for (const double u : us) {
      vs.assign({v0, v1});
      const double g = std::cos(u) * xk + std::sin(u) * yk;
      if (std::hypot(g, zk) > 1e-15) AnglesWithin(std::atan2(zk, g), v0, v1, vs);
      for (const double v : vs) {
        const double c = ring.Value(u, v).Coord(k);
        lo[k - 1] = std::min(lo[k - 1], c);
        hi[k - 1] = std::max(hi[k - 1], c);
      }
    }
  }
  box.Update(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

/// A ring's parameter ranges kept within one turn, as OpenCASCADE keeps a
/// face's bounds (a range longer than the period is shrunk about its middle),
/// and a sphere's latitude within its poles.
void ClampRingRange(const Ring& ring, double& u0, double& u1, double& v0, double& v1) {
  const auto turn = [](double& a0, double& a1) {
    if (a1 - a0 > 2 * kPi) {
      const double d = (a1 - a0 - 2 * kPi) / 2;
      a0 += d;
      a1 -= d;
    }
  };
  turn(u0, u1);
  if (ring.sphere) {
    v0 = std::max(v0, -kPi / 2);
    v1 = std::min(v1, kPi / 2);
  } else {
    turn(v0, v1);
  }
}

}  // namespace

void PkOptimalPatchBox(const Adaptor3d_Surface& surface, double u0, double u1, double v0, double v1,
                       Bnd_Box& box) {
  Ring ring;
  if (!RingOf(surface, ring) || !(u0 <= u1) || !(v0 <= v1)) {
    BndLib_AddSurface::AddOptimal(surface, u0, u1, v0, v1, 0.0, box);
    return;
  }
  ClampRingRange(ring, u0, u1, v0, v1);
  RingPatchBox(ring, u0, u1, v0, v1, box);
}

void PkOptimalBox(const TopoDS_Face& face, Bnd_Box& box) {
  Ring ring;
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (RingOf(surface, ring)) {
    // The bounds of the face's parameters: the exact box of its edges'
    // curves on the surface.
    TopoDS_Face forward = face;
    forward.Orientation(TopAbs_FORWARD);
    Bnd_Box2d uv;
    bool curves = true;
    for (TopExp_Explorer e(forward, TopAbs_EDGE); e.More() && curves; e.Next()) {
      double t0 = 0, t1 = 0;
      const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), forward, t0, t1);
      if (c.IsNull()) curves = false;
      else BndLib_Add2dCurve::AddOptimal(c, t0, t1, 0.0, uv);
    }
    if (curves && !uv.IsVoid()) {
      double u0, v0, u1, v1;
      uv.Get(u0, v0, u1, v1);
      ClampRingRange(ring, u0, u1, v0, v1);
      RingPatchBox(ring, u0, u1, v0, v1, box);
      return;
    }
  }
  BRepBndLib::AddOptimal(face, box, Standard_False, Standard_False);
}
