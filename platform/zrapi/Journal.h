// The call journal of the headless host: every call and property set made
// on a host object, in order, for tests and scripts to inspect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrapi {

/// One call: the object called (its reference number; 0 for a free
/// function), the interface and member, the argument values as text (wide
/// texts in UTF-8, numbers in their shortest exact form, objects as "#ref"
/// or "none") and, where the host notes it, the result.
struct JournalEntry {
  std::int64_t Object = 0;
  std::string Interface;
  std::string Member;
  std::vector<std::string> Values;
  std::string Result;
  /// One line: `IPart#12.SetName("Plate") -> true`.
  std::string ToString() const;
};

/// Told of every call recorded while it watches, whether the journal is
/// on or off (under the journal's lock: it must not call the journal).
class JournalWatch {
 public:
  virtual ~JournalWatch() = default;
  virtual void Seen(std::int64_t object, std::string_view member) = 0;
};

/// The journal. Safe to use from several threads.
class Journal {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  /// Appends an entry; answers its index.
  std::size_t Record(std::int64_t object, std::string_view iface, std::string_view member,
                     std::vector<std::string> values);
  void SetResult(std::size_t index, std::string result);

  std::size_t Size() const;
  std::vector<JournalEntry> Entries() const;
  JournalEntry At(std::size_t index) const;
  /// The entries of `iface`.`member` in order (an empty `member` matches
  /// every member of the interface).
  std::vector<JournalEntry> Find(std::string_view iface, std::string_view member = {}) const;
  std::size_t Count(std::string_view iface, std::string_view member = {}) const;
  std::optional<JournalEntry> Last(std::string_view iface, std::string_view member = {}) const;
  /// Index of the first entry of `iface`.`member` at or after `from`; npos
  /// when there is none.
  std::size_t IndexOf(std::string_view iface, std::string_view member, std::size_t from = 0) const;
  /// The entries as text, one line each.
  std::string ToText() const;
  void Clear();
  /// A journal switched off records nothing (long runs of the host program
  /// that nobody inspects); it is on at start.
  void SetEnabled(bool on);
  bool Enabled() const;
  /// Sets the one watch (none: nullptr); answers the one it replaces.
  JournalWatch* SetWatch(JournalWatch* watch);

 private:
  mutable std::mutex mutex_;
  std::vector<JournalEntry> entries_;
  bool enabled_ = true;
  JournalWatch* watch_ = nullptr;
};

/// Journal forms of values.
std::string JournalText(const std::wstring& text);
std::string JournalNumber(double value);
std::string JournalNumber(long long value);
inline std::string JournalNumber(int value) { return JournalNumber(static_cast<long long>(value)); }
inline std::string JournalNumber(unsigned value) { return JournalNumber(static_cast<long long>(value)); }
inline std::string JournalBool(bool value) { return value ? "true" : "false"; }

}  // namespace zrapi
