// Private to the die model: the values of the die model that its document
// stream does not carry and a reset would lose.
#pragma once

#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"

namespace DieStream {

/// The values the block does not carry and a reset would lose (the
/// first-step stop's length and tooth height among them); kept aside
/// while a block is read, or while a design runs, and put back when the
/// block is refused or the design fails.
struct TNotStored {
  Boolean Phantom;
  Str Name;
  Real BuferUp, BuferDn;
  struct TSpring {
    Real Radius, WireRadius, Height;
    Boolean Design;
    Integer Code;
  } Up, Dn;
  Boolean Flags[6];
  Real StopLen, StopHeightCollar, StopReach;

  static TSpring Of(const TWiredSpring& W) { return {W.Radius, W.WireRadius, W.Height, W.Design, W.Code}; }
  static void Put(const TSpring& S, TWiredSpring& W)
  {
    W.Radius = S.Radius;
    W.WireRadius = S.WireRadius;
    W.Height = S.Height;
    W.Design = S.Design;
    W.Code = S.Code;
  }

  explicit TNotStored(const TDieCfg& C)
    : Phantom(C.Phantom), Name(C.NameDieCfgData), BuferUp(Bufer.UpThickness), BuferDn(Bufer.DnThickness),
      Up(Of(UpSpring)), Dn(Of(DnSpring)),
      Flags{vDnPuanson, vUpPuanson, vUpPress, vDnPress, vStepKnife, vTwoStepKnife},
      StopLen(LimitFirstStepCut.Len), StopHeightCollar(LimitFirstStepCut.HeightCollar),
      StopReach(LimitFirstStepCut.Reach)
  {
  }
  void PutBack(TDieCfg& C) const
  {
    C.Phantom = Phantom;
    C.NameDieCfgData = Name;
    Bufer.UpThickness = BuferUp;
    Bufer.DnThickness = BuferDn;
    Put(Up, UpSpring);
    Put(Dn, DnSpring);
    vDnPuanson = Flags[0];
    vUpPuanson = Flags[1];
    vUpPress = Flags[2];
    vDnPress = Flags[3];
    vStepKnife = Flags[4];
    vTwoStepKnife = Flags[5];
    LimitFirstStepCut.Len = StopLen;
    LimitFirstStepCut.HeightCollar = StopHeightCollar;
    LimitFirstStepCut.Reach = StopReach;
  }
};

}  // namespace DieStream
