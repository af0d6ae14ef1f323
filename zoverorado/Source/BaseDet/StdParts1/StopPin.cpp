// The mushroom-head stop pin.
#include "BaseDet/StdParts1/StopPin.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// The first stream version whose record carries the rectangle.
constexpr Integer VersionRect = 45;
/// The chamfers of the die's stop pins.
constexpr Real Chamfer = 2;

}  // namespace

TStopPin::TStopPin(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, iCon) {}

void TStopPin::dr2D_GrybkovaOpora_V1(Integer Det, const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                     const Real& r74, const Real& r25, const Real& x81, const Real& x82,
                                     const Real& f, Integer tl, Boolean isSize) const
{
  // Leaves before drMtr, so the placement pushed below is always matched by drDeleteMtr.
  if (Det != 0 && !ControlModel.ExistDetail(Det))
    return;
  const Real &CR = r74, &R = r25, &CH = x81, &L = x82;
  // Steers the last contour point (L * z, 0): with tl 0 it falls back to (0, 0) and closes the
  // sketch along the axis, with tl 1 it stays at (L, 0) and adds no length.
  const Real z = Zn(static_cast<Real>(tl));
  drMtr(mx + CH, my, ma, mm);
  drLine(-2, 0, L, 0, 3);
  TContDrawing NC(Modeler());
  // the collar's top face and chamfer, the collar, the groove under it, the
  // shank, its chamfer and end face; a sketch closes along the axis
  NC.Make(0, 0,
          dP(0, CR - f, dPx(f, CR, dPx(CH, CR, dCVR(CH, R - 0.3, CH + 2.7, R - 0.3, CH + 3, R, 0.5,
          dPx(CH + 3, R, dPx(L - f, R, dP(L, R - f, dP(L, 0, dP(L * z, 0, nullptr))))))))));
  // Has to run before drDeleteMtr, since the outline and its dimensions are given in the local
  // frame.
  drGrybkovaChain(NC, CR, R, CH, L, f, tl, isSize);
  drDeleteMtr();
}

void TStopPin::drGrybkovaChain(const TContDrawing& NC, const Real& CR, const Real& R, const Real& CH, const Real& L,
                               const Real& f, Integer tl, Boolean isSize) const
{
  NC.dr2D(tl);
  // A sketch keeps the single half, because dr3D revolves it about the axis.
  if (tl != 0)
    NC.dr2DMY(tl);
  if (isSize)
    drGrybkovaSizes(CR, R, CH, L, f, tl);
}

void TStopPin::drGrybkovaSizes(const Real& CR, const Real& R, const Real& CH, const Real& L, const Real& f,
                               Integer tl) const
{
  // The groove runs from CH to CH + 3, so CH + 1.5 is its middle.
  if (tl != 0)
    Modeler().drCircleShelf(CH + 1.5, R, 3, L, 2 * CR, Str("A"));
  const Str none;
  // The length is taken on the mirrored half, between the inner chamfer ends on the two faces: CR
  // 10 and f 2 give the first point (0, -8).
  drDimHL(L, -32, -1, 0, f - CR, L, f - R, none, Str("h14"), none);
  drDimHL(f, -20, -1, L - f, -R, L, f - R, none, none, Str("&04~45&01 2 фаски"));
  drDimHL(CH, 30, 1, 0, CR - f, CH, CR, none, Str("h6"), none);
  // Both diameters are measured where the chamfer ends and the full radius starts, at f on the
  // collar and at L - f on the shank.
  drDimVL(2 * CR, -15, 1, f, -CR, f, CR, Str("&02"), Str("h14"), none);
  drDimVL(2 * R, 30, -1, L - f, -R, L - f, R, Str("&02"), Str("k6"), none);
  drRough(0, CR + 2, 180, zrNoProcessingType, Str("0,8"), none, none);
  drRough(L, R, 90, zrNoProcessingType, Str("0,8"), none, none);
  drRough(CH, CR + 25, 0, zrNoProcessingType, Str("0,8"), none, none);
}

void TStopPin::dr2D() const
{
  // The lambda runs inside this call and only once the sheet is open, so capturing this is enough
  // and a failed opening draws nothing.
  StdPart::drDetailSheet(*this, 0, -CollarRadius, [this] {
    dr2D_GrybkovaOpora_V1(Id, 0, 0, 0, 1, CollarRadius, Radius, CollarHeight, Len, Chamfer, 1, true);
    const TCommonGeometry Groove(&Modeler());
    Groove.drCVR_dV(20, 1.5 * CollarRadius - 60, 0, 2, 3, 0.3, 0.5, Str("A"), true);
  });
}

void TStopPin::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  // With the half turn, a local point a lands at CH - a: for CH 5 and Len 30 the collar top is at
  // 5, its underside at 0 and the shank end at -25. Style 0 gives the closed contour that the
  // rotation below needs.
  dr2D_GrybkovaOpora_V1(Id, 0, 0, 180, 1, CollarRadius, Radius, CollarHeight, Len, Chamfer, 0, false);
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TStopPin::Show(TGImage& GI, UInteger Color) const
{
  if (Design)
    StdPart::ShowCorners(GI, Color, *this, CollarRadius);
}

// The order must match StopPinFields entry for entry; the strip guide pin appends its own values
// after these.
std::vector<Real> TStopPin::StopPinValues() const
{
  return {RU.x, LD.x, RU.y, LD.y, Radius, CollarRadius, CollarHeight, Len};
}

// The present corners are copied in as Missing when the list is built, so build it right before
// reading. A version 44 record is then read as 37 bytes, not 69.
std::vector<StdPart::TField> TStopPin::StopPinFields()
{
  // An older stream has no rectangle: the one there is stays.
  return {{&RU.x, VersionRect, RU.x}, {&LD.x, VersionRect, LD.x}, {&RU.y, VersionRect, RU.y},
          {&LD.y, VersionRect, LD.y}, {&Radius},  {&CollarRadius}, {&CollarHeight}, {&Len}};
}

void TStopPin::toStream(TKmfData& S) const { StdPart::WriteRecord(S, *this, StopPinValues()); }

void TStopPin::fromStream(TKmfData& S) { StdPart::ReadRecord(S, *this, StopPinFields()); }
