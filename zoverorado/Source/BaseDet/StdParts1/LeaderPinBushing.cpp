// The guide bush.
#include "BaseDet/StdParts1/LeaderPinBushing.h"

#include "BaseDet/StdParts1/DirectPlug.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

namespace {

/// The first stream version that carries GrooveLen.
constexpr Integer VersionGroove = 37;
/// The bush families: with a fitting part before the collar, without one.
constexpr Integer FamilyFitted = 2, FamilyPlain = 4;

}  // namespace

TSocketLeaderPinBushing::TSocketLeaderPinBushing(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement)
  : TDetail(iId, iM, iComplement, 0, nullptr)
{
}

// TDetail's own assignment is not called, so whatever else the base holds stays with the target. A
// new size has to be added here by hand, as well as in toStream and fromStream.
TSocketLeaderPinBushing& TSocketLeaderPinBushing::operator=(const TSocketLeaderPinBushing& B)
{
  if (this != &B) {
    Design = B.Design;
    Code = B.Code;
    Radius = B.Radius;
    LPRadius = B.LPRadius;
    Len = B.Len;
    FLen = B.FLen;
    LPLen = B.LPLen;
    CollarHeight = B.CollarHeight;
    CollarRadius = B.CollarRadius;
    GrooveLen = B.GrooveLen;
  }
  return *this;
}

Integer TSocketLeaderPinBushing::Set(Integer DetId, const Real& R, const Real& T)
{
  if (DetId != FamilyFitted && DetId != FamilyPlain)
    return 0;
  const Boolean fitted = DetId == FamilyFitted;
  // the length key: the bush's length (family 2) or its working length (4)
  const Integer row = StdPart::FindRow(DetId, 2, 2 * R, fitted ? 7 : 6, T);
  // Design is written before the early return, so a failed search clears it even on a bush that
  // was designed before.
  Design = row != 0;
  if (row == 0)
    return 0;
  auto P = [DetId, row](Integer Column) { return StdPart::Par(DetId, row, Column); };
  Radius = P(2) / 2;
  LPRadius = P(1) / 2;
  // Family 2 keeps its fitting length in column 5, which moves the bore length and the total
  // length one column up, to 6 and 7. Family 4 has no such column and holds them in 5 and 6.
  Len = fitted ? P(7) : P(6);
  FLen = fitted ? P(5) : 0;
  LPLen = fitted ? P(6) : P(5);
  CollarHeight = P(4);
  CollarRadius = P(3) / 2;
  StdPart::Chosen(*this, DetId, row);
  // This is the middle of the stretch between the end of the collar and the end of the bush: with
  // Len 60 and CollarHeight 6 it gives 33, which is 27 from both 6 and 60.
  GrooveLen = fitted ? 0 : TMathDef::Round((Len + CollarHeight) / 2);
  return row;
}

void TSocketLeaderPinBushing::dr2D() const
{
  StdPart::drDetailSheet(*this, 0, -CollarRadius, [this] {
    const TDirectPlug Plug(0, &Modeler(), TConstruktor::Empty());
    Plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, LPRadius, Radius, CollarRadius, FLen, CollarHeight, Len, Len, 1, true,
                                  GrooveLen);
  });
}

void TSocketLeaderPinBushing::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  const TDirectPlug Plug(0, &Modeler(), TConstruktor::Empty());
  // The same profile routine and sizes as in dr2D, with contour mode 0 and no dimensions, so sheet
  // and part keep the same geometry. The profile must be drawn before drBaseRotate turns it.
  Plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, LPRadius, Radius, CollarRadius, FLen, CollarHeight, Len, Len, 0, false,
                                GrooveLen);
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TSocketLeaderPinBushing::toStream(TKmfData& S) const
{
  StdPart::WriteRecord(S, *this, {Radius, LPRadius, Len, FLen, LPLen, CollarHeight, CollarRadius, GrooveLen});
}

void TSocketLeaderPinBushing::fromStream(TKmfData& S)
{
  // The entries follow the order of toStream. GrooveLen came later, so it stands last with its
  // version and default; another new size needs the same treatment, or older streams would be read
  // out of step.
  StdPart::ReadRecord(S, *this,
                      {{&Radius}, {&LPRadius}, {&Len}, {&FLen}, {&LPLen}, {&CollarHeight}, {&CollarRadius},
                       {&GrooveLen, VersionGroove, 0.0}});
}
