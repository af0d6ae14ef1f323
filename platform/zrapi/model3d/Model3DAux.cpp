// Auxiliary objects, 3D macros and billets of a part; the view projections
// of a 3D document.
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/features/Features3DImpl.h"
#include "platform/zrapi/model3d/MeasurementsImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/model3d/PointFeatureImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/core/Expression.h"
#include "platform/zrapi/model3d/TopologyImpl.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"

namespace zrapi::detail {

// ----------------------------------------------------------- aux objects

namespace {

/// The interfaces each kind offers besides `IModelObject`.
bool AuxOffers(const char* kind, IID id) {
  // Held as a std::string so that the comparisons below compare characters, not the addresses of
  // two name constants.
  std::string k = kind;
  switch (id) {
    case iid::IModelObject: return true;
    case iid::IPoint3D:
    // A 3D point answers for both ids, since the colour case above falls through to this test.
    case iid::IColorParam: return k == IPoint3D::Name;
    case iid::ILocalCoordinateSystem: return k == ILocalCoordinateSystem::Name;
    case iid::ILineSegment3D: return k == ILineSegment3D::Name;
    case iid::ISpiral3D:
    case iid::ICylindricSpiral3D: return k == ISpiral3D::Name;
    case iid::IMacroObject3D: return k == IMacroObject3D::Name;
    case iid::IThread: return k == IThread::Name;
    case iid::IConjunctivePoint: return k == IConjunctivePoint::Name;
    // Segments, spirals and polylines count as model curves. The mathematical curve of a spiral is
    // not granted here but built in QueryInterface.
    case iid::IModelCurve3D: return k == ILineSegment3D::Name || k == ISpiral3D::Name || k == IPolyLine::Name;
    case iid::IPolyLine: return k == IPolyLine::Name;
    default: return false;
  }
}

}  // namespace

// The owner pointer is null once PartAuxObject::Cut has run. An object a client still holds then
// reports no document, and its setters turn into no-ops.
DocumentObject* Aux3DObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

// Callers record the call first and pass the entry here, so a call on a closed document still
// appears in the journal, marked as ignored.
bool Aux3DObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "ignored (document closed)");
  return false;
}

void* Aux3DObject::QueryInterface(IID id) {
  // A built spiral is a curve: its helix.
  if (id == IMathCurve3D::Iid) {
    // The order matters: only a spiral with an open document gets as far as Helix, which may build
    // the curve. A spiral that has never been updated yields null.
    if (std::string(kind_) != ISpiral3D::Name || !OwnerDocument() || !Helix()) return nullptr;
    // The wrapper is kept, so repeated queries share one curve object until BuildSpiral replaces
    // the helix and resets it.
    if (!curve_) curve_ = Make<CurveObject>(HostPtr(), helix_);
    return curve_->QueryInterface(id);
  }
  // One class implements the interfaces of several kinds, so the kind is checked before the base
  // lookup. Without this filter a line segment would also answer as a thread or a point.
  if (!AuxOffers(kind_, id) && id != IAPIObject::Iid && id != IZelmarAPIObject::Iid) return nullptr;
  return Object::QueryInterface(id);
}

// A name that was never set reads as 0. Callers rely on that: an unset "Closed" means an open
// polyline, and an unset "Step" makes MakeHelix refuse.
double Aux3DObject::Num(const char* name) const {
  auto it = num_.find(name);
  return it == num_.end() ? 0.0 : it->second;
}

std::wstring Aux3DObject::Txt(const char* name) const {
  auto it = txt_.find(name);
  return it == txt_.end() ? std::wstring() : it->second;
}

// The journal name is built from the key, so the key "Step" is recorded as "SetStep". A NaN or
// infinite value is refused and the previous value stays.
void Aux3DObject::SetNum(const char* name, double v) {
  std::size_t e = Rec(kind_, (std::string("Set") + name).c_str(), {JournalNumber(v)});
  if (!Live(e)) return;
  if (!std::isfinite(v)) {
    Result(e, "refused");
    return;
  }
  num_[name] = v;
}

void Aux3DObject::SetTxt(const char* name, const std::wstring& v) {
  std::size_t e = Rec(kind_, (std::string("Set") + name).c_str(), {JournalText(v)});
  if (Live(e)) txt_[name] = v;
}

zrObj3dTypeEnum Aux3DObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return type_;
}

std::wstring Aux3DObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return Txt("Name");
}

// Kept under the key "Name" in the same map that SetTxt writes and GetName reads.
void Aux3DObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  if (Live(e)) txt_["Name"] = name;
}

// Runs the checks that belong to the object's type or kind and counts the update only if they
// pass. A failed call leaves updates_ unchanged and does not touch the document.
bool Aux3DObject::Update() {
  std::size_t e = Rec(kind_, "Update");
  if (!Live(e) || Injected(e, kind_, "Update") != FailMode::Pass) return false;
  // Only the first successful update copies the billet's bodies; repeating the copy would add the
  // same bodies to the part again. After a failure the count is still 0, so the next Update tries
  // again.
  if (type_ == o3d_billet && updates_ == 0 && !CopyBillet(e)) return false;
  if (type_ == o3d_cylindricSpiral && !BuildSpiral(e)) return false;
  if (std::string why; type_ == o3d_polyline3D && !CheckPolyline(why)) {
    Result(e, "false (" + why + ")");
    return false;
  }
  // Told apart by kind rather than type, because conjunctive points are created as o3d_unknown, as
  // are macro objects, segments and local coordinate systems.
  if (std::string(kind_) == IConjunctivePoint::Name && (!vertex_ || !edge_)) {
    Result(e, "false (a vertex and an edge are needed)");
    return false;
  }
  ++updates_;
  OwnerDocument()->Touch();
  return true;
}

IPartPtr Aux3DObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  // A non-null document implies a non-null owner_, so the dereference is covered by the test
  // before it.
  return OwnerDocument() ? IPartPtr(static_cast<IPart*>(owner_->part_)) : nullptr;
}

bool Aux3DObject::SetPlacement(const std::vector<double>& values) {
  std::size_t e = Rec(kind_, "SetPlacement", {std::to_string(values.size()) + " values"});
  if (!Live(e)) return false;
  // The placement is replaced as a whole or not at all: exactly 16 finite numbers are needed, and
  // otherwise the old one stays.
  if (values.size() != 16 || std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); })) {
    Result(e, "false");
    return false;
  }
  placement_ = values;
  return true;
}

// Empty if nothing was set. A default object created by GetDefaultObject holds six numbers here,
// origin and direction, instead of a 16-number matrix.
std::vector<double> Aux3DObject::GetPlacement() {
  Rec(kind_, "GetPlacement");
  return placement_;
}

// An end is given either by coordinates or by an object. Setting coordinates drops the object of
// that end, so GetPoint and GetPointObject never both answer for it.
bool Aux3DObject::SetPoint(bool first, double x, double y, double z) {
  std::size_t e = Rec(kind_, "SetPoint", {JournalBool(first), JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  if (!Live(e)) return false;
  points_[first ? 0 : 1] = {x, y, z};
  ends_[first ? 0 : 1] = nullptr;
  return true;
}

// The counterpart of SetPoint: the object replaces the coordinates, and GetPoint then returns an
// empty vector for that end. A null object is refused and leaves the end as it was.
bool Aux3DObject::SetPointObject(bool first, IModelObject* object) {
  std::size_t e = Rec(kind_, "SetPointObject", {JournalBool(first), JournalObject(object)});
  if (!Live(e) || !object) return false;
  ends_[first ? 0 : 1] = IModelObjectPtr(object);
  points_[first ? 0 : 1].clear();
  return true;
}

std::vector<double> Aux3DObject::GetPoint(bool first) {
  Rec(kind_, "GetPoint", {JournalBool(first)});
  return points_[first ? 0 : 1];
}

IModelObjectPtr Aux3DObject::GetPointObject(bool first) {
  Rec(kind_, "GetPointObject", {JournalBool(first)});
  return ends_[first ? 0 : 1];
}

void Aux3DObject::SetBasePlane(IModelObject* plane) {
  if (Live(Rec(kind_, "SetBasePlane", {JournalObject(plane)}))) plane_ = IModelObjectPtr(plane);
}

IModelObjectPtr Aux3DObject::GetBasePlane() {
  Rec(kind_, "GetBasePlane");
  return plane_;
}

// Gives back the helix reference taken in Helix or BuildSpiral, and cuts the point feature, which
// a client may still hold after this object is gone.
Aux3DObject::~Aux3DObject() {
  PkRefItem::DropRef(helix_);
  if (auto* f = NativeAs<PointFeatureObject>(feature_.Get())) f->Cut();
}

namespace {

/// The frame of a base plane: a standard plane of a part (the frames of the
/// kernel modeler's base planes), or a construction plane by its surface.
/// False for anything else.
bool PlaneFrame(IModelObject* plane, PkPlacement3D& place) {
  // Standard planes held as auxiliary objects have no surface to ask, so their frames are written
  // out. The arguments are origin, normal and x axis; for YOZ, normal (1, 0, 0) and x axis (0, 0,
  // -1) give the y axis (0, 1, 0).
  if (auto* standard = NativeAs<Aux3DObject>(plane)) {
    switch (standard->type_) {
      case o3d_planeXOY: place = PkPlacement3D(PkCartPoint3D(), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)); break;
      case o3d_planeXOZ: place = PkPlacement3D(PkCartPoint3D(), PkVector3D(0, 1, 0), PkVector3D(1, 0, 0)); break;
      case o3d_planeYOZ: place = PkPlacement3D(PkCartPoint3D(), PkVector3D(1, 0, 0), PkVector3D(0, 0, -1)); break;
      default: return false;
    }
    // A component's standard planes lie where the component is placed.
    if (standard->owner_ && standard->owner_->part_) place.Transform(standard->owner_->part_->PlacedIn());
    return true;
  }
  // For other objects the frame is reached through plane, surface and placement. Each step yields
  // null if the one before did, so a single test at the end covers the chain.
  IPlane3DPtr construction{IModelObjectPtr(plane)};
  IMathSurface3DPtr surface = construction ? construction->GetSurface() : nullptr;
  IPlacement3DPtr frame = surface ? surface->GetPlacement() : nullptr;
  if (!frame) return false;
  double o[3], x[3], z[3];
  frame->GetOrigin(o[0], o[1], o[2]);
  if (!frame->GetAxis(o3d_axisOX, x[0], x[1], x[2]) || !frame->GetAxis(o3d_axisOZ, z[0], z[1], z[2])) return false;
  place = PkPlacement3D(PkCartPoint3D(o[0], o[1], o[2]), PkVector3D(z[0], z[1], z[2]), PkVector3D(x[0], x[1], x[2]));
  // A component's default planes lie where the component is placed.
  if (auto* c = NativeAs<ConstructionObject>(plane)) {
    // Only the three default planes are moved by the component's placement; the frame of other
    // construction planes is used as their surface gives it.
    const zrObj3dTypeEnum t = c->Type();
    if (t == o3d_planeXOY || t == o3d_planeXOZ || t == o3d_planeYOZ)
      if (IPartPtr part = c->GetParentPart())
        if (auto* p = NativeAs<PartObject>(part.Get())) place.Transform(p->PlacedIn());
  }
  return true;
}

}  // namespace

// Builds a new helix from the current parameters and stores nothing. On failure it returns null
// and puts the reason in why; on success the caller must take a reference.
PkCurve3D* Aux3DObject::MakeHelix(std::string& why) const {
  PkPlacement3D place;
  const double step = Num("Step"), height = Num("Height"), d = Num("Diameter");
  // The comma expression assigns the reason and then returns null.
  if (!plane_ || !PlaneFrame(plane_.Get(), place)) return why = "no base plane", nullptr;
  // Written as "not greater than zero" so that NaN would fail too. Parameters that were never set
  // read as 0 and are refused here.
  if (!(step > 0) || !(height > 0) || !(d > 0)) return why = "the step, height and diameter must be positive", nullptr;
  // Along the plane's normal, or against it.
  PkCurve3D* helix = PkConeSpiral::Create(place, d / 2, d / 2, Num("BuildDir") != 0 ? height : -height, step);
  if (!helix) why = "the kernel built no helix";
  return helix;
}

// Returns the helix of the last build and makes one only if an updated spiral holds none.
// Parameters changed after an Update do not show here until the next Update.
PkCurve3D* Aux3DObject::Helix() {
  if (!helix_ && type_ == o3d_cylindricSpiral && updates_ > 0) {
    std::string why;
    helix_ = MakeHelix(why);
    // This object holds one reference of its own, released in BuildSpiral or the destructor.
    if (helix_) helix_->AddRef();
  }
  return helix_;
}

// The new helix is made before the old one is let go, so a failed Update leaves the previous helix
// and its curve object usable.
bool Aux3DObject::BuildSpiral(std::size_t entry) {
  std::string why;
  PkCurve3D* helix = MakeHelix(why);
  if (!helix) {
    Result(entry, "false (" + why + ")");
    return false;
  }
  helix->AddRef();
  PkRefItem::DropRef(helix_);
  helix_ = helix;
  // The cached wrapper was made for the old helix; clearing it makes the next query wrap the new
  // one.
  curve_ = nullptr;
  return true;
}

// Called from Update, not from AddVertex, so a polyline may be incomplete while it is being
// filled. Vertex numbers in the reason start at 0.
bool Aux3DObject::CheckPolyline(std::string& why) const {
  // A closed polyline needs three vertices, an open one two.
  const std::size_t least = Num("Closed") != 0 ? 3 : 2;
  if (vertices_.size() < least)
    return why = std::to_string(vertices_.size()) + " vertices where at least " + std::to_string(least) +
                 " are needed", false;
  // Comparing i + 1 with the size avoids the unsigned wrap that size() - 1 would give on an empty
  // list.
  for (std::size_t i = 0; i + 1 < vertices_.size(); ++i) {
    const auto& a = vertices_[i];
    const auto& b = vertices_[i + 1];
    // Neighbours at a distance of 1e-6 or less count as one point: (0, 0, 0) followed by (0, 0,
    // 0.0000005) is refused, while a step of 0.001 passes.
    if (std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) <= 1e-6)
      return why = "vertices " + std::to_string(i) + " and " + std::to_string(i + 1) + " coincide", false;
  }
  return true;
}

// Non-finite coordinates are refused here, which lets CheckPolyline work with plain distances. The
// document is marked as changed at once, without waiting for Update.
bool Aux3DObject::AddVertex(double x, double y, double z) {
  std::size_t e = Rec(kind_, "AddVertex", {JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  if (!Live(e)) return false;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    Result(e, "false");
    return false;
  }
  vertices_.push_back({x, y, z});
  OwnerDocument()->Touch();
  return true;
}

int Aux3DObject::GetVertexCount() {
  Rec(kind_, "GetVertexCount");
  return static_cast<int>(vertices_.size());
}

// Indices start at 0. One out of range gives an empty vector, so callers should check the size
// before reading three coordinates.
std::vector<double> Aux3DObject::GetVertexAt(int index) {
  std::size_t e = Rec(kind_, "GetVertexAt", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(vertices_.size())) {
    Result(e, "none");
    return {};
  }
  const auto& v = vertices_[static_cast<std::size_t>(index)];
  return {v[0], v[1], v[2]};
}

void Aux3DObject::ClearVertices() {
  if (!Live(Rec(kind_, "ClearVertices"))) return;
  vertices_.clear();
  OwnerDocument()->Touch();
}

IMathCurve3DPtr Aux3DObject::GetCurve() {
  std::size_t e = Rec(kind_, "GetCurve");
  if (!Helix()) {
    Result(e, "none");
    return nullptr;
  }
  // Going through QueryInterface reuses the cached curve object and its checks. If the document is
  // closed the result is null, even though a helix built earlier still exists.
  return IMathCurve3DPtr::Attach(static_cast<IMathCurve3D*>(QueryInterface(IMathCurve3D::Iid)));
}

// Update of a conjunctive point fails until both this vertex and the edge from SetEdge are
// present.
void Aux3DObject::SetVertex(IModelObject* vertex) {
  if (Live(Rec(kind_, "SetVertex", {JournalObject(vertex)}))) vertex_ = IModelObjectPtr(vertex);
}

IModelObjectPtr Aux3DObject::GetVertex() {
  Rec(kind_, "GetVertex");
  return vertex_;
}

void Aux3DObject::SetEdge(IModelObject* edge) {
  if (Live(Rec(kind_, "SetEdge", {JournalObject(edge)}))) edge_ = IModelObjectPtr(edge);
}

IModelObjectPtr Aux3DObject::GetEdge() {
  Rec(kind_, "GetEdge");
  return edge_;
}

bool Aux3DObject::SetContents(const TVOfMO& objects) {
  // The copy only converts the pointers to the list type the journal writer takes; the original
  // list is what gets stored.
  TVOfKAO list(objects.begin(), objects.end());
  std::size_t e = Rec(kind_, "SetContents", {JournalObjects(list)});
  if (!Live(e)) return false;
  // Replaces the earlier contents instead of adding to them.
  contents_ = objects;
  return true;
}

TVOfMO Aux3DObject::GetContents() {
  Rec(kind_, "GetContents");
  return contents_;
}

// The seven values go into the same map that Num reads, under the keys listed below. They are
// written directly, so the journal shows one call instead of seven.
void Aux3DObject::SetAdvancedColor(int color, double ambient, double diffuse, double specularity, double shininess,
                                   double transparency, double emission) {
  std::size_t e = Rec(IColorParam::Name, "SetAdvancedColor",
                      {JournalNumber(color), JournalNumber(ambient), JournalNumber(diffuse), JournalNumber(specularity),
                       JournalNumber(shininess), JournalNumber(transparency), JournalNumber(emission)});
  if (!Live(e)) return;
  num_["Color"] = color;
  // Names and values are matched by position, so the two arrays must keep the same order and
  // length.
  const char* names[] = {"Ambient", "Diffuse", "Specularity", "Shininess", "Transparency", "Emission"};
  const double values[] = {ambient, diffuse, specularity, shininess, transparency, emission};
  for (int i = 0; i < 6; ++i) num_[names[i]] = values[i];
}

// ------------------------------------------------------------ containers

template <class C, class Item>
class AuxCollection : public Object<C> {
 public:
  // The collection stores no items. It filters the part's shared list by kind on each call, so an
  // object added through one collection instance shows up in another of the same kind.
  AuxCollection(std::shared_ptr<HostState> host, PartAuxObject* aux, const char* kind)
      : Object<C>(std::move(host)), aux_(aux), kind_(kind) {}
  int GetCount() override {
    this->Rec(C::Name, "GetCount");
    return static_cast<int>(aux_->Of(kind_).size());
  }
  SmartPtr<Item> GetItem(int index) override {
    std::size_t e = this->Rec(C::Name, "GetItem", {JournalNumber(index)});
    // Indices count only objects of this kind, in order of creation. If a point, a segment and
    // another point were created, index 1 of the points is the third object.
    auto all = aux_->Of(kind_);
    if (index < 0 || index >= static_cast<int>(all.size())) {
      this->Result(e, "none");
      return nullptr;
    }
    return SmartPtr<Item>(static_cast<Item*>(all[index]));
  }
  DocumentObject* OwnerDocument() override { return aux_->OwnerDocument(); }

 protected:
  // Passes on the entry of the caller's Add, so that Make3D writes the outcome to that same
  // journal line.
  SmartPtr<Item> Made(zrObj3dTypeEnum type, std::size_t e) {
    Ref<Aux3DObject> o = aux_->Make3D(type, kind_, C::Name, e);
    return o ? SmartPtr<Item>(static_cast<Item*>(o.Get())) : nullptr;
  }
  PartAuxObject* aux_;
  const char* kind_;
};

// T is the type given to new objects, while Item::Name is the kind used for filtering. Several
// collections share o3d_unknown and are kept apart by the kind alone.
template <class C, class Item, zrObj3dTypeEnum T>
class PlainAuxCollection final : public AuxCollection<C, Item> {
 public:
  PlainAuxCollection(std::shared_ptr<HostState> host, PartAuxObject* aux)
      : AuxCollection<C, Item>(std::move(host), aux, Item::Name) {}
  SmartPtr<Item> Add() override { return this->Made(T, this->Rec(C::Name, "Add")); }
};

class SpiralsObject final : public AuxCollection<ISpirals3D, ISpiral3D> {
 public:
  SpiralsObject(std::shared_ptr<HostState> host, PartAuxObject* aux)
      : AuxCollection(std::move(host), aux, ISpiral3D::Name) {}
  ISpiral3DPtr Add(zrObj3dTypeEnum type) override {
    std::size_t e = Rec(Kind, "Add", {JournalNumber(static_cast<int>(type))});
    // Other types are turned down before anything is created, so the spiral list holds only types
    // that BuildSpiral can handle.
    if (type == o3d_cylindricSpiral) return Made(type, e);
    Result(e, "none (not a spiral type)");
    return nullptr;
  }
};

DocumentObject* PartAuxObject::OwnerDocument() { return part_ ? part_->OwnerDocument() : nullptr; }

// Objects are cut before the lists are emptied because clients may keep references to them. With
// owner_ null, such objects see no document and ignore changes.
void PartAuxObject::Cut() {
  // What the objects refer to goes with them, so that no two hold each
  // other.
  auto cut = [](Aux3DObject& o) {
    o.owner_ = nullptr;
    o.plane_ = o.ends_[0] = o.ends_[1] = o.vertex_ = o.edge_ = nullptr;
    o.contents_.clear();
  };
  for (auto& o : items_) cut(*o);
  for (auto& [type, o] : defaults_) cut(*o);
  items_.clear();
  defaults_.clear();
  // With no part there is no document, so Make3D and the collection getters refuse from here on.
  part_ = nullptr;
}

// The common path for new auxiliary objects: check the document, honour an injected failure,
// create, number, store, journal. Both refusals come before creation, so a refused Add leaves no
// object and uses up no local number.
Ref<Aux3DObject> PartAuxObject::Make3D(zrObj3dTypeEnum type, const char* kind, const char* coll, std::size_t entry) {
  DocumentObject* doc = OwnerDocument();
  if (!doc) {
    Result(entry, "none (document closed)");
    return nullptr;
  }
  if (Injected(entry, coll, "Add") != FailMode::Pass) return nullptr;
  Ref<Aux3DObject> o = Make<Aux3DObject>(HostPtr(), type, kind, this);
  o->SetLocal(doc->NewLocal());
  items_.push_back(o);
  Result(entry, JournalObject(static_cast<IModelObject*>(o.Get())));
  doc->Touch();
  return o;
}

// Zero stands for "no number" and matches nothing. Default objects are searched as well, since
// they take numbers from the same document counter.
Aux3DObject* PartAuxObject::ByLocal(std::uint32_t local) const {
  if (!local) return nullptr;
  for (const auto& o : items_)
    if (o->Local() == local) return o.Get();
  for (const auto& [type, o] : defaults_)
    if (o->Local() == local) return o.Get();
  return nullptr;
}

// Returns plain pointers in order of creation. They are kept alive by items_, so the list is for
// immediate use only.
std::vector<Aux3DObject*> PartAuxObject::Of(const char* kind) const {
  std::vector<Aux3DObject*> r;
  for (const auto& o : items_)
    if (std::string(o->kind_) == kind) r.push_back(o.Get());
  return r;
}

// Each getter records the call under its own name, refuses on a closed document or an injected
// failure, and returns a fresh collection. A new one per call loses nothing, as the items live in
// this object.
#define A3_COLLECTION(Iface, Getter, Result, Make)                          \
  Result PartAuxObject::Getter() {                                          \
    std::size_t e = Rec(Iface::Name, #Getter);                              \
    if (!OwnerDocument() || Injected(e, Iface::Name, #Getter) != FailMode::Pass) return nullptr; \
    return Result(Make.Get());                                              \
  }
// The last argument stands in extra parentheses because the commas between its template arguments
// would otherwise split it into several macro arguments.
A3_COLLECTION(IModelContainer, GetPoints3D, IPoints3DPtr,
              (Make<PlainAuxCollection<IPoints3D, IPoint3D, o3d_pointCS>>(HostPtr(), this)))
A3_COLLECTION(IModelContainer, GetMacroObjects3D, IMacroObjects3DPtr,
              (Make<PlainAuxCollection<IMacroObjects3D, IMacroObject3D, o3d_unknown>>(HostPtr(), this)))
A3_COLLECTION(IAuxiliaryGeomContainer, GetLocalCoordinateSystems, ILocalCoordinateSystemsPtr,
              (Make<PlainAuxCollection<ILocalCoordinateSystems, ILocalCoordinateSystem, o3d_unknown>>(HostPtr(), this)))
A3_COLLECTION(IAuxiliaryGeomContainer, GetLineSegments3D, ILineSegments3DPtr,
              (Make<PlainAuxCollection<ILineSegments3D, ILineSegment3D, o3d_unknown>>(HostPtr(), this)))
A3_COLLECTION(IAuxiliaryGeomContainer, GetSpirals3D, ISpirals3DPtr, (Make<SpiralsObject>(HostPtr(), this)))
A3_COLLECTION(IAuxiliaryGeomContainer, GetConjunctivePoints, IConjunctivePointsPtr,
              (Make<PlainAuxCollection<IConjunctivePoints, IConjunctivePoint, o3d_unknown>>(HostPtr(), this)))
A3_COLLECTION(IAuxiliaryGeomContainer, GetPolyLines, IPolyLinesPtr,
              (Make<PlainAuxCollection<IPolyLines, IPolyLine, o3d_polyline3D>>(HostPtr(), this)))
#undef A3_COLLECTION

PartAuxObject& PartObject::Aux() {
  // Created on first use and then kept, so the objects reached through different interfaces of the
  // part share one list.
  if (!aux_) aux_ = Make<PartAuxObject>(HostPtr(), this);
  return *aux_;
}

// Interfaces that the part does not implement itself are forwarded to the object that does. Each
// branch checks the document first, so a query on a closed part does not create helpers.
void* PartObject::QueryInterface(IID id) {
  if (id == IAuxiliaryGeomContainer::Iid || id == ISymbols3DContainer::Iid) {
    if (!OwnerDocument()) return nullptr;
    return Aux().QueryInterface(id);
  }
  if (id == ISurfaceContainer::Iid) {
    if (!OwnerDocument()) return nullptr;
    return Tree().Model().QueryInterface(id);
  }
  if (id == IMeasurementContainer::Iid) {
    if (!OwnerDocument()) return nullptr;
    return Measurements().QueryInterface(id);
  }
  // A part's mates are those of its document (a component's, the assembly's).
  if (id == IMateConstraints3D::Iid) {
    if (!OwnerDocument()) return nullptr;
    return OwnerDocument()->QueryInterface(id);
  }
  return Object::QueryInterface(id);
}

// The model container's objects besides user objects.
IPoints3DPtr PartObject::GetPoints3D() { return Aux().GetPoints3D(); }
IMacroObjects3DPtr PartObject::GetMacroObjects3D() { return Aux().GetMacroObjects3D(); }
IModelObjectPtr PartObject::GetDefaultObject(zrObj3dTypeEnum type) { return Aux().GetDefaultObject(type); }
IBilletsObsoletesPtr PartObject::GetBillets() { return Aux().GetBillets(); }

// ------------------------------------------------------- view projections

namespace {

// Lays three axes out as the rows of a 4 x 4 matrix without translation; the unit axes give the
// identity matrix.
std::vector<double> Rows(std::array<double, 3> x, std::array<double, 3> y, std::array<double, 3> z) {
  return {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, 0, 0, 0, 1};
}

/// The host's standard projections: the axes of the view in model space.
std::vector<double> StandardMatrix(int type) {
  // s is about 0.7071 and t about 0.5774. The second isometric row becomes (0.408, 0.408, 0.816),
  // of length 1.
  const double s = std::sqrt(0.5), t = std::sqrt(1.0 / 3.0);
  // In each row set the third axis is the cross product of the first two, so the view is never
  // mirrored. From above: (1, 0, 0) x (0, 0, -1) = (0, 1, 0). New entries must keep this.
  switch (type) {
    case 2: return Rows({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // rear
    case 3: return Rows({1, 0, 0}, {0, 0, -1}, {0, 1, 0});   // from above
    case 4: return Rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0});   // from below
    case 5: return Rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0});   // left
    case 6: return Rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0});   // right
    case 7: return Rows({s, -s, 0}, {t * s, t * s, 2 * t * s}, {-t, -t, t});  // isometric
    case 8: return Rows({0.935, -0.354, 0}, {0.118, 0.312, 0.943}, {-0.334, -0.882, 0.333});  // dimetric
    // Types without an entry, including the 10 used for user projections, start with the identity.
    default: return Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  }
}

}  // namespace

ProjectionObject::ProjectionObject(std::shared_ptr<HostState> host, ProjectionMngObject* mng, int type)
    : Object(std::move(host)), mng_(mng), type_(type), matrix_(StandardMatrix(type)) {}

DocumentObject* ProjectionObject::OwnerDocument() { return mng_ ? mng_->OwnerDocument() : nullptr; }

int ProjectionObject::GetType() {
  Rec(Kind, "GetType");
  return type_;
}

bool ProjectionObject::SetMatrix(const std::vector<double>& values) {
  std::string list;
  // The values are joined into one journal argument before any check, so a refused matrix can
  // still be read in the journal.
  for (double v : values) {
    if (!list.empty()) list += ' ';
    list += JournalNumber(v);
  }
  std::size_t e = Rec(Kind, "SetMatrix", {list});
  if (!OwnerDocument() || Injected(e, Kind, "SetMatrix") != FailMode::Pass) return false;
  // Only 16 finite numbers are accepted; otherwise the previous matrix stays.
  if (values.size() != 16 || std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); })) {
    Result(e, "false");
    return false;
  }
  matrix_ = values;
  return true;
}

std::vector<double> ProjectionObject::GetMatrix() {
  Rec(Kind, "GetMatrix");
  return matrix_;
}

bool ProjectionObject::SetCurrent(bool current) {
  std::size_t e = Rec(Kind, "SetCurrent", {JournalBool(current)});
  if (!OwnerDocument() || Injected(e, Kind, "SetCurrent") != FailMode::Pass) return false;
  // Switching a projection off has an effect only if it is the current one, so it cannot clear
  // another projection's state.
  if (current) mng_->current_ = this;
  else if (mng_->current_ == this) mng_->current_ = nullptr;
  return true;
}

DocumentObject* ProjectionMngObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

ProjectionMngObject::~ProjectionMngObject() { Cut(); }

// Projections held by clients lose their way back to the manager and then refuse changes. The
// destructor may run this a second time, when the lists are already empty.
void ProjectionMngObject::Cut() {
  for (auto& [t, p] : standard_) p->mng_ = nullptr;
  for (auto& p : user_) p->mng_ = nullptr;
  standard_.clear();
  user_.clear();
  current_ = nullptr;
  doc_ = nullptr;
}

IViewProjectionPtr ProjectionMngObject::GetProjection(int type) {
  std::size_t e = Rec(Kind, "GetProjection", {JournalNumber(type)});
  if (!OwnerDocument() || Injected(e, Kind, "GetProjection") != FailMode::Pass) return nullptr;
  // Types from -1 to 10 are accepted, both ends included. The test must precede the map access
  // below, which would leave an empty slot for a bad type, and Cut dereferences the slots.
  if (type < -1 || type > 10) {
    Result(e, "none");
    return nullptr;
  }
  // One object per type: a matrix set on a standard projection is seen by later callers who ask
  // for the same type.
  Ref<ProjectionObject>& p = standard_[type];
  if (!p) p = Make<ProjectionObject>(HostPtr(), this, type);
  return IViewProjectionPtr(p.Get());
}

IViewProjectionPtr ProjectionMngObject::NewProjection() {
  std::size_t e = Rec(Kind, "NewProjection");
  if (!OwnerDocument() || Injected(e, Kind, "NewProjection") != FailMode::Pass) return nullptr;
  // Each call adds a separate projection. None of them is the object that GetProjection(10)
  // returns, which lives in the other container.
  user_.push_back(Make<ProjectionObject>(HostPtr(), this, 10));
  return IViewProjectionPtr(user_.back().Get());
}

IViewProjectionPtr ProjectionMngObject::GetCurrent() {
  Rec(Kind, "GetCurrent");
  return IViewProjectionPtr(current_);
}

ProjectionMngObject& Contents2DObject::Projections() {
  if (!projections_) projections_ = Make<ProjectionMngObject>(HostPtr(), doc_);
  return *projections_;
}

}  // namespace zrapi::detail

// ---------------------------------------------------------------- settings

namespace zrapi::detail {

bool SettingsObject::GetActivateNewLocalCS() {
  Rec(Kind, "GetActivateNewLocalCS");
  return activateLocalCS_;
}

void SettingsObject::SetActivateNewLocalCS(bool on) {
  Rec(Kind, "SetActivateNewLocalCS", {JournalBool(on)});
  activateLocalCS_ = on;
}

bool DocumentObject::GetLocalCSInPart() {
  Rec(IZelmarDocument3D::Name, "GetLocalCSInPart");
  return localCSInPart_;
}

void DocumentObject::SetLocalCSInPart(bool on) {
  Rec(IZelmarDocument3D::Name, "SetLocalCSInPart", {JournalBool(on)});
  // The call is journaled in either case, but the flag of a closed document does not change.
  if (!closed_) localCSInPart_ = on;
}

}  // namespace zrapi::detail

// ------------------------------------------------------- defaults and mates

namespace zrapi::detail {

IModelObjectPtr PartAuxObject::GetDefaultObject(zrObj3dTypeEnum type) {
  std::size_t e = Rec(IModelContainer::Name, "GetDefaultObject", {JournalNumber(static_cast<int>(type))});
  if (!OwnerDocument() || Injected(e, IModelContainer::Name, "GetDefaultObject") != FailMode::Pass) return nullptr;
  // The three planes come from the model tree as its own objects. Axes and the origin point are
  // auxiliary objects made below.
  if (type == o3d_planeXOY || type == o3d_planeXOZ || type == o3d_planeYOZ) return part_->Tree().Model().DefaultPlane(type);
  // Each default object's frame: origin, then its direction (the normal of a
  // plane, the direction of an axis).
  static const std::map<int, std::vector<double>> frames = {
      {o3d_planeXOY, {0, 0, 0, 0, 0, 1}}, {o3d_planeXOZ, {0, 0, 0, 0, -1, 0}}, {o3d_planeYOZ, {0, 0, 0, 1, 0, 0}},
      {o3d_axisOX, {0, 0, 0, 1, 0, 0}},   {o3d_axisOY, {0, 0, 0, 0, 1, 0}},    {o3d_axisOZ, {0, 0, 0, 0, 0, 1}},
      {o3d_pointCS, {0, 0, 0, 0, 0, 0}}};
  auto f = frames.find(type);
  if (f == frames.end()) {
    Result(e, "none");
    return nullptr;
  }
  // The slot is made only after the type was found in the table, so no empty entry is left for Cut
  // or ByLocal to dereference. Later calls return the same object.
  Ref<Aux3DObject>& o = defaults_[type];
  if (!o) {
    // The plain model object kind keeps a default object from offering point or curve interfaces.
    // As it is not in items_, the default origin point is not counted by GetPoints3D.
    o = Make<Aux3DObject>(HostPtr(), type, IModelObject::Name, this);
    o->SetLocal(OwnerDocument()->NewLocal());
    o->placement_ = f->second;
  }
  return IModelObjectPtr(static_cast<IModelObject*>(o.Get()));
}

// The distance variable of a mate.

DocumentObject* MateVariableObject::OwnerDocument() { return mate_ ? mate_->OwnerDocument() : nullptr; }
std::wstring MateVariableObject::GetName() {
  Rec(Kind, "GetName");
  return L"\u0420\u0430\u0441\u0441\u0442\u043e\u044f\u043d\u0438\u0435";
}
double MateVariableObject::GetValue() {
  Rec(Kind, "GetValue");
  // The number itself lives in the mate, so this variable and MateObject::GetValue always agree.
  return mate_ ? mate_->value_ : 0;
}
void MateVariableObject::SetValue(double value) {
  Rec(Kind, "SetValue", {JournalNumber(value)});
  if (mate_ && OwnerDocument() && std::isfinite(value)) mate_->value_ = value;
}
std::wstring MateVariableObject::GetExpression() {
  Rec(Kind, "GetExpression");
  return expression_;
}
bool MateVariableObject::SetExpression(const std::wstring& expression) {
  std::size_t e = Rec(Kind, "SetExpression", {JournalText(expression)});
  // A variable whose mate was deleted has no document and stops here, so mate_ can be dereferenced
  // further down.
  if (!OwnerDocument() || Injected(e, Kind, "SetExpression") != FailMode::Pass) return false;
  // Numbers and the variables of the assembly's top part, kept as given.
  PartObject* top = OwnerDocument()->Top();
  // Names are looked up in the document's top part, and an unknown name makes the whole expression
  // fail. With a variable A equal to 5, "A*2" would store the text and the value 10.
  std::optional<double> v = EvaluateExpression(expression, [top](const std::wstring& name) -> std::optional<double> {
    VariableObject* var = top ? top->FindVariable(name) : nullptr;
    if (!var) return std::nullopt;
    return var->Evaluate(1);
  });
  if (!v) {
    Result(e, "false (not an expression of numbers and variables)");
    return false;
  }
  // Reached only after a successful evaluation, so a bad expression changes neither the text nor
  // the value.
  expression_ = expression;
  mate_->value_ = *v;
  return true;
}
std::wstring MateVariableObject::GetNote() {
  Rec(Kind, "GetNote");
  return note_;
}
void MateVariableObject::SetNote(const std::wstring& note) {
  Rec(Kind, "SetNote", {JournalText(note)});
  note_ = note;
}
// Links are not supported: the call is recorded and refused, and the two link getters return empty
// strings.
bool MateVariableObject::SetLink(const std::wstring& path, const std::wstring& name) {
  Rec(Kind, "SetLink", {JournalText(path), JournalText(name)});
  return false;
}
std::wstring MateVariableObject::GetLinkDocument() { return {}; }
std::wstring MateVariableObject::GetLinkName() { return {}; }

// Mates.

MateObject::MateObject(std::shared_ptr<HostState> host, MatesObject* mates, int type)
    : Object(std::move(host)), mates_(mates), type_(type) {
  // Each mate gets its one variable at birth, so GetVariables hands out the same object on each
  // call.
  distance_ = Make<MateVariableObject>(HostPtr(), this);
}

DocumentObject* MateObject::OwnerDocument() { return mates_ ? mates_->OwnerDocument() : nullptr; }

// Fails after Delete or MatesObject::Cut, both of which clear mates_, as well as after the
// document is closed.
bool MateObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "ignored (mate deleted or document closed)");
  return false;
}

int MateObject::GetConstraintType() {
  Rec(Kind, "GetConstraintType");
  return type_;
}

IModelObjectPtr MateObject::GetBaseObject(int n) {
  Rec(Kind, "GetBaseObject", {JournalNumber(n)});
  // Base objects are numbered 1 and 2 and stored at 0 and 1; other numbers give null.
  return n == 1 || n == 2 ? base_[n - 1] : nullptr;
}

bool MateObject::SetBaseObject(int n, IModelObject* object) {
  std::size_t e = Rec(Kind, "SetBaseObject", {JournalNumber(n), JournalObject(object)});
  if (!Live(e) || (n != 1 && n != 2)) return false;
  base_[n - 1] = IModelObjectPtr(object);
  return true;
}

int MateObject::GetFixed() { return fixed_; }
void MateObject::SetFixed(int v) {
  if (Live(Rec(Kind, "SetFixed", {JournalNumber(v)}))) fixed_ = v;
}
int MateObject::GetDirection() { return direction_; }
void MateObject::SetDirection(int v) {
  if (Live(Rec(Kind, "SetDirection", {JournalNumber(v)}))) direction_ = v;
}
double MateObject::GetValue() { return value_; }
void MateObject::SetValue(double v) {
  if (Live(Rec(Kind, "SetValue", {JournalNumber(v)})) && std::isfinite(v)) value_ = v;
}

// Checks that both base objects are present and marks the document as changed. It neither solves
// the mate nor moves components.
bool MateObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  if (!base_[0] || !base_[1]) {
    Result(e, "false (a base object is missing)");
    return false;
  }
  mates_->Touch();
  return true;
}

IFeaturePtr MateObject::GetFeature() {
  std::size_t e = Rec(Kind, "GetFeature");
  if (!Live(e)) return nullptr;
  // The mate is its own feature, so exclusion, variables and deletion act directly on this object.
  return IFeaturePtr(static_cast<IFeature*>(this));
}

zrObj3dTypeEnum MateObject::GetModelObjectType() { return o3d_unknown; }
std::wstring MateObject::GetName() { return name_; }
void MateObject::SetName(const std::wstring& name) {
  if (Live(Rec(IModelObject::Name, "SetName", {JournalText(name)}))) name_ = name;
}
IPartPtr MateObject::GetParentPart() {
  DocumentObject* d = OwnerDocument();
  return d ? IPartPtr(static_cast<IPart*>(d->Top())) : nullptr;
}
bool MateObject::GetExcluded() { return excluded_; }
void MateObject::SetExcluded(bool excluded) {
  if (Live(Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)}))) excluded_ = excluded;
}

std::vector<IVariablePtr> MateObject::GetVariables(bool onlyExternal, bool withComponents) {
  std::size_t e = Rec(IFeature::Name, "GetVariables", {JournalBool(onlyExternal), JournalBool(withComponents)});
  // The distance variable is not an external one, so a request for external variables alone gives
  // an empty list. The second flag is only recorded.
  if (!Live(e) || onlyExternal) return {};
  return {IVariablePtr(distance_.Get())};
}

bool MateObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  if (!Live(e) || Injected(e, IFeature::Name, "Delete") != FailMode::Pass) return false;
  // The list may hold the last reference to this mate. Without this one, the erase below could
  // destroy the object while the method is still using it.
  Ref<MateObject> keep(this);
  // Saved because mates_ is cleared before the collection is touched.
  MatesObject* m = mates_;
  std::erase_if(m->items_, [this](const Ref<MateObject>& r) { return r.Get() == this; });
  mates_ = nullptr;
  m->Touch();
  return true;
}

bool MateObject::GetRolledBack() {
  // Mates stand outside the feature tree's rollback.
  Rec(IFeature::Name, "GetRolledBack");
  return false;
}

MatesObject::~MatesObject() { Cut(); }

// Mates still held by clients are detached first; from then on their setters are ignored and
// Update returns false.
void MatesObject::Cut() {
  for (auto& m : items_) m->mates_ = nullptr;
  items_.clear();
  doc_ = nullptr;
}

void MatesObject::Touch() {
  // Changes made in preview mode do not mark the document as changed.
  if (!preview_ && OwnerDocument()) OwnerDocument()->Touch();
}

DocumentObject* MatesObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

int MatesObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(items_.size());
}

IModelObjectPtr MatesObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return IModelObjectPtr(static_cast<IModelObject*>(items_[index].Get()));
}

IMateConstraint3DPtr MatesObject::Add(int type) {
  std::size_t e = Rec(Kind, "Add", {JournalNumber(type)});
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  // Types from -1 to 14 are accepted, both ends included; others create nothing.
  if (type < -1 || type > 14) {
    Result(e, "none (not a mate type)");
    return nullptr;
  }
  items_.push_back(Make<MateObject>(HostPtr(), this, type));
  Result(e, JournalObject(static_cast<IMateConstraint3D*>(items_.back().Get())));
  Touch();
  return IMateConstraint3DPtr(items_.back().Get());
}

MatesObject& Contents2DObject::Mates() {
  if (!mates_) mates_ = Make<MatesObject>(HostPtr(), doc_);
  return *mates_;
}

}  // namespace zrapi::detail

// ---------------------------------------------------------------- billets

namespace zrapi::detail {

namespace {

class BilletsObject final : public AuxCollection<IBilletsObsoletes, IModelObject> {
 public:
  // The item interface is the general model object, so the kind is given as a literal. AuxOffers
  // has no entry for it, and a billet therefore offers no specialised interface.
  BilletsObject(std::shared_ptr<HostState> host, PartAuxObject* aux) : AuxCollection(std::move(host), aux, "IBillet") {}
  IModelObjectPtr Add(const std::wstring& path, bool mirror) override {
    std::size_t e = Rec(Kind, "Add", {JournalText(path), JournalBool(mirror)});
    DocumentObject* doc = aux_->OwnerDocument();
    // Without a document the path stays empty, and the next test turns that into a refusal.
    std::filesystem::path p = doc ? ResolveInside(doc->Folder(), path) : std::filesystem::path();
    std::error_code ec;
    // The overload with an error code reports a file system error as "not a regular file" instead
    // of throwing.
    if (p.empty() || !std::filesystem::is_regular_file(p, ec)) {
      Result(e, "none (no such file)");
      return nullptr;
    }
    // Only the path and the mirror flag are stored now; the file's bodies are copied by the first
    // Update.
    IModelObjectPtr b = Made(o3d_billet, e);
    if (b) {
      auto* o = NativeAs<Aux3DObject>(b.Get());
      // Written straight to the maps, since SetTxt and SetNum would add journal entries for calls
      // the client never made.
      o->txt_["File"] = WidePath(p);
      o->num_["Mirror"] = mirror ? 1 : 0;
    }
    return b;
  }
};

}  // namespace

IBilletsObsoletesPtr PartAuxObject::GetBillets() {
  std::size_t e = Rec(IModelContainer::Name, "GetBillets");
  if (!OwnerDocument() || Injected(e, IModelContainer::Name, "GetBillets") != FailMode::Pass) return nullptr;
  return IBilletsObsoletesPtr(Make<BilletsObject>(HostPtr(), this).Get());
}

// Opens the billet's file as a separate document and adds duplicates of its top part's solids to
// this object's part. Called from Update, which supplies the journal entry for a failure.
bool Aux3DObject::CopyBillet(std::size_t entry) {
  Ref<DocumentObject> source = LoadDocument(HostPtr(), PathOf(Txt("File")), false);
  PartObject* part = owner_ ? owner_->part_ : nullptr;
  if (!source || !source->Top() || !part) {
    Result(entry, "false (the file is no part)");
    return false;
  }
  PkMatrix3D mirror;
  // Only x changes sign: a point at (5, 2, 3) goes to (-5, 2, 3).
  mirror.el[0][0] = -1;  // x -> -x: the part's YOZ plane
  mirror.flag = MB_UNSET;
  for (const auto& body : source->Top()->Bodies()) {
    // Bodies without a solid have nothing to copy and are skipped.
    if (!body->Solid()) continue;
    // Mirroring works on the duplicate, so the solid of the source document keeps its shape.
    PkSolid* copy = body->Solid()->Duplicate();
    if (Num("Mirror") != 0) copy->Transform(mirror);
    Ref<BodyObject> b = Make<BodyObject>(HostPtr(), part, copy);
    // The number comes from the receiving document, not from the source, so that it fits that
    // document's other objects.
    b->SetLocal(OwnerDocument()->NewLocal());
    part->AddBody(b);
  }
  // The source is needed only for the copying and is let go once the duplicates belong to the
  // part.
  source->Detach();
  return true;
}

}  // namespace zrapi::detail

// --------------------------------------------------- threads, annotations

namespace zrapi::detail {

// A thread's base face shares the field plane_ with SetBasePlane, so the two setters overwrite
// each other and both getters read the same object.
void Aux3DObject::SetBaseObject(IModelObject* face) {
  if (Live(Rec(kind_, "SetBaseObject", {JournalObject(face)}))) plane_ = IModelObjectPtr(face);
}

IModelObjectPtr Aux3DObject::GetBaseObject() {
  Rec(kind_, "GetBaseObject");
  return plane_;
}

bool PartAuxObject::CreateGenerativeDimensions(const TVOfMO& objects, int mode) {
  TVOfKAO list(objects.begin(), objects.end());
  std::size_t e = Rec(ISymbols3DContainer::Name, "CreateGenerativeDimensions", {JournalObjects(list), JournalNumber(mode)});
  if (!OwnerDocument() || Injected(e, ISymbols3DContainer::Name, "CreateGenerativeDimensions") != FailMode::Pass)
    return false;
  if (objects.empty()) {
    Result(e, "false");
    return false;
  }
  // The request is kept with its mode and counted by GetGenerativeRequestCount, whether or not one
  // of its objects is a point.
  generative_.emplace_back(objects, mode);
  // A 3D point of this part gets its x and y as dimensions of its feature.
  for (const IModelObjectPtr& o : objects) {
    auto* point = NativeAs<Aux3DObject>(o.Get());
    // Points of other parts and other kinds of objects are passed over; they stay in the stored
    // request but get no dimensions here.
    if (point && point->owner_ == this && std::string(point->kind_) == IPoint3D::Name)
      NativeAs<PointFeatureObject>(point->GetParentFeature().Get())->MakeDimensions();
  }
  return true;
}

int PartAuxObject::GetGenerativeRequestCount() {
  Rec(ISymbols3DContainer::Name, "GetGenerativeRequestCount");
  return static_cast<int>(generative_.size());
}

// This object is itself the thread collection. Threads lie in items_ among the other kinds, so the
// count and the indices in GetItem come from the filtered list.
int PartAuxObject::GetCount() {
  Rec(IThreads::Name, "GetCount");
  return static_cast<int>(Of(IThread::Name).size());
}

IThreadPtr PartAuxObject::GetItem(int index) {
  std::size_t e = Rec(IThreads::Name, "GetItem", {JournalNumber(index)});
  auto all = Of(IThread::Name);
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Result(e, "none");
    return nullptr;
  }
  return IThreadPtr(static_cast<IThread*>(all[index]));
}

IThreadPtr PartAuxObject::Add() {
  std::size_t e = Rec(IThreads::Name, "Add");
  // Make3D writes the outcome to the entry passed in, so a refused Add needs no further journaling
  // here.
  Ref<Aux3DObject> o = Make3D(o3d_thread, IThread::Name, IThreads::Name, e);
  return o ? IThreadPtr(static_cast<IThread*>(o.Get())) : nullptr;
}

}  // namespace zrapi::detail
