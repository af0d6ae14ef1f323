// Model-tree operations: the operation registry, user objects with their
// user parameters and references, feature editing in a 3D document,
// generative dimension descriptors, the host version and the counted
// holders of kernel solids.
#include "platform/zrapi/operations/OperationsImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"

namespace zrapi {

// Takes one counted reference, to be given back later through SolidRelease. A null solid is
// accepted and ignored, so a holder may copy an empty handle without testing it first.
void SolidAddRef(PkSolid* solid) {
  if (solid) solid->AddRef();
}

void SolidRelease(PkSolid* solid) { PkRefItem::DropRef(solid); }

namespace VI {
void GetVerInfo(int& major, int& minor, int& fileVersion, int& build, int& hostRevision, int& mathRevision) {
  // Without a current host the numbers come from default-made HostOptions, and the call returns
  // before any journaling, so all six outputs are set on that path too.
  Host* h = Host::Current();
  HostOptions o = h ? h->Options() : HostOptions{};
  major = o.Major;
  minor = o.Minor;
  fileVersion = o.Release;
  build = o.Build;
  hostRevision = 0;
  mathRevision = 0;
  if (!h) return;
  std::size_t e = h->GetJournal().Record(0, "VI", "GetVerInfo", {JournalNumber(major), JournalNumber(minor),
                                                                 JournalNumber(fileVersion), JournalNumber(build)});
  // The failure check comes after the outputs are filled and the call is recorded. A caller that
  // catches the exception therefore finds the version numbers already written and the journal
  // entry marked as thrown.
  if (h->GetFailures().Check("VI", "GetVerInfo") == FailMode::Throw) {
    h->GetJournal().SetResult(e, "thrown (injected)");
    throw HostFailure("VI::GetVerInfo failed (injected)");
  }
}
}  // namespace VI

// ------------------------------------------------- generative dimensions

int SearchGenerativeDimensionDescriptorFunc(const int& varId, GenerativeDimensionDescriptor* const& d) {
  // Three-way comparison used by the binary search below: negative when varId lies before d,
  // positive when after, 0 on a match. A null descriptor counts as id 0, which sorts it ahead of
  // the ids NewDescriptor accepts, since those start at 1.
  int other = d ? d->GetVarId() : 0;
  return varId < other ? -1 : varId > other ? 1 : 0;
}

// Binary search over the half-open range [lo, hi). It needs the array in ascending order of
// variable id, the order AddGenerativeDimensionDescriptorToSortedArray keeps. With ids 2, 5, 9 and
// varId 9: mid is 1, 5 is too small, lo becomes 2, and mid 2 is the match. The pointer is returned
// without a reference being taken here.
GenerativeDimensionDescriptor* FindGnrDimension(const SFDPArray<GenerativeDimensionDescriptor>& arr, int varId) {
  std::size_t lo = 0, hi = arr.Count();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    int c = SearchGenerativeDimensionDescriptorFunc(varId, arr[mid]);
    if (c == 0) return arr[mid];
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return nullptr;
}

void AddGenerativeDimensionDescriptorToSortedArray(SFDPArray<GenerativeDimensionDescriptor>& arr,
                                                   GenerativeDimensionDescriptor* d) {
  if (!d) return;
  // Stops at the first entry whose id is not smaller, so the ascending order holds and a duplicate
  // id goes in before the one already there. Adding 5 to ids 2, 5, 9 gives i = 1; adding 12 gives
  // i = 3, the end.
  std::size_t i = 0;
  while (i < arr.Count() && arr[i]->GetVarId() < d->GetVarId()) ++i;
  arr.Insert(i, d);
}

namespace {
GenerativeDimensionDescriptor* NewDescriptor(int varId, GnrDimensionKind kind) {
  // Variable ids start at 1. Zero and negative ids yield no descriptor, so the creating functions
  // below can return null and their callers have to test for it.
  if (varId <= 0) return nullptr;
  GnrDimensionRecord r;
  r.VarId = varId;
  r.Kind = kind;
  auto* d = new detail::DimensionDescriptor(r);
  // The reference taken here goes out with the pointer: the caller owns it and has to release it.
  d->AddRef();
  return d;
}
}  // namespace

GenerativeDimensionDescriptor* CreateGenerativeLinearDimensionDescriptor(int varId, IfSomething*) {
  return NewDescriptor(varId, gdLinear);
}

GenerativeDimensionDescriptor* CreateGenerativeAngularDimensionDescriptor(int varId, IfSomething*, int angularType) {
  GenerativeDimensionDescriptor* d = NewDescriptor(varId, gdAngular);
  // The downcast holds because NewDescriptor makes DimensionDescriptor objects and nothing else.
  // It is skipped when the id was refused and d is null.
  if (d) static_cast<detail::DimensionDescriptor*>(d)->Record().AngularType = angularType;
  return d;
}

GenerativeDimensionDescriptor* CreateGenerativeRadialDimensionDescriptor(int varId, IfSomething*) {
  return NewDescriptor(varId, gdRadial);
}

GenerativeDimensionDescriptor* CreateGenerativeDiametricDimensionDescriptor(int varId, IfSomething*, bool flag,
                                                                            double value) {
  GenerativeDimensionDescriptor* d = NewDescriptor(varId, gdDiametric);
  if (d) {
    auto& r = static_cast<detail::DimensionDescriptor*>(d)->Record();
    r.Diametric = flag;
    r.DiametricValue = value;
  }
  return d;
}

int CalcAngularGnrDimensionType(double angle) {
  // 0: below a right angle, 1: up to a straight angle, 2: beyond it.
  const double pi = 3.14159265358979323846;
  // The sign is dropped, so an angle in radians and its negative give the same type. Both limits
  // belong to type 1: pi/2 is not below pi/2, and pi still passes the second test. For example -1
  // gives 0, pi/2 gives 1 and 3.5 gives 2.
  double a = std::fabs(angle);
  return a < pi / 2 ? 0 : a <= pi ? 1 : 2;
}

namespace detail {

// ------------------------------------------------------------ descriptors

void* DimensionDescriptor::QueryIf(unsigned id) {
  // Each case casts to the exact interface before the pointer becomes void*, because the bases of
  // one object can lie at different addresses and void* no longer tells them apart. The dimension
  // interfaces are handed out just for the matching kind; radial and diametric share the circular
  // one. An unknown id or the wrong kind gives null.
  void* r = nullptr;
  switch (id) {
    case IfSomethingId: r = static_cast<GenerativeDimensionDescriptor*>(this); break;
    case IfGenerativeDimensionId: r = static_cast<IfGenerativeDimension*>(this); break;
    case IfOperationLinearDimensionId:
      if (rec_.Kind == gdLinear) r = static_cast<IfOperationLinearDimension*>(this);
      break;
    case IfOperationAngularDimensionId:
      if (rec_.Kind == gdAngular) r = static_cast<IfOperationAngularDimension*>(this);
      break;
    case IfOperationCircularDimensionId:
      if (rec_.Kind == gdRadial || rec_.Kind == gdDiametric) r = static_cast<IfOperationCircularDimension*>(this);
      break;
    default: break;
  }
  // A successful query adds a reference, which the caller must release; a failed one leaves the
  // count alone.
  if (r) AddRef();
  return r;
}

// Clears the flag and the plane together, so no stale origin remains for a later SetCurve to
// measure from.
void DimensionDescriptor::ResetPlacement() {
  rec_.Placed = false;
  rec_.Plane = DimPlacement{};
}

void DimensionDescriptor::SetPlane(const DimPlacement& plane) {
  rec_.Placed = true;
  rec_.Plane = plane;
}

void DimensionDescriptor::SetPoints(const DimPoint& p1, const DimPoint& p2) {
  rec_.P1 = p1;
  rec_.P2 = p2;
}

void DimensionDescriptor::SetArc(double radius1, double radius2, double angle) {
  rec_.Radius1 = radius1;
  rec_.Radius2 = radius2;
  rec_.Angle = angle;
}

void DimensionDescriptor::SetCurve(const PkArc3D& arc) {
  // The radii are the distances from the plane's origin to the points at the
  // start and a quarter of the way round.
  auto radius = [&](double t) {
    // The distance is measured from the origin of the stored plane, so SetPlane has to come before
    // SetCurve; otherwise the radii refer to whatever origin the record held.
    PkCartPoint3D p = arc.PointOn(t);
    const double* o = rec_.Plane.origin;
    return std::sqrt((p.x - o[0]) * (p.x - o[0]) + (p.y - o[1]) * (p.y - o[1]) + (p.z - o[2]) * (p.z - o[2]));
  };
  // The quarter is taken of the arc's own parameter range. For a range of 0 to 2*pi the samples
  // are at 0 and pi/2: on a circle about the origin both give its radius, while on an ellipse
  // starting on one axis they give the two semi-axes. A range of 0 to pi is sampled at 0 and pi/4.
  // The angle is stored as 0.
  double t0 = arc.GetTMin(), t1 = arc.GetTMax();
  SetArc(radius(t0), radius(t0 + (t1 - t0) / 4), 0);
}

// ------------------------------------------------------ dimension objects

DimensionDescriptor::~DimensionDescriptor() {
  // The API object is counted on its own and may be held after the descriptor is gone, so it is
  // told to let go. Its methods test d_ for null for this reason.
  if (Api) Api->Detach();
}

// hidden_ starts as the opposite of the record's Visible flag. From then on it is the object's own
// pending value, which reaches the record in Update.
DimensionObject::DimensionObject(std::shared_ptr<HostState> host, DimensionDescriptor* d, UserObjectObject* feature)
    : Object(std::move(host)), d_(d), feature_(feature), hidden_(!d->Record().Visible) {}

DimensionObject::~DimensionObject() = default;

// Gives one API object per descriptor: it is made on first request and kept in d->Api, so repeated
// calls return the same object. The feature matters just on that first call; later calls ignore
// it.
DimensionObject* DimensionObject::Of(DimensionDescriptor* d, UserObjectObject* feature) {
  if (!d->Api) d->Api = Make<DimensionObject>(feature->HostPtr(), d, feature);
  return d->Api.Get();
}

DocumentObject* DimensionObject::OwnerDocument() {
  // A dimension removed from its feature's array has left the document.
  if (!feature_ || !d_ || FindGnrDimension(feature_->Dims(), d_->GetVarId()) != d_) return nullptr;
  return feature_->OwnerDocument();
}

bool DimensionObject::GetHidden() {
  std::size_t e = Rec(Kind, "GetHidden");
  Result(e, JournalBool(hidden_));
  return hidden_;
}

void DimensionObject::SetHidden(bool hidden) {
  Rec(Kind, "SetHidden", {JournalBool(hidden)});
  // Changes the pending value alone. The descriptor's record and the document stay as they are
  // until Update is called.
  hidden_ = hidden;
}

bool DimensionObject::GetSwitch() {
  std::size_t e = Rec(Kind, "GetSwitch");
  Result(e, JournalBool(switch_));
  return switch_;
}

void DimensionObject::SetSwitch(bool on) {
  Rec(Kind, "SetSwitch", {JournalBool(on)});
  switch_ = on;
}

double DimensionObject::GetPosition() {
  Rec(Kind, "GetPosition");
  return position_;
}

void DimensionObject::SetPosition(double position) {
  std::size_t e = Rec(Kind, "SetPosition", {JournalNumber(position)});
  // NaN and infinities are refused, and the previous position stays in force.
  if (!std::isfinite(position)) {
    Result(e, "refused");
    return;
  }
  position_ = position;
}

bool DimensionObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!OwnerDocument() || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  if (!d_) return false;
  // Visible and hidden_ are opposites when in step, so equal values mean a change is waiting. With
  // Visible true and hidden_ true, the record becomes not visible and the document is touched.
  // When nothing has changed the document is left untouched, yet the call still succeeds.
  if (d_->Record().Visible == hidden_) {
    d_->Record().Visible = !hidden_;
    OwnerDocument()->Touch();
  }
  return true;
}

zrObj3dTypeEnum DimensionObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  // The same type is reported whatever the descriptor's kind is, linear, angular or circular.
  return o3d_baselineDimension3D;
}

std::wstring DimensionObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return {};
}

// The call is journaled but the name is not stored, so GetName keeps returning an empty string.
void DimensionObject::SetName(const std::wstring& name) { Rec(IModelObject::Name, "SetName", {JournalText(name)}); }

IPartPtr DimensionObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  // A non-null owner document implies that feature_ is set, which is why feature_ can be used here
  // without its own test.
  return IPartPtr(OwnerDocument() ? static_cast<IPart*>(feature_->Part()) : nullptr);
}

void* DimensionObject::QueryCore(int kind) {
  return kind == api_core::cokSelf3D ? static_cast<api_core::ILtSelf3D*>(this) : nullptr;
}

WrapSomething DimensionObject::GetWrap() {
  // A dimension without a feature or part still gives a wrapper around its descriptor, with null
  // components. Without a descriptor the wrapper is empty.
  PartObject* p = feature_ ? feature_->Part() : nullptr;
  IfComponent* c = p ? p->Core().Component() : nullptr;
  return d_ ? WrapSomething(static_cast<GenerativeDimensionDescriptor*>(d_), c, c) : WrapSomething();
}

// ---------------------------------------------------------------- registry

OperationState& Ops(HostState& host) {
  // Made on first use and kept in the host state, so the registry that fills the type table and
  // FindOperation that reads it work on the same one.
  if (!host.Ops) host.Ops = std::make_shared<OperationState>();
  return *host.Ops;
}

BaseOperation3DPlugin* FindOperation(HostState& host, const std::wstring& guid) {
  PkUuid u;
  std::string text(guid.begin(), guid.end());
  // Characters beyond ASCII are rejected before the narrowed copy is read. Narrowing could
  // otherwise turn a foreign character into a valid digit: 0x0130 cut to one byte is 0x30, the
  // digit 0.
  for (wchar_t c : guid)
    if (c > 0x7F) return nullptr;
  if (!u.FromString(text.c_str())) return nullptr;
  OperationState& ops = Ops(host);
  auto it = ops.Types.find(u.data);
  // The table holds factories, not plugins, so each successful lookup runs the factory again and
  // returns whatever it gives. A malformed or unregistered id gives null.
  return it == ops.Types.end() ? nullptr : it->second();
}

namespace {

// The registry handed to plugins. It keeps a share of the host state, so that state stays alive as
// long as the registry does.
class RegistryObject final : public IRegistry {
 public:
  explicit RegistryObject(std::shared_ptr<HostState> host) : host_(std::move(host)) {}
  bool RegisterPlugin(const PkUuid* type, PluginFactory factory) override {
    std::size_t e = host_->Log.Record(0, "IRegistry", "RegisterPlugin", {type ? type->ToString() : "none"});
    if (!type || !factory) {
      host_->Log.SetResult(e, "false");
      return false;
    }
    // emplace leaves an existing entry alone: a second registration under the same id returns
    // false, and the first factory stays in use.
    bool added = Ops(*host_).Types.emplace(type->data, factory).second;
    host_->Log.SetResult(e, JournalBool(added));
    return added;
  }

 private:
  std::shared_ptr<HostState> host_;
};

/// Windows-1251, the single-byte Cyrillic code page: 0x80 to 0xBF.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

}  // namespace

// Decodes byte by byte. ASCII stays as it is, 0x80 to 0xBF go through the table, and 0xC0 to 0xFF
// map in one run onto U+0410 to U+044F. For example 0xA8 takes table entry 0x28, U+0401, and 0xE0
// becomes 0x0410 + 0x20 = U+0430.
std::string SingleByteToUtf8(const std::string& text) {
  std::wstring w;
  // The bytes have to be read as unsigned: where char is signed, those from 0x80 up would be
  // negative and fall into the ASCII branch.
  for (unsigned char c : text) {
    if (c < 0x80)
      w += static_cast<wchar_t>(c);
    else if (c < 0xC0)
      w += static_cast<wchar_t>(kCp1251High[c - 0x80]);
    else
      w += static_cast<wchar_t>(0x0410 + (c - 0xC0));
  }
  return ToUtf8(w);
}

// ---------------------------------------------------------- user parameters

DocumentObject* UserParamsObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

// Generates the journaled getter and setter of one text field of the owner's parameters. The
// getter gives an empty string once the owner is gone. The setter records the call in any case but
// stores the text just while the owner still belongs to a document, so a late write is dropped
// silently.
#define ZR_PARAM_TEXT(Member, Field)                                         \
  std::wstring UserParamsObject::Get##Member() {                             \
    std::size_t e = Rec(Kind, "Get" #Member);                                \
    std::wstring r = owner_ ? owner_->Params().Field : std::wstring();       \
    Result(e, JournalText(r));                                               \
    return r;                                                                \
  }                                                                          \
  void UserParamsObject::Set##Member(const std::wstring& text) {             \
    Rec(Kind, "Set" #Member, {JournalText(text)});                           \
    if (owner_ && OwnerDocument()) owner_->Params().Field = text;            \
  }
ZR_PARAM_TEXT(Identifier, Identifier)
ZR_PARAM_TEXT(LibraryFileName, LibraryFileName)
ZR_PARAM_TEXT(ModuleName, ModuleName)
ZR_PARAM_TEXT(Text, Text)
#undef ZR_PARAM_TEXT

int UserParamsObject::GetCommandId() {
  std::size_t e = Rec(Kind, "GetCommandId");
  int r = owner_ ? owner_->Params().CommandId : 0;
  Result(e, std::to_string(r));
  return r;
}

void UserParamsObject::SetCommandId(int id) {
  Rec(Kind, "SetCommandId", {JournalNumber(id)});
  if (owner_ && OwnerDocument()) owner_->Params().CommandId = id;
}

void UserParamsObject::SetUserArray(const std::vector<std::uint8_t>& bytes) {
  // The journal gets the size of the array and not its contents; GetUserArray does the same.
  Rec(Kind, "SetUserArray", {std::to_string(bytes.size()) + " bytes"});
  if (owner_ && OwnerDocument()) owner_->Params().UserArray = bytes;
}

std::vector<std::uint8_t> UserParamsObject::GetUserArray() {
  std::size_t e = Rec(Kind, "GetUserArray");
  // The caller receives a copy, so changing it has no effect on the feature until it is passed
  // back through SetUserArray.
  std::vector<std::uint8_t> r = owner_ ? owner_->Params().UserArray : std::vector<std::uint8_t>();
  Result(e, std::to_string(r.size()) + " bytes");
  return r;
}

// ----------------------------------------------------------- references

namespace {

/// The API object behind a host-core object of this host; none for a
/// foreign or empty one.
IZelmarAPIObjectPtr ApiOf(IfSomething* o) {
  CoreFace* f = CoreFace::Of(o);
  return IZelmarAPIObjectPtr(f ? f->Owner()->ApiObject() : nullptr);
}

IPartPtr PartOf(IfComponent* c) {
  CoreFace* f = CoreFace::Of(c);
  // A component whose owner is not a part gives an empty pointer, so the entry is then stored
  // without a component. ComponentOf below is the way back from a stored part to its component.
  auto* p = f ? dynamic_cast<PartObject*>(f->Owner()) : nullptr;
  return IPartPtr(p ? static_cast<IPart*>(p) : nullptr);
}

IfComponent* ComponentOf(const IPartPtr& p) {
  auto* part = NativeAs<PartObject>(p.Get());
  return part ? part->Core().Component() : nullptr;
}

}  // namespace

int RefContainer::Count() { return static_cast<int>(entries_.size()); }

void RefContainer::Clear() {
  if (!owner_) return;
  owner_->Host().Log.Record(owner_->Reference(), "ReferenceContainer", "Clear", {});
  entries_.clear();
}

// Turns a stored entry back into a wrapper. An index out of range gives an empty wrapper, and so
// does an entry kept for an object not given, because AddObjectAt stores no components with it.
WrapSomething RefContainer::GetObjectTrans(int index) {
  WrapSomething w;
  if (index < 0 || index >= Count()) return w;
  const RefEntry& r = entries_[static_cast<std::size_t>(index)];
  LivingObject* l = Native(r.Object.Get());
  // The core object is reached through the concrete class, so the kinds are tried one after
  // another. An object of a kind not listed leaves w.object empty, though the components are still
  // filled in; a new kind of reference needs its own branch here.
  if (auto* b = dynamic_cast<BodyObject*>(l))
    w.object = b->Core().Self();
  else if (auto* f = dynamic_cast<FaceObject*>(l))
    w.object = f->Body() ? f->Core().Self() : nullptr;  // none once its body has left the part
  else if (auto* g = dynamic_cast<EdgeObject*>(l))
    w.object = g->Body() ? g->Core().Self() : nullptr;
  else if (auto* p = dynamic_cast<PartObject*>(l))
    w.object = p->Core().Self();
  else if (auto* u = dynamic_cast<UserObjectObject*>(l))
    w.object = u->Core().Self();
  else if (auto* d = dynamic_cast<Object2D*>(l))
    w.object = d->PointCore() ? d->PointCore()->Self() : nullptr;  // none once the point is deleted
  w.component = ComponentOf(r.Component);
  w.editComponent = ComponentOf(r.EditComponent);
  return w;
}

bool RefContainer::AddObjectAt(const WrapSomething& o, int index) {
  if (!owner_) return false;
  IZelmarAPIObjectPtr api = ApiOf(o.object);
  owner_->Host().Log.Record(owner_->Reference(), "ReferenceContainer", "AddObjectAt",
                            {JournalObject(api.Get()), JournalNumber(index)});
  // An empty wrapper is kept as an empty entry (an object not given); any
  // other object must be one the host can refer to.
  if (!api && o.object) return false;
  RefEntry e{api, api ? PartOf(o.component) : nullptr, api ? PartOf(o.editComponent) : nullptr};
  // The position is clamped instead of refused: with three entries, -1 inserts at 0 and 10 inserts
  // at 3. Later entries move up by one, so indexes a caller has kept from before may shift.
  std::size_t at = index < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(index), entries_.size());
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  return true;
}

bool RefContainer::AddObject(const WrapSomething& o) { return AddObjectAt(o, Count()); }

bool RefContainer::DeleteInd(int index) {
  if (!owner_) return false;
  owner_->Host().Log.Record(owner_->Reference(), "ReferenceContainer", "DeleteInd", {JournalNumber(index)});
  // Unlike insertion, deletion refuses an index out of range and changes nothing. After a
  // successful one the later entries move down by one.
  if (index < 0 || index >= Count()) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

// ------------------------------------------------------------ user objects

UserObjectObject::UserObjectObject(std::shared_ptr<HostState> host, PartObject* part, zrObj3dTypeEnum type)
    : Object(std::move(host)), part_(part), type_(type) {}

UserObjectObject::~UserObjectObject() { Detach(); }

// Cuts the object off from its part and from everything it handed out. Others may still hold this
// object, its parameters object or its temporary copy, so each is told to let go and not merely
// released. It also runs from the destructor, so it has to tolerate a second call.
void UserObjectObject::Detach() {
  part_ = nullptr;
  // A temporary copy skips this step: the API objects of dimensions are detached by the original
  // alone.
  if (!original_)
    for (std::size_t i = 0; i < dims_.Count(); ++i)
      if (auto* d = static_cast<DimensionDescriptor*>(dims_[i]); d->Api) d->Api->Detach();
  refs_.Entries().clear();  // they may hold the part
  if (paramsObject_) paramsObject_->Detach();
  if (tmp_) tmp_->Detach();
  tmp_.Reset();
}

// Guard at the start of the journaled methods: when the object no longer belongs to a document,
// the given journal entry is marked closed and the caller gives up. Callers use part_ unchecked
// after it, so it has to come first.
bool UserObjectObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

WrapSomething UserObjectObject::Wrap() {
  WrapSomething w(core_.Self(), part_ ? part_->Core().Component() : nullptr, nullptr);
  w.editComponent = w.component;
  // The id is taken from the original, so a temporary copy is known by the same name id as the
  // feature it stands in for.
  w.nameId = Original()->Local();
  auto* origin = new OriginRecord;
  origin->Count = 0;
  // The walk goes from the innermost part outwards, so each id is put at the front and the path
  // reads from the outside in. A feature 7 in part 4 inside part 1 gets 1, 4, 7; its temporary
  // copy gets 1, 4, 7, 0, and the final 0 tells the two apart.
  for (PartObject* p = part_; p; p = p->Parent()) origin->Path.insert(origin->Path.begin(), p->Local());
  origin->Path.push_back(Original()->Local());
  if (IsTemporary()) origin->Path.push_back(0);
  w.SetOrigin(origin);
  return w;
}

// Does not create the parameters object: 0 means that nobody has asked for it yet.
std::int64_t UserObjectObject::ParamsReference() const { return paramsObject_ ? paramsObject_->Reference() : 0; }

// Sorts one observed call by what it reveals about a feature. References not found in Refs are
// ignored. The few members listed below put the feature into Kinds, and any other member puts it
// into Records, so a caller can tell a feature that was looked over from one that was really read.
void FeatureReads::Seen(std::int64_t object, std::string_view member) {
  if (object == PartRef && member == "CreateSubFeatureEnumerator") Scanned = true;
  auto it = Refs.find(object);
  if (it == Refs.end()) return;
  // What a search of a feature by its type asks; anything else reads it.
  for (std::string_view kind : {"GetTypeGuid", "IsExcluded", "IsRolledBack", "GetExcluded", "GetModelObjectType"})
    if (member == kind) {
      Kinds.insert(it->second);
      return;
    }
  Records.insert(it->second);
}

// Answers for the original when called on a temporary copy. The forced flag wins over the position
// in the tree. A negative rollback point means no rollback; with a point of 2, features 0 and 1
// stay and those from index 2 on are rolled back. A feature not found in the tree is not rolled
// back by position.
bool UserObjectObject::RolledBack() const {
  if ((original_ ? original_ : this)->ForcedRolledBack) return true;
  if (!part_ || !part_->TreeIfAny()) return false;
  FeatureTree& t = *part_->TreeIfAny();
  int i = t.IndexOf(original_ ? original_ : this);
  return i >= 0 && t.RollbackPoint() >= 0 && i >= t.RollbackPoint();
}

void UserObjectObject::AddErrorText(const std::string& text, int flag) {
  Host().Log.Record(Reference(), "IfUserObject3D", "AddError", {SingleByteToUtf8(text), JournalNumber(flag)});
  // The text is kept in its original bytes, and just the journal gets the UTF-8 form. One stored
  // error is enough to make GetValid return 0.
  errors_.push_back(text);
}

// Returns the working copy of the feature, made on the first call and reused until DropTemporary.
// A temporary returns itself, so copies do not nest. The excluded flag and the errors are not
// copied, because their getters read them through Original().
UserObjectObject* UserObjectObject::MakeTemporary() {
  if (IsTemporary()) return this;
  if (!tmp_) {
    tmp_ = Make<UserObjectObject>(HostPtr(), part_, type_);
    tmp_->original_ = this;
    tmp_->params_ = params_;
    tmp_->name_ = name_;
    tmp_->relation_ = relation_;
    tmp_->block_ = block_;
    tmp_->refs_.Entries() = refs_.Entries();
    tmp_->result_ = result_;
    tmp_->updated_ = updated_;
  }
  return tmp_.Get();
}

void UserObjectObject::DropTemporary(bool commit) {
  if (!tmp_) return;
  Rec("ISelfUserObject3D", commit ? "CommitTmpObject" : "DropTmpObject");
  if (commit) {
    // A commit brings back block_ and the references. This has to happen before Detach below,
    // which empties the copy's references; the other way round a commit would wipe those of the
    // original.
    block_ = tmp_->block_;
    refs_.Entries() = tmp_->refs_.Entries();
  }
  tmp_->Detach();
  tmp_.Reset();
}

// Common end of both Update methods. A call on the temporary copy is passed on to the original,
// which settles the copy first, so the rebuild already works with the committed block and
// references.
bool UserObjectObject::UpdateFeature(bool commit, const char* member) {
  UserObjectObject* f = Original();
  if (f != this) return f->UpdateFeature(commit, member);
  DropTemporary(commit);
  // A feature of another type, or one without a part, has nothing to rebuild; settling the
  // temporary copy is all it needs, and that counts as success.
  if (type_ != o3d_UserObjectOperation || !part_) return true;
  bool first = !updated_;
  // Set before the rebuild, so code run during it already finds the feature updated. The first
  // update is posted as Add and the later ones as Update.
  updated_ = true;
  part_->Tree().Rebuild(this, first ? FeatureTree::Post::Add : FeatureTree::Post::Update, true);
  if (DocumentObject* d = OwnerDocument()) d->Touch();
  return true;
}

IFeaturePtr UserObjectObject::GetFeature() {
  std::size_t e = Rec(Kind, "GetFeature");
  if (!Live(e)) return nullptr;
  return IFeaturePtr(static_cast<IFeature*>(this));
}

IUserParametersPtr UserObjectObject::GetUserParameters() {
  std::size_t e = Rec(Kind, "GetUserParameters");
  if (!Live(e) || Injected(e, Kind, "GetUserParameters") != FailMode::Pass) return nullptr;
  // Made on first request and kept, so later calls return the same object and ParamsReference
  // stays constant.
  if (!paramsObject_) paramsObject_ = Make<UserParamsObject>(HostPtr(), this);
  return IUserParametersPtr(paramsObject_.Get());
}

bool UserObjectObject::UserUpdate() {
  std::size_t e = Rec(Kind, "Update");
  if (!Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  // This Update commits the temporary copy, while the IModelObject one in ModelUpdate passes false
  // and discards it. The two members share a name but differ in what happens to pending edits.
  bool r = UpdateFeature(true, "Update");
  Result(e, JournalBool(r));
  return r;
}

bool UserObjectObject::ModelUpdate() {
  std::size_t e = Rec(IModelObject::Name, "Update");
  if (!Live(e) || Injected(e, IModelObject::Name, "Update") != FailMode::Pass) return false;
  bool r = UpdateFeature(false, "Update");
  Result(e, JournalBool(r));
  return r;
}

zrObj3dTypeEnum UserObjectObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return type_;
}

std::wstring UserObjectObject::GetName() {
  std::size_t e = Rec(IModelObject::Name, "GetName");
  Result(e, JournalText(name_));
  return name_;
}

void UserObjectObject::SetName(const std::wstring& name) {
  if (!Live(Rec(IModelObject::Name, "SetName", {JournalText(name)}))) return;
  name_ = name;
  if (DocumentObject* d = OwnerDocument()) d->Touch();
}

IPartPtr UserObjectObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(part_ && OwnerDocument() ? static_cast<IPart*>(part_) : nullptr);
}

TVOfMO UserObjectObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  std::size_t e = Rec(IFeature::Name, "GetSubObjects");
  TVOfMO r;
  if (!Live(e) || !part_->TreeIfAny()) return r;
  // The feature's results: its bodies, and their faces and edges.
  for (const auto& t : part_->TreeIfAny()->Threads()) {
    // Threads are matched by the owner's local id, taken from the original so that a temporary
    // copy finds the same results. Inactive threads and those without a body are passed over.
    if (t->Owner != Original()->Local() || !t->Active || !t->Body) continue;
    BodyObject* b = t->Body.Get();
    if (std::find(types.begin(), types.end(), o3d_body) != types.end())
      r.push_back(IModelObjectPtr(static_cast<IModelObject*>(b)));
    // Just faces and edges are asked of the body, since the body itself was added above. Types
    // {body, face} give each body followed by its faces. When neither faces nor edges are wanted,
    // the body is not queried.
    std::vector<zrObj3dTypeEnum> topology;
    for (zrObj3dTypeEnum k : types)
      if (k == o3d_face || k == o3d_edge) topology.push_back(k);
    if (!topology.empty())
      for (IModelObjectPtr& o : b->GetSubObjects(topology)) r.push_back(std::move(o));
  }
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

IFeaturePtr UserObjectObject::GetParentFeature() {
  Rec(IModelObject::Name, "GetParentFeature");
  // A user object is its own parent feature, as long as it is in a document.
  return OwnerDocument() ? IFeaturePtr(static_cast<IFeature*>(this)) : nullptr;
}

// Lists the objects the feature refers to, without empty entries and duplicates. In mode 2 each
// object is replaced by the feature that made it, if there is one. Two faces of one feature plus
// an empty entry give two objects in other modes and one in mode 2.
TVOfMO UserObjectObject::GetParents(int mode) {
  std::size_t e = Rec(IModelObject::Name, "GetParents", {std::to_string(mode)});
  TVOfMO r;
  if (!Live(e)) return r;
  for (const RefEntry& ref : Original()->refs_.Entries()) {
    IModelObjectPtr o(ref.Object);
    if (!o) continue;
    if (mode == 2) {
      IFeaturePtr f = o->GetParentFeature();
      if (f) o = IModelObjectPtr(f);
    }
    // The duplicate test has to follow the replacement above, because distinct objects can turn
    // into the same feature.
    bool seen = false;
    for (const IModelObjectPtr& q : r) seen = seen || IsSameObject(q, o);
    if (o && !seen) r.push_back(o);
  }
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

std::vector<IBodyPtr> UserObjectObject::GetBodies() {
  std::size_t e = Rec(IFeature::Name, "GetBodies");
  std::vector<IBodyPtr> r;
  if (!Live(e) || !part_->TreeIfAny()) return r;
  for (const auto& t : part_->TreeIfAny()->Threads())
    if (t->Owner == Original()->Local() && t->Active && t->Body) r.push_back(IBodyPtr(static_cast<IBody*>(t->Body.Get())));
  Result(e, std::to_string(r.size()) + " bodies");
  return r;
}

bool UserObjectObject::GetExcluded() {
  std::size_t e = Rec(IFeature::Name, "GetExcluded");
  Result(e, JournalBool(Original()->excluded_));
  return Original()->excluded_;
}

void UserObjectObject::SetExcluded(bool excluded) {
  std::size_t e = Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)});
  UserObjectObject* f = Original();
  // Setting the value it already has stops here, which spares a rebuild and leaves the document
  // untouched.
  if (!Live(e) || f->excluded_ == excluded) return;
  f->excluded_ = excluded;
  // Passes no feature to the rebuild, unlike UpdateFeature, which names itself. Objects of the
  // other type are not rebuilt, but the document is still touched.
  if (f->part_ && f->type_ == o3d_UserObjectOperation) f->part_->Tree().Rebuild(nullptr, FeatureTree::Post::Rebuild, true);
  if (DocumentObject* d = OwnerDocument()) d->Touch();
}

int UserObjectObject::GetValid() {
  Rec(IFeature::Name, "GetValid");
  return Original()->errors_.empty() ? 1 : 0;
}

std::vector<IVariablePtr> UserObjectObject::GetVariables(bool onlyExternal, bool withComponents) {
  Rec(IFeature::Name, "GetVariables", {JournalBool(onlyExternal), JournalBool(withComponents)});
  return {};
}

IVariablePtr UserObjectObject::GetVariable(bool onlyExternal, bool withComponents, const std::wstring& name) {
  Rec(IFeature::Name, "GetVariable", {JournalBool(onlyExternal), JournalBool(withComponents), JournalText(name)});
  return nullptr;
}

bool UserObjectObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  // A temporary copy cannot be deleted; the request has to go to the original.
  if (!Live(e) || IsTemporary() || Injected(e, IFeature::Name, "Delete") != FailMode::Pass) return false;
  // The tree's list may hold the last reference, so this one keeps the object alive until the
  // method returns.
  Ref<UserObjectObject> keep(this);
  // Fetched before the removal, since the feature may no longer lead to its document afterwards.
  DocumentObject* d = OwnerDocument();
  part_->Tree().Remove(this);
  d->Touch();
  return true;
}

bool UserObjectObject::GetRolledBack() {
  std::size_t e = Rec(IFeature::Name, "GetRolledBack");
  bool r = RolledBack();
  Result(e, JournalBool(r));
  return r;
}

// ------------------------------------------------------- the collection

int UserObjectsObject::GetCount() {
  std::size_t e = Rec(Kind, "GetCount");
  // TreeIfAny looks without creating, so counting on a part that has no tree yet gives 0 and
  // leaves it without one.
  int n = part_ && OwnerDocument() && part_->TreeIfAny() ? static_cast<int>(part_->TreeIfAny()->Features().size()) : 0;
  Result(e, std::to_string(n));
  return n;
}

IModelObjectPtr UserObjectsObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (!part_ || !OwnerDocument() || Injected(e, Kind, "GetItem") != FailMode::Pass || !part_->TreeIfAny()) return nullptr;
  const auto& list = part_->TreeIfAny()->Features();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  IModelObjectPtr r(static_cast<IModelObject*>(list[static_cast<std::size_t>(index)].Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

IModelObjectPtr UserObjectsObject::Add(zrObj3dTypeEnum type) {
  std::size_t e = Rec(Kind, "Add", {JournalNumber(static_cast<int>(type))});
  DocumentObject* doc = part_ ? part_->OwnerDocument() : nullptr;
  if (!doc || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  if (type != o3d_UserObjectOperation && type != o3d_UserWireFrame3D) {
    Result(e, "none (not a user object type)");
    return nullptr;
  }
  Ref<UserObjectObject> u = Make<UserObjectObject>(HostPtr(), part_, type);
  // The feature gets its id from the document before it enters the tree, where results are matched
  // to features by that id. Nothing is built at this point: the first Update does that.
  u->SetLocal(doc->NewLocal());
  part_->Tree().Features().push_back(u);
  doc->Touch();
  IModelObjectPtr r(static_cast<IModelObject*>(u.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

// ----------------------------------------------------------------- the part

IUserObjects3DPtr PartObject::GetUserObjects3D() {
  std::size_t e = Rec(IModelContainer::Name, "GetUserObjects3D");
  if (!Live(e) || Injected(e, IModelContainer::Name, "GetUserObjects3D") != FailMode::Pass) return nullptr;
  // Tree() makes the tree if needed, so a part without any user objects still gives a collection
  // to add to.
  return IUserObjects3DPtr(Tree().Collection());
}

bool PartObject::GetRolledBack() {
  Rec(IFeature::Name, "GetRolledBack");
  // A part does not take part in rollback, so the answer is fixed.
  return false;
}

FeatureTree& PartObject::Tree() {
  // Created on first use. Code that merely looks goes through TreeIfAny and has to handle null.
  if (!tree_) tree_ = std::make_shared<FeatureTree>(this);
  return *tree_;
}

// ------------------------------------------------------------- edit mode

bool DocumentObject::GetEditMode() {
  std::size_t e = Rec(IZelmarDocument3D::Name, "GetEditMode");
  // The stored feature may have left the document since it was set, so ownership is tested at each
  // reading instead of being cleared on removal. GetEditObject applies the same conditions, which
  // keeps the two in agreement.
  bool r = !closed_ && editFeature_ && Owns(editFeature_.Get());
  Result(e, JournalBool(r));
  return r;
}

IModelObjectPtr DocumentObject::GetEditObject() {
  std::size_t e = Rec(IZelmarDocument3D::Name, "GetEditObject");
  if (closed_ || !editFeature_ || !Owns(editFeature_.Get())) return nullptr;
  IModelObjectPtr r(editFeature_);
  Result(e, JournalObject(r.Get()));
  return r;
}

bool DocumentObject::SetEditFeature(IFeature* feature) {
  std::size_t e = Rec(IZelmarDocument3D::Name, "SetEditFeature", {JournalObject(feature)});
  if (closed_ || Injected(e, IZelmarDocument3D::Name, "SetEditFeature") != FailMode::Pass) return false;
  // Null skips the ownership test and is stored below, which ends the edit mode. An object of
  // another document is refused, and the current edit feature stays.
  if (feature && !Owns(feature)) {
    Result(e, "false (not an object of this document)");
    return false;
  }
  editFeature_ = IFeaturePtr(feature);
  return true;
}

bool DocumentObject::IsEditInPlace() {
  std::size_t e = Rec(IZelmarDocument3D::Name, "IsEditInPlace");
  bool r = !closed_ && editInPlace_ && Owns(editInPlace_.Get());
  Result(e, JournalBool(r));
  return r;
}

}  // namespace detail

// ------------------------------------------------------------ host side

IRegistry* Host::OperationRegistry() {
  // Made on first request over the shared host state. The host keeps ownership, so the returned
  // pointer must not be deleted by the caller, and later calls return the same registry.
  if (!registry_) registry_ = std::make_shared<detail::RegistryObject>(state_);
  return registry_.get();
}

}  // namespace zrapi
