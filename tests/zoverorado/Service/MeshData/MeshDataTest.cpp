/*
 * Checks mesh data and its drawable form. TMeshData holds points, normals, triangle indices (TI)
 * and edge indices (EI); the built-in shapes are verified by counts, bounding box and enclosed
 * volume. TMeshApi gathers such meshes into flat arrays, where every loaded index has to be
 * shifted by the vertices already there. The remaining tests cover which colour an assignment
 * reaches and the exact text that Print writes.
 */
#include "Service/MeshData/MeshData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Service/Core/TDebug.h"

namespace {

TMeshData Triangle(double dx)
{
  const double p[] = {dx, 0, 0, dx + 1, 0, 0, dx, 1, 0};
  const double n[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const int t[] = {0, 1, 2};
  TMeshData m;
  // The counts are of vertices and of indices, not of array elements: nine coordinates are 3
  // vertices.
  m.Init(p, n, 3, t, 3);
  return m;
}

// The box of the referenced vertices.
void Box(const TMeshData& m, TPoint3D& lo, TPoint3D& hi)
{
  // Starts inside out, so that the first vertex sets both corners; a mesh without triangles leaves
  // it that way. Points that no triangle uses are ignored, which matters for shapes with spare
  // vertices.
  lo = TPoint3D(1e9, 1e9, 1e9);
  hi = TPoint3D(-1e9, -1e9, -1e9);
  for (int i : m.TI) {
    const TPoint3D& p = m.Points[i];
    lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
}

// Volume enclosed by the triangles (divergence theorem); positive for
// outward-facing triangles.
double Volume(const TMeshData& m)
{
  // Sums a . (b x c) / 6, the signed volume of the tetrahedron from the origin to each triangle.
  // The parts outside the body cancel only if the mesh is closed; then the origin may lie
  // anywhere.
  double v = 0;
  for (Integer i = 0; i + 2 < m.TI.Count; i += 3) {
    const TPoint3D &a = m.Points[m.TI[i]], &b = m.Points[m.TI[i + 1]], &c = m.Points[m.TI[i + 2]];
    v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6;
  }
  return v;
}

}  // namespace

TEST(TMeshData, BuiltInShapes)
{
  // Expected figures for one shape. The index counts follow from the geometry: a sphere of 7 rings
  // of 16 has 2 * 16 triangles at the poles and 6 * 16 * 2 between the rings, 224 in all or 672
  // indices. The wide sphere tolerance covers the gap between the ball's 4.19 and the smaller
  // polyhedron inside it.
  struct TCase {
    const char* Name;
    void (TMeshData::*Init)();
    Integer Vertices, Indices;
    double Volume, Tolerance;
    TPoint3D Lo, Hi;
  };
  // Volumes of the inscribed polyhedra: sphere of 7 rings of 16, cylinder of
  // 7 sides (7/2 sin(2pi/7)), cone of 11 sides (11/6 sin(2pi/11)).
  const TCase cases[] = {
      {"cube", &TMeshData::InitCube, 48, 36, 1.0, 1e-12, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}},
      {"sphere", &TMeshData::InitSphere, 115, 672, 4.0 / 3 * 3.14159265, 0.35, {-1, -1, -1}, {1, 1, 1}},
      {"cylinder", &TMeshData::InitCylinder, 34, 84, 3.5 * std::sin(2 * 3.14159265358979 / 7), 1e-9,
       {-0.901, -0.975, 0}, {1, 0.975, 1}},
      {"cone", &TMeshData::InitCone, 35, 66, 11.0 / 6 * std::sin(2 * 3.14159265358979 / 11), 1e-9,
       {-0.96, -0.99, 0}, {1, 0.99, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMeshData m;
    (m.*c.Init)();
    EXPECT_EQ(m.Points.Count, c.Vertices);
    EXPECT_EQ(m.Normals.Count, c.Vertices);
    EXPECT_EQ(m.TI.Count, c.Indices);
    EXPECT_EQ(m.EI.Count, 0);
    // The sign counts as well: triangles facing inwards would give a negative volume.
    EXPECT_NEAR(Volume(m), c.Volume, c.Tolerance);
    TPoint3D lo, hi;
    Box(m, lo, hi);
    EXPECT_NEAR(lo.x, c.Lo.x, 0.01);
    EXPECT_NEAR(lo.z, c.Lo.z, 0.01);
    EXPECT_NEAR(hi.x, c.Hi.x, 0.01);
    EXPECT_NEAR(hi.z, c.Hi.z, 0.01);
    for (int i : m.TI)
      ASSERT_TRUE(i >= 0 && i < c.Vertices);
  }
  TMeshData cube, sphere;
  cube.InitCube();
  sphere.InitSphere();
  // Of the cube's 48 vertices the triangles use just 0 to 23: 24 different indices, the largest
  // being 23. The sphere uses all but vertex 0, so the loop below starts at 1.
  std::set<int> used(cube.TI.begin(), cube.TI.end());
  EXPECT_EQ(used.size(), 24u);
  EXPECT_EQ(*used.rbegin(), 23);
  used = std::set<int>(sphere.TI.begin(), sphere.TI.end());
  EXPECT_EQ(used.count(0), 0u);
  EXPECT_EQ(used.size(), 114u);
  // Every sphere vertex lies on the unit sphere, its normal along it.
  for (Integer i = 1; i < sphere.Points.Count; ++i)
    EXPECT_NEAR(sphere.Points[i].DistanceTo(TPoint3D()), 1, 1e-12);
}

TEST(TMeshData, ScaleMoveAndAssign)
{
  TMeshData m;
  m.InitCube();
  m.Scale(2, 2, 2);
  EXPECT_NEAR(Volume(m), 8, 1e-12);
  // Moved after scaling: x from -1..1 to 9..11, z from -1..1 to -2..0.
  m.Move(TVector3D(10, 0, -1));
  TPoint3D lo, hi;
  Box(m, lo, hi);
  EXPECT_DOUBLE_EQ(lo.x, 9);
  EXPECT_DOUBLE_EQ(hi.x, 11);
  EXPECT_DOUBLE_EQ(lo.z, -2);
  EXPECT_DOUBLE_EQ(hi.z, 0);
  EXPECT_DOUBLE_EQ(m.Normals[0].Len(), 1);  // normals are not scaled

  // Each axis by its own factor: the unit cube about the origin becomes a
  // 2 x 3 x 5 box about it, of volume 30.
  TMeshData brick;
  brick.InitCube();
  brick.Scale(2, 3, 5);
  EXPECT_NEAR(Volume(brick), 30, 1e-12);
  Box(brick, lo, hi);
  EXPECT_DOUBLE_EQ(lo.x, -1);
  EXPECT_DOUBLE_EQ(hi.x, 1);
  EXPECT_DOUBLE_EQ(lo.y, -1.5);
  EXPECT_DOUBLE_EQ(hi.y, 1.5);
  EXPECT_DOUBLE_EQ(lo.z, -2.5);
  EXPECT_DOUBLE_EQ(hi.z, 2.5);

  int owner = 0;
  m.Type = TMeshID::otFace;
  m.Owner = &owner;
  m.AC.Color = clRed;
  // Adds two points to the cube's 48 and three entries to EI, hence the 50 and 3 expected of the
  // copy.
  m.AddLine(TPoint3D(0, 0, 0), TPoint3D(1, 1, 1));
  TMeshData copy;
  // Filled first, so that the assignment must replace the sphere's 672 indices by the cube's 36.
  copy.InitSphere();
  copy = m;
  EXPECT_EQ(copy.Type, TMeshID::otFace);
  EXPECT_EQ(copy.Owner, &owner);
  EXPECT_EQ(copy.AC.Color, clRed);
  EXPECT_EQ(copy.Points.Count, 50);
  EXPECT_EQ(copy.EI.Count, 3);
  EXPECT_EQ(copy.TI.Count, 36);
}

TEST(TMeshApi, LoadMovesIndicesPastTheVerticesBefore)
{
  TMeshApi api;
  {
    TDebugCapture trace;
    api.Load(Triangle(0));
    api.Load(Triangle(5));
    EXPECT_TRUE(trace.Lines.empty());
  }
  // The second triangle's 0, 1, 2 became 3, 4, 5, after the three vertices of the first.
  EXPECT_EQ(api.IP, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(api.P.size(), 18u);
  // Element 9 is the x of the fourth vertex, three numbers per vertex.
  EXPECT_FLOAT_EQ(api.P[9], 5);
  EXPECT_EQ(api.N.size(), 18u);

  TMeshData line;
  line.AddLine(TPoint3D(0, 0, 0), TPoint3D(1, 2, 3));
  // An edge entry is a point count followed by that many indices: 2, then 0 and 1.
  EXPECT_EQ(line.EI.Count, 3);
  EXPECT_EQ(line.EI[0], 2);
  EXPECT_EQ(line.EI[1], 0);
  EXPECT_EQ(line.EI[2], 1);
  EXPECT_EQ(line.Points.Count, 2);
  EXPECT_EQ(line.Normals.Count, 0);
  TDebugCapture trace;
  api.Load(line);
  // Only the indices move, by the 6 vertices already loaded; the leading count 2 must stay as it
  // is.
  EXPECT_EQ(api.IE, (std::vector<int>{2, 6, 7}));
  EXPECT_EQ(api.N.size(), 18u);  // no normals for the line's vertices
  EXPECT_EQ(api.P.size(), 24u);
  // One message for each vertex that has no normal.
  EXPECT_EQ(trace.Lines, (std::vector<std::string>{"I >= M.Normals.Count", "I >= M.Normals.Count"}));
}

TEST(TMeshApi, ClearPolyLineOriginAndAssignments)
{
  TMeshApi api;
  EXPECT_EQ(api.Mtr.size(), 16u);
  EXPECT_EQ(api.CE.Color, clBlack);
  EXPECT_EQ(api.CE.Ambient, -1);
  // CF is a reference to the fill colour in use, by default the mesh's own AC.
  EXPECT_EQ(&api.CF, &api.AC);

  api.SetOrigin(TPoint3D(1, 2, 3));
  // The origin goes into elements 12 to 14, the last row of four.
  EXPECT_EQ(api.Mtr, (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
  api.Load(Triangle(0));
  api.Clear();
  EXPECT_TRUE(api.P.empty() && api.N.empty() && api.IP.empty() && api.IE.empty() && api.C.empty());
  EXPECT_DOUBLE_EQ(api.Mtr[13], 2);  // Clear keeps the placement
  api.SetPolyLine({0, 0, 0, 1, 0, 0}, {2, 0, 1});
  // Unlike Clear, SetPolyLine drops the placement set before.
  EXPECT_DOUBLE_EQ(api.Mtr[13], 0);
  EXPECT_EQ(api.IE, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(api.P.size(), 6u);

  // An edge mesh colours the edges and leaves the fill alone; a face mesh the fill.
  TAdvColor fill(clGreen, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
  // CF now refers to the outside variable, so fill has to outlive this mesh and sees every change
  // of the fill colour.
  TMeshApi bound(fill);
  TMeshData edge = Triangle(0);
  edge.Type = TMeshID::otEdge;
  edge.AC = TAdvColor(clBlue, 1, 1, 1, 1, 1, 1);
  bound = edge;
  EXPECT_EQ(bound.CE.Color, clBlue);
  EXPECT_EQ(fill.Color, clGreen);
  EXPECT_EQ(bound.IP, (std::vector<int>{0, 1, 2}));
  TMeshData face = Triangle(0);
  face.Type = TMeshID::otFace;
  face.AC.Color = clYellow;
  bound = face;
  EXPECT_EQ(fill.Color, clYellow);
  EXPECT_EQ(bound.P.size(), 9u);  // the mesh was cleared before loading

  // Mesh to mesh: the value of the fill colour, the edge colour and the flags.
  TMeshApi other;
  other.AC.Color = clAqua;
  other.CE.Color = clFuchsia;
  other.DisableDepthTest = other.NonScaleble = true;
  other.P = {1, 2, 3};
  // Copies the colour's value through CF into fill. The reference itself cannot be rebound, so
  // bound still refers to fill afterwards.
  bound = other;
  EXPECT_EQ(fill.Color, clAqua);
  EXPECT_EQ(bound.CE.Color, clFuchsia);
  EXPECT_TRUE(bound.DisableDepthTest && bound.NonScaleble && !bound.NonPickable);
  EXPECT_EQ(bound.P, other.P);
  EXPECT_EQ(&bound.CF, &fill);
  // The copy refers to its own AC, not to that of other, and so does not depend on the lifetime of
  // other.
  TMeshApi copy(other);
  EXPECT_EQ(&copy.CF, &copy.AC);
  EXPECT_EQ(copy.AC.Color, clAqua);
}

TEST(TMeshData, PrintWritesCrLfText)
{
  const double p[] = {1, -2.5, 0, 12.25, 0, -100};
  const double n[] = {0, 0, 1, 0, -1, 0};
  const int t[] = {0, 1, 1};
  TMeshData m;
  m.Init(p, n, 2, t, 3);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "MeshDataPrint.txt";
  m.Print(TString(file.string().c_str()));
  // Binary, so that no platform translates the line ends and the \r\n can be compared exactly.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  // Numbers are 7 wide with 3 decimals after a two-character indent; -100.000 needs 8 and widens
  // its column rather than being cut. Indices are padded with zeros to four digits.
  EXPECT_EQ(text.str(),
            "// Points\r\n = {\r\n    1.000, -2.500,  0.000,\r\n   12.250,  0.000,-100.000,\r\n   }; \r\n"
            "// Normals\r\n = {\r\n    0.000,  0.000,  1.000,\r\n    0.000, -1.000,  0.000,\r\n   }; \r\n"
            "// TriAngles\r\n = {\r\n  0000,0001,0001,\r\n   }; \r\n");
}
