// The retraction pusher: record, preview, profile with the enlarged tip, part
// file and sheet.
#include "BaseDet/StdParts2/ReTraction.h"

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"

namespace {

/// The tip's length from the body's end face and its nominal length.
constexpr Real TipLen = 5.5, TipNominal = 5.4;
/// The centre of the crest's rounding: 3.25 - sqrt 2.
constexpr Real CrestCentreY = 1.8357864376269049;

}  // namespace

void TReTraction::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, true, {Radius, Len, FitLen, Fit2Len, CollarHeight, CollarRadius});
}

void TReTraction::fromStream(TKmfData& S)
{
  // The pointers must keep the order of toStream's values, because a swapped pair would still read
  // without an error.
  StdPart2::ReadRecord(S, *this, true, {&Radius, &Len, &FitLen, &Fit2Len, &CollarHeight, &CollarRadius});
}

void TReTraction::Show(TGImage& GI, UInteger Color) const
{
  if (!Design)
    return;
  GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
  GI.drCircle(0, 0, Radius);
  GI.drCircle(0, 0, CollarRadius);
}

void TReTraction::dr3D(Integer) const
{
  StdPart2::drRevolvedPart(*this, [this] { dr2D_V1(0, 0, 0, 1, 0, false); });
}

void TReTraction::dr2D() const
{
  StdPart::drDetailSheet(
      *this, 0, -CollarRadius, [this] { dr2D_V1(0, 0, 0, 1, 1, true); }, TDemStr[1], TDemStr[3]);
}

void TReTraction::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                          Boolean isSize) const
{
  if (!HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  // The body ends at Fit2Len; Len takes no part in the drawing.
  const Real L = Fit2Len;
  // The collar, the body with the boundary of its tolerance zones, the face
  // down to the neck, the tip's crest and its end face, back along the axis
  // in a sketch.
  TContDrawing NC(M);
  // The tip's flanks run at 45 degrees, so the front one, from the crest corner (L + 2.25, 3.25)
  // through (L + 3.5, 2), would meet the axis at L + 5.5. The last corner lies on that line, cdr
  // before its end. A rounding of radius 1 there has a tangent length of tan 22.5 degrees =
  // 0.414214, which is cdr, so the arc ends exactly on the axis, at about L + 5.086. Changing the
  // radius or cdr alone breaks this.
  NC.Make(0, 0, dP(0, CollarRadius, dP(CollarHeight, CollarRadius, dPx(CollarHeight, Radius, dPx(FitLen, Radius,
          dPx(L, Radius, dCLL(L, 1, L + 1, 2, 0.5, dCLL(L + 2.25, 3.25, L + 3.5, 2, 1,
          dCLL(L + TipLen - cdr, cdr, L + TipLen - cdr, 0, 1, dPt0(0, 0, nullptr))))))))));
  M.drLine(-2, 0, L + TipNominal + 2, 0, 3);
  NC.drContBlock(tl);
  if (!isSize)
    return;

  const Str none, dia("&02");
  // Centred on the axis under the crest, the circle of radius 3.25 spans L - 1 to L + 5.5 and so
  // takes in the whole tip.
  M.drCircleShelf(L + 2.25, 0, 3.25, L + 13.25, -20, Str("A"));
  M.drDimVL(2 * CollarRadius, -15, -1, 0, -CollarRadius, 0, CollarRadius, dia, Str("h14"), none);
  M.drDimVL(2 * Radius, 0, -1, CollarHeight + 11, -Radius, CollarHeight + 11, Radius, dia, Str("h6"), none);
  // The same nominal diameter is given twice because the body has two tolerance zones: h6 is
  // placed near the collar, f7 at the body's end.
  M.drDimVL(2 * Radius, 25, -1, L, -Radius, L, Radius, dia, Str("f7"), none);
  M.drDimHL(CollarHeight, -10, 1, 0, -CollarRadius, CollarHeight, -CollarRadius, none, Str("h9"), none);
  M.drDimHL(FitLen, -35, 1, 0, -CollarRadius, FitLen, -Radius, none, Str("b12"), none);
  M.drDimHL(L, -47, 1, 0, -CollarRadius, L, -Radius, none, Str("h7"), none);
  M.drDimHL(L + TipNominal, -62, 1, 0, -CollarRadius, L + TipNominal, 0, none, Str("h12"), none);
  const auto rough = [&M, &none](Real x, Real y, Real Angle, const char* Text) {
    M.drRough(x, y, Angle, zrNoProcessingType, Str(Text), none, none);
  };
  rough(-8, CollarRadius, 90, "6,3");
  rough(CollarHeight + 15, Radius, 90, "0,8");
  rough(L - 2, Radius, 90, "0,4");
  rough(0, -32 - CollarRadius, 180, "1,6");
  rough(CollarHeight, -5 - CollarRadius, 0, "1,6");

  // Pushed while the profile's frame is still in force, so the offset is in profile units and the
  // scale of 4 comes on top of ms. With Radius 10 the enlarged end face runs from y = -70 to -150.
  // This frame is popped before the outer one, as locals are destroyed in reverse order.
  const StdPart2::TFrame view(M, L, -100 - Radius, 0, 4);
  drTipView(tl);
}

void TReTraction::drTipView(Integer tl) const
{
  // Taken without a check: dr2D_V1 has already returned if there is no modeler, and it has set the
  // frame.
  TModeler3D& M = Modeler();
  // x from the body's end face: the whole outline of the tip, both halves.
  TContDrawing NC(M);
  // Here both flanks are drawn, so the end is a true 90 degree corner at (5.5, 0). Its rounding of
  // radius 1 reaches x = 5.5 - sqrt 2 + 1, about 5.086, the same end point as in the half-profile.
  NC.Make(0, Radius, dCLL(0, 1, 1, 2, 0.5, dCLL(2.25, 3.25, 3.5, 2, 1, dCLL(TipLen, 0, 3.5, -2, 1,
          dCLL(2.25, -3.25, 1, -2, 1, dCLL(0, -1, 0, -Radius, 0.5, nullptr))))));
  NC.dr2D(tl);
  // Closes the end face across the neck, which the outline leaves open.
  M.drLine(0, Radius, 0, -Radius, tl);
  M.drLine(-1, 0, 6, 0, 3);

  const Str none;
  // The front flanks meet at (5.5, 0) and the back ones at (-1, 0), each pair at 90 degrees
  // because every flank lies at 45 degrees to the axis.
  M.drDimA(90, 1, -45, 10, 45, 1, 15, 5, 2.25, 3.25, 1, 0, 2.25, -3.25, 1, 0, none, TipLen, 0);
  M.drDimA(90, -1, 225, 26, -45, -1, 155, 3, 2.25, 3.25, 1, 0, 2.25, -3.25, 1, 0, none, -1, 0);
  M.drDimHL(TipLen, -25, -5, 0, -Radius, TipLen, 0, none, none, none);
  M.drDimVL(2, -8, 15, 0, -1, 0, 1, Str("&02"), none, none);
  M.drDimR(1, none, 45, 10, 15, 1, 2.25, CrestCentreY, 1, 0, Str("R"), none, none);
  M.drDimR(1, none, 45, 10, 15, 1, 3.25, 0, 1, 0, Str("Сфера R"), none, none);
  // The neck's rounding touches the end face and the 45 degree flank, so its centre is at x = 0.5
  // and y near 1.5 + 0.5 sqrt 2, about 2.21.
  M.drDimR(0.5, none, 215, 13, 15, -1, 0.5, 2.205, 1, 0, Str("R"), none, none);
  M.drText(0, Radius + 3, 0, 7, 1, 75, Str("A(4:1)"));
}
