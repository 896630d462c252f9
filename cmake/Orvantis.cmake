# Helpers shared by every layer's CMakeLists. Sources are picked up by folder so that adding a
# unit never means editing a list somebody else is also editing.

# orv_path_definitions(TARGET NAME=value...): paths of this clone (a source folder, a built
# program) that a program asks for by NAME through orv::build::Path (tools/build_paths.h).
# They go into one small generated unit per call, so every other unit compiles with the same
# command line in any clone and hits the shared ccache.
function(orv_path_definitions target)
  get_target_property(count ${target} ORV_BUILD_PATH_UNITS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR next "${count} + 1")
  set_property(TARGET ${target} PROPERTY ORV_BUILD_PATH_UNITS ${next})
  set(content "#include \"tools/build_path_entry.h\"\n")
  set(index 0)
  foreach(def ${ARGN})
    string(REGEX REPLACE "=.*" "" name "${def}")
    string(REGEX REPLACE "^[^=]*=" "" value "${def}")
    string(APPEND content
      "static const orv::build::TPath path${index}{\"${name}\", ${value}};\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_paths_${count}.cpp)
  file(GENERATE OUTPUT ${unit} CONTENT "${content}")
  set_source_files_properties(${unit} PROPERTIES GENERATED TRUE SKIP_UNITY_BUILD_INCLUSION TRUE)
  target_sources(${target} PRIVATE ${unit})
endfunction()

# orv_packed_relocations(TARGET...): the programs link with their relative relocations packed
# (see the top CMakeLists), which makes a large GUI program start sooner.
function(orv_packed_relocations)
  if(ORV_HAVE_PACKED_RELOCATIONS AND NOT ORV_FUZZ)
    foreach(target ${ARGN})
      target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
    endforeach()
  endif()
endfunction()

# orv_startup_order(TARGET...): the programs that open the main window lay the functions its
# first frame runs together at the start of their code (cmake/startup_order.ld, written by
# tools/startup_order.sh). The list lays out the code's output section in place of the linker's
# own script, whose other parts stay (GNU ld and LLVM's linker both take it with -T).
function(orv_startup_order)
  if(ORV_FUNCTION_SECTIONS AND (ORV_HAVE_PACKED_RELOCATIONS OR ORV_HAVE_LLD))
    set(order ${PROJECT_SOURCE_DIR}/cmake/startup_order.ld)
    foreach(target ${ARGN})
      target_link_options(${target} PRIVATE LINKER:-T,${order})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
    endforeach()
  endif()
endfunction()

# orv_library(NAME DIRS dir... DEPS target... [EXCLUDE file...]): a static library of the
# folders' *.cpp; EXCLUDE leaves out files (relative to the current folder) that another,
# smaller library of the same folder builds.
function(orv_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(f ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

option(ORV_TEST_DISCOVERY "Register every GoogleTest case as its own CTest test" OFF)

# orv_register_gtest(TARGET [SHARDS n] [PROPERTIES prop value...]): registers a GoogleTest
# program with CTest. By default the program runs whole, as one test (or as n shards through
# GoogleTest's own sharding variables, so that ctest -j spreads a long program over the cores);
# starting one process per case would cost far more than the cases themselves. A failing run
# still names its failing cases in the output. With ORV_TEST_DISCOVERY every case is its own
# test, for a developer who wants to pick cases by name with ctest -R.
# Tests run offscreen and see only the fonts of tests/fonts/fonts.conf, so that text metrics,
# layouts and pixels do not depend on what else the machine has installed.
# The tools never go through a developer's resident runner: a test that wants one starts its own.
set(ORV_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/../tests/fonts/fonts.conf"
  "ORVANTIS_RUNNER_DIR=/dev/null/no-runner")
# Under the sanitizers a report ends the test with the whole stack; leaks are not looked for, as
# Qt and the font libraries keep caches for the life of the process. The suppression files name
# the few faults that lie in those libraries. The fuzz build's test programs run with these too.
set(sanitizer_dir ${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizers)
set(ORV_SANITIZER_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:suppressions=${sanitizer_dir}/asan.supp"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${sanitizer_dir}/ubsan.supp")
if(ORV_SANITIZE)
  list(APPEND ORV_TEST_ENVIRONMENT ${ORV_SANITIZER_TEST_ENVIRONMENT})
endif()

# Test programs that spend most of their time waiting (on the database server, on Calc, on the
# programs they start) carry these properties: ctest starts them first, so that a run on few
# cores does not end on one of them alone.
set(ORV_WAITING_TEST COST 1000)

function(orv_register_gtest target)
  cmake_parse_arguments(A "" "SHARDS" "PROPERTIES" ${ARGN})
  set(props ${A_PROPERTIES})
  if(ORV_TEST_DISCOVERY)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${ORV_TEST_ENVIRONMENT}" ${props})
    return()
  endif()
  if(NOT A_SHARDS OR ORV_SANITIZE)
    set(A_SHARDS 1)
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    if(A_SHARDS EQUAL 1)
      set(name ${target})
      set(env "${ORV_TEST_ENVIRONMENT}")
    else()
      math(EXPR n "${i} + 1")
      set(name ${target}-${n}-of-${A_SHARDS})
      set(env "${ORV_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
    endif()
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" ${props})
  endforeach()
endfunction()

# orv_test(NAME DIRS dir... DEPS target... [SHARDS n] [PROPERTIES prop value...]): one GoogleTest
# executable from the folders' *.cpp.
function(orv_test name)
  cmake_parse_arguments(A "" "SHARDS" "DIRS;DEPS;PROPERTIES" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  orv_path_definitions(${name} ORV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  orv_register_gtest(${name} SHARDS ${A_SHARDS} PROPERTIES ${A_PROPERTIES})
endfunction()

# orv_fuzzer(NAME SOURCE file DEPS target... [SECONDS n]): a libFuzzer target and a short run
# of it over its seed corpus (tests/fuzz/corpus/NAME) as a test. The test command's runs are a
# smoke check of the corpus and a few thousand mutations; -DORV_FUZZ_SECONDS=n runs longer.
# An input counts as a hang after 60 s: some seeds (a form at the largest size a window may
# take) take two seconds alone under the sanitizers and many times that on a loaded machine.
set(ORV_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs as a test")
function(orv_fuzzer name)
  cmake_parse_arguments(A "" "SOURCE;SECONDS" "DEPS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS ${ORV_FUZZ_SECONDS})
  endif()
  add_executable(${name} ${A_SOURCE})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
  # A target's dictionary (tests/fuzz/NAME.dict), where it has one, gives the mutations the words
  # of its format.
  set(dict "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    set(dict "-dict='${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict'")
  endif()
  add_test(NAME ${name}
    COMMAND sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${A_SECONDS} -timeout=60 -rss_limit_mb=2048 -print_final_stats=0 ${dict} '${work}' '${corpus}'")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "${ORV_TEST_ENVIRONMENT};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/fuzz/lsan.supp")
endfunction()

# orv_resident_runner_tests(TARGET FILTER): registers the cases of a test program that run the
# command-line tools (a GoogleTest filter) a second time, every run of a tool going through a
# resident runner of the build (tests/resident_runner.h).
function(orv_resident_runner_tests target filter)
  add_test(NAME ${target}-resident COMMAND ${target} --gtest_color=no --gtest_filter=${filter})
  set_tests_properties(${target}-resident PROPERTIES
    ENVIRONMENT "${ORV_TEST_ENVIRONMENT};ORV_TEST_RESIDENT_RUNNER=1" ${ORV_WAITING_TEST})
endfunction()

# orv_quick_start(TARGET): a command-line program that starts often (one run per script) spends
# most of its start in the dynamic linker, resolving the symbols of QtCore's libraries. Each
# lookup walks the loaded libraries in the order the program names them, and most lookups end
# in the C++ library, ICU's common library or the C library; naming those first shortens the
# walks. The libraries are the ones QtCore loads anyway, so nothing more is loaded.
function(orv_quick_start target)
  if(ORV_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_OBJDUMP)
    return()
  endif()
  get_target_property(qtcore Qt6::Core LOCATION)
  if(NOT qtcore)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${qtcore} OUTPUT_VARIABLE qt_headers
    ERROR_QUIET)
  string(REGEX MATCH "NEEDED +(libicuuc\\.so\\.[0-9]+)" _ "${qt_headers}")
  set(first libstdc++.so.6 ${CMAKE_MATCH_1} libc.so.6)
  set(paths)
  foreach(soname ${first})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${soname}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      list(APPEND paths ${path})
    endif()
  endforeach()
  if(paths)
    target_link_options(${target} PRIVATE
      LINKER:--push-state,--no-as-needed ${paths} LINKER:--pop-state)
  endif()
endfunction()

# orv_soname(PATH VAR): the name the dynamic loader knows the shared library at PATH by (its
# SONAME, else the real file), for a library loaded by name at run time.
function(orv_soname path var)
  set(soname)
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE headers ERROR_QUIET)
    string(REGEX MATCH "SONAME +([^ \t\r\n]+)" _ "${headers}")
    set(soname ${CMAKE_MATCH_1})
  endif()
  if(NOT soname)
    get_filename_component(soname ${path} REALPATH)
  endif()
  set(${var} ${soname} PARENT_SCOPE)
endfunction()

# Unity builds. Most of a unit's compile time goes to the headers it reads (Qt's pull in much of
# the standard library), so each target's sources are compiled in batches: one unit that
# includes several source files reads the headers once for all of them. The batch files include
# the sources by their path inside the clone (generated ones by their path inside the build
# folder), never an absolute one, so that a clone in another folder hits the shared ccache. A
# source that carries its own compile settings (a clone path, say) or one marked
# SKIP_UNITY_BUILD_INCLUSION compiles on its own; so does every source of a target whose
# ORV_UNITY property is OFF.
# On by default (a build from nothing takes far less time); -DORV_UNITY=OFF compiles
# every source alone, which suits a developer who rebuilds one file at a time.
option(ORV_UNITY "Compile each target's sources in batches" ON)
set(ORV_UNITY_BATCH 16 CACHE STRING "Most sources in one batch of a unity build")

# Writes the batch files of SOURCES (absolute paths below BASE) for TARGET into the folder
# UNITY_DIR, their names starting with PREFIX; sets VAR to the batch files.
function(orv_unity_batches var unity_dir prefix base)
  set(sources ${ARGN})
  list(LENGTH sources count)
  # Batches of even size, so that a target of 17 sources makes two of 9 and 8, not 16 and 1.
  math(EXPR batches "(${count} + ${ORV_UNITY_BATCH} - 1) / ${ORV_UNITY_BATCH}")
  set(unity_sources)
  set(index 0)
  foreach(b RANGE 1 ${batches})
    math(EXPR end "${count} * ${b} / ${batches}")
    set(lines "// Generated by the build: compiles these sources as one unit.\n")
    while(index LESS end)
      list(GET sources ${index} src)
      file(RELATIVE_PATH rel ${base} ${src})
      string(APPEND lines "#include \"${rel}\"\n")
      math(EXPR index "${index} + 1")
    endwhile()
    # Written only when the batch changes, so that a new configure rebuilds nothing else.
    file(CONFIGURE OUTPUT ${unity_dir}/${prefix}${b}.cpp CONTENT "${lines}" @ONLY)
    list(APPEND unity_sources ${unity_dir}/${prefix}${b}.cpp)
  endforeach()
  set(${var} ${unity_sources} PARENT_SCOPE)
endfunction()

function(orv_unity_target target)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(wanted ${target} ORV_UNITY)
  if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
     OR (NOT wanted AND NOT wanted STREQUAL "wanted-NOTFOUND"))
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batchable)
  set(generated_batchable)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${src}" NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${src}" NORMALIZE generated)
    if(NOT inside AND NOT generated)
      continue()
    endif()
    set(alone OFF)
    foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                 SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY)
      get_source_file_property(value ${src} TARGET_DIRECTORY ${target} ${prop})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    if(alone)
    elseif(generated)
      list(APPEND generated_batchable ${src})
    else()
      list(APPEND batchable ${src})
    endif()
  endforeach()
  get_target_property(unity_dir ${target} BINARY_DIR)
  set(unity_dir ${unity_dir}/${target}_unity)
  set(unity_sources)
  set(batched)
  list(LENGTH batchable count)
  if(count GREATER 1)
    orv_unity_batches(unity_sources ${unity_dir} unity_ ${PROJECT_SOURCE_DIR} ${batchable})
    list(APPEND batched ${batchable})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  list(LENGTH generated_batchable count)
  if(count GREATER 1)
    orv_unity_batches(generated_sources ${unity_dir} generated_ ${PROJECT_BINARY_DIR}
                      ${generated_batchable})
    # The batches name what the build generates: they wait for it.
    set_source_files_properties(${generated_sources} TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS "${generated_batchable}")
    list(APPEND unity_sources ${generated_sources})
    list(APPEND batched ${generated_batchable})
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR})
  endif()
  if(NOT batched)
    return()
  endif()
  # The batched sources leave this target's list (not their folder's: a source that another
  # target of the folder compiles alone stays compiled there).
  set(kept)
  foreach(src ${srcs})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    if(NOT path IN_LIST batched)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${unity_sources})
endfunction()

# orv_unity(DIR): batches the sources of every target defined in DIR and the folders below it;
# called once, after every layer has defined its targets.
function(orv_unity dir)
  if(NOT ORV_UNITY)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    orv_unity_target(${target})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    orv_unity(${sub})
  endforeach()
endfunction()
