// Split lines: the edges between the upper side and the side faces of the
// analysed part, and their ordering into chains.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkTopology.h"

#include <algorithm>

namespace {

/// Where the search for the rightmost edge starts.
constexpr Real NoRightEdge = -1e10;

}  // namespace

// The pair is unordered: edges recorded for (2, 5) are also found when asking for (5, 2).
Boolean TPkSheetDetailAnalyzer::ExistInSurfacesSplitLine(const Integer S1, const Integer S2) const
{
  for (Integer i = 0; i < Edges.Count; ++i) {
    const TSplitLineEdge& e = Edges[i];
    if ((e.ISurface1 == S1 && e.ISurface2 == S2) || (e.ISurface1 == S2 && e.ISurface2 == S1))
      return true;
  }
  return false;
}

void TPkSheetDetailAnalyzer::addEdge2LinkSurface(const Integer S1, const Integer S2)
{
  if (!ValidSurface(S1) || !ValidSurface(S2))
    return;
  RPArray<PkCurveEdge> e1, e2;
  aDSurface[S1].Face->GetEdges(e1);
  aDSurface[S2].Face->GetEdges(e2);
  Integer k = 0;
  // A shared edge is recognised by being the same object in both faces' lists, not by its
  // geometry; k numbers the shared edges of this pair from 0.
  for (PkCurveEdge* e : e1) {
    if (!e || std::find(e2.begin(), e2.end(), e) == e2.end())
      continue;
    TSplitLineEdge entry;
    entry.Init(e, S1, S2, k++);
    Edges.Add(entry);
  }
}

void TPkSheetDetailAnalyzer::MakeEdgesSplitLine()
{
  Edges.Clear();
  // Chains refer to edges by index, so they are dropped together with the edges.
  ASplitLine.Clear();
  for (Integer i = 0; i < aDSurface.Count; ++i)
    for (Integer j = i + 1; j < aDSurface.Count; ++j)
      if (SurfaceIsUTyp(i, j, ZIColor, UpColor) && !ExistInSurfacesSplitLine(i, j) && isLinked(i, j))
        addEdge2LinkSurface(i, j);
}

// Compares the largest X of the edges' boxes; on a tie the earlier edge wins. An empty list gives
// 0, which SortEdgesSplitLine rejects as a start.
Integer TPkSheetDetailAnalyzer::IndexRightEdge() const
{
  Integer best = 0;
  Real right = NoRightEdge;
  for (Integer i = 0; i < Edges.Count; ++i) {
    PkCube box;
    const PkCurve3D* c = Edges[i].Edge ? Edges[i].Edge->GetSpaceCurve() : nullptr;
    if (c)
      box |= c->GetGabarit();
    if (box.pmax.x > right) {
      right = box.pmax.x;
      best = i;
    }
  }
  return best;
}

// Reorders Edges in place from the start index on, so that each chain is a contiguous run given by
// IStart and Count. A start of 0 rebuilds the chain list; a later one appends to it.
void TPkSheetDetailAnalyzer::SortEdgesSplitLine(const Integer NumberStartEdge)
{
  const Integer n = Edges.Count, s = NumberStartEdge;
  if (s < 0 || s >= n)
    return;
  if (s == 0)
    ASplitLine.Clear();
  ASplitLine.Add(TDataSplitLine());
  ASplitLine.Last().IStart = s;
  Integer k = 1, c = s;
  Boolean endVertex = false;
  while (c < n - 1) {
    const TPoint3D p = Edges[c].GetVertex(endVertex);
    Integer match = -1;
    // Only edges after c are searched, as those up to c are already placed. For edges 1-2, 5-6,
    // 2-3 the third is swapped into second place, giving chains (start 0, count 2) and (start 2,
    // count 1).
    for (Integer j = c + 1; j < n && match < 0; ++j)
      if (Edges[j].VT == p || Edges[j].VF == p)
        match = j;
    if (match >= 0) {
      if (match != c + 1)
        Edges[c + 1].Swap(Edges[match]);
      ++k;
      endVertex = false;
      ++c;
    } else if (!endVertex) {
      endVertex = true;
    } else {
      // Neither end of the current edge continues, so the chain closes and the next edge opens a
      // new one.
      ASplitLine.Last().Count = k;
      ASplitLine.Add(TDataSplitLine());
      ASplitLine.Last().IStart = c + 1;
      k = 1;
      endVertex = false;
      ++c;
    }
  }
  ASplitLine.Last().Count = k;
}
