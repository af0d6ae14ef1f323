// Private to the headless host: process parameters, tabs and controls.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/zrapi/process/EventsImpl.h"
#include "platform/zrapi/Process.h"
#include "platform/zrapi/PropertyManager.h"

namespace zrapi::detail {

// Declares the host's objects behind a process page. The parameter object holds a tabs object,
// which lists tabs; a tab holds a controls object, which lists controls, and one control class
// stands for every kind of control. Process code reaches the tree through the interface methods,
// while host code uses the inline accessors that return concrete types. A script's ControlRef is
// resolved to a control by Find on the parameter object, and the user's input then enters through
// TakeUserValue, SelectRowsOnly, UserSelect and UserCheck.
class TabsObject;
class TabObject;
class ControlsObject;
class ControlObject;
class ToolBarObject;

/// The buttons of a toolbar or button group.
struct ButtonList {
  // Buttons are stored by value, so a pointer or reference to one of them stops being valid when a
  // later insertion makes the vector reallocate.
  std::vector<PropertyButton> List;
  PropertyButton* Find(int id);
  bool Add(PropertyButton b);
};

class ProcessParamObject final : public Object<IProcessParam> {
 public:
  explicit ProcessParamObject(std::shared_ptr<HostState> host);
  // Out of line because TabsObject is only forward-declared at this point, and the member cleanup
  // of tabs_ is better compiled where the type is complete.
  ~ProcessParamObject() override;
  void SetCaption(const std::wstring& caption) override;
  std::wstring GetCaption() override;
  void SetPinned(bool pinned) override;
  bool GetPinned() override;
  bool SetToolBarType(int type) override;
  int GetToolBarType() override;
  bool AddToolBarButton(int id, int icon, const std::wstring& tip, const std::wstring& iconFile) override;
  std::vector<PropertyButton> GetToolBarButtons() override;
  IPropertyTabsPtr GetPropertyTabs() override;
  IPropertiesManagerEventsPtr GetPropertiesManagerEvents() override;

  // Events() and Tabs() dereference their Ref without a check, so both members must be filled
  // before either accessor is used.
  PropertyManagerEventsObject& Events() { return *events_; }
  TabsObject& Tabs() { return *tabs_; }
  // Gives a reference to the live field, where GetCaption returns a copy; a later SetCaption shows
  // through it, and it must not outlive this object.
  const std::wstring& Caption() const { return caption_; }
  /// The state of the toolbar button `id` (an extra one, or a standard one
  /// made on first use).
  PropertyButton& ToolBarButton(int id);
  /// The control a script names; null when there is none.
  ControlObject* Find(const ControlRef& ref);

 private:
  std::wstring caption_;
  bool pinned_ = true;
  int toolBar_ = pnEnterEscHelp;
  // Two lists for the two kinds that ToolBarButton tells apart. Since a lookup there can create a
  // standard button, a reference it returned earlier may not survive the next call.
  ButtonList extra_, standard_;
  Ref<TabsObject> tabs_;
  Ref<PropertyManagerEventsObject> events_;
};

class TabsObject final : public Object<IPropertyTabs> {
 public:
  explicit TabsObject(std::shared_ptr<HostState> host);
  int GetCount() override;
  IPropertyTabPtr GetDefaultTab() override;
  IPropertyTabPtr GetItem(int index) override;
  IPropertyTabPtr Add(const std::wstring& caption) override;
  // This is the live vector, not a snapshot: adding a tab while looping over it can invalidate the
  // loop's iterators.
  const std::vector<Ref<TabObject>>& List() const { return tabs_; }

 private:
  std::vector<Ref<TabObject>> tabs_;
};

class TabObject final : public Object<IPropertyTab> {
 public:
  explicit TabObject(std::shared_ptr<HostState> host);
  void SetCaption(const std::wstring& caption) override;
  std::wstring GetCaption() override;
  void SetVisible(bool visible) override;
  bool GetVisible() override;
  void SetTabSetting(int value) override;
  int GetTabSetting() override;
  IPropertyControlsPtr GetPropertyControls() override;
  // Dereferences controls_ unchecked, so the controls object has to exist for as long as the tab
  // can be reached.
  ControlsObject& Controls() { return *controls_; }
  const std::wstring& Caption() const { return caption_; }

 private:
  std::wstring caption_;
  bool visible_ = true;
  int setting_ = 0;
  Ref<ControlsObject> controls_;
};

// Inherits the base constructors because its one field, an empty vector, needs no set-up, unlike
// the tab, which has an object of its own to hold.
class ControlsObject final : public Object<IPropertyControls> {
 public:
  using Object::Object;
  IPropertyControlPtr Add(int type) override;
  int GetCount() override;
  IPropertyControlPtr GetItem(int index) override;
  const std::vector<Ref<ControlObject>>& List() const { return controls_; }

 private:
  std::vector<Ref<ControlObject>> controls_;
};

/// A control of any kind; it answers the interfaces of its kind.
class ControlObject final
    : public Object<IPropertyControl, IPropertyEdit, IPropertySpinEdit, IPropertyCheckBox, IPropertyList,
                    IPropertyEditList, IPropertyEditCheckBox, IPropertyPoint3D, IPropertyGrid,
                    IPropertySlideBox, IPropertyFileName, IPropertyColor, IPropertySeparator,
                    IPropertyMultiButton> {
 public:
  /// A control of `type`; `owner` is the point control of a coordinate field.
  ControlObject(std::shared_ptr<HostState> host, int type, ControlObject* owner = nullptr);
  ~ControlObject() override;
  // Static, so a type code can be tested before a control is built from it.
  static bool KnownType(int type);

  // IPropertyControl
  int GetControlType() override;
  void SetCaption(const std::wstring& caption) override;
  std::wstring GetCaption() override;
  void SetEnabled(bool enabled) override;
  bool GetEnabled() override;
  void SetVisible(bool visible) override;
  bool GetVisible() override;
  void SetReadOnly(bool readOnly) override;
  bool GetReadOnly() override;
  void SetWidth(int width) override;
  int GetWidth() override;
  void SetNameHyperLink(bool hyperLink) override;
  bool GetNameHyperLink() override;
  IPropertyToolBarPtr GetButtons() override;
  IPropertyControlPtr GetOwnerControl() override;
  void SetHint(const std::wstring& hint) override;
  std::wstring GetHint() override;
  // IPropertyEdit
  void SetRealValue(double value) override;
  double GetRealValue() override;
  void SetIntValue(int value) override;
  int GetIntValue() override;
  void SetText(const std::wstring& text) override;
  std::wstring GetText() override;
  void SetCheckState(int state) override;
  int GetCheckState() override;
  // IPropertySpinEdit
  void SetValue(int value) override;
  int GetValue() override;
  void SetRange(double min, double max) override;
  void GetRange(double& min, double& max) override;
  // IPropertyCheckBox
  void SetChecked(bool checked) override;
  bool GetChecked() override;
  bool SetVisualStyle(int style) override;
  int GetVisualStyle() override;
  // IPropertyList
  void SetItems(const std::vector<std::wstring>& items) override;
  void SetIntItems(const std::vector<int>& items) override;
  void SetRealItems(const std::vector<double>& items) override;
  void RemoveAllItems() override;
  int GetItemCount() override;
  std::wstring GetItem(int index) override;
  bool SetCurrentItem(int index) override;
  int GetCurrentItem() override;
  std::wstring GetCurrentText() override;
  int IndexOf(const std::wstring& text) override;
  bool SetListSetting(int index, int value) override;
  int GetListSetting(int index) override;
  // IPropertyEditList
  int AddRow(const std::wstring& text) override;
  bool RemoveRow(int index) override;
  void RemoveAllRows() override;
  // One override serves each base interface that declares this signature, so the body cannot tell
  // from the call which interface was used; it has to go by the control's own state.
  int GetRowCount() override;
  std::wstring GetRowText(int index) override;
  bool SetRowSelected(int index, bool selected) override;
  bool GetRowSelected(int index) override;
  bool SetRowChecked(int index, bool checked) override;
  bool GetRowChecked(int index) override;
  // IPropertyEditCheckBox
  void SetPrompt(const std::wstring& prompt) override;
  std::wstring GetPrompt() override;
  bool SetSwitch(int index, bool on) override;
  bool GetSwitch(int index) override;
  // IPropertyPoint3D
  IPropertyEditPtr GetCoordinate(int index) override;
  bool SetCoordinateCheckState(int index, int state) override;
  int GetCoordinateCheckState(int index) override;
  // IPropertyGrid
  void SetColumnCount(int count) override;
  int GetColumnCount() override;
  void SetRowCount(int count) override;  // GetRowCount: the grid's rows, or an edit list's
  void SetFixedColumns(int count) override;
  int GetFixedColumns() override;
  void SetFixedRows(int count) override;
  int GetFixedRows() override;
  void SetHeight(int height) override;
  int GetHeight() override;
  // IPropertySlideBox
  void SetPicture(IDrawingGroup* group) override;
  IDrawingGroupPtr GetPicture() override;
  void SetSlideSetting(int value) override;
  int GetSlideSetting() override;
  // IPropertyFileName
  void SetFileName(const std::wstring& file) override;
  std::wstring GetFileName() override;
  // IPropertyColor
  void SetColor(int color) override;
  int GetColor() override;
  // IPropertySeparator
  void SetSeparatorType(int type) override;
  int GetSeparatorType() override;
  // IPropertyMultiButton
  bool SetButtonType(int type) override;
  int GetButtonType() override;
  bool AddButton(int id, int icon, int extra) override;
  bool AddCheckButton(int id, int iconChecked, int iconUnchecked) override;
  bool SetButtonEnabled(int id, bool enabled) override;
  bool GetButtonEnabled(int id) override;
  bool SetButtonChecked(int id, bool checked) override;
  bool GetButtonChecked(int id) override;
  bool SetButtonTip(int id, const std::wstring& tip) override;
  bool SetButtonIconFile(int id, const std::wstring& file) override;
  std::vector<PropertyButton> GetButtonList() override;

  int Type() const { return type_; }
  const std::wstring& Caption() const { return caption_; }
  // Valid indexes are 0 to 2, the size of coordinates_ and the same range the script parser
  // accepts as a field suffix.
  ControlObject* Coordinate(int index) const;
  /// Takes the value a user typed or chose, as text, in the form of the
  /// control's kind; false when the text is no value of that kind.
  bool TakeUserValue(const std::wstring& text);
  /// The rows of an edit list the user selects: exactly `rows`.
  bool SelectRowsOnly(const std::vector<int>& rows);
  /// Items of a list or rows of an edit list the user selects or checks.
  bool UserSelect(int index, bool select);
  bool UserCheck(int index, bool check);
  /// A list whose chosen item is its value, and that item (-1: none).
  bool IsChoiceList() const {
    // Tests the type code alone, so an edit list does not count even though it also has rows to
    // select.
    return type_ == zrControlListInt || type_ == zrControlListReal || type_ == zrControlListStr;
  }
  // The type test hides whatever current_ holds in other kinds, so callers need no check of their
  // own: an integer list with current_ at 2 gives 2, an edit box gives -1.
  int CurrentItem() const { return IsChoiceList() ? current_ : -1; }

 protected:
  // The class derives from all the control interfaces, so its C++ type cannot say which of them a
  // given control supports; that is decided here, per interface id.
  bool Offers(IID id) override;

 private:
  struct Row {
    std::wstring Text;
    // Two independent flags: a row can be checked without being selected, and the other way round.
    bool Selected = false, Checked = false;
  };
  int RowCount() const { return static_cast<int>(rows_.size()); }

  int type_;
  // A plain back pointer that does not keep the owner alive. The owner holds its fields in
  // coordinates_, so an owning pointer here would close a cycle. It is null for a control that is
  // not a coordinate field.
  ControlObject* owner_;
  std::wstring caption_, hint_;
  bool enabled_ = true, visible_ = true, readOnly_ = false, hyperLink_ = false;
  int width_ = 0;
  // Real, integer, text and spin values have separate fields, so writing one leaves the others
  // unchanged unless the writing method updates them too.
  double real_ = 0;
  int int_ = 0;
  std::wstring text_;
  int checkState_ = zrCheckUndefined;
  int spin_ = 0;
  // Both bounds start at 0, so before SetRange the stored range spans nothing; code that limits a
  // value to it must take that into account.
  double min_ = 0, max_ = 0;
  bool checked_ = false;
  int style_ = zrCheckBoxDefault;
  // Items are held as text whichever setter supplied them; there is no second store for integer or
  // real items.
  std::vector<std::wstring> items_;
  // -1 means that nothing is chosen; 0 is a real choice, the first item.
  int current_ = -1;
  // The braces zero the four settings. Indexing a std::array with [] is unchecked, so an index
  // from a caller must be tested against 0 to 3 first.
  std::array<int, 4> listSettings_{};
  std::vector<Row> rows_;
  std::wstring prompt_;
  std::array<bool, 3> switches_{};
  // Holds the coordinate fields of a point control, which are controls themselves and point back
  // through owner_.
  std::array<Ref<ControlObject>, 3> coordinates_;
  // gridRows_ is a bare count, kept apart from the rows_ of an edit list, so GetRowCount has two
  // sources to choose between.
  int gridColumns_ = 0, gridRows_ = 0, fixedColumns_ = 0, fixedRows_ = 0, height_ = 0;
  IDrawingGroupPtr picture_;
  int slideSetting_ = 0;
  std::wstring fileName_;
  int color_ = 0;
  int separatorType_ = 0;
  int buttonType_ = zrPushButton;
  // The control's own buttons. A tool bar keeps its buttons in its own list, so the same id can
  // stand in both without a clash.
  ButtonList buttons_;
  Ref<ToolBarObject> bar_;
};

// Repeats the button methods of the multi-button control over a ButtonList of its own, and holds
// no pointer back to a control.
class ToolBarObject final : public Object<IPropertyToolBar> {
 public:
  using Object::Object;
  bool AddButton(int id, int icon, int extra) override;
  bool AddCheckButton(int id, int iconChecked, int iconUnchecked) override;
  bool SetButtonEnabled(int id, bool enabled) override;
  bool GetButtonEnabled(int id) override;
  bool SetButtonChecked(int id, bool checked) override;
  bool GetButtonChecked(int id) override;
  bool SetButtonTip(int id, const std::wstring& tip) override;
  bool SetButtonIconFile(int id, const std::wstring& file) override;
  std::vector<PropertyButton> GetButtonList() override;

 private:
  ButtonList buttons_;
};

}  // namespace zrapi::detail
