# cmake -DCHECKER=<CheckFloors.cmake> -DWORK=<scratch dir> -P CheckFloorsTest.cmake
# The floor check on a small tree: an include that reaches up, from a folder
# and from a nested floor, is named; includes going down are not.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/low/Low.h" "#pragma once\n#include <vector>\n#include \"low/Other.h\"\n#include \"high/High.h\"\n")
file(WRITE "${WORK}/low/Other.h" "#pragma once\n")
file(WRITE "${WORK}/high/High.h" "#pragma once\n#include \"low/Low.h\"\n#include \"high/sub/Sub.h\"\n")
file(WRITE "${WORK}/high/sub/Sub.cpp" "  #  include \"high/High.h\"\n#include \"Sub.h\"\n")

function(check folders expect_ok)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -DFOLDERS=${folders} -P "${CHECKER}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "floors ${folders}: refused a tree that keeps to them:\n${out}")
  endif()
  if(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "floors ${folders}: passed a tree that reaches up")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

check("low|high/sub|high" FALSE)
foreach(offence "low/Low.h includes high/High.h" "high/sub/Sub.cpp includes high/High.h")
  string(FIND "${out}" "${offence}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not named: ${offence}\n${out}")
  endif()
endforeach()
string(FIND "${out}" "high/High.h includes" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an include going down was named:\n${out}")
endif()

# Without the offending lines the same tree passes.
file(WRITE "${WORK}/low/Low.h" "#pragma once\n#include \"low/Other.h\"\n")
file(WRITE "${WORK}/high/sub/Sub.cpp" "#include \"Sub.h\"\n#include \"low/Low.h\"\n")
check("low|high/sub|high" TRUE)
