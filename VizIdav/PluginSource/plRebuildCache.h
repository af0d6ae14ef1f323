// Bodies kept from one rebuild of a feature to the next. The host rebuilds
// every feature of a part each time one is added or changed; a feature
// whose inputs are those of its last rebuild takes a copy of the body it
// made then instead of making it again (a strip split by many blanks, a
// punch's windows cut through such a strip: seconds each).
#pragma once

#include <map>
#include <string>

class PkSolid;

/// What a body is, for a key: its faces' boxes in order, to 1e-6 mm. Two
/// bodies with one fingerprint have their faces where each other's are.
std::string SolidFingerprint(const PkSolid& S);

/// The bodies kept, one per feature: the last made under its key.
class TRebuildCache
{
public:
  TRebuildCache() = default;
  TRebuildCache(const TRebuildCache&) = delete;
  TRebuildCache& operator=(const TRebuildCache&) = delete;
  ~TRebuildCache();

  /// A new copy of the body kept for `Feature` under `Key`; null when none is.
  PkSolid* Find(const void* Feature, const std::string& Key) const;
  /// Keeps a copy of `Body` for `Feature` under `Key`, in place of the one
  /// kept before.
  void Keep(const void* Feature, const std::string& Key, const PkSolid& Body);
  /// Forgets every body kept.
  void Clear();

private:
  struct Entry {
    std::string Key;
    PkSolid* Body = nullptr;
  };
  std::map<const void*, Entry> Kept;
};
