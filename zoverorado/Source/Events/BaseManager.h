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
#include "Events/PropertyVariable.h"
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

/// Separator kinds; accepted by AddSeparator, the host's default is used.
enum SeparatorTypeEnum : Integer {
  zrSeparatorDownName = 0,
  zrSeparatorUpName = 1,
  zrSeparatorWithoutLine = 2,
  zrSeparatorBMPLeftName = 3,
  zrSeparatorBMPRightName = 4,
};
/// Slide kinds; accepted by AddSlideBox, the host's default is used.
enum SlideTypeEnum : Integer {
  zrSlide = -1,
  zrBitmap = 1,
  zrGroup = 2,
  zrZelmarDocument = 3,
  zrZelmarText = 4,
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
  // Selection routing: drawn objects by their tessellation id to MOCanSelect
  // (hot-point markers to HPCanSelect), model objects to ECanSelect.
  /// Answered once per mouse movement.
  Boolean CanSelect(const Obj& iEntity) override;
  /// The pick (a null object: the one the filter accepted last); an
  /// accepted pick redraws the phantom.
  Boolean Select(const Obj& iEntity) override;
  /// Opens the in-view editor of the hot point (once while one stands at
  /// it); true.
  Boolean HPCanSelect(THotPointData& HP) override;
  Boolean HPSelect(THotPointData& HP) override { return false; }

  // Manipulators: each is bound to a variable through a binding whose index
  // is the manipulator's id.
  /// A placement manipulator at Value, bound to it, with the primitives of P
  /// (ended by the first entry outside 1 to 13; null: none) switched on.
  zrapi::IPlacement3DManipulatorPtr AddManipulator(const Boolean Visible, TMtr3D& Value,
                                                   const zrapi::zrManipulatorPrimitiveEnum* P);
  /// A manipulator placed at M that shows and edits Value.
  zrapi::IEditDoubleManipulatorPtr AddManipulatorEdit(const Boolean Visible, Real& Value, const TMtr3D& M);
  /// True for a value manipulator, which snaps back to its variable; a
  /// placement is read into its matrix.
  Boolean MoveManipulator(std::int32_t Id, double x, double y, double z, double Delta, bool FromEdit) override;
  /// Offers a rotation about one axis to its hook, else reads the placement; false.
  Boolean RotateManipulator(std::int32_t Id, double OriginX, double OriginY, double OriginZ, double AxisX,
                            double AxisY, double AxisZ, double Angle, bool FromEdit) override;
  /// Ends a drag and redraws once; false.
  Boolean EndDragManipulator(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive) override;
  /// The value manipulator's value goes into its variable.
  Boolean ChangeManipulatorValue(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive,
                                 double Value) override;
  virtual Boolean RotateManipulatorAxisX(long Id, const Real& Angle) { return false; }
  virtual Boolean RotateManipulatorAxisY(long Id, const Real& Angle) { return false; }
  virtual Boolean RotateManipulatorAxisZ(long Id, const Real& Angle) { return false; }
  /// The key goes to the in-view window that has the focus (and no further).
  bool KeyDown(std::int32_t& KeyCode, std::int32_t KeyFlags, const Keys& K) override;
  /// Subscribes, then rebuilds the phantom through its three hooks, draws a
  /// marker for every hot point and refreshes the view. An exception of the
  /// hooks ends the redraw without the refresh.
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

  // Panel builders: each adds one control to the current tab (none before a
  // tab exists) and returns it; the AddEditValue forms, AddEditObj and
  // AddEditPlaneFace also bind it to the variable.
  zrapi::IPropertyEditPtr AddEditReal(const Str& Name, const Str& Hint, const Real& Value, const Boolean ReadOnly);
  zrapi::IPropertyEditPtr AddEditValue(const Str& Name, const Str& Hint, Real& Value, const Boolean ReadOnly);
  zrapi::IPropertyEditPtr AddEditValue(const Str& Name, const Str& Hint, Real& Value, const Real& K,
                                       const Boolean ReadOnly);
  zrapi::IPropertyEditPtr AddEditInt(const Str& Name, const Str& Hint, const Integer& Value, const Boolean ReadOnly);
  zrapi::IPropertyEditPtr AddEditValue(const Str& Name, const Str& Hint, Integer& Value, const Boolean ReadOnly);
  zrapi::IPropertySpinEditPtr AddSpinEditInt(const Str& Name, const Str& Hint, const Integer& Value,
                                             const Integer Min, const Integer Max);
  zrapi::IPropertySpinEditPtr AddEditValue(const Str& Name, const Str& Hint, Integer& Value, const Integer Min,
                                           const Integer Max, const Boolean isDelta);
  zrapi::IPropertyEditPtr AddEditStr(const Str& Name, const Str& Hint, const Str& Value, const Integer Width);
  zrapi::IPropertyEditPtr AddEditValue(const Str& Name, const Str& Hint, Str& Value, const Integer Width);
  zrapi::IPropertyCheckBoxPtr AddCheckBox(const Str& Name, const Str& Hint, const Boolean Checked,
                                          const Boolean ReadOnly, const Boolean NewStyle);
  zrapi::IPropertyCheckBoxPtr AddEditValue(const Str& Name, const Str& Hint, Boolean& Value, const Boolean ReadOnly,
                                           const Boolean NewStyle);
  zrapi::IPropertyPoint3DPtr AddEditPoint3D(const Str& Name, const Str& Hint, const TPoint3D& Value);
  zrapi::IPropertyPoint3DPtr AddEditValue(const Str& Name, const Str& Hint, TPoint3D& Value);
  zrapi::IPropertyPoint3DPtr AddEditPoint2D(const Str& Name, const Str& Hint, const TPoint2D& Value);
  zrapi::IPropertyPoint3DPtr AddEditValue(const Str& Name, const Str& Hint, TPoint2D& Value);
  zrapi::IPropertyEditListPtr AddEditList(const Str& Name, const Str& Hint, const Boolean htStyle);
  zrapi::IPropertyEditListPtr AddEditValue(const Str& Name, const Str& Hint, drApi::TAOfComEntity& ValueFaces,
                                           const Boolean ReadOnly, Boolean Visible, const TeChooseManager TE1);
  zrapi::IPropertyEditCheckBoxPtr AddEditCheckBox(const Str& Name, const Str& Hint, const Boolean EnableDelete);
  zrapi::IPropertyEditCheckBoxPtr AddEditObj(const Str& Name, const Str& Hint, const Str& Value,
                                             zrapi::IModelObjectPtr& Entity, Boolean Visible,
                                             const TeChooseManager TE1, const Boolean ReadOnly);
  zrapi::IPropertyEditCheckBoxPtr AddEditPlaneFace(const Str& Name, const Str& Hint, const Str& Value,
                                                   zrapi::IModelObjectPtr& Entity, Boolean Visible,
                                                   const TeChooseManager TE1, const Boolean ReadOnly);

  zrapi::IPropertyTabPtr AddTab(const Str& Name, const Boolean Visible);
  zrapi::IPropertyTabPtr Tab(const Integer I);
  zrapi::IPropertySeparatorPtr AddSeparator(const TWideChar* pName, SeparatorTypeEnum typeSep);
  zrapi::IPropertyFileNamePtr AddFileNameStr(const Str& Name, const Str& Hint, Str& Value);
  zrapi::IPropertyColorPtr AddControlColor(const Str& Name, const Str& Hint);
  zrapi::IPropertyListPtr AddListInt(const Str& Name, const Str& Hint, Integer Current, const TArrayOf<Integer>& P);
  zrapi::IPropertyListPtr AddListReal(const Str& Name, const Str& Hint, Integer Current, const TArrayOf<Real>& P);
  zrapi::IPropertyListPtr AddListStr(const Str& Name, const Str& Hint, const TArrayOf<TString>& AS);
  zrapi::IPropertyListPtr AddEditValue(const Str& Name, const Str& Hint, TAdapter& AS);
  zrapi::IPropertyGridPtr AddGrid(const Str& Name, const Str& Hint, const Integer Column, const Integer Row,
                                  Boolean iReadOnly, const Integer FColumn, const Integer FRow);
  zrapi::IPropertySlideBoxPtr AddSlideBox(const Str& Name, const Str& Hint, SlideTypeEnum ST,
                                          zrapi::IDrawingGroupPtr Object);
  Boolean SetValue(zrapi::IPropertyListPtr List, const Str& Value);
  void Reset(zrapi::IPropertyListPtr List, const TArrayOf<TString>& A, Integer Current, const Str& Name);
  zrapi::IPropertyMultiButtonPtr AddRadioButton(const Str& Name, const Str& Hint, Integer Checked,
                                                TIAOf<TButtonData> L);
  zrapi::IPropertyMultiButtonPtr AddPushButton(const Str& Name, Integer Checked, TIAOf<TButtonData> L);
  void AddPushButtonTo(zrapi::IPropertyToolBarPtr& ToolBar, Integer Checked, TIAOf<TButtonData> L);
  void AddButtonTo(zrapi::IPropertyControlPtr TC, Integer IdButton, Integer IdBmp, const Str& Hint,
                   Boolean HyperLinkNameStyle);
  void AddCheckButtonTo(zrapi::IPropertyControlPtr TC, Integer IdButton, Integer IdBmpChecked,
                        Integer IdBmpUnChecked, const Str& Hint, Boolean HyperLinkNameStyle);
  const void* Addr(zrapi::IAPIObjectPtr& E) const { return E.Get(); }

  /// The z field of every 2D point control of every command.
  static Real EmptyValue;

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
  /// The drawn object of a tessellation object; null when it is none or
  /// not in the table.
  TMeshDrawObjectParam* DrawnObject(const Obj& O);
  /// A query (or, with IsPick, a pick) of a drawn object to its judge: a
  /// hot-point marker to the hot point's, any other to the drawn object's;
  /// false when the object is not in the table or names no hot point.
  Boolean RouteDrawn(const Obj& O, Boolean IsPick);
  /// Rewrites the controls of the 16 elements of a manipulator's matrix.
  void RefreshMatrix(TMtr3D& M, Integer Sender);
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
