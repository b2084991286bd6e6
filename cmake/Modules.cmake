# adventure_module(target folder): a static library of every .cpp under the folder.
function(adventure_module target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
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
  target_link_libraries(${target} PRIVATE ${T_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    ADVENTURE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ADVENTURE_SOURCE_DATA="${CMAKE_SOURCE_DIR}/data")
  if(T_NO_LEAK_CHECK AND ADVENTURE_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/no_leak_check.cpp)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen)
endfunction()
