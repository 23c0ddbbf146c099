/*
 * Keeps one delivery object open and repeats the same order request on it, so a call to Get costs
 * only the request. The constructor must have the answer in place and the session initialised
 * before it opens the delivery and takes its HTTP interface.
 */
#include "module_get.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "HostSession.h"
#include "LeanHost.h"
#include "RefCounted.h"
#include "ScriptHost.h"

namespace winbench {

class ModuleGet::Loaded {
 public:
  explicit Loaded(const std::string& answer) : host_(xml_), session_("zolodlv.dll") {
    xml_.Answer("", answer);
    session_.Init();
    delivery_ = session_.Open(host_, hostsim::DeliveryRequest());
    http_ = delivery_.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  std::int32_t Get() {
    hostsim::LeanStream response;
    std::int32_t status = 0;
    http_->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, &response, &status);
    return status;
  }

 private:
  // Declaration order matters: host_ is constructed from xml_, and destruction runs backwards, so
  // delivery_ goes before session_.
  hostsim::LeanXml xml_;
  hostsim::LeanHost host_;
  hostsim::HostSession session_;
  hostsim::ModuleObject delivery_;
  iQP6HttpServerInterface* http_ = nullptr;
};

ModuleGet::ModuleGet(const std::string& answer) : loaded_(std::make_unique<Loaded>(answer)) {}

// Defined here, where Loaded is complete, as unique_ptr needs that to delete it.
ModuleGet::~ModuleGet() = default;

int ModuleGet::Get() { return loaded_->Get(); }

}  // namespace winbench
