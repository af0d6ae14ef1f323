// The guide pillar of the die set.
#include "BaseDet/StdParts1/LeaderPin.h"

#include <algorithm>
#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TColor.h"
#include "Service/Core/TextBase.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// The first stream version that carries Key.
constexpr Integer VersionKey = 49;
/// Half the width of the ring groove's profile: an arc of radius 2 whose
/// centre lies 1.7 outside the surface (0.3 deep).
const Real dxK = std::sqrt(2.0 * 2.0 - 1.7 * 1.7);
/// tan 30 degrees, the lead-in taper's slope.
constexpr Real t30 = 0.5773502691896257;

}  // namespace

TSocketLeaderPin::TSocketLeaderPin(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement, TConstruktor* iCon)
  : TDetail(iId, iM, iComplement, 0, iCon)
{
}

TSocketLeaderPin& TSocketLeaderPin::operator=(const TSocketLeaderPin& P)
{
  if (this != &P) {
    Len = P.Len;
    FLen = P.FLen;
    FRadius = P.FRadius;
    OFLen = P.OFLen;
    OFRadius = P.OFRadius;
    Radius = P.Radius;
    CollarHeight = P.CollarHeight;
    CollarRadius = P.CollarRadius;
    ThreadRadius = P.ThreadRadius;
    ThreadLen = P.ThreadLen;
  }
  return *this;
}

Integer TSocketLeaderPin::Set(Integer DetId, const Real& R, const Real& T1, const Real& T2)
{
  if (DetId != Family)
    return 0;
  ABaseDetail.Init();
  Integer row = ABaseDetail.IndexStDet(Family, 2, 2 * R, 7, T1, 8, T2);
  // no standard length up to T2: the next greater one
  if (row == 0)
    row = ABaseDetail.IndexStDet(Family, 2, 2 * R, 7, T1, -8, T2);
  if (row == 0) {
    Design = false;
    return 0;
  }
  Radius = StdPart::Par(Family, row, 1) / 2;
  Len = StdPart::Par(Family, row, 8);
  FLen = StdPart::Par(Family, row, 5);
  OFRadius = StdPart::Par(Family, row, 2) / 2;
  CollarHeight = StdPart::Par(Family, row, 4);
  CollarRadius = StdPart::Par(Family, row, 3) / 2;
  OFLen = StdPart::Par(Family, row, 7) - CollarHeight;
  ThreadRadius = ThreadLen = 0;
  StdPart::Chosen(*this, Family, row);
  Design = true;
  return row;
}

void TSocketLeaderPin::dr2D_LeaderPin_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                         const Real& r42, const Real& r41, const Real& r43, const Real& x40,
                                         const Real& ix41, const Real& x46, const Real& x42, const Real& ix43,
                                         Integer tl, Boolean isSize, const Real& ix45, const Real& r44,
                                         const Real& x44) const
{
  TModeler3D& M = Modeler();
  const Real x41 = ix41 + x46;
  const Real x43 = std::max(ix43, x42);
  const Real x45 = ix45 != 0 ? ix45 : 2 * r43;
  // the ring groove 8 past the taper, but clear of the working part's
  // relief groove
  const Real Xk = std::min(x40 - x41 + 8, -(x46 + 3 + dxK + 1));
  const Boolean fittedBeyond = !TMathDef::Equ(x43, x42);
  // in a sketch the runs along the axis and in the hole are contour lines
  const UInteger axis = tl == 0 ? 1 : 3, hidden = tl == 0 ? 1 : 4;

  M.drMtr(mx, my, ma, ms);
  M.drMtr(-x42, 0, 0, 1);
  M.drLine(x43 + 2, 0, -2 - x41, 0, 3);

  // the working end up the taper, the ring groove, the working part, the
  // fitted part before the collar, the collar and the fitted end, drawn
  // from the fitted end back
  TContNode* taper = dCLL(x40 - x41, r42, (x40 - 2 * x41) / 2, (2 * r42 - x40 * t30) / 2, 4,
                          dCLL(-x41, r42 - x40 * t30, -x41, 0, 1.6, nullptr));
  TContNode* tail = dP(Xk + dxK, r42, dA(Xk, r42 + 1.7, -2, Xk - dxK, r42, taper));
  tail = dCVR(-x46, r42 - 0.3, -2.7 - x46, r42 - 0.3, -3 - x46, r42, 0.1, dPx(-3 - x46, r42, tail));
  if (x46 != 0)
    tail = dCVR(0, r41 - 0.3, -2.7, r41 - 0.3, -3, r41, 0.1,
                dPx(-3, r41, dPx(2 - x46, r41, dPx(-x46, r41 - 1, tail))));
  tail = dPx(0, r43, tail);
  if (fittedBeyond) {
    TContNode* face = r43 != r41 && x43 - x42 - 3 > 0
                          ? dPx(x42 + 3, r41, dCVR(x42 + 2.7, r41 - 0.3, x42, r41 - 0.3, x42, r43, 0.1, tail))
                          : dCLL(x42, r41, x42, r43, 0.1, tail);
    tail = dPx(x43, r41 - 0.5, dPx(x43 - 1, r41, face));
  } else {
    tail = dPx(x42, r43, tail);
  }
  TContNode* end;
  if (x44 != 0 && r44 != 0)
    end = dTL(axis, dP(x43 - x44 - 7, 0, dTL(hidden,
          dPx(x43 - x44 - 5, r44 - 1, dPx(x43 - x44, r44 - 1, dPnm(x43 - x44, r44,
          dPx(x43 - 1, r44 - 1, dP(x43, r44, dPnm(x43 - x44, r44, dTL(static_cast<UInteger>(tl), tail))))))))));
  else
    end = dTL(axis, dP(x43, 0, dTL(static_cast<UInteger>(tl), dP(x43, r44, tail))));
  TContDrawing Outline(M);
  Outline.Make(-x41, 0, end);

  // the plan of the longitudinal flat, from the working part's relief
  // groove to the taper, with the ring groove across it
  TContDrawing Flat(M);
  const Real fs = -4 - x46;
  Flat.Make(fs, 0,
            dA(fs - dxK, 0, dxK, fs - dxK, dxK,
            dP(Xk + dxK, dxK, dP(Xk + dxK, r42, dP(Xk + dxK, dxK, dP(Xk, 0, dP(Xk - dxK, dxK,
            dP(Xk - dxK, r42, dP(Xk - dxK, dxK, dP(x40 - x41, dxK,
            dA(x40 - x41, 0, dxK, x40 - x41 - dxK, 0, nullptr)))))))))));

  const Integer Te = tl % 10;
  if (tl == 0) {
    Outline.dr2D(0);
  } else if (tl / 10 == 1) {
    Outline.dr2D(Te);
    Flat.dr2D(Te);
  } else if (tl / 10 == 2) {
    Outline.dr2DMY(Te);
    Flat.dr2DMY(Te);
  } else {
    Outline.dr2D(Te);
    Flat.dr2D(Te);
    Outline.dr2DMY(Te);
    Flat.dr2DMY(Te);
    if (r43 > x45 / 2) {
      const Real s = std::sqrt(std::fabs(r43 * r43 - x45 * x45 / 4));
      M.drLine(0, -s, x42, -s, tl);
      M.drLine(0, s, x42, s, tl);
    }
  }

  if (isSize) {
    M.drLine(Xk, r42, Xk, -r42, 3);
    if (tl != 0) {
      const Str none;
      const Str js14("js14"), fit("&03~0,2");
      M.drDimApc(30, 180, x40 + 10, 0, none, x40 - x41, -r42);
      M.drDimHL(x42, -30, 1, x42, -r43, 0, -r43, none, Str("h12"), none);
      M.drDimHL(x40, -10, 1, -x41, 0, x40 - x41, -r42, none, js14, none);
      M.drDimHL(x40 + 8, -20, 1, -x41, 0, Xk, -r42, none, none, fit);
      M.drDimHL(ix41 - 4, -30 - r42, 1, -x41, 0, -4 - x46, 0, none, none, fit);
      M.drDimHL(x41, -41, 1, -x41, 0, 0, -r43, none, js14, none);
      M.drDimHL(x43 + x41, -52 - r43 + r41 - 1, -1, -x41, 0, x43, 1 - r41, none, none, Str("*"));
      M.drDimHL(2, -10, 1, x43, 1 - r41, x43 - 2, -r41, none, none, none);
      M.drDimHL(x44, -22, -1, x43 - x44, -r44, x43, 1 - r41, none, Str("H14"), none);
      M.drDimHL(Zn(r44), TMathDef::Round(r41 - r44) + 5, -1, x43 - 1, r44 - 1, x43, r41 - 1, none, none,
                Str("&04~45&01"));
      M.drDimVL(2 * r44, 0, TMathDef::Round(r44 - r41 - 1), x43 - 7, -r44, x43 - 7, r44, Str("M"), none, Str("-7H"));
      M.drDimVL(2 * r42, -37 - x40, -1, x40 - x41 + 4, -r42, x40 - x41 + 4, r42, Str("&02"), Str("f7"), none);
      if (fittedBeyond) {
        M.drDimApc(30, 0, 25, 0, none, x43 - 1, r41);
        M.drCircleShelf(x42 + 1.5, r41, 3, x42 - 2, r41 + 23, Str("B"));
        M.drDimHL(x43, -41, 1, x43, 1 - r41, 0, -r43, none, js14, none);
        M.drRough(x43 + 5, r41, 90, zrNoProcessingType, Str("0,8"), none, none);
      }
      M.drCircleShelf(Xk, r42, 3, x40 - x41, r41 + 10, Str("Г"));
      if (x45 != 2 * r43)
        M.drWPointer(x43 + 25, 0, x43 + 35, 0, x43 + 27, 2, 7, 1, 75, Str("A"));
      const Real xc = x40 + 4 - x41;
      M.drCut(7, 1, 75, Str("Б"), xc, r41 + 25, -1, xc, -84 - r41, -1);
      M.drPoint(xc, r41 + 25);
      M.drPoint(xc, -63 - r41);
      M.drEndObj();
      M.drRough(-28 - x41, r42, 90, zrNoProcessingType, Str("0,4"), none, none);
      // The two roundings of the taper, each leader through its arc with
      // the value beyond it, off the outline: the tip's between the end face
      // and the taper through its middle, the taper's foot's between the
      // taper and the working part at its end on the taper, left of the
      // leader of the detail callout above it.
      M.drDimR(1.6, none, 120, 20, 10, -1, 1.2 - x41, r42 - x40 * t30 - 1.2, 2, 1, Str("R"), none, none);
      M.drDimRBeyond(150);
      M.drDimR(4, none, 120, 30, 10, -1, x40 - x41 + 2, r42 - 3.7, 2, 1, Str("R"), none, none);
      M.drDimRBeyond(120);
      M.drRough(x42, -4 - r43, 0, zrNoProcessingType, Str("3,2"), none, none);
    }
  }
  M.drDeleteMtr();
  M.drDeleteMtr();
}

void TSocketLeaderPin::dr2D_KolonkaKriplennya_V2(Real mx, Real my, Real ma, Real ms, Real r42, Real r41, Real r43,
                                                 Real, Real, Real, Real, Real, Integer tl, Boolean isSize, Real x45,
                                                 Real r44, Real) const
{
  TModeler3D& M = Modeler();
  const Str none;
  M.drMtr(mx, my, ma, ms);
  M.drText(-10, r43 + 20, 0, 6, 1, 75, ::DC(Str("Вид А")));

  // the fitted end with the tapped hole
  M.drCircle(0, 0, r44 - 1, tl);
  M.drArc(0, 0, r44, 0, r44, r44, 0, 1, 2);
  M.drCircle(0, 0, r41 - t30, tl);
  M.drCircle(0, 0, r41, tl);

  // the collar cut to the key
  const Real k = x45 / 2;
  const Real s = std::sqrt(std::fabs(r43 * r43 - k * k));
  TContDrawing NC(M);
  NC.Make(k, s, dA(0, 0, r43, -k, s, dP(-k, -s, dA(0, 0, r43, k, -s, dP(k, s, nullptr)))));
  NC.dr2D(tl);
  M.drLine(-2 - k, 0, k + 2, 0, 3);
  M.drLine(0, r43 + 2, 0, -r43 - 2, 3);
  if (isSize) {
    M.drDimVL(2 * r43, -k - 10, 1, 0, -r43, 0, r43, Str("&02"), Str("h14"), none);
    M.drDimVL(2 * r41, k + 10, 1, 0, -r41, 0, r41, Str("&02"), Str("h6"), none);
    M.drDimHL(x45, r43 + 10 - s, 1, -k, s, k, s, none, Str("h14"), none);
  }

  // the section through the flat, twice the size
  M.drMtr(0, -100 - r43, 0, 2);
  const Real t = std::sqrt(std::fabs(r42 * r42 - (r42 - 0.2) * (r42 - 0.2)));
  NC.Make(0.2 - r42, t, dA(0, 0, -r42, 0.2 - r42, -t, dP(0.2 - r42, t, nullptr)));
  NC.dr2D(tl);
  M.drHatch(0, 45, 3);
  NC.dr2D(1);
  M.drEndObj();
  M.drLine(-2 - r42, 0, r42 + 2, 0, 3);
  M.drLine(0, r42 + 2, 0, -r42 - 2, 3);
  if (isSize) {
    M.drText(-5, (r42 + 15) / 2, 0, 6, 1, 75, ::DC(Str("Б-Б")));
    M.drDimHL(2 * r42 - 0.2, -20 - r42, -1, 0.2 - r42, -t, r42, 0, none, Str("h14"), none);
  }

  // the ring groove's detail beside the section
  M.drMtr(r42 + 10, 0, 0, 1);
  NC.Make(-5, 0,
          dP(-dxK, 0, dP(-dxK, -5, dP(-dxK, 0, dA(0, 1.7, 2, dxK, 0, dP(dxK, -5, dP(dxK, 0, dP(5, 0, nullptr))))))));
  NC.dr2D(tl);
  NC.Make(-5, 0, dP(-dxK, -5, dP(dxK, -5, dP(5, 0, nullptr))));
  NC.dr2D(5);
  M.drLine(0, 0, 0, -5, 3);
  if (isSize) {
    M.drText(-2, (r42 + 10) / 2, 0, 6, 1, 75, ::DC(Str("Г(2:1)")));
    M.drDimVL(0.3, 15, -1, 5, 0, 0, -0.3, none, none, none);
    M.drDimR(2, none, -70, -5, 0, 0, 0, 1.7, 1, 0, Str("R"), none, none);
  }
  M.drDeleteMtr();
  M.drDeleteMtr();
  M.drDeleteMtr();
}

void TSocketLeaderPin::dr2D_VZ(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                               Boolean isSize) const
{
  const Real x40 = 8, ix43 = CollarHeight + FLen;
  dr2D_LeaderPin_V1(mx, my, ma, ms, Radius, FRadius, CollarRadius, x40, Len, OFLen, CollarHeight, ix43, tl, isSize,
                    Key, ThreadRadius, ThreadLen);
}

void TSocketLeaderPin::dr2D() const
{
  StdPart::drDetailSheet(*this, Len + Key + 20, -CollarRadius, [this] {
    const Boolean tapped = ThreadLen > 0;
    dr2D_VZ(tapped ? Len + Key - CollarHeight : 0, 0, 0, 1, 1, true);
    if (tapped)
      dr2D_KolonkaKriplennya_V2(-Key / 2 - Len - 15 + CollarHeight, 0, 0, 1, Radius, FRadius, CollarRadius, 0, 0, 0,
                                0, 0, 1, true, Key, ThreadRadius, 0);
    const TCommonGeometry Groove(&Modeler());
    Groove.drCVR_dV(40, -100 - CollarRadius, 0, 4, 3, 0.3, 0.5, Str(tapped ? "В" : "A"), true);
  });
}

void TSocketLeaderPin::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  // the drawing shows a taper of 8; a pillar without a tapped hole is made
  // with one of 2
  const Real x40 = ThreadLen > 0 ? 8 : 2;
  const Real ix43 = CollarHeight + FLen;
  dr2D_LeaderPin_V1(0, 0, 0, 1, Radius, FRadius, CollarRadius, x40, Len, OFLen, CollarHeight, ix43, 0, false, Key,
                    ThreadRadius, ThreadLen);
  drBaseRotate(0, 360.0);
  // the flat along the working part; the cutting rectangles reach Out
  // beyond the round so that they do not merely touch it
  const Real Out = 1;
  drPlaneEskis(zrapi::o3d_planeXOY, Len, 0, Str());
  drRectAngle(-Radius - Out, -Radius - Out, 0.2 - Radius, Radius + Out, 1);
  drCutExtrusion(dtReverse, etBlind, Len - x40 - 4, 0);
  if (Key != 0) {
    // the collar's two key flats
    const Real C = CollarRadius + Out;
    drPlaneEskis(zrapi::o3d_planeXOY, CollarHeight, 0, Str());
    drRectAngle(-C, -C, -Key / 2, C, 1);
    drRectAngle(C, -C, Key / 2, C, 1);
    drCutExtrusion(dtReverse, etBlind, CollarHeight, 0);
  }
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TSocketLeaderPin::Show(TGImage& GI, UInteger Color) const
{
  if (!Design)
    return;
  StdPart::ShowCornersByColumn(GI, Color, *this, Radius);
}

void TSocketLeaderPin::toStream(TKmfData& S) const
{
  if (!Complement)
    for (Real v : {LD.x, RU.y, RU.x, LD.y})
      S.Write(v);
  StdPart::WriteRecord(S, *this,
                       {Len, FLen, FRadius, OFLen, OFRadius, Radius, CollarHeight, CollarRadius, ThreadRadius,
                        ThreadLen, Key});
}

void TSocketLeaderPin::fromStream(TKmfData& S)
{
  Real rect[4] = {LD.x, RU.y, RU.x, LD.y};
  if (!Complement)
    for (Real& v : rect)
      v = S.ReadReal();
  const Boolean design = S.ReadBoolean();
  const Integer code = S.ReadInteger();
  Real sizes[10];
  for (Real& v : sizes)
    v = S.ReadReal();
  const Real key = S.Version() >= VersionKey ? S.ReadReal() : 2 * sizes[2] + 1;
  if (S.Error())
    return;
  LD.x = rect[0];
  RU.y = rect[1];
  RU.x = rect[2];
  LD.y = rect[3];
  Design = design;
  Code = code;
  Real* fields[10] = {&Len, &FLen, &FRadius, &OFLen, &OFRadius, &Radius, &CollarHeight, &CollarRadius,
                      &ThreadRadius, &ThreadLen};
  for (int i = 0; i < 10; ++i)
    *fields[i] = sizes[i];
  Key = key;
}
