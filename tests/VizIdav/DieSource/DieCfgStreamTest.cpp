// The die document stream: the current layout read back bit for bit,
// hand-built blocks of older layouts, refused blocks that leave the model as
// it was, the sizes a block does not carry, and the die's parameter tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Events/TPopUpEdit.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieDesign/DieCfgStream.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

/// The data bytes of a written stream.
std::vector<Byte> Bytes(const TKmfData& W) { return {W.Data(), W.Data() + (W.SizeData() - TKmfData::SizeHeader)}; }

// Snapshot of the model as toStream writes it. The tests compare two snapshots to show that a
// refused block changed nothing, so a size that toStream leaves out has to be checked at its own
// field.
std::vector<Byte> ModelBytes()
{
  TKmfData W;
  DieCfg.toStream(W);
  return Bytes(W);
}

/// The data bytes as a stored block of the version, ready to be read.
void AsBlock(const std::vector<Byte>& Data, Integer Version, TKmfData& R)
{
  // The bytes go through a full write and load, and the version is set only afterwards. That lets
  // the same payload be offered to the reader under any version number.
  TKmfData W;
  W.Write(Data.data(), static_cast<UInteger>(Data.size()));
  std::vector<Byte> block;
  W.to(block);
  R.from(block);
  R.SetVersion(Version);
}

// Reads the bytes into the global die model and returns fromStream's verdict. After a false,
// DieCfg.StreamError holds the reason.
Boolean ReadBlock(const std::vector<Byte>& Data, Integer Version = TKmfData::StreamVersion)
{
  TKmfData R;
  AsBlock(Data, Version, R);
  return DieCfg.fromStream(R);
}

/// How many bytes Read takes from a block of zeros of the version.
template <typename F>
Integer Consumed(Integer Version, F Read)
{
  // The length is measured by the drop in BytesLeft, so it follows the reader's own layout for
  // that version. Read fills live objects with zeros on the way, which is why Build resets the
  // model at its end. The count is right only while the record fits in the 16384 bytes.
  TKmfData R;
  AsBlock(std::vector<Byte>(16384, 0), Version, R);
  const auto before = R.BytesLeft();
  Read(R);
  return static_cast<Integer>(before - R.BytesLeft());
}

template <typename T>
std::vector<Byte> RecordOf(const T& Part)
{
  // One part's record written alone. Its bytes serve to find the record inside a whole payload,
  // and its size to step over it.
  TKmfData W;
  Part.toStream(W);
  return Bytes(W);
}

/// A block of an older layout built by hand, value by value, from the
/// layout's description. Values not given are 0; the part records a
/// version reads whole are zeros of their length in that version.
class OldBlock
{
public:
  // Values maps a tag to the number written in its place, and RecordBytes a tag to ready record
  // bytes. A tag that Build does not use is ignored without notice, so a misspelt one shows only
  // as a 0 in the model.
  OldBlock(Integer Version, std::map<std::string, double> Values,
           std::map<std::string, std::vector<Byte>> RecordBytes = {})
    : V(Version), Val(std::move(Values)), Records(std::move(RecordBytes))
  {
  }

  // Writes the items strictly in stream order, choosing for each whether the version holds it
  // loose, within a part's record or not at all. Call it once for each object, since W keeps
  // growing, and set up any model state a test needs after it, since it ends by resetting the
  // model.
  std::vector<Byte> Build()
  {
    // True up to and including version n, the last one with the older form. For version 53, le(53)
    // holds and the shank type is written loose, while le(52) fails and only four blocks of
    // numbered sizes follow.
    const auto le = [this](Integer n) { return V <= n; };
    I("State", !le(20));
    I("Press");
    // No value is kept for a skipped item, but its place must be filled, or everything after it
    // would shift.
    if (le(42))
      R("skip"), R("skip");
    if (le(55))
      I("StepKnife.Type");
    if (le(64))
      I("StepFix.Type");
    if (le(42))
      R("skip");
    I("TypePressDetail");
    I("Material");
    I("TypePlaceColumn"), I("TypeColumn"), I("FixColumn");
    if (le(53))
      I("Tail.Type");
    I("RecalculatePuansons"), I("TypeDirect");
    I("TypeBufer", V >= 4);
    I("DirectionPress", V >= 28);
    // From version 28 to 81 a single integer serves both distance screws; from 82 on it stands in
    // each screw's own record.
    if (V >= 28 && le(81))
      I("Execution");
    I("TypeSocket", V >= 62);
    I("CountStep");
    if (le(53))
      I("Tail.CountBolt");
    I("AdditionalBoltSocket");
    R("DetailThickness"), R("ZPuansonMatrytsya");
    if (le(46))
      R("skip");
    R("Zone.LD.x"), R("Zone.LD.y"), R("Zone.RU.x"), R("Zone.RU.y");
    if (le(43))
      R("skip");
    if (le(46))
      R("skip");
    if (le(59))
      R("Tail.LenContoursCut");
    R("mdx"), R("mdy");
    // The outline goes by axis, LD.x, RU.x, LD.y, RU.y, while the zone above goes by corner.
    // Mixing up the two orders would swap RU.x and LD.y.
    if (le(94))
      R("Slab.LD.x"), R("Slab.RU.x"), R("Slab.LD.y"), R("Slab.RU.y");
    else
      Zeros([](TKmfData& S) { Slab.fromStream(S), Bufer.fromStream(S); });
    if (le(58))
      R("SlabPress.LD.x"), R("SlabPress.RU.x"), R("SlabPress.LD.y"), R("SlabPress.RU.y");
    else
      Zeros([](TKmfData& S) { SlabPress.fromStream(S); });
    // The number in the tag is the position in the stream, so PlaneDirect0 is the first of the
    // eight sizes.
    if (le(54))
      for (int i = 0; i < 8; ++i)
        R("PlaneDirect" + std::to_string(i));
    else
      Zeros([](TKmfData& S) { PlaneDirect.fromStream(S); });
    if (le(60))
      R("Base.LD.x"), R("Base.RU.x"), R("Base.LD.y"), R("Base.RU.y");
    // The only record with a tag of its own, so that a test can put real screw records here in
    // place of zeros.
    if (le(44))
      for (int i = 0; i < 22; ++i)
        R("DistBolt" + std::to_string(i));
    else
      Zeros([](TKmfData& S) { UpDistBolt.fromStream(S), DnDistBolt.fromStream(S); }, "DistBolts");
    if (le(44))
      R("PinDn.RU.y"), R("PinDn.LD.y"), R("PinDn.Radius"), R("PinUp.Len"), R("PinDn.Len");
    else
      Zeros([](TKmfData& S) { SocketPinUp.fromStream(S), SocketPinDn.fromStream(S); });
    if (le(45))
      for (int i = 0; i < 7; ++i)
        R("Screw" + std::to_string(i));
    else
      Zeros([](TKmfData& S) { SocketScrewUp.fromStream(S), SocketScrewDn.fromStream(S); });
    if (le(47))
      R("Pillar.RU.x"), R("Pillar.LD.x"), R("Pillar.RU.y"), R("Pillar.LD.y"), R("Pillar.Radius");
    else
      Zeros([](TKmfData& S) { ColumnDirect.fromStream(S); });
    // The pillar's length leaves this group earlier than the plug's sizes do. Versions 48 to 50
    // still hold the two plug sizes loose, but the pillar is already a whole record by then.
    if (le(50)) {
      R("Plug.Len"), R("Plug.L");
      if (le(47))
        R("Pillar.Len");
    } else {
      Zeros([](TKmfData& S) { ColumnPlug.fromStream(S), PlugSlabUp.fromStream(S), PlugSlabDn.fromStream(S); });
    }
    // The base record does not stand where the loose outline stood: the outline came before the
    // distance screws, the record comes after the plugs.
    if (!le(60))
      Zeros([](TKmfData& S) { Base.fromStream(S); });
    R("StampThickness");
    if (le(60))
      R("Base.DnThickness");
    R("StampPuansonDnThickness");
    // The thicknesses of the buffer and the die plates lie between those of other plates up to
    // version 94. Later versions hold them in the Slab and Bufer records, so the run of loose
    // thicknesses gets shorter.
    if (le(94))
      R("Bufer.DnThickness"), R("Slab.UpThickness"), R("Slab.DnThickness");
    R("PlateDnThickness");
    if (le(58))
      R("SlabPress.Thickness");
    if (le(94))
      R("Bufer.UpThickness");
    R("StampPuansonUpThickness"), R("PlateUpThickness");
    if (le(60))
      R("Base.UpThickness");
    if (le(54))
      R("PlaneDirect.Thickness");
    R("StampAirStratumThickness");
    R("DieLenMove"), R("K_DieLenMove");
    if (le(55))
      for (int i = 0; i < 6; ++i)
        R("Knife" + std::to_string(i));
    else
      Zeros([](TKmfData& S) { StepKnife.fromStream(S); });
    if (le(57))
      R("StepFix.LD.x"), R("StepFix.LD.y"), R("StepFix.Radius");
    else
      Zeros([](TKmfData& S) { StepFix.fromStream(S); });
    if (le(51))
      for (int i = 0; i < 12; ++i)
        R("DirectPin" + std::to_string(i));
    else
      Zeros([](TKmfData& S) { DirectPin.fromStream(S); });
    Zeros([](TKmfData& S) { LimitFirstStepCut.fromStream(S); });
    if (le(53))
      R("Tail.Radius"), R("Tail.Len");
    else
      Zeros([](TKmfData& S) { Tail.fromStream(S); });
    // Nine blocks up to version 41, five up to 52 and four from 53. All 100 numbers of a block get
    // the same value, so any index tells which block an array was read from.
    const Integer blocks = le(41) ? 9 : le(52) ? 5 : 4;
    for (Integer b = 0; b < blocks; ++b)
      for (int i = 0; i < 100; ++i)
        W.Write(Real(Get("block" + std::to_string(b))));
    for (int i = 0; i < 3; ++i)
      W.Write(Byte(0));
    // The last loose value before the closing records. If any item before it has the wrong length,
    // this one comes out wrong, which makes it a check on the whole layout above.
    R("ChaosValue");
    Zeros([](TKmfData& S) { DieControlModel.Read(S); });
    if (V >= 23)
      Zeros([](TKmfData& S) { DieCfg.HotPointsData.fromStream(S); });
    Zeros([](TKmfData& S) { Registrator.fromStream(S); });
    ResetDieModel();  // the probes above read into the model
    return Bytes(W);
  }

private:
  double Get(const std::string& Tag) const
  {
    // A tag that was not given reads as 0, so a test names only the values it cares about.
    const auto it = Val.find(Tag);
    return it == Val.end() ? 0.0 : it->second;
  }
  void I(const char* Tag, Boolean Stored = true)
  {
    // Stored is false for an item the version does not have; nothing is written then, not even a
    // 0.
    if (Stored)
      W.Write(Integer(Get(Tag)));
  }
  void R(const std::string& Tag) { W.Write(Real(Get(Tag))); }
  /// The records' bytes given under Tag, else zeros of their length.
  void Zeros(void (*Read)(TKmfData&), const char* Tag = "")
  {
    // Given bytes are written as they are, so they must already have the record layout of version
    // V.
    const auto it = Records.find(Tag);
    if (it != Records.end()) {
      W.Write(it->second.data(), static_cast<UInteger>(it->second.size()));
      return;
    }
    // The probe uses the block's own version, so the run of zeros is as long as the record was in
    // that version and not as it is now.
    for (Integer n = Consumed(V, Read); n > 0; --n)
      W.Write(Byte(0));
  }

  Integer V;
  std::map<std::string, double> Val;
  std::map<std::string, std::vector<Byte>> Records;
  // Collects the payload over the whole of Build and is not cleared.
  TKmfData W;
};

// The die model, the registry and the item hook are globals shared by the tests, so the fixture
// puts them back on both sides of each test.
class DieCfgStream : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetDieModel();
    InstallDieControlModel();
  }
  void TearDown() override
  {
    // The hook goes first: a test that ends early on a failed assertion could otherwise leave a
    // throwing hook to the tests after it.
    DieStream::ItemHook = nullptr;
    Registrator.ClearEdit();
    ResetDieModel();
  }
};

/// A distinct value in the stored items of the model.
void FillModel()
{
  // The choices get values their readers accept, such as press 16 and TypeDirect 2. The refusal
  // test builds its good block from this model and then spoils one item at a time.
  DieCfg.State = 7;
  PressMachins.Current = 16;
  Materials.Current = 65;
  TypePressDetail = 3;
  TypePlaceColumn = 5;
  TypeColumn = 1;
  FixColumn = 2;
  RecalculatePuansons = 0;
  TypeDirect = 2;
  TypeBufer = 0;
  DirectionPress = 1;
  TypeSocket = 1;
  CountStep = 2;
  AdditionalBoltSocket = 4;
  DetailThickness = 1.5;
  ZPuansonMatrytsya = 0.075;
  ZoneDetail = TRect2D({-41, -31}, {42, 32});
  DieCfg.mdx = 3.25;
  DieCfg.mdy = -4.75;
  Slab.LD = {-110, -90};
  Slab.RU = {115, 95};
  Slab.UpThickness = 28;
  Slab.DnThickness = 38;
  Slab.Code = 11;
  Bufer.Code = 12;
  Bufer.Design = true;
  SlabPress.Thickness = 18;
  SlabPress.LD = {-100, -81};
  PlaneDirect.Xl = -61;
  PlaneDirect.ScrewYu = 44;
  PlaneDirect.Thickness = 6;
  UpDistBolt.Radius = 8;
  UpDistBolt.Execution = 1;
  DnDistBolt.Radius = 6;
  DnDistBolt.Len = 71;
  SocketPinUp.Radius = 4;
  SocketPinDn.Len = 45;
  SocketScrewUp.HeadLen = 7;
  SocketScrewDn.Radius = 5;
  ColumnDirect.Radius = 12;
  ColumnDirect.Len = 170;
  ColumnPlug.CollarHeight = 9;
  PlugSlabUp.Len = 33;
  PlugSlabDn.Radius = 13;
  Base.LD = {-150, -120};
  Base.RU = {151, 121};
  Base.UpThickness = 41;
  Base.DnThickness = 51;
  Base.Type = 2;
  StampThickness = 333;
  StampPuansonDnThickness = 21;
  PlateDnThickness = 9;
  StampPuansonUpThickness = 23;
  PlateUpThickness = 11;
  StampAirStratumThickness = 2;
  DieLenMove = 12;
  K_DieLenMove = 0.5;
  StepKnife.Type = 4;
  StepKnife.dStep = 1;
  StepKnife.Cut = 1.25;
  StepFix.Type = 3;
  StepFix.Radius = 2.5;
  DirectPin.Radius = 3.5;
  LimitFirstStepCut.Len = 66;
  Tail.Type = 1;
  Tail.X = 1.5;
  Tail.CountBolt = 4;
  // The four arrays lie in separate ranges, so a swapped block shows. Steps of 1e-9 on 3000 need
  // double precision: passing the value through a float would lose them.
  for (Integer i = 0; i < 100; ++i) {
    ArraysParameter::X[i] = 1000 + i + 0.125;
    ArraysParameter::Y[i] = -(2000 + i) - 0.25;
    ArraysParameter::Z[i] = 3000 + i * 1e-9;
    ArraysParameter::R[i] = 4000 + i * 1e9;
  }
  // The middle flag differs from its neighbours, so reading the flags one place off would show.
  vVyrubka = true;
  vGybka = false;
  vCompaund = true;
  ChaosValue = 998.5;
  DieControlModel.SP.sDesign = Str("Design");
  DieControlModel.NameMarking = Str("DIE.01");
}

}  // namespace

TEST_F(DieCfgStream, CurrentLayoutReadsBackBitForBit)
{
  FillModel();
  // The hot point is bound to these two locals, so they must outlive its use.
  Real hx = 10, hy = 20;
  DieCfg.HotPointsData.Add2D(hx, hy, 0);
  // The registry outlives a single test, so the sizes are announced only when no earlier test has
  // done so.
  if (Registrator.Empty())
    DieControlModel.Announcement(Registrator);
  Registrator.MarkEdit(&Slab.DnThickness);
  ASSERT_EQ(Registrator.EditedId.Count, 1);
  const std::vector<Byte> a = ModelBytes();

  // Where the records stand in the payload.
  const auto at = [&a](size_t Pos, const std::vector<Byte>& Record) {
    // The length is checked first, so that a record reaching past the payload gives false and
    // memcmp does not read beyond the end.
    return Pos + Record.size() <= a.size() && std::memcmp(a.data() + Pos, Record.data(), Record.size()) == 0;
  };
  EXPECT_TRUE(at(223, RecordOf(PlaneDirect)));
  EXPECT_TRUE(at(863, RecordOf(ColumnPlug)));
  EXPECT_EQ(RecordOf(Base).size(), 457u);
  EXPECT_TRUE(at(1070, RecordOf(Base)));
  // The base record of 457 bytes starts at 1070 and eight loose thicknesses and travel values of 8
  // bytes follow it: 1070 + 457 + 64 = 1591. A change in the length of any earlier record moves
  // these offsets.
  EXPECT_TRUE(at(1591, RecordOf(StepKnife)));
  EXPECT_TRUE(at(1845, RecordOf(DirectPin)));

  TKmfData hot;
  DieCfg.HotPointsData.toStream(hot);
  // The hot points and the registry vary in length, so each is written alone to learn where the
  // fixed part of the payload ends.
  TKmfData reg;
  Registrator.toStream(reg);
  const size_t hotSize = Bytes(hot).size(), regSize = Bytes(reg).size();

  // With model and edits cleared, the values checked below can come only from the block.
  ResetDieModel();
  Registrator.ClearEdit();
  ASSERT_TRUE(ReadBlock(a)) << DieCfg.StreamError.toUtf8();
  EXPECT_TRUE(DieCfg.StreamError.Empty());
  EXPECT_EQ(PressMachins.Current, 16);
  EXPECT_EQ(Materials.Current, 65);
  EXPECT_EQ(TypeSocket.Value(), 1);
  EXPECT_EQ(Base.Type.Value(), 2);
  EXPECT_EQ(StepKnife.dStep.Value(), 1);
  EXPECT_EQ(DieCfg.State, 7);
  EXPECT_EQ(DieCfg.mdy, -4.75);
  EXPECT_EQ(ArraysParameter::Z[99].Value, 3000 + 99 * 1e-9);
  EXPECT_TRUE(vVyrubka && !vGybka && vCompaund);
  EXPECT_EQ(DieControlModel.NameMarking.toUtf8(), "DIE.01");
  EXPECT_EQ(DieCfg.HotPointsData.Count, 1);
  EXPECT_EQ(Registrator.EditedId.Count, 1);

  // Everything before the hot points and the registry after them come back
  // as they were written; the hot points come back as entries without
  // their bindings, which the die assembly makes again.
  const std::vector<Byte> b = ModelBytes();
  // Length of everything before the hot points. The hot points may come back with another length,
  // so the registry is compared counting from the end of both payloads.
  const size_t head = a.size() - hotSize - regSize;
  // Guards the iterator steps below, which would leave the vector if the second payload were too
  // short.
  ASSERT_GE(b.size(), head + regSize);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<long>(head), b.begin()));
  EXPECT_TRUE(std::equal(a.end() - static_cast<long>(regSize), a.end(), b.end() - static_cast<long>(regSize)));
}

TEST_F(DieCfgStream, Version94PlateOutlineAndStackOrder)
{
  // Version 94 is the last with the outline and these thicknesses stored loose. The thicknesses
  // are numbered 1 to 10 in stored order.
  const std::vector<Byte> block = OldBlock(94, {{"Slab.LD.x", -60},
                                                {"Slab.RU.x", 70},
                                                {"Slab.LD.y", -50},
                                                {"Slab.RU.y", 80},
                                                {"StampThickness", 1},
                                                {"StampPuansonDnThickness", 2},
                                                {"Bufer.DnThickness", 3},
                                                {"Slab.UpThickness", 4},
                                                {"Slab.DnThickness", 5},
                                                {"PlateDnThickness", 6},
                                                {"Bufer.UpThickness", 7},
                                                {"StampPuansonUpThickness", 8},
                                                {"PlateUpThickness", 9},
                                                {"StampAirStratumThickness", 10},
                                                {"ChaosValue", 999}})
                                          .Build();
  ASSERT_TRUE(ReadBlock(block, 94)) << DieCfg.StreamError.toUtf8();
  EXPECT_EQ(Slab.LD.x, -60);
  EXPECT_EQ(Slab.LD.y, -50);
  EXPECT_EQ(Slab.RU.x, 70);
  EXPECT_EQ(Slab.RU.y, 80);
  // Listed in the order of the stream, so a field read from the wrong place fails with its
  // position printed.
  const Real stack[] = {StampThickness,  StampPuansonDnThickness, Bufer.DnThickness,      Slab.UpThickness,
                        Slab.DnThickness, PlateDnThickness,       Bufer.UpThickness,      StampPuansonUpThickness,
                        PlateUpThickness, StampAirStratumThickness};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(stack[i], i + 1) << i;
  EXPECT_EQ(ChaosValue, 999);
}

TEST_F(DieCfgStream, Version53ShankValuesInTheirOldPlaces)
{
  // In this version the shank's values are scattered: the type after FixColumn, the bolt count
  // after CountStep, the contour length after the zone, and radius and length after the first-step
  // stop.
  const std::vector<Byte> block = OldBlock(53, {{"FixColumn", 1},
                                                {"Tail.Type", 2},
                                                {"CountStep", 3},
                                                {"Tail.CountBolt", 8},
                                                {"Tail.LenContoursCut", 512.5},
                                                {"Tail.Radius", 16},
                                                {"Tail.Len", 90},
                                                {"Zone.RU.y", 33}})
                                          .Build();
  // Set after Build, which resets the model. The block has no place for these two, so the zeros
  // expected below show that the reader clears what the previous die left.
  Tail.X = Tail.Y = 5;  // the previous die's
  ASSERT_TRUE(ReadBlock(block, 53)) << DieCfg.StreamError.toUtf8();
  EXPECT_EQ(FixColumn.Value(), 1);
  EXPECT_EQ(Tail.Type.Value(), 2);
  EXPECT_EQ(CountStep, 3);
  EXPECT_EQ(Tail.CountBolt, 8);
  EXPECT_EQ(ZoneDetail.RU.y, 33);
  EXPECT_EQ(Tail.LenContoursCut, 512.5);
  EXPECT_EQ(Tail.Radius, 16);
  EXPECT_EQ(Tail.Len, 90);
  EXPECT_EQ(Tail.X, 0);
  EXPECT_EQ(Tail.Y, 0);
}

TEST_F(DieCfgStream, Version47DerivesThePillarCollar)
{
  struct {
    int Fix;
    double Height;
  } cases[] = {{1, 0}, {2, 6.3}};
  // The collar height depends on how the pillar is fixed: 0 for FixColumn 1 and 6.3 for 2. The
  // collar radius stays 16 in both cases, 4 more than the pillar's 12.
  for (const auto& c : cases) {
    const std::vector<Byte> block =
        OldBlock(47, {{"FixColumn", c.Fix}, {"Pillar.Radius", 12}, {"Pillar.Len", 140}, {"Plug.Len", 50}, {"Plug.L", 44}})
            .Build();
    ASSERT_TRUE(ReadBlock(block, 47)) << DieCfg.StreamError.toUtf8();
    EXPECT_EQ(ColumnDirect.CollarHeight, c.Height) << c.Fix;
    EXPECT_EQ(ColumnDirect.CollarRadius, 16);
    EXPECT_EQ(ColumnDirect.FRadius, 12);
    EXPECT_EQ(ColumnDirect.Len, 140);
    // The expected 6 equals Plug.Len less Plug.L, 50 - 44.
    EXPECT_EQ(ColumnPlug.CollarHeight, 6);
    EXPECT_EQ(PlugSlabUp.Len, 50);
    EXPECT_EQ(PlugSlabDn.CollarHeight, 6);
  }
}

TEST_F(DieCfgStream, Version44PartSizesInsteadOfRecords)
{
  // The sizes that stood in place of the part records, each checked at the
  // field its departure names.
  const struct {
    // The key in OldBlock, paired with the address of the live field where the value must arrive.
    // Version 44 is the latest in which all of these sizes are still loose.
    const char* Tag;
    Real* Field;
  } cases[] = {
      {"PlaneDirect0", &PlaneDirect.ScrewRadius},   {"PlaneDirect7", &PlaneDirect.ScrewYd},
      {"Base.RU.x", &Base.RU.x},                    {"DistBolt1", &UpDistBolt.RU.x},
      {"DistBolt10", &UpDistBolt.DepthHole},        {"DistBolt15", &DnDistBolt.Radius},
      {"PinDn.RU.y", &SocketPinDn.RU.y},            {"PinDn.Radius", &SocketPinUp.Radius},
      {"PinUp.Len", &SocketPinUp.Len},              {"PinDn.Len", &SocketPinDn.Len},
      {"Screw0", &SocketScrewDn.RU.y},              {"Screw1", &SocketScrewUp.LD.y},
      {"Screw2", &SocketScrewUp.Len},               {"Screw6", &SocketScrewUp.HeadRadius},
      {"Pillar.RU.x", &ColumnDirect.RU.x},          {"Pillar.LD.y", &ColumnDirect.LD.y},
      {"SlabPress.RU.x", &SlabPress.RU.x},          {"SlabPress.Thickness", &SlabPress.Thickness},
      {"Base.DnThickness", &Base.DnThickness},      {"Base.UpThickness", &Base.UpThickness},
      {"PlaneDirect.Thickness", &PlaneDirect.Thickness},
      {"Knife0", &StepKnife.RU.y},                  {"Knife5", &StepKnife.Width},
      {"StepFix.Radius", &StepFix.Radius},          {"DirectPin0", &DirectPin.Radius},
      {"DirectPin8", &DirectPin.LD.x},              {"DirectPin11", &DirectPin.RU.y},
  };
  // Each size gets 100 plus its row, so no two are alike and a value that lands in another field
  // does not pass.
  std::map<std::string, double> values;
  for (size_t i = 0; i < std::size(cases); ++i)
    values[cases[i].Tag] = 100 + static_cast<double>(i);
  ASSERT_TRUE(ReadBlock(OldBlock(44, values).Build(), 44)) << DieCfg.StreamError.toUtf8();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(*cases[i].Field, 100 + static_cast<double>(i)) << cases[i].Tag;
}

TEST_F(DieCfgStream, OldNumberedSizeBlocks)
{
  // Version 41: nine blocks, R from the fifth; 52: five, R from the fifth;
  // 53: four.
  struct {
    Integer Version;
    double R;
  } cases[] = {{41, 5}, {52, 5}, {53, 4}};
  for (const auto& c : cases) {
    // Block b holds b + 1 throughout. An R of 5 in versions 41 and 52 therefore means that the
    // fourth block is passed over, and a 4 in version 53 that it is gone.
    std::map<std::string, double> v;
    for (int b = 0; b < 9; ++b)
      v["block" + std::to_string(b)] = b + 1;
    ASSERT_TRUE(ReadBlock(OldBlock(c.Version, v).Build(), c.Version)) << c.Version;
    EXPECT_EQ(ArraysParameter::X[0].Value, 1) << c.Version;
    EXPECT_EQ(ArraysParameter::Z[99].Value, 3) << c.Version;
    EXPECT_EQ(ArraysParameter::R[50].Value, c.R) << c.Version;
  }
}

TEST_F(DieCfgStream, KnifeRecordBeforeVersion63KeepsTypeAndOffset)
{
  StepKnife.Type = 5;
  // The block holds nothing but zeros, so the offset of 2 is supplied by the reader.
  ASSERT_TRUE(ReadBlock(OldBlock(62, {}).Build(), 62));
  EXPECT_EQ(StepKnife.Type.Value(), 0);
  EXPECT_EQ(StepKnife.dStep.Value(), 2);
}

TEST_F(DieCfgStream, Version22HasNoHotPoints)
{
  Real x = 1, y = 2;
  DieCfg.HotPointsData.Add2D(x, y, 0);
  // Hot points are stored from version 23 on. Here the registry follows the control model
  // directly, and a reader looking for hot points would take the registry's bytes for them.
  ASSERT_TRUE(ReadBlock(OldBlock(22, {}).Build(), 22));
  EXPECT_EQ(DieCfg.HotPointsData.Count, 0);
}

TEST_F(DieCfgStream, DistanceScrewExecutionAcrossVersions)
{
  // Version 27 stores neither item, 44 to 81 give both screws the one stored integer, and 82 reads
  // each screw's zeroed record. Versions 44 and 60 differ in whether the screws' other sizes are
  // loose or in records.
  struct {
    Integer Version;
    int Up, Dn;
  } cases[] = {{27, 0, 0}, {44, 1, 1}, {60, 1, 1}, {81, 1, 1}, {82, 0, 0}};
  for (const auto& c : cases) {
    UpDistBolt.Execution = 1;
    DnDistBolt.Execution = 1;
    ASSERT_TRUE(ReadBlock(OldBlock(c.Version, {{"DirectionPress", 1}, {"Execution", 1}}).Build(), c.Version));
    EXPECT_EQ(DirectionPress.Value(), c.Version < 28 ? 0 : 1) << c.Version;
    EXPECT_EQ(UpDistBolt.Execution.Value(), c.Up) << c.Version;
    EXPECT_EQ(DnDistBolt.Execution.Value(), c.Dn) << c.Version;
  }
  // From version 82 each screw's own record carries it.
  UpDistBolt.Execution = 1;
  DnDistBolt.Execution = 0;
  // The two records are joined upper screw first, the order in which the block is read.
  std::vector<Byte> screws = RecordOf(UpDistBolt);
  const std::vector<Byte> dn = RecordOf(DnDistBolt);
  screws.insert(screws.end(), dn.begin(), dn.end());
  const std::vector<Byte> block = OldBlock(82, {{"DirectionPress", 1}}, {{"DistBolts", screws}}).Build();
  // Set after Build and opposite to the stored values, so the result can come only from the block.
  UpDistBolt.Execution = 0;
  DnDistBolt.Execution = 1;
  ASSERT_TRUE(ReadBlock(block, 82));
  EXPECT_EQ(UpDistBolt.Execution.Value(), 1);
  EXPECT_EQ(DnDistBolt.Execution.Value(), 0);
}

TEST_F(DieCfgStream, OutOfRangeValuesRefuseTheBlock)
{
  // Payload offsets of the current layout: press 4, material 12, TypeDirect
  // 32; StepFix.Type where its record holds it.
  FillModel();
  const std::vector<Byte> fix3 = RecordOf(StepFix);
  StepFix.Type = 4;
  const std::vector<Byte> fix4 = RecordOf(StepFix);
  StepFix.Type = 3;
  // The type's place is found by comparing two records that differ in nothing else. The integers 3
  // and 4 differ in their lowest byte, which comes first on a little-endian machine, so the
  // mismatch is the start of the integer.
  const size_t typeAt = static_cast<size_t>(std::mismatch(fix3.begin(), fix3.end(), fix4.begin()).first - fix3.begin());
  const std::vector<Byte> good = ModelBytes();
  // The fixing's record follows the knife's, which starts at 1591.
  const size_t stepFix = 1591 + RecordOf(StepKnife).size() + typeAt;
  struct {
    size_t Offset;
    // Most of these lie just past an accepted value: press 16 and TypeDirect 2 are read back in
    // other blocks, 17 and 3 are refused.
    Integer Value;
    const char* Item;
  } cases[] = {{4, 17, "PressMachins.Current"},
               {12, -1, "Materials.Current"},
               {32, 3, "TypeDirect"},
               {stepFix, 6, "StepFix.Type"}};
  ResetDieModel();
  // The good block holds 2 here and 1.5 for the sheet, so a partly taken block would show in the
  // comparison.
  TypeDirect = 1;
  DetailThickness = 2.5;
  const std::vector<Byte> before = ModelBytes();
  for (const auto& c : cases) {
    // A fresh copy each time, so that a single item is wrong in each block.
    std::vector<Byte> bad = good;
    std::memcpy(bad.data() + c.Offset, &c.Value, 4);
    EXPECT_FALSE(ReadBlock(bad)) << c.Item;
    const std::string why = DieCfg.StreamError.toUtf8();
    // The message has to name both the item and the refused value.
    EXPECT_NE(why.find(c.Item), std::string::npos) << why;
    EXPECT_NE(why.find(std::to_string(c.Value)), std::string::npos) << why;
    EXPECT_TRUE(ModelBytes() == before) << c.Item;
    EXPECT_EQ(TypeDirect.Value(), 1);
  }
  // A step count above 3 is taken as 3.
  std::vector<Byte> steps = good;
  const Integer five = 5;
  // CountStep is the thirteenth integer of the payload: 12 x 4 = 48.
  std::memcpy(steps.data() + 48, &five, 4);
  ASSERT_TRUE(ReadBlock(steps));
  EXPECT_EQ(CountStep, 3);
}

TEST_F(DieCfgStream, DamagedBlocksLeaveTheModel)
{
  FillModel();
  const std::vector<Byte> good = ModelBytes();
  ResetDieModel();
  // Differs from the 333 in the good block, so that a leftover of a refused read can be told from
  // the old state.
  StampThickness = 222;
  Bufer.UpThickness = 20;
  Real hx = 1, hy = 2;
  DieCfg.HotPointsData.Add2D(hx, hy, 0);
  const std::vector<Byte> before = ModelBytes();

  // Cut after 1600 payload bytes.
  EXPECT_FALSE(ReadBlock(std::vector<Byte>(good.begin(), good.begin() + 1600)));
  EXPECT_TRUE(ModelBytes() == before);

  // A hot-point array that claims more entries than it allocates.
  TKmfData hot;
  DieCfg.HotPointsData.toStream(hot);
  std::vector<Byte> bad = ModelBytes();
  TKmfData reg;
  Registrator.toStream(reg);
  // The hot points stand just before the registry, which closes the payload, so their start is
  // counted back from the end.
  const size_t hotAt = bad.size() - Bytes(reg).size() - Bytes(hot).size();
  const Integer size = 1, count = 5;
  std::memcpy(bad.data() + hotAt, &size, 4);
  std::memcpy(bad.data() + hotAt + 8, &count, 4);
  EXPECT_FALSE(ReadBlock(bad));
  EXPECT_TRUE(ModelBytes() == before);

  // A record reader that throws.
  DieStream::ItemHook = [](Integer Item) {
    if (Item == 17)
      throw std::runtime_error("knife record");
  };
  EXPECT_FALSE(ReadBlock(good));
  // Cleared before the good block is read again below, or that read would fail too.
  DieStream::ItemHook = nullptr;
  EXPECT_NE(DieCfg.StreamError.toUtf8().find("knife record"), std::string::npos);
  EXPECT_TRUE(ModelBytes() == before);
  // Checked by itself because the snapshot does not show the sizes a block does not carry.
  EXPECT_EQ(Bufer.UpThickness, 20);
  ASSERT_EQ(DieCfg.HotPointsData.Count, 1);
  // Bindings are not stored in the stream, so putting the old bytes back would not be enough; the
  // entry must still point at the same local.
  EXPECT_EQ(DieCfg.HotPointsData[0].Item(0).PDataReal(), &hx);  // still bound

  // A good block afterwards is taken.
  EXPECT_TRUE(ReadBlock(good));
  // The refusals above leave nothing behind that would hinder a later read.
  EXPECT_EQ(StampThickness, 333);
}

TEST_F(DieCfgStream, ARefusedBlockKeepsTheStoredEdits)
{
  if (Registrator.Empty())
    DieControlModel.Announcement(Registrator);
  Slab.DnThickness = 32;
  Registrator.MarkEdit(&Slab.DnThickness);
  std::vector<Byte> bad = ModelBytes();
  // Far above the accepted press numbers, so the block is refused near its start, although its
  // registry part is intact.
  const Integer press = 40;
  std::memcpy(bad.data() + 4, &press, 4);
  // The plate changes after the edit was stored; the stored edit stays 32.
  Slab.DnThickness = 36;
  // A copy taken before the read, to compare the stored edits byte for byte.
  const TMemory stored = Registrator.EditedStream;
  EXPECT_FALSE(ReadBlock(bad));
  EXPECT_TRUE(Registrator.EditedStream == stored);
  EXPECT_EQ(Registrator.EditedId.Count, 1);
  EXPECT_EQ(Slab.DnThickness, 36);
  // Applying the edit brings back 32 over the current 36, which shows that the kept edit still
  // works and is not merely present.
  Registrator.MakeEdit();
  EXPECT_EQ(Slab.DnThickness, 32);
}

TEST_F(DieCfgStream, SizesTheBlockDoesNotCarry)
{
  // A rigid-stripper die with its buffer plates 0, then the working
  // defaults of a strip's pre-evaluation, then the die's block read.
  TypePressDetail = tpdStrong;
  StampThickness = 160;
  const std::vector<Byte> rigid = ModelBytes();
  DieControlModel.PreEvaluate();
  UpSpring.Height = DnSpring.Height = 20;
  // Makes sure the defaults really are in place; otherwise the zeros expected after the read would
  // prove nothing.
  ASSERT_EQ(Bufer.UpThickness, 20);
  ASSERT_TRUE(ReadBlock(rigid));
  EXPECT_EQ(Bufer.UpThickness, 0);
  EXPECT_EQ(Bufer.DnThickness, 0);
  EXPECT_EQ(UpSpring.Height, 0);
  EXPECT_EQ(DnSpring.Height, 0);
  EXPECT_EQ(StampThickness, 160);

  // An upper pad: 20 mm buffer plate and springs sized on the screws.
  TypePressDetail = tpdUp;
  UpDistBolt.Radius = 8;
  const std::vector<Byte> pad = ModelBytes();
  // Without the reset, the 20 expected below could be left over from before the read.
  ResetDieModel();
  ASSERT_TRUE(ReadBlock(pad));
  EXPECT_EQ(Bufer.UpThickness, 20);
  EXPECT_EQ(Bufer.DnThickness, 0);
  EXPECT_EQ(UpSpring.Height, 20);
  // The spring's radius follows the screw it sits on: 8 + 2.5 = 10.5.
  EXPECT_EQ(UpSpring.Radius, 8 + 2.5);
  EXPECT_EQ(UpSpring.WireRadius, 1.5);

  // The first-step stop: its length spans its zone and its tooth stands
  // 0.5 below the top of the rails, as the design sizes them.
  LimitFirstStepCut.Xl = -85;
  LimitFirstStepCut.Xr = -20;
  PlaneDirect.Thickness = 5;
  const std::vector<Byte> stop = ModelBytes();
  ResetDieModel();
  ASSERT_EQ(LimitFirstStepCut.Len, 0);
  ASSERT_TRUE(ReadBlock(stop));
  // From -85 to -20 gives 65, and the rail thickness of 5 less 0.5 gives the 4.5 below.
  EXPECT_EQ(LimitFirstStepCut.Len, 65);
  EXPECT_EQ(LimitFirstStepCut.HeightCollar, 4.5);
  // a block refused keeps them as they were
  LimitFirstStepCut.Len = 61;
  LimitFirstStepCut.HeightCollar = 3.5;
  EXPECT_FALSE(ReadBlock(std::vector<Byte>(stop.begin(), stop.begin() + 1600)));
  EXPECT_EQ(LimitFirstStepCut.Len, 61);
  EXPECT_EQ(LimitFirstStepCut.HeightCollar, 3.5);
}

TEST_F(DieCfgStream, OlderVersionsAndAnUnknownOne)
{
  // Every version reads its own hand-built block; a newer one is refused.
  for (Integer v = 4; v <= TKmfData::StreamVersion; ++v) {
    // ChaosValue is set to the version number, so it differs each time and a value left by the
    // previous round cannot pass.
    EXPECT_TRUE(ReadBlock(OldBlock(v, {{"ChaosValue", v}}).Build(), v)) << v << DieCfg.StreamError.toUtf8();
    EXPECT_EQ(ChaosValue, v);  // every value before it stood in its place
  }
  // The payload itself is in the current layout, so the version number alone is the ground for
  // refusal.
  EXPECT_FALSE(ReadBlock(ModelBytes(), TKmfData::StreamVersion + 1));
}

// The parameter tree -------------------------------------------------------------------------------

namespace {
std::vector<TTreeNode*> List(TTreeNode* First)
{
  // Gathers a node and the siblings after it, without their children; a null start gives an empty
  // list.
  std::vector<TTreeNode*> l;
  for (TTreeNode* n = First; n; n = n->Next)
    l.push_back(n);
  return l;
}
}  // namespace

TEST_F(DieCfgStream, ParameterTree)
{
  // Two roots are siblings, with groups below them and the parameters below the groups. The caller
  // owns the tree and deletes it at the end.
  TTreeNode* tree = DieCfg.DieTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Name.toUtf8(), "Задание для проектирования");
  ASSERT_NE(tree->Next, nullptr);
  EXPECT_EQ(tree->Next->Name.toUtf8(), "Параметры пакета");
  EXPECT_EQ(tree->Next->Next, nullptr);

  // The groups of both roots go into one list, first root first. Two belong to the first root, so
  // group 5 here is the second root's index 3, as used further down.
  std::vector<TTreeNode*> second = List(tree->SubNode);
  for (TTreeNode* n : List(tree->Next->SubNode))
    second.push_back(n);
  const struct {
    const char* Name;
    size_t Leaves;
  } expected[] = {{"Параметры ", 3},      {"Пакет ", 5},   {"Зона детали", 4}, {"Контура", 3},
                  {"Матрица ", 4},        {"Направляющая планка", 17}, {"Основание ", 4},
                  {"Колонка направляющая", 10}, {"Толщины пакета", 15}, {"Шаговый нож", 6}};
  ASSERT_EQ(second.size(), 10u);
  size_t leaves = 0, choices = 0;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(second[i]->Name.toUtf8(), expected[i].Name);
    // A group carries no variable and a leaf no children, so a node is one or the other.
    EXPECT_EQ(second[i]->V, nullptr);
    const auto l = List(second[i]->SubNode);
    EXPECT_EQ(l.size(), expected[i].Leaves) << expected[i].Name;
    for (TTreeNode* n : l) {
      ASSERT_NE(n->V, nullptr);
      EXPECT_EQ(n->SubNode, nullptr);
      // The comparison adds 1 for each leaf bound to a choice; the other leaves must be bound to a
      // real number.
      choices += n->V->Type == TVariablePtr::pvAdapter;
      EXPECT_TRUE(n->V->Type == TVariablePtr::pvAdapter || n->V->Type == TVariablePtr::pvReal);
    }
    leaves += l.size();
  }
  // The ten groups add up: 3 + 5 + 4 + 3 + 4 + 17 + 4 + 10 + 15 + 6 = 71.
  EXPECT_EQ(leaves, 71u);
  EXPECT_EQ(choices, 6u);
  EXPECT_EQ(List(second[1]->SubNode)[3]->Name.toUtf8(), "Фиксация  колонки-втулки");
  TTreeNode* bolt = List(second[5]->SubNode)[8];
  EXPECT_EQ(bolt->Name.toUtf8(), "Болт Yu");
  // The leaf points at the die's own field and not at a copy, so an edit in the tree reaches the
  // model directly.
  EXPECT_EQ(bolt->V->PDataReal(), &SocketScrewDn.RU.y);

  // Writing through a choice leaf changes the die, which the stream stores.
  TTreeNode* press = List(second[1]->SubNode)[0];
  EXPECT_EQ(press->Name.toUtf8(), "Прижим (съемник)");
  TAdapter* choice = press->V->PAdapter();
  // The adapter is also the array of the choice's names. Its Current is set first, then SetI
  // passes the choice on to the die.
  static_cast<TArrayOf<TString>&>(*choice).Current = 3;
  choice->SetI(3);
  EXPECT_EQ(TypePressDetail.Value(), 3);
  const std::vector<Byte> b = ModelBytes();
  Integer stored = 0;
  // The pad type is the third integer of the payload, after State and the press, so it stands at
  // 8.
  std::memcpy(&stored, b.data() + 8, 4);
  EXPECT_EQ(stored, 3);

  // A second call builds its own nodes bound to the same values.
  TTreeNode* again = DieCfg.DieTree();
  EXPECT_NE(again, tree);
  TTreeNode* bolt2 = List(List(again->Next->SubNode)[3]->SubNode)[8];
  EXPECT_NE(bolt2, bolt);
  EXPECT_NE(bolt2->V, bolt->V);
  EXPECT_EQ(bolt2->V->PDataReal(), &SocketScrewDn.RU.y);
  // Both trees can be deleted because they share no nodes; the values they are bound to belong to
  // the die.
  delete tree;
  delete again;
}
