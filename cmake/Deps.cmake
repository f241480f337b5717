# Every outside library the project uses, found once and exposed as deps::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(Boost 1.74 REQUIRED COMPONENTS filesystem regex serialization date_time thread)
add_library(deps::boost INTERFACE IMPORTED)
target_link_libraries(deps::boost INTERFACE Boost::boost)
target_compile_definitions(deps::boost INTERFACE BOOST_BIND_GLOBAL_PLACEHOLDERS BOOST_ASIO_NO_DEPRECATED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)
add_library(deps::sdl2 ALIAS PkgConfig::SDL2)
# SDL loads alsa-lib itself; we link it for its error hook.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
add_library(deps::alsa ALIAS PkgConfig::ALSA)

pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
add_library(deps::fontconfig ALIAS PkgConfig::FONTCONFIG)

pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
add_library(deps::tinyxml ALIAS PkgConfig::TINYXML)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
add_library(deps::tinyxml2 ALIAS PkgConfig::TINYXML2)

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
add_library(deps::lua ALIAS PkgConfig::LUA51)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
add_library(deps::curl ALIAS PkgConfig::CURL)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
add_library(deps::openssl ALIAS PkgConfig::OPENSSL)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
add_library(deps::zlib ALIAS PkgConfig::ZLIB)

# GModule: the browser module is loaded through it (see wui/WebEngineModule.cpp).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0 gmodule-2.0)
add_library(deps::gtk ALIAS PkgConfig::GTK3)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
add_library(deps::webkit ALIAS PkgConfig::WEBKIT)

# RapidJSON is header-only.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(deps::rapidjson INTERFACE IMPORTED)
target_include_directories(deps::rapidjson INTERFACE ${RAPIDJSON_INCLUDE_DIR})

# luabind is built from Debian's source package against Lua 5.1 (see scripts/install-deps).
set(TC_LUABIND_DIR "/var/cache/tableclient/luabind" CACHE PATH "Unpacked luabind source")
