# Build helpers shared by every folder.

find_package(GTest REQUIRED)
include(GoogleTest)

function(corvanta_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CORVANTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The fuzz build (clang): every target is instrumented for libFuzzer's
# coverage, and the targets in fuzz/ become libFuzzer programs.
option(CORVANTA_FUZZ "Build fuzz/ as libFuzzer programs (clang only)" OFF)
if(CORVANTA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(CORVANTA_SANITIZE)
  add_compile_options(-fsanitize=${CORVANTA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CORVANTA_SANITIZE})
endif()

# Adds the sources of one system folder to the library.
function(corvanta_add_source_dir target dir)
  set(abs ${CMAKE_SOURCE_DIR}/${dir})
  if(NOT EXISTS ${abs})
    return()
  endif()
  if(EXISTS ${abs}/CMakeLists.txt)
    add_subdirectory(${abs} ${CMAKE_BINARY_DIR}/src/${dir})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${abs}/*.cpp)
    target_sources(${target} PRIVATE ${srcs})
  endif()
endfunction()

# The CTest label of a test folder: its first path element (apps/calc -> apps).
function(corvanta_label_of dir out)
  string(REGEX REPLACE "/.*" "" label ${dir})
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# Records a test program under its label: test_programs_<label> builds every
# program of one label, and test_programs_<label>.txt in the build folder
# lists their files (written by corvanta_write_test_programs), so CI can
# build, run and remove one label's programs at a time.
function(corvanta_register_test_program target label)
  get_property(labels GLOBAL PROPERTY CORVANTA_TEST_LABELS)
  if(NOT label IN_LIST labels)
    set_property(GLOBAL APPEND PROPERTY CORVANTA_TEST_LABELS ${label})
  endif()
  set_property(GLOBAL APPEND PROPERTY CORVANTA_TEST_PROGRAMS_${label} ${target})
endfunction()

function(corvanta_write_test_programs)
  get_property(labels GLOBAL PROPERTY CORVANTA_TEST_LABELS)
  list(SORT labels)
  foreach(label IN LISTS labels)
    get_property(targets GLOBAL PROPERTY CORVANTA_TEST_PROGRAMS_${label})
    add_custom_target(test_programs_${label})
    add_dependencies(test_programs_${label} ${targets})
    set(files "")
    foreach(t IN LISTS targets)
      string(APPEND files "$<TARGET_FILE:${t}>\n")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test_programs_${label}.txt CONTENT "${files}")
  endforeach()
  string(REPLACE ";" "\n" lines "${labels}")
  file(WRITE ${CMAKE_BINARY_DIR}/test_labels.txt "${lines}\n")
endfunction()

# corvanta_add_test(NAME name LABEL label SOURCES a.cpp ... [LIBS ...] [DISCOVER])
# One GoogleTest executable linked with the calculator library. DISCOVER runs
# each test case in a process of its own; otherwise the executable is one test.
function(corvanta_add_test)
  cmake_parse_arguments(T "DISCOVER" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  corvanta_register_test_program(${T_NAME} ${T_LABEL})
  corvanta_target_flags(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${CORVANTA_TEST_SUPPORT} corvanta_core GTest::gtest GTest::gtest_main ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(T_DISCOVER)
    gtest_discover_tests(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()

# A test folder either brings its own CMakeLists.txt or has each .cpp directly
# in it built as one test executable named after the folder and the file.
function(corvanta_add_test_dir dir)
  set(abs ${CMAKE_SOURCE_DIR}/tests/${dir})
  if(NOT EXISTS ${abs})
    return()
  endif()
  corvanta_label_of(${dir} label)
  if(EXISTS ${abs}/CMakeLists.txt)
    add_subdirectory(${abs} ${CMAKE_BINARY_DIR}/tests/${dir})
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${abs}/*.cpp)
  string(REPLACE "/" "_" stem ${dir})
  foreach(src IN LISTS srcs)
    get_filename_component(name ${src} NAME_WE)
    corvanta_add_test(NAME ${stem}_${name} LABEL ${label} SOURCES ${src})
  endforeach()
endfunction()

# The sources of every target defined in `dir` and the folders below it,
# absolute paths appended to the list named `out`.
function(corvanta_claimed_sources dir out)
  set(found ${${out}})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(base ${t} SOURCE_DIR)
    foreach(src IN LISTS srcs)
      if(src MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE abs)
      list(APPEND found ${abs})
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    corvanta_claimed_sources(${sub} found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Stops the configuration when a source of the tree is compiled by no target
# and not named in `left_out` or `not_built`: such a file would silently stay out of the
# build (a .cc among .cpp files, a .cpp in a folder no CMakeLists.txt reads,
# a new top-level folder). Sources are .cpp .cc .cxx .c; a header (.h .hh .hpp
# .hxx .inc) counts as claimed when a compiled source lies beside it. Each
# entry of both lists is a path from the top of the tree: a file, or a folder
# ending in "/" for everything below it. An entry of `left_out` must leave
# out a source; `not_built` names the parts an option of this configuration
# does not build, which may be compiled in part all the same. Build folders (build*/, and any
# holding a CMakeCache.txt) are not read. The look is redone at each build.
function(corvanta_check_sources_claimed left_out not_built)
  set(claimed "")
  corvanta_claimed_sources(${CMAKE_SOURCE_DIR} claimed)
  set(claimed_dirs "")
  foreach(src IN LISTS claimed)
    cmake_path(GET src PARENT_PATH dir)
    list(APPEND claimed_dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES claimed_dirs)
  file(GLOB tops RELATIVE ${CMAKE_SOURCE_DIR} LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
  set(missing "")
  set(used "")
  foreach(top IN LISTS tops)
    set(abs ${CMAKE_SOURCE_DIR}/${top})
    if(NOT IS_DIRECTORY ${abs} OR top MATCHES "^(build|\\.)" OR EXISTS ${abs}/CMakeCache.txt)
      continue()
    endif()
    set(patterns "")
    foreach(ext IN ITEMS cpp cc cxx c h hh hpp hxx inc)
      list(APPEND patterns ${abs}/*.${ext})
    endforeach()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${patterns})
    foreach(file IN LISTS files)
      set(path ${CMAKE_SOURCE_DIR}/${file})
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
      if(in_build OR path IN_LIST claimed)
        continue()
      endif()
      cmake_path(GET path PARENT_PATH dir)
      if(file MATCHES "\\.(h|hh|hpp|hxx|inc)$" AND dir IN_LIST claimed_dirs)
        continue()
      endif()
      set(named FALSE)
      foreach(entry IN LISTS left_out not_built)
        string(FIND "${file}" "${entry}" at)
        if(file STREQUAL entry OR (entry MATCHES "/$" AND at EQUAL 0))
          set(named TRUE)
          list(APPEND used ${entry})
        endif()
      endforeach()
      if(NOT named)
        list(APPEND missing ${file})
      endif()
    endforeach()
  endforeach()
  # An entry that leaves nothing out (a file since compiled, moved or
  # removed) would leave out a later file of that name unseen.
  foreach(entry IN LISTS left_out)
    if(NOT entry IN_LIST used)
      message(FATAL_ERROR "CORVANTA_LEFT_OUT (CMakeLists.txt) names ${entry}, which leaves out no source "
                          "(it is compiled by a target, or no longer there): remove it from the list.")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " lines)
    message(FATAL_ERROR "compiled by no target and named in no leave-out list:\n  ${lines}\n"
                        "Put each in a folder the build compiles (CORVANTA_SYSTEM_DIRS in CMakeLists.txt "
                        "lists the calculator's; those folders compile their .cpp files), add it to a "
                        "target, or name it in CORVANTA_LEFT_OUT (CMakeLists.txt) with the reason it is left out.")
  endif()
endfunction()
