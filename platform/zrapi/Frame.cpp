// The document frame: camera, projection, redraw calls and the paint cycle in
// an offscreen GL context; and where documents and the application keep
// their view objects and event sources.
#include "platform/zrapi/ViewImpl.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/ApplicationImpl.h"
#include "platform/zrapi/ModelImpl.h"
#include "platform/zrapi/WholeFile.h"

namespace zrapi {
namespace detail {

/// The frame's offscreen GL context and its colour buffer.
struct GlContext {
  OSMesaContext Context = nullptr;
  // The size `Buffer` was last allocated for. Zero until the first `MakeCurrent`, so that call
  // finds a mismatch and allocates.
  int Width = 0, Height = 0;
  // Four bytes a pixel, red first, bottom row first. GL draws straight into this memory, so after
  // a reallocation the context must be made current again before anything is drawn.
  std::vector<std::uint8_t> Buffer;
  ~GlContext() {
    if (Context) OSMesaDestroyContext(Context);
  }
};

namespace {

using Vec = std::array<double, 3>;
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back unchanged instead of being divided by zero, so a camera without a
// direction gives zero axes rather than NaN.
Vec Unit(Vec v) {
  double l = std::sqrt(Dot(v, v));
  if (l > 0)
    for (double& c : v) c /= l;
  return v;
}

/// The camera's axes: s to the right, u up, f the direction of view.
struct Axes {
  Vec S, U, F;
};
// `Up` need not be perpendicular to the direction: S comes from F × Up, and U is rebuilt as S × F.
// For direction (0,1,0) and up (0,0,1), S is (1,0,0) and U is (0,0,1). An `Up` parallel to the
// direction leaves S and U zero.
Axes CameraAxes(const FrameCamera& c) {
  Axes a;
  a.F = Unit(c.Direction);
  a.S = Unit(Cross(a.F, c.Up));
  a.U = Cross(a.S, a.F);
  return a;
}

// Applies a 4x4 matrix in GL's column order, with the translation in elements 12 to 14. A matrix
// of another size counts as the identity, the same rule `Draw` follows, so the box and the picture
// agree.
void Transform(const std::vector<double>& m, const float* p, double out[3]) {
  if (m.size() != 16) {
    for (int i = 0; i < 3; ++i) out[i] = p[i];
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = p[0] * m[i] + p[1] * m[4 + i] + p[2] * m[8 + i] + m[12 + i];
}

// The box holds the three minima, then the three maxima. While `empty` is set its numbers mean
// nothing, so the first point overwrites them instead of being compared with them.
void AddPoint(std::array<double, 6>& box, bool& empty, const double p[3]) {
  for (int i = 0; i < 3; ++i) {
    box[i] = empty ? p[i] : std::min(box[i], p[i]);
    box[3 + i] = empty ? p[i] : std::max(box[3 + i], p[i]);
  }
  empty = false;
}

void AddBodies(PartObject* part, std::array<double, 6>& box, bool& empty) {
  if (!part) return;
  for (const auto& b : part->Bodies()) {
    if (!b->Solid() || b->Committed().Hidden) continue;
    PkCube c;
    b->Solid()->AddYourGabaritTo(c);
    // An empty cube has no usable corners; adding them would stretch the box to points that belong
    // to no body.
    if (c.IsEmpty()) continue;
    double lo[3] = {c.pmin.x, c.pmin.y, c.pmin.z}, hi[3] = {c.pmax.x, c.pmax.y, c.pmax.z};
    AddPoint(box, empty, lo);
    AddPoint(box, empty, hi);
  }
  for (const auto& c : part->Components()) AddBodies(c.Get(), box, empty);
}

// Takes a colour as 0x00BBGGRR, red in the lowest byte: 0x00FF8000 gives red 0, green 128, blue
// 255.
void GlColor(unsigned c) { glColor3ub(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

/// Lighting for meshes with normals: one white light from behind the
/// viewer's left shoulder, lit on both sides, colours from glColor.
void Lighting(bool on) {
  if (!on) {
    glDisable(GL_LIGHTING);
    return;
  }
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // Normals are brought back to unit length after the model-view matrix, so a scale in a drawn
  // object's matrix does not change its brightness.
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  const GLfloat ambient[] = {0.25f, 0.25f, 0.25f, 1}, diffuse[] = {0.8f, 0.8f, 0.8f, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  // In eye coordinates: set with the identity as model-view.
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light's position by the model-view matrix current at the call. The matrix is
  // saved and restored because callers already have the camera, and perhaps an object's matrix,
  // loaded.
  glPushMatrix();
  glLoadIdentity();
  // The fourth component 0 makes this a direction and not a place: the light falls in parallel
  // from the left, above and the viewer's side.
  const GLfloat from[] = {-0.4f, 0.5f, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, from);
  glPopMatrix();
}

/// Calls `fn` with the mesh of every shown body of the part and of its
/// components, meshed to `deflection` (mm).
template <class Fn>
void ForEachMesh(const PartObject* part, double deflection, Fn fn) {
  if (!part) return;
  for (const auto& b : part->Bodies()) {
    if (!b->Solid() || b->Committed().Hidden) continue;
    // The mesh is owned here and freed after `fn` returns, so `fn` must copy whatever it wants to
    // keep. An item that is not a `PkMesh` is passed over.
    std::unique_ptr<PkItem> item(CreateMesh(*b->Solid(), PkStepData(ist_SpaceStep, deflection), PkFormNote()));
    if (const auto* mesh = dynamic_cast<const PkMesh*>(item.get())) fn(*mesh);
  }
  for (const auto& c : part->Components())
    if (!c->Excluded()) ForEachMesh(c.Get(), deflection, fn);
}

/// A body as a CAD window shows it: faces shaded in light grey, edges dark.
/// Drawn beneath what libraries draw (their depth wins where they coincide).
void DrawMesh(const PkMesh* mesh) {
  {
    Lighting(true);
    // Faces are pushed slightly back in depth. The edges, drawn afterwards without the offset, lie
    // on the same surface and would otherwise be partly hidden by it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    glColor3ub(0xB4, 0xBC, 0xC8);
    // Each face's triangles from its arrays in one call.
    glEnableClientState(GL_VERTEX_ARRAY);
    for (std::size_t g = 0; g < mesh->GetGridsCount(); ++g) {
      const PkGrid& grid = *mesh->GetGrid(g);
      // Besides saving a call, this guards the lookup of the last triangle index below, which
      // needs at least one triangle.
      if (grid.TrianglesCount() == 0) continue;
      // Normals are used only when there is one for each point, since GL reads both arrays with
      // the same index.
      const bool normals = grid.NormalsCount() == grid.PointsCount();
      if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, grid.NormalsData());
      }
      glVertexPointer(3, GL_FLOAT, 0, grid.PointsData());
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * grid.TrianglesCount()), GL_UNSIGNED_INT,
                     grid.TrianglesData());
      if (normals) {
        glDisableClientState(GL_NORMAL_ARRAY);
        // The current normal is the last vertex's, as when drawn vertex by
        // vertex: a face without normals after it is lit the same.
        glNormal3fv(grid.NormalsData() + 3 * std::size_t{grid.TrianglesData()[3 * grid.TrianglesCount() - 1]});
      }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Edges have no normals of their own, so lighting goes off to give them the plain dark colour.
    Lighting(false);
    glColor3ub(0x20, 0x20, 0x20);
    glLineWidth(1);
    for (std::size_t e = 0; e < mesh->GetPolygonsCount(); ++e) {
      const PkPolygon3D& line = *mesh->GetPolygon(e);
      glBegin(GL_LINE_STRIP);
      for (std::size_t i = 0; i < line.Count(); ++i) glVertex3d(line.GetPoint(i).x, line.GetPoint(i).y, line.GetPoint(i).z);
      glEnd();
    }
  }
}

/// Draws one drawn object with fixed functions under the current matrices.
void Draw(const TessellationRecord& r) {
  // The caller must have loaded the camera and left the model-view matrix selected. The object's
  // own matrix is multiplied onto it and dropped again at the end.
  glPushMatrix();
  if (r.Matrix.size() == 16) glMultMatrixd(r.Matrix.data());
  // Set one way or the other for each object, so that one drawn without the depth test does not
  // pass this on to the next.
  if (r.DisableDepthTest) glDisable(GL_DEPTH_TEST);
  else glEnable(GL_DEPTH_TEST);
  if (!r.Triangles.empty()) {
    // Both arrays hold three floats a point, so equal sizes mean one normal a point. Otherwise the
    // triangles are drawn unlit in their plain colour.
    bool normals = r.Normals.size() == r.Points.size();
    Lighting(normals);
    GlColor(static_cast<unsigned>(r.Color));
    // One packed colour a point against three floats a point: 4 colours match 12 floats. With any
    // other count the object's single colour, set just above, holds for all triangles.
    bool colors = r.PointColors.size() * 3 == r.Points.size();
    glEnableClientState(GL_VERTEX_ARRAY);
    // GL reads this array at the draw call through the indices in `Triangles`, so each index must
    // be below the number of points.
    glVertexPointer(3, GL_FLOAT, 0, r.Points.data());
    if (normals) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, 0, r.Normals.data());
    }
    if (colors) {
      // 0x00BBGGRR: its first three bytes in memory are red, green, blue.
      static_assert(sizeof(r.PointColors[0]) == 4);
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(3, GL_UNSIGNED_BYTE, 4, r.PointColors.data());
    }
    static_assert(sizeof(r.Triangles[0]) == sizeof(GLuint));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.Triangles.size()), GL_UNSIGNED_INT, r.Triangles.data());
    // Switched off whether or not they were switched on, which GL allows, so no later draw reads
    // through a pointer into this record.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The current normal and colour are the last vertex's, as when drawn
    // vertex by vertex.
    const std::size_t last = static_cast<std::size_t>(r.Triangles.back());
    if (normals) glNormal3fv(&r.Normals[3 * last]);
    if (colors) GlColor(r.PointColors[last]);
    Lighting(false);
  }
  // The segments from the points' array, each run of one colour and width
  // in one call.
  const std::size_t segments = r.Segments.size() / 2;
  // A segment takes its own colour, else the first in the list, else the object's. With two
  // colours and three segments, the third segment gets the first colour. Widths follow the same
  // rule, ending at 1.
  auto colorOf = [&r](std::size_t seg) {
    return seg < r.Colors.size() ? r.Colors[seg] : !r.Colors.empty() ? r.Colors[0] : static_cast<unsigned>(r.Color);
  };
  auto widthOf = [&r](std::size_t seg) {
    return seg < r.Widths.size() ? r.Widths[seg] : !r.Widths.empty() ? r.Widths[0] : 1;
  };
  if (segments) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, r.LinePoints.data());
    // Joins neighbouring segments of equal colour and width. For colours A, A, B of one width, the
    // first run draws 4 indices from position 0 and the second draws 2 from position 4.
    for (std::size_t first = 0; first < segments;) {
      const unsigned color = colorOf(first);
      const int width = widthOf(first);
      std::size_t end = first + 1;
      while (end < segments && colorOf(end) == color && widthOf(end) == width) ++end;
      // GL rejects a line width of zero or less, so such widths are drawn as 1.
      glLineWidth(static_cast<float>(std::max(width, 1)));
      GlColor(color);
      static_assert(sizeof(r.Segments[0]) == sizeof(GLuint));
      glDrawElements(GL_LINES, static_cast<GLsizei>(2 * (end - first)), GL_UNSIGNED_INT, r.Segments.data() + 2 * first);
      first = end;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  glPopMatrix();
}

}  // namespace

FrameObject::FrameObject(std::shared_ptr<HostState> host, DocumentObject* doc) : Object(std::move(host)), doc_(doc) {
  // Made with the frame, so `Paint` can raise its events without testing for null.
  events_ = Make<FrameEventsObject>(HostPtr());
}

// Defined here because destroying `gl_` needs the complete `GlContext`, which only this source
// file defines.
FrameObject::~FrameObject() = default;

// A frame can be held longer than its document stays open. Code that needs the document asks here
// and must handle null.
DocumentObject* FrameObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

IDocumentFrameEventsPtr FrameObject::GetDocumentFrameEvents() {
  // The usual pattern of the recorded calls: record first, then ask whether a failure is injected
  // for that entry, so a refused call still appears in the record.
  std::size_t e = Rec(Kind, "GetDocumentFrameEvents");
  if (Injected(e, Kind, "GetDocumentFrameEvents") != FailMode::Pass) return nullptr;
  return IDocumentFrameEventsPtr(events_.Get());
}

// Only recorded and counted; painting on request is left to `UpdateWindow`.
void FrameObject::RefreshWindow() {
  Rec(Kind, "RefreshWindow");
  ++Counts.Refresh;
}

void FrameObject::UpdateWindow() {
  std::size_t e = Rec(Kind, "UpdateWindow");
  ++Counts.Update;
  std::string error;
  // The call returns nothing, so a failed paint shows only in the recorded result. Without
  // `PaintOnRedraw` the call is merely counted.
  if (PaintOnRedraw && !Paint(&error)) Result(e, "not painted: " + error);
}

// The rectangle starts at 0,0 with y running downwards, hence the height in `ldY`. On an injected
// failure the four outputs stay untouched.
bool FrameObject::GetClientRect(int& ldX, int& ruY, int& ruX, int& ldY) {
  std::size_t e = Rec(Kind, "GetClientRect");
  if (Injected(e, Kind, "GetClientRect") != FailMode::Pass) return false;
  ldX = 0;
  ruY = 0;
  ruX = Camera.Width;
  ldY = Camera.Height;
  Result(e, "0 0 " + std::to_string(ruX) + " " + std::to_string(ldY));
  return true;
}

bool FrameObject::ProjectPoint(int mode, double x, double y, double z, int& px, int& py) {
  std::size_t e = Rec(Kind, "ProjectPoint", {JournalNumber(mode), JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  // Written as a negated comparison so that a NaN scale is refused too. `Injected` stands last, so
  // a call already refused for its mode or scale does not ask for an injected failure.
  if (mode != 1 || !(Camera.UnitsPerPixel > 0) || Injected(e, Kind, "ProjectPoint") != FailMode::Pass) {
    Result(e, "false");
    return false;
  }
  Axes a = CameraAxes(Camera);
  Vec d{x - Camera.Center[0], y - Camera.Center[1], z - Camera.Center[2]};
  // Pixels from the left edge: at width 800 and 0.5 mm a pixel, a point 10 mm right of the centre
  // lands at 400 + 20 = 420.
  px = static_cast<int>(std::lround(Camera.Width / 2.0 + Dot(d, a.S) / Camera.UnitsPerPixel));
  // Counted upwards from the bottom edge, whereas `GetViewRay` takes y from the top. To send a
  // projected point back there, pass `Height - py`.
  py = static_cast<int>(std::lround(Camera.Height / 2.0 + Dot(d, a.U) / Camera.UnitsPerPixel));
  Result(e, std::to_string(px) + " " + std::to_string(py));
  return true;
}

bool FrameObject::GetViewRay(int x, int y, double& ox, double& oy, double& oz, double& dx, double& dy,
                             double& dz) {
  std::size_t e = Rec(Kind, "GetViewRay", {JournalNumber(x), JournalNumber(y)});
  const FrameCamera& c = Camera;
  if (c.Width <= 0 || c.Height <= 0 || !(c.UnitsPerPixel > 0) ||
      Injected(e, Kind, "GetViewRay") != FailMode::Pass) {
    Result(e, "false");
    return false;
  }
  // The inverse of ProjectPoint: the window's y runs downwards.
  Axes a = CameraAxes(c);
  // Pixels from the middle turned into mm: x = 500 at width 800 and 0.5 mm a pixel gives 50 mm to
  // the right.
  const double s = (x - c.Width / 2.0) * c.UnitsPerPixel;
  const double u = (c.Height - y - c.Height / 2.0) * c.UnitsPerPixel;
  // The near end of the depth range that the last paint set, so the ray starts in front of what
  // was painted. The projection is parallel: the direction is the same for each pixel and only the
  // origin moves.
  const double back = depth_[0];
  double o[3];
  for (int i = 0; i < 3; ++i) o[i] = c.Center[i] + s * a.S[i] + u * a.U[i] + back * a.F[i];
  ox = o[0], oy = o[1], oz = o[2];
  dx = a.F[0], dy = a.F[1], dz = a.F[2];
  Result(e, JournalNumber(ox) + " " + JournalNumber(oy) + " " + JournalNumber(oz) + " " + JournalNumber(dx) + " " +
                JournalNumber(dy) + " " + JournalNumber(dz));
  return true;
}

// Checks the document and camera before touching GL, makes the context on first use and fits the
// buffer to the camera's size. On failure `error` says why; callers must not make GL calls then.
bool FrameObject::MakeCurrent(std::string& error) {
  const FrameCamera& c = Camera;
  if (!OwnerDocument()) {
    error = "the document is closed";
    return false;
  }
  if (c.Width <= 0 || c.Height <= 0 || !(c.UnitsPerPixel > 0)) {
    error = "the camera has no picture size";
    return false;
  }
  if (!gl_) {
    gl_ = std::make_unique<GlContext>();
    // A 24-bit depth buffer, 8 stencil bits, no accumulation buffer, and no objects shared with
    // another context.
    gl_->Context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
    if (!gl_->Context) {
      // Dropped again so that the next call retries instead of finding a holder without a context.
      gl_.reset();
      error = "no offscreen GL context can be made";
      return false;
    }
  }
  if (gl_->Width != c.Width || gl_->Height != c.Height) {
    // Widened before multiplying, so a large picture does not overflow `int`.
    gl_->Buffer.assign(static_cast<std::size_t>(c.Width) * c.Height * 4, 0);
    gl_->Width = c.Width;
    gl_->Height = c.Height;
  }
  if (!OSMesaMakeCurrent(gl_->Context, gl_->Buffer.data(), GL_UNSIGNED_BYTE, c.Width, c.Height)) {
    error = "the offscreen GL context cannot be made current";
    return false;
  }
  // Set on each call, since GL keeps the old viewport when the picture's size changes.
  glViewport(0, 0, c.Width, c.Height);
  return true;
}

// Needs a current context. Leaves the model-view matrix selected, which `Draw` relies on when it
// pushes and multiplies.
void FrameObject::LoadCamera() {
  const FrameCamera& c = Camera;
  Axes a = CameraAxes(c);
  double hw = c.Width / 2.0 * c.UnitsPerPixel, hh = c.Height / 2.0 * c.UnitsPerPixel;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Half extents in mm: 800 pixels at 0.5 mm reach from -200 to 200. The depths are distances from
  // the camera's centre along the view, so the near one may be negative.
  glOrtho(-hw, hw, -hh, hh, depth_[0], depth_[1]);
  glMatrixMode(GL_MODELVIEW);
  // Written column by column: the rows of the rotation are S, U and -F, as GL looks along negative
  // z, and the last column moves the camera's centre to the origin.
  double m[16] = {a.S[0], a.U[0], -a.F[0], 0, a.S[1], a.U[1], -a.F[1], 0, a.S[2], a.U[2], -a.F[2], 0,
                  -Dot(a.S, c.Center), -Dot(a.U, c.Center), Dot(a.F, c.Center), 1};
  glLoadMatrixd(m);
}

void FrameObject::FitDepth(const std::array<double, 6>& g) {
  Axes a = CameraAxes(Camera);
  double nearD = 1e300, farD = -1e300;
  // The three bits of `k` pick minimum or maximum on x, y and z: k = 5 is the corner with the
  // largest x, smallest y and largest z.
  for (int k = 0; k < 8; ++k) {
    Vec p{g[(k & 1) ? 3 : 0] - Camera.Center[0], g[(k & 2) ? 4 : 1] - Camera.Center[1],
          g[(k & 4) ? 5 : 2] - Camera.Center[2]};
    double d = Dot(p, a.F);
    nearD = std::min(nearD, d);
    farD = std::max(farD, d);
  }
  // One mm plus a hundredth of the depth. Corners from -50 to 50 give a range of -52 to 52; a
  // model flat along the view still gets a range of 2 mm, where equal planes would be a GL error.
  double margin = 1 + 0.01 * (farD - nearD);
  depth_ = {nearD - margin, farD + margin};
}

// Gives event handlers the GL state they may draw with, the context current and the camera loaded,
// without clearing or painting. A failure goes to the log with its reason.
bool FrameObject::PrepareForEvents() {
  std::string error;
  if (MakeCurrent(error)) {
    LoadCamera();
    return true;
  }
  Host().Log.Record(Reference(), Kind, "(no GL context for the events)", {error});
  return false;
}

bool FrameObject::Paint(std::string* error) {
  // Handlers run during the paint and may release the last outside reference; this one keeps the
  // frame alive until the end.
  Ref<FrameObject> self(this);
  // May be null here. `MakeCurrent` fails for a closed document, so past that check it can be
  // used.
  DocumentObject* doc = OwnerDocument();
  std::size_t e = Host().Log.Record(Reference(), Kind, "(paint)", {});
  std::string why;
  if (!MakeCurrent(why)) {
    Host().Log.SetResult(e, "failed: " + why);
    if (error) *error = why;
    return false;
  }
  // A copy, so the size told to the handlers and stored with the picture stays the same even if a
  // handler sets another camera.
  const FrameCamera c = Camera;
  ++Counts.Paint;

  // The model's box: the bodies and the drawn objects.
  std::array<double, 6> box{};
  bool empty = true;
  AddBodies(doc->Top(), box, empty);
  for (const auto& t : doc->Tessellation().Objects()) {
    const TessellationRecord& r = t->Record();
    if (!r.Visible) continue;
    for (const auto* pts : {&r.Points, &r.LinePoints})
      for (std::size_t i = 0; i + 2 < pts->size(); i += 3) {
        double p[3];
        // The box needs the points where `Draw` will put them, so the record's matrix is applied
        // here as well.
        Transform(r.Matrix, &(*pts)[i], p);
        AddPoint(box, empty, p);
      }
  }
  // Holds its own copy of the box for handlers to widen. The local `box` stays as measured, so
  // widening affects the depth range but not the fineness of the meshes.
  Ref<GabaritObject> gabarit = Make<GabaritObject>(HostPtr(), box, empty);
  Ref<PaintObject> paint = Make<PaintObject>(HostPtr(), c.Width, c.Height);
  Ref<OpenGLObject> glObject = Make<OpenGLObject>(HostPtr(), std::array<int, 4>{0, 0, c.Width, c.Height});

  glClearColor(1, 1, 1, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Raised before the camera is loaded, because the depth range depends on what the handlers add.
  events_->RaiseAddGabarit(IGabaritObjectPtr(gabarit.Get()));
  // The depth range takes in the box, as the library may have widened it.
  depth_ = {-1000, 1000};
  if (!gabarit->Empty()) FitDepth(gabarit->Box());
  LoadCamera();
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so what is drawn later wins where surfaces coincide. Drawing the bodies
  // before the tessellation objects relies on this.
  glDepthFunc(GL_LEQUAL);

  IPaintObjectPtr paintPtr(paint.Get());
  IOpenGLObjectPtr glPtr(glObject.Get());
  events_->RaiseBeginPaint(paintPtr);
  events_->RaiseBeginPaintGl(0u, glPtr);
  if (!empty) {
    // The meshing tolerance follows the model's largest side: 200 mm gives 0.4 mm. For 2 mm it
    // would be 0.004, so the floor of 0.01 applies and small parts are not meshed needlessly fine.
    const double size = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
    ForEachMesh(doc->Top(), std::max(size / 500, 0.01), [](const PkMesh& m) { DrawMesh(&m); });
  }
  for (const auto& t : doc->Tessellation().Objects())
    if (t->Record().Visible) Draw(t->Record());
  // Closed in the reverse order of the begin events and with the same objects.
  events_->RaiseClosePaintGl(0u, glPtr);
  events_->RaiseClosePaint(paintPtr);
  // Drawing must be complete before the buffer is copied below.
  glFinish();

  Picture.Width = c.Width;
  Picture.Height = c.Height;
  // A copy, so drawing after this paint does not alter the stored picture. A paint that fails in
  // `MakeCurrent` leaves the previous picture in place.
  Picture.Rgba = gl_->Buffer;
  Host().Log.SetResult(e, "painted " + std::to_string(c.Width) + "x" + std::to_string(c.Height));
  return true;
}

// ------------------------------------------- view objects of documents and the application

FrameObject& DocumentObject::Frame() {
  // Made on first request and then kept, so repeated calls give the same frame with its camera,
  // counts and event source.
  if (!frame_) frame_ = Make<FrameObject>(HostPtr(), this);
  return *frame_;
}

DocumentEventsObject& DocumentObject::Events() {
  if (!events_) events_ = Make<DocumentEventsObject>(HostPtr());
  return *events_;
}

// Cuts the links of the view objects that were really made; it does not create any just to detach
// them. Callers may still hold references to them.
void DocumentObject::DetachView() {
  if (frame_) frame_->Detach();
  if (tessellation_) tessellation_->Detach();
}

IDocumentFramePtr DocumentObject::GetDocumentFrame() {
  std::size_t e = Rec(Kind, "GetDocumentFrame");
  if (closed_ || Injected(e, Kind, "GetDocumentFrame") != FailMode::Pass) return nullptr;
  return IDocumentFramePtr(&Frame());
}

IZelmarDocumentEventsPtr DocumentObject::GetDocumentEvents() {
  std::size_t e = Rec(Kind, "GetDocumentEvents");
  if (closed_ || Injected(e, Kind, "GetDocumentEvents") != FailMode::Pass) return nullptr;
  return IZelmarDocumentEventsPtr(&Events());
}

ApplicationEventsObject& ApplicationObject::Events() {
  if (!events_) events_ = Make<ApplicationEventsObject>(HostPtr());
  return *events_;
}

IApplicationEventsPtr ApplicationObject::GetApplicationEvents() {
  std::size_t e = Rec(Kind, "GetApplicationEvents");
  if (Injected(e, Kind, "GetApplicationEvents") != FailMode::Pass) return nullptr;
  return IApplicationEventsPtr(&Events());
}

}  // namespace detail

using namespace detail;

// Row 0 is the bottom of the picture. The result is 0x00RRGGBB, the reverse of the order `GlColor`
// takes: bytes FF 80 00 give 0xFF8000. A point outside gives 0, which cannot be told from black.
std::uint32_t FrameImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  const std::uint8_t* p = &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// The format wants the top row first and three bytes a pixel, so rows are written from the last to
// the first and the alpha byte is left out.
std::string FrameImage::Ppm() const {
  std::string out = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  out.reserve(out.size() + 3 * static_cast<std::size_t>(Width) * Height);
  for (int y = Height - 1; y >= 0; --y)
    for (int x = 0; x < Width; ++x)
      out.append(reinterpret_cast<const char*>(&Rgba[(static_cast<std::size_t>(y) * Width + x) * 4]), 3);
  return out;
}

bool FrameImage::WritePpm(const std::filesystem::path& file, std::string* reason) const {
  std::string why;
  const bool ok = WriteWholeFile(file, Ppm(), why);
  // Overwritten on success as well, so callers must go by the return value and not by whether the
  // text changed.
  if (reason) *reason = why;
  return ok;
}

// Unlike `GetDocumentFrame`, this records no call and asks for no injected failure, so a host can
// reach the frame without disturbing the journal.
IDocumentFramePtr FrameOf(IZrUnknown* document) {
  auto* d = NativeAs<DocumentObject>(document);
  return d && !d->Closed() ? IDocumentFramePtr(&d->Frame()) : nullptr;
}

// Stored without checks; a size or scale that cannot be used is refused later, when `MakeCurrent`
// or a projection needs it. A frame of another kind is ignored.
void SetFrameCamera(IDocumentFrame* frame, const FrameCamera& camera) {
  if (auto* f = NativeAs<FrameObject>(frame)) f->Camera = camera;
}

FrameCamera GetFrameCamera(IDocumentFrame* frame) {
  auto* f = NativeAs<FrameObject>(frame);
  return f ? f->Camera : FrameCamera{};
}

void SetPaintOnRedraw(IDocumentFrame* frame, bool on) {
  if (auto* f = NativeAs<FrameObject>(frame)) f->PaintOnRedraw = on;
}

bool PaintFrame(IDocumentFrame* frame, std::string* error) {
  auto* f = NativeAs<FrameObject>(frame);
  if (!f) {
    if (error) *error = "no frame of this host";
    return false;
  }
  return f->Paint(error);
}

bool FitFrameCamera(IDocumentFrame* frame, const std::string& view, int width, int height) {
  auto* f = NativeAs<FrameObject>(frame);
  DocumentObject* doc = f ? f->OwnerDocument() : nullptr;
  if (!doc || width <= 0 || height <= 0) return false;
  // Filled in apart and stored only at the end, so each failing return leaves the frame's camera
  // as it was.
  FrameCamera c;
  c.Width = width, c.Height = height;
  // Each component of the slanted direction is 1/√3, so the squares add up to 1 and the vector has
  // unit length.
  const double s3 = std::sqrt(1.0 / 3.0);
  if (view == "front") c.Direction = {0, 1, 0}, c.Up = {0, 0, 1};
  else if (view == "top") c.Direction = {0, 0, -1}, c.Up = {0, 1, 0};
  else if (view == "left") c.Direction = {1, 0, 0}, c.Up = {0, 0, 1};
  else if (view == "iso") c.Direction = {-s3, s3, -s3}, c.Up = {0, 0, 1};
  else return false;
  std::array<double, 6> box{};
  bool empty = true;
  AddBodies(doc->Top(), box, empty);
  // With no bodies the view and picture size are still set, with the default centre and scale, and
  // the call succeeds.
  if (!empty) {
    // The bodies' mesh points across the view, with a margin of a tenth.
    const Axes a = CameraAxes(c);
    double s0 = 1e300, s1 = -1e300, u0 = 1e300, u1 = -1e300;
    const double size = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
    // Coarser than for painting, since only the extent across the view is wanted. Mesh points give
    // a tighter fit than the corners of the box, which stick out in a slanted view.
    ForEachMesh(doc->Top(), std::max(size / 200, 0.01), [&](const PkMesh& m) {
      for (std::size_t g = 0; g < m.GetGridsCount(); ++g)
        for (std::size_t i = 0; i < m.GetGrid(g)->PointsCount(); ++i) {
          PkCartPoint3D q;
          m.GetGrid(g)->GetPoint(i, q);
          const Vec p{q.x, q.y, q.z};
          s0 = std::min(s0, Dot(p, a.S)), s1 = std::max(s1, Dot(p, a.S));
          u0 = std::min(u0, Dot(p, a.U)), u1 = std::max(u1, Dot(p, a.U));
        }
    });
    // Still reversed when no mesh gave a point; there is nothing to fit then.
    if (!(s0 <= s1)) return false;
    const Vec mid = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    c.Center = mid;
    // The centre moved so that the projected model sits in the middle.
    const double ds = (s0 + s1) / 2 - Dot(mid, a.S), du = (u0 + u1) / 2 - Dot(mid, a.U);
    // Moves the centre only within the picture plane; along the view it stays at the middle of the
    // box.
    for (int i = 0; i < 3; ++i) c.Center[i] += ds * a.S[i] + du * a.U[i];
    // The direction needing more mm a pixel decides. A model 180 by 90 mm in 400 by 300 pixels
    // needs 180/360 = 0.5 and 90/270 = 0.33, so 0.5 is taken. The floor keeps the scale above
    // zero, as `MakeCurrent` demands.
    c.UnitsPerPixel = std::max({(s1 - s0) / (0.9 * width), (u1 - u0) / (0.9 * height), 1e-6});
  }
  f->Camera = c;
  return true;
}

// Returns a copy of the last painted picture, without painting; an empty image if the frame is not
// one of this host.
FrameImage FramePicture(IDocumentFrame* frame) {
  auto* f = NativeAs<FrameObject>(frame);
  return f ? f->Picture : FrameImage{};
}

FrameCounts GetFrameCounts(IDocumentFrame* frame) {
  auto* f = NativeAs<FrameObject>(frame);
  return f ? f->Counts : FrameCounts{};
}

}  // namespace zrapi
