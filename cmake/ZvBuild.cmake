# Shared build logic: compiler flags, ccache, and the helpers every subsystem,
# test, benchmark and fuzz target is declared with.

find_program(ZV_CCACHE ccache)
if(ZV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZV_CCACHE})
endif()

# Geometry results are expected without fused multiply-add.
add_compile_options(-ffp-contract=off -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-class-memaccess)
endif()
# CI builds with warnings as errors, so that the build stays free of them.
option(ZV_WERROR "Treat compiler warnings as errors" OFF)
if(ZV_WERROR)
  add_compile_options(-Werror)
endif()

# The AddressSanitizer + UndefinedBehaviorSanitizer build made by clang also
# builds the fuzz targets: its code is compiled for libFuzzer as the fuzz
# build's is (-fsanitize=fuzzer-no-link, whose coverage hooks the test
# programs, linked without libFuzzer, take from the sanitizer runtime), so
# that one sanitized build of the library serves the tests and the fuzzers.
# ZV_FUZZ alone builds the fuzz targets without the tests.
set(ZV_FUZZ_TARGETS OFF)
if(ZV_FUZZ OR (ZV_SANITIZE STREQUAL "address;undefined" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
  set(ZV_FUZZ_TARGETS ON)
endif()

if(ZV_SANITIZE AND NOT ZV_FUZZ_TARGETS)
  string(REPLACE ";" "," _zv_san "${ZV_SANITIZE}")
  add_compile_options(-fsanitize=${_zv_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_zv_san})
  # Line tables only: the reports still name each frame's file and line, and
  # the sanitized test programs (each linking the static libraries whole) take
  # a fraction of the disk full debug information would.
  add_compile_options(-g1)
  # The sanitizers' own checks are the point of these builds: the code under
  # them is optimised as they advise (-O1), which builds in a third less time
  # than -O2 and keeps the stacks they print whole.
  add_compile_options(-O1)
endif()
# Leak-checked builds: code that makes OpenCASCADE's one-time tables (never
# freed) hides them from the leak checker (sanitizer/lsan_interface.h).
if(ZV_SANITIZE MATCHES "address" OR ZV_FUZZ)
  add_compile_definitions(ZV_LEAK_CHECKED)
endif()
# The suppressions of the sanitizer builds (reports from OpenCASCADE that are
# not ours), handed to every test and to every program the build runs.
set(ZV_SANITIZER_ENV "")
if(ZV_SANITIZE MATCHES "address")
  set(ZV_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitizers/lsan.supp:print_suppressions=0")
elseif(ZV_SANITIZE MATCHES "thread")
  set(ZV_SANITIZER_ENV "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitizers/tsan.supp:print_suppressions=0")
endif()
if(ZV_FUZZ_TARGETS)
  # Undefined behaviour stops a fuzzer as a crash does: a finding is never
  # printed and passed over.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Line tables only and light optimisation, as in the sanitizer builds: the
  # fuzzers run for a bounded time, and the tree builds in half the time.
  add_compile_options(-O1 -g1)
endif()

# A test program's own code is checks and fixtures, not the geometry it
# tests: compiled with light optimisation it builds in about two thirds of
# the time (the library it links keeps the build's own), and under the
# sanitizers, whose instrumentation of the checks' expanded code is the
# costliest part of those builds, without any (a third of the time or less).
# Without the sanitizers gcc builds a test object fastest at -Og (a sixth
# less time than at -O1; unoptimised, longer than at either); clang takes
# -Og for -O1.
if(ZV_SANITIZE)
  set(ZV_TEST_OPTIMISE -O0)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ZV_TEST_OPTIMISE -Og)
else()
  set(ZV_TEST_OPTIMISE -O1)
endif()

# assert() guards our invariants. The builds the tests run keep it in their
# optimised code (ZV_ASSERTS, on by default); the main job builds without it.
option(ZV_ASSERTS "Keep assert() in optimised builds" ON)
if(ZV_ASSERTS)
  foreach(lang C CXX)
    foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
      string(REGEX REPLACE "(^| )-DNDEBUG( |$)" " " CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

find_package(Threads REQUIRED)

# OpenGL and GLU, painted offscreen through OSMesa. Every program that paints
# links OSMesa ahead of GLU, so that each GL entry point (those GLU and the
# library call included) resolves to OSMesa's and not to a GL dispatch
# library that would route the calls to no context.
find_path(ZV_OSMESA_INCLUDE_DIR GL/osmesa.h REQUIRED)
find_library(ZV_OSMESA_LIBRARY OSMesa REQUIRED)
find_library(ZV_GLU_LIBRARY GLU REQUIRED)
add_library(zvOffscreenGL INTERFACE)
target_include_directories(zvOffscreenGL INTERFACE ${ZV_OSMESA_INCLUDE_DIR})
target_link_libraries(zvOffscreenGL INTERFACE
  "-Wl,--push-state,--no-as-needed" ${ZV_OSMESA_LIBRARY} ${ZV_GLU_LIBRARY} "-Wl,--pop-state")
set(ZV_ROOT ${CMAKE_SOURCE_DIR})
# The real sheet parts shared beside the repository (test data, never copied
# in): the cache variable, else the environment, else ../shared/parts.
set(ZV_SHARED_PARTS_DIR "" CACHE PATH "The folder of the shared real sheet parts (default: ../shared/parts beside the repository)")
set(_zv_shared_parts "${ZV_SHARED_PARTS_DIR}")
if(NOT _zv_shared_parts)
  set(_zv_shared_parts "$ENV{ZV_SHARED_PARTS}")
endif()
if(NOT _zv_shared_parts)
  get_filename_component(_zv_shared_parts ${ZV_ROOT}/../shared/parts ABSOLUTE)
endif()
set(ZV_SHARED_PARTS_PATH ${_zv_shared_parts})
file(WRITE ${CMAKE_BINARY_DIR}/zv-shared-parts.txt "${ZV_SHARED_PARTS_PATH}\n")  # read by scripts/test.sh

# zv_library(<name> [SHARED|OBJECT|INTERFACE] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One subsystem: a static, position-independent library. Includes name the
# folder from zoverorado/Source, or from the repository root for VizIdav/ and
# platform/. An OBJECT library is a layer of its own whose objects go into
# the one library that links it (only that one may).
function(zv_library name)
  cmake_parse_arguments(A "SHARED;INTERFACE;OBJECT" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ZV_ROOT}/zoverorado/Source ${ZV_ROOT})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  elseif(A_OBJECT)
    add_library(${name} OBJECT ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${ZV_ROOT}/zoverorado/Source ${ZV_ROOT})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  file(RELATIVE_PATH folder ${ZV_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ZV_UNITY AND folder MATCHES "^(VizIdav|zoverorado|platform)(/|$)")
    # Once the folder has declared everything (sources added to the target
    # later included); a deferred call reads its arguments when it runs.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _zv_unity [[${name}]])")
  endif()
endfunction()

# The library's objects are compiled in batches (a unity build): each batch
# is one source file of the build that includes several of a target's
# sources, so that the headers they share are parsed once. Which sources
# share a batch is planned in cmake/ZvUnity.txt (scripts/unity-plan.py
# writes it): sources whose file-local names (anonymous namespaces, statics,
# macros, using-directives) could meet in one batch are kept apart, so that
# each compiles as it does alone; its check (unity-plan.py --check, a test
# of the build) fails when a later change brings such names together. A
# source the plan does not name, or that has compile flags, definitions or
# include folders of its own, is compiled alone.
# CMake's own unity build names the sources by absolute paths, which would
# make every batch, and with it its cache key, differ between clones of the
# tree; these batches name them relative to the top of the tree, through
# the include root every library has (-I<tree>, which the compiler cache
# takes relative to its base folder), so that a batch is the same file in
# every clone and wherever the build lies. A batch is written only when its
# content changes, so that configuring again rebuilds nothing.
# Only the library's targets (VizIdav/, zoverorado/, platform/) are
# batched. That each source still compiles on its own, with only its own
# includes, the test unity.alone checks (scripts/compile-alone.py).
option(ZV_UNITY "Compile the library's sources in batches (unity build)" ON)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/ZvUnity.txt _zv_unity_plan REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ZvUnity.txt)
function(_zv_unity name)
  get_target_property(sources ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  set(ours)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "^\\$<")
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      list(APPEND ours ${path})
    endif()
  endforeach()
  set(n 0)
  set(members)
  set(batches)
  foreach(line IN LISTS _zv_unity_plan)
    if(NOT line MATCHES "^${name}\t(.*)$")
      continue()
    endif()
    string(REPLACE " " ";" planned "${CMAKE_MATCH_1}")
    set(batch)
    foreach(rel IN LISTS planned)
      set(path ${ZV_ROOT}/${rel})
      if(NOT path IN_LIST ours)
        continue()
      endif()
      set(own)
      foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                       GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(value ${path} ${property})
        if(value)
          set(own ${property})
        endif()
      endforeach()
      if(NOT own)
        list(APPEND batch ${rel})
      endif()
    endforeach()
    list(LENGTH batch len)
    if(len LESS 2)
      continue()
    endif()
    math(EXPR n "${n} + 1")
    set(text "// A batch of the target ${name}'s sources compiled as one (cmake/ZvBuild.cmake).\n")
    foreach(rel IN LISTS batch)
      string(APPEND text "#include \"${rel}\"\n")
      list(APPEND members ${ZV_ROOT}/${rel})
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/zv-unity/${name}-${n}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
    list(APPEND batches ${out})
  endforeach()
  if(batches)
    set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${name} PRIVATE ${batches})
    # gcc takes the sources a batch includes for headers, and warns of a
    # class there whose member's type is of that source's own anonymous
    # namespace (compiled alone, the same class raises nothing).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# A test or benchmark program reads the paths it needs (the tree, the
# samples, the real parts, the programs and libraries it runs) at run time
# from <program>.paths beside it (tests/TestPaths.h), never from its
# compile flags: a path in a flag makes every object of the program
# differ between clones of the tree, and the compiler cache would serve a
# fresh clone nothing.
function(_zv_program_paths name)
  if(NOT TARGET zvTestPaths)
    add_library(zvTestPaths STATIC ${ZV_ROOT}/tests/TestPaths.cpp)
    target_include_directories(zvTestPaths PUBLIC ${ZV_ROOT})
  endif()
  target_link_libraries(${name} PRIVATE zvTestPaths)
  zv_test_paths(${name} ZV_SOURCE_DIR "${ZV_ROOT}" ZV_SHARED_PARTS "${ZV_SHARED_PARTS_PATH}")
  file(GENERATE OUTPUT "$<TARGET_FILE:${name}>.paths"
       CONTENT "$<JOIN:$<TARGET_GENEX_EVAL:${name},$<TARGET_PROPERTY:${name},ZV_TEST_PATHS>>,\n>\n")
endfunction()

# zv_test_paths(<program> KEY value ...): paths the program reads through
# tests/TestPaths.h (generator expressions allowed). Nothing where the
# program is not built.
function(zv_test_paths name)
  if(NOT TARGET ${name})
    return()
  endif()
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args key value)
    set_property(TARGET ${name} APPEND PROPERTY ZV_TEST_PATHS "${key}=${value}")
  endwhile()
endfunction()

# The compile flags every test program shares (and its precompiled header
# with them).
function(_zv_test_flags name)
  target_compile_options(${name} PRIVATE ${ZV_TEST_OPTIMISE})
  target_link_options(${name} PRIVATE ${ZV_TEST_LINK_OPTIONS})
  # The tests that skip or scale down under AddressSanitizer know it by the
  # name gcc gives it; clang does not define that name, and gives its own.
  if(ZV_SANITIZE MATCHES "address" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_definitions(${name} PRIVATE __SANITIZE_ADDRESS__=1)
  endif()
endfunction()

# The test programs share one precompiled header of GoogleTest and the
# standard headers they include most: parsing those is a large part of
# compiling a test object (a fifth with gcc, more with clang under the
# sanitizers). It names system headers only, so that the header CMake
# writes, and with it every test object's cache key, is the same in every
# clone of the tree. A small program of its own makes it, declared at the
# top of the tree (no folder's own definitions) and compiled as the test
# programs are (an executable, with their flags), so that the compilers
# accept it for theirs; the ThreadSanitizer build, which builds only some
# programs, builds it with them.
# The compiler cache stores objects that use it only with the sloppiness
# set below: the header's own macros and times, and its files' times (it is
# made just before the objects that read it); the objects still miss when
# its content changes. It takes their headers from the compiler's dependency
# lists, never running the preprocessor alone: clang's preprocessor would
# look for the files the header was made from, in the clone that made it.
option(ZV_TEST_PCH "Compile the test programs with a precompiled header" ON)
set(ZV_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <fstream> <functional> <map> <memory> <numbers> <set>
  <sstream> <stdexcept> <string> <thread> <utility> <vector>)
set(ZV_TEST_LAUNCHER "")
if(ZV_TEST_PCH AND ZV_CCACHE AND CMAKE_CXX_COMPILER_LAUNCHER STREQUAL ZV_CCACHE)
  set(ZV_TEST_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_DEPEND=1 ${ZV_CCACHE})
endif()
# The test programs link with lld where it is installed: a sanitized test
# program, which links the static libraries whole, links in a quarter of
# the processor time the default linker takes.
option(ZV_TEST_LLD "Link the test programs with lld where it is installed" ON)
set(ZV_TEST_LINK_OPTIONS "")
if(ZV_TEST_LLD)
  find_program(ZV_LLD NAMES ld.lld)
  if(ZV_LLD)
    set(ZV_TEST_LINK_OPTIONS -fuse-ld=lld)
  endif()
endif()
# clang is handed the header and its precompiled form by options the
# compiler cache takes as they are: CMake's absolute paths there would make
# every key differ between clones. Ninja runs each command in the top of the
# build, where the header is (the program is declared at the top, below).
if(ZV_TEST_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_GENERATOR MATCHES "Ninja")
  set(_zv_pch CMakeFiles/zvTestPch.dir/cmake_pch.hxx)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -Xclang -include -Xclang ${_zv_pch} -x c++-header)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang ${_zv_pch}.pch -Xclang -include -Xclang ${_zv_pch})
endif()
function(_zv_test_pch)
  find_package(GTest REQUIRED)
  add_executable(zvTestPch ${ZV_ROOT}/tests/TestPch.cpp)
  _zv_test_flags(zvTestPch)
  target_link_libraries(zvTestPch PRIVATE GTest::gmock)
  target_precompile_headers(zvTestPch PRIVATE ${ZV_TEST_PCH_HEADERS})
  # clang records its inputs' times in the header unless told not to, and
  # the absolute paths of the files it was made from, which it reads again
  # when the header is used: one the cache brought was made in another
  # clone, which may be gone, so the header carries its files' content.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(zvTestPch PRIVATE "SHELL:-Xclang -fno-pch-timestamp" "SHELL:-Xclang -fmodules-embed-all-files")
  endif()
  if(ZV_TEST_LAUNCHER)
    set_target_properties(zvTestPch PROPERTIES CXX_COMPILER_LAUNCHER "${ZV_TEST_LAUNCHER}")
  endif()
endfunction()

# zv_test(<name> SOURCES ... DEPS ... [LABELS label] [THREADED filter]
# [EACH]): one GoogleTest program, registered with CTest one suite a test
# (see cmake/ZvTestGroups.cmake, run after the program links): one process
# runs a suite's tests; EACH registers each test on its own (programs whose
# tests take minutes, so that they spread over the processors). Its tests are labelled with the program's name unless a
# label is given. The tests THREADED names (a GoogleTest filter: "*" for
# all, "Suite.*:Other.Test") start worker threads: they are labelled
# "threaded" instead, and the ThreadSanitizer build runs them (the target
# zv_threaded_tests builds every program that has some). A suite whose
# tests were all skipped counts as skipped (tests/TestMain.cpp).
function(zv_test name)
  cmake_parse_arguments(A "EACH" "THREADED" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ZV_BUILD_TESTS OR ZV_FUZZ)
    return()
  endif()
  find_package(GTest REQUIRED)
  if(NOT TARGET zvTestMain)
    add_library(zvTestMain STATIC ${ZV_ROOT}/tests/TestMain.cpp)
    target_link_libraries(zvTestMain PUBLIC GTest::gtest)
  endif()
  add_executable(${name} ${A_SOURCES})
  _zv_test_flags(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock zvTestMain)
  if(TARGET zvTestPch)
    target_precompile_headers(${name} REUSE_FROM zvTestPch)
    if(ZV_TEST_LAUNCHER)
      set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${ZV_TEST_LAUNCHER}")
    endif()
  endif()
  _zv_program_paths(${name})
  zv_test_paths(${name} ZV_TEST_DATA "${CMAKE_CURRENT_SOURCE_DIR}/data")
  # Each program's tests carry its name as their label (ctest -L p7kTests).
  if(NOT A_LABELS)
    set(A_LABELS ${name})
  endif()
  if(A_THREADED)
    set_property(GLOBAL APPEND PROPERTY ZV_THREADED_TESTS ${name})
  endif()
  set(groups "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DEXE=$<TARGET_FILE:${name}>" "-DOUT=${groups}"
            "-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}" "-DLABELS=${A_LABELS}"
            "-DTHREADED=${A_THREADED}" "-DENV=${ZV_SANITIZER_ENV}" "-DEACH=${A_EACH}"
            -P ${ZV_ROOT}/cmake/ZvTestGroups.cmake
    VERBATIM)
  # A program not built (the ThreadSanitizer build builds only the threaded
  # ones) has no tests to register.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${include}" "if(EXISTS [==[${groups}]==])\n  include([==[${groups}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# The programs with threaded tests, for the ThreadSanitizer build to build
# alone (call once every test is declared).
function(zv_threaded_tests_finish)
  get_property(programs GLOBAL PROPERTY ZV_THREADED_TESTS)
  if(programs)
    add_custom_target(zv_threaded_tests DEPENDS ${programs})
  endif()
endfunction()

# zv_bench(<name> SOURCES ... DEPS ...): one Google Benchmark program.
function(zv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ZV_BUILD_BENCH OR ZV_FUZZ)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  _zv_program_paths(${name})
endfunction()

# zv_fuzz(<name> SOURCES ... DEPS ...): a libFuzzer target. Built only in a
# clang build for fuzzing (ZV_FUZZ_TARGETS: the fuzz build, or the
# AddressSanitizer build made by clang); the fuzz tests run them there.
function(zv_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ZV_FUZZ_TARGETS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${ZV_TEST_LINK_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_property(GLOBAL APPEND PROPERTY ZV_FUZZERS ${name})
endfunction()

function(zv_fuzz_finish)
  get_property(fuzzers GLOBAL PROPERTY ZV_FUZZERS)
  add_custom_target(zv_fuzzers DEPENDS ${fuzzers})
  string(REPLACE ";" "\n" text "${fuzzers}")
  # Written only where it changes: the fuzz tests may be reading it while the
  # build is configured again (CI's address leg beside its tests leg).
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n" @ONLY)
endfunction()

if(ZV_TEST_PCH AND ZV_BUILD_TESTS AND NOT ZV_FUZZ)
  _zv_test_pch()
endif()

# The target graph the layering check reads.
include(${CMAKE_CURRENT_LIST_DIR}/ZvLayers.cmake)
