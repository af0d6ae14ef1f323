/*
 * Turns event masks into host subscriptions for five receivers: 3D process, 2D process,
 * manipulators, application and document. Each Advise files one lambda per selected event under N.
 * The lambda calls a virtual method on this, so an override in a derived class receives the event
 * and any answer goes back to the source. The lambdas hold a plain pointer to the receiver, so the
 * source must also be recorded with Remember: the base destructor unadvises only recorded sources.
 * The 3D receiver keeps state between events as well, since the filter stores an accepted object
 * and the pick releases it.
 */
#include "Events/cProcessEvent.h"

#include "Events/BaseManager.h"
#include "Events/ReceiverMask.h"

// 3D process -----------------------------------------------------------------------------------

void TReceiverProcess3DEvent::Advise(TS Source, Integer Mask)
{
  using O = const zrapi::IZelmarAPIObjectPtr&;
  // Each bit is tested on its own, so a mask may combine events: 129 is ePlacementChanged (1) plus
  // eFilterObjects (128) and leads to exactly those two Advise calls.
  TMaskTest on{Mask};
  if (on(ePlacementChanged))
    Source->AdvisePlacementChanged(N, [this](O o) { return PlacementChanged(o); });
  // A pick filter needs both this event and ePlacementChanged: this one fills LastFilterObj, and
  // only the placement handler empties it again.
  if (on(eFilterObjects))
    Source->AdviseFilterObjects(N, [this](O o) { return FilterObjects(o); });
  if (on(eExecuteCommand))
    Source->AdviseExecuteCommand(N, [this](int c) { return ExecuteCommand(c); });
  if (on(eRun))
    Source->AdviseRun(N, [this] { return RunProcess(); });
  if (on(eStop))
    Source->AdviseStop(N, [this] { return StopProcess(); });
  if (on(eActivate))
    Source->AdviseActivate(N, [this] { return Activate(); });
  if (on(eDeactivate))
    Source->AdviseDeactivate(N, [this] { return Deactivate(); });
  if (on(eEndProcess))
    Source->AdviseEndProcess(N, [this] { return EndProcess(); });
  if (on(eCreateTakeObject))
    Source->AdviseCreateTakeObject(N, [this](const zrapi::IModelObjectPtr& o) { return CreateTakeObject(o); });
  if (on(eProcessingGroupObjects))
    Source->AdviseProcessingGroupObjects(
      N, [this](const zrapi::TVOfKAO& v, int t) { return ProcessingGroupObjects(v, t); });
  if (on(eAbortProcess))
    Source->AdviseAbortProcess(N, [this] { return AbortProcess(); });
  // Without this the source would keep lambdas pointing at a destroyed receiver. Remember skips a
  // source it already holds, so calling Advise again with another mask leaves one entry, and one
  // Unadvise by name covers both calls.
  if (on.Any)
    Remember(Source);
}

// Lets CanSelect decide, then stores the object only when it was accepted and is not null. A
// refused object leaves LastFilterObj as it was, so the field may still hold an earlier candidate
// rather than the one just asked about.
Boolean TReceiverProcess3DEvent::FilterObjects(const Obj& O)
{
  // CanSelect runs before the field changes, so an override can still compare the new candidate
  // with the previously accepted one.
  const Boolean answer = CanSelect(O);
  if (!answer || !O)
    return answer;
  // The smart pointer alone holds the accepted object: no reference is
  // taken beside it, so letting it go gives everything back.
  if (!zrapi::IsSameObject(LastFilterObj, O))
    LastFilterObj = O;
  return true;
}

// Select runs while LastFilterObj is still set, so an override can read the object that the filter
// accepted. The field is emptied whatever Select answers, which means that a refused pick lets the
// object go too.
Boolean TReceiverProcess3DEvent::PlacementChanged(const Obj& O)
{
  const Boolean answer = Select(O);
  LastFilterObj = nullptr;
  return answer;
}

// 2D process -----------------------------------------------------------------------------------

void TReceiverProcess2DEvent::Advise(TS Source, Integer Mask)
{
  // Only five bits are tested here. A mask made solely of the others, such as eDeactivate plus
  // eEndProcess (32 + 64 = 96), makes no Advise call.
  TMaskTest on{Mask};
  if (on(ePlacementChanged))
    Source->AdvisePlacementChanged(
      N, [this](double x, double y, double a, bool d) { return PlacementChanged(x, y, a, d); });
  if (on(eExecuteCommand))
    Source->AdviseExecuteCommand(N, [this](int c) { return ExecuteCommand(c); });
  if (on(eRun))
    Source->AdviseRun(N, [this] { return Run(); });
  if (on(eStop))
    Source->AdviseStop(N, [this] { return Stop2D(); });
  if (on(eActivate))
    Source->AdviseActivate(N, [this] { return Activate(); });
  // Deactivation, the end, the mouse entering or leaving a point and the
  // abort are never subscribed.
  if (on.Any)
    Remember(Source);
}

// Manipulators ---------------------------------------------------------------------------------

void TReceiverProcess3DManipulatorsEvent::Advise(TS Source, Integer Mask)
{
  using P = zrapi::zrManipulatorPrimitiveEnum;
  // Handlers get the manipulator's id as their first argument, so one subscription serves all
  // manipulators of the process and the override has to tell them apart.
  TMaskTest on{Mask};
  if (on(eMoveManipulator))
    Source->AdviseMoveManipulator(N, [this](int id, double x, double y, double z, double d, bool e) {
      return MoveManipulator(id, x, y, z, d, e);
    });
  if (on(eRotateManipulator))
    Source->AdviseRotateManipulator(
      N, [this](int id, double ox, double oy, double oz, double ax, double ay, double az, double a, bool e) {
        return RotateManipulator(id, ox, oy, oz, ax, ay, az, a, e);
      });
  // The source hands over the primitive as a plain int and P(p) casts it to the enum. The cast
  // checks no range, so an override that switches on the primitive should cope with values it does
  // not list.
  if (on(eClickManipulatorPrimitive))
    Source->AdviseClickManipulatorPrimitive(
      N, [this](int id, int p, bool d) { return ClickManipulatorPrimitive(id, P(p), d); });
  if (on(eBeginDragManipulator))
    Source->AdviseBeginDragManipulator(N, [this](int id, int p) { return BeginDragManipulator(id, P(p)); });
  if (on(eEndDragManipulator))
    Source->AdviseEndDragManipulator(N, [this](int id, int p) { return EndDragManipulator(id, P(p)); });
  if (on(eCreateManipulatorEdit))
    Source->AdviseCreateManipulatorEdit(N, [this](int id, int p) { return CreateManipulatorEdit(id, P(p)); });
  if (on(eChangeManipulatorValue))
    Source->AdviseChangeManipulatorValue(
      N, [this](int id, int p, double v) { return ChangeManipulatorValue(id, P(p), v); });
  if (on(eDestroyManipulatorEdit))
    Source->AdviseDestroyManipulatorEdit(N, [this](int id) { return DestroyManipulatorEdit(id); });
  if (on.Any)
    Remember(Source);
}

// Application ----------------------------------------------------------------------------------

void TReceiverApplicationEvent::Advise(TS Source, Integer Mask)
{
  using D = const zrapi::IZelmarDocumentPtr&;
  using K = const zrapi::IPressedKeysPtr&;
  using SP = const zrapi::ISaveToPreviousParamPtr&;
  using Files = std::vector<std::wstring>&;
  // Plays the part that on.Any has in the other receivers: the source is recorded only if at least
  // one event was subscribed.
  bool any = false;
  // The loop tests the event numbers themselves, so one mask value usually selects several events.
  // Mask 16 shares a bit with 16, 17 and 18 and subscribes the two conversion events and the theme
  // change; mask 1 subscribes every odd number from 1 to 17. The loop also depends on the enum
  // being consecutive from eCreateDocument to eChangeTheme.
  for (Integer k = eCreateDocument; k <= eChangeTheme; ++k) {
    if (!(Mask & k))
      continue;
    any = true;
    // There is no default branch, so an event added to the enum's range needs its own case here;
    // otherwise it would set any without being subscribed.
    switch (k) {
      case eCreateDocument: Source->AdviseCreateDocument(N, [this](D d) { CreateDocument(d); }); break;
      case eBeginOpenDocument:
        Source->AdviseBeginOpenDocument(N, [this](const std::wstring& f) { return BeginOpenDocument(f); });
        break;
      case eOpenDocument: Source->AdviseOpenDocument(N, [this](D d) { OpenDocument(d); }); break;
      case eBeginOpenFile: Source->AdviseBeginOpenFile(N, [this] { return BeginOpenFile(); }); break;
      case eBeginDragOpenFiles:
        Source->AdviseBeginDragOpenFiles(N, [this](Files f, bool i) { return BeginDragOpenFiles(f, i); });
        break;
      case eBeginRequestFiles:
        Source->AdviseBeginRequestFiles(N, [this](int r, Files f) { return BeginRequestFiles(r, f); });
        break;
      case eChangeActiveDocument:
        Source->AdviseChangeActiveDocument(N, [this](D d) { ChangeActiveDocument(d); });
        break;
      case eApplicationDestroy: Source->AdviseApplicationDestroy(N, [this] { ApplicationDestroy(); }); break;
      case eBeginCloseAllDocument:
        Source->AdviseBeginCloseAllDocument(N, [this] { return BeginCloseAllDocument(); });
        break;
      // The key code travels by reference through the lambda, so a change made by the override
      // reaches the caller. The same holds for the other two key events.
      case eKeyDown: Source->AdviseKeyDown(N, [this](int& c, int f, K k) { return KeyDown(c, f, k); }); break;
      case eKeyUp: Source->AdviseKeyUp(N, [this](int& c, int f, K k) { return KeyUp(c, f, k); }); break;
      case eKeyPressed:
        Source->AdviseKeyPressed(N, [this](int& c, int f, K k) { return KeyPressed(c, f, k); });
        break;
      case eBeginChoiceMaterial:
        Source->AdviseBeginChoiceMaterial(N, [this](int t) { return BeginChoiceMaterial(t); });
        break;
      case eChoiceMaterial:
        Source->AdviseChoiceMaterial(
          N, [this](int t, const std::wstring& m, double d) { ChoiceMaterial(t, m, d); });
        break;
      // The answer comes back in two ways: the return value, and n, which is passed by reference
      // for the override to fill in.
      case eIsNeedConvertToSavePrevious:
        Source->AdviseIsNeedConvertToSavePrevious(
          N, [this](D d, int v, SP p, bool& n) { return IsNeedConvertToSavePrevious(d, v, p, n); });
        break;
      case eBeginConvertToSavePrevious:
        Source->AdviseBeginConvertToSavePrevious(
          N, [this](D d, int v, SP p) { BeginConvertToSavePrevious(d, v, p); });
        break;
      case eEndConvertToSavePrevious:
        Source->AdviseEndConvertToSavePrevious(N, [this](D d, int v, SP p) { EndConvertToSavePrevious(d, v, p); });
        break;
      case eChangeTheme: Source->AdviseChangeTheme(N, [this](int t) { return ChangeTheme(t); }); break;
    }
  }
  if (any)
    Remember(Source);
}

// Document -------------------------------------------------------------------------------------

void TReceiverZelmarDocumentEvents::Advise(TS Source, Integer Mask)
{
  using W = const std::wstring&;
  // Here the events are true bit values again, unlike the application's numbers, so a mask selects
  // just the events it names.
  TMaskTest on{Mask};
  if (on(eBeginCloseDocument))
    Source->AdviseBeginCloseDocument(N, [this] { return BeginCloseDocument(); });
  if (on(eCloseDocument))
    Source->AdviseCloseDocument(N, [this] { CloseDocument(); });
  if (on(eBeginSaveDocument))
    Source->AdviseBeginSaveDocument(N, [this](W f) { return BeginSaveDocument(f); });
  if (on(eSaveDocument))
    Source->AdviseSaveDocument(N, [this] { SaveDocument(); });
  if (on(eActiveDocument))
    Source->AdviseActiveDocument(N, [this] { return ActiveDocument(); });
  if (on(eDeactiveDocument))
    Source->AdviseDeactiveDocument(N, [this] { DeactiveDocument(); });
  if (on(eBeginSaveAsDocument))
    Source->AdviseBeginSaveAsDocument(N, [this] { return BeginSaveAsDocument(); });
  if (on(eProcessActivate))
    Source->AdviseProcessActivate(N, [this](int p) { return ProcessActivate(p); });
  if (on(eProcessDeactivate))
    Source->AdviseProcessDeactivate(N, [this](int p) { ProcessDeactivate(p); });
  if (on(eBeginProcess))
    Source->AdviseBeginProcess(N, [this](int p) { return BeginProcess(p); });
  if (on(eEndProcess))
    Source->AdviseEndProcess(N, [this](int p, bool s) { return EndProcess(p, s); });
  if (on(eBeginAutoSaveDocument))
    Source->AdviseBeginAutoSaveDocument(N, [this](W f) { BeginAutoSaveDocument(f); });
  if (on(eAutoSaveDocument))
    Source->AdviseAutoSaveDocument(N, [this] { AutoSaveDocument(); });
  if (on.Any)
    Remember(Source);
}
