// The scripted user.
#include "platform/zrapi/ScriptedUser.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/zrapi/Enums.h"
#include "platform/zrapi/Journal.h"
#include "platform/zrapi/Text.h"

namespace zrapi {

// Holds what a scripted user will do and what the host reports back, all guarded by one mutex.
// Answers, loop actions and steps are queued at the back and taken from the front; boxes, script
// errors and dropped features pile up and are read as copies. The step builders and ParseScript
// both end in AddStep, so steps from code and from text share one queue, and ToString writes a
// step in the script's notation. The mutex is not recursive: a method that holds it must not call
// another that locks it.
void ScriptedUser::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

// Keeps one default for each button set, so a second call for the same set replaces the first.
// Queued answers still take precedence.
void ScriptedUser::SetDefaultAnswer(int buttons, int answer) {
  std::lock_guard lock(mutex_);
  defaults_[buttons] = answer;
}

// Returns a copy made under the lock, so the caller can go through it while further boxes are
// being added.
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

// Tries three sources in turn: the front of the queue, the default for this button set, then a
// built-in answer. Only a queued answer is used up; a default keeps applying.
int ScriptedUser::TakeAnswer(int buttons) {
  std::lock_guard lock(mutex_);
  // A queued answer goes to whichever box comes next and is not compared with `buttons`, so
  // answers must be queued in the order the boxes appear.
  if (!answers_.empty()) {
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  if (auto it = defaults_.find(buttons); it != defaults_.end()) return it->second;
  // With nothing prepared, the user agrees: Yes where the set is one of these two, OK for every
  // other set.
  return buttons == zrMBYesNo || buttons == zrMBYesNoCancel ? zrAnswerYes : zrAnswerOk;
}

void ScriptedUser::AddBox(MessageBoxRecord box) {
  std::lock_guard lock(mutex_);
  boxes_.push_back(std::move(box));
}

// Hands the action out instead of running it, so the lock is released before it runs and the
// action may itself call methods of this class. On an empty queue `action` is left as it was.
bool ScriptedUser::TakeLoopAction(std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (loopActions_.empty()) return false;
  action = std::move(loopActions_.front());
  loopActions_.pop_front();
  return true;
}

int ScriptedUser::LoopEndCode() const {
  std::lock_guard lock(mutex_);
  return loopEndCode_;
}

}  // namespace zrapi

// ------------------------------------------------------------------ the script

namespace zrapi {

namespace {

// Writes the quoted form that Words reads back: a"b becomes "a\"b". Working on UTF-8 bytes is
// sound because a multi-byte character never contains the byte of a quote or backslash.
std::string Quote(const std::wstring& w) {
  std::string s = ToUtf8(w), r = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

std::string Num(double v) { return JournalNumber(v); }

std::string KeysText(int keys) {
  // The position of a name is its bit number, and Keys reads with the same table, so the two must
  // change together. For example 9 is 1 + 8, bits 0 and 3, and gives shift+left.
  static const char* names[] = {"shift", "ctrl", "alt", "left", "right", "middle"};
  std::string r;
  for (int i = 0; i < 6; ++i)
    if (keys & (1 << i)) {
      if (!r.empty()) r += '+';
      r += names[i];
    }
  return r;
}

}  // namespace

std::string ControlRef::ToString() const {
  // A caption wins over the position when both are present. Tab 1, position 2, field 0 gives
  // 1:2.0; a negative Field means the whole control and adds no suffix.
  std::string r = Caption.empty() ? std::to_string(Tab) + ":" + std::to_string(Position) : Quote(Caption);
  if (Field >= 0) r += "." + std::to_string(Field);
  return r;
}

std::string ObjectRef::ToString() const { return Path.empty() ? "drawn:" + std::to_string(DrawnId) : Path; }

std::string ScriptStep::ToString() const {
  // These helpers put a blank before each number, so an empty list adds nothing and the verbs need
  // no trailing blank of their own.
  auto ints = [&](std::size_t from) {
    std::string r;
    for (std::size_t i = from; i < Ints.size(); ++i) (r += ' ') += std::to_string(Ints[i]);
    return r;
  };
  auto reals = [&] {
    std::string r;
    for (double v : Reals) (r += ' ') += Num(v);
    return r;
  };
  auto keys = [&] {
    std::string r;
    if (Keys) (r += ' ') += KeysText(Keys);
    return r;
  };
  std::string onOff = Flag ? " on" : " off";
  switch (What) {
    case SetValue: return "set " + Control.ToString() + " " + Quote(Text);
    case Press: return "press" + ints(0);
    case ControlCommand: return "command " + Control.ToString() + ints(0);
    case SelectItem: return "select-item " + Control.ToString() + ints(0) + onOff;
    case CheckItem: return "check-item " + Control.ToString() + ints(0) + onOff;
    case EditFocus: return "focus " + Control.ToString() + onOff;
    case UserMenuCommand: return "menu " + Control.ToString() + ints(0);
    case SelectRows: return "rows " + Control.ToString() + ints(0);
    case Activate: return "activate";
    case Deactivate: return "deactivate";
    case ButtonUpdate: return "update" + ints(0);
    case MouseMove: return "mouse-move" + ints(0) + keys();
    case MouseDown: return "mouse-down" + ints(0) + keys();
    case MouseUp: return "mouse-up" + ints(0) + keys();
    case MouseDblClick: return "double-click" + ints(0) + keys();
    case KeyDown: return "key-down" + ints(0) + keys();
    case KeyUp: return "key-up" + ints(0) + keys();
    case Hover: return "hover " + Object.ToString();
    case Pick: return "pick " + Object.ToString();
    case ManipulatorMove: return "manipulator-move" + ints(0) + reals();
    case ManipulatorRotate: return "manipulator-rotate" + ints(0) + reals();
    case ManipulatorBeginDrag: return "drag-begin" + ints(0);
    case ManipulatorEndDrag: return "drag-end" + ints(0);
    case ManipulatorValue: return "manipulator-value" + ints(0) + reals();
    case Place2D: return "place" + reals() + (Flag ? " dynamic" : " final");
    case Paint: return "paint";
    // A callback has no written form that ParseLine accepts; this word only names the step in
    // output.
    case Callback: return "call";
    case Throw: return "throw " + Quote(Text);
  }
  // The switch has no default, so a compiler can warn when a new kind lacks a case; a value
  // outside the enumeration ends here.
  return "?";
}

// Steps go to the back of the queue, behind all that is waiting; InsertSteps is the way to the
// front.
void ScriptedUser::AddStep(ScriptStep step) {
  std::lock_guard lock(mutex_);
  steps_.push_back(std::move(step));
}

namespace {

ScriptStep Step(ScriptStep::Kind k, std::vector<int> ints = {}, std::vector<double> reals = {}) {
  ScriptStep s;
  s.What = k;
  s.Ints = std::move(ints);
  s.Reals = std::move(reals);
  return s;
}

// Flag carries the on or off of the step and stays false for verbs that have none.
ScriptStep OnControl(ScriptStep::Kind k, const ControlRef& c, std::vector<int> ints = {}, bool flag = false) {
  ScriptStep s = Step(k, std::move(ints));
  s.Control = c;
  s.Flag = flag;
  return s;
}

ScriptStep WithKeys(ScriptStep s, int keys) {
  s.Keys = keys;
  return s;
}

}  // namespace

void ScriptedUser::SetValue(const ControlRef& control, const std::wstring& text) {
  ScriptStep s = OnControl(ScriptStep::SetValue, control);
  s.Text = text;
  AddStep(std::move(s));
}
// Turns the number into text and calls the text overload, so typed and numeric values reach the
// control in the same form.
void ScriptedUser::SetValue(const ControlRef& control, double value) {
  SetValue(control, FromUtf8(JournalNumber(value)));
}
void ScriptedUser::Press(int button) { AddStep(Step(ScriptStep::Press, {button})); }
void ScriptedUser::Command(const ControlRef& c, int command) {
  AddStep(OnControl(ScriptStep::ControlCommand, c, {command}));
}
void ScriptedUser::SelectItem(const ControlRef& c, int index, bool select) {
  AddStep(OnControl(ScriptStep::SelectItem, c, {index}, select));
}
void ScriptedUser::CheckItem(const ControlRef& c, int index, bool check) {
  AddStep(OnControl(ScriptStep::CheckItem, c, {index}, check));
}
void ScriptedUser::EditFocus(const ControlRef& c, bool focus) {
  AddStep(OnControl(ScriptStep::EditFocus, c, {}, focus));
}
void ScriptedUser::MenuCommand(const ControlRef& c, int command) {
  AddStep(OnControl(ScriptStep::UserMenuCommand, c, {command}));
}
// The list may be empty; the step then carries no numbers, which stands for a selection of no
// rows.
void ScriptedUser::SelectRows(const ControlRef& c, std::vector<int> rows) {
  AddStep(OnControl(ScriptStep::SelectRows, c, std::move(rows)));
}
void ScriptedUser::Activate() { AddStep(Step(ScriptStep::Activate)); }
void ScriptedUser::Deactivate() { AddStep(Step(ScriptStep::Deactivate)); }
void ScriptedUser::UpdateButton(int button) { AddStep(Step(ScriptStep::ButtonUpdate, {button})); }
void ScriptedUser::MouseMove(int x, int y, int keys) { AddStep(WithKeys(Step(ScriptStep::MouseMove, {x, y}), keys)); }
void ScriptedUser::MouseDown(int x, int y, int keys) { AddStep(WithKeys(Step(ScriptStep::MouseDown, {x, y}), keys)); }
void ScriptedUser::MouseUp(int x, int y, int keys) { AddStep(WithKeys(Step(ScriptStep::MouseUp, {x, y}), keys)); }
void ScriptedUser::DoubleClick(int x, int y, int keys) {
  AddStep(WithKeys(Step(ScriptStep::MouseDblClick, {x, y}), keys));
}
// Ints is laid out as code, then flags. ParseLine has to fill in the same order, as the step
// itself does not label its numbers.
void ScriptedUser::KeyDown(int code, int flags, int keys) {
  AddStep(WithKeys(Step(ScriptStep::KeyDown, {code, flags}), keys));
}
void ScriptedUser::KeyUp(int code, int flags, int keys) { AddStep(WithKeys(Step(ScriptStep::KeyUp, {code, flags}), keys)); }
void ScriptedUser::Hover(const ObjectRef& object) {
  ScriptStep s = Step(ScriptStep::Hover);
  s.Object = object;
  AddStep(std::move(s));
}
void ScriptedUser::Pick(const ObjectRef& object) {
  ScriptStep s = Step(ScriptStep::Pick);
  s.Object = object;
  AddStep(std::move(s));
}
void ScriptedUser::MoveManipulator(int id, double dx, double dy, double dz) {
  AddStep(Step(ScriptStep::ManipulatorMove, {id}, {dx, dy, dz}));
}
void ScriptedUser::RotateManipulator(int id, double ax, double ay, double az, double angle) {
  AddStep(Step(ScriptStep::ManipulatorRotate, {id}, {ax, ay, az, angle}));
}
void ScriptedUser::BeginDrag(int id, int primitive) { AddStep(Step(ScriptStep::ManipulatorBeginDrag, {id, primitive})); }
void ScriptedUser::EndDrag(int id, int primitive) { AddStep(Step(ScriptStep::ManipulatorEndDrag, {id, primitive})); }
void ScriptedUser::ChangeManipulatorValue(int id, int primitive, double value) {
  AddStep(Step(ScriptStep::ManipulatorValue, {id, primitive}, {value}));
}
void ScriptedUser::Place(double x, double y, double angle, bool dynamic) {
  ScriptStep s = Step(ScriptStep::Place2D, {}, {x, y, angle});
  s.Flag = dynamic;
  AddStep(std::move(s));
}
void ScriptedUser::Paint() { AddStep(Step(ScriptStep::Paint)); }
// The callback is kept until its step is taken, so anything it captures by reference must live at
// least that long.
void ScriptedUser::Call(std::function<void()> callback) {
  ScriptStep s = Step(ScriptStep::Callback);
  s.Call = std::move(callback);
  AddStep(std::move(s));
}
void ScriptedUser::Throw(std::string text) {
  ScriptStep s = Step(ScriptStep::Throw);
  s.Text = FromUtf8(text);
  AddStep(std::move(s));
}

void ScriptedUser::InsertSteps(std::vector<ScriptStep> steps) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Pushing to the front reverses order, so the loop runs backwards: with C waiting, {A, B} first
  // gives B C, then A B C. One lock covers the whole loop, so no other thread's step can land in
  // between.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) steps_.push_front(std::move(*it));
}

// Returns false and leaves `step` untouched when the queue is empty. The step is moved out before
// the pop, so the caller owns it and can run it without the lock.
bool ScriptedUser::TakeStep(ScriptStep& step) {
  std::lock_guard lock(mutex_);
  if (steps_.empty()) return false;
  step = std::move(steps_.front());
  steps_.pop_front();
  return true;
}

std::size_t ScriptedUser::StepsLeft() const {
  std::lock_guard lock(mutex_);
  return steps_.size();
}

// Drops waiting steps only; recorded errors, forced ends and dropped features remain.
void ScriptedUser::ClearSteps() {
  std::lock_guard lock(mutex_);
  steps_.clear();
}

int ScriptedUser::ForcedEnds() const {
  std::lock_guard lock(mutex_);
  return forcedEnds_;
}

void ScriptedUser::AddForcedEnd() {
  std::lock_guard lock(mutex_);
  ++forcedEnds_;
}

std::vector<std::string> ScriptedUser::ScriptErrors() const {
  std::lock_guard lock(mutex_);
  return scriptErrors_;
}

void ScriptedUser::AddScriptError(std::string error) {
  std::lock_guard lock(mutex_);
  scriptErrors_.push_back(std::move(error));
}

std::vector<DroppedFeature> ScriptedUser::DroppedFeatures() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void ScriptedUser::AddDroppedFeature(DroppedFeature feature) {
  std::lock_guard lock(mutex_);
  dropped_.push_back(std::move(feature));
}

// Two errors a and b for a feature named F give: OK made no feature "F": "a" "b". Without errors
// the text says that no reason was given, so the line is never left hanging after a colon.
std::string DroppedFeature::ToString() const {
  std::string r = "OK made no feature \"" + Name + "\"";
  if (Errors.empty()) return r + " (its page gave no reason)";
  r += ":";
  for (const std::string& e : Errors) r += " \"" + e + "\"";
  return r;
}

// ----------------------------------------------------------- the script text

namespace {

/// Splits a line into words; a double-quoted word may hold blanks, \" and \\,
/// and may be followed directly by a field suffix (".2"), kept apart.
struct Word {
  // Suffix is filled for quoted words only; an unquoted 1:2.0 stays whole in Text and is split
  // later by Control.
  std::string Text, Suffix;
  bool Quoted = false;
};

// Appends to `words`, so the caller passes an empty vector. A blank or comment line succeeds with
// no words, which callers must tell apart from a step.
bool Words(const std::string& line, std::vector<Word>& words, std::string& error) {
  std::size_t i = 0;
  // The cast is needed because isspace is undefined for negative values, which bytes of UTF-8 text
  // can be where char is signed.
  auto blank = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(line[k])) != 0; };
  while (i < line.size()) {
    if (blank(i)) {
      ++i;
      continue;
    }
    // A # starts a comment only where a word would begin; inside a word or a quoted text it is an
    // ordinary character.
    if (line[i] == '#') break;
    Word w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // The character after a backslash is taken as it stands, so \" does not close the text. A
        // backslash that ends the line has nothing to escape, and the word is then reported as not
        // closed.
        if (c == '\\' && i < line.size()) c = line[i++];
        w.Text += c;
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      w.Quoted = true;
      while (i < line.size() && !blank(i)) w.Suffix += line[i++];
    } else {
      while (i < line.size() && !blank(i)) w.Text += line[i++];
    }
    words.push_back(std::move(w));
  }
  return true;
}

// The whole string must be consumed: 12x stops at x and fails, as do an empty string, a leading +
// and a number too large for int.
bool Int(const std::string& s, int& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

bool Real(const std::string& s, double& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads inf and nan, so the finiteness test is what keeps them out of a step.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool Keys(const std::string& s, int& keys) {
  static const char* names[] = {"shift", "ctrl", "alt", "left", "right", "middle"};
  keys = 0;
  std::size_t at = 0;
  // The bound includes s.size() so that the empty piece after a trailing + is still looked up and
  // refused: "shift+" fails. "shift+left" sets bits 0 and 3, giving 9.
  while (at <= s.size()) {
    std::size_t plus = s.find('+', at);
    std::string k = s.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
    int bit = -1;
    for (int i = 0; i < 6; ++i)
      if (k == names[i]) bit = i;
    if (bit < 0) return false;
    keys |= 1 << bit;
    if (plus == std::string::npos) break;
    at = plus + 1;
  }
  return true;
}

// No suffix is valid and gives -1, the whole control; ".2" gives 2, while ".3" and "2" are
// refused.
bool Field(const std::string& suffix, int& field) {
  field = -1;
  if (suffix.empty()) return true;
  return suffix[0] == '.' && Int(suffix.substr(1), field) && field >= 0 && field <= 2;
}

bool Control(const Word& w, ControlRef& c) {
  // Quoting decides the reading: "0:1" in quotes is a caption, the same text without quotes is a
  // tab and a position.
  if (w.Quoted) {
    int field;
    if (w.Text.empty() || !Field(w.Suffix, field)) return false;
    c = ControlRef::Named(FromUtf8(w.Text), field);
    return true;
  }
  std::string s = w.Text;
  int field = -1;
  // The field is cut off first, so that 1:2.0 leaves 1:2 and both halves around the colon are
  // plain integers.
  std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    if (!Field(s.substr(dot), field)) return false;
    s = s.substr(0, dot);
  }
  std::size_t colon = s.find(':');
  int tab, pos;
  // The order of tests matters: tab and pos have no value until Int has succeeded, and the
  // comparisons come last.
  if (colon == std::string::npos || !Int(s.substr(0, colon), tab) || !Int(s.substr(colon + 1), pos) || tab < 0 ||
      pos < 0)
    return false;
  c = ControlRef::At(tab, pos, field);
  return true;
}

bool Object(const std::string& s, ObjectRef& o) {
  if (s.rfind("drawn:", 0) == 0) {
    int id;
    // An id of 0 is refused; negative ids pass. The 6 is the length of "drawn:".
    if (!Int(s.substr(6), id) || id == 0) return false;
    o = ObjectRef::Drawn(id);
    return true;
  }
  std::size_t c1 = s.find(':');
  if (c1 == std::string::npos) return false;
  std::string kind = s.substr(0, c1);
  std::size_t c2 = s.find(':', c1 + 1);
  int a, b;
  // The parts are parsed only to check them. body:1:2 fails because a second colon is present, and
  // face:1:2:3 because "2:3" is not an integer.
  bool ok = kind == "body" ? c2 == std::string::npos && Int(s.substr(c1 + 1), a) && a >= 0
            : kind == "face" || kind == "edge"
                ? c2 != std::string::npos && Int(s.substr(c1 + 1, c2 - c1 - 1), a) && Int(s.substr(c2 + 1), b) &&
                      a >= 0 && b >= 0
                : false;
  // The model reference keeps the full text, kind included, not the parsed numbers.
  if (ok) o = ObjectRef::Model(s);
  return ok;
}

/// One line into a step; false with `error` set when it is not a step.
bool ParseLine(const std::vector<Word>& words, ScriptStep& s, std::string& error) {
  // Plain copies of the words for verbs and numbers. The suffix of a quoted word is left out, so a
  // control must be read from `words`, which still has the suffix and the quoting.
  std::vector<std::string> w;
  for (const Word& x : words) w.push_back(x.Text + (x.Quoted ? std::string() : x.Suffix));
  // Needs at least one word; ParseScript skips empty lines before calling. From here w[i] is
  // argument i, and n counts the arguments without the verb.
  const std::string& verb = w[0];
  std::size_t n = w.size() - 1;
  auto need = [&](std::size_t lo, std::size_t hi, const char* form) {
    if (n >= lo && n <= hi) return true;
    error = verb + " takes " + form;
    return false;
  };
  // Appends as it goes, so a failure can leave some numbers behind in the step; the caller drops
  // the step in that case.
  auto ints = [&](std::size_t from, std::size_t count, const char* what) {
    for (std::size_t i = from; i < from + count; ++i) {
      int v;
      if (!Int(w[i], v)) {
        error = verb + ": \"" + w[i] + "\" is not " + what;
        return false;
      }
      s.Ints.push_back(v);
    }
    return true;
  };
  auto reals = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      double v;
      if (!Real(w[i], v)) {
        error = verb + ": \"" + w[i] + "\" is not a number";
        return false;
      }
      s.Reals.push_back(v);
    }
    return true;
  };
  auto control = [&] {
    if (Control(words[1], s.Control)) return true;
    error = verb + ": \"" + w[1] + words[1].Suffix + "\" is not a control (TAB:POSITION[.FIELD] or a quoted caption)";
    return false;
  };
  // A missing word means on. For off the flag is not written, so this relies on the step arriving
  // with Flag false.
  auto onOff = [&](std::size_t i) {
    if (i > n || w[i] == "on") {
      s.Flag = true;
      return true;
    }
    if (w[i] == "off") return true;
    error = verb + ": \"" + w[i] + "\" is not on or off";
    return false;
  };
  auto keys = [&](std::size_t i) {
    if (i > n || Keys(w[i], s.Keys)) return true;
    error = verb + ": \"" + w[i] + "\" is not keys such as shift+left";
    return false;
  };
  auto object = [&] {
    if (Object(w[1], s.Object)) return true;
    error = verb + ": \"" + w[1] + "\" is not body:I, face:I:J, edge:I:J or drawn:ID";
    return false;
  };
  using K = ScriptStep;
  if (verb == "set") {
    s.What = K::SetValue;
    if (!need(2, 2, "a control and a value") || !control()) return false;
    s.Text = FromUtf8(w[2]);
    return true;
  }
  if (verb == "press") {
    s.What = K::Press;
    if (!need(1, 1, "a button: ok, cancel, help or a number")) return false;
    // 0 marks a word that is not one of the names, which is then read as a number: ok gives 1, and
    // 5 gives 5.
    int b = w[1] == "ok" ? 1 : w[1] == "cancel" ? 2 : w[1] == "help" ? 8 : 0;
    if (b) {
      s.Ints = {b};
      return true;
    }
    return ints(1, 1, "a button");
  }
  struct ControlVerb {
    const char* Verb;
    K::Kind Kind;
    int Ints;  ///< numbers after the control
    bool Flag;
  };
  static const ControlVerb controlVerbs[] = {{"command", K::ControlCommand, 1, false},
                                             {"select-item", K::SelectItem, 1, true},
                                             {"check-item", K::CheckItem, 1, true},
                                             {"focus", K::EditFocus, 0, true},
                                             {"menu", K::UserMenuCommand, 1, false}};
  for (const ControlVerb& cv : controlVerbs) {
    if (verb != cv.Verb) continue;
    s.What = cv.Kind;
    // Counts the control plus its numbers. For select-item that is 2, so 2 or 3 arguments are
    // allowed and on or off is argument 3; for focus it is 1, and on or off is argument 2.
    std::size_t lo = 1 + cv.Ints;
    if (!need(lo, lo + (cv.Flag ? 1 : 0), cv.Flag ? "a control, numbers and on or off" : "a control and a number"))
      return false;
    return control() && ints(2, cv.Ints, "a number") && (!cv.Flag || onOff(lo + 1));
  }
  if (verb == "rows") {
    s.What = K::SelectRows;
    // need must come first: it guarantees n is at least 1, so the unsigned n - 1 cannot wrap. With
    // a control alone it is 0, and the step selects no rows.
    return need(1, 1000, "an edit list and row numbers") && control() && ints(2, n - 1, "a row number");
  }
  if (verb == "activate" || verb == "deactivate" || verb == "paint") {
    s.What = verb == "activate" ? K::Activate : verb == "deactivate" ? K::Deactivate : K::Paint;
    return need(0, 0, "nothing");
  }
  if (verb == "update") {
    s.What = K::ButtonUpdate;
    return need(1, 1, "a button number") && ints(1, 1, "a button number");
  }
  struct MouseVerb {
    const char* Verb;
    K::Kind Kind;
  };
  static const MouseVerb mouseVerbs[] = {{"mouse-move", K::MouseMove}, {"mouse-down", K::MouseDown},
                                         {"mouse-up", K::MouseUp}, {"double-click", K::MouseDblClick}};
  for (const MouseVerb& mv : mouseVerbs) {
    if (verb != mv.Verb) continue;
    s.What = mv.Kind;
    // Two coordinates are required; argument 3 is looked at only when it was given.
    return need(2, 3, "X Y and optional keys") && ints(1, 2, "a pixel coordinate") && keys(3);
  }
  if (verb == "key-down" || verb == "key-up") {
    s.What = verb == "key-down" ? K::KeyDown : K::KeyUp;
    if (!need(1, 3, "a key code, optional flags and keys") || !ints(1, 1, "a key code")) return false;
    std::size_t next = 2;
    int flags = 0;
    // Flags may be left out, so argument 2 is tried as a number first. "key-down 13 ctrl" keeps
    // flags 0 and reads keys from argument 2; "key-down 13 1 ctrl" takes 1 as flags and reads keys
    // from argument 3.
    if (n >= 2 && Int(w[2], flags)) next = 3;
    // Pushed even when omitted, so that Ints has the two entries KeyDown and KeyUp also produce.
    s.Ints.push_back(flags);
    // An argument is left over only if the second of three was not a number, so that one is named
    // in the message.
    if (n > next) {
      error = verb + ": \"" + w[2] + "\" is not key flags";
      return false;
    }
    return keys(next);
  }
  if (verb == "hover" || verb == "pick") {
    s.What = verb == "hover" ? K::Hover : K::Pick;
    return need(1, 1, "an object") && object();
  }
  if (verb == "manipulator-move") {
    s.What = K::ManipulatorMove;
    return need(4, 4, "an id and dx dy dz") && ints(1, 1, "an id") && reals(2, 3);
  }
  if (verb == "manipulator-rotate") {
    s.What = K::ManipulatorRotate;
    return need(5, 5, "an id, an axis x y z and an angle") && ints(1, 1, "an id") && reals(2, 4);
  }
  if (verb == "drag-begin" || verb == "drag-end") {
    s.What = verb == "drag-begin" ? K::ManipulatorBeginDrag : K::ManipulatorEndDrag;
    return need(2, 2, "an id and a primitive") && ints(1, 2, "a number");
  }
  if (verb == "manipulator-value") {
    s.What = K::ManipulatorValue;
    return need(3, 3, "an id, a primitive and a value") && ints(1, 2, "a number") && reals(3, 1);
  }
  if (verb == "place") {
    s.What = K::Place2D;
    if (!need(3, 4, "X Y ANGLE and dynamic or final") || !reals(1, 3)) return false;
    // Without a fourth word the placement is final, the meaning of a false Flag.
    if (n == 3 || w[4] == "final") return true;
    if (w[4] == "dynamic") return s.Flag = true;
    error = "place: \"" + w[4] + "\" is not dynamic or final";
    return false;
  }
  if (verb == "throw") {
    s.What = K::Throw;
    std::string t;
    // Words are joined with single blanks, so longer gaps shrink unless the text is quoted. A bare
    // throw is accepted and has an empty text.
    for (std::size_t i = 1; i <= n; ++i) t += (i > 1 ? " " : "") + w[i];
    s.Text = FromUtf8(t);
    return true;
  }
  error = "unknown step \"" + verb + "\"";
  return false;
}

}  // namespace

bool ScriptedUser::ParseScript(const std::string& text, std::string& error) {
  std::vector<ScriptStep> steps;
  std::size_t at = 0, lineNo = 0;
  // The bound includes the end of the text, so a last line without a newline is read too; setting
  // `at` one past the size ends the loop.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() + 1 : end + 1;
    ++lineNo;
    // Text with CRLF line ends leaves a carriage return here; left in, it would become part of an
    // unclosed quoted text or an extra character to scan.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<Word> words;
    std::string why;
    ScriptStep step;
    // The emptiness test must stand before ParseLine, which reads the first word unconditionally.
    if (!Words(line, words, why) || (!words.empty() && !ParseLine(words, step, why))) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    if (!words.empty()) steps.push_back(std::move(step));
  }
  for (ScriptStep& s : steps) AddStep(std::move(s));
  return true;
}

}  // namespace zrapi
