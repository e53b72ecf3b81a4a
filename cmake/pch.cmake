# Precompiled headers shared across targets.
#
# Each unit of a library or test program parses the same standard headers (and, in the tests, the
# test framework's) before any code of its own: about a tenth of a sanitized unit's time. One
# precompiled header per kind of target is parsed once and read by every unit of that kind. Only outside headers go in: our own headers stay parsed where they are included, so a
# source still compiles only with the includes it names.
#
# A precompiled header is read only under the flags it was made with: the position-independent
# code Qt asks for and the sanitizers must match, so targets without Qt in their links get one of
# their own. Compile definitions may differ (a target's own are added to the header's).

set(LUMETRA_PCH_STANDARD
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <unordered_map> <utility> <vector>)
set(LUMETRA_PCH_TESTS <gtest/gtest.h>)

# Whether <target> links a Qt library, directly or through the libraries it links.
function(lumetra_links_qt target out)
  set(found OFF)
  set(pending ${target})
  set(seen "")
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    # Qt's targets are seen only in the folders that look for Qt.
    if(current MATCHES "^Qt6::")
      set(found ON)
      break()
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The target that makes the precompiled header of one kind: an empty source compiled with the
# flags of that kind's targets.
function(lumetra_pch_maker name qt tests pic)
  add_library(${name} OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch.cpp")
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  set(headers ${LUMETRA_PCH_STANDARD})
  if(qt)
    target_link_libraries(${name} PRIVATE Qt6::Core)
  endif()
  if(tests)
    target_link_libraries(${name} PRIVATE GTest::gtest)
    list(APPEND headers ${LUMETRA_PCH_TESTS})
  endif()
  if(pic)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

find_package(Qt6 REQUIRED COMPONENTS Core)

function(lumetra_share_pch dir)
  lumetra_targets_below("${dir}" targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^lumetra_pch_")
      continue()
    endif()
    # A target with a header of its own (the benchmarks' compile check) keeps it.
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    lumetra_links_qt(${target} qt)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(tests OFF)
    if(links AND ("GTest::gtest" IN_LIST links OR "test_support" IN_LIST links))
      set(tests ON)
    endif()
    # Shared libraries are position-independent code, Qt or not; programs without Qt are not.
    set(pic OFF)
    set(maker "lumetra_pch")
    if(tests)
      string(APPEND maker "_tests")
    elseif(LUMETRA_SHARED_LIBS AND NOT type STREQUAL "EXECUTABLE")
      string(APPEND maker "_libraries")
      set(pic ON)
    else()
      string(APPEND maker "_libraries")
      if(LUMETRA_SHARED_LIBS AND NOT qt)
        set(maker "lumetra_pch_programs")
      endif()
    endif()
    if(NOT qt)
      string(APPEND maker "_without_qt")
    endif()
    if(NOT TARGET ${maker})
      lumetra_pch_maker(${maker} ${qt} ${tests} ${pic})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${maker})
  endforeach()
endfunction()
