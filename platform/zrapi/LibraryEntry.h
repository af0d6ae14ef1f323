// The functions an application library exports for the host to call, under
// their plain (unmangled) names.
#pragma once

#include "platform/zrapi/Application.h"

namespace zrapi {

/// Name of the entry function: called once after the library is loaded,
/// with the application and the interface the library hands its actions
/// to. Answers true when the library is ready.
inline constexpr const char* LoadLibraryEntryName = "LoadZelmarLibrary";
/// Name of the exit function: called once before the library is unloaded.
inline constexpr const char* UnloadLibraryEntryName = "UnloadZelmarLibrary";

using LoadZelmarLibraryFn = bool (*)(IApplication& application, IZelmarLibraryActions& actions);
using UnloadZelmarLibraryFn = void (*)();

}  // namespace zrapi

/// Declares the library's entry and exit functions, exported unmangled:
///   ZRAPI_LIBRARY_EXPORT bool LoadZelmarLibrary(zrapi::IApplication&,
///                                               zrapi::IZelmarLibraryActions&);
///   ZRAPI_LIBRARY_EXPORT void UnloadZelmarLibrary();
#define ZRAPI_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))
