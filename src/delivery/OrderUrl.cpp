#include "delivery/OrderUrl.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace delivery {
namespace {

constexpr char16_t kPattern[] = u".+zolo_getorder\\/(.+)\\.xml";
constexpr char16_t kReplacement[] = u"$1";

PCRE2_SPTR16 Units(const char16_t* text) { return reinterpret_cast<PCRE2_SPTR16>(text); }

struct CodeDeleter {
  void operator()(pcre2_code_16* code) const noexcept { pcre2_code_free_16(code); }
};
struct ContextDeleter {
  void operator()(pcre2_compile_context_16* context) const noexcept {
    pcre2_compile_context_free_16(context);
  }
};

// Compiled once; a compiled pattern is read-only and may be matched from many threads.
// CR and LF both count as line breaks, which a dot does not match.
const pcre2_code_16& OrderUrlPattern() {
  static const std::unique_ptr<pcre2_code_16, CodeDeleter> code = [] {
    std::unique_ptr<pcre2_compile_context_16, ContextDeleter> context(
        pcre2_compile_context_create_16(nullptr));
    if (context) pcre2_set_newline_16(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code_16, CodeDeleter> compiled(pcre2_compile_16(
        Units(kPattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset, context.get()));
    if (!compiled) throw std::logic_error("the order URL pattern does not compile");
    return compiled;
  }();
  return *code;
}

}  // namespace

std::u16string ApplyOrderUrlRule(const std::u16string& url) {
  constexpr std::uint32_t options =
      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_NOTEMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // The result is never longer than the URL: every match is replaced by a part of itself.
  std::u16string result(url.size() + 1, u'\0');
  PCRE2_SIZE length = result.size();
  const int rc = pcre2_substitute_16(&OrderUrlPattern(), Units(url.c_str()), url.size(), 0, options,
                                     nullptr, nullptr, Units(kReplacement), PCRE2_ZERO_TERMINATED,
                                     reinterpret_cast<PCRE2_UCHAR16*>(result.data()), &length);
  if (rc < 0) throw std::runtime_error("the order URL rule could not be applied");
  result.resize(length);
  return result;
}

}  // namespace delivery
