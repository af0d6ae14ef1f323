// The records of the die's standard parts and plates in the die document.
#include <gtest/gtest.h>

#include <vector>

#include "Service/Core/KmfData.h"
#include "VizIdav/DieSource/DieModel/DieStdParts.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"

namespace {

/// Hands what W wrote to R as a stored block of the version.
void Reread(TKmfData& W, TKmfData& R, Integer Version)
{
  // The version is set on the reader by hand, so a test can lay out an old record field by field
  // and have fromStream take that version's branch.
  std::vector<Byte> block;
  W.to(block);
  R.from(block);
  R.SetVersion(Version);
}

}  // namespace

TEST(DieRecords, CurrentFormsReadBack)
{
  // Nearly every part gets values of its own, so a field read from the wrong place shows up as a
  // wrong number.
  TDistanceScrew screw(30, nullptr, nullptr);
  screw.Design = true;
  screw.Code = 39004;
  screw.LD = {-60, -40};
  screw.RU = {60, 40};
  screw.Radius = 6;
  screw.DepthHole = 12;
  screw.Execution = 1;
  // The complement is null here, so this pillar writes its outline: 32 of its 125 bytes.
  TSocketLeaderPin pillar(17, nullptr, nullptr, nullptr);
  pillar.LD = {-1, -2};
  pillar.RU = {3, 4};
  pillar.FRadius = 10;
  pillar.Key = 33;
  TSocketLeaderPinBushing bush(19, nullptr, nullptr);
  bush.GrooveLen = 2.5;
  TStopPin stop(14, nullptr, nullptr);
  stop.LD = {-5, -6};
  stop.RU = {7, 8};
  stop.Len = 19;
  TSlab slab(7, 5, nullptr);
  slab.RU = {100, 80};
  slab.DnThickness = 38;
  TSlabPress press(6, nullptr);
  press.Thickness = 18;
  TBufer bufer(8, nullptr, &slab);
  // Set to 20 although the record leaves it out, so the 0 checked after reading proves that
  // nothing was carried over.
  bufer.UpThickness = 20;
  bufer.Code = 3;
  TDieBase base(64, nullptr);
  base.Type = 2;
  base.UpThickness = 45;
  // The last of the 50 reals behind the 400 bytes in the size table, so a table cut short would
  // lose it.
  base.BP.P[49] = 7;

  TKmfData w;
  const struct {
    const TDetail* D;
    std::int64_t Bytes;
  } sizes[] = {
    {&screw, 1 + 4 + 8 * 11 + 4}, {&pillar, 8 * 4 + 1 + 4 + 8 * 11}, {&bush, 1 + 4 + 8 * 8},
    {&stop, 1 + 4 + 8 * 8},       {&slab, 4 + 1 + 8 * 6},            {&press, 4 + 1 + 8 * 5},
    {&bufer, 4 + 1},              {&base, 4 + 1 + 8 * 4 + 4 + 8 * 2 + 400},
  };
  // Measures each record by the growth of the stream, which leaves the header out of the count.
  // This also fixes the order of the records.
  for (const auto& s : sizes) {
    const UInteger before = w.SizeData();
    s.D->toStream(w);
    EXPECT_EQ(std::int64_t(w.SizeData() - before), s.Bytes) << s.D->Id;
  }

  TKmfData r;
  Reread(w, r, TKmfData::StreamVersion);
  TDistanceScrew screw2(30, nullptr, nullptr);
  TSocketLeaderPin pillar2(17, nullptr, nullptr, nullptr);
  TSocketLeaderPinBushing bush2(19, nullptr, nullptr);
  TStopPin stop2(14, nullptr, nullptr);
  TSlab slab2(7, 5, nullptr);
  TSlabPress press2(6, nullptr);
  TBufer bufer2(8, nullptr, &slab2);
  TDieBase base2(64, nullptr);
  // The reading order must repeat the writing order above, since each part starts where the one
  // before it stopped.
  for (TDetail* d : std::initializer_list<TDetail*>{&screw2, &pillar2, &bush2, &stop2, &slab2, &press2, &bufer2, &base2})
    d->fromStream(r);
  // With nothing left over, the readers together took as many bytes as the writers put out.
  EXPECT_EQ(r.BytesLeft(), 0);
  EXPECT_TRUE(screw2.Design);
  EXPECT_EQ(screw2.Code, 39004);
  EXPECT_EQ(screw2.RU.x, 60);
  EXPECT_EQ(screw2.Radius, 6);
  EXPECT_EQ(screw2.DepthHole, 12);
  EXPECT_EQ(screw2.Execution.Value(), 1);
  EXPECT_EQ(pillar2.RU.y, 4);
  EXPECT_EQ(pillar2.Key, 33);
  EXPECT_EQ(bush2.GrooveLen, 2.5);
  EXPECT_EQ(stop2.LD.y, -6);
  EXPECT_EQ(stop2.Len, 19);
  EXPECT_EQ(slab2.RU.x, 100);
  EXPECT_EQ(slab2.DnThickness, 38);
  EXPECT_EQ(press2.Thickness, 18);
  EXPECT_EQ(bufer2.Code, 3);
  EXPECT_EQ(bufer2.UpThickness, 0);  // not stored
  EXPECT_EQ(base2.Type.Value(), 2);
  EXPECT_EQ(base2.UpThickness, 45);
  EXPECT_EQ(base2.BP.P[49], 7);
}

TEST(DieRecords, OlderVersions)
{
  // A stop pin before version 45 has no outline; it keeps the one it had.
  {
    TKmfData w;
    w << true << Integer(5) << 4.0 << 6.0 << 5.0 << 20.0;
    TKmfData r;
    Reread(w, r, 44);
    TStopPin pin(14, nullptr, nullptr);
    // Given a value beforehand to tell a kept outline from a cleared one: y must still be 2.
    pin.LD = {1, 2};
    pin.fromStream(r);
    EXPECT_EQ(pin.LD.y, 2);
    EXPECT_EQ(pin.Radius, 4);
    EXPECT_EQ(pin.Len, 20);
    EXPECT_EQ(r.BytesLeft(), 0);
  }
  // A bush of version 36 has no groove length.
  {
    TKmfData w;
    w << false << Integer(0);
    // Seven reals, the last being CollarRadius, hence 7 below.
    for (int i = 1; i <= 7; ++i)
      w << Real(i);
    TKmfData r;
    Reread(w, r, 36);
    TSocketLeaderPinBushing bush(19, nullptr, nullptr);
    // Unlike the stop pin's outline, a missing groove length does not keep the old value: 9 must
    // become 0.
    bush.GrooveLen = 9;
    bush.fromStream(r);
    EXPECT_EQ(bush.CollarRadius, 7);
    EXPECT_EQ(bush.GrooveLen, 0);
    EXPECT_EQ(r.BytesLeft(), 0);
  }
  // A pillar before version 49 derives its key from its fit radius.
  {
    TKmfData w;
    // The first two reals land in LD.x and RU.y, so the outline is not stored corner by corner.
    w << 1.0 << 2.0 << 3.0 << 4.0 << true << Integer(50001);
    for (int i = 1; i <= 11; ++i)
      w << Real(i);  // Len ... ThreadLen; FRadius is the third
    TKmfData r;
    Reread(w, r, 48);
    TSocketLeaderPin pillar(17, nullptr, nullptr, nullptr);
    pillar.fromStream(r);
    EXPECT_EQ(pillar.LD.x, 1);
    EXPECT_EQ(pillar.RU.y, 2);
    EXPECT_EQ(pillar.ThreadLen, 10);
    // FRadius is read as 3, which gives a key of 7.
    EXPECT_EQ(pillar.Key, 2 * 3 + 1);
  }
  // A distance screw: no outline before 50, no hole depth before 45, no
  // execution before 82 (both then 0).
  const struct {
    Integer Version;
    bool Outline, Depth, Execution;
  } screws[] = {{44, false, false, false}, {49, false, true, false}, {81, true, true, false}, {82, true, true, true}};
  // Versions 44, 49 and 81 are the last ones before a field appears. The flags decide what is
  // written and also what is expected.
  for (const auto& c : screws) {
    SCOPED_TRACE(c.Version);
    TKmfData w;
    w << true << Integer(39001);
    if (c.Outline)
      w << -1.0 << -2.0 << 3.0 << 4.0;
    // Len comes second and ThreadRadius last, so a misplaced outline would shift both.
    w << 5.0 << 60.0 << 6.0 << 8.0 << 10.0 << 4.0;
    if (c.Depth)
      w << 15.0;
    if (c.Execution)
      w << Integer(1);
    TKmfData r;
    Reread(w, r, c.Version);
    TDistanceScrew screw(30, nullptr, nullptr);
    // Stale values again: a missing outline stays at 9, while a missing depth or execution drops
    // to 0.
    screw.RU = {9, 9};
    screw.DepthHole = 7;
    screw.Execution = 1;
    screw.fromStream(r);
    EXPECT_EQ(screw.RU.x, c.Outline ? 3 : 9);
    EXPECT_EQ(screw.Len, 60);
    EXPECT_EQ(screw.ThreadRadius, 4);
    EXPECT_EQ(screw.DepthHole, c.Depth ? 15 : 0);
    EXPECT_EQ(screw.Execution.Value(), c.Execution ? 1 : 0);
    EXPECT_EQ(r.BytesLeft(), 0);
  }
}

TEST(DieRecords, PillarWithComplementHasNoOutline)
{
  TDieBase companion(64, nullptr);
  TSocketLeaderPin pillar(17, nullptr, &companion, nullptr);
  // Not zero, so the outline is left out because of the companion, not because it is empty.
  pillar.LD = {1, 1};
  TKmfData w;
  pillar.toStream(w);
  // SizeData counts the header, so it is taken off: 93 bytes remain, the 125 of a full pillar less
  // four reals.
  EXPECT_EQ(w.SizeData() - TKmfData::SizeHeader, 1u + 4 + 8 * 11);
}
