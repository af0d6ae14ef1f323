// The running property-manager process as the core's bound values see it:
// the property-manager layer registers its process here at start-up, tests
// register recording doubles.
#pragma once

#include "Service/Core/Types.h"

/// What the core asks of the running property-manager process after it
/// changed a program value that controls may be bound to.
class IBoundProcess
{
public:
  virtual ~IBoundProcess() = default;
  /// Refreshes every control bound to the address, skipping the control whose
  /// index is sender (-1 skips none); then, unless sender is -2, passes the
  /// change on to the process. True when a control was refreshed.
  virtual Boolean ChangeValue(const void* address, Integer sender) = 0;
  /// Refreshes every control bound to the address, first rebinding it to
  /// newAddress when that is not null, and shows it with the given
  /// visibility and read-only state; skips sender as above.
  virtual void ChangeValue(const void* address, Boolean visible, Boolean readOnly, void* newAddress,
                           Integer sender) = 0;
  /// Rebuilds and redraws the process's phantom (the preview of the result).
  virtual void RedrawPhantom() = 0;
};

/// Tells which property-manager process runs at this moment.
class IBoundProcessSource
{
public:
  virtual ~IBoundProcessSource() = default;
  /// The running process, or null when no command runs.
  virtual IBoundProcess* CurrentProcess() = 0;
};

/// Registers the source (null: none). Returns the previous one.
IBoundProcessSource* SetBoundProcessSource(IBoundProcessSource* source);
/// The running process, or null (also when no source is registered).
IBoundProcess* CurrentBoundProcess();
