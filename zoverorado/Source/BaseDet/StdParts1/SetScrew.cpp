// The set screw and the hexagon of a socket key.
#include "BaseDet/StdParts1/SetScrew.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/drNodeCont.h"

void TSetScrew::drHexAngle(const Real& S, Integer tl) const
{
  const Real s = S / 2;                           // across-flats half
  const Real a = s / TCommonGeometry::Cos30;      // corner radius
  const Real b = TCommonGeometry::Tan30 * s;      // half a side
  TContDrawing NC(Modeler());
  NC.Make(0, a, dP(s, b, dP(s, -b, dP(0, -a, dP(-s, -b, dP(-s, b, dP(0, a, nullptr)))))));
  NC.dr2D(tl);
}

void TSetScrew::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& sR,
                        const Real& R, const Real& L, const Real& K, const Real& iS, Integer tl, Boolean) const
{
  if (!HasModeler())
    return;
  const Real s = iS / 2;  // half the key size
  const Real F = 1;       // the end chamfer
  TModeler3D& M = Modeler();
  M.drMtr(mx, my, ma, mm);
  M.drLine(-3, 0, L + 3, 0, 3);
  TContDrawing NC(M);
  NC.Make(K, 0,
          dP(K - s * TCommonGeometry::Tan30, s,
             dPx(0, s,
                 dP(0, R,
                    dP(K - R + sR, R,
                       dCLL(K, sR, K + 2, sR, 0.1,
                            dPx(K + 2, sR,
                                dPx(L - F, sR,
                                    dP(L, sR - F, dPnm(K + 2, sR - F, dP(L, 0, dPt0(K, 0, nullptr))))))))))));
  NC.dr2D(tl);
  NC.dr2DMY(tl);
  M.drDeleteMtr();
}

void TSetScrew::toStream(TKmfData& Stream) const
{
  Stream.Write(static_cast<Byte>(Design ? 1 : 0));
  Stream.Write(Code);
  for (Real v : {r, R, L, K, S})
    Stream.Write(v);
}

void TSetScrew::fromStream(TKmfData& Stream)
{
  // the whole record or nothing, on a file stream as on a memory stream
  if (Stream.Error() || Stream.BytesLeft() < 1 + 4 + 5 * 8) {
    Stream.SetError();
    return;
  }
  Design = Stream.ReadBoolean();
  Code = Stream.ReadInteger();
  for (Real* v : {&r, &R, &L, &K, &S})
    *v = Stream.ReadReal();
}
