// Bodies over kernel solids, their faces and edges, the stream form of a
// solid inside a document file, and parts read from STEP files.
#include "platform/zrapi/model3d/ModelImpl.h"

#include <algorithm>

#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

// ---------------------------------------------------------------- the body

BodyObject::BodyObject(std::shared_ptr<HostState> host, PartObject* part, PkSolid* solid, bool edgesLater)
    : Object(std::move(host)), part_(part), solid_(solid) {
  // The body holds its own reference to the solid until its destructor; a null solid is allowed
  // and gives a body without faces or edges.
  if (solid_) solid_->AddRef();
  NameItems(edgesLater);
}

BodyObject::~BodyObject() {
  // Faces and edges may outlive the body in a caller's hands, so they are cut off before the
  // solids go.
  Detach();
  for (const auto& [solid, r] : reachSolids_) PkRefItem::DropRef(r.Solid);
  PkRefItem::DropRef(solid_);
}

bool BodyObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

void BodyObject::Detach() {
  part_ = nullptr;
  for (const auto& [name, f] : faces_) f->Detach();
  for (const auto& [index, f] : indexFaces_) f->Detach();
  // Slots can be empty: the vector is sized for all edges, but objects are made only for those
  // asked for.
  for (const auto& e : edges_)
    if (e) e->Detach();
}

double BodyObject::Volume() const { return solid_ ? CalculateVolume(*solid_) : 0.0; }

std::size_t BodyObject::FaceCount() const { return solid_ ? solid_->GetFacesCount() : 0; }

std::size_t BodyObject::EdgeCount() {
  // Solid() is called rather than solid_ tested, because the naming of edges may be put off until
  // the solid is first asked for.
  if (!edgesListed_ && Solid() && solid_->GetShell()) {
    RPArray<PkCurveEdge> edges;
    solid_->GetShell()->GetEdges(edges);
    kernelEdges_ = edges.Items();
  }
  // Set even when there is no shell, so the empty list is not worked out again.
  edgesListed_ = true;
  return kernelEdges_.size();
}

FaceObject* BodyObject::Face(std::size_t i) {
  if (i >= FaceCount()) return nullptr;
  const PkName& name = solid_->GetFace(i)->GetName();
  // A solid the host did not name (it has no shell) keeps its faces by index.
  if (name.IsEmpty()) return KeptFace(i);
  // Keyed by name, so a caller gets the same object for a face even after a rebuild has moved it
  // to another index.
  Ref<FaceObject>& f = faces_[name];
  if (!f) {
    f = Make<FaceObject>(HostPtr(), this, name, i);
    reachNames_.insert(name);  // the solid it is found on counts as reached
  }
  // A face object made earlier may remember an old place, so its index is brought up to date.
  f->SetIndex(i);
  return f.Get();
}

std::size_t BodyObject::IndexOfFace(const PkName& name) {
  if (!facesListed_) {
    faceIndex_.clear();
    // emplace keeps the first entry for a name, so if faces 2 and 5 shared one, the answer would
    // be 2. The table is used for as long as facesListed_ stays set, so a change of solid has to
    // clear it.
    for (std::size_t i = 0; i < FaceCount(); ++i) faceIndex_.emplace(solid_->GetFace(i)->GetName(), i);
    facesListed_ = true;
  }
  auto it = faceIndex_.find(name);
  return it == faceIndex_.end() ? npos : it->second;
}

std::size_t BodyObject::IndexOfFaceOrPiece(const PkName& name) {
  // This call also fills faceIndex_, which the loop below walks. An empty name returns here, as
  // every name would seem to extend it.
  std::size_t found = IndexOfFace(name);
  if (found != npos || name.IsEmpty()) return found;
  // The names that extend `name` follow it in the names' order (after those
  // of its elements with other copy indices).
  const std::vector<SimpleName>& head = name.Names();
  for (auto it = faceIndex_.upper_bound(name); it != faceIndex_.end(); ++it) {
    const std::vector<SimpleName>& n = it->first.Names();
    // Names with the same beginning stand together, so the first one that differs ends the search.
    // For {5, 2} the names {5, 2, 0} and {5, 2, 1} are looked at, and {5, 3} stops the loop.
    if (n.size() < head.size() || !std::equal(head.begin(), head.end(), n.begin())) break;
    // A piece must have a longer name and the same copy index. The lowest face index wins: pieces
    // at 7 and 4 give 4. The minimum relies on npos being above every real index.
    if (n.size() > head.size() && it->first.GetCopyIndex() == name.GetCopyIndex())
      found = std::min(found, it->second);
  }
  return found;
}

EdgeObject* BodyObject::Edge(std::size_t i) {
  if (i >= EdgeCount()) return nullptr;
  // The vector only grows here, so slots made by KeptEdge past the present end stay.
  if (edges_.size() < kernelEdges_.size()) edges_.resize(kernelEdges_.size());
  if (!edges_[i]) edges_[i] = Make<EdgeObject>(HostPtr(), this, i);
  // Remembers the largest edge count of the solids an edge was handed out from.
  reachEdges_ = std::max(reachEdges_, kernelEdges_.size());
  return edges_[i].Get();
}

// Gives an object for a named face that the present solid need not have. Unlike Face(), it neither
// adds the name to reachNames_ nor updates the index of an object it already holds.
FaceObject* BodyObject::KeptFace(const PkName& name, std::size_t hint) {
  if (name.IsEmpty()) return KeptFace(hint);
  // The first test keeps the unsigned subtraction from wrapping. With 6 faces, hints from 6 up to
  // 6 + kKeptPastEnd - 1 are still accepted.
  if (hint >= FaceCount() && hint - FaceCount() >= kKeptPastEnd) return nullptr;
  Ref<FaceObject>& f = faces_[name];
  if (!f) f = Make<FaceObject>(HostPtr(), this, name, hint);
  return f.Get();
}

FaceObject* BodyObject::KeptFace(std::size_t i) {
  if (i >= FaceCount() && i - FaceCount() >= kKeptPastEnd) return nullptr;
  Ref<FaceObject>& f = indexFaces_[i];
  // With an empty name, Kernel() can find the face by its index only, so it gives null until the
  // solid has that many faces.
  if (!f) f = Make<FaceObject>(HostPtr(), this, PkName(), i);
  return f.Get();
}

EdgeObject* BodyObject::KeptEdge(std::size_t i) {
  // An edge that exists goes through Edge(), so that reachEdges_ is kept up as well.
  if (i < EdgeCount()) return Edge(i);
  // The limit also bounds the resize below, which would otherwise grow the vector to whatever
  // index is asked for.
  if (i - EdgeCount() >= kKeptPastEnd) return nullptr;
  if (edges_.size() <= i) edges_.resize(i + 1);
  if (!edges_[i]) edges_[i] = Make<EdgeObject>(HostPtr(), this, i);
  return edges_[i].Get();
}

PkCurveEdge* BodyObject::KernelEdge(std::size_t i) { return i < EdgeCount() ? kernelEdges_[i] : nullptr; }

Ref<BodyObject> BodyObject::Copy(PartObject* part) const {
  // The new body takes its own reference to the duplicate in its constructor. A body without a
  // solid is copied as one without a solid.
  PkSolid* copy = Solid() ? solid_->Duplicate() : nullptr;
  Ref<BodyObject> b = Make<BodyObject>(HostPtr(), part, copy);
  b->SetLocal(part->Doc()->NewLocal());
  // Only committed properties are copied; edits still waiting for Update stay with this body.
  b->SetProps(committed_);
  return b;
}

bool BodyObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!Live(e) || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  // The document is touched only if something differs, so an Update without edits does not mark it
  // as changed.
  if (!(committed_ == pending_)) {
    committed_ = pending_;
    part_->Doc()->Touch();
  }
  return true;
}

bool BodyObject::Reset() {
  std::size_t e = Rec(IModelObject::Name, "Reset");
  if (!Live(e) || Injected(e, IModelObject::Name, "Reset") != FailMode::Pass) return false;
  // Throws away the edits made since the last Update.
  pending_ = committed_;
  return true;
}

bool BodyObject::GetHidden() {
  Rec(Kind, "GetHidden");
  // Getters read the pending values, so a value just set is read back before Update commits it.
  return pending_.Hidden;
}

void BodyObject::SetHidden(bool hidden) {
  if (Live(Rec(Kind, "SetHidden", {JournalBool(hidden)}))) pending_.Hidden = hidden;
}

IPartPtr BodyObject::GetPart() {
  Rec(Kind, "GetPart");
  return IPartPtr(part_ && OwnerDocument() ? static_cast<IPart*>(part_) : nullptr);
}

std::vector<IFacePtr> BodyObject::GetFaces() {
  std::size_t e = Rec(Kind, "GetFaces");
  std::vector<IFacePtr> r;
  if (!Live(e)) return r;
  for (std::size_t i = 0; i < FaceCount(); ++i) r.push_back(IFacePtr(static_cast<IFace*>(Face(i))));
  Result(e, std::to_string(r.size()) + " faces");
  return r;
}

std::vector<IEdgePtr> BodyObject::GetEdges() {
  std::size_t e = Rec(Kind, "GetEdges");
  std::vector<IEdgePtr> r;
  if (!Live(e)) return r;
  for (std::size_t i = 0; i < EdgeCount(); ++i) r.push_back(IEdgePtr(static_cast<IEdge*>(Edge(i))));
  Result(e, std::to_string(r.size()) + " edges");
  return r;
}

zrObj3dTypeEnum BodyObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_body;
}

std::wstring BodyObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return pending_.Name;
}

void BodyObject::SetName(const std::wstring& name) {
  if (Live(Rec(IModelObject::Name, "SetName", {JournalText(name)}))) pending_.Name = name;
}

IPartPtr BodyObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(part_ && OwnerDocument() ? static_cast<IPart*>(part_) : nullptr);
}

// Makes a getter and setter pair for one color field. Like the other setters, these change only
// the pending properties, and Update is needed to commit them. The # operator turns the member
// into text, so the journal shows "GetAmbient" or "SetAmbient".
#define ZR_BODY_COLOR(Type, Member, Field)                                   \
  Type BodyObject::Get##Member() {                                           \
    Rec(IColorParam::Name, "Get" #Member);                                   \
    return pending_.Color.Field;                                             \
  }                                                                          \
  void BodyObject::Set##Member(Type value) {                                 \
    if (Live(Rec(IColorParam::Name, "Set" #Member, {JournalNumber(value)}))) \
      pending_.Color.Field = value;                                          \
  }
ZR_BODY_COLOR(int, UseColor, UseColor)
ZR_BODY_COLOR(int, Color, Color)
ZR_BODY_COLOR(double, Ambient, Ambient)
ZR_BODY_COLOR(double, Diffuse, Diffuse)
ZR_BODY_COLOR(double, Specularity, Specularity)
ZR_BODY_COLOR(double, Shininess, Shininess)
ZR_BODY_COLOR(double, Transparency, Transparency)
ZR_BODY_COLOR(double, Emission, Emission)
#undef ZR_BODY_COLOR

void BodyObject::SetAdvancedColor(int color, double ambient, double diffuse, double specularity, double shininess,
                                  double transparency, double emission) {
  if (!Live(Rec(IColorParam::Name, "SetAdvancedColor",
                {JournalNumber(color), JournalNumber(ambient), JournalNumber(diffuse), JournalNumber(specularity),
                 JournalNumber(shininess), JournalNumber(transparency), JournalNumber(emission)})))
    return;
  // Sets the seven values in one journaled call; UseColor is left as it is.
  auto& c = pending_.Color;
  c.Color = color;
  c.Ambient = ambient;
  c.Diffuse = diffuse;
  c.Specularity = specularity;
  c.Shininess = shininess;
  c.Transparency = transparency;
  c.Emission = emission;
}

// ------------------------------------------------------- faces and edges

IBodyPtr FaceObject::GetBody() {
  Rec(Kind, "GetBody");
  return IBodyPtr(body_ && OwnerDocument() ? static_cast<IBody*>(body_) : nullptr);
}

int FaceObject::GetIndex() {
  Rec(Kind, "GetIndex");
  Kernel();  // where the face stands now
  return static_cast<int>(index_);
}

// Finds the face on the body's present solid, first at the remembered index and then by name. It
// is const but updates index_, which GetIndex relies on. Null means the body has no solid or the
// face is not on it.
PkFace* FaceObject::Kernel() const {
  PkSolid* s = body_ ? body_->Solid() : nullptr;
  if (!s) return nullptr;
  // The range is tested before GetFace, as the solid may have fewer faces than when the index was
  // stored. A named face must also still bear its name there, since a rebuild can put another face
  // in that place.
  if (index_ < s->GetFacesCount() && (name_.IsEmpty() || s->GetFace(index_)->GetName() == name_))
    return s->GetFace(index_);
  if (name_.IsEmpty()) return nullptr;
  // A face an earlier feature split is found as its first piece.
  const std::size_t i = body_->IndexOfFaceOrPiece(name_);
  if (i == BodyObject::npos) return nullptr;
  // After an exact match the next call takes the short path above. A piece has a longer name than
  // name_, so for it the lookup runs again.
  index_ = i;
  return s->GetFace(i);
}

double FaceObject::GetArea(int measure) {
  std::size_t e = Rec(Kind, "GetArea", {std::to_string(measure)});
  PkFace* f = Kernel();
  // The 2 stands for area, which scales with the square of the length unit; GetLength passes 1. A
  // face that cannot be found has area 0.
  double a = f ? CalculateArea(*f) * MeasureScale(measure, 2) : 0.0;
  Result(e, JournalNumber(a));
  return a;
}

zrObj3dTypeEnum FaceObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_face;
}

std::wstring FaceObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return {};
}

// The name is journaled but not kept, which is why GetName returns an empty text.
void FaceObject::SetName(const std::wstring& name) { Rec(IModelObject::Name, "SetName", {JournalText(name)}); }

bool FaceObject::Update() {
  Rec(IModelObject::Name, "Update");
  // A face has no pending properties, so the result only tells whether its document is still
  // there.
  return OwnerDocument() != nullptr;
}

IPartPtr FaceObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(body_ && OwnerDocument() ? static_cast<IPart*>(body_->Part()) : nullptr);
}

IBodyPtr EdgeObject::GetBody() {
  Rec(Kind, "GetBody");
  return IBodyPtr(body_ && OwnerDocument() ? static_cast<IBody*>(body_) : nullptr);
}

int EdgeObject::GetIndex() {
  Rec(Kind, "GetIndex");
  // Unlike a face, an edge is known by its index alone, so there is nothing to look up again.
  return static_cast<int>(index_);
}

double EdgeObject::GetLength(int measure) {
  std::size_t e = Rec(Kind, "GetLength", {std::to_string(measure)});
  PkCurveEdge* k = Kernel();
  double l = k ? k->GetMetricLength() * MeasureScale(measure, 1) : 0.0;
  Result(e, JournalNumber(l));
  return l;
}

zrObj3dTypeEnum EdgeObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_edge;
}

std::wstring EdgeObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return {};
}

void EdgeObject::SetName(const std::wstring& name) { Rec(IModelObject::Name, "SetName", {JournalText(name)}); }

bool EdgeObject::Update() {
  Rec(IModelObject::Name, "Update");
  return OwnerDocument() != nullptr;
}

IPartPtr EdgeObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(body_ && OwnerDocument() ? static_cast<IPart*>(body_->Part()) : nullptr);
}

// ------------------------------------------------------------- streams

std::vector<std::uint8_t> SolidBytes(const PkSolid& solid) {
  membuf buf;
  auto w = writer::CreateMemWriter(buf, 2);
  w->writeObjectPointer(&solid);
  if (!w->good())
    throw FormatError(w->fault().empty() ? std::string("a solid cannot be written to the kernel stream")
                                         : "a solid cannot be written to the kernel stream: " + w->fault());
  // The writer is destroyed before the buffer is read, so whatever it still has to finish is in
  // the bytes.
  w.reset();
  return buf.toMemory();
}

PkSolid* SolidFromBytes(const std::vector<std::uint8_t>& bytes) {
  membuf buf;
  buf.fromMemory(bytes.data(), bytes.size());
  auto r = reader::CreateMemReader(buf, 1);
  // No reader means the header was not recognized, which is reported before any object is read.
  if (!r) throw FormatError("not a kernel stream of a known version");
  TapeBase* obj = nullptr;
  try {
    obj = r->readObjectPointer();
  } catch (const PkStreamError& e) {
    // Turned into a FormatError, so callers meet one type of error for a bad stream.
    throw FormatError(e.what());
  }
  // The solid is returned without taking a reference; a BodyObject made from it takes one.
  if (auto* solid = dynamic_cast<PkSolid*>(obj)) return solid;
  // An object of another kind is disposed of before the throw: a counted one through Release, any
  // other with delete. A null object passes both casts, and deleting null does nothing.
  if (auto* item = dynamic_cast<PkRefItem*>(obj))
    item->Release();
  else
    delete obj;
  throw FormatError("the kernel stream holds no solid");
}

// ---------------------------------------------------------- model files

Ref<DocumentObject> ImportModel(const std::shared_ptr<HostState>& host, const std::filesystem::path& path,
                                bool visible) {
  RPArray<PkSolid> solids;
  PkReadReport report;
  PkResultType rc = PkReadModelFile(path.c_str(), solids, &report);
  // A file that reads without error but holds no solid also counts as a failure and is reported as
  // damaged.
  if (rc != rt_Success || solids.empty()) {
    for (PkSolid* s : solids) PkRefItem::DropRef(s);  // none are held yet
    host->SetError(rc == rt_FileOpenError ? errFileNotFound : errFileDamaged,
                   report.Text.empty() ? L"\"" + WidePath(path) + L"\": " + FromUtf8(PkResultMeaning(rc))
                                       : FromUtf8(report.Text));
    return nullptr;
  }
  // A part read from a model file has no document file yet: it is saved
  // with SaveAs, never over a document that happens to bear its name.
  Ref<DocumentObject> doc = Make<DocumentObject>(host, zrDocumentPart, visible);
  Ref<PartObject> top = Make<PartObject>(host, doc.Get(), nullptr);
  // Local numbers are drawn for the part first and then for the bodies in file order, so the same
  // file gives them in the same order.
  top->SetLocal(doc->NewLocal());
  PartObject::Props props;
  props.Name = WidePath(path.stem());
  top->SetProps(props);
  for (std::size_t i = 0; i < solids.size(); ++i) {
    Ref<BodyObject> b = Make<BodyObject>(host, top.Get(), solids[i]);
    b->SetLocal(doc->NewLocal());
    BodyObject::Props bp;
    // From "bracket.stp" a single solid is named "bracket"; with three, the bodies are "bracket 1"
    // to "bracket 3".
    bp.Name = solids.size() == 1 ? props.Name : props.Name + L" " + std::to_wstring(i + 1);
    b->SetProps(bp);
    top->AddBody(b);
  }
  doc->SetTop(top);
  doc->SetModified(true);  // not saved in our own format yet
  return doc;
}

// ------------------------------------------------------ transfer service

PkSolid* TransferObject::GetSolid(IZrUnknown* body) {
  std::size_t e = Rec(Kind, "GetSolid", {JournalObject(body)});
  auto* b = NativeAs<BodyObject>(body);
  // A body whose document is closed gives null even if it still holds its solid. The pointer is
  // lent without a reference, so a caller that keeps it must take one.
  PkSolid* s = b && b->OwnerDocument() ? b->Solid() : nullptr;
  if (!s) Result(e, "null");
  return s;
}

PkFace* TransferObject::GetFace(IZrUnknown* face) {
  std::size_t e = Rec(Kind, "GetFace", {JournalObject(face)});
  auto* f = NativeAs<FaceObject>(face);
  // The lookup runs at the time of the call, so a face that moved in a rebuild is still found, and
  // null means it is gone.
  PkFace* k = f ? f->Kernel() : nullptr;
  if (!k) Result(e, "null");
  return k;
}

PkCurveEdge* TransferObject::GetEdge(IZrUnknown* edge) {
  std::size_t e = Rec(Kind, "GetEdge", {JournalObject(edge)});
  auto* g = NativeAs<EdgeObject>(edge);
  // Null covers both an object that is not an edge and an edge whose index the solid no longer
  // has.
  PkCurveEdge* k = g ? g->Kernel() : nullptr;
  if (!k) Result(e, "null");
  return k;
}

}  // namespace zrapi::detail
