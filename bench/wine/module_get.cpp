#include "module_get.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ModuleLoader.h"
#include "RefCounted.h"
#include "ScriptHost.h"

namespace winbench {
namespace {

// Host buffers as a host keeps them: the size in a header before the bytes, no bookkeeping.
void* NewBuffer(std::int32_t size) {
  auto* block = static_cast<std::int32_t*>(std::malloc(sizeof(std::max_align_t) + size));
  if (block == nullptr) return nullptr;
  *block = size;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
std::int32_t* HeaderOf(void* buffer) {
  return reinterpret_cast<std::int32_t*>(static_cast<char*>(buffer) - sizeof(std::max_align_t));
}

// The XML command interface: every query answered with the same bytes in a new host buffer.
class LeanXml : public hostsim::HostObject<iQP6XMLInterface> {
 public:
  explicit LeanXml(std::string answer)
      : HostObject(IID_iQP6XMLInterface), answer_(std::move(answer)) {}
  void QP6_CALL ProcessXMLCommand(std::int32_t /*Reserved*/, const char* /*Request*/,
                                  std::int32_t /*Length*/, void** Answer) override {
    *Answer = NewBuffer(static_cast<std::int32_t>(answer_.size()));
    if (*Answer != nullptr) std::memcpy(*Answer, answer_.data(), answer_.size());
  }

 private:
  std::string answer_;
};

// The application object: the scripted host for the object's start; on the request path the XML
// interface and the buffers, without the call records a test host keeps (they would grow with
// every round).
class LeanHost : public hostsim::ScriptHost {
 public:
  explicit LeanHost(std::string answer) : xml(std::move(answer)) {}
  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override {
    if (IID == IID_iQP6XMLInterface) {
      xml.AddRef();
      *Obj = static_cast<iQP6XMLInterface*>(&xml);
      return QP6_S_OK;
    }
    return ScriptHost::QueryInterface(IID, Obj);
  }
  void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) override {
    if (Handle == nullptr) return;
    if (*Handle != nullptr) std::free(HeaderOf(*Handle));
    *Handle = Size > 0 ? NewBuffer(Size) : nullptr;
  }
  std::int32_t QP6_CALL GetBufferSize(void* Handle) override {
    return Handle == nullptr ? 0 : *HeaderOf(Handle);
  }

  LeanXml xml;
};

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
  explicit Loaded(const std::string& answer) : module_("zolodlv.dll"), host_(answer) {
    if (!module_.Loaded()) throw std::runtime_error(module_.Error());
    host_.intSysParams["#SYS#CheckDBVersion"] = 89;
    tDLLInfo info{};
    std::int32_t error = 0;
    module_.INITDLL(0, 0, 3, 0, &info, &error);
    std::int32_t version = 22;
    IQP6Unknown* object = nullptr;
    if (module_.GetQP6ServerInterface(&version, &host_, 1, &object) != 0 || object == nullptr) {
      throw std::runtime_error("the module gave no interface object");
    }
    void* http = nullptr;
    object->QueryInterface(IID_iQP6HttpServerInterface, &http);
    object->Release();
    http_ = static_cast<iQP6HttpServerInterface*>(http);
    if (http_ == nullptr) throw std::runtime_error("no HTTP interface");
  }
  ~Loaded() {
    http_->Release();
    module_.DONEDLL();
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  std::int32_t Get() {
    LeanStream response;
    std::int32_t status = 0;
    http_->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, &response, &status);
    return status;
  }

 private:
  hostsim::ModuleLoader module_;
  LeanHost host_;
  iQP6HttpServerInterface* http_ = nullptr;
};

ModuleGet::ModuleGet(const std::string& answer) : loaded_(std::make_unique<Loaded>(answer)) {}

ModuleGet::~ModuleGet() = default;

int ModuleGet::Get() { return loaded_->Get(); }

}  // namespace winbench
