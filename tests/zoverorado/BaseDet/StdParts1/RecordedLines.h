// Reading the segments, circles and transforms a profile left on the
// recording modeler.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"

/// The recorded segments, in drawing order.
inline std::vector<TDrawCall> Lines(const TRecordModeler& M) { return M.Of(TDrawCall::kLine); }

/// How many segments run from (x1, y1) to (x2, y2) (1e-4) in the style.
inline int CountLine(const TRecordModeler& M, double x1, double y1, double x2, double y2, int style)
{
  int n = 0;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == style && std::fabs(c.Args[0] - x1) < 1e-4 && std::fabs(c.Args[1] - y1) < 1e-4 &&
        std::fabs(c.Args[2] - x2) < 1e-4 && std::fabs(c.Args[3] - y2) < 1e-4)
      ++n;
  return n;
}

/// The segments as text, for failure messages.
inline std::string Dump(const TRecordModeler& M)
{
  std::ostringstream s;
  for (const TDrawCall& c : Lines(M))
    s << "(" << c.Args[0] << ", " << c.Args[1] << ") -> (" << c.Args[2] << ", " << c.Args[3] << ") style " << c.Attr
      << "\n";
  return s.str();
}

/// Every pushed transform is popped again.
inline void ExpectBalancedPlacement(const TRecordModeler& M)
{
  EXPECT_EQ(M.Count(TDrawCall::kMtr), M.Count(TDrawCall::kDeleteMtr));
}
