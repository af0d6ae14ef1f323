// Host edges, faces and vertices: equality tests, shared and smooth edges of
// faces, coordinate systems of planes and sketches, TEdge and TAOfEdge.
#include "Service/Z3D/drZelmar.h"

#include <cmath>

namespace drApi {

namespace {

/// Per-coordinate agreement within Eps.
Boolean Near(const TPoint3D& A, const TPoint3D& B, Real Eps)
{
  // The bound is inclusive and applies to each axis separately, so points that differ by Eps on
  // all three axes still agree, although they lie about 1.73 Eps apart.
  return std::fabs(A.x - B.x) <= Eps && std::fabs(A.y - B.y) <= Eps && std::fabs(A.z - B.z) <= Eps;
}

// A missing vertex yields a default-constructed point, so callers that must tell the two apart
// test the vertex first, as EquVertex does.
TPoint3D PointOf(const IVertexPtr& V)
{
  TPoint3D P;
  if (V)
    V->GetPoint(P.x, P.y, P.z);
  return P;
}

// The curve is used without a test; every caller checks it beforehand.
TPoint3D CurvePoint(const IMathCurve3DPtr& C, Real t)
{
  TPoint3D P;
  C->GetPoint(t, P.x, P.y, P.z);
  return P;
}

TCube3D CurveBox(const IMathCurve3DPtr& C)
{
  TCube3D B;
  C->GetGabarit(B.Min.x, B.Min.y, B.Min.z, B.Max.x, B.Max.y, B.Max.z);
  return B;
}

/// The samples min, min + d, min + 2d of a range, d half of it: the end of
/// the range is the third sample (a zero range gives the one sample min).
int SampleCount(Real D)
{
  return D > 0.0 ? 3 : 1;
}

/// The five form answers of a curve, in the host's order.
void Forms(const IMathCurve3DPtr& C, Boolean F[5])
{
  F[0] = C->IsLineSeg();
  F[1] = C->IsCircleOrArc();
  F[2] = C->IsEllipse();
  F[3] = C->IsNurbs();
  F[4] = C->IsOther();
}

/// The edges of a face in the host's order, as edge pointers.
std::vector<IEdgePtr> EdgesOf(const IFacePtr& F)
{
  std::vector<IEdgePtr> r;
  Copy(GetObjects(IModelObjectPtr(F), zrapi::o3d_edge), r);
  return r;
}

}  // namespace

Boolean EquVertex(const IVertexPtr& V1, const IVertexPtr& V2, Real Eps)
{
  if (!V1 || !V2)
    return false;
  return Near(PointOf(V1), PointOf(V2), Eps);
}

// Compares geometry, not identity, so edges taken from two different faces or bodies can match.
// The cheap tests on box, length and form come first, and the curves are sampled only when all of
// them pass.
Boolean EquEdge(const IEdgePtr& E1, const IEdgePtr& E2, Real Eps)
{
  if (!E1 || !E2)
    return false;
  const IMathCurve3DPtr C1 = E1->GetCurve(), C2 = E2->GetCurve();
  if (!C1 || !C2)
    return false;
  if (!CurveBox(C1).IsCommon(CurveBox(C2), Eps))
    return false;
  // The length tolerance is fixed and does not follow Eps: with Eps 0.001, lengths 10 and 10.00001
  // already make the edges different.
  if (std::fabs(E1->GetLength(1) - E2->GetLength(1)) > 2e-6)
    return false;
  Boolean F1[5], F2[5];
  Forms(C1, F1);
  Boolean any = false, common = false;
  for (Boolean f : F1)
    any = any || f;
  // The forms must share at least one yes. A first curve that answers no to all five skips this
  // test and is judged by its sample points.
  if (any) {
    Forms(C2, F2);
    for (int i = 0; i < 5; ++i)
      common = common || (F1[i] && F2[i]);
    if (!common)
      return false;
  }
  const Real min1 = C1->GetParamMin(), max1 = C1->GetParamMax();
  const Real min2 = C2->GetParamMin(), max2 = C2->GetParamMax();
  if (min1 > max1)
    return true;
  // Each curve is stepped by half of its own range, so equal shapes with different parameter
  // ranges still match. Ranges 0..10 and 2..6 give d1 = 5 and d2 = 2, which pairs 0, 5, 10 with 2,
  // 4, 6.
  const Real d1 = (min1 + max1) / 2 - min1, d2 = (min2 + max2) / 2 - min2;
  const int n = SampleCount(d1);
  Boolean same = true;
  for (int k = 0; k < n && same; ++k)
    same = Near(CurvePoint(C1, min1 + k * d1), CurvePoint(C2, min2 + k * d2), Eps);
  if (same)
    return true;
  // The second curve may run the other way, so it is now walked back from its end: in the example
  // above, 0, 5, 10 are paired with 6, 4, 2.
  for (int k = 0; k < n; ++k)
    if (!Near(CurvePoint(C1, min1 + k * d1), CurvePoint(C2, max2 - k * d2), Eps))
      return false;
  return true;
}

// Eps bounds the area difference and is passed on to EquEdge, while the corners of the surface
// boxes must agree within a fixed 1e-5.
Boolean EquFace(const IFacePtr& F1, const IFacePtr& F2, Real Eps)
{
  if (!F1 || !F2)
    return false;
  if (std::fabs(F1->GetArea(1) - F2->GetArea(1)) > Eps)
    return false;
  TCube3D B1, B2;
  if (!GetGabaryt(F1->GetSurface(), B1) || !GetGabaryt(F2->GetSurface(), B2))
    return false;
  if (!Near(B1.Min, B2.Min, 1e-5) || !Near(B1.Max, B2.Max, 1e-5))
    return false;
  const std::vector<IEdgePtr> EC1 = EdgesOf(F1), EC2 = EdgesOf(F2);
  if (EC1.size() != EC2.size())
    return false;
  // Edges are compared position by position, so both faces must list them in the same order. Two
  // faces without edges are equal on area and box alone.
  for (std::size_t i = 0; i < EC1.size(); ++i)
    if (!EquEdge(EC1[i], EC2[i], Eps))
      return false;
  return true;
}

// The height is compared with that of the curve's own start, so an edge in any plane parallel to
// XOY passes, not just one at z = 0.
Boolean EdgeInPlaneXOY(const IEdgePtr& Edge)
{
  const IMathCurve3DPtr C = Edge ? Edge->GetCurve() : nullptr;
  if (!C)
    return false;
  const Real min = C->GetParamMin(), max = C->GetParamMax();
  const Real Z = CurvePoint(C, min).z;
  const Real dt = (max - min) * 0.25;
  if (dt <= 0.0)
    return true;
  // Quarters of the range; the end is the fourth.
  for (int k = 1; k <= 4; ++k)
    if (std::fabs(CurvePoint(C, k < 4 ? min + k * dt : max).z - Z) > 2e-6)
      return false;
  return true;
}

Boolean EdgeInPlaneZ(const IEdgePtr& Edge, Real Z)
{
  const IMathCurve3DPtr C = Edge ? Edge->GetCurve() : nullptr;
  if (!C)
    return false;
  const Real min = C->GetParamMin(), max = C->GetParamMax();
  for (Real t : {min, (min + max) / 2, max})
    if (std::fabs(CurvePoint(C, t).z - Z) > 1e-4)
      return false;
  return true;
}

void GetCurvePoint3D(const IEdgePtr& Edge, Real t, TPoint3D& Result)
{
  const IMathCurve3DPtr C = Edge ? Edge->GetCurve() : nullptr;
  if (!C)
    return;
  const Real min = C->GetParamMin(), max = C->GetParamMax();
  Result = CurvePoint(C, min + (max - min) * t);
}

Boolean GetGabaryt(const IMathSurface3DPtr& S, TCube3D& G)
{
  if (!S)
    return false;
  S->GetGabarit(G.Min.x, G.Min.y, G.Min.z, G.Max.x, G.Max.y, G.Max.z);
  return true;
}

// The edge returned belongs to F1, never to F2. Next is the index in F1's edge list where the
// search starts, so a caller can continue past an earlier hit; a negative value counts as 0.
IEdgePtr GetLinkEdge(const IFacePtr& F1, const IFacePtr& F2, Integer Next)
{
  if (!F1 || !F2)
    return nullptr;
  TCube3D S1, S2;
  if (!GetGabaryt(F1->GetSurface(), S1) || !GetGabaryt(F2->GetSurface(), S2))
    return nullptr;
  if (!S1.IsCommon(S2, 0.1))
    return nullptr;
  const std::vector<IEdgePtr> EC1 = EdgesOf(F1), EC2 = EdgesOf(F2);
  if (EC1.empty() || EC2.empty())
    return nullptr;
  for (std::size_t i = Next < 0 ? 0 : static_cast<std::size_t>(Next); i < EC1.size(); ++i) {
    const IEdgePtr& EI = EC1[i];
    for (const IEdgePtr& EJ : EC2) {
      if (EquEdge(EI, EJ, 0.001))
        return EI;
      // Edges that are not equal can still link the faces when both are straight and overlap on
      // one line, as when a long edge lies along a shorter one.
      if (!EI || !EJ || !EI->IsStraight() || !EJ->IsStraight())
        continue;
      const TEdge TEI(EI), TEJ(EJ);
      TVector3D VI(TEI.P0, TEI.P1), VJ(TEJ.P0, TEJ.P1);
      VI.Normalize();
      VJ.Normalize();
      // Neighbouring faces may run along the common line in opposite directions, so the reversed
      // direction is accepted too.
      const TVector3D RJ(-VJ.x, -VJ.y, -VJ.z);
      if (!Near(VI, VJ, 1e-5) && !Near(VI, RJ, 1e-5))
        continue;
      const TPlacement3D line(TEI.P0, VI);
      TPoint3D on;
      line.PointProjection(TEJ.P0, on);
      // Parallel directions are not enough: the projected point has to fall on TEI.P0, which drops
      // parallel edges lying beside each other.
      if (!Near(on, TEI.P0, 1e-5))
        continue;
      const TCube3D CI(TEI.P0, TEI.P1), CJ(TEJ.P0, TEJ.P1);
      // Segments on the same line but apart from each other do not link the faces; their boxes
      // must meet within 0.1.
      if (CJ.IsCommon(CI, 0.1))
        return EI;
    }
  }
  return nullptr;
}

// Takes the first edge the faces share and compares their normals at its middle. Further shared
// edges are not examined.
Boolean isSmoothedLinked(const IFacePtr& F1, const IFacePtr& F2)
{
  if (!F1 || !F2)
    return false;
  // The faces' own edge lists: the feature that made a face would list the
  // edges of all its bodies, where every edge pairs with itself.
  const std::vector<IEdgePtr> EC1 = EdgesOf(F1), EC2 = EdgesOf(F2);
  if (EC1.empty() || EC2.empty())
    return false;
  IEdgePtr EI;
  for (std::size_t i = 0; i < EC1.size() && !EI; ++i)
    for (const IEdgePtr& EJ : EC2)
      if (EquEdge(EC1[i], EJ, 0.001)) {
        EI = EC1[i];
        break;
      }
  if (!EI)
    return false;
  const IMathCurve3DPtr CI = EI->GetCurve();
  if (!CI)
    return false;
  const TPoint3D P = CurvePoint(CI, (CI->GetParamMin() + CI->GetParamMax()) / 2);
  const IMathSurface3DPtr SI = F1->GetSurface(), SJ = F2->GetSurface();
  if (!SI || !SJ)
    return false;
  auto normal = [&P](const IMathSurface3DPtr& S, const IFacePtr& F) {
    Real u = 0.0, v = 0.0;
    S->GetParamUV(P.x, P.y, P.z, u, v, 0);
    TVector3D N;
    S->GetNormal(u, v, N.x, N.y, N.z);
    // The surface normal ignores which side of the face is outside, so it is turned for a reversed
    // face before the two are compared.
    if (!F->GetOrientation())
      N.Reverse();
    return N;
  };
  const TVector3D NI = normal(SI, F1), NJ = normal(SJ, F2);
  const Real lengths = NI.Len() * NJ.Len();
  if (lengths <= 0.0)
    return false;
  // The quotient is the cosine of the angle between the normals, and 0.85 is about 31.8 degrees:
  // 30 degrees (0.866) counts as smooth, 35 degrees (0.819) does not.
  return (NI * NJ) / lengths > 0.85;
}

Boolean ExistEdge(const IFacePtr& F, const IEdgePtr& E)
{
  for (const IEdgePtr& EI : EdgesOf(F))
    if (EquEdge(EI, E, 0.001))
      return true;
  return false;
}

// Result is written only on success, so a caller's placement survives a surface that is not planar
// or has no placement.
Boolean GetPlacement3D(const IMathSurface3DPtr& fromSurface, TPlacement3D& Result)
{
  if (!fromSurface || !fromSurface->IsPlanar())
    return false;
  const zrapi::IPlacement3DPtr place = fromSurface->GetPlacement();
  if (!place)
    return false;
  TPoint3D PO;
  TVector3D PX, PY;
  place->GetOrigin(PO.x, PO.y, PO.z);
  place->GetAxis(zrapi::o3d_axisOX, PX.x, PX.y, PX.z);
  place->GetAxis(zrapi::o3d_axisOY, PY.x, PY.y, PY.z);
  Result.Set(PO, PX, PY);
  return true;
}

Boolean GetPlacement3D(const zrapi::ISketchPtr& Sketch, TPlacement3D& Placement)
{
  if (!Sketch)
    return false;
  const zrapi::IPlane3DPtr plane(Sketch->GetPlaneObject());
  if (!plane)
    return false;
  return GetPlacement3D(plane->GetSurface(), Placement);
}

// TEdge ----------------------------------------------------------------------------------------

TEdge::TEdge(const IEdgePtr& E) : Edge(E)
{
  // Only the vertices are read here. Curve and the values derived from it are filled by
  // EvaluateCurve, and until then GetTangent and PointOn leave their results untouched.
  ReadVertices();
}

TEdge::~TEdge()
{
  Curve = nullptr;
  V1 = nullptr;
  V0 = nullptr;
  Edge = nullptr;
}

void TEdge::ReadVertices()
{
  if (!Edge)
    return;
  V0 = Edge->GetVertex(true);
  V1 = Edge->GetVertex(false);
  if (V0)
    P0 = PointOf(V0);
  if (V1)
    P1 = PointOf(V1);
}

void TEdge::Set(const IEdgePtr& E)
{
  if (!zrapi::IsSameObject(Edge, E))
    Edge = E;
  if (!Edge)
    return;
  ReadVertices();
  // An edge without a start vertex, such as a closed one may be, takes its end points from the
  // ends of the curve's range instead.
  if (!V0)
    EvaluateCurve();
}

// Overwrites P0 and P1 with the curve's end points, replacing those read from the vertices.
void TEdge::EvaluateCurve()
{
  if (!Edge)
    return;
  const IMathCurve3DPtr C = Edge->GetCurve();
  if (!zrapi::IsSameObject(Curve, C))
    Curve = C;
  if (!Curve)
    return;
  t0 = Curve->GetParamMin();
  t1 = Curve->GetParamMax();
  P0 = CurvePoint(Curve, t0);
  P1 = CurvePoint(Curve, t1);
  CurveDirection = t1 > t0;
  Length = Curve->GetLength(1);
}

void TEdge::GetTangent(Boolean Vertex, TVector3D& Result) const
{
  if (!Curve)
    return;
  // True selects the t1 end here, whereas in ReadVertices GetVertex(true) supplies V0, the other
  // end.
  const Real t = Vertex ? t1 : t0;
  Curve->GetTangent(t, Result.x, Result.y, Result.z);
  if (std::fabs(t - GetTMax()) <= 2e-6)
    Result.Reverse();
}

void TEdge::PointOn(Real t, TPoint3D& P) const
{
  if (Curve)
    P = CurvePoint(Curve, t);
}

Boolean TEdge::IsStraight() const
{
  return Edge && Edge->IsStraight();
}

// The end-to-end vectors are not normalized, so a match means parallel or opposite and of equal
// length; the position of the edges is not compared.
Boolean TEdge::IsColinear(const TEdge& E) const
{
  if (!IsStraight() || !E.IsStraight())
    return false;
  const TVector3D A(P0, P1), B(E.P0, E.P1);
  const TVector3D RB(-B.x, -B.y, -B.z);
  return Near(A, B, 1e-5) || Near(A, RB, 1e-5);
}

// TAOfEdge -------------------------------------------------------------------------------------

TAOfEdge::TAOfEdge(const IFacePtr& F) : TAOfEdge()
{
  if (!F)
    return;
  for (const IEdgePtr& E : EdgesOf(F))
    Add(E);
}

TAOfEdge::TAOfEdge(const TVOfMO& EC) : TAOfEdge()
{
  ReserveSize(static_cast<Integer>(EC.size()));
  for (const IModelObjectPtr& O : EC)
    Add(IEdgePtr(O));
}

TAOfEdge::~TAOfEdge() = default;

void TAOfEdge::FreeMemory()
{
  TArrayOf<IEdgePtr>::FreeMemory();
}

// The match is geometric, so an edge of another body in the same place is found. Elements that are
// none never match.
Boolean TAOfEdge::Exist(const IEdgePtr& E) const
{
  if (!E)
    return false;
  for (Integer i = 0; i < Count; ++i)
    if (EquEdge(E, (*this)[i], 0.001))
      return true;
  return false;
}

// Returns 0 when no listed edge touches E, 1 when only E.P0 is touched, 2 when only E.P1 is, and 3
// when both are or E itself is listed. E must have its end points read beforehand.
UInteger TAOfEdge::ExistVertex(const TEdge& E) const
{
  if (!E.Edge)
    return 0;
  UInteger Result = 0;
  for (Integer i = 0; i < Count; ++i) {
    const IEdgePtr& L = (*this)[i];
    if (EquEdge(E.Edge, L, 0.001))
      return 3;
    const TEdge TL(L);
    if (Near(TL.P0, E.P0, 1e-5) || Near(TL.P1, E.P0, 1e-5)) {
      // The ends may be met by different edges: if an earlier one touched P1 (Result 2) and this
      // one touches P0, both are covered and the search can stop.
      if (Result == 2)
        return 3;
      Result = 1;
    }
    if (Near(TL.P0, E.P1, 1e-5) || Near(TL.P1, E.P1, 1e-5)) {
      if (Result == 1)
        return 3;
      Result = 2;
    }
  }
  return Result;
}

}  // namespace drApi
