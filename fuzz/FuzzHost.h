// One delivery object behind a scripted host, made once per fuzzing process.
#pragma once

#include <memory>
#include <string>

#include "MemoryStream.h"
#include "ScriptHost.h"
#include "ScriptXml.h"
#include "delivery/Main.h"
#include "frame/intfcom_state.h"

namespace fuzz {

inline const char kOpenOrder[] =
    R"(<QP6QueryResult Status="Ok"><Order guid="{G}" version="1" finished="0" totalPieces="1">)"
    R"(<Session line_guid="{S}"><Dish code="1" name="x"><Prop name="a" value="b"/></Dish>)"
    R"(</Session></Order></QP6QueryResult>)";

struct FuzzHost {
  FuzzHost() {
    xml.fallback = hostsim::ScriptXml::Scripted{std::string(kOpenOrder), {}};
    host.served.push_back({IID_iQP6XMLInterface, {&xml, 0}});
    host.intParams[1] = 2;  // every log line is formatted and queued
    frame::SetHostApplication(&host);
    object = new delivery::TZOLODeliveryInterface(1);
    object->AddRef();
    object->Initialize();
  }
  // Never destroyed: the fuzzer ends the process at any point.
  hostsim::ScriptHost host;
  hostsim::ScriptXml xml{host};
  delivery::TZOLODeliveryInterface* object = nullptr;
};

inline FuzzHost& Host() {
  static FuzzHost* host = new FuzzHost;
  return *host;
}

}  // namespace fuzz
