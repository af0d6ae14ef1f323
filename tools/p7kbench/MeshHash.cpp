// Prints a fingerprint of the meshes the kernel layer makes: for each case
// the counts of grids, points, triangles and polyline points, and a 64-bit
// FNV-1a hash over every point, normal, parameter pair, index triple and
// polyline point exactly as stored. Two builds of the mesher that print the
// same lines make the same meshes, point for point.
//
//   p7kMeshHash [parts folder]
//
// The cases: the perforated plate (20 x 20 holes) at metric steps 12, 3 and
// 1.5 mm and sag steps 0.5, 0.1, 0.02 and 0.005 mm; the top of a 410 x 410 plate
// (refined in parts) at 3 and 1.5 mm; each body of the model files in the
// folder at 3 mm and at a sag of 0.05 mm. Each on one thread and on many.
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkStep.h"
#include "tools/p7kbench/shapes/BenchShapes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Print {
  std::uint64_t hash = 1469598103934665603ull;
  std::size_t grids = 0, points = 0, triangles = 0, polyPoints = 0;
  void Bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
  }
  void Grid(const PkGrid& g) {
    ++grids;
    points += g.PointsCount();
    triangles += g.TrianglesCount();
    Bytes(g.PointsData(), 3 * sizeof(float) * g.PointsCount());
    Bytes(g.NormalsData(), 3 * sizeof(float) * g.NormalsCount());
    for (std::size_t i = 0; i < g.PointsCount(); ++i) {
      double uv[2];
      g.GetParam(i, uv[0], uv[1]);
      Bytes(uv, sizeof uv);
    }
    Bytes(g.TrianglesData(), 3 * sizeof(std::uint32_t) * g.TrianglesCount());
  }
  void Mesh(const PkItem* item) {
    const auto* m = dynamic_cast<const PkMesh*>(item);
    if (!m) {
      Bytes("none", 4);
      return;
    }
    for (std::size_t i = 0; i < m->GetGridsCount(); ++i) Grid(*m->GetGrid(i));
    for (std::size_t i = 0; i < m->GetPolygonsCount(); ++i) {
      const PkPolygon3D& p = *m->GetPolygon(i);
      polyPoints += p.Count();
      for (std::size_t k = 0; k < p.Count(); ++k) Bytes(&p.GetPoint(k), sizeof(PkCartPoint3D));
    }
  }
  void Line(const std::string& name) const {
    std::printf("%-48s grids %5zu points %8zu triangles %8zu polyline %7zu hash %016" PRIx64 "\n", name.c_str(), grids,
                points, triangles, polyPoints, hash);
    std::fflush(stdout);
  }
};

const char* Mode(bool mt) { return mt ? "many" : "one"; }

void Body(const std::string& name, const PkSolid& body, const PkStepData& step) {
  for (bool mt : {false, true}) {
    Math::SetMultithreadedMode(mt ? mtm_Max : mtm_Off);
    PkItem* item = CreateMesh(body, step, PkFormNote());
    Math::SetMultithreadedMode(mtm_Off);
    Print p;
    p.Mesh(item);
    delete item;
    char what[64];
    std::snprintf(what, sizeof what, " %s %g %s", step.type == ist_MetricStep ? "metric" : "sag", step.value, Mode(mt));
    p.Line(name + what);
  }
}

}  // namespace

int main(int argc, char** argv) {
  {
    pkbench::PlateAndPins pp(20);
    PkSolid* plate = pp.Cut();
    if (!plate) {
      std::fprintf(stderr, "the perforated plate could not be made\n");
      return 1;
    }
    plate->AddRef();
    for (double step : {12.0, 3.0, 1.5}) Body("plate", *plate, PkStepData(ist_MetricStep, step));
    for (double sag : {0.5, 0.1, 0.02, 0.005}) Body("plate", *plate, PkStepData(ist_SpaceStep, sag));
    PkRefItem::DropRef(plate);
  }
  {
    PkSolid* body = pkbench::Extrude(RPArray<PkContour>{pkbench::Rectangle(0, 0, 410, 410)}, 5, 0);
    body->AddRef();
    const PkFace* top = nullptr;
    for (std::size_t i = 0; i < body->GetFacesCount(); ++i) {
      PkCube b;
      body->GetFace(i)->GetGabarit(b);
      if (b.pmin.z > 4.99) top = body->GetFace(i);
    }
    for (double step : {3.0, 1.5})
      for (bool mt : {false, true}) {
        Math::SetMultithreadedMode(mt ? mtm_Max : mtm_Off);
        PkFloatGrid grid;
        const bool ok = top && CalculateGrid(*top, PkStepData(ist_MetricStep, step), grid);
        Math::SetMultithreadedMode(mtm_Off);
        Print p;
        if (ok) p.Grid(grid);
        char what[64];
        std::snprintf(what, sizeof what, "large face metric %g %s", step, Mode(mt));
        p.Line(what);
      }
    PkRefItem::DropRef(body);
  }
  if (argc > 1) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[1]))
      if (PkIsModelFile(e.path().c_str())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      RPArray<PkSolid> bodies;
      PkReadModelFile(f.c_str(), bodies, nullptr, true);
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string name = f.stem().string() + "#" + std::to_string(i);
        Body(name, *bodies[i], PkStepData(ist_MetricStep, 3.0));
        Body(name, *bodies[i], PkStepData(ist_SpaceStep, 0.05));
      }
      for (PkSolid* b : bodies) delete b;
    }
  }
  return 0;
}
