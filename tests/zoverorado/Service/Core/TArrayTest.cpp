/*
 * Exercises the array templates by comparing their public fields with the elements they hold. Most
 * cases build an array through Make, which fixes the slot count and growth step, act on it and
 * read the result back through Values. Count is the number of elements in use, FSize the number of
 * slots and FCapacity the growth step; they are checked separately because many calls change one
 * and leave the others. The later cases cover a pointer array that destroys its objects, a string
 * array that reports a wrong size, and a pair.
 */
#include "Service/Core/TArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "MessageLog.h"

namespace {

// Copies the used elements only, so spare slots beyond Count do not show up in a comparison.
std::vector<int> Values(const TArrayOf<int>& a)
{
  return std::vector<int>(a.begin(), a.end());
}

// The slot count and step are set before the first Add, so a test can predict which Add has to
// grow the block.
TArrayOf<int> Make(std::initializer_list<int> v, Integer size, Integer step)
{
  TArrayOf<int> a(size, step);
  for (int x : v)
    a.Add(x);
  return a;
}

struct TPt {
  double x = 0, y = 0;
  // Equal x values are ordered by y, so {1, 2} sorts before {1, 5}; the sort test depends on this
  // tie-break.
  bool operator<(const TPt& o) const { return x < o.x || (x == o.x && y < o.y); }
  bool operator==(const TPt& o) const = default;
};

}  // namespace

TEST(TArrayOf, GrowthByStep)
{
  TArrayOf<int> a(2, 3);
  a.Add(1);
  a.Add(2);
  EXPECT_EQ(a.FSize, 2);
  // Both slots are taken, so this Add grows the block by the step: 2 + 3 = 5 slots for three
  // elements.
  a.Add(3);
  EXPECT_EQ(a.FSize, 5);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));

  TArrayOf<int> d;  // step 0: one slot per Add
  for (int i = 0; i < 3; ++i)
    d.Add(i);
  EXPECT_EQ(d.FSize, 3);
  EXPECT_EQ(Values(d), (std::vector<int>{0, 1, 2}));

  // The four slots are exactly filled without growth; the fifth element then adds a whole step, 4
  // + 64 = 68.
  TArrayOf<int> full = Make({1, 2, 3, 4}, 4, 64);
  full.Add(5);
  EXPECT_EQ(full.FSize, 68);
}

TEST(TArrayOf, SetSize)
{
  TArrayOf<int> a = Make({1, 2, 3}, 4, 4);
  const int* block = a.Array();
  // A negative size and the present size both leave the block where it is, so pointers into it
  // stay valid.
  a.SetSize(-1, false);
  EXPECT_EQ(a.FSize, 4);
  EXPECT_EQ(a.Count, 3);
  EXPECT_EQ(a.Array(), block);
  a.SetSize(4, false);
  EXPECT_EQ(a.Array(), block);

  a.SetSize(10, true);  // cleared first: nothing is carried over
  EXPECT_EQ(a.Count, 0);
  EXPECT_EQ(a.FSize, 10);
  // Slot 0 can be read although Count is 0, and it holds 0 instead of the old 1.
  EXPECT_EQ(a[0], 0);

  TArrayOf<int> none;
  none.SetSize(0, false);  // an array without storage always gets some
  EXPECT_NE(none.Array(), nullptr);
}

TEST(TArrayOf, FreeMemoryKeepsCountsAndRegrows)
{
  // After FreeMemory, Count is 3 but there are no slots, so Add needs slot 3. With step 0 the new
  // block has just the 4 slots required; with step 8 it has 8.
  for (Integer step : {0, 8}) {
    TArrayOf<int> a = Make({1, 2, 3}, 4, step);
    a.FreeMemory();
    EXPECT_EQ(a.Array(), nullptr);
    EXPECT_EQ(a.FSize, 0);
    EXPECT_EQ(a.Count, 3);
    EXPECT_EQ(a.FCapacity, step);
    a.Add(7);  // the new block gets nothing of the old one
    EXPECT_EQ(a.Count, 4);
    EXPECT_EQ(a.FSize, std::max(4, step));
    EXPECT_EQ(a[3], 7);
    EXPECT_EQ(a[0], 0);
  }
}

TEST(TArrayOf, DeleteInsertPop)
{
  TArrayOf<int> a = Make({1, 2, 3}, 3, 0);
  // Indices outside 0..Count-1 are ignored, here one below and one just past the end.
  a.Delete(-1);
  a.Delete(3);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
  a.Delete(0);
  EXPECT_EQ(Values(a), (std::vector<int>{2, 3}));
  EXPECT_EQ(a[2], 3);  // the former last slot keeps its copy
  a.Delete(a.Count - 1);
  EXPECT_EQ(Values(a), (std::vector<int>{2}));

  // Starting from {2}, the calls give {1, 2}, then {1, 2, 9}, then no change for the negative
  // index, then {1, 5, 2, 9}.
  a.Insert(0, 1);
  a.Insert(5, 9);  // beyond the end: appended
  a.Insert(-1, 4);
  a.Insert(1, 5);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 5, 2, 9}));
  EXPECT_EQ(a.Pop(), 9);
  EXPECT_EQ(a.Count, 3);
  EXPECT_EQ(a.Last(), 2);
  EXPECT_EQ(a.Last2(), 5);

  TArrayOf<int> e;
  e.Insert(0, 4);
  EXPECT_EQ(Values(e), (std::vector<int>{4}));
  TArrayOf<int> empty(4, 4);
  // MaxIndex of an empty array is 0, not -1, and Last refers to slot 0. The array is given four
  // slots here, so that reference points at real storage.
  EXPECT_EQ(empty.MaxIndex(), 0);
  EXPECT_EQ(&empty.Last(), empty.Array());
}

// The tests are built with assertions (ZV_ASSERTS): a broken precondition
// stops the program instead of corrupting the count.
TEST(TArrayOfDeathTest, BrokenPreconditionsAreCaught)
{
#ifdef NDEBUG
  FAIL() << "the tests are built without assertions; configure with -DZV_ASSERTS=ON";
#else
  TArrayOf<int> a;
  // The failing statement runs in a child process, so the array in this process is still intact
  // and empty for the next steps.
  EXPECT_DEATH(a.Pop(), "TArrayOf::Pop: the array is empty");
  a.Add(1);
  EXPECT_DEATH(a.Last2(), "TArrayOf::Last2: fewer than two elements");
  a.Add(2);
  EXPECT_EQ(a.Last2(), 1);
#endif
}

// An element of the array itself may be appended or inserted while the array
// is full: it is copied before the block is replaced or the tail moves.
TEST(TArrayOf, AddAndInsertOwnElement)
{
  // Three slots and a step of 1 make the array full before each of the four calls. The contents go
  // from a b c a to c a b c a, then c a a b c a, and finally b c a a b c a.
  TArrayOf<TString> s(3, 1);
  for (const char* t : {"a", "b", "c"})
    s.Add(TString(t));
  s.Add(s[0]);        // full: grows
  s.Insert(0, s[2]);  // full: grows, then the tail moves
  s.Insert(1, s[4]);
  s.Insert(0, s[3]);
  ASSERT_EQ(s.Count, 7);
  const char* want[] = {"b", "c", "a", "a", "b", "c", "a"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s[i].toUtf8(), want[i]) << i;

  TArrayOf<int> a = Make({1, 2, 3}, 10, 0);
  // The argument refers to slot 1, which holds 2. Moving the tail puts 1 there, so a value read
  // after the move would be inserted wrongly.
  a.Insert(0, a[1]);  // room enough: the moving tail must not change the value
  EXPECT_EQ(Values(a), (std::vector<int>{2, 1, 2, 3}));
}

TEST(TArrayOf, AssignmentAndCopy)
{
  TArrayOf<int> src = Make({1, 2, 3}, 3, 5);
  src.Current = 2;
  src.N = 7;
  // Assignment takes the elements, Current and N but keeps the target's own slot count and step,
  // while the copy constructor further down takes those from the source too.
  TArrayOf<int> dst(10, 1);
  dst = src;
  EXPECT_EQ(dst.FSize, 10);
  EXPECT_EQ(dst.FCapacity, 1);
  EXPECT_EQ(dst.Current, 2);
  EXPECT_EQ(dst.N, 7);
  EXPECT_EQ(Values(dst), Values(src));
  // Self-assignment must not empty the array before its elements have been copied.
  dst = dst;
  EXPECT_EQ(Values(dst), Values(src));

  const TArrayOf<int> copy(src);
  EXPECT_EQ(copy.FSize, 3);
  EXPECT_EQ(copy.FCapacity, 5);
  EXPECT_EQ(Values(copy), Values(src));

  // Braces select the list constructor: 4 and 5 are elements here, not a slot count and a step.
  TArrayOf<int> list{4, 5};
  EXPECT_EQ(list.FSize, 64);
  EXPECT_EQ(list.FCapacity, 64);
  EXPECT_EQ(Values(list), (std::vector<int>{4, 5}));
}

TEST(TArrayOf, SearchAndWritableItem)
{
  TArrayOf<int> a = Make({4, 5, 4}, 3, 0);
  EXPECT_EQ(a.IndexOf(4), 0);
  EXPECT_EQ(a.IndexOf(6), -1);
  EXPECT_TRUE(a.Exist(5));
  EXPECT_EQ(a.GetCountOf(4), 2);
  a.Item(9) = 1;  // grows so that slot 9 exists, Count unchanged
  EXPECT_GE(a.FSize, 10);
  EXPECT_EQ(a.Count, 3);
  EXPECT_EQ(a[9], 1);
}

TEST(TArrayOf, ValidateCurrent)
{
  struct Case {
    Integer count, current, expected;
  };
  // An index outside the elements moves to the nearest valid one: with three elements -1 becomes 0
  // and 7 becomes 2. An empty array gets 0, although no element is there.
  for (const Case& c : {Case{3, -1, 0}, Case{3, 7, 2}, Case{3, 3, 2}, Case{0, 5, 0}, Case{3, 1, 1}}) {
    TArrayOf<int> a(4, 4);
    // Count is set directly, without adding elements, because only the index logic is tested; it
    // stays within the four slots.
    a.Count = c.count;
    a.Current = c.current;
    EXPECT_EQ(a.IsCurrent(), c.current >= 0 && c.current < c.count);
    a.ValidateCurrent();
    EXPECT_EQ(a.Current, c.expected) << c.count << " " << c.current;
  }
}

TEST(TArrayOf, PackedTriangle)
{
  TArrayOf<double> a;
  // Only the pairs with i < j are stored, row by row, so N = 4 needs 4 * 3 / 2 = 6 slots. Row 0
  // takes slots 0 to 2, row 1 slots 3 and 4, row 2 slot 5. Swapped indices reach the same slot,
  // and the diagonal has none, hence -1.
  a.RU_WD_ReserveSize(4);
  EXPECT_EQ(a.N, 4);
  EXPECT_EQ(a.FSize, 6);
  struct Case {
    Integer i, j, slot;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{0, 3, 2}, Case{1, 2, 3}, Case{2, 3, 5}, Case{3, 2, 5}, Case{2, 2, -1}})
    EXPECT_EQ(a.RU_WD_I(c.i, c.j), c.slot) << c.i << "," << c.j;
  EXPECT_EQ(a.RU_WD_I(3, 1), a.RU_WD_I(1, 3));
  // Each slot holds its own number, so the value read for (1, 3) names the slot used: row 1 starts
  // at 3, plus one, is 4.
  for (int k = 0; k < 6; ++k)
    a.Add(k);
  EXPECT_EQ(a.RU_WD(1, 3), 4.0);
}

TEST(TArrayOf, QuickSort)
{
  TArrayOf<TPt> p{{2, 1}, {1, 5}, {1, 2}};
  p.Sort();
  EXPECT_EQ(p[0], (TPt{1, 2}));
  EXPECT_EQ(p[1], (TPt{1, 5}));
  EXPECT_EQ(p[2], (TPt{2, 1}));

  TArrayOf<int> a = Make({5, 3, 9, 1, 3, 7, 2, 8, 3}, 9, 0);
  a.Sort();
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 3, 3, 5, 7, 8, 9}));
  a.QuickSort(3, 2);  // an empty range is sorted
}

TEST(TArrayOf, Iterator)
{
  TArrayOf<int> a = Make({1, 2, 3}, 3, 0);
  auto b = a.begin();
  EXPECT_EQ(a.end() - b, 3);
  EXPECT_EQ(*a.last(), 3);
  EXPECT_EQ(b[1], 2);
  // Post-increment returns the old position, so c stays at slot 0 while b goes to slot 1 and then
  // to 2. That makes b - 2 the first element again, and the write through b lands in a[2].
  auto c = b++;
  EXPECT_EQ(*c, 1);
  EXPECT_EQ(*b, 2);
  b += 1;
  EXPECT_TRUE(c < b);
  EXPECT_EQ(*(b - 2), 1);
  *b = 4;
  EXPECT_EQ(a[2], 4);
}

// Pointer array, string array and pair ---------------------------------------

namespace {

// Alive is the number of constructed objects not yet destroyed. Copying would upset it, because
// the implicit copy constructor does not count while the destructor does.
struct TCounted {
  explicit TCounted(int v) : V(v) { ++Alive; }
  virtual ~TCounted() { --Alive; }
  int V;
  static inline int Alive = 0;
};

}  // namespace

TEST(TArrayOfP, OwnsAndReleases)
{
  {
    TArrayOfP<TCounted> p;
    EXPECT_EQ(p.FSize, 16);
    EXPECT_EQ(p[15], nullptr);
    for (int i = 0; i < 3; ++i)
      p.Add(new TCounted(i));
    // Delete destroys the object and closes the gap, so the objects 1 and 2 move to slots 0 and 1.
    p.Delete(0);
    EXPECT_EQ(TCounted::Alive, 2);
    ASSERT_EQ(p.Count, 2);
    EXPECT_EQ(p[0]->V, 1);
    EXPECT_EQ(p[1]->V, 2);

    // ReleaseItem destroys the object but keeps its slot as null, so Count and the other indices
    // do not change.
    p.ReleaseItem(1);
    p.ReleaseItem(1);  // already null: nothing
    EXPECT_EQ(TCounted::Alive, 1);
    EXPECT_EQ(p.Count, 2);
    EXPECT_EQ(p[1], nullptr);

    EXPECT_EQ(p.Detach(5), nullptr);
    EXPECT_EQ(p.Detach(-1), nullptr);
    // Detach removes the slot without destroying the object. Ownership passes to the caller, which
    // is why the test deletes it.
    TCounted* kept = p.Detach(0);
    EXPECT_EQ(kept->V, 1);
    EXPECT_EQ(p.Count, 1);
    delete kept;
    p.Delete(0);  // a null slot: removed, nothing to destroy
    EXPECT_EQ(p.Count, 0);
  }
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST(TAStr, Construction)
{
  TMessageLog log;
  // Three slots are announced but two strings given: this is reported in the log, yet the array is
  // still built with both strings.
  TAStr a(3, {TString("a"), TString("b")});
  EXPECT_EQ(a.Count, 2);
  EXPECT_EQ(a.FSize, 3);
  EXPECT_EQ(a[1].toUtf8(), "b");
  EXPECT_EQ(log.Texts, std::vector<std::string>{"Ошибка инициализации"});

  log.Texts.clear();
  TAStr b(2, {TString("a"), TString("b")});
  EXPECT_TRUE(log.Texts.empty());

  TAStr e(std::initializer_list<TString>{});
  EXPECT_EQ(e.Count, 0);
  EXPECT_EQ(e.FSize, 64);
  TAStr s(5);
  EXPECT_EQ(s.FSize, 5);
  EXPECT_EQ(s.FCapacity, 64);
}

TEST(TPair, DefaultAndSet)
{
  TPair<int, int> p;
  EXPECT_EQ(p.V1, 0);
  EXPECT_EQ(p.V2, 0);
  p.Set(1, 2);
  TPair<int, int> q;
  q = p;
  EXPECT_EQ(q.V1, 1);
  EXPECT_EQ(q.V2, 2);
  TPair<int, TCounted*> r;
  EXPECT_EQ(r.V2, nullptr);
}
