// The glyph font: stream form, text measures, outline cleaning and the
// compile of the glyphs into display lists.
#include "Service/GImage/FontGlif.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "Service/Core/Messager.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/SolverInterSect.h"

namespace {

// Turns stored glyph outlines into OpenGL display lists and measures text from the glyph metrics.
// Load reads the records from memory, after which the font's MakeListOGL tessellates the outlines
// and needs a current GL context. Lists are numbered ListBase + code, so a string can be drawn by
// passing its bytes to glCallLists. Len and Height use the metrics alone and work without GL.
constexpr double GlifUnits = 90;           // glyph units per unit of text height
// With a ListBase of 2000 this is the list of character code 230.
constexpr unsigned CheckedList = 2230;     // the list verified after compiling

TString GluError(GLenum e)
{
  const GLubyte* text = gluErrorString(e);
  return TString(text ? reinterpret_cast<const char*>(text) : "");
}

}  // namespace

// TGluTesselator -------------------------------------------------------------

TGluTesselator::TGluTesselator() : tess(gluNewTess()) {}

TGluTesselator::~TGluTesselator()
{
  if (tess)
    gluDeleteTess(tess);
}

void TGluTesselator::VertexOut(void* v) { glVertex3dv(static_cast<const GLdouble*>(v)); }

// TCharGlif ------------------------------------------------------------------

void TCharGlif::MakeListOGL(unsigned List)
{
  if (Points.Count == 0 || Contours.Count == 0) {
    ListOGL = 0;
    return;
  }
  ListOGL = List;
  TGluTesselator T;
  GLUtesselator* tess = T.tess;
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&glBegin));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&glEnd));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&TGluTesselator::VertexOut));

  // The tessellator's callbacks issue glBegin, glVertex and glEnd, so they must fire while the
  // list is open to be recorded in it.
  glNewList(List, GL_COMPILE);
  glScaled(1 / GlifUnits, 1 / GlifUnits, 1 / GlifUnits);
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, nullptr);
  Integer next = 0;  // the contour that begins next
  bool open = false;
  for (Integer i = 0; i < Points.Count; ++i) {
    if (next < Contours.Count && i == Contours[next]) {
      if (open)
        gluTessEndContour(tess);
      gluTessBeginContour(tess);
      open = true;
      // Steps over repeated starts: with Contours 0, 4, 4, 8 the point 4 opens one contour and
      // next moves on to the 8.
      while (next < Contours.Count && Contours[next] <= i)
        ++next;
    }
    if (!open) {  // points before the first contour start still form one
      gluTessBeginContour(tess);
      open = true;
    }
    // The same address serves as coordinates and as vertex data. GLU hands it back to VertexOut as
    // late as gluTessEndPolygon, so Points must not change until then.
    gluTessVertex(tess, &Points[i].x, &Points[i].x);
  }
  if (open)
    gluTessEndContour(tess);
  gluTessEndPolygon(tess);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR)
    Messager.LiftBox(TString("Помилка tess: ") + GluError(e), TMessager::toAlways);
  // The advance is still in glyph units under the 1/90 scale: 45 units move the pen by 0.5.
  // Scaling back by 90 leaves only that shift in the matrix, which places the next glyph of a
  // string.
  glTranslated(GM.gmCellIncX, 0, 0);
  glScaled(GlifUnits, GlifUnits, GlifUnits);
  glEndList();

  if (List == CheckedList) {
    if (!glIsList(List))
      Messager.LiftBox(TString("Списка нет!"), TMessager::toAlways);
    else {
      // Runs the list once, since some errors arise only on execution and not while compiling.
      glCallList(List);
      if (const GLenum e = glGetError(); e != GL_NO_ERROR)
        Messager.LiftBox(TString("Ошибка списка: ") + GluError(e), TMessager::toAlways);
    }
  }
}

void TCharGlif::Draw() const
{
  if (ListOGL != 0)
    glCallList(ListOGL);
}

TRect2D TCharGlif::GetRect() const
{
  return TRect2D(GM.gmptGlyphOrigin,
                 TPoint2D(GM.gmptGlyphOrigin.x + GM.gmBlackBoxX, GM.gmptGlyphOrigin.y + GM.gmBlackBoxY));
}

void TCharGlif::toStream(TKmfData& S) const
{
  // The field order is the record format: fromStream must read the same order, and toStream2 pairs
  // with fromStream2.
  S.Write(GM.gmBlackBoxX);
  S.Write(GM.gmBlackBoxY);
  S.Write(GM.gmptGlyphOrigin.x);
  S.Write(GM.gmptGlyphOrigin.y);
  S.Write(GM.gmCellIncX);
  S.Write(GM.gmCellIncY);
  Points.toStream(S);
  Contours.toStream2(S);
}

void TCharGlif::fromStream(TKmfData& S)
{
  GM.gmBlackBoxX = S.ReadReal();
  GM.gmBlackBoxY = S.ReadReal();
  GM.gmptGlyphOrigin.x = S.ReadReal();
  GM.gmptGlyphOrigin.y = S.ReadReal();
  GM.gmCellIncX = S.ReadReal();
  GM.gmCellIncY = S.ReadReal();
  Points.fromStream(S);
  Contours.fromStream2(S);
}

void TCharGlif::CheckSelfInterSect()
{
  // After a deletion i stays, so the kept point is compared with its new neighbour: points at 0,
  // 0.5, 0.9 and 2 on a line leave 0 and 2.
  for (Integer i = 0; i < Points.Count - 1;) {
    if (Points[i].DistanceTo(Points[i + 1]) < 1)
      Points.Delete(i + 1);
    else
      ++i;
  }
  // Segments j -> j + 1 and j + 2 -> j + 3 share no point from four points on;
  // with fewer there is nothing to untangle.
  TInterSector X;
  X.eps = 1e-8;
  // Indexes wrap round the end of the list. Each pass deletes a point or advances j, so the loop
  // ends even when j falls back to a wrapped k. For (0,0), (2,2), (2,0), (0,2) the segments cross
  // at (1,1) and the third point goes.
  for (Integer j = 0; j < Points.Count && Points.Count >= 4;) {
    const Integer n = Points.Count;
    const TPoint3D &a = Points[j], &b = Points[(j + 1) % n], &c = Points[(j + 2) % n], &d = Points[(j + 3) % n];
    const TLineSeg s1(a.x, a.y, b.x, b.y), s2(c.x, c.y, d.x, d.y);
    X.Reset();
    if (X.InterSection(&s1, &s2) > 0) {
      const Integer k = (j + 2) % n;
      Points.Delete(k);
      j = k;
    } else
      ++j;
  }
}

// TFontGlif ------------------------------------------------------------------

void TFontGlif::Load(const Byte* Data, UInteger Count)
{
  if (!Data)
    return;
  TKmfData S;
  S.fromMemory(Data, Count);
  fromStream(S);
  Init = true;
}

void TFontGlif::fromStream(TKmfData& S)
{
  ListBase = S.ReadInteger();
  for (TCharGlif& g : ACharGlif)
    g.fromStream(S);
}

void TFontGlif::toStream(TKmfData& S) const
{
  S.Write(static_cast<Integer>(ListBase));
  for (const TCharGlif& g : ACharGlif)
    g.toStream(S);
}

void TFontGlif::MakeListOGL()
{
  // Code 0 is left out, so its ListOGL stays 0 and Draw does nothing for it.
  for (Integer code = 1; code < CountGlif; ++code)
    ACharGlif[code].MakeListOGL(static_cast<unsigned>(ListBase + code));
}

double TFontGlif::Len(const TString& Text, Integer Position) const
{
  const Integer n = std::min(Text.Length(), Position);
  double sum = 0;
  // The cast to Byte keeps codes above 127 from becoming negative indexes where char is signed.
  // Advances of 50 and 60 give 1.1; a Position below 1 gives 0.
  for (Integer i = 0; i < n; ++i)
    sum += ACharGlif[static_cast<Byte>(Text[i])].GM.gmCellIncX;
  return n < 1 ? 0 : sum / 100;
}

double TFontGlif::Height(const TString& Text, Integer Position) const
{
  const Integer n = std::min(Text.Length(), Position);
  double h = 0;
  for (Integer i = 0; i < n; ++i)
    h = std::max(h, ACharGlif[static_cast<Byte>(Text[i])].GM.gmBlackBoxY);
  return n < 1 ? 0 : h / 100;
}
