// Drawing sheets: layout sheets with their format and title block, the
// other-surfaces roughness sign, annotation symbols' texts and cells,
// associative views projected from model files, the extent of objects, the
// property manager, and their part of the document file's 2D block.
#include "platform/zrapi/drawing2d/SheetsImpl.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"

namespace zrapi::detail {

// Implements the drawing-sheet side of a document: sheets and title blocks, view projection,
// extents, kept properties, baseline dimensions and their storage. Contents2DObject owns most of
// the state and hands out small wrapper objects, which find their document through it and refuse
// changes once CutSheets has cleared the link. Mutating calls usually write a journal entry first,
// then check that the document is open, change the data and touch the document.
// ViewObject::Project turns a model into curves and records a stamp of it, which CheckModel later
// compares with the file. WriteSheets and ReadSheets must agree field by field.
bool KeepsProperties(DocumentTypeEnum type) {
  return type == zrDocumentPart || type == zrDocumentAssembly || type == zrDocumentDrawing;
}

// ---------------------------------------------------------------- sheets

LayoutSheetObject::LayoutSheetObject(std::shared_ptr<HostState> host, Contents2DObject* contents)
    : Object(std::move(host)), contents_(contents) {
  // Both helpers are made once with the sheet, so repeated GetFormat and GetStamp calls hand out
  // the same object until Cut drops it. Their settings live in the sheet's data_, which is also
  // what WriteSheets saves.
  format_ = Make<SheetFormatObject>(HostPtr(), this);
  stamp_ = Make<StampObject>(HostPtr(), this);
}

SheetFormatObject::SheetFormatObject(std::shared_ptr<HostState> host, LayoutSheetObject* sheet)
    : Object(std::move(host)), sheet_(sheet) {}

StampObject::StampObject(std::shared_ptr<HostState> host, LayoutSheetObject* sheet)
    : Object(std::move(host)), sheet_(sheet) {}

DocumentObject* LayoutSheetObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

// Guard for the calls on a sheet that change it or hand out its parts. The caller writes its
// journal entry first and passes the index here, so that a refused call is still journaled and
// marked as ignored. The plain getters skip this check and go on answering from data_ after the
// document has closed.
bool LayoutSheetObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "ignored (document closed)");
  return false;
}

// Takes the sheet out of its document. contents_ is cleared first, since OwnerDocument, and with
// it Live, depends on it. The cell texts must be detached before stamp_ is reset, because they are
// reached through the stamp.
void LayoutSheetObject::Cut() {
  contents_ = nullptr;
  if (stamp_)
    for (auto& [cell, text] : stamp_->texts_) text->Detach();
  // Held apart from the sheet, they still answer (and do nothing).
  format_.Reset();
  stamp_.Reset();
}

int LayoutSheetObject::GetLayoutStyleNumber() {
  Rec(Kind, "GetLayoutStyleNumber");
  return data_.Style;
}

// The journal entry is the argument of Live, so the call is recorded before it can be refused.
// Keep that order in new setters: record, check, store, touch.
void LayoutSheetObject::SetLayoutStyleNumber(int v) {
  if (!Live(Rec(Kind, "SetLayoutStyleNumber", {JournalNumber(v)}))) return;
  data_.Style = v;
  OwnerDocument()->Touch();
}

std::int64_t LayoutSheetObject::GetLayoutType() {
  Rec(Kind, "GetLayoutType");
  return data_.Type;
}

void LayoutSheetObject::SetLayoutType(std::int64_t v) {
  if (!Live(Rec(Kind, "SetLayoutType", {JournalNumber(static_cast<long long>(v))}))) return;
  data_.Type = v;
  OwnerDocument()->Touch();
}

ISheetFormatPtr LayoutSheetObject::GetFormat() {
  std::size_t e = Rec(Kind, "GetFormat");
  if (!Live(e) || Injected(e, Kind, "GetFormat") != FailMode::Pass) return nullptr;
  return ISheetFormatPtr(format_.Get());  // held until the document is cut off
}

IStampPtr LayoutSheetObject::GetStamp() {
  std::size_t e = Rec(Kind, "GetStamp");
  if (!Live(e) || Injected(e, Kind, "GetStamp") != FailMode::Pass) return nullptr;
  return IStampPtr(stamp_.Get());
}

bool LayoutSheetObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  OwnerDocument()->Touch();
  return true;
}

DocumentObject* SheetFormatObject::OwnerDocument() { return sheet_->OwnerDocument(); }

int SheetFormatObject::GetFormat() {
  Rec(Kind, "GetFormat");
  return sheet_->data_.Format;
}

void SheetFormatObject::SetFormat(int v) {
  std::size_t e = Rec(Kind, "SetFormat", {JournalNumber(v)});
  if (!sheet_->Live(e)) return;
  // Formats run from 0 to 4. ReadSheets fails a file whose format lies outside the same limits, so
  // widening the range here alone would produce drawings that cannot be read back.
  if (v < 0 || v > 4) {
    Result(e, "refused");
    return;
  }
  sheet_->data_.Format = v;
  OwnerDocument()->Touch();
}

int SheetFormatObject::GetFormatMultiplicity() {
  Rec(Kind, "GetFormatMultiplicity");
  return sheet_->data_.Multiplicity;
}

void SheetFormatObject::SetFormatMultiplicity(int v) {
  std::size_t e = Rec(Kind, "SetFormatMultiplicity", {JournalNumber(v)});
  if (!sheet_->Live(e)) return;
  // The multiplicity runs from 1 to 9, and ReadSheets checks the same limits when it loads a
  // sheet.
  if (v < 1 || v > 9) {
    Result(e, "refused");
    return;
  }
  sheet_->data_.Multiplicity = v;
  OwnerDocument()->Touch();
}

bool SheetFormatObject::GetVerticalOrientation() {
  Rec(Kind, "GetVerticalOrientation");
  return sheet_->data_.Vertical;
}

void SheetFormatObject::SetVerticalOrientation(bool v) {
  if (!sheet_->Live(Rec(Kind, "SetVerticalOrientation", {JournalBool(v)}))) return;
  sheet_->data_.Vertical = v;
  OwnerDocument()->Touch();
}

DocumentObject* StampObject::OwnerDocument() { return sheet_->OwnerDocument(); }

// Cells are created on demand. The content goes into the sheet's Cells map, which is saved, while
// texts_ keeps the object handed out, so a second call for the same cell returns the same text.
// Merely asking for cell 7 therefore adds an empty cell 7 to the sheet and to the next file
// written. Cell numbers start at 1.
ITextPtr StampObject::GetText(int cell) {
  std::size_t e = Rec(Kind, "GetText", {JournalNumber(cell)});
  if (!sheet_->Live(e) || Injected(e, Kind, "GetText") != FailMode::Pass) return nullptr;
  if (cell < 1) {
    Result(e, "none (no such cell)");
    return nullptr;
  }
  std::shared_ptr<TextData>& data = sheet_->data_.Cells[cell];
  if (!data) data = std::make_shared<TextData>();
  Ref<Text2DObject>& text = texts_[cell];
  if (!text) text = Make<Text2DObject>(HostPtr(), data, sheet_.Get());
  return ITextPtr(text.Get());
}

bool StampObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!sheet_->Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  ++sheet_->data_.StampUpdates;
  OwnerDocument()->Touch();
  return true;
}

DocumentObject* LayoutSheetsObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

int LayoutSheetsObject::GetCount() {
  Rec(Kind, "GetCount");
  return OwnerDocument() ? static_cast<int>(contents_->sheets_.size()) : 0;
}

ILayoutSheetPtr LayoutSheetsObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (!OwnerDocument() || index < 0 || index >= static_cast<int>(contents_->sheets_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return ILayoutSheetPtr(contents_->sheets_[index].Get());
}

// Appends a sheet with default settings at the end, so its index is the previous count: with two
// sheets present, the new one is item 2.
ILayoutSheetPtr LayoutSheetsObject::Add() {
  std::size_t e = Rec(Kind, "Add");
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  contents_->sheets_.push_back(Make<LayoutSheetObject>(HostPtr(), contents_));
  OwnerDocument()->Touch();
  Result(e, JournalObject(static_cast<ILayoutSheet*>(contents_->sheets_.back().Get())));
  return ILayoutSheetPtr(contents_->sheets_.back().Get());
}

// ------------------------------------------------- the other surfaces' sign

DocumentObject* SpecRoughObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

// Generates one setter from the property name P, the field F, the value type T and the journal
// formatter J. The setters change the field without touching the document; Update is what marks it
// changed. The getters below write no journal entry.
#define Z2_SPEC(P, F, T, J)                                      \
  void SpecRoughObject::Set##P(T v) {                            \
    std::size_t e = Rec(Kind, "Set" #P, {J(v)});                 \
    if (!OwnerDocument()) {                                      \
      Result(e, "ignored (document closed)");                    \
      return;                                                    \
    }                                                            \
    F = v;                                                       \
  }
Z2_SPEC(SignType, signType_, int, JournalNumber)
Z2_SPEC(Text, text_, const std::wstring&, JournalText)
Z2_SPEC(Shown, shown_, bool, JournalBool)
Z2_SPEC(AddSign, addSign_, bool, JournalBool)
#undef Z2_SPEC
int SpecRoughObject::GetSignType() { return signType_; }
std::wstring SpecRoughObject::GetText() { return text_; }
bool SpecRoughObject::GetShown() { return shown_; }
bool SpecRoughObject::GetAddSign() { return addSign_; }

bool SpecRoughObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!OwnerDocument() || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  ++updates_;
  OwnerDocument()->Touch();
  return true;
}

// ---------------------------------------------- technical requirements

TechnicalDemandObject::TechnicalDemandObject(std::shared_ptr<HostState> host, Contents2DObject* contents)
    : Object(std::move(host)), contents_(contents), text_(std::make_shared<TextData>()) {}

DocumentObject* TechnicalDemandObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

// The text object is made on the first GetText call, so there may be none to detach. text_ itself
// stays with the block.
void TechnicalDemandObject::Cut() {
  contents_ = nullptr;
  if (textObj_) textObj_->Detach();
}

// Takes either exactly four finite numbers or nothing: a list of another length, or one holding a
// NaN or an infinity, leaves the earlier corners as they were. The values are journaled before the
// check, so refused input can be seen there too.
bool TechnicalDemandObject::SetBlocksGabarit(const std::vector<double>& corners) {
  std::string list;
  for (double v : corners) {
    if (!list.empty()) list += ' ';
    list += JournalNumber(v);
  }
  std::size_t e = Rec(Kind, "SetBlocksGabarit", {list});
  if (!OwnerDocument()) {
    Result(e, "false (document closed)");
    return false;
  }
  if (corners.size() != 4 || !std::all_of(corners.begin(), corners.end(), [](double v) { return std::isfinite(v); })) {
    Result(e, "false (not four finite numbers)");
    return false;
  }
  gabarit_ = corners;
  OwnerDocument()->Touch();
  return true;
}

std::vector<double> TechnicalDemandObject::GetBlocksGabarit() {
  Rec(Kind, "GetBlocksGabarit");
  return gabarit_;
}

ITextPtr TechnicalDemandObject::GetText() {
  std::size_t e = Rec(Kind, "GetText");
  if (!OwnerDocument() || Injected(e, Kind, "GetText") != FailMode::Pass) {
    Result(e, "none");
    return nullptr;
  }
  // The text object is built around the shared text_, the same data that WriteSheets saves, and is
  // kept so that later calls return it again.
  if (!textObj_) textObj_ = Make<Text2DObject>(HostPtr(), text_, this);
  return ITextPtr(textObj_.Get());
}

bool TechnicalDemandObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!OwnerDocument() || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  ++updates_;
  OwnerDocument()->Touch();
  return true;
}

ITechnicalDemandPtr Contents2DObject::GetTechnicalDemand() {
  std::size_t e = Rec(Kind, "GetTechnicalDemand");
  if (!Doc() || !techDemand_ || Injected(e, Kind, "GetTechnicalDemand") != FailMode::Pass) {
    Result(e, "none");
    return nullptr;
  }
  return ITechnicalDemandPtr(techDemand_.Get());
}

// ------------------------------------------------------------ symbols

Text2DObject* Object2D::ExtraText(std::size_t i) {
  while (texts_.size() <= i) texts_.push_back(std::make_shared<TextData>());
  // Brings the objects level with the data: textObjs_[k] wraps texts_[k], and the current size of
  // textObjs_ is the index of the next text without an object. With three texts and one object,
  // the loop adds the objects for texts 1 and 2. AddColumn relies on this to rebuild the list
  // after clearing it.
  while (textObjs_.size() < texts_.size())
    textObjs_.push_back(Make<Text2DObject>(HostPtr(), texts_[textObjs_.size()], this));
  return textObjs_[i].Get();
}

ITextPtr Object2D::GetRoughText(int index) {
  std::size_t e = Rec(IRoughParams::Name, "GetRoughText", {JournalNumber(index)});
  // Indexes 0 to 2 are accepted. ExtraText fills the gaps, so asking for text 2 first also creates
  // empty texts 0 and 1.
  if (!Live(e) || index < 0 || index > 2) {
    Result(e, "none");
    return nullptr;
  }
  return ITextPtr(ExtraText(static_cast<std::size_t>(index)));
}

void Object2D::SetArrowType(int branch, int type) {
  std::size_t e = Rec(ITolerance::Name, "SetArrowType", {JournalNumber(branch), JournalNumber(type)});
  // Values per branch share the general number map under a composed key: branch 2 is kept as
  // "ArrowType2". GetArrowType must build the same key to find it, and BranchPosition works the
  // same way.
  if (Live(e)) num_["ArrowType" + std::to_string(branch)] = type;
}

void Object2D::SetBranchPosition(int branch, int position) {
  std::size_t e = Rec(ITolerance::Name, "SetBranchPosition", {JournalNumber(branch), JournalNumber(position)});
  if (Live(e)) num_["BranchPosition" + std::to_string(branch)] = position;
}

int Object2D::GetArrowType(int branch) {
  Rec(ITolerance::Name, "GetArrowType", {JournalNumber(branch)});
  return static_cast<int>(Num(("ArrowType" + std::to_string(branch)).c_str()));
}

int Object2D::GetBranchPosition(int branch) {
  Rec(ITolerance::Name, "GetBranchPosition", {JournalNumber(branch)});
  return static_cast<int>(Num(("BranchPosition" + std::to_string(branch)).c_str()));
}

ITablePtr Object2D::GetTable() {
  std::size_t e = Rec(IToleranceParam::Name, "GetTable");
  if (!Live(e)) return nullptr;
  // Without this first text the table would report no columns, and GetCell(0, 0) would find
  // nothing.
  if (texts_.empty()) ExtraText(0);  // a frame starts with one cell
  // The table is a fresh wrapper on each call. The columns are the symbol's own texts_, so tables
  // obtained separately show the same cells.
  return ITablePtr(Make<TableObject>(HostPtr(), this).Get());
}

DocumentObject* TableObject::OwnerDocument() { return frame_->OwnerDocument(); }

int TableObject::GetRowsCount() {
  Rec(Kind, "GetRowsCount");
  return 1;
}

int TableObject::GetColumnsCount() {
  Rec(Kind, "GetColumnsCount");
  return static_cast<int>(frame_->texts_.size());
}

// Inserts empty columns before the given index; -1 and the current count both mean at the end. For
// example, AddColumn(1, 2) on three columns gives five, and the old columns 1 and 2 become 3 and
// 4.
bool TableObject::AddColumn(int index, int count) {
  std::size_t e = Rec(Kind, "AddColumn", {JournalNumber(index), JournalNumber(count)});
  if (!OwnerDocument() || Injected(e, Kind, "AddColumn") != FailMode::Pass) return false;
  const int n = static_cast<int>(frame_->texts_.size());
  if (count < 1 || index < -1 || index > n) {
    Result(e, "false");
    return false;
  }
  const std::size_t at = index == -1 ? frame_->texts_.size() : static_cast<std::size_t>(index);
  for (int i = 0; i < count; ++i)
    frame_->texts_.insert(frame_->texts_.begin() + static_cast<std::ptrdiff_t>(at), std::make_shared<TextData>());
  // The text objects follow their columns.
  frame_->textObjs_.clear();
  OwnerDocument()->Touch();
  return true;
}

ITableCellPtr TableObject::GetCell(int row, int column) {
  std::size_t e = Rec(Kind, "GetCell", {JournalNumber(row), JournalNumber(column)});
  if (!OwnerDocument() || row != 0 || column < 0 || column >= static_cast<int>(frame_->texts_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return ITableCellPtr(Make<TableCellObject>(HostPtr(), frame_.Get(), column).Get());
}

DocumentObject* TableCellObject::OwnerDocument() { return frame_->OwnerDocument(); }

ITextPtr TableCellObject::GetText() {
  std::size_t e = Rec(Kind, "GetText");
  // The cell stores just its column number, so the bound is tested again here. After an insertion
  // to its left, the same cell object answers for whichever text now stands at that number.
  if (!OwnerDocument() || column_ >= static_cast<int>(frame_->texts_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return ITextPtr(frame_->ExtraText(static_cast<std::size_t>(column_)));
}

// ------------------------------------------------------- associative views

DocumentObject* ViewElementsObject::OwnerDocument() { return view_ ? view_->OwnerDocument() : nullptr; }

// The index is used unchecked, so callers must pass a valid position in elements_. Once the view
// is gone the answer is false.
bool ViewElementsObject::Get(int i, const char* name) {
  Rec(Kind, (std::string("Get") + name).c_str());
  return view_ && view_->elements_[static_cast<std::size_t>(i)];
}

void ViewElementsObject::Set(int i, const char* member, bool v) {
  std::size_t e = Rec(Kind, member, {JournalBool(v)});
  if (!OwnerDocument()) {
    Result(e, "ignored (document closed)");
    return;
  }
  view_->elements_[static_cast<std::size_t>(i)] = v;
  OwnerDocument()->Touch();
}

void ViewObject::SetSettings(int v) {
  if (Live(Rec(Kind, "SetSettings", {JournalNumber(v)}))) settings_ = v;
}

void ViewObject::SetSourceFileName(const std::wstring& v) {
  if (Live(Rec(IAssociationView::Name, "SetSourceFileName", {JournalText(v)}))) source_ = v;
}

void ViewObject::SetProjectionName(const std::wstring& v) {
  if (Live(Rec(IAssociationView::Name, "SetProjectionName", {JournalText(v)}))) projection_ = v;
}

// Takes a 4 x 4 matrix as sixteen finite values; anything else leaves the old one in place.
// Project reads elements 0 to 2 as the view's x direction in the model and elements 4 to 6 as its
// y direction. Storing the matrix does not project the view again.
void ViewObject::SetProjectionMatrix(const std::vector<double>& m) {
  std::vector<std::string> values;
  for (double d : m) values.push_back(JournalNumber(d));
  std::size_t e = Rec(IAssociationView::Name, "SetProjectionMatrix", std::move(values));
  if (!Live(e)) return;
  if (m.size() != 16 || !std::all_of(m.begin(), m.end(), [](double d) { return std::isfinite(d); })) {
    Result(e, "refused");
    return;
  }
  matrix_ = m;
}

std::vector<double> ViewObject::GetProjectionMatrix() {
  Rec(IAssociationView::Name, "GetProjectionMatrix");
  return matrix_;
}

void ViewObject::SetCutLine(IDrawingObject* cutLine) {
  std::size_t e = Rec(IAssociationView::Name, "SetCutLine", {JournalObject(cutLine)});
  if (!Live(e)) return;
  auto* line = NativeAs<Object2D>(cutLine);
  // The cut line must belong to the same document, because WriteSheets stores it as an index among
  // the drawing's objects and ReadSheets accepts only an object of cut-line type at that index.
  if (!line || line->Type() != zrDrCutLine || line->OwnerDocument() != OwnerDocument()) {
    Result(e, "refused (not a cut line of this sheet)");
    return;
  }
  cutLine_ = IDrawingObjectPtr(cutLine);
}

IDrawingObjectPtr ViewObject::GetCutLine() {
  Rec(IAssociationView::Name, "GetCutLine");
  return cutLine_;
}

IAssociationViewElementsPtr ViewObject::GetAssociationViewElements() {
  std::size_t e = Rec(IAssociationView::Name, "GetAssociationViewElements");
  if (!Live(e) || Injected(e, IAssociationView::Name, "GetAssociationViewElements") != FailMode::Pass) return nullptr;
  if (!elementsObj_) elementsObj_ = Make<ViewElementsObject>(HostPtr(), this);
  return IAssociationViewElementsPtr(elementsObj_.Get());
}

int ViewObject::GetCurveCount() {
  Rec(IAssociationView::Name, "GetCurveCount");
  return static_cast<int>(curves_.size());
}

std::vector<double> ViewObject::GetCurve(int index, bool& hidden) {
  Rec(IAssociationView::Name, "GetCurve", {JournalNumber(index)});
  // For an index out of range the result is empty and hidden keeps the value the caller gave it.
  if (index < 0 || index >= static_cast<int>(curves_.size())) return {};
  hidden = curves_[index].Hidden;
  return curves_[index].Points;
}

DrawingObjectTypeEnum ViewObject::GetDrawingObjectType() {
  Rec(IDrawingObject::Name, "GetDrawingObjectType");
  return zrDrView;
}
int ViewObject::GetLayer() {
  Rec(IDrawingObject::Name, "GetLayer");
  return 0;
}
bool ViewObject::IsCurve() {
  Rec(IDrawingObject::Name, "IsCurve");
  return false;
}
ICurve2DPtr ViewObject::GetCurve2D() {
  Rec(IDrawingObject::Name, "GetCurve2D");
  return nullptr;
}
IZelmarAPIObjectPtr ViewObject::GetParent() {
  Rec(IDrawingObject::Name, "GetParent");
  return nullptr;
}
bool ViewObject::Delete() {
  // Views stay with their sheet.
  Result(Rec(IDrawingObject::Name, "Delete"), "false (a view)");
  return false;
}
IParametricConstraintPtr ViewObject::NewConstraint() {
  Result(Rec(IDrawingObject::Name, "NewConstraint"), "none (a view)");
  return nullptr;
}
std::vector<IParametricConstraintPtr> ViewObject::GetConstraints() {
  Rec(IDrawingObject::Name, "GetConstraints");
  return {};
}

// Only an associative view of an open document has a core object. The view then answers for
// itself, and QueryCore gives out its association interface.
api_core::IBaseObject* ViewObject::BaseObject() {
  std::size_t e = Rec("zrapi", "GetBaseObjectFromZrAPI");
  if (OwnerDocument() && Associative()) return this;
  Result(e, "none");
  return nullptr;
}

void* ViewObject::QueryCore(int kind) {
  return kind == api_core::cokSelfAssociationView ? static_cast<api_core::ISelfAssociationView*>(this) : nullptr;
}

// Chooses the bodies the view shows: body ids within the component reached by path from the top
// part. An empty set brings back the whole model, whatever the path. Both are used at the next
// projection; the present curves are not changed here.
void ViewObject::SetThreads(const api_core::ThreadIdSet_t& threads, const ComponentPath& path) {
  std::vector<std::string> values;
  for (unsigned t : threads) values.push_back(JournalNumber(static_cast<double>(t)));
  for (const std::wstring& name : path) values.push_back(JournalText(name));
  if (!Live(Rec("ISelfAssociationView", "SetThreads", std::move(values)))) return;
  threads_ = threads;
  path_ = path;
  OwnerDocument()->Touch();
}

api_core::ThreadIdSet_t ViewObject::GetThreads() {
  Rec("ISelfAssociationView", "GetThreads");
  return threads_;
}

ComponentPath ViewObject::GetPath() {
  Rec("ISelfAssociationView", "GetPath");
  return path_;
}

namespace {

using Vec = std::array<double, 3>;

Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

/// The view's x and y model directions of a standard projection; false for
/// a name the host does not know.
bool StandardDirections(const std::wstring& name, Vec& x, Vec& y) {
  // The table gives unit vectors at right angles, so Cross(x, y) points at the viewer. For the
  // view along -Z, x = (1, 0, 0) and y = (0, 1, 0) give (0, 0, 1). A new row must keep this, since
  // Project builds section planes and directions from these vectors.
  const double s2 = std::sqrt(0.5), s3 = std::sqrt(1.0 / 3.0);
  struct Named {
    const wchar_t* Name;
    Vec X, Y;
  };
  static const Named table[] = {
      {L"#Спереди", {1, 0, 0}, {0, 0, 1}},   // along +Y
      {L"#Сзади", {-1, 0, 0}, {0, 0, 1}},    // along -Y
      {L"#Сверху", {1, 0, 0}, {0, 1, 0}},    // along -Z
      {L"#Снизу", {1, 0, 0}, {0, -1, 0}},    // along +Z
      {L"#Слева", {0, -1, 0}, {0, 0, 1}},    // along +X
      {L"#Справа", {0, 1, 0}, {0, 0, 1}},    // along -X
  };
  for (const Named& n : table)
    if (name == n.Name) {
      x = n.X, y = n.Y;
      return true;
    }
  // Here z points at the viewer and y follows from it: with z = (0.577, -0.577, 0.577) and x =
  // (0.707, 0.707, 0), y comes out as (-0.408, 0.408, 0.816), again of length 1.
  if (name == L"#Изометрия") {
    const Vec z{s3, -s3, s3};
    x = {s2, s2, 0};
    y = Cross(z, x);
    return true;
  }
  return false;
}

/// Every body of the part and its components. A component's bodies already
/// stand where its placement (and those above it) put them in the top
/// part's coordinates.
void CollectBodies(const PartObject& part, std::vector<PkProjectionBody>& out) {
  for (const auto& b : part.Bodies())
    if (b->SolidShape()) out.push_back({b->SolidShape(), PkMatrix3D()});
  // An excluded component is skipped together with everything below it, since the recursion does
  // not enter it.
  for (const auto& c : part.Components())
    if (!c->Excluded()) CollectBodies(*c, out);
}

/// Only the bodies `threads` of the component `path` below `top` (none when
/// the model has no such component).
void CollectShown(const PartObject& top, const ComponentPath& path, const api_core::ThreadIdSet_t& threads,
                  std::vector<PkProjectionBody>& out) {
  // Follows the path one name at a time from the top part, so an empty path means the top part's
  // own bodies. At each level the first component of that name that is not excluded is taken.
  const PartObject* part = &top;
  for (const std::wstring& name : path) {
    const PartObject* next = nullptr;
    for (const auto& c : part->Components())
      if (!c->Excluded() && c->InstanceName() == name) {
        next = c.Get();
        break;
      }
    if (!next) return;
    part = next;
  }
  // Body ids come from the feature tree. Without a tree, or for a body the tree has no record of,
  // there is no id to match and the body is left out. Components below the one found are not
  // searched.
  FeatureTree* tree = part->TreeIfAny();
  for (const auto& b : part->Bodies()) {
    ThreadRecord* t = tree ? tree->FindBody(b.Get()) : nullptr;
    if (b->SolidShape() && t && threads.count(t->Id)) out.push_back({b->SolidShape(), PkMatrix3D()});
  }
}

/// The size and modification time of a file; false when it is not there.
bool FileStamp(const std::filesystem::path& file, std::uint64_t& size, std::int64_t& time) {
  // The error_code overloads report a missing file through ec instead of throwing. If the second
  // query fails, size has already been overwritten, so callers must not use the outputs after
  // false.
  std::error_code ec;
  size = std::filesystem::file_size(file, ec);
  if (ec) return false;
  const auto t = std::filesystem::last_write_time(file, ec);
  if (ec) return false;
  time = static_cast<std::int64_t>(t.time_since_epoch().count());
  return true;
}

}  // namespace

// Sets outdated_ and missing_ afresh from the model file as it is on disk now. A missing file sets
// both flags. Otherwise the content stamps decide when one was recorded and the file's can be
// read, and size and time serve when not. A view that is not associative, or that has no recorded
// file, counts as up to date.
void ViewObject::CheckModel() {
  outdated_ = missing_ = false;
  if (!Associative() || stamp_.File.empty()) return;
  std::uint64_t size = 0;
  std::int64_t time = 0;
  const std::filesystem::path file = PathOf(stamp_.File);
  std::uint64_t content = 0;
  if (!FileStamp(file, size, time)) missing_ = outdated_ = true;
  // The model's bodies decide, not when its file was written: a model saved
  // again unchanged leaves its views up to date.
  else if (stamp_.Content && FileContentStamp(file, content)) outdated_ = content != stamp_.Content;
  else outdated_ = size != stamp_.Size || time != stamp_.Time;
}

bool ViewObject::GetOutdated() {
  Rec(Kind, "GetOutdated");
  return outdated_;
}

namespace {

/// The cutting planes of a section line with the points p (x, y pairs in
/// the cut view), whose first segment runs along (dx, dy) (unit): each
/// segment parallel to the first is a plane through it, with First's
/// normal; the segments between them only step from one plane to the next.
/// A line of one plane cuts everywhere; otherwise each plane keeps the
/// stretch of its own segment along the line, the first and the last
/// reaching on beyond the line's ends. Vx, Vy: the cut view's x and y in
/// the model.
std::vector<PkSectionPlane> SteppedPlanes(const std::vector<double>& p, double dx, double dy,
                                          const PkSectionPlane& First, const Vec& Vx, const Vec& Vy) {
  // One cutting segment: its first point in the cut view, and the stretch it covers measured along
  // the line's direction.
  struct Cut {
    double x, y, from, to;
  };
  std::vector<Cut> cuts;
  for (std::size_t i = 0; i + 3 < p.size(); i += 2) {
    const double sx = p[i + 2] - p[i], sy = p[i + 3] - p[i + 1];
    const double len = std::hypot(sx, sy);
    // The cross product divided by the length is the sine of the angle to the first segment, so
    // segments more than about a millionth of a radian off are taken as steps. The length test
    // comes first, so that a repeated point counts as no segment.
    if (len < 1e-9 || std::fabs(sx * dy - sy * dx) > 1e-6 * len) continue;  // a step, or no segment
    const double a = p[i] * dx + p[i + 1] * dy, b = p[i + 2] * dx + p[i + 3] * dy;
    cuts.push_back({p[i], p[i + 1], std::min(a, b), std::max(a, b)});
  }
  // With a single cutting segment First goes back unchanged, without from and to being narrowed,
  // so the plane is not cut off at the ends of the line.
  if (cuts.size() < 2) return {First};
  // A line may be drawn against its first direction in places, so the segments are put in order
  // along it before neighbours are joined.
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.from < b.from; });
  std::vector<PkSectionPlane> r;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    PkSectionPlane s = First;
    for (int j = 0; j < 3; ++j) (&s.origin.x)[j] = cuts[i].x * Vx[j] + cuts[i].y * Vy[j];
    // Neighbouring planes meet where the step between them stands.
    if (i > 0) s.from = (cuts[i - 1].to + cuts[i].from) / 2;
    // The limit lies halfway between the end of one stretch and the start of the next. For the
    // points (0,0), (10,0), (14,5), (20,5) the stretches are 0 to 10 and 14 to 20, and the slanted
    // step between them puts the limit at 12. The next plane gets the same value as its from, so
    // the two meet without a gap.
    if (i + 1 < cuts.size()) s.to = (cuts[i].to + cuts[i + 1].from) / 2;
    r.push_back(s);
  }
  return r;
}

}  // namespace

// Common way out for a projection that fails: it completes the journal entry, adds a record to the
// host's list and returns false for the caller to pass on. Project sets refused when the view's
// own settings rule the projection out, and leaves it false when the model or the projection
// failed.
bool ViewObject::Failed(std::size_t e, const std::string& why, bool refused) {
  Result(e, "false (" + why + ")");
  ViewUpdateFailure f;
  if (DocumentObject* doc = OwnerDocument()) f.Drawing = doc->Path();
  f.View = number_;
  f.Name = name_;
  f.Reason = why;
  f.Refused = refused;
  f.Reference = Reference();
  // The record is built before the lock is taken, so the mutex is held just for adding it to the
  // list shared on the host.
  std::lock_guard lock(Host().ViewFailuresMutex);
  Host().ViewFailures.push_back(std::move(f));
  return false;
}

// Makes the view's curves in stages: orientation, cutting planes for a section, the model, its
// bodies, then the lines. Failures leave through Failed before curves_ is cleared, so the last
// good projection stays on the sheet. The exception is a section whose cut line gives no usable
// view, which succeeds with no curves.
bool ViewObject::Project(std::size_t e) {
  DocumentObject* doc = OwnerDocument();
  Vec x{}, y{};
  if (type_ == vt_Arbitrary) {
    if (matrix_.size() != 16) {
      return Failed(e, "no orientation", true);
    }
    x = {matrix_[0], matrix_[1], matrix_[2]};
    y = {matrix_[4], matrix_[5], matrix_[6]};
  } else if (type_ == vt_Standart) {
    if (!StandardDirections(projection_, x, y)) {
      return Failed(e, "unknown projection " + JournalText(projection_), true);
    }
  }
  // A section takes its model, orientation and plane from the view its cut
  // line lies in; a cut line elsewhere gives a section without geometry.
  ViewObject* source = this;
  PkSectionPlane plane;
  std::vector<PkSectionPlane> planes;
  if (type_ == vt_Section) {
    auto* line = NativeAs<Object2D>(cutLine_.Get());
    // The box that holds the cut line leads to the view it was drawn in, and that view supplies
    // the model and the orientation.
    ViewObject* of = line && line->Box() ? line->Box()->view_ : nullptr;
    // A section of a section takes this way out too: it ends with no curves and reports success,
    // not a failure.
    if (!of || !of->Associative() || of->type_ == vt_Section) {
      curves_.clear();
      Result(e, "true (section without geometry)");
      return true;
    }
    source = of;
    if (of->type_ == vt_Arbitrary && of->matrix_.size() == 16) {
      x = {of->matrix_[0], of->matrix_[1], of->matrix_[2]};
      y = {of->matrix_[4], of->matrix_[5], of->matrix_[6]};
    } else if (!StandardDirections(of->projection_, x, y)) {
      return Failed(e, "the cut view has no orientation", true);
    }
    // A cut line with no point list is described by its two end points; otherwise the points are
    // x, y pairs. Either way p starts with the first segment, from which the direction is taken
    // below.
    std::vector<double> p = line->points_.empty()
                                ? std::vector<double>{line->Num("X1"), line->Num("Y1"), line->Num("X2"), line->Num("Y2")}
                                : line->points_;
    // The first segment in the cut view's own coordinates, then in the model.
    double dx = p[2] - p[0], dy = p[3] - p[1];
    const double len = std::hypot(dx, dy);
    if (len < 1e-9) {
      return Failed(e, "the cut line has no length", true);
    }
    dx /= len, dy /= len;
    // The arrows point to the left of the line unless its direction says
    // otherwise; the part on that side is kept.
    double nx = -dy, ny = dx;
    // For a line running right, (1, 0), the left normal is (0, 1). Direction 0 turns it round to
    // (0, -1), so the part below the line is kept.
    if (line->Num("Direction") == 0) nx = -nx, ny = -ny;
    for (int j = 0; j < 3; ++j) {
      (&plane.origin.x)[j] = p[0] * x[j] + p[1] * y[j];
      (&plane.normal.x)[j] = nx * x[j] + ny * y[j];
      (&plane.along.x)[j] = dx * x[j] + dy * y[j];
    }
    // The planes must be built here, while x and y are still the cut view's directions; further
    // down they are replaced by the section's own. As an example of the refusal below, stretches 0
    // to 10, 2 to 4 and 3 to 12 give the middle plane from = 6 and to = 3.5, which leaves it
    // nothing.
    planes = SteppedPlanes(p, dx, dy, plane, x, y);
    // Stretches of a stepped cut line that overlap along it leave a plane
    // with nothing of the line to cut (a line that runs back over itself):
    // refused before the model is read.
    for (const PkSectionPlane& s : planes)
      if (!(s.from < s.to)) return Failed(e, "the cut line runs back over itself: its stretches overlap along it", true);
    // The section is seen as the arrows look, towards the kept side, and
    // keeps the sheet's up: the cut view's up where the cut crosses it (a
    // vertical cut stands as a side view), else the side that faced the cut
    // view's viewer (a horizontal cut in a top view shows the part upright).
    const Vec n{plane.normal.x, plane.normal.y, plane.normal.z};
    // The up vector is y with its part along n removed and scaled back to length 1. For n = (0.8,
    // 0.6) in the cut view this gives (-0.6, 0.8). When n runs along y nothing is left to scale,
    // so that case takes the viewer's side instead.
    const double upAlong = -ny;  // y of the cut view less its part along n
    Vec up{};
    if (std::fabs(nx) > 1e-9)
      for (int j = 0; j < 3; ++j) up[j] = (y[j] + upAlong * (nx * x[j] + ny * y[j])) / std::sqrt(1 - ny * ny);
    else
      up = Cross(x, y);
    // In a front view, a cut line drawn upwards has the left normal -X. With up = Z this gives x =
    // (0, 1, 0), the same directions as the standard view along -X. y must be assigned after up
    // has been worked out, since up is computed from the old y.
    x = Cross(n, up);
    y = up;
  }
  std::filesystem::path path = ResolveInside(doc->Folder(), source->source_);
  // A model that is not open is read from its file; read for an earlier
  // view and kept, while the file is as it was then (the same bodies, so
  // that the kernel layer gives the lines it made from them again).
  Ref<DocumentObject> loaded;
  bool kept = false;
  const PartObject* top = nullptr;
  std::uint64_t content = 0;
  // An open model is preferred to its file, so the view shows the model as it stands in memory.
  // The content stamp is then taken from that document too, to match the bodies that were
  // projected.
  if (DocumentObject* open = Host().App && !path.empty() ? Host().App->FindOpen(path) : nullptr; open && open->Top()) {
    top = open->Top();
    content = open->ContentStamp();
  } else if (!path.empty()) {
    loaded = Host().App ? Host().App->ModelForViews(path, kept) : LoadDocument(HostPtr(), path, false);
    if (loaded) top = loaded->Top();
    // The stamp is taken from the file when it can be read, since CheckModel compares against the
    // file. The loaded document's own stamp is the fallback.
    if (top && !FileContentStamp(path, content)) content = loaded->ContentStamp();
  }
  // A kept model belongs to the application, so the local reference is given up and the Detach
  // calls below pass it by. top stays usable because the application still holds the document.
  if (kept) loaded.Reset();  // the application lets it go
  if (!top) {
    // The old curves stay: a drawing whose model went away still shows it.
    if (loaded) loaded->Detach();
    // Refreshes the flags, so that a view whose file has disappeared is reported as missing and
    // not merely as failed.
    CheckModel();
    return Failed(e, "the model cannot be read: " + JournalText(Host().ErrorText), false);
  }
  ModelStamp stamp{WidePath(path)};
  // The file is stamped before the projection starts. If it cannot be stamped, an empty stamp is
  // stored further down, and CheckModel then treats the view as having nothing to compare.
  const bool stamped = FileStamp(path, stamp.Size, stamp.Time);
  stamp.Content = content;
  // A view given bodies shows only those.
  std::vector<PkProjectionBody> bodies;
  if (source->threads_.empty())
    CollectBodies(*top, bodies);
  else
    CollectShown(*top, source->path_, source->threads_, bodies);
  std::vector<PkProjectedLine> lines;
  // A test fails the projection itself with the rule ("IView", "Project").
  const bool injected = Host().Fail.Check(Kind, "Project") != FailMode::Pass;
  const PkResultType res =
      injected ? rt_NotSupported
               : ProjectBodies(bodies, PkVector3D(x[0], x[1], x[2]), PkVector3D(y[0], y[1], y[2]), planes, 0.05,
                               lines, HostWorkers());
  // A model loaded for this view alone is let go only now, since the projection works on the
  // shapes of its bodies.
  if (loaded) loaded->Detach();
  // An empty result counts as success: a model without bodies gives a view of no curves, and the
  // old ones are cleared.
  if (res != rt_Success && res != rt_Empty)  // the old curves stay
    return Failed(e, "the projection failed: " + (injected ? std::string("injected") : PkLastFailure()), false);
  curves_.clear();
  // Curves, stamp and flags change together from here on, so the stamp always describes the model
  // the curves came from.
  stamp_ = stamped ? stamp : ModelStamp{};
  outdated_ = missing_ = false;
  for (const PkProjectedLine& l : lines) {
    ProjectedCurve c;
    c.Hidden = l.hidden;
    c.Section = l.section;
    c.Smooth = l.smooth;
    // Points are stored flat as x, y pairs, so a line of three points becomes six numbers.
    // ReadSheets rejects an odd count.
    for (const PkCartPoint& p : l.points) c.Points.insert(c.Points.end(), {p.x, p.y});
    curves_.push_back(std::move(c));
  }
  doc->Touch();
  Result(e, "true (" + std::to_string(curves_.size()) + " curves)");
  return true;
}

// --------------------------------------------------------- the contents

void Contents2DObject::MakeSheets() {
  sheetsObj_ = Make<LayoutSheetsObject>(HostPtr(), this);
  keeper_ = Make<KeeperObject>(HostPtr(), this);
  // The sheet, the roughness sign and the technical requirements exist in drawings alone. Other
  // documents still get the sheet list and the property keeper, and QuerySheets decides by
  // document type whether to hand them out.
  if (doc_->Type() == zrDocumentDrawing) {
    sheets_.push_back(Make<LayoutSheetObject>(HostPtr(), this));
    specRough_ = Make<SpecRoughObject>(HostPtr(), this);
    techDemand_ = Make<TechnicalDemandObject>(HostPtr(), this);
  }
}

// Cuts the objects that may outlive the document. Callers can still hold them, so each loses its
// pointer back before the lists are cleared; otherwise that pointer would dangle. The dimensions
// also drop the model objects they refer to.
void Contents2DObject::CutSheets() {
  for (auto& [part, dims] : lineDims_)
    for (auto& d : dims) {
      d->part_ = nullptr;
      d->objects_.clear();
    }
  lineDims_.clear();
  for (auto& s : sheets_) s->Cut();
  sheets_.clear();
  if (sheetsObj_) sheetsObj_->contents_ = nullptr;
  if (specRough_) specRough_->contents_ = nullptr;
  if (techDemand_) techDemand_->Cut();
  if (keeper_) keeper_->contents_ = nullptr;
}

void* Contents2DObject::QuerySheets(IID id) {
  if (!Doc()) return nullptr;
  if (id == ILayoutSheets::Iid && Is2D(doc_->Type())) return sheetsObj_->QueryInterface(id);
  if (id == IPropertyKeeper::Iid && KeepsProperties(doc_->Type())) return keeper_->QueryInterface(id);
  return nullptr;
}

ISpecRoughPtr Contents2DObject::GetSpecRough() {
  std::size_t e = Rec(Kind, "GetSpecRough");
  if (!Doc() || !specRough_ || Injected(e, Kind, "GetSpecRough") != FailMode::Pass) {
    Result(e, "none");
    return nullptr;
  }
  return ISpecRoughPtr(specRough_.Get());
}

namespace {

struct Extent {
  // Starts turned inside out, with X1 at plus infinity and X2 at minus infinity, so the first
  // point sets all four limits. Adding (3, 4) gives 3, 4, 3, 4. A NaN coordinate changes nothing,
  // because the comparisons in min and max fail for it.
  double X1 = std::numeric_limits<double>::infinity(), Y1 = X1, X2 = -X1, Y2 = -X1;
  void Add(double x, double y) {
    X1 = std::min(X1, x), Y1 = std::min(Y1, y), X2 = std::max(X2, x), Y2 = std::max(Y2, y);
  }
  bool Empty() const { return !(X1 <= X2); }
};

/// What the picture draws of the object (its lines, arrowheads and texts);
/// an object it draws nothing of counts by its own points.
void AddObject(Object2D* o, Extent& ext) {
  if (o->Deleted()) return;
  DrawnBox box = EmptyBox();
  AddDrawn(o, box);
  // A box whose left edge is not past its right one has had something drawn into it; its two
  // corners are then enough for the extent.
  if (box[0] <= box[2]) {
    ext.Add(box[0], box[1]);
    ext.Add(box[2], box[3]);
    return;
  }
  // Only coordinate pairs that are both present in the number map count. Reading an absent one
  // would bring in a point the object does not have.
  std::vector<double> p;
  for (auto [a, b] : {std::pair{"X", "Y"}, {"X1", "Y1"}, {"X2", "Y2"}, {"X0", "Y0"}, {"Xt", "Yt"}, {"X3", "Y3"},
                      {"TextX", "TextY"}})
    if (o->num_.count(a) && o->num_.count(b)) p.insert(p.end(), {o->Num(a), o->Num(b)});
  // Sheet converts each pair in place to sheet coordinates. Both lists must pass through it before
  // they are added, or an object inside a view would be measured in the view's own coordinates.
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) o->Sheet(p[i], p[i + 1]);
  std::vector<double> q = o->points_;
  q.insert(q.end(), o->branches_.begin(), o->branches_.end());
  for (std::size_t i = 0; i + 1 < q.size(); i += 2) {
    o->Sheet(q[i], q[i + 1]);
    p.insert(p.end(), {q[i], q[i + 1]});
  }
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) ext.Add(p[i], p[i + 1]);
}

/// What the picture draws of the view: its curves with their hatching and
/// caption, and the objects in it.
void AddView(ViewObject* v, Extent& ext) {
  DrawnBox box = EmptyBox();
  AddDrawn(*v, box);
  if (box[0] <= box[2]) {
    ext.Add(box[0], box[1]);
    ext.Add(box[2], box[3]);
  }
}

}  // namespace

// Gives the smallest box round the listed objects and views. Entries of other documents or other
// kinds are passed over without an error. When nothing contributes, the result is false and the
// four outputs keep the caller's values.
bool Contents2DObject::GetObjectsGabarit(const TVOfKAO& objects, double& x1, double& y1, double& x2, double& y2) {
  std::size_t e = Rec(Kind, "GetObjectsGabarit", {JournalObjects(objects)});
  if (!Doc() || Injected(e, Kind, "GetObjectsGabarit") != FailMode::Pass) return false;
  Extent ext;
  for (const auto& o : objects) {
    if (auto* v = NativeAs<ViewObject>(o.Get()); v && v->contents_ == this) AddView(v, ext);
    else if (auto* d = NativeAs<Object2D>(o.Get()); d && d->OwnerDocument() == doc_) AddObject(d, ext);
  }
  if (ext.Empty()) {
    Result(e, "false (no extent)");
    return false;
  }
  x1 = ext.X1, y1 = ext.Y1, x2 = ext.X2, y2 = ext.Y2;
  Result(e, "true (" + JournalNumber(x1) + ", " + JournalNumber(y1) + ", " + JournalNumber(x2) + ", " +
                JournalNumber(y2) + ")");
  return true;
}

// ----------------------------------------------------------- properties

DocumentObject* KeeperObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

std::wstring KeeperObject::GetMaterial() {
  Rec(Kind, "GetMaterial");
  return contents_ ? contents_->material_ : std::wstring();
}

std::wstring KeeperObject::GetMaterialLocation() {
  Rec(Kind, "GetMaterialLocation");
  return contents_ ? contents_->materialLocation_ : std::wstring();
}

double KeeperObject::GetDensity() {
  Rec(Kind, "GetDensity");
  return contents_ ? contents_->density_ : 0;
}

// Two properties are known: 9, which Apply stores as the material, and 10, which it stores as the
// density. Each call returns a new property object that knows nothing of earlier ones, so its
// values have to be set before Apply.
IPropertyPtr PropertyMngObject::GetProperty(int id) {
  std::size_t e = Rec(Kind, "GetProperty", {JournalNumber(id)});
  if (Injected(e, Kind, "GetProperty") != FailMode::Pass) return nullptr;
  if (id != 9 && id != 10) {
    Result(e, "none (unknown property)");
    return nullptr;
  }
  return IPropertyPtr(Make<PropertyObject>(HostPtr(), id).Get());
}

// The setters on a property object only collect values in it; no document is changed until Apply.
void PropertyObject::SetTexts(const std::vector<std::wstring>& texts) {
  std::vector<std::string> values;
  for (const auto& t : texts) values.push_back(JournalText(t));
  Rec(Kind, "SetTexts", std::move(values));
  texts_ = texts;
}

void PropertyObject::SetText(const std::wstring& text) {
  Rec(Kind, "SetText", {JournalText(text)});
  text_ = text;
}

void PropertyObject::SetNumbers(const std::vector<double>& numbers) {
  std::vector<std::string> values;
  for (double d : numbers) values.push_back(JournalNumber(d));
  Rec(Kind, "SetNumbers", std::move(values));
  numbers_ = numbers;
}

// Writes the collected values to the document that is active at this moment, not to one chosen
// when the property was obtained. A closed document, or one of a type that keeps no properties,
// gives false.
bool PropertyObject::Apply() {
  std::size_t e = Rec(Kind, "Apply");
  if (Injected(e, Kind, "Apply") != FailMode::Pass) return false;
  DocumentObject* doc = Host().App ? Host().App->Active() : nullptr;
  if (!doc || doc->Closed() || !KeepsProperties(doc->Type())) {
    Result(e, "false (no document keeps it)");
    return false;
  }
  Contents2DObject& keeper = doc->Contents2D();
  if (id_ == 9) {
    if (texts_.empty()) {
      Result(e, "false (no material)");
      return false;
    }
    // The first text is the material and the single text set with SetText is its location. Further
    // texts are ignored, and a location never set is stored as empty.
    keeper.material_ = texts_.front();
    keeper.materialLocation_ = text_;
  } else {
    // The comparison is written as a negation so that NaN fails it along with zero and negative
    // values; isfinite then rejects infinity. ReadSheets makes the same test on the stored
    // density.
    if (numbers_.empty() || !(numbers_.front() > 0) || !std::isfinite(numbers_.front())) {
      Result(e, "false (no density)");
      return false;
    }
    keeper.density_ = numbers_.front();
    // The density of a model document is its part's.
    if (PartObject* top = doc->Top()) {
      top->SetDensity(keeper.density_);
      top->Update();
    }
  }
  doc->Touch();
  return true;
}

// ----------------------------------------------------------- the file

namespace {

// Writes the count of lines, then for each line its count of items and their strings and heights.
// A null text is written as zero lines, so it reads back as an empty text.
void WriteText(Writer& w, const TextData* t) {
  w.U32(t ? static_cast<std::uint32_t>(t->Lines.size()) : 0);
  if (!t) return;
  for (auto& line : t->Lines) {
    w.U32(static_cast<std::uint32_t>(line.size()));
    for (auto& it : line) {
      w.Text(it.Str);
      w.F64(it.Height);
    }
  }
}

// Appends to t, so the caller must pass an empty text or clear it first. The sizes given to Count
// match the least bytes of a record: 4 for a line, which is at least its item count, and 12 for an
// item, a 4-byte string length and an 8-byte height.
void ReadText(Reader& r, TextData& t) {
  std::uint32_t lines = r.Count(4, "text lines");
  for (std::uint32_t k = 0; k < lines; ++k) {
    auto& line = t.Lines.emplace_back();
    std::uint32_t items = r.Count(12, "text items");
    for (std::uint32_t j = 0; j < items; ++j) {
      TextData::Item it;
      it.Str = r.Text();
      it.Height = r.Coordinate("a text height");
      line.push_back(std::move(it));
    }
  }
}

// Stands for no cut line where an object index is expected, so no real object may have this index.
constexpr std::uint32_t kNoObject = 0xFFFFFFFFu;

}  // namespace

// After the attributes: the sheets (style, type, format, multiplicity,
// orientation, completed edits, the title block's cells), the other-surfaces
// roughness sign, the material and density kept, per view its settings,
// model file, projection, matrix, cut line (object index), display elements
// and projected curves, then the further texts of symbols (object index,
// texts), then the technical-requirements block (its corners, text and
// completed edits) of a drawing.
void Contents2DObject::WriteSheets(Writer& w, const std::vector<ViewObject*>& views,
                                   const std::map<const void*, std::uint32_t>& index) const {
  const std::filesystem::path folder = doc_ ? doc_->Folder() : std::filesystem::path();
  w.U32(static_cast<std::uint32_t>(sheets_.size()));
  for (const auto& s : sheets_) {
    // Any field added here moves everything after it. New data belongs at the very end of the
    // block, where ReadSheets can tell by the bytes left whether the file has it.
    const SheetData& d = s->data_;
    w.I32(d.Style);
    w.U64(static_cast<std::uint64_t>(d.Type));
    w.I32(d.Format);
    w.I32(d.Multiplicity);
    w.Bool(d.Vertical);
    w.U32(static_cast<std::uint32_t>(d.StampUpdates));
    w.U32(static_cast<std::uint32_t>(d.Cells.size()));
    for (const auto& [cell, text] : d.Cells) {
      w.I32(cell);
      WriteText(w, text.get());
    }
  }
  w.Bool(static_cast<bool>(specRough_));
  if (specRough_) {
    w.I32(specRough_->signType_);
    w.Text(specRough_->text_);
    w.Bool(specRough_->shown_);
    w.Bool(specRough_->addSign_);
    w.U32(static_cast<std::uint32_t>(specRough_->updates_));
  }
  w.Text(material_);
  w.Text(materialLocation_);
  w.F64(density_);
  w.U32(static_cast<std::uint32_t>(views.size()));
  for (ViewObject* v : views) {
    w.I32(v->settings_);
    w.Text(StoredFile(v->source_, folder));
    w.Text(v->projection_);
    w.U32(static_cast<std::uint32_t>(v->matrix_.size()));
    for (double d : v->matrix_) w.F64(d);
    // The map is keyed by the address of the Object2D itself, so the interface pointer must be
    // turned into that native pointer first; an interface address need not be equal to it.
    auto it = index.find(NativeAs<Object2D>(v->cutLine_.Get()));
    w.U32(it == index.end() ? kNoObject : it->second);
    for (bool b : v->elements_) w.Bool(b);
    w.U32(static_cast<std::uint32_t>(v->curves_.size()));
    for (const ProjectedCurve& c : v->curves_) {
      w.Bool(c.Hidden);
      w.U32(static_cast<std::uint32_t>(c.Points.size()));
      for (double d : c.Points) w.F64(d);
    }
  }
  std::vector<std::pair<std::uint32_t, const Object2D*>> symbols;
  for (const auto& [o, i] : index)
    if (!static_cast<const Object2D*>(o)->texts_.empty()) symbols.emplace_back(i, static_cast<const Object2D*>(o));
  // The map runs in the order of addresses, which differs from run to run. Sorting by object index
  // makes the same drawing give the same bytes.
  std::sort(symbols.begin(), symbols.end());
  w.U32(static_cast<std::uint32_t>(symbols.size()));
  for (const auto& [i, o] : symbols) {
    w.U32(i);
    w.U32(static_cast<std::uint32_t>(o->texts_.size()));
    for (const auto& t : o->texts_) WriteText(w, t.get());
  }
  // The bodies each view shows and their component (files before these
  // end here).
  for (ViewObject* v : views) {
    w.U32(static_cast<std::uint32_t>(v->threads_.size()));
    for (unsigned t : v->threads_) w.U32(t);
    w.U32(static_cast<std::uint32_t>(v->path_.size()));
    for (const std::wstring& name : v->path_) w.Text(name);
  }
  // Technical requirements (files before them end here).
  w.Bool(static_cast<bool>(techDemand_));
  if (techDemand_) {
    w.U32(static_cast<std::uint32_t>(techDemand_->gabarit_.size()));
    for (double d : techDemand_->gabarit_) w.F64(d);
    WriteText(w, techDemand_->text_.get());
    w.U32(static_cast<std::uint32_t>(techDemand_->updates_));
  }
  // Per view the kind of each curve (1 section outline, 2 tangent edge) and
  // the model file as it was projected (files before these end here).
  for (ViewObject* v : views) {
    w.U32(static_cast<std::uint32_t>(v->curves_.size()));
    for (const ProjectedCurve& c : v->curves_) w.U8(static_cast<std::uint8_t>((c.Section ? 1 : 0) | (c.Smooth ? 2 : 0)));
    w.Text(StoredFile(v->stamp_.File, folder));
    w.U64(v->stamp_.Size);
    w.U64(static_cast<std::uint64_t>(v->stamp_.Time));
  }
  // Per view the model's content stamp as projected (files before these
  // end here).
  for (ViewObject* v : views) w.U64(v->stamp_.Content);
}

// Reads what WriteSheets wrote, in the same order. views and all must be the objects just read
// from the same file, in file order, because cut lines and symbol texts refer to them by position.
// The views and objects must still be empty, since curves, body ids, paths and texts are added to
// what is there.
void Contents2DObject::ReadSheets(Reader& r, const std::vector<ViewObject*>& views, const std::vector<Object2D*>& all) {
  const std::filesystem::path folder = doc_ ? doc_->Folder() : std::filesystem::path();
  // A new drawing already has the sheet made by MakeSheets. It is cut and dropped, so that the
  // sheets in the file replace it and do not follow it.
  for (auto& s : sheets_) s->Cut();
  sheets_.clear();
  // 29 is the size of a sheet without cells: 4 style, 8 type, 4 format, 4 multiplicity, 1
  // orientation, 4 edits and 4 for the cell count.
  std::uint32_t ns = r.Count(29, "sheets");
  for (std::uint32_t i = 0; i < ns; ++i) {
    // Listed at once, so that a damaged file cuts it off with the others.
    sheets_.push_back(Make<LayoutSheetObject>(HostPtr(), this));
    SheetData& d = sheets_.back()->data_;
    d.Style = r.I32();
    d.Type = static_cast<std::int64_t>(r.U64());
    d.Format = r.I32();
    d.Multiplicity = r.I32();
    if (d.Format < 0 || d.Format > 4 || d.Multiplicity < 1 || d.Multiplicity > 9)
      r.Fail("a sheet of format " + std::to_string(d.Format) + " that cannot be");
    d.Vertical = r.Bool();
    d.StampUpdates = static_cast<int>(r.U32());
    std::uint32_t nc = r.Count(8, "title-block cells");
    for (std::uint32_t k = 0; k < nc; ++k) {
      int cell = r.I32();
      // WriteSheets takes the cells from a map, so a number that appears twice cannot come from it
      // and is treated as damage, like a number below 1.
      if (cell < 1 || d.Cells.count(cell)) r.Fail("a title-block cell that cannot be");
      auto text = std::make_shared<TextData>();
      ReadText(r, *text);
      d.Cells[cell] = text;
    }
  }
  if (r.Bool()) {
    if (!specRough_) specRough_ = Make<SpecRoughObject>(HostPtr(), this);
    specRough_->signType_ = r.I32();
    specRough_->text_ = r.Text();
    specRough_->shown_ = r.Bool();
    specRough_->addSign_ = r.Bool();
    specRough_->updates_ = static_cast<int>(r.U32());
  }
  material_ = r.Text();
  materialLocation_ = r.Text();
  density_ = r.F64();
  if (!(density_ > 0) || !std::isfinite(density_)) r.Fail("a density that is not positive");
  // The views themselves are read elsewhere; this count ties their associations to them. With
  // unequal counts the values would land on the wrong views.
  if (r.U32() != views.size()) r.Fail("the views' associations do not match the views");
  for (ViewObject* v : views) {
    v->settings_ = r.I32();
    v->source_ = LoadedFile(r.Text(), folder);
    v->projection_ = r.Text();
    v->matrix_.resize(r.Count(8, "matrix values"));
    for (double& d : v->matrix_)
      d = r.Coordinate("a matrix value");
    // An empty matrix is valid and means none was set; otherwise there must be sixteen values, the
    // same rule as in SetProjectionMatrix.
    if (!v->matrix_.empty() && v->matrix_.size() != 16) r.Fail("a matrix that is not 4 x 4");
    std::uint32_t cut = r.U32();
    if (cut != kNoObject) {
      // The bound is tested before the type, so an index past the end is never used on the list.
      if (cut >= all.size() || all[cut]->Type() != zrDrCutLine) r.Fail("a view's cut line that is not there");
      v->cutLine_ = IDrawingObjectPtr(static_cast<IDrawingObject*>(all[cut]));
    }
    for (bool& b : v->elements_) b = r.Bool();
    std::uint32_t nc = r.Count(5, "projected curves");
    for (std::uint32_t k = 0; k < nc; ++k) {
      ProjectedCurve c;
      c.Hidden = r.Bool();
      c.Points.resize(r.Count(8, "curve points"));
      if (c.Points.size() % 2) r.Fail("an odd count of coordinates");
      for (double& d : c.Points)
        d = r.Coordinate("a curve point");
      v->curves_.push_back(std::move(c));
    }
  }
  std::uint32_t nt = r.Count(8, "symbols with texts");
  for (std::uint32_t k = 0; k < nt; ++k) {
    std::uint32_t i = r.U32();
    if (i >= all.size()) r.Fail("texts of a drawing object that is not there");
    Object2D* o = all[i];
    std::uint32_t n = r.Count(4, "symbol texts");
    for (std::uint32_t j = 0; j < n; ++j) {
      o->texts_.push_back(std::make_shared<TextData>());
      ReadText(r, *o->texts_.back());
    }
  }
  // From here on each block is optional, since older files stop earlier. A block is read whole or
  // not at all, and the blocks must stay in this order, because the remaining bytes do not say
  // which block they belong to.
  if (r.Left())
    for (ViewObject* v : views) {
      std::uint32_t nt = r.Count(4, "shown bodies");
      for (std::uint32_t k = 0; k < nt; ++k)
        if (!v->threads_.insert(r.U32()).second) r.Fail("a shown body listed twice");
      std::uint32_t np = r.Count(4, "component path names");
      for (std::uint32_t k = 0; k < np; ++k) v->path_.push_back(r.Text());
    }
  // Files written before technical requirements were kept end here.
  if (r.Left() && r.Bool()) {
    // Only a drawing has the block object, made in MakeSheets, so for another type there is
    // nothing to read the block into.
    if (!techDemand_) r.Fail("a technical-requirements block in a document that has none");
    TechnicalDemandObject& t = *techDemand_;
    t.gabarit_.resize(r.Count(8, "corner values"));
    if (!t.gabarit_.empty() && t.gabarit_.size() != 4) r.Fail("a technical-requirements block without its four corners");
    for (double& d : t.gabarit_)
      d = r.Coordinate("a corner value");
    // The text is emptied and refilled in place and not replaced, because the text object handed
    // out by GetText is built on this same shared data.
    t.text_->Lines.clear();
    ReadText(r, *t.text_);
    t.updates_ = static_cast<int>(r.U32());
  }
  if (r.Left())
    for (ViewObject* v : views) {
      // The kinds come in a separate list, after the curves already read, so the counts must agree
      // for kind k to belong to curve k.
      if (r.U32() != v->curves_.size()) r.Fail("the kinds of a view's curves do not match its curves");
      for (ProjectedCurve& c : v->curves_) {
        const std::uint8_t kind = r.U8();
        if (kind > 3) r.Fail("a curve of a kind that cannot be");
        // The kind is two bits: 0 is a plain line, 1 a section outline, 2 a tangent edge and 3
        // both, which is why values above 3 are rejected.
        c.Section = kind & 1, c.Smooth = kind & 2;
      }
      v->stamp_.File = LoadedFile(r.Text(), folder);
      v->stamp_.Size = r.U64();
      v->stamp_.Time = static_cast<std::int64_t>(r.U64());
    }
  if (r.Left())
    for (ViewObject* v : views) v->stamp_.Content = r.U64();
  // The check waits until all optional blocks are read, because it needs the file name, size, time
  // and content stamp together. Without a content stamp it falls back to size and time.
  for (ViewObject* v : views) v->CheckModel();
}

// ---------------------------------------------------- baseline dimensions

void* PartAuxObject::QueryInterface(IID id) {
  if (id != ILineDimensions3D::Iid) return Object::QueryInterface(id);
  if (!OwnerDocument() || !part_) return nullptr;
  // A new list object is made for each query. The dimensions themselves are kept in the document's
  // contents under the part, so lists obtained separately show the same ones.
  return Make<LineDimensionsObject>(HostPtr(), part_)->QueryInterface(id);
}

DocumentObject* BaseLineDimObject::OwnerDocument() { return part_ ? part_->OwnerDocument() : nullptr; }

bool BaseLineDimObject::GetHidden() {
  Rec(IBaseLineDimension3D::Name, "GetHidden");
  return hidden_;
}

// Like the position and the name, this changes the dimension without touching the document; a
// later Update does that.
void BaseLineDimObject::SetHidden(bool hidden) {
  Rec(IBaseLineDimension3D::Name, "SetHidden", {JournalBool(hidden)});
  hidden_ = hidden;
}

double BaseLineDimObject::GetPosition() {
  Rec(IBaseLineDimension3D::Name, "GetPosition");
  return position_;
}

void BaseLineDimObject::SetPosition(double position) {
  std::size_t e = Rec(IBaseLineDimension3D::Name, "SetPosition", {JournalNumber(position)});
  if (!std::isfinite(position)) {
    Result(e, "refused");
    return;
  }
  position_ = position;
}

zrObj3dTypeEnum BaseLineDimObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_baselineDimension3D;
}

std::wstring BaseLineDimObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return name_;
}

void BaseLineDimObject::SetName(const std::wstring& name) {
  Rec(IModelObject::Name, "SetName", {JournalText(name)});
  name_ = name;
}

bool BaseLineDimObject::Update() {
  std::size_t e = Rec(IBaseLineDimension3D::Name, "Update");
  if (!OwnerDocument() || Injected(e, IBaseLineDimension3D::Name, "Update") != FailMode::Pass) return false;
  // A dimension measures between two objects, so Update fails until SetObjects has given it its
  // pair. One just returned by Add has none yet.
  if (objects_.size() != 2) {
    Result(e, "false (no objects)");
    return false;
  }
  ++updates_;
  OwnerDocument()->Touch();
  return true;
}

IPartPtr BaseLineDimObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return OwnerDocument() ? IPartPtr(static_cast<IPart*>(part_)) : nullptr;
}

DocumentObject* LineDimensionsObject::OwnerDocument() { return part_ ? part_->OwnerDocument() : nullptr; }

// Finds the dimensions of this part in the document, or null once the part or document is gone.
// Looking up a part with no dimensions yet creates an empty list for it, so callers need only test
// for null.
std::vector<Ref<BaseLineDimObject>>* LineDimensionsObject::List() {
  DocumentObject* doc = OwnerDocument();
  return doc ? &doc->Contents2D().lineDims_[part_] : nullptr;
}

int LineDimensionsObject::GetCount() {
  Rec(Kind, "GetCount");
  auto* list = List();
  return list ? static_cast<int>(list->size()) : 0;
}

IBaseLineDimension3DPtr LineDimensionsObject::Add(zrObj3dTypeEnum type) {
  std::size_t e = Rec(Kind, "Add", {JournalNumber(static_cast<int>(type))});
  auto* list = List();
  if (!list || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  if (type != o3d_baselineDimension3D) {
    Result(e, "none (not a baseline dimension)");
    return nullptr;
  }
  list->push_back(Make<BaseLineDimObject>(HostPtr(), part_));
  Result(e, JournalObject(static_cast<IModelObject*>(list->back().Get())));
  return IBaseLineDimension3DPtr(list->back().Get());
}

bool LineDimensionsObject::SetObjects(IBaseLineDimension3D* dimension, IModelObject* first, IModelObject* second) {
  std::size_t e = Rec(Kind, "SetObjects", {JournalObject(dimension), JournalObject(first), JournalObject(second)});
  auto* dim = NativeAs<BaseLineDimObject>(dimension);
  DocumentObject* doc = OwnerDocument();
  // The dimension must be of the same part as this list, and the document must own both objects; a
  // mixed pair is refused and the earlier one kept.
  if (!doc || !dim || dim->part_ != part_ || !first || !second || !doc->Owns(first) || !doc->Owns(second)) {
    Result(e, "false");
    return false;
  }
  // Replaces any earlier pair. The document is not touched here, so Update has to follow.
  dim->objects_ = {IZelmarAPIObjectPtr::Query(first), IZelmarAPIObjectPtr::Query(second)};
  return true;
}

TVOfKAO LineDimensionsObject::GetObjects(int index) {
  Rec(Kind, "GetObjects", {JournalNumber(index)});
  auto* list = List();
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return {};
  return (*list)[index]->objects_;
}

// ----------------------------------------------------------- application

IPropertyMngPtr ApplicationObject::GetPropertyMng(int kind) {
  std::size_t e = Rec(Kind, "GetPropertyMng", {JournalNumber(kind)});
  if (Injected(e, Kind, "GetPropertyMng") != FailMode::Pass) return nullptr;
  // Kind 1 is the only manager there is; other kinds are journaled as none.
  if (kind != 1) {
    Result(e, "none");
    return nullptr;
  }
  return IPropertyMngPtr(Make<PropertyMngObject>(HostPtr()).Get());
}

}  // namespace zrapi::detail

namespace zrapi {

namespace {

// Gives the number and, when there is one, the name in brackets, such as "view 3 (A)".
std::string ViewLabel(const detail::ViewObject& v) {
  std::string s = "view " + std::to_string(v.number_);
  if (!v.name_.empty()) s += " (" + ToUtf8(v.name_) + ")";
  return s;
}

std::string ModelName(const detail::ViewObject& v) {
  return detail::PathOf(v.stamp_.File).filename().string();
}

detail::Contents2DObject* ContentsOf(IZrUnknown* document) {
  IDrawingDocumentPtr d = IDrawingDocumentPtr::Query(document);
  return detail::NativeAs<detail::Contents2DObject>(d.Get());
}

}  // namespace

// Lists the views flagged as out of date, one line each, or gives an empty string when there are
// none or the object is not a drawing document. It goes by the flags from the last check and does
// not look at the files again.
std::string OutdatedViewsReport(IZrUnknown* document) {
  detail::Contents2DObject* contents = ContentsOf(document);
  std::string r;
  if (!contents) return r;
  for (const auto& v : contents->views_)
    if (v->made_ && v->outdated_)
      r += ViewLabel(*v) + ": the model " + ModelName(*v) +
           (v->missing_ ? " is missing; the old projection stays\n" : " changed; out of date\n");
  return r;
}

// Projects the flagged views again and returns one line for each. ok is set to false when a
// projection fails and is never set to true, so the caller must initialise it. A missing model
// gives a warning but leaves ok alone, since the old projection is kept on purpose.
std::string UpdateOutdatedViews(IZrUnknown* document, bool& ok) {
  detail::Contents2DObject* contents = ContentsOf(document);
  std::string r;
  if (!contents) return r;
  for (const auto& v : contents->views_) {
    if (!v->made_ || !v->outdated_) continue;
    // The flags may date from when the drawing was read, so the file is looked at again first. A
    // model that has vanished since then is reported as missing and no projection is tried.
    v->CheckModel();
    if (v->missing_) {
      r += "warning: " + ViewLabel(*v) + ": the model " + ModelName(*v) + " is missing; the old projection stays\n";
      continue;
    }
    if (v->Update()) {
      r += "updated " + ViewLabel(*v) + " from " + ModelName(*v) + "\n";
    } else {
      r += "warning: " + ViewLabel(*v) + ": cannot project " + ModelName(*v) + "; the old projection stays\n";
      ok = false;
    }
  }
  return r;
}

}  // namespace zrapi
