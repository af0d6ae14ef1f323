// Private to the headless host: what the classes of its objects share: their
// names, declared ahead, and the handling of paths.
#pragma once

#include <filesystem>
#include <string>

#include "platform/zrapi/core/HostState.h"

namespace zrapi::detail {

class Reader;
class Writer;
class PartObject;
class BodyObject;
class VariableObject;
class PartsObject;
class StorageMngObject;
class StoragesObject;
class StorageObject;
class SelectionObject;
class ChooseObject;
class DocumentsObject;
class ProgressBarObject;
class SettingsObject;
class ErrorObject;
class LibraryManagerObject;
class LibrariesObject;
class LibraryObject;
class ServicesObject;
class DictionaryObject;
class ActionsObject;
class TransferObject;
class FaceObject;
class EdgeObject;
class ProcessParamObject;
class ApplicationEventsObject;
class DocumentEventsObject;
class FrameObject;
class TessellationMngObject;
class AttrTypeMngObject;
class Contents2DObject;
class PartAuxObject;

/// A path of the caller made absolute: an absolute path stands; a relative
/// one is taken inside `folder` and must stay inside it. Empty when it would
/// leave the folder or is empty.
std::filesystem::path ResolveInside(const std::filesystem::path& folder, const std::wstring& path);
/// A path as the host keeps it: absolute and lexically normal.
std::filesystem::path NormalPath(const std::filesystem::path& p);
std::filesystem::path PathOf(const std::wstring& w);
std::wstring WidePath(const std::filesystem::path& p);
/// A file a document refers to, as the document stores it: relative to the
/// document's `folder` when it lies inside it, so that the document finds it
/// again when its folder is moved with its files; as given otherwise.
std::wstring StoredFile(const std::wstring& file, const std::filesystem::path& folder);
/// A file as a document stored it, as the host keeps it: a relative one
/// taken inside `folder`; as stored when it cannot be.
std::wstring LoadedFile(const std::wstring& stored, const std::filesystem::path& folder);

}  // namespace zrapi::detail
