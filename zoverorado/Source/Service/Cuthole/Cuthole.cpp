// The hole builder: sizes, configurations, stream form and the 3D cut.
#include "Service/Cuthole/Cuthole.h"

#include <cmath>
#include <mutex>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Cuthole/CutholeImpl.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

using namespace CutholeImpl;

namespace {

// Keeps the ten sizes and the configuration of one hole and turns them into a revolved cut. Set1C,
// Set2C and dr3DHole all fill the sizes through Set. dr3DHole then traces a half profile segment
// by segment with a running axial position, notes on the kernel modeler which dimension belongs to
// which segment, and revolves the result; dr3DHole_ reaches it with the two ends exchanged.
// toStream and fromStream walk the same fields in the same order, so a change to one needs the
// same change in the other.
TEnum MakeCfg()
{
  return TEnum(Str(""), 0, {Str("Отсутствует"), Str("Простое"), Str("Двуступенчатое"), Str("Сложное")});
}

}  // namespace

// Construction and sizes ---------------------------------------------------------------------

THole3DParam::THole3DParam(TModeler3D& M) : TWrapModeler(M), Cfg(MakeCfg()), Quality("h14") {}

THole3DParam::THole3DParam(TModeler3D* M, Boolean Owner) : TWrapModeler(M, Owner), Cfg(MakeCfg()), Quality("h14")
{
}

// Borrows H's modeler even when H owns it, so the copy must not build after that modeler is gone.
// The values come from operator=, which leaves the end faces lx, lr, rx and rr at 0 here.
THole3DParam::THole3DParam(const THole3DParam& H) : TWrapModeler(H.M2.Ptr, false), Cfg(MakeCfg()), Quality("h14")
{
  *this = H;
}

THole3DParam& THole3DParam::operator=(const THole3DParam& H)
{
  if (this == &H)
    return *this;
  Typ2D = H.Typ2D;
  // Only the number is taken over: each builder already has the same four texts from MakeCfg. The
  // modeler of the target is not touched either.
  Cfg = H.Cfg.Value();
  lF = H.lF, lL = H.lL, lR = H.lR, F1 = H.F1, L = H.L, R = H.R, F2 = H.F2, rL = H.rL, rR = H.rR, rF = H.rF;
  Quality = H.Quality;
  return *this;
}

void THole3DParam::Set(Real ilF, Real ilL, Real ilR, Real iF1, Real iL, Real iR, Real iF2, Real irL, Real irR,
                       Real irF)
{
  lF = ilF, lL = ilL, lR = ilR, F1 = iF1, L = iL, R = iR, F2 = iF2, rL = irL, rR = irR, rF = irF;
  Cfg = cfComplex;
}

void THole3DParam::Set1C(Real iR, Real iL)
{
  // Set leaves the configuration at complex, so the simple one has to be assigned after it.
  Set(0, 0, 0, 0.5, iL, iR, 0.5, 0, 0, 0);
  Cfg = cfSimple;
}

void THole3DParam::Set2C(Real ilR, Real ilL, Real iR, Real iL)
{
  // The entry chamfer belongs to the left step (lF), hence F1 is 0. Set2C(6, 10, 4, 20) later
  // gives the profile (0,0) (0,6.5) (0.5,6) (10,6) (10,4) (29.5,4) (30,4.5) (30,0).
  Set(0.5, ilL, ilR, 0, iL, iR, 0.5, 0, 0, 0);
  Cfg = cfTwoStep;
}

void THole3DParam::Reverse()
{
  // L and R belong to the middle bore and read the same from both ends, so they stay.
  std::swap(lF, rF);
  std::swap(lL, rL);
  std::swap(lR, rR);
  std::swap(F1, F2);
}

void THole3DParam::Prepare()
{
  const Integer cfg = Cfg.Value();
  if (cfg == cfComplex)
    return;
  // The factors 1 and 0 keep or clear whole groups: a for the left step, e for the bore. With
  // configuration none both are 0, so L becomes 0 and dr3DHole builds nothing.
  const Real a = cfg == cfTwoStep ? 1 : 0;
  const Real e = cfg == cfSimple || cfg == cfTwoStep ? 1 : 0;
  lF *= a, lL *= a, lR *= a;
  F1 *= e, L *= e, R *= e, F2 *= e;
  rL = rR = rF = 0;
}

// 3D cut -----------------------------------------------------------------------------------------

void THole3DParam::dr3DHole(Integer Typ, const Real& x, const Real& y, const Real& z, const Real& ilF,
                            const Real& ilL, const Real& ilR, const Real& iF1, const Real& iL, const Real& iR,
                            const Real& iF2, const Real& irL, const Real& irR, const Real& irF)
{
  // Expressions of the radii that a chamfer may carry out to the face.
  const Boolean hasR = AVariable.GetVariable(iR) != nullptr;
  // The lookups get the caller's references rather than the stored fields, and a sum counts as an
  // expression as soon as either of its two terms is one.
  const Boolean hasE1 = hasR || AVariable.GetVariable(iF1) != nullptr;
  const Boolean hasE2 = hasR || AVariable.GetVariable(iF2) != nullptr;
  const Str E1 = hasE1 ? AVariable.GetExp(iR) + Str("+") + AVariable.GetExp(iF1) : Str();
  const Str E2 = hasE2 ? AVariable.GetExp(iR) + Str("+") + AVariable.GetExp(iF2) : Str();
  const Real sumL = iR + iF1, sumR = iR + iF2;

  // Stored before the length test, so the sizes and configuration 3 are taken over even when
  // nothing is built.
  Set(ilF, ilL, ilR, iF1, iL, iR, iF2, irL, irR, irF);
  // Chamfers lie inside the step lengths, so the total is the plain sum of the three lengths.
  const Real eX = lL + L + rL;
  if (Zero(L))
    return;

  // A bore chamfer with no step beside it opens out to the face: R 5 with F1 0.5 starts at radius
  // 5.5. With a step present, the chamfer ends at the step's own radius instead.
  const Boolean subLeft = !Zero(F1) && Zero(lR) && Zero(lL);
  const Boolean subRight = !Zero(F2) && Zero(rR) && Zero(rL);
  // The value each radius dimension refers to: the caller's size, the
  // registered expression or the substituted value.
  Real leftValue = ilR;
  const Real* pLeft = &ilR;
  if (subLeft) {
    leftValue = sumL;
    pLeft = hasE1 ? &AVariable.AddExp(sumL, E1) : &leftValue;
  }
  Real rightValue = irR;
  if (subRight) {
    rightValue = sumR;
    if (hasE2)
      AVariable.AddExp(sumR, E2);
  }
  const Real lRs = *pLeft;
  const Real rRs = rightValue;

  drMacro3D(DC(Str("Отверстие")), true);
  if (!ADimension3D.IsParametric) {
    drPlaneEskis(zrapi::o3d_planeYOZ, x, 0, Str());
    drMtr(-z, y, 0, 1);
  }

  auto* kernel = Modeler().Is() == mP7K ? dynamic_cast<P7K::TModelerP7K*>(&Modeler()) : nullptr;
  const Integer D = GetDetailCode();
  P7K::TMarker marks;
  auto mark = [&](Integer face) {
    Integer dims;
    {
      std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
      // The newest dimension is at Count - 1, so mark has to follow its AddLDim or AddRDim
      // directly.
      dims = ADimension3D.Count;
    }
    P7K::TMarkerData m;
    m.Set(face, dims - 1);
    marks.Add(m);
  };
  // Uses kernel unchecked; call it only where kernel is known to be set.
  auto lastSegment = [&]() { return kernel->SketchCount() - 1; };
  const TVector3D radX(0.7071068, 0.7071068, 0), radY(-0.7071068, 0.7071068, 0);

  Real c = 0;
  if (lF != 0 && lL != 0 && lRs != 0) {
    drLine(0, 0, 0, lRs + lF, 1);
    drLine(0, lRs + lF, lF, lRs, 1);
    c = lF;
  }
  if (lL != 0 && lRs != 0) {
    if (Zero(c))
      drLine(0, 0, 0, lRs, 1);
    // lL includes the chamfer, so this piece ends at lL whether it starts at 0 or at lF.
    drLine(c, lRs, lL - lF + c, lRs, 1);
    if (kernel) {
      ADimension3D.AddLDim(lL, TPoint3D(x, y, -c), TVector3D(0, 0, -1), TVector3D(0.8660254, -0.5, 0), D);
      mark(lastSegment());
      ADimension3D.AddRDim(*pLeft, TPoint3D(x, y, -c), radX, radY, D);
      mark(lastSegment());
    }
  }
  // Now c is the end of the left step: with lF 0.5 and lL 10 it goes 0.5 + 10 - 0.5 = 10. Without
  // a left step it stays 0 and the bore has to draw its own entry face below.
  c = c + lL - lF;
  if (F1 != 0) {
    if (!Zero(c)) {
      drLine(c, lRs, c + F1, R, 1);
    } else {
      drLine(0, 0, 0, lRs, 1);
      drLine(0, lRs, F1, R, 1);
    }
  } else if (!Zero(c)) {
    drLine(c, lRs, c, R, 1);
  } else {
    drLine(0, 0, 0, R, 1);
  }
  // L includes both bore chamfers, so the straight wall is shorter by F1 and F2.
  drLine(c + F1, R, c + L - F2, R, 1);
  if (kernel) {
    ADimension3D.AddRDim(R, TPoint3D(x, y, -c), radX, radY, D);
    mark(lastSegment());
  }
  c = c + L - F2;
  // The end is reached within the precision, so that rounding neither adds
  // nor drops a segment and the profile stays closed.
  if (Same(c, eX)) {
    drLine(eX, R, eX, 0, 1);
  } else {
    // With F2 at 0 this is the upright shoulder between the bore and the right step.
    drLine(c, R, c + F2, rRs, 1);
    c = c + F2;
    if (Same(c, eX)) {
      drLine(c, rRs, eX, 0, 1);
    } else {
      // As on the left, rL includes its chamfer rF, which the outer branch below adds as a
      // separate sloping piece.
      drLine(c, rRs, c + rL - rF, rRs, 1);
      c = c + rL - rF;
      if (Same(c, eX)) {
        drLine(c, rRs, c, 0, 1);
      } else {
        drLine(c, rRs, c + rF, rF + rRs, 1);
        drLine(c + rF, rF + rRs, eX, 0, 1);
      }
    }
  }
  if (kernel)
    marks.ReverseIndexFace(kernel->SketchCount());
  // Returns along the axis to close the half profile; the next line repeats the span in style 3,
  // the style the 2D views use for centre lines.
  drLine(eX, 0, 0, 0, 1);
  drLine(0, 0, eX, 0, 3);
  drDeleteMtr();

  if (!Zero(x)) {
    ADimension3D.AddLDim(x, TPoint3D(0, y, z), TVector3D(1, 0, 0), TVector3D(0, y > 0 ? 1 : -1, 0), D);
    mark(-2);
  }
  if (!Zero(y)) {
    ADimension3D.AddLDim(y, TPoint3D(x, 0, z), TVector3D(0, 1, 0), TVector3D(x > 0 ? 1 : -1, 0, 0), D);
    mark(-2);
  }
  // The modelers take the bridge's face marker under its declared-only name.
  drCutRotate(0, 360, reinterpret_cast<TMark*>(&marks));
  ADimension3D.Add2D(x, y, D, Str("h14"));
  drEndMacro3D();
}

void THole3DParam::dr3DHole_(Integer Typ, const Real& x, const Real& y, const Real& z, const Real& ilF,
                             const Real& ilL, const Real& ilR, const Real& iF1, const Real& iL, const Real& iR,
                             const Real& iF2, const Real& irL, const Real& irR, const Real& irF)
{
  // Swaps the left and right groups while the bore keeps iL and iR. The fields are left in this
  // swapped order afterwards.
  dr3DHole(Typ, x, y, z, irF, irL, irR, iF2, iL, iR, iF1, ilL, ilR, ilF);
}

// Stream form ------------------------------------------------------------------------------------

void THole3DParam::toStream(TKmfData& S) const
{
  S.Write(static_cast<Integer>(Cfg.Value()));
  // Typ2D, Quality and the end faces are not written, so reading leaves them as they were.
  for (Real v : {lF, lL, lR, F1, L, R, F2, rL, rR, rF})
    S.Write(v);
}

void THole3DParam::fromStream(TKmfData& S)
{
  Integer cfg = 0;
  S.Read(cfg);
  Cfg = cfg;
  for (Real* v : {&lF, &lL, &lR, &F1, &L, &R, &F2, &rL, &rR, &rF})
    S.Read(*v);
}
