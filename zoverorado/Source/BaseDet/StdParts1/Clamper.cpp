// The column clamp.
#include "BaseDet/StdParts1/Clamper.h"

#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/TColor.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

// The null pointer is cast to TConstruktor* so that its type settles which TDetail constructor is
// called.
TClamper::TClamper(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, static_cast<TConstruktor*>(nullptr)) {}

// Pythagoras on the bearing radius and half the prism's width: 25 - sqrt(625 - 64) is about 1.31,
// so the prism's sides run that much further towards the column than its middle.
Real TClamper::Sagitta() const { return RA - std::sqrt(std::fabs(RA * RA - (c16 / 2) * (c16 / 2))); }

// The leg's inner face lies 4.5 - 3.3 = 1.2 from the centre of the slot's back end, which gives
// sqrt(20.25 - 1.44), about 4.34.
Real TClamper::HalfChord() const
{
  return std::sqrt(std::fabs(cr4p5 * cr4p5 - (cr4p5 - c3p3) * (cr4p5 - c3p3)));
}

void TClamper::drPryzymPlan(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                            Boolean isSize) const
{
  // The test stands before drMtr, so an early return leaves no transformation behind.
  if (!ControlModel.ExistDetail(Id))
    return;
  const Real s = Sagitta(), h = HalfChord();
  const Real back = -(c17 - c9);   // the back face, -8
  const Real half = c16 / 2;       // 8
  const Real face = c9 + s;        // where the bearing arc meets the sides
  const Real slot = cr4p5 + back;  // centre of the slot's back end, -3.5
  const Real x0 = c3p3 + back;     // the leg's inner face, -4.7
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  // The two contours are drawn separately because dr3D needs each alone as a cutting sketch: tl 2
  // for the outline, tl 1 for the slot.
  if (tl != 1) {
    // back face up the left, the bearing arc through (c9, 0)
    NC.Make(back, half,
            dP(face, half, dA(c9 + RA, 0, RA, face, -half, dP(back, -half, dP(back, half, nullptr)))));
    NC.dr2D(1);
  }
  if (tl != 2) {
    // The back arc is centred at -3.5 with radius 4.5, so it just touches the back face at -8; the
    // front arc ends at 4.5, short of the bearing face at 9.
    NC.Make(slot, -cr4p5,
            dP(0, -cr4p5, dA(0, 0, cr4p5, 0, cr4p5, dP(slot, cr4p5, dA(slot, 0, cr4p5, slot, -cr4p5, nullptr)))));
    NC.dr2D(1);
  }
  if (tl != 1 && tl != 2) {
    drLine(x0, -h, x0, h, 1);
    drLine(x0, -h, x0, -half, 4);
    drLine(x0, h, x0, half, 4);
    drLine(0, half, 0, -half, 3);
    drLine(-10, 0, 11, 0, 3);
    drLine(slot, -6.5, slot, 6.5, 3);
  }
  // The sizes are given in the plan's own coordinates, hence drawn before drDeleteMtr.
  if (isSize) {
    const Str none;
    drDimVL(c9, -20, 2, slot, cr4p5, slot, -cr4p5, none, none, none);
    drDimVL(c16, -35, 2, slot, half, slot, -half, none, none, none);
    drDimHL(c9, half + 10, 2, 0, 0, c9, 0, none, none, none);
    drDimHL(c17, half + 22, 2, back, 0, c9, 0, none, none, none);
    drDimHL(c17 + s, -15, 2, back, -half, face, -half, none, none, none);
  }
  drDeleteMtr();
}

void TClamper::drSection(Real sx, Integer tl) const
{
  const Real back = -(c17 - c9), x0 = c3p3 + back, face = c9 + Sagitta();
  const Real top = c6p3 + c3p3;
  TContDrawing NC(Modeler());
  NC.Make(sx * x0, 0,
          dP(sx * back, 0, dCLL(sx * back, top, sx * face, top, cr6p3,
          dP(sx * face, c6p3, dCLL(sx * x0, c6p3, sx * x0, 0, cr6p3 - c3p3, nullptr)))));
  NC.dr2D(tl);
}

void TClamper::drSectionView(Real sx, Integer tl) const
{
  const Real back = -(c17 - c9), x0 = c3p3 + back, top = c6p3 + c3p3;
  // These edges mark where the slot ends: 3.3 above the foot in the leg, which is the 9.6 height
  // less the 6.3 slot depth, and 4.5 from the slot centre in the flange.
  drLine(sx * back, c3p3, sx * x0, c3p3, tl);
  drLine(sx * cr4p5, c6p3, sx * cr4p5, top, 1);
  drLine(sx * c9, c6p3, sx * c9, top, tl);
  // the leg under the slot and the flange beyond it
  drHatch(0, 45, 3);
  drRectAngle(sx * back, 0, sx * x0, c3p3, tl);
  drRectAngle(sx * cr4p5, c6p3, sx * c9, top, tl);
  drEndObj();
}

void TClamper::drPryzymRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                            Boolean isSize) const
{
  if (!ControlModel.ExistDetail(Id))
    return;
  const Real back = -(c17 - c9), x0 = c3p3 + back, face = c9 + Sagitta();
  drMtr(mx, my, ma, ms);
  drSection(1, tl);
  if (tl != 0)
    drSectionView(1, tl);
  else
    drLine(c9 + RA, 0, c9 + RA, 10, 3);
  if (isSize) {
    const Str none;
    drDimVL(c6p3, 10, 2, x0, 0, face, c6p3, none, none, none);
    drDimVL(c6p3 + c3p3, 22, 2, x0, 0, face, c6p3 + c3p3, none, none, none);
    drDimHL(c3p3, -10, 2, back, 0, x0, 0, none, none, none);
  }
  drDeleteMtr();
}

void TClamper::drPryzymRozrPrav(const Real& mx, const Real& my, const Real& ma, const Real& ms, Boolean) const
{
  if (!ControlModel.ExistDetail(Id))
    return;
  drMtr(mx, my, ma, ms);
  drSection(-1, 1);
  drSectionView(-1, 1);
  drDeleteMtr();
}

// The distance r runs from the column's axis to the slot centre: for R = 20 it is 30, and the
// bearing face, 9 nearer, lies at radius 21.
void TClamper::Add(const Real& x, const Real& y, const Real& ZHigh, const Real& R, Boolean Reverese,
                   Boolean U) const
{
  // The modeler is tested as well, since the insertion needs one, while the 2D methods test only
  // the control model.
  if (!U || !HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  const Real r = R + 1 + c9;
  const Real b = Reverese ? -90 : 90;
  const Real first = x < 0 ? 180 : 0;
  for (Integer i = 0; i < 3; ++i) {
    const Real p = (first + 120 * i) * TMathDef::C_PI / 180;
    const Real q = p + b * TMathDef::C_PI / 180;
    // The position is subtracted, so a clamp sits opposite the direction p and its x axis (cos p,
    // sin p) points back at the column: at p = 0 it stands at x - r and faces +x.
    AddDetailAxle(x - r * std::cos(p), y - r * std::sin(p), ZHigh, Id, 0, std::cos(p), std::sin(p), 0.0,
                  std::cos(q), std::sin(q), 0.0);
  }
}

void TClamper::dr3D(Integer) const
{
  // Order matters from here on: the extrusion makes the body that both later cuts work on, and
  // each cut needs its own sketch plane opened first.
  if (!HasModeler() || !drCreate3DNewPartPlane(Id, 0, true, zrapi::o3d_planeXOZ, 0.0))
    return;
  drPryzymRozr(0, 0, 0, 1, 0, false);
  drBaseExtrusion(dtBoth, etBlind, c16 / 2, 0.0, false);
  // everything outside the plan's outline goes
  drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  // The square lies far outside the outline, so the region between the two is what the cut
  // removes; 10 each way exceeds the section's 9.6 height.
  drRectAngle(-100, -100, 100, 100, 1);
  drPryzymPlan(0, 0, 0, 1, 2, false);
  drCutExtrusion(dtBoth, etBlind, 10.0, 0.0);
  // the slot through the flange and the leg, down to the leg's foot
  drPlaneEskis(zrapi::o3d_planeXOY, -c3p3, 0, Str());
  drPryzymPlan(0, 0, 0, 1, 1, false);
  drCutExtrusion(dtReverse, etBlind, c6p3, 0.0);
  drSet(Str(), ::DC("Прижим колонки"), ::DC("ПК-25-16"), P7K::tStandart);
  drSave3D(true, false);
}

// The plan is placed 50 below the section with the same x origin, so the two views line up.
void TClamper::dr2D() const
{
  StdPart::drDetailSheet(*this, 40, 0, [this] {
    drPryzymPlan(0, -50, 0, 1, 1, true);
    drPryzymRozr(0, 0, 0, 1, 1, true);
  });
}

void TClamper::Show(TGImage& GI, UInteger Color) const
{
  if (Design)
    GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
}

// The list of extra fields is empty because the sizes are constants; fromStream has to pass the
// same list to read the record back.
void TClamper::toStream(TKmfData& S) const { StdPart::WriteRecord(S, *this, {}); }

void TClamper::fromStream(TKmfData& S) { StdPart::ReadRecord(S, *this, {}); }
