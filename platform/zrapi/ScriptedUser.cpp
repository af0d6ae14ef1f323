// The scripted user.
#include "platform/zrapi/ScriptedUser.h"

#include "platform/zrapi/Enums.h"

namespace zrapi {

// Keeps the scripted answers, the record of message boxes and the queued loop actions, which the
// script fills and the host takes out in order. Each method locks the one mutex for its whole
// body, so script and host may call from different threads. None of them calls another while
// holding it, which the non-recursive mutex would not allow.
void ScriptedUser::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

void ScriptedUser::SetDefaultAnswer(int buttons, int answer) {
  std::lock_guard lock(mutex_);
  defaults_[buttons] = answer;
}

std::vector<MessageBoxRecord> ScriptedUser::Boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

void ScriptedUser::ClearBoxes() {
  std::lock_guard lock(mutex_);
  boxes_.clear();
}

void ScriptedUser::QueueLoopAction(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  loopActions_.push_back(std::move(action));
}

void ScriptedUser::SetLoopEndCode(int code) {
  std::lock_guard lock(mutex_);
  loopEndCode_ = code;
}

int ScriptedUser::TakeAnswer(int buttons) {
  std::lock_guard lock(mutex_);
  if (!answers_.empty()) {
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  if (auto it = defaults_.find(buttons); it != defaults_.end()) return it->second;
  return buttons == zrMBYesNo || buttons == zrMBYesNoCancel ? zrAnswerYes : zrAnswerOk;
}

void ScriptedUser::AddBox(MessageBoxRecord box) {
  std::lock_guard lock(mutex_);
  boxes_.push_back(std::move(box));
}

bool ScriptedUser::TakeLoopAction(std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (loopActions_.empty()) return false;
  // The action is moved out and left for the caller to run after the lock is released, so it can
  // queue further actions itself without a deadlock.
  action = std::move(loopActions_.front());
  loopActions_.pop_front();
  return true;
}

int ScriptedUser::LoopEndCode() const {
  std::lock_guard lock(mutex_);
  return loopEndCode_;
}

}  // namespace zrapi
