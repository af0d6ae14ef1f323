// The catalogue rows the die-set design reads: the standard die sets of
// GOST 15861-81 (families 40 to 42), the blocks of GOST 13124-83 and
// 13125-83 (families 53 and 55), the guide pillars of GOST 13118-83 (family
// 50) and the guide bushes of GOST 13120-83 (family 52). A row lists its
// values in the order of the fields (column 1 is the first field), mm; the
// bases' rows (families 45 and 48) are the base's own (DieBase.h).
#pragma once

#include <cstring>

#include "Service/Core/TextBase.h"
#include "Service/Core/Types.h"

/// Die set for a rigid stripper (family 42).
struct TSocketStrong_15861_81 {
  Real L{}, B{}, H{}, T1{}, T2{}, T3{}, T4{}, BUd{}, BUl{}, BUc{}, PUd{}, PUl{}, PPd{}, PPl{}, PDd{}, PDl{}, BDd{},
      BDl{}, BDc{}, A{}, A1{}, h{}, l{};
};
/// Die set with an upper pressure pad (family 41).
struct TSocketUp_15861_81 {
  Real L{}, B{}, H{}, T1{}, T2{}, T3{}, T4{}, T5{}, Cc1{}, Cc2{}, Cc{}, Pc1{}, Pc2{}, BUd{}, BUl{}, BUc{}, DSc1{},
      DSc2{}, DSl{}, DSc{}, PUd{}, PUl{}, PSd{}, PSl{}, PSc{}, PPd{}, PPl{}, PDd{}, PDl{}, BDd{}, BDl{}, BDc{}, A{},
      A1{}, A2{}, l{};
};
/// Die set with upper and lower pads (family 40).
struct TSocketUpDn_15861_81 {
  Real L{}, B{}, H{}, T1{}, T2{}, T3{}, T4{}, T5{}, T6{}, T7{}, dP8{}, lP8{}, dP9{}, lP9{}, dP10{}, lP10{}, c1P11{},
      c2P11{}, lP11{}, cP11{}, dP12{}, lP12{}, cB{}, A{}, A1{}, l{};
};
/// Block with two diagonal pillars (family 53).
struct TBlock_13124_83_1 {
  Real I1c1{}, I1c2{}, I3c1{}, I3c2{}, L{}, B{}, d1{}, d2{}, H{}, Hm{}, H1{}, H1m{}, h{}, h1{}, A{}, A1{}, A2{}, m{},
      BDc1{}, BDc2{}, BDc3{}, WDc1{}, WDc2{}, BUc1{}, BUc2{}, BUc3{}, WUc1{}, WUc2{}, LP1c1{}, LP1c2{}, LP1Bc1{},
      LP1Bc2{}, LP2c1{}, LP2c2{}, LP2Bc1{}, LP2Bc2{};
};
/// Block with two pillars at one side (family 55).
struct TBlock_13125_83 {
  Real I1c1{}, I1c2{}, I3c1{}, I3c2{}, L{}, B{}, d{}, H{}, Hm{}, H1{}, H1m{}, h{}, h1{}, A{}, A1{}, m{}, BDc1{},
      BDc2{}, BUc1{}, BUc2{}, LPc1{}, LPc2{}, LPBc1{}, LPBc2{};
};
/// Guide pillar (family 50).
struct TLeaderPin_13118_83 {
  Real c1{}, c2{}, D{}, L{}, l{}, R{}, R1{}, c{}, m{};
};
/// Guide bush (family 52).
struct TLeaderPinBushing_13120_83 {
  Real c1{}, c2{}, d{}, d1{}, D{}, D1{}, L{}, l{}, l1{}, l2{}, l3{}, m{};
};

/// The number of columns of a row structure.
template <typename Row>
constexpr Integer ColumnsOf()
{
  static_assert(sizeof(Row) % sizeof(Real) == 0, "rows of reals only");
  return static_cast<Integer>(sizeof(Row) / sizeof(Real));
}

/// Copies row Row of family ID into Out. False, Out untouched, for row 0,
/// a family the catalogue does not hold or one whose rows are shorter than
/// the structure (a catalogue laid out otherwise is never read past its rows).
template <typename RowT>
Boolean ReadCatalogueRow(const TADTable& Catalogue, Integer ID, Integer Row, RowT& Out)
{
  const TDTable* f = Catalogue.GetTable(ID);
  if (!f || Row < 1 || Row >= f->Count || f->Params < ColumnsOf<RowT>())
    return false;
  std::memcpy(&Out, f->Row(Row), sizeof(RowT));
  return true;
}
