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
    # Deferred to the end of the directory, so per-file properties set after the module line count.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}/src\" CALL ss_unity ${M_NAME})")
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
  ss_unity(${T_NAME})
endfunction()

# Unity builds (SS_UNITY): a target's .cpp files are compiled SS_UNITY_BATCH at a time, each batch one
# generated source that includes them, so the heavy headers (JSON, logging, GoogleTest, glm) are parsed
# once per batch instead of once per file. CMake's own unity build includes each file by its absolute
# path, so its batches differ between checkouts and never hit the shared compiler cache from a fresh
# clone; ours include them by a path relative to the batch, the same in every checkout.
#
# A file whose file-local names (an anonymous namespace's helpers, statics) clash with another file's
# is kept out of the batches with the usual property:
#   set_source_files_properties(x.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# or named in SS_UNITY_SKIP_DIRS below (folders whose files are always compiled one by one).
# Files with compile definitions of their own stay on their own too.
set(SS_UNITY_SKIP_DIRS
    # The GL renderer's files each keep their own tables of the same names (mesh details and kinds).
    src/platform/render/gl)
function(ss_unity target)
  if(NOT SS_UNITY)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched "")
  set(kept "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
    file(RELATIVE_PATH from_root "${PROJECT_SOURCE_DIR}" "${path}")
    get_source_file_property(skip "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defines "${path}" TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    set(in_skipped_dir OFF)
    foreach(dir IN LISTS SS_UNITY_SKIP_DIRS)
      if(from_root MATCHES "^${dir}/")
        set(in_skipped_dir ON)
      endif()
    endforeach()
    # Generated sources (in the build tree) may carry the checkout's paths: they stay on their own.
    string(FIND "${path}" "${PROJECT_BINARY_DIR}/" in_build_tree)
    if(NOT path MATCHES "\\.cpp$" OR from_root MATCHES "^\\.\\./" OR in_build_tree EQUAL 0 OR skip OR defines
       OR in_skipped_dir)
      list(APPEND kept "${source}")
    else()
      list(APPEND batched "${path}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(unity_dir "${PROJECT_BINARY_DIR}/unity")
  set(batch_sources "")
  set(index 0)
  set(in_batch 0)
  set(text "")
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH include "${unity_dir}" "${path}")
    string(APPEND text "#include \"${include}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL SS_UNITY_BATCH)
      set(batch "${unity_dir}/${target}_${index}.cpp")
      file(CONFIGURE OUTPUT "${batch}" CONTENT "${text}")
      list(APPEND batch_sources "${batch}")
      math(EXPR index "${index} + 1")
      set(in_batch 0)
      set(text "")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    set(batch "${unity_dir}/${target}_${index}.cpp")
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${text}")
    list(APPEND batch_sources "${batch}")
  endif()
  # The files stay listed (IDEs, the layer check's compile database) but are compiled through their batch.
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_sources})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes an included .cpp for a header and warns when its anonymous-namespace types reach
    # functions with linkage, as a header's would; in a batch that is each file's own business.
    set_source_files_properties(${batch_sources} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()
