// Fuzz target: random bytes as stored array blocks, read by both stream forms
// with several element types. A reader must stay inside the data, never
// allocate what a damaged block claims, and leave Count within the storage.
#include <cstdint>

#include "Service/Core/TArray.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

template <typename A>
void Sane(const A& a)
{
  Check(a.Count >= 0 && a.Count <= a.FSize);
  Check(a.FCapacity >= 0 && a.FCapacity <= 10240);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TKmfData k;
  k.fromMemory(data, static_cast<UInteger>(size));
  for (int step = 0; step < 32 && !k.Error(); ++step) {
    Byte op = 0;
    k.Read(&op, 1);
    switch (op % 5) {
      case 0: {
        TArrayOf<int> a;
        a.fromStream2(k);
        Sane(a);
        break;
      }
      case 1: {
        TAReal a(4, 4);
        a.fromStream2(k);
        Sane(a);
        break;
      }
      case 2: {
        TAStr a;
        a.fromStream(k);
        Sane(a);
        break;
      }
      case 3: {
        TArrayOf<TString> a;
        a.fromStream2(k);
        Sane(a);
        break;
      }
      default: {
        TArrayOf<TArrayOf<TString>> a;
        a.fromStream(k);
        Sane(a);
        break;
      }
    }
  }
  return 0;
}
