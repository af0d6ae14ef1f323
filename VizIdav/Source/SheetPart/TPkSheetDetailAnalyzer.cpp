// The analyser's face table: loading, classification of the faces, the sheet
// thickness, the turn of the part upright, the neighbour queries and the
// selection flags.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "VizIdav/Source/SheetPart/TCylinder.h"

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7Kmath.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

TPkSheetDetailAnalyzer SheetDetailAnalyzer;

namespace {

/// Dead band of equal scores and of the scalar factors of a thickness pair.
constexpr Real ScoreBand = 2e-6;
/// Overlap of the face boxes before the kernel is asked for a shared edge, mm.
constexpr Real LinkBoxGap = 0.1;
/// Flatness accuracy of the planarity tests.
constexpr Real PlanarAccuracy = 1e-8;
/// How far past the sheet thickness (mm, and as a share of the thickness,
/// whichever is larger) a vertex of a flat part may lie from its sheet's
/// plane.
constexpr Real WholeSheetTolerance = 0.01;
/// The share of a flat part's volume that may stand out of the sheet of its
/// flat faces (bosses, tabs); a leg bent up at a sharp corner holds far more.
constexpr Real WholeSheetVolumeShare = 0.05;
/// The share of the sheet's volume beyond which the part holds a body
/// standing out of its sheet (the estimate of a bend's or a drawn shape's
/// metal is off by less).
constexpr Real StandingOutShare = 0.002;
/// The share of the thickness within which a face's offset by the
/// thickness lands on the other side of the sheet.
constexpr Real OffsetBand = 0.1;
/// Share of the area within which two start faces count as equal.
constexpr Real AreaBand = 1e-9;
/// Height band of IndexZSurface, mm.
constexpr Real HeightBand = 0.01;
/// Gap between the boxes of two edges beyond which the kernel cannot find
/// them equal or overlapping (it compares within 2e-4), mm.
constexpr Real EdgeBoxGap = 0.01;
/// Planes of an upper and a lower face nearer than this are one plane, no
/// sheet's thickness, mm.
constexpr Real MinThickness = 1e-4;

/// How far past the sheet thickness T a point or a face may lie, mm.
Real SheetTolerance(Real T)
{
  return std::max(WholeSheetTolerance, WholeSheetTolerance * T);
}

TCube3D ToCube(const PkCube& C)
{
  return TCube3D(TPoint3D(C.pmin.x, C.pmin.y, C.pmin.z), TPoint3D(C.pmax.x, C.pmax.y, C.pmax.z));
}

/// The surface point, the normal turned to the face's outside (or against
/// it with Inward) and the parameters at the middle of the face's range.
void MiddleOf(const PkFace& F, Boolean Inward, PkCartPoint3D& P, PkVector3D& N)
{
  const PkSurface& S = F.GetSurface();
  const Real u = (S.GetUMin() + S.GetUMax()) / 2, v = (S.GetVMin() + S.GetVMax()) / 2;
  S.PointOn(u, v, P);
  S.Normal(u, v, N);
  if (F.IsSameSense() == Inward)
    N.Invert();
}

/// Runs a depth-first fill without recursion: Visit(S, J) is asked for each
/// J from 0 on for the face S on top of the stack and answers whether to
/// descend into J, exactly as a recursive fill that loops over J would.
template <typename FVisit>
void DepthFirst(Integer Start, const TArrayOf<DataSurface>& Table, TSheetAnalyzerCounters& Counters, FVisit Visit)
{
  std::vector<std::pair<Integer, Integer>> stack{{Start, 0}};
  while (!stack.empty()) {
    Counters.DeepestFill = std::max<std::uint64_t>(Counters.DeepestFill, stack.size());
    auto& [s, next] = stack.back();
    Integer descend = -1;
    for (Integer j = next; j < Table.Count; ++j)
      if (Visit(s, j)) {
        descend = j;
        break;
      }
    if (descend < 0) {
      stack.pop_back();
      continue;
    }
    next = descend + 1;
    stack.emplace_back(descend, 0);
  }
}

/// The first entry no later entry is Better than; 0 below two entries.
template <typename FBetter>
Integer FirstBest(const TArrayOf<DataSurface>& Table, FBetter Better)
{
  Integer result = 0;
  for (Integer i = 1; i < Table.Count; ++i)
    if (Better(Table[i], Table[result]))
      result = i;
  return result;
}

}  // namespace

TPkSheetDetailAnalyzer::TPkSheetDetailAnalyzer()
  : M(nullptr, true),
    NameAttr_Step("SheetDetailAnalyzer_Step"),
    NameAttr_TSColor("SheetDetailAnalyzer_TSColor"),
    aDSurface(512, 512),
    AEdgeSplit(32, 32),
    AExludedCurve3D(128, 128)
{
}

TPkSheetDetailAnalyzer::~TPkSheetDetailAnalyzer() = default;

void TPkSheetDetailAnalyzer::Reset()
{
  M.Assign(nullptr, true);
  NameAttr_Step = Str("SheetDetailAnalyzer_Step");
  NameAttr_TSColor = Str("SheetDetailAnalyzer_TSColor");
  Version = 0;
  aDSurface.Clear();
  StepTransformation = 100.0;
  DetailThickness = 0;
  IMaterial = 0;
  {
    // The layout's assignment keeps the target's type and edges.
    const TPlaceDetails fresh;
    PlaceDetails = fresh;
    PlaceDetails.Type = fresh.Type.Value();
    PlaceDetails.AEdge.Clear();
  }
  AEdgeSplit.Clear();
  AExludedCurve3D.Clear();
  Edges.Clear();
  ASplitLine.Clear();
  IsUnknownSurface = false;
  AC = TAdvColor();
  LoadSolid = nullptr;
  ThicknessFound = false;
  StartFace = -1;
  Counters = TSheetAnalyzerCounters();
  FaceEdges.clear();
}

Boolean TPkSheetDetailAnalyzer::LoadGeometry(const PkSolid* Solid, Boolean LoadColor)
{
  LoadSolid = Solid;
  const PkFaceShell* shell = Solid ? Solid->GetShell() : nullptr;
  if (!shell) {
    // The old table must not stand for the new solid.
    aDSurface.Clear();
    FaceEdges.clear();
    LoadSolid = nullptr;
    return false;
  }
  IsUnknownSurface = false;
  const Integer n = static_cast<Integer>(shell->GetFacesCount());
  aDSurface.SetSize(n, true);
  aDSurface.Count = n;
  FaceEdges.assign(static_cast<std::size_t>(n), TFaceEdges());
  for (Integer i = 0; i < n; ++i) {
    DataSurface& d = aDSurface[i];
    PkFace* face = shell->GetFace(static_cast<std::size_t>(i));
    d.Selected = false;
    d.Exluded = false;
    d.Face = face;
    d.Surface = &face->GetSurface();
    d.MainName = face->GetMainName();
    d.Hash = face->GetNameHash();
    d.Step = -1;
    P7K::GetAttrInteger(face, NameAttr_Step, d.Step);
    d.UTyp = Unknown;
    d.vUp = d.vDn = false;
    Integer colour = Unknown;
    if (LoadColor && P7K::GetAttrInteger(face, NameAttr_TSColor, colour))
      d.UTyp = static_cast<TSColor>(static_cast<UInteger>(colour));
    switch (d.UTyp) {
      case ZIColor:
        d.vUp = d.vDn = true;
        break;
      case UpColor:
        d.vUp = true;
        break;
      case DnColor:
        d.vDn = true;
        break;
      case UVColor:
      case PtColor:
        break;
      default:
        d.UTyp = Unknown;
        IsUnknownSurface = true;
        break;
    }
    // The kernel works the box out on first use.
    d.Gabaryt = ToCube(d.Surface->GetGabarit());
  }
  return n > 0;
}

Boolean TPkSheetDetailAnalyzer::Analysis(PkSolid* Solid)
{
  IsUnknownSurface = false;
  ThicknessFound = false;
  StartFace = -1;
  if (!LoadGeometry(Solid, false))
    return false;
  MakeSeparate();
  ThicknessFound = GetThickness(DetailThickness);
  return true;
}

Boolean TPkSheetDetailAnalyzer::MakeSeparate()
{
  const UInteger start = SurfaceFromNormalNearAxleZ();
  StartFace = ValidSurface(static_cast<Integer>(start)) ? static_cast<Integer>(start) : -1;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    aDSurface[i].UTyp = Unknown;
  SeparateSurface(static_cast<Integer>(start));
  for (Integer i = 0; i < aDSurface.Count; ++i)
    if (aDSurface[i].UTyp == Unknown)
      aDSurface[i].UTyp = DnColor;
  return ValidSurface(static_cast<Integer>(start));
}

UInteger TPkSheetDetailAnalyzer::SurfaceFromNormalNearAxleZ() const
{
  // The scores of the planar faces, then the largest of the best: the end
  // face of a flange turned up faces +Z as squarely as the sheet's side.
  std::vector<std::pair<Integer, Real>> planar;
  Real best = -1.0;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    const DataSurface& d = aDSurface[i];
    if (!d.Face->IsPlanar(PlanarAccuracy))
      continue;
    PkVector3D n;
    d.Surface->Normal(0.5, 0.5, n);
    if (!d.Face->IsSameSense())
      n.Invert();
    const Real score = d.Surface->GetScalarFactor() * n.z;
    planar.emplace_back(i, score);
    best = std::max(best, score);
  }
  UInteger result = static_cast<UInteger>(aDSurface.Count);
  Real largest = -1.0;
  for (const auto& [i, score] : planar) {
    if (score < best - ScoreBand)
      continue;
    const Real area = CalculateArea(*aDSurface[i].Face, Math::deviateSag);
    if (area >= largest - AreaBand * std::max(1.0, largest)) {
      largest = std::max(largest, area);
      result = static_cast<UInteger>(i);
    }
  }
  return result;
}

void TPkSheetDetailAnalyzer::SeparateSurface(Integer IndexSurface)
{
  if (!ValidSurface(IndexSurface))
    return;
  aDSurface[IndexSurface].UTyp = UpColor;
  DepthFirst(IndexSurface, aDSurface, Counters, [this](Integer s, Integer j) {
    if (j == s || !isLinked(s, j) || aDSurface[j].UTyp == aDSurface[s].UTyp)
      return false;
    if (SmoothAlongFirstEqualEdge(s, j)) {
      aDSurface[j].UTyp = UpColor;
      return true;
    }
    aDSurface[j].UTyp = ZIColor;
    return false;
  });
}

Boolean TPkSheetDetailAnalyzer::GetThickness(Real& T) const
{
  auto sideOf = [this](Integer i) {
    const TSColor c = aDSurface[i].UTyp;
    return (c == UpColor || c == DnColor) && aDSurface[i].Surface->IsPlanar(PlanarAccuracy);
  };
  Boolean found = false;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    if (!sideOf(i))
      continue;
    PkCartPoint3D pI;
    PkVector3D nI;
    MiddleOf(*aDSurface[i].Face, false, pI, nI);
    const Real kI = aDSurface[i].Surface->GetScalarFactor();
    for (Integer j = i + 1; j < aDSurface.Count; ++j) {
      if (!sideOf(j) || aDSurface[j].UTyp == aDSurface[i].UTyp)
        continue;
      PkCartPoint3D pJ;
      PkVector3D nJ;
      MiddleOf(*aDSurface[j].Face, true, pJ, nJ);
      if (!(nI == nJ) || std::fabs(kI - aDSurface[j].Surface->GetScalarFactor()) > ScoreBand)
        continue;
      // The distance of the two parallel planes, whatever their outlines.
      // Faces in one plane facing apart (a rim in a flange's plane, the
      // flange going on beyond it) hold no metal between them.
      const Real d = std::fabs(PkVector3D(pI, pJ) * nI);
      if (d < MinThickness)
        continue;
      T = found ? std::min(T, d) : d;
      found = true;
    }
  }
  return found;
}

void TPkSheetDetailAnalyzer::SetVectorBuild(const TVector3D& iAZ, const Real& ARZ, Boolean Direct,
                                            PkMatrix3D& Result) const
{
  TVector3D AZ = iAZ;
  if (!Direct)
    AZ = TVector3D(-AZ.x, -AZ.y, -AZ.z);
  TMtr3D T, R;
  // An axis of no length gives no direction to turn onto Z (the turns would
  // divide by its length): the part keeps its direction.
  if (std::fabs(AZ.x) + std::fabs(AZ.y) + std::fabs(AZ.z) <= ScoreBand)
    T.Identity();
  else if (std::fabs(AZ.x) <= ScoreBand)
    T.RotAxleX(AZ.z, AZ.y);
  else if (std::fabs(AZ.y) <= ScoreBand)
    T.RotAxleY(AZ.z, -AZ.x);
  else {
    const Real h = std::sqrt(AZ.x * AZ.x + AZ.y * AZ.y);
    T.RotAxleZ(AZ.x, -AZ.y);
    T.Multiply(R.RotAxleY(AZ.z, -h));
    T.Multiply(R.RotAxleZ(h, 0));
  }
  const Real a = ARZ * std::numbers::pi / 180.0;
  T.Multiply(R.RotAxleZ(std::cos(a), std::sin(a)));
  T.toPkMatrix3D(Result);
}

void TPkSheetDetailAnalyzer::Transform(PkSolid* Solid, const TVector3D& AZ, const Real& ARZ, Boolean Direct)
{
  if (!Solid)
    return;
  PkMatrix3D m;
  SetVectorBuild(AZ, ARZ, Direct, m);
  Solid->Transform(m);
}

Boolean TPkSheetDetailAnalyzer::IndexSurface(const PkFace* Face, Integer& Index) const
{
  if (!Face)
    return false;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    if (aDSurface[i].Face == Face) {
      Index = i;
      return true;
    }
  // A face without a name has no name to be found by.
  const SimpleName name = Face->GetMainName();
  if (name == 0)
    return false;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    if (aDSurface[i].Face && aDSurface[i].Face->GetMainName() == name) {
      Index = i;
      return true;
    }
  return false;
}

Boolean TPkSheetDetailAnalyzer::BoxesMeet(Integer S1, Integer S2) const
{
  if (!ValidSurface(S1) || !ValidSurface(S2) || S1 == S2)
    return false;
  ++Counters.BoxTests;
  return aDSurface[S1].Gabaryt.IsCommon(aDSurface[S2].Gabaryt, LinkBoxGap);
}

Boolean TPkSheetDetailAnalyzer::isLinked(Integer S1, Integer S2) const
{
  if (!BoxesMeet(S1, S2))
    return false;
  const PkCurveEdge* e = EdgeIsLinked2(S1, S2);
  if (!e)
    return false;
  return AExludedCurve3D.Count == 0 || !AExludedCurve3D.Exist(e->GetSpaceCurve());
}

PkCurveEdge* TPkSheetDetailAnalyzer::EdgeIsLinked2(Integer S1, Integer S2) const
{
  if (!ValidSurface(S1) || !ValidSurface(S2) || S1 == S2)
    return nullptr;
  const Integer start = FirstEdgeNear(S1, S2);
  if (start < 0)
    return nullptr;
  ++Counters.EdgeQueries;
  return P7K::GetLinkEdge(aDSurface[S1].Face, aDSurface[S2].Face, start);
}

Boolean TPkSheetDetailAnalyzer::isSmoothedLinked(Integer S1, Integer S2) const
{
  return BoxesMeet(S1, S2) && SmoothAlongFirstEqualEdge(S1, S2);
}

const TPkSheetDetailAnalyzer::TFaceEdges& TPkSheetDetailAnalyzer::EdgesOf(Integer I) const
{
  if (FaceEdges.size() != static_cast<std::size_t>(aDSurface.Count))
    FaceEdges.assign(static_cast<std::size_t>(aDSurface.Count), TFaceEdges());
  TFaceEdges& f = FaceEdges[static_cast<std::size_t>(I)];
  if (f.Face == aDSurface[I].Face)
    return f;
  f = TFaceEdges();
  f.Face = aDSurface[I].Face;
  RPArray<PkCurveEdge> edges;
  aDSurface[I].Face->GetEdges(edges);
  f.Edges.assign(edges.begin(), edges.end());
  f.All.SetEmpty();
  for (const PkCurveEdge* e : f.Edges) {
    const PkCurve3D* c = e ? e->GetSpaceCurve() : nullptr;
    // An edge without a curve (a pole) is never ruled out.
    const TCube3D box = c ? ToCube(c->GetGabarit()) : TCube3D(TPoint3D(-1e300, -1e300, -1e300),
                                                               TPoint3D(1e300, 1e300, 1e300));
    f.Boxes.push_back(box);
    f.All.Add(box);
  }
  return f;
}

Integer TPkSheetDetailAnalyzer::FirstEdgeNear(Integer S1, Integer S2) const
{
  const TFaceEdges& a = EdgesOf(S1);
  const TFaceEdges& b = EdgesOf(S2);
  for (std::size_t i = 0; i < a.Edges.size(); ++i)
    if (a.Boxes[i].IsCommon(b.All, EdgeBoxGap))
      return static_cast<Integer>(i);
  return -1;
}

Boolean TPkSheetDetailAnalyzer::SmoothAlongFirstEqualEdge(Integer S1, Integer S2) const
{
  const TFaceEdges& a = EdgesOf(S1);
  const TFaceEdges& b = EdgesOf(S2);
  for (std::size_t i = 0; i < a.Edges.size(); ++i) {
    if (!a.Boxes[i].IsCommon(b.All, EdgeBoxGap))
      continue;
    for (std::size_t j = 0; j < b.Edges.size(); ++j) {
      if (!a.Boxes[i].IsCommon(b.Boxes[j], EdgeBoxGap))
        continue;
      ++Counters.EdgeQueries;
      if (P7K::EquEdge(a.Edges[i], b.Edges[j]))
        return P7K::isSmoothedLinked(aDSurface[S1].Face, aDSurface[S2].Face, a.Edges[i], nullptr);
    }
  }
  return false;
}

Boolean TPkSheetDetailAnalyzer::GetLinkedSurface(Integer IndexSurface, Integer& Index) const
{
  for (Integer i = 0; i < aDSurface.Count; ++i)
    if (!aDSurface[i].Exluded && i != IndexSurface && isLinked(IndexSurface, i)) {
      Index = i;
      return true;
    }
  return false;
}

Boolean TPkSheetDetailAnalyzer::GetLinkedSurface(Integer IndexSurface, const TArrayOf<bool>& A, Integer& Index) const
{
  for (Integer i = 0; i < aDSurface.Count && i < A.Count; ++i)
    if (A[i] && i != IndexSurface && isLinked(IndexSurface, i)) {
      Index = i;
      return true;
    }
  return false;
}

Boolean TPkSheetDetailAnalyzer::GetLinkedEdge(Integer ISurface1, Integer ISurface2, PkCurveEdge*& RE) const
{
  if (!ValidSurface(ISurface1) || !ValidSurface(ISurface2) || ISurface1 == ISurface2)
    return false;
  RPArray<PkCurveEdge> e1, e2;
  aDSurface[ISurface1].Face->GetEdges(e1);
  aDSurface[ISurface2].Face->GetEdges(e2);
  Boolean found = false;
  Counters.EdgeQueries += e1.Count() * e2.Count();
  for (PkCurveEdge* a : e1)
    for (PkCurveEdge* b : e2)
      if (P7K::EquEdge(a, b)) {
        RE = a;
        found = true;
        break;
      }
  return found;
}

Integer TPkSheetDetailAnalyzer::IndexLeftSurface() const
{
  return FirstBest(aDSurface,
                   [](const DataSurface& a, const DataSurface& b) { return a.Gabaryt.Min.x < b.Gabaryt.Min.x; });
}

Integer TPkSheetDetailAnalyzer::IndexRightSurface() const
{
  return FirstBest(aDSurface,
                   [](const DataSurface& a, const DataSurface& b) { return a.Gabaryt.Max.x > b.Gabaryt.Max.x; });
}

Integer TPkSheetDetailAnalyzer::IndexZSurface(const Real& Z) const
{
  for (Integer i = 1; i < aDSurface.Count; ++i) {
    const TCube3D& b = aDSurface[i].Gabaryt;
    if (std::fabs(b.Min.z - Z) <= HeightBand && std::fabs(b.Max.z - Z) <= HeightBand)
      return i;
  }
  return 0;
}

Boolean TPkSheetDetailAnalyzer::isBoudaryEdge2(PkCurveEdge* Edge) const
{
  RPArray<PkCurveEdge> edges;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    if (aDSurface[i].Exluded)
      continue;
    edges.clear();
    aDSurface[i].Face->GetEdges(edges);
    for (const PkCurveEdge* e : edges)
      if (P7K::EquEdge(Edge, e))
        return false;
  }
  return true;
}

Boolean TPkSheetDetailAnalyzer::SelectExists(PkVertex* V) const
{
  RPArray<PkCurveEdge> edges;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    if (!aDSurface[i].Selected)
      continue;
    edges.clear();
    aDSurface[i].Face->GetEdges(edges);
    for (const PkCurveEdge* e : edges)
      if (P7K::EquVertex(V, e->GetBegVertex()) || P7K::EquVertex(V, e->GetEndVertex()))
        return true;
  }
  return false;
}

Real TPkSheetDetailAnalyzer::GetArea(const TArrayOf<bool>& A) const
{
  const PkFaceShell* shell = LoadSolid ? LoadSolid->GetShell() : nullptr;
  if (!shell)
    return 0;
  Real area = 0;
  const Integer n = static_cast<Integer>(shell->GetFacesCount());
  for (Integer i = 0; i < n && i < A.Count; ++i)
    if (A[i])
      area += CalculateArea(*shell->GetFace(static_cast<std::size_t>(i)), Math::deviateSag);
  return area;
}

Boolean TPkSheetDetailAnalyzer::isPlanarDetail(const TArrayOf<bool>& A) const
{
  Boolean any = false;
  for (Integer i = 0; i < aDSurface.Count && i < A.Count; ++i) {
    if (!A[i])
      continue;
    if (!aDSurface[i].Face->IsPlanar(PlanarAccuracy))
      return false;
    any = true;
  }
  return any;
}

/// What the sheet rules read of a face: the plane with its outward normal,
/// or the cylinder's axis and radius.
struct TPkSheetDetailAnalyzer::TFaceShape {
  Boolean Plane = false;
  Boolean Cylinder = false;
  PkCartPoint3D Origin;
  PkVector3D Normal;
  PkAxis3D Axis;
  Real Radius = 0;
};

namespace {

using TFaceShape = TPkSheetDetailAnalyzer::TFaceShape;

TFaceShape ShapeOf(const PkFace& F)
{
  TFaceShape s;
  PkPlacement3D place;
  if (F.IsPlanar(PlanarAccuracy) && F.GetPlanePlacement(place)) {
    s.Plane = true;
    s.Origin = place.GetOrigin();
    s.Normal = place.GetAxisZ();
  } else if (F.GetCylinderAxis(s.Axis)) {
    s.Radius = PkSurfaceRadius(F.GetSurface());
    s.Cylinder = s.Radius > 0;
  }
  return s;
}

/// The distance of two planes facing apart (each outward side away from the
/// other, the metal between them); false for other faces.
Boolean FacingApart(const TFaceShape& A, const TFaceShape& B, Real& D)
{
  if (!A.Plane || !B.Plane || A.Normal * B.Normal > -1 + 1e-9)
    return false;
  D = PkVector3D(B.Origin, A.Origin) * A.Normal;
  return D >= MinThickness;
}

/// Two faces one thickness apart, the two sides of one sheet: planes facing
/// apart whose distance is T, or cylinders about one axis whose radii differ
/// by T.
Boolean Opposite(const TFaceShape& A, const TFaceShape& B, Real T, Real Tolerance)
{
  Real d = 0;
  if (A.Plane && B.Plane)
    return FacingApart(A, B, d) && std::fabs(d - T) <= Tolerance;
  if (A.Cylinder && B.Cylinder) {
    if (!A.Axis.GetAxisZ().Colinear(B.Axis.GetAxisZ(), 1e-6) ||
        A.Axis.DistanceToPoint(B.Axis.GetOrigin()) > Tolerance)
      return false;
    return std::fabs(std::fabs(A.Radius - B.Radius) - T) <= Tolerance;
  }
  return false;
}

std::vector<TFaceShape> ShapesOf(const TArrayOf<DataSurface>& Table)
{
  std::vector<TFaceShape> shapes;
  shapes.reserve(static_cast<std::size_t>(Table.Count));
  for (Integer i = 0; i < Table.Count; ++i)
    shapes.push_back(ShapeOf(*Table[i].Face));
  return shapes;
}

TCube3D FaceBox(const PkFace& F, Real Grow)
{
  PkCube b;
  F.GetGabarit(b);
  return TCube3D(TPoint3D(b.pmin.x - Grow, b.pmin.y - Grow, b.pmin.z - Grow),
                 TPoint3D(b.pmax.x + Grow, b.pmax.y + Grow, b.pmax.z + Grow));
}

}  // namespace

TSheetVerdict TPkSheetDetailAnalyzer::AnalysisVerdict() const
{
  TSheetVerdict v;
  if (!ValidSurface(StartFace))
    v.Fault = TSheetFault::NoPlanarFace;
  else if (!ThicknessFound && LoadSolid && !LoadSolid->IsClosed())
    v.Fault = TSheetFault::OpenSurface;  // one side of a sheet, or some faces of one
  else if (!ThicknessFound) {
    // No lower face opposite an upper one. When the upper side runs round
    // onto the other side of the metal (rounded edges joining both sides),
    // the distance of two planes facing apart tells the thickness its
    // rounds do not keep.
    v.Fault = TSheetFault::NoThickness;
    const std::vector<TFaceShape> shapes = ShapesOf(aDSurface);
    Real t = 0;
    Boolean found = false;
    for (std::size_t i = 0; i < shapes.size(); ++i)
      for (std::size_t j = i + 1; j < shapes.size(); ++j) {
        Real d = 0;
        if (FacingApart(shapes[i], shapes[j], d) && (!found || d < t)) {
          t = d;
          found = true;
        }
      }
    if (found && UnevenBend(shapes, nullptr, t, v.Size))
      v.Fault = TSheetFault::UnevenThickness;
  }
  else {
    // The face's extents along its plane: of the box's three, the two larger.
    PkCube b;
    aDSurface[StartFace].Face->GetGabarit(b);
    Real e[3] = {b.GetLengthX(), b.GetLengthY(), b.GetLengthZ()};
    std::sort(std::begin(e), std::end(e));
    if (DetailThickness > e[1] + SheetTolerance(DetailThickness)) {
      v.Fault = TSheetFault::ThickerThanFace;
      v.Size = e[1];
    }
  }
  return v;
}

std::vector<bool> TPkSheetDetailAnalyzer::ReachedFrom(const std::vector<bool>& Sides,
                                                     const std::vector<bool>& Beyond) const
{
  const Integer n = aDSurface.Count;
  std::vector<bool> reached(Sides);
  std::vector<Integer> front;
  for (Integer i = 0; i < n; ++i)
    if (Sides[static_cast<std::size_t>(i)])
      front.push_back(i);
  while (!front.empty()) {
    const Integer k = front.back();
    front.pop_back();
    const Boolean side = Sides[static_cast<std::size_t>(k)];
    for (Integer j = 0; j < n; ++j)
      if (!reached[static_cast<std::size_t>(j)] && !Beyond[static_cast<std::size_t>(j)] &&
          (side ? isLinked(k, j) : isSmoothedLinked(k, j))) {
        reached[static_cast<std::size_t>(j)] = true;
        front.push_back(j);
      }
  }
  return reached;
}

std::vector<bool> TPkSheetDetailAnalyzer::FacesBeyond(const std::vector<bool>& Sheet, Real Reach) const
{
  const Integer n = aDSurface.Count;
  std::vector<Integer> sheet;
  std::vector<TCube3D> boxes;
  for (Integer i = 0; i < n; ++i)
    if (Sheet[static_cast<std::size_t>(i)]) {
      sheet.push_back(i);
      boxes.push_back(FaceBox(*aDSurface[i].Face, Reach));
    }
  // A point is near the sheet when some sheet face lies within Reach;
  // vertices and edges are shared by faces, so each is measured once.
  auto nearSheet = [&](const PkCartPoint3D& p) {
    const TPoint3D q(p.x, p.y, p.z);
    for (std::size_t k = 0; k < sheet.size(); ++k) {
      const TCube3D& b = boxes[k];
      if (q.x < b.Min.x || q.y < b.Min.y || q.z < b.Min.z || q.x > b.Max.x || q.y > b.Max.y || q.z > b.Max.z)
        continue;
      double d = 0;
      if (PkMinDistance(*aDSurface[sheet[k]].Face, p, d) && d <= Reach)
        return true;
    }
    return false;
  };
  std::unordered_map<const void*, bool> near;
  auto nearOnce = [&](const void* Key, const PkCartPoint3D& p) {
    const auto [it, fresh] = near.try_emplace(Key, false);
    if (fresh)
      it->second = nearSheet(p);
    return it->second;
  };
  // An edge of a sheet face lies on it, its ends too: near the sheet
  // without a measure (a hole's rims are edges of the sheet's sides).
  std::unordered_set<const PkFace*> sheetFaces;
  for (const Integer k : sheet)
    sheetFaces.insert(aDSurface[k].Face);
  const auto onSheet = [&](const PkCurveEdge& e) {
    return sheetFaces.count(e.GetFacePlus()) > 0 || sheetFaces.count(e.GetFaceMinus()) > 0;
  };
  std::vector<bool> beyond(static_cast<std::size_t>(n), false);
  for (Integer i = 0; i < n; ++i) {
    if (Sheet[static_cast<std::size_t>(i)])
      continue;
    for (const PkCurveEdge* e : EdgesOf(i).Edges) {
      if (!e || onSheet(*e))
        continue;
      PkCartPoint3D middle;
      e->Point((e->GetTMin() + e->GetTMax()) / 2, middle);
      const PkVertex* ends[2] = {e->GetBegVertex(), e->GetEndVertex()};
      Boolean out = !nearOnce(e, middle);
      for (const PkVertex* v : ends)
        out = out || (v && !nearOnce(v, v->GetCartPoint()));
      if (out) {
        beyond[static_cast<std::size_t>(i)] = true;
        break;
      }
    }
  }
  return beyond;
}

Boolean TPkSheetDetailAnalyzer::AlongSheet(Integer I, const TFaceShape& C, Real T) const
{
  if (!C.Cylinder)
    return false;
  Real lo = 1e300, hi = -1e300;
  for (const PkCurveEdge* e : EdgesOf(I).Edges) {
    if (!e)
      continue;
    for (const Real t : {e->GetTMin(), (e->GetTMin() + e->GetTMax()) / 2, e->GetTMax()}) {
      PkCartPoint3D p;
      e->Point(t, p);
      const Real along = PkVector3D(C.Axis.GetOrigin(), p) * C.Axis.GetAxisZ();
      lo = std::min(lo, along);
      hi = std::max(hi, along);
    }
  }
  return hi - lo > T + SheetTolerance(T);
}

Boolean TPkSheetDetailAnalyzer::UnevenBend(const std::vector<TFaceShape>& Shapes, const TArrayOf<bool>* A, Real T,
                                           Real& Radius) const
{
  // A bend face: a cylinder along the sheet running smoothly into a planar face.
  const Integer n = aDSurface.Count;
  const Real tolerance = SheetTolerance(T);
  for (Integer i = 0; i < n; ++i) {
    const TFaceShape& c = Shapes[static_cast<std::size_t>(i)];
    if (!c.Cylinder || (A && (i >= A->Count || !(*A)[i])) || !AlongSheet(i, c, T))
      continue;
    Boolean smooth = false;
    for (Integer j = 0; j < n && !smooth; ++j)
      smooth = Shapes[static_cast<std::size_t>(j)].Plane && isSmoothedLinked(i, j);
    if (!smooth)
      continue;
    Boolean paired = false;
    for (Integer j = 0; j < n && !paired; ++j)
      paired = j != i && Opposite(c, Shapes[static_cast<std::size_t>(j)], T, tolerance);
    if (!paired) {
      Radius = c.Radius;
      return true;
    }
  }
  return false;
}

TSheetVerdict TPkSheetDetailAnalyzer::CauseOf(const std::vector<TFaceShape>& shapes, const std::vector<bool>& Out,
                                              Real T) const
{
  TSheetVerdict v;
  const Integer n = aDSurface.Count;
  const Real tolerance = SheetTolerance(T);
  for (Integer i = 0; i < n; ++i)
    if (Out[static_cast<std::size_t>(i)]) {
      ++v.Faces;
      v.Area += CalculateArea(*aDSurface[i].Face, Math::deviateSag);
    }
  // The faces outside joined smoothly to the sheet (through a bend, not two
  // planes in one), and those joined smoothly on to them, are a piece of it
  // the flagged faces leave out. The others, joined at sharp edges only, are
  // cut off by a bend whose sides are not one thickness apart, else a leg at
  // a corner without bend faces where they make a sheet of the thickness
  // themselves, else a body fused on. A body fused on is told first, with
  // its own faces, whatever else the flagged faces leave out: it has to go
  // either way. Its faces stand beyond the thickness of the sheet and of
  // the pieces left out (a rim between them is none of it).
  auto Bend = [&](Integer i) {
    const TFaceShape& f = shapes[static_cast<std::size_t>(i)];
    return !f.Plane && (!f.Cylinder || AlongSheet(i, f, T));
  };
  std::vector<bool> smooth(static_cast<std::size_t>(n), false);
  std::vector<Integer> reached;
  for (Integer i = 0; i < n; ++i) {
    if (!Out[static_cast<std::size_t>(i)])
      continue;
    for (Integer j = 0; j < n && !smooth[static_cast<std::size_t>(i)]; ++j)
      smooth[static_cast<std::size_t>(i)] =
          j != i && !Out[static_cast<std::size_t>(j)] && (Bend(i) || Bend(j)) && isSmoothedLinked(i, j);
    if (smooth[static_cast<std::size_t>(i)])
      reached.push_back(i);
  }
  while (!reached.empty()) {
    const Integer k = reached.back();
    reached.pop_back();
    for (Integer j = 0; j < n; ++j)
      if (Out[static_cast<std::size_t>(j)] && !smooth[static_cast<std::size_t>(j)] && isSmoothedLinked(k, j)) {
        smooth[static_cast<std::size_t>(j)] = true;
        reached.push_back(j);
      }
  }
  std::vector<bool> sheetLike(static_cast<std::size_t>(n), false);
  for (Integer i = 0; i < n; ++i)
    for (Integer j = 0; j < n && Out[static_cast<std::size_t>(i)] && !sheetLike[static_cast<std::size_t>(i)]; ++j)
      sheetLike[static_cast<std::size_t>(i)] =
          j != i && Out[static_cast<std::size_t>(j)] &&
          Opposite(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)], T, tolerance);
  const Boolean anySmooth = std::find(smooth.begin(), smooth.end(), true) != smooth.end();
  const Boolean anySheetLike = std::find(sheetLike.begin(), sheetLike.end(), true) != sheetLike.end();
  if (anySmooth || anySheetLike) {
    std::vector<bool> kept(static_cast<std::size_t>(n), false);
    for (Integer i = 0; i < n; ++i)
      kept[static_cast<std::size_t>(i)] = !Out[static_cast<std::size_t>(i)] || smooth[static_cast<std::size_t>(i)] ||
                                          sheetLike[static_cast<std::size_t>(i)];
    const std::vector<bool> standing = FacesBeyond(kept, T + tolerance);
    TSheetVerdict fused;
    for (Integer i = 0; i < n; ++i)
      if (!kept[static_cast<std::size_t>(i)] && standing[static_cast<std::size_t>(i)]) {
        ++fused.Faces;
        fused.Area += CalculateArea(*aDSurface[i].Face, Math::deviateSag);
      }
    if (fused.Faces > 0) {
      fused.Fault = TSheetFault::FusedBody;
      return fused;
    }
  }
  if (anySmooth)
    v.Fault = TSheetFault::FacesLeftOut;
  else if (UnevenBend(shapes, nullptr, T, v.Size))
    v.Fault = TSheetFault::UnevenThickness;
  else
    v.Fault = anySheetLike ? TSheetFault::SharpCorner : TSheetFault::FusedBody;
  return v;
}

Boolean TPkSheetDetailAnalyzer::OffsetOnPart(Integer I, Real T) const
{
  const PkFace& face = *aDSurface[I].Face;
  const PkSurface& surface = face.GetSurface();
  const Real u0 = surface.GetUMin(), du = surface.GetUMax() - u0;
  const Real v0 = surface.GetVMin(), dv = surface.GetVMax() - v0;
  // A free-form surface handed over for a blend keeps the thickness only
  // as closely as it was fitted; a stud's fillet misses the other side by
  // half the thickness and more.
  const Real tolerance = std::max(2 * SheetTolerance(T), OffsetBand * T);
  // A point of the face itself (the middle of its surface may lie in a
  // hole or beyond its trimmed edge), taken from the middle outwards.
  static constexpr Real Shares[][2] = {{0.5, 0.5},   {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75},
                                       {0.5, 0.25},  {0.5, 0.75},  {0.25, 0.5},  {0.75, 0.5},  {0.1, 0.1},
                                       {0.9, 0.9},   {0.1, 0.9},   {0.9, 0.1}};
  for (const auto& share : Shares) {
    const Real u = u0 + share[0] * du, v = v0 + share[1] * dv;
    PkCartPoint3D p;
    PkVector3D n;
    face.PointOn(u, v, p);
    face.Normal(u, v, n);
    double d = 0;
    if (!PkMinDistance(face, p, d) || d > 1e-6 || n.Length() < 1e-9)
      continue;
    n.Normalize();
    for (const Real sense : {1.0, -1.0}) {
      const PkCartPoint3D q(p.x + sense * T * n.x, p.y + sense * T * n.y, p.z + sense * T * n.z);
      for (Integer j = 0; j < aDSurface.Count; ++j) {
        if (j == I)
          continue;
        const TCube3D b = FaceBox(*aDSurface[j].Face, tolerance);
        if (q.x < b.Min.x || q.y < b.Min.y || q.z < b.Min.z || q.x > b.Max.x || q.y > b.Max.y || q.z > b.Max.z)
          continue;
        double e = 0;
        if (PkMinDistance(*aDSurface[j].Face, q, e) && e <= tolerance)
          return true;
      }
    }
    return false;
  }
  return false;
}

std::vector<bool> TPkSheetDetailAnalyzer::FlaggedStandingOut(const std::vector<TFaceShape>& Shapes,
                                                             const TArrayOf<bool>& A, Real T) const
{
  // A flagged face is the sheet's when a face lies one thickness across from
  // it: a plane or a cylinder paired with its opposite, or any surface whose
  // offset by the thickness lands on the part (a blend handed over as a
  // free-form surface). A stud's shank and the fillet at its foot, reached
  // smoothly from the sheet's side, have nothing one thickness across; the
  // piece they make is left out of the sheet when it stands beyond the
  // thickness of the faces that pair.
  const Integer n = aDSurface.Count;
  const Real tolerance = SheetTolerance(T);
  std::vector<bool> out(static_cast<std::size_t>(n), false), core(static_cast<std::size_t>(n), false),
      unpaired(static_cast<std::size_t>(n), false);
  Boolean any = false;
  for (Integer i = 0; i < n && i < A.Count; ++i) {
    if (!A[i])
      continue;
    Boolean paired = false;
    for (Integer j = 0; j < n && !paired; ++j)
      paired = j != i && Opposite(Shapes[static_cast<std::size_t>(i)], Shapes[static_cast<std::size_t>(j)], T, tolerance);
    if (!paired && !Shapes[static_cast<std::size_t>(i)].Plane && !Shapes[static_cast<std::size_t>(i)].Cylinder)
      paired = OffsetOnPart(i, T);
    core[static_cast<std::size_t>(i)] = paired;
    unpaired[static_cast<std::size_t>(i)] = !paired;
    any = any || !paired;
  }
  if (!any)
    return out;
  for (Integer i = 0; i < n; ++i)
    for (Integer j = 0; j < n && j < A.Count && !core[static_cast<std::size_t>(i)]; ++j)
      core[static_cast<std::size_t>(i)] = A[j] && !unpaired[static_cast<std::size_t>(j)] &&
                                          !unpaired[static_cast<std::size_t>(i)] &&
                                          Opposite(Shapes[static_cast<std::size_t>(i)],
                                                   Shapes[static_cast<std::size_t>(j)], T, tolerance);
  const std::vector<bool> beyond = FacesBeyond(core, T + tolerance);
  const std::vector<bool> reached = ReachedFrom(core, beyond);
  std::vector<Integer> front;
  // The piece goes whole: an unpaired face within the thickness that runs
  // on smoothly into a face left out (a small fillet at a stud's foot) goes
  // with it.
  for (Integer i = 0; i < n; ++i)
    if (unpaired[static_cast<std::size_t>(i)] && !reached[static_cast<std::size_t>(i)]) {
      out[static_cast<std::size_t>(i)] = true;
      front.push_back(i);
    }
  while (!front.empty()) {
    const Integer k = front.back();
    front.pop_back();
    for (Integer j = 0; j < n; ++j)
      if (unpaired[static_cast<std::size_t>(j)] && !out[static_cast<std::size_t>(j)] && isSmoothedLinked(k, j)) {
        out[static_cast<std::size_t>(j)] = true;
        front.push_back(j);
      }
  }
  return out;
}

Real TPkSheetDetailAnalyzer::SheetShare(const TArrayOf<bool>& A, Real T, Boolean Exact) const
{
  // Each flagged face's share of the part: its area times the thickness,
  // for a bend's cylinder the metal growing away from the axis (its inner
  // side flagged) or towards it (its outer side) by T² / 2r per unit area.
  // Exactly, any other surface's share is the layer under it measured on
  // the surface.
  Real sheet = 0;
  for (Integer i = 0; i < aDSurface.Count && i < A.Count; ++i) {
    if (!A[i])
      continue;
    const PkFace& face = *aDSurface[i].Face;
    const Real area = CalculateArea(face, Math::deviateSag);
    if (face.IsPlanar(PlanarAccuracy)) {
      sheet += area * T;
      continue;
    }
    if (Exact && !ShapeOf(face).Cylinder) {
      const Real layer = LayerUnder(face, T);
      if (layer > 0) {
        sheet += layer;
        continue;
      }
    }
    // Read as a bend from the middle of the face; the inner side of a bend
    // (its normal towards the axis) has the metal outside it.
    const PkSurface& surface = face.GetSurface();
    PkCartPoint3D p;
    face.PointOn((surface.GetUMin() + surface.GetUMax()) / 2, (surface.GetVMin() + surface.GetVMax()) / 2, p);
    const TCylinder bend(&face, TPoint3D(p.x, p.y, p.z), TVector3D(0, 0, 1));
    const Real r = bend.SRadius;
    if (r <= 0) {
      sheet += area * T;  // a drawn shape's curvature shifts its share by about T / 2r
      continue;
    }
    const Real away = bend.isReduction() ? 1 : -1;
    sheet += area * (T + away * T * T / (2 * r));
  }
  return sheet;
}

Real TPkSheetDetailAnalyzer::LayerUnder(const PkFace& Face, Real T)
{
  // The layer is the face swept by its normal into the metal: at depth d
  // the point x - d n of the face's point x, whose volume element is |det(x_u
  // - d n_u, x_v - d n_v, n)| du dv dd, a square in d (Simpson's rule holds
  // it exactly). It is summed over the triangles of the face's mesh in its
  // parameters (which tile the face), three points a triangle, on the
  // surface itself: a coarse mesh serves, the curvature read where it is.
  PkFloatGrid grid;
  if (!CalculateGrid(Face, PkStepData(1 /* chordal deviation, mm */, 0.01), grid) || grid.TrianglesCount() == 0 ||
      grid.PointsCount() == 0)
    return 0;
  const PkSurface& surface = Face.GetSurface();
  const Real hu = 1e-6 * std::max<Real>(1, surface.GetUMax() - surface.GetUMin());
  const Real hv = 1e-6 * std::max<Real>(1, surface.GetVMax() - surface.GetVMin());
  auto Unit = [&Face](Real u, Real v) {
    PkVector3D n;
    Face.Normal(u, v, n);
    const double l = n.Length();
    return l > 0 ? PkVector3D(n.x / l, n.y / l, n.z / l) : n;
  };
  auto Point = [&Face](Real u, Real v) {
    PkCartPoint3D p;
    Face.PointOn(u, v, p);
    return p;
  };
  auto Det = [](const PkVector3D& a, const PkVector3D& b, const PkVector3D& c) { return a * (b | c); };
  double volume = 0;
  for (std::size_t t = 0; t < grid.TrianglesCount(); ++t) {
    std::uint32_t v[3];
    grid.GetTriangle(t, v[0], v[1], v[2]);
    double u[3], w[3];
    for (int k = 0; k < 3; ++k)
      grid.GetParam(v[k], u[k], w[k]);
    const double area = std::fabs((u[1] - u[0]) * (w[2] - w[0]) - (u[2] - u[0]) * (w[1] - w[0])) / 2;
    if (area <= 0)
      continue;
    for (int g = 0; g < 3; ++g) {
      // The three points (2/3, 1/6, 1/6) of the triangle, each a third of it.
      const double b0 = g == 0 ? 2.0 / 3 : 1.0 / 6, b1 = g == 1 ? 2.0 / 3 : 1.0 / 6, b2 = g == 2 ? 2.0 / 3 : 1.0 / 6;
      const Real gu = b0 * u[0] + b1 * u[1] + b2 * u[2], gv = b0 * w[0] + b1 * w[1] + b2 * w[2];
      const PkVector3D xu(Point(gu - hu, gv), Point(gu + hu, gv)), xv(Point(gu, gv - hv), Point(gu, gv + hv));
      const PkVector3D nu = Unit(gu + hu, gv) - Unit(gu - hu, gv), nv = Unit(gu, gv + hv) - Unit(gu, gv - hv);
      const PkVector3D n = Unit(gu, gv);
      auto At = [&](double d) {
        return std::fabs(Det(xu / (2 * hu) - nu * (d / (2 * hu)), xv / (2 * hv) - nv * (d / (2 * hv)), n));
      };
      volume += area / 3 * T / 6 * (At(0) + 4 * At(T / 2) + At(T));
    }
  }
  return volume;
}

TSheetVerdict TPkSheetDetailAnalyzer::SheetVerdict(const TArrayOf<bool>& A) const
{
  TSheetVerdict whole;
  const PkFaceShell* shell = LoadSolid ? LoadSolid->GetShell() : nullptr;
  if (!shell || std::none_of(A.begin(), A.end(), [](bool f) { return f; }))
    return whole;
  const Real T = ThicknessFound ? DetailThickness : 0;
  const Real tolerance = SheetTolerance(T);
  // Small features standing out (bosses, studs, tabs) leave the flagged
  // faces the part's sheet; a leg turned up at a corner, a foot bent off at
  // a sharp inner edge, a lug of some size fused on hold a share of the
  // volume they do not. A part that is not closed, or whose thickness the
  // analysis did not measure, is taken as it is.
  if (!ThicknessFound || !LoadSolid->IsClosed())
    return whole;
  // A flagged bend whose other side is no cylinder one thickness away is no
  // bend of the sheet (a round inside, a sharp edge outside).
  const std::vector<TFaceShape> shapes = ShapesOf(aDSurface);
  TSheetVerdict uneven;
  if (UnevenBend(shapes, &A, T, uneven.Size)) {
    uneven.Fault = TSheetFault::UnevenThickness;
    return uneven;
  }
  // Flagged faces standing out of the sheet (a stud joined to it by a
  // fillet) are no part of it: the sheet is the rest, and they are named
  // with the other faces left out, however small.
  const Integer n = aDSurface.Count;
  const std::vector<bool> standing = FlaggedStandingOut(shapes, A, T);
  const Boolean anyStanding = std::find(standing.begin(), standing.end(), true) != standing.end();
  TArrayOf<bool> kept(A);
  for (Integer i = 0; i < n && i < kept.Count; ++i)
    if (standing[static_cast<std::size_t>(i)])
      kept[i] = false;
  const Real sheet = SheetShare(kept, T, false);
  // Within the share the part is its sheet; a small body standing out of
  // it (more than the sheet's volume is estimated within) is left out of
  // the sheet and named, never dropped without a word.
  const Real volume = CalculateVolume(*LoadSolid);
  const Boolean within = sheet > 0 && volume <= (1 + WholeSheetVolumeShare) * sheet;
  if (within && !anyStanding && volume <= (1 + StandingOutShare) * sheet)
    return whole;
  // The faces outside the sheet: the sheet's sides are the flagged faces and
  // their opposites one thickness away; every other face lies within the
  // thickness of them and borders on one of them (a side face runs across
  // the sheet), or runs on smoothly from such a face (the blends of a
  // modeller that hands them over as free-form surfaces pair with no plane
  // or cylinder, nor the corners between them, yet lie one thickness off the
  // other side).
  std::vector<bool> sides(static_cast<std::size_t>(n), false);
  for (Integer i = 0; i < n && i < kept.Count; ++i)
    sides[static_cast<std::size_t>(i)] = kept[i];
  for (Integer i = 0; i < n; ++i)
    for (Integer j = 0; j < n && j < kept.Count && !sides[static_cast<std::size_t>(i)]; ++j)
      sides[static_cast<std::size_t>(i)] = kept[j] && !standing[static_cast<std::size_t>(i)] &&
                                           Opposite(shapes[static_cast<std::size_t>(i)],
                                                    shapes[static_cast<std::size_t>(j)], T, tolerance);
  std::vector<bool> beyond = FacesBeyond(sides, T + tolerance);
  for (Integer i = 0; i < n; ++i)
    if (standing[static_cast<std::size_t>(i)])
      beyond[static_cast<std::size_t>(i)] = true;
  const std::vector<bool> reached = ReachedFrom(sides, beyond);
  for (Integer i = 0; i < n; ++i)
    beyond[static_cast<std::size_t>(i)] = !reached[static_cast<std::size_t>(i)];
  if (within) {
    for (Integer i = 0; i < n; ++i)
      if (beyond[static_cast<std::size_t>(i)]) {
        ++whole.Faces;
        whole.Area += CalculateArea(*aDSurface[i].Face, Math::deviateSag);
      }
    if (whole.Faces > 0) {
      // The body's volume is the part's beyond its sheet, the sheet's share
      // taken exactly over its blends too.
      whole.Volume = std::max<Real>(0, volume - SheetShare(kept, T, true));
      whole.LeftOut = beyond;
    }
    return whole;
  }
  return CauseOf(shapes, beyond, T);
}

Boolean TPkSheetDetailAnalyzer::SurfaceIsUTyp(Integer S1, Integer S2, UInteger C1, UInteger C2) const
{
  if (!ValidSurface(S1) || !ValidSurface(S2))
    return false;
  const UInteger u1 = aDSurface[S1].UTyp, u2 = aDSurface[S2].UTyp;
  return (u1 == C1 && u2 == C2) || (u1 == C2 && u2 == C1);
}

void TPkSheetDetailAnalyzer::SelectLinkedSurface(Integer IndexSurface)
{
  if (!ValidSurface(IndexSurface))
    return;
  aDSurface[IndexSurface].Selected = true;
  DepthFirst(IndexSurface, aDSurface, Counters, [this](Integer s, Integer i) {
    const DataSurface& d = aDSurface[i];
    if (d.Exluded || d.Selected || i == s || !isLinked(s, i))
      return false;
    aDSurface[i].Selected = true;
    return true;
  });
}

void TPkSheetDetailAnalyzer::SelectLinkedSurface(PkFace* Face)
{
  UnSelectAll();
  Integer index = 0;
  if (Face && IndexSurface(Face, index))
    SelectLinkedSurface(index);
}

void TPkSheetDetailAnalyzer::UnSelectAll()
{
  for (Integer i = 0; i < aDSurface.Count; ++i)
    aDSurface[i].Selected = false;
}

void TPkSheetDetailAnalyzer::UnExcludedAll()
{
  for (Integer i = 0; i < aDSurface.Count; ++i)
    aDSurface[i].Exluded = false;
}

void TPkSheetDetailAnalyzer::ReverseExcluded()
{
  for (Integer i = 0; i < aDSurface.Count; ++i)
    aDSurface[i].Exluded = !aDSurface[i].Exluded;
}

void TPkSheetDetailAnalyzer::ExcludedSelected()
{
  for (Integer i = 0; i < aDSurface.Count; ++i)
    if (aDSurface[i].Selected)
      aDSurface[i].Exluded = true;
}

UInteger TPkSheetDetailAnalyzer::CountSelect() const
{
  UInteger n = 0;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    n += aDSurface[i].Selected ? 1 : 0;
  return n;
}

void TPkSheetDetailAnalyzer::GetSelect(TArrayOf<bool>& V) const
{
  V.SetSize(aDSurface.Count, false);
  V.Count = aDSurface.Count;
  for (Integer i = 0; i < aDSurface.Count; ++i)
    V[i] = aDSurface[i].Selected;
}

void TPkSheetDetailAnalyzer::SetSelect(const TArrayOf<bool>& V)
{
  for (Integer i = 0; i < aDSurface.Count && i < V.Count; ++i)
    aDSurface[i].Selected = V[i];
}

void TPkSheetDetailAnalyzer::SetExcluded(const TArrayOf<bool>& V)
{
  for (Integer i = 0; i < aDSurface.Count && i < V.Count; ++i)
    aDSurface[i].Exluded = V[i];
}

void TPkSheetDetailAnalyzer::SetValue(TArrayOf<bool>& V, Boolean B) const
{
  for (Integer i = 0; i < V.Count; ++i)
    V[i] = B;
}

void TPkSheetDetailAnalyzer::Reverse(TArrayOf<bool>& V) const
{
  for (Integer i = 0; i < V.Count; ++i)
    V[i] = !V[i];
}
