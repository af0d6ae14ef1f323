// The document file: our own versioned binary format, its writer and its
// reader.
//
// Layout (little-endian):
//   8 bytes   "ZRDOC" 1A 0D 0A
//   u32       format version (1)
//   u32       document type (DocumentTypeEnum)
//   u64       length of the payload
//   u32       CRC-32 of the payload
//   payload   blocks: u32 tag, u64 length, bytes. Readers skip blocks they
//             do not know, so later versions can add blocks.
//     "STMP"  the content stamp of a 3D document's bodies (u64), the first
//             block so that a drawing can read it without the rest
//     "DOCS"  display settings (4 x u8), next object number (u32), toolbar set
//     "PART"  the top part and its subtree (3D documents)
//     "VEXP"  the numbers of the parts' exposed variables (absent when none
//             is exposed)
//     "STOR"  the user-data storages of the document and of its objects
//     "DR2D"  the contents of a 2D document and the attributes (Drawing2D.cpp)
//     "SPEC"  the specification descriptions and their objects (Specification.cpp)
//     "OPTR"  the model tree of operations: each part's user objects, body
//             threads with their take links, body and face properties,
//             specification records and rollback point, then the byte
//             blocks of user parameters (absent from older files)
//     "HFTR"  each part's sketches, construction planes and features
//             (Replay3D.cpp), then the parts' auxiliary objects
//             (Model3DAuxFile.cpp) and the sources of copies of geometry
//             (absent from older files)
//     "MATE"  the mates of a 3D document (Model3DAuxFile.cpp; absent when
//             there are none)
// Texts are u32 byte counts followed by UTF-8; byte blocks are u64 counts
// followed by the bytes. A reference to a face of a body names the body and
// the face's kernel name (kind 6; files written before name its index in the
// solid, kind 1).
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/WholeFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/features/HostFileImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/core/StorageImpl.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/specification/SpecificationImpl.h"

namespace zrapi::detail {

namespace {

constexpr std::uint8_t kMagic[8] = {'Z', 'R', 'D', 'O', 'C', 0x1A, 0x0D, 0x0A};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4;
constexpr int kMaxDepth = 32;
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t(1) << 31;

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  // Eight bytes a step (table k holds the remainder of a byte followed by k
  // zero bytes), then the rest one by one.
  static const auto table = [] {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  auto word = [](const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
  };
  std::uint32_t c = 0xFFFFFFFFu;
  for (; size >= 8; data += 8, size -= 8) {
    const std::uint32_t lo = c ^ word(data), hi = word(data + 4);
    c = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^ table[4][lo >> 24] ^
        table[3][hi & 0xFF] ^ table[2][(hi >> 8) & 0xFF] ^ table[1][(hi >> 16) & 0xFF] ^ table[0][hi >> 24];
  }
  for (; size > 0; ++data, --size) c = table[0][(c ^ *data) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Writer::Text(const std::wstring& w) {
  std::string s = ToUtf8(w);
  U32(static_cast<std::uint32_t>(s.size()));
  buf_.insert(buf_.end(), s.begin(), s.end());
}

void Reader::Fail(const std::string& why) const {
  throw FormatError(what_ + ", offset " + std::to_string(Offset()) + ": " + why);
}

double Reader::Coordinate(const char* what) {
  const std::size_t at = at_;
  const double v = F64();
  if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) {
    at_ = at;  // the failure names where the number starts
    std::ostringstream s;
    s << what << ' ' << v << " is not a finite number within " << kMaxCoordinate << " mm";
    Fail(s.str());
  }
  return v;
}

bool Reader::Bool() {
  std::uint8_t v = U8();
  if (v > 1) Fail("a flag holds " + std::to_string(v) + " where 0 or 1 was expected");
  return v != 0;
}

std::wstring Reader::Text() {
  std::uint32_t n = U32();
  Need(n);
  const std::string_view bytes(reinterpret_cast<const char*>(p_ + at_), n);
  if (!IsUtf8(bytes)) Fail("a text of " + std::to_string(n) + " bytes is not UTF-8");
  std::wstring r = FromUtf8(bytes);
  at_ += n;
  return r;
}

std::vector<std::uint8_t> Reader::Bytes() {
  std::uint64_t n = U64();
  Need(n);
  std::vector<std::uint8_t> r(p_ + at_, p_ + at_ + n);
  at_ += n;
  return r;
}

std::uint32_t Reader::Count(std::size_t minSize, const char* of) {
  std::uint32_t n = U32();
  if (minSize && n > Left() / minSize)
    Fail(std::to_string(n) + " " + of + " announced where at most " + std::to_string(Left() / minSize) + " fit");
  return n;
}

Reader Reader::Sub(std::uint64_t size, const std::string& what) {
  Need(size);
  Reader r(p_ + at_, size, what);
  r.base_ = base_ + at_;
  at_ += size;
  return r;
}

// -------------------------------------------------------------------- writing

namespace {

void WritePlacement(Writer& w, const Placement& p) {
  for (double d : p.Array()) w.F64(d);
}

Placement ReadPlacement(Reader& r) {
  std::vector<double> v(9);
  for (double& d : v) d = r.F64();
  Placement p;
  if (!p.SetArray(v)) r.Fail("a placement has a zero or non-finite direction");
  return p;
}

double ReadFinite(Reader& r, const char* what) {
  double v = r.F64();
  if (!std::isfinite(v)) r.Fail(std::string(what) + " is not a finite number");
  return v;
}

/// The numbers of the exposed variables of `p` and its components.
void ExposedVariables(const PartObject& p, std::vector<std::uint32_t>& out) {
  for (const auto& v : p.Variables())
    if (v->D().Exposed) out.push_back(v->Local());
  for (const auto& c : p.Components()) ExposedVariables(*c, out);
}

}  // namespace

void BodyObject::Write(Writer& w) const {
  w.U32(local_);
  w.Text(committed_.Name);
  w.Bool(committed_.Hidden);
  const ColorData& c = committed_.Color;
  w.I32(c.UseColor);
  w.I32(c.Color);
  for (double d : {c.Ambient, c.Diffuse, c.Specularity, c.Shininess, c.Transparency, c.Emission}) w.F64(d);
  w.Bytes(solid_ ? SolidBytes(*solid_) : std::vector<std::uint8_t>{});
}

Ref<BodyObject> BodyObject::Read(Reader& r, PartObject* part) {
  std::uint32_t local = r.U32();
  Props p;
  p.Name = r.Text();
  p.Hidden = r.Bool();
  p.Color.UseColor = r.I32();
  p.Color.Color = r.I32();
  for (double* d : {&p.Color.Ambient, &p.Color.Diffuse, &p.Color.Specularity, &p.Color.Shininess,
                    &p.Color.Transparency, &p.Color.Emission})
    *d = ReadFinite(r, "an optical value");
  std::vector<std::uint8_t> bytes = r.Bytes();
  PkSolid* solid = nullptr;
  if (!bytes.empty()) {
    try {
      solid = SolidFromBytes(bytes);
    } catch (const FormatError& e) {
      r.Fail(std::string("the solid of a body: ") + e.what());
    }
  }
  Ref<BodyObject> b = Make<BodyObject>(part->HostPtr(), part, solid, true);
  b->SetLocal(local);
  b->SetProps(p);
  return b;
}

void PartObject::Write(Writer& w) const {
  w.U32(local_);
  w.Text(committed_.Name);
  w.Text(committed_.Marking);
  w.F64(committed_.Density);
  w.Bool(committed_.Hidden);
  w.Bool(excluded_);
  WritePlacement(w, committed_.Place);
  w.Text(StoredFile(fileName_, doc_ ? doc_->Folder() : std::filesystem::path()));
  w.Bool(external_);
  w.U32(static_cast<std::uint32_t>(variables_.size()));
  for (const auto& v : variables_) {
    const VariableObject::Data& d = v->D();
    w.U32(v->Local());
    w.Text(d.Name);
    w.F64(d.Value);
    w.Text(d.Expression);
    w.Text(d.Note);
    w.Text(StoredFile(d.LinkDocument, doc_ ? doc_->Folder() : std::filesystem::path()));
    w.Text(d.LinkName);
  }
  w.U32(static_cast<std::uint32_t>(bodies_.size()));
  for (const auto& b : bodies_) b->Write(w);
  w.U32(static_cast<std::uint32_t>(components_.size()));
  for (const auto& c : components_) c->Write(w);
}

void PartObject::Read(Reader& r, int depth) {
  if (depth > kMaxDepth) r.Fail("components nest deeper than " + std::to_string(kMaxDepth));
  local_ = r.U32();
  Props p;
  p.Name = r.Text();
  p.Marking = r.Text();
  p.Density = ReadFinite(r, "the density");
  p.Hidden = r.Bool();
  excluded_ = r.Bool();
  p.Place = ReadPlacement(r);
  SetProps(p);
  std::wstring file = r.Text();
  external_ = r.Bool();
  fileName_.clear();
  if (!file.empty()) {
    // A file name from the document may not lead out of its folder.
    std::filesystem::path f = ResolveInside(doc_->Folder(), file);
    if (!f.empty()) fileName_ = WidePath(f);
  }
  std::uint32_t n = r.Count(4 + 4 + 8 + 4 * 4, "variables");
  for (std::uint32_t i = 0; i < n; ++i) {
    Ref<VariableObject> v = Make<VariableObject>(HostPtr(), this);
    v->SetLocal(r.U32());
    VariableObject::Data& d = v->D();
    d.Name = r.Text();
    d.Value = ReadFinite(r, "a variable's value");
    d.Expression = r.Text();
    d.Note = r.Text();
    d.LinkDocument = LoadedFile(r.Text(), doc_->Folder());
    d.LinkName = r.Text();
    if (d.Name.empty() || FindVariable(d.Name)) r.Fail("a variable's name is empty or taken twice");
    variables_.push_back(v);
  }
  n = r.Count(4 + 4 + 1 + 8 + 48 + 8, "bodies");
  for (std::uint32_t i = 0; i < n; ++i) bodies_.push_back(BodyObject::Read(r, this));
  n = r.Count(64, "components");
  for (std::uint32_t i = 0; i < n; ++i) {
    Ref<PartObject> c = Make<PartObject>(HostPtr(), doc_, this);
    c->Read(r, depth + 1);
    components_.push_back(c);
  }
}

namespace {

/// FNV-1a, 64 bits.
void Mix(std::uint64_t& h, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ULL;
}

template <typename T>
void MixValue(std::uint64_t& h, const T& v) {
  Mix(h, reinterpret_cast<const std::uint8_t*>(&v), sizeof v);
}

/// A body's shape as its topology and vertices give it: the counts of its
/// faces, edges and vertices and each vertex's point. Not its kernel stream,
/// which carries what projecting or measuring the body caches in it.
void MixSolid(const PkSolid& solid, std::uint64_t& h) {
  MixValue(h, static_cast<std::uint64_t>(solid.GetFacesCount()));
  const PkFaceShell* shell = solid.GetShell();
  if (!shell) return;
  MixValue(h, static_cast<std::uint64_t>(shell->GetEdgesCount()));
  RPArray<PkVertex> vertices;
  shell->GetVertices(vertices);
  MixValue(h, static_cast<std::uint64_t>(vertices.Count()));
  for (const PkVertex* v : vertices) {
    const PkCartPoint3D p = v->GetCartPoint();
    MixValue(h, p.x), MixValue(h, p.y), MixValue(h, p.z);
  }
}

void MixBodies(const PartObject& part, std::uint64_t& h) {
  for (const auto& b : part.Bodies()) {
    const PkSolid* solid = b->SolidShape();
    const std::uint8_t present = solid ? 1 : 0;
    Mix(h, &present, 1);
    if (solid) MixSolid(*solid, h);
  }
  for (const auto& c : part.Components()) {
    const std::uint8_t excluded = c->Excluded() ? 1 : 0;
    Mix(h, &excluded, 1);
    if (!c->Excluded()) MixBodies(*c, h);
  }
}

}  // namespace

std::uint64_t DocumentObject::ContentStamp() const {
  if (!top_) return 0;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  MixBodies(*top_, h);
  return h ? h : 1;
}

bool FileContentStamp(const std::filesystem::path& path, std::uint64_t& stamp) {
  // The header, then the first block's tag and length and the stamp.
  constexpr std::size_t kFirst = kHeaderSize + 4 + 8 + 8;
  std::array<std::uint8_t, kFirst> head{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return false;
  if (!std::equal(std::begin(kMagic), std::end(kMagic), head.begin())) return false;
  Reader r(head.data() + kHeaderSize, head.size() - kHeaderSize, path.string());
  try {
    if (r.U32() != Tag("STMP") || r.U64() != 8) return false;
    stamp = r.U64();
  } catch (const FormatError&) {
    return false;
  }
  return stamp != 0;
}

std::vector<std::uint8_t> DocumentObject::WriteBytes() {
  // What the views of the bodies show, before the bodies are set back to
  // what the features replay from.
  const std::uint64_t stamp = ContentStamp();
  // The parts' own features are saved with the bodies as they were before
  // them, and replayed when the file is opened.
  SuspendHostFeatures(*this);
  SwapChangedBodies(*this);
  struct Resume {
    DocumentObject& d;
    ~Resume() {
      SwapChangedBodies(d);
      ResumeHostFeatures(d);
    }
  } resume{*this};
  Writer w;
  std::size_t at = 0;
  if (stamp) {
    at = w.Begin(Tag("STMP"));
    w.U64(stamp);
    w.End(at);
  }
  at = w.Begin(Tag("DOCS"));
  for (bool h : hidden_) w.Bool(h);
  w.U32(nextLocal_);
  w.Text(toolbar_);
  w.End(at);
  if (top_) {
    at = w.Begin(Tag("PART"));
    top_->Write(w);
    w.End(at);
    std::vector<std::uint32_t> exposed;
    ExposedVariables(*top_, exposed);
    if (!exposed.empty()) {
      at = w.Begin(Tag("VEXP"));
      w.U32(static_cast<std::uint32_t>(exposed.size()));
      for (std::uint32_t l : exposed) w.U32(l);
      w.End(at);
    }
  }
  at = w.Begin(Tag("STOR"));
  std::vector<std::pair<std::uint32_t, StoragesObject*>> owners;
  for (const auto& [local, s] : storages_)
    if (local == 0 || ByLocal(local)) owners.emplace_back(local, s.Get());
  w.U32(static_cast<std::uint32_t>(owners.size()));
  for (const auto& [local, s] : owners) {
    w.U32(local);
    w.U32(static_cast<std::uint32_t>(s->List().size()));
    for (const auto& st : s->List()) {
      w.Text(st->StorageName());
      w.U32(static_cast<std::uint32_t>(st->Records().size()));
      for (const StorageRecord& rec : st->Records()) {
        w.Text(rec.Id);
        w.Text(rec.Name);
        w.U8(rec.IsObjects ? 1 : 0);
        if (!rec.IsObjects) {
          w.Bytes(rec.Bytes);
        } else {
          w.U32(static_cast<std::uint32_t>(rec.Objects.size()));
          for (const auto& o : rec.Objects) w.U32(LocalOf(o.Get()));
        }
      }
    }
  }
  w.End(at);
  if (contents2D_ || Is2D(type_)) {
    at = w.Begin(Tag("DR2D"));
    Contents2D().Write(w);
    w.End(at);
  }
  WriteSpecification(w);
  // Model tree of operations.
  at = w.Begin(Tag("OPTR"));
  WriteOperations(*this, w);
  w.End(at);
  // Sketches, construction planes and the parts' own features.
  at = w.Begin(Tag("HFTR"));
  WriteHostFeatures(*this, w);
  w.End(at);
  // End of the model tree of operations.
  WriteMates(*this, w);

  std::vector<std::uint8_t>& payload = w.Data();
  Writer h;
  for (std::uint8_t b : kMagic) h.U8(b);
  h.U32(kFormatVersion);
  h.U32(static_cast<std::uint32_t>(type_));
  h.U64(payload.size());
  h.U32(Crc32(payload.data(), payload.size()));
  std::vector<std::uint8_t>& out = h.Data();
  out.insert(out.end(), payload.begin(), payload.end());
  return std::move(out);
}

bool DocumentObject::WriteFile(const std::filesystem::path& file) {
  const std::filesystem::path path = file;  // `file` may be `path_` itself
  // The new bytes reach the disk before they replace the old file, and the
  // replacement reaches it before the save answers: a crash leaves the old
  // file or the new one, never a part of either.
  // A document that cannot be written whole (a body the kernel stream
  // refuses) is not written at all: the old file stays.
  std::vector<std::uint8_t> bytes;
  // The files it refers to are stored relative to the folder it goes into.
  struct WrittenAt {
    std::filesystem::path& Path;
    std::filesystem::path Was;
    ~WrittenAt() { Path = std::move(Was); }
  } writtenAt{path_, std::exchange(path_, path)};
  try {
    bytes = WriteBytes();
  } catch (const FormatError& e) {
    Host().SetError(errFileWrite, L"cannot write \"" + WidePath(path) + L"\": " + FromUtf8(e.what()));
    return false;
  }
  std::string reason;
  if (!WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason)) {
    Host().SetError(errFileWrite, L"cannot write \"" + WidePath(path) + L"\": " + FromUtf8(reason));
    return false;
  }
  return true;
}

// -------------------------------------------------------------------- reading

namespace {

/// Checks the header of a document file; answers its type and leaves `r` on
/// the payload.
DocumentTypeEnum ReadHeader(Reader& r, std::uint32_t& crc, std::uint64_t& length) {
  if (r.Left() == 0) throw FormatError(r.What() + ": the file is empty");
  for (std::uint8_t b : kMagic)
    if (r.U8() != b) r.Fail("not a document file of this host (wrong signature)");
  std::uint32_t version = r.U32();
  if (version == 0 || version > kFormatVersion)
    r.Fail("format version " + std::to_string(version) + " where 1 to " + std::to_string(kFormatVersion) +
           " can be read");
  std::uint32_t type = r.U32();
  if (DocumentExtension(static_cast<DocumentTypeEnum>(type)).empty())
    r.Fail("unknown document type " + std::to_string(type));
  length = r.U64();
  crc = r.U32();
  if (length != r.Left())
    r.Fail("the payload is " + std::to_string(r.Left()) + " bytes where " + std::to_string(length) +
           " were announced");
  return static_cast<DocumentTypeEnum>(type);
}

void CollectLocals(const PartObject& p, std::set<std::uint32_t>& seen, Reader& r) {
  auto add = [&](std::uint32_t l) {
    if (l == 0 || !seen.insert(l).second) r.Fail("object number " + std::to_string(l) + " is 0 or used twice");
  };
  add(p.Local());
  for (const auto& v : p.Variables()) add(v->Local());
  for (const auto& b : p.Bodies()) add(b->Local());
  for (const auto& c : p.Components()) CollectLocals(*c, seen, r);
}

}  // namespace

DocumentTypeEnum DocumentTypeOf(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  Reader r(bytes.data(), bytes.size(), what);
  std::uint32_t crc;
  std::uint64_t length;
  return ReadHeader(r, crc, length);
}

void DocumentObject::ReadBytes(const std::vector<std::uint8_t>& bytes) {
  std::string what = path_.empty() ? std::string("document") : path_.string();
  Reader r(bytes.data(), bytes.size(), what);
  std::uint32_t crc;
  std::uint64_t length;
  if (ReadHeader(r, crc, length) != type_) r.Fail("the document type changed while reading");
  const std::uint8_t* payload = bytes.data() + kHeaderSize;
  if (Crc32(payload, length) != crc) r.Fail("the checksum does not match: the file is damaged");

  bool haveDocs = false;
  std::uint32_t next = 1;
  std::optional<Reader> operations;  // read once the parts are in place
  std::optional<Reader> hostFeatures;
  std::optional<Reader> exposed;  // read once the parts are in place
  std::optional<Reader> mates;    // read once the parts' objects are in place
  while (r.Left()) {
    std::uint32_t tag = r.U32();
    std::uint64_t len = r.U64();
    Reader b = r.Sub(len, what);
    if (tag == Tag("DOCS")) {
      for (bool& h : hidden_) h = b.Bool();
      next = b.U32();
      toolbar_ = b.Text();
      haveDocs = true;
    } else if (tag == Tag("PART")) {
      if (!Is3D(type_) || top_) b.Fail("a part where none belongs");
      Ref<PartObject> top = Make<PartObject>(HostPtr(), this, nullptr);
      top->Read(b, 0);
      top_ = top;
    } else if (tag == Tag("STOR")) {
      std::uint32_t owners = b.Count(8, "storage owners");
      for (std::uint32_t i = 0; i < owners; ++i) {
        std::uint32_t owner = b.U32();
        if (storages_.count(owner)) b.Fail("storages of object " + std::to_string(owner) + " appear twice");
        StoragesObject* s = Storages(owner, true);
        std::uint32_t count = b.Count(8, "storages");
        for (std::uint32_t k = 0; k < count; ++k) {
          std::wstring name = b.Text();
          if (name.empty() || s->Find(name)) b.Fail("a storage's name is empty or used twice");
          StorageObject* st = s->Make(name);
          std::uint32_t records = b.Count(9, "records");
          for (std::uint32_t j = 0; j < records; ++j) {
            StorageRecord rec;
            rec.Id = b.Text();
            rec.Name = b.Text();
            std::uint8_t kind = b.U8();
            if (kind > 1) b.Fail("a record of kind " + std::to_string(kind) + " where 0 or 1 was expected");
            rec.IsObjects = kind == 1;
            if (!rec.IsObjects) {
              rec.Bytes = b.Bytes();
            } else {
              std::uint32_t n = b.Count(4, "objects");
              for (std::uint32_t m = 0; m < n; ++m) rec.Locals.push_back(b.U32());
              if (rec.Locals.empty()) rec.Objects.clear();
            }
            if (rec.Id.empty()) b.Fail("a record without a key");
            for (const StorageRecord& o : st->Records())
              if (o.Id == rec.Id) b.Fail("a record's key is used twice");
            st->Records().push_back(std::move(rec));
          }
        }
      }
    } else if (tag == Tag("DR2D")) {
      if (contents2D_ && contents2D_->Read2DDone) b.Fail("a second block of 2D contents");
      Contents2D().Read(b);
      contents2D_->Read2DDone = true;
    } else if (tag == Tag("SPEC")) {
      ReadSpecification(b);
    } else if (tag == Tag("OPTR")) {
      if (operations) b.Fail("a second model-tree block");
      operations = b;
    } else if (tag == Tag("HFTR")) {
      if (hostFeatures) b.Fail("a second block of sketches and features");
      hostFeatures = b;
    } else if (tag == Tag("MATE")) {
      if (mates) b.Fail("a second block of mates");
      mates = b;
    } else if (tag == Tag("VEXP")) {
      if (exposed) b.Fail("a second block of exposed variables");
      exposed = b;
    }
    // Blocks of later versions are skipped.
  }
  if (hostFeatures) ReadHostFeatures(*this, *hostFeatures);
  if (mates) ReadMates(*this, *mates);
  if (operations) ReadOperations(*this, *operations);
  if (!haveDocs) r.Fail("the document block is missing");
  if (Is3D(type_) && !top_) r.Fail("the 3D document holds no part");
  if (exposed) {
    std::uint32_t n = exposed->Count(4, "exposed variables");
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t local = exposed->U32();
      auto* v = dynamic_cast<VariableObject*>(ByLocal(local));
      if (!v) exposed->Fail("exposed variable " + std::to_string(local) + " is not a variable of the document");
      v->D().Exposed = true;
    }
  }

  std::set<std::uint32_t> seen;
  if (top_) CollectLocals(*top_, seen, r);
  for (const auto& [owner, s] : storages_)
    if (owner && !seen.count(owner) && !ByLocal(owner))
      r.Fail("storages belong to object " + std::to_string(owner) + ", which is not in the document");
  nextLocal_ = std::max(next, seen.empty() ? 1u : *seen.rbegin() + 1);
  for (const auto& [owner, s] : storages_)
    for (const auto& st : s->List()) st->Resolve();
}

Ref<DocumentObject> LoadDocument(const std::shared_ptr<HostState>& host, const std::filesystem::path& path,
                                 bool visible) {
  std::filesystem::path p = NormalPath(path);
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    host->SetError(errFileNotFound, L"\"" + WidePath(p) + L"\" is a folder, not a file");
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(p, ec)) {
    host->SetError(errFileNotFound, L"file not found: \"" + WidePath(p) + L"\"");
    return nullptr;
  }
  if (PkIsModelFile(p.c_str())) return ImportModel(host, p, visible);
  std::uintmax_t size = std::filesystem::file_size(p, ec);
  if (ec || size > kMaxFileSize) {
    host->SetError(errFileDamaged, L"\"" + WidePath(p) + L"\": cannot be read or is larger than 2 GiB");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(size);
  {
    std::ifstream in(p, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
      host->SetError(errFileDamaged, L"\"" + WidePath(p) + L"\": cannot be read");
      return nullptr;
    }
  }
  try {
    DocumentTypeEnum type = DocumentTypeOf(bytes, p.string());
    Ref<DocumentObject> doc = Make<DocumentObject>(host, type, visible);
    doc->SetPath(p);
    doc->ReadBytes(bytes);
    doc->SetModified(false);
    ReadingEnd(*doc);
    ResumeHostFeatures(*doc);
    doc->SetModified(false);
    return doc;
  } catch (const FormatError& e) {
    host->SetError(errFileDamaged, FromUtf8(e.what()));
    return nullptr;
  }
}

}  // namespace zrapi::detail
