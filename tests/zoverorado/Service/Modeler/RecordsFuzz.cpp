// Fuzz target: random bytes as the stored records of the modelers, the
// title-block signatures (TStampParam) and a 3D dimension (TDimension3D),
// read one after the other from one stream. A reader must stay inside the
// data, and what it read must store and read back alike.
#include <cstdint>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

void Reload(const TKmfData& W, TKmfData& R)
{
  std::vector<Byte> block;
  W.to(block);
  R.from(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TKmfData k;
  k.fromMemory(data, static_cast<UInteger>(size));
  TStampParam stamp;
  stamp.fromStream(k);
  TDimension3D dimension;
  dimension.fromStream(k);
  if (k.Error())
    return 0;

  TKmfData w;
  stamp.toStream(w);
  dimension.toStream(w);
  TKmfData r;
  Reload(w, r);
  TStampParam stampBack;
  stampBack.fromStream(r);
  TDimension3D dimensionBack;
  dimensionBack.fromStream(r);
  Check(!r.Error());
  Check(stampBack.sPlant == stamp.sPlant && stampBack.sHasRatified == stamp.sHasRatified);
  Check(dimensionBack.Type == dimension.Type && dimensionBack.VId == dimension.VId);
  return 0;
}
