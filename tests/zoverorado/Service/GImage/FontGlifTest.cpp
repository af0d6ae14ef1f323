/*
 * Builds a tiny two-glyph font by hand, writes it to its memory form and loads it back, so that
 * reading, measuring, outline cleaning and drawing can be checked against numbers worked out on
 * paper. The same block is damaged in one place to see how a failed read ends. The GL tests need
 * the fixture's context, because loading fills the glyph data first and the display lists are
 * compiled from it afterwards.
 */
#include "Service/GImage/FontGlif.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Service/Core/Messager.h"
#include "Service/GImage/GImage.h"
#include "tests/zoverorado/Service/GImage/OffscreenGL.h"
#include "tests/zoverorado/Service/Core/MessageDoubles.h"

// Lets a test run the cleaning step by itself on a hand-made outline, without a stream or a font
// around it.
struct TCharGlifAccess {
  static void Clean(TCharGlif& g) { g.CheckSelfInterSect(); }
};

namespace {

// 'x': one square contour 0..40, advance 50; 'y': metrics only.
void SmallFont(TFontGlif& F)
{
  TCharGlif& x = F.ACharGlif['x'];
  // Only the first element names std::pair; the type of the whole list is deduced from it, so the
  // name cannot be dropped there.
  for (auto [px, py] : {std::pair{0, 0}, {40, 0}, {40, 40}, {0, 40}})
    x.Points.Add(TPoint3D(px, py, 0));
  x.Contours.Add(0);
  x.GM.gmBlackBoxX = 40;
  x.GM.gmBlackBoxY = 40;
  x.GM.gmptGlyphOrigin = TPoint2D(0, 40);
  x.GM.gmCellIncX = 50;
  // An advance without points gives the tests a glyph that takes up width but has no height, no
  // outline and no display list.
  F.ACharGlif['y'].GM.gmCellIncX = 30;
}

std::vector<Byte> MemoryForm(const TFontGlif& F)
{
  TKmfData S;
  S.SetVersion(96);
  F.toStream(S);
  std::vector<Byte> v;
  S.to(v);
  return v;
}

}  // namespace

TEST(FontGlif, StreamRoundTripAndMeasures)
{
  TFontGlif F;
  SmallFont(F);
  const std::vector<Byte> block = MemoryForm(F);
  // 256 header bytes, list base, 256 records of 6 doubles and two array
  // headers, then the 'x' outline: 4 points and 1 contour start.
  EXPECT_EQ(block.size(), 256u + 4 + 256 * (48 + 16 + 16) + 4 * 24 + 4);

  TFontGlif G;
  // A value other than 2000 shows that Load overwrites the list base.
  G.ListBase = 1;
  G.Load(block.data(), static_cast<UInteger>(block.size()));
  EXPECT_TRUE(G.Init);
  EXPECT_EQ(G.ListBase, 2000);
  const TCharGlif& x = G.ACharGlif['x'];
  ASSERT_EQ(x.Points.Count, 4);
  EXPECT_EQ(x.Points[2].x, 40);
  EXPECT_EQ(x.Points[2].y, 40);
  ASSERT_EQ(x.Contours.Count, 1);
  EXPECT_EQ(x.GM.gmCellIncX, 50);
  EXPECT_EQ(x.GetRect().RU.x, 40);
  EXPECT_EQ(x.GetRect().RU.y, 80);
  EXPECT_EQ(G.ACharGlif['y'].Points.Count, 0);
  EXPECT_EQ(G.ACharGlif['y'].GM.gmCellIncX, 30);

  EXPECT_DOUBLE_EQ(G.Len(TString("xx"), 2), 1.0);
  EXPECT_DOUBLE_EQ(G.Len(TString("xx"), 1), 0.5);
  // A count past the end stops at the last character: (50 + 30) / 100 = 0.8 for a count of 5.
  EXPECT_DOUBLE_EQ(G.Len(TString("xy"), 5), 0.8);
  // Height takes the tallest glyph and does not add up: two boxes of 40 still give 0.4. In the
  // next line the count of 1 reaches only 'y', whose box is 0.
  EXPECT_DOUBLE_EQ(G.Height(TString("xx"), 2), 0.4);
  EXPECT_DOUBLE_EQ(G.Height(TString("yx"), 1), 0);
  EXPECT_EQ(G.Len(TString("xx"), 0), 0);
  EXPECT_EQ(G.Height(TString("xx"), -1), 0);

  TFontGlif none;
  none.Load(nullptr, 10);
  EXPECT_FALSE(none.Init);
}

TEST(FontGlif, DamagedHeaderEmptiesTheArrayAndReportsIt)
{
  TFontGlif F;
  SmallFont(F);
  std::vector<Byte> block = MemoryForm(F);
  // The 'x' record's Points header: allocated 64, step 64, count 4 -> count 65.
  const std::size_t record = 256 + 4 + std::size_t('x') * 80;
  Integer count = 0;
  std::memcpy(&count, &block[record + 48 + 8], 4);
  // Confirms that the offset really hits the count before the block is patched there; a change of
  // layout stops the test here.
  ASSERT_EQ(count, 4);
  // One more than the 64 allocated, the smallest count that cannot fit the storage.
  count = 65;
  std::memcpy(&block[record + 48 + 8], &count, 4);

  TRecordedMessages outlets;
  TFontGlif G;
  G.Load(block.data(), static_cast<UInteger>(block.size()));
  // Init is set even though the read failed, so it does not tell whether the data was good; the
  // recorded message does.
  EXPECT_TRUE(G.Init);
  EXPECT_EQ(G.ACharGlif['x'].Points.Count, 0);
  EXPECT_EQ(G.ACharGlif['x'].Contours.Count, 0);
  EXPECT_EQ(G.ACharGlif['y'].GM.gmCellIncX, 0);  // nothing after the damage is read
  ASSERT_FALSE(outlets.Out.Boxes.empty());
  EXPECT_NE(outlets.Out.Boxes[0].find("Ошибка чтения потока"), std::string::npos);
}

TEST(FontGlif, OutlineCleaning)
{
  TCharGlif g;
  // A point 0.5 from the one before it goes; then in (0, 0), (10, 0),
  // (0, 10), (10, 10) the segments 1-2 and 3-0 cross, and point 3 goes.
  for (auto [px, py] : {std::pair{0.0, 0.0}, {0.5, 0.0}, {10.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}})
    g.Points.Add(TPoint3D(px, py, 0));
  // The point at 0.5 goes first, which moves (10, 0) to index 1. Dropping the last point then
  // leaves (0, 0), (10, 0), (0, 10).
  TCharGlifAccess::Clean(g);
  ASSERT_EQ(g.Points.Count, 3);
  EXPECT_EQ(g.Points[1].x, 10);
  EXPECT_EQ(g.Points[2].x, 0);
  EXPECT_EQ(g.Points[2].y, 10);

  // Neighbouring sides share a corner, the closing side included, and that must not count as
  // crossing.
  TCharGlif square;
  for (auto [px, py] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
    square.Points.Add(TPoint3D(px, py, 0));
  TCharGlifAccess::Clean(square);
  EXPECT_EQ(square.Points.Count, 4);
}

class FontGlifGL : public TOffscreenGL
{
};

TEST_F(FontGlifGL, CompilesListsAndDrawsText)
{
  TFontGlif F;
  SmallFont(F);
  const std::vector<Byte> block = MemoryForm(F);
  TRecordedMessages outlets;
  F.Load(block.data(), static_cast<UInteger>(block.size()));
  F.MakeListOGL();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(F.ACharGlif['x'].ListOGL, 2000u + 'x');
  EXPECT_TRUE(glIsList(2000 + 'x'));
  EXPECT_EQ(F.ACharGlif['y'].ListOGL, 0u);
  EXPECT_EQ(F.ACharGlif[0].ListOGL, 0u);
  EXPECT_TRUE(outlets.Out.Boxes.empty());

  // "xx" of height 90 at (-100, -50): two squares of 40 x 40 scaled 0.85
  // across, the second one 50 glyph units (42.5 pixels) on.
  TGImage G;
  // Display lists belong to the GL context and not to the font that compiled them, so G can draw
  // with F's lists without an InitFont of its own, as long as the bases match.
  G.Font.ListBase = 2000;
  glColor3ub(0, 0, 0);
  G.giTextOut(-100, -50, 0, 90, TString("xx"));
  const auto inked = Inked();
  ASSERT_FALSE(inked.empty());
  int minX = Size, maxX = 0, minY = Size, maxY = 0;
  for (const auto& p : inked) {
    minX = std::min(minX, p[0]);
    maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  EXPECT_NEAR(minX, 100, 1);
  // The second square starts 42.5 pixels on and is 40 * 0.85 = 34 wide, so the ink ends near
  // 176.5.
  EXPECT_NEAR(maxX, 100 + 42.5 + 34, 1.5);
  EXPECT_NEAR(minY, 150, 1);
  EXPECT_NEAR(maxY, 150 + 40, 1.5);
  // The first square ends at 134 and the second starts at 142.5, so column 138 must stay white.
  EXPECT_NE(Pixel(100 + 38, 170)[0], 0);  // the gap between the two squares
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // Depth 1 means that the text drawing popped each matrix it pushed.
  EXPECT_EQ(depth, 1);
}

TEST_F(FontGlifGL, InitFontOncePerCanvas)
{
  TGImage G;
  G.InitFont();
  EXPECT_TRUE(G.Font.Init);
  // The base serves as a marker: loading the font again would put 2000 back.
  G.Font.ListBase = 3000;  // a second InitFont neither reloads nor recompiles
  G.InitFont(TString("Arial"), 12);
  EXPECT_EQ(G.Font.ListBase, 3000);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
