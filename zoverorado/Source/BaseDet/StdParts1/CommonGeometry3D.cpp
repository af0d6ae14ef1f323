// The part files of the standard fasteners: the part opened under the
// caller's file name, the half-profile revolved, what is not of revolution
// cut, the designation given and the part saved.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include "BaseDet/StdParts1/SetScrew.h"
#include "Service/Core/Dictionary.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// A number of a designation in seven characters with the given decimals.
Str Fixed(const Real& Value, Integer Decimals) { return TString(Value, Decimals, true, 7); }

/// The whole millimetres of a size, without blanks or zeros in front.
Str Whole(const Real& Value) { return TString(static_cast<Integer>(Value)); }

}  // namespace

void TCommonGeometry::dr3D_ScrewGost11738(const Str& FileName, const Str& Name, const Str& Marking, const Real& d,
                                          const Real& D, const Real& S, const Real& K, const Real& t, const Real& L,
                                          const Real& sl, const Real& r1) const
{
  drCreate3D(true, true, FileName, Name, Marking);
  drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  // the head's top face at -K, its underside on the origin
  const TCommonGeometry Profile(&Modeler());
  Profile.dr2D_SocketHeadCapScrew_V1(-K, 0, 0, 1, d / 2, D / 2, S, K, t, L, sl, r1, 0, false);
  drBaseRotate(0, 360.0);
  drPlaneEskis(zrapi::o3d_planeXOY, K, 0, Str());
  const TSetScrew Key(0, &Modeler(), TConstruktor::Empty());
  Key.drHexAngle(S, 1);
  drCutExtrusion(dtReverse, etBlind, t, 0);
  drSet(Str("Болт 11738 М") + Fixed(d, 0) + Str("*") + Fixed(L, 1), Str("Болт "), Str(), P7K::tStandart);
  drSave3D(true, false);
}

void TCommonGeometry::drRing(const Str& FileName, const Str& Name, const Str& Marking, const Str& Word,
                             const Str& Mark, const Real& D, const Real& d, const Real& L, const Real& f) const
{
  drCreate3D(true, true, FileName, Name, Marking);
  drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  drLine(-3, 0, L + 3, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(0, d, dFsk(0, D, L - f, D, f, dFsk(L, D, L, d, f, dP(0, d, nullptr))));
  NC.dr2D(1);
  drBaseRotate(0, 360.0);
  drSet(Word + Fixed(D, 0) + Str("*") + Fixed(L, 1), Mark, Str(), P7K::tStandart);
  drSave3D(true, false);
}

void TCommonGeometry::dr3D_Shajba(const Str& FileName, const Str& Name, const Str& Marking, const Real& D,
                                  const Real& d, const Real& L, const Real& f) const
{
  drRing(FileName, Name, Marking, Str("Шайба "), Str("Шайба"), D, d, L, f);
}

void TCommonGeometry::dr3D_PlugGost(const Str& FileName, const Str& Name, const Str& Marking, const Real& D,
                                    const Real& d, const Real& L, const Real& f) const
{
  drRing(FileName, Name, Marking, Str("Втулка "), Str("Втулка"), D, d, L, f);
}

void TCommonGeometry::dr3D_PinGost(const Str& FileName, const Str& Name, const Str& Marking, const Real& D,
                                   const Real& L, const Real& f) const
{
  drCreate3D(true, true, FileName, Name, Marking);
  drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  const TCommonGeometry Profile(&Modeler());
  Profile.dr2D_Shtift_V1(0, 0, 0, 1, D / 2, L, 0, false, f);
  drBaseRotate(0, 360.0);
  drSet(Str("Штифт 11738 М") + Fixed(D, 0) + Str("*") + Fixed(L, 1), Str("Штифт"), Str(), P7K::tStandart);
  drSave3D(true, false);
}

void TCommonGeometry::dr3D_Nut(const Real& iMD, const Real& S, const Real& H, const Str& FName) const
{
  const Str word = ::DC("Гайка");
  drCreate3D(true, true, FName, word + Str(" M") + Whole(iMD), word);
  drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  dr2D_Nut_V1(0, 0, 0, 1, iMD, S, H, 0, false);
  drBaseRotate(0, 360.0);
  // everything between the hexagon and a square around it is cut away
  drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  dr2D_Nut_V3(0, 0, 0, 1, iMD, S, H, 0, false);
  drRectAngle(-2 * S, -2 * S, 2 * S, 2 * S, 1);
  drCutExtrusion(dtNormal, etBlind, 2 * iMD, 0);
  drSave3D(true, true);
}

void TCommonGeometry::dr3D_Washer(const Real& d, const Real& D, const Real& t, const Str& FName,
                                  Boolean IsGroove) const
{
  const Str word = ::DC("Шайба");
  drCreate3D(true, true, FName, word + Str("-") + Whole(t), word);
  drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  dr2D_Washer_V1(0, 0, 0, 1, d, D, t, 0, false);
  drBaseRotate(0, 360.0);
  // a plane outside the washer, and the split t wide through the ring
  drPlaneEskis(zrapi::o3d_planeXOZ, D, 0, Str());
  if (IsGroove) {
    TContDrawing NC(Modeler());
    NC.Make(0, 0, dP(t, t, dP(t, 0, dP(0, -t, dP(0, 0, nullptr)))));
    NC.dr2D(1);
    drCutExtrusion(dtNormal, etBlind, D, 0);
  }
  drSave3D(true, true);
}

void TCommonGeometry::dr3D_Screw(const Real& M, const Real& L, const Real& LM, const Real& S, const Real& H,
                                 const Str& FName) const
{
  const Str name = ::DC("Болт") + Str(" M") + Whole(M);
  drCreate3D(true, true, FName, name, name);
  drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  dr2D_Screw_V1(0, 0, 0, 1, M, L, LM, S, H, 0, false);
  drBaseRotate(0, 360.0);
  // the round head cut to a hexagon
  drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  dr2D_Nut_V3(0, 0, 0, 1, M, S, H, 0, false);
  drRectAngle(-2 * S, -2 * S, 2 * S, 2 * S, 1);
  drCutExtrusion(dtReverse, etBlind, 2 * M, 0);
  drSave3D(true, true);
}
