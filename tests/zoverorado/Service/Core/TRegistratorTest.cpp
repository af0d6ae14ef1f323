/*
 * Follows edited values through the process-wide registry, the dependences between values and the
 * list of named variables. Announcement ties an id to an address; MarkEdit stores the id and the
 * current value, then carries the change on to dependent values; MakeEdit later writes the stored
 * values back to the announced addresses. Since these objects are global, the fixture empties them
 * around each test and puts recording doubles in place of the message outlets and the running
 * process. The rest covers the text, records and expressions of single variables.
 */
#include "Service/Core/TRegistrator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Service/Core/BoundProcess.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TDependence.h"

namespace {

/// Records host boxes (no process status bar) and the refresh calls of a running process.
struct Doubles : IMessageOutlets, IMessageHost, IBoundProcessSource, IBoundProcess {
  bool processRunning = false;
  std::vector<std::string> boxes;
  std::vector<std::string> calls;
  // Parallel to `names`: slot i pairs an address with the label used in the call log. Unused slots
  // hold null, so Name is meant for real addresses.
  const void* named[4] = {};
  const char* names[4] = {};

  void LiftBox(const TString& t) override { boxes.push_back(t.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
  // Without a status bar a message ends up in LiftBox, where the tests can count it.
  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  IMessageHost* Host() override { return this; }

  // Refresh calls are logged only while processRunning is set; otherwise the code under test sees
  // no process.
  IBoundProcess* CurrentProcess() override { return processRunning ? this : nullptr; }
  std::string Name(const void* a) const
  {
    for (int i = 0; i < 4; ++i)
      if (named[i] == a)
        return names[i];
    return "?";
  }
  Boolean ChangeValue(const void* a, Integer sender) override
  {
    calls.push_back("Change " + Name(a) + " " + std::to_string(sender));
    return true;
  }
  // Logs the two flags as digits, then "new" or "-" for the new address, then the sender. "Show H
  // 10 - -1" reads: H visible, not read-only, no new address, sender -1.
  void ChangeValue(const void* a, Boolean visible, Boolean readOnly, void* newAddress, Integer sender) override
  {
    calls.push_back("Show " + Name(a) + " " + std::to_string(visible) + std::to_string(readOnly) +
                    (newAddress ? " new " : " - ") + std::to_string(sender));
  }
  void RedrawPhantom() override { calls.push_back("Phantom"); }
};

/// Empties the process-wide registry, dependences and variables around each test.
class RegistryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Clears what an earlier test may have left in the globals before the doubles are installed.
    Reset();
    beforeOutlets = TMessager::SetOutlets(&doubles);
    beforeSource = SetBoundProcessSource(&doubles);
  }
  void TearDown() override
  {
    // The earlier outlets and source go back while `doubles` still exists, so the globals never
    // point at a destroyed fixture.
    TMessager::SetOutlets(beforeOutlets);
    SetBoundProcessSource(beforeSource);
    Reset();
  }
  static void Reset()
  {
    Registrator.Clear();
    Registrator.ClearEdit();
    Registrator.EditedStream.Free();
    // Edited() copies Size bytes from Pointer, so the length has to be zero once the block is
    // released.
    Registrator.EditedStream.Size = 0;
    Dependences.Clear();
    AVariable.ClearVariable();
  }
  void Name(int i, const void* a, const char* n)
  {
    doubles.named[i] = a;
    doubles.names[i] = n;
  }
  std::vector<Byte> Edited() const
  {
    const TMemory& m = Registrator.EditedStream;
    return std::vector<Byte>(m.Pointer, m.Pointer + m.Size);
  }

  Doubles doubles;
  IMessageOutlets* beforeOutlets = nullptr;
  IBoundProcessSource* beforeSource = nullptr;
};

// Builds the expected image of one stored real: a four-byte kind word of 1, low byte first, then
// the eight raw bytes of the value, 12 in total.
std::vector<Byte> RealRecord(Real v)
{
  std::vector<Byte> r(12, 0);
  r[0] = 1;
  std::memcpy(r.data() + 4, &v, 8);
  return r;
}

}  // namespace

TEST_F(RegistryTest, AnnouncementRejectsRepeatedAndNonPositiveIds)
{
  Real a = 1, b = 2;
  Integer n = 3;
  Registrator.Announcement(4001, a, Str("A"), Str("Высота A"));
  // The second claim on 4001 is refused with a message, and the id stays bound to a, as Get
  // confirms below.
  Registrator.Announcement(4001, b, Str("B"), Str(""));
  EXPECT_EQ(doubles.boxes, std::vector<std::string>{"Ошибка регистрации "});
  Registrator.Announcement(0, b, Str("B"), Str(""));
  Registrator.Announcement(-4, n, Str("N"), Str(""));
  // Ids 0 and -4 each raise their own message on top of the one for the repeated id.
  EXPECT_EQ(doubles.boxes.size(), 3u);
  Registrator.Announcement(4002, n, Str("N"), Str("Число"));
  EXPECT_EQ(Registrator.GetCount(), 2);

  EXPECT_EQ(Registrator.Get(4001)->PData, &a);
  EXPECT_EQ(Registrator.Get(0), nullptr);
  EXPECT_EQ(Registrator.GetId(&a), 4001);
  EXPECT_EQ(Registrator.GetId(&b), 0);
  EXPECT_EQ(Registrator.GetId(nullptr), 0);
  // GetComment returns the third argument of Announcement, GetTitul the fourth.
  EXPECT_EQ(Registrator.GetComment(&n).toUtf8(), "N");
  EXPECT_EQ(Registrator.GetTitul(&a).toUtf8(), "Высота A");
  EXPECT_EQ(Registrator.GetPReal(4001), &a);
  // The typed lookups also check the kind: 4002 exists but is an integer, so asking for a real
  // gives null.
  EXPECT_EQ(Registrator.GetPReal(4002), nullptr);
  EXPECT_EQ(Registrator.GetPInteger(4002), &n);
  // True means the id is still free: 4002 is taken, 4003 is not.
  EXPECT_FALSE(Registrator.CheckId(4002));
  EXPECT_TRUE(Registrator.CheckId(4003));
}

TEST_F(RegistryTest, EditedValuesStream)
{
  Real a = 1, b = 2, c = 3;
  Registrator.Announcement(4001, a, Str("A"), Str(""));
  Registrator.Announcement(4002, b, Str("B"), Str(""));
  Registrator.Announcement(4003, c, Str("C"), Str(""));
  a = 10;
  // c is marked first on purpose: ids are kept in the order of first marking, not in the order of
  // announcement or by number.
  Registrator.MarkEdit(&c);
  Registrator.MarkEdit(&a);
  a = 11;
  Registrator.MarkEdit(&a);  // edited twice: one id, the last value
  Registrator.MarkEdit(&b);
  ASSERT_EQ(Registrator.EditedId.Count, 3);
  EXPECT_EQ(Registrator.EditedId[0], 4003);
  EXPECT_EQ(Registrator.EditedId[1], 4001);

  const std::vector<Byte> e = Edited();
  // The 256-byte stream header is followed by three records of 12 bytes, one per edited real.
  ASSERT_EQ(e.size(), 256u + 3 * 12);
  Integer head = 0, version = 0;
  std::memcpy(&head, e.data(), 4);
  std::memcpy(&version, e.data() + 4, 4);
  EXPECT_EQ(head, 0x017EDEDD);
  EXPECT_EQ(version, TKmfData::StreamVersion);
  std::vector<Byte> records(e.begin() + 256, e.end());
  std::vector<Byte> expected = RealRecord(3);
  // The records follow the id list: 3 for c, 11 for a, 2 for b. The second edit of a replaces its
  // value in place and does not move it to the end.
  for (Real v : {11.0, 2.0}) {
    const std::vector<Byte> r = RealRecord(v);
    expected.insert(expected.end(), r.begin(), r.end());
  }
  EXPECT_EQ(records, expected);

  // A value that is not announced is not recorded.
  Real loose = 0;
  Registrator.MarkEdit(&loose);
  EXPECT_EQ(Registrator.EditedId.Count, 3);
}

TEST_F(RegistryTest, BlockRoundTripAndReplay)
{
  Real a = 1, b = 2;
  Integer n = 5;
  Registrator.Announcement(4001, a, Str("A"), Str(""));
  Registrator.Announcement(4002, b, Str("B"), Str(""));
  Registrator.Announcement(4003, n, Str("N"), Str(""));
  a = 40;
  Registrator.MarkEdit(&a);
  n = 7;
  Registrator.MarkEdit(&n);
  TKmfData w;
  Registrator.toStream(w);

  // A rebuild resets the sizes; loading the block and replaying brings the edits back.
  Registrator.ClearEdit();
  a = 1;
  n = 5;
  std::vector<Byte> block;
  w.to(block);
  TKmfData r;
  r.from(block);
  Registrator.fromStream(r);
  EXPECT_FALSE(r.Error());
  EXPECT_EQ(Registrator.EditedId.Count, 2);
  EXPECT_EQ(a, 1);  // applied only by MakeEdit
  // Given an address, the replay applies that value's record alone; it has to step over the record
  // of a, which comes first, to reach it.
  Registrator.MakeEdit(&n);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(a, 1);
  Registrator.MakeEdit();
  EXPECT_EQ(a, 40);
  EXPECT_EQ(b, 2);

  // After ClearEdit the block holds an empty id list and a bare header.
  Registrator.ClearEdit();
  TKmfData empty;
  Registrator.toStream(empty);
  // Subtracting 256 removes the outer stream's own header. The remaining 276 bytes end with the
  // 256-byte header of the nested, empty edit stream.
  EXPECT_EQ(empty.SizeData() - 256, 16u + 4 + 256);
}

TEST_F(RegistryTest, RecordOfAnotherKindIsSkipped)
{
  Real a = 1, c = 3;
  Integer n = 5;
  Registrator.Announcement(4001, a, Str("A"), Str(""));
  Registrator.Announcement(4002, n, Str("N"), Str(""));
  Registrator.Announcement(4003, c, Str("C"), Str(""));
  // The ids are added directly instead of through MarkEdit, so that the stream can be built by
  // hand with a kind that does not match N.
  Registrator.EditedId.Add(4001);
  Registrator.EditedId.Add(4002);
  Registrator.EditedId.Add(4003);
  // Stored by an older design in which N was a real.
  TKmfData w;
  // Each record is a kind word and a real. The middle one belongs to id 4002, now an integer: its
  // 12 bytes must still be consumed, or the record for c would be read from the wrong place.
  w << Integer(1) << Real(10) << Integer(1) << Real(99) << Integer(1) << Real(30);
  std::vector<Byte> image;
  w.to(image);
  Registrator.EditedStream = image;
  Registrator.MakeEdit();
  EXPECT_EQ(a, 10);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(c, 30);

  // A damaged kind word stops the replay without applying anything after it.
  TKmfData bad;
  // Past the unknown kind the start of the next record cannot be known, so c keeps 30 although a
  // well-formed record with 31 follows. The record before it is applied, and a becomes 11.
  bad << Integer(1) << Real(11) << Integer(9999) << Integer(1) << Real(31);
  bad.to(image);
  Registrator.EditedStream = image;
  Registrator.MakeEdit();
  EXPECT_EQ(a, 11);
  EXPECT_EQ(c, 30);

  // An empty stream changes nothing.
  Registrator.EditedStream.Free();
  Registrator.EditedStream.Size = 0;
  Registrator.MakeEdit();
  EXPECT_EQ(a, 11);
}

TEST_F(RegistryTest, LetMarksAndRefreshes)
{
  Real h = 12.5;
  Integer k = 3;
  Registrator.Announcement(4010, h, Str("H"), Str(""));
  Name(0, &h, "H");
  TVariablePtr ph(TVariablePtr::pvReal, &h);
  TVariablePtr pk(TVariablePtr::pvInteger, &k);

  // The comma is read as a decimal separator, so the text equals the present 12.5; Let returns
  // false and marks nothing.
  EXPECT_FALSE(ph.Let(Str("12,5")));  // the present value
  EXPECT_EQ(Registrator.EditedId.Count, 0);
  doubles.processRunning = true;
  EXPECT_TRUE(ph.Let(Str("14")));
  EXPECT_EQ(h, 14);
  EXPECT_EQ(Registrator.EditedId.Count, 1);
  EXPECT_EQ(doubles.calls, (std::vector<std::string>{"Show H 10 - -1", "Phantom"}));
  // k was never announced: Let still changes it and reports success.
  EXPECT_TRUE(pk.Let(Str("8")));
  EXPECT_EQ(k, 8);
  EXPECT_FALSE(TVariablePtr().Let(Str("1")));
  Str s("x");
  TVariablePtr ps;
  ps.Set(s);
  // Let does not take text variables, so even a different text is refused.
  EXPECT_FALSE(ps.Let(Str("y")));
}

TEST_F(RegistryTest, TextOfValues)
{
  Real r = 12.5;
  Integer i = -4;
  Str s("Ст3");
  Boolean b = true;
  // Reals are shown with two decimals, padded on the left to seven characters.
  EXPECT_EQ(TVariablePtr(TVariablePtr::pvReal, &r).GetText().toUtf8(), "  12.50");
  EXPECT_EQ(TVariablePtr(TVariablePtr::pvInteger, &i).GetText().toUtf8(), "-4");
  EXPECT_EQ(TVariablePtr(TVariablePtr::pvStr, &s).GetText().toUtf8(), "Ст3");
  EXPECT_EQ(TVariablePtr(TVariablePtr::pvBoolean, &b).GetText().toUtf8(), "true");
  EXPECT_TRUE(TVariablePtr(TVariablePtr::pvPoint3D, &r).GetText().Empty());
  EXPECT_TRUE(TVariablePtr(TVariablePtr::pvReal, nullptr).GetText().Empty());
}

TEST_F(RegistryTest, VariableRecords)
{
  Real r = 2.5;
  Str s("ab");
  TEnum e(Str("e"), 1, {Str("a"), Str("b")});
  TIdVariable v;
  v.Set(r, Str("R"));
  v.Id = 7;
  v.Hint = Str("h");
  TKmfData w;
  v.toStream(w);
  // The records carry no names, so the reading side below must take them in exactly this order.
  TVariablePtr(TVariablePtr::pvStr, &s).toStream(w);
  TVariablePtr(e).toStream(w);
  TVariablePtr(TVariablePtr::pvReal, nullptr).toStream(w);  // unbound: a zero value

  std::vector<Byte> block;
  w.to(block);
  Real r2 = 0;
  Str s2;
  TEnum e2(Str("e"), 0, {Str("a"), Str("b")});
  TIdVariable v2;
  v2.Set(r2, Str(""));
  TKmfData rd;
  rd.from(block);
  // The value is written through the bound address into r2, while Id, Comment and Hint land in v2
  // itself.
  v2.fromStream(rd);
  TVariablePtr(TVariablePtr::pvStr, &s2).fromStream(rd);
  TVariablePtr(e2).fromStream(rd);
  // With no address there is nowhere to store the value, but its bytes must still be consumed for
  // BytesLeft to reach 0.
  TVariablePtr(TVariablePtr::pvReal, nullptr).fromStream(rd);
  EXPECT_FALSE(rd.Error());
  EXPECT_EQ(rd.BytesLeft(), 0);
  EXPECT_EQ(r2, 2.5);
  EXPECT_EQ(v2.Id, 7);
  EXPECT_EQ(v2.Comment.toUtf8(), "R");
  EXPECT_EQ(v2.Hint.toUtf8(), "h");
  EXPECT_EQ(s2.toUtf8(), "ab");
  EXPECT_EQ(e2.Value(), 1);

  // Streams before version 86 end the record after the value.
  TKmfData old;
  old.SetVersion(85);
  // The trailing 123 is a marker: reading it back at the end proves that fromStream stopped right
  // after the value and took no later fields.
  old << Integer(1) << Real(6.5) << Integer(123);
  old.SetVersion(85);
  std::vector<Byte> oldBlock;
  old.to(oldBlock);
  TKmfData ro;
  ro.from(oldBlock);
  ASSERT_EQ(ro.Version(), 85);
  TIdVariable v3;
  v3.Set(r2, Str("keep"));
  v3.fromStream(ro);
  EXPECT_EQ(r2, 6.5);
  EXPECT_EQ(v3.Comment.toUtf8(), "keep");
  EXPECT_EQ(ro.ReadInteger(), 123);
}

TEST_F(RegistryTest, VariablesAndExpressions)
{
  Real width = 40;
  AVariable.AddVar(Str("Width"), &width, Str("Ширина"));
  // A variable without an address is ignored, so the count stays at 1.
  AVariable.AddVar(Str("none"), nullptr, Str(""));
  EXPECT_EQ(AVariable.Count(), 1);
  EXPECT_EQ(AVariable.Item(0).Value, 40);

  // AddExp keeps the number itself and returns a reference to it, whose address identifies the
  // expression later. A negative number puts the text in brackets behind a minus sign; a positive
  // one leaves it as given.
  Real& e = AVariable.AddExp(-3, Str("A+B"));
  EXPECT_EQ(AVariable.GetVariable(e)->GetDim().toUtf8(), "-(A+B)");
  EXPECT_EQ(AVariable.GetExp(e).toUtf8(), "A+B");
  Real& e3 = AVariable.AddExp(3, Str("A+B"));
  EXPECT_EQ(AVariable.GetVariable(e3)->GetDim().toUtf8(), "A+B");
  EXPECT_EQ(AVariable.GetExp(width).toUtf8(), "Width");
  // An address the list does not know falls back to the formatted number.
  const Real loose = 12.5;
  EXPECT_EQ(AVariable.GetExp(loose).toUtf8(), "  12.50");

  // References handed out stay valid however long the list grows.
  for (int i = 0; i < 6000; ++i)
    AVariable.AddExp(i, Str("x"));
  EXPECT_EQ(e, -3);
  EXPECT_EQ(AVariable.GetVariable(e)->Comment.toUtf8(), "A+B");
  EXPECT_EQ(AVariable.GetVariable(e)->Id, -1);

  // A variable over the address is preferred to an expression.
  AVariable.Item(0).PData = &e;
  EXPECT_EQ(AVariable.GetExp(e).toUtf8(), "Width");
}

TEST_F(RegistryTest, LinkedVariablesGoThroughTheRegisteredMaker)
{
  // Static because the maker is a lambda without captures, which cannot reach an ordinary local.
  // It is set to zero separately since a static keeps its value when the test is repeated.
  static int made = 0;
  made = 0;
  const TLinkedVariablesMaker before =
    TAVariable::SetLinkedVariablesMaker([](TAVariable& v, TModeler3D*, Boolean) { made = v.Count(); });
  Real x = 1;
  AVariable.AddVar(Str("X"), &x, Str(""));
  // Only has to be non-null: the maker ignores this argument, so the address of x serves.
  auto* modeler = reinterpret_cast<TModeler3D*>(&x);
  // The maker runs only when there is a modeler and the flag is true; each of these two calls
  // lacks one of them.
  AVariable.drAddLinkedVariables(nullptr, true);
  AVariable.drAddLinkedVariables(modeler, false);
  EXPECT_EQ(made, 0);
  AVariable.drAddLinkedVariables(modeler, true);
  EXPECT_EQ(made, 1);
  TAVariable::SetLinkedVariablesMaker(before);
}

// Dependences ------------------------------------------------------------------

TEST_F(RegistryTest, EqualPairFollowsEitherSide)
{
  Real a = 1, b = 1;
  Registrator.Announcement(4001, a, Str("A"), Str(""));
  Registrator.Announcement(4002, b, Str("B"), Str(""));
  // This two-argument form works in both directions, unlike the linear form with a factor and an
  // offset.
  Dependences.Equ(a, b);
  a = 10;
  Registrator.MarkEdit(&a);
  EXPECT_EQ(b, 10);
  // The value changed by the dependence is recorded as edited too, next to the one the user
  // changed.
  EXPECT_EQ(Registrator.EditedId.Count, 2);
  b = 4;
  Registrator.MarkEdit(&b);
  EXPECT_EQ(a, 4);
}

TEST_F(RegistryTest, LinearAndAtLeastRules)
{
  Real h = 0, r = 0, p = 0, q = 100;
  // The target comes first: h = 0.9 * r + 1, p is at least r + 5, and q is at most 2 * r. With r =
  // 20 that gives h = 19, p raised from 0 to 25, and q lowered from 100 to 40.
  Dependences.Equ(h, 0.9, r, 1);
  Dependences.MoreEqu(p, r, 5);
  Dependences.LessEqu(q, 2, r, 0);
  r = 20;
  EXPECT_TRUE(Dependences.Change(&r));
  EXPECT_DOUBLE_EQ(h, 19);
  EXPECT_EQ(p, 25);
  EXPECT_EQ(q, 40);
  p = 30;
  q = 50;
  EXPECT_TRUE(Dependences.Change(&r));  // q only: p stays above, h already 19
  EXPECT_EQ(p, 30);
  EXPECT_EQ(q, 40);
  // The rules already hold, so nothing changes and the result is false.
  EXPECT_FALSE(Dependences.Change(&r));
  EXPECT_FALSE(Dependences.Change(&h));  // h leads nothing
}

TEST_F(RegistryTest, ChainRefreshesControlsDepthFirst)
{
  Real a = 1, b = 0, c = 0;
  Name(0, &a, "A");
  Name(1, &b, "B");
  Name(2, &c, "C");
  Dependences.Equ(b, 2, a, 0);  // B = 2A
  Dependences.Equ(c, b, 1);     // C = B + 1
  doubles.processRunning = true;
  a = 3;
  Registrator.MarkEdit(&a);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(c, 7);
  // B is refreshed before the change moves on to C. A is absent because it is where the edit
  // began, and none of the three needs to be announced for the rules to run.
  EXPECT_EQ(doubles.calls, (std::vector<std::string>{"Change B -1", "Change C -1"}));
}

TEST_F(RegistryTest, CycleOfDependencesEnds)
{
  Real a = 1, b = 1;
  Dependences.Equ(a, 2, b, 0);  // A = 2B
  Dependences.Equ(b, 2, a, 0);  // B = 2A
  a = 5;
  Registrator.MarkEdit(&a);
  // 5 gives b = 10, which would in turn make a = 20; the walk stops there because a is the origin.
  EXPECT_EQ(b, 10);
  EXPECT_EQ(a, 5);  // the origin is not changed back
}

TEST_F(RegistryTest, MakeEditRestoresEditsAndDependents)
{
  Real r = 10, h = 0, d = 4;
  Registrator.Announcement(4100, r, Str("R"), Str(""));
  Registrator.Announcement(4101, h, Str("H"), Str(""));
  Registrator.Announcement(4102, d, Str("D"), Str(""));
  Dependences.Equ(h, 0.9, r, 1);
  r = 20;
  Registrator.MarkEdit(&r);
  d = 8;
  Registrator.MarkEdit(&d);
  ASSERT_DOUBLE_EQ(h, 19);

  // The design rules recompute everything; the replay restores the edits.
  r = 10;
  // 10 is what the rule yields for r = 10, so the state matches a full recomputation without
  // edits.
  h = 10;
  d = 4;
  Registrator.MakeEdit();
  EXPECT_EQ(r, 20);
  EXPECT_DOUBLE_EQ(h, 19);
  EXPECT_EQ(d, 8);
  // The stored values are those after the replay: a second replay agrees.
  r = 10;
  h = 10;
  d = 4;
  Registrator.MakeEdit();
  EXPECT_EQ(r, 20);
  EXPECT_DOUBLE_EQ(h, 19);
  EXPECT_EQ(d, 8);
}
