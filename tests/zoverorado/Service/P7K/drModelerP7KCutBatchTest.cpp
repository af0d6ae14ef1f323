// The kernel modeler's batches of cuts: the tools are kept and cut in one
// boolean at the end, giving the body the cuts one by one give.
#include "Service/P7K/drModelerP7K.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkTopology.h"

using namespace P7K;

namespace {

constexpr double Pi = 3.14159265358979323846;

/// A 100 x 60 x 20 plate (top at z 20).
void Plate(TModelerP7K& M)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(-50, -30, 50, 30, 1);
  M.drBaseExtrusion(dtNormal, etBlind, 20, 0);
}

/// Cut into the plate: a stepped hole (radius 5 over 2 from the top, radius
/// 6 over the next 8) and a 10 x 10 window through.
void HoleAndWindow(TModelerP7K& M)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 20, 0, "");
  M.drCircle(0, 0, 5, 1);
  M.drCutExtrusion(dtReverse, etBlind, 2, 0);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 18, 0, "");
  M.drCircle(0, 0, 6, 1);
  M.drCutExtrusion(dtReverse, etBlind, 8, 0);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(20, -5, 30, 5, 1);
  M.drCutExtrusion(dtNormal, etBlind, 20, 0);
}

/// A window beside the plate, missing it.
void MissingWindow(TModelerP7K& M)
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(80, 0, 90, 10, 1);
  M.drCutExtrusion(dtNormal, etBlind, 20, 0);
}

/// The plate with the hole, the window and the window that misses.
void PlateWithWindows(TModelerP7K& M)
{
  Plate(M);
  HoleAndWindow(M);
  MissingWindow(M);
}

constexpr double PlateVolume = 100 * 60 * 20 - Pi * 25 * 2 - Pi * 36 * 8 - 10 * 10 * 20;

std::vector<PkName> Names(const PkSolid& S)
{
  std::vector<PkName> r;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i)
    r.push_back(S.GetFace(i)->GetName());
  return r;
}

class CutBatch : public ::testing::Test
{
protected:
  CutBatch()
  {
    One.SetKernel(&K1);
    Batched.SetKernel(&K2);
  }
  ~CutBatch() override
  {
    p7ktest::ReleaseProducts(One);
    p7ktest::ReleaseProducts(Batched);
  }
  p7ktest::TCountingKernel K1, K2;
  TModelerP7K One, Batched;
  p7ktest::TMessageLog Log;
};

TEST_F(CutBatch, OneBooleanGivesTheBodyOfTheCutsOneByOne)
{
  PlateWithWindows(One);
  ASSERT_NE(One.getSolid(), nullptr);
  EXPECT_EQ(K1.Booleans, 3);  // the window that misses is not handed to the kernel
  {
    // The plate's extrusion comes before the batch.
    Plate(Batched);
    PkSolid* plate = Batched.getSolid();
    TCutBatch batch(Batched);
    TCutBatch inner(Batched);  // batches nest: the outer one cuts
    HoleAndWindow(Batched);
    // Until the batch ends the solid stays whole; the code is the tool's.
    EXPECT_EQ(Batched.getSolid(), plate);
    EXPECT_EQ(Batched.getResult(), rt_Success);
    EXPECT_NEAR(CalculateVolume(*plate), 120000, 1e-6);
    // A sketch without curves gives no tool and says so.
    Batched.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    Batched.drCutExtrusion(dtNormal, etBlind, 20, 0);
    EXPECT_EQ(Batched.getResult(), rt_ContourError);
    MissingWindow(Batched);
  }
  EXPECT_EQ(K2.Booleans, 0);
  EXPECT_EQ(K2.Cuts, 1);
  EXPECT_EQ(Batched.getResult(), rt_Success);
  ASSERT_NE(Batched.getSolid(), nullptr);
  EXPECT_NEAR(CalculateVolume(*One.getSolid()), PlateVolume, 1e-6);
  EXPECT_NEAR(CalculateVolume(*Batched.getSolid()), PlateVolume, 1e-6);
  // 6 plate faces, the stepped hole's two walls, ring and bottom, the
  // window's 4 walls.
  EXPECT_EQ(One.getSolid()->GetFacesCount(), 14u);
  EXPECT_EQ(Names(*Batched.getSolid()), Names(*One.getSolid()));
  EXPECT_TRUE(Batched.getSolid()->IsClosed());
}

TEST_F(CutBatch, AnotherOperationFindsTheCutsKeptBeforeIt)
{
  // In the batch: the 10 x 10 window through the plate, a 10 x 10 x 20
  // block extruded into it again, then a hole of radius 5 through. The
  // block's union first cuts the window: the window stays filled and only
  // the hole is gone, as without the batch.
  auto cuts = [](TModelerP7K& M) {
    Plate(M);
    TCutBatch batch(M);
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(20, -5, 30, 5, 1);
    M.drCutExtrusion(dtNormal, etBlind, 20, 0);
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(20, -5, 30, 5, 1);
    M.drBaseExtrusion(dtNormal, etBlind, 20, 0);
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drCircle(-20, 0, 5, 1);
    M.drCutExtrusion(dtNormal, etBlind, 20, 0);
  };
  cuts(Batched);
  EXPECT_EQ(K2.Cuts, 2);      // the window before the union, the hole at the end
  EXPECT_EQ(K2.Booleans, 1);  // the union
  ASSERT_NE(Batched.getSolid(), nullptr);
  EXPECT_NEAR(CalculateVolume(*Batched.getSolid()), 120000 - Pi * 25 * 20, 1e-6);
  // the plate's 6 faces and the hole's wall (the block's faces united with
  // the plate's)
  EXPECT_EQ(Batched.getSolid()->GetFacesCount(), 7u);
  EXPECT_TRUE(Batched.getSolid()->IsClosed());
}

TEST_F(CutBatch, AFailedBooleanOfAllCutsOneByOne)
{
  K2.CutFails = true;
  {
    TCutBatch batch(Batched);
    PlateWithWindows(Batched);  // the plate's extrusion inside the batch is not a cut
  }
  EXPECT_EQ(K2.Cuts, 1);
  ASSERT_NE(Batched.getSolid(), nullptr);
  EXPECT_NEAR(CalculateVolume(*Batched.getSolid()), PlateVolume, 1e-6);
  EXPECT_EQ(Batched.getSolid()->GetFacesCount(), 14u);
}

TEST_F(CutBatch, AnEmptyBatchOrOneWithoutASolidChangesNothing)
{
  {
    TCutBatch batch(Batched);
    Batched.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    Batched.drCircle(0, 0, 5, 1);
    Batched.drCutExtrusion(dtNormal, etBlind, 2, 0);
    EXPECT_EQ(Batched.getResult(), rt_ContourError);
  }
  EXPECT_EQ(Batched.getSolid(), nullptr);
  EXPECT_EQ(K2.Cuts, 0);
  EXPECT_EQ(Batched.EndCuts(), nullptr);  // an end without a batch
}

}  // namespace
