// The heap a flat-blank rebuild holds: this program counts its own heap, so
// the most bytes held during the first and the second rebuild of one
// feature (the blank of the generated tray at step 3) can be set side by
// side.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/p7k/PkStream.h"
#include "tests/VizIdav/PluginSource/DieMakeFlatFixture.h"
#include "tests/VizIdav/PluginSource/HeapPeak.h"

namespace {

using zrapi::IModelObjectPtr;

struct TRebuildHeap {
  std::int64_t Peak = 0;  ///< the most bytes held during the rebuild
  std::int64_t End = 0;   ///< the bytes held after it
};

TRebuildHeap Rebuild(const zrapi::IUserObject3DPtr& Feature)
{
  heappeak::ResetPeak();
  const bool Built = Feature->Update();
  EXPECT_TRUE(Built);
  return {static_cast<std::int64_t>(heappeak::Peak()), static_cast<std::int64_t>(heappeak::Live())};
}

/// The lowest planar face of the body.
zrapi::IFacePtr LowestPlane(const zrapi::IBodyPtr& Body)
{
  zrapi::IFacePtr Best;
  Real BestZ = 0;
  for (const zrapi::IFacePtr& F : Body->GetFaces()) {
    if (!F->IsPlanar())
      continue;
    TCube3D Box;
    drApi::GetGabaryt(F->GetSurface(), Box);
    if (!Best || Box.Max.z < BestZ) {
      Best = F;
      BestZ = Box.Max.z;
    }
  }
  return Best;
}

TEST_F(DieMakeFlatTest, ASecondRebuildOfTheTraysBlankHoldsNoMoreHeapThanTheFirst)
{
  if (!heappeak::Counting())
    GTEST_SKIP() << "the heap is not counted under a sanitizer";
  SheetPartTest::TBody Tray(SheetPartTest::Sample("M12"));
  ASSERT_TRUE(Tray.Solid);
  PkSolid* Solid = Tray.Solid;
  Tray.Solid = nullptr;
  zrapi::IBodyPtr Body = Add(Solid);
  ASSERT_TRUE(Body);
  TDieMakeFlat& F = TDieMakeFlat::Instance();
  F.ResetFields();
  F.MF.Original = false;
  F.MF.DStep = 3.0;
  F.MF.ITypeTriangle = 2;
  zrapi::IUserObject3DPtr f = FlatFeature({IModelObjectPtr(Body), IModelObjectPtr(LowestPlane(Body))});
  const std::size_t Allocations = heappeak::Allocations();
  const std::size_t Verdicts = PkCheckedBytesHeld();
  const TRebuildHeap First = Rebuild(f);
  // The host checks the body a feature makes and the kernel keeps the sound
  // shape's verdict under its stored bytes (a cache of its own, bounded), so
  // that the same blank made again is not checked again.
  const std::int64_t Verdict = static_cast<std::int64_t>(PkCheckedBytesHeld() - Verdicts);
  ASSERT_GT(heappeak::Allocations(), Allocations);
  ASSERT_EQ(ResultOf(f).size(), 1u);
  const std::size_t Faces = ResultOf(f).at(0).m_solid->GetFacesCount();
  // One side of the tray, meshed at step 3 and laid out flat, joined into
  // one planar face.
  ASSERT_EQ(Faces, 1u);
  const TRebuildHeap Second = Rebuild(f);
  EXPECT_EQ(ResultOf(f).at(0).m_solid->GetFacesCount(), Faces);
  // The second rebuild builds the same blank with the solver's arrays as
  // the first left them; what it keeps for good (the journal's lines) may
  // add to its peak, as may the verdict the kernel keeps of the first
  // blank, nothing else: no record the first rebuild left for each face of
  // its blank, nothing made on first use after the body.
  const std::int64_t Kept = Second.End - First.End;
  EXPECT_LT(Kept, 64 * 1024);
  EXPECT_LE(Second.Peak, First.Peak + Verdict + std::max<std::int64_t>(Kept, 0) + 4 * 1024)
      << "first peak " << First.Peak << " B, second " << Second.Peak << " B, the blank's verdict " << Verdict
      << " B, " << Faces << " faces";
}

}  // namespace
