// Model objects projected into a sketch as drawing objects of its 2D
// document, and the drawing object of a 2D document found near a point.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/features/Features3DImpl.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

namespace {

/// The largest distance between a projected curve and the polyline drawn
/// for it, mm.
constexpr double kChord = 0.01;
/// An extent no larger than this is none, mm.
constexpr double kFlat = 1e-6;
/// The most points a polyline of one curve may have.
constexpr std::size_t kMostPoints = 200000;

/// Distance from (x, y) to the segment (ax, ay) - (bx, by).
double ToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

using Pt = std::array<double, 2>;

/// One drawing object of a projection, in the sketch's coordinates.
struct Flat {
  DrawingObjectTypeEnum Type = zrDrPoint;
  /// A point: x, y; a segment: x1, y1, x2, y2; a circle: xc, yc, radius;
  /// an arc: xc, yc, x1, y1, x2, y2, radius, 1 when clockwise; an ellipse:
  /// xc, yc, semi-axes a and b, the angle of a in degrees; a polyline: its
  /// points.
  std::vector<double> V;
};

/// The sketch's plane seen from above: a point's coordinates along its X
/// and Y axes.
class SketchPlane {
 public:
  explicit SketchPlane(const Frame3& f) : f_(f) {
    place_.InitXY(PkCartPoint3D(f.O[0], f.O[1], f.O[2]), PkVector3D(f.X[0], f.X[1], f.X[2]),
                  PkVector3D(f.Y[0], f.Y[1], f.Y[2]));
  }
  Pt Local(double x, double y, double z) const {
    const double d[3] = {x - f_.O[0], y - f_.O[1], z - f_.O[2]};
    return {d[0] * f_.X[0] + d[1] * f_.X[1] + d[2] * f_.X[2], d[0] * f_.Y[0] + d[1] * f_.Y[1] + d[2] * f_.Y[2]};
  }
  Pt Local(const PkCartPoint3D& p) const { return Local(p.x, p.y, p.z); }
  /// The components of a direction along the sketch's X, Y and normal.
  std::array<double, 3> Along(const PkVector3D& v) const {
    auto dot = [&](const Vec3& a) { return v.x * a[0] + v.y * a[1] + v.z * a[2]; };
    return {dot(f_.X), dot(f_.Y), dot(f_.Z)};
  }
  const PkPlacement3D& Placement() const { return place_; }

 private:
  Frame3 f_;
  PkPlacement3D place_;
};

/// Appends the points after `a` up to `b` of the projected curve between
/// the parameters `ta` and `tb`, halving the piece while a point inside
/// it lies farther than the chord tolerance from its chord.
bool Refine(const PkCurve3D& c, const SketchPlane& s, double ta, const Pt& a, double tb, const Pt& b, int depth,
            std::vector<double>& out) {
  Pt inner[3];
  double err = 0;
  for (int k = 0; k < 3; ++k) {
    inner[k] = s.Local(c.PointOn(ta + (tb - ta) * (k + 1) / 4));
    err = std::max(err, ToSegment(inner[k][0], inner[k][1], a[0], a[1], b[0], b[1]));
  }
  if (err > kChord && depth < 30) {
    const double tm = (ta + tb) / 2;
    return Refine(c, s, ta, a, tm, inner[1], depth + 1, out) && Refine(c, s, tm, inner[1], tb, b, depth + 1, out);
  }
  if (out.size() >= 2 * kMostPoints) return false;
  out.push_back(b[0]);
  out.push_back(b[1]);
  return true;
}

/// The projected curve as a polyline within the chord tolerance; empty when
/// it needs too many points.
std::vector<double> Polyline(const PkCurve3D& c, const SketchPlane& s) {
  const double t0 = c.GetTMin(), t1 = c.GetTMax();
  constexpr int kPieces = 32;
  std::vector<double> out;
  Pt a = s.Local(c.PointOn(t0));
  out = {a[0], a[1]};
  for (int i = 1; i <= kPieces; ++i) {
    const double ta = t0 + (t1 - t0) * (i - 1) / kPieces, tb = t0 + (t1 - t0) * i / kPieces;
    const Pt b = s.Local(c.PointOn(tb));
    if (!Refine(c, s, ta, a, tb, b, 0, out)) return {};
    a = b;
  }
  return out;
}

/// What one space curve gives: a point when it is seen end-on, a segment
/// when it is seen as straight, a circle or an arc when it is a circle or
/// an arc seen square-on, an ellipse when it is a whole circle seen at a
/// slant, a polyline otherwise. None when it needs too many points.
std::optional<Flat> Project(const PkCurve3D& c, const SketchPlane& s) {
  std::vector<double> p = Polyline(c, s);
  if (p.empty()) return std::nullopt;
  const std::size_t n = p.size() / 2;
  // The point farthest from the start, and the farthest from the line
  // through the two.
  std::size_t far = 0;
  double span = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (double d = std::hypot(p[2 * i] - p[0], p[2 * i + 1] - p[1]); d > span) span = d, far = i;
  if (span <= kFlat) return Flat{zrDrPoint, {p[0], p[1]}};
  const double ux = (p[2 * far] - p[0]) / span, uy = (p[2 * far + 1] - p[1]) / span;
  double off = 0, lo = 0, hi = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = p[2 * i] - p[0], dy = p[2 * i + 1] - p[1];
    off = std::max(off, std::fabs(dx * uy - dy * ux));
    const double along = dx * ux + dy * uy;
    if (along < lo) lo = along, first = i;
    if (along > hi) hi = along, last = i;
  }
  if (off <= kFlat) {
    // Straight: from the end nearer to the curve's start to the other.
    if (-lo > hi) std::swap(first, last);
    return Flat{zrDrLineSeg, {p[2 * first], p[2 * first + 1], p[2 * last], p[2 * last + 1]}};
  }
  // A circle or an arc seen square-on, as the kernel projects it.
  PkCurve* flat = GetFlatProjection(c, s.Placement());
  if (flat) {
    flat->AddRef();
    Flat r;
    if (flat->IsA() == ct_Arc) {
      auto* arc = static_cast<PkArc*>(flat);
      const PkCartPoint& o = arc->GetCentre();
      const PkCartPoint a = arc->GetStartPoint(), b = arc->GetEndPoint();
      const std::size_t e = p.size() - 2;
      if (arc->IsFullCircle()) {
        r = Flat{zrDrCircle, {o.x, o.y, arc->GetRadius()}};
      } else if (std::hypot(a.x - p[0], a.y - p[1]) <= 1e-6 && std::hypot(b.x - p[e], b.y - p[e + 1]) <= 1e-6) {
        r = Flat{zrDrArc, {o.x, o.y, a.x, a.y, b.x, b.y, arc->GetRadius(), arc->GetSense() < 0 ? 1.0 : 0.0}};
      }
    }
    PkRefItem::DropRef(flat);
    if (!r.V.empty()) return r;
  }
  // A whole circle seen at a slant: an ellipse whose long semi-axis is the
  // radius, across the tilt, and whose short one is the radius shortened
  // by the cosine of the tilt.
  PkAxis3D axis;
  const double radius = c.GetRadius();
  if (c.IsClosed() && radius > 0 && c.GetCircleAxis(axis)) {
    const Pt o = s.Local(axis.GetOrigin());
    const std::array<double, 3> nv = s.Along(axis.GetAxisZ());
    const double tilt = std::hypot(nv[0], nv[1]);
    const double angle = tilt > 1e-12 ? std::atan2(nv[0], -nv[1]) * 180 / std::numbers::pi : 0.0;
    return Flat{zrDrEllipse, {o[0], o[1], radius, radius * std::fabs(nv[2]), angle}};
  }
  return Flat{zrDrPolyline, std::move(p)};
}

/// A new object of the collection with its values set by `set` and, for a
/// curve, the main line style, then updated; none, and nothing left, when
/// the host refuses it.
template <class Collection, class Set>
IDrawingObjectPtr Made(const Collection& items, bool curve, Set set) {
  auto o = items ? items->Add() : nullptr;
  if (!o) return nullptr;
  set(*o);
  if (curve) o->SetStyle(1);
  IDrawingObjectPtr d(o);
  if (o->Update() && d) return d;
  if (d) d->Delete();
  return nullptr;
}

/// The drawing object for `f` made in `box`; none when the host refuses it.
IDrawingObjectPtr Draw(IDrawingContainer& box, const Flat& f) {
  const std::vector<double>& v = f.V;
  switch (f.Type) {
    case zrDrPoint:
      return Made(box.GetPoints(), false, [&](IPoint& o) {
        o.SetX(v[0]);
        o.SetY(v[1]);
      });
    case zrDrLineSeg:
      return Made(box.GetLineSegments(), true, [&](ILineSegment& o) {
        o.SetX1(v[0]);
        o.SetY1(v[1]);
        o.SetX2(v[2]);
        o.SetY2(v[3]);
      });
    case zrDrCircle:
      return Made(box.GetCircles(), true, [&](ICircle& o) {
        o.SetXc(v[0]);
        o.SetYc(v[1]);
        o.SetRadius(v[2]);
      });
    case zrDrArc:
      return Made(box.GetArcs(), true, [&](IArc& o) {
        o.SetXc(v[0]);
        o.SetYc(v[1]);
        o.SetX1(v[2]);
        o.SetY1(v[3]);
        o.SetX2(v[4]);
        o.SetY2(v[5]);
        o.SetRadius(v[6]);
        o.SetDirection(v[7] != 0);
      });
    case zrDrEllipse:
      return Made(box.GetEllipses(), true, [&](IEllipse& o) {
        o.SetXc(v[0]);
        o.SetYc(v[1]);
        o.SetSemiAxisA(v[2]);
        o.SetSemiAxisB(v[3]);
        o.SetAngle(v[4]);
      });
    default:
      return Made(box.GetPolylines(), true, [&](IPolyline& o) { o.SetPoints(v); });
  }
}

/// What a model object is made of for a projection: a point, or space
/// curves. `Why` says why it cannot be projected.
struct Source {
  std::optional<Vec3> Point;
  std::vector<Hold<PkCurve3D>> Curves;
  std::string Why;
};

/// The curve of an edge; none for an edge without one (a pole).
bool AddEdge(const PkCurveEdge* k, Source& s) {
  Hold<PkCurve3D> c(k ? k->MakeCurve() : nullptr);
  if (!c) return false;
  s.Curves.push_back(std::move(c));
  return true;
}

Source SourceOf(IModelObject* object, PartObject* part) {
  Source s;
  LivingObject* l = object ? Native(object) : nullptr;
  auto ofPart = [&](PartObject* p) {
    if (p != part) s.Why = "an object of another part";
    return p == part;
  };
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    if (!ofPart(a->owner_ ? a->owner_->part_ : nullptr)) return s;
    const std::string_view kind = a->kind_;
    if (kind == IPoint3D::Name) {
      s.Point = Vec3{a->Num("X"), a->Num("Y"), a->Num("Z")};
    } else if (kind == ILineSegment3D::Name) {
      std::optional<Vec3> ends[2];
      for (int i = 0; i < 2; ++i)
        ends[i] = a->points_[i].size() == 3 ? Vec3{a->points_[i][0], a->points_[i][1], a->points_[i][2]}
                                            : PointOf(a->ends_[i].Get());
      if (!ends[0] || !ends[1]) {
        s.Why = "a segment without its ends";
        return s;
      }
      s.Curves.emplace_back(new PkLineSegment3D(PkCartPoint3D((*ends[0])[0], (*ends[0])[1], (*ends[0])[2]),
                                                PkCartPoint3D((*ends[1])[0], (*ends[1])[1], (*ends[1])[2])));
    } else if (kind == ISpiral3D::Name) {
      if (!a->helix_)
        s.Why = "a spiral not built (not updated)";
      else
        s.Curves.emplace_back(a->helix_->Duplicate());
    } else {
      s.Why = "an auxiliary object that is neither a point, a segment nor a spiral";
    }
  } else if (auto* v = dynamic_cast<VertexObject*>(l)) {
    if (!ofPart(v->Body() ? v->Body()->Part() : nullptr)) return s;
    double x = 0, y = 0, z = 0;
    v->GetPoint(x, y, z);
    s.Point = Vec3{x, y, z};
  } else if (auto* e = dynamic_cast<EdgeObject*>(l)) {
    if (!ofPart(e->Body() ? e->Body()->Part() : nullptr)) return s;
    if (!AddEdge(e->Kernel(), s)) s.Why = "an edge without a curve";
  } else if (auto* f = dynamic_cast<FaceObject*>(l)) {
    if (!ofPart(f->Body() ? f->Body()->Part() : nullptr)) return s;
    PkFace* k = f->Kernel();
    if (!k) {
      s.Why = "a face without its body";
      return s;
    }
    // Its boundary: the edges of its loops, without seams and poles.
    RPArray<PkCurveEdge> edges;
    k->GetEdges(edges);
    for (PkCurveEdge* g : edges)
      if (g && !g->IsSeam() && !g->IsPole()) AddEdge(g, s);
    if (s.Curves.empty()) s.Why = "a face without boundary edges";
  } else if (dynamic_cast<BodyObject*>(l)) {
    // A body's edges drawn flat, hidden ones and all, are no outline.
    s.Why = "a body (project its faces or edges)";
  } else {
    s.Why = "an object that cannot be projected";
  }
  return s;
}

}  // namespace

TVOfKAO SketchObject::AddProjectionOf(IModelObject* object) {
  std::size_t e = Rec(Kind, "AddProjectionOf", {JournalObject(object)});
  auto refuse = [&](const std::string& why) {
    Result(e, "none (" + why + ")");
    return TVOfKAO{};
  };
  DocumentObject* d = OwnerDocument() ? Contents() : nullptr;
  if (!d) return refuse("document closed");
  std::optional<Frame3> frame = PlaneFrame(static_cast<ISketch*>(this));
  if (!frame) return refuse("the sketch lies on nothing usable");
  if (Injected(e, Kind, "AddProjectionOf") != FailMode::Pass) return {};
  const SketchPlane plane(*frame);

  // Everything is worked out before anything is drawn.
  Source source = SourceOf(object, part_);
  if (!source.Why.empty()) return refuse(source.Why);
  std::vector<Flat> flats;
  if (source.Point) {
    const Pt p = plane.Local((*source.Point)[0], (*source.Point)[1], (*source.Point)[2]);
    flats.push_back(Flat{zrDrPoint, {p[0], p[1]}});
  }
  for (const Hold<PkCurve3D>& c : source.Curves) {
    std::optional<Flat> f = Project(*c, plane);
    if (!f) return refuse("a curve needs more than " + std::to_string(kMostPoints) + " points");
    flats.push_back(std::move(*f));
  }

  IDrawingDocumentPtr drawing = IDrawingDocumentPtr::Query(static_cast<IZelmarDocument2D*>(d));
  IViewsAndLayersManagerPtr manager = drawing ? drawing->GetViewsAndLayersManager() : nullptr;
  IViewsPtr views = manager ? manager->GetViews() : nullptr;
  IDrawingContainerPtr box{views ? views->GetActiveView() : nullptr};
  if (!box) return refuse("the sketch's document has no view");
  TVOfKAO made;
  for (const Flat& f : flats) {
    IDrawingObjectPtr o = Draw(*box, f);
    if (!o) {
      // Nothing half drawn stays.
      for (const IZelmarAPIObjectPtr& m : made) IDrawingObjectPtr(m)->Delete();
      return refuse("the host refused a drawing object");
    }
    made.emplace_back(o);
  }
  Result(e, JournalObjects(made));
  return made;
}

IDrawingObjectPtr DocumentObject::FindObject(double x, double y, double radius) {
  std::size_t e = Rec(Kind, "FindObject", {JournalNumber(x), JournalNumber(y), JournalNumber(radius)});
  if (Closed() || !Is2D(type_) || !(radius >= 0)) {
    Result(e, "none");
    return nullptr;
  }
  Object2D* best = nullptr;
  double nearest = std::numeric_limits<double>::infinity();
  for (Object2D* o : Contents2D().AllObjects()) {
    if (o->Deleted()) continue;
    std::vector<double> p = o->Polyline(0.1);
    if (p.empty() && o->num_.count("X") && o->num_.count("Y")) {
      double px = o->Num("X"), py = o->Num("Y");
      o->Sheet(px, py);
      p = {px, py};
    }
    double dist = std::numeric_limits<double>::infinity();
    if (p.size() == 2) dist = std::hypot(x - p[0], y - p[1]);
    for (std::size_t i = 0; i + 3 < p.size(); i += 2)
      dist = std::min(dist, ToSegment(x, y, p[i], p[i + 1], p[i + 2], p[i + 3]));
    // Of two objects at the same distance the one made first is found.
    if (dist < nearest) nearest = dist, best = o;
  }
  if (!best || nearest > radius) {
    Result(e, "none");
    return nullptr;
  }
  return IDrawingObjectPtr(static_cast<IDrawingObject*>(best));
}

}  // namespace zrapi::detail
