// Collision of two contours: touching counts, and the box pre-test gives the
// same answers as testing every pair of items.
#include "Service/Geom2D/Contour.h"

#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"
#include "tests/zoverorado/Service/Geom2D/PerforatedOutline.h"

#include <gtest/gtest.h>

namespace {

void Rect(TContour& C, Real x0, Real y0, Real x1, Real y1) { Polygon(C, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

/// Both forms agree on the answer; the pre-test hands no more pairs than all pairs.
bool Collide(const TContour& A, const TContour& B)
{
  Integer boxed = 0, all = 0;
  const bool fast = A.Colision(B, &boxed);
  EXPECT_EQ(fast, A.ColisionAllPairs(B, &all));
  EXPECT_LE(boxed, all);
  return fast;
}

}  // namespace

TEST(ContourColision, TouchingCountsAsCollision)
{
  TContour B;
  Rect(B, 0, 0, 50, 16);
  struct Case {
    const char* what;
    Real x0, y0, x1, y1;
    bool hit;
  } cases[] = {
      {"shares the top side", 0, 16, 50, 32, true},
      {"shares part of the top side", 20, 16, 90, 32, true},
      {"wider, shares the top side", -10, 16, 60, 32, true},
      {"meets a corner", 50, 16, 60, 30, true},
      {"crosses", 40, 10, 60, 20, true},
      {"a hair above", 0, 16.01, 50, 32, false},
      {"inside, not touching", 10, 4, 20, 8, false},
      {"far away", 100, 100, 110, 110, false},
  };
  for (const Case& c : cases) {
    TContour A;
    Rect(A, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Collide(A, B), c.hit) << c.what;
  }
  TContour tangent, empty;
  tangent.AddItem(new TCircle(25, 21, 5, 1));
  EXPECT_TRUE(Collide(tangent, B));
  EXPECT_FALSE(B.Colision(empty));
  EXPECT_FALSE(empty.Colision(B));
}

// The perforated plate lowered onto a copy of itself, straight and turned,
// through the steps of a layout search: the same answers with far fewer pairs.
TEST(ContourColision, PreTestAgreesOnThePerforatedPlate)
{
  TContour B;
  PerforatedOutline(B);
  ASSERT_EQ(B.Count, 1608);
  struct Case {
    Real angle, shift;
    bool hit;
  } cases[] = {{0, 120, false}, {0, 80.001, false}, {0, 80, true}, {0, 79.5, true}, {0, 3, true},
               {45, 120, false}, {45, 100, true}};
  for (const Case& c : cases) {
    TContour A(B), turned(B);
    turned.Mtr(0, 0, c.angle, 1);
    A.Mtr(0, c.shift, c.angle, 1);
    Integer boxed = 0, all = 0;
    const bool fast = A.Colision(turned, &boxed);
    EXPECT_EQ(fast, c.hit) << c.angle << " " << c.shift;
    EXPECT_EQ(fast, A.ColisionAllPairs(turned, &all)) << c.angle << " " << c.shift;
    if (!c.hit) {
      EXPECT_LT(boxed, all / 100) << c.angle << " " << c.shift;
    }
  }
}
