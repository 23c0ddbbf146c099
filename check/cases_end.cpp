// The end of the module's work: after DONEDLL no thread of the module is left running, and the
// module unloads and loads again and serves as before.
#include <chrono>
#include <thread>

#include "CaseHelpers.h"
#include "System.h"

namespace check {
namespace {

// An object opened with its log thread, one GET, then released and DONEDLL.
void OneCycle(CaseContext& context) {
  Delivery delivery(context.module.Loader(), WithLog(context, 1, "zolo-end.log"));
  delivery.xml.Script("GetOrder", SampleAnswer());
  delivery.Get(OrderUrl(kSampleId));
}

Outcome NoThreadLeft(CaseContext& context) {
  // A first cycle lets the system start what it keeps for itself (COM, the XML library).
  OneCycle(context);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int before = sys::ThreadCount();
  OneCycle(context);
  const std::string expected = "the process's " + std::to_string(before) +
                               " threads of before the object, within " +
                               std::to_string(context.settings.endWaitMs) + " ms of DONEDLL";
  int after = sys::ThreadCount();
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(context.settings.endWaitMs);
  while (after > before && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    after = sys::ThreadCount();
  }
  if (before < 0 || after < 0) return Fail(expected, "the threads could not be counted");
  if (after > before) {
    return Fail(expected, std::to_string(after) + " threads, " + std::to_string(after - before) +
                              " still running after DONEDLL");
  }
  return Pass(expected);
}

Outcome UnloadAndLoadAgain(CaseContext& context) {
  OneCycle(context);
  context.module.Unload();
  if (sys::UnloadsLibraries() && sys::StillMapped(context.module.Path())) {
    return Fail("the module unloaded after DONEDLL", "it is still loaded in the process");
  }
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  const HttpAnswer answer = delivery.Get(OrderUrl(kSampleId));
  const std::string expected = sys::UnloadsLibraries()
                                   ? "unloaded, loaded again, and 200 with the sample order's body"
                                   : "loaded again and 200 with the sample order's body";
  if (answer.status != 200) return Fail(expected, Described(answer));
  if (std::string problem = SampleBodyProblem(answer.body); !problem.empty()) {
    return Fail(expected, problem);
  }
  return Pass(expected);
}

}  // namespace

GroupDef EndGroup() {
  return {"end",
          60,
          {{"donedll-stops-module-threads", "DONEDLL ends every thread the module started",
            NoThreadLeft},
           {"unload-and-load-again",
            "the module unloads after DONEDLL and works again when it is loaded again",
            UnloadAndLoadAgain}}};
}

}  // namespace check
