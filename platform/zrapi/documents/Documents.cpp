// Documents: the collection of open documents and the document object.
#include "platform/zrapi/documents/DocumentsImpl.h"

#include <cmath>
#include <cwctype>

#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/core/SelectionImpl.h"
#include "platform/zrapi/core/StorageImpl.h"
#include "platform/zrapi/paint/ViewImpl.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/specification/SpecificationImpl.h"

namespace zrapi {

// Also serves as the test for a known type: Add and ReadHeader both refuse a type for which this
// returns an empty text. A new type therefore needs a case here before its documents can be
// created or read.
std::wstring DocumentExtension(DocumentTypeEnum type) {
  switch (type) {
    case zrDocumentDrawing: return L".cdw";
    case zrDocumentFragment: return L".frw";
    case zrDocumentSpecification: return L".spw";
    case zrDocumentPart: return L".m3d";
    case zrDocumentAssembly: return L".a3d";
    case zrDocumentTextual: return L".kdw";
    case zrDocumentTechnologyAssembly: return L".t3d";
    default: return {};
  }
}

}  // namespace zrapi

namespace zrapi::detail {

// Decides which documents carry a top part. Add creates one for these types, and ReadBytes rejects
// a "PART" block in other types and a 3D file that has none. Specifications and textual documents
// are neither 3D nor 2D.
bool Is3D(DocumentTypeEnum t) {
  return t == zrDocumentPart || t == zrDocumentAssembly || t == zrDocumentTechnologyAssembly;
}
bool Is2D(DocumentTypeEnum t) { return t == zrDocumentDrawing || t == zrDocumentFragment; }

std::filesystem::path PathOf(const std::wstring& w) { return WideToPath(w); }
std::wstring WidePath(const std::filesystem::path& p) { return PathToWide(p); }

// Works on the text of the path, so the file need not exist and symbolic links are not followed.
// If the current folder cannot be obtained, the path is normalized as given. An empty path stays
// empty, so callers can still test for it.
std::filesystem::path NormalPath(const std::filesystem::path& p) {
  if (p.empty()) return p;
  std::error_code ec;
  std::filesystem::path a = std::filesystem::absolute(p, ec);
  return (ec ? p : a).lexically_normal();
}

// Turns a path given by a caller or stored in a document into a full one; an empty result means
// refusal. Relative paths are taken from the folder, so without a folder they are refused.
std::filesystem::path ResolveInside(const std::filesystem::path& folder, const std::wstring& path) {
  if (path.empty()) return {};
  std::filesystem::path p = PathOf(path);
  if (p.is_absolute()) return p.lexically_normal();
  if (folder.empty()) return {};
  std::filesystem::path rel = p.lexically_normal();
  // Normalizing first moves surplus parent steps to the front, so looking at the first element is
  // enough: "sub/../a.cdw" becomes "a.cdw" and passes, while "sub/../../a.cdw" becomes "../a.cdw"
  // and is refused. The root test catches Windows forms such as "\a" or "C:a", which are not
  // absolute, yet would replace the folder when joined to it.
  if (rel.empty() || *rel.begin() == ".." || rel.has_root_path()) return {};
  return (NormalPath(folder) / rel).lexically_normal();
}

// Shortens a file name for saving, so that a document and the files beside it can move together:
// with the folder "/p", "/p/parts/a.m3d" is stored as "parts/a.m3d". LoadedFile does the reverse.
std::wstring StoredFile(const std::wstring& file, const std::filesystem::path& folder) {
  if (file.empty() || folder.empty()) return file;
  std::filesystem::path rel = PathOf(file).lexically_relative(NormalPath(folder));
  // An empty result means there is no relative form, as with another drive or a name that is
  // already relative. A leading ".." means the file lies outside the folder, and ResolveInside
  // would refuse such a path on loading. In both cases the name is stored unchanged.
  if (rel.empty() || *rel.begin() == "..") return file;
  return WidePath(rel);
}

// A name that ResolveInside refuses is kept as its stored text, so a link survives loading and
// saving again. The result is thus not always a full path.
std::wstring LoadedFile(const std::wstring& stored, const std::filesystem::path& folder) {
  const std::filesystem::path p = ResolveInside(folder, stored);
  return p.empty() ? stored : WidePath(p);
}

// ------------------------------------------------------------- the collection

int DocumentsObject::GetCount() {
  // Rec returns the number of the journal entry, and Result uses it to attach the outcome to that
  // same entry.
  std::size_t e = Rec(Kind, "GetCount");
  int n = Host().App ? static_cast<int>(Host().App->Documents().size()) : 0;
  Result(e, std::to_string(n));
  return n;
}

// The index starts at 0. A negative or too large index gives null without setting an error; the
// sign is tested before the cast, which would turn -1 into a huge number.
IZelmarDocumentPtr DocumentsObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (Injected(e, Kind, "GetItem") != FailMode::Pass || !Host().App) return nullptr;
  const auto& docs = Host().App->Documents();
  if (index < 0 || static_cast<std::size_t>(index) >= docs.size()) return nullptr;
  IZelmarDocumentPtr r(static_cast<IZelmarDocument*>(docs[index].Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

IZelmarDocumentPtr DocumentsObject::Add(DocumentTypeEnum type, bool visible) {
  std::size_t e = Rec(Kind, "Add", {JournalNumber(static_cast<int>(type)), JournalBool(visible)});
  if (Injected(e, Kind, "Add") != FailMode::Pass || !Host().App) return nullptr;
  if (DocumentExtension(type).empty()) {
    Host().SetError(errBadArgument, L"IDocuments::Add: unknown document type " + std::to_wstring(type));
    return nullptr;
  }
  Ref<DocumentObject> doc = Make<DocumentObject>(HostPtr(), type, visible);
  if (Is3D(type)) {
    Ref<PartObject> top = Make<PartObject>(HostPtr(), doc.Get(), nullptr);
    // A part read from a file brings its number along, but a new one must be given one here.
    // Number 0 will not do: ByLocal finds nothing for it, and CollectLocals rejects it when the
    // saved file is read.
    top->SetLocal(doc->NewLocal());
    doc->SetTop(top);
  }
  Host().App->AddDocument(doc);
  IZelmarDocumentPtr r(static_cast<IZelmarDocument*>(doc.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

// Relative paths start from the projects folder. A document joins the collection only after it has
// loaded completely, so a damaged file leaves the collection as it was.
IZelmarDocumentPtr DocumentsObject::Open(const std::wstring& path, bool visible, bool readOnly) {
  std::size_t e = Rec(Kind, "Open", {JournalText(path), JournalBool(visible), JournalBool(readOnly)});
  if (Injected(e, Kind, "Open") != FailMode::Pass || !Host().App) return nullptr;
  std::filesystem::path p = ResolveInside(Host().Options.ProjectsDir, path);
  if (p.empty()) {
    Host().SetError(errBadPath, L"IDocuments::Open: \"" + path + L"\" is not a path inside the project folder");
    return nullptr;
  }
  // A file that is already open is activated and handed out again, not loaded a second time. Two
  // objects for one file would each overwrite what the other saved. The existing document keeps
  // its visibility whatever the argument says.
  if (DocumentObject* open = Host().App->FindOpen(p)) {
    Host().App->SetActive(open);
    Result(e, JournalObject(static_cast<IZelmarDocument*>(open)) + " (already open)");
    return IZelmarDocumentPtr(static_cast<IZelmarDocument*>(open));
  }
  Ref<DocumentObject> doc = LoadDocument(HostPtr(), p, visible);
  if (!doc) {
    Result(e, "none: " + JournalText(Host().ErrorText));
    return nullptr;
  }
  Host().App->AddDocument(doc);
  IZelmarDocumentPtr r(static_cast<IZelmarDocument*>(doc.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

// --------------------------------------------------------------- the document

DocumentObject::DocumentObject(std::shared_ptr<HostState> host, DocumentTypeEnum type, bool visible)
    : Object(std::move(host)), type_(type), visible_(visible) {}

DocumentObject::~DocumentObject() { Detach(); }

// Tells which interfaces this object answers to. The class implements both the 3D and the 2D one,
// so the document type has to rule out the wrong one; a specification offers neither.
bool DocumentObject::Offers(IID id) {
  if (id == IZelmarDocument3D::Iid) return Is3D(type_);
  if (id == IZelmarDocument2D::Iid) return Is2D(type_);
  return true;
}

// The base for relative paths, both in SaveAs and for the file names stored in the document.
// WriteFile sets path_ to the target while it writes, so stored names come out relative to the new
// folder.
std::filesystem::path DocumentObject::Folder() const {
  return path_.empty() ? Host().Options.ProjectsDir : path_.parent_path();
}

void DocumentObject::SetTop(Ref<PartObject> top) { top_ = std::move(top); }

DocumentTypeEnum DocumentObject::GetDocumentType() {
  std::size_t e = Rec(Kind, "GetDocumentType");
  Result(e, std::to_string(type_));
  return type_;
}

std::wstring DocumentObject::GetPathName() {
  std::size_t e = Rec(Kind, "GetPathName");
  std::wstring r = WidePath(path_);
  Result(e, JournalText(r));
  return r;
}

bool DocumentObject::GetVisible() {
  Rec(Kind, "GetVisible");
  return visible_;
}

bool DocumentObject::GetModified() {
  std::size_t e = Rec(Kind, "GetModified");
  Result(e, JournalBool(modified_));
  return modified_;
}

bool DocumentObject::Activate() {
  std::size_t e = Rec(Kind, "Activate");
  if (closed_ || !Host().App || Injected(e, Kind, "Activate") != FailMode::Pass) return false;
  Host().App->SetActive(this);
  return true;
}

bool DocumentObject::Save() {
  std::size_t e = Rec(Kind, "Save");
  if (closed_) {
    Result(e, "false (closed)");
    return false;
  }
  if (Injected(e, Kind, "Save") != FailMode::Pass) return false;
  if (path_.empty()) {
    Host().SetError(errNoFileName, L"IZelmarDocument::Save: the document has no file yet; save it with SaveAs");
    Result(e, "false (no file)");
    return false;
  }
  bool ok = WriteFile(path_);
  if (ok) modified_ = false;
  Result(e, JournalBool(ok));
  return ok;
}

// A relative path starts from the document's present folder, or from the projects folder if it has
// no file yet.
bool DocumentObject::SaveAs(const std::wstring& path) {
  std::size_t e = Rec(Kind, "SaveAs", {JournalText(path)});
  if (closed_) {
    Result(e, "false (closed)");
    return false;
  }
  if (Injected(e, Kind, "SaveAs") != FailMode::Pass) return false;
  std::filesystem::path p = ResolveInside(Folder(), path);
  // A path such as "." resolves to the folder itself, ending in a separator and with no file name,
  // so an empty result is not the only case to refuse.
  if (p.empty() || !p.has_filename()) {
    Host().SetError(errBadPath, L"IZelmarDocument::SaveAs: \"" + path + L"\" leaves the document's folder or names no file");
    Result(e, "false (bad path)");
    return false;
  }
  bool ok = WriteFile(p);
  if (ok) {
    // The document moves to the new file only once that file is written. After a failure it keeps
    // its old path and its modified mark.
    path_ = p;
    modified_ = false;
  }
  Result(e, JournalBool(ok));
  return ok;
}

// Returns false and leaves the document open if the requested save fails. Without the save flag,
// unsaved changes are dropped.
bool DocumentObject::Close(bool save) {
  // The collection may hold the last reference, so removing the document from it could destroy
  // this object in the middle of the method.
  Ref<DocumentObject> self(this);
  std::size_t e = Rec(Kind, "Close", {JournalBool(save)});
  if (closed_) {
    Result(e, "false (closed)");
    return false;
  }
  if (Injected(e, Kind, "Close") != FailMode::Pass) return false;
  if (save && !Save()) {
    Result(e, "false (not saved, stays open)");
    return false;
  }
  Ref<DocumentEventsObject> events = events_;
  // Listeners get the first event while the document still has its contents, and the second after
  // Detach has released them. The local reference keeps the events object alive for that second
  // call.
  if (events) events->RaiseBeginCloseDocument();
  if (Host().App) Host().App->RemoveDocument(this);
  Detach();
  if (events) events->RaiseCloseDocument();
  return true;
}

IUserDataStoragesMngPtr DocumentObject::GetUserDataStoragesMng() {
  std::size_t e = Rec(Kind, "GetUserDataStoragesMng");
  if (closed_ || Injected(e, Kind, "GetUserDataStoragesMng") != FailMode::Pass) return nullptr;
  if (!storageMng_) storageMng_ = Make<StorageMngObject>(HostPtr(), this);
  return IUserDataStoragesMngPtr(storageMng_.Get());
}

// Null entries and objects of other documents are skipped. The answer is true if at least one
// object was deleted, so true does not mean that the whole list went.
bool DocumentObject::Delete(const TVOfKAO& objects) {
  std::size_t e = Rec(Kind, "Delete", {JournalObjects(objects)});
  if (closed_ || Injected(e, Kind, "Delete") != FailMode::Pass) return false;
  int n = 0;
  for (const IZelmarAPIObjectPtr& o : objects) {
    LivingObject* l = Native(o.Get());
    if (!l || l->OwnerDocument() != this) continue;
    if (auto* part = dynamic_cast<PartObject*>(l)) {
      // The top part has no parent and therefore cannot be deleted this way.
      if (part->Parent() && part->Parent()->RemoveChild(l)) ++n;
    } else if (auto* v = dynamic_cast<VariableObject*>(l)) {
      if (v->Part() && v->Part()->RemoveChild(l)) ++n;
    } else if (auto* b = dynamic_cast<BodyObject*>(l)) {
      if (b->Part() && b->Part()->RemoveChild(l)) ++n;
    } else if (auto* u = dynamic_cast<UserObjectObject*>(l)) {
      // A feature goes with its bodies; the part is rebuilt.
      if (!u->IsTemporary() && u->Part()) {
        // Holds the feature while the tree removes it, since the tree may own the last reference.
        Ref<UserObjectObject> keep(u);
        u->Part()->Tree().Remove(u);
        ++n;
      }
    }
  }
  if (n) Touch();
  Result(e, std::to_string(n) + " deleted");
  return n > 0;
}

void DocumentObject::SetToolbarSet(const std::wstring& name) {
  Rec(Kind, "SetToolbarSet", {JournalText(name)});
  toolbar_ = name;
}

IPartPtr DocumentObject::GetTopPart() {
  std::size_t e = Rec(IZelmarDocument3D::Name, "GetTopPart");
  if (closed_ || Injected(e, IZelmarDocument3D::Name, "GetTopPart") != FailMode::Pass) return nullptr;
  IPartPtr r(top_ ? static_cast<IPart*>(top_.Get()) : nullptr);
  Result(e, JournalObject(r.Get()));
  return r;
}

IFeaturePtr DocumentObject::GetEditInPlaceObject() {
  std::size_t e = Rec(IZelmarDocument3D::Name, "GetEditInPlaceObject");
  if (closed_) return nullptr;
  // Checked on each request, because deleting an object does not reset this reference.
  if (editInPlace_ && !Owns(editInPlace_.Get())) editInPlace_ = nullptr;  // deleted meanwhile
  Result(e, JournalObject(editInPlace_.Get()));
  return editInPlace_;
}

// Defines the setter and getter of one display flag. Setting the value it already has returns
// early, so the document is not marked as changed for nothing.
#define ZR_DOC_FLAG(Member, index)                                            \
  void DocumentObject::Set##Member(bool hidden) {                             \
    Rec(IZelmarDocument3D::Name, "Set" #Member, {JournalBool(hidden)});       \
    if (closed_ || hidden_[index] == hidden) return;                          \
    hidden_[index] = hidden;                                                  \
    Touch();                                                                  \
  }                                                                           \
  bool DocumentObject::Get##Member() {                                        \
    Rec(IZelmarDocument3D::Name, "Get" #Member);                              \
    return hidden_[index];                                                    \
  }
// The numbers are places in hidden_, and "DOCS" stores the flags in that order, one byte each.
// Renumbering them would swap settings in existing files, and enlarging the array would shift the
// fields read after it.
ZR_DOC_FLAG(AxesHidden, 0)
ZR_DOC_FLAG(PlanesHidden, 1)
ZR_DOC_FLAG(SketchesHidden, 2)
ZR_DOC_FLAG(DimensionsHidden, 3)
#undef ZR_DOC_FLAG

bool DocumentObject::RebuildDocument(bool full) {
  std::size_t e = Rec(IZelmarDocument3D::Name, "RebuildDocument", {JournalBool(full)});
  if (closed_ || Injected(e, IZelmarDocument3D::Name, "RebuildDocument") != FailMode::Pass) return false;
  bool clean = RebuildTrees(*this, full);
  Result(e, JournalBool(clean));
  return clean;
}

void DocumentObject::ZoomToFit() { Rec(IZelmarDocument3D::Name, "ZoomToFit"); }

ISelectionManagerPtr DocumentObject::GetSelectionManager() {
  const char* iface = Is2D(type_) ? IZelmarDocument2D::Name : IZelmarDocument3D::Name;
  std::size_t e = Rec(iface, "GetSelectionManager");
  if (closed_ || Injected(e, iface, "GetSelectionManager") != FailMode::Pass) return nullptr;
  if (!Host().SelectionAvailable) {
    Result(e, "none (no selection service)");
    return nullptr;
  }
  // Made on first use and then kept, so repeated calls return the same manager until Detach
  // releases it.
  if (!selection_) selection_ = Make<SelectionObject>(HostPtr(), this);
  return ISelectionManagerPtr(selection_.Get());
}

IChooseManagerPtr DocumentObject::GetChooseManager() {
  const char* iface = Is2D(type_) ? IZelmarDocument2D::Name : IZelmarDocument3D::Name;
  std::size_t e = Rec(iface, "GetChooseManager");
  if (closed_ || Injected(e, iface, "GetChooseManager") != FailMode::Pass) return nullptr;
  if (!Host().SelectionAvailable) {
    Result(e, "none (no selection service)");
    return nullptr;
  }
  if (!choose_) choose_ = Make<ChooseObject>(HostPtr(), this);
  return IChooseManagerPtr(choose_.Get());
}

// Scales, then turns by the angle in degrees, then shifts. The six numbers are the two rows of a 2
// x 3 matrix. For example, x 10, y 0, angle 90 and scales 2 and 1 give about {0, -1, 10, 2, 0, 0},
// which takes the point (1, 0) to (10, 2).
void DocumentObject::PushMatrix(double x, double y, double angle, double scaleX, double scaleY) {
  Rec(IZelmarDocument2D::Name, "PushMatrix",
      {JournalNumber(x), JournalNumber(y), JournalNumber(angle), JournalNumber(scaleX), JournalNumber(scaleY)});
  double a = angle * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  std::array<double, 6> m{c * scaleX, -s * scaleY, x, s * scaleX, c * scaleY, y};
  if (!matrices_.empty()) {
    const auto& o = matrices_.back();
    // Multiplies the enclosing matrix by the new one, so each entry on the stack holds the whole
    // transformation down to its level. A shift by (10, 0) followed by a scale of 2 with a shift
    // by (0, 5) gives {2, 0, 10, 0, 2, 5}, and (1, 1) goes to (12, 7).
    m = {o[0] * m[0] + o[1] * m[3], o[0] * m[1] + o[1] * m[4], o[0] * m[2] + o[1] * m[5] + o[2],
         o[3] * m[0] + o[4] * m[3], o[3] * m[1] + o[4] * m[4], o[3] * m[2] + o[4] * m[5] + o[5]};
  }
  matrices_.push_back(m);
}

bool DocumentObject::PopMatrix() {
  std::size_t e = Rec(IZelmarDocument2D::Name, "PopMatrix");
  if (matrices_.empty()) {
    Result(e, "false (empty)");
    return false;
  }
  matrices_.pop_back();
  return true;
}

int DocumentObject::GetMatrixDepth() {
  Rec(IZelmarDocument2D::Name, "GetMatrixDepth");
  return static_cast<int>(matrices_.size());
}

void DocumentObject::TransformPoint(double& x, double& y) {
  Rec(IZelmarDocument2D::Name, "TransformPoint", {JournalNumber(x), JournalNumber(y)});
  if (matrices_.empty()) return;
  const auto& m = matrices_.back();
  // Both results need the old coordinates, and x is overwritten before y is computed.
  double px = x, py = y;
  x = m[0] * px + m[1] * py + m[2];
  y = m[3] * px + m[4] * py + m[5];
}

// Number 0 stands for no object; in storages_ it is the key of the document's own storages.
LivingObject* DocumentObject::ByLocal(std::uint32_t local) const {
  return top_ && local ? top_->ByLocal(local) : nullptr;
}

// Returns 0 for null, for an object of another document and for one that is not a model item.
std::uint32_t DocumentObject::LocalOf(IZrUnknown* o) const {
  LivingObject* l = Native(o);
  if (!l || l->OwnerDocument() != this) return 0;
  auto* item = dynamic_cast<ModelItem*>(l);
  return item ? item->Local() : 0;
}

bool DocumentObject::Owns(IZrUnknown* o) const {
  LivingObject* l = Native(o);
  return l && l->OwnerDocument() == this;
}

// The map owns the result and the caller only borrows it; Detach empties the map.
StoragesObject* DocumentObject::Storages(std::uint32_t local, bool make) {
  auto it = storages_.find(local);
  if (it != storages_.end()) return it->second.Get();
  if (!make) return nullptr;
  auto s = Make<StoragesObject>(HostPtr(), this, local);
  storages_[local] = s;
  return s.Get();
}

// Runs from Close and again from the destructor, so each step must tolerate contents that are
// already gone.
void DocumentObject::Detach() {
  // Set first, so that methods testing it refuse calls made during the teardown.
  closed_ = true;
  // Callers may still hold references to the part and the managers, so these are detached before
  // the document drops its own reference.
  if (top_) top_->Detach();
  top_.Reset();
  if (storageMng_) storageMng_->Detach();
  storageMng_.Reset();
  for (auto& [local, s] : storages_) s->Detach();
  storages_.clear();
  if (selection_) selection_->Detach();
  if (choose_) choose_->Detach();
  selection_.Reset();
  choose_.Reset();
  editInPlace_ = nullptr;
  DetachView();
  DetachContents2D();
  DetachSpecification();
}

}  // namespace zrapi::detail
