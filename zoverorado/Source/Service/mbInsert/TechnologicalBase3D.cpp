// Technological bases in space: the body of the collar and of the
// technological part with its incline, and the body made of the faces
// themselves.
//
// Key: Plane is the sketch placement (origin O, axes X, Y, Z); s is -1 when
// the base grows against Z, else +1; h the level at which the incline starts.
#include "Service/mbInsert/TechnologicalBase.h"

#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drModelerP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr Real RadPerDeg = 1 / 57.29577951308232;

/// Kernel objects made here, held (one reference each) until the scope ends.
class THeldItems
{
public:
  THeldItems() = default;
  THeldItems(const THeldItems&) = delete;
  THeldItems& operator=(const THeldItems&) = delete;
  ~THeldItems()
  {
    for (const PkRefItem* item : Items)
      PkRefItem::DropRef(item);
  }
  template <class T>
  T* Hold(T* item)
  {
    if (item) {
      item->AddRef();
      Items.push_back(item);
    }
    return item;
  }

private:
  std::vector<const PkRefItem*> Items;
};

/// The product of the three extents of the face's box (a zero extent counts as 1).
Real BoxMeasure(const PkFace& face)
{
  PkCube box;
  face.GetGabarit(box);
  Real m = 1;
  for (Real e : {box.pmax.x - box.pmin.x, box.pmax.y - box.pmin.y, box.pmax.z - box.pmin.z})
    m *= std::fabs(e) <= 2e-6 ? 1 : e;
  return m;
}

/// The least x of the face's box.
Real MinX(const PkFace& face)
{
  PkCube box;
  face.GetGabarit(box);
  return box.pmin.x;
}

}  // namespace

void TTechnologicalBase::drTB_3D(P7K::TModelerP7K& M, Real H, zrDirectionTypeEnum Direction, Real CollarWidth) const
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, H, 0, TString());
  const PkPlacement3D plane = M.GetPlacement3D();
  drTB_3D(M, plane, Direction, CollarWidth);
}

void TTechnologicalBase::drTB_3D(P7K::TModelerP7K& M, const PkPlacement3D& Plane, zrDirectionTypeEnum Direction,
                                 Real CollarWidth) const
{
  const Real s = Direction == dtReverse ? -1 : 1;
  const Real width = CollarWidth < 0 ? Collar : CollarWidth;
  if (IsBurt() && width > 2e-6) {
    M.drPlaneEskis(Plane, 0);
    drBurt(M, 1, width);
    drInnerLoops(M);
    M.drBaseExtrusion(Direction, etBlind, HeightCollar, 0);
  }
  if (!IsWTech())
    return;
  M.drPlaneEskis(Plane, 0);
  drWTech(M, 1, false);
  drInnerLoops(M);
  M.drBaseExtrusion(Direction, etBlind, HeightTechnology - HeightIncline, 0);
  if (CountLoops() != 1 || std::fabs(HeightIncline) <= 2e-6)
    return;

  const Real h = (HeightTechnology - HeightIncline) * s;
  const PkVector3D& X = Plane.GetAxisX();
  const PkVector3D& Y = Plane.GetAxisY();
  const PkVector3D& Z = Plane.GetAxisZ();
  if (tTB == tiRectAngleCollarLongSide || tTB == tiRectAngleCollarShortSide) {
    // A trapezoid across the rectangle extruded both ways along its length.
    const Boolean longSide = tTB == tiRectAngleCollarLongSide;
    const PkCartPoint3D origin = Plane.GetOrigin() + X * Px + Y * Py + Z * h;
    PkVector3D axisX = X;
    axisX.Rotate(Z, (Pj + (longSide ? 90 : 0)) * RadPerDeg);
    PkPlacement3D profile;
    profile.InitXY(origin, axisX, Z);
    M.drPlane(profile);
    M.drCreateEskis(0);
    const Real a = (longSide ? Pay : Pax) / 2;
    const Real b = a - std::tan(AngleIncline * RadPerDeg) * HeightIncline;
    const Real top = s * HeightIncline;
    M.drLine(a, 0, -a, 0, 1);
    M.drLine(-a, 0, -b, top, 1);
    M.drLine(-b, top, b, top, 1);
    M.drLine(b, top, a, 0, 1);
    M.drBaseExtrusion(dtBoth, etBlind, (longSide ? Pax : Pay) / 2, 0);
    return;
  }
  drSweptIncline(M, Plane, h, s);
}

void TTechnologicalBase::drSweptIncline(P7K::TModelerP7K& M, const PkPlacement3D& Plane, Real h, Real s) const
{
  const TContour* outer = OuterContour();
  if (!outer)
    return;
  THeldItems held;
  // a. The path: the outer contour placed on Plane at the level h.
  M.drPlaneEskis(Plane, h);
  const PkPlacement3D level = M.GetPlacement3D();
  outer->drItems(M, 1);
  const PkContour& sketch = M.drEndEskis();
  PkCurve3D* path = held.Hold(P7K::toPkCurve3D(sketch, level));
  if (!path)
    return;
  // b. The profile plane at the path's start, across the path, its y axis
  // pointing the way the base grows, so that the incline stands on the
  // technological part as the rectangle types' trapezoid does.
  const Real t0 = path->GetTMin();
  PkCartPoint3D P0;
  PkVector3D D0;
  path->PointOn(t0, P0);
  path->FirstDer(t0, D0);
  const PkVector3D Z = Plane.GetAxisZ();
  PkPlacement3D profile;
  profile.InitYZ(P0, Z * s, D0);
  M.drPlane(profile);
  M.drCreateEskis(0);
  // c. Two fillets of radius 2 joined by the inclined line.
  const Real A = AngleIncline * RadPerDeg;
  const Real at = A + M_PI;
  const TPoint2D P1(2 + 2 * std::cos(at), HeightIncline + 2 * std::sin(at));
  const TPoint2D P2(0 + 2 * std::cos(at), 2 + 2 * std::sin(at));
  const Real c = std::cos(A + 1.5 * M_PI), n = std::sin(A + 1.5 * M_PI);
  const Real x3 = std::fabs(n) > 2e-6 ? P1.x + c * (P2.y - P1.y) / n : P1.x;
  const Real xb = x3 - 2 * std::cos(at);
  // d. Which side of the path the material lies on.
  const PkCartPoint3D probe = P0 + profile.GetAxisX() * 0.2;
  const PkCube box = path->GetGabarit();
  const Boolean inside = probe.x >= box.pmin.x && probe.x <= box.pmax.x && probe.y >= box.pmin.y &&
                         probe.y <= box.pmax.y && probe.z >= box.pmin.z && probe.z <= box.pmax.z;
  // e. The profile, mirrored when the probe fell inside.
  const Real k = inside ? -1 : 1;
  TContDrawing cd(M);
  cd.drCont(0, 0,
            dP(0, HeightIncline,
               dA(k * 2, HeightIncline, k * 2, k * P1.x, P1.y,
                  dP(k * x3, P2.y, dA(k * xb, 2, k * 2, k * xb, 0, dP(0, 0, nullptr))))),
            1);
  // f. Swept along the path.
  M.drBaseEvolution(path);
  // g. Everything beyond the outline at the incline's level cut away.
  M.drPlaneEskis(Plane, h);
  drWTech(M, 1, false);
  M.drCircle(Pxc, Pyc, 10 * xb, 1);
  M.drCutExtrusion(dtBoth, etBlind, HeightIncline, 0);
}

void TTechnologicalBase::dr3D_Common(P7K::TModelerP7K& M, const PkPlacement3D&, TEndFace EndFace) const
{
  THeldItems held;
  RPArray<PkSolid> bodies;
  // 1. The faces themselves.
  for (Integer i = 0; i < AEntity.Count; ++i) {
    PkFace* copy = held.Hold(AEntity.Face(i)->Duplicate());
    if (PkSolid* body = M.drMakeSolid(copy))
      bodies.Add(body);
  }
  // 2. Ruled faces from every edge to its projection on the sketch plane.
  const PkPlacement3D place = M.GetPlacement3D();
  const Integer loops = CountLoops();
  const Integer innerFrom = loops > 1 ? AEdge.SplitLine[1] : AEdge.Count;
  RPArray<PkCurve3D> projections, innerProjections;
  for (Integer i = 0; i < AEdge.Count; ++i) {
    const PkCurve3D* curve = AEdge[i] ? AEdge[i]->GetSpaceCurve() : nullptr;
    PkCurve* flat = curve ? held.Hold(GetFlatProjection(*curve, place)) : nullptr;
    if (!flat) {
      projections.Add(nullptr);
      continue;
    }
    PkCurve3D* projection = held.Hold(new PkPlaneCurve(place, *flat, false));
    projections.Add(projection);
    if (loops > 1 && i >= innerFrom)
      innerProjections.Add(held.Hold(projection->Duplicate()));
    PkCurve3D* edgeCurve = held.Hold(curve->Duplicate());
    if (PkSolid* ruled = M.drRuledShell(edgeCurve, projection)) {
      bodies.Add(ruled);
    } else {
      DebugP7K.AddCurve(edgeCurve);
      DebugP7K.AddCurve(projection);
    }
  }
  // 3. The sketch is closed; the curves of failed ruled faces are dumped.
  M.drEndEskis();
  DebugP7K.WriteP7K("dr3D_Common");
  // 4. The face closing the projections.
  if (loops <= 1) {
    RPArray<PkCurve3D> curves;
    for (PkCurve3D* c : projections)
      if (c)
        curves.Add(c);
    if (PkSolid* patch = M.drPatchShell(curves))
      bodies.Add(patch);
  } else {
    RPArray<PkCurve3D> outer;
    for (Integer i = 0; i < innerFrom && i < static_cast<Integer>(projections.Count()); ++i)
      if (projections[i])
        outer.Add(held.Hold(projections[i]->Duplicate()));
    PkSolid* patch = M.drPatchShell(outer);
    const PkFace* first = patch && patch->GetFacesCount() > 0 ? patch->GetFace(0) : nullptr;
    if (first && CalculateArea(*first) > 0.01) {
      PArray<PkFace> faces;
      PkSolid* split = M.drSplit(patch, cm_Copy, faces, innerProjections);
      // The split leaves one reference on each face of the list to its
      // caller; nothing here keeps them, so the bodies own their faces again.
      for (PkFace* f : faces)
        if (f)
          f->DecRef();
      faces.OwnsElem(false);
      if (split && split->GetFacesCount() > 0) {
        std::size_t best = 0;
        Real bestMeasure = -std::numeric_limits<Real>::infinity();
        for (std::size_t f = 0; f < split->GetFacesCount(); ++f) {
          const Real m = EndFace == efLargestBox ? BoxMeasure(*split->GetFace(f)) : -MinX(*split->GetFace(f));
          if (m > bestMeasure) {
            bestMeasure = m;
            best = f;
          }
        }
        PkFace* copy = held.Hold(split->GetFace(best)->Duplicate());
        if (PkSolid* body = M.drMakeSolid(copy))
          bodies.Add(body);
        // Only the copied face goes on: the split copy and the patch are done with.
        M.DeleteItem(split);
        M.DeleteItem(patch);
      } else {
        bodies.Add(patch);
      }
    } else if (patch) {
      M.DeleteItem(patch);
    }
  }
  // 5. Stitched into one body.
  PkSolid* result = M.drStitch(bodies, true, 0.001);
  if (!result)
    result = M.drStitch(bodies, false, 0.001);
  M.setLastSolid(result);
  M.setSolid(nullptr);
}
