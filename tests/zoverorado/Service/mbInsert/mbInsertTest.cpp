// Technological inserts: the seat cut into a plate and the insert body,
// matched by volume against the same bodies made with plain booleans.
#include "Service/mbInsert/mbInsert.h"
#include "Service/Detail/TStdPartRoutines.h"

#include "InsertTestUtil.h"

#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

using p7kmath::Cylinder;
using p7kmath::Held;

namespace {

PkSolid* Bool(OperationType op, PkSolid* a, PkSolid* b)
{
  PkBooleanFlags flags;
  flags.InitBoolean(true, true);
  PkSolid* result = nullptr;
  EXPECT_EQ(BooleanResult(*a, cm_Copy, *b, cm_Copy, PkBooleanOperationParams(op, flags, PkSNameMaker()), result),
            rt_Success);
  return result;
}

Real Volume(PkSolid* s) { return s ? CalculateVolume(*s) : -1; }

/// A 100 x 100 plate between z0 and z0 + 20 and a round face of radius 10
/// centred on it at z = 0, with an insert of the pin type on the plate's
/// face at z = 0.
struct InsertOnPlate : ::testing::Test {
  // The seat or insert body last made stays the caller's.
  ~InsertOnPlate() override { p7ktest::ReleaseProducts(I.M); }

  std::unique_ptr<Held<PkSolid>> PlateHeld;
  PkSolid* PlateBody = nullptr;
  inserttest::TFacedPrism Face = inserttest::Disc(0, 0, 10, 0);
  TInsert I;

  void Make(double z0)
  {
    PlateHeld = std::make_unique<Held<PkSolid>>(pktest::Box(-50, -50, z0, 100, 100, 20));
    PlateBody = PlateHeld->get();
    I.FacePlacement = p7kmath::FaceAtZ(*PlateBody, 0);
    ASSERT_TRUE(I.FacePlacement);
    inserttest::Recognise(I, Face.Top);
    I.tTB = TTechnologicalBase::tiCircleCollarPin;
    I.Evaluate();
  }
};

}  // namespace

TEST_F(InsertOnPlate, SeatCutIntoThePlate)
{
  Make(-20);
  ASSERT_NEAR(I.Pr, 10, 1e-6);
  PkSolid* seat = I.Modify(PlateBody);
  ASSERT_TRUE(seat);
  EXPECT_NE(seat, PlateBody) << "the plate itself stays";
  EXPECT_NEAR(Volume(PlateBody), 200000, 1e-6);
  // Through hole r 10, pocket r 13.5 and 5 deep, pin hole r 2 and 10 deep at (13, 0).
  Held<PkSolid> hole(Cylinder(0, 0, 10, -20, 20)), pocket(Cylinder(0, 0, 13.5, -5, 5)), pin(Cylinder(13, 0, 2, -10, 10));
  Held<PkSolid> a(Bool(bo_Difference, PlateBody, hole.get()));
  Held<PkSolid> b(Bool(bo_Difference, a.get(), pocket.get()));
  Held<PkSolid> expected(Bool(bo_Difference, b.get(), pin.get()));
  EXPECT_NEAR(Volume(seat), Volume(expected.get()), 1e-4 * Volume(expected.get()));
  EXPECT_TRUE(IsSolidValid(*seat));
  EXPECT_EQ(ClassifyPoint(*seat, PkCartPoint3D(13, 0, -7)), pl_Outside) << "in the pin hole";
  EXPECT_EQ(ClassifyPoint(*seat, PkCartPoint3D(13, 0, -11)), pl_Inside) << "below the pin hole";
}

TEST_F(InsertOnPlate, InsertBodyWithCollarAndPinNotch)
{
  Make(-20);
  PkSolid* insert = I.dr3D(PlateBody);
  ASSERT_TRUE(insert);
  // The plate's material inside the outline and the collar (r 13, 5 high)
  // less the notch (r 3 about the pin centre), in which the pin hole falls.
  Held<PkSolid> core(Cylinder(0, 0, 10, -20, 20)), collar(Cylinder(0, 0, 13, -5, 5)), notch(Cylinder(13, 0, 3, -5, 5));
  Held<PkSolid> ring(Bool(bo_Difference, collar.get(), notch.get()));
  Held<PkSolid> expected(Bool(bo_Union, core.get(), ring.get()));
  EXPECT_NEAR(Volume(insert), Volume(expected.get()), 1e-4 * Volume(expected.get()));
  EXPECT_EQ(ClassifyPoint(*insert, PkCartPoint3D(0, 12, -2.5)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*insert, PkCartPoint3D(0, 12, -7.5)), pl_Outside);
}

TEST_F(InsertOnPlate, EvaluateRestoresTheCollarSizes)
{
  Make(-20);
  I.HeightCollar = 8, I.Collar = 1, I.AngleFlattenting = 45, I.dRFlattenting = 7, I.dRFlattenting2 = 6;
  I.HeightTechnology = 12;
  I.Evaluate();
  EXPECT_EQ((std::vector<Real>{I.HeightCollar, I.Collar, I.AngleFlattenting, I.dRFlattenting, I.dRFlattenting2}),
            (std::vector<Real>{5, 3, 0, 2, 1}));
  EXPECT_EQ(I.HeightTechnology, 12) << "the technological part is kept";
  EXPECT_EQ(I.Name().toUtf8(), "Вставка");
}

TEST_F(InsertOnPlate, NegativeCollarHeightCutsTheOtherWay)
{
  // The plate lies above the face; the negative height turns the cuts up into it.
  Make(0);
  I.HeightCollar = -5;
  PkSolid* seat = I.Modify(PlateBody);
  ASSERT_TRUE(seat);
  Held<PkSolid> hole(Cylinder(0, 0, 10, 0, 20)), pocket(Cylinder(0, 0, 13.5, 0, 5)), pin(Cylinder(13, 0, 2, 0, 10));
  Held<PkSolid> a(Bool(bo_Difference, PlateBody, hole.get()));
  Held<PkSolid> b(Bool(bo_Difference, a.get(), pocket.get()));
  Held<PkSolid> expected(Bool(bo_Difference, b.get(), pin.get()));
  EXPECT_NEAR(Volume(seat), Volume(expected.get()), 1e-4 * Volume(expected.get()));
  EXPECT_EQ(ClassifyPoint(*seat, PkCartPoint3D(13, 0, 7)), pl_Outside) << "in the pin hole";
}

TEST_F(InsertOnPlate, MissingOrCurvedPlacementGivesNothing)
{
  Make(-20);
  EXPECT_EQ(I.Modify(nullptr), nullptr);
  EXPECT_EQ(I.dr3D(nullptr), nullptr);
  I.FacePlacement = nullptr;
  EXPECT_EQ(I.Modify(PlateBody), nullptr);
  EXPECT_NE(I.M.getSolid(), nullptr) << "the copy of the body stays current";
  EXPECT_EQ(I.dr3D(PlateBody), nullptr);
  Held<PkSolid> round(Cylinder(0, 0, 5, 0, 5));
  I.FacePlacement = p7kmath::FindFace(*round, [](const PkCube& b) { return b.pmax.z - b.pmin.z > 1; });
  ASSERT_TRUE(I.FacePlacement);
  EXPECT_EQ(I.Modify(PlateBody), nullptr);
  EXPECT_EQ(I.dr3D(PlateBody), nullptr);
}

TEST_F(InsertOnPlate, KernelFailuresAreReportedNotThrown)
{
  Make(-20);
  p7ktest::TMessageLog log;
  p7ktest::TProbeKernel kernel;
  kernel.Made = [](PkSolid* made) -> PkSolid* {
    PkRefItem::DropRef(made);
    throw std::runtime_error("kernel");
  };
  I.M.SetKernel(&kernel);
  PkSolid* insert = nullptr;
  EXPECT_NO_THROW(insert = I.dr3D(PlateBody));
  EXPECT_EQ(insert, nullptr);
  EXPECT_EQ(I.Modify(PlateBody), nullptr);
  ASSERT_EQ(log.Texts.size(), 2u);
  EXPECT_EQ(log.Texts[0], "Критичесая ошибка создания вставки ");
  I.M.SetKernel(nullptr);
}

namespace {
struct PinCall {
  int Calls = 0;
  Real D = 0, L = 0, f = 0;
  std::string Name;
} Pin;

Boolean RecordPin(TModeler3D&, const Str&, const Str& Name, const Str&, Real D, Real L, Real f)
{
  ++Pin.Calls;
  Pin.D = D, Pin.L = L, Pin.f = f;
  Pin.Name = Name.toUtf8();
  return true;
}
}  // namespace

TEST_F(InsertOnPlate, ThePinHoleStandsAtTheFlatAngle)
{
  // At 30 degrees the pin hole (r 2, 10 deep) is centred 13 from the axis at
  // (13 cos 30, 13 sin 30) = (11.2583, 6.5), not at its mirror below x.
  Make(-20);
  I.AngleFlattenting = 30;
  PkSolid* seat = I.Modify(PlateBody);
  ASSERT_TRUE(seat);
  const double x = 13 * std::cos(std::numbers::pi / 6), y = 6.5;
  Held<PkSolid> hole(Cylinder(0, 0, 10, -20, 20)), pocket(Cylinder(0, 0, 13.5, -5, 5)), pin(Cylinder(x, y, 2, -10, 10));
  Held<PkSolid> a(Bool(bo_Difference, PlateBody, hole.get()));
  Held<PkSolid> b(Bool(bo_Difference, a.get(), pocket.get()));
  Held<PkSolid> expected(Bool(bo_Difference, b.get(), pin.get()));
  EXPECT_NEAR(Volume(seat), Volume(expected.get()), 1e-4 * Volume(expected.get()));
  EXPECT_EQ(ClassifyPoint(*seat, PkCartPoint3D(x, y, -7)), pl_Outside) << "in the pin hole";
  EXPECT_EQ(ClassifyPoint(*seat, PkCartPoint3D(x, -y, -7)), pl_Inside) << "the mirror holds material";
  EXPECT_EQ(ClassifyPoint(*seat, PkCartPoint3D(13, 0, -7)), pl_Inside) << "nothing at 0 degrees";
}

TEST_F(InsertOnPlate, LocatingPinThroughTheStandardPartRoutine)
{
  Make(-20);
  Pin = PinCall();
  const TStdPinRoutine before = TStdPartRoutines::PinGost();
  TStdPartRoutines::SetPinGost(nullptr);
  PkSolid* insert = I.dr3D(PlateBody);
  EXPECT_TRUE(insert) << "without the routine the insert is built and the pin skipped";
  I.M.DeleteItem(insert);  // each insert is the caller's
  TStdPartRoutines::SetPinGost(RecordPin);
  insert = I.dr3D(PlateBody);
  EXPECT_TRUE(insert);
  I.M.DeleteItem(insert);
  EXPECT_EQ(Pin.Calls, 1);
  EXPECT_EQ(Pin.D, 4);
  EXPECT_EQ(Pin.L, 10);
  EXPECT_EQ(Pin.f, 0.5);
  EXPECT_EQ(Pin.Name, "Штифт встаки");
  I.tTB = TTechnologicalBase::tiCircleCollar;
  EXPECT_TRUE(I.dr3D(PlateBody));
  EXPECT_EQ(Pin.Calls, 1) << "no pin without the pin type";
  TStdPartRoutines::SetPinGost(before);
}

TEST(Insert, StreamOfAnOldVersionEndsWithTheBox)
{
  TInsert A;
  A.tTB = TTechnologicalBase::tiCircle;
  A.Gabaryt = TCube3D(TPoint3D(1, 2, 3), TPoint3D(4, 5, 6));
  TKmfData S;
  A.toStream(S);
  S.SetVersion(75);
  TInsert B;
  B.fromStream(S);
  EXPECT_EQ(B.tTB, TTechnologicalBase::tiCircle);
  EXPECT_EQ(B.Gabaryt.Min.y, 2);
  EXPECT_EQ(B.Gabaryt.Max.z, 6);

  TKmfData New;
  A.toStream(New);
  TInsert C;
  C.fromStream(New);
  EXPECT_EQ(C.Gabaryt.Max.x, 4);
  // The copy keeps the placement face and the modeler of the target.
  TInsert D;
  int dummy = 0;
  D.FacePlacement = reinterpret_cast<const PkFace*>(&dummy);
  D = C;
  EXPECT_EQ(D.FacePlacement, reinterpret_cast<const PkFace*>(&dummy));
  EXPECT_EQ(D.Gabaryt.Max.x, 4);
}
