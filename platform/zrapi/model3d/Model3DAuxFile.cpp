// The auxiliary objects of a part in the document file.
//
// Layout of one part's objects (after the part's features, DocumentFile.cpp):
//   u32 count, then per object:
//     u32 number, u8 kind (kKinds), i32 type, u32 successful updates,
//     u32 count + (text name, f64) values, u32 count + (text name, text),
//     u32 count + f64 placement, 2 x (u32 count + f64) segment ends,
//     references: base plane or face, first end, second end, vertex, edge,
//     list of references: a macro's contents,
//     u32 count + 3 x f64 polyline vertices.
// Default objects (axes, origin) have kind 0 and their own type.
//
// Layout of the mates of a 3D document (block "MATE", DocumentFile.cpp):
//   u32 count, then per mate: i32 type, i32 fixing, i32 direction, f64 value,
//   text name, u8 excluded, 2 references (the objects it ties), text
//   expression and text note of its distance.
#include "platform/zrapi/model3d/Model3DAuxImpl.h"

#include <cmath>
#include <string>

#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/features/HostFileImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"

namespace zrapi::detail {

namespace {

struct AuxKind {
  const char* Name;
  zrObj3dTypeEnum Type;  ///< of a kind's objects; o3d_unknown for default objects
};

/// The kinds an auxiliary object can be, by their index in the file.
const AuxKind kKinds[] = {
    {IModelObject::Name, o3d_unknown},  // default objects
    {IPoint3D::Name, o3d_pointCS},
    {ILocalCoordinateSystem::Name, o3d_unknown},
    {ILineSegment3D::Name, o3d_unknown},
    {ISpiral3D::Name, o3d_cylindricSpiral},
    {IMacroObject3D::Name, o3d_unknown},
    {IThread::Name, o3d_thread},
    {IConjunctivePoint::Name, o3d_unknown},
    {IPolyLine::Name, o3d_polyline3D},
    {"IBillet", o3d_billet},
};
constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

bool IsDefaultType(int t) {
  return t == o3d_axisOX || t == o3d_axisOY || t == o3d_axisOZ || t == o3d_pointCS;
}

std::uint8_t KindIndex(const char* kind) {
  for (std::size_t i = 0; i < kKindCount; ++i)
    if (std::string_view(kKinds[i].Name) == kind) return static_cast<std::uint8_t>(i);
  return 0;
}

double Finite(Reader& r, const char* what) {
  double v = r.F64();
  if (!std::isfinite(v)) r.Fail(std::string(what) + " is not a finite number");
  return v;
}

/// A value's name: a plain word.
std::string Key(Reader& r) {
  std::string k = ReadValueName(r);
  if (k.empty()) r.Fail("an empty value name of an auxiliary object");
  return k;
}

void WriteNumbers(Writer& w, const std::vector<double>& v) {
  w.U32(static_cast<std::uint32_t>(v.size()));
  for (double d : v) w.F64(d);
}

std::vector<double> ReadNumbers(Reader& r, std::size_t most, const char* what) {
  std::uint32_t n = r.Count(8, what);
  if (n > most) r.Fail(std::to_string(n) + " " + what + " where at most " + std::to_string(most) + " belong");
  std::vector<double> v(n);
  for (double& d : v) d = Finite(r, what);
  return v;
}

}  // namespace

void PartAuxObject::Write(Writer& w) const {
  const DocumentObject& doc = *part_->Doc();
  std::vector<Aux3DObject*> all;
  for (const auto& [type, o] : defaults_) all.push_back(o.Get());
  for (const auto& o : items_) all.push_back(o.Get());
  w.U32(static_cast<std::uint32_t>(all.size()));
  for (Aux3DObject* o : all) {
    w.U32(o->Local());
    w.U8(KindIndex(o->kind_));
    w.I32(o->type_);
    w.U32(static_cast<std::uint32_t>(o->updates_));
    WriteNamedNumbers(w, o->num_);
    w.U32(static_cast<std::uint32_t>(o->txt_.size()));
    for (const auto& [name, v] : o->txt_) {
      w.Text(std::wstring(name.begin(), name.end()));
      w.Text(name == "File" ? StoredFile(v, doc.Folder()) : v);
    }
    WriteNumbers(w, o->placement_);
    WriteNumbers(w, o->points_[0]);
    WriteNumbers(w, o->points_[1]);
    for (const IModelObjectPtr* p : {&o->plane_, &o->ends_[0], &o->ends_[1], &o->vertex_, &o->edge_})
      WriteRef(w, doc, p->Get());
    WriteList(w, doc, o->contents_);
    w.U32(static_cast<std::uint32_t>(o->vertices_.size()));
    for (const auto& v : o->vertices_)
      for (double d : v) w.F64(d);
  }
}

void PartAuxObject::Read(Reader& r, std::vector<HostPending>& pending) {
  DocumentObject& doc = *part_->Doc();
  if (!Empty()) r.Fail("auxiliary objects of part " + std::to_string(part_->Local()) + " appear twice");
  std::uint32_t n = r.Count(4 + 1 + 4 + 4 + 4 * 5 + 9 * 5 + 4 + 4, "auxiliary objects");
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t local = r.U32();
    if (!local || doc.ByLocal(local))
      r.Fail("auxiliary object number " + std::to_string(local) + " is 0 or used twice");
    std::uint8_t k = r.U8();
    if (k >= kKindCount) r.Fail("an auxiliary object of kind " + std::to_string(k));
    const AuxKind& kind = kKinds[k];
    int type = r.I32();
    if (k == 0 ? !IsDefaultType(type) || defaults_.count(type) : type != kind.Type)
      r.Fail("an auxiliary object " + std::string(kind.Name) + " of type " + std::to_string(type));
    Ref<Aux3DObject> o = Make<Aux3DObject>(HostPtr(), static_cast<zrObj3dTypeEnum>(type), kind.Name, this);
    o->SetLocal(local);
    std::uint32_t updates = r.U32();
    if (updates > 0x7FFFFFFF) r.Fail("an auxiliary object's update count is out of range");
    o->updates_ = static_cast<int>(updates);
    std::uint32_t nn = r.Count(4 + 8, "values");
    for (std::uint32_t j = 0; j < nn; ++j) {
      std::string name = Key(r);
      o->num_[name] = Finite(r, "a value of an auxiliary object");
    }
    std::uint32_t nt = r.Count(4 + 4, "texts");
    for (std::uint32_t j = 0; j < nt; ++j) {
      std::string name = Key(r);
      std::wstring text = r.Text();
      // A billet's file: named by the caller or inside the document's folder.
      if (name == "File") text = WidePath(ResolveInside(doc.Folder(), text));
      o->txt_[name] = text;
    }
    o->placement_ = ReadNumbers(r, 16, "placement values");
    o->points_[0] = ReadNumbers(r, 3, "coordinates of an end");
    o->points_[1] = ReadNumbers(r, 3, "coordinates of an end");
    Aux3DObject* raw = o.Get();
    for (IModelObjectPtr* p : {&raw->plane_, &raw->ends_[0], &raw->ends_[1], &raw->vertex_, &raw->edge_})
      ReadRef(r, pending, [p](IModelObject* x) { *p = IModelObjectPtr(x); });
    ReadList(r, pending, raw->contents_);
    std::uint32_t nv = r.Count(3 * 8, "vertices");
    raw->vertices_.resize(nv);
    for (auto& v : raw->vertices_)
      for (double& d : v) d = Finite(r, "a vertex coordinate");
    if (k == 0) defaults_[type] = o;
    else items_.push_back(o);
  }
}

void WriteMates(DocumentObject& doc, Writer& w) {
  Contents2DObject* contents = doc.Contents2DIfAny();
  MatesObject* mates = contents ? contents->mates_.Get() : nullptr;
  if (!mates || mates->items_.empty()) return;
  std::size_t at = w.Begin(Tag("MATE"));
  w.U32(static_cast<std::uint32_t>(mates->items_.size()));
  for (const auto& m : mates->items_) {
    w.I32(m->type_);
    w.I32(m->fixed_);
    w.I32(m->direction_);
    w.F64(m->value_);
    w.Text(m->name_);
    w.Bool(m->excluded_);
    for (const IModelObjectPtr& o : m->base_) WriteRef(w, doc, o.Get());
    w.Text(m->distance_->expression_);
    w.Text(m->distance_->note_);
  }
  w.End(at);
}

void ReadMates(DocumentObject& doc, Reader& r) {
  if (!Is3D(doc.Type())) r.Fail("mates in a document that is not 3D");
  MatesObject& mates = doc.Contents2D().Mates();
  if (!mates.items_.empty()) r.Fail("a second block of mates");
  std::vector<HostPending> pending;
  std::uint32_t n = r.Count(4 * 3 + 8 + 4 + 1 + 9 * 2 + 4 + 4, "mates");
  for (std::uint32_t i = 0; i < n; ++i) {
    int type = r.I32();
    if (type < -1 || type > 14) r.Fail("a mate of type " + std::to_string(type));
    Ref<MateObject> m = Make<MateObject>(doc.HostPtr(), &mates, type);
    m->fixed_ = r.I32();
    m->direction_ = r.I32();
    m->value_ = Finite(r, "a mate's value");
    m->name_ = r.Text();
    m->excluded_ = r.Bool();
    MateObject* raw = m.Get();
    for (IModelObjectPtr* p : {&raw->base_[0], &raw->base_[1]})
      ReadRef(r, pending, [p](IModelObject* x) { *p = IModelObjectPtr(x); });
    m->distance_->expression_ = r.Text();
    m->distance_->note_ = r.Text();
    mates.items_.push_back(m);
  }
  ResolveReferences(doc, pending, r);
}

}  // namespace zrapi::detail
