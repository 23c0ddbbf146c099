/*
 * Names the kind of a file from at most its first 4096 bytes, without loading it. FileKind rules
 * out folders, unreadable and empty files, then lets the leading signature choose between PeKind
 * and ElfKind; what has neither signature is judged by LooksLikeText. The header readers take
 * their numbers through Little, which checks no bounds itself.
 */
#include "FileKind.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Paths.h"

namespace check {
namespace {

// Enough for the DOS header and a PE header placed where linkers put it, or an ELF header.
constexpr std::size_t kHeaderBytes = 4096;

// Goes from the highest byte down, so 4C 01 gives 0x01 and then 0x014C. The caller makes sure that
// at + size lies within bytes; size is at most 4.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::string PeMachine(std::uint32_t machine) {
  switch (machine) {
    case 0x014C:
      return "x86";
    case 0x8664:
      return "x64";
    case 0xAA64:
      return "ARM64";
    case 0x01C4:
      return "ARM";
    default:
      return "machine 0x" + std::to_string(machine);
  }
}

std::string ElfMachine(std::uint32_t machine) {
  switch (machine) {
    case 3:
      return "x86";
    case 62:
      return "x86-64";
    case 183:
      return "AArch64";
    case 40:
      return "ARM";
    default:
      return "machine " + std::to_string(machine);
  }
}

// A Windows image: its PE header's machine, optional header (PE32 or PE32+) and DLL flag.
std::string PeKind(const std::string& bytes) {
  // Below 64 bytes the offset field at 0x3C is not complete; the 0 then leads to the DOS answer.
  const std::uint32_t at = bytes.size() >= 0x40 ? Little(bytes, 0x3C, 4) : 0;
  if (at == 0 || at + 26 > bytes.size() || bytes.compare(at, 4, std::string("PE\0\0", 4)) != 0) {
    return "a DOS program, not a Windows DLL";
  }
  const std::uint32_t machine = Little(bytes, at + 4, 2);
  const bool dll = (Little(bytes, at + 22, 2) & 0x2000) != 0;
  const bool pe32Plus = Little(bytes, at + 24, 2) == 0x20B;
  return std::string("a ") + (pe32Plus ? "64" : "32") + "-bit Windows " +
         (dll ? "DLL" : "program") + " (" + PeMachine(machine) + ")";
}

std::string ElfKind(const std::string& bytes) {
  // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order; only little-endian
  // passes, as Little reads nothing else. The 20 bytes cover the machine field at 18.
  if (bytes.size() < 20 || (bytes[4] != 1 && bytes[4] != 2) || bytes[5] != 1) {
    return "an ELF file of a layout this system does not read";
  }
  const std::uint32_t type = Little(bytes, 16, 2);
  const char* what = type == 3 ? "shared library" : type == 2 ? "program" : "ELF object";
  return std::string("a ") + (bytes[4] == 2 ? "64" : "32") + "-bit ELF " + what + " (" +
         ElfMachine(Little(bytes, 18, 2)) + ")";
}

bool LooksLikeText(const std::string& bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text counts as text; a zero byte does not.
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

}  // namespace

std::string FileKind(const std::string& path) {
  const std::filesystem::path file = PathOf(path);
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) return "a folder";
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string bytes(kHeaderBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.empty()) return "an empty file";
  if (bytes.compare(0, 2, "MZ") == 0) return PeKind(bytes);
  // The literal is split because "\x7FE" would take the E as another hex digit.
  if (bytes.compare(0, 4, "\x7F" "ELF") == 0) return ElfKind(bytes);
  if (LooksLikeText(bytes)) return "a text file";
  return "neither a Windows DLL nor an ELF shared library";
}

}  // namespace check
