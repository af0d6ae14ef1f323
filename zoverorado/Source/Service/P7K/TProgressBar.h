// TProgressBar: passes the progress of long builds to the host's progress
// indicator.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "Service/Core/DString.h"

#include "platform/zrapi/Application.h"

namespace P7K {

/// The host application the host-API modeler is bound to; none until the
/// application is bound (then every progress bar stays silent).
zrapi::IApplicationPtr HostApplication();
/// Binds the application HostApplication answers (none: unbinds). The
/// host-API modeler binds it when the host hands the application over.
void SetHostApplication(const zrapi::IApplicationPtr& application);

/// The host's progress bar as the kernel modeler and the die-block command
/// drive it. Inactive until SetActive (true); Start and Stop act only while it
/// is active and holds the host's indicator, and Stop deactivates it again.
/// Start, Stop and SetActive are for the host's thread only.
class TProgressBar
{
public:
  /// Count 0, inactive; takes the host's indicator when the application is
  /// already bound (never while the library loads).
  constexpr TProgressBar()
  {
    if (!std::is_constant_evaluated())
      TakeIndicator();
  }
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;
  /// Releases the indicator.
  ~TProgressBar() = default;

  /// Activating takes the host's indicator when none is held yet.
  void SetActive(Boolean active);
  Boolean IsActive() const { return Active; }
  /// Passes nothing to the host; keeps the text as the last one handed.
  /// Safe from any thread.
  void Set(Integer value, const TString& text, Boolean reset);
  /// The text of the last Set.
  TString LastText() const;
  /// Whether the bar is active and holds the host's indicator.
  Boolean IsShowing() const { return Active && ProgressIndicator; }
  /// Shows the host's bar over [minimum, maximum] with the text; Count
  /// becomes 0. Only while active with an indicator.
  void Start(Integer minimum, Integer maximum, const TString& text, Boolean reset);
  /// Stops the host's bar at the value with the text and deactivates. Only
  /// while active with an indicator.
  void Stop(Integer value, const TString& text, Boolean reset);

  /// A running counter callers read and raise (parts generated so far);
  /// raised from worker threads too.
  std::atomic<Integer> Count{0};
  zrapi::IProgressBarPtr ProgressIndicator;
  Boolean Active = false;

private:
  void TakeIndicator();

  mutable std::mutex TextLock;
  std::unique_ptr<std::u32string> Text;  // under TextLock; made by the first Set
};

/// The process-wide progress bar, complete before any code runs.
extern constinit TProgressBar ProgressBar;

}  // namespace P7K
