// Reference tables (TTable), the text base (TTextBase, global TextBase) and
// the standard-part catalogue read from "Details.tb" (TADTable, global
// ABaseDetail) with its row selection.
#pragma once

#include <memory>
#include <mutex>

#include "Service/Core/BaseDetail.h"
#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TextFile.h"

/// A numeric table of CountRow rows of CountColumn values, from which a row is
/// selected by comparing a key with the column Control.
///
/// Owned tables copy their values; borrowed tables look at a static array of
/// records that ends with a terminator row whose first value is 0 (or at the
/// array's end). No operation reads outside the values.
class TTable
{
public:
  enum TCompare : Integer { tcLess = 0, tcLessEqu = 1, tcEqu = 2, tcMoreEqu = 3, tcMore = 4 };
  /// A node of a step list (see FX, FX2).
  struct XV {
    Real Xb;   ///< threshold of the step
    Real Yb;   ///< value of the step
    XV* Next;  ///< next node, null at the end
  };
  /// Tolerance of the equality rules.
  static constexpr Real Precision = 2e-6;

  /// Owned: Count values (copied from Values, or left zero for the caller to
  /// fill through Array), CountColumn per row, key column Control, rule
  /// tcMoreEqu.
  TTable(Integer Count, Integer CountColumn, Integer Control, const Real* Values = nullptr);
  /// Borrowed: CountValues values from Values, in records of SizeRecord
  /// bytes (8 per value); see Set.
  TTable(const Real* Values, Integer SizeRecord, Integer Control, TCompare Compare, Integer CountValues);
  /// Borrowed over a static array of records of reals.
  template <typename Rec, size_t N>
  TTable(const Rec (&Records)[N], Integer Control, TCompare Compare)
    : TTable(reinterpret_cast<const Real*>(Records), static_cast<Integer>(sizeof(Rec)), Control, Compare,
             static_cast<Integer>(N * sizeof(Rec) / sizeof(Real)))
  {
    static_assert(sizeof(Rec) % sizeof(Real) == 0, "records of reals");
  }
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;
  ~TTable();

  /// Frees owned values and forgets them (no values, counts 0).
  void Release();
  /// Borrows another array of CountValues values. The rows end at the first
  /// row after the first whose first value is 0, or at the array's end; an
  /// array whose first value is 0 is one row.
  void Set(const Real* Values, Integer SizeRecord, Integer Control, TCompare Compare, Integer CountValues);

  /// Selects a row by the key and the rule Compare (Select counts from 1; a
  /// table without rows selects 0). False, Select -1, without values.
  Boolean MakeSelect(Real Key);
  /// Selects row Row (from 1; below 1 the first, beyond the rows the last).
  Boolean MakeSelect(Integer Row);
  /// Selects by the key, then copies columns 1, 2, ... of the selected row
  /// (the first row when Select is 0) into the 2 to 6 outputs; returns Select.
  /// Outputs beyond the row's columns, and all of them without values, are
  /// left untouched.
  template <typename... V>
  Integer Get(Real Key, V&... v)
  {
    static_assert(sizeof...(V) >= 2 && sizeof...(V) <= 6, "2 to 6 outputs");
    if (MakeSelect(Key)) {
      Real* out[] = {&v...};
      CopyRow(out, sizeof...(V));
    }
    return Select;
  }
  /// Selects row Row by number, then copies columns 1, 2, ... into the 2 to 7
  /// outputs; returns Select.
  template <typename... V>
  Integer GetRow(Integer Row, V&... v)
  {
    static_assert(sizeof...(V) >= 2 && sizeof...(V) <= 7, "2 to 7 outputs");
    if (MakeSelect(Row)) {
      Real* out[] = {&v...};
      CopyRow(out, sizeof...(V));
    }
    return Select;
  }

  /// The first value of row r (from 0), unchecked.
  Real* Row(Integer r) { return Array + static_cast<std::ptrdiff_t>(r) * CountColumn; }
  /// The first row whose Column equals Value exactly and whose Column2 is not
  /// below Value2; the last row when none. Null without rows.
  Real* Row(Integer Column, Real Value, Integer Column2, Real Value2, Boolean flag);
  /// With LessEqu: the lower row of the interval holding Value; without: the
  /// first row not below Value. The last row when none. Null without rows.
  Real* GetParam(Integer Column, Real Value, Boolean LessEqu);
  /// The number of leading rows whose Column is below Value.
  Integer NumberRow(Integer Column, Real Value);
  /// L := Inserted (when not empty), then Column of every row as "%7.2f".
  void toLD(Integer Column, TArrayOf<TString>& L, const TString& Inserted);
  /// L := Column of every row whose ValueColumn equals Value exactly, "%7.2f".
  void toLDfrom(Integer Column, Real Value, Integer ValueColumn, TArrayOf<TString>& L);

  /// The value of the largest step not above x (nodes in descending order of
  /// Xb); the last node's value below all steps. Frees the list; null gives 0.
  static Real FX(Real x, XV* List);
  /// The value of the first step above x (nodes in ascending order); the
  /// last node's value when x reaches all steps. Frees the list; null gives 0.
  static Real FX2(Real x, XV* List);

  const Real* cArray() const { return Array; }
  Boolean HasValues() const { return Array && Count > 0 && CountColumn > 0; }

  TString GOST;
  TString Name;
  Integer Control = 0;
  TCompare Compare = tcMoreEqu;
  Integer Select = -1;
  Real* Array = nullptr;
  Integer Count = 0;
  Integer CountColumn = 0;
  Integer CountRow = 0;
  Boolean Owner = false;

private:
  Real Value(Integer r, Integer c) const { return Array[static_cast<std::ptrdiff_t>(r) * CountColumn + c]; }
  Boolean ValidColumn(Integer c) const { return c >= 0 && c < CountColumn; }
  void CopyRow(Real* const* out, size_t n) const;
};

/// A new step-list node in front of Next.
TTable::XV* dXV(Real Xb, Real Yb, TTable::XV* Next = nullptr);

/// A text base: a file of 16-bit little-endian characters that starts with
/// the byte-order mark FF FE, made of records that begin with '#'.
class TTextBase : public TWideTextFile
{
public:
  /// Most values one table record gives.
  static constexpr Integer MaxValues = 131072;

  /// Opens Path + Name once (later calls only store the names); open only
  /// when the first unit is the byte-order mark, else the message
  /// DC("Плохой файл параметров") + " " + full name. A file that does not
  /// open is reported by the stream.
  Boolean Init(const TString& Path, const TString& Name);
  /// The table record of that name as a new owned table; null when the text
  /// base is not open, the record is missing or damaged.
  std::unique_ptr<TTable> GetTable(const TString& TableName);
  /// The names of the coupling records that are not auxiliary.
  void CouplingLS(TAStr& L);
  /// Closes the file and forgets the opening attempt.
  void Reset();
  /// Back to the first character after the byte-order mark, ring emptied.
  void Rewind();
};

/// One family of standard parts: its texts and its size table.
///
/// Row 0 of the parameter table is the format row: column j holds the code
/// H*100 + P*10 + D (P: position in the designation and among the keys, 0 for
/// none; D: digits or decimals; H: 1 or 3 writes '-' before the value, 2 'x').
class TDTable
{
public:
  static constexpr Integer CountTicknessPlate = 11;

  /// A parameter row of a rivev-base family.
  struct TSocketMoldBaseFCPK {
    Real Y, X, LPx, LPy, LPd, Bx, By, Bd, Ey, EBx, EBy, EBd, SPx, SPy, SPd, R, LRd, LRh;
  };
  /// A thickness row of a rivev-base family: the parameter row it belongs to,
  /// the plate type code and the thicknesses, ascending, 0 ending the list.
  struct TTicknessMoldBase {
    Real IBase, TPlate, T[CountTicknessPlate];
  };
  static_assert(sizeof(TSocketMoldBaseFCPK) == 18 * sizeof(Real));
  static_assert(sizeof(TTicknessMoldBase) == 13 * sizeof(Real));

  TDTable() = default;
  TDTable(const TDTable&) = delete;
  TDTable& operator=(const TDTable&) = delete;
  ~TDTable();

  /// Row r (0 = format row) of the parameter table, null outside it.
  const Real* Row(Integer r) const;
  /// Value of row r (0 = format row) in column c (from 0); 0 outside the table.
  Real Value(Integer r, Integer c) const;
  /// The format code of column c, as an integer.
  Integer Format(Integer c) const;
  /// Position P of column c's format code.
  Integer Position(Integer c) const { return (Format(c) / 10) % 10; }
  /// A thickness row, null outside the table or without a full record.
  const TTicknessMoldBase* Tickness(Integer r) const;
  /// A parameter row as a rivev-base record, null outside the table or
  /// without a full record.
  const TSocketMoldBaseFCPK* Socket(Integer r) const;

  TString Name;          ///< family name
  TString Manufacturer;  ///< maker of the parts
  TString Type;          ///< kind of part within the maker's range
  Integer makeID = 0;    ///< build routine of the parts; 0: not offered for insertion
  Integer pictureID = 0;
  Integer ID = 0;        ///< family id
  Integer Params = 0;    ///< values per row of the parameter table
  Integer Count = 0;     ///< rows of the parameter table, the format row included
  /// Prefix of the designation, marking text, then name and comment of each
  /// parameter column: 2 + 2 * Params entries.
  TAStr NameParam = TAStr(2);
  Integer Params2 = 0;   ///< values per row of the thickness table
  Integer Count2 = 0;    ///< rows of the thickness table
  Real* pBase = nullptr;   ///< parameter table, Count rows of Params values
  Real* pBase2 = nullptr;  ///< thickness table, Count2 rows of Params2 values
};

/// The standard-part catalogue: up to 256 families read once from the text
/// base "Details.tb" in the library's directory.
///
/// Damaged records are reported in one message after loading (the file, then
/// a line per record: its number, family name and fault) and left out; lookups of an unknown family, row or column
/// give empty texts, 0, null or false, never a read outside a table.
/// Loading is guarded, so the first query may come from any thread; the
/// catalogue is only read afterwards.
class TADTable
{
public:
  static constexpr Integer MaxDetails = 256;
  /// Most values a parameter or thickness row may have.
  static constexpr Integer MaxParams = 256;

  TADTable();
  TADTable(const TADTable&) = delete;
  TADTable& operator=(const TADTable&) = delete;
  ~TADTable();

  /// Where the catalogue lies (a separator is added to Path when it lacks one).
  void Set(const TString& iPath, const TString& iFileName);
  /// Loads the catalogue once, through TextBase, from Path + FileName.
  void Init();
  /// Reads every family record of an open text base (once).
  void Init(TTextBase& TB);
  /// Opens the text base and loads; a message when it does not open.
  Boolean Init(const TString& iPath, const TString& iFileName);
  /// Frees every family and forgets the loading attempt.
  void Reset();

  const TDTable* operator[](Integer i) const { return Details[i]; }
  Boolean ValidIndex(Integer i) const { return i >= 0 && i < Count; }
  /// Position of the first family with the id, -1 when none.
  Integer Index(Integer ID) const;
  /// The first family with the id, null when none.
  const TDTable* GetTable(Integer ID) const;

  /// Designation of a standard part; empty for an unknown family or a row,
  /// thickness or plate outside the tables.
  TString Name(const TBaseDetail& D) const;
  /// Unless Add: L := "*"; then each distinct manufacturer in file order.
  void GetManufactures(TArrayOf<TString>& L, Boolean Add) const;
  /// As GetManufactures for the types of a manufacturer ("*": all).
  void GetTypes(const TString& Manufacturer, TArrayOf<TString>& L, Boolean Add) const;
  /// The families offered for insertion (makeID not 0) of a manufacturer and
  /// type ("*": all); a repeated name shows "Повторяется " + name and is left out.
  void GetDetails(const TString& Manufacturer, const TString& Type, TArrayOf<TString>& Names,
                  TArrayOf<Integer>& Ids) const;
  /// Name, comment and "*" plus the distinct values ("%7.2f") of the last
  /// column with the position; false with empty outputs when there is none.
  Boolean GetParam(Integer ID, Integer Position, TString& ParamName, TString& Comment,
                   TArrayOf<TString>& Values) const;
  /// Designations and row numbers of the sizes matching up to three values
  /// (for positions 1, 2, 3; "*" or empty: any) within 2e-6.
  Boolean GetSpcDetail(Integer ID, const TString& P1, const TString& P2, const TString& P3,
                       TArrayOf<TString>& Names, TArrayOf<Integer>& Rows) const;

  // Row selection. A criterion (IP, P): column |IP| counted from 1; IP > 0
  // asks for the largest value not above P, IP <= 0 for the first not below.
  // Values compare exactly. Results are rows counted from 1, 0 for none.

  /// Size row of a standard part; the criteria follow the format row's
  /// positions 1..3. 1 for a family without positions.
  Integer IndexStDet(Integer ID, Integer IP1, Real P1, Integer IP2 = 0, Real P2 = 0, Integer IP3 = 0,
                     Real P3 = 0) const;
  /// Size row for the design rules: the criteria up to the first whose column is 0.
  Integer Select(Integer ID, Integer IP1, Real P1, Integer IP2 = 0, Real P2 = 0, Integer IP3 = 0,
                 Real P3 = 0) const;
  /// Size row with the key columns taken from the format row.
  Integer IndexStDet(Integer ID, Real& P1, Real& P2, Real& P3) const;
  /// One value (row and column from 1); 0 outside the table.
  Real ParStDet(Integer ID, Integer Row, Integer Column) const;
  /// A size row's first value; null outside the table.
  const Real* ParStDet(Integer ID, Integer Row) const;
  /// Columns 3, 4 and 5 of a size row.
  Boolean GetStDet(Integer ID, Integer Row, Real& V3, Real& V4, Real& V5) const;
  /// L := 0 followed by the row's values (position c holds column c).
  Boolean Params(Integer ID, Integer Row, TArrayOf<Real>& L) const;
  /// The rivev-base plate of thickness row (IBase, TPlate) for Limit: the
  /// thinnest listed thickness reaching |Limit|; a negative Limit takes the
  /// next thinner one unless one equals it. {0, -1, -1} when there is none.
  TBaseDetail GetPlate(Integer ID, Integer IBase, Integer TPlate, Real Limit, Real& Thickness) const;
  const TDTable::TTicknessMoldBase* TicknessMold(Integer ID, Integer Row) const;
  const TDTable::TSocketMoldBaseFCPK* SocketMold(Integer ID, Integer Row) const;
  /// Count2 of the family, -1 when none.
  Integer ThicknessCount(Integer ID) const;
  /// Count of the family, -1 when none.
  Integer SocketCount(Integer ID) const;

  Boolean Active = false;    ///< at least one family was read
  Boolean Activate = false;  ///< the loading attempt has been made
  Integer Count = 0;         ///< families, 0..256
  TString AllParam;          ///< "*", the entry meaning "all"
  TDTable* Details[MaxDetails] = {};
  TString Path;      ///< catalogue directory, with its separator
  TString FileName;  ///< catalogue file name

private:
  void Load(TTextBase& TB);
  std::mutex Lock;
};

/// The process-wide text base through which the catalogue is read (made on first use).
TTextBase& GetTextBase();
#define TextBase (GetTextBase())
/// The process-wide standard-part catalogue (made on first use).
TADTable& GetABaseDetail();
#define ABaseDetail (GetABaseDetail())
