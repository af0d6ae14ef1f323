// The die's cylindrical pin.
#include "BaseDet/StdParts1/Pin.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"

namespace {

/// The first stream version whose pin record carries its length.
constexpr Integer VersionLen = 35;

}  // namespace

// The constructor argument is dropped and the base gets a null pointer. The cast gives that null
// its type, which settles the choice of base constructor.
TPin::TPin(TDcDetail iId, TModeler3D* iM, TConstruktor*) : TDetail(iId, iM, static_cast<TConstruktor*>(nullptr)) {}

TPin& TPin::operator=(const TPin& P)
{
  if (this != &P) {
    LD = P.LD;
    RU = P.RU;
    Radius = P.Radius;
    Len = P.Len;
    Code = P.Code;
    Design = P.Design;
  }
  return *this;
}

Integer TPin::Set(Integer DetId, const Real& R, const Real& L)
{
  if (DetId != Family)
    return 0;
  const Integer row = StdPart::FindRow(Family, 1, 2 * R, 2, L);
  if (row != 0) {
    // The catalogue holds diameters, so the search asks for 2 R and the result is halved: a row
    // with 10 in column 1 gives Radius 5.
    Radius = StdPart::Par(Family, row, 1) / 2;
    Len = StdPart::Par(Family, row, 2);
    StdPart::Chosen(*this, Family, row);
  }
  Design = row != 0;
  return row;
}

Str TPin::Designation() const
{
  return Str("Штифт ") + StdPart::Num(2 * Radius) + Str("m6*") + StdPart::Num(Len) + Str(" ГОСТ 3128-70");
}

void TPin::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  const TCommonGeometry CG(&Modeler());
  // Mode 0 without dimensions gives the sketch contour; it must be complete before drBaseRotate
  // revolves it.
  CG.dr2D_Shtift_V1(0, 0, 0, 1, Radius, Len, 0, false, 1.0);
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::SaveBought(*this, Designation(), Str());
}

void TPin::Show(TGImage& GI, UInteger Color) const
{
  if (Design)
    StdPart::ShowCorners(GI, Color, *this, Radius);
}

void TPin::toStream(TKmfData& S) const { StdPart::WriteRecord(S, *this, {RU.x, RU.y, LD.x, LD.y, Radius, Len}); }

void TPin::fromStream(TKmfData& S)
{
  // The corner RU comes before LD, as in toStream. A version 34 stream ends its sizes with Radius,
  // and Len becomes 0 until Set chooses a row again.
  StdPart::ReadRecord(S, *this, {{&RU.x}, {&RU.y}, {&LD.x}, {&LD.y}, {&Radius}, {&Len, VersionLen, 0.0}});
}
