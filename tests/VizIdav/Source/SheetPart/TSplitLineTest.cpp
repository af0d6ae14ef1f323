// Split lines: collecting the edges between the upper side and the side
// faces, ordering them into chains, and the stream forms of the records.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

using SplitLines = AnalyzerTest;

/// An entry without a kernel edge running from F to T, tagged by Number.
TSplitLineEdge Seg(Integer Tag, TPoint3D F, TPoint3D T)
{
  TSplitLineEdge e;
  e.Number = Tag;
  e.VF = F;
  e.VT = T;
  return e;
}

void SetEdges(TPkSheetDetailAnalyzer& A, std::initializer_list<TSplitLineEdge> L)
{
  A.Edges.Clear();
  for (const TSplitLineEdge& e : L)
    A.Edges.Add(e);
}

std::vector<Integer> Tags(const TPkSheetDetailAnalyzer& A)
{
  std::vector<Integer> v;
  for (Integer i = 0; i < A.Edges.Count; ++i)
    v.push_back(A.Edges[i].Number);
  return v;
}

std::vector<std::pair<Integer, Integer>> Lines(const TPkSheetDetailAnalyzer& A)
{
  std::vector<std::pair<Integer, Integer>> v;
  for (Integer i = 0; i < A.ASplitLine.Count; ++i)
    v.emplace_back(A.ASplitLine[i].IStart, A.ASplitLine[i].Count);
  return v;
}

using Lns = std::vector<std::pair<Integer, Integer>>;
using Tgs = std::vector<Integer>;

const TPoint3D P0(0, 0, 0), P1(10, 0, 0), P2(10, 10, 0), P3(0, 10, 0);

}  // namespace

TEST_F(SplitLines, OrderingChainsTouchingEndsIntoLines)
{
  const TPoint3D Q0(100, 0, 0), Q1(110, 0, 0), Q2(110, 10, 0);
  const struct {
    const char* Name;
    std::vector<TSplitLineEdge> Edges;
    Tgs Order;
    Lns Want;
  } cases[] = {
      // E1 ends where E0 starts and E2 where E1 starts; stored E0, E2, E1.
      {"backward chain", {Seg(0, P1, P2), Seg(2, P3, P0), Seg(1, P0, P1)}, {0, 1, 2}, {{0, 3}}},
      // Each edge starts where the previous ends: found from the end point.
      {"forward chain", {Seg(0, P0, P1), Seg(2, P2, P3), Seg(1, P1, P2)}, {0, 1, 2}, {{0, 3}}},
      // Two closed outlines, of two and three edges.
      {"two outlines",
       {Seg(0, P0, P1), Seg(1, P1, P0), Seg(2, Q0, Q1), Seg(3, Q1, Q2), Seg(4, Q2, Q0)},
       {0, 1, 2, 4, 3},
       {{0, 2}, {2, 3}}},
      // Ends within 1e-5 in every coordinate join; 2e-5 apart in one do not.
      {"within 1e-5", {Seg(0, P0, P1), Seg(1, TPoint3D(10 + 0.9e-5, -0.9e-5, 0.9e-5), P2)}, {0, 1}, {{0, 2}}},
      {"2e-5 apart", {Seg(0, P0, P1), Seg(1, TPoint3D(10, 2e-5, 0), P2)}, {0, 1}, {{0, 1}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    A.Edges.Clear();
    for (const TSplitLineEdge& e : c.Edges)
      A.Edges.Add(e);
    A.SortEdgesSplitLine(0);
    EXPECT_EQ(Tags(A), c.Order);
    EXPECT_EQ(Lines(A), c.Want);
    for (Integer i = 0; i < A.ASplitLine.Count; ++i)
      EXPECT_EQ(A.ASplitLine[i].Typ, 0);
  }
}

TEST_F(SplitLines, AStartPastZeroAppendsAndZeroStartsAfresh)
{
  SetEdges(A, {Seg(0, P0, P1), Seg(1, P1, P0), Seg(2, P2, P3)});
  TDataSplitLine old;
  old.IStart = 5;
  old.Count = 9;
  old.Typ = 7;
  A.ASplitLine.Add(old);
  A.ASplitLine.Add(old);

  // The last edge alone: one line appended, the earlier ones kept.
  A.SortEdgesSplitLine(2);
  EXPECT_EQ(Lines(A), (Lns{{5, 9}, {5, 9}, {2, 1}}));
  EXPECT_EQ(A.ASplitLine[0].Typ, 7);
  EXPECT_EQ(A.ASplitLine[2].Typ, 0);

  // A start outside the edges changes nothing.
  A.SortEdgesSplitLine(3);
  A.SortEdgesSplitLine(-1);
  EXPECT_EQ(A.ASplitLine.Count, 3);

  // One edge from 0: the list becomes that one line.
  SetEdges(A, {Seg(0, P0, P1)});
  A.SortEdgesSplitLine(0);
  EXPECT_EQ(Lines(A), (Lns{{0, 1}}));
  EXPECT_EQ(A.ASplitLine[0].Typ, 0);

  // Nothing to order: nothing happens, not even the reset.
  A.Edges.Clear();
  A.SortEdgesSplitLine(0);
  EXPECT_EQ(Lines(A), (Lns{{0, 1}}));
}

TEST_F(SplitLines, ThePlateGivesTheFourEdgesAroundItsTop)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2), bottom = FaceByBox(A, 0, 0, 0, 80, 60, 0);
  ASSERT_GE(top, 0);
  ASSERT_GE(bottom, 0);
  EXPECT_EQ(A.IndexRightEdge(), 0);  // no edge yet

  A.MakeEdgesSplitLine();
  ASSERT_EQ(A.Edges.Count, 4);
  std::vector<Integer> sides;
  Real length = 0;
  for (Integer i = 0; i < 4; ++i) {
    const TSplitLineEdge& e = A.Edges[i];
    SCOPED_TRACE(i);
    ASSERT_NE(e.Edge, nullptr);
    EXPECT_EQ(e.Number, 0);
    EXPECT_EQ(std::min(e.ISurface1, e.ISurface2), e.ISurface1);  // pairs i < j
    const Integer side = e.ISurface1 == top ? e.ISurface2 : e.ISurface1;
    EXPECT_TRUE(e.ISurface1 == top || e.ISurface2 == top);
    EXPECT_EQ(A.aDSurface[side].UTyp, ZIColor);
    sides.push_back(side);
    EXPECT_TRUE(A.ExistInSurfacesSplitLine(top, side));
    EXPECT_TRUE(A.ExistInSurfacesSplitLine(side, top));
    EXPECT_EQ(e.Vertex, TPoint3D(999, 999, 999));
    // The ends are corners of the top, 80 x 60 at height 2.
    for (const TPoint3D& p : {e.VF, e.VT}) {
      EXPECT_NEAR(p.z, 2, 1e-9);
      EXPECT_TRUE(std::fabs(p.x) < 1e-9 || std::fabs(p.x - 80) < 1e-9) << p.x;
      EXPECT_TRUE(std::fabs(p.y) < 1e-9 || std::fabs(p.y - 60) < 1e-9) << p.y;
    }
    length += e.VF.DistanceTo(e.VT);
  }
  EXPECT_NEAR(length, 280, 1e-9);  // 2 × (80 + 60)
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(std::unique(sides.begin(), sides.end()), sides.end());
  EXPECT_FALSE(A.ExistInSurfacesSplitLine(top, bottom));

  // The closed outline orders into one line of four.
  A.SortEdgesSplitLine(0);
  EXPECT_EQ(Lines(A), (Lns{{0, 4}}));
  for (Integer i = 0; i < 4; ++i) {
    const TSplitLineEdge &e = A.Edges[i], &f = A.Edges[(i + 1) % 4];
    EXPECT_TRUE(e.VF == f.VF || e.VF == f.VT || e.VT == f.VF || e.VT == f.VT) << i;
  }

  // The rightmost edge: the first whose curve reaches x 80. Of the edges
  // at x 0, x 80 and along y = 0 (0 to 80), stored in that order, entry 1.
  const TSplitLineEdge* atX0 = nullptr;
  const TSplitLineEdge* atX80 = nullptr;
  const TSplitLineEdge* alongX = nullptr;
  for (Integer i = 0; i < 4; ++i) {
    const TSplitLineEdge& e = A.Edges[i];
    if (std::fabs(e.VF.x) < 1e-9 && std::fabs(e.VT.x) < 1e-9)
      atX0 = &A.Edges[i];
    else if (std::fabs(e.VF.x - 80) < 1e-9 && std::fabs(e.VT.x - 80) < 1e-9)
      atX80 = &A.Edges[i];
    else if (std::fabs(e.VF.y) < 1e-9)
      alongX = &A.Edges[i];
  }
  ASSERT_TRUE(atX0 && atX80 && alongX);
  const TSplitLineEdge a = *atX0, b = *atX80, c = *alongX;
  SetEdges(A, {a, b, c});
  EXPECT_EQ(A.IndexRightEdge(), 1);
  SetEdges(A, {a, c, b});
  EXPECT_EQ(A.IndexRightEdge(), 1);
  SetEdges(A, {Seg(9, P0, P1), a});  // an entry without a kernel edge has an empty box
  EXPECT_EQ(A.IndexRightEdge(), 1);

  // Side faces that are no longer side faces: nothing is collected, and
  // what was there before is gone.
  A.ASplitLine.Add(TDataSplitLine());
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    if (A.aDSurface[i].UTyp == ZIColor)
      A.aDSurface[i].UTyp = DnColor;
  A.MakeEdgesSplitLine();
  EXPECT_EQ(A.Edges.Count, 0);
  EXPECT_EQ(A.ASplitLine.Count, 0);
}

TEST_F(SplitLines, PairsOfFacesAddTheirSharedEdgesNumberedPerPair)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2), bottom = FaceByBox(A, 0, 0, 0, 80, 60, 0);
  ASSERT_GE(top, 0);
  // Top and bottom share no edge; a face with itself gives every edge it has.
  A.addEdge2LinkSurface(top, bottom);
  EXPECT_EQ(A.Edges.Count, 0);
  A.addEdge2LinkSurface(top, top);
  ASSERT_EQ(A.Edges.Count, 4);
  for (Integer i = 0; i < 4; ++i)
    EXPECT_EQ(A.Edges[i].Number, i);
  A.addEdge2LinkSurface(-1, top);
  A.addEdge2LinkSurface(top, A.aDSurface.Count);
  EXPECT_EQ(A.Edges.Count, 4);
}

TEST(SplitLineRecords, EdgeEntriesInitCopyAndSwap)
{
  TSplitLineEdge e;
  EXPECT_EQ(e.Edge, nullptr);
  EXPECT_EQ(e.ISurface1, 0);
  EXPECT_EQ(e.Vertex, TPoint3D(999, 999, 999));
  EXPECT_EQ(e.VT, TPoint3D(0, 0, 0));

  e.Vertex = TPoint3D(1, 1, 1);
  e.VF = TPoint3D(4, 5, 6);
  e.Init(nullptr, 3, 8, 2);  // a null edge keeps its points
  EXPECT_EQ(e.ISurface1, 3);
  EXPECT_EQ(e.ISurface2, 8);
  EXPECT_EQ(e.Number, 2);
  EXPECT_EQ(e.Vertex, TPoint3D(999, 999, 999));
  EXPECT_EQ(e.GetVertex(false), TPoint3D(4, 5, 6));
  EXPECT_EQ(e.GetVertex(true), TPoint3D(0, 0, 0));

  TSplitLineEdge f = Seg(7, P1, P2);
  f.Swap(e);
  EXPECT_EQ(f.ISurface2, 8);
  EXPECT_EQ(f.VF, TPoint3D(4, 5, 6));
  EXPECT_EQ(e.Number, 7);
  EXPECT_EQ(e.VT, P2);
  TSplitLineEdge g;
  g.Init(f);
  EXPECT_EQ(g.Number, 2);
  EXPECT_EQ(g.VF, f.VF);
}

TEST(SplitLineRecords, StreamFormsKeepTheUnstreamedFields)
{
  TDataSplitLine L;
  L.IStart = 3;
  L.Count = -4;
  L.Typ = 5;
  const Integer ixy[4] = {11, 12, 13, 14};
  std::memcpy(L.IXY, ixy, sizeof ixy);
  L.AngleAxle = 1.5;
  L.Width = 2.5;
  L.LenMove = 3.5;
  L.DepthMobile = 4.5;
  L.DepthFixed = 5.5;
  L.Xc = 6.5;
  L.Yc = -7.5;
  TSplitLineEdge E = Seg(9, TPoint3D(1, 2, 3), TPoint3D(4, 5, 6));
  E.ISurface1 = 21;
  E.ISurface2 = 22;
  E.Vertex = TPoint3D(7, 8, 9);
  E.Edge = reinterpret_cast<PkCurveEdge*>(&L);  // never dereferenced

  TKmfData W;
  W << L;
  ASSERT_EQ(W.CountDataBufer, 80u);
  W << E;
  ASSERT_EQ(W.CountDataBufer, 164u);
  // Spot offsets: IXY[2] at 16, Width at 32, Yc at 72; the edge's Number
  // at 80 + 8 and VF.z at 80 + 76.
  Integer i;
  Real r;
  std::memcpy(&i, W.Data() + 16, 4);
  EXPECT_EQ(i, 13);
  std::memcpy(&r, W.Data() + 32, 8);
  EXPECT_EQ(r, 2.5);
  std::memcpy(&r, W.Data() + 72, 8);
  EXPECT_EQ(r, -7.5);
  std::memcpy(&i, W.Data() + 88, 4);
  EXPECT_EQ(i, 9);
  std::memcpy(&r, W.Data() + 156, 8);
  EXPECT_EQ(r, 3.0);

  TKmfData R;
  Reload(W, R);
  TDataSplitLine L2;
  L2.Typ = 7;
  TSplitLineEdge E2;
  PkCurveEdge* const marker = reinterpret_cast<PkCurveEdge*>(&L2);
  E2.Edge = marker;
  R >> L2 >> E2;
  EXPECT_FALSE(R.Error());
  EXPECT_EQ(L2.Typ, 7);
  EXPECT_EQ(L2.IStart, 3);
  EXPECT_EQ(L2.Count, -4);
  for (Integer k = 0; k < 4; ++k)
    EXPECT_EQ(L2.IXY[k], ixy[k]);
  const Real want[7] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, -7.5};
  const Real got[7] = {L2.AngleAxle, L2.Width, L2.LenMove, L2.DepthMobile, L2.DepthFixed, L2.Xc, L2.Yc};
  for (Integer k = 0; k < 7; ++k)
    EXPECT_EQ(got[k], want[k]) << k;
  EXPECT_EQ(E2.Edge, marker);
  EXPECT_EQ(E2.ISurface1, 21);
  EXPECT_EQ(E2.ISurface2, 22);
  EXPECT_EQ(E2.Number, 9);
  EXPECT_EQ(E2.Vertex, TPoint3D(7, 8, 9));
  EXPECT_EQ(E2.VF, TPoint3D(1, 2, 3));
  EXPECT_EQ(E2.VT, TPoint3D(4, 5, 6));

  // A stream cut short reports the damage.
  TKmfData S;
  S.Write(Integer(1));
  TKmfData T;
  Reload(S, T);
  TDataSplitLine L3;
  T >> L3;
  EXPECT_TRUE(T.Error());
}
