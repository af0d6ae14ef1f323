// The analyser's copies of part geometry on the strip: the chosen faces and
// their border edges, and their copies placed along the strip layout or
// carried from one face onto another.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <numbers>
#include <utility>

namespace {

constexpr Real DegToRad = std::numbers::pi / 180.0;

/// The frame of the face's surface (the identity for a surface that is not
/// planar) and the point at the middle of its parameter ranges.
void FaceFrame(const PkFace& Face, TMtr3D& Frame, TPoint3D& Middle)
{
  const PkSurface& s = Face.GetSurface();
  Frame.Set(s, true);
  PkCartPoint3D p;
  // The point is taken at the centre of the surface's parameter ranges, so U 0..10 and V -2..6
  // give the point at (5, 2); it can fall in a hole of the face.
  s.PointOn((s.GetUMin() + s.GetUMax()) / 2, (s.GetVMin() + s.GetVMax()) / 2, p);
  Middle = TPoint3D(p.x, p.y, p.z);
}

/// The map carrying the frame of face From onto that of face To, composed
/// onto T; Middle and Axis become To's middle point and normal.
void MapFace(const PkFace& From, const PkFace& To, TMtr3D& T, TPoint3D& Middle, TVector3D& Axis)
{
  TMtr3D from, to;
  TPoint3D unused;
  FaceFrame(From, from, unused);
  FaceFrame(To, to, Middle);
  // Inverting From's frame takes a point into From's local coordinates, and the product with To's
  // frame then places it at the same local position on To.
  from.Inversion();
  TMtr3D map;
  map.Multiply(from, to);
  T.Multiply(map);
  Axis = to.GetAxisZ();
}

/// A copy of the edge's curve through the matrix; null without a curve.
PkCurve3D* CurveCopy(const PkCurveEdge* Edge, const PkMatrix3D& M)
{
  const PkCurve3D* c = Edge ? Edge->GetSpaceCurve() : nullptr;
  // The edge's own curve stays where it is; only the duplicate is transformed, and the caller has
  // to release it.
  PkCurve3D* copy = c ? c->Duplicate() : nullptr;
  if (copy)
    copy->Transform(M);
  return copy;
}

}  // namespace

// Marks the chosen faces in A, indexed like aDSurface, and gathers in AEdgeSplit their edges
// towards unchosen faces, which both MakeCopyGeom methods later copy. Returns the step of the
// first chosen face whose step is not -2. A negative result means there is nothing to copy; with
// no faces at all A is left untouched.
Integer TPkSheetDetailAnalyzer::GetCopyGeom(const RPArray<const PkFace>& faces, TArrayOf<bool>& A)
{
  P7K::TAOfFace chosen;
  chosen.Init(faces);
  AEdgeSplit.Clear();
  if (chosen.Count == 0)
    return -2;

  Integer r = -2;
  for (Integer i = 0; i < chosen.Count; ++i) {
    Integer j = 0;
    if (IndexSurface(chosen.Face(i), j) && aDSurface[j].Step != -2) {
      r = aDSurface[j].Step;
      break;
    }
  }
  if (A.Count < aDSurface.Count)
    A.SetSize(aDSurface.Count, false);
  A.Count = aDSurface.Count;
  SetValue(A, false);

  if (r < 0) {
    Messager.LiftBox(DC("Не указаны поверхности для копирования"), TMessager::toAlways);
    return r;
  }
  // Exluded serves here as the mark of a chosen surface, so marks from an earlier call must go
  // first.
  for (Integer i = 0; i < aDSurface.Count; ++i) {
    aDSurface[i].Exluded = false;
    aDSurface[i].Selected = false;
  }
  TArrayOf<Integer> found(chosen.Count, 8);
  for (Integer i = 0; i < chosen.Count; ++i) {
    Integer j = 0;
    if (IndexSurface(chosen.Face(i), j)) {
      aDSurface[j].Exluded = true;
      A[j] = true;
      found.Add(j);
    } else {
      Messager.LiftBox(TString("Error index surface copy"), TMessager::toAlways);
    }
  }
  for (Integer k = 0; k < found.Count; ++k) {
    const Integer c = found[k];
    // All chosen faces are marked by now, so an edge between two of them is skipped and only the
    // outer border is kept.
    for (Integer j = 0; j < aDSurface.Count; ++j) {
      if (aDSurface[j].Exluded || j == c)
        continue;
      if (PkCurveEdge* e = P7K::GetLinkEdge(aDSurface[c].Face, aDSurface[j].Face, 0))
        AEdgeSplit.Add(e);
    }
  }
  return r;
}

// Appends the strip, cut along Curves if asked, behind the copies already in Result, and releases
// the curves, which must not be used afterwards.
void TPkSheetDetailAnalyzer::FinishCopies(PkSolid* Strip, RPArray<PkCurve3D>& Curves, Boolean CutOfftheStrip,
                                          RPArray<PkSolid>& Result) const
{
  PkSolid* cut = CutOfftheStrip ? drCutOfftheStrip(Strip, Curves) : nullptr;
  // A cut that gives nothing leaves the whole strip: the list holds no null.
  Result.Add(cut ? cut : Strip);
  for (std::size_t k = 0; k < Curves.Count(); ++k)
    if (Curves[k]) {
      Curves[k]->Release();
      Curves[k] = nullptr;
    }
  // The strip was added last and trades places with the first entry: copies a, b, c and the strip
  // become strip, b, c, a.
  if (Result.Count() > 1)
    std::swap(Result[0], Result[Result.Count() - 1]);
}

void TPkSheetDetailAnalyzer::MakeCopyGeomOnStep(PkSolid* Strip, const Integer fromTStep, const Integer toStep,
                                                const Integer CountStep, PkSolid* faces, Boolean CutOfftheStrip,
                                                RPArray<PkSolid>& Result)
{
  if (!Strip || fromTStep < 0 || !faces)
    return;
  DebugP7K.Clear();
  P7K::TModelerP7K& m = Modeler();
  const Integer s0 = fromTStep == 0 ? -1 : fromTStep;
  RPArray<PkCurve3D> curves;
  for (Integer i = 0; i < PlaceDetails.APositionDets.Count; ++i) {
    TMtr3D t, move;
    PlaceDetails.GetCopyMtr(i, s0 - 1, 0, t, StepTransformation);
    // The shift starts one DieStep short because the loop adds one before each placement. With
    // toStep 3 and CountStep 2 it starts at 1 DieStep, and the copies land at 2 and 3.
    t.Multiply(move.IdentityMove((toStep - 2) * PlaceDetails.DieStep, 0, 0));
    for (Integer j = toStep - 1; j <= toStep + CountStep - 2; ++j) {
      t.Multiply(move.IdentityMove(PlaceDetails.DieStep, 0, 0));
      PkMatrix3D pm;
      t.toPkMatrix3D(pm);
      // j stays below the multiplier, so numbers do not repeat between positions: with toStep 3
      // and CountStep 2, position 0 gets 2 and 3, position 1 gets 6 and 7.
      if (PkSolid* d = m.Duplicate(faces, m.GetMainName(), (toStep + CountStep - 1) * i + j)) {
        d->Transform(pm);
        Result.Add(d);
      }
      for (Integer k = 0; k < AEdgeSplit.Count; ++k)
        if (PkCurve3D* c = CurveCopy(AEdgeSplit[k], pm))
          curves.Add(c);
    }
  }
  FinishCopies(Strip, curves, CutOfftheStrip, Result);
}

void TPkSheetDetailAnalyzer::MakeCopyGeomOn(PkSolid* Strip, const PkFace* from, const PkFace* to,
                                            const PkFace* from2, const PkFace* to2, PkSolid* faces,
                                            Boolean CutOfftheStrip, RPArray<PkSolid>& Result, const Integer Steps,
                                            const Real& Angle)
{
  // With an input missing, the strip is still handed back, uncut and alone.
  if (!Strip || !from || !to || !faces) {
    if (Strip)
      Result.Add(Strip);
    return;
  }
  TMtr3D t;
  TPoint3D middle;
  TVector3D axis;
  MapFace(*from, *to, t, middle, axis);
  // The second pair is composed after the first, and its target face then supplies the centre and
  // axis of the rotation.
  if (from2 && to2)
    MapFace(*from2, *to2, t, middle, axis);
  TMtr3D f;
  // The axis is only a direction, so the target's middle is moved to the origin for the turn and
  // moved back after it.
  t.Multiply(f.IdentityMove(-middle.x, -middle.y, -middle.z));
  t.RotateAbout(axis, Angle * DegToRad);
  t.Multiply(f.IdentityMove(middle.x, middle.y, middle.z));

  P7K::TModelerP7K& m = Modeler();
  DebugP7K.Clear();
  RPArray<PkCurve3D> curves;
  for (Integer i = 0; i < Steps; ++i) {
    PkSolid* d = m.Duplicate(faces, m.GetMainName(), i + 1);
    if (!d)
      continue;
    // Each copy starts again from t, so the shifts do not accumulate: copy 0 sits on the target
    // face, copy 2 lies 2 DieSteps further along X.
    TMtr3D ti(t);
    if (i > 0)
      ti.Multiply(f.IdentityMove(PlaceDetails.DieStep * i, 0, 0));
    PkMatrix3D pm;
    ti.toPkMatrix3D(pm);
    d->Transform(pm);
    Result.Add(d);
    DebugP7K.AddSolid(d);
    for (Integer k = 0; k < AEdgeSplit.Count; ++k)
      if (PkCurve3D* c = CurveCopy(AEdgeSplit[k], pm)) {
        curves.Add(c);
        DebugP7K.AddCurve(c);
      }
  }
  // Written before FinishCopies, which releases the curves.
  DebugP7K.WriteP7K(TString("CopyGeom"));
  FinishCopies(Strip, curves, CutOfftheStrip, Result);
}
