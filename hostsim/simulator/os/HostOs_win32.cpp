#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h before windows.h, which would otherwise bring in the old winsock.h.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "HostOs.h"

namespace hostsim::os {
namespace {

namespace fs = std::filesystem;

SOCKET AsSocket(SocketHandle sock) { return static_cast<SOCKET>(sock); }

std::string WindowsError(DWORD code) {
  return std::system_category().message(static_cast<int>(code)) + " (Windows error " +
         std::to_string(code) + ")";
}

int Wait(SocketHandle sock, short events, int milliseconds) {
  WSAPOLLFD entry{AsSocket(sock), events, 0};
  const int ready = ::WSAPoll(&entry, 1, milliseconds);
  if (ready <= 0) return ready < 0 ? -1 : 0;
  if ((entry.revents & POLLNVAL) != 0) return -1;
  return 1;
}

void AddressOf(const sockaddr_storage& address, int length, std::string& ip, int& port) {
  char host[NI_MAXHOST] = "";
  char service[NI_MAXSERV] = "";
  if (length <= 0 || ::getnameinfo(reinterpret_cast<const sockaddr*>(&address),
                                   static_cast<socklen_t>(length), host, sizeof host, service,
                                   sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    ip.clear();
    port = 0;
    return;
  }
  ip = host;
  port = std::atoi(service);
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    DWORD n = 0;
    if (!::WriteFile(file, bytes.data() + written, chunk, &n, nullptr) || n == 0) return false;
    written += n;
  }
  return true;
}

}  // namespace

// Both the process environment and the C run time's copy of it, whichever the module reads.
void SetEnvironment(const std::string& name, const std::string& value) {
  ::SetEnvironmentVariableA(name.c_str(), value.c_str());
  ::_putenv_s(name.c_str(), value.c_str());
}

unsigned long ProcessId() { return ::GetCurrentProcessId(); }

// Flushed before the move, and moved with MOVEFILE_WRITE_THROUGH, so that not even a power cut
// between the two can leave the order's name pointing at unwritten bytes.
std::string ReplaceByRename(const fs::path& target, const fs::path& temporary,
                            const std::string& bytes) {
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return "cannot create " + temporary.filename().string() + ": " + WindowsError(::GetLastError());
  const bool complete = WriteAll(file, bytes) && ::FlushFileBuffers(file);
  DWORD error = ::GetLastError();
  ::CloseHandle(file);
  if (complete && ::MoveFileExW(temporary.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  if (complete) error = ::GetLastError();
  ::DeleteFileW(temporary.c_str());
  return WindowsError(error);
}

// SO_REUSEADDR on Windows would let a second server bind the same port; SO_EXCLUSIVEADDRUSE
// makes the second one fail, as it must.
void ExclusiveAddress(SocketHandle listener) {
  BOOL yes = TRUE;
  ::setsockopt(AsSocket(listener), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

// The process heap returns freed pages of its own accord.
void ReleaseFreeMemory() {}

// FindFirstFileW reports the name the directory holds, whatever case or short form found it.
bool NamedExactly(const std::filesystem::path& file) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(file.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return file.filename().wstring() == found.cFileName;
}

// Windows keeps the queue length of a socket's first listen, so the Windows build compiles
// cpp-httplib with SOMAXCONN as its queue length instead (cmake/Win32Dependencies.cmake).
void LongestListenQueue(SocketHandle) {}

void SendWithoutDelay(SocketHandle sock) {
  BOOL yes = TRUE;
  ::setsockopt(AsSocket(sock), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes),
               sizeof yes);
}

int WaitReadable(SocketHandle sock, int milliseconds) {
  return Wait(sock, POLLRDNORM, milliseconds);
}
int WaitWritable(SocketHandle sock, int milliseconds) {
  return Wait(sock, POLLWRNORM, milliseconds);
}

long Receive(SocketHandle sock, char* buffer, std::size_t size) {
  const int n =
      ::recv(AsSocket(sock), buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

long Send(SocketHandle sock, const char* bytes, std::size_t size) {
  const int n =
      ::send(AsSocket(sock), bytes, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

void ShutdownSending(SocketHandle sock) { ::shutdown(AsSocket(sock), SD_SEND); }

void CloseSocket(SocketHandle sock) {
  ::shutdown(AsSocket(sock), SD_BOTH);
  ::closesocket(AsSocket(sock));
}

void PeerAddress(SocketHandle sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  int length = sizeof address;
  if (::getpeername(AsSocket(sock), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    length = 0;
  AddressOf(address, length, ip, port);
}

void LocalAddress(SocketHandle sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  int length = sizeof address;
  if (::getsockname(AsSocket(sock), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    length = 0;
  AddressOf(address, length, ip, port);
}

}  // namespace hostsim::os
