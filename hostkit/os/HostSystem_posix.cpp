/*
 * Answers the host programs' questions about arguments, paths and text on a system with /proc and
 * iconv. Path text goes from UTF-8 to a named code page, and a conversion that fails yields an
 * empty string.
 */
#include <iconv.h>

#include <system_error>

#include "HostSystem.h"

namespace hostsim::os {

namespace fs = std::filesystem;

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

fs::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(argv0 != nullptr ? argv0 : "") : self;
}

const char* ModuleFileName() { return "libzolodlv.so"; }

std::string HostText(const fs::path& file, const std::string& codePage) {
  // Named as the module names it: a number is a Windows code page.
  std::string name = codePage.empty() ? "WINDOWS-1252" : codePage;
  // Digits alone get a prefix: "1251" becomes "CP1251", while "KOI8-R" is passed on as it is.
  if (name.find_first_not_of("0123456789") == std::string::npos) name = "CP" + name;
  const iconv_t cd = ::iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = file.string();
  // Room for four output bytes per input byte, plus four; the unused tail is cut off below.
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return {};
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace hostsim::os
