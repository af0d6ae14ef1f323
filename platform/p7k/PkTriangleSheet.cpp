// A sheet of planar triangles built from an indexed mesh: one vertex per
// point, one edge per pair of points, one face per triangle.
#include "platform/p7k/PkTriangleSheet.h"

#include "platform/p7k/PkTopoImpl.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <unordered_map>

namespace {

// One entry per pair of points in TriangleSheet's edge table. The first triangle side to reach the
// pair builds the edge, and later ones use that same edge again, which is what makes neighbouring
// faces share it.
struct TEdgeUse {
  TopoDS_Edge edge;  ///< runs from the lower point index to the higher
  // Counts triangle sides, with no upper limit: 1 means a border, 2 a normal joint, and 3 or more
  // keeps the sheet from counting as closed.
  int uses = 0;
  // Index into the faces built so far, not into the input triangles.
  std::size_t firstFace = 0;
};

/// The body of a sheet: the faces of each group make one shell (closed when
/// `closed` and there is one), several shells one compound; face k is named
/// [.., 1, k].
PkSolid* SheetBody(const std::vector<TopoDS_Face>& faces, const std::vector<std::vector<std::size_t>>& groups,
                   bool closed, const PkSNameMaker& names) {
  // At least one group is needed, because the body starts from the first shell. Both callers give
  // up before this point when they have no face.
  BRep_Builder builder;
  std::vector<TopoDS_Shape> shells;
  for (const std::vector<std::size_t>& members : groups) {
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (std::size_t i : members) builder.Add(shell, faces[i]);
    // With two or more groups no shell gets the closed flag, even if each one is closed by itself.
    shell.Closed(closed && groups.size() == 1);
    shells.push_back(shell);
  }
  TopoDS_Shape body = shells.front();
  if (shells.size() > 1) {
    TopoDS_Compound c;
    builder.MakeCompound(c);
    for (const TopoDS_Shape& s : shells) builder.Add(c, s);
    body = c;
  }
  // The faces go in as a separate list in the caller's order, and the naming loop below relies on
  // GetFace(i) being faces[i].
  PkSolid* result = PkTopoAccess::NewSolid(body, faces);
  for (std::size_t i = 0; i < faces.size(); ++i)
    result->GetFace(i)->SetName(names.MakeName({1, static_cast<SimpleName>(i)}));
  return result;
}

}  // namespace

// Each usable triangle becomes a planar face, and the faces are then grouped into shells through
// their shared edges. Triangles that give no face are listed in `skipped`, if it is given, and do
// not stop the rest. An index outside the points is a parameter error, and a sheet with no face
// left returns rt_Error with a null result.
PkResultType TriangleSheet(const std::vector<PkCartPoint3D>& points,
                           const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                           const PkVector3D* normal, const PkSNameMaker& names, PkSolid*& result,
                           std::vector<std::size_t>* skipped) {
  PkOperation operation("TriangleSheet");
  result = nullptr;
  PkResultType res = rt_Error;
  for (const auto& t : triangles)
    for (std::int32_t v : t)
      if (v < 0 || static_cast<std::size_t>(v) >= points.size()) return operation.Done(rt_ParameterError);
  PkGuard([&] {
    BRep_Builder builder;
    std::vector<TopoDS_Vertex> vertices(points.size());
    // Makes a point's vertex on first use, so points that no triangle uses get none. The vector
    // has its full size from the start, so the returned references stay valid while further
    // vertices are made.
    auto vertex = [&](std::int32_t i) -> const TopoDS_Vertex& {
      TopoDS_Vertex& v = vertices[static_cast<std::size_t>(i)];
      if (v.IsNull()) {
        const PkCartPoint3D& p = points[static_cast<std::size_t>(i)];
        builder.MakeVertex(v, gp_Pnt(p.x, p.y, p.z), Precision::Confusion());
      }
      return v;
    };
    std::unordered_map<std::uint64_t, TEdgeUse> edges;
    edges.reserve(triangles.size() * 2);
    std::vector<TopoDS_Face> faces;
    faces.reserve(triangles.size());
    std::vector<std::size_t> parent;  // connected faces, by union-find
    parent.reserve(triangles.size());
    // Finds the root of a face's group. Each step also points the entry at its grandparent, which
    // shortens the path for later calls.
    std::function<std::size_t(std::size_t)> find = [&](std::size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    // The caller's tolerance can raise the limit but not bring it below the modeller's own point
    // tolerance.
    const double tol = std::max(tolerance, Precision::Confusion());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      std::array<std::int32_t, 3> I = triangles[t];
      gp_Pnt P[3];
      for (int k = 0; k < 3; ++k) {
        const PkCartPoint3D& p = points[static_cast<std::size_t>(I[k])];
        P[k] = gp_Pnt(p.x, p.y, p.z);
      }
      const gp_Vec a(P[0], P[1]), b(P[0], P[2]);
      gp_Vec n = a.Crossed(b);
      // For sides 3, 4 and 5 the cross product has length 12, and 12 / 5 = 2.4 is the height over
      // the longest side. The shortest side is tested first, so three coinciding points are
      // skipped before the division by a zero length.
      const double longest = std::max({a.Magnitude(), b.Magnitude(), P[1].Distance(P[2])});
      const double shortest = std::min({a.Magnitude(), b.Magnitude(), P[1].Distance(P[2])});
      // Twice the area over the longest side is the least height of the triangle.
      if (shortest < tol || n.Magnitude() / longest < tol) {
        // Skipping makes face numbers and triangle numbers differ: if triangle 1 of 0 to 3 is left
        // out, face 1 comes from triangle 2. Callers need this list to map one to the other.
        if (skipped) skipped->push_back(t);
        continue;
      }
      n.Normalize();
      gp_Dir N(n);
      // A given normal decides both the winding and the plane's direction; without one, the
      // triangle's own point order does.
      if (normal) {
        const gp_Dir want(normal->x, normal->y, normal->z);
        if (n.Dot(gp_Vec(want)) < 0) {
          // Indices and positions are swapped together so that P[k] stays the position of point
          // I[k]; P[0] and P[1] set the plane's origin and X direction below.
          std::swap(I[1], I[2]);
          std::swap(P[1], P[2]);
        }
        N = want;
      }
      // The index the face will have once it is added at the end of this round. Its union-find
      // entry must exist before the edge loop, which already calls find(f).
      const std::size_t f = faces.size();
      parent.push_back(f);
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (int k = 0; k < 3; ++k) {
        const std::int32_t from = I[k], to = I[(k + 1) % 3];
        // The lower index fills the high 32 bits, so both directions give one key: sides 5 to 2
        // and 2 to 5 both become (2 << 32) | 5. The index check at the top rules out negative
        // values.
        const std::uint64_t key = (static_cast<std::uint64_t>(std::min(from, to)) << 32) |
                                  static_cast<std::uint32_t>(std::max(from, to));
        TEdgeUse& use = edges[key];
        if (use.edge.IsNull()) {
          // Built from the lower to the higher index whatever way this triangle runs, so that
          // `from < to` alone tells below whether the wire needs it reversed. The two indices
          // differ here, since a triangle with a repeated point has a zero side and was skipped.
          use.edge = BRepLib_MakeEdge(vertex(std::min(from, to)), vertex(std::max(from, to))).Edge();
          use.firstFace = f;
        } else {
          // Later users of an edge join the group of its first user, so faces linked through a
          // chain of shared edges end up under one root.
          parent[find(f)] = find(use.firstFace);
        }
        ++use.uses;
        builder.Add(wire, from < to ? use.edge : TopoDS::Edge(use.edge.Reversed()));
      }
      // Adding edges through the builder does not set this flag, so it is set by hand once all
      // three sides are in.
      wire.Closed(Standard_True);
      BRepBuilderAPI_MakeFace face(gp_Pln(gp_Ax3(P[0], N, gp_Dir(gp_Vec(P[0], P[1])))), wire, Standard_True);
      if (!face.IsDone()) {
        parent.pop_back();
        if (skipped) skipped->push_back(t);
        continue;
      }
      faces.push_back(face.Face());
    }
    // Leaves `res` at rt_Error and `result` null.
    if (faces.empty()) return;
    // The faces of each connected group make one shell.
    std::map<std::size_t, std::vector<std::size_t>> groups;
    // Faces are visited in rising order, so each group lists its members in rising order too.
    for (std::size_t i = 0; i < faces.size(); ++i) groups[find(i)].push_back(i);
    // A tetrahedron passes, with 4 faces and 6 edges used twice each. One border edge, or one edge
    // with three faces, is enough to fail.
    const bool closed = std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second.uses == 2; });
    // The wires hold the edges and points now: the look-up tables go before
    // the body's own records are made.
    decltype(edges)().swap(edges);
    // Swapping with an empty temporary gives the memory back, which clear() need not do. The
    // groups and the closed flag had to be worked out first, because they read these tables.
    std::vector<TopoDS_Vertex>().swap(vertices);
    std::vector<std::size_t>().swap(parent);
    std::vector<std::vector<std::size_t>> shells;
    shells.reserve(groups.size());
    for (auto& g : groups) shells.push_back(std::move(g.second));
    result = SheetBody(faces, shells, closed, names);
    res = rt_Success;
  });
  return operation.Done(res);
}

namespace {

constexpr double kTwoPi = 6.283185307179586476925;

/// Distance between the segments ab and cd in the plane.
double SegmentDistance(const double* a, const double* b, const double* c, const double* d) {
  auto cross = [](const double* o, const double* p, const double* q) {
    return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]);
  };
  // Signed areas that tell on which side of one segment the ends of the other lie. For a(0,0),
  // b(2,0), c(1,-1), d(1,1) they are -2, 2, 2 and -2: both pairs differ in sign, so the segments
  // cross and the distance is 0. Segments that only touch give a zero here and get their 0 from
  // the end point distances below.
  const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0.0;
  // Distance from p to the nearest point of the segment. Clamping t keeps that point between the
  // ends, and a segment of no length is treated as its start point.
  auto toSegment = [](const double* p, const double* s, const double* e) {
    const double ex = e[0] - s[0], ey = e[1] - s[1], l2 = ex * ex + ey * ey;
    double t = l2 > 0 ? ((p[0] - s[0]) * ex + (p[1] - s[1]) * ey) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p[0] - s[0] - t * ex, p[1] - s[1] - t * ey);
  };
  // Two segments that do not cross are nearest to each other at an end point of one of them, so
  // four point distances are enough.
  return std::min({toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)});
}

/// The point inside the closed polygon (even-odd rule).
bool Inside(const double* p, const std::vector<std::int32_t>& loop, const std::vector<double>& uv) {
  bool in = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const double* a = &uv[2 * static_cast<std::size_t>(loop[i])];
    const double* b = &uv[2 * static_cast<std::size_t>(loop[j])];
    // Flips for each side that a ray from p towards larger first coordinates crosses. Counting
    // just one end of a side as above p makes a corner at p's height count correctly, and it skips
    // level sides, whose division would be by zero.
    if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
  }
  return in;
}

// Signed area by the shoelace sum: positive for a counter-clockwise loop, negative for a clockwise
// one. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1. The sign later tells
// outer loops from holes.
double LoopArea(const std::vector<std::int32_t>& loop, const std::vector<double>& uv) {
  double a = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const double* p = &uv[2 * static_cast<std::size_t>(loop[i])];
    const double* q = &uv[2 * static_cast<std::size_t>(loop[(i + 1) % loop.size()])];
    a += p[0] * q[1] - p[1] * q[0];
  }
  return a / 2;
}

// A closed outline given by its corners; the last point joins back to the first without being
// repeated. `area` is signed as LoopArea returns it, and `kept` turns false for a small pocket
// that the face will cover.
struct TLoop {
  std::vector<std::int32_t> points;
  double area = 0;
  bool kept = true;
};

}  // namespace

// Replaces a flat mesh by one face per connected piece, each in a shell of its own. The triangles
// are flattened into plane coordinates, wound alike and reduced to their outline edges, which are
// traced into loops and checked before any face is built. Each refusal on the way returns from the
// guarded block with `res` still rt_Error and `result` null.
PkResultType JoinPlanarSheet(const std::vector<PkCartPoint3D>& points,
                             const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                             const PkVector3D& normal, const PkSNameMaker& names, PkSolid*& result) {
  PkOperation operation("JoinPlanarSheet");
  result = nullptr;
  for (const auto& t : triangles)
    for (std::int32_t v : t)
      if (v < 0 || static_cast<std::size_t>(v) >= points.size()) return operation.Done(rt_ParameterError);
  if (triangles.empty()) return operation.Done(rt_Error);
  PkResultType res = rt_Error;
  PkGuard([&] {
    const double tol = std::max(tolerance, Precision::Confusion());
    // The plane passes through the first corner of the first triangle, so the flatness test
    // measures from that point and not from a best fit.
    const PkCartPoint3D& o = points[static_cast<std::size_t>(triangles[0][0])];
    const gp_Pnt O(o.x, o.y, o.z);
    const gp_Ax3 axes(O, gp_Dir(normal.x, normal.y, normal.z));
    const gp_Vec N(axes.Direction()), U(axes.XDirection()), V(axes.YDirection());
    // The points in the plane's own coordinates (counter-clockwise seen from
    // the normal is positive); a point off the plane refuses the sheet.
    const std::size_t np = points.size();
    std::vector<double> uv(2 * np, 0.0);
    std::vector<char> used(np, 0);
    for (const auto& t : triangles)
      for (std::int32_t i : t) {
        const auto k = static_cast<std::size_t>(i);
        if (used[k]) continue;
        used[k] = 1;
        const gp_Vec w(O, gp_Pnt(points[k].x, points[k].y, points[k].z));
        if (std::fabs(w.Dot(N)) > tol) return;
        uv[2 * k] = w.Dot(U);
        uv[2 * k + 1] = w.Dot(V);
      }
    const std::size_t nt = triangles.size();
    // Twice the signed area of a triangle in plane coordinates, positive when it runs
    // counter-clockwise as seen from the normal.
    auto area2 = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
      const double* A = &uv[2 * static_cast<std::size_t>(a)];
      const double* B = &uv[2 * static_cast<std::size_t>(b)];
      const double* C = &uv[2 * static_cast<std::size_t>(c)];
      return (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]);
    };
    auto key = [](std::int32_t a, std::int32_t b) {
      return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
    };
    // The triangles around each edge; more than two refuse the sheet.
    std::unordered_map<std::uint64_t, std::array<std::int64_t, 2>> around;
    around.reserve(nt * 2);
    for (std::size_t t = 0; t < nt; ++t)
      for (int k = 0; k < 3; ++k) {
        // -1 marks a free place. A triangle that names a point twice, such as (a, a, b), meets the
        // edge ab twice and so takes both places itself if they are free; the winding walk below
        // then refuses the sheet.
        auto [it, fresh] = around.try_emplace(key(triangles[t][k], triangles[t][(k + 1) % 3]),
                                              std::array<std::int64_t, 2>{-1, -1});
        if (fresh) it->second[0] = static_cast<std::int64_t>(t);
        else if (it->second[1] < 0) it->second[1] = static_cast<std::int64_t>(t);
        else return;
      }
    // One winding through shared edges over each connected set, turned so
    // that most of its area faces the normal; a set that cannot be wound
    // one way refuses the sheet.
    std::vector<std::array<std::int32_t, 3>> wound(triangles);
    // The connected set of each triangle, -1 until the walk reaches it. The number also indexes
    // setArea and setFolded.
    std::vector<int> set(nt, -1);
    std::vector<double> setArea, setFolded;
    // True when the triangle runs along the side from a to b in that direction.
    auto runs = [](const std::array<std::int32_t, 3>& t, std::int32_t a, std::int32_t b) {
      for (int k = 0; k < 3; ++k)
        if (t[k] == a && t[(k + 1) % 3] == b) return true;
      return false;
    };
    for (std::size_t s0 = 0; s0 < nt; ++s0) {
      if (set[s0] >= 0) continue;
      const int id = static_cast<int>(setArea.size());
      std::vector<std::size_t> members{s0}, queue{s0};
      set[s0] = id;
      while (!queue.empty()) {
        const std::size_t t = queue.back();
        queue.pop_back();
        for (int k = 0; k < 3; ++k) {
          const std::int32_t a = wound[t][k], b = wound[t][(k + 1) % 3];
          // The entry exists whatever has been turned, since swapping two corners changes the
          // direction of the sides but not their keys.
          const auto& two = around[key(a, b)];
          const std::int64_t other = two[0] == static_cast<std::int64_t>(t) ? two[1] : two[0];
          if (other < 0) continue;
          const auto u = static_cast<std::size_t>(other);
          if (set[u] < 0) {
            set[u] = id;
            // Two triangles wound alike run their common side in opposite directions. Next to
            // (0,1,2), the triangle (1,2,3) also runs 1 to 2, so it becomes (1,3,2), which runs 2
            // to 1.
            if (runs(wound[u], a, b)) std::swap(wound[u][1], wound[u][2]);
            members.push_back(u);
            queue.push_back(u);
          } else if (runs(wound[u], a, b)) {
            // Both triangles already have their winding and still run the side the same way, as
            // happens on a Moebius band.
            return;
          }
        }
      }
      double positive = 0, negative = 0;
      for (std::size_t t : members) {
        const double a = area2(wound[t][0], wound[t][1], wound[t][2]);
        (a > 0 ? positive : negative) += std::fabs(a) / 2;
      }
      // Turning the whole set keeps its shared sides opposed. With 30 facing the normal and 70
      // facing away, the turn leaves 70 positive and 30 counted as folded.
      if (negative > positive) {
        for (std::size_t t : members) std::swap(wound[t][1], wound[t][2]);
        std::swap(positive, negative);
      }
      setArea.push_back(positive + negative);
      setFolded.push_back(negative);
    }
    // Folds of at most 1 % of their set are left out; a triangle too thin to
    // tell its side stays as wound.
    std::vector<char> kept(nt, 1);
    // Same height test as in TriangleSheet, in plane coordinates; the check for a zero longest
    // side comes first to avoid dividing by it.
    auto thin = [&](const std::array<std::int32_t, 3>& t) {
      double longest = 0;
      for (int k = 0; k < 3; ++k) {
        const double* a = &uv[2 * static_cast<std::size_t>(t[k])];
        const double* b = &uv[2 * static_cast<std::size_t>(t[(k + 1) % 3])];
        longest = std::max(longest, std::hypot(b[0] - a[0], b[1] - a[1]));
      }
      return longest <= 0 || std::fabs(area2(t[0], t[1], t[2])) / longest < tol;
    };
    for (std::size_t t = 0; t < nt; ++t) {
      if (thin(wound[t]) || area2(wound[t][0], wound[t][1], wound[t][2]) > 0) continue;
      // The limit is on the set's total and not on the single triangle: in a set of area 200,
      // folds of 1.5 together are dropped, while folds of 3 refuse the sheet.
      if (setFolded[static_cast<std::size_t>(set[t])] > 0.01 * setArea[static_cast<std::size_t>(set[t])]) return;
      kept[t] = 0;
    }
    // Pieces: the kept triangles joined through shared edges; the outline
    // is made of the edges no other kept triangle runs back along.
    std::unordered_map<std::uint64_t, std::int64_t> directed;
    directed.reserve(nt * 3);
    for (std::size_t t = 0; t < nt; ++t)
      if (kept[t])
        for (int k = 0; k < 3; ++k) {
          const std::int32_t a = wound[t][k], b = wound[t][(k + 1) % 3];
          // Unlike `key`, this one keeps the direction: a to b and b to a are two entries. Each
          // has one triangle at most, because the winding made sharing triangles run opposite
          // ways.
          directed[(static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b)] =
              static_cast<std::int64_t>(t);
        }
    std::vector<std::size_t> parent(nt);
    std::iota(parent.begin(), parent.end(), 0);
    std::function<std::size_t(std::size_t)> find = [&](std::size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    // An outline edge leaving a point; `used` is set once a loop has taken it.
    struct TOut {
      std::int32_t to;
      bool used;
    };
    std::unordered_map<std::int32_t, std::vector<TOut>> outline;
    std::vector<std::pair<std::int32_t, std::int32_t>> outlineEdges;
    for (std::size_t t = 0; t < nt; ++t)
      if (kept[t])
        for (int k = 0; k < 3; ++k) {
          const std::int32_t a = wound[t][k], b = wound[t][(k + 1) % 3];
          // Triangles (0,1,2) and (0,2,3) cancel along 2 to 0 and 0 to 2. What is left is 0-1,
          // 1-2, 2-3, 3-0, still in winding order, so the piece lies to the left of each outline
          // edge.
          const auto back = directed.find((static_cast<std::uint64_t>(static_cast<std::uint32_t>(b)) << 32) |
                                          static_cast<std::uint32_t>(a));
          if (back != directed.end()) {
            parent[find(t)] = find(static_cast<std::size_t>(back->second));
          } else {
            outline[a].push_back({b, false});
            outlineEdges.emplace_back(a, b);
          }
        }
    // Each point belongs to one piece: pieces that touch refuse the sheet.
    std::vector<std::int64_t> pieceOfPoint(np, -1);
    std::map<std::size_t, int> pieceIndex;
    std::vector<double> pieceArea;
    for (std::size_t t = 0; t < nt; ++t) {
      if (!kept[t]) continue;
      // Pieces are numbered by their first kept triangle. That number later becomes the face's
      // index and so part of its name, which makes the names follow the order of the input.
      const auto [it, fresh] = pieceIndex.try_emplace(find(t), static_cast<int>(pieceArea.size()));
      if (fresh) pieceArea.push_back(0.0);
      const int piece = it->second;
      pieceArea[static_cast<std::size_t>(piece)] += area2(wound[t][0], wound[t][1], wound[t][2]) / 2;
      for (std::int32_t v : wound[t]) {
        std::int64_t& p = pieceOfPoint[static_cast<std::size_t>(v)];
        if (p >= 0 && p != piece) return;
        p = piece;
      }
    }
    if (pieceArea.empty()) return;
    // The loops: from each point of the outline on along the edge met
    // first turning clockwise from the way back, which keeps the piece on
    // the left and parts loops meeting at a point.
    std::vector<std::vector<TLoop>> loops(pieceArea.size());
    for (const auto& edge : outlineEdges) {
      const std::int32_t a0 = edge.first, b0 = edge.second;
      // Each outline edge is tried as a start, and those already taken by an earlier loop are
      // passed over. So holes are found as well as outer loops.
      std::vector<TOut>& first = outline[a0];
      auto start = std::find_if(first.begin(), first.end(), [b0](const TOut& e) { return e.to == b0; });
      if (start->used) continue;
      start->used = true;
      TLoop loop;
      loop.points.push_back(a0);
      std::int32_t from = a0, at = b0;
      for (;;) {
        const double* p = &uv[2 * static_cast<std::size_t>(at)];
        const double* q = &uv[2 * static_cast<std::size_t>(from)];
        const double back = std::atan2(q[1] - p[1], q[0] - p[0]);
        TOut* next = nullptr;
        double best = 0;
        for (TOut& e : outline[at]) {
          // Back at the start, its first edge closes the loop if it is the one met.
          if (e.used && !(at == a0 && e.to == b0)) continue;
          const double* r = &uv[2 * static_cast<std::size_t>(e.to)];
          // Clockwise angle from the way back to this edge, brought into the range above 0 up to a
          // full turn, so going straight back comes last. Arriving from the west, back is pi: an
          // edge to the north turns pi/2, one to the south 3pi/2, and the north one is taken.
          double turn = back - std::atan2(r[1] - p[1], r[0] - p[0]);
          while (turn <= 0) turn += kTwoPi;
          while (turn > kTwoPi) turn -= kTwoPi;
          if (!next || turn < best) next = &e, best = turn;
        }
        if (!next) return;
        // Coming through the start point is not enough to close the loop: only meeting its first
        // edge again does. Otherwise the walk goes on, and the loop is parted at that point below.
        if (at == a0 && next->to == b0) break;
        loop.points.push_back(at);
        if (loop.points.size() > outlineEdges.size()) return;
        next->used = true;
        from = at;
        at = next->to;
      }
      // A loop through a point twice parts there: the stretch between the
      // two passes is a loop of its own (an inlet closed but for that
      // point, or a hole touching the outline).
      std::vector<TLoop>& own = loops[static_cast<std::size_t>(pieceOfPoint[static_cast<std::size_t>(a0)])];
      for (bool parted = true; parted;) {
        parted = false;
        std::unordered_map<std::int32_t, std::size_t> seen;
        for (std::size_t j = 0; j < loop.points.size() && !parted; ++j) {
          const auto [it, fresh] = seen.try_emplace(loop.points[j], j);
          if (fresh) continue;
          TLoop part;
          // In 1,2,3,4,2,5 the second 2 parts off 2,3,4 and leaves 1,2,5. The part has no repeated
          // point itself, because the scan stops at the first repeat. Erasing shifts the positions
          // held in `seen`, so the scan starts again with an empty map.
          part.points.assign(loop.points.begin() + static_cast<std::ptrdiff_t>(it->second),
                             loop.points.begin() + static_cast<std::ptrdiff_t>(j));
          part.area = LoopArea(part.points, uv);
          own.push_back(std::move(part));
          loop.points.erase(loop.points.begin() + static_cast<std::ptrdiff_t>(it->second),
                            loop.points.begin() + static_cast<std::ptrdiff_t>(j));
          parted = true;
        }
      }
      loop.area = LoopArea(loop.points, uv);
      own.push_back(std::move(loop));
    }
    for (const auto& [a, outs] : outline)
      for (const TOut& e : outs)
        if (!e.used) return;
    // One outer loop per piece; a hole meeting another loop at a point and
    // of at most 0.1 % of the piece is a pocket, covered.
    std::vector<std::size_t> outer(loops.size());
    for (std::size_t p = 0; p < loops.size(); ++p) {
      std::size_t outers = 0;
      std::map<std::int32_t, int> meets;
      for (std::size_t l = 0; l < loops[p].size(); ++l) {
        // Outline edges keep the piece on their left, so the outer loop runs counter-clockwise
        // with a positive area and holes come out negative.
        if (loops[p][l].area > 0) ++outers, outer[p] = l;
        for (std::int32_t v : loops[p][l].points) ++meets[v];
      }
      if (outers != 1) return;
      for (TLoop& loop : loops[p]) {
        // In a piece of area 5000 a hole of up to 5 can be covered, but only if it shares a point
        // with another loop; a hole standing free is kept however small. After the parting no loop
        // has a point twice, so a count above 1 in `meets` does mean two loops.
        if (loop.area > 0 || -loop.area > 0.001 * pieceArea[p]) continue;
        if (std::any_of(loop.points.begin(), loop.points.end(), [&](std::int32_t v) { return meets[v] > 1; }))
          loop.kept = false;
      }
    }
    // Outlines that cross or touch, but for the loops of one piece meeting
    // at a point, refuse the sheet.
    struct TSeg {
      // A side of a kept loop, with its range along the plane's first axis widened by the
      // tolerance at both ends.
      std::int32_t a, b;
      std::size_t piece;
      double lo, hi;
    };
    std::vector<TSeg> segs;
    for (std::size_t p = 0; p < loops.size(); ++p)
      for (const TLoop& loop : loops[p])
        if (loop.kept)
          for (std::size_t i = 0; i < loop.points.size(); ++i) {
            const std::int32_t a = loop.points[i], b = loop.points[(i + 1) % loop.points.size()];
            const double ua = uv[2 * static_cast<std::size_t>(a)], ub = uv[2 * static_cast<std::size_t>(b)];
            segs.push_back({a, b, p, std::min(ua, ub) - tol, std::max(ua, ub) + tol});
          }
    // Sorting by lower end lets the inner loop stop at the first segment that begins beyond the
    // current one. With a tolerance of 0.1, a side over 0 to 1 reaches 1.1; one starting at 1.3
    // has its lower end at 1.2, and so do or exceed all after it.
    std::sort(segs.begin(), segs.end(), [](const TSeg& x, const TSeg& y) { return x.lo < y.lo; });
    for (std::size_t i = 0; i < segs.size(); ++i)
      for (std::size_t j = i + 1; j < segs.size() && segs[j].lo <= segs[i].hi; ++j) {
        const TSeg &x = segs[i], &y = segs[j];
        // Sides of one piece with a common point are neighbours in a loop or belong to loops
        // meeting there, so their zero distance is expected.
        if (x.piece == y.piece && (x.a == y.a || x.a == y.b || x.b == y.a || x.b == y.b)) continue;
        if (SegmentDistance(&uv[2 * static_cast<std::size_t>(x.a)], &uv[2 * static_cast<std::size_t>(x.b)],
                            &uv[2 * static_cast<std::size_t>(y.a)], &uv[2 * static_cast<std::size_t>(y.b)]) < tol)
          return;
      }
    // A piece inside another one, not in one of its holes, lies on it.
    for (std::size_t p = 0; p < loops.size(); ++p) {
      // One corner stands for the whole outline, because the test above has ruled out outlines
      // that cross. This must therefore stay after it.
      const double* at = &uv[2 * static_cast<std::size_t>(loops[p][outer[p]].points[0])];
      for (std::size_t q = 0; q < loops.size(); ++q) {
        if (q == p || !Inside(at, loops[q][outer[q]].points, uv)) continue;
        bool inHole = false;
        // Only kept holes count: a covered pocket is part of the face, so a piece inside it would
        // lie on that face.
        for (std::size_t l = 0; l < loops[q].size(); ++l)
          inHole = inHole || (l != outer[q] && loops[q][l].kept && Inside(at, loops[q][l].points, uv));
        if (!inHole) return;
      }
    }
    // The faces: the plane, the outer wire and the holes' wires, the points
    // laid on the plane.
    BRep_Builder builder;
    std::unordered_map<std::int32_t, TopoDS_Vertex> vertices;
    // Puts the point back into space from its plane coordinates, which drops any offset from the
    // plane within the tolerance. One vertex per point lets an outer loop and a hole that meet
    // there share it.
    auto vertex = [&](std::int32_t i) -> const TopoDS_Vertex& {
      TopoDS_Vertex& v = vertices[i];
      if (v.IsNull()) {
        const gp_Pnt P = O.Translated(U * uv[2 * static_cast<std::size_t>(i)] + V * uv[2 * static_cast<std::size_t>(i) + 1]);
        builder.MakeVertex(v, P, Precision::Confusion());
      }
      return v;
    };
    // Needs no edge table as in TriangleSheet: each outline edge belongs to one loop, so no two
    // wires share an edge.
    auto wire = [&](const TLoop& loop) {
      TopoDS_Wire w;
      builder.MakeWire(w);
      for (std::size_t i = 0; i < loop.points.size(); ++i)
        builder.Add(w, BRepLib_MakeEdge(vertex(loop.points[i]), vertex(loop.points[(i + 1) % loop.points.size()])).Edge());
      w.Closed(Standard_True);
      return w;
    };
    const gp_Pln plane(axes);
    std::vector<TopoDS_Face> faces;
    for (std::size_t p = 0; p < loops.size(); ++p) {
      BRepBuilderAPI_MakeFace make(plane, wire(loops[p][outer[p]]), Standard_True);
      if (!make.IsDone()) return;
      // Holes are added with their points as traced, clockwise and so opposite to the outer wire.
      for (std::size_t l = 0; l < loops[p].size(); ++l)
        if (l != outer[p] && loops[p][l].kept) make.Add(wire(loops[p][l]));
      if (!make.IsDone()) return;
      const TopoDS_Face face = make.Face();
      // One face that fails the modeller's check refuses the whole sheet. The body is made only
      // after all faces have passed, so no partial result is handed out.
      if (!BRepCheck_Analyzer(face).IsValid()) return;
      faces.push_back(face);
    }
    // Pieces have no edge in common, so each face gets its own shell, and none is marked closed.
    std::vector<std::vector<std::size_t>> shells(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) shells[i] = {i};
    result = SheetBody(faces, shells, false, names);
    res = rt_Success;
  });
  return operation.Done(res);
}
