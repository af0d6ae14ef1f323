// The layering check: the graph file, the includes of each file, and the
// faults found.
#include "tools/layering/Layering.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Layering {

namespace {

// Cuts a record at every tab. Empty fields are kept and an empty line gives one empty field, so
// the result is never empty and ReadGraph can read the first field unchecked.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  while (true) {
    auto tab = line.find('\t', start);
    // On the last field tab is npos, so the length is a huge number that substr cuts down to the
    // rest of the line.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos)
      return fields;
    start = tab + 1;
  }
}

// Reads the bytes as they are, line ends included. A file that cannot be opened gives an empty
// text, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folder of a relative path ("" for a file at the top).
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path relative to the repository, without "." and ".." steps; empty when
// it lies outside the repository.
std::string Normal(const std::string& path) {
  // Works as a stack of steps: "a/./b/../c.h" becomes "a/c.h", and "../x.h" has nothing to pop and
  // gives "". The top folder itself (".") also comes out as "".
  std::vector<std::string> parts;
  std::istringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    // Empty steps are dropped, so a leading slash goes too. Resolve counts on this when the base
    // folder is "" and it builds "/name".
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (parts.empty())
        return {};
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string result;
  for (const auto& p : parts)
    result += (result.empty() ? "" : "/") + p;
  return result;
}

// The extension is compared with its dot and in its exact case, so ".H" does not count.
bool IsHeader(const fs::path& path) {
  static const std::set<std::string> extensions = {".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp"};
  return extensions.count(path.extension().string()) > 0;
}

bool IsCode(const fs::path& path) {
  static const std::set<std::string> sources = {".c", ".cc", ".cpp", ".cxx"};
  return IsHeader(path) || sources.count(path.extension().string()) > 0;
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names)
    text += (text.empty() ? "" : " or ") + name;
  return text;
}

}  // namespace

// The paths returned are relative to root and use forward slashes, the form that graph paths have
// after Normal, so the two can be compared as strings. A folder that does not exist gives an empty
// list.
std::vector<std::string> CodeFiles(const std::string& root, const std::string& folder, bool headersOnly,
                                   const std::vector<std::string>& skipped) {
  std::vector<std::string> files;
  const fs::path top = fs::path(root) / folder;
  if (!fs::is_directory(top))
    return files;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().lexically_relative(root).generic_string();
    if (it->is_directory()) {
      // Prunes the whole subtree, not just this entry. A skipped folder must match its full
      // relative path, while a name starting with a dot is pruned at any depth.
      if (it->path().filename().string().starts_with(".") ||
          std::find(skipped.begin(), skipped.end(), path) != skipped.end())
        it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && (headersOnly ? IsHeader(it->path()) : IsCode(it->path())))
      files.push_back(path);
  }
  // The directory iterator promises no order, so sorting keeps the result the same from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// Reads one tab-separated record a line. A "target" record opens a target, and the source, public,
// private and umbrella records after it belong to that one until the next "target". Any bad record
// throws with the file and line number.
TGraph ReadGraph(const std::string& path) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error(path + ": cannot be read (configure the build first)");
  TGraph graph;
  // Points into graph.Targets, so it relies on the container leaving its elements in place as
  // later targets are added.
  TTarget* target = nullptr;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(number) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    auto fields = SplitTabs(line);
    const auto& kind = fields[0];
    // The count includes the record's kind, the message does not: "target" with only a name and a
    // type has 3 fields where 4 are wanted, and is reported as 2 where 3 were expected.
    auto want = [&](std::size_t count) {
      if (fields.size() != count)
        fail("'" + kind + "' with " + std::to_string(fields.size() - 1) + " fields where " +
             std::to_string(count - 1) + " were expected");
    };
    auto inTarget = [&] {
      if (!target)
        fail("'" + kind + "' before any target");
    };
    if (kind == "root") {
      want(2);
      graph.Root = fields[1];
    } else if (kind == "include") {
      want(2);
      graph.IncludeRoots.push_back(Normal(fields[1]));
    } else if (kind == "scan") {
      want(2);
      graph.ScanRoots.push_back(Normal(fields[1]));
    } else if (kind == "skip") {
      want(2);
      graph.Skipped.push_back(Normal(fields[1]));
    } else if (kind == "target") {
      want(4);
      // Must come before the lookup below, since operator[] would quietly hand back the earlier
      // target and merge the two.
      if (graph.Targets.count(fields[1]))
        fail("target " + fields[1] + " recorded twice");
      target = &graph.Targets[fields[1]];
      target->Name = fields[1];
      target->Type = fields[2];
      target->Folder = Normal(fields[3]);
    } else if (kind == "source") {
      want(2);
      inTarget();
      target->Sources.push_back(Normal(fields[1]));
    } else if (kind == "public") {
      want(2);
      inTarget();
      // Links are names of targets, not paths, so they are stored without Normal.
      target->Public.push_back(fields[1]);
    } else if (kind == "private") {
      want(2);
      inTarget();
      target->Private.push_back(fields[1]);
    } else if (kind == "umbrella") {
      want(1);
      inTarget();
      target->Umbrella = true;
    } else {
      fail("unknown record '" + kind + "'");
    }
  }
  // Tested only after the last line, so the root record may stand anywhere in the file.
  if (graph.Root.empty())
    throw std::runtime_error(path + ": no root recorded");
  fs::path root(graph.Root);
  // A relative root counts from the folder of the graph file, not from the working directory: ".."
  // in /w/build/graph.txt means /w.
  if (root.is_relative())
    graph.Root = (fs::absolute(path).parent_path() / root).lexically_normal().string();
  return graph;
}

// Works line by line on the text alone. Conditions such as #if are not evaluated, so includes in
// every branch are returned.
std::vector<TInclude> ParseIncludes(const std::string& text) {
  std::vector<TInclude> includes;
  bool inComment = false;
  int number = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++number;
    // Drop block comments (and what they hide) from the line first.
    std::string code;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (inComment) {
        // The comment state outlives the line, which is how a block comment over several lines
        // hides the includes in it.
        if (line.compare(i, 2, "*/") == 0) {
          inComment = false;
          ++i;
        }
      } else if (line.compare(i, 2, "/*") == 0) {
        inComment = true;
        ++i;
      } else if (line.compare(i, 2, "//") == 0) {
        break;
      } else {
        code += line[i];
      }
    }
    auto at = code.find_first_not_of(" \t");
    if (at == std::string::npos || code[at] != '#')
      continue;
    at = code.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || code.compare(at, 7, "include") != 0)
      continue;
    // Whatever follows the word must be a quote or an angle bracket; this drops both "#include
    // MACRO" and longer words such as "include_next".
    at = code.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (code[at] != '"' && code[at] != '<'))
      continue;
    char close = code[at] == '"' ? '"' : '>';
    auto end = code.find(close, at + 1);
    if (end == std::string::npos)
      continue;
    // For #include "a/b.h" the opening quote is at 9 and the closing one at 15, so 5 characters
    // from 10 on give a/b.h.
    includes.push_back({number, code.substr(at + 1, end - at - 1), close == '"'});
  }
  return includes;
}

TChecker::TChecker(TGraph graph) : Graph(std::move(graph)) {
  for (const auto& [name, target] : Graph.Targets) {
    for (const auto& source : target.Sources) {
      ByFile[source].push_back(name);
      // A target with several sources in one folder is entered once there, while different targets
      // sharing the folder are all kept.
      auto& owners = ByFolder[FolderOf(source)];
      if (std::find(owners.begin(), owners.end(), name) == owners.end())
        owners.push_back(name);
    }
  }
  // A target of headers only owns the folder it is declared in.
  for (const auto& [name, target] : Graph.Targets)
    if (target.Sources.empty() && target.Type == "INTERFACE_LIBRARY")
      ByFolder[target.Folder].push_back(name);
  // So does a library whose sources all lie in subfolders, its public
  // headers above them, as long as no other target's sources lie there.
  const auto owned = ByFolder;
  // The test uses the copy, not the map being filled, so two such libraries declared in the same
  // folder both become owners. Against the live map the first would shut out the second.
  for (const auto& [name, target] : Graph.Targets)
    if (target.IsLibrary() && !target.Sources.empty() && !owned.count(target.Folder))
      ByFolder[target.Folder].push_back(name);
}

// The targets whose headers this one may include: itself, its direct links of both kinds, and from
// those on only PUBLIC links. If A links B privately, and B links C publicly and D privately, A
// gets A, B and C.
const std::set<std::string>& TChecker::Allowed(const std::string& target) const {
  auto cached = AllowedCache.find(target);
  if (cached != AllowedCache.end())
    return cached->second;
  std::set<std::string> allowed = {target};
  std::vector<std::string> queue;
  auto reach = [&](const std::string& name) {
    // Names that are not targets of the graph are dropped, which keeps the at() below from
    // throwing. Queueing a name only on its first insertion ends the walk when links form a cycle.
    if (Graph.Targets.count(name) && allowed.insert(name).second)
      queue.push_back(name);
  };
  auto it = Graph.Targets.find(target);
  if (it != Graph.Targets.end()) {
    for (const auto& name : it->second.Public)
      reach(name);
    for (const auto& name : it->second.Private)
      reach(name);
  }
  while (!queue.empty()) {
    auto name = queue.back();
    queue.pop_back();
    for (const auto& next : Graph.Targets.at(name).Public)
      reach(next);
  }
  return AllowedCache[target] = std::move(allowed);
}

// Marks the folders that the upward walk in Owners must not enter: the top of the repository and
// the scan and include roots. Otherwise a target declared there would claim every unowned folder
// below.
bool TChecker::Stops(const std::string& folder) const {
  if (folder.empty())
    return true;
  for (const auto& roots : {Graph.ScanRoots, Graph.IncludeRoots})
    if (std::find(roots.begin(), roots.end(), folder) != roots.end())
      return true;
  return false;
}

// Where libraries and programs share a folder, only the libraries count as owners; programs are
// returned when there is no library.
std::vector<std::string> TChecker::FolderOwners(const std::string& folder) const {
  auto it = ByFolder.find(folder);
  if (it == ByFolder.end())
    return {};
  std::vector<std::string> libraries;
  for (const auto& name : it->second)
    if (Graph.Targets.at(name).IsLibrary())
      libraries.push_back(name);
  return libraries.empty() ? it->second : libraries;
}

// A file listed as a source belongs to exactly the targets that list it, whoever else owns its
// folder. Folders decide only for the rest, mostly headers.
std::vector<std::string> TChecker::Owners(const std::string& file) const {
  auto listed = ByFile.find(file);
  if (listed != ByFile.end())
    return listed->second;
  auto folder = FolderOf(file);
  auto owners = FolderOwners(folder);
  // A subfolder without a target of its own (private headers, say) belongs
  // to the target of the folder above it.
  while (owners.empty() && !Stops(folder) && !Stops(FolderOf(folder))) {
    // With scan root "src", src/a/detail/x.h is looked up in src/a/detail, then in src/a, and the
    // walk ends before src.
    folder = FolderOf(folder);
    owners = FolderOwners(folder);
  }
  return owners;
}

// Tries the including file's own folder first for the quoted form, then the include roots in their
// order; the first existing file wins. An empty result means the header is not in the repository.
std::string TChecker::Resolve(const std::string& file, const TInclude& include) const {
  const fs::path root(Graph.Root);
  std::vector<std::string> bases;
  if (include.Quoted)
    bases.push_back(FolderOf(file));
  bases.insert(bases.end(), Graph.IncludeRoots.begin(), Graph.IncludeRoots.end());
  for (const auto& base : bases) {
    auto path = Normal(base + "/" + include.Name);
    if (!path.empty() && fs::is_regular_file(root / path))
      return path;
  }
  return {};
}

std::vector<std::string> TChecker::Check() const {
  std::vector<std::string> faults;
  const fs::path root(Graph.Root);
  std::vector<std::string> files;
  for (const auto& scan : Graph.ScanRoots) {
    const auto more = CodeFiles(Graph.Root, scan, false, Graph.Skipped);
    files.insert(files.end(), more.begin(), more.end());
  }
  std::sort(files.begin(), files.end());

  // The added slash keeps scan root "src" from matching "src2/x.h".
  auto inScan = [&](const std::string& path) {
    for (const auto& scan : Graph.ScanRoots)
      if (path.starts_with(scan + "/"))
        return true;
    return false;
  };
  for (const auto& file : files) {
    auto fileOwners = Owners(file);
    if (fileOwners.empty()) {
      faults.push_back(file + ": in no target's folder; declare a target for its folder "
                                "(an INTERFACE library for headers only)");
      continue;
    }
    for (const auto& include : ParseIncludes(ReadText(root / file))) {
      auto header = Resolve(file, include);
      if (header.empty())
        continue;  // a system or outside header
      auto headerOwners = Owners(header);
      if (headerOwners.empty()) {
        // An unowned header outside the scanned folders is passed over without a fault.
        if (inScan(header))
          faults.push_back(file + ":" + std::to_string(include.Line) + ": includes \"" + include.Name +
                           "\", which is in no target's folder; declare a target for its folder "
                           "(an INTERFACE library for headers only)");
        continue;
      }
      // A private header (its name ends in Impl) serves its own target only.
      if (fs::path(header).stem().string().ends_with("Impl") && header != file) {
        // One shared owner is enough when the file or the header belongs to several targets.
        bool own = std::any_of(fileOwners.begin(), fileOwners.end(), [&](const std::string& name) {
          return std::find(headerOwners.begin(), headerOwners.end(), name) != headerOwners.end();
        });
        if (!own) {
          faults.push_back(file + ":" + std::to_string(include.Line) + ": includes \"" + include.Name +
                           "\", which is private to target " + Join(headerOwners));
          // Goes on to the next include, so that one include is not reported a second time for a
          // missing link.
          continue;
        }
      }
      // Each target that owns the file must reach at least one owner of the header. If A and B
      // both compile the file and only A links the header's target, there is one fault, for B.
      for (const auto& owner : fileOwners) {
        const auto& allowed = Allowed(owner);
        bool ok = std::any_of(headerOwners.begin(), headerOwners.end(),
                              [&](const std::string& name) { return allowed.count(name) > 0; });
        if (!ok)
          faults.push_back(file + ":" + std::to_string(include.Line) + ": includes \"" + include.Name +
                           "\" of target " + Join(headerOwners) + ", which target " + owner +
                           " does not link (directly or through a PUBLIC link)");
      }
    }
  }

  // The umbrella serves the application library and the programs only.
  for (const auto& [name, target] : Graph.Targets) {
    if (target.Type == "SHARED_LIBRARY" || target.Type == "MODULE_LIBRARY" || target.Type == "EXECUTABLE")
      continue;
    // Only direct links are looked at here, PUBLIC and PRIVATE alike; a link name that is no
    // target of the graph is ignored.
    for (const auto& links : {target.Public, target.Private})
      for (const auto& link : links) {
        auto it = Graph.Targets.find(link);
        if (it != Graph.Targets.end() && it->second.Umbrella)
          faults.push_back(target.Folder + ": target " + name + " links the umbrella target " + link +
                           ", which only the application library and the programs may link");
      }
  }
  return faults;
}

// Returns 0 when no fault is found, 1 when there are faults and 2 when the graph cannot be read,
// so a caller can tell a broken setup from a broken rule.
int Run(const std::string& graphPath, std::ostream& out) {
  TGraph graph;
  try {
    graph = ReadGraph(graphPath);
  } catch (const std::exception& e) {
    out << "layering: " << e.what() << "\n";
    return 2;
  }
  // Taken before the graph is moved into the checker, after which its targets can no longer be
  // counted here.
  auto count = graph.Targets.size();
  auto faults = TChecker(std::move(graph)).Check();
  for (const auto& fault : faults)
    out << fault << "\n";
  if (!faults.empty()) {
    out << "layering: " << faults.size() << " fault(s)\n";
    return 1;
  }
  out << "layering: the includes keep to the links of " << count << " targets\n";
  return 0;
}

}  // namespace Layering
