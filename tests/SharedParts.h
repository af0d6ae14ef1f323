// The real sheet parts shared beside the repository (never copied into it):
// the tests that read them skip, naming the setting, when they are absent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zvtest {

inline bool HaveSharedParts() { return std::filesystem::is_directory(ZV_SHARED_PARTS); }

/// The one line a test that needs the real parts gives when it skips.
inline std::string SharedPartsMissing() {
  return std::string("the real sheet parts are not at ") + ZV_SHARED_PARTS +
         ": set ZV_SHARED_PARTS or configure with -DZV_SHARED_PARTS_DIR=folder";
}

}  // namespace zvtest

/// Skips the running test when the real sheet parts are absent.
#define ZV_NEED_SHARED_PARTS() \
  if (!zvtest::HaveSharedParts()) GTEST_SKIP() << zvtest::SharedPartsMissing()
