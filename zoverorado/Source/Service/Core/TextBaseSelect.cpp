// Row selection in the standard-part catalogue and access to row values.
#include "Service/Core/TextBase.h"

#include <cstdlib>

namespace {

/// Columns (from 0) of up to three criteria; false when one lies outside the row.
bool Columns(const TDTable& F, const Integer* IP, Integer n, Integer* Column)
{
  // The sign of a criterion gives its direction and its size the column counted from 1, so -3
  // stands for column 2 here. An IP of 0 turns into -1 and is refused.
  for (Integer k = 0; k < n; ++k) {
    Column[k] = std::abs(IP[k]) - 1;
    if (Column[k] < 0 || Column[k] >= F.Params)
      return false;
  }
  return true;
}

}  // namespace

// One forward walk serves all criteria: each continues from the row the previous one settled on,
// staying among rows with the same previous value. The rows must therefore ascend by the first
// criterion, and by the next one within equal values. Unlike Select, the table's own positions
// decide how many criteria count.
Integer TADTable::IndexStDet(Integer ID, Integer IP1, Real P1, Integer IP2, Real P2, Integer IP3, Real P3) const
{
  const TDTable* f = GetTable(ID);
  if (!f)
    return 0;
  if (f->Params == 0)
    return 1;
  const Integer IP[3] = {IP1, IP2, IP3};
  const Real P[3] = {P1, P2, P3};
  Integer n = 0;
  for (Integer c = 0; c < f->Params; ++c) {
    const Integer pos = f->Position(c);
    if (pos < 1 || pos > 3)
      continue;
    if (IP[pos - 1] == 0)
      return 0;
    ++n;
  }
  // Columns may share a position, so n can exceed 3, the size of IP, P and col.
  n = std::min(n, 3);
  if (n == 0)
    return 1;
  // Row 0 is never searched, so a Count of 1 leaves no row to choose.
  if (f->Count <= 1)
    return 0;
  Integer col[3];
  if (!Columns(*f, IP, n, col))
    return 0;
  const Integer last = f->Count - 1;
  auto v = [&](Integer r, Integer k) { return f->Value(r, col[k]); };
  // Same group as row i for the criterion before k (always for the first).
  auto sameGroup = [&](Integer r, Integer i, Integer k) { return k == 0 || v(r, k - 1) == v(i, k - 1); };
  Integer i = 1, k = 0;
  while (k < n) {
    const Real x = v(i, k);
    if (x == P[k]) {
      ++k;
      continue;
    }
    if (IP[k] > 0) {
      // At most: the largest value not above P[k].
      if (x > P[k])
        return 0;
      // With 10, 20, 20, 30 and a P of 25 the walk stops at row 3, because row 4 is too large,
      // then goes back to row 2. The next criterion thus sees the whole group of 20.
      if (i < last && v(i + 1, k) <= P[k] && sameGroup(i + 1, i, k)) {
        ++i;
        continue;
      }
      // The first row of this size, within the size accepted before.
      while (i > 1 && v(i - 1, k) == x && sameGroup(i - 1, i, k))
        --i;
      ++k;
    } else {
      // At least: the first value above P[k].
      if (x > P[k]) {
        ++k;
        continue;
      }
      // Past the group the previous criterion no longer holds, so a larger value there does not
      // count.
      if (i == last || !sameGroup(i + 1, i, k))
        return 0;
      ++i;
    }
  }
  return i;
}

// Differs from IndexStDet in taking the number of criteria from the arguments, up to the first
// zero IP, and in comparing each row with the values accepted so far instead of with its
// neighbour.
Integer TADTable::Select(Integer ID, Integer IP1, Real P1, Integer IP2, Real P2, Integer IP3, Real P3) const
{
  const TDTable* f = GetTable(ID);
  if (!f || IP1 == 0)
    return 0;
  const Integer N = IP2 == 0 ? 1 : (IP3 == 0 ? 2 : 3);
  if (f->Count <= 1)
    return 0;
  const Integer IP[3] = {IP1, IP2, IP3};
  const Real P[3] = {P1, P2, P3};
  Integer col[3];
  if (!Columns(*f, IP, N, col))
    return 0;
  const Integer last = f->Count - 1;
  auto v = [&](Integer r, Integer k) { return f->Value(r, col[k]); };
  Real accepted[3] = {0, 0, 0};
  Integer i = 1, k = 0, m = 0;  // m: the remembered row, 0 for none
  Real mx = 0;
  for (;;) {
    // A remembered row completes the current criterion only. The result is that row if this was
    // the last criterion, otherwise k stays below N and the result is 0.
    if (k > 0 && v(i, k - 1) != accepted[k - 1]) {
      // The walk has left the group of the previous criterion.
      if (m != 0) {
        i = m;
        ++k;
      }
      break;
    }
    const Real x = v(i, k);
    if (x == P[k]) {
      accepted[k++] = x;
      m = 0;
    } else if (IP[k] > 0) {
      if (x > P[k]) {
        // No remembered row means that even the first candidate is above P[k]. Otherwise the row
        // before it is taken: 10, 20, 30 with 25 gives row 2.
        if (m == 0)
          break;
        accepted[k++] = mx;
        i = m;
        m = 0;
      } else if (i == last) {
        accepted[k++] = x;
        m = i;
        mx = x;
      } else {
        m = i;
        mx = x;
        ++i;
      }
    } else if (x > P[k]) {
      accepted[k++] = x;
    } else {
      ++i;
    }
    // Leaving here keeps the next pass from reading a row past the last.
    if (i > last || k >= N)
      break;
  }
  return k >= N && i <= last ? i : 0;
}

// The criteria carry no direction here: an exact value is preferred, then the nearest lower one.
// P1 to P3 are only read, and a used position whose value is 0 gives row 0.
Integer TADTable::IndexStDet(Integer ID, Real& P1, Real& P2, Real& P3) const
{
  const TDTable* f = GetTable(ID);
  if (!f)
    return 0;
  if (f->Params == 0)
    return 1;
  const Real* P[3] = {&P1, &P2, &P3};
  Integer col[3], wanted[3];
  Integer n = 0;
  for (Integer pos = 1; pos <= 3; ++pos) {
    Integer c = -1;
    for (Integer j = 0; j < f->Params; ++j)
      if (f->Position(j) == pos)
        c = j;
    if (c < 0)
      continue;
    if (*P[pos - 1] == 0)
      return 0;
    col[n] = c;
    wanted[n++] = pos - 1;
  }
  if (n == 0)
    return 1;
  if (f->Count <= 1)
    return 0;
  const Integer last = f->Count - 1;
  Integer i = 1;
  for (Integer k = 0; k < n; ++k) {
    const Real want = *P[wanted[k]];
    const Integer start = i;
    // The search moves on only while the previous criterion matches its wanted value exactly.
    while (i <= last && f->Value(i, col[k]) < want &&
           (k == 0 || f->Value(i, col[k - 1]) == *P[wanted[k - 1]]))
      ++i;
    if (i <= last && f->Value(i, col[k]) == want)
      continue;
    // The walk stopped one row too far, possibly at last + 1. With 10, 20, 20, 30 and 25 it goes
    // from row 4 to 3, then to 2, the first 20. If it never moved, as with 5, the starting row
    // stays.
    if (i != start) {
      --i;
      while (i > 1 && f->Value(i - 1, col[k]) == f->Value(i, col[k]))
        --i;
    }
  }
  return i;
}

Real TADTable::ParStDet(Integer ID, Integer Row, Integer Column) const
{
  const TDTable* f = GetTable(ID);
  if (!f || Row < 1 || Column < 1)
    return 0;
  // Callers count columns from 1, Value from 0.
  return f->Value(Row, Column - 1);
}

const Real* TADTable::ParStDet(Integer ID, Integer Row) const
{
  const TDTable* f = GetTable(ID);
  if (!f || Row < 1)
    return nullptr;
  return f->Row(Row);
}

Boolean TADTable::GetStDet(Integer ID, Integer Row, Real& V3, Real& V4, Real& V5) const
{
  const TDTable* f = GetTable(ID);
  // Five columns are needed because the last one read has index 4; on failure V3 to V5 keep their
  // old values.
  if (!f || !f->Row(Row) || f->Params < 5)
    return false;
  V3 = f->Value(Row, 2);
  V4 = f->Value(Row, 3);
  V5 = f->Value(Row, 4);
  return true;
}

Boolean TADTable::Params(Integer ID, Integer Row, TArrayOf<Real>& L) const
{
  // Cleared before the checks, so a failed call leaves an empty list, not old values.
  L.Clear();
  const TDTable* f = GetTable(ID);
  if (!f || Row < 1 || !f->Row(Row))
    return false;
  // This filler moves each value on by one place, so the list can be addressed by column number
  // from 1.
  L.Add(0.0);
  for (Integer c = 0; c < f->Params; ++c)
    L.Add(f->Value(Row, c));
  return true;
}

// A positive Limit asks for the first thickness not below it, a negative one for a thickness not
// above its size. Thickness is written only when a matching row is found.
TBaseDetail TADTable::GetPlate(Integer ID, Integer IBase, Integer TPlate, Real Limit, Real& Thickness) const
{
  TBaseDetail result;  // {0, -1, -1}
  if (Limit == 0)
    return result;
  const TDTable* f = GetTable(ID);
  if (!f)
    return result;
  Integer r = 0;
  const TDTable::TTicknessMoldBase* t = nullptr;
  for (; r < f->Count2 && !t; ++r) {
    const TDTable::TTicknessMoldBase* row = f->Tickness(r);
    if (row && row->IBase == IBase && row->TPlate == TPlate)
      t = row;
  }
  if (!t)
    return result;
  // The loop still increments r after the match, so a hit in row 3 leaves it with r at 4.
  --r;
  const Real d = std::abs(Limit);
  const Real* T = t->T;
  Integer e = 0;
  if (!(T[0] >= d) && T[1] != 0) {
    for (Integer g = 1;; ++g) {
      // A 0 ends a shorter list of thicknesses. The index test comes before T[g + 1] so that a
      // full list is not read past its end.
      if (!(d > T[g]) || g == TDTable::CountTicknessPlate - 1 || T[g + 1] == 0) {
        e = g;
        break;
      }
    }
    // With 10, 16, 20, a Limit of 12 gives 16, while -12 steps back to 10. An exact hit stays
    // where it is.
    if (Limit < 0 && T[e] != d)
      e -= 1;
  }
  Thickness = T[e];
  return TBaseDetail{ID, e, r};
}

const TDTable::TTicknessMoldBase* TADTable::TicknessMold(Integer ID, Integer Row) const
{
  const TDTable* f = GetTable(ID);
  return f ? f->Tickness(Row) : nullptr;
}

const TDTable::TSocketMoldBaseFCPK* TADTable::SocketMold(Integer ID, Integer Row) const
{
  const TDTable* f = GetTable(ID);
  return f ? f->Socket(Row) : nullptr;
}

// An unknown table gives -1, which keeps it apart from a table with no thickness rows.
Integer TADTable::ThicknessCount(Integer ID) const
{
  const TDTable* f = GetTable(ID);
  return f ? f->Count2 : -1;
}

Integer TADTable::SocketCount(Integer ID) const
{
  const TDTable* f = GetTable(ID);
  return f ? f->Count : -1;
}
