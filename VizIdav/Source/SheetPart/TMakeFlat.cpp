// TMakeFlat: mesh, level-by-level unfolding, relaxation and the result body.
#include "VizIdav/Source/SheetPart/TMakeFlat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "Service/Core/Messager.h"

#include "platform/p7k/PkMesh.h"

// Init indexes this array with ITypeTriangle, and the names below follow the same order, so a
// change to one needs the same change in the other.
const Integer ATTriangle[6] = {ist_SpaceStep, ist_DeviationStep, ist_MetricStep,
                               ist_ParamStep, ist_CollisionStep, ist_MipStep};

const TAStr ANameTTriangle(6, {"Шаг по стрелке прогиба", "Шаг по углу отклонения", "Шаг по длине",
                               "Шаг для для привязки объектов к параметрам поверхности",
                               "Шаг для определения столкновений элементов модели",
                               "Шаг для расчета инерционных характеристик"});

namespace {

constexpr Real coincide = 1e-5;   // points closer in every coordinate are one point

// Compares per axis, so two points up to about 1.7e-5 apart along a diagonal still match. The
// relation does not chain: a may match b and b match c while a and c differ.
bool Same(const TPoint3D& a, const TPoint3D& b)
{
  return std::fabs(a.x - b.x) <= coincide && std::fabs(a.y - b.y) <= coincide && std::fabs(a.z - b.z) <= coincide;
}

std::string Num(Real v)
{
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

/// Cells of a spatial hash for the seam merge.
struct TCellKey {
  std::int64_t x, y, z;
  bool operator==(const TCellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
// Different cells may share a hash value; the equality of TCellKey tells them apart.
struct TCellHash {
  std::size_t operator()(const TCellKey& k) const
  {
    return static_cast<std::size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
  }
};
// Must not be smaller than coincide, because the merge looks no further than the directly
// neighbouring cells.
constexpr Real cellSize = 1e-3;
// Rounds down and not towards zero, so -0.0004 falls in cell -1 and 0.0004 in cell 0; truncation
// would make cell 0 twice as wide.
TCellKey CellOf(const TPoint3D& p)
{
  return {static_cast<std::int64_t>(std::floor(p.x / cellSize)), static_cast<std::int64_t>(std::floor(p.y / cellSize)),
          static_cast<std::int64_t>(std::floor(p.z / cellSize))};
}

}  // namespace

TMakeFlat::TMakeFlat() : TNonLinearEquations(2), M(nullptr, true) {}

// ---------------------------------------------------------------- mesh

namespace {

// Swapping with an empty temporary gives the memory back, whereas clear() would keep the capacity.
template <class T>
void Free(T& v)
{
  T().swap(v);
}

}  // namespace

void TMakeFlat::ReleaseLastMesh()
{
  Free(Points);
  Free(Normals);
  Free(MPoints);
  Free(LPoints);
  Free(SPoints);
  Free(DS);
  Free(IMPoints);
  Free(FPoints);
  Free(Links);
  Free(Triangles);
  Free(JRows);
  Free(triangleAreaSpace);
  Free(PointTriangles);
  Free(triangleSide);
  Free(triangleArea2);
  Free(sheetPoints);
  Free(sheetTriangles);
  Free(sheetOf);
}

// The old mesh goes before the null test, so a null solid leaves an empty model and not the
// previous one. A step type outside 0..5 falls back to the metric step.
void TMakeFlat::Init(PkSolid* iSolid)
{
  Solid = iSolid;
  ReleaseLastMesh();
  BadTriangles = 0;
  if (!iSolid)
    return;
  const int kind = ITypeTriangle >= 0 && ITypeTriangle <= 5 ? ATTriangle[ITypeTriangle] : ist_MetricStep;
  const PkStepData step(kind, DStep, nullptr);
  const PkFormNote note(false, false, true, true, false, true, true);
  PkItem* item = iSolid->CreateMesh(step, note, nullptr);
  if (auto* mesh = dynamic_cast<PkMesh*>(item))
    LoadMesh(*mesh);
  // The item is let go even when it is not a PkMesh. LoadMesh has copied the points, normals and
  // triangles by then.
  if (item)
    item->Release();
}

// Joins the separate grids of a mesh into one indexed triangle net. Grid by grid it appends the
// points, builds the triangles and redirects seam points to the coinciding point already kept; at
// the end it squeezes out the dropped points and renumbers. Without the merge, triangles of
// adjoining grids would share no point indices, and the unfolding could not pass from one to the
// next.
void TMakeFlat::LoadMesh(const PkMesh& Mesh)
{
  Triangles.clear();
  Points.clear();
  Normals.clear();
  MPoints.clear();
  BadTriangles = 0;
  const PkMesh* mesh = &Mesh;
  std::vector<Integer> remove;
  {
    // Kept points of earlier grids by cell, for the seam merge.
    std::unordered_map<TCellKey, std::vector<Integer>, TCellHash> cells;
    for (std::size_t g = 0; g < mesh->GetGridsCount(); ++g) {
      const PkGrid* grid = mesh->GetGrid(g);
      if (!grid)
        continue;
      // Offset of this grid's points in the common list; the grid's own indices count from 0.
      const auto LJ = static_cast<Integer>(Points.size());
      const std::size_t np = grid->PointsCount();
      for (std::size_t i = 0; i < np; ++i) {
        PkFloatPoint3D p;
        grid->GetPoint(i, p);
        Points.emplace_back(p.x, p.y, p.z);
        PkFloatVector3D n{0, 0, 0};
        if (i < grid->NormalsCount())
          grid->GetNormal(i, n);
        Normals.emplace_back(n.x, n.y, n.z);
      }
      const std::size_t firstTriangle = Triangles.size();
      // Set only by accepted triangles, so points that appear solely in degenerate ones are
      // dropped too.
      std::vector<char> used(np, 0);
      for (std::size_t t = 0; t < grid->TrianglesCount(); ++t) {
        std::uint32_t a = 0, b = 0, c = 0;
        grid->GetTriangle(t, a, b, c);
        if (a >= np || b >= np || c >= np)
          continue;
        const Integer ia = LJ + static_cast<Integer>(a), ib = LJ + static_cast<Integer>(b),
                      ic = LJ + static_cast<Integer>(c);
        if (Same(Points[ia], Points[ib]) || Same(Points[ib], Points[ic]) || Same(Points[ia], Points[ic])) {
          ++BadTriangles;
          continue;
        }
        TMeshTriangle T;
        T.Set(static_cast<Integer>(g), ia, ib, ic);
        // The normal is the normalized sum of the corner normals. If they cancel or the grid has
        // none, it stays zero, and PrepareEvaluate then records side 0 for the triangle.
        TVector3D n(Normals[ia].x + Normals[ib].x + Normals[ic].x, Normals[ia].y + Normals[ib].y + Normals[ic].y,
                    Normals[ia].z + Normals[ib].z + Normals[ic].z);
        const Real len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0)
          n = TVector3D(n.x / len, n.y / len, n.z / len);
        T.Normal = n;
        Triangles.push_back(T);
        used[a] = used[b] = used[c] = 1;
      }
      // Unused points and seam points of this grid go; seam points take the
      // first coinciding point kept before them, of an earlier grid or of
      // this one (a closed face's own seam, as a cylinder's, comes in its
      // grid twice).
      std::vector<Integer> mapTo(np, -1);
      for (std::size_t i = 0; i < np; ++i) {
        const Integer pi = LJ + static_cast<Integer>(i);
        if (!used[i]) {
          remove.push_back(pi);
          continue;
        }
        const TCellKey k = CellOf(Points[pi]);
        Integer best = -1;
        // Coinciding points can lie on both sides of a cell wall, for example x = 0.000999 in cell
        // 0 and x = 0.001001 in cell 1, so the 26 cells around are searched as well.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
          for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
              auto it = cells.find({k.x + dx, k.y + dy, k.z + dz});
              if (it == cells.end())
                continue;
              // Taking the smallest matching index makes the result independent of the order in
              // which cells are visited.
              for (Integer J : it->second)
                if ((best < 0 || J < best) && Same(Points[J], Points[pi]))
                  best = J;
            }
        if (best >= 0) {
          mapTo[i] = best;
          remove.push_back(pi);
        } else {
          // Kept points alone enter the cells, so a mapTo target is never itself removed and one
          // replacement step is enough.
          cells[k].push_back(pi);
        }
      }
      // Limited to this grid's triangles: their indices still start at LJ, while those of earlier
      // grids may lie below it and are already final.
      for (std::size_t t = firstTriangle; t < Triangles.size(); ++t)
        for (Integer& v : Triangles[t].I)
          if (mapTo[static_cast<std::size_t>(v - LJ)] >= 0)
            v = mapTo[static_cast<std::size_t>(v - LJ)];
      // Two points of a triangle merged into one leave no triangle.
      const auto kept = std::remove_if(Triangles.begin() + static_cast<std::ptrdiff_t>(firstTriangle),
                                       Triangles.end(), [](const TMeshTriangle& T) {
                                         return T.I[0] == T.I[1] || T.I[1] == T.I[2] || T.I[0] == T.I[2];
                                       });
      BadTriangles += static_cast<Integer>(Triangles.end() - kept);
      Triangles.erase(kept, Triangles.end());
    }
  }
  if (BadTriangles > 0)
    Messager.LiftBox(TString(("Bad triangle " + std::to_string(BadTriangles)).c_str()), TMessager::toAlways);
  if (!remove.empty()) {
    // The walk below moves through remove and Points side by side, so remove must be ascending; a
    // point enters it at most once. With points 0..4 and remove {1, 3}, newIndex becomes 0, -1, 1,
    // -1, 2.
    std::sort(remove.begin(), remove.end());
    std::vector<Integer> newIndex(Points.size(), -1);
    std::size_t r = 0, w = 0;
    for (std::size_t i = 0; i < Points.size(); ++i) {
      if (r < remove.size() && remove[r] == static_cast<Integer>(i)) {
        ++r;
        continue;
      }
      // w never runs ahead of i, so moving the points down in place overwrites nothing still
      // needed.
      newIndex[i] = static_cast<Integer>(w);
      Points[w] = Points[i];
      Normals[w] = Normals[i];
      ++w;
    }
    Points.resize(w);
    Normals.resize(w);
    for (TMeshTriangle& T : Triangles)
      for (Integer& v : T.I)
        v = newIndex[static_cast<std::size_t>(v)];
  }
  SPoints.assign(Points.size(), TString());
}

// ---------------------------------------------------------------- first approximation

Boolean TMakeFlat::IsConditionFixed(const TPoint3D& P) const
{
  // The absolute part rules up to |Z| = 2, the relative one beyond: Z = 100 allows 1e-4.
  return std::fabs(P.z - Z) <= std::max(2e-6, 1e-6 * std::fabs(Z));
}

// Sets the starting state of the unfolding from Points, Triangles and Z. Points on the base plane
// are placed (FPoints 1) at level 0, the rest have level -1. IMPoints lists the points that may
// move, and Unknown is its inverse, with -1 for a base point. It has to run after LoadMesh and
// before EvaluateFirstApproximation, which reads these arrays.
void TMakeFlat::PrepareEvaluate()
{
  const std::size_t N = Points.size();
  FPoints.assign(N, 0);
  LPoints.assign(N, -1);
  IMPoints.clear();
  Unknown.assign(N, -1);
  SPoints.resize(N);
  for (std::size_t i = 0; i < N; ++i) {
    if (IsConditionFixed(Points[i])) {
      FPoints[i] = 1;
      LPoints[i] = 0;
    } else {
      Unknown[i] = static_cast<int>(IMPoints.size());
      IMPoints.push_back(static_cast<int>(i));
    }
  }
  Links.assign(N, {});
  PointTriangles.assign(N, {});
  // Records the spatial length of an edge at both of its ends. An edge between two base points is
  // left out, since neither end moves.
  auto link = [&](Integer a, Integer b) {
    if (FPoints[static_cast<std::size_t>(a)] && FPoints[static_cast<std::size_t>(b)])
      return;
    const Real D = Points[static_cast<std::size_t>(a)].DistanceTo(Points[static_cast<std::size_t>(b)]);
    Links[static_cast<std::size_t>(a)].push_back({b, D});
    Links[static_cast<std::size_t>(b)].push_back({a, D});
  };
  for (std::size_t t = 0; t < Triangles.size(); ++t) {
    const TMeshTriangle& T = Triangles[t];
    link(T.I[0], T.I[1]);
    link(T.I[1], T.I[2]);
    link(T.I[0], T.I[2]);
    // Triangles are visited in rising order, so these lists come out sorted, which the binary
    // search in FindTriangleVertex needs. The test on the last entry avoids listing a triangle
    // twice for one point.
    for (Integer v : T.I)
      if (PointTriangles[static_cast<std::size_t>(v)].empty() ||
          PointTriangles[static_cast<std::size_t>(v)].back() != static_cast<Integer>(t))
        PointTriangles[static_cast<std::size_t>(v)].push_back(static_cast<Integer>(t));
  }
  // The way the base faces: the triangles lying wholly on it, else the normals of its points.
  Real up = 0.0;
  for (const TMeshTriangle& T : Triangles)
    if (FPoints[static_cast<std::size_t>(T.I[0])] && FPoints[static_cast<std::size_t>(T.I[1])] &&
        FPoints[static_cast<std::size_t>(T.I[2])])
      up += T.Normal.z;
  if (up == 0.0)
    for (std::size_t i = 0; i < N; ++i)
      if (FPoints[i])
        up += Normals[i].z;
  // A sum of exactly 0 counts as facing up.
  baseSense = up < 0.0 ? -1.0 : 1.0;
  triangleSide.assign(Triangles.size(), 0);
  triangleArea2.assign(Triangles.size(), 0.0);
  triangleAreaSpace.assign(Triangles.size(), 0.0);
  for (std::size_t k = 0; k < Triangles.size(); ++k) {
    const TMeshTriangle& T = Triangles[k];
    // The side the triangle shows in the plane: its turn in space seen
    // along its normal, from the side the base faces.
    const TPoint3D &A = Points[static_cast<std::size_t>(T.I[0])], &B = Points[static_cast<std::size_t>(T.I[1])],
                   &C = Points[static_cast<std::size_t>(T.I[2])];
    const Real ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z, vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
    const Real cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    // The cross product is twice the area long, so a right triangle with legs 3 and 4 and a
    // parallel normal gives 12 or -12. An averaged normal that leans away makes the value smaller;
    // triangleAreaSpace, 6 here, does not depend on the normal.
    const Real turn = baseSense * (cx * T.Normal.x + cy * T.Normal.y + cz * T.Normal.z);
    triangleSide[k] = static_cast<signed char>(turn > 0 ? 1 : turn < 0 ? -1 : 0);
    triangleArea2[k] = std::fabs(turn);
    triangleAreaSpace[k] = 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
  }
  for (auto& l : Links) {
    // An edge shared by two triangles was entered twice with the same length. Sorting brings the
    // copies together, as unique drops just adjacent ones.
    std::sort(l.begin(), l.end(), [](const TLink& a, const TLink& b) { return a.J < b.J; });
    l.erase(std::unique(l.begin(), l.end(), [](const TLink& a, const TLink& b) { return a.J == b.J; }), l.end());
  }
  // Base points keep their spatial position as their flat one; for the others this is a starting
  // value that Evaluate overwrites.
  MPoints = Points;
}

// Assigns the flag instead of adding to it, so it also lifts the exclusions that MarkLevelPoints
// left. EvaluateFirstApproximation relies on this when it calls it a second time.
void TMakeFlat::ExcludeLFixedTriangle()
{
  for (TMeshTriangle& T : Triangles)
    T.Excluded = LPoints[static_cast<std::size_t>(T.I[0])] == 0 && LPoints[static_cast<std::size_t>(T.I[1])] == 0 &&
                 LPoints[static_cast<std::size_t>(T.I[2])] == 0;
}

void TMakeFlat::ExcludeFixedTriangle()
{
  for (TMeshTriangle& T : Triangles)
    if (!T.Excluded)
      T.Excluded = FPoints[static_cast<std::size_t>(T.I[0])] && FPoints[static_cast<std::size_t>(T.I[1])] &&
                   FPoints[static_cast<std::size_t>(T.I[2])];
}

// Does the work of ExcludeFixedTriangle for the neighbourhood of P alone: placing one point can
// complete no triangle that does not contain it.
void TMakeFlat::ExcludePlacedAround(Integer P)
{
  for (Integer t : PointTriangles[static_cast<std::size_t>(P)]) {
    TMeshTriangle& T = Triangles[static_cast<std::size_t>(t)];
    if (!T.Excluded)
      T.Excluded = FPoints[static_cast<std::size_t>(T.I[0])] && FPoints[static_cast<std::size_t>(T.I[1])] &&
                   FPoints[static_cast<std::size_t>(T.I[2])];
  }
}

// Spreads levels outward from the base, one ring per pass: a triangle with two corners below Level
// hands Level to its unmarked third corner. From a base edge 0-0 the third corner gets 1, and in
// the next pass an edge 0-1 gives 2. A corner marked in the current pass does not count as below,
// so rings do not run into each other. The result is two above the highest level given, because
// the last pass marks nothing.
Integer TMakeFlat::MarkLevelPoints(Integer Level)
{
  auto below = [&](int l) { return l != -1 && l < Level; };
  for (;;) {
    bool any = false;
    for (TMeshTriangle& T : Triangles) {
      if (T.Excluded)
        continue;
      int& la = LPoints[static_cast<std::size_t>(T.I[0])];
      int& lb = LPoints[static_cast<std::size_t>(T.I[1])];
      int& lc = LPoints[static_cast<std::size_t>(T.I[2])];
      if (below(la)) {
        if (below(lb) && lc == -1) {
          lc = Level;
          any = true;
          T.Excluded = true;
        } else if (below(lc) && lb == -1) {
          lb = Level;
          any = true;
          T.Excluded = true;
        }
      }
      if (below(lb) && below(lc) && la == -1) {
        la = Level;
        any = true;
        T.Excluded = true;
      }
    }
    ++Level;
    if (!any)
      return Level;
  }
}

// Numbers the whole net first and places points afterwards, level by level, so a point is built on
// edges nearer the base. It expects the state left by PrepareEvaluate.
void TMakeFlat::EvaluateFirstApproximation()
{
  ExcludeLFixedTriangle();
  const Integer L = MarkLevelPoints(1);
  ExcludeLFixedTriangle();
  // One scan may miss a triangle whose edge is placed by a triangle later in the list, hence the
  // repetition. It ends because each successful scan excludes at least one triangle.
  for (Integer Level = 1; Level <= L; ++Level)
    while (FindTriangleVertex(Level, 0, nullptr, nullptr)) {
    }
}

// Looks for triangles from St on that have two placed corners below Level and a third corner of at
// most Level, and places that third corner. With IP given, only that point may be placed. It calls
// CorrectTriangleeVertex, which calls back here with IP set, so the two recurse over the triangles
// around one point.
Boolean TMakeFlat::FindTriangleVertex(Integer Level, Integer St, const Integer* IP, Integer*)
{
  auto below = [&](int l) { return l != -1 && l < Level; };
  auto upTo = [&](int l) { return l != -1 && l <= Level; };
  Boolean Result = false;
  auto visit = [&](Integer t) {
    TMeshTriangle& T = Triangles[static_cast<std::size_t>(t)];
    if (T.Excluded)
      return;
    const Integer a = T.I[0], b = T.I[1], c = T.I[2];
    const int la = LPoints[static_cast<std::size_t>(a)], lb = LPoints[static_cast<std::size_t>(b)],
              lc = LPoints[static_cast<std::size_t>(c)];
    const bool fa = FPoints[static_cast<std::size_t>(a)], fb = FPoints[static_cast<std::size_t>(b)],
               fc = FPoints[static_cast<std::size_t>(c)];
    int k = -1;
    bool tryA = true;
    if (below(la)) {
      // k is the corner to be placed: levels 0, 0, 1 at Level 1 with the first two corners placed
      // give k = 2.
      if (below(lb) && upTo(lc) && fa && fb)
        k = 2;
      else if (below(lc) && upTo(lb) && fa && fc)
        k = 1;
      if (k >= 0) {
        tryA = false;
        if (IP && *IP != T.I[k])
          return;
      }
    }
    if (tryA && below(lb) && below(lc) && upTo(la) && fb && fc && (!IP || *IP == a))
      k = 0;
    if (k < 0)
      return;
    const Integer v = T.I[k];
    Evaluate(t, k);
    // Starts at the following triangle, so the position just found from t is not counted again.
    CorrectTriangleeVertex(Level, t + 1, v);
    ExcludePlacedAround(v);
    Result = true;
  };
  if (IP) {
    // Only the triangles around the wanted point can place it.
    const std::vector<Integer>& around = PointTriangles[static_cast<std::size_t>(*IP)];
    for (auto it = std::lower_bound(around.begin(), around.end(), St); it != around.end(); ++it)
      visit(*it);
  } else {
    for (Integer t = St; t < static_cast<Integer>(Triangles.size()); ++t)
      visit(t);
  }
  return Result;
}

// Blends the positions that further triangles from FT on give for the same point. Each position
// found is itself blended with those after it by the nested call, so the earlier triangle weighs
// more: three positions P1, P2, P3 end as P1/2 + P2/4 + P3/4.
void TMakeFlat::CorrectTriangleeVertex(Integer Level, Integer FT, Integer IP)
{
  char& placed = FPoints[static_cast<std::size_t>(IP)];
  if (!placed)
    return;
  TPoint3D& Mp = MPoints[static_cast<std::size_t>(IP)];
  Real sx = Mp.x, sy = Mp.y, sz = Mp.z;
  Integer Count = 1;
  // The point has to look unplaced, because Evaluate computes nothing for a corner already placed.
  // The nested call marks it placed again, hence the same reset inside the loop.
  placed = 0;
  while (FindTriangleVertex(Level, FT, &IP, nullptr)) {
    FPoints[static_cast<std::size_t>(IP)] = 0;
    sx += Mp.x;
    sy += Mp.y;
    sz += Mp.z;
    ++Count;
  }
  if (Count > 1)
    Mp = TPoint3D(sx / Count, sy / Count, sz / Count);
  FPoints[static_cast<std::size_t>(IP)] = 1;
}

// Unrolls one corner about the edge of the other two. In space it splits the corner into a
// distance d along the edge and a height h above it, then lays the same d and h off from the flat
// edge. With a = (0,0,0), b = (4,0,0) and v = (1,0,3), d is 1 and h is 3; on a flat edge from
// (0,0) to (4,0) the corner lands at (1,3) or (1,-3), depending on the side.
void TMakeFlat::Evaluate(Integer TI, Integer V)
{
  TMeshTriangle& T = Triangles[static_cast<std::size_t>(TI)];
  const Integer v = T.I[V];
  const Integer a = T.I[V == 0 ? 1 : 0];
  const Integer b = T.I[V == 2 ? 1 : 2];
  if (!FPoints[static_cast<std::size_t>(v)]) {
    std::string label;
    label.append("{").append(std::to_string(a)).append("{");
    label.append(std::to_string(LPoints[static_cast<std::size_t>(a)])).append("},");
    label.append(std::to_string(b)).append("{");
    label.append(std::to_string(LPoints[static_cast<std::size_t>(b)])).append("}}");
    // Notes which edge placed the point and the levels of its ends, such as {12{0},15{1}}. After
    // several placements the last one stands.
    SPoints[static_cast<std::size_t>(v)] = TString(label.c_str());
    const TPoint3D& Pa = Points[static_cast<std::size_t>(a)];
    const TPoint3D& Pb = Points[static_cast<std::size_t>(b)];
    const TPoint3D& Pv = Points[static_cast<std::size_t>(v)];
    const Real ex = Pb.x - Pa.x, ey = Pb.y - Pa.y, ez = Pb.z - Pa.z;
    const Real wx = Pv.x - Pa.x, wy = Pv.y - Pa.y, wz = Pv.z - Pa.z;
    const Real el = std::sqrt(ex * ex + ey * ey + ez * ez);
    // el is above 0 because LoadMesh keeps no triangle with two coinciding corners.
    const Real ux = ex / el, uy = ey / el, uz = ez / el;
    const Real d = ux * wx + uy * wy + uz * wz;
    const Real hx = wx - d * ux, hy = wy - d * uy, hz = wz - d * uz;
    const Real h = std::sqrt(hx * hx + hy * hy + hz * hz);
    const TPoint3D& Ma = MPoints[static_cast<std::size_t>(a)];
    const TPoint3D& Mb = MPoints[static_cast<std::size_t>(b)];
    const Real mx = Mb.x - Ma.x, my = Mb.y - Ma.y, mz = Mb.z - Ma.z;
    const Real ml = std::sqrt(mx * mx + my * my + mz * mz);
    // The triangle keeps its own lengths along the placed edge's direction.
    // (Scaled to the placed edge's length, every level would pass on the
    // stretch of the one below, and a wall of many levels that cannot be
    // laid out exactly grows without bound.) Two placed points at one spot
    // give no direction: the edge then runs along x.
    const Real s = 1.0;
    const Real nx = ml > 0 ? mx / ml : 1.0, ny = ml > 0 ? my / ml : 0.0, nz = ml > 0 ? mz / ml : 0.0;
    // The left-hand perpendicular of the edge in plan; it is turned to the right below when the
    // triangle lies on the other side.
    Real px = -ny, py = nx;
    // e x w against the triangle's normal decides the side of the edge, as
    // seen from the side the base faces.
    const Real cx = ey * wz - ez * wy, cy = ez * wx - ex * wz, cz = ex * wy - ey * wx;
    // For V = 1 the pair a, b runs against the triangle's own order. The product is taken from
    // that same pair, so its sign already allows for this.
    if (baseSense * (cx * T.Normal.x + cy * T.Normal.y + cz * T.Normal.z) < 0) {
      px = ny;
      py = -nx;
    }
    MPoints[static_cast<std::size_t>(v)] =
        TPoint3D(Ma.x + px * (h * s) + nx * (d * s), Ma.y + py * (h * s) + ny * (d * s), Ma.z + nz * (d * s));
    FPoints[static_cast<std::size_t>(v)] = 1;
  }
  // Also reached when the corner was already placed; without it the repeated scans would find the
  // same triangle again and not end.
  T.Excluded = true;
}

// A level of -1 after marking means the corner cannot be reached from the base across shared
// edges. The first such triangle is reported and the search stops. Points that belong to no
// triangle do not show up here.
Boolean TMakeFlat::CheckLevelPoints()
{
  for (const TMeshTriangle& T : Triangles)
    for (Integer v : T.I)
      if (LPoints[static_cast<std::size_t>(v)] == -1) {
        Messager.LiftBox(TriangleToStr(T), TMessager::toAlways);
        return false;
      }
  return true;
}

Boolean TMakeFlat::CheckEvaluatePoints() const
{
  // Goes through the points and not the triangles, so a point outside every triangle and off the
  // base also makes it false.
  return std::all_of(FPoints.begin(), FPoints.end(), [](char f) { return f != 0; });
}

// Writes index, level, placed flag and position for each corner; a flat corner reads
// 3{1,true}[10.5,2], while a spatial one has a third coordinate. LPoints and FPoints must be
// filled, so PrepareEvaluate comes first.
TString TMakeFlat::TriangleText(const TMeshTriangle& T, Boolean Flat) const
{
  std::string s = "(";
  for (int k = 0; k < 3; ++k) {
    const auto v = static_cast<std::size_t>(T.I[k]);
    s.append(std::to_string(T.I[k])).append("{").append(std::to_string(LPoints[v])).append(",");
    s.append(FPoints[v] ? "true" : "false").append("}");
    const TPoint3D& P = Flat ? MPoints[v] : Points[v];
    s.append("[").append(Num(P.x)).append(",").append(Num(P.y));
    if (!Flat)
      s.append(",").append(Num(P.z));
    s.append("]");
    if (k < 2)
      s += ";";
  }
  s.append(")");
  return TString(s.c_str());
}

TString TMakeFlat::TriangleToStr(const TMeshTriangle& T) const { return TriangleText(T, false); }

TString TMakeFlat::Triangle2ToStr(const TMeshTriangle& T) const { return TriangleText(T, true); }
