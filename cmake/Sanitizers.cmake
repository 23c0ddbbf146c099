# Sanitizers for the whole build: AddressSanitizer with UndefinedBehaviorSanitizer (preset
# `default`, `fuzz`) or ThreadSanitizer (preset `tsan`).
option(ZOLODLV_TSAN "Build with ThreadSanitizer" OFF)
if(ZOLODLV_SANITIZE AND ZOLODLV_TSAN)
  message(FATAL_ERROR "ZOLODLV_SANITIZE and ZOLODLV_TSAN exclude each other")
endif()

# What the module's own code is built with beyond the options of the whole tree.
add_library(zolodlv_module_sanitize INTERFACE)

# The executables that get a runtime's default options: a program with the property
# ZOLODLV_FOREIGN_HOST stands for a host built without sanitizers and gets nothing of them.
set(executable "$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:ZOLODLV_FOREIGN_HOST>>>>")

if(ZOLODLV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The host's objects are tables of functions without C++ type information, so UBSan's
  # object-type check would stop the module at its first call into any host that is not C++.
  target_compile_options(zolodlv_module_sanitize INTERFACE -fno-sanitize=vptr)

  # The runtime's default options travel in every executable, so a test or the simulator run by
  # hand starts as under ctest. The shared runtime finds them only among the exported symbols.
  add_library(zolodlv_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
  link_libraries("$<${executable}:zolodlv_sanitizer_defaults>")
  add_link_options(
    "$<${executable}:LINKER:--export-dynamic-symbol=__asan_default_options>")
endif()

if(ZOLODLV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # As with the address sanitizer above: the options travel in every executable.
  add_library(zolodlv_tsan_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/TsanDefaults.cpp)
  link_libraries("$<${executable}:zolodlv_tsan_defaults>")
  add_link_options("$<${executable}:LINKER:--export-dynamic-symbol=__tsan_default_options>")
endif()

# Whether the module may be linked with no undefined symbols allowed: clang leaves the sanitizer
# run time out of a shared library, which then takes it from the program that loads it.
set(ZOLODLV_MODULE_NO_UNDEFINED ON)
if((ZOLODLV_SANITIZE OR ZOLODLV_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(ZOLODLV_MODULE_NO_UNDEFINED OFF)
endif()
