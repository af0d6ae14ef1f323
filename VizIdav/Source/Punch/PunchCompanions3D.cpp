// The bodies and insertions of the punch companions: the buffer holder's
// parts and the spring ejector's spring.
#include "VizIdav/Source/Punch/PunchCompanions.h"

#include <cmath>
#include <functional>
#include <limits>

#include "BaseDet/StdParts1/StampDirectPin.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/TDemStr.h"
#include "BaseDet/StdParts1/WiredSpring.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "VizIdav/Source/Punch/TPuansons.h"
#include "Service/Core/Dictionary.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModeler.h"
#include "Service/P7K/drModelerP7K.h"
#include "platform/p7k/PkSolid.h"

namespace {

// Details of the holder's parts and of the spring ejector's spring.
constexpr Integer dsRodHolder = 35;
constexpr Integer dsWasherHolder = 36;
constexpr Integer dsRubberHolder = 37;
constexpr Integer dsGasketHolder = 38;
constexpr Integer dsOustHolder = 39;
constexpr Integer dtSpringOust = 47;

/// The squeeze of a rubber ring in the stack.
constexpr Real RubberSqueeze = 0.8;
/// Below this an offset counts as none.
constexpr Real Eps = 2e-6;

// Each component is tested on its own and strictly, so (0, 0.5) is an offset and (1e-6, 1e-6) is
// none. Callers use the answer to decide whether a twin at the negated offset is wanted; without
// it a centred hole or part would be doubled onto itself.
Boolean Offset(const Real& dx, const Real& dy) { return std::fabs(dx) > Eps || std::fabs(dy) > Eps; }

/// Opens the part of the detail (copy IPuanson) with a sketch on YOZ.
Boolean OpenBody(TModeler3D& Md, Integer Detail, Integer IPuanson)
{
  return Md.drCreate3DNewPartPlane(Detail, IPuanson, true, zrapi::o3d_planeYOZ, 0.0);
}

void Colour(TModeler3D& Md, Integer Rgb) { Md.drColor3D(Rgb, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8); }

// The channels are equal, so the packing order of red and blue makes no difference here. The value
// is 9474192, the same number the fixing pin passes to Colour as a literal.
constexpr Integer Grey = 144 * 65536 + 144 * 256 + 144;
constexpr Integer Black = 40 * 65536 + 40 * 256 + 40;

/// The hole(s) of a disc for the rod(s), cut through its thickness T.
void RodHoles(TModeler3D& Md, const THolder& H, const Real& r, const Real& T)
{
  // The sketch lies on the plane through the origin, where the revolved disc begins, and the
  // reversed cut runs T from there. T must therefore be the thickness the disc was revolved with,
  // or the hole stops short of the far face.
  Md.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  Md.drCircle(H.RodDX, H.RodDY, r, 1);
  // The second hole is the first one mirrored through the disc's axis, and is cut in the same
  // sketch. With no offset both circles would coincide, so one is drawn.
  if (Offset(H.RodDX, H.RodDY))
    Md.drCircle(-H.RodDX, -H.RodDY, r, 1);
  Md.drCutExtrusion(dtReverse, etBlind, T, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// The buffer holder

void THolder::dr2D_Oust_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                           Integer tl, Boolean isSize) const
{
  // Leaves before the frame is pushed, so this exit owes no drDeleteMtr.
  if (!ControlModel.ExistDetail(dsOustHolder))
    return;
  // With tl 0 the factor folds the last contour point back to the origin, which closes the half
  // profile along the axis for the revolve. With another tl the last point repeats the one at the
  // far end and the axis side stays open, as the drawn views want it.
  const Real k = tl == 0 ? 0 : 1;
  Md.drMtr(mx, my, ma, ms);
  Md.drLine(-2, 0, OustLen + 2, 0, 3);
  TContDrawing NC(Md);
  // The half profile runs from the axis up the collar's face, over a 1 mm bevel, along the collar,
  // down to the shank radius and out to a second 1 mm bevel at the end. With collar 12 by 5, shank
  // radius 8 and length 60 it passes (0,11), (1,12), (5,12), (5,8), (59,8), (60,7) and (60,0).
  NC.Make(0, 0,
          dP(0, OustCollarRadius - 1, dPx(1, OustCollarRadius, dP(OustCollarHeight, OustCollarRadius,
          dPx(OustCollarHeight, OustRadius, dPx(OustLen - 1, OustRadius, dP(OustLen, OustRadius - 1,
          dP(OustLen, 0, dP(OustLen * k, 0, nullptr)))))))));
  NC.drContBlock(tl, true, false, false);
  if (isSize) {
    const Real &CR = OustCollarRadius, &R = OustRadius, &L = OustLen;
    Md.drDimVL(2 * CR, -10, 1, 1, -CR, 1, CR, Str("&02"), Str(), Str("h12"));
    Md.drDimVL(2 * R, 15, 1, L - 1, -R, L - 1, R, Str("&02"), Str(), Str("h12"));
    Md.drDimHL(OustCollarHeight, -15, -1, 0, 1 - CR, OustCollarHeight, -CR, Str(), Str(), Str("h12"));
    Md.drDimHL(L, -30, 1, 0, 1 - CR, L, 1 - R, Str(), Str(), Str("h6"));
    Md.drDimHL(1, 10, -1, L - 1, R, L, R - 1, Str(), Str(), Str("&04~45&01"));
  }
  Md.drDeleteMtr();
}

void THolder::dr2D_Rod_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                          Integer tl, Boolean isSize) const
{
  if (!ControlModel.ExistDetail(dsRodHolder))
    return;
  // With tl 0 the points made of x73 * k and d * k all fall on the origin, and so does the closing
  // x71 * k. The solid's profile thus leaves out the flats, which dr3D_Rod cuts afterwards, while
  // a drawn view shows their edge at height d.
  const Real k = tl == 0 ? 0 : 1;
  const Real R = RodRadius;
  // Half the width of a flat: the height at which a flat lying x72 / 2 from the axis meets the
  // rod's circle. With radius 10 and x72 of 12 it is sqrt(100 - 36) = 8. The fabs keeps the root a
  // real number if x72 is larger than the diameter.
  const Real d = std::sqrt(std::fabs(R * R - x72 * x72 / 4));
  const UInteger style = static_cast<UInteger>(tl);
  Md.drMtr(mx, my, ma, ms);
  Md.drLine(-2, 0, x71 + 2, 0, 3);
  TContDrawing NC(Md);
  NC.Make(x73 * k, 0,
          dP(x73 * k, d * k, dPx(0, d * k, dP(0, R - 2, dTL(2, dPnm(x70, R - 2, dTL(style, dP(2, R,
          dPnm(2, d, dPx(x70, R, dPx(x71 - x69, R, dPx(x71 - 2, R, dP(x71, R - 2, dTL(2, dPnm(x71 - x69, R - 2,
          dTL(style, dP(x71, 0, dP(x71 * k, 0, nullptr))))))))))))))))));
  NC.drContBlock(tl, true, false, false);
  if (isSize) {
    const Str none, h14("H14");
    Md.drDimVL(2 * R, -10, 1, 2, -R, 2, R, Str("M"), none, Str("*2-6q"));
    Md.drDimHL(x73, R + 15 - d, 1, 0, d, x73, d, none, none, h14);
    Md.drDimHL(x70, -15, -1, 0, 2 - R, x70, -R, none, none, h14);
    Md.drDimHL(x69, -15, -1, x71 - x69, -R, x71, 2 - R, none, none, h14);
    Md.drDimHL(x71, -30, 1, 0, 2 - R, x71, 2 - R, none, none, h14);
    Md.drDimHL(2, 10, -1, x71 - 2, R, x71, R - 2, none, none, Str("&04~45&01"));
  }
  Md.drDeleteMtr();
}

void THolder::dr2D_Gasket_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                             const Real& x67, const Real& r79, const Real& F, Integer tl, Boolean isSize) const
{
  // Washer, rubber ring and gasket all take their profile from here, differing in thickness,
  // radius and bevel.
  if (!ControlModel.ExistDetail(dsGasketHolder))
    return;
  const Real k = tl == 0 ? 0 : 1;
  const Real &T = x67, &R = r79;
  Md.drMtr(mx, my, ma, ms);
  Md.drLine(-2, 0, T + 2, 0, 3);
  TContDrawing NC(Md);
  // F bevels both outer corners. With F 0 each bevel's two points fall together and the corners
  // are square, which is how the rubber ring is drawn. The rod holes aren't part of this profile;
  // the solids get them from RodHoles.
  NC.Make(0, 0, dP(0, R - F, dPx(F, R, dPx(T - F, R, dP(T, R - F, dP(T, 0, dP(T * k, 0, nullptr)))))));
  NC.drContBlock(tl, true, false, false);
  if (isSize) {
    const Str none, h14("H14"), rough("1,6");
    Md.drDimHL(F, 10, 1, T - F, R, T, R - F, none, none, Str("&04~45&01"));
    Md.drDimVL(2 * R, 15, -1, T - F, F - R, T - F, R - F, Str("&02"), none, h14);
    Md.drDimHL(T, -15, -1, 0, F - R, T, F - R, none, none, h14);
    Md.drRough(0, 5 - R, 180, zrNoProcessingType, rough, none, none);
    Md.drRough(T, 15 - R, 0, zrNoProcessingType, rough, none, none);
  }
  Md.drDeleteMtr();
}

void THolder::dr2D_Gasket_V2(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                             const Real& r79, const Real& r78, const Real& F, Integer tl) const
{
  if (!ControlModel.ExistDetail(dsGasketHolder))
    return;
  Md.drMtr(mx, my, ma, ms);
  Md.drCircleAxle(0, 0, r79, tl);
  // The inner circle is the edge of the bevel's flat face. Without a bevel it would repeat the
  // outline, so it is left out.
  if (F != 0)
    Md.drCircle(0, 0, r79 - F, tl);
  Md.drCircleAxle(RodDX, RodDY, r78, tl);
  if (Offset(RodDX, RodDY))
    Md.drCircleAxle(-RodDX, -RodDY, r78, tl);
  Md.drDeleteMtr();
}

namespace {

/// Opens the sheet of the detail with its view at (0, y0), lets Draw draw
/// the views and closes it with the requirement lines.
void Sheet(TModeler3D& Md, Integer Detail, Real y0, const std::function<void()>& Draw, const Str& S1,
           const Str& S2)
{
  // If the sheet can't be opened, Draw isn't run and nothing is closed. Draw runs inside this
  // call, so the lambdas may capture their holder and modeler by reference.
  if (!Md.drLeafStampView1(Detail, 0, 0, y0, true))
    return;
  Draw();
  Md.drCloseViewTDemCloseLeaf(S1, S2, Str(), Str());
}

// Halves round away from zero, and the callers negate afterwards, so a radius of 12.5 gives a view
// height of -13.
Real Rounded(Real v) { return std::round(v); }

}  // namespace

void THolder::dr2D_Rod_V2(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                          Integer tl, Boolean isSize) const
{
  if (!ControlModel.ExistDetail(dsRodHolder))
    return;
  const Real R = RodRadius, h = x72 / 2;
  const Real d = std::sqrt(std::fabs(R * R - h * h));
  Md.drMtr(mx, my, ma, ms);
  TContDrawing NC(Md);
  // The section across the flats: up the left flat, over an arc about the origin to the right
  // flat, down it and back over the lower arc. With radius 10 and x72 of 12 the corners lie at
  // (-6, -8), (-6, 8), (6, 8) and (6, -8).
  NC.Make(-h, -d, dP(-h, d, dA(0, 0, -R, h, d, dP(h, -d, dA(0, 0, -R, -h, -d, nullptr)))));
  NC.dr2D(tl);
  if (isSize) {
    // The same half chord as d, for the circle 2 mm inside the outline, so that its arcs end on
    // the flats. With radius 10 and h of 6 it is sqrt(64 - 36), about 5.29.
    const Real d2 = std::sqrt(std::fabs((R - 2) * (R - 2) - h * h));
    Md.drDimHL(x72, -15, -1, -h, -d, h, -d, Str(), Str(), Str("H14"));
    Md.drLine(-(h + 2), 0, h + 2, 0, 3);
    Md.drLine(0, R + 2, 0, -(R + 2), 3);
    // The lower arc runs from flat to flat and the next one from the left flat to the top. The
    // upper right quarter stays open, as is usual for the thin root circle of a thread in end
    // view.
    Md.drArc(0, 0, R - 2, h, -d2, -h, -d2, 1, 2);
    Md.drArc(0, 0, R - 2, -h, d2, 0, R - 2, 1, 2);
  }
  Md.drDeleteMtr();
}

void THolder::dr2D_Rod(TModeler3D& Md) const
{
  Sheet(Md, dsRodHolder, -Rounded(RodRadius), [&] {
    dr2D_Rod_V1(Md, 0, 0, 0, 1, 1, true);
    dr2D_Rod_V2(Md, x73 / 2, -8 * RodRadius, 0, 1, 1, true);
  }, TDemStr[14], Str());
}

void THolder::dr2D_Washer(TModeler3D& Md) const
{
  Sheet(Md, dsWasherHolder, -Rounded(Radius), [&] {
    dr2D_Gasket_V1(Md, 0, 0, 0, 1, WasherThickness, Radius, 1, 1, true);
    // The profile takes up 0 to WasherThickness along x, so this centre leaves 50 mm between the
    // two views. With thickness 10 and radius 40 the centre lies at 100 and the disc's left edge
    // at 60.
    dr2D_Gasket_V2(Md, Radius + 50 + WasherThickness, 0, 0, 1, Radius, r78, 1, 1);
  }, TDemStr[27], TDemStr[14]);
}

void THolder::dr2D_Gasket(TModeler3D& Md) const
{
  Sheet(Md, dsGasketHolder, -Rounded(RodRadius), [&] {
    dr2D_Gasket_V1(Md, 0, 0, 0, 1, GasketThickness, Radius, 1, 1, true);
    dr2D_Gasket_V2(Md, Radius + 50 + GasketThickness, 0, 0, 1, Radius, r78, 1, 1);
  }, TDemStr[27], TDemStr[14]);
}

void THolder::dr2D_Rubber(TModeler3D& Md) const
{
  // the second view is the ring's end view with the rubber's hole
  Sheet(Md, dsRubberHolder, -Rounded(Radius), [&] {
    // Drawn at the stored thickness, the ring's free height; the solid built by dr3D is squeezed.
    dr2D_Gasket_V1(Md, 0, 0, 0, 1, RubberThickness, r83, 0, 1, true);
    dr2D_Gasket_V2(Md, r82 + 50 + RubberThickness, 0, 0, 1, r83, r82, 0, 1);
  }, TDemStr[1], Str());
}

void THolder::dr2D_Oust(TModeler3D& Md) const
{
  Sheet(Md, dsOustHolder, -Rounded(Radius), [&] { dr2D_Oust_V1(Md, 0, 0, 0, 1, 1, true); }, TDemStr[27],
        TDemStr[14]);
}

void THolder::dr3D_Oust(TModeler3D& Md, Integer IPuanson) const
{
  // A false answer means no part was opened. Returning here keeps drClose3D paired with a
  // successful opening; the other body builders do the same.
  if (!OpenBody(Md, dsOustHolder, IPuanson))
    return;
  // The half turn leaves the collar at the origin and sends the shank the opposite way from the
  // rod and the discs, which are drawn at angle 0. In the stack the ejector therefore rises from
  // its insertion height while the others hang below theirs.
  dr2D_Oust_V1(Md, 0, 0, 180, 1, 0);
  Md.drBaseRotate(0, 360.0);
  Colour(Md, Grey);
  Md.drClose3D(true, P7K::tNotExist);
}

void THolder::dr3D_Rod(TModeler3D& Md, Integer IPuanson) const
{
  if (!OpenBody(Md, dsRodHolder, IPuanson))
    return;
  dr2D_Rod_V1(Md, 0, 0, 0, 1, 0);
  Md.drBaseRotate(0, 360.0);
  // the two flats at the flatted end, which the revolve lays on the origin
  Md.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  // The two rectangles cover what lies beyond x72 / 2 on either side, so the cut leaves a tongue
  // x72 wide. With radius 10 and x72 of 12 they span -10 to -6 and 6 to 10. The depth x73 limits
  // the flats to the end at the origin.
  Md.drRectAngle(-RodRadius, -RodRadius, -x72 / 2, RodRadius, 1);
  Md.drRectAngle(x72 / 2, -RodRadius, RodRadius, RodRadius, 1);
  Md.drCutExtrusion(dtReverse, etBlind, x73, 0);
  Colour(Md, Grey);
  Md.drClose3D(true, P7K::tNotExist);
}

void THolder::dr3D_Washer(TModeler3D& Md, Integer IPuanson) const
{
  if (!OpenBody(Md, dsWasherHolder, IPuanson))
    return;
  dr2D_Gasket_V1(Md, 0, 0, 0, 1, WasherThickness, Radius, 1, 0);
  Md.drBaseRotate(0, 360.0);
  RodHoles(Md, *this, r78, WasherThickness);
  Colour(Md, Grey);
  Md.drClose3D(true, P7K::tNotExist);
}

void THolder::dr3D_Rubber(TModeler3D& Md, Integer IPuanson, const Real& T) const
{
  if (!OpenBody(Md, dsRubberHolder, IPuanson))
    return;
  // T comes from the caller and must also be the depth given to RodHoles below, so that the holes
  // go through the ring as built.
  dr2D_Gasket_V1(Md, 0, 0, 0, 1, T, r83, 0, 0);
  Md.drBaseRotate(0, 360.0);
  RodHoles(Md, *this, r82, T);
  Colour(Md, Black);
  Md.drClose3D(true, P7K::tNotExist);
}

void THolder::dr3D_Gasket(TModeler3D& Md, Integer IPuanson) const
{
  if (!OpenBody(Md, dsGasketHolder, IPuanson))
    return;
  dr2D_Gasket_V1(Md, 0, 0, 0, 1, GasketThickness, Radius, 1, 0);
  Md.drBaseRotate(0, 360.0);
  RodHoles(Md, *this, r78, GasketThickness);
  Md.drClose3D(true, P7K::tNotExist);
}

void THolder::dr3D(const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const
{
  // Without a modeler there is nothing to build into and the call does nothing.
  if (M)
    dr3D(*M, dX, dY, dZ, IPuanson);
}

void THolder::dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const
{
  // The rubber is squeezed in the stack; the stored thickness stays as it is.
  const Real rubber = RubberSqueeze * RubberThickness;
  // A count below 1 still gives one ring, so the stack isn't left without rubber between its
  // washers.
  const Integer rings = CountRubber < 1 ? 1 : CountRubber;
  // Each part is built once, before the insertions. Those name it by detail number and IPuanson,
  // so both washers, all the rings and a mirrored rod or ejector share one body.
  dr3D_Oust(Md, IPuanson);
  dr3D_Rod(Md, IPuanson);
  dr3D_Washer(Md, IPuanson);
  dr3D_Rubber(Md, IPuanson, rubber);
  dr3D_Gasket(Md, IPuanson);

  // From here z is the top face of the next part down, and each disc lowers it by its own
  // thickness. The ejector and the first washer share this first height, because the ejector
  // stands on the washer with its collar. With dZ 0, collar 5 and travel 10 it is -15.
  Real z = dZ - OustCollarHeight - OustLenMove;
  Md.AddDetail(dX + OustDX, dY + OustDY, z, dsOustHolder, IPuanson, false);
  Md.AddDetailIf(dX - OustDX, dY - OustDY, z, dsOustHolder, IPuanson, Offset(OustDX, OustDY), false);
  Md.AddDetail(dX, dY, z, dsWasherHolder, IPuanson, false);
  z -= WasherThickness;
  Md.AddDetail(dX, dY, z, dsRubberHolder, IPuanson, false);
  z -= rubber;
  // The first ring is already placed, so each pass adds a gasket and the ring under it. Three
  // rings stored 10 thick with gaskets of 2 take 3 * 8 + 2 * 2 = 28 in height.
  for (Integer i = 1; i < rings; ++i) {
    Md.AddDetail(dX, dY, z, dsGasketHolder, IPuanson, false);
    z -= GasketThickness;
    Md.AddDetail(dX, dY, z, dsRubberHolder, IPuanson, false);
    z -= rubber;
  }
  Md.AddDetail(dX, dY, z, dsWasherHolder, IPuanson, false);
  z -= WasherThickness;
  // z is now the lower face of the last washer. The rod hangs x71 from its insertion height, so it
  // ends x70 below that face. With z -60, x71 100 and x70 20 it is inserted at 20 and reaches down
  // to -80.
  const Real zr = z + x71 - x70;
  Md.AddDetail(dX + RodDX, dY + RodDY, zr, dsRodHolder, IPuanson, false);
  if (Offset(RodDX, RodDY))
    Md.AddDetail(dX - RodDX, dY - RodDY, zr, dsRodHolder, IPuanson, false);
}

// ---------------------------------------------------------------------------
// The spring ejector

void TSpringOust::dr3D(const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const
{
  if (M)
    dr3D(*M, dX, dY, dZ, IPuanson);
}

void TSpringOust::dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const
{
  // This test guards the building of the spring alone; the insertion at the end is made either
  // way.
  if (ControlModel.ExistDetail(dtSpringOust)) {
    ControlModel.SetCurrent(Md, dtSpringOust, IPuanson);
    // each spring ejector's spring has a part file of its own
    TWiredSpring::dr3D_Spring(Md, ControlModel.sfDetail3D(dtSpringOust, IPuanson), SpringD, Springd, SpringH, 8);
    Md.drSet(Str(::DC("Пружина")) + "-" + StdPart::Num(SpringD) + "*" + StdPart::Num(SpringH), Str(),
             Str(::DC("Пружина толкателя")), P7K::tStandart);
  }
  // Only a punch in the upper place adds W[5] to the height; the others use dZ as it comes.
  const Real z = dZ + (Puanson.pP == ppUp ? Puanson.W[5] : 0);
  Md.AddDetail(dX, dY, z, dtSpringOust, IPuanson, false);
}

// ---------------------------------------------------------------------------
// The ejector cross-arm

namespace {

constexpr Integer dsOustCrossArm = 41;
constexpr Integer dsCrossArm = 42;
constexpr Integer dsOustOustDetail = 43;
constexpr Integer dsBuferOustDetail = 44;
constexpr Integer dsOustDetail = 45;

/// The buffer is built thinner than stored.
constexpr Real BuferShrink = 1.2;

/// The owning punch of the cross-arm; none while its index is outside the
/// set.
TPuanson* Owner(const TCrossArm& C)
{
  // The set is fetched from the bound die on each call, so the answer follows a change of binding.
  // The pointer leads into that set and isn't owned; callers use it within one build.
  TPuansons* set = PunchDie().Puansons();
  if (!set || C.IPearentPuanson < 0 || C.IPearentPuanson >= set->Count)
    return nullptr;
  return &(*set)[C.IPearentPuanson];
}

/// The openings of the upper punches over P in plan, cut from a sketch at
/// Offset down through Depth (the bodies hang below their sketch plane),
/// inside one macro group opened by the first.
void UpperOpenings(TModeler3D& Md, const TPuanson& P, const Real& Offset, const Real& Depth)
{
  TPuansons* set = PunchDie().Puansons();
  if (!set)
    return;
  Boolean opened = false;
  for (Integer i = 0; i < set->Count; ++i) {
    const TPuanson& Q = (*set)[i];
    // Takes the upper punches whose box overlaps that of P in plan; their heights play no part in
    // the test.
    if (Q.pP != ppUp || !Q.Gabaryt.IsCommonOnXY(P.Gabaryt))
      continue;
    // The group is opened at the first match and closed only if it was opened, so a punch with no
    // upper ones over it leaves no empty group behind.
    if (!opened) {
      Md.drMacro3D(Str(::DC("Фиксирующие окна пуансонов")), true);
      opened = true;
    }
    // Offset is the parameter here, a height, and hides the function of that name above. Each
    // opening gets a sketch and a cut of its own.
    Md.drPlaneEskis(zrapi::o3d_planeXOY, Offset, 0, Str());
    Q.MtrInSocket(Md);
    if (Q.tTB == TTechnologicalBase::tiCircle) {
      Md.drCircle(Q.Pxc, Q.Pyc, Q.W[21], 1);
    } else {
      // drEPrim takes the radius by reference, so it needs a variable, set anew for each punch.
      // ppUndefined switches its place filter off.
      Real r = 0.1;
      Q.drEPrim(Md, r, 1, ppUndefined);
    }
    Q.ClearMtr(Md);
    Md.drCutExtrusion(dtReverse, etBlind, Depth, 0);
  }
  if (opened)
    Md.drEndMacro3D();
}

}  // namespace

void TCrossArm::dr2D_Oust_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                             const Real& r, const Real& l, Integer tl, Boolean isSize) const
{
  Md.drMtr(mx, my, ma, ms);
  Md.drLine(-2, 0, l + 2, 0, 3);
  TContDrawing NC(Md);
  // A plain pin without a collar, bevelled by 1 mm at both ends. The contour returns to the origin
  // for either tl, so the factor k of the holder's profiles isn't needed.
  NC.Make(0, 0, dP(0, r - 1, dPx(1, r, dPx(l - 1, r, dP(l, r - 1, dP(l, 0, dPt0(0, 0, nullptr)))))));
  NC.drContBlock(tl, true, false, false);
  if (isSize) {
    const Str none;
    Md.drDimVL(2 * r, 15, 1, l - 1, -r, l - 1, r, Str("&02"), none, Str("h12"));
    Md.drDimHL(l, -30, 1, 0, 1 - r, l, 1 - r, none, none, Str("h6"));
    Md.drDimHL(1, 10, -1, l - 1, r, l, r - 1, none, none, Str("&04~45&01"));
  }
  Md.drDeleteMtr();
}

void TCrossArm::dr3D_OustCrossArm(TModeler3D& Md) const
{
  // The owner is tested first, so an index outside the set opens no part. The same index then
  // serves as the part's copy number.
  if (!Owner(*this) || !OpenBody(Md, dsOustCrossArm, IPearentPuanson))
    return;
  dr2D_Oust_V1(Md, 0, 0, 180, 1, OustCrossArmRadius, OustCrossArmLen, 0, false);
  Md.drBaseRotate(0, 360.0);
  Colour(Md, Grey);
  Md.drClose3D(true, P7K::tNotExist);
}

void TCrossArm::dr3D_OustOustDetail(TModeler3D& Md) const
{
  if (!Owner(*this) || !OpenBody(Md, dsOustOustDetail, IPearentPuanson))
    return;
  dr2D_Oust_V1(Md, 0, 0, 180, 1, OustRadius, OustLen, 0, false);
  Md.drBaseRotate(0, 360.0);
  Colour(Md, Grey);
  Md.drClose3D(true, P7K::tNotExist);
}

void TCrossArm::dr3D_CrossArm(TModeler3D& Md) const
{
  if (!Owner(*this) ||
      !Md.drCreate3DNewPartPlane(dsCrossArm, IPearentPuanson, true, zrapi::o3d_planeXOY, 0.0))
    return;
  if (Type == caTypicalRect) {
    // The rectangle is drawn about its own centre and the frame carries it to (x, y) and turns it
    // by RA. RX 100 and RY 60 give corners (-50, -30) and (50, 30) before the turn. The circle
    // needs no turn and takes its centre directly.
    Md.drMtr(x, y, RA, 1);
    Md.drRectAngle(-RX / 2, -RY / 2, RX / 2, RY / 2, 1);
    Md.drDeleteMtr();
  } else if (Type == caTypicalCircle) {
    Md.drCircle(x, y, Radius, 1);
  }
  Md.drBaseExtrusion(dtReverse, etBlind, CrossArmThickness, 0);
  Md.drClose3D(true, P7K::tNotExist);
}

void TCrossArm::dr3D_BuferOustDetail(TModeler3D& Md, const Real& T) const
{
  const TPuanson* P = Owner(*this);
  if (!P || !Md.drCreate3DNewPartPlane(dsBuferOustDetail, IPearentPuanson, true, zrapi::o3d_planeXOY, 0.0))
    return;
  P->MtrInSocket(Md);
  // The qualified call goes straight to the base outline, past the place filter in
  // TPuanson::drEPrim.
  P->TTechnologicalBase::drEPrim(Md, 0, 1);
  P->ClearMtr(Md);
  Md.drBaseExtrusion(dtReverse, etBlind, T, 0);
  UpperOpenings(Md, *P, 0, T);
  Colour(Md, 1);
  Md.drClose3D(true, P7K::tNotExist);
}

// Without a floor the length comes from the bound die at the time of the call: a die plate of 25
// and a travel of 5 give 20.
void TCrossArm::dr3D_OustDetail(TModeler3D& Md) const { dr3D_OustDetail(Md, PunchDie().Sizes().SlabUpThickness - LenMove); }

void TCrossArm::dr3D_OustDetail(TModeler3D& Md, const Real& depth) const
{
  TPuanson* P = Owner(*this);
  if (!P || !Md.drCreate3DNewPartPlane(dsOustDetail, IPearentPuanson, true, zrapi::o3d_planeXOY, 0.0))
    return;
  // This changes the punch in the die's set, not a copy, and the flag stays set afterwards. It has
  // to come before MtrInSocket, which adds the strip-step shift for it, and must not change until
  // ClearMtr has removed the same frames.
  P->InSocket = true;
  P->MtrInSocket(Md);
  P->TTechnologicalBase::drEPrim(Md, 0, 1);
  P->ClearMtr(Md);
  Md.drBaseExtrusion(dtReverse, etBlind, depth, 0);
  // A second body, 5 thick, starts from the same plane with the drBurt outline. The openings are
  // then cut to the larger of the two depths: with depth 3 they still go 5 deep and pass through
  // both.
  Md.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  P->MtrInSocket(Md);
  P->drBurt(Md, 1);
  P->ClearMtr(Md);
  Md.drBaseExtrusion(dtReverse, etBlind, 5, 0);
  UpperOpenings(Md, *P, 0, std::max<Real>(depth, 5));
  Md.drClose3D(true, P7K::tNotExist);
}

void TCrossArm::dr3D(const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const
{
  if (M)
    dr3D(*M, dX, dY, dZ, IPuanson);
}

// Gives the drop that dr3D applies to the ejector: a stored 12 gives 10 for a rubber buffer, and
// any other type gives 0.
Real TCrossArm::BuiltBuferThickness() const { return Type == caRubber ? BuferThickness / BuferShrink : 0; }

void TCrossArm::dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const
{
  // NaN stands for no floor, since 0 or a negative height is a valid one. It equals nothing,
  // itself included, so it has to be tested with isnan.
  dr3D(Md, dX, dY, dZ, IPuanson, std::numeric_limits<Real>::quiet_NaN());
}

// With a floor the ejector is z - Floor long but at least 1: z of -10 over a floor of -40 gives
// 30, and a floor at or above z gives 1.
void TCrossArm::dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson,
                     Real Floor) const
{
  // The buffer is built thinner; the stored thickness stays as it is.
  const Real bufer = BuferThickness / BuferShrink;
  Real z = dZ;
  if (Type == caRubber)
    z -= bufer;
  Pearent(IPearentPuanson);
  dr3D_OustCrossArm(Md);
  dr3D_CrossArm(Md);
  dr3D_OustOustDetail(Md);
  dr3D_BuferOustDetail(Md, bufer);
  // With a floor the ejector reaches down to it, where the blank lies on
  // the lower punch when the die is closed; else the die plate less the
  // travel long.
  if (std::isnan(Floor))
    dr3D_OustDetail(Md);
  else
    dr3D_OustDetail(Md, std::max<Real>(z - Floor, 1));
  const Integer own = IPearentPuanson;
  Md.AddDetail(dX, dY, dZ, dsBuferOustDetail, own, false);
  Md.AddDetail(dX, dY, z, dsOustDetail, own, false);
  Md.AddDetail(dX + OustDX, dY + OustDY, z, dsOustOustDetail, own, false);
  Md.AddDetail(dX - OustDX, dY - OustDY, z, dsOustOustDetail, own, false);
  // The cross-arm hangs its thickness below its insertion height, so its lower face comes to rest
  // on the ejector pins. With z -10, pins of 60 and an arm of 20 it is inserted at 70 and its
  // underside lies at 50, the top of the pins.
  z += OustLen + CrossArmThickness;
  Md.AddDetail(dX, dY, z, dsCrossArm, IPuanson, false);
  Md.AddDetail(dX, dY, z, dsOustCrossArm, IPuanson, false);
}

void TCrossArm::dr2D_OustOustDetail(TModeler3D& Md) const
{
  Sheet(Md, dsOustOustDetail, -Rounded(Radius), [&] { dr2D_Oust_V1(Md, 0, 0, 0, 1, OustRadius, OustLen, 1, true); },
        TDemStr[27], TDemStr[14]);
}

void TCrossArm::dr2D_OustCrossArm(TModeler3D& Md) const
{
  Sheet(Md, dsOustCrossArm, -Rounded(OustCrossArmRadius),
        [&] { dr2D_Oust_V1(Md, 0, 0, 0, 1, OustCrossArmRadius, OustCrossArmLen, 1, true); }, TDemStr[27],
        TDemStr[14]);
}

// ---------------------------------------------------------------------------
// The mushroom-head fixing pin

void TFixPin::dr3D(Integer) const
{
  constexpr Integer dsFiksatorGrybkovyj = 25;
  // A radius of exactly 0 means there is no pin, and no part is opened for it.
  if (!M || Radius == 0)
    return;
  P7K::TModelerP7K& Md = *M;
  if (!Md.dr3DPart(dsFiksatorGrybkovyj, 0, true))
    return;
  Md.drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  {
    const TStampDirectPin pin(0, &Md);
    pin.dr2D_GrybkovaOpora_V1(PunchDetail, -CollarHeight, 0, 0, 1, CollarRadius, Radius, CollarHeight, Len, 0.5, 0,
                              false, 0, 0, 0);
  }
  Md.drBaseRotate(0, 360);
  Colour(Md, 9474192);
  // The pin is revolved at the origin and moved as a finished body. Without a solid the move is
  // skipped, but the part is still closed below.
  if (PkSolid* body = Md.getSolid()) {
    const TPunchDieSizes die = PunchDie().Sizes();
    Real x = X, y = Y, z = die.DetailThickness - 1;
    if (std::fabs(die.mdx) > 2e-6 || std::fabs(die.mdy) > 2e-6) {
      Md.drMtr(0, 0, 90, 1);
      Md.drMtr(die.mdx, die.mdy, 0, 1);
      // Maps the pin's point through the quarter turn and the pressure-centre shift, the same two
      // frames MtrInSocket begins with. They serve this one calculation and both are removed
      // before the body is moved.
      Md.R2->Transf2D.xyMtr(X, Y, x, y);
      Md.drDeleteMtr();
      Md.drDeleteMtr();
      z = 0;
    }
    body->Move(PkVector3D(x, y, z));
  }
  Md.drClose3D(true, P7K::tNotExist);
}
