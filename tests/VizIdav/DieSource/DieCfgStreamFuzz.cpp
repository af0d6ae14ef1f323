// Fuzz target: random bytes as the die's stored block, behind a header of a
// version from 4 to 97 that the first byte picks. A block must be taken or
// refused, never crash or leak, and a refused one must leave the die model
// exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Service/Core/KmfData.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"

namespace {
std::vector<Byte> ModelBytes()
{
  TKmfData W;
  DieCfg.toStream(W);
  std::vector<Byte> b;
  W.to(b);
  return b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool installed = (InstallDieControlModel(), true);
  (void)installed;
  if (size == 0)
    return 0;
  TKmfData W;
  W.BlockWrite(data + 1, static_cast<UInteger>(size - 1));
  std::vector<Byte> block;
  W.to(block);
  TKmfData R;
  R.from(block);
  R.SetVersion(4 + data[0] % 94);

  const std::vector<Byte> before = ModelBytes();
  if (!DieCfg.fromStream(R) && ModelBytes() != before)
    std::abort();  // a refused block changed the model
  ResetDieModel();
  return 0;
}
