// Objects of a 3D model: parts, their components, variables, placements and
// bodies.
#include "platform/zrapi/model3d/ModelImpl.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/zrapi/core/Expression.h"
#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/model3d/MeasurementsImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/features/Features3DImpl.h"

namespace zrapi::detail {

namespace {

// Carries out the calls on the parts of a 3D model, their components, variables and placements. A
// part's property setters write to a pending copy that its getters read back; Update commits it,
// UpdatePlacement commits just the place and moves the bodies along, and Reset goes back to what
// was committed. Variables have no such copy and change at once. Parts hold their children by
// reference while children point back with plain pointers, so Detach has to clear those before a
// part goes. A call that changes a part or variable first journals itself and then checks that a
// document is still there.
bool Unit(std::array<double, 3>& v) {
  double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written as a negated comparison so that a NaN length is refused too; the second test catches a
  // length that overflowed to infinity. The vector is left as it was.
  if (!(n > 1e-12) || !std::isfinite(n)) return false;
  for (double& c : v) c /= n;
  return true;
}

/// The number a whole expression text stands for.
bool ParseNumber(const std::wstring& text, double& value) {
  if (text.empty()) return false;
  const wchar_t* b = text.c_str();
  wchar_t* end = nullptr;
  double v = std::wcstod(b, &end);
  while (end && *end == L' ') ++end;
  // The whole text has to be a number, with spaces allowed around it: "12 " gives 12, while "12
  // mm" fails and leaves value untouched. Infinity and NaN, which wcstod accepts, are refused.
  if (end == b || !end || *end != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::wstring NumberText(double v) { return FromUtf8(JournalNumber(v)); }

}  // namespace

// The order is origin, X axis, Y axis. Z is not stored, as it follows from X and Y. SetArray reads
// the same order.
std::vector<double> Placement::Array() const {
  return {Origin[0], Origin[1], Origin[2], X[0], X[1], X[2], Y[0], Y[1], Y[2]};
}

bool Placement::SetArray(const std::vector<double>& v) {
  if (v.size() != 9) return false;
  for (double d : v)
    if (!std::isfinite(d)) return false;
  // Filled aside, so that a refused array leaves this placement unchanged. The axes are scaled to
  // length 1, so X = (2,0,0) is kept as (1,0,0), but Y is not made square to X here; MatrixOf does
  // that.
  Placement p;
  p.Origin = {v[0], v[1], v[2]};
  p.X = {v[3], v[4], v[5]};
  p.Y = {v[6], v[7], v[8]};
  if (!Unit(p.X) || !Unit(p.Y)) return false;
  *this = p;
  return true;
}

// ------------------------------------------------------------------- the part

PartObject::PartObject(std::shared_ptr<HostState> host, DocumentObject* doc, PartObject* parent)
    : Object(std::move(host)), doc_(doc), parent_(parent) {}

// Clients may still hold components, variables or bodies of this part; Detach clears their way
// back to it before its memory goes.
PartObject::~PartObject() { Detach(); }

bool PartObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

// Gives the pending name, so a new name shows before Update. It needs no document and still
// answers after the part was detached.
std::wstring PartObject::GetName() {
  std::size_t e = Rec(Kind, "GetName");
  Result(e, JournalText(pending_.Name));
  return pending_.Name;
}

void PartObject::SetName(const std::wstring& name) {
  if (Live(Rec(Kind, "SetName", {JournalText(name)}))) pending_.Name = name;
}

std::wstring PartObject::GetMarking() {
  std::size_t e = Rec(Kind, "GetMarking");
  Result(e, JournalText(pending_.Marking));
  return pending_.Marking;
}

void PartObject::SetMarking(const std::wstring& marking) {
  if (Live(Rec(Kind, "SetMarking", {JournalText(marking)}))) pending_.Marking = marking;
}

bool PartObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  // An Update without changes succeeds but does not touch the document.
  if (!(committed_ == pending_)) {
    committed_ = pending_;
    doc_->Touch();
  }
  Result(e, "true");
  return true;
}

bool PartObject::Reset() {
  std::size_t e = Rec(IModelObject::Name, "Reset");
  if (!Live(e) || Injected(e, IModelObject::Name, "Reset") != FailMode::Pass) return false;
  // Drops every property set since the last commit, a pending placement included.
  pending_ = committed_;
  return true;
}

IPartsPtr PartObject::GetParts() {
  std::size_t e = Rec(Kind, "GetParts");
  if (!Live(e) || Injected(e, Kind, "GetParts") != FailMode::Pass) return nullptr;
  // Made at the first request and kept, so later calls give the same collection until the part is
  // detached.
  if (!parts_) parts_ = Make<PartsObject>(HostPtr(), this);
  return IPartsPtr(parts_.Get());
}

IPlacement3DPtr PartObject::GetPlacement() {
  std::size_t e = Rec(Kind, "GetPlacement");
  if (!Live(e) || Injected(e, Kind, "GetPlacement") != FailMode::Pass) return nullptr;
  IPlacement3DPtr r(new PlacementObject(HostPtr(), pending_.Place));
  Result(e, JournalObject(r.Get()));
  return r;
}

bool PartObject::SetPlacement(IPlacement3D* placement) {
  std::size_t e = Rec(Kind, "SetPlacement", {JournalObject(placement)});
  if (!Live(e) || !placement || Injected(e, Kind, "SetPlacement") != FailMode::Pass) return false;
  Placement p;
  // A placement of this host's own class is taken as it stands. Another implementation is read
  // through its nine numbers, which SetArray checks and scales.
  if (auto* own = NativeAs<PlacementObject>(placement))
    p = own->Value();
  else if (!p.SetArray(placement->GetArray()))
    return false;
  // Only the pending place changes here; the bodies stay where they are until UpdatePlacement.
  pending_.Place = p;
  return true;
}

bool PartObject::UpdatePlacement(bool redraw) {
  std::size_t e = Rec(Kind, "UpdatePlacement", {JournalBool(redraw)});
  if (!Live(e) || Injected(e, Kind, "UpdatePlacement") != FailMode::Pass) return false;
  if (!(committed_.Place == pending_.Place)) {
    // A component's bodies, and those of the components inside it, follow it
    // to its new place in the assembly.
    const PkMatrix3D before = PlacedIn();
    // The old matrix has to be taken before this line, because PlacedIn reads the committed
    // places.
    committed_.Place = pending_.Place;
    // The inverse takes the bodies out of the old place and the second factor puts them into the
    // new one: a component going from x = 10 to x = 25 shifts its bodies by 15. The top part has
    // no parent and its bodies stay put.
    if (parent_) MoveBodies(before.Inverted() * PlacedIn(), true);
    doc_->Touch();
  }
  return true;
}

namespace {

/// The matrix of a placement: its axes in rows 0 to 2 (Y made square to X,
/// Z = X x Y), its origin in row 3.
PkMatrix3D MatrixOf(const Placement& p) {
  std::array<double, 3> x = p.X, y = p.Y;
  Unit(x);
  const double d = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
  // Takes away the share of Y that runs along X. With X = (1,0,0) and Y = (0.6,0.8,0), d is 0.6
  // and Y becomes (0,0.8,0), which Unit then stretches to (0,1,0).
  for (int i = 0; i < 3; ++i) y[i] -= d * x[i];
  PkMatrix3D m;
  // A Y parallel to X leaves nothing to scale. The result is then the default matrix, without the
  // placement's origin.
  if (!Unit(y)) return m;
  const std::array<double, 3> z{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  for (int i = 0; i < 3; ++i) {
    m.el[0][i] = x[i];
    m.el[1][i] = y[i];
    m.el[2][i] = z[i];
    m.el[3][i] = p.Origin[i];
  }
  // The elements were written directly, so the flag is reset and CheckFlag works it out again from
  // them.
  m.flag = MB_UNSET;
  m.CheckFlag();
  return m;
}

void MoveBody(BodyObject& body, const PkMatrix3D& m) {
  if (!body.Solid()) return;
  // A copy is moved: the solid may be an operation's result it still holds.
  PkSolid* moved = body.Solid()->Duplicate();
  moved->Transform(m);
  body.SetSolid(moved);
}

}  // namespace

// Goes from the part outwards and stops before the top part, whose own place is not applied. A
// part at x = 5 inside a component at x = 10 ends up at x = 15; for the top part the result is the
// starting matrix.
PkMatrix3D PartObject::PlacedIn() const {
  PkMatrix3D m;
  for (const PartObject* p = this; p && p->parent_; p = p->parent_) m.Multiply(MatrixOf(p->committed_.Place));
  return m;
}

void PartObject::MoveBodies(const PkMatrix3D& m, bool components) {
  // Skips the copying of solids when the place has hardly changed.
  if (m.IsIdentity(1e-12)) return;
  std::vector<BodyObject*> moved;
  for (const auto& b : bodies_) moved.push_back(b.Get());
  if (tree_)
    for (const auto& t : tree_->Threads())
      if (t->Body && std::find(moved.begin(), moved.end(), t->Body.Get()) == moved.end()) moved.push_back(t->Body.Get());
  for (BodyObject* b : moved) MoveBody(*b, m);
  // Places inside a component are relative to it, so everything below takes the same matrix and no
  // committed place changes.
  if (components)
    for (const auto& c : components_) c->MoveBodies(m, true);
}

double PartObject::GetDensity() {
  Rec(Kind, "GetDensity");
  return pending_.Density;
}

void PartObject::SetDensity(double density) {
  std::size_t e = Rec(Kind, "SetDensity", {JournalNumber(density)});
  if (!Live(e)) return;
  // The negated test refuses NaN as well as negative numbers; a density of 0 is allowed.
  if (!(density >= 0) || !std::isfinite(density)) {
    Result(e, "refused");
    return;
  }
  pending_.Density = density;
}

double PartObject::GetMass() {
  std::size_t e = Rec(Kind, "GetMass");
  // mm3 x kg/m3 -> kg
  double mass = 0;
  // Uses the committed density, so a new one counts only after Update. A cube of side 100 is
  // 1,000,000 mm3, and at 7850 kg/m3 that makes 7.85 kg.
  for (const Ref<BodyObject>& b : bodies_) mass += b->Volume() * committed_.Density * 1e-9;
  // Excluded components add nothing, nor does anything inside them. Each other component works
  // with its own density.
  for (const Ref<PartObject>& c : components_)
    if (!c->Excluded()) mass += c->GetMass();
  Result(e, JournalNumber(mass));
  return mass;
}

bool PartObject::GetHidden() {
  Rec(Kind, "GetHidden");
  return pending_.Hidden;
}

void PartObject::SetHidden(bool hidden) {
  if (Live(Rec(Kind, "SetHidden", {JournalBool(hidden)}))) pending_.Hidden = hidden;
}

std::wstring PartObject::GetFileName() {
  Rec(Kind, "GetFileName");
  return fileName_;
}

bool PartObject::GetExternal() {
  Rec(Kind, "GetExternal");
  return external_;
}

IVariablePtr PartObject::AddVariable(const std::wstring& name, const std::wstring& note, double value) {
  std::size_t e = Rec(Kind, "AddVariable", {JournalText(name), JournalText(note), JournalNumber(value)});
  if (!Live(e) || Injected(e, Kind, "AddVariable") != FailMode::Pass) return nullptr;
  // A name must be unique within its part only; a component may have a variable of the same name.
  if (name.empty() || FindVariable(name) || !std::isfinite(value)) {
    Result(e, "none (empty, taken or not a number)");
    return nullptr;
  }
  Ref<VariableObject> v = Make<VariableObject>(HostPtr(), this);
  v->SetLocal(doc_->NewLocal());
  // The value is stored as text too, because Evaluate reads the expression before it falls back on
  // the stored number.
  v->D() = {name, NumberText(value), note, {}, {}, value};
  AddVariableObject(v);
  doc_->Touch();
  IVariablePtr r(static_cast<IVariable*>(v.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

zrObj3dTypeEnum PartObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_part;
}

IPartPtr PartObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(parent_ && OwnerDocument() ? static_cast<IPart*>(parent_) : nullptr);
}

TVOfMO PartObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  std::string list;
  for (zrObj3dTypeEnum t : types) {
    if (!list.empty()) list += ' ';
    list += std::to_string(t);
  }
  std::size_t e = Rec(IFeature::Name, "GetSubObjects", {"[" + list + "]"});
  TVOfMO r;
  if (!Live(e) || Injected(e, IFeature::Name, "GetSubObjects") != FailMode::Pass) return r;
  // o3d_unknown in the list asks for all kinds passed through this test. An empty list asks for
  // none.
  auto wants = [&](zrObj3dTypeEnum t) {
    return std::find(types.begin(), types.end(), t) != types.end() ||
           std::find(types.begin(), types.end(), o3d_unknown) != types.end();
  };
  if (wants(o3d_body))
    for (const auto& b : bodies_) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(b.Get())));
  if (wants(o3d_variable))
    for (const auto& v : variables_) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(v.Get())));
  if (wants(o3d_part))
    for (const auto& c : components_) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(c.Get())));
  if (tree_ && tree_->ModelIfAny()) tree_->ModelIfAny()->SubObjects(wants, r);
  // Faces only when asked for by their type.
  if (std::find(types.begin(), types.end(), o3d_face) != types.end())
    for (const auto& b : bodies_)
      for (const IFacePtr& f : b->GetFaces()) r.push_back(IModelObjectPtr(f));
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

std::vector<IBodyPtr> PartObject::GetBodies() {
  std::size_t e = Rec(IFeature::Name, "GetBodies");
  std::vector<IBodyPtr> r;
  if (!Live(e) || Injected(e, IFeature::Name, "GetBodies") != FailMode::Pass) return r;
  for (const auto& b : bodies_) r.push_back(IBodyPtr(static_cast<IBody*>(b.Get())));
  // The components' bodies follow the part's own, level by level inwards. Excluded components are
  // included here, unlike in GetMass.
  for (const auto& c : components_)
    for (IBodyPtr& b : c->GetBodies()) r.push_back(std::move(b));
  Result(e, std::to_string(r.size()) + " bodies");
  return r;
}

bool PartObject::GetExcluded() {
  Rec(IFeature::Name, "GetExcluded");
  return excluded_;
}

void PartObject::SetExcluded(bool excluded) {
  // Takes effect at once, without Update. Setting the flag to what it already is does not touch
  // the document.
  if (!Live(Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)})) || excluded_ == excluded) return;
  excluded_ = excluded;
  doc_->Touch();
}

int PartObject::GetValid() {
  Rec(IFeature::Name, "GetValid");
  return 1;
}

std::vector<IVariablePtr> PartObject::GetVariables(bool onlyExternal, bool withComponents) {
  std::size_t e = Rec(IFeature::Name, "GetVariables", {JournalBool(onlyExternal), JournalBool(withComponents)});
  std::vector<IVariablePtr> r;
  if (!Live(e) || Injected(e, IFeature::Name, "GetVariables") != FailMode::Pass) return r;
  // A variable counts as external when it has a link to another document.
  for (const auto& v : variables_)
    if (!onlyExternal || !v->D().LinkDocument.empty()) r.push_back(IVariablePtr(static_cast<IVariable*>(v.Get())));
  if (withComponents)
    for (const auto& c : components_)
      for (IVariablePtr& v : c->GetVariables(onlyExternal, true)) r.push_back(std::move(v));
  return r;
}

IVariablePtr PartObject::GetVariable(bool onlyExternal, bool withComponents, const std::wstring& name) {
  std::size_t e = Rec(IFeature::Name, "GetVariable",
                      {JournalBool(onlyExternal), JournalBool(withComponents), JournalText(name)});
  if (!Live(e) || Injected(e, IFeature::Name, "GetVariable") != FailMode::Pass) return nullptr;
  std::vector<const PartObject*> parts{this};
  // Searches level by level, so the part's own variable wins over one of the same name in a
  // component. The list grows during the loop, which is why it goes by index: push_back can
  // invalidate iterators.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (const auto& v : parts[i]->variables_)
      if (v->D().Name == name && (!onlyExternal || !v->D().LinkDocument.empty())) {
        IVariablePtr r(static_cast<IVariable*>(v.Get()));
        Result(e, JournalObject(r.Get()));
        return r;
      }
    if (withComponents)
      for (const auto& c : parts[i]->components_) parts.push_back(c.Get());
  }
  Result(e, "none");
  return nullptr;
}

bool PartObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  if (!Live(e) || Injected(e, IFeature::Name, "Delete") != FailMode::Pass) return false;
  if (!parent_) {
    Result(e, "false (top part)");
    return false;
  }
  // RemoveChild detaches this part and clears doc_, and may drop the last reference to it, so the
  // document is remembered first and no member is used afterwards.
  DocumentObject* doc = doc_;
  bool ok = parent_->RemoveChild(this);
  if (ok) doc->Touch();
  return ok;
}

void PartObject::AddComponent(Ref<PartObject> c) { components_.push_back(std::move(c)); }
void PartObject::AddVariableObject(Ref<VariableObject> v) { variables_.push_back(std::move(v)); }
void PartObject::AddBody(Ref<BodyObject> b) { bodies_.push_back(std::move(b)); }

bool PartObject::RemoveChild(LivingObject* child) {
  auto take = [&](auto& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (static_cast<LivingObject*>(it->Get()) != child) continue;
      // Holds a reference across the erase, so that the child is still alive when Detach is called
      // on it.
      auto keep = *it;
      list.erase(it);
      keep->Detach();
      return true;
    }
    return false;
  };
  // Stops at the first list that holds the child. False means it is no direct child of this part.
  return take(components_) || take(variables_) || take(bodies_);
}

VariableObject* PartObject::FindVariable(const std::wstring& name) const {
  for (const auto& v : variables_)
    if (v->D().Name == name) return v.Get();
  return nullptr;
}

// Looks at the part itself first, then its variables, bodies, model objects and auxiliary objects,
// and last into each component in depth. Null when none has the number.
LivingObject* PartObject::ByLocal(std::uint32_t local) {
  if (local_ == local) return this;
  for (const auto& v : variables_)
    if (v->Local() == local) return v.Get();
  for (const auto& b : bodies_)
    if (b->Local() == local) return b.Get();
  if (tree_ && tree_->ModelIfAny())
    if (LivingObject* l = tree_->ModelIfAny()->ByLocal(local)) return l;
  if (aux_)
    if (LivingObject* l = aux_->ByLocal(local)) return l;
  for (const auto& c : components_)
    if (LivingObject* l = c->ByLocal(local)) return l;
  return nullptr;
}

// Local numbers are given out by the document, so a part that comes under another document takes
// fresh ones, and so does all that is renumbered below it.
void PartObject::Adopt(DocumentObject* doc) {
  doc_ = doc;
  local_ = doc->NewLocal();
  for (const auto& v : variables_) v->SetLocal(doc->NewLocal());
  for (const auto& b : bodies_) b->SetLocal(doc->NewLocal());
  for (const auto& c : components_) c->Adopt(doc);
}

// Can run more than once, as when RemoveChild detaches a part and its destructor does so again;
// the second pass finds the pointers already null. The children stay in their lists, and those
// that a client still holds no longer lead to a document.
void PartObject::Detach() {
  if (aux_) aux_->Cut();
  if (measurements_) measurements_->Cut();
  doc_ = nullptr;
  parent_ = nullptr;
  if (parts_) parts_->Detach();
  for (const auto& c : components_) c->Detach();
  for (const auto& v : variables_) v->Detach();
  for (const auto& b : bodies_) b->Detach();
  if (tree_) tree_->Detach();  // features and the bodies out of the model
}

Ref<PartObject> PartObject::Copy(DocumentObject* doc, PartObject* parent) const {
  Ref<PartObject> c = Make<PartObject>(HostPtr(), doc, parent);
  c->SetLocal(doc->NewLocal());
  // Copies the committed properties, so changes still pending in the source are left behind.
  c->SetProps(committed_);
  c->excluded_ = excluded_;
  c->fileName_ = fileName_;
  c->external_ = external_;
  for (const auto& v : variables_) {
    Ref<VariableObject> nv = Make<VariableObject>(HostPtr(), c.Get());
    // The copy belongs to the target document and needs numbers of its own; only the data on the
    // next line is taken over.
    nv->SetLocal(doc->NewLocal());
    nv->D() = v->D();
    c->variables_.push_back(nv);
  }
  for (const auto& b : bodies_) c->bodies_.push_back(b->Copy(c.Get()));
  // Goes down through all levels, with the new part as the parent of each copied component.
  for (const auto& k : components_) c->components_.push_back(k->Copy(doc, c.Get()));
  if (tree_) CopyThreadIds(const_cast<PartObject&>(*this), *c);  // the bodies keep their thread ids
  return c;
}

// ------------------------------------------------------------ the components

int PartsObject::GetCount() {
  std::size_t e = Rec(Kind, "GetCount");
  // A collection whose part has left its document counts 0.
  int n = owner_ && owner_->OwnerDocument() ? static_cast<int>(owner_->Components().size()) : 0;
  Result(e, std::to_string(n));
  return n;
}

IPartPtr PartsObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (!owner_ || !owner_->OwnerDocument() || Injected(e, Kind, "GetItem") != FailMode::Pass) return nullptr;
  const auto& list = owner_->Components();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  IPartPtr r(static_cast<IPart*>(list[index].Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

IPartPtr PartsObject::AddFromFile(const std::wstring& path, bool external, bool redraw) {
  std::size_t e = Rec(Kind, "AddFromFile", {JournalText(path), JournalBool(external), JournalBool(redraw)});
  DocumentObject* doc = owner_ ? owner_->OwnerDocument() : nullptr;
  if (!doc || Injected(e, Kind, "AddFromFile") != FailMode::Pass) return nullptr;
  // The path is resolved against the document's folder, and an empty result means that it leads
  // out of it.
  std::filesystem::path p = ResolveInside(doc->Folder(), path);
  if (p.empty()) {
    Host().SetError(errBadPath, L"IParts::AddFromFile: \"" + path + L"\" leaves the document's folder");
    Result(e, "none (bad path)");
    return nullptr;
  }
  const PartObject* source = nullptr;
  Ref<DocumentObject> loaded;
  // A file that is already open is taken from its open document, so the insert gets that
  // document's committed state and loads nothing. Otherwise loaded holds a document opened for
  // this call alone.
  if (DocumentObject* open = Host().App ? Host().App->FindOpen(p) : nullptr; open && open->Top()) {
    source = open->Top();
  } else {
    loaded = LoadDocument(HostPtr(), p, false);
    if (loaded && loaded->Top()) source = loaded->Top();
  }
  // A document cannot be inserted into itself.
  if (!source || source->Doc() == doc) {
    // With neither a document nor a source the load itself failed, and the error text already set
    // is kept for the journal.
    if (loaded || source) Host().SetError(errBadArgument, L"IParts::AddFromFile: \"" + path + L"\" holds no part to insert");
    Result(e, "none: " + JournalText(Host().ErrorText));
    if (loaded) loaded->Detach();
    return nullptr;
  }
  Ref<PartObject> c = source->Copy(doc, owner_);
  PartObject::Props props = c->Committed();
  // A part without a name takes the file name without its extension, so "bracket.ext" becomes
  // "bracket".
  if (props.Name.empty()) props.Name = WidePath(p.stem());
  // The source's own place means nothing in the new assembly, so the component starts with the
  // default one.
  props.Place = Placement{};
  c->SetProps(props);
  c->SetFile(WidePath(p), external);
  owner_->AddComponent(c);
  doc->Touch();
  // Only now, after the copy, can the temporary document be detached, since source points into it.
  if (loaded) loaded->Detach();
  IPartPtr r(static_cast<IPart*>(c.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

// ------------------------------------------------------------- the variables

bool VariableObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

std::wstring VariableObject::GetName() {
  Rec(Kind, "GetName");
  return d_.Name;
}

void VariableObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  // The unchanged name has to return early: FindVariable would find this very variable and the
  // name would be refused as taken.
  if (!Live(e) || name == d_.Name) return;
  if (name.empty() || part_->FindVariable(name)) {
    Result(e, "refused (empty or taken)");
    return;
  }
  d_.Name = name;
  part_->Doc()->Touch();
}

double VariableObject::Evaluate(int depth) const {
  // Ends circular definitions. With a = b + 1 and b = a + 1 the calls would go on for ever; past
  // depth 16 the stored value is used instead.
  if (depth > 16) return d_.Value;
  // A link goes before the expression, but only while the other document is open and has the
  // variable. An empty link name means the variable's own name. If any of this fails, the
  // expression is read.
  if (!d_.LinkDocument.empty() && part_) {
    if (ApplicationObject* app = part_->Host().App)
      if (DocumentObject* other = app->FindOpen(PathOf(d_.LinkDocument)); other && other->Top())
        if (VariableObject* v = other->Top()->FindVariable(d_.LinkName.empty() ? d_.Name : d_.LinkName))
          if (v != this) return v->Evaluate(depth + 1);
  }
  double number;
  // A plain number needs no other variable, so this works without a part too.
  if (ParseNumber(d_.Expression, number)) return number;
  if (part_)
    if (std::optional<double> v = EvaluateExpression(d_.Expression, Names(depth))) return *v;
  // The last value stored by a setter serves when the expression can no longer be worked out.
  return d_.Value;
}

std::function<std::optional<double>(const std::wstring&)> VariableObject::Names(int depth) const {
  // The function keeps a plain pointer to this variable, so it must not outlive it.
  return [this, depth](const std::wstring& name) -> std::optional<double> {
    VariableObject* v = part_ ? part_->FindVariable(name) : nullptr;
    // An unknown name and the variable's own name both count as not found, so an expression cannot
    // use itself directly.
    if (!v || v == this) return std::nullopt;
    return v->Evaluate(depth + 1);
  };
}

double VariableObject::GetValue() {
  std::size_t e = Rec(Kind, "GetValue");
  double v = Evaluate(0);
  Result(e, JournalNumber(v));
  return v;
}

void VariableObject::SetValue(double value) {
  std::size_t e = Rec(Kind, "SetValue", {JournalNumber(value)});
  if (!Live(e)) return;
  if (!std::isfinite(value)) {
    Result(e, "refused");
    return;
  }
  // Value and expression change together; with the old expression in place, Evaluate would go on
  // giving the old result. A link stays and is still read first.
  d_.Value = value;
  d_.Expression = NumberText(value);
  part_->Doc()->Touch();
}

std::wstring VariableObject::GetExpression() {
  Rec(Kind, "GetExpression");
  return d_.Expression;
}

bool VariableObject::SetExpression(const std::wstring& expression) {
  std::size_t e = Rec(Kind, "SetExpression", {JournalText(expression)});
  if (!Live(e) || Injected(e, Kind, "SetExpression") != FailMode::Pass) return false;
  double number;
  if (ParseNumber(expression, number)) {
    d_.Value = number;
  } else {
    // Numbers and the part's other variables with + - * / and brackets.
    std::optional<double> v = EvaluateExpression(expression, Names(1));
    // Refused before anything is stored, so the former expression and value stay.
    if (!v) {
      Result(e, "false (not an expression of numbers and variables)");
      return false;
    }
    // With width = 30, "width * 2" stores 60 here as the fallback, while the text is kept below so
    // that later changes of width are followed.
    d_.Value = *v;
  }
  d_.Expression = expression;
  part_->Doc()->Touch();
  return true;
}

std::wstring VariableObject::GetNote() {
  Rec(Kind, "GetNote");
  return d_.Note;
}

void VariableObject::SetNote(const std::wstring& note) {
  if (!Live(Rec(Kind, "SetNote", {JournalText(note)}))) return;
  d_.Note = note;
  part_->Doc()->Touch();
}

bool VariableObject::SetLink(const std::wstring& path, const std::wstring& name) {
  std::size_t e = Rec(Kind, "SetLink", {JournalText(path), JournalText(name)});
  if (!Live(e) || Injected(e, Kind, "SetLink") != FailMode::Pass) return false;
  // An empty path removes the link together with its name. Another path is stored in normal form
  // and is not checked for existence; it is looked up among the open documents when the variable
  // is evaluated.
  d_.LinkDocument = path.empty() ? std::wstring() : WidePath(NormalPath(PathOf(path)));
  d_.LinkName = path.empty() ? std::wstring() : name;
  part_->Doc()->Touch();
  return true;
}

std::wstring VariableObject::GetLinkDocument() {
  Rec(Kind, "GetLinkDocument");
  return d_.LinkDocument;
}

std::wstring VariableObject::GetLinkName() {
  Rec(Kind, "GetLinkName");
  return d_.LinkName;
}

bool VariableObject::GetExposed() {
  Rec(Kind, "GetExposed");
  return d_.Exposed;
}

void VariableObject::SetExposed(bool exposed) {
  if (!Live(Rec(Kind, "SetExposed", {JournalBool(exposed)})) || exposed == d_.Exposed) return;
  d_.Exposed = exposed;
  part_->Doc()->Touch();
}

zrObj3dTypeEnum VariableObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_variable;
}

bool VariableObject::Update() {
  std::size_t e = Rec(IModelObject::Name, "Update");
  // The setters have already written their changes, so there is nothing to commit. The result only
  // tells whether the variable still has a document and the call was let through.
  return Live(e) && Injected(e, IModelObject::Name, "Update") == FailMode::Pass;
}

IPartPtr VariableObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(part_ && OwnerDocument() ? static_cast<IPart*>(part_) : nullptr);
}

// ------------------------------------------------------------- the placement

void PlacementObject::SetOrigin(double x, double y, double z) {
  std::size_t e = Rec(Kind, "SetOrigin", {JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  // All three numbers count together: one that is not finite leaves the whole origin as it was.
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z))
    p_.Origin = {x, y, z};
  else
    Result(e, "refused");
}

void PlacementObject::GetOrigin(double& x, double& y, double& z) {
  Rec(Kind, "GetOrigin");
  x = p_.Origin[0];
  y = p_.Origin[1];
  z = p_.Origin[2];
}

bool PlacementObject::SetAxis(zrObj3dTypeEnum axis, double x, double y, double z) {
  std::size_t e = Rec(Kind, "SetAxis", {JournalNumber(static_cast<int>(axis)), JournalNumber(x),
                                        JournalNumber(y), JournalNumber(z)});
  std::array<double, 3> v{x, y, z};
  // Only X and Y can be set, as Z is worked out from them. The direction is scaled to length 1, so
  // (0,0,5) is stored as (0,0,1), and a zero vector is refused. The other axis is not adjusted.
  if ((axis != o3d_axisOX && axis != o3d_axisOY) || !Unit(v)) {
    Result(e, "false");
    return false;
  }
  (axis == o3d_axisOX ? p_.X : p_.Y) = v;
  return true;
}

bool PlacementObject::SetAxisByPoint(zrObj3dTypeEnum axis, double x, double y, double z) {
  std::size_t e = Rec(Kind, "SetAxisByPoint", {JournalNumber(static_cast<int>(axis)), JournalNumber(x),
                                               JournalNumber(y), JournalNumber(z)});
  // The axis points from the present origin to the given point: origin (10,0,0) and point (10,4,0)
  // give (0,1,0). The origin has to be set first, because moving it later does not turn the axis.
  // A point on the origin is refused.
  std::array<double, 3> v{x - p_.Origin[0], y - p_.Origin[1], z - p_.Origin[2]};
  if ((axis != o3d_axisOX && axis != o3d_axisOY) || !Unit(v)) {
    Result(e, "false");
    return false;
  }
  (axis == o3d_axisOX ? p_.X : p_.Y) = v;
  return true;
}

bool PlacementObject::GetAxis(zrObj3dTypeEnum axis, double& x, double& y, double& z) {
  Rec(Kind, "GetAxis", {JournalNumber(static_cast<int>(axis))});
  std::array<double, 3> v;
  if (axis == o3d_axisOX) {
    v = p_.X;
  } else if (axis == o3d_axisOY) {
    v = p_.Y;
  } else if (axis == o3d_axisOZ) {
    // Z is the cross product X x Y: (1,0,0) and (0,1,0) give (0,0,1).
    v = {p_.X[1] * p_.Y[2] - p_.X[2] * p_.Y[1], p_.X[2] * p_.Y[0] - p_.X[0] * p_.Y[2],
         p_.X[0] * p_.Y[1] - p_.X[1] * p_.Y[0]};
    // X and Y need not be square to each other, so the product is scaled to length 1. Parallel
    // axes have no Z, and the caller's variables are then left untouched.
    if (!Unit(v)) return false;
  } else {
    return false;
  }
  x = v[0];
  y = v[1];
  z = v[2];
  return true;
}

std::vector<double> PlacementObject::GetArray() {
  Rec(Kind, "GetArray");
  return p_.Array();
}

bool PlacementObject::SetArray(const std::vector<double>& values) {
  std::string list;
  for (double v : values) {
    if (!list.empty()) list += ' ';
    list += JournalNumber(v);
  }
  std::size_t e = Rec(Kind, "SetArray", {"[" + list + "]"});
  // A refused array, of another size than nine or with an unusable axis, leaves the placement as
  // it was.
  bool ok = p_.SetArray(values);
  if (!ok) Result(e, "false");
  return ok;
}

}  // namespace zrapi::detail
