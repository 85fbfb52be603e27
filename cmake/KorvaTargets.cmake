# Helpers that keep every target of the project built the same way.

set(KORVA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# Every program carries its version in an ELF note section, so that the updater
# and the about page can read it from the file without running it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionNote.c.in
               ${CMAKE_BINARY_DIR}/generated/VersionNote.c @ONLY)
add_library(korva_version_note OBJECT ${CMAKE_BINARY_DIR}/generated/VersionNote.c)

# korva_library(NAME SOURCES ... DEPENDS ...): one library per source folder.
function(korva_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# korva_program(NAME SOURCES ... DEPENDS ...): an installed program with its version note.
function(korva_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:korva_version_note>)
  target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# korva_test(NAME SOURCES ... DEPENDS ...): a GoogleTest program registered with CTest.
# It links the test main (offscreen Qt application, WaitUntil, the source and build folders)
# and what it names: the libraries it tests, and korva_test_fakes or korva_test_peers when
# it uses them.
function(korva_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:korva_version_note>)
  target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} korva_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# The sources of a folder: its own .cpp files and those of the sub-folders it names. A .cpp
# anywhere below it that neither it nor a sub-folder with its own CMakeLists.txt builds stops
# the configure, so that no source file is silently left out; so does a folder with none.
function(korva_folder_sources out)
  cmake_parse_arguments(ARG "" "" "SUBFOLDERS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${ARG_SUBFOLDERS})
    file(GLOB sub_sources CONFIGURE_DEPENDS ${dir}/${sub}/*.cpp)
    if(NOT sub_sources)
      message(FATAL_ERROR "${dir}/${sub}: no .cpp file in a sub-folder named to be built")
    endif()
    list(APPEND sources ${sub_sources})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${dir}: no .cpp file to build")
  endif()
  # A sub-folder with its own CMakeLists.txt builds its files itself.
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  list(TRANSFORM own_lists REPLACE "/CMakeLists.txt$" "/")
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(file ${all_sources})
    set(built FALSE)
    if(file IN_LIST sources)
      set(built TRUE)
    endif()
    foreach(owner ${own_lists})
      string(FIND "${file}" "${owner}" at)
      if(at EQUAL 0)
        set(built TRUE)
      endif()
    endforeach()
    if(NOT built)
      message(FATAL_ERROR "${file} is built by no target: name its sub-folder in SUBFOLDERS")
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# korva_folder_library(NAME [SUBFOLDERS ...] DEPENDS ...): a library of every .cpp in the
# current folder and the sub-folders it names (folders shared by several pieces of work add
# files without editing a list).
function(korva_folder_library name)
  cmake_parse_arguments(ARG "" "" "SUBFOLDERS;DEPENDS" ${ARGN})
  korva_folder_sources(sources SUBFOLDERS ${ARG_SUBFOLDERS})
  korva_library(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
endfunction()

# korva_folder_test(NAME [SUBFOLDERS ...] DEPENDS ...): one test program of every .cpp in the
# current folder and the sub-folders it names.
function(korva_folder_test name)
  cmake_parse_arguments(ARG "" "" "SUBFOLDERS;DEPENDS" ${ARGN})
  korva_folder_sources(sources SUBFOLDERS ${ARG_SUBFOLDERS})
  korva_test(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
endfunction()
