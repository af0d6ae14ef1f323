// The host-API modeler's technical requirements: the block of the current
// sheet, placed against the sheet's right edge, its numbered lines, and the
// closing of the view and the sheet after them.
#include "Service/ModelerApi/drModelerAPI.h"

#include "Service/Modeler/drLeafSelector.h"
#include "Service/Modeler/drSheetLayout.h"

namespace drApi {

void TModelerApi::drOpenTDem()
{
  if (isOutput())
    return;
  TRegistryApi& r = *R3;
  zrapi::IDrawingDocumentPtr drawing{r.IDoc2D};
  Assign(r.TechnicalDemand, drawing ? drawing->GetTechnicalDemand() : nullptr);
  if (!r.TechnicalDemand)
    return;
  // The width of the selector's current size, whatever the sheet's own
  // format: the block is 175 wide and 100 high, 10 inside the right edge.
  const TLeafSelector& selector = TLeafSelector::Instance();
  const Integer i = selector.Format * 2 + selector.Orientation;
  const Real W = selector.ASize.ValidIndex(i) ? selector.ASize[i].x : 0;
  r.TechnicalDemand->SetBlocksGabarit(TSheetLayout::RequirementsCorners(W, 100));
  r.Text = r.TechnicalDemand->GetText();
}

void TModelerApi::drCloseTDem()
{
  if (isOutput() || !R3->TechnicalDemand)
    return;
  R3->TechnicalDemand->Update();
  R3->TechnicalDemand = nullptr;
  R3->Text = nullptr;
}

void TModelerApi::drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4)
{
  drCloseView();
  if (isOutput())
    return;
  if (!S1.Empty()) {
    drOpenTDem();
    // The texts bring their own blank after the number where one is wanted.
    drStringObj(S2.Empty() ? S1 : Str("1.") + S1);
    const Str* more[] = {&S2, &S3, &S4};
    for (int k = 0; k < 3; ++k)
      if (!more[k]->Empty())
        drStringObj(Str(k + 2, 1) + Str(".") + *more[k]);
    drCloseTDem();
  }
  drCloseLeaf();
}

}  // namespace drApi
