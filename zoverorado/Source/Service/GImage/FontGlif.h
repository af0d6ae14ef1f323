// The vector glyph font of the OpenGL canvas: 256 glyph outlines indexed by
// character code, read from a stream, tessellated with the GLU tessellator
// and compiled into one GL display list per code.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"

struct GLUtesselator;

/// One GLU tessellator, made at construction and deleted at destruction.
class TGluTesselator
{
public:
  TGluTesselator();
  ~TGluTesselator();
  TGluTesselator(const TGluTesselator&) = delete;
  TGluTesselator& operator=(const TGluTesselator&) = delete;

  /// The vertex callback: glVertex3dv (v).
  static void VertexOut(void* v);

  GLUtesselator* tess;
};

/// One glyph: its outline in glyph units (90 units make one unit of text
/// height) and its metrics. The base array is left empty.
class TCharGlif : public TArrayOf<TPoint2D>
{
public:
  struct TMetrics {
    double gmBlackBoxX = 0;  ///< ink-box width
    double gmBlackBoxY = 0;  ///< ink-box height
    TPoint2D gmptGlyphOrigin;  ///< corner of the ink box
    double gmCellIncX = 0;   ///< pen advance after the glyph
    double gmCellIncY = 0;
  };

  unsigned ListOGL = 0;  ///< display list; 0 = none
  TMetrics GM;
  TArrayOf<TPoint3D> Points = TArrayOf<TPoint3D>(64, 64);  ///< outline points (z = 0)
  /// Index of the first point of each contour, ascending, the first one 0.
  TArrayOf<int> Contours = TArrayOf<int>(12, 12);

  TCharGlif() = default;
  ~TCharGlif() override = default;

  /// Compiles the outline into display list List (scaled by 1/90, the pen
  /// advanced by gmCellIncX after it) in the current GL context; a glyph
  /// without points or contours gets no list. Tessellation and list failures
  /// are shown as messages.
  void MakeListOGL(unsigned List);
  /// Calls the glyph's list, when it has one.
  void Draw() const;
  /// The ink box: origin to origin + (gmBlackBoxX, gmBlackBoxY).
  TRect2D GetRect() const;
  /// One glyph record of the font stream.
  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);

private:
  friend struct TCharGlifAccess;  // the tests' view of the outline cleaning
  /// Outline cleaning over the whole point list: drops a point closer than 1
  /// to the one before it, then a point that makes two segments one apart cross.
  void CheckSelfInterSect();
};

/// The font: a glyph per character code, compiled into lists ListBase + code.
class TFontGlif
{
public:
  static constexpr Integer CountGlif = 256;

  int ListBase = 2000;
  bool Init = false;  ///< loaded and compiled
  TCharGlif ACharGlif[CountGlif];

  /// Reads the memory form of a font stream of Count bytes and marks the font
  /// loaded; nothing for null Data. A damaged stream leaves the affected
  /// glyphs empty and is reported by the stream.
  void Load(const Byte* Data, UInteger Count);
  /// ListBase, then the 256 glyph records.
  void fromStream(TKmfData& S);
  void toStream(TKmfData& S) const;
  /// Compiles glyphs 1 to 255 into the lists ListBase + code in the current GL context.
  void MakeListOGL();
  /// The sum of the advances of the first Position bytes of Text (at most
  /// its length), in units of text height: glyph units / 100.
  double Len(const TString& Text, Integer Position) const;
  /// The tallest ink box among the first Position bytes, glyph units / 100.
  double Height(const TString& Text, Integer Position) const;
  /// Nothing.
  void drStr(const TString& Text) const {}
};
