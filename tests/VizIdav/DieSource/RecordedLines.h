// The lines a recording modeler was asked to draw, and checks on them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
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
  o.precision(17);
  o << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ") style " << s.Attr;
  return o.str();
}

/// The lines recorded in a style (0: every style), in order, but those of
/// zero length, which every modeler drops.
inline std::vector<TSeg> Lines(const TRecordModeler& R, int Attr = 0)
{
  std::vector<TSeg> r;
  for (const TDrawCall& c : R.Of(TDrawCall::kLine))
    if (std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]) > 2e-6 && (Attr == 0 || c.Attr == Attr))
      r.push_back({c.Args[0], c.Args[1], c.Args[2], c.Args[3], c.Attr});
  return r;
}

/// Expects the first recorded lines to be the expected ones, in order.
inline void ExpectStartsWith(const std::vector<TSeg>& got, const std::vector<TSeg>& want)
{
  ASSERT_GE(got.size(), want.size()) << (got.empty() ? std::string("nothing drawn") : Show(got.back()));
  for (size_t i = 0; i < want.size(); ++i) {
    const TSeg &g = got[i], &w = want[i];
    EXPECT_TRUE(std::fabs(g.x1 - w.x1) < 1e-9 && std::fabs(g.y1 - w.y1) < 1e-9 && std::fabs(g.x2 - w.x2) < 1e-9 &&
                std::fabs(g.y2 - w.y2) < 1e-9 && g.Attr == w.Attr)
        << "line " << i << ": " << Show(g) << " expected " << Show(w);
  }
}

/// Expects the recorded lines to be exactly the expected ones, in order.
inline void ExpectLines(const std::vector<TSeg>& got, const std::vector<TSeg>& want)
{
  ASSERT_EQ(got.size(), want.size()) << (got.empty() ? std::string("nothing drawn") : Show(got.back()));
  ExpectStartsWith(got, want);
}

/// The polyline through the points, in one style.
inline std::vector<TSeg> Closed(const std::vector<std::pair<double, double>>& P, int Attr = 1)
{
  std::vector<TSeg> r;
  for (size_t i = 0; i + 1 < P.size(); ++i)
    r.push_back({P[i].first, P[i].second, P[i + 1].first, P[i + 1].second, Attr});
  return r;
}

}  // namespace recorded
