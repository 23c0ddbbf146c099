// GET through both routes (getHTTPContent with the URL, getHTTPContent2 with a request
// document), the host's answers for finished, missing and failed orders, unsuitable URLs; then
// the escapes of the second route and DELETE.
#include <optional>
#include <string>

#include "CaseHelpers.h"
#include "HostAnswer.h"

namespace check {
namespace {

enum class Route { Url, Document };

// A finished order: 0 pieces deleted, more fully paid, none an order the host cannot place.
std::string Finished(std::optional<int> totalPieces) {
  return hostsim::HostAnswer::FinishedOrder(kFinishedGuid, totalPieces).Text();
}

HttpAnswer Ask(Delivery& delivery, Route route, const std::string& id, std::int32_t initial = 0) {
  return route == Route::Url ? delivery.Get(OrderUrl(id), initial)
                             : delivery.Get2(RequestDocument(OrderUrl(id), "GET"), initial);
}

Outcome SampleBody(CaseContext& context, Route route) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  const HttpAnswer answer = Ask(delivery, route, kSampleId);
  const std::string expected =
      "200 and the sample order's body, valid against order.xsd, with its values";
  if (answer.status != 200) return Fail(expected, Described(answer));
  if (std::string problem = SampleBodyProblem(answer.body); !problem.empty()) {
    return Fail(expected, problem + " in " + Described(answer));
  }
  const std::vector<std::string> commands = delivery.Commands();
  if (commands != std::vector<std::string>{GetOrderCommand(kSampleId)}) {
    return Fail("one GetOrder command for 1001", Listed(commands));
  }
  return Pass(expected);
}

// The same host answer through both routes gives the same status and body.
Outcome Answered(CaseContext& context, const std::string& hostAnswer, std::int32_t status,
                 const std::string& body) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", hostAnswer);
  const std::string expected = std::to_string(status) + " \"" + body + "\" through both routes";
  for (Route route : {Route::Url, Route::Document}) {
    const HttpAnswer answer = Ask(delivery, route, "2002");
    if (answer.status != status || answer.body != body) {
      return Fail(expected,
                  std::string(route == Route::Url ? "getHTTPContent: " : "getHTTPContent2: ") +
                      Described(answer));
    }
  }
  return Pass(expected);
}

Outcome UnsuitableUrls(CaseContext& context) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  const char* const urls[] = {"zolo_getorder/9.xml",  "/zolo_getorder/.xml",
                              "/ZOLO_GETORDER/9.xml", "/zolo_getorder/9.json",
                              "/orders/9.xml",        ""};
  const std::string expected = "404 for every unsuitable URL, nothing sent to the host";
  for (const char* url : urls) {
    const HttpAnswer first = delivery.Get(url, 200);
    const HttpAnswer second = delivery.Get2(RequestDocument(url, "GET"), 200);
    if (first.status != 404 || second.status != 404) {
      return Fail(expected,
                  std::string("\"") + url + "\": " + Described(first) + " / " + Described(second));
    }
  }
  if (!delivery.Commands().empty()) return Fail(expected, "sent " + Listed(delivery.Commands()));
  return Pass(expected);
}

struct Escape {
  const char* url;
  const char* id;
};

Outcome PercentEscapes(CaseContext& context) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  const Escape escapes[] = {{"%2Fzolo_getorder%2F12%20A.xml", "12 A"},
                            {"/zolo_getorder/%D0%9B%u0416.xml", "ЛЖ"},
                            {"/zolo_getorder/%uD83D%uDE00.xml", "\xF0\x9F\x98\x80"},
                            {"/zolo_getorder/x%26y.xml", "x&amp;y"}};
  std::vector<std::string> expected;
  for (const Escape& escape : escapes) {
    const HttpAnswer answer = delivery.Get2(RequestDocument(escape.url, ""));
    if (answer.status != 200) {
      return Fail("200 for " + std::string(escape.url), Described(answer));
    }
    expected.push_back(GetOrderCommand(escape.id));
  }
  const std::vector<std::string> commands = delivery.Commands();
  if (commands != expected) return Fail("GetOrder for " + Listed(expected), Listed(commands));
  return Pass("the decoded ids reach the host: 12 A, ЛЖ, an emoji, x&y");
}

Outcome DeleteVoids(CaseContext& context) {
  DeliveryOptions options;
  options.reason = 3;
  options.station = 15;
  Delivery delivery(context.module.Loader(), options);
  const HttpAnswer answer = delivery.Get2(RequestDocument(OrderUrl("7001"), "DELETE"), 777);
  const std::vector<std::string> expected{VoidOrderCommand("7001", 3, 15)};
  const std::vector<std::string> commands = delivery.Commands();
  if (commands != expected) {
    return Fail("the host receives " + Listed(expected), Listed(commands));
  }
  if (answer.status != 777 || !answer.body.empty()) {
    return Fail("the host's status (777) left as it was and no body", Described(answer));
  }
  return Pass("VoidOrder for 7001 with reason 3, station 15 and manager 9001");
}

}  // namespace

GroupDef GetGroup() {
  return {
      "get",
      60,
      {{"get-200-valid-body",
        "a GET by URL answers 200 with the sample order's body, valid and with its values",
        [](CaseContext& c) { return SampleBody(c, Route::Url); }},
       {"get2-200-valid-body", "the same GET through the request document (getHTTPContent2)",
        [](CaseContext& c) { return SampleBody(c, Route::Document); }},
       {"get-404-order-not-found", "an order the host does not find answers 404 on both routes",
        [](CaseContext& c) { return Answered(c, Finished(std::nullopt), 404, "Order not found"); }},
       {"get-404-order-deleted", "a deleted order (no pieces left) answers 404 on both routes",
        [](CaseContext& c) { return Answered(c, Finished(0), 404, "Order was deleted"); }},
       {"get-500-order-fully-paid", "a fully paid order answers 500 on both routes",
        [](CaseContext& c) { return Answered(c, Finished(4), 500, "Order was fully paid"); }},
       {"get-500-host-error-text",
        "a host error answers 500 with the host's own text on both routes",
        [](CaseContext& c) {
          return Answered(c, hostsim::HostAnswer::Error("Сервер занят & busy", 17).Text(), 500,
                          "Сервер занят & busy");
        }},
       {"get-404-unsuitable-urls", "URLs that name no order answer 404 without asking the host",
        UnsuitableUrls}}};
}

GroupDef RequestGroup() {
  return {"request",
          30,
          {{"get2-percent-escapes", "escapes in the URL (%XX, %uXXXX, +) reach the host decoded",
            PercentEscapes},
           {"delete-sends-void",
            "a DELETE voids the order in the host with the configured reason and station",
            DeleteVoids}}};
}

}  // namespace check
