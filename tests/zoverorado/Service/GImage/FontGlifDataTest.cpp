// The built-in glyph font block.
#include "Service/GImage/FontGlifData.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/GImage/GImage.h"
#include "tests/zoverorado/Service/Core/MessageDoubles.h"
#include "tests/zoverorado/Service/GImage/OffscreenGL.h"

namespace {

// The lambda runs on the first call only, so the block is parsed once and the tests that call this
// share one font. They get it const and must not depend on which of them ran first.
const TFontGlif& Font()
{
  static TFontGlif font = [] {
    TFontGlif f;
    f.Load(FontGlifData, FontGlifDataSize);
    return f;
  }();
  return font;
}

// The box of a glyph's points: x0, y0, x1, y1.
std::array<double, 4> Box(const TCharGlif& g)
{
  // The limits start inverted so that the first point replaces all four. A glyph without points
  // would return them unchanged, so callers check for an outline first.
  std::array<double, 4> b = {1e300, 1e300, -1e300, -1e300};
  for (const TPoint3D& p : g.Points) {
    b[0] = std::min(b[0], p.x);
    b[1] = std::min(b[1], p.y);
    b[2] = std::max(b[2], p.x);
    b[3] = std::max(b[3], p.y);
  }
  return b;
}

}  // namespace

TEST(FontGlifData, BlockIsAWholeFontStream)
{
  const Byte head[] = {0xDD, 0xDE, 0x7E, 0x01, 0x60, 0x00, 0x00, 0x00};
  // An assertion, not an expectation, because the comparison below reads eight bytes of the block
  // whatever its size.
  ASSERT_GT(FontGlifDataSize, 256u);
  EXPECT_TRUE(std::equal(head, head + 8, FontGlifData));
  // Must exist before the stream is read, so that a message box raised while reading is recorded
  // and the empty list below means something.
  TRecordedMessages messages;
  TKmfData S;
  S.fromMemory(FontGlifData, FontGlifDataSize);
  EXPECT_EQ(S.Version(), 96);
  TFontGlif F;
  F.fromStream(S);
  EXPECT_FALSE(S.Error());
  EXPECT_EQ(F.ListBase, 2000);
  EXPECT_EQ(S.BytesLeft(), 0);
  Byte more = 0;
  EXPECT_EQ(S.BlockRead(&more, 1), 0u);  // nothing is left after the last glyph
  EXPECT_TRUE(messages.Out.Boxes.empty());
  EXPECT_TRUE(Font().Init);
}

TEST(FontGlifData, TellingRowsAndInkBoxes)
{
  const TFontGlif& F = Font();
  const TCharGlif &A = F.ACharGlif[65], &CyrA = F.ACharGlif[192];
  struct TRow {
    int Code;
    double W, H, X, Y, Advance;
  } rows[] = {{65, 40, 53, 6, 53, 48}, {192, 40, 53, 6, 53, 48}, {48, 41, 53, 8, 53, 37}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Code);
    const TCharGlif& g = F.ACharGlif[r.Code];
    EXPECT_NEAR(g.GM.gmBlackBoxX, r.W, 1e-9);
    EXPECT_NEAR(g.GM.gmBlackBoxY, r.H, 1e-9);
    EXPECT_NEAR(g.GM.gmptGlyphOrigin.x, r.X, 1e-9);
    EXPECT_NEAR(g.GM.gmptGlyphOrigin.y, r.Y, 1e-9);
    EXPECT_EQ(g.GM.gmCellIncX, r.Advance);
    EXPECT_EQ(g.GM.gmCellIncY, 0);
  }
  EXPECT_EQ(A.Contours.Count, 2);
  // The loops below take their bounds from A but index both glyphs, so unequal counts have to stop
  // the test here.
  ASSERT_EQ(A.Points.Count, CyrA.Points.Count);
  ASSERT_EQ(A.Contours.Count, CyrA.Contours.Count);
  for (Integer i = 0; i < A.Points.Count; ++i)
    EXPECT_TRUE(A.Points[i].x == CyrA.Points[i].x && A.Points[i].y == CyrA.Points[i].y) << i;
  for (Integer i = 0; i < A.Contours.Count; ++i)
    EXPECT_EQ(A.Contours[i], CyrA.Contours[i]);

  const TCharGlif& space = F.ACharGlif[32];
  EXPECT_EQ(space.GM.gmCellIncX, 30);
  ASSERT_EQ(space.Contours.Count, 1);
  ASSERT_EQ(space.Points.Count, 4);
  const auto sb = Box(space);
  // The space carries a square outline only 1e-7 on a side. It leaves no visible ink but still
  // counts as an outline, so the loop below needs no exception for code 32.
  EXPECT_EQ(sb[2] - sb[0], 1e-7);
  EXPECT_EQ(sb[3] - sb[1], 1e-7);
  for (int code : {0, 160}) {
    const TCharGlif& g = F.ACharGlif[code];
    EXPECT_EQ(g.Points.Count, 0) << code;
    EXPECT_EQ(g.Contours.Count, 0) << code;
    EXPECT_EQ(g.GM.gmCellIncX, 0) << code;
    EXPECT_EQ(g.GM.gmBlackBoxY, 0) << code;
  }
  // Every other code has an outline whose box is its ink box, with the
  // contours starting at 0 and ascending; the points lie within the cell.
  for (int code = 1; code < 256; ++code) {
    if (code == 160)
      continue;
    SCOPED_TRACE(code);
    const TCharGlif& g = F.ACharGlif[code];
    ASSERT_GE(g.Contours.Count, 1);
    EXPECT_EQ(g.Contours[0], 0);
    for (Integer i = 1; i < g.Contours.Count; ++i)
      EXPECT_LT(g.Contours[i - 1], g.Contours[i]);
    const auto b = Box(g);
    // The glyph origin is the left and top of the ink, so the box runs right and down from it. For
    // code 65 that gives 6 to 6 + 40 = 46 across and 53 - 53 = 0 to 53 up.
    EXPECT_NEAR(b[0], g.GM.gmptGlyphOrigin.x, 1e-9);
    EXPECT_NEAR(b[3], g.GM.gmptGlyphOrigin.y, 1e-9);
    EXPECT_NEAR(b[2] - b[0], g.GM.gmBlackBoxX, 1e-9);
    EXPECT_NEAR(b[3] - b[1], g.GM.gmBlackBoxY, 1e-9);
    EXPECT_GT(b[1], -25);
    EXPECT_LT(b[3], 90);
  }
  // Text measures on the letter A: advance 48 and height 53, in hundredths.
  EXPECT_DOUBLE_EQ(F.Len(TString("A"), 1), 0.48);
  EXPECT_DOUBLE_EQ(F.Height(TString("A"), 1), 0.53);
  // The count argument, not the string's length, decides how much is measured: one of the three
  // letters gives 48 / 100.
  EXPECT_DOUBLE_EQ(F.Len(TString("AAA"), 1), 0.48);
}

TEST(FontGlifData, CyrillicLetters)
{
  const TFontGlif& F = Font();
  // In Windows-1251 0xC8 is И and 0xC9 is Й. The mark above the second adds a contour and lifts
  // its top over the cap height.
  const TCharGlif &I = F.ACharGlif[0xC8], &ShortI = F.ACharGlif[0xC9];
  EXPECT_GT(ShortI.Contours.Count, I.Contours.Count);
  EXPECT_NEAR(I.GM.gmptGlyphOrigin.y, 53, 0.01);  // the cap height
  EXPECT_GT(ShortI.GM.gmptGlyphOrigin.y, 53.5);
  EXPECT_GE(F.ACharGlif[0xA8].Contours.Count, 3);  // Ё: the letter and its two dots
  EXPECT_GE(F.ACharGlif[0xB8].Contours.Count, 3);  // ё
  EXPECT_GT(F.ACharGlif[0xA8].GM.gmptGlyphOrigin.y, 53.5);
}

class FontGlifDataGL : public TOffscreenGL
{
};

TEST_F(FontGlifDataGL, CompilesEveryOutlineAndDrawsCyrillicA)
{
  TRecordedMessages messages;
  TGImage G;
  G.InitFont();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(messages.Out.Boxes.empty());
  for (int code = 1; code < 256; ++code) {
    const bool outline = code != 160;
    // A list is named by the base plus the code, so code 65 gets 2065. Code 160 has no outline and
    // keeps 0, which means no list.
    EXPECT_EQ(G.Font.ACharGlif[code].ListOGL, outline ? 2000u + code : 0u) << code;
    EXPECT_EQ(bool(glIsList(2000 + code)), outline) << code;
  }

  // "А" at the origin, height 90, one model unit per pixel: the ink box 6 to
  // 46 by 0 to 53 glyph units, 0.85 of it across.
  Clear();
  glColor3ub(0, 0, 0);
  G.giTextOut(0, 0, 0, 90, TString("А"));
  const auto inked = Inked();
  // Without a minimum of ink the loop below would also pass on an empty picture.
  ASSERT_GT(inked.size(), 200u);
  for (const auto& p : inked) {
    // Pixel column 205 has its centre at 205.5 - 200 = 5.5. The limits are 6 * 0.85 = 5.1 and 46 *
    // 0.85 = 39.1, with one unit of slack for edge pixels.
    const double x = p[0] + 0.5 - Half, y = p[1] + 0.5 - Half;  // the pixel's centre in model units
    EXPECT_TRUE(x > 5.1 - 1 && x < 39.1 + 1 && y > -1 && y < 53 + 1) << x << ", " << y;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
