# Helpers shared by every folder of the tree.

set(ORVELLE_CORE_GUARD_DIR "${CMAKE_SOURCE_DIR}/cmake/core_guard")

# The application guard: for every header under src/app, a header of the same
# path whose only line is an #error. A library below the application puts this
# folder ahead of src/, so including an application header fails to compile.
set(ORVELLE_APP_GUARD_DIR "${CMAKE_BINARY_DIR}/app_guard")
file(GLOB_RECURSE orvelle_app_headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/src"
  "${CMAKE_SOURCE_DIR}/src/app/*.h")
file(REMOVE_RECURSE "${ORVELLE_APP_GUARD_DIR}")
foreach(header IN LISTS orvelle_app_headers)
  file(WRITE "${ORVELLE_APP_GUARD_DIR}/${header}"
    "#error \"${header}: the base, platform, controls and subsystem cores must not include an application header\"\n")
endforeach()

# orvelle_below_app(<target>): <target> may not include src/app headers.
function(orvelle_below_app target)
  target_include_directories(${target} BEFORE PRIVATE "${ORVELLE_APP_GUARD_DIR}")
endfunction()

# orvelle_core_library(<target> <folder> [APP] [DEPS <targets>...])
# A GUI-free library of every .cpp in <folder>. The guard folder goes ahead of
# Qt's headers, so a widget or web-engine include fails to compile here. Every
# core library but the application's own (APP) may not include app headers.
function(orvelle_core_library target folder)
  cmake_parse_arguments(ARG "APP" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
  
  if(NOT sources)
    # Nothing built here yet: the name still carries the layering.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE Qt6::Core ${ARG_DEPS})
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} BEFORE PRIVATE "${ORVELLE_CORE_GUARD_DIR}")
  if(NOT ARG_APP)
    orvelle_below_app(${target})
  endif()
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC Qt6::Core ${ARG_DEPS})
endfunction()

# orvelle_add_test(<name> LABEL <core|gui|web> SOURCES <files>... LIBS <targets>...)
# One Qt Test executable registered with CTest under its label. Widget and web
# tests run on the offscreen platform so no display is needed.
function(orvelle_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test orvelle_test_support ${ARG_LIBS})
  if(ARG_LABEL STREQUAL "core")
    target_include_directories(${name} BEFORE PRIVATE "${ORVELLE_CORE_GUARD_DIR}")
  endif()
  target_compile_definitions(${name} PRIVATE ORVELLE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${name} COMMAND ${name})
  # One desktop-sized screen, as the windows are sized for one: the platform's
  # own is smaller than the windows the tests restore.
  set(env "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/fixtures/offscreen-screen.json"
    "QT_LOGGING_RULES=*.debug=false" "ORVELLE_TEST=1")
  # A window with the browser shown starts the web engine, so every window
  # test may: the engine's sandbox is off in tests.
  if(ARG_LABEL STREQUAL "web" OR ARG_LABEL STREQUAL "gui")
    list(APPEND env "QTWEBENGINE_DISABLE_SANDBOX=1" "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu --disable-background-networking")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
