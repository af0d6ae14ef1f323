// The centring sleeve.
#include "BaseDet/StdParts2/TubeDowel.h"

#include "BaseDet/StdParts2/StdPart2.h"
#include "Service/Geom2D/drNodeCont.h"

void TTubeDowel::dr2D_VtulkaCentruucha_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                          const Real& r1, const Real& ir50, const Real& x53, Integer tl,
                                          Boolean isSize) const
{
  if (!HasModeler())
    return;
  constexpr Real xf = 1;                   // axial length of the far chamfer
  // An axial length of 1 times tan 30 gives 0.577, so this value must change together with xf.
  constexpr Real yf = 0.5773502691896257;  // its radial depth: tan 30
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  M.drLine(-3, 0, x53 + 3, 0, 3);

  TContDrawing NC(M);
  // The point at half the length only gives the near chamfer its direction along the outer
  // surface. With r1 = 8 and x53 = 20 the far chamfer runs from (19, 8) to (20, 7.42), and the
  // bore then closes the contour.
  NC.Make(0, ir50,
          dFsk(0, r1, 0.5 * x53, r1, 1,
               dP(x53 - 1, r1, dP(x53, r1 - yf, dPx(x53, ir50, dPx(0, ir50, nullptr))))));
  StdPart2::drSection(M, NC, tl, tl, 45, 4);

  if (!isSize)
    return;
  M.drDimHL(x53, 10, 0, 0, r1 - yf, x53, r1 - yf, Str(), Str("h14"), Str());
  M.drDimVL(-2 * r1, -20, 1, xf, -r1, xf, r1, Str("&02"), Str("g6"), Str());
  M.drDimVL1(2 * ir50, 12, -1, x53, -ir50, x53, ir50, Str("&02"), Str("H14"), Str());
  M.drDimHL(1, -12, -5, 0, -ir50, xf, -r1, Str(), Str(), Str("&04~30&01~ 2 фаски"));
  M.drRough(-17, r1, 90, zrNoProcessingType, Str("0,8"), Str(), Str());
}

// Radius, Len and ECRadius must keep this order in both methods, since the record holds bare
// numbers without names.
void TTubeDowel::toStream(TKmfData& S) const { StdPart2::WriteRecord(S, *this, true, {Radius, Len, ECRadius}); }

void TTubeDowel::fromStream(TKmfData& S) { StdPart2::ReadRecord(S, *this, true, {&Radius, &Len, &ECRadius}); }
