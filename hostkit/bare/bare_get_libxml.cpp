/*
 * Runs one XSLT transformation on libxml2 and libxslt. PlainGet compiles the stylesheet and passes
 * it to PlainTransform, which only borrows it, so a caller can reuse one compiled stylesheet for
 * many answers.
 */
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "bare_get.h"

namespace bare {

int PlainTransform(xsltStylesheet* style, const std::string& answer) {
  xmlDoc* source = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr,
                                 XML_PARSE_NONET);
  xmlDoc* result = xsltApplyStylesheet(style, source, nullptr);
  xmlChar* text = nullptr;
  int length = 0;
  xmlDocDumpMemoryEnc(result, &text, &length, "UTF-8");
  xmlFree(text);
  xmlFreeDoc(result);
  xmlFreeDoc(source);
  return length;
}

int PlainGet(const std::string& stylesheet, const std::string& answer) {
  xmlDoc* styleDoc = xmlReadMemory(stylesheet.data(), static_cast<int>(stylesheet.size()), nullptr,
                                   nullptr, XML_PARSE_NONET);
  xsltStylesheet* style = xsltParseStylesheetDoc(styleDoc);
  const int length = PlainTransform(style, answer);
  // xsltParseStylesheetDoc gave the compiled stylesheet ownership of styleDoc, so this frees both;
  // a separate xmlFreeDoc would free it twice.
  xsltFreeStylesheet(style);
  return length;
}

}  // namespace bare
