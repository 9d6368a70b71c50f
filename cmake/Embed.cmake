# tv_embed(TARGET SYMBOL FILE): compiles FILE into TARGET as read-only bytes.
# The generated source defines
#   extern const unsigned char SYMBOL[];   (FILE's bytes followed by one 0 byte)
#   extern const unsigned long long SYMBOL_size;  (the byte count, without the 0)
# so text files (GLSL) can be used as C strings directly.
function(tv_embed target symbol file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${abs} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# tv_embed_parts(TARGET PREFIX ARRAY PART...): embeds each GLSL part as PREFIX_<n> and writes
# ARRAY.inc into the target's build folder, declaring the parts and listing them in order as
#   static const unsigned char* const ARRAY[] = {...};
# so the order of a joined text lives in the CMake list alone.
function(tv_embed_parts target prefix array)
  set(index 0)
  set(declarations "")
  set(part_list "")
  foreach(part ${ARGN})
    tv_embed(${target} ${prefix}_${index} ${part})
    string(APPEND declarations "extern const unsigned char ${prefix}_${index}[];\n")
    string(APPEND part_list "${prefix}_${index}, ")
    math(EXPR index "${index} + 1")
  endforeach()
  set(inc ${CMAKE_CURRENT_BINARY_DIR}/${array}.inc)
  file(WRITE ${inc}.new "${declarations}static const unsigned char* const ${array}[] = {${part_list}};\n")
  configure_file(${inc}.new ${inc} COPYONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
