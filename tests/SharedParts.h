// The real sheet parts shared beside the repository (never copied into it):
// the tests that read them skip, naming the setting, when they are absent.
#pragma once

#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zvtest {

/// The parts the tests read (scripts/test.sh reads this list too).
inline const char* const SharedPartFiles[] = {
    "ender3_e_motor_bracket_bent.step", "ender3_enclosure_top_panel.step",  "ender3_lcd_support_bent.step",
    "ender3_m5_washer.step",            "ender3_power_holder_filleted.step", "ender3_support_frame_bent.step",
    "ender3_x_adjustment_block.step",   "ender3_x_motor_bracket.step",      "ender3_y_motor_holder.step",
};

/// The first part `folder` lacks (missing or empty); empty when it holds
/// them all.
inline std::string MissingSharedPart(const std::filesystem::path& folder = ZV_SHARED_PARTS) {
  for (const char* name : SharedPartFiles) {
    const std::filesystem::path file = folder / name;
    std::error_code e;
    if (!std::filesystem::is_regular_file(file, e) || std::filesystem::file_size(file, e) == 0 || e) return name;
  }
  return {};
}

inline bool HaveSharedParts() { return MissingSharedPart().empty(); }

/// The one line a test that needs the real parts gives when it skips.
inline std::string SharedPartsMissing() {
  const std::string missing = MissingSharedPart();
  return std::string("the real sheet parts are not at ") + ZV_SHARED_PARTS +
         (std::filesystem::is_directory(ZV_SHARED_PARTS) ? " (" + missing + " is missing or empty)" : std::string()) +
         ": set ZV_SHARED_PARTS or configure with -DZV_SHARED_PARTS_DIR=folder";
}

}  // namespace zvtest

/// Skips the running test when the real sheet parts are absent.
#define ZV_NEED_SHARED_PARTS() \
  if (!zvtest::HaveSharedParts()) GTEST_SKIP() << zvtest::SharedPartsMissing()
