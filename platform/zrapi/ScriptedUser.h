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

/// A control of the running process's panel: tab (0 the default tab) and
/// position on it, or the caption of the first control that has it; `Field`
/// names a coordinate field (0 to 2) of a point control, -1 the control.
struct ControlRef {
  int Tab = -1, Position = -1;
  std::wstring Caption;
  int Field = -1;
  static ControlRef At(int tab, int position, int field = -1) { return {tab, position, {}, field}; }
  static ControlRef Named(std::wstring caption, int field = -1) { return {-1, -1, std::move(caption), field}; }
  std::string ToString() const;
};

/// An object under the cursor: a model object of the active document by its
/// path ("body:I", "face:I:J", "edge:I:J": body I of the top part, its face
/// or edge J, all from 0), or a drawn object by its tessellation id.
struct ObjectRef {
  std::string Path;
  int DrawnId = 0;
  static ObjectRef Model(std::string path) { return {std::move(path), 0}; }
  static ObjectRef Drawn(int id) { return {{}, id}; }
  std::string ToString() const;
};

/// Keys and buttons held during a mouse or key step (added together).
enum ScriptKeys : int {
  keyShift = 1,
  keyCtrl = 2,
  keyAlt = 4,
  keyLeftButton = 8,
  keyRightButton = 16,
  keyMiddleButton = 32,
};

/// One step of the user inside a process's modal run.
struct ScriptStep {
  enum Kind {
    SetValue,        ///< Control := Text, then ChangeControlValue
    Press,           ///< ButtonClick (Ints[0])
    ControlCommand,  ///< Control, command Ints[0]
    SelectItem,      ///< Control, item Ints[0], Flag
    CheckItem,       ///< Control, item Ints[0], Flag
    EditFocus,       ///< Control, Flag
    UserMenuCommand, ///< Control, menu id Ints[0]
    SelectRows,      ///< Control (an edit list): exactly the rows Ints selected
    Activate,        ///< ProcessActivate
    Deactivate,      ///< ProcessDeactivate
    ButtonUpdate,    ///< ButtonUpdate (Ints[0])
    MouseMove,       ///< Ints: x, y (window pixels, y down); Keys
    MouseDown,
    MouseUp,
    MouseDblClick,
    KeyDown,         ///< Ints: key code, flags; Keys
    KeyUp,
    Hover,           ///< FilterObjects (Object)
    Pick,            ///< FilterObjects (Object), then PlacementChanged when accepted
    ManipulatorMove,      ///< Ints[0] id; Reals: dx, dy, dz
    ManipulatorRotate,    ///< Ints[0] id; Reals: axis x, y, z, angle (degrees)
    ManipulatorBeginDrag, ///< Ints: id, primitive
    ManipulatorEndDrag,   ///< Ints: id, primitive
    ManipulatorValue,     ///< Ints: id, primitive; Reals[0] the value
    Place2D,         ///< Reals: x, y, angle; Flag dynamic
    Paint,           ///< the frame's paint cycle
    Callback,        ///< Call ()
    Throw,           ///< Run throws HostFailure (Text)
  } What = Press;
  ControlRef Control;
  ObjectRef Object;
  std::wstring Text;
  std::vector<int> Ints;
  std::vector<double> Reals;
  bool Flag = false;
  int Keys = 0;
  std::function<void()> Call;
  /// The step in the script grammar (a callback as "call").
  std::string ToString() const;
};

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

/// A new feature that the user's OK on its panel removed: not yet in the
/// model when OK was pressed, gone when the panel had taken the press. The
/// OK made no feature; its error texts (the preview's) say why.
struct DroppedFeature {
  std::string Name;                 ///< UTF-8; a feature never named: its panel's caption
  std::vector<std::string> Errors;  ///< UTF-8, each text once
  /// `OK made no feature "NAME": "ERROR" ...` (or "... gave no reason").
  std::string ToString() const;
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

  // The script of modal process runs: steps taken one by one by the runs.
  void AddStep(ScriptStep step);
  void SetValue(const ControlRef& control, const std::wstring& text);
  void SetValue(const ControlRef& control, double value);
  void Press(int button);
  void Command(const ControlRef& control, int command);
  void SelectItem(const ControlRef& control, int index, bool select = true);
  void CheckItem(const ControlRef& control, int index, bool check = true);
  void EditFocus(const ControlRef& control, bool focus = true);
  void MenuCommand(const ControlRef& control, int command);
  void SelectRows(const ControlRef& control, std::vector<int> rows);
  void Activate();
  void Deactivate();
  void UpdateButton(int button);
  void MouseMove(int x, int y, int keys = 0);
  void MouseDown(int x, int y, int keys = keyLeftButton);
  void MouseUp(int x, int y, int keys = 0);
  void DoubleClick(int x, int y, int keys = keyLeftButton);
  void KeyDown(int code, int flags = 0, int keys = 0);
  void KeyUp(int code, int flags = 0, int keys = 0);
  void Hover(const ObjectRef& object);
  void Pick(const ObjectRef& object);
  void MoveManipulator(int id, double dx, double dy, double dz);
  void RotateManipulator(int id, double axisX, double axisY, double axisZ, double angle);
  void BeginDrag(int id, int primitive);
  void EndDrag(int id, int primitive);
  void ChangeManipulatorValue(int id, int primitive, double value);
  void Place(double x, double y, double angle, bool dynamic);
  void Paint();
  void Call(std::function<void()> callback);
  void Throw(std::string text);
  /// Appends the steps of a script text, one step a line (see the host
  /// program's README for the grammar). On an error nothing is appended
  /// and `error` names the line and what is wrong.
  bool ParseScript(const std::string& text, std::string& error);
  bool TakeStep(ScriptStep& step);
  std::size_t StepsLeft() const;
  void ClearSteps();
  /// Puts `steps` before the steps left, in their order: they are taken
  /// next (a step that works out what the user does next).
  void InsertSteps(std::vector<ScriptStep> steps);
  /// Process runs the host had to end itself (the script ran out and cancel
  /// did not end the process).
  int ForcedEnds() const;
  void AddForcedEnd();
  /// Steps that could not be done (a control or object not found, a value
  /// the control does not take), each with the reason; they were skipped.
  std::vector<std::string> ScriptErrors() const;
  void AddScriptError(std::string error);
  /// The new features an OK of the user removed, in order.
  std::vector<DroppedFeature> DroppedFeatures() const;
  void AddDroppedFeature(DroppedFeature feature);

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::map<int, int> defaults_;
  std::vector<MessageBoxRecord> boxes_;
  std::deque<std::function<void()>> loopActions_;
  int loopEndCode_ = -1;
  std::deque<ScriptStep> steps_;
  int forcedEnds_ = 0;
  std::vector<std::string> scriptErrors_;
  std::vector<DroppedFeature> dropped_;
};

}  // namespace zrapi
