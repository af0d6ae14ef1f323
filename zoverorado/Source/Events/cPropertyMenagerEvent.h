// The receiver of the property manager's events: buttons and controls of a
// running command's panel.
#pragma once

#include "Events/cDocumentFrameEvent.h"
#include "platform/zrapi/PropertyManager.h"

/// Events of the property manager of a process. Keeps the command's Active
/// flag: activation and the first button update after a deactivation set
/// it, a deactivation clears it; while it is clear, clicks are not handled.
class TReceiverPropertyManagerEvent
  : public TBaseManagerReceiverEvent<zrapi::IPropertiesManagerEventsPtr, zrapi::IPropertiesManagerEvents>
{
public:
  using TS = zrapi::IPropertiesManagerEventsPtr;
  using Control = zrapi::IPropertyControlPtr;
  enum Events : Integer {
    eButtonClick = 1, eChangeControlValue = 2, eControlCommand = 4, eButtonUpdate = 8, eProcessActivate = 16,
    eProcessDeactivate = 32, eSelectItem = 64, eCheckItem = 128, eSelectCell = 256, eEditFocus = 512,
    eUserMenuCommand = 1024, eGetContextMenuType = 2048, eFillContextPanel = 4096, eFillContextIconMenu = 8192,
    eEndEditItem = 16384, eChangeTabExpanded = 32768, eDoubleClickItem = 65536
  };
  /// The help button of the panel's toolbar, and the help kind it opens.
  static constexpr std::int32_t pbHelp = 8;
  static constexpr Integer HelpType = 1001;

  explicit TReceiverPropertyManagerEvent(TBaseManager& iReceiver)
    : TBaseManagerReceiverEvent(iReceiver, L"ReceiverPropertyManagerEvent", true)
  {
  }

  void Advise(TS Source, Integer Mask) override;

  virtual Boolean ButtonClick(std::int32_t Id) { return false; }
  virtual Boolean ChangeControlValue(Control C) { return false; }
  virtual Boolean ControlCommand(Control C, std::int32_t Command) { return false; }
  virtual Boolean ButtonUpdate(std::int32_t Id, bool& Enable, int& Check) { return false; }
  virtual void ProcessActivate() {}
  virtual void ProcessDeactivate() {}
  virtual Boolean SelectItem(Control C, std::int32_t Index, bool Select) { return false; }
  virtual Boolean CheckItem(Control C, std::int32_t Index, bool Check) { return false; }
  virtual void SelectCell(Control C, std::int32_t Row, std::int32_t Column) {}
  virtual Boolean EditFocus(Control C, bool Focus) { return false; }
  virtual Boolean UserMenuCommand(Control C, std::int32_t MenuId) { return false; }
  virtual void FillContextPanel(zrapi::IProcessContextPanelPtr Panel) {}
  virtual void FillContextIconMenu(zrapi::IProcessContextIconMenuPtr Menu) {}
  virtual void EndEditItem(Control C, std::int32_t Index) {}
  virtual void ChangeTabExpanded(std::int32_t Tab) {}
  virtual void DoubleClickItem(Control C, std::int32_t Index) {}

private:
  virtual Boolean _ButtonClick(std::int32_t Id);
  virtual void _ChangeControlValue(Control C);
  virtual void _ControlCommand(Control C, std::int32_t Command);
  virtual Boolean _ButtonUpdate(std::int32_t Id, bool& Enable, int& Check);
  virtual void _ProcessActivate();
  virtual void _ProcessDeactivate();
  virtual void _SelectItem(Control C, std::int32_t Index, bool Select);
  virtual void _CheckItem(Control C, std::int32_t Index, bool Check);
  virtual void _EditFocus(Control C, bool Focus);
  virtual void _UserMenuCommand(Control C, std::int32_t MenuId);
};
