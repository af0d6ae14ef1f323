// The mounting holes of the standard parts.
#include "BaseDet/BaseDetail.h"

#include <gtest/gtest.h>

#include <array>

#include "Service/Cuthole/Cuthole.h"

namespace {

using Sizes = std::array<Real, 10>;

// Expected rows below list their sizes in this order, and the size index in a failure message
// counts along it.
Sizes Of(const THole3DParam& H) { return {H.lF, H.lL, H.lR, H.F1, H.L, H.R, H.F2, H.rL, H.rR, H.rF}; }

// Sizes P0..P12 with the given values at their indices.
TArrayOf<Real> Params(std::initializer_list<std::pair<Integer, Real>> values)
{
  TArrayOf<Real> P(13, 13);
  // Each index from 0 to 12 must exist before it is assigned, so the zeros go in first; sizes a
  // case leaves out read as 0.
  for (Integer i = 0; i < 13; ++i)
    P.Add(0);
  for (const auto& [i, v] : values)
    P[i] = v;
  return P;
}

THoleData Record(Integer cfg, Real DH, Real Depth)
{
  THoleData HD;
  HD.Cfg = cfg;
  HD.DH = DH;
  HD.Depth = Depth;
  return HD;
}

}  // namespace

TEST(BaseGetHole, WhichIdsCarryAHole)
{
  const TArrayOf<Real> P = Params({{1, 10}, {2, 30}});
  for (Integer id = 0; id <= 60; ++id) {
    const bool hole = id == 22 || id == 23 || id == 25 || id == 26 || (id >= 31 && id <= 35);
    // With null pointers the call only answers whether the id has a hole; the answer must match
    // the one given with a record.
    EXPECT_EQ(drBaseGetHole(id, nullptr, nullptr), hole ? 1 : 0) << id;
    THoleData HD = Record(1, -6, 25);
    // Ten distinct sizes make any overwritten one show. Ids 23 and 25 return 1 yet must leave them
    // all alone.
    HD.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    HD.Cfg = 1;
    EXPECT_EQ(drBaseGetHole(id, &P, &HD), hole ? 1 : 0) << id;
    if (!hole || id == 23 || id == 25) {
      EXPECT_EQ(Of(HD), (Sizes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << id << " leaves the record";
    }
  }
  // an unknown hole type changes nothing
  THoleData HD = Record(0, -6, 25);
  EXPECT_EQ(drBaseGetHole(22, &P, &HD), 1);
  EXPECT_EQ(Of(HD), Sizes{});
}

TEST(BaseGetHole, RecordByHoleType)
{
  struct Case {
    Integer id, cfg;
    Real DH, Depth;
    TArrayOf<Real> P;
    Integer cfgOut;
    Sizes sizes;
  };
  // A hexagon 13 across flats has a corner radius of 6.5 / cos 30 = 7.5056; the expected radius is
  // 1.5 times that.
  const Real bolt = 1.5 * (13.0 / 2) / 0.8660254037844387;  // 11.258330...
  // First row: R = 10/2 + 0.5 = 5.5, lL = 6 from DH = -6, lR = 5 + 3 = 8, F1 = 8 - 5.5 = 2.5 and L
  // = 25 - 6 + 0.5 = 19.5. With DH = 2 instead of -5, id 26 gets a plain hole of the full depth
  // 30.
  const Case cases[] = {
      // a counterbore for the set screw's head with the step size P4
      {22, 1, -6, 25, Params({{1, 10}, {4, 3}}), 3, {0, 6, 8, 2.5, 19.5, 5.5, 0, 0, 0, 0}},
      {22, 2, -6, 25, Params({{1, 10}}), 1, {0, 0, 0, 0.5, 25, 5.5, 0.5, 0, 0, 0}},
      {22, 3, -6, 25, Params({{1, 10}, {2, 30}}), 1, {0, 0, 0, 0.5, 30, 5, 0.5, 0, 0, 0}},
      {35, 1, -4, 20, Params({{1, 8}, {6, 2}}), 3, {0, 4, 6, 1.5, 16.5, 4.5, 0, 0, 0, 0}},
      {26, 1, -5, 30, Params({{1, 8}, {2, 13}}), 2, {0.5, 5, 7.5, 0, 25, 4.5, 0.5, 0, 0, 0}},
      {26, 1, 2, 30, Params({{1, 8}, {2, 13}}), 1, {0, 0, 0, 0.5, 30, 4.5, 0.5, 0, 0, 0}},
      {26, 3, -5, 30, Params({{1, 8}, {8, 40}}), 1, {0, 0, 0, 0.5, 40, 4, 0.5, 0, 0, 0}},
      {34, 1, -5, 30, Params({{1, 8}, {5, 13}}), 2, {0.5, 5, 7.5, 0, 25, 4.5, 0.5, 0, 0, 0}},
      {32, 1, -4, 20, Params({{2, 12}, {8, 13}}), 2, {0.5, 4, bolt, 0, 16, 6.5, 0.5, 0, 0, 0}},
      {32, 3, -4, 20, Params({{2, 12}}), 1, {0, 0, 0, 0.5, 20, 6, 0.5, 0, 0, 0}},
      {31, 2, -4, 20, Params({{1, 6}}), 1, {0, 0, 0, 0.5, 20, 3, 0.5, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The call rewrites Cfg, so each case starts from a fresh record.
    THoleData HD = Record(c.cfg, c.DH, c.Depth);
    EXPECT_EQ(drBaseGetHole(c.id, &c.P, &HD), 1);
    EXPECT_EQ(HD.Cfg.Value(), c.cfgOut) << c.id << " type " << c.cfg;
    const Sizes got = Of(HD);
    for (size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(got[i], c.sizes[i], 1e-9) << c.id << " type " << c.cfg << " size " << i;
  }
}
