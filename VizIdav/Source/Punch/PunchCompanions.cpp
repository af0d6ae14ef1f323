// The companions' common base, their stream records and copies, and the
// sizes the holder and the cross-arm derive from the die stack.
#include "VizIdav/Source/Punch/PunchCompanions.h"

#include "Service/Geom2D/Mathemat.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuansons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

TAStr eTypeCrossArm{"резина", "круглая траверса", "прямоугольная траверса"};

namespace {

/// A stored real count as an integer, truncated; 0 for a value that is not a
/// number, the nearest end of the range for one beyond it.
Integer TruncatedCount(Real v)
{
  // The three tests come before the cast because converting a real outside the integer's range is
  // undefined in C++. An infinity also ends here as 0, not at an end of the range.
  if (!std::isfinite(v))
    return 0;
  if (v >= static_cast<Real>(std::numeric_limits<Integer>::max()))
    return std::numeric_limits<Integer>::max();
  if (v <= static_cast<Real>(std::numeric_limits<Integer>::min()))
    return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(v);
}

Integer ReadEnumValue(TKmfData& S)
{
  Integer v = 0;
  S.Read(v);
  return v;
}

}  // namespace

// ---- Base ------------------------------------------------------------------------------------

TClassId::TClassId() { M.Owner = true; }

TClassId::~TClassId() { M.Free(); }

Boolean TClassId::Pearent(Integer& IResult) const
{
  const TPuansons* set = PunchDie().Puansons();
  if (!set)
    return false;
  // The match is by the address of the companion object, so a copy with equal sizes is not found.
  // An empty set gives false.
  for (Integer i = 0; i < set->Count; ++i)
    if ((*set)[i].PInfo == this) {
      IResult = i;
      return true;
    }
  return false;
}

// ---- Holder ----------------------------------------------------------------------------------

void THolder::toStream(TKmfData& S) const
{
  S.Write(static_cast<Integer>(Recalculate));
  // The order of this list is the record's format: fromStream reads the same fields in the same
  // order, so a change here must be made there too. Of the sizes Evaluate computes, only Radius
  // and OustLen are stored; the others have to be evaluated again after reading.
  for (Real v : {eCode, X, Y, Radius, eOustHolderCode, ePlateOustHeight, ePlateOustWidth, ePlateOustAngle, OustDX,
                 OustDY, OustRadius, OustLen, OustLenMove, RodDX, RodDY, RodRadius, WasherThickness, RubberThickness,
                 GasketThickness})
    S.Write(v);
  S.Write(CountRubber);
}

void THolder::fromStream(TKmfData& S)
{
  Recalculate = static_cast<TypeRecalculate>(ReadEnumValue(S));
  for (Real* v : {&eCode, &X, &Y, &Radius, &eOustHolderCode, &ePlateOustHeight, &ePlateOustWidth, &ePlateOustAngle,
                  &OustDX, &OustDY, &OustRadius, &OustLen, &OustLenMove, &RodDX, &RodDY, &RodRadius,
                  &WasherThickness, &RubberThickness, &GasketThickness})
    S.Read(*v);
  if (S.Version() >= 89) {
    S.Read(CountRubber);
  } else {
    Real count = 0;
    // The older record holds a real here, and it must be read as one to leave the stream at the
    // start of the next field. A stored 3.7 gives 3 rings.
    S.Read(count);
    CountRubber = TruncatedCount(count);
  }
}

THolder& THolder::operator=(const THolder& Other)
{
  if (this == &Other)
    return *this;
  // M is left out, so the target keeps its own modeler; the derived sizes also stay as they were
  // until Evaluate is called.
  Recalculate = Other.Recalculate;
  eCode = Other.eCode, eOustHolderCode = Other.eOustHolderCode, ePlateOustHeight = Other.ePlateOustHeight;
  ePlateOustWidth = Other.ePlateOustWidth, ePlateOustAngle = Other.ePlateOustAngle;
  X = Other.X, Y = Other.Y, Radius = Other.Radius;
  OustDX = Other.OustDX, OustDY = Other.OustDY, OustRadius = Other.OustRadius;
  OustLen = Other.OustLen, OustLenMove = Other.OustLenMove;
  RodDX = Other.RodDX, RodDY = Other.RodDY, RodRadius = Other.RodRadius;
  WasherThickness = Other.WasherThickness, RubberThickness = Other.RubberThickness;
  GasketThickness = Other.GasketThickness, CountRubber = Other.CountRubber;
  return *this;
}

void THolder::Set2(const Real& x, const Real& y, const Real& iOustLenMove, const Real& AngleRod)
{
  OustLenMove = iOustLenMove;
  OustRadius = 5, RodRadius = 4, WasherThickness = 6, RubberThickness = 20, GasketThickness = 3;
  // One ring for each 4 mm of travel, which is what a 20 mm ring gives up when compressed to 0.8
  // of its thickness: a travel of 20 takes 5 rings.
  CountRubber = TMathDef::Round(OustLenMove / 4);
  X = x, Y = y;
  // The rod stands 10 mm clear of the ejector, axis to axis 5 + 10 + 4 = 19. At an angle of 0 this
  // gives RodDX 19 and RodDY 0.
  const Real a = AngleRod * std::numbers::pi / 180, reach = OustRadius + 10 + RodRadius;
  RodDX = std::cos(a) * reach, RodDY = std::sin(a) * reach;
  OustDX = OustDY = 0;
  // With these radii the rod decides: max(7.5, 19 + 4) + 2 = 25. Evaluate then computes Radius
  // again from the same fields, so all of them must be set before the call.
  Radius = TMathDef::Round(std::max(1.5 * OustRadius, std::hypot(RodDX, RodDY) + RodRadius) + 2);
  Evaluate();
}

void THolder::Evaluate()
{
  const TPunchDieSizes die = PunchDie().Sizes();
  // The disc has to reach past both the ejector and the rod at their offsets, with 2 mm to spare.
  // The stored Radius is overwritten each time, so a value set by hand does not survive.
  Radius = TMathDef::Round(
      std::max(1.5 * OustRadius + std::hypot(OustDX, OustDY), std::hypot(RodDX, RodDY) + RodRadius) + 2);
  OustCollarRadius = TMathDef::Round(OustRadius + 1);
  OustCollarHeight = 5;
  OustLen = die.BaseDnThickness + 5 + die.PlateDnThickness + die.BuferDnThickness + OustLenMove;
  r78 = RodRadius + 0.5;
  r82 = RodRadius + 1;
  x72 = 2 * RodRadius - 4;
  x73 = 8;
  x70 = 25;
  // The thread stays 5 mm short of the base plate's thickness and is at most 30 long: a base of 40
  // gives 30, a base of 20 gives 15.
  x69 = std::min(die.BaseDnThickness - 5, 30.0);
  // Uses x69 from the line above. Gaskets lie only between rings, hence one fewer than the rings.
  // For a base of 40, 5 rings and the sizes of Set2: 30 + 5 + 25 + 12 + 100 + 12 = 184.
  x71 = x69 + 5 + 25 + 2 * WasherThickness + CountRubber * RubberThickness + (CountRubber - 1) * GasketThickness;
  r83 = Radius - 1;
  r80 = Radius;
}

// ---- Cross-arm -------------------------------------------------------------------------------

void TCrossArm::toStream(TKmfData& S) const
{
  S.Write(static_cast<Integer>(Recalculate));
  S.Write(static_cast<Integer>(Type));
  for (Real v : {x, y, Radius, RX, RY, RA, OustCrossArmLen, OustCrossArmRadius, LenMove, dZ, OustDX, OustDY,
                 OustRadius, OustLen, BuferThickness, OustDetailThickness, CrossArmThickness})
    S.Write(v);
}

void TCrossArm::fromStream(TKmfData& S)
{
  Recalculate = static_cast<TypeRecalculate>(ReadEnumValue(S));
  Type = static_cast<TypeCrossArm>(ReadEnumValue(S));
  // This list must keep the order of toStream. The owner's index IPearentPuanson is not part of
  // the record.
  for (Real* v : {&x, &y, &Radius, &RX, &RY, &RA, &OustCrossArmLen, &OustCrossArmRadius, &LenMove, &dZ, &OustDX,
                  &OustDY, &OustRadius, &OustLen, &BuferThickness, &OustDetailThickness, &CrossArmThickness})
    S.Read(*v);
}

TCrossArm& TCrossArm::operator=(const TCrossArm& Other)
{
  if (this == &Other)
    return *this;
  // IPearentPuanson is not copied, because it tells which punch owns this object and not what its
  // sizes are.
  Recalculate = Other.Recalculate;
  Type = Other.Type;
  x = Other.x, y = Other.y, Radius = Other.Radius;
  RX = Other.RX, RY = Other.RY, RA = Other.RA;
  OustCrossArmLen = Other.OustCrossArmLen, OustCrossArmRadius = Other.OustCrossArmRadius;
  LenMove = Other.LenMove, dZ = Other.dZ;
  OustDX = Other.OustDX, OustDY = Other.OustDY, OustRadius = Other.OustRadius, OustLen = Other.OustLen;
  BuferThickness = Other.BuferThickness, OustDetailThickness = Other.OustDetailThickness;
  CrossArmThickness = Other.CrossArmThickness;
  return *this;
}

void TCrossArm::Evaluate()
{
  const TPunchDieSizes die = PunchDie().Sizes();
  if (Type == caTypicalCircle || Type == caTypicalRect) {
    // The travel clears the sheet by dZ: a sheet of 1.5 with dZ 2 gives 3.5.
    LenMove = die.DetailThickness + dZ;
  } else if (Type == caRubber) {
    // The rubber kind replaces the stored buffer thickness, 9 for a sheet of 1.5, and adds no
    // travel to the pin length below. The other kinds keep their BuferThickness.
    BuferThickness = 6 * die.DetailThickness;
    LenMove = 0;
  }
  // LenMove must be settled by the branch above first, as it is a term of this length.
  OustLen = die.StampPuansonUpThickness + die.PlateUpThickness + LenMove;
}

// ---- Spring ejector, pilot, fixing pin -------------------------------------------------------

void TSpringOust::toStream(TKmfData& S) const
{
  // Recalculate is not written, unlike in the holder and the cross-arm, so reading a record leaves
  // it alone. X and Y stand last because older records end before them.
  for (Real v : {eCode, LenMove, SpringD, Springd, SpringH, Radius, CollarRadius, CollarHeight, X, Y})
    S.Write(v);
}

void TSpringOust::fromStream(TKmfData& S)
{
  for (Real* v : {&eCode, &LenMove, &SpringD, &Springd, &SpringH, &Radius, &CollarRadius, &CollarHeight})
    S.Read(*v);
  // For an older record X and Y keep the values the object already had.
  if (S.Version() >= 72) {
    S.Read(X);
    S.Read(Y);
  }
}

TSpringOust& TSpringOust::operator=(const TSpringOust& Other)
{
  if (this == &Other)
    return *this;
  // Puanson is a reference and stays bound to the target's own punch, whichever punch Other
  // belongs to.
  Recalculate = Other.Recalculate;
  eCode = Other.eCode, X = Other.X, Y = Other.Y;
  LenMove = Other.LenMove, SpringD = Other.SpringD, Springd = Other.Springd, SpringH = Other.SpringH;
  Radius = Other.Radius, CollarRadius = Other.CollarRadius, CollarHeight = Other.CollarHeight;
  return *this;
}

void TClamp::toStream(TKmfData& S) const
{
  for (Real v : {Height, Radius, Angle})
    S.Write(v);
}

void TClamp::fromStream(TKmfData& S)
{
  for (Real* v : {&Height, &Radius, &Angle})
    S.Read(*v);
}

TClamp& TClamp::operator=(const TClamp& Other)
{
  // Assigning an object to itself needs no test here, as plain numbers are only copied onto
  // themselves.
  Height = Other.Height, Radius = Other.Radius, Angle = Other.Angle;
  return *this;
}

void TFixPin::toStream(TKmfData& S) const
{
  // The flag takes one byte, not an integer, and fromStream reads exactly one byte back; a
  // different width would shift every field after it.
  S.Write(static_cast<Byte>(Direction ? 1 : 0));
  for (Real v : {Distance, CollarHeight, CollarRadius, Radius, Len, X, Y})
    S.Write(v);
}

void TFixPin::fromStream(TKmfData& S)
{
  Byte direction = 0;
  S.Read(&direction, 1);
  Direction = direction != 0;
  for (Real* v : {&Distance, &CollarHeight, &CollarRadius, &Radius, &Len})
    S.Read(*v);
  // An older record ends with Len, so reading further would take bytes of whatever follows it.
  if (S.Version() >= 66) {
    S.Read(X);
    S.Read(Y);
  }
}

TFixPin& TFixPin::operator=(const TFixPin& Other)
{
  Direction = Other.Direction, Distance = Other.Distance;
  CollarHeight = Other.CollarHeight, CollarRadius = Other.CollarRadius, Radius = Other.Radius, Len = Other.Len;
  X = Other.X, Y = Other.Y;
  return *this;
}
