// The layering check: which target each file of the tree belongs to, which
// targets a target may use, and the includes that reach beyond them. The
// allowed graph is the build's own, read from the file the configure step
// writes (cmake/ZvLayers.cmake).
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Layering {

/// One target of the build as the configure step recorded it. Paths are
/// relative to the repository, with '/' separators.
struct TTarget {
  std::string Name;
  std::string Type;    ///< STATIC_LIBRARY, INTERFACE_LIBRARY, EXECUTABLE...
  std::string Folder;  ///< where it is declared
  std::vector<std::string> Sources;
  std::vector<std::string> Public;   ///< links its headers pass on
  std::vector<std::string> Private;  ///< links of its sources only
  bool Umbrella = false;

  bool IsLibrary() const { return Type != "EXECUTABLE"; }
};

/// The build's graph: the repository, its include roots, the folders to scan
/// and the targets by name.
struct TGraph {
  std::string Root;
  std::vector<std::string> IncludeRoots;
  std::vector<std::string> ScanRoots;
  std::vector<std::string> Skipped;  ///< folders whose targets this build leaves out
  std::map<std::string, TTarget> Targets;
};

/// Reads the graph file. A relative root is taken from the file's folder.
/// Throws std::runtime_error naming the file and line of a bad record.
TGraph ReadGraph(const std::string& path);

/// The code files (sources and headers; headers only with `headersOnly`)
/// under `folder` of `root`, relative to `root` with '/' separators, sorted.
/// Folders whose names begin with a dot, and those of `skipped` (relative to
/// `root`), are not entered. Empty when the folder does not exist.
std::vector<std::string> CodeFiles(const std::string& root, const std::string& folder, bool headersOnly = false,
                                   const std::vector<std::string>& skipped = {});

/// One `#include` of the tree.
struct TInclude {
  int Line = 0;
  std::string Name;  ///< as written between the quotes or brackets
  bool Quoted = false;
};

/// The includes of a text, outside comments.
std::vector<TInclude> ParseIncludes(const std::string& text);

class TChecker {
 public:
  explicit TChecker(TGraph graph);

  /// The targets whose headers the files of a target may include: itself,
  /// what it links, and the PUBLIC links of every target reached so.
  const std::set<std::string>& Allowed(const std::string& target) const;

  /// The targets a file belongs to: those that list it among their sources;
  /// else the libraries with sources in its folder (the programs when no
  /// library has); else those of the nearest folder above it that has any,
  /// short of a scanned or include root. A target without sources (headers
  /// only) owns the folder it is declared in. Empty when none.
  std::vector<std::string> Owners(const std::string& file) const;

  /// Checks every source and header under the scanned folders and returns
  /// one message per fault, in file order: an include of a header whose
  /// target the file's target may not use, of a private header (named
  /// *Impl) of another target, or of a header in no target's folder; a file
  /// in no target's folder; a library other than a shared one linking the
  /// umbrella target.
  std::vector<std::string> Check() const;

 private:
  std::string Resolve(const std::string& file, const TInclude& include) const;
  std::vector<std::string> FolderOwners(const std::string& folder) const;
  bool Stops(const std::string& folder) const;

  TGraph Graph;
  std::map<std::string, std::vector<std::string>> ByFile;    // listed sources
  std::map<std::string, std::vector<std::string>> ByFolder;  // folders of sources
  mutable std::map<std::string, std::set<std::string>> AllowedCache;
};

/// Runs the check on a graph file: writes the faults, or a line saying how
/// much was checked, to out. Returns 0 when the tree keeps its layers, 1 when
/// it does not, 2 when the graph cannot be read.
int Run(const std::string& graphPath, std::ostream& out);

}  // namespace Layering
