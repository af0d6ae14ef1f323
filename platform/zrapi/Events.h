// Event sources of the host: a client subscribes one event at a time under a
// receiver name, with a callback, and later drops everything filed under that
// name. Also the small objects the events hand to the callbacks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

// Each list names an event source's events in the order of their bits (the
// application's by their numbers 0 to 18): X(event, result, parameters).
// An event `E` of a source is subscribed with `AdviseE (receiver, callback)`
// and the callback has the type `EFn`.

#define ZRAPI_FRAME_EVENTS(X)                                                \
  X(BeginPaint, bool, (const IPaintObjectPtr& paint))                        \
  X(ClosePaint, void, (const IPaintObjectPtr& paint))                        \
  X(MouseDown, bool, (const IPressedKeysPtr& keys, int x, int y))            \
  X(MouseUp, bool, (const IPressedKeysPtr& keys, int x, int y))              \
  X(MouseDblClick, bool, (const IPressedKeysPtr& keys, int x, int y))        \
  X(BeginPaintGl, bool, (unsigned drawMode, const IOpenGLObjectPtr& gl))     \
  X(ClosePaintGl, void, (unsigned drawMode, const IOpenGLObjectPtr& gl))     \
  X(AddGabarit, void, (const IGabaritObjectPtr& gabarit))                    \
  X(Activate, void, ())                                                      \
  X(Deactivate, void, ())                                                    \
  X(Close, void, ())                                                         \
  X(MouseMove, bool, (const IPressedKeysPtr& keys, int x, int y))            \
  X(BeginPaintTmpObjects, bool, ())                                          \
  X(ClosePaintTmpObjects, void, ())

#define ZRAPI_PROPERTY_MANAGER_EVENTS(X)                                               \
  X(ButtonClick, bool, (int buttonId))                                                 \
  X(ChangeControlValue, void, (const IPropertyControlPtr& control))                    \
  X(ControlCommand, void, (const IPropertyControlPtr& control, int command))           \
  X(ButtonUpdate, bool, (int buttonId, bool& enable, int& check))                      \
  X(ProcessActivate, void, ())                                                         \
  X(ProcessDeactivate, void, ())                                                       \
  X(SelectItem, void, (const IPropertyControlPtr& control, int index, bool select))    \
  X(CheckItem, void, (const IPropertyControlPtr& control, int index, bool check))      \
  X(SelectCell, void, (const IPropertyControlPtr& control, int row, int column))       \
  X(EditFocus, void, (const IPropertyControlPtr& control, bool focus))                 \
  X(UserMenuCommand, void, (const IPropertyControlPtr& control, int command))          \
  X(GetContextMenuType, int, (int x, int y))                                           \
  X(FillContextPanel, void, (const IProcessContextPanelPtr& panel))                    \
  X(FillContextIconMenu, void, (const IProcessContextIconMenuPtr& menu))               \
  X(EndEditItem, void, (const IPropertyControlPtr& control, int index))                \
  X(ChangeTabExpanded, void, (int tab))                                                \
  X(DoubleClickItem, void, (const IPropertyControlPtr& control, int index))

#define ZRAPI_PROCESS3D_EVENTS(X)                                                    \
  X(PlacementChanged, bool, (const IZelmarAPIObjectPtr& object))                     \
  X(ExecuteCommand, bool, (int command))                                             \
  X(Run, bool, ())                                                                   \
  X(Stop, bool, ())                                                                  \
  X(Activate, bool, ())                                                              \
  X(Deactivate, bool, ())                                                            \
  X(EndProcess, bool, ())                                                            \
  X(FilterObjects, bool, (const IZelmarAPIObjectPtr& object))                        \
  X(CreateTakeObject, bool, (const IModelObjectPtr& object))                         \
  X(ProcessingGroupObjects, bool, (const TVOfKAO& objects, int selectionType))       \
  X(AbortProcess, bool, ())

#define ZRAPI_PROCESS2D_EVENTS(X)                                                     \
  X(PlacementChanged, bool, (double x, double y, double angle, bool dynamic))         \
  X(ExecuteCommand, bool, (int command))                                              \
  X(Run, bool, ())                                                                    \
  X(Stop, bool, ())                                                                   \
  X(Activate, bool, ())                                                               \
  X(Deactivate, bool, ())                                                             \
  X(EndProcess, bool, ())                                                             \
  X(GetMouseEnterLeavePoint, bool,                                                    \
    (const IPropertyControlPtr& control, int buttonId, int point,                     \
     IMouseEnterLeaveParametersPtr& parameters))                                      \
  X(AbortProcess, bool, ())

#define ZRAPI_MANIPULATOR_EVENTS(X)                                                          \
  X(MoveManipulator, bool, (int id, double x, double y, double z, double delta, bool fromEdit)) \
  X(RotateManipulator, bool,                                                                 \
    (int id, double originX, double originY, double originZ, double axisX, double axisY,     \
     double axisZ, double angle, bool fromEdit))                                             \
  X(ClickManipulatorPrimitive, bool, (int id, int primitive, bool doubleClick))              \
  X(BeginDragManipulator, bool, (int id, int primitive))                                     \
  X(EndDragManipulator, bool, (int id, int primitive))                                       \
  X(CreateManipulatorEdit, bool, (int id, int primitive))                                    \
  X(ChangeManipulatorValue, bool, (int id, int primitive, double value))                     \
  X(DestroyManipulatorEdit, bool, (int id))

#define ZRAPI_APPLICATION_EVENTS(X)                                                           \
  X(BeginCreate, bool, (int documentType))                                                    \
  X(CreateDocument, void, (const IZelmarDocumentPtr& document))                               \
  X(BeginOpenDocument, bool, (const std::wstring& fileName))                                  \
  X(OpenDocument, void, (const IZelmarDocumentPtr& document))                                 \
  X(BeginOpenFile, bool, ())                                                                  \
  X(BeginDragOpenFiles, bool, (std::vector<std::wstring>& files, bool insert))                \
  X(BeginRequestFiles, bool, (int request, std::vector<std::wstring>& files))                 \
  X(ChangeActiveDocument, void, (const IZelmarDocumentPtr& document))                         \
  X(ApplicationDestroy, void, ())                                                             \
  X(BeginCloseAllDocument, bool, ())                                                          \
  X(KeyDown, bool, (int& keyCode, int keyFlags, const IPressedKeysPtr& keys))                 \
  X(KeyUp, bool, (int& keyCode, int keyFlags, const IPressedKeysPtr& keys))                   \
  X(KeyPressed, bool, (int& keyCode, int keyFlags, const IPressedKeysPtr& keys))              \
  X(BeginChoiceMaterial, bool, (int propertyType))                                            \
  X(ChoiceMaterial, void, (int propertyType, const std::wstring& material, double density))  \
  X(IsNeedConvertToSavePrevious, bool,                                                        \
    (const IZelmarDocumentPtr& document, int version, const ISaveToPreviousParamPtr& params,   \
     bool& needConvert))                                                                      \
  X(BeginConvertToSavePrevious, void,                                                         \
    (const IZelmarDocumentPtr& document, int version, const ISaveToPreviousParamPtr& params))  \
  X(EndConvertToSavePrevious, void,                                                           \
    (const IZelmarDocumentPtr& document, int version, const ISaveToPreviousParamPtr& params))  \
  X(ChangeTheme, bool, (int theme))

#define ZRAPI_DOCUMENT_EVENTS(X)                              \
  X(BeginCloseDocument, bool, ())                             \
  X(CloseDocument, void, ())                                  \
  X(BeginSaveDocument, bool, (const std::wstring& fileName))  \
  X(SaveDocument, void, ())                                   \
  X(ActiveDocument, bool, ())                                 \
  X(DeactiveDocument, void, ())                               \
  X(BeginSaveAsDocument, bool, ())                            \
  X(ProcessActivate, bool, (int process))                     \
  X(ProcessDeactivate, void, (int process))                   \
  X(BeginProcess, bool, (int process))                        \
  X(EndProcess, bool, (int process, bool success))            \
  X(BeginAutoSaveDocument, void, (const std::wstring& fileName)) \
  X(AutoSaveDocument, void, ())

/// What every event source offers besides its subscriptions.
class IEventSource {
 public:
  /// Drops every subscription filed under `receiver`, whoever made it;
  /// answers how many were dropped.
  virtual int Unadvise(const std::wstring& receiver) = 0;

 protected:
  ~IEventSource() = default;
};

#define ZRAPI_EVENT_TYPE(E, R, P) using E##Fn = std::function<R P>;
#define ZRAPI_EVENT_ADVISE(E, R, P) \
  virtual bool Advise##E(const std::wstring& receiver, const E##Fn& callback) = 0;
#define ZRAPI_EVENT_SOURCE(Interface, LIST)         \
  class Interface : public IZrUnknown, public IEventSource { \
   public:                                          \
    static constexpr IID Iid = iid::Interface;      \
    static constexpr const char* Name = #Interface; \
    LIST(ZRAPI_EVENT_TYPE)                          \
    LIST(ZRAPI_EVENT_ADVISE)                        \
  };

/// Events of a document frame (the 3D view window).
ZRAPI_EVENT_SOURCE(IDocumentFrameEvents, ZRAPI_FRAME_EVENTS)
/// Events of the property manager of a process (its panel).
ZRAPI_EVENT_SOURCE(IPropertiesManagerEvents, ZRAPI_PROPERTY_MANAGER_EVENTS)
/// Events of a 3D process; the filter and the pick among them.
ZRAPI_EVENT_SOURCE(IProcess3DEvents, ZRAPI_PROCESS3D_EVENTS)
/// Events of a 2D process.
ZRAPI_EVENT_SOURCE(IProcess2DEvents, ZRAPI_PROCESS2D_EVENTS)
/// Events of the manipulators of a 3D process; each carries the
/// manipulator's id.
ZRAPI_EVENT_SOURCE(IProcess3DManipulatorsEvents, ZRAPI_MANIPULATOR_EVENTS)
/// Events of the application (ids 0 to 18).
ZRAPI_EVENT_SOURCE(IApplicationEvents, ZRAPI_APPLICATION_EVENTS)
/// Events of a document.
ZRAPI_EVENT_SOURCE(IZelmarDocumentEvents, ZRAPI_DOCUMENT_EVENTS)

#undef ZRAPI_EVENT_SOURCE
#undef ZRAPI_EVENT_ADVISE
#undef ZRAPI_EVENT_TYPE

/// The keys and mouse buttons held during a mouse or key event.
class IPressedKeys : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPressedKeys;
  static constexpr const char* Name = "IPressedKeys";
  virtual bool GetShift() = 0;
  virtual bool GetCtrl() = 0;
  virtual bool GetAlt() = 0;
  virtual bool GetLeftButton() = 0;
  virtual bool GetRightButton() = 0;
  virtual bool GetMiddleButton() = 0;
  /// The click test: true for a plain left click (the left button alone,
  /// no modifier key held), false with a modifier or another button held.
  virtual bool IsClick() {
    return GetLeftButton() && !GetRightButton() && !GetMiddleButton() && !GetShift() && !GetCtrl() && !GetAlt();
  }
};

/// The picture being painted (paint events): its size in pixels.
class IPaintObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPaintObject;
  static constexpr const char* Name = "IPaintObject";
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
};

/// The GL context of a paint pass; current while the GL paint events run.
class IOpenGLObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IOpenGLObject;
  static constexpr const char* Name = "IOpenGLObject";
  /// The viewport: left, bottom, width, height in pixels.
  virtual void GetViewport(int& x, int& y, int& width, int& height) = 0;
};

/// The box of the scene that the view fits its depth range to.
class IGabaritObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IGabaritObject;
  static constexpr const char* Name = "IGabaritObject";
  /// Reads the box (`kind` 0: the model's box): first corner x, y, z, then
  /// the second corner; false for another kind or while the box is empty.
  virtual bool GetGabarit(int kind, double& x1, double& y1, double& z1, double& x2, double& y2,
                          double& z2) = 0;
  /// Replaces the box.
  virtual bool SetGabarit(double x1, double y1, double z1, double x2, double y2, double z2) = 0;
};

/// The context panel of a process, filled by the library on request.
class IProcessContextPanel : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProcessContextPanel;
  static constexpr const char* Name = "IProcessContextPanel";
  virtual bool AddButton(int id, int icon, const std::wstring& tip) = 0;
  virtual int GetButtonCount() = 0;
};

/// The context icon menu of a process, filled by the library on request.
class IProcessContextIconMenu : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProcessContextIconMenu;
  static constexpr const char* Name = "IProcessContextIconMenu";
  virtual bool AddItem(int id, int icon, const std::wstring& text) = 0;
  virtual int GetItemCount() = 0;
};

/// Where the mouse entered or left a point of a control (2D processes).
class IMouseEnterLeaveParameters : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IMouseEnterLeaveParameters;
  static constexpr const char* Name = "IMouseEnterLeaveParameters";
  virtual void SetPoint(double x, double y) = 0;
  virtual void GetPoint(double& x, double& y) = 0;
};

/// Parameters of saving a document in an earlier version.
class ISaveToPreviousParam : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::ISaveToPreviousParam;
  static constexpr const char* Name = "ISaveToPreviousParam";
  virtual std::wstring GetFileName() = 0;
  virtual bool GetConvertObjects() = 0;
  virtual void SetConvertObjects(bool convert) = 0;
};

// ---------------------------------------------- for tests and the host program

/// One subscription a source holds: the event's name ("MouseMove") and the
/// receiver name it is filed under.
struct Subscription {
  std::string Event;
  std::wstring Receiver;
  friend bool operator==(const Subscription&, const Subscription&) = default;
};

/// The subscriptions the event source `source` holds, in the order they
/// were made; empty for an object that is no event source of this host.
std::vector<Subscription> ListSubscriptions(IZrUnknown* source);

}  // namespace zrapi
