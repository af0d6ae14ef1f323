// The die operations' shared frame: identities and single instances, the
// construction values, the common block shape (round trip, version gates,
// damaged blocks leaving every field as it was), the result option of each
// build, the wire-frame strip and the package block with its edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/PluginSource/plDieStripWF.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

namespace {

std::vector<Byte> Reals(std::initializer_list<Real> Values)
{
  std::vector<Byte> B;
  for (Real V : Values) {
    Byte b[8];
    std::memcpy(b, &V, 8);
    B.insert(B.end(), b, b + 8);
  }
  return B;
}

TEST(DieOperations, IdentityAndSingleInstanceOfEveryClass)
{
  struct Row {
    Z3D::TPlugin3D* Op;
    zrapi::BaseOperation3DPlugin* (*Factory)();
    const char* Guid;
    const char* Name;
    Integer Icon;
    zrapi::ERelationType Relation;
  };
  const Row Rows[] = {
      {&TDieAnalysis::Instance(), &TDieAnalysis::PInstance, "{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}", "Анализ", 57348, zrapi::Strong},
      {&TDieMakeStep::Instance(), &TDieMakeStep::PInstance, "{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}", "Шаг трансформации", 57374, zrapi::Strong},
      {&TDieUnBend::Instance(), &TDieUnBend::PInstance, "{BC61EAA6-5824-42C1-A2ED-10219123A53E}", "Разгиб", 57375, zrapi::Strong},
      {&TDieMakeFlat::Instance(), &TDieMakeFlat::PInstance, "{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}", "Расплющить", 57375, zrapi::Strong},
      {&TDieCopyGeom::Instance(), &TDieCopyGeom::PInstance, "{F45E3395-79BD-4407-B946-4A98A773BCC8}", "Копирование геометрии", 57377, zrapi::Strong},
      {&TDieStrip::Instance(), &TDieStrip::PInstance, "{2BD3A225-2947-4222-8331-BF6E8F2B0A66}", "Полоса", 57376, zrapi::Strong},
      {&TDieStripWF::Instance(), &TDieStripWF::PInstance, "{21D9088F-48D8-4BE9-A2CD-0F1D17711CEB}", "WireFrame", 57376, zrapi::Strong},
      {&TDiePuanson::Instance(), &TDiePuanson::PInstance, "{DFC633B1-A6AC-4A65-8774-F4E7A56825EE}", "Пуансон", 57378, zrapi::Strong},
      {&TDieSocket::Instance(), &TDieSocket::PInstance, "{5B0A2883-CB55-4867-8A7E-07E075B907ED}", "Пакет", 57358, zrapi::Indifferent},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Guid);
    EXPECT_EQ(R.Op->UserObjectType.toUtf8(), R.Guid);
    PkUuid u;
    ASSERT_TRUE(u.FromString(R.Guid));
    EXPECT_EQ(R.Op->typeUuid.ToString(), u.ToString());
    EXPECT_EQ(R.Op->Name.toUtf8(), R.Name);
    EXPECT_EQ(R.Op->Icon, R.Icon);
    EXPECT_EQ(R.Op->FontIcon.toUtf8(), "#Stamp");
    EXPECT_EQ(R.Op->RelationType, R.Relation);
    EXPECT_EQ(R.Factory(), static_cast<zrapi::BaseOperation3DPlugin*>(R.Op));
  }
  EXPECT_EQ(&TDieSocket::Instance(), &TDieSocket::Instance());
}

TEST(DieOperations, ConstructionValues)
{
  ResetDieOperations();
  const TDieUnBend& U = TDieUnBend::Instance();
  EXPECT_EQ(U.KNeutralLayer, 0.4);
  EXPECT_EQ(U.FixedAngle, 0);
  EXPECT_TRUE(U.FixedPart);
  EXPECT_TRUE(U.IsReduction);
  const TDieCopyGeom& C = TDieCopyGeom::Instance();
  EXPECT_EQ(C.Mate, TDieCopyGeom::mtStep);
  EXPECT_EQ(C.CountStep, 1);
  EXPECT_TRUE(C.NeedCutOfftheStrip);
  EXPECT_EQ(C.Angle, 0);
  ASSERT_EQ(TDieCopyGeom::eTMate.Count, 2);
  EXPECT_EQ(TDieCopyGeom::eTMate[0].toUtf8(), "по Шагу");
  EXPECT_EQ(TDieCopyGeom::eTMate[1].toUtf8(), "Поверхностью");
  const TDieAnalysis& A = TDieAnalysis::Instance();
  EXPECT_TRUE(A.AZ.x == 0 && A.AZ.y == 0 && A.AZ.z == 0);
  EXPECT_TRUE(TDieStrip::Instance().NeedMakeSolid);
  // The analyser and the configuration are the process's own, shared.
  EXPECT_EQ(&TDieMakeStep::Instance().SDA, &SheetDetailAnalyzer);
  EXPECT_EQ(&TDieUnBend::Instance().SDA, &TDiePuanson::Instance().SDA);
  EXPECT_EQ(&TDieSocket::Instance().Socket, &DieCfg);
  // The package's opening coefficient is the die's.
  const Real Was = K_DieLenMove;
  *TDieSocket::Instance().KLenMove = 0.7;
  EXPECT_EQ(K_DieLenMove, 0.7);
  K_DieLenMove = Was;
}

using DieBlockTest = DieFeatureTest;

TEST_F(DieBlockTest, StepAndUnbendBlocksReadBackFieldForField)
{
  TDieMakeStep& S = TDieMakeStep::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(S);
  S.ARotateAroudAxleY = 12.5;
  S.ARotateAroudAxleX = -3;
  ASSERT_TRUE(S.Store(Core(f)));
  EXPECT_EQ(BlockData(f), Reals({12.5, -3}));
  S.ResetFields();
  ASSERT_TRUE(S.Load(Core(f)));
  EXPECT_EQ(S.ARotateAroudAxleY, 12.5);
  EXPECT_EQ(S.ARotateAroudAxleX, -3);
  EXPECT_EQ(S.GetVersion(), TKmfData::StreamVersion);

  TDieUnBend& U = TDieUnBend::Instance();
  zrapi::IUserObject3DPtr g = AddFeature(U);
  U.Thickness = 2;
  U.KNeutralLayer = 0.35;
  U.FixedAngle = 45;
  U.FixedPart = false;
  U.IsReduction = false;
  ASSERT_TRUE(U.Store(Core(g)));
  std::vector<Byte> Expected = Reals({2, 0.35, 45});
  Expected.push_back(0);
  Expected.push_back(0);
  EXPECT_EQ(BlockData(g), Expected);
  U.ResetFields();
  ASSERT_TRUE(U.Load(Core(g)));
  EXPECT_EQ(U.Thickness, 2);
  EXPECT_EQ(U.KNeutralLayer, 0.35);
  EXPECT_EQ(U.FixedAngle, 45);
  EXPECT_FALSE(U.FixedPart);
  EXPECT_FALSE(U.IsReduction);
}

TEST_F(DieBlockTest, AnOlderUnbendBlockIsShorterAndKeepsTheReductionFlag)
{
  TDieUnBend& U = TDieUnBend::Instance();
  zrapi::IUserObject3DPtr g = AddFeature(U);
  std::vector<Byte> Data = Reals({1.5, 0.45, 30});
  Data.push_back(0);  // FixedPart; no reduction flag before version 80
  WriteBlock(g, 79, Data);
  U.IsReduction = false;
  ASSERT_TRUE(U.Load(Core(g)));
  EXPECT_EQ(U.Thickness, 1.5);
  EXPECT_EQ(U.KNeutralLayer, 0.45);
  EXPECT_EQ(U.FixedAngle, 30);
  EXPECT_FALSE(U.FixedPart);
  EXPECT_FALSE(U.IsReduction);
  EXPECT_EQ(U.GetVersion(), 79);
}

TEST_F(DieBlockTest, MissingOrCutShortBlocksLeaveEveryField)
{
  TDieMakeStep& S = TDieMakeStep::Instance();
  TDieUnBend& U = TDieUnBend::Instance();
  auto Mark = [&] {
    S.ARotateAroudAxleY = 7;
    S.ARotateAroudAxleX = 8;
    U.Thickness = 9;
    U.KNeutralLayer = 0.9;
    U.FixedAngle = 99;
    U.FixedPart = false;
    U.IsReduction = false;
    for (Z3D::TPlugin3D* Op : Ops)
      Op->Version = 55;
  };
  auto Marked = [&] {
    EXPECT_EQ(S.ARotateAroudAxleY, 7);
    EXPECT_EQ(S.ARotateAroudAxleX, 8);
    EXPECT_EQ(U.Thickness, 9);
    EXPECT_EQ(U.KNeutralLayer, 0.9);
    EXPECT_EQ(U.FixedAngle, 99);
    EXPECT_FALSE(U.FixedPart);
    EXPECT_FALSE(U.IsReduction);
    for (Z3D::TPlugin3D* Op : Ops)
      EXPECT_EQ(Op->Version, 55);
  };
  Mark();
  // No block at all, for every class.
  for (Z3D::TPlugin3D* Op : Ops) {
    SCOPED_TRACE(Op->UserObjectType.toUtf8());
    zrapi::IUserObject3DPtr f = AddFeature(*Op);
    EXPECT_FALSE(Op->Load(Core(f)));
  }
  Marked();
  // 12 of the step's 16 bytes; 20 of the unbend's 26.
  zrapi::IUserObject3DPtr f = AddFeature(S);
  std::vector<Byte> Step = Reals({1, 2});
  Step.resize(12);
  WriteBlock(f, 97, Step);
  EXPECT_FALSE(S.Load(Core(f)));
  zrapi::IUserObject3DPtr g = AddFeature(U);
  std::vector<Byte> Unbend = Reals({1, 0.3, 5});
  Unbend.resize(20);
  WriteBlock(g, 97, Unbend);
  EXPECT_FALSE(U.Load(Core(g)));
  // At version 79 the unbend block needs 25 bytes: 24 are damage too.
  std::vector<Byte> Old = Reals({1, 0.3, 5});
  WriteBlock(g, 79, Old);
  EXPECT_FALSE(U.Load(Core(g)));
  Marked();
}

TEST_F(DieBlockTest, EachBuildSetsItsResultOptionAndRereadsItsBlock)
{
  struct Case {
    Z3D::TPlugin3D* Op;
    int Option;
  };
  // The strip needs a body and an analysis to build, and the unbend without
  // faces reports them lost: both are tested with their builds. The step
  // finds the analysis before it but no source body, and stops there; the
  // flat blank without a body and the copy without a strip report them lost
  // and set nothing.
  const Case Cases[] = {
      {&TDieAnalysis::Instance(), 1}, {&TDieMakeStep::Instance(), -1},
      {&TDieMakeFlat::Instance(), -1}, {&TDieCopyGeom::Instance(), -1}, {&TDiePuanson::Instance(), 0},
      {&TDieSocket::Instance(), -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Op->UserObjectType.toUtf8());
    zrapi::IUserObject3DPtr f = AddFeature(*C.Op);
    ASSERT_TRUE(C.Op->Store(Core(f)));
    ASSERT_TRUE(f->Update());
    EXPECT_EQ(ResultOption(f), C.Option);
    // A punch without faces, a flat blank without its face, and a copy and
    // a package without a strip say so.
    if (C.Op != &TDiePuanson::Instance() && C.Op != &TDieCopyGeom::Instance() && C.Op != &TDieMakeFlat::Instance() &&
        C.Op != &TDieSocket::Instance()) {
      EXPECT_TRUE(Errors(f).empty()) << (Errors(f).empty() ? "" : Errors(f)[0]);
    }
  }
  // The host journals each call with its value, in the features' order.
  J().Clear();
  ASSERT_TRUE(host.RebuildDocument(doc.Get()));
  std::vector<std::string> Values;
  for (const zrapi::JournalEntry& E : J().Find("IfUserObjectOperation3D", "SetResultOption"))
    Values.push_back(E.Values.at(0));
  EXPECT_EQ(Values, (std::vector<std::string>{"true", "false"}));

  // A rebuild reads the feature's own block, whatever the instance held.
  TDieMakeStep& S = TDieMakeStep::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(S);
  const zrapi::WrapSomething w = Core(f);
  Z3D::TReferences R;
  R.Init(w);
  R.Set(0, zrapi::IModelObjectPtr(Sheet));
  R.Unbind();
  S.ARotateAroudAxleY = 4;
  ASSERT_TRUE(S.Store(Core(f)));
  S.ARotateAroudAxleY = 11;
  ASSERT_TRUE(f->Update());
  EXPECT_EQ(S.ARotateAroudAxleY, 4);
}

TEST_F(DieBlockTest, ABlockThatCannotBeReadStopsTheRebuildWithItsReasonAndKeepsTheResults)
{
  auto ResultCount = [](const zrapi::IUserObject3DPtr& u) {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u).object);
    return r->GetResult().size();
  };
  auto Refusal = [](const Z3D::TPlugin3D& Op, const std::string& Why) {
    return Op.Name.toUtf8() + ": блок параметров повреждён: " + Why;
  };
  // Where a stored count of each block stands (none in the blocks of plain
  // values): the punch's list of faces after its base's kind and 20 reals,
  // the strip's outline after its layout's kind, the registry's edit list in
  // the package's block.
  auto CountAt = [](const Z3D::TPlugin3D* Op, const std::vector<Byte>& Block) -> std::size_t {
    if (Op == &TDiePuanson::Instance())
      return 4 + 20 * 8;
    if (Op == &TDieStrip::Instance()) {
      TKmfData T;
      TDieStrip::Instance().SDA.PlaceDetails.Type.toStream(T);
      return T.CountDataBufer;
    }
    if (Op == &TDieSocket::Instance()) {
      TKmfData R;
      Registrator.toStream(R);
      return Block.size() - R.CountDataBufer + 8;
    }
    return 0;
  };
  std::vector<zrapi::IUserObject3DPtr> Features;
  for (Z3D::TPlugin3D* Op : Ops) {
    SCOPED_TRACE(Op->Name.toUtf8());
    zrapi::IUserObject3DPtr f = AddFeature(*Op);
    ASSERT_TRUE(Op->Store(Core(f)));
    ASSERT_TRUE(f->Update());
    Features.push_back(f);
    const std::vector<Byte> Good = BlockData(f);
    const std::size_t Results = ResultCount(f);
    struct Damage {
      const char* What;
      Integer Version;
      std::vector<Byte> Data;
      std::string Why;  // empty: a bad count, whose words depend on the reader
    };
    std::vector<Damage> Damages = {
        {"cut short", 97, std::vector<Byte>(Good.begin(), Good.begin() + 3), "данные обрываются на байте 3"},
        {"newer version", TKmfData::StreamVersion + 1, Good,
         "неизвестная версия блока " + std::to_string(TKmfData::StreamVersion + 1)},
        {"version -1", -1, Good, "неизвестная версия блока -1"},
        {"a header before headers", 2, Good, "неизвестная версия блока 2"},
    };
    if (const std::size_t At = CountAt(Op, Good)) {
      std::vector<Byte> Huge = Good;
      const Integer Count = 0x7FFFFFFF;
      std::memcpy(Huge.data() + At, &Count, 4);
      Damages.push_back({"a huge count", 97, Huge, ""});
    }
    for (const Damage& D : Damages) {
      SCOPED_TRACE(D.What);
      WriteBlock(f, D.Version, D.Data);
      TMessageLog Log;
      f->Update();
      const std::vector<std::string> E = Errors(f);
      ASSERT_EQ(E.size(), 1u);
      if (D.Why.empty())
        EXPECT_EQ(E[0].rfind(Refusal(*Op, ""), 0), 0u) << E[0];
      else
        EXPECT_EQ(E[0], Refusal(*Op, D.Why));
      EXPECT_NE(std::find(Log.Texts.begin(), Log.Texts.end(), E[0]), Log.Texts.end());
      EXPECT_EQ(ResultCount(f), Results);
    }
    WriteBlock(f, 97, Good);
    ASSERT_TRUE(f->Update());
  }
  // A damaged analysis stops every die feature after it that reads it,
  // each naming the analysis's block; the box shows once, for the analysis.
  std::vector<Byte> Cut = BlockData(Features[0]);
  Cut.resize(5);
  WriteBlock(Features[0], 97, Cut);
  TMessageLog Log;
  ASSERT_TRUE(host.RebuildDocument(doc.Get()));
  const std::string Analysis = Refusal(TDieAnalysis::Instance(), "данные обрываются на байте 5");
  EXPECT_EQ(Log.Texts, std::vector<std::string>{Analysis});
  for (std::size_t i = 0; i < Ops.size(); ++i) {
    SCOPED_TRACE(Ops[i]->Name.toUtf8());
    const Boolean Reads = Ops[i] == &TDieMakeStep::Instance() || Ops[i] == &TDieCopyGeom::Instance() ||
                          Ops[i] == &TDieStrip::Instance() || Ops[i] == &TDiePuanson::Instance() ||
                          Ops[i] == &TDieSocket::Instance();
    if (i == 0 || Reads) {
      EXPECT_EQ(Errors(Features[i]), std::vector<std::string>{Analysis});
    }
  }
}

TEST_F(DieBlockTest, TheWireFrameStripIsUnknownToTheHostAndReportsNoObject)
{
  TDieStripWF& W = TDieStripWF::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(W);
  ASSERT_TRUE(f->Update());
  // The host has no operation of that type: nothing ran.
  EXPECT_EQ(J().Count("Host", "NoOperation"), 1u);
  W.MakeSolid(Core(f));
  EXPECT_EQ(Errors(f), std::vector<std::string>{"Нет обєкта Полоса"});
}

/// A control model announcing the lower die plate's thickness only.
class TPlateModel : public TControlModel
{
public:
  TPlateModel() : TControlModel("Plate.dss", "Plate.ido") {}
  void Announcement(TRegistrator& R) override
  {
    ++Calls;
    R.Announcement(4302, Slab.DnThickness, "Slab.DnThickness", "Толщина матрицы");
  }
  int Calls = 0;
};

class DiePackageTest : public DieFeatureTest
{
protected:
  TPlateModel Model;
  void SetUp() override
  {
    DieFeatureTest::SetUp();
    SetControlModel(&Model);
  }
  void TearDown() override
  {
    SetControlModel(nullptr);
    DieFeatureTest::TearDown();
  }
  static std::vector<Byte> CfgBytes()
  {
    TKmfData S;
    DieCfgToStream(S);
    return std::vector<Byte>(S.Data(), S.Data() + S.CountDataBufer);
  }
};

TEST_F(DiePackageTest, StoreAnnouncesFirstAndWritesTheConfiguration)
{
  ASSERT_TRUE(Registrator.Empty());
  TDieSocket& P = TDieSocket::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(P);
  Slab.DnThickness = 40;
  K_DieLenMove = 0.25;
  ASSERT_TRUE(P.Store(Core(f)));
  EXPECT_EQ(Model.Calls, 1);
  EXPECT_NE(Registrator.Get(4302), nullptr);
  EXPECT_EQ(BlockData(f), CfgBytes());

  // Storing again announces nothing more.
  ASSERT_TRUE(P.Store(Core(f)));
  EXPECT_EQ(Model.Calls, 1);

  Slab.DnThickness = 0;
  K_DieLenMove = 0;
  ASSERT_TRUE(P.Load(Core(f)));
  EXPECT_EQ(Slab.DnThickness, 40);
  EXPECT_EQ(K_DieLenMove, 0.25);
}

TEST_F(DiePackageTest, TheUsersEditWinsOverTheStoredValue)
{
  TDieSocket& P = TDieSocket::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(P);
  Model.Announcement(Registrator);
  Slab.DnThickness = 32;
  Registrator.MarkEdit(&Slab.DnThickness);
  ASSERT_TRUE(P.Store(Core(f)));
  // The configuration in the block holds the design rules' 40; the edit 32.
  // The lower die plate's thickness is the eighth value of the plate's
  // record (its code and flag first), which starts at byte 120.
  std::vector<Byte> Block = BlockData(f);
  const Real Designed = 40;
  std::memcpy(Block.data() + 120 + 4 + 1 + 6 * 8, &Designed, 8);
  WriteBlock(f, 97, Block);
  Slab.DnThickness = 0;
  ASSERT_TRUE(P.Load(Core(f)));
  EXPECT_EQ(Slab.DnThickness, 32);
}

TEST_F(DiePackageTest, AnUnreadableBlockLeavesTheConfiguration)
{
  TDieSocket& P = TDieSocket::Instance();
  Model.Announcement(Registrator);
  Slab.DnThickness = 32;
  Registrator.MarkEdit(&Slab.DnThickness);
  zrapi::IUserObject3DPtr f = AddFeature(P);
  ASSERT_TRUE(P.Store(Core(f)));
  std::vector<Byte> Block = BlockData(f);

  Slab.DnThickness = 36;
  K_DieLenMove = 0.5;
  const std::vector<Byte> Before = CfgBytes();
  // Cut inside the reals, then inside the registrator's part, then a
  // hostile count at the start of the registrator's part.
  std::vector<std::vector<Byte>> Bad = {std::vector<Byte>(Block.begin(), Block.begin() + 20),
                                        std::vector<Byte>(Block.begin(), Block.end() - 3), Block};
  TKmfData RegistratorPart;
  Registrator.toStream(RegistratorPart);
  const std::size_t Reg = Block.size() - RegistratorPart.CountDataBufer;
  Bad[2][Reg + 8] = 0xFF;
  Bad[2][Reg + 9] = 0xFF;
  Bad[2][Reg + 10] = 0xFF;
  Bad[2][Reg + 11] = 0x7F;
  for (const std::vector<Byte>& B : Bad) {
    WriteBlock(f, 97, B);
    EXPECT_FALSE(P.Load(Core(f)));
    EXPECT_EQ(CfgBytes(), Before);
    EXPECT_EQ(Slab.DnThickness, 36);
  }
}

TEST_F(DiePackageTest, AValueOutsideItsFieldsRuleRefusesTheBlockNamingTheField)
{
  constexpr Real Inf = std::numeric_limits<Real>::infinity(), NaN = std::numeric_limits<Real>::quiet_NaN();
  TDieSocket& P = TDieSocket::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(P);
  DetailThickness = 2;
  ZPuansonMatrytsya = 0.1;
  DieCfg.mdx = 3;
  Slab.DnThickness = 36;
  K_DieLenMove = 0.5;
  ASSERT_TRUE(P.Store(Core(f)));
  const std::vector<Byte> Good = BlockData(f), Before = CfgBytes();
  struct Case {
    Real* Field;
    Real Value;
    const char* Name;
    const char* Shown;
  };
  const Case Cases[] = {
      {&DetailThickness, -2, "Толщина детали", "-2"},
      {&DetailThickness, Inf, "Толщина детали", "inf"},
      {&ZPuansonMatrytsya, NaN, "Зазор", "nan"},
      {&ZoneDetail.RU.x, 1e300, "Зона детали", "1e+300"},
      {&DieCfg.mdx, -Inf, "mdx", "-inf"},
      {&Slab.LD.y, NaN, "Матрица", "nan"},
      {&Slab.DnThickness, -36, "Толщина матрицы", "-36"},
      {&SlabPress.Thickness, 1e9, "Толщина съемника", "1e+09"},
      {&PlateDnThickness, -1, "Плитка нижняя", "-1"},
      {&StampAirStratumThickness, NaN, "Зазор воздушный", "nan"},
      {&DieCfg.LenMove, -5, "Ход", "-5"},
      {&DieCfg.K_LenMove, Inf, "Коэффициент раскрытия", "inf"},
      {&ArraysParameter::R.A[99].Value, NaN, "R", "nan"},
      {&ChaosValue, -std::numeric_limits<Real>::infinity(), "ChaosValue", "-inf"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " = " + C.Shown);
    const Real Was = *C.Field;
    *C.Field = C.Value;
    ASSERT_TRUE(P.Store(Core(f)));
    *C.Field = Was;
    EXPECT_FALSE(P.Load(Core(f)));
    EXPECT_EQ(P.BlockFault.toUtf8(), std::string("недопустимое значение поля \"") + C.Name + "\": " + C.Shown);
    EXPECT_EQ(CfgBytes(), Before);
  }
  // A byte more than the configuration: data left unread.
  std::vector<Byte> Longer = Good;
  Longer.push_back(0);
  WriteBlock(f, 97, Longer);
  EXPECT_FALSE(P.Load(Core(f)));
  EXPECT_EQ(P.BlockFault.toUtf8(), "лишние данные после полей блока: 1 байт с байта " + std::to_string(Good.size()));
  EXPECT_EQ(CfgBytes(), Before);
  // The sound block is taken.
  WriteBlock(f, 97, Good);
  DetailThickness = 0;
  ASSERT_TRUE(P.Load(Core(f))) << P.BlockFault.toUtf8();
  EXPECT_EQ(DetailThickness, 2);
  EXPECT_EQ(K_DieLenMove, 0.5);
}

}  // namespace
