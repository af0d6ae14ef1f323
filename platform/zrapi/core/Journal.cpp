// The call journal.
#include "platform/zrapi/Journal.h"

#include <charconv>
#include <cmath>

#include "platform/zrapi/Text.h"

namespace zrapi {

// Keeps a list of calls with their values and results and answers questions about it. A call is
// first entered with Record, which returns the entry's index; once the outcome is known, SetResult
// fills it in through that index. The queries pick entries by interface and member through
// Matches, and they hand out copies or plain indexes, so no caller holds a reference into the
// list. Each Journal method here holds mutex_ for its whole body, which guards the entries, the
// switch and the watch together.
std::string JournalEntry::ToString() const {
  std::string r = Interface;
  // Object 0 leaves the number out: interface I, member M and values a and b give "I#3.M(a, b)"
  // for Object 3 but "I.M(a, b)" for Object 0.
  if (Object) (r += "#") += std::to_string(Object);
  r += "." + Member + "(";
  for (std::size_t i = 0; i < Values.size(); ++i) {
    if (i) r += ", ";
    r += Values[i];
  }
  r += ")";
  if (!Result.empty()) r += " -> " + Result;
  return r;
}

std::size_t Journal::Record(std::int64_t object, std::string_view iface, std::string_view member,
                            std::vector<std::string> values) {
  std::lock_guard lock(mutex_);
  // The watch hears of the call even while recording is off, and its Seen runs with mutex_ held.
  if (watch_) watch_->Seen(object, member);
  if (!enabled_) return npos;
  entries_.push_back({object, std::string(iface), std::string(member), std::move(values), {}});
  return entries_.size() - 1;
}

// Returns the former watch so that the caller can put it back later.
JournalWatch* Journal::SetWatch(JournalWatch* watch) {
  std::lock_guard lock(mutex_);
  JournalWatch* was = watch_;
  watch_ = watch;
  return was;
}

void Journal::SetResult(std::size_t index, std::string result) {
  std::lock_guard lock(mutex_);
  // The npos that Record returns while recording is off fails this test, so a caller can pass the
  // index on unchecked.
  if (index < entries_.size()) entries_[index].Result = std::move(result);
}

std::size_t Journal::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::vector<JournalEntry> Journal::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

JournalEntry Journal::At(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return index < entries_.size() ? entries_[index] : JournalEntry{};
}

// An empty member matches any member of the interface; the interface itself must be equal.
static bool Matches(const JournalEntry& e, std::string_view iface, std::string_view member) {
  return e.Interface == iface && (member.empty() || e.Member == member);
}

std::vector<JournalEntry> Journal::Find(std::string_view iface, std::string_view member) const {
  std::lock_guard lock(mutex_);
  std::vector<JournalEntry> r;
  for (const JournalEntry& e : entries_)
    if (Matches(e, iface, member)) r.push_back(e);
  return r;
}

std::size_t Journal::Count(std::string_view iface, std::string_view member) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const JournalEntry& e : entries_) n += Matches(e, iface, member);
  return n;
}

std::optional<JournalEntry> Journal::Last(std::string_view iface, std::string_view member) const {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (Matches(*it, iface, member)) return *it;
  return std::nullopt;
}

// To walk through all matches, pass the last hit plus one as from; a from at or past the end gives
// npos.
std::size_t Journal::IndexOf(std::string_view iface, std::string_view member,
                             std::size_t from) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = from; i < entries_.size(); ++i)
    if (Matches(entries_[i], iface, member)) return i;
  return npos;
}

std::string Journal::ToText() const {
  std::lock_guard lock(mutex_);
  std::string r;
  // ToString takes no lock, so it can be called here while mutex_ is held.
  for (const JournalEntry& e : entries_) r += e.ToString() + "\n";
  return r;
}

void Journal::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Journal::SetEnabled(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
}

bool Journal::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

std::string JournalText(const std::wstring& text) { return ToUtf8(text); }

std::string JournalNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[64];
  // Gives the shortest text that reads back as the same double, so 0.1 stays "0.1". No terminating
  // zero is written, so the end comes from res.ptr.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string JournalNumber(long long value) { return std::to_string(value); }

}  // namespace zrapi
