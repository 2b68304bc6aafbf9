# Shared build rules of the Brackwell libraries, executables, tests and fuzzers.

function(brackwell_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(BRACKWELL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Its links may still be added after this call: decide once all are known.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL brackwell_precompiled_headers [[${target}]])")
endfunction()

# Precompiled headers (BRACKWELL_PCH). Nearly every file includes the same Qt
# and standard headers, which take longer to parse than most files themselves.
# They are parsed once per layer into a precompiled header, built by a target
# of its own (bw_pch_core, bw_pch_widgets, bw_pch_tests from cmake/pch/), and
# every target of that layer loads it before its own includes:
#   tests    targets that link bw_testsupport (the test programs, their helpers)
#   widgets  other targets that link Qt Widgets
#   core     other targets that link Qt Core
# GCC loads a precompiled header only where every macro defined for it is
# defined alike and no macro that its headers look at is defined otherwise;
# -Winvalid-pch (an error with BRACKWELL_WERROR) says when not. So every test
# links the same Qt modules (bw_qttest), and a target of the other layers may
# define more macros than the owner only where no header of it looks at them
# (QT_SQL_LIB and the like).
function(brackwell_pch_owners)
  # Qt Test names each program's own source folder in a macro, which would
  # differ between the tests sharing one header; none uses it (they find their
  # files through BRACKWELL_SOURCE_DIR), so it stays undefined.
  add_library(bw_qttest INTERFACE)
  target_link_libraries(bw_qttest INTERFACE Qt6::Test Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport)
  target_compile_options(bw_qttest INTERFACE -UQT_TESTCASE_SOURCEDIR -UQT_TESTCASE_BUILDDIR)
  if(NOT BRACKWELL_PCH)
    return()
  endif()
  foreach(kind core widgets tests)
    add_library(bw_pch_${kind} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/owner.cpp)
    target_precompile_headers(bw_pch_${kind} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
    set_target_properties(bw_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_compile_options(bw_pch_${kind} PRIVATE -Wall -Wextra)
  endforeach()
  # An owner defines no macro that a target of its layer lacks (QT_SQL_LIB
  # would keep the header from the files of bw_pdf): it takes Qt Sql's headers
  # without linking it.
  target_link_libraries(bw_pch_core PRIVATE Qt6::Core)
  target_link_libraries(bw_pch_widgets PRIVATE Qt6::Widgets)
  target_link_libraries(bw_pch_tests PRIVATE bw_qttest)
  foreach(kind core widgets)
    target_include_directories(bw_pch_${kind} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

function(brackwell_precompiled_headers target)
  if(NOT BRACKWELL_PCH)
    return()
  endif()
  brackwell_link_closure(reached ${target})
  if(bw_testsupport IN_LIST reached)
    set(kind tests)
  elseif(Qt6::Widgets IN_LIST reached)
    set(kind widgets)
  elseif(Qt6::Core IN_LIST reached)
    set(kind core)
  else()
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM bw_pch_${kind})
  # A file that defines a macro before its includes (QT_USE_QSTRINGBUILDER,
  # QTEST_QPA_MOUSE_HANDLING) means it for the Qt headers, which the
  # precompiled header has read before: it goes without (test_pch_defines).
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    if(source MATCHES "\\.cpp$" AND EXISTS ${source})
      file(STRINGS ${source} first REGEX "^[ \t]*#[ \t]*(include|define|undef)" LIMIT_COUNT 1)
      if(first MATCHES "^[ \t]*#[ \t]*(define|undef)")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
  # A program's classes for moc are in its sources (they include the .moc
  # file), which leaves the file for the rest empty: loading the header into it
  # would cost more than it saves.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# brackwell_link_closure(<out> <target>): the target and every target it links,
# directly or through any library below it.
function(brackwell_link_closure out target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    # A private link of a static library is handed on as $<LINK_ONLY:...>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${current} ${property})
      if(value)
        list(APPEND queue ${value})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# brackwell_library(<name> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# One static library per src/ folder, included by its folder name: #include "platform/inifile.h".
# LIBS are the libraries its public headers use; PRIVATE_LIBS those only its
# sources use (a static library still hands them on to the link).
function(brackwell_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  brackwell_defaults(${name})
endfunction()

# brackwell_executable(<name> SOURCES ... [LIBS ...]) -- lands in the program folder.
function(brackwell_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  brackwell_defaults(${name})
  add_dependencies(${name} brackwell_resources)
endfunction()

# brackwell_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# A Qt Test executable run by CTest on the offscreen platform.
function(brackwell_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  target_link_libraries(${name} PRIVATE bw_testsupport ${ARG_LIBS})
  brackwell_defaults(${name})
  add_dependencies(${name} brackwell_resources)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRACKWELL_SOURCE_DIR=${CMAKE_SOURCE_DIR};BRACKWELL_PROGRAM_DIR=${BRACKWELL_PROGRAM_DIR}")
endfunction()

# brackwell_test_in_c_locale(<name>)
# Runs the test program <name> once more under the C locale. ./test runs the
# suite under the German locale of the desks; this guard keeps a few cheap
# programs honest where the environment's locale once decided the outcome.
function(brackwell_test_in_c_locale name)
  add_test(NAME ${name}_c_locale COMMAND ${name})
  get_test_property(${name} LABELS labels)
  get_test_property(${name} ENVIRONMENT environment)
  set_tests_properties(${name}_c_locale PROPERTIES
    TIMEOUT 300
    LABELS "${labels}"
    ENVIRONMENT "${environment};LANG=C;LC_ALL=C")
endfunction()

# brackwell_fuzzer(<name> SOURCES <target.cpp> [LIBS ...])
# The target file defines LLVMFuzzerTestOneInput. With BRACKWELL_FUZZ (clang) this
# builds a libFuzzer binary with ASan+UBSan; otherwise a replay executable that runs
# the saved corpus fuzz/corpus/<name> and crash inputs fuzz/crashes/<name> as a test.
function(brackwell_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(crashes ${CMAKE_SOURCE_DIR}/fuzz/crashes/${name})
  if(BRACKWELL_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
  else()
    add_executable(fuzz_${name}_replay ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS})
    brackwell_defaults(fuzz_${name}_replay)
    set_target_properties(fuzz_${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
    add_test(NAME fuzz_${name}_replay COMMAND fuzz_${name}_replay ${corpus} ${crashes})
    set_tests_properties(fuzz_${name}_replay PROPERTIES TIMEOUT 600 LABELS fuzz
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# brackwell_forbid_link(<forbidden> <target> ...)
# Fails the configuration when a target reaches <forbidden> through its link
# libraries, directly or through any library below it. Holds the layers that
# must stay free of a dependency, e.g. the data layer of Qt Widgets.
function(brackwell_forbid_link forbidden)
  foreach(target IN LISTS ARGN)
    brackwell_link_closure(reached ${target})
    foreach(current IN LISTS reached)
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(links ${current} ${property})
        # A private link of a static library is handed on as $<LINK_ONLY:...>.
        if(links AND ("${forbidden}" IN_LIST links OR "$<LINK_ONLY:${forbidden}>" IN_LIST links))
          message(FATAL_ERROR "${target} must not link ${forbidden}, but ${current} links it")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# brackwell_load_when_used(<target> <macro> <pkg-config prefix>)
# The target calls the library found by pkg_check_modules(<prefix> ...)
# through platform/loadedlibrary.h: it takes the library's headers, and
# <macro> names the file to load, the library's SONAME ("libpq.so.5"), as the
# dynamic loader would find it; the library is not linked.
function(brackwell_load_when_used target macro prefix)
  find_library(library NAMES ${${prefix}_LIBRARIES} HINTS ${${prefix}_LIBRARY_DIRS} NO_CACHE REQUIRED)
  find_program(BRACKWELL_READELF NAMES ${CMAKE_READELF} readelf REQUIRED)
  execute_process(COMMAND ${BRACKWELL_READELF} -d ${library} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dynamic MATCHES "Library soname: \\[([^]]+)\\]")
    message(FATAL_ERROR "${library} names no SONAME")
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${${prefix}_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${macro}="${CMAKE_MATCH_1}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
