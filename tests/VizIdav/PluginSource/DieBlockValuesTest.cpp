// The values of the die operations' blocks of plain fields: a block whose
// lengths are whole but whose value breaks its field's rule (a thickness of
// no sheet, a share past 1, a move or an angle that is no number or beyond
// the model, an index outside its table), whose fields leave data unread,
// or that is a header cut short, is refused naming what is wrong, and the
// operation keeps its fields; intact blocks read back as they were stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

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

}  // namespace
