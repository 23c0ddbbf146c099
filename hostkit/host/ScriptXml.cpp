/*
 * Plays the XML command interface from scripted answers. A call first stores the request, then
 * looks for an answer, fills the caller's handle and last of all may throw. One mutex guards the
 * stored requests and the scripted answers.
 */
#include "ScriptXml.h"

#include <stdexcept>

namespace hostsim {

ScriptXml::ScriptXml(ScriptHost& host)
    : HostObject<iQP6XMLInterface>(qp6::IID_iQP6XMLInterface), host_(host) {}

void ScriptXml::Script(std::string key, Scripted answer) {
  std::lock_guard g(mutex_);
  answers_.emplace_back(std::move(key), std::move(answer));
}

std::vector<ScriptXml::Received> ScriptXml::Requests() const {
  std::lock_guard g(mutex_);
  return requests_;
}

ScriptXml::Scripted ScriptXml::Pick(const std::string& request) const {
  std::lock_guard g(mutex_);
  // Keys are tried in the order they were scripted, so a specific key must precede a more general
  // one.
  for (const auto& [key, answer] : answers_) {
    if (request.find(key) != std::string::npos) return answer;
  }
  return fallback;
}

void ScriptXml::ProcessXMLCommand(std::int32_t Reserved, const char* Request, std::int32_t Length,
                                  void** Answer) {
  std::string bytes;
  bool zeroAfter = false;
  if (Request != nullptr && Length >= 0) {
    bytes.assign(Request, static_cast<std::size_t>(Length));
    zeroAfter = Request[Length] == '\0';
  }
  {
    std::lock_guard g(mutex_);
    requests_.push_back({bytes, zeroAfter, Reserved});
  }
  // Pick takes the mutex itself, and std::mutex is not recursive, so the lock above had to end
  // first.
  const auto answer = Pick(bytes);
  if (Answer != nullptr && answer.bytes) host_.SetBuffer(Answer, *answer.bytes);
  if (!answer.failAfterFill.empty()) throw std::runtime_error(answer.failAfterFill);
}

}  // namespace hostsim
