// Holes cut on the kernel modeler: the removed volume, the dimensions with
// their face marks, and the placed hole.
#include "Service/Cuthole/Cuthole.h"

#include <gtest/gtest.h>

#include <mutex>

#include "Service/Core/TDetailCode.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

// Gives up the bodies a modeler leaves: the current one, the last cut tool.
void ReleaseBodies(P7K::TModelerP7K& M)
{
  PkSolid* solid = M.getSolid();
  PkSolid* cut = M.getCutSolid();
  if (cut && cut != solid)
    M.DeleteItem(cut);
  M.DeleteItem(solid);
  M.setSolid(nullptr);
  M.R3->ICutSolid = nullptr;
}

constexpr Real Pi = 3.14159265358979323846;
// A bore of radius 4 and length 10 with a chamfer from radius 4.5 to 4 over
// 0.5 at either end: a cylinder 9 long and two frustums 0.5 high.
const Real SimpleHoleVolume = Pi * (9 * 16 + (1.0 / 3) * (4.5 * 4.5 + 4.5 * 4 + 4 * 4));

class HoleKernel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
  }
  void TearDown() override
  {
    SetUp();
    ReleaseBodies(M);
  }

  // The block -10..10 x -10..10 x -20..0.
  void Block()
  {
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(-10, -10, 10, 10, 1);
    M.drBaseExtrusion(dtReverse, etBlind, 20, 0);
    ASSERT_NEAR(Volume(), 8000, 1e-6);
  }
  Real Volume() const { return M.getSolid() ? CalculateVolume(*M.getSolid()) : -1; }

  P7K::TModelerP7K M;
};

}  // namespace

TEST_F(HoleKernel, SimpleHoleRemovesItsVolume)
{
  EXPECT_NEAR(SimpleHoleVolume, 509.20, 0.01);
  Block();
  M.R2->DI.cDetail = 7;
  THole3DParam H(M);
  H.Set1C(4, 10);
  H.dr3DHole(0, 0, 0, 0, H.lF, H.lL, H.lR, H.F1, H.L, H.R, H.F2, H.rL, H.rR, H.rF);
  ASSERT_EQ(M.getResult(), rt_Success);
  EXPECT_NEAR(8000 - Volume(), SimpleHoleVolume, 0.01);
  PkCube box;
  M.getCutSolid()->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, -10, 1e-6) << "the hole runs from the entry down along -z";
  EXPECT_NEAR(box.pmax.z, 0, 1e-6);
  EXPECT_NEAR(box.pmax.x, 4.5, 1e-6);

  // The bore's radius with the detail's code, and the size point.
  const Integer code = TDetailCode(7, 0).Int();
  Integer radial = -1;
  for (Integer i = 0; i < ADimension3D.Count; ++i)
    if (ADimension3D[i].Type == TDimension3D::tdRadial)
      radial = i;
  ASSERT_GE(radial, 0);
  EXPECT_EQ(ADimension3D[radial].V, 4);
  EXPECT_EQ(ADimension3D[radial].Detail2, code);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 1);
  EXPECT_EQ(ADimension3D.ASizePoint[0].O, TPoint3D(0, 0, 0));
  EXPECT_EQ(ADimension3D.ASizePoint[0].Q, Str("h14"));
  EXPECT_EQ(ADimension3D.ASizePoint[0].Detail2, code);

  // One face of the tool carries the radius's mark.
  PkSolid* tool = M.getCutSolid();
  Integer marked = 0;
  for (size_t f = 0; f < tool->GetFacesCount(); ++f) {
    P7K::TAttrArrayOf<int> dims(P7K::aNameAttrDim, 4, 4);
    if (dims.Read(tool->GetFace(f)) && dims.IndexOf(radial) >= 0)
      ++marked;
  }
  EXPECT_EQ(marked, 1);
}

TEST_F(HoleKernel, StepHoleRemovesItsVolume)
{
  // Counterbore radius 6, 4 deep with a 0.5 entry chamfer, then the bore
  // radius 3, 12 long with a 0.5 exit chamfer.
  Block();
  THole3DParam H(M);
  H.Set2C(6, 4, 3, 12);
  H.dr3DHole(0, 0, 0, 0, H.lF, H.lL, H.lR, H.F1, H.L, H.R, H.F2, H.rL, H.rR, H.rF);
  const Real chamferIn = Pi * 0.5 / 3 * (6.5 * 6.5 + 6.5 * 6 + 36);
  const Real counterbore = Pi * 36 * 3.5;
  const Real bore = Pi * 9 * 11.5;
  const Real chamferOut = Pi * 0.5 / 3 * (9 + 3 * 3.5 + 3.5 * 3.5);
  EXPECT_NEAR(8000 - Volume(), chamferIn + counterbore + bore + chamferOut, 0.01);
  // the counterbore's depth and radius, the bore's radius
  EXPECT_EQ(ADimension3D.Count, 3);
}

TEST_F(HoleKernel, PlacedHoleMovesOntoItsOrigin)
{
  // On the block's side face only half of the hole is in the material; the
  // displacement brings it fully inside.
  struct Case {
    TVector3D dV;
    Real removed;
  } cases[] = {{TVector3D(0, 0, 0), SimpleHoleVolume / 2}, {TVector3D(-10, 0, 0), SimpleHoleVolume}};
  for (const Case& c : cases) {
    P7K::TModelerP7K m;
    m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    m.drRectAngle(-10, -10, 10, 10, 1);
    m.drBaseExtrusion(dtReverse, etBlind, 20, 0);
    THole3D H(m);
    H.Set1C(4, 10);
    H.Origin = TPoint3D(10, 0, 0);
    H.Axle = TVector3D(0, 0, 1);
    H.dr3DfromType(c.dV);
    ASSERT_TRUE(m.getSolid());
    EXPECT_NEAR(8000 - CalculateVolume(*m.getSolid()), c.removed, 0.01) << c.dV.x;
    ReleaseBodies(m);
  }
}
