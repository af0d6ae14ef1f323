/*
 * Checks the die model's global objects: their start-up values, the way a reset restores them, and
 * the links between the model, its configuration and the punches. The fixture calls ResetDieModel
 * before and after a case, because the tests read and write the same globals directly. The
 * table-driven cases compare many lists, parts or handles with expected values, while the later
 * ones change the model and read it back through another route, such as DieCfg, a const reference
 * or PunchDie(). The punch case also installs bindings outside the model, which it takes down
 * itself at its end.
 */
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieState/DiePartHandles.h"
#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/Lotok.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

/// Every case starts from the start-up state of the die model.
class DieModel : public ::testing::Test
{
protected:
  // Resetting here as well as in TearDown makes a case independent of what ran before it and
  // leaves no changed globals for tests that follow.
  void SetUp() override { ResetDieModel(); }
  void TearDown() override { ResetDieModel(); }
};

// Views the choice list as its array of strings and returns entry i, counted from zero, as UTF-8
// so that it compares directly with the literals in this source.
std::string Item(TEnum& E, Integer i) { return static_cast<TArrayOf<TString>&>(E)[i].toUtf8(); }

}  // namespace

TEST_F(DieModel, ChoiceListsAtStartUp)
{
  // Value is the expected selection, while ItemIndex only picks the entry whose text is compared.
  // For TypePressDetail the selection is 0 of 5 entries, but the text is taken from entry 3. A
  // list appears twice where two of its texts are checked.
  struct {
    TEnum* List;
    int Value;
    Integer Count;
    Integer ItemIndex;
    const char* ItemText;
  } cases[] = {
    {&TypePressDetail, 0, 5, 3, "Верх.Нижний"},
    {&TypePlaceColumn, 1, 7, 6, "Две справа"},
    {&TypeColumn, 0, 2, 0, "Типовая"},
    {&TypeColumn, 0, 2, 1, "Сепараторная"},
    {&FixColumn, 0, 3, 2, "Прихватами"},
    {&RecalculatePuansons, 1, 2, 1, "Пересчитать"},
    {&TypeDirect, 0, 3, 2, "Штифты подпруж."},
    {&TypeBufer, 1, 2, 0, "Резина"},
    {&TypeBufer, 1, 2, 1, "Пружина"},
    {&DirectionPress, 0, 2, 1, "Колонками"},
    {&TypeSocket, 0, 2, 0, "Расчетый"},
    {&TypeSocket, 0, 2, 1, "ГОСТ 15861-81"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.ItemText);
    EXPECT_EQ(c.List->Value(), c.Value);
    EXPECT_EQ(c.List->Count(), c.Count);
    // Position and Value must agree, so the stored value is itself the zero-based place in the
    // list.
    EXPECT_EQ(c.List->Position(), c.Value);
    EXPECT_EQ(Item(*c.List, c.ItemIndex), c.ItemText);
  }
}

TEST_F(DieModel, StartUpState)
{
  // Reads the entries through A rather than by indexing the array object, which would record each
  // access in LastName and LastI. ASSERT ends the test at the first wrong entry instead of
  // reporting the rest one by one.
  for (TArrayOfReal* a : {&ArraysParameter::X, &ArraysParameter::Y, &ArraysParameter::Z, &ArraysParameter::R})
    for (Integer i = 0; i < TArrayOfReal::MaxIndex; ++i)
      ASSERT_EQ(a->A[i].Value, 9999.0) << a->Name << i;
  EXPECT_EQ(ArraysParameter::X.Name, 'X');
  EXPECT_EQ(ArraysParameter::R.Name, 'R');
  EXPECT_EQ(ChaosValue, 999.0);
  EXPECT_EQ(CountStep, 0);
  EXPECT_EQ(DetailThickness, 0);
  EXPECT_EQ(DieLenMove, 0);
  EXPECT_EQ(ZoneDetail.LD.x, 0);
  EXPECT_EQ(ZoneDetail.LD.y, 0);
  EXPECT_EQ(ZoneDetail.RU.x, 0);
  EXPECT_EQ(ZoneDetail.RU.y, 0);
  EXPECT_EQ(M, nullptr);

  // The material and name lists have equal length, as do the press list and its string list, so an
  // index that fits one also fits its partner.
  EXPECT_EQ(Materials.AMaterials.Count, 66);
  EXPECT_EQ(Materials.AName.Count, 66);
  EXPECT_EQ(Materials.Current, 0);
  EXPECT_EQ(PressMachins.Count(), 17);
  EXPECT_EQ(PressMachins.GetLS().Count, 17);
  EXPECT_EQ(PressMachins.Current, 0);
  EXPECT_EQ(static_cast<const TPressMachine&>(PressMachins).Name.toUtf8(), "КД2318А");

  // The configuration: stroke bound to the die model, its containers sized.
  EXPECT_EQ(&DieCfg.LenMove, &DieLenMove);
  // Addresses are compared because two separate variables holding equal start values would pass a
  // comparison of values.
  EXPECT_EQ(&DieCfg.K_LenMove, &K_DieLenMove);
  EXPECT_EQ(DieCfg.NameDieCfgData.toUtf8(), "NameDieData");
  EXPECT_EQ(DieCfg.Puansons.FSize, 24);
  EXPECT_EQ(DieCfg.Puansons.FCapacity, 24);
  EXPECT_EQ(DieCfg.Puansons.defaultTypePuanson, 1);
  // Size and capacity are already 128 while Count is 0: the storage exists before any point has
  // been added.
  EXPECT_EQ(DieCfg.HotPointsData.FSize, 128);
  EXPECT_EQ(DieCfg.HotPointsData.FCapacity, 128);
  EXPECT_EQ(DieCfg.HotPointsData.Count, 0);
  EXPECT_EQ(DieCfg.State, 0);
  EXPECT_FALSE(DieCfg.Phantom);
}

TEST_F(DieModel, PartObjects)
{
  // Pointers to the common base let parts of different classes share one table. The detail number
  // alone does not identify a part, since StepFix and Base both carry 64.
  const struct {
    const TDetail* D;
    TDcDetail Id;
  } ids[] = {
    {&UpDistBolt, 30}, {&DnDistBolt, 31}, {&UpSpring, 58}, {&DnSpring, 57}, {&SocketPinUp, 51},
    {&SocketPinDn, 52}, {&SocketScrewUp, 49}, {&SocketScrewDn, 50}, {&ColumnDirect, 17}, {&ColumnPlug, 19},
    {&PlugSlabUp, 21}, {&PlugSlabDn, 22}, {&ClampColumn, 34}, {&DirectPin, 14}, {&LimitFirstStepCut, 26},
    {&Lotok, 24}, {&ChuteScrew, 48}, {&Tail, 23}, {&PlaneDirect, 12}, {&StepKnife, 15}, {&StepFix, 64}, {&SlabPress, 6},
    {&Slab, 7}, {&Bufer, 8}, {&Base, 64}, {&DieStamp, 0},
  };
  for (const auto& e : ids) {
    SCOPED_TRACE(e.Id);
    EXPECT_EQ(e.D->Id, e.Id);
    EXPECT_FALSE(e.D->HasModeler());
    EXPECT_EQ(e.D->PCon, nullptr);
  }
  EXPECT_EQ(Slab.Id2, 5);
  EXPECT_EQ(Bufer.Complement, &Slab);

  EXPECT_EQ(Tail.ThreadRadius, 11);
  EXPECT_EQ(Tail.CollarHeight, 6);
  EXPECT_EQ(Tail.HoleLen, 20);
  EXPECT_EQ(Tail.CountBolt, 6);
  EXPECT_EQ(Tail.Type.Count(), 3);
  EXPECT_EQ(LimitFirstStepCut.Width, 8);
  EXPECT_EQ(LimitFirstStepCut.Height, 20);
  EXPECT_EQ(LimitFirstStepCut.WidthCollar, 5);
  EXPECT_EQ(LimitFirstStepCut.Thickness, 3);
  EXPECT_EQ(StepKnife.Type.Value(), 0);
  EXPECT_EQ(StepKnife.dStep.Value(), 2);
  EXPECT_EQ(Item(StepKnife.Type, 5), "ГОСТ 24529-80");
  EXPECT_EQ(StepFix.Type.Value(), 1);
  EXPECT_EQ(Item(StepFix.Type, 5), "Подприжиненный снизу");
  EXPECT_EQ(DirectPin.Height, 0);
  EXPECT_EQ(DirectPin.HCRadius, 0);
  EXPECT_EQ(DirectPin.HCHeight, 0);
  EXPECT_EQ(DirectPin.HCFitHeight, 0);
  EXPECT_EQ(Item(Base.Type, 2), "ГОСТ 13110(11)-83 И2");
  EXPECT_EQ(sizeof(Base.BP), 400u);
  EXPECT_EQ(Item(UpDistBolt.Execution, 1), "Сборный");
}

// The handles the commands and operations hold are the part objects' own
// fields (a handle bound to a neighbouring field of the same type would
// compile and edit the wrong size).
TEST_F(DieModel, HandlesAreThePartsOwnFields)
{
  // F is a local object, yet its members must refer to the parts' fields: taking the address of a
  // reference gives the address of its target. A member holding a copy would have an address
  // inside F and fail the comparison.
  const TDiePartFields F = DiePartFields();
  // Untyped pointers let handles to sizes, points and choice lists stand in one table; the name
  // tells which row failed.
  const struct {
    const void* Handle;
    const void* Field;
    const char* Name;
  } cases[] = {
    {&F.TailType, &Tail.Type, "Tail.Type"},
    {&F.TailX, &Tail.X, "Tail.X"},
    {&F.TailY, &Tail.Y, "Tail.Y"},
    {&F.BaseType, &Base.Type, "Base.Type"},
    {&F.BasePlan.LD, &Base.LD, "Base.LD"},
    {&F.BasePlan.RU, &Base.RU, "Base.RU"},
    {&F.BaseDnThickness, &Base.DnThickness, "Base.DnThickness"},
    {&F.BaseUpThickness, &Base.UpThickness, "Base.UpThickness"},
    {&F.SlabPlan.LD, &Slab.LD, "Slab.LD"},
    {&F.SlabPlan.RU, &Slab.RU, "Slab.RU"},
    {&F.SlabDnThickness, &Slab.DnThickness, "Slab.DnThickness"},
    {&F.SlabUpThickness, &Slab.UpThickness, "Slab.UpThickness"},
    {&F.BuferDnThickness, &Bufer.DnThickness, "Bufer.DnThickness"},
    {&F.BuferUpThickness, &Bufer.UpThickness, "Bufer.UpThickness"},
    {&F.SlabPressThickness, &SlabPress.Thickness, "SlabPress.Thickness"},
    {&F.PlaneDirectThickness, &PlaneDirect.Thickness, "PlaneDirect.Thickness"},
    {&F.ColumnPlug.Radius, &ColumnPlug.Radius, "ColumnPlug.Radius"},
    {&F.ColumnPlug.CollarRadius, &ColumnPlug.CollarRadius, "ColumnPlug.CollarRadius"},
    {&F.ColumnPlug.CollarHeight, &ColumnPlug.CollarHeight, "ColumnPlug.CollarHeight"},
    {&F.StepFixType, &StepFix.Type, "StepFix.Type"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.Handle, c.Field) << c.Name;
  // The assembly handle must be the DieStamp object itself, compared through its TDetail base.
  EXPECT_EQ(&DieAssembly(), static_cast<TDetail*>(&DieStamp));
  // Only the assembly has a specification sheet: another part draws none.
  EXPECT_FALSE(DrawDieSpecification(Slab));
}

TEST_F(DieModel, ResetGivesTheStartValuesAgain)
{
  // Each value written here differs from the start value, otherwise the check after the reset
  // would prove nothing. StepFix.Type, for example, starts at 1, so it is set to 4 and must come
  // back as 1.
  TypeDirect = 2;
  Tail.X = 12;
  ArraysParameter::X[5] = 1;
  vStepKnife = true;
  DirectPin.Radius = 4;
  DieCfg.State = 7;
  Materials.Current = 9;
  PressMachins.Current = 3;
  StepFix.Type = 4;
  Bufer.UpThickness = 20;
  Slab.DnThickness = 40;
  ZoneDetail.RU.x = 5;
  ChaosValue = 1;
  DieLenMove = 10;
  DieCfg.mdx = 3;
  DieCfg.Phantom = true;
  DieCfg.HotPointsData.Add();
  // Kept to show that the reset works in place. Pointers between parts, such as Bufer.Complement,
  // and the references in DieCfg rely on addresses that do not change.
  TDetail* const tail = &Tail;

  ResetDieModel();

  EXPECT_EQ(TypeDirect.Value(), 0);
  EXPECT_EQ(Tail.X, 0);
  EXPECT_EQ(ArraysParameter::X[5].Value, 9999.0);
  EXPECT_FALSE(vStepKnife);
  EXPECT_EQ(DirectPin.Radius, 0);
  EXPECT_EQ(DieCfg.State, 0);
  EXPECT_EQ(Materials.Current, 0);
  EXPECT_EQ(PressMachins.Current, 0);
  EXPECT_EQ(StepFix.Type.Value(), 1);
  EXPECT_EQ(Bufer.UpThickness, 0);
  EXPECT_EQ(Slab.DnThickness, 0);
  EXPECT_EQ(ZoneDetail.RU.x, 0);
  EXPECT_EQ(ChaosValue, 999.0);
  EXPECT_EQ(DieLenMove, 0);
  EXPECT_EQ(DieCfg.mdx, 0);
  EXPECT_FALSE(DieCfg.Phantom);
  EXPECT_EQ(DieCfg.HotPointsData.Count, 0);
  // The objects stay where they were, and the stroke stays bound.
  EXPECT_EQ(tail, &Tail);
  EXPECT_EQ(Tail.Id, 23);
  EXPECT_EQ(Bufer.Complement, &Slab);
  // Writes through the die variable and reads through the configuration. A copied value would
  // still read 0 here, so getting 7 shows that both names mean one variable.
  DieLenMove = 7;
  EXPECT_EQ(DieCfg.LenMove, 7);
}

TEST_F(DieModel, NumberedSizes)
{
  // Writing goes through the index operator, and the cast to const Real& reads the entry back.
  // Z[99] is never assigned, so it still gives the 9999.0 filler.
  ArraysParameter::X[26] = 3.5;
  EXPECT_EQ(static_cast<const Real&>(ArraysParameter::X[26]), 3.5);
  EXPECT_EQ(static_cast<const Real&>(ArraysParameter::Z[99]), 9999.0);
  // Indexing records the array's letter and the index in statics shared by the arrays. The last
  // access wins: X[26] came first, then Z[99], which leaves 'Z' and 99.
  EXPECT_EQ(TArrayOfReal::LastName.load(), 'Z');
  EXPECT_EQ(TArrayOfReal::LastI.load(), 99);
}

// Workers of the parallel build index the numbered sizes at once; run under
// ThreadSanitizer this must report nothing.
TEST_F(DieModel, NumberedSizesFromManyThreads)
{
  // Eight threads with twelve entries each use indices 0 to 95. The entries are disjoint, so what
  // the threads share is the atomic record of the last access.
  constexpr int Threads = 8, Rounds = 100000;
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t)
    workers.emplace_back([t] {
      TArrayOfReal* arrays[] = {&ArraysParameter::X, &ArraysParameter::Y, &ArraysParameter::Z, &ArraysParameter::R};
      for (int k = 0; k < Rounds; ++k) {
        // Because 4 divides 12, the array and the entry repeat together: in thread 0, entry 5 is
        // always reached with k % 4 = 1, which is Y.
        TArrayOfReal& a = *arrays[k % 4];
        const Integer i = t * 12 + k % 12;  // each thread its own entries
        a[i] = Real(k);
        EXPECT_EQ(static_cast<const Real&>(a[i]), Real(k));
      }
    });
  // Joining first makes the workers' writes visible to the check below and keeps the threads from
  // outliving the test.
  for (std::thread& w : workers)
    w.join();
  // The last round of the last thread wrote R[7 * 12 + 99999 % 12].
  EXPECT_EQ(ArraysParameter::R[87].Value, Real(Rounds - 1));
}

TEST_F(DieModel, PunchesReadTheDieModelAndItsPunchSet)
{
  // Binding returns the previous die model, which is kept so that the end of the test can put it
  // back.
  TPunchDieModel* before = BindPunchDie(nullptr);
  BindDieToPunches();
  DetailThickness = 1.5;
  Slab.UpThickness = 30;
  Bufer.DnThickness = 12;
  Base.DnThickness = 40;
  TypePressDetail = 2;
  DieCfg.PlaceDetails.DieStep = 16.5;
  DieCfg.mdx = 5;
  // Sizes are taken after the assignments because s is a separate object. The numbers set above
  // all differ, so a size filled from the wrong source shows up; RecalculatePuansons was not
  // touched and gives its start value 1.
  const TPunchDieSizes s = PunchDie().Sizes();
  EXPECT_EQ(s.DetailThickness, 1.5);
  EXPECT_EQ(s.SlabUpThickness, 30);
  EXPECT_EQ(s.BuferDnThickness, 12);
  EXPECT_EQ(s.BaseDnThickness, 40);
  EXPECT_EQ(s.TypePressDetail, 2);
  EXPECT_EQ(s.RecalculatePuansons, 1);
  EXPECT_EQ(s.DieStep, 16.5);
  EXPECT_EQ(s.mdx, 5);
  // The punches must see the configuration's own set, not a copy, so that punches added below
  // belong to the same set.
  EXPECT_EQ(PunchDie().Puansons(), &DieCfg.Puansons);

  // The control model lists the actual punches: an upper ejector only is not
  // an upper punch; a lower cutting punch with a typical cross-arm is.
  EXPECT_FALSE(ReadDiePunchTraits().Cut);
  TPuanson upOust;
  upOust.pP = ppUp;
  upOust.tP = tpOust;
  TPuanson dnCut;
  dnCut.pP = ppDn;
  dnCut.tP = tpCut;
  // The cross-arm is reached through a pointer, so its memory is allocated before the type is set,
  // and the assertion stops the test before a null pointer could be used.
  dnCut.AllocateMemory();
  ASSERT_NE(dnCut.CrossArm(), nullptr);
  dnCut.CrossArm()->Type = caTypicalRect;
  DieCfg.Puansons.Add(upOust);
  DieCfg.Puansons.Add(dnCut);
  // Reads the traits again now that the set is filled. Cut, Dn and TypicalCrossArm come from dnCut
  // alone, and its rectangular typical cross-arm must not count as a rubber one.
  const TDiePunchTraits t = ReadDiePunchTraits();
  EXPECT_TRUE(t.Cut);
  EXPECT_TRUE(t.Dn);
  EXPECT_FALSE(t.Up);
  EXPECT_TRUE(t.TypicalCrossArm);
  EXPECT_FALSE(t.RubberCrossArm);

  DieCfg.Puansons.Clear();
  SetDiePunchTraitsReader(nullptr);
  // The fixture only calls ResetDieModel, so the test itself restores the earlier binding.
  BindPunchDie(before);
}
