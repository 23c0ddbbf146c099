// A module that breaks one thing on purpose, for the site check's own tests: it forwards the six
// entry points to the built module beside it and perturbs the HTTP slots of the objects it
// hands out, or starts a thread it never stops. BROKEN_FAULT picks the fault:
//   1 a wrong body      the order's guid in every body of getHTTPContent no longer a GUID
//   2 a missing void    a DELETE through getHTTPContent2 never reaches the host
//   3 a leak per GET    every GET keeps a 4 KB string for good
//   4 a thread left     every delivery object starts a thread that outlives DONEDLL
//   5 a crash           a GET of the order H-DTD (the check's answer with a DTD) crashes
//   6 a hang            a DELETE of order 7001 through getHTTPContent2 never returns
// Test code: never part of the package.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "SystemLoader.h"
#include "qp6Intf.h"

#if defined(_WIN32)
#define BROKEN_EXPORT __declspec(dllexport)
#else
#define BROKEN_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// --- The module beside this file -------------------------------------------------------------

struct RealModule {
  tINITDLL INITDLL = nullptr;
  tDONEDLL DONEDLL = nullptr;
  tGetQP6Interface GetQP6ServerInterface = nullptr;
  tGetQP6Interface GetQP6ClientInterface = nullptr;
  tQP6InterfaceEvents QP6InterfaceServerEvents = nullptr;
  tQP6InterfaceEvents QP6InterfaceClientEvents = nullptr;
};

#if defined(_WIN32)
void* OpenBeside() {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&OpenBeside), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring beside(path);
  beside = beside.substr(0, beside.find_last_of(L"\\/") + 1) + L"" BROKEN_REAL_MODULE;
  return LoadLibraryW(beside.c_str());
}
void* Find(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
#else
void* OpenBeside() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&OpenBeside), &info);
  std::string beside(info.dli_fname != nullptr ? info.dli_fname : "");
  beside = beside.substr(0, beside.find_last_of('/') + 1) + BROKEN_REAL_MODULE;
  return dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* Find(void* module, const char* name) { return dlsym(module, name); }
#endif

const RealModule& Real() {
  static const RealModule real = [] {
    RealModule r;
    void* module = OpenBeside();
    if (module == nullptr) return r;
    r.INITDLL = reinterpret_cast<tINITDLL>(Find(module, "INITDLL"));
    r.DONEDLL = reinterpret_cast<tDONEDLL>(Find(module, "DONEDLL"));
    r.GetQP6ServerInterface =
        reinterpret_cast<tGetQP6Interface>(Find(module, "GetQP6ServerInterface"));
    r.GetQP6ClientInterface =
        reinterpret_cast<tGetQP6Interface>(Find(module, "GetQP6ClientInterface"));
    r.QP6InterfaceServerEvents =
        reinterpret_cast<tQP6InterfaceEvents>(Find(module, "QP6InterfaceServerEvents"));
    r.QP6InterfaceClientEvents =
        reinterpret_cast<tQP6InterfaceEvents>(Find(module, "QP6InterfaceClientEvents"));
    return r;
  }();
  return real;
}

// --- Perturbed HTTP slots --------------------------------------------------------------------

using GetSlot = void(QP6_CALL*)(iQP6HttpServerInterface*, const char16_t*, std::int32_t,
                                ITransportStream*, ITransportStream*, std::int32_t*);
using Get2Slot = void(QP6_CALL*)(iQP6HttpServerInterface2*, const char*, ITransportStream*,
                                 ITransportStream*, std::int32_t*);

std::atomic<GetSlot> realGet{nullptr};
std::atomic<Get2Slot> realGet2{nullptr};

// The bytes the module writes, kept for a look before they go to the host's stream.
class KeptStream : public ITransportStream {
 public:
  std::int32_t QP6_CALL QueryInterface(const tGUID&, void** Obj) override {
    if (Obj != nullptr) *Obj = nullptr;
    return QP6_E_NOINTERFACE;
  }
  std::int32_t QP6_CALL AddRef() override { return 2; }
  std::int32_t QP6_CALL Release() override { return 1; }
  std::int32_t QP6_CALL Read(void*, std::int32_t) override { return 0; }
  std::int32_t QP6_CALL Write(const void* Buffer, std::int32_t Count) override {
    bytes.append(static_cast<const char*>(Buffer), static_cast<std::size_t>(Count));
    return Count;
  }
  std::int32_t QP6_CALL Seek(std::int32_t, std::uint16_t) override {
    return static_cast<std::int32_t>(bytes.size());
  }
  void QP6_CALL SetSize(std::int32_t NewSize) override {
    bytes.resize(static_cast<std::size_t>(NewSize < 0 ? 0 : NewSize));
  }
  std::string bytes;
};

#if BROKEN_FAULT == 3
// What the leaking module keeps of each GET, never freed.
struct Kept {
  Kept* next;
  char text[4096];
};
std::atomic<Kept*> kept{nullptr};
#endif

void QP6_CALL BrokenGet(iQP6HttpServerInterface* self, const char16_t* URL, std::int32_t Unused,
                        ITransportStream* Request, ITransportStream* Response,
                        std::int32_t* Status) {
#if BROKEN_FAULT == 1
  KeptStream body;
  realGet.load()(self, URL, Unused, Request, &body, Status);
  const std::size_t at = body.bytes.find("<Order guid=\"{");
  if (at != std::string::npos) body.bytes[at + 14] = 'G';
  if (Response != nullptr)
    Response->Write(body.bytes.data(), static_cast<std::int32_t>(body.bytes.size()));
#elif BROKEN_FAULT == 3
  realGet.load()(self, URL, Unused, Request, Response, Status);
  auto* string = new Kept;
  std::memset(string->text, 'x', sizeof string->text);
  string->next = kept.load();
  while (!kept.compare_exchange_weak(string->next, string)) {
  }
#elif BROKEN_FAULT == 5
  const std::u16string url = URL != nullptr ? URL : u"";
  if (url.find(u"H-DTD") != std::u16string::npos) {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
  realGet.load()(self, URL, Unused, Request, Response, Status);
#else
  realGet.load()(self, URL, Unused, Request, Response, Status);
#endif
}

void QP6_CALL BrokenGet2(iQP6HttpServerInterface2* self, const char* Request,
                         ITransportStream* RequestStream, ITransportStream* Response,
                         std::int32_t* Status) {
#if BROKEN_FAULT == 2
  if (Request != nullptr && std::strstr(Request, "DELETE") != nullptr) return;
#elif BROKEN_FAULT == 6
  // Order 7001 only: the one case that deletes it hangs, and no other runs into its time limit.
  if (Request != nullptr && std::strstr(Request, "DELETE") != nullptr &&
      std::strstr(Request, "/7001.") != nullptr) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
#endif
  realGet2.load()(self, Request, RequestStream, Response, Status);
}

// Gives the object's interface a method table with slot 3 replaced: one copy of the class's
// table, made from the first object, with the two entries before the slots (offset and type
// information) as the original has them. The host opens its objects one at a time.
template <typename Slot>
void Patch(void* object, std::atomic<Slot>& original, Slot replacement) {
  static void* copy[6];
  void**& table = *static_cast<void***>(object);
  if (table == copy + 2) return;
  if (original.load() == nullptr) {
    for (int i = 0; i < 6; ++i) copy[i] = table[i - 2];
    original.store(reinterpret_cast<Slot>(table[3]));
    copy[5] = reinterpret_cast<void*>(replacement);
  }
  table = copy + 2;
}

void PatchObject(IQP6Unknown* object) {
  void* http = nullptr;
  if (object->QueryInterface(qp6::IID_iQP6HttpServerInterface, &http) == QP6_S_OK) {
    Patch<GetSlot>(http, realGet, BrokenGet);
    static_cast<IQP6Unknown*>(http)->Release();
  }
  void* http2 = nullptr;
  if (object->QueryInterface(qp6::IID_iQP6HttpServerInterface2, &http2) == QP6_S_OK) {
    Patch<Get2Slot>(http2, realGet2, BrokenGet2);
    static_cast<IQP6Unknown*>(http2)->Release();
  }
}

// A module that leaves a thread behind keeps itself loaded, so that the thread's code stays
// mapped once the host unloads it. Without that the thread would crash wherever an unload came
// before it ran, and which of the check's cases failed would depend on that race.
void KeepLoaded() {
#if defined(_WIN32)
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&KeepLoaded), &self);
#else
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&KeepLoaded), &info) != 0 && info.dli_fname != nullptr) {
    ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
#endif
}

void StartThreadLeftRunning() {
  KeepLoaded();
  std::thread([] {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }).detach();
}

}  // namespace

extern "C" {

BROKEN_EXPORT qp6Bool QP6_CALL INITDLL(std::uint32_t a, std::uint32_t b, std::int32_t DLLType,
                                       std::uint32_t c, tDLLInfo* DLLInfo,
                                       std::int32_t* ErrorCode) noexcept {
  return Real().INITDLL != nullptr ? Real().INITDLL(a, b, DLLType, c, DLLInfo, ErrorCode)
                                   : qp6False;
}

BROKEN_EXPORT void QP6_CALL DONEDLL() noexcept {
  if (Real().DONEDLL != nullptr) Real().DONEDLL();
}

BROKEN_EXPORT std::int32_t QP6_CALL GetQP6ServerInterface(std::int32_t* Version,
                                                          iQP6HostApplication* Host,
                                                          std::int32_t Number,
                                                          IQP6Unknown** Intf) noexcept {
  if (Real().GetQP6ServerInterface == nullptr) return 2;
  const std::int32_t code = Real().GetQP6ServerInterface(Version, Host, Number, Intf);
  if (code == 0 && Intf != nullptr && *Intf != nullptr) {
    PatchObject(*Intf);
    if (BROKEN_FAULT == 4) StartThreadLeftRunning();
  }
  return code;
}

BROKEN_EXPORT std::int32_t QP6_CALL GetQP6ClientInterface(std::int32_t* Version,
                                                          iQP6HostApplication* Host,
                                                          std::int32_t Number,
                                                          IQP6Unknown** Intf) noexcept {
  return Real().GetQP6ClientInterface != nullptr
             ? Real().GetQP6ClientInterface(Version, Host, Number, Intf)
             : 2;
}

BROKEN_EXPORT void QP6_CALL QP6InterfaceServerEvents(std::uint32_t a,
                                                     tInterfaceEventOptions* Options) noexcept {
  if (Real().QP6InterfaceServerEvents != nullptr) Real().QP6InterfaceServerEvents(a, Options);
}

BROKEN_EXPORT void QP6_CALL QP6InterfaceClientEvents(std::uint32_t a,
                                                     tInterfaceEventOptions* Options) noexcept {
  if (Real().QP6InterfaceClientEvents != nullptr) Real().QP6InterfaceClientEvents(a, Options);
}

}  // extern "C"
