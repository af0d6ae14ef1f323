// The support washer.
#include "BaseDet/StdParts2/SupportWasher.h"

#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// The whole number nearest to v, halves away from zero.
Real Nearest(Real v) { return std::trunc(v + (v > 0 ? 0.5 : v < 0 ? -0.5 : 0.0)); }

}  // namespace

// The frame is set first, then the contour and hatch are drawn, and the sizes last, so every
// coordinate below is measured from the collar's outer face along the axis. Without a modeler
// nothing is drawn.
void TSupportWasher::dr2D_ShajbaOporna_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                          const Real& x34, const Real& x35, const Real& x36, const Real& r35,
                                          const Real& r36, const Real& r37, const Real& r1, Integer tl,
                                          Boolean isSize) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  // The second frame moves the origin back by the collar height, which puts the collar's inner
  // face on the placement: with x34 = 5 the collar lies between -5 and 0.
  const StdPart2::TFrame collar(M, -x34, 0, 0, 1);
  M.drLine(-3, 0, x36 + 3, 0, 3);

  TContDrawing NC(M);
  // The nested calls read from the outside in, and the contour returns to its start at (0, r36):
  // up the collar face, along the body to the chamfered edge, then back through the bolt hole and
  // the counterbore. The relief groove runs 0.5 below r1 for 2.5 mm and is back at r1 by x34 + 3.
  NC.Make(0, r36,
          dP(0, r35,
             dP(x34, r35,
                dMacroIf(r1 != r35,
                         dCVR(x34, r1 - 0.5, x34 + 2.5, r1 - 0.5, x34 + 3, r1, 0.5, dP(x36 - 1, r1, nullptr)),
                         dFsk(x36, r1, x36, r37, 1,
                              dPx(x36, r37, dPx(x35, r37, dP(x35, r36, dPx(0, r36, nullptr)))))))));
  StdPart2::drSection(M, NC, tl, 1, 135, 3);

  if (!isSize)
    return;
  // When the two radii agree within 2e-6, the body diameter and the groove radius are handed over
  // as 0 instead of their values.
  const Boolean groove = std::fabs(r1 - r35) > 2e-6;
  // The text offset follows the ring's width: r35 = 12.4 and r36 = 8 give 4.4, rounded to 4, so 5
  // is passed.
  M.drDimVL2(-2 * r36, -5, Nearest(r35 - r36) + 1, 0, -r36, 0, r36, Str("&02"), Str("H14"), Str());
  M.drDimVL2(-2 * r35, -20, 1, 0, -r35, 0, r35, Str("&02"), Str("h14"), Str());
  M.drDimVL2(-2 * r37, x36 + 15, Nearest(r1 - r37) + 1, x35, -r37, x35, r37, Str("&02"), Str("H14"), Str());
  M.drDimVL2(groove ? -2 * r1 : 0.0, x36 + 25, 1, x36 - 1, -r1, x36 - 1, r1, Str("&02"), Str("h12"), Str());
  M.drDimHL(x34, 5, 5, 0, r35, x34, r35, Str(), Str("h14"), Str());
  M.drDimHL(x35, 16, -5, x35, r36, 0, r35, Str(), Str("H14"), Str());
  M.drDimHL(x36, 28, -5, x36, r1 - 1, 0, r35, Str(), Str("h14"), Str());
  M.drDimHL(1, 25, -5, x36 - 1, r1, x36, r1 - 1, Str(), Str(), Str("&04~45&01"));
  M.drRough(x36 + 25, r1, 90, zrNoProcessingType, Str("1,6"), Str(), Str());
  M.drLine(x34, -r35, x34, -15 - r35, 2);
  M.drRough(x34, -10 - r35, 0, zrNoProcessingType, Str("3,2"), Str(), Str());
  M.drDimR(groove ? 0.1 : 0.0, Str(), 20, 15, 0, 0, x34 + 0.1, r1 + 0.1, 2, 0, Str("R"), Str(), Str());
}

void TSupportWasher::dr3D(Integer) const
{
  StdPart2::drRevolvedPart(*this, [this] {
    // The arguments follow the drawing routine's order, not the order of the fields or of the
    // record; Radius goes last, as r1.
    dr2D_ShajbaOporna_V1(0, 0, 0, 1, CollarHeight, BoltHeadLen, Len, CollarRadius, BoltHeadRadius, BoltRadius,
                         Radius, 0, false);
  });
}

void TSupportWasher::dr2D() const
{
  StdPart::drDetailSheet(
      *this, Len, -2 * BoltHeadLen,
      [this] {
        dr2D_ShajbaOporna_V1(0, 0, 0, 1, CollarHeight, BoltHeadLen, Len, CollarRadius, BoltHeadRadius, BoltRadius,
                             Radius, 1, false);
      },
      TDemStr[28]);
}

void TSupportWasher::toStream(TKmfData& S) const
{
  // This order must stay equal to the one in fromStream. Seven numbers of 8 bytes take 56 of the
  // 61 bytes.
  StdPart2::WriteRecord(S, *this, true,
                        {Len, Radius, CollarRadius, CollarHeight, BoltHeadLen, BoltHeadRadius, BoltRadius});
}

void TSupportWasher::fromStream(TKmfData& S)
{
  StdPart2::ReadRecord(S, *this, true,
                       {&Len, &Radius, &CollarRadius, &CollarHeight, &BoltHeadLen, &BoltHeadRadius, &BoltRadius});
}
