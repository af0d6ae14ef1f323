// What the sheet tests of the die set share: a recorder whose sheets open
// the way the host's do, and the host-API modeler's drawing state put back
// after a test on the host.
#pragma once

#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/ModelerApi/drModelerAPI.h"

/// A recorder whose sheets open the way the host's do: only for a present
/// detail (and while Answer holds), which becomes the current one, with the
/// view origin moved.
class TSheetRecorder : public TRecordModeler
{
public:
  using TRecordModeler::drLeafStamp;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible) override
  {
    TRecordModeler::drLeafStamp(Detail, subDetail, x, y, Invisible);
    if (!Answer || !GetControlModel().ExistDetail(Detail))
      return false;
    R2->DI = TDetailInfo();
    R2->DI.cDetail = Detail;
    R2->DI.cSuffics = subDetail;
    R2->DI.Left += x;
    R2->DI.Top += y;
    return true;
  }
};

/// Puts the host-API modeler's drawing state back as a test found it: no
/// pending commands or capture, no local systems, no current object or
/// detail, the sizes-only flag cleared.
inline void ResetHostDrawingState()
{
  auto& R2 = *drApi::MA.R2;
  R2.APrevCommand.Clear();
  R2.AContour.Clear();
  while (R2.Transf2D.Level() > 0)
    R2.Transf2D.drDeleteMtr();
  R2.CurDrawingObject = nullptr;
  R2.DI = TDetailInfo();
  drApi::MA.SetOnlySizes2D(false);
}
