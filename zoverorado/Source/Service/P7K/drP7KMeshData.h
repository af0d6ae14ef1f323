// STUB of the display-mesh records (TMeshID, TMeshData, TAdvColor,
// TMeshApi) that the view side owns. The kernel meshing fills them and joins
// them into one TMeshApi; this header holds only what that needs until the
// view side's own records take its place.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"

/// The optical values of a colour.
template <typename T>
class TColorPropertyOf
{
public:
  T Ambient = 0, Diffuse = 0, Specularity = 0, Shininess = 0, Transparency = 0, Emission = 0;
};

/// A colour (0xBBGGRR) with its optical values.
class TAdvColor : public TColorPropertyOf<double>
{
public:
  /// The six optical values.
  void Set(double ambient, double diffuse, double specularity, double shininess, double transparency,
           double emission)
  {
    Ambient = ambient;
    Diffuse = diffuse;
    Specularity = specularity;
    Shininess = shininess;
    Transparency = transparency;
    Emission = emission;
  }

  Integer Color = 0;
};

/// What a display mesh shows and where it comes from.
class TMeshID
{
public:
  enum TType : Integer { otUndefined = 0, otFace = 1, otEdge = 2, otBody = 3, otText = 4, othotPoint = 5 };

  TType Type = otUndefined;
  void* Object = nullptr;  ///< the source item
  void* Owner = nullptr;   ///< the owning body
  TAdvColor AC;
};

/// One display mesh: points with normals, triangles (three point indices
/// each) and polyline runs (a count followed by that many point indices).
class TMeshData : public TMeshID
{
public:
  TMeshData() : Points(16, 256), Normals(16, 256), TI(16, 256), EI(16, 256) {}
  TMeshData(const TMeshData& other) : TMeshData() { *this = other; }
  TMeshData& operator=(const TMeshData& other) = default;
  virtual ~TMeshData() = default;

  TArrayOf<TPoint3D> Points;
  TArrayOf<TVector3D> Normals;
  TArrayOf<int> TI;
  TArrayOf<int> EI;
};

/// Several display meshes joined into one set of single-precision arrays.
class TMeshApi
{
public:
  struct TFloat3 {
    float x = 0, y = 0, z = 0;
  };

  /// Empties every list.
  void Clear()
  {
    Points.Clear();
    Normals.Clear();
    Colors.Clear();
    TI.Clear();
    EI.Clear();
  }

  /// Appends the mesh: its points, the normal of each point that has one,
  /// its triangles and polyline runs with the point indices shifted by the
  /// number of points held before (a run's count is kept).
  void Load(const TMeshData& M)
  {
    const int base = Points.Count;
    for (Integer i = 0; i < M.Points.Count; ++i) {
      const TPoint3D& p = M.Points[i];
      Points.Add(TFloat3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      if (i < M.Normals.Count) {
        const TVector3D& n = M.Normals[i];
        Normals.Add(TFloat3{static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
      }
    }
    for (Integer i = 0; i < M.TI.Count; ++i)
      TI.Add(M.TI[i] + base);
    for (Integer i = 0; i < M.EI.Count;) {
      const int n = M.EI[i++];
      EI.Add(n);
      for (int k = 0; k < n && i < M.EI.Count; ++k)
        EI.Add(M.EI[i++] + base);
    }
  }

  TArrayOf<TFloat3> Points{256, 4096};
  TArrayOf<TFloat3> Normals{256, 4096};
  TArrayOf<Integer> Colors{256, 4096};
  TArrayOf<int> TI{256, 4096};
  TArrayOf<int> EI{256, 4096};
};
