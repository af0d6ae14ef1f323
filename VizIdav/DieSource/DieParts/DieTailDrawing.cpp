// The die shank's geometry: the half-profile of each kind, the flange's top
// view, the detail drawing and the part body.
//
// The profile lies in the frame (a, r): a along the axis from the lower end,
// r from the axis. The threaded and the collar kind lie along x in their
// drawing; the flange kind stands upright (a upwards), and its bolt-hole
// section and dimensions are written in that upright frame, x across.
#include "VizIdav/DieSource/StripParts/DieTail.h"

#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/TDemStr.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/drNodeCont.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"

namespace {

using dieparts::NoText;

/// Diameter prefix, chamfer and thread-pitch suffixes in the host's markup.
const Str& Diameter()
{
  static const Str s("&02");
  return s;
}
const Str& Chamfer45()
{
  static const Str s("&04~45&01");
  return s;
}

/// The angle of bolt i (1-based) of Count on the flange, degrees: the
/// circle divided in whole degrees, the last bolt at or below 360.
Real BoltAngle(Integer i, Integer Count) { return static_cast<Real>(i * (360 / Count)); }

/// A roughness sign with one text.
void Rough(TModeler3D& M, Real x, Real y, Real Fi, const char* Text)
{
  M.drRough(x, y, Fi, zrNoProcessingType, Str(Text), NoText(), NoText());
}

/// The flange's bolt hole for the section view: the bolt bore from the
/// lower face, its counterbore at the face on the body side.
struct TFlangeHole {
  Real Bore, BoreLen, Head, HeadLen;
};

}  // namespace

// Profiles ---------------------------------------------------------------------------------------

void TDieTail::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                       Boolean isSize) const
{
  if (!DieControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  M.drMtr(mx, my, ma, ms);
  const Real R = Radius, L = Len;
  TContDrawing C(M);
  switch (Type.Value()) {
    case ttThread: {
      const Real TR = ThreadRadius, TL = ThreadLen;
      C.Make(0, 0,
             dP(0, TR - 1,
                dPx(1, TR,
                    dPx(TL - 1.5, TR,
                        dCVR(TL - 1.5, TR - 1, TL, TR - 1, TL, R, 0.5,
                             dPx(TL, R,
                                 dPx(L - 1.5, R,
                                     dP(L, R - 1.5,
                                        dP(L, 0,
                                           dPt0(0, 0, dTL(3, dPM(-2, 0, dP(L + 2, 0, nullptr)))))))))))));
      C.drContBlock(tl, true, true, false);
      // The cross hole, drawing only: its far edge HoleLen beyond the thread.
      if (tl != 0)
        M.drCircle(TL + HoleLen - HoleRadius, 0, HoleRadius, 2);
      if (isSize) {
        M.drDimVL(2 * R, 15, 0, L - 1.5, -R, L - 1.5, R, Diameter(), Str("e11"), NoText());
        M.drDimVL(2 * TR, -10, 0, 1, -TR, 1, TR, Str("M"), NoText(), Str("&04~2"));
        // the chamfers' values beyond their arrows (text offset 1), the
        // thread's end chamfer 8 below the body, clear of its outline
        M.drDimHL(1.5, TR - R - 9, 1, TL - 1.5, 1 - TR, TL, 1 - TR, NoText(), NoText(), NoText());
        M.drDimHL(1.5, -15, 1, L - 1.5, -R, L, 1.5 - R, NoText(), NoText(), Chamfer45());
        M.drDimHL(1, -16, 1, 0, 1 - TR, 1, -TR, NoText(), NoText(), Chamfer45());
        M.drDimHL(HoleLen, R - TR - 30, 0, TL, -R, TL + HoleLen, 0, NoText(), NoText(), NoText());
        M.drDimHL(TL, -30, 0, 0, 1 - TR, TL, -R, NoText(), Str("h12"), NoText());
        M.drDimHL(L, -46, 0, 0, 1 - TR, L, 1.5 - R, NoText(), Str("h14"), NoText());
      }
      break;
    }
    case ttCollar: {
      const Real CR = CollarRadius, CH = CollarHeight, FR = FRadius, FL = FLen;
      C.Make(0, 0,
             dP(0, CR,
                dPx(CH, CR,
                    dCVR(CH, FR - 0.3, CH + 3, FR - 0.3, CH + 3.3, FR, 0.5,
                         dPx(CH + 3.3, FR,
                             dPx(FL - FR + R, FR,
                                 dPx(FL, R,
                                     dPx(L - 1.5, R,
                                         dP(L, R - 1.5,
                                            dP(L, 0,
                                               dPt0(0, 0, dTL(3, dPM(-2, 0, dP(L + 2, 0, nullptr))))))))))))));
      C.drContBlock(tl, true, true, false);
      if (isSize) {
        M.drDimVL(2 * R, 15, 0, L - 1.5, -R, L - 1.5, R, Diameter(), Str("e11"), NoText());
        M.drDimVL(2 * FR, -7, 0, FL - 5, -FR, FL - 5, FR, Diameter(), Str("n6"), NoText());
        M.drDimVL(2 * CR, -10, 0, 0, -CR, 0, CR, Diameter(), Str("h12"), NoText());
        M.drDimHL(CH, -27, 0, 0, -CR, CH, -CR, NoText(), Str("h7"), NoText());
        M.drDimHL(FL, -43, 0, 0, -CR, FL, -R, NoText(), NoText(), NoText());
        M.drDimHL(L, -57, 0, 0, -CR, L, 1.5 - R, NoText(), NoText(), NoText());
        M.drDimHL(1.5, -15, 1, L - 1.5, -R, L, 1.5 - R, NoText(), NoText(), Chamfer45());
        // the 45 degree step from the fit part down to the body
        M.drDimApc(-45, 90, 15, 2, NoText(), FL, R);
        Rough(M, 0.8 * L, R, 90, "1,6");
        Rough(M, FL - 5, FR, 90, "0,8");
        Rough(M, CH, (CR + FR) / 2, 0, "1,6");
        Rough(M, 0, CR / 2, 180, "0,8");
        // the undercut beside the collar, called out and drawn enlarged
        M.drCircleShelf(CH + 1.5, FR, 3, CH + 3, FR + 10, Str("A"));
        const TCommonGeometry Groove(&M);
        Groove.drCVR_dV(FL, -60 - 2 * CR, 0, 4, 3, 0.3, 0.5, Str("A (развернуто)"), true);
      }
      break;
    }
    case ttFlange: {
      const Real CR = CollarRadius, CH = CollarHeight;
      M.drMtr(0, 0, tl != 0 ? 90 : 0, 1);
      C.Make(0, 0,
             dP(0, CR - 1,
                dP(1, CR,
                   dPx(CH, CR,
                       dCLL(CH, R, L - 1.5, R, 1,
                            dPx(L - 1.5, R,
                                dP(L, R - 1.5,
                                   dP(L, 0, dPt0(0, 0, dTL(3, dPM(-2, 0, dP(L + 2, 0, nullptr))))))))))));
      C.drContBlock(tl, true, true, false);
      M.drDeleteMtr();
      const TFlangeHole h{BoltHoleRadius, CH - BoltHeadHoleHeight, BoltHeadHoleRadius, BoltHeadHoleHeight};
      if (tl != 0) {
        // a local section through one bolt hole, on the right
        M.drLine(R + 1, 1, -CR, 1, 1);
        M.drLine(R + 1, CH, R + 1, 0, 5);
        THole3DParam H(M);
        H.drHole(48, BoltPlaceRadius, 0, 90, 0, 0, 0, h.BoreLen, h.Bore, 0, h.HeadLen, h.Head, 0, 0, 0, 0);
        M.drHatch(0, 45, 2);
        TContDrawing S(M);
        S.Make(R + 1, 0, dP(CR - 1, 0, dP(CR, 1, dP(CR, CH, dP(R + 1, CH, nullptr)))));
        S.dr2D(tl % 10);
        M.drLine(R + 1, CH, R + 1, 0, 5);
        H.cHole(48, BoltPlaceRadius, 0, 90, 0, 0, 0, h.BoreLen, h.Bore, 0, h.HeadLen, h.Head, 0, 0, 0, 0);
        M.drEndObj();
      }
      if (isSize) {
        const Real BP = BoltPlaceRadius;
        M.drDimHL(2 * R, 7, 0, -R, L - 1.5, R, L - 1.5, Diameter(), Str("h7"), NoText());
        M.drDimHL(2 * CR, -25, 0, -CR, 1, CR, 1, Diameter(), Str("n6"), NoText());
        M.drDimHL(2 * h.Bore, -10, 0, -BP - h.Bore, 0, -BP + h.Bore, 0, Diameter(), NoText(), NoText());
        M.drDimHL(2 * h.Head, CH + 7, 0, -BP - h.Head, 0, -BP + h.Head, 0, Diameter(), NoText(), NoText());
        M.drDimVL(h.HeadLen, -5, 0, -BP - h.Head, h.BoreLen, -BP - h.Head, CH, NoText(), NoText(), NoText());
        M.drDimVL(L, R - CR - 20, 0, -R, L, -CR, 0, NoText(), NoText(), NoText());
        M.drDimVL(1.5, 15, 0, R - 1.5, L, R, L - 1.5, NoText(), NoText(), Chamfer45());
        M.drDimVL(1, 19, 0, CR, 0, CR - 1, 1, NoText(), NoText(), Chamfer45());
        M.drDimVL(CH, 30, 0, CR, 0, CR, CH, NoText(), NoText(), NoText());
        M.drText(-18 - CR, -17, 0, 5, 1, 0, TString(CountBolt) + Str(" отв."));
        Rough(M, -R, 0.75 * L, 180, "1,6");
        Rough(M, -(R + CR) / 2, CH, 90, "1,6");
        Rough(M, -CR, CH / 2, 180, "1,6");
        Rough(M, -(R + CR) / 2, 0, -90, "1,6");
      }
      break;
    }
    default: break;
  }
  M.drDeleteMtr();
}

void TDieTail::dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer, Boolean) const
{
  if (!DieControlModel.ExistDetail(Id) || Type.Value() != ttFlange)
    return;
  TModeler3D& M = Modeler();
  M.drMtr(mx, my, ma, ms);
  M.drCircle(0, 0, BoltPlaceRadius, 3);
  M.drCircle(0, 0, CollarRadius, 1);
  M.drCircle(0, 0, Radius - 1.5, 1);
  M.drCircle(0, 0, Radius, 1);
  for (Integer i = 1; i <= CountBolt; ++i) {
    const Real a = BoltAngle(i, CountBolt) * M_PI / 180;
    M.drCircle(BoltPlaceRadius * std::cos(a), BoltPlaceRadius * std::sin(a), BoltHeadHoleRadius, 1);
  }
  M.drDeleteMtr();
}

// Drawing and body -------------------------------------------------------------------------------

void TDieTail::dr2D() const
{
  if (!DieControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  const Boolean flange = Type.Value() == ttFlange;
  if (!M.drLeafStampView1(Id, 0, flange ? CollarRadius + 50 : 0, flange ? 20 - Len : -Radius, true))
    return;
  dr2D_V1(0, 0, 0, 1, 31, true);
  dr2D_V2(0, -50 - CollarRadius, 0, 1, 1, false);
  M.drCloseViewTDemCloseLeaf(TDemStr[14], TDemStr[15], NoText(), NoText());
}

void TDieTail::dr3D(Integer) const
{
  const Integer kind = Type.Value();
  if (kind < ttThread || kind > ttFlange)
    return;  // no profile to revolve
  TModeler3D& M = Modeler();
  THole3DParam H(M);
  if (!M.drCreate3DNewPartPlane(Id, 0, true, zrapi::o3d_planeYOZ, 0))
    return;
  // The origin on the axis at the upper base's top face: a profile point
  // (a, r) lands at (s - a, -r), the body running towards negative x.
  const Real s = kind == ttFlange ? CollarHeight : kind == ttCollar ? static_cast<Real>(Base.UpThickness) : ThreadLen;
  dr2D_V1(s, 0, 180, 1, 0, false);
  M.drBaseRotate(1, 360);
  if (kind == ttFlange)
    for (Integer i = 1; i <= CountBolt; ++i) {
      const Real a = BoltAngle(i, CountBolt) * M_PI / 180;
      H.dr3DHole(0, BoltPlaceRadius * std::cos(a), BoltPlaceRadius * std::sin(a), 0, 0, BoltHeadHoleHeight,
                 BoltHeadHoleRadius, 0, CollarHeight - BoltHeadHoleHeight, BoltHoleRadius, 0, 0, 0, 0);
    }
  // the bore through which the rod of a standard cross arm passes
  if (const TCrossArm* ca = DieCfg.Puansons.GetCrossArm())
    if (ca->Type == caTypicalCircle || ca->Type == caTypicalRect) {
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
      M.drCircle(0, 0, ca->OustCrossArmRadius + 0.5, 1);
      M.drCutExtrusion(dtBoth, etBlind, ca->OustCrossArmLen, 0);
    }
  M.drClose3D(true, P7K::tNotExist);
}

void dr2D_Hvostovyk() { Tail.dr2D(); }

void dr3D_Hvostovyk() { Tail.dr3D(0); }
