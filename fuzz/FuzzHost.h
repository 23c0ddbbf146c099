// The host's side of the fuzz targets: lean stand-ins that keep no journal of the calls they
// get. An input then leaves nothing allocated behind it (libFuzzer sees as many frees as
// allocations and has no cause for a leak check after it), and a long run does not grow the
// heap that a leak check scans.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "HostAnswer.h"
#include "RefCounted.h"
#include "frame/intfcom_entry.h"
#include "qp6Intf.h"

namespace fuzz {

inline const std::string& OpenOrderAnswer() {
  static const std::string answer =
      hostsim::HostAnswer::OpenOrder(
          R"(<Order guid="{G}" version="1" finished="0" totalPieces="1">)"
          R"(<Session line_guid="{S}"><Dish code="1" name="x"><Prop name="a" value="b"/></Dish>)"
          R"(</Session></Order>)")
          .Text();
  return answer;
}

// What the host answers to the module's reads. The defaults pass the version gate, ask for
// the most verbose log (every line is formatted), and serve one open order.
class HostAnswers {
 public:
  // A text read: the bytes the host writes (cut to the module's buffer) and the full length
  // it reports back.
  struct Text {
    std::string bytes;
    std::int32_t length;
  };

  virtual ~HostAnswers() = default;
  // nullopt: the host has no such value.
  virtual std::optional<std::int32_t> IntSysParam(const char* name) {
    if (std::string_view(name) == "#SYS#CheckDBVersion") return 89;
    return std::nullopt;
  }
  virtual std::optional<Text> StrSysParam(const char*) { return std::nullopt; }
  virtual std::optional<std::int32_t> IntParam(std::int32_t index) {
    if (index == 1) return 2;
    return std::nullopt;
  }
  // Text parameter 0 is the log file: never a name made from an input.
  virtual std::optional<Text> StrParam(std::int32_t) { return std::nullopt; }
  virtual std::string_view XmlAnswer(std::string_view) { return OpenOrderAnswer(); }
};

class LeanXml;

// The host application object with its XML command interface and its byte buffers.
class LeanHost : public hostsim::HostObject<iQP6HostApplication> {
 public:
  LeanHost();
  HostAnswers defaults;
  HostAnswers* answers = &defaults;

  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override;
  qp6Bool QP6_CALL ReadIntSysParam(void*, std::int32_t, const char* Name,
                                   std::int32_t* Value) override {
    return Number(Name != nullptr ? answers->IntSysParam(Name) : std::nullopt, Value);
  }
  qp6Bool QP6_CALL ReadStrSysParam(void*, std::int32_t, const char* Name, char* Buffer,
                                   std::int32_t* Size) override {
    return Write(Name != nullptr ? answers->StrSysParam(Name) : std::nullopt, Buffer, Size);
  }
  qp6Bool QP6_CALL ReadIntParam(iQP6CommonInterface*, std::int32_t Index,
                                std::int32_t* Value) override {
    return Number(answers->IntParam(Index), Value);
  }
  qp6Bool QP6_CALL ReadStrParam(iQP6CommonInterface*, std::int32_t Index, char* Buffer,
                                std::int32_t* Size) override {
    return Write(answers->StrParam(Index), Buffer, Size);
  }
  qp6Bool QP6_CALL ReadObjProp(iQP6CommonInterface*, void*, const char*, void**) override {
    return qp6False;
  }
  qp6Bool QP6_CALL ReadInt64Prop(iQP6CommonInterface*, void*, const char*, std::int64_t*) override {
    return qp6False;
  }
  qp6Bool QP6_CALL ReadStrProp(iQP6CommonInterface*, void*, const char*, char*,
                               std::int32_t*) override {
    return qp6False;
  }
  qp6Bool QP6_CALL QueryObjIntf(iQP6CommonInterface*, void*, const tGUID*, void**) override {
    return qp6False;
  }
  void* QP6_CALL FindRefObject(iQP6CommonInterface*, std::int32_t, std::int32_t) override {
    return nullptr;
  }
  std::int32_t QP6_CALL RefObjectCount(iQP6CommonInterface*, std::int32_t) override { return 0; }
  void* QP6_CALL RefObjectAt(iQP6CommonInterface*, std::int32_t, std::int32_t) override {
    return nullptr;
  }
  void QP6_CALL HostAppSlot14() override {}
  void QP6_CALL HostAppSlot15() override {}
  std::int32_t QP6_CALL ListCount(iQP6CommonInterface*, void*) override { return 0; }
  void* QP6_CALL ListItemAt(iQP6CommonInterface*, void*, std::int32_t) override { return nullptr; }
  void QP6_CALL HostAppSlot18() override {}
  void QP6_CALL HostAppSlot19() override {}
  void QP6_CALL HostAppSlot20() override {}
  // A buffer keeps its size in front of the bytes its handle points to.
  void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) override;
  std::int32_t QP6_CALL GetBufferSize(void* Handle) override {
    return Handle != nullptr ? static_cast<const std::int32_t*>(Handle)[-kHeader] : 0;
  }

 private:
  static constexpr std::int32_t kHeader = 4;  // int32s: keeps the bytes 16-byte aligned
  static qp6Bool Number(std::optional<std::int32_t> value, std::int32_t* Value);
  static qp6Bool Write(const std::optional<HostAnswers::Text>& text, char* Buffer,
                       std::int32_t* Size);
  LeanXml* xml_;
};

class LeanXml : public hostsim::HostObject<iQP6XMLInterface> {
 public:
  explicit LeanXml(LeanHost& host) : HostObject(qp6::IID_iQP6XMLInterface), host_(host) {}
  void QP6_CALL ProcessXMLCommand(std::int32_t, const char* Request, std::int32_t Length,
                                  void** Answer) override {
    if (Answer == nullptr) return;
    const std::string_view request(
        Request != nullptr && Length > 0 ? Request : "",
        Request != nullptr && Length > 0 ? static_cast<std::size_t>(Length) : 0);
    const std::string_view answer = host_.answers->XmlAnswer(request);
    host_.SetBufferSize(Answer, static_cast<std::int32_t>(answer.size()));
    if (*Answer != nullptr) std::memcpy(*Answer, answer.data(), answer.size());
  }

 private:
  LeanHost& host_;
};

inline LeanHost::LeanHost() : HostObject(qp6::IID_IUnknown), xml_(new LeanXml(*this)) {}

inline std::int32_t QP6_CALL LeanHost::QueryInterface(const tGUID& IID, void** Obj) {
  if (Obj != nullptr && IID == qp6::IID_iQP6XMLInterface) return xml_->QueryInterface(IID, Obj);
  return HostObject::QueryInterface(IID, Obj);
}

inline void QP6_CALL LeanHost::SetBufferSize(void** Handle, std::int32_t Size) {
  if (Handle == nullptr) return;
  auto* block = *Handle != nullptr ? static_cast<std::int32_t*>(*Handle) - kHeader : nullptr;
  *Handle = nullptr;
  if (Size <= 0) {
    std::free(block);
    return;
  }
  const std::size_t bytes = sizeof(std::int32_t) * kHeader + static_cast<std::size_t>(Size);
  auto* grown = static_cast<std::int32_t*>(std::realloc(block, bytes));
  if (grown == nullptr) {
    std::free(block);
    return;
  }
  grown[0] = Size;
  *Handle = grown + kHeader;
}

inline qp6Bool LeanHost::Number(std::optional<std::int32_t> value, std::int32_t* Value) {
  if (!value || Value == nullptr) return qp6False;
  *Value = *value;
  return qp6True;
}

inline qp6Bool LeanHost::Write(const std::optional<HostAnswers::Text>& text, char* Buffer,
                               std::int32_t* Size) {
  if (!text || Size == nullptr) return qp6False;
  const std::size_t capacity = *Size > 0 ? static_cast<std::size_t>(*Size) : 0;
  const std::size_t n = text->bytes.size() < capacity ? text->bytes.size() : capacity;
  if (Buffer != nullptr && n > 0) std::memcpy(Buffer, text->bytes.data(), n);
  *Size = text->length;
  return qp6True;
}

// A host stream: what the module writes is counted, not kept. A target may make it report
// other byte counts than the host's own.
class LeanStream : public hostsim::HostObject<ITransportStream> {
 public:
  LeanStream() : HostObject(qp6::IID_ITransportStream) {}
  std::int32_t QP6_CALL Read(void*, std::int32_t Count) override {
    return readResult ? *readResult : (Count > 0 ? 0 : Count);
  }
  std::int32_t QP6_CALL Write(const void*, std::int32_t Count) override {
    if (Count > 0) written += Count;
    return writeResult ? *writeResult : Count;
  }
  std::int32_t QP6_CALL Seek(std::int32_t, std::uint16_t) override {
    return seekResult ? *seekResult : static_cast<std::int32_t>(written);
  }
  void QP6_CALL SetSize(std::int32_t NewSize) override {
    if (NewSize >= 0 && NewSize < written) written = NewSize;
  }

  std::int64_t written = 0;
  std::optional<std::int32_t> readResult, writeResult, seekResult;
};

// The process's host. Never destroyed: the fuzzer ends the process at any point.
inline LeanHost& Host() {
  static LeanHost* host = new LeanHost;
  return *host;
}

// Interface object `number` as the host gets it, for one input. Destroying the session gives
// every reference back and calls DONEDLL's work, so the object and its log thread are gone and
// every line it queued is written before the next input.
class Session {
 public:
  explicit Session(LeanHost& host, std::int32_t number = 1, std::int32_t version = 22) {
    code = frame::GetServerInterface(&version, &host, number, &object_);
  }
  ~Session() {
    if (object_ != nullptr) object_->Release();
    frame::DoneDll();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The object's interface for iid, with a reference of the caller's; null when not served.
  template <typename I>
  I* Query(const tGUID& iid) const {
    void* p = nullptr;
    if (object_ == nullptr || object_->QueryInterface(iid, &p) != QP6_S_OK) return nullptr;
    return static_cast<I*>(p);
  }

  std::int32_t code = -1;

 private:
  IQP6Unknown* object_ = nullptr;
};

}  // namespace fuzz
