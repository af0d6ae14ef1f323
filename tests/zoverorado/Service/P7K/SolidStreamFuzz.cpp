// Fuzz target: random bytes as a stored record holding solids in their stream
// form and detail codes. Damaged blocks must be refused, never crash or leak.
#include "Service/P7K/drP7K.h"

#include "Service/Core/TDetailCode.h"

#include "platform/p7k/PkSolid.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  TKmfData s;
  s.BlockWrite(data, static_cast<UInteger>(size));
  for (int step = 0; step < 16 && !s.Error() && s.BytesLeft() > 0; ++step) {
    PkSolid* solid = nullptr;
    P7K::fromStream(s, solid);
    if (solid && solid->GetUseCount() == 0)
      delete solid;
    TDetailCode code;
    code.fromStream(s);
  }
  return 0;
}
