# nlohmann-json for the mingw build: Debian's header-only copy, reached through include/ (see the toolchain).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
endif()
set(nlohmann_json_FOUND TRUE)
