// Process parameters, tabs and controls of the property manager.
#include "platform/zrapi/process/PropertyManagerImpl.h"

#include <charconv>
#include <cmath>

#include "platform/zrapi/documents/DocumentsImpl.h"

namespace zrapi::detail {

namespace {

// These overloads let the property and button macros write J(v) whatever the type of the value. A
// bare wide string literal would pick the bool overload, because a pointer converts to bool before
// it converts to std::wstring, so pass a std::wstring.
std::string J(const std::wstring& v) { return JournalText(v); }
std::string J(int v) { return JournalNumber(v); }
std::string J(double v) { return JournalNumber(v); }
std::string J(bool v) { return JournalBool(v); }

// Accepts only a text that is a decimal integer from its first character to its last. "-12"
// passes, while "", " 12", "+12", "12abc" and a number too large for int are refused. Use v only
// after a true result: "12abc" returns false but has already put 12 into v.
bool ParseInt(const std::wstring& w, int& v) {
  std::string s = ToUtf8(w);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// Reads a real number with either a comma or a dot as the decimal sign, independent of the locale:
// "2,5" gives 2.5. A text with both, such as "1,234.5", becomes "1.234.5"; parsing stops at the
// second dot and the text is refused.
bool ParseReal(const std::wstring& w, double& v) {
  std::string s = ToUtf8(w);
  for (char& c : s)
    if (c == ',') c = '.';
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing characters. std::from_chars also reads "inf" and "nan", so
  // isfinite is needed to keep them out of the stored values.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

}  // namespace

// A stored property: a setter and a getter, both journalled.
#define ZR_PROPERTY(Class, Iface, Prop, Type, member)                   \
  void Class::Set##Prop(Type v) {                                       \
    Rec(Iface::Name, "Set" #Prop, {J(v)});                              \
    member = v;                                                         \
  }                                                                     \
  std::remove_cvref_t<Type> Class::Get##Prop() {                        \
    std::size_t e = Rec(Iface::Name, "Get" #Prop);                      \
    Result(e, J(member));                                               \
    return member;                                                      \
  }

// ----------------------------------------------------------------- buttons

PropertyButton* ButtonList::Find(int id) {
  // A linear search in insertion order. The pointer leads into the vector itself, so it can dangle
  // after the next Add; use it at once and don't keep it.
  for (PropertyButton& b : List)
    if (b.Id == id) return &b;
  return nullptr;
}

// Keeps ids unique within one list: a second button with the same id is refused and the first one
// stays as it was. Find relies on this to have one answer per id.
bool ButtonList::Add(PropertyButton b) {
  if (Find(b.Id)) return false;
  List.push_back(std::move(b));
  return true;
}

// The button operations of a class with a `ButtonList buttons_`.
#define ZR_BUTTONS(Class, Iface)                                                          \
  bool Class::AddButton(int id, int icon, int extra) {                                    \
    std::size_t e = Rec(Iface::Name, "AddButton", {J(id), J(icon), J(extra)});           \
    PropertyButton b;                                                                     \
    b.Id = id;                                                                            \
    b.Icon = icon;                                                                        \
    b.Extra = extra;                                                                      \
    bool ok = buttons_.Add(b);                                                            \
    Result(e, J(ok));                                                                     \
    return ok;                                                                            \
  }                                                                                       \
  bool Class::AddCheckButton(int id, int iconChecked, int iconUnchecked) {                \
    std::size_t e = Rec(Iface::Name, "AddCheckButton", {J(id), J(iconChecked), J(iconUnchecked)}); \
    PropertyButton b;                                                                     \
    b.Id = id;                                                                            \
    b.Icon = iconChecked;                                                                 \
    b.IconUnchecked = iconUnchecked;                                                      \
    b.TwoState = true;                                                                    \
    bool ok = buttons_.Add(b);                                                            \
    Result(e, J(ok));                                                                     \
    return ok;                                                                            \
  }                                                                                       \
  bool Class::SetButtonEnabled(int id, bool on) {                                         \
    std::size_t e = Rec(Iface::Name, "SetButtonEnabled", {J(id), J(on)});                 \
    PropertyButton* b = buttons_.Find(id);                                                \
    if (b) b->Enabled = on;                                                               \
    else Result(e, "no such button");                                                     \
    return b != nullptr;                                                                  \
  }                                                                                       \
  bool Class::GetButtonEnabled(int id) {                                                  \
    Rec(Iface::Name, "GetButtonEnabled", {J(id)});                                        \
    PropertyButton* b = buttons_.Find(id);                                                \
    return b && b->Enabled;                                                               \
  }                                                                                       \
  bool Class::SetButtonChecked(int id, bool on) {                                         \
    std::size_t e = Rec(Iface::Name, "SetButtonChecked", {J(id), J(on)});                 \
    PropertyButton* b = buttons_.Find(id);                                                \
    if (b) b->Checked = on;                                                               \
    else Result(e, "no such button");                                                     \
    return b != nullptr;                                                                  \
  }                                                                                       \
  bool Class::GetButtonChecked(int id) {                                                  \
    Rec(Iface::Name, "GetButtonChecked", {J(id)});                                        \
    PropertyButton* b = buttons_.Find(id);                                                \
    return b && b->Checked;                                                               \
  }                                                                                       \
  bool Class::SetButtonTip(int id, const std::wstring& tip) {                             \
    std::size_t e = Rec(Iface::Name, "SetButtonTip", {J(id), J(tip)});                    \
    PropertyButton* b = buttons_.Find(id);                                                \
    if (b) b->Tip = tip;                                                                  \
    else Result(e, "no such button");                                                     \
    return b != nullptr;                                                                  \
  }                                                                                       \
  bool Class::SetButtonIconFile(int id, const std::wstring& file) {                       \
    std::size_t e = Rec(Iface::Name, "SetButtonIconFile", {J(id), J(file)});              \
    PropertyButton* b = buttons_.Find(id);                                                \
    if (b) b->IconFile = file;                                                            \
    else Result(e, "no such button");                                                     \
    return b != nullptr;                                                                  \
  }                                                                                       \
  std::vector<PropertyButton> Class::GetButtonList() {                                    \
    Rec(Iface::Name, "GetButtonList");                                                    \
    return buttons_.List;                                                                 \
  }

// A control and a tool bar each get the same operations over a buttons_ list of their own. The
// setters return false and journal "no such button" for an unknown id. The Enabled and Checked
// getters return false both for an unknown id and for a flag that is off, so their result alone
// can't tell the two apart. GetButtonList returns a copy, so editing it changes no button.
ZR_BUTTONS(ControlObject, IPropertyMultiButton)
ZR_BUTTONS(ToolBarObject, IPropertyToolBar)
#undef ZR_BUTTONS

// ------------------------------------------------------- process parameters

ProcessParamObject::ProcessParamObject(std::shared_ptr<HostState> host) : Object(std::move(host)) {
  // The host parameter has been moved into the base by now and is empty, so the children take the
  // pointer from HostPtr(). Both children are made once here, which is why GetPropertyTabs and
  // GetPropertiesManagerEvents hand out the same object at each call.
  tabs_ = Make<TabsObject>(HostPtr());
  events_ = Make<PropertyManagerEventsObject>(HostPtr());
}

ProcessParamObject::~ProcessParamObject() = default;

// Each ZR_PROPERTY line defines a setter that journals the value and stores it unchecked, and a
// getter that journals what it returns. The getter strips const and the reference from the type,
// so a string property comes back as a copy. A property whose values need a check is written out
// by hand, as SetToolBarType is.
ZR_PROPERTY(ProcessParamObject, IProcessParam, Caption, const std::wstring&, caption_)
ZR_PROPERTY(ProcessParamObject, IProcessParam, Pinned, bool, pinned_)

bool ProcessParamObject::SetToolBarType(int type) {
  std::size_t e = Rec(Kind, "SetToolBarType", {J(type)});
  // The test takes every number between the two named constants as a valid type, so it depends on
  // their order. A refused type leaves toolBar_ as it was.
  if (type < pnUnknown || type > pnEnterEscSearchPrevNextHelp) {
    Result(e, "false (no such toolbar)");
    return false;
  }
  toolBar_ = type;
  return true;
}

int ProcessParamObject::GetToolBarType() {
  Rec(Kind, "GetToolBarType");
  return toolBar_;
}

bool ProcessParamObject::AddToolBarButton(int id, int icon, const std::wstring& tip, const std::wstring& iconFile) {
  std::size_t e = Rec(Kind, "AddToolBarButton", {J(id), J(icon), J(tip), J(iconFile)});
  // Any mode but Pass ends the call here, before extra_ is touched, so an injected failure leaves
  // no half-added button.
  if (Injected(e, Kind, "AddToolBarButton") != FailMode::Pass) return false;
  PropertyButton b;
  b.Id = id;
  b.Icon = icon;
  b.Tip = tip;
  b.IconFile = iconFile;
  // Only ids already in extra_ count as duplicates here; standard_ is not searched.
  bool ok = extra_.Add(b);
  Result(e, J(ok));
  return ok;
}

std::vector<PropertyButton> ProcessParamObject::GetToolBarButtons() {
  Rec(Kind, "GetToolBarButtons");
  // Builds a new vector with the added buttons first and the standard ones after them, the same
  // order in which ToolBarButton searches. Changes to the result don't reach the stored buttons.
  std::vector<PropertyButton> r = extra_.List;
  r.insert(r.end(), standard_.List.begin(), standard_.List.end());
  return r;
}

IPropertyTabsPtr ProcessParamObject::GetPropertyTabs() {
  std::size_t e = Rec(Kind, "GetPropertyTabs");
  if (Injected(e, Kind, "GetPropertyTabs") != FailMode::Pass) return nullptr;
  return IPropertyTabsPtr(tabs_.Get());
}

IPropertiesManagerEventsPtr ProcessParamObject::GetPropertiesManagerEvents() {
  std::size_t e = Rec(Kind, "GetPropertiesManagerEvents");
  if (Injected(e, Kind, "GetPropertiesManagerEvents") != FailMode::Pass) return nullptr;
  return IPropertiesManagerEventsPtr(events_.Get());
}

// Finds a button by id or makes it on demand, so it has a result for any id. An added button wins
// over a standard one with the same id. A made button goes into standard_ and from then on shows
// up in GetToolBarButtons. The reference leads into a vector and may not outlive the next button
// added there.
PropertyButton& ProcessParamObject::ToolBarButton(int id) {
  if (PropertyButton* b = extra_.Find(id)) return *b;
  if (PropertyButton* b = standard_.Find(id)) return *b;
  PropertyButton b;
  b.Id = id;
  standard_.Add(b);
  // Add took a copy of b, so the stored button has to be looked up again; returning the local one
  // would leave a dangling reference. The lookup can't fail, since both searches above missed and
  // the id was therefore free in standard_.
  return *standard_.Find(id);
}

// Resolves a reference in one of two ways. With an empty Caption it uses Tab and Position as
// zero-based indexes; otherwise it ignores both and takes the first control with that caption, in
// tab order and then control order. Tab 0, Position 2, Field 1 means the second coordinate of the
// third control on the first tab. Null means nothing matched.
ControlObject* ProcessParamObject::Find(const ControlRef& ref) {
  ControlObject* c = nullptr;
  const auto& tabs = tabs_->List();
  if (ref.Caption.empty()) {
    if (ref.Tab >= 0 && ref.Tab < static_cast<int>(tabs.size())) {
      const auto& list = tabs[ref.Tab]->Controls().List();
      // An index out of range on either level leaves c null, which is the "not found" answer.
      if (ref.Position >= 0 && ref.Position < static_cast<int>(list.size())) c = list[ref.Position].Get();
    }
  } else {
    for (const auto& t : tabs) {
      for (const auto& k : t->Controls().List())
        if (k->Caption() == ref.Caption) {
          c = k.Get();
          break;
        }
      // The inner break leaves only the loop over one tab's controls. Without this second one, a
      // later tab with the same caption would replace the first match.
      if (c) break;
    }
  }
  // A Field of zero or more goes down to a coordinate. On a control that is not a 3D point, or
  // with a Field above 2, Coordinate gives null, so the whole lookup fails rather than falling
  // back to the parent. A negative Field means the control itself.
  if (c && ref.Field >= 0) c = c->Coordinate(ref.Field);
  return c;
}

// ---------------------------------------------------------------------- tabs

TabsObject::TabsObject(std::shared_ptr<HostState> host) : Object(std::move(host)) {
  // The list starts with one tab and Add only appends, so GetDefaultTab can take front() without a
  // check and the default tab keeps index 0.
  tabs_.push_back(Make<TabObject>(HostPtr()));
}

int TabsObject::GetCount() {
  std::size_t e = Rec(Kind, "GetCount");
  Result(e, J(static_cast<int>(tabs_.size())));
  return static_cast<int>(tabs_.size());
}

IPropertyTabPtr TabsObject::GetDefaultTab() {
  std::size_t e = Rec(Kind, "GetDefaultTab");
  if (Injected(e, Kind, "GetDefaultTab") != FailMode::Pass) return nullptr;
  return IPropertyTabPtr(tabs_.front().Get());
}

IPropertyTabPtr TabsObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {J(index)});
  if (Injected(e, Kind, "GetItem") != FailMode::Pass) return nullptr;
  // A bad index gives null without a result in the journal; only a found tab has its object
  // recorded.
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return nullptr;
  IPropertyTabPtr r(tabs_[index].Get());
  Result(e, JournalObject(r.Get()));
  return r;
}

IPropertyTabPtr TabsObject::Add(const std::wstring& caption) {
  std::size_t e = Rec(Kind, "Add", {J(caption)});
  if (Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  Ref<TabObject> t = Make<TabObject>(HostPtr());
  // SetCaption journals a call of its own. The result of Add is therefore written with e, the
  // value its own Rec returned, and not to whatever was recorded last.
  t->SetCaption(caption);
  tabs_.push_back(t);
  IPropertyTabPtr r(t.Get());
  Result(e, JournalObject(r.Get()));
  return r;
}

TabObject::TabObject(std::shared_ptr<HostState> host) : Object(std::move(host)) {
  // Each tab owns one list of controls for its whole life, so pointers from GetPropertyControls
  // all lead to the same list.
  controls_ = Make<ControlsObject>(HostPtr());
}

ZR_PROPERTY(TabObject, IPropertyTab, Caption, const std::wstring&, caption_)
ZR_PROPERTY(TabObject, IPropertyTab, Visible, bool, visible_)
ZR_PROPERTY(TabObject, IPropertyTab, TabSetting, int, setting_)

IPropertyControlsPtr TabObject::GetPropertyControls() {
  std::size_t e = Rec(Kind, "GetPropertyControls");
  if (Injected(e, Kind, "GetPropertyControls") != FailMode::Pass) return nullptr;
  return IPropertyControlsPtr(controls_.Get());
}

IPropertyControlPtr ControlsObject::Add(int type) {
  std::size_t e = Rec(Kind, "Add", {J(type)});
  if (Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  // Refusing unknown types before anything is made keeps the list free of controls that the type
  // switches below don't know.
  if (!ControlObject::KnownType(type)) {
    Result(e, "none (no such control)");
    return nullptr;
  }
  Ref<ControlObject> c = Make<ControlObject>(HostPtr(), type);
  controls_.push_back(c);
  // ControlObject implements many interfaces, so the cast names the one that is handed out.
  // Callers reach the others by interface id, subject to Offers.
  IPropertyControlPtr r(static_cast<IPropertyControl*>(c.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

int ControlsObject::GetCount() {
  std::size_t e = Rec(Kind, "GetCount");
  Result(e, J(static_cast<int>(controls_.size())));
  return static_cast<int>(controls_.size());
}

IPropertyControlPtr ControlsObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {J(index)});
  if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
  IPropertyControlPtr r(static_cast<IPropertyControl*>(controls_[index].Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

// ------------------------------------------------------------------ controls

ControlObject::ControlObject(std::shared_ptr<HostState> host, int type, ControlObject* owner)
    : Object(std::move(host)), type_(type), owner_(owner) {
  // A 3D point is built from three real-number edits, each with this control as its owner. The
  // children are of another type, so the construction stops after one level. For other types the
  // three slots stay empty, and Coordinate relies on that.
  if (type_ == zrControlPoint3D)
    for (auto& c : coordinates_) c = Make<ControlObject>(HostPtr(), zrControlEditReal, this);
}

// A caller may still hold a coordinate from GetCoordinate when the point goes away. owner_ is a
// plain pointer, so it is cleared here; otherwise GetOwnerControl on that coordinate would return
// a dead object. The null test covers the types that have no coordinates.
ControlObject::~ControlObject() {
  for (auto& c : coordinates_)
    if (c) c->owner_ = nullptr;
}

// The gate for ControlsObject::Add. A new control type has to be listed here to be creatable, in
// Offers to expose its own interface, and in TakeUserValue if the user can enter a value for it.
bool ControlObject::KnownType(int type) {
  switch (type) {
    case zrControlSeparator: case zrControlEditInt: case zrControlEditReal: case zrControlEditStr:
    case zrControlListInt: case zrControlListReal: case zrControlListStr: case zrControlCheckBox:
    case zrControlMultiButton: case zrControlGrid: case zrControlSlideBox: case zrControlSpinInt:
    case zrControlFileName: case zrControlColor: case zrControlEditList: case zrControlEditCheckBox:
    case zrControlPoint3D:
      return true;
    default:
      return false;
  }
}

// One class implements the interfaces of all control types, so this decides by type_ which of them
// a given control admits to. An edit with a check box is the one type that answers to two listed
// interfaces, IPropertyEdit and IPropertyEditCheckBox.
bool ControlObject::Offers(IID id) {
  switch (id) {
    case IPropertyEdit::Iid:
      return type_ == zrControlEditInt || type_ == zrControlEditReal || type_ == zrControlEditStr ||
             type_ == zrControlEditCheckBox;
    case IPropertySpinEdit::Iid: return type_ == zrControlSpinInt;
    case IPropertyCheckBox::Iid: return type_ == zrControlCheckBox;
    case IPropertyList::Iid:
      return type_ == zrControlListInt || type_ == zrControlListReal || type_ == zrControlListStr;
    case IPropertyEditList::Iid: return type_ == zrControlEditList;
    case IPropertyEditCheckBox::Iid: return type_ == zrControlEditCheckBox;
    case IPropertyPoint3D::Iid: return type_ == zrControlPoint3D;
    case IPropertyGrid::Iid: return type_ == zrControlGrid;
    case IPropertySlideBox::Iid: return type_ == zrControlSlideBox;
    case IPropertyFileName::Iid: return type_ == zrControlFileName;
    case IPropertyColor::Iid: return type_ == zrControlColor;
    case IPropertySeparator::Iid: return type_ == zrControlSeparator;
    case IPropertyMultiButton::Iid: return type_ == zrControlMultiButton;
    // An interface without a case is offered by every control. That suits the common ones, but a
    // new type-specific interface needs its own case or every control will claim it.
    default: return true;
  }
}

int ControlObject::GetControlType() {
  Rec(Kind, "GetControlType");
  return type_;
}

ZR_PROPERTY(ControlObject, IPropertyControl, Caption, const std::wstring&, caption_)
ZR_PROPERTY(ControlObject, IPropertyControl, Enabled, bool, enabled_)
ZR_PROPERTY(ControlObject, IPropertyControl, Visible, bool, visible_)
ZR_PROPERTY(ControlObject, IPropertyControl, ReadOnly, bool, readOnly_)
ZR_PROPERTY(ControlObject, IPropertyControl, Width, int, width_)
ZR_PROPERTY(ControlObject, IPropertyControl, NameHyperLink, bool, hyperLink_)
ZR_PROPERTY(ControlObject, IPropertyControl, Hint, const std::wstring&, hint_)

IPropertyToolBarPtr ControlObject::GetButtons() {
  std::size_t e = Rec(Kind, "GetButtons");
  if (Injected(e, Kind, "GetButtons") != FailMode::Pass) return nullptr;
  // The bar is made on first request and kept, so later calls return the same one. Its buttons are
  // separate from the control's own buttons_, which serve IPropertyMultiButton.
  if (!bar_) bar_ = Make<ToolBarObject>(HostPtr());
  return IPropertyToolBarPtr(bar_.Get());
}

IPropertyControlPtr ControlObject::GetOwnerControl() {
  Rec(Kind, "GetOwnerControl");
  // Null for a control placed directly on a tab, and also for a coordinate whose 3D point has been
  // destroyed.
  return IPropertyControlPtr(owner_ ? static_cast<IPropertyControl*>(owner_) : nullptr);
}

// RealValue, IntValue and Text are separate fields: setting one through the interface does not
// convert it into the others. TakeUserValue writes the same fields, so these getters also return
// what the user entered.
ZR_PROPERTY(ControlObject, IPropertyEdit, RealValue, double, real_)
ZR_PROPERTY(ControlObject, IPropertyEdit, IntValue, int, int_)
ZR_PROPERTY(ControlObject, IPropertyEdit, Text, const std::wstring&, text_)
ZR_PROPERTY(ControlObject, IPropertyEdit, CheckState, int, checkState_)
ZR_PROPERTY(ControlObject, IPropertySpinEdit, Value, int, spin_)

void ControlObject::SetRange(double min, double max) {
  // The limits are stored as given, in any order, and SetValue does not look at them. They take
  // effect in TakeUserValue, and there only while min is below max.
  Rec(IPropertySpinEdit::Name, "SetRange", {J(min), J(max)});
  min_ = min;
  max_ = max;
}

void ControlObject::GetRange(double& min, double& max) {
  Rec(IPropertySpinEdit::Name, "GetRange");
  min = min_;
  max = max_;
}

ZR_PROPERTY(ControlObject, IPropertyCheckBox, Checked, bool, checked_)

bool ControlObject::SetVisualStyle(int style) {
  std::size_t e = Rec(IPropertyCheckBox::Name, "SetVisualStyle", {J(style)});
  // As with the tool bar type, the check relies on the styles lying between these two constants; a
  // refused style keeps the old one.
  if (style < zrCheckBoxDefault || style > zrCheckBoxOptional) {
    Result(e, "false (no such style)");
    return false;
  }
  style_ = style;
  return true;
}

int ControlObject::GetVisualStyle() {
  Rec(IPropertyCheckBox::Name, "GetVisualStyle");
  return style_;
}

void ControlObject::SetItems(const std::vector<std::wstring>& items) {
  Rec(IPropertyList::Name, "SetItems", {std::to_string(items.size()) + " items"});
  items_ = items;
  // Keeps current_ either at -1 or at a valid index, which GetCurrentText relies on. The choice is
  // kept by position, not by text: with item 1 current, a new list of three keeps index 1 whatever
  // it now says, while index 4 would fall back to -1.
  if (current_ >= static_cast<int>(items_.size())) current_ = -1;
}

void ControlObject::SetIntItems(const std::vector<int>& items) {
  // Items are held as text whatever the list type, so the numbers are converted and passed on. The
  // journal shows this call as SetItems.
  std::vector<std::wstring> texts;
  for (int v : items) texts.push_back(std::to_wstring(v));
  SetItems(texts);
}

void ControlObject::SetRealItems(const std::vector<double>& items) {
  std::vector<std::wstring> texts;
  // Uses the journal's number format, so an item reads the same in the list as a number does in
  // the journal. User input for a list is compared with this text, not by numeric value.
  for (double v : items) texts.push_back(FromUtf8(JournalNumber(v)));
  SetItems(texts);
}

void ControlObject::RemoveAllItems() {
  Rec(IPropertyList::Name, "RemoveAllItems");
  items_.clear();
  // Has to go with the clear, or GetCurrentText would index into an empty vector.
  current_ = -1;
}

int ControlObject::GetItemCount() {
  Rec(IPropertyList::Name, "GetItemCount");
  return static_cast<int>(items_.size());
}

std::wstring ControlObject::GetItem(int index) {
  Rec(IPropertyList::Name, "GetItem", {J(index)});
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index] : std::wstring();
}

bool ControlObject::SetCurrentItem(int index) {
  std::size_t e = Rec(IPropertyList::Name, "SetCurrentItem", {J(index)});
  // -1 is accepted and means that no item is chosen.
  if (index < -1 || index >= static_cast<int>(items_.size())) {
    Result(e, "false (no such item)");
    return false;
  }
  current_ = index;
  return true;
}

int ControlObject::GetCurrentItem() {
  std::size_t e = Rec(IPropertyList::Name, "GetCurrentItem");
  Result(e, J(current_));
  return current_;
}

std::wstring ControlObject::GetCurrentText() {
  std::size_t e = Rec(IPropertyList::Name, "GetCurrentText");
  // Tests only for a negative index; the upper bound holds because the methods that shrink the
  // list also reset current_.
  std::wstring r = current_ >= 0 ? items_[current_] : std::wstring();
  Result(e, J(r));
  return r;
}

int ControlObject::IndexOf(const std::wstring& text) {
  std::size_t e = Rec(IPropertyList::Name, "IndexOf", {J(text)});
  int r = -1;
  // The loop ends at the first match, so of two equal items the lower index is returned. The
  // comparison is exact and blanks at the end count, unlike in TakeUserValue.
  for (std::size_t i = 0; i < items_.size() && r < 0; ++i)
    if (items_[i] == text) r = static_cast<int>(i);
  Result(e, J(r));
  return r;
}

bool ControlObject::SetListSetting(int index, int value) {
  std::size_t e = Rec(IPropertyList::Name, "SetListSetting", {J(index), J(value)});
  // Settings are numbered from 1 to 3 and the number is used directly as the array index, so
  // element 0 is not reachable from here.
  if (index < 1 || index > 3) {
    Result(e, "false (no such setting)");
    return false;
  }
  listSettings_[index] = value;
  return true;
}

int ControlObject::GetListSetting(int index) {
  Rec(IPropertyList::Name, "GetListSetting", {J(index)});
  // An unknown setting reads as 0, the same as a known one that holds 0.
  return index >= 1 && index <= 3 ? listSettings_[index] : 0;
}

int ControlObject::AddRow(const std::wstring& text) {
  std::size_t e = Rec(IPropertyEditList::Name, "AddRow", {J(text)});
  rows_.push_back({text});
  // The new row is the last one, so its index is the count less one: the first row added returns
  // 0.
  Result(e, J(RowCount() - 1));
  return RowCount() - 1;
}

bool ControlObject::RemoveRow(int index) {
  std::size_t e = Rec(IPropertyEditList::Name, "RemoveRow", {J(index)});
  if (index < 0 || index >= RowCount()) {
    Result(e, "false (no such row)");
    return false;
  }
  // The rows behind it move down by one, so indexes kept by a caller go stale. After row 1 of four
  // is removed, the former rows 2 and 3 are rows 1 and 2. To remove several, go from the highest
  // index down.
  rows_.erase(rows_.begin() + index);
  return true;
}

void ControlObject::RemoveAllRows() {
  Rec(IPropertyEditList::Name, "RemoveAllRows");
  rows_.clear();
}

int ControlObject::GetRowCount() {
  // The grid and the edit list both declare this method, and one body serves them. The control
  // type chooses the count and the interface name in the journal: a grid returns the number set by
  // SetRowCount, an edit list the number of rows it really holds.
  bool grid = type_ == zrControlGrid;
  std::size_t e = Rec(grid ? IPropertyGrid::Name : IPropertyEditList::Name, "GetRowCount");
  int r = grid ? gridRows_ : RowCount();
  Result(e, J(r));
  return r;
}

std::wstring ControlObject::GetRowText(int index) {
  Rec(IPropertyEditList::Name, "GetRowText", {J(index)});
  // An index out of range reads as an empty text, the same as a row without text.
  return index >= 0 && index < RowCount() ? rows_[index].Text : std::wstring();
}

bool ControlObject::SetRowSelected(int index, bool selected) {
  std::size_t e = Rec(IPropertyEditList::Name, "SetRowSelected", {J(index), J(selected)});
  if (index < 0 || index >= RowCount()) {
    Result(e, "false (no such row)");
    return false;
  }
  rows_[index].Selected = selected;
  return true;
}

bool ControlObject::GetRowSelected(int index) {
  Rec(IPropertyEditList::Name, "GetRowSelected", {J(index)});
  // The range test has to come first, as it guards the access to rows_. A missing row reads as not
  // selected.
  return index >= 0 && index < RowCount() && rows_[index].Selected;
}

bool ControlObject::SetRowChecked(int index, bool checked) {
  std::size_t e = Rec(IPropertyEditList::Name, "SetRowChecked", {J(index), J(checked)});
  if (index < 0 || index >= RowCount()) {
    Result(e, "false (no such row)");
    return false;
  }
  rows_[index].Checked = checked;
  return true;
}

bool ControlObject::GetRowChecked(int index) {
  Rec(IPropertyEditList::Name, "GetRowChecked", {J(index)});
  return index >= 0 && index < RowCount() && rows_[index].Checked;
}

ZR_PROPERTY(ControlObject, IPropertyEditCheckBox, Prompt, const std::wstring&, prompt_)

bool ControlObject::SetSwitch(int index, bool on) {
  std::size_t e = Rec(IPropertyEditCheckBox::Name, "SetSwitch", {J(index), J(on)});
  // Switches are numbered 1 and 2, and as with the list settings the number is the array index
  // itself.
  if (index < 1 || index > 2) {
    Result(e, "false (no such switch)");
    return false;
  }
  switches_[index] = on;
  return true;
}

bool ControlObject::GetSwitch(int index) {
  Rec(IPropertyEditCheckBox::Name, "GetSwitch", {J(index)});
  return index >= 1 && index <= 2 && switches_[index];
}

ControlObject* ControlObject::Coordinate(int index) const {
  // Null covers both an index outside 0 to 2 and a control that is not a 3D point, whose slots are
  // empty. Callers need only this one test.
  return index >= 0 && index < 3 ? coordinates_[index].Get() : nullptr;
}

IPropertyEditPtr ControlObject::GetCoordinate(int index) {
  std::size_t e = Rec(IPropertyPoint3D::Name, "GetCoordinate", {J(index)});
  if (Injected(e, IPropertyPoint3D::Name, "GetCoordinate") != FailMode::Pass) return nullptr;
  ControlObject* c = Coordinate(index);
  // The pointer is to the child control, so a value set through it is the point's coordinate and
  // needs no copying back.
  IPropertyEditPtr r(c ? static_cast<IPropertyEdit*>(c) : nullptr);
  Result(e, JournalObject(r.Get()));
  return r;
}

bool ControlObject::SetCoordinateCheckState(int index, int state) {
  std::size_t e = Rec(IPropertyPoint3D::Name, "SetCoordinateCheckState", {J(index), J(state)});
  ControlObject* c = Coordinate(index);
  if (!c) {
    Result(e, "false (no such coordinate)");
    return false;
  }
  // Writes the child's field directly, so the journal shows one call on the point and none on the
  // coordinate. The child's own GetCheckState reads the same field.
  c->checkState_ = state;
  return true;
}

int ControlObject::GetCoordinateCheckState(int index) {
  Rec(IPropertyPoint3D::Name, "GetCoordinateCheckState", {J(index)});
  ControlObject* c = Coordinate(index);
  // A coordinate that does not exist reads as undefined, the same as one whose state is undefined.
  return c ? c->checkState_ : zrCheckUndefined;
}

ZR_PROPERTY(ControlObject, IPropertyGrid, ColumnCount, int, gridColumns_)
ZR_PROPERTY(ControlObject, IPropertyGrid, FixedColumns, int, fixedColumns_)
ZR_PROPERTY(ControlObject, IPropertyGrid, FixedRows, int, fixedRows_)
ZR_PROPERTY(ControlObject, IPropertyGrid, Height, int, height_)

void ControlObject::SetRowCount(int count) {
  Rec(IPropertyGrid::Name, "SetRowCount", {J(count)});
  // Sets the grid's count alone; the rows of an edit list live in rows_ and don't change.
  gridRows_ = count;
}

void ControlObject::SetPicture(IDrawingGroup* group) {
  Rec(IPropertySlideBox::Name, "SetPicture", {JournalObject(group)});
  picture_ = IDrawingGroupPtr(group);
}

IDrawingGroupPtr ControlObject::GetPicture() {
  Rec(IPropertySlideBox::Name, "GetPicture");
  return picture_;
}

// FileName and Color share their fields with TakeUserValue, so the getters return the user's last
// accepted entry as well as a value set by the program.
ZR_PROPERTY(ControlObject, IPropertySlideBox, SlideSetting, int, slideSetting_)
ZR_PROPERTY(ControlObject, IPropertyFileName, FileName, const std::wstring&, fileName_)
ZR_PROPERTY(ControlObject, IPropertyColor, Color, int, color_)
ZR_PROPERTY(ControlObject, IPropertySeparator, SeparatorType, int, separatorType_)

bool ControlObject::SetButtonType(int type) {
  std::size_t e = Rec(IPropertyMultiButton::Name, "SetButtonType", {J(type)});
  // Relies on the button kinds lying in one run between these constants.
  if (type < zrPushButton || type > zrRadioButton) {
    Result(e, "false (no such kind)");
    return false;
  }
  buttonType_ = type;
  return true;
}

int ControlObject::GetButtonType() {
  Rec(IPropertyMultiButton::Name, "GetButtonType");
  return buttonType_;
}

// Applies a text as if the user had entered it, by the rules of the control's type. False means
// the text was refused and the control is unchanged: numbers are parsed into locals first and
// stored only once accepted. Nothing is journalled here.
bool ControlObject::TakeUserValue(const std::wstring& text) {
  int i = 0;
  double d = 0;
  switch (type_) {
    case zrControlEditInt:
      if (!ParseInt(text, i)) return false;
      int_ = i;
      // An integer edit fills all three values: "12" gives int_ 12, real_ 12.0 and text_ "12".
      real_ = i;
      text_ = text;
      return true;
    case zrControlEditReal:
      if (!ParseReal(text, d)) return false;
      real_ = d;
      // The text stays as typed, so "2,5" leaves real_ at 2.5 and text_ at "2,5". int_ is not
      // updated for a real edit.
      text_ = text;
      return true;
    case zrControlEditStr:
    case zrControlEditCheckBox:
      text_ = text;
      return true;
    case zrControlSpinInt:
      if (!ParseInt(text, i)) return false;
      // Both ends of the range are allowed: with 1 to 10, 10 is taken and 11 refused. When min_ is
      // not below max_, no limit applies.
      if (min_ < max_ && (i < min_ || i > max_)) return false;
      spin_ = i;
      return true;
    case zrControlCheckBox:
      // The words are matched exactly, so "True" or a text with a blank is refused and checked_
      // keeps its state.
      if (text == L"1" || text == L"true" || text == L"on") checked_ = true;
      else if (text == L"0" || text == L"false" || text == L"off") checked_ = false;
      else return false;
      return true;
    case zrControlListInt:
    case zrControlListReal:
    case zrControlListStr:
      // An item as the list shows it: the blanks that end an item's text
      // are not seen, so the text without them chooses it too.
      for (int pass = 0; pass < 2; ++pass)
        for (std::size_t k = 0; k < items_.size(); ++k) {
          // The first pass compares items as they are and the second without their trailing
          // blanks, so an exact match anywhere beats a trimmed one. With "M8 " and "M8", the text
          // "M8" chooses index 1; with "M8 " alone, the second pass chooses index 0. The copy
          // keeps the stored item unchanged.
          std::wstring item = items_[k];
          // For an item of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so
          // the whole copy is erased. The test for an empty text below keeps an empty entry from
          // choosing such an item.
          if (pass == 1) item.erase(item.find_last_not_of(L' ') + 1);
          if (item == text && !text.empty()) {
            current_ = static_cast<int>(k);
            return true;
          }
        }
      return false;
    case zrControlFileName:
      fileName_ = text;
      return true;
    case zrControlColor:
      // The color is a plain decimal number; a hexadecimal text such as "0xFF" stops at the x and
      // is refused.
      if (!ParseInt(text, i)) return false;
      color_ = i;
      return true;
    // These types take no value as a text. For a 3D point, address one of its coordinates, which
    // is a real edit and accepts one; rows of an edit list go through UserSelect and UserCheck.
    default:
      return false;
  }
}

// Makes the given rows the whole selection of an edit list. An empty vector clears the selection,
// and a row named twice does no harm.
bool ControlObject::SelectRowsOnly(const std::vector<int>& rows) {
  if (type_ != zrControlEditList) return false;
  // All indexes are checked before the first change, so one bad index leaves the old selection
  // whole.
  for (int r : rows)
    if (r < 0 || r >= RowCount()) return false;
  for (Row& r : rows_) r.Selected = false;
  for (int r : rows) rows_[r].Selected = true;
  return true;
}

// In an edit list each row has its own flag, so several can be selected. In a plain list there is
// a single current item, which selecting replaces.
bool ControlObject::UserSelect(int index, bool select) {
  if (type_ == zrControlEditList) {
    if (index < 0 || index >= RowCount()) return false;
    rows_[index].Selected = select;
    return true;
  }
  if (type_ == zrControlListInt || type_ == zrControlListReal || type_ == zrControlListStr) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    // Deselecting an item in a plain list is accepted but does not clear current_, even when that
    // item is the current one.
    if (select) current_ = index;
    return true;
  }
  return true;  // other controls only report it
}

bool ControlObject::UserCheck(int index, bool check) {
  // Controls other than an edit list have no row marks to store, so the call succeeds for any
  // index and changes nothing.
  if (type_ != zrControlEditList) return true;
  if (index < 0 || index >= RowCount()) return false;
  rows_[index].Checked = check;
  return true;
}

#undef ZR_PROPERTY

}  // namespace zrapi::detail
