// The host-core faces of host objects: interface queries by number, the
// calls of each interface carried out by the owner's kind, and the
// conversions between API objects and host-core objects.
#include "platform/zrapi/core/CoreImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/features/SketchPointsImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

namespace {

/// Calls `f` with a living host object of a kind that has a host-core face
/// (as its own class); `R{}` for other kinds.
template <class R, class F>
R OnCoreKind(LivingObject* l, F&& f) {
  // The casts are tried in turn and the first match wins. Each passes the concrete type to `f`, so
  // a generic lambda can call members such as Core() or Host() on it. A new kind with a face needs
  // a line here, or CoreOfLiving and StateOf will both answer null for it. A null `l` fails each
  // cast and also ends in `R{}`.
  if (auto* p = dynamic_cast<PartObject*>(l)) return f(p);
  if (auto* b = dynamic_cast<BodyObject*>(l)) return f(b);
  if (auto* g = dynamic_cast<FaceObject*>(l)) return f(g);
  if (auto* e = dynamic_cast<EdgeObject*>(l)) return f(e);
  if (auto* u = dynamic_cast<UserObjectObject*>(l)) return f(u);
  if (auto* v = dynamic_cast<VertexObject*>(l)) return f(v);
  return R{};
}

/// The host-core face of a living host object; null for kinds without one.
CoreFace* CoreOfLiving(LivingObject* l) {
  // Two-dimensional objects are not among the kinds of OnCoreKind; they supply their face through
  // PointCore() and so have to be tested separately.
  if (auto* d = dynamic_cast<Object2D*>(l)) return d->PointCore();
  return OnCoreKind<CoreFace*>(l, [](auto* o) { return &o->Core(); });
}

/// The part an object lives in (a part lives in its parent; a top part in
/// itself).
PartObject* HomePart(LivingObject* l) {
  if (auto* p = dynamic_cast<PartObject*>(l)) return p->Parent() ? p->Parent() : p;
  if (auto* b = dynamic_cast<BodyObject*>(l)) return b->Part();
  // Faces, edges and vertices know their part only through their body. One without a body has no
  // home part, and callers must expect the null.
  if (auto* f = dynamic_cast<FaceObject*>(l)) return f->Body() ? f->Body()->Part() : nullptr;
  if (auto* e = dynamic_cast<EdgeObject*>(l)) return e->Body() ? e->Body()->Part() : nullptr;
  if (auto* u = dynamic_cast<UserObjectObject*>(l)) return u->Part();
  if (auto* v = dynamic_cast<VertexObject*>(l)) return v->Body() ? v->Body()->Part() : nullptr;
  if (auto* d = dynamic_cast<Object2D*>(l)) return PartOfSketchPoint(d);
  return nullptr;
}

// Null for a kind that neither test recognises. Record depends on this: without a state it can
// neither journal nor look up failures, and it reports the call as failed.
HostState* StateOf(LivingObject* l) {
  if (auto* d = dynamic_cast<Object2D*>(l)) return &d->Host();
  return OnCoreKind<HostState*>(l, [](auto* o) { return &o->Host(); });
}

/// Walks the features of a part (and of its components when `through`).
class FeatureWalk final : public SubFeatureEnumerator {
 public:
  // Collects the whole list at once, so the walk is a snapshot: features added later are not seen,
  // and the counted references keep collected ones alive until the walk is destroyed.
  FeatureWalk(PartObject* p, bool through) { Collect(p, through); }
  IfFeature* Next() override {
    // Once the list is used up, each further call gives null again.
    if (i_ >= list_.size()) return nullptr;
    UserObjectObject* u = list_[i_++].Get();
    // The caller receives a reference of its own, in addition to the one held in the list, and has
    // to release it.
    u->Core().AddRef();
    return static_cast<IfFeature*>(&u->Core());
  }

 private:
  // Goes depth first, with a part's own features ahead of those of its components. A part with
  // features A and B and a component with feature C gives A, B, C when `through` is set, and A, B
  // otherwise. A part without a tree adds no features, but its components are still visited.
  void Collect(PartObject* p, bool through) {
    if (FeatureTree* t = p->TreeIfAny())
      for (const auto& f : t->Features()) list_.push_back(f);
    if (through)
      for (const auto& c : p->Components()) Collect(c.Get(), true);
  }
  std::vector<Ref<UserObjectObject>> list_;
  std::size_t i_ = 0;
};

/// Journals a host-core call and applies its injected failure: false when
/// the call is to fail (it then answers none), and throws `HostFailure`
/// for an injected throw.
bool Record(LivingObject* l, const char* iface, const char* member, std::vector<std::string> values = {}) {
  // Callers return their empty answer when this is false, so an object without a host state
  // behaves like one whose call was made to fail.
  HostState* h = StateOf(l);
  if (!h) return false;
  // The entry is written before the failure test, so a call that is made to fail still appears in
  // the journal; `e` lets its result be filled in afterwards.
  std::size_t e = h->Log.Record(l->LivingReference(), iface, member, std::move(values));
  // The interface and member strings are the key under which a failure is looked up. Renaming one
  // at a call site detaches the failures configured for it and changes the journal.
  FailMode m = h->Fail.Check(iface, member);
  if (m == FailMode::Throw) {
    h->Log.SetResult(e, "thrown (injected)");
    throw HostFailure(std::string(iface) + "::" + member + " failed (injected)");
  }
  if (m == FailMode::Pass) return true;
  h->Log.SetResult(e, "failed (injected)");
  return false;
}

/// Row-major 4x4 matrix of a placement (points as columns).
std::array<double, 16> MatrixOf(const Placement& p) {
  const auto& x = p.X;
  const auto& y = p.Y;
  // The third axis is the cross product of X and Y, which makes the frame right-handed. For X =
  // (1,0,0) and Y = (0,1,0) it gives (0,0,1). It has unit length only if X and Y are perpendicular
  // unit vectors.
  std::array<double, 3> z{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  // The columns are X, Y, the third axis and the origin, written row by row, so an origin of
  // (5,6,7) lands in elements 3, 7 and 11.
  return {x[0], y[0], z[0], p.Origin[0], x[1], y[1], z[1], p.Origin[1], x[2], y[2], z[2], p.Origin[2], 0, 0, 0, 1};
}

// Computes a times b. Points are columns, so the product applies `b` first and `a` second;
// swapping the arguments changes the result.
std::array<double, 16> Multiply(const std::array<double, 16>& a, const std::array<double, 16>& b) {
  // Has to start at zero, since the loops add to each element.
  std::array<double, 16> r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
  return r;
}

// Returned by the getters below that answer by reference when the owner is not a user object,
// because a reference cannot be null. One instance serves all such faces, so its content is shared
// between them.
VarContainer noVars;
SFDPArray<GenerativeDimensionDescriptor> noDims;
TAResult noResult;

}  // namespace

// The count is that of the owner's API object. A reference taken through the face therefore keeps
// the whole object alive, and references from both sides must be balanced together.
unsigned long CoreFace::AddRef() { return owner_->ApiObject()->AddRef(); }
unsigned long CoreFace::Release() { return owner_->ApiObject()->Release(); }

// The fixed list comes first, then the owner's state can take interfaces away. The lacking flags
// are read from Original(), so a temporary object answers as its original does. The four operation
// interfaces are left only to a user object of the operation type, and a part without a parent is
// no assembly instance.
bool CoreFace::Has(unsigned id) const {
  if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) return false;
  if (auto* u = dynamic_cast<UserObjectObject*>(owner_)) {
    if (id == IfLibraryObjectId && u->Original()->LacksLibrary) return false;
    if (id == IfUserObject3DId && u->Original()->LacksUser) return false;
    if (u->Type() != o3d_UserObjectOperation &&
        (id == IfUserObjectOperation3DId || id == IfBasePluginObjectId || id == IfLibraryObjectId ||
         id == IfPermanentDimensionsOwnerId))
      return false;
  }
  if (auto* p = dynamic_cast<PartObject*>(owner_); p && id == IfAssemblyInstanceId && !p->Parent()) return false;
  return true;
}

// Support is tested before the failure lookup, so a number the object does not have gives null
// even when a throw is configured for it. The lookup uses "QueryIf" with the number as text, and
// an injected failure here is not written to the journal.
void* CoreFace::QueryIf(unsigned id) {
  if (!Has(id)) return nullptr;
  if (HostState* h = StateOf(owner_)) {
    FailMode m = h->Fail.Check("QueryIf", std::to_string(id));
    if (m == FailMode::Throw) throw HostFailure("QueryIf " + std::to_string(id) + " failed (injected)");
    if (m != FailMode::Pass) return nullptr;
  }
  // With multiple inheritance the interfaces sit at different addresses inside the face. Since the
  // result is an untyped pointer, each case has to cast to its own interface; returning `this`
  // unadjusted would give the caller a wrong call table.
  void* r = nullptr;
  switch (id) {
    case IfSomethingId: r = Self(); break;
    case IfComponentId: r = static_cast<IfComponent*>(this); break;
    case IfPartObjectId: r = static_cast<IfPartObject*>(this); break;
    case IfPartOperationId: r = static_cast<IfPartOperation*>(this); break;
    case IfFeatureId: r = static_cast<IfFeature*>(this); break;
    case IfShellThreadId: r = static_cast<IfShellThread*>(this); break;
    case IfPartFaceId: r = static_cast<IfPartFace*>(this); break;
    case IfPartEdgeId: r = static_cast<IfPartEdge*>(this); break;
    case IfAnyCurveId: r = static_cast<IfAnyCurve*>(this); break;
    case IfPartVertexId: r = static_cast<IfPartVertex*>(this); break;
    case IfRefObjectId: r = static_cast<IfRefObject*>(this); break;
    case IfD3AssemblyId: r = static_cast<IfD3Assembly*>(this); break;
    case IfAssemblyInstanceId: r = static_cast<IfAssemblyInstance*>(this); break;
    case IfUserObject3DId: r = static_cast<IfUserObject3D*>(this); break;
    case IfUserObjectOperation3DId: r = static_cast<IfUserObjectOperation3D*>(this); break;
    case IfBasePluginObjectId: r = static_cast<IfBasePluginObject*>(this); break;
    case IfLibraryObjectId: r = static_cast<IfLibraryObject*>(this); break;
    case IfPermanentDimensionsOwnerId: r = static_cast<IfPermanentDimensionsOwner*>(this); break;
    case IfMetaProductDataId: r = static_cast<IfMetaProductData*>(this); break;
    case IfPointObjectId: r = static_cast<IfPointObject*>(this); break;
    // Leaves before AddRef, so a number without a case costs no reference. A new interface
    // therefore needs both a case here and its number in the owner's list.
    default: return nullptr;
  }
  // One reference per successful query, which the caller releases.
  AddRef();
  return r;
}

// ----------------------------------------------------------- IfComponent

namespace {
PartObject* AsPart(LivingObject* l) { return dynamic_cast<PartObject*>(l); }
UserObjectObject* AsUser(LivingObject* l) { return dynamic_cast<UserObjectObject*>(l); }
BodyObject* AsBody(LivingObject* l) { return dynamic_cast<BodyObject*>(l); }
}  // namespace

// The part's feature tree itself serves as the detail solid, so no object is created and no
// reference is added. Only a part that belongs to a document has an answer.
DetailSolid* CoreFace::GetDetailSolid(int flag) {
  if (!Record(owner_, "IfComponent", "GetDetailSolid", {JournalNumber(flag)})) return nullptr;
  PartObject* p = AsPart(owner_);
  if (!p || !p->OwnerDocument()) return nullptr;
  p->Tree().Sync();
  return &p->Tree();
}

PartItem* CoreFace::GetPartItem(unsigned threadId) {
  if (!Record(owner_, "IfComponent", "GetPartItem", {JournalNumber(threadId)})) return nullptr;
  PartObject* p = AsPart(owner_);
  if (!p || !p->OwnerDocument()) return nullptr;
  // The lookup by thread id has to follow Sync, as it also does in GetThreadId and FindObject.
  p->Tree().Sync();
  ThreadRecord* t = p->Tree().Find(threadId);
  // A record may exist while it is inactive or has no body. Such a record is answered with null,
  // just like an unknown id.
  return t && t->Active && t->Body ? t : nullptr;
}

bool CoreFace::IsStandard() {
  if (!Record(owner_, "IfComponent", "IsStandard")) return false;
  PartObject* p = AsPart(owner_);
  // Being standard is not stored on the part: its reference is looked up in a collection kept with
  // the host's operations state.
  return p && Ops(p->Host()).Standard.count(p->Reference()) > 0;
}

bool CoreFace::IsComponentInstance() {
  if (!Record(owner_, "IfComponent", "IsComponentInstance")) return false;
  PartObject* p = AsPart(owner_);
  // The same condition under which Has offers IfAssemblyInstance.
  return p && p->Parent();
}

std::wstring CoreFace::GetInstanceName() {
  if (!Record(owner_, "IfComponent", "GetInstanceName")) return {};
  PartObject* p = AsPart(owner_);
  return p ? p->InstanceName() : std::wstring();
}

// Climbs from this part towards the top and gathers placements until it meets `edit`. With C
// placed at x = 1 in B, and B at x = 10 in A, all unrotated, the matrix from C to A has 11 in
// element 3. Asking for the part itself gives the identity. If `edit` is not this part or one of
// its ancestors, the result is false.
bool CoreFace::GetMatrixTo(IfComponent* edit, double matrix[16]) {
  if (!Record(owner_, "IfComponent", "GetMatrixTo")) return false;
  PartObject* p = AsPart(owner_);
  CoreFace* target = Of(edit);
  if (!p || !target) return false;
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (PartObject* c = p; c; c = c->Parent()) {
    // Tested before the multiplication, so the target's own placement in its parent stays out of
    // the result.
    if (&c->Core() == target) {
      std::copy(m.begin(), m.end(), matrix);
      return true;
    }
    // The parent's side goes on the left because it is applied last. A top part has no parent to
    // be placed in, so its placement is skipped.
    if (c->Parent()) m = Multiply(MatrixOf(c->Committed().Place), m);
  }
  return false;
}

IfComponent* CoreFace::GetContainingComponent() {
  if (!Record(owner_, "IfComponent", "GetContainingComponent")) return nullptr;
  PartObject* p = AsPart(owner_);
  // Null for a top part. The component is returned without an added reference.
  return p && p->Parent() ? p->Parent()->Core().Component() : nullptr;
}

ComponentPath CoreFace::GetComponentPath(const ComponentPath& base, int flag) {
  ComponentPath r;
  if (!Record(owner_, "IfComponent", "GetComponentPath", {JournalNumber(flag)})) return r;
  PartObject* p = AsPart(owner_);
  // The walk runs from the inside out, so each name is put in front. GetInstanceName makes its own
  // journal entry per level, and a failure injected there leaves an empty name at that level
  // instead of shortening the path.
  for (PartObject* c = p; c && c->Parent(); c = c->Parent()) r.insert(r.begin(), c->Core().GetInstanceName());
  // The base goes ahead of the names found. With base {X}, and instance C inside instance B of a
  // top part, the path is {X, B, C}; the top part itself is not named.
  r.insert(r.begin(), base.begin(), base.end());
  return r;
}

PartRebuildResult* CoreFace::GetPartRebuildResult() {
  if (!Record(owner_, "IfComponent", "GetPartRebuildResult")) return nullptr;
  PartObject* p = AsPart(owner_);
  // The same tree object that GetDetailSolid returns, but without a Sync beforehand.
  return p && p->OwnerDocument() ? &p->Tree() : nullptr;
}

// Searches for the object in the way its type requires: shells by thread id, faces and edges by
// kernel name among the bodies, and user operations by their local number. An unknown type or name
// gives null. The names follow the patterns that GetPkName builds, so changes to either method
// must be matched in the other.
IfSomething* CoreFace::FindObject(int type, const PkName& name) {
  if (!Record(owner_, "IfComponent", "FindObject", {JournalNumber(type), name.ToAsciiString()})) return nullptr;
  PartObject* p = AsPart(owner_);
  if (!p || !p->OwnerDocument()) return nullptr;
  IfSomething* r = nullptr;
  // A shell's name has 0 as its main name and its thread id as the last element, in line with the
  // PkName(0, 0, id) of GetPkName. The count is checked before the name is indexed.
  if (type == ot_ShellThreadsObj && name.Count() >= 2 && name.GetMainName() == 0) {
    p->Tree().Sync();
    ThreadRecord* t = p->Tree().Find(name[name.Count() - 1]);
    if (t && t->Active && t->Body) r = t->Body->Core().Self();
  } else if (type == ot_Face || type == ot_Edge) {
    // A face or edge of a body of the component, by its kernel name.
    for (const auto& b : p->Bodies()) {
      PkSolid* solid = b->Solid();
      // Skips bodies without a solid, and passes over the remaining bodies once a match is found,
      // so the first match counts.
      if (!solid || r) continue;
      if (type == ot_Face) {
        if (const std::size_t i = b->IndexOfFace(name); i != BodyObject::npos) r = b->Face(i)->Core().Self();
        continue;
      }
      // Edges are compared one at a time through their kernel names, and the loop ends as soon as
      // `r` is set.
      for (std::size_t i = 0; i < b->EdgeCount() && !r; ++i)
        if (b->Edge(i)->Kernel()->GetName() == name) r = b->Edge(i)->Core().Self();
    }
  } else if (type == ot_UserObjectOperation && p->TreeIfAny()) {
    // The main name is compared with the feature's local number, which is the single element
    // GetPkName writes for a user object.
    for (const auto& f : p->TreeIfAny()->Features())
      if (f->Local() == name.GetMainName()) r = f->Core().Self();
  }
  // Done once for all branches, since Self() adds no reference; the caller has to release the
  // result.
  if (r) r->AddRef();
  return r;
}

// ---------------------------------------------------- part objects, names

int CoreFace::GetObjectType() {
  // Vertices, two-dimensional objects and user objects that are not operations have no type number
  // here and are reported as unknown.
  if (AsPart(owner_)) return ot_Part;
  if (AsBody(owner_)) return ot_ShellThreadsObj;
  if (dynamic_cast<FaceObject*>(owner_)) return ot_Face;
  if (dynamic_cast<EdgeObject*>(owner_)) return ot_Edge;
  if (auto* u = AsUser(owner_)) return u->Type() == o3d_UserObjectOperation ? ot_UserObjectOperation : ot_Unknown;
  return ot_Unknown;
}

// Parts and bodies give their committed name. A feature's name is kept on the original, so a
// temporary object reports the same one. Other kinds have an empty name.
std::wstring CoreFace::GetObjectName() {
  if (auto* p = AsPart(owner_)) return p->Committed().Name;
  if (auto* b = AsBody(owner_)) return b->Committed().Name;
  if (auto* u = AsUser(owner_)) return u->Original()->FeatureName();
  return {};
}

PkName CoreFace::GetPkName() {
  if (auto* b = AsBody(owner_)) {
    // A body without a thread record gets NewThreadId here, so its name then carries that value
    // and not an id that can be looked up.
    unsigned id = b->Core().GetThreadId();
    return PkName(0, 0, id);
  }
  if (auto* f = dynamic_cast<FaceObject*>(owner_)) return f->Kernel() ? f->Kernel()->GetName() : PkName();
  if (auto* e = dynamic_cast<EdgeObject*>(owner_)) return e->Kernel() ? e->Kernel()->GetName() : PkName();
  if (auto* u = AsUser(owner_)) return PkName({u->Original()->Local()});
  if (auto* p = AsPart(owner_)) return PkName({p->Local()});
  return {};
}

// A part inside an assembly gives its parent, not itself; only a top part gives its own component.
// The returned pointer carries no added reference.
IfComponent* CoreFace::GetPartComponent() {
  PartObject* p = HomePart(owner_);
  return p ? p->Core().Component() : nullptr;
}

// ------------------------------------------------------------- IfFeature

bool CoreFace::IsExcluded() {
  if (!Record(owner_, "IfFeature", "IsExcluded")) return false;
  if (auto* u = AsUser(owner_)) return u->Original()->Excluded();
  if (auto* p = AsPart(owner_)) return p->Excluded();
  return false;
}

void CoreFace::SetExcluded(bool excluded) {
  if (!Record(owner_, "IfFeature", "SetExcluded", {JournalBool(excluded)})) return;
  if (auto* u = AsUser(owner_)) u->SetExcluded(excluded);
  if (auto* p = AsPart(owner_)) p->SetExcluded(excluded);
}

bool CoreFace::IsRolledBack() {
  if (!Record(owner_, "IfFeature", "IsRolledBack")) return false;
  auto* u = AsUser(owner_);
  return u && u->RolledBack();
}

void CoreFace::SetName(const wchar_t* name, int length) {
  // The text is given by length and need not end in a zero. A null pointer or a length of 0 or
  // less gives an empty name. It is built before Record so that the journal can hold it.
  std::wstring n = name && length > 0 ? std::wstring(name, static_cast<std::size_t>(length)) : std::wstring();
  if (!Record(owner_, "IfFeature", "SetName", {JournalText(n)})) return;
  if (auto* u = AsUser(owner_)) u->Original()->FeatureName() = n;
}

std::wstring CoreFace::GetName() { return GetObjectName(); }

SubFeatureEnumerator* CoreFace::CreateSubFeatureEnumerator(bool through, bool direct, IfFeature* owner) {
  if (!Record(owner_, "IfFeature", "CreateSubFeatureEnumerator",
              {JournalBool(through), JournalBool(direct), owner ? "owner" : "none"}))
    return nullptr;
  PartObject* p = AsPart(owner_);
  return new FeatureWalk(p && p->OwnerDocument() ? p : nullptr, through);
}

// ------------------------------------------------------ shells, faces, edges

unsigned CoreFace::GetThreadId() {
  // NewThreadId is the answer for everything without a thread: owners that are not bodies, bodies
  // without a part and bodies the tree does not know. GetBodyKey turns it into 0.
  BodyObject* b = AsBody(owner_);
  if (!b || !b->Part()) return NewThreadId;
  FeatureTree& t = b->Part()->Tree();
  t.Sync();
  ThreadRecord* r = t.FindBody(b);
  return r ? r->Id : NewThreadId;
}

bool CoreFace::IsVisible() {
  BodyObject* b = AsBody(owner_);
  // An owner that is not a body counts as not visible.
  return b && !b->Committed().Hidden;
}

PkFace* CoreFace::GetPkFace() {
  auto* f = dynamic_cast<FaceObject*>(owner_);
  return f ? f->Kernel() : nullptr;
}

std::vector<PkCurveEdge*> CoreFace::GetPkEdges() {
  auto* e = dynamic_cast<EdgeObject*>(owner_);
  // The list holds at most one edge, and it is empty when there is no kernel edge, so callers
  // should test the size before taking the first element.
  if (!e || !e->Kernel()) return {};
  return {e->Kernel()};
}

PkCurve3D* CoreFace::GetPkCurve() {
  auto* e = dynamic_cast<EdgeObject*>(owner_);
  if (!e || !e->Kernel()) return nullptr;
  // The kernel gives the curve as const, but counting a reference changes the object, so the const
  // has to be removed.
  auto* c = const_cast<PkCurve3D*>(e->Kernel()->GetSpaceCurve());
  // The caller owns this reference and must release it. GetPkFace and GetPkVertex differ: they
  // pass on the kernel pointer without adding one.
  if (c) c->AddRef();
  return c;
}

PkVertex* CoreFace::GetPkVertex() {
  auto* v = dynamic_cast<VertexObject*>(owner_);
  return v ? v->Kernel() : nullptr;
}

InstanceContainer* CoreFace::GetInstanceContainer() {
  if (!Record(owner_, "IfD3Assembly", "GetInstanceContainer")) return nullptr;
  PartObject* p = AsPart(owner_);
  return p && p->OwnerDocument() ? &p->Tree().Instances() : nullptr;
}

// --------------------------------------------------------- user objects

void CoreFace::SetRelationType(ERelationType type) {
  if (!Record(owner_, "IfUserObject3D", "SetRelationType", {JournalNumber(static_cast<int>(type))})) return;
  // Stored on the original, so a setting made through a temporary object also holds for its
  // original; names and icons are handled in the same way.
  if (auto* u = AsUser(owner_)) u->Original()->Relation() = type;
}

ERelationType CoreFace::GetRelationType() {
  auto* u = AsUser(owner_);
  return u ? u->Original()->Relation() : Indifferent;
}

void CoreFace::Prepare() { Record(owner_, "IfUserObject3D", "Prepare"); }  // its effect is the host's

std::uint32_t CoreFace::GetMainName() {
  if (!Record(owner_, "IfUserObject3D", "GetMainName")) return 0;
  auto* u = AsUser(owner_);
  // 0 stands both for an owner that is not a user object and for a call that was made to fail.
  return u ? u->Original()->Local() : 0;
}

void CoreFace::AddError(const std::string& text, int flag) {
  if (auto* u = AsUser(owner_)) u->Original()->AddErrorText(text, flag);
}

std::vector<std::string> CoreFace::GetErrors() {
  if (!Record(owner_, "IfUserObject3D", "GetErrors")) return {};
  auto* u = AsUser(owner_);
  return u ? u->Original()->Errors() : std::vector<std::string>{};
}

VarContainer& CoreFace::GetVariables() {
  // The result of Record is ignored because a reference must be returned in any case. An injected
  // failure is therefore only journaled here, while an injected throw still leaves the method.
  Record(owner_, "IfUserObject3D", "GetVariables");
  auto* u = AsUser(owner_);
  // The variables are asked of the object itself and not of Original(), as are references,
  // results, dimensions and the data block. Through a temporary object the caller thus addresses
  // that object's own data.
  return u ? u->Vars() : noVars;
}

ReferenceContainer& CoreFace::GetReferences() {
  Record(owner_, "IfUserObject3D", "GetReferences");
  auto* u = AsUser(owner_);
  if (u) return u->Refs();
  // Made on the first call that needs it and then shared by later ones; it belongs to no user
  // object.
  static RefContainer none(nullptr);
  return none;
}

TAResult& CoreFace::GetResult() {
  Record(owner_, "IfUserObjectOperation3D", "GetResult");
  auto* u = AsUser(owner_);
  return u ? u->Results() : noResult;
}

void CoreFace::SetResultOption(bool on) {
  if (!Record(owner_, "IfUserObjectOperation3D", "SetResultOption", {JournalBool(on)})) return;
  if (auto* u = AsUser(owner_)) u->Original()->ResultOption() = on ? 1 : 0;
}

void CoreFace::SetIcon(int glyph, const std::wstring& font) {
  if (!Record(owner_, "IfBasePluginObject", "SetIcon", {JournalNumber(glyph), JournalText(font)})) return;
  if (auto* u = AsUser(owner_)) {
    u->Original()->IconGlyph() = glyph;
    u->Original()->IconFont() = font;
  }
}

std::wstring CoreFace::GetTypeGuid() {
  if (!Record(owner_, "IfBasePluginObject", "GetTypeGuid")) return {};
  auto* u = AsUser(owner_);
  if (!u) return {};
  std::wstring g = u->Original()->Params().Identifier;
  // Depending on a host option, the braces are cut off. "{AB}" has 4 characters, so substr(1, 2)
  // leaves "AB". Text of two characters or fewer, or with only one brace, is returned as it is.
  if (Ops(u->Host()).GuidWithoutBraces && g.size() > 2 && g.front() == L'{' && g.back() == L'}')
    g = g.substr(1, g.size() - 2);
  return g;
}

// With flag 1 the caller hands over an array made with new[], which this method has to free on
// every normal return. With another flag the caller keeps the array. The bytes are copied in both
// cases.
void CoreFace::SetData(std::uint8_t* bytes, std::int64_t length, int flag) {
  if (!Record(owner_, "IfLibraryObject", "SetData", {JournalNumber(static_cast<long long>(length)), JournalNumber(flag)})) {
    if (flag == 1) delete[] bytes;  // handed over all the same
    return;
  }
  auto* u = AsUser(owner_);
  std::vector<std::uint8_t> block;
  // Null bytes or a length of 0 or less leave the block empty, so such a call clears the stored
  // data.
  if (bytes && length > 0) block.assign(bytes, bytes + length);
  // Must follow the copy above, which reads from the array.
  if (flag == 1) delete[] bytes;
  if (u) u->Block() = std::move(block);
}

std::int64_t CoreFace::GetSize() {
  if (!Record(owner_, "IfLibraryObject", "GetSize")) return 0;
  auto* u = AsUser(owner_);
  return u ? static_cast<std::int64_t>(u->Block().size()) : 0;
}

const std::uint8_t* CoreFace::GetData() {
  if (!Record(owner_, "IfLibraryObject", "GetData")) return nullptr;
  auto* u = AsUser(owner_);
  // Points into the object's own block and is valid only until the block is changed, for instance
  // by SetData; the length comes from GetSize. An empty block gives null.
  return u && !u->Block().empty() ? u->Block().data() : nullptr;
}

SFDPArray<GenerativeDimensionDescriptor>& CoreFace::GetGnrDimensions() {
  Record(owner_, "IfPermanentDimensionsOwner", "GetGnrDimensions");
  auto* u = AsUser(owner_);
  return u ? u->Dims() : noDims;
}

void CoreFace::DetachDimension(int varId) {
  Record(owner_, "IfPermanentDimensionsOwner", "DetachDimension", {JournalNumber(varId)});  // recorded only
}

IfSomething* CoreFace::FindGnrDimensionObject(int varId) {
  if (!Record(owner_, "IfPermanentDimensionsOwner", "FindGnrDimensionObject", {JournalNumber(varId)})) return nullptr;
  auto* u = AsUser(owner_);
  if (!u) return nullptr;
  return FindGnrDimension(u->Dims(), varId);
}

void CoreFace::GnrDimensionsEditingEndWithSubFeatures(IfComponent* editComponent) {
  Record(owner_, "IfPermanentDimensionsOwner", "GnrDimensionsEditingEndWithSubFeatures",
         {editComponent ? "component" : "none"});
}

// ---------------------------------------------------------- product data

std::uint64_t CoreFace::GetBodyKey(const WrapSomething& body, int mode) {
  if (!Record(owner_, "IfMetaProductData", "GetBodyKey", {JournalNumber(mode)})) return 0;
  CoreFace* b = Of(body.object);
  // The argument has to be a body and this face has to belong to a part; any other combination has
  // no key.
  if (!b || !AsBody(b->Owner()) || !AsPart(owner_)) return 0;
  unsigned id = b->GetThreadId();
  // The key is simply the thread id, so a body with thread id 5 has key 5. NewThreadId becomes 0,
  // the value that the setters below skip.
  return id == NewThreadId ? 0 : id;
}

void CoreFace::SetSPUsed(std::uint64_t key, bool used) {
  if (!Record(owner_, "IfMetaProductData", "SetSPUsed", {JournalNumber(static_cast<long long>(key)), JournalBool(used)})) return;
  // Indexing creates the record when the key is new, so the first setter called for a body starts
  // its entry. The key is narrowed to unsigned, which loses nothing for keys made by GetBodyKey.
  if (auto* p = AsPart(owner_); p && key) p->Tree().Specs()[static_cast<unsigned>(key)].Used = used;
}

void CoreFace::SetSection(std::uint64_t key, const std::wstring& name, unsigned short number) {
  if (!Record(owner_, "IfMetaProductData", "SetSection",
              {JournalNumber(static_cast<long long>(key)), JournalText(name), JournalNumber(static_cast<int>(number))}))
    return;
  if (auto* p = AsPart(owner_); p && key) {
    SpecificationRecord& r = p->Tree().Specs()[static_cast<unsigned>(key)];
    r.SectionName = name;
    r.SectionNumber = number;
  }
}

void CoreFace::SetProperty(std::uint64_t key, const std::wstring& property, const std::wstring& value) {
  if (!Record(owner_, "IfMetaProductData", "SetProperty",
              {JournalNumber(static_cast<long long>(key)), JournalText(property), JournalText(value)}))
    return;
  auto* p = AsPart(owner_);
  if (!p || !key) return;
  SpecificationRecord& r = p->Tree().Specs()[static_cast<unsigned>(key)];
  // Only these two property names are stored; another name changes neither field, though the
  // record is still created by the lookup above.
  if (property == L"note") r.Note = value;
  if (property == L"position") r.Position = value;
}

// Reads without side effects on the records: it uses find and not indexing, and an unknown key or
// a part without a tree gives a default record. The result is a copy, so changing it does not
// alter the stored one.
SpecificationRecord CoreFace::GetRecord(std::uint64_t key) {
  auto* p = AsPart(owner_);
  if (!p || !p->TreeIfAny()) return {};
  auto& specs = p->TreeIfAny()->Specs();
  auto it = specs.find(static_cast<unsigned>(key));
  return it == specs.end() ? SpecificationRecord{} : it->second;
}

// ----------------------------------------------------------- self objects

void* CoreFace::QueryCore(int kind) {
  auto* u = AsUser(owner_);
  switch (kind) {
    case api_core::cokSelf: return static_cast<api_core::ILtSelf*>(this);
    case api_core::cokSelf3D: return static_cast<api_core::ILtSelf3D*>(this);
    case api_core::cokSelfEntity: return u ? static_cast<api_core::ISelfEntity*>(this) : nullptr;
    case api_core::cokSelfUserObject3D:
      return u && u->Type() == o3d_UserObjectOperation ? static_cast<api_core::ISelfUserObject3D*>(this) : nullptr;
    default: return nullptr;
  }
}

IfSomething* CoreFace::GetObject() { return Self(); }

IfComponent* CoreFace::GetComponent() {
  PartObject* p = HomePart(owner_);
  return p ? p->Core().Component() : nullptr;
}

api_core::ILtSelf3D* CoreFace::GetSelf3D() { return this; }

WrapSomething CoreFace::GetWrap() {
  // User objects build their own wrapper, so the general form below serves the other kinds.
  if (auto* u = AsUser(owner_)) return u->Wrap();
  // The home part fills both component places. For a part inside an assembly that is its parent,
  // as in GetPartComponent.
  WrapSomething w(Self(), GetComponent(), GetComponent());
  if (auto* m = dynamic_cast<ModelItem*>(owner_)) w.nameId = m->Local();
  return w;
}

api_core::ISelfUserObject3D* CoreFace::GetSelfUserObject() {
  // QueryCore returns an untyped pointer made from this very interface type, so the cast back is
  // exact; a null answer stays null.
  return static_cast<api_core::ISelfUserObject3D*>(QueryCore(api_core::cokSelfUserObject3D));
}

IfSomething* CoreFace::GetUserObject() {
  auto* u = AsUser(owner_);
  // Gives the original's face even when asked through a temporary object, which is how a caller
  // gets back from one to the other.
  return u ? u->Original()->Core().Self() : nullptr;
}

WrapSomething CoreFace::GetTmpObject() {
  if (!Record(owner_, "ISelfUserObject3D", "GetTmpObject")) return {};
  auto* u = AsUser(owner_);
  if (!u || u->Type() != o3d_UserObjectOperation || !u->OwnerDocument()) return {};
  // Goes through the original first, so asking a temporary object does not make a temporary of a
  // temporary.
  return u->Original()->MakeTemporary()->Wrap();
}

void CoreFace::MakeTmpObj(int value) {
  if (!Record(owner_, "ISelfUserObject3D", "MakeTmpObj", {JournalNumber(value)})) return;
  if (auto* u = AsUser(owner_); u && value == 0) u->Original()->DropTemporary(false);
}

// A committed name wins; otherwise the file name without folder and extension is used, so
// "parts/bolt.ext" gives "bolt". A part with neither has an empty name.
std::wstring PartObject::InstanceName() const {
  std::wstring n = committed_.Name;
  if (n.empty() && !fileName_.empty()) n = WidePath(PathOf(fileName_).stem());
  return n;
}

}  // namespace zrapi::detail

namespace zrapi {

using namespace detail;

// Views and dimensions have base objects of their own and are tested first; the other kinds are
// represented by their host-core face. Dimensions and faces are refused when they belong to no
// document. Only the path through a face is journaled.
api_core::IBaseObject* GetBaseObjectFromZrAPI(IZrUnknown* object) {
  if (auto* v = NativeAs<ViewObject>(object)) return v->BaseObject();
  if (auto* d = NativeAs<DimensionObject>(object))
    return d->OwnerDocument() ? static_cast<api_core::IBaseObject*>(d) : nullptr;
  // CoreOfLiving accepts null, so an object that is not native to this host ends in a null face
  // and a null result.
  CoreFace* f = CoreOfLiving(Native(object));
  if (f && !Record(f->Owner(), "zrapi", "GetBaseObjectFromZrAPI")) return nullptr;
  return f && f->Owner()->OwnerDocument() ? static_cast<api_core::IBaseObject*>(f) : nullptr;
}

// Replaces a face or an edge by the body it lies on. Everything else in the wrapper, such as its
// component, stays as it was. An object of another kind, or one without a body, comes back
// unchanged, so callers cannot take the result to be a body without testing it.
WrapSomething Branch2ShellTread(const WrapSomething& object) {
  CoreFace* f = CoreFace::Of(object.object);
  if (!f) return object;
  BodyObject* body = nullptr;
  if (auto* face = dynamic_cast<FaceObject*>(f->Owner())) body = face->Body();
  if (auto* edge = dynamic_cast<EdgeObject*>(f->Owner())) body = edge->Body();
  if (!body) return object;
  WrapSomething w = object;
  // Self() adds no reference by itself.
  w.object = body->Core().Self();
  return w;
}

IZelmarAPIObjectPtr GetZrAPIFromBaseObjectByUnknownParent(api_core::IBaseObject* base, IZelmarDocument* document) {
  auto* f = base ? dynamic_cast<CoreFace*>(base) : nullptr;
  // The way back from a base object: a face leads to its owner, while a dimension is itself the
  // living object. Other base objects give null.
  LivingObject* owner = f ? f->Owner() : base ? dynamic_cast<DimensionObject*>(base) : nullptr;
  if (!owner || !owner->OwnerDocument()) return nullptr;
  // A null document accepts an object from any document. Identity is tested with IsSameObject
  // because the same object can be reached through different interface pointers; the inner cast
  // picks the document interface from which IZrUnknown is reached.
  if (document && !IsSameObject(static_cast<IZrUnknown*>(document),
                                static_cast<IZrUnknown*>(static_cast<IZelmarDocument*>(owner->OwnerDocument()))))
    return nullptr;
  return IZelmarAPIObjectPtr(owner->ApiObject());
}

namespace api_3d {
api_core::IBaseObject* GetAPIObject(const WrapSomething& object, void*) {
  if (auto* d = object.object ? dynamic_cast<DimensionDescriptor*>(object.object) : nullptr) {
    // A generative dimension: its API object, made once, for the feature
    // that owns it in the wrapper's component.
    CoreFace* c = CoreFace::Of(object.component);
    auto* part = c ? dynamic_cast<PartObject*>(c->Owner()) : nullptr;
    // Once made, the API object is returned directly, whether or not the wrapper's component still
    // leads to the owning feature.
    if (d->Api) return d->Api.Get();
    // A variable id alone does not identify the feature, so the dimension found under that id must
    // also be the same object as `d`. If no feature of the component owns it, the result is null.
    if (part && part->TreeIfAny())
      for (const auto& f : part->TreeIfAny()->Features())
        if (FindGnrDimension(f->Dims(), d->GetVarId()) == d) return DimensionObject::Of(d, f.Get());
    return nullptr;
  }
  // For other objects the face itself is the API object. Unlike GetBaseObjectFromZrAPI, this does
  // not ask whether the owner belongs to a document.
  CoreFace* f = CoreFace::Of(object.object);
  return f ? static_cast<api_core::IBaseObject*>(f) : nullptr;
}
}  // namespace api_3d

}  // namespace zrapi
