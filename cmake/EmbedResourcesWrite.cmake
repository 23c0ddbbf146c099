# Script mode: writes the resource table for NAMES / FILES (parallel lists) into OUT.
set(body "")
set(table "")
set(index 0)
foreach(name IN LISTS NAMES)
  list(GET FILES ${index} path)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(TOUPPER "${name}" upper)
  # One extra zero byte keeps an empty file a valid array; it is not counted in the size.
  string(APPEND body "const unsigned char kBytes${index}[] = {${bytes}0x00};\n")
  string(APPEND table "    {\"${upper}\", kBytes${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from the resource files; do not edit.
#include \"platform/posix/embedded_resources.h\"

namespace platform::embedded {
namespace {
${body}}  // namespace

extern const Resource kResources[] = {
${table}};
extern const std::size_t kResourceCount = ${index};

}  // namespace platform::embedded
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
