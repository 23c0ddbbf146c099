#include "Simulator.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "Console.h"
#include "Failure.h"
#include "HostConfig.h"
#include "HostOs.h"
#include "HostSetup.h"
#include "HttpFrontend.h"
#include "ModuleSession.h"
#include "OrderStore.h"
#include "SimXml.h"
#include "StopSignals.h"
#include "StoreXml.h"

namespace hostsim {
namespace {

using namespace std::chrono_literals;

// Turns stop signals into HttpFrontend::Stop until the server has returned.
class StopWatcher {
 public:
  StopWatcher(const StopSignals& signals, HttpFrontend& frontend)
      : thread_([this, &signals, &frontend] { Watch(signals, frontend); }) {}
  // Runs once Serve has returned or thrown. The join may take up to one 100 ms wait, and after it
  // the thread no longer uses the frontend.
  ~StopWatcher() {
    done_ = true;
    thread_.join();
  }
  StopWatcher(const StopWatcher&) = delete;
  StopWatcher& operator=(const StopWatcher&) = delete;

 private:
  void Watch(const StopSignals& signals, HttpFrontend& frontend) {
    bool asked = false;
    while (!done_) {
      if (signals.Wait(100ms)) {
        // A second signal is the user's way out of a stop that does not finish.
        if (asked) {
          Warn("second stop signal: leaving without waiting for the module");
          // _Exit runs no destructors, so it waits neither for the main thread nor for the
          // module's release.
          std::_Exit(static_cast<int>(Exit::interrupted));
        }
        asked = true;
        Say("Stopping: waiting for running requests, then releasing the module");
      }
      // Repeated on each turn after the first signal, about every 100 ms, until the destructor
      // sets done_.
      if (asked) frontend.Stop();
    }
  }

  // Declared before thread_, so it is initialised before the thread starts reading it.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

void ReportHeldReferences(const char* what, std::int32_t count) {
  // One reference is taken as the host's own: a count of 3 is reported as 2 still held, a count of
  // 1 not at all.
  if (count > 1)
    Warn(std::string("the module still holds ") + std::to_string(count - 1) +
         " reference(s) to the " + what);
}

}  // namespace

int RunSimulator(const Options& options) {
  const StopSignals signals;  // first: every later thread inherits the blocked signals
  InitialiseXml();

  HostConfig config = options.config ? ReadHostConfig(*options.config) : DefaultHostConfig();
  OrderStore store(options.orders);
  for (const auto& leftover : store.RemoveLeftovers())
    Say("Removed the unfinished temporary file " + leftover.string());
  const bool asStored = options.answers == StoredAnswers::asStored;
  const std::size_t orderCount = asStored ? store.CountAll() : store.CheckAll();
  PlaceLogName(config, PrepareLogFolder(options.logs));
  if (config.ansiCodePage) os::SetEnvironment("ZOLODLV_ANSI_CODEPAGE", *config.ansiCodePage);

  ScriptHost host;
  FillHost(host, config);
  StoreXml xml(host, store, Say, options.answers);
  host.served.push_back({qp6::IID_iQP6XMLInterface, {&xml, QP6_S_OK}});

  // The call record of the application object is for tests; a serving host drops it.
  HttpFrontend frontend(Say, [&host] { host.ClearCalls(); }, options.limits);
  const int port = frontend.Bind(options.port);

  ModuleSession session(options.module.string(), host,
                        ModuleRequest{config.interfaceVersion, config.interfaceNumber});
  Say("Module " + options.module.string() + ": " + session.Description() + ", version " +
      std::to_string(session.Version()));
  Say("Orders: " + std::to_string(orderCount) + " in " + store.Folder().string() +
      (asStored ? ", unchecked, handed to the module as stored" : ""));
  Say("Log: " + LogFileOf(config).string());
  Say("Listening on http://127.0.0.1:" + std::to_string(port) + " (Ctrl-C stops)");
  {
    StopWatcher watcher(signals, frontend);
    frontend.Serve(session.Http(), session.Http2(), options.route);
  }
  session.Close();
  ReportHeldReferences("host application", host.refs.Value());
  ReportHeldReferences("XML command interface", xml.refs.Value());
  Say("Stopped after " + std::to_string(frontend.Served()) +
      " request(s): interfaces released, DONEDLL called");
  return 0;
}

}  // namespace hostsim
