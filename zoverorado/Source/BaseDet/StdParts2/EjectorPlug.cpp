// The ejector plug.
#include "BaseDet/StdParts2/EjectorPlug.h"

#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

// Draws a bored, collared bushing from one closed half-profile that serves both the solid and the
// sheet. drOwn feeds the part's fields to dr2D_V1; style 0 yields the bare contour that dr3D
// revolves, style 1 the mirrored, hatched and dimensioned view for dr2D. The record methods store
// the same eight fields.
void TEjectorPlug::dr2D_V1(Real mx, Real my, Real ma, Real ms, Real r70, Real r68, Real r71, Real r66, Real r22,
                           Real x68, Real x9, Real x27, Real x59, Integer tl, Boolean isSize) const
{
  if (!HasModeler())
    return;
  constexpr Real K = 0.3;                       // depth of the undercut under the collar
  constexpr Real Lk = 3.0;                      // its length
  // For x9 = 20 the rise is about 0.35.
  const Real dy = x9 * 0.017455064928217585;  // the relief cone's rise: x9 tan 1 degree
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  M.drLine(-3, 0, x59 + 3, 0, 3);

  TContDrawing NC(M);
  // Runs along the outside to the working face and back through the bore to its first point, never
  // touching the axis, so revolving leaves the hole open. The cone is widest at its inner end:
  // with r66 8.1, r71 8 and x9 20 it goes from 8.1 at the face to about 8.45, then steps in to 8.
  // The counterbore's floor slopes over its last millimetre.
  NC.Make(0, r70,
          dP(x27, r70, dCVR(x27, r22 - K, x27 + Lk - K, r22 - K, x27 + Lk, r22, 0.25,
          dP(x59, r22, dPx(x59, r66, dCLL(x59 - x9, r66 + dy, x59 - x9, r71, 0.2,
          dPx(x59 - x9, r71, dPx(x68, r71, dPx(x68 - 1, r68, dPx(0, r68, dP(0, r70, nullptr)))))))))));
  NC.dr2D(tl);
  // A sketch for revolving must stay a single half without hatching.
  if (tl != 0)
    StdPart2::drMirrorHatch(M, NC, tl, 135, 5);
  if (!isSize)
    return;

  // Rounds radius differences to whole millimetres for the dimension offsets: r70 20 and r71 8
  // give -5 - 12 = -17.
  const auto nint = [](Real v) { return static_cast<Real>(TMathDef::Round(v)); };
  const auto rough = [&M](Real x, Real y, Real Angle, const char* Text) {
    M.drRough(x, y, Angle, zrNoProcessingType, Str(Text), Str(), Str());
  };
  rough(-17, -r71, 90, "0,4");
  M.drDimVL1(-2 * r71, -21 - x68, -5 - nint(r70 - r71), x68, -r71, x68, r71, Str("&02"), Str("H7"), Str());
  M.drDimVL1(-2 * r68, -32, -5 - nint(r70 - r68), 0, -r68, 0, r68, Str("&02"), Str("H14"), Str());
  M.drDimVL1(2 * r70, -54, -5, 0, -r70, 0, r70, Str("&02"), Str("h14"), Str());
  M.drDimHL(x68, 10, 0, 0, r70, x68, r71, Str(), Str(), Str("&03~0,2"));
  M.drDimHL(x27, -30, 10, 0, -r70, x27, -r70, Str(), Str("h6"), Str());
  M.drDimHL(2, -10, -8, x27, -r70, x27 + 2, -r22, Str(), Str(), Str());
  M.drDimHL(x9, -30, -1, x59 - x9, -r71, x59, -r22, Str(), Str(), Str("&03~0,1"));
  M.drDimHL(x59, -55, 0, 0, -r70, x59, -r22, Str(), Str("f9"), Str());
  M.drDimVL1(2 * r66, 41, -5 - r22 + r66, x59, r66, x59, -r66, Str("&02~"), Str("H12"), Str());
  M.drDimVL1(2 * r22, 54, -5, x59, r22, x59, -r22, Str("&02"), Str("n6"), Str());
  // the relief cone's angle and the radius at its inner end
  M.drDimApc(-91, -90, 14, 0, Str(), x59, -r66 - dy);
  M.drDimR(0.1, Str(), 75, 2 * r22 + 5, 5, 1, x59 - x9 + 0.1, 0.1 - r66, 1, 1, Str("R"), Str(), Str());
  rough(x59 - x9, -8 - r22, 0, "0,2");
  rough(x27, -14 - r70, 0, "1,6");
  rough(0, -49 - r70, 180, "0,8");
  rough(x59, -37 - r22, 0, "0,2");
  rough(x59 + 30, r22, 90, "0,8");
  rough(x59 + 36, r66, 270, "0,2");
}

void TEjectorPlug::drOwn(Integer tl, Boolean isSize) const
{
  // The arguments follow dr2D_V1's order, not the fields'; the body Radius comes fifth. The bore
  // at the working face is 0.1 larger in radius than the through bore.
  dr2D_V1(0, 0, 0, 1, CollarRadius, EC2Radius, ECRadius, ECRadius + 0.1, Radius, EC2Len, ConeLen, CollarHeight, Len,
          tl, isSize);
}

void TEjectorPlug::dr3D(Integer) const
{
  StdPart2::drRevolvedPart(*this, [this] { drOwn(0, false); });
}

void TEjectorPlug::dr2D() const
{
  StdPart::drDetailSheet(
      *this, 25, -2 * CollarRadius, [this] { drOwn(1, true); }, TDemStr[6], TDemStr[3], TDemStr[37], Str());
}

void TEjectorPlug::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, true,
                        {Radius, Len, ConeLen, CollarHeight, CollarRadius, ECRadius, EC2Radius, EC2Len});
}

void TEjectorPlug::fromStream(TKmfData& S)
{
  // The pointers must keep toStream's order, since the values carry no names here.
  StdPart2::ReadRecord(S, *this, true,
                       {&Radius, &Len, &ConeLen, &CollarHeight, &CollarRadius, &ECRadius, &EC2Radius, &EC2Len});
}
