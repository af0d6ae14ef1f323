// Private to the kernel layer: the count of threads inside an operation,
// which decides whether an operation's own loops may take helper threads.
#pragma once

/// Marks the calling thread as inside an operation for as long as it lives
/// (the outermost one of a thread counts; nested ones add nothing). While
/// as many threads as PkCallersForSerialLoops() are inside an operation
/// (the calling one counted as if it were), the loops of the calling
/// thread's operations run on it (`PkLoopsParallel` is false): callers that
/// run the kernel on that many threads at once keep the processors busy
/// already, and helper threads started by each of them would only crowd the
/// processors and queue on the kernel library's shared locks.
class PkCallerScope {
 public:
  PkCallerScope();
  ~PkCallerScope();
  PkCallerScope(const PkCallerScope&) = delete;
  PkCallerScope& operator=(const PkCallerScope&) = delete;
};

/// The threads inside an operation now.
int PkCallersNow();
/// The callers from which on loops stay on their threads: half the
/// processors the process may run on, at least 2.
int PkCallersForSerialLoops();
