// The split-line records: an edge's points and their stream forms.
#include "VizIdav/Source/SheetPart/TSplitLine.h"

#include "platform/p7k/PkTopology.h"

#include <utility>

namespace {

// A null vertex yields a default point, so Init overwrites VF or VT even when the edge lacks that
// vertex.
TPoint3D PointOf(const PkVertex* V)
{
  if (!V)
    return TPoint3D();
  const PkCartPoint3D p = V->GetCartPoint();
  return TPoint3D(p.x, p.y, p.z);
}

}  // namespace

void TSplitLineEdge::Init(PkCurveEdge* iEdge, Integer S1, Integer S2, Integer iNumber)
{
  Edge = iEdge;
  ISurface1 = S1;
  ISurface2 = S2;
  Number = iNumber;
  Vertex = TPoint3D(999, 999, 999);
  if (!Edge)
    return;
  VF = PointOf(Edge->GetBegVertex());
  VT = PointOf(Edge->GetEndVertex());
}

void TSplitLineEdge::Swap(TSplitLineEdge& E)
{
  // Goes through a temporary and the defaulted copies; Edge is exchanged as a bare pointer.
  std::swap(*this, E);
}

TKmfData& operator<<(TKmfData& S, const TSplitLineEdge& E)
{
  S.Write(E.ISurface1);
  S.Write(E.ISurface2);
  S.Write(E.Number);
  // VT precedes VF, and operator>> must keep that order: both are points, so a mismatch would
  // silently exchange the edge's ends.
  S << E.Vertex << E.VT << E.VF;
  return S;
}

TKmfData& operator>>(TKmfData& S, TSplitLineEdge& E)
{
  S.Read(E.ISurface1);
  S.Read(E.ISurface2);
  S.Read(E.Number);
  S >> E.Vertex >> E.VT >> E.VF;
  return S;
}

TKmfData& operator<<(TKmfData& S, const TDataSplitLine& L)
{
  S.Write(L.IStart);
  S.Write(L.Count);
  for (const Integer v : L.IXY)
    S.Write(v);
  // Six integers of 4 bytes and these seven reals of 8 make the 80 bytes.
  for (const Real v : {L.AngleAxle, L.Width, L.LenMove, L.DepthMobile, L.DepthFixed, L.Xc, L.Yc})
    S.Write(v);
  return S;
}

TKmfData& operator>>(TKmfData& S, TDataSplitLine& L)
{
  S.Read(L.IStart);
  S.Read(L.Count);
  for (Integer& v : L.IXY)
    S.Read(v);
  // Pointers are needed because a braced list holds const copies, which could not carry the values
  // read back into L.
  for (Real* v : {&L.AngleAxle, &L.Width, &L.LenMove, &L.DepthMobile, &L.DepthFixed, &L.Xc, &L.Yc})
    S.Read(*v);
  return S;
}
