// A 3D point of a part as a feature: its variables and its generative
// dimensions, and the annotations' answer to the variable of a dimension.
#include "platform/zrapi/model3d/PointFeatureImpl.h"

#include <atomic>
#include <cmath>
#include <optional>

#include "platform/zrapi/core/Expression.h"

namespace zrapi::detail {

// ---------------------------------------------------------------- the point

IFeaturePtr Aux3DObject::GetParentFeature() {
  std::size_t e = Rec(IModelObject::Name, "GetParentFeature");
  // Wrapping kind_ in std::string makes this a comparison of text rather than of addresses. An
  // object of another kind gets null, with "none" in the journal.
  if (!Live(e) || std::string(kind_) != IPoint3D::Name) {
    Result(e, "none");
    return nullptr;
  }
  // Made on the first request and kept, so later calls return the same feature, and with it the
  // same variables with their expressions and notes.
  if (!feature_) feature_ = IFeaturePtr(Make<PointFeatureObject>(HostPtr(), this).Get());
  return feature_;
}

namespace {
// One counter serves the points of all documents, so variable names don't start again for each
// point: the first variable made is v1, the next v2, whichever point it belongs to. Being atomic,
// it gives two threads making points at once different numbers.
std::atomic<unsigned> pointVariables{0};
}  // namespace

PointFeatureObject::PointFeatureObject(std::shared_ptr<HostState> host, Aux3DObject* point)
    : Object(std::move(host)), point_(point) {
  // The order matters: the variable at place i stands for kValues[i]. GetDimensionVariable picks
  // from variables_ by the same index that a dimension uses to read its number, so the two lists
  // must stay in step.
  for (int i = 0; i < static_cast<int>(std::size(kValues)); ++i)
    variables_.push_back(
        Make<PointVariableObject>(HostPtr(), this, i, L"v" + std::to_wstring(++pointVariables)));
}

// Variables and dimensions are counted objects that a caller may still hold when the feature dies.
// Their guards go through OwnerDocument(), which tests feature_ first, so clearing it makes them
// answer as closed instead of following a dangling pointer.
PointFeatureObject::~PointFeatureObject() {
  // Held past the feature, its variables and dimensions do nothing.
  for (auto& v : variables_) v->feature_ = nullptr;
  for (auto& d : dimensions_) d->feature_ = nullptr;
}

// Liveness is a chain: a variable or dimension asks its feature, the feature asks its point, and
// the point answers for the document. A null at any link reads as closed further down.
DocumentObject* PointFeatureObject::OwnerDocument() { return point_ ? point_->OwnerDocument() : nullptr; }

// Breaks the chain at the point. The variables and dimensions remain, but their values read as 0
// and changes to those values are refused.
void PointFeatureObject::Cut() { point_ = nullptr; }

void PointFeatureObject::MakeDimensions() {
  // A second call changes nothing, so dimensions already handed out keep their position, name and
  // text settings.
  if (!dimensions_.empty()) return;
  // kX and kY serve as indices into both kValues and variables_.
  for (int v : {kX, kY}) dimensions_.push_back(Make<PointDimObject>(HostPtr(), this, v));
}

TVOfMO PointFeatureObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>&) {
  Rec(IFeature::Name, "GetSubObjects");
  return {};
}
std::vector<IBodyPtr> PointFeatureObject::GetBodies() {
  Rec(IFeature::Name, "GetBodies");
  return {};
}
bool PointFeatureObject::GetExcluded() {
  Rec(IFeature::Name, "GetExcluded");
  return false;
}
void PointFeatureObject::SetExcluded(bool excluded) {
  // A point takes part in the model as long as it is there.
  Result(Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)}), "refused");
}
int PointFeatureObject::GetValid() {
  Rec(IFeature::Name, "GetValid");
  return 1;
}

std::vector<IVariablePtr> PointFeatureObject::GetVariables(bool onlyExternal, bool withComponents) {
  std::size_t e = Rec(IFeature::Name, "GetVariables", {JournalBool(onlyExternal), JournalBool(withComponents)});
  // A request for external variables only gets an empty list, the same answer as when the point
  // has no open document.
  if (!OwnerDocument() || onlyExternal) {
    Result(e, "none");
    return {};
  }
  std::vector<IVariablePtr> list;
  for (auto& v : variables_) list.emplace_back(v.Get());
  return list;
}

bool PointFeatureObject::Delete() {
  // The point is deleted as a model object, not through its feature.
  Result(Rec(IFeature::Name, "Delete"), "false");
  return false;
}

bool PointFeatureObject::GetRolledBack() {
  Rec(IFeature::Name, "GetRolledBack");
  return false;
}

std::vector<IFeaturePtr> PointFeatureObject::GetSubFeatures(int level, bool withExcluded, bool rolledBack) {
  std::size_t e = Rec(IFeature::Name, "GetSubFeatures",
                      {JournalNumber(level), JournalBool(withExcluded), JournalBool(rolledBack)});
  if (!OwnerDocument()) {
    Result(e, "none");
    return {};
  }
  std::vector<IFeaturePtr> list;
  // The arguments are journalled but filter nothing. The list stays empty until MakeDimensions has
  // run.
  for (auto& d : dimensions_) list.emplace_back(static_cast<IFeature*>(d.Get()));
  return list;
}

// --------------------------------------------------------- its variables

DocumentObject* PointVariableObject::OwnerDocument() { return feature_ ? feature_->OwnerDocument() : nullptr; }

std::wstring PointVariableObject::GetName() {
  Rec(Kind, "GetName");
  return name_;
}

double PointVariableObject::GetValue() {
  Rec(Kind, "GetValue");
  // The check covers both feature_ and point_, since OwnerDocument() is null if either is. The
  // number is read from the point each time; no copy is kept here that could go stale.
  return OwnerDocument() ? feature_->point_->Num(PointFeatureObject::kValues[index_]) : 0;
}

void PointVariableObject::SetValue(double value) {
  std::size_t e = Rec(Kind, "SetValue", {JournalNumber(value)});
  // NaN and infinity are turned away before the point is touched, so the old number and expression
  // both stay.
  if (!OwnerDocument() || !std::isfinite(value)) {
    Result(e, "refused");
    return;
  }
  feature_->point_->SetNum(PointFeatureObject::kValues[index_], value);
  // A number set directly replaces the formula; otherwise GetExpression would go on reporting a
  // text that no longer gives the value.
  expression_.clear();
}

std::wstring PointVariableObject::GetExpression() {
  Rec(Kind, "GetExpression");
  return expression_;
}

bool PointVariableObject::SetExpression(const std::wstring& expression) {
  std::size_t e = Rec(Kind, "SetExpression", {JournalText(expression)});
  if (!OwnerDocument() || Injected(e, Kind, "SetExpression") != FailMode::Pass) return false;
  // Numbers and the variables of the point's part; an empty expression
  // unties the value.
  if (!expression.empty()) {
    // A missing part does not refuse the call by itself: the lookup below then finds no names.
    PartObject* part = feature_->point_->owner_ ? feature_->point_->owner_->part_ : nullptr;
    std::optional<double> v =
        EvaluateExpression(expression, [part](const std::wstring& name) -> std::optional<double> {
          VariableObject* var = part ? part->FindVariable(name) : nullptr;
          if (!var) return std::nullopt;
          // Evaluation starts at depth 1, the count Evaluate uses to guard against variables that
          // refer to each other in a circle.
          return var->Evaluate(1);
        });
    // On failure the point's number and the previous expression are both left as they were.
    if (!v) {
      Result(e, "false (not an expression of numbers and variables)");
      return false;
    }
    // The result is stored as a plain number at the time of the call: if the expression is "d" and
    // the part's variable d evaluates to 5, the point receives 5.
    feature_->point_->SetNum(PointFeatureObject::kValues[index_], *v);
  }
  // An empty expression comes straight here, so a value of 5 stays 5 and only the formula is
  // dropped.
  expression_ = expression;
  OwnerDocument()->Touch();
  return true;
}

std::wstring PointVariableObject::GetNote() {
  Rec(Kind, "GetNote");
  return note_;
}
void PointVariableObject::SetNote(const std::wstring& note) {
  Rec(Kind, "SetNote", {JournalText(note)});
  // Stored without asking for an open document, unlike the value and the expression.
  note_ = note;
}
bool PointVariableObject::SetLink(const std::wstring& path, const std::wstring& name) {
  // A point's values are its own: they link to no other document.
  Result(Rec(Kind, "SetLink", {JournalText(path), JournalText(name)}), "false");
  return false;
}
std::wstring PointVariableObject::GetLinkDocument() { return {}; }
std::wstring PointVariableObject::GetLinkName() { return {}; }

// ------------------------------------------------------ its dimensions

DocumentObject* PointDimObject::OwnerDocument() { return feature_ ? feature_->OwnerDocument() : nullptr; }

// Takes an entry already journalled, so a call on a dead object is still recorded, with the reason
// it had no effect.
bool PointDimObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "ignored (document closed)");
  return false;
}

bool PointDimObject::GetHidden() {
  Rec(IBaseLineDimension3D::Name, "GetHidden");
  return hidden_;
}
void PointDimObject::SetHidden(bool hidden) {
  if (Live(Rec(IBaseLineDimension3D::Name, "SetHidden", {JournalBool(hidden)}))) hidden_ = hidden;
}
double PointDimObject::GetPosition() {
  Rec(IBaseLineDimension3D::Name, "GetPosition");
  return position_;
}
void PointDimObject::SetPosition(double position) {
  std::size_t e = Rec(IBaseLineDimension3D::Name, "SetPosition", {JournalNumber(position)});
  if (!Live(e)) return;
  // Only finite positions are stored; after a refusal the last good one remains.
  if (!std::isfinite(position)) {
    Result(e, "refused");
    return;
  }
  position_ = position;
}

bool PointDimObject::Update() {
  std::size_t e = Rec(IBaseLineDimension3D::Name, "Update");
  if (!Live(e) || Injected(e, IBaseLineDimension3D::Name, "Update") != FailMode::Pass) return false;
  ++updates_;
  OwnerDocument()->Touch();
  return true;
}

zrObj3dTypeEnum PointDimObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_baselineDimension3D;
}
std::wstring PointDimObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return name_;
}
void PointDimObject::SetName(const std::wstring& name) {
  if (Live(Rec(IModelObject::Name, "SetName", {JournalText(name)}))) name_ = name;
}
IPartPtr PointDimObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  // feature_ may be null here, so the document is checked before the point is reached through it.
  Aux3DObject* point = OwnerDocument() ? feature_->point_ : nullptr;
  return point ? point->GetParentPart() : nullptr;
}

void PointDimObject::SetExcluded(bool excluded) {
  Result(Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)}), "refused");
}
bool PointDimObject::Delete() {
  Result(Rec(IFeature::Name, "Delete"), "false");
  return false;
}

double PointDimObject::GetValue() {
  Rec(IDimension3D::Name, "GetValue");
  // A dimension has no number of its own. It reads the same point value as its variable, so a
  // SetValue on that variable shows here at once.
  return OwnerDocument() ? feature_->point_->Num(PointFeatureObject::kValues[variable_]) : 0;
}

// Generates a journalled getter and setter over one field. The getter answers even after the
// document is closed, while the setter stores only while Live, and stores the value without a
// range check.
#define Z3_DIM(Iface, P, F, T, J)                                     \
  T PointDimObject::Get##P() {                                        \
    Rec(Iface::Name, "Get" #P);                                       \
    return F;                                                         \
  }                                                                   \
  void PointDimObject::Set##P(T v) {                                  \
    if (Live(Rec(Iface::Name, "Set" #P, {J(v)}))) F = v;              \
  }
// For example, this line defines GetAlignment and SetAlignment over alignment_, journalled under
// IDimension3DText.
Z3_DIM(IDimension3DText, Alignment, alignment_, int, JournalNumber)
Z3_DIM(IDimension3DParams, ArrowType, arrowType_, int, JournalNumber)
Z3_DIM(IDimension3DParams, TextPosition, textPosition_, int, JournalNumber)
Z3_DIM(IDimension3DParams, ShelfLength, shelfLength_, double, JournalNumber)
Z3_DIM(IDimension3DParams, ShelfAngle, shelfAngle_, double, JournalNumber)
Z3_DIM(IDimension3DParams, ShelfDirection, shelfDirection_, int, JournalNumber)
#undef Z3_DIM

std::wstring PointDimObject::GetSuffix() {
  Rec(IDimension3DText::Name, "GetSuffix");
  return suffix_;
}
// Takes its text by const reference, a signature the macro above, which passes T by value, does
// not produce.
void PointDimObject::SetSuffix(const std::wstring& v) {
  if (Live(Rec(IDimension3DText::Name, "SetSuffix", {JournalText(v)}))) suffix_ = v;
}

// ------------------------------------------------------ the annotations

IVariablePtr PartAuxObject::GetDimensionVariable(IDimension3D* dimension) {
  std::size_t e = Rec(ISymbols3DContainer::Name, "GetDimensionVariable", {JournalObject(dimension)});
  // Null when the argument is not one of the point dimensions made here; the next line allows for
  // that.
  auto* d = NativeAs<PointDimObject>(dimension);
  Aux3DObject* point = d && d->OwnerDocument() ? d->feature_->point_ : nullptr;
  // The point must belong to this very container: a dimension of another part's point gets "none",
  // even though it is alive.
  if (!OwnerDocument() || !point || point->owner_ != this) {
    Result(e, "none");
    return nullptr;
  }
  // variable_ is the index given in MakeDimensions, so the dimension made for kX returns
  // variables_[kX], and changing that variable changes what the dimension reads.
  return IVariablePtr(d->feature_->variables_[d->variable_].Get());
}

}  // namespace zrapi::detail
