// The product's control model: the table of details, file names,
// designations, the current detail, the builds of all details and the stream
// form of the project marking and signatures.
#include "Service/Modeler/drControlModel.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Core/TextBase.h"
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drModeler.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace {
// Answers questions about the product's details from a borrowed table indexed by detail code;
// lookups go through Entry, which turns a code outside the table into null and so into a neutral
// answer. SetDetails attaches the table first, then SetExistDet hands out the numbers that make
// details present and enter their file names and designations. Make2D and Make3D walk the same
// table and call the detail objects. Volumes recorded through BodySaved sit in one process-wide
// map under a mutex, and SetCurrent turns them into a mass when no model file gives one.
std::atomic<TTitleBlock*> TitleBlock{nullptr};
std::atomic<TControlModel*> Installed{nullptr};

/// The volumes of the bodies the 3D builds saved, by detail code.
struct TSavedVolumes {
  std::mutex Mutex;
  std::map<Integer, Real> Volume;
};
TSavedVolumes& SavedVolumes()
{
  // A function-local static is built once, on the first call, even when several threads arrive
  // together, so no volume can be recorded before the map exists.
  static TSavedVolumes volumes;
  return volumes;
}
}  // namespace

// Title block ------------------------------------------------------------------------------------

TTitleBlock* TStampParam::SetTitleBlock(TTitleBlock* Block) { return TitleBlock.exchange(Block); }

// The pointer is loaded once, so a SetTitleBlock call from elsewhere cannot switch blocks halfway
// through the cells. The cell is selected before its text is written, and an empty signature
// leaves its cell untouched.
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

void TStampParam::toStream(TKmfData& stream) const
{
  for (const Str* s : {&sPlant, &sDesign, &sChecked, &sTechChecked, &sNormoChecked, &sHasRatified})
    stream.Write(*s);
}

// The strings carry no tags, so the order here must stay the same as in toStream; a signature
// added to one list has to go at the same place in the other.
void TStampParam::fromStream(TKmfData& stream)
{
  for (Str* s : {&sPlant, &sDesign, &sChecked, &sTechChecked, &sNormoChecked, &sHasRatified})
    stream.Read(*s);
}

// Table of details --------------------------------------------------------------------------------

TControlModel::TServices TControlModel::Services;

// Fields are exchanged one by one; a field added to dcDetail must be added here too, or SetDetails
// would leave it behind at the old index.
void TControlModel::dcDetail::Swap(dcDetail& E)
{
  std::swap(Number, E.Number);
  std::swap(Name, E.Name);
  std::swap(Material, E.Material);
  std::swap(Shoroh, E.Shoroh);
  std::swap(Scale2, E.Scale2);
  std::swap(PD, E.PD);
  std::swap(DC, E.DC);
}

TControlModel::TControlModel(const Str& iStateName, const Str& iHelpName) : StateName(iStateName), HelpName(iHelpName)
{
}

// On entry Number holds the index where a row belongs. Numbers {2, 0, 1} become {0, 2, 1} after
// the swap for index 0, then {0, 1, 2} after the swap for index 1. A null table forces the count
// to 0, which keeps the loops here and in the builds from touching it.
void TControlModel::SetDetails(dcDetail* iDataDetail, Integer iCountDetail)
{
  DataDetail = iDataDetail;
  CountDetail = iDataDetail ? iCountDetail : 0;
  for (Integer i = 0; i < CountDetail; ++i)
    for (Integer j = 0; j < CountDetail; ++j)
      if (DataDetail[j].Number == i) {
        DataDetail[i].Swap(DataDetail[j]);
        // The number has done its work as an index and now means absent. A zeroed row cannot be
        // matched again, because only the first pass, i = 0, looks for 0.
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

void TControlModel::SetCodeDet(Integer Detail, const TBaseDetail& Code)
{
  if (dcDetail* e = Entry(Detail))
    e->DC = Code;
}

void TControlModel::SetCodeDet(Integer Detail, Integer ID, Integer Index, Integer Index2)
{
  SetCodeDet(Detail, TBaseDetail{ID, Index, Index2});
}

// The result is a reference, so the empty code must be a static object that outlives the call. For
// a code inside the table it refers to the live entry, and a later SetCodeDet shows through it.
const TBaseDetail& TControlModel::GetCodeDet(Integer Detail) const
{
  static const TBaseDetail none;
  const dcDetail* e = Entry(Detail);
  return e ? e->DC : none;
}

// Scans from index 0, so with duplicate numbers the lowest index wins. Asking for 0 finds the
// first absent entry.
Integer TControlModel::DetailByNumber(Integer NumberDet) const
{
  for (Integer i = 0; DataDetail && i < CountDetail; ++i)
    if (DataDetail[i].Number == NumberDet)
      return i;
  return -1;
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

// With a marking that translates to AB, number 12 and suffix 3, this gives "AB-12-3", and a
// standard part's catalogue name follows in brackets. Without a marking only the bracketed part
// can appear.
Str TControlModel::MarkingDet(Integer Detail, Integer Suffics) const
{
  Str marking;
  if (!NameMarking.Empty()) {
    marking = DC(NameMarking) + Str("-") + Str(NumberDet(Detail));
    if (Suffics != 0)
      marking = marking + Str("-") + Str(Suffics);
  }
  const TBaseDetail& code = GetCodeDet(Detail);
  if (code.ID != 0 && ABaseDetail.Active)
    marking = marking + Str(" ( ") + ABaseDetail.Name(code) + Str(" ) ");
  return marking;
}

Str TControlModel::NoteDet(Integer Detail) const
{
  const dcDetail* e = Entry(Detail);
  return e && ABaseDetail.Active ? ABaseDetail.Name(e->DC) : Str();
}

Integer TControlModel::TypeDet(Integer Detail, Integer Suffics) const { return 0; }

// The name uses the detail's number, not its index in the table, so renumbering a detail changes
// the files it refers to. Prefix P, number 12 and suffix 3 give "P12-3".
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

Str TControlModel::sfDetail2D(Integer Detail, Integer Suffics) const { return sfDetail(Detail, Suffics) + Str(".cdw"); }

// Presence is checked before DI is touched, so a refused call leaves the previous current detail
// intact. Each service pointer is tested because SetCurrent may run before the host binds them.
Boolean TControlModel::SetCurrent(TModeler3D& M, Integer Detail, Integer subDetail)
{
  if (!ExistDetail(Detail))
    return false;
  TDetailInfo& DI = M.R2->DI;
  DI.cDetail = Detail;
  DI.cSuffics = subDetail;
  DI.Weight = Services.MassOfFile ? Services.MassOfFile(sfDetail3D(Detail, subDetail)) : 0;
  // The fallback runs only when the file gave a mass of 0. The factor 1e-9 turns mm3 into m3:
  // 100000 mm3 at 7800 kg/m3 gives 0.78 kg. With no saved volume the mass stays 0.
  if (DI.Weight == 0 && Services.MaterialDensity)  // mm3 x kg/m3 -> kg
    DI.Weight = SavedVolume(Detail, subDetail) * Services.MaterialDensity(MaterialDet(Detail)) * 1e-9;
  // The name is asked for without a suffix because the suffix is appended below with no space,
  // unlike the form NameDet itself produces.
  DI.comment = NameDet(Detail, 0);
  DI.designation = DC(MarkingDet(Detail, subDetail));
  DI.fileName = prFileName + Str(NumberDet(Detail));
  if (subDetail != 0) {
    DI.fileName = DI.fileName + Str("-") + Str(subDetail);
    DI.comment = DI.comment + Str(subDetail);
  }
  DI.material = Services.MaterialName ? Services.MaterialName(MaterialDet(Detail)) : Str();
  // The corner is requested for format 0, orientation 1, whatever the detail. Without the service
  // it stays (0, 0), and the offsets below give (65, -70).
  Real left = 0, top = 0;
  if (Services.LeafLeftUp)
    Services.LeafLeftUp(0, 1, left, top);
  DI.Left = left + 65;
  DI.Top = top - 70;
  return true;
}

void TControlModel::BodySaved(Integer Detail, Integer Suffics, Real Volume)
{
  TSavedVolumes& v = SavedVolumes();
  std::lock_guard<std::mutex> lock(v.Mutex);
  v.Volume[TDetailCode(Detail, Suffics).Int()] = Volume;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::map<Integer, Real> TControlModel::SavedVolumeList()
{
  TSavedVolumes& v = SavedVolumes();
  std::lock_guard<std::mutex> lock(v.Mutex);
  return v.Volume;
}

// Searches with find rather than operator[], so asking for an unknown detail adds no entry that
// SavedVolumeList would then report.
Real TControlModel::SavedVolume(Integer Detail, Integer Suffics)
{
  TSavedVolumes& v = SavedVolumes();
  std::lock_guard<std::mutex> lock(v.Mutex);
  const auto at = v.Volume.find(TDetailCode(Detail, Suffics).Int());
  return at == v.Volume.end() ? 0 : at->second;
}

// Builds of all details ---------------------------------------------------------------------------

void TControlModel::Make2D(TModeler3D& M)
{
  M.SetOnlySizes2D(false);
  for (Integer i = CountDetail - 1; i >= 1; --i) {
    const dcDetail& e = DataDetail[i];
    if (e.Number == 0 || !e.PD)
      continue;
    try {
      e.PD->dr2D();
    } catch (...) {
      // One detail's failure does not stop the others.
    }
  }
}

void TControlModel::Make3D(TModeler3D& M, Integer fromDetail, Boolean NeedPhantom)
{
  // The clamp lets a caller pass a start index beyond the table. With an empty table the start is
  // at most -1 and nothing runs.
  for (Integer i = std::min(fromDetail, CountDetail - 1); i >= 1; --i) {
    const dcDetail& e = DataDetail[i];
    if (e.Number == 0 || !e.PD)
      continue;
    try {
      e.PD->dr3D(10);
    } catch (...) {
      // One detail's failure does not stop the others.
    }
  }
}

// Stream form -------------------------------------------------------------------------------------

void TControlModel::Write(TKmfData& stream) const
{
  stream.Write(NameMarking);
  SP.toStream(stream);
}

// Everything is read into copies and assigned only after the error check, so the marking and
// signatures change together or not at all. Below version 33 the copy of the marking is never read
// into and the current one is written back.
void TControlModel::Read(TKmfData& stream)
{
  Str marking = NameMarking;
  TStampParam sp = SP;
  if (stream.Version() > 32)
    stream.Read(marking);
  sp.fromStream(stream);
  if (stream.Error()) {  // a damaged block changes nothing
    ArrayDetail::StreamMessage(false);
    return;
  }
  NameMarking = marking;
  SP = sp;
}

void TControlModel::to(std::vector<Byte>& Result) const
{
  TKmfData stream;
  Write(stream);
  stream.to(Result);
}

void TControlModel::from(const std::vector<Byte>& Data)
{
  TKmfData stream;
  stream.from(Data);
  Read(stream);
}

// The control model in use ------------------------------------------------------------------------

namespace {
/// The control model answering before the product installs its own.
class TDefaultControlModel : public TControlModel
{
public:
  // The table is a member, so it is already constructed when this body attaches it. Its numbers
  // are all 0, which leaves code 0 as the only one that exists.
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

// Only the pointer is stored, so the model must outlive its use, or null must be set before it is
// destroyed.
void SetControlModel(TControlModel* Model) { Installed.store(Model); }
