// The SVG picture of a 2D document, for people to look at.
#include "platform/zrapi/Drawing2DImpl.h"

#include <cmath>
#include <sstream>

namespace zrapi {

namespace {

using detail::Object2D;

/// Host text codes shown as symbols (a best guess; the record keeps the
/// codes as given).
std::wstring Shown(const std::wstring& s) {
  static const std::pair<const wchar_t*, const wchar_t*> codes[] = {
      {L"&01", L"\u2300"}, {L"&02", L"\u2300"}, {L"&03", L"\u00b1"}, {L"&04", L"\u00b0"},
      {L"&05", L"\u25a1"}, {L"&06", L"R"},      {L"&07", L"\u25b3"}};
  std::wstring r = s;
  for (auto [code, sym] : codes)
    for (std::size_t at; (at = r.find(code)) != std::wstring::npos;) r.replace(at, 3, sym);
  // "~a,b" parameters of a code are dropped from the picture.
  for (std::size_t at; (at = r.find(L'~')) != std::wstring::npos;) {
    std::size_t end = at + 1;
    while (end < r.size() && (std::iswdigit(r[end]) || r[end] == L',')) ++end;
    r.erase(at, end - at);
  }
  return r;
}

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

std::string Pen(int style) {
  switch (style) {
    case 1: return "stroke=\"black\" stroke-width=\"0.5\" fill=\"none\"";
    case 3: return "stroke=\"black\" stroke-width=\"0.25\" stroke-dasharray=\"8 2 1 2\" fill=\"none\"";
    default: return "stroke=\"black\" stroke-width=\"0.25\" fill=\"none\"";
  }
}

void Path(std::ostringstream& o, const std::vector<double>& p, const std::string& pen, bool closed = false) {
  if (p.size() < 4) return;
  o << "<path " << pen << " d=\"";
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) o << (i ? " L" : "M") << p[i] << ' ' << -p[i + 1];
  if (closed) o << " Z";
  o << "\"/>\n";
}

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
    if (!ob || ob->Deleted()) continue;
    loops.push_back(ob->Polyline(1.0));
    Path(o, loops.back(), Pen(1));
    for (std::size_t i = 0; i + 1 < loops.back().size(); i += 2) {
      x0 = std::min(x0, loops.back()[i]), x1 = std::max(x1, loops.back()[i]);
      y0 = std::min(y0, loops.back()[i + 1]), y1 = std::max(y1, loops.back()[i + 1]);
    }
  }
  double step = h->Num("Step");
  if (loops.empty() || !(step > 0.1)) return;
  // Pattern lines across the bounding box, clipped to it (a picture only).
  double a = h->Num("Angle") * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = std::hypot(x1 - x0, y1 - y0) / 2;
  o << "<g clip-path=\"url(#c" << h->Reference() << ")\"><clipPath id=\"c" << h->Reference() << "\"><path d=\"";
  for (auto& l : loops)
    for (std::size_t i = 0; i + 1 < l.size(); i += 2) o << (i ? " L" : " M") << l[i] << ' ' << -l[i + 1];
  o << "\"/></clipPath>\n";
  for (double d = -r; d <= r; d += step)
    Path(o, {cx - s * d - c * r, cy + c * d - s * r, cx - s * d + c * r, cy + c * d + s * r}, Pen(2));
  o << "</g>\n";
}

void Draw(std::ostringstream& o, Object2D* ob) {
  if (ob->Deleted()) return;
  int style = static_cast<int>(ob->Num("Style"));
  switch (ob->Type()) {
    case zrDrLineSeg:
    case zrDrArc:
    case zrDrCircle:
    case zrDrEllipse:
      Path(o, ob->Polyline(0.5), Pen(style));
      break;
    case zrDrText:
      if (ob->Text()) {
        double x = ob->Num("X"), y = ob->Num("Y");
        ob->Sheet(x, y);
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
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) ob->Sheet(p[i], p[i + 1]);
      Path(o, p, "stroke=\"black\" stroke-width=\"0.7\" stroke-dasharray=\"10 3 1 3\" fill=\"none\"");
      if (ob->Text() && p.size() >= 4) {
        Text(o, p[0], p[1] + 2, 7, 0, ob->Text()->Whole());
        Text(o, p[p.size() - 2], p[p.size() - 1] + 2, 7, 0, ob->Text()->Whole());
      }
      break;
    }
    case zrDrLeader: {
      double x = ob->Num("X0"), y = ob->Num("Y0");
      ob->Sheet(x, y);
      for (std::size_t i = 0; i + 1 < ob->branches_.size(); i += 2) {
        double bx = ob->branches_[i], by = ob->branches_[i + 1];
        ob->Sheet(bx, by);
        Path(o, {x, y, bx, by}, Pen(2));
      }
      if (ob->Text()) {
        double w = 3.5 * std::max<std::size_t>(ob->Text()->Whole().size(), 1);
        double dir = ob->Num("ShelfDirection") == zrLSLeft ? -1 : 1;
        Path(o, {x, y, x + dir * w, y}, Pen(2));
        Text(o, dir > 0 ? x : x - w, y + 1, 5, 0, ob->Text()->Whole());
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::string DrawingSvg(IZrUnknown* document, int view) {
  IDrawingDocumentPtr d = IDrawingDocumentPtr::Query(document);
  auto* contents = detail::NativeAs<detail::Contents2DObject>(d.Get());
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-50 -350 520 400\">\n";
  if (contents)
    for (detail::Object2D* ob : contents->AllObjects())
      if (view < 0 || (ob->Box() && ob->Box()->view_ && ob->Box()->view_->number_ == view)) Draw(o, ob);
  o << "</svg>\n";
  return o.str();
}

}  // namespace zrapi
