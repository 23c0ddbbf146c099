// StoreXml: the simulated host's XML command interface. It reads the module's "QP6Query"
// envelope and answers "GetOrder" with the stored order and "VoidOrder" by voiding it in the
// store; the answer goes into a host buffer of the application object, as the host's does.
// Nothing is thrown back to the module: every problem becomes the host's error answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "OrderStore.h"
#include "RefCounted.h"
#include "ScriptHost.h"
#include "qp6Intf.h"

namespace hostsim {

// How "GetOrder" hands over a stored answer. asHost: as a host does, in UTF-8: the file's
// bytes as they are when they are UTF-8 already, otherwise the document written out in UTF-8;
// a file that does not parse is answered with the host's error. asStored: the file's bytes
// unchanged, whatever they are, for studying what the module does with answers no host sends.
enum class StoredAnswers { asHost, asStored };

// What the module asked for: the command's name ("GetOrder", "VoidOrder") and the external id.
struct HostCommand {
  std::string name;
  std::string extId;
};

// Reads the command out of the request bytes. Throws std::runtime_error saying what is wrong.
HostCommand ParseHostCommand(const std::string& request);

class StoreXml : public HostObject<iQP6XMLInterface> {
 public:
  // Notes are one-line reports for the user (a void, a store failure).
  using Notes = std::function<void(const std::string&)>;
  StoreXml(ScriptHost& host, OrderStore& store, Notes notes,
           StoredAnswers answers = StoredAnswers::asHost);

  // The answer document for a request, as UTF-8.
  std::string Answer(const std::string& request);

  void QP6_CALL ProcessXMLCommand(std::int32_t Reserved, const char* Request, std::int32_t Length,
                                  void** Answer) noexcept override;

 private:
  std::string GetOrder(const std::string& extId);
  std::string VoidOrder(const std::string& extId);

  ScriptHost& host_;
  OrderStore& store_;
  Notes notes_;
  const StoredAnswers answers_;
};

}  // namespace hostsim
