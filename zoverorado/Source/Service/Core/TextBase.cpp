// Reference tables and the text base.
#include "Service/Core/TextBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/TextFileOpen.h"

// TTable ------------------------------------------------------------------

TTable::TTable(Integer iCount, Integer iCountColumn, Integer iControl, const Real* Values)
  : Control(iControl), Compare(tcMoreEqu), Owner(true)
{
  Count = std::max(iCount, 0);
  CountColumn = iCountColumn;
  // Whole rows only: 10 values in 3 columns give 3 rows, while Count stays 10.
  CountRow = CountColumn > 0 ? Count / CountColumn : 0;
  if (Count > 0) {
    Array = new Real[static_cast<size_t>(Count)]();
    if (Values)
      std::copy(Values, Values + Count, Array);
  }
}

TTable::TTable(const Real* Values, Integer SizeRecord, Integer iControl, TCompare iCompare, Integer CountValues)
{
  Set(Values, SizeRecord, iControl, iCompare, CountValues);
}

TTable::~TTable() { Release(); }

void TTable::Release()
{
  if (Owner)
    delete[] Array;
  Array = nullptr;
  Owner = false;
  Count = CountRow = 0;
  Select = -1;
}

void TTable::Set(const Real* Values, Integer SizeRecord, Integer iControl, TCompare iCompare, Integer CountValues)
{
  // Must come first: it deletes an owned array while Owner still says so, and leaves Owner false
  // so that the borrowed array is not deleted later.
  Release();
  Array = const_cast<Real*>(Values);  // borrowed: never written through here
  CountColumn = SizeRecord / static_cast<Integer>(sizeof(Real));
  Control = iControl;
  Compare = iCompare;
  if (!Values || CountColumn <= 0 || CountValues < CountColumn) {
    Count = CountRow = 0;
    return;
  }
  if (Values[0] == 0.0) {
    Count = CountColumn;
    CountRow = 1;
    return;
  }
  const Integer rows = CountValues / CountColumn;
  CountRow = rows;
  for (Integer k = 1; k < rows; ++k) {
    if (Values[static_cast<std::ptrdiff_t>(k) * CountColumn] == 0.0) {
      CountRow = k;
      break;
    }
  }
  // Count takes in the terminator row when there is one. With 3 columns, 5 records and a zero
  // starting row k = 3, CountRow is 3 and Count is 12; without a terminator the minimum keeps
  // Count at 15.
  Count = std::min(CountRow + 1, rows) * CountColumn;
}

Boolean TTable::MakeSelect(Real Key)
{
  if (!HasValues() || !ValidColumn(Control)) {
    Select = -1;
    return false;
  }
  // Reached by an owned table with less than one full row, say 2 values in 3 columns.
  if (CountRow <= 0) {
    Select = 0;
    return true;
  }
  auto before = [](Integer r) { return r > 0 ? r : 1; };  // the row before r (1-based), or the first
  // Stands when no row meets the rule, so a key beyond the last row, or a tcEqu key without a
  // match, selects the last row.
  Select = CountRow;
  for (Integer r = 0; r < CountRow; ++r) {
    const Real v = Value(r, Control);
    switch (Compare) {
      // Takes the row before the first value above Key. For 10, 20, 30 the key 20 stops at 30 and
      // selects row 2; key 5 stops at once and selects row 1.
      case tcLess:
        if (v > Key) {
          Select = before(r);
          return true;
        }
        break;
      case tcLessEqu:
        if (v > Key) {
          Select = before(r);
          return true;
        }
        // An equal row ends the search, so the first of several duplicates wins: 10, 20, 20, 30
        // with key 20 gives row 2, where tcLess gives row 3.
        if (std::fabs(v - Key) <= Precision) {
          Select = r + 1;
          return true;
        }
        break;
      case tcEqu:
        if (std::fabs(v - Key) <= Precision) {
          Select = r + 1;
          return true;
        }
        break;
      // For 10, 20, 30 the key 20 selects row 2 and 21 selects row 3; under tcMore the key 20
      // already moves on to row 3.
      case tcMoreEqu:
        if (v >= Key) {
          Select = r + 1;
          return true;
        }
        break;
      case tcMore:
        if (v > Key) {
          Select = r + 1;
          return true;
        }
        break;
    }
  }
  return true;
}

Boolean TTable::MakeSelect(Integer RowNumber)
{
  if (!HasValues()) {
    Select = -1;
    return false;
  }
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  Select = std::clamp(RowNumber, 1, std::max(CountRow, 1));
  return true;
}

void TTable::CopyRow(Real* const* out, size_t n) const
{
  const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(Select > 0 ? Select - 1 : 0) * CountColumn;
  for (size_t c = 1; c <= n; ++c) {
    const std::ptrdiff_t i = first + static_cast<std::ptrdiff_t>(c);
    // Count is tested besides the column because a table shorter than one row still gets here,
    // with Select 0.
    if (static_cast<Integer>(c) >= CountColumn || i >= Count)
      break;
    *out[c - 1] = Array[i];
  }
}

Real* TTable::Row(Integer Column, Real Val, Integer Column2, Real Value2, Boolean)
{
  if (!HasValues() || CountRow <= 0 || !ValidColumn(Column) || !ValidColumn(Column2))
    return nullptr;
  for (Integer r = 0; r < CountRow; ++r)
    if (Value(r, Column) == Val && !(Value(r, Column2) < Value2))
      return Row(r);
  return Row(CountRow - 1);
}

Real* TTable::GetParam(Integer Column, Real Val, Boolean LessEqu)
{
  if (!HasValues() || CountRow <= 0 || !ValidColumn(Column))
    return nullptr;
  if (LessEqu) {
    Integer r = 0;
    // An exact hit on the next row does not advance: for 10, 20, 30 the value 20 yields the row of
    // 10, and 20.5 the row of 20. The column has to ascend.
    while (r + 1 < CountRow && !(Val < Value(r, Column)) && Val > Value(r + 1, Column))
      ++r;
    return Row(r);
  }
  for (Integer r = 0; r < CountRow; ++r)
    if (!(Value(r, Column) < Val))
      return Row(r);
  return Row(CountRow - 1);
}

Integer TTable::NumberRow(Integer Column, Real Val)
{
  if (Column >= Count || !HasValues() || !ValidColumn(Column))
    return 0;
  Integer r = 0;
  // The result is also the index, from 0, of the first row not below Val, and equals CountRow when
  // there is none, so check it before using it as an index.
  while (r < CountRow && Val > Value(r, Column))
    ++r;
  return r;
}

void TTable::toLD(Integer Column, TArrayOf<TString>& L, const TString& Inserted)
{
  L.Clear();
  if (!HasValues())
    return;
  // Added before the column is checked, so an invalid column leaves Inserted as the sole entry.
  if (!Inserted.Empty())
    L.Add(Inserted);
  if (!ValidColumn(Column))
    return;
  for (Integer r = 0; r < CountRow; ++r)
    L.Add(TString(Value(r, Column), 2, true, 7));
}

void TTable::toLDfrom(Integer Column, Real Val, Integer ValueColumn, TArrayOf<TString>& L)
{
  L.Clear();
  if (!HasValues() || !ValidColumn(Column) || !ValidColumn(ValueColumn))
    return;
  for (Integer r = 0; r < CountRow; ++r)
    if (Value(r, ValueColumn) == Val)
      L.Add(TString(Value(r, Column), 2, true, 7));
}

namespace {

void FreeList(TTable::XV* p)
{
  while (p) {
    TTable::XV* next = p->Next;
    delete p;
    p = next;
  }
}

}  // namespace

Real TTable::FX(Real x, XV* List)
{
  if (!List)
    return 0;
  const XV* p = List;
  while (p->Xb > x && p->Next)
    p = p->Next;
  // Copied out before the list is freed, because p points into it.
  const Real y = p->Yb;
  FreeList(List);
  return y;
}

Real TTable::FX2(Real x, XV* List)
{
  if (!List)
    return 0;
  const XV* p = List;
  // A threshold equal to x counts as passed: with nodes 10 and 20, x = 10 gives the value of node
  // 20.
  while (!(p->Xb > x) && p->Next)
    p = p->Next;
  const Real y = p->Yb;
  FreeList(List);
  return y;
}

TTable::XV* dXV(Real Xb, Real Yb, TTable::XV* Next) { return new TTable::XV{Xb, Yb, Next}; }

// TTextBase ---------------------------------------------------------------

Boolean TTextBase::Init(const TString& Path, const TString& Name)
{
  return TextFileDetail::InitOnce(*this, Path, Name, [this](const TString& full) {
    if (!FB.MakeForRead(full))
      return false;
    char16_t mark = 0;
    FB.Read(mark);
    if (mark == 0xFEFF)
      return true;
    FB.Close();
    TextFileDetail::ReportBadFile(full);
    return false;
  });
}

void TTextBase::Reset()
{
  FB.Close();
  Active = Activate = false;
  SetEmptyBufer();
}

void TTextBase::Rewind()
{
  FB.Seek(2);  // after the byte-order mark
  // Without this, characters buffered at the old position would be read after the seek.
  SetEmptyBufer();
}

std::unique_ptr<TTable> TTextBase::GetTable(const TString& TableName)
{
  if (!Active)
    return nullptr;
  Rewind();
  for (;;) {
    SkipTo(NameChar);
    GetWChar();
    if (EndOfText())
      return nullptr;
    // The first record of that name decides: if it is damaged the result is null, and later
    // records of the same name are not tried.
    if (GetStr() != TableName)
      continue;
    const TString gost = GetStr();
    GetStr();  // a third text, not used
    const Integer columns = GetInt();
    const Integer control = GetInt();
    SkipTo('{');
    Skip(BlankChar);
    std::vector<Real> values;
    Integer total = 0;
    Boolean closed = false;
    while (!EndOfText()) {
      const char16_t n = NextWChar();
      if (n == '}') {
        closed = true;
        break;
      }
      // The text ended or the next record began before the brace; closed stays false and the
      // record is refused below.
      if (n == 0 || n == NameChar)
        break;
      const Real v = GetReal();
      // Values past the limit are counted but not stored, which bounds the memory and still lets
      // the check below refuse the record.
      if (++total <= MaxValues)
        values.push_back(v);
      Skip(BlankChar);
    }
    // A damaged record gives no table: no closing brace, no values, too many
    // values, or columns that do not fit.
    if (!closed || values.empty() || total > MaxValues || columns <= 0 ||
        columns > static_cast<Integer>(values.size()) || control < 0 || control >= columns)
      return nullptr;
    auto table = std::make_unique<TTable>(static_cast<Integer>(values.size()), columns, control, values.data());
    table->Name = TableName;
    table->GOST = gost;
    return table;
  }
}

void TTextBase::CouplingLS(TAStr& L)
{
  L.Clear();
  L.ReserveSize(64);
  if (!Active)
    return;
  Rewind();
  const TString auxiliary = DC(TString("Вспомогательный"));
  for (;;) {
    SkipTo(NameChar);
    if (EndOfText())
      return;
    GetWChar();
    const TString name = GetStr();
    // Passes over the second text to reach the third, which holds the kind.
    GetStr();
    const TString kind = GetStr();
    if (kind != auxiliary)
      L.Add(name);
  }
}
