// Writing the catalogue families as a text base of 16-bit characters.
#include "tools/catalogue/CatalogueTables.h"

#include <cmath>
#include <cstdio>

#include "Service/Core/DString.h"

namespace Catalogue {

namespace {

/// Appends Text (UTF-8) as UTF-16LE units through the system's own code page;
/// false when a character has no place in the code page.
bool AppendText(std::string& Bytes, const std::string& Text)
{
  // The text goes into the code page and back to UTF-8. A character without a place there does not
  // come back the same, so the comparison fails before anything is appended.
  const TString s(Text.c_str());
  if (s.toUtf8() != Text)
    return false;
  for (Integer i = 0; i < s.Length(); ++i) {
    const char16_t u = TString::CharToUniCode16(s[i]);
    // Low byte first, to match the FF FE mark: U+0041 becomes 41 00.
    Bytes.push_back(static_cast<char>(u & 0xFF));
    Bytes.push_back(static_cast<char>(u >> 8));
  }
  return true;
}

/// A quoted text of a record, checked against what the reader cannot take.
bool AppendQuoted(std::string& Bytes, const std::string& Text, const TFamily& F, std::string& Error)
{
  if (Text.find("//") != std::string::npos || Text.find('"') != std::string::npos ||
      Text.find('#') != std::string::npos) {
    Error = "family " + std::to_string(F.ID) + ": text \"" + Text + "\" holds \"//\", a quote or '#'";
    return false;
  }
  // When the text itself fails here, its opening quote is already in Bytes, so after a false
  // result Bytes holds a partial record.
  if (!AppendText(Bytes, "\"") || !AppendText(Bytes, Text) || !AppendText(Bytes, "\"")) {
    Error = "family " + std::to_string(F.ID) + ": text \"" + Text + "\" leaves the code page";
    return false;
  }
  return true;
}

}  // namespace

std::string ValueText(double v)
{
  char buf[64];
  // Six fixed decimals guarantee a point, so the zero stripping stops there and keeps the zeros of
  // whole numbers: 100 gives "100.000000", "100." and then "100", while 12.5 gives "12.5".
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s(buf);
  while (s.back() == '0')
    s.pop_back();
  if (s.back() == '.')
    s.pop_back();
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and is stripped to "-0".
  if (s == "-0")
    s = "0";
  return s;
}

bool WriteCatalogue(const std::vector<TFamily>& Families, std::string& Bytes, std::string& Error)
{
  // Assignment, not appending: whatever the caller had in Bytes is dropped.
  Bytes = "\xFF\xFE";
  const std::string eol = "\r\n";
  for (const TFamily& f : Families) {
    const size_t params = f.Columns.size();
    if (params == 0 || f.Rows.empty()) {
      Error = "family " + std::to_string(f.ID) + ": no columns or no rows";
      return false;
    }
    AppendText(Bytes, "#");
    if (!AppendQuoted(Bytes, f.Name, f, Error) || !AppendText(Bytes, " ") || !AppendQuoted(Bytes, f.Maker, f, Error) ||
        !AppendText(Bytes, " ") || !AppendQuoted(Bytes, f.Type, f, Error))
      return false;
    std::string numbers;
    // The fourth number counts the columns only. With 3 columns it is 3, though 4 text lines
    // follow, the first holding the prefix and marking.
    for (const long long n : {(long long)f.ID, (long long)f.MakeID, (long long)f.PictureID, (long long)params, 0LL})
      numbers.append(" ").append(std::to_string(n));
    // The outer brace holds the whole record, the inner one its text lines; the numeric rows get a
    // second inner block below.
    numbers.append(eol).append("{").append(eol).append("{").append(eol);
    AppendText(Bytes, numbers);
    // The prefix and the marking, then a name and a comment per column, a line each.
    std::vector<std::pair<const std::string*, const std::string*>> lines = {{&f.Prefix, &f.Marking}};
    for (const TColumn& c : f.Columns)
      lines.push_back({&c.Name, &c.Comment});
    for (const auto& [first, second] : lines) {
      if (!AppendText(Bytes, "  ") || !AppendQuoted(Bytes, *first, f, Error) || !AppendText(Bytes, " ") ||
          !AppendQuoted(Bytes, *second, f, Error))
        return false;
      AppendText(Bytes, eol);
    }
    AppendText(Bytes, "}" + eol + "{" + eol);
    std::string format;
    for (const TColumn& c : f.Columns)
      format += ValueText(c.Format) + " ";
    AppendText(Bytes, format + eol);
    for (size_t r = 0; r < f.Rows.size(); ++r) {
      // Each row must match the column count written in the header. The row number in the message
      // starts at 1 and leaves out the format row.
      if (f.Rows[r].size() != params) {
        Error = "family " + std::to_string(f.ID) + ": row " + std::to_string(r + 1) + " has " +
                std::to_string(f.Rows[r].size()) + " values, not " + std::to_string(params);
        return false;
      }
      std::string line;
      for (double v : f.Rows[r]) {
        // Printing would turn a NaN or an infinity into letters rather than a decimal, so it is
        // refused before ValueText sees it.
        if (!std::isfinite(v)) {
          Error = "family " + std::to_string(f.ID) + ": row " + std::to_string(r + 1) + " holds a value that is not finite";
          return false;
        }
        // Every value is followed by a space, the last one too: 12 and 3.5 give "12 3.5 " before
        // the line end.
        line += ValueText(v) + " ";
      }
      AppendText(Bytes, line + eol);
    }
    AppendText(Bytes, "}" + eol + "}" + eol + eol);
  }
  return true;
}

}  // namespace Catalogue
