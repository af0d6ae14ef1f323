// The standard-part catalogue: loading "Details.tb", designations and the
// lists of the standard-element command.
#include "Service/Core/TextBase.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"

TTextBase& GetTextBase()
{
  static TTextBase textBase;
  return textBase;
}

TADTable& GetABaseDetail()
{
  // The text base is made first, so it is destroyed after the catalogue.
  GetTextBase();
  // Built once on the first call, even when several threads arrive together, as the language
  // guarantees for local statics.
  static TADTable catalogue;
  return catalogue;
}

namespace {

/// v truncated toward zero, clamped into the 32-bit range (0 for NaN).
Integer Trunc(Real v)
{
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for NaN
  // and for values outside the integer range.
  if (std::isnan(v))
    return 0;
  if (v >= 2147483647.0)
    return std::numeric_limits<Integer>::max();
  if (v <= -2147483648.0)
    return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(v);
}

/// Plate names of the rivev-base families: row id / 100, column by plate code.
const char* const PlateNames[3][8] = {
  {"PK01", "PK02", "PK21", "PK03", "PK04", "PK05", "PK06", "PK07"},
  {"K10", "K12", "K15", "K20", "K30", "K40", "K60", "K70"},
  {"PD-C", "", "PS", "PI-Z", "PX-Z", "D-N", "TE-S", "TE-I"},
};

/// What went wrong while loading, for one message after the load.
class TLoadReport
{
public:
  static constexpr size_t MaxLines = 10;
  void Add(Integer Record, const TString& Family, const TString& What)
  {
    // Counted before the limit is tested, so Show can tell how many faults got no line of their
    // own.
    ++Total;
    if (Lines.size() >= MaxLines)
      return;
    TString l(DC(TString("запись")));
    l.Add(' ');
    l.Add(TString(Record));
    if (!Family.Empty()) {
      l.Add(" \"");
      l.Add(Family);
      l.Add('"');
    }
    l.Add(": ");
    l.Add(What);
    Lines.push_back(l);
  }
  void Show(const TString& File) const
  {
    if (Total == 0)
      return;
    TString m(DC(TString("Ошибки в библиотеке элементов")));
    m.Add(' ');
    m.Add(File);
    for (const TString& l : Lines) {
      m.Add('\n');
      m.Add(l);
    }
    // With 13 faults, 10 have lines and this last line gives the remaining 3.
    if (Total > static_cast<Integer>(Lines.size())) {
      m.Add('\n');
      m.Add(DC(TString("и ещё")));
      m.Add(' ');
      m.Add(TString(Total - static_cast<Integer>(Lines.size())));
    }
    Messager.LiftBox(m, TMessager::toAlways);
  }

private:
  std::vector<TString> Lines;
  Integer Total = 0;
};

/// Skips blanks and takes Ch when it is the next character.
bool Take(TTextBase& TB, char16_t Ch)
{
  // The blanks stay consumed even when the answer is false; the character that did not match is
  // left unread.
  TB.Skip(TTextBase::BlankChar);
  if (TB.NextWChar() != Ch)
    return false;
  TB.GetWChar();
  return true;
}

/// Reads a value block "{ v v ... }"; at most TTextBase::MaxValues values are
/// kept, Total counts them all. False, with the reason, for a block without
/// its braces.
bool ReadValues(TTextBase& TB, std::vector<Real>& Values, Integer& Total, TString& What)
{
  if (!Take(TB, '{')) {
    What = DC(TString("нет открывающей скобки таблицы"));
    return false;
  }
  for (;;) {
    TB.Skip(TTextBase::BlankChar);
    const char16_t n = TB.NextWChar();
    if (n == '}') {
      TB.GetWChar();
      return true;
    }
    // The '#' is not consumed, so the search in Load can still find the record that starts here.
    if (n == 0 || n == TTextBase::NameChar) {
      What = DC(TString("нет закрывающей скобки таблицы"));
      return false;
    }
    const Real v = TB.GetReal();
    // Total has to come in as 0. The value that makes it equal to MaxValues is still kept; later
    // ones are parsed and counted but dropped.
    if (++Total <= TTextBase::MaxValues)
      Values.push_back(v);
  }
}

/// A table of Rows rows of Columns values out of Values, or null.
Real* NewTable(const std::vector<Real>& Values, Integer Columns, Integer& Rows)
{
  // An incomplete last row is dropped: 10 values in 3 columns give 3 rows, and 2 values give no
  // table at all.
  Rows = Columns > 0 ? static_cast<Integer>(Values.size()) / Columns : 0;
  if (Rows == 0)
    return nullptr;
  const size_t n = static_cast<size_t>(Rows) * static_cast<size_t>(Columns);
  // The caller takes ownership; for a family the array ends up in pBase or pBase2, which the
  // destructor of TDTable deletes.
  Real* p = new Real[n];
  std::copy(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(n), p);
  return p;
}

/// Reads one value block of a family and reports what is wrong with it.
bool ReadTable(TTextBase& TB, Integer Columns, Real*& Table, Integer& Rows, TLoadReport& Report, Integer Record,
               const TString& Family)
{
  std::vector<Real> values;
  Integer total = 0;
  TString what;
  // A missing brace makes the caller drop the family. An empty or overlong table is merely
  // reported, and the family is kept with the rows that could be built.
  if (!ReadValues(TB, values, total, what)) {
    Report.Add(Record, Family, what);
    return false;
  }
  if (total == 0)
    Report.Add(Record, Family, DC(TString("пустая таблица")));
  if (total > TTextBase::MaxValues) {
    TString m(DC(TString("значений больше")));
    m.Add(' ');
    m.Add(TString(TTextBase::MaxValues));
    Report.Add(Record, Family, m);
  }
  Table = NewTable(values, Columns, Rows);
  return true;
}

/// Reads the rest of a family record after its name. False when the record is
/// too damaged to keep.
bool ReadFamily(TTextBase& TB, TDTable& F, TLoadReport& Report, Integer Record)
{
  // These reads follow the order of the fields in the record, so they cannot be rearranged.
  F.Manufacturer = TB.GetStr();
  F.Type = TB.GetStr();
  F.ID = TB.GetInt();
  F.makeID = TB.GetInt();
  F.pictureID = TB.GetInt();
  F.Params = TB.GetInt();
  F.Params2 = TB.GetInt();
  // Checked before the counts are used for sizes: at the limit of 256 columns the name list has 2
  // + 2 * 256 = 514 entries.
  if (F.Params < 0 || F.Params > TADTable::MaxParams || F.Params2 < 0 || F.Params2 > TADTable::MaxParams) {
    TString m(DC(TString("число значений в строке вне 0..")));
    m.Add(TString(TADTable::MaxParams));
    m.Add(": ");
    m.Add(TString(F.Params));
    m.Add(", ");
    m.Add(TString(F.Params2));
    F.Params = F.Params2 = 0;
    Report.Add(Record, F.Name, m);
    return false;
  }
  const Integer names = 2 + 2 * F.Params;
  F.NameParam.SetSize(names, true);
  // Set to the full number up front, because the loop below stores names by index instead of
  // adding them, and a record may list fewer.
  F.NameParam.Count = names;

  // The first brace opens the body of the record, the second the list of names.
  if (!Take(TB, '{') || !Take(TB, '{')) {
    Report.Add(Record, F.Name, DC(TString("нет открывающей скобки")));
    return false;
  }
  Integer read = 0;
  for (;;) {
    TB.SkipDelimiter();
    const char16_t n = TB.NextWChar();
    if (n == '}') {
      TB.GetWChar();
      break;
    }
    if (n == 0 || n == TTextBase::NameChar) {
      Report.Add(Record, F.Name, DC(TString("нет закрывающей скобки имён")));
      return false;
    }
    const TString s = TB.GetStr();
    // Surplus names are read and counted for the report but not stored.
    if (read < names)
      F.NameParam[read] = s;
    ++read;
  }
  if (read > names) {
    TString m(DC(TString("имён больше")));
    m.Add(' ');
    m.Add(TString(names));
    Report.Add(Record, F.Name, m);
  }
  // A family with 0 values per row has no block for that table in the file, so nothing is read for
  // it. The parameter block comes before the thickness block.
  if (F.Params != 0 && !ReadTable(TB, F.Params, F.pBase, F.Count, Report, Record, F.Name))
    return false;
  if (F.Params2 != 0 && !ReadTable(TB, F.Params2, F.pBase2, F.Count2, Report, Record, F.Name))
    return false;
  // A missing last brace is reported, but the family is kept since its tables are complete by now.
  if (!Take(TB, '}'))
    Report.Add(Record, F.Name, DC(TString("нет закрывающей скобки")));
  return true;
}

/// The designation text of a value with D digits (whole numbers) or decimals.
TString ValueText(Real v, Integer D)
{
  const Real whole = std::trunc(v);
  // A value such as 12.004 counts as whole and is written as 12 with D digits, while 12.3 is
  // written with D decimals. The second test keeps the cast within the integer range.
  if (std::fabs(v - whole) <= 0.005 && std::fabs(whole) < 2147483647.0)
    return TString(static_cast<Integer>(whole), D);
  return TString(v, D, true, 7);
}

bool Matches(const TString& Filter, const TString& Value) { return Filter == TString("*") || Filter == Value; }

}  // namespace

// TDTable -----------------------------------------------------------------

TDTable::~TDTable()
{
  delete[] pBase;
  delete[] pBase2;
}

const Real* TDTable::Row(Integer r) const
{
  if (!pBase || r < 0 || r >= Count)
    return nullptr;
  return pBase + static_cast<std::ptrdiff_t>(r) * Params;
}

Real TDTable::Value(Integer r, Integer c) const
{
  const Real* row = Row(r);
  return row && c >= 0 && c < Params ? row[c] : 0.0;
}

// Without a table Value gives 0, so the code is 0 and the column has no position. A code of 213
// means H = 2, P = 1 and D = 3.
Integer TDTable::Format(Integer c) const { return Trunc(Value(0, c)); }

const TDTable::TTicknessMoldBase* TDTable::Tickness(Integer r) const
{
  // The record type spans 13 reals, so a narrower row would be read past its end. Wider rows are
  // allowed, as the step is Params2.
  if (!pBase2 || r < 0 || r >= Count2 || Params2 < 13)
    return nullptr;
  return reinterpret_cast<const TTicknessMoldBase*>(pBase2 + static_cast<std::ptrdiff_t>(r) * Params2);
}

const TDTable::TSocketMoldBaseFCPK* TDTable::Socket(Integer r) const
{
  if (Params < 18)
    return nullptr;
  return reinterpret_cast<const TSocketMoldBaseFCPK*>(Row(r));
}

// TADTable ----------------------------------------------------------------

TADTable::TADTable() : AllParam("*") {}

TADTable::~TADTable() { Reset(); }

void TADTable::Reset()
{
  // The catalogue owns its families, so pointers obtained from GetTable or operator[] are dead
  // after this.
  for (Integer i = 0; i < Count; ++i) {
    delete Details[i];
    Details[i] = nullptr;
  }
  Count = 0;
  Active = Activate = false;
}

void TADTable::Set(const TString& iPath, const TString& iFileName)
{
  Path = iPath;
  // The test for an empty path has to come first, since the index Length() - 1 would be -1.
  if (Path.Empty() || (Path[Path.Length() - 1] != '/' && Path[Path.Length() - 1] != '\\'))
    Path.Add('/');
  FileName = iFileName;
}

void TADTable::Init()
{
  // A second thread waits here until the load is finished and then finds Activate set.
  std::lock_guard<std::mutex> lock(Lock);
  if (Activate)
    return;
  if (TextBase.Init(Path, FileName))
    Load(TextBase);
  // Load sets this itself; the line matters when the text base did not open, so that the attempt
  // is not repeated on each query.
  Activate = true;
}

void TADTable::Init(TTextBase& TB)
{
  std::lock_guard<std::mutex> lock(Lock);
  Load(TB);
}

Boolean TADTable::Init(const TString& iPath, const TString& iFileName)
{
  std::lock_guard<std::mutex> lock(Lock);
  // After a load has been attempted the arguments are ignored and the earlier outcome is returned.
  if (Activate || Active)
    return Active;
  // The path is used as given: no separator is added and the member Path does not change.
  if (TextBase.Init(iPath, iFileName)) {
    Load(TextBase);
  } else {
    TString m(DC(TString("Отсутствует файл ")));
    m.Add(iPath);
    m.Add(iFileName);
    m.Add(DC(TString(" Библиотеки элементов ")));
    Messager.LiftBox(m, TMessager::toAlways);
  }
  return Active;
}

void TADTable::Load(TTextBase& TB)
{
  if (Activate)
    return;
  // Load takes no lock itself; the Init functions hold Lock around it, and locking the mutex again
  // here would not work because it is not recursive.
  Activate = true;
  if (!TB.IsActive())
    return;
  // The text base may have been read before, for instance by GetTable, so the scan restarts at its
  // beginning.
  TB.Rewind();
  TLoadReport report;
  Integer record = 0;
  for (;;) {
    TB.SkipTo(TTextBase::NameChar);
    if (TB.EndOfText())
      break;
    // Damaged records are numbered too, so the number in the report matches the position of the
    // record in the file.
    ++record;
    const TString name = TB.GetStr();
    // Tested after the name is read, so that the report can name the first family that found no
    // room. Loading ends there.
    if (Count == MaxDetails) {
      TString m(DC(TString("семейств больше")));
      m.Add(' ');
      m.Add(TString(MaxDetails));
      report.Add(record, name, m);
      break;
    }
    auto family = std::make_unique<TDTable>();
    family->Name = name;
    // Ownership passes to Details on success only; otherwise the unique_ptr frees the family
    // together with any table already read. Entries below Count are therefore never null.
    if (ReadFamily(TB, *family, report, record))
      Details[Count++] = family.release();
    if (TB.EndOfText())
      break;
  }
  Active = Count > 0;
  report.Show(TB.ExecutePath + TB.NameTextBase);
}

Integer TADTable::Index(Integer ID) const
{
  for (Integer i = 0; i < Count; ++i)
    if (Details[i]->ID == ID)
      return i;
  return -1;
}

const TDTable* TADTable::GetTable(Integer ID) const
{
  const Integer i = Index(ID);
  return i >= 0 ? Details[i] : nullptr;
}

TString TADTable::Name(const TBaseDetail& D) const
{
  const TDTable* f = GetTable(D.ID);
  if (!f)
    return TString();
  // For a plate, Index2 is the thickness row and Index the place in its thickness list, from 0;
  // for other parts Index is the size row, from 1.
  if (D.ID % 100 == 1 && D.Index2 != -1) {
    // A rivev-base plate: name, sizes of its base and its thickness.
    const TDTable::TTicknessMoldBase* t = f->Tickness(D.Index2);
    if (!t)
      return TString();
    // IBase counts size rows from 1, and k >= 1 below keeps the format row from being taken as a
    // base.
    const Integer k = Trunc(t->IBase);
    const Integer c = Trunc(t->TPlate);
    const TDTable::TSocketMoldBaseFCPK* base = k >= 1 ? f->Socket(k) : nullptr;
    const Integer g = D.ID / 100;
    // Maps plate codes to name columns: 1 and 2 become 0 and 1, 21 becomes 2, and 3 to 7 stay as
    // they are. Code 0 gives -1 and is refused by the range test.
    const Integer column = c == 21 ? 2 : (c <= 2 ? c - 1 : c);
    if (!base || g < 0 || g > 2 || column < 0 || column > 7 || D.Index < 0 ||
        D.Index >= TDTable::CountTicknessPlate)
      return TString();
    // For id 1, plate code 3, X = 246, Y = 296, thickness 46 and base row 12 the text is
    // PK03-246*296*46/12.
    TString s(PlateNames[g][column]);
    s.Add('-');
    s.Add(TString(Trunc(base->X), 3));
    s.Add('*');
    s.Add(TString(Trunc(base->Y), 3));
    s.Add('*');
    s.Add(TString(Trunc(t->T[D.Index]), 2));
    s.Add('/');
    s.Add(TString(k, 2));
    return s;
  }
  if (D.Index < 1 || D.Index >= f->Count)
    return TString();
  TString s(f->NameParam[0]);
  // Values are written in the order of their positions, not of their columns, and the first
  // missing position ends the text: with positions 1, 2 and 4 the last one is not written.
  for (Integer P = 1; P <= 9; ++P) {
    Integer j = -1;
    // The first column with the position is taken here, whereas GetParam takes the last.
    for (Integer c = 0; c < f->Params && j < 0; ++c)
      if (f->Position(c) == P)
        j = c;
    if (j < 0)
      break;
    const Integer code = f->Format(j);
    const Integer H = code / 100;
    if (H == 1 || H == 3)
      s.Add('-');
    else if (H == 2)
      s.Add('x');
    s.Add(ValueText(f->Value(D.Index, j), code % 10));
  }
  return s;
}

void TADTable::GetManufactures(TArrayOf<TString>& L, Boolean Add) const
{
  // With Add the caller's entries stay, no "*" is put in, and names already in L are not repeated.
  if (!Add) {
    L.Clear();
    L.Add(AllParam);
  }
  for (Integer i = 0; i < Count; ++i)
    if (!L.Exist(Details[i]->Manufacturer))
      L.Add(Details[i]->Manufacturer);
}

void TADTable::GetTypes(const TString& Manufacturer, TArrayOf<TString>& L, Boolean Add) const
{
  if (!Add) {
    L.Clear();
    L.Add(AllParam);
  }
  for (Integer i = 0; i < Count; ++i)
    if (Matches(Manufacturer, Details[i]->Manufacturer) && !L.Exist(Details[i]->Type))
      L.Add(Details[i]->Type);
}

void TADTable::GetDetails(const TString& Manufacturer, const TString& Type, TArrayOf<TString>& Names,
                          TArrayOf<Integer>& Ids) const
{
  Names.Clear();
  Ids.Clear();
  for (Integer i = 0; i < Count; ++i) {
    const TDTable& f = *Details[i];
    if (!Matches(Manufacturer, f.Manufacturer) || !Matches(Type, f.Type) || f.makeID == 0)
      continue;
    if (Names.Exist(f.Name)) {
      TString m("Повторяется ");
      m.Add(f.Name);
      Messager.LiftBox(m, TMessager::toAlways);
      // Skips both lists, so that Names and Ids stay parallel.
      continue;
    }
    Names.Add(f.Name);
    Ids.Add(f.ID);
  }
}

Boolean TADTable::GetParam(Integer ID, Integer Position, TString& ParamName, TString& Comment,
                           TArrayOf<TString>& Values) const
{
  ParamName.Clear();
  Comment.Clear();
  Values.Clear();
  const TDTable* f = GetTable(ID);
  if (!f || f->Params == 0 || f->Count == 0)
    return false;
  Integer k = -1;
  for (Integer c = 0; c < f->Params; ++c)
    if (f->Position(c) == Position)
      k = c;
  if (k < 0)
    return false;
  // Entries 0 and 1 belong to the family, so column 0 has its name and comment at 2 and 3, and
  // column 2 at 6 and 7.
  ParamName = f->NameParam[2 + 2 * k];
  Comment = f->NameParam[3 + 2 * k];
  Values.Add(AllParam);
  std::vector<Real> seen;
  for (Integer r = 1; r < f->Count; ++r) {
    const Real v = f->Value(r, k);
    bool known = false;
    // Compares the numbers, not their texts, so 1.001 and 1.002 both get an entry although both
    // show as 1.00.
    for (Real s : seen)
      known = known || s == v;
    if (known)
      continue;
    seen.push_back(v);
    Values.Add(TString(v, 2, true, 7));
  }
  return true;
}

Boolean TADTable::GetSpcDetail(Integer ID, const TString& P1, const TString& P2, const TString& P3,
                               TArrayOf<TString>& Names, TArrayOf<Integer>& Rows) const
{
  Names.Clear();
  Rows.Clear();
  const TDTable* f = GetTable(ID);
  if (!f)
    return false;
  const TString* filter[3] = {&P1, &P2, &P3};
  // A column of -1 means no condition. It also stays -1 when a value is asked for but no column
  // has that position, and the value then restricts nothing.
  Integer column[3] = {-1, -1, -1};
  Real wanted[3] = {0, 0, 0};
  for (Integer c = 0; c < f->Params; ++c) {
    const Integer P = f->Position(c);
    if (P < 1 || P > 3)
      continue;
    const TString& t = *filter[P - 1];
    if (t.Empty() || t == AllParam)
      continue;
    // When several columns share a position, the last one is compared.
    column[P - 1] = c;
    wanted[P - 1] = t.toReal();
  }
  for (Integer r = 1; r < f->Count; ++r) {
    bool match = true;
    for (int q = 0; q < 3 && match; ++q)
      if (column[q] >= 0)
        match = std::fabs(f->Value(r, column[q]) - wanted[q]) <= TTable::Precision;
    if (!match)
      continue;
    // The -1 for Index2 makes Name build the ordinary designation even for an id ending in 01.
    Names.Add(Name(TBaseDetail{ID, r, -1}));
    Rows.Add(r);
  }
  // True means that the family exists; both lists may still be empty.
  return true;
}
