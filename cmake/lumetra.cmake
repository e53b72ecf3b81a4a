# Helpers shared by every folder's CMakeLists.txt.

# lumetra_library(<target> [PART_OF <library>] [DEPS <libs...>])
# One library from the folder's own sources (tests/ excluded): static, or shared where
# LUMETRA_SHARED_LIBS asks. A library that calls into <library> while <library> calls into it names
# it as PART_OF: static, the two link each other; shared libraries cannot, so its objects go into
# <library>'s and <target> stands for <library> (add it before <library>).
function(lumetra_library target)
  cmake_parse_arguments(ARG "" "PART_OF" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(ARG_PART_OF AND LUMETRA_SHARED_LIBS)
    # Compiled as its own target still, in the same units and with the same flags.
    set(objects ${target}_objects)
    add_library(${objects} OBJECT ${sources})
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${objects} PUBLIC "${CMAKE_SOURCE_DIR}")
    if(ARG_DEPS)
      target_link_libraries(${objects} PUBLIC ${ARG_DEPS})
    endif()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_PART_OF})
    set_property(GLOBAL APPEND PROPERTY LUMETRA_PARTS_OF_${ARG_PART_OF} ${target})
    set_property(GLOBAL APPEND PROPERTY LUMETRA_LIBRARIES ${target})
    return()
  endif()
  set(type STATIC)
  if(LUMETRA_SHARED_LIBS)
    set(type SHARED)
  endif()
  add_library(${target} ${type} ${sources})
  # Nothing exports by name: every symbol is visible, as it was linked statically.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  get_property(parts GLOBAL PROPERTY LUMETRA_PARTS_OF_${target})
  # Linked directly, a part's objects go into this library, and what they link is this library's.
  foreach(part ${parts})
    list(REMOVE_ITEM ARG_DEPS ${part})
    target_link_libraries(${target} PUBLIC ${part}_objects)
  endforeach()
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PART_OF)
    target_link_libraries(${target} PUBLIC ${ARG_PART_OF})
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMETRA_LIBRARIES ${target})
endfunction()

# lumetra_tests(<label> [SHARDS <n>] [COST <seconds>] [DEPS <libs...>])
# One GoogleTest executable from tests/*.cpp, run by CTest in shards under <label>. COST is a
# shard's running time in seconds on two cores, as CI runs: a fresh build has no timings yet,
# and CTest starts the costly tests first only when they say so. A long test left without one
# starts among the last and runs on alone while the other core idles.
function(lumetra_tests label)
  if(NOT LUMETRA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS;COST" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${label}")
  set(exe "${name}_tests")
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    LUMETRA_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/testdata"
    LUMETRA_SHARED_DIR="${LUMETRA_SHARED_DIR}"
    LUMETRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Starting a sanitized test program with its toolkit costs more than most tests take, so the
  # program runs its tests in a few shards (about one per three test files) rather than one
  # process per test. Tests never see the machine's printers: new pages take the virtual
  # printer's A4.
  list(LENGTH sources files)
  math(EXPR shards "(${files} + 2) / 3")
  if(shards GREATER 8)
    set(shards 8)
  endif()
  # A folder whose few files each run the whole program many times names its own count.
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  math(EXPR last "${shards} - 1")
  # Each shard keeps its settings in a folder of its own, emptied before it starts: shards
  # running side by side would otherwise rewrite one user's settings file under each other.
  foreach(index RANGE ${last})
    set(test "${name}.${index}")
    set(settings "${CMAKE_CURRENT_BINARY_DIR}/settings/${test}")
    add_test(NAME ${test}
      COMMAND sh -c "rm -rf \"$1\" && exec \"$2\"" sh "${settings}" $<TARGET_FILE:${exe}>)
    set_tests_properties(${test} PROPERTIES
      LABELS "${label}"
      ENVIRONMENT "LUMETRA_PRINTERS=none;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};LUMETRA_CONFIG_DIR=${settings}")
    if(ARG_COST)
      set_tests_properties(${test} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()

# lumetra_test_runs(<test program> <programs...>)
# The test program starts <programs> as it runs, so they are built before it links (Ninja builds a
# link's file dependencies). Its own units compile alongside them: a target dependency would hold
# those compiles until every library and each program had linked, which with many cores leaves the
# largest unit of all (export's tests, waiting for pgwprep) to compile nearly alone at the end.
function(lumetra_test_runs target)
  foreach(program ${ARGN})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${program}>")
  endforeach()
endfunction()

# lumetra_embed(<target> <file> <function>)
# Compiles <file> (relative to the current folder) into <target> as `std::string_view <function>()`,
# regenerated when the file changes.
function(lumetra_embed target file function)
  set(input "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  get_filename_component(stem "${file}" NAME_WE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}_${function}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DFUNCTION=${function}
            -P "${CMAKE_SOURCE_DIR}/cmake/embed.cmake"
    DEPENDS "${input}" "${CMAKE_SOURCE_DIR}/cmake/embed.cmake"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
