// The shank's half-profile with its dimensions, its end view and the
// ejector rod's profiles.
//
// Key (shank): E the collar end face (x74 - x76), s10 the style tl % 10, z 1
// in a drawing (s10 not 0) and 0 in a sketch, h the half-chord of a flat on
// the collar, sqrt|r74^2 - (x75/2)^2|.
#include "BaseDet/StdParts2/MTail.h"

#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// Half the chord that a line at distance Half from the centre cuts from a
/// circle of radius R (of the absolute value: inconsistent sizes stay finite).
Real HalfChord(Real R, Real Half) { return std::sqrt(std::fabs(R * R - Half * Half)); }

}  // namespace

void TMTail::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r74,
                     const Real& x90, const Real& x89, const Real& x88, const Real& r61, const Real& r62,
                     const Real& r30, const Real& x76, const Real& x74, const Real& x75, const Real& y3,
                     const Real& y4, const Real& r98, const Real& r97, Integer tl, Boolean isSize) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  const Real E = x74 - x76;
  const Integer s10 = tl % 10, t = tl / 10;
  const Integer z = Zn(s10);
  const Real h = HalfChord(r74, x75 / 2);
  const Real x0 = x74 - y3 - 2 * Zn(y3);  // the tip of the bore's conical bottom

  // From the bore's tip round the bore and the counterbore, up the threaded
  // end face, the chamfer, the thread with its relief groove, the body, the
  // collar with its chamfer, back along the axis (a zero-length line in a
  // drawing). A sketch draws the chamfer as one segment: split where the
  // thread's minor line starts, it would give two faces on one cone, which
  // the kernel's booleans do not cut.
  TContDrawing main(M);
  main.Make(x0, 0,
            dTL(3 * z + 1, dPx(x74 - y3, r98, dPx(x74 - y4, r98, dP(x74 - y4, r97, dP(x74, r97,
            dTL(s10, dPx(x74, r30 - 2,
            dMacroIf(z != 0, dP(x74 - 1, r30 - 1, dTL(2, dPnm(3, r30 - 1, dTL(s10, nullptr)))),
            dPx(x74 - 2, r30, dPx(3, r30, dCVR(2.7, r30 - 0.3, 0, r30 - 0.3, 0, r62, 0.3,
            dPx(0, r62, dP(E + x90, r62, dP(E + x90, r74, dFsk(E, r74, E, 0, 3,
            dP(x0 - z * (x76 - y3 - 2 * Zn(y3)), 0, nullptr)))))))))))))))));
  // The edge of a flat on the collar and where it meets the collar chamfer.
  TContDrawing flats(M);
  flats.Make(E + x89, 0, dP(E + x89, h, dP(E + 3, h, dP(E, h - 3, dP(E + 3, h, dP(E + 3, r74, nullptr))))));

  if (t >= 1 && t <= 3) {
    // the clearing region behind the part's lines, a hair off them
    M.drGroup(true);
    {
      const StdPart2::TFrame shift(M, 0.001, t == 1 ? 0.001 : -0.001, 0, 1);
      if (t != 2) {
        main.dr2D(0);
        flats.dr2D(0);
      }
      if (t != 1) {
        main.dr2DMY(0);
        flats.dr2DMY(0);
      }
    }
    M.drEndGroup();
    M.drClearRegion(0);
  }
  M.drLine(E - 5, 0, x74 + 2, 0, 3);
  if (t == 1 || t == 2) {
    const Boolean mirrored = t == 2;
    mirrored ? main.dr2DMY(s10) : main.dr2D(s10);
    if (s10 != 0)
      mirrored ? flats.dr2DMY(s10) : flats.dr2D(s10);
  } else {
    main.dr2D(s10);
    if (tl != 0) {
      flats.dr2D(s10);
      main.dr2DMY(s10);
      flats.dr2DMY(s10);
      M.drCircle(E + x88, 0, r61, s10);
      const Real a = AbsZn(r74 - r62);  // the collar step's end, when there is a step
      M.drLine(E + x90, a * r62, E + x90, -a * r62, s10);
      if (isSize) {
        // the hardened collar, 3 outside it
        TContDrawing hard(M);
        hard.Make(E + x90, r74 + 3,
                  dFsk(E - 3, r74 + 3, E - 3, 0, 6, dFsk(E - 3, -r74 - 3, E + x90, -r74 - 3, 6, nullptr)));
        hard.dr2D(3);
      }
    }
  }
  if (!isSize)
    return;

  const Str none, dia("&02"), chamfer("&04~45&01");
  M.drDimVL(2 * r74 * Zn(r74 - r62), -30, 1, E + 3, -r74, E + 3, r74, dia, none, none);
  M.drDimVL(2 * r62, 0, -1, E + x90 + 15, -r62, E + x90 + 15, r62, dia, none, none);
  M.drDimHL(x88, -15, -1, E + x88, 0, E, 3 - r62, none, none, none);
  M.drDimHL(x89, -29, -1, E + x89, -h, E, 3 - r62, none, none, none);
  M.drDimHL(x90, -41, -1, E + x90, -3 - r62, E, 3 - r62, none, none, none);
  M.drDimHL(x76, -51, -1, x74, 2 - r30, E, 3 - r62, none, none, none);
  M.drDimHL(3, 10, -1, E + 3, r74, E, r74 - 3, none, none, chamfer);
  M.drDimHL(x74, -40, 1, 0, -r62, x74, 2 - r30, none, none, none);
  M.drDimHL(2, r62 + 10 - r30, -1, x74 - 2, r30, x74, r30 - 2, none, none, chamfer);
  // the thread: "M", the nominal diameter, the pitch and the tolerance field
  M.drDimVL(2 * r30, 15, -1, x74 - 2, r30, x74 - 2, -r30, Str("M"), none,
            Str("&04~") + StdPart::Num(ThreadStep) + Str("-8g"));

  M.drCircleShelf(1.3, r30, 3, -14, r62 + 7, Str("A"));
  M.drRough(E, -51 - r74, 180, zrNoProcessingType, Str("1,6"), none, none);
  M.drRough(0, -5 - r62, 0, zrNoProcessingType, Str("1,6"), none, none);
  M.drShelf(zrLeaderSignEnum(0), E + 10, r74 + 16, zrLSLeft, zrArrowEnum(0), 1.0, 0.25, 75, Str("HRCэ 42...46"), 5.0,
            1.0, 75, none);
  M.drPoint(E + 6, r74 + 3);
  M.drEndObj();
  if (AbsZn(r74 - r62))
    M.drRough(E + x90, -5 - r74, 0, zrNoProcessingType, Str("1,6"), none, none);

  const Str bore("&02~"), fit("H14");
  M.drDimVL(2 * r98, -17, r98 - r62 - 1, x74 - y3, -r98, x74 - y3, r98, bore, fit, none);
  M.drDimVL(2 * r97, y4 - y3 - 29, r97 - r62 - 1, x74 - y4, -r97, x74 - y4, r97, bore, fit, none);
  M.drDimHL(y4, r62 + 22 - r30, -1, x74 - y4, r97, x74, r30 - 2, none, fit, none);
  M.drDimHL(y3, r62 + 34 - r30, -1, x74 - y3, r97, x74, r30 - 2, none, fit, none);
}

void TMTail::dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r74, const Real&,
                     const Real&, const Real&, const Real& r61, const Real&, const Real&, const Real&, const Real&,
                     const Real& x75, const Real&, const Real&, const Real&, const Real&, Integer tl,
                     Boolean isSize) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  const Real k = x75 / 2;
  M.drCircleAxle(0, 0, r74, tl);
  // the collar chamfer's circle, broken by the flats
  const Real c = HalfChord(r74 - 1.5, k);
  M.drArc(0, 0, r74 - 1.5, -k, c, k, c, -1, tl);
  M.drArc(0, 0, r74 - 1.5, -k, -c, k, -c, 1, tl);
  const Real h = HalfChord(r74, k);
  M.drLine(k, -h, k, h, tl);
  M.drLine(-k, -h, -k, h, tl);
  // the cross hole seen from the end; without a hole one line between the
  // flats (a rectangle of no height draws nothing)
  if (r61 == 0)
    M.drLine(-k, 0, k, 0, 4);
  else
    M.drRectAngle(-k, -r61, k, r61, 4);
  if (!isSize)
    return;
  M.drDimHL(x75, -14 - r74 + h, 1, -k, -h, k, -h, Str(), Str(), Str());
  const Real d = r74 + 12 - k;
  M.drDimVL(2 * r61, d + 0.5 * Zn(d), 1, k, -r61, k, r61, Str("&02"), Str(), Str());
}

void TMTail::dr2D_Hvostovyk_Vo(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& a,
                               const Real&, const Real&, const Real&, const Real&, const Real&, const Real&,
                               const Real&, const Real&, const Real& k, Integer, Boolean) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  const Real h = HalfChord(a, k / 2);
  M.drRectAngle(-a, -h, -k / 2, h, 1);
  M.drRectAngle(k / 2, -h, a, h, 1);
}

void TMTail::dr2D_EjectorRod_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                const Real& r1, const Real& l1, const Real& l2, const Real&, const Real&,
                                const Real& L, Integer tl, Boolean) const
{
  if (!HasModeler())
    return;
  constexpr Real t = 0.5773502691896257;  // tan 30 degrees: the 120 degree drill point
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  const Real tip1 = l1 + 5 + t * (r1 - 1), tip2 = L - l2 - 5 - t * (r1 - 1);
  // the hole at x = 0 from its drill point out, the rod, the hole at x = L
  // in to its drill point, back along the axis in a sketch
  TContDrawing NC(M);
  NC.Make(tip1, 0,
          dPx(l1 + 5, r1 - 1, dPx(l1, r1 - 1, dPnm(l1, r1, dPx(1, r1 - 1, dPx(0, r1, dPnm(l1, r1,
          dFsk(0, r, L / 2, r, 1, dFsk(L, r, L, r1, 1, dPx(L, r1, dPnm(L - l2, r1, dPx(L - 1, r1 - 1,
          dPx(L - l2, r1 - 1, dPnm(L - l2, r1, dPx(L - l2 - 5, r1 - 1, dP(tip2, 0, dPt0(tip1, 0, nullptr)))))))))))))))));
  NC.drContBlock(tl);
  M.drLine(-3, 0, L + 3, 0, 3);
}

void TMTail::dr2D_EjectorRod_V3(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                const Real&, const Real&, const Real&, const Real& l3, const Real& s, const Real& L,
                                Integer, Boolean) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  const Real h = HalfChord(r, s / 2);
  M.drRectAngle(L - l3 - s, -r, L - l3, -h, 1);
  M.drRectAngle(L - l3 - s, r, L - l3, h, 1);
}
