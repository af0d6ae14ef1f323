// The standard-part catalogue "Details.tb" as tables: every family the die's
// design rules, its standard parts and the standard-element command read,
// with its texts, format row and size rows, and the writer of the text base.
#pragma once

#include <string>
#include <vector>

namespace Catalogue {

/// One column of a family's parameter table.
struct TColumn {
  std::string Name;     ///< short name, the column's letter
  std::string Comment;  ///< what the size is, with its unit
  int Format = 0;       ///< format code H*100 + P*10 + D of the format row
};

/// One family record of the catalogue.
struct TFamily {
  std::string Name;
  std::string Maker;  ///< the set
  std::string Type;
  int ID = 0;
  int MakeID = 0;
  int PictureID = 0;
  std::string Prefix;   ///< designation prefix
  std::string Marking;  ///< marking text of the parts
  std::vector<TColumn> Columns;
  std::vector<std::vector<double>> Rows;  ///< size rows, the format row not included
};

/// The families in file order.
std::vector<TFamily> Families();

/// A value as the catalogue writes it: a plain decimal without exponent and
/// without trailing zeros.
std::string ValueText(double v);

/// The whole catalogue as UTF-16LE text with the byte-order mark FF FE. False,
/// with the reason, when a text does not fit the file's rules (a character
/// outside the code page, "//", a quote or '#') or a row has the wrong length.
bool WriteCatalogue(const std::vector<TFamily>& Families, std::string& Bytes, std::string& Error);

}  // namespace Catalogue
