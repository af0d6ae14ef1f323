// The kernel's multithreaded mode as the parallel parts of the kernel bridge
// share it, and the number of hardware threads they plan for.
#pragma once

#include "Service/Core/Types.h"

#include <functional>

namespace P7K {

/// A user of the kernel's multithreaded mode (process-wide). Making one sets
/// the mode to mtm_Max; when the last user goes, the mode becomes mtm_Off.
/// The parallel build and the meshing both hold one while their workers run,
/// so neither switches the mode off under the other.
class TMultithreadedMode
{
public:
  TMultithreadedMode();
  ~TMultithreadedMode();
  TMultithreadedMode(const TMultithreadedMode&) = delete;
  TMultithreadedMode& operator=(const TMultithreadedMode&) = delete;

  /// The number of users now.
  static Integer Users();
};

/// The number of workers to plan for: the environment variable ZV_THREADS
/// when it holds a whole number, else the hardware threads the system
/// reports; 0 counts as 1.
Integer HardwareThreads();
/// The source HardwareThreads asks (null: the system); returns the previous
/// one. For tests.
using THardwareThreadsSource = Integer (*)();
THardwareThreadsSource SetHardwareThreadsSource(THardwareThreadsSource source);

/// Held by a worker thread of a build that runs one worker per hardware
/// thread: while it lives, ParallelFor started on this thread runs on it, so
/// that the workers do not crowd each other's processors with threads of
/// their own. The kernel's multithreaded mode is left as it is, for this and
/// every other thread.
class TWorkerKernelLoops
{
public:
  TWorkerKernelLoops();
  ~TWorkerKernelLoops();
  TWorkerKernelLoops(const TWorkerKernelLoops&) = delete;
  TWorkerKernelLoops& operator=(const TWorkerKernelLoops&) = delete;

  /// Whether ParallelFor started on the calling thread runs on threads of
  /// its own now: a TMultithreadedMode lives and the thread holds no
  /// TWorkerKernelLoops.
  static bool Parallel();
};

/// Runs Body(k) for every k in [0, N): spread over HardwareThreads() threads
/// (the calling one among them) while TWorkerKernelLoops::Parallel() holds,
/// in order on the calling thread otherwise. Body must not depend on the
/// order of the calls. When calls throw, the rest still run, and the first
/// exception caught is thrown again once all have ended.
void ParallelFor(Integer N, const std::function<void(Integer)>& Body);

}  // namespace P7K
