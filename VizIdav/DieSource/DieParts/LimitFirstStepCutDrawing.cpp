// The first-step stop's geometry: its side and end views, the detail drawing
// and the body.
//
// Side view: x along the slide from the head's outer face, y across the
// slide's thickness with the mid-plane at 0. End view: x across the slide
// (Width), y along the head's height.
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"

#include <cmath>

#include "BaseDet/StdParts1/WiredSpring.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"

namespace {

/// Radius of the head's corners in the side view.
constexpr Real SideRound = 1.5;
/// Radius of the head's corners in the end view.
constexpr Real EndRound = 3;
/// Depth of the cut that rounds the head's end.
constexpr Real HeadCut = 5;

using dieparts::NoText;

}  // namespace

void TLimitFirstStepCut::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                                 Boolean isSize) const
{
  if (!DieControlModel.ExistDetail(Id))
    return;
  const Real H2 = Height / 2, T2 = Thickness / 2, WC = WidthCollar;
  const Real tooth = HeightCollar - T2;
  drMtr(mx, my, ma, ms);
  TContDrawing C(Modeler());
  C.Make(0, 0,
         dCLL(0, H2, WC / 2, H2, SideRound,
              dCLL(WC, H2, WC, T2, SideRound,
                   dP(Len - WC, T2,
                      dP(Len - WC, tooth,
                         dP(Len, tooth,
                            dP(Len, -T2,
                               dP(WC, -T2,
                                  dCLL(WC, -H2, WC / 2, -H2, SideRound,
                                       dCLL(0, -H2, 0, 0, SideRound, nullptr))))))))));
  if (tl != 0)
    C.dr2D(1);
  else
    C.dr2DMY(1);
  if (isSize) {
    drLine(-2, 0, Len + 2, 0, 3);
    drDimVL(Thickness, -10 - WC, 1, WC, -T2, WC, T2, NoText(), Str("f7"), NoText());
    drDimHL(WC, 12, -1, 0, H2 - 2, WC, H2 - 2, NoText(), Str("h12"), NoText());
    // its value beyond the arrow at the tooth's inner end, off the collar's height
    drDimHL(WC, 12, -1, Len - WC, tooth, Len, tooth, NoText(), Str("h12"), NoText());
    drDimVL(HeightCollar, 10, 1, Len, -T2, Len, tooth, NoText(), Str("h12"), NoText());
    // The lower face's mark 10 on from the upper's: a thin slide brings
    // their values level, and each is 7.35 long.
    drRough(WC + 10, T2, 90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
    drRough(WC + 20, -T2, -90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
  }
  drDeleteMtr();
}

void TLimitFirstStepCut::dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                                 Boolean isSize) const
{
  if (!DieControlModel.ExistDetail(Id))
    return;
  const Real W2 = Width / 2, H2 = Height / 2, T2 = Thickness / 2;
  drMtr(mx, my, ma, ms);
  TContDrawing C(Modeler());
  C.Make(-W2, 0,
         dCLL(-W2, H2, 0, H2, EndRound,
              dCLL(W2, H2, W2, 0, EndRound,
                   dCLL(W2, -H2, 0, -H2, EndRound, dCLL(-W2, -H2, -W2, 0, EndRound, nullptr)))));
  C.dr2D(tl);
  if (isSize) {
    drLine(0, -H2 - 2, 0, H2 + 2, 3);
    drLine(-W2 - 2, 0, W2 + 2, 0, 3);
    drDimVL(Height, 15, 1, W2 - 3, -H2, W2 - 3, H2, NoText(), Str("h12"), NoText());
    for (Real y : {HeightCollar - T2, -T2, T2})
      drLine(-W2, y, W2, y, 4);
  }
  drDeleteMtr();
}

void TLimitFirstStepCut::dr2D() const
{
  if (!DieControlModel.ExistDetail(Id) || !Modeler().drLeafStampView1(Id, 0, 0, -50, true))
    return;
  const Real zero = 0, one = 1;
  const Real W2 = Width / 2;
  dr2D_V1(zero, zero, zero, one, 1, true);
  dr2D_V2(W2 + Len + 20, zero, zero, one, 1, true);
  // the plan: the slide seen from above with the head's and the tooth's edges
  drMtr(0, -Height / 2 - 30, 0, 1);
  drRectAngle(0, -W2, Len, W2, 1);
  drLine(WidthCollar, -W2, WidthCollar, W2, 1);
  drLine(Len - WidthCollar, -W2, Len - WidthCollar, W2, 1);
  drLine(-2, 0, Len + 2, 0, 3);
  drDimHL(Len, -25, -1, 0, -W2, Len, -W2, NoText(), Str("h14"), NoText());
  drDimVL(Width, 15, 1, Len, -W2, Len, W2, NoText(), Str("f7"), NoText());
  drRough(20, W2, 90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
  drRough(25, -W2, -90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
  drDeleteMtr();
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[16], NoText(), NoText(), NoText());
}

void TLimitFirstStepCut::dr3D(Integer) const
{
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPartPlane(Id, 0, true, zrapi::o3d_planeXOZ, Width / 2))
    return;
  const Real zero = 0, one = 1, turned = 90;
  dr2D_V1(WidthCollar - Len, Thickness / 2, zero, one, 0, false);
  M.drBaseExtrusion(dtReverse, etBlind, Width, 0);
  // the head's end: everything between the rounded end view and a frame
  // round it goes, 5 deep from the end face. The side view's x runs along
  // the part's x, so that face lies at WidthCollar - Len.
  M.drPlaneEskis(zrapi::o3d_planeYOZ, WidthCollar - Len, 0, Str());
  dr2D_V2(Thickness / 2, zero, turned, one, 1, true);
  M.drRectAngle(-2 - Height / 2, -2 - Width / 2, Height / 2 + 2, Width / 2 + 2, 1);
  M.drCutExtrusion(dtNormal, etBlind, HeadCut, 0);
  M.drClose3D(true, P7K::TSectionSpc{});
}

Real TLimitFirstStepSpring::Diameter() const
{
  return std::ceil(std::hypot(Stop.Width, Stop.Thickness)) + 1 + 2 * Wire;
}

void TLimitFirstStepSpring::dr3D(Integer) const
{
  TModeler3D& M = Modeler();
  if (!DieControlModel.ExistDetail(Id) || !M.drCreate3DNewPartPlane(Id, 0, true, zrapi::o3d_planeXOY, 0))
    return;
  TWiredSpring::drSpringBody(M, Diameter(), Wire, FreeHeight(), Coils);
  M.drClose3D(true, P7K::TSectionSpc{});
}

void dr2D_FiksatorKrok1() { LimitFirstStepCut.dr2D(); }

void dr3D_FixatorKrok1() { LimitFirstStepCut.dr3D(0); }
