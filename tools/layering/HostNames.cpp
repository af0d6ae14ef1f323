// The host-names check: the words of C++ texts, the names headers declare,
// the list of what the library may use, and the faults found.
#include "tools/layering/HostNames.h"
#include "tools/layering/Layering.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace HostNames {

namespace {

// The cast to unsigned char is needed because std::isalpha and std::isalnum are undefined for
// negative values, which a plain char holds for bytes above 127 where char is signed.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// Looks at the first character only. That is enough for the output of Words(), where a word that
// starts with a letter or '_' is a whole identifier.
bool IsIdent(const std::string& w) { return !w.empty() && IdentStart(w[0]); }

// A file that cannot be opened gives an empty text and no error, so a caller that must tell the
// two apart has to test the path first, as Run does for the list. Binary mode keeps any '\r',
// which Words() passes over as a blank.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The quoted includes of a text that name a platform header, with their
// lines, outside comments.
std::vector<std::pair<int, std::string>> PlatformIncludes(const std::string& text) {
  std::vector<std::pair<int, std::string>> found;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Lives outside the loop over the lines, so a block comment opened on one line still hides an
  // include on a later one.
  bool inComment = false;
  while (std::getline(in, line)) {
    ++number;
    // Drop the comments of the line, keeping track of block comments.
    std::string code;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (inComment) {
        if (line.compare(i, 2, "*/") == 0) {
          inComment = false;
          // Steps over the '/', since the loop's own ++i accounts for the '*' only.
          ++i;
        }
        continue;
      }
      if (line.compare(i, 2, "//") == 0)
        break;
      if (line.compare(i, 2, "/*") == 0) {
        inComment = true;
        ++i;
        continue;
      }
      code += line[i];
    }
    std::size_t p = code.find_first_not_of(" \t");
    if (p == std::string::npos || code[p] != '#')
      continue;
    // Blanks may stand between '#' and the word, so "#  include" is found as well.
    p = code.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || code.compare(p, 7, "include") != 0)
      continue;
    const auto open = code.find('"', p);
    // An include in angle brackets has no quote: open is npos, close takes the same value, and the
    // line is passed over by the one test below.
    const auto close = open == std::string::npos ? open : code.find('"', open + 1);
    if (close == std::string::npos)
      continue;
    std::string name = code.substr(open + 1, close - open - 1);
    if (name.rfind("platform/", 0) == 0)
      found.emplace_back(number, name);
  }
  return found;
}

}  // namespace

// Cuts a text into words in one pass, each with its line and whether it stands in a directive.
// Identifiers come out whole, a number as "0", a string or character literal as a single quote
// mark, "::" and "->" as pairs, and other characters one by one. Comments and #include lines give
// no words. DeclaredNames and Check compare neighbouring words, so what is emitted here and in
// what order is what their rules rest on.
std::vector<TWord> Words(const std::string& text) {
  std::vector<TWord> words;
  int line = 1;
  bool atLineStart = true;  // only blanks since the last newline
  bool directive = false;
  bool skipDirective = false;  // an #include line
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto add = [&](std::string w) {
    if (!skipDirective)
      words.push_back({line, std::move(w), directive});
  };
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      // A directive goes on past a newline only after a backslash.
      if (directive && !(i > 0 && text[i - 1] == '\\')) {
        directive = false;
        skipDirective = false;
      }
      ++line;
      atLineStart = true;
      ++i;
      continue;
    }
    // The backslash counts as a blank, so a line continuation leaves no word between the two
    // halves of a macro.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\\' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    // Stops at the newline and not past it, so that the newline branch above still counts the line
    // and closes a directive.
    if (text.compare(i, 2, "//") == 0) {
      while (i < n && text[i] != '\n')
        ++i;
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      const auto end = text.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? n : end + 2;
      // The newlines inside the comment never reach the newline branch, so they are counted here.
      // A directive therefore goes on across a block comment, and atLineStart keeps its value, so
      // a '#' after a comment at the start of a line still opens a directive.
      line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                          text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
      i = stop;
      continue;
    }
    // Saved before the flag is cleared: only the first '#' of a line opens a directive, while the
    // "##" inside a macro comes out as plain characters.
    const bool first = atLineStart;
    atLineStart = false;
    if (c == '#' && first) {
      directive = true;
      std::size_t p = text.find_first_not_of(" \t", i + 1);
      // Must be set before add("#"), which drops words while it is true; an include then leaves
      // not even its '#'. Paths in includes are the business of PlatformIncludes.
      skipDirective = p != std::string::npos && text.compare(p, 7, "include") == 0;
      add("#");
      ++i;
      continue;
    }
    // A raw string: R"delim( ... )delim", with any prefix of u8, u, U, L.
    if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !IdentPart(text[i - 1]))) {
      const auto open = text.find('(', i + 2);
      if (open != std::string::npos) {
        // The closing mark is built from the delimiter: for R"x(a"b)x" it is )x", so the quote
        // after the a ends nothing. Without a closing mark the literal runs to the end of the
        // text.
        const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
        const auto end = text.find(close, open + 1);
        const std::size_t stop = end == std::string::npos ? n : end + close.size();
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                            text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        add("\"");
        i = stop;
        continue;
      }
    }
    if (c == '"' || c == '\'') {
      std::size_t p = i + 1;
      while (p < n && text[p] != c && text[p] != '\n') {
        // An escape takes the next character with it, so \" does not close the literal. A
        // backslash at the very end of the text carries p past n, which is why the new position is
        // bounded by n below.
        if (text[p] == '\\')
          ++p;
        ++p;
      }
      add("\"");
      i = std::min(n, p + 1);
      continue;
    }
    if (IdentStart(c)) {
      std::size_t p = i;
      while (p < n && IdentPart(text[p]))
        ++p;
      add(text.substr(i, p - i));
      i = p;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t p = i;
      // Takes suffixes, hex digits, points and digit separators along, so 0x1F, 1.5f and 1'000 are
      // one word each. Were the apostrophe left out, 1'000 would open a character literal.
      while (p < n && (IdentPart(text[p]) || text[p] == '.' || text[p] == '\''))
        ++p;
      add("0");
      i = p;
      continue;
    }
    // Kept as pairs so that a lone ":" after a class name can be told from a scope. ">>" is left
    // as two words on purpose of counting: DeclaredNames closes one template bracket for each.
    if (text.compare(i, 2, "::") == 0 || text.compare(i, 2, "->") == 0) {
      add(text.substr(i, 2));
      i += 2;
      continue;
    }
    add(std::string(1, c));
    ++i;
  }
  return words;
}

// Finds the names a header declares at namespace scope, by the look of neighbouring words and
// without parsing the language. The result maps a name to its namespace, such as "A::B", or to ""
// for a global name or a macro. When a name is declared more than once, the first namespace found
// stays, as emplace does not overwrite.
std::map<std::string, std::string> DeclaredNames(const std::string& text) {
  static const std::set<std::string> keywords = {
      "alignas",  "alignof",  "decltype", "noexcept", "operator", "return",  "sizeof",
      "static_assert", "__attribute__", "__declspec", "throw", "if", "while", "for", "switch",
      "new", "delete", "typeid", "requires", "template", "typename", "const", "constexpr",
      "static", "inline", "extern", "virtual", "explicit", "friend", "using", "typedef"};
  std::map<std::string, std::string> names;
  const std::vector<TWord> all = Words(text);
  // The directives: the macros they define.
  std::vector<TWord> words;
  // Words of directives are kept out of `words`, so that the body of a macro is not read as
  // declarations and its braces do not upset the scope count.
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (!all[k].Directive) {
      words.push_back(all[k]);
      continue;
    }
    if (all[k].Text == "#" && k + 2 < all.size() && all[k + 1].Directive && all[k + 1].Text == "define" &&
        all[k + 2].Directive && IsIdent(all[k + 2].Text))
      names.emplace(all[k + 2].Text, "");
  }
  // The braces open now: true for a namespace or a linkage block, whose
  // contents are still at namespace scope.
  std::vector<bool> braces;
  std::vector<std::string> spaces;  // the namespaces of the namespace braces open now
  std::string spaceName;            // the name of the namespace whose brace is to come
  int parens = 0;
  int angles = 0;
  bool pendingNamespace = false;  // "namespace" or "extern \"C\"" seen, brace to come
  // True with no brace open as well, since all_of over an empty range is true: the top of the file
  // is namespace scope.
  auto atNamespaceScope = [&] { return std::all_of(braces.begin(), braces.end(), [](bool b) { return b; }); };
  auto declare = [&](const std::string& name) {
    std::string space;
    // Linkage blocks and unnamed namespaces push an empty name, which adds nothing: {"A", "", "B"}
    // gives "A::B".
    for (const auto& s : spaces)
      if (!s.empty())
        space += (space.empty() ? "" : "::") + s;
    names.emplace(name, space);
  };
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string& w = words[k].Text;
    const std::string next = k + 1 < words.size() ? words[k + 1].Text : std::string();
    const std::string prev = k > 0 ? words[k - 1].Text : std::string();
    if (w == "{") {
      // A brace not announced by a namespace or a linkage block is pushed as false, and until it
      // closes nothing inside is declared: class members, locals and enum bodies fall away here.
      // Only a true brace pushes onto `spaces`, and the closing branch pops by the same rule,
      // which keeps the two stacks in step.
      braces.push_back(pendingNamespace && parens == 0);
      if (braces.back())
        spaces.push_back(spaceName);
      pendingNamespace = false;
      spaceName.clear();
      continue;
    }
    if (w == "}") {
      if (!braces.empty()) {
        if (braces.back() && !spaces.empty())
          spaces.pop_back();
        braces.pop_back();
      }
      continue;
    }
    if (w == "(") {
      ++parens;
      continue;
    }
    if (w == ")") {
      parens = std::max(0, parens - 1);
      continue;
    }
    if (w == ";") {
      // Cancels an announcement that had no brace, as in "using namespace A;" or a one-line extern
      // "C" declaration; otherwise the next class body would count as a namespace.
      pendingNamespace = false;
      angles = 0;
      continue;
    }
    // The braces, parentheses and semicolons above must be handled before this exit, or the scope
    // would never be found again after the first class or function body.
    if (!atNamespaceScope() || parens > 0)
      continue;
    // The parameter list of a template is skipped to its matching bracket. In "template <class T,
    // class U = V<T>>" the count goes 1, 2, 1, 0, and neither T nor U is taken for a declared
    // class.
    if (w == "<" && prev == "template") {
      angles = 1;
      continue;
    }
    if (angles > 0) {
      if (w == "<")
        ++angles;
      else if (w == ">")
        --angles;
      continue;
    }
    if (w == "namespace" || (w == "extern" && next == "\"")) {
      pendingNamespace = true;
      spaceName.clear();
      // The name of the namespace, nested ones joined by "::".
      for (std::size_t p = k + 1; w == "namespace" && p < words.size() && words[p].Text != "{"; ++p)
        spaceName += words[p].Text;
      continue;
    }
    if (w == "typedef") {
      // The name of a pointer to a function, "(*name)"; else the last name
      // before the semicolon outside braces and parentheses.
      std::string last;
      // Names count only at depth 0, so "typedef struct { int x; } Pt;" gives Pt and not x.
      int depth = 0;
      for (std::size_t p = k + 1; p < words.size() && !(depth == 0 && words[p].Text == ";"); ++p) {
        if (words[p].Text == "(" && p + 3 < words.size() && words[p + 1].Text == "*" &&
            IsIdent(words[p + 2].Text) && words[p + 3].Text == ")") {
          last = words[p + 2].Text;
          break;
        }
        if (words[p].Text == "(" || words[p].Text == "{")
          ++depth;
        else if (words[p].Text == ")" || words[p].Text == "}")
          --depth;
        else if (IsIdent(words[p].Text) && depth == 0)
          last = words[p].Text;
      }
      if (!last.empty())
        declare(last);
      // Only the word "typedef" is used up. The loop goes on through the words after it, so their
      // braces and parentheses are still counted, and a name met a second time changes nothing.
      continue;
    }
    if (!IsIdent(w) || keywords.count(w))
      continue;
    if (w == "class" || w == "struct" || w == "union" || w == "enum") {
      std::size_t p = k + 1;
      // Steps over the second word of "enum class" or "enum struct". The name is declared only
      // when a body, bases or "final" follow, so a forward declaration such as "class Foo;" does
      // not make this header its owner.
      if (p < words.size() && (words[p].Text == "class" || words[p].Text == "struct"))
        ++p;
      if (p + 1 < words.size() && IsIdent(words[p].Text)) {
        const std::string& after = words[p + 1].Text;
        if (after == "{" || after == ":" || after == "final")
          declare(words[p].Text);
      }
      // On to its body or the end of its declaration: its bases and the
      // type of an enum's values declare nothing.
      while (p + 1 < words.size() && words[p + 1].Text != "{" && words[p + 1].Text != ";" && words[p + 1].Text != "(")
        ++p;
      // Stops one word short of the "{", ";" or "(", so that the main loop reads that word itself
      // and keeps its counts right.
      k = p;
      continue;
    }
    // Has to come before the general rule below, which refuses a name after "using" because that
    // is in the keyword set.
    if (prev == "using" && next == "=") {
      declare(w);
      continue;
    }
    if (prev == "::" || prev == "." || prev == "->")
      continue;
    // A function or a variable: a name after a type (a name, '*', '&' or
    // '>'), followed by its parameters, its value or the end of the line.
    const bool afterType = (IsIdent(prev) && !keywords.count(prev)) || prev == "*" || prev == "&" || prev == ">" ||
                           prev == "const" || prev == "constexpr";
    // These four words are not in the keyword set, so they would pass as a type before a name;
    // without this test "namespace A {" would declare A itself.
    if (!afterType || prev == "class" || prev == "struct" || prev == "enum" || prev == "namespace")
      continue;
    if (next == "(" || next == "=" || next == ";" || next == "[" || next == "{")
      declare(w);
  }
  return names;
}

// Reads the list line by line. An unindented line names a whole header, a header with a ':' and
// the names allowed from it, or a library file with a ':', a header and the names that file alone
// may use. An indented line adds names to the header last opened. Whatever else it meets throws a
// runtime_error with the line number, which Run reports.
TAllowed ReadAllowed(const std::string& text) {
  TAllowed allowed;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::string header;  // the header a continued line adds names to
  std::string file;    // and the library file it allows them, if any
  while (std::getline(in, line)) {
    ++number;
    const auto hash = line.find('#');
    if (hash != std::string::npos)
      line.erase(hash);
    // Tested after the comment is cut off. Empty and comment-only lines are passed over without
    // touching `header`, so a list of names may go on below them.
    const bool continued = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    std::istringstream words(line);
    std::vector<std::string> items;
    for (std::string w; words >> w;)
      items.push_back(w);
    if (items.empty())
      continue;
    if (continued) {
      if (header.empty())
        throw std::runtime_error("line " + std::to_string(number) + ": names without a header before them");
      // `file` is cleared by every unindented line that is not a comment, so names go to the
      // single file only while its own line is the last one opened.
      auto& names = file.empty() ? allowed.Listed[header] : allowed.InFile[file][header];
      for (const auto& name : items) {
        if (!IsIdent(name))
          throw std::runtime_error("line " + std::to_string(number) + ": \"" + name + "\" is not a name");
        names.insert(name);
      }
      continue;
    }
    std::string first = items[0];
    const bool withNames = first.back() == ':';
    if (withNames)
      first.pop_back();
    file.clear();
    if (withNames && (first.rfind("VizIdav/", 0) == 0 || first.rfind("zoverorado/", 0) == 0)) {
      if (items.size() < 2)
        throw std::runtime_error("line " + std::to_string(number) + ": " + first + " needs a platform header");
      if (items[1].rfind("platform/", 0) != 0)
        throw std::runtime_error("line " + std::to_string(number) + ": \"" + items[1] +
                                 "\" is not a platform header");
      // A library file may have several lines, one for each header; only the same header twice for
      // the same file is refused.
      if (allowed.InFile[first].count(items[1]))
        throw std::runtime_error("line " + std::to_string(number) + ": " + items[1] + " is listed twice for " +
                                 first);
      file = first;
      header = items[1];
      auto& names = allowed.InFile[file][header];
      for (std::size_t k = 2; k < items.size(); ++k) {
        if (!IsIdent(items[k]))
          throw std::runtime_error("line " + std::to_string(number) + ": \"" + items[k] + "\" is not a name");
        names.insert(items[k]);
      }
      continue;
    }
    if (first.rfind("platform/", 0) != 0)
      throw std::runtime_error("line " + std::to_string(number) + ": \"" + first + "\" is not a platform header");
    if (allowed.Whole.count(first) || allowed.Listed.count(first))
      throw std::runtime_error("line " + std::to_string(number) + ": " + first + " is listed twice");
    if (!withNames) {
      if (items.size() > 1)
        throw std::runtime_error("line " + std::to_string(number) + ": names after " + first + " need a ':'");
      allowed.Whole.insert(first);
      // A whole header takes no names. Clearing this makes an indented line after it throw, where
      // it would otherwise add its names to an earlier header.
      header.clear();
      continue;
    }
    header = first;
    // The entry is made even when no names follow on the line, which already lets the library
    // include the header.
    auto& names = allowed.Listed[header];
    for (std::size_t k = 1; k < items.size(); ++k) {
      if (!IsIdent(items[k]))
        throw std::runtime_error("line " + std::to_string(number) + ": \"" + items[k] + "\" is not a name");
      names.insert(items[k]);
    }
  }
  return allowed;
}

// Works in three steps: it indexes what the platform headers declare, holds the list against that
// index, then goes through the library's files for includes and names outside the list. Stale
// entries of the list are faults too, so it has to change along with the headers. Paths in the
// list are compared as text relative to the root.
std::vector<std::string> Check(const std::string& rootPath, const TAllowed& allowed) {
  const fs::path root(rootPath);
  std::vector<std::string> faults;
  // The names each platform header declares, and those the library may use.
  std::map<std::string, std::map<std::string, std::string>> declaredBy;  // name -> header -> namespace
  // Not keyed by header: a name that two headers declare is allowed everywhere as soon as the list
  // grants it from one of them.
  std::set<std::string> allowedNames;
  std::map<std::string, std::map<std::string, std::string>> declaredIn;  // header -> name -> namespace
  std::vector<std::string> headers;
  // A slash after the folder's own prefix marks a subfolder: for "platform/zrapi" the search
  // starts at 15, so "platform/zrapi/Host.h" stays and a file one folder deeper is left out.
  for (const char* folder : {"platform/p7k", "platform/zrapi"}) {
    // The stand-ins' own headers: those at the top of their folders, not
    // their private ones (named *Impl) or those of their subfolders.
    for (const auto& header : Layering::CodeFiles(root.string(), folder, true))
      if (header.find('/', std::string(folder).size() + 1) == std::string::npos &&
          fs::path(header).stem().string().find("Impl") == std::string::npos)
        headers.push_back(header);
  }
  for (const auto& header : headers) {
    const auto names = DeclaredNames(ReadText(root / header));
    declaredIn[header] = names;
    for (const auto& [name, space] : names) {
      declaredBy[name][header] = space;
      if (allowed.Whole.count(header))
        allowedNames.insert(name);
    }
  }
  for (const auto& header : allowed.Whole)
    if (!declaredIn.count(header))
      faults.push_back("host-names: the list names " + header + ", which does not exist");
  for (const auto& [header, names] : allowed.Listed) {
    const auto it = declaredIn.find(header);
    if (it == declaredIn.end()) {
      faults.push_back("host-names: the list names " + header + ", which does not exist");
      continue;
    }
    for (const auto& name : names) {
      if (!it->second.count(name))
        faults.push_back("host-names: the list names `" + name + "` of " + header + ", which does not declare it");
      else
        allowedNames.insert(name);
    }
  }
  // The names a file alone may use.
  std::map<std::string, std::set<std::string>> fileNames;
  for (const auto& [file, headersOfFile] : allowed.InFile) {
    // A missing file is reported, yet its headers and names are still checked below, so one run
    // shows all the faults of the entry.
    if (!fs::is_regular_file(root / file))
      faults.push_back("host-names: the list names " + file + ", which does not exist");
    for (const auto& [header, names] : headersOfFile) {
      const auto it = declaredIn.find(header);
      if (it == declaredIn.end()) {
        faults.push_back("host-names: the list names " + header + " for " + file + ", which does not exist");
        continue;
      }
      for (const auto& name : names) {
        if (!it->second.count(name))
          faults.push_back("host-names: the list names `" + name + "` of " + header + ", which does not declare it");
        else
          fileNames[file].insert(name);
      }
    }
  }
  // The library's files: their platform includes and the names they use.
  std::vector<std::string> files;
  for (const char* folder : {"VizIdav", "zoverorado"}) {
    const auto more = Layering::CodeFiles(root.string(), folder, false);
    files.insert(files.end(), more.begin(), more.end());
  }
  for (const auto& file : files) {
    const std::string text = ReadText(root / file);
    const auto own = allowed.InFile.find(file);
    const auto ownNames = fileNames.find(file);
    for (const auto& [line, header] : PlatformIncludes(text))
      if (!allowed.Whole.count(header) && !allowed.Listed.count(header) &&
          (own == allowed.InFile.end() || !own->second.count(header)))
        faults.push_back(file + ":" + std::to_string(line) + ": includes " + header +
                         ", which the library may not use");
    const std::vector<TWord> words = Words(text);
    // The namespaces the file opens to its names.
    std::set<std::string> opened;
    for (std::size_t k = 0; k + 2 < words.size(); ++k)
      if (words[k].Text == "using" && words[k + 1].Text == "namespace")
        for (std::size_t p = k + 2; p < words.size() && words[p].Text != ";"; ++p)
          if (IsIdent(words[p].Text))
            opened.insert(words[p].Text);
    std::set<std::pair<int, std::string>> seen;  // one fault a name a line
    for (std::size_t k = 0; k < words.size(); ++k) {
      const std::string& w = words[k].Text;
      if (!IsIdent(w) || allowedNames.count(w) || (ownNames != fileNames.end() && ownNames->second.count(w)))
        continue;
      const auto it = declaredBy.find(w);
      if (it == declaredBy.end())
        continue;
      // A member reached through an object is the object's own.
      const std::string prev = k > 0 ? words[k - 1].Text : std::string();
      if (prev == "." || prev == "->")
        continue;
      // A word before "::" that cannot name a scope leaves it bare ("return ::F()").
      static const std::set<std::string> notScopes = {"return", "throw", "case", "else", "do", "new", "delete",
                                                      "co_return", "co_yield", "sizeof", "typeid", "const",
                                                      "constexpr", "static", "inline", "extern", "typename", "using"};
      // Only the word right before the "::" counts: "A::B::F" gives B, while "return ::F()" gives
      // an empty qualifier, the same as a bare F.
      const std::string qualifier =
          prev == "::" && k > 1 && IsIdent(words[k - 2].Text) && !notScopes.count(words[k - 2].Text)
              ? words[k - 2].Text
              : "";
      // The name of a platform namespace is the platform's where the file
      // names the namespace or opens it; a global name, where it stands bare
      // or after a bare "::". Otherwise it is one of the library's own.
      std::string from;
      for (const auto& [header, space] : it->second) {
        const auto last = space.rfind("::");
        // A namespace is known by its last part, to match the qualifier: "A::B" becomes B, so
        // "B::F" and "A::B::F" are both recognised, and a bare F only if the file opens B.
        const std::string inner = last == std::string::npos ? space : space.substr(last + 2);
        const bool platform = space.empty() ? qualifier.empty() : (qualifier == inner || (qualifier.empty() && opened.count(inner)));
        if (platform)
          from += (from.empty() ? "" : ", ") + header;
      }
      // The insert runs only when a header was found, so a use that is the library's own does not
      // hide a platform use of the same name later on the line.
      if (from.empty() || !seen.insert({words[k].Line, w}).second)
        continue;
      faults.push_back(file + ":" + std::to_string(words[k].Line) + ": uses `" + w + "` (" + from +
                       "), which the library may not use");
    }
  }
  return faults;
}

// Returns 0 when there are no faults, 1 when there are some and 2 when the list cannot be read or
// is malformed, so a calling script can tell a broken list from a broken rule.
int Run(const std::string& root, const std::string& listPath, std::ostream& out) {
  TAllowed allowed;
  // Needed because ReadText gives an empty text for a missing file, which would parse as a list
  // that allows nothing.
  if (!fs::is_regular_file(listPath)) {
    out << "host-names: cannot read " << listPath << "\n";
    return 2;
  }
  try {
    allowed = ReadAllowed(ReadText(listPath));
  } catch (const std::exception& e) {
    out << "host-names: " << listPath << ": " << e.what() << "\n";
    return 2;
  }
  const auto faults = Check(root, allowed);
  for (const auto& fault : faults)
    out << fault << "\n";
  if (!faults.empty()) {
    out << "host-names: " << faults.size() << " fault(s)\n";
    return 1;
  }
  // Counts the names listed by header; those granted to single files are left out. With 3 whole
  // headers and 2 listed ones of 4 and 5 names the line reads 5 platform headers, 2 of them for 9
  // names.
  std::size_t names = 0;
  for (const auto& [header, listed] : allowed.Listed)
    names += listed.size();
  out << "host-names: the library keeps to " << allowed.Whole.size() + allowed.Listed.size()
      << " platform headers (" << allowed.Listed.size() << " of them for " << names << " names)\n";
  return 0;
}

}  // namespace HostNames
