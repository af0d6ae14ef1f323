// Fuzz target: random bytes as a stored contour. The reader must stay inside
// the data, keep no item it could not read whole, and whatever it read must
// store and load back to the same items.
#include <cstdint>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Contour.h"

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
  TContour C;
  C.Load(k);
  for (Integer i = 0; i < C.Count; ++i)
    Check(C[i] != nullptr);

  TKmfData w;
  C.Store(w);
  std::vector<Byte> block;
  w.to(block);
  TKmfData r;
  r.from(block);
  TContour D;
  D.Load(r);
  Check(!r.Error());
  Check(D.Count == C.Count);
  for (Integer i = 0; i < C.Count; ++i)
    Check(D[i]->IsType() == C[i]->IsType());

  if (C.Count <= 16) {  // cheap queries on whatever geometry came in
    TPoint2D P;
    C.PointOn(0.5, P);
    C.IsClosed();
    TRect2D box;
    C.Rect(box);
  }
  return 0;
}
