// Technological inserts: the seat in the plate and the insert body.
#include "Service/mbInsert/mbInsert.h"

#include "Service/Detail/TStdPartRoutines.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <cmath>
#include <exception>

namespace {

const char* const FailureText = "Критичесая ошибка создания вставки ";

void ShowFailure() { Messager.LiftBox(DC(FailureText), TMessager::toAlways); }
}  // namespace

TInsert& TInsert::operator=(const TInsert& Other)
{
  TTechnologicalBase::operator=(Other);
  return *this;
}

TString TInsert::Name() const { return DC("Вставка"); }

// AEntity must already hold the faces, since the box comes from them. The type, the recognised
// outline and the technological and incline sizes keep their values.
void TInsert::Evaluate()
{
  AEntity.GetGabaryt(Gabaryt);
  HeightCollar = 5;
  Collar = 3;
  AngleFlattenting = 0;
  dRFlattenting = 2;
  dRFlattenting2 = 1;
}

// The base reads the box only from version 76 on, so each stream yields it once. In older streams
// the six numbers follow all the base's data, minimum corner first, which fixes this order of
// reading.
void TInsert::fromStream(TKmfData& S)
{
  TTechnologicalBase::fromStream(S);
  if (S.Version() <= 75)
    for (Real* v : {&Gabaryt.Min.x, &Gabaryt.Min.y, &Gabaryt.Min.z, &Gabaryt.Max.x, &Gabaryt.Max.y, &Gabaryt.Max.z})
      S.Read(*v);
}

Boolean TInsert::Placement(PkPlacement3D& Place) const
{
  if (!FacePlacement || !FacePlacement->IsPlanar(1e-8))
    return false;
  PkPlacement3D face;
  if (!FacePlacement->GetPlanePlacement(face))
    return false;
  const PkCartPoint3D O = face.GetOrigin();
  // Only the origin comes from the face; the axes run along the model's X and Y however the face
  // itself is turned.
  Place.Init(O, PkCartPoint3D(O.x + 1, O.y, O.z), PkCartPoint3D(O.x, O.y + 1, O.z), false);
  return true;
}

// OB runs from the box centre to the placement origin, so a positive product with Z means the box
// lies behind the plane and growth goes back towards it. With a box from z 0 to 20 and the origin
// at z 20, OB.z is 10 and the result is dtReverse. A product within 1e-6 of zero counts as
// positive, and a negative HeightCollar turns the result round. Normalising keeps the sign and
// only makes that tolerance independent of the distance.
zrDirectionTypeEnum TInsert::GrowthDirection(const PkPlacement3D& Place, Boolean Normalised) const
{
  const PkCartPoint3D& O = Place.GetOrigin();
  PkVector3D OB(O.x - (Gabaryt.Min.x + Gabaryt.Max.x) / 2, O.y - (Gabaryt.Min.y + Gabaryt.Max.y) / 2,
                O.z - (Gabaryt.Min.z + Gabaryt.Max.z) / 2);
  PkVector3D Z = Place.GetAxisZ();
  if (Normalised) {
    const Real lb = std::sqrt(OB * OB), lz = std::sqrt(Z * Z);
    if (lb > 0)
      OB *= 1 / lb;
    if (lz > 0)
      Z *= 1 / lz;
  }
  const Real dot = OB * Z;
  Boolean up = dot > 0 || std::fabs(dot) <= 1e-6;
  if (HeightCollar < 0)
    up = !up;
  return up ? dtReverse : dtNormal;
}

// The pin sits on the collar's outer circle: with Pr 10, Collar 3 and an angle of 90 degrees it
// lies 13 above the circle's centre in Y.
TPoint2D TInsert::PinCentre() const
{
  const Real a = AngleFlattenting / 57.29577951308232, R0 = Pr + Collar;
  return TPoint2D(Pxc + R0 * std::cos(a), Pyc + R0 * std::sin(a));
}

// Runs while M still exists, because members are destroyed only after this body; a marked copy is
// released here.
TInsert::~TInsert() { StartOn(nullptr); }

void TInsert::StartOn(PkSolid* Copy) const
{
  // The copy is deleted only while it is still M's current solid, and is detached first so that M
  // does not keep a deleted body. Otherwise only the mark is dropped.
  if (FailedCopy && M.getSolid() == FailedCopy) {
    M.setSolid(nullptr);
    M.DeleteItem(FailedCopy);
  }
  FailedCopy = nullptr;
  if (Copy)
    M.setSolid(Copy);
}

PkSolid* TInsert::Failed() const
{
  // Takes the current solid rather than the copy first handed to StartOn, as building steps may
  // have replaced it.
  FailedCopy = M.getSolid();
  return nullptr;
}

PkSolid* TInsert::Modify(PkSolid* Body) const
{
  if (!Body)
    return nullptr;
  // Work goes on a duplicate, so the caller's Body stays uncut.
  StartOn(Body->Duplicate());
  try {
    PkPlacement3D place;
    if (!Placement(place))
      return Failed();
    const zrDirectionTypeEnum growth = GrowthDirection(place, false);
    // The outline cut through the plate.
    M.drPlaneEskis(place, 0);
    // Forced, so the technological outline is cut even when HeightTechnology is zero.
    drWTech(M, 1, true);
    M.drCutExtrusion(dtBoth, etBlind, 1000, 0);
    if (IsBurt()) {
      // The pocket of the collar with the inner loops.
      M.drPlaneEskis(place, 0);
      drBurtHole(M, 1);
      drInnerLoops(M);
      // The sign of HeightCollar has already gone into growth, so the depth takes its magnitude.
      M.drCutExtrusion(growth, etBlind, std::fabs(HeightCollar), 0);
      if (tTB == tiCircleCollarPin) {
        const TPoint2D pin = PinCentre();
        M.drCircle(pin.x, pin.y, Collar - 1, 1);
        // Twice the collar's height: with HeightCollar 5 the hole is 10 deep and reaches 5 below
        // the pocket's floor.
        M.drCutExtrusion(growth, etBlind, 2 * std::fabs(HeightCollar), 0);
      }
    }
    return M.getSolid();
  } catch (...) {
    ShowFailure();
    return Failed();
  }
}

PkSolid* TInsert::dr3D(PkSolid* Body)
{
  PkPlacement3D place;
  if (!Body)
    return nullptr;
  try {
    // Checked before any copy is made, so a missing or non-planar face leaves M as it was.
    if (!Placement(place))
      return nullptr;
    return BuildInsert(Body, place);
  } catch (...) {
    // A rebuild callback of the host called us: nothing may escape.
    ShowFailure();
    return Failed();
  }
}

PkSolid* TInsert::BuildInsert(PkSolid* Body, const PkPlacement3D& place)
{
  StartOn(M.Duplicate(Body, M.GetMainName(), M.GetAdditionalName()));
  const zrDirectionTypeEnum growth = GrowthDirection(place, true);
  // Everything of the plate outside the outline cut away.
  M.drPlaneEskis(place, 0);
  drWTech(M, 1, true);
  // The large rectangle around the outline makes the cut take the region between the two and keep
  // the inside.
  M.drRectAngle(-1000000, -1000000, 1000000, 1000000, 1);
  M.drCutExtrusion(dtBoth, etBlind, 1000, 0);
  // The technological part.
  M.drPlaneEskis(place, 0);
  drWTech(M, 1, false);
  M.drBaseExtrusion(growth, etBlind, HeightTechnology, 0);
  if (IsBurt()) {
    M.drPlaneEskis(place, 0);
    drBurt(M, 1);
    drInnerLoops(M);
    M.drBaseExtrusion(growth, etBlind, std::fabs(HeightCollar), 0);
    if (tTB == tiCircleCollarPin) {
      const TPoint2D pin = PinCentre();
      M.drCircle(pin.x, pin.y, Collar - 1, 1);
      M.drCutExtrusion(growth, etBlind, std::fabs(HeightCollar), 0);
    }
  }
  M.drColor3D(Color, 0.8, 0.6, 1, 0.95, 1, 0.9);
  // Fetched before the pin is built on the same modeler, so the returned body does not depend on
  // what the pin routine leaves current.
  PkSolid* insert = M.getSolid();
  if (tTB == tiCircleCollarPin) {
    // The locating pin is a standard part, built by the standard-part library's
    // pin routine once it is registered.
    const TStdPinRoutine routine = TStdPartRoutines::PinGost();
    if (!routine) {
      TDebug().Output("TInsert::dr3D: no standard-part routine for the locating pin; the pin is skipped");
    } else {
      const TPoint2D pin = PinCentre();
      M.drSetDC(PinDetailCode, 0);
      // The diameter is twice the hole's radius: Collar 3 and HeightCollar 5 give a pin 4 across
      // and 10 long, half in the collar and half in the plate.
      routine(M, Str(), DC("Штифт встаки"), DC(""), 2 * (Collar - 1), 2 * HeightCollar, 0.5);
      M.drSet(DC("Штифт"),
              DC("Штифт ") + TString(2 * HeightCollar, 0, true, 7) + "*" + TString(2 * (Collar - 1), 0, true, 7),
              DC(""), P7K::tStandart);
      M.AddDetail(pin.x, pin.y, place.GetOrigin().z, PinDetailCode, 0, false);
    }
  }
  return insert;
}
