// The half-profiles of nuts, washers, a collared bush and an angle section.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <algorithm>
#include <cmath>

#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

void TCommonGeometry::dr2D_Nut_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& iMD,
                                  const Real& S, const Real& H, Integer tl, Boolean IsSize) const
{
  const Real MD = iMD / 2;
  const Real D = (S / 2) / Cos30;  // corner radius
  const Real f = 0.1 * D;          // chamfer
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  // both faces with their outer chamfers and the thread countersinks
  NC.Make(0, MD + f,
          dP(0, D - f, dP(f, D, dP(H - f, D, dP(H, D - f, dPx(H, MD + f, dPx(H - f, MD, dPx(f, MD,
          dPx(0, MD + f, nullptr)))))))));
  NC.drContBlock(tl, true, true, false);
  drLine(-3, 0, H + 3, 0, 3);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Nut_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& M,
                                  const Real& S, const Real& H, Integer tl, Boolean IsSize) const
{
  // Key as dr2D_Screw_V1: rH corner radius, rf chamfer circle, f chamfer
  // length, yg middle edge; t and v the radii of the face curves, m the
  // middle of the outer face.
  const Real rH = (S / 2) / Cos30;
  const Real rf = 0.95 * S / 2;
  const Real f = (rH - rf) * Tan30;
  const Real yg = Half * rH;
  const Real g = S / 2 - rf;
  const Real d = f - g;
  const Real t = (yg * yg / d + d) / 2;
  const Real v = (((rH - yg) / 2) * ((rH - yg) / 2) / d + d) / 2;
  const Real m = (yg + rH) / 2;
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  NC.Make(0, 0, dP(0, rf, dP(f, rH, dP(H - f, rH, dP(H, rf, dP(H, 0, dPt0(0, 0, nullptr)))))));
  TContDrawing Arcs(Modeler());
  Arcs.Make(g, 0,
            dA(g + t, 0, -t, f, yg, dPnm(H / 2, yg, dA(g + v, m, -v, f, rH, dP(H - f, rH,
            dA(H - g - v, m, -v, H - f, yg, dPnm(H / 2, yg, dA(H - g - t, 0, -t, H - g, 0, nullptr))))))));
  drMacro2D(true);
  NC.drContBlock(tl, true, true, false);
  if (tl != 0)
    Arcs.drContBlock(tl, false, false, false);
  drLine(-2, 0, H + 2, 0, 3);
  drEndMacro();
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Nut_V3(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& iMD,
                                  const Real& S, const Real& H, Integer tl, Boolean IsSize) const
{
  const Real MD = iMD / 2;
  const Real R = (S / Cos30) / 2;  // corner radius
  const Real step = M_PI / 3;
  drMtr(mx, my, ma, ms);
  for (Integer k = 0; k < 6; ++k)
    drLine(R * std::cos(step * k), R * std::sin(step * k), R * std::cos(step * (k + 1)),
           R * std::sin(step * (k + 1)), 1);
  if (tl != 0) {
    drCircleAxle(0, 0, R - std::max(0.05 * R, 1.0), 2);  // the chamfer circle
    drCircle(0, 0, MD, 2);                               // the thread
  }
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Gajka_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                    Integer tl, Boolean IsSize) const
{
  const Real c1p75R = TMathDef::Round(1.75 * r);
  const Real cp8D = 1.6 * r;  // height: 0.8 of the thread diameter
  const Real H = Half * c1p75R;
  drMtr(mx, my, ma, ms);
  drLine(-2, 0, cp8D + 2, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(0, 0, dP(0, H, dPnm(cp8D, H, dP(0, c1p75R, dP(cp8D, c1p75R, dP(cp8D, 0, nullptr))))));
  NC.drContBlock(tl, true, true, false);
  drDeleteMtr();
}

namespace {

/// The split lines of a washer t thick: two parallel 45 degree lines t apart
/// joined at x = t.
void SplitLines(TContDrawing& NC, const Real& t)
{
  NC.Make(0, 0, dP(t, t, dP(t, 0, dP(0, -t, nullptr))));
}

}  // namespace

void TCommonGeometry::dr2D_Washer_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& d,
                                     const Real& D, const Real& t, Integer tl, Boolean IsSize) const
{
  drMtr(mx, my, ma, ms);
  drLine(-2, 0, t + 2, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(0, D / 2, dPx(0, d / 2, dPx(t, d / 2, dP(t, D / 2, dPt0(0, D / 2, nullptr)))));
  NC.drContBlock(tl, true, true, false);
  if (tl != 0) {
    TContDrawing Split(Modeler());
    SplitLines(Split, t);
    Split.drContBlock(tl, false, false, false);
  }
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Washer_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& d,
                                     const Real& D, const Real& t, Integer tl, Boolean IsSize) const
{
  drMtr(mx, my, ma, ms);
  drLine(-2, 0, t + 2, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(0, 0, dP(0, D / 2, dP(t, D / 2, dP(t, 0, dPt0(0, 0, nullptr)))));
  drMacro2D(true);
  NC.drContBlock(tl, false, true, false);
  if (tl != 0) {
    // the split lines in the upper half whatever the halves of the disc
    TContDrawing Split(Modeler());
    SplitLines(Split, t);
    Split.drContBlock(tl % 10 + 10, true, false, false);
  }
  drEndMacro();
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Washer_V11(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& R,
                                      const Real& sr, const Real& H, Integer tl, Boolean IsSize) const
{
  drLine(-2, 0, H + 2, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(0, R, dP(H, R, dP(H, -R, dP(0, -R, dP(0, R, nullptr)))));
  NC.dr2D(tl);
}

void TCommonGeometry::dr2D_Vtulka_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                     const Real& r42, const Real& r45, const Real& r48, const Real& x12,
                                     const Real& x59, Real y68, const Real& ck, Integer tl, Boolean isSize) const
{
  if (AbsZn(ck) == 0)
    y68 = x59 - 5;
  drMtr(mx, my, ma, ms);
  drLine(-2, 0, x59 + 2, 0, 3);
  TContDrawing NC(Modeler());
  // collar, the undercut 0.3 deep and 3 long at the collar, the V groove,
  // the end face and the bore with a fillet of 2
  NC.Make(0, r48,
          dP(x12, r48, dCVR(x12, r45 - 0.3, x12 + 2.7, r45 - 0.3, x12 + 3, r45, 0.25, dP(y68 - ck, r45,
          dP(y68, r45 - ck, dP(y68 + ck, r45, dPx(x59, r45, dCLL(x59, r42, 0, r42, 2, dPx(0, r42,
          dP(0, r48, nullptr))))))))));
  auto hatch = [&] { drHatch(0, 45, 3); };
  switch (tl / 10) {
    case 1:
      NC.dr2D(tl % 10);
      hatch();
      NC.dr2D(0);
      drEndObj();
      break;
    case 2:
      NC.dr2DMY(tl % 10);
      hatch();
      NC.dr2DMY(0);
      drEndObj();
      break;
    default:
      NC.dr2D(tl);
      if (tl == 0)
        break;  // the sketch contour
      NC.dr2DMY(tl);
      hatch();
      NC.dr2D(0);
      NC.dr2DMY(0);
      drEndObj();
      break;
  }
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Corner_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& B,
                                     const Real& b, const Real& t, const Real& R, const Real& r, Integer tl,
                                     Boolean IsSize) const
{
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  NC.Make(0, 0,
          dP(0, b, dCLL(t, b, t, b - r - 0.1, r, dCLL(t, t, t + R + 0.1, t, R, dCLL(B, t, B, 0, r,
          dP(0, 0, nullptr))))));
  drMacro2D(true);
  NC.drContBlock(tl, true, true, false);
  drEndMacro();
  if (IsSize) {
    // Turned half a turn, the dimensions go to the other sides.
    const Boolean turned = ma == 180;
    drDimVL(b, turned ? 12.0 : -5.0, 1.0, 0.0, 0.0, 0.0, b, Str(), Str("*"), Str());
    drDimHL(B, turned ? 5.0 : -12.0, 1.0, 0.0, 0.0, B, 0.0, Str(), Str("*"), Str());
  }
  drDeleteMtr();
}
