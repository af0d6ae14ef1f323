// Private to the kernel layer: plane profiles made into OpenCASCADE wires and
// faces, shared by the sweeps and the other operations that build from
// contours.
#pragma once

#include "platform/p7k/PkTopoImpl.h"

#include <TopoDS_Wire.hxx>

#include <cstddef>
#include <unordered_map>
#include <vector>

/// A contour as a wire on its plane.
struct PkProfileWire {
  TopoDS_Wire wire;
  bool closed = false;
  double area = 0.0;  ///< signed area about the plane's normal (positive: counter-clockwise)
  std::unordered_map<const void*, SimpleName> segmentOf;  ///< edge → segment number
};

/// A closed outer contour and the contours directly inside it.
struct PkProfileRegion {
  std::size_t outer = 0;
  std::vector<std::size_t> holes;
};

/// Builds the wire of a contour on a placement; neighbouring segments whose
/// ends are within `gapTolerance` share a vertex. False when the contour is
/// empty or broken.
bool PkMakeProfileWire(const PkContour& contour, const PkPlacement3D& place, double gapTolerance, PkProfileWire& out);
/// Regions of closed contours by nesting (indices into `closed`).
std::vector<PkProfileRegion> PkProfileRegions(const std::vector<const PkContour*>& closed);
/// The planar face of a region, its normal along the placement's Z axis.
TopoDS_Face PkMakeRegionFace(const PkPlacement3D& place, const std::vector<PkProfileWire>& wires,
                             const PkProfileRegion& region);
/// The wire of a space curve (a 3D contour or plane contour by its
/// segments); neighbouring segments whose ends are within `gapTolerance`
/// share a vertex. Null when the curve is broken.
TopoDS_Wire PkMakeSpaceWire(const PkCurve3D& curve, double gapTolerance);

/// The name maker of contour c.
const PkSNameMaker& PkContourMaker(const PkSNameMaker& oper, const PArray<PkSNameMaker>& list, std::size_t c);
