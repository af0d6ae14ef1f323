// The product's control model as the modeler layer reads it.
#include "Service/Modeler/drControlModel.h"

#include "Service/Core/Dictionary.h"
#include "Service/Modeler/drModeler.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<TTitleBlock*> TitleBlock{nullptr};
std::atomic<TControlModel*> Installed{nullptr};
}  // namespace

// Title block ------------------------------------------------------------------------------------

TTitleBlock* TStampParam::SetTitleBlock(TTitleBlock* Block) { return TitleBlock.exchange(Block); }

void TStampParam::dr2D() const
{
  TTitleBlock* block = TitleBlock.load();
  if (!block)
    return;
  const std::pair<const Str*, Integer> cells[] = {{&sPlant, 32},        {&sDesign, 110},       {&sChecked, 111},
                                                  {&sTechChecked, 112}, {&sNormoChecked, 114}, {&sHasRatified, 115}};
  for (const auto& [text, cell] : cells)
    if (!text->Empty()) {
      block->drColumnShtamp(cell);
      block->drStringObj(*text);
    }
}

// Table of details --------------------------------------------------------------------------------

TControlModel::TServices TControlModel::Services;

TControlModel::TControlModel(const Str& iStateName, const Str& iHelpName) : StateName(iStateName), HelpName(iHelpName)
{
}

void TControlModel::SetDetails(dcDetail* iDataDetail, Integer iCountDetail)
{
  DataDetail = iDataDetail;
  CountDetail = iDataDetail ? iCountDetail : 0;
  for (Integer i = 0; i < CountDetail; ++i)
    for (Integer j = 0; j < CountDetail; ++j)
      if (DataDetail[j].Number == i) {
        std::swap(DataDetail[i], DataDetail[j]);
        DataDetail[i].Number = 0;
        break;
      }
}

void TControlModel::SetExistDet(Integer Detail, Integer N)
{
  if (Entry(Detail))
    DataDetail[Detail].Number = N;
}

Boolean TControlModel::ExistDetail(Integer Detail) const
{
  const dcDetail* e = Entry(Detail);
  return Detail == 0 || (e && e->Number > 0);
}

Integer TControlModel::NumberDet(Integer Detail) const
{
  const dcDetail* e = Entry(Detail);
  return e ? e->Number : 0;
}

Integer TControlModel::MaterialDet(Integer Detail) const
{
  const dcDetail* e = Entry(Detail);
  return e ? e->Material : 0;
}

Str TControlModel::NameDet(Integer Detail, Integer Suffics) const
{
  const dcDetail* e = Entry(Detail);
  if (!e)
    return Str();
  Str name = DC(e->Name);
  if (Suffics != 0)
    name = name + Str(" ") + Str(Suffics);
  return name;
}

Str TControlModel::MarkingDet(Integer Detail, Integer Suffics) const
{
  if (NameMarking.Empty())
    return Str();
  Str marking = DC(NameMarking) + Str("-") + Str(NumberDet(Detail));
  if (Suffics != 0)
    marking = marking + Str("-") + Str(Suffics);
  return marking;
}

Str TControlModel::NoteDet(Integer Detail) const { return Str(); }

Integer TControlModel::TypeDet(Integer Detail, Integer Suffics) const { return 0; }

Str TControlModel::sfDetail(Integer Detail, Integer Suffics) const
{
  Str name = prFileName + Str(NumberDet(Detail));
  if (Suffics != 0)
    name = name + Str("-") + Str(Suffics);
  return name;
}

Str TControlModel::sfDetail3D(Integer Detail, Integer Suffics) const
{
  return sfDetail(Detail, Suffics) + Str(Detail == 0 ? ".a3d" : ".m3d");
}

Boolean TControlModel::SetCurrent(TModeler3D& M, Integer Detail, Integer subDetail)
{
  if (!ExistDetail(Detail))
    return false;
  TDetailInfo& DI = M.R2->DI;
  DI.cDetail = Detail;
  DI.cSuffics = subDetail;
  DI.Weight = Services.MassOfFile ? Services.MassOfFile(sfDetail3D(Detail, subDetail)) : 0;
  DI.comment = NameDet(Detail, 0);
  DI.designation = DC(MarkingDet(Detail, subDetail));
  DI.fileName = prFileName + Str(NumberDet(Detail));
  if (subDetail != 0) {
    DI.fileName = DI.fileName + Str("-") + Str(subDetail);
    DI.comment = DI.comment + Str(subDetail);
  }
  DI.material = Services.MaterialName ? Services.MaterialName(MaterialDet(Detail)) : Str();
  Real left = 0, top = 0;
  if (Services.LeafLeftUp)
    Services.LeafLeftUp(0, 1, left, top);
  DI.Left = left + 65;
  DI.Top = top - 70;
  return true;
}

// The control model in use ------------------------------------------------------------------------

namespace {
/// The control model answering before the product installs its own.
class TDefaultControlModel : public TControlModel
{
public:
  TDefaultControlModel() : TControlModel(Str(), Str()) { SetDetails(Table, kCount); }

private:
  static constexpr Integer kCount = 8;
  dcDetail Table[kCount];
};
}  // namespace

TControlModel& GetControlModel()
{
  if (TControlModel* m = Installed.load())
    return *m;
  static TDefaultControlModel model;
  return model;
}

void SetControlModel(TControlModel* Model) { Installed.store(Model); }
