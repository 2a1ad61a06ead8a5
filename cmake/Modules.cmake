# One static library per engine or game folder, so that a folder builds and is tested on its own.
# The layer targets `platform` and `game` bundle them.
#
#   ss_module(NAME platform_core DIRS core routines DEPS platform_math PUBLIC_LIBS glm::glm)
#
# Sources are the .cpp files directly inside src/<layer>/<dir>, plus the files matching the SOURCES
# patterns (relative to src/<layer>), minus those whose path matches the EXCLUDE regular expression.
# That lets a folder keep a device adapter beside its headless code while the adapter builds into a
# module of its own:
#
#   ss_module(NAME platform_present DIRS audio EXCLUDE "/Sdl[^/]*\\.cpp$" ...)
#   ss_module(NAME platform_sdl SOURCES "audio/Sdl*.cpp" ...)
#
# A folder without sources yet gives a header-only (INTERFACE) target, so dependants can name it
# before it has code.
function(ss_module)
  cmake_parse_arguments(M "" "NAME;LAYER;EXCLUDE" "DIRS;SOURCES;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${M_LAYER}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS M_SOURCES)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${M_LAYER}/${pattern}")
    list(APPEND sources ${found})
  endforeach()
  if(M_EXCLUDE AND sources)
    list(FILTER sources EXCLUDE REGEX "${M_EXCLUDE}")
  endif()
  if(sources)
    add_library(${M_NAME} STATIC ${sources})
    target_include_directories(${M_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    if(SS_LOGGING)
      target_compile_definitions(${M_NAME} PUBLIC LOGGING_ENABLED)
    endif()
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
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
  target_compile_definitions(${T_NAME} PRIVATE
    SS_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SS_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
