// The plug with a spherical seat.
#include "BaseDet/StdParts2/InjectPlug.h"

#include <algorithm>
#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

constexpr Real Deg = 3.14159265358979323846 / 180;

}  // namespace

// The seat sphere has to pass through the circle (-x71, r57) where the channel begins, which fixes
// its centre; the edge radius then follows at x = 0. With r73 = 20, r57 = 2, x70 = 60, x71 = 4 and
// A = 3, bottom is 19.90, c 15.90 and Hr73 12.13; the shank formula gives 6.93, so r16 becomes 8,
// and Hl is 3.47.
TInjectPlug::TDerived TInjectPlug::Derive(Real r73, Real r57, Real x70, Real x71, Real A)
{
  // The tangent of 3 degrees, fixed: the shank radius does not follow A, while the channel radius
  // Hl does.
  constexpr Real tan3 = 0.05240777928304121;
  TDerived d;
  d.r16 = std::max(8.0, (x70 - x71) * tan3 + r57 + 2);
  const Real bottom = std::sqrt(std::fabs(r73 * r73 - r57 * r57));  // the seat's bottom from the centre, along x
  d.c = bottom - x71;
  d.Hr73 = std::sqrt(std::fabs(r73 * r73 - d.c * d.c));
  // The cap leaves a far face at least 2.1 wide, just over the 2 given to dCLL for the shank's
  // corner there. As r16 is at least 8, the cap itself is at least 5.9.
  d.Hl = std::min((x70 - x71) * std::tan(A / 2 * Deg) + r57, d.r16 - 2.1);
  return d;
}

void TInjectPlug::dr2D_V1(Real mx, Real my, Real ma, Real mm, Real r73, Real r57, Real r56, Real r5, Real x69,
                          Real x70, Real x3, Real x71, Integer tl, Boolean isSize, Real A) const
{
  if (!HasModeler())
    return;
  const TDerived d = Derive(r73, r57, x70, x71, A);
  const Real r16 = d.r16, c = d.c;
  const Real xc = x69 - x70;  // the collar's lower face
  TModeler3D& M = Modeler();
  // With ma = 0 and mm = 1 the shift brings xc onto mx: for x70 = 60 and x69 = 40, xc is -20 and
  // the frame starts at mx + 20.
  const StdPart2::TFrame frame(M, mx + x70 - x69, my, ma, mm);
  M.drLine(-2 - x70, 0, 2, 0, 3);

  // the seat, the channel and the far face, the shank, the collar, the head
  TContDrawing NC(M);
  NC.Make(0, d.Hr73,
          dA(c, 0, r73, -x71, r57, dCLL(-x70, d.Hl, -x70, r16, 2, dPx(-x70, r16, dCLL(xc, r16, xc, r56, 3,
          dP(xc + x3, r56, dP(xc + x3, r5, dP(0, r5, dPx(0, d.Hr73, nullptr)))))))));
  const Integer t = tl / 10, s = tl % 10;
  if (t == 1) {
    NC.dr2D(s);
  } else if (t == 2) {
    NC.dr2DMY(s);
  } else {
    // This branch also serves tl = 0, where the half must stay alone because dr3D revolves it; a
    // second half or a hatch would not belong in that sketch.
    NC.dr2D(s);
    if (tl != 0) {
      StdPart2::drMirrorHatch(M, NC, s, 45, 3);
      // The two halves leave a gap between r57 and -r57 at the bottom of the seat, and this arc
      // about the same centre bridges it.
      M.drArc(c, 0, r73, -x71, r57, -x71, -r57, 1, s);
    }
  }
  if (!isSize)
    return;

  const auto nint = [](Real v) { return static_cast<Real>(TMathDef::Round(v)); };
  const auto rough = [&M](Real x, Real y, Real Angle, const char* Text) {
    M.drRough(x, y, Angle, zrNoProcessingType, Str(Text), Str(), Str());
  };
  M.drDimHL(x71, -32, 1, -x71, 0, 0, -r5, Str(), Str("H14"), Str());
  M.drDimHL(x70, -44, 1, -x70, -r16, 0, -r5, Str(), Str("h8"), Str());
  M.drDimHL(x69, 22, 1, -x70, r16, xc, r56, Str(), Str("f9"), Str());
  rough(-x70, r56 + 4, 180, "0,2");
  M.drDimHL(x3, 45, 1, xc + x3, r56, xc, r56, Str(), Str("h6"), Str());
  rough(xc, r56 + 28, 180, "1,6");
  rough(xc + x3, r56 + 40, 0, "1,6");
  M.drDimVL2(2 * r57, 32, nint(r5 - r57) + 1, -x71, -r57, -x71, r57, Str("&02"), Str("H11"), Str());
  M.drDimVL2(2 * r5, 44, 1, 0, -r5, 0, r5, Str("&02"), Str("f9"), Str());
  M.drDimVL2(2 * r16, -30, nint(r56 - r16) + 10, -x70, -r16, -x70, r16, Str("&02"), Str("n6"), Str());
  M.drDimVL2(2 * r56, -42 - x69, 1, xc, -r56, xc, r56, Str("&02"), Str("h14"), Str());
  rough(-33 - x70, r56, 90, "6,3");
  // the seat's radius with a roughness sign square to its leader
  M.drDimRpp(r73, 1, -x71, r57, 10, r5 + 15, 1, Str("R"), Str(), Str("&03~0,2 сфера"));
  rough(10, r5 + 15, AngleLine(-x71, r57, 10, r5 + 15) + 90, "0,2");
  M.drDimRpp(2, 1, 0.5 - x70, xc * std::sin(A * Deg) - r57 - 0.5, 10 - x70, -10 - r56, 1, Str("R"), Str(), Str());
  M.drDimRpp(3, -1, xc - 1, r16 + 1, xc - 2, r56 + 2, 1, Str("R"), Str(), Str("*"));
  // the channel's taper, its vertex at the cone's apex on the axis (no
  // taper, no angle to write)
  const Real half = A / 2 * Deg;
  // The channel narrows towards the front and would reach zero radius r57 / tan(half) in front of
  // the seat's bottom: for r57 = 2, A = 3 and x71 = 4 that is x = 72.4. With A = 0 these quotients
  // would divide by zero.
  if (std::sin(half) != 0)
    M.drDimApc(A, 180 + A / 2, r57 / std::sin(half) + x70 + 18, r57 / std::sin(half), Str(),
               r57 / std::tan(half) - x71, 0);
}

void TInjectPlug::drOwn(Integer tl, Boolean isSize) const
{
  // The sizes are all Real, so a swapped pair would still compile: TPARadius goes to r57,
  // BFitRadius to r5 and FitLen to x69.
  dr2D_V1(0, 0, 0, 1, SphereRadius, TPARadius, CollarRadius, BFitRadius, FitLen, Len, CollarHeight, SphereLen, tl,
          isSize, Taper);
}

void TInjectPlug::dr3D(Integer) const
{
  StdPart2::drRevolvedPart(*this, [this] { drOwn(0, false); });
}

void TInjectPlug::dr2D() const
{
  StdPart::drDetailSheet(
      *this, Len, -TMathDef::Round(CollarRadius + 20), [this] { drOwn(1, true); }, TDemStr[6], TDemStr[3],
      TDemStr[36], TDemStr[37]);
}

void TInjectPlug::toStream(TKmfData& S) const
{
  // The order here is the record's layout, and both lists in fromStream have to repeat it.
  StdPart2::WriteRecord(S, *this, true,
                        {FitLen, Len, SphereRadius, SphereLen, MFitRadius, BFitRadius, TPARadius, CollarHeight,
                         CollarRadius, LenDelta});
}

void TInjectPlug::fromStream(TKmfData& S)
{
  // LenDelta came into the record after version 16.
  if (S.Version() > 16) {
    StdPart2::ReadRecord(S, *this, true,
                         {&FitLen, &Len, &SphereRadius, &SphereLen, &MFitRadius, &BFitRadius, &TPARadius,
                          &CollarHeight, &CollarRadius, &LenDelta});
    return;
  }
  if (StdPart2::ReadRecord(S, *this, true,
                           {&FitLen, &Len, &SphereRadius, &SphereLen, &MFitRadius, &BFitRadius, &TPARadius,
                            &CollarHeight, &CollarRadius}))
    LenDelta = 0;
}
