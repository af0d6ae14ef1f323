// The pusher rod of the ejector channel and the back ejector: a body of
// revolution with a collar, a fit section, a relieved middle part, a 16 mm
// cone up to the working diameter and the working end, optionally with a
// spring-seat extension beyond the collar face and a flat on one side of the
// working end.
//
// Key: x runs along the axis from the collar face (x = 0) to the working end
// face (x = x73), y is the radius. r71 working end, r69 relieved middle, r72
// collar, r93 fit, r96 extension; y92 the end of the fit (after its 45 degree
// step down to r69), x63 the collar height, y71 the length from the
// extension's front face to the working end (no extension when y71 = x73),
// x9 the length and y78 the depth of the flat (no flat while y78 is 0).
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <cmath>

#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

void TCommonGeometry::dr2D_Shtovhach_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                        const Real& r71, const Real& r69, const Real& r72, const Real& r93,
                                        const Real& r96, const Real& x73, const Real& y92, const Real& x63,
                                        const Real& y71, Real x9, const Real& y78, Integer tl, Boolean isSize) const
{
  if (!HasModeler())
    return;
  constexpr Real s = 0.17364817766693033;  // sin 10 degrees: the rise of the flat's face
  const Real f = AbsZn(y78) * x9;           // the flat's length, 0 without a flat
  const Real x0 = x73 - y71;                // the extension's front face
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);

  // From the extension's front face along its outline to the collar face,
  // over the collar, the fit and the middle part up to the cone's end.
  auto body = [&](TContNode* Tail) {
    return dP(x0, r96, dPx(0, r96, dP(0, r72, dP(x63, r72, dPx(x63, r93, dPx(y92 - (r93 - r69), r93,
           dPx(y92, r69, dPx(x73 - 31, r69, dPx(x73 - 15, r71, Tail)))))))));
  };
  TContDrawing upper(M);
  upper.Make(x0, 0, body(dP(x73, r71, dP(x73, 0, dPt0(x0, 0, nullptr)))));
  // The flat's side: a step y78 deep at f before the end, its face rising by
  // s * f towards the end face.
  TContDrawing lower(M);
  lower.Make(x0, 0, body(dP(x73 - f, r71, dP(x73 - f, r71 - y78, dP(x73, r71 - y78 + s * f,
                     dP(x73, 0, dPt0(x0, 0, nullptr)))))));

  M.drLine(x0 - 2, 0, x73 + 2, 0, 3);
  const Integer a = tl / 10, b = tl % 10;
  if (a == 2) {
    lower.dr2DMY(b);
  } else {
    upper.dr2D(b);
    if (a != 1 && tl != 0)
      lower.dr2DMY(b);
  }
  if (!isSize)
    return;

  const auto nint = [](Real v) { return static_cast<Real>(TMathDef::Round(v)); };
  // The frame of the hardened zone: three sides round the last 35 mm, 1 mm
  // clear of the outline, open towards the collar.
  upper.Make(x73 - 35, r71 + 1, dP(x73 + 1, r71 + 1, dP(x73 + 1, -1 - r71, dP(x73 - 35, -1 - r71, nullptr))));
  upper.dr2D(3);
  M.drDimVL(Zn(y71 - x73) * 2 * r96, -10, -1 - nint(r72 - r96), x0, -r96, x0, r96, Str("&02"), Str("h12"), Str());
  M.drDimVL(2 * r72, x0 - 12 - 10 * Zn(y71 - x73), -1, 0, -r72, 0, r72, Str("&02"), Str("h14"), Str());
  M.drDimVL(AbsZn(r93 - r71) * 2 * r93, 0, -1 - nint(r72 - r93), x63 + 5, -r93, x63 + 5, r93, Str("&02"),
            Str("h12"), Str());
  M.drDimVL(AbsZn(r69 - r71) * 2 * r69, 0, -1 - nint(r72 - r71 + 0.5), y92 + 22, 0.5 - r71, y92 + 22, r71 - 0.5,
            Str("&02"), Str("h14"), Str());
  M.drDimVL(2 * r71, 30, -1, x73 - f, -r71, x73, r71, Str("&02"), Str("f7"), Str());
  // The hardened zone's length, written -35: the modeler tests the value only
  // against 0 and 30.
  M.drDimHL(-35, 18, 0, x73 - 35, r71 + 1, x73, r71, Str(), Str(), Qual[3]);
  M.drDimVL(y78, 42 + f, -1, x73, -r71, x73 - f, y78 - r71, Str(), Str(), Qual[2]);
  M.drDimHL(f, -16, -1, x73 - f, -r71, x73, -r71, Str(), Str(), Str());
  M.drDimHL(15, -32, 1, x73 - 15, -r71, x73, -r71, Str(), Str(), Str("&03~0,5"));
  M.drDimHL(16, -20, -1, x73 - 15, -r71, x73 - 31, -r71, Str(), Str(), Str("&03~0,5"));
  M.drDimHL(x63, -30, x63 - y92 - 1, 0, -r72, x63, -r72, Str(), Str("h9"), Str());
  M.drDimHL(AbsZn(y92 - x63) * y92, -44, -1, 0, -r72, y92, 0.5 - r71, Str(), Str("h14"), Str());
  M.drDimHL(x73, -56, -1, 0, -r72, x73, -r71, Str(), Str("h6"), Str(" *"));
  M.drDimHL(Zn(r96) * Zn(y71 - x73) * y71, -68, -1, x0, -r96, x73, -r71, Str(), Str("h12"), Str());
  M.drRough(x73 + 5, r71, 90, zrNoProcessingType, Str("0,4"), Str(), Str());
  // The hardened zone's leader, ending at the frame's upper corner.
  M.drShelf(zrLeaderSignEnum(0), x73 - 40, r71 + 30, zrLSRight, zrArrowEnum(0), 1.5, 0.25, 75, Str("HRCэ 52...56"),
            5, 1, 75, Str());
  M.drPoint(x73 - 35, r71 + 1);
  M.drEndObj();
  M.drRough(x73, -24 - r71, 0, zrNoProcessingType, Str("0,2"), Str(), Str());
  if (std::fabs(y71 - x73) > 0.0001)
    M.drRough(x0, -30 - r71, 180, zrNoProcessingType, Str("1,6"), Str(), Str());
  if (r69 != r93)
    M.drRough(y92 - 4, r93, 90, zrNoProcessingType, Str("1,6"), Str(), Str());
  M.drRough(0, -20 - r72, 180, zrNoProcessingType, Str("0,8"), Str(), Str());
  M.drRough(x63, -5 - r72, 0, zrNoProcessingType, Str("1,6"), Str(), Str());
  if (f != 0 && y78 != 0)
    M.drDimApc(-80, 270, 45, 0, Str(), x73, y78 - r71 - s * f);
}
