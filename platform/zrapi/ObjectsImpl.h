// Private to the headless host: what the classes of its objects share: their
// names, declared ahead, and the handling of paths.
#pragma once

#include <filesystem>
#include <string>

#include "platform/zrapi/HostState.h"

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

}  // namespace zrapi::detail
