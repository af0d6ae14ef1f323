// The stream form of the strip layout, with its block of kernel edges.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include <cmath>
#include <vector>

namespace {

/// The first stream versions that carry a field.
constexpr Integer VersionKnife = 64;
constexpr Integer VersionType = 79;

}  // namespace

void TPlaceDetails::Store(TKmfData& S) const
{
  Type.toStream(S);
  Detail.Store(S);
  DetailOut.Store(S);
  S.Write(X);
  S.Write(Y);
  S.Write(Angle);
  S.Write(DieStep);
  S.Write(UnionGaps);
  S.Write(CountViewStep);
  S.Write(CountStepTransformation);
  S.Write(GapByStep);
  S.Write(GapByWidthLeft);
  S.Write(GapByWidthRight);
  APositionDets.toStream(S);
  S.Write(MinX);
  S.Write(MinY);
  S.Write(MaxX);
  S.Write(MaxY);
  S.Write(DeltaY);
  S.Write(DeltaZ);
  StepKnifeType.toStream(S);
  StepKnifedStep.toStream(S);
  S.Write(StepKnifeCut);

  P7K::TAOfEdge edges(AEdge.Count > 0 ? AEdge.Count : 1, 32);
  for (Integer i = 0; i < AEdge.Count; ++i)
    edges.Add(const_cast<PkCurveEdge*>(AEdge[i].Edge));
  edges.toStream(S);
}

void TPlaceDetails::Load(TKmfData& S)
{
  const Integer v = S.Version();
  if (v >= VersionType)
    Type.fromStream(S);
  Detail.Clear();
  Detail.Load(S);
  DetailOut.Clear();
  DetailOut.Load(S);
  X = S.ReadReal();
  Y = S.ReadReal();
  Angle = S.ReadReal();
  DieStep = S.ReadReal();
  UnionGaps = S.ReadInteger();
  CountViewStep = S.ReadInteger();
  CountStepTransformation = S.ReadInteger();
  GapByStep = S.ReadReal();
  GapByWidthLeft = S.ReadReal();
  GapByWidthRight = S.ReadReal();
  APositionDets.fromStream(S);
  MinX = S.ReadReal();
  MinY = S.ReadReal();
  MaxX = S.ReadReal();
  MaxY = S.ReadReal();
  DeltaY = S.ReadReal();
  DeltaZ = S.ReadReal();
  if (v >= VersionKnife) {
    StepKnifeType.fromStream(S);
    StepKnifedStep.fromStream(S);
    StepKnifeCut = S.ReadReal();
  } else {
    StepKnifeType = 0;
    StepKnifedStep = 1;
    StepKnifeCut = 2.0;
  }

  // The edge block. Its length is checked against the data left before
  // anything is allocated; an empty block holds no kernel stream and leaves
  // the edges as they are.
  const Integer n = S.ReadInteger();
  if (!S.Error() && (n < 0 || n > S.BytesLeft()))
    S.SetError();
  if (!S.Error() && n > 0) {
    std::vector<Byte> block(static_cast<std::size_t>(n));
    S.BlockRead(block.data(), static_cast<UInteger>(n));
    if (!S.Error()) {
      TKmfData inner;
      inner.Write(n);
      inner.BlockWrite(block.data(), static_cast<UInteger>(n));
      P7K::TAOfEdge edges;
      edges.fromStream(inner);  // checks the edge count against the block
      if (inner.Error()) {
        S.SetError();
      } else {
        AEdge.Clear();
        AEdge.SetSize(edges.Count, true);
        for (Integer i = 0; i < edges.Count; ++i) {
          P7K::TEdge e;
          e.SetOnly(edges[i]);
          if (e.Edge) {
            e.EvaluateVertex();
            e.EvaluateCurve();
          }
          AEdge.Add(e);
        }
        KeptEdges.Clear();
        KeptEdges.Take(edges.Kept);
      }
    }
  }

  if (v < VersionType)
    Type = (CountViewStep == 1 && std::fabs(DieStep) <= 2e-6) ? 0 : 1;
}
