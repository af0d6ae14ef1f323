// Fuzz target: random bytes as the memory form of a glyph-font stream, read by
// TFontGlif::Load. Every glyph must come out with counts inside its storage.
#include <cstdint>

#include "Service/GImage/FontGlif.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 256)
    return 0;  // the memory form starts with its 256-byte header
  TFontGlif F;
  F.Load(data, static_cast<UInteger>(size));
  Check(F.Init);
  double sum = 0;
  for (const TCharGlif& g : F.ACharGlif) {
    Check(g.Points.Count >= 0 && g.Points.Count <= g.Points.FSize);
    Check(g.Contours.Count >= 0 && g.Contours.Count <= g.Contours.FSize);
    for (const TPoint3D& p : g.Points)
      sum += p.x;
    for (int c : g.Contours)
      sum += c;
  }
  return sum == 0.5 ? 1 : 0;
}
