# Checks the build's own dependency graph: no library of ours depends on itself through others,
# and the libraries of Bxmrwin keep their one line (each uses only those before it).
#
# Run by CTest: cmake -DSOURCE_DIR=… -DWORK_DIR=… -DGENERATOR=… -DLINE="a;b;c" -P library_graph.cmake
# It configures the source tree afresh in WORK_DIR (tests off) with --graphviz and reads the graph.

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR WORK_DIR GENERATOR LINE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "library_graph.cmake needs -D${var}=…")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
          -DBXMR_TESTS=OFF "--graphviz=${WORK_DIR}/deps.dot"
  RESULT_VARIABLE configured
  OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the dependency graph could not be made:\n${errors}")
endif()

# Edges are written as:   "node17" -> "node18"  // bxmr_mainscreen -> bxmr_common
file(STRINGS "${WORK_DIR}/deps.dot" lines REGEX "// [^ ]+ -> [^ ]+$")
set(libraries "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "// ([^ ]+) -> ([^ ]+)$" _ "${line}")
  set(from "${CMAKE_MATCH_1}")
  set(to "${CMAKE_MATCH_2}")
  if(from MATCHES "^bxmr_" AND to MATCHES "^bxmr_")
    list(APPEND libraries "${from}" "${to}")
    list(APPEND "uses_${from}" "${to}")
  endif()
endforeach()
list(REMOVE_DUPLICATES libraries)
list(LENGTH libraries count)
if(count EQUAL 0)
  message(FATAL_ERROR "the graph names no library of ours: its format has changed")
endif()

# Depth-first search; a library met again while it is on the path closes a circle.
set(failures "")
function(visit library path)
  if("${library}" IN_LIST path)
    list(APPEND path "${library}")
    list(JOIN path " -> " circle)
    set(failures "${failures}\n  circle: ${circle}" PARENT_SCOPE)
    return()
  endif()
  if(done_${library})
    return()
  endif()
  list(APPEND path "${library}")
  foreach(next IN LISTS uses_${library})
    visit("${next}" "${path}")
  endforeach()
  set(done_${library} TRUE PARENT_SCOPE)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
foreach(library IN LISTS libraries)
  visit("${library}" "")
endforeach()

# The line: a library may use only the libraries before it.
foreach(library IN LISTS LINE)
  list(FIND LINE "${library}" at)
  foreach(used IN LISTS uses_${library})
    list(FIND LINE "${used}" used_at)
    if(used_at GREATER_EQUAL at)
      string(APPEND failures "\n  ${library} uses ${used}, which comes after it in the line")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "the libraries do not depend in one line:${failures}")
endif()
message(STATUS "${count} libraries, no circle; line kept: ${LINE}")
