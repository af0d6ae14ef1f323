// Figures of a profile left on the recording modeler: the segments on either
// side of the axis, the area their contour encloses, the hatch outline's
// halves and the dimensions found by their measured points.
#pragma once

#include <cmath>
#include <vector>

#include "Service/Geom2D/Elements.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"

/// Segments of the style whose points all lie on the side of the axis
/// (+1 above, -1 below; touching the axis counts for both).
inline int LinesOn(const TRecordModeler& M, int Style, int Side)
{
  int n = 0;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == Style && c.Args[1] * Side >= -1e-9 && c.Args[3] * Side >= -1e-9 &&
        (std::fabs(c.Args[1]) > 1e-9 || std::fabs(c.Args[3]) > 1e-9))
      ++n;
  return n;
}

/// The shoelace area of the style's segments in drawing order: the area of
/// the closed contour they make (positive counter-clockwise).
inline double Area(const TRecordModeler& M, int Style)
{
  double a = 0;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == Style)
      a += c.Args[0] * c.Args[3] - c.Args[2] * c.Args[1];
  return a / 2;
}

/// Elements of the last hatch outline above (+1) or below (-1) the axis.
inline int HatchOn(const TRecordModeler& M, int Side)
{
  int n = 0;
  const TContour& h = M.R2->HatchContour;
  for (Integer i = 0; i < h.Count; ++i) {
    const double y = (h.GetSegment(i)->PointTMin().y + h.GetSegment(i)->PointTMax().y) / 2;
    if (y * Side > 1e-9)
      ++n;
  }
  return n;
}

/// The linear dimensions measured from (x1, y1) to (x2, y2) (1e-6), in
/// drawing order. A recorded dimension's Args are the value, the offsets
/// along x and y, two unused values and the two points.
inline std::vector<TDrawCall> DimsAt(const TRecordModeler& M, double x1, double y1, double x2, double y2)
{
  std::vector<TDrawCall> found;
  for (const TDrawCall& c : M.Of(TDrawCall::kDimL))
    if (std::fabs(c.Args[5] - x1) < 1e-6 && std::fabs(c.Args[6] - y1) < 1e-6 && std::fabs(c.Args[7] - x2) < 1e-6 &&
        std::fabs(c.Args[8] - y2) < 1e-6)
      found.push_back(c);
  return found;
}
