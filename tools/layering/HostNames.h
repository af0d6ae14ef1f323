// The host-names check: the library (VizIdav/, zoverorado/) is built against
// the real host and kernel on a user's machine, so it may use only the
// headers and names of them it is written for. platform/ holds our stand-ins,
// which declare more; the list of what the library may use is kept in a text
// file (host-names.txt), and any other platform header it includes or any
// other name declared by a platform header that it uses is a fault.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace HostNames {

/// One word of a C++ text: an identifier, or a single punctuation character
/// ("::" and "->" are kept whole). Comments are dropped, and string and
/// character literals become one word "\"".
struct TWord {
  int Line = 0;
  std::string Text;
  bool Directive = false;  ///< part of a preprocessor line
};

/// The words of a text. The words of an `#include` line are left out.
std::vector<TWord> Words(const std::string& text);

/// The names a header declares at namespace scope: macros, classes, structs,
/// unions and enums it defines, aliases, functions and variables. Members
/// and enumerators are not counted. Each name maps to its namespace, nested
/// ones joined by "::" (empty for the global one).
std::map<std::string, std::string> DeclaredNames(const std::string& text);

/// What the library may use: the platform headers, each either whole (every
/// name it declares) or with the names listed after it.
/// A library file may also be allowed names of a header that no other file
/// may use: the one file that reaches a facility of the kernel beyond those
/// the library is written for, kept there so that only it needs doing again
/// for a kernel without it.
struct TAllowed {
  std::map<std::string, std::set<std::string>> Listed;  ///< header -> names
  std::set<std::string> Whole;                          ///< headers allowed whole
  /// library file -> header -> the names that file alone may use
  std::map<std::string, std::map<std::string, std::set<std::string>>> InFile;
};

/// Reads the list: one header a line, relative to the repository; "header:
/// name name ..." allows only those names of it; "file: header name ..."
/// allows the library file (under VizIdav/ or zoverorado/) alone the header
/// and those names. A line may go on in lines that start with blanks; '#'
/// starts a comment. Throws std::runtime_error naming the line of a bad
/// entry.
TAllowed ReadAllowed(const std::string& text);

/// Checks the library folders of the tree at `root` against the list: one
/// message per fault, in file order. A fault is an include of a platform
/// header not on the list, a use of a name that a platform header declares
/// and the list does not allow, or an entry of the list that names a header
/// or a library file that does not exist or a name its header does not
/// declare.
std::vector<std::string> Check(const std::string& root, const TAllowed& allowed);

/// Runs the check: writes the faults, or a line saying what was checked, to
/// out. Returns 0 when the library keeps to the list, 1 when it does not, 2
/// when the list cannot be read.
int Run(const std::string& root, const std::string& listPath, std::ostream& out);

}  // namespace HostNames
