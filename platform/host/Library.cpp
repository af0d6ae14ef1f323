// Loading an application library.
#include "platform/host/Library.h"

#include <dlfcn.h>

namespace zrhost {

// Opens a shared object and keeps its handle beside the function pointers looked up in it; those
// pointers hold only until Close, which the destructor and each new Load run.
LoadedLibrary::~LoadedLibrary() { Close(); }

bool LoadedLibrary::Load(const std::filesystem::path& path, std::string& error) {
  Close();
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  if (ec) full = std::filesystem::absolute(path);
  if (!std::filesystem::is_regular_file(full, ec)) {
    error = full.string() + ": no such library file";
    return false;
  }
  // Clears an older error, so that the reason read after a failed dlopen cannot stem from an
  // earlier call.
  dlerror();
  void* h = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    error = full.string() + ": cannot be loaded: " + (why ? why : "unknown reason");
    return false;
  }
  auto entry = reinterpret_cast<zrapi::LoadZelmarLibraryFn>(dlsym(h, zrapi::LoadLibraryEntryName));
  if (!entry) {
    dlclose(h);
    error = full.string() + ": the library exports no entry function " + zrapi::LoadLibraryEntryName;
    return false;
  }
  // Members are set only once the entry function is found, so a failed Load leaves the object as
  // empty as Close made it.
  handle_ = h;
  path_ = full;
  entry_ = entry;
  exit_ = reinterpret_cast<zrapi::UnloadZelmarLibraryFn>(dlsym(h, zrapi::UnloadLibraryEntryName));
  registrator_ = reinterpret_cast<zrapi::GetRegistratorFn>(dlsym(h, zrapi::RegistratorEntryName));
  return true;
}

void LoadedLibrary::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
  exit_ = nullptr;
  registrator_ = nullptr;
  path_.clear();
}

}  // namespace zrhost
