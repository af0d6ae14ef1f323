// The die set and the stack: a standard die set and block taken from a small
// catalogue written by the test, the pillars, bushes and base laid out by
// rule, and the thicknesses and lengths of the stack, all against figures
// worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/VizIdav/DieSource/TestDie.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieModel/DieSetTables.h"
#include "VizIdav/DieSource/DieModel/PressMachins.h"

namespace {

/// One family of the test catalogue: its id, its columns and its size rows
/// (the format row gives positions 1 and 2 to the columns Key1 and Key2, from
/// 1; 0 for none).
struct TFamily {
  Integer Id;
  Integer Columns;
  std::vector<std::vector<Real>> Rows;
  Integer Key1 = 0, Key2 = 0;
};

/// The rectangle's corners.
void ExpectRect(const TRect2D& R, Real x1, Real y1, Real x2, Real y2)
{
  EXPECT_DOUBLE_EQ(R.LD.x, x1);
  EXPECT_DOUBLE_EQ(R.LD.y, y1);
  EXPECT_DOUBLE_EQ(R.RU.x, x2);
  EXPECT_DOUBLE_EQ(R.RU.y, y2);
}

/// A catalogue row from a row structure.
template <typename Row>
std::vector<Real> Values(const Row& R)
{
  std::vector<Real> v(ColumnsOf<Row>());
  std::memcpy(v.data(), &R, sizeof(Row));
  return v;
}

/// Writes the families as a catalogue file (UTF-16LE with its byte-order
/// mark) and makes it the catalogue the design reads.
class TTestCatalogue
{
public:
  TTestCatalogue()
    : Dir(std::filesystem::temp_directory_path() / ("zv-dieset-" + std::to_string(getpid())))
  {
    std::filesystem::create_directories(Dir);
  }
  ~TTestCatalogue()
  {
    ABaseDetail.Reset();
    TextBase.Reset();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  TTestCatalogue(const TTestCatalogue&) = delete;
  TTestCatalogue& operator=(const TTestCatalogue&) = delete;

  void Use(const std::vector<TFamily>& Families)
  {
    std::string text = "// test catalogue\n";
    std::vector<TFamily> all = Families;
    all.push_back({9999, 1, {{1}}});  // so that the catalogue is never empty
    for (const TFamily& f : all) {
      text += "#\"F" + std::to_string(f.Id) + "\" \"M\" \"T\" " + std::to_string(f.Id) + " 0 0 " +
              std::to_string(f.Columns) + " 0\n{\n {\"P\"}\n {";
      for (Integer c = 1; c <= f.Columns; ++c)
        text += c == f.Key1 ? " 11" : (c == f.Key2 ? " 21" : " 0");
      text += "\n";
      for (const std::vector<Real>& r : f.Rows) {
        for (Integer c = 0; c < f.Columns; ++c) {
          const Real v = c < static_cast<Integer>(r.size()) ? r[c] : 0;
          std::string s = std::to_string(v);
          for (char& ch : s)
            if (ch == '.')
              ch = ',';
          text += " " + s;
        }
        text += "\n";
      }
      text += " }\n}\n";
    }
    std::ofstream out(Dir / "Details.tb", std::ios::binary | std::ios::trunc);
    out.put('\xFF').put('\xFE');
    for (char ch : text)
      out.put(ch).put('\0');
    out.close();
    ABaseDetail.Reset();
    TextBase.Reset();
    ABaseDetail.Set(Str((Dir.string() + "/").c_str()), Str("Details.tb"));
    ABaseDetail.Init();
    ASSERT_TRUE(ABaseDetail.Active);
  }

private:
  std::filesystem::path Dir;
};

// Families of the fasteners: pins (d, l), cap screws (d, l, -, -, head D,
// head height) and distance bolts (thread d in column 3, shank d in 5,
// shank length in 7, thread length 8, collar height 9, collar d 10).
TFamily Pins() { return {31, 2, {{6, 80}, {6, 90}, {8, 50}}, 1, 2}; }
TFamily Screws() { return {33, 6, {{8, 50, 0, 0, 13, 8}, {8, 70, 0, 0, 13, 8}, {8, 80, 0, 0, 13, 8}}, 1, 2}; }
TFamily DistBolts()
{
  return {39, 10, {{1, 1, 8, 0, 10, 0, 20, 12, 10, 16}, {1, 2, 8, 0, 10, 0, 25, 12, 10, 16},
                   {1, 3, 8, 0, 10, 0, 30, 12, 10, 16}}, 5, 7};
}

/// The die sets for a rigid stripper: two rows sorted by B.
TFamily StrongSets()
{
  return {42, ColumnsOf<TSocketStrong_15861_81>(),
          {Values(TSocketStrong_15861_81{.L = 160, .B = 160, .H = 150, .T1 = 28, .T2 = 16, .T3 = 16, .T4 = 4}),
           Values(TSocketStrong_15861_81{.L = 160, .B = 200, .H = 160, .T1 = 28, .T2 = 18, .T3 = 18, .T4 = 5,
                                         .BUd = 8, .BUl = 50, .PUd = 8, .PUl = 50, .PDd = 8, .PDl = 50,
                                         .BDd = 8, .BDl = 50, .A = 130, .A1 = 171, .l = 16})}};
}

/// A block with diagonal pillars and the pillars and bushes it names.
TFamily DiagonalBlocks()
{
  return {53, ColumnsOf<TBlock_13124_83_1>(),
          {Values(TBlock_13124_83_1{.L = 160, .B = 200, .d1 = 20, .Hm = 140, .h = 40, .h1 = 36, .A1 = 240,
                                    .A2 = 200, .LP1c1 = 5001, .LP1c2 = 2, .LP1Bc1 = 5201, .LP1Bc2 = 1})}};
}
TFamily LeaderPins()
{
  return {50, ColumnsOf<TLeaderPin_13118_83>(),
          {Values(TLeaderPin_13118_83{.c1 = 5001, .c2 = 1, .D = 16, .L = 180}),
           Values(TLeaderPin_13118_83{.c1 = 5001, .c2 = 2, .D = 20, .L = 200})}};
}
TFamily Bushes()
{
  return {52, ColumnsOf<TLeaderPinBushing_13120_83>(),
          {Values(TLeaderPinBushing_13120_83{.c1 = 5201, .c2 = 1, .d = 20, .d1 = 21, .D = 32, .D1 = 36, .L = 56})}};
}
TFamily DiagonalBases()
{
  // c1, c2, L, B, H, h, A, ..., m (18 columns)
  return {45, ColumnsOf<TBase_13110_83>(), {{1, 1, 160, 200, 40, 0, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9.5}}};
}

/// The test die with the catalogue of the test and an empty punch set.
class DieSetDesign : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    BindDieToPunches();
    DieCfg.Puansons.Clear();
  }
  void TearDown() override
  {
    DieCfg.Puansons.Clear();
    ResetDieModel();
  }

  /// A punch of the die of the place and type, H high.
  static TPuanson& AddPunch(TPlacePuanson Place, TTypePuanson Type, Real H)
  {
    TPuanson& p = testdie::AddPunch();
    p.pP = Place;
    p.tP = Type;
    p.Gabaryt.Min.z = -H / 2;
    p.Gabaryt.Max.z = H / 2;
    return p;
  }

  TTestCatalogue Catalogue;
};

// ---- Standard die set -------------------------------------------------------------------------

/// A plate of 170 x 140 with a 28 mm lower die plate, asking for a standard set.
class DieSocketSelect : public DieSetDesign
{
protected:
  void SetUp() override
  {
    DieSetDesign::SetUp();
    Slab.LD = {-85, -70};
    Slab.RU = {85, 70};
    Slab.DnThickness = 28;
    TypeSocket = 1;
    TypePressDetail = tpdStrong;
    Base.Type = 1;
  }
};

TEST_F(DieSocketSelect, RigidStripperTakesTheFirstSetWideEnough)
{
  Catalogue.Use({StrongSets(), Screws(), Pins()});
  ASSERT_TRUE(DieCfg.SelectSocket(false));
  ExpectRect(Slab, -100, -80, 100, 80);
  ExpectRect(SlabPress, -100, -80, 100, 80);
  EXPECT_EQ(Slab.DnThickness, 28);
  EXPECT_EQ(SlabPress.Thickness, 18);
  EXPECT_EQ(StampPuansonUpThickness, 18);
  EXPECT_EQ(PlateUpThickness, 5);
  for (const TScrew* s : {&SocketScrewUp, &SocketScrewDn}) {
    ExpectRect(*s, -85.5, -65, 85.5, 65);
    EXPECT_TRUE(s->Design);
    EXPECT_EQ(s->Radius, 4);
    EXPECT_EQ(s->Len, 58);  // 50 under the head, head 8
    EXPECT_EQ(s->Code, 33001);
  }
  for (const TPin* p : {&SocketPinUp, &SocketPinDn}) {
    ExpectRect(*p, -85.5, -49, 85.5, 49);
    EXPECT_TRUE(p->Design);
    EXPECT_EQ(p->Radius, 4);
    EXPECT_EQ(p->Len, 50);
    EXPECT_EQ(p->Code, 31003);
  }
}

TEST_F(DieSocketSelect, NoSetWhenNoRowReachesThePlate)
{
  Catalogue.Use({StrongSets()});
  Slab.DnThickness = 30;  // thicker than every set's lower plate
  EXPECT_FALSE(DieCfg.SelectSocket(false));
  EXPECT_EQ(Slab.RU.x, 85);
  EXPECT_EQ(SlabPress.Thickness, 16);
  Slab.DnThickness = 28;
  Slab.LD.x = -116;  // 201 wide: wider than every set
  EXPECT_FALSE(DieCfg.SelectSocket(false));
  EXPECT_EQ(Slab.LD.x, -116);
}

TEST_F(DieSocketSelect, ByRuleOrWithoutStandardSet)
{
  Catalogue.Use({StrongSets()});
  TypeSocket = 0;
  EXPECT_FALSE(DieCfg.SelectSocket(false));
  EXPECT_TRUE(Base.Type.Is(0));
  EXPECT_EQ(Slab.RU.x, 85);

  TypeSocket = 1;
  for (Integer kind : {tpdDn, tpdBend}) {
    TypePressDetail = kind;
    EXPECT_FALSE(DieCfg.SelectSocket(false)) << kind;
    EXPECT_EQ(Slab.RU.x, 85) << kind;
  }
}

TEST_F(DieSocketSelect, BothPadsTakeTheOutlineOnlyAndDesignByRule)
{
  Catalogue.Use({{40, ColumnsOf<TSocketUpDn_15861_81>(),
                  {Values(TSocketUpDn_15861_81{.L = 180, .B = 210, .T1 = 24, .T2 = 30, .T3 = 18})}}});
  TypePressDetail = tpdUpDn;
  EXPECT_FALSE(DieCfg.SelectSocket(false));
  ExpectRect(Slab, -105, -90, 105, 90);
  EXPECT_EQ(Slab.DnThickness, 28);  // the thicknesses are the rule design's
  EXPECT_EQ(Slab.UpThickness, 30);
}

TEST_F(DieSocketSelect, UpperPadTakesItsThicknessesBoltsAndFasteners)
{
  Catalogue.Use({{41, ColumnsOf<TSocketUp_15861_81>(),
                  {Values(TSocketUp_15861_81{.L = 160, .B = 200, .T1 = 26, .T2 = 28, .T3 = 22, .T4 = 16, .T5 = 6,
                                             .BUd = 8, .BUl = 70, .DSc1 = 1, .DSc2 = 2, .DSl = 27, .PUd = 6,
                                             .PUl = 90, .PDd = 8, .PDl = 50, .BDd = 8, .BDl = 80, .A = 110,
                                             .A1 = 170, .A2 = 120, .l = 12})}},
                 Screws(), Pins(), DistBolts()});
  TypePressDetail = tpdUp;
  testdie::SetPresent(dsUpDystVynt, true);
  StampAirStratumThickness = 5;
  SlabPress.RU.x = 90;
  ASSERT_TRUE(DieCfg.SelectSocket(false));
  EXPECT_EQ(Slab.LD.x, -100);
  EXPECT_EQ(Slab.RU.y, 80);
  EXPECT_EQ(Slab.UpThickness, 28);  // T2
  EXPECT_EQ(Slab.DnThickness, 26);  // T1
  EXPECT_EQ(Bufer.UpThickness, 22);
  EXPECT_EQ(UpSpring.Height, 22);
  EXPECT_EQ(StampPuansonUpThickness, 16);
  EXPECT_EQ(PlateUpThickness, 6);
  EXPECT_EQ(SlabPress.Thickness, 0);
  EXPECT_EQ(StampAirStratumThickness, 0);
  EXPECT_EQ(SlabPress.RU.x, 90);  // no rigid stripper in this set
  // The bolt row with shank length 25 (the last not above 27) of group 1.
  EXPECT_TRUE(UpDistBolt.Design);
  EXPECT_EQ(UpDistBolt.Code, 39002);
  EXPECT_EQ(UpDistBolt.Len, 25 + 10 + 12);
  EXPECT_EQ(SocketScrewUp.LD.x, -85);
  EXPECT_EQ(SocketScrewDn.RU.y, 60);
  EXPECT_EQ(SocketPinUp.LD.y, -72);
  EXPECT_EQ(SocketPinDn.RU.y, 72);
  EXPECT_EQ(SocketScrewUp.Len, 70 + 8);
  EXPECT_EQ(SocketScrewDn.Len, 80 + 8);
  EXPECT_EQ(SocketPinUp.Len, 90);
  EXPECT_EQ(SocketPinUp.Radius, 3);
  EXPECT_EQ(SocketPinDn.Len, 50);
}

// ---- Standard block ---------------------------------------------------------------------------

/// A stack of 121 mm: upper part 5 + 18 + 20 + 0 + stroke 7 + gap 20 +
/// stripper 18, then the rail 5 over the rigid stripper and a 28 mm plate.
class DieBaseSelect : public DieSetDesign
{
protected:
  void SetUp() override
  {
    DieSetDesign::SetUp();
    Base.Type = 1;
    TypePlaceColumn = tpcTwoDiagonal;
    PlateUpThickness = 5;
    StampPuansonUpThickness = 18;
    Bufer.UpThickness = 20;
    Slab.UpThickness = 0;
    DieLenMove = 7;
    StampAirStratumThickness = 20;
    SlabPress.Thickness = 18;
    PlaneDirect.Thickness = 5;
    Slab.DnThickness = 28;
    Bufer.DnThickness = StampPuansonDnThickness = PlateDnThickness = 0;
    UpDistBolt.Len = 60;
    UpDistBolt.CollarHeight = 10;
    UpDistBolt.ThreadLen = 12;
  }
};

TEST_F(DieBaseSelect, DiagonalBlockWithItsPillarsBushesAndBase)
{
  Catalogue.Use({DiagonalBlocks(), LeaderPins(), Bushes(), DiagonalBases()});
  ASSERT_TRUE(DieCfg.SelectBase(false, 160, 200));
  EXPECT_EQ(Base.DnThickness, 40);
  EXPECT_EQ(Base.UpThickness, 36);
  EXPECT_EQ(UpDistBolt.DepthHole, 41);  // 36 - 60 + 10 + 5 + 18 + 20 + 12
  EXPECT_EQ(ColumnDirect.Radius, 10);
  EXPECT_EQ(ColumnDirect.OFRadius, 10);
  EXPECT_EQ(ColumnDirect.FRadius, 10);
  EXPECT_EQ(ColumnDirect.CollarRadius, 10);
  EXPECT_EQ(ColumnDirect.FLen, 39);
  EXPECT_EQ(ColumnDirect.Len, 161);  // the pillar's 200 less the fitted 39
  EXPECT_EQ(ColumnPlug.Radius, 16);
  EXPECT_EQ(ColumnPlug.LPRadius, 10);
  EXPECT_EQ(ColumnPlug.CollarRadius, 17);
  EXPECT_EQ(ColumnPlug.Len, 56);
  EXPECT_EQ(Base.BP.B13110.L, 160);
  EXPECT_EQ(Base.BP.B13110.B, 200);
  EXPECT_EQ(Base.BP.B13110.A, 150);
  EXPECT_EQ(Base.BP.B13110.m, 9.5);
  ExpectRect(ColumnDirect, -120, -100, 120, 100);
  EXPECT_EQ(PlugSlabUp.Radius, 0);  // the pad bushes are not the block's
}

TEST_F(DieBaseSelect, BlockWithPillarsAtOneSide)
{
  Catalogue.Use({{55, ColumnsOf<TBlock_13125_83>(),
                  {Values(TBlock_13125_83{.L = 160, .B = 200, .d = 25, .Hm = 130, .h = 45, .h1 = 38, .A = 150,
                                          .A1 = 30, .LPc1 = 5001, .LPc2 = 1, .LPBc1 = 5201, .LPBc2 = 1})}},
                 LeaderPins(), Bushes(),
                 // c1, c2, L, B, H, ..., m (15 columns)
                 {48, ColumnsOf<TBase_13112_83_1>(),
                  {{0, 0, 150, 190, 45}, {0, 0, 160, 200, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}}}});
  TypePlaceColumn = tpcTwoRight;
  ASSERT_TRUE(DieCfg.SelectBase(false, 160, 200));
  EXPECT_EQ(Base.DnThickness, 45);
  EXPECT_EQ(Base.UpThickness, 38);
  EXPECT_EQ(Base.BP.B13112_1.L, 160);
  EXPECT_EQ(Base.BP.B13112_1.m, 7);
  ExpectRect(ColumnDirect, -70, -75, -70, 75);  // A1 from the block's left edge
  EXPECT_DOUBLE_EQ(ColumnDirect.Radius, 12.5);  // the block's d over the pillar row's
  EXPECT_EQ(ColumnDirect.OFRadius, 8);
  EXPECT_EQ(ColumnDirect.Len, 180 - 44);
  for (const TStampLeaderPinBushing* b : {&PlugSlabUp, &PlugSlabDn}) {
    EXPECT_EQ(b->Radius, 16);
    EXPECT_EQ(b->LPRadius, 10);
    EXPECT_EQ(b->Len, 56);
  }
}

TEST_F(DieBaseSelect, NothingTakenWithoutBlockOrBase)
{
  Catalogue.Use({DiagonalBlocks(), LeaderPins(), Bushes()});
  Base.BP.P[0] = 77;
  Base.DnThickness = 52;
  UpDistBolt.DepthHole = 3;
  ColumnPlug.Radius = 12;
  // A block without a base row is not taken: nothing of it stays behind.
  EXPECT_FALSE(DieCfg.SelectBase(false, 160, 200));
  EXPECT_EQ(Base.BP.P[0], 77);
  EXPECT_EQ(Base.DnThickness, 52);
  EXPECT_EQ(UpDistBolt.DepthHole, 3);
  EXPECT_EQ(ColumnPlug.Radius, 12);

  Catalogue.Use({DiagonalBlocks(), LeaderPins(), Bushes(), DiagonalBases()});
  PlaneDirect.Thickness = 25;  // a stack of 141 is higher than the block
  EXPECT_FALSE(DieCfg.SelectBase(false, 160, 200));
  testdie::SetPresent(dsPryzymZorstkyj, false);  // the rail counts only over the rigid stripper
  EXPECT_TRUE(DieCfg.SelectBase(false, 160, 200));

  Base.DnThickness = 52;
  for (Integer place : {tpcNoColumn, tpcTwoColumn, tpcTwoBehind, tpcFourColumn}) {
    TypePlaceColumn = place;
    EXPECT_FALSE(DieCfg.SelectBase(false, 160, 200)) << place;
  }
  TypePlaceColumn = tpcTwoDiagonal;
  Base.Type = 0;
  EXPECT_FALSE(DieCfg.SelectBase(false, 160, 200));
  EXPECT_EQ(Base.DnThickness, 52);
}

// ---- Pillars, bushes and base by rule ---------------------------------------------------------

struct TBaseCase {
  Real Left, Bottom, Right, Top;  // plate
  Integer Place, Fix;
  Real TailX, TailY;
  Real BaseLeft, BaseRight, PillarLeft, PillarRight, PillarBottom, PillarTop;
  Real Radius, PlugRadius, PlugCollar;
};

TEST_F(DieSetDesign, PillarsBushesAndBaseByRule)
{
  Catalogue.Use({});
  const TBaseCase cases[] = {
      // half area 13500: pillar 8, bush 13, collar 15; base -150..157 (to 155)
      {-90, -75, 90, 75, 1, 0, 7.4, -3.6, -150, 155, -125, 130, -4, -4, 8, 13, 15},
      // the offset on the left: -150 - 7.4 = -157.4, nearest -157, to -155
      {-90, -75, 90, 75, 1, 0, -7.4, 2.5, -155, 150, -130, 125, 3, 3, 8, 13, 15},
      // 200 x 200 (half area 20000): pillar 10, bush 15, collar 17
      {-100, -100, 100, 100, 2, 0, 0, 0, -165, 165, -138, 138, 73, 73, 10, 15, 17},
      {-100, -100, 100, 100, 3, 0, 0, 0, -165, 165, -138, 138, -73, 73, 10, 15, 17},
      // beyond the table's last key its last row; the places 127.5 taken away from zero
      {-250, -200, 250, 200, 5, 0, 0, 0, -405, 405, -332.5, 332.5, -128, 128, 45, 60, 62.5},
  };
  for (const TBaseCase& c : cases) {
    SCOPED_TRACE(c.Left * 1000 + c.Place);
    Slab.LD = {c.Left, c.Bottom};
    Slab.RU = {c.Right, c.Top};
    TypePlaceColumn = c.Place;
    FixColumn = c.Fix;
    Tail.X = c.TailX;
    Tail.Y = c.TailY;
    DieCfg.DesignBaseStamp(false);
    EXPECT_EQ(ColumnDirect.Radius, c.Radius);
    EXPECT_EQ(ColumnPlug.Radius, c.PlugRadius);
    EXPECT_EQ(ColumnPlug.CollarRadius, c.PlugCollar);
    EXPECT_EQ(ColumnPlug.LPRadius, c.Radius);
    ExpectRect(Base, c.BaseLeft, c.Bottom, c.BaseRight, c.Top);
    ExpectRect(ColumnDirect, c.PillarLeft, c.PillarBottom, c.PillarRight, c.PillarTop);
  }
}

TEST_F(DieSetDesign, PillarSizesAndPadBushes)
{
  Catalogue.Use({});
  Slab.LD = {-90, -75};
  Slab.RU = {90, 75};
  TypePlaceColumn = tpcTwoColumn;
  FixColumn = 0;
  ColumnDirect.OFLen = ColumnDirect.ThreadRadius = ColumnDirect.ThreadLen = ColumnDirect.Key = 3;
  ColumnDirect.CollarHeight = 9;
  ColumnPlug.Len = 44;
  DieCfg.DesignBaseStamp(false);
  EXPECT_EQ(ColumnDirect.OFLen, 0);
  EXPECT_EQ(ColumnDirect.OFRadius, 8);
  EXPECT_EQ(ColumnDirect.FRadius, 8);
  EXPECT_EQ(ColumnDirect.ThreadRadius, 0);
  EXPECT_EQ(ColumnDirect.ThreadLen, 0);
  EXPECT_EQ(ColumnDirect.Key, 0);
  EXPECT_EQ(ColumnDirect.CollarHeight, 0);
  EXPECT_EQ(ColumnDirect.CollarRadius, 8);
  for (const TStampLeaderPinBushing* b : {&PlugSlabUp, &PlugSlabDn}) {
    EXPECT_EQ(b->Radius, 13);
    EXPECT_EQ(b->LPRadius, 8);
    EXPECT_EQ(b->CollarRadius, 15);
    EXPECT_EQ(b->Len, 44);
  }

  FixColumn = 2;  // fixed by clamps: a collar for them
  DieCfg.DesignBaseStamp(false);
  EXPECT_DOUBLE_EQ(ColumnDirect.CollarHeight, 6.3);
  EXPECT_EQ(ColumnDirect.CollarRadius, 12);

  // Without pillars the base only overhangs the plate by 25 (to 5 mm).
  TypePlaceColumn = tpcNoColumn;
  Slab.LD.x = -92;
  ColumnDirect.LD.y = 11;
  DieCfg.DesignBaseStamp(false);
  EXPECT_EQ(Base.LD.x, -115);  // -117
  EXPECT_EQ(Base.RU.x, 115);
  EXPECT_EQ(ColumnDirect.LD.x, -115 + 10 + 15);
  EXPECT_EQ(ColumnDirect.LD.y, 11);

  // A rebuild only keeps the bush around the pillar.
  ColumnDirect.Radius = 14;
  ColumnPlug.Radius = 15;
  DieCfg.DesignBaseStamp(true);
  EXPECT_EQ(ColumnPlug.Radius, 18);
  EXPECT_EQ(ColumnPlug.CollarRadius, 23);
  ColumnDirect.Radius = 5;
  DieCfg.DesignBaseStamp(true);
  EXPECT_EQ(ColumnPlug.Radius, 18);
  EXPECT_EQ(Base.LD.x, -115);
}

// ---- The stack --------------------------------------------------------------------------------

/// A rigid stripper die with guide pillars of radius 8 on a 28 mm lower die
/// plate and a 1.5 mm sheet: upper punches only, the left rail and the rigid
/// stripper present, no upper die plate.
class DieStack : public DieSetDesign
{
protected:
  void SetUp() override
  {
    DieSetDesign::SetUp();
    Catalogue.Use({});
    TypePressDetail = tpdStrong;
    TypePlaceColumn = tpcTwoColumn;
    Slab.DnThickness = 28;
    DetailThickness = 1.5;
    ColumnDirect.Radius = 8;
    UpDistBolt.DepthHole = DnDistBolt.DepthHole = 0;
    vUpPuanson = true;
    vDnPuanson = false;
    testdie::SetPresent(dsMatrytsyaUp, false);
    testdie::SetPresent(dsPryzymZorstkyj, true);
    testdie::SetPresent(dsPlankaNapravlyauchaLiva, true);
    K_DieLenMove = 0.6;
  }
};

TEST_F(DieStack, RigidStripperStackAndLengths)
{
  EXPECT_TRUE(DieCfg.DesignStampThickness(false));  // the flange shank is sized
  EXPECT_EQ(Base.DnThickness, 38);  // 42 to 40, less 2
  EXPECT_EQ(PlaneDirect.Thickness, 5);
  EXPECT_EQ(Bufer.UpThickness, 0);
  EXPECT_EQ(Bufer.DnThickness, 0);
  EXPECT_EQ(Slab.UpThickness, 0);
  EXPECT_EQ(UpSpring.Height, 0);
  EXPECT_EQ(DnSpring.Height, 0);
  EXPECT_EQ(StampPuansonUpThickness, 18);
  EXPECT_EQ(PlateUpThickness, 5);
  EXPECT_EQ(StampPuansonDnThickness, 0);
  EXPECT_EQ(PlateDnThickness, 0);
  EXPECT_EQ(SlabPress.Thickness, 18);
  EXPECT_EQ(StampAirStratumThickness, 20);
  EXPECT_EQ(DieLenMove, 7);  // 6.5 rounded away from zero
  EXPECT_EQ(Base.UpThickness, 28);
  EXPECT_EQ(ColumnPlug.Len, 62);
  EXPECT_EQ(ColumnPlug.CollarHeight, 35);
  EXPECT_EQ(ColumnPlug.FLen, 27);
  EXPECT_EQ(ColumnPlug.LPLen, 27);
  EXPECT_EQ(PlugSlabDn.LPLen, 27);
  EXPECT_EQ(PlugSlabDn.FLen, 27);
  EXPECT_EQ(PlugSlabDn.Len, 45);
  EXPECT_DOUBLE_EQ(PlugSlabDn.CollarHeight, 6.3);
  EXPECT_EQ(PlugSlabUp.Len, 17);
  EXPECT_EQ(UpDistBolt.Len, 50);
  EXPECT_EQ(DnDistBolt.Len, 37);
  EXPECT_EQ(SocketScrewUp.Len, 45);
  EXPECT_EQ(SocketScrewDn.Len, 74.5);  // 38 + 18 + 28 - head 8.5 - 1; no screw family
  EXPECT_EQ(SocketPinUp.Len, 45);
  EXPECT_EQ(SocketPinDn.Len, 85);
  EXPECT_EQ(StampThickness, 160);  // closed: the stroke does not count
  EXPECT_EQ(ColumnDirect.FLen, 37);
  EXPECT_EQ(ColumnDirect.Len, 118);
  EXPECT_EQ(K_DieLenMove, 0.6);

  // A rebuild at full opening: the lengths from the stored (edited)
  // thicknesses, which it does not design again.
  K_DieLenMove = 1;
  Slab.DnThickness = 40;
  Base.UpThickness = 30;
  EXPECT_TRUE(DieCfg.DesignStampThickness(true));
  EXPECT_EQ(Base.DnThickness, 38);
  EXPECT_EQ(Base.UpThickness, 30);
  EXPECT_EQ(StampThickness, 181);  // 160, 2 more upper base, 12 more plate, the stroke 7
  EXPECT_EQ(ColumnDirect.Len, 139);
  EXPECT_EQ(ColumnPlug.FLen, 29);
  EXPECT_EQ(ColumnPlug.Len, 62);  // the full design's
  EXPECT_EQ(PlugSlabDn.Len, 57);
  EXPECT_EQ(K_DieLenMove, 1);
  Base.UpThickness = 28;
  Slab.DnThickness = 28;
  DieCfg.DesignStampThickness(true);
  EXPECT_EQ(StampThickness, 167);
  EXPECT_EQ(ColumnDirect.Len, 125);
}

TEST_F(DieStack, ShutHeightAgainstTheChosenPress)
{
  const Integer Was = PressMachins.Current;
  DieCfg.DesignStampThickness(false);
  EXPECT_EQ(DieCfg.ShutHeight(), 160);  // the closed stack of RigidStripperStackAndLengths
  // Open, the die is higher; its shut height is not.
  K_DieLenMove = 1;
  DieCfg.DesignStampThickness(true);
  EXPECT_EQ(StampThickness, 167);
  EXPECT_EQ(DieCfg.ShutHeight(), 160);

  const struct {
    Integer Press;
    const char* Fault;
  } cases[] = {
      // КД2318А closes 106 to 138: 160 does not go in.
      {0, "Закрытая высота штампа 160 мм больше наибольшей закрытой высоты пресса КД2318А (106-138 мм): "
          "штамп не входит в пресс"},
      {2, ""},  // К2124: 145 to 200
      // КА3732 closes 290 to 490: a plate of 130 under the die.
      {12, "Закрытая высота штампа 160 мм меньше наименьшей закрытой высоты пресса КА3732 (290-490 мм): "
           "нужна подкладная плита толщиной не менее 130 мм"},
  };
  for (const auto& c : cases) {
    PressMachins.Current = c.Press;
    EXPECT_EQ(DieCfg.PressFault().toUtf8(), c.Fault) << c.Press;
  }
  PressMachins.Current = Was;
}

TEST_F(DieStack, StripperWithoutPillarsIsDoubled)
{
  TypePlaceColumn = tpcNoColumn;
  DieCfg.DesignStampThickness(false);
  EXPECT_EQ(SlabPress.Thickness, 36);
}

TEST_F(DieStack, CatalogueRowsForBoltsScrewAndPin)
{
  Catalogue.Use({Pins(), Screws(), DistBolts()});
  for (TDistanceScrew* b : {&UpDistBolt, &DnDistBolt}) {
    b->Radius = 5;
    b->CollarHeight = 10;
    b->ThreadLen = 12;
  }
  SocketPinDn.Radius = 3;
  DieCfg.DesignStampThickness(false);
  // Lower bolt: 38 - 1 + 12 = 49, shank 27: the row of 25.
  EXPECT_EQ(DnDistBolt.Code, 39002);
  EXPECT_EQ(DnDistBolt.Len, 47);
  // Upper bolt: 28 - 1 + 5 + 18 + 12 = 62, shank 40: the longest, 30.
  EXPECT_EQ(UpDistBolt.Code, 39003);
  EXPECT_EQ(UpDistBolt.Len, 52);
  // Lower screw: 74.5 - 8.5 = 66 under the head asks for the next longer, 70.
  EXPECT_EQ(SocketScrewDn.Code, 33002);
  EXPECT_EQ(SocketScrewDn.Len, 78);
  // Lower pin: 85 asks for the longest not above it, 80.
  EXPECT_EQ(SocketPinDn.Code, 31001);
  EXPECT_EQ(SocketPinDn.Len, 80);
  EXPECT_EQ(SocketPinUp.Len, 45);  // the upper pin is not looked up
}

TEST_F(DieStack, UpperPadStrokeAndGap)
{
  TypePressDetail = tpdUp;
  vUpPress = true;
  AddPunch(ppUp, tpCut, 40);
  AddPunch(ppDn, tpCut, 12);
  DieCfg.DesignStampThickness(false);
  EXPECT_EQ(Bufer.UpThickness, 20);
  EXPECT_EQ(Slab.UpThickness, 23);
  EXPECT_EQ(UpSpring.Height, 20);
  EXPECT_EQ(SlabPress.Thickness, 0);
  EXPECT_EQ(DieLenMove, 45);  // the highest punch and 5
  EXPECT_EQ(StampAirStratumThickness, 0);
  EXPECT_EQ(SocketScrewUp.Len, 28 + 5 + 18 - 1);  // the pad's plate does not count
}

TEST_F(DieStack, BendingGapFollowsTheUpperBendingPunch)
{
  TypePressDetail = tpdBend;
  const struct {
    Real Height, Gap, Stroke;
  } cases[] = {{25, 30, 30}, {12, 20, 20}};
  for (const auto& c : cases) {
    DieCfg.Puansons.Clear();
    AddPunch(ppUp, tpBend, c.Height);
    AddPunch(ppDn, tpBend, 8);
    DieCfg.DesignStampThickness(false);
    EXPECT_EQ(StampAirStratumThickness, c.Gap) << c.Height;
    EXPECT_EQ(DieLenMove, c.Stroke) << c.Height;
    EXPECT_EQ(SlabPress.Thickness, 0) << c.Height;
  }
}

TEST_F(DieStack, LowerPadRaisesTheLowerPlateAfterTheBase)
{
  TypePressDetail = tpdUpDn;
  vDnPress = true;
  vDnPuanson = true;
  AddPunch(ppDn, tpInsert, 30);
  DieCfg.DesignStampThickness(false);
  EXPECT_EQ(Base.DnThickness, 38);   // from the plate of 28
  EXPECT_EQ(Slab.DnThickness, 40);   // the insert 30 and 10
  EXPECT_EQ(Bufer.DnThickness, 20);
  EXPECT_EQ(DnSpring.Height, 20);
  EXPECT_EQ(StampPuansonDnThickness, 18);  // the lower holder is present
  EXPECT_EQ(PlateDnThickness, 5);
  testdie::SetPresent(dsPuansonotrymachDn, false);
  DieCfg.DesignStampThickness(false);
  EXPECT_EQ(StampPuansonDnThickness, 0);
  EXPECT_EQ(PlateDnThickness, 5);
}

TEST_F(DieStack, PunchAddedAfterAClearKeepsNoFacesOfTheOldOne)
{
  // A punch on the top face of a disc 50 high: its box comes from the face,
  // flat at z = 50.
  p7kmath::Held<PkSolid> disc(p7kmath::Cylinder(0, 0, 5, 0, 50));
  TPuanson& old = AddPunch(ppDn, tpInsert, 0);
  old.AEntity.Add(p7kmath::FaceAtZ(*disc, 50));
  EXPECT_EQ(DieCfg.Puansons.MaxDZ(ppDn, tpInsert), 0);
  // The next punch in the emptied set is 30 high by its own box, not the
  // old one's face.
  DieCfg.Puansons.Clear();
  AddPunch(ppDn, tpInsert, 30);
  EXPECT_EQ(DieCfg.Puansons[0].AEntity.Count, 0);
  EXPECT_EQ(DieCfg.Puansons.MaxDZ(ppDn, tpInsert), 30);
  DieCfg.Puansons.Clear();
}

TEST_F(DieStack, BasesClearTheBoltHoles)
{
  const struct {
    Real Plate, Radius, DnDepth, UpDepth, Dn, Up;
  } cases[] = {
      {28, 10, 0, 0, 38, 28},   // 42 to 40; 26.6 up to 30
      {28, 25, 0, 0, 48, 38},   // the pillar's 50
      {28, 25, 47, 0, 58, 48},  // 48 would leave less than 10 under a 47 deep hole
      {28, 25, 47, 30, 58, 48},
      {28, 25, 47, 46, 58, 58},
  };
  for (const auto& c : cases) {
    Slab.DnThickness = c.Plate;
    ColumnDirect.Radius = c.Radius;
    DnDistBolt.DepthHole = c.DnDepth;
    UpDistBolt.DepthHole = c.UpDepth;
    DieCfg.DesignStampThickness(false);
    EXPECT_EQ(Base.DnThickness, c.Dn) << c.Radius << " " << c.DnDepth << " " << c.UpDepth;
    EXPECT_EQ(Base.UpThickness, c.Up) << c.Radius << " " << c.DnDepth << " " << c.UpDepth;
  }
}

TEST_F(DieStack, RailThicknessFollowsTheSheet)
{
  const struct {
    Real Sheet, Rail;
  } cases[] = {{1.5, 5}, {3.6, 5}, {4, 6}, {5.1, 8}};
  for (const auto& c : cases) {
    DetailThickness = c.Sheet;
    DieCfg.DesignStampThickness(false);
    EXPECT_EQ(PlaneDirect.Thickness, c.Rail) << c.Sheet;
  }
  testdie::SetPresent(dsPlankaNapravlyauchaLiva, false);
  DieCfg.DesignStampThickness(false);
  EXPECT_EQ(PlaneDirect.Thickness, 0);
}

}  // namespace
