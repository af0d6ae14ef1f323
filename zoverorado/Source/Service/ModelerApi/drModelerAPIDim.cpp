// The host-API modeler's dimensions: linear, diametral, radial and angular
// dimensions in the current view, their texts and parameters, their tie to
// the announced variables, the merge of a linear dimension's ends with the
// parametric contour, parametric constraints, and the overall-size
// dimensions of the active 2D document.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Service/Core/TRegistrator.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Modeler/drModelerDim.h"

#include "platform/zrapi/Drawing2D.h"

namespace drApi {

namespace {

/// A value rounded half away from zero.
Integer RoundAway(const Real& V) { return Zn(V) * static_cast<Integer>(std::floor(std::fabs(V) + 0.5)); }

/// The orientation of a linear dimension from its direction.
int Orientation(const Real& Dx, const Real& Dy)
{
  if (Dx == 0)
    return zrapi::zrLinDVertical;
  return Dy == 0 ? zrapi::zrLinDHorizontal : zrapi::zrLinDParallel;
}

/// The angle of the direction in radians, in [0, 2 pi).
Real DirectionAngle(const Real& Dx, const Real& Dy)
{
  if (std::fabs(Dx) <= 1e-10 && std::fabs(Dy) <= 1e-10)
    return 0;
  Real a = std::atan2(Dy, Dx);
  if (std::fabs(a) < 1e-8)
    return 0;
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

/// Prefix and suffix of a dimension, each as a whole string.
void SetTexts(const zrapi::IDimensionTextPtr& Text, const Str& Prefix, const Str* Suffix)
{
  if (!Text)
    return;
  if (ITextPtr p = Text->GetPrefix())
    p->SetStr(ToWide(Prefix));
  if (Suffix)
    if (ITextPtr s = Text->GetSuffix())
      s->SetStr(ToWide(*Suffix));
}

/// The sign-coded offset: kind 0, 1 or 2 for Pt zero, positive or negative,
/// and the offset -|Pt|.
void SetSignedOffset(const zrapi::IDimensionParamsPtr& Params, Integer Pt)
{
  Params->SetOffsetKind(Pt == 0 ? 0 : Pt > 0 ? 1 : 2);
  Params->SetOffset(-std::abs(Pt));
}

/// A new constraint on Dim of the kind, own point Index, partners and
/// partner point, created; nothing when Dim gives none.
void NewConstraint(const IDrawingObjectPtr& Dim, zrConstraintTypeEnum Kind, Integer Index,
                   const zrapi::TVOfKAO& Partners, Integer PartnerIndex)
{
  zrapi::IParametricConstraintPtr c = Dim->NewConstraint();
  if (!c)
    return;
  c->SetConstraintType(Kind);
  c->SetPartner(Partners);
  c->SetPartnerIndex(PartnerIndex);
  c->SetIndex(Index);
  c->Create();
}

/// The two points of a linear or angular dimension.
template <class TDim>
void SetEnds(const TDim& D, const Real& x1, const Real& y1, const Real& x2, const Real& y2)
{
  D->SetX1(x1);
  D->SetY1(y1);
  D->SetX2(x2);
  D->SetY2(y2);
}

/// The circle of a diametral or radial dimension, its line at 45 degrees;
/// updated at once, before its texts.
template <class TDim>
void SetCircle(const TDim& D, const Real& xc, const Real& yc, const Real& R)
{
  D->SetXc(xc);
  D->SetYc(yc);
  D->SetRadius(R);
  D->SetDimensionType(1);
  D->SetAngle(45.0);
  D->Update();
}

/// The call a dimension takes before constraints are added to it.
void PrepareConstraints(const IDrawingObjectPtr& Dim)
{
  if (zrapi::IDimension2DPtr d{Dim})
    d->PrepareConstraints();
}

}  // namespace

zrapi::ISymbols2DContainerPtr GetSymbols2DContainer(const IZelmarDocument2DPtr& Doc)
{
  zrapi::IDrawingDocumentPtr drawing(Doc);
  zrapi::IViewsAndLayersManagerPtr manager = drawing ? drawing->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr views = manager ? manager->GetViews() : nullptr;
  IViewPtr view = views ? views->GetActiveView() : nullptr;
  return view ? ISymbols2DContainerPtr(view) : nullptr;
}

void TModelerApi::DimensionMade(const IDrawingObjectPtr& Dim)
{
  LastRadialDimension = nullptr;
  Assign(R3->Obj3D, IModelObjectPtr(Dim));
  R2->CurDrawingObject = Dim;
}

void TModelerApi::drDimL(const Real& iVal, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
                         const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                         const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
                         const Str& S3)
{
  LastLineDimension = nullptr;
  if (OutputContour() || !R3->Symbols2DContainer)
    return;
  zrapi::ILineDimensionsPtr dims = R3->Symbols2DContainer->GetLineDimensions();
  zrapi::ILineDimensionPtr d = dims ? dims->Add() : nullptr;
  if (!d)
    return;
  SetEnds(d, x1, y1, x2, y2);
  d->SetOrientation(Orientation(Dx, Dy));
  d->SetAngle(DirectionAngle(Dx, Dy));
  // The dimension line lies the offset beyond the end farther along it.
  if (std::fabs(Dx) > 1e-10 || std::fabs(Dy) > 1e-10) {
    const Boolean second = x2 * Dx + y2 * Dy > x1 * Dx + y1 * Dy;
    d->SetX3((second ? x2 : x1) + Dx);
    d->SetY3((second ? y2 : y1) + Dy);
  }
  SetTexts(zrapi::IDimensionTextPtr(d), S1, &S2);
  if (zrapi::IDimensionParamsPtr p{d}) {
    p->SetArrowType1(T1);
    p->SetArrowType2(T2);
    p->SetTextPosition(Pn);
    p->SetShelfLength(Dln);
    p->SetShelfAngle(Fn);
    p->SetExtensionLine1(Po1 != 0);
    p->SetExtensionLine2(Po2 != 0);
    SetSignedOffset(p, Pt);
  }
  d->Update();
  DimensionMade(IDrawingObjectPtr(d));
  LastLineDimension = d;
  if (ADimension3D.IsParametric) {
    TIdVariable* v = AVariable.GetVariable(iVal);
    SetDimAssociateVariable(R2->CurDrawingObject, v ? v->GetDim() : Str());
  }

  // The ends are merged with the parametric copy of the profile.
  const IDrawingObjectPtr dim(d);
  if (!dim)
    return;
  PrepareConstraints(dim);
  if (ParametricData.Count == 0)
    return;
  const Real ends[2][2] = {{x1, y1}, {x2, y2}};
  for (Integer end = 0; end < 2; ++end) {
    TArrayOf<TPair<int, int>> found(8, 8);
    ParametricData.Find2(ends[end][0], ends[end][1], found);
    for (Integer i = 0; i < found.Count; ++i) {
      auto* element = static_cast<zrapi::IDrawingObject*>(ParametricData.GetSegment(found[i].V1)->Obj);
      NewConstraint(dim, zrapi::zrCMergePoints, end == 0 ? 0 : 2, {IZelmarAPIObjectPtr(IDrawingObjectPtr(element))},
                    found[i].V2);
    }
  }
}

void TModelerApi::drDimLTextAt(const Real& x, const Real& y)
{
  if (!LastLineDimension)
    return;
  LastLineDimension->SetTextX(x);
  LastLineDimension->SetTextY(y);
  LastLineDimension->Update();
}

void TModelerApi::drDimRBeyond(const Real& Angle)
{
  if (!LastRadialDimension)
    return;
  LastRadialDimension->SetAngle(Angle);
  // Offset kind 1: the value outside, beyond the arrow.
  if (zrapi::IDimensionParamsPtr p{LastRadialDimension})
    p->SetOffsetKind(1);
  LastRadialDimension->Update();
}

void TModelerApi::drDimL7(const Real& iVal, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
                          const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                          const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
                          const Str& S3)
{
  IApplication* app = R3->Zelmar7;
  const IZelmarDocument2DPtr doc(app ? app->GetActiveDocument() : nullptr);
  const ISymbols2DContainerPtr symbols = doc ? GetSymbols2DContainer(doc) : nullptr;
  zrapi::ILineDimensionsPtr dims = symbols ? symbols->GetLineDimensions() : nullptr;
  zrapi::ILineDimensionPtr d = dims ? dims->Add() : nullptr;
  if (!d)
    return;
  SetEnds(d, x1, y1, x2, y2);
  // Here a zero Dx is a horizontal size.
  d->SetOrientation(Dx == 0 ? zrapi::zrLinDHorizontal : Dy == 0 ? zrapi::zrLinDVertical : zrapi::zrLinDParallel);
  if (Fn == 90) {
    d->SetX3(x1 + Dx);
    d->SetY3(std::max(y1, y2) + Dy);
  } else if (Fn == 0) {
    d->SetX3(std::max(x1, x2) + Dx);
    d->SetY3(y1 + Dy);
  }
  const Real a = Fn * std::numbers::pi / 180.0;
  d->SetTextX(d->GetX3() + Dln * std::cos(a));
  d->SetTextY(d->GetY3() + Dln * std::sin(a));
  if (zrapi::IDimensionParamsPtr p{d}) {
    p->SetTextPosition(Dln == 0 ? 0 : Fn == 0 ? 1 : 2);
    p->SetArrowType1(7);
    p->SetArrowType2(7);
  }
  if (zrapi::IDimensionTextPtr t{d}) {
    t->SetDeviationOn(true);
    t->SetHighDeviation(0.02);
    t->SetLowDeviation(-0.02);
  }
  d->Update();
}

void TModelerApi::drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
                         const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3)
{
  if (OutputContour() || !R3->Symbols2DContainer)
    return;
  zrapi::IDiametralDimensionsPtr dims = R3->Symbols2DContainer->GetDiametralDimensions();
  zrapi::IDiametralDimensionPtr d = dims ? dims->Add() : nullptr;
  if (!d)
    return;
  SetCircle(d, x, y, Val * 0.5);
  SetTexts(zrapi::IDimensionTextPtr(d), S1, &S2);
  if (zrapi::IDimensionParamsPtr p{d}) {
    p->SetTextPosition(Pn);
    p->SetShelfAngle(FBase);
    SetSignedOffset(p, Pt);
  }
  d->Update();
  DimensionMade(IDrawingObjectPtr(d));
}

void TModelerApi::drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt, Integer Pn,
                         const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1, const Str& S2,
                         const Str& S3)
{
  LastRadialDimension = nullptr;
  if (OutputContour() || !R3->Symbols2DContainer)
    return;
  // Radial dimensions come from the container's collection of diametral ones.
  zrapi::IRadialDimensionsPtr dims(R3->Symbols2DContainer->GetDiametralDimensions());
  zrapi::IRadialDimensionPtr d = dims ? dims->AddRadial() : nullptr;
  if (!d)
    return;
  SetCircle(d, xc, yc, Val);
  SetTexts(zrapi::IDimensionTextPtr(d), S1, &S2);
  if (zrapi::IDimensionParamsPtr p{d}) {
    p->SetTextPosition(Pn);
    p->SetShelfAngle(FBase);
    p->SetOffset(RoundAway(Drl));
  }
  d->Update();
  DimensionMade(IDrawingObjectPtr(d));
  LastRadialDimension = d;
  if (ADimension3D.IsParametric) {
    TIdVariable* v = AVariable.GetVariable(Val);
    SetDimAssociateVariable(R2->CurDrawingObject, v ? v->Comment : Str());
  }
}

void TModelerApi::drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn,
                         const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                         const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc,
                         const Real& yc)
{
  if (OutputContour() || !R3->Symbols2DContainer)
    return;
  zrapi::IAngleDimensionsPtr dims = R3->Symbols2DContainer->GetAngleDimensions();
  zrapi::IAngleDimensionPtr d = dims ? dims->Add(zrapi::zrDrADimension) : nullptr;
  if (!d)
    return;
  d->SetXc(xc);
  d->SetYc(yc);
  // The arc 25 from the centre on paper whatever the scale of the drawing's
  // placement (an enlarged detail's angle is not drawn enlarged).
  const Real scale = R2->Transf2D.ScaleMtr();
  d->SetRadius(scale > 0 ? 25.0 / scale : 25.0);
  d->SetAngle1(FBase);
  d->SetAngle2(FBase + Napr * Val);
  SetEnds(d, x1, y1, x2, y2);
  d->SetDimensionType(0);
  SetTexts(zrapi::IDimensionTextPtr(d), S, nullptr);
  if (zrapi::IDimensionParamsPtr p{d}) {
    p->SetArrowType1(T1);
    p->SetArrowType2(T2);
    p->SetTextPosition(Pn);
    p->SetShelfLength(static_cast<Real>(RoundAway(Dln)));
    p->SetShelfAngle(Fn);
    p->SetExtensionLine1(Po1 != 0);
    p->SetExtensionLine2(Po2 != 0);
    p->SetOffset(RoundAway(Val * 0.5));
    p->SetOffsetKind(0);
  }
  d->Update();
  DimensionMade(IDrawingObjectPtr(d));
}

void TModelerApi::SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion)
{
  if (!Dim || !R3->IDoc2D)
    return;
  PrepareConstraints(Dim);
  if (zrapi::IParametricConstraintPtr fixed = Dim->NewConstraint()) {
    fixed->SetConstraintType(zrapi::zrCFixedDim);
    fixed->Create();
  }
  zrapi::IParametricConstraintPtr c = Dim->NewConstraint();
  if (!c)
    return;
  c->SetConstraintType(zrapi::zrCDimWithVariable);
  if (!Expresion.Empty())
    c->SetExpression(ToWide(Expresion));
  c->SetVariable(ToWide(Str("II") + Str(std::to_string(NextInteger()).c_str())));
  c->Create();
}

void TModelerApi::drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2,
                               Integer IObj2)
{
  if (!R3->IDoc2D || !Obj || !Obj2)
    return;
  // The constraint is of the kind asked for.
  NewConstraint(Obj, T, IObj, {IZelmarAPIObjectPtr(Obj2)}, IObj2);
}

}  // namespace drApi
