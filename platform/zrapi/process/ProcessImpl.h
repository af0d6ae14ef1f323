// Private to the headless host: processes, the 2D phantom and drawing
// groups, manipulators.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/zrapi/process/EventsImpl.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Process.h"
#include "platform/zrapi/process/PropertyManagerImpl.h"

namespace zrapi::detail {

// Holds the state behind a process that is played from a script. ProcessObject owns its panel,
// event objects and, by kind, either the manipulators or the 2D phantom; its private methods carry
// each scripted step to them. The manipulators keep their position in a matrix that both the API
// and the steps change. Processes and drawing groups point to their document without owning it and
// go through OwnerDocument, which gives null once the document is closed.
class ManipulatorsObject;
class ManipulatorObject;
class MatesObject;
class Phantom2DObject;

/// A placement held as the 16 numbers of its matrix (rows X, Y, Z, origin).
class MatrixPlacementObject final : public Object<IPlacement3D> {
 public:
  explicit MatrixPlacementObject(std::shared_ptr<HostState> host);
  void SetOrigin(double x, double y, double z) override;
  void GetOrigin(double& x, double& y, double& z) override;
  bool SetAxis(zrObj3dTypeEnum axis, double x, double y, double z) override;
  bool SetAxisByPoint(zrObj3dTypeEnum axis, double x, double y, double z) override;
  bool GetAxis(zrObj3dTypeEnum axis, double& x, double& y, double& z) override;
  std::vector<double> GetArray() override;
  bool SetArray(const std::vector<double>& values) override;
  // Gives the host direct access for scripted moves, without journal entries. Nothing is checked
  // or scaled, so the writer must keep the row layout.
  std::array<double, 16>& Matrix() { return m_; }

 private:
  std::array<double, 16> m_;
};

// One class serves both kinds of process; is3D_ decides at construction which parts exist and
// which interface Offers grants.
class ProcessObject final : public Object<IProcess, IProcess3D, IProcess2D> {
 public:
  ProcessObject(std::shared_ptr<HostState> host, DocumentObject* doc, bool is3D, int type);
  ~ProcessObject() override;
  // IProcess
  void SetPrompt(const std::wstring& prompt) override;
  std::wstring GetPrompt() override;
  void SetPromptSetting(int value) override;
  int GetPromptSetting() override;
  bool SetProcessParam(IProcessParam* param) override;
  IProcessParamPtr GetProcessParam() override;
  bool Run(bool modal, bool postMessage) override;
  void Stop() override;
  void End() override;
  bool GetRunning() override;
  // IProcess3D
  int GetProcess3DType() override;
  IManipulatorsPtr GetManipulators() override;
  IProcess3DEventsPtr GetProcess3DEvents() override;
  void SetPhantomObject(IModelObject* object) override;
  IModelObjectPtr GetPhantomObject() override;
  IPartPtr LoadPhantom(const std::wstring& file) override;
  IMateConstraints3DPtr GetMateConstraints() override;
  void SetTakenObjects(const std::vector<IModelObjectPtr>& objects) override;
  std::vector<IModelObjectPtr> GetTakenObjects() override;
  void UpdateProcess() override;
  int GetUpdateCount() override;
  IPlacement3DPtr GetPhantomPlacement() override;
  bool SetPhantomPlacement(IPlacement3D* placement) override;
  // IProcess2D
  int GetProcess2DType() override;
  IPhantom2DPtr GetPhantom() override;
  IProcess2DEventsPtr GetProcess2DEvents() override;

  DocumentObject* OwnerDocument() override;

 protected:
  bool Offers(IID id) override;

 private:
  // Both flags are needed: a process that is stopped but not ended still takes steps from the
  // script.
  bool Finished() const { return stopped_ && ended_; }
  /// Stops and ends the process on the host's own account.
  void HostEnd(const char* why);
  /// Raises `ButtonClick` (button); the cancel button answered false ends a
  /// process that still runs.
  void Press(int button);
  void Execute(const ScriptStep& step);
  // Notes the error and lets the run go on.
  void Fail(const ScriptStep& step, const std::string& why);
  IZelmarAPIObjectPtr Resolve(const ObjectRef& object);
  ControlObject* FindControl(const ScriptStep& step);
  ManipulatorObject* FindManipulator(const ScriptStep& step);

  // Not owned. Read it through OwnerDocument, which also covers a closed document.
  DocumentObject* doc_;
  bool is3D_;
  int type_;
  std::wstring prompt_;
  int promptSetting_ = 0;
  Ref<ProcessParamObject> param_;
  // Run clears the last two at its start. Stop and End set them in that order.
  bool running_ = false, stopped_ = false, ended_ = false;
  Ref<ManipulatorsObject> manipulators_;
  Ref<Process3DEventsObject> events3D_;
  IModelObjectPtr phantomObject_;
  // Keeps the document loaded by LoadPhantom alive; it is detached when another one replaces it or
  // the process is destroyed.
  Ref<DocumentObject> phantomDoc_;
  Ref<Phantom2DObject> phantom2D_;
  Ref<Process2DEventsObject> events2D_;
  // The placement process: its preview mates, the picks handed to it, its
  // updates and the phantom's placement (its 9 numbers).
  Ref<MatesObject> mates_;
  std::vector<IModelObjectPtr> taken_;
  int updates_ = 0;
  // The order is origin, X axis, Y axis, so the start value is the origin with the axes (1, 0, 0)
  // and (0, 1, 0).
  std::vector<double> phantomPlace_{0, 0, 0, 1, 0, 0, 0, 1, 0};
};

// Tracks whether a group is open and whether it is temporary; it stores no drawn objects.
class DrawingGroupObject final : public Object<IDrawingGroup> {
 public:
  DrawingGroupObject(std::shared_ptr<HostState> host, DocumentObject* doc, bool temporary)
      : Object(std::move(host)), doc_(doc), temporary_(temporary) {}
  bool Clear(int mode) override;
  bool Open() override;
  bool Close() override;
  bool GetOpened() override;
  bool GetTemporary() override;
  DocumentObject* OwnerDocument() override;

 private:
  DocumentObject* doc_;
  bool temporary_;
  // A group is open from the start, so the first call that succeeds is Close.
  bool opened_ = true;
};

class Phantom2DObject final : public Object<IPhantom2D> {
 public:
  using Object::Object;
  bool SetPhantomType(int type) override;
  int GetPhantomType() override;
  void SetGroup(IDrawingGroup* group) override;
  IDrawingGroupPtr GetGroup() override;
  void Update() override;
  int GetUpdateCount() override;

 private:
  // SetPhantomType admits only numbers within the known range, so this is a valid type at any
  // time.
  int type_ = zrUnknownPhantom;
  IDrawingGroupPtr group_;
  int updates_ = 0;
};

class ManipulatorsObject final : public Object<IManipulators> {
 public:
  explicit ManipulatorsObject(std::shared_ptr<HostState> host);
  IBaseManipulatorPtr Add(int type) override;
  int GetCount() override;
  IBaseManipulatorPtr GetItem(int index) override;
  IBaseManipulatorPtr GetById(int id) override;
  IProcess3DManipulatorsEventsPtr GetManipulatorsEvents() override;
  ManipulatorEventsObject& Events() { return *events_; }
  // Returns null for an unknown id; the list keeps ownership.
  ManipulatorObject* Find(int id) const;

 private:
  // In the order of adding, which GetItem's index and Find's first match both depend on.
  std::vector<Ref<ManipulatorObject>> list_;
  Ref<ManipulatorEventsObject> events_;
};

// Carries the fields of both manipulator types at once. type_ is fixed at construction and decides
// through Offers which of the two special interfaces a caller can get.
class ManipulatorObject final : public Object<IBaseManipulator, IPlacement3DManipulator, IEditDoubleManipulator> {
 public:
  ManipulatorObject(std::shared_ptr<HostState> host, int type);
  // IBaseManipulator
  int GetManipulatorType() override;
  void SetId(int id) override;
  int GetId() override;
  void SetActiveA(bool active) override;
  bool GetActiveA() override;
  void SetActiveB(bool active) override;
  bool GetActiveB() override;
  void SetVisible(bool visible) override;
  bool GetVisible() override;
  IPlacement3DPtr GetPlacement() override;
  void Apply() override;
  // IPlacement3DManipulator
  bool SetPrimitiveEnabled(int primitive, bool on) override;
  bool GetPrimitiveEnabled(int primitive) override;
  bool SetPrimitiveSetting(int primitive, bool on) override;
  bool GetPrimitiveSetting(int primitive) override;
  // IEditDoubleManipulator
  void SetValue(double value) override;
  double GetValue() override;
  void SetValueVisible(bool visible) override;
  bool GetValueVisible() override;

  int Id() const { return id_; }
  int Type() const { return type_; }
  std::array<double, 16>& Matrix() { return placement_->Matrix(); }
  // Takes a value from a scripted user edit; unlike SetValue it is not journalled.
  void UserValue(double v) { value_ = v; }

 protected:
  bool Offers(IID id) override;

 private:
  int type_;
  // Not checked for duplicates: of two manipulators with the same id, lookups reach only the one
  // added first.
  int id_ = 0;
  bool activeA_ = false, activeB_ = false, visible_ = true, valueVisible_ = true;
  int applied_ = 0;
  // Indexed by the primitive's number, which the accessors check first. Everything starts as off.
  std::array<bool, 14> enabled_{}, setting_{};
  double value_ = 0;
  // Shared with callers of GetPlacement, so their changes and the scripted moves act on the same
  // matrix.
  Ref<MatrixPlacementObject> placement_;
};

}  // namespace zrapi::detail
