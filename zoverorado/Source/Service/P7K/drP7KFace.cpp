// Face sets (box, summed normal, connected parts, stitching), curve arrays,
// curve equality, shared edges and smooth joints of faces.
#include "Service/P7K/drP7Kmath.h"

#include "Service/Core/Messager.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkShell.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <cmath>

namespace P7K {

namespace {

// Gathers faces of kernel bodies and tells how they meet: which share an edge, which hang together
// and which join smoothly. GetLinkEdge matches the edge lists of two faces, SelectLinked repeats
// that test over a set to flood one connected part, and isSmoothedLinked compares normals at the
// middle of a shared edge. The sets hold plain face pointers; MakeStich alone builds new bodies,
// and hands the stitched one to Kept because the resulting faces belong to it. Geometry is matched
// within tolerances, points axis by axis.
bool Close(const PkCartPoint3D& a, const PkCartPoint3D& b, Real eps)
{
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

bool Small(const PkVector3D& v, Real eps) { return std::fabs(v.x) < eps && std::fabs(v.y) < eps && std::fabs(v.z) < eps; }

PkCartPoint3D Beg(const PkCurveEdge* e)
{
  const PkVertex* v = e->GetBegVertex();
  return v ? v->GetCartPoint() : PkCartPoint3D();
}

// An edge without an end vertex ends where it begins, so its chord is zero.
PkCartPoint3D End(const PkCurveEdge* e)
{
  const PkVertex* v = e->GetEndVertex() ? e->GetEndVertex() : e->GetBegVertex();
  return v ? v->GetCartPoint() : PkCartPoint3D();
}

/// Straight edges on one line with equal or opposite chords whose spans meet.
bool OverlapStraight(const PkCurveEdge* e1, const PkCurveEdge* e2)
{
  if (!e1->IsStraight(false) || !e2->IsStraight(false))
    return false;
  const PkCartPoint3D s1 = Beg(e1), s2 = Beg(e2);
  const PkVector3D d1(s1, End(e1)), d2(s2, End(e2));
  // Equal or opposite chords also mean equal lengths: (10,0,0) matches (-10,0,0) but not (5,0,0),
  // even on the same line.
  if (!Small(d1 - d2, Math::region) && !Small(d1 + d2, Math::region))
    return false;
  // The start of the second edge on the line of the first.
  const PkPlacement3D place(s1, d1);
  // x and y measure how far s2 lies sideways from the line, so foot falls on s1 only when s2 is on
  // it. With s1 at the origin and d1 = (10,0,0), s2 = (4,0,0) passes, while (4,3,0) puts foot 3
  // away and fails.
  double x = 0, y = 0;
  place.VectorProjection(PkVector3D(s1, s2), x, y);
  const PkCartPoint3D foot = s1 + place.GetAxisX() * x + place.GetAxisY() * y;
  if (!Close(foot, s1, Math::region))
    return false;
  // Chords on one line may still lie apart: spans 0..10 and 4..14 meet, 0..10 and 20..30 do not.
  const PkCube b1(s1, End(e1)), b2(s2, End(e2));
  return b1.Intersect(b2, 2e-4);
}

/// The face's normal at the surface point nearest to P (in the face's sense).
PkVector3D NormalAt(const PkFace* face, const PkCartPoint3D& P)
{
  const PkSurface& s = face->GetSurface();
  double u = 0, v = 0;
  s.NearPointProjection(P, u, v);
  PkVector3D n;
  s.Normal(u, v, n);
  if (!face->IsSameSense())
    n.Invert();
  return n;
}

}  // namespace

// ---- TAOfFace ---------------------------------------------------------------------------------

TAOfFace::TAOfFace(const PkSolid* Solid) : TAOfFace()
{
  // Kept is not given the body here, so the caller must keep Solid alive while these faces are in
  // use.
  if (!Solid || !Solid->GetShell())
    return;
  for (std::size_t i = 0; i < Solid->GetFacesCount(); ++i)
    Add(Solid->GetFace(i));
}

TAOfFace::TAOfFace(const TAOfFace& Other) : TAOfFace() { *this = Other; }

TAOfFace::~TAOfFace() = default;

TAOfFace& TAOfFace::operator=(const TAOfFace& Other)
{
  if (this != &Other) {
    TArrayOf<const PkFace*>::operator=(Other);
    // Stitched faces live in bodies held by Kept; copying the pointers alone would leave them
    // dangling once Other is gone.
    Kept = Other.Kept;
  }
  return *this;
}

// Appends to what the set already holds; nothing is cleared first.
void TAOfFace::Init(const RPArray<const PkFace>& Faces)
{
  for (const PkFace* f : Faces)
    Add(f);
}

Boolean TAOfFace::IsPlanar() const
{
  // An empty set does not count as planar, nor does one with a null entry. Each face is tested by
  // itself, so planar faces in different planes still give true.
  if (Count == 0)
    return false;
  for (Integer i = 0; i < Count; ++i)
    if (!FArray[i] || !FArray[i]->IsPlanar(1e-8))
      return false;
  return true;
}

// Positions count from 1, leaving 0 for "not found": the face at FArray[2] gives 3.
Integer TAOfFace::PositionOf(const PkFace* F) const
{
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] == F)
      return i + 1;
  return 0;
}

Boolean TAOfFace::MakeStich(TAOfFace& Result) const
{
  Result.Clear();
  Result.Kept.Clear();
  // One sheet body of a copy of every face.
  const PkSNameMaker names;
  RPArray<PkSolid> sheets;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    PkFace* copy = FArray[i]->DataDuplicate();
    PkSolid* sheet = nullptr;
    if (SurfaceShell(copy->GetSurface(), names, sheet) == rt_Success && sheet) {
      sheet->AddRef();
      sheets.Add(sheet);
    }
    copy->AddRef();
    PkRefItem::DropRef(copy);  // the sheet holds a face of its own
  }
  PkSolid* stitched = nullptr;
  if (sheets.Count() == 1) {
    stitched = sheets[0];
  } else if (sheets.Count() > 1) {
    const PkShellStitchParams params(names, 0.001, false, false);
    PkSolid* body = nullptr;
    StitchShells(sheets, params, body);
    stitched = body;
  }
  // Must come before the sheets are dropped: with a single sheet, the stitched body is that very
  // sheet.
  if (stitched)
    Result.Kept.Keep(stitched);
  for (PkSolid* sheet : sheets)
    PkRefItem::DropRef(sheet);
  // On this failure Result holds no faces, as they are added only below.
  if (!stitched || !stitched->GetShell())
    return false;
  for (std::size_t i = 0; i < stitched->GetFacesCount(); ++i)
    Result.Add(stitched->GetFace(i));
  return true;
}

void TAOfFace::GetGabaryt(TCube3D& Box) const
{
  Box = TCube3D();
  if (Count == 0 || !FArray[0])
    return;
  PkCube box;
  FArray[0]->GetSurface().CalculateGabarit(box);
  for (Integer i = 1; i < Count; ++i)
    if (FArray[i])
      FArray[i]->GetSurface().AddYourGabaritTo(box);
  Box.Min = TPoint3D(box.pmin.x, box.pmin.y, box.pmin.z);
  Box.Max = TPoint3D(box.pmax.x, box.pmax.y, box.pmax.z);
}

void TAOfFace::GetSumNormals(TVector3D& V) const
{
  PkVector3D sum;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    PkFloatGrid grid;
    CalculateGrid(*FArray[i], PkStepData(ist_MetricStep, 2.0), grid, false, false, false, true);
    // Every grid normal weighs the same, whatever area it stands for, so a finely meshed face
    // pulls the sum harder than a coarse one.
    for (std::size_t k = 0; k < grid.NormalsCount(); ++k) {
      PkVector3D n;
      grid.GetNormal(k, n);
      sum += n;
    }
  }
  V = TVector3D(sum.x, sum.y, sum.z);
  V.Normalize();
}

void TAOfFace::GetLinked(Integer Index, TArrayOf<bool>& Linked) const
{
  Linked.SetSize(Count, true);
  for (Integer i = 0; i < Count; ++i)
    Linked.Add(false);
  TArrayOf<bool> excluded(Count > 0 ? Count : 1, 16);
  for (Integer i = 0; i < Count; ++i)
    excluded.Add(false);
  SelectLinked(Index, *this, Linked, excluded);
}

void TAOfFace::SelectLinked(Integer Index, const TAOfFace& Faces, TArrayOf<bool>& Linked,
                            const TArrayOf<bool>& Excluded) const
{
  // An index out of range leaves Linked as it was given.
  if (Index < 0 || Index >= Faces.Count || Index >= Linked.Count)
    return;
  // Depth first without recursion: a large set must not exhaust the stack.
  std::vector<Integer> stack{Index};
  Linked[Index] = true;
  while (!stack.empty()) {
    const Integer f = stack.back();
    stack.pop_back();
    for (Integer k = 0; k < Faces.Count && k < Linked.Count; ++k) {
      // The cheap tests go first, since GetLinkEdge lists and compares the edges of both faces.
      // Entries already true on entry are passed over and not searched from.
      if (k == f || Linked[k] || (k < Excluded.Count && Excluded[k]))
        continue;
      if (GetLinkEdge(Faces[f], Faces[k], 0)) {
        // Marking on push lets a face enter the stack only once, which ends the loop. If 0 meets
        // 1, 1 meets 2 and 3 stands apart, Index 0 marks 0, 1 and 2.
        Linked[k] = true;
        stack.push_back(k);
      }
    }
  }
}

// ---- Curves -----------------------------------------------------------------------------------

Boolean EquCurve3D(const PkCurve3D* C1, const PkCurve3D* C2)
{
  if (!C1 || !C2 || C1->IsA() != C2->IsA())
    return false;
  if (std::fabs(C1->GetMetricLength() - C2->GetMetricLength()) > 1e-4)
    return false;
  const PkCube b1 = C1->GetGabarit(), b2 = C2->GetGabarit();
  if (!Close(b1.pmin, b2.pmin, 1e-4) || !Close(b1.pmax, b2.pmax, 1e-4))
    return false;
  // A closed curve may start anywhere on its round, so end points say nothing; radius, centre and
  // axis are compared instead. One that yields no circle axis matches nothing.
  if (C1->IsClosed() && C2->IsClosed()) {
    if (std::fabs(C1->GetRadius(1e-7) - C2->GetRadius(1e-7)) > 1e-4)
      return false;
    PkAxis3D a1, a2;
    if (!C1->GetCircleAxis(a1) || !C2->GetCircleAxis(a2))
      return false;
    return Close(a1.GetOrigin(), a2.GetOrigin(), Math::region) && a1.Colinear(a2, Math::angleRegion);
  }
  const PkCartPoint3D s1 = C1->PointOn(C1->GetTMin()), e1 = C1->PointOn(C1->GetTMax());
  const PkCartPoint3D s2 = C2->PointOn(C2->GetTMin()), e2 = C2->PointOn(C2->GetTMax());
  const PkCartPoint3D m1 = C1->PointOn((C1->GetTMin() + C1->GetTMax()) * 0.5);
  const PkCartPoint3D m2 = C2->PointOn((C2->GetTMin() + C2->GetTMax()) * 0.5);
  if (!Close(m1, m2, Math::region))
    return false;
  // Direction does not matter: a curve equals its reverse.
  return (Close(s1, s2, Math::region) && Close(e1, e2, Math::region)) ||
         (Close(s1, e2, Math::region) && Close(e1, s2, Math::region));
}

TAOfCurve3D::TAOfCurve3D(const RPArray<PkCurve3D>& Curves) : TAOfCurve3D(256, 256)
{
  for (PkCurve3D* c : Curves)
    Add(c);
}

// Stores duplicates, unlike the constructor, which adds the given pointers themselves. Null curves
// are reported and skipped, so the array can end up shorter than Curves.
void TAOfCurve3D::Set(const RPArray<PkCurve3D>& Curves)
{
  Clear();
  for (PkCurve3D* c : Curves) {
    if (!c) {
      Messager.LiftBox(TString("Думати!"), TMessager::toAlways);
      continue;
    }
    Add(c->Duplicate());
  }
}

Boolean TAOfCurve3D::Exist(const PkCurve3D* C) const
{
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] && EquCurve3D(FArray[i], C))
      return true;
  return false;
}

// ---- Faces meeting ----------------------------------------------------------------------------

PkCurveEdge* GetLinkEdge(const PkFace* F1, const PkFace* F2, Integer Next)
{
  if (!F1 || !F2)
    return nullptr;
  RPArray<PkCurveEdge> edges1, edges2;
  F1->GetEdges(edges1);
  F2->GetEdges(edges2);
  // Next is an index into F1's edges, from which the search starts. To find further shared edges,
  // pass the index of the returned edge plus one; past the last edge the answer is null.
  if (edges1.empty() || edges2.empty() || Next < 0 || static_cast<std::size_t>(Next) >= edges1.Count())
    return nullptr;
  for (std::size_t i = static_cast<std::size_t>(Next); i < edges1.Count(); ++i) {
    PkCurveEdge* e1 = edges1[i];
    if (!e1)
      continue;
    for (PkCurveEdge* e2 : edges2)
      if (e2 && (EquEdge(e1, e2) || OverlapStraight(e1, e2)))
        return e1;
  }
  return nullptr;
}

Boolean isSmoothedLinked(const PkFace* F1, const PkFace* F2, const PkCurveEdge* Edge,
                         Boolean* isSmoothedIfReverseF2)
{
  if (!F1 || !F2 || !Edge)
    return false;
  const PkCurve3D* curve = Edge->GetSpaceCurve();
  if (!curve)
    return false;
  const PkCartPoint3D P = curve->PointOn((curve->GetTMin() + curve->GetTMax()) * 0.5);
  const PkVector3D n1 = NormalAt(F1, P), n2 = NormalAt(F2, P);
  const Real len2 = n2.Length2();
  // A zero normal has no direction, and the division below needs a length above zero.
  if (len2 <= 0)
    return false;
  // For unit normals this is the cosine of the angle between them, so the limit is about 31.8
  // degrees: 30 degrees gives 0.866 and is smooth, 35 gives 0.819 and is not.
  const bool smooth = (n1 * n2) / len2 > 0.85;
  // Normals nearly opposite, say a cosine of -0.95, would join smoothly once F2 is turned over.
  // The early returns above do not write the flag, so callers should set it beforehand.
  if (isSmoothedIfReverseF2)
    *isSmoothedIfReverseF2 = !smooth && (-n1 * n2) / len2 > 0.85;
  return smooth;
}

Boolean isSmoothedLinked(const PkFace* F1, const PkFace* F2, Boolean* isSmoothedIfReverseF2)
{
  if (!F1 || !F2)
    return false;
  RPArray<PkCurveEdge> edges1, edges2;
  F1->GetEdges(edges1);
  F2->GetEdges(edges2);
  if (edges1.empty() || edges2.empty())
    return false;
  for (PkCurveEdge* e1 : edges1)
    for (PkCurveEdge* e2 : edges2)
      if (EquEdge(e1, e2))
        return isSmoothedLinked(F1, F2, e1, isSmoothedIfReverseF2);
  return false;
}

}  // namespace P7K
