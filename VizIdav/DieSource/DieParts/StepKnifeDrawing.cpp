// The step knife's geometry: its three profiles for each hand, the two detail
// drawings, the two bodies and the knife openings of the plates.
//
// Every profile is written once for the right knife and drawn for the left
// one with its x coordinates negated (hand k = 1 right, -1 left); the offsets
// of vertical dimensions change sign with it and roughness marks are turned
// as the mirror turns them.
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

#include <algorithm>

#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drModelerDim.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"

namespace {

using dieparts::DieStepOf;
using dieparts::NoText;
using dieparts::Present;

/// A roughness angle seen in the mirror x -> -x, in (-180, 180].
Real MirrorAngle(Real k, Real a)
{
  // Only the left hand changes the angle. Turning 0 gives 180 and 90 stays 90, while -90 first
  // gives 270 and has to be brought back into range.
  if (k > 0)
    return a;
  Real r = 180 - a;
  // 270 becomes -90 here, so a mark facing straight down still faces down in the mirror.
  while (r > 180)
    r -= 360;
  // The test includes -180 itself, which becomes 180, so each direction has a single value.
  while (r <= -180)
    r += 360;
  return r;
}

/// The size points' quality text: "&03~0,02".
const TString& OpeningQuality() { return Qual[5]; }

/// Records (x, y), mapped by the top placement of M, as a size point of the
/// detail M is drawing.
void SizePoint(TModeler3D& M, Real x, Real y)
{
  // The point goes through the placement on top of M's stack, so this must run between drMtr and
  // its drDeleteMtr. After the delete, the local coordinates would be mapped by whatever placement
  // lies beneath.
  Real gx = 0, gy = 0;
  M.R2->Transf2D.xyMtr(x, y, gx, gy);
  ADimension3D.Add2D(gx, gy, TDetailCode(M.GetDetailCode()), OpeningQuality());
}

/// The ±1000 square whose inside, less the profile drawn with it, a trimming
/// cut removes.
constexpr Real BigSquare = 1000;

}  // namespace

// Profiles ---------------------------------------------------------------------------------------

void TDieStepKnife::MainView(Real k, Real mx, Real my, Real ma, Real sc, Integer tl, Boolean isSize) const
{
  const Real H = Height, HC = HeightCut, W = Width, T = StampPuansonUpThickness;
  const Real z = Zn(H - HC);
  drMtr(mx, my, ma, sc);
  TContDrawing C(Modeler());
  // The outline starts at the top outer corner, runs along the top to x = 0, down that edge to -H,
  // across the tip to the step, up to -HC and out to Y29. The first point is repeated at the end
  // to close it, which BuildBody needs when it uses the contour as a sketch. z sets both the
  // corner size and the step's x, so with z = 1 the step stands exactly at -k * Y30.
  C.Make(-k * Y29, 0,
         dP(0, 0,
            dCLL(0, -H, k * (z - 1 - Y30), -H, z,
                 dP(k * (z - 1 - Y30), -HC, dP(-k * Y29, -HC, dP(-k * Y29, 0, nullptr))))));
  C.dr2D(tl);
  // Style 0 draws the bare contour. BuildBody passes it because these inner edges would otherwise
  // become part of the sketch it cuts with.
  if (tl != 0) {
    drLine(0, -T, -k * Y29, -T, tl);
    drLine(0, -Z28, -k * Y29, -Z28, tl);
    // These two edges match the corners of PlanView's contour at the ends of its -S - a side, and
    // they stop at -Z28.
    drLine(k * (X83 - Y29), 0, k * (X83 - Y29), -Z28, tl);
    drLine(-k * X83, 0, -k * X83, -Z28, tl);
    // When Y29 and W coincide, this edge would fall on the contour's own outer edge.
    if (AbsZn(Y29 - W) != 0)
      drLine(-k * W, 0, -k * W, -HC, 4);
  }
  if (isSize) {
    // Only the vertical dimension's offset carries k. Horizontal dimensions are offset in y, which
    // the mirror leaves alone.
    Modeler().drDimVL(HC, -k * 10, 2, -k * Y29, 0, -k * Y29, -HC, NoText(), Str("h8"), NoText());
    Modeler().drDimHL(Y30, -10, 2, -k * Y30, -H, 0, 1 - H, NoText(), Str("h10"), NoText());
    Modeler().drRough(-k * (5 + Y29), 0, MirrorAngle(k, 90), zrNoProcessingType, Str("0,8"), NoText(), NoText());
    Modeler().drRough(0, 2 - T, MirrorAngle(k, 0), zrNoProcessingType, Str("0,8"), NoText(), NoText());
  }
  drDeleteMtr();
}

void TDieStepKnife::SideView(Real k, Real mx, Real my, Real ma, Real sc, Integer tl, Boolean isSize) const
{
  const Real H = Height, HC = HeightCut, W = Width, T = StampPuansonUpThickness, S = DieStepOf();
  // The head overhangs the step by a at each end. With X28 = 30 and S = 20, a is 5, and the right
  // knife's head runs from x = -5 to 25 over a body from 0 to 20.
  const Real a = (X28 - S) / 2;
  drMtr(mx, my, ma, sc);
  TContDrawing C(Modeler());
  // x here is the plan's y with its sign changed, times k: the plan's -S is the right knife's S. A
  // change to either contour must be carried to the other through this relation.
  C.Make(0, -H,
         dP(0, -Z28,
            dP(-k * a, -Z28,
               dP(-k * a, 0,
                  dP(k * (S + a), 0,
                     dP(k * (S + a), -Z28, dP(k * S, -Z28, dP(k * S, -H, dP(0, -H, nullptr)))))))));
  C.dr2D(tl);
  if (tl != 0) {
    for (Real y : {-T, -Z28, -HC})
      drLine(0, y, k * S, y, tl);
    drLine(k * (X83 - a), 0, k * (X83 - a), -Z28, tl);
    drLine(k * (S + a - X83), 0, k * (S + a - X83), -Z28, tl);
    // This is the plan's step at y = X29 - S, which exists only where the two widths W and Y29
    // differ.
    if (AbsZn(Y29 - W) != 0)
      drLine(k * (S - X29), 0, k * (S - X29), -HC, tl);
  }
  if (isSize) {
    TModeler3D& M = Modeler();
    M.drDimVL(Z28, -k * 10, 2, -k * a, 0, -k * a, -Z28, NoText(), Str("h8"), NoText());
    M.drDimVL(T, k * 10, -2, k * (S + a), 0, k * S, -T, NoText(), NoText(), NoText());
    M.drDimVL(H, k * 22, 2, k * (S + a), 0, k * S, -H, NoText(), Str("h12"), NoText());
    M.drDimHL(X28, 10, -2, -k * a, 0, k * (S + a), 0, NoText(), Str("h12"), NoText());
    M.drRough(-k * (a + 4), -Z28, MirrorAngle(k, -90), zrNoProcessingType, Str("0,8"), NoText(), NoText());
    M.drRough(k * S / 2, -HC, MirrorAngle(k, -90), zrNoProcessingType, Str("0,4"), NoText(), NoText());
  }
  drDeleteMtr();
}

void TDieStepKnife::PlanView(Real k, Real mx, Real my, Real ma, Real sc, Integer tl, Boolean isSize,
                             Real StepOffset) const
{
  const Real W = Width, S = DieStepOf();
  const Real a = (X28 - S) / 2;
  drMtr(mx, my, ma, sc);
  TContDrawing C(Modeler());
  // All four corners are cut at 45 degrees by X83. With a = 5, S = 20 and X83 = 3, the first cut
  // runs from (0, 2) to (-3, 5) on the right knife, and the y range is -25 to 5. The outer edge
  // stands at W down to y = X29 - S and at Y29 below that.
  C.Make(0, a - X83,
         dP(-k * X83, a,
            dP(k * (X83 - W), a,
               dP(-k * W, a - X83,
                  dP(-k * W, X29 - S,
                     dP(-k * Y29, X29 - S,
                        dP(-k * Y29, X83 - S - a,
                           dP(k * (X83 - Y29), -S - a,
                              dP(-k * X83, -S - a, dP(0, X83 - S - a, dP(0, a - X83, nullptr)))))))))));
  C.dr2D(tl);
  if (tl != 0) {
    if (AbsZn(Y30) != 0) {
      drLine(0, 0, -k * Y30, 0, 4);
      drLine(-k * Y30, 0, -k * Y30, -S, 4);
      drLine(-k * Y30, -S, 0, -S, 4);
    }
    // With an overhang, the body's ends at 0 and -S lie inside the outline. The first line reaches
    // W and the second Y29, since the outer edge differs at the two ends.
    if (AbsZn(X28 - S) != 0) {
      drLine(0, 0, -k * W, 0, 4);
      drLine(0, -S, -k * Y29, -S, 4);
    }
  }
  if (isSize) {
    TModeler3D& M = Modeler();
    M.drDimHL(W, 12, -2, -k * W, a - X83, 0, a - X83, NoText(), Str("h6"), NoText());
    M.drDimHL(X83, -10, -2, -k * X83, -S - a, 0, X83 - S - a, NoText(), Str("*45"), NoText());
    M.drDimHL(Y29 * AbsZn(Y29 - W), -22, -2, -k * Y29, X83 - S - a, 0, X83 - S - a, NoText(), Str("h6"), NoText());
    M.drDimVL(X29, -k * 10, -2, -k * Y29, X29 - S, -k * Y29, -S, NoText(), Str("h6"), NoText());
    // StepOffset is not multiplied by k like the offset above it. Each caller passes a value
    // already signed for its hand, -22 for the right and 30 for the left.
    M.drDimVL(S, StepOffset, -2, -k * Y29, -S, -k * W, 0, NoText(), Str("h6"), NoText());
  }
  drDeleteMtr();
}

void TDieStepKnife::drNizPravyjV1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                                  Boolean isSize) const
{
  if (Present(dsNizPravyj))
    MainView(1, mx, my, ma, ms, tl, isSize);
}

void TDieStepKnife::drNizPravyjV2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                                  Boolean isSize) const
{
  if (Present(dsNizPravyj))
    SideView(1, mx, my, ma, ms, tl, isSize);
}

void TDieStepKnife::drNizPravyjV3(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                                  Boolean isSize) const
{
  if (Present(dsNizPravyj))
    PlanView(1, mx, my, ma, ms, tl, isSize, -22);
}

// Det names the detail whose presence is tested. BuildBody passes dsNizPravyj when it borrows this
// profile for the right knife's body.
void TDieStepKnife::drNizLivyjV1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                                 Boolean isSize, TDcDetail Det) const
{
  if (Present(Det))
    MainView(-1, mx, my, ma, ms, tl, isSize);
}

void TDieStepKnife::drNizLivyjV2(const Real& mx, const Real& my, const Real& ma, const Real&, Integer tl,
                                 Boolean isSize) const
{
  if (Present(dsNizLivyj))
    SideView(-1, mx, my, ma, 1, tl, isSize);
}

void TDieStepKnife::drNizLivyjV3(const Real& mx, const Real& my, const Real& ma, const Real&, Integer tl,
                                 Boolean isSize) const
{
  if (Present(dsNizLivyj))
    PlanView(-1, mx, my, ma, 1, tl, isSize, 30);
}

// Drawings and bodies ----------------------------------------------------------------------------

void TDieStepKnife::dr2D() const
{
  const Str& none = TDemStr[0];
  if (!Present(dsNizPravyj) || !Modeler().drLeafStampView1(dsNizPravyj, 0, 10, 25, true))
    return;
  drNizPravyjV1(0, 0, 0, 1, 1, true);
  // The right main view extends left from x = 0, so its side view goes to the right of it. The
  // left sheet swaps the two sides, hence -40 there.
  drNizPravyjV2(50, 0, 0, 1, 1, true);
  // The plan's origin lies 40 below the tip at -Height, less the overhang a that rises above that
  // origin. For Height = 60 it is at y = -100.
  drNizPravyjV3(0, -40 - Height, 0, 1, 1, true);
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[21], none, none, none);
  if (!Present(dsNizLivyj) || !Modeler().drLeafStampView1(dsNizLivyj, 0, 100, 25, true))
    return;
  drNizLivyjV1(0, 0, 0, 1, 1, true, dsNizLivyj);
  drNizLivyjV2(-40, 0, 0, 1, 1, true);
  drNizLivyjV3(0, -40 - Height, 0, 1, 1, true);
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[21], none, none, none);
}

void TDieStepKnife::BuildBody(Boolean Left) const
{
  const TDcDetail det = Left ? dsNizLivyj : dsNizPravyj;
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPartPlane(det, 0, true, zrapi::o3d_planeXOY, 0))
    return;
  const Real S = DieStepOf();
  // the plan, down by the full height
  if (Left)
    drNizLivyjV3(0, 0, 0, 1, 0, false);
  else
    drNizPravyjV3(0, 0, 0, 1, 0, false);
  // The body is what the three profiles have in common: the plan gives the solid, then two cuts
  // trim it. The extrusion must come first, as the cuts need material to work on.
  M.drBaseExtrusion(dtReverse, etBlind, Height, 0);
  // everything outside the main view (the other hand's, turned) goes
  M.drPlaneEskis(zrapi::o3d_planeXOZ, (X28 - S) / 2, 180, Str());
  M.drRectAngle(-BigSquare, -BigSquare, BigSquare, BigSquare, 1);
  if (Left)
    drNizPravyjV1(0, 0, 0, 1, 0, false);
  else
    drNizLivyjV1(0, 0, 0, 1, 0, false, dsNizPravyj);
  // The sketch plane stands at the plan's edge y = a, and a depth of X28 = S + 2a takes the cut to
  // the opposite edge at -S - a.
  M.drCutExtrusion(dtReverse, etBlind, X28, 0);
  // and everything outside the side view
  M.drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  M.drRectAngle(-BigSquare, -BigSquare, BigSquare, BigSquare, 1);
  // The quarter turn lays the side view's x along the plan's y. The left profile already runs from
  // 0 to -S, while the right one runs from 0 to S and is shifted by -S to cover the same range.
  if (Left)
    drNizLivyjV2(0, 0, 90, 1, 0, false);
  else
    drNizPravyjV2(0, -S, 90, 1, 0, false);
  // The left knife lies on positive x and the right on negative x, so the cuts go opposite ways
  // from the plane x = 0.
  M.drCutExtrusion(Left ? dtNormal : dtReverse, etBlind, Y29, 0);
  M.drColor3D(0x909090, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8);
  M.drClose3D(true, P7K::TSectionSpc{});
}

// BuildBody returns by itself if its part cannot be created, so the other hand is still attempted.
void TDieStepKnife::dr3D(Integer) const
{
  BuildBody(true);
  BuildBody(false);
}

// Openings in the plates -------------------------------------------------------------------------

void TDieStepKnife::Opening(TModeler3D& M, Real k, Real mx, Real my, Real ma, Integer tl, Boolean isSize) const
{
  const Real W = Width, S = DieStepOf();
  // The shift by k * W puts the contour's edge at -k * W on mx when ma is 0. With W = 30 and mx =
  // 100, the right origin is at 130 and the left at 70, and both have that edge at 100.
  M.drMtr(mx + k * W, my, ma, 1);
  TContDrawing C(M);
  C.Make(0, 0,
         dP(0, -S,
            dP(-k * Y29, -S, dP(-k * Y29, X29 - S, dP(-k * W, X29 - S, dP(-k * W, 0, dP(0, 0, nullptr)))))));
  C.dr2D(tl);
  if (isSize) {
    // Three corners are enough, since every other corner shares its x with one of them and its y
    // with another.
    SizePoint(M, 0, 0);
    SizePoint(M, -k * Y29, -S);
    SizePoint(M, -k * W, X29 - S);
  }
  M.drDeleteMtr();
}

void TDieStepKnife::Relief(TModeler3D& M, Real k, Real mx, Real my, Real ma, Integer tl, Boolean isSize) const
{
  const Real W = Width;
  // the right window: 1 mm round the knife; the left: 1 mm on the strip side
  // and at the ends, 4 mm beyond its outer edge
  const Real x1 = k > 0 ? -1 - W : Y29 + 1, x2 = k > 0 ? 1 : -4;
  // The height comes from the strip's corner points plus 1 at each end. If LD.y is -10 and RU.y is
  // 10, the window runs from -21 to 1.
  const Real y1 = LD.y - RU.y - 1, y2 = 1;
  M.drMtr(mx + k * W, my, ma, 1);
  // For the left hand x1 is greater than x2, so the corners are put in order before drawing.
  M.drRectAngle(std::min(x1, x2), y1, std::max(x1, x2), y2, tl);
  if (isSize) {
    SizePoint(M, x1, y1);
    SizePoint(M, x2, y2);
  }
  M.drDeleteMtr();
}

// Openings follow the knife's presence: without the knife, neither a contour nor size points are
// added to M.
void TDieStepKnife::drOtvirNizPravyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real&,
                                       Integer tl, Boolean isSize) const
{
  if (Present(dsNizPravyj))
    Opening(M, 1, mx, my, ma, tl, isSize);
}

void TDieStepKnife::drOtvirNizLivyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real&,
                                      Integer tl, Boolean isSize) const
{
  if (Present(dsNizLivyj))
    Opening(M, -1, mx, my, ma, tl, isSize);
}

void TDieStepKnife::drProvOtvirNizPravyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma,
                                           const Real&, Integer tl, Boolean isSize) const
{
  if (Present(dsNizPravyj))
    Relief(M, 1, mx, my, ma, tl, isSize);
}

void TDieStepKnife::drProvOtvirNizLivyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma,
                                          const Real&, Integer tl, Boolean isSize) const
{
  if (Present(dsNizLivyj))
    Relief(M, -1, mx, my, ma, tl, isSize);
}
