// The shared registry of a modeler, its 2D transform stack and the base
// state operations of the modeler interface.
#include "Service/Modeler/drModeler.h"

#include <atomic>

namespace {
// Instance numbers of modelers. Modelers are made on worker threads too.
std::atomic<Integer> ModelerCounter{0};
}  // namespace

// The increment is atomic, so two threads never get the same number; the first call returns 1,
// leaving 0 for a registry not yet numbered.
Integer NextModelerCount() { return ++ModelerCounter; }

// Transform stack ---------------------------------------------------------------------------

TTransf2D::TTransf2D() : AMtr(UsualDepth, UsualDepth) {}

void TTransf2D::drMtr(Real x, Real y, Real Angle, Real Scale, Boolean NewSequence)
{
  drMtr(TMtr2D(x, y, Angle, Scale), NewSequence);
}

void TTransf2D::drMtr(const TMtr2D& Mtr, Boolean NewSequence)
{
  const Integer n = AMtr.Count;
  // A new sequence ignores the enclosing level but still adds one, so it needs its own
  // drDeleteMtr.
  const TMtr2D started = (NewSequence || n == 0) ? TMtr2D() : AMtr[n - 1];
  // Points are row vectors, so the left factor acts first: with T(10, 0) below and Scale 2 pushed,
  // (1, 0) becomes (2, 0), then (12, 0).
  AMtr.Add(Mtr * started);
  if (AMtr.Count > UsualDepth)
    TDebug::Instance().AOutput(TString("! TTransformer2D::Level > 64: ") + TString(AMtr.Count));
}

void TTransf2D::drDeleteMtr()
{
  if (AMtr.Count > 0)
    AMtr.Count--;
  else
    TDebug::Instance().AOutput("! TTransformer2D::Level == 0");
}

void TTransf2D::xyMtr(Real x, Real y, Real& nx, Real& ny) const
{
  if (AMtr.Count == 0) {
    nx = x;
    ny = y;
    return;
  }
  AMtr[AMtr.Count - 1].TransformCoord(x, y, nx, ny);
}

Real TTransf2D::ScaleMtr() const { return AMtr.Count > 0 ? Top().GetScale() : 1; }

Real TTransf2D::AngleMtr() const { return AMtr.Count > 0 ? Top().AngleMtr() : 0; }

// Constraint recorder and registry ------------------------------------------------------------

TConstraint2D::TConstraint2D() : TArrayOf<TMateParam>(64, 64), First((*this)[0]) {}

TRegistryModeler2D::TRegistryModeler2D(TConstraint2D& iConstraint2D)
  : ACutPoint(32, 32),
    Constraint2D(iConstraint2D),
    APrevCommand(32, 32),
    AContour(8, 8),
    ATime(16)
{
}

void TRegistryModeler2D::Let(const TRegistryModeler2D& RM)
{
  if (this == &RM)
    return;
  IDetCode = RM.IDetCode;
  MainName = RM.MainName;
  AdditionalName = RM.AdditionalName;
  AdditionalName2 = RM.AdditionalName2;
  Version = RM.Version;
  // The capture stack is not copied, so a hatch still open in RM does not capture into this
  // outline.
  HatchContour = RM.HatchContour;
  PrevDrawingObject = RM.PrevDrawingObject;
  CurDrawingObject = RM.CurDrawingObject;
  PrevIndex = RM.PrevIndex;
}

// Modeler state operations ---------------------------------------------------------------------

TModeler2D::TModeler2D(TConstraint2D& iConstraint2D) : R2(new TRegistryModeler2D(iConstraint2D), true)
{
  R2->Count = NextModelerCount();
}

void TModeler2D::SetMainName(SimpleName iName, SimpleName iAdd)
{
  R2->MainName = iName;
  // GetNextAdditionalName increments before returning, so iAdd = 0 makes the first name handed out
  // 1.
  R2->AdditionalName = iAdd;
  R2->AdditionalName2 = 0;
}

void TModeler2D::ACT(const Real& x, const Real& y)
{
  TPoint2D P;
  // Mapped now, so later pushes or pops leave stored cut points unchanged.
  R2->Transf2D.xyMtr(x, y, P.x, P.y);
  R2->ACutPoint.Add(P);
}

void TModeler2D::drHatch(Integer Tip, Real FStr, Real Shag)
{
  R2->HatchContour.Clear();
  // Under an outer capture the hatch outline stays empty and off the stack.
  if (!isOutput())
    SetOutput(&R2->HatchContour);
}

void TModeler2D::EndHatchOutline()
{
  auto& S = R2->AContour;
  // Comparing addresses leaves an outer capture in place when drEndObj closes another kind of
  // object; the outline itself keeps its contents.
  if (S.Count > 0 && S[S.Count - 1] == &R2->HatchContour)
    S.Count--;
}
