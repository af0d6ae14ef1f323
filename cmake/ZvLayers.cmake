# The target graph as the build declares it, for the layering check
# (tools/layering). At the end of the configure step every target of the
# build is written into <build>/zv-layers.txt: its type, the folder it is
# declared in, its sources, and the targets it links PUBLIC (its headers use
# them) and PRIVATE (only its sources do). The check reads nothing else, so a
# new target is covered as soon as it is declared.
#
# Record format, one per line, fields separated by tabs:
#   root <dir>            the repository
#   include <dir>         an include root, relative to the repository
#   scan <dir>            a folder whose files are checked
#   skip <dir>            a folder of the tree whose targets this build leaves
#                         out (zv_layers_skip): its files are not checked
#   target <name> <type> <folder>
#   source <file>         a source of the last target (relative)
#   public <name>         a PUBLIC or INTERFACE link of the last target
#   private <name>        a PRIVATE link of the last target
#   umbrella              the last target gathers the framework (see
#                         zv_umbrella); only the application library, shared
#                         libraries above everything and programs may link it
# Links to anything that is not a target of this build (system libraries,
# imported packages) are left out.

# The folders the check scans, and the include roots zv_library exports.
set(ZV_LAYERS_SCAN zoverorado VizIdav platform tools)
set(ZV_LAYERS_INCLUDE zoverorado/Source .)

# zv_layers_skip(<dir>): a folder whose targets an option of this build leaves
# out (the benchmarks of a sanitizer build, say); its files are not checked.
function(zv_layers_skip dir)
  file(RELATIVE_PATH folder ${ZV_ROOT} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  set_property(GLOBAL APPEND PROPERTY ZV_LAYERS_SKIPPED ${folder})
endfunction()

# zv_umbrella(<target>): marks an interface target that gathers the framework.
function(zv_umbrella name)
  set_property(TARGET ${name} PROPERTY ZV_UMBRELLA ON)
endfunction()

function(_zv_layers_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _zv_layers_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The names of the build's own targets among link items (aliases resolved).
function(_zv_layers_links items out)
  set(names)
  foreach(item IN LISTS items)
    if(item MATCHES "^\\$<LINK_ONLY:")
      continue()  # a PRIVATE link of a static library, passed on for linking only
    endif()
    if(item MATCHES "^\\$<BUILD_INTERFACE:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(TARGET "${item}")
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        list(APPEND names ${item})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(zv_write_layers)
  set(text "# The build's targets for the layering check (cmake/ZvLayers.cmake).\n")
  string(APPEND text "root\t${ZV_ROOT}\n")
  foreach(dir IN LISTS ZV_LAYERS_INCLUDE)
    string(APPEND text "include\t${dir}\n")
  endforeach()
  foreach(dir IN LISTS ZV_LAYERS_SCAN)
    string(APPEND text "scan\t${dir}\n")
  endforeach()
  get_property(skipped GLOBAL PROPERTY ZV_LAYERS_SKIPPED)
  foreach(dir IN LISTS skipped)
    string(APPEND text "skip\t${dir}\n")
  endforeach()
  _zv_layers_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH folder ${ZV_ROOT} ${dir})
    if(folder STREQUAL "")
      set(folder .)
    endif()
    string(APPEND text "target\t${t}\t${type}\t${folder}\n")
    get_property(sources TARGET ${t} PROPERTY SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      # The unity build's batches (cmake/ZvBuild.cmake) are the build's own
      # files: the sources they gather stay listed.
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
      if(in_build)
        continue()
      endif()
      file(RELATIVE_PATH path ${ZV_ROOT} ${path})
      if(NOT path MATCHES "^\\.\\./")  # generated files lie outside the tree
        string(APPEND text "source\t${path}\n")
      endif()
    endforeach()
    get_property(interface TARGET ${t} PROPERTY INTERFACE_LINK_LIBRARIES)
    _zv_layers_links("${interface}" public)
    set(private)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_property(links TARGET ${t} PROPERTY LINK_LIBRARIES)
      _zv_layers_links("${links}" private)
      if(public)
        list(REMOVE_ITEM private ${public})
      endif()
    endif()
    foreach(name IN LISTS public)
      string(APPEND text "public\t${name}\n")
    endforeach()
    foreach(name IN LISTS private)
      string(APPEND text "private\t${name}\n")
    endforeach()
    get_property(umbrella TARGET ${t} PROPERTY ZV_UMBRELLA)
    if(umbrella)
      string(APPEND text "umbrella\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/zv-layers.txt "${text}")
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zv_write_layers)
