// zv-glyphfont: writes the canvas's built-in glyph font (FontGlifData.cpp)
// from an installed outline font. Every byte code of the string type's code
// page gets the outline of its character, flattened into glyph units (a cell
// height of about 90), merged by the GLU tessellator into boundary contours
// under the non-zero winding rule, with its metrics; the block is the memory
// form of the font stream as the library writes it.
//
//   zv-glyphfont [--font FILE] OUTPUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/FontGlif.h"
#include "tools/glyphfont/Sha256.h"

namespace {

constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double CapHeight = 53;   // glyph units of the height of "H"
constexpr double InkWidthA = 40;   // glyph units of the ink width of "A"
constexpr double Tolerance = 0.25; // chord tolerance of the flattening, glyph units
constexpr double MinStep = 1;      // a point closer than this to the one before it is dropped

struct TFailure {
  std::string Text;
};

using TLoop = std::vector<std::array<double, 2>>;
using TOutline = std::vector<TLoop>;

// Outline of one glyph in glyph units, flattened, with the cleaning rule.
struct TFlattener {
  double Sx = 1, Sy = 1;
  TOutline Loops;
  FT_Vector Last{};

  std::array<double, 2> Unit(double x, double y) const { return {x * Sx, y * Sy}; }
  void Add(const std::array<double, 2>& p)
  {
    TLoop& l = Loops.back();
    if (!l.empty() && std::hypot(p[0] - l.back()[0], p[1] - l.back()[1]) < MinStep)
      return;
    l.push_back(p);
  }
  void Close()
  {
    if (Loops.empty())
      return;
    TLoop& l = Loops.back();
    while (l.size() > 1 && std::hypot(l.front()[0] - l.back()[0], l.front()[1] - l.back()[1]) < MinStep)
      l.pop_back();  // the closing point repeats the first
    if (l.size() < 3)
      Loops.pop_back();
  }

  static int MoveTo(const FT_Vector* to, void* user)
  {
    auto* f = static_cast<TFlattener*>(user);
    f->Close();
    f->Loops.emplace_back();
    f->Add(f->Unit(to->x, to->y));
    f->Last = *to;
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user)
  {
    auto* f = static_cast<TFlattener*>(user);
    f->Add(f->Unit(to->x, to->y));
    f->Last = *to;
    return 0;
  }
  static int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
  {
    auto* f = static_cast<TFlattener*>(user);
    const auto p0 = f->Unit(f->Last.x, f->Last.y), p1 = f->Unit(c->x, c->y), p2 = f->Unit(to->x, to->y);
    // The chord of n equal steps departs at most |p0 - 2 p1 + p2| / (4 n^2).
    const double d = std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]);
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(d / (4 * Tolerance)))));
    for (int k = 1; k <= n; ++k) {
      const double t = double(k) / n, u = 1 - t;
      f->Add({u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]});
    }
    f->Last = *to;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
  {
    auto* f = static_cast<TFlattener*>(user);
    const auto p0 = f->Unit(f->Last.x, f->Last.y), p1 = f->Unit(c1->x, c1->y), p2 = f->Unit(c2->x, c2->y),
               p3 = f->Unit(to->x, to->y);
    // ... and a cubic's at most 3/4 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|) / n^2.
    const double d = std::max(std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]),
                              std::hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1]));
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(3 * d / (4 * Tolerance)))));
    for (int k = 1; k <= n; ++k) {
      const double t = double(k) / n, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
      f->Add({a * p0[0] + b * p1[0] + c * p2[0] + e * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + e * p3[1]});
    }
    f->Last = *to;
    return 0;
  }
};

// The GLU tessellator in boundary-only mode: the loops it hands back.
struct TBoundary {
  TOutline Loops;
  std::deque<std::array<double, 3>> Combined;
  GLenum Error = 0;

  static void Begin(GLenum, void* self) { static_cast<TBoundary*>(self)->Loops.emplace_back(); }
  static void Vertex(void* v, void* self)
  {
    const auto* p = static_cast<const GLdouble*>(v);
    static_cast<TBoundary*>(self)->Loops.back().push_back({p[0], p[1]});
  }
  static void End(void*) {}
  static void Combine(GLdouble c[3], void*[4], GLfloat[4], void** out, void* self)
  {
    auto* b = static_cast<TBoundary*>(self);
    b->Combined.push_back({c[0], c[1], c[2]});
    *out = b->Combined.back().data();
  }
  static void Fail(GLenum e, void* self)
  {
    auto* b = static_cast<TBoundary*>(self);
    if (!b->Error)
      b->Error = e;
  }
};

TOutline Boundary(const TOutline& in, int code)
{
  std::deque<std::array<double, 3>> input;
  TBoundary out;
  GLUtesselator* tess = gluNewTess();
  if (!tess)
    throw TFailure{"the GLU tessellator cannot be made"};
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TBoundary::Begin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TBoundary::Vertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TBoundary::End));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TBoundary::Combine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TBoundary::Fail));
  gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &out);
  for (const TLoop& l : in) {
    gluTessBeginContour(tess);
    for (const auto& p : l) {
      input.push_back({p[0], p[1], 0});
      gluTessVertex(tess, input.back().data(), input.back().data());
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (out.Error) {
    const GLubyte* text = gluErrorString(out.Error);
    throw TFailure{"code " + std::to_string(code) + ": GLU error " + std::to_string(out.Error) + ": " +
                   (text ? reinterpret_cast<const char*>(text) : "")};
  }
  std::erase_if(out.Loops, [](const TLoop& l) { return l.size() < 3; });
  return out.Loops;
}

struct TFont {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  double Sx = 1, Sy = 1;

  explicit TFont(const std::string& file)
  {
    if (FT_Init_FreeType(&Library))
      throw TFailure{"FreeType cannot be started"};
    if (FT_New_Face(Library, file.c_str(), 0, &Face))
      throw TFailure{file + ": not a font FreeType can read"};
    FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
    const FT_BBox h = Box(U'H', file), a = Box(U'A', file);
    Sy = CapHeight / double(h.yMax - h.yMin);
    Sx = InkWidthA / double(a.xMax - a.xMin);
  }
  ~TFont()
  {
    if (Face)
      FT_Done_Face(Face);
    if (Library)
      FT_Done_FreeType(Library);
  }

  void Load(FT_UInt index) const
  {
    if (FT_Load_Glyph(Face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
        Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      throw TFailure{"glyph " + std::to_string(index) + " has no outline"};
  }
  FT_BBox Box(char32_t c, const std::string& file) const
  {
    const FT_UInt index = FT_Get_Char_Index(Face, c);
    FT_BBox box{};
    if (index == 0 || FT_Load_Glyph(Face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
        Face->glyph->outline.n_points == 0 || FT_Outline_Get_BBox(&Face->glyph->outline, &box) ||
        box.xMax <= box.xMin || box.yMax <= box.yMin)
      throw TFailure{file + ": the font has no outline for \"" + std::string(1, char(c)) + "\""};
    return box;
  }
  // The flattened outline of a glyph and its scaled advance.
  TOutline Outline(FT_UInt index, double& advance) const
  {
    Load(index);
    TFlattener f;
    f.Sx = Sx;
    f.Sy = Sy;
    FT_Outline_Funcs funcs{&TFlattener::MoveTo, &TFlattener::LineTo, &TFlattener::ConicTo, &TFlattener::CubicTo, 0,
                           0};
    if (FT_Outline_Decompose(&Face->glyph->outline, &funcs, &f))
      throw TFailure{"glyph " + std::to_string(index) + ": its outline cannot be read"};
    f.Close();
    advance = double(Face->glyph->metrics.horiAdvance) * Sx;
    return f.Loops;
  }
};

// Maps the outline's ink box onto [left, left + width] x [0, height].
void MapInk(TOutline& o, double left, double width, double height)
{
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const TLoop& l : o)
    for (const auto& p : l) {
      x0 = std::min(x0, p[0]);
      x1 = std::max(x1, p[0]);
      y0 = std::min(y0, p[1]);
      y1 = std::max(y1, p[1]);
    }
  for (TLoop& l : o)
    for (auto& p : l)
      p = {left + (p[0] - x0) / (x1 - x0) * width, (p[1] - y0) / (y1 - y0) * height};
}

// The glyph record: points, contour starts and the metrics of the ink box.
void Fill(TCharGlif& g, const TOutline& o, double advance)
{
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const TLoop& l : o) {
    g.Contours.Add(g.Points.Count);
    for (const auto& p : l) {
      g.Points.Add(TPoint3D(p[0], p[1], 0));
      x0 = std::min(x0, p[0]);
      x1 = std::max(x1, p[0]);
      y0 = std::min(y0, p[1]);
      y1 = std::max(y1, p[1]);
    }
  }
  if (g.Points.Count > 0) {
    g.GM.gmBlackBoxX = x1 - x0;
    g.GM.gmBlackBoxY = y1 - y0;
    g.GM.gmptGlyphOrigin = TPoint2D(x0, y1);
  }
  g.GM.gmCellIncX = advance;
  g.GM.gmCellIncY = 0;
}

std::vector<Byte> MakeBlock(const TFont& font)
{
  TFontGlif F;
  F.ListBase = 2000;
  for (int code = 0; code < 256; ++code) {
    TCharGlif& g = F.ACharGlif[code];
    if (code == 0 || code == 160)
      continue;  // empty
    if (code == 32) {
      const double e = 1e-7;
      Fill(g, {{{0, 0}, {e, 0}, {e, e}, {0, e}}}, 30);
      continue;
    }
    const char32_t u = code < 128 ? char32_t(code) : TString::RusUnicode[code - 128];
    FT_UInt index = FT_Get_Char_Index(font.Face, u);
    double advance = 0;
    TOutline o = index ? font.Outline(index, advance) : TOutline();
    if (o.empty()) {  // no character in the font, or an empty one: the .notdef outline
      index = 0;
      o = font.Outline(0, advance);
    }
    o = Boundary(o, code);
    if (o.empty())
      throw TFailure{"code " + std::to_string(code) + ": no outline is left"};
    if (code == 65 || code == 192) {
      MapInk(o, 6, 40, 53);
      advance = 48;
    } else if (code == 48) {
      MapInk(o, 8, 41, 53);
      advance = 37;
    }
    Fill(g, o, advance);
  }
  TKmfData S;
  S.SetVersion(96);
  F.toStream(S);
  std::vector<Byte> block;
  S.to(block);
  return block;
}

std::string Source(const std::vector<Byte>& block, const std::string& font, const std::string& sha)
{
  std::ostringstream s;
  s << "// The canvas's built-in glyph font: the memory form of a font stream (header\n"
       "// version 96, list base 2000, 256 glyphs of the string type's code page).\n"
       "// Generated, do not edit.\n"
       "//   generator:    tools/glyphfont (zv-glyphfont)\n"
       "//   command line: zv-glyphfont --font "
    << font
    << " FontGlifData.cpp\n"
       "//   font file:    "
    << font << "\n//   SHA-256:      " << sha
    << "\n"
       "//   licence:      the glyphs are derived from the DejaVu Sans font; see\n"
       "//                 FontGlifData.LICENSE beside this file.\n"
       "#include \"Service/GImage/FontGlifData.h\"\n\n"
       "const Byte FontGlifData[] = {\n";
  char hex[8];
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (i % 16 == 0)
      s << "  ";
    std::snprintf(hex, sizeof hex, "0x%02X,", block[i]);
    s << hex;
    s << (i % 16 == 15 || i + 1 == block.size() ? "\n" : " ");
  }
  s << "};\n\nconst UInteger FontGlifDataSize = " << block.size()
    << ";\nstatic_assert(sizeof(FontGlifData) == " << block.size() << ");\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv)
{
  std::string font = DefaultFont, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--font" && i + 1 < argc)
      font = argv[++i];
    else if (output.empty() && !a.starts_with("--"))
      output = a;
    else {
      std::fprintf(stderr, "usage: zv-glyphfont [--font FILE] OUTPUT.cpp\n");
      return 2;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "usage: zv-glyphfont [--font FILE] OUTPUT.cpp\n");
    return 2;
  }
  try {
    std::ifstream in(font, std::ios::binary);
    if (!in)
      throw TFailure{font + ": cannot be read"};
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TFont f(font);
    const std::string text = Source(MakeBlock(f), font, Sha256Hex(bytes));
    std::ofstream out(output, std::ios::binary);
    out << text;
    out.close();
    if (!out)
      throw TFailure{output + ": cannot be written"};
  } catch (const TFailure& e) {
    std::fprintf(stderr, "zv-glyphfont: %s\n", e.Text.c_str());
    return 1;
  }
  return 0;
}
