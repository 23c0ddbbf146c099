/*
 * Drives the DLL's HTTP interface with a host that lives in memory, so that a round's time is
 * spent in the module and MSXML and hardly at all in the host. A request enters through the public
 * wrapper, the module queries the XML object for the order and gets the stored bytes, and its
 * response goes to a stream that keeps only a byte count.
 */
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
namespace {

// The XML command interface: every query answered with the same bytes in a new host buffer.
class LeanXml : public hostsim::HostObject<iQP6XMLInterface> {
 public:
  // The object keeps its own copy of the answer and only reads it afterwards.
  explicit LeanXml(std::string answer)
      : HostObject(IID_iQP6XMLInterface), answer_(std::move(answer)) {}
  void QP6_CALL ProcessXMLCommand(std::int32_t /*Reserved*/, const char* /*Request*/,
                                  std::int32_t /*Length*/, void** Answer) override {
    *Answer = hostsim::NewLeanBuffer(static_cast<std::int32_t>(answer_.size()));
    // The bytes are copied without a terminating zero; when no buffer could be had, the module
    // receives the null pointer.
    if (*Answer != nullptr) std::memcpy(*Answer, answer_.data(), answer_.size());
  }

 private:
  std::string answer_;
};

// Discards what is written and counts it: writes of 300 and 200 bytes leave 500, which Seek then
// returns whatever offset it is asked for.
class LeanStream : public hostsim::HostObject<ITransportStream> {
 public:
  LeanStream() : HostObject(IID_ITransportStream) {}
  std::int32_t QP6_CALL Read(void* /*Buffer*/, std::int32_t /*Count*/) override { return 0; }
  std::int32_t QP6_CALL Write(const void* /*Buffer*/, std::int32_t Count) override {
    written += Count;
    return Count;
  }
  std::int32_t QP6_CALL Seek(std::int32_t /*Offset*/, std::uint16_t /*Origin*/) override {
    return written;
  }
  void QP6_CALL SetSize(std::int32_t NewSize) override { written = NewSize; }
  std::int32_t written = 0;
};

}  // namespace

class ModuleGet::Loaded {
 public:
  explicit Loaded(const std::string& answer)
      : module_("zolodlv.dll"),
        xml_(answer),
        host_(xml_),
        http_(hostsim::OpenHttpInterface(module_, host_)) {}
  ~Loaded() {
    // The interface is released before the module is shut down. The members then go in reverse
    // order of declaration, so the host and its XML object outlive both calls.
    http_->Release();
    module_.DONEDLL();
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  std::int32_t Get() {
    // Each request has its own stream and status, so calls share only the interface and the host
    // behind it. A status of 0 means that the module set none.
    LeanStream response;
    std::int32_t status = 0;
    http_->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, &response, &status);
    return status;
  }

 private:
  hostsim::ModuleLoader module_;
  LeanXml xml_;
  hostsim::LeanHost host_;
  iQP6HttpServerInterface* http_;
};

ModuleGet::ModuleGet(const std::string& answer) : loaded_(std::make_unique<Loaded>(answer)) {}

// Defined here because the unique_ptr can delete Loaded only where that class is complete.
ModuleGet::~ModuleGet() = default;

int ModuleGet::Get() { return loaded_->Get(); }

}  // namespace winbench
