/*
 * Decodes a UTF-16 catalogue into records and gathers breaches as findings instead of stopping at
 * the first one. Parse checks the byte-order mark and hands the text to the scanner, which fills
 * one TParsed with records and syntax findings. Lint then runs the content rules over those
 * records and appends to the same findings, so a record the scanner gave up on gets no content
 * check. The content rules combine general checks with a table of demands by family id.
 * CompareLoaded is a separate step that sets the parsed records against a table filled by the real
 * loader.
 */
#include "tests/tools/catalogue/CatalogueLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include "Service/Core/TextBase.h"

namespace CatalogueLint {

namespace {

// The rules of the readers -------------------------------------------------

/// A sort order the readers walk: key columns from 1; AtMost when a second or
/// third key is read with the at-most rule, so that the selection steps back
/// over equal values and group boundaries matter.
struct TOrder {
  // The most significant key comes first: a later column is compared while the earlier ones are
  // equal.
  std::vector<int> Columns;
  bool AtMost = false;
};

/// What the readers ask of one family.
struct TReader {
  // With 0, CheckFormat skips the count of key columns.
  int Keys = 0;  ///< positioned columns among 1..3 the IndexStDet callers need (0: no caller)
  std::vector<TOrder> Orders;  ///< empty: the order of the positions 1..3
  const char* Marking = "Штамп";
  const char* Maker = nullptr;  ///< the set and type the family must sit in, when fixed
  const char* Type = nullptr;
};

// Looked up by record id in CheckContent. A family without an entry is still checked, with the
// marking "Штамп", no fixed set and the order of its positions. Entries 23 and 24 fix the set but
// leave Type null, so their type is free, and their empty Orders select the order of the positions
// too.
const std::map<int, TReader>& Readers()
{
  static const std::map<int, TReader> readers = {
    {31, {2, {{{1, 2}, true}}, "ГОСТ 3128-70"}},
    {33, {2, {{{1, 2}, true}}, "ГОСТ 11738-84"}},
    {26, {2, {{{1, 8}, true}}, "ГОСТ 11738-84"}},
    {39, {2, {{{5, 7}, true}, {{1, 2, 7}, false}}, "Штамп", "ГОСТ", "Винты"}},
    {2, {2, {{{2, 7}, true}}}},
    {4, {2, {{{2, 6}, true}}}},
    {3, {2, {{{5, 6}, true}}}},
    {5, {3, {{{2, 7, 8}, true}}}},
    {50, {0, {{{2, 1}, false}}, "ГОСТ 13118-83"}},
    {52, {0, {{{2, 1}, false}}, "ГОСТ 13120-83"}},
    {45, {0, {{{4, 3}, false}}, "ГОСТ 13110-83", "ГОСТ", "Колонки"}},
    {48, {0, {{{4, 3}, false}}, "ГОСТ 13112-83", "ГОСТ", "Колонки"}},
    {53, {0, {{{6, 5, 10}, false}}, "ГОСТ 13124-83", "ГОСТ", "Колонки"}},
    {55, {0, {{{6, 5, 9}, false}}, "ГОСТ 13125-83", "ГОСТ", "Колонки"}},
    {42, {0, {{{2, 1, 4}, false}}, "ГОСТ 15861-81", "ГОСТ", "Колонки"}},
    {41, {0, {{{2, 1, 5}, false}}, "ГОСТ 15861-81", "ГОСТ", "Колонки"}},
    {40, {0, {{{2, 1, 5}, false}}, "ГОСТ 15861-81", "ГОСТ", "Колонки"}},
    {23, {0, {}, "Штамп", "Штамп"}},
    {24, {0, {}, "Штамп", "Штамп"}},
  };
  return readers;
}

const std::set<std::string> GostTypes = {"Штифты", "Винты", "Колонки", "Втулки", "Выталкиватели", "Прочие"};

// Text ---------------------------------------------------------------------

std::string Utf8(const std::u16string& s)
{
  // Each 16-bit unit is encoded by itself in one to three bytes. For example 0x0424 (Ф) is below
  // 0x800 and gives 0xC0 | 0x10 = D0 and 0x80 | 0x24 = A4.
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Tabs and line ends fall within 1 to 26, so rows have no meaning to the scanner; they follow from
// counting values. A zero unit is not blank and stays part of a token.
bool IsBlank(char16_t c) { return c == u' ' || (c >= 1 && c <= 26); }

/// A record the reader gives up on.
struct TBroken {
  // Thrown by the reading helpers and caught in Run, which turns What into a "syntax" finding.
  std::string What;
};

/// Reads the records of the text by their syntax.
class TScanner
{
public:
  // Keeps references to both arguments, so the text and the result must outlive the scanner.
  TScanner(const std::u16string& Text, TParsed& Out) : T(Text), Out(Out) {}

  // Each turn moves p forward, so the loop ends on damaged input too. A broken record is not
  // stored, but the findings made before the throw remain, and reading resumes at the next '#'.
  void Run()
  {
    int last = 0;  // the id of the record before, for breaches between records
    while (p < T.size()) {
      const char16_t c = T[p];
      if (IsBlank(c)) {
        ++p;
      } else if (c == u'/' && p + 1 < T.size() && T[p + 1] == u'/') {
        Add(last, -1, "comment", "a comment between records");
        SkipLine();
      } else if (c == u'#') {
        ++p;
        TRecord r;
        try {
          Record(r);
          Out.Records.push_back(r);
        } catch (const TBroken& b) {
          // The id is still 0 when the record breaks before or at its id, which charges the
          // finding to the file.
          Add(r.ID, -1, "syntax", b.What);
          while (p < T.size() && T[p] != u'#')
            ++p;
        }
        last = r.ID;
      } else {
        Add(last, -1, "syntax", "text between records");
        while (p < T.size() && T[p] != u'#')
          ++p;
      }
    }
  }

private:
  void Add(int Family, int Row, const char* Rule, const std::string& What)
  {
    Out.Findings.push_back({Family, Row, Rule, What});
  }
  void SkipLine()
  {
    while (p < T.size() && T[p] != u'\n' && T[p] != u'\r')
      ++p;
  }
  void SkipBlanks()
  {
    while (p < T.size() && IsBlank(T[p]))
      ++p;
  }
  // Consumes exactly one character after the blanks; at the end of the text or on another
  // character it gives up the record.
  void Expect(char16_t c, const char* What)
  {
    SkipBlanks();
    if (p >= T.size() || T[p] != c)
      throw TBroken{What};
    ++p;
  }
  /// A quoted text after blanks (Separators: commas and semicolons too).
  std::u16string Quoted(bool Separators = false)
  {
    // There is no escape: the next quote ends the text. The result leaves out both quotes, p ends
    // behind the closing one, and "" gives an empty string.
    while (p < T.size() && (IsBlank(T[p]) || (Separators && (T[p] == u',' || T[p] == u';'))))
      ++p;
    if (p >= T.size() || T[p] != u'"')
      throw TBroken{"a text without its opening quote"};
    const size_t end = T.find(u'"', p + 1);
    if (end == std::u16string::npos)
      throw TBroken{"a text without its closing quote"};
    std::u16string s = T.substr(p + 1, end - p - 1);
    p = end + 1;
    return s;
  }
  /// The next token up to a blank.
  std::u16string Token()
  {
    // A blank alone ends a token, so "3}" comes back whole and Block has to split it. At the end
    // of the text the token is empty, which the number patterns of the callers refuse.
    SkipBlanks();
    const size_t from = p;
    while (p < T.size() && !IsBlank(T[p]))
      ++p;
    return T.substr(from, p - from);
  }
  // The pattern must match the whole token, so "5.0" and "+5" fail. A failure leaves two findings:
  // "number" here, and "syntax" when Run catches the throw.
  int WholeNumber(int Family, const char* What)
  {
    const std::string t = Utf8(Token());
    static const std::regex integer("-?[0-9]+");
    if (!std::regex_match(t, integer)) {
      Add(Family, -1, "number", std::string(What) + " \"" + t + "\" is not an integer");
      throw TBroken{"a damaged record head"};
    }
    return std::atoi(t.c_str());
  }
  /// Checks a text of the record against what the reader and the code page take.
  void CheckText(int Family, const std::u16string& s)
  {
    const std::string u = Utf8(s);
    // Stops at the first unfit character, so a text yields at most one code page finding. A zero
    // from the conversion counts as having no place in the code page.
    for (char16_t c : s)
      if (c == 0 || (c >= 1 && c <= 26) || TString::UniCode16ToChar(c) == 0) {
        Add(Family, -1, "text-codepage", "\"" + u + "\" holds a character outside the code page");
        break;
      }
    // Searching the UTF-8 form works because the bytes of '/' and '#' never occur inside a
    // multi-byte character.
    if (u.find("//") != std::string::npos)
      Add(Family, -1, "text-comment", "\"" + u + "\" holds \"//\"");
    if (u.find('#') != std::string::npos)
      Add(Family, -1, "text-mark", "\"" + u + "\" holds '#'");
  }
  // Reads values up to the closing brace into one flat list. The row in a finding comes from the
  // number of values already read: with 3 columns, the value after the first 3 lies in row 3 / 3 =
  // 1, and row 0 is the format row. A negative column count gives row -1.
  void Block(const TRecord& R, int Columns, std::vector<TValue>& Values)
  {
    Expect(u'{', "a value block without its opening brace");
    static const std::regex decimal("-?[0-9]+(\\.[0-9]+)?");
    for (;;) {
      SkipBlanks();
      if (p >= T.size())
        throw TBroken{"a value block without its closing brace"};
      if (T[p] == u'}') {
        ++p;
        return;
      }
      // The mark is left unread, so Run picks up the next record from it and loses just this one.
      if (T[p] == u'#')
        throw TBroken{"a value block without its closing brace"};
      const int row = Columns > 0 ? static_cast<int>(Values.size()) / Columns : -1;
      if (T[p] == u'/' && p + 1 < T.size() && T[p + 1] == u'/') {
        // Charged to the row of the value before it.
        const int before = Columns > 0 && !Values.empty() ? static_cast<int>(Values.size() - 1) / Columns : row;
        // With 3 columns and 6 values read, the next value would open row 2, but a comment
        // trailing the sixth belongs to row (6 - 1) / 3 = 1.
        Add(R.ID, before, "comment", "a comment inside the record");
        SkipLine();
        continue;
      }
      std::string t = Utf8(Token());
      bool closes = false;
      // A lone brace was taken above, so here it is glued to a value. "3}" is reported, stored as
      // 3 and still closes the block, which lets the rest of the record be read.
      if (t.size() > 1 && t.back() == '}') {
        Add(R.ID, row, "brace", "\"" + t + "\": a closing brace right after a value");
        t.pop_back();
        closes = true;
      }
      if (!std::regex_match(t, decimal))
        Add(R.ID, row, "number", "\"" + t + "\" is not a plain decimal");
      // An ill-formed number is stored as well; dropping it would shift all later values by a
      // column and raise false findings. "0,63" is reported yet read as 0.63.
      std::string read = t;
      std::replace(read.begin(), read.end(), ',', '.');
      Values.push_back({t, std::strtod(read.c_str(), nullptr)});
      if (closes)
        return;
    }
  }
  // Reads the fields in their fixed order: three quoted texts, five integers, the texts block,
  // then the value blocks. R is filled as reading proceeds, so Run knows the id even when a later
  // part throws.
  void Record(TRecord& R)
  {
    const std::u16string name = Quoted(), maker = Quoted(), type = Quoted();
    R.Name = Utf8(name);
    R.Maker = Utf8(maker);
    R.Type = Utf8(type);
    // No id is known yet, so a failure is charged to family 0. The three texts are checked after
    // this line so that their findings can carry the id.
    R.ID = WholeNumber(0, "the id");
    for (const auto* s : {&name, &maker, &type})
      CheckText(R.ID, *s);
    R.MakeID = WholeNumber(R.ID, "the make id");
    R.PictureID = WholeNumber(R.ID, "the picture id");
    R.Params = WholeNumber(R.ID, "Params");
    R.Params2 = WholeNumber(R.ID, "Params2");
    Expect(u'{', "no opening brace of the family block");
    Expect(u'{', "no opening brace of the names block");
    for (;;) {
      // Separators may repeat or be missing between texts. At the end of the input the loop does
      // not spin, since Quoted throws there.
      while (p < T.size() && (IsBlank(T[p]) || T[p] == u',' || T[p] == u';'))
        ++p;
      if (p < T.size() && T[p] == u'}') {
        ++p;
        break;
      }
      const std::u16string s = Quoted(true);
      CheckText(R.ID, s);
      R.Texts.push_back(Utf8(s));
    }
    // A count of 0 means the block is absent altogether; an empty pair of braces here would break
    // the record.
    if (R.Params != 0)
      Block(R, R.Params, R.Values);
    if (R.Params2 != 0)
      Block(R, R.Params2, R.Values2);
    Expect(u'}', "no closing brace of the family block");
  }

  const std::u16string& T;
  TParsed& Out;
  // Read position shared by all methods; each one starts here and leaves it behind what it
  // consumed.
  size_t p = 0;
};

// Content rules ------------------------------------------------------------

std::string Num(double v)
{
  // For messages only: "%g" keeps six significant digits, so comparisons must use the value
  // itself.
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Counts characters of the written text, trailing zeros included: "180.125" has 7 characters and
// its point at index 3, giving 7 - 3 - 1 = 3.
int Decimals(const std::string& t)
{
  const size_t dot = t.find_first_of(".,");
  return dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
}

/// The columns (from 1) of the positions 1, 2, 3 ... in the format row.
std::vector<int> PositionColumns(const TRecord& R)
{
  // The tens digit of a format code is the position: 220 / 10 = 22, and 22 % 10 = 2. The first
  // column wins when two share a position, and an unused position is skipped. The record must hold
  // its format row.
  std::vector<int> columns;
  for (int P = 1; P <= 9; ++P)
    for (int c = 1; c <= R.Params; ++c)
      if ((static_cast<int>(R.At(0, c)) / 10) % 10 == P) {
        columns.push_back(c);
        break;
      }
  return columns;
}

// Splits each format code into position P (tens) and decimals D (units); 220 gives P 2 and D 0.
// Columns of position 0 are skipped, so their values may have any number of decimals. CheckContent
// calls this after making sure that the format row and a size row exist.
void CheckFormat(const TRecord& R, const TReader* Reader, std::vector<TFinding>& F)
{
  std::map<int, int> used;  // position -> columns
  int keys = 0;
  for (int c = 1; c <= R.Params; ++c) {
    const int code = static_cast<int>(R.At(0, c));
    const int P = (code / 10) % 10, D = code % 10;
    // The cast drops a fraction, so the last comparison catches a code that is not whole.
    if (code < 0 || code > 399 || R.At(0, c) != code)
      F.push_back({R.ID, 0, "format-position", "column " + std::to_string(c) + " has the code " + Num(R.At(0, c))});
    if (P == 0)
      continue;
    // Testing for exactly 2 reports a shared position once, even when a third column uses it.
    if (++used[P] == 2)
      F.push_back({R.ID, 0, "format-position", "position " + std::to_string(P) + " used by two columns"});
    if (P <= 3)
      ++keys;
    for (int r = 1; r <= R.Rows(); ++r) {
      const TValue& v = R.Values[static_cast<size_t>(r) * R.Params + c - 1];
      // At most one finding per value. With D 0, 180.5 lies 0.5 from its nearest integer and is
      // reported; the 0.005 margin ignores differences that two decimals could not show.
      if (Decimals(v.Text) > 2)
        F.push_back({R.ID, r, "decimals", "column " + std::to_string(c) + " value " + v.Text + " has more than two decimals"});
      else if (std::fabs(v.Value - std::round(v.Value)) > 0.005 && D < 1)
        F.push_back({R.ID, r, "decimals", "column " + std::to_string(c) + " value " + v.Text + " needs D of at least 1"});
    }
  }
  int expected = 1;
  // The map is sorted by position, so the first mismatch is the lowest gap: positions 1 and 3
  // report 2 as missing. Later gaps are not listed.
  for (const auto& [P, n] : used) {
    if (P != expected) {
      F.push_back({R.ID, 0, "format-position", "position " + std::to_string(expected) + " is missing"});
      break;
    }
    ++expected;
  }
  if (Reader && Reader->Keys != 0 && keys != Reader->Keys)
    F.push_back({R.ID, 0, "format-keys",
                 std::to_string(keys) + " positioned key columns, the readers give " + std::to_string(Reader->Keys)});
}

// Compares neighbouring rows key by key and charges a breach to the later row. An order naming a
// column the record lacks is passed over whole.
void CheckOrder(const TRecord& R, const TOrder& O, std::vector<TFinding>& F)
{
  for (int c : O.Columns)
    if (c < 1 || c > R.Params)
      return;
  const size_t n = O.Columns.size();
  for (int r = 2; r <= R.Rows(); ++r) {
    // The first differing key decides. (4, 180) before (5, 8) is in order because 4 rises to 5;
    // (4, 12) before (4, 10) falls in the second key. Rows equal in all keys pass.
    for (size_t k = 0; k < n; ++k) {
      const double a = R.At(r - 1, O.Columns[k]), b = R.At(r, O.Columns[k]);
      if (a < b)
        break;
      if (a > b) {
        F.push_back({R.ID, r, "order", "column " + std::to_string(O.Columns[k]) + " falls from " + Num(a) + " to " +
                                           Num(b)});
        break;
      }
    }
    if (!O.AtMost)
      continue;
    // A group boundary at level k: the keys before k change between the rows.
    for (size_t k = 1; k < n; ++k) {
      // The keys (8, 60) and (10, 60) are in order, yet a step back over equal 60s would leave
      // group 10 for group 8. Hence the last value of one group must differ from the first of the
      // next.
      bool boundary = false;
      for (size_t j = 0; j < k; ++j)
        boundary = boundary || R.At(r - 1, O.Columns[j]) != R.At(r, O.Columns[j]);
      if (boundary && R.At(r - 1, O.Columns[k]) == R.At(r, O.Columns[k]))
        F.push_back({R.ID, r, "group-boundary", "column " + std::to_string(O.Columns[k]) + " holds " +
                                                    Num(R.At(r, O.Columns[k])) + " on both sides of a group boundary"});
    }
  }
}

bool HasCyrillic(const std::string& s)
{
  // D0 and D1 lead the two-byte forms of U+0400 to U+047F, which include the Russian letters.
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '\xD0' || s[i] == '\xD1')
      return true;
  return false;
}

void CheckTexts(const TRecord& R, const TReader* Reader, std::vector<TFinding>& F)
{
  // Texts holds the prefix, the marking, then a name and a comment for each column, so 3 columns
  // need 2 + 2 * 3 = 8. Returning on another count keeps the indexing below within range.
  if (static_cast<int>(R.Texts.size()) != 2 + 2 * R.Params) {
    F.push_back({R.ID, -1, "texts", std::to_string(R.Texts.size()) + " texts, not " + std::to_string(2 + 2 * R.Params)});
    return;
  }
  if (R.Texts[0].empty())
    F.push_back({R.ID, -1, "texts", "no designation prefix"});
  const std::string marking = Reader ? Reader->Marking : "Штамп";
  if (R.Texts[1] != marking)
    F.push_back({R.ID, -1, "marking", "\"" + R.Texts[1] + "\", not \"" + marking + "\""});
  for (int c = 1; c <= R.Params; ++c) {
    const std::string& name = R.Texts[2 * c];
    const std::string& comment = R.Texts[2 * c + 1];
    if (name.empty() || !HasCyrillic(comment))
      F.push_back({R.ID, -1, "texts", "column " + std::to_string(c) + " lacks its name or its Russian comment"});
  }
}

// Takes two passes: the first counts the listed families (MakeID not 0) of each set and type, so
// the second can judge a record by listed families that come later in the file.
void CheckContent(const std::vector<TRecord>& Records, std::vector<TFinding>& F)
{
  std::set<int> ids;
  std::set<std::string> names;
  std::map<std::pair<std::string, std::string>, int> listedIn;  // (set, type) -> listed families
  std::set<std::string> listedSets;
  for (const TRecord& R : Records)
    if (R.MakeID != 0) {
      ++listedIn[{R.Maker, R.Type}];
      listedSets.insert(R.Maker);
    }
  for (const TRecord& R : Records) {
    const auto found = Readers().find(R.ID);
    const TReader* reader = found == Readers().end() ? nullptr : &found->second;
    if (!ids.insert(R.ID).second)
      F.push_back({R.ID, -1, "id-unique", "the id is used before"});
    if (R.ID % 100 == 1)
      F.push_back({R.ID, -1, "id-plate", "an id of remainder 1 by 100 names a rivev-base plate"});
    // The test of MakeID comes first, so the name of an unlisted family is not entered and may
    // repeat.
    if (R.MakeID != 0 && !names.insert(R.Name).second)
      F.push_back({R.ID, -1, "name-unique", "\"" + R.Name + "\" names a listed family before"});
    // The divisions and column loops below need a positive count.
    if (R.Params <= 0) {
      F.push_back({R.ID, -1, "rows", "no parameter columns"});
      continue;
    }
    // Names the incomplete row: 151 values in 8 columns make 18 full rows with the format row, so
    // Rows() is 17 and the finding goes to row 18.
    if (R.Values.size() % R.Params != 0)
      F.push_back({R.ID, R.Rows() + 1, "count",
                   std::to_string(R.Values.size()) + " values are not a multiple of " + std::to_string(R.Params)});
    if (R.Rows() < 1) {
      F.push_back({R.ID, -1, "rows", "no size row"});
      continue;
    }
    // Sets and types.
    if (R.Maker == "ГОСТ" ? GostTypes.count(R.Type) == 0 : R.Maker != "Штамп")
      F.push_back({R.ID, -1, "set-type", "set \"" + R.Maker + "\", type \"" + R.Type + "\""});
    // A listed family counts itself, so this concerns unlisted ones that share their set and type
    // with no listed family. An absent key reads as 0.
    if (listedIn[{R.Maker, R.Type}] == 0)
      F.push_back({R.ID, -1, "set-type", "set and type list no family offered for insertion"});
    if (reader && reader->Maker && (R.Maker != reader->Maker || (reader->Type && R.Type != reader->Type)))
      F.push_back({R.ID, -1, "set-type", "the family sits under \"" + R.Maker + "\"/\"" + R.Type + "\""});
    CheckTexts(R, reader, F);
    CheckFormat(R, reader, F);
    if (reader && !reader->Orders.empty()) {
      for (const TOrder& o : reader->Orders)
        CheckOrder(R, o, F);
    } else {
      // Without a fixed order the columns of the first three positions are the keys. A record with
      // no positions gives an empty list, which CheckOrder accepts.
      std::vector<int> positions = PositionColumns(R);
      if (positions.size() > 3)
        positions.resize(3);
      CheckOrder(R, {positions, false}, F);
    }
  }
}

}  // namespace

// Skips the first two bytes without looking at them, so the input must start with the mark. The
// low byte comes first, the unsigned casts stop bytes from 0x80 up from spreading their sign, and
// an odd last byte is dropped.
std::string ToUtf8(const std::string& Bytes)
{
  std::u16string s;
  for (size_t i = 2; i + 1 < Bytes.size(); i += 2)
    s.push_back(static_cast<char16_t>(static_cast<unsigned char>(Bytes[i]) |
                                      (static_cast<unsigned char>(Bytes[i + 1]) << 8)));
  return Utf8(s);
}

// Expects well-formed UTF-8 of at most three bytes per character, since the following bytes are
// read unchecked. D0 A4 gives (0x10 << 6) | 0x24 = 0x0424, written as 24 04.
std::string FromUtf8(const std::string& Text)
{
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < Text.size();) {
    const unsigned char b = static_cast<unsigned char>(Text[i]);
    char16_t c;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if (b < 0xE0) {
      c = static_cast<char16_t>(((b & 0x1F) << 6) | (Text[i + 1] & 0x3F));
      i += 2;
    } else {
      c = static_cast<char16_t>(((b & 0x0F) << 12) | ((Text[i + 1] & 0x3F) << 6) | (Text[i + 2] & 0x3F));
      i += 3;
    }
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

TParsed Parse(const std::string& Bytes)
{
  TParsed out;
  // Without the mark the byte order is unknown, so nothing is scanned and this stays the sole
  // finding.
  if (Bytes.size() < 2 || Bytes[0] != '\xFF' || Bytes[1] != '\xFE') {
    out.Findings.push_back({0, -1, "bom", "the file does not start with FF FE"});
    return out;
  }
  if (Bytes.size() % 2 != 0)
    out.Findings.push_back({0, -1, "syntax", "an odd number of bytes"});
  std::u16string text;
  for (size_t i = 2; i + 1 < Bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(Bytes[i]) |
                                         (static_cast<unsigned char>(Bytes[i + 1]) << 8)));
  TScanner(text, out).Run();
  return out;
}

std::vector<TFinding> Lint(const std::string& Bytes)
{
  TParsed parsed = Parse(Bytes);
  CheckContent(parsed.Records, parsed.Findings);
  return parsed.Findings;
}

// Pairs families by index, which holds as long as Parse dropped no record; a dropped one shifts
// all later pairs.
std::vector<TFinding> CompareLoaded(const TParsed& Parsed, const TADTable& Loaded)
{
  std::vector<TFinding> F;
  if (Loaded.Count != static_cast<int>(Parsed.Records.size()))
    F.push_back({0, -1, "loader", "the loader reads " + std::to_string(Loaded.Count) + " families, the file holds " +
                                      std::to_string(Parsed.Records.size())});
  const int n = std::min(Loaded.Count, static_cast<int>(Parsed.Records.size()));
  for (int i = 0; i < n; ++i) {
    const TRecord& R = Parsed.Records[static_cast<size_t>(i)];
    const TDTable& L = *Loaded[i];
    if (L.ID != R.ID || L.makeID != R.MakeID || L.Params != R.Params || L.Name.toUtf8() != R.Name ||
        L.Manufacturer.toUtf8() != R.Maker || L.Type.toUtf8() != R.Type) {
      F.push_back({R.ID, -1, "loader", "the loader reads the record head otherwise"});
      // With a different head the column counts may differ too, so texts and values are not
      // compared.
      continue;
    }
    for (size_t t = 0; t < R.Texts.size() && t < static_cast<size_t>(L.NameParam.Count); ++t)
      if (L.NameParam[static_cast<Integer>(t)].toUtf8() != R.Texts[t])
        F.push_back({R.ID, -1, "loader", "text " + std::to_string(t) + " reads \"" +
                                             L.NameParam[static_cast<Integer>(t)].toUtf8() + "\""});
    // The loader's count includes the format row, which Rows() leaves out.
    if (L.Count != R.Rows() + 1) {
      F.push_back({R.ID, -1, "loader", "the loader reads " + std::to_string(L.Count) + " rows"});
      continue;
    }
    // Value counts columns from 0, At from 1. The tolerance is 1e-9 up to a magnitude of 1 and
    // grows with the value above it, and the first difference ends the row.
    for (int r = 0; r < L.Count; ++r)
      for (int c = 1; c <= R.Params; ++c)
        if (std::fabs(L.Value(r, c - 1) - R.At(r, c)) > 1e-9 * std::max(1.0, std::fabs(R.At(r, c)))) {
          F.push_back({R.ID, r, "loader", "column " + std::to_string(c) + " reads " + Num(L.Value(r, c - 1)) +
                                              ", written " + Num(R.At(r, c))});
          break;
        }
  }
  return F;
}

// Family 0 prints as "file", and a negative row is left out.
std::string Text(const TFinding& F)
{
  std::string s = F.Family == 0 ? std::string("file") : "family " + std::to_string(F.Family);
  if (F.Row >= 0)
    s += ", row " + std::to_string(F.Row);
  return s + ": " + F.Rule + ": " + F.What;
}

std::string Text(const std::vector<TFinding>& F)
{
  std::string s;
  for (const TFinding& f : F)
    s += Text(f) + "\n";
  return s;
}

}  // namespace CatalogueLint
