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
  /// Keeps `Body` itself, which the feature hands on, for `Feature` under
  /// `Key`, in place of the one kept before: a copy of a body of many faces
  /// at each build (a strip with its windows, at each punch) would cost as
  /// much as the build. Find gives a copy of it while its faces stand where
  /// they stood when it was kept (the host names them; a body moved or
  /// changed in place is no longer the one kept).
  void KeepHanded(const void* Feature, const std::string& Key, PkSolid& Body);
  /// How many bodies Keep has copied since the cache was made.
  std::size_t Copies() const { return Copied; }
  /// Forgets every body kept.
  void Clear();

private:
  struct Entry {
    std::string Key;
    PkSolid* Body = nullptr;
    bool Handed = false;
    std::string Shape;  ///< a handed body's fingerprint when it was kept
  };
  std::map<const void*, Entry> Kept;
  std::size_t Copied = 0;
  Entry& Take(const void* Feature, const std::string& Key, PkSolid* Body);
};
