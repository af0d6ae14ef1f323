// The punch set: its queries, the pressure centre and plan extents, and the
// move of the companions into the die's frame.
#include "VizIdav/Source/Punch/TPuansons.h"

#include "PunchTestUtil.h"

#include "Service/P7K/drModelerP7K.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace punchtest;

namespace {

/// A punch of the place and type with its companion.
TPuanson Punch(TPlacePuanson Place, TTypePuanson Type)
{
  TPuanson p;
  p.pP = Place, p.tP = Type;
  p.AllocateMemory();
  return p;
}

/// A cutting punch whose force is already known.
TPuanson Forced(Real F, Real x, Real y)
{
  TPuanson p = Punch(ppUp, tpCut);
  p.Force = F, p.ForcePoint = TPoint2D{x, y};
  return p;
}

using PunchSet = PunchTest;

}  // namespace

TEST_F(PunchSet, QueriesFollowPlacesTypesAndCompanions)
{
  // Upper ejectors and inserts are no upper punch; a lower insert is a
  // lower one.
  Set.Add(Punch(ppUp, tpOust));
  Set.Add(Punch(ppUp, tpBOust));
  Set.Add(Punch(ppUp, tpInsert));
  Set.Add(Punch(ppDn, tpInsert));
  EXPECT_FALSE(Set.IsUp());
  EXPECT_TRUE(Set.IsDn());
  EXPECT_FALSE(Set.IsCut());
  EXPECT_FALSE(Set.IsHolder());
  EXPECT_EQ(Set.GetCrossArm(), nullptr);
  EXPECT_FALSE(Set.IsCrossArm(caRubber));
  EXPECT_EQ(Set.OustLenMove(), 0);

  // The cross-arm answered is the first lower cutting punch's.
  Set.Add(Punch(ppUp, tpCut));
  Set.Add(Punch(ppDn, tpCut));
  Set.Add(Punch(ppDn, tpCut));
  Set.Add(Punch(ppDn, tpBOust));
  Set.Add(Punch(ppUp, tpSpringOust));
  Set.Add(Punch(ppDn, tpSpringOust));
  Set[5].CrossArm()->Type = caTypicalCircle;
  Set[6].CrossArm()->Type = caRubber;
  Set[8].SpringOust()->LenMove = 4;
  Set[9].SpringOust()->LenMove = 7;
  EXPECT_TRUE(Set.IsUp());
  EXPECT_TRUE(Set.IsCut());
  EXPECT_FALSE(Set.IsBend());
  EXPECT_TRUE(Set.IsHolder());
  EXPECT_EQ(Set.Holder(), Set[7].Holder());
  EXPECT_EQ(Set.GetCrossArm(), Set[5].CrossArm());
  EXPECT_EQ(Set.CrossArm(), Set[5].CrossArm());
  EXPECT_TRUE(Set.IsCrossArm(caTypicalCircle));
  EXPECT_TRUE(Set.IsTypicalCrossArm());
  EXPECT_TRUE(Set.IsSpringOust());
  EXPECT_EQ(Set.OustLenMove(), 7);
}

TEST_F(PunchSet, HeightsOfTheMatchingPunches)
{
  TPuanson a = Punch(ppUp, tpCut), b = Punch(ppUp, tpBend), c = Punch(ppDn, tpCut);
  a.Gabaryt.Min.z = -30, a.Gabaryt.Max.z = -2;
  b.Gabaryt.Min.z = -50, b.Gabaryt.Max.z = -10;
  c.Gabaryt.Min.z = 0, c.Gabaryt.Max.z = 12;
  Set.Add(a), Set.Add(b), Set.Add(c);
  EXPECT_EQ(Set.MaxZ(ppUp, tpUndefined), 0);  // every top below 0
  EXPECT_EQ(Set.MaxZ(ppDn, tpCut), 12);
  EXPECT_EQ(Set.MaxZ(ppUndefined, tpUndefined), 12);
  EXPECT_EQ(Set.MaxDZ(ppUp, tpUndefined), 40);  // no faces: the stored boxes
  EXPECT_EQ(Set.MaxDZ(ppUp, tpCut), 28);
  EXPECT_EQ(Set.MaxDZ(ppDn, tpBend), 0);
}

TEST_F(PunchSet, PressureCentreWeighsTheForces)
{
  for (bool reversed : {false, true}) {
    Set.Clear();
    Set.Add(reversed ? Forced(600, -30, 20) : Forced(200, 10, 0));
    Set.Add(reversed ? Forced(200, 10, 0) : Forced(600, -30, 20));
    TRect2D range;
    Real F = -1, x = NAN, y = NAN;
    EXPECT_TRUE(Set.CenterPressAndGabaryt(range, F, x, y));
    EXPECT_NEAR(F, 800, 1e-9);
    EXPECT_NEAR(x, -20, 1e-9);
    EXPECT_NEAR(y, 15, 1e-9);
  }
}

TEST_F(PunchSet, APunchCountsWhereItWorksAlongTheStrip)
{
  // A blank cut out one step of 25 after its hole is pierced: the blanking
  // punch's force and outline count 25 further along the strip.
  Die.Values.DieStep = 25;
  TFaced blank = Rectangle(0, 0, 20, 10), hole = Rectangle(0, 0, 4, 4);
  TPuanson cut = Forced(300, 0, 0), pierce = Forced(100, 0, 0);
  cut.AEntity.Add(blank.Top), cut.dStep = 1;
  pierce.AEntity.Add(hole.Top);
  Set.Add(cut), Set.Add(pierce);
  TRect2D range;
  Real F = -1, x = NAN, y = NAN;
  Set.CenterPressAndGabaryt(range, F, x, y);
  EXPECT_NEAR(F, 400, 1e-9);
  EXPECT_NEAR(x, 300 * 25 / 400.0, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  EXPECT_NEAR(range.LD.x, -2, 1e-6);  // the hole at the first step
  EXPECT_NEAR(range.RU.x, 35, 1e-6);  // the blank, 10 either side of 25
  EXPECT_NEAR(range.LD.y, -5, 1e-6);
  EXPECT_NEAR(range.RU.y, 5, 1e-6);
}

TEST_F(PunchSet, WithoutForcesTheCentreIsTheMiddleOfTheExtents)
{
  TFaced left = Rectangle(0, 0, 10, 10), right = Rectangle(40, 20, 10, 20);
  for (const TFaced* f : {&left, &right}) {
    TPuanson p = Punch(ppUp, tpOust);
    p.AEntity.Add(f->Top);
    Set.Add(p);
  }
  TRect2D range;
  Real F = -1, x = NAN, y = NAN;
  Set.CenterPressAndGabaryt(range, F, x, y);
  EXPECT_EQ(F, 0);
  EXPECT_NEAR(range.LD.x, -5, 1e-6);
  EXPECT_NEAR(range.LD.y, -5, 1e-6);
  EXPECT_NEAR(range.RU.x, 45, 1e-6);
  EXPECT_NEAR(range.RU.y, 30, 1e-6);
  EXPECT_NEAR(x, 20, 1e-6);
  EXPECT_NEAR(y, 12.5, 1e-6);

  // An empty set leaves the extents as they were.
  Set.Clear();
  range = TRect2D();
  range.LD = TPoint2D{2, 4}, range.RU = TPoint2D{10, 8};
  Set.CenterPressAndGabaryt(range, F, x, y);
  EXPECT_EQ(range.LD.x, 2);
  EXPECT_EQ(range.RU.y, 8);
  EXPECT_EQ(F, 0);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 6);
}

TEST_F(PunchSet, MoveTakesOnlyTheCompanionsIntoTheDieFrame)
{
  s() = 1.5;
  TFaced face = Rectangle(10, 0, 20, 8);
  TPuanson cut = Punch(ppDn, tpCut);
  cut.AEntity.Add(face.Top);
  cut.EvaluatePrimitivs(true);
  cut.CrossArm()->Type = caTypicalRect;
  cut.CrossArm()->LenMove = 0;
  TPuanson spring = Punch(ppUp, tpSpringOust);
  spring.SpringOust()->X = 10, spring.SpringOust()->Y = 0;
  TPuanson holder = Punch(ppDn, tpBOust);
  holder.Holder()->X = 10, holder.Holder()->Y = 0;
  holder.Holder()->OustLenMove = 6;
  Set.Add(cut), Set.Add(spring), Set.Add(holder);
  const Real Px = Set[0].Px, Py = Set[0].Py, Pax = Set[0].Pax, Pay = Set[0].Pay, Pj = Set[0].Pj;
  TRect2D before;
  Set[0].AEdge.Primitivs[Set[0].CountLoops()].Rect(before);

  P7K::TModelerP7K m;
  EXPECT_TRUE(Set.Move(m, 5, -5, 90, nullptr));
  EXPECT_EQ(m.R2->Transf2D.Level(), 0);
  EXPECT_NEAR(Set[1].SpringOust()->X, 5, 1e-9);
  EXPECT_NEAR(Set[1].SpringOust()->Y, 15, 1e-9);
  EXPECT_NEAR(Set[2].Holder()->X, 5, 1e-9);
  EXPECT_NEAR(Set[2].Holder()->Y, 15, 1e-9);
  EXPECT_EQ(Set[2].Holder()->OustLenMove, 6);
  EXPECT_EQ(Set[2].Holder()->M.Ptr, &m);
  EXPECT_FALSE(Set[2].Holder()->M.Owner);

  // The cross-arm takes the outline's rectangle, 20 x 8, and the travel of
  // twice the sheet.
  const TCrossArm& arm = *Set[0].CrossArm();
  EXPECT_EQ(arm.LenMove, 3);
  EXPECT_NEAR(arm.RX, 20, 1e-6);
  EXPECT_NEAR(arm.RY, 8, 1e-6);
  EXPECT_EQ(arm.IPearentPuanson, 0);

  // The punch itself is as it was.
  EXPECT_EQ(Set[0].Px, Px);
  EXPECT_EQ(Set[0].Py, Py);
  EXPECT_EQ(Set[0].Pax, Pax);
  EXPECT_EQ(Set[0].Pay, Pay);
  EXPECT_EQ(Set[0].Pj, Pj);
  TRect2D after;
  Set[0].AEdge.Primitivs[Set[0].CountLoops()].Rect(after);
  EXPECT_NEAR(after.LD.x, before.LD.x, 1e-9);
  EXPECT_NEAR(after.LD.y, before.LD.y, 1e-9);
  EXPECT_NEAR(after.RU.x, before.RU.x, 1e-9);
  EXPECT_NEAR(after.RU.y, before.RU.y, 1e-9);
}

TEST_F(PunchSet, MoveWithoutRecalculationChangesNothing)
{
  Die.Values.RecalculatePuansons = 0;
  s() = 1.5;
  TPuanson spring = Punch(ppUp, tpSpringOust);
  spring.SpringOust()->X = 10;
  TPuanson cut = Punch(ppDn, tpCut);
  Set.Add(spring), Set.Add(cut);
  P7K::TModelerP7K m;
  Set.Move(m, 5, -5, 90, nullptr);
  EXPECT_EQ(Set[0].SpringOust()->X, 10);
  EXPECT_EQ(Set[0].SpringOust()->Y, 0);
  EXPECT_EQ(Set[1].CrossArm()->LenMove, 0);
  EXPECT_EQ(Set[1].CrossArm()->M.Ptr, nullptr);
}

TEST_F(PunchSet, HolderTravelFromTheLowerInserts)
{
  // Without a travel of its own the holder takes the tallest lower insert.
  TPuanson insert = Punch(ppDn, tpInsert);
  insert.Gabaryt.Min.z = -4, insert.Gabaryt.Max.z = 9;
  TPuanson holder = Punch(ppDn, tpBOust);
  Set.Add(insert), Set.Add(holder);
  P7K::TModelerP7K m;
  Set.Move(m, 0, 0, 90, nullptr);
  EXPECT_EQ(Set[1].Holder()->OustLenMove, 13);

  // With no insert: nothing to take, and the owner's bottom then gives it.
  Set.Delete(0);
  Set[0].Gabaryt.Min.z = -7;
  Set[0].Holder()->OustLenMove = 0;
  Set.Move(m, 0, 0, 90, nullptr);
  EXPECT_EQ(Set[0].Holder()->OustLenMove, 7);
}

TEST_F(PunchSet, AddingAndCheckingFaces)
{
  TFaced a = Rectangle(0, 0, 10, 10), b = Rectangle(30, 0, 10, 10);
  P7K::TAOfFace fa, fb;
  fa.Add(a.Top), fb.Add(b.Top);
  EXPECT_TRUE(Set.AddTAOfFace(fa));
  EXPECT_FALSE(Set.AddTAOfFace(fa));
  EXPECT_TRUE(Set.AddTAOfFace(fb));
  ASSERT_EQ(Set.Count, 2);
  EXPECT_EQ(Set[0].tP, tpCut);
  EXPECT_FALSE(Set.CheckPuansons());

  // An empty punch and a repeat of the first go; the order stays.
  Set.Add(TPuanson());
  Set.Add(Set[0]);
  Set.Add(Set[1]);
  EXPECT_TRUE(Set.CheckPuansons());
  ASSERT_EQ(Set.Count, 2);
  EXPECT_EQ(Set[0].AEntity[0], a.Top);
  EXPECT_EQ(Set[1].AEntity[0], b.Top);
}

TEST_F(PunchSet, ACutInsideAnUpperCutOfTheSameStrokeIsRefused)
{
  // A blank 20 x 10 and a hole 4 x 4 in its middle; the strip's step is 25.
  TFaced blank = Rectangle(0, 0, 20, 10), hole = Rectangle(0, 0, 4, 4), beside = Rectangle(30, 0, 4, 4);
  struct Case {
    const char* What;
    TPlacePuanson BlankPlace;
    Integer BlankStep;   // the blanking punch's shift in steps
    Real Step;           // 0: one blank, every punch at its one position
    TTypePuanson Inner;
    const TFaced* InnerFace;
    bool Refused;
  };
  const Case cases[] = {
      {"pierced in the blanking stroke", ppUp, 0, 25, tpCut, &hole, true},
      {"pierced a step earlier", ppUp, 1, 25, tpCut, &hole, false},
      {"one blank: the step counts for nothing", ppUp, 1, 0, tpCut, &hole, true},
      {"the compound die: the blank cut from below", ppDn, 0, 0, tpCut, &hole, false},
      {"a cut beside the blank", ppUp, 0, 0, tpCut, &beside, false},
      {"an ejector in the blank", ppUp, 0, 0, tpOust, &hole, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Set.Clear();
    TPuanson cut = Punch(c.BlankPlace, tpCut), inner = Punch(ppUp, c.Inner);
    cut.AEntity.Add(blank.Top), cut.dStep = c.BlankStep;
    inner.AEntity.Add(c.InnerFace->Top);
    Set.Add(cut), Set.Add(inner);
    const TString why = Set.SameStrokeCutRefusal(c.Step);
    EXPECT_EQ(!why.Empty(), c.Refused);
    if (c.Refused) {
      const std::string text = why.toUtf8();
      EXPECT_NE(text.find("Пуансон 2 работает тем же ходом и на том же месте полосы, что и верхний вырубной "
                          "пуансон 1"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("на шаг раньше"), std::string::npos) << text;
      EXPECT_NE(text.find("пуансон 1 нижним"), std::string::npos) << text;
    }
  }
}
