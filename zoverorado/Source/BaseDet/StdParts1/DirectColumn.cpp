// The direct column.
#include "BaseDet/StdParts1/DirectColumn.h"

#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/LeaderPin.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// The first stream version that carries SupportLen.
constexpr Integer VersionSupportLen = 93;
/// The chamfers of the column's ends.
constexpr Real Chamfer = 1.6;

}  // namespace

TDirectColumn::TDirectColumn(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

// The two tails must account for the rest of Len to within 1, the limit included. With Len 200,
// SupportLen 140 and TailLen 30 the difference is 0 and the right end is 170; with Len 170 it is
// -30 and the end is 140, where the working part stops.
Real TDirectColumn::RightEnd() const
{
  return std::fabs(Len - SupportLen - 2 * TailLen) <= 1 ? SupportLen + TailLen : SupportLen;
}

void TDirectColumn::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                            Boolean) const
{
  if (!ControlModel.ExistDetail(Id))
    return;
  // A temporary pin with the same Id and modeler lends its outline, and this column's sizes go in
  // as arguments. Both branches pass false for the sizes, so the unnamed last parameter has no
  // effect.
  if (Code != 0) {
    const TSocketLeaderPin Pin(Id, &Modeler(), nullptr, nullptr);
    const Real taper = 4, none = 0;
    Pin.dr2D_LeaderPin_V1(mx, my, ma, ms, Radius, Radius, TailRadius, taper, Len, none, TailLen, none, tl, false,
                          none, none, none);
  } else {
    // Len and RightEnd() together place the left end at x79 - x80: 170 - 200 = -30 with two tails
    // of 30, and 140 - 170 = -30 with the left tail alone.
    dr2D_KolonkaMehSt_V1(mx, my, ma, ms, Radius, TailRadius, Len, RightEnd(), SupportLen, tl, false);
  }
}

void TDirectColumn::dr2D_KolonkaMehSt_V1(Real mx, Real my, Real ma, Real mm, Real r63, Real r19, Real x80,
                                         Real x79, Real x56, Integer tl, Boolean isSize) const
{
  if (!ControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  const Real f = Chamfer;
  M.drMtr(mx, my, ma, mm);
  const Real d = tl >= 10 || tl <= -10 ? 2 : 0;
  M.drLine(x79 - x80 - d, 0, x79 + d, 0, 3);

  // from the left shoulder back along the axis to the right end
  TContNode* left = x80 > x79 ? dCVR(0, r19 - 0.3, -2.7, r19 - 0.3, -3, r19, 0.25,
                                     dPx(-3, r19, dPx(x79 - x80 + f, r19, dP(x79 - x80, r19 - f,
                                     dP(x79 - x80, 0, dP(x79, 0, nullptr))))))
                              : dP(0, 0, dP(x79, 0, nullptr));
  // the right end: a tail with its relief groove at the shoulder, or,
  // without a right tail, the working part's own chamfered end
  TContNode* right = TMathDef::Equ(x79, x56) || x79 < x56
                         ? dP(x79, r63 - f, dPx(x79 - f, r63, dPx(0, r63, left)))
                         : dP(x79, r19 - f, dPx(x79 - f, r19, dPx(x56 + 3, r19,
                           dCVR(x56 + 2.7, r19 - 0.3, x56, r19 - 0.3, x56, r63, 0.25,
                           dPx(x56, r63, dPx(0, r63, left))))));
  // The two node chains form one closed outline. It starts on the axis at x79, climbs the right
  // end, runs back over the working part to x = 0, takes in the left tail if x80 exceeds x79, and
  // returns along the axis to its start. The chain left is built first because right ends in it.
  TContDrawing NC(M);
  NC.Make(x79, 0, right);
  NC.drContBlock(tl, false, false, false);

  if (isSize) {
    const Str none, chamfer("&04~45&01");
    // z multiplies the overall length, the left chamfer and the left tail's diameter. It is 0 when
    // x80 equals x79, where there is no left tail and the overall length would repeat the x79
    // dimension.
    const Real z = Zn(x80 - x79);
    M.drCircleShelf(x56 + 1.5, r19, 3, x56 - 25, 2 * r63, Str("A"));
    M.drDimHL(x56, -15, -1, 0, -r63, x56, -r63, none, Str("h6"), none);
    M.drDimHL(x79, -33, -1, 0, -r63, x79, f - r19, none, Str("h14"), none);
    M.drDimHL(z * x80, -48, -1, x79 - x80, f - r19, x79, f - r19, none, Str("h14"), none);
    M.drDimHL(z * f, 15, -1, x79 - x80, r19 - f, x79 - x80 + f, r19, none, none, chamfer);
    M.drDimHL(f, 15, 1, x79 - f, r19, x79, r19 - f, none, none, chamfer);
    M.drDimVL(z * 2 * r19, -18, 1, x79 - x80 + f, -r19, x79 - x80 + f, r19, Str("&02"), Str("h6"), none);
    M.drDimVL(2 * r19, 15, TMathDef::Round(r63 - r19) + 2, x79 - f, -r19, x79 - f, r19, Str("&02"), Str("k6"), none);
    M.drDimVL(2 * r63, TMathDef::Round(x79 - x56) + 27, TMathDef::Round(r63 - r19) + 1, x56, -r63, x56, r63,
              Str("&02"), Str("f7"), none);
    // Without a left tail there is no surface at this place to carry the sign.
    if (x80 > x79)
      M.drRough(x79 - x80 - 17, r19, 90, zrNoProcessingType, Str("0,8"), none, none);
    M.drRough(25, r63, 90, zrNoProcessingType, Str("0,4"), none, none);
    M.drRough(x79 + 7, r19, 90, zrNoProcessingType, Str("0,8"), none, none);
    M.drRough(0, -15 - r63, 180, zrNoProcessingType, Str("1,6"), none, none);
    M.drRough(x56, -5 - r63, 0, zrNoProcessingType, Str("1,6"), none, none);
  }
  M.drDeleteMtr();
}

void TDirectColumn::dr2D() const
{
  StdPart::drDetailSheet(
      *this, 0, -TMathDef::Round(Radius),
      [this] {
        dr2D_V1(0, 0, 0, 1, 1, false);
        const TCommonGeometry Groove(&Modeler());
        // The view is drawn at 4:1 below the column, and its length 3 and depth 0.3 repeat the
        // relief groove that dr2D_KolonkaMehSt_V1 cuts at the shoulders. Change both together.
        Groove.drCVR_dV(Len / 2 - 30, -80 - Radius, 0, 4, 3, 0.3, 0.5, Str("A"), true);
      },
      TDemStr[1], TDemStr[30]);
}

void TDirectColumn::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  // a catalogue column is turned end for end
  dr2D_V1(0, 0, Code != 0 ? 180 : 0, 1, 0, false);
  // The revolve needs the closed half-outline that tl 0 has just drawn, with its straight side on
  // the axis.
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TDirectColumn::toStream(TKmfData& S) const
{
  // The order of this list is the file format: fromStream must name the same fields in the same
  // order.
  StdPart::WriteRecord(S, *this, {Radius, TailRadius, TailLen, Len, SupportLen});
}

void TDirectColumn::fromStream(TKmfData& S)
{
  // SupportLen gets 0 from an older stream and is then worked out, but only after a successful
  // read, so a damaged record leaves it alone. Len 200 and TailLen 30 give 140, which makes the
  // difference in RightEnd 0: a column from such a stream is drawn with a tail at each end.
  if (StdPart::ReadRecord(S, *this,
                          {{&Radius}, {&TailRadius}, {&TailLen}, {&Len}, {&SupportLen, VersionSupportLen, 0.0}}) &&
      S.Version() < VersionSupportLen)
    SupportLen = Len - 2 * TailLen;
}
