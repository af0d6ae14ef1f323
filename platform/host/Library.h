// An application library loaded into the host program: the shared object,
// its entry and exit functions.
#pragma once

#include <filesystem>
#include <string>

#include "platform/zrapi/LibraryEntry.h"
#include "platform/zrapi/Operations.h"

namespace zrhost {

/// A library loaded with the dynamic loader. Unloaded by `Close` or on
/// destruction.
class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  /// Loads the library file `path` and finds its entry and exit functions.
  /// False, with `error` saying why, when the file cannot be loaded or has
  /// no entry function; nothing stays loaded then. A missing exit function
  /// is allowed.
  bool Load(const std::filesystem::path& path, std::string& error);
  /// The library's full path, as loaded.
  const std::filesystem::path& Path() const { return path_; }
  zrapi::LoadZelmarLibraryFn Entry() const { return entry_; }
  zrapi::UnloadZelmarLibraryFn Exit() const { return exit_; }
  /// The library's registrator function; null when it exports none.
  zrapi::GetRegistratorFn Registrator() const { return registrator_; }
  bool IsLoaded() const { return handle_ != nullptr; }
  void Close();

 private:
  void* handle_ = nullptr;
  std::filesystem::path path_;
  zrapi::LoadZelmarLibraryFn entry_ = nullptr;
  zrapi::UnloadZelmarLibraryFn exit_ = nullptr;
  zrapi::GetRegistratorFn registrator_ = nullptr;
};

}  // namespace zrhost
