# Warnings for the project's own code: on, and errors.
# GCC 12 reports -Wrestrict falsely inside libstdc++'s own string code once -O2/-O3 inline it
# (GCC bug 105329: "literal" + std::string&&, string::insert), so Release builds failed on
# correct code; the warning is left off for that compiler only.
function(torva_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# torva_library(NAME SOURCES... [DEPS libs...]) : the library of one layer or subsystem.
# Headers are included as "<layer>/<file>.h" relative to platform/ (platform layers) or the repo root.
# Platform layers are shared libraries: the host program and libtorva_vendas.so then run one copy of
# the engine, the dataset layer and the form library, so the connection the host hands over and the
# application object the host's user driver talks to are the library's own. Subsystems are static
# and go whole into libtorva_vendas.so.
function(torva_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/platform/")
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  torva_warnings(${name})
endfunction()

# torva_test(NAME [OWN_WRITES] SOURCES... DEPS libs...) : one GoogleTest binary registered with CTest.
# Its tests run with TORVA_WRITES_NEED_UNIT=1: a write of the library (and of every torva-host or child
# process a test starts) outside a unit of work is an error naming the statement (TUnitOfWork). A test
# of a platform layer that writes through the dataset layer on its own behalf says OWN_WRITES.
function(torva_test name)
  cmake_parse_arguments(A "OWN_WRITES" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  torva_warnings(${name})
  include(GoogleTest)
  # TORVA_CAMPOS_CONFERIDOS: each query's declared field list is compared with the dataset it reads.
  if(A_OWN_WRITES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
      ENVIRONMENT_MODIFICATION TORVA_CAMPOS_CONFERIDOS=set:1)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
      ENVIRONMENT TORVA_WRITES_NEED_UNIT=1 ENVIRONMENT_MODIFICATION TORVA_CAMPOS_CONFERIDOS=set:1)
  endif()
endfunction()
