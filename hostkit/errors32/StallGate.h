// A gate that tests and benchmarks close to make the service's writes block, as a service
// stuck on a slow disk or a network share would. Open unless closed.
#pragma once

#include <condition_variable>
#include <mutex>

namespace errors32 {

class StallGate {
 public:
  void Close();
  // Lets every held call through.
  void Open();
  // Returns at once while the gate is open; otherwise waits until it opens.
  void Pass();
  // How many calls are held at the gate now.
  int Held();

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool closed_ = false;
  int held_ = 0;
};

}  // namespace errors32
