// Frames per second of the host's offscreen paint cycle for a drawn mesh of
// 10k, 100k and 1M lit triangles (a wavy sheet with a normal at each point),
// against the same triangles drawn vertex by vertex (one glNormal and one
// glVertex call per vertex, as the paint cycle drew them before it drew
// from arrays) in the same paint cycle of the same program.
//
// Every row runs paired rounds: a frame with the triangles drawn vertex by
// vertex first, then one from arrays. Counters (medians over the rounds):
//   fps, fps_vertex_by_vertex  frames per second of each;
//   speedup                    fps / fps_vertex_by_vertex;
//   skipped                    the triangles the host's frame left out, as
//                              covering no pixel centre (the picture is the
//                              same);
//   target                     the speedup the row must reach.
//
// Target: speedup >= 2 at 1M triangles (a mesh of over a million
// triangles, as a body's mesh of a die part drawn by the library). The
// 100k row has no target: in it every triangle holds a pixel centre, and
// the renderer's set-up of each triangle, which both frames pay, takes
// most of either frame.
//
// BM_PaintBody paints a body, the wavy sheet made a sheet body of one
// planar face per triangle, in one document, and its mesh (the triangles
// and the edges' polylines) vertex by vertex in a second document of the
// same frame size, in paired
// rounds (counters as above; `meshed_ms` is the first paint of the body,
// which meshes it). At 100k faces it has no target, as above (a body of
// a million faces takes many minutes to mesh and build).
#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkTriangleSheet.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/zrapi.h"
#include "tools/benchstats/BenchStats.h"

namespace {

using namespace zrapi;

using benchstats::Median;
using benchstats::Now;

/// A k x k grid of squares (2 k^2 triangles) over 200 x 200 mm, its height
/// a wave, with unit normals.
struct Sheet {
  std::vector<float> points, normals;
  std::vector<int> triangles;
  explicit Sheet(int k) {
    const double step = 200.0 / k;
    for (int j = 0; j <= k; ++j)
      for (int i = 0; i <= k; ++i) {
        const double x = -100 + i * step, y = -100 + j * step;
        const double z = 5 * std::sin(x / 15) * std::cos(y / 20);
        const double dx = 5 / 15.0 * std::cos(x / 15) * std::cos(y / 20);
        const double dy = -5 / 20.0 * std::sin(x / 15) * std::sin(y / 20);
        const double len = std::sqrt(dx * dx + dy * dy + 1);
        points.insert(points.end(), {float(x), float(y), float(z)});
        normals.insert(normals.end(), {float(-dx / len), float(-dy / len), float(1 / len)});
      }
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < k; ++i) {
        const int a = j * (k + 1) + i, b = a + 1, c = a + k + 1, d = c + 1;
        triangles.insert(triangles.end(), {a, b, d, a, d, c});
      }
  }
};

}  // namespace

static void BM_PaintMesh(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(state.range(0) / 2.0)));
  const Sheet sheet(k);
  Host host;
  IZelmarDocumentPtr doc = host.App().GetDocuments()->Add(zrDocumentPart, true);
  IDocumentFramePtr frame = doc->GetDocumentFrame();
  IExternalTessellationManagerPtr manager(doc);
  IExternalTessellationObjectPtr drawn = manager->NewTessellationObject();
  drawn->SetTriangles(sheet.points, sheet.triangles, sheet.normals, {});
  drawn->SetColor(0xC8BCB4, 0.5, 0.6, 0.8, 0.8, 0, 0.5);
  // The frame drawn vertex by vertex: the object hidden, the same triangles
  // drawn by hand, lit as the paint cycle lights them.
  bool byVertex = false;
  frame->GetDocumentFrameEvents()->AdviseClosePaintGl(L"Bench", [&](unsigned, const IOpenGLObjectPtr&) {
    if (!byVertex) return;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(0xB4, 0xBC, 0xC8);
    glBegin(GL_TRIANGLES);
    for (int i : sheet.triangles) {
      glNormal3fv(&sheet.normals[3 * static_cast<std::size_t>(i)]);
      glVertex3fv(&sheet.points[3 * static_cast<std::size_t>(i)]);
    }
    glEnd();
    glDisable(GL_LIGHTING);
  });
  std::vector<double> fps, fpsVertex, speedup;
  std::size_t skipped = 0;
  for (auto _ : state) {
    byVertex = true;
    drawn->SetVisible(false);
    double t = Now();
    PaintFrame(frame.Get());
    const double vertex = Now() - t;
    byVertex = false;
    drawn->SetVisible(true);
    t = Now();
    PaintFrame(frame.Get());
    const double arrays = Now() - t;
    skipped = GetFrameCounts(frame.Get()).Skipped;
    state.SetIterationTime(arrays);
    fps.push_back(1 / arrays);
    fpsVertex.push_back(1 / vertex);
    speedup.push_back(vertex / arrays);
  }
  state.counters["triangles"] = static_cast<double>(sheet.triangles.size() / 3);
  state.counters["fps"] = Median(fps);
  state.counters["fps_vertex_by_vertex"] = Median(fpsVertex);
  state.counters["speedup"] = Median(speedup);
  state.counters["skipped"] = static_cast<double>(skipped);
  state.counters["target"] = state.range(0) >= 1000000 ? 2 : 0;
  doc->Close(false);
}
BENCHMARK(BM_PaintMesh)->ArgName("triangles")->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(7)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_PaintBody(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(state.range(0) / 2.0)));
  const Sheet sheet(k);
  std::vector<PkCartPoint3D> points;
  for (std::size_t i = 0; i < sheet.points.size(); i += 3)
    points.emplace_back(sheet.points[i], sheet.points[i + 1], sheet.points[i + 2]);
  std::vector<std::array<std::int32_t, 3>> triangles;
  for (std::size_t i = 0; i < sheet.triangles.size(); i += 3)
    triangles.push_back({sheet.triangles[i], sheet.triangles[i + 1], sheet.triangles[i + 2]});
  PkSolid* solid = nullptr;
  if (TriangleSheet(points, triangles, 1e-6, nullptr, PkSNameMaker(1), solid) != rt_Success || !solid) {
    state.SkipWithError("the sheet body was not made");
    return;
  }
  Host host;
  IZelmarDocumentPtr doc = host.App().GetDocuments()->Add(zrDocumentPart, true);
  IZelmarDocumentPtr vertexDoc = host.App().GetDocuments()->Add(zrDocumentPart, true);
  host.AddBody(IZelmarDocument3DPtr(doc)->GetTopPart().Get(), solid);
  IDocumentFramePtr frame = doc->GetDocumentFrame(), vertexFrame = vertexDoc->GetDocumentFrame();
  // The body's mesh as the paint makes it (the deflection from the body's
  // size), drawn vertex by vertex in the other document.
  PkCube box;
  solid->GetGabarit(box);
  const double size = std::max({box.pmax.x - box.pmin.x, box.pmax.y - box.pmin.y, box.pmax.z - box.pmin.z});
  std::unique_ptr<PkItem> item(CreateMesh(*solid, PkStepData(ist_SpaceStep, std::max(size / 500, 0.01)), PkFormNote()));
  const auto* mesh = dynamic_cast<const PkMesh*>(item.get());
  std::size_t count = 0;
  for (std::size_t g = 0; mesh && g < mesh->GetGridsCount(); ++g) count += mesh->GetGrid(g)->TrianglesCount();
  vertexFrame->GetDocumentFrameEvents()->AdviseClosePaintGl(L"Bench", [&](unsigned, const IOpenGLObjectPtr&) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(0xB4, 0xBC, 0xC8);
    glBegin(GL_TRIANGLES);
    for (std::size_t g = 0; g < mesh->GetGridsCount(); ++g) {
      const PkGrid& grid = *mesh->GetGrid(g);
      const bool normals = grid.NormalsCount() == grid.PointsCount();
      for (std::size_t i = 0; i < 3 * grid.TrianglesCount(); ++i) {
        const std::size_t at = 3 * static_cast<std::size_t>(grid.TrianglesData()[i]);
        if (normals) glNormal3fv(grid.NormalsData() + at);
        glVertex3fv(grid.PointsData() + at);
      }
    }
    glEnd();
    glDisable(GL_LIGHTING);
    glColor3ub(0x20, 0x20, 0x20);
    for (std::size_t e = 0; e < mesh->GetPolygonsCount(); ++e) {
      const PkPolygon3D& line = *mesh->GetPolygon(e);
      glBegin(GL_LINE_STRIP);
      for (std::size_t i = 0; i < line.Count(); ++i) glVertex3d(line.GetPoint(i).x, line.GetPoint(i).y, line.GetPoint(i).z);
      glEnd();
    }
  });
  double t = Now();
  PaintFrame(frame.Get());
  const double meshed = Now() - t;
  std::vector<double> fps, fpsVertex, speedup;
  for (auto _ : state) {
    t = Now();
    PaintFrame(vertexFrame.Get());
    const double vertex = Now() - t;
    t = Now();
    PaintFrame(frame.Get());
    const double body = Now() - t;
    state.SetIterationTime(body);
    fps.push_back(1 / body);
    fpsVertex.push_back(1 / vertex);
    speedup.push_back(vertex / body);
  }
  state.counters["triangles"] = static_cast<double>(count);
  state.counters["meshed_ms"] = 1000 * meshed;
  state.counters["fps"] = Median(fps);
  state.counters["fps_vertex_by_vertex"] = Median(fpsVertex);
  state.counters["speedup"] = Median(speedup);
  state.counters["target"] = 0;
  doc->Close(false);
  vertexDoc->Close(false);
}
BENCHMARK(BM_PaintBody)->ArgName("triangles")->Arg(100000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
