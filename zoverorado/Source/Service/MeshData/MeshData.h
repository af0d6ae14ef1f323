// Triangle meshes and polylines shown in the 3D view: TMeshData, in doubles,
// as meshing and the built-in marker shapes make them, and TMeshApi, the flat
// float and integer form the host's tessellation objects take.
#pragma once

#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/MeshData/MeshID.h"

/// A triangle mesh with polylines, in the model's units.
class TMeshData : public TMeshID
{
public:
  TArrayOf<TPoint3D> Points = TArrayOf<TPoint3D>(32, 32);    ///< vertices
  TArrayOf<TVector3D> Normals = TArrayOf<TVector3D>(32, 32);  ///< one per vertex, same order
  TArrayOf<int> TI = TArrayOf<int>(32, 32);             ///< three vertex indices per triangle
  TArrayOf<int> EI = TArrayOf<int>(32, 32);             ///< per polyline: its vertex count, then its vertex indices

  TMeshData() = default;
  TMeshData(const TMeshData& M) : TMeshID() { *this = M; }
  TMeshData& operator=(const TMeshData& M);

  /// CountPoints vertices and normals from two flat x, y, z arrays and CountTI
  /// triangle indices; the polylines are emptied.
  void Init(const double* points, const double* normals, Integer CountPoints, const int* ti, Integer CountTI);
  /// The built-in marker shapes: a cube of edge 1 about the origin (48
  /// vertices, the first 24 used; 36 indices), a sphere of radius 1 about the
  /// origin (115 vertices, vertex 0 unused; 672 indices), a cylinder of
  /// radius 1 about z from z 0 to 1 (34; 84) and a cone of base radius 1 at
  /// z 0 with its apex at (0, 0, 1) (35; 66).
  void InitCube();
  void InitSphere();
  void InitCylinder();
  void InitCone();
  /// Multiplies every vertex's coordinates by the factors (normals unchanged).
  void Scale(double sX, double sY, double sZ);
  /// Adds V to every vertex.
  void Move(const TVector3D& V);
  /// Appends the polyline [2, n, n + 1] and the vertices P1, P2 (no normals).
  void AddLine(const TPoint3D& P1, const TPoint3D& P2);
  /// Writes the vertices, normals and triangles as text, CR LF lines (a
  /// debugging aid); nothing when the file cannot be made.
  void Print(const TString& FileName) const;
};

/// A mesh in the host's tessellation form: flat lists, a placement, colours
/// and drawing flags.
class TMeshApi : public TMeshID
{
public:
  std::vector<float> P;        ///< x, y, z per vertex
  std::vector<float> N;        ///< x, y, z per vertex normal
  std::vector<int> IP;         ///< three vertex indices per triangle
  std::vector<int> IE;         ///< polylines in the form of TMeshData::EI
  std::vector<unsigned> C;     ///< per-vertex colours (filled by no operation here)
  std::vector<double> Mtr;     ///< the 16 values of a TMtr3D; the identity at first
  TAdvColor& CF;               ///< fill colour: this object's AC unless bound to another
  TAdvColor CE;                ///< edge colour, unset at first
  bool NonScaleble = false;    ///< keeps its size on screen when the view zooms
  bool NonPickable = false;
  bool NonGeometry = false;
  bool DisableDepthTest = false;  ///< drawn over the model

  TMeshApi();
  /// The fill colour bound to Fill (which outlives the mesh).
  explicit TMeshApi(TAdvColor& Fill);
  TMeshApi(const TMeshApi& V);
  /// Clear, the identity part, Load (V); V's colour becomes the edge colour
  /// for an edge mesh, the fill colour otherwise.
  TMeshApi& operator=(const TMeshData& V);
  /// The identity part, the lists (unless V is this mesh), the value of V's
  /// fill colour into this fill colour, the edge colour and the flags.
  TMeshApi& operator=(const TMeshApi& V);

  /// Appends M; its indices are moved past the vertices already here.
  void Load(const TMeshData& M);
  /// Empties P, N, C, IP and IE (placement, colours and flags stay).
  void Clear();
  /// Only the polyline: Points (x, y, z per point) and Index (in the form of
  /// IE, taken as it is); the placement becomes the identity.
  void SetPolyLine(const std::vector<float>& Points, const std::vector<int>& Index);
  /// The placement becomes the translation to O.
  void SetOrigin(const TPoint3D& O);
};
