# CLI11 for the mingw build: Debian's header-only copy, reached through include/ (see the toolchain).
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
endif()
set(CLI11_FOUND TRUE)
