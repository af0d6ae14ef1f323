/*
 * Subscribes to the property manager's events and forwards them to the running command. Most
 * lambdas enter an underscore method, which applies a common rule and then calls the matching
 * virtual method on Receiver, not on this object. Those rules concern the Active flag, the help
 * button and redrawing the phantom after a handler answers true. Cell selection, the context panel
 * and icon menu, the end of item editing, tab expansion and double clicks skip this step and call
 * the virtual method on this directly.
 */
#include "Events/cPropertyMenagerEvent.h"

#include "Events/BaseManager.h"
#include "Events/ReceiverMask.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/ModelerApi/drModelerAPI.h"

void TReceiverPropertyManagerEvent::Advise(TS Source, Integer Mask)
{
  using C = const zrapi::IPropertyControlPtr&;
  TMaskTest on{Mask};
  if (on(eButtonClick))
    Source->AdviseButtonClick(N, [this](int id) { return _ButtonClick(id); });
  if (on(eChangeControlValue))
    Source->AdviseChangeControlValue(N, [this](C c) { _ChangeControlValue(c); });
  if (on(eControlCommand))
    Source->AdviseControlCommand(N, [this](C c, int cmd) { _ControlCommand(c, cmd); });
  // Enable and check state are references all the way through, so what the command writes reaches
  // the source.
  if (on(eButtonUpdate))
    Source->AdviseButtonUpdate(N, [this](int id, bool& e, int& ch) { return _ButtonUpdate(id, e, ch); });
  if (on(eProcessActivate))
    Source->AdviseProcessActivate(N, [this] { _ProcessActivate(); });
  if (on(eProcessDeactivate))
    Source->AdviseProcessDeactivate(N, [this] { _ProcessDeactivate(); });
  if (on(eSelectItem))
    Source->AdviseSelectItem(N, [this](C c, int i, bool s) { _SelectItem(c, i, s); });
  if (on(eCheckItem))
    Source->AdviseCheckItem(N, [this](C c, int i, bool s) { _CheckItem(c, i, s); });
  // Has no underscore step, so no redraw follows; an override that changes the picture has to
  // request one itself.
  if (on(eSelectCell))
    Source->AdviseSelectCell(N, [this](C c, int r, int col) { SelectCell(c, r, col); });
  if (on(eEditFocus))
    Source->AdviseEditFocus(N, [this](C c, bool f) { _EditFocus(c, f); });
  if (on(eUserMenuCommand))
    Source->AdviseUserMenuCommand(N, [this](C c, int m) { _UserMenuCommand(c, m); });
  // eGetContextMenuType is never subscribed.
  if (on(eFillContextPanel))
    Source->AdviseFillContextPanel(N, [this](const zrapi::IProcessContextPanelPtr& p) { FillContextPanel(p); });
  if (on(eFillContextIconMenu))
    Source->AdviseFillContextIconMenu(N,
                                      [this](const zrapi::IProcessContextIconMenuPtr& m) { FillContextIconMenu(m); });
  if (on(eEndEditItem))
    Source->AdviseEndEditItem(N, [this](C c, int i) { EndEditItem(c, i); });
  if (on(eChangeTabExpanded))
    Source->AdviseChangeTabExpanded(N, [this](int t) { ChangeTabExpanded(t); });
  if (on(eDoubleClickItem))
    Source->AdviseDoubleClickItem(N, [this](C c, int i) { DoubleClickItem(c, i); });
  if (on.Any)
    Remember(Source);
}

// The Active test comes first, so even the help button does nothing while the command is inactive;
// such clicks are answered with true. Help is handled here and never reaches the command's
// ButtonClick.
Boolean TReceiverPropertyManagerEvent::_ButtonClick(std::int32_t Id)
{
  if (!Receiver.Active)
    return true;
  if (Id == pbHelp) {
    drApi::MA.OpenHelp(ControlModel.HelpFile, HelpType, Receiver.HelpContext);
    return false;
  }
  TReceiverPropertyManagerEvent& manager = Receiver;
  return manager.ButtonClick(Id);
}

// Doubles as a late activation. After a deactivation, the first update with Selected at 2 sets
// Active, checks binding 2 again, calls ProcessActivate and then ButtonUpdate; later updates go
// straight to ButtonUpdate.
Boolean TReceiverPropertyManagerEvent::_ButtonUpdate(std::int32_t Id, bool& Enable, int& Check)
{
  TReceiverPropertyManagerEvent& manager = Receiver;
  if (!Receiver.Active) {
    // Set before the calls below, so a button update arriving during them does not start the
    // activation again.
    Receiver.Active = true;
    TAPropertylVariable& bindings = Receiver.APropertyVariable;
    // -1 means that no binding is selected, so there is nothing to check again.
    if (bindings.Selected != -1)
      bindings.SetCheckState(bindings.Selected, true, zrapi::zrCheckCurrent);
    manager.ProcessActivate();
  }
  return manager.ButtonUpdate(Id, Enable, Check);
}

// Does not test whether Active is already set, so the command's ProcessActivate can run again
// after a button update has activated it.
void TReceiverPropertyManagerEvent::_ProcessActivate()
{
  Receiver.Active = true;
  TReceiverPropertyManagerEvent& manager = Receiver;
  manager.ProcessActivate();
}

void TReceiverPropertyManagerEvent::_ProcessDeactivate()
{
  // Cleared before the command is told, so clicks arriving while ProcessDeactivate runs are
  // already ignored.
  Receiver.Active = false;
  TReceiverPropertyManagerEvent& manager = Receiver;
  manager.ProcessDeactivate();
}

// A null control is dropped here. The other control handlers pass C on untested, so their
// overrides must check it themselves.
void TReceiverPropertyManagerEvent::_ChangeControlValue(Control C)
{
  if (!C)
    return;
  TReceiverPropertyManagerEvent& manager = Receiver;
  if (manager.ChangeControlValue(C))
    Receiver.RedrawPhantom();
}

void TReceiverPropertyManagerEvent::_ControlCommand(Control C, std::int32_t Command)
{
  TReceiverPropertyManagerEvent& manager = Receiver;
  // The handler's answer means "redraw needed"; the default false leaves the phantom alone.
  if (manager.ControlCommand(C, Command))
    Receiver.RedrawPhantom();
}

void TReceiverPropertyManagerEvent::_SelectItem(Control C, std::int32_t Index, bool Select)
{
  TReceiverPropertyManagerEvent& manager = Receiver;
  if (manager.SelectItem(C, Index, Select))
    Receiver.RedrawPhantom();
}

void TReceiverPropertyManagerEvent::_CheckItem(Control C, std::int32_t Index, bool Check)
{
  TReceiverPropertyManagerEvent& manager = Receiver;
  if (manager.CheckItem(C, Index, Check))
    Receiver.RedrawPhantom();
}

void TReceiverPropertyManagerEvent::_EditFocus(Control C, bool Focus)
{
  TReceiverPropertyManagerEvent& manager = Receiver;
  if (manager.EditFocus(C, Focus))
    Receiver.RedrawPhantom();
}

void TReceiverPropertyManagerEvent::_UserMenuCommand(Control C, std::int32_t MenuId)
{
  TReceiverPropertyManagerEvent& manager = Receiver;
  if (manager.UserMenuCommand(C, MenuId))
    Receiver.RedrawPhantom();
}
