// The strip guide pin: its profile, part, detail drawing and record.
#include "BaseDet/StdParts1/StampDirectPin.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"

#include <vector>

namespace {

/// The chamfers of the fixed pins.
constexpr Real PinChamfer = 0.5;

}  // namespace

void TStampDirectPin::dr2D_GrybkovaOpora_V1(Integer Det, const Real& mx, const Real& my, const Real& ma,
                                            const Real& mm, const Real& r74, const Real& r25, const Real& x81,
                                            const Real& x82, const Real& f, Integer tl, Boolean isSize,
                                            const Real& rc, const Real& hc, const Real& hfl) const
{
  if (Det != 0 && !ControlModel.ExistDetail(Det))
    return;
  const Real &CR = r74, &R = r25, &CH = x81, &L = x82;
  const Real s = AbsZn(hfl) != 0 ? CH : -hc;
  drMtr(mx + s, my, ma, mm);
  drLine(-2, 0, L, 0, 3);
  TContDrawing NC(Modeler());
  // the spigot, the collar face with its chamfer, the collar, the undercut
  // beside it, the shank with its end chamfer, the end face; a sketch closes
  // along the axis (the spigot's lines have no length on a fixed pin)
  NC.Make(-hc, 0,
          dP(-hc, rc, dP(0, rc, dP(0, CR - f, dPx(f, CR, dPx(CH, CR,
          dCVR(CH, R - 0.3, CH + 2.7, R - 0.3, CH + 3, R, 0.5,
          dPx(CH + 3, R, dPx(L - f, R, dP(L, R - f, dP(L, 0, dPt0(-hc, 0, nullptr))))))))))));
  drGrybkovaChain(NC, CR, R, CH, L, f, tl, isSize);
  drDeleteMtr();
}

Boolean TStampDirectPin::drKindProfile(Integer tl, Boolean isSize) const
{
  const Real zero = 0, one = 1;
  switch (Kind()) {
    case gkPins:
      dr2D_GrybkovaOpora_V1(Id, zero, zero, zero, one, CollarRadius, Radius, CollarHeight, Len, PinChamfer, tl,
                            isSize, zero, zero, zero);
      return true;
    case gkSpringPins:
      dr2D_GrybkovaOpora_V1(Id, zero, zero, zero, one, CollarRadius, Radius, CollarHeight, Len, zero, tl, isSize,
                            HCRadius, HCHeight, HCFitHeight);
      return true;
    default: return false;  // the strip runs between rails: no pin
  }
}

void TStampDirectPin::dr3D(Integer) const
{
  // Rails guide the strip: no profile, so no part rather than an empty one.
  if (Kind() != gkPins && Kind() != gkSpringPins)
    return;
  if (!StdPart::OpenPart(*this))
    return;
  drKindProfile(0, false);
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TStampDirectPin::dr2D() const
{
  const Str& none = TDemStr[0];
  StdPart::drDetailSheet(
      *this, 0, -TMathDef::Round(Radius),
      [this] {
        drKindProfile(1, true);
        const TCommonGeometry Groove(&Modeler());
        Groove.drCVR_dV(20, -30 - 2 * Radius, 0, 2, 3, 0.3, 0.5, Str("A"), true);
      },
      TDemStr[16], none, none, none);
}

void TStampDirectPin::toStream(TKmfData& S) const
{
  std::vector<Real> values = StopPinValues();
  values.insert(values.end(), {Height, HCRadius, HCHeight, HCFitHeight});
  StdPart::WriteRecord(S, *this, values);
}

void TStampDirectPin::fromStream(TKmfData& S)
{
  std::vector<StdPart::TField> fields = StopPinFields();
  fields.insert(fields.end(), {{&Height}, {&HCRadius}, {&HCHeight}, {&HCFitHeight}});
  StdPart::ReadRecord(S, *this, fields);
}
