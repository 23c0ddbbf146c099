// Loading errors32.DLL and binding its entry table once per process.
#include "standart/errors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ErrorServiceEntries.h"
#include "platform/dynlib.h"
#include "platform/selfmodule.h"
#include "platform/text.h"
#include "qp6Intf.h"
#include "standart/LoadOrder.h"

namespace standart {
namespace {

constexpr char kLibraryName[] = "errors32.DLL";

const auto& kEntryPoints = qp6::kErrorServiceEntries;
static_assert(qp6::kErrorServiceEntries.size() == kErrorsEntryCount);

constexpr std::size_t kCutErrorFileIfNeed = qp6::kCutErrorFileIfNeedEntry;
constexpr std::size_t kOutStringToLog = qp6::kOutStringToLogEntry;
constexpr std::size_t kSetLogFileInfo = qp6::kSetLogFileInfoEntry;

using CutErrorFileIfNeedProc = std::int32_t(QP6_CALL*)();
using OutStringToLogProc = std::int32_t(QP6_CALL*)(std::uint8_t area, const char* text);
using SetLogFileInfoProc = void(QP6_CALL*)(std::uint8_t area, const unsigned char* name,
                                           std::int32_t limit, std::int32_t size2);

struct Binding {
  std::mutex loading;
  // Set once the load has succeeded and the table is final; readers that see it need no lock.
  std::atomic<bool> loaded{false};
  void* handle = nullptr;
  std::array<void*, kErrorsEntryCount> entries{};
  std::string bindError;  // the message of a missing required entry point
};

// Never destroyed: log threads may still write while the process ends.
Binding& TheBinding() {
  static Binding* binding = new Binding;
  return *binding;
}

std::string NotLoadedMessage(int errorCode) {
  return std::string("Library ") + kLibraryName + " not loaded. Windows error " +
         std::to_string(errorCode) + ".";
}

std::string MissingEntryMessage(const char* entryPoint) {
  return std::string("The procedure entry point ") + entryPoint +
         " could not be located in the dynamic library " + kLibraryName + ".";
}

// The path of the library beside this module, from this module's whole path; empty when that
// path is unknown.
std::string BesideThisModule() {
  const std::string self = platform::SelfModuleFullPath();
  const std::size_t folderEnd = self.find_last_of("/\\");
  if (folderEnd == std::string::npos) return {};
  return self.substr(0, folderEnd + 1) + kLibraryName;
}

// The service the host has loaded already, wherever from; otherwise the copy beside this module,
// by its full path; and only then the plain name. A library of that name planted in a folder
// that a search visits is never loaded while a copy stands beside the module, and on Windows
// the plain name is looked for in the application's folder and the system folder only.
platform::LoadResult OpenLibrary() {
  if (void* loaded = platform::FindLoadedLibrary(kLibraryName)) return {loaded, 0};
  std::vector<std::string> places;
  if (std::string beside = BesideThisModule(); !beside.empty()) places.push_back(beside);
  places.push_back(kLibraryName);
  return LoadFromFirstPlace(places, platform::LoadLibraryByName);
}

void LoadAndBind(Binding& binding) {
  platform::LoadResult library = OpenLibrary();
  if (library.handle == nullptr) {
    throw ErrorsLibraryError(NotLoadedMessage(library.errorCode));
  }
  binding.handle = library.handle;
  binding.entries.fill(nullptr);
  for (std::size_t i = 0; i < kEntryPoints.size(); ++i) {
    const qp6::ErrorServiceEntry& entry = kEntryPoints[i];
    if (entry.name == nullptr) continue;
    binding.entries[i] = platform::LookupSymbol(binding.handle, entry.name);
    if (binding.entries[i] == nullptr && entry.required) {
      binding.bindError = MissingEntryMessage(entry.name);
      return;
    }
  }
}

Binding& LoadedBinding() {
  Binding& binding = TheBinding();
  if (!binding.loaded.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(binding.loading);
    if (!binding.loaded.load(std::memory_order_relaxed)) {
      LoadAndBind(binding);  // throws, leaving nothing set, when the library cannot be loaded
      binding.loaded.store(true, std::memory_order_release);
    }
  }
  if (!binding.bindError.empty()) throw ErrorsLibraryError(binding.bindError);
  return binding;
}

// Entry `number` (1-based) as a callable; never an empty one.
template <typename Proc>
Proc EntryOf(std::size_t number) {
  void* address = LoadedBinding().entries[number - 1];
  if (address == nullptr) {
    throw ErrorsLibraryError(MissingEntryMessage(kEntryPoints[number - 1].name));
  }
  return reinterpret_cast<Proc>(address);
}

}  // namespace

void LoadErrorsLibrary() { LoadedBinding(); }

void CutErrorFileIfNeed() { EntryOf<CutErrorFileIfNeedProc>(kCutErrorFileIfNeed)(); }

void OutStringToLog(std::uint8_t area, const std::string& text) {
  EntryOf<OutStringToLogProc>(kOutStringToLog)(area, text.c_str());
}

void SetLogFile(std::uint8_t area, const std::u16string& name, std::int32_t limit,
                std::int32_t size2) {
  constexpr std::size_t kShortStringCapacity = 255;
  std::string ansi = platform::Utf16ToAnsi(name);
  if (ansi.size() > kShortStringCapacity) ansi.resize(kShortStringCapacity);
  std::array<unsigned char, kShortStringCapacity + 1> shortString{};
  shortString[0] = static_cast<unsigned char>(ansi.size());
  std::copy(ansi.begin(), ansi.end(), shortString.begin() + 1);
  EntryOf<SetLogFileInfoProc>(kSetLogFileInfo)(area, shortString.data(), limit, size2);
}

bool ErrorsEntryBound(std::size_t number) {
  Binding& binding = TheBinding();
  if (number == 0 || number > kErrorsEntryCount) return false;
  if (!binding.loaded.load(std::memory_order_acquire)) return false;
  return binding.entries[number - 1] != nullptr;
}

}  // namespace standart
