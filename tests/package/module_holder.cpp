// Holds a DLL loaded, as the host holds the module while it runs, until its standard input
// ends: the MSI's files-in-use test upgrades the module meanwhile.
// Usage: module_holder DLL   (prints "holding" once the DLL is loaded)
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: module_holder DLL\n", stderr);
    return 2;
  }
  HMODULE module = ::LoadLibraryA(argv[1]);
  if (module == nullptr) {
    std::fprintf(stderr, "module_holder: cannot load %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  char buffer[256];
  DWORD read = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
         read > 0) {
  }
  ::FreeLibrary(module);
  return 0;
}
