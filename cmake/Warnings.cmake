# Warnings in our own code; third-party headers come in as system headers. Every preset makes
# them errors (ZOLODLV_WERROR); a plain configure only shows them, so that a newer compiler's
# new warning does not stop a user's build.
option(ZOLODLV_WERROR "Treat warnings as errors" OFF)
add_library(zolodlv_warnings INTERFACE)
if(MSVC)
  target_compile_options(zolodlv_warnings INTERFACE /W4 $<$<BOOL:${ZOLODLV_WERROR}>:/WX>)
else()
  target_compile_options(zolodlv_warnings INTERFACE
    -Wall -Wextra -Wpedantic $<$<BOOL:${ZOLODLV_WERROR}>:-Werror>
    -Wshadow -Wconversion
    -Wcast-align -Wnull-dereference -Wformat=2)
endif()
