/*
 * Loads the KEY=value file named after the running executable once, on the first lookup, and
 * answers later lookups from that map.
 */
#include "tests/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace zvtest {
namespace {

struct PathFile {
  std::string Name;
  std::map<std::string, std::string> Values;
  bool Read = false;
};

const PathFile& Paths() {
  static const PathFile file = [] {
    PathFile f;
    std::error_code e;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", e);
    f.Name = (e ? std::string("/proc/self/exe") : self.string()) + ".paths";
    std::ifstream in(f.Name);
    std::string line;
    while (in && std::getline(in, line)) {
      const std::size_t eq = line.find('=');
      // Splits at the first '=', so "A=b=c" gives A the value "b=c"; a repeated key keeps its last
      // value.
      if (eq != std::string::npos && eq > 0) f.Values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // A file that failed to open has neither eof nor values and counts as unread; an empty one
    // reaches eof and counts as read.
    f.Read = !in.bad() && (in.eof() || !f.Values.empty());
    return f;
  }();
  return file;
}

}  // namespace

const char* Path(const char* key) {
  const PathFile& f = Paths();
  const auto it = f.Values.find(key);
  // The pointer stays valid because the static map never changes after loading.
  if (it != f.Values.end()) return it->second.c_str();
  std::fprintf(stderr, "%s: %s\n", f.Name.c_str(),
               f.Read ? (std::string(key) + " is not given for this program").c_str()
                      : "cannot be read (the build writes it beside the program)");
  std::abort();
}

bool HasPath(const char* key) { return Paths().Values.count(key) != 0; }

}  // namespace zvtest
