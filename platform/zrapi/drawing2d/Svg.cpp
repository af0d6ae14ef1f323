// The SVG picture of a 2D document, for people to look at: drawn as the
// drafting standard asks (ESKD line types, section designations, hatching,
// dimension texts and the printed captions of the title block).
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/drawing2d/SheetsImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <limits>
#include <numbers>
#include <sstream>

namespace zrapi {

namespace {

using detail::Object2D;
constexpr double kDeg = std::numbers::pi / 180;

/// The picture being written and the extent of what it shows (sheet mm).
struct Out {
  /// Writing: the picture's text goes to `o`; otherwise only its extent is
  /// taken (`o` fails at once, so nothing is formatted).
  explicit Out(bool writing = true) {
    if (!writing) o.setstate(std::ios::badbit);
  }
  bool Writing() const { return o.good(); }
  std::ostringstream o;
  double X1 = std::numeric_limits<double>::infinity(), Y1 = X1, X2 = -X1, Y2 = -X1;
  /// The texts cut to fit their cells, whole.
  std::vector<std::wstring> Cut;
  void Add(double x, double y) {
    X1 = std::min(X1, x), Y1 = std::min(Y1, y), X2 = std::max(X2, x), Y2 = std::max(Y2, y);
  }
  bool Empty() const { return !(X1 <= X2); }
};

/// Host text codes shown as signs: &01 degree, &02 diameter, &03 plus-minus,
/// &04 multiplication (a chamfer's "×45°"), &05 square, &06 radius, &07
/// triangle; "~" separates a code from the value that follows it.
std::wstring Shown(const std::wstring& s) {
  static const std::pair<const wchar_t*, const wchar_t*> codes[] = {
      {L"&01", L"\u00b0"}, {L"&02", L"\u00d8"}, {L"&03", L"\u00b1"}, {L"&04", L"\u00d7"},
      {L"&05", L"\u25a1"}, {L"&06", L"R"},      {L"&07", L"\u25b3"}};
  std::wstring r = s;
  for (auto [code, sym] : codes)
    for (std::size_t at; (at = r.find(code)) != std::wstring::npos;) r.replace(at, 3, sym);
  r.erase(std::remove(r.begin(), r.end(), L'~'), r.end());
  return r;
}

std::string Escape(const std::wstring& w) {
  std::string s = ToUtf8(w), r;
  for (char c : s) {
    if (c == '<') r += "&lt;";
    else if (c == '>') r += "&gt;";
    else if (c == '&') r += "&amp;";
    else if (c == '"') r += "&quot;";
    else r += c;
  }
  return r;
}

/// The line types of GOST 2.303 by the host's style numbers, with the main
/// line 0.5 mm thick: 1 main, 2 thin, 3 dash-dot thin (axes), 4 dashed
/// (hidden lines), 5 thin with breaks (the zigzags are drawn by `Path`).
std::string Pen(int style) {
  switch (style) {
    case 1: return "stroke=\"black\" stroke-width=\"0.5\" fill=\"none\"";
    case 3: return "stroke=\"black\" stroke-width=\"0.25\" stroke-dasharray=\"12 3 1 3\" fill=\"none\"";
    case 4: return "stroke=\"black\" stroke-width=\"0.35\" stroke-dasharray=\"5 1.5\" fill=\"none\"";
    case 5: return "stroke=\"black\" stroke-width=\"0.3\" stroke-linejoin=\"bevel\" fill=\"none\"";
    default: return "stroke=\"black\" stroke-width=\"0.25\" fill=\"none\"";
  }
}
const std::string kThick = "stroke=\"black\" stroke-width=\"0.75\" fill=\"none\"";  // the open line of a cut

void Path(Out& s, const std::vector<double>& p, const std::string& pen, bool closed = false) {
  if (p.size() < 4) return;
  s.o << "<path " << pen << " d=\"";
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
    s.o << (i ? " L" : "M") << p[i] << ' ' << -p[i + 1];
    s.Add(p[i], p[i + 1]);
  }
  if (closed) s.o << " Z";
  s.o << "\"/>\n";
}

/// A break line: a zigzag in the middle of every segment long enough for it.
std::vector<double> WithBreaks(const std::vector<double>& p) {
  std::vector<double> r;
  for (std::size_t i = 0; i + 3 < p.size(); i += 2) {
    const double x0 = p[i], y0 = p[i + 1], x1 = p[i + 2], y1 = p[i + 3], len = std::hypot(x1 - x0, y1 - y0);
    if (!i) r.insert(r.end(), {x0, y0});
    if (len > 12) {
      const double ux = (x1 - x0) / len, uy = (y1 - y0) / len, mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
      r.insert(r.end(), {mx - 2 * ux, my - 2 * uy, mx - ux - 4 * uy, my - uy + 4 * ux, mx + ux + 4 * uy,
                         my + uy - 4 * ux, mx + 2 * ux, my + 2 * uy});
    }
    r.insert(r.end(), {x1, y1});
  }
  return r;
}

void Styled(Out& s, const std::vector<double>& p, int style) { Path(s, style == 5 ? WithBreaks(p) : p, Pen(style)); }

/// The width a text line takes in the drawing font: 0.7 h a character (the
/// letters of GOST 2.304 type B with their spacing).
double TextWidth(const std::wstring& line, double h) { return 0.7 * h * static_cast<double>(line.size()); }

/// The width a line may take at most: 0.82 h a character, the widest
/// letters of the drawing font (Щ, Ж, W), so that it stays inside its cell
/// whatever it says.
double WidestTextWidth(const std::wstring& line, double h) { return 0.82 * h * static_cast<double>(line.size()); }

std::vector<std::wstring> Lines(const std::wstring& s) {
  std::vector<std::wstring> r(1);
  for (wchar_t c : s)
    if (c == L'\n') r.emplace_back();
    else if (c != L'\r') r.back() += c;
  return r;
}

/// The letters the drawing font (osifont) has in its table but draws as a
/// filled box: they are set in DejaVu Sans.
bool BoxedInTheDrawingFont(wchar_t c) { return c == L'\u0401' || c == L'\u042d' || c == L'\u044d' || c == L'\u0451'; }

/// A line's characters escaped, the runs of letters the drawing font lacks
/// in a font that has them.
std::string WithFallbacks(const std::wstring& line) {
  std::string r;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t j = i;
    const bool boxed = BoxedInTheDrawingFont(line[i]);
    while (j < line.size() && BoxedInTheDrawingFont(line[j]) == boxed) ++j;
    const std::string run = Escape(line.substr(i, j - i));
    r += boxed ? "<tspan font-family=\"'DejaVu Sans', sans-serif\">" + run + "</tspan>" : run;
    i = j;
  }
  return r;
}

/// How a text is set out: anchor ("start", "middle") and the distance
/// between the lines' base lines (1.6 h: the line spacing of GOST 2.304).
struct TextSetting {
  const char* Anchor = "start";
  double Spacing = 0;
};

/// The text at (x, y), turned by `angle` degrees, height h: one SVG line for
/// each of its lines, the next under the one before.
void Text(Out& s, double x, double y, double h, double angle, const std::wstring& text, const TextSetting& how = {}) {
  if (h <= 0) h = 3.5;
  const double step = how.Spacing > 0 ? how.Spacing : 1.6 * h;
  const double c = std::cos(angle * kDeg), sn = std::sin(angle * kDeg);
  const std::vector<std::wstring> lines = Lines(Shown(text));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double lx = x + sn * step * static_cast<double>(i), ly = y - c * step * static_cast<double>(i);
    s.o << "<text x=\"" << lx << "\" y=\"" << -ly << "\" font-size=\"" << h
        << "\" font-family=\"osifont, 'DejaVu Sans', sans-serif\"";
    if (std::string(how.Anchor) != "start") s.o << " text-anchor=\"" << how.Anchor << '"';
    const double w = TextWidth(lines[i], h);
    if (angle != 0) s.o << " transform=\"rotate(" << -angle << ' ' << lx << ' ' << -ly << ")\"";
    s.o << '>' << WithFallbacks(lines[i]) << "</text>\n";
    const double from = std::string(how.Anchor) == "middle" ? -w / 2 : 0;
    s.Add(lx + c * from, ly + sn * from);
    s.Add(lx + c * (from + w) - sn * h, ly + sn * (from + w) + c * h);
  }
}

/// The least height of a cell's letters (GOST 2.304's smallest size): a
/// text that does not fit at it is cut rather than set smaller.
constexpr double kLeastCellText = 2.5;

/// A text fitted into a cell (x1, y1)-(x2, y2) with a margin of 1 mm: what
/// does not fit the cell's width at the widest letters is wrapped at blanks
/// (a word wider than the cell, inside it), and the height goes down until
/// the lines fit the cell's height, but not below 2.5 mm (or what the cell
/// holds, if less): the lines that still do not fit are left out, the last
/// one shown ending in "…", and the whole text goes to `s.Cut`. The printed
/// captions (`printed`) are short words of their own that are never cut: a
/// line that does not fit takes a height of its own that fits.
void CellText(Out& s, double x1, double y1, double x2, double y2, double h, const std::wstring& text, bool centred,
              bool printed = false) {
  const double w = x2 - x1 - 2, hc = y2 - y1;
  h = std::min(h, hc * 0.7);
  const double least = printed ? std::min(1.8, h) : std::min(kLeastCellText, h);
  auto fits = [&](const std::wstring& l, double height) { return WidestTextWidth(l, height) <= w; };
  auto wrap = [&](const std::vector<std::wstring>& lines, double height, bool breakWords) {
    std::vector<std::wstring> wrapped;
    for (const std::wstring& l : lines) {
      std::wstring cur;
      std::wistringstream words(l);
      for (std::wstring word; words >> word;) {
        std::wstring next = cur.empty() ? word : cur + L' ' + word;
        if (!cur.empty() && !fits(next, height)) {
          wrapped.push_back(cur);
          next = word;
        }
        // A word wider than the cell is broken where the cell ends.
        while (breakWords && next.size() > 1 && !fits(next, height)) {
          std::size_t n = next.size() - 1;
          while (n > 1 && !fits(next.substr(0, n), height)) --n;
          wrapped.push_back(next.substr(0, n));
          next.erase(0, n);
        }
        cur = next;
      }
      wrapped.push_back(cur);
    }
    return wrapped;
  };
  const std::vector<std::wstring> given = Lines(Shown(text));
  std::vector<std::wstring> lines;
  auto need = [&](std::size_t n, double height) { return height + 1.4 * height * static_cast<double>(n - 1); };
  for (;;) {
    // Smaller letters first; a word is broken only at the least height.
    lines = wrap(given, h, !printed && h <= least);
    const bool wide =
        !printed && std::any_of(lines.begin(), lines.end(), [&](const std::wstring& l) { return !fits(l, h); });
    if ((need(lines.size(), h) <= hc - 1 && !wide) || h <= least) break;
    h = std::max(h * 0.85, least);
  }
  if (!printed && need(lines.size(), h) > hc - 1) {
    // At the least height still too many lines: as many as the cell holds,
    // the last cut to end in an ellipsis.
    std::size_t keep = 1;
    while (need(keep + 1, h) <= hc - 1) ++keep;
    lines.resize(keep);
    std::wstring& last = lines.back();
    while (!last.empty() && !fits(last + L"\u2026", h)) last.pop_back();
    while (!last.empty() && last.back() == L' ') last.pop_back();
    last += L"\u2026";
    s.Cut.push_back(text);
  }
  const double spacing = 1.4 * h, block = h + spacing * static_cast<double>(lines.size() - 1);
  const double top = (y1 + y2) / 2 + block / 2 - h;
  TextSetting how;
  how.Anchor = centred ? "middle" : "start";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double hl = fits(lines[i], h) ? h : w / (0.82 * static_cast<double>(lines[i].size()));
    Text(s, centred ? (x1 + x2) / 2 : x1 + 1, top - spacing * static_cast<double>(i), hl, 0, lines[i], how);
  }
}

// ------------------------------------------------------------ hatching

/// Joins pieces of outline whose ends meet (within `tol`) into loops; a
/// piece already closed is a loop of its own.
std::vector<std::vector<double>> ChainLoops(std::vector<std::vector<double>> pieces, double tol) {
  std::vector<std::vector<double>> loops;
  auto near = [&](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) <= tol; };
  std::vector<bool> used(pieces.size(), false);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (used[i] || pieces[i].size() < 4) continue;
    used[i] = true;
    std::vector<double> loop = pieces[i];
    for (bool grown = true; grown;) {
      grown = false;
      const double ex = loop[loop.size() - 2], ey = loop.back();
      if (near(ex, ey, loop[0], loop[1])) break;
      for (std::size_t j = 0; j < pieces.size(); ++j) {
        const std::vector<double>& q = pieces[j];
        if (used[j] || q.size() < 4) continue;
        if (near(ex, ey, q[0], q[1])) {
          loop.insert(loop.end(), q.begin() + 2, q.end());
        } else if (near(ex, ey, q[q.size() - 2], q.back())) {
          for (std::size_t k = q.size() - 2; k >= 2; k -= 2) loop.insert(loop.end(), {q[k - 2], q[k - 1]});
        } else {
          continue;
        }
        used[j] = grown = true;
        break;
      }
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

/// The most lines a hatch draws; a denser one is filled.
constexpr double kMostHatchLines = 1e5;

/// Parallel thin lines at `angleDeg`, `step` apart, over the loops filled by
/// the even-odd rule: the material between an outer loop and its holes.
void HatchLoops(Out& s, const std::vector<std::vector<double>>& loops, double angleDeg, double step,
                const std::string& id) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& l : loops)
    for (std::size_t i = 0; i + 1 < l.size(); i += 2)
      x0 = std::min(x0, l[i]), x1 = std::max(x1, l[i]), y0 = std::min(y0, l[i + 1]), y1 = std::max(y1, l[i + 1]);
  if (loops.empty() || !(step > 0.1) || !(x0 < x1 && y0 < y1)) return;
  const double a = angleDeg * kDeg, c = std::cos(a), sn = std::sin(a);
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = std::hypot(x1 - x0, y1 - y0) / 2;
  s.Add(x0, y0);
  s.Add(x1, y1);
  if (!s.Writing()) return;  // the lines stay within the loops' extent
  std::ostringstream outline;
  for (const auto& l : loops) {
    for (std::size_t i = 0; i + 1 < l.size(); i += 2) outline << (i ? " L" : " M") << l[i] << ' ' << -l[i + 1];
    outline << " Z";
  }
  if (!(2 * r / step <= kMostHatchLines)) {
    // More lines than any sheet shows (a region far larger than its
    // spacing): the material is drawn as a grey fill instead.
    s.o << "<path fill=\"#808080\" fill-rule=\"evenodd\" stroke=\"none\" d=\"" << outline.str() << "\"/>\n";
    return;
  }
  s.o << "<clipPath id=\"" << id << "\"><path clip-rule=\"evenodd\" d=\"" << outline.str() << "\"/></clipPath>\n";
  s.o << "<g clip-path=\"url(#" << id << ")\">\n";
  // The lines run past the loops; the picture's extent takes the loops.
  Out lines;
  for (double d = -r + std::fmod(r, step) / 2; d <= r; d += step)
    Path(lines, {cx - sn * d - c * r, cy + c * d - sn * r, cx - sn * d + c * r, cy + c * d + sn * r}, Pen(2));
  s.o << lines.o.str() << "</g>\n";
}

void Hatch(Out& s, Object2D* h) {
  std::vector<std::vector<double>> pieces;
  for (auto& b : h->boundaries_) {
    auto* ob = detail::NativeAs<Object2D>(b.Get());
    if (!ob || ob->Deleted()) continue;
    pieces.push_back(ob->Polyline(0.5));
    Path(s, pieces.back(), Pen(1));
  }
  HatchLoops(s, ChainLoops(pieces, 1e-3), h->Num("Angle"), h->Num("Step"), std::string("c").append(std::to_string(h->Reference())));
}

// ------------------------------------------------------ symbols and dimensions

/// The branches of a leader or frame from its base point (x, y), which is
/// taken to the sheet.
void Branches(Out& s, Object2D* ob, double& x, double& y) {
  ob->Sheet(x, y);
  for (std::size_t i = 0; i + 1 < ob->branches_.size(); i += 2) {
    double bx = ob->branches_[i], by = ob->branches_[i + 1];
    ob->Sheet(bx, by);
    Path(s, {x, y, bx, by}, Pen(2));
  }
}

/// A filled arrow head with its tip at (x, y) pointing along the angle a
/// (radians): 3.5 mm long, as dimension arrows are drawn.
void Arrow(Out& s, double x, double y, double a, double length = 3.5) {
  const double w = 0.3;
  const double bx1 = x - length * std::cos(a - w / 2), by1 = y - length * std::sin(a - w / 2);
  const double bx2 = x - length * std::cos(a + w / 2), by2 = y - length * std::sin(a + w / 2);
  Path(s, {bx1, by1, x, y, bx2, by2}, "stroke=\"black\" stroke-width=\"0.25\" fill=\"black\"", true);
}

/// A dimension's number: rounded to `decimals`, trailing zeros dropped,
/// with a decimal comma as the system's other texts.
std::wstring DimensionNumber(double v, int decimals) {
  std::ostringstream n;
  n.setf(std::ios::fixed);
  n.precision(std::clamp(decimals, 0, 6));
  const double unit = std::pow(10.0, -std::clamp(decimals, 0, 6));
  n << (std::fabs(v) < unit / 2 ? 0.0 : v);
  std::string t = n.str();
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    std::replace(t.begin(), t.end(), '.', ',');
  }
  return FromUtf8(t);
}

/// The whole text of a dimension: prefix, the diameter or radius sign when
/// the prefix has none, the rounded value (one decimal unless the object
/// keeps its own "Precision"), the degree sign of an angle, suffix.
std::wstring DimensionString(Object2D* ob) {
  const int decimals = ob->num_.count("Precision") ? static_cast<int>(ob->Num("Precision")) : 1;
  std::wstring prefix = Shown(ob->Txt("Prefix"));
  const int type = static_cast<int>(ob->Type());
  if (type == zrDrDDimension && prefix.find(L'\u00d8') == std::wstring::npos) prefix += L'\u00d8';
  if (type == zrDrRDimension && prefix.find(L'R') == std::wstring::npos) prefix += L'R';
  std::wstring v = DimensionNumber(ob->DimensionValue(), decimals);
  if (type == zrDrADimension) v += L'\u00b0';
  return prefix + v + Shown(ob->Txt("Suffix"));
}

/// The text of a dimension centred above its line from (x1, y1) to (x2, y2),
/// read from below or from the right, or at the point the caller gave (the
/// middle of its base line); with `away`, on the side of the line away from
/// that point (an angle's value outside its arc).
void DimensionText(Out& s, Object2D* ob, double x1, double y1, double x2, double y2,
                   const std::array<double, 2>* at = nullptr, const std::array<double, 2>* away = nullptr) {
  double a = std::atan2(y2 - y1, x2 - x1);
  if (a > std::numbers::pi / 2 + 1e-9) a -= std::numbers::pi;
  if (a <= -std::numbers::pi / 2 + 1e-9) a += std::numbers::pi;
  const double nx = -std::sin(a), ny = std::cos(a), mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  // 1 above the line, or its letters 1 below it.
  const double up = away && ((*away)[0] - mx) * nx + ((*away)[1] - my) * ny > 0 ? -1 - 3.5 : 1;
  double x = mx + up * nx, y = my + up * ny;
  if (at) {
    x = (*at)[0], y = (*at)[1];
  } else if (ob->num_.count("TextX")) {
    x = ob->Num("TextX"), y = ob->Num("TextY");
    ob->Sheet(x, y);
  }
  TextSetting how;
  how.Anchor = "middle";
  Text(s, x, y, 3.5, a / kDeg, DimensionString(ob), how);
}

// Extension lines, dimension line, arrows and value of a dimension.
void Dimension(Out& s, Object2D* ob) {
  auto at = [&](const char* x, const char* y) {
    double px = ob->Num(x), py = ob->Num(y);
    ob->Sheet(px, py);
    return std::array<double, 2>{px, py};
  };
  const double turn = ob->SheetAngle() * kDeg, scale = ob->SheetScale();
  switch (static_cast<int>(ob->Type())) {
    case zrDrLDimension: {
      auto [x1, y1] = at("X1", "Y1");
      auto [x2, y2] = at("X2", "Y2");
      // The dimension line passes through its own point, else the first one.
      const std::array<double, 2> p3 = ob->num_.count("X3") ? at("X3", "Y3") : std::array<double, 2>{x1, y1};
      const double x3 = p3[0], y3 = p3[1];
      double ux, uy;  // along the dimension line: the way the value is measured
      const int orientation = static_cast<int>(ob->Num("Orientation"));
      if (orientation == zrLinDParallel) {
        const double l = std::hypot(x2 - x1, y2 - y1);
        ux = l > 1e-9 ? (x2 - x1) / l : std::cos(turn), uy = l > 1e-9 ? (y2 - y1) / l : std::sin(turn);
      } else if (ob->num_.count("Angle")) {  // across the offset
        const double a = ob->Num("Angle") + turn;
        ux = -std::sin(a), uy = std::cos(a);
      } else if (orientation == zrLinDHorizontal) {
        ux = std::cos(turn), uy = std::sin(turn);
      } else {
        ux = -std::sin(turn), uy = std::cos(turn);
      }
      // Square directions exactly so (the sine of pi is not quite 0).
      if (std::fabs(ux) < 1e-12) ux = 0, uy = uy < 0 ? -1 : 1;
      if (std::fabs(uy) < 1e-12) uy = 0, ux = ux < 0 ? -1 : 1;
      // The ends projected on the line through the third point.
      auto foot = [&](double x, double y) {
        const double t = (x - x3) * ux + (y - y3) * uy;
        return std::array<double, 2>{x3 + t * ux, y3 + t * uy};
      };
      auto [a1, b1] = foot(x1, y1);
      auto [a2, b2] = foot(x2, y2);
      if (!ob->num_.count("ExtensionLine1") || ob->Num("ExtensionLine1") != 0) Path(s, {x1, y1, a1, b1}, Pen(2));
      if (!ob->num_.count("ExtensionLine2") || ob->Num("ExtensionLine2") != 0) Path(s, {x2, y2, a2, b2}, Pen(2));
      // The value above the middle of its line, or where it was set; one
      // longer than its line, with no place set, whose text is offset
      // (kind 1 or 2), beyond the second arrow (beyond the first one for
      // kind 2), 1 past the arrowheads.
      // A value beyond an arrow stands on the dimension line carried on
      // under it.
      const double l = std::hypot(a2 - a1, b2 - b1), vx = l > 1e-9 ? (a2 - a1) / l : ux, vy = l > 1e-9 ? (b2 - b1) / l : uy;
      const double half = TextWidth(Shown(DimensionString(ob)), 3.5) / 2;
      double along = l / 2;
      std::array<double, 2> place{};
      bool placed = false;
      if (ob->num_.count("TextX")) {
        double tx = ob->Num("TextX"), ty = ob->Num("TextY");
        ob->Sheet(tx, ty);
        if (std::fabs(-(tx - a1) * vy + (ty - b1) * vx) <= 5) along = (tx - a1) * vx + (ty - b1) * vy;
      } else if (const int kind = ob->num_.count("OffsetKind") ? static_cast<int>(ob->Num("OffsetKind")) : 0;
                 kind != 0 && 2 * half + 1 > l) {
        const bool first = kind == 2;
        const double arrow = std::max(0.0, 3.5 - l);  // how far the other arrowhead reaches past this end
        along = first ? -arrow - 1 - half : l + arrow + 1 + half;
        double a = std::atan2(vy, vx);
        if (a > std::numbers::pi / 2 + 1e-9) a -= std::numbers::pi;
        if (a <= -std::numbers::pi / 2 + 1e-9) a += std::numbers::pi;
        place = {a1 + along * vx - std::sin(a), b1 + along * vy + std::cos(a)};
        placed = true;
      }
      const double lo = std::min(0.0, along - half), hi = std::max(l, along + half);
      Path(s, {a1 + lo * vx, b1 + lo * vy, a1 + hi * vx, b1 + hi * vy}, Pen(2));
      const double dir = std::atan2(b2 - b1, a2 - a1);
      Arrow(s, a1, b1, dir + std::numbers::pi);
      Arrow(s, a2, b2, dir);
      DimensionText(s, ob, a1, b1, a2, b2, placed ? &place : nullptr);
      break;
    }
    case zrDrDDimension:
    case zrDrRDimension: {
      auto [xc, yc] = at("Xc", "Yc");
      const double r = ob->Num("Radius") * scale, a = ob->Num("Angle") * kDeg + turn;
      const double ex = xc + r * std::cos(a), ey = yc + r * std::sin(a);
      const bool diameter = ob->Type() == zrDrDDimension;
      const double sx = diameter ? xc - r * std::cos(a) : xc, sy = diameter ? yc - r * std::sin(a) : yc;
      // A value that would reach more than 1 past either end of the line,
      // or one whose text is offset (kind 1), with no place set, stands
      // beyond the arrow at the circle on the line carried on under it.
      const double half = TextWidth(Shown(DimensionString(ob)), 3.5) / 2, l = diameter ? 2 * r : r;
      const bool outside = ob->num_.count("OffsetKind") && ob->Num("OffsetKind") == 1;
      const bool beyond = !ob->num_.count("TextX") && (2 * half > l + 2 || outside);
      const double reach = beyond ? 2 * half + 1 : 0;
      Path(s, {sx, sy, ex + reach * std::cos(a), ey + reach * std::sin(a)}, Pen(2));
      Arrow(s, ex, ey, a);
      if (diameter) Arrow(s, sx, sy, a + std::numbers::pi);
      if (beyond) {
        double t = a;
        if (t > std::numbers::pi / 2 + 1e-9) t -= std::numbers::pi;
        if (t <= -std::numbers::pi / 2 + 1e-9) t += std::numbers::pi;
        const std::array<double, 2> place{ex + (1 + half) * std::cos(a) - std::sin(t), ey + (1 + half) * std::sin(a) + std::cos(t)};
        DimensionText(s, ob, sx, sy, ex, ey, &place);
      } else {
        DimensionText(s, ob, sx, sy, ex, ey);
      }
      break;
    }
    case zrDrADimension: {
      auto [xc, yc] = at("Xc", "Yc");
      const double r = ob->Num("Radius") * scale;
      const double a1 = ob->Num("Angle1") * kDeg + turn, a2 = ob->Num("Angle2") * kDeg + turn;
      std::vector<double> arc;
      for (int i = 0; i <= 32; ++i) {
        const double a = a1 + (a2 - a1) * i / 32;
        arc.push_back(xc + r * std::cos(a));
        arc.push_back(yc + r * std::sin(a));
      }
      Path(s, {xc, yc, arc[0], arc[1]}, Pen(2));
      Path(s, {xc, yc, arc[arc.size() - 2], arc.back()}, Pen(2));
      Path(s, arc, Pen(2));
      const double turnSign = a2 >= a1 ? 1 : -1;
      Arrow(s, arc[0], arc[1], a1 - turnSign * std::numbers::pi / 2);
      Arrow(s, arc[arc.size() - 2], arc.back(), a2 + turnSign * std::numbers::pi / 2);
      const double am = (a1 + a2) / 2;
      const double tx = xc + r * std::cos(am), ty = yc + r * std::sin(am);
      // Along the tangent of the arc at its middle, outside the arc.
      const std::array<double, 2> centre{xc, yc};
      DimensionText(s, ob, tx + std::sin(am), ty - std::cos(am), tx - std::sin(am), ty + std::cos(am), nullptr,
                    &centre);
      break;
    }
    default:
      break;
  }
}

/// The designation of a cut (GOST 2.305): thick open strokes at the ends
/// and bends of the cut line, arrows from the end strokes the way the
/// section is seen, and the cut's letter beside each arrow. The arrows look
/// to the left of the line's first segment unless its direction is 0.
void CutLine(Out& s, Object2D* ob) {
  std::vector<double> p = ob->points_.empty()
                              ? std::vector<double>{ob->Num("X1"), ob->Num("Y1"), ob->Num("X2"), ob->Num("Y2")}
                              : ob->points_;
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) ob->Sheet(p[i], p[i + 1]);
  if (p.size() < 4) return;
  const std::size_t n = p.size() / 2;
  auto unit = [&](std::size_t i, std::size_t j, double& ux, double& uy) {
    const double dx = p[2 * j] - p[2 * i], dy = p[2 * j + 1] - p[2 * i + 1], l = std::hypot(dx, dy);
    ux = l > 1e-9 ? dx / l : 1, uy = l > 1e-9 ? dy / l : 0;
  };
  const double side = ob->Num("Direction") == 0 ? -1 : 1;
  const double stroke = 10, gap = 2.5, shaft = 8;
  const bool designated = !ob->num_.count("DesignationShown") || ob->Num("DesignationShown") != 0;
  const std::wstring letter = ob->Text() && designated ? ob->Text()->Whole() : L"";
  // The end strokes, their arrows and letters.
  for (int end = 0; end < 2; ++end) {
    const std::size_t at = end ? n - 1 : 0, next = end ? n - 2 : 1;
    double ux, uy;  // inwards along the line
    unit(at, next, ux, uy);
    const double ex = p[2 * at], ey = p[2 * at + 1];
    Path(s, {ex, ey, ex + stroke * ux, ey + stroke * uy}, kThick);
    // The normal of the first segment's left, turned by the arrows' side;
    // along the segment of this end.
    double fx, fy;
    unit(0, 1, fx, fy);
    double nx = -uy, ny = ux;
    if (nx * -fy + ny * fx < 0) nx = -nx, ny = -ny;
    nx *= side, ny *= side;
    const double ax = ex + gap * ux, ay = ey + gap * uy;
    Path(s, {ax, ay, ax + shaft * nx, ay + shaft * ny}, Pen(2));
    Arrow(s, ax + shaft * nx, ay + shaft * ny, std::atan2(ny, nx), 4);
    if (!letter.empty()) {
      TextSetting how;
      how.Anchor = "middle";
      Text(s, ax + (shaft - 1) * nx - 4 * ux, ay + (shaft - 1) * ny - 4 * uy - 3.5, 7, 0, letter, how);
    }
  }
  // A stroke across each bend.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    double ax, ay, bx, by;
    unit(i, i - 1, ax, ay);
    unit(i, i + 1, bx, by);
    const double x = p[2 * i], y = p[2 * i + 1];
    Path(s, {x + stroke / 2 * ax, y + stroke / 2 * ay, x, y, x + stroke / 2 * bx, y + stroke / 2 * by}, kThick);
  }
}

void Draw(Out& s, Object2D* ob) {
  if (ob->Deleted()) return;
  int style = static_cast<int>(ob->Num("Style"));
  switch (static_cast<int>(ob->Type())) {
    case zrDrLineSeg:
    case zrDrArc:
    case zrDrCircle:
    case zrDrEllipse:
    case zrDrPolyline:
      Styled(s, ob->Polyline(0.5), style);
      break;
    case zrDrText:
      if (ob->Text()) {
        double x = ob->Num("X"), y = ob->Num("Y");
        ob->Sheet(x, y);
        // Its height is its height on the sheet, as a dimension's text is,
        // whatever the scale of its view and of the placement it was made in.
        double h = ob->Num("Height");
        Text(s, x, y, h, ob->SheetAngle() + ob->Num("Angle"), ob->Text()->Whole());
      }
      break;
    case zrDrPoint: {
      double x = ob->Num("X"), y = ob->Num("Y");
      ob->Sheet(x, y);
      s.o << "<circle cx=\"" << x << "\" cy=\"" << -y << "\" r=\"0.5\" fill=\"black\"/>\n";
      s.Add(x, y);
      break;
    }
    case zrDrHatch:
      Hatch(s, ob);
      break;
    case zrDrCutLine:
      CutLine(s, ob);
      break;
    case zrDrLeader: {
      double x = ob->Num("X0"), y = ob->Num("Y0");
      Branches(s, ob, x, y);
      if (ob->Text()) {
        double w = 0;
        for (const std::wstring& l : Lines(Shown(ob->Text()->Whole()))) w = std::max(w, TextWidth(l, 3.5));
        double dir = static_cast<int>(ob->Num("ShelfDirection")) == zrLSLeft ? -1 : 1;
        Path(s, {x, y, x + dir * (w + 1), y}, Pen(2));
        Text(s, dir > 0 ? x + 0.5 : x - w - 0.5, y + 1, 3.5, 0, ob->Text()->Whole());
      }
      break;
    }
    case zrDrRough: {
      double x = ob->Num("X"), y = ob->Num("Y");
      ob->Sheet(x, y);
      // The sign: a check mark, its shelf and the roughness above.
      Path(s, {x - 2, y + 3.5, x, y, x + 4, y + 7, x + 10, y + 7}, Pen(2));
      if (!ob->texts_.empty()) Text(s, x + 3, y + 8, 3.5, 0, ob->texts_[0]->Whole());
      break;
    }
    case zrDrTolerance: {
      double x = ob->Num("X0"), y = ob->Num("Y0");
      Branches(s, ob, x, y);
      double cx = x;
      for (const auto& t : ob->texts_) {
        double w = 3 + TextWidth(Shown(t->Whole()), 3.5);
        Path(s, {cx, y, cx + w, y, cx + w, y + 8, cx, y + 8}, Pen(2), true);
        Text(s, cx + 1.5, y + 2, 3.5, 0, t->Whole());
        cx += w;
      }
      break;
    }
    case zrDrBase: {
      double x1 = ob->Num("X1"), y1 = ob->Num("Y1"), x2 = ob->Num("X2"), y2 = ob->Num("Y2");
      ob->Sheet(x1, y1);
      ob->Sheet(x2, y2);
      Path(s, {x1, y1, x2, y2}, Pen(2));
      Path(s, {x2 - 4, y2, x2 + 4, y2, x2 + 4, y2 + 8, x2 - 4, y2 + 8}, Pen(2), true);
      if (ob->Text()) Text(s, x2 - 2, y2 + 2, 5, 0, ob->Text()->Whole());
      break;
    }
    case zrDrViewPointer: {
      double x1 = ob->Num("X1"), y1 = ob->Num("Y1"), x2 = ob->Num("X2"), y2 = ob->Num("Y2");
      double xt = ob->Num("Xt"), yt = ob->Num("Yt");
      ob->Sheet(x1, y1);
      ob->Sheet(x2, y2);
      ob->Sheet(xt, yt);
      Path(s, {x1, y1, x2, y2}, Pen(2));
      Arrow(s, x2, y2, std::atan2(y2 - y1, x2 - x1), 4);
      if (ob->Text()) Text(s, xt, yt, 7, 0, ob->Text()->Whole());
      break;
    }
    default:
      Dimension(s, ob);
      break;
  }
}

// ---------------------------------------------------------------- the sheet

/// The sheet's width and height by its format and orientation.
void SheetSize(const detail::SheetData& d, double& w, double& h) {
  static const double sizes[5][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
  const double* s = sizes[std::clamp(d.Format, 0, 4)];
  w = d.Vertical ? s[1] : s[0] * d.Multiplicity;
  h = d.Vertical ? s[0] * d.Multiplicity : s[1];
}

/// The sheet's edge, the drawing field's frame and the main inscription of
/// GOST 2.104 form 1 (185 × 55 mm) with its printed captions and the texts
/// of its cells, each fitted into its cell.
void Sheet(Out& s, const detail::SheetData& d, double w, double h) {
  Path(s, {0, 0, w, 0, w, h, 0, h}, Pen(2), true);
  Path(s, {20, 5, w - 5, 5, w - 5, h - 5, 20, h - 5}, Pen(1), true);
  const double bx = w - 5 - 185, by = 5;
  auto line = [&](double x1, double y1, double x2, double y2, int style) {
    Path(s, {bx + x1, by + y1, bx + x2, by + y2}, Pen(style));
  };
  Path(s, {bx, by, bx + 185, by, bx + 185, by + 55, bx, by + 55}, Pen(1), true);
  // The left part: eleven rows of 5 mm, columns 7, 10, 23, 15, 10 mm.
  for (int row = 1; row < 11; ++row) line(0, row * 5, 65, row * 5, row >= 6 && row != 7 ? 2 : 1);
  for (double x : {7.0, 17.0, 40.0, 55.0}) line(x, x < 17 ? 30 : 0, x, 55, 1);
  line(17, 0, 17, 55, 1);
  line(65, 0, 65, 55, 1);
  // The right part: designation, name, material; letter, mass, scale; sheet,
  // sheets; organisation.
  line(65, 40, 185, 40, 1);
  line(65, 15, 185, 15, 1);
  line(135, 0, 135, 40, 1);
  line(135, 35, 185, 35, 1);
  line(135, 20, 185, 20, 1);
  for (double x : {140.0, 145.0}) line(x, 20, x, 35, 2);
  line(150, 20, 150, 40, 1);
  line(167, 20, 167, 40, 1);
  line(155, 15, 155, 20, 1);
  // The printed captions (3.5 mm, narrowed where the cell is small).
  struct Caption {
    const wchar_t* Text;
    double X1, Y1, X2, Y2;
  };
  static const Caption captions[] = {
      {L"Изм.", 0, 30, 7, 35},    {L"Лист", 7, 30, 17, 35},     {L"№ докум.", 17, 30, 40, 35},
      {L"Подп.", 40, 30, 55, 35}, {L"Дата", 55, 30, 65, 35},    {L"Разраб.", 0, 25, 17, 30},
      {L"Пров.", 0, 20, 17, 25},  {L"Т.контр.", 0, 15, 17, 20}, {L"Н.контр.", 0, 5, 17, 10},
      {L"Утв.", 0, 0, 17, 5},     {L"Лит.", 135, 35, 150, 40},  {L"Масса", 150, 35, 167, 40},
      {L"Масштаб", 167, 35, 185, 40}, {L"Лист", 135, 15, 145, 20}, {L"Листов", 155, 15, 170, 20},
  };
  for (const Caption& c : captions) CellText(s, bx + c.X1, by + c.Y1, bx + c.X2, by + c.Y2, 2.5, c.Text, true, true);
  // Cells: number, x1, y1, x2, y2 inside the block (from its lower left),
  // the height of their text, centred or from the left.
  struct Cell {
    int N;
    double X1, Y1, X2, Y2, H;
    bool Centred;
  };
  static const Cell cells[] = {
      {zrStDescription, 65, 40, 185, 55, 7, true},   {zrStPartNumber, 65, 15, 135, 40, 7, true},
      {zrStMaterial, 65, 0, 135, 15, 5, true},       {zrStMass, 150, 20, 167, 35, 5, true},
      {zrStScale, 167, 20, 185, 35, 5, true},        {zrStSheetNumber, 145, 15, 155, 20, 3.5, true},
      {zrStNumberOfSheets, 170, 15, 185, 20, 3.5, true}, {zrStFormat, 135, -5, 185, 0, 3.5, true},
      {zrStAuthor, 17, 25, 40, 30, 3.5, false},      {zrStCheckedBy, 17, 20, 40, 25, 3.5, false},
      {zrStMfgApprovedBy, 17, 15, 40, 20, 3.5, false}, {zrStRateOfInspection, 17, 5, 40, 10, 3.5, false},
      {zrStApprovedBy, 17, 0, 40, 5, 3.5, false},
  };
  for (const Cell& c : cells) {
    auto it = d.Cells.find(c.N);
    if (it == d.Cells.end() || !it->second) continue;
    std::wstring text = it->second->Whole();
    if (c.N == zrStFormat && !text.empty()) text = L"Формат " + text;
    CellText(s, bx + c.X1, by + c.Y1, bx + c.X2, by + c.Y2, c.H, text, c.Centred);
  }
}

/// The lines of the technical requirements, from the top of their block
/// down, at the block's left side.
void TechnicalDemand(Out& s, const detail::TechnicalDemandObject& t) {
  if (t.gabarit_.size() != 4) return;
  const double left = std::min(t.gabarit_[0], t.gabarit_[2]), top = std::max(t.gabarit_[1], t.gabarit_[3]);
  const double hgt = 3.5, step = 6;
  double y = top - step;
  for (const auto& line : t.text_->Lines) {
    std::wstring str;
    for (const auto& it : line) str += it.Str;
    Text(s, left, y, hgt, 0, str);
    y -= step;
  }
}

/// The letter of a section's cut line; empty for none.
std::wstring SectionLetter(const detail::ViewObject& v) {
  if (v.type_ != vt_Section) return L"";
  auto* line = detail::NativeAs<Object2D>(v.cutLine_.Get());
  return line && line->Text() ? line->Text()->Whole() : L"";
}

/// The projected curves of an associative view: visible lines main, hidden
/// ones dashed when the view shows them, tangent edges thin; the cut faces
/// of a section hatched at 45° (GOST 2.306: the spacing by the size of the
/// section), and its caption "А-А" above it, with the turned sign when the
/// section is turned.
void Associative(Out& s, const detail::ViewObject& v) {
  const detail::Affine place = v.Place();
  Out local(s.Writing());
  std::vector<std::vector<double>> cuts;
  for (const detail::ProjectedCurve& c : v.curves_) {
    if (c.Hidden && !v.elements_[1]) continue;
    if (c.Smooth && !v.elements_[2]) continue;
    std::vector<double> p = c.Points;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) place.Apply(p[i], p[i + 1]);
    if (c.Section) cuts.push_back(p);
    Path(local, p, c.Hidden ? Pen(4) : c.Smooth ? Pen(2) : Pen(1));
  }
  if (!cuts.empty() && v.elements_[3]) {
    const auto loops = ChainLoops(cuts, 0.05 * place.Scale());
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const auto& l : loops)
      for (std::size_t i = 0; i + 1 < l.size(); i += 2)
        x0 = std::min(x0, l[i]), x1 = std::max(x1, l[i]), y0 = std::min(y0, l[i + 1]), y1 = std::max(y1, l[i + 1]);
    const double step = std::clamp(std::max(x1 - x0, y1 - y0) / 25, 1.0, 10.0);
    HatchLoops(local, loops, 45, step, std::string("s").append(std::to_string(v.number_)));
  }
  s.o << local.o.str();
  if (local.Empty()) return;
  s.Add(local.X1, local.Y1);
  s.Add(local.X2, local.Y2);
  const std::wstring letter = SectionLetter(v);
  if (!letter.empty() && v.elements_[5]) {
    TextSetting how;
    how.Anchor = "middle";
    std::wstring caption = letter + L"-" + letter;
    if (std::fabs(v.angle_) > 1e-9) caption += L" \u27f3";
    Text(s, (local.X1 + local.X2) / 2, local.Y2 + 5, 7, 0, caption, how);
  }
}

}  // namespace

namespace detail {

namespace {

void Unite(DrawnBox& box, const Out& s) {
  if (s.Empty()) return;
  box[0] = std::min(box[0], s.X1), box[1] = std::min(box[1], s.Y1);
  box[2] = std::max(box[2], s.X2), box[3] = std::max(box[3], s.Y2);
}

}  // namespace

DrawnBox EmptyBox() {
  const double inf = std::numeric_limits<double>::infinity();
  return {inf, inf, -inf, -inf};
}

void AddDrawn(Object2D* ob, DrawnBox& box) {
  if (!ob || ob->Deleted()) return;
  Out s(false);
  Draw(s, ob);
  Unite(box, s);
  if (ob->Inner())
    for (auto& inner : ob->Inner()->items_) AddDrawn(inner.Get(), box);
}

void AddDrawn(const ViewObject& v, DrawnBox& box) {
  if (v.made_) {
    Out s(false);
    Associative(s, v);
    Unite(box, s);
  }
  for (auto& o : v.box_->items_) AddDrawn(o.Get(), box);
}

}  // namespace detail

std::string DrawingSvg(IZrUnknown* document, int view, std::vector<std::wstring>* cut) {
  IDrawingDocumentPtr d = IDrawingDocumentPtr::Query(document);
  auto* contents = detail::NativeAs<detail::Contents2DObject>(d.Get());
  Out s;
  const detail::SheetData* sheet = contents && view < 0 && !contents->sheets_.empty() ? &contents->sheets_[0]->data_ : nullptr;
  double w = 0, h = 0;
  if (sheet) {
    SheetSize(*sheet, w, h);
    Sheet(s, *sheet, w, h);
    if (contents->specRough_ && !contents->specRough_->text_.empty()) {
      std::wstring t = contents->specRough_->text_;
      if (contents->specRough_->addSign_) t += L" (\u221a)";
      Text(s, w - 45, h - 15, 5, 0, L"\u221a" + t);
    }
    if (contents->techDemand_) TechnicalDemand(s, *contents->techDemand_);
  }
  // Each view in a group of its own: its projected curves, then the objects
  // drawn in it (a macro's inner objects after the macro).
  if (contents)
    for (const auto& v : contents->views_) {
      if (view >= 0 && v->number_ != view) continue;
      s.o << "<g id=\"view" << v->number_ << "\">\n";
      if (v->made_) Associative(s, *v);
      std::vector<detail::ContainerObject*> boxes = {v->box_.Get()};
      for (std::size_t i = 0; i < boxes.size(); ++i)
        for (auto& o : boxes[i]->items_) {
          Draw(s, o.Get());
          if (o->Inner()) boxes.push_back(o->Inner());
        }
      s.o << "</g>\n";
    }
  std::ostringstream head;
  if (sheet) {
    head << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "mm\" height=\"" << h << "mm\" viewBox=\"0 "
         << -h << ' ' << w << ' ' << h << "\">\n";
  } else {
    // A fragment or a view: its content's extent with a margin of 10 mm.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!s.Empty()) x1 = s.X1, y1 = s.Y1, x2 = s.X2, y2 = s.Y2;
    x1 -= 10, y1 -= 10, x2 += 10, y2 += 10;
    head << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << x2 - x1 << "mm\" height=\"" << y2 - y1
         << "mm\" viewBox=\"" << x1 << ' ' << -y2 << ' ' << x2 - x1 << ' ' << y2 - y1 << "\">\n";
  }
  head << "<rect x=\"-1e5\" y=\"-1e5\" width=\"2e5\" height=\"2e5\" fill=\"white\"/>\n";
  if (cut) *cut = s.Cut;
  return head.str() + s.o.str() + "</svg>\n";
}

}  // namespace zrapi
