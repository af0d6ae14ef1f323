// Private to the headless host: references between the objects of a part
// in the document file (Replay3D.cpp writes and resolves them).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/p7k/PkName.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/Model.h"

namespace zrapi::detail {

class DocumentObject;

class BodyObject;
class FaceObject;

/// The kinds of a reference to a face of a body: by the face's index in the
/// body's solid (files written before faces were kept by name), and by the
/// face's kernel name, which follows the reference's fixed fields. The
/// name says which feature made the face (its main name) and from what.
constexpr std::uint8_t kFaceByIndex = 1, kFaceByName = 6;
/// A kernel name: the count of its simple names, each, the copy index.
void WriteName(Writer& w, const PkName& n);
PkName ReadName(Reader& r);
/// The kind a reference to `f` is written as.
std::uint8_t FaceRefKind(const FaceObject& f);
/// The name of a face reference of kind `kind`, read after its fixed
/// fields: empty for a face by index; fails for an empty one.
PkName ReadFaceName(Reader& r, std::uint8_t kind);
/// The face of `body` a reference names: by `name`, or by `index` when the
/// name is empty; null for no body or an index too far past the solid.
FaceObject* ReferredFace(BodyObject* body, const PkName& name, std::uint32_t index);

/// A reference read from the file: where it points, and where it goes.
struct HostPending {
  std::uint8_t Kind = 3;  ///< 0 an object, 1 a face by index, 2 an edge of a body, 3 none, 6 a face by name
  std::uint32_t Local = 0, Index = 0;
  PkName Name;  ///< of a face by name
  std::function<void(IModelObject*)> Set;
};

/// A reference to an object of `doc` (9 bytes, and a face's name): kind,
/// number, index. None for an object of another document or one the file
/// does not keep.
void WriteRef(Writer& w, const DocumentObject& doc, IZrUnknown* o);
/// Reads a reference; `set` gets its object once every object is read.
void ReadRef(Reader& r, std::vector<HostPending>& pending, std::function<void(IModelObject*)> set);
void WriteList(Writer& w, const DocumentObject& doc, const TVOfMO& list);
void ReadList(Reader& r, std::vector<HostPending>& pending, TVOfMO& list);
/// Values kept by name: a count, then each name as text and the number.
void WriteNamedNumbers(Writer& w, const std::map<std::string, double>& values);
/// Gives every reference read so far its object; fails for one that names
/// no object of `doc`.
void ResolveReferences(DocumentObject& doc, std::vector<HostPending>& pending, Reader& r);
/// The "MATE" block of a 3D document with mates (nothing without mates):
/// per mate its type, fixing, direction, value, name, exclusion, the two
/// objects it ties, and the expression and note of its distance variable.
void WriteMates(DocumentObject& doc, Writer& w);
/// Reads the "MATE" block once the parts and their objects are in place.
void ReadMates(DocumentObject& doc, Reader& r);
/// The name of a value kept by name: a plain word of Latin letters and
/// digits; fails for another.
std::string ReadValueName(Reader& r);

}  // namespace zrapi::detail
