// Processes: the modal runs of library commands in a 3D or 2D document, the
// 2D phantom with its drawing group, and the manipulators of a 3D process.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// A process of the host: it shows its panel (the process parameters),
/// runs a modal loop in the view and reports what the user does through the
/// event sources. The headless host's user is the script of the scripted
/// user (`ScriptedUser.h`).
class IProcess : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProcess;
  static constexpr const char* Name = "IProcess";
  /// The prompt shown in the status line while the process runs.
  virtual void SetPrompt(const std::wstring& prompt) = 0;
  virtual std::wstring GetPrompt() = 0;
  /// The process's setting that follows the prompt (kept as given).
  virtual void SetPromptSetting(int value) = 0;
  virtual int GetPromptSetting() = 0;
  /// Hands the panel to the process.
  virtual bool SetProcessParam(IProcessParam* param) = 0;
  virtual IProcessParamPtr GetProcessParam() = 0;
  /// Runs the process: a nested loop of the host that returns once the
  /// process has been stopped and ended; true then. False when the host
  /// had to end the process itself (the user's script ran out and cancel
  /// did not end it). Exceptions of the callbacks pass through.
  virtual bool Run(bool modal, bool postMessage) = 0;
  /// Stops the process (first of the two calls that end it).
  virtual void Stop() = 0;
  /// Ends the stopped process; `Run` returns.
  virtual void End() = 0;
  /// True while the process runs (between `Run` and its end).
  virtual bool GetRunning() = 0;
};

/// A process in a 3D document.
class IProcess3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProcess3D;
  static constexpr const char* Name = "IProcess3D";
  virtual int GetProcess3DType() = 0;
  virtual IManipulatorsPtr GetManipulators() = 0;
  virtual IProcess3DEventsPtr GetProcess3DEvents() = 0;
  /// The object that follows the cursor; none when none is set.
  virtual void SetPhantomObject(IModelObject* object) = 0;
  virtual IModelObjectPtr GetPhantomObject() = 0;
  /// Opens the part file as the phantom (a part document of its own, not
  /// shown) and answers its top part; none when it cannot be read.
  virtual IPartPtr LoadPhantom(const std::wstring& file) = 0;
  /// The placement process's own mates: the preview ties between the
  /// phantom and the model. They are recorded, not solved, leave the
  /// document untouched and end with the process.
  virtual IMateConstraints3DPtr GetMateConstraints() = 0;
  /// The objects the process was handed last as the user's picks, kept as
  /// given (empty entries included).
  virtual void SetTakenObjects(const std::vector<IModelObjectPtr>& objects) = 0;
  virtual std::vector<IModelObjectPtr> GetTakenObjects() = 0;
  /// Brings the phantom up to date with the process's mates (counted).
  virtual void UpdateProcess() = 0;
  virtual int GetUpdateCount() = 0;
  /// A copy of the placement at which the phantom stands: the identity
  /// until a script sets one (the host solves no mates).
  virtual IPlacement3DPtr GetPhantomPlacement() = 0;
  /// Sets it; false for none.
  virtual bool SetPhantomPlacement(IPlacement3D* placement) = 0;
};

/// A process in a 2D document.
class IProcess2D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProcess2D;
  static constexpr const char* Name = "IProcess2D";
  virtual int GetProcess2DType() = 0;
  virtual IPhantom2DPtr GetPhantom() = 0;
  virtual IProcess2DEventsPtr GetProcess2DEvents() = 0;
};

/// The phantom of a 2D process: a drawing group or one of the host's
/// rubber-band shapes that follows the cursor.
class IPhantom2D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPhantom2D;
  static constexpr const char* Name = "IPhantom2D";
  /// `zrPhantomTypeEnum`, 0 to 7; false for another value.
  virtual bool SetPhantomType(int type) = 0;
  virtual int GetPhantomType() = 0;
  virtual void SetGroup(IDrawingGroup* group) = 0;
  virtual IDrawingGroupPtr GetGroup() = 0;
  /// Redraws the phantom's picture.
  virtual void Update() = 0;
  virtual int GetUpdateCount() = 0;
};

/// A group of 2D drawing objects (temporary ones serve as phantoms).
class IDrawingGroup : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IDrawingGroup;
  static constexpr const char* Name = "IDrawingGroup";
  /// Empties the group for redrawing (`mode` 1: its objects are deleted).
  virtual bool Clear(int mode) = 0;
  /// Opens the group: objects drawn from now on go into it.
  virtual bool Open() = 0;
  /// Closes the group.
  virtual bool Close() = 0;
  virtual bool GetOpened() = 0;
  virtual bool GetTemporary() = 0;
};

/// The manipulators of a 3D process.
class IManipulators : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IManipulators;
  static constexpr const char* Name = "IManipulators";
  /// A new manipulator of the kind (`zrManipulatorTypeEnum`: 1 placement,
  /// 2 edit of a real); none for another kind.
  virtual IBaseManipulatorPtr Add(int type) = 0;
  virtual int GetCount() = 0;
  virtual IBaseManipulatorPtr GetItem(int index) = 0;
  /// The manipulator with the id; none when no manipulator has it.
  virtual IBaseManipulatorPtr GetById(int id) = 0;
  virtual IProcess3DManipulatorsEventsPtr GetManipulatorsEvents() = 0;
};

/// What every manipulator has.
class IBaseManipulator : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IBaseManipulator;
  static constexpr const char* Name = "IBaseManipulator";
  virtual int GetManipulatorType() = 0;
  /// The id the manipulator's events carry.
  virtual void SetId(int id) = 0;
  virtual int GetId() = 0;
  /// The two activation settings.
  virtual void SetActiveA(bool active) = 0;
  virtual bool GetActiveA() = 0;
  virtual void SetActiveB(bool active) = 0;
  virtual bool GetActiveB() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() = 0;
  /// The manipulator's placement. Its array is the 16 numbers of the
  /// placement's matrix row by row: the X, Y and Z axes each followed by 0,
  /// then the origin followed by 1 (`SetArray` also takes the 9 numbers of
  /// other placements).
  virtual IPlacement3DPtr GetPlacement() = 0;
  /// Applies the settings made so far.
  virtual void Apply() = 0;
};

/// A placement manipulator: axes, planes, contours, texts and origin.
class IPlacement3DManipulator : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPlacement3DManipulator;
  static constexpr const char* Name = "IPlacement3DManipulator";
  /// Switches the primitive (`zrManipulatorPrimitiveEnum`, 1 to 13) on or
  /// off; false for another number.
  virtual bool SetPrimitiveEnabled(int primitive, bool on) = 0;
  virtual bool GetPrimitiveEnabled(int primitive) = 0;
  /// The primitive's second setting.
  virtual bool SetPrimitiveSetting(int primitive, bool on) = 0;
  virtual bool GetPrimitiveSetting(int primitive) = 0;
};

/// A manipulator that edits one real.
class IEditDoubleManipulator : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IEditDoubleManipulator;
  static constexpr const char* Name = "IEditDoubleManipulator";
  virtual void SetValue(double value) = 0;
  virtual double GetValue() = 0;
  virtual void SetValueVisible(bool visible) = 0;
  virtual bool GetValueVisible() = 0;
};

}  // namespace zrapi
