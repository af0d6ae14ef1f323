// The list of assembly bodies: records and copy indices, placement of
// duplicates with their children, parents per thread, the mover.
#include "Service/P7K/drP7KAssembly.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Service/Core/TMemory.h"
#include "Service/P7K/TProgressBar.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

using namespace P7K;
using p7ktest::Box;
using p7ktest::TMessageLog;

namespace {

/// The list emptied (bodies released) around each test.
class AssemblyList : public ::testing::Test
{
protected:
  // ADP is one list shared by all these tests, so it is emptied before a test as well as after it;
  // record counts and copy indices then start from zero.
  AssemblyList() { ADP.Clear(true); }
  ~AssemblyList() override
  {
    ADP.Clear(true);
    // The stroke expressions and K are state of ADP too. Left at values such as K*10, they would
    // carry over into the next test that places or moves a body.
    ADP.SetFdX("0", "0");
    ADP.SetFdY("0");
    ADP.SetFdZ("0");
    ADP.AK().Let(Real(0));
  }

  /// A new box body (x0..x0+dx, 0..dy, 0..dz).
  PkSolid* NewBox(Real x0, Real dx, Real dy, Real dz)
  {
    // The modeler lives only for this call, while the body outlives it. The caller hands the body
    // to ADP or drops the reference itself.
    TModelerP7K m;
    m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    m.drRectAngle(x0, 0, x0 + dx, dy, 1);
    m.drBaseExtrusion(dtNormal, etBlind, dz, 0);
    return m.getSolid();
  }

  TMessageLog Log;
};

// Packs an id as the tests expect it: copy and suffix take one byte each below the detail.
// Code(12, 0, 1) is 12 * 65536 + 1 = 786433.
constexpr Integer Code(Integer detail, Integer copy, Integer suffics) { return detail * 65536 + copy * 256 + suffics; }

TEST_F(AssemblyList, CopyIndicesCountBodiesOfOneDetailAndSuffix)
{
  ADP.Add(NewBox(0, 1, 1, 1), 12, 1);
  ADP.Add(new PkSolid(), 12, 1);  // empty: recorded without a body, not counted later
  ADP.Add(NewBox(0, 1, 1, 1), 12, 1);
  ADP.Add(NewBox(0, 1, 1, 1), 12, 1);
  ADP.Add(NewBox(0, 1, 1, 1), 12, 2);
  ADP.Add(NewBox(0, 1, 1, 1), 12, 257);  // the suffix is kept as its low byte
  // Each copy index is the number of bodies already stored under the same detail and suffix. The
  // empty record gets 1 but adds nothing, so the next body gets 1 again and the one after it 2.
  // Suffix 2 starts its own count at 0, and 257 falls under suffix 1 as copy 3.
  const std::vector<Integer> codes = {Code(12, 0, 1), Code(12, 1, 1), Code(12, 1, 1), Code(12, 2, 1),
                                      Code(12, 0, 2), Code(12, 3, 1)};
  ASSERT_EQ(ADP.StorageCount(), 6);
  for (Integer i = 0; i < 6; ++i)
    EXPECT_EQ(ADP.StorageItem(i).Id.Int(), codes[i]) << i;
  EXPECT_EQ(ADP.StorageItem(1).Body, nullptr);
  // The arguments are detail, suffix, copy, unlike the order in Code. Copy 2 is the record at
  // index 3 because the empty record shares copy 1.
  EXPECT_EQ(ADP.PfA(12, 1, 2), ADP.StorageItem(3).Body);
  EXPECT_EQ(ADP.PfA(12, 1, 7), nullptr);
  EXPECT_TRUE(ADP.StorageItem(0).Mt == TMtr3D());
  // Another part reads the last record and changes its suffix.
  ADP.SetStorageSuffics(ADP.StorageLast(), 9);
  EXPECT_EQ(ADP.StorageItem(5).Id.Int(), Code(12, 3, 9));
}

TEST_F(AssemblyList, InsertPlacesDuplicatesWithMatrixAndMarksThenTheChildren)
{
  PkSolid* plate = NewBox(0, 10, 20, 5);
  ADP.Add(plate, 12, 1);
  // A child of (12, x, 1) standing 50 above its parent.
  const Integer child = ADP.Add(NewBox(0, 1, 1, 1), 13, 2);
  // Set takes detail, suffix, copy. No copy 3 of (12, 1) is stored, yet the child is still placed
  // below, so children are matched to a parent by detail and suffix alone.
  ADP.Storage[child].Pearent.Set(12, 1, 3);
  ADP.Storage[child].Mt.IdentityMove(0, 0, 50);
  ADP.SetFdZ("K*10", "A, 2");

  // Turned by 90 degrees about Z, then moved by (100, 0, 0).
  TMtr3D M;
  // The arguments are the cosine and sine of the angle. With the move, (x, y) goes to (100 - y,
  // x), so the 10 x 20 plate ends at x 80..100, y 0..10.
  M.RotAxleZ(0, 1);
  M.Move(TVector3D(100, 0, 0));
  TModelerP7K modeler;
  modeler.AddDetail(12, 1, M);
  modeler.AddDetail(12, 1, M);

  ASSERT_EQ(ADP.AssemblyCount(), 4);  // plate, child, plate, child
  for (Integer i : {0, 2}) {
    PkSolid* placed = ADP.AssemblyItem(i);
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed, plate);
    const PkCube b = Box(placed);
    EXPECT_TRUE(b.pmin.IsSame(PkCartPoint3D(80, 0, 0), 1e-6) && b.pmax.IsSame(PkCartPoint3D(100, 10, 5), 1e-6));
    TMtr3D stored;
    stored.Zero();
    // The block wraps the matrix's own 16 doubles, so the attribute is read straight into stored.
    // Zeroing it first keeps a failed read from passing the comparison.
    TMemory block(reinterpret_cast<Byte*>(stored.V), 128);
    EXPECT_TRUE(TAttr("Mtr", block).Read(placed));
    EXPECT_EQ(std::memcmp(stored.V, M.V, 128), 0);
    TString text;
    EXPECT_TRUE(GetAttrStr(placed, "TAttr_FdZ", text));
    EXPECT_EQ(text.toUtf8(), "K*10");
    EXPECT_TRUE(GetAttrStr(placed, "TAttr_FV", text));
    EXPECT_EQ(text.toUtf8(), "A, 2");
  }
  // The child takes its own shift of 50 and then the parent's matrix: y 0..1 becomes x 99..100,
  // and z becomes 50..51.
  const PkCube c = Box(ADP.AssemblyItem(1));
  EXPECT_TRUE(c.pmin.IsSame(PkCartPoint3D(99, 0, 50), 1e-6) && c.pmax.IsSame(PkCartPoint3D(100, 1, 51), 1e-6));
  EXPECT_EQ(ADP.Assembly[1].Id.Int(), Code(13, 0, 2));

  const std::optional<TPart> first = ADP.AssemblyGet(TDetailCode(12, 1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Id.Int(), 786433);
  EXPECT_EQ(first->Body, ADP.AssemblyItem(0));
  EXPECT_FALSE(ADP.AssemblyGet(TDetailCode(14, 1)));
}

TEST_F(AssemblyList, NothingIsPlacedForAMissingOrEmptyFirstCopy)
{
  ADP.Add(new PkSolid(), 12, 1);
  ADP.drInsert(12, 1, TMtr3D());
  ADP.drInsert(15, 0, TMtr3D());
  EXPECT_EQ(ADP.AssemblyCount(), 0);
}

TEST_F(AssemblyList, ParentsNestAndClosingAnEmptyStackIsReported)
{
  TModelerP7K m;
  ADP.OpenPearent(m, 12, 1);
  // 258 is 256 + 2, so the suffix is kept as 2.
  ADP.OpenPearent(m, 13, 258);
  EXPECT_EQ(m.R2->DI.cDetail, 13);
  ASSERT_EQ(ADP.APearent().Count, 2);
  EXPECT_EQ(ADP.APearent()[1].Int(), Code(13, 0, 2));

  TPart record;
  record.Id.Set(14, 0, 0);
  ADP.SetPearent(record);
  EXPECT_EQ(record.Pearent.Int(), Code(13, 0, 2));
  record.Id.Set(13, 2, 1);  // the parent's own detail and suffix
  // A record matching the open parent in detail and suffix gets no parent, whatever its copy
  // index; otherwise it would become its own parent.
  ADP.SetPearent(record);
  EXPECT_EQ(record.Pearent.Int(), 0);

  ADP.ClosePearent(m);
  EXPECT_EQ(m.R2->DI.cDetail, 12);
  EXPECT_EQ(m.R2->DI.cSuffics, 1);
  ADP.ClosePearent(m);
  EXPECT_EQ(m.R2->DI.cDetail, 12) << "the last close leaves the detail as it was";
  EXPECT_TRUE(Log.Texts.empty());
  ADP.ClosePearent(m);
  EXPECT_EQ(Log.Texts, std::vector<std::string>{"Error TADetailPart::ClosePearent"});
}

TEST_F(AssemblyList, ParentsBelongToTheThreadThatOpenedThem)
{
  TModelerP7K m;
  ADP.OpenPearent(m, 12, 1);
  Boolean otherSees = true;
  // The flag starts as true, so only the call on the other thread can clear it; joining at once
  // makes it readable here.
  std::thread([&] { otherSees = ADP.IsCurrentPearent(); }).join();
  EXPECT_FALSE(otherSees);
  EXPECT_TRUE(ADP.IsCurrentPearent());
  ADP.Clear(false);
  EXPECT_FALSE(ADP.IsCurrentPearent());
}

TEST_F(AssemblyList, MoveFollowsTheStrokeExpressions)
{
  PkSolid* body = NewBox(0, 1, 1, 1);
  ADP.SetFdZ("K*10", "");
  ADP.SetFdX("A*K", "A, 3");
  ADP.Mark(body);
  // With A = 3 and K = 2 the shift is 3 * 2 = 6 along X and 2 * 10 = 20 along Z.
  ADP.Move(body, 2);
  PkCube b = Box(body);
  EXPECT_TRUE(b.pmin.IsSame(PkCartPoint3D(6, 0, 20), 1e-9));
  Real K = -1;
  EXPECT_TRUE(GetAttrReal(body, "TAttr_K", K));
  EXPECT_EQ(K, 2);
  ADP.Move(body, 2);  // no change of the expressions: nothing moves
  EXPECT_TRUE(Box(body).pmin.IsSame(PkCartPoint3D(6, 0, 20), 1e-9));

  // The host reads the marks of a body before moving it.
  ADP.ClearFdX();
  // The list's own values are wiped so that what is checked next can only come from the marks on
  // the body.
  ADP.SetVars("");
  ADP.AK().Let(Real(0));
  EXPECT_TRUE(ADP.ReadMark(body));
  EXPECT_EQ(ADP.AFdX().AsStr()->toUtf8(), "A*K");
  EXPECT_EQ(*ADP.AK().AsReal(), 2);
  // The stroke is a position, not a step: going from K = 2 to K = 0 takes back the 6 and 20 moved
  // before.
  ADP.Move(body, 0);
  EXPECT_TRUE(Box(body).pmin.IsSame(PkCartPoint3D(0, 0, 0), 1e-9));

  // A bad expression counts as 0; a null body is ignored.
  ADP.SetFdZ("K*(", "");
  ADP.ClearFdX();
  ADP.Move(body, 5);
  EXPECT_TRUE(Box(body).pmin.IsSame(PkCartPoint3D(0, 0, 0), 1e-9));
  ADP.Move(nullptr, 1);
  PkRefItem::DropRef(body);
}

TEST_F(AssemblyList, ClearAndModifyReleaseOnlyUnusedBodies)
{
  const PkSolid* box = NewBox(0, 1, 1, 1);
  bool freeDestroyed = false, heldDestroyed = false, replacedDestroyed = false;
  auto* free = new p7ktest::TTracedSolid(*box, freeDestroyed);
  auto* held = new p7ktest::TTracedSolid(*box, heldDestroyed);
  auto* replaced = new p7ktest::TTracedSolid(*box, replacedDestroyed);
  // This extra reference must keep the body alive through Clear(true), until it is dropped at the
  // end of the test.
  held->AddRef();
  ADP.Add(free, 12, 0);
  ADP.Add(held, 12, 0);
  ADP.Add(replaced, 13, 0);
  ADP.Modify(NewBox(0, 2, 2, 2), 13, 0, 0);
  EXPECT_TRUE(replacedDestroyed);
  EXPECT_NEAR(CalculateVolume(*ADP.PfA(13, 0, 0)), 8, 1e-9);
  ADP.drInsert(12, 0, TMtr3D());
  ADP.Clear(true);
  EXPECT_TRUE(freeDestroyed);
  EXPECT_FALSE(heldDestroyed);
  EXPECT_EQ(ADP.StorageCount(), 0);
  EXPECT_EQ(ADP.AssemblyCount(), 0);
  PkRefItem::DropRef(held);
  EXPECT_TRUE(heldDestroyed);
  PkRefItem::DropRef(box);
}

// Many builders save at once: every save gets its own copy index, no record
// is lost, and each thread's parents stay its own.
TEST_F(AssemblyList, ParallelSavesKeepCopyIndicesApart)
{
  // 8 * 30 = 240 copies still fit the one byte an id has for the copy index; beyond 256 the
  // indices could not all differ.
  constexpr int Threads = 8, Saves = 30;
  PkSolid* box = NewBox(0, 1, 1, 1);
  std::vector<std::vector<PkSolid*>> bodies(Threads);
  for (auto& list : bodies)
    for (int i = 0; i < Saves; ++i)
      list.push_back(box->Duplicate());
  PkRefItem::DropRef(box);
  const Integer countBefore = ProgressBar.Count;

  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t)
    workers.emplace_back([&bodies, t] {
      TModelerP7K m;
      for (PkSolid* body : bodies[t]) {
        m.dr3DPart(12, 1, false);
        m.setSolid(body);
        m.drSave3D(false, false);
      }
    });
  for (auto& w : workers)
    w.join();
  // Queued messages are delivered before the log is checked, so an error raised on a worker is not
  // missed.
  Messager.DeliverQueued();

  EXPECT_TRUE(Log.Texts.empty());
  EXPECT_EQ(ProgressBar.Count - countBefore, Threads * Saves);
  ASSERT_EQ(ADP.StorageCount(), Threads * Saves);
  std::set<Integer> copies;
  std::set<PkSolid*> saved;
  for (Integer i = 0; i < ADP.StorageCount(); ++i) {
    const TPart record = ADP.StorageItem(i);
    EXPECT_TRUE(record.IsDC(12, 1));
    copies.insert(record.Id.Copy());
    saved.insert(record.Body);
  }
  EXPECT_EQ(copies.size(), static_cast<std::size_t>(Threads * Saves));
  EXPECT_EQ(saved.size(), static_cast<std::size_t>(Threads * Saves));
  // A single null would count as one distinct entry in the set, so the size check alone would not
  // catch it.
  EXPECT_FALSE(saved.count(nullptr));
}

}  // namespace
