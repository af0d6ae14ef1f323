// The ejector-channel washer.
#include "BaseDet/StdParts2/WasherEjectorChannel.h"

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"

void TWasherEjectorChannel::dr2D_Shajba_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                           const Real& r60, const Real& x30, Integer tl, Boolean isSize) const
{
  // Besides the modeler, the control model must hold this Id; otherwise the routine leaves before
  // it draws or sets a frame.
  if (!HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  TModeler3D& M = Modeler();
  // The start is taken back by the height, so with mx = 0 and x30 = 6 the contour from 0 to 6 ends
  // exactly at the placement.
  const StdPart2::TFrame frame(M, mx - x30, my, ma, mm);
  M.drLine(-3, 0, x30 + 3, 0, 3);
  TContDrawing NC(M);
  NC.Make(0, 0, dP(0, r60, dP(x30, r60, dP(x30, 0, dPt0(0, 0, nullptr)))));
  NC.dr2D(tl);
  // The halves are drawn twice: once as visible lines, then again between drHatch and drEndObj,
  // where they bound the single hatch. A sketch (tl = 0) gets the closed half contour alone, which
  // is what dr3D revolves.
  if (tl != 0) {
    NC.dr2DMY(tl);
    M.drHatch(0, 135, 2);
    NC.dr2D(tl);
    NC.dr2DMY(tl);
    M.drEndObj();
  }
  if (isSize) {
    M.drDimHL(x30, 30, -1, 0, r60, x30, r60, Str(), Str("h9"), Str());
    M.drDimVL(2 * r60, 20, 1, x30, -r60, x30, r60, Str("&02"), Str("h14"), Str());
    M.drRough(0, r60 + 7, 180, zrNoProcessingType, Str("0,8"), Str(), Str());
    M.drRough(x30, r60 + 20, 0, zrNoProcessingType, Str("0,8"), Str(), Str());
  }
}

void TWasherEjectorChannel::dr3D(Integer) const
{
  StdPart2::drRevolvedPart(*this, [this] { dr2D_Shajba_V1(0, 0, 0, 1, Radius, Height, 0, false); });
}

void TWasherEjectorChannel::dr2D() const
{
  StdPart::drDetailSheet(
      *this, 20, -20 - Radius, [this] { dr2D_Shajba_V1(0, 0, 0, 1, Radius, Height, 1, true); }, TDemStr[4]);
}

// Height comes before Radius here and in fromStream, the reverse of the drawing routine's
// arguments.
void TWasherEjectorChannel::toStream(TKmfData& S) const { StdPart2::WriteRecord(S, *this, true, {Height, Radius}); }

void TWasherEjectorChannel::fromStream(TKmfData& S) { StdPart2::ReadRecord(S, *this, true, {&Height, &Radius}); }
