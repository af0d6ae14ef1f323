#include "Service/Core/TThreadTask.h"

#include <gtest/gtest.h>

#include "MessageLog.h"

#include <atomic>
#include <set>
#include <system_error>
#include <vector>

namespace {

struct TJob {
  Integer Index = -1;
  std::thread::id Worker;
  long Sum = 0;
  std::atomic<int>* Done = nullptr;
};

/// Reads a damaged array block on a worker.
struct TBadReadJob {
  Integer Count = -2;
};

/// Appends its share of values to one shared array.
struct TAppendJob {
  TArrayOf<int>* Target = nullptr;
  int From = 0;
  int Count = 0;
};

}  // namespace

template <>
void F2ThreadParam<TJob>(TJob& j)
{
  j.Worker = std::this_thread::get_id();
  for (int i = 0; i <= j.Index; ++i)
    j.Sum += i;
  if (j.Done)
    ++*j.Done;
}

template <>
void F2ThreadParam<TAppendJob>(TAppendJob& j)
{
  for (int i = 0; i < j.Count; ++i)
    j.Target->Add(j.From + i);
}

template <>
void F2ThreadParam<TBadReadJob>(TBadReadJob& j)
{
  TKmfData w;
  for (Integer x : {4, 4, -1, 0})
    w.Write(x);
  std::vector<Byte> block;
  w.to(block);
  TKmfData r;
  r.from(block);
  TArrayOf<int> a;
  a.fromStream2(r);
  j.Count = a.Count;
}

TEST(TThreadTask2, NoRecordsStartsNothing)
{
  TThreadTask2<TJob> t(0);
  EXPECT_EQ(t.AUserParam.Count, 0);
  t.Run();
  t.Join();
  EXPECT_EQ(t.Count, 0);
}

TEST(TThreadTask2, RoomForManyRecords)
{
  TThreadTask2<TJob> t(40);
  EXPECT_EQ(t.AUserParam.Count, 40);
  EXPECT_GE(t.FSize, 40);
  const std::thread** block = const_cast<const std::thread**>(t.Array());
  for (Integer i = 0; i < 40; ++i)
    t.AUserParam[i].Index = i;
  t.Run();
  t.Join();
  EXPECT_EQ(t.Count, 40);
  EXPECT_EQ(const_cast<const std::thread**>(t.Array()), block);  // no growth during Run
  for (Integer i = 0; i < 40; ++i)
    EXPECT_EQ(t.AUserParam[i].Sum, i * (i + 1) / 2);
}

// Each worker fills its own record; every thread has ended after Join.
TEST(TThreadTask2, EachThreadOwnRecord)
{
  TThreadTask2<TJob> t(4);
  for (Integer i = 0; i < 4; ++i)
    t.AUserParam[i].Index = 100 + i;
  t.Run();
  t.Join();
  ASSERT_EQ(t.Count, 4);
  std::set<std::thread::id> workers;
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_FALSE(t[i]->joinable());
    workers.insert(t.AUserParam[i].Worker);
    EXPECT_NE(t.AUserParam[i].Worker, std::this_thread::get_id());
    const long n = 100 + i;
    EXPECT_EQ(t.AUserParam[i].Sum, n * (n + 1) / 2);
  }
  EXPECT_EQ(workers.size(), 4u);
  t.Join();  // a second call waits for nothing
}

// The destructor waits for threads a caller did not join.
TEST(TThreadTask2, DestructorJoins)
{
  std::atomic<int> done{0};
  {
    TThreadTask2<TJob> t(3);
    for (Integer i = 0; i < 3; ++i) {
      t.AUserParam[i].Index = 100000;
      t.AUserParam[i].Done = &done;
    }
    t.Run();
  }
  EXPECT_EQ(done.load(), 3);
}

namespace {

/// Fails to start the third thread.
class TFailingTask : public TThreadTask2<TJob>
{
public:
  using TThreadTask2<TJob>::TThreadTask2;
  int Started = 0;

protected:
  std::thread* StartThread(TJob& r) override
  {
    if (++Started == 3)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return TThreadTask2<TJob>::StartThread(r);
  }
};

}  // namespace

// When a thread cannot start, the ones already running are joined before the
// error leaves Run; the records they wrote are intact.
TEST(TThreadTask2, FailedStartJoinsStartedThreads)
{
  TFailingTask t(4);
  for (Integer i = 0; i < 4; ++i)
    t.AUserParam[i].Index = 50000;
  EXPECT_THROW(t.Run(), std::system_error);
  ASSERT_EQ(t.Count, 2);
  for (Integer i = 0; i < 2; ++i) {
    EXPECT_FALSE(t[i]->joinable());
    EXPECT_EQ(t.AUserParam[i].Sum, 50000L * 50001 / 2);
  }
  EXPECT_EQ(t.AUserParam[2].Sum, 0);
}

// Eight workers append to one array with step 16 at the same time; every
// value arrives exactly once.
TEST(TThreadTask2, ConcurrentAddToOneArray)
{
  constexpr int Threads = 8;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  constexpr int PerThread = 20000;  // sanitizers copy every growth; the pattern is the same
#else
  constexpr int PerThread = 100000;
#endif
  TArrayOf<int> shared(0, 16);
  TThreadTask2<TAppendJob> t(Threads);
  for (int i = 0; i < Threads; ++i)
    t.AUserParam[i] = TAppendJob{&shared, i * PerThread, PerThread};
  t.Run();
  t.Join();
  ASSERT_EQ(shared.Count, Threads * PerThread);
  std::vector<int> seen(Threads * PerThread, 0);
  for (int v : shared)
    ++seen[v];
  for (int i = 0; i < Threads * PerThread; ++i)
    ASSERT_EQ(seen[i], 1) << i;
}

// A message raised on a worker is shown on the calling thread once Join has
// waited for the workers.
TEST(TThreadTask2, WorkerMessagesShownAfterJoin)
{
  TMessageLog log;
  TThreadTask2<TBadReadJob> t(2);
  t.Run();
  t.Join();
  EXPECT_EQ(t.AUserParam[0].Count, 0);
  EXPECT_EQ(log.Texts, (std::vector<std::string>(2, "QuvoRivev::  Ошибка чтения потока")));
}
