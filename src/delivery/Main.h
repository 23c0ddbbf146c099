// TZOLODeliveryInterface: the module's interface class. One object per interface number serves
// the host's HTTP requests for orders of the delivery service: it fetches an order from the
// host, slims it with the "ORDER" stylesheet, and can void it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ModuleVersion.h"
#include "frame/intfcom.h"
#include "logging/LogThreadUnit.h"
#include "qp6Intf.h"

namespace delivery {

enum TDeletionMode : std::uint8_t { dmDontDelete = 0, dmDeleteOnLoad = 1 };

// The class-level operations of the delivery interface.
class TZOLODeliveryClass final : public frame::tInterfaceClassInfo {
 public:
  void FillDLLInfo(tDLLInfo& DLLInfo) const override;
  std::int32_t CurrentDLLVersion() const override { return ZOLODLV_VERSION_MAJOR; }
  frame::tInterfaceCommon* Create(std::int32_t aNumber) const override;
};
const TZOLODeliveryClass& DeliveryClass();

// A GET's answer: the body text, UTF-8 as it goes to the response stream, and the HTTP status.
struct TOrderResult {
  std::string Body;
  std::int32_t Status;
};

class TZOLODeliveryInterface final : public frame::tInterfaceCommon,
                                     public iQP6HttpServerInterface2,
                                     public iQP6HttpServerInterface {
 public:
  explicit TZOLODeliveryInterface(std::int32_t aNumber) : tInterfaceCommon(aNumber) {}
  ~TZOLODeliveryInterface() override;

  // Set once the destructor has begun; both HTTP handlers answer 404 from then on.
  std::atomic<bool> InDestroy{false};
  std::unique_ptr<logging::TLogThread> LogThread;
  std::int32_t ReasonCode = 0;
  std::int32_t StationID = 0;
  TDeletionMode DeletionMode = dmDontDelete;

  const frame::tInterfaceClassInfo& Class() const override { return DeliveryClass(); }
  std::int32_t Initialize() override;

  // --- IUnknown of the two HTTP interfaces: the one count of the object ---
  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) noexcept override {
    return tInterfaceCommon::QueryInterface(IID, Obj);
  }
  std::int32_t QP6_CALL AddRef() noexcept override { return tInterfaceCommon::AddRef(); }
  std::int32_t QP6_CALL Release() noexcept override { return tInterfaceCommon::Release(); }

  // --- The host's HTTP entry points ---
  void QP6_CALL getHTTPContent(const char16_t* URL, std::int32_t Reserved,
                               ITransportStream* Request, ITransportStream* Response,
                               std::int32_t* Status) noexcept override;
  void QP6_CALL getHTTPContent2(const char* Request, ITransportStream* RequestStream,
                                ITransportStream* Response, std::int32_t* Status) noexcept override;

  // --- Request steps ---
  // The external order id of a URL, or empty (logged) when the URL names no order.
  std::u16string ExtractExtID(const std::u16string& URL);
  // Writes the order (or an error text) into Response and sets Status.
  void ProcessGetOrder(const std::u16string& ExtID, const std::u16string& URL,
                       ITransportStream* Response, std::int32_t& Status);
  // The order query and its transformation; every failure is reported in the result.
  TOrderResult GetResXML(const std::u16string& ExtID);
  // Voids the order in the host; failures are logged, never passed on.
  void DeleteOrder(const std::u16string& ExtID);

  // Log lines: stamped ones begin with the local time stamp.
  void LogStamped(std::int32_t level, const std::u16string& msg);
  void LogPlain(std::int32_t level, const std::u16string& msg);
  // A stamped line whose text costs something to make (a whole command, answer or body):
  // makeText() is called only when the level is written.
  template <typename MakeText>
  void LogStampedMade(std::int32_t level, MakeText&& makeText) {
    LogStamped(level, Writes(level) ? std::u16string(makeText()) : std::u16string());
  }
  // Whether a line of this level is written.
  bool Writes(std::int32_t level) const;

 protected:
  void* FindInterface(const tGUID& IID) noexcept override;

 private:
  void HandleContent(const char16_t* URL, ITransportStream* Response, std::int32_t& Status);
  void HandleContent2(const char* Request, ITransportStream* Response, std::int32_t& Status);
};

// Reads an embedded data resource of the module whole; the name is matched without regard to
// case. A missing resource is a failure.
std::u16string LoadResourceText(const std::string& name);

}  // namespace delivery
