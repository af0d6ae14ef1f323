// The protective support's profile and the sketch of its flats.
//
// Key: x runs along the axis with x = 0 at the shoulder, the free end face at
// s = y80 - y81, the threaded end face at y80; y is the radius. r90 body
// radius, r75 thread radius, y82 from the free end face to the middle of the
// flats, y79 width across the flats, fD the free end's chamfer. The flats
// are 22 long; h is half their height seen from the side.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <cmath>

#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// Half the flats' length along the axis.
constexpr Real HalfFlat = 11;

}  // namespace

void TCommonGeometry::dr2D_LapkaZapobizna_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                             const Real& r90, const Real& r75, const Real& y81, const Real& y80,
                                             const Real& y82, const Real& y79, const Real& fD, Integer tl,
                                             Boolean isSize) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  const Real s = y80 - y81;
  const Real h = std::sqrt(std::fabs(r90 * r90 - y79 * y79 / 4));
  const Integer z = Zn(tl);

  M.drLine(s - 2, 0, y80 + 2, 0, 3);
  // From the free end face's centre: the face, its chamfer, the body, the
  // relief groove, the thread with its end chamfer, the threaded end face
  // and, in a sketch, back along the axis.
  TContDrawing NC(M);
  NC.Make(s, 0,
          dP(s, r90 - fD, dPx(s + fD, r90, dPx(0, r90, dCVR(0, r75 - 1, 2, r75 - 1, 3, r75, 0.5,
          dPx(3, r75, dPx(y80 - 2, r75, dP(y80, r75 - 2, dP(y80, 0, dP(y81 * (z - 1) + y80, 0, nullptr))))))))));
  NC.dr2D(tl);
  if (tl != 0) {
    NC.dr2DMY(tl);
    M.drRectAngle(s + y82 - HalfFlat, -h, s + y82 + HalfFlat, h, 1);
    M.drLine(2, r75 - 1, y80 - 1, r75 - 1, 2);
    M.drLine(2, 1 - r75, y80 - 1, 1 - r75, 2);
  }
  if (!isSize)
    return;

  const Str none, chamfer("&04~45&01");
  {
    // the section through the flats, below the main view
    const StdPart2::TFrame section(M, s + y82, -35 - 2 * r90, 0, 1);
    TContDrawing F(M);
    F.Make(-y79 / 2, h, dA(0, 0, -r90, y79 / 2, h, dP(y79 / 2, -h, dA(0, 0, -r90, -y79 / 2, -h,
           dP(-y79 / 2, h, nullptr)))));
    F.dr2D(tl);
    M.drHatch(0, 45, 3);
    F.dr2D(0);
    M.drEndObj();
    M.drLine(0, -2 - r90, 0, 3 * r90 + 25 + 2, 3);
    M.drLine(-2 - y79 / 2, 0, y79 / 2 + 2, 0, 3);
    M.drDimHL(y79, -15 - r90 + h, 1, -y79 / 2, -h, y79 / 2, -h, none, Str("h14"), none);
  }
  M.drDimVL(2 * r90, -10, -1, s, -r90, s, r90, Str("&02"), Str("h14"), none);
  M.drDimHL(y82, -15, -1, s + y82, -15 - r90, s, -r90, none, none, Qual[3]);
  M.drDimHL(2 * HalfFlat, r90 + 13 - h, -1, s + y82 - HalfFlat, h, s + y82 + HalfFlat, h, none, none, Qual[3]);
  M.drDimHL(2, 10, -1, y80 - 2, r75, y80, r75 - 2, none, none, chamfer);
  M.drDimHL(y80, 25, -1, 0, r90, y80, r75 - 2, none, Str("h14"), none);
  M.drDimHL(y81, 38, -1, s, r90, y80, r75 - 2, none, Str("h14"), none);
  M.drDimHL(fD, 25, -1, s, r90 - fD, s + fD, r90, none, none, chamfer);
  M.drDimVL(2 * r75, 27, 1, y80 - 2, -r75, y80 - 2, r75, Str("M"), none, Str("-8g"));
  M.drCircleShelf(1.5, -r75, 3, 6, -24 - r75, Str("A"));
  M.drRough(y80 + 9, -r75, -90, zrNoProcessingType, Str("1,6"), none, none);
}

void TCommonGeometry::dr2D_LapkaZapobizna_Vo(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                             const Real& r90, const Real&, const Real&, const Real&, const Real&,
                                             const Real& y79, const Real&, Integer, Boolean) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  M.drRectAngle(-r90, -HalfFlat, -y79 / 2, HalfFlat, 1);
  M.drRectAngle(r90, -HalfFlat, y79 / 2, HalfFlat, 1);
}
