// The hole builder's sizes, configurations and stream forms, the hole
// records and their list, and the process-wide builder.
#include "Service/Cuthole/Cuthole.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace {

using Sizes = std::array<Real, 10>;

// The left step, the middle bore and the right step, in the same order as the ten arguments of
// Set, so a Sizes literal can be read against a Set call.
Sizes Of(const THole3DParam& H) { return {H.lF, H.lL, H.lR, H.F1, H.L, H.R, H.F2, H.rL, H.rR, H.rF}; }

// Bytes a record writes into a fresh memory stream.
template <typename Write>
Integer StreamBytes(Write write)
{
  // Only the growth is counted, so whatever size a fresh stream reports beforehand does not enter
  // the result.
  TKmfData S;
  const Integer before = S.SizeData();
  write(S);
  return S.SizeData() - before;
}

// The written stream as a block to read back.
std::vector<Byte> Block(const TKmfData& S)
{
  std::vector<Byte> block;
  S.to(block);
  return block;
}

}  // namespace

TEST(Hole3DParam, ConfigurationsAndPrepare)
{
  TRecordModeler M;
  THole3DParam H(M);
  EXPECT_EQ(H.Cfg.Value(), 0);
  EXPECT_EQ(H.Quality, Str("h14"));
  // ASSERT rather than EXPECT, because the next check indexes the list of configuration names.
  ASSERT_EQ(H.Cfg.Count(), 4);
  EXPECT_EQ(H.Cfg[2], Str("Двуступенчатое"));

  // The radius comes before the length: R = 4, L = 10, with 0.5 filled in for F1 and F2. The step
  // sizes are already 0, so Prepare has nothing to drop.
  H.Set1C(4, 10);
  EXPECT_EQ(Of(H), (Sizes{0, 0, 0, 0.5, 10, 4, 0.5, 0, 0, 0}));
  EXPECT_EQ(H.Cfg.Value(), 1);
  H.Prepare();
  EXPECT_EQ(Of(H), (Sizes{0, 0, 0, 0.5, 10, 4, 0.5, 0, 0, 0}));

  // Here 6 and 3 are the radius and length of the left step, 4 and 12 those of the bore. The
  // default 0.5 goes to lF and F2, while F1 stays 0.
  H.Set2C(6, 3, 4, 12);
  EXPECT_EQ(Of(H), (Sizes{0.5, 3, 6, 0, 12, 4, 0.5, 0, 0, 0}));
  EXPECT_EQ(H.Cfg.Value(), 2);

  // A two-step hole drops its right step, a simple one also its left step,
  // configuration 0 everything; a complex one keeps all.
  const Sizes all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    Integer cfg;
    Sizes kept;
  } cases[] = {{2, {1, 2, 3, 4, 5, 6, 7, 0, 0, 0}},
               {1, {0, 0, 0, 4, 5, 6, 7, 0, 0, 0}},
               {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
               {3, all}};
  for (const Case& c : cases) {
    // Prepare zeroes sizes for good, so each case fills them again. Set also selects configuration
    // 3, so the case's own configuration has to be assigned after it.
    H.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    EXPECT_EQ(H.Cfg.Value(), 3);
    H.Cfg = c.cfg;
    H.Prepare();
    EXPECT_EQ(Of(H), c.kept) << "configuration " << c.cfg;
  }

  H.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  // The two ends trade places field by field, lL with rL and lR with rR, so this is not the list
  // read backwards: 8, 9 follow the 10, not 9, 8. L and R keep their places.
  H.Reverse();
  EXPECT_EQ(Of(H), (Sizes{10, 8, 9, 7, 5, 6, 4, 2, 3, 1}));
  H.Reverse();
  EXPECT_EQ(Of(H), all);
}

TEST(Hole3DParam, StreamForms)
{
  TRecordModeler M;
  THole3D H(M);
  H.Set2C(6, 3, 4, 12);
  H.Axle = TVector3D(0, 0, 1);
  H.Origin = TPoint3D(1, 2, 3);
  // The qualified call selects the base class form. The full form is 48 bytes longer, which
  // matches Axle and Origin as six coordinates of eight bytes.
  EXPECT_EQ(StreamBytes([&](TKmfData& S) { H.THole3DParam::toStream(S); }), 84) << "the bare hole";
  EXPECT_EQ(StreamBytes([&](TKmfData& S) { H.toStream(S); }), 132);

  TKmfData S;
  H.THole3DParam::toStream(S);
  TKmfData R;
  R.from(Block(S));
  EXPECT_EQ(R.ReadInteger(), 2) << "the configuration comes first";
  EXPECT_EQ(R.ReadReal(), 0.5);
  EXPECT_EQ(R.ReadReal(), 3);

  THoleData D;
  D.Set1C(5, 20);
  D.Axle = TVector3D(0, 1, 0);
  D.Origin = TPoint3D(4, 5, 6);
  // The three indices differ from one another, so a pair swapped between writing and reading would
  // show.
  D.IndexInsertionPoint = 2, D.IndexSolid = 3, D.IndexInRC = 4;
  D.DH = -6, D.Depth = 25, D.DepthSE = 7;
  D.Source = TPoint3D(7, 8, 9);
  D.Name = Str("Тело 1");
  D.dV = TVector3D(1, 1, 1);
  TKmfData S2;
  D.toStream(S2);
  TKmfData R2;
  R2.from(Block(S2));
  THoleData E;
  E.fromStream(R2);
  EXPECT_FALSE(R2.Error());
  EXPECT_EQ(Of(E), Of(D));
  EXPECT_EQ(E.Cfg.Value(), 1);
  EXPECT_EQ(E.Origin, D.Origin);
  EXPECT_EQ(E.Axle, D.Axle);
  EXPECT_EQ(E.IndexInsertionPoint, 2);
  EXPECT_EQ(E.IndexSolid, 3);
  EXPECT_EQ(E.IndexInRC, 4);
  EXPECT_EQ(E.DH, -6);
  EXPECT_EQ(E.Depth, 25);
  EXPECT_EQ(E.DepthSE, 7);
  EXPECT_EQ(E.Source, D.Source);
  EXPECT_EQ(E.Name, D.Name);
  EXPECT_EQ(E.dV, TVector3D()) << "dV is not streamed";
}

TEST(Hole3DParam, CopiesAndAssignment)
{
  TRecordModeler M;
  THole3DParam H(M);
  H.Set1C(3, 9);
  H.Typ2D = 48;
  H.Quality = "H7";
  const THole3DParam C(H);
  EXPECT_EQ(&C.Modeler(), &M) << "a copy builds on the same modeler";
  EXPECT_EQ(Of(C), Of(H));
  EXPECT_EQ(C.Cfg.Value(), 1);
  EXPECT_EQ(C.Typ2D, 48);
  EXPECT_EQ(C.Quality, Str("H7"));

  THoleData A, B;
  A.Set1C(2, 4);
  A.Name = "A";
  A.DH = 3;
  // Set before the assignment and unlike A's untouched dV, so a copied dV would be noticed.
  B.dV = TVector3D(5, 0, 0);
  B = A;
  EXPECT_EQ(B.Name, Str("A"));
  EXPECT_EQ(B.DH, 3);
  EXPECT_EQ(Of(B), Of(A));
  EXPECT_EQ(B.dV, TVector3D(5, 0, 0)) << "assignment keeps dV";
}

TEST(AHoleData, SearchSortAndCopy)
{
  TAHoleData L;
  TAStr names;
  // An empty list still yields one entry, a placeholder text, so a count of 1 does not prove that
  // a hole exists.
  L.GetHoleNameSolid(names);
  ASSERT_EQ(names.Count, 1);
  EXPECT_EQ(names[0], Str("Нет отвестий"));

  // The two equal values, at positions 1 and 3, are there to show how the sort orders ties.
  const Real dh[] = {3, -6, 0, -6};
  for (Integer i = 0; i < 4; ++i) {
    THoleData& h = L.Add();
    h.IndexSolid = i < 3 ? 1 : 2;
    h.IndexInsertionPoint = i;
    h.DH = dh[i];
    h.Source = TPoint3D(i, 0, 0);
    h.Name = Str(i < 3 ? "Тело 1" : "Тело 2");
    h.dV = TVector3D(i, 0, 0);
    h.Set1C(i + 1, 10);
  }
  // With two integers the search matches body and insertion point; with the body alone it gives
  // the first record of that body, here 3 for body 2.
  EXPECT_EQ(L.IndexOf(1, 2), 2);
  EXPECT_EQ(L.IndexOf(2), 3);
  EXPECT_EQ(L.IndexOf(5), -1);
  EXPECT_EQ(L.IndexOf(-1), -1);
  EXPECT_EQ(L.IndexOf(1, -1), -1);
  EXPECT_EQ(L.IndexOf(-1, 0), -1);
  EXPECT_EQ(L.IndexOf(-1, TPoint3D(0, 0, 0)), -1);
  EXPECT_EQ(L.IndexOf(1, TPoint3D(2, 1e-5, 0)), 2) << "within 1e-5";
  EXPECT_EQ(L.IndexOf(1, TPoint3D(2, 0, -2e-5)), -1) << "beyond 1e-5";
  EXPECT_EQ(L.FindFirstWithSolid(Str("Тело 2")), 3);
  EXPECT_EQ(L.FindFirstWithSolid(Str("Тело 3")), -1);

  // The array still holds the placeholder from the first call. A count of 2 shows that it is
  // refilled, not appended to, and that the three records of one body give one name.
  L.GetHoleNameSolid(names);
  ASSERT_EQ(names.Count, 2);
  EXPECT_EQ(names[1], Str("Тело 2"));

  // Record 2 had R = 3 from the loop and now gets the 1 of record 0.
  L.CopyFromToAllHoleSolid(0);
  EXPECT_EQ(L[2].R, 1) << "the same body takes record 0's hole";
  EXPECT_EQ(L[3].R, 4) << "another body keeps its own";

  // The list streams in the array form, each record in its own.
  TKmfData S;
  // Written before the sort, since the checks on the list read back rely on the order of
  // insertion.
  L.toStream(S);
  TKmfData R;
  R.from(Block(S));
  TAHoleData back;
  back.fromStream(R);
  EXPECT_FALSE(R.Error());
  ASSERT_EQ(back.Count, 4);
  EXPECT_EQ(back[3].Name, Str("Тело 2"));
  EXPECT_EQ(back[1].DH, -6);
  EXPECT_EQ(back[2].R, 1);

  L.SortByDH();
  const Real sorted[] = {-6, -6, 0, 3};
  const Integer points[] = {1, 3, 2, 0};
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(L[i].DH, sorted[i]);
    EXPECT_EQ(L[i].IndexInsertionPoint, points[i]) << "the first of equals first";
    // dV.x was set to the record's index, and position i still holds i after the sort. A dV filled
    // in before sorting therefore ends up beside a different hole: position 0 keeps dV.x = 0 but
    // now has insertion point 1.
    EXPECT_EQ(L[i].dV.x, i) << "dV stays at its position";
  }
}

TEST(Hole3DParam, ProcessWideBuilder)
{
  EXPECT_EQ(&HH.Modeler(), static_cast<TModeler3D*>(&drApi::MA));
  // Both names refer to one object, so a change made through either is seen through the other.
  EXPECT_EQ(&drApi::H, &HH);
  // The names are indexed by configuration value, 0 for no hole up to 3 for a complex one, so
  // their order has to follow the numbering that Set1C, Set2C and Set use.
  ASSERT_EQ(eHole3DType.Count, 4);
  EXPECT_EQ(eHole3DType[0], Str("Отсутствует"));
  EXPECT_EQ(eHole3DType[3], Str("Сложное"));
}
