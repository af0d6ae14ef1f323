// The kernel modeler: extrusion and revolution of the sketch, as new bodies,
// added to or cut from the current solid, or as open surfaces.
#include "Service/P7K/drModelerP7K.h"

#include <cmath>

#include "Service/Core/TDetailCode.h"
#include "Service/P7K/drModelerP7KDebug.h"

namespace P7K {

using namespace ModelerDebug;

namespace {

// The values of an extrusion: each side that the direction gives a depth
// takes |Distance| and the taper; a middle-plane extrusion goes half the
// depth to each side.
ExtrusionValues ExtrusionSettings(zrDirectionTypeEnum Napr, Real Distance, bool ShellClosed, Real Angle)
{
  ExtrusionValues v;
  v.thickness1 = v.thickness2 = 0;
  v.SetFlags(ShellClosed, true, true, true);
  v.side1.way = v.side2.way = sw_scalarValue;
  // The sign of Distance is dropped here, so only Napr chooses the side: -40 with dtNormal still
  // gives side1 a depth of 40. Angle comes in degrees and the kernel values hold radians, so 45
  // becomes PI / 4.
  const Real depth = std::fabs(Distance), rake = Angle * Math::PI / 180;
  // dtBoth sets both flags, so each side gets the full depth: a Distance of 40 makes a body 80
  // deep, while dtMiddlePlane gives 20 to each side and 40 in all. Both flags are false for
  // dtMiddlePlane, so the two branches further down cannot overwrite the halves.
  const bool forward = Napr == dtNormal || Napr == dtBoth;
  const bool reverse = Napr == dtReverse || Napr == dtBoth;
  if (Napr == dtMiddlePlane) {
    v.side1.scalarValue = v.side2.scalarValue = depth / 2;
    v.side1.rake = v.side2.rake = rake;
  }
  if (forward) {
    v.side1.scalarValue = depth;
    v.side1.rake = rake;
  }
  if (reverse) {
    v.side2.scalarValue = depth;
    v.side2.rake = rake;
  }
  return v;
}

// Turns a signed angle in degrees into two side angles in radians that are not below zero; the
// sign picks the side. 90 gives side1 PI / 2 and side2 0, -90 gives the reverse, and 0 leaves both
// at 0.
RevolutionValues RevolutionSettings(Real iAngle)
{
  RevolutionValues v;
  v.thickness1 = v.thickness2 = 0;
  v.SetFlags(true, true, true, true);
  v.side1.way = v.side2.way = sw_scalarValue;
  v.side1.scalarValue = iAngle > 0 ? iAngle * Math::PI / 180 : 0;
  v.side2.scalarValue = iAngle < 0 ? -iAngle * Math::PI / 180 : 0;
  v.shape = 1;
  return v;
}
}  // namespace

// Core sweeps ------------------------------------------------------------------------------------

PkSolid* TModelerP7K::drExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                                  const Real& Distance, bool ShellClosed, const Real& Angle)
{
  // Kept for the catch block only. On an ordinary return, even for an empty sketch, R3->ISolid no
  // longer points to the earlier body, so a caller that still needs it must save the pointer
  // before the call.
  PkSolid* const current = R3->ISolid;
  R3->ISolid = nullptr;
  R3->IResult = rt_Error;
  if (Contours.empty()) {  // an empty sketch sweeps nothing
    R3->IResult = rt_ContourError;
    return nullptr;
  }
  const PkSNameMaker names = NameMaker();
  PArray<PkSNameMaker> contourNames;
  ContourNames(contourNames);
  const ExtrusionValues values = ExtrusionSettings(Napr, Distance, ShellClosed, Angle);
  const PkPlane plane(Place, 0);
  const PkSweptData data(plane, Contours, false);
  PkSolid* solid = nullptr;
  try {
    R3->IResult = Kernel->Extrusion(data, Place.GetAxisZ(), values, names, contourNames, solid);
  } catch (...) {
    // The body being built stays the current solid, so that whoever started
    // it can still release it.
    R3->ISolid = current;
    R3->IResult = rt_Error;
    // The exception goes on to the caller, unlike in drRotate, which turns it into rt_Error. A
    // caller holding references of its own has to give them back on the way out, as drCutExtrusion
    // does.
    throw;
  }
  R3->ISolid = solid;
  if (Debugging()) {
    DebugP7K.SolidWriteP7K(R3->ISolid, "D:\\drExtrusion");
    DebugP7K.Clear();
    RPArray<PkCurve3D> curves;
    // The curves are fetched for this dump alone, and the loop drops the reference of each one
    // after adding it.
    data.GetSpaceCurves(curves);
    for (PkCurve3D* c : curves) {
      DebugP7K.AddCurve(c);
      PkRefItem::DropRef(c);
    }
    DebugP7K.WriteP7K("D:\\drExtrusionCurve");
    CheckNameExtrusionSolid(contourNames);
  }
  return R3->ISolid;
}

// Leaves the revolved body in R3->ISolid and the outcome in R3->IResult. The earlier body is not
// put back on any path, exceptions included, so callers save it first and restore it when IResult
// is not rt_Success.
PkSolid* TModelerP7K::drRotate(const PkPlacement3D& Place, RPArray<PkContour>& Contours, const PkAxis3D& axis,
                               Real iAngle, bool ShellClosed)
{
  const PkSNameMaker names = NameMaker();
  PArray<PkSNameMaker> contourNames;
  ContourNames(contourNames);
  const RevolutionValues values = RevolutionSettings(iAngle);
  R3->IResult = rt_Error;
  R3->ISolid = nullptr;
  if (Contours.empty()) {  // an empty sketch sweeps nothing
    R3->IResult = rt_ContourError;
    return nullptr;
  }
  try {
    const PkPlane plane(Place, 0);
    const PkSweptData data(plane, Contours, false);
    PkSolid* solid = nullptr;
    R3->IResult = Kernel->Revolution(data, axis, values, names, contourNames, solid);
    R3->ISolid = solid;
    if (Debugging()) {
      DebugP7K.Clear();
      RPArray<PkCurve3D> curves;
      data.GetSpaceCurves(curves);
      // Only the first curve is drawn, but the loop after it must still release the whole list.
      if (!curves.empty())
        DebugP7K.AddCurve(curves[0]);
      for (PkCurve3D* c : curves)
        PkRefItem::DropRef(c);
      DebugP7K.AddSolid(R3->ISolid);
      DebugP7K.WriteP7K("D:\\drRotate");
    }
  } catch (...) {
    R3->ISolid = nullptr;
    R3->IResult = rt_Error;
  }
  return R3->ISolid;
}

// The new body takes the place of the current solid without being combined with it. Cuts held back
// in a batch are meant for the body now in R3->ISolid, so FlushCuts has to run before drExtrusion
// replaces that pointer.
PkSolid* TModelerP7K::drBodyExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours,
                                      zrDirectionTypeEnum Napr, const Real& Val, const Real& Angle)
{
  FlushCuts();
  return drExtrusion(Place, Contours, Napr, Val, true, Angle);
}

PkSolid* TModelerP7K::drSurfaceExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours,
                                         zrDirectionTypeEnum Napr, const Real& Val, const Real& Angle)
{
  FlushCuts();
  return drExtrusion(Place, Contours, Napr, Val, false, Angle);
}

PkSolid* TModelerP7K::drBaseExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours,
                                      zrDirectionTypeEnum Napr, const Real& Val, const Real& Angle)
{
  FlushCuts();
  // Read after FlushCuts, so that the union works on the body as the flush leaves it.
  PkSolid* previous = R3->ISolid;
  PkSolid* body = drExtrusion(Place, Contours, Napr, Val, true, Angle);
  // A failed sweep hands back the earlier body, so a result that is not null does not mean
  // success; R3->IResult tells. An empty sketch, for example, returns the old body with
  // rt_ContourError.
  if (R3->IResult != rt_Success) {
    R3->ISolid = previous;
    return R3->ISolid;
  }
  if (previous) {
    DumpTwo(previous, body, "D:\\drBaseExtrusionOperands");
    R3->ISolid = drBoolean(bo_Union, previous, body, cm_Same, cm_Same, CombineFlags());
    DumpOne(R3->ISolid, "D:\\drBaseExtrusionResult");
    // a failed combination left a copy of the previous body in its place
    ReleaseUnused(previous);
    ReleaseUnused(body);
  }
  return R3->ISolid;
}

PkSolid* TModelerP7K::drCutExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours,
                                     zrDirectionTypeEnum Napr, const Real& Dist, const Real& Angle, bool KeepFaces,
                                     bool IntoNew)
{
  // Only a plain cut can wait for the end of the batch. KeepFaces needs its own Boolean flags and
  // IntoNew needs a copied body, so those cuts run at once, after the flush below.
  if (R3->ICutBatch > 0 && R3->ISolid && !Contours.empty() && !KeepFaces && !IntoNew)
    return KeepCutTool(Place, Contours, Napr, Dist, Angle);
  FlushCuts();
  PkSolid* result = nullptr;
  if (!R3->ISolid || Contours.empty()) {
    R3->IResult = rt_ContourError;
  } else {
    PkSolid* previous = R3->ISolid;
    // Holds the body while the sweep and the Boolean run. Each way out of this branch, the catch
    // block included, must give the reference back exactly once.
    previous->AddRef();
    PkSolid* tool = nullptr;
    try {
      tool = drExtrusion(Place, Contours, Napr, Dist, true, Angle);
    } catch (...) {
      // drExtrusion has already put the body back into R3->ISolid before rethrowing, so only the
      // reference is left to undo.
      previous->DecRef();
      throw;
    }
    if (tool)
      tool->AddRef();
    // Without a tool the body stays as it was and is returned; R3->IResult keeps the reason from
    // drExtrusion.
    if (R3->IResult != rt_Success) {
      result = previous;
      R3->ISolid = previous;
    } else {
      DumpTwo(previous, tool, "D:\\drCutExtrusion Operands");
      PkBooleanFlags flags = CombineFlags();
      if (KeepFaces) {
        flags.mergeFaces = flags.mergeEdges = false;
        // The strip's windows at several steps: each cut on the faces it
        // reaches, the strip's other faces kept as they are.
        flags.limitedBySolid = true;
      }
      // IntoNew passes the body as cm_Copy, so that the original is not reused for the result; the
      // tool is passed as cm_Same in either case.
      result = drBoolean(bo_Difference, previous, tool, IntoNew ? cm_Copy : cm_Same, cm_Same, flags);
      DumpOne(R3->ISolid, "D:\\drCutExtrusion Result");
      // drExtrusion left its own tool in R3->ISolid earlier, so after a failed Boolean the body
      // must be set again as the current solid.
      if (!result) {
        result = previous;
        R3->ISolid = previous;
      }
    }
    // The references taken above are given back before ReleaseUnused, so that they do not count as
    // a use when it decides about the two solids.
    previous->DecRef();
    if (tool)
      tool->DecRef();
    // kept when it is still the body; a failed cut may have left a copy in its place
    ReleaseUnused(previous);
    ReleaseUnused(tool);
  }
  CheckSolid(result, true, "Нет результата P7K::drCutExtrusion");
  return result;
}

// Interface operations ------------------------------------------------------------------------------

void TModelerP7K::drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                  const Real& Angle)
{
  drBaseExtrusion(Napr, TypDepth, Depth, Angle, false);
}

void TModelerP7K::drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                  const Real& Angle, Boolean Dim)
{
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  const PkPlacement3D& place = GetPlacement3D();
  RPArray<PkContour>& contours = drGetSketch(false);
  PkSolid* body = drExtrusion(place, contours, Napr, Depth, true, Angle);
  CheckSolid(body, true, "Нет результата P7K::drBodyExtrusion");
  if (body && Dim) {
    // The dimension shows Depth as it was passed, sign included, although the body itself is built
    // from the absolute value.
    ADimension3D.AddLDim(Depth, ADimension3D.Origin, TVector3D(0, 0, -1), TVector3D(1, 0, 0), GetDetailCode());
    drAttrDimPlane(ADimension3D);
  }
  if (previous) {
    // drExtrusion cleared the current solid, so a failed sweep must put the earlier body back here
    // before the final check.
    if (R3->IResult != rt_Success || !body) {
      R3->ISolid = previous;
    } else {
      // The operands go into the dump before CombineWith, which may reuse them for its result; the
      // result then joins the same dump.
      if (Debugging()) {
        DebugP7K.Clear();
        DebugP7K.AddSolid(previous);
        DebugP7K.AddSolid(body);
      }
      CombineWith(bo_Union, previous, body, "P7K::drBaseExtrusion");
      if (Debugging()) {
        DebugP7K.AddSolid(R3->ISolid);
        DebugP7K.WriteP7K("D:\\drBaseExtrusion");
      }
    }
  }
  CheckSolid(R3->ISolid, true, "Нет результата P7K::drBaseExtrusion");
}

// FlushCuts is not called here on purpose of order: the overload called below first decides
// whether this cut joins the batch, and a flush before that would apply the waiting cuts too
// early.
void TModelerP7K::drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                 const Real& Angle)
{
  const PkPlacement3D& place = GetPlacement3D();
  drCutExtrusion(place, drGetSketch(false), Napr, Depth, Angle);
}

void TModelerP7K::drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                     const Real& Angle)
{
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  const PkPlacement3D& place = GetPlacement3D();
  PkSolid* surface = drExtrusion(place, drGetSketch(false), Napr, Depth, false, Angle);
  if (previous) {
    // On success the surface stays the current solid and is not combined with the earlier body; on
    // failure the earlier body comes back.
    if (R3->IResult != rt_Success || !surface)
      R3->ISolid = previous;
    else
      DumpOne(surface, "D:\\drSurfaceExtrusion");
  }
}

// The side of the turn follows the sign of Angle, as RevolutionSettings splits it.
void TModelerP7K::drBaseRotate(Integer Napr, const Real& Angle)
{
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  const PkPlacement3D& place = GetPlacement3D();
  PkSolid* body = drRotate(place, drGetSketch(true), R3->IAxis3D, Angle, true);
  CheckSolid(body, true, "Нет результата P7K::drBaseRotate");
  // This one test covers an empty sketch, a kernel error and an exception, since drRotate reports
  // all three through R3->IResult.
  if (R3->IResult != rt_Success) {
    R3->ISolid = previous;
    return;
  }
  if (previous) {
    DumpTwo(previous, body, "D:\\drBaseRotateOperands");
    R3->ISolid = drBoolean(bo_Union, previous, body, cm_Same, cm_Same, CombineFlags());
    DumpOne(R3->ISolid, "D:\\drBaseRotateResult");
    if (R3->IResult == rt_NoIntersect)
      NoIntersectMessage("P7K::drBaseRotate");
    // a failed combination left a copy of the previous body in its place
    ReleaseUnused(previous);
    ReleaseUnused(body);
  }
}

// Cuts a revolved tool out of the body, or stores the tool while a batch is open. Face marks are
// written to the tool before the Boolean because they go by indexes in the tool's own face list,
// which the result does not share.
void TModelerP7K::drCutRotate(Integer Napr, const Real& Angle, TMark* M)
{
  PkSolid* previous = R3->ISolid;
  // The tool of the cut before is given up once this cut replaces it.
  PkSolid* previousTool = R3->ICutSolid;
  const PkPlacement3D& place = GetPlacement3D();
  PkSolid* tool = drRotate(place, drGetSketch(true), R3->IAxis3D, Angle, true);
  CheckSolid(tool, true, "Нет результата P7K::drBodyRotate");
  if (R3->IResult != rt_Success) {
    R3->ISolid = previous;
    // Cleared before the release, so that R3->ICutSolid is not left pointing at a solid that may
    // be gone.
    R3->ICutSolid = nullptr;
    ReleaseUnused(previousTool);
    return;
  }
  // The interface passes the bridge's face marker under its declared-only name.
  if (M)
    reinterpret_cast<const TMarker*>(M)->Mark(tool);
  R3->ICutSolid = tool;
  // If both pointers were the same, releasing the old tool would take away the one just stored.
  if (previousTool != tool)
    ReleaseUnused(previousTool);
  if (previous && R3->ICutBatch > 0) {
    // kept for the end of the batch
    tool->AddRef();
    R3->ICutTools.Add(tool);
    // drRotate left the tool as the current solid; the body returns to its place uncut until the
    // batch ends.
    R3->ISolid = previous;
    return;
  }
  if (previous) {
    DumpTwo(previous, tool, "D:\\drCutRotate");
    // Unlike drCutExtrusion, the tool is not released after the cut: R3->ICutSolid refers to it
    // until the next call replaces it.
    R3->ISolid = drBoolean(bo_Difference, previous, tool, cm_Same, cm_Same, CombineFlags());
    CheckSolid(R3->ISolid, true, "Нет результата P7K::CutRotate");
    // a failed combination left a copy of the previous body in its place
    ReleaseUnused(previous);
  }
}

void TModelerP7K::drSurfaceRotate(Integer Napr, const Real& Angle)
{
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  const PkPlacement3D& place = GetPlacement3D();
  PkSolid* body = drRotate(place, drGetSketch(true), R3->IAxis3D, Angle, true);
  // On failure the earlier body is restored; on success the revolved one stays current and the two
  // are not combined.
  if (R3->IResult != rt_Success) {
    R3->ISolid = previous;
    return;
  }
  DumpOne(body, "D:\\drSurfaceRotate");
}

}  // namespace P7K
