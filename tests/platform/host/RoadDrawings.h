// The drawings a sheet road wrote, read from their SVG as a toolmaker reads
// them: every dimension has its value, every sheet holds what is drawn on it
// inside its frame, every part's title block shows the mass of its body,
// and the die plate's sheet carries the plate's outline sizes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/host/RoadRun.h"

namespace roaddrawings {

namespace fs = std::filesystem;

/// One drawing's SVG: its sheet size and the contents of its texts.
struct Drawing {
  std::string Name, Svg;
  double W = 0, H = 0;
  std::vector<std::string> Texts;
};

inline Drawing ReadDrawing(const fs::path& svg) {
  Drawing d;
  d.Name = svg.filename().string();
  d.Svg = roadrun::Slurp(svg);
  std::smatch m;
  if (std::regex_search(d.Svg, m, std::regex("viewBox=\"0 -([0-9.]+) ([0-9.]+) ")))
    d.H = std::stod(m[1]), d.W = std::stod(m[2]);
  const std::regex text(">([^<]*)</text>");
  for (auto it = std::sregex_iterator(d.Svg.begin(), d.Svg.end(), text); it != std::sregex_iterator(); ++it)
    d.Texts.push_back((*it)[1]);
  return d;
}

/// The drawings of the output folder, by their file names' order.
inline std::vector<Drawing> Drawings(const fs::path& out) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().string().size() > 8 && e.path().string().ends_with(".cdw.svg")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<Drawing> r;
  for (const fs::path& f : files) r.push_back(ReadDrawing(f));
  return r;
}

/// The points of every path outside the hatching (whose lines a clip path
/// cuts to the section), y upwards.
inline std::vector<std::array<double, 2>> PathPoints(const std::string& svg) {
  const std::string plain = std::regex_replace(svg, std::regex("<clipPath[\\s\\S]*?</clipPath>|<g clip-path=[\\s\\S]*?</g>"), "");
  std::vector<std::array<double, 2>> r;
  const std::regex path(" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), path); it != std::sregex_iterator(); ++it) {
    std::istringstream in(std::regex_replace(std::string((*it)[1]), std::regex("[MLZ]"), " "));
    for (double x, y; in >> x >> y;) r.push_back({x, -y});
  }
  return r;
}

/// The widest gap along x between the hatched pieces of a drawing's
/// sections (the pieces' x ranges united); 0 without one.
inline double WidestSectionGap(const std::string& svg) {
  std::vector<std::pair<double, double>> ranges;
  const std::regex clip("<clipPath id=\"s[0-9]+\"><path clip-rule=\"evenodd\" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), clip); it != std::sregex_iterator(); ++it) {
    std::string d = (*it)[1];
    for (std::size_t at = d.find('M'); at != std::string::npos;) {
      const std::size_t next = d.find('M', at + 1);
      std::istringstream in(std::regex_replace(d.substr(at + 1, next - at - 1), std::regex("[LZ]"), " "));
      double lo = 1e300, hi = -1e300;
      for (double x, y; in >> x >> y;) lo = std::min(lo, x), hi = std::max(hi, x);
      if (lo <= hi) ranges.push_back({lo, hi});
      at = next;
    }
  }
  std::sort(ranges.begin(), ranges.end());
  double gap = 0, reach = ranges.empty() ? 0 : ranges[0].second;
  for (const auto& [lo, hi] : ranges) {
    gap = std::max(gap, lo - reach);
    reach = std::max(reach, hi);
  }
  return gap;
}

/// The mass (kg) summary.txt gives the first body of the product.
inline double SummaryMass(const std::string& summary, const std::string& product) {
  for (const std::string& line : roadrun::Section(summary, "bodies:")) {
    const std::size_t dot = line.find(". "), at = line.find(", mass ");
    if (dot == std::string::npos || at == std::string::npos || line.find(product + ": ", dot) != dot + 2) continue;
    return std::stod(line.substr(at + 7));
  }
  return std::nan("");
}

/// The checks every sheet of the die of `stem` passes.
inline void CheckTheDrawings(const fs::path& out, const std::string& stem) {
  const std::string summary = roadrun::Slurp(out / "summary.txt");
  const std::vector<Drawing> drawings = Drawings(out);
  ASSERT_FALSE(drawings.empty());
  const std::regex zero("^[ØMR]?0($|[a-zA-Z±])"), mass("^[0-9]+\\.[0-9]{3}$"), marking("^" + stem + "-[0-9]{2}$");
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.Name);
    ASSERT_GT(d.W, 0);
    // No dimension measures nothing.
    for (const std::string& t : d.Texts) EXPECT_FALSE(std::regex_search(t, zero)) << t;
    // Everything drawn stays inside the frame (the sheet's edge excepted).
    // The sheet is fitted to its views' boxes, which leave out the arrowheads
    // of their dimensions: one may reach up to a millimetre over the frame.
    int outside = 0;
    const double over = 1.0;
    for (auto [x, y] : PathPoints(d.Svg)) {
      const bool edge = std::fabs(x) < 1e-6 || std::fabs(x - d.W) < 1e-6 || std::fabs(y) < 1e-6 || std::fabs(y - d.H) < 1e-6;
      if (!edge && (x < 20 - over || x > d.W - 5 + over || y < 5 - over || y > d.H - 5 + over)) ++outside;
    }
    EXPECT_EQ(outside, 0);
    // A part's title block shows its body's mass.
    std::string mark, shown;
    for (const std::string& t : d.Texts) {
      if (std::regex_match(t, marking)) mark = t;
      if (std::regex_match(t, mass)) shown = t;
    }
    if (mark.empty() || mark == stem + "-00") continue;
    double want = std::nan("");
    for (const std::string& line : roadrun::Section(summary, "bodies:"))
      if (line.find(". " + mark + " ") != std::string::npos) {
        const std::size_t dot = line.find(". "), colon = line.rfind(": volume ");
        want = SummaryMass(summary, line.substr(dot + 2, colon - dot - 2));
        break;
      }
    if (std::isnan(want)) continue;  // a standard part's sheet
    ASSERT_FALSE(shown.empty()) << mark;
    // Both figures are rounded to the gram: half a gram each way on a small part.
    EXPECT_NEAR(std::stod(shown), want, std::max(0.005 * want, 0.00055)) << mark;
  }
  // The die plate's sheet carries the plate's outline: the sizes of its box.
  for (const Drawing& d : drawings) {
    if (std::find(d.Texts.begin(), d.Texts.end(), stem + "-02") == d.Texts.end()) continue;
    const std::vector<roadrun::Body> bodies = roadrun::SummaryBodies(summary);
    const auto plate = std::find_if(bodies.begin(), bodies.end(),
                                    [&](const roadrun::Body& b) { return b.Product == stem + "-02 Матрица"; });
    ASSERT_NE(plate, bodies.end());
    for (int axis : {0, 1}) {
      char size[32];
      std::snprintf(size, sizeof size, "%.0fh7", plate->Box[axis]);
      EXPECT_NE(std::find(d.Texts.begin(), d.Texts.end(), size), d.Texts.end()) << size << " on " << d.Name;
    }
  }
}

}  // namespace roaddrawings
