// Helpers of the kernel bridge tests: the debug level and the dump directory
// for one test, and kernel texts from plain ones.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Service/P7K/DebugSaveP7K.h"

#include "platform/p7k/PkDefs.h"

namespace p7ktest {

inline PkWideString W(const std::string& s) { return TString(s.c_str()).toU32(); }

/// Sets the shared debug level for one test and puts the old one back.
class TDebugLevelScope
{
public:
  explicit TDebugLevelScope(Integer level) : Before(DebugP7K.Data->Level) { DebugP7K.Data->Level = level; }
  ~TDebugLevelScope() { DebugP7K.Data->Level = Before; }
  TDebugLevelScope(const TDebugLevelScope&) = delete;
  TDebugLevelScope& operator=(const TDebugLevelScope&) = delete;

private:
  Integer Before;
};

/// A fresh dump directory for one test, removed afterwards; the old one is
/// put back.
class TDumpDirectoryScope
{
public:
  TDumpDirectoryScope() : Before(DebugP7K.DumpDirectory())
  {
    static std::atomic<int> serial{0};
    Directory = std::filesystem::temp_directory_path() /
                ("zvP7KTests-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(Directory);
    DebugP7K.SetDumpDirectory(Directory);
  }
  ~TDumpDirectoryScope()
  {
    DebugP7K.SetDumpDirectory(Before);
    std::error_code error;
    std::filesystem::remove_all(Directory, error);
  }
  TDumpDirectoryScope(const TDumpDirectoryScope&) = delete;
  TDumpDirectoryScope& operator=(const TDumpDirectoryScope&) = delete;

  std::filesystem::path Directory;

private:
  std::filesystem::path Before;
};

}  // namespace p7ktest
