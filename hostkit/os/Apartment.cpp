/*
 * Runs a piece of work on a fresh thread whose COM state is chosen by the caller. The thread
 * enters the apartment, does the work and leaves again, while the calling thread waits. A failure
 * crosses back as an exception pointer.
 */
#include "Apartment.h"

#include <exception>
#include <thread>

#if defined(_WIN32)
#include <objbase.h>
#endif

namespace hostsim::os {
namespace {

#if defined(_WIN32)
// The thread's COM initialisation for the length of one piece of work.
class ThreadApartment {
 public:
  explicit ThreadApartment(Apartment apartment) {
    if (apartment == Apartment::None) return;
    const HRESULT hr = CoInitializeEx(nullptr, apartment == Apartment::MultiThreaded
                                                   ? COINIT_MULTITHREADED
                                                   : COINIT_APARTMENTTHREADED);
    // S_FALSE also counts as success and, like S_OK, needs its own CoUninitialize; a failed call
    // must not have one.
    joined_ = SUCCEEDED(hr);
  }
  ~ThreadApartment() {
    if (joined_) CoUninitialize();
  }
  ThreadApartment(const ThreadApartment&) = delete;
  ThreadApartment& operator=(const ThreadApartment&) = delete;

 private:
  bool joined_ = false;
};
#else
struct ThreadApartment {
  explicit ThreadApartment(Apartment) {}
};
#endif

}  // namespace

const char* ApartmentName(Apartment apartment) {
  switch (apartment) {
    case Apartment::SingleThreaded:
      return "a single-threaded apartment";
    case Apartment::MultiThreaded:
      return "the multi-threaded apartment";
    case Apartment::None:
      break;
  }
  return "a thread without COM";
}

void RunOnThreadIn(Apartment apartment, const std::function<void()>& work) {
  std::exception_ptr failure;
  std::thread thread([&] {
    try {
      // Declared inside the try, so COM is left before the handler below runs.
      const ThreadApartment joined(apartment);
      work();
    } catch (...) {
      // An exception that escaped the thread's function would call std::terminate.
      failure = std::current_exception();
    }
  });
  thread.join();
  // Read without a lock, since join has already ended the only writer.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace hostsim::os
