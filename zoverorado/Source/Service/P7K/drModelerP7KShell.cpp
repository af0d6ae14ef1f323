// The kernel modeler: sheets and shells (patches, ruled sheets, the sheet
// of a face, a solid of a face shell), thickening a sheet and stitching.
#include "Service/P7K/drModelerP7K.h"

#include <cmath>
#include <limits>

#include "Service/Core/TDebug.h"
#include "Service/P7K/drModelerP7KDebug.h"

#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkTopology.h"

namespace P7K {

using namespace ModelerDebug;

namespace {
// Holds kernel objects for the length of a call (one reference each).
template <class T>
class THeld
{
public:
  explicit THeld(std::initializer_list<T*> items)
  {
    for (T* p : items)
      Add(p);
  }
  THeld(const THeld&) = delete;
  THeld& operator=(const THeld&) = delete;
  ~THeld()
  {
    for (T* p : Items)
      p->DecRef();
  }
  void Add(T* p)
  {
    if (p) {
      p->AddRef();
      Items.push_back(p);
    }
  }

private:
  std::vector<T*> Items;
};

// Releases the patch curves made for a call.
void Drop(RPArray<PkPatchCurve>& curves)
{
  for (PkPatchCurve* c : curves)
    PkRefItem::DropRef(c);
  curves.clear();
}
}  // namespace

// Patches -------------------------------------------------------------------------------------------

PkSolid* TModelerP7K::drPatchShell(const RPArray<PkPatchCurve>& Curves)
{
  R3->ISolid = nullptr;
  if (Curves.empty())
    return nullptr;
  PkSolid* sheet = nullptr;
  {
    // The caller's curves are held for the call, so the parameters leave
    // them alive.
    THeld<PkPatchCurve> held({});
    for (PkPatchCurve* c : Curves)
      held.Add(c);
    PatchValues values;
    values.type = ts_none;
    values.checkSelfInt = false;
    values.mergeEdges = true;
    values.tolerantData = false;
    values.internalMatingType = pmt_None;
    const PkPatchShellParams params(Curves, values, NameMaker());
    R3->IResult = PatchShell(params, sheet);
  }
  R3->ISolid = sheet;
  DumpOne(R3->ISolid, "D:\\PatchResult");
  return R3->ISolid;
}

PkSolid* TModelerP7K::drPatchShell(const RPArray<PkCurveEdge>& Edges)
{
  RPArray<PkPatchCurve> curves;
  for (PkCurveEdge* edge : Edges) {
    if (!edge || !edge->GetSpaceCurve()) {
      TDebug::Instance().AOutput("! потеряно ребро");
      continue;
    }
    curves.Add(new PkPatchCurve(*edge->GetSpaceCurve(), PkMatrix3D()));
  }
  PkSolid* sheet = drPatchShell(curves);
  Drop(curves);
  return sheet;
}

PkSolid* TModelerP7K::drPatchShell(const RPArray<PkCurve3D>& Curves)
{
  if (Curves.empty())
    return nullptr;
  THeld<PkCurve3D> held({});
  RPArray<PkPatchCurve> curves;
  for (PkCurve3D* c : Curves)
    if (c) {
      held.Add(c);
      curves.Add(new PkPatchCurve(*c, PkMatrix3D()));
    }
  if (Debugging()) {
    DebugP7K.Clear();
    for (PkCurve3D* c : Curves)
      DebugP7K.AddCurve(c);
    DebugP7K.WriteP7K("D:\\PatchCurves");
  }
  PkSolid* sheet = drPatchShell(curves);
  Drop(curves);
  return sheet;
}

PkSolid* TModelerP7K::drPatchShell(const PkCurve3D* Curve)
{
  if (!Curve)
    return nullptr;
  RPArray<PkPatchCurve> curves;
  curves.Add(new PkPatchCurve(*Curve, PkMatrix3D()));
  PkSolid* sheet = drPatchShell(curves);
  Drop(curves);
  return sheet;
}

PkSolid* TModelerP7K::drPatchShell(const PkContour& Cont, const PkPlacement3D& Place)
{
  RPArray<PkPatchCurve> curves;
  if (Debugging())
    DebugP7K.Clear();
  for (std::size_t i = 0; i < Cont.GetSegmentsCount(); ++i) {
    const PkCurve* segment = Cont.GetSegment(i);
    if (!segment)
      continue;
    PkPlaneCurve* lifted = new PkPlaneCurve(Place, *segment, false);
    curves.Add(new PkPatchCurve(*lifted, PkMatrix3D()));
    if (Debugging())
      DebugP7K.AddCurve(lifted);
    PkRefItem::DropRef(lifted);
  }
  if (Debugging())
    DebugP7K.WriteP7K("D:\\drPatchContour");
  PkSolid* sheet = drPatchShell(curves);
  Drop(curves);
  return sheet;
}

// Ruled sheets -------------------------------------------------------------------------------------

PkSolid* TModelerP7K::RuledSheet(const PkCurve3D& C1, const PkCurve3D& C2)
{
  RuledSurfaceValues values;
  values.Init(C1, C2, SArray<double>(), SArray<double>(), false, false);
  // The rulings join the vertices of the two curves.
  values.joinByVertices = true;
  const PkRuledShellParams params(values, NameMaker(), false);
  R3->ISolid = nullptr;
  PkSolid* sheet = nullptr;
  R3->IResult = RuledShell(params, sheet);
  R3->ISolid = sheet;
  return R3->ISolid;
}

PkSolid* TModelerP7K::drRuledShell(PkContour3D* C1, PkContour3D* C2)
{
  if (!C1 || !C2)
    return nullptr;
  THeld<PkCurve3D> held({C1, C2});
  RuledSheet(*C1, *C2);
  if (Debugging()) {
    DebugP7K.Clear();
    DebugP7K.AddContour3D(C1);
    DebugP7K.AddContour3D(C2);
    DebugP7K.WriteP7K("D:\\drRuledShell");
  }
  return R3->ISolid;
}

PkSolid* TModelerP7K::drRuledShell(PkCurve3D* C1, PkCurve3D* C2)
{
  if (!C1 || !C2)
    return nullptr;
  THeld<PkCurve3D> held({C1, C2});
  if (Debugging()) {
    DebugP7K.Clear();
    DebugP7K.AddCurve(C1);
    DebugP7K.AddCurve(C2);
    DebugP7K.WriteP7K("D:\\drRuledShellOperands");
    DebugP7K.AddSolid(RuledSheet(*C1, *C2));
    DebugP7K.WriteP7K("D:\\drRuledShell");
  } else {
    RuledSheet(*C1, *C2);
  }
  return R3->ISolid;
}

// Sheets and solids of shells -------------------------------------------------------------------------

PkSolid* TModelerP7K::drMakeSolid(const PkFace* face)
{
  if (!face)
    return nullptr;
  PkSolid* sheet = nullptr;
  R3->IResult = SurfaceShell(face->GetSurface(), NameMaker(), sheet);
  R3->ISolid = sheet;
  return R3->IResult == rt_Success ? R3->ISolid : nullptr;
}

PkSolid* TModelerP7K::drCreateSolid(PkFaceShell* FaceShell)
{
  if (!FaceShell)
    return nullptr;
  const PkSNameMaker names = NameMaker();
  R3->ISolid = CreateSolid(*FaceShell, names);
  if (R3->ISolid && R3->ISolid->GetShell())
    SetShellNames(*R3->ISolid->GetShell(), names);
  return R3->ISolid;
}

// Stitching ---------------------------------------------------------------------------------------------

PkSolid* TModelerP7K::drStitch(const RPArray<PkSolid>& Solids, bool RSolid, double stitchPrecision)
{
  R3->ISolid = nullptr;
  if (Solids.empty())
    return nullptr;
  if (Solids.Count() == 1) {
    R3->ISolid = Solids[0];
    return R3->ISolid;
  }
  RPArray<PkSolid> bodies;
  for (std::size_t i = 0; i < Solids.Count(); ++i) {
    if (Debugging())
      DebugP7K.SolidWriteP7K(Solids[i], TString("D:\\drStitch ") + TString(static_cast<Integer>(i)));
    if (Solids[i] && Solids[i]->GetFacesCount() > 0 && !bodies.IsExist(Solids[i]))
      bodies.Add(Solids[i]);
  }
  try {
    const PkShellStitchParams params(NameMaker(), stitchPrecision, RSolid, false, nullptr);
    PkSolid* body = nullptr;
    R3->IResultStitch = Kernel->Stitch(bodies, params, body);
    R3->ISolid = body;
    if (body && R3->IResultStitch == stch_Success)
      for (PkSolid* s : bodies)
        s->Release();
  } catch (...) {
    R3->ISolid = nullptr;
    R3->IResultStitch = stch_PrepareError;
  }
  DumpOne(R3->ISolid, "D:\\drStitch");
  return R3->ISolid;
}

// Thickening -------------------------------------------------------------------------------------------

namespace {
// The point of a face's surface at parameters (0.5, 0.5).
PkCartPoint3D MidPoint(const PkFace& face) { return face.GetSurface().PointOn(0.5, 0.5); }

Boolean Near(const PkCartPoint3D& a, const PkCartPoint3D& b)
{
  return std::fabs(a.x - b.x) <= Math::region && std::fabs(a.y - b.y) <= Math::region &&
         std::fabs(a.z - b.z) <= Math::region;
}

// The upward flag: the normal of the face whose surface reaches farthest
// towards −X points along +Z.
Boolean Upward(const PkSolid& sheet)
{
  const PkFace* leftmost = nullptr;
  double xMin = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < sheet.GetFacesCount(); ++i) {
    const PkFace* face = sheet.GetFace(i);
    const double x = face->GetSurface().GetGabarit().GetXMin();
    if (x < xMin) {
      xMin = x;
      leftmost = face;
    }
  }
  if (!leftmost)
    return true;
  PkVector3D n;
  leftmost->GetSurface().Normal(0.5, 0.5, n);
  if (!leftmost->IsSameSense())
    n.Invert();
  n.Normalize();
  return std::fabs(n.z - 1) <= 2e-6;
}
}  // namespace

PkSolid* TModelerP7K::drMadeThickness2(PkSolid* Solid, PkeCopyMode sameShell, const Boolean copyFaceAttr,
                                       const Real& Thickness)
{
  if (!Solid)
    return nullptr;
  const Boolean upward = Upward(*Solid);
  return drMadeThickness2(Solid, copyFaceAttr, Thickness,
                          [upward](const PkFace& face) { return face.IsSameSense() != upward; });
}

PkSolid* TModelerP7K::drMadeThickness2(PkSolid* Solid, const Boolean copyFaceAttr, const Real& Thickness,
                                       const std::function<bool(const PkFace&)>& sense)
{
  if (!Solid)
    return nullptr;
  try {
    RPArray<PkSolid> pieces;
    pieces.Add(Solid->Duplicate(nullptr));
    SweptValues values;
    values.thickness1 = Thickness;
    values.thickness2 = 0;
    values.SetFlags(true, true, true, true);
    const PkSNameMaker names = NameMaker();
    for (std::size_t i = 0; i < Solid->GetFacesCount(); ++i) {
      const PkFace* face = Solid->GetFace(i);
      const PkCartPoint3D P = MidPoint(*face);
      PkSolid* piece = nullptr;
      R3->IResult = ThinSolid(face->GetSurface(), sense(*face), values, names, GetMainName(), piece);
      if (R3->IResult != rt_Success || !piece)
        continue;
      PkFaceShell* shell = piece->GetShell();
      if (copyFaceAttr)  // the sheet's own face, with its attributes, takes its place
        for (std::size_t k = 0; k < shell->GetFacesCount(); ++k)
          if (Near(MidPoint(*shell->GetFace(k)), P)) {
            shell->DeleteFace(k);
            break;
          }
      // The walls between neighbouring slabs go: the wall over an edge the
      // sheet's faces share. A wall in the plane of such an edge but over
      // another stretch of the face's border (where the edge runs on along
      // a free edge) stays, or the body would have a hole there.
      RPArray<PkCurveEdge> edges;
      face->GetEdges(edges);
      for (PkCurveEdge* edge : edges) {
        if (!edge->GetFacePlus() || !edge->GetFaceMinus() || !edge->GetCurve())
          continue;
        const PkCurve3D& curve = *edge->GetCurve();
        const PkCartPoint3D middle = curve.PointOn((curve.GetTMin() + curve.GetTMax()) / 2);
        for (std::size_t k = shell->GetFacesCount(); k-- > 0;) {
          const PkFace* wall = shell->GetFace(k);
          double off = 0;
          if (Near(MidPoint(*wall), P) || !wall->GetSurface().IsPointOn(middle, 1e-6) ||
              !PkMinDistance(*wall, middle, off) || off > 1e-6)
            continue;
          if (Debugging())
            DebugP7K.AddFace(wall);
          shell->DeleteFace(k);
        }
      }
      pieces.Add(piece);
    }
    DumpOne(Solid, "D:\\drMadeThickness2");
    PkSolid* body = drStitch(pieces, true, 0.001);
    if (pieces.Count() > 1 && (!body || R3->IResultStitch != stch_Success)) {
      // The stitch left the pieces to the caller. Slabs stitched into a
      // shell that stays open (the sheet's own faces kept beside the slabs'
      // when the attributes are not copied) are still the body handed on;
      // slabs that did not stitch at all are no body: nothing is left.
      const Boolean open = body && R3->IResultStitch == stch_OpenShell && !pieces.IsExist(body);
      if (body && !open && !pieces.IsExist(body))
        body->Release();
      for (PkSolid* p : pieces)
        p->Release();
      if (!open)
        R3->ISolid = body = nullptr;
    }
    return body;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace P7K
