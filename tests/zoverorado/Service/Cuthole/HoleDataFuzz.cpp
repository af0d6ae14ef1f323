// Fuzz target: random bytes as the stored hole records of a part, read as
// one record and as the record list. A reader must stay inside the data and
// leave the list's Count within its storage.
#include <cstdint>

#include "Service/Core/KmfData.h"
#include "Service/Cuthole/Cuthole.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TKmfData k;
  k.fromMemory(data, static_cast<UInteger>(size));
  THoleData one;
  one.fromStream(k);
  TAHoleData list;
  list.fromStream(k);
  Check(list.Count >= 0 && list.Count <= list.FSize);
  TAStr names;
  list.GetHoleNameSolid(names);
  Check(names.Count >= 1);
  list.SortByDH();
  return 0;
}
