// Fuzz target: random bytes as the stored technological base and insert
// (TTechnologicalBase, TInsert), read one after the other from one stream.
// A reader must stay inside the data and keep every count within its
// storage.
#include <cstdint>

#include "Service/Core/KmfData.h"
#include "Service/mbInsert/mbInsert.h"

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
  TTechnologicalBase base;
  base.fromStream(k);
  Check(base.AEntity.Count >= 0 && base.AEntity.Count <= base.AEntity.FSize);
  Check(base.CountLoops() >= 0);
  TInsert insert;
  insert.fromStream(k);
  Check(insert.AEntity.Count >= 0 && insert.AEntity.Count <= insert.AEntity.FSize);
  TKmfData w;
  insert.toStream(w);  // whatever was read stores
  return 0;
}
