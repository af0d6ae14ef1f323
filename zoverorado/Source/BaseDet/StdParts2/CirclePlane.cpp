// The round plate: record, section and plan profiles, part file and sheet.
#include "BaseDet/StdParts2/CirclePlane.h"

#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/ColumnTail.h"
#include "BaseDet/StdParts2/MTail.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"

namespace {

constexpr Real Deg = 3.14159265358979323846 / 180;

/// The bolt hole the section plane cuts at (0, y): the counterbore L1 long
/// of radius R1 from the face x = 0, then the hole R2 through the rest L2;
/// AsCut gives its cutting outline instead of its lines.
void SectionHole(THole3DParam& H, Boolean AsCut, Real y, Real L1, Real R1, Real L2, Real R2)
{
  const Real zero = 0;
  if (AsCut)
    H.cHole(48, zero, y, zero, 0, 0, zero, L1, R1, zero, L2, R2, zero, zero, zero, zero);
  else
    H.drHole(48, zero, y, zero, 0, 0, zero, L1, R1, zero, L2, R2, zero, zero, zero, zero);
}

}  // namespace

TCirclePlane::TCirclePlane(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon, const TDetail* ColumnTail,
                           const TDetail* MTail)
    : TDetail(iId, iM, ColumnTail, 0, &iCon)
{
  Complement2 = MTail;
}

const TColumnTail* TCirclePlane::Column() const { return dynamic_cast<const TColumnTail*>(Complement); }
const TMTail* TCirclePlane::Shank() const { return dynamic_cast<const TMTail*>(Complement2); }

void TCirclePlane::Show(TGImage&, UInteger) const {}

void TCirclePlane::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, true, {Thickness, Radius, BoltRadius, BoltHeadRadius, BoltHeadLen});
}

void TCirclePlane::fromStream(TKmfData& S)
{
  StdPart2::ReadRecord(S, *this, true, {&Thickness, &Radius, &BoltRadius, &BoltHeadRadius, &BoltHeadLen});
}

void TCirclePlane::drSection(Real mx, Real my, Integer tl, Boolean isSize) const
{
  const TColumnTail* column = Column();
  const TMTail* shank = Shank();
  const Real r78 = column ? column->PlaceRadius : 0, r30 = shank ? shank->ThreadRadius : 0;
  dr2D_V1(mx, my, 0, 1, Radius, r78, r30, BoltHeadRadius, BoltRadius, Thickness, BoltHeadLen, tl, isSize);
}

void TCirclePlane::drPlan(Real mx, Real my, Integer tl, Boolean isSize) const
{
  const TColumnTail* column = Column();
  const TMTail* shank = Shank();
  const Real r78 = column ? column->PlaceRadius : 0, r30 = shank ? shank->ThreadRadius : 0;
  dr2D_V2(mx, my, 0, 1, Radius, r78, r30, BoltHeadRadius, BoltRadius, Thickness, BoltHeadLen, tl, isSize);
}

void TCirclePlane::dr3D(Integer) const
{
  // Both complements are tested before the part is opened, so that a
  // missing one leaves no empty document open behind.
  const TColumnTail* column = Column();
  if (!column || !Shank())
    return;
  StdPart2::drRevolvedPart(
      *this, [this] { drSection(0, 0, 0, false); },
      [this, column] {
        // The plate lies between z = -Thickness and 0; each hole enters at
        // z = 0 with its counterbore and runs through the plate.
        THole3DParam H(Modeler());
        const Real zero = 0, rest = Thickness - BoltHeadLen, R = column->PlaceRadius;
        for (Integer k = 1; k <= HoleCount; ++k) {
          const Real x = R * std::cos(column->Angle[k] * Deg), y = R * std::sin(column->Angle[k] * Deg);
          H.dr3DHole(48, x, y, zero, zero, zero, zero, zero, BoltHeadLen, BoltHeadRadius, zero, rest, BoltRadius,
                     zero);
        }
      });
}

void TCirclePlane::dr2D() const
{
  if (!Column() || !Shank())
    return;
  StdPart::drDetailSheet(
      *this, -10, -Radius,
      [this] {
        drSection(2 * Radius + 35, 0, 1, true);
        drPlan(20, 0, 1, true);
      },
      TDemStr[28]);
}

void TCirclePlane::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r85,
                           const Real& r78, const Real& r30, const Real& r84, const Real& r83, const Real& y66,
                           const Real& y69, Integer tl, Boolean isSize) const
{
  if (!HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  TContDrawing NC(M);
  THole3DParam H(M);
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  M.drLine(-2, 0, y66, 0, 3);

  const Integer Itl = tl % 10;
  constexpr Real f = 1;  // the centre hole's entry chamfer
  // From the outer edge of the face x = 0 down to the centre hole, the
  // thread's outer line over the whole thickness (a drawing only), the entry
  // chamfer, the bore, the chamfer at the far face, the far face and the
  // outer cylinder back.
  NC.Make(0, r85,
          dPx(0, r30 + 1, dTL(2, dPnm(y66, r30 + 1, dTL(static_cast<UInteger>(Itl), dPx(f, r30,
          dPx(y66 - f, r30, dPx(y66, r30 + 1, dP(y66, r85, dP(0, r85, nullptr))))))))));

  const Real rest = y66 - y69;
  if (tl / 10 == 1 || tl / 10 == 2) {
    NC.dr2D(Itl);
    NC.dr2DMY(Itl);
    M.drHatch(0, 45, 5);
    NC.dr2D(0);
    NC.dr2DMY(0);
    M.drEndObj();
  } else {
    NC.dr2D(tl);
    if (tl != 0) {
      NC.dr2DMY(tl);
      SectionHole(H, false, r78, y69, r84, rest, r83);
      SectionHole(H, false, -r78, y69, r84, rest, r83);
      M.drHatch(0, 45, 5);
      NC.dr2D(0);
      NC.dr2DMY(0);
      SectionHole(H, true, r78, y69, r84, rest, r83);
      SectionHole(H, true, -r78, y69, r84, rest, r83);
      M.drEndObj();
    }
  }
  if (!isSize)
    return;

  const Str none, dia("&02");
  M.drDimHL(y69, r85 + 10 - r78, -1, 0, r78 + r84, y69, r78 + r84, none, Str("H14"), none);
  M.drDimHL(2, -3 - r30, 1, 0, 0, 2, 0, none, none, Str("&04~45&01"));
  M.drDimHL(y66, -15, 1, 0, -r85, y66, -r85, none, Str("h14"), none);
  if (const TMTail* shank = Shank()) {
    const Str thread = Str("&04~") + StdPart::Num(shank->ThreadStep) + Str("-7H");
    M.drDimVL1(2 * r30, -25, -1, 2, r30, 0, 0, Str("М"), none, thread);
  }
  M.drDimVL(2 * r84, -10, -1, 0, r78 - r84, 0, r78 + r84, dia, Str("H14"), none);
  M.drDimVL(2 * r83, 13, 1, y66, r78 - r83, y66, r78 + r83, dia, Str("h14"), Str("4 отв"));
  M.drDimVL(2 * r85, 26, 1, y66, -r85, y66, r85, none, Str("h14"), none);
  M.drRough(0, 5 - r85, 180, zrNoProcessingType, Str("1,6"), none, none);
  M.drRough(y66, -10 - r85, 0, zrNoProcessingType, Str("1,6"), none, none);
}

void TCirclePlane::dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r85,
                           const Real& r78, const Real& r30, const Real& r84, const Real& r83, const Real&,
                           const Real&, Integer tl, Boolean isSize) const
{
  const TColumnTail* column = Column();
  if (!HasModeler() || !ControlModel.ExistDetail(Id) || !column || !Shank())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  M.drCircle(0, 0, r85, tl);
  M.drCircle(0, 0, r30 - 1, tl);
  M.drCircle(0, 0, r30 + 1, 2);
  for (Integer k = 1; k <= HoleCount; ++k) {
    const Real x = r78 * std::cos(column->Angle[k] * Deg), y = r78 * std::sin(column->Angle[k] * Deg);
    M.drCircle(x, y, r84, 4);
    M.drCircle(x, y, r83, tl);
  }
  M.drCircle(0, 0, r78, 3);
  M.drLine(-2 - r85, 0, r85 + 2, 0, 3);
  M.drLine(0, -2 - r85, 0, r85 + 2, 3);
  if (!isSize)
    return;
  const Str none;
  for (Integer k = 1; k <= HoleCount; ++k) {
    const Real Ak = column->Angle[k];
    const Real B = MaxDivisible(Ak, 90.0);
    M.drDimApc(Ak - B, B, r85 + 10, r78, none, 0, 0);
  }
  M.drDimD(2 * r78, none, 260, static_cast<Integer>(r85 + 10 - r78), -1, 0, 0, 1, Str("&02"), none,
           Str("&03~0,1"));
}
