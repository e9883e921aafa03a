# Shared build settings and helpers for every folder of the project.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(project1_options INTERFACE)
target_compile_options(project1_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(PROJECT1_WERROR)
  target_compile_options(project1_options INTERFACE -Werror)
endif()
if(PROJECT1_SANITIZE)
  target_compile_options(project1_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(project1_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(project1_options INTERFACE ${CMAKE_SOURCE_DIR})

# project1_add_library(name SOURCES ... [LIBS ...])
function(project1_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC project1_options ${ARG_LIBS})
  if(PROJECT1_FUZZ)
    # The fuzz targets steer by the coverage of the library code they call.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# project1_add_test(name SOURCES ... [LIBS ...] [LABELS unit|e2e|gui|interop])
# Registers each GoogleTest case as its own CTest test with the given labels.
function(project1_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if("gui" IN_LIST ARG_LABELS AND NOT PROJECT1_GUI_TESTS)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Tests on a real X server drive input and focus by timing-sensitive events: they run alone,
  # never beside other tests that would starve them of the machine.
  set(serial FALSE)
  if("gui" IN_LIST ARG_LABELS)
    set(serial TRUE)
  endif()
  # Under the sanitizers the toolkit and browser libraries keep allocations for the life of the
  # process; the tests that load them report leaks of our own code only.
  set(environment)
  if(PROJECT1_SANITIZE AND "gui" IN_LIST ARG_LABELS)
    set(environment ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/system-leaks.supp:fast_unwind_on_malloc=0:print_suppressions=0")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project1_options ${ARG_LIBS} GTest::gtest GTest::gmock
                                        GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ${serial} ${environment}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# project1_add_fuzzer(name SOURCES ... [LIBS ...] [CORPUS dir] [SECONDS n])
# Builds a libFuzzer target when PROJECT1_FUZZ is on and registers a short smoke run.
function(project1_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT PROJECT1_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE project1_options ${ARG_LIBS})
  set(corpus_args)
  if(ARG_CORPUS)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    set(corpus_args ${work} ${ARG_CORPUS})
    file(MAKE_DIRECTORY ${work})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=1024 -timeout=10
            -print_final_stats=0 ${corpus_args})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz-smoke TIMEOUT 120)
endfunction()

# project1_add_bench(name SOURCES ... [LIBS ...]) builds a Google Benchmark program.
function(project1_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project1_options ${ARG_LIBS} benchmark::benchmark
                                        Threads::Threads)
endfunction()
