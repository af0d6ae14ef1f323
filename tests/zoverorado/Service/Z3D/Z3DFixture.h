// A host session with the host-API modeler bound, a part document made
// active and kernel-built bodies to read back through the host's views.
#pragma once

#include <cmath>

#include "Service/Z3D/drZ3D.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

/// A box [x0, x0 + dx] x [y0, y0 + dy] x [0, dz].
inline PkSolid* BoxAt(double x0, double y0, double dx, double dy, double dz) {
  auto* c = new PkContour;
  PkCartPoint p[] = {{x0, y0}, {x0 + dx, y0}, {x0 + dx, y0 + dy}, {x0, y0 + dy}};
  for (int i = 0; i < 4; ++i) c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  return Extruded(cs, dz);
}

/// The ruled strip between the segment a-b and its copy moved by (0, w, 0).
inline PkSolid* Strip(const PkCartPoint3D& a, const PkCartPoint3D& b, double w) {
  return RuledSheet(PkLineSegment3D(a, b), PkVector3D(0, w, 0));
}

class Z3DTest : public ModelerApiTest
{
protected:
  zrapi::IZelmarDocumentPtr doc;
  zrapi::IPartPtr part;

  void SetUp() override
  {
    ModelerApiTest::SetUp();
    doc = NewPart();
    part = Top(doc);
    drApi::Selector.Begin();
  }
  void TearDown() override
  {
    drApi::Selector.Selection7 = nullptr;
    drApi::Selector.Choose7 = nullptr;
    ModelerApiTest::TearDown();
  }

  zrapi::IBodyPtr Add(PkSolid* s) { return host.AddBody(part.Get(), s); }

  /// The face of `b` whose box is flat at `coord` on `axis` (0 x, 1 y, 2 z);
  /// none when there is none.
  static zrapi::IFacePtr FaceAt(const zrapi::IBodyPtr& b, int axis, double coord)
  {
    for (const zrapi::IFacePtr& f : b->GetFaces()) {
      TCube3D g;
      drApi::GetGabaryt(f->GetSurface(), g);
      const double lo[] = {g.Min.x, g.Min.y, g.Min.z}, hi[] = {g.Max.x, g.Max.y, g.Max.z};
      if (std::fabs(lo[axis] - coord) < 1e-6 && std::fabs(hi[axis] - coord) < 1e-6)
        return f;
    }
    return nullptr;
  }
  /// The edge of `b` between the two points (either way); none when absent.
  static zrapi::IEdgePtr EdgeBetween(const zrapi::IBodyPtr& b, const TPoint3D& p, const TPoint3D& q)
  {
    for (const zrapi::IEdgePtr& e : b->GetEdges()) {
      drApi::TEdge t(e);
      if ((t.P0 == p && t.P1 == q) || (t.P0 == q && t.P1 == p))
        return e;
    }
    return nullptr;
  }
};
