// Bodies kept from one rebuild of a feature to the next.
#include "VizIdav/PluginSource/plRebuildCache.h"

#include <cmath>
#include <cstdio>

#include "platform/p7k/PkBase.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

std::string SolidFingerprint(const PkSolid& S)
{
  std::string r = std::to_string(S.GetFacesCount());
  char buf[160];
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace* f = S.GetFace(i);
    if (!f)
      continue;
    PkCube b;
    f->GetGabarit(b);
    const auto mm = [](double v) { return std::llround(v * 1e6); };
    std::snprintf(buf, sizeof buf, ";%lld,%lld,%lld,%lld,%lld,%lld", mm(b.pmin.x), mm(b.pmin.y), mm(b.pmin.z),
                  mm(b.pmax.x), mm(b.pmax.y), mm(b.pmax.z));
    r += buf;
  }
  return r;
}

TRebuildCache::~TRebuildCache() { Clear(); }

PkSolid* TRebuildCache::Find(const void* Feature, const std::string& Key) const
{
  const auto at = Kept.find(Feature);
  if (at == Kept.end() || at->second.Key != Key || !at->second.Body)
    return nullptr;
  if (at->second.Handed && SolidFingerprint(*at->second.Body) != at->second.Shape)
    return nullptr;
  return at->second.Body->Duplicate();
}

TRebuildCache::Entry& TRebuildCache::Take(const void* Feature, const std::string& Key, PkSolid* Body)
{
  Entry& e = Kept[Feature];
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
