// The back ejector: record, preview, room in the plan, the rod's and the
// support's profiles, part files and sheets.
#include "BaseDet/StdParts2/BackEjector.h"

#include <algorithm>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"

namespace {

/// The stream version from which the record carries LenOpora.
constexpr Integer LenOporaVersion = 92;
/// The record without LenOpora: Design, Code, the rectangle and six sizes.
constexpr std::int64_t OldRecordSize = 1 + 4 + 10 * 8;

}  // namespace

TBackEjector::TBackEjector(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon, TDcDetail iId2)
    : TDetail(iId, iM, nullptr, iId2, &iCon)
{
}

void TBackEjector::toStream(TKmfData& S) const
{
  // The order right, upper, lower after LD.x is the stored layout, and fromStream must list the
  // same fields in the same order, with any later field added at the end behind a version of its
  // own.
  StdPart::WriteRecord(
      S, *this, {LD.x, RU.x, RU.y, LD.y, Radius, CollarHeight, CollarRadius, FitRadius, FitLen, Len, LenOpora});
}

void TBackEjector::fromStream(TKmfData& S)
{
  const Boolean withOpora = S.Version() >= LenOporaVersion;
  // The length is tested before anything is read, so a cut-off record leaves the fields alone. The
  // need is 1 + 4 + 80 = 85 bytes, or 93 with LenOpora: 90 bytes left pass at version 91 and fail
  // at 92.
  if (S.Error() || S.BytesLeft() < OldRecordSize + (withOpora ? 8 : 0)) {
    S.SetError();
    return;
  }
  // LenOpora is tied to its version here: an older stream gives OldLenOpora in its place, so the
  // support still has a length to be built with.
  StdPart::ReadRecord(S, *this,
                      {{&LD.x}, {&RU.x}, {&RU.y}, {&LD.y}, {&Radius}, {&CollarHeight}, {&CollarRadius}, {&FitRadius},
                       {&FitLen}, {&Len}, {&LenOpora, LenOporaVersion, OldLenOpora}});
}

void TBackEjector::Show(TGImage& GI, UInteger Color) const
{
  if (!Design)
    return;
  StdPart::ShowCornersByColumn(GI, Color, *this, Radius);
}

void TBackEjector::AddGabIn(TRect2D& G, const Real& cMinDistBackEjectorBorder) const
{
  if (!Design)
    return;
  // LD and RU are rod centres, so the margin is the rod's radius plus the clearance. With Radius
  // 10 and clearance 5, a corner at x = -50 pushes the left bound of G to -65, unless it already
  // lies further out.
  const Real d = Radius + cMinDistBackEjectorBorder;
  G.LD.x = std::min(G.LD.x, LD.x - d);
  G.LD.y = std::min(G.LD.y, LD.y - d);
  G.RU.x = std::max(G.RU.x, RU.x + d);
  G.RU.y = std::max(G.RU.y, RU.y + d);
}

void TBackEjector::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                           Boolean isSize) const
{
  if (!HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  const TCommonGeometry G(&Modeler());
  // The comparison is exact, so even a tiny difference counts: Radius 10 with FitRadius 10.01
  // gives a middle part of 9.5, while equal radii leave it at 10.
  const Real r69 = FitRadius != Radius ? Radius - 0.5 : Radius;
  const Real r96 = 5, none = 0;
  G.dr2D_Shtovhach_V1(mx, my, ma, ms, Radius, r69, CollarRadius, FitRadius, r96, Len, FitLen, CollarHeight, Len,
                      none, none, tl, isSize);
}

void TBackEjector::dr3D(Integer) const
{
  if (!HasModeler())
    return;
  // Style 0 and no sizes give the bare contour a revolve needs; dr2D draws the same profile in
  // style 1 with its dimensions.
  StdPart2::drRevolvedPart(*this, [this] { dr2D_V1(0, 0, 0, 1, 0, false); });
  dr3D_Opora();
}

void TBackEjector::dr3D_Opora() const
{
  if (!HasModeler() || !drCreate3DNewPartPlane(Id2, 0, true, zrapi::o3d_planeYOZ, 0.0))
    return;
  // The half turn maps the profile's x = 0..LenOpora to 0..-LenOpora, while the collar face stays
  // at the sketch's origin.
  dr2D_Opora_V1(0, 0, 180, 1, CollarRadius, Radius, CollarHeight, LenOpora, 0, false);
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TBackEjector::dr2D() const
{
  StdPart::drDetailSheet(
      *this, Len - 20, -CollarRadius, [this] { dr2D_V1(0, 0, 0, 1, 1, true); }, TDemStr[35], TDemStr[3],
      TDemStr[39], Str());
}

void TBackEjector::dr2D_Opora() const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  if (!M.drLeafStampView1(Id2, 0, 0, -FitRadius, true))
    return;
  dr2D_Opora_V1(0, 0, 0, 1, CollarRadius, Radius, CollarHeight, LenOpora, 1, true);
  // This view enlarges the undercut that dr2D_Opora_V1 has just ringed, so the letter "A" must
  // stay the same in both places.
  const TCommonGeometry G(&M);
  G.drCVR_dV(20, -70 - 2 * CollarRadius, 0, 4, 3, 0.3, 0.5, Str("A"), true);
  M.drCloseViewTDemCloseLeaf(TDemStr[1], Str(), Str(), Str());
}

void TBackEjector::dr2D_Opora_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r59,
                                 const Real& r17, const Real& x28, const Real& y77, Integer tl,
                                 Boolean isSize) const
{
  if (!HasModeler() || !ControlModel.ExistDetail(Id2))
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  M.drLine(-3, 0, y77 + 3, 0, 3);
  // The collar, the grinding undercut 1 below the body behind it, the body
  // to the end face and, in a sketch, back along the axis.
  TContDrawing NC(M);
  // With r59 = 12, r17 = 8, x28 = 5 and y77 = 20 the line runs at radius 12 to x = 5, drops to 7
  // until x = 7, climbs to 8 at x = 8 and goes on to x = 20. The overall length must therefore
  // exceed the collar height by more than 3. For tl 0 the last point is (0, 0), which closes the
  // contour; in a drawing it stays at the end face.
  NC.Make(0, 0, dP(0, r59, dPx(x28, r59, dCVR(x28, r17 - 1, x28 + 2, r17 - 1, x28 + 3, r17, 0.5,
          dPx(x28 + 3, r17, dP(y77, r17, dP(y77, 0, dP(y77 * Zn(tl), 0, nullptr))))))));
  NC.dr2D(tl);
  // The mirrored half belongs to drawings only; a sketch keeps one side of the axis, about which
  // dr3D_Opora revolves it.
  if (tl != 0)
    NC.dr2DMY(tl);
  if (!isSize)
    return;

  const Str none, h6("h6"), dia("&02");
  const auto rough = [&M, &none](Real x, Real y, Real Angle, const char* Text) {
    M.drRough(x, y, Angle, zrNoProcessingType, Str(Text), none, none);
  };
  M.drCircleShelf(x28 + 1, r17 - 2, 4, x28 + 4, r17 + 12, Str("A"));
  // Both lengths start at the collar face; the overall one sits at -34, outside the collar height
  // at -22, so that their lines don't run into each other.
  M.drDimL(y77, none, 0, -34, 0, 0, 0, 0, y77, -r17, 1, 0, 0, -r59, 1, 0, none, h6, none);
  M.drDimL(x28, none, 0, -22, 1, 0, 0, 0, 0, -r59, 1, 1, x28, -r59, 1, 0, none, h6, none);
  rough(x28, -5 - r59, 0, "1,6");
  rough(y77 - 7, r17, 90, "0,8");
  M.drDimL(2 * r17, none, 20, 0, -1, 0, 0, 0, y77, -r17, 1, 0, y77, r17, 1, 0, dia, h6, none);
  rough(y77, -15 - r17, 0, "0,2");
  M.drDimL(2 * r59, none, -10, 0, 1, 0, 0, 0, 0, r59, 1, 0, 0, -r59, 1, 0, dia, Str("h14"), none);
}
