// The host-API modeler's 2D primitives: the transform levels kept in step
// with the open 2D document, segments, arcs, circles and ellipses (dropped
// when degenerate, captured while capture is on, otherwise made on the
// host), layers, the constraint recorder and the contour drawn through the
// global modeler.
#include <cmath>
#include <numbers>

#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

constexpr Real Tolerance = 1e-4;
// Needed where AngleLine's degrees go into a TArc; the drArc overload with t1 and t2 takes radians
// already and does without it.
constexpr Real DegToRad = std::numbers::pi / 180.0;

/// Hands the new object to the pending boundaries object.
void AddToBoundaries(const IBoundariesObjectPtr& Boundaries, const IZelmarAPIObjectPtr& Object)
{
  if (Boundaries && Object)
    Boundaries->AddBoundaries({Object}, 0);
}

}  // namespace

// Transform levels ------------------------------------------------------------------------------

Boolean TModelerApi::isMtr() const
{
  // With a 2D document open, drMtr has pushed the matrix to the host as well, and the host applies
  // it to what is drawn. Points are therefore converted here just when a level exists and no
  // document is open; doing both would apply the transform twice.
  return R2->Transf2D.Level() > 0 && !R3->IDoc2D;
}

// Opens one transform level in the registry and, with a 2D document open, the same level on the
// host. Each call needs its drDeleteMtr, and the document must not be opened or closed between the
// two, or the host's stack gets a push without its pop or the reverse.
void TModelerApi::drMtr(Real x, Real y, Real Angle, Real Scale)
{
  R2->Transf2D.drMtr(x, y, Angle, Scale, false);
  if (R3->IDoc2D)
    R3->IDoc2D->PushMatrix(x, y, Angle, Scale, Scale);
}

// Closes the innermost level on both stacks. A call with no drMtr before it would take away a
// level that belongs to an outer caller.
void TModelerApi::drDeleteMtr()
{
  R2->Transf2D.drDeleteMtr();
  if (R3->IDoc2D)
    R3->IDoc2D->PopMatrix();
}

void TModelerApi::drGlobalMtr(const Real& x, const Real& y, const Real& z)
{
  // A sketch converts 3D points into its plane once the host has sketches;
  // until then there is never a current sketch and the level is the identity.
  drMtr(0, 0, 0, 1);
}

// Primitives ------------------------------------------------------------------------------------

void TModelerApi::drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  // Both differences must be small: a horizontal segment has dy = 0 and is still drawn when dx is
  // large enough.
  if (std::fabs(x1 - x2) <= Tolerance && std::fabs(y1 - y2) <= Tolerance)
    return;
  // Working copies that stay equal to the input when isMtr() is false, so capture and drawing
  // below need no second branch.
  Real X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  if (isMtr()) {
    R2->Transf2D.xyMtr(x1, y1, X1, Y1);
    R2->Transf2D.xyMtr(x2, y2, X2, Y2);
  }
  // A true answer means the capture has taken the segment, and nothing must reach the host.
  // Capture sees the converted points, which is why it comes after the transform.
  if (CaptureLine(X1, Y1, X2, Y2, Attr))
    return;
  drawLine(X1, Y1, X2, Y2, Attr);
}

// Draws the arc round (Xc, Yc) between two given ends. The sign of R and the value of Napr both
// carry meaning: for a captured arc the sign picks the sense of turn and Napr picks which end is
// the start, while the host receives both as they are through drawArc.
void TModelerApi::drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
                        const Real& y2, Integer Napr, Integer Attr)
{
  // Coinciding ends drop the arc as well, so a full turn cannot be drawn this way; drCircle does
  // that.
  if (std::fabs(R) <= Tolerance || (std::fabs(x1 - x2) <= Tolerance && std::fabs(y1 - y2) <= Tolerance))
    return;
  Real X = Xc, Y = Yc, Rad = R, X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  if (isMtr()) {
    R2->Transf2D.xyMtr(Xc, Yc, X, Y);
    R2->Transf2D.xyMtr(x1, y1, X1, Y1);
    R2->Transf2D.xyMtr(x2, y2, X2, Y2);
    // The sign of R has to survive, since it is read below: with R = -5 and a scale of 2, Rad is
    // -10 and the captured radius is 10.
    Rad = R * R2->Transf2D.ScaleMtr();
  }
  // While a contour is being collected the arc becomes an item of it and the host gets nothing.
  if (TContour* Out = OutputContour()) {
    // Not deleted in this method: the pointer is handed to the contour by AddItem.
    auto* A = new TArc;
    A->x = X;
    A->y = Y;
    A->Radius = std::fabs(Rad);
    A->Atr = Attr;
    // Measured from the converted centre and ends, so a rotation of the level is already in the
    // angles and must not be added again.
    const Real aStart = AngleLine(X, Y, X1, Y1) * DegToRad, aEnd = AngleLine(X, Y, X2, Y2) * DegToRad;
    const TArc::TDirection Sense = Rad > 0 ? TArc::BackClockWise : TArc::ByClockWise;
    // Napr of 1 or more runs from the first end to the second; 0 or less swaps the two angles and
    // leaves the sense as it is.
    if (Napr >= 1)
      A->InitByPositionAngles(aStart, aEnd, Sense);
    else
      A->InitByPositionAngles(aEnd, aStart, Sense);
    Out->AddItem(A);
    return;
  }
  drawArc(X, Y, Rad, X1, Y1, X2, Y2, Napr, Attr);
}

// Turns the angles, in radians, into end points and goes on to the overload above. With R = 10, t1
// = 0 and t2 = pi/2 the ends are (X + 10, Y) and (X, Y + 10). Mind the order of the last two
// arguments: Attr comes before Napr here and after it there.
void TModelerApi::drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
                        Integer Napr)
{
  drArc(X, Y, R, X + R * std::cos(t1), Y + R * std::sin(t1), X + R * std::cos(t2), Y + R * std::sin(t2), Napr, Attr);
}

void TModelerApi::drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr)
{
  if (std::fabs(R) <= Tolerance)
    return;
  if (!isMtr()) {
    // OnlySizes2D needs no test on this path because drawCircle makes it itself.
    if (!CaptureCircle(X, Y, R, Attr))
      drawCircle(X, Y, R, Attr);
    return;
  }
  Real x = X, y = Y;
  R2->Transf2D.xyMtr(X, Y, x, y);
  const Real Rad = R * R2->Transf2D.ScaleMtr();
  // The capture is asked first, so a circle still gets into a contour in the sizes-only mode; the
  // flag stops just the drawing.
  if (CaptureCircle(x, y, Rad, Attr) || R2->OnlySizes2D)
    return;
  drawCircle(x, y, Rad, Attr);
}

void TModelerApi::drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle, Integer Attr)
{
  // Unlike lines, arcs and circles, an ellipse has no capture call: while output is on it is left
  // out altogether.
  if (std::fabs(A) <= Tolerance || std::fabs(B) <= Tolerance || isOutput())
    return;
  Real x = X, y = Y, a = A, b = B, angle = Angle;
  if (isMtr()) {
    R2->Transf2D.xyMtr(X, Y, x, y);
    a = A * R2->Transf2D.ScaleMtr();
    b = B * R2->Transf2D.ScaleMtr();
    // The level's angle is simply added, so Angle has to be in the same unit as AngleMtr.
    angle = Angle + R2->Transf2D.AngleMtr();
  }
  drawEllipse(x, y, a, b, angle, Attr);
}

// The host objects ------------------------------------------------------------------------------

void TModelerApi::Drawn(const IDrawingObjectPtr& Object, Boolean ToBoundaries)
{
  // The callers set CurDrawingObject to null beforehand, so after a failed creation it stays null
  // and the constraint recorder finds nothing to work on.
  if (!Object)
    return;
  // Has to be set before the recorder's Do call that follows in each caller, because
  // MakeConstraint attaches to this object.
  R2->CurDrawingObject = Object;
  Assign(R3->LastObj, IZelmarAPIObjectPtr(Object));
  if (ToBoundaries)
    AddToBoundaries(R3->BoundariesObject, IZelmarAPIObjectPtr(Object));
}

void TModelerApi::drawLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  if (R2->OnlySizes2D)
    return;
  R2->CurDrawingObject = nullptr;
  // The comparison is exact, since drLine has already applied the tolerance. With style 0 no
  // object is made, and DoLine then returns as well because it asks for a style of at least 1.
  if (Attr != 0 && !(x1 == x2 && y1 == y2)) {
    auto Line = CreateHostObject(
        R3->DrawingContainer, [](const IDrawingContainerPtr& C) { return C->GetLineSegments(); },
        [](const zrapi::ILineSegmentsPtr& L) { return L->Add(); },
        [&](const zrapi::ILineSegmentPtr& L) {
          L->SetX1(x1);
          L->SetY1(y1);
          L->SetX2(x2);
          L->SetY2(y2);
          L->SetStyle(Attr);
        },
        [](const zrapi::ILineSegmentPtr& L) { L->Update(); });
    Drawn(IDrawingObjectPtr(Line), true);
  }
  Constraint.DoLine(x1, y1, x2, y2, Attr);
}

void TModelerApi::drawArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1,
                          const Real& x2, const Real& y2, Integer Napr, Integer Attr)
{
  // Cleared before the mode test, so even in the sizes-only mode no earlier object passes for this
  // arc.
  R2->CurDrawingObject = nullptr;
  if (R2->OnlySizes2D)
    return;
  // Without a view no object is made, yet DoArc still runs: an active recorder then stores null as
  // the previous object, and the next arc is not joined to anything.
  if (R3->View) {
    auto Arc = CreateHostObject(
        R3->DrawingContainer, [](const IDrawingContainerPtr& C) { return C->GetArcs(); },
        [](const zrapi::IArcsPtr& L) { return L->Add(); },
        [&](const zrapi::IArcPtr& A) {
          A->SetXc(Xc);
          A->SetYc(Yc);
          A->SetX1(x1);
          A->SetY1(y1);
          A->SetX2(x2);
          A->SetY2(y2);
          A->SetRadius(R);
          // Just the value 1 gives false; 0, -1 and 2 give true.
          A->SetDirection(Napr != 1);
          A->SetStyle(Attr);
        },
        [](const zrapi::IArcPtr& A) { A->Update(); });
    Drawn(IDrawingObjectPtr(Arc), true);
  }
  Constraint.DoArc(Xc, Yc, R, x1, y1, x2, y2, Napr, Attr);
}

void TModelerApi::drawCircle(const Real& X, const Real& Y, const Real& R, Integer Attr)
{
  R2->CurDrawingObject = nullptr;
  if (Attr == 0 || R2->OnlySizes2D)
    return;
  if (R3->View) {
    auto Circle = CreateHostObject(
        R3->DrawingContainer, [](const IDrawingContainerPtr& C) { return C->GetCircles(); },
        [](const zrapi::ICirclesPtr& L) { return L->Add(); },
        [&](const zrapi::ICirclePtr& C) {
          C->SetXc(X);
          C->SetYc(Y);
          C->SetRadius(R);
          C->SetStyle(Attr);
        },
        [](const zrapi::ICirclePtr& C) { C->Update(); });
    Drawn(IDrawingObjectPtr(Circle), true);
  }
  Constraint.DoCircle(X, Y, R, Attr);
}

void TModelerApi::drawEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle,
                              Integer Attr)
{
  R2->CurDrawingObject = nullptr;
  if (R2->OnlySizes2D || !R3->IDoc2D || !R3->DrawingContainer)
    return;
  auto Ellipse = CreateHostObject(
      R3->DrawingContainer, [](const IDrawingContainerPtr& C) { return C->GetEllipses(); },
      [](const zrapi::IEllipsesPtr& L) { return L->Add(); },
      [&](const zrapi::IEllipsePtr& E) {
        E->SetXc(X);
        E->SetYc(Y);
        E->SetSemiAxisA(A);
        E->SetSemiAxisB(B);
        E->SetAngle(Angle);
        E->SetStyle(Attr);
      },
      [](const zrapi::IEllipsePtr& E) { E->Update(); });
  // False keeps ellipses out of the pending boundaries, where lines, arcs and circles do go.
  Drawn(IDrawingObjectPtr(Ellipse), false);
  Constraint.DoEllipse(X, Y, A, B, Angle, Attr);
}

void TModelerApi::drLayer(Integer NumerOfLayer)
{
  R2->PrevDrawingObject = R2->CurDrawingObject;
  R2->CurDrawingObject = nullptr;
  // The two object fields have already moved on at this point, so a layer change affects the
  // recorder's state even when no layer is switched.
  if (isOutput() || !R3->View)
    return;
  zrapi::ILayersPtr Layers = R3->View->GetLayers();
  if (!Layers)
    return;
  zrapi::ILayerPtr Layer = Layers->GetLayer(NumerOfLayer);
  if (!Layer)
    Layer = Layers->Add();
  if (!Layer)
    return;
  Layer->MakeCurrent();
  Layer->Update();
}

// The constraint recorder -----------------------------------------------------------------------

void TConstraintApi::MakeConstraint(zrConstraintTypeEnum Type, Integer Index, const IDrawingObjectPtr& Partner,
                                    Integer PartnerIndex)
{
  // A reference to the registry's field, not a copy. With no current object the constraint is
  // skipped without any report.
  const IDrawingObjectPtr& Cur = M.R2->CurDrawingObject;
  if (!Cur)
    return;
  zrapi::IParametricConstraintPtr C = Cur->NewConstraint();
  if (!C)
    return;
  // Type, partner and both indexes are set first; Create then builds the constraint from them.
  C->SetConstraintType(Type);
  if (Partner)
    C->SetPartner({IZelmarAPIObjectPtr(Partner)});
  C->SetPartnerIndex(PartnerIndex);
  C->SetIndex(Index);
  C->Create();
}

// Starts a new chain: the line is not joined to what came before, but is stored as the object the
// next arc will join. Vertical and horizontal are recognised by exact equality, so (5, 0)-(5, 20)
// gets the vertical constraint and (5, 0)-(5.00001, 20) gets none.
void TConstraintApi::DoLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  if (!Active || Attr < 1)
    return;
  auto& R2 = *M.R2;
  R2.PrevDrawingObject = nullptr;
  // FixFirst is not cleared here, so lines drawn while it stays on are each given a fixed point.
  if (FixFirst && R2.CurDrawingObject)
    MakeConstraint(zrCFixedPoint, 0, nullptr, 0);
  if (x1 == x2)
    MakeConstraint(zrCVertical, 1, nullptr, 0);
  if (y1 == y2)
    MakeConstraint(zrCHorizontal, 1, nullptr, 0);
  R2.PrevDrawingObject = R2.CurDrawingObject;
  // The point of this line that the next arc merges with. DoArc stores 2 in its place, so a
  // further arc merges with point 2 of the arc before it.
  R2.PrevIndex = 1;
}

void TConstraintApi::DoArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1,
                           const Real& x2, const Real& y2, Integer Napr, Integer Attr)
{
  if (!Active)
    return;
  auto& R2 = *M.R2;
  // Joins point 1 of this arc to the stored point of the previous object. For a line followed by
  // two arcs, the first arc merges with point 1 of the line and the second with point 2 of the
  // first arc. Either object missing means no join.
  if (R2.PrevDrawingObject && R2.CurDrawingObject) {
    MakeConstraint(zrCMergePoints, 1, R2.PrevDrawingObject, R2.PrevIndex);
    if (ActiveConnest)
      MakeConstraint(zrCTangentTwoCurves, 1, R2.PrevDrawingObject, R2.PrevIndex);
  }
  // Stored even when null, which ends the chain after an arc that made no host object.
  R2.PrevDrawingObject = R2.CurDrawingObject;
  R2.PrevIndex = 2;
}

void TConstraintApi::DoCircle(const Real& Xc, const Real& Yc, const Real& R, Integer Attr)
{
  // A closed curve has no end to continue from, so an arc drawn after it finds no previous object
  // and is not merged.
  if (Active)
    M.R2->PrevDrawingObject = nullptr;
}

void TConstraintApi::DoEllipse(const Real& Xc, const Real& Yc, const Real& A, const Real& B, const Real& Angle,
                               Integer Attr)
{
  // Ends the chain in the same way as a circle does.
  if (Active)
    M.R2->PrevDrawingObject = nullptr;
}

// The contour drawn through the global modeler ----------------------------------------------------

void TContourAPI::drItem(TDrawer2D& M, Integer I, Integer OutAtribute) const
{
  // The item is drawn on the global MA; the drawer passed in M is not used.
  TContour::drItem(MA, I, OutAtribute);
}

}  // namespace drApi
