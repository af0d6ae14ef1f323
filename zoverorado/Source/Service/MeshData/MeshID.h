// The identity of a mesh drawn in the 3D view and its colour with optical
// properties: the base of the display meshes and of the mesh table's entries.
#pragma once

#include "Service/Core/TColor.h"
#include "Service/Core/Types.h"

/// A colour with six optical properties; vEmpty marks a value that is not set.
template <typename T>
class TColorPropertyOf
{
public:
  static constexpr T vEmpty = T(-1);

  TColor Color;
  T Ambient = vEmpty;
  T Diffuse = vEmpty;
  T Specularity = vEmpty;
  T Shininess = vEmpty;
  T Transparency = vEmpty;
  T Emission = vEmpty;

  /// The six optical values.
  void Set(T ambient, T diffuse, T specularity, T shininess, T transparency, T emission)
  {
    Ambient = ambient;
    Diffuse = diffuse;
    Specularity = specularity;
    Shininess = shininess;
    Transparency = transparency;
    Emission = emission;
  }
};

/// The colour of meshes and hot points: colour 0 and every optical value
/// unset (-1) unless given.
class TAdvColor : public TColorPropertyOf<double>
{
public:
  TAdvColor() = default;
  TAdvColor(TColor color, double ambient, double diffuse, double specularity, double shininess,
            double transparency, double emission)
  {
    Color = color;
    Set(ambient, diffuse, specularity, shininess, transparency, emission);
  }
  bool operator==(const TAdvColor& o) const
  {
    return Color == o.Color && Ambient == o.Ambient && Diffuse == o.Diffuse && Specularity == o.Specularity &&
           Shininess == o.Shininess && Transparency == o.Transparency && Emission == o.Emission;
  }
};

/// What a drawn mesh shows: its kind, the object it stands for, its owner
/// (neither owned) and its colour.
class TMeshID
{
public:
  enum TType : Integer { otUndefined = 0, otFace = 1, otEdge = 2, otBody = 3, otText = 4, othotPoint = 5 };

  TType Type = otUndefined;
  void* Object = nullptr;  ///< otFace: a kernel face (PkFace), otEdge: a kernel edge (PkEdge)
  void* Owner = nullptr;   ///< the object the mesh belongs to
  TAdvColor AC;

  /// Copies the four fields (used by the derived records' assignments).
  void SetID(const TMeshID& M)
  {
    Type = M.Type;
    Object = M.Object;
    Owner = M.Owner;
    AC = M.AC;
  }
};
