# cmake -DSOURCE_DIR=<tree> -DFOLDERS=<a|b|...> -P CheckFloors.cmake
# Fails, naming every offender, when a source file of one folder includes a
# header of a folder listed after it. A file belongs to the longest listed
# folder its path starts with, so view/hud/ is a floor of its own below view/.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" _floors "${FOLDERS}")

# The index of the floor `path` belongs to in `out`, -1 for none.
function(floor_of path out)
  set(_best -1)
  set(_best_len 0)
  set(_i 0)
  foreach(f IN LISTS _floors)
    string(LENGTH "${f}/" _len)
    string(SUBSTRING "${path}" 0 ${_len} _head)
    if(_head STREQUAL "${f}/" AND _len GREATER _best_len)
      set(_best ${_i})
      set(_best_len ${_len})
    endif()
    math(EXPR _i "${_i} + 1")
  endforeach()
  set(${out} ${_best} PARENT_SCOPE)
endfunction()

set(_offences "")
foreach(f IN LISTS _floors)
  file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${f}/*.h" "${SOURCE_DIR}/${f}/*.cpp")
  foreach(file IN LISTS _files)
    floor_of("${file}" _own)
    list(GET _floors ${_own} _own_name)
    if(NOT _own_name STREQUAL f)
      continue() # counted with its own, deeper floor
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" _header "${line}")
      floor_of("${_header}" _target)
      if(_target GREATER _own)
        list(GET _floors ${_target} _target_name)
        string(APPEND _offences "\n  ${file} includes ${_header} (${_target_name}/ is above ${_own_name}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_offences)
  message(FATAL_ERROR "An include reaches up a floor; floors from the bottom: ${_floors}${_offences}")
endif()
