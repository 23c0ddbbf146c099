#include "module_get.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "LeanHost.h"
#include "ModuleLoader.h"
#include "RefCounted.h"
#include "ScriptHost.h"

namespace winbench {

class ModuleGet::Loaded {
 public:
  explicit Loaded(const std::string& answer)
      : module_("zolodlv.dll"), host_(xml_) {
    xml_.Answer("", answer);
    http_ = hostsim::OpenHttpInterface(module_, host_);
  }
  ~Loaded() {
    http_->Release();
    module_.DONEDLL();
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
  hostsim::ModuleLoader module_;
  hostsim::LeanXml xml_;
  hostsim::LeanHost host_;
  iQP6HttpServerInterface* http_ = nullptr;
};

ModuleGet::ModuleGet(const std::string& answer) : loaded_(std::make_unique<Loaded>(answer)) {}

ModuleGet::~ModuleGet() = default;

int ModuleGet::Get() { return loaded_->Get(); }

}  // namespace winbench
