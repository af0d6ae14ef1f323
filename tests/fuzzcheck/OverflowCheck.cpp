// A fuzz target that overflows a signed integer on every input: fuzz.sh must
// stop on it and fail (test fuzz.stops-on-ub); never one of the build's
// fuzz targets.
#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  volatile int largest = INT_MAX;
  const int sum = largest + static_cast<int>(size % 7 + 1);
  return sum == 0 && data;
}
