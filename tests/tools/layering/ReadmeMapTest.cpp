// The maps in the READMEs name files and folders a newcomer opens: every
// such name must be there. A name with a slash is looked for from the
// README's own folder up to the repository's root; a bare source file's name
// anywhere in the tree. Names whose first folder is none of the tree's
// (outputs such as out/ or parts/) are not the tree's and are left alone.
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Skipped(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.rfind("build", 0) == 0 || name == ".git" || name == "out";
}

/// The tree's READMEs and the names of all its files and folders, build
/// folders and outputs left out.
struct Tree {
  std::vector<fs::path> Readmes;
  std::set<std::string> Names;
};

Tree Walk(const fs::path& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && Skipped(it->path())) {
      it.disable_recursion_pending();
      continue;
    }
    tree.Names.insert(it->path().filename().string());
    if (it->path().filename() == "README.md") tree.Readmes.push_back(it->path());
  }
  return tree;
}

bool IsSourceName(const std::string& s) {
  static const std::regex source(R"(^[\w.-]+\.(cpp|h|cmake|road|sh|supp)$)");
  return std::regex_match(s, source);
}

}  // namespace

TEST(ReadmeMap, EveryFileAndFolderItNamesIsThere) {
  const fs::path root = fs::canonical(ZV_SOURCE_DIR);
  const Tree tree = Walk(root);
  const std::set<std::string>& names = tree.Names;
  const std::regex quoted("`([^`]+)`");
  const std::regex pathLike(R"(^[\w.-]+(/[\w.-]+)*/?$)");
  int checked = 0;
  std::vector<std::string> missing;
  for (const fs::path& readme : tree.Readmes) {
    std::ifstream in(readme);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    for (std::sregex_iterator m(all.begin(), all.end(), quoted), end; m != end; ++m) {
      const std::string name = (*m)[1];
      if (!std::regex_match(name, pathLike)) continue;
      if (name.find('/') == std::string::npos) {
        if (!IsSourceName(name)) continue;
        ++checked;
        if (!names.count(name)) missing.push_back(fs::relative(readme, root).string() + ": " + name);
        continue;
      }
      // From the README's folder up to the root: the first folder that
      // holds the name's first part is where the name must be.
      const std::string first = name.substr(0, name.find('/'));
      bool known = false, there = false;
      for (fs::path dir = readme.parent_path();; dir = dir.parent_path()) {
        if (fs::is_directory(dir / first)) {
          known = true;
          there = fs::exists(dir / name);
          if (there) break;
        }
        if (dir == root || dir == dir.parent_path()) break;
      }
      if (!known) continue;
      ++checked;
      if (!there) missing.push_back(fs::relative(readme, root).string() + ": " + name);
    }
  }
  EXPECT_GT(checked, 100) << "the READMEs' maps were not read";
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "names in the READMEs that are not in the tree:" << list;
}
