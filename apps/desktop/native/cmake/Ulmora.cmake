# ulmora_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per topic, registered with CTest. Not in the
# Windows build, whose halves have check programs that wine runs.
function(ulmora_test name)
  if(NOT ULMORA_BUILD_TESTS OR WIN32)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  include(GoogleTest)
  # Listing the tests runs the program at build time, which a machine whose
  # cores are all taken holds up: the bound only tells a hung program from a
  # slow one, as the tests' own waits do (tests/support/patience.h).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 PROPERTIES LABELS "${T_LABELS}")
endfunction()

# ulmora_load_on_first_use(<target> <library> <headers target>)
# <target> compiles against the headers that <headers target> carries but
# does not link <library> (the name as in -l<library>): its code opens the
# library with LazyLibrary (src/lib/lazy_library.h) when first needed. The
# soname of the file the linker would have used becomes the definition
# ULMORA_SONAME_<LIBRARY>, so headers and library always match.
function(ulmora_load_on_first_use target library headers)
  string(MAKE_C_IDENTIFIER "${library}" name)
  string(TOUPPER "${name}" name)
  find_library(ULMORA_LIBRARY_${name} NAMES ${library} REQUIRED)
  set(file "${ULMORA_LIBRARY_${name}}")
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "SONAME +([^ \t\r\n]+)")
    message(FATAL_ERROR "no soname found in ${file}")
  endif()
  target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${headers},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE ULMORA_SONAME_${name}="${CMAKE_MATCH_1}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# ulmora_search_first(<target> <library> <soname>)
# When <library> (a name as in -l<library>) depends on the shared object
# <soname>, <target> names that object first of all its libraries, so the
# dynamic linker looks in it first when it binds symbols at start.
function(ulmora_search_first target library soname)
  string(MAKE_C_IDENTIFIER "${library}" name)
  string(TOUPPER "${name}" name)
  find_library(ULMORA_LIBRARY_${name} NAMES ${library} REQUIRED)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${ULMORA_LIBRARY_${name}}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REPLACE "." "\\." pattern "${soname}")
  if(NOT failed AND dump MATCHES "NEEDED +${pattern}[\r\n]")
    target_link_options(${target} BEFORE PRIVATE "LINKER:--push-state,--no-as-needed,-l:${soname},--pop-state")
  endif()
endfunction()
