// Event sources: subscriptions by receiver name, and the objects events carry.
#include "platform/zrapi/process/EventsImpl.h"

#include <algorithm>

#include "platform/zrapi/documents/DocumentsImpl.h"

namespace zrapi {
namespace detail {

// Keeps the subscriptions of an event source and implements the objects that events hand to
// callbacks. Subscribe appends a shared record without looking for duplicates, so a receiver that
// subscribes twice is called twice. Unsubscribe removes records and also marks them dead, because
// a raise works on its own copy of the list and checks that mark before each call. The event
// objects journal each call made here and then exchange values with the caller.
void EventTable::Subscribe(int event, const char* name, const std::wstring& receiver, std::any callback) {
  auto s = std::make_shared<SubscriptionRecord>();
  s->Event = event;
  s->EventName = name;
  s->Receiver = receiver;
  s->Callback = std::move(callback);
  subs_.push_back(std::move(s));
}

// Drops the receiver's subscriptions to all events of this source, not just one, and returns their
// number; an unknown name gives 0.
int EventTable::Unsubscribe(const std::wstring& receiver) {
  int n = 0;
  std::erase_if(subs_, [&](const std::shared_ptr<SubscriptionRecord>& s) {
    if (s->Receiver != receiver) return false;
    s->Alive = false;  // a raise under way holds it; it must not call it
    ++n;
    return true;
  });
  return n;
}

std::vector<Subscription> EventTable::List() const {
  std::vector<Subscription> r;
  for (const auto& s : subs_) r.push_back({s->EventName, s->Receiver});
  return r;
}

void OpenGLObject::GetViewport(int& x, int& y, int& width, int& height) {
  Rec(Kind, "GetViewport");
  x = viewport_[0];
  y = viewport_[1];
  width = viewport_[2];
  height = viewport_[3];
}

bool GabaritObject::GetGabarit(int kind, double& x1, double& y1, double& z1, double& x2, double& y2,
                               double& z2) {
  std::size_t e = Rec(Kind, "GetGabarit", {JournalNumber(kind)});
  // Only kind 0 is answered. On any refusal the six outputs keep the values the caller had in
  // them.
  if (kind != 0 || empty_ || Injected(e, Kind, "GetGabarit") != FailMode::Pass) {
    Result(e, "false");
    return false;
  }
  x1 = box_[0];
  y1 = box_[1];
  z1 = box_[2];
  x2 = box_[3];
  y2 = box_[4];
  z2 = box_[5];
  return true;
}

bool GabaritObject::SetGabarit(double x1, double y1, double z1, double x2, double y2, double z2) {
  std::size_t e = Rec(Kind, "SetGabarit", {JournalNumber(x1), JournalNumber(y1), JournalNumber(z1),
                                           JournalNumber(x2), JournalNumber(y2), JournalNumber(z2)});
  if (Injected(e, Kind, "SetGabarit") != FailMode::Pass) return false;
  // The corners are kept as given, without sorting them into smallest and largest.
  box_ = {x1, y1, z1, x2, y2, z2};
  // Setting a box ends the empty state, so GetGabarit can succeed from now on.
  empty_ = false;
  return true;
}

bool ContextPanelObject::AddButton(int id, int icon, const std::wstring& tip) {
  Rec(Kind, "AddButton", {JournalNumber(id), JournalNumber(icon), JournalText(tip)});
  // Only the number of buttons is kept; id, icon and tip go to the journal alone.
  ++count_;
  return true;
}

bool ContextIconMenuObject::AddItem(int id, int icon, const std::wstring& text) {
  Rec(Kind, "AddItem", {JournalNumber(id), JournalNumber(icon), JournalText(text)});
  ++count_;
  return true;
}

void MouseEnterLeaveObject::SetPoint(double x, double y) {
  Rec(Kind, "SetPoint", {JournalNumber(x), JournalNumber(y)});
  x_ = x;
  y_ = y;
}

void MouseEnterLeaveObject::GetPoint(double& x, double& y) {
  Rec(Kind, "GetPoint");
  x = x_;
  y = y_;
}

void SaveToPreviousObject::SetConvertObjects(bool convert) {
  Rec(Kind, "SetConvertObjects", {JournalBool(convert)});
  convert_ = convert;
}

}  // namespace detail

std::vector<Subscription> ListSubscriptions(IZrUnknown* source) {
  using namespace detail;
  // Each source class has its own table, so the types are tried in turn. A new source class needs
  // a line here, or its subscriptions are listed as none.
  if (auto* s = NativeAs<FrameEventsObject>(source)) return s->Table().List();
  if (auto* s = NativeAs<PropertyManagerEventsObject>(source)) return s->Table().List();
  if (auto* s = NativeAs<Process3DEventsObject>(source)) return s->Table().List();
  if (auto* s = NativeAs<Process2DEventsObject>(source)) return s->Table().List();
  if (auto* s = NativeAs<ManipulatorEventsObject>(source)) return s->Table().List();
  if (auto* s = NativeAs<ApplicationEventsObject>(source)) return s->Table().List();
  if (auto* s = NativeAs<DocumentEventsObject>(source)) return s->Table().List();
  return {};
}

}  // namespace zrapi
