// The built-in marker shapes of TMeshData: cube, sphere, cylinder and cone.
// Each table is made once, the first time its shape is asked for.
#include <cmath>
#include <numbers>
#include <vector>

#include "Service/MeshData/MeshData.h"

namespace {

struct TShape {
  std::vector<double> P, N;  // x, y, z per vertex
  std::vector<int> T;

  int Vertex(double x, double y, double z, double nx, double ny, double nz)
  {
    P.insert(P.end(), {x, y, z});
    N.insert(N.end(), {nx, ny, nz});
    return static_cast<int>(P.size() / 3 - 1);
  }
  void Tri(int a, int b, int c) { T.insert(T.end(), {a, b, c}); }
  void Load(TMeshData& M) const
  {
    M.Init(P.data(), N.data(), static_cast<Integer>(P.size() / 3), T.data(), static_cast<Integer>(T.size()));
  }
};

constexpr double Pi = std::numbers::pi;

// Edge 1 about the origin: four vertices per face with the face's normal (24
// used), followed by the eight corners twice over, which no triangle uses.
TShape MakeCube()
{
  TShape s;
  const double h = 0.5;
  // Per face: normal axis, sign; the corners run counter-clockwise seen from outside.
  const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
  for (int f = 0; f < 6; ++f) {
    const int a = axes[f][0], u = axes[f][1], v = axes[f][2];
    const double sign = f % 2 == 0 ? 1 : -1;
    const double cu[4] = {-h, h, h, -h}, cv[4] = {-h, -h, h, h};
    int first = -1;
    for (int k = 0; k < 4; ++k) {
      double p[3], n[3] = {0, 0, 0};
      p[a] = sign * h;
      p[u] = sign > 0 ? cu[k] : cv[k];
      p[v] = sign > 0 ? cv[k] : cu[k];
      n[a] = sign;
      const int i = s.Vertex(p[0], p[1], p[2], n[0], n[1], n[2]);
      if (k == 0)
        first = i;
    }
    s.Tri(first, first + 1, first + 2);
    s.Tri(first, first + 2, first + 3);
  }
  for (int copy = 0; copy < 3; ++copy)
    for (int c = 0; c < 8; ++c) {
      const double x = c & 1 ? h : -h, y = c & 2 ? h : -h, z = c & 4 ? h : -h;
      s.Vertex(x, y, z, x * 2, y * 2, z * 2);
    }
  return s;
}

// Radius 1: vertex 0 (unused), the two poles and 7 rings of 16.
TShape MakeSphere()
{
  TShape s;
  const int rings = 7, segments = 16;
  s.Vertex(0, 0, 1, 0, 0, 1);
  const int north = s.Vertex(0, 0, 1, 0, 0, 1);
  for (int r = 1; r <= rings; ++r) {
    const double phi = Pi * r / (rings + 1);
    for (int k = 0; k < segments; ++k) {
      const double t = 2 * Pi * k / segments;
      const double x = std::sin(phi) * std::cos(t), y = std::sin(phi) * std::sin(t), z = std::cos(phi);
      s.Vertex(x, y, z, x, y, z);
    }
  }
  const int south = s.Vertex(0, 0, -1, 0, 0, -1);
  auto ring = [&](int r, int k) { return north + 1 + (r - 1) * segments + k % segments; };
  for (int k = 0; k < segments; ++k) {
    s.Tri(north, ring(1, k), ring(1, k + 1));
    for (int r = 1; r < rings; ++r) {
      s.Tri(ring(r, k), ring(r + 1, k), ring(r + 1, k + 1));
      s.Tri(ring(r, k), ring(r + 1, k + 1), ring(r, k + 1));
    }
    s.Tri(ring(rings, k), south, ring(rings, k + 1));
  }
  return s;
}

// Radius 1 about z, z 0 to 1, 7 segments: the side (8 vertices at each end,
// the seam doubled) and each cap (its centre and 8 rim vertices).
TShape MakeCylinder()
{
  TShape s;
  const int segments = 7;
  const int side = static_cast<int>(s.P.size() / 3);
  for (int k = 0; k <= segments; ++k) {
    const double t = 2 * Pi * k / segments, c = std::cos(t), si = std::sin(t);
    s.Vertex(c, si, 0, c, si, 0);
    s.Vertex(c, si, 1, c, si, 0);
  }
  for (int k = 0; k < segments; ++k) {
    const int a = side + 2 * k;
    s.Tri(a, a + 2, a + 3);
    s.Tri(a, a + 3, a + 1);
  }
  for (int cap = 0; cap < 2; ++cap) {
    const double z = cap, nz = cap ? 1 : -1;
    const int centre = s.Vertex(0, 0, z, 0, 0, nz);
    for (int k = 0; k <= segments; ++k) {
      const double t = 2 * Pi * k / segments;
      s.Vertex(std::cos(t), std::sin(t), z, 0, 0, nz);
    }
    for (int k = 0; k < segments; ++k) {
      if (cap)
        s.Tri(centre, centre + 1 + k, centre + 2 + k);
      else
        s.Tri(centre, centre + 2 + k, centre + 1 + k);
    }
  }
  return s;
}

// Base radius 1 at z 0, apex (0, 0, 1), 11 segments: the side (12 rim
// vertices, the seam doubled, and one apex per segment) and the base (its
// centre and 11 rim vertices).
TShape MakeCone()
{
  TShape s;
  const int segments = 11;
  const double k2 = 1 / std::sqrt(2.0);
  for (int k = 0; k <= segments; ++k) {
    const double t = 2 * Pi * k / segments, c = std::cos(t), si = std::sin(t);
    s.Vertex(c, si, 0, c * k2, si * k2, k2);
  }
  for (int k = 0; k < segments; ++k) {
    const double t = 2 * Pi * (k + 0.5) / segments;
    const int apex = s.Vertex(0, 0, 1, std::cos(t) * k2, std::sin(t) * k2, k2);
    s.Tri(k, k + 1, apex);
  }
  const int centre = s.Vertex(0, 0, 0, 0, 0, -1);
  for (int k = 0; k < segments; ++k) {
    const double t = 2 * Pi * k / segments;
    s.Vertex(std::cos(t), std::sin(t), 0, 0, 0, -1);
  }
  for (int k = 0; k < segments; ++k)
    s.Tri(centre, centre + 1 + (k + 1) % segments, centre + 1 + k);
  return s;
}

}  // namespace

void TMeshData::InitCube()
{
  static const TShape shape = MakeCube();
  shape.Load(*this);
}

void TMeshData::InitSphere()
{
  static const TShape shape = MakeSphere();
  shape.Load(*this);
}

void TMeshData::InitCylinder()
{
  static const TShape shape = MakeCylinder();
  shape.Load(*this);
}

void TMeshData::InitCone()
{
  static const TShape shape = MakeCone();
  shape.Load(*this);
}
