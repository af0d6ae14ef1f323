// Offscreen GL for tests: an OSMesa context over a memory buffer with a known
// viewport and orthographic projection, feedback-mode capture of what a
// drawing emits, and pixel probes. Programs that use it link zvOffscreenGL.
#pragma once

#include <GL/osmesa.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

/// One primitive as feedback mode reports it: its token (GL_LINE_TOKEN,
/// GL_LINE_RESET_TOKEN, GL_POINT_TOKEN, GL_POLYGON_TOKEN ...) and its vertices
/// in window coordinates (x, y, z).
struct TFeedbackPrimitive {
  GLenum Token = 0;
  std::vector<std::array<float, 3>> Vertices;
};

/// A 400 x 400 RGBA buffer with depth, current for the test. The viewport is
/// the whole buffer and the projection glOrtho (-200, 200, -200, 200, -1000,
/// 1000): one model unit per pixel, the model origin at window (200, 200).
/// The model-view matrix is the identity and the buffer is cleared to white.
class TOffscreenGL : public ::testing::Test
{
protected:
  static constexpr int Size = 400;
  static constexpr double Half = Size / 2.0;

  void SetUp() override
  {
    Context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
    ASSERT_NE(Context, nullptr);
    Buffer.assign(std::size_t(Size) * Size * 4, 0);
    ASSERT_TRUE(OSMesaMakeCurrent(Context, Buffer.data(), GL_UNSIGNED_BYTE, Size, Size));
    OSMesaPixelStore(OSMESA_Y_UP, 1);
    glViewport(0, 0, Size, Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-Half, Half, -Half, Half, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Clear();
  }
  void TearDown() override
  {
    if (Context)
      OSMesaDestroyContext(Context);
    Context = nullptr;
  }

  /// White colour, depth 1.
  static void Clear()
  {
    glClearColor(1, 1, 1, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  /// What draw emits, captured in feedback mode (GL_3D), nothing drawn.
  static std::vector<TFeedbackPrimitive> Feedback(const std::function<void()>& draw)
  {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<TFeedbackPrimitive> out;
    for (GLint i = 0; i < n;) {
      TFeedbackPrimitive p;
      p.Token = static_cast<GLenum>(buffer[i++]);
      GLint count = 0;
      switch (p.Token) {
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN: count = 1; break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: count = 2; break;
        case GL_POLYGON_TOKEN: count = static_cast<GLint>(buffer[i++]); break;
        case GL_PASS_THROUGH_TOKEN: ++i; break;
        default: ADD_FAILURE() << "unknown feedback token " << p.Token; return out;
      }
      for (GLint k = 0; k < count; ++k, i += 3)
        p.Vertices.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
      out.push_back(p);
    }
    return out;
  }

  /// The colour at window pixel (x, y) (y from the bottom) after the drawing so far.
  std::array<GLubyte, 4> Pixel(int x, int y)
  {
    glFinish();
    const GLubyte* p = Buffer.data() + (std::size_t(y) * Size + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  /// The window pixels that are not white.
  std::vector<std::array<int, 2>> Inked()
  {
    glFinish();
    std::vector<std::array<int, 2>> out;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) {
        const GLubyte* p = Buffer.data() + (std::size_t(y) * Size + x) * 4;
        if (p[0] != 255 || p[1] != 255 || p[2] != 255)
          out.push_back({x, y});
      }
    return out;
  }

  OSMesaContext Context = nullptr;
  std::vector<GLubyte> Buffer;
};
