// The OpenGL canvas: immediate drawing, the recorded element list and its
// replay, the 3D scene, the gradient background, the mouse commands and the font.
#include "Service/GImage/GImage.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "Service/Core/TDebug.h"
#include "Service/GImage/FontGlifData.h"
#include "platform/zrapi/Events.h"

namespace {

// Draws on an OpenGL canvas in two ways: the gi methods issue GL calls at once, while the dr
// methods append elements to a bounded store that DrawElements replays in order, mostly through
// the gi methods. CountLElement marks the filled part of the store, and drClear empties it. The
// mouse commands change GL's modelview matrix and keep a copy in mtrMatrix, which UnProject uses
// to turn window positions into model points. Drawing, replay and mouse handling need a current GL
// context, and InitFont must run before text is drawn.
constexpr double Rad = std::numbers::pi / 180;
// Above this radius giArc draws nothing; at the limit it takes 8 * 100000 + 16 = 800016 segments.
constexpr double MaxArcRadius = 1000000;

// Leaves GL_MODELVIEW as the matrix mode, so the translations and scalings that follow act on the
// pushed copy. Each call needs one PopModelView.
void PushModelView()
{
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
}

void PopModelView()
{
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// n = |R| / 10 truncated, kept within what a segment count can hold.
std::int64_t Tens(double R)
{
  const double n = std::trunc(std::fabs(R) / 10);
  // A radius of 57 or -57 gives 5, one below 10 gives 0. Infinity and NaN fail the comparison and
  // take the cap, so the cast gets only values that fit.
  return n < 1e8 ? static_cast<std::int64_t>(n) : std::int64_t(100000000);
}

}  // namespace

// Binding the reference constructs the canvas during static initialization. Static initializers
// elsewhere may run earlier and should call Instance() instead.
TGImage& GI = TGImage::Instance();

TGImage& TGImage::Instance()
{
  static TGImage canvas(nullptr, nullptr);
  return canvas;
}

TGImage::TGImage(THWnd handle, void* owner)
  : Handle(handle), Owner(owner), LElements(MaxCountLElements, MaxCountLElements)
{
}

TGImage::~TGImage() { FreeTexts(); }

// Immediate drawing ------------------------------------------------------------

void TGImage::giLine(double x1, double y1, double x2, double y2)
{
  glBegin(GL_LINES);
  glVertex3d(x1, y1, 0);
  glVertex3d(x2, y2, 0);
  glEnd();
}

void TGImage::giLine3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
  glBegin(GL_LINES);
  glVertex3d(x1, y1, z1);
  glVertex3d(x2, y2, z2);
  glEnd();
}

void TGImage::giCircle(double xc, double yc, double R)
{
  // The segment count grows with the radius: R = 57 gives 16 * 6 = 96. The points lie on a unit
  // circle that the matrix scales to R.
  const std::int64_t N = 16 * (Tens(R) + 1);
  PushModelView();
  glTranslated(xc, yc, 0);
  glScaled(R, R, R);
  glBegin(GL_LINE_LOOP);
  for (std::int64_t k = 0; k <= N; ++k) {
    const double t = 2 * std::numbers::pi * double(k) / double(N);
    glVertex3d(std::cos(t), std::sin(t), 0);
  }
  glEnd();
  PopModelView();
}

void TGImage::giArc(double xc, double yc, double R, double Sa, double Ea)
{
  if (R > MaxArcRadius)
    return;
  // The count depends on the radius and not on the sweep: R = 57 gives 8 * 5 + 16 = 56 segments
  // for a short arc as for a long one.
  const std::int64_t N = 8 * Tens(R) + 16;
  // Arcs run counter-clockwise from Sa: 350 to 10 becomes 350 to 370, a sweep of 20 degrees. Equal
  // angles give a zero sweep, not a full circle.
  if (Ea < Sa)
    Ea += 360;
  const double sweep = Ea - Sa;
  PushModelView();
  glTranslated(xc, yc, 0);
  glScaled(R, R, R);
  glBegin(GL_LINE_STRIP);
  for (std::int64_t k = 0; k <= N; ++k) {
    const double t = (Sa + double(k) * sweep / double(N)) * Rad;
    glVertex3d(std::cos(t), std::sin(t), 0);
  }
  glEnd();
  PopModelView();
}

void TGImage::giRectAngle(double x1, double y1, double x2, double y2)
{
  glBegin(GL_LINE_LOOP);
  glVertex3d(x1, y1, 0);
  glVertex3d(x1, y2, 0);
  glVertex3d(x2, y2, 0);
  glVertex3d(x2, y1, 0);
  glEnd();
}

void TGImage::giRectAngleFill(double x1, double y1, double x2, double y2, double z)
{
  glBegin(GL_QUADS);
  glVertex3d(x1, y1, z);
  glVertex3d(x1, y2, z);
  glVertex3d(x2, y2, z);
  glVertex3d(x2, y1, z);
  glEnd();
}

void TGImage::giTextOut(double x, double y, double Angle, double H, const TString& S)
{
  PushModelView();
  glTranslated(x, y, 0);
  glRotated(Angle, 0, 0, 1);
  // Letters are narrowed to 0.85 of their height. The glyph lists bring their own outlines down
  // from glyph units.
  glScaled(0.85 * H, H, H);
  glListBase(static_cast<GLuint>(Font.ListBase));
  // GL adds the list base to each byte: with a base of 2000, 'A' (65) calls list 2065. Each glyph
  // list shifts the modelview matrix by its advance, and the pop below discards the sum of these
  // shifts.
  glCallLists(S.Length(), GL_UNSIGNED_BYTE, S.PChar());
  PopModelView();
}

// Leaves the matrix pushed until giDeleteMtr. Points are scaled, then rotated, then moved: with x
// = 10, y = 0, A = 90 and S = 2 the point (1, 0) lands on (10, 2).
void TGImage::giMtr(double x, double y, double A, double S)
{
  PushModelView();
  glTranslated(x, y, 0);
  glRotated(A, 0, 0, 1);
  glScaled(S, S, S);
}

void TGImage::giMtr3D(double x, double y, double z, double S)
{
  PushModelView();
  glTranslated(x, y, z);
  glScaled(S, S, S);
}

void TGImage::giDeleteMtr() { PopModelView(); }

void TGImage::giSetStyle(TPenStyles St)
{
  // Every style resets the width to 1, so a different width has to be set after the style.
  glLineWidth(1);
  auto stipple = [](GLushort pattern) {
    glEnable(GL_LINE_STIPPLE);
    // Each pattern bit covers 4 pixels, lowest bit first: 0xF0F0 gives 16 pixels off, then 16 on.
    glLineStipple(4, pattern);
  };
  switch (St) {
    case psUnknown:
    case psInsideFrame:
      // These two styles keep the current colour and the stipple pattern set before.
      glEnable(GL_LINE_STIPPLE);
      break;
    case psSolid:
      glDisable(GL_LINE_STIPPLE);
      glColor3ub(0, 0, 255);
      break;
    case psThinSolid:
      glDisable(GL_LINE_STIPPLE);
      glColor3ub(0, 0, 0);
      break;
    case psDash:
      stipple(0xF0F0);
      glColor3ub(0, 0, 0);
      break;
    case psDot:
      stipple(0x2222);
      glColor3ub(0, 0, 0);
      break;
    case psDashDot:
      stipple(0xF2F2);
      glColor3ub(255, 0, 0);
      break;
    case psDashDotDot:
      stipple(0xF9F9);
      glColor3ub(255, 0, 0);
      break;
    case psClear:
      // A zero pattern lets no pixel of a line through.
      stipple(0x0000);
      glColor3ub(255, 255, 255);
      break;
  }
}

// Saves the server and client attributes and both matrices, and leaves the modelview mode set.
// Each call needs one giPopState.
void TGImage::giPushState(bool LoadIdentity)
{
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  if (LoadIdentity)
    glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (LoadIdentity)
    glLoadIdentity();
}

void TGImage::giPopState()
{
  // The mode is chosen explicitly before each matrix pop. glPopAttrib comes last because it also
  // restores the matrix mode that was current before giPushState.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

void TGImage::giSetScreenPlane(double left, double right, double bottom, double top, double zNear, double zFar)
{
  // The orthographic transform multiplies the modelview matrix and leaves the projection alone, so
  // it adds to what is already there. After giPushState(true) both matrices are identity and the
  // plane stands alone; giPopState then removes it.
  glMatrixMode(GL_MODELVIEW);
  glOrtho(left, right, bottom, top, zNear, zFar);
}

// Recording ----------------------------------------------------------------------

TGImage::TGElement* TGImage::NewElement(TypesGIElements kind)
{
  // A full store yields null, which the recording methods must test before writing. The message
  // appears once, as drClear does not reset FullReported.
  if (CountLElement >= MaxCountLElements) {
    if (!FullReported) {
      FullReported = true;
      TDebug::Instance().Output(TString("TGImage: the element store is full (524288 elements); "
                                        "further elements are dropped"));
    }
    return nullptr;
  }
  // Slots are reused after drClear and only the kind is set here, so a recording method must write
  // every field that its case in DrawElements reads.
  TGElement* e = &LElements[CountLElement++];
  e->TE = kind;
  return e;
}

void TGImage::drLineWidth(double W)
{
  if (TGElement* e = NewElement(eLineWidth))
    e->W = W;
}

void TGImage::drStyle(TPenStyles St)
{
  if (TGElement* e = NewElement(eSetStyle))
    e->St = St;
}

void TGImage::drColor(Byte red, Byte green, Byte blue)
{
  if (TGElement* e = NewElement(eColor)) {
    e->cR = red;
    e->cG = green;
    e->cB = blue;
  }
}

void TGImage::drColorStyle(TColor Color, TPenStyles St)
{
  if (TGElement* e = NewElement(eColorStyle)) {
    e->cR = Color.Red();
    e->cG = Color.Green();
    e->cB = Color.Blue();
    e->St = St;
  }
}

void TGImage::drMtr(double x, double y, double A, double S)
{
  if (TGElement* e = NewElement(eMtr)) {
    e->X = x;
    e->Y = y;
    e->A = A;
    e->Sc = S;
  }
}

void TGImage::drMtr3D(double x, double y, double z, double S)
{
  if (TGElement* e = NewElement(eMtr3D)) {
    e->X = x;
    e->Y = y;
    e->A = z;  // the third coordinate shares the angle's place
    e->Sc = S;
  }
}

void TGImage::drDeleteMtr() { NewElement(eDeleteMtr); }

void TGImage::drPoint(double x, double y)
{
  if (TGElement* e = NewElement(ePoint)) {
    e->vX = x;
    e->vY = y;
    // The replay shares one case between ePoint and ePoint3D and reads vZ for both.
    e->vZ = 0;
  }
}

void TGImage::drLine(double x1, double y1, double x2, double y2)
{
  if (TGElement* e = NewElement(eLine)) {
    e->x1 = x1;
    e->y1 = y1;
    e->x2 = x2;
    e->y2 = y2;
    e->z1 = e->z2 = 0;
  }
}

void TGImage::drCircle(double xc, double yc, double R)
{
  if (R == 0)
    return;
  if (TGElement* e = NewElement(eCircle)) {
    e->xc = xc;
    e->yc = yc;
    e->R = R;
  }
}

void TGImage::drArc(double xc, double yc, double R, double Sa, double Ea)
{
  if (R == 0)
    return;
  if (TGElement* e = NewElement(eArc)) {
    e->xc = xc;
    e->yc = yc;
    // A negative radius is stored as positive with the angles swapped: R = -5 from 0 to 90 becomes
    // R = 5 from 90 to 0, which giArc draws as 90 to 360.
    e->R = R < 0 ? -R : R;
    e->Sa = R < 0 ? Ea : Sa;
    e->Ea = R < 0 ? Sa : Ea;
  }
}

void TGImage::drRectAngle(double x1, double y1, double x2, double y2)
{
  // A rectangle without width or height is dropped, not drawn as a line.
  if (x1 == x2 || y1 == y2)
    return;
  if (TGElement* e = NewElement(eRectAngle)) {
    e->x1 = x1;
    e->y1 = y1;
    e->x2 = x2;
    e->y2 = y2;
  }
}

void TGImage::drText(double x, double y, double Angle, double H, const TString& S)
{
  if (S.Length() == 0)
    return;
  if (TGElement* e = NewElement(eTextOut)) {
    e->xt = x;
    e->yt = y;
    e->Angle = Angle;
    e->ht = H;
    // The element owns this copy through a raw pointer; FreeTexts deletes it.
    e->S = new TString(S);
  }
}

void TGImage::drAxle() { NewElement(eAxle); }

// GL accepts only vertex data such as drVertex and drColor until drEnd. Lines, circles and the
// other shapes replay their own glBegin and must not be recorded in between.
void TGImage::drBegin(unsigned mode)
{
  if (TGElement* e = NewElement(eBegin))
    e->Tcode = mode;
}

void TGImage::drEnd() { NewElement(eEnd); }

void TGImage::drVertex(double x, double y, double z)
{
  if (TGElement* e = NewElement(eVertex)) {
    e->vX = x;
    e->vY = y;
    e->vZ = z;
  }
}

void TGImage::drPointSize(double size)
{
  if (TGElement* e = NewElement(ePointSize))
    e->W = size;
}

namespace {

void SetPointer(TGImage::TGElement* e, int size, unsigned type, int stride, const void* data)
{
  // Callers pass the result of NewElement straight in, so a full store arrives here as null.
  if (!e)
    return;
  e->size = size;
  e->atype = type;
  e->stride = stride;
  // Only the address is recorded. The caller's array must stay alive and in place for as long as
  // the elements are replayed.
  e->data = data;
}

}  // namespace

void TGImage::drVertexPointer(int size, unsigned type, int stride, const void* data)
{
  SetPointer(NewElement(eVertexPointer), size, type, stride, data);
}

void TGImage::drNormalPointer(unsigned type, int stride, const void* data)
{
  // glNormalPointer takes no size, as a normal has three components; the 3 only fills the field.
  SetPointer(NewElement(eNormalPointer), 3, type, stride, data);
}

void TGImage::drIndexPointer(int size, unsigned type, int stride, const void* data)
{
  // The replay passes this array to glIndexPointer, which takes colour indexes. Vertex indexes go
  // to drDrawElements.
  SetPointer(NewElement(eIndexPointer), size, type, stride, data);
}

void TGImage::drColorPointer(int size, unsigned type, int stride, const void* data)
{
  SetPointer(NewElement(eColorPointer), size, type, stride, data);
}

void TGImage::drEdgeFlagPointer(int stride, const void* data)
{
  SetPointer(NewElement(eEdgeFlagPointer), 1, 0, stride, data);
}

void TGImage::drEnableClientState(unsigned array)
{
  if (TGElement* e = NewElement(eEnableClientState))
    e->aarray = array;
}

void TGImage::drDisableClientState(unsigned array)
{
  if (TGElement* e = NewElement(eDisableClientState))
    e->aarray = array;
}

void TGImage::drDrawArrays(unsigned mode, int first, int count)
{
  if (TGElement* e = NewElement(eDrawArrays)) {
    e->mode = mode;
    e->first = first;
    e->count = count;
  }
}

void TGImage::drDrawElements(unsigned mode, int count, unsigned type, const void* indices)
{
  if (TGElement* e = NewElement(eDrawElements)) {
    e->md = mode;
    e->cnt = count;
    e->finish = 0;
    e->typ = type;
    // The index array is borrowed like the pointer arrays and must outlive the replays.
    e->Dat = indices;
  }
}

void TGImage::drEnable(unsigned cap)
{
  if (TGElement* e = NewElement(eEnable))
    e->Tcode = cap;
}

void TGImage::drDisable(unsigned cap)
{
  if (TGElement* e = NewElement(eDisable))
    e->Tcode = cap;
}

void TGImage::drPolygonMode(unsigned face, unsigned mode)
{
  if (TGElement* e = NewElement(ePolygonMode)) {
    e->face = face;
    e->fmode = mode;
  }
}

void TGImage::drBlendFunc(unsigned sfactor, unsigned dfactor)
{
  if (TGElement* e = NewElement(eBlendFunc)) {
    e->Tcode = sfactor;
    e->Tcode2 = dfactor;
  }
}

void TGImage::drPoint3D(double x, double y, double z)
{
  if (TGElement* e = NewElement(ePoint3D)) {
    e->vX = x;
    e->vY = y;
    e->vZ = z;
  }
}

void TGImage::drLine3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
  if (TGElement* e = NewElement(eLine3D)) {
    e->x1 = x1;
    e->y1 = y1;
    e->z1 = z1;
    e->x2 = x2;
    e->y2 = y2;
    e->z2 = z2;
  }
}

void TGImage::drPushState(bool LoadIdentity)
{
  if (TGElement* e = NewElement(ePushState))
    e->LoadIdentity = LoadIdentity;
}

void TGImage::drPopState() { NewElement(ePopState); }

void TGImage::drSetScreenPlane(double left, double right, double bottom, double top, double zNear, double zFar)
{
  if (TGElement* e = NewElement(eSetScreenPlane)) {
    e->left = left;
    e->right = right;
    e->bottom = bottom;
    e->top = top;
    e->zNear = zNear;
    e->zFar = zFar;
  }
}

void TGImage::FreeTexts()
{
  // The walk relies on CountLElement, so it has to run before the count is reset.
  for (Integer i = 0; i < CountLElement; ++i) {
    TGElement& e = LElements[i];
    if (e.TE == eTextOut) {
      delete e.S;
      // With the pointer cleared, a second call deletes nothing and the replay skips the element.
      e.S = nullptr;
    }
  }
}

void TGImage::drClear()
{
  FreeTexts();
  CountLElement = 0;
  // Clearing also resets the projection to identity, copies it to viewMatrix for UnProject, and
  // leaves GL_PROJECTION as the matrix mode.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glGetDoublev(GL_PROJECTION_MATRIX, viewMatrix.V);
}

void TGImage::DrawElements()
{
  // Replay leaves the store as it is, so the same elements can be drawn again for each repaint.
  // Pushes and pops are not checked here: the recorded sequence has to balance them.
  for (Integer i = 0; i < CountLElement; ++i) {
    const TGElement& e = LElements[i];
    switch (e.TE) {
      case eLineWidth: glLineWidth(static_cast<GLfloat>(e.W)); break;
      case eSetStyle: giSetStyle(e.St); break;
      case eColor: glColor3ub(e.cR, e.cG, e.cB); break;
      case eColorStyle:
        glColor3ub(e.cR, e.cG, e.cB);
        giSetStyle(e.St);
        break;
      case eMtr: giMtr(e.X, e.Y, e.A, e.Sc); break;
      case eMtr3D: giMtr3D(e.X, e.Y, e.A, e.Sc); break;
      case eDeleteMtr: giDeleteMtr(); break;
      case ePoint:
      case ePoint3D:
        glBegin(GL_POINTS);
        glVertex3d(e.vX, e.vY, e.vZ);
        glEnd();
        break;
      case eLine: giLine(e.x1, e.y1, e.x2, e.y2); break;
      case eCircle: giCircle(e.xc, e.yc, e.R); break;
      case eArc: giArc(e.xc, e.yc, e.R, e.Sa, e.Ea); break;
      case eRectAngle: giRectAngle(e.x1, e.y1, e.x2, e.y2); break;
      case eTextOut:
        if (e.S)
          giTextOut(e.xt, e.yt, e.Angle, e.ht, *e.S);
        break;
      case eAxle:
        // Two red dash-dot lines reach 500 units each way from the current origin. The colour
        // stays red and stippling is off for the elements that follow.
        glColor3ub(255, 0, 0);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(4, 0xF2F2);
        glBegin(GL_LINES);
        glVertex3d(0, 500, 0);
        glVertex3d(0, -500, 0);
        glVertex3d(-500, 0, 0);
        glVertex3d(500, 0, 0);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        break;
      case eBegin: glBegin(e.Tcode); break;
      case eEnd: glEnd(); break;
      case eVertex: glVertex3d(e.vX, e.vY, e.vZ); break;
      case ePointSize: glPointSize(static_cast<GLfloat>(e.W)); break;
      case eVertexPointer: glVertexPointer(e.size, e.atype, e.stride, e.data); break;
      case eNormalPointer: glNormalPointer(e.atype, e.stride, e.data); break;
      case eIndexPointer: glIndexPointer(e.atype, e.stride, e.data); break;
      case eColorPointer: glColorPointer(e.size, e.atype, e.stride, e.data); break;
      case eEdgeFlagPointer: glEdgeFlagPointer(e.stride, e.data); break;
      case eEnableClientState: glEnableClientState(e.aarray); break;
      case eDisableClientState: glDisableClientState(e.aarray); break;
      case eDrawArrays: glDrawArrays(e.mode, e.first, e.count); break;
      case eDrawElements: glDrawElements(e.md, e.cnt, e.typ, e.Dat); break;
      case eEnable: glEnable(e.Tcode); break;
      case eDisable: glDisable(e.Tcode); break;
      case ePolygonMode: glPolygonMode(e.face, e.fmode); break;
      case eBlendFunc: glBlendFunc(e.Tcode, e.Tcode2); break;
      case eLine3D: giLine3D(e.x1, e.y1, e.z1, e.x2, e.y2, e.z2); break;
      case ePushState: giPushState(e.LoadIdentity); break;
      case ePopState: giPopState(); break;
      case eSetScreenPlane: giSetScreenPlane(e.left, e.right, e.bottom, e.top, e.zNear, e.zFar); break;
    }
  }
}

// View and state -------------------------------------------------------------------

void TGImage::Set3D(bool V, double R, double G, double B, double A)
{
  // MouseDown starts a rotation only when V3D is set, and scaling by mouse shifts in depth only
  // then.
  V3D = V;
  XRot = V ? 30 : 0;
  YRot = V ? -20 : 0;
  drClearColor(R, G, B, A);
}

void TGImage::drClearColor(double R, double G, double B, double A)
{
  ClearRed = R;
  ClearGreen = G;
  ClearBlue = B;
  ClearAlpha = A;
}

void TGImage::Begin3D(double k)
{
  // Old depth values are dropped so that earlier drawing cannot hide the scene.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  // End3D restores the viewport from this single copy, so Begin3D and End3D pairs must not be
  // nested.
  glGetIntegerv(GL_VIEWPORT, prViewPort);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // A k of 50 shows -50 to 50 across and up, and -500 to 500 in depth.
  glOrtho(-k, k, -k, k, -10 * k, 10 * k);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1}, specular[] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 25);
  glEnable(GL_LIGHTING);
  // The tracked parameter is chosen before enabling, because enabling at once copies the current
  // colour into the material. From then on glColor sets the diffuse part in place of the array
  // above.
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
}

void TGImage::End3D()
{
  // Lighting, depth test and shading are set to fixed values, not to what they were before
  // Begin3D; only the viewport and the matrices are restored.
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glViewport(prViewPort[0], prViewPort[1], prViewPort[2], prViewPort[3]);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_FLAT);
}

void TGImage::GradientBk(TColor Up, TColor Down)
{
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  // These groups cover the depth, lighting, shading, culling and polygon settings changed below.
  // The current colour is not among them and stays at Up.
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT);
  glDisable(GL_DEPTH_TEST);
  // Without depth writes the background cannot hide what is drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonMode(GL_FRONT, GL_FILL);
  glShadeModel(GL_SMOOTH);
  glBegin(GL_QUADS);
  glColor3ub(Down.Red(), Down.Green(), Down.Blue());
  // The projection maps z = -0.99 to a normalized depth of 0.99, just inside the far plane, so the
  // square is not clipped.
  glVertex3d(0, 0, -0.99);
  glVertex3d(1, 0, -0.99);
  glColor3ub(Up.Red(), Up.Green(), Up.Blue());
  glVertex3d(1, 1, -0.99);
  glVertex3d(0, 1, -0.99);
  glEnd();
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void TGImage::SetDXYScale(double dX, double dY, double Sc)
{
  glMatrixMode(GL_MODELVIEW);
  // Starts from the stored matrix, not from GL's current one. The result is read back into
  // mtrMatrix, so successive calls accumulate.
  glLoadMatrixd(mtrMatrix.V);
  glTranslated(dX, dY, 0);
  glScaled(Sc, Sc, Sc);
  ReadModelView();
}

// Mouse commands -------------------------------------------------------------------

void TGImage::TakePosition(int x, int y)
{
  glGetIntegerv(GL_VIEWPORT, Viewport);
  X = x;
  // Window rows count down from the top and GL rows up from the bottom: in a viewport 600 high, y
  // = 0 becomes 599.
  Y = Viewport[3] - 1 - y;
  GLfloat depth = 0;
  // The depth under the cursor, 0 to 1, lets UnProject find the model point that is visible there.
  glReadPixels(X, Y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  Z = depth;
}

void TGImage::ReadMatrices()
{
  glGetIntegerv(GL_VIEWPORT, Viewport);
  glGetDoublev(GL_PROJECTION_MATRIX, viewMatrix.V);
  glGetDoublev(GL_MODELVIEW_MATRIX, mtrMatrix.V);
}

void TGImage::ReadModelView() { glGetDoublev(GL_MODELVIEW_MATRIX, mtrMatrix.V); }

void TGImage::UnProject(double wx, double wy, double wz, double& ox, double& oy, double& oz) const
{
  // Works from the stored matrices and viewport, so ReadMatrices has to run after the GL matrices
  // change and before this call.
  gluUnProject(wx, wy, wz, mtrMatrix.V, viewMatrix.V, Viewport, &ox, &oy, &oz);
}

namespace {

// The depth change a move or release may apply: large jumps (the cursor
// over the background) are left out.
double DepthStep(double dz) { return std::fabs(dz) < 100 ? dz : 0; }

}  // namespace

TGImage::TMouseKeys TGImage::TMouseKeys::From(const zrapi::IPressedKeysPtr& Keys)
{
  TMouseKeys k;
  if (Keys) {
    k.Toggle = Keys->GetShift();
    k.Pick = Keys->GetCtrl();
    k.Drag = Keys->GetLeftButton();
  }
  return k;
}

void TGImage::MouseDown(const TMouseKeys& Keys, int x, int y)
{
  TakePosition(x, y);
  // Shift switches between moving and scaling and starts no drag: none or scale becomes move, move
  // becomes scale, and rotate stays.
  if (!CommandWork && Keys.Toggle) {
    if (Command == cNone || Command == cScale)
      Command = cMove;
    else if (Command == cMove)
      Command = cScale;
    return;
  }
  ReadMatrices();
  // Keeps the model point under the cursor; a move drag uses it as the anchor.
  UnProject(X, Y, Z, sX, sY, sZ);
  if (Keys.Pick || !Keys.Drag)
    return;
  CommandWork = true;
  glMatrixMode(GL_MODELVIEW);
  switch (Command) {
    case cRotate:
      cX = X;
      cY = Y;
      cZ = 0;
      // A flat view is not rotated, so the drag ends before it begins.
      if (!V3D)
        CommandWork = false;
      break;
    case cScale:
      cX = X;
      cY = Y;
      break;
    case cMove:
      cX = X;
      cY = Y;
      cZ = sZ;
      // Saves the matrix from the start of the drag. MouseMove returns to it on every step and
      // MouseUp pops it.
      glPushMatrix();
      break;
    case cNone: break;
  }
}

void TGImage::MouseMove(const TMouseKeys& Keys, int x, int y)
{
  TakePosition(x, y);
  if (!CommandWork) {
    ReadMatrices();
    UnProject(X, Y, Z, sX, sY, sZ);
    return;
  }
  glMatrixMode(GL_MODELVIEW);
  switch (Command) {
    case cMove:
      // Back to the starting matrix, with a fresh copy saved. The shift is then the whole way from
      // the pressed point and does not add up from step to step.
      glPopMatrix();
      glPushMatrix();
      ReadMatrices();
      UnProject(X, Y, Z, cX, cY, cZ);
      glTranslated(cX - sX, cY - sY, cZ - sZ);
      break;
    case cRotate: {
      ReadMatrices();
      // Two window points 10 pixels apart give the screen's horizontal direction in model
      // coordinates, which serves as the axis. The angle is one degree per pixel of vertical
      // travel since the last step.
      UnProject(X, Y, 0, rX1, rY1, rZ1);
      UnProject(X + 10, Y, 0, rX2, rY2, rZ2);
      glRotated(Y - cY, rX2 - rX1, rY2 - rY1, rZ2 - rZ1);
      UnProject(X, Y, 0, rX1, rY1, rZ1);
      UnProject(X, Y + 10, 0, rX2, rY2, rZ2);
      glRotated(-(X - cX), rX2 - rX1, rY2 - rY1, rZ2 - rZ1);
      // Rotation is applied step by step, so the next event must measure from this position.
      cX = X;
      cY = Y;
      break;
    }
    case cScale: {
      ReadMatrices();
      // Finds the model point at the previous cursor position before the scale changes.
      UnProject(cX, cY, Z, sX, sY, sZ);
      // Ten pixels up give a factor of 1.2, ten pixels down 0.8.
      const double f = 1 + (Y - cY) / 50;
      glScaled(f, f, f);
      // The new scale must be read back before the point now under the cursor can be found. The
      // translation then brings the earlier point to the cursor.
      ReadMatrices();
      UnProject(X, Y, Z, cX, cY, cZ);
      if (!V3D)
        cZ = sZ;
      glTranslated(cX - sX, cY - sY, DepthStep(cZ - sZ));
      // cX and cY held model coordinates for the translation; the next step needs window positions
      // in them again.
      cX = X;
      cY = Y;
      break;
    }
    case cNone: break;
  }
  ReadModelView();
}

void TGImage::MouseUp(const TMouseKeys& Keys, int x, int y)
{
  TakePosition(x, y);
  if (CommandWork && Command == cMove) {
    glMatrixMode(GL_MODELVIEW);
    // Takes off the matrix pushed by MouseDown, which balances the stack, and applies the final
    // shift to the starting matrix.
    glPopMatrix();
    ReadMatrices();
    UnProject(X, Y, Z, cX, cY, cZ);
    glTranslated(cX - sX, cY - sY, DepthStep(cZ - sZ));
    ReadModelView();
  }
  CommandWork = false;
}

void TGImage::InitFont(const TString& FontName, Integer Height)
{
  // Load sets Init, so the lists are compiled on the first call alone. The GL context used for
  // drawing must be current then.
  if (Font.Init)
    return;
  Font.Load(FontGlifData, FontGlifDataSize);
  Font.MakeListOGL();
}
