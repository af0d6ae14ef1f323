// The punch's data: defaults, text tables, names, its companion by type and
// place, copies, the stream records of the punch and its companions, and
// the punch's frame in the die.
#include "VizIdav/Source/Punch/TPuanson.h"

#include "PunchTestUtil.h"

#include "Service/Modeler/drModelerRecord.h"

#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace punchtest;

namespace {

// Brings table strings to the form of the UTF-8 literals they are compared with, so that a failed
// check prints both.
std::string Utf8(const TString& s) { return s.toUtf8(); }

}  // namespace

TEST(Puanson, DefaultsTablesAndNames)
{
  TPuanson P;
  EXPECT_EQ(P.Step, -1);
  // The -1 stands for a force not yet computed; ForceEvaluate works it out from there and keeps a
  // positive value.
  EXPECT_EQ(P.Force, -1);
  EXPECT_EQ(P.PInfo, nullptr);
  EXPECT_FALSE(P.InSocket);
  for (Real w : P.W)
    EXPECT_EQ(w, 0);
  EXPECT_EQ(P.Square, 0);
  EXPECT_EQ(P.dH2, 0);
  EXPECT_EQ(P.MainName, 0u);
  EXPECT_TRUE(P.Is(ppUndefined, tpUndefined));

  // The counts are asserted rather than expected, as the lines below index the tables up to their
  // last entries and must not run past a shorter one.
  ASSERT_EQ(eTPlacePuanson.Count, 3);
  ASSERT_EQ(eTTypePuanson.Count, 10);
  ASSERT_EQ(eTFixPuanson.Count, 3);
  ASSERT_EQ(eTHoleSlab.Count, 5);
  ASSERT_EQ(eTypeCrossArm.Count, 3);
  EXPECT_EQ(Utf8(eTTypePuanson[9]), "Грибковая опора");
  EXPECT_EQ(Utf8(eTFixPuanson[2]), "Болтом(болтами)");
  EXPECT_EQ(Utf8(eTHoleSlab[0]), "цилиндричекое с фаской");
  EXPECT_EQ(Utf8(eTypeCrossArm[2]), "прямоугольная траверса");

  struct Case {
    Integer Type;
    const char* Name;
  };
  // Besides three real types this tries 0, the closing value tpCount and a number well outside the
  // enumeration. All three must fall back to the name for an undefined type instead of indexing
  // the table.
  for (const Case& c : {Case{tpBend, "Гибочнный пуансон"}, Case{tpBOust, "Толкатель(буфер)"},
                        Case{tpFixPin, "Грибковый упор"}, Case{0, "Неопределенный тип"},
                        Case{42, "Неопределенный тип"}, Case{tpCount, "Неопределенный тип"}}) {
    P.tP = static_cast<TTypePuanson>(c.Type);
    EXPECT_EQ(Utf8(P.Name()), c.Name) << c.Type;
  }
}

TEST(Puanson, CollarAndTechnologicalPartNeedARealType)
{
  TPuanson P;
  // The seat and both heights already call for a collar and a technological part, so the type
  // alone decides the answers that follow.
  P.tTB = TTechnologicalBase::tiCircleCollar;
  P.HeightCollar = 5;
  P.HeightTechnology = 10;
  for (TTypePuanson t : {tpUndefined, tpGeometry}) {
    P.tP = t;
    EXPECT_FALSE(P.IsBurt()) << t;
    EXPECT_FALSE(P.IsWTech()) << t;
  }
  P.tP = tpCut;
  EXPECT_TRUE(P.IsBurt());
  EXPECT_TRUE(P.IsWTech());
  P.pP = ppDn;
  // An undefined place or type in the question matches any value, while a defined one has to
  // agree. With both given, one mismatch is enough for false.
  EXPECT_TRUE(P.Is(ppDn, tpUndefined));
  EXPECT_TRUE(P.Is(ppUndefined, tpCut));
  EXPECT_FALSE(P.Is(ppUp, tpCut));
  EXPECT_FALSE(P.Is(ppDn, tpBend));
}

TEST(Puanson, CompanionFollowsTypeAndPlace)
{
  struct Case {
    TPlacePuanson Place;
    TTypePuanson Type;
    TypeId Kind;
  };
  // The buffer ejector and the cutting punch get a companion only as lower punches. The spring
  // ejector, the clamp and the fixing pin are tried in one place each and get theirs, the clamp
  // even with its place undefined.
  for (const Case& c : {Case{ppDn, tpBOust, tHolder}, Case{ppUp, tpBOust, tUndefinded}, Case{ppDn, tpCut, tCrossArm},
                        Case{ppUp, tpCut, tUndefinded}, Case{ppUp, tpSpringOust, tSpringOust},
                        Case{ppUndefined, tpClamp, tClamp}, Case{ppDn, tpFixPin, tFixPin},
                        Case{ppDn, tpInsert, tUndefinded}, Case{ppDn, tpBend, tUndefinded}}) {
    TPuanson P;
    P.pP = c.Place, P.tP = c.Type;
    P.AllocateMemory();
    if (c.Kind == tUndefinded) {
      EXPECT_EQ(P.PInfo, nullptr) << c.Place << " " << c.Type;
    } else {
      ASSERT_NE(P.PInfo, nullptr) << c.Place << " " << c.Type;
      EXPECT_EQ(P.PInfo->Id(), c.Kind);
      // A new companion starts as not yet placed, without a matrix but marked as owner of the one
      // it may get later.
      EXPECT_EQ(P.PInfo->Recalculate, rcStart);
      EXPECT_EQ(P.PInfo->M.Ptr, nullptr);
      EXPECT_TRUE(P.PInfo->M.Owner);
    }
  }

  TPuanson cut;
  cut.pP = ppDn, cut.tP = tpCut;
  cut.AllocateMemory();
  ASSERT_NE(cut.CrossArm(), nullptr);
  // Changing the place alone leaves the old cross-arm attached; the companion is dropped when
  // AllocateMemory runs again.
  cut.pP = ppUp;
  cut.AllocateMemory();
  EXPECT_EQ(cut.PInfo, nullptr) << "an upper cutting punch has no cross-arm";

  TPuanson ejector;
  ejector.pP = ppDn, ejector.tP = tpBOust;
  ejector.AllocateMemory();
  TClassId* holder = ejector.PInfo;
  // The count of 7 marks the object. A second AllocateMemory with the same type and place must
  // keep the companion and its data, so calling it repeatedly loses nothing.
  ejector.Holder()->CountRubber = 7;
  ejector.AllocateMemory();
  EXPECT_EQ(ejector.PInfo, holder);
  EXPECT_EQ(ejector.Holder()->CountRubber, 7);

  // A type that needs another kind replaces the holder. The new pin refers back to its own punch,
  // and Holder() now gives null because the typed accessors answer only for the kind that is
  // present.
  ejector.tP = tpFixPin;
  ejector.AllocateMemory();
  ASSERT_NE(ejector.FixPin(), nullptr);
  EXPECT_EQ(&ejector.FixPin()->Puanson, &ejector);
  EXPECT_EQ(ejector.Holder(), nullptr);
}

// Other tests build on these start values without setting them: the spring's height of 20 and
// travel of 10, the clamp's height of 5 as the pilot's lead-in, and the pin's distance of 0.5 and
// collar radius of 5. A change here shifts their expected numbers too.
TEST(Puanson, CompanionInitialValues)
{
  const THolder h;
  EXPECT_EQ(h.OustRadius, 6);
  EXPECT_EQ(h.RodRadius, 5);
  EXPECT_EQ(h.WasherThickness, 6);
  EXPECT_EQ(h.RubberThickness, 20);
  EXPECT_EQ(h.GasketThickness, 3);
  EXPECT_EQ(h.CountRubber, 0);
  const TCrossArm c;
  EXPECT_EQ(c.Type, caRubber);
  EXPECT_EQ(c.OustCrossArmLen, 100);
  EXPECT_EQ(c.dZ, 2);
  EXPECT_EQ(c.BuferThickness, 12);
  // A new cross-arm names no parent punch yet, and since 0 is a valid index the empty state has to
  // be negative.
  EXPECT_LT(c.IPearentPuanson, 0);
  TPuanson P;
  const TSpringOust so(P);
  EXPECT_EQ(so.LenMove, 10);
  EXPECT_EQ(so.SpringH, 20);
  EXPECT_EQ(so.Radius, 5.5);
  EXPECT_EQ(so.CollarRadius, 7.5);
  const TFixPin pin(P);
  EXPECT_TRUE(pin.Direction);
  EXPECT_EQ(pin.Distance, 0.5);
  EXPECT_EQ(pin.CollarRadius, 5);
  EXPECT_EQ(pin.Len, 10);
  const TClamp k;
  EXPECT_EQ(k.Height, 5);
  EXPECT_EQ(k.Radius, 1);
  EXPECT_EQ(k.Angle, 5);
}

TEST(Puanson, CopyHasItsOwnCompanionOfTheSameKind)
{
  TPuanson P;
  P.tP = tpClamp, P.pP = ppUp, P.dH = 1.5, P.dStep = -3, P.Force = 77, P.MainName = 9, P.InSocket = true;
  P.dH2 = 4;
  P.W[17] = 3.25;
  P.Gabaryt = TCube3D(TPoint3D(1, 2, 3), TPoint3D(4, 5, 6));
  P.AllocateMemory();
  P.Clamp()->Height = 8, P.Clamp()->Angle = 12;
  // Set to a state other than the initial one, so that the check on the copy can tell a state
  // carried over from one left at its start.
  P.Clamp()->Recalculate = rcYes;

  TPuanson Q;
  // Q first gets a companion of a different kind. The assignment then has to replace the pin by a
  // clamp, not just copy values into what is there.
  Q.tP = tpFixPin;
  Q.AllocateMemory();
  Q = P;
  ASSERT_NE(Q.Clamp(), nullptr);
  // The two punches must not share one companion, or a change through one of them would show up in
  // the other.
  EXPECT_NE(Q.PInfo, P.PInfo);
  EXPECT_EQ(Q.Clamp()->Height, 8);
  EXPECT_EQ(Q.Clamp()->Angle, 12);
  EXPECT_EQ(Q.Clamp()->Recalculate, rcStart) << "a clamp's copy keeps its own placement state";
  EXPECT_EQ(Q.dH, 1.5);
  EXPECT_EQ(Q.dStep, -3);
  EXPECT_EQ(Q.Force, 77);
  EXPECT_EQ(Q.MainName, 9u);
  EXPECT_EQ(Q.W[17], 3.25);
  EXPECT_EQ(Q.Gabaryt.Max.z, 6);
  EXPECT_FALSE(Q.InSocket) << "not copied";
  EXPECT_EQ(Q.dH2, 0) << "not copied";

  // Spring ejector and fixing pin copies are bound to their own punch.
  P.tP = tpSpringOust;
  P.AllocateMemory();
  P.SpringOust()->SpringH = 33, P.SpringOust()->X = 4;
  const TPuanson R(P);
  ASSERT_NE(R.SpringOust(), nullptr);
  // The reference back to the punch cannot be copied as it stands: it would still lead to P, and
  // the copy would work from the wrong punch.
  EXPECT_EQ(&R.SpringOust()->Puanson, &R);
  EXPECT_EQ(R.SpringOust()->SpringH, 33);
  EXPECT_EQ(R.SpringOust()->X, 4);

  // Assigning from a punch without a companion has to remove the clamp that Q still holds.
  P.tP = tpUndefined;
  P.AllocateMemory();
  Q = P;
  EXPECT_EQ(Q.PInfo, nullptr);
}

TEST(Puanson, HolderSet2AndEvaluate)
{
  TPunchDieValues die;
  die.Values = DieStack();
  // The holder takes the die's figures through this binding, as none are passed to it. It is
  // declared after the die and so ends before it.
  TPunchDieBinding bind(die);
  THolder h;
  // Set2 evaluates the holder itself, so the sizes can be read straight away. The rubber count is
  // the travel over 4, rounded: 14 / 4 = 3.5 gives 4.
  h.Set2(5, -5, 14, 0);
  EXPECT_EQ(h.CountRubber, 4) << "3.5 rounds away from zero";
  EXPECT_EQ(h.X, 5);
  EXPECT_EQ(h.Y, -5);
  EXPECT_DOUBLE_EQ(h.RodDX, 19);
  EXPECT_NEAR(h.RodDY, 0, 1e-12);
  EXPECT_EQ(h.Radius, 25);
  EXPECT_EQ(h.OustLen, 94);  // 50 + 5 + 5 + 20 + 14
  EXPECT_EQ(h.x69, 30);      // min(50 - 5, 30)
  // There is one gasket fewer than there are rubber rings, as gaskets lie between them: four rings
  // of 20 take three gaskets of 3, and the sum is 161.
  EXPECT_EQ(h.x71, 161);     // 30 + 5 + 25 + 12 + 4 x 20 + 3 x 3
  EXPECT_EQ(h.r78, 4.5);
  EXPECT_EQ(h.r82, 5);
  EXPECT_EQ(h.x72, 4);
  EXPECT_EQ(h.r83, 24);
  EXPECT_EQ(h.r80, 25);
  EXPECT_EQ(h.OustCollarRadius, 6);

  // A quarter turn of the rod; the ejector's offset widens the discs.
  h.Set2(0, 0, 10, 90);
  // 10 / 4 = 2.5 rounds up to 3. Rounding halves to the nearest even number would give 2 here,
  // though it would agree with the 4 above.
  EXPECT_EQ(h.CountRubber, 3);
  EXPECT_NEAR(h.RodDX, 0, 1e-12);
  EXPECT_DOUBLE_EQ(h.RodDY, 19);
  h.OustDX = 30;
  h.CountRubber = 1;
  die.Values.BaseDnThickness = 30;
  // The fields were changed directly, past Set2, so the sizes derived from them stay old until
  // this call.
  h.Evaluate();
  EXPECT_EQ(h.Radius, 40);  // round(7.5 + 30 + 2) = 39.5 away from zero
  // The lower plate is now the limit: 30 - 5 = 25 is below the 30 that capped the first case.
  EXPECT_EQ(h.x69, 25);
  EXPECT_EQ(h.x71, 25 + 5 + 25 + 12 + 20) << "one rubber ring, no gasket";
}

TEST(Puanson, CrossArmEvaluateByKind)
{
  TPunchDieValues die;
  die.Values = DieStack();
  TPunchDieBinding bind(die);
  TCrossArm c;
  c.Type = caTypicalCircle;
  c.dZ = 2.5;
  die.Values.DetailThickness = 2;
  // The travel is dZ plus the sheet, 2.5 + 2 = 4.5, and it goes into the rod's length. The buffer
  // keeps its initial 12, since this kind does not set it.
  c.Evaluate();
  EXPECT_EQ(c.LenMove, 4.5);
  EXPECT_EQ(c.OustLen, 27.5);  // 18 + 5 + 4.5
  EXPECT_EQ(c.BuferThickness, 12);

  c.Type = caRubber;
  die.Values.DetailThickness = 1.5;
  // The rubber kind works out the buffer's thickness, 9 for this sheet, and has no travel, so the
  // 4.5 of the previous kind must be cleared and the rod is 18 + 5 = 23.
  c.Evaluate();
  EXPECT_EQ(c.BuferThickness, 9);
  EXPECT_EQ(c.LenMove, 0);
  EXPECT_EQ(c.OustLen, 23);

  // A value outside the enumeration, as a damaged record could bring in. Evaluate must leave the
  // travel set below as it is.
  c.Type = static_cast<TypeCrossArm>(7);
  c.LenMove = 3;
  c.Evaluate();
  EXPECT_EQ(c.LenMove, 3) << "an unknown kind keeps its travel";
}

TEST(Puanson, PearentFindsTheOwningPunch)
{
  TPuansons set(4, 4, 1);
  TPunchDieValues die;
  die.Set = &set;
  TPunchDieBinding bind(die);
  for (TTypePuanson t : {tpInsert, tpBOust}) {
    TPuanson P;
    P.tP = t, P.pP = ppDn;
    P.AllocateMemory();
    // The set keeps its own copy with its own companion, and the local punch ends with each pass.
    // The search below therefore starts from the companion inside the set.
    set.Add(P);
  }
  // A start value that no search can return: it shows that a hit writes the index and that a
  // failed search leaves it untouched.
  Integer index = -7;
  ASSERT_NE(set[1].Holder(), nullptr);
  EXPECT_TRUE(set[1].PInfo->Pearent(index));
  EXPECT_EQ(index, 1);
  // A holder that belongs to no punch in the set has no owner to be found.
  THolder stray;
  index = -7;
  EXPECT_FALSE(stray.Pearent(index));
  EXPECT_EQ(index, -7);
}

// ---- Records ----------------------------------------------------------------------------------

namespace {

/// A punch with a value in every stored field.
TPuanson Stored(TTypePuanson t, TPlacePuanson p)
{
  TPuanson P;
  P.tP = t, P.pP = p, P.Step = 3, P.Square = 12.5, P.tFix = fpBolt, P.tHS = hsConusTP, P.dH = -0.75;
  P.dStep = 2, P.ZSlab = 0.05, P.ZSlab2 = 0.07, P.ForcePoint.Set(11, -12), P.Force = 140;
  // Each entry gets a different value, so reading the array shifted by an entry would be noticed.
  for (Integer i = 0; i < TPuanson::CountW; ++i)
    P.W[i] = i + 0.5;
  P.Gabaryt = TCube3D(TPoint3D(-1, -2, -3), TPoint3D(4, 5, 6));
  P.Pr = 7;
  // Comes last because the companion depends on the type and place set above; the tests then fill
  // in whichever companion this gives.
  P.AllocateMemory();
  return P;
}

// Compares what every version of the record carries. The box depends on the version and the
// companion on type and place, so both are left to the calling tests.
void ExpectSameRecord(const TPuanson& A, const TPuanson& B)
{
  EXPECT_EQ(A.tP, B.tP);
  EXPECT_EQ(A.pP, B.pP);
  EXPECT_EQ(A.Step, B.Step);
  EXPECT_EQ(A.Square, B.Square);
  EXPECT_EQ(A.tFix, B.tFix);
  EXPECT_EQ(A.tHS, B.tHS);
  EXPECT_EQ(A.dH, B.dH);
  EXPECT_EQ(A.dStep, B.dStep);
  EXPECT_EQ(A.ZSlab2, B.ZSlab2);
  EXPECT_EQ(A.ForcePoint.y, B.ForcePoint.y);
  EXPECT_EQ(A.Force, B.Force);
  // The stored array has to come back bit for bit, so no tolerance is allowed.
  EXPECT_EQ(std::memcmp(A.W, B.W, sizeof A.W), 0);
  EXPECT_EQ(A.Pr, B.Pr);
}

}  // namespace

TEST(PuansonRecord, RoundTripWithEachCompanion)
{
  struct Case {
    TTypePuanson Type;
    TPlacePuanson Place;
  };
  for (const Case& c : {Case{tpBOust, ppDn}, Case{tpCut, ppDn}, Case{tpSpringOust, ppUp}, Case{tpClamp, ppUp},
                        Case{tpFixPin, ppDn}, Case{tpBend, ppUp}}) {
    // At most one of the accessors below gives a companion, so one loop body can fill and check
    // all kinds. The upper bending punch has none and covers the record without a companion.
    TPuanson P = Stored(c.Type, c.Place);
    if (THolder* h = P.Holder())
      h->Set2(3, 4, 14, 30), h->eOustHolderCode = 2, h->Recalculate = rcNo;
    if (TCrossArm* a = P.CrossArm())
      a->Type = caTypicalRect, a->RA = 15, a->CrossArmThickness = 8;
    if (TSpringOust* so = P.SpringOust())
      so->eCode = 1, so->X = -6, so->Y = 9, so->Springd = 3;
    if (TClamp* k = P.Clamp())
      k->Angle = 11;
    if (TFixPin* pin = P.FixPin())
      pin->Direction = false, pin->Y = -2, pin->Len = 14;

    TKmfData W;
    P.toStream(W);
    // A known value right behind the record. If the reader took a field too many or too few, this
    // value would not come back, even where the fields compared happen to agree.
    const Real sentinel = 4242.5;
    W.Write(sentinel);
    TKmfData R;
    Reload(W, R);
    TPuanson Q;
    Q.fromStream(R);
    Real after = 0;
    R.Read(after);
    EXPECT_FALSE(R.Error()) << c.Type;
    EXPECT_EQ(after, sentinel) << c.Type;
    ExpectSameRecord(P, Q);
    // Asserted, because the checks below are skipped without a companion in Q and would hide its
    // loss.
    ASSERT_EQ(Q.PInfo != nullptr, P.PInfo != nullptr) << c.Type;
    if (const THolder* h = Q.Holder()) {
      EXPECT_EQ(h->CountRubber, 4);
      EXPECT_EQ(h->eOustHolderCode, 2);
      EXPECT_EQ(h->Recalculate, rcNo);
      EXPECT_EQ(h->RodDY, P.Holder()->RodDY);
    }
    if (const TCrossArm* a = Q.CrossArm()) {
      EXPECT_EQ(a->Type, caTypicalRect);
      EXPECT_EQ(a->RA, 15);
      EXPECT_EQ(a->CrossArmThickness, 8);
    }
    if (const TSpringOust* so = Q.SpringOust()) {
      EXPECT_EQ(so->eCode, 1);
      EXPECT_EQ(so->X, -6);
      EXPECT_EQ(so->Y, 9);
      EXPECT_EQ(so->Springd, 3);
    }
    if (const TClamp* k = Q.Clamp()) {
      EXPECT_EQ(k->Angle, 11);
    }
    if (const TFixPin* pin = Q.FixPin()) {
      EXPECT_FALSE(pin->Direction);
      EXPECT_EQ(pin->Y, -2);
      EXPECT_EQ(pin->Len, 14);
    }
  }
}

namespace {

constexpr Real Sentinel = 4242.5;

/// A stream holding the record of a punch without edges as a stream of the
/// version carries it, then a sentinel: the base's record ends in its two
/// empty contour arrays (16 bytes each, without the current index before
/// version 31) and its box (not before version 76); the punch's record has
/// the box after W for versions 20 to 75.
void RecordOfVersion(const TPuanson& P, Integer version, TKmfData& R)
{
  // Writing the base's record on its own gives its length, and so the place in the whole record
  // where the base's part ends.
  TKmfData base;
  P.TTechnologicalBase::toStream(base);
  TKmfData whole;
  whole.SetVersion(version);
  P.toStream(whole);
  whole.Write(Sentinel);
  std::vector<Byte> block;
  whole.to(block);
  // This offset counts from the start of the block with its header and refers to the uncut block,
  // so the cuts have to run from back to front: each leaves the offsets before it valid.
  const auto end = static_cast<std::ptrdiff_t>(TKmfData::SizeHeader + base.CountDataBufer);
  auto drop = [&](std::ptrdiff_t at, std::ptrdiff_t n) { block.erase(block.begin() + at, block.begin() + at + n); };
  if (version < 76)
    drop(end - 48, 48);
  // The box takes the last 48 bytes and the two arrays the 32 before it. The current index closes
  // each array, at end - 52 for the second and end - 68 for the first.
  if (version < 31)
    drop(end - 52, 4), drop(end - 68, 4);
  R.from(block);
}

}  // namespace

TEST(PuansonRecord, BoxAfterWOnlyForVersions20To75)
{
  TPuanson P = Stored(tpInsert, ppUp);
  struct Case {
    Integer Version;
    Real BoxTop;  ///< the top read: the punch's box (20 to 75), the base's (from 76), none
  };
  // The versions sit on both sides of each limit, 19 and 20, 75 and 76. At 19 neither record has a
  // box, so the punch must keep its empty one.
  for (const Case& c : {Case{75, 6}, Case{20, 6}, Case{76, 6}, Case{97, 6}, Case{19, 0}}) {
    TKmfData R;
    RecordOfVersion(P, c.Version, R);
    ASSERT_EQ(R.Version(), c.Version);
    TPuanson Q;
    Q.fromStream(R);
    EXPECT_EQ(R.ReadReal(), Sentinel) << c.Version;
    EXPECT_FALSE(R.Error()) << c.Version;
    ExpectSameRecord(P, Q);
    EXPECT_EQ(Q.Gabaryt.Max.z, c.BoxTop) << c.Version;
    EXPECT_EQ(Q.Gabaryt.Min.x, c.BoxTop ? -1 : 0) << c.Version;
  }
}

TEST(PuansonRecord, CompanionFlagWithoutCompanionMarksTheStreamDamaged)
{
  // An insert announcing a companion: the reader cannot know the companion's
  // size, so it stops there rather than read the rest out of step.
  TPuanson P = Stored(tpInsert, ppDn);
  TKmfData W;
  P.toStream(W);
  std::vector<Byte> block;
  W.to(block);
  // The flag sits just before W (392 bytes) at the end of the record.
  const size_t flagAt = block.size() - 392 - 4;
  Integer flag = -1;
  std::memcpy(&flag, &block[flagAt], 4);
  // Confirms that the offset hits the flag before it is overwritten. If the record's layout
  // changes, the test stops here instead of damaging another field.
  ASSERT_EQ(flag, 0);
  flag = 1;
  std::memcpy(&block[flagAt], &flag, 4);
  TKmfData R;
  R.from(block);
  // Data behind the damaged record, so that the second punch has something it could wrongly read.
  R.Write(Sentinel);
  TPuanson Q;
  Q.fromStream(R);
  EXPECT_TRUE(R.Error());
  EXPECT_EQ(Q.PInfo, nullptr);
  TPuanson next;
  next.fromStream(R);
  EXPECT_EQ(next.tP, tpUndefined) << "nothing after the damaged record is read";
  // A new punch starts with a force of -1. The 0 shows that reading did run and that a damaged
  // stream delivers zeros.
  EXPECT_EQ(next.Force, 0);
}

TEST(PuansonRecord, OnlyTheCompanionTheTypeCallsForIsWritten)
{
  TPuanson P = Stored(tpCut, ppDn);
  ASSERT_NE(P.CrossArm(), nullptr);
  // The cross-arm is still attached at this point. The reader creates companions by type and
  // place, so a writer that went by the attached object would store bytes the reader does not
  // expect.
  P.pP = ppUp;  // no longer calls for a cross-arm; AllocateMemory not yet run
  TKmfData W;
  P.toStream(W);
  W.Write(Sentinel);
  TKmfData R;
  Reload(W, R);
  TPuanson Q;
  Q.fromStream(R);
  EXPECT_EQ(R.ReadReal(), Sentinel);
  EXPECT_FALSE(R.Error());
  EXPECT_EQ(Q.PInfo, nullptr);
  ExpectSameRecord(P, Q);
}

namespace {

/// A stream of the version holding the values written by Fill.
template <typename F>
void StreamOf(Integer version, TKmfData& R, F Fill)
{
  TKmfData W;
  Fill(W);
  W.Write(Sentinel);
  Reload(W, R, version);
}

}  // namespace

TEST(PuansonRecord, CompanionVersionGates)
{
  TPuanson P;
  // A holder before version 89 stores its rubber count as a real.
  THolder h;
  h.CountRubber = 3;
  for (Integer version : {88, 89}) {
    TKmfData R;
    // The placement state comes first, then nineteen reals counted from 0, then the rubber count.
    // The gasket thickness is the last of the reals and so must read 18. The count takes more
    // bytes as a real than as an integer, so the sentinel reveals a wrong choice.
    StreamOf(version, R, [&](TKmfData& W) {
      W.Write(Integer(rcNo));
      for (Integer i = 0; i < 19; ++i)
        W.Write(Real(i));
      if (version < 89)
        W.Write(Real(3.0));
      else
        W.Write(Integer(3));
    });
    THolder q;
    q.fromStream(R);
    EXPECT_EQ(q.CountRubber, 3) << version;
    EXPECT_EQ(q.GasketThickness, 18) << version;
    EXPECT_EQ(R.ReadReal(), Sentinel) << version;
  }
  // A spring ejector before 72 and a fixing pin before 66 carry no X, Y.
  for (Integer version : {71, 72}) {
    TKmfData R;
    StreamOf(version, R, [&](TKmfData& W) {
      for (Integer i = 1; i <= 8; ++i)
        W.Write(Real(i));
      if (version >= 72)
        W.Write(Real(-4)), W.Write(Real(-5));
    });
    TSpringOust so(P);
    // Values set beforehand show that an old record leaves the position alone and does not clear
    // it.
    so.X = 100, so.Y = 200;
    so.fromStream(R);
    EXPECT_EQ(so.CollarHeight, 8);
    EXPECT_EQ(so.X, version >= 72 ? -4 : 100);
    EXPECT_EQ(so.Y, version >= 72 ? -5 : 200);
    // The record holds no placement state for a spring ejector, so after reading it still counts
    // as not placed.
    EXPECT_EQ(so.Recalculate, rcStart);
    EXPECT_EQ(R.ReadReal(), Sentinel) << version;
  }
  for (Integer version : {65, 66}) {
    TKmfData R;
    // The direction is stored as one byte, followed by five reals of which the length is the last.
    // The pin is new, so without a stored position X stays at 0.
    StreamOf(version, R, [&](TKmfData& W) {
      W.Write(Byte(0));
      for (Integer i = 1; i <= 5; ++i)
        W.Write(Real(i));
      if (version >= 66)
        W.Write(Real(-4)), W.Write(Real(-5));
    });
    TFixPin pin(P);
    pin.fromStream(R);
    EXPECT_FALSE(pin.Direction);
    EXPECT_EQ(pin.Len, 5);
    EXPECT_EQ(pin.X, version >= 66 ? -4 : 0);
    EXPECT_EQ(R.ReadReal(), Sentinel) << version;
  }
}

// ---- Frame in the die ---------------------------------------------------------------------

TEST_F(PunchTest, FrameInTheDie)
{
  Die.Values.mdx = 10, Die.Values.mdy = -5, Die.Values.DieStep = 16.5;
  TPuanson P;
  P.dStep = 2;
  TRecordModeler M;
  M.drMtr(1, 1, 0, 1);  // an enclosing transform the frame stacks on
  const Integer before = M.R2->Transf2D.Level();
  struct Case {
    Boolean InSocket;
    Real x, y;
  };
  // The numbers follow from a quarter turn. In the socket the step is added first: (10 + 2 x 16.5,
  // -5) = (43, -5) turns into (5, 43), and the enclosing shift by (1, 1) gives (6, 44). Outside
  // the socket the step is left out: (10, -5) turns into (5, 10) and gives (6, 11).
  for (const Case& c : {Case{true, 6, 44}, Case{false, 6, 11}}) {
    P.InSocket = c.InSocket;
    P.MtrInSocket(M);
    Real x = 0, y = 0;
    M.R2->Transf2D.xyMtr(0, 0, x, y);
    EXPECT_NEAR(x, c.x, 1e-12) << c.InSocket;
    EXPECT_NEAR(y, c.y, 1e-12) << c.InSocket;
    P.ClearMtr(M);
    // ClearMtr has to take back as many levels as MtrInSocket put on. One too few would shift
    // later drawing, and one too many would remove the enclosing transform.
    EXPECT_EQ(M.R2->Transf2D.Level(), before) << c.InSocket;
  }
}

TEST_F(PunchTest, OutlineDrawnOnlyForThePlaceAskedFor)
{
  TFaced face = Rectangle(0, 0, 10, 4);
  TPuanson P;
  P.AEntity.Add(face.Top);
  P.tP = tpCut, P.pP = ppDn;
  P.EvaluatePrimitivs(true);
  Real r = 0;
  struct Case {
    TPlacePuanson Filter;
    Boolean Drawn;
  };
  // The rectangle gives four lines or none at all. An undefined filter asks for every place, so
  // the lower punch is drawn then too.
  for (const Case& c : {Case{ppUp, false}, Case{ppDn, true}, Case{ppUndefined, true}}) {
    // A new recorder for each case, so that the lines of one case are not counted in the next.
    TRecordModeler M;
    P.drEPrim(M, r, 1, c.Filter);
    EXPECT_EQ(M.Count(TDrawCall::kLine), c.Drawn ? 4 : 0) << c.Filter;
  }
}
