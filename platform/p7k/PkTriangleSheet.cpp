// A sheet of planar triangles built from an indexed mesh: one vertex per
// point, one edge per pair of points, one face per triangle.
#include "platform/p7k/PkTriangleSheet.h"

#include "platform/p7k/PkTopoImpl.h"

#include <BRepBuilderAPI_MakeFace.hxx>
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
#include <map>
#include <numeric>
#include <unordered_map>

namespace {

struct TEdgeUse {
  TopoDS_Edge edge;  ///< runs from the lower point index to the higher
  int uses = 0;
  std::size_t firstFace = 0;
};

}  // namespace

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
    std::function<std::size_t(std::size_t)> find = [&](std::size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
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
      const double longest = std::max({a.Magnitude(), b.Magnitude(), P[1].Distance(P[2])});
      const double shortest = std::min({a.Magnitude(), b.Magnitude(), P[1].Distance(P[2])});
      // Twice the area over the longest side is the least height of the triangle.
      if (shortest < tol || n.Magnitude() / longest < tol) {
        if (skipped) skipped->push_back(t);
        continue;
      }
      n.Normalize();
      gp_Dir N(n);
      if (normal) {
        const gp_Dir want(normal->x, normal->y, normal->z);
        if (n.Dot(gp_Vec(want)) < 0) {
          std::swap(I[1], I[2]);
          std::swap(P[1], P[2]);
        }
        N = want;
      }
      const std::size_t f = faces.size();
      parent.push_back(f);
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (int k = 0; k < 3; ++k) {
        const std::int32_t from = I[k], to = I[(k + 1) % 3];
        const std::uint64_t key = (static_cast<std::uint64_t>(std::min(from, to)) << 32) |
                                  static_cast<std::uint32_t>(std::max(from, to));
        TEdgeUse& use = edges[key];
        if (use.edge.IsNull()) {
          use.edge = BRepLib_MakeEdge(vertex(std::min(from, to)), vertex(std::max(from, to))).Edge();
          use.firstFace = f;
        } else {
          parent[find(f)] = find(use.firstFace);
        }
        ++use.uses;
        builder.Add(wire, from < to ? use.edge : TopoDS::Edge(use.edge.Reversed()));
      }
      wire.Closed(Standard_True);
      BRepBuilderAPI_MakeFace face(gp_Pln(gp_Ax3(P[0], N, gp_Dir(gp_Vec(P[0], P[1])))), wire, Standard_True);
      if (!face.IsDone()) {
        parent.pop_back();
        if (skipped) skipped->push_back(t);
        continue;
      }
      faces.push_back(face.Face());
    }
    if (faces.empty()) return;
    // The faces of each connected group make one shell.
    std::map<std::size_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < faces.size(); ++i) groups[find(i)].push_back(i);
    const bool closed = std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second.uses == 2; });
    // The wires hold the edges and points now: the look-up tables go before
    // the body's own records are made.
    decltype(edges)().swap(edges);
    std::vector<TopoDS_Vertex>().swap(vertices);
    std::vector<std::size_t>().swap(parent);
    std::vector<TopoDS_Shape> shells;
    for (const auto& [root, members] : groups) {
      TopoDS_Shell shell;
      builder.MakeShell(shell);
      for (std::size_t i : members) builder.Add(shell, faces[i]);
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
    result = PkTopoAccess::NewSolid(body, faces);
    for (std::size_t i = 0; i < faces.size(); ++i)
      result->GetFace(i)->SetName(names.MakeName({1, static_cast<SimpleName>(i)}));
    res = rt_Success;
  });
  return operation.Done(res);
}
