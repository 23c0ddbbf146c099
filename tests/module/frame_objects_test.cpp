// Interface objects as the host holds them: one object per number, one reference count over all
// of an object's interface pointers, the answers of GetInterfaceInfo, and DONEDLL while the host
// still holds an object.
#include <filesystem>

#include "BoundaryHost.h"
#include "SystemLoader.h"

namespace boundary {
namespace {

using ObjectTest = BoundaryTest;

// Initialize reads the test mode first; each read is one initialised object.
std::size_t Initializations(const hostsim::ScriptHost& host) {
  std::size_t n = 0;
  for (const std::string& call : host.Calls()) n += call == "ReadIntSysParam 0 #SYS#TestMode";
  return n;
}

IQP6Unknown* Identity(IQP6Unknown* p) {
  void* unknown = nullptr;
  if (p->QueryInterface(qp6::IID_IUnknown, &unknown) != QP6_S_OK) return nullptr;
  static_cast<IQP6Unknown*>(unknown)->Release();
  return static_cast<IQP6Unknown*>(unknown);
}

// The answer GetInterfaceInfo leaves in a host string that held "keep" before.
std::string InterfaceInfo(hostsim::ScriptHost& host, iQP6CommonInterface* object,
                          std::int32_t param) {
  void* info = nullptr;
  host.SetBuffer(&info, "keep");
  object->GetInterfaceInfo(param, &info);
  std::string answer = host.BufferBytes(info);
  host.SetBufferSize(&info, 0);
  return answer;
}

TEST_F(ObjectTest, OneObjectPerNumberInitialisedOnce) {
  qp6::Ref<iQP6ServerInterface> first = Server(7);
  qp6::Ref<iQP6ServerInterface> again = Server(7);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(Identity(first.get()), Identity(again.get()));
  EXPECT_EQ(Initializations(host), 1u);

  qp6::Ref<iQP6ServerInterface> other = Server(8);
  ASSERT_TRUE(other);
  EXPECT_NE(Identity(other.get()), Identity(first.get()));
  EXPECT_EQ(Initializations(host), 2u);
  EXPECT_EQ(InterfaceInfo(host, other.get(), -7), "8");

  // Every parameter read names the object's own iQP6CommonInterface pointer.
  auto common = Query<iQP6CommonInterface>(first.get(), qp6::IID_iQP6CommonInterface);
  auto otherCommon = Query<iQP6CommonInterface>(other.get(), qp6::IID_iQP6CommonInterface);
  for (iQP6CommonInterface* caller : host.ParamCallers()) {
    EXPECT_TRUE(caller == common.get() || caller == otherCommon.get());
  }
}

TEST_F(ObjectTest, AllInterfacePointersShareOneCount) {
  qp6::Ref<iQP6ServerInterface> server = Server(7);
  ASSERT_TRUE(server);
  auto common = Query<iQP6CommonInterface>(server.get(), qp6::IID_iQP6CommonInterface);        // 2
  auto http = Query<iQP6HttpServerInterface>(server.get(), qp6::IID_iQP6HttpServerInterface);  // 3
  auto http2 =
      Query<iQP6HttpServerInterface2>(common.get(), qp6::IID_iQP6HttpServerInterface2);  // 4
  ASSERT_TRUE(common && http && http2);
  EXPECT_NE(static_cast<void*>(common.get()), static_cast<void*>(server.get()));

  EXPECT_EQ(http->AddRef(), 5);
  EXPECT_EQ(common->AddRef(), 6);
  EXPECT_EQ(server->Release(), 5);
  EXPECT_EQ(http2->Release(), 4);  // each pointer's release lowers the one count

  void* none = &host;
  EXPECT_EQ(server->QueryInterface(qp6::IID_iQP6ClientInterface, &none), QP6_E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // Slots 3 to 13 of the server pointer answer as those of the common pointer.
  EXPECT_EQ(InterfaceInfo(host, server.get(), -7), "7");
  EXPECT_EQ(InterfaceInfo(host, common.get(), -7), "7");

  http2.reset();
  http.reset();
  common.reset();
  EXPECT_EQ(server.detach()->Release(), 0);
  // The last release destroyed the object: the number gets a new, initialised one.
  qp6::Ref<iQP6ServerInterface> fresh = Server(7);
  EXPECT_EQ(Initializations(host), 2u);
}

TEST_F(ObjectTest, InterfaceInfoAnswers) {
  qp6::Ref<iQP6ServerInterface> server = Server(7);
  ASSERT_TRUE(server);
  const std::string file = std::filesystem::path(ModulePath()).filename().string();
  const std::pair<std::int32_t, std::string> answers[] = {
      {-1, "13"},   {-2, "keep"}, {-3, "22"},  {-4, file},  {-5, "0"},
      {-6, "keep"}, {-7, "7"},    {0, "keep"}, {1, "keep"}, {-8, "keep"}};
  for (const auto& [param, answer] : answers) {
    EXPECT_EQ(InterfaceInfo(host, server.get(), param), answer) << "param " << param;
  }
}

bool ModuleMapped() {
#if defined(_WIN32)
  return ::GetModuleHandleA(std::filesystem::path(ModulePath()).filename().string().c_str()) !=
         nullptr;
#else
  void* handle = ::dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
#endif
}

TEST_F(ObjectTest, DoneDllWhileAnObjectIsHeld) {
  qp6::Ref<iQP6ServerInterface> held = Server(7);
  ASSERT_TRUE(held);
  module->DONEDLL();
  EXPECT_EQ(host.refs.Value(), 1) << "DONEDLL releases the host application";

  // The registry is gone: number 7 now gets a new object, and the held one still answers.
  qp6::Ref<iQP6ServerInterface> fresh = Server(7);
  ASSERT_TRUE(fresh);
  EXPECT_NE(Identity(fresh.get()), Identity(held.get()));
  EXPECT_EQ(fresh.detach()->Release(), 0);
  module->DONEDLL();

  // The host unloads the module; the module keeps its own file loaded for the held object.
  module = nullptr;
  hostSession.reset();
  if (!ModuleMapped()) {
    static_cast<void>(held.detach());  // its code is gone: releasing would crash the test
    FAIL() << "the module was unloaded while the host still held an object";
  }
  // It has no host application any more; what needs none still answers.
  char16_t format[32] = {};
  held->GetErrorMessageFormat(5, format, 31);
  EXPECT_EQ(std::u16string(format), u"Exception \"%s\"");
  EXPECT_EQ(held.detach()->Release(), 0) << "the last release finds no registry and nothing fails";
}

}  // namespace
}  // namespace boundary
