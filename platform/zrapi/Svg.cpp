// The SVG picture of a 2D document, for people to look at.
#include "platform/zrapi/Drawing2DImpl.h"
#include "platform/zrapi/SheetsImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>

namespace zrapi {

namespace {

using detail::Object2D;

/// Host text codes shown as symbols (a best guess; the record keeps the
/// codes as given).
std::wstring Shown(const std::wstring& s) {
  // Each code must be exactly three characters long, because the replacement below cuts out three.
  // No symbol contains a code, so the repeated search comes to an end.
  static const std::pair<const wchar_t*, const wchar_t*> codes[] = {
      {L"&01", L"\u2300"}, {L"&02", L"\u2300"}, {L"&03", L"\u00b1"}, {L"&04", L"\u00b0"},
      {L"&05", L"\u25a1"}, {L"&06", L"R"},      {L"&07", L"\u25b3"}};
  std::wstring r = s;
  // A code is replaced wherever it stands, so "20&04" becomes "20" followed by the degree sign.
  // This has to happen before `Escape`, which turns "&" into "&amp;" and would hide the codes.
  for (auto [code, sym] : codes)
    for (std::size_t at; (at = r.find(code)) != std::wstring::npos;) r.replace(at, 3, sym);
  // "~a,b" parameters of a code are dropped from the picture.
  for (std::size_t at; (at = r.find(L'~')) != std::wstring::npos;) {
    // The cut takes the "~" and the digits and commas right after it, so "~12,5mm" leaves "mm". A
    // lone "~" is removed too, which keeps the loop moving.
    std::size_t end = at + 1;
    while (end < r.size() && (std::iswdigit(r[end]) || r[end] == L',')) ++end;
    r.erase(at, end - at);
  }
  return r;
}

// Working byte by byte is sound on UTF-8, since the bytes of a multi-byte character never equal
// "<", ">" or "&". Quotes are left as they are, so the result belongs between tags, not inside an
// attribute value.
std::string Escape(const std::wstring& w) {
  std::string s = ToUtf8(w), r;
  for (char c : s) {
    if (c == '<') r += "&lt;";
    else if (c == '>') r += "&gt;";
    else if (c == '&') r += "&amp;";
    else r += c;
  }
  return r;
}

// Answers the stroke attributes for `Path`: 1 is the thick line, 3 the thin dash-dot line, and
// every other style, 2 included, the thin solid line.
std::string Pen(int style) {
  switch (style) {
    case 1: return "stroke=\"black\" stroke-width=\"0.5\" fill=\"none\"";
    case 3: return "stroke=\"black\" stroke-width=\"0.25\" stroke-dasharray=\"8 2 1 2\" fill=\"none\"";
    default: return "stroke=\"black\" stroke-width=\"0.25\" fill=\"none\"";
  }
}

// Takes a flat list x, y, x, y and negates y, because drawings count y upwards and SVG downwards:
// {1, 2, 10, 5} gives "M1 -2 L10 -5". Fewer than two points draw nothing, and an odd last number
// is ignored. Callers pass sheet coordinates and must not negate y themselves.
void Path(std::ostringstream& o, const std::vector<double>& p, const std::string& pen, bool closed = false) {
  if (p.size() < 4) return;
  o << "<path " << pen << " d=\"";
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) o << (i ? " L" : "M") << p[i] << ' ' << -p[i + 1];
  if (closed) o << " Z";
  o << "\"/>\n";
}

// The angle is in degrees, counter-clockwise; it is negated along with y, and the turn is made
// about the text's own start point. A height of zero or less falls back to 5.
void Text(std::ostringstream& o, double x, double y, double h, double angle, const std::wstring& s) {
  if (h <= 0) h = 5;
  o << "<text x=\"" << x << "\" y=\"" << -y << "\" font-size=\"" << h << "\" transform=\"rotate(" << -angle << ' '
    << x << ' ' << -y << ")\">" << Escape(Shown(s)) << "</text>\n";
}

void Hatch(std::ostringstream& o, Object2D* h) {
  std::vector<std::vector<double>> loops;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (auto& b : h->boundaries_) {
    auto* ob = detail::NativeAs<Object2D>(b.Get());
    // A boundary that is deleted or is no `Object2D` adds neither an outline nor a clip loop.
    if (!ob || ob->Deleted()) continue;
    loops.push_back(ob->Polyline(1.0));
    Path(o, loops.back(), Pen(1));
    for (std::size_t i = 0; i + 1 < loops.back().size(); i += 2) {
      x0 = std::min(x0, loops.back()[i]), x1 = std::max(x1, loops.back()[i]);
      y0 = std::min(y0, loops.back()[i + 1]), y1 = std::max(y1, loops.back()[i + 1]);
    }
  }
  double step = h->Num("Step");
  // The outlines are already written by now, so a hatch with a tiny step still shows its contour.
  // The test also keeps the loop below from running without end on a zero step, and written this
  // way round it rejects NaN.
  if (loops.empty() || !(step > 0.1)) return;
  // Pattern lines across the bounding box, clipped to it (a picture only).
  double a = h->Num("Angle") * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  // r is half the diagonal of the bounding box, so lines of length 2r around its centre cover the
  // box at every angle.
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = std::hypot(x1 - x0, y1 - y0) / 2;
  // The clip id carries the hatch's reference, so that each hatch is clipped by its own loops and
  // not by those of another one in the same picture.
  o << "<g clip-path=\"url(#c" << h->Reference() << ")\"><clipPath id=\"c" << h->Reference() << "\"><path d=\"";
  for (auto& l : loops)
    for (std::size_t i = 0; i + 1 < l.size(); i += 2) o << (i ? " L" : " M") << l[i] << ' ' << -l[i + 1];
  o << "\"/></clipPath>\n";
  // d is the signed distance of a pattern line from the centre. A box of 30 by 40 has r = 25, and
  // a step of 10 gives six lines, at -25, -15, -5, 5, 15 and 25.
  for (double d = -r; d <= r; d += step)
    Path(o, {cx - s * d - c * r, cy + c * d - s * r, cx - s * d + c * r, cy + c * d + s * r}, Pen(2));
  o << "</g>\n";
}

/// The branches of a leader or frame from its base point (x, y), which is
/// taken to the sheet.
void Branches(std::ostringstream& o, Object2D* ob, double& x, double& y) {
  // This overwrites the caller's x and y. The leader's shelf and the tolerance frame are then
  // drawn from the converted point, so the callers must not call `Sheet` on it again.
  ob->Sheet(x, y);
  for (std::size_t i = 0; i + 1 < ob->branches_.size(); i += 2) {
    double bx = ob->branches_[i], by = ob->branches_[i + 1];
    ob->Sheet(bx, by);
    Path(o, {x, y, bx, by}, Pen(2));
  }
}

// An arrow head at (x, y) pointing along the angle a (radians).
void Arrow(std::ostringstream& o, double x, double y, double a) {
  // Two strokes of length 3 run back from the tip, 0.35 radians to either side. For a tip at (0,
  // 0) and a = 0 they end near (-2.82, 1.03) and (-2.82, -1.03).
  const double l = 3, w = 0.35;
  Path(o, {x - l * std::cos(a - w), y - l * std::sin(a - w), x, y, x - l * std::cos(a + w), y - l * std::sin(a + w)},
       Pen(2));
}

// The value text of a dimension: its prefix, value and suffix as given.
void DimensionText(std::ostringstream& o, Object2D* ob, double x, double y, double angleDeg) {
  std::ostringstream v;
  // The stream's default format keeps six significant digits, so 123.4567 is shown as 123.457.
  v << ob->DimensionValue();
  std::wstring s = ob->Txt("Prefix") + FromUtf8(v.str()) + ob->Txt("Suffix");
  o << "<text x=\"" << x << "\" y=\"" << -y << "\" font-size=\"3.5\" transform=\"rotate(" << -angleDeg << ' ' << x
    << ' ' << -y << ")\">" << Escape(s) << "</text>\n";
}

// Extension lines, dimension line, arrows and value of a dimension.
void Dimension(std::ostringstream& o, Object2D* ob) {
  const double deg = std::numbers::pi / 180;
  auto at = [&](const char* x, const char* y) {
    double px = ob->Num(x), py = ob->Num(y);
    ob->Sheet(px, py);
    return std::array<double, 2>{px, py};
  };
  // `at` converts points only. Lengths and angles read with `Num` need `scale` and `turn` applied
  // by hand, as the radius and angular cases do.
  const double turn = ob->SheetAngle() * deg, scale = ob->SheetScale();
  switch (static_cast<int>(ob->Type())) {
    case zrDrLDimension: {
      auto [x1, y1] = at("X1", "Y1");
      auto [x2, y2] = at("X2", "Y2");
      // The dimension line passes through its own point, else the first one.
      const std::array<double, 2> p3 = ob->num_.count("X3") ? at("X3", "Y3") : std::array<double, 2>{x1, y1};
      const double x3 = p3[0], y3 = p3[1];
      double ux, uy;  // along the dimension line
      const int orientation = static_cast<int>(ob->Num("Orientation"));
      // Horizontal and vertical are meant within the view, so both directions turn with it on the
      // sheet.
      if (orientation == zrLinDHorizontal) ux = std::cos(turn), uy = std::sin(turn);
      else if (orientation == zrLinDVertical) ux = -std::sin(turn), uy = std::cos(turn);
      else {
        const double a = ob->Num("Angle") + turn;
        ux = std::cos(a), uy = std::sin(a);
      }
      // The ends projected on the line through the third point.
      auto foot = [&](double x, double y) {
        // t is the distance along the unit vector (ux, uy) from the third point. With points (0,
        // 0) and (30, 10), a third point (0, 20) and a horizontal line, the feet are (0, 20) and
        // (30, 20).
        const double t = (x - x3) * ux + (y - y3) * uy;
        return std::array<double, 2>{x3 + t * ux, y3 + t * uy};
      };
      auto [a1, b1] = foot(x1, y1);
      auto [a2, b2] = foot(x2, y2);
      // An extension line is left out only when its setting is present and zero; an object without
      // the setting gets the line.
      if (!ob->num_.count("ExtensionLine1") || ob->Num("ExtensionLine1") != 0) Path(o, {x1, y1, a1, b1}, Pen(2));
      if (!ob->num_.count("ExtensionLine2") || ob->Num("ExtensionLine2") != 0) Path(o, {x2, y2, a2, b2}, Pen(2));
      Path(o, {a1, b1, a2, b2}, Pen(2));
      // Taken from the first foot to the second, so the two arrow heads point away from each other
      // whichever point comes first.
      const double dir = std::atan2(b2 - b1, a2 - a1);
      Arrow(o, a1, b1, dir + std::numbers::pi);
      Arrow(o, a2, b2, dir);
      auto [tx, ty] = ob->num_.count("TextX") ? at("TextX", "TextY")
                                               : std::array<double, 2>{(a1 + a2) / 2, (b1 + b2) / 2 + 1};
      // The text follows (ux, uy) and not `dir`, so swapping the two measured points does not turn
      // the value upside down.
      DimensionText(o, ob, tx, ty, std::atan2(uy, ux) / deg);
      break;
    }
    case zrDrDDimension:
    case zrDrRDimension: {
      auto [xc, yc] = at("Xc", "Yc");
      const double r = ob->Num("Radius") * scale, a = ob->Num("Angle") * deg + turn;
      const double ex = xc + r * std::cos(a), ey = yc + r * std::sin(a);
      const bool diameter = ob->Type() == zrDrDDimension;
      // A diameter starts at the opposite side of the circle, a radius at the centre. With centre
      // (50, 50), radius 10 and angle 0 the line runs from x = 40 or from x = 50, to x = 60.
      const double sx = diameter ? xc - r * std::cos(a) : xc, sy = diameter ? yc - r * std::sin(a) : yc;
      Path(o, {sx, sy, ex, ey}, Pen(2));
      Arrow(o, ex, ey, a);
      if (diameter) Arrow(o, sx, sy, a + std::numbers::pi);
      DimensionText(o, ob, ex, ey + 1, a / deg);
      break;
    }
    case zrDrADimension: {
      auto [xc, yc] = at("Xc", "Yc");
      const double r = ob->Num("Radius") * scale;
      const double a1 = ob->Num("Angle1") * deg + turn, a2 = ob->Num("Angle2") * deg + turn;
      std::vector<double> arc;
      for (int i = 0; i <= 32; ++i) {
        // The arc is 32 chords from the first angle straight to the second, so a second angle
        // below the first is swept clockwise.
        const double a = a1 + (a2 - a1) * i / 32;
        arc.push_back(xc + r * std::cos(a));
        arc.push_back(yc + r * std::sin(a));
      }
      Path(o, {xc, yc, arc[0], arc[1]}, Pen(2));
      Path(o, {xc, yc, arc[arc.size() - 2], arc.back()}, Pen(2));
      Path(o, arc, Pen(2));
      // Turns the arrow heads along the arc and outwards: from 0 to 90 degrees they point to -90
      // and 180 degrees.
      const double turnSign = a2 >= a1 ? 1 : -1;
      Arrow(o, arc[0], arc[1], a1 - turnSign * std::numbers::pi / 2);
      Arrow(o, arc[arc.size() - 2], arc.back(), a2 + turnSign * std::numbers::pi / 2);
      const double am = (a1 + a2) / 2;
      DimensionText(o, ob, xc + (r + 1) * std::cos(am), yc + (r + 1) * std::sin(am), 0);
      break;
    }
    default:
      break;
  }
}

void Draw(std::ostringstream& o, Object2D* ob) {
  if (ob->Deleted()) return;
  int style = static_cast<int>(ob->Num("Style"));
  switch (ob->Type()) {
    case zrDrLineSeg:
    case zrDrArc:
    case zrDrCircle:
    case zrDrEllipse:
    case zrDrPolyline:
      Path(o, ob->Polyline(0.5), Pen(style));
      break;
    case zrDrText:
      if (ob->Text()) {
        double x = ob->Num("X"), y = ob->Num("Y");
        ob->Sheet(x, y);
        // Text objects grow with the view's scale, whereas the marks below use fixed heights on
        // the sheet.
        double h = ob->Num("Height") * ob->SheetScale();
        Text(o, x, y, h, ob->SheetAngle(), ob->Text()->Whole());
      }
      break;
    case zrDrPoint: {
      double x = ob->Num("X"), y = ob->Num("Y");
      ob->Sheet(x, y);
      o << "<circle cx=\"" << x << "\" cy=\"" << -y << "\" r=\"0.5\" fill=\"black\"/>\n";
      break;
    }
    case zrDrHatch:
      Hatch(o, ob);
      break;
    case zrDrCutLine: {
      std::vector<double> p = ob->points_.empty()
                                  ? std::vector<double>{ob->Num("X1"), ob->Num("Y1"), ob->Num("X2"), ob->Num("Y2")}
                                  : ob->points_;
      // p is a copy, so taking it to the sheet leaves the object's own points unchanged.
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) ob->Sheet(p[i], p[i + 1]);
      Path(o, p, "stroke=\"black\" stroke-width=\"0.7\" stroke-dasharray=\"10 3 1 3\" fill=\"none\"");
      // The size test also guards the p.size() - 2 index; the same label stands at both ends of
      // the line.
      if (ob->Text() && p.size() >= 4) {
        Text(o, p[0], p[1] + 2, 7, 0, ob->Text()->Whole());
        Text(o, p[p.size() - 2], p[p.size() - 1] + 2, 7, 0, ob->Text()->Whole());
      }
      break;
    }
    case zrDrLeader: {
      double x = ob->Num("X0"), y = ob->Num("Y0");
      Branches(o, ob, x, y);
      if (ob->Text()) {
        // The shelf length is an estimate of 3.5 per character and at least one character: "ABCD"
        // gives 14. A left shelf starts its text that far to the left of the base point.
        double w = 3.5 * std::max<std::size_t>(ob->Text()->Whole().size(), 1);
        double dir = ob->Num("ShelfDirection") == static_cast<double>(zrLSLeft) ? -1 : 1;
        Path(o, {x, y, x + dir * w, y}, Pen(2));
        Text(o, dir > 0 ? x : x - w, y + 1, 5, 0, ob->Text()->Whole());
      }
      break;
    }
    case zrDrRough: {
      double x = ob->Num("X"), y = ob->Num("Y");
      ob->Sheet(x, y);
      // The sign: a check mark, its shelf and the roughness above.
      Path(o, {x - 2, y + 3.5, x, y, x + 4, y + 7, x + 10, y + 7}, Pen(2));
      if (!ob->texts_.empty()) Text(o, x + 3, y + 8, 3.5, 0, ob->texts_[0]->Whole());
      break;
    }
    case zrDrTolerance: {
      double x = ob->Num("X0"), y = ob->Num("Y0");
      Branches(o, ob, x, y);
      double cx = x;
      for (const auto& t : ob->texts_) {
        // Cells are laid side by side, each as wide as its text needs: three characters give 10.5,
        // and the next cell starts there.
        double w = 3 + 2.5 * static_cast<double>(std::max<std::size_t>(t->Whole().size(), 1));
        Path(o, {cx, y, cx + w, y, cx + w, y + 8, cx, y + 8}, Pen(2), true);
        Text(o, cx + 1.5, y + 2, 3.5, 0, t->Whole());
        cx += w;
      }
      break;
    }
    case zrDrBase: {
      double x1 = ob->Num("X1"), y1 = ob->Num("Y1"), x2 = ob->Num("X2"), y2 = ob->Num("Y2");
      ob->Sheet(x1, y1);
      ob->Sheet(x2, y2);
      Path(o, {x1, y1, x2, y2}, Pen(2));
      // The box is 8 by 8, with its bottom side centred on the second point.
      Path(o, {x2 - 4, y2, x2 + 4, y2, x2 + 4, y2 + 8, x2 - 4, y2 + 8}, Pen(2), true);
      if (ob->Text()) Text(o, x2 - 2, y2 + 2, 5, 0, ob->Text()->Whole());
      break;
    }
    case zrDrViewPointer: {
      double x1 = ob->Num("X1"), y1 = ob->Num("Y1"), x2 = ob->Num("X2"), y2 = ob->Num("Y2");
      double xt = ob->Num("Xt"), yt = ob->Num("Yt");
      ob->Sheet(x1, y1);
      ob->Sheet(x2, y2);
      ob->Sheet(xt, yt);
      Path(o, {x1, y1, x2, y2}, Pen(1));
      if (ob->Text()) Text(o, xt, yt, 7, 0, ob->Text()->Whole());
      break;
    }
    default:
      // Types not handled above land here; `Dimension` draws the four dimension kinds and ignores
      // the rest.
      Dimension(o, ob);
      break;
  }
}

/// The sheet's width and height by its format and orientation.
void SheetSize(const detail::SheetData& d, double& w, double& h) {
  static const double sizes[5][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
  // A format outside 0 to 4 takes the nearest row, so 7 is sized as 4. The multiplicity stretches
  // the shorter side.
  const double* s = sizes[std::clamp(d.Format, 0, 4)];
  w = d.Vertical ? s[1] : s[0] * d.Multiplicity;
  h = d.Vertical ? s[0] * d.Multiplicity : s[1];
}

/// The sheet's edge, the drawing field's frame and the title block (our own
/// layout of the standard block) with the texts of its cells.
void Sheet(std::ostringstream& o, const detail::SheetData& d, double w, double h) {
  Path(o, {0, 0, w, 0, w, h, 0, h}, Pen(2), true);
  Path(o, {20, 5, w - 5, 5, w - 5, h - 5, 20, h - 5}, Pen(1), true);
  // The block sits in the frame's lower right corner. On a sheet 210 wide bx is 20, exactly the
  // frame's left edge.
  const double bx = w - 5 - 185, by = 5;
  auto rect = [&](double x1, double y1, double x2, double y2) {
    Path(o, {bx + x1, by + y1, bx + x2, by + y1, bx + x2, by + y2, bx + x1, by + y2}, Pen(1), true);
  };
  rect(0, 0, 185, 55);
  // Cells: number, x1, y1, x2, y2 inside the block (from its lower left).
  struct Cell {
    int N;
    double X1, Y1, X2, Y2;
  };
  static const Cell cells[] = {
      {zrStDescription, 70, 40, 185, 55}, {zrStPartNumber, 70, 15, 120, 40}, {zrStMaterial, 70, 0, 120, 15},
      {zrStMass, 137, 25, 155, 40},       {zrStScale, 155, 25, 185, 40},     {zrStNumberOfSheets, 150, 15, 185, 25},
      {zrStSheetNumber, 120, 15, 150, 25}, {zrStFormat, 120, 0, 185, 15},    {zrStAuthor, 0, 25, 70, 30},
      {zrStCheckedBy, 0, 20, 70, 25},     {zrStMfgApprovedBy, 0, 15, 70, 20}, {zrStRateOfInspection, 0, 5, 70, 10},
      {zrStApprovedBy, 0, 0, 70, 5},
  };
  for (const Cell& c : cells) {
    rect(c.X1, c.Y1, c.X2, c.Y2);
    auto it = d.Cells.find(c.N);
    // The cell's border is already drawn, so a cell without text shows empty.
    if (it == d.Cells.end() || !it->second) continue;
    const double hgt = std::min(3.5, (c.Y2 - c.Y1) * 0.7);
    // Cells starting left of 70 indent their text by 23, the others by 2. The text is centred in
    // height: a cell 15 high puts its baseline 5.75 above the bottom.
    Text(o, bx + c.X1 + (c.X1 < 70 ? 23 : 2), by + c.Y1 + (c.Y2 - c.Y1 - hgt) / 2, hgt, 0, it->second->Whole());
  }
}

/// The lines of the technical requirements, from the top of their block
/// down, at the block's left side.
void TechnicalDemand(std::ostringstream& o, const detail::TechnicalDemandObject& t) {
  if (t.gabarit_.size() != 4) return;
  // The block may be given by either pair of opposite corners.
  const double left = std::min(t.gabarit_[0], t.gabarit_[2]), top = std::max(t.gabarit_[1], t.gabarit_[3]);
  const double hgt = 3.5, step = 6;
  // The first baseline lies one step below the top: a top of 100 gives 94, 88, 82 and so on. An
  // empty line still takes its step, and lines run on past the block's bottom.
  double y = top - step;
  for (const auto& line : t.text_->Lines) {
    std::wstring s;
    for (const auto& it : line) s += it.Str;
    Text(o, left, y, hgt, 0, s);
    y -= step;
  }
}

/// The projected curves of an associative view: visible lines solid, hidden
/// ones dashed when the view shows them.
void Associative(std::ostringstream& o, const detail::ViewObject& v) {
  const detail::Affine place = v.Place();
  for (const detail::ProjectedCurve& c : v.curves_) {
    if (c.Hidden && !v.elements_[1]) continue;
    // The points are copied because `place` converts them in place, and the view must keep its
    // curves in its own coordinates.
    std::vector<double> p = c.Points;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) place.Apply(p[i], p[i + 1]);
    Path(o, p, c.Hidden ? "stroke=\"black\" stroke-width=\"0.25\" stroke-dasharray=\"3 1.5\" fill=\"none\"" : Pen(1));
  }
}

}  // namespace

std::string DrawingSvg(IZrUnknown* document, int view) {
  IDrawingDocumentPtr d = IDrawingDocumentPtr::Query(document);
  auto* contents = detail::NativeAs<detail::Contents2DObject>(d.Get());
  std::ostringstream o;
  // Only the first sheet is drawn, and only when the whole document is asked for with a negative
  // `view`.
  const detail::SheetData* sheet = contents && view < 0 && !contents->sheets_.empty() ? &contents->sheets_[0]->data_ : nullptr;
  double w = 0, h = 0;
  if (sheet) {
    SheetSize(*sheet, w, h);
    // As y is negated, the sheet lies between -h and 0, which is why the box starts at -h: a sheet
    // of 210 by 297 gives "0 -297 210 297".
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "mm\" height=\"" << h << "mm\" viewBox=\"0 "
      << -h << ' ' << w << ' ' << h << "\">\n";
    Sheet(o, *sheet, w, h);
    if (contents->specRough_ && !contents->specRough_->text_.empty()) {
      std::wstring t = contents->specRough_->text_;
      if (contents->specRough_->addSign_) t += L" (\u221a)";
      Text(o, w - 45, h - 15, 5, 0, L"\u221a" + t);
    }
    if (contents->techDemand_) TechnicalDemand(o, *contents->techDemand_);
  } else {
    // Without a sheet a fixed window is used, showing x from -50 to 470 and y from -50 to 350 of
    // the drawing.
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-50 -350 520 400\">\n";
  }
  // Without contents the answer is still a well-formed, empty picture. Projected curves are
  // written first, so the drawn objects lie on top of them.
  if (contents) {
    for (const auto& v : contents->views_)
      if (v->made_ && (view < 0 || v->number_ == view)) Associative(o, *v);
    // When a single view is asked for, an object that belongs to no view is left out.
    for (detail::Object2D* ob : contents->AllObjects())
      if (view < 0 || (ob->Box() && ob->Box()->view_ && ob->Box()->view_->number_ == view)) Draw(o, ob);
  }
  o << "</svg>\n";
  return o.str();
}

}  // namespace zrapi
