// The die stack the punch tests evaluate against, bound for each test, and
// the faces they make punches from.
#pragma once

#include <gtest/gtest.h>

#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuansons.h"

#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

namespace punchtest {

using p7kmath::Held;

/// Holder-plate, buffer and die-plate thicknesses 18, 20 and 28, air gap 5,
/// strip guide 6, rigid stripper 18, backing plates 5, lower base 50, press
/// layout 0.
inline TPunchDieSizes DieStack()
{
  TPunchDieSizes d;
  d.StampPuansonDnThickness = 18, d.StampPuansonUpThickness = 18;
  d.BuferDnThickness = 20, d.BuferUpThickness = 20;
  d.SlabUpThickness = 28;
  d.StampAirStratumThickness = 5;
  d.PlaneDirectThickness = 6;
  d.SlabPressThickness = 18;
  d.PlateUpThickness = 5, d.PlateDnThickness = 5;
  d.BaseDnThickness = 50;
  d.TypePressDetail = 0;
  return d;
}

/// Binds the die stack with its own punch set for the test.
class PunchTest : public testing::Test
{
protected:
  PunchTest() { Die.Values = DieStack(), Die.Set = &Set; }
  Real& s() { return Die.Values.DetailThickness; }

  TPuansons Set{8, 8, 1};
  TPunchDieValues Die;
  TPunchDieBinding Binding{Die};
};

/// A prism on z = 0 to 1 whose top face is the punch's face.
struct TFaced {
  Held<PkSolid> Body;
  const PkFace* Top = nullptr;
  explicit TFaced(PkSolid* body) : Body(body) { Top = Body ? p7kmath::FaceAtZ(*Body, 1) : nullptr; }
};

/// The rectangle a x b centred on (cx, cy).
inline TFaced Rectangle(double cx, double cy, double a, double b)
{
  return TFaced(p7kmath::Prism(pktest::Rectangle(cx - a / 2, cy - b / 2, cx + a / 2, cy + b / 2), 0, 1));
}

}  // namespace punchtest
