// TThreadTask2: runs one job record per worker thread and waits for them all.
// The one place of the system that starts threads.
#pragma once

#include <exception>
#include <thread>

#include "Service/Core/Messager.h"
#include "Service/Core/TArray.h"

/// The thread body for job records of type T. Each user defines it for its
/// own record type (an explicit specialisation declared before Run is
/// called). It works only on its record and what the record points to, and
/// lets no exception escape.
template <typename T>
void F2ThreadParam(T& Param);

/// One worker thread per job record.
///
/// Use: construct with the number of records, fill AUserParam, Run, Join,
/// read the results. The records outlive the threads: the destructor joins
/// any thread still running before the records are destroyed, and releases
/// the thread objects.
template <typename T>
class TThreadTask2 : public TArrayOf<std::thread*>
{
public:
  /// iCount default-constructed records, and room for iCount threads.
  explicit TThreadTask2(Integer iCount) : TArrayOf<std::thread*>(32, 32), AUserParam(32, 32)
  {
    if (iCount < 0)
      iCount = 0;
    AUserParam.ReserveSize(iCount);
    AUserParam.Count = iCount;
    ReserveSize(iCount);
  }
  TThreadTask2(const TThreadTask2&) = delete;
  TThreadTask2& operator=(const TThreadTask2&) = delete;
  ~TThreadTask2() override
  {
    Join();
    for (Integer i = 0; i < Count; ++i) {
      delete FArray[i];
      FArray[i] = nullptr;
    }
    Count = 0;
  }

  /// Starts one thread per record, in record order, each running
  /// F2ThreadParam on its own record; returns at once. When a thread cannot
  /// be started, the threads already started are joined and the system error
  /// leaves Run.
  void Run()
  {
    for (Integer i = 0; i < AUserParam.Count; ++i) {
      std::thread* t = nullptr;
      try {
        t = StartThread(AUserParam[i]);
        Add() = t;
      } catch (...) {
        if (t) {
          t->join();
          delete t;
        }
        Join();
        throw;
      }
    }
  }

  /// Waits for every started thread (a second call finds nothing to wait
  /// for), then shows the messages the workers raised.
  void Join()
  {
    for (Integer i = 0; i < Count; ++i)
      if (FArray[i] && FArray[i]->joinable())
        FArray[i]->join();
    Messager.DeliverQueued();
  }

  TArrayOf<T> AUserParam;  ///< the job records, one per thread

protected:
  /// Starts the thread of one record.
  virtual std::thread* StartThread(T& Record)
  {
    return new std::thread([&Record] { F2ThreadParam<T>(Record); });
  }
};
