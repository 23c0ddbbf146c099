/*
 * Checks an XML text against a schema file with libxml2 and reports the outcome as a GoogleTest
 * assertion result. The schema is parsed on the first call and shared by later ones, while each
 * call makes its own parser, document and validation context. A body passes through two stages,
 * well-formedness and then validity, and the first that fails supplies the messages.
 */
#include "OrderSchema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace e2e {
namespace {

// Messages go to the text each context is given, never to libxml2's process-wide handlers.
void CollectMessage(void* text, xmlErrorPtr error) {
  if (error != nullptr && error->message != nullptr) {
    *static_cast<std::string*>(text) += "line " + std::to_string(error->line) + ": " +
                                        error->message;
  }
}

struct Schema {
  xmlSchemaPtr schema = nullptr;
  std::string messages;  // why it could not be read
};

// Read once: a parsed schema may be shared by validation contexts on several threads.
const Schema& OrderSchema() {
  // The initialisation of a function-local static runs once even when threads race for it. The
  // schema is not freed, so it stays usable until the process ends.
  static const Schema loaded = [] {
    Schema result;
    const std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(E2E_ORDER_SCHEMA), xmlSchemaFreeParserCtxt);
    // Leaves the schema null, which callers take as unreadable.
    if (!parser) return result;
    xmlSchemaSetParserStructuredErrors(parser.get(), CollectMessage, &result.messages);
    result.schema = xmlSchemaParse(parser.get());
    return result;
  }();
  return loaded;
}

}  // namespace

::testing::AssertionResult IsValidOrderBody(const std::string& body) {
  const Schema& schema = OrderSchema();
  if (schema.schema == nullptr) {
    return ::testing::AssertionFailure()
           << "cannot read the schema " << E2E_ORDER_SCHEMA << ": " << schema.messages;
  }
  const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                           xmlFreeParserCtxt);
  // NONET bars network access, and the other two flags keep messages off stderr; the reason is
  // fetched from the context instead.
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlCtxtReadMemory(parser.get(), body.data(), static_cast<int>(body.size()), "body", nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) {
    const xmlError* error = xmlCtxtGetLastError(parser.get());
    return ::testing::AssertionFailure()
           << "not well-formed: " << (error && error->message ? error->message : "") << body;
  }
  const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
      xmlSchemaNewValidCtxt(schema.schema), xmlSchemaFreeValidCtxt);
  std::string messages;
  xmlSchemaSetValidStructuredErrors(validator.get(), CollectMessage, &messages);
  // Zero alone means valid: a positive result is a schema violation and a negative one an internal
  // error, and both fail here.
  if (xmlSchemaValidateDoc(validator.get(), doc.get()) != 0) {
    return ::testing::AssertionFailure() << "not valid against order.xsd: " << messages << "\n"
                                         << body;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
