// Reading the line segments a profile left on the recording modeler.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"

namespace recorded {

/// A segment drawn: from (x1, y1) to (x2, y2) in a line style.
struct TSeg {
  double x1, y1, x2, y2;
  int Attr;
};

inline std::string Show(const TSeg& s)
{
  std::ostringstream o;
  o << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ") style " << s.Attr;
  return o.str();
}

inline std::string Dump(const std::vector<TSeg>& v)
{
  std::string r;
  for (const TSeg& s : v)
    r += Show(s) + "\n";
  return r;
}

/// The lines recorded, in order, but those of zero length, which every
/// modeler drops.
inline std::vector<TSeg> Segments(const TRecordModeler& R)
{
  std::vector<TSeg> r;
  for (const TDrawCall& c : R.Of(TDrawCall::kLine))
    if (std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]) > 2e-6)
      r.push_back({c.Args[0], c.Args[1], c.Args[2], c.Args[3], c.Attr});
  return r;
}

inline bool Same(const TSeg& g, const TSeg& w, double tol = 1e-9)
{
  return std::fabs(g.x1 - w.x1) < tol && std::fabs(g.y1 - w.y1) < tol && std::fabs(g.x2 - w.x2) < tol &&
         std::fabs(g.y2 - w.y2) < tol && g.Attr == w.Attr;
}

/// Expects exactly the wanted segments, in order.
inline void ExpectSegments(const std::vector<TSeg>& got, const std::vector<TSeg>& want)
{
  ASSERT_EQ(got.size(), want.size()) << Dump(got);
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(Same(got[i], want[i])) << "segment " << i << ": " << Show(got[i]) << " expected " << Show(want[i]);
}

/// Some segment is s (to 1e-9).
inline bool Has(const std::vector<TSeg>& v, const TSeg& s)
{
  for (const TSeg& g : v)
    if (Same(g, s))
      return true;
  return false;
}

/// Some style-1 segment of positive length lies on the segment from (x1, y1)
/// to (x2, y2), in its direction.
inline bool HasPart(const std::vector<TSeg>& v, double x1, double y1, double x2, double y2)
{
  const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
  auto on = [&](double x, double y, double& t) {
    t = ((x - x1) * dx + (y - y1) * dy) / l2;
    const double cross = (x - x1) * dy - (y - y1) * dx;
    return std::fabs(cross) < 1e-9 && t > -1e-9 && t < 1 + 1e-9;
  };
  for (const TSeg& g : v) {
    double t1 = 0, t2 = 0;
    if (g.Attr == 1 && on(g.x1, g.y1, t1) && on(g.x2, g.y2, t2) && t2 > t1)
      return true;
  }
  return false;
}

/// Some segment runs at |y| = y over part of its length.
inline bool HasY(const std::vector<TSeg>& v, double y)
{
  for (const TSeg& g : v)
    if (std::fabs(std::fabs(g.y1) - y) < 1e-9 && std::fabs(std::fabs(g.y2) - y) < 1e-9)
      return true;
  return false;
}

}  // namespace recorded
