// The specification of a document: descriptions, base objects, columns and
// attached documents, their block of the document file, and the text and CSV
// forms of the objects.
#include "platform/zrapi/specification/SpecificationImpl.h"

#include <algorithm>
#include <filesystem>

#include "platform/zrapi/FileFormat.h"

namespace zrapi::detail {

namespace {

// Keeps a document's specification as plain shared data and serves it through reference-counted
// handles that journal their calls. The store holds the comment and the descriptions, a
// description its base objects, and an object its columns, geometry numbers and attached
// documents. Changes need an owner document and mark it as touched; an object counts for saving
// and export once Update has committed it. Write and Read move the same data through the SPEC
// block and must agree field by field. The text and CSV exports read the data directly, through
// Listed, without handles or journal entries.
bool KnownSection(int s) {
  return std::find(std::begin(kSpcSections), std::end(kSpcSections), s) != std::end(kSpcSections);
}
// Shared by GetColumn and Read, so a file cannot bring in a column that GetColumn would refuse.
// Blocks count from 1, numbers from 0.
bool KnownColumn(int type, int block, int number) {
  return type >= zrSColumnFormat && type <= zrSColumnNote && block >= 1 && number >= 0;
}

// Prints the unsigned 64-bit value in full, so a large attribute type loses no digits in the
// journal.
std::string Key(std::uint64_t v) { return std::to_string(v); }

}  // namespace

// Looks at block 1, number 0 alone, which is what the exports show; text in other blocks or
// numbers does not reach them. Unlike GetColumn it does not create a missing column.
std::wstring SpcObjectData::Column(int type) const {
  auto it = Columns.find({type, 1, 0});
  return it == Columns.end() ? std::wstring() : it->second->Whole();
}

// ------------------------------------------------------------------ the store

bool SpcStoreObject::Offers(IID id) {
  // The store serves several interfaces, but the comment's one is offered only while it is tied to
  // a document of the specification type.
  return id != ISpecificationDocument::Iid || (doc_ && doc_->Type() == zrDocumentSpecification);
}

// False means that no owner document is left; Update and the adding of attached documents return
// this as their own result.
bool SpcStoreObject::Touch() {
  DocumentObject* d = OwnerDocument();
  if (d) d->Touch();
  return d != nullptr;
}

// Decides whether the document gets a SPEC block at all: a store that was merely asked for, and is
// still empty, leaves no trace in the file.
bool SpcStoreObject::Any() const { return !comment_.empty() || !descriptions_.empty(); }

ISpecificationDescriptionPtr SpcStoreObject::Hand(const std::shared_ptr<SpcDescriptionData>& d) {
  // Makes a new handle on every call, but all handles to a description share one
  // SpcDescriptionData, so a change made through one is seen through the others. The cast picks
  // one of the interfaces the object implements.
  return ISpecificationDescriptionPtr(
      static_cast<ISpecificationDescription*>(Make<SpcDescriptionObject>(HostPtr(), Ref<SpcStoreObject>(this), d).Get()));
}

int SpcStoreObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(descriptions_.size());
}

ISpecificationDescriptionPtr SpcStoreObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(descriptions_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return Hand(descriptions_[index]);
}

// Library and style together identify a description, and both must match exactly. Add and Read
// refuse a second one with the same pair, so the first hit is the only one.
ISpecificationDescriptionPtr SpcStoreObject::Find(const std::wstring& library, int style) {
  std::size_t e = Rec(Kind, "Find", {JournalText(library), JournalNumber(style)});
  if (Injected(e, Kind, "Find") != FailMode::Pass) return nullptr;
  for (const auto& d : descriptions_)
    if (d->Library == library && d->Style == style) return Hand(d);
  Result(e, "none");
  return nullptr;
}

ISpecificationDescriptionPtr SpcStoreObject::Add(const std::wstring& library, int style, const std::wstring& name) {
  std::size_t e = Rec(Kind, "Add", {JournalText(library), JournalNumber(style), JournalText(name)});
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  bool taken = std::any_of(descriptions_.begin(), descriptions_.end(),
                           [&](const auto& d) { return d->Library == library && d->Style == style; });
  // The name takes no part in the check: the same library with style 2 instead of 1 is accepted,
  // while the same pair under another name is refused.
  if (library.empty() || style < 1 || taken) {
    Result(e, "refused");
    return nullptr;
  }
  auto d = std::make_shared<SpcDescriptionData>();
  d->Library = library;
  d->Style = style;
  d->Name = name;
  descriptions_.push_back(d);
  Touch();
  return Hand(d);
}

std::wstring SpcStoreObject::GetComment() {
  // Recorded under the document interface, not Kind, because the one store object answers for both
  // and the journal should show the interface called.
  Rec(ISpecificationDocument::Name, "GetComment");
  return comment_;
}

void SpcStoreObject::SetComment(const std::wstring& v) {
  std::size_t e = Rec(ISpecificationDocument::Name, "SetComment", {JournalText(v)});
  if (!OwnerDocument() || Injected(e, ISpecificationDocument::Name, "SetComment") != FailMode::Pass) return;
  comment_ = v;
  Touch();
}

// ------------------------------------------------------------ a description

std::wstring SpcDescriptionObject::GetLibraryName() {
  Rec(Kind, "GetLibraryName");
  return data_->Library;
}

int SpcDescriptionObject::GetStyle() {
  Rec(Kind, "GetStyle");
  return data_->Style;
}

std::wstring SpcDescriptionObject::GetName() {
  Rec(Kind, "GetName");
  return data_->Name;
}

ISpecificationBaseObjectsPtr SpcDescriptionObject::GetBaseObjects() {
  std::size_t e = Rec(Kind, "GetBaseObjects");
  if (Injected(e, Kind, "GetBaseObjects") != FailMode::Pass) return nullptr;
  // The description is its own collection of base objects: the same handle is returned through its
  // second interface, so there is no separate object to keep alive.
  return ISpecificationBaseObjectsPtr(static_cast<ISpecificationBaseObjects*>(this));
}

int SpcDescriptionObject::GetCount() {
  Rec(ISpecificationBaseObjects::Name, "GetCount");
  return static_cast<int>(data_->Objects.size());
}

ISpecificationBaseObjectPtr SpcDescriptionObject::GetItem(int index) {
  std::size_t e = Rec(ISpecificationBaseObjects::Name, "GetItem", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(data_->Objects.size())) {
    Result(e, "none");
    return nullptr;
  }
  return SpcBaseObject::Of(HostPtr(), store_, data_->Objects[index]);
}

ISpecificationBaseObjectPtr SpcDescriptionObject::Add(int section, std::uint64_t attributeType) {
  const char* iface = ISpecificationBaseObjects::Name;
  std::size_t e = Rec(iface, "Add", {JournalNumber(section), Key(attributeType)});
  if (!OwnerDocument() || Injected(e, iface, "Add") != FailMode::Pass) return nullptr;
  // Refused here because the exports walk the known sections only; an object of another section
  // would never be listed, and Read would reject the file.
  if (!KnownSection(section)) {
    Result(e, "refused");
    return nullptr;
  }
  auto o = std::make_shared<SpcObjectData>();
  o->Section = section;
  o->AttributeType = attributeType;
  // The object joins the description at once and can be reached through GetItem, but Write and
  // Listed pass over it unless Committed is set, which Update does.
  data_->Objects.push_back(o);
  store_->Touch();
  return SpcBaseObject::Of(HostPtr(), store_, o);
}

// --------------------------------------------------------------- an object

ISpecificationBaseObjectPtr SpcBaseObject::Of(const std::shared_ptr<HostState>& host, const Ref<SpcStoreObject>& store,
                                              const std::shared_ptr<SpcObjectData>& data) {
  // Hands out the living handle again if there is one. TryAddRef has already taken the reference,
  // so Attach adopts it without counting a second time; when it fails, a new handle is made for
  // the same data.
  if (SpcBaseObject* living = data->Handle; living && living->TryAddRef())
    return ISpecificationBaseObjectPtr::Attach(static_cast<ISpecificationBaseObject*>(living));
  return ISpecificationBaseObjectPtr(static_cast<ISpecificationBaseObject*>(Make<SpcBaseObject>(host, store, data).Get()));
}

int SpcBaseObject::GetSection() {
  Rec(Kind, "GetSection");
  return data_->Section;
}

std::uint64_t SpcBaseObject::GetAttributeType() {
  Rec(Kind, "GetAttributeType");
  return data_->AttributeType;
}

ISpecificationColumnsPtr SpcBaseObject::GetColumns() {
  std::size_t e = Rec(Kind, "GetColumns");
  if (Injected(e, Kind, "GetColumns") != FailMode::Pass) return nullptr;
  return ISpecificationColumnsPtr(static_cast<ISpecificationColumns*>(this));
}

IAttachedDocumentsPtr SpcBaseObject::GetAttachedDocuments() {
  std::size_t e = Rec(Kind, "GetAttachedDocuments");
  if (Injected(e, Kind, "GetAttachedDocuments") != FailMode::Pass) return nullptr;
  return IAttachedDocumentsPtr(static_cast<IAttachedDocuments*>(this));
}

// Replaces the earlier geometry instead of adding to it. The objects are kept as document-local
// numbers, not as references, so the specification does not keep them alive.
bool SpcBaseObject::SetGeometry(const TVOfKAO& objects, bool flag) {
  std::size_t e = Rec(Kind, "SetGeometry", {JournalObjects(objects), JournalBool(flag)});
  DocumentObject* d = OwnerDocument();
  if (!d || Injected(e, Kind, "SetGeometry") != FailMode::Pass) return false;
  // Only objects of the document itself can be kept with it.
  data_->Geometry.clear();
  for (const auto& o : objects)
    if (std::uint32_t local = d->LocalOf(o.Get())) data_->Geometry.push_back(local);
  data_->GeometryFlag = flag;
  store_->Touch();
  return true;
}

TVOfKAO SpcBaseObject::GetGeometry() {
  Rec(Kind, "GetGeometry");
  TVOfKAO r;
  DocumentObject* d = OwnerDocument();
  for (std::uint32_t local : data_->Geometry)
    if (LivingObject* l = d ? d->ByLocal(local) : nullptr) r.push_back(IZelmarAPIObjectPtr(l->ApiObject()));
  return r;
}

bool SpcBaseObject::Update() {
  std::size_t e = Rec(Kind, "Update");
  if (!OwnerDocument() || Injected(e, Kind, "Update") != FailMode::Pass) return false;
  // Committing lasts: later changes to the object are saved and exported without another Update.
  data_->Committed = true;
  return store_->Touch();
}

ISpecificationColumnPtr SpcBaseObject::GetColumn(int type, int block, int number) {
  const char* iface = ISpecificationColumns::Name;
  std::size_t e = Rec(iface, "GetColumn", {JournalNumber(type), JournalNumber(block), JournalNumber(number)});
  if (Injected(e, iface, "GetColumn") != FailMode::Pass) return nullptr;
  if (!KnownColumn(type, block, number)) {
    Result(e, "none");
    return nullptr;
  }
  std::array<int, 3> key{type, block, number};
  // A reference into the map, so that the text made below is stored under its key. Asking for a
  // column thus creates it, and it is written to the file even with no lines.
  std::shared_ptr<TextData>& text = data_->Columns[key];
  if (!text) text = std::make_shared<TextData>();
  // The handle shares the TextData with the map, so what is written through it is what Column and
  // Write read.
  return ISpecificationColumnPtr(
      static_cast<ISpecificationColumn*>(Make<SpcColumnObject>(HostPtr(), store_, key, text).Get()));
}

int SpcBaseObject::GetCount() {
  Rec(IAttachedDocuments::Name, "GetCount");
  return static_cast<int>(data_->Attached.size());
}

std::wstring SpcBaseObject::GetPath(int index) {
  Rec(IAttachedDocuments::Name, "GetPath", {JournalNumber(index)});
  // An index out of range gives an empty path, and GetFlag answers 0, so a flag of 0 alone does
  // not tell whether the entry exists.
  return index >= 0 && index < static_cast<int>(data_->Attached.size()) ? data_->Attached[index].first
                                                                         : std::wstring();
}

int SpcBaseObject::GetFlag(int index) {
  Rec(IAttachedDocuments::Name, "GetFlag", {JournalNumber(index)});
  return index >= 0 && index < static_cast<int>(data_->Attached.size()) ? data_->Attached[index].second : 0;
}

bool SpcBaseObject::Add(const std::wstring& path, int flag) {
  const char* iface = IAttachedDocuments::Name;
  std::size_t e = Rec(iface, "Add", {JournalText(path), JournalNumber(flag)});
  if (!OwnerDocument() || Injected(e, iface, "Add") != FailMode::Pass) return false;
  if (path.empty()) {
    Result(e, "refused");
    return false;
  }
  // Neither the file's existence nor an earlier entry with the same path is checked; a path added
  // twice is listed twice.
  data_->Attached.emplace_back(path, flag);
  return store_->Touch();
}

// --------------------------------------------------------------- a column

ITextPtr SpcColumnObject::GetText() {
  std::size_t e = Rec(Kind, "GetText");
  if (Injected(e, Kind, "GetText") != FailMode::Pass) return nullptr;
  // The column is its own text: the same handle is returned as IText, and the calls below are
  // journalled under that name.
  return ITextPtr(static_cast<IText*>(this));
}

int SpcColumnObject::GetCount() {
  Rec(IText::Name, "GetCount");
  return static_cast<int>(text_->Lines.size());
}

ITextLinePtr SpcColumnObject::GetLine(int index) {
  std::size_t e = Rec(IText::Name, "GetLine", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(text_->Lines.size())) {
    Result(e, "none");
    return nullptr;
  }
  return ITextLinePtr(Make<TextLine2DObject>(HostPtr(), text_, index).Get());
}

ITextLinePtr SpcColumnObject::Add() {
  std::size_t e = Rec(IText::Name, "Add");
  if (!OwnerDocument() || Injected(e, IText::Name, "Add") != FailMode::Pass) return nullptr;
  text_->Lines.emplace_back();
  store_->Touch();
  // The new line is the last one, so its index is the size less one, taken after the insertion.
  return ITextLinePtr(Make<TextLine2DObject>(HostPtr(), text_, static_cast<int>(text_->Lines.size()) - 1).Get());
}

std::wstring SpcColumnObject::GetStr() {
  Rec(IText::Name, "GetStr");
  return text_->Whole();
}

// Replaces the whole text, one line with a single item of height 0 for each part between newlines.
void SpcColumnObject::SetStr(const std::wstring& v) {
  std::size_t e = Rec(IText::Name, "SetStr", {JournalText(v)});
  if (!OwnerDocument() || Injected(e, IText::Name, "SetStr") != FailMode::Pass) return;
  text_->Lines.clear();
  // "a\nb" gives two lines and "a\n" gives "a" and an empty one. An empty string still gives one
  // line, because the push comes before the test that ends the loop.
  for (std::size_t at = 0;;) {
    std::size_t nl = v.find(L'\n', at);
    // Without a further newline the length is npos, which substr reads as "up to the end"; `at` is
    // at most the size of v, where substr still yields an empty string.
    text_->Lines.push_back({TextData::Item{v.substr(at, nl == std::wstring::npos ? nl : nl - at), 0}});
    if (nl == std::wstring::npos) break;
    at = nl + 1;
  }
  store_->Touch();
}

// ------------------------------------------------------------- file block
//
// "SPEC": the comment, then the descriptions (library, style, name) with
// their committed objects: section, attribute type, geometry flag and the
// document-local numbers of the geometry, the columns (type, block, number,
// lines of items with their heights) and the attached documents (path, flag).

// A description's name that names a file inside the document's folder is
// stored relative to it, marked "./" so that it is told from a plain name.
void SpcStoreObject::Write(Writer& w) const {
  // Read takes the fields back in exactly this order, so a field added or moved here has to change
  // there too.
  const std::filesystem::path folder = doc_ ? doc_->Folder() : std::filesystem::path();
  w.Text(comment_);
  w.U32(static_cast<std::uint32_t>(descriptions_.size()));
  for (const auto& d : descriptions_) {
    w.Text(d->Library);
    w.I32(d->Style);
    const std::wstring stored = StoredFile(d->Name, folder);
    w.Text(stored == d->Name ? stored : L"./" + stored);
    std::uint32_t n = 0;
    // Adds 1 for each committed object. The count must follow the same condition as the loop
    // below, or the reader would take the next description's bytes for an object.
    for (const auto& o : d->Objects) n += o->Committed;
    w.U32(n);
    for (const auto& o : d->Objects) {
      if (!o->Committed) continue;
      w.I32(o->Section);
      w.U64(o->AttributeType);
      w.Bool(o->GeometryFlag);
      w.U32(static_cast<std::uint32_t>(o->Geometry.size()));
      for (std::uint32_t local : o->Geometry) w.U32(local);
      w.U32(static_cast<std::uint32_t>(o->Columns.size()));
      for (const auto& [key, text] : o->Columns) {
        for (int k : key) w.I32(k);
        w.U32(static_cast<std::uint32_t>(text->Lines.size()));
        for (const auto& line : text->Lines) {
          w.U32(static_cast<std::uint32_t>(line.size()));
          for (const auto& item : line) {
            w.Text(item.Str);
            w.F64(item.Height);
          }
        }
      }
      w.U32(static_cast<std::uint32_t>(o->Attached.size()));
      for (const auto& [path, flag] : o->Attached) {
        // Needs no "./" mark, unlike the name above: an attached entry is always a path, so Read
        // passes each one through LoadedFile.
        w.Text(StoredFile(path, doc_ ? doc_->Folder() : std::filesystem::path()));
        w.I32(flag);
      }
    }
  }
}

void SpcStoreObject::Read(Reader& r) {
  comment_ = r.Text();
  std::uint32_t nd = r.Count(16, "specification descriptions");
  for (std::uint32_t i = 0; i < nd; ++i) {
    auto d = std::make_shared<SpcDescriptionData>();
    d->Library = r.Text();
    d->Style = r.I32();
    d->Name = r.Text();
    // Only a marked name is resolved against the folder; a plain name stays as it was stored.
    if (d->Name.rfind(L"./", 0) == 0) d->Name = LoadedFile(d->Name, doc_ ? doc_->Folder() : std::filesystem::path());
    // The same conditions as in Add, so a loaded store keeps the rules that Find relies on.
    if (d->Library.empty() || d->Style < 1) r.Fail("a specification description without a style library or style");
    // Compares with the descriptions already taken over; the current one joins them only after its
    // objects are read.
    for (const auto& o : descriptions_)
      if (o->Library == d->Library && o->Style == d->Style) r.Fail("a specification description appears twice");
    std::uint32_t no = r.Count(25, "specification objects");
    for (std::uint32_t j = 0; j < no; ++j) {
      auto o = std::make_shared<SpcObjectData>();
      o->Section = r.I32();
      if (!KnownSection(o->Section)) r.Fail("a specification object of section " + std::to_string(o->Section));
      o->AttributeType = r.U64();
      o->GeometryFlag = r.Bool();
      std::uint32_t ng = r.Count(4, "geometry objects");
      for (std::uint32_t k = 0; k < ng; ++k) {
        std::uint32_t local = r.U32();
        if (local == 0) r.Fail("geometry object number 0");
        o->Geometry.push_back(local);
      }
      std::uint32_t nc = r.Count(16, "specification columns");
      for (std::uint32_t k = 0; k < nc; ++k) {
        std::array<int, 3> key{};
        for (int& v : key) v = r.I32();
        // Checked before the key enters the map, together with the test for repeats: a second
        // entry under the same key would otherwise replace the first one's text.
        if (!KnownColumn(key[0], key[1], key[2])) r.Fail("an unknown specification column");
        if (o->Columns.count(key)) r.Fail("a specification column appears twice");
        auto text = std::make_shared<TextData>();
        std::uint32_t nl = r.Count(4, "text lines");
        for (std::uint32_t l = 0; l < nl; ++l) {
          std::uint32_t ni = r.Count(12, "text items");
          auto& line = text->Lines.emplace_back();
          for (std::uint32_t m = 0; m < ni; ++m) {
            std::wstring s = r.Text();
            line.push_back(TextData::Item{std::move(s), r.Coordinate("a text height")});
          }
        }
        o->Columns[key] = std::move(text);
      }
      std::uint32_t na = r.Count(8, "attached documents");
      for (std::uint32_t k = 0; k < na; ++k) {
        // Read in a statement of its own because the path precedes the flag in the file, and C++
        // does not fix the order in which the arguments of a call are evaluated.
        std::wstring path = r.Text();
        if (path.empty()) r.Fail("an attached document without a path");
        o->Attached.emplace_back(LoadedFile(path, doc_ ? doc_->Folder() : std::filesystem::path()), r.I32());
      }
      // The file holds committed objects only, so the mark itself is not stored. Without setting
      // it here the next save would leave the object out.
      o->Committed = true;
      d->Objects.push_back(std::move(o));
    }
    descriptions_.push_back(std::move(d));
  }
  // Bytes left over mean that the block does not have the layout expected here, so it is rejected
  // instead of being read in part.
  if (r.Left()) r.Fail("the specification block holds more than its descriptions");
}

// ----------------------------------------------------------- the document

SpcStoreObject& DocumentObject::Specification() {
  // Made on first use and kept, so every caller gets the same store.
  if (!specification_) specification_ = Make<SpcStoreObject>(HostPtr(), this);
  return *specification_;
}

void* DocumentObject::QuerySpecification(IID id) {
  if (id != ISpecificationDescriptions::Iid && id != ISpecificationDocument::Iid) return nullptr;
  // Tested before Specification() is called, so a refused query does not create a store.
  if (closed_ || (id == ISpecificationDocument::Iid && type_ != zrDocumentSpecification)) return nullptr;
  return Specification().QueryInterface(id);
}

void DocumentObject::DetachSpecification() {
  // Leaves a document without a store alone; nothing is created just to be cut off.
  if (specification_) specification_->Cut();
}

void DocumentObject::WriteSpecification(Writer& w) {
  if (!specification_ || !specification_->Any()) return;
  // Begin and End enclose the block: End needs the position that Begin returned, so everything
  // belonging to the block has to be written between them.
  std::size_t at = w.Begin(Tag("SPEC"));
  specification_->Write(w);
  w.End(at);
}

void DocumentObject::ReadSpecification(Reader& r) {
  // The flag is tested rather than the pointer, because a store may already exist from a query
  // without any block having been read.
  if (specification_ && specification_->ReadDone) r.Fail("a second specification block");
  Specification().Read(r);
  specification_->ReadDone = true;
}

}  // namespace zrapi::detail

// ------------------------------------------------------------------ exports

namespace zrapi {

namespace {

using detail::SpcObjectData;

// The default covers the last known section. No other value gets here from the exports, since
// Listed picks objects by the known sections.
const wchar_t* SectionName(int section) {
  switch (section) {
    case zrSSectionDocumentation: return L"Документация";
    case zrSSectionAssembly: return L"Сборочные единицы";
    case zrSSectionDetails: return L"Детали";
    default: return L"Стандартные изделия";
  }
}

// The committed objects of the document by section, in the order listed;
// `folder` becomes the document's own folder (empty for a document never
// saved).
std::vector<const SpcObjectData*> Listed(IZrUnknown* document, std::wstring* comment,
                                         std::filesystem::path* folder = nullptr) {
  std::vector<const SpcObjectData*> r;
  auto* doc = detail::NativeAs<detail::DocumentObject>(document);
  // HasSpecification is asked first because Specification() would create a store, and an export
  // should not change the document.
  if (!doc || doc->Closed() || !doc->HasSpecification()) return r;
  const detail::SpcStoreObject& store = doc->Specification();
  if (comment) *comment = store.comment_;
  if (folder && !doc->Path().empty()) *folder = doc->Path().parent_path();
  // The outer loop sets the order: sections as kSpcSections lists them, and within a section the
  // descriptions and their objects in stored order. The pointers belong to the store, so the
  // result must be used before the document changes.
  for (int section : detail::kSpcSections)
    for (const auto& d : store.descriptions_)
      for (const auto& o : d->Objects)
        if (o->Committed && o->Section == section) r.push_back(o.get());
  return r;
}

// An attached file as the exports write it: relative to the specification's
// own folder when it lies inside it, so that the exports stay right when
// the folder is moved with its files; as attached otherwise.
std::wstring Exported(const std::wstring& path, const std::filesystem::path& folder) {
  if (folder.empty()) return path;
  const std::filesystem::path p = WideToPath(path);
  if (!p.is_absolute()) return path;
  // Purely a comparison of path text, without touching the disk: for the folder /p/doc,
  // "/p/doc/a/b" becomes "a/b".
  const std::filesystem::path rel = p.lexically_normal().lexically_relative(folder.lexically_normal());
  // An empty result means that no relative path exists, as between two drives; a leading ".."
  // means that the file lies outside the folder. For /p/doc, "/p/x" gives "../x", so the attached
  // path is kept.
  if (rel.empty() || *rel.begin() == "..") return path;
  return PathToWide(rel);
}

std::wstring Files(const SpcObjectData& o, const wchar_t* between, const std::filesystem::path& folder) {
  std::wstring r;
  for (const auto& [path, flag] : o.Attached) {
    // The separator goes before every entry but the first, so one file stands alone and no files
    // give an empty field.
    if (!r.empty()) r += between;
    r += Exported(path, folder);
  }
  return r;
}

// A CSV field, quoted when it holds the separator, a quote or a line break.
std::string CsvField(const std::wstring& v) {
  std::string s = ToUtf8(v);
  // Searching the UTF-8 bytes is enough, since these characters are ASCII and never occur inside a
  // multi-byte character.
  if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    // An inner quote is doubled: a;"b" becomes "a;""b""".
    if (c == '"') q += '"';
    q += c;
  }
  return q += '"';
}

}  // namespace

std::string SpecificationText(IZrUnknown* document) {
  std::wstring comment;
  std::filesystem::path folder;
  std::vector<const SpcObjectData*> objects = Listed(document, &comment, &folder);
  std::wstring t;
  if (!comment.empty()) t += comment + L"\n";
  // 0 stands for "no section yet", so the first heading gets no blank line before it. Listed
  // returns the objects grouped by section, so each heading appears once.
  int section = 0;
  for (const SpcObjectData* o : objects) {
    if (o->Section != section) {
      // a blank line between sections
      if (section) t += L"\n";
      section = o->Section;
      t += std::wstring(SectionName(section)) + L"\n";
    }
    t += o->Column(zrSColumnPosition) + L"\t" + o->Column(zrSColumnMark) + L"\t" + o->Column(zrSColumnName) + L"\t" +
         o->Column(zrSColumnCount) + L"\t" + o->Column(zrSColumnNote) + L"\n";
    // Each attached file follows its object on a line of its own, indented by a tab.
    for (const auto& [path, flag] : o->Attached) t += L"\t" + Exported(path, folder) + L"\n";
  }
  return ToUtf8(t);
}

std::string SpecificationCsv(IZrUnknown* document) {
  std::filesystem::path folder;
  // The comment is not asked for: the table holds a heading row and objects only.
  std::vector<const SpcObjectData*> objects = Listed(document, nullptr, &folder);
  std::string t = "Раздел;Позиция;Обозначение;Наименование;Количество;Примечание;Файлы\r\n";
  for (const SpcObjectData* o : objects) {
    t += CsvField(SectionName(o->Section));
    // This order must match the heading row: the section, these five columns and the files make
    // its seven fields. A column never created gives an empty field, so the later ones stay in
    // place.
    for (int column : {zrSColumnPosition, zrSColumnMark, zrSColumnName, zrSColumnCount, zrSColumnNote}) {
      t += ';';
      t += CsvField(o->Column(column));
    }
    t += ';';
    // All files share the last field, joined by "|", which does not clash with the ";" between
    // fields; the joined text is quoted as a whole where needed.
    t += CsvField(Files(*o, L"|", folder));
    t += "\r\n";
  }
  return t;
}

}  // namespace zrapi
