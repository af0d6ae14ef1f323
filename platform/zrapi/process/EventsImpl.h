// Private to the headless host: the event sources, the raising of events,
// and the objects events hand to the callbacks.
#pragma once

#include <any>
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/zrapi/Events.h"
#include "platform/zrapi/core/HostState.h"

namespace zrapi::detail {

/// One subscription: the event's number in its source's list, the receiver
/// name, the callback. A dropped subscription is never called again, even by
/// a raise that is under way.
struct SubscriptionRecord {
  int Event = 0;
  // Not copied, so the text must outlive the record. The advise macro passes a string literal,
  // which does.
  const char* EventName = "";
  std::wstring Receiver;
  // Holds the event's exact callback type, which Raise must name again to get it back.
  std::any Callback;
  // Cleared by Unsubscribe and read by Raise just before each call.
  bool Alive = true;
};

/// What a raise did: how many callbacks ran and the last one's answer (the
/// fallback when none ran).
template <class R>
struct Raised {
  // Tells a real answer from the fallback: a false answer with 0 calls means that nobody was
  // asked.
  int Calls = 0;
  // Value-initialised, so a bool starts as false and a number as 0.
  R Answer{};
};
// A member cannot be of type void, so events without an answer keep only the count. Raise leaves
// out the answer under the same condition.
template <>
struct Raised<void> {
  int Calls = 0;
};

// Journal forms of event arguments.
inline std::string JournalArg(int v) { return JournalNumber(v); }
// The overload follows the argument's type, so a bool is journaled as a bool and not as a number.
// An event with a new kind of argument needs a form of its own.
inline std::string JournalArg(unsigned v) { return JournalNumber(v); }
inline std::string JournalArg(double v) { return JournalNumber(v); }
inline std::string JournalArg(bool v) { return JournalBool(v); }
inline std::string JournalArg(const std::wstring& v) { return JournalText(v); }
inline std::string JournalArg(const TVOfKAO& v) { return JournalObjects(v); }
// Journals only how many strings there are, not the strings themselves.
inline std::string JournalArg(const std::vector<std::wstring>& v) { return std::to_string(v.size()) + " files"; }
// One form serves smart pointers to every interface.
template <class I, IID Id>
std::string JournalArg(const SmartPtr<I, Id>& p) {
  return JournalObject(p.Get());
}

/// The subscriptions of one event source, and the raising of its events.
class EventTable {
 public:
  void Subscribe(int event, const char* name, const std::wstring& receiver, std::any callback);
  int Unsubscribe(const std::wstring& receiver);
  std::vector<Subscription> List() const;

  /// Calls every live subscription of `event` in the order made, with
  /// `args`; journals the raise on `log` under the source `ref`.
  template <class Fn, class... A>
  auto Raise(Journal& log, std::int64_t ref, const char* iface, int event, const char* name, A&&... args) {
    using R = typename Fn::result_type;
    // Recorded before any callback runs, so entries that callbacks write come after it and the
    // arguments appear as they were at the start. If a callback throws, the entry stays without
    // the result set below.
    std::size_t entry = log.Record(ref, iface, std::string("Raise ") + name, {JournalArg(args)...});
    // Callbacks may subscribe or unsubscribe, which would upset a walk over subs_ itself. The copy
    // shares ownership, so dropped records stay valid until the loop ends, and a subscription made
    // during the raise waits for the next one.
    std::vector<std::shared_ptr<SubscriptionRecord>> calls;
    for (const auto& s : subs_)
      if (s->Event == event) calls.push_back(s);
    Raised<R> r;
    for (const auto& s : calls) {
      // An earlier callback of this same raise may have dropped this one: if the first
      // unsubscribes the second, the second is skipped and not counted.
      if (!s->Alive) continue;
      // The pointer form of any_cast gives null instead of throwing when the stored type differs.
      // Such a record and an empty callback are both passed over without being counted.
      const Fn* f = std::any_cast<Fn>(&s->Callback);
      if (!f || !*f) continue;
      ++r.Calls;
      // The arguments are passed on by name and not forwarded, because a callback that moved from
      // them would leave nothing for the next. What one callback changes through a reference, the
      // next one sees.
      if constexpr (std::is_void_v<R>) {
        (*f)(args...);
      } else {
        // Each answer replaces the one before: true followed by false leaves false.
        r.Answer = (*f)(args...);
      }
    }
    std::string result = std::to_string(r.Calls) + " called";
    if constexpr (!std::is_void_v<R>) {
      // The answer is journaled only if a callback ran, so the fallback never appears as one. Two
      // callbacks give "2 called, answer" and the last value.
      if (r.Calls) result += ", answer " + JournalArg(r.Answer);
    }
    log.SetResult(entry, result);
    return r;
  }

 private:
  // Subscribe adds at the back, so the order here is the order of calling.
  std::vector<std::shared_ptr<SubscriptionRecord>> subs_;
};

// Each event list is expanded several times with E as the event's name. This form numbers the
// events by their place in the list, and subscribing and raising both use that number.
#define ZR_EVENT_ENUM(E, R, P) e##E,
// Wraps the callback as exactly E##Fn, the type that the raise macro asks for; any other type
// would make Raise skip it. Advise returns false and stores nothing when a failure is injected.
#define ZR_EVENT_ADVISE(E, R, P)                                                  \
  bool Advise##E(const std::wstring& receiver, const E##Fn& callback) override {  \
    return Advise(e##E, #E, receiver, std::any(callback));                        \
  }
// Fills in the journal, the source's reference and the event's number and name, so the caller
// supplies just the event's arguments.
#define ZR_EVENT_RAISE(E, R, P)                                                     \
  template <class... A>                                                             \
  Raised<R> Raise##E(A&&... args) {                                                 \
    return Table().template Raise<E##Fn>(Host().Log, Reference(), Kind, e##E, #E,   \
                                         std::forward<A>(args)...);                 \
  }

/// An event source object of the interface `I`.
#define ZR_EVENT_SOURCE_CLASS(Class, I, LIST)                                 \
  class Class final : public Object<I> {                                      \
   public:                                                                    \
    enum Event : int { LIST(ZR_EVENT_ENUM) EventCount };                      \
    using Object::Object;                                                     \
    LIST(ZR_EVENT_ADVISE)                                                     \
    LIST(ZR_EVENT_RAISE)                                                      \
    int Unadvise(const std::wstring& receiver) override {                     \
      std::size_t e = Rec(Kind, "Unadvise", {JournalText(receiver)});         \
      int n = table_.Unsubscribe(receiver);                                   \
      Result(e, std::to_string(n) + " dropped");                              \
      return n;                                                               \
    }                                                                         \
    EventTable& Table() { return table_; }                                    \
                                                                              \
   private:                                                                   \
    bool Advise(int event, const char* name, const std::wstring& receiver,    \
                std::any callback) {                                          \
      std::size_t e = Rec(Kind, "Advise", {name, JournalText(receiver)});     \
      if (Injected(e, Kind, "Advise") != FailMode::Pass) return false;        \
      table_.Subscribe(event, name, receiver, std::move(callback));           \
      return true;                                                            \
    }                                                                         \
    EventTable table_;                                                        \
  };

// The event list must cover the advise methods of the interface, since these classes are final and
// get their overrides from it.
ZR_EVENT_SOURCE_CLASS(FrameEventsObject, IDocumentFrameEvents, ZRAPI_FRAME_EVENTS)
ZR_EVENT_SOURCE_CLASS(PropertyManagerEventsObject, IPropertiesManagerEvents, ZRAPI_PROPERTY_MANAGER_EVENTS)
ZR_EVENT_SOURCE_CLASS(Process3DEventsObject, IProcess3DEvents, ZRAPI_PROCESS3D_EVENTS)
ZR_EVENT_SOURCE_CLASS(Process2DEventsObject, IProcess2DEvents, ZRAPI_PROCESS2D_EVENTS)
ZR_EVENT_SOURCE_CLASS(ManipulatorEventsObject, IProcess3DManipulatorsEvents, ZRAPI_MANIPULATOR_EVENTS)
ZR_EVENT_SOURCE_CLASS(ApplicationEventsObject, IApplicationEvents, ZRAPI_APPLICATION_EVENTS)
ZR_EVENT_SOURCE_CLASS(DocumentEventsObject, IZelmarDocumentEvents, ZRAPI_DOCUMENT_EVENTS)

#undef ZR_EVENT_SOURCE_CLASS
#undef ZR_EVENT_RAISE
#undef ZR_EVENT_ADVISE
#undef ZR_EVENT_ENUM

// ------------------------------------------------------- objects of the events

class PressedKeysObject final : public Object<IPressedKeys> {
 public:
  // `keys` is a sum of bits, one per key or button: 9 is 1 + 8, so Shift and the left button are
  // down and the rest are up.
  PressedKeysObject(std::shared_ptr<HostState> host, int keys) : Object(std::move(host)), keys_(keys) {}
  bool GetShift() override { return keys_ & 1; }
  bool GetCtrl() override { return keys_ & 2; }
  bool GetAlt() override { return keys_ & 4; }
  bool GetLeftButton() override { return keys_ & 8; }
  bool GetRightButton() override { return keys_ & 16; }
  bool GetMiddleButton() override { return keys_ & 32; }

 private:
  int keys_;
};

class PaintObject final : public Object<IPaintObject> {
 public:
  // The size is fixed when the object is made, so every callback of a raise reads the same one.
  PaintObject(std::shared_ptr<HostState> host, int width, int height)
      : Object(std::move(host)), width_(width), height_(height) {}
  int GetWidth() override { return width_; }
  int GetHeight() override { return height_; }

 private:
  int width_, height_;
};

class OpenGLObject final : public Object<IOpenGLObject> {
 public:
  // The four numbers are x, y, width and height, in the order GetViewport hands them out.
  OpenGLObject(std::shared_ptr<HostState> host, std::array<int, 4> viewport)
      : Object(std::move(host)), viewport_(viewport) {}
  void GetViewport(int& x, int& y, int& width, int& height) override;

 private:
  std::array<int, 4> viewport_;
};

class GabaritObject final : public Object<IGabaritObject> {
 public:
  /// `box`: the first corner, then the second; `empty` when nothing has a box.
  GabaritObject(std::shared_ptr<HostState> host, std::array<double, 6> box, bool empty)
      : Object(std::move(host)), box_(box), empty_(empty) {}
  bool GetGabarit(int kind, double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) override;
  bool SetGabarit(double x1, double y1, double z1, double x2, double y2, double z2) override;
  // Box and Empty read the state without a journal entry, unlike GetGabarit. Check Empty first, as
  // the box is returned either way.
  const std::array<double, 6>& Box() const { return box_; }
  bool Empty() const { return empty_; }

 private:
  std::array<double, 6> box_;
  bool empty_;
};

class ContextPanelObject final : public Object<IProcessContextPanel> {
 public:
  using Object::Object;
  bool AddButton(int id, int icon, const std::wstring& tip) override;
  // Counts successful AddButton calls, so the same id added twice counts as two.
  int GetButtonCount() override { return count_; }

 private:
  int count_ = 0;
};

class ContextIconMenuObject final : public Object<IProcessContextIconMenu> {
 public:
  using Object::Object;
  bool AddItem(int id, int icon, const std::wstring& text) override;
  int GetItemCount() override { return count_; }

 private:
  // Counts added items in the same way, whatever their ids.
  int count_ = 0;
};

class MouseEnterLeaveObject final : public Object<IMouseEnterLeaveParameters> {
 public:
  using Object::Object;
  void SetPoint(double x, double y) override;
  void GetPoint(double& x, double& y) override;

 private:
  // GetPoint gives 0, 0 until SetPoint has been called.
  double x_ = 0, y_ = 0;
};

class SaveToPreviousObject final : public Object<ISaveToPreviousParam> {
 public:
  SaveToPreviousObject(std::shared_ptr<HostState> host, std::wstring file)
      : Object(std::move(host)), file_(std::move(file)) {}
  // The name is set at construction and has no setter, so callbacks can read it but not change it.
  std::wstring GetFileName() override { return file_; }
  bool GetConvertObjects() override { return convert_; }
  void SetConvertObjects(bool convert) override;

 private:
  std::wstring file_;
  // Stays false unless a callback asks for conversion; with several callbacks the last call
  // decides.
  bool convert_ = false;
};

}  // namespace zrapi::detail
