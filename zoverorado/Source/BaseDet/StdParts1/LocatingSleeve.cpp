// The locating sleeve.
#include "BaseDet/StdParts1/LocatingSleeve.h"

#include <algorithm>
#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/LeaderPin.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// tan 30 degrees: the end chamfers' height over 1 mm.
constexpr Real dYExt = 0.5773502691896257;

/// Half the height of flats Width apart on a circle of radius R.
Real FlatHalf(Real R, Real Width) { return std::sqrt(std::max(0.0, R * R - Width * Width / 4)); }

/// The collar's outline with its flats Width apart: two flats joined by
/// arcs of radius R.
void MakeFlats(TContDrawing& NC, Real R, Real Width)
{
  // The corners (±k, ±dY) lie on the circle: R 20 and Width 32 give k 16 and dY 12. FlatHalf
  // clamps at 0, so a Width above 2 R causes no root of a negative number, but the corners then
  // leave the circle.
  const Real k = Width / 2, dY = FlatHalf(R, Width);
  // The path runs clockwise from the lower left corner: up the left flat, over the top arc, down
  // the right flat and back along the bottom arc to its start, which closes the contour for use in
  // a sketch.
  NC.Make(-k, -dY, dP(-k, dY, dA(0, 0, -R, k, dY, dP(k, -dY, dA(0, 0, -R, -k, -dY, nullptr)))));
}

}  // namespace

TSocketLeaderPinLocatingSleeves::TSocketLeaderPinLocatingSleeves(TDcDetail iId, TModeler3D* iM,
                                                                 const TDetail* iComplement, TConstruktor* iCon)
  : TDetail(iId, iM, iComplement, 0, iCon)
{
}

Integer TSocketLeaderPinLocatingSleeves::Set(Integer DetId, const Real& R, const Real& T)
{
  if (DetId != Family)
    return 0;
  const Integer row = StdPart::FindRow(Family, 5, 2 * R, 6, T);
  Design = row != 0;
  if (row == 0)
    return 0;
  // The catalogue has one length, so both fields take column 6; the drawing methods here use Len.
  Len = FLen = StdPart::Par(Family, row, 6);
  Radius = StdPart::Par(Family, row, 5) / 2;
  // the bore is column 3 (column 1 is the thread's length)
  FRadius = StdPart::Par(Family, row, 3) / 2;
  CollarRadius = Radius;
  // Height 0 makes dr2D_V1 take its branch without a collar, where the outer surface runs straight
  // to an end chamfer.
  CollarHeight = 0;
  ThreadLen = StdPart::Par(Family, row, 1);
  ThreadRadius = StdPart::Par(Family, row, 4) / 2;
  StdPart::Chosen(*this, Family, row);
  return row;
}

void TSocketLeaderPinLocatingSleeves::dr2D_V1(Real mx, Real my, Real ma, Real mm, Real x51, Real x50, Real x52,
                                              Real r1, Real r42, Real r43, Real r44, Integer tl, Boolean isSize,
                                              Real x45) const
{
  TModeler3D& M = Modeler();
  // The relief behind the thread is 0.5 deeper than the bore.
  const Real r48 = r42 + 0.5;
  // Axial length of the cone that widens the hole from radius r44 - 2 to r48, its wall 60 degrees
  // to the axis. With r42 10 and r44 6, r48 is 10.5, the rise 6.5 and dX about 3.75.
  const Real dX = (r48 - r44 + 2) * dYExt;
  // What is left for the bore after the thread, the cone and the 3 mm relief: x51 60, x52 20 and
  // dX 3.75 leave 33.25.
  const Real x49 = x51 - x52 - dX - 3;
  const Boolean collar = x50 != 0, thread = x52 != 0;
  // The branch without a collar and the dimensions use r43 for the outer surface, so it must equal
  // r1 whatever the caller passed.
  if (!collar)
    r43 = r1;
  M.drMtr(mx, my, ma, mm);
  // Moves the local point x51 - x50, the collar face, onto the origin of the first frame. With x51
  // 60 and x50 5 the shift is -55. Both frames are removed at the end of the method.
  M.drMtr(x50 - x51, 0, 0, 1);
  M.drLine(-3, 0, x51 + 3, 0, 3);

  // The contour is built from its end backwards, since a node takes its successor as an argument:
  // closing point, then bore, then outer surface. Drawn, it runs the other way and ends where
  // NC.Make started it, at (0, r1 - dYExt).
  TContNode* close = dP(0, r1 - dYExt, nullptr);
  // Read from the collar end, the hole goes through the relief and the cone to the core of the
  // thread at r44 - 2 and opens with a 2 by 2 chamfer at x = 0. The thread radius therefore has to
  // be greater than 2.
  TContNode* bore = thread ? dPx(x52 + dX + 3, r42, dCVR(x52 + dX + 3, r48, x52 + dX, r48, x52, r44 - 2, 0.5,
                             dPx(x52, r44 - 2, dPx(2, r44 - 2, dPx(0, r44, close)))))
                           : dPx(0, r42, close);
  // With a collar, a groove 3 wide and 0.3 deep is cut in front of its face; without one the end
  // gets the same 1 mm chamfer as the start.
  TContNode* outer = collar ? dP(x51 - x50 - 3, r1, dCVR(x51 - x50 - 3, r1 - 0.3, x51 - x50, r1 - 0.3, x51 - x50,
                              r43, 0.3, dP(x51, r43, dPx(x51, r42, bore))))
                            : dP(x51 - 1, r43, dP(x51, r43 - dYExt, dPx(x51, r42, bore)));
  TContDrawing NC(M);
  NC.Make(0, r1 - dYExt, dP(1, r1, outer));

  // The tens digit picks the half and the units digit the line style: 21 gives the mirrored half
  // in style 1.
  const Integer D = tl / 10, style = tl % 10;
  // The thread line runs on until it meets the cone, which has risen by 2 from r44 - 2 to r44
  // there. For x52 20 that is about 21.155.
  const Real threadEnd = x52 + 2 * dYExt;
  if (D == 1 || D == 2) {
    const Boolean mirrored = D == 2;
    auto draw = [&NC, mirrored](Integer Te) {
      if (mirrored)
        NC.dr2DMY(Te);
      else
        NC.dr2D(Te);
    };
    // The shifted contour is gathered in a group for drClearRegion. This has to come before the
    // visible contour and the hatch, which are to lie on the cleared area.
    M.drGroup(true);
    M.drMtr(0.001, 0, 0, 1);
    draw(0);
    M.drDeleteMtr();
    M.drEndGroup();
    M.drClearRegion(0);
    draw(style);
    // The contour is drawn a second time between drHatch and drEndObj, as the boundary of the
    // hatch.
    M.drHatch(0, 135, 4);
    draw(0);
    M.drEndObj();
    if (thread) {
      const Real y = mirrored ? -r44 : r44;
      M.drLine(0, y, threadEnd, y, 2);
    }
  } else {
    NC.dr2D(tl);
    // With tl 0 the single contour is left without mirror image or hatch, so that dr3D can revolve
    // it.
    if (tl != 0) {
      NC.dr2DMY(1);
      M.drHatch(0, 135, 4);
      NC.dr2D(0);
      NC.dr2DMY(0);
      M.drEndObj();
      if (thread) {
        M.drLine(0, r44, threadEnd, r44, 2);
        M.drLine(0, -r44, threadEnd, -r44, 2);
      }
    }
  }

  if (isSize) {
    const Str none, d("&02"), h14("h14");
    const Str noText;
    auto angle = [&M, &noText](Real FBase, Real Rr, Real xc, Real yc) {
      M.drDimA(30, -1, FBase, Rr, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, noText, xc, yc);
    };
    if (thread) {
      M.drDimHL(x52, 20 + r1 - r44, 1, 0, r1 - dYExt, x52, r44 - 2, none, Str("Js14"), none);
      angle(-180, 15, 1, -r1);
      M.drDimVL2(-2 * r44, -33, 1 + r1 - r44, 1, -r1, 0, r44, Str("M"), Str("-7H"), none);
      M.drDimVL2(-2 * r48, -(47 + x52 + dX), 0, x51, -r48, x52 + dX + 2.5, r48, d, Str("H14"), none);
      M.drDimHL(2, r1 - r44 + 7, 1, 0, r1 - dYExt, 2, r44 - 2, none, none, Str("&04~45&01~ "));
      M.drRough(x51 - x50, -22 - r43, 180, zrNoProcessingType, Str("3,2"), none, none);
    }
    M.drDimVL2(-2 * r1, -57, 1, 1, -r1, 1, r1, d, Str("h6"), none);
    M.drRough(-39, r1, 90, zrNoProcessingType, Str("0,8"), none, none);
    M.drDimHL(-x50, -34, x49 - x50, x51 - x50, -r43, x51, -r43, none, Str("h12"), none);
    M.drDimHL(Zn(x52) != 0 ? -x49 : 0, -45, 1, x51 - x49, -r42, x51, -r43, none, h14, none);
    M.drDimHL(x51, r43 + 30 - r1, 0, 0, r1 - dYExt, x51, r43, none, h14, none);
    if (collar)
      angle(90, 25, x52, r44 - 2);
    M.drDimHL(1, -10, 0, 0, 1 - r1, 1, -r1, none, none, none);
    M.drDimVL2(-2 * r42, 25, 0, x51, -r42, x51, r42, d, Str("H7"), none);
    M.drRough(x51 + 20, r42, -90, zrNoProcessingType, Str("0,4"), none, none);
    if (x45 != 0)
      M.drWPointer(x51 + 50, 0, x51 + 60, 0, x51 + 56, 0, 7, 1, 75, Str("A"));
    if (collar) {
      // The circle sits on the floor of the groove, halfway along its 3 mm, in the lower half. Its
      // letter is the one dr2D gives to the enlarged detail.
      M.drCircleShelf(x51 - x50 - 1.5, 0.3 - r1, 3, x51 + 2, -5 - r43, Str("Б"));
      M.drDimVL2(-2 * r43, 36, 0, x51, -r43, x51, r43, d, Str("H14"), none);
    }
  }
  M.drDeleteMtr();
  M.drDeleteMtr();
}

void TSocketLeaderPinLocatingSleeves::dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                              const Real& x45, const Real& r41, const Real& r42, const Real& r43,
                                              const Real& r44, const Integer tl, const Boolean isSize) const
{
  TModeler3D& M = Modeler();
  const Real k = x45 / 2, dY = FlatHalf(r43, x45);
  M.drMtr(mx, my, ma, mm);
  M.drLine(-3 - k, 0, k + 3, 0, 3);
  M.drLine(0, -3 - r43, 0, r43 + 3, 3);
  TContDrawing NC(M);
  MakeFlats(NC, r43, x45);
  NC.dr2D(tl);
  M.drCircle(0, 0, r42, 1);
  M.drCircle(0, 0, r44 - 1, 1);
  // The thread is left as an open arc from (-r44, 0) to (0, -r44), the usual way to show a thread
  // in an end view.
  M.drArc(0, 0, r44, -r44, 0, 0, -r44, -1, 2);
  M.drCircle(0, 0, r41, 4);
  if (isSize) {
    const Str none;
    M.drText(-10, r43 + 10, 0, 7, 1, 75, Str("Вид А"));
    M.drDimVL(2 * r43, -k - 10, 1, 0, -r43, 0, r43, Str("&02"), Str("h14"), none);
    M.drDimHL(x45, -25, 0, -k, -dY, k, -dY, none, Str("h14"), none);
  }
  M.drDeleteMtr();
}

void TSocketLeaderPinLocatingSleeves::dr2D_Vo(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                              const Real& x45, const Real&, const Real& r43, Integer tl,
                                              Boolean) const
{
  TModeler3D& M = Modeler();
  M.drMtr(mx, my, ma, mm);
  TContDrawing NC(M);
  MakeFlats(NC, r43, x45);
  NC.dr2D(tl);
  // The circle lies 2 outside the collar so that the cut reaches past its rim; the area between it
  // and the flats is what dr3D removes.
  M.drCircle(0, 0, r43 + 2, 1);
  M.drDeleteMtr();
}

Real TSocketLeaderPinLocatingSleeves::FlatsWidth() const
{
  // A null complement fails the cast too and takes the fallback. That value serves the drawing;
  // dr3D looks at the pillar itself and cuts no flats without one.
  const auto* pillar = dynamic_cast<const TSocketLeaderPin*>(Complement);
  return pillar ? pillar->Key : CollarRadius;
}

void TSocketLeaderPinLocatingSleeves::dr2D() const
{
  StdPart::drDetailSheet(*this, 30, -30, [this] {
    // The last argument merely has to differ from 0 to get the arrow for the end view drawn next
    // to the section.
    dr2D_V1(0, 0, 0, 1, Len, CollarHeight, ThreadLen, Radius, FRadius, CollarRadius, ThreadRadius, 1, true,
            CollarRadius);
    dr2D_V2(Len + 115, 0, 0, 1, FlatsWidth(), Radius, FRadius, CollarRadius, ThreadRadius, 1, true);
    const TCommonGeometry Groove(&Modeler());
    Groove.drCVR_dV(Len / 2, -90 - CollarRadius, 0, 5, 3, 0.3, 0.4, Str("Б"), true);
  });
}

void TSocketLeaderPinLocatingSleeves::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  dr2D_V1(0, 0, 0, 1, Len, CollarHeight, ThreadLen, Radius, FRadius, CollarRadius, ThreadRadius, 0, false,
          CollarRadius);
  drBaseRotate(0, 360.0);
  const auto* pillar = dynamic_cast<const TSocketLeaderPin*>(Complement);
  // Key 0 must not reach the cut: the flats would fall together on one line and the whole collar
  // would be removed.
  if (pillar && pillar->Key != 0) {
    // the ring outside the flats, cut over the collar's height
    drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
    dr2D_Vo(0, 0, 0, 1, pillar->Key, FRadius, CollarRadius, 1, false);
    // The profile put the collar at 0 to CollarHeight from the origin, so a cut of that depth from
    // the plane at offset 0 covers the collar's length.
    drCutExtrusion(dtReverse, etBlind, CollarHeight, 0);
  }
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TSocketLeaderPinLocatingSleeves::toStream(TKmfData& S) const
{
  StdPart::WriteRecord(S, *this,
                       {Radius, Len, FLen, FRadius, CollarRadius, CollarHeight, ThreadLen, ThreadRadius});
}

void TSocketLeaderPinLocatingSleeves::fromStream(TKmfData& S)
{
  // The pointers must stay in the order in which toStream lists the values, because the record is
  // matched by position.
  StdPart::ReadRecord(S, *this,
                      {{&Radius}, {&Len}, {&FLen}, {&FRadius}, {&CollarRadius}, {&CollarHeight}, {&ThreadLen},
                       {&ThreadRadius}});
}
