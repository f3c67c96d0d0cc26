# Build conventions shared by every module.

add_compile_options(-Wall -Wextra)
# GCC 12 with full optimisation reports out-of-bounds, overlapping and over-long copies inside libstdc++'s
# inlined std::string and std::vector code (operator+, short-string buffers, insert) that cannot happen; these
# four checks give only such false reports there. The sanitizer builds optimise less and keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND NOT ORVANE_SANITIZE
   AND NOT ORVANE_TSAN)
  add_compile_options(-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()
add_link_options(LINKER:--as-needed)
# The sanitizer builds link about a hundred large test programs: lld does it in half the CPU time and a third of
# the wall time of the default linker.
if(ORVANE_SANITIZE OR ORVANE_TSAN)
  find_program(ORVANE_LLD ld.lld)
  if(ORVANE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# A unity build compiles a target's sources included into a few files, so GCC takes each source for a header and
# reports the fixtures and helpers in its anonymous namespace as used by types with linkage; in one file they
# cannot break the one-definition rule that the warning guards.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# The sanitizer builds compile without optimisation: -O1 costs a third more compile time under the
# instrumentation and buys little for code that mostly waits on sockets, timers and windows. The fuzz targets
# keep -O1, as they run for a fixed time and should try as many inputs as they can.
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(ORVANE_FUZZ)
    add_compile_options(-O1)
  else()
    # The alignment check adds a twelfth to the compile time under the other checks, and misaligned reads are
    # harmless on x86: where they could come from, in the parsers of outside bytes, the fuzz build keeps it.
    add_compile_options(-fno-sanitize=alignment)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(ORVANE_FUZZ)
  # Coverage for every object that a fuzz target links; the targets themselves add the fuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A shared library with a C interface: include/ holds its public headers, the version script lists every
# exported name, and nothing may stay undefined at link time.
#   orvane_shared_library(name VERSION_SCRIPT file SOURCES ... [MODULE])
function(orvane_shared_library name)
  cmake_parse_arguments(ARG "MODULE" "VERSION_SCRIPT" "SOURCES" ${ARGN})
  if(ARG_MODULE)
    add_library(${name} MODULE ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "lib")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  # clang leaves the sanitizer runtime to the executable: a shared library of the fuzz build names it undefined.
  if(NOT ORVANE_FUZZ)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  if(ARG_VERSION_SCRIPT)
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_VERSION_SCRIPT})
    target_link_options(${name} PRIVATE LINKER:--version-script=${script})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
    set_property(TARGET ${name} PROPERTY ORVANE_VERSION_SCRIPT ${script})
    # A library that shares the program's diagnostic sink (platform/Diagnostics.h) holds the slot it exports.
    file(READ ${script} exported)
    if(exported MATCHES "OrvaneDiagnosticSink;")
      target_link_options(${name} PRIVATE LINKER:--undefined=OrvaneDiagnosticSink)
    endif()
  endif()
endfunction()

# The sanitizer runtime of GCC 12 takes a dynamic TLS block that happens to start 16 bytes into a page for one
# of glibc 2.19's and reads a bogus range from before it: the leak check at a test program's exit then dies in
# its tracer ("Tracer caught signal 11"), depending only on where the blocks land. Its __tls_get_addr hook stays
# off for the tests (added to whatever ASAN_OPTIONS the run sets).
set(ORVANE_TEST_ASAN_OPTIONS "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")

# A GoogleTest executable registered as one CTest test.
#   orvane_test(name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENV ...])
function(orvane_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orvane_test_support ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;${ARG_ENV}"
                       ENVIRONMENT_MODIFICATION "${ORVANE_TEST_ASAN_OPTIONS}")
endfunction()

# Runs a GUI test program again on an X server of its own (Xvfb through xvfb-run) with the xcb platform, where
# Mesa's software renderer makes OpenGL contexts: for the code that needs GL. Registered where xvfb-run exists
# (scripts/packages.txt installs it, with Mesa and xauth).
#   orvane_x11_test(name TARGET program [LABELS ...])
function(orvane_x11_test name)
  cmake_parse_arguments(ARG "" "TARGET" "LABELS" ${ARGN})
  find_program(ORVANE_XVFB_RUN xvfb-run)
  if(NOT ORVANE_XVFB_RUN)
    message(STATUS "xvfb-run not found: ${name} is not registered")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ORVANE_XVFB_RUN} --auto-servernum --server-args=-screen\ 0\ 1280x1024x24
                                $<TARGET_FILE:${ARG_TARGET}>)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300
                       ENVIRONMENT "QT_QPA_PLATFORM=xcb;ORVANE_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
                       ENVIRONMENT_MODIFICATION "${ORVANE_TEST_ASAN_OPTIONS}")
endfunction()

# Compares the dynamic symbol table of a shared library with the names its version script exports.
#   orvane_export_test(library_target)
function(orvane_export_test target)
  get_target_property(script ${target} ORVANE_VERSION_SCRIPT)
  add_test(NAME ${target}_exports
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports.sh $<TARGET_FILE:${target}> ${script})
  set_tests_properties(${target}_exports PROPERTIES LABELS unit)
endfunction()

# A libFuzzer target (fuzz preset, clang). Its corpus lives in fuzz/corpus/<name>/; CTest runs it briefly over
# that corpus (label fuzz) for ORVANE_FUZZ_SECONDS, or SECONDS where a small parser needs less; longer runs are
# by hand: build/fuzz/bin/<name> fuzz/corpus/<name>.
#   orvane_fuzzer(name SOURCES ... [LIBS ...] [SECONDS n])
function(orvane_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS ${ORVANE_FUZZ_SECONDS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048
                                 ${CMAKE_BINARY_DIR}/fuzz-work/${name} ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
