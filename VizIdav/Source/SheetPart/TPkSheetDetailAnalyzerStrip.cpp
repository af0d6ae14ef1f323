// The analyser's strip model: the part's outline taken into the strip
// layout, the strip body built from the layout, and the stitching and
// cutting of strip bodies.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <vector>

const char* const TPkSheetDetailAnalyzer::StripModelName = "Модель полосы";

namespace {

/// Faces a split list holds one reference each on, dropped again.
void EmptyFaceList(PArray<PkFace>& Faces)
{
  while (Faces.Count() > 0)
    PkRefItem::DropRef(Faces.DetachInd(Faces.Count() - 1));
}

/// The faces of the body whose boxes come within 0.1 of the curves' box,
/// one reference each: the split looks only at faces the curves can reach,
/// where every face of a strip cut at many steps would cost it a search per
/// curve and face.
void FacesNearCurves(const PkSolid& Body, const RPArray<PkCurve3D>& Curves, PArray<PkFace>& Faces)
{
  PkCube reach;
  for (const PkCurve3D* c : Curves)
    if (c)
      reach |= c->GetGabarit();
  if (reach.IsEmpty())
    return;
  for (std::size_t i = 0; i < Body.GetFacesCount(); ++i) {
    PkFace* face = Body.GetFace(i);
    PkCube box;
    face->GetGabarit(box);
    if (box.Intersect(reach, 0.1)) {
      face->AddRef();
      Faces.Add(face);
    }
  }
}

/// Whether the edge is a seam between two planar faces of one plane (the
/// line a bend was developed along, a face split in two): the material goes
/// on across it, so it is no edge of the part's outline.
Boolean IsSeamInPlane(const PkCurveEdge& E)
{
  const PkFace* a = E.GetFacePlus();
  const PkFace* b = E.GetFaceMinus();
  PkPlacement3D pa, pb;
  if (!a || !b || a == b || !a->IsPlanar(1e-8) || !b->IsPlanar(1e-8) || !a->GetPlanePlacement(pa) ||
      !b->GetPlanePlacement(pb))
    return false;
  const PkVector3D na = pa.GetAxisZ(), nb = pb.GetAxisZ();
  const PkVector3D c(na.y * nb.z - na.z * nb.y, na.z * nb.x - na.x * nb.z, na.x * nb.y - na.y * nb.x);
  return c.x * c.x + c.y * c.y + c.z * c.z <= 1e-12;
}

/// The edges of `Edges` that bound the part's material: all but the seams
/// between faces of one plane.
TArrayOf<P7K::TEdge> OutlineEdges(const TArrayOf<P7K::TEdge>& Edges)
{
  TArrayOf<P7K::TEdge> r(Edges.Count + 1, 8);
  for (Integer k = 0; k < Edges.Count; ++k)
    if (!Edges[k].Edge || !IsSeamInPlane(*Edges[k].Edge))
      r.Add(Edges[k]);
  return r;
}

/// Releases the curves and sets their entries to null.
void ReleaseCurves(RPArray<PkCurve3D>& Curves)
{
  for (std::size_t k = 0; k < Curves.Count(); ++k) {
    if (Curves[k])
      Curves[k]->Release();
    Curves[k] = nullptr;
  }
}

}  // namespace

P7K::TModelerP7K& TPkSheetDetailAnalyzer::Modeler() const
{
  if (!M)
    const_cast<TReferenceOf<P7K::TModelerP7K>&>(M).Assign(new P7K::TModelerP7K(), true);
  return *M;
}

void TPkSheetDetailAnalyzer::PlaceMtr(Integer I, Integer J, const Real& dZ, TMtr3D& T) const
{
  // From the last transformation step itself, so no shift along the steps.
  PlaceDetails.GetCopyMtr(I, PlaceDetails.CountStepTransformation - 1, J, T, 0);
  if (dZ != 0) {
    TMtr3D lift;
    T.Multiply(lift.IdentityMove(0, 0, dZ));
  }
}

Boolean TPkSheetDetailAnalyzer::InitStrip(PkSolid* Solid)
{
  if (!LoadGeometry(Solid, true))
    return false;
  const Integer last = LastStep();
  TArrayOf<bool> a(aDSurface.Count, 8);
  GetTStep(last, a);
  for (Integer i = 0; i < aDSurface.Count; ++i)
    aDSurface[i].Exluded = !a[i];
  TGImage image;
  if (isPlanarDetail(a)) {
    if (!GetBoundaryEdge(PlaceDetails))
      return false;
    PlaceDetails.CountStepTransformation = last;
    PlaceDetails.Make1Det(image);
    PlaceDetails.EvalStrip();
    return true;
  }
  PlaceDetails.CountStepTransformation = last;
  PlaceDetails.SetBlank();
  GetBoundaryEdgeGabaryt(PlaceDetails);
  PlaceDetails.Make1Det(image);
  PlaceDetails.X = PlaceDetails.CountStepTransformation * StepTransformation;
  PlaceDetails.Y = 0;
  PlaceDetails.Angle = 0;
  PlaceDetails.EvalStrip();
  return true;
}

Boolean TPkSheetDetailAnalyzer::GetBoundaryEdge(TPlaceDetails& PD)
{
  std::vector<P7K::TEdge> edges;
  std::vector<Integer> uses;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    DataSurface& d = aDSurface[i];
    if (d.Exluded || !d.Face)
      continue;
    d.Exluded = true;
    RPArray<PkCurveEdge> faceEdges;
    d.Face->GetEdges(faceEdges);
    for (PkCurveEdge* e : faceEdges) {
      P7K::TEdge edge;
      edge.SetOnly(e);
      std::size_t k = 0;
      while (k < edges.size() && !(edges[k] == edge))
        ++k;
      if (k < edges.size()) {
        ++uses[k];
      } else {
        edges.push_back(edge);
        uses.push_back(1);
      }
    }
  }
  // A closed body has no edge of one face only: its outline would be empty,
  // and a layout of a part of size 0 is no layout.
  Boolean outline = false;
  for (Integer u : uses)
    outline = outline || u == 1;
  if (!outline)
    return false;

  PD.AEdge.Clear();
  for (const P7K::TEdge& e : edges)
    PD.AEdge.Add(e);
  PD.AEdge[0].EvaluateVertex();
  PlaceDetails.DeltaZ = PD.AEdge[0].P0.z;
  PD.Detail.Clear();
  for (Integer k = 0; k < PD.AEdge.Count; ++k) {
    if (uses[static_cast<std::size_t>(k)] != 1)
      continue;
    P7K::TEdge& e = PD.AEdge[k];
    e.EvaluateVertex();
    e.EvaluateCurve();
    e.AddProjectionOnXOYto(PD.Detail);
  }
  return true;
}

Boolean TPkSheetDetailAnalyzer::GetBoundaryEdgeGabaryt(TPlaceDetails& PD)
{
  PD.AEdge.Clear();
  TCube3D box(TPoint3D(0, 0, 0), TPoint3D(0, 0, 0));
  Boolean first = true;
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    DataSurface& d = aDSurface[i];
    if (d.Exluded)
      continue;
    d.Exluded = true;
    if (first)
      box = d.Gabaryt;
    else
      box.Add(d.Gabaryt);
    first = false;
  }
  PD.Detail.Clear();
  P7K::TModelerP7K& m = Modeler();
  m.SetOutput(&PD.Detail);
  m.drRectAngle(box.Min.x, box.Min.y, box.Max.x, box.Max.y, 1);
  m.SetOutput(nullptr);
  return true;
}

void TPkSheetDetailAnalyzer::CreateCurvesEdges(TArrayOf<P7K::TEdge>& AEdge, RPArray<PkCurve3D>& Curves, Integer Step,
                                               const Real& dZ) const
{
  const TPlaceDetails& pd = PlaceDetails;
  for (Integer i = 0; i < pd.APositionDets.Count; ++i)
    for (Integer j = 0; j <= pd.CountViewStep; ++j) {
      if (Step >= 0 && j != Step)
        continue;
      TMtr3D t;
      PlaceMtr(i, j, dZ, t);
      PkMatrix3D m;
      t.toPkMatrix3D(m);
      for (Integer k = 0; k < AEdge.Count; ++k) {
        const PkCurveEdge* e = AEdge[k].Edge;
        const PkCurve3D* c = e ? e->GetSpaceCurve() : nullptr;
        PkCurve3D* copy = c ? c->Duplicate() : nullptr;
        if (!copy)
          continue;
        copy->Transform(m);
        Curves.Add(copy);
      }
    }
}

void TPkSheetDetailAnalyzer::CreateStripWF(PkWireFrame& Result, SimpleName*) const
{
  RPArray<PkCurve3D> curves;
  TArrayOf<P7K::TEdge>& edges = const_cast<TArrayOf<P7K::TEdge>&>(PlaceDetails.AEdge);
  for (Integer j = 0; j < PlaceDetails.CountViewStep; ++j)
    CreateCurvesEdges(edges, curves, j, 0);
  for (PkCurve3D* c : curves)
    Result.AddEdge(*c, false);
  ReleaseCurves(curves);
  curves.Flush();
}

PkSolid* TPkSheetDetailAnalyzer::CreateStrip(PkSolid* Flatten, const Boolean StripSolid)
{
  PlaceDetails.EvalStrip();
  P7K::TModelerP7K& m = Modeler();
  PkSolid* r = nullptr;
  // A flat part's blank is cut out of a sheet as a strip's blanks are.
  if (!PlaceDetails.IsBlank() || PlaceDetails.IsSheetBlank()) {
    const Boolean bothFaces = Version >= 79;
    r = PlaceDetails.drStrip(m, bothFaces ? -DetailThickness : 0);
    if (!r)
      return nullptr;
    TPkSheetDetailAnalyzer local;
    local.Version = Version;
    local.M.Assign(m);
    local.NameAttr_Step = NameAttr_Step;
    local.NameAttr_TSColor = NameAttr_TSColor;
    PArray<PkFace> faces(512, 512, false);
    RPArray<PkCurve3D> curves(512, 512);
    // The blanks' outlines split the strip's faces; a strip of an earlier
    // version keeps the seams of the developed part's faces as well.
    TArrayOf<P7K::TEdge> edges = Version >= VersionStripSplitByOutline ? OutlineEdges(PlaceDetails.AEdge)
                                                                      : PlaceDetails.AEdge;
    for (Integer j = 0; j < PlaceDetails.CountViewStep; ++j) {
      // Only the older strip looks its right face up in the analysed faces;
      // the newer one splits the faces near the curves, and needs no table
      // of every face at every station.
      if (bothFaces ? !r->GetShell() || r->GetFacesCount() == 0 : !local.LoadGeometry(r, false))
        break;
      CreateCurvesEdges(edges, curves, j, 0);
      if (bothFaces) {
        CreateCurvesEdges(edges, curves, j, -DetailThickness);
        FacesNearCurves(*r, curves, faces);
      } else {
        PkFace* right = local.aDSurface[local.IndexRightSurface()].Face;
        right->AddRef();
        faces.Add(right);
      }
      PkSolid* rs = curves.empty() ? nullptr : m.drSplit(r, cm_Copy, faces, curves);
      EmptyFaceList(faces);
      // The split works on copies of the curves.
      ReleaseCurves(curves);
      curves.Flush();
      if (rs && rs != r) {
        local.LoadGeometry(nullptr, false);
        m.DeleteItem(r);
        r = rs;
      }
    }
  } else {
    r = m.Duplicate(Flatten, m.GetMainName(), 0);
    if (!r)
      return nullptr;
    for (Integer i = 0; i < PlaceDetails.APositionDets.Count; ++i) {
      TMtr3D t;
      PlaceMtr(i, 0, 0, t);
      PkMatrix3D pm;
      t.toPkMatrix3D(pm);
      r->Transform(pm);
    }
  }
  SetAttrStep(r, -2);
  if (StripSolid && Version <= 78) {
    PkSolid* rt = m.drMadeThickness2(r, cm_Copy, true, DetailThickness);
    if (rt && rt != r) {
      m.DeleteItem(r);
      r = rt;
    }
    P7K::SetAttrInteger(r, NameAttr_Step, -2);
  }
  P7K::SetAttrName(r, TString(StripModelName), TString(StripModelName), TString(""));
  return r;
}

PkSolid* TPkSheetDetailAnalyzer::drStitchStrip(RPArray<PkSolid>& Solids, const Real& P)
{
  P7K::TModelerP7K& m = Modeler();
  PkSolid* r = m.drStitch(Solids, true, P);
  if (!r)
    r = m.drStitch(Solids, false, P);
  if (!r)
    return nullptr;
  SetAttrStep(r, -2);
  P7K::SetAttrName(r, TString(StripModelName), TString(StripModelName), TString(""));
  return r;
}

PkSolid* TPkSheetDetailAnalyzer::drCutOfftheStrip(PkSolid* Strip, RPArray<PkCurve3D>& SplitCurves) const
{
  P7K::TModelerP7K& m = Modeler();
  PArray<PkFace> faces(64, 64, false);
  PkSolid* s = Strip && !SplitCurves.empty() ? m.drSplit(Strip, cm_Copy, faces, SplitCurves) : nullptr;
  EmptyFaceList(faces);
  const Boolean split = s && m.getResult() == rt_Success;

  PkSolid* result = nullptr;
  {
    TPkSheetDetailAnalyzer local;
    local.Version = Version;
    local.M.Assign(m);
    local.NameAttr_Step = NameAttr_Step;
    local.NameAttr_TSColor = NameAttr_TSColor;
    if (local.LoadGeometry(split ? s : Strip, false)) {
      const Integer left = local.IndexLeftSurface();
      local.UnSelectAll();
      local.UnExcludedAll();
      for (PkCurve3D* c : SplitCurves)
        if (c)
          local.AExludedCurve3D.Add(c);
      local.SelectLinkedSurface(left);
      TArrayOf<bool> a(local.aDSurface.Count, 8);
      local.GetSelect(a);
      result = local.drCopy(a, false);
      local.AExludedCurve3D.Clear();
    }
  }
  if (s && s != Strip)
    m.DeleteItem(s);
  ReleaseCurves(SplitCurves);
  return result;
}
