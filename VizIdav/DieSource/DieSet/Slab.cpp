// The records of the die-set plates in the die document.
#include "VizIdav/DieSource/DieSet/Slab.h"

#include "Service/Core/KmfData.h"
#include "Service/P7K/drModelerP7K.h"

void TSlab::toStream(TKmfData& S) const
{
  S << Code << Design << LD.x << LD.y << RU.x << RU.y << UpThickness << DnThickness;
}

void TSlab::fromStream(TKmfData& S)
{
  // Read into locals first: the object takes the record only when every
  // block of it arrived whole.
  Integer code = 0;
  Byte design = 0;
  Real v[6] = {};
  Boolean whole = S.BlockRead(reinterpret_cast<Byte*>(&code), sizeof code) == sizeof code;
  whole = whole && S.BlockRead(reinterpret_cast<Byte*>(&design), 1) == 1;
  for (Real& r : v)
    whole = whole && S.BlockRead(reinterpret_cast<Byte*>(&r), sizeof r) == sizeof r;
  if (!whole) {
    S.SetError();
    return;
  }
  Code = code;
  Design = design != 0;
  LD.x = v[0];
  LD.y = v[1];
  RU.x = v[2];
  RU.y = v[3];
  UpThickness = v[4];
  DnThickness = v[5];
}

void TSlab::BuildOne(Integer N) const
{
  switch (N) {
    case 1: SlabUp_dr3D(); break;
    case 2: SlabDn_dr3D(); break;
    case 3: dr3D_PuansonotrymachUp(); break;
    case 4: dr3D_PuansonotrymachDn(); break;
    case 5: dr3D_PlytkaDn(); break;
    case 6: dr3D_PlytkaUp(); break;
    default: break;
  }
}

void TSlab::dr3D(Integer NumberOfTread) const
{
  if (NumberOfTread == 0) {
    for (Integer n = 1; n <= 6; ++n)
      BuildOne(n);
    return;
  }
  if (NumberOfTread < 1 || NumberOfTread > 6 || !HasModeler())
    return;
  // The shared modeler is only read here: its registry seeds the private one.
  P7K::TModelerP7K own;
  own.R2->Let(Modeler().R2());
  const TSlab copy(*this, &own);
  copy.BuildOne(NumberOfTread);
}

void TSlabPress::toStream(TKmfData& S) const { S << Code << Design << LD.x << LD.y << RU.x << RU.y << Thickness; }

void TSlabPress::fromStream(TKmfData& S) { S >> Code >> Design >> LD.x >> LD.y >> RU.x >> RU.y >> Thickness; }

void TBufer::toStream(TKmfData& S) const { S << Code << Design; }

void TBufer::fromStream(TKmfData& S) { S >> Code >> Design; }
