// zolodlv-check: the command line read as UTF-16 on Windows (so a path in any script arrives
// whole), as the system gives it elsewhere, and handed on as UTF-8.
#include <string>
#include <vector>

#include "Runner.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h:
#include <shellapi.h>

int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
    args.push_back(arg);
  }
  LocalFree(wide);
  return check::Main(args);
}
#else
int main(int argc, char** argv) {
  return check::Main(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
