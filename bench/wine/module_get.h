// One GET through the built module's HTTP slot, as a host makes it, with the host's XML
// interface answering from memory. Kept apart from the system's headers, which the host ABI
// header cannot meet.
#pragma once

#include <memory>
#include <string>

namespace winbench {

class ModuleGet {
 public:
  // Loads zolodlv.dll from beside the program and opens one delivery object whose every order
  // query the host answers with `answer`.
  explicit ModuleGet(const std::string& answer);
  ~ModuleGet();
  ModuleGet(const ModuleGet&) = delete;
  ModuleGet& operator=(const ModuleGet&) = delete;

  // One GET of an order; the HTTP status.
  int Get();

 private:
  class Loaded;
  std::unique_ptr<Loaded> loaded_;
};

}  // namespace winbench
