// The property manager: the parameters of a process (caption, toolbar,
// buttons, tabs, event source), its tabs and the controls on them. Every
// control is a host object that stores what it is told and answers it back.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// One button of a toolbar or a button group, as the host holds it.
struct PropertyButton {
  int Id = 0;
  int Icon = 0;
  int IconUnchecked = 0;  ///< two-state buttons: the icon while not ticked
  int Extra = 0;          ///< the third argument of `AddButton`
  bool TwoState = false;
  bool Enabled = true;
  bool Checked = false;
  std::wstring Tip, IconFile;
};

/// The buttons of a toolbar, of a button group or of a control's own button
/// bar. Buttons are named by their id; a call on an id no button has does
/// nothing and answers false.
class IPropertyButtons {
 public:
  /// Adds a button with the id and the icon number; `extra` is kept as
  /// given. False when a button with that id exists.
  virtual bool AddButton(int id, int icon, int extra) = 0;
  /// Adds a two-state button: `iconChecked` while ticked, `iconUnchecked`
  /// otherwise; it starts not ticked.
  virtual bool AddCheckButton(int id, int iconChecked, int iconUnchecked) = 0;
  virtual bool SetButtonEnabled(int id, bool enabled) = 0;
  virtual bool GetButtonEnabled(int id) = 0;
  virtual bool SetButtonChecked(int id, bool checked) = 0;
  virtual bool GetButtonChecked(int id) = 0;
  virtual bool SetButtonTip(int id, const std::wstring& tip) = 0;
  /// The file whose icons the button's icon number counts in (empty: the
  /// host's own icons).
  virtual bool SetButtonIconFile(int id, const std::wstring& file) = 0;
  virtual std::vector<PropertyButton> GetButtonList() = 0;

 protected:
  ~IPropertyButtons() = default;
};

/// The parameters of a process: its panel.
class IProcessParam : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProcessParam;
  static constexpr const char* Name = "IProcessParam";
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual std::wstring GetCaption() = 0;
  /// The panel's setting that follows its caption (pinned to the view).
  virtual void SetPinned(bool pinned) = 0;
  virtual bool GetPinned() = 0;
  /// The kind of the panel's standard toolbar (`SpecPropertyToolBarEnum`,
  /// 0 to 13); false for another value, which leaves the kind as it was.
  virtual bool SetToolBarType(int type) = 0;
  virtual int GetToolBarType() = 0;
  /// Adds an extra toolbar button: the command id it reports, its icon in
  /// the icon file `iconFile` (the host's icons when empty) and its tip.
  virtual bool AddToolBarButton(int id, int icon, const std::wstring& tip,
                                const std::wstring& iconFile) = 0;
  /// The extra toolbar buttons, then the standard buttons the host has
  /// reported a state for.
  virtual std::vector<PropertyButton> GetToolBarButtons() = 0;
  /// The panel's tabs.
  virtual IPropertyTabsPtr GetPropertyTabs() = 0;
  /// The event source of the panel.
  virtual IPropertiesManagerEventsPtr GetPropertiesManagerEvents() = 0;
};

/// The tabs of a panel. A panel has its default tab (index 0) from the
/// start; `Add` appends tabs after it.
class IPropertyTabs : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyTabs;
  static constexpr const char* Name = "IPropertyTabs";
  virtual int GetCount() = 0;
  /// The default tab.
  virtual IPropertyTabPtr GetDefaultTab() = 0;
  /// The tab at `index` (from 0); none out of range.
  virtual IPropertyTabPtr GetItem(int index) = 0;
  /// A new tab with the caption, after the others.
  virtual IPropertyTabPtr Add(const std::wstring& caption) = 0;
};

/// One tab of a panel.
class IPropertyTab : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyTab;
  static constexpr const char* Name = "IPropertyTab";
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual std::wstring GetCaption() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() = 0;
  /// The tab's setting (kept as given).
  virtual void SetTabSetting(int value) = 0;
  virtual int GetTabSetting() = 0;
  /// The controls of the tab.
  virtual IPropertyControlsPtr GetPropertyControls() = 0;
};

/// The controls of a tab, in the order they were added.
class IPropertyControls : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyControls;
  static constexpr const char* Name = "IPropertyControls";
  /// A new control of the kind (`ControlTypeEnum`) at the end of the tab;
  /// none for a kind the host does not have.
  virtual IPropertyControlPtr Add(int type) = 0;
  virtual int GetCount() = 0;
  virtual IPropertyControlPtr GetItem(int index) = 0;
};

/// What every control has. A control answers the interfaces of its kind:
/// edits (2, 3, 4) and the edit with a check box (29) `IPropertyEdit`,
/// the spin edit (14) `IPropertySpinEdit`, the check box (8)
/// `IPropertyCheckBox`, the lists (5, 6, 7) `IPropertyList`, the edit list
/// (18) `IPropertyEditList`, and so on.
class IPropertyControl : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyControl;
  static constexpr const char* Name = "IPropertyControl";
  virtual int GetControlType() = 0;
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual std::wstring GetCaption() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool GetReadOnly() = 0;
  /// Width in the panel's units; 0 for the host's default.
  virtual void SetWidth(int width) = 0;
  virtual int GetWidth() = 0;
  /// Whether the caption shows as a hyperlink.
  virtual void SetNameHyperLink(bool hyperLink) = 0;
  virtual bool GetNameHyperLink() = 0;
  /// The control's own button bar (made on first use).
  virtual IPropertyToolBarPtr GetButtons() = 0;
  /// The compound control this one is a part of (the point control of a
  /// coordinate field); none for others.
  virtual IPropertyControlPtr GetOwnerControl() = 0;
  /// The hint the panel shows for the control (kept as given).
  virtual void SetHint(const std::wstring& hint) = 0;
  virtual std::wstring GetHint() = 0;
};

/// An edit of a real, an integer or a text; also a coordinate field of a
/// point control and the edit part of an edit with a check box.
class IPropertyEdit : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyEdit;
  static constexpr const char* Name = "IPropertyEdit";
  virtual void SetRealValue(double value) = 0;
  virtual double GetRealValue() = 0;
  virtual void SetIntValue(int value) = 0;
  virtual int GetIntValue() = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::wstring GetText() = 0;
  /// The check state of a selection field (`CheckStateEnum`).
  virtual void SetCheckState(int state) = 0;
  virtual int GetCheckState() = 0;
};

/// An integer spin edit.
class IPropertySpinEdit : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertySpinEdit;
  static constexpr const char* Name = "IPropertySpinEdit";
  virtual void SetValue(int value) = 0;
  virtual int GetValue() = 0;
  virtual void SetRange(double min, double max) = 0;
  virtual void GetRange(double& min, double& max) = 0;
};

/// A check box.
class IPropertyCheckBox : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyCheckBox;
  static constexpr const char* Name = "IPropertyCheckBox";
  virtual void SetChecked(bool checked) = 0;
  virtual bool GetChecked() = 0;
  /// `zrCheckBoxVisualStyleEnum`, 0 to 2; false for another value.
  virtual bool SetVisualStyle(int style) = 0;
  virtual int GetVisualStyle() = 0;
};

/// A list of integers, reals or texts with a current item.
class IPropertyList : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyList;
  static constexpr const char* Name = "IPropertyList";
  /// Replaces the items (numbers are shown in their shortest form).
  virtual void SetItems(const std::vector<std::wstring>& items) = 0;
  virtual void SetIntItems(const std::vector<int>& items) = 0;
  virtual void SetRealItems(const std::vector<double>& items) = 0;
  virtual void RemoveAllItems() = 0;
  virtual int GetItemCount() = 0;
  virtual std::wstring GetItem(int index) = 0;
  /// The current item: an index, or -1 for none; false out of range.
  virtual bool SetCurrentItem(int index) = 0;
  virtual int GetCurrentItem() = 0;
  /// The current item's text; empty for none.
  virtual std::wstring GetCurrentText() = 0;
  /// The index of the first item with the text; -1 when there is none.
  virtual int IndexOf(const std::wstring& text) = 0;
  /// The list's three settings (index 1 to 3), kept as given.
  virtual bool SetListSetting(int index, int value) = 0;
  virtual int GetListSetting(int index) = 0;
};

/// A list of rows that the user selects and that the library fills (the
/// objects picked into a selection field); it is a selection field.
class IPropertyEditList : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyEditList;
  static constexpr const char* Name = "IPropertyEditList";
  /// Appends a row; answers its index.
  virtual int AddRow(const std::wstring& text) = 0;
  virtual bool RemoveRow(int index) = 0;
  virtual void RemoveAllRows() = 0;
  virtual int GetRowCount() = 0;
  virtual std::wstring GetRowText(int index) = 0;
  virtual bool SetRowSelected(int index, bool selected) = 0;
  virtual bool GetRowSelected(int index) = 0;
  virtual bool SetRowChecked(int index, bool checked) = 0;
  virtual bool GetRowChecked(int index) = 0;
  virtual void SetCheckState(int state) = 0;
  virtual int GetCheckState() = 0;
  /// The list's settings (index 1 and 2), kept as given.
  virtual bool SetListSetting(int index, int value) = 0;
  virtual int GetListSetting(int index) = 0;
};

/// An edit with a check box: a field for one picked object.
class IPropertyEditCheckBox : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyEditCheckBox;
  static constexpr const char* Name = "IPropertyEditCheckBox";
  /// The prompt shown while the field waits for a pick.
  virtual void SetPrompt(const std::wstring& prompt) = 0;
  virtual std::wstring GetPrompt() = 0;
  /// The check-box part's two switches (index 1 and 2).
  virtual bool SetSwitch(int index, bool on) = 0;
  virtual bool GetSwitch(int index) = 0;
};

/// A point: three coordinate fields, each an `IPropertyEdit` control.
class IPropertyPoint3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyPoint3D;
  static constexpr const char* Name = "IPropertyPoint3D";
  /// Coordinate field 0 (x), 1 (y) or 2 (z); none otherwise.
  virtual IPropertyEditPtr GetCoordinate(int index) = 0;
  virtual bool SetCoordinateCheckState(int index, int state) = 0;
  virtual int GetCoordinateCheckState(int index) = 0;
};

/// A grid of cells.
class IPropertyGrid : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyGrid;
  static constexpr const char* Name = "IPropertyGrid";
  virtual void SetColumnCount(int count) = 0;
  virtual int GetColumnCount() = 0;
  virtual void SetRowCount(int count) = 0;
  virtual int GetRowCount() = 0;
  virtual void SetFixedColumns(int count) = 0;
  virtual int GetFixedColumns() = 0;
  virtual void SetFixedRows(int count) = 0;
  virtual int GetFixedRows() = 0;
  virtual void SetHeight(int height) = 0;
  virtual int GetHeight() = 0;
};

/// A box that shows a picture (a drawing group).
class IPropertySlideBox : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertySlideBox;
  static constexpr const char* Name = "IPropertySlideBox";
  virtual void SetPicture(IDrawingGroup* group) = 0;
  virtual IDrawingGroupPtr GetPicture() = 0;
  virtual void SetSlideSetting(int value) = 0;
  virtual int GetSlideSetting() = 0;
};

/// A file-name field.
class IPropertyFileName : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyFileName;
  static constexpr const char* Name = "IPropertyFileName";
  virtual void SetFileName(const std::wstring& file) = 0;
  virtual std::wstring GetFileName() = 0;
};

/// A colour field (0xBBGGRR).
class IPropertyColor : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertyColor;
  static constexpr const char* Name = "IPropertyColor";
  virtual void SetColor(int color) = 0;
  virtual int GetColor() = 0;
};

/// A separator line with an optional caption.
class IPropertySeparator : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPropertySeparator;
  static constexpr const char* Name = "IPropertySeparator";
  virtual void SetSeparatorType(int type) = 0;
  virtual int GetSeparatorType() = 0;
};

/// A group of push, check or radio buttons.
class IPropertyMultiButton : public IZrUnknown, public IPropertyButtons {
 public:
  static constexpr IID Iid = iid::IPropertyMultiButton;
  static constexpr const char* Name = "IPropertyMultiButton";
  /// `ButtonTypeEnum`, 0 to 2; false for another value.
  virtual bool SetButtonType(int type) = 0;
  virtual int GetButtonType() = 0;
};

/// A toolbar: a control's own button bar.
class IPropertyToolBar : public IZrUnknown, public IPropertyButtons {
 public:
  static constexpr IID Iid = iid::IPropertyToolBar;
  static constexpr const char* Name = "IPropertyToolBar";
};

}  // namespace zrapi
