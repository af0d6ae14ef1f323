// Figures of the sample sheet parts, worked out from their dimensions.
//
// Notation: t thickness, h = t/2, r inner (concave) radius, rm = r + h the
// radius of the mid surface, w width; a drawn part is described in the
// section (s, z), s being the distance outwards from the border of its flat
// core (the bottom region inside the bottom fillet).
#include "tools/sheetparts/SheetPartFigures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace SheetParts {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> SortedUnique(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }), v.end());
  return v;
}

/// Composite Simpson rule over [a, b] with n (even) intervals.
template <class F>
double Simpson(F f, double a, double b, int n) {
  const double step = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * step) * (i % 2 ? 4.0 : 2.0);
  return sum * step / 3.0;
}

// --- bent strip -----------------------------------------------------------

/// Length of straight sheet in each flange: its outside length less r + t at
/// every adjacent bend.
std::vector<double> StraightLengths(const TBentStrip& p) {
  std::vector<double> straight(p.Flanges.size());
  const size_t bends = p.Turns.size();
  for (size_t i = 0; i < straight.size(); ++i) {
    const int adjacent = (i > 0 ? 1 : 0) + (i < bends ? 1 : 0);
    straight[i] = p.Flanges[i] - adjacent * (p.Radius + p.Thickness);
  }
  return straight;
}

/// Removed by a hole of radius R drilled along the bisector of a 90 degree
/// bend through its axis, at mid width. In the plane y = yc + e the drill
/// leaves a band of half-width q = sqrt(R² - e²) about the bisector, so the
/// removed volume is the integral over e of the section area A(q) inside the
/// band. About the bend centre, with the bisector pointing to the outer side,
/// the section is the quarter ring r <= rho <= r + t plus, symmetric about
/// the bisector, the two flange ends; the flange at x' >= 0, r <= z' <= r + t
/// lies in the band where x' + z' <= q sqrt 2.
struct TBendHole {
  double r, t, R;

  /// Quarter ring inside the band: full angle pi/2 below rho* = q sqrt 2,
  /// 2 asin(q / rho) above, with the antiderivative of rho asin(q / rho)
  /// F(rho) = rho²/2 asin(q / rho) + q/2 sqrt(rho² - q²).
  double RingArea(double q) const {
    const double rt = r + t;
    const double rhoStar = std::clamp(q * std::numbers::sqrt2, r, rt);
    auto antiderivative = [q](double rho) {
      return rho * rho / 2 * std::asin(std::min(1.0, q / rho)) + q / 2 * std::sqrt(std::max(0.0, rho * rho - q * q));
    };
    return Pi / 2 * (rhoStar * rhoStar - r * r) / 2 + 2 * (antiderivative(rt) - antiderivative(rhoStar));
  }
  /// One flange end inside the band: integral over z' from r to
  /// min(r + t, a) of (a - z'), a = q sqrt 2.
  double FlangeArea(double q) const {
    const double a = q * std::numbers::sqrt2;
    if (a <= r) return 0;
    const double m = std::min(r + t, a);
    return a * (m - r) - (m * m - r * r) / 2;
  }
  /// Integral over e in [-R, R] of f(sqrt(R² - e²)), with e = R sin u.
  template <class F>
  double OverWidth(F f) const {
    return Simpson([&](double u) { return f(R * std::cos(u)) * R * std::cos(u); }, -Pi / 2, Pi / 2, 4000);
  }
  double Volume() const {
    return OverWidth([&](double q) { return RingArea(q) + 2 * FlangeArea(q); });
  }
  /// Cut out of a flat face at height c above the bend centre (c = r + t for
  /// the upper face of a flange, r for its lower face): where
  /// x' <= q sqrt 2 - c, i.e. for |e| <= e1 = sqrt(R² - c²/2):
  /// sqrt2 (e1 sqrt(R² - e1²) + R² asin(e1 / R)) - 2 e1 c.
  double FlatFaceCut(double c) const {
    const double e1sq = R * R - c * c / 2;
    if (e1sq <= 0) return 0;
    const double e1 = std::sqrt(e1sq);
    return std::numbers::sqrt2 * (e1 * std::sqrt(R * R - e1sq) + R * R * std::asin(e1 / R)) - 2 * e1 * c;
  }
  /// Cut out of the bend face of radius rho: on it the band keeps the angles
  /// |phi| <= asin(q / rho), within the face's pi/4 either side.
  double BendFaceCut(double rho) const {
    return OverWidth([&](double q) { return rho * 2 * std::min(Pi / 4, std::asin(std::min(1.0, q / rho))); });
  }
};

// --- drawn part -----------------------------------------------------------

/// An arc of the section: centre (cs, cz), radius rho, angles a1..a2 (a1 < a2).
struct TArc {
  double cs, cz, rho, a1, a2;
  double Length() const { return rho * (a2 - a1); }
  /// Integral of s along the arc.
  double MomentS() const { return rho * (cs * (a2 - a1) + rho * (std::sin(a2) - std::sin(a1))); }
};

/// A straight piece of the section from (s1, z1) to (s2, z2).
struct TLine {
  double s1, z1, s2, z2;
  double Length() const { return std::hypot(s2 - s1, z2 - z1); }
  double MomentS() const { return Length() * (s1 + s2) / 2; }
};

/// A curve of the section made of arcs and lines.
struct TCurve {
  std::vector<TArc> Arcs;
  std::vector<TLine> Lines;
  double Length() const {
    double sum = 0;
    for (const TArc& a : Arcs) sum += a.Length();
    for (const TLine& l : Lines) sum += l.Length();
    return sum;
  }
  double MomentS() const {
    double sum = 0;
    for (const TArc& a : Arcs) sum += a.MomentS();
    for (const TLine& l : Lines) sum += l.MomentS();
    return sum;
  }
};

/// The surface swept by a section curve round the core (Pappus): every point
/// at distance s from the core border travels P0 + 2 pi s.
double SweptArea(const TCurve& c, double p0) { return p0 * c.Length() + 2 * Pi * c.MomentS(); }

/// The section curve of a drawn part at depth k into the sheet (k = 0 the
/// inner side, k = t the outer side, k = t/2 the mid surface), from the core
/// border to the flange rim (to the top of the wall without flange). z0 is
/// the height of the inner bottom.
TCurve SectionCurve(const TDrawnPart& p, double z0, double k) {
  const double t = p.Thickness, rb = p.BottomRadius, rf = p.FlangeRadius;
  const double top = z0 + p.Depth;  // flange top, or the rim of a shell
  TCurve c;
  // Bottom fillet about (0, z0 + rb), from straight down to straight out.
  c.Arcs.push_back({0, z0 + rb, rb + k, -Pi / 2, 0});
  const double wallS = rb + k;
  if (p.FlangeWidth <= 0) {
    c.Lines.push_back({wallS, z0 + rb, wallS, top});
    return c;
  }
  // Flange fillet about (rb + rf + t, top - rf - t): radius rf + t on the
  // inner side, rf on the outer side.
  const double fs = rb + rf + t, fz = top - rf - t;
  c.Lines.push_back({wallS, z0 + rb, wallS, fz});
  c.Arcs.push_back({fs, fz, rf + t - k, Pi / 2, Pi});
  c.Lines.push_back({fs, top - k, rb + p.FlangeWidth, top - k});
  return c;
}

}  // namespace

TPartFigures PlateFigures(const TPlate& p) {
  const double l = p.Length, w = p.Width, t = p.Thickness, b = p.Bevel;
  TPartFigures f;
  f.Thickness = t;
  f.OutlinePerimeter = 2 * (l + w);
  f.CutLength = f.OutlinePerimeter;
  f.BlankSize = NaN;
  f.Faces = {6, 6, 0, 0};
  f.Box = {0, 0, 0, l, w, t};
  if (p.StepHeight > 0) {
    // Section: the plate, and the block (l - s) x h on top of it at x >= s.
    const double s = p.StepAt, h = p.StepHeight;
    f.Volume = (l * t + (l - s) * h) * w;
    // Bottom, the two tops, riser, the ends x = 0 and x = l, the two sides.
    f.Area = l * w + s * w + (l - s) * w + h * w + t * w + (t + h) * w + 2 * (l * t + (l - s) * h);
    f.TopFaceArea = (l - s) * w;  // the higher top
    f.UpperSideArea = f.TopFaceArea;
    f.BlankArea = NaN;
    f.Faces = {8, 8, 0, 0};
    f.Box.ZMax = t + h;
    return f;
  }
  // Section: the trapezoid of bottom l and top l - b (b = 0: the rectangle).
  f.Volume = (2 * l - b) / 2 * t * w;
  f.Area = (l - b) * w + l * w + t * w + std::hypot(b, t) * w + (2 * l - b) * t;
  f.TopFaceArea = (l - b) * w;
  f.UpperSideArea = f.TopFaceArea;  // the side faces meet it at sharp edges
  f.BlankArea = f.TopFaceArea;
  return f;
}

TPartFigures TorusFigures(const TTorus& p) {
  // Pappus: the disc of radius r (area pi r², perimeter 2 pi r) swept about
  // a circle of radius R.
  const double R = p.MajorRadius, r = p.MinorRadius;
  TPartFigures f;
  f.Thickness = NaN;
  f.Volume = 2 * Pi * R * Pi * r * r;
  f.Area = 2 * Pi * R * 2 * Pi * r;
  f.TopFaceArea = f.UpperSideArea = NaN;  // no planar face to start from
  f.Radii = {r};
  f.OutlinePerimeter = 2 * Pi * (R + r) + 2 * Pi * (R - r);
  f.CutLength = f.BlankArea = f.BlankSize = NaN;
  f.Faces = {1, 0, 0, 1};
  f.Box = {-R - r, -R - r, -r, R + r, R + r, r};
  return f;
}

TPartFigures ShelledBoxFigures(const TShelledBox& p) {
  // Outside: the box whose bottom and upright edges are rounded R is the core
  // a x b swept by a half ball R below (its flat, quarter rods along its
  // sides, eighth balls at its corners) under the rounded section a x b + R
  // standing H - R. Inside: the same with R - t, from z = t, about the same
  // core. The rim is the ring between the two sections on z = H.
  const double L = p.Length, W = p.Width, H = p.Height, R = p.Radius, t = p.Thickness;
  const double a = L - 2 * R, b = W - 2 * R, r = R - t;
  const auto section = [&](double q) { return a * b + 2 * q * (a + b) + Pi * q * q; };
  const auto sectionPerimeter = [&](double q) { return 2 * (a + b) + 2 * Pi * q; };
  const auto volume = [&](double q, double h) {
    return a * b * q + (a + b) * Pi * q * q / 2 + 2 * Pi * q * q * q / 3 + section(q) * (h - q);
  };
  const auto surface = [&](double q, double h) {
    return a * b + (a + b) * Pi * q + 2 * Pi * q * q + sectionPerimeter(q) * (h - q);
  };
  const double lt = p.TapLength, wt = p.TapWidth, ht = p.TapHeight;
  TPartFigures f;
  f.Thickness = t;
  f.Volume = volume(R, H) - volume(r, H - t) + lt * wt * ht;
  // The tap covers lt x t of the rim, overhangs the inside by wt - t and
  // shows its top, its two long faces and its two ends.
  const double rim = section(R) - section(r) - lt * t;
  const double tap = lt * wt + 2 * lt * ht + 2 * wt * ht + lt * (wt - t);
  f.Area = surface(R, H) + surface(r, H - t) + rim + tap;
  // The start face is the inside's flat bottom (as large as the outside's,
  // which faces down); the inside runs on from it smoothly up to the rim.
  f.TopFaceArea = a * b;
  f.UpperSideArea = surface(r, H - t);
  f.BendRadii = f.Radii = {r, R};
  f.OutlinePerimeter = sectionPerimeter(R);
  f.CutLength = f.BlankArea = f.BlankSize = NaN;
  // Outside and inside: a bottom, four sides, four bottom rods and four
  // upright rods each, a ball at each corner; the rim; the tap's six faces
  // (its outer face stays apart from the side it is flush with).
  f.Faces = {2 * (5 + 8 + 4) + 1 + 6, 2 * 5 + 1 + 6, 2 * 8, 0};
  if (p.Splines) {
    f.Faces = {f.Faces.Total, 0, 0, 0};
    f.Radii.clear();
  }
  f.Box = {0, 0, 0, L, W, H + ht};
  return f;
}

TPartFigures BlankFigures(const TBlank& p) {
  const double l = p.Length, w = p.Width, t = p.Thickness, rc = p.CornerRadius;
  const double rh = p.HoleDiameter / 2, rs = p.SlotWidth / 2, slotStraight = p.SlotLength - p.SlotWidth;
  // Notch: shoelace area of the notch outline closed along the edge, and the
  // length of its sides.
  double notchArea = 0, notchSides = 0;
  const auto& n = p.Notch;
  for (size_t i = 0; i < n.size(); ++i) {
    const TPoint2& a = n[i];
    const TPoint2& b = n[(i + 1) % n.size()];
    notchArea += a.X * b.Y - b.X * a.Y;
    if (i + 1 < n.size()) notchSides += std::hypot(b.X - a.X, b.Y - a.Y);
  }
  notchArea = std::abs(notchArea) / 2;
  const double notchChord = n.back().Y - n.front().Y;

  const double area = l * w - (4 - Pi) * rc * rc  // rounded corners
                      - Pi * rh * rh               // hole
                      - (slotStraight * p.SlotWidth + Pi * rs * rs) - notchArea;
  const double outline = 2 * (l + w) - 8 * rc + 2 * Pi * rc - notchChord + notchSides;
  const double holes = 2 * Pi * rh + 2 * slotStraight + 2 * Pi * rs;

  TPartFigures f;
  f.Thickness = t;
  f.Volume = area * t;
  f.Area = 2 * area + t * (outline + holes);
  f.TopFaceArea = area;
  f.UpperSideArea = area;
  f.OutlinePerimeter = outline;
  f.CutLength = outline + holes;
  f.BlankArea = area;
  f.BlankSize = NaN;
  // Top and bottom; three plain edges, the notched edge in two pieces and one
  // face per notch side; two flat sides of the slot. Cylinders: the corners,
  // the hole and the two slot ends.
  const int notchFaces = static_cast<int>(n.size()) - 1;
  f.Faces.Planar = 2 + 3 + 2 + notchFaces + 2;
  f.Faces.Cylindrical = 4 + 1 + 2;
  f.Faces.Total = f.Faces.Planar + f.Faces.Cylindrical;
  f.Radii = SortedUnique({rc, rh, rs});
  f.Box = {0, 0, 0, l, w, t};
  return f;
}

namespace {

/// The two sides of a bent strip's sheet walked along its mid-line: the box
/// of each side's section (y from 0 to the width) and which side is the
/// upper one.
struct TStripSides {
  TBox Left, Right;
  int UpperSide = 0;  ///< +1 left, -1 right of the walking direction
  const TBox& Upper() const { return UpperSide > 0 ? Left : Right; }
};

TStripSides WalkStrip(const TBentStrip& p, const std::vector<double>& straight) {
  const double h = p.Thickness / 2, rm = p.Radius + h;
  // The left normal of direction d = (dx, dz) is (-dz, dx).
  double x = p.Start.X, z = p.Start.Y, dx = p.Direction.X, dz = p.Direction.Y;
  TStripSides sides;
  bool first = true;
  auto extend = [&](double px, double pz) {
    for (int side : {-1, 1}) {
      TBox& b = side > 0 ? sides.Left : sides.Right;
      const double sx = px - side * h * dz, sz = pz + side * h * dx;
      if (first) b = {sx, 0, sz, sx, p.Width, sz};
      b.XMin = std::min(b.XMin, sx), b.XMax = std::max(b.XMax, sx), b.ZMin = std::min(b.ZMin, sz), b.ZMax = std::max(b.ZMax, sz);
    }
    first = false;
  };
  extend(x, z);
  for (size_t i = 0; i < straight.size(); ++i) {
    if (static_cast<int>(i) == p.TopFlange) sides.UpperSide = dx > 0 ? 1 : -1;  // the left normal (-dz, dx) is +Z when dx > 0
    x += straight[i] * dx, z += straight[i] * dz;
    extend(x, z);
    if (i < p.Turns.size()) {
      // A quarter turn about the centre rm away on the turning side: the
      // mid-line moves rm along d and rm along the turning side's normal.
      const int s = p.Turns[i];
      const double nx = -s * dz, nz = s * dx;
      x += rm * (dx + nx), z += rm * (dz + nz);
      const double ndx = s * -dz, ndz = s * dx;
      dx = ndx, dz = ndz;
      extend(x, z);
    }
  }
  return sides;
}

/// Flanges that keep some straight sheet (an end flange may end at its bend).
int StraightFlanges(const std::vector<double>& straight) {
  return static_cast<int>(std::count_if(straight.begin(), straight.end(), [](double s) { return s > 1e-9; }));
}

TBox Union(const TBox& a, const TBox& b) {
  return {std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::min(a.ZMin, b.ZMin),
          std::max(a.XMax, b.XMax), std::max(a.YMax, b.YMax), std::max(a.ZMax, b.ZMax)};
}

TBox Shifted(TBox b, double dy, double dz) {
  b.YMin += dy, b.YMax += dy, b.ZMin += dz, b.ZMax += dz;
  return b;
}

}  // namespace

TPartFigures BentStripFigures(const TBentStrip& p) {
  const double t = p.Thickness, h = t / 2, r = p.Radius, rm = r + h, w = p.Width;
  const std::vector<double> straight = StraightLengths(p);
  const int bends = static_cast<int>(p.Turns.size());
  double straightSum = 0;
  for (double s : straight) straightSum += s;
  const TStripSides sides = WalkStrip(p, straight);
  const int upperSide = sides.UpperSide;
  const TBox box = Union(sides.Left, sides.Right);
  const double xMin = box.XMin, xMax = box.XMax, zMin = box.ZMin, zMax = box.ZMax;

  // A bend turning to side s has radius rm - s o on the side at offset o.
  double upperArcs = 0, lowerArcs = 0;
  for (int s : p.Turns) {
    upperArcs += Pi / 2 * (rm - s * upperSide * h);
    lowerArcs += Pi / 2 * (rm + s * upperSide * h);
  }
  const double section = t * (straightSum + bends * Pi / 2 * rm);  // mid-line length x t
  const double upper = w * (straightSum + upperArcs);
  const double lower = w * (straightSum + lowerArcs);
  const double developed = straightSum + bends * Pi / 2 * (r + KNeutralLayer * t);

  TPartFigures f;
  f.Thickness = t;
  f.Volume = section * w;
  f.Area = 2 * section + upper + lower + 2 * t * w;
  f.TopFaceArea = straight[p.TopFlange] * w;
  f.UpperSideArea = upper;
  f.BendRadii = bends ? std::vector<double>{r, r + t} : std::vector<double>{};
  f.Radii = f.BendRadii;
  f.OutlinePerimeter = 2 * ((xMax - xMin) + w);  // the section is extruded along Y
  f.CutLength = 2 * (developed + w);
  f.BlankArea = developed * w;
  f.BlankSize = developed;
  // Two faces per flange and per bend (four for a split bend), the two free
  // ends and the two sides.
  f.Faces.Planar = 2 * StraightFlanges(straight) + 2 + 2;
  f.Faces.Cylindrical = (p.SplitBends ? 4 : 2) * bends;
  f.Box = {xMin, 0, zMin, xMax, w, zMax};

  if (p.HoleDiameter > 0) {
    // The drill of radius R crosses bend 0 along its bisector. Where it is
    // wider than a bend face (R > rho sin 45) it cuts the face in two, and
    // it notches the faces of both flanges next to the bend; its wall is
    // one more cylinder. The start face's share is worked out for a start
    // face on flange 0 with the convex side of bend 0 up.
    const TBendHole hole{r, t, p.HoleDiameter / 2};
    f.Volume -= hole.Volume();
    if (p.TopFlange == 0 && p.Turns[0] * upperSide < 0) {
      const double outer = r + t;
      f.TopFaceArea -= hole.FlatFaceCut(outer);
      f.UpperSideArea -= 2 * hole.FlatFaceCut(outer) + hole.BendFaceCut(outer);
    } else {
      f.TopFaceArea = f.UpperSideArea = NaN;
    }
    f.Area = NaN;  // the wall of the hole is not worked out
    f.CutLength = NaN;
    f.BlankArea = NaN;
    for (double rho : {r, r + t})
      if (hole.R > rho * std::numbers::sqrt2 / 2) ++f.Faces.Cylindrical;
    ++f.Faces.Cylindrical;
    f.Radii = SortedUnique({r, r + t, hole.R});
  }
  f.Faces.Total = f.Faces.Planar + f.Faces.Cylindrical;
  return f;
}

TPartFigures DrawnPartFigures(const TDrawnPart& p) {
  const double t = p.Thickness, rb = p.BottomRadius;
  // The core: the flat bottom inside the bottom fillet, a rounded rectangle
  // of perimeter p0 and area a0 (a disc when the part is round).
  const double lc = p.InnerLength - 2 * rb, wc = p.InnerWidth - 2 * rb, rc = p.CornerRadius - rb;
  const double p0 = 2 * (lc + wc) - 8 * rc + 2 * Pi * rc;
  const double a0 = lc * wc - (4 - Pi) * rc * rc;
  const bool round = std::abs(p.InnerLength - p.InnerWidth) < 1e-9 && std::abs(p.InnerLength - 2 * p.CornerRadius) < 1e-9;
  const bool flange = p.FlangeWidth > 0 && !p.ShellOnly;
  const double z0 = p.ShellOnly ? 0 : t;  // inner bottom
  const double top = z0 + p.Depth;
  // Offset of the outline seen from +Z: the flange rim, or the inner wall of a shell.
  const double sOut = flange ? rb + p.FlangeWidth : (p.ShellOnly ? rb : rb + t);
  // A band of the plan between offsets s1 < s2: P0 (s2 - s1) + pi (s2² - s1²).
  auto band = [&](double s1, double s2) { return p0 * (s2 - s1) + Pi * (s2 * s2 - s1 * s1); };

  TPartFigures f;
  f.Thickness = t;
  f.OutlinePerimeter = p0 + 2 * Pi * sOut;
  f.CutLength = NaN;
  f.BendRadii = p.ShellOnly ? (rb > 0 ? std::vector<double>{rb} : std::vector<double>{}) : std::vector<double>{rb, rb + t};
  if (flange) f.BendRadii = SortedUnique({rb, rb + t, p.FlangeRadius, p.FlangeRadius + t});

  const TCurve inner = SectionCurve(p, z0, 0);
  const double upper = a0 + SweptArea(inner, p0);
  if (p.ShellOnly) {
    f.Volume = 0;
    f.Area = upper;
    f.TopFaceArea = a0;
    f.UpperSideArea = rb > 0 ? upper : a0;  // a sharp corner ends the smooth side at the bottom
    f.BlankArea = upper;
  } else {
    const TCurve outer = SectionCurve(p, z0, t);
    const double lower = a0 + SweptArea(outer, p0);
    const TCurve mid = SectionCurve(p, z0, t / 2);
    // The section is the region between the inner and outer curves: per
    // piece a quarter ring (bottom and flange fillets) or a rectangle (wall,
    // flange). Its area and first moment about s = 0 give the volume:
    // V = t a0 + P0 A + 2 pi S.
    const double fs = rb + p.FlangeRadius + t, fz = top - p.FlangeRadius - t;
    const double wallTop = flange ? fz : top;
    auto ring = [](double cs, double a, double b, double a1, double a2, double& area, double& moment) {
      const double ar = (a2 - a1) * (b * b - a * a) / 2;
      area += ar;
      moment += cs * ar + (b * b * b - a * a * a) / 3 * (std::sin(a2) - std::sin(a1));
    };
    double area = 0, moment = 0;
    ring(0, rb, rb + t, -Pi / 2, 0, area, moment);
    area += t * (wallTop - (z0 + rb));
    moment += t * (wallTop - (z0 + rb)) * (rb + t / 2);
    if (flange) {
      ring(fs, p.FlangeRadius, p.FlangeRadius + t, Pi / 2, Pi, area, moment);
      area += t * (sOut - fs);
      moment += t * (sOut * sOut - fs * fs) / 2;
    }
    f.Volume = t * a0 + p0 * area + 2 * Pi * moment;
    // The rim: the flange's edge, or the top of the wall.
    const double rim = flange ? t * (p0 + 2 * Pi * sOut) : band(rb, rb + t);
    f.Area = upper + lower + rim;
    f.TopFaceArea = flange ? band(fs, sOut) : a0;
    f.UpperSideArea = upper;
    f.BlankArea = a0 + SweptArea(mid, p0);
  }
  f.BlankSize = round ? 2 * std::sqrt(f.BlankArea / Pi) : NaN;

  if (round) {
    // One face per surface of revolution: bottom, bottom fillet, wall and,
    // with a flange, flange fillet, flange top; the same again outside, and
    // the rim.
    if (p.ShellOnly && rb <= 0)
      f.Faces = {2, 1, 1, 0};  // a sharp bottom corner: no fillet
    else if (p.ShellOnly)
      f.Faces = {3, 1, 1, 1};
    else if (flange)
      f.Faces = {11, 4, 3, 4};
    else
      f.Faces = {7, 3, 2, 2};
    f.Radii = p.ShellOnly ? (rb > 0 ? std::vector<double>{rb, p.CornerRadius} : std::vector<double>{p.CornerRadius})
                          : SortedUnique({rb, rb + t, p.CornerRadius, p.CornerRadius + t, p.FlangeRadius, p.FlangeRadius + t,
                                          flange ? rc + sOut : p.CornerRadius});
  } else {
    // Per side of the sheet: the bottom, every fillet in four straight
    // pieces (cylinders) and four corners (tori), the wall in four planes and
    // four corner cylinders, the flange. The rim: four planes and four
    // cylinders round a flange, a flat ring on top of a wall.
    const int sheetSides = p.ShellOnly ? 1 : 2;
    const int fillets = flange ? 2 : 1;
    f.Faces.Planar = sheetSides * (1 + 4 + (flange ? 1 : 0));
    f.Faces.Cylindrical = sheetSides * (4 * fillets + 4);
    f.Faces.Toroidal = sheetSides * 4 * fillets;
    if (flange)
      f.Faces.Planar += 4, f.Faces.Cylindrical += 4;
    else if (!p.ShellOnly)
      f.Faces.Planar += 1;
    f.Faces.Total = f.Faces.Planar + f.Faces.Cylindrical + f.Faces.Toroidal;
    std::vector<double> radii = {rb, p.CornerRadius};
    if (!p.ShellOnly) radii.insert(radii.end(), {rb + t, p.CornerRadius + t});
    if (flange) radii.insert(radii.end(), {p.FlangeRadius, p.FlangeRadius + t, rc + sOut});
    f.Radii = SortedUnique(radii);
  }
  const double halfX = lc / 2 + sOut, halfY = wc / 2 + sOut;
  f.Box = {-halfX, -halfY, 0, halfX, halfY, top};
  return f;
}

std::vector<std::pair<TBentStrip, double>> TabbedStripPieces(const TTabbedStrip& p) {
  const TBentStrip& strip = p.Strip;
  TBentStrip curl = strip, tab = strip;
  curl.Width = p.Gap;
  curl.Flanges[1] = strip.Radius + strip.Thickness;  // no straight sheet after the bend
  tab.Width = p.TabWidth;
  tab.Flanges[1] = p.TabFlange;
  return {{strip, 0.0}, {curl, strip.Width}, {tab, strip.Width + p.Gap}};
}

TPartFigures TabbedStripFigures(const TTabbedStrip& p) {
  const auto pieces = TabbedStripPieces(p);
  const TBentStrip& curl = pieces[1].first;
  const double t = p.Strip.Thickness, width = p.Strip.Width + p.Gap + p.TabWidth;
  // The curl's section, t times its mid-line, is where the pieces join: at
  // each of the two joins it is inside on both sides.
  const std::vector<double> curlStraight = StraightLengths(curl);
  const double curlSection = t * (curlStraight[0] + Pi / 2 * (curl.Radius + t / 2));
  TPartFigures f = BentStripFigures(pieces[0].first);
  f.Volume = f.Area = f.TopFaceArea = f.UpperSideArea = f.BlankArea = 0;
  double developed[3] = {};
  TBox box = f.Box;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const TPartFigures piece = BentStripFigures(pieces[i].first);
    f.Volume += piece.Volume;
    f.Area += piece.Area;
    f.TopFaceArea += piece.TopFaceArea;
    f.UpperSideArea += piece.UpperSideArea;
    f.BlankArea += piece.BlankArea;
    developed[i] = piece.BlankSize;
    box = Union(box, Shifted(piece.Box, pieces[i].second, 0));
  }
  f.Area -= 4 * curlSection;
  // The blank: the first flange and the bend across the whole width, the
  // second flange and the tab standing out of it by their own lengths.
  f.CutLength = 2 * width + 2 * developed[0] + 2 * developed[2] - 2 * developed[1];
  f.BlankSize = NaN;
  f.OutlinePerimeter = 2 * ((box.XMax - box.XMin) + width);
  // The first flange's two faces and its end, the two sides, the second
  // flange's and the tab's three faces each, what is left of the first
  // piece's and the tab's side at the two joins, and the curl's end.
  f.Faces = {16, 14, 2, 0};
  f.Box = box;
  return f;
}

namespace {

/// Faces and radii of the upper side of a bent strip.
void StripUpperSide(const TBentStrip& p, TPartFigures& f) {
  const double h = p.Thickness / 2, rm = p.Radius + h;
  const std::vector<double> straight = StraightLengths(p);
  const TStripSides sides = WalkStrip(p, straight);
  std::vector<double> radii;
  for (int s : p.Turns) radii.push_back(rm - s * sides.UpperSide * h);
  f.BendRadii = f.Radii = SortedUnique(radii);
  f.Faces.Planar = StraightFlanges(straight);
  f.Faces.Cylindrical = (p.SplitBends ? 2 : 1) * static_cast<int>(p.Turns.size());
  // A drill wider than the upper bend face cuts it in two.
  if (p.HoleDiameter > 0 && p.HoleDiameter / 2 > radii[0] * std::numbers::sqrt2 / 2) ++f.Faces.Cylindrical;
  f.Faces.Toroidal = 0;
  f.Faces.Total = f.Faces.Planar + f.Faces.Cylindrical;
  f.Box = sides.Upper();
}

}  // namespace

TPartFigures UpperShellFigures(const TUpperShell& u) {
  TPartFigures f = std::visit(
      [](const auto& part) {
        using T = std::decay_t<decltype(part)>;
        TPartFigures g;
        if constexpr (std::is_same_v<T, TBentStrip>) {
          g = BentStripFigures(part);
          StripUpperSide(part, g);
        } else if constexpr (std::is_same_v<T, TTabbedStrip>) {
          g = TabbedStripFigures(part);
          TBox box{};
          bool first = true;
          for (const auto& [piece, y] : TabbedStripPieces(part)) {
            TPartFigures pf;
            StripUpperSide(piece, pf);
            box = first ? Shifted(pf.Box, y, 0) : Union(box, Shifted(pf.Box, y, 0));
            first = false;
          }
          StripUpperSide(part.Strip, g);
          g.Faces.Planar = 3;  // the first flange, the second one and the tab
          g.Faces.Total = g.Faces.Planar + g.Faces.Cylindrical;
          g.Box = box;
        } else {
          // The inner surface of a drawn part: bottom, bottom fillet, wall
          // and, with a flange, the flange fillet (convex, t larger than the
          // sheet's concave radius) and the flange.
          const TDrawnPart& p = part;
          g = DrawnPartFigures(p);
          const double t = p.Thickness, rb = p.BottomRadius;
          const bool flange = p.FlangeWidth > 0;
          const bool round = std::abs(p.InnerLength - p.InnerWidth) < 1e-9 && std::abs(p.InnerLength - 2 * p.CornerRadius) < 1e-9;
          g.BendRadii = flange ? SortedUnique({rb, p.FlangeRadius + t}) : std::vector<double>{rb};
          std::vector<double> radii = {rb, p.CornerRadius};
          if (flange) radii.push_back(p.FlangeRadius + t);
          g.Radii = SortedUnique(radii);
          const int fillets = flange ? 2 : 1;
          if (round)
            g.Faces = {3 + 2 * (fillets - 1), 1 + (flange ? 1 : 0), 1, fillets};
          else
            g.Faces = {1 + 4 + (flange ? 1 : 0) + 8 * fillets + 4, 1 + 4 + (flange ? 1 : 0), 4 * fillets + 4, 4 * fillets};
          const double sOut = flange ? rb + p.FlangeWidth : rb;
          const double halfX = (p.InnerLength - 2 * rb) / 2 + sOut, halfY = (p.InnerWidth - 2 * rb) / 2 + sOut;
          g.Box = {-halfX, -halfY, t, halfX, halfY, t + p.Depth};
          // The start face is the larger of the flange and the bottom.
          const double rc = p.CornerRadius - rb;
          g.TopFaceArea = std::max(g.TopFaceArea, (p.InnerLength - 2 * rb) * (p.InnerWidth - 2 * rb) - (4 - Pi) * rc * rc);
          g.OutlinePerimeter = flange ? g.OutlinePerimeter : NaN;
          g.BlankArea = g.UpperSideArea;
        }
        return g;
      },
      u.Part);
  f.Volume = 0;
  f.Area = f.UpperSideArea;
  f.Box.ZMin += u.Lift, f.Box.ZMax += u.Lift;
  return f;
}

const std::vector<TSheetPart>& SampleParts() {
  static const std::vector<TSheetPart> parts = [] {
    std::vector<TSheetPart> list;
    auto add = [&](std::string name, std::string description, TPartShape shape) {
      TPartFigures figures = std::visit(
          [](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, TPlate>) return PlateFigures(s);
            else if constexpr (std::is_same_v<T, TBlank>) return BlankFigures(s);
            else if constexpr (std::is_same_v<T, TBentStrip>) return BentStripFigures(s);
            else if constexpr (std::is_same_v<T, TDrawnPart>) return DrawnPartFigures(s);
            else if constexpr (std::is_same_v<T, TTabbedStrip>) return TabbedStripFigures(s);
            else if constexpr (std::is_same_v<T, TUpperShell>) return UpperShellFigures(s);
            else if constexpr (std::is_same_v<T, TShelledBox>) return ShelledBoxFigures(s);
            else return TorusFigures(s);
          },
          shape);
      list.push_back({std::move(name), std::move(description), std::move(shape), std::move(figures)});
    };
    add("M1", "flat plate 80 x 60 x 2, top face on z = 2", TPlate{80, 60, 2});

    TBlank blank;
    blank.Length = 100, blank.Width = 50, blank.Thickness = 1.5, blank.CornerRadius = 5;
    blank.HoleCentre = {20, 25}, blank.HoleDiameter = 10;
    blank.SlotCentre = {50, 25}, blank.SlotLength = 20, blank.SlotWidth = 8;
    // Sides 13, sqrt 160 and 10 long.
    blank.Notch = {{100, 15}, {88, 20}, {92, 32}, {100, 38}};
    add("M2", "flat blank 100 x 50 x 1.5, corners R5, hole d10, slot 20 x 8, notch in the edge x = 100", blank);

    // Top flange 40 along X from its free end at x = 40, bending down into a
    // 30 high flange whose outer face lies on x = 0.
    TBentStrip bracket;
    bracket.Thickness = 2, bracket.Radius = 2, bracket.Width = 20;
    bracket.Flanges = {40, 30};
    bracket.Turns = {+1};
    bracket.Start = {40, 29}, bracket.Direction = {-1, 0};
    bracket.TopFlange = 0;
    add("M3", "L-bracket t2, inner bend radius 2, 90 degrees, flanges 40 and 30, width 20, bent down from the top flange", bracket);

    // A channel open downwards: web 50 on top, two flanges 25 bent down.
    TBentStrip channel;
    channel.Thickness = 2, channel.Radius = 2, channel.Width = 30;
    channel.Flanges = {25, 50, 25};
    channel.Turns = {-1, -1};
    channel.Start = {1, 0}, channel.Direction = {0, 1};
    channel.TopFlange = 1;
    add("M4", "U-channel t2, inner bend radii 2, web 50, flanges 25, width 30, open downwards", channel);

    // Top flange 30 along X, down 30, bottom flange 30 along -X.
    TBentStrip zBracket;
    zBracket.Thickness = 2, zBracket.Radius = 2, zBracket.Width = 20;
    zBracket.Flanges = {30, 30, 30};
    zBracket.Turns = {+1, -1};
    zBracket.Start = {58, 29}, zBracket.Direction = {-1, 0};
    zBracket.TopFlange = 0;
    add("M5", "Z-bracket t2, inner bend radii 2, flanges 30, web 30, width 20, bends in opposite directions", zBracket);

    // The L-bracket of M3 in a sheet of 1.5 bent sharp, as some exports hand
    // a bend over: inner radius 0.002, the outer 1.502 about the same axis.
    TBentStrip sharp = bracket;
    sharp.Thickness = 1.5, sharp.Radius = 0.002;
    sharp.Start = {40, 29.25};
    add("M3s", "L-bracket t1.5 bent sharp: inner bend radius 0.002, 90 degrees, flanges 40 and 30, width 20", sharp);

    TBentStrip holed = bracket;
    holed.HoleDiameter = 6;
    add("M7", "the L-bracket M3 with a hole d6 drilled through the bend along its bisector", holed);

    TDrawnPart cup;
    cup.Thickness = 1, cup.InnerLength = 40, cup.InnerWidth = 40, cup.CornerRadius = 20;
    cup.Depth = 20, cup.BottomRadius = 3, cup.FlangeRadius = 3, cup.FlangeWidth = 20;  // flange d80
    add("M10", "drawn cup t1: inner d40, depth 20, bottom fillet R3, flange fillet R3, flange d80", cup);

    TDrawnPart tray;
    tray.Thickness = 1, tray.InnerLength = 60, tray.InnerWidth = 40, tray.CornerRadius = 8;
    tray.Depth = 15, tray.BottomRadius = 3, tray.FlangeRadius = 3, tray.FlangeWidth = 15;  // flange 90 x 70
    add("M12", "drawn tray t1: inner 60 x 40, depth 15, corners R8, fillets R3, flange 15 wide", tray);

    TDrawnPart shell;
    shell.Thickness = 1, shell.InnerLength = 40, shell.InnerWidth = 40, shell.CornerRadius = 20;
    shell.Depth = 20, shell.BottomRadius = 3, shell.ShellOnly = true;
    add("M10b", "cup without flange as its inner surface alone: bottom d34 on z = 0, fillet R3, wall d40 to z = 20", shell);

    TPlate bevelled{80, 60, 2};
    bevelled.Bevel = 2;
    add("M1b", "the plate M1 with its side face at x = 80 bevelled at 45 degrees: top face 78 long, bottom 80", bevelled);
    add("M14", "solid torus R20, r5 about the Z axis: no planar face", TTorus{20, 5});
    TPlate stepped{80, 60, 2};
    stepped.StepAt = 40, stepped.StepHeight = 2;
    add("M15", "stepped plate 80 x 60: top faces on z = 2 (x < 40) and z = 4 (x > 40), bottom on z = 0", stepped);

    // Horizontal flange upper face on z = 0 from x = 0 to 30, bending up
    // about the axis x = 30, z = 3 into the flange whose upper (inner) face
    // lies on x = 33 from z = 3 to 28. Outside lengths 30 + 4.5, 25 + 4.5.
    TBentStrip upward;
    upward.Thickness = 1.5, upward.Radius = 3, upward.Width = 20;
    upward.Flanges = {34.5, 29.5};
    upward.Turns = {+1};
    upward.Start = {0, -0.75}, upward.Direction = {1, 0};
    upward.TopFlange = 0;
    add("M3u", "L-bracket t1.5 bending upward, inner bend radius 3, flanges 30 and 25 straight on the upper (inner) face, width 20", upward);

    TBentStrip split = bracket;
    split.SplitBends = true;
    add("M6", "the L-bracket M3 with each bend face split at mid width into two faces on one cylinder", split);

    // The top flange of M3 ending in a quarter turn down: its end face lies
    // on z = 26, from x = 0 to 2.
    TBentStrip curl = bracket;
    curl.Flanges = {40, 4};
    add("M8", "the top flange of M3 ending in a 90 degree curl R2, no second flange", curl);

    // A flange 16 x 50 (straight), bent down across the whole width; below
    // the bend a flange of 10 on y 0..20 and a tab of 50 on y 30..50.
    TTabbedStrip tabbed;
    tabbed.Strip = bracket;
    tabbed.Strip.Flanges = {20, 14};
    tabbed.Strip.Start = {20, 29};
    tabbed.Gap = 10, tabbed.TabWidth = 20, tabbed.TabFlange = 54;
    add("M9", "bracket t2, bend R2 across 50: top flange 20, down a flange 14 on y 0..20 and, beside a gap of 10, a tab 54 on y 30..50", tabbed);

    TDrawnPart sharpCup;
    sharpCup.Thickness = 1, sharpCup.InnerLength = 30, sharpCup.InnerWidth = 30, sharpCup.CornerRadius = 15;
    sharpCup.Depth = 15, sharpCup.ShellOnly = true;
    add("M10c", "cup shell with a sharp bottom corner: bottom disc d30 on z = 0, cylindrical wall d30 to z = 15", sharpCup);

    add("M3u-upper", "the upper side of M3u: both flanges' upper faces and the concave bend face", TUpperShell{upward, 0});
    add("M6-upper", "the upper side of M6: the top flange, the two convex bend faces and the outer flange face", TUpperShell{split, 0});
    add("M7-upper", "the upper side of M7: the top flange, the convex bend face cut in two by the hole, the outer flange face",
        TUpperShell{holed, 0});
    add("M8-upper", "the upper side of M8: the top flange and the convex face of the curl", TUpperShell{curl, 0});
    add("M9-upper", "the upper side of M9: the top flange, the convex bend face, the flange and the tab beside it", TUpperShell{tabbed, 0});
    // The tray's upper side with the surface's own radii R3: the sheet's
    // concave flange radius is 2 under t1; moved down so that the floor lies
    // on z = 0.
    TDrawnPart trayUpper = tray;
    trayUpper.FlangeRadius = 2, trayUpper.FlangeWidth = 10;
    add("M12b", "the upper surface of a drawn tray: opening 60 x 40, corners R8, depth 15, fillets R3, flange 10, floor on z = 0",
        TUpperShell{trayUpper, -1});
    // A box as a modeller rounds and hollows it: 80 x 60 x 30, bottom and
    // upright edges R6, walls 1.5 (inside R4.5), a tap 6 x 4 x 6 on the rim
    // overhanging the inside by 2.5.
    add("M16", "box 80 x 60 x 30, bottom and upright edges R6, hollowed to 1.5 open at the top, a tap 6 x 4 x 6 on the rim of y = 60",
        TShelledBox{80, 60, 30, 6, 1.5, 6, 4, 6});
    TShelledBox splines{80, 60, 30, 6, 1.5, 6, 4, 6};
    splines.Splines = true;
    add("M16b", "the box M16 with every face handed over as a B-spline surface", splines);
    return list;
  }();
  return parts;
}

const TSheetPart* FindSamplePart(const std::string& name) {
  for (const TSheetPart& part : SampleParts())
    if (part.Name == name) return &part;
  return nullptr;
}

}  // namespace SheetParts
