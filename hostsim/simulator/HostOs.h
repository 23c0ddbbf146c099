// HostOs: everything in which the simulator's Linux and Windows builds differ, in one place:
// hostkit's HostSystem.h (arguments, the program's path, host text, wine) and what only the
// simulator needs, which os/HostOs_posix.cpp and os/HostOs_win32.cpp implement (with
// StopSignals.h); no other file of the simulator includes a system header of its own platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "HostSystem.h"

namespace hostsim::os {

// The type of a socket as the system hands it out (SOCKET on Windows, a descriptor elsewhere).
#if defined(_WIN32)
using SocketHandle = std::uintptr_t;
#else
using SocketHandle = int;
#endif

void SetEnvironment(const std::string& name, const std::string& value);

unsigned long ProcessId();

// Writes bytes into the new file `temporary` (which must not exist), flushes them to the disk
// and renames the file over `target`. On failure the temporary file is gone and the result
// says why; on success it is empty.
std::string ReplaceByRename(const std::filesystem::path& target,
                            const std::filesystem::path& temporary, const std::string& bytes);

// False when the existing file is stored under a name that differs from the path's last
// part: in case, or as the short form of a long name, where the file system allows either.
bool NamedExactly(const std::filesystem::path& file);

// Gives libxml2 the converters for the encodings an order file of this system's host may
// declare that it lacks; once, before the first parse.
void ProvideXmlEncodings();

// Hands the memory that the process has freed back to the system where the allocator keeps
// it (glibc keeps what each worker thread's arena freed); after a burst's workers have ended.
void ReleaseFreeMemory();

// The listening socket: bound to its port alone, so that a second server is refused.
void ExclusiveAddress(SocketHandle listener);
// The listening socket's queue of connections not yet accepted: as long as the system allows.
void LongestListenQueue(SocketHandle listener);
// An accepted socket sends each write at once: answers are small, and waiting for the peer's
// delayed acknowledgement costs a kept-alive client some 40 ms per request.
void SendWithoutDelay(SocketHandle sock);
// 1: readable (or closed by the peer), 0: nothing within the time, -1: the socket failed.
int WaitReadable(SocketHandle sock, int milliseconds);
int WaitWritable(SocketHandle sock, int milliseconds);
// As recv and send: the byte count, 0 when the peer closed (Receive), -1 on failure.
long Receive(SocketHandle sock, char* buffer, std::size_t size);
long Send(SocketHandle sock, const char* bytes, std::size_t size);
void ShutdownSending(SocketHandle sock);
void CloseSocket(SocketHandle sock);
// The numeric address and port of either end; "" and 0 when the system cannot tell.
void PeerAddress(SocketHandle sock, std::string& ip, int& port);
void LocalAddress(SocketHandle sock, std::string& ip, int& port);

}  // namespace hostsim::os
