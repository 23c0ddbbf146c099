// What the cases share: the sample order and what its 200 body must hold, the host's other
// answers, and short texts of what came for a report line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Case.h"
#include "CheckHost.h"
#include "ModuleCommands.h"
#include "Options.h"

namespace check {

// The external id of the sample order, and the URL a delivery service sends for an id.
inline constexpr const char* kSampleId = "1001";
std::string OrderUrl(const std::string& id);

// The host's answer for the sample open order (sample/order.xml, order 1001).
std::string SampleAnswer();
// Empty when `body` is the sample order's 200 body: well-formed, valid against order.xsd, and
// with the order's values; otherwise what is wrong.
std::string SampleBodyProblem(const std::string& body);

// The guid of the finished orders that the host's answers hold.
inline constexpr const char* kFinishedGuid = "{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1002}";

// The GetOrder and VoidOrder commands the module sends for an id (written as attribute text).
using hostsim::GetOrderCommand;
using hostsim::VoidOrderCommand;

// "status N, body "..."" cut to a readable length.
std::string Described(const HttpAnswer& answer);
std::string Shortened(const std::string& text, std::size_t limit = 160);
std::string Listed(const std::vector<std::string>& texts);

// The two routes of a GET: getHTTPContent with the URL, getHTTPContent2 with a request
// document of method GET; the URL is OrderUrl(id).
enum class Route { Url, Document };
inline constexpr Route kBothRoutes[] = {Route::Url, Route::Document};
const char* RouteName(Route route);  // "getHTTPContent", "getHTTPContent2"
HttpAnswer Ask(Delivery& delivery, Route route, const std::string& id, std::int32_t initial = 0);

// Passes when the answer is 200 with a body that reads back as the document `expectedXml`
// (both read by the check's XML library, layout between tags left out); otherwise says where
// they first differ. `what` says what was expected in words.
Outcome DocumentAnswer(const HttpAnswer& got, const std::string& expectedXml,
                       const std::string& what);

// A delivery object on the group's module with these options.
DeliveryOptions WithLog(const CaseContext& context, std::int32_t level, const char* name);
// The whole content of a file (a log), empty when there is none.
std::string FileText(const std::string& utf8Path);

}  // namespace check
