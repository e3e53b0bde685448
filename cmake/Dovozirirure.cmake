# Build helpers shared by every folder.

add_compile_options(-Wall -Wextra)

# Where the Debian package puts the program and its files, and the version it is packed as; the
# update's install helper is found and compares versions by these.
set(DOVO_INSTALL_DIR opt/orvilux)
set(DOVO_PACKAGE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")

if(DOVO_FUZZ)
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
elseif(DOVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# No fused multiply-add contraction and never fast-math in numeric code: the compiler keeps the
# colour engine's arithmetic in the order the code writes it. Its last digits still follow the C
# library, which picks its pow, exp, log, atan2, cos and sin per processor, so even the plain path
# (SimdPath::kScalar) can give another last digit on another machine. The fast paths, chosen per
# processor, use vector functions and fused sums of their own and agree with the plain path to
# within 1e-12 (relative, or absolute below 1), which the agreement tests check. A float that a
# measurement row stores can therefore differ in its last bit between paths and between machines,
# where the result lies next to a float's rounding boundary.
function(dovo_strict_fp target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()

# A GoogleTest binary of the given sources and libraries. Every test gets the temporary folder of
# testing/ to write into.
function(dovo_test_executable name sources libs)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libs} dovo_test_temp_folder GTest::gtest GTest::gmock
                        GTest::gtest_main)
endfunction()

# dovo_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary; its cases are registered with CTest when the tests run.
function(dovo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT DOVO_BUILD_TESTS)
    return()
  endif()
  dovo_test_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# dovo_add_window_manager_test(<name> SOURCES <files...> LIBS <targets...> SCREENS <WxH...>
#                              [SANITIZER_OPTIONS <:option=value...>])
# A GoogleTest binary whose main (platform/ui/tests/window_manager_test_main.cpp, listed in SOURCES)
# runs it on an X display with a window manager; its cases are registered once per screen size,
# named after it ("800x600.Suite.Case"), each case on a display of its own. SANITIZER_OPTIONS are
# appended to AddressSanitizer's.
function(dovo_add_window_manager_test name)
  cmake_parse_arguments(ARG "" "SANITIZER_OPTIONS" "SOURCES;LIBS;SCREENS" ${ARGN})
  if(NOT DOVO_BUILD_TESTS)
    return()
  endif()
  dovo_test_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}")
  foreach(screen ${ARG_SCREENS})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         TEST_PREFIX "${screen}."
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "DOVO_TEST_SCREEN=${screen}"
                         # The X keyboard library copies the server's names with strndup, which
                         # reads a bounded string that has no end of its own.
                         ENVIRONMENT_MODIFICATION
                         "ASAN_OPTIONS=string_append::strict_string_checks=0${ARG_SANITIZER_OPTIONS}")
  endforeach()
endfunction()

# dovo_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark binary whose exit status is not 0 when a run ended in error (see
# bench/run_benchmarks.h). Without a main of its own it takes the one of dovo_bench_main.
# scripts/bench-smoke.sh runs every binary listed in benches.txt of the build folder once.
function(dovo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} dovo_bench_run dovo_bench_main)
  set_property(GLOBAL APPEND PROPERTY DOVO_BENCHES "${name}\t$<TARGET_FILE:${name}>")
endfunction()

# dovo_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [SEEDS <seed-writer source>])
# A libFuzzer target, built only with DOVO_FUZZ. The optional seed writer is a small program that
# takes a folder and writes a starting corpus into it. scripts/fuzz-smoke.sh runs every target
# listed in fuzzers.txt of the build folder.
function(dovo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT DOVO_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(seeds "-")
  if(ARG_SEEDS)
    add_executable(${name}_seeds ${ARG_SEEDS})
    target_link_libraries(${name}_seeds PRIVATE ${ARG_LIBS})
    add_dependencies(fuzzers ${name}_seeds)
    set(seeds "$<TARGET_FILE:${name}_seeds>")
  endif()
  set_property(GLOBAL APPEND PROPERTY DOVO_FUZZERS "${name}\t$<TARGET_FILE:${name}>\t${seeds}")
endfunction()

# dovo_write_target_list(<global property> <file>)
# Writes the entries that dovo_add_fuzzer or dovo_add_bench collected in the property, one a
# line, to the file in the build folder; nothing when the build added none.
function(dovo_write_target_list property file)
  get_property(collected GLOBAL PROPERTY ${property} SET)
  if(NOT collected)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY ${property})
  list(JOIN entries "\n" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/${file} CONTENT "${content}\n")
endfunction()
