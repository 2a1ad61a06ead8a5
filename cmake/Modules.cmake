# One static library per folder of the engine, the game and the app, so that a folder builds and is
# tested on its own. The layer targets `platform` and `game` bundle the first two.
#
#   ss_module(NAME platform_reflect LAYER platform DIRS reflect
#             DEPS platform_core nlohmann_json::nlohmann_json PRIVATE_DEPS platform_storage)
#
# DEPS are what the module's headers include: they pass on to whoever uses the module. PRIVATE_DEPS
# are what only its .cpp files use: they are linked, but their headers stay out of the users' reach.
# scripts/check-layers reads these lines and fails on an include the declarations do not allow.
#
# Sources are the .cpp files directly inside src/<layer>/<dir>, but for a main.cpp: that one is an
# executable's (src/app/main.cpp is the game's), never a library's. A folder without sources yet gives
# a header-only (INTERFACE) target, so dependants can name it before it has code; its users compile
# its headers, so there every dependency passes on (declare them as DEPS).
function(ss_module)
  cmake_parse_arguments(M "" "NAME;LAYER" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${M_LAYER}/${dir}/*.cpp")
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${M_NAME} STATIC ${sources})
    target_include_directories(${M_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    if(SS_LOGGING)
      target_compile_definitions(${M_NAME} PUBLIC LOGGING_ENABLED)
    endif()
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_PRIVATE_DEPS})
    if(SS_LOGGING)
      target_compile_definitions(${M_NAME} INTERFACE LOGGING_ENABLED)
    endif()
  endif()
endfunction()

# A GoogleTest executable from the .cpp files of tests/<dir>..., registered with CTest.
function(ss_test)
  cmake_parse_arguments(T "" "NAME" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS T_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_include_directories(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Game code raises gameplay events through the game's systems: the test worlds of tests that link
  # the game get them, as the app's engine does (tests/support/TestWorld.h).
  if("game" IN_LIST T_DEPS)
    target_compile_definitions(${T_NAME} PRIVATE SS_TEST_GAME_SYSTEMS=1)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
