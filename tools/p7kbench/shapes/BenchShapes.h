// Bodies the kernel layer's benches and tools are run on, made through the
// layer: rectangles and rows of circles extruded, and the perforated plate.
#pragma once

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSweep.h"

namespace pkbench {

inline PkContour* Rectangle(double x0, double y0, double x1, double y1) {
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y0), PkCartPoint(x1, y0)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y0), PkCartPoint(x1, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x0, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y1), PkCartPoint(x0, y0)));
  return c;
}

inline PkSolid* Extrude(const RPArray<PkContour>& contours, double d1, double d2) {
  PkSweptData data(PkPlacement3D(), contours, true);
  ExtrusionValues v;
  v.side1.scalarValue = d1;
  v.side2.scalarValue = d2;
  PkSNameMaker names(1);
  PArray<PkSNameMaker> contourNames;
  PkSolid* s = nullptr;
  ExtrusionSolid(data, PkVector3D(0, 0, 1), nullptr, nullptr, false, v, names, contourNames, s);
  return s;
}

// k x k circles d 4 at a pitch of 10, the first centred at (10, 10).
inline RPArray<PkContour> Circles(int k) {
  RPArray<PkContour> holes;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      auto* c = new PkContour;
      c->AddSegment(new PkArc(PkCartPoint(10 + 10 * i, 10 + 10 * j), 2));
      holes.Add(c);
    }
  return holes;
}

// A (10k + 10)^2 x 5 plate and a tool of k x k round pins d 4 at a pitch of
// 10 (6 above the plate's foot, 1 below it).
struct PlateAndPins {
  PkSolid* plate = nullptr;
  PkSolid* pins = nullptr;
  explicit PlateAndPins(int k) {
    plate = Extrude(RPArray<PkContour>{Rectangle(0, 0, 10.0 * k + 10, 10.0 * k + 10)}, 5, 0);
    pins = Extrude(Circles(k), 6, 1);
    plate->AddRef();
    pins->AddRef();
  }
  ~PlateAndPins() {
    PkRefItem::DropRef(plate);
    PkRefItem::DropRef(pins);
  }
  PlateAndPins(const PlateAndPins&) = delete;
  PlateAndPins& operator=(const PlateAndPins&) = delete;
  /// The plate less the pins (a new body, or null).
  PkSolid* Cut() const {
    PkBooleanOperationParams params(bo_Difference, PkBooleanFlags(), PkSNameMaker(2));
    PkSolid* result = nullptr;
    BooleanResult(*plate, cm_Copy, *pins, cm_Copy, params, result);
    return result;
  }
};

}  // namespace pkbench
