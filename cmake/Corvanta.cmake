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

# The endings GCC compiles as C++ or C (.ii: C++ already preprocessed), and
# those of headers. A header counts as claimed when a compiled source lies
# beside it. scripts/check_codes.py reads the files of these endings too.
set(CORVANTA_SOURCE_ENDINGS cpp cc cxx c C CPP c++ cp ii)
set(CORVANTA_HEADER_ENDINGS h hh hpp hxx inc H hp HPP h++ tcc ipp tpp)

# Stops the configuration when a source of the tree is compiled by no target
# and not named in `left_out` or `not_built`: such a file would silently stay
# out of the build (a .cc among .cpp files, a .cpp in a folder no
# CMakeLists.txt reads, a new top-level folder, a file at the top of the
# tree). Sources and headers are the endings listed above. Each entry of
# `left_out` is the path of one file from the top of the tree, so a file
# added beside it later is seen; an entry must leave out a source. Entries of
# `not_built` (the parts an option of this configuration does not build,
# which may be compiled in part all the same) are files or folders ending in
# "/". Only the build folder the README names (build/, whose builds sit in
# build/release, build/asan, ...), .git and folders holding a CMakeCache.txt
# are not read. The look is redone at each build.
function(corvanta_check_sources_claimed left_out not_built)
  set(claimed "")
  corvanta_claimed_sources(${CMAKE_SOURCE_DIR} claimed)
  set(claimed_dirs "")
  foreach(src IN LISTS claimed)
    cmake_path(GET src PARENT_PATH dir)
    list(APPEND claimed_dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES claimed_dirs)
  # A left-out entry names one file: a folder would leave out, unseen, every
  # file added below it later.
  foreach(entry IN LISTS left_out)
    string(REGEX REPLACE "/+$" "" bare "${entry}")
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${bare} OR entry MATCHES "/$")
      message(FATAL_ERROR "CORVANTA_LEFT_OUT (CMakeLists.txt) names the folder ${entry}: name each file it "
                          "leaves out, with the reason, so a source added there later is not left out unseen.")
    endif()
  endforeach()
  set(endings "")
  set(header_endings "")
  foreach(ext IN LISTS CORVANTA_SOURCE_ENDINGS CORVANTA_HEADER_ENDINGS)
    string(REPLACE "+" "\\+" escaped ${ext})
    list(APPEND endings ${escaped})
    if(ext IN_LIST CORVANTA_HEADER_ENDINGS)
      list(APPEND header_endings ${escaped})
    endif()
  endforeach()
  list(JOIN endings "|" endings)
  list(JOIN header_endings "|" header_endings)
  # CONFIGURE_DEPENDS: a file or folder added at the top after configuring
  # makes the next build look again, as one added further down does.
  file(GLOB tops CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
  set(files "")
  foreach(top IN LISTS tops)
    set(abs ${CMAKE_SOURCE_DIR}/${top})
    if(NOT IS_DIRECTORY ${abs})
      # A file at the top of the tree.
      if(top MATCHES "\\.(${endings})$")
        list(APPEND files ${top})
      endif()
      continue()
    endif()
    if(top STREQUAL "build" OR top STREQUAL ".git" OR EXISTS ${abs}/CMakeCache.txt)
      continue()
    endif()
    set(globs ${abs}/CMakeCache.txt)
    foreach(ext IN LISTS CORVANTA_SOURCE_ENDINGS CORVANTA_HEADER_ENDINGS)
      list(APPEND globs ${abs}/*.${ext})
    endforeach()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${globs})
    # A folder below that holds a build of its own is not read.
    set(build_dirs "")
    foreach(f IN LISTS found)
      if(f MATCHES "(^|/)CMakeCache\\.txt$")
        cmake_path(GET f PARENT_PATH build_dir)
        list(APPEND build_dirs "${build_dir}/")
      endif()
    endforeach()
    foreach(f IN LISTS found)
      set(in_build_dir FALSE)
      foreach(d IN LISTS build_dirs)
        string(FIND "${f}" "${d}" at)
        if(at EQUAL 0)
          set(in_build_dir TRUE)
        endif()
      endforeach()
      if(NOT in_build_dir AND NOT f MATCHES "(^|/)CMakeCache\\.txt$")
        list(APPEND files ${f})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(missing "")
  set(used "")
  foreach(file IN LISTS files)
    set(path ${CMAKE_SOURCE_DIR}/${file})
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
    if(in_build OR path IN_LIST claimed)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH dir)
    if(file MATCHES "\\.(${header_endings})$" AND dir IN_LIST claimed_dirs)
      continue()
    endif()
    set(named FALSE)
    foreach(entry IN LISTS left_out)
      if(file STREQUAL entry)
        set(named TRUE)
        list(APPEND used ${entry})
      endif()
    endforeach()
    foreach(entry IN LISTS not_built)
      string(FIND "${file}" "${entry}" at)
      if(file STREQUAL entry OR (entry MATCHES "/$" AND at EQUAL 0))
        set(named TRUE)
      endif()
    endforeach()
    if(NOT named)
      list(APPEND missing ${file})
    endif()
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
