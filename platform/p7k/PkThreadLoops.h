// The per-thread hold that keeps the kernel's own parallel loops on the
// thread that starts them, whatever the multithreaded mode.
#pragma once

/// Begins (and `PkEndSerialLoops` ends) a hold of the calling thread: while
/// one is held, the kernel's parallel loops started on this thread (booleans,
/// splits, sweeps, meshing, `PkParallelFor`) run on it, whatever the
/// multithreaded mode; the mode itself is left as it is, for this thread and every other.
/// The holds of a thread are counted. For a worker of a caller that already
/// keeps every processor busy with workers of its own, so that the kernel's
/// helper threads do not crowd them.
void PkBeginSerialLoops();
void PkEndSerialLoops();
/// Whether the calling thread holds its loops serial now.
bool PkThreadLoopsSerial();
/// Whether the kernel's loops started on the calling thread run in parallel
/// now: the multithreaded mode is on, the thread holds no serial hold, and
/// fewer threads than half the processors are inside an operation of the
/// kernel, the calling one counted as if it were.
bool PkLoopsParallel();
