/*
 * Exercises the canvas through what it leaves in GL: feedback primitives for shapes, state queries
 * for pens and views, and pixels for dashes and gradients. The dr calls append elements to a store
 * and DrawElements replays them, while the gi calls draw at once, so recorded and direct shapes
 * are checked separately. Mouse handling is driven as a sequence of press, move and release, whose
 * result is read from the canvas matrix and from GL's model-view matrix. Expected numbers rest on
 * the fixture's view of one model unit per pixel.
 */
#include "Service/GImage/GImage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Service/Core/TDebug.h"
#include "platform/zrapi/Events.h"
#include "tests/zoverorado/Service/GImage/OffscreenGL.h"

namespace {

class GImage : public TOffscreenGL
{
protected:
  // The model point of a window vertex of the fixture's view.
  static double ModelX(const std::array<float, 3>& v) { return v[0] - Half; }
  // Like ModelX, it undoes only the fixture's own view. A test that scales the model-view matrix
  // has to undo that itself.
  static double ModelY(const std::array<float, 3>& v) { return v[1] - Half; }

  // The 16 values come in GL's column order, so the shift along x, y and z sits in elements 12, 13
  // and 14.
  static std::array<double, 16> Matrix(GLenum which)
  {
    std::array<double, 16> m;
    glGetDoublev(which, m.data());
    return m;
  }
};

// Pressed keys as the host reports them, held on the stack.
class TKeys : public zrapi::IPressedKeys
{
public:
  TKeys(bool shift, bool ctrl, bool left) : Shift(shift), Ctrl(ctrl), Left(left) {}
  // The counts are constants because the objects live on the stack: a smart pointer may add and
  // release references, but nothing here ever deletes the object.
  unsigned long AddRef() override { return 2; }
  unsigned long Release() override { return 1; }
  void* QueryInterface(zrapi::IID iid) override { return iid == Iid ? this : nullptr; }
  bool GetShift() override { return Shift; }
  bool GetCtrl() override { return Ctrl; }
  bool GetAlt() override { return false; }
  bool GetLeftButton() override { return Left; }
  bool GetRightButton() override { return !Left; }
  bool GetMiddleButton() override { return false; }
  bool Shift, Ctrl, Left;
};

// Counts both tokens because GL reports a segment that restarts the stipple pattern, such as the
// first of a strip, with the reset token.
std::size_t Lines(const std::vector<TFeedbackPrimitive>& p)
{
  std::size_t n = 0;
  for (const TFeedbackPrimitive& x : p)
    n += x.Token == GL_LINE_TOKEN || x.Token == GL_LINE_RESET_TOKEN;
  return n;
}

}  // namespace

TEST_F(GImage, CircleAndArcSegments)
{
  TGImage G;
  // A line loop of V vertices gives V segments (the closing one included).
  struct TCircleCase {
    double R;
    // The number of vertices steps up with the radius, and 10 already belongs to the finer step.
    // The negative radius is drawn by its magnitude, so -15 falls in the same step as 10.
    std::size_t Vertices;
  } circles[] = {{9.9, 17}, {10, 33}, {25, 49}, {-15, 33}};
  for (const TCircleCase& c : circles) {
    const auto p = Feedback([&] { G.giCircle(0, 0, c.R); });
    EXPECT_EQ(Lines(p), c.Vertices) << c.R;
    EXPECT_NEAR(std::hypot(ModelX(p[3].Vertices[0]), ModelY(p[3].Vertices[0])), std::fabs(c.R), 0.01) << c.R;
  }

  auto arc = Feedback([&] { G.giArc(0, 0, 25, 0, 90); });
  // An arc is an open strip, so it has one segment fewer than vertices, whereas the closed circle
  // has as many.
  ASSERT_EQ(Lines(arc), 32u);  // a strip of 33 vertices
  EXPECT_NEAR(ModelX(arc.front().Vertices[0]), 25, 1e-3);
  EXPECT_NEAR(ModelY(arc.front().Vertices[0]), 0, 1e-3);
  EXPECT_NEAR(ModelX(arc.back().Vertices[1]), 0, 1e-3);
  EXPECT_NEAR(ModelY(arc.back().Vertices[1]), 25, 1e-3);
  for (const TFeedbackPrimitive& s : arc)
    EXPECT_NEAR(std::hypot(ModelX(s.Vertices[1]), ModelY(s.Vertices[1])), 25, 1e-3);

  // 350 to 10 degrees sweeps 20 degrees in 16 segments, through 0.
  arc = Feedback([&] { G.giArc(0, 0, 5, 350, 10); });
  ASSERT_EQ(Lines(arc), 16u);
  // atan2 answers within -180 to 180, so the start at 350 degrees reads as -10.
  EXPECT_NEAR(std::atan2(ModelY(arc.front().Vertices[0]), ModelX(arc.front().Vertices[0])) * 180 / M_PI, -10,
              1e-3);
  // The 16 segments cover 1.25 degrees each, so segment 8 starts at -10 + 8 * 1.25 = 0, the point
  // (5, 0).
  EXPECT_NEAR(ModelX(arc[8].Vertices[0]), 5, 1e-3);
  EXPECT_TRUE(Feedback([&] { G.giArc(0, 0, 2000000, 0, 90); }).empty());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GImage, RecordingSkipsEmptyShapesAndNormalisesArcs)
{
  TGImage G;
  // Shapes without extent (radius 0, no width, no height, no text) are not recorded at all, so
  // they take no room in the store.
  G.drCircle(1, 2, 0);
  G.drArc(1, 2, 0, 10, 20);
  G.drRectAngle(5, 0, 5, 10);
  G.drRectAngle(0, 3, 10, 3);
  G.drText(0, 0, 0, 10, TString());
  EXPECT_EQ(G.CountLElement, 0);

  // Recording makes the radius positive and puts the smaller angle first. The replay therefore
  // sweeps 170 degrees, not the 190 from 200 round to 30, while giArc called directly with 350 and
  // 10 does pass through 0.
  G.drArc(4, 5, -3, 200, 30);
  ASSERT_EQ(G.CountLElement, 1);
  const TGImage::TGElement& e = G.LElements[0];
  EXPECT_EQ(e.TE, TGImage::eArc);
  EXPECT_DOUBLE_EQ(e.R, 3);
  EXPECT_DOUBLE_EQ(e.Sa, 30);
  EXPECT_DOUBLE_EQ(e.Ea, 200);
  // Replayed it sweeps 170 degrees: from 30 to 200 on radius 3 about (4, 5).
  const auto p = Feedback([&] { G.DrawElements(); });
  ASSERT_EQ(Lines(p), 16u);
  const auto& first = p.front().Vertices[0];
  const auto& last = p.back().Vertices[1];
  EXPECT_NEAR(ModelX(first) - 4, 3 * std::cos(30 * M_PI / 180), 1e-3);
  EXPECT_NEAR(ModelY(first) - 5, 3 * std::sin(30 * M_PI / 180), 1e-3);
  EXPECT_NEAR(ModelX(last) - 4, 3 * std::cos(200 * M_PI / 180), 1e-3);
  EXPECT_NEAR(ModelY(last) - 5, 3 * std::sin(200 * M_PI / 180), 1e-3);
}

TEST_F(GImage, PenStyles)
{
  struct TCase {
    TGImage::TPenStyles St;
    bool Stipple;
    GLint Pattern;  // -1: unchanged
    // The colour the pen must end up with. Only psUnknown and psInsideFrame keep the colour that
    // was passed; the other styles bring their own.
    GLubyte R, G, B;
  } cases[] = {
      {TGImage::psUnknown, true, -1, 10, 20, 30},  {TGImage::psSolid, false, -1, 0, 0, 255},
      {TGImage::psThinSolid, false, -1, 0, 0, 0},  {TGImage::psDash, true, 0xF0F0, 0, 0, 0},
      {TGImage::psDot, true, 0x2222, 0, 0, 0},     {TGImage::psDashDot, true, 0xF2F2, 255, 0, 0},
      {TGImage::psDashDotDot, true, 0xF9F9, 255, 0, 0}, {TGImage::psClear, true, 0x0000, 255, 255, 255},
      {TGImage::psInsideFrame, true, -1, 10, 20, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.St));
    // Stipple and width start at values no style sets, so a style that leaves the stipple alone
    // can be told from one that resets it. The width must come back to 1 in every case.
    glLineStipple(2, 0x1234);
    glLineWidth(3);
    TGImage G;
    // The colour is packed with red in the low byte, so this is red 10, green 20, blue 30.
    G.drColorStyle(TColor(10 | 20 << 8 | 30 << 16), c.St);
    G.DrawElements();
    GLfloat width = 0, colour[4];
    GLint factor = 0, pattern = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(bool(glIsEnabled(GL_LINE_STIPPLE)), c.Stipple);
    EXPECT_EQ(pattern, c.Pattern < 0 ? 0x1234 : c.Pattern);
    // The repeat factor changes together with the pattern: 4 where a style sets one, otherwise the
    // 2 from above.
    EXPECT_EQ(factor, c.Pattern < 0 ? 2 : 4);
    EXPECT_NEAR(colour[0] * 255, c.R, 0.5);
    EXPECT_NEAR(colour[1] * 255, c.G, 0.5);
    EXPECT_NEAR(colour[2] * 255, c.B, 0.5);
  }
}

TEST_F(GImage, AxleAndClear)
{
  TGImage G;
  G.drAxle();
  // The axes reach 500 units, beyond the 200 that the view shows, and would be clipped. At a
  // quarter they end at 125 pixels and both ends can be read.
  glScaled(0.25, 0.25, 0.25);  // +-500 within the view
  const auto p = Feedback([&] { G.DrawElements(); });
  ASSERT_EQ(p.size(), 2u);
  const double k = 4;  // model units per pixel now
  EXPECT_NEAR(ModelX(p[0].Vertices[0]) * k, 0, 1e-3);
  EXPECT_NEAR(ModelY(p[0].Vertices[0]) * k, 500, 1e-3);
  EXPECT_NEAR(ModelY(p[0].Vertices[1]) * k, -500, 1e-3);
  EXPECT_NEAR(ModelX(p[1].Vertices[0]) * k, -500, 1e-3);
  EXPECT_NEAR(ModelX(p[1].Vertices[1]) * k, 500, 1e-3);
  EXPECT_NEAR(ModelY(p[1].Vertices[1]) * k, 0, 1e-3);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // The axes leave red as the current colour and switch the stipple off again, so later elements
  // are drawn in red unless they set their own.
  EXPECT_EQ(colour[0], 1);
  EXPECT_EQ(colour[1], 0);
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
  // The stipple was on while the axes were drawn: a dashed line leaves gaps.
  Clear();
  G.DrawElements();
  int inked = 0;  // the line lies on the border of columns 199 and 200
  for (int y = 0; y < Size; ++y)
    inked += Pixel(199, y)[1] == 0 || Pixel(200, y)[1] == 0;
  EXPECT_GT(inked, 130);  // 5 of every 8 of the 250 pixels of the line
  EXPECT_LT(inked, 180);

  G.drText(0, 0, 0, 10, TString("ab"));
  G.drText(0, 0, 0, 10, TString("c"));
  glMatrixMode(GL_PROJECTION);
  // Multiplies a further projection in, so that the identity found after drClear can only come
  // from a reset.
  glOrtho(0, 5, 0, 5, -1, 1);
  G.drClear();
  EXPECT_EQ(G.CountLElement, 0);
  const std::array<double, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), identity);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(G.viewMatrix.V[i], identity[i]);
}

// A full store drops the element, writes one trace line and leaves what was
// recorded (and the memory beyond the store) alone.
TEST(GImageStore, FullStoreDropsElements)
{
  TGImage G;
  TDebugCapture trace;
  // Twelve points too many and then a text make 13 dropped elements, yet the trace must hold one
  // line. No GL context is needed, as these calls only record.
  for (int i = 0; i < TGImage::MaxCountLElements + 12; ++i)
    G.drPoint(i, -i);
  G.drText(0, 0, 0, 1, TString("dropped"));
  EXPECT_EQ(G.CountLElement, TGImage::MaxCountLElements);
  EXPECT_EQ(G.LElements.FSize, TGImage::MaxCountLElements);
  ASSERT_EQ(trace.Lines.size(), 1u);
  EXPECT_NE(trace.Lines[0].find("524288"), std::string::npos);
  // The last slot still holds the point with its own index as x, so none of the late elements was
  // written over it.
  const TGImage::TGElement& last = G.LElements[TGImage::MaxCountLElements - 1];
  EXPECT_EQ(last.TE, TGImage::ePoint);
  EXPECT_EQ(last.vX, TGImage::MaxCountLElements - 1);
}

TEST_F(GImage, Begin3DEnd3DRestoreTheView)
{
  TGImage G;
  // The viewport and the shift differ from the fixture's, so restoring defaults instead of the
  // saved values would show.
  glViewport(10, 20, 300, 200);
  glMatrixMode(GL_MODELVIEW);
  glTranslated(3, 4, 5);
  const auto projection = Matrix(GL_PROJECTION_MATRIX), modelview = Matrix(GL_MODELVIEW_MATRIX);
  G.Begin3D(50);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
  // In an orthographic matrix element 0 is 2 over the width, so 1 / 50 means 50 units to each
  // side. Element 10 is -2 over the depth range, so -1 / 500 means a range of 1000.
  EXPECT_NEAR(Matrix(GL_PROJECTION_MATRIX)[0], 1.0 / 50, 1e-9);  // GL keeps floats
  EXPECT_NEAR(Matrix(GL_PROJECTION_MATRIX)[10], -1.0 / 500, 1e-9);
  // Changed between the two calls, so End3D has to put the saved viewport back and cannot pass by
  // leaving it alone.
  glViewport(0, 0, 5, 5);
  G.End3D();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 10);
  EXPECT_EQ(viewport[3], 200);
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GImage, GradientBackground)
{
  TGImage G;
  G.GradientBk(clBlue, clRed);
  // Pixel rows count from the bottom, so row 0 shows the second colour and the last row the first.
  const auto bottom = Pixel(200, 0), top = Pixel(200, Size - 1);
  EXPECT_GT(bottom[0], 240);
  EXPECT_LT(bottom[2], 15);
  EXPECT_LT(top[0], 15);
  EXPECT_GT(top[2], 240);
  const auto middle = Pixel(5, Size / 2);
  EXPECT_NEAR(middle[0], 128, 3);
  EXPECT_NEAR(middle[2], 128, 3);
  // The two global colours do not take over the ones passed to the call.
  EXPECT_EQ(UpBkColor, 0xFFFFFFFEu);
  EXPECT_EQ(DnBkColor, 0u);
}

TEST_F(GImage, MouseCommands)
{
  TGImage G;
  const TGImage::TMouseKeys toggle{true, false, false}, pick{false, true, false}, drag{false, false, true},
      none{};
  G.MouseDown(toggle, 0, 0);
  EXPECT_EQ(G.Command, TGImage::cMove);
  G.MouseDown(toggle, 0, 0);
  EXPECT_EQ(G.Command, TGImage::cScale);
  // Toggling goes from no command to move, then between scale and move; it does not come back to
  // none.
  G.MouseDown(toggle, 0, 0);
  EXPECT_EQ(G.Command, TGImage::cMove);

  // Window (250, 100 from the top) is window y 299, model (50, 99); depth 1 is z -1000.
  G.MouseDown(pick, 250, 100);
  // A pick only stores the point under the cursor; no drag starts, so a following move has nothing
  // to act on.
  EXPECT_FALSE(G.CommandWork);
  EXPECT_EQ(G.Y, 299);
  EXPECT_NEAR(G.sX, 50, 1e-4);  // GL keeps its matrices in floats
  EXPECT_NEAR(G.sY, 99, 1e-4);
  EXPECT_NEAR(G.sZ, -1000, 1e-3);

  // A move drag on a plane at depth 0.5 (z 0) moves the grabbed point with the cursor.
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  G.MouseDown(drag, 250, 100);
  EXPECT_TRUE(G.CommandWork);
  EXPECT_NEAR(G.sZ, 0, 1e-3);
  // The move carries no keys: a drag goes on until MouseUp. From (250, 100) to (270, 90) is 20 to
  // the right and, as y counts from the top, 10 up.
  G.MouseMove(none, 270, 90);
  EXPECT_NEAR(G.mtrMatrix.V[12], 20, 1e-3);
  EXPECT_NEAR(G.mtrMatrix.V[13], 10, 1e-3);
  G.MouseUp(none, 260, 100);
  EXPECT_FALSE(G.CommandWork);
  // The shift is measured from the grabbed point and not added to the last move: 260 - 250 gives
  // 10, where adding up would give 30. On release the result is in GL's own matrix.
  EXPECT_NEAR(Matrix(GL_MODELVIEW_MATRIX)[12], 10, 1e-3);
  EXPECT_NEAR(Matrix(GL_MODELVIEW_MATRIX)[13], 0, 1e-3);
  EXPECT_NEAR(Matrix(GL_MODELVIEW_MATRIX)[14], 0, 1e-3);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);

  // Scaling: dragging 25 pixels up (window y grows) scales by 1.5.
  glLoadIdentity();
  G.SetCommand(TGImage::cScale);
  G.MouseDown(drag, 200, 200);
  G.MouseMove(none, 200, 175);
  EXPECT_NEAR(G.mtrMatrix.V[0], 1.5, 1e-6);
  G.MouseUp(none, 200, 175);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // The host's keys: Shift toggles, Ctrl picks, the left button drags.
  TKeys shift(true, false, false), ctrl(false, true, true), left(false, false, true);
  G.SetCommand(TGImage::cNone);
  G.MouseDown(zrapi::IPressedKeysPtr(&shift), 0, 0);
  EXPECT_EQ(G.Command, TGImage::cMove);
  G.MouseDown(zrapi::IPressedKeysPtr(&ctrl), 10, 10);
  // Pick takes precedence over drag: the left button is down as well, but no drag starts.
  EXPECT_FALSE(G.CommandWork);
  G.MouseDown(zrapi::IPressedKeysPtr(&left), 10, 10);
  EXPECT_TRUE(G.CommandWork);
  // Releasing works with a null key pointer too and still ends the drag.
  G.MouseUp(zrapi::IPressedKeysPtr(), 10, 10);
  EXPECT_FALSE(G.CommandWork);
  const TGImage::TMouseKeys k = TGImage::TMouseKeys::From(zrapi::IPressedKeysPtr(&ctrl));
  EXPECT_TRUE(!k.Toggle && k.Pick && k.Drag);
}

TEST_F(GImage, ModesAndScaleShift)
{
  TGImage G;
  EXPECT_TRUE(G.V3D);
  EXPECT_TRUE(G.IsSet3D());
  G.Set3D(false, 0.1, 0.2, 0.3, 0.4);
  EXPECT_FALSE(G.IsSet3D());
  EXPECT_EQ(G.ClearGreen, 0.2);
  G.Set3D(true, 1, 1, 1, 1);
  // Switching to 3D sets the view angles to 30 and -20.
  EXPECT_EQ(G.XRot, 30);
  EXPECT_EQ(G.YRot, -20);
  G.SetDXYScale(5, 6, 2);
  EXPECT_EQ(G.mtrMatrix.V[0], 2);
  EXPECT_EQ(G.mtrMatrix.V[12], 5);
  EXPECT_EQ(G.mtrMatrix.V[13], 6);
  // The second call multiplies onto the first, so its shift of 1 is doubled by the scale already
  // there: 5 + 2 * 1 = 7.
  G.SetDXYScale(1, 0, 1);
  EXPECT_EQ(G.mtrMatrix.V[12], 7);  // the shift is in the scaled frame
  // GI is a name for the one shared instance, not a second canvas with its own state.
  EXPECT_EQ(&GI, &TGImage::Instance());
  EXPECT_EQ(GI.Font.ListBase, 2000);
}
