// ScriptXml: the host's XML command interface as a test scripts it. Each answer is chosen by
// the first scripted key that the request contains (e.g. "GetOrder"), is placed in a host buffer
// of the application object, and every request is kept as the exact bytes received.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "ScriptHost.h"
#include "qp6Intf.h"

namespace hostsim {

class ScriptXml : public HostObject<iQP6XMLInterface> {
 public:
  struct Scripted {
    std::optional<std::string> bytes;  // nullopt: the handle is left null
    std::string failAfterFill;         // non-empty: the call throws this after filling
  };

  explicit ScriptXml(ScriptHost& host);

  void Script(std::string key, Scripted answer);
  void Script(std::string key, std::string bytes) { Script(std::move(key), Scripted{std::move(bytes), {}}); }
  // The answer when no key matches (empty bytes by default).
  Scripted fallback{std::string(), {}};

  // Requests as received: exactly Length bytes, and whether a zero byte followed them.
  struct Received {
    std::string bytes;
    bool zeroAfter;
    std::int32_t reserved;
  };
  std::vector<Received> Requests() const;

  void QP6_CALL ProcessXMLCommand(std::int32_t Reserved, const char* Request,
                                  std::int32_t Length, void** Answer) override;

 private:
  Scripted Pick(const std::string& request) const;

  ScriptHost& host_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Scripted>> answers_;
  std::vector<Received> requests_;
};

}  // namespace hostsim
