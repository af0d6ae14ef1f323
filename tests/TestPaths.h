// Where a test or benchmark program finds the tree, the build's outputs and
// the real sheet parts. The build writes them beside the program
// (<program>.paths, one KEY=value a line) instead of into its objects: an
// object then compiles to the same bytes in every clone of the tree, and the
// compiler cache serves it to a fresh clone.
#pragma once

namespace zvtest {

/// The value of `key` for this program. A program without its file, or
/// without the key, stops naming them: a test must not run on a guess.
const char* Path(const char* key);

/// Whether this program's build gave it `key` (the library's catalogue is
/// written only where its generator is built).
bool HasPath(const char* key);

}  // namespace zvtest

// The tree and the build.
#define ZV_SOURCE_DIR (::zvtest::Path("ZV_SOURCE_DIR"))
#define ZV_BUILD_ROOT (::zvtest::Path("ZV_BUILD_ROOT"))
#define ZV_BUILD_DIR (::zvtest::Path("ZV_BUILD_DIR"))
// The program's own test data (tests/.../data beside its sources).
#define ZV_TEST_DATA (::zvtest::Path("ZV_TEST_DATA"))
// Sheet parts: the generated samples and the real ones beside the tree.
#define ZV_SAMPLE_PARTS (::zvtest::Path("ZV_SAMPLE_PARTS"))
#define ZV_SHARED_PARTS (::zvtest::Path("ZV_SHARED_PARTS"))
// Files and programs the build makes.
#define ZV_CATALOGUE_FILE (::zvtest::Path("ZV_CATALOGUE_FILE"))
#define ZV_LAYERS (::zvtest::Path("ZV_LAYERS"))
#define ZV_GLYPHFONT_TOOL (::zvtest::Path("ZV_GLYPHFONT_TOOL"))
#define ZRHOST_PATH (::zvtest::Path("ZRHOST_PATH"))
#define VIZIDAV_PATH (::zvtest::Path("VIZIDAV_PATH"))
#define ZRTESTLIB_PATH (::zvtest::Path("ZRTESTLIB_PATH"))
#define NOENTRY_PATH (::zvtest::Path("NOENTRY_PATH"))
#define NOREG_PATH (::zvtest::Path("NOREG_PATH"))
#define RENAMELOG_PATH (::zvtest::Path("RENAMELOG_PATH"))
