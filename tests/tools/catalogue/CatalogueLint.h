// The content linter of the standard-part catalogue: reads a "Details.tb"
// byte by byte, and checks it against the rules that the catalogue's readers
// (the loader, the designations, the row selections, the standard-element
// command and the die's design rules) impose.
#pragma once

#include <string>
#include <vector>

class TADTable;

namespace CatalogueLint {

/// One breach: the family id (0 for the file), the row (0 the format row, -1
/// the record itself), the rule and what was found.
struct TFinding {
  int Family = 0;
  int Row = -1;
  std::string Rule;
  std::string What;
};

/// One value as written, and as read.
struct TValue {
  std::string Text;
  double Value = 0;
};

/// One family record as the file holds it (texts in UTF-8).
struct TRecord {
  std::string Name, Maker, Type;
  int ID = 0, MakeID = 0, PictureID = 0, Params = 0, Params2 = 0;
  std::vector<std::string> Texts;
  std::vector<TValue> Values;   ///< parameter block, the format row first
  std::vector<TValue> Values2;  ///< thickness block

  /// Value of row r (0 = format row) in column c (from 1).
  double At(int r, int c) const { return Values[static_cast<size_t>(r) * Params + c - 1].Value; }
  /// Size rows (the format row not counted; an incomplete last row neither).
  int Rows() const { return Params > 0 ? static_cast<int>(Values.size()) / Params - 1 : 0; }
};

/// The records of a catalogue file and the breaches of its syntax.
struct TParsed {
  std::vector<TRecord> Records;
  std::vector<TFinding> Findings;
};

/// Reads the file's bytes by the record syntax, without the loader.
TParsed Parse(const std::string& Bytes);

/// Every breach of the syntax and content rules.
std::vector<TFinding> Lint(const std::string& Bytes);

/// The breaches where the loaded catalogue differs from what the file says
/// (a family, a text or a value read otherwise than written).
std::vector<TFinding> CompareLoaded(const TParsed& Parsed, const TADTable& Loaded);

/// "family 31, row 5: order: ..." for a failure message.
std::string Text(const TFinding& F);
std::string Text(const std::vector<TFinding>& F);

/// The file as UTF-8 (the byte-order mark left out) and back.
std::string ToUtf8(const std::string& Bytes);
std::string FromUtf8(const std::string& Text);

}  // namespace CatalogueLint
