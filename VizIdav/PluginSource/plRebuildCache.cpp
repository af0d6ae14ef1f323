// Bodies kept from one rebuild of a feature to the next.
#include "VizIdav/PluginSource/plRebuildCache.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/p7k/PkBase.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

std::string SolidFingerprint(const PkSolid& S)
{
  // The count comes first and includes null faces, which the loop skips, so a body with a missing
  // face still differs from one with fewer faces.
  const std::size_t n = S.GetFacesCount();
  std::string r = std::to_string(n);
  r.reserve(r.size() + n * 48);
  char buf[24];
  // ";x0,y0,z0,x1,y1,z1" for each face, in millionths of a millimetre.
  const auto put = [&](char sep, double v) {
    r += sep;
    // Whole millionths compare exactly as text: 12.5 becomes 12500000. The 24 characters of buf
    // hold a 64-bit integer with its sign.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::llround(v * 1e6)));
    r.append(buf, ec == std::errc() ? end : buf);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const PkFace* f = S.GetFace(i);
    if (!f)
      continue;
    PkCube b;
    f->GetGabarit(b);
    put(';', b.pmin.x);
    put(',', b.pmin.y);
    put(',', b.pmin.z);
    put(',', b.pmax.x);
    put(',', b.pmax.y);
    put(',', b.pmax.z);
  }
  return r;
}

TRebuildCache::~TRebuildCache() { Clear(); }

PkSolid* TRebuildCache::Find(const void* Feature, const std::string& Key) const
{
  const auto at = Kept.find(Feature);
  if (at == Kept.end() || at->second.Key != Key || !at->second.Body)
    return nullptr;
  // Only a handed body is measured again, since the feature's result shares it; the copy made by
  // Keep is held by the cache alone.
  if (at->second.Handed && SolidFingerprint(*at->second.Body) != at->second.Shape)
    return nullptr;
  return at->second.Body->Duplicate();
}

TRebuildCache::Entry& TRebuildCache::Take(const void* Feature, const std::string& Key, PkSolid* Body)
{
  Entry& e = Kept[Feature];
  // The new reference is taken before the old one is dropped, so keeping the same body twice in a
  // row cannot release it in between.
  Body->AddRef();
  if (e.Body)
    PkRefItem::DropRef(e.Body);
  e.Key = Key;
  e.Body = Body;
  return e;
}

void TRebuildCache::Keep(const void* Feature, const std::string& Key, const PkSolid& Body)
{
  Entry& e = Take(Feature, Key, Body.Duplicate());
  ++Copied;
  e.Handed = false;
  e.Shape.clear();
}

void TRebuildCache::KeepHanded(const void* Feature, const std::string& Key, PkSolid& Body)
{
  Entry& e = Take(Feature, Key, &Body);
  e.Handed = true;
  e.Shape = SolidFingerprint(Body);
}

void TRebuildCache::Clear()
{
  for (auto& [feature, e] : Kept)
    if (e.Body)
      PkRefItem::DropRef(e.Body);
  Kept.clear();
}
