// Bodies, faces and edges the topology service tests pick their cases from.
#pragma once

#include "tests/platform/p7k/PkTestUtil.h"

#include "platform/p7k/PkTopology.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace p7kmath {

using pktest::Held;

inline PkPlacement3D XOY(double z = 0) { return PkPlacement3D(PkCartPoint3D(0, 0, z), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)); }

/// A prism of the contour lying on z = z0, height h.
inline PkSolid* Prism(PkContour* contour, double z0, double h) { return pktest::Extrude(XOY(z0), {contour}, h); }

/// A cylinder about (cx, cy), radius r, from z0 up by h; its circles start
/// at the polar angle `seam` (radians).
inline PkSolid* Cylinder(double cx, double cy, double r, double z0, double h, double seam = 0)
{
  auto* c = new PkContour;
  const PkCartPoint centre(cx, cy);
  if (seam == 0) {
    c->AddSegment(new PkArc(centre, r));
  } else {
    const PkCartPoint p(cx + r * std::cos(seam), cy + r * std::sin(seam));
    c->AddSegment(new PkArc(centre, r, p, p, 1));
  }
  return Prism(c, z0, h);
}

/// The D-shaped prism: the segment (0,0)-(10,0) runs tangent into the half
/// circle about (10,5) of radius 5, back along y = 10 and down x = 0.
inline PkSolid* DPrism(double z0, double h)
{
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  c->AddSegment(new PkArc(PkCartPoint(10, 5), 5, PkCartPoint(10, 0), PkCartPoint(10, 10), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(10, 10), PkCartPoint(0, 10)));
  c->AddSegment(new PkLineSegment(PkCartPoint(0, 10), PkCartPoint(0, 0)));
  return Prism(c, z0, h);
}

/// The first face of the body whose box satisfies the test.
inline PkFace* FindFace(const PkSolid& s, const std::function<bool(const PkCube&)>& test)
{
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i) {
    PkCube b;
    s.GetFace(i)->GetGabarit(b);
    if (test(b))
      return s.GetFace(i);
  }
  return nullptr;
}

/// The face lying in z = z.
inline PkFace* FaceAtZ(const PkSolid& s, double z)
{
  return FindFace(s, [z](const PkCube& b) { return std::fabs(b.pmin.z - z) < 1e-6 && std::fabs(b.pmax.z - z) < 1e-6; });
}

/// The first edge of the body whose curve's box satisfies the test.
inline PkCurveEdge* FindEdge(const PkSolid& s, const std::function<bool(const PkCurve3D&, const PkCube&)>& test)
{
  RPArray<PkCurveEdge> edges;
  s.GetShell()->GetEdges(edges);
  for (PkCurveEdge* e : edges)
    if (const PkCurve3D* c = e->GetSpaceCurve())
      if (test(*c, c->GetGabarit()))
        return e;
  return nullptr;
}

/// The first curved edge lying in z = z.
inline PkCurveEdge* CurvedEdgeAtZ(const PkSolid& s, double z)
{
  return FindEdge(s, [z](const PkCurve3D& c, const PkCube& b) {
    return !c.IsStraight() && std::fabs(b.pmin.z - z) < 1e-6 && std::fabs(b.pmax.z - z) < 1e-6;
  });
}

}  // namespace p7kmath
