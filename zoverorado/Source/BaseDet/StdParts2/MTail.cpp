// The shank and ejector rod: the record, the part file, the sheet and the
// assembly view.
#include "BaseDet/StdParts2/MTail.h"

#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drControlModel.h"

namespace {

/// The last stream version whose record ends after CollarRadius.
constexpr Integer ShortRecordVersion = 97;

}  // namespace

void TMTail::drShank(Real mx, Real my, Real ma, Real ms, Integer tl, Boolean isSize) const
{
  const Real key = 2 * Radius - 3;
  dr2D_V1(mx, my, ma, ms, CollarRadius, X90, X89, X88, R61, Radius, ThreadRadius, Len, ThreadLen, key, Y3, Y4, R98,
          R97, tl, isSize);
}

void TMTail::drRod(Real mx, Real my, Real ma, Real ms, Real s, Integer tl, Boolean isSize) const
{
  dr2D_EjectorRod_V1(mx, my, ma, ms, Radius, ThreadRadius, ThreadLen, X90, ThreadStep, s, Len, tl, isSize);
}

void TMTail::dr3D(Integer) const
{
  const Boolean rod = Code != 0;
  const auto profile = [this, rod] {
    if (rod)
      drRod(0, 0, 180, 1, 2 * CollarRadius, 0, false);
    else
      drShank(0, 0, 0, 1, 0, false);
  };
  // The plain shank lies between z = -ThreadLen and Len - ThreadLen, its
  // collar end face up; the rod, turned, between z = 0 and Len.
  const auto features = [this, rod] {
    if (!rod && std::fabs(R61) > TMathDef::metricPrecision) {
      // the cross hole, from the sketch tangent to the body through it
      drPlaneEskis(zrapi::o3d_planeYOZ, -Radius, 0, Str());
      drCircle(ThreadLen - Len + X88, 0, R61, 1);
      drCutExtrusion(dtNormal, etBlind, 2 * Radius, 0);
    }
    // the flats, from the plane of the collar end face into the collar
    const Real key = 2 * Radius - 3;
    drPlaneEskis(zrapi::o3d_planeXOY, Len - ThreadLen, 0, Str());
    dr2D_Hvostovyk_Vo(0, 0, 0, 1, CollarRadius, X90, X89, X88, R61, Radius, ThreadRadius, Len, ThreadLen, key, 1,
                      false);
    drCutExtrusion(rod ? dtNormal : dtReverse, etBlind, X89, 0);
  };
  StdPart2::drRevolvedPart(*this, profile, features);
}

void TMTail::dr2D() const
{
  StdPart::drDetailSheet(
      *this, 0, -Radius,
      [this] {
        if (Code != 0) {
          drRod(0, 0, 0, 1, CollarRadius, 1, true);
          return;
        }
        drShank(Len - ThreadLen, 0, 0, 1, 1, true);
        const Real key = 2 * Radius - 3;
        dr2D_V2(Len + 35 + CollarRadius, 0, 0, 1, CollarRadius, X90, X89, X88, R61, Radius, ThreadRadius, Len,
                ThreadLen, key, Y3, Y4, R98, R97, 1, true);
        const TCommonGeometry G(&Modeler());
        G.drCVR_dV(40, -80 - CollarRadius, 0, 4, 3, 0.3, 0.5, Str("A"), true);
      },
      TDemStr[19], TDemStr[1], Str(), Str());
}

void TMTail::dr2D_VZ(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer) const
{
  if (!HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  // both halves in style 1, whatever code the caller gives
  if (Code != 0)
    drRod(mx, my, 180, ms, 2 * CollarRadius, 31, true);
  else
    drShank(mx, my, ma, ms, 31, false);
}

void TMTail::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, true, {Radius, Len, ThreadLen, ThreadRadius, ThreadStep, CollarHeight, CollarRadius});
  if (S.Version() > ShortRecordVersion)
    for (Real v : {R61, X88, X89, X90, R97, R98, Y3, Y4})
      S.Write(v);
}

void TMTail::fromStream(TKmfData& S)
{
  if (S.Version() > ShortRecordVersion)
    StdPart2::ReadRecord(S, *this, true,
                         {&Radius, &Len, &ThreadLen, &ThreadRadius, &ThreadStep, &CollarHeight, &CollarRadius, &R61,
                          &X88, &X89, &X90, &R97, &R98, &Y3, &Y4});
  else
    StdPart2::ReadRecord(S, *this, true,
                         {&Radius, &Len, &ThreadLen, &ThreadRadius, &ThreadStep, &CollarHeight, &CollarRadius});
}
