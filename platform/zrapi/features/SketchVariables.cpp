// The variables of a sketch: the names the dimensions of its 2D document are
// tied to by dimension-with-variable constraints, one for each dimension
// (the name of its last tie). The sketch keeps one object for each tie; the
// name, expression and exposed setting live in the tie, so the sketch's
// document saves them.
#include <algorithm>
#include <cmath>

#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/core/Expression.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

// Builds the list of a sketch's variables from the constraints of its 2D document and serves their
// names, values and expressions. Variables() makes the list afresh on each call, and the name
// lookup and the check for taken names both go through it, so they see the ties as they stand
// then. A variable reads and writes its tie directly; its value comes from the tie's expression
// or, failing that, from the dimension. A setter that changes the tie needs a live owner document
// and marks it as touched afterwards.
std::vector<SketchVariableObject*> SketchObject::Variables() {
  std::vector<Ref<SketchVariableObject>> kept;
  // Without a 2D document or an owner the list comes out empty, and every variable held so far is
  // detached below.
  DocumentObject* d = doc_ && OwnerDocument() ? doc_.Get() : nullptr;
  if (d)
    for (Object2D* o : d->Contents2D().AllObjects()) {
      if (o->Deleted() || !IsDimensionType(o->Type())) continue;
      // A dimension has one variable: the one its last tie names.
      auto tie = std::find_if(o->constraints_.rbegin(), o->constraints_.rend(), [](const Ref<ConstraintObject>& c) {
        // The search runs from the back and passes over ties with an empty name: ties named "A",
        // "B" and "" in that order give "B".
        return c->type_ == zrCDimWithVariable && !c->variable_.empty();
      });
      if (tie == o->constraints_.rend()) continue;
      ConstraintObject* c = tie->Get();
      // Matching by the tie's address rather than by name lets a caller's variable object live on
      // through a rename.
      auto it = std::find_if(variables_.begin(), variables_.end(),
                             [c](const Ref<SketchVariableObject>& v) { return v->Tie() == c; });
      kept.push_back(it != variables_.end() ? *it : Make<SketchVariableObject>(HostPtr(), this, o, c));
    }
  // The variables of ties that are gone are cut off from the sketch.
  for (const Ref<SketchVariableObject>& v : variables_)
    if (std::find(kept.begin(), kept.end(), v) == kept.end()) v->Detach();
  // The old list is replaced only after the loop above, which needs it to find the variables that
  // dropped out.
  variables_ = std::move(kept);
  std::vector<SketchVariableObject*> r;
  for (const Ref<SketchVariableObject>& v : variables_) r.push_back(v.Get());
  return r;
}

// A caller may still hold a variable the sketch lets go of, so each is detached before its
// reference is dropped. A later Variables() finds the list empty and makes new objects for the
// same ties.
void SketchObject::DetachVariables() {
  for (const Ref<SketchVariableObject>& v : variables_) v->Detach();
  variables_.clear();
}

std::vector<IVariablePtr> SketchObject::GetVariables(bool onlyExternal, bool withComponents) {
  std::size_t e = Rec(IFeature::Name, "GetVariables", {JournalBool(onlyExternal), JournalBool(withComponents)});
  std::vector<IVariablePtr> r;
  // A sketch's variables cannot be linked (SetLink refuses), so asking for external ones gives an
  // empty list. withComponents is only journaled.
  if (!onlyExternal)
    for (SketchVariableObject* v : Variables()) r.emplace_back(static_cast<IVariable*>(v));
  Result(e, std::to_string(r.size()) + " variables");
  return r;
}

// ------------------------------------------------------------- a variable

SketchVariableObject::SketchVariableObject(std::shared_ptr<HostState> host, SketchObject* sketch, Object2D* dimension,
                                           ConstraintObject* tie)
    : Object(std::move(host)), sketch_(sketch), dimension_(dimension), tie_(tie) {}

SketchVariableObject::~SketchVariableObject() = default;

DocumentObject* SketchVariableObject::OwnerDocument() {
  // The sketch pointer is tested first; a deleted dimension ends the variable's life even while
  // its sketch is open.
  return sketch_ && !dimension_->Deleted() ? sketch_->OwnerDocument() : nullptr;
}

// Writes "closed" as the result of the given journal entry, so the caller must record its call
// first.
bool SketchVariableObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

std::wstring SketchVariableObject::GetName() {
  Rec(Kind, "GetName");
  return tie_->variable_;
}

void SketchVariableObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  // Setting the present name again has to return here, as the test below would find it taken by
  // this very variable.
  if (!Live(e) || name == tie_->variable_) return;
  // An empty name is refused because Variables() passes over unnamed ties, and the variable would
  // vanish from the list.
  bool taken = name.empty();
  for (SketchVariableObject* v : sketch_->Variables()) taken = taken || v->tie_->variable_ == name;
  if (taken) {
    Result(e, "refused (empty or taken)");
    return;
  }
  tie_->variable_ = name;
  OwnerDocument()->Touch();
}

std::function<std::optional<double>(const std::wstring&)> SketchVariableObject::Names(int depth) const {
  std::vector<SketchVariableObject*> others = sketch_ ? sketch_->Variables() : std::vector<SketchVariableObject*>();
  return [this, others, depth](const std::wstring& name) -> std::optional<double> {
    // The variable itself is skipped, so its own name in its expression stays unresolved.
    for (SketchVariableObject* v : others)
      if (v != this && v->tie_->variable_ == name) return v->Evaluate(depth + 1);
    return std::nullopt;
  };
}

// The depth limit ends circular expressions. With A = "B + 1" and B = "A + 1", A's evaluation runs
// through depths 0 to 16, and at 17 B gives its dimension value, so A becomes that value plus 17.
double SketchVariableObject::Evaluate(int depth) const {
  if (depth <= 16 && !tie_->expression_.empty())
    if (std::optional<double> v = EvaluateExpression(tie_->expression_, Names(depth))) return *v;
  return dimension_->DimensionValue();
}

double SketchVariableObject::GetValue() {
  std::size_t e = Rec(Kind, "GetValue");
  double v = Evaluate(0);
  Result(e, JournalNumber(v));
  return v;
}

void SketchVariableObject::SetValue(double value) {
  std::size_t e = Rec(Kind, "SetValue", {JournalNumber(value)});
  if (!Live(e)) return;
  if (!std::isfinite(value)) {
    Result(e, "refused");
    return;
  }
  // The number is stored as expression text, so it replaces any formula and GetExpression returns
  // it.
  tie_->expression_ = FromUtf8(JournalNumber(value));
  OwnerDocument()->Touch();
}

std::wstring SketchVariableObject::GetExpression() {
  Rec(Kind, "GetExpression");
  return tie_->expression_;
}

bool SketchVariableObject::SetExpression(const std::wstring& expression) {
  std::size_t e = Rec(Kind, "SetExpression", {JournalText(expression)});
  if (!Live(e) || Injected(e, Kind, "SetExpression") != FailMode::Pass) return false;
  // An empty expression leaves the value to the dimension.
  if (!expression.empty() && !EvaluateExpression(expression, Names(0))) {
    // Reached when the trial evaluation gives no value, for instance for an unknown name; the tie
    // keeps its old expression.
    Result(e, "false (not an expression of numbers and the sketch's variables)");
    return false;
  }
  tie_->expression_ = expression;
  OwnerDocument()->Touch();
  return true;
}

std::wstring SketchVariableObject::GetNote() {
  Rec(Kind, "GetNote");
  return {};
}

void SketchVariableObject::SetNote(const std::wstring& note) {
  Result(Rec(Kind, "SetNote", {JournalText(note)}), "refused (a sketch's variable has no note)");
}

bool SketchVariableObject::SetLink(const std::wstring& path, const std::wstring& name) {
  Result(Rec(Kind, "SetLink", {JournalText(path), JournalText(name)}), "false (a sketch's variable is not linked)");
  return false;
}

std::wstring SketchVariableObject::GetLinkDocument() {
  Rec(Kind, "GetLinkDocument");
  return {};
}

std::wstring SketchVariableObject::GetLinkName() {
  Rec(Kind, "GetLinkName");
  return {};
}

bool SketchVariableObject::GetExposed() {
  Rec(Kind, "GetExposed");
  return tie_->exposed_;
}

void SketchVariableObject::SetExposed(bool exposed) {
  // The call is journaled even when it is refused, and an unchanged value does not touch the
  // document.
  if (!Live(Rec(Kind, "SetExposed", {JournalBool(exposed)})) || exposed == tie_->exposed_) return;
  tie_->exposed_ = exposed;
  OwnerDocument()->Touch();
}

zrObj3dTypeEnum SketchVariableObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_variable;
}

bool SketchVariableObject::Update() {
  std::size_t e = Rec(IModelObject::Name, "Update");
  // There is nothing to commit, as the setters write to the tie at once; the result only tells
  // whether the variable is live and the call was let pass.
  return Live(e) && Injected(e, IModelObject::Name, "Update") == FailMode::Pass;
}

IPartPtr SketchVariableObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return OwnerDocument() ? sketch_->GetParentPart() : nullptr;
}

}  // namespace zrapi::detail
