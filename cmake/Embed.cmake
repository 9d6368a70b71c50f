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
