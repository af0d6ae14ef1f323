// The records of the die-set plates in the die document.
#include "VizIdav/DieSource/DieSet/Slab.h"

#include "Service/Core/KmfData.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieSet/DieSetSketches.h"
#include "VizIdav/DieSource/DieState/WholeRecord.h"

void TSlab::toStream(TKmfData& S) const
{
  // The values go out in the order fromStream reads them, so a change to one list needs the same
  // change in the other.
  S << Code << Design << LD.x << LD.y << RU.x << RU.y << UpThickness << DnThickness;
}

void TSlab::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  r.Read(Code).Read(Design).Read(LD.x).Read(LD.y).Read(RU.x).Read(RU.y).Read(UpThickness).Read(DnThickness);
  r.Commit();
}

// A seventh plate would need its case here, and also the loop bound and range check in dr3D and
// the count in CountTread3D.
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
  if (!HasModeler())
    return;
  if (NumberOfTread == 0) {
    for (Integer n = 1; n <= 6; ++n)
      BuildOne(n);
    return;
  }
  // Tested before a modeler is made, so 7 or -1 costs no kernel.
  if (NumberOfTread < 1 || NumberOfTread > 6)
    return;
  BuildOnOwnModeler(Modeler(), [&](TModeler3D& own) {
    // Bound to own, the copy's builder draws there while this object keeps its modeler.
    const TSlab copy(*this, &own);
    copy.BuildOne(NumberOfTread);
  });
}

// One thickness makes this record 4 + 1 + 5 * 8 = 45 bytes.
void TSlabPress::toStream(TKmfData& S) const { S << Code << Design << LD.x << LD.y << RU.x << RU.y << Thickness; }

void TSlabPress::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  r.Read(Code).Read(Design).Read(LD.x).Read(LD.y).Read(RU.x).Read(RU.y).Read(Thickness);
  r.Commit();
}

void TBufer::toStream(TKmfData& S) const { S << Code << Design; }

void TBufer::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  // Both thicknesses keep the values they had before the read.
  r.Read(Code).Read(Design);
  r.Commit();
}
