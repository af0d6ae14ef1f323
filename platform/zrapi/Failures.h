// Failure injection of the headless host: a test makes chosen host calls
// fail, so that the callers' error paths can be exercised.
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zrapi {

/// How an injected call fails. Each call applies the mode that fits its
/// result: `None` makes a call that gives an object (a container, a
/// collection, a new object, an interface query) give none; `False` makes a
/// call answering a truth value or a count answer false or 0; `MinusOne`
/// makes a call answering an integer answer -1; `Throw` throws `HostFailure`
/// out of any call.
enum class FailMode { Pass, None, False, MinusOne, Throw };

/// Thrown by a call injected with `FailMode::Throw`.
class HostFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The rules. A rule names an interface and a member as the journal names
/// them ("IDocuments", "Add"); an interface query is the member
/// "QueryInterface" of the interface asked for ("IFeature",
/// "QueryInterface"). An overloaded member can be told apart by its number
/// of arguments: "Write/4" matches only the four-argument "Write".
class Failures {
 public:
  /// From now on, after `skip` matching calls pass, the next `times` calls
  /// (every call when negative) fail with `mode`.
  void Inject(std::string iface, std::string member, FailMode mode, int times = -1, int skip = 0);
  void Remove(std::string_view iface, std::string_view member);
  void Clear();
  /// The mode the call `iface`.`member` (with `arity` arguments, or -1)
  /// fails with now; `Pass` when it does not fail. Counts the call.
  FailMode Check(std::string_view iface, std::string_view member, int arity = -1);
  /// How many calls failed by injection so far.
  int Hits() const;

 private:
  struct Rule {
    std::string Iface, Member;
    FailMode Mode;
    int Times, Skip;
  };
  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  int hits_ = 0;
};

}  // namespace zrapi
