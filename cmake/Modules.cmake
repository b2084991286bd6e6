# Headers are included by their path from the repository root ("platform/display/Image.h",
# "tools/lint/LintText.h"). So that a target sees only the folders of the targets it links, each
# folder gets an include folder of its own in the build tree that holds one link to it:
# build/include/<name>/platform/display -> <source>/platform/display.

# adventure_include_folder(target scope folder): gives target (with scope) an include folder in which
# only <source>/<folder> is visible, by its path from the repository root.
function(adventure_include_folder target scope folder)
  string(REPLACE "/" "_" name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  set(link ${root}/${folder})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} target_now)
    if(NOT target_now STREQUAL "${CMAKE_SOURCE_DIR}/${folder}")
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# adventure_module(target folder): a static library of every .cpp under the folder; the folder's
# headers are visible to the library and to whatever links it, and nothing else of the tree is.
function(adventure_module target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  adventure_include_folder(${target} PUBLIC ${folder})
endfunction()

# adventure_tests(target folder libs...): one GoogleTest executable of every .cpp under the folder.
# Suites that open the GPU driver run without leak checks: the driver leaks at exit.
function(adventure_tests target folder)
  cmake_parse_arguments(T "NO_LEAK_CHECK" "" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${T_UNPARSED_ARGUMENTS} test_headers
    GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    ADVENTURE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ADVENTURE_SOURCE_DATA="${CMAKE_SOURCE_DIR}/data")
  if(T_NO_LEAK_CHECK AND ADVENTURE_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/no_leak_check.cpp)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen)
endfunction()
