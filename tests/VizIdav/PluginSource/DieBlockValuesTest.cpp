// The values of the die operations' blocks: a block whose lengths are whole
// but whose value breaks its field's rule (a thickness of no sheet, a share
// past 1, a move or an angle that is no number or beyond the model, an index
// outside its table, a count beyond the page's), whose fields leave data
// unread, or that is a header cut short, is refused naming what is wrong,
// and the operation keeps its fields; intact blocks read back as they were
// stored. The blocks of plain fields name the field's byte as well; the
// punch's, the strip's and the geometry copy's records, read by their own
// readers, name the field. (The package's block: DieOperationsTest.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

namespace {

using DieBlockValuesTest = DieFeatureTest;

/// The block's data with the Real or Integer at byte At replaced.
std::vector<Byte> With(std::vector<Byte> Data, std::size_t At, Real V)
{
  std::memcpy(Data.data() + At, &V, sizeof V);
  return Data;
}
std::vector<Byte> WithInteger(std::vector<Byte> Data, std::size_t At, Integer V)
{
  std::memcpy(Data.data() + At, &V, sizeof V);
  return Data;
}

/// Every operation of plain fields stored with sound values: the analysis,
/// the step, the unbend and the flat blank.
void SetSoundFields()
{
  TDieAnalysis& A = TDieAnalysis::Instance();
  A.Move = TVector3D(1, 2, 3);
  A.AZ = TVector3D(0, 0, 1);
  A.ARZ = 90;
  A.ARotateAroudAxleY = 5;
  A.ARotateAroudAxleX = -5;
  A.SDA.StepTransformation = 100;
  A.SDA.PlaceDetails.DeltaY = -150;
  A.SDA.DetailThickness = 2;
  A.SDA.IMaterial = 3;
  TDieMakeStep::Instance().ARotateAroudAxleY = 12.5;
  TDieMakeStep::Instance().ARotateAroudAxleX = -3;
  TDieUnBend& U = TDieUnBend::Instance();
  U.Thickness = 2;
  U.KNeutralLayer = 0.4;
  U.FixedAngle = 45;
  TMakeFlat& MF = TDieMakeFlat::Instance().MF;
  MF.DStep = 3;
  MF.Z = 0;
  MF.ITypeTriangle = 2;
}

TEST_F(DieBlockValuesTest, AValueOutsideItsFieldsRuleRefusesTheBlockNamingTheField)
{
  constexpr Real Inf = std::numeric_limits<Real>::infinity(), NaN = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    Z3D::TPlugin3D* Op;
    std::size_t At;  ///< the field's first byte in the block's data
    Real Value;
    bool Whole;      ///< an Integer field
    const char* Field;
    const char* Shown;
  };
  TDieAnalysis* A = &TDieAnalysis::Instance();
  TDieUnBend* U = &TDieUnBend::Instance();
  TDieMakeStep* S = &TDieMakeStep::Instance();
  TDieMakeFlat* F = &TDieMakeFlat::Instance();
  // The analysis: shift 0, axis 24, turn 48, reversal 56, tilts 57 and 65,
  // step 73, strip offset 81, thickness 89, material 97. The unbend:
  // thickness 0, share 8, angle 16. The step: tilts 0 and 8. The flat
  // blank: grid step 0, limits 8 to 16, Z 21, kind 29.
  const Case Cases[] = {
      {A, 89, -2, false, "Толщина детали", "-2"},
      {A, 89, Inf, false, "Толщина детали", "inf"},
      {A, 89, -1.6e74, false, "Толщина детали", "-1.6e+74"},
      {A, 0, 1e300, false, "Сдвиг X", "1e+300"},
      {A, 40, NaN, false, "Ось Z Z", "nan"},
      {A, 48, 1e9, false, "Поворот", "1e+09"},
      {A, 65, -NaN, false, "Угол RX", "-nan"},
      {A, 73, 0, false, "Шаг трансформации", "0"},
      {A, 97, 66, true, "Материал", "66"},
      {A, 97, -1, true, "Материал", "-1"},
      {U, 0, -2, false, "Толщина детали", "-2"},
      {U, 8, 1.5, false, "K НС", "1.5"},
      {U, 8, -0.000299, false, "K НС", "-0.000299"},
      {U, 16, Inf, false, "Угол", "inf"},
      {S, 8, 1e300, false, "Угол RX", "1e+300"},
      {F, 0, -3, false, "DStep", "-3"},
      {F, 8, -1, true, "Limit", "-1"},
      {F, 21, NaN, false, "Z", "nan"},
      {F, 29, 6, true, "Набор", "6"},
  };
  SetSoundFields();
  std::map<Z3D::TPlugin3D*, zrapi::IUserObject3DPtr> Features;
  std::map<Z3D::TPlugin3D*, std::vector<Byte>> Good;
  for (Z3D::TPlugin3D* Op : {static_cast<Z3D::TPlugin3D*>(A), static_cast<Z3D::TPlugin3D*>(U),
                             static_cast<Z3D::TPlugin3D*>(S), static_cast<Z3D::TPlugin3D*>(F)}) {
    Features[Op] = AddFeature(*Op);
    ASSERT_TRUE(Op->Store(Core(Features[Op])));
    Good[Op] = BlockData(Features[Op]);
    ASSERT_TRUE(Op->Load(Core(Features[Op])));
  }
  ASSERT_EQ(Good[A].size(), 101u);
  ASSERT_EQ(Good[U].size(), 26u);
  ASSERT_EQ(Good[S].size(), 16u);
  ASSERT_EQ(Good[F].size(), 33u);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " = " + C.Shown);
    const zrapi::IUserObject3DPtr& f = Features[C.Op];
    WriteBlock(f, 97, C.Whole ? WithInteger(Good[C.Op], C.At, static_cast<Integer>(C.Value)) : With(Good[C.Op], C.At, C.Value));
    C.Op->Version = 55;
    EXPECT_FALSE(C.Op->Load(Core(f)));
    EXPECT_EQ(C.Op->Version, 55);
    const auto* Fault = dynamic_cast<const DieBlock::TBlockFault*>(C.Op);
    ASSERT_NE(Fault, nullptr);
    EXPECT_EQ(Fault->BlockFault.toUtf8(), std::string("недопустимое значение поля \"") + C.Field + "\" на байте " +
                                              std::to_string(C.At) + ": " + C.Shown);
  }
  // Nothing refused was taken: the fields stand as the sound blocks set them.
  EXPECT_EQ(A->SDA.DetailThickness, 2);
  EXPECT_EQ(A->Move.x, 1);
  EXPECT_EQ(A->SDA.IMaterial, 3);
  EXPECT_EQ(U->Thickness, 2);
  EXPECT_EQ(U->KNeutralLayer, 0.4);
  EXPECT_EQ(S->ARotateAroudAxleX, -3);
  EXPECT_EQ(F->MF.DStep, 3);
  EXPECT_EQ(F->MF.ITypeTriangle, 2);

  // A rebuild of the analysis with a negative sheet stops with the field.
  WriteBlock(Features[A], 97, With(Good[A], 89, -2));
  TMessageLog Log;
  Features[A]->Update();
  EXPECT_EQ(Errors(Features[A]), std::vector<std::string>{"Анализ: блок параметров повреждён: недопустимое значение "
                                                          "поля \"Толщина детали\" на байте 89: -2"});
}

TEST_F(DieBlockValuesTest, ABlockWhoseFieldsDoNotUseItsDataExactlyIsRefused)
{
  SetSoundFields();
  TDieAnalysis& A = TDieAnalysis::Instance();
  TDieUnBend& U = TDieUnBend::Instance();
  zrapi::IUserObject3DPtr a = AddFeature(A), u = AddFeature(U);
  ASSERT_TRUE(A.Store(Core(a)));
  ASSERT_TRUE(U.Store(Core(u)));
  const std::vector<Byte> Analysis = BlockData(a), Unbend = BlockData(u);
  std::vector<Byte> Longer = Unbend;
  Longer.push_back(1);
  struct Case {
    const char* What;
    Z3D::TPlugin3D* Op;
    const zrapi::IUserObject3DPtr* Feature;
    Integer Version;
    const std::vector<Byte>* Data;
    std::string Why;
  };
  const Case Cases[] = {
      // Before version 32 no tilts, before 26 no material either: the
      // fields read shifted and end short of the data.
      {"an analysis of version 97 called 31", &A, &a, 31, &Analysis,
       "лишние данные после полей блока: 16 байт с байта 85"},
      {"an analysis of version 97 called 25", &A, &a, 25, &Analysis,
       "лишние данные после полей блока: 20 байт с байта 81"},
      {"an unbend of version 97 called 79", &U, &u, 79, &Unbend, "лишние данные после полей блока: 1 байт с байта 25"},
      {"an unbend with a byte more", &U, &u, 97, &Longer, "лишние данные после полей блока: 1 байт с байта 26"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    WriteBlock(*C.Feature, C.Version, *C.Data);
    EXPECT_FALSE(C.Op->Load(Core(*C.Feature)));
    EXPECT_EQ(dynamic_cast<const DieBlock::TBlockFault*>(C.Op)->BlockFault.toUtf8(), C.Why);
  }

  // A block cut inside its header is no old block without one.
  const auto Raw = [](const zrapi::IUserObject3DPtr& f, const std::vector<Byte>& Bytes) {
    zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> library(Core(f).object);
    auto* copy = new std::uint8_t[Bytes.size()];
    std::copy(Bytes.begin(), Bytes.end(), copy);
    library->SetData(copy, static_cast<std::int64_t>(Bytes.size()), 1);
  };
  ASSERT_TRUE(U.Store(Core(u)));
  zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> library(Core(u).object);
  const std::vector<Byte> Whole(library->GetData(), library->GetData() + library->GetSize());
  Raw(u, std::vector<Byte>(Whole.begin(), Whole.begin() + 200));
  EXPECT_FALSE(U.Load(Core(u)));
  EXPECT_EQ(U.BlockFault.toUtf8(), "данные обрываются в заголовке блока на байте 200");

  // An old block without a header, of the unbend's 25 bytes of then: taken.
  std::vector<Byte> Old(Unbend.begin(), Unbend.begin() + 25);
  Old = With(Old, 0, 1.5);
  Raw(u, Old);
  U.Thickness = 9;
  ASSERT_TRUE(U.Load(Core(u))) << U.BlockFault.toUtf8();
  EXPECT_EQ(U.Thickness, 1.5);
  EXPECT_EQ(U.KNeutralLayer, 0.4);
  EXPECT_EQ(U.FixedAngle, 45);
  EXPECT_EQ(U.GetVersion(), 0);
}

// The blocks whose records their own readers read: a value its field's rule
// does not allow refuses the block naming the field, a record that leaves
// data of its block unread refuses it, and the operation keeps what it held.

/// The text of the refusal of a value, as the blocks of records give it.
std::string Refused(const char* Field, const char* Shown)
{
  return std::string("недопустимое значение поля \"") + Field + "\": " + Shown;
}

std::string FaultOf(const Z3D::TPlugin3D& Op) { return dynamic_cast<const DieBlock::TBlockFault&>(Op).BlockFault.toUtf8(); }

/// A lower cutting punch, with its cross-arm ejector, of sound values.
TPuanson SoundPunch()
{
  TPuanson P;
  P.tTB = TTechnologicalBase::tiCircleCollar;
  P.Pxc = 10, P.Pyc = -5, P.Pr = 4, P.Collar = 2, P.HeightCollar = 5, P.AngleIncline = 3;
  P.tP = tpCut;
  P.pP = ppDn;
  P.tFix = fpBolt;
  P.tHS = hsConus;
  P.dH = -1;
  P.dStep = 2;
  P.ZSlab = 0.05;
  P.ZSlab2 = 0.1;
  P.ForcePoint = {1, 2};
  P.Force = 12000;
  P.AllocateMemory();
  P.CrossArm()->Type = caTypicalRect;
  P.CrossArm()->RA = 30;
  P.W[48] = 7;
  return P;
}

TEST_F(DieBlockValuesTest, APunchRecordWithAValueOutsideItsFieldsRuleIsRefusedNamingTheField)
{
  constexpr Real Inf = std::numeric_limits<Real>::infinity(), NaN = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    const char* Field;
    const char* Shown;
    std::function<void(TPuanson&)> Damage;
  };
  const Case Cases[] = {
      {"Тип", "11", [](TPuanson& P) { P.tTB = static_cast<TTechnologicalBase::Type>(11); }},
      {"R", "inf", [](TPuanson& P) { P.Pr = Inf; }},
      {"Высота бурта", "-1.6e+74", [](TPuanson& P) { P.HeightCollar = -1.6e74; }},
      {"Угол уклона", "1e+09", [](TPuanson& P) { P.AngleIncline = 1e9; }},
      {"Габарит", "nan", [](TPuanson& P) { P.Gabaryt.Max.z = NaN; }},
      // A type or place beyond its list: the companion read after it is
      // none the punch could have, and the field is named all the same.
      {"Операция пуансона", "10", [](TPuanson& P) { P.tP = tpCount; }},
      {"Расположение пуансона", "-1", [](TPuanson& P) { P.pP = static_cast<TPlacePuanson>(-1); }},
      {"Крепление", "3", [](TPuanson& P) { P.tFix = static_cast<TFixPuanson>(3); }},
      {"Окно матрицы", "5", [](TPuanson& P) { P.tHS = static_cast<THoleSlabPuanson>(5); }},
      {"dH", "1e+300", [](TPuanson& P) { P.dH = 1e300; }},
      {"dStep", "11", [](TPuanson& P) { P.dStep = 11; }},
      {"dStep", "-2147483648", [](TPuanson& P) { P.dStep = std::numeric_limits<Integer>::min(); }},
      {"ZPM", "-0.05", [](TPuanson& P) { P.ZSlab = -0.05; }},
      {"ZP", "inf", [](TPuanson& P) { P.ZSlab2 = Inf; }},
      {"Y", "nan", [](TPuanson& P) { P.ForcePoint.y = NaN; }},
      {"Усилие", "-inf", [](TPuanson& P) { P.Force = -Inf; }},
      {"Тип выталкивателя", "3", [](TPuanson& P) { P.CrossArm()->Type = static_cast<TypeCrossArm>(3); }},
      {"Выталкиватель", "1e+300", [](TPuanson& P) { P.CrossArm()->OustLen = 1e300; }},
      {"Выталкиватель: A", "720", [](TPuanson& P) { P.CrossArm()->RA = 720; }},
      {"W", "nan", [](TPuanson& P) { P.W[48] = NaN; }},
  };
  TDiePuanson& Op = TDiePuanson::Instance();
  zrapi::IUserObject3DPtr f = AddFeature(Op);
  Op.Puanson = SoundPunch();
  ASSERT_TRUE(Op.Store(Core(f)));
  const std::vector<Byte> Good = BlockData(f);
  ASSERT_TRUE(Op.Load(Core(f))) << FaultOf(Op);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " = " + C.Shown);
    C.Damage(Op.Puanson);
    ASSERT_TRUE(Op.Store(Core(f)));
    Op.Puanson = SoundPunch();
    Op.Version = 55;
    EXPECT_FALSE(Op.Load(Core(f)));
    EXPECT_EQ(Op.Version, 55);
    EXPECT_EQ(FaultOf(Op), Refused(C.Field, C.Shown));
  }
  // Nothing refused was taken.
  EXPECT_EQ(Op.Puanson.dStep, 2);
  EXPECT_EQ(Op.Puanson.tP, tpCut);

  // A companion flag other than 0 and 1 is damage where it stands (before
  // the cross-arm's record of 2 integers and 17 reals, and W); a byte more
  // than the record is data left unread.
  std::vector<Byte> Flag = Good;
  const std::size_t FlagAt = Good.size() - 392 - (8 + 17 * 8) - 4;
  Flag = WithInteger(Flag, FlagAt, 2);
  std::vector<Byte> Longer = Good;
  Longer.push_back(0);
  const std::pair<std::vector<Byte>, std::string> Damaged[] = {
      {Flag, "недопустимое значение на байте " + std::to_string(FlagAt + 4)},
      {Longer, "лишние данные после полей блока: 1 байт с байта " + std::to_string(Good.size())}};
  for (const auto& [Data, Why] : Damaged) {
    WriteBlock(f, 97, Data);
    EXPECT_FALSE(Op.Load(Core(f)));
    EXPECT_EQ(FaultOf(Op), Why);
  }

  // A rebuild reads the punch's block through its own check: it stops
  // naming the field.
  Op.Puanson = SoundPunch();
  Op.Puanson.dStep = 11;
  ASSERT_TRUE(Op.Store(Core(f)));
  Op.Puanson = SoundPunch();
  TMessageLog Log;
  f->Update();
  EXPECT_EQ(Errors(f), std::vector<std::string>{"Пуансон: блок параметров повреждён: " + Refused("dStep", "11")});
}

TEST_F(DieBlockValuesTest, AStripLayoutWithAValueOutsideItsFieldsRuleIsRefusedNamingTheField)
{
  constexpr Real Inf = std::numeric_limits<Real>::infinity(), NaN = std::numeric_limits<Real>::quiet_NaN();
  TDieStrip& Op = TDieStrip::Instance();
  TPlaceDetails& PD = Op.SDA.PlaceDetails;
  const auto Sound = [&PD] {
    PD.Detail.Clear();
    PD.Detail.AddItem(new TLineSeg(0, 0, 40, 0, 1));
    PD.Detail.AddItem(new TLineSeg(40, 0, 40, 20, 1));
    PD.DetailOut.Clear();
    PD.Type = 1;
    PD.X = 20, PD.Y = 10, PD.Angle = 90, PD.DieStep = 42;
    PD.UnionGaps = TPlaceDetails::mStepKnifeRight | TPlaceDetails::mGapWidthRight;
    PD.CountViewStep = 5;
    PD.CountStepTransformation = 2;
    PD.GapByStep = 2, PD.GapByWidthLeft = 1.5, PD.GapByWidthRight = 1.5;
    PD.APositionDets.Clear();
    PD.APositionDets.Add(TPlaceDetail(0, 0, 0));
    PD.APositionDets.Add(TPlaceDetail(21, 4, 180));
    PD.MinX = -5, PD.MinY = -30, PD.MaxX = 300, PD.MaxY = 30, PD.DeltaY = -150, PD.DeltaZ = 0;
    PD.StepKnifeType = 5;
    PD.StepKnifedStep = 2;
    PD.StepKnifeCut = 2;
  };
  struct Case {
    const char* Field;
    const char* Shown;
    std::function<void(TPlaceDetails&)> Damage;
  };
  const Case Cases[] = {
      {"Тип", "2", [](TPlaceDetails& L) { L.Type = 2; }},
      {"Контур детали", "1e+300", [](TPlaceDetails& L) { L.Detail.AddItem(new TLineSeg(40, 20, 1e300, 20, 1)); }},
      {"Смещение X", "inf", [](TPlaceDetails& L) { L.X = Inf; }},
      {"Угол", "400", [](TPlaceDetails& L) { L.Angle = 400; }},
      {"Шаг", "nan", [](TPlaceDetails& L) { L.DieStep = NaN; }},
      {"Ножи и перемычки", "32", [](TPlaceDetails& L) { L.UnionGaps = 32; }},
      {"Отображать", "0", [](TPlaceDetails& L) { L.CountViewStep = 0; }},
      {"Отображать", "21", [](TPlaceDetails& L) { L.CountViewStep = 21; }},
      {"Шагов трансформации", "-1", [](TPlaceDetails& L) { L.CountStepTransformation = -1; }},
      {"По полосе справа", "1e+300", [](TPlaceDetails& L) { L.GapByWidthRight = 1e300; }},
      {"Деталей всего", "4", [](TPlaceDetails& L) { L.SetCount(4); }},
      {"dy", "nan", [](TPlaceDetails& L) { L.APositionDets[1].dy = NaN; }},
      {"Угол разворота", "-1e+09", [](TPlaceDetails& L) { L.APositionDets[0].Angle = -1e9; }},
      {"MaxY", "-inf", [](TPlaceDetails& L) { L.MaxY = -Inf; }},
      {"Высота полосы", "1e+09", [](TPlaceDetails& L) { L.DeltaZ = 1e9; }},
      {"Тип шагового ножа", "6", [](TPlaceDetails& L) { L.StepKnifeType = 6; }},
      {"Размещение", "-1", [](TPlaceDetails& L) { L.StepKnifedStep = -1; }},
      {"Прорубывание", "inf", [](TPlaceDetails& L) { L.StepKnifeCut = Inf; }},
  };
  zrapi::IUserObject3DPtr f = AddFeature(Op);
  Sound();
  ASSERT_TRUE(Op.Store(Core(f)));
  const std::vector<Byte> Good = BlockData(f);
  ASSERT_TRUE(Op.Load(Core(f))) << FaultOf(Op);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " = " + C.Shown);
    Sound();
    C.Damage(PD);
    ASSERT_TRUE(Op.Store(Core(f)));
    Sound();
    PD.CountViewStep = 7;
    EXPECT_FALSE(Op.Load(Core(f)));
    EXPECT_EQ(FaultOf(Op), Refused(C.Field, C.Shown));
    // The layout is as it was.
    EXPECT_EQ(PD.CountViewStep, 7);
    EXPECT_EQ(PD.APositionDets.Count, 2);
  }
  // One byte more than the layout and its flag: data left unread.
  std::vector<Byte> Longer = Good;
  Longer.push_back(1);
  WriteBlock(f, 97, Longer);
  EXPECT_FALSE(Op.Load(Core(f)));
  EXPECT_EQ(FaultOf(Op), "лишние данные после полей блока: 1 байт с байта " + std::to_string(Good.size()));
  // The sound block reads back.
  WriteBlock(f, 97, Good);
  ASSERT_TRUE(Op.Load(Core(f))) << FaultOf(Op);
  EXPECT_EQ(PD.CountViewStep, 5);
  EXPECT_EQ(PD.DieStep, 42);
}

TEST_F(DieBlockValuesTest, AGeometryCopyWithAValueOutsideItsFieldsRuleIsRefusedNamingTheField)
{
  TDieCopyGeom& Op = TDieCopyGeom::Instance();
  const auto Sound = [&Op] {
    Op.toStepOnStrip = 3;
    Op.CountStep = 2;
    Op.Mate = TDieCopyGeom::mtFace;
    Op.NeedCutOfftheStrip = false;
    Op.Angle = -45;
  };
  struct Case {
    const char* Field;
    const char* Shown;
    std::function<void(TDieCopyGeom&)> Damage;
  };
  const Case Cases[] = {
      {"Шаг", "8", [](TDieCopyGeom& O) { O.toStepOnStrip = 8; }},
      {"Шаг", "-1", [](TDieCopyGeom& O) { O.toStepOnStrip = -1; }},
      {"Шагов", "2147483647", [](TDieCopyGeom& O) { O.CountStep = std::numeric_limits<Integer>::max(); }},
      {"Привязка", "2", [](TDieCopyGeom& O) { O.Mate = TDieCopyGeom::mtCount; }},
      {"Угол", "nan", [](TDieCopyGeom& O) { O.Angle = std::numeric_limits<Real>::quiet_NaN(); }},
      {"Угол", "361", [](TDieCopyGeom& O) { O.Angle = 361; }},
  };
  zrapi::IUserObject3DPtr f = AddFeature(Op);
  Sound();
  ASSERT_TRUE(Op.Store(Core(f)));
  const std::vector<Byte> Good = BlockData(f);
  ASSERT_EQ(Good.size(), 21u);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " = " + C.Shown);
    C.Damage(Op);
    ASSERT_TRUE(Op.Store(Core(f)));
    Sound();
    EXPECT_FALSE(Op.Load(Core(f)));
    EXPECT_EQ(FaultOf(Op), Refused(C.Field, C.Shown));
    EXPECT_EQ(Op.toStepOnStrip, 3);
    EXPECT_EQ(Op.CountStep, 2);
    EXPECT_EQ(Op.Angle, -45);
  }
  // A block of version 97 called 73 reads three bytes where the count
  // stood: the fields after them read shifted, the placement from the cut
  // flag's byte and three of its own, and one byte more is left; the
  // placement is named.
  WriteBlock(f, 73, Good);
  EXPECT_FALSE(Op.Load(Core(f)));
  EXPECT_EQ(FaultOf(Op), Refused("Привязка", "256"));
  // A byte more than the fields: data left unread.
  std::vector<Byte> Longer = Good;
  Longer.push_back(0);
  WriteBlock(f, 97, Longer);
  EXPECT_FALSE(Op.Load(Core(f)));
  EXPECT_EQ(FaultOf(Op), "лишние данные после полей блока: 1 байт с байта 21");
  WriteBlock(f, 97, Good);
  ASSERT_TRUE(Op.Load(Core(f))) << FaultOf(Op);
  EXPECT_EQ(Op.Mate, TDieCopyGeom::mtFace);
}

}  // namespace
