// The stream form of the strip layout: field order, version gates and the
// block of kernel edges, damaged blocks included.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "tests/VizIdav/Source/StripLayout/StripLayoutTestUtil.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

#include "platform/p7k/PkStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using p7kmath::FaceAtZ;
using p7kmath::Held;

namespace {

constexpr Integer Sentinel = 4242;

/// The record as a stream of version v holds it (Type from 79 on, the knife
/// settings from 64 on), with the given edge block (its length, or the
/// length claimed when not negative, then its bytes) and a sentinel after it.
void WriteRecord(TKmfData& S, Integer v, const TPlaceDetails& L, const std::vector<Byte>& edgeBlock,
                 Integer claimedLength = -1)
{
  if (v >= 79)
    S.Write(Integer(L.Type.Value()));
  L.Detail.Store(S);
  L.DetailOut.Store(S);
  for (Real r : {L.X, L.Y, L.Angle, L.DieStep})
    S.Write(r);
  for (Integer i : {L.UnionGaps, L.CountViewStep, L.CountStepTransformation})
    S.Write(i);
  for (Real r : {L.GapByStep, L.GapByWidthLeft, L.GapByWidthRight})
    S.Write(r);
  L.APositionDets.toStream(S);
  for (Real r : {L.MinX, L.MinY, L.MaxX, L.MaxY, L.DeltaY, L.DeltaZ})
    S.Write(r);
  if (v >= 64) {
    S.Write(Integer(L.StepKnifeType.Value()));
    S.Write(Integer(L.StepKnifedStep.Value()));
    S.Write(L.StepKnifeCut);
  }
  S.Write(claimedLength >= 0 ? claimedLength : static_cast<Integer>(edgeBlock.size()));
  S.BlockWrite(edgeBlock.data(), static_cast<UInteger>(edgeBlock.size()));
  S.Write(Sentinel);
}

/// A kernel stream holding the 32-bit count and nothing else.
std::vector<Byte> CountOnlyBlock(std::int32_t count)
{
  membuf buf;
  {
    auto out = writer::CreateMemWriter(buf, 2);
    *out << count;
  }
  return buf.toMemory();
}

/// Offset of the first occurrence of the 8 bytes of v in the stream's data.
std::ptrdiff_t OffsetOf(const TKmfData& S, Real v)
{
  Byte b[8];
  std::memcpy(b, &v, 8);
  const Byte* end = S.Data() + S.CountDataBufer;
  const Byte* at = std::search(S.Data(), end, b, b + 8);
  return at == end ? -1 : at - S.Data();
}

/// A strip layout with distinct values in every stored field.
void FillLayout(TPlaceDetails& L)
{
  Rect50x16Layout(L);
  RectOutline(L.DetailOut, -25, -8, 25, 8);
  L.X = 125;
  L.Y = 208;
  L.Angle = 360;
  L.DieStep = 16.5;
  L.UnionGaps = TPlaceDetails::mStepKnifeRight | TPlaceDetails::mGapWidthLeft;
  L.CountViewStep = 4;
  L.CountStepTransformation = 3;
  L.GapByWidthLeft = 3;
  L.GapByWidthRight = 2;
  L.APositionDets.Add(TPlaceDetail(0, 0, 0));
  L.APositionDets.Add(TPlaceDetail(50, 1, 180));
  L.APositionDets.Current = 1;
  L.MinX = -44.5;
  L.MinY = 1234.5;
  L.MaxX = 6789.25;
  L.MaxY = 28;
  L.DeltaY = -140;
  L.DeltaZ = 1.5;
  L.StepKnifeType = 4;
  L.StepKnifedStep = 2;
  L.StepKnifeCut = 3.5;
}

}  // namespace

TEST(PlaceDetailsStream, RoundTripKeepsFieldsAndEdges)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 20, 10, 5));
  const P7K::TAOfEdge faceEdges(FaceAtZ(*box, 5));
  ASSERT_EQ(faceEdges.Count, 4);
  TPlaceDetails L;
  FillLayout(L);
  L.Type = 0;
  for (Integer i = 0; i < faceEdges.Count; ++i) {
    P7K::TEdge e;
    e.Set(faceEdges[i]);
    e.EvaluateCurve();
    L.AEdge.Add(e);
  }
  TKmfData W;
  L.Store(W);
  W.Write(Sentinel);
  // The record keeps MinY before MaxX.
  const auto minY = OffsetOf(W, 1234.5), maxX = OffsetOf(W, 6789.25);
  ASSERT_GE(minY, 0);
  EXPECT_EQ(maxX, minY + 8);

  TKmfData R;
  Reload(W, R);
  ASSERT_EQ(R.Version(), TKmfData::StreamVersion);
  TPlaceDetails B;
  B.Load(R);
  EXPECT_FALSE(R.Error());
  EXPECT_EQ(R.ReadInteger(), Sentinel);
  EXPECT_EQ(B.Type.Value(), 0);
  EXPECT_EQ(B.Detail.Count, 4);
  EXPECT_EQ(B.DetailOut.Count, 4);
  Real x0, y0, x1, y1;
  B.Detail.RangeIn(x0, y0, x1, y1);
  EXPECT_EQ(x0, 100);
  EXPECT_EQ(y1, 216);
  EXPECT_EQ(B.X, 125);
  EXPECT_EQ(B.Y, 208);
  EXPECT_EQ(B.Angle, 360);
  EXPECT_EQ(B.DieStep, 16.5);
  EXPECT_EQ(B.UnionGaps, L.UnionGaps);
  EXPECT_EQ(B.CountViewStep, 4);
  EXPECT_EQ(B.CountStepTransformation, 3);
  EXPECT_EQ(B.GapByStep, 1.5);
  EXPECT_EQ(B.GapByWidthLeft, 3);
  EXPECT_EQ(B.GapByWidthRight, 2);
  ASSERT_EQ(B.APositionDets.Count, 2);
  EXPECT_EQ(B.APositionDets[1], TPlaceDetail(50, 1, 180));
  EXPECT_EQ(B.APositionDets.Current, 1);
  EXPECT_EQ(B.MinX, -44.5);
  EXPECT_EQ(B.MinY, 1234.5);
  EXPECT_EQ(B.MaxX, 6789.25);
  EXPECT_EQ(B.MaxY, 28);
  EXPECT_EQ(B.DeltaY, -140);
  EXPECT_EQ(B.DeltaZ, 1.5);
  EXPECT_EQ(B.StepKnifeType.Value(), 4);
  EXPECT_EQ(B.StepKnifedStep.Value(), 2);
  EXPECT_EQ(B.StepKnifeCut, 3.5);
  // New kernel edges equal to the stored ones, with vertices and curves derived.
  ASSERT_EQ(B.AEdge.Count, 4);
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_NE(B.AEdge[i].Edge, L.AEdge[i].Edge);
    EXPECT_TRUE(P7K::EquEdge(B.AEdge[i].Edge, L.AEdge[i].Edge)) << i;
    EXPECT_TRUE(B.AEdge[i].P0 == L.AEdge[i].P0) << i;
    EXPECT_NEAR(B.AEdge[i].Length, L.AEdge[i].Length, 1e-9) << i;
  }
}

TEST(PlaceDetailsStream, VersionGates)
{
  struct Case {
    Integer version;
    int storedType, countViewStep;
    Real dieStep;
    int type, knifeType, knifedStep;
    Real knifeCut;
  } cases[] = {
      {97, 0, 3, 16.5, 0, 4, 2, 3.5},  // Type read
      {79, 0, 3, 16.5, 0, 4, 2, 3.5},
      {78, 0, 3, 16.5, 1, 4, 2, 3.5},  // Type from the view steps and the step
      {70, 0, 3, 16.5, 1, 4, 2, 3.5},
      {70, 1, 1, 1e-6, 0, 4, 2, 3.5},
      {64, 1, 1, 0.5, 1, 4, 2, 3.5},   // knife settings read
      {63, 1, 1, 0, 0, 0, 1, 2.0},     // knife settings from their defaults
  };
  for (const Case& c : cases) {
    TPlaceDetails L;
    FillLayout(L);
    L.Type = c.storedType;
    L.CountViewStep = c.countViewStep;
    L.DieStep = c.dieStep;
    // Plane curves of streams before 89 have a record of their own: no outline.
    L.Detail.Clear();
    L.DetailOut.Clear();
    TKmfData W, R;
    WriteRecord(W, c.version, L, CountOnlyBlock(0));
    Reload(W, R, c.version);
    TPlaceDetails B;
    B.Load(R);
    EXPECT_FALSE(R.Error()) << c.version;
    EXPECT_EQ(R.ReadInteger(), Sentinel) << c.version;
    EXPECT_EQ(B.Type.Value(), c.type) << c.version;
    EXPECT_EQ(B.StepKnifeType.Value(), c.knifeType) << c.version;
    EXPECT_EQ(B.StepKnifedStep.Value(), c.knifedStep) << c.version;
    EXPECT_EQ(B.StepKnifeCut, c.knifeCut) << c.version;
    EXPECT_EQ(B.DeltaZ, 1.5) << c.version;
    EXPECT_EQ(B.CountViewStep, c.countViewStep) << c.version;
    EXPECT_EQ(B.AEdge.Count, 0) << c.version;
  }
}

TEST(PlaceDetailsStream, DamagedBlocksLeaveTheEdges)
{
  const P7K::TEdge kept;
  TMessageLog log;
  struct Case {
    const char* what;
    std::vector<Byte> block;
    Integer claimedLength;  // -1: the block's own length
  } cases[] = {
      {"length beyond the data", CountOnlyBlock(1), 1000000},
      {"10^9 edges", CountOnlyBlock(1000000000), -1},
      {"not a kernel stream", std::vector<Byte>(16, 7), -1},
  };
  for (const Case& c : cases) {
    TPlaceDetails L;
    FillLayout(L);
    TKmfData W, R;
    WriteRecord(W, 97, L, c.block, c.claimedLength);
    Reload(W, R);
    TPlaceDetails B;
    B.AEdge.Add(kept);
    B.Load(R);
    EXPECT_TRUE(R.Error()) << c.what;
    EXPECT_EQ(B.AEdge.Count, 1) << c.what;
    EXPECT_EQ(B.DeltaZ, 1.5) << c.what;  // the fields before the block are read
  }

  // A position array whose header claims 10^9 positions.
  TPlaceDetails L;
  L.Type = 1;
  TKmfData W, R;
  WriteRecord(W, 97, L, CountOnlyBlock(0));
  const Integer huge = 1000000000;
  std::memcpy(const_cast<Byte*>(W.Data()) + 4 + 4 + 4 + 32 + 12 + 24 + 8, &huge, 4);
  Reload(W, R);
  TPlaceDetails B;
  B.AEdge.Add(kept);
  B.Load(R);
  EXPECT_TRUE(R.Error());
  EXPECT_EQ(B.APositionDets.Count, 0);
  EXPECT_EQ(B.AEdge.Count, 1);
}
