// The drawings a sheet road wrote, read from their SVG as a toolmaker reads
// them: every dimension has its value, every sheet is the smallest that
// holds its views and holds everything drawn inside its frame, no two of
// its texts overlap nor does a leader, section stroke, dimension line,
// extension line or a view's outline cross one, the
// assembly's views stand apart with their callouts well inside the frame,
// its plan shows the die where its bodies stand,
// every part's title block shows the mass of its body, and the die plate's
// sheet carries the plate's outline sizes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/host/DieSections.h"
#include "tests/platform/host/RoadRun.h"

namespace roaddrawings {

namespace fs = std::filesystem;

/// A box on the sheet, y upwards; empty while X1 > X2.
struct Box {
  double X1 = 1e300, Y1 = 1e300, X2 = -1e300, Y2 = -1e300;
  void Add(double x, double y) { X1 = std::min(X1, x), Y1 = std::min(Y1, y), X2 = std::max(X2, x), Y2 = std::max(Y2, y); }
  void Add(const Box& b) {
    if (b.X1 <= b.X2) Add(b.X1, b.Y1), Add(b.X2, b.Y2);
  }
  bool Empty() const { return !(X1 <= X2); }
};

/// A text of the picture: what it says and the box it takes at 0.7 of its
/// height a character (the drawing font's letters with their spacing),
/// turned as it is drawn.
struct Text {
  std::string Content;
  bool Centred = false;
  Box Place;
  Box Ink;  ///< the box of its letters without the blanks before and after them
  /// Where it is written and turned (radians), its height, and where its
  /// letters start and end along its base line from (X, Y).
  double X = 0, Y = 0, Angle = 0, H = 0, InkFrom = 0, InkTo = 0;
  double From = 0, To = 0;  ///< where its box starts and ends along its base line
};

/// What one view of a drawing draws: its paths' points and their segments
/// (outside the hatching, whose lines a clip path cuts to the section) and
/// its texts.
struct View {
  int Number = 0;
  std::vector<std::array<double, 2>> Points;
  std::vector<std::array<double, 4>> Segments;
  /// The segments of its main lines (0.5 thick, not dashed): the visible
  /// outlines of its bodies as projected or drawn, hatching left out.
  std::vector<std::array<double, 4>> Outline;
  std::vector<Text> Texts;
  Box Extent;
};

/// One drawing's SVG: its sheet size, its texts (in the views or not) and
/// its views.
struct Drawing {
  std::string Name, Svg;
  double W = 0, H = 0;
  std::vector<std::string> Texts;
  std::vector<Text> Loose;  ///< the texts outside the views: title block, requirements, roughness
  std::vector<View> Views;
};

inline std::size_t Letters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

/// The texts of a piece of the picture.
inline std::vector<Text> Texts(const std::string& svg) {
  std::vector<Text> r;
  const std::regex text("<text ([^>]*)>([\\s\\S]*?)</text>");
  auto attr = [](const std::string& attrs, const char* name, double otherwise) {
    std::smatch m;
    return std::regex_search(attrs, m, std::regex(std::string(" ?") + name + "=\"([-0-9.e]+)")) ? std::stod(m[1])
                                                                                                : otherwise;
  };
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
    const std::string attrs = (*it)[1];
    Text t;
    t.Content = std::regex_replace(std::string((*it)[2]), std::regex("<[^>]*>"), "");
    t.Centred = attrs.find("text-anchor=\"middle\"") != std::string::npos;
    const double x = attr(attrs, "x", 0), y = -attr(attrs, "y", 0), h = attr(attrs, "font-size", 3.5);
    std::smatch m;
    const double a = std::regex_search(attrs, m, std::regex("rotate\\(([-0-9.e]+)")) ? -std::stod(m[1]) * std::numbers::pi / 180 : 0;
    const double w = 0.7 * h * static_cast<double>(Letters(t.Content)), from = t.Centred ? -w / 2 : 0;
    const double c = std::cos(a), sn = std::sin(a);
    t.X = x, t.Y = y, t.Angle = a, t.H = h, t.From = from, t.To = from + w;
    for (double u : {from, from + w})
      for (double v : {0.0, h}) t.Place.Add(x + c * u - sn * v, y + sn * u + c * v);
    const std::size_t first = t.Content.find_first_not_of(' '), last = t.Content.find_last_not_of(' ');
    if (first != std::string::npos) {
      const double inkFrom = from + 0.7 * h * static_cast<double>(first);
      const double inkTo = from + w - 0.7 * h * static_cast<double>(t.Content.size() - 1 - last);
      t.InkFrom = inkFrom, t.InkTo = inkTo;
      for (double u : {inkFrom, inkTo})
        for (double v : {0.0, h}) t.Ink.Add(x + c * u - sn * v, y + sn * u + c * v);
    }
    r.push_back(t);
  }
  return r;
}

/// The points of every path of a piece of the picture outside the hatching,
/// y upwards, and the segments between them.
inline void Paths(const std::string& svg, std::vector<std::array<double, 2>>& points,
                  std::vector<std::array<double, 4>>& segments) {
  const std::string plain = std::regex_replace(svg, std::regex("<clipPath[\\s\\S]*?</clipPath>|<g clip-path=[\\s\\S]*?</g>"), "");
  const std::regex path(" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), path); it != std::sregex_iterator(); ++it) {
    std::istringstream in(std::regex_replace(std::string((*it)[1]), std::regex("[MLZ]"), " "));
    std::vector<std::array<double, 2>> p;
    for (double x, y; in >> x >> y;) p.push_back({x, -y});
    for (std::size_t i = 0; i < p.size(); ++i) {
      points.push_back(p[i]);
      if (i) segments.push_back({p[i - 1][0], p[i - 1][1], p[i][0], p[i][1]});
    }
  }
}

/// The segments of the main lines (0.5 thick, solid) of a piece of the
/// picture outside the hatching, y upwards.
inline std::vector<std::array<double, 4>> MainLines(const std::string& svg) {
  std::vector<std::array<double, 4>> r;
  const std::string plain = std::regex_replace(svg, std::regex("<clipPath[\\s\\S]*?</clipPath>|<g clip-path=[\\s\\S]*?</g>"), "");
  const std::regex path("<path ([^>]*?) d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), path); it != std::sregex_iterator(); ++it) {
    const std::string pen = (*it)[1];
    if (pen.find("stroke-width=\"0.5\"") == std::string::npos || pen.find("dasharray") != std::string::npos) continue;
    const std::string d = (*it)[2];
    std::istringstream in(std::regex_replace(d, std::regex("[MLZ]"), " "));
    std::vector<std::array<double, 2>> p;
    for (double x, y; in >> x >> y;) p.push_back({x, -y});
    if (p.size() > 2 && d.find('Z') != std::string::npos) p.push_back(p.front());
    for (std::size_t i = 1; i < p.size(); ++i) r.push_back({p[i - 1][0], p[i - 1][1], p[i][0], p[i][1]});
  }
  return r;
}

inline Drawing ReadDrawing(const fs::path& svg) {
  Drawing d;
  d.Name = svg.filename().string();
  d.Svg = roadrun::Slurp(svg);
  std::smatch m;
  if (std::regex_search(d.Svg, m, std::regex("viewBox=\"0 -([0-9.]+) ([0-9.]+) ")))
    d.H = std::stod(m[1]), d.W = std::stod(m[2]);
  // Each view is a group "view<number>" up to the next one.
  const std::regex head("<g id=\"view([0-9]+)\">");
  std::vector<std::pair<std::size_t, int>> starts;
  for (auto it = std::sregex_iterator(d.Svg.begin(), d.Svg.end(), head); it != std::sregex_iterator(); ++it)
    starts.push_back({static_cast<std::size_t>(it->position()), std::stoi((*it)[1])});
  const std::size_t first = starts.empty() ? d.Svg.size() : starts[0].first;
  d.Loose = Texts(d.Svg.substr(0, first));
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : d.Svg.size();
    const std::string piece = d.Svg.substr(starts[i].first, end - starts[i].first);
    View v;
    v.Number = starts[i].second;
    Paths(piece, v.Points, v.Segments);
    v.Outline = MainLines(piece);
    v.Texts = Texts(piece);
    for (auto [x, y] : v.Points) v.Extent.Add(x, y);
    for (const Text& t : v.Texts) v.Extent.Add(t.Place);
    d.Views.push_back(std::move(v));
  }
  for (const Text& t : d.Loose) d.Texts.push_back(t.Content);
  for (const View& v : d.Views)
    for (const Text& t : v.Texts) d.Texts.push_back(t.Content);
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

/// The loops of the hatched pieces of a drawing's sections, as points in
/// the SVG's own coordinates (y downwards).
inline std::vector<std::vector<std::array<double, 2>>> SectionLoops(const std::string& svg) {
  std::vector<std::vector<std::array<double, 2>>> loops;
  const std::regex clip("<clipPath id=\"s[0-9]+\"><path clip-rule=\"evenodd\" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), clip); it != std::sregex_iterator(); ++it) {
    std::string d = (*it)[1];
    for (std::size_t at = d.find('M'); at != std::string::npos;) {
      const std::size_t next = d.find('M', at + 1);
      std::istringstream in(std::regex_replace(d.substr(at + 1, next - at - 1), std::regex("[LZ]"), " "));
      std::vector<std::array<double, 2>> loop;
      for (double x, y; in >> x >> y;) loop.push_back({x, y});
      if (loop.size() >= 3) loops.push_back(std::move(loop));
      at = next;
    }
  }
  return loops;
}

/// The widest gap along x between the hatched pieces of a drawing's
/// sections (the pieces' x ranges united); 0 without one.
inline double WidestSectionGap(const std::string& svg) {
  std::vector<std::pair<double, double>> ranges;
  for (const auto& loop : SectionLoops(svg)) {
    double lo = 1e300, hi = -1e300;
    for (const auto& p : loop) lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
    ranges.push_back({lo, hi});
  }
  std::sort(ranges.begin(), ranges.end());
  double gap = 0, reach = ranges.empty() ? 0 : ranges[0].second;
  for (const auto& [lo, hi] : ranges) {
    gap = std::max(gap, lo - reach);
    reach = std::max(reach, hi);
  }
  return gap;
}

/// The stretches of hatched material (the sections' loops filled by the
/// even-odd rule) along the level y of the SVG, from left to right, each by
/// its two ends along x.
inline std::vector<std::array<double, 2>> HatchedRuns(const std::vector<std::vector<std::array<double, 2>>>& Loops,
                                                      double y) {
  std::vector<double> at;
  for (const auto& loop : Loops)
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
      const auto &a = loop[i], &b = loop[j];
      if ((a[1] > y) != (b[1] > y)) at.push_back(a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]));
    }
  std::sort(at.begin(), at.end());
  std::vector<std::array<double, 2>> runs;
  for (std::size_t k = 0; k + 1 < at.size(); k += 2)
    if (at[k + 1] > at[k]) runs.push_back({at[k], at[k + 1]});
  return runs;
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

/// Whether a drawing w x h fits the sheet W x H inside its frame (the 20 mm
/// binding strip on the left, 5 mm on the other sides) with 10 mm all round,
/// clear of the title block (185 x 55 at the lower right) and of the
/// technical requirements above it: a block `requirements` high standing 5
/// above the title block (0: none).
inline bool Fits(double W, double H, double w, double h, double requirements) {
  const double right = 30 + w, bottom = H - 15 - h;
  return right <= W - 15 && bottom >= 15 && (right <= W - 200 || bottom >= (requirements > 0 ? 75 + requirements : 70));
}

/// A position callout's number: a plain number on a shelf (a dimension's
/// text is centred on its line).
inline bool IsCallout(const Text& t) { return !t.Centred && std::regex_match(t.Content, std::regex("[0-9]+")); }

/// The sheet is the smallest of the table (A0 to A4) that holds its views:
/// their extent, texts included, would not fit the next smaller format
/// either way round, even with half a millimetre to spare.
inline void CheckTheFormat(const Drawing& d) {
  const double sides[] = {841, 594, 420, 297, 210, 148};
  // A position callout keeps 10 more from the frame: its number's box with
  // its shelf (a millimetre round it) counts 11 wider each way.
  Box extent;
  for (const View& v : d.Views) {
    extent.Add(v.Extent);
    for (const Text& t : v.Texts)
      if (IsCallout(t)) extent.Add(t.Place.X1 - 11, t.Place.Y1 - 11), extent.Add(t.Place.X2 + 11, t.Place.Y2 + 11);
  }
  ASSERT_FALSE(extent.Empty());
  const double shortSide = std::min(d.W, d.H);
  const auto at = std::find_if(std::begin(sides), std::end(sides), [&](double s) { return std::fabs(s - shortSide) < 1; });
  ASSERT_NE(at, std::end(sides)) << d.W << " x " << d.H;
  // The requirements are the texts outside the views that are neither in
  // the title block nor the roughness sign: placed after the views, above
  // the title block, a line each 6 high.
  int lines = 0;
  for (const Text& t : d.Loose)
    if (t.Place.Y1 > 60 && t.Content.rfind("\u221a", 0) != 0) {
      ++lines;
      EXPECT_TRUE(t.Place.X1 >= d.W - 190 && t.Place.Y1 >= 65) << t.Content << " at " << t.Place.X1 << " " << t.Place.Y1;
    }
  const double requirements = lines ? 6.0 * lines + 4 : 0;
  if (*at == 210) return;  // A4, the smallest
  const double s = at[1], l = at[0];
  const double w = extent.X2 - extent.X1 + 0.5, h = extent.Y2 - extent.Y1 + 0.5;
  EXPECT_FALSE(Fits(s, l, w, h, requirements)) << "fits " << s << " x " << l << ": " << w << " x " << h;
  EXPECT_FALSE(Fits(l, s, w, h, requirements)) << "fits " << l << " x " << s << ": " << w << " x " << h;
}

/// Whether the segment crosses the inside of the box.
inline bool Crosses(const std::array<double, 4>& seg, const Box& b) {
  double t0 = 0, t1 = 1;
  const double dx = seg[2] - seg[0], dy = seg[3] - seg[1];
  const double p[] = {-dx, dx, -dy, dy}, q[] = {seg[0] - b.X1, b.X2 - seg[0], seg[1] - b.Y1, b.Y2 - seg[1]};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  return t0 < t1;
}

/// Whether the boxes of two texts, turned as they are written, overlap by
/// more than `in` from each side (no line across the sheet parts them).
inline bool Overlap(const Text& a, const Text& b, double in) {
  auto corners = [&](const Text& t) {
    const double c = std::cos(t.Angle), s = std::sin(t.Angle);
    std::array<std::array<double, 2>, 4> r;
    int k = 0;
    for (double u : {t.From + in, t.To - in})
      for (double v : {in, t.H - in}) r[static_cast<std::size_t>(k++)] = {t.X + c * u - s * v, t.Y + s * u + c * v};
    return r;
  };
  const auto ca = corners(a), cb = corners(b);
  for (const Text* t : {&a, &b})
    for (double turn : {0.0, std::numbers::pi / 2}) {
      const double ux = std::cos(t->Angle + turn), uy = std::sin(t->Angle + turn);
      double loA = 1e300, hiA = -1e300, loB = 1e300, hiB = -1e300;
      for (const auto& p : ca) loA = std::min(loA, p[0] * ux + p[1] * uy), hiA = std::max(hiA, p[0] * ux + p[1] * uy);
      for (const auto& p : cb) loB = std::min(loB, p[0] * ux + p[1] * uy), hiB = std::max(hiB, p[0] * ux + p[1] * uy);
      if (hiA <= loB || hiB <= loA) return false;
    }
  return true;
}

/// Whether the segment crosses the letters of the text (their box as the
/// text is turned, `edge` in from each side).
inline bool CrossesLetters(const std::array<double, 4>& seg, const Text& t, double edge) {
  const double c = std::cos(t.Angle), s = std::sin(t.Angle);
  auto along = [&](double x, double y) { return (x - t.X) * c + (y - t.Y) * s; };
  auto up = [&](double x, double y) { return -(x - t.X) * s + (y - t.Y) * c; };
  Box letters;
  letters.Add(t.InkFrom + edge, edge), letters.Add(t.InkTo - edge, t.H - edge);
  return Crosses({along(seg[0], seg[1]), up(seg[0], seg[1]), along(seg[2], seg[3]), up(seg[2], seg[3])}, letters);
}

/// The assembly drawing: no path of one view crosses another view's box;
/// its position callouts (the plain numbers of the views) stand at least 20
/// mm inside the frame.
inline void CheckTheAssembly(const Drawing& d) {
  for (const View& v : d.Views)
    for (const View& other : d.Views) {
      if (&v == &other || other.Extent.Empty()) continue;
      Box inside = other.Extent;
      inside.X1 += 0.01, inside.Y1 += 0.01, inside.X2 -= 0.01, inside.Y2 -= 0.01;
      const auto crossing = std::find_if(v.Segments.begin(), v.Segments.end(),
                                         [&](const std::array<double, 4>& s) { return Crosses(s, inside); });
      EXPECT_EQ(crossing, v.Segments.end()) << "view " << v.Number << " crosses view " << other.Number;
    }
  std::size_t callouts = 0;
  for (const View& v : d.Views)
    for (const Text& t : v.Texts) {
      if (!IsCallout(t)) continue;
      ++callouts;
      const Box& b = t.Place;
      EXPECT_TRUE(b.X1 >= 40 - 0.01 && b.X2 <= d.W - 25 + 0.01 && b.Y1 >= 25 - 0.01 && b.Y2 <= d.H - 25 + 0.01)
          << "position " << t.Content << " at " << b.X1 << " " << b.Y1 << " " << b.X2 << " " << b.Y2;
    }
  EXPECT_GE(callouts, 5u);
}

/// The scale the title block states ("1:2"); 1 without one.
inline double SheetScale(const Drawing& d) {
  const std::regex ratio("^([0-9.]+):([0-9.]+)$");
  for (const Text& t : d.Loose) {
    std::smatch m;
    if (std::regex_match(t.Content, m, ratio)) return std::stod(m[1]) / std::stod(m[2]);
  }
  return 1;
}

/// The assembly's plan (its first view) shows the die where it stands: its
/// lines keep within the plan's extent of the die's bodies in `step` (the
/// strip left out, which the layout runs past the die set), widened by the
/// sizes and the section's arrows beside it (50 across the feed) and the
/// callouts' shelves (20 along it), at the sheet's scale ("1:2" in the title
/// block halves them). An outline drawn where the die was not placed falls
/// beyond.
inline void CheckThePlan(const Drawing& d, const fs::path& step) {
  const double scale = SheetScale(d);
  const std::vector<diesections::Part> die = diesections::ReadDie(step.string());
  ASSERT_FALSE(die.empty()) << step;
  Box bodies;
  for (const diesections::Part& p : die)
    if (p.Product.rfind("Модель полосы", 0) != 0) bodies.Add(p.Box.pmin.x, p.Box.pmin.y), bodies.Add(p.Box.pmax.x, p.Box.pmax.y);
  const auto plan = std::find_if(d.Views.begin(), d.Views.end(), [](const View& v) { return !v.Segments.empty(); });
  ASSERT_NE(plan, d.Views.end());
  Box lines;
  for (auto [x, y] : plan->Points) lines.Add(x, y);
  EXPECT_LE(lines.X2 - lines.X1, (bodies.X2 - bodies.X1 + 50) * scale) << "plan view " << plan->Number;
  EXPECT_LE(lines.Y2 - lines.Y1, (bodies.Y2 - bodies.Y1 + 20) * scale) << "plan view " << plan->Number;
}

/// The leaders and strokes of a sheet: the thin paths that lead to a text
/// beside them (a chain's list, a position callout with its shelf, a
/// roughness sign: the paths just before a text that starts at its point,
/// not one centred on a dimension line) and the thick strokes of the
/// section lines, each segment with the text it leads to (-1 for a stroke:
/// the section's letter stands beside it), the texts numbered as
/// Texts(plain) gives them; `plain` is the picture without its hatching.
struct Lead {
  std::array<double, 4> Segment;
  int Text = -1;
};
inline std::vector<Lead> Leads(const std::string& plain) {
  std::vector<Lead> r, run;
  const std::regex item("<path ([^>]*?) d=\"([^\"]*)\"|<text ([^>]*)>");
  int texts = 0;
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), item); it != std::sregex_iterator(); ++it) {
    if ((*it)[3].matched) {
      if (std::string((*it)[3]).find("text-anchor=\"middle\"") == std::string::npos)
        for (Lead& l : run) l.Text = texts, r.push_back(l);
      run.clear();
      ++texts;
      continue;
    }
    const std::string pen = (*it)[1];
    const bool thick = pen.find("stroke-width=\"0.75\"") != std::string::npos;
    if (!thick && (pen.find("stroke-width=\"0.25\"") == std::string::npos || pen.find("dasharray") != std::string::npos))
      continue;
    std::istringstream in(std::regex_replace(std::string((*it)[2]), std::regex("[MLZ]"), " "));
    std::vector<std::array<double, 2>> p;
    for (double x, y; in >> x >> y;) p.push_back({x, -y});
    for (std::size_t i = 1; i < p.size(); ++i)
      (thick ? r : run).push_back({{p[i - 1][0], p[i - 1][1], p[i][0], p[i][1]}, -1});
  }
  return r;
}

/// A dimension of a sheet as its picture draws it: its extension lines, its
/// dimension line (an arc's pieces for an angle's) with its arrowheads'
/// sides, and the number of its value among the texts as Texts(plain) gives
/// them. `plain` is the picture without its hatching.
struct Dim {
  std::vector<std::array<double, 4>> Line, Extensions;
  /// Its dimension line's own piece (the line without its arrowheads) and
  /// the tips of its arrowheads.
  std::vector<std::array<double, 2>> Own, Tips;
  int Text = -1;
};
/// The dimensions of a picture: a dimension is drawn as its extension lines,
/// its dimension line, one or two arrowheads (thin closed paths filled
/// black) and its value centred on the line, in that order; the thin paths
/// since the text before it that precede the arrowheads are the dimension
/// line (the last) and its extension lines (one or two before it, each
/// ending on the dimension line). A section line's arrow with its
/// letter reads as a dimension line without extension lines.
inline std::vector<Dim> Dims(const std::string& plain) {
  struct Piece {
    std::vector<std::array<double, 2>> Points;
    bool Arrow = false;
  };
  std::vector<Dim> r;
  std::vector<Piece> run;
  const std::regex item("<path ([^>]*?) d=\"([^\"]*)\"|<text ([^>]*)>");
  auto segments = [](const Piece& p, std::vector<std::array<double, 4>>& to) {
    for (std::size_t i = 1; i < p.Points.size(); ++i)
      to.push_back({p.Points[i - 1][0], p.Points[i - 1][1], p.Points[i][0], p.Points[i][1]});
  };
  // Whether the point lies on the straight line from a to b.
  auto on = [](const std::array<double, 2>& p, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
    if (l < 1e-9) return std::hypot(p[0] - a[0], p[1] - a[1]) < 1e-3;
    const double t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l;
    return t > -1e-3 && t < l + 1e-3 && std::fabs((p[1] - a[1]) * dx - (p[0] - a[0]) * dy) / l < 1e-3;
  };
  int texts = 0;
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), item); it != std::sregex_iterator(); ++it) {
    if ((*it)[3].matched) {
      std::size_t arrows = 0;
      while (arrows < run.size() && arrows < 2 && run[run.size() - 1 - arrows].Arrow) ++arrows;
      if (std::string((*it)[3]).find("text-anchor=\"middle\"") != std::string::npos && arrows > 0 &&
          arrows < run.size() && !run[run.size() - 1 - arrows].Arrow) {
        Dim d;
        d.Text = texts;
        const std::size_t line = run.size() - 1 - arrows;
        const Piece& l = run[line];
        segments(l, d.Line);
        d.Own = l.Points;
        for (std::size_t a = line + 1; a < run.size(); ++a) {
          segments(run[a], d.Line);
          if (run[a].Points.size() >= 3) d.Tips.push_back(run[a].Points[1]);
        }
        for (std::size_t e = line, n = 0; e-- > 0 && n < 2; ++n) {
          const Piece& x = run[e];
          if (x.Arrow || x.Points.size() != 2 || l.Points.size() < 2) break;
          const bool ends = on(x.Points[1], l.Points.front(), l.Points.back()) ||
                            on(x.Points[0], l.Points.front(), l.Points.back());
          if (!ends) break;
          segments(x, d.Extensions);
        }
        r.push_back(std::move(d));
      }
      run.clear();
      ++texts;
      continue;
    }
    const std::string pen = (*it)[1];
    if (pen.find("stroke-width=\"0.25\"") == std::string::npos || pen.find("dasharray") != std::string::npos) {
      run.clear();  // a line of a view or a section stroke
      continue;
    }
    Piece p;
    p.Arrow = pen.find("fill=\"black\"") != std::string::npos;
    std::istringstream in(std::regex_replace(std::string((*it)[2]), std::regex("[MLZ]"), " "));
    for (double x, y; in >> x >> y;) p.Points.push_back({x, -y});
    if (p.Arrow && p.Points.size() >= 3) p.Points.push_back(p.Points.front());
    run.push_back(std::move(p));
  }
  return r;
}

/// No two texts of a sheet overlap: the section letters, the sizes, the
/// chains' values and lists, the position callouts, the roughness signs'
/// values and the title block (their boxes turned as they are written, a
/// tenth of a millimetre in from each side so that texts that only touch
/// pass); no leader or section
/// stroke crosses another text than its own (the box of its letters, blanks
/// before and after them left out, a quarter of a millimetre in, turned as
/// the text is written); no
/// dimension line, arrowhead or extension line crosses a text, its own value
/// included (the box of its letters turned as they are written); a value
/// does not stand across its own arrows.
inline void CheckNoTextOverText(const Drawing& d) {
  std::vector<const Text*> all;
  for (const Text& t : d.Loose)
    if (t.Content.find_first_not_of(' ') != std::string::npos) all.push_back(&t);
  for (const View& v : d.Views)
    for (const Text& t : v.Texts)
      if (t.Content.find_first_not_of(' ') != std::string::npos) all.push_back(&t);
  const double in = 0.1;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const Box &a = all[i]->Place, &b = all[j]->Place;
      const bool apart = !Overlap(*all[i], *all[j], in);
      EXPECT_TRUE(apart) << "\"" << all[i]->Content << "\" at " << a.X1 << " " << a.Y1 << " over \"" << all[j]->Content
                         << "\" at " << b.X1 << " " << b.Y1;
    }
  // The texts in the order of the picture, blank ones too, as Leads numbers
  // them.
  const std::string plain = std::regex_replace(d.Svg, std::regex("<clipPath[\\s\\S]*?</clipPath>|<g clip-path=[\\s\\S]*?</g>"), "");
  const std::vector<Text> texts = Texts(plain);
  const double edge = 0.25;
  for (const Lead& l : Leads(plain))
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (static_cast<int>(i) == l.Text || texts[i].Content.find_first_not_of(' ') == std::string::npos) continue;
      EXPECT_FALSE(CrossesLetters(l.Segment, texts[i], edge)) << (l.Text < 0 ? "a section stroke " : "the leader of \"" +
                                                  texts[static_cast<std::size_t>(l.Text)].Content + "\" ")
                                          << l.Segment[0] << " " << l.Segment[1] << " " << l.Segment[2] << " "
                                          << l.Segment[3] << " over \"" << texts[i].Content << "\" at "
                                          << texts[i].Ink.X1 << " " << texts[i].Ink.Y1;
    }
  // No text stands on a dimension line, its arrowheads included, or on an
  // extension line: a value too long for its dimension stands outside its
  // extension lines, not across them.
  const std::vector<Dim> dims = Dims(plain);
  for (const Dim& dim : dims)
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].Content.find_first_not_of(' ') == std::string::npos) continue;
      const std::string whose = "\"" + texts[static_cast<std::size_t>(dim.Text)].Content + "\"";
      for (const auto* lines : {&dim.Line, &dim.Extensions})
        for (const auto& s : *lines)
          EXPECT_FALSE(CrossesLetters(s, texts[i], edge)) << (lines == &dim.Line ? "the dimension line of " : "an extension line of ")
                                      << whose << " " << s[0] << " " << s[1] << " " << s[2] << " " << s[3]
                                      << " under \"" << texts[i].Content << "\" at " << texts[i].Ink.X1 << " "
                                      << texts[i].Ink.Y1;
    }
  // A dimension's value (3.5 high, along its straight line) stands between
  // its arrows with a quarter of a millimetre to spare at either end, or
  // wholly beyond one of them: its letters do not reach across an arrow's
  // tip (a value longer than its dimension left centred across its ends).
  for (const Dim& dim : dims) {
    const Text& t = texts[static_cast<std::size_t>(dim.Text)];
    if (dim.Own.size() != 2 || std::fabs(t.H - 3.5) > 1e-6 || t.Content.find_first_not_of(' ') == std::string::npos)
      continue;
    const double a = std::atan2(dim.Own[1][1] - dim.Own[0][1], dim.Own[1][0] - dim.Own[0][0]);
    if (std::hypot(dim.Own[1][0] - dim.Own[0][0], dim.Own[1][1] - dim.Own[0][1]) < 1e-9 ||
        std::fabs(std::sin(a - t.Angle)) > 1e-3)
      continue;
    const double c = std::cos(t.Angle), sn = std::sin(t.Angle);
    for (const auto& tip : dim.Tips) {
      const double along = (tip[0] - t.X) * c + (tip[1] - t.Y) * sn;
      EXPECT_FALSE(along > t.InkFrom - 0.2 && along < t.InkTo + 0.2)
          << "\"" << t.Content << "\" at " << t.Ink.X1 << " " << t.Ink.Y1 << " across its arrow at " << tip[0] << " "
          << tip[1];
    }
  }
}

/// No main line of a view, a visible outline of its bodies, runs across a
/// text of the sheet: the letters' box as the text is turned, a quarter of
/// a millimetre in from each side (a value standing on a line of the part
/// reads as a different size); the hatching's lines are thin and left out.
inline void CheckNoTextOnOutlines(const Drawing& d) {
  std::vector<const Text*> all;
  for (const Text& t : d.Loose) all.push_back(&t);
  for (const View& v : d.Views)
    for (const Text& t : v.Texts) all.push_back(&t);
  const double edge = 0.25;
  for (const View& v : d.Views)
    for (const Text* t : all) {
      if (t->Content.find_first_not_of(' ') == std::string::npos) continue;
      const auto crossing = std::find_if(v.Outline.begin(), v.Outline.end(),
                                         [&](const std::array<double, 4>& s) { return CrossesLetters(s, *t, edge); });
      EXPECT_TRUE(crossing == v.Outline.end())
          << "an outline of view " << v.Number << " " << (*crossing)[0] << " " << (*crossing)[1] << " "
          << (*crossing)[2] << " " << (*crossing)[3] << " under \"" << t->Content << "\" at " << t->Ink.X1 << " "
          << t->Ink.Y1;
    }
}

/// The radii of the circular edges of the die's bodies in `step`.
inline std::vector<double> EdgeRadii(const fs::path& step) {
  std::vector<double> radii;
  for (const diesections::Part& p : diesections::ReadDie(step.string())) {
    if (!p.Body->GetShell()) continue;
    RPArray<PkCurveEdge> edges;
    p.Body->GetShell()->GetEdges(edges);
    for (const PkCurveEdge* e : edges) {
      const PkCurve3D* c = e ? e->GetCurve() : nullptr;
      const double r = c ? c->GetRadius(1e-6) : 0;
      if (r > 0) radii.push_back(r);
    }
  }
  std::sort(radii.begin(), radii.end());
  return radii;
}

/// Every whole circle a view draws in dashed lines (a body's hidden edge)
/// has the radius, at the sheet's scale, of a circular edge of a body of
/// the die: a mark that is no edge has none.
inline void CheckCirclesAreEdges(const Drawing& d, const std::vector<double>& radii) {
  const double scale = SheetScale(d);
  const std::regex path("<path stroke=\"black\" stroke-width=\"(0\\.35)\"[^>]* d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(d.Svg.begin(), d.Svg.end(), path); it != std::sregex_iterator(); ++it) {
    std::istringstream in(std::regex_replace(std::string((*it)[2]), std::regex("[MLZ]"), " "));
    std::vector<std::array<double, 2>> p;
    for (double x, y; in >> x >> y;) p.push_back({x, y});
    if (p.size() < 16 || std::hypot(p.front()[0] - p.back()[0], p.front()[1] - p.back()[1]) > 1e-3) continue;
    double cx = 0, cy = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) cx += p[i][0], cy += p[i][1];
    cx /= static_cast<double>(p.size() - 1), cy /= static_cast<double>(p.size() - 1);
    double lo = 1e300, hi = 0;
    for (auto [x, y] : p) lo = std::min(lo, std::hypot(x - cx, y - cy)), hi = std::max(hi, std::hypot(x - cx, y - cy));
    if (hi - lo > 0.01 * hi + 0.02) continue;  // no circle
    const double r = (lo + hi) / 2 / scale;
    const auto near = std::lower_bound(radii.begin(), radii.end(), r - 0.05);
    EXPECT_TRUE(near != radii.end() && *near <= r + 0.05)
        << "a circle R" << r << " round " << cx << " " << -cy << " that no body's edge has";
  }
}

/// The checks every sheet of the die of `stem` passes.
inline void CheckTheDrawings(const fs::path& out, const std::string& stem) {
  const std::string summary = roadrun::Slurp(out / "summary.txt");
  const std::vector<Drawing> drawings = Drawings(out);
  ASSERT_FALSE(drawings.empty());
  const std::vector<double> radii = EdgeRadii(out / (stem + "-die.step"));
  ASSERT_FALSE(radii.empty());
  const std::regex zero("^[ØMR]?0($|[a-zA-Z±])"), mass("^[0-9]+\\.[0-9]{3}$"), marking("^" + stem + "-[0-9]{2}$");
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.Name);
    ASSERT_GT(d.W, 0);
    // No dimension measures nothing.
    for (const std::string& t : d.Texts) EXPECT_FALSE(std::regex_search(t, zero)) << t;
    // Everything drawn, texts included, stays inside the frame (the sheet's
    // edge excepted), to the rounding of the picture's numbers.
    std::vector<std::array<double, 2>> points;
    std::vector<std::array<double, 4>> segments;
    Paths(d.Svg, points, segments);
    Box texts;
    for (const Text& t : d.Loose) texts.Add(t.Place);
    for (const View& v : d.Views)
      for (const Text& t : v.Texts) texts.Add(t.Place);
    int outside = 0;
    const double round = 0.01;
    for (auto [x, y] : points) {
      const bool edge = std::fabs(x) < 1e-6 || std::fabs(x - d.W) < 1e-6 || std::fabs(y) < 1e-6 || std::fabs(y - d.H) < 1e-6;
      if (!edge && (x < 20 - round || x > d.W - 5 + round || y < 5 - round || y > d.H - 5 + round)) ++outside;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(texts.X1 >= 20 - round && texts.X2 <= d.W - 5 + round && texts.Y1 >= 5 - round &&
                texts.Y2 <= d.H - 5 + round)
        << texts.X1 << " " << texts.Y1 << " " << texts.X2 << " " << texts.Y2;
    CheckTheFormat(d);
    CheckCirclesAreEdges(d, radii);
    CheckNoTextOverText(d);
    CheckNoTextOnOutlines(d);
    if (std::find(d.Texts.begin(), d.Texts.end(), stem + "-00") != d.Texts.end()) {
      CheckTheAssembly(d);
      CheckThePlan(d, out / (stem + "-die.step"));
    }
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
