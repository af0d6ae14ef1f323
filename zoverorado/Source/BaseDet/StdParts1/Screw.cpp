// The die's socket head cap screw.
#include "BaseDet/StdParts1/Screw.h"

#include <algorithm>
#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/SetScrew.h"
#include "BaseDet/StdParts1/StdPart.h"

// Picks a cap screw from one of two catalogue families, builds its part file, marks it in the plan
// and stores it. Set brings both families to the same four sizes, with Len including the head, and
// the other methods work from these without asking for the family. A successful Set or fromStream
// therefore has to come before dr3D, and Show draws nothing while Design is false.
TScrew::TScrew(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, iCon) {}

TScrew& TScrew::operator=(const TScrew& S)
{
  if (this != &S) {
    LD = S.LD;
    RU = S.RU;
    Radius = S.Radius;
    HeadRadius = S.HeadRadius;
    HeadLen = S.HeadLen;
    Len = S.Len;
  }
  return *this;
}

Integer TScrew::Set(Integer DetId, const Real& R, const Real& T)
{
  Integer row = 0;
  // The sign of a size goes into the column number: R -4 and T 20 search column -1 for 8 and
  // column 2 for 20.
  if (DetId == Family) {
    // a negative size asks for the next larger standard value
    row = StdPart::FindRow(Family, Zn(R), 2 * std::fabs(R), 2 * Zn(T), std::fabs(T));
    if (row != 0) {
      Radius = StdPart::Par(Family, row, 1) / 2;
      HeadRadius = StdPart::Par(Family, row, 5) / 2;
      HeadLen = StdPart::Par(Family, row, 6);
      // Column 2 is the length under the head, so 20 with a head of 8 gives Len 28. Family 26
      // lists its Len directly in column 8.
      Len = StdPart::Par(Family, row, 2) + HeadLen;
    }
  } else if (DetId == FamilySmall) {
    row = StdPart::FindRow(FamilySmall, 1, 2 * R, 8, T);
    if (row != 0) {
      Radius = StdPart::Par(FamilySmall, row, 1) / 2;
      HeadRadius = StdPart::Par(FamilySmall, row, 2) / 2;
      HeadLen = StdPart::Par(FamilySmall, row, 4);
      Len = StdPart::Par(FamilySmall, row, 8);
    }
  } else {
    return 0;
  }
  if (row != 0)
    StdPart::Chosen(*this, DetId, row);
  Design = row != 0;
  return row;
}

Str TScrew::Designation() const
{
  return Str("Винт М") + StdPart::Num(2 * Radius) + Str("*") + StdPart::Num(Len) + Str(" ГОСТ7805-70");
}

Str TScrew::Note() const { return Str("КВ-") + StdPart::Code2(2 * Radius) + StdPart::Code2(Len); }

void TScrew::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  const Real key = SocketKey();
  // the head from -HeadLen to 0, its bearing face on the origin
  const TCommonGeometry CG(&Modeler());
  // Starting at -HeadLen puts the shank at 0. The thread is capped at MaxThread: Len 28 gets 20,
  // Len 16 gets 16.
  CG.dr2D_SocketHeadCapScrew_V1(-HeadLen, 0, 0, 1, Radius, HeadRadius, key, HeadLen, 0.6 * HeadLen, Len,
                                std::min(Len, MaxThread), 0.25, 0, false);
  drBaseRotate(0, 360.0);
  // the socket, cut from the head's top face
  drPlaneEskis(zrapi::o3d_planeXOY, HeadLen, 0, Str());
  const TSetScrew Key(0, &Modeler(), TConstruktor::Empty());
  Key.drHexAngle(key, 1);
  // A third of the head stays under the socket: HeadLen 9 is cut 6 deep.
  drCutExtrusion(dtReverse, etBlind, 2 * HeadLen / 3, 0);
  StdPart::drColorGrey(*this);
  StdPart::SaveBought(*this, Designation(), Note());
}

void TScrew::Show(TGImage& GI, UInteger Color) const
{
  if (Design)
    StdPart::ShowCorners(GI, Color, *this, Radius);
}

void TScrew::toStream(TKmfData& S) const
{
  StdPart::WriteRecord(S, *this, {RU.x, RU.y, LD.x, LD.y, Radius, HeadRadius, HeadLen, Len});
}

void TScrew::fromStream(TKmfData& S)
{
  // No entry has a version, so a size added here needs one, as Len has in TPin, to keep existing
  // streams readable.
  StdPart::ReadRecord(S, *this, {{&RU.x}, {&RU.y}, {&LD.x}, {&LD.y}, {&Radius}, {&HeadRadius}, {&HeadLen}, {&Len}});
}
