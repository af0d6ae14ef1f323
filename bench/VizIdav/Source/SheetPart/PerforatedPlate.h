// A flat plate with a grid of round holes, built straight on the kernel, for
// the benchmarks of the analyser.
#pragma once

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"

namespace SheetPartBench {

inline PkContour* Rectangle(double x0, double y0, double x1, double y1)
{
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y0), PkCartPoint(x1, y0)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y0), PkCartPoint(x1, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x0, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y1), PkCartPoint(x0, y0)));
  return c;
}

/// The plate [0, Length] x [0, Width], Thickness thick on z = 0, with nx x ny
/// holes of radius R centred at (x0 + i px, y0 + j py). Null when the kernel
/// fails.
inline PkSolid* PerforatedPlate(double Length, double Width, double Thickness, int nx, int ny, double x0, double px,
                                double y0, double py, double R)
{
  RPArray<PkContour> contours;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      auto* c = new PkContour;
      c->AddSegment(new PkArc(PkCartPoint(x0 + px * i, y0 + py * j), R));
      contours.Add(c);
    }
  contours.Add(Rectangle(0, 0, Length, Width));
  for (PkContour* c : contours)
    c->AddRef();
  PkSweptData data(PkPlacement3D(), contours, true);
  ExtrusionValues v;
  v.side1.scalarValue = Thickness;
  PkSNameMaker names(1);
  PArray<PkSNameMaker> contourNames;
  PkSolid* s = nullptr;
  ExtrusionSolid(data, PkVector3D(0, 0, 1), nullptr, nullptr, false, v, names, contourNames, s);
  for (PkContour* c : contours)
    PkRefItem::DropRef(c);
  return s;
}

}  // namespace SheetPartBench
