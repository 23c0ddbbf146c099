# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build (preset `default`).
if(ZOLODLV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)

  # The runtime's default options travel in every executable, so a test or the simulator run by
  # hand starts as under ctest. The shared runtime finds them only among the exported symbols.
  add_library(zolodlv_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
  set(executable "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  link_libraries("$<${executable}:zolodlv_sanitizer_defaults>")
  add_link_options(
    "$<${executable}:LINKER:--export-dynamic-symbol=__asan_default_options>")
endif()
