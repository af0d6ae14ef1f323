// Faces, edges and bodies of the active part by description.
#include "platform/host/Description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/Text.h"

namespace zrhost {

namespace {

bool Number(const std::string& s, double& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool Whole(const std::string& s, int& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

/// The bodies of the active document's top part; none without one.
std::vector<zrapi::IBodyPtr> ActiveBodies(zrapi::IApplication& app) {
  zrapi::IZelmarDocument3DPtr doc(app.GetActiveDocument());
  zrapi::IPartPtr part = doc ? doc->GetTopPart() : nullptr;
  zrapi::IFeaturePtr feature(part);
  return feature ? feature->GetBodies() : std::vector<zrapi::IBodyPtr>{};
}

PkSolid* SolidOf(zrapi::IBody* body) {
  zrapi::ITransferServicePtr transfer = zrapi::GetTransferService();
  return transfer && body ? transfer->GetSolid(body) : nullptr;
}

std::string BodyName(zrapi::IBody* body) {
  zrapi::IModelObjectPtr o(zrapi::IBodyPtr{body});
  return o ? zrapi::ToUtf8(o->GetName()) : std::string();
}

/// What a face is, as descriptions see it.
struct FaceFacts {
  int Index = 0;
  std::string Kind;
  PkVector3D Normal;
  bool HasNormal = false;
  double Radius = 0;
  bool HasRadius = false;
  double Area = 0, CentreZ = 0, CentreX = 0;
  /// Whether Area is worked out: not by Facts; an extreme of size works it
  /// out for the faces the other conditions kept (integrating a face with
  /// many holes is the costliest fact, and a pick on a strip weighed every
  /// face of it so, those turned away as well).
  bool HasArea = false;
};

/// What a face is; only what is asked for is worked out (a triangulated
/// body has thousands of faces).
FaceFacts Facts(const PkFace& f, int index, bool kind, bool centre) {
  FaceFacts r;
  r.Index = index;
  if (centre) {
    PkCube box;
    f.GetGabarit(box);
    r.CentreZ = (box.pmin.z + box.pmax.z) / 2;
    r.CentreX = (box.pmin.x + box.pmax.x) / 2;
  }
  if (!kind) return r;
  const PkeSurfaceType type = f.GetSurface().IsA();
  PkPlacement3D place;
  if (f.IsPlanar(1e-8) && f.GetPlanePlacement(place)) {
    r.Kind = "planar";
    r.Normal = place.GetAxisZ();
    r.HasNormal = true;
  } else if (type == st_CylinderSurface || type == st_ConeSurface) {
    r.Kind = type == st_CylinderSurface ? "cylindrical" : "conical";
    r.Radius = PkSurfaceRadius(f.GetSurface());
    r.HasRadius = true;
  } else if (type == st_TorusSurface) {
    r.Kind = "toroidal";
  } else {
    r.Kind = "other";
  }
  return r;
}

/// Keeps the items whose value is the greatest (or least), within a
/// tolerance: ties stay.
template <class T, class F>
void KeepExtreme(std::vector<T>& items, F value, bool greatest, double relative) {
  if (items.empty()) return;
  double best = greatest ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  for (const T& i : items) best = greatest ? std::max(best, value(i)) : std::min(best, value(i));
  const double tolerance = std::max(1e-6, std::abs(best) * relative);
  items.erase(std::remove_if(items.begin(), items.end(), [&](const T& i) { return std::abs(value(i) - best) > tolerance; }),
              items.end());
}

/// The body a description names among `bodies`; -1 for none.
int NamedBody(const std::vector<zrapi::IBodyPtr>& bodies, const std::string& name) {
  if (name == "rightmost") {
    int best = -1;
    double reach = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      double x1, y1, z1, x2, y2, z2;
      if (bodies[i]->GetGabarit(x1, y1, z1, x2, y2, z2) && x2 > reach + 1e-9) {
        reach = x2;
        best = static_cast<int>(i);
      }
    }
    return best;
  }
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (BodyName(bodies[i].Get()) == name) return static_cast<int>(i);
  return -1;
}

bool Parallel(const PkVector3D& a, const PkVector3D& b) {
  const PkVector3D c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) <= 1e-6;
}

/// The point of the axis nearest the origin, along a unit direction.
PkCartPoint3D AxisPoint(const PkAxis3D& axis) {
  const PkVector3D& d = axis.axisZ;
  const PkCartPoint3D& o = axis.origin;
  const double t = o.x * d.x + o.y * d.y + o.z * d.z;
  return PkCartPoint3D(o.x - t * d.x, o.y - t * d.y, o.z - t * d.z);
}

double Distance(const PkCartPoint3D& a, const PkCartPoint3D& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

/// The faces of the body that meet face `i` across an edge along which the
/// two are smooth (one normal at the edge's middle).
std::vector<std::size_t> SmoothNeighbours(const PkSolid& solid, std::size_t i) {
  std::vector<std::size_t> r;
  const PkFace* f = solid.GetFace(i);
  if (!f) return r;
  RPArray<PkCurveEdge> edges;
  f->GetEdges(edges);
  for (PkCurveEdge* e : edges) {
    const PkFace* other = e->GetFacePlus() == f ? e->GetFaceMinus() : e->GetFacePlus();
    if (!other || other == f || !e->GetCurve()) continue;
    const PkCurve3D& c = *e->GetCurve();
    const PkCartPoint3D m = c.PointOn((c.GetTMin() + c.GetTMax()) / 2);
    PkVector3D n[2];
    bool ok = true;
    const PkFace* pair[] = {f, other};
    for (int k = 0; k < 2 && ok; ++k) {
      double u = 0, v = 0;
      ok = pair[k]->GetSurface().NearPointProjection(m, u, v);
      if (ok) pair[k]->Normal(u, v, n[k]);
      n[k].Normalize();
    }
    if (!ok) continue;
    const PkVector3D cross(n[0].y * n[1].z - n[0].z * n[1].y, n[0].z * n[1].x - n[0].x * n[1].z,
                           n[0].x * n[1].y - n[0].y * n[1].x);
    const double dot = n[0].x * n[1].x + n[0].y * n[1].y + n[0].z * n[1].z;
    if (dot > 0 && std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z) <= 1e-3)
      for (std::size_t j = 0; j < solid.GetFacesCount(); ++j)
        if (solid.GetFace(j) == other) {
          r.push_back(j);
          break;
        }
  }
  return r;
}

/// The faces reached from `start` across smooth edges, never entering the
/// faces of `out`.
std::set<std::size_t> SmoothlyJoined(const PkSolid& solid, std::size_t start, const std::set<std::size_t>& out) {
  std::set<std::size_t> reached = {start};
  std::vector<std::size_t> open = {start};
  while (!open.empty()) {
    const std::size_t i = open.back();
    open.pop_back();
    for (std::size_t j : SmoothNeighbours(solid, i))
      if (!out.count(j) && reached.insert(j).second) open.push_back(j);
  }
  return reached;
}

/// The face across an edge from `f`: the edge's other face (`f` itself
/// along a seam), null on the border of an open sheet.
const PkFace* Across(const PkCurveEdge& e, const PkFace* f) {
  return e.GetFacePlus() == f ? e.GetFaceMinus() : e.GetFacePlus();
}

/// True when the edge is one of the outer loop of `f`.
bool OnOuterLoop(const PkFace& f, const PkCurveEdge* e) {
  for (std::size_t i = 0; i < f.GetLoopsCount(); ++i) {
    const PkLoop* loop = f.GetLoop(i);
    if (!loop->IsOuter()) continue;
    for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k)
      if (loop->GetOrientedEdge(k)->GetCurveEdge() == e) return true;
  }
  return false;
}

/// Keeps the faces whose outer loop runs wholly along faces of the list:
/// the rims of their holes may meet anything (a hole cut through).
template <class T>
void KeepInside(std::vector<T>& found) {
  std::set<const PkFace*> taken;
  for (const T& f : found) taken.insert(f.Face);
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](const T& f) {
                               for (std::size_t i = 0; i < f.Face->GetLoopsCount(); ++i) {
                                 const PkLoop* loop = f.Face->GetLoop(i);
                                 if (!loop->IsOuter()) continue;
                                 for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
                                   const PkCurveEdge* e = loop->GetOrientedEdge(k)->GetCurveEdge();
                                   if (!e || !taken.count(Across(*e, f.Face))) return true;
                                 }
                               }
                               return false;
                             }),
              found.end());
}

/// The faces of `matching` across the rims of the holes of `f` that lie on
/// their own outer loop: the faces filling the holes of `f`.
template <class T>
std::vector<T> HoleFillers(const PkFace& f, const std::vector<T>& matching) {
  std::set<const PkFace*> fillers;
  for (std::size_t i = 0; i < f.GetLoopsCount(); ++i) {
    const PkLoop* loop = f.GetLoop(i);
    if (loop->IsOuter()) continue;
    for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
      const PkCurveEdge* e = loop->GetOrientedEdge(k)->GetCurveEdge();
      const PkFace* g = e ? Across(*e, &f) : nullptr;
      if (g && g != &f && OnOuterLoop(*g, e)) fillers.insert(g);
    }
  }
  std::vector<T> r;
  for (const T& m : matching)
    if (fillers.count(m.Face)) r.push_back(m);
  return r;
}

/// The faces in an order in which each comes after one it shares an edge
/// with, where it can: a list that takes only faces next to those it holds
/// takes them all. The first leads; faces met by none keep their order at
/// the end.
template <class T>
std::vector<T> ConnectedOrder(const std::vector<T>& found) {
  std::vector<T> r;
  std::vector<bool> taken(found.size(), false);
  const auto meets = [](const PkFace* a, const PkFace* b) {
    RPArray<PkCurveEdge> edges;
    a->GetEdges(edges);
    for (PkCurveEdge* e : edges)
      if (e && Across(*e, a) == b) return true;
    return false;
  };
  for (std::size_t start = 0; start < found.size(); ++start) {
    if (taken[start]) continue;
    taken[start] = true;
    r.push_back(found[start]);
    for (std::size_t k = r.size() - 1; k < r.size(); ++k)
      for (std::size_t j = 0; j < found.size(); ++j)
        if (!taken[j] && meets(r[k].Face, found[j].Face)) {
          taken[j] = true;
          r.push_back(found[j]);
        }
  }
  return r;
}

/// Calls `visit` with each face joined to `f` across an edge on the outer
/// loops of both that `want` takes (asked first).
template <class Want, class Visit>
void ForJoined(const PkFace* f, Want want, Visit visit) {
  for (std::size_t i = 0; i < f->GetLoopsCount(); ++i) {
    const PkLoop* loop = f->GetLoop(i);
    if (!loop->IsOuter()) continue;
    for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
      const PkCurveEdge* e = loop->GetOrientedEdge(k)->GetCurveEdge();
      const PkFace* g = e ? Across(*e, f) : nullptr;
      if (g && g != f && want(g) && OnOuterLoop(*g, e)) visit(g);
    }
  }
}

/// The faces found and those of `matching` joined to them, one to the next,
/// across edges on the outer loops of both faces; in the order of
/// `matching`.
template <class T>
std::vector<T> Joined(const std::vector<T>& found, const std::vector<T>& matching) {
  std::set<const PkFace*> in, can;
  for (const T& f : matching) can.insert(f.Face);
  std::vector<const PkFace*> next;
  for (const T& f : found)
    if (in.insert(f.Face).second) next.push_back(f.Face);
  while (!next.empty()) {
    const PkFace* f = next.back();
    next.pop_back();
    ForJoined(
        f, [&](const PkFace* g) { return !in.count(g) && can.count(g); },
        [&](const PkFace* g) {
          in.insert(g);
          next.push_back(g);
        });
  }
  std::vector<T> r;
  for (const T& f : matching)
    if (in.count(f.Face)) r.push_back(f);
  return r;
}

/// The group of each face of `matching` (0, 1, ...): two faces are of one
/// group when Joined takes one from the other within `matching`.
template <class T>
std::vector<std::size_t> JoinedGroups(const std::vector<T>& matching) {
  std::map<const PkFace*, std::vector<std::size_t>> at;
  for (std::size_t i = 0; i < matching.size(); ++i) at[matching[i].Face].push_back(i);
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> group(matching.size(), none);
  std::size_t groups = 0;
  for (std::size_t s = 0; s < matching.size(); ++s) {
    if (group[s] != none) continue;
    std::vector<const PkFace*> next = {matching[s].Face};
    for (std::size_t i : at[matching[s].Face]) group[i] = groups;
    while (!next.empty()) {
      const PkFace* f = next.back();
      next.pop_back();
      ForJoined(
          f,
          [&](const PkFace* g) {
            const auto found = at.find(g);
            return found != at.end() && group[found->second.front()] == none;
          },
          [&](const PkFace* g) {
            for (std::size_t j : at[g]) group[j] = groups;
            next.push_back(g);
          });
    }
    ++groups;
  }
  return group;
}

}  // namespace

bool ParseDescription(const std::vector<std::string>& words, Description& d, std::string& error) {
  d = Description();
  if (words.empty()) {
    error = "pick takes face, faces, edge or body and a description";
    return false;
  }
  const std::string& what = words[0];
  if (what == "face") d.What = Description::Face;
  else if (what == "faces") d.What = Description::Faces;
  else if (what == "edge") d.What = Description::Edge;
  else if (what == "body") d.What = Description::Body;
  else if (what == "patch") d.What = Description::Patch;
  else {
    error = "pick: \"" + what + "\" is not face, faces, patch, edge or body";
    return false;
  }
  for (std::size_t i = 1; i < words.size(); ++i) d.Text += (i > 1 ? " " : "") + words[i];
  if (words.size() < 2) {
    error = "pick " + what + ": the description is empty";
    return false;
  }
  static const char* const kinds[] = {"planar", "cylindrical", "conical", "toroidal", "any", "linear", "circular"};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    auto next = [&](const char* form) -> const std::string* {
      if (i + 1 < words.size()) return &words[++i];
      error = "pick: \"" + w + "\" takes " + form;
      return nullptr;
    };
    if (std::find(std::begin(kinds), std::end(kinds), w) != std::end(kinds)) {
      d.Kind = w;
    } else if (w == "normal") {
      const std::string* v = next("+X, -X, +Y, -Y, +Z or -Z");
      if (!v) return false;
      if (v->size() != 2 || ((*v)[0] != '+' && (*v)[0] != '-') || std::string("XYZ").find((*v)[1]) == std::string::npos) {
        error = "pick: \"" + *v + "\" is not +X, -X, +Y, -Y, +Z or -Z";
        return false;
      }
      d.NormalSign = (*v)[0] == '+' ? 1 : -1;
      d.NormalAxis = static_cast<int>(std::string("XYZ").find((*v)[1]));
    } else if (w == "radius") {
      const std::string* v = next("a radius");
      if (!v) return false;
      if (!Number(*v, d.Radius) || d.Radius <= 0) {
        error = "pick: \"" + *v + "\" is not a radius";
        return false;
      }
      d.HasRadius = true;
    } else if (w == "largest" || w == "smallest" || w == "highest" || w == "lowest" || w == "leftmost" ||
               w == "rightmost") {
      d.Extremes.push_back(w);
    } else if (w == "inside" || w == "joined" || w == "filled" || w == "side") {
      if (d.What == Description::Edge || d.What == Description::Body) {
        error = "pick: \"" + w + "\" is for faces";
        return false;
      }
      d.Extremes.push_back(w);
    } else if (w == "of") {
      if (i + 2 >= words.size() || words[i + 1] != "body") {
        error = "pick: \"of\" takes body NAME or body rightmost";
        return false;
      }
      d.OfBody = words[i + 2];
      i += 2;
    } else if (w == "bend") {
      int k = 0;
      if (i + 1 < words.size() && Whole(words[i + 1], k)) {
        if (k < 1) {
          error = "pick: bends are counted from 1";
          return false;
        }
        d.Bend = k;
        ++i;
      } else {
        d.Bend = -1;
      }
    } else if (w == "hole") {
      d.Hole = true;
    } else if (d.What == Description::Body && d.OfBody.empty()) {
      d.OfBody = w;  // pick body NAME, pick body rightmost
    } else {
      error = "pick: \"" + w +
              "\" is not a surface kind, normal, radius, largest, smallest, highest, lowest, leftmost, rightmost, "
              "inside, joined, filled, side, of body, bend or hole";
      return false;
    }
  }
  return true;
}

std::vector<std::vector<int>> BodyBends(zrapi::IBody* body) {
  PkSolid* solid = SolidOf(body);
  struct Group {
    PkAxis3D Axis;
    PkCartPoint3D Point;
    std::vector<int> Faces;
    std::vector<double> Radii;
    std::vector<double> Turns;  ///< of each radius, the angle its faces turn about the axis
  };
  std::vector<Group> groups;
  for (std::size_t i = 0, n = solid ? solid->GetFacesCount() : 0; i < n; ++i) {
    const PkFace* f = solid->GetFace(i);
    PkAxis3D axis;
    if (!f || f->GetSurface().IsA() != st_CylinderSurface || !f->GetCylinderAxis(axis)) continue;
    const double radius = PkSurfaceRadius(f->GetSurface());
    Group* in = nullptr;
    for (Group& g : groups) {
      if (!Parallel(g.Axis.axisZ, axis.axisZ)) continue;
      // The distance of this axis's origin from the group's axis line.
      const PkVector3D d(axis.origin.x - g.Axis.origin.x, axis.origin.y - g.Axis.origin.y, axis.origin.z - g.Axis.origin.z);
      const double along = d.x * g.Axis.axisZ.x + d.y * g.Axis.axisZ.y + d.z * g.Axis.axisZ.z;
      const PkCartPoint3D foot(g.Axis.origin.x + along * g.Axis.axisZ.x, g.Axis.origin.y + along * g.Axis.axisZ.y,
                               g.Axis.origin.z + along * g.Axis.axisZ.z);
      if (Distance(foot, axis.origin) <= 1e-4) {
        in = &g;
        break;
      }
    }
    if (!in) {
      groups.push_back({axis, AxisPoint(axis), {}, {}, {}});
      in = &groups.back();
    }
    in->Faces.push_back(static_cast<int>(i));
    const auto same = std::find_if(in->Radii.begin(), in->Radii.end(), [&](double r) { return std::abs(r - radius) <= 1e-6; });
    const double turn = std::abs(f->GetSurface().GetUMax() - f->GetSurface().GetUMin());  // u is the angle
    if (same == in->Radii.end()) {
      in->Radii.push_back(radius);
      in->Turns.push_back(turn);
    } else {
      in->Turns[static_cast<std::size_t>(same - in->Radii.begin())] += turn;
    }
  }
  // Faces that go all the way round their axis are a round (a hole's wall,
  // a stud, a boss), however many radii it has: a bend never turns a full
  // circle.
  const auto round = [](const Group& g) {
    return std::any_of(g.Turns.begin(), g.Turns.end(), [](double t) { return t >= 2 * M_PI - 1e-3; });
  };
  // A closed body bends both sides of the sheet, so a bend holds two radii
  // and a group of one radius is a hole; an open sheet is one side, one
  // radius per bend, and has no hole walls. A sheet bent sharp has no inner
  // bend face: its inner sides meet at an edge along the outer face's axis,
  // and that face alone is the bend (a hole's wall has no edge on its axis).
  const bool closed = solid && solid->IsClosed();
  const std::size_t radii = closed ? 2 : 1;
  RPArray<PkCurveEdge> edges;
  if (closed && solid->GetShell()) solid->GetShell()->GetEdges(edges);
  const auto edgeOnAxis = [&](const Group& g) {
    const double tolerance = 0.01 * g.Radii[0];
    const auto offAxis = [&](const PkCartPoint3D& p) {
      const PkVector3D d(p.x - g.Axis.origin.x, p.y - g.Axis.origin.y, p.z - g.Axis.origin.z);
      const double along = d.x * g.Axis.axisZ.x + d.y * g.Axis.axisZ.y + d.z * g.Axis.axisZ.z;
      const double sq = d.x * d.x + d.y * d.y + d.z * d.z - along * along;
      return std::sqrt(std::max(sq, 0.0));
    };
    for (const PkCurveEdge* e : edges) {
      if (!e || !e->IsStraight() || e->GetMetricLength() <= tolerance) continue;
      PkCartPoint3D a, b;
      e->Point(e->GetTMin(), a);
      e->Point(e->GetTMax(), b);
      if (offAxis(a) <= tolerance && offAxis(b) <= tolerance) return true;
    }
    return false;
  };
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [&](const Group& g) {
                                return round(g) ||
                                       (g.Radii.size() < radii && !(closed && g.Radii.size() == 1 && edgeOnAxis(g)));
                              }),
               groups.end());
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    const double pa[] = {a.Point.x, a.Point.y, a.Point.z}, pb[] = {b.Point.x, b.Point.y, b.Point.z};
    for (int k = 0; k < 3; ++k)
      if (std::abs(pa[k] - pb[k]) > 1e-6) return pa[k] < pb[k];
    return false;
  });
  std::vector<std::vector<int>> r;
  for (Group& g : groups) r.push_back(std::move(g.Faces));
  return r;
}

std::vector<std::vector<int>> BodyBends(zrapi::IApplication& app, int body) {
  const std::vector<zrapi::IBodyPtr> bodies = ActiveBodies(app);
  if (body < 0 || static_cast<std::size_t>(body) >= bodies.size()) return {};
  return BodyBends(bodies[static_cast<std::size_t>(body)].Get());
}

int BendBody(zrapi::IApplication& app, const Description& d) {
  std::vector<zrapi::IBodyPtr> bodies = ActiveBodies(app);
  if (bodies.empty()) return -1;
  if (!d.OfBody.empty()) return NamedBody(bodies, d.OfBody);
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (!BodyBends(bodies[i].Get()).empty()) return static_cast<int>(i);
  return 0;
}

bool Resolve(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentBend, int currentBody,
             std::vector<std::string>& paths, std::string& error, std::vector<double>* heights) {
  paths.clear();
  if (heights) heights->clear();
  const std::string what = d.What == Description::Face    ? "face"
                           : d.What == Description::Faces ? "faces"
                           : d.What == Description::Patch ? "patch"
                           : d.What == Description::Edge  ? "edge"
                                                          : "body";
  auto fail = [&](const std::string& why) {
    error = "pick " + what + " " + d.Text + ": " + why;
    return false;
  };
  std::vector<zrapi::IBodyPtr> bodies = ActiveBodies(app);
  if (bodies.empty()) return fail("the active document has no part with bodies");
  std::vector<int> bodyIndices;
  if (d.Hole) {
    if (!currentBend) return fail("\"hole\" is only known inside for-each-hole");
    bodyIndices = {currentBody};
  } else if (d.Bend == -1) {
    if (!currentBend) return fail("\"bend\" without a number is only known inside for-each-bend");
    bodyIndices = {currentBody};
  } else if (!d.OfBody.empty()) {
    const int b = NamedBody(bodies, d.OfBody);
    if (b < 0) return fail("no body \"" + d.OfBody + "\"");
    bodyIndices = {b};
  } else {
    for (std::size_t i = 0; i < bodies.size(); ++i) bodyIndices.push_back(static_cast<int>(i));
  }
  if (d.What == Description::Body) {
    if (d.OfBody.empty()) return fail("which body: NAME or rightmost");
    paths.push_back("body:" + std::to_string(bodyIndices[0]));
    return true;
  }

  if (d.What == Description::Edge) {
    struct EdgeFacts {
      int Body, Index;
      double Length, MidZ, MidX;
    };
    std::vector<EdgeFacts> found;
    for (int b : bodyIndices) {
      std::vector<zrapi::IEdgePtr> edges = bodies[static_cast<std::size_t>(b)]->GetEdges();
      for (std::size_t i = 0; i < edges.size(); ++i) {
        zrapi::IEdge* e = edges[i].Get();
        if ((d.Kind == "linear" && !e->IsStraight()) || (d.Kind == "circular" && !e->IsCircle())) continue;
        if (d.Kind != "any" && d.Kind != "linear" && d.Kind != "circular") continue;
        zrapi::IMathCurve3DPtr c = e->GetCurve();
        double x = 0, y = 0, z = 0;
        if (c) c->GetPoint((c->GetParamMin() + c->GetParamMax()) / 2, x, y, z);
        found.push_back({b, static_cast<int>(i), e->GetLength(1), z, x});
      }
    }
    for (const std::string& x : d.Extremes) {
      const bool size = x == "largest" || x == "smallest", across = x == "leftmost" || x == "rightmost";
      KeepExtreme(found, [&](const EdgeFacts& f) { return size ? f.Length : across ? f.MidX : f.MidZ; },
                  x == "largest" || x == "highest" || x == "rightmost", size ? 1e-6 : 0);
    }
    if (found.empty()) return fail("no edge matches");
    if (found.size() > 1) return fail(std::to_string(found.size()) + " edges match, one is asked for");
    paths.push_back("edge:" + std::to_string(found[0].Body) + ":" + std::to_string(found[0].Index));
    return true;
  }

  struct Found {
    int Body;
    FaceFacts Facts;
    const PkFace* Face;
  };
  std::vector<Found> found;
  const auto asks = [&](const char* a, const char* b) {
    return std::find(d.Extremes.begin(), d.Extremes.end(), a) != d.Extremes.end() ||
           std::find(d.Extremes.begin(), d.Extremes.end(), b) != d.Extremes.end();
  };
  const bool needKind = d.Kind != "any" || d.NormalAxis >= 0 || d.HasRadius;
  const bool needCentre = heights || asks("highest", "lowest") || asks("leftmost", "rightmost");
  for (int b : bodyIndices) {
    PkSolid* solid = SolidOf(bodies[static_cast<std::size_t>(b)].Get());
    if (!solid) continue;
    std::vector<int> only;
    bool restricted = false;
    if (d.Bend == -1 || d.Hole) {
      only = *currentBend;
      restricted = true;
    } else if (d.Bend > 0) {
      std::vector<std::vector<int>> bends = BodyBends(bodies[static_cast<std::size_t>(b)].Get());
      if (static_cast<std::size_t>(d.Bend) <= bends.size()) only = bends[static_cast<std::size_t>(d.Bend) - 1];
      restricted = true;
    }
    for (std::size_t i = 0; i < solid->GetFacesCount(); ++i) {
      if (restricted && std::find(only.begin(), only.end(), static_cast<int>(i)) == only.end()) continue;
      const PkFace* f = solid->GetFace(i);
      if (!f) continue;
      FaceFacts facts = Facts(*f, static_cast<int>(i), needKind, needCentre);
      if (d.Kind != "any" && facts.Kind != d.Kind) continue;
      if (d.NormalAxis >= 0) {
        if (!facts.HasNormal) continue;
        const double n[] = {facts.Normal.x, facts.Normal.y, facts.Normal.z};
        bool ok = true;
        for (int k = 0; k < 3; ++k)
          if (std::abs(n[k] - (k == d.NormalAxis ? d.NormalSign : 0)) > 1e-6) ok = false;
        if (!ok) continue;
      }
      if (d.HasRadius && (!facts.HasRadius || std::abs(facts.Radius - d.Radius) > 1e-6)) continue;
      found.push_back({b, facts, f});
    }
  }
  // The faces `joined` may add: those of the kind, normal and body asked for.
  const std::vector<Found> matching = found;
  bool joined = false;
  for (const std::string& x : d.Extremes) {
    if (x == "inside") {
      KeepInside(found);
      continue;
    }
    if (x == "filled") {
      // The faces in the holes of those found, with their pieces.
      std::vector<Found> fillers;
      for (const Found& f : found)
        for (const Found& g : HoleFillers(*f.Face, matching)) fillers.push_back(g);
      if (!fillers.empty()) {
        fillers = Joined(fillers, matching);
        for (const Found& g : fillers)
          if (std::none_of(found.begin(), found.end(), [&](const Found& f) { return f.Face == g.Face; }))
            found.push_back(g);
      }
      joined = joined || !fillers.empty();
      continue;
    }
    if (x == "joined") {
      if (found.empty()) return fail("no face matches");
      if (d.What == Description::Face && found.size() > 1) {
        // Several faces found before joining are taken when they are pieces
        // of one outline (the two equal flanges of a developed blank, say):
        // the first joins all the others.
        const std::vector<Found> group = Joined(std::vector<Found>{found[0]}, matching);
        for (const Found& f : found)
          if (std::none_of(group.begin(), group.end(), [&](const Found& g) { return g.Face == f.Face; }))
            return fail(std::to_string(found.size()) + " faces of several outlines match before \"joined\", one is asked for");
        found = group;
      } else {
        found = Joined(found, matching);
      }
      joined = true;
      continue;
    }
    if (x == "side") {
      // The faces reached across smooth edges, each after a face it meets,
      // so that a list taking only faces next to those it holds takes them
      // all in turn.
      std::vector<Found> side;
      std::set<std::pair<int, std::size_t>> seen;
      for (const Found& f : found)
        if (seen.insert({f.Body, static_cast<std::size_t>(f.Facts.Index)}).second) side.push_back(f);
      for (std::size_t k = 0; k < side.size(); ++k) {
        const PkSolid* solid = SolidOf(bodies[static_cast<std::size_t>(side[k].Body)].Get());
        for (std::size_t j : SmoothNeighbours(*solid, static_cast<std::size_t>(side[k].Facts.Index)))
          if (seen.insert({side[k].Body, j}).second)
            side.push_back({side[k].Body,
                            Facts(*solid->GetFace(j), static_cast<int>(j), needKind, needCentre),
                            solid->GetFace(j)});
      }
      found = std::move(side);
      continue;
    }
    const bool size = x == "largest" || x == "smallest", across = x == "leftmost" || x == "rightmost";
    if (size)
      for (Found& f : found)
        if (!f.Facts.HasArea) f.Facts.Area = CalculateArea(*f.Face), f.Facts.HasArea = true;
    KeepExtreme(found, [&](const Found& f) { return size ? f.Facts.Area : across ? f.Facts.CentreX : f.Facts.CentreZ; },
                x == "largest" || x == "highest" || x == "rightmost", size ? 1e-6 : 0);
  }
  if (found.empty()) return fail("no face matches");
  if (d.What == Description::Face && found.size() > 1 && !joined)
    return fail(std::to_string(found.size()) + " faces match, one is asked for");
  // Pieces of an outline and the faces in its holes are picked one next to
  // another, as a list that grows from its first face takes them.
  if (joined && found.size() > 1) found = ConnectedOrder(found);
  if (d.What == Description::Patch) {
    std::string path = "patch:" + std::to_string(found[0].Body) + ":";
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (found[i].Body != found[0].Body) return fail("faces of several bodies match, a patch is one body's");
      path += (i ? "," : "") + std::to_string(found[i].Facts.Index);
    }
    paths.push_back(std::move(path));
    if (heights) heights->push_back(found[0].Facts.CentreZ);
    return true;
  }
  for (const Found& f : found) {
    paths.push_back("face:" + std::to_string(f.Body) + ":" + std::to_string(f.Facts.Index));
    if (heights) heights->push_back(f.Facts.CentreZ);
  }
  return true;
}

namespace {

/// Every face the description finds (the `set ... of face` lines take them
/// all and judge them together), an error naming the face otherwise.
bool AllFaces(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentBend, int currentBody,
              std::vector<std::string>& paths, std::string& error) {
  Description all = d;
  all.What = Description::Faces;
  if (Resolve(app, all, currentBend, currentBody, paths, error)) return true;
  const std::string prefix = "pick faces ";
  if (error.rfind(prefix, 0) == 0) error = "face " + error.substr(prefix.size());
  return false;
}

}  // namespace

bool ResolvePlane(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentBend, int currentBody,
                  double normal[3], double& offset, std::string& error) {
  std::vector<std::string> paths;
  if (!AllFaces(app, d, currentBend, currentBody, paths, error)) return false;
  auto fail = [&](const std::string& why) {
    error = "face " + d.Text + ": " + why;
    return false;
  };
  struct Plane {
    PkVector3D Normal;
    double Offset;
  };
  std::vector<Plane> planes;
  const std::vector<zrapi::IBodyPtr> bodies = ActiveBodies(app);
  for (const std::string& p : paths) {
    // "face:B:I"
    const std::size_t colon = p.find(':', 5);
    int b = -1, i = -1;
    if (colon == std::string::npos || !Whole(p.substr(5, colon - 5), b) || !Whole(p.substr(colon + 1), i) || b < 0 ||
        static_cast<std::size_t>(b) >= bodies.size())
      return fail("no face " + p);
    PkSolid* solid = SolidOf(bodies[static_cast<std::size_t>(b)].Get());
    const PkFace* f = solid && i >= 0 && static_cast<std::size_t>(i) < solid->GetFacesCount()
                          ? solid->GetFace(static_cast<std::size_t>(i))
                          : nullptr;
    PkPlacement3D place;
    if (!f || !f->IsPlanar(1e-8) || !f->GetPlanePlacement(place)) return fail("the face " + p + " is not planar");
    const PkVector3D& n = place.GetAxisZ();
    const PkCartPoint3D& o = place.GetOrigin();
    planes.push_back({n, n.x * o.x + n.y * o.y + n.z * o.z});
  }
  for (const Plane& p : planes)
    if (!Parallel(p.Normal, planes[0].Normal))
      return fail(std::to_string(planes.size()) + " faces of planes that are not parallel match, one is asked for");
  // Of both sides, the one whose normal's largest component is positive
  // (the first of equal ones in x, y, z order).
  const PkVector3D& n0 = planes[0].Normal;
  const double c[] = {n0.x, n0.y, n0.z};
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::abs(c[k]) > std::abs(c[axis]) + 1e-9) axis = k;
  const auto up = [&](const Plane& p) {
    const double v[] = {p.Normal.x, p.Normal.y, p.Normal.z};
    return v[axis] > 0;
  };
  if (std::any_of(planes.begin(), planes.end(), up))
    planes.erase(std::remove_if(planes.begin(), planes.end(), [&](const Plane& p) { return !up(p); }), planes.end());
  // Of parallel faces on several levels (the flanges of a Z-shaped part),
  // the one furthest along the normal: the part's top once it is turned.
  const Plane& top = *std::max_element(planes.begin(), planes.end(),
                                       [](const Plane& a, const Plane& b) { return a.Offset < b.Offset - 1e-9; });
  normal[0] = top.Normal.x;
  normal[1] = top.Normal.y;
  normal[2] = top.Normal.z;
  offset = top.Offset;
  return true;
}

namespace {

/// The faces a description finds, all of one body, by index; false with
/// `error` when nothing matches or they are of several bodies.
bool FacesOfOneBody(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop, int currentBody,
                    int& body, std::vector<std::size_t>& faces, const PkSolid*& solid, std::string& error) {
  std::vector<std::string> paths;
  if (!AllFaces(app, d, currentLoop, currentBody, paths, error)) return false;
  body = -1;
  faces.clear();
  for (const std::string& p : paths) {
    const std::size_t colon = p.find(':', 5);
    int b = -1, i = -1;
    if (colon == std::string::npos || !Whole(p.substr(5, colon - 5), b) || !Whole(p.substr(colon + 1), i) || i < 0) {
      error = "face " + d.Text + ": no face " + p;
      return false;
    }
    if (body >= 0 && b != body) {
      error = "face " + d.Text + ": faces of several bodies match, the faces of one body are asked for";
      return false;
    }
    body = b;
    faces.push_back(static_cast<std::size_t>(i));
  }
  const std::vector<zrapi::IBodyPtr> bodies = ActiveBodies(app);
  solid = body >= 0 && static_cast<std::size_t>(body) < bodies.size() ? SolidOf(bodies[static_cast<std::size_t>(body)].Get())
                                                                      : nullptr;
  if (!solid) {
    error = "face " + d.Text + ": the faces' body has no kernel body";
    return false;
  }
  return true;
}

struct FaceAt {
  const PkFace* Face;
  std::size_t Index;
  PkCube Box;
};

}  // namespace

/// The edges of a loop that `keep` takes, each as segments the way the
/// loop runs: a straight edge one, a curved one a segment per half
/// millimetre of its length (8 to 256).
template <class Keep>
void AddLoopEdges(const PkLoop* loop, Keep keep, PlanOutline& into) {
  for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
    const PkOrientedEdge* o = loop->GetOrientedEdge(k);
    const PkCurveEdge* e = o->GetCurveEdge();
    if (!e || !e->GetCurve() || !keep(*e)) continue;
    const double t0 = e->GetTMin(), t1 = e->GetTMax();
    const int n = e->IsStraight() ? 1 : std::clamp(static_cast<int>(std::ceil(e->GetMetricLength() / 0.5)), 8, 256);
    const auto at = [&](int i) {
      const double u = static_cast<double>(o->GetOrientation() ? i : n - i) / n;
      PkCartPoint3D p;
      e->Point(t0 + (t1 - t0) * u, p);
      return p;
    };
    PkCartPoint3D p = at(0);
    for (int i = 1; i <= n; ++i) {
      const PkCartPoint3D q = at(i);
      into.push_back({p.x, p.y, q.x, q.y});
      p = q;
    }
  }
}

/// The edges of the outer loop of `f` that `keep` takes, as AddLoopEdges.
template <class Keep>
void AddOuterEdges(const PkFace& f, Keep keep, PlanOutline& into) {
  for (std::size_t l = 0; l < f.GetLoopsCount(); ++l)
    if (f.GetLoop(l)->IsOuter()) AddLoopEdges(f.GetLoop(l), keep, into);
}

bool ResolveHoles(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop, int currentBody,
                  int& body, std::vector<std::vector<int>>& holes, std::string& error, std::vector<HoleAt>* at,
                  HoleOutlines* outlines, bool areas) {
  holes.clear();
  if (at) at->clear();
  if (outlines) *outlines = HoleOutlines();
  std::vector<std::size_t> indices;
  const PkSolid* solid = nullptr;
  if (!FacesOfOneBody(app, d, currentLoop, currentBody, body, indices, solid, error)) return false;
  // The planar faces found, each with its normal.
  std::vector<FaceAt> planar;
  std::map<const PkFace*, PkVector3D> normals;
  for (std::size_t i : indices) {
    const PkFace* f = solid->GetFace(i);
    PkPlacement3D place;
    if (!f || !f->IsPlanar(1e-8) || !f->GetPlanePlacement(place)) continue;
    FaceAt at{f, i, PkCube()};
    f->GetGabarit(at.Box);
    planar.push_back(at);
    normals[f] = place.GetAxisZ();
  }
  const auto sameSide = [&](const PkFace* a, const PkFace* b) {
    const PkVector3D &n = normals.at(a), &m = normals.at(b);
    return n.x * m.x + n.y * m.y + n.z * m.z > 1 - 1e-6;
  };
  // A face with holes lies inside the faces found (its outer loop runs
  // wholly along them): on a strip's top a blank's piece, not the frame
  // round the blanks, whose holes the blanks are.
  std::vector<FaceAt> inside = planar;
  KeepInside(inside);
  std::set<const PkFace*> holders;
  for (const FaceAt& f : inside) holders.insert(f.Face);
  // A hole's face: its outer loop runs along the rim of a hole of such a
  // face, and along its own pieces.
  std::map<const PkFace*, const PkFace*> hostOf;
  for (const FaceAt& g : planar) {
    const PkFace* host = nullptr;
    bool filler = true;
    for (std::size_t l = 0; l < g.Face->GetLoopsCount() && filler; ++l) {
      const PkLoop* loop = g.Face->GetLoop(l);
      if (!loop->IsOuter()) continue;
      for (std::size_t k = 0; k < loop->GetEdgesCount() && filler; ++k) {
        const PkCurveEdge* e = loop->GetOrientedEdge(k)->GetCurveEdge();
        const PkFace* h = e ? Across(*e, g.Face) : nullptr;
        if (!h || h == g.Face || !normals.count(h) || !sameSide(g.Face, h)) filler = false;
        else if (!OnOuterLoop(*h, e)) {  // the rim of a hole of h
          if (!holders.count(h)) filler = false;
          else if (!host) host = h;
        }
      }
    }
    if (filler && host) hostOf[g.Face] = host;
  }
  // The outline of each holed face: it and the pieces joined to it.
  std::vector<FaceAt> hosts, fillers;
  for (const FaceAt& f : planar) {
    if (hostOf.count(f.Face)) fillers.push_back(f);
    for (const auto& [g, h] : hostOf)
      if (h == f.Face) {
        hosts.push_back(f);
        break;
      }
  }
  if (hosts.empty()) return true;
  std::vector<FaceAt> others;
  for (const FaceAt& f : planar)
    if (!hostOf.count(f.Face)) others.push_back(f);
  const auto leftOf = [](const std::vector<FaceAt>& group) {
    double x = std::numeric_limits<double>::infinity();
    for (const FaceAt& f : group) x = std::min(x, f.Box.pmin.x);
    return x;
  };
  const auto boxOf = [](const std::vector<FaceAt>& group) {
    PkCube box = group[0].Box;
    for (const FaceAt& f : group) {
      box.pmin.x = std::min(box.pmin.x, f.Box.pmin.x), box.pmin.y = std::min(box.pmin.y, f.Box.pmin.y);
      box.pmax.x = std::max(box.pmax.x, f.Box.pmax.x), box.pmax.y = std::max(box.pmax.y, f.Box.pmax.y);
    }
    return box;
  };
  std::vector<FaceAt> leftmost;
  std::vector<PkCube> outlineBoxes;
  for (const FaceAt& h : hosts) {
    std::vector<FaceAt> outline = Joined(std::vector<FaceAt>{h}, others);
    if (outlines) outlineBoxes.push_back(boxOf(outline));
    if (leftmost.empty() || leftOf(outline) < leftOf(leftmost) - 1e-6) leftmost = outline;
  }
  std::set<const PkFace*> outline;
  for (const FaceAt& f : leftmost) outline.insert(f.Face);
  if (outlines) {
    // The blank: the outline's edges that part it from the faces round it.
    for (const FaceAt& f : leftmost)
      AddOuterEdges(*f.Face, [&](const PkCurveEdge& e) { return !outline.count(Across(e, f.Face)); },
                    outlines->Blank);
    // The feed: the nearest outline of its size to its right at its y (the
    // outlines of one blank with the same holes stand one step apart).
    const PkCube first = boxOf(leftmost);
    const double w = first.pmax.x - first.pmin.x, h = first.pmax.y - first.pmin.y;
    for (const PkCube& b : outlineBoxes) {
      const double dx = b.pmin.x - first.pmin.x;
      if (dx <= 1e-6 || std::abs(b.pmin.y - first.pmin.y) > 1e-3 || std::abs(b.pmax.x - b.pmin.x - w) > 1e-3 ||
          std::abs(b.pmax.y - b.pmin.y - h) > 1e-3)
        continue;
      ++outlines->Positions;
      if (outlines->Step <= 0 || dx < outlines->Step) outlines->Step = dx;
    }
    PkCube box;
    solid->GetGabarit(box);
    outlines->Thickness = box.pmax.z - box.pmin.z;
  }
  // Its holes, each with the pieces joined to it, by x and then y. The
  // pieces are grouped once: a strip's top has a hole for every blank.
  const std::vector<std::size_t> group = JoinedGroups(fillers);
  std::vector<std::vector<std::size_t>> members;
  for (std::size_t k = 0; k < fillers.size(); ++k) {
    if (group[k] >= members.size()) members.resize(group[k] + 1);
    members[group[k]].push_back(k);
  }
  std::set<std::size_t> seen;
  std::vector<std::pair<PkCartPoint3D, std::vector<int>>> found;
  std::vector<PlanOutline> rims;
  for (std::size_t gi = 0; gi < fillers.size(); ++gi) {
    const FaceAt& g = fillers[gi];
    if (seen.count(group[gi]) || !outline.count(hostOf.at(g.Face))) continue;
    seen.insert(group[gi]);
    std::vector<FaceAt> hole;
    for (std::size_t k : members[group[gi]]) hole.push_back(fillers[k]);
    PkCube box = hole[0].Box;
    std::vector<int> faces;
    for (const FaceAt& f : hole) {
      faces.push_back(static_cast<int>(f.Index));
      box.pmin.x = std::min(box.pmin.x, f.Box.pmin.x);
      box.pmin.y = std::min(box.pmin.y, f.Box.pmin.y);
      box.pmax.x = std::max(box.pmax.x, f.Box.pmax.x);
      box.pmax.y = std::max(box.pmax.y, f.Box.pmax.y);
    }
    found.push_back({PkCartPoint3D((box.pmin.x + box.pmax.x) / 2, (box.pmin.y + box.pmax.y) / 2, 0), faces});
    // Its rim: the edges its pieces share with the face it fills a hole of.
    PlanOutline rim;
    if (outlines)
      for (const FaceAt& f : hole) {
        const PkFace* host = hostOf.at(f.Face);
        AddOuterEdges(*f.Face, [&](const PkCurveEdge& e) { return Across(e, f.Face) == host; }, rim);
      }
    rims.push_back(std::move(rim));
  }
  std::vector<std::size_t> byPlace(found.size());
  for (std::size_t i = 0; i < byPlace.size(); ++i) byPlace[i] = i;
  std::stable_sort(byPlace.begin(), byPlace.end(), [&](std::size_t i, std::size_t j) {
    const PkCartPoint3D &a = found[i].first, &b = found[j].first;
    if (std::abs(a.x - b.x) > 1e-6) return a.x < b.x;
    return a.y < b.y - 1e-6;
  });
  if (outlines)
    for (std::size_t i : byPlace) outlines->Holes.push_back(std::move(rims[i]));
  std::vector<std::pair<PkCartPoint3D, std::vector<int>>> sorted;
  for (std::size_t i : byPlace) sorted.push_back(std::move(found[i]));
  found = std::move(sorted);
  for (auto& h : found) {
    if (at) {
      double area = 0;
      if (areas)
        for (int f : h.second) area += CalculateArea(*solid->GetFace(static_cast<std::size_t>(f)));
      at->push_back({h.first.x, h.first.y, area});
    }
    holes.push_back(std::move(h.second));
  }
  return true;
}

std::vector<std::size_t> LargestApart(const std::vector<HoleAt>& holes) {
  std::vector<std::size_t> order, left(holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) left[i] = i;
  const auto distance = [&](std::size_t a, std::size_t b) {
    return std::hypot(holes[a].X - holes[b].X, holes[a].Y - holes[b].Y);
  };
  while (!left.empty()) {
    // The holes of the largest size left.
    double largest = 0;
    for (std::size_t i : left) largest = std::max(largest, holes[i].Area);
    std::vector<std::size_t> tier;
    for (std::size_t i : left)
      if (holes[i].Area >= 0.95 * largest) tier.push_back(i);
    std::vector<std::size_t> take;
    if (order.empty() && tier.size() > 1) {
      // The first two: the pair furthest apart.
      std::size_t a = tier[0], b = tier[1];
      for (std::size_t i = 0; i < tier.size(); ++i)
        for (std::size_t j = i + 1; j < tier.size(); ++j)
          if (distance(tier[i], tier[j]) > distance(a, b) + 1e-9) a = tier[i], b = tier[j];
      const bool aFirst = std::abs(holes[a].X - holes[b].X) > 1e-6 ? holes[a].X < holes[b].X : holes[a].Y <= holes[b].Y;
      take = aFirst ? std::vector<std::size_t>{a, b} : std::vector<std::size_t>{b, a};
    } else {
      // The one furthest from those taken (the first of its size at once).
      std::size_t best = tier[0];
      double far = -1;
      for (std::size_t i : tier) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t j : order) nearest = std::min(nearest, distance(i, j));
        if (order.empty()) nearest = 0;
        if (nearest > far + 1e-9) far = nearest, best = i;
      }
      take = {best};
    }
    for (std::size_t i : take) {
      order.push_back(i);
      left.erase(std::find(left.begin(), left.end(), i));
    }
  }
  return order;
}

bool ResolveFaceHoles(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop,
                      int currentBody, std::vector<PlanOutline>& holes, double& thickness, std::string& error) {
  holes.clear();
  int body = -1;
  std::vector<std::size_t> faces;
  const PkSolid* solid = nullptr;
  if (!FacesOfOneBody(app, d, currentLoop, currentBody, body, faces, solid, error)) return false;
  for (std::size_t i : faces) {
    const PkFace* f = solid->GetFace(i);
    for (std::size_t l = 0; f && l < f->GetLoopsCount(); ++l)
      if (!f->GetLoop(l)->IsOuter()) {
        holes.emplace_back();
        AddLoopEdges(f->GetLoop(l), [](const PkCurveEdge&) { return true; }, holes.back());
      }
  }
  PkCube box;
  solid->GetGabarit(box);
  thickness = box.pmax.z - box.pmin.z;
  return true;
}

bool ResolveHasHoles(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop,
                     int currentBody, bool& holed, std::string& error) {
  int body = -1;
  std::vector<std::size_t> faces;
  const PkSolid* solid = nullptr;
  if (!FacesOfOneBody(app, d, currentLoop, currentBody, body, faces, solid, error)) return false;
  holed = false;
  for (std::size_t i : faces) {
    const PkFace* f = solid->GetFace(i);
    for (std::size_t l = 0; f && l < f->GetLoopsCount(); ++l)
      if (!f->GetLoop(l)->IsOuter()) holed = true;
  }
  return true;
}

bool ResolveLargerSide(zrapi::IApplication& app, const Description& d, const std::vector<int>& bend, int body,
                       bool& larger, std::string& error) {
  std::vector<std::string> paths;
  if (!AllFaces(app, d, &bend, body, paths, error)) return false;
  auto fail = [&](const std::string& why) {
    error = "face " + d.Text + ": " + why;
    return false;
  };
  const std::vector<zrapi::IBodyPtr> bodies = ActiveBodies(app);
  PkSolid* solid = body >= 0 && static_cast<std::size_t>(body) < bodies.size()
                       ? SolidOf(bodies[static_cast<std::size_t>(body)].Get())
                       : nullptr;
  if (!solid) return fail("the bend's body has no kernel body");
  const std::set<std::size_t> bendFaces(bend.begin(), bend.end());
  std::vector<std::size_t> faces;
  const std::string prefix = "face:" + std::to_string(body) + ":";
  for (const std::string& p : paths) {
    int i = -1;
    if (p.rfind(prefix, 0) != 0 || !Whole(p.substr(prefix.size()), i) || i < 0)
      return fail("the face " + p + " is not of the bend's body");
    if (bendFaces.count(static_cast<std::size_t>(i))) return fail("the face " + p + " is a face of the bend");
    faces.push_back(static_cast<std::size_t>(i));
  }
  // The side of the sheet the face lies on, bend faces included; without
  // them it falls apart into the parts on either side of the bend.
  const std::set<std::size_t> side = SmoothlyJoined(*solid, faces[0], {});
  std::set<std::size_t> out = bendFaces;
  for (std::size_t i = 0; i < solid->GetFacesCount(); ++i)
    if (!side.count(i)) out.insert(i);
  std::vector<std::set<std::size_t>> parts;
  std::vector<double> areas;
  std::set<std::size_t> seen;
  for (std::size_t i : side) {
    if (out.count(i) || seen.count(i)) continue;
    parts.push_back(SmoothlyJoined(*solid, i, out));
    double area = 0;
    for (std::size_t j : parts.back()) {
      seen.insert(j);
      area += CalculateArea(*solid->GetFace(j));
    }
    areas.push_back(area);
  }
  const auto partOf = [&](std::size_t face) {
    for (std::size_t k = 0; k < parts.size(); ++k)
      if (parts[k].count(face)) return k;
    return parts.size();
  };
  const std::size_t part = partOf(faces[0]);
  for (std::size_t f : faces)
    if (partOf(f) != part)
      return fail(std::to_string(faces.size()) + " faces match and lie in different parts across the bend");
  const double greatest = *std::max_element(areas.begin(), areas.end());
  larger = areas[part] >= greatest - 1e-6 * std::max(1.0, greatest);
  return true;
}

}  // namespace zrhost
