// The column shank: record, preview, part file, profile and sheet.
//
// Key (profile): F the flat end face (-y64), T the threaded end face
// (y65 - y64), z 1 in a drawing and 0 in a sketch.
#include "BaseDet/StdParts2/ColumnTail.h"

#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"

namespace {

constexpr Real Deg = 3.14159265358979323846 / 180;
/// Design, Code, Count, PlaceRadius, five angles and five sizes.
constexpr std::int64_t RecordSize = 1 + 4 + 4 + 8 + 8 * TColumnTail::MaxCount + 5 * 8;

}  // namespace

void TColumnTail::drOwn(Real mx, Real my, Integer tl, Boolean isSize) const
{
  dr2D_V1(mx, my, 0, 1, Radius, ThreadRadius, Len - ThreadLen, Len, Key, tl, isSize);
}

void TColumnTail::dr3D(Integer) const
{
  StdPart2::drRevolvedPart(
      *this, [this] { drOwn(0, 0, 0, false); },
      [this] {
        if (Key == 2 * Radius)
          return;
        // The shank lies between z = -ThreadLen and Len - ThreadLen: the
        // sketch is the flat end face, the cut runs 15 towards the thread.
        drPlaneEskis(zrapi::o3d_planeXOY, Len - ThreadLen, 0, Str());
        Modeler().drRectAngle(Key / 2, -Radius, Radius, Radius, 1);
        Modeler().drRectAngle(-Key / 2, -Radius, -Radius, Radius, 1);
        drCutExtrusion(dtReverse, etBlind, 15, 0);
      });
}

void TColumnTail::dr2D() const
{
  StdPart::drDetailSheet(
      *this, Len - ThreadLen - 15, -3 * Key,
      [this] {
        drOwn(5, 0, 1, true);
        const TCommonGeometry G(&Modeler());
        G.drCVR_dV(-25, ThreadRadius + 30, 0, 4, 3, 0.3, 0.5, Str("A"), true);
      },
      TDemStr[1], TDemStr[30], Str(), Str());
}

void TColumnTail::Show(TGImage& GI, UInteger Color) const
{
  if (!Design)
    return;
  GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
  for (Integer i = 0; i < UsedCount(); ++i)
    GI.drCircle(PlaceRadius * std::cos(Angle[i] * Deg), PlaceRadius * std::sin(Angle[i] * Deg), Radius);
}

void TColumnTail::toStream(TKmfData& S) const
{
  S.Write(static_cast<Byte>(Design ? 1 : 0));
  S.Write(Code);
  S.Write(Count);
  S.Write(PlaceRadius);
  for (Real a : Angle)
    S.Write(a);
  for (Real v : {Radius, Key, Len, ThreadLen, ThreadRadius})
    S.Write(v);
}

void TColumnTail::fromStream(TKmfData& S)
{
  if (S.Error() || S.BytesLeft() < RecordSize) {
    S.SetError();
    return;
  }
  const Boolean design = S.ReadBoolean();
  const Integer code = S.ReadInteger();
  const Integer count = S.ReadInteger();
  Real v[1 + MaxCount + 5];
  for (Real& x : v)
    x = S.ReadReal();
  if (S.Error())
    return;
  if (count < 0 || count > MaxCount) {
    S.SetError();
    return;
  }
  Design = design;
  Code = code;
  Count = count;
  PlaceRadius = v[0];
  for (Integer i = 0; i < MaxCount; ++i)
    Angle[i] = v[1 + i];
  Real* sizes[] = {&Radius, &Key, &Len, &ThreadLen, &ThreadRadius};
  for (Integer i = 0; i < 5; ++i)
    *sizes[i] = v[1 + MaxCount + i];
}

void TColumnTail::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r79,
                          const Real& r80, const Real& y64, const Real& y65, const Real& y63, Integer tl,
                          Boolean isSize) const
{
  if (!HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  const Real F = -y64, T = y65 - y64;
  const Integer z = Zn(tl);
  const Real w = r79 - z * (r79 - y63 / 2);

  M.drLine(F - 2, 0, T + 2, 0, 3);
  // From the threaded end face's centre: the chamfer, the thread with its
  // relief groove, the body, the flats (in a drawing), the flat end face,
  // the M8 hole with its chamfer and drill point, back along the axis in a
  // sketch (a zero-length line in a drawing).
  TContDrawing NC(M);
  NC.Make(T, 0,
          dP(T, r80 - 1, dTL(2, dPnm(3, r80 - 1, dTL(static_cast<UInteger>(tl % 10),
          dPx(T - 1, r80, dPx(3, r80, dCVR(2.7, r80 - 0.3, 0, r80 - 0.3, 0, r79, 0.5,
          dPx(0, r79, dP(F + 15, r79, dP(F + 15, w, dP(F, w, dPx(F, 4, dTL(static_cast<UInteger>(3 * z + 1),
          dPnm(F + 24, 4, dPx(F + 1, 3, dPx(F + 24, 3, dPnm(F + 24, 4, dPx(F + 29, 3, dP(F + 31, 0,
          dP(F + 31 - (z - 1) * (y65 - 31), 0, nullptr)))))))))))))))))))));
  NC.dr2D(tl);
  if (tl != 0)
    NC.dr2DMY(tl);
  if (!isSize)
    return;

  const Str none, chamfer("&04~45&01");
  M.drDimHL(1, -15, -1, F + 1, -3, F, -y63 / 3, none, none, chamfer);
  M.drDimHL(15, -27, 12, F + 15, -y63 / 2, F, -y63 / 3, none, Str("H14"), none);
  M.drDimHL(24, -39, 1, F + 24, -4, F, -y63 / 3, none, Str("H14"), none);
  M.drDimHL(y64, -51, 1, 0, -r79, F, -y63 / 3, none, Str("h8"), none);
  M.drDimHL(y65, -63, 1, T, 1 - r80, F, -y63 / 3, none, Str("h14"), none);
  M.drDimVL(8, -21, 1, F, -4, F, 4, Str("M"), none, Str("-7H"));
  M.drDimHL(1, -39, -1, T - 1, -r80, T, 1 - r80, none, none, chamfer);
  M.drDimVL(2 * r80, 12, 1, T - 1, -r80, T - 1, r80, Str("M"), none, Str("-8g"));
  M.drDimVL(2 * r79, 0, 1, -20, -r79, -20, r79, Str("&02"), Str("h14"), none);

  M.drRough(F - 17, -4, 90, zrNoProcessingType, Str("3,2"), none, none);
  M.drRough(F, -y63 / 2 - 51, 180, zrNoProcessingType, Str("0,8"), none, none);
  M.drRough(0, -y63 / 2 - 39, 0, zrNoProcessingType, Str("1,6"), none, none);
  M.drRough(T + 2, r80, 90, zrNoProcessingType, Str("3,2"), none, none);
  M.drCircleShelf(1.5, r80, 3, 5, r80 + 10, Str("A"));

  // the end view, seen from the flat end, above the main view
  M.drLine(F + 10, -y63 / 2, F + 10, r79 + 22 + y63, 3);
  const StdPart2::TFrame end(M, F + 10, r79 + 20 + y63 / 2, 0, 1);
  const Real s = std::sqrt(std::fabs(r79 * r79 - y63 * y63 / 4));
  TContDrawing outline(M);
  outline.Make(-s, -y63 / 2, dA(0, 0, -r79, -s, y63 / 2, dP(s, y63 / 2, dA(0, 0, -r79, s, -y63 / 2,
               dP(-s, -y63 / 2, nullptr)))));
  outline.dr2D(1);
  M.drCircle(0, 0, 3, 1);
  M.drArc(0, 0, 4, 0, 4, -4, 0, -1, 2);
  M.drLine(-2 - r79, 0, r79 + 2, 0, 3);
  M.drDimVL(y63, 15, -1, s, -y63 / 2, s, y63 / 2, none, Str("h12"), none);
}
