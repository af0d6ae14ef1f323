// The property-manager process base: every interactive command of the system
// is a TBaseManager (through TBaseManager3D in a 3D document). It owns the
// command's host receivers, its panel and process, its in-view windows with
// the status bar, the meshes it draws, its exit code, prompt and progress.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Events/TMeshDraw.h"
#include "Events/WidgetOGL.h"
#include "Events/cDocumentFrameEvent.h"
#include "Events/cProcessEvent.h"
#include "Events/cPropertyMenagerEvent.h"
#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TVariablePtr.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "platform/zrapi/Application.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Frame.h"
#include "platform/zrapi/Process.h"
#include "platform/zrapi/PropertyManager.h"

class THotPointsData;
class THotPoints;
class THotPointEdit;
class THotPointData;

/// A list handed over in braces.
template <class T>
using TIAOf = std::initializer_list<T>;

/// The pick state of the view.
struct TPickData {
  Boolean Moved = false;  ///< the mouse moved since the last press or accepted pick
  Boolean Valid = false;  ///< cleared on mouse up
  std::int16_t nButton = 0;
  TPoint3D P;
  TVector3D V;
};

/// An extra toolbar button, push or radio button.
struct TButtonData {
  std::int32_t Id = 0;
  std::int32_t Icon = 0;
  Str Tips;
};

/// One control binding: the variable shown and the control showing it.
class TPropertylVariable : public TVariablePtr
{
public:
  zrapi::IPropertyControlPtr Control;
};

/// The command's control bindings: which variable each control shows, and
/// which selection field receives picks (Selected, -1 none).
class TAPropertylVariable : public TArrayOf<TPropertylVariable>
{
public:
  TAPropertylVariable(TBaseManager& iPM, Integer Size, Integer Step) : TArrayOf(Size, Step), PM(iPM) {}
  /// Copies the changed control's value into its variable; true when the
  /// command should redraw its phantom.
  virtual Boolean ChangeControlValue(const zrapi::IPropertyControlPtr& Control) { return false; }
  /// Marks the binding Index with State; with Check it becomes the selected
  /// field and the field selected before is marked as a plain variable.
  virtual void SetCheckState(Integer Index, Boolean Check, Integer State);

  TBaseManager& PM;
  Integer Selected = -1;
};

/// The command base.
class TBaseManager : public TReceiverFrameEvent,
                     public TReceiverProcess3DManipulatorsEvent,
                     public TReceiverProcess3DEvent,
                     public TReceiverProcess2DEvent,
                     public TReceiverPropertyManagerEvent,
                     public TReceiverApplicationEvent
{
public:
  using Keys = zrapi::IPressedKeysPtr;

  TBaseManager();
  TBaseManager(const TBaseManager&) = delete;
  TBaseManager& operator=(const TBaseManager&) = delete;
  ~TBaseManager() override;

  // Frame events the command handles.
  Boolean MouseMove(const Keys& K, std::int32_t x, std::int32_t y) override;
  Boolean MouseDown(const Keys& K, std::int32_t x, std::int32_t y) override;
  Boolean MouseUp(const Keys& K, std::int32_t x, std::int32_t y) override;

  // The command's hooks, with their base answers.
  virtual void UpdateRun() {}
  /// Hides every drawn object; true.
  virtual Boolean OnStop();
  /// True: the run ends after one pass.
  virtual Boolean OnExitRun() { return true; }
  /// Subscribes the property-manager and application receivers (once).
  virtual void Advise();
  /// Drops the subscriptions, hides the tab, clears the selection and lets
  /// the process parameters go (when subscribed).
  virtual void UnAdvise();
  /// Ends (code 0 or more) or suspends (negative code) the process.
  virtual void Stop(const Integer iExitCode);
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  virtual Boolean ChangeValue(void* Address, const Integer Sender) { return false; }
  virtual Boolean RotateManipulatorAxisX(long Id, const Real& Angle) { return false; }
  virtual Boolean RotateManipulatorAxisY(long Id, const Real& Angle) { return false; }
  virtual Boolean RotateManipulatorAxisZ(long Id, const Real& Angle) { return false; }
  /// The key goes to the in-view window that has the focus (and no further).
  bool KeyDown(std::int32_t& KeyCode, std::int32_t KeyFlags, const Keys& K) override;
  /// Subscribes, then rebuilds the phantom through its three hooks and
  /// refreshes the view.
  virtual void RedrawPhantom();
  virtual void BeginPhantom() {}
  virtual void PreparePhantom() {}
  virtual void EndPhantom() {}

  void StartProgress(const Str& CommonMessage, const Integer MaxCount);
  void NextProgress(const Str& Message);
  void UpdateProgress(const Str& Message);
  void StopProgress();
  void SetPrompt(const Str& Prompt);
  void RefreshWindow();

  Boolean Active = true;
  Boolean IsAdvise = false;
  Integer ExitCode = 0;
  Integer HelpContext = 0;
  TPickData Pick;
  TAPropertylVariable APropertyVariable;
  TDispatcherWnd3D& DispatcherWnd3D;
  TStatusBarOGL& StatusBar;
  THotPointsData* AHotPoint = nullptr;
  THotPoints* AHotPoint2 = nullptr;
  THotPointEdit* HotPointEdit = nullptr;
  TMeshDraw MeshDraw;
  zrapi::IDocumentFramePtr Frame;
  TRect2DOf<int> FrameRect;
  zrapi::IProcessParamPtr ProcessParam;
  zrapi::IProcessPtr Process;
  Str ProcessHint;
  Boolean ProgressActive = false;
  Str ProgressMessage;
  Str ProgressMessageCurrent;
  Integer ProgressMaxCount = 100;
  Integer ProgressCount = 0;
  zrapi::IManipulatorsPtr Manipulators;
  zrapi::IPropertyTabsPtr PropertyTabs;
  zrapi::IPropertyTabPtr PropertyTab;
  zrapi::IPropertyControlsPtr PropertyControls;
  zrapi::IPropertyControlPtr PropertyControl;

  /// The command that runs now; null when none.
  static TBaseManager* CurrentProcessManager;

protected:
  /// The application's event source; none without a host application.
  zrapi::IApplicationEventsPtr ApplicationEvents() const;
  /// The property-manager event source of the panel; none without one.
  zrapi::IPropertiesManagerEventsPtr PanelEvents() const;
  /// Clears CurrentProcessManager when it is this command.
  void LeaveCurrent();
};

/// The kind of the panel's standard toolbar (the host's).
using eToolBar = zrapi::SpecPropertyToolBarEnum;

/// A command running as a process in a 3D document.
class TBaseManager3D : public TBaseManager
{
public:
  /// The 3D process type of every command: placement and entity.
  static constexpr int Process3DType = 1;

  TBaseManager3D(const Str& Name, const Str& Hint, eToolBar Stb, Integer HC, const Str& NameTab,
                 const TIAOf<TButtonData>* pAB);
  ~TBaseManager3D() override;

  /// Also the frame, 3D process and manipulator receivers.
  void Advise() override;
  void UnAdvise() override;
  /// Gives the 3D process its phantom (the object edited in place, else the
  /// part file FileName); whether the process has a phantom object then.
  Boolean SetPhantom(const Str& FileName);
  /// Runs the host process until OnExitRun agrees; an exception escaping
  /// the host's run counts as a cancel.
  Boolean Run(Boolean Modal, Boolean iPostMessage);

  zrapi::IProcess3DPtr Process3D;
  zrapi::IPartPtr Phantom;
};
