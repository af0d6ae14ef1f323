// The kernel modeler: sketch planes, sketches and the 2D primitives that
// become sketch curves.
#include "Service/P7K/drModelerP7K.h"

#include <cmath>

#include "Service/P7K/drModelerP7KDebug.h"

#include "platform/p7k/PkTopology.h"

namespace P7K {

using namespace ModelerDebug;

namespace {
// Accuracy to which sketch curves are closed into contours, mm.
constexpr double SketchAccuracy = 0.001;
// Space curves of a sketch no longer than this are dropped, mm.
constexpr double ShortestCurve = 2e-6;

}  // namespace

// Sketch plane ---------------------------------------------------------------------------------

PkCartPoint TModelerP7K::Point(const Real& x, const Real& y)
{
  // Applies the current 2D matrix. The primitives below pass their points through here, so lengths
  // and angles must be scaled and turned separately to match.
  PkCartPoint p;
  R2->Transf2D.xyMtr(x, y, p.x, p.y);
  return p;
}

// The offset runs along the plane's own Z axis: YOZ with offset 10 puts the origin at (10,0,0).
// Any other BasePlane moves the current placement, so two such calls with offset 5 shift it by 10
// in all. The call also starts a new sketch.
void TModelerP7K::drPlaneEskis(zrObj3dTypeEnum BasePlane, Real offset, Real Angle, const Str& Name)
{
  PkPlacement3D& place = R3->IPlacement3D;
  const PkCartPoint3D origin(0, 0, 0);
  switch (static_cast<int>(BasePlane)) {
    case 1:  // XOY
      place.Init(origin, PkVector3D(0, 0, 1), PkVector3D(1, 0, 0), false);
      break;
    case 2:  // XOZ
      // Z by X gives (0,0,-1) here, so in a right-handed placement the sketch's y runs against
      // global Z.
      place.Init(origin, PkVector3D(0, 1, 0), PkVector3D(1, 0, 0), false);
      break;
    case 3:  // YOZ
      place.Init(origin, PkVector3D(1, 0, 0), PkVector3D(0, 0, -1), false);
      break;
    default:  // the current placement, moved below
      break;
  }
  place.Move(place.GetAxisZ() * offset);
  R3->ResetPlane();
  drCreateEskis(Angle);
}

void TModelerP7K::drPlaneEskis(const PkPlacement3D& Placement3D, const Real& offset)
{
  R3->IPlacement3D = Placement3D;
  R3->ResetPlane();
  // Offsets up to 2e-6 count as none. After a real move the plane is reset again, because the
  // first reset saw the placement before it moved.
  if (std::fabs(offset) > 2e-6) {
    R3->IPlacement3D.Move(R3->IPlacement3D.GetAxisZ() * offset);
    R3->ResetPlane();
  }
  drCreateEskis(0);
}

void TModelerP7K::drPlaneEskis(const PkCartPoint3D* P, const PkVector3D* V)
{
  // If either pointer is null the current placement stays, yet a new sketch is still started on
  // it.
  if (P && V) {
    R3->IPlacement3D.Init(*P, *V, true);
    R3->ResetPlane();
  }
  drCreateEskis(0);
}

// Changes the plane without starting a sketch, so the curves collected so far and the 2D matrix
// remain.
void TModelerP7K::drPlane(const PkPlacement3D& Placement3D)
{
  R3->IPlacement3D = Placement3D;
  R3->ResetPlane();
}

const PkPlacement3D& TModelerP7K::GetPlacement3D() { return R3->IPlacement3D; }

// Starts a new sketch as well. The result refers to R3->IPlacement3D itself and changes with the
// next plane call, so copy it to keep it.
const PkPlacement3D& TModelerP7K::drPlane(zrObj3dTypeEnum BasePlane, double offset)
{
  drPlaneEskis(BasePlane, offset, 0, Str());
  return GetPlacement3D();
}

// Puts the 2D origin at the projection of the point and turns +Y along global Z, found by
// projecting a second point 10 higher. If that direction lies at 90 degrees the turn is 0. On a
// plane perpendicular to Z both projections coincide and give no direction.
void TModelerP7K::drGlobalMtr(const Real& x, const Real& y, const Real& z)
{
  const PkPlacement3D& place = R3->IPlacement3D;
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  place.VectorProjection(PkVector3D(place.GetOrigin(), PkCartPoint3D(x, y, z)), d1, d2);
  place.VectorProjection(PkVector3D(place.GetOrigin(), PkCartPoint3D(x, y, z + 10)), d3, d4);
  const Real A = AngleLine(d1, d2, d3, d4);
  drMtr(d1, d2, A - 90, 1);
}

// Sketch -------------------------------------------------------------------------------------------

void TModelerP7K::drCreateEskis(Real Angle)
{
  // This matrix is removed by drEndEskis or drGetSketch, so each sketch started needs one of them
  // to end it.
  drMtr(0, 0, Angle, 1);
  R3->ClearSketchItems();
  R3->ClearSketchContours();
}

PkContour& TModelerP7K::drEndEskis()
{
  drDeleteMtr();
  // A sketch without curves closes into an empty contour.
  PkContour* contour = R3->ISketchItems.empty() ? new PkContour : new PkContour(R3->ISketchItems, true);
  // The new contour gets its reference before the old one is dropped. The returned reference is
  // good until the next sketch ends.
  contour->AddRef();
  PkRefItem::DropRef(R3->ISketch);
  R3->ISketch = contour;
  R3->ClearSketchItems();
  return *R3->ISketch;
}

// Also lifts each sketch curve into space on the current plane and appends it to ACurve. The
// curves are not released here, and Clear only empties the list beforehand.
PkContour& TModelerP7K::drEndEskis(RPArray<PkCurve3D>& ACurve, Boolean Clear)
{
  drDeleteMtr();
  if (Clear)
    ACurve.clear();
  auto& items = R3->ISketchItems;
  PkContour* contour = items.empty() ? new PkContour : new PkContour(items, true);
  if (!items.empty()) {
    for (PkCurve* item : items) {
      if (!item)
        continue;
      PkPlaneCurve* plane = new PkPlaneCurve(R3->IPlacement3D, *item, true);
      // When no simpler space curve can be made, the whole parameter range of the plane curve is
      // trimmed out instead, so the result does not depend on the temporary plane curve dropped
      // below.
      PkCurve3D* curve = plane->MakeCurve();
      if (!curve)
        curve = plane->Trimmed(plane->GetTMin(), plane->GetTMax());
      PkRefItem::DropRef(plane);
      if (!curve)
        continue;
      if (curve->GetMetricLength() > ShortestCurve)
        ACurve.Add(curve);
      else
        PkRefItem::DropRef(curve);
    }
    // Needs the sketch items, so it must run before ClearSketchItems.
    R3->BuildSketchContours(SketchAccuracy);
  }
  contour->AddRef();
  PkRefItem::DropRef(R3->ISketch);
  R3->ISketch = contour;
  R3->ClearSketchItems();
  return *R3->ISketch;
}

// IsOne joins all curves into one contour in the order drawn; otherwise BuildSketchContours sorts
// them into contours. The result is R3->ISketchs itself, which the next drCreateEskis empties.
RPArray<PkContour>& TModelerP7K::drGetSketch(const Boolean IsOne)
{
  R3->ClearSketchContours();
  if (Debugging()) {
    DebugP7K.Clear();
    for (PkCurve* item : R3->ISketchItems)
      if (item)
        DebugP7K.AddSketch(R3->IPlacement3D, *item);
    DebugP7K.WriteP7K("D:\\SketchCurves");
  }
  if (IsOne) {
    PkContour& contour = drEndEskis();
    // A sketch without curves gives an empty contour, which is kept out of the list, so callers
    // get an empty list.
    if (contour.GetSegmentsCount() > 0)
      R3->AddSketchContour(&contour);
  } else {
    // drEndEskis does the matrix removal and item clearing in the other branch; here both are done
    // directly, with the contours built in between.
    drDeleteMtr();
    R3->BuildSketchContours(SketchAccuracy);
    R3->ClearSketchItems();
  }
  return R3->ISketchs;
}

RPArray<PkContour>& TModelerP7K::GetSketch() { return R3->ISketchs; }

Integer TModelerP7K::SketchCount() { return static_cast<Integer>(R3->ISketchItems.Count()); }

void TModelerP7K::drProjection(const PkCurveEdge* CE)
{
  if (!CE || !CE->GetSpaceCurve())
    return;
  // An edge that yields no projection adds nothing to the sketch.
  if (PkCurve* projection = GetFlatProjection(*CE->GetSpaceCurve(), R3->IPlacement3D, Math::DefaultMathVersion()))
    R3->AddSketchItem(projection);
}

// Primitives ---------------------------------------------------------------------------------------

void TModelerP7K::drAxis(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  // A zero-length axis has no direction, so the previous axis is kept.
  if (x1 == x2 && y1 == y2)
    return;
  const PkCartPoint p1 = Point(x1, y1), p2 = Point(x2, y2);
  R3->IAxis3D = PkAxis3D(R3->IPlacement3D, p1, p2);
}

void TModelerP7K::drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  if (x1 == x2 && y1 == y2)
    return;
  // Checked before CaptureLine: an axis line sets R3->IAxis3D and never becomes a sketch curve.
  if (Attr == 3) {  // axis line
    drAxis(x1, y1, x2, y2, Attr);
    return;
  }
  const PkCartPoint p1 = Point(x1, y1), p2 = Point(x2, y2);
  // True means the line has been taken over and must not enter the sketch too; arcs and circles
  // follow the same rule.
  if (CaptureLine(p1.x, p1.y, p2.x, p2.y, Attr))
    return;
  R3->AddSketchItem(new PkLineSegment(p1, p2));
}

void TModelerP7K::drArc(const Real& X, const Real& Y, const Real& R, const Real& x1, const Real& y1, const Real& x2,
                        const Real& y2, Integer Napr, Integer Attr)
{
  // Equal end points draw nothing, so a full circle has to go through drCircle.
  if (R == 0 || (x1 == x2 && y1 == y2))
    return;
  const PkCartPoint c = Point(X, Y), p1 = Point(x1, y1), p2 = Point(x2, y2);
  // The centre and ends are already transformed, so the radius must be scaled as well: R = 10 at
  // scale 2 becomes 20.
  const Real r = R * R2->Transf2D.ScaleMtr();
  if (CaptureArc(c.x, c.y, r, p1.x, p1.y, p2.x, p2.y, Napr, Attr))
    return;
  R3->AddSketchItem(new PkArc(c, r, p1, p2, Napr));
}

// Angles are in radians: centre (0,0), R = 10, t1 = 0 and t2 = pi/2 run from (10,0) to (0,10).
// Attr and Napr come in the opposite order to the overload above.
void TModelerP7K::drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
                        Integer Napr)
{
  const Real xs = X + R * std::cos(t1), ys = Y + R * std::sin(t1);
  const Real xe = X + R * std::cos(t2), ye = Y + R * std::sin(t2);
  drArc(X, Y, R, xs, ys, xe, ye, Napr, Attr);
}

void TModelerP7K::drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr)
{
  if (R == 0)
    return;
  const PkCartPoint c = Point(X, Y);
  const Real r = R * R2->Transf2D.ScaleMtr();
  if (CaptureCircle(c.x, c.y, r, Attr))
    return;
  R3->AddSketchItem(new PkArc(c, r));
}

void TModelerP7K::drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
                         const Str& S)
{
  // Text never becomes a sketch curve; without output it is ignored. Its angle and height follow
  // the 2D matrix, while Ksu and Fb are not passed on.
  if (!isOutput())
    return;
  const PkCartPoint p = Point(x, y);
  CaptureText(p.x, p.y, FStr + R2->Transf2D.AngleMtr(), Hs * R2->Transf2D.ScaleMtr(), S, 0);
}

}  // namespace P7K
