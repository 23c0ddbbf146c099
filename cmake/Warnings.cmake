# Warnings are errors in our own code; third-party headers come in as system headers.
add_library(zolodlv_warnings INTERFACE)
if(MSVC)
  target_compile_options(zolodlv_warnings INTERFACE /W4 /WX)
else()
  target_compile_options(zolodlv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion
    -Wcast-align -Wnull-dereference -Wformat=2)
endif()
