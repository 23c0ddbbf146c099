// The kinds of thread the host may call the module from: one that has never initialised COM,
// one already in a single-threaded apartment, and one already in the multi-threaded apartment
// (where the module's own single-threaded initialisation is refused with RPC_E_CHANGED_MODE).
// Outside Windows there is no COM, and the three are plain threads.
#pragma once

#include <functional>

namespace hostsim::os {

enum class Apartment { None, SingleThreaded, MultiThreaded };

inline constexpr Apartment kEveryApartment[] = {Apartment::None, Apartment::SingleThreaded,
                                                Apartment::MultiThreaded};

// "a thread without COM", "a single-threaded apartment", "the multi-threaded apartment".
const char* ApartmentName(Apartment apartment);

// Runs `work` on a new thread of that kind and waits for it; the thread's COM initialisation,
// if any, is undone before it ends. An exception thrown by `work` is thrown again here.
void RunOnThreadIn(Apartment apartment, const std::function<void()>& work);

}  // namespace hostsim::os
