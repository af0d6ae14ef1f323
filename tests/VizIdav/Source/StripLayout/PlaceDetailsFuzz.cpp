// Fuzz target: random bytes as a stored strip layout record, read at the
// stream version the first byte picks. A damaged record must be refused,
// never crash or leak, and what is read must be safe to work on.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  TKmfData s;
  s.BlockWrite(data + 1, static_cast<UInteger>(size - 1));
  s.SetVersion(60 + data[0] % 40);
  TPlaceDetails L;
  L.Load(s);
  L.EvalStrip();
  L.SetCount(L.APositionDets.Count % 8 + 1);
  TKmfData out;
  L.Store(out);
  return 0;
}
