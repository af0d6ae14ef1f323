// The protective support: record, part file and sheet.
#include "BaseDet/StdParts2/ProtectSupport.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Mathemat.h"

// Stores the support's six sizes and builds both its part and its sheet from one profile drawn by
// TCommonGeometry: style 0 without dimensions to be revolved, style 1 with them on the sheet. The
// flats are cut afterwards, since they need the revolved body. Reading must list the sizes in the
// order of writing, as the record holds bare numbers.
void TProtectSupport::Show(TGImage&, UInteger) const {}

void TProtectSupport::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, true, {ThreadLen, Len, ThreadRadius, Radius, Key, LenToKey});
}

void TProtectSupport::fromStream(TKmfData& S)
{
  StdPart2::ReadRecord(S, *this, true, {&ThreadLen, &Len, &ThreadRadius, &Radius, &Key, &LenToKey});
}

void TProtectSupport::dr3D(Integer) const
{
  if (!HasModeler())
    return;
  const TCommonGeometry G(&Modeler());
  const Real f = EndChamfer;
  StdPart2::drRevolvedPart(
      *this,
      [&] { G.dr2D_LapkaZapobizna_V1(0, 0, 0, 1, Radius, ThreadRadius, Len, ThreadLen, LenToKey, Key, f, 0, false); },
      [&] {
        // The sketch lies on the plane y = Radius, its normal pointing away
        // from the stud: the cut runs back through the whole body.
        drPlaneEskis(zrapi::o3d_planeXOZ, Radius, 0, Str());
        // Puts the origin at the middle of the flats: with ThreadLen 20, Len 100 and LenToKey 30
        // it is x = -50, 30 from the free end at -80.
        G.dr2D_LapkaZapobizna_Vo(0, ThreadLen - Len + LenToKey, 0, 1, Radius, ThreadRadius, Len, ThreadLen,
                                 LenToKey, Key, f, 1, false);
        // From y = Radius a depth of 2 * Radius just reaches y = -Radius.
        drCutExtrusion(dtReverse, etBlind, 2 * Radius, 0);
      });
}

void TProtectSupport::dr2D() const
{
  if (!HasModeler())
    return;
  const Real n = static_cast<Real>(TMathDef::Round(Radius));
  StdPart::drDetailSheet(*this, Len - ThreadLen, -n, [this] {
    const TCommonGeometry G(&Modeler());
    const Real f = EndChamfer;
    G.dr2D_LapkaZapobizna_V1(0, 0, 0, 1, Radius, ThreadRadius, Len, ThreadLen, LenToKey, Key, f, 1, true);
    G.drCVR_dV(10, -35 - 2 * Radius, 0, 4, 3, 1, 0.5, Str("A"), true);
  });
}
