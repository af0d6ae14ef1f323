// Failure injection.
#include "platform/zrapi/Failures.h"

#include <algorithm>

namespace zrapi {

// Rules are kept in order of injection, and Check gives the first one that is ready. A negative
// times never runs out.
void Failures::Inject(std::string iface, std::string member, FailMode mode, int times, int skip) {
  std::lock_guard lock(mutex_);
  rules_.push_back({std::move(iface), std::move(member), mode, times, skip});
}

// The member is compared literally, so a rule for "Save/2" stays when "Save" is removed.
void Failures::Remove(std::string_view iface, std::string_view member) {
  std::lock_guard lock(mutex_);
  std::erase_if(rules_, [&](const Rule& r) { return r.Iface == iface && r.Member == member; });
}

// The hit count is kept.
void Failures::Clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

// With skip 1 and times 2, the first matching call passes, the next two fail and later ones pass.
// A rule that is spent or still skipping lets later rules see the same call.
FailMode Failures::Check(std::string_view iface, std::string_view member, int arity) {
  std::lock_guard lock(mutex_);
  if (rules_.empty()) return FailMode::Pass;
  std::string withArity = arity >= 0 ? std::string(member) + "/" + std::to_string(arity) : "";
  for (Rule& r : rules_) {
    if (r.Iface != iface || !(r.Member == member || (!withArity.empty() && r.Member == withArity)))
      continue;
    if (r.Times == 0) continue;
    if (r.Skip > 0) {
      --r.Skip;
      continue;
    }
    if (r.Times > 0) --r.Times;
    ++hits_;
    return r.Mode;
  }
  return FailMode::Pass;
}

int Failures::Hits() const {
  std::lock_guard lock(mutex_);
  return hits_;
}

}  // namespace zrapi
