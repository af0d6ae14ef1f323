// The scripted user of the headless host: answers message boxes and drives
// the nested loops of modal library processes from a script.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zrapi {

/// One message box, as the user saw it.
struct MessageBoxRecord {
  std::string Text;     ///< UTF-8
  std::string Caption;  ///< UTF-8
  int Style = 0;        ///< icon + buttons, as given
  int Icon = 0;         ///< the icon code (multiple of 16)
  int Buttons = 0;      ///< the button-set code (0 to 15)
  int Option = 0;
  int Answer = 0;
  int InterfaceLock = 0;  ///< the application's interface lock while it showed
  bool Hidden = false;    ///< not shown: messages were hidden, answered by the mode
};

/// The user. Answers come from a queue filled by the script; when it is
/// empty, from the default answer of the box's button set (OK for 0 and 1,
/// yes for 3 and 4, unless configured).
class ScriptedUser {
 public:
  /// Queues the answer to the next message box shown.
  void QueueAnswer(int answer);
  /// The answer to boxes with the button set `buttons` when the queue is
  /// empty.
  void SetDefaultAnswer(int buttons, int answer);
  std::vector<MessageBoxRecord> Boxes() const;
  void ClearBoxes();

  /// Queues an action of the user inside the next nested loop (for example
  /// pressing OK on a library's panel). A loop runs its queued actions in
  /// order until one of them ends it.
  void QueueLoopAction(std::function<void()> action);
  /// The code a nested loop answers when its actions run out before it is
  /// ended (the user walked away: -1 until set).
  void SetLoopEndCode(int code);

  // Used by the host.
  int TakeAnswer(int buttons);
  void AddBox(MessageBoxRecord box);
  bool TakeLoopAction(std::function<void()>& action);
  int LoopEndCode() const;

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::map<int, int> defaults_;
  std::vector<MessageBoxRecord> boxes_;
  std::deque<std::function<void()>> loopActions_;
  int loopEndCode_ = -1;
};

}  // namespace zrapi
