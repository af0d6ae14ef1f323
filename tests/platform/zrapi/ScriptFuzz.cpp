// Fuzz target: random bytes as the user script of the host program
// (--script). The parser must either take every line or none, name the line
// it refused, and hand out exactly the steps it took.
#include <cstdint>
#include <string>

#include "platform/zrapi/ScriptedUser.h"

namespace {
void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  zrapi::ScriptedUser user;
  std::string error;
  const bool ok = user.ParseScript(text, error);
  Check(ok == error.empty());
  if (!ok) {
    Check(user.StepsLeft() == 0);
    return 0;
  }
  const std::size_t steps = user.StepsLeft();
  std::size_t taken = 0;
  zrapi::ScriptStep step;
  while (user.TakeStep(step))
    ++taken;
  Check(taken == steps && user.StepsLeft() == 0);
  return 0;
}
