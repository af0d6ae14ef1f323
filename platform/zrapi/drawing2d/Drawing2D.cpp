// The contents of 2D documents: views, layers, containers, drawing objects,
// constraints, groups; attribute types and document attributes; their block
// of the document file.
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/drawing2d/SheetsImpl.h"

namespace zrapi::detail {

namespace {

// Angles are kept in degrees throughout, while the trigonometric functions take radians:
// multiplying by this goes to radians, dividing goes back, so 180 * kDeg is pi.
constexpr double kDeg = std::numbers::pi / 180.0;

// Gives the interface name under which an object's calls are journaled. Kinds without a case here
// are left to the dimension code, so a new kind that is not a dimension needs its own line.
const char* KindNameOf(DrawingObjectTypeEnum t) {
  switch (static_cast<int>(t)) {
    case zrDrLineSeg: return ILineSegment::Name;
    case zrDrCircle: return ICircle::Name;
    case zrDrArc: return IArc::Name;
    case zrDrEllipse: return IEllipse::Name;
    case zrDrText: return IDrawingText::Name;
    case zrDrHatch: return IHatch::Name;
    case zrDrPoint: return IPoint::Name;
    case zrDrMacro: return IMacroObject::Name;
    case zrDrColouring: return IColouring::Name;
    case zrDrCutLine: return ICutLine::Name;
    case zrDrGroup: return IDrawingGroup::Name;
    case zrDrLeader: return ILeader::Name;
    case zrDrRough: return IRough::Name;
    case zrDrTolerance: return ITolerance::Name;
    case zrDrBase: return IBase::Name;
    case zrDrViewPointer: return IViewPointer::Name;
    case zrDrPolyline: return IPolyline::Name;
    default: return DimensionKindName(t);
  }
}

// `Read` uses this to refuse type numbers a file cannot hold. The ranges lean on the numbering of
// the enum: a new enumerator inside a range is accepted by itself, one outside must be added here.
// `zrDrGroup` passes, so `Read` excludes it separately.
bool Known(int t) {
  return (t >= zrDrLineSeg && t <= zrDrGroup) || (t >= zrDrLeader && t <= zrDrViewPointer) || t == zrDrPolyline ||
         IsDimensionType(t);
}

/// The interfaces each kind offers besides `IDrawingObject`.
bool KindOffers(DrawingObjectTypeEnum t, IID id) {
  // One class, `Object2D`, stands for all these kinds and can be cast to interfaces its kind
  // should not have. `Object2D::QueryInterface` therefore asks this table first; without it a
  // circle would also answer as a line segment.
  switch (id) {
    case iid::IDrawingObject: return true;
    case iid::ILineSegment: return t == zrDrLineSeg;
    case iid::IArc: return t == zrDrArc;
    case iid::ICircle: return t == zrDrCircle;
    case iid::IEllipse: return t == zrDrEllipse;
    case iid::IPolyline: return t == zrDrPolyline;
    // These kinds must match the cases of `Object2D::Polyline`. A kind added here but not there
    // would count as a curve with no points and a length of 0.
    case iid::ICurve2D:
      return t == zrDrLineSeg || t == zrDrArc || t == zrDrCircle || t == zrDrEllipse || t == zrDrPolyline;
    case iid::IDrawingText: return t == zrDrText;
    case iid::IHatch:
    case iid::IHatchParam: return t == zrDrHatch;
    case iid::IBoundariesObject: return t == zrDrHatch || t == zrDrColouring;
    case iid::IPoint: return t == zrDrPoint;
    case iid::IMacroObject: return t == zrDrMacro;
    case iid::IColouring: return t == zrDrColouring;
    case iid::ICutLine: return t == zrDrCutLine;
    case iid::ILeader:
    case iid::IBaseLeader: return t == zrDrLeader;
    case iid::IBranchs: return t == zrDrLeader || t == zrDrTolerance;
    case iid::IRough:
    case iid::IRoughParams: return t == zrDrRough;
    case iid::ITolerance:
    case iid::IToleranceParam: return t == zrDrTolerance;
    case iid::IBase: return t == zrDrBase;
    case iid::IViewPointer: return t == zrDrViewPointer;
    case iid::IDrawingGroup: return t == zrDrGroup;
    default: return DimensionOffers(t, id);
  }
}

}  // namespace

// ------------------------------------------------------------------- affine

void Affine::Apply(double& x, double& y) const {
  // The matrix is two rows of three, with the shift in m[2] and m[5]. Both results are computed
  // before either is stored, because the second row still needs the old x.
  double nx = m[0] * x + m[1] * y + m[2];
  double ny = m[3] * x + m[4] * y + m[5];
  x = nx;
  y = ny;
}

// Composes two maps so that `in` acts first and this one second. With this a shift by (10, 0) and
// `in` a doubling, the point (1, 0) goes to (2, 0) and then to (12, 0); the other order would give
// (22, 0).
Affine Affine::After(const Affine& in) const {
  const auto& a = m;
  const auto& b = in.m;
  Affine r;
  r.m = {a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
         a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]};
  return r;
}

// The square root of the determinant's size, which is the geometric mean of the two axis scales:
// sx = 2 and sy = 8 give 4. The absolute value keeps a mirrored placement, whose determinant is
// negative, from yielding NaN.
double Affine::Scale() const { return std::sqrt(std::fabs(m[0] * m[4] - m[1] * m[3])); }

// The direction in which the x axis ends up, between -180 and 180 degrees. A negative scale along
// x therefore shows up as a half turn.
double Affine::AngleDeg() const { return std::atan2(m[3], m[0]) / kDeg; }

// Scales first, then turns, then shifts. `Place(10, 0, 90, 2, 2)` takes (1, 0) to (2, 0), turns it
// to (0, 2) and moves it to (10, 2).
Affine Affine::Place(double x, double y, double angleDeg, double sx, double sy) {
  double c = std::cos(angleDeg * kDeg), s = std::sin(angleDeg * kDeg);
  Affine r;
  r.m = {c * sx, -s * sy, x, s * sx, c * sy, y};
  return r;
}

// -------------------------------------------------------------------- texts

std::wstring TextData::Whole() const {
  // Items of a line are joined with nothing between them and lines with a single newline, none
  // after the last. Passing the result back to `SetStr` keeps the lines but melts the items of
  // each line into one.
  std::wstring r;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i) r += L'\n';
    for (const Item& it : Lines[i]) r += it.Str;
  }
  return r;
}

// The document is asked of the drawing object at each call, so null comes back once that object is
// deleted or detached. `Add` and `SetStr` refuse to write in that case, while the reading methods
// still answer from the text data.
DocumentObject* Text2DObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

int Text2DObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(data_->Lines.size());
}

ITextLinePtr Text2DObject::GetLine(int index) {
  std::size_t e = Rec(Kind, "GetLine", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(data_->Lines.size())) {
    Result(e, "none");
    return nullptr;
  }
  // The line object gets the text data and an index, not a pointer to the line, because adding
  // lines can move them in memory. The price is that its index can go stale, so its methods check
  // it again.
  return ITextLinePtr(Make<TextLine2DObject>(HostPtr(), data_, index).Get());
}

ITextLinePtr Text2DObject::Add() {
  std::size_t e = Rec(Kind, "Add");
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  // The new line has no items yet, which differs from an empty line made by `SetStr`: that one
  // holds one empty item.
  data_->Lines.emplace_back();
  return ITextLinePtr(Make<TextLine2DObject>(HostPtr(), data_, static_cast<int>(data_->Lines.size()) - 1).Get());
}

std::wstring Text2DObject::GetStr() {
  Rec(Kind, "GetStr");
  return data_->Whole();
}

void Text2DObject::SetStr(const std::wstring& v) {
  std::size_t e = Rec(Kind, "SetStr", {JournalText(v)});
  if (!OwnerDocument() || Injected(e, Kind, "SetStr") != FailMode::Pass) return;
  data_->Lines.clear();
  std::size_t at = 0;
  // Splits at newlines and gives each line one item of height 0. "a\nb" makes two lines, "a\n"
  // makes "a" and an empty line, and an empty string makes one line with an empty item, so the
  // text never ends up without lines.
  for (;;) {
    std::size_t nl = v.find(L'\n', at);
    // When no newline is left, `npos` is passed as the count, which makes `substr` take the rest
    // of the string.
    data_->Lines.push_back({TextData::Item{v.substr(at, nl == std::wstring::npos ? nl : nl - at), 0}});
    if (nl == std::wstring::npos) break;
    at = nl + 1;
  }
}

int TextLine2DObject::GetCount() {
  Rec(Kind, "GetCount");
  // The line may be gone by now: `SetStr` can have replaced the text with a shorter one after this
  // object was handed out. A stale line counts as empty.
  return line_ < static_cast<int>(data_->Lines.size()) ? static_cast<int>(data_->Lines[line_].size()) : 0;
}

ITextItemPtr TextLine2DObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  // The line index is tested before `Lines[line_]` is touched; the order of these conditions is
  // what keeps a stale line object from reading past the end.
  if (line_ >= static_cast<int>(data_->Lines.size()) || index < 0 ||
      index >= static_cast<int>(data_->Lines[line_].size())) {
    Result(e, "none");
    return nullptr;
  }
  return ITextItemPtr(Make<TextItem2DObject>(HostPtr(), data_, line_, index).Get());
}

ITextItemPtr TextLine2DObject::Add() {
  std::size_t e = Rec(Kind, "Add");
  if (Injected(e, Kind, "Add") != FailMode::Pass || line_ >= static_cast<int>(data_->Lines.size())) return nullptr;
  data_->Lines[line_].emplace_back();
  int n = static_cast<int>(data_->Lines[line_].size()) - 1;
  return ITextItemPtr(Make<TextItem2DObject>(HostPtr(), data_, line_, n).Get());
}

// Finds the item anew at each call, and gives null when the text has shrunk since. The pointer
// holds only until lines or items are next added or replaced, so callers use it at once and do not
// store it.
TextData::Item* TextItem2DObject::It() {
  if (line_ >= static_cast<int>(data_->Lines.size()) || item_ >= static_cast<int>(data_->Lines[line_].size()))
    return nullptr;
  return &data_->Lines[line_][item_];
}

std::wstring TextItem2DObject::GetStr() {
  Rec(Kind, "GetStr");
  TextData::Item* it = It();
  return it ? it->Str : std::wstring();
}

void TextItem2DObject::SetStr(const std::wstring& v) {
  Rec(Kind, "SetStr", {JournalText(v)});
  if (TextData::Item* it = It()) it->Str = v;
}

ITextFontPtr TextItem2DObject::GetFont() {
  Rec(Kind, "GetFont");
  // The item acts as its own font, so a height set through the returned pointer lands directly in
  // the item.
  return ITextFontPtr(static_cast<ITextFont*>(this));
}

bool TextItem2DObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  // The setters have already written to the text data, so there is nothing to carry over here; the
  // result only tells whether the item still exists.
  return Injected(e, Kind, "Update") == FailMode::Pass && It();
}

double TextItem2DObject::GetHeight() {
  Rec(ITextFont::Name, "GetHeight");
  TextData::Item* it = It();
  return it ? it->Height : 0;
}

void TextItem2DObject::SetHeight(double v) {
  Rec(ITextFont::Name, "SetHeight", {JournalNumber(v)});
  // A negative, infinite or NaN height is dropped without a note in the journal. Zero is accepted
  // and is also what `SetStr` gives its items.
  if (TextData::Item* it = It(); it && std::isfinite(v) && v >= 0) it->Height = v;
}

// -------------------------------------------------------------- constraints

void ConstraintObject::SetConstraintType(int v) {
  // This and the following setters store the value in the constraint itself and make no other
  // change. The owner learns of the constraint only in `Create`.
  Rec(Kind, "SetConstraintType", {JournalNumber(v)});
  type_ = v;
}
void ConstraintObject::SetIndex(int v) {
  Rec(Kind, "SetIndex", {JournalNumber(v)});
  index_ = v;
}
void ConstraintObject::SetPartnerIndex(int v) {
  Rec(Kind, "SetPartnerIndex", {JournalNumber(v)});
  partnerIndex_ = v;
}
void ConstraintObject::SetExpression(const std::wstring& v) {
  Rec(Kind, "SetExpression", {JournalText(v)});
  expression_ = v;
}
void ConstraintObject::SetVariable(const std::wstring& v) {
  Rec(Kind, "SetVariable", {JournalText(v)});
  variable_ = v;
}
void ConstraintObject::SetPartner(const TVOfKAO& partners) {
  Rec(Kind, "SetPartner", {JournalObjects(partners)});
  partners_ = partners;
}

bool ConstraintObject::Create() {
  std::size_t e = Rec(Kind, "Create");
  if (Injected(e, Kind, "Create") != FailMode::Pass) return false;
  // A type of 0 counts as not set. The test of `created_` keeps a second call from putting the
  // same constraint into the owner's list twice.
  if (created_ || type_ == 0 || !owner_ || owner_->Deleted() || !owner_->OwnerDocument()) {
    Result(e, "false");
    return false;
  }
  created_ = true;
  // The owner's list holds its own reference, so from here on the constraint lives on when the
  // caller lets go of it.
  owner_->constraints_.push_back(Ref<ConstraintObject>(this));
  owner_->OwnerDocument()->Touch();
  return true;
}

// ---------------------------------------------------------- drawing objects

Object2D::Object2D(std::shared_ptr<HostState> host, DrawingObjectTypeEnum type, ContainerObject* box)
    : Object(std::move(host)), type_(type), box_(box) {
  // These kinds carry a text from the start. `Read` depends on it: text lines in a file for an
  // object without text data make the reading fail.
  if (type == zrDrText || type == zrDrCutLine || type == zrDrLeader || type == zrDrBase ||
      type == zrDrViewPointer) {
    text_ = std::make_shared<TextData>();
    textObj_ = Make<Text2DObject>(HostPtr(), text_, this);
  }
  // A macro object gets its own container, which shares the contents and the view of the one
  // around it, so objects inside use the same view placement and current layer. It starts open,
  // and `Update` closes it. Groups are made with a null container and never come here.
  if (type == zrDrMacro && box) {
    inner_ = Make<ContainerObject>(HostPtr(), box->contents_, box->view_, this);
    opened_ = true;
  }
}

Object2D::~Object2D() { Cut(); }

// Cuts the object off from its document while callers may still hold it. Helper objects are
// detached before they are released, since a caller may hold those too. Clearing constraints and
// boundaries also drops references to other drawing objects, which could otherwise keep each other
// alive in a ring. A second call finds nothing left to do.
void Object2D::Cut() {
  if (inner_) inner_->Cut();
  inner_.Reset();
  if (textObj_) textObj_->Detach();
  textObj_.Reset();
  for (auto& t : textObjs_) t->Detach();
  textObjs_.clear();
  if (params_) params_->Detach();
  params_.Reset();
  constraints_.clear();
  boundaries_.clear();
  box_ = nullptr;
  contents_ = nullptr;
}

const char* Object2D::KindName() const { return KindNameOf(type_); }

// An object in a view finds its document through its container, a group through `contents_`, since
// groups have no container. A deleted object has no document even though those pointers are still
// set, so the flag is tested first.
DocumentObject* Object2D::OwnerDocument() {
  if (deleted_) return nullptr;
  if (box_) return box_->OwnerDocument();
  return contents_ ? contents_->Doc() : nullptr;
}

// The common guard of the methods that write. The entry must come from the caller's own `Rec`,
// because the reason for a refusal is noted there.
bool Object2D::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "ignored (object deleted or document closed)");
  return false;
}

void* Object2D::QueryInterface(IID id) {
  // Some interfaces are answered by helper objects and not by this class, so they are sorted out
  // before the table of kinds is asked.
  if (id == IText::Iid && textObj_ && !deleted_) return textObj_->QueryInterface(id);
  if (id == IUserParameters::Iid) {
    if (type_ != zrDrMacro || deleted_ || !OwnerDocument()) return nullptr;
    // Made at the first request and kept, so repeated requests reach the same object until `Cut`.
    if (!params_) params_ = Make<MacroParamsObject>(HostPtr(), this);
    return params_->QueryInterface(id);
  }
  if ((id == IDrawingContainer::Iid || id == ISymbols2DContainer::Iid) && inner_ && !deleted_)
    return inner_->QueryInterface(id);
  // The two base interfaces are let through by name, so that every kind answers to them without an
  // entry in the table.
  if (!KindOffers(type_, id) && id != IAPIObject::Iid && id != IZelmarAPIObject::Iid) return nullptr;
  return Object::QueryInterface(id);
}

// A value that was never set reads as 0 and is not added to the map. Geometry leans on this: an
// arc whose `Direction` was never set is drawn counterclockwise.
double Object2D::Num(const char* name) const {
  auto it = num_.find(name);
  return it == num_.end() ? 0.0 : it->second;
}

std::wstring Object2D::Txt(const char* name) const {
  auto it = txt_.find(name);
  return it == txt_.end() ? std::wstring() : it->second;
}

void Object2D::SetNum(const char* name, double v) {
  // The journal shows the typed setter's name, built from the key: "X1" is journaled as "SetX1".
  std::size_t e = Rec(KindName(), (std::string("Set") + name).c_str(), {JournalNumber(v)});
  if (!Live(e)) return;
  // NaN and infinity are refused and the earlier value stays, so `Polyline` is not fed such
  // numbers by the setters.
  if (!std::isfinite(v)) {
    Result(e, "refused");
    return;
  }
  num_[name] = v;
}

void Object2D::SetTxt(const char* name, const std::wstring& v) {
  std::size_t e = Rec(KindName(), (std::string("Set") + name).c_str(), {JournalText(v)});
  if (Live(e)) txt_[name] = v;
}

DrawingObjectTypeEnum Object2D::GetDrawingObjectType() {
  Rec(IDrawingObject::Name, "GetDrawingObjectType");
  return type_;
}

int Object2D::GetLayer() {
  Rec(IDrawingObject::Name, "GetLayer");
  return layer_;
}

bool Object2D::IsCurve() {
  Rec(IDrawingObject::Name, "IsCurve");
  return KindOffers(type_, iid::ICurve2D);
}

ICurve2DPtr Object2D::GetCurve2D() {
  std::size_t e = Rec(IDrawingObject::Name, "GetCurve2D");
  if (!KindOffers(type_, iid::ICurve2D) || !Live(e)) return nullptr;
  return ICurve2DPtr(static_cast<ICurve2D*>(this));
}

IZelmarAPIObjectPtr Object2D::GetParent() {
  std::size_t e = Rec(IDrawingObject::Name, "GetParent");
  if (!Live(e) || !box_) return nullptr;
  // Inside a macro object the parent is that macro object, otherwise the view. Groups have no
  // container and so report no parent.
  if (box_->macro_) return IZelmarAPIObjectPtr(static_cast<IZelmarAPIObject*>(box_->macro_));
  return IZelmarAPIObjectPtr(static_cast<IZelmarAPIObject*>(box_->view_));
}

bool Object2D::Delete() {
  std::size_t e = Rec(IDrawingObject::Name, "Delete");
  if (!Live(e) || Injected(e, IDrawingObject::Name, "Delete") != FailMode::Pass) return false;
  // Fetched before `deleted_` is set, because `OwnerDocument` returns null from then on and
  // `Touch` is still to be called.
  DocumentObject* doc = OwnerDocument();
  // The container's reference may be the last one. Without this extra reference, `Remove` could
  // destroy the object while the lines below still use its fields.
  Ref<Object2D> keep(this);
  deleted_ = true;
  if (box_) box_->Remove(this);
  if (Contents2DObject* c = contents_ ? contents_ : (box_ ? box_->contents_ : nullptr)) {
    // Groups list their members as plain pointers, so the object must leave each list before it
    // can be destroyed. The next line covers the case that the deleted object is itself a group.
    for (auto& g : c->groups_) std::erase(g->members_, this);
    std::erase_if(c->groups_, [this](const Ref<Object2D>& g) { return g.Get() == this; });
  }
  if (inner_) inner_->Cut();
  doc->Touch();
  return true;
}

IParametricConstraintPtr Object2D::NewConstraint() {
  std::size_t e = Rec(IDrawingObject::Name, "NewConstraint");
  if (!Live(e) || Injected(e, IDrawingObject::Name, "NewConstraint") != FailMode::Pass) return nullptr;
  // The constraint is not in `constraints_` yet. If the caller drops it before `Create`, it
  // disappears without a trace in the drawing.
  return IParametricConstraintPtr(Make<ConstraintObject>(HostPtr(), this).Get());
}

std::vector<IParametricConstraintPtr> Object2D::GetConstraints() {
  Rec(IDrawingObject::Name, "GetConstraints");
  std::vector<IParametricConstraintPtr> r;
  for (auto& c : constraints_) r.emplace_back(c.Get());
  return r;
}

bool Object2D::Update() {
  std::size_t e = Rec(KindName(), "Update");
  if (!Live(e) || Injected(e, KindName(), "Update") != FailMode::Pass) return false;
  // Updating a macro object is what closes it. The first call succeeds and a second one returns
  // false, as the macro is no longer open.
  if (type_ == zrDrMacro) {
    if (!opened_) {
      Result(e, "false (closed)");
      return false;
    }
    opened_ = false;
  }
  // Each point takes two numbers, so fewer than four means fewer than two points.
  if (type_ == zrDrPolyline && points_.size() < 4) {
    Result(e, "false (fewer than two points)");
    return false;
  }
  ++updates_;
  OwnerDocument()->Touch();
  return true;
}

bool Object2D::AddBoundaries(const TVOfKAO& objects, int mode) {
  std::size_t e = Rec(IBoundariesObject::Name, "AddBoundaries", {JournalObjects(objects), JournalNumber(mode)});
  if (!Live(e) || Injected(e, IBoundariesObject::Name, "AddBoundaries") != FailMode::Pass) return false;
  if (objects.empty()) {
    Result(e, "false");
    return false;
  }
  // New boundaries are appended to the earlier ones, and repeated objects are kept as given. The
  // mode goes to the journal only.
  boundaries_.insert(boundaries_.end(), objects.begin(), objects.end());
  return true;
}

TVOfKAO Object2D::GetBoundaries() {
  Rec(IBoundariesObject::Name, "GetBoundaries");
  return boundaries_;
}

void Object2D::SetPlacement(int mode, int scale, double x, double y, double angle) {
  std::size_t e = Rec(IMacroObject::Name, "SetPlacement",
                      {JournalNumber(mode), JournalNumber(scale), JournalNumber(x), JournalNumber(y),
                       JournalNumber(angle)});
  // The five numbers are kept in the order mode, scale, x, y, angle, and the list is empty until
  // the first call. `Sheet` does not use them: points are placed by `docPlace_` and the view.
  if (Live(e)) placement_ = {double(mode), double(scale), x, y, angle};
}

std::vector<double> Object2D::GetPlacement() {
  Rec(IMacroObject::Name, "GetPlacement");
  return placement_;
}

bool Object2D::GetOpened() {
  Rec(KindName(), "GetOpened");
  return opened_;
}

// ------------------------------------------------- a macro's user parameters

DocumentObject* MacroParamsObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

std::wstring MacroParamsObject::Get(const char* key) {
  std::size_t e = Rec(Kind, (std::string("Get") + key).c_str());
  std::wstring r = owner_ ? owner_->Txt(key) : std::wstring();
  Result(e, JournalText(r));
  return r;
}

// `key` is the name under which the text is stored in the owner, `member` the name of the call as
// the journal shows it. The text lands in the same map as the object's own texts and is saved with
// them.
void MacroParamsObject::Set(const char* key, const char* member, const std::wstring& v) {
  std::size_t e = Rec(Kind, member, {JournalText(v)});
  if (owner_ && owner_->Live(e)) owner_->txt_[key] = v;
}

int MacroParamsObject::GetCommandId() {
  Rec(Kind, "GetCommandId");
  return owner_ ? static_cast<int>(owner_->Num("Command")) : 0;
}

void MacroParamsObject::SetCommandId(int id) {
  std::size_t e = Rec(Kind, "SetCommandId", {JournalNumber(id)});
  // The number is kept among the owner's values as a double, which holds every 32-bit integer
  // exactly, so `GetCommandId` gets the same number back.
  if (owner_ && owner_->Live(e)) owner_->num_["Command"] = id;
}

void MacroParamsObject::SetUserArray(const std::vector<std::uint8_t>& bytes) {
  // The journal notes the size of the array, not its content.
  std::size_t e = Rec(Kind, "SetUserArray", {std::to_string(bytes.size()) + " bytes"});
  if (owner_ && owner_->Live(e)) owner_->user_ = bytes;
}

std::vector<std::uint8_t> MacroParamsObject::GetUserArray() {
  Rec(Kind, "GetUserArray");
  return owner_ ? owner_->user_ : std::vector<std::uint8_t>();
}

std::int64_t Object2D::GetColor() {
  Rec(IColouring::Name, "GetColor");
  return color_;
}

void Object2D::SetColor(std::int64_t color) {
  std::size_t e = Rec(IColouring::Name, "SetColor", {JournalNumber(static_cast<long long>(color))});
  if (Live(e)) color_ = color;
}

void Object2D::SetPoints(const std::vector<double>& c) {
  std::size_t e = Rec(KindName(), "SetPoints", {std::to_string(c.size()) + " coordinates"});
  if (!Live(e)) return;
  // Coordinates come as x, y in turn, so an odd count is refused, as is a list with one number
  // that is not finite. The list is taken whole or not at all; an empty one is accepted and clears
  // the points.
  if (c.size() % 2 || std::any_of(c.begin(), c.end(), [](double v) { return !std::isfinite(v); })) {
    Result(e, "refused");
    return;
  }
  points_ = c;
}

std::vector<double> Object2D::GetPoints() {
  Rec(KindName(), "GetPoints");
  // Other kinds without a point list fall through to their two end points. A polyline is excepted,
  // so that an empty one reports no points and not two at the origin.
  if (!points_.empty() || type_ == zrDrPolyline) return points_;
  return {Num("X1"), Num("Y1"), Num("X2"), Num("Y2")};
}

ITextPtr Object2D::GetText() {
  std::size_t e = Rec(KindName(), "GetText");
  if (!Live(e) || !textObj_) return nullptr;
  return ITextPtr(textObj_.Get());
}

int Object2D::GetBranchCount() {
  Rec(IBranchs::Name, "GetBranchCount");
  return static_cast<int>(branches_.size() / 2);
}

// Inserts a branch before the one with the given index; -1 or the current count appends.
bool Object2D::AddBranchByPoint(int index, double x, double y) {
  std::size_t e = Rec(IBranchs::Name, "AddBranchByPoint", {JournalNumber(index), JournalNumber(x), JournalNumber(y)});
  if (!Live(e) || Injected(e, IBranchs::Name, "AddBranchByPoint") != FailMode::Pass) return false;
  int n = static_cast<int>(branches_.size() / 2);
  if (index < -1 || index > n || !std::isfinite(x) || !std::isfinite(y)) {
    Result(e, "false");
    return false;
  }
  // Turns a branch number into a place in the flat list of coordinates. With two branches, index 1
  // gives place 2, so the new pair goes between them; -1 gives 4, the end.
  std::size_t at = index == -1 ? branches_.size() : static_cast<std::size_t>(index) * 2;
  branches_.insert(branches_.begin() + static_cast<std::ptrdiff_t>(at), {x, y});
  return true;
}

std::vector<double> Object2D::GetBranch(int index) {
  Rec(IBranchs::Name, "GetBranch", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(branches_.size() / 2)) return {};
  return {branches_[index * 2], branches_[index * 2 + 1]};
}

bool Object2D::Clear(int mode) {
  std::size_t e = Rec(IDrawingGroup::Name, "Clear", {JournalNumber(mode)});
  if (!Live(e)) return false;
  // The list is taken out before any member is deleted, because `Delete` erases the object from
  // the member lists of the groups and would change the list being walked. With a mode other than
  // 1 the members stay in the drawing and only leave the group.
  std::vector<Object2D*> members = std::move(members_);
  // A vector that was moved from has no promised content, so it is emptied explicitly.
  members_.clear();
  if (mode == 1)
    for (Object2D* m : members) m->Delete();
  return true;
}

bool Object2D::Open() {
  std::size_t e = Rec(IDrawingGroup::Name, "Open");
  if (!Live(e) || opened_) {
    Result(e, "false");
    return false;
  }
  opened_ = true;
  // The innermost open group is the one opened last.
  if (contents_) {
    // Moves the group to the end of the list and keeps the order of the others: opening A in [A,
    // B, C] gives [B, C, A]. `OpenGroup` searches from the end and so finds A first.
    auto& g = contents_->groups_;
    auto it = std::find_if(g.begin(), g.end(), [this](const Ref<Object2D>& r) { return r.Get() == this; });
    if (it != g.end()) std::rotate(it, it + 1, g.end());
  }
  return true;
}

bool Object2D::Close() {
  std::size_t e = Rec(IDrawingGroup::Name, "Close");
  if (!Live(e) || !opened_) {
    Result(e, "false");
    return false;
  }
  // The group keeps its place in the list. `OpenGroup` skips it and finds the next open group
  // before it, if there is one.
  opened_ = false;
  return true;
}

bool Object2D::GetTemporary() {
  Rec(IDrawingGroup::Name, "GetTemporary");
  return temporary_;
}

void Object2D::Sheet(double& x, double& y) const {
  // The document's placement is applied first and the view's second. `docPlace_` was copied when
  // the object was made, so later changes to the document's stack do not move it, while a changed
  // view placement does.
  docPlace_.Apply(x, y);
  if (box_ && box_->view_) box_->view_->Place().Apply(x, y);
}

double Object2D::SheetScale() const {
  double s = docPlace_.Scale();
  if (box_ && box_->view_) s *= box_->view_->scale_;
  return s;
}

double Object2D::SheetAngle() const {
  double a = docPlace_.AngleDeg();
  // A plain sum in degrees, not brought back into one turn: 170 and 30 give 200.
  if (box_ && box_->view_) a += box_->view_->angle_;
  return a;
}

// Gives the curve as x, y pairs in sheet coordinates. Lines and polylines give their own points
// and ignore `step`; circles, ellipses and arcs are cut into chords. Kinds that are not curves
// give an empty list.
std::vector<double> Object2D::Polyline(double step) const {
  std::vector<double> r;
  auto put = [&](double x, double y) {
    Sheet(x, y);
    r.push_back(x);
    r.push_back(y);
  };
  // Written as a negation so that NaN is caught along with zero and negative steps.
  if (!(step > 0)) step = 1.0;
  // Walks from angle a0 through da and puts n + 1 points, both ends included. A full circle
  // therefore repeats its first point at the end.
  auto sweep = [&](double cx, double cy, double ra, double rb, double rot, double a0, double da) {
    // The length is measured at sheet scale, so `step` means a distance on the sheet. For an
    // ellipse the larger half axis is taken, which overstates the length and errs towards more
    // points.
    double len = std::fabs(da) * std::max(ra, rb) * SheetScale();
    // A circle of radius 10 at scale 1 with step 1 has a length of 62.8 and gets 63 chords. The
    // lower limit keeps tiny curves from collapsing to a single chord, the upper one bounds the
    // work and memory.
    int n = std::clamp(static_cast<int>(std::ceil(len / step)), 4, 100000);
    double cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i <= n; ++i) {
      double t = a0 + da * i / n;
      double lx = ra * std::cos(t), ly = rb * std::sin(t);
      // The point is computed in the ellipse's own axes, then turned by `rot` and moved to the
      // centre. The scale and turn of the view come afterwards, in `put`.
      put(cx + lx * cr - ly * sr, cy + lx * sr + ly * cr);
    }
  };
  switch (static_cast<int>(type_)) {
    case zrDrLineSeg:
      put(Num("X1"), Num("Y1"));
      put(Num("X2"), Num("Y2"));
      break;
    case zrDrCircle:
      sweep(Num("Xc"), Num("Yc"), Num("Radius"), Num("Radius"), 0, 0, 2 * std::numbers::pi);
      break;
    case zrDrEllipse:
      sweep(Num("Xc"), Num("Yc"), Num("SemiAxisA"), Num("SemiAxisB"), Num("Angle") * kDeg, 0, 2 * std::numbers::pi);
      break;
    case zrDrArc: {
      double cx = Num("Xc"), cy = Num("Yc"), R = Num("Radius");
      // The stored end points supply only directions from the centre. The distance comes from
      // `Radius`, so the drawn ends lie on the circle even if the stored points do not.
      double a1 = std::atan2(Num("Y1") - cy, Num("X1") - cx), a2 = std::atan2(Num("Y2") - cy, Num("X2") - cx);
      double da = a2 - a1;
      // The sweep is brought to the sign of the direction by whole turns. From 0 to 90 degrees,
      // counterclockwise keeps 90 and clockwise becomes -270. Equal start and end angles give a
      // full turn, not an empty arc.
      if (Num("Direction") != 0) {  // clockwise
        while (da >= 0) da -= 2 * std::numbers::pi;
      } else {
        while (da <= 0) da += 2 * std::numbers::pi;
      }
      sweep(cx, cy, R, R, 0, a1, da);
      break;
    }
    case zrDrPolyline:
      for (std::size_t i = 0; i + 1 < points_.size(); i += 2) put(points_[i], points_[i + 1]);
      break;
    default:
      break;
  }
  return r;
}

std::vector<double> Object2D::GetPolyline(double step) {
  std::size_t e = Rec(ICurve2D::Name, "GetPolyline", {JournalNumber(step)});
  if (!Live(e)) return {};
  return Polyline(step);
}

double Object2D::GetLength() {
  Rec(ICurve2D::Name, "GetLength");
  // The length is the sum of chords of a fine polyline, taken on the sheet: a segment from (0, 0)
  // to (3, 4) in a view of scale 2 measures 10, not 5. For curved kinds the chords fall slightly
  // short of the true length.
  std::vector<double> p = Polyline(0.01);
  double l = 0;
  for (std::size_t i = 2; i + 1 < p.size(); i += 2) l += std::hypot(p[i] - p[i - 2], p[i + 1] - p[i - 1]);
  return l;
}

// --------------------------------------------------------------- containers

/// The objects of one type of a container, listed in the order made.
template <class C, class Item, DrawingObjectTypeEnum T>
class CollectionBase : public Object<C> {
 public:
  CollectionBase(std::shared_ptr<HostState> host, ContainerObject* box) : Object<C>(std::move(host)), box_(box) {}
  int GetCount() override {
    this->Rec(C::Name, "GetCount");
    return static_cast<int>(box_->Of(T).size());
  }
  SmartPtr<Item> GetItem(int index) override {
    std::size_t e = this->Rec(C::Name, "GetItem", {JournalNumber(index)});
    // The list is built anew at each call, so indices shift as soon as an object of this type is
    // deleted, and a walk by index scans the container once per item.
    auto all = box_->Of(T);
    if (index < 0 || index >= static_cast<int>(all.size())) {
      this->Result(e, "none");
      return nullptr;
    }
    return SmartPtr<Item>(static_cast<Item*>(all[index]));
  }
  DocumentObject* OwnerDocument() override { return box_->OwnerDocument(); }

 protected:
  /// A new object of the collection's type, with the journal entry `e`.
  SmartPtr<Item> Made(std::size_t e) {
    // `Make2D` also notes the outcome in entry `e`, so the collections add nothing to it.
    Ref<Object2D> o = box_->Make2D(T, C::Name, e);
    return o ? SmartPtr<Item>(static_cast<Item*>(o.Get())) : nullptr;
  }
  ContainerObject* box_;
};

template <class C, class Item, DrawingObjectTypeEnum T>
class CollectionObject final : public CollectionBase<C, Item, T> {
 public:
  using CollectionBase<C, Item, T>::CollectionBase;
  // The journal entry is written before the object is made, so a refused `Add` is recorded as
  // well.
  SmartPtr<Item> Add() override { return this->Made(this->Rec(C::Name, "Add")); }
};

class MacroObjectsObject final : public CollectionBase<IMacroObjects, IMacroObject, zrDrMacro> {
 public:
  using CollectionBase::CollectionBase;
  IMacroObjectPtr Add(int mode) override {
    IMacroObjectPtr m = Made(Rec(Kind, "Add", {JournalNumber(mode)}));
    // Written straight into the values, so that the mode is saved with the object but does not
    // appear in the journal as a separate call.
    if (m) NativeAs<Object2D>(m.Get())->num_["Mode"] = mode;
    return m;
  }
};

class LeadersObject final : public CollectionBase<ILeaders, IDrawingObject, zrDrLeader> {
 public:
  using CollectionBase::CollectionBase;
  IDrawingObjectPtr Add(DrawingObjectTypeEnum type) override {
    std::size_t e = Rec(Kind, "Add", {JournalNumber(static_cast<int>(type))});
    if (type == zrDrLeader) return Made(e);
    Result(e, "none (not a leader type)");
    return nullptr;
  }
};

DocumentObject* ContainerObject::OwnerDocument() {
  // `Cut` clears both pointers, so a container that a caller still holds after the document is
  // closed reports no document.
  if (!contents_ || !view_) return nullptr;
  // The container inside a macro object may be held longer than the macro object itself, and must
  // stop accepting objects once that is deleted.
  if (macro_ && macro_->Deleted()) return nullptr;
  return contents_->Doc();
}

void ContainerObject::Cut() {
  // Objects are cut before the list is cleared, since a caller may hold some of them beyond it.
  // Each one cuts its own inner container, so the whole tree below is reached.
  for (auto& o : items_) o->Cut();
  items_.clear();
  contents_ = nullptr;
  view_ = nullptr;
  macro_ = nullptr;
}

// The one place where the collections make drawing objects. It checks that the document is there,
// then sets the placement, the layer and the group, in that order, before the object is returned.
// `Read` builds its objects without it, as those settings come from the file.
Ref<Object2D> ContainerObject::Make2D(DrawingObjectTypeEnum type, const char* coll, std::size_t entry) {
  DocumentObject* doc = OwnerDocument();
  if (!doc) {
    Result(entry, "none (document closed)");
    return nullptr;
  }
  // Tested before anything is made, so an injected failure leaves the container as it was.
  if (Injected(entry, coll, "Add") != FailMode::Pass) return nullptr;
  Ref<Object2D> o = Make<Object2D>(HostPtr(), type, this);
  // The top of the document's stack is the placement composed of all.
  if (!doc->Matrices().empty()) o->docPlace_.m = doc->Matrices().back();
  // The layer number is copied at the making. Choosing another current layer later does not move
  // the object.
  o->layer_ = view_->currentLayer_;
  items_.push_back(o);
  // Only the innermost open group takes the new object; groups open around it do not list it. The
  // pointer does not keep the object alive, and `Delete` takes it out again.
  if (Object2D* g = contents_->OpenGroup()) g->members_.push_back(o.Get());
  Result(entry, JournalObject(static_cast<IDrawingObject*>(o.Get())));
  doc->Touch();
  return o;
}

// Lists the objects directly in this container. Objects inside macro objects are not included;
// `AllObjects` goes down to those.
std::vector<Object2D*> ContainerObject::Of(DrawingObjectTypeEnum type) const {
  std::vector<Object2D*> r;
  for (const auto& o : items_)
    if (type == zrAllObj || o->Type() == type) r.push_back(o.Get());
  return r;
}

// Drops the container's reference, which may be the last. A caller that goes on using the object
// must hold a reference of its own, as `Object2D::Delete` does.
void ContainerObject::Remove(Object2D* o) {
  std::erase_if(items_, [o](const Ref<Object2D>& r) { return r.Get() == o; });
}

// Each getter makes a new collection object over this container. The collections keep no list
// themselves, so two of the same type show the same objects.
#define Z2_COLLECTION(Getter, C, Item, T)                                   \
  C##Ptr ContainerObject::Getter() {                                        \
    std::size_t e = Rec(IDrawingContainer::Name, #Getter);                  \
    if (!OwnerDocument() || Injected(e, IDrawingContainer::Name, #Getter) != FailMode::Pass) return nullptr; \
    return C##Ptr(Make<CollectionObject<C, Item, T>>(HostPtr(), this).Get()); \
  }
// A kind added to this table must also be known to `KindNameOf`, `KindOffers` and `Known`;
// otherwise its objects would lack their interface or could not be read back from a file.
Z2_COLLECTION(GetLineSegments, ILineSegments, ILineSegment, zrDrLineSeg)
Z2_COLLECTION(GetArcs, IArcs, IArc, zrDrArc)
Z2_COLLECTION(GetCircles, ICircles, ICircle, zrDrCircle)
Z2_COLLECTION(GetEllipses, IEllipses, IEllipse, zrDrEllipse)
Z2_COLLECTION(GetDrawingTexts, IDrawingTexts, IDrawingText, zrDrText)
Z2_COLLECTION(GetHatches, IHatches, IHatch, zrDrHatch)
Z2_COLLECTION(GetPoints, IPoints, IPoint, zrDrPoint)
Z2_COLLECTION(GetColourings, IColourings, IColouring, zrDrColouring)
Z2_COLLECTION(GetCutLines, ICutLines, ICutLine, zrDrCutLine)
Z2_COLLECTION(GetPolylines, IPolylines, IPolyline, zrDrPolyline)
Z2_COLLECTION(GetRoughs, IRoughs, IRough, zrDrRough)
Z2_COLLECTION(GetTolerances, ITolerances, ITolerance, zrDrTolerance)
Z2_COLLECTION(GetBases, IBases, IBase, zrDrBase)
Z2_COLLECTION(GetViewPointers, IViewPointers, IViewPointer, zrDrViewPointer)
#undef Z2_COLLECTION

IMacroObjectsPtr ContainerObject::GetMacroObjects() {
  // Macro objects and leaders stay out of the table above because their `Add` takes an argument.
  std::size_t e = Rec(IDrawingContainer::Name, "GetMacroObjects");
  if (!OwnerDocument() || Injected(e, IDrawingContainer::Name, "GetMacroObjects") != FailMode::Pass) return nullptr;
  return IMacroObjectsPtr(Make<MacroObjectsObject>(HostPtr(), this).Get());
}

ILeadersPtr ContainerObject::GetLeaders() {
  std::size_t e = Rec(ISymbols2DContainer::Name, "GetLeaders");
  if (!OwnerDocument() || Injected(e, ISymbols2DContainer::Name, "GetLeaders") != FailMode::Pass) return nullptr;
  return ILeadersPtr(Make<LeadersObject>(HostPtr(), this).Get());
}

std::vector<IDrawingObjectPtr> ContainerObject::GetObjects(DrawingObjectTypeEnum type) {
  Rec(IDrawingContainer::Name, "GetObjects", {JournalNumber(static_cast<int>(type))});
  std::vector<IDrawingObjectPtr> r;
  for (Object2D* o : Of(type)) r.emplace_back(static_cast<IDrawingObject*>(o));
  return r;
}

// ------------------------------------------------------------ views, layers

int LayerObject::GetNumber() {
  Rec(Kind, "GetNumber");
  return number_;
}

void LayerObject::SetNumber(int v) {
  std::size_t e = Rec(Kind, "SetNumber", {JournalNumber(v)});
  if (!OwnerDocument()) return;
  // Layer numbers are unique within a view. Setting a layer's own number again is allowed and is
  // why the comparison with `number_` comes first.
  if (v < 0 || (v != number_ && view_->Layer(v))) {
    Result(e, "refused");
    return;
  }
  // The view remembers its current layer by number, so that number must follow. The comparison
  // needs the old number and has to come before the assignment below.
  if (view_->currentLayer_ == number_) view_->currentLayer_ = v;
  number_ = v;
}

bool LayerObject::GetCurrent() {
  Rec(Kind, "GetCurrent");
  return view_ && view_->currentLayer_ == number_;
}

void LayerObject::MakeCurrent() {
  Rec(Kind, "MakeCurrent");
  // Only a wish so far: the view changes its current layer when `Update` succeeds.
  makeCurrent_ = true;
}

bool LayerObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!OwnerDocument() || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  if (makeCurrent_) view_->currentLayer_ = number_;
  makeCurrent_ = false;
  OwnerDocument()->Touch();
  return true;
}

DocumentObject* LayerObject::OwnerDocument() { return view_ ? view_->OwnerDocument() : nullptr; }

int LayersObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(view_->layers_.size());
}

ILayerPtr LayersObject::GetItem(int index) {
  Rec(Kind, "GetItem", {JournalNumber(index)});
  // The index is the place in the view's list, while `GetLayer` looks for the layer's number. The
  // two differ once layers are numbered with gaps.
  if (index < 0 || index >= static_cast<int>(view_->layers_.size())) return nullptr;
  return ILayerPtr(view_->layers_[index].Get());
}

ILayerPtr LayersObject::GetLayer(int number) {
  std::size_t e = Rec(Kind, "GetLayer", {JournalNumber(number)});
  LayerObject* l = view_->Layer(number);
  if (!l) Result(e, "none");
  return ILayerPtr(l);
}

ILayerPtr LayersObject::Add() {
  std::size_t e = Rec(Kind, "Add");
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  // One more than the highest number in use, with gaps left open: layers 0 and 3 are followed by
  // 4.
  int n = 0;
  for (auto& l : view_->layers_) n = std::max(n, l->number_ + 1);
  return ILayerPtr(view_->AddLayer(n));
}

DocumentObject* LayersObject::OwnerDocument() { return view_ ? view_->OwnerDocument() : nullptr; }

ViewObject::ViewObject(std::shared_ptr<HostState> host, Contents2DObject* contents, int type, int number)
    : Object(std::move(host)), contents_(contents), type_(type), number_(number) {
  // The container and layer 0 exist from the start, but `QueryInterface` hands out the container
  // only after the first `Update`.
  box_ = Make<ContainerObject>(HostPtr(), contents, this, nullptr);
  AddLayer(0);
}

ViewObject::~ViewObject() {
  // A caller may still hold the container, whose pointer to this view would dangle after the view
  // is gone. The same goes for the elements object on the next line.
  if (box_) box_->Cut();
  if (elementsObj_) elementsObj_->view_ = nullptr;
}

LayerObject* ViewObject::Layer(int number) const {
  for (auto& l : layers_)
    if (l->number_ == number) return l.Get();
  return nullptr;
}

LayerObject* ViewObject::AddLayer(int number) {
  layers_.push_back(Make<LayerObject>(HostPtr(), this, number));
  return layers_.back().Get();
}

DocumentObject* ViewObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

bool ViewObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "ignored (document closed)");
  return false;
}

void* ViewObject::QueryInterface(IID id) {
  if (id == IDrawingContainer::Iid || id == ISymbols2DContainer::Iid) {
    // Until `Update` has made the view, it offers no container, so nothing can be drawn in it.
    if (!OwnerDocument() || !made_) return nullptr;
    return box_->QueryInterface(id);
  }
  if (id == IAssociationView::Iid && !Associative()) return nullptr;
  return Object::QueryInterface(id);
}

// These setters store the value at once if the document is open. Telling the document of the
// change is left to `Update`.
#define Z2_VIEW_SET(P, F, T, J)                                   \
  void ViewObject::Set##P(T v) {                                  \
    if (Live(Rec(Kind, "Set" #P, {J(v)}))) F = v;                 \
  }
Z2_VIEW_SET(X, x_, double, JournalNumber)
Z2_VIEW_SET(Y, y_, double, JournalNumber)
Z2_VIEW_SET(Angle, angle_, double, JournalNumber)
Z2_VIEW_SET(Name, name_, const std::wstring&, JournalText)
#undef Z2_VIEW_SET

void ViewObject::SetScale(double v) {
  std::size_t e = Rec(Kind, "SetScale", {JournalNumber(v)});
  if (!Live(e)) return;
  // The negated comparison refuses NaN along with zero and negative scales. `Read` fails on a
  // scale that is not positive, so one stored here would make the saved file unreadable.
  if (!(v > 0) || !std::isfinite(v)) {
    Result(e, "refused");
    return;
  }
  scale_ = v;
}

void ViewObject::SetNumber(int v) {
  std::size_t e = Rec(Kind, "SetNumber", {JournalNumber(v)});
  if (!Live(e)) return;
  ViewObject* other = contents_->View(v);
  // Number 0 belongs to the system view, which `Read` looks up by it in 2D documents. So the
  // system view cannot be renumbered and no other view can take a number below 1.
  if (v < 1 || (other && other != this) || type_ == zrViewSystem) {
    Result(e, "refused");
    return;
  }
  number_ = v;
}

bool ViewObject::GetCurrent() {
  Rec(Kind, "GetCurrent");
  return contents_ && contents_->active_ == this;
}

void ViewObject::MakeCurrent() {
  Rec(Kind, "MakeCurrent");
  makeCurrent_ = true;
}

bool ViewObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  // From here on the view can be found by number, is counted, and is saved with the document. This
  // stays so even if the projection below fails and the call returns false.
  made_ = true;
  if (makeCurrent_) contents_->active_ = this;
  makeCurrent_ = false;
  OwnerDocument()->Touch();
  if (!Associative()) return true;
  if (!Project(e)) return false;
  // Projected now: the view's earlier failures are mended.
  std::lock_guard lock(Host().ViewFailuresMutex);
  for (ViewUpdateFailure& f : Host().ViewFailures)
    if (f.Reference == Reference()) f.Mended = true;
  return true;
}

ILayersPtr ViewObject::GetLayers() {
  std::size_t e = Rec(Kind, "GetLayers");
  if (!Live(e) || Injected(e, Kind, "GetLayers") != FailMode::Pass) return nullptr;
  if (!layersObj_) layersObj_ = Make<LayersObject>(HostPtr(), this);
  return ILayersPtr(layersObj_.Get());
}

int ViewsObject::GetCount() {
  Rec(Kind, "GetCount");
  int n = 0;
  // Views that were added but not yet updated are left out, here as in `GetItem`, so the count and
  // the indices agree.
  for (auto& v : contents_->views_) n += v->made_;
  return n;
}

IViewPtr ViewsObject::GetItem(int index) {
  Rec(Kind, "GetItem", {JournalNumber(index)});
  for (auto& v : contents_->views_)
    if (v->made_ && index-- == 0) return IViewPtr(v.Get());
  return nullptr;
}

IViewPtr ViewsObject::GetView(int number) {
  std::size_t e = Rec(Kind, "GetView", {JournalNumber(number)});
  ViewObject* v = contents_->View(number);
  if (!v) Result(e, "none");
  return IViewPtr(v);
}

IViewPtr ViewsObject::Add(int type) {
  std::size_t e = Rec(Kind, "Add", {JournalNumber(type)});
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  if (type != vt_Normal && type != vt_Arbitrary && type != vt_Standart && type != vt_Section) {
    Result(e, "none (not a view type)");
    return nullptr;
  }
  // Views not yet made are included in the search, so two calls of `Add` in a row without `Update`
  // give different numbers. The system view has 0, so the first other view gets 1.
  int n = 1;
  for (auto& v : contents_->views_) n = std::max(n, v->number_ + 1);
  // The new view is already in the list but stays hidden from `GetCount`, `GetItem` and `GetView`
  // until its first `Update`.
  return IViewPtr(contents_->NewView(type, n));
}

IViewPtr ViewsObject::GetActiveView() {
  Rec(Kind, "GetActiveView");
  return IViewPtr(contents_->ActiveView());
}

IViewsPtr ViewsObject::GetViews() {
  std::size_t e = Rec(IViewsAndLayersManager::Name, "GetViews");
  if (!OwnerDocument() || Injected(e, IViewsAndLayersManager::Name, "GetViews") != FailMode::Pass) return nullptr;
  return IViewsPtr(static_cast<IViews*>(this));
}

DocumentObject* ViewsObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

// ----------------------------------------------------------------- contents

Contents2DObject::Contents2DObject(std::shared_ptr<HostState> host, DocumentObject* doc)
    : Object(std::move(host)), doc_(doc) {
  viewsObj_ = Make<ViewsObject>(HostPtr(), this);
  // A 2D document has its system view, number 0, from the start, already made and active. `Read`
  // demands both of a file, so an untouched new document can be saved and read back.
  if (Is2D(doc->Type())) {
    ViewObject* v = NewView(zrViewSystem, 0);
    v->made_ = true;
    active_ = v;
  }
  MakeSheets();
}

Contents2DObject::~Contents2DObject() { Cut(); }

void Contents2DObject::Cut() {
  // Callers may hold views, groups and attributes longer than the document is open, so each is cut
  // loose before the lists are emptied.
  for (auto& v : views_) {
    v->box_->Cut();
    v->contents_ = nullptr;
    v->cutLine_ = nullptr;
  }
  CutSheets();
  for (auto& g : groups_) g->Cut();
  for (auto& a : attributes_) {
    a->contents_ = nullptr;
    a->objects_.clear();
  }
  groups_.clear();
  views_.clear();
  attributes_.clear();
  active_ = nullptr;
  // The helper objects point back here without owning these contents, so their pointers are
  // cleared too. `Cut` runs at closing and again in the destructor; the second run finds empty
  // lists.
  if (viewsObj_) viewsObj_->contents_ = nullptr;
  if (projections_) projections_->Cut();
  if (mates_) mates_->Cut();
  doc_ = nullptr;
}

DocumentObject* Contents2DObject::OwnerDocument() { return Doc(); }

ViewObject* Contents2DObject::NewView(int type, int number) {
  views_.push_back(Make<ViewObject>(HostPtr(), this, type, number));
  return views_.back().Get();
}

ViewObject* Contents2DObject::ActiveView() const { return active_; }

ViewObject* Contents2DObject::View(int number) const {
  for (auto& v : views_)
    if (v->made_ && v->number_ == number) return v.Get();
  return nullptr;
}

Object2D* Contents2DObject::OpenGroup() const {
  // The search runs from the end because `Open` moves a group there: the last open group is the
  // innermost.
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
    if ((*it)->opened_) return it->Get();
  return nullptr;
}

// Lists the objects of all views first, then those inside macro objects, level by level. With a
// line and a macro object holding a circle in one view and an arc in the next, the order is line,
// macro object, arc, circle. A macro object always precedes its contents, and `Read` depends on
// this.
std::vector<Object2D*> Contents2DObject::AllObjects() const {
  std::vector<Object2D*> r;
  std::vector<ContainerObject*> boxes;
  for (auto& v : views_) boxes.push_back(v->box_.Get());
  // Runs by index because the body appends to `boxes`, which would invalidate the iterators of a
  // range loop.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (auto& o : boxes[i]->items_) {
      r.push_back(o.Get());
      if (o->Inner()) boxes.push_back(o->Inner());
    }
  return r;
}

IViewsAndLayersManagerPtr Contents2DObject::GetViewsAndLayersManager() {
  std::size_t e = Rec(Kind, "GetViewsAndLayersManager");
  if (!Doc() || Injected(e, Kind, "GetViewsAndLayersManager") != FailMode::Pass) return nullptr;
  return IViewsAndLayersManagerPtr(static_cast<IViewsAndLayersManager*>(viewsObj_.Get()));
}

IDrawingGroupsPtr Contents2DObject::GetDrawingGroups() {
  std::size_t e = Rec(Kind, "GetDrawingGroups");
  if (!Doc() || Injected(e, Kind, "GetDrawingGroups") != FailMode::Pass) return nullptr;
  return IDrawingGroupsPtr(static_cast<IDrawingGroups*>(this));
}

IDrawingGroupPtr Contents2DObject::GetDrawingGroup() {
  std::size_t e = Rec(Kind, "GetDrawingGroup");
  Object2D* g = OpenGroup();
  Result(e, g ? JournalObject(static_cast<IDrawingGroup*>(g)) : "none");
  return IDrawingGroupPtr(static_cast<IDrawingGroup*>(g));
}

int Contents2DObject::GetCount() {
  Rec(IDrawingGroups::Name, "GetCount");
  return static_cast<int>(groups_.size());
}

IDrawingGroupPtr Contents2DObject::GetItem(int index) {
  Rec(IDrawingGroups::Name, "GetItem", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(groups_.size())) return nullptr;
  return IDrawingGroupPtr(static_cast<IDrawingGroup*>(groups_[index].Get()));
}

IDrawingGroupPtr Contents2DObject::Add(bool temporary, const std::wstring& name) {
  std::size_t e = Rec(IDrawingGroups::Name, "Add", {JournalBool(temporary), JournalText(name)});
  if (!Doc() || Injected(e, IDrawingGroups::Name, "Add") != FailMode::Pass) return nullptr;
  Ref<Object2D> g = Make<Object2D>(HostPtr(), zrDrGroup, nullptr);
  // A group has no container, so this pointer is its only way to the document. Without it, every
  // guarded call on the group would be ignored.
  g->contents_ = this;
  g->temporary_ = temporary;
  g->txt_["Name"] = name;
  // A new group stays outside the open ones: it is placed before them.
  auto at = std::find_if(groups_.begin(), groups_.end(), [](const Ref<Object2D>& r) { return r->opened_; });
  // With A closed and B open, [A, B] becomes [A, C, B], so `OpenGroup` still finds B. If no group
  // is open, the new one goes to the end.
  groups_.insert(at, g);
  Result(e, JournalObject(static_cast<IDrawingGroup*>(g.Get())));
  return IDrawingGroupPtr(static_cast<IDrawingGroup*>(g.Get()));
}

// --------------------------------------------------------------- attributes

void AttrTypeObject::SetKey(int v) {
  Rec(Kind, "SetKey", {JournalNumber(v)});
  // An id other than 0 means the type is registered, and from then on its key, name, library and
  // kind are fixed. `SetKind` notes the refusal in the journal, the other setters skip the change
  // silently.
  if (!id_) key_ = v;
}
void AttrTypeObject::SetName(const std::wstring& v) {
  Rec(Kind, "SetName", {JournalText(v)});
  if (!id_) name_ = v;
}
void AttrTypeObject::SetLibraryName(const std::wstring& v) {
  Rec(Kind, "SetLibraryName", {JournalText(v)});
  if (!id_) library_ = v;
}
zrAttributeTypeEnum AttrTypeObject::GetKind() {
  Rec(Kind, "GetKind");
  return kind_;
}
void AttrTypeObject::SetKind(zrAttributeTypeEnum kind) {
  std::size_t e = Rec(Kind, "SetKind", {JournalNumber(static_cast<int>(kind))});
  if (id_ || kind < zrATString || kind > zrATVariableTable) {
    Result(e, "refused");
    return;
  }
  kind_ = kind;
}
std::uint64_t AttrTypeObject::GetId() {
  Rec(Kind, "GetId");
  return id_;
}

bool AttrTypeObject::Create() {
  std::size_t e = Rec(Kind, "Create");
  if (Injected(e, Kind, "Create") != FailMode::Pass) return false;
  if (id_ || !Host().App) {
    Result(e, "false");
    return false;
  }
  AttrTypeMngObject& m = Host().App->AttrTypes();
  // The id is handed out only here, so a type that was set up but never created keeps 0 and cannot
  // be found by `Find`. The manager's list then holds its own reference to the type.
  id_ = m.nextId_++;
  m.types_.push_back(Ref<AttrTypeObject>(this));
  Result(e, "true (" + std::to_string(id_) + ")");
  return true;
}

AttrTypeObject* AttrTypeMngObject::Find(std::uint64_t id) const {
  for (auto& t : types_)
    if (t->id_ == id) return t.Get();
  return nullptr;
}

IAttributeTypePtr AttrTypeMngObject::GetAttributeType(std::uint64_t id) {
  std::size_t e = Rec(Kind, "GetAttributeType", {std::to_string(id)});
  if (Injected(e, Kind, "GetAttributeType") != FailMode::Pass) return nullptr;
  AttrTypeObject* t = Find(id);
  if (!t) Result(e, "none");
  return IAttributeTypePtr(t);
}

IAttributeTypePtr AttrTypeMngObject::AddAttributeType() {
  std::size_t e = Rec(Kind, "AddAttributeType");
  if (Injected(e, Kind, "AddAttributeType") != FailMode::Pass) return nullptr;
  // The type is handed out unregistered, so that its fields can still be set; `Create` registers
  // it.
  return IAttributeTypePtr(Make<AttrTypeObject>(HostPtr()).Get());
}

AttrTypeMngObject& ApplicationObject::AttrTypes() {
  if (!attrTypes_) attrTypes_ = Make<AttrTypeMngObject>(HostPtr());
  return *attrTypes_;
}

IAttrTypeMngPtr ApplicationObject::GetAttrTypeMng(const std::wstring& library) {
  std::size_t e = Rec(Kind, "GetAttrTypeMng", {JournalText(library)});
  if (Injected(e, Kind, "GetAttrTypeMng") != FailMode::Pass) return nullptr;
  // The library name only goes to the journal. All callers share the one manager, and types
  // registered by one are visible to the others.
  return IAttrTypeMngPtr(&AttrTypes());
}

DocumentObject* AttributeObject::OwnerDocument() { return contents_ ? contents_->Doc() : nullptr; }

IAttributeTypePtr AttributeObject::GetAttributeType() {
  Rec(Kind, "GetAttributeType");
  // The attribute stores the type's id, not the type, and looks it up at each call. `Read` does
  // not check the id, so an attribute from a file gives null here if its type is not registered.
  return Host().App ? IAttributeTypePtr(Host().App->AttrTypes().Find(type_)) : nullptr;
}

TVOfKAO AttributeObject::GetObjects() {
  Rec(Kind, "GetObjects");
  return objects_;
}

AttributeValue AttributeObject::GetValue(int row, int column) {
  Rec(Kind, "GetValue", {JournalNumber(row), JournalNumber(column)});
  auto it = cells_.find({row, column});
  // Cells are stored sparsely, and one that was never set reads as an empty string.
  return AttributeValue(PropertyValue(it == cells_.end() ? std::wstring() : it->second));
}

bool AttributeObject::SetValue(int row, int column, const AttributeValue& value, const std::wstring& note) {
  const std::wstring& s = value.GetProperty().GetString();
  std::size_t e = Rec(Kind, "SetValue", {JournalNumber(row), JournalNumber(column), JournalText(s), JournalText(note)});
  if (!OwnerDocument() || Injected(e, Kind, "SetValue") != FailMode::Pass) return false;
  if (row < 0 || column < 0) {
    Result(e, "false");
    return false;
  }
  cells_[{row, column}] = s;
  OwnerDocument()->Touch();
  return true;
}

std::vector<IAttributePtr> Contents2DObject::GetAttributes(std::uint64_t type, const TVOfKAO& objects) {
  std::size_t e = Rec(IDocumentAttributes::Name, "GetAttributes", {std::to_string(type), JournalObjects(objects)});
  std::vector<IAttributePtr> r;
  if (!Doc() || Injected(e, IDocumentAttributes::Name, "GetAttributes") != FailMode::Pass) return r;
  for (auto& a : attributes_) {
    // A type of 0 matches every type.
    if (type && a->type_ != type) continue;
    // An empty list of objects matches every attribute. Otherwise one common object is enough: a
    // search for [A, B] finds an attribute attached to B and C.
    bool hit = objects.empty();
    for (auto& o : objects)
      for (auto& mine : a->objects_) hit = hit || IsSameObject(o, mine);
    if (hit) r.emplace_back(a.Get());
  }
  Result(e, std::to_string(r.size()) + " attributes");
  return r;
}

IAttributePtr Contents2DObject::AddAttribute(std::uint64_t type, const std::wstring& note, const TVOfKAO& objects) {
  std::size_t e = Rec(IDocumentAttributes::Name, "AddAttribute",
                      {std::to_string(type), JournalText(note), JournalObjects(objects)});
  if (!Doc() || Injected(e, IDocumentAttributes::Name, "AddAttribute") != FailMode::Pass) return nullptr;
  bool ok = Host().App && Host().App->AttrTypes().Find(type);
  // One null object or one from another document refuses the whole call, and nothing is attached.
  // An empty list passes, which makes an attribute without objects.
  for (auto& o : objects) ok = ok && o && doc_->Owns(o.Get());
  if (!ok) {
    Result(e, "none");
    return nullptr;
  }
  Ref<AttributeObject> a = Make<AttributeObject>(HostPtr(), this, type);
  a->note_ = note;
  a->objects_ = objects;
  attributes_.push_back(a);
  doc_->Touch();
  return IAttributePtr(a.Get());
}

// --------------------------------------------------------------- documents

Contents2DObject& DocumentObject::Contents2D() {
  // Made at first use, so a document whose 2D side is never asked for does not carry these
  // contents.
  if (!contents2D_) contents2D_ = Make<Contents2DObject>(HostPtr(), this);
  return *contents2D_;
}

void* DocumentObject::QueryContents2D(IID id) {
  if (id == IViewProjectionManager::Iid || id == IMateConstraints3D::Iid) {
    if (closed_ || !Is3D(type_)) return nullptr;
    if (id == IMateConstraints3D::Iid) return Contents2D().Mates().QueryInterface(id);
    return Contents2D().Projections().QueryInterface(id);
  }
  if (id == ILayoutSheets::Iid || id == IPropertyKeeper::Iid)
    return closed_ ? nullptr : Contents2D().QuerySheets(id);
  if (id != IDrawingDocument::Iid && id != IDocumentAttributes::Iid) return nullptr;
  // Attributes are offered by any open document, the drawing interface by 2D documents alone.
  if (closed_ || (id == IDrawingDocument::Iid && !Is2D(type_))) return nullptr;
  return Contents2D().QueryInterface(id);
}

void DocumentObject::DetachContents2D() {
  if (contents2D_) contents2D_->Cut();
}

}  // namespace zrapi::detail

// ------------------------------------------------------------- file block
//
// "DR2D": the views (type, number, placement, name, layers, current layer,
// active flag), then every drawing object in the order of `AllObjects` with
// its owner (a view's index, or the index of an earlier macro object), its
// raw values and texts, points, branches, placement, user bytes, colour, text
// lines, the document's placement at its making, its boundaries and
// constraints (objects named by index), then the groups kept (not the
// temporary ones) and the attributes with their cells.

namespace zrapi::detail {

namespace {

// Written in place of a macro object's index for an object that lies directly in its view.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

void WriteRefs(Writer& w, const TVOfKAO& list, const std::map<const void*, std::uint32_t>& index) {
  std::vector<std::uint32_t> r;
  for (auto& o : list) {
    auto* ob = NativeAs<Object2D>(o.Get());
    auto it = index.find(ob);
    if (ob && it != index.end()) r.push_back(it->second);
  }
  // The count is taken after filtering. Objects that are not saved, such as deleted ones, are
  // skipped, and writing the size of the original list would put the reader out of step.
  w.U32(static_cast<std::uint32_t>(r.size()));
  for (auto i : r) w.U32(i);
}

std::vector<std::uint32_t> ReadRefs(Reader& r) {
  std::vector<std::uint32_t> v(r.Count(4, "references"));
  for (auto& i : v) i = r.U32();
  return v;
}

double Finite(Reader& r) { return r.Coordinate("a number"); }

}  // namespace

void Contents2DObject::Write(Writer& w) const {
  // Views never updated are not saved. The view indices written below count places in this
  // filtered list, not in `views_`.
  std::vector<ViewObject*> views;
  for (auto& v : views_)
    if (v->made_) views.push_back(v.Get());
  w.U32(static_cast<std::uint32_t>(views.size()));
  for (ViewObject* v : views) {
    w.I32(v->type_);
    w.I32(v->number_);
    for (double d : {v->x_, v->y_, v->scale_, v->angle_}) w.F64(d);
    w.Text(v->name_);
    w.I32(v->currentLayer_);
    w.Bool(active_ == v);
    w.U32(static_cast<std::uint32_t>(v->layers_.size()));
    for (auto& l : v->layers_) w.I32(l->number_);
  }
  std::vector<Object2D*> all = AllObjects();
  // The keys are addresses of `Object2D` itself. An interface pointer to the same object may have
  // another address, so references go through `NativeAs` before they are looked up.
  std::map<const void*, std::uint32_t> index;
  for (std::uint32_t i = 0; i < all.size(); ++i) index[all[i]] = i;
  w.U32(static_cast<std::uint32_t>(all.size()));
  for (Object2D* o : all) {
    ContainerObject* box = o->Box();
    std::uint32_t view = 0;
    for (std::uint32_t i = 0; i < views.size(); ++i)
      if (views[i] == box->view_) view = i;
    w.U32(view);
    // `at` finds the macro object because `AllObjects` lists it as well, and its index is lower
    // than that of the object written here.
    w.U32(box->macro_ ? index.at(box->macro_) : kNone);
    w.I32(o->Type());
    w.I32(o->layer_);
    w.U32(static_cast<std::uint32_t>(o->num_.size()));
    for (auto& [k, v] : o->num_) {
      // Keys are widened character by character, and `Read` narrows them with `ToUtf8`. The two
      // undo each other for plain ASCII names, which new keys should therefore keep to.
      w.Text(std::wstring(k.begin(), k.end()));
      w.F64(v);
    }
    w.U32(static_cast<std::uint32_t>(o->txt_.size()));
    for (auto& [k, v] : o->txt_) {
      w.Text(std::wstring(k.begin(), k.end()));
      w.Text(v);
    }
    for (auto* list : {&o->points_, &o->branches_, &o->placement_}) {
      w.U32(static_cast<std::uint32_t>(list->size()));
      for (double d : *list) w.F64(d);
    }
    w.Bytes(o->user_);
    w.U64(static_cast<std::uint64_t>(o->color_));
    w.Bool(o->opened_);
    w.U32(static_cast<std::uint32_t>(o->updates_));
    for (double d : o->docPlace_.m) w.F64(d);
    const TextData* t = o->Text();
    // An object without a text and one with an empty text both write 0, which `Read` accepts for
    // either.
    w.U32(t ? static_cast<std::uint32_t>(t->Lines.size()) : 0);
    if (t)
      for (auto& line : t->Lines) {
        w.U32(static_cast<std::uint32_t>(line.size()));
        for (auto& it : line) {
          w.Text(it.Str);
          w.F64(it.Height);
        }
      }
    WriteRefs(w, o->boundaries_, index);
    w.U32(static_cast<std::uint32_t>(o->constraints_.size()));
    for (auto& c : o->constraints_) {
      w.I32(c->type_);
      w.I32(c->index_);
      w.I32(c->partnerIndex_);
      w.Text(c->expression_);
      w.Text(c->variable_);
      WriteRefs(w, c->partners_, index);
    }
  }
  std::vector<Object2D*> groups;
  for (auto& g : groups_)
    if (!g->temporary_) groups.push_back(g.Get());
  w.U32(static_cast<std::uint32_t>(groups.size()));
  for (Object2D* g : groups) {
    // The name and the members are all that is saved of a group; whether it was open is not.
    w.Text(g->Txt("Name"));
    TVOfKAO members;
    for (Object2D* m : g->members_) members.emplace_back(static_cast<IZelmarAPIObject*>(m));
    WriteRefs(w, members, index);
  }
  w.U32(static_cast<std::uint32_t>(attributes_.size()));
  for (auto& a : attributes_) {
    w.U64(a->type_);
    w.Text(a->note_);
    // Objects: drawing objects by index, model objects by their number, the
    // document itself as 0.
    std::vector<std::pair<std::uint8_t, std::uint32_t>> objs;
    for (auto& o : a->objects_) {
      auto* ob = NativeAs<Object2D>(o.Get());
      // The first test that fits decides. An object that fits none of the three is left out, which
      // is why the count below comes from `objs` and not from the attribute's own list.
      if (ob && index.count(ob)) objs.emplace_back(0, index.at(ob));
      else if (o && doc_->LocalOf(o.Get())) objs.emplace_back(1, doc_->LocalOf(o.Get()));
      else if (o && IsSameObject(static_cast<IZrUnknown*>(o.Get()), static_cast<IZelmarDocument*>(doc_)))
        objs.emplace_back(2, 0);
    }
    w.U32(static_cast<std::uint32_t>(objs.size()));
    for (auto [k, i] : objs) {
      w.U8(k);
      w.U32(i);
    }
    w.U32(static_cast<std::uint32_t>(a->cells_.size()));
    for (auto& [rc, s] : a->cells_) {
      w.I32(rc.first);
      w.I32(rc.second);
      w.Text(s);
    }
  }
  WriteSheets(w, views, index);
  // The exposed variables of dimensions (files before them end here): the
  // object's index and the constraint's.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> exposed;
  for (std::uint32_t i = 0; i < all.size(); ++i)
    for (std::uint32_t k = 0; k < all[i]->constraints_.size(); ++k)
      if (all[i]->constraints_[k]->exposed_) exposed.emplace_back(i, k);
  // The count is written even when it is 0.
  w.U32(static_cast<std::uint32_t>(exposed.size()));
  for (auto [i, k] : exposed) {
    w.U32(i);
    w.U32(k);
  }
}

void Contents2DObject::Read(Reader& r) {
  // The views made with the document, among them the system view of a 2D one, give way to those of
  // the file. They are cut first, as callers may hold their objects.
  for (auto& v : views_) v->box_->Cut();
  views_.clear();
  active_ = nullptr;
  std::vector<ViewObject*> views;
  std::uint32_t nv = r.Count(49, "views");
  for (std::uint32_t i = 0; i < nv; ++i) {
    int type = r.I32(), number = r.I32();
    if ((type != zrViewSystem && type != vt_Normal && type != vt_Arbitrary && type != vt_Standart &&
         type != vt_Section) ||
        number < 0 || View(number))
      r.Fail("a view of type " + std::to_string(type) + " or number " + std::to_string(number) + " that cannot be");
    ViewObject* v = NewView(type, number);
    // Set before the next view is read: `View` finds only made views, so the check for repeated
    // numbers above would miss this one otherwise.
    v->made_ = true;
    v->x_ = Finite(r);
    v->y_ = Finite(r);
    v->scale_ = Finite(r);
    v->angle_ = Finite(r);
    if (!(v->scale_ > 0)) r.Fail("a view's scale is not positive");
    v->name_ = r.Text();
    v->currentLayer_ = r.I32();
    if (r.Bool()) active_ = v;
    // The constructor has added layer 0. Without this line, a file that lists layer 0 itself would
    // fail as using a number twice.
    v->layers_.clear();
    std::uint32_t nl = r.Count(4, "layers");
    for (std::uint32_t k = 0; k < nl; ++k) {
      int n = r.I32();
      if (v->Layer(n)) r.Fail("a layer number used twice in a view");
      v->AddLayer(n);
    }
    views.push_back(v);
  }
  // Boundaries and partners may name objects that come later in the file, so their indices are
  // kept here until all objects exist. `Partners[k]` belongs to the k-th constraint of the object.
  struct Pending {
    Object2D* Of;
    std::vector<std::uint32_t> Boundaries;
    std::vector<std::vector<std::uint32_t>> Partners;
  };
  std::vector<Object2D*> all;
  std::vector<Pending> pending;
  std::uint32_t no = r.Count(40, "drawing objects");
  for (std::uint32_t i = 0; i < no; ++i) {
    std::uint32_t view = r.U32(), macro = r.U32();
    if (view >= views.size()) r.Fail("a drawing object of a view that is not there");
    ContainerObject* box = views[view]->box_.Get();
    if (macro != kNone) {
      // The index must name an object already read, one that has an inner container, and one in
      // the same view. This rules out an object lying inside itself or inside a later one.
      if (macro >= all.size() || !all[macro]->Inner() || all[macro]->Box()->view_ != views[view])
        r.Fail("a drawing object of a macro object that is not before it");
      box = all[macro]->Inner();
    }
    int type = r.I32();
    // Groups have a section of their own further on and do not lie in a container, so one among
    // the drawing objects is an error.
    if (!Known(type) || type == zrDrGroup) r.Fail("a drawing object of unknown type " + std::to_string(type));
    // Made directly and not through `Make2D`, which would take the layer, placement and group from
    // the document's present state and write to the journal.
    Ref<Object2D> o = Make<Object2D>(HostPtr(), static_cast<DrawingObjectTypeEnum>(type), box);
    box->items_.push_back(o);
    all.push_back(o.Get());
    o->layer_ = r.I32();
    std::uint32_t nn = r.Count(12, "values");
    for (std::uint32_t k = 0; k < nn; ++k) {
      std::wstring name = r.Text();
      o->num_[ToUtf8(name)] = Finite(r);
    }
    std::uint32_t nt = r.Count(8, "texts");
    for (std::uint32_t k = 0; k < nt; ++k) {
      std::wstring name = r.Text();
      o->txt_[ToUtf8(name)] = r.Text();
    }
    for (auto* list : {&o->points_, &o->branches_, &o->placement_}) {
      list->resize(r.Count(8, "coordinates"));
      for (double& d : *list) d = Finite(r);
    }
    // Later code takes these numbers in pairs; an odd one would leave a point without its y.
    if (o->points_.size() % 2 || o->branches_.size() % 2) r.Fail("an odd count of coordinates");
    o->user_ = r.Bytes();
    o->color_ = static_cast<std::int64_t>(r.U64());
    o->opened_ = r.Bool();
    o->updates_ = static_cast<int>(r.U32());
    for (double& d : o->docPlace_.m) d = Finite(r);
    std::uint32_t lines = r.Count(4, "text lines");
    if (lines && !o->Text()) r.Fail("text lines of an object without a text");
    for (std::uint32_t k = 0; k < lines; ++k) {
      auto& line = const_cast<TextData*>(o->Text())->Lines.emplace_back();
      std::uint32_t items = r.Count(12, "text items");
      for (std::uint32_t j = 0; j < items; ++j) {
        TextData::Item it;
        it.Str = r.Text();
        it.Height = Finite(r);
        line.push_back(std::move(it));
      }
    }
    // The references are read here, in the order `Write` put them, but resolved only after the
    // last object.
    Pending p{o.Get(), ReadRefs(r), {}};
    std::uint32_t nc = r.Count(24, "constraints");
    for (std::uint32_t k = 0; k < nc; ++k) {
      Ref<ConstraintObject> c = Make<ConstraintObject>(HostPtr(), o.Get());
      c->type_ = r.I32();
      c->index_ = r.I32();
      c->partnerIndex_ = r.I32();
      c->expression_ = r.Text();
      c->variable_ = r.Text();
      // Marks the constraint as already in its owner's list, since it is pushed there directly. A
      // later call of `Create` then returns false and does not add it again.
      c->created_ = true;
      o->constraints_.push_back(c);
      p.Partners.push_back(ReadRefs(r));
    }
    pending.push_back(std::move(p));
  }
  // Turns indices into objects. An index past the end fails the reading before it is used.
  auto resolve = [&](const std::vector<std::uint32_t>& refs) {
    TVOfKAO list;
    for (std::uint32_t i : refs) {
      if (i >= all.size()) r.Fail("a reference to drawing object " + std::to_string(i) + " that is not there");
      list.emplace_back(static_cast<IZelmarAPIObject*>(all[i]));
    }
    return list;
  };
  for (Pending& p : pending) {
    p.Of->boundaries_ = resolve(p.Boundaries);
    for (std::size_t k = 0; k < p.Partners.size(); ++k) p.Of->constraints_[k]->partners_ = resolve(p.Partners[k]);
  }
  groups_.clear();
  std::uint32_t ng = r.Count(8, "groups");
  for (std::uint32_t i = 0; i < ng; ++i) {
    Ref<Object2D> g = Make<Object2D>(HostPtr(), zrDrGroup, nullptr);
    g->contents_ = this;
    g->txt_["Name"] = r.Text();
    // `resolve` gives interface pointers, while a group lists the objects themselves, hence the
    // way back through `NativeAs`.
    for (auto& m : resolve(ReadRefs(r))) g->members_.push_back(NativeAs<Object2D>(m.Get()));
    groups_.push_back(g);
  }
  attributes_.clear();
  std::uint32_t na = r.Count(20, "attributes");
  for (std::uint32_t i = 0; i < na; ++i) {
    Ref<AttributeObject> a = Make<AttributeObject>(HostPtr(), this, r.U64());
    a->note_ = r.Text();
    std::uint32_t n = r.Count(5, "attached objects");
    for (std::uint32_t k = 0; k < n; ++k) {
      std::uint8_t kind = r.U8();
      std::uint32_t at = r.U32();
      if (kind == 0) {
        // A list of one index is passed so that the range check of `resolve` covers this case too.
        a->objects_.push_back(resolve({at}).front());
      } else if (kind == 1) {
        LivingObject* l = doc_->ByLocal(at);
        if (!l) r.Fail("an attribute attached to object " + std::to_string(at) + " that is not there");
        a->objects_.emplace_back(l->ApiObject());
      } else if (kind == 2) {
        a->objects_.emplace_back(static_cast<IZelmarAPIObject*>(doc_));
      } else {
        r.Fail("an attached object of kind " + std::to_string(kind));
      }
    }
    std::uint32_t nc = r.Count(12, "cells");
    for (std::uint32_t k = 0; k < nc; ++k) {
      int row = r.I32(), col = r.I32();
      if (row < 0 || col < 0) r.Fail("a cell at a negative row or column");
      a->cells_[{row, col}] = r.Text();
    }
    attributes_.push_back(a);
  }
  // Files written before sheets were kept end here.
  if (r.Left()) ReadSheets(r, views, all);
  // Files written before exposed variables were kept end here.
  if (r.Left()) {
    // Further data can only be added after this section and behind the same test of what is left;
    // otherwise older files could no longer be read.
    std::uint32_t ne = r.Count(8, "exposed variables");
    for (std::uint32_t k = 0; k < ne; ++k) {
      std::uint32_t i = r.U32(), c = r.U32();
      if (i >= all.size() || c >= all[i]->constraints_.size())
        r.Fail("an exposed variable of a constraint that is not there");
      all[i]->constraints_[c]->exposed_ = true;
    }
  }
  // Can only be judged after the whole block is read. Other documents may have no views at all.
  if (Is2D(doc_->Type()) && (!View(0) || !active_)) r.Fail("the system view or the active view is missing");
}

}  // namespace zrapi::detail
