// Host edges, faces and vertices read through the host's programming
// interface: equality of host geometry with explicit tolerances, shared and
// smoothly joined edges of faces, coordinate systems of planes and
// sketches, the cached host edge TEdge and the edge list TAOfEdge; and the
// shortcuts onto the host-API modeler drApi::MA. Lengths in mm.
#pragma once

#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/ModelerApi/drZelmar.h"

#include "platform/zrapi/Model.h"
#include "platform/zrapi/Topology.h"

namespace drApi {

using zrapi::IEdgePtr;
using zrapi::IFacePtr;
using zrapi::IMathCurve3DPtr;
using zrapi::IMathSurface3DPtr;
using zrapi::IVertexPtr;

// Shortcuts onto MA -----------------------------------------------------------------------
// Each takes its own references to the host objects it is given, hands every
// argument unchanged to the operation of MA of the same name, answers its
// result and gives the references back.

/// MA.drGetUserData: the bytes stored under NameData in the document (tied
/// to Object when it is set).
Boolean drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVUI8& Data,
                      const IZelmarAPIObjectPtr& Object);
/// MA.drSetUserData: stores Data under NameData (tied to Object when set);
/// NeedSave saves the document.
Boolean drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVUI8& Data, Boolean NeedSave,
                      const IZelmarAPIObjectPtr& Object);
/// MA.drPlanePerpendEdgeVertex: an auxiliary plane square to Edge through
/// Point in the modeler's current part.
void drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point);
/// MA.drMate: a mate of kind MT (passed as it is) between O1 and O2.
Boolean drMate(MateConstraintType MT, const IModelObjectPtr& O1, const IModelObjectPtr& O2, Integer Direction,
               Integer Fixed, const Real& V, const Str& iExpresion);
/// MA.SetColor: colour and optical parameter of a model object.
void SetColor(const IModelObjectPtr& E, Integer Color, Real P);

// Equality and position of host geometry ----------------------------------------------------

/// The two vertex points agree within Eps in x, y and z; false for a
/// missing vertex.
Boolean EquVertex(const IVertexPtr& V1, const IVertexPtr& V2, Real Eps);
/// Same edge geometry: curve boxes overlapping within Eps, lengths within
/// 2e-6 whatever Eps is, a common curve form, and three samples along both
/// curves within Eps per coordinate, run the same or the opposite way.
Boolean EquEdge(const IEdgePtr& E1, const IEdgePtr& E2, Real Eps);
/// Same face geometry: areas within Eps, surface boxes equal within 1e-5,
/// and the edges equal (EquEdge with Eps) pairwise in the host's order.
Boolean EquFace(const IFacePtr& F1, const IFacePtr& F2, Real Eps);
/// The edge keeps one z along its length (five samples, 2e-6).
Boolean EdgeInPlaneXOY(const IEdgePtr& Edge);
/// The edge lies in the plane z = Z: its curve at its minimum, middle and
/// maximum parameter, within 1e-4.
Boolean EdgeInPlaneZ(const IEdgePtr& Edge, Real Z);
/// Result = the point of the edge's curve at the relative parameter t
/// (0 the start of its range, 1 the end); unchanged without a curve.
void GetCurvePoint3D(const IEdgePtr& Edge, Real t, TPoint3D& Result);
/// G = the surface's bounding box; false, G unchanged, for none.
Boolean GetGabaryt(const IMathSurface3DPtr& S, TCube3D& G);

/// D gets one entry per entry of S: S[I] asked for the interface To (none
/// when S[I] is none or lacks it).
template <class From, class To>
void Copy(const std::vector<From>& S, std::vector<To>& D)
{
  D.clear();
  D.reserve(S.size());
  for (const From& s : S)
    D.push_back(To(s));
}

/// The model objects of kind TO of the feature Obj's feature accessor gives
/// (the feature that made it), each as T; empty for none or no feature.
template <class T>
std::vector<T> GetObjects(const IModelObjectPtr& Obj, zrObj3dTypeEnum TO)
{
  std::vector<T> r;
  if (!Obj)
    return r;
  IFeaturePtr feature = Obj->GetParentFeature();
  if (feature)
    Copy(feature->GetSubObjects({TO}), r);
  return r;
}

/// The first edge of F1, from the position Next on in its edge list, that
/// F2 shares: an equal edge (EquEdge, 0.001) or a straight edge on the same
/// line as a straight edge of F2 overlapping it (boxes within 0.1). None
/// when the faces' surface boxes are more than 0.1 apart.
IEdgePtr GetLinkEdge(const IFacePtr& F1, const IFacePtr& F2, Integer Next);
/// The faces share an edge and their normals at its middle make an angle
/// whose cosine is above 0.85 (less than about 31.8 degrees).
Boolean isSmoothedLinked(const IFacePtr& F1, const IFacePtr& F2);
/// Some edge of F equals E (EquEdge, 0.001).
Boolean ExistEdge(const IFacePtr& F, const IEdgePtr& E);
/// The coordinate system of a planar surface (its placement's origin and X
/// and Y axes); false for none or a surface that is not planar.
Boolean GetPlacement3D(const IMathSurface3DPtr& fromSurface, TPlacement3D& Result);
/// The coordinate system of the construction plane a sketch lies on; false
/// for none and for a sketch on anything else (a face of a body).
Boolean GetPlacement3D(const zrapi::ISketchPtr& Sketch, TPlacement3D& Placement);

// One host edge -------------------------------------------------------------------------------

/// A host edge with its vertices, end points and, after EvaluateCurve, its
/// curve, parameter range and length.
class TEdge
{
public:
  /// Edge = E with its vertices and their points; the curve is not read.
  explicit TEdge(const IEdgePtr& E = nullptr);
  virtual ~TEdge();

  /// Takes E (kept when it is the same host object) with its vertices; an
  /// edge without a start vertex (a closed one) reads its curve at once.
  void Set(const IEdgePtr& E);
  /// Reads the curve: t0, t1 its minimum and maximum parameter, P0 and P1
  /// its points there, its length and direction.
  void EvaluateCurve();
  /// The tangent at t1 (Vertex true) or t0, turned to point into the edge
  /// at the larger end (2e-6 on the parameter).
  void GetTangent(Boolean Vertex, TVector3D& Result) const;
  Real GetTMin() const { return t0 < t1 ? t0 : t1; }
  Real GetTMax() const { return t0 < t1 ? t1 : t0; }
  /// The parameter step for pieces of about ValueStep mm.
  Real GetDt(Real ValueStep) const { return (GetTMax() - GetTMin()) / (Length / ValueStep); }
  void PointOn(Real t, TPoint3D& P) const;
  /// The host's straightness query; false without an edge.
  Boolean IsStraight() const;
  /// Both straight and the chords P1 - P0 equal or opposite within 1e-5.
  Boolean IsColinear(const TEdge& E) const;

  IEdgePtr Edge;
  IVertexPtr V0;
  IVertexPtr V1;
  IMathCurve3DPtr Curve;
  TPoint3D P0;
  TPoint3D P1;
  Real t0 = 0.0;
  Real t1 = 0.0;
  Real Length = 0.0;
  Boolean CurveDirection = false;

private:
  void ReadVertices();
};

/// A list of host edges.
class TAOfEdge : public TArrayOf<IEdgePtr>
{
public:
  TAOfEdge() : TArrayOf<IEdgePtr>(32, 32) {}
  /// The edges of F in the host's order; empty for none.
  explicit TAOfEdge(const IFacePtr& F);
  /// One entry per element of EC, as its edge view.
  explicit TAOfEdge(const TVOfMO& EC);
  ~TAOfEdge() override;
  void FreeMemory() override;

  /// Some entry equals E (EquEdge, 0.001); false for none.
  Boolean Exist(const IEdgePtr& E) const;
  /// Which ends of E the listed edges touch (1e-5): 0 none, 1 the start, 2
  /// the end, 3 both, or at once for an equal edge.
  UInteger ExistVertex(const TEdge& E) const;
};

}  // namespace drApi
