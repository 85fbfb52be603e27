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
function(korva_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:korva_version_note>)
  target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} korva_test_support GTest::gtest GTest::gmock)
  # The test main() selects the offscreen platform and knows the build and source folders.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# korva_folder_library(NAME DEPENDS ...): a library of every .cpp in the current folder
# (folders shared by several pieces of work add files without editing this list).
function(korva_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    korva_library(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()

# korva_folder_test(NAME DEPENDS ...): one test program of every .cpp in the current folder.
function(korva_folder_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    korva_test(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()
