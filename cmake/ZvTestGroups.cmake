# Script (cmake -P), run after a test program links: lists the program's
# tests and writes the CTest file that registers them, one CTest test per
# GoogleTest suite, so that one process runs a suite's tests one after the
# other. Starting a program costs about a fifth of a second (the dynamic
# loader binding the kernel's libraries), more than most tests themselves;
# a suite shares that cost and its fixtures' set-up.
#
# A suite whose tests are partly threaded (THREADED, a GoogleTest filter of
# positive patterns joined by ':') splits into two CTest tests: "<suite>"
# with the program's label and "<suite>:threaded" with the label threaded.
#
# Inputs (-D): EXE, OUT (the CTest file to write), WORKDIR, LABELS,
# THREADED (may be empty), ENV (a CTest ENVIRONMENT list, may be empty),
# EACH (ON: one CTest test per GoogleTest test).

if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "test program ${EXE} not found")
endif()
# A program linked a moment ago can still be open for writing in a process
# another build job forked meanwhile (the linker's file inherited until that
# process execs): starting it then fails with "Text file busy" for a moment.
# That is retried; any other failure stops the build.
foreach(attempt RANGE 1 10)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${ENV} "${EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKDIR}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err
    RESULT_VARIABLE rc TIMEOUT 60)
  if(rc EQUAL 0 OR NOT "${rc}${listing_err}" MATCHES "Text file busy")
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXE} failed (${rc}): ${listing_err}")
endif()

# The filter's patterns as regular expressions (GoogleTest's '*' and '?').
set(threaded_res)
if(THREADED)
  string(REPLACE ":" ";" patterns "${THREADED}")
  foreach(p IN LISTS patterns)
    string(REGEX REPLACE "([][.+^$()|\\\\])" "\\\\\\1" re "${p}")
    string(REPLACE "*" ".*" re "${re}")
    string(REPLACE "?" "." re "${re}")
    list(APPEND threaded_res "^${re}$")
  endforeach()
endif()

# Suites in their order, and per suite and kind the tests it holds.
set(suites)
string(REPLACE "\n" ";" lines "${listing}")
set(suite)
foreach(line IN LISTS lines)
  # A comment holds the type or value of a typed or value-parameterised test.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(all_${key})
    set(thr_${key})
    set(own_${key})
  elseif(line MATCHES "^  ([^ ]+)$" AND suite)
    set(test "${suite}.${CMAKE_MATCH_1}")
    set(kind own)
    foreach(re IN LISTS threaded_res)
      if(test MATCHES "${re}")
        set(kind thr)
        break()
      endif()
    endforeach()
    list(APPEND ${kind}_${key} "${test}")
    list(APPEND all_${key} "${test}")
  endif()
endforeach()

set(text "# Written by cmake/ZvTestGroups.cmake from ${EXE} --gtest_list_tests.\n")
# One CTest test per GoogleTest test, named by it, where the program asks
# for it (EACH: tests of minutes, such as whole roads, spread over the
# processors; their start is nothing beside them).
function(add_one name filter label)
  string(APPEND text
    "add_test([=[${name}]=] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " LABELS [==[${label}]==] SKIP_RETURN_CODE 77")
  if(ENV)
    string(APPEND text " ENVIRONMENT [==[${ENV}]==]")
  endif()
  string(APPEND text ")\n")
  set(text "${text}" PARENT_SCOPE)
endfunction()

foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  foreach(kind own thr)
    if(NOT ${kind}_${key})
      continue()
    endif()
    if(kind STREQUAL thr)
      set(label threaded)
    else()
      set(label "${LABELS}")
    endif()
    if(EACH)
      foreach(test IN LISTS ${kind}_${key})
        add_one("${test}" "${test}" "${label}")
      endforeach()
      continue()
    endif()
    list(LENGTH ${kind}_${key} n)
    list(LENGTH all_${key} whole)
    if(n EQUAL whole)
      set(filter "${suite}.*")
    else()
      list(JOIN ${kind}_${key} ":" filter)
    endif()
    set(name "${suite}")
    if(kind STREQUAL thr AND NOT n EQUAL whole)
      set(name "${suite}:threaded")
    endif()
    add_one("${name}" "${filter}" "${label}")
  endforeach()
endforeach()

# Written whole: a CTest run reading it meanwhile sees the old file or the new.
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
