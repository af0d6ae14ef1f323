// The locating ring and its disc: record, preview, section, plan contours,
// part files and sheets.
#include "BaseDet/StdParts2/LocatingRing.h"

#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/ColumnTail.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

constexpr Real Deg = 3.14159265358979323846 / 180;
/// The disc's far-edge bevel across the axis: 3 along it at 30 degrees.
constexpr Real Bevel = 1.7320508075688772;
/// Design, Code, thirteen sizes, CountFix and five angles.
constexpr std::int64_t RecordSize = 1 + 4 + 13 * 8 + 4 + 8 * TLocatingRing::MaxCountFix;

/// A stepped hole of type 48: the left step (L1, R1) from x, then the middle
/// step (L2, R2); AsCut gives the cutting outline instead of the lines.
void Hole(THole3DParam& H, Boolean AsCut, Real x, Real y, Real L1, Real R1, Real L2, Real R2)
{
  const Real zero = 0;
  // Both calls take the same steps, so the outline cut out of the hatch matches the drawn lines; a
  // change to one belongs in the other too.
  if (AsCut)
    H.cHole(48, x, y, zero, 0, 0, zero, L1, R1, zero, L2, R2, zero, zero, zero, zero);
  else
    H.drHole(48, x, y, zero, 0, 0, zero, L1, R1, zero, L2, R2, zero, zero, zero, zero);
}

}  // namespace

TLocatingRing::TLocatingRing(TDcDetail iId, TDcDetail iId2, TModeler3D* iM, TConstruktor* iCon,
                             const TColumnTail* iColumn)
    : TDetail(iId, iM, nullptr, iId2, iCon)
{
  Complement = iColumn;
}

// Null when no column shank was given and also when Complement is of another type. dr2D_Vo and
// dr2D_V2 test for it before they read the shank.
const TColumnTail* TLocatingRing::Column() const { return dynamic_cast<const TColumnTail*>(Complement); }

Real TLocatingRing::Cx(Real R, Real Angle) { return R * std::cos(Angle * Deg); }
Real TLocatingRing::Cy(Real R, Real Angle) { return R * std::sin(Angle * Deg); }

void TLocatingRing::toStream(TKmfData& S) const
{
  S.Write(static_cast<Byte>(Design ? 1 : 0));
  S.Write(Code);
  for (Real v : {Thickness, Radius, BaseRadius, BaseThickness, InRadius, InThickness, InAngle, FixRadius, PinRadius,
                 PinAngle, FixBoltRadius, FixBoltHeadRadius, FixBoltHeadLen})
    S.Write(v);
  S.Write(CountFix);
  // All five angles are written whatever CountFix says, which keeps the record at one length: 1 +
  // 4 + 104 + 4 + 40 = 153 bytes, the figure fromStream checks first.
  for (Real a : FixAngle)
    S.Write(a);
}

// Everything is read into locals and checked before the first field is assigned, so each early
// return leaves the object as it was.
void TLocatingRing::fromStream(TKmfData& S)
{
  if (S.Error() || S.BytesLeft() < RecordSize) {
    S.SetError();
    return;
  }
  const Boolean design = S.ReadBoolean();
  const Integer code = S.ReadInteger();
  Real sizes[13];
  for (Real& v : sizes)
    v = S.ReadReal();
  const Integer count = S.ReadInteger();
  Real angles[MaxCountFix];
  for (Real& a : angles)
    a = S.ReadReal();
  if (S.Error())
    return;
  if (count < 0 || count > MaxCountFix) {
    S.SetError();
    return;
  }
  Design = design;
  Code = code;
  // The addresses stand in the order in which toStream writes the sizes. A field moved in one list
  // only would be loaded with another field's value, and no check would notice.
  Real* fields[] = {&Thickness, &Radius,    &BaseRadius, &BaseThickness, &InRadius,      &InThickness,      &InAngle,
                    &FixRadius, &PinRadius, &PinAngle,   &FixBoltRadius, &FixBoltHeadRadius, &FixBoltHeadLen};
  for (Integer i = 0; i < 13; ++i)
    *fields[i] = sizes[i];
  CountFix = count;
  for (Integer i = 0; i < MaxCountFix; ++i)
    FixAngle[i] = angles[i];
}

void TLocatingRing::Show(TGImage& GI, UInteger Color) const
{
  if (!Design)
    return;
  GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
  // The circles have the bolt's own radius, without the 0.5 of clearance that the holes get in the
  // part files and sheets.
  for (Integer i = 0; i < UsedCountFix(); ++i)
    GI.drCircle(Cx(FixRadius, FixAngle[i]), Cy(FixRadius, FixAngle[i]), FixBoltRadius);
}

void TLocatingRing::dr2D_LocatingRing_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                         const Real& RBase, const Real& RTpa, const Real& iR, const Real& t,
                                         const Real& a, const Real& sh, const Real& T, const Real& r10,
                                         const Real& r52, const Real& r53, const Real&, const Real& x66, Integer tl,
                                         Boolean isSize) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  THole3DParam H(M);
  TContDrawing NC(M);
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  M.drLine(-3, 0, T + 3, 0, 3);

  // From the bore at the near face: the bore, its cone to the far face, the
  // far face, its bevel, the outer cylinder, the base step with its fillet
  // when there is one, the near face with its chamfer.
  const Boolean step = RBase != RTpa && sh != 0;
  // A step without length or without a difference in radius would put two nodes on one point, so
  // its nodes join the chain only when both are present. The cone follows from a: at 90 the
  // tangent is so large that the bore stays straight, while a = 45, t = 1, T = 12 and iR = 30 open
  // it to 41 at the far face.
  NC.Make(0, iR,
          dPx(0, iR, dPx(t, iR, dPx(T, iR + (T - t) / std::tan(a * Deg), dP(T, RTpa - 0.9999999999999999,
          dP(T - 2, RTpa, dMacroIf(step, dP(sh, RTpa, dCLL(sh, RBase, 0, RBase, 0.5, nullptr)),
          dFsk(0, RBase, 0, iR, 0.5, nullptr))))))));
  NC.drContBlock(tl, false, false, false);

  // The bolt hole that the section plane cuts in each half drawn, hatched
  // round: it ends at the far face whether it starts at the near face or at
  // the base step.
  const Real x0 = RTpa != RBase ? sh : 0;
  // For a base step that lies inside the bolt circle, T = 12, x66 = 6 and sh = 3 give a bolt hole
  // from 3 to 6, and the counterbore takes the rest from 6 to 12.
  const Real L1 = T - x66 - (RBase < r10 ? sh : 0);
  // The hole's lines come first, then the hatch object is opened; the contour and the hole's
  // cutting outline drawn before drEndObj bound it, so the hatch spares the hole.
  const auto half = [&](Boolean Mirrored) {
    const Real y = Mirrored ? -r10 : r10;
    Hole(H, false, x0, y, L1, r52, x66, r53);
    M.drHatch(0, 45, 3);
    Mirrored ? NC.dr2DMY(0) : NC.dr2D(0);
    Hole(H, true, x0, y, L1, r52, x66, r53);
    M.drEndObj();
  };
  // dr2D passes 31, which gives mode 3 and both halves. dr3D passes 0, so neither call is made and
  // the profile to be revolved stays free of holes and hatch.
  const Integer mode = tl / 10;
  if (mode == 1 || mode == 3)
    half(false);
  if (mode == 2 || mode == 3)
    half(true);
  if (!isSize)
    return;

  const Str none, dia("&02");
  M.drDimHL(1, -15, 1, 0, 1 - RTpa, 1, -RTpa, none, none, Str("&04~45&01"));
  M.drDimHL(2, -18, 1, T, 2 - RTpa, T - 2, -RTpa, none, none, Str("&03~0,2"));
  M.drDimHL(x66, RTpa + 17 - r10 - r53, -1, T - x66, r10 + r53, T, RTpa, none, Str("H14"), none);
  M.drDimHL(T, RTpa + 32 - r10 - r53, -1, 0, RTpa - 2, T, RTpa - 2, none, Str("h14"), none);
  M.drDimVL1(2 * iR, -6, 1, 0, iR, 0, 0, dia, Str("H14"), none);
  // the catalogue's drawings always write four holes
  M.drDimVL(2 * r52, -30, 1, 0, r10 - r52, 0, r10 + r52, dia, Str("H14"), Str("4 отв."));
  M.drDimVL(2 * RTpa, 41, 1, 2, RTpa, 2, -RTpa, dia, Str("f7"), none);
  M.drDimVL(2 * r53, 12, 1, T, r10 - r53, T, r10 + r53, dia, Str("H14"), none);
  M.drDimApc(-30, 0, 15, 0, none, T - 2, -RTpa);
  // dr2D passes t = 0 for a straight bore, which has no cone angle to write.
  if (t != 0)
    M.drDimApc(-a, 0, 30, 0, none, t, iR);
  const auto rough = [&M, &none](Real x, Real y, Real Angle, const char* Text) {
    M.drRough(x, y, Angle, zrNoProcessingType, Str(Text), none, none);
  };
  rough(-20, RTpa, 90, "0,8");
  rough(T + 15, RTpa, 90, "0,8");
  rough(0, -RTpa / 2, 180, "0,8");
  rough(T, -RTpa / 2, 0, "1,6");
  rough(T - x66, RTpa + 17, 0, "1,6");
}

// The part file and the sheet's section both take the disc's outline from here, so they cannot
// drift apart. The chain ends on its starting point (0, r52); with r52 = 0 it closes along the
// axis and the disc is solid.
void TLocatingRing::MakeDiscContour(TContDrawing& NC, Real r52) const
{
  NC.Make(0, r52, dFsk(0, Radius, Thickness - 3, Radius, 2, dP(Thickness, Radius - Bevel,
          dP(Thickness, r52, dP(0, r52, nullptr)))));
}

void TLocatingRing::dr2D_Vo(const Real& mx, const Real& my, const Real& ma, const Real& ms, TDcDetail Det,
                            Integer nCont) const
{
  const TColumnTail* column = Column();
  // Contour 2 reads the column shank without a further test, so this check has to stay ahead of
  // the switch.
  if (!HasModeler() || (nCont == 2 && !column))
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  // Later on r52 == 0 is taken as the sign of the disc, so the ring needs an InRadius other than 0
  // to be kept apart from it.
  const Real r52 = Det == Id ? InRadius : 0;
  switch (nCont) {
    case 1: {
      TContDrawing NC(M);
      MakeDiscContour(NC, r52);
      NC.dr2D(1);
      M.drLine(-2, 0, Thickness + 2, 0, 3);
      break;
    }
    case 2:
      for (Integer i = 0; i < UsedCountFix(); ++i)
        M.drCircle(Cx(FixRadius, FixAngle[i]), Cy(FixRadius, FixAngle[i]), FixBoltRadius + 0.5, 1);
      if (BaseThickness == 0)
        for (Real a : {PinAngle, PinAngle + 180})
          M.drCircle(Cx(FixRadius, a), Cy(FixRadius, a), PinRadius, 1);
      // The shank's angles are read from index 1 to 4, unlike FixAngle, which starts at 0.
      if (r52 == 0)
        for (Integer k = 1; k <= 4; ++k)
          M.drCircle(Cx(column->PlaceRadius, column->Angle[k]), Cy(column->PlaceRadius, column->Angle[k]),
                     column->Radius + 0.5, 1);
      break;
    // The counterbores are a contour of their own because dr3D cuts them to a smaller depth than
    // the through holes.
    case 3:
      for (Integer i = 0; i < UsedCountFix(); ++i)
        M.drCircle(Cx(FixRadius, FixAngle[i]), Cy(FixRadius, FixAngle[i]), FixBoltHeadRadius, 1);
      break;
    default:
      break;
  }
}

void TLocatingRing::dr3D(Integer) const
{
  if (!HasModeler())
    return;
  // An angle of 90 keeps the bore straight when there is no base step; a different base radius
  // makes it open at 45 degrees.
  const Real a = Radius != BaseRadius ? 45 : 90;
  // The parts lie between z = -Thickness (the ring's far face) and z = 0.
  if (drCreate3DNewPartPlane(Id, 0, true, zrapi::o3d_planeYOZ, 0.0)) {
    // The bolt holes are left out of this profile: revolved with it they would become grooves
    // right round the ring, so they are cut afterwards as extrusions.
    dr2D_LocatingRing_V1(0, 0, 0, 1, BaseRadius, Radius, InRadius, 0, a, BaseThickness, Thickness, FixRadius,
                         FixBoltRadius + 0.5, FixBoltHeadRadius, PinRadius, FixBoltHeadLen, 0, false);
    drBaseRotate(0, 360.0);
    // Both cuts of the ring start from its far face. The holes run the whole Thickness to z = 0,
    // the counterbores only FixBoltHeadLen, hence two sketches on the same plane.
    drPlaneEskis(zrapi::o3d_planeXOY, -Thickness, 0, Str());
    dr2D_Vo(0, 0, 0, 1, Id, 2);
    drCutExtrusion(dtNormal, etBlind, Thickness, 0);
    drPlaneEskis(zrapi::o3d_planeXOY, -Thickness, 0, Str());
    dr2D_Vo(0, 0, 0, 1, Id, 3);
    drCutExtrusion(dtNormal, etBlind, FixBoltHeadLen, 0);
    StdPart::drColorGrey(*this);
    StdPart::CloseMade(*this);
  }
  if (drCreate3DNewPartPlane(Id2, 0, true, zrapi::o3d_planeYOZ, 0.0)) {
    dr2D_Vo(0, 0, 0, 1, Id2, 1);
    drBaseRotate(0, 360.0);
    drPlaneEskis(zrapi::o3d_planeXOY, -Thickness, 0, Str());
    dr2D_Vo(0, 0, 0, 1, Id2, 2);
    drCutExtrusion(dtNormal, etBlind, Thickness, 0);
    // the counterbores go into the disc's face z = 0
    drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
    dr2D_Vo(0, 0, 0, 1, Id2, 3);
    // The disc's material lies below z = 0, so this cut runs the opposite way to those that start
    // at z = -Thickness.
    drCutExtrusion(dtReverse, etBlind, FixBoltHeadLen, 0);
    StdPart::drColorGrey(*this);
    StdPart::CloseMade(*this);
  }
}

// Relies on dr2D for the modeler check and for the placement frame, and makes neither itself.
void TLocatingRing::drDiscSection(Boolean isSize) const
{
  TModeler3D& M = Modeler();
  THole3DParam H(M);
  TContDrawing NC(M);
  MakeDiscContour(NC, 0);
  const Real T = Thickness, R = Radius, r10 = FixRadius;
  const Real r52 = FixBoltRadius + 0.5, r53 = FixBoltHeadRadius, x66 = FixBoltHeadLen;
  M.drLine(-3, 0, T + 3, 0, 3);
  for (const Boolean mirrored : {false, true}) {
    const Real y = mirrored ? -r10 : r10;
    // The outline is drawn twice: here in style 1 as the visible line, then in style 0 inside the
    // hatch object as its boundary.
    mirrored ? NC.dr2DMY(1) : NC.dr2D(1);
    // the counterbore at the face x = 0, then the bolt hole through
    Hole(H, false, 0, y, x66, r53, T - x66, r52);
    M.drHatch(0, 45, 3);
    mirrored ? NC.dr2DMY(0) : NC.dr2D(0);
    Hole(H, true, 0, y, x66, r53, T - x66, r52);
    M.drEndObj();
  }
  if (!isSize)
    return;
  const Str none;
  M.drDimHL(T, R + 32 - r10 - r53, -1, 0, R - 2, T, R - 2, none, Str("h14"), none);
  M.drDimVL(2 * R, 41, 1, 2, R, 2, -R, Str("&02"), Str("f7"), none);
}

void TLocatingRing::dr2D() const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  // t and a go together: without a base step 0 and 90 give a straight bore and suppress its angle
  // dimension, otherwise 1 and 45 give the cone.
  const Real t = BaseRadius == Radius ? 0 : 1;
  const Real a = BaseRadius == Radius ? 90 : 45;
  // Puts the plan to the right of the section: with Radius = 50 and Thickness = 12 its centre is
  // at 117 and its left edge at 67, 55 clear of the far face.
  const Real planX = Radius + 55 + Thickness;
  if (M.drLeafStampView1(Id, 0, Thickness, -Radius, true)) {
    dr2D_LocatingRing_V1(0, 0, 0, 1, BaseRadius, Radius, InRadius, t, a, BaseThickness - 1, Thickness, FixRadius,
                         FixBoltRadius + 0.5, FixBoltHeadRadius, PinRadius, FixBoltHeadLen, 31, true);
    dr2D_V2(planX, 0, 0, 1, Id, 1, true);
    M.drCloseViewTDemCloseLeaf(TDemStr[29], TDemStr[34], Str(), Str());
  }
  if (M.drLeafStampView1(Id2, 0, Thickness, -Radius, true)) {
    const StdPart2::TFrame frame(M, 0, 0, 0, 1);
    drDiscSection(true);
    dr2D_V2(planX, 0, 0, 1, Id2, 1, true);
    M.drCloseViewTDemCloseLeaf(TDemStr[29], Str(), Str(), Str());
  }
}

void TLocatingRing::dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm, TDcDetail Det,
                            Integer tl, Boolean isSize) const
{
  const TColumnTail* column = Column();
  if (!HasModeler() || !column)
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, mm);
  const Real R = Radius, FR = FixRadius;
  const Real r52 = Det == Id ? InRadius : 0;
  const Real CP = column->PlaceRadius, c5 = column->Radius + 0.5, r54 = FixBoltRadius + 0.5;
  const Str none, dia("&02");

  M.drCircle(0, 0, R, tl);
  M.drCircle(0, 0, R - Bevel, tl);
  M.drCircle(0, 0, r52, tl);
  M.drCircle(0, 0, FR, 3);
  M.drLine(0, R + 2, 0, -2 - R, 3);
  M.drLine(-2 - R, 0, R + 2, 0, 3);
  for (Integer i = 0; i < UsedCountFix(); ++i) {
    const Real x = Cx(FR, FixAngle[i]), y = Cy(FR, FixAngle[i]);
    M.drCircle(x, y, FixBoltHeadRadius, 4);
    M.drCircle(x, y, r54, tl);
  }
  const Boolean pins = BaseThickness == 0;
  const Real back = PinAngle + 180;
  if (pins) {
    M.drCircle(Cx(FR, PinAngle), Cy(FR, PinAngle), PinRadius, tl);
    M.drCircle(Cx(FR, back), Cy(FR, back), PinRadius, tl);
    M.drLine(Cx(R + 2, PinAngle), Cy(R + 2, PinAngle), Cx(R + 2, back), Cy(R + 2, back), 3);
  }
  if (r52 == 0) {
    for (Integer k = 1; k <= 4; ++k) {
      const Real Ak = column->Angle[k];
      M.drCircle(Cx(CP, Ak), Cy(CP, Ak), c5, tl);
      if (isSize) {
        // The dimension starts at B and spans Ak - B, so it ends on the column's own angle instead
        // of running round from zero.
        const Real B = MaxDivisible(Ak, 90.0);
        M.drDimApc(Ak - B, B, R + 10, CP, none, 0, 0);
      }
    }
    M.drCircle(0, 0, CP, 3);
    // Leaving from inside the disc's branch loses nothing, since all that follows it is dimensions
    // too.
    if (!isSize)
      return;
    // The cast drops the fraction: R = 50 and CP = 30.5 give 29.
    const Integer pt = static_cast<Integer>(R + 10 - CP);
    const Real A4 = column->Angle[4];
    M.drDimD(2 * CP, none, 250, pt, -1, 0, 0, 1, dia, none, Str("&03~0,1"));
    M.drDimD(2 * c5, none, A4 + 10, pt, 1, Cx(CP, A4), Cy(CP, A4), 1, dia, Str("H14"), none);
  }
  if (!isSize)
    return;
  if (pins) {
    // A pin at the first column's angle gets no angle dimension; on the disc the loop above has
    // already written that angle.
    if (PinAngle != column->Angle[1])
      M.drDimApc(-PinAngle, 0, R + 10, FR, none, 0, 0);
    M.drDimD(2 * PinRadius, none, -90, static_cast<Integer>(R - FR + 20), -1, Cx(FR, back), Cy(FR, back), 2, dia,
             Str("H7"), none);
    // The sign sits R - FR + 20 below the second pin, the same distance that the pin's diameter
    // dimension above is given.
    M.drRough(Cx(FR, back), Cy(FR, back) - 20 - R + FR, 0, zrNoProcessingType, Str("0,8"), none, none);
  }
  // The bolt circle also carries the pins, so its tolerance text is ten times tighter when they
  // are present.
  M.drDimD(2 * FR, none, 80, static_cast<Integer>(R - FR + 10), 1, 0, 0, 1, dia, none,
           Str(pins ? "&03~0,01" : "&03~0,1"));
}
