// The files are assembled into the program with .incbin: one mechanism for every build, and the
// build names each file's path (the object is rebuilt when one changes).
#include "Embedded.h"

// PE knows no section stack: the data goes to .rdata, and .text follows, where the compiler
// expects to be after a top-level asm.
#if defined(_WIN32)
#define CHECK_SECTION_BEGIN ".section .rdata,\"dr\"\n"
#define CHECK_SECTION_END ".text\n"
#else
#define CHECK_SECTION_BEGIN ".pushsection .rodata\n"
#define CHECK_SECTION_END ".popsection\n"
#endif
#if defined(_WIN32) && !defined(_WIN64)
#define CHECK_SYMBOL(name) "_" #name
#else
#define CHECK_SYMBOL(name) #name
#endif
#if defined(_WIN32)
#define CHECK_LOCAL(name) ""
#else
#define CHECK_LOCAL(name) ".hidden " CHECK_SYMBOL(name) "\n"
#endif

// One file between the symbols <name>_begin and <name>_end, and a zero byte after it.
// clang-format off
#define CHECK_EMBED(name, file)                \
  asm(CHECK_SECTION_BEGIN                      \
      ".balign 16\n"                           \
      ".global " CHECK_SYMBOL(name##_begin) "\n" \
      CHECK_LOCAL(name##_begin)                \
      CHECK_SYMBOL(name##_begin) ":\n"         \
      ".incbin \"" file "\"\n"                 \
      ".global " CHECK_SYMBOL(name##_end) "\n" \
      CHECK_LOCAL(name##_end)                  \
      CHECK_SYMBOL(name##_end) ":\n"           \
      ".byte 0\n"                              \
      CHECK_SECTION_END);                      \
  extern "C" const char name##_begin[];        \
  extern "C" const char name##_end[];
// clang-format on

CHECK_EMBED(check_errors32, CHECK_ERRORS32_FILE)
CHECK_EMBED(check_order_xsd, CHECK_ORDER_XSD_FILE)
CHECK_EMBED(check_order_xsl, CHECK_ORDER_XSL_FILE)
CHECK_EMBED(check_sample_order, CHECK_SAMPLE_ORDER_FILE)
CHECK_EMBED(check_rules_order, CHECK_RULES_ORDER_FILE)
CHECK_EMBED(check_rules_order_body, CHECK_RULES_ORDER_BODY_FILE)

namespace check::embedded {
namespace {

std::string_view Between(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

std::string_view ErrorService() { return Between(check_errors32_begin, check_errors32_end); }
std::string_view OrderSchema() { return Between(check_order_xsd_begin, check_order_xsd_end); }
std::string_view OrderStylesheet() { return Between(check_order_xsl_begin, check_order_xsl_end); }
std::string_view SampleOrder() { return Between(check_sample_order_begin, check_sample_order_end); }
std::string_view RulesOrder() { return Between(check_rules_order_begin, check_rules_order_end); }
std::string_view RulesOrderBody() {
  return Between(check_rules_order_body_begin, check_rules_order_body_end);
}

}  // namespace check::embedded
