/*
 * Checks how a detail passes its work to a strategy and a modeler, and how a wrapping modeler
 * forwards calls and frees what it owns. A recording strategy notes the object it was handed and
 * answers values derived from its arguments, so a test can tell them from the detail's defaults.
 * Drawing runs through the detail into a recording modeler, whose Calls list is then compared. A
 * modeler that raises a caller's counter in its destructor shows who deleted it and when.
 */
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drModelerRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
/// Records what a detail hands to it and answers fixed values.
class TRecordConstruktor : public TConstruktor
{
public:
  // Mutable because the overridden methods that fill these lists are const.
  mutable std::vector<const void*> Objects;
  mutable std::vector<Real> Args;
  Boolean Design(const void* Object, void* Socket, Boolean Mode) const override
  {
    Objects.push_back(Object);
    return Mode;
  }
  // Answers by the socket and ignores Mode, so toPlace(&socket, false) yields true only if the
  // socket came through.
  Boolean Place(const void* Object, void* Socket, Boolean Mode) const override
  {
    Objects.push_back(Object);
    return Socket != nullptr;
  }
  // Adds 1 where the three-value overload adds 2: for IT 5 the answers 6 and 7 tell which one ran.
  Integer Set(const void* Object, Integer IT, Real P1, Real P2) const override
  {
    Objects.push_back(Object);
    Args.insert(Args.end(), {P1, P2});
    return IT + 1;
  }
  Integer Set(const void* Object, Integer IT, Real P1, Real P2, Real P3) const override
  {
    Objects.push_back(Object);
    Args.insert(Args.end(), {P1, P2, P3});
    return IT + 2;
  }
  void Evaluate(const void* Object) const override { Objects.push_back(Object); }
};

/// A recording modeler that reports its destruction.
class TCountedModeler : public TRecordModeler
{
public:
  explicit TCountedModeler(Integer& iDeleted) : Deleted(iDeleted) {}
  ~TCountedModeler() override { ++Deleted; }
  // A reference, so the count can still be read after the modeler is gone; the counter must
  // outlive it.
  Integer& Deleted;
};

/// A detail that draws a square through its modeler.
class TSquare : public TDetail
{
public:
  using TDetail::TDetail;
  void dr2D() const override { drRectAngle(0.0, 0.0, 10.0, 10.0, 1); }
};
}  // namespace

TEST(Detail, WithoutAStrategyAnswersFalseAndZero)
{
  TRecordModeler M;
  TDetail d(7, &M, nullptr);
  EXPECT_EQ(d.Id, 7);
  EXPECT_EQ(d.Id2, 0);
  EXPECT_EQ(d.State, TDetail::stUndefined);
  EXPECT_EQ(d.DC, (TBaseDetail{0, -1, -1}));
  EXPECT_EQ(d.Complement, nullptr);
  EXPECT_EQ(d.Complement2, nullptr);
  EXPECT_EQ(d.Code, 0);
  EXPECT_FALSE(d.NeedPhantom);
  EXPECT_FALSE(d.Design);
  int socket = 0;
  // Mode is true here, so an answer of false cannot be an echo of it.
  EXPECT_FALSE(d.toDesign(&socket, true));
  EXPECT_FALSE(d.toPlace(&socket, true));
  EXPECT_EQ(d.Set(1, 2.0, 3.0), 0);
  EXPECT_EQ(d.Set(1, 2.0, 3.0, 4.0), 0);
  d.Evaluate();
  EXPECT_EQ(d.CountTread3D(), 1);
  d.dr3D(0);
  d.dr2D();
  EXPECT_TRUE(M.Calls.empty());

  // The shared empty strategy answers the same.
  TDetail e(8, &M, TConstruktor::Empty());
  EXPECT_EQ(e.PCon, &TConstruktor::Empty());
  EXPECT_FALSE(e.toDesign(&socket, true));
  EXPECT_EQ(e.Set(1, 2.0, 3.0, 4.0), 0);
}

TEST(Detail, HandsItselfToItsStrategy)
{
  TRecordModeler M;
  TRecordConstruktor con;
  TDetail d(3, &M, con);
  int socket = 0;
  EXPECT_TRUE(d.toDesign(&socket, true));
  EXPECT_TRUE(d.toPlace(&socket, false));
  EXPECT_EQ(d.Set(5, 1.0, 2.0), 6);
  EXPECT_EQ(d.Set(5, 1.0, 2.0, 3.0), 7);
  d.Evaluate();
  // Five entries, one each for toDesign, toPlace, the two Set calls and Evaluate, all holding the
  // address of d itself.
  EXPECT_EQ(con.Objects, std::vector<const void*>(5, &d));
  EXPECT_EQ(con.Args, (std::vector<Real>{1, 2, 1, 2, 3}));
}

TEST(Detail, CopyRunsOnAnotherModeler)
{
  TRecordModeler main, worker;
  TRecordConstruktor con;
  TSquare companion(1, &main, nullptr);
  TSquare d(4, &main, &companion, 9, &con);
  // Values that differ from the defaults, so a field the copy leaves out shows up below.
  d.State = TDetail::stDefine | TDetail::stPlace;
  d.DC = {8, 2, -1};
  d.Number = 12;
  d.Design = true;
  d.Code = 77;
  d.Complement2 = &companion;
  d.NeedPhantom = true;

  TSquare copy(d, &worker);
  EXPECT_EQ(copy.Id, 4);
  EXPECT_EQ(copy.Id2, 9);
  EXPECT_EQ(copy.State, TDetail::stDefine | TDetail::stPlace);
  EXPECT_EQ(copy.DC, (TBaseDetail{8, 2, -1}));
  EXPECT_EQ(copy.Number, 12);
  EXPECT_TRUE(copy.Design);
  EXPECT_EQ(copy.Code, 77);
  // The copy shares the companion by address, and that companion still draws on main.
  EXPECT_EQ(copy.Complement, &companion);
  EXPECT_EQ(copy.Complement2, &companion);
  EXPECT_EQ(copy.PCon, &con);
  EXPECT_TRUE(copy.NeedPhantom);

  copy.dr2D();
  EXPECT_TRUE(main.Calls.empty());
  EXPECT_EQ(worker.Count(TDrawCall::kLine), 4);
  copy.SetModeler(main);
  copy.dr2D();
  EXPECT_EQ(main.Count(TDrawCall::kLine), 4);
}

TEST(WrapModeler, ForwardsUnderTheSameNamesAndDeletesOnlyWhatItOwns)
{
  Integer deleted = 0;
  {
    TCountedModeler M(deleted);
    TWrapModeler w(M);
    w.drLine(0.0, 0.0, 5.0, 0.0, 2);
    w.drMtr(10.0, 0.0, 0.0, 2.0);
    EXPECT_EQ(w.drGetMtr().O.x, 10.0);
    EXPECT_EQ(w.drGetMtr().AX.x, 2.0);
    w.drSpcObject(P7K::tDetail, Str("D-315"), 3, 1);
    w.DI().cDetail = 5;
    // The detail code stands above the low 16 bits: 5 gives 327680 with no suffix.
    EXPECT_EQ(w.GetDetailCode(), 5 << 16);
    w.PushOnlySizes2D(true);
    EXPECT_TRUE(w.IsOnlySizes2D());
    w.PopOnlySizes2D();
    EXPECT_FALSE(w.IsOnlySizes2D());
    ASSERT_EQ(M.Calls.size(), 3u);
    EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kLine);
    EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{0, 0, 5, 0}));
    EXPECT_EQ(M.Calls[2].Kind, TDrawCall::kSpcObject);
  }
  // w is declared after M and so goes first; M's own end then counts once.
  EXPECT_EQ(deleted, 1);  // the borrowed one by its own scope only
  { TWrapModeler owned(new TCountedModeler(deleted), true); }
  EXPECT_EQ(deleted, 2);
  TCountedModeler kept(deleted);
  { TWrapModeler borrowed(&kept, false); }
  EXPECT_EQ(deleted, 2);
}

TEST(WrapModeler, ADetailIsDeletedThroughItsBase)
{
  Integer deleted = 0;
  TWrapModeler* w = new TSquare(1, new TCountedModeler(deleted), nullptr);
  // Fetched before the delete, since w is the only way to reach the modeler.
  TModeler3D* m = &w->Modeler();
  delete w;  // a detail never owns its modeler
  EXPECT_EQ(deleted, 0);
  delete m;
  EXPECT_EQ(deleted, 1);
}
