#include "StoreXml.h"

#include <stdexcept>

#include "Failure.h"
#include "HostAnswers.h"
#include "SimXml.h"

namespace hostsim {
namespace {

constexpr char kIdPropertyCode[] = "101";
constexpr char kIdPropertyGuid[] = "{7DC7AF79-1D00-4573-BE8A-A02C6FA3B430}";

// The external id from the order's external properties: the property named by its code, or
// by its identifier when the code is not there.
std::string ExternalIdOf(xmlNode* command) {
  // ChildElement accepts null, so a missing Order and a missing ExternalProps both end in the
  // check below.
  xmlNode* props = ChildElement(ChildElement(command, "Order"), "ExternalProps");
  if (props == nullptr) throw std::runtime_error("the command names no Order/ExternalProps");
  std::optional<std::string> byGuid;
  for (xmlNode* p = props->children; p != nullptr; p = p->next) {
    if (p->type != XML_ELEMENT_NODE || NameOf(p) != "Prop") continue;
    const auto name = AttributeOf(p, "name");
    if (name == kIdPropertyCode) {
      // A property with the code wins at once, even after a GUID match; one without a value does
      // not end the search.
      if (auto value = AttributeOf(p, "value")) return *value;
    }
    // Kept rather than returned, because the code may still follow; the first GUID property with a
    // value wins.
    if (name == kIdPropertyGuid && !byGuid) byGuid = AttributeOf(p, "value");
  }
  if (byGuid) return *byGuid;
  throw std::runtime_error("the command carries no external id property");
}

}  // namespace

HostCommand ParseHostCommand(const std::string& request) {
  const XmlDoc doc = ParseXml(request);
  xmlNode* envelope = RootOf(doc);
  if (NameOf(envelope) != "QP6Query") throw std::runtime_error("the request is not a QP6Query");
  // Line breaks and indents between elements are text nodes, so the first child may not be the
  // command.
  xmlNode* command = envelope->children;
  while (command != nullptr && command->type != XML_ELEMENT_NODE) command = command->next;
  if (command == nullptr) throw std::runtime_error("the QP6Query holds no command");
  const auto name = AttributeOf(command, "CMD");
  if (!name) throw std::runtime_error("the command <" + NameOf(command) + "> has no CMD");
  // The id is read for every command, so an unknown command without an id fails here and not as
  // unknown.
  return HostCommand{*name, ExternalIdOf(command)};
}

StoreXml::StoreXml(ScriptHost& host, OrderStore& store, Notes notes, StoredAnswers answers)
    : HostObject<iQP6XMLInterface>(qp6::IID_iQP6XMLInterface),
      host_(host),
      store_(store),
      notes_(std::move(notes)),
      answers_(answers) {}

std::string StoreXml::Answer(const std::string& request) {
  HostCommand command;
  try {
    command = ParseHostCommand(request);
  } catch (const std::exception& e) {
    return ErrorAnswer(std::string("Cannot read the command: ") + e.what(), kErrorBadCommand);
  }
  try {
    if (command.name == "GetOrder") return GetOrder(command.extId);
    if (command.name == "VoidOrder") return VoidOrder(command.extId);
  } catch (const Failure& f) {
    notes_(f.what());
    return ErrorAnswer(f.what(), kErrorStore);
  }
  return ErrorAnswer("Unknown command " + command.name, kErrorBadCommand);
}

std::string StoreXml::GetOrder(const std::string& extId) {
  const auto stored = store_.Read(extId);
  if (!stored) return ErrorAnswer("Order not found", kErrorNotFound);
  if (answers_ == StoredAnswers::asStored) return *stored;
  // The host keeps its data in any encoding and answers in UTF-8.
  try {
    return InUtf8(*stored);
  } catch (const std::runtime_error& e) {
    throw Failure(Exit::orders, "order " + extId + ": " + e.what());
  }
}

std::string StoreXml::VoidOrder(const std::string& extId) {
  switch (store_.Void(extId)) {
    case OrderStore::VoidResult::voided:
      notes_("order " + extId + " voided");
      return OkAnswer();
    case OrderStore::VoidResult::notFound:
      return ErrorAnswer("Order not found", kErrorNotFound);
    case OrderStore::VoidResult::noOrder:
      return ErrorAnswer("The stored answer holds no order", kErrorNotFound);
    case OrderStore::VoidResult::closed:
      return ErrorAnswer("Order is closed and cannot be voided", kErrorOrderClosed);
  }
  // Reached only by a value outside the four cases; without it the function could end without a
  // return.
  return ErrorAnswer("Order not found", kErrorNotFound);
}

void StoreXml::ProcessXMLCommand(std::int32_t, const char* Request, std::int32_t Length,
                                 void** AnswerHandle) noexcept {
  try {
    if (AnswerHandle == nullptr) return;
    // A null pointer or a length of zero or less becomes an empty request, which ParseXml rejects,
    // so the module gets a bad-command answer.
    const std::string request = (Request != nullptr && Length > 0)
                                    ? std::string(Request, static_cast<std::size_t>(Length))
                                    : std::string();
    host_.SetBuffer(AnswerHandle, Answer(request));
  } catch (const std::exception& e) {
    notes_(std::string("XML command failed: ") + e.what());
  } catch (...) {
    notes_("XML command failed");
  }
}

}  // namespace hostsim
