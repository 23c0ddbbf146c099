# Compiles data files into the module as a table of named resources (the POSIX counterpart
# of RCDATA resources): zolodlv_embed_resources(<target> NAME <name> FILE <path> ...).
# The table is generated at build time and regenerated when a file changes.
function(zolodlv_embed_resources target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(names)
  set(files)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args key1 name key2 path)
    if(NOT key1 STREQUAL "NAME" OR NOT key2 STREQUAL "FILE")
      message(FATAL_ERROR "zolodlv_embed_resources: expected NAME <name> FILE <path>")
    endif()
    list(APPEND names ${name})
    list(APPEND files ${path})
  endwhile()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DNAMES=${names}" "-DFILES=${files}" -DOUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesWrite.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesWrite.cmake
    COMMENT "Embedding resources ${names}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
