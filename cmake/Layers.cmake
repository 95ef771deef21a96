# One library target per layer folder, one test executable per layer.

# A seam's two sides: a folder desktop/ holds what is built for Linux, web/ for a browser.
if(EMSCRIPTEN)
  set(DEATHMODE_OTHER_TARGET desktop)
else()
  set(DEATHMODE_OTHER_TARGET web)
endif()

# deathmode_target_sources(LIST BASE): drops from LIST the files under BASE that belong to the
# other target's side.
function(deathmode_target_sources list base)
  set(kept)
  foreach(source ${${list}})
    file(RELATIVE_PATH relative ${base} ${source})
    if(NOT relative MATCHES "(^|/)${DEATHMODE_OTHER_TARGET}/")
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${list} ${kept} PARENT_SCOPE)
endfunction()

add_library(deathmode_options INTERFACE)
target_compile_options(deathmode_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wno-missing-field-initializers)
# GCC 12 warns falsely (-Wrestrict) about libstdc++'s inlined string concatenation from -O2 up
# (GCC bug 105651): a Release build of correct code would print pages of it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(deathmode_options INTERFACE -Wno-restrict)
endif()
if(DEATHMODE_WERROR)
  target_compile_options(deathmode_options INTERFACE -Werror)
endif()
if(DEATHMODE_FUZZ)
  target_compile_options(deathmode_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(DEATHMODE_SANITIZE)
  target_compile_options(deathmode_options INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(deathmode_options INTERFACE -fsanitize=address,undefined)
  # Into programs only: a library's copy would never be linked (the runtime's reference is weak).
  target_sources(deathmode_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp>)
endif()

# deathmode_layer(NAME DIR dir DEPS targets... [PRIVATE_DEPS targets...])
function(deathmode_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  # hooks/ holds link-time replacements (the counting operator new) that only some programs take.
  list(FILTER sources EXCLUDE REGEX "/hooks/")
  deathmode_target_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR})
  if(NOT sources)
    # A layer whose first source has not landed yet still links.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC deathmode_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()


# deathmode_tests(NAME DIR dir DEPS targets... [ENV_SET VAR=value])
function(deathmode_tests name)
  cmake_parse_arguments(T "" "DIR;ENV_SET" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Every test program reports GL errors as they happen (render/GlDebug.h).
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/GlDebugInTests.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_DEPS} deathmode_test_support allocation_counting GTest::gtest GTest::gmock
    GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    DEATHMODE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(extra_environment)
  if(T_ENV_SET)
    string(FIND "${T_ENV_SET}" "=" equals)
    string(SUBSTRING "${T_ENV_SET}" 0 ${equals} variable)
    math(EXPR value_start "${equals} + 1")
    string(SUBSTRING "${T_ENV_SET}" ${value_start} -1 value)
    set(modification "${variable}=set:${value}")
    set(extra_environment ENVIRONMENT_MODIFICATION "${modification}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "DEATHMODE_ASSETS=${PROJECT_SOURCE_DIR}/assets" ${extra_environment})
endfunction()
