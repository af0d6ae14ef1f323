// A die part holding the generated drawn cup without flange (its inner
// surface alone), with the flat-blank operation's helpers.
#pragma once

#include <numbers>

#include "tests/VizIdav/PluginSource/DieUnBendFixture.h"

/// The cup M10b: floor d34 on z = 0, fillet R3 (a quarter torus about the
/// axis, tube centre at radius 17), wall d40 from z = 3 to 20. Its area:
/// 17^2 pi + 2 pi (17 * 3 pi / 2 + 9) + 40 pi * 17.
inline Real CupArea()
{
  const Real pi = std::numbers::pi;
  return 289 * pi + 2 * pi * (17 * 3 * pi / 2 + 9) + 680 * pi;
}

class DieMakeFlatTest : public DieUnBendTest
{
protected:
  zrapi::IBodyPtr AddCup()
  {
    SheetPartTest::TBody b(SheetPartTest::Sample("M10b"));
    EXPECT_TRUE(b.Solid);
    if (!b.Solid)
      return nullptr;
    PkSolid* s = b.Solid;
    b.Solid = nullptr;
    return Add(s);
  }
  /// A feature of the flat-blank type with these references, its block
  /// stored from the instance (not yet updated).
  zrapi::IUserObject3DPtr FlatFeature(std::initializer_list<zrapi::IModelObjectPtr> Refs)
  {
    return FeatureWith(TDieMakeFlat::Instance(), Refs);
  }
};
