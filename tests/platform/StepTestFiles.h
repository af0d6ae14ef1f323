// Damaged copies of STEP files for the tests of the kernel layer and the hosts.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace steptest {

/// Writes to `to` a copy of the STEP file `from` without its first
/// ADVANCED_FACE entity. `referrer` receives the number of the first entity
/// that refers to the one removed (0 when none does).
inline std::string WithoutFirstFace(const std::string& from, const std::string& to, long& referrer) {
  std::ifstream in(from);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::ostringstream out;
  std::string removed;
  std::smatch m;
  for (const std::string& l : lines) {
    if (removed.empty() && std::regex_search(l, m, std::regex("^(#[0-9]+) = ADVANCED_FACE\\("))) {
      removed = m[1];
      continue;
    }
    out << l << "\n";
  }
  referrer = 0;
  const std::regex ref(removed + "[,)]"), own("^" + removed + " "), id("^#([0-9]+) =");
  for (const std::string& l : lines)
    if (referrer == 0 && !removed.empty() && !std::regex_search(l, own) && std::regex_search(l, ref) &&
        std::regex_search(l, m, id))
      referrer = std::stol(m[1]);
  std::ofstream(to) << out.str();
  return to;
}

}  // namespace steptest
