# The Windows DLL is byte for byte the same whoever builds it from a commit, wherever and
# whenever: no build folder in the objects (__FILE__, debug info) and no link time in the PE
# header. The package's own dates come from the commit (Package.cmake).
if(NOT WIN32)
  return()
endif()
# GCC tries the later map first: the build tree lies inside the source tree in the presets, and
# must not come out as a path below the source tree's name for it.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
add_link_options(-Wl,--no-insert-timestamp)
