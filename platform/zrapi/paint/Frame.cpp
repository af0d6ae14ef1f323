// The document frame: camera, projection, redraw calls and the paint cycle in
// an offscreen GL context; and where documents and the application keep
// their view objects and event sources.
#include "platform/zrapi/paint/ViewImpl.h"

#include <GL/osmesa.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkViewDeflection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/WholeFile.h"

namespace zrapi {
namespace detail {

/// The GL calls of buffer objects (GL 1.5 or the ARB extension), found in
/// the context; all null where it has none.
struct BufferCalls {
  PFNGLGENBUFFERSPROC Gen = nullptr;
  PFNGLDELETEBUFFERSPROC Delete = nullptr;
  PFNGLBINDBUFFERPROC Bind = nullptr;
  PFNGLBUFFERDATAPROC Data = nullptr;
  PFNGLBUFFERSUBDATAPROC SubData = nullptr;
  PFNGLGETBUFFERPARAMETERIVPROC Parameter = nullptr;
  explicit operator bool() const { return Gen && Delete && Bind && Data && SubData && Parameter; }
};

/// What the frame keeps of a drawn object between paints: the box of its
/// points under its matrix, and its arrays in buffer objects.
struct DrawnEntry {
  std::uint64_t Revision = 0;  ///< of the arrays the buffers were made from
  bool Seen = false;           ///< the object lives at this paint
  std::uint64_t BoxRevision = 0;
  std::vector<double> BoxMatrix;
  std::array<double, 6> Box{};
  bool BoxEmpty = true, BoxDone = false;
  /// The triangles' arrays as the object holds them, one after another:
  /// the points, the normals and the point colours where it has them, then
  /// the indices (the buffer is bound as the element array too: drawn by
  /// index, each point is lit once, not once for each of its triangles).
  /// The segments' ends one after another.
  GLuint Vertices = 0, LineVertices = 0;
  std::size_t NormalsAt = 0, ColorsAt = 0, IndicesAt = 0;
};

/// A body's mesh as the frame draws it: the corners of the faces'
/// triangles one after another (the faces in order), drawn in runs of faces
/// that all have or all lack normals, and the ends of the edges' segments.
struct BodyMesh {
  PkMeshStamp Stamp;
  /// The motion from where the body stood when stamped to where it stands:
  /// a body moved in place keeps its arrays and is drawn moved.
  PkMatrix3D Motion;
  bool Moved = false;
  double Deflection = 0;
  bool Seen = false;
  bool Stamped = false;  ///< `Stamp` and `Box` are the body's
  bool Done = false;     ///< the arrays are the body's mesh at `Deflection`
  PkCube Box;
  std::vector<float> Points, Normals, EdgePoints;
  struct Run {
    GLint First = 0;   ///< the run's first corner
    GLsizei Count = 0;
    bool Normals = false;
    std::array<float, 3> Last{};  ///< the normal of the run's last corner
  };
  std::vector<Run> Runs;
  GLsizei Corners = 0, EdgeEnds = 0;
  /// Points then normals; the edges' ends (0: drawn from the arrays).
  GLuint Vertices = 0, Edges = 0;
  std::size_t NormalsAt = 0;  ///< in `Vertices`, in bytes
};

/// The frame's offscreen GL context, its colour buffer, and what it keeps
/// for the next paint.
struct GlContext {
  OSMesaContext Context = nullptr;
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Buffer;
  bool CallsFound = false;
  BufferCalls Calls;
  bool BuffersOn = false;  ///< the kept arrays are in buffer objects
  int Version = 0;         ///< of GL: 10 * major + minor
  bool VertexPrograms = false;  ///< the context knows GL_ARB_vertex_program
  /// Scratch of the triangles left out: the points' window coordinates,
  /// the kept triangles' indices.
  std::vector<double> Window;
  std::vector<GLuint> Kept;
  std::size_t Skipped = 0;  ///< at this paint
  std::unordered_map<int, DrawnEntry> Drawn;                  ///< by the object's id
  std::unordered_map<std::int64_t, BodyMesh> Bodies;          ///< by the body's reference
  int Held = 0;  ///< buffer objects made and not yet deleted
  ~GlContext() {
    // The buffers go with the context.
    if (Context) OSMesaDestroyContext(Context);
  }
  /// Finds the calls once the context is current.
  void FindCalls();
  GLuint NewBuffer(GLenum target, std::size_t bytes);
  void Upload(GLenum target, std::size_t at, std::size_t bytes, const void* data) {
    if (bytes) Calls.SubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
  }
  void DeleteBuffer(GLuint& b) {
    if (!b) return;
    Calls.Delete(1, &b);
    b = 0;
    --Held;
  }
  void Release(DrawnEntry& e) {
    for (GLuint* b : {&e.Vertices, &e.LineVertices}) DeleteBuffer(*b);
  }
  void Release(BodyMesh& m) {
    for (GLuint* b : {&m.Vertices, &m.Edges}) DeleteBuffer(*b);
  }
  /// Drops the entries not seen since the last sweep and marks the rest
  /// unseen.
  void Sweep() {
    for (auto it = Drawn.begin(); it != Drawn.end();)
      if (!it->second.Seen) Release(it->second), it = Drawn.erase(it);
      else it->second.Seen = false, ++it;
    for (auto it = Bodies.begin(); it != Bodies.end();)
      if (!it->second.Seen) Release(it->second), it = Bodies.erase(it);
      else it->second.Seen = false, ++it;
  }
  /// Releases every buffer (the entries stay, to be filled anew).
  void ReleaseAll() {
    for (auto& [id, e] : Drawn) Release(e), e.Revision = 0;
    for (auto& [reference, m] : Bodies) Release(m);
    Bodies.clear();
  }
};

void GlContext::FindCalls() {
  if (CallsFound) return;
  CallsFound = true;
  int major = 0, minor = 0;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version) std::sscanf(version, "%d.%d", &major, &minor);
  auto at = [](const char* name) { return OSMesaGetProcAddress(name); };
  Version = 10 * major + minor;
  const bool core = major > 1 || (major == 1 && minor >= 5);
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const bool arb = !core && extensions && std::strstr(extensions, "GL_ARB_vertex_buffer_object");
  VertexPrograms = extensions && std::strstr(extensions, "GL_ARB_vertex_program");
  if (core || arb) {
    const char* suffix = core ? "" : "ARB";
    auto named = [&](const char* name) { return at((std::string(name) + suffix).c_str()); };
    Calls.Gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(named("glGenBuffers"));
    Calls.Delete = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(named("glDeleteBuffers"));
    Calls.Bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(named("glBindBuffer"));
    Calls.Data = reinterpret_cast<PFNGLBUFFERDATAPROC>(named("glBufferData"));
    Calls.SubData = reinterpret_cast<PFNGLBUFFERSUBDATAPROC>(named("glBufferSubData"));
    Calls.Parameter = reinterpret_cast<PFNGLGETBUFFERPARAMETERIVPROC>(named("glGetBufferParameteriv"));
    if (!Calls) Calls = {};
  }
}

GLuint GlContext::NewBuffer(GLenum target, std::size_t bytes) {
  GLuint b = 0;
  Calls.Gen(1, &b);
  if (!b) return 0;
  ++Held;
  Calls.Bind(target, b);
  Calls.Data(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
  GLint size = 0;
  Calls.Parameter(target, GL_BUFFER_SIZE, &size);
  if (static_cast<std::size_t>(size) != bytes) {
    // Out of memory (the context says so in its error): drawn from the
    // arrays instead.
    Calls.Bind(target, 0);
    DeleteBuffer(b);
    return 0;
  }
  return b;
}

namespace {

/// The software renderer takes and frees its working memory (transformed
/// vertices, the bins of the picture's tiles) at every draw. The C library
/// hands memory freed at the top of its heap back to the system at once,
/// and the next frame faults it in again page by page: for a few thousand
/// triangles about 350 faults and 5 ms of a 9 ms frame. Its thresholds are
/// set once to where its own adjustment ends after large blocks are freed
/// (blocks of up to 32 MB from the heap, up to 64 MB kept at its top).
void KeepRendererMemory() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  });
#endif
}

using Vec = std::array<double, 3>;
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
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
Axes CameraAxes(const FrameCamera& c) {
  Axes a;
  a.F = Unit(c.Direction);
  a.S = Unit(Cross(a.F, c.Up));
  a.U = Cross(a.S, a.F);
  return a;
}

void Transform(const std::vector<double>& m, const float* p, double out[3]) {
  if (m.size() != 16) {
    for (int i = 0; i < 3; ++i) out[i] = p[i];
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = p[0] * m[i] + p[1] * m[4 + i] + p[2] * m[8 + i] + m[12 + i];
}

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
    if (c.IsEmpty()) continue;
    double lo[3] = {c.pmin.x, c.pmin.y, c.pmin.z}, hi[3] = {c.pmax.x, c.pmax.y, c.pmax.z};
    AddPoint(box, empty, lo);
    AddPoint(box, empty, hi);
  }
  for (const auto& c : part->Components()) AddBodies(c.Get(), box, empty);
}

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
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  const GLfloat ambient[] = {0.25f, 0.25f, 0.25f, 1}, diffuse[] = {0.8f, 0.8f, 0.8f, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  // In eye coordinates: set with the identity as model-view.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const GLfloat from[] = {-0.4f, 0.5f, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, from);
  glPopMatrix();
}

/// Calls `fn` with every shown body of the part and of its components.
template <class Fn>
void ForEachBody(const PartObject* part, Fn fn) {
  if (!part) return;
  for (const auto& b : part->Bodies())
    if (b->Solid() && !b->Committed().Hidden) fn(*b);
  for (const auto& c : part->Components())
    if (!c->Excluded()) ForEachBody(c.Get(), fn);
}

/// Calls `fn` with the mesh of every shown body of the part and of its
/// components, meshed to `deflection` (mm).
template <class Fn>
void ForEachMesh(const PartObject* part, double deflection, Fn fn) {
  ForEachBody(part, [&](const BodyObject& b) {
    std::unique_ptr<PkItem> item(CreateMesh(*b.Solid(), PkStepData(ist_SpaceStep, deflection), PkFormNote()));
    if (const auto* mesh = dynamic_cast<const PkMesh*>(item.get())) fn(*mesh);
  });
}

/// Appends the three floats at `at` of `from` for each index.
template <class Index>
void Corners(std::vector<float>& to, const float* from, const Index* index, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const float* p = from + 3 * static_cast<std::size_t>(index[i]);
    to.insert(to.end(), p, p + 3);
  }
}

/// Takes a body's mesh into the arrays the frame draws from.
void TakeMesh(BodyMesh& m, const PkMesh& mesh) {
  for (std::size_t g = 0; g < mesh.GetGridsCount(); ++g) {
    const PkGrid& grid = *mesh.GetGrid(g);
    const std::size_t points = grid.PointsCount(), corners = 3 * grid.TrianglesCount();
    if (corners == 0) continue;
    const auto* index = grid.TrianglesData();
    // A triangle off the face's points would read past its arrays.
    if (!std::all_of(index, index + corners, [&](auto i) { return i >= 0 && static_cast<std::size_t>(i) < points; }))
      continue;
    const bool normals = grid.NormalsCount() == points;
    if (m.Runs.empty() || m.Runs.back().Normals != normals) {
      BodyMesh::Run run;
      run.First = m.Corners;
      run.Normals = normals;
      m.Runs.push_back(run);
    }
    Corners(m.Points, grid.PointsData(), index, corners);
    if (normals) Corners(m.Normals, grid.NormalsData(), index, corners);
    else m.Normals.resize(m.Points.size(), 0.0f);
    BodyMesh::Run& run = m.Runs.back();
    run.Count += static_cast<GLsizei>(corners);
    m.Corners += static_cast<GLsizei>(corners);
    if (normals) {
      const float* last = grid.NormalsData() + 3 * static_cast<std::size_t>(index[corners - 1]);
      run.Last = {last[0], last[1], last[2]};
    }
  }
  for (std::size_t e = 0; e < mesh.GetPolygonsCount(); ++e) {
    const PkPolygon3D& line = *mesh.GetPolygon(e);
    for (std::size_t i = 0; i + 1 < line.Count(); ++i)
      for (std::size_t end : {i, i + 1}) {
        const PkCartPoint3D& p = line.GetPoint(end);
        // As glVertex3d takes them.
        m.EdgePoints.insert(m.EdgePoints.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      }
  }
  m.EdgeEnds = static_cast<GLsizei>(m.EdgePoints.size() / 3);
}

template <class T>
std::size_t Bytes(const std::vector<T>& v) {
  return v.size() * sizeof(T);
}

template <class T>
void Free(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

/// Puts a body's arrays into buffer objects and frees them; leaves them
/// where a buffer cannot be made.
void Upload(GlContext& gl, BodyMesh& m) {
  GLuint vertices = 0, edges = 0;
  bool ok = true;
  if (!m.Points.empty()) {
    vertices = gl.NewBuffer(GL_ARRAY_BUFFER, Bytes(m.Points) + Bytes(m.Normals));
    ok = vertices != 0;
    if (ok) {
      gl.Upload(GL_ARRAY_BUFFER, 0, Bytes(m.Points), m.Points.data());
      gl.Upload(GL_ARRAY_BUFFER, Bytes(m.Points), Bytes(m.Normals), m.Normals.data());
    }
  }
  if (ok && !m.EdgePoints.empty()) {
    edges = gl.NewBuffer(GL_ARRAY_BUFFER, Bytes(m.EdgePoints));
    ok = edges != 0;
    if (ok) gl.Upload(GL_ARRAY_BUFFER, 0, Bytes(m.EdgePoints), m.EdgePoints.data());
  }
  gl.Calls.Bind(GL_ARRAY_BUFFER, 0);
  if (!ok) {
    for (GLuint* b : {&vertices, &edges}) gl.DeleteBuffer(*b);
    return;
  }
  m.Vertices = vertices, m.Edges = edges;
  m.NormalsAt = Bytes(m.Points);
  Free(m.Points), Free(m.Normals), Free(m.EdgePoints);
}

/// The frame's entry of a body as it is now: made anew, with the body's
/// box, when the body changed since the entry was made; kept, with the
/// motion it is drawn at and the box where it stands, when the body was
/// only moved.
BodyMesh& EntryOf(GlContext& gl, const BodyObject& body) {
  BodyMesh& m = gl.Bodies[body.Reference()];
  m.Seen = true;
  if (m.Stamped && m.Stamp.Of(*body.Solid())) {
    if (m.Moved) {
      m.Moved = false;
      m.Motion = PkMatrix3D();
      m.Box = PkCube();
      body.Solid()->AddYourGabaritTo(m.Box);
    }
    return m;
  }
  PkMatrix3D motion;
  if (m.Stamped && m.Stamp.MovedIn(*body.Solid(), motion)) {
    if (!m.Moved || !std::equal(&motion.el[0][0], &motion.el[0][0] + 16, &m.Motion.el[0][0])) {
      m.Moved = true;
      m.Motion = motion;
      m.Box = PkCube();
      body.Solid()->AddYourGabaritTo(m.Box);
    }
    return m;
  }
  gl.Release(m);
  m = BodyMesh{};
  m.Seen = true;
  m.Stamped = true;
  m.Stamp = PkMeshStamp(*body.Solid());
  body.Solid()->AddYourGabaritTo(m.Box);
  return m;
}

/// The body's mesh as the frame keeps it: meshed anew only when the body
/// changed or the deflection did.
const BodyMesh& MeshOf(GlContext& gl, const BodyObject& body, double deflection, bool buffers) {
  BodyMesh& m = EntryOf(gl, body);
  if (m.Done && m.Deflection == deflection) return m;
  gl.Release(m);
  if (m.Moved) {  // meshed where it stands now
    m.Stamp = PkMeshStamp(*body.Solid());
    m.Moved = false;
    m.Motion = PkMatrix3D();
  }
  m.Points.clear(), m.Normals.clear(), m.EdgePoints.clear(), m.Runs.clear();
  m.Corners = m.EdgeEnds = 0;
  m.Done = true;
  m.Deflection = deflection;
  std::unique_ptr<PkItem> item(CreateMesh(*body.Solid(), PkStepData(ist_SpaceStep, deflection), PkFormNote()));
  if (const auto* mesh = dynamic_cast<const PkMesh*>(item.get())) TakeMesh(m, *mesh);
  if (buffers) Upload(gl, m);
  return m;
}

/// The offset `bytes` into the bound buffer, or into `data` where none is.
const void* At(GLuint buffer, const void* data, std::size_t bytes) {
  return buffer ? reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes))
                : static_cast<const void*>(static_cast<const char*>(data) + bytes);
}

/// A body as a CAD window shows it: faces shaded in light grey, edges dark.
/// Drawn beneath what libraries draw (their depth wins where they coincide).
void DrawMesh(GlContext& gl, const BodyMesh& m) {
  if (m.Moved) {
    // The arrays stand where the body stood when it was meshed.
    GLdouble place[16];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) place[4 * c + r] = m.Motion.el[c][r];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixd(place);
  }
  Lighting(true);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  glColor3ub(0xB4, 0xBC, 0xC8);
  // The faces' triangles in runs of faces with normals and without.
  glEnableClientState(GL_VERTEX_ARRAY);
  if (m.Vertices) gl.Calls.Bind(GL_ARRAY_BUFFER, m.Vertices);
  glVertexPointer(3, GL_FLOAT, 0, At(m.Vertices, m.Points.data(), 0));
  for (const BodyMesh::Run& run : m.Runs) {
    if (run.Normals) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, 0, At(m.Vertices, m.Normals.data(), m.Vertices ? m.NormalsAt : 0));
    }
    glDrawArrays(GL_TRIANGLES, run.First, run.Count);
    if (run.Normals) {
      glDisableClientState(GL_NORMAL_ARRAY);
      // The current normal is the last vertex's, as when drawn vertex by
      // vertex: faces without normals after them are lit the same.
      glNormal3fv(run.Last.data());
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  Lighting(false);
  glColor3ub(0x20, 0x20, 0x20);
  glLineWidth(1);
  // The polylines as their segments, in one call: drawn as each strip
  // would draw them.
  if (m.EdgeEnds) {
    if (m.Edges || m.Vertices) gl.Calls.Bind(GL_ARRAY_BUFFER, m.Edges);
    glVertexPointer(3, GL_FLOAT, 0, At(m.Edges, m.EdgePoints.data(), 0));
    glDrawArrays(GL_LINES, 0, m.EdgeEnds);
  }
  if (m.Vertices || m.Edges) gl.Calls.Bind(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (m.Moved) glPopMatrix();
}

/// The most segment ends of a drawn object that the frame keeps in a buffer
/// object (one after another, each end's point copied: 9 MB).
constexpr std::size_t kBufferSegmentEnds = std::size_t{3} << 18;

/// The drawn object's entry with its arrays in buffer objects (`buffers`)
/// as they are now.
DrawnEntry& EntryOf(GlContext& gl, const TessellationObject& t, bool buffers) {
  DrawnEntry& e = gl.Drawn[t.Record().Id];
  if (e.Revision == t.Revision()) return e;
  gl.Release(e);
  e.Revision = t.Revision();
  if (!buffers) return e;
  const TessellationRecord& r = t.Record();
  if (!r.Triangles.empty()) {
    const bool normals = r.Normals.size() == r.Points.size();
    const bool colors = r.PointColors.size() * 3 == r.Points.size();
    e.NormalsAt = Bytes(r.Points);
    e.ColorsAt = e.NormalsAt + (normals ? Bytes(r.Normals) : 0);
    e.IndicesAt = e.ColorsAt + (colors ? Bytes(r.PointColors) : 0);
    e.Vertices = gl.NewBuffer(GL_ARRAY_BUFFER, e.IndicesAt + Bytes(r.Triangles));
    if (e.Vertices) {
      gl.Upload(GL_ARRAY_BUFFER, 0, Bytes(r.Points), r.Points.data());
      if (normals) gl.Upload(GL_ARRAY_BUFFER, e.NormalsAt, Bytes(r.Normals), r.Normals.data());
      if (colors) gl.Upload(GL_ARRAY_BUFFER, e.ColorsAt, Bytes(r.PointColors), r.PointColors.data());
      gl.Upload(GL_ARRAY_BUFFER, e.IndicesAt, Bytes(r.Triangles), r.Triangles.data());
    }
  }
  if (!r.Segments.empty() && r.Segments.size() <= kBufferSegmentEnds) {
    e.LineVertices = gl.NewBuffer(GL_ARRAY_BUFFER, r.Segments.size() * 3 * sizeof(float));
    if (e.LineVertices) {
      std::vector<float> floats;
      floats.reserve(3 * r.Segments.size());
      Corners(floats, r.LinePoints.data(), r.Segments.data(), r.Segments.size());
      gl.Upload(GL_ARRAY_BUFFER, 0, Bytes(floats), floats.data());
    }
  }
  gl.Calls.Bind(GL_ARRAY_BUFFER, 0);
  return e;
}

/// The box of the drawn object's points under its matrix, worked out again
/// only when they or the matrix changed.
const DrawnEntry& BoxOf(GlContext& gl, const TessellationObject& t) {
  DrawnEntry& e = gl.Drawn[t.Record().Id];
  const TessellationRecord& r = t.Record();
  if (e.BoxDone && e.BoxRevision == t.Revision() && e.BoxMatrix == r.Matrix) return e;
  e.BoxDone = true;
  e.BoxRevision = t.Revision();
  e.BoxMatrix = r.Matrix;
  e.BoxEmpty = true;
  for (const auto* pts : {&r.Points, &r.LinePoints})
    for (std::size_t i = 0; i + 2 < pts->size(); i += 3) {
      double p[3];
      Transform(r.Matrix, &(*pts)[i], p);
      AddPoint(e.Box, e.BoxEmpty, p);
    }
  return e;
}

/// The fewest triangles of a drawn object of which the frame looks for
/// those it can leave out.
constexpr std::size_t kFewestSkipped = 4096;

/// Whether triangles drawn now reach the picture and the context only
/// through the pixels they cover, their corners placed by the current
/// matrices: fixed functions, affine matrices, filled polygons without
/// smoothing or multisampling, the render mode GL_RENDER, no count of
/// primitives running.
bool CoverageOnly(const GlContext& gl, const double modelview[16], const double projection[16]) {
  for (const double* m : {modelview, projection})
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return false;
  GLint mode = 0, polygon[2] = {0, 0}, samples = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  if (mode != GL_RENDER || polygon[0] != GL_FILL || polygon[1] != GL_FILL || glIsEnabled(GL_POLYGON_SMOOTH))
    return false;
  if (gl.Version >= 13) {
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples && glIsEnabled(GL_MULTISAMPLE)) return false;
  }
  if (gl.VertexPrograms && glIsEnabled(GL_VERTEX_PROGRAM_ARB)) return false;
  if (gl.Version >= 20) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program) return false;
  }
  if (gl.Version >= 30) {
    if (glIsEnabled(GL_RASTERIZER_DISCARD)) return false;
    auto query = reinterpret_cast<PFNGLGETQUERYIVPROC>(OSMesaGetProcAddress("glGetQueryiv"));
    GLint counting = 0;
    if (!query) return false;
    query(GL_PRIMITIVES_GENERATED, GL_CURRENT_QUERY, &counting);
    if (counting) return false;
  }
  return true;
}

/// The triangles of `index` (three indices into `points` each) left to
/// draw under the current matrices and viewport, in `gl.Kept`, in their
/// order; false when all are to be drawn. A triangle is left out when the
/// box of its corners in window coordinates holds no pixel centre
/// (x + 1/2, y + 1/2) in x or in y, widened by more than the renderer can
/// move a corner: its single-precision transform (a few units in the last
/// place of the largest term) and its snapping to 1/256 pixel. Such a
/// triangle covers no pixel centre, and the renderer draws only the pixels
/// whose centre a triangle covers: left out, it changes no pixel. Done
/// only for many triangles whose box on the screen gives each less than a
/// pixel. `box`: of the points under `world`, the model-view matrix before
/// the object's own.
bool KeepCovering(GlContext& gl, const std::vector<float>& points, const std::vector<int>& index,
                  const std::array<double, 6>& box, const double world[16]) {
  const std::size_t triangles = index.size() / 3, count = points.size() / 3;
  if (triangles < kFewestSkipped) return false;
  double mv[16], pr[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  GLint view[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, view);
  if (view[2] <= 0 || view[3] <= 0) return false;
  // Window coordinates: x = (clip x + 1) w / 2 + x0, y alike.
  const double sx = view[2] / 2.0, sy = view[3] / 2.0;
  // Small on the screen: the extent in pixels of the box's corners under
  // `world` over the triangles.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int k = 0; k < 8; ++k) {
    const double p[3] = {box[(k & 1) ? 3 : 0], box[(k & 2) ? 4 : 1], box[(k & 4) ? 5 : 2]};
    for (int row = 0; row < 2; ++row) {
      double clip = pr[12 + row];
      for (int i = 0; i < 3; ++i) {
        double eye = world[12 + i];
        for (int j = 0; j < 3; ++j) eye += world[4 * j + i] * p[j];
        clip += pr[4 * i + row] * eye;
      }
      const double w = clip * (row ? sy : sx);
      lo[row] = std::min(lo[row], w), hi[row] = std::max(hi[row], w);
    }
  }
  const double area = (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1);
  if (!(area < static_cast<double>(triangles))) return false;
  if (!CoverageOnly(gl, mv, pr)) return false;
  // Each point's window coordinates less 1/2 (pixel centres at whole
  // numbers), by the product of the matrices and the viewport: `rows`
  // applied to (x, y, z, 1); `sizes` the sizes of the terms the renderer
  // adds up, for each coordinate's size (and 1), to bound its rounding.
  double rows[2][4], sizes[2][4];
  for (int row = 0; row < 2; ++row) {
    const double s = row ? sy : sx;
    for (int j = 0; j < 4; ++j) {
      double v = j == 3 ? pr[12 + row] : 0, size = j == 3 ? std::abs(pr[12 + row]) + 1 : 0;
      for (int k = 0; k < 3; ++k) {
        v += pr[4 * k + row] * mv[4 * j + k];
        size += std::abs(pr[4 * k + row] * mv[4 * j + k]);
      }
      rows[row][j] = v * s + (j == 3 ? s + view[row] - 0.5 : 0);
      sizes[row][j] = size * s + (j == 3 ? std::abs(view[row]) : 0);
    }
  }
  gl.Window.resize(2 * count);
  double largest[3] = {0, 0, 0}, sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double p[3] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
    for (int j = 0; j < 3; ++j) largest[j] = std::max(largest[j], std::abs(p[j]));
    const double x = rows[0][0] * p[0] + rows[0][1] * p[1] + rows[0][2] * p[2] + rows[0][3];
    const double y = rows[1][0] * p[0] + rows[1][1] * p[1] + rows[1][2] * p[2] + rows[1][3];
    gl.Window[2 * i] = x, gl.Window[2 * i + 1] = y;
    sum += x + y;
  }
  // How far the renderer may place a corner from its window coordinates:
  // its single-precision sums (a few units in the last place of the
  // largest term) and its snapping to 1/256 pixel.
  constexpr double kUlps = 1e-6, kSnap = 1.0 / 64;
  double reach = 0;
  for (const auto& size : sizes)
    reach = std::max(reach, size[0] * largest[0] + size[1] * largest[1] + size[2] * largest[2] + size[3]);
  const double slack = kSnap + kUlps * reach;
  // A point not finite, or a reach where few triangles could be left out.
  if (!std::isfinite(sum) || !(slack < 0.5)) return false;
  gl.Kept.clear();
  for (std::size_t t = 0; t < triangles; ++t) {
    const int* c = &index[3 * t];
    const double* a = &gl.Window[2 * static_cast<std::size_t>(c[0])];
    const double* b = &gl.Window[2 * static_cast<std::size_t>(c[1])];
    const double* d = &gl.Window[2 * static_cast<std::size_t>(c[2])];
    const double x0 = std::min({a[0], b[0], d[0]}) - slack, x1 = std::max({a[0], b[0], d[0]}) + slack;
    const double y0 = std::min({a[1], b[1], d[1]}) - slack, y1 = std::max({a[1], b[1], d[1]}) + slack;
    if (std::floor(x1) >= std::ceil(x0) && std::floor(y1) >= std::ceil(y0))
      gl.Kept.insert(gl.Kept.end(), {static_cast<GLuint>(c[0]), static_cast<GLuint>(c[1]), static_cast<GLuint>(c[2])});
  }
  gl.Skipped += triangles - gl.Kept.size() / 3;
  return true;
}

/// Draws one drawn object with fixed functions under the current matrices,
/// from its buffer objects where it has them; with `skip`, without the
/// triangles that cover no pixel centre.
void Draw(GlContext& gl, const TessellationObject& t, bool buffers, bool skip) {
  const TessellationRecord& r = t.Record();
  const DrawnEntry& e = EntryOf(gl, t, buffers);
  // The index ranges: the arrays' points (each index lies among them).
  const GLuint lastPoint = static_cast<GLuint>(r.Points.size() / 3) - 1;
  const GLuint lastLinePoint = static_cast<GLuint>(r.LinePoints.size() / 3) - 1;
  // The model-view matrix without the object's own, which its box is under.
  double world[16];
  skip = skip && r.Triangles.size() >= 3 * kFewestSkipped;
  if (skip) glGetDoublev(GL_MODELVIEW_MATRIX, world);
  glPushMatrix();
  if (r.Matrix.size() == 16) glMultMatrixd(r.Matrix.data());
  if (r.DisableDepthTest) glDisable(GL_DEPTH_TEST);
  else glEnable(GL_DEPTH_TEST);
  if (!r.Triangles.empty()) {
    bool normals = r.Normals.size() == r.Points.size();
    Lighting(normals);
    GlColor(static_cast<unsigned>(r.Color));
    bool colors = r.PointColors.size() * 3 == r.Points.size();
    if (e.Vertices) {
      gl.Calls.Bind(GL_ARRAY_BUFFER, e.Vertices);
      gl.Calls.Bind(GL_ELEMENT_ARRAY_BUFFER, e.Vertices);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, At(e.Vertices, r.Points.data(), 0));
    if (normals) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, 0, At(e.Vertices, r.Normals.data(), e.Vertices ? e.NormalsAt : 0));
    }
    if (colors) {
      // 0x00BBGGRR: its first three bytes in memory are red, green, blue.
      static_assert(sizeof(r.PointColors[0]) == 4);
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(3, GL_UNSIGNED_BYTE, 4, At(e.Vertices, r.PointColors.data(), e.Vertices ? e.ColorsAt : 0));
    }
    static_assert(sizeof(r.Triangles[0]) == sizeof(GLuint));
    if (skip && KeepCovering(gl, r.Points, r.Triangles, BoxOf(gl, t).Box, world)) {
      // The triangles left from client memory.
      if (e.Vertices) gl.Calls.Bind(GL_ELEMENT_ARRAY_BUFFER, 0);
      if (!gl.Kept.empty())
        glDrawRangeElements(GL_TRIANGLES, 0, lastPoint, static_cast<GLsizei>(gl.Kept.size()), GL_UNSIGNED_INT,
                            gl.Kept.data());
    } else {
      glDrawRangeElements(GL_TRIANGLES, 0, lastPoint, static_cast<GLsizei>(r.Triangles.size()), GL_UNSIGNED_INT,
                          At(e.Vertices, r.Triangles.data(), e.Vertices ? e.IndicesAt : 0));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (e.Vertices) {
      gl.Calls.Bind(GL_ARRAY_BUFFER, 0);
      gl.Calls.Bind(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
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
  auto colorOf = [&r](std::size_t seg) {
    return seg < r.Colors.size() ? r.Colors[seg] : !r.Colors.empty() ? r.Colors[0] : static_cast<unsigned>(r.Color);
  };
  auto widthOf = [&r](std::size_t seg) {
    return seg < r.Widths.size() ? r.Widths[seg] : !r.Widths.empty() ? r.Widths[0] : 1;
  };
  if (segments) {
    if (e.LineVertices) gl.Calls.Bind(GL_ARRAY_BUFFER, e.LineVertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, At(e.LineVertices, r.LinePoints.data(), 0));
    for (std::size_t first = 0; first < segments;) {
      const unsigned color = colorOf(first);
      const int width = widthOf(first);
      std::size_t end = first + 1;
      while (end < segments && colorOf(end) == color && widthOf(end) == width) ++end;
      glLineWidth(static_cast<float>(std::max(width, 1)));
      GlColor(color);
      static_assert(sizeof(r.Segments[0]) == sizeof(GLuint));
      if (e.LineVertices)
        glDrawArrays(GL_LINES, static_cast<GLint>(2 * first), static_cast<GLsizei>(2 * (end - first)));
      else
        glDrawRangeElements(GL_LINES, 0, lastLinePoint, static_cast<GLsizei>(2 * (end - first)), GL_UNSIGNED_INT,
                            r.Segments.data() + 2 * first);
      first = end;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    if (e.LineVertices) gl.Calls.Bind(GL_ARRAY_BUFFER, 0);
  }
  glPopMatrix();
}

}  // namespace

FrameObject::FrameObject(std::shared_ptr<HostState> host, DocumentObject* doc) : Object(std::move(host)), doc_(doc) {
  events_ = Make<FrameEventsObject>(HostPtr());
}

FrameObject::~FrameObject() = default;

DocumentObject* FrameObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

IDocumentFrameEventsPtr FrameObject::GetDocumentFrameEvents() {
  std::size_t e = Rec(Kind, "GetDocumentFrameEvents");
  if (Injected(e, Kind, "GetDocumentFrameEvents") != FailMode::Pass) return nullptr;
  return IDocumentFrameEventsPtr(events_.Get());
}

void FrameObject::RefreshWindow() {
  Rec(Kind, "RefreshWindow");
  ++Counts.Refresh;
}

void FrameObject::UpdateWindow() {
  std::size_t e = Rec(Kind, "UpdateWindow");
  ++Counts.Update;
  std::string error;
  if (PaintOnRedraw && !Paint(&error)) Result(e, "not painted: " + error);
}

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
  if (mode != 1 || !(Camera.UnitsPerPixel > 0) || Injected(e, Kind, "ProjectPoint") != FailMode::Pass) {
    Result(e, "false");
    return false;
  }
  Axes a = CameraAxes(Camera);
  Vec d{x - Camera.Center[0], y - Camera.Center[1], z - Camera.Center[2]};
  px = static_cast<int>(std::lround(Camera.Width / 2.0 + Dot(d, a.S) / Camera.UnitsPerPixel));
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
  const double s = (x - c.Width / 2.0) * c.UnitsPerPixel;
  const double u = (c.Height - y - c.Height / 2.0) * c.UnitsPerPixel;
  const double back = depth_[0];
  double o[3];
  for (int i = 0; i < 3; ++i) o[i] = c.Center[i] + s * a.S[i] + u * a.U[i] + back * a.F[i];
  ox = o[0], oy = o[1], oz = o[2];
  dx = a.F[0], dy = a.F[1], dz = a.F[2];
  Result(e, JournalNumber(ox) + " " + JournalNumber(oy) + " " + JournalNumber(oz) + " " + JournalNumber(dx) + " " +
                JournalNumber(dy) + " " + JournalNumber(dz));
  return true;
}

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
    KeepRendererMemory();
    gl_ = std::make_unique<GlContext>();
    gl_->Context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
    if (!gl_->Context) {
      gl_.reset();
      error = "no offscreen GL context can be made";
      return false;
    }
  }
  if (gl_->Width != c.Width || gl_->Height != c.Height) {
    gl_->Buffer.assign(static_cast<std::size_t>(c.Width) * c.Height * 4, 0);
    gl_->Width = c.Width;
    gl_->Height = c.Height;
  }
  if (!OSMesaMakeCurrent(gl_->Context, gl_->Buffer.data(), GL_UNSIGNED_BYTE, c.Width, c.Height)) {
    error = "the offscreen GL context cannot be made current";
    return false;
  }
  glViewport(0, 0, c.Width, c.Height);
  return true;
}

void FrameObject::LoadCamera() {
  const FrameCamera& c = Camera;
  Axes a = CameraAxes(c);
  double hw = c.Width / 2.0 * c.UnitsPerPixel, hh = c.Height / 2.0 * c.UnitsPerPixel;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-hw, hw, -hh, hh, depth_[0], depth_[1]);
  glMatrixMode(GL_MODELVIEW);
  double m[16] = {a.S[0], a.U[0], -a.F[0], 0, a.S[1], a.U[1], -a.F[1], 0, a.S[2], a.U[2], -a.F[2], 0,
                  -Dot(a.S, c.Center), -Dot(a.U, c.Center), Dot(a.F, c.Center), 1};
  glLoadMatrixd(m);
}

void FrameObject::FitDepth(const std::array<double, 6>& g) {
  Axes a = CameraAxes(Camera);
  double nearD = 1e300, farD = -1e300;
  for (int k = 0; k < 8; ++k) {
    Vec p{g[(k & 1) ? 3 : 0] - Camera.Center[0], g[(k & 2) ? 4 : 1] - Camera.Center[1],
          g[(k & 4) ? 5 : 2] - Camera.Center[2]};
    double d = Dot(p, a.F);
    nearD = std::min(nearD, d);
    farD = std::max(farD, d);
  }
  double margin = 1 + 0.01 * (farD - nearD);
  depth_ = {nearD - margin, farD + margin};
}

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
  Ref<FrameObject> self(this);
  DocumentObject* doc = OwnerDocument();
  std::size_t e = Host().Log.Record(Reference(), Kind, "(paint)", {});
  std::string why;
  if (!MakeCurrent(why)) {
    Host().Log.SetResult(e, "failed: " + why);
    if (error) *error = why;
    return false;
  }
  const FrameCamera c = Camera;
  ++Counts.Paint;

  // The model's box: the bodies and the drawn objects.
  GlContext& gl = *gl_;
  gl.FindCalls();
  gl.Skipped = 0;
  const bool buffers = BufferObjects && static_cast<bool>(gl.Calls);
  if (buffers != gl.BuffersOn) {
    gl.ReleaseAll();
    gl.BuffersOn = buffers;
  }
  std::array<double, 6> box{};
  bool empty = true;
  ForEachBody(doc->Top(), [&](const BodyObject& b) {
    const PkCube& cube = EntryOf(gl, b).Box;
    if (cube.IsEmpty()) return;
    double lo[3] = {cube.pmin.x, cube.pmin.y, cube.pmin.z}, hi[3] = {cube.pmax.x, cube.pmax.y, cube.pmax.z};
    AddPoint(box, empty, lo);
    AddPoint(box, empty, hi);
  });
  for (const auto& t : doc->Tessellation().Objects()) {
    if (!t->Record().Visible) continue;
    const DrawnEntry& d = BoxOf(gl, *t);
    if (d.BoxEmpty) continue;
    AddPoint(box, empty, d.Box.data());
    AddPoint(box, empty, d.Box.data() + 3);
  }
  Ref<GabaritObject> gabarit = Make<GabaritObject>(HostPtr(), box, empty);
  Ref<PaintObject> paint = Make<PaintObject>(HostPtr(), c.Width, c.Height);
  Ref<OpenGLObject> glObject = Make<OpenGLObject>(HostPtr(), std::array<int, 4>{0, 0, c.Width, c.Height});

  glClearColor(1, 1, 1, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  events_->RaiseAddGabarit(IGabaritObjectPtr(gabarit.Get()));
  // The depth range takes in the box, as the library may have widened it.
  depth_ = {-1000, 1000};
  if (!gabarit->Empty()) FitDepth(gabarit->Box());
  LoadCamera();
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  IPaintObjectPtr paintPtr(paint.Get());
  IOpenGLObjectPtr glPtr(glObject.Get());
  events_->RaiseBeginPaint(paintPtr);
  events_->RaiseBeginPaintGl(0u, glPtr);
  if (gl.Calls) {
    // Client arrays are not read through a buffer a library left bound.
    gl.Calls.Bind(GL_ARRAY_BUFFER, 0);
    gl.Calls.Bind(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  if (!empty) {
    const double size = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
    const double deflection = PkViewDeflection(size);
    ForEachBody(doc->Top(), [&](const BodyObject& b) { DrawMesh(gl, MeshOf(gl, b, deflection, buffers)); });
  }
  for (const auto& t : doc->Tessellation().Objects())
    if (t->Record().Visible) Draw(gl, *t, buffers, SkipTriangles);
  events_->RaiseClosePaintGl(0u, glPtr);
  events_->RaiseClosePaint(paintPtr);
  glFinish();
  // What the frame keeps for the next paint: the live drawn objects' and
  // the bodies drawn now.
  for (const auto& t : doc->Tessellation().Objects())
    if (auto it = gl.Drawn.find(t->Record().Id); it != gl.Drawn.end()) it->second.Seen = true;
  gl.Sweep();
  Counts.Buffers = gl.Held;
  Counts.Skipped = gl.Skipped;

  Picture.Width = c.Width;
  Picture.Height = c.Height;
  Picture.Rgba = gl_->Buffer;
  Host().Log.SetResult(e, "painted " + std::to_string(c.Width) + "x" + std::to_string(c.Height));
  return true;
}

// ------------------------------------------- view objects of documents and the application

FrameObject& DocumentObject::Frame() {
  if (!frame_) frame_ = Make<FrameObject>(HostPtr(), this);
  return *frame_;
}

DocumentEventsObject& DocumentObject::Events() {
  if (!events_) events_ = Make<DocumentEventsObject>(HostPtr());
  return *events_;
}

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

std::uint32_t FrameImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  const std::uint8_t* p = &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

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
  if (reason) *reason = why;
  return ok;
}

IDocumentFramePtr FrameOf(IZrUnknown* document) {
  auto* d = NativeAs<DocumentObject>(document);
  return d && !d->Closed() ? IDocumentFramePtr(&d->Frame()) : nullptr;
}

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
  FrameCamera c;
  c.Width = width, c.Height = height;
  const double s3 = std::sqrt(1.0 / 3.0);
  if (view == "front") c.Direction = {0, 1, 0}, c.Up = {0, 0, 1};
  else if (view == "top") c.Direction = {0, 0, -1}, c.Up = {0, 1, 0};
  else if (view == "left") c.Direction = {1, 0, 0}, c.Up = {0, 0, 1};
  else if (view == "iso") c.Direction = {-s3, s3, -s3}, c.Up = {0, 0, 1};
  else return false;
  std::array<double, 6> box{};
  bool empty = true;
  AddBodies(doc->Top(), box, empty);
  if (!empty) {
    // The bodies' mesh points across the view, with a margin of a tenth.
    const Axes a = CameraAxes(c);
    double s0 = 1e300, s1 = -1e300, u0 = 1e300, u1 = -1e300;
    const double size = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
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
    if (!(s0 <= s1)) return false;
    const Vec mid = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    c.Center = mid;
    // The centre moved so that the projected model sits in the middle.
    const double ds = (s0 + s1) / 2 - Dot(mid, a.S), du = (u0 + u1) / 2 - Dot(mid, a.U);
    for (int i = 0; i < 3; ++i) c.Center[i] += ds * a.S[i] + du * a.U[i];
    c.UnitsPerPixel = std::max({(s1 - s0) / (0.9 * width), (u1 - u0) / (0.9 * height), 1e-6});
  }
  f->Camera = c;
  return true;
}

FrameImage FramePicture(IDocumentFrame* frame) {
  auto* f = NativeAs<FrameObject>(frame);
  return f ? f->Picture : FrameImage{};
}

FrameCounts GetFrameCounts(IDocumentFrame* frame) {
  auto* f = NativeAs<FrameObject>(frame);
  return f ? f->Counts : FrameCounts{};
}

void UseBufferObjects(IDocumentFrame* frame, bool on) {
  if (auto* f = NativeAs<FrameObject>(frame)) f->BufferObjects = on;
}

void SkipTrianglesBetweenPixels(IDocumentFrame* frame, bool on) {
  if (auto* f = NativeAs<FrameObject>(frame)) f->SkipTriangles = on;
}

}  // namespace zrapi
