# luabind 0.9.1, built from Debian's source package against Lua 5.1 (Debian's own
# binary targets Lua 5.2). One static library `luabind`, compiled as a unity
# build with warnings off: it is third-party code and slow to compile.
if(NOT TARGET luabind)
  set(_lb "${TC_LUABIND_DIR}")
  if(NOT EXISTS "${_lb}/src/class.cpp")
    message(FATAL_ERROR "luabind source not found in ${_lb}: run scripts/install-deps")
  endif()
  file(GLOB _lb_srcs "${_lb}/src/*.cpp")

  # An operator whose left operand is not a bound object and whose right one
  # lacks it (`"x" .. object`) hits an assertion, or a null pointer without
  # asserts: a script could end the program. Build a copy that raises a Lua
  # error there instead.
  set(_lb_rep "${CMAKE_BINARY_DIR}/luabind-src/object_rep.cpp")
  file(READ "${_lb}/src/object_rep.cpp" _lb_text)
  set(_lb_from "object_rep* inst = get_instance(L, 1);\n          assert(inst);")
  string(FIND "${_lb_text}" "${_lb_from}" _lb_at)
  if(_lb_at EQUAL -1)
    message(FATAL_ERROR "luabind's object_rep.cpp is not the expected version")
  endif()
  string(REPLACE "${_lb_from}"
    "object_rep* inst = get_instance(L, 1);\n          if (!inst)\n          {\n              lua_pushfstring(L, \"no %s operator for these operands\", lua_tostring(L, name_upvalue));\n              return lua_error(L);\n          }"
    _lb_text "${_lb_text}")
  file(CONFIGURE OUTPUT "${_lb_rep}" CONTENT "${_lb_text}" @ONLY)
  list(REMOVE_ITEM _lb_srcs "${_lb}/src/object_rep.cpp")
  list(APPEND _lb_srcs "${_lb_rep}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_lb}/src/object_rep.cpp")

  # The generated option header; every option stays at its default (all off).
  set(_lb_gen "${CMAKE_BINARY_DIR}/luabind-config")
  configure_file("${_lb}/build_information.hpp.cmake_in" "${_lb_gen}/luabind/build_information.hpp")

  add_library(luabind STATIC ${_lb_srcs})
  set_target_properties(luabind PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_include_directories(luabind SYSTEM PUBLIC "${_lb}" "${_lb_gen}")
  target_compile_definitions(luabind PUBLIC LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS)
  target_compile_options(luabind PRIVATE -w)
  target_link_libraries(luabind PUBLIC deps::lua deps::boost)
endif()
