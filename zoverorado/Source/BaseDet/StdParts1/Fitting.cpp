// The threaded hose fitting. The profile keeps the fitting's own figures
// (thread 15 long, collar 8, barb pitch 6, hexagon corner radius 8.1) and
// takes only the radii and the length as sizes.
#include "BaseDet/StdParts1/Fitting.h"

#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/TColor.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// The collar hexagon's corner radius.
constexpr Real Corner = 8.1;

/// Half the length of a hexagon face seen from the side: the corner at
/// (r1, N) lies on the corner radius.
Real HalfFace(const Real& r1) { return std::sqrt(std::fabs(Corner * Corner - r1 * r1)); }

/// The hexagon of across-flats half r1 about the origin, corners at (0,
/// +-8.1), from (r1, N) round to (r1, N).
void drHexagon(TDrawer2D& M, const Real& r1, Integer tl)
{
  const Real N = HalfFace(r1);
  TContDrawing NC(M);
  NC.Make(r1, N, dP(0, Corner, dP(-r1, N, dP(-r1, -N, dP(0, -Corner, dP(r1, -N, dP(r1, N, nullptr)))))));
  NC.dr2D(tl);
}

}  // namespace

TFitting::TFitting(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, static_cast<TConstruktor*>(nullptr)) {}

void TFitting::dr2D_Shtucer_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r1,
                               const Real& r2, const Real& r3, const Real& r4, const Real& l, Integer tl,
                               Boolean isSize) const
{
  const Real h = 15 - l;                     // the tail end
  const Real F = (Corner - r1) / 2 - 8;      // where the collar's chamfer reaches the corner radius
  const Real N = HalfFace(r1);
  const Real b = r2 - r3;                    // depth of a barb
  drMtr(mx, my, ma, mm);
  drLine(13 - l, 0, 17, 0, 3);
  TContDrawing NC(Modeler());
  // bore under the thread, end face, chamfer, thread, relief groove and
  // collar face, collar with its chamfer, the three barbs, tail end face and
  // (in a sketch) the bore back to the start
  NC.Make(0, r4,
          dPx(15, r4, dP(15, r2 - 1, dPx(14, r2, dPx(3, r2, dCVR(2, r2 - 1, 0, r2 - 1, 0, Corner, 0.5,
          dPx(0, Corner, dP(F, Corner, dPx(-8, r1, dPx(-8, r2, dPx(18 + h, r2, dPx(12 + h + b, r3,
          dPx(12 + h, r2, dPx(6 + h + b, r3, dPx(6 + h, r2, dP(h, r3, dPx(h, r4,
          dPt0(0, r4, nullptr))))))))))))))))));
  NC.dr2D(tl);
  if (tl != 0) {
    NC.dr2DMY(tl);
    drLine(3, r2 - 2, 15, r2 - 2, 2);
    drLine(3, -(r2 - 2), 15, -(r2 - 2), 2);
    drLine(F, N, 0, N, tl);
    drLine(F, -N, 0, -N, tl);
    // The chamfer cone meets the hexagon's faces in curves drawn as arcs
    // through the face's ends and its point nearest the back face (e in
    // from the ends): radius (c^2 + e^2) / 2e over a half chord c.
    const Real e = (Corner - r1) / 2;
    const Real c2 = (Corner - N) / 2;
    const Real rho1 = (N * N + e * e) / (2 * e);
    const Real rho2 = (c2 * c2 + e * e) / (2 * e);
    drArc(rho1 - 8, 0, rho1, F, N, F, -N, 1, tl);
    drArc(rho2 - 8, (N + Corner) / 2, rho2, F, Corner, F, N, 1, tl);
    drArc(rho2 - 8, -(N + Corner) / 2, rho2, F, -Corner, F, -N, -1, tl);
  }
  if (isSize) {
    const Str none, dia("&02");
    drDimVL(2 * r3, -6, TMathDef::Round(r2 + 3 - r3), h, -r3, h, r3, dia, none, Str("*"));
    drDimVL(2 * r2, -28, 1, 6 + h, -r2, 6 + h, r2, dia, none, none);
    drDimHL(6, -15, 0, h, -r3, 6 + h, -r2, none, none, none);
    drDimHL(6, -15, 0, 12 + h, -r2, 6 + h, -r2, none, none, none);
    drDimHL(6, -15, 0, 18 + h, -r2, 12 + h, -r2, none, none, none);
    drDimHL(-8, -15, 0, -8, -r1, 0, -Corner, none, none, none);
    drDimHL(-15, -15, 0, 15, 2 - r2, 0, -Corner, none, none, none);
    drDimHL(l, -30, 0, h, -r3, 15, -r2, none, none, none);
    drDimVL(2 * r2, 29, 1, 13, -r2, 13, r2, Str("M"), none, Str("&04~1.25-8g"));
    drDimVL(2 * r4, 15, r2 + 4 - r4, 15, -r4, 15, r4, dia, none, none);
    drDimHL(2, 10, 1, 13, r2, 15, r2 - 2, none, none, Str("&04~45&01"));
    Modeler().drDimApc(-45, 90, 15, 0, none, 6 + h, r2);
    Modeler().drDimApc(75, 90, 15, 0, none, 12 + h, r2);
    Modeler().drDimApc(30, 90, 15, 0, none, -8, r1);
    // the end view, across the flats and the corners
    drMtr(0, -43.1, 0, 1);
    drCircleAxle(0, 0, r1, tl);
    drCircle(0, 0, r2, tl);
    drCircle(0, 0, r3, tl);
    drCircle(0, 0, r4, tl);
    drHexagon(Modeler(), r1, tl);
    drDimHL(-2 * r1, -20, 0, -r1, -N, r1, -N, none, none, none);
    drDimVL(-2 * Corner, -25, 0, 0, -Corner, 0, Corner, none, none, none);
    drDeleteMtr();
  }
  drDeleteMtr();
}

void TFitting::drShtucerVo(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r1,
                           const Real&, const Real&, const Real&, const Real&) const
{
  drMtr(mx, my, ma, mm);
  drCircle(0, 0, 10.1, 1);
  drHexagon(Modeler(), r1, 1);
  drDeleteMtr();
}

void TFitting::dr3D(Integer) const
{
  if (!HasModeler() || !drCreate3DNewPartPlane(Id, 0, true, zrapi::o3d_planeXOY, 0.0))
    return;
  // the axis along the sketch's y axis, the thread towards -y
  dr2D_Shtucer_V1(0, 0, -90, 1, r1, r2, r3, r4, l, 0, false);
  drBaseRotate(0, 360.0);
  // the collar (and everything behind it, which stays inside the hexagon)
  drPlaneEskis(zrapi::o3d_planeXOZ, 0, 0, Str());
  drShtucerVo(0, 0, -90, 1, r1, r2, r3, r4, l);
  drCutExtrusion(dtNormal, etBlind, 48.0, 0.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TFitting::dr2D() const
{
  StdPart::drDetailSheet(*this, 50, 0, [this] { dr2D_Shtucer_V1(0, 0, 0, 1, r1, r2, r3, r4, l, 1, true); });
}

void TFitting::Show(TGImage& GI, UInteger Color) const
{
  if (Design)
    GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
}

void TFitting::toStream(TKmfData& S) const { StdPart::WriteRecord(S, *this, {}); }

void TFitting::fromStream(TKmfData& S) { StdPart::ReadRecord(S, *this, {}); }
