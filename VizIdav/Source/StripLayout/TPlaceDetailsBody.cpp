// The strip as a kernel body, the strip with the windows of a punch, the
// picture of the layout, and the chaining of a kernel contour.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "Service/Core/TDebug.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/GImage/GImage.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"

#include <cmath>
#include <vector>

namespace {

constexpr Real Tolerance = 2e-6;
/// The depth of the punch windows on either side of the sketch plane.
constexpr Real CutDepth = 100;
/// The ends of two chained segments meet within this distance.
constexpr Real ChainTolerance = 1e-4;

/// Takes one reference on a kernel object made here; Held drops it at its end.
template <class T>
T* Hold(P7K::TKeptItems& Held, T* item)
{
  Held.Keep(item);
  return item;
}

TString StripName() { return TString("Модель полосы"); }

}  // namespace

PkSolid* TPlaceDetails::drStrip(P7K::TModelerP7K& M, const Real& Thickness) const
{
  if (APositionDets.Count == 0)
    return nullptr;
  M.drPlaneEskis(zrapi::o3d_planeXOY, DeltaZ, 0, TString(""));
  const Real r = IsStepKnife() ? StepKnifeCut : 0;
  const Real l = IsTwoStepKnife() ? StepKnifeCut : 0;
  const Real e = (std::fabs(DieStep) <= Tolerance ? 0 : CountViewStep - 1) * DieStep + MaxX;
  // A blank's sheet has no lead before a knife.
  const Real y0 = MinY + DeltaY, y1 = MaxY + DeltaY, xk = MinX + (IsBlank() ? 0 : dXl);
  {
    // Full width for dXl before the knife, narrowed by the knife cuts after it.
    TContDrawing profile(M);
    profile.Make(MinX, y0,
                 dP(MinX, y1,
                    dP(xk, y1,
                       dP(xk, y1 - l,
                          dP(e, y1 - l, dP(e, y0 + r, dP(xk, y0 + r, dP(xk, y0, dP(MinX, y0, nullptr)))))))));
    profile.dr2D(0);
  }
  if (std::fabs(Thickness) <= Tolerance) {
    PkContour& contour = M.drEndEskis();
    return M.drPatchShell(contour, M.GetPlacement3D());
  }
  const PkPlacement3D place = M.GetPlacement3D();
  RPArray<PkContour>& contours = M.drGetSketch(true);
  PkSolid* body = M.drBodyExtrusion(place, contours, Thickness <= 0 ? dtReverse : dtNormal, std::fabs(Thickness), 0);
  return M.getResult() == rt_Success ? body : nullptr;
}

PkSolid* TPlaceDetails::ViewCutPuanson(P7K::TModelerP7K& M, PkSolid* Strip, const P7K::TAOfBoundedEdge& Edges,
                                       Integer FirstStep) const
{
  if (Edges.Count == 0 || !Strip)
    return nullptr;
  // A blank has one position and no feed: every punch works there.
  if (IsBlank())
    FirstStep = 0;
  RPArray<PkCurveEdge> curveEdges;
  Edges.to(0, curveEdges);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, TString(""));
  const PkPlacement3D place = M.GetPlacement3D();
  P7K::TKeptItems held;
  const P7K::TAOfEdge edgeList(curveEdges);
  PkContour* projected = Hold(held, P7K::ProjectionOn(&edgeList, place));
  if (!projected) {
    M.drEndEskis();
    return nullptr;
  }
  PkContour* outline = Hold(held, P7K::MakeDirectionContour(projected));

  // The first cut makes a new body and leaves the caller's strip as it was;
  // a second cuts that body in place.
  Strip->AddRef();
  M.setSolid(Strip);
  // Every second step first, then the steps between: the windows of one
  // cut never touch each other. The second cut takes only its own windows
  // (those of the first are cut already; cutting them again would only
  // meet the walls they left).
  PkSolid* work = nullptr;
  for (Integer first : {FirstStep, FirstStep + 1}) {
    RPArray<PkContour> windows;
    for (Integer i = first; i < CountViewStep; i += 2) {
      PkContour* copy = Hold(held, new PkContour(*outline));
      copy->Move(i * DieStep, 0);
      windows.Add(copy);
    }
    if (windows.empty())
      continue;  // nothing to cut
    // The blanks' outlines that split the strip's top stay: the punches
    // made later are picked on them.
    M.drCutExtrusion(place, windows, dtBoth, CutDepth, 0, true, !work);
    if (M.getResult() == rt_Success && !work && M.getSolid() && M.getSolid() != Strip) {
      work = M.getSolid();
      work->AddRef();
    }
  }
  M.drEndEskis();
  const Boolean cut = work && M.getSolid() == work;
  if (M.getSolid() == Strip || (!cut && work && M.getSolid() == work))
    M.setSolid(nullptr);
  Strip->DecRef();
  if (!cut) {
    if (work && work->DecRef() == 0)
      delete work;
    return nullptr;
  }
  work->DecRef();
  // The new body is the strip's, as a copy of it cut in place would be.
  PkSolid* result = work;
  result->SetItemName(Strip->GetItemName());
  if (PkFaceShell* shell = result->GetShell(); shell && Strip->GetShell()) {
    shell->SetName(Strip->GetShell()->GetName());
    shell->AttributesAssign(*Strip->GetShell());
  }
  result->AttributesAssign(*Strip);
  P7K::SetAttrName(result, StripName(), StripName(), TString(""));
  return result;
}

void TPlaceDetails::View(TGImage& G, Boolean Clear) const
{
  TContour part(Detail);
  part.Mtr(-X, -Y, 0, 1);
  part.Mtr(0, 0, Angle, 1);
  if (Clear)
    G.drClear();
  G.drColorStyle(clBlack, TCanvas2D::psSolid);
  G.drAxle();
  G.drMtr(0, 0, -90, 1);  // the strip frame
  for (Integer i = 0; i < APositionDets.Count; ++i) {
    const TPlaceDetail& p = APositionDets[i];
    for (Integer j = 0; j < CountViewStep; ++j) {
      G.drMtr(p.dx, p.dy + j * DieStep, p.Angle, 1);
      part.GIdrItems(G, 1);
      G.drDeleteMtr();
    }
    if (i > 0) {
      const TPlaceDetail& q = APositionDets[i - 1];
      G.drColorStyle(clBlack, TCanvas2D::psDashDotDot);
      G.drLine(p.dx, p.dy, q.dx, q.dy);
      G.drColorStyle(clBlack, TCanvas2D::psSolid);
    }
  }
  G.drColorStyle(clGreen, TCanvas2D::psDot);
  G.drDeleteMtr();
  G.drLine(-1000000, MinY, 1000000, MinY);
  G.drLine(-1000000, MaxY, 1000000, MaxY);
}

PkContour* IsClosedContinuousC0(PkContour* C)
{
  if (!C)
    return nullptr;
  RPArray<PkCurve> segments;
  C->GetSegments(segments);
  const std::size_t n = segments.size();
  if (n < 2)
    return C;
  P7K::TKeptItems reversed;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const PkCurve* s = segments[i];
    const PkCartPoint end = s->PointOn(s->GetTMax());
    bool found = false;
    for (std::size_t j = i + 1; j < n && !found; ++j) {
      PkCurve* t = segments[j];
      if (t->GetStartPoint().DistanceToPoint(end) <= ChainTolerance) {
        std::swap(segments[i + 1], segments[j]);
        found = true;
      } else if (t->GetEndPoint().DistanceToPoint(end) <= ChainTolerance) {
        PkCurve* back = Hold(reversed, t->InverseDuplicate());
        segments[j] = segments[i + 1];
        segments[i + 1] = back;
        found = true;
      }
    }
    if (!found)
      return C;
  }
  auto* chained = new PkContour(segments, false);  // copies of the curves
  if (chained->IsClosed())
    TDebug::Instance().AOutput(TString("Ok"));
  return chained;
}
