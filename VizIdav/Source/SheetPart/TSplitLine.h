// Split lines of the sheet part: the edges along which the upper side of the
// analysed part meets its side faces, and the records of the chains they
// form. The analyser collects and orders them (TPkSheetDetailAnalyzer).
#pragma once

#include "Service/Core/KmfData.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"

class PkCurveEdge;

/// One edge of a split line.
class TSplitLineEdge
{
public:
  PkCurveEdge* Edge = nullptr;  ///< the kernel edge (not owned; never streamed)
  Integer ISurface1 = 0;        ///< table index of the first face the edge joins
  Integer ISurface2 = 0;        ///< table index of the second face
  Integer Number = 0;           ///< running number of the edge within one pair of faces
  TPoint3D Vertex{999, 999, 999};  ///< spare point
  TPoint3D VT;                  ///< point of the edge's end vertex
  TPoint3D VF;                  ///< point of the edge's start vertex

  TSplitLineEdge() = default;
  TSplitLineEdge(const TSplitLineEdge& E) = default;
  TSplitLineEdge& operator=(const TSplitLineEdge& E) = default;

  /// Copies every field of E.
  void Init(const TSplitLineEdge& E) { *this = E; }
  /// Takes the edge of faces S1 and S2 with its running number; the spare
  /// point goes back to (999, 999, 999) and, for an edge, VF and VT become
  /// the points of its start and end vertices (a null edge keeps them).
  void Init(PkCurveEdge* iEdge, Integer S1, Integer S2, Integer iNumber);
  /// VT for the end, VF for the start.
  const TPoint3D& GetVertex(Boolean End) const { return End ? VT : VF; }
  /// Exchanges every field with E.
  void Swap(TSplitLineEdge& E);
};

/// One split line: a run of consecutive entries of the analyser's edges.
struct TDataSplitLine {
  Integer IStart = 0;   ///< index of the line's first edge
  Integer Count = 0;    ///< number of consecutive edges of the line
  Integer Typ = 0;      ///< kind of the line (never streamed); 0 for a line the ordering appends
  Integer IXY[4] = {0, 0, 0, 0};  ///< four indices carried with the line
  Real AngleAxle = 0;   ///< axis angle of the split, degrees
  Real Width = 0;       ///< width, mm
  Real LenMove = 0;     ///< travel, mm
  Real DepthMobile = 0; ///< depth of the moving part, mm
  Real DepthFixed = 0;  ///< depth of the fixed part, mm
  Real Xc = 0;          ///< centre
  Real Yc = 0;
};

/// 84 bytes: ISurface1, ISurface2, Number, Vertex, VT, VF.
TKmfData& operator<<(TKmfData& S, const TSplitLineEdge& E);
/// Reads the 84 bytes back; Edge keeps its value.
TKmfData& operator>>(TKmfData& S, TSplitLineEdge& E);
/// 80 bytes: IStart, Count, IXY[0..3], AngleAxle, Width, LenMove,
/// DepthMobile, DepthFixed, Xc, Yc.
TKmfData& operator<<(TKmfData& S, const TDataSplitLine& L);
/// Reads the 80 bytes back; Typ keeps its value.
TKmfData& operator>>(TKmfData& S, TDataSplitLine& L);
