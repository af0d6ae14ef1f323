// Paths are turned into wide texts and back in one place
// (zrapi::PathToWide and zrapi::WideToPath, UTF-8 whatever the process
// locale): the standard library's own conversions go through the locale,
// which knows no Cyrillic under "C" and throws.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(PathConversion, NoSourceConvertsAPathThroughTheLocale) {
  const fs::path root = ZV_SOURCE_DIR;
  const fs::path self = fs::path(__FILE__).filename();
  // wstring() and generic_wstring() of a path, a path made of a wide text.
  const std::regex conversion(R"(\.(generic_)?wstring\s*\(\s*\)|path\s*\(\s*(std::wstring|L"|std::wstring_view))");
  std::vector<std::string> found;
  std::size_t files = 0;
  for (const char* folder : {"platform", "VizIdav", "zoverorado", "tools", "tests", "bench"}) {
    for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path& p = it->path();
      const std::string ext = p.extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) continue;
      if (p.filename() == self) continue;
      ++files;
      std::ifstream in(p);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, conversion))
          found.push_back(p.lexically_relative(root).generic_string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  EXPECT_GT(files, 100u);
  std::string list;
  for (const std::string& f : found) list += f + "\n";
  EXPECT_TRUE(found.empty()) << "use zrapi::PathToWide / zrapi::WideToPath:\n" << list;
}

TEST(PathConversion, NoLibraryOrProgramHoldsTheLocaleConversionsOfPaths) {
  // What the compiler made of any such conversion, however it was written
  // (a path made of a function's wide result included).
  const char* const made[] = {"path::_S_convert<wchar_t>", "path::_S_str_convert<wchar_t"};
  std::vector<fs::path> binaries = {ZRHOST_PATH};
  for (auto it = fs::recursive_directory_iterator(ZV_BUILD_ROOT); it != fs::recursive_directory_iterator(); ++it) {
    const fs::directory_entry& e = *it;
    // The road runs the tests share hold outputs only, written meanwhile.
    if (e.path().filename() == "shared-roads") {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".so" || ext == ".rtw")) binaries.push_back(e.path());
  }
  EXPECT_GT(binaries.size(), 5u);
  for (const fs::path& b : binaries) {
    const std::string command = "nm -C '" + b.string() + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string symbols;
    char buf[65536];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) symbols.append(buf, n);
    pclose(p);
    EXPECT_FALSE(symbols.empty()) << b << ": nm found no symbols";
    for (const char* m : made) EXPECT_EQ(symbols.find(m), std::string::npos) << b << " holds " << m;
  }
}

}  // namespace
