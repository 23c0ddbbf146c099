/*
 * Joins each answer from string pieces behind one shared XML declaration; only the error text is
 * escaped, since a decimal number holds nothing to escape.
 */
#include "HostAnswers.h"

#include "SimXml.h"

namespace hostsim {

namespace {
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
}

std::string OkAnswer() { return std::string(kDeclaration) + "<QP6QueryResult Status=\"Ok\"/>"; }

std::string ErrorAnswer(std::string_view text, std::int32_t number) {
  return std::string(kDeclaration) + "<QP6QueryResult Status=\"Error\" ErrorText=\"" +
         EscapeAttribute(text) + "\" QP6ErrorN=\"" + std::to_string(number) + "\"/>";
}

}  // namespace hostsim
