// Receivers of the events of a 3D process (with the selection filter), a 2D
// process, the manipulators of a 3D process, the application and a document.
#pragma once

#include <string>
#include <vector>

#include "Events/cDocumentFrameEvent.h"
#include "platform/zrapi/Model.h"

// Declarations are enough because the class below uses both types only as reference parameters. An
// override that reads their members must include the full definitions.
class THotPointData;
class TMeshDrawObjectParam;

/// Events of a 3D process. The filter event asks whether an object may be
/// picked; the placement event is the pick.
class TReceiverProcess3DEvent
  : public TBaseManagerReceiverEvent<zrapi::IProcess3DEventsPtr, zrapi::IProcess3DEvents>
{
public:
  using TS = zrapi::IProcess3DEventsPtr;
  using Obj = zrapi::IZelmarAPIObjectPtr;
  // Each value is a separate bit, to be joined with | into the mask for Advise. A new event needs
  // the next free power of two and its own test in Advise.
  enum Events : Integer {
    ePlacementChanged = 1, eExecuteCommand = 2, eRun = 4, eStop = 8, eActivate = 16, eDeactivate = 32,
    eEndProcess = 64, eFilterObjects = 128, eCreateTakeObject = 256, eProcessingGroupObjects = 512,
    eAbortProcess = 1024
  };

  // The string becomes N, the key under which subscriptions are filed and later dropped. N is a
  // public, changeable member, so it must keep its value from the first Advise until the receiver
  // is gone. ReturnValue is set to true here, yet the defaults of this class return fixed values
  // of their own.
  explicit TReceiverProcess3DEvent(TBaseManager& iReceiver)
    : TBaseManagerReceiverEvent(iReceiver, L"ReceiverProcess3DEvent", true)
  {
  }

  // Adds subscriptions without dropping earlier ones. To replace a mask, call UnAdvie on the
  // source first; that drops everything filed under N there.
  void Advise(TS Source, Integer Mask) override;

  /// The pick: Select's answer; the remembered filter object is let go.
  virtual Boolean PlacementChanged(const Obj& O);
  /// CanSelect's answer; an accepted object is remembered in LastFilterObj
  /// (which alone holds it) until the next mouse move or pick.
  virtual Boolean FilterObjects(const Obj& O);
  // The defaults from here to AbortProcess answer false whatever ReturnValue holds, unlike those
  // of the 2D and manipulator receivers.
  virtual Boolean ExecuteCommand(std::int32_t Command) { return false; }
  virtual Boolean RunProcess() { return false; }
  virtual Boolean StopProcess() { return false; }
  virtual Boolean Activate() { return false; }
  virtual Boolean Deactivate() { return false; }
  virtual Boolean EndProcess() { return false; }
  virtual Boolean CreateTakeObject(const zrapi::IModelObjectPtr& O) { return false; }
  // Receives the whole group in one call as a const reference, so an override can inspect the list
  // but not change it.
  virtual Boolean ProcessingGroupObjects(const zrapi::TVOfKAO& Objects, std::int32_t SelectionType)
  {
    return false;
  }
  virtual Boolean AbortProcess() { return false; }
  // Refuses everything by default, so without an override FilterObjects answers false and
  // LastFilterObj stays empty. An override must expect null, because FilterObjects passes the
  // object on before testing it.
  virtual Boolean CanSelect(const Obj& O) { return false; }
  // Accepts by default, the reverse of CanSelect. PlacementChanged calls it without asking
  // CanSelect again, so an override that needs the check at pick time has to make it itself.
  virtual Boolean Select(const Obj& O) { return true; }
  // This pair and the HP and MO pairs below repeat the defaults of CanSelect and Select: the
  // question is refused and the pick accepted. FilterObjects and PlacementChanged do not call
  // them, so overriding one of them alone does not change how this class answers those events.
  virtual Boolean ECanSelect(zrapi::IModelObjectPtr O) { return false; }
  virtual Boolean ESelect(zrapi::IModelObjectPtr O) { return true; }
  virtual Boolean HPCanSelect(THotPointData& HP) { return false; }
  virtual Boolean HPSelect(THotPointData& HP) { return true; }
  virtual Boolean MOCanSelect(TMeshDrawObjectParam& MO) { return false; }
  virtual Boolean MOSelect(TMeshDrawObjectParam& MO) { return true; }

  /// The object the filter accepted last; none after a pick or mouse move.
  Obj LastFilterObj;
};

/// Events of a 2D process. Deactivation, the end, the mouse entering or
/// leaving a point and the abort are never subscribed.
class TReceiverProcess2DEvent
  : public TBaseManagerReceiverEvent<zrapi::IProcess2DEventsPtr, zrapi::IProcess2DEvents>
{
public:
  using TS = zrapi::IProcess2DEventsPtr;
  // The first seven names and values match the 3D enum, but the later ones differ: 128 is the
  // mouse point event here and the filter there, and the abort is 256 instead of 1024. A mask must
  // therefore be built from the enum of its own receiver.
  enum Events : Integer {
    ePlacementChanged = 1, eExecuteCommand = 2, eRun = 4, eStop = 8, eActivate = 16, eDeactivate = 32,
    eEndProcess = 64, eGetMouseEnterLeavePoint = 128, eAbortProcess = 256
  };

  // The true passed here is what every default below answers, so an event that is subscribed but
  // not overridden is answered with true.
  explicit TReceiverProcess2DEvent(TBaseManager& iReceiver)
    : TBaseManagerReceiverEvent(iReceiver, L"ReceiverProcess2DEvent", true)
  {
  }

  void Advise(TS Source, Integer Mask) override;

  // Gets the placement as plain coordinates and an angle, with no object to remember, so this
  // receiver keeps no state between events.
  virtual Boolean PlacementChanged(double x, double y, double Angle, bool Dynamic) { return ReturnValue; }
  virtual Boolean ExecuteCommand(std::int32_t Command) { return ReturnValue; }
  virtual Boolean Run() { return ReturnValue; }
  virtual Boolean Stop2D() { return ReturnValue; }
  virtual Boolean Activate() { return ReturnValue; }
  virtual Boolean Deactivate() { return ReturnValue; }
  virtual Boolean EndProcess() { return ReturnValue; }
  // Parameters is a non-const reference to a smart pointer, so an override may change the object
  // behind it or replace the pointer itself.
  virtual Boolean GetMouseEnterLeavePoint(const zrapi::IPropertyControlPtr& C, std::int32_t ButtonId,
                                          std::int32_t Point, zrapi::IMouseEnterLeaveParametersPtr& Parameters)
  {
    return ReturnValue;
  }
  virtual Boolean AbortProcess2D() { return ReturnValue; }
};

/// Events of the manipulators of a 3D process; each carries the
/// manipulator's id.
class TReceiverProcess3DManipulatorsEvent
  : public TBaseManagerReceiverEvent<zrapi::IProcess3DManipulatorsEventsPtr, zrapi::IProcess3DManipulatorsEvents>
{
public:
  using TS = zrapi::IProcess3DManipulatorsEventsPtr;
  // Unlike in the 2D receiver, Advise tests every one of these bits; the full set is 255.
  enum Events : Integer {
    eMoveManipulator = 1, eRotateManipulator = 2, eClickManipulatorPrimitive = 4, eBeginDragManipulator = 8,
    eEndDragManipulator = 16, eCreateManipulatorEdit = 32, eChangeManipulatorValue = 64,
    eDestroyManipulatorEdit = 128
  };

  // Derives from the same base as the process receivers but has a name and source type of its own,
  // so dropping its subscriptions is separate from dropping those of the 3D process.
  explicit TReceiverProcess3DManipulatorsEvent(TBaseManager& iReceiver)
    : TBaseManagerReceiverEvent(iReceiver, L"ReceiverProcess3DManipulatorsEvent", true)
  {
  }

  void Advise(TS Source, Integer Mask) override;

  // The arguments arrive in the order in which Advise's lambda takes them. Most neighbours are
  // doubles, so swapping two of them would compile without complaint.
  virtual Boolean MoveManipulator(std::int32_t Id, double x, double y, double z, double Delta, bool FromEdit)
  {
    return ReturnValue;
  }
  // Origin and axis are passed as six separate doubles, followed by the angle; the order must
  // match the lambda in Advise.
  virtual Boolean RotateManipulator(std::int32_t Id, double OriginX, double OriginY, double OriginZ, double AxisX,
                                    double AxisY, double AxisZ, double Angle, bool FromEdit)
  {
    return ReturnValue;
  }
  virtual Boolean ClickManipulatorPrimitive(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive,
                                            bool DoubleClick)
  {
    return ReturnValue;
  }
  virtual Boolean BeginDragManipulator(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive)
  {
    return ReturnValue;
  }
  virtual Boolean EndDragManipulator(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive)
  {
    return ReturnValue;
  }
  virtual Boolean CreateManipulatorEdit(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive)
  {
    return ReturnValue;
  }
  virtual Boolean ChangeManipulatorValue(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive, double Value)
  {
    return ReturnValue;
  }
  // The only handler here besides the move and the rotation that gets no primitive: the id alone
  // says which manipulator is meant.
  virtual Boolean DestroyManipulatorEdit(std::int32_t Id) { return ReturnValue; }

  /// Set while the command's manipulator handling drags.
  Boolean DragManipulator = false;
};

/// Events of the host application. Its events are numbered 0 to 18, not bit
/// values: event k is subscribed when the mask and k have a bit in common,
/// so event 0 (BeginCreate) never is.
class TReceiverApplicationEvent : public TReceiverEvents<zrapi::IApplicationEventsPtr, zrapi::IApplicationEvents>
{
public:
  using TS = zrapi::IApplicationEventsPtr;
  using Doc = zrapi::IZelmarDocumentPtr;
  using Keys = zrapi::IPressedKeysPtr;
  // Passing one of these names as the mask selects more than that event. eKeyDown is 10, that is 8
  // + 2, so it also matches every number containing either bit: 2, 3, 6 to 15 and 18. Inserting a
  // name in the middle shifts all later numbers and with them the meaning of existing masks.
  enum TEEvents : Integer {
    eBeginCreate = 0, eCreateDocument, eBeginOpenDocument, eOpenDocument, eBeginOpenFile, eBeginDragOpenFiles,
    eBeginRequestFiles, eChangeActiveDocument, eApplicationDestroy, eBeginCloseAllDocument, eKeyDown, eKeyUp,
    eKeyPressed, eBeginChoiceMaterial, eChoiceMaterial, eIsNeedConvertToSavePrevious,
    eBeginConvertToSavePrevious, eEndConvertToSavePrevious, eChangeTheme
  };

  // Built on TReceiverEvents directly, so there is no Receiver command behind it; behaviour comes
  // from overriding the methods below.
  TReceiverApplicationEvent() : TReceiverEvents(L"ReceiverApplicationEvent", true) {}

  void Advise(TS Source, Integer Mask) override;

  virtual bool BeginCreate(zrapi::DocumentTypeEnum Type) { return ReturnValue; }
  // The document smart pointer is taken by value, so the handler has its own copy for the length
  // of the call.
  virtual void CreateDocument(Doc D) {}
  virtual bool BeginOpenDocument(const std::wstring& FileName) { return ReturnValue; }
  virtual void OpenDocument(Doc D) {}
  virtual bool BeginOpenFile() { return ReturnValue; }
  // Files can be edited in place: the lambda passes the caller's own vector through, so additions
  // and removals are seen by the caller.
  virtual bool BeginDragOpenFiles(std::vector<std::wstring>& Files, bool Insert) { return ReturnValue; }
  virtual bool BeginRequestFiles(std::int32_t Request, std::vector<std::wstring>& Files) { return ReturnValue; }
  virtual void ChangeActiveDocument(Doc D) {}
  virtual void ApplicationDestroy() {}
  virtual bool BeginCloseAllDocument() { return ReturnValue; }
  virtual bool KeyDown(std::int32_t& KeyCode, std::int32_t KeyFlags, const Keys& K) { return ReturnValue; }
  virtual bool KeyUp(std::int32_t& KeyCode, std::int32_t KeyFlags, const Keys& K) { return ReturnValue; }
  virtual bool KeyPressed(std::int32_t& KeyCode, std::int32_t KeyFlags, const Keys& K) { return ReturnValue; }
  virtual bool BeginChoiceMaterial(std::int32_t PropertyType) { return ReturnValue; }
  virtual void ChoiceMaterial(std::int32_t PropertyType, const std::wstring& Material, double Density) {}
  // The default answers true but never writes NeedConvert, so the flag keeps the value the caller
  // gave it. An override that wants to decide must set it.
  virtual bool IsNeedConvertToSavePrevious(Doc D, std::int32_t Version, zrapi::ISaveToPreviousParamPtr Params,
                                           bool& NeedConvert)
  {
    return ReturnValue;
  }
  virtual void BeginConvertToSavePrevious(Doc D, std::int32_t Version, zrapi::ISaveToPreviousParamPtr Params) {}
  virtual void EndConvertToSavePrevious(Doc D, std::int32_t Version, zrapi::ISaveToPreviousParamPtr Params) {}
  virtual bool ChangeTheme(std::int32_t Theme) { return ReturnValue; }
};

/// Events of a host document.
class TReceiverZelmarDocumentEvents
  : public TReceiverEvents<zrapi::IZelmarDocumentEventsPtr, zrapi::IZelmarDocumentEvents>
{
public:
  using TS = zrapi::IZelmarDocumentEventsPtr;
  // Advise tests all thirteen bits, so the full mask is 8191.
  enum Events : Integer {
    eBeginCloseDocument = 1, eCloseDocument = 2, eBeginSaveDocument = 4, eSaveDocument = 8, eActiveDocument = 16,
    eDeactiveDocument = 32, eBeginSaveAsDocument = 64, eProcessActivate = 128, eProcessDeactivate = 256,
    eBeginProcess = 512, eEndProcess = 1024, eBeginAutoSaveDocument = 2048, eAutoSaveDocument = 4096
  };

  // ReturnValue is true, but the defaults of this class that return a value answer false, so
  // changing this argument would not alter them.
  TReceiverZelmarDocumentEvents() : TReceiverEvents(L"ReceiverZelmarDocumentEvents", true) {}

  void Advise(TS Source, Integer Mask) override;

  virtual Boolean BeginCloseDocument() { return false; }
  virtual void CloseDocument() {}
  virtual Boolean BeginSaveDocument(const std::wstring& FileName) { return false; }
  virtual void SaveDocument() {}
  virtual Boolean ActiveDocument() { return false; }
  virtual void DeactiveDocument() {}
  virtual Boolean BeginSaveAsDocument() { return false; }
  virtual Boolean ProcessActivate(std::int32_t Process) { return false; }
  virtual void ProcessDeactivate(std::int32_t Process) {}
  virtual Boolean BeginProcess(std::int32_t Process) { return false; }
  // Success passes through unfiltered, so an override is called for both outcomes and must test it
  // before acting on a finished process.
  virtual Boolean EndProcess(std::int32_t Process, bool Success) { return false; }
  virtual void BeginAutoSaveDocument(const std::wstring& FileName) {}
  virtual void AutoSaveDocument() {}
};
