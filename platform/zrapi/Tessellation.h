// External tessellation: triangle meshes, polylines and texts that a library
// draws in a document's 3D view without adding them to the model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// The manager of a 3D document's drawn objects; the 3D document answers it
/// to an interface query.
class IExternalTessellationManager : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IExternalTessellationManager;
  static constexpr const char* Name = "IExternalTessellationManager";
  /// A new, empty, visible tessellation object with an id of its own.
  virtual IExternalTessellationObjectPtr NewTessellationObject() = 0;
  /// A new, empty, visible text object with an id of its own.
  virtual IExternalTextObjectPtr NewTextObject() = 0;
  /// Deletes the objects with the ids (0 and ids of no object of this
  /// manager are ignored); answers how many were deleted. A deleted object
  /// stays valid to hold and call; it is no longer drawn.
  virtual int Delete(const std::vector<int>& ids) = 0;
  virtual int GetCount() = 0;
};

/// A drawn triangle mesh and/or polyline. Points are x, y, z floats; the
/// matrix is 16 numbers row by row (axes X, Y, Z each followed by 0, then
/// the origin followed by 1). Colours are 0xBBGGRR.
class IExternalTessellationObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IExternalTessellationObject;
  static constexpr const char* Name = "IExternalTessellationObject";
  /// The triangles: points, three point indices per triangle, normals (one
  /// per point or none) and colours (one per point or none). False, and
  /// nothing changed, when an index lies outside the points.
  virtual bool SetTriangles(const std::vector<float>& points, const std::vector<int>& indices,
                            const std::vector<float>& normals, const std::vector<unsigned>& colors) = 0;
  /// The setting made after the triangles (two values kept as given).
  virtual void SetTrianglesSetting(int a, int b) = 0;
  /// The polyline: points, two point indices per segment and colours.
  /// False, and nothing changed, when an index lies outside the points.
  virtual bool SetPolyline(const std::vector<float>& points, const std::vector<int>& indices,
                           const std::vector<unsigned>& colors) = 0;
  /// The colours and line widths of the polyline: one per segment, or one
  /// for all (the first value serves where a list is short).
  virtual void SetColors(const std::vector<unsigned>& colors) = 0;
  virtual void SetLineWidths(const std::vector<int>& widths) = 0;
  /// The fill colour and its optical values.
  virtual void SetColor(int color, double ambient, double diffuse, double specularity,
                        double shininess, double transparency, double emission) = 0;
  /// False, and the matrix unchanged, unless there are 16 numbers.
  virtual bool SetMatrix(const std::vector<double>& matrix) = 0;
  /// The three settings that keep the object's size on screen.
  virtual void SetNonScalable(bool on) = 0;
  virtual void SetNonScalableWidth(bool on) = 0;
  virtual void SetNonScalablePoints(bool on) = 0;
  /// True draws the object over the model (no depth test).
  virtual void SetDisableDepthTest(bool on) = 0;
  virtual void SetNonPickable(bool on) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() = 0;
  /// The object's id: unique among the drawn objects of the session, never 0.
  virtual int GetId() = 0;
  /// Called before the last reference is given up: hides the object.
  virtual void Clear() = 0;
};

/// Drawn texts.
class IExternalTextObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IExternalTextObject;
  static constexpr const char* Name = "IExternalTextObject";
  /// The texts, their points (x, y, z per text), their fonts (may be empty)
  /// and a mode. False, and nothing changed, when the counts disagree.
  virtual bool SetTexts(const std::vector<std::wstring>& texts, const std::vector<double>& points,
                        const std::vector<std::wstring>& fonts, int mode) = 0;
  virtual void SetHorizontalAlign(int value) = 0;
  virtual void SetVerticalAlign(int value) = 0;
  virtual void SetTextStyle(int value) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() = 0;
  virtual int GetId() = 0;
};

// ---------------------------------------------- for tests and the host program

/// What a drawn object holds, as the host keeps it.
struct TessellationRecord {
  int Id = 0;
  bool Text = false;
  bool Visible = true;
  std::vector<float> Points, Normals;
  std::vector<int> Triangles;
  std::vector<unsigned> PointColors;
  std::array<int, 2> TrianglesSetting{0, 0};
  std::vector<float> LinePoints;
  std::vector<int> Segments;
  std::vector<unsigned> Colors;
  std::vector<int> Widths;
  int Color = 0;
  std::array<double, 6> Optical{};  ///< ambient, diffuse, specularity, shininess, transparency, emission
  std::vector<double> Matrix;       ///< empty: identity
  bool NonScalable = false, NonScalableWidth = false, NonScalablePoints = false;
  bool DisableDepthTest = false, NonPickable = false;
  std::vector<std::wstring> Texts, Fonts;
  std::vector<double> TextPoints;
  int TextMode = 0;
  std::array<int, 3> TextSettings{0, 0, 0};
};

/// The objects the manager of the document `document` holds, in the order
/// they were made; empty for no 3D document of this host.
std::vector<TessellationRecord> TessellationStore(IZrUnknown* document);

}  // namespace zrapi
