// GET through both routes (getHTTPContent with the URL, getHTTPContent2 with a request
// document): the sample order's body, and every kind of answer the host gives, each turned into
// its status and body.
#include <optional>
#include <string>

#include "CaseHelpers.h"
#include "HostAnswer.h"

namespace check {
namespace {

using hostsim::HostAnswer;

// A finished order: 0 pieces deleted, more fully paid, none an order the host cannot place.
std::string Finished(std::optional<int> totalPieces) {
  // An empty optional and a zero are different answers here: nullopt gives the "Order not found"
  // row of the table below, 0 the "Order was deleted" row.
  return HostAnswer::FinishedOrder(kFinishedGuid, totalPieces).Text();
}

// Judges one route in three steps, status, body, then the commands the host received, and stops at
// the first that fails, so a wrong status is reported as such and not as a faulty body.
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
  // The answer is scripted for GetOrder whatever the id, so a right body does not prove that the
  // right order was asked for. Comparing the whole list also fails a repeated or additional
  // command.
  const std::vector<std::string> commands = delivery.Commands();
  if (commands != std::vector<std::string>{GetOrderCommand(kSampleId)}) {
    return Fail("one GetOrder command for 1001", Listed(commands));
  }
  return Pass(expected);
}

// A 200's body is a document and is compared as the delivery service reads it; any other
// body is plain text.
Outcome Judged(const HttpAnswer& got, std::int32_t status, const std::string& body,
               const std::string& expected) {
  // The branch follows the status the case expects, not the one received; the received answer is
  // handed on whole, its status included.
  if (status == 200) return DocumentAnswer(got, body, "the answer copied");
  // The comparison is exact: where an empty body is expected, even a single blank fails.
  if (got.status == status && got.body == body) return Pass(expected);
  return Fail(expected, Described(got));
}

// The same host answer through both routes gives the same status and body.
Outcome Answered(CaseContext& context, const std::string& hostAnswer, std::int32_t status,
                 const std::string& body) {
  // One delivery and one script serve both routes, so the second route is asked on an object that
  // has already answered the first.
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", hostAnswer);
  const std::string expected = std::to_string(status) + " \"" + Shortened(body) + "\"";
  for (Route route : kBothRoutes) {
    // The id is the same for every row, since the scripted answer alone decides the result.
    Outcome outcome = Judged(Ask(delivery, route, "2002"), status, body, expected);
    if (!outcome.passed) {
      // The route is put before what was received because the expected text is the same for both;
      // the first failing route ends the case.
      outcome.got = std::string(RouteName(route)) + ": " + outcome.got;
      return outcome;
    }
  }
  return Pass(expected + " through both routes");
}

// One row of the table. The name and description must be string literals or live as long, as only
// their pointers are kept; a status of 200 makes the body compared as a document, any other as
// plain text.
struct HostAnswerCase {
  const char* name;
  const char* description;
  std::string answer;
  std::int32_t status;
  std::string body;
};

std::vector<HostAnswerCase> HostAnswerCases() {
  // Without Status the answer is copied as it is, an order inside it slimmed all the same.
  const std::string withoutStatus =
      HostAnswer::WithoutStatus()
          .WithAttribute("ErrorText", "Нет статуса")
          .WithAttribute("QP6ErrorN", "0")
          .WithContent(
              "<Order guid=\"{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1002}\" version=\"2\" "
              "finished=\"0\" code=\"5\"><Comment>Позвонить</Comment></Order>")
          .Text();
  // The order loses finished="0" and code="5", keeps guid, version and its Comment, and gains an
  // empty Session that the answer did not have. The attributes of QP6QueryResult stay.
  const std::string copied =
      "<QP6QueryResult ErrorText=\"Нет статуса\" QP6ErrorN=\"0\"><Order "
      "guid=\"{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1002}\" version=\"2\"><Comment>Позвонить</Comment>"
      "<Session/></Order></QP6QueryResult>";
  // In the error rows the number picks the status and the text becomes the body: with an empty
  // text, 2203 still gives 404 and 17 gives 500. The "02203" is set as an attribute text because
  // an integer could not carry the leading zero. The ampersand is expected bare, as an error body
  // is not XML.
  return {
      {"get-200-answer-without-status",
       "an answer without Status is copied with 200, the order inside it slimmed", withoutStatus,
       200, copied},
      {"get-404-order-not-found", "an order the host does not find answers 404 on both routes",
       Finished(std::nullopt), 404, "Order not found"},
      {"get-404-order-deleted", "a deleted order (no pieces left) answers 404 on both routes",
       Finished(0), 404, "Order was deleted"},
      {"get-500-order-fully-paid", "a fully paid order answers 500 on both routes", Finished(4),
       500, "Order was fully paid"},
      {"get-500-host-error-text",
       "a host error answers 500 with the host's own text on both routes",
       HostAnswer::Error("Сервер занят & busy", 17).Text(), 500, "Сервер занят & busy"},
      {"get-404-host-error-2203", "a host error numbered 2203 answers 404 with the host's text",
       HostAnswer::Error("Заказ 2002 не найден", 2203).Text(), 404, "Заказ 2002 не найден"},
      {"get-404-host-error-02203",
       "the host's error number is compared as a number: 02203 answers 404",
       HostAnswer::ErrorWithoutNumber("Заказ не найден").WithAttribute("QP6ErrorN", "02203").Text(),
       404, "Заказ не найден"},
      {"get-500-host-error-without-number",
       "a host error without a number answers 500 with its text",
       HostAnswer::ErrorWithoutNumber("Нет связи с базой").Text(), 500, "Нет связи с базой"},
      {"get-500-host-other-status",
       "an answer whose Status is neither Ok nor missing answers 500 with its text",
       HostAnswer::Error("Доступ запрещён", 5).WithStatus("Access Denied").Text(), 500,
       "Доступ запрещён"},
      {"get-404-host-error-empty-text",
       "a host error 2203 without a text answers 404 with an empty body",
       HostAnswer::Error("", 2203).Text(), 404, ""},
      {"get-500-host-error-empty-text",
       "a host error 17 without a text answers 500 with an empty body",
       HostAnswer::Error("", 17).Text(), 500, ""},
  };
}

}  // namespace

GroupDef GetGroup() {
  GroupDef group{
      "get",
      60,
      {{"get-200-valid-body",
        "a GET by URL answers 200 with the sample order's body, valid and with its values",
        [](CaseContext& c) { return SampleBody(c, Route::Url); }},
       {"get2-200-valid-body", "the same GET through the request document (getHTTPContent2)",
        [](CaseContext& c) { return SampleBody(c, Route::Document); }}}};
  // The rows live only until this loop ends, while the cases run later, so each lambda captures
  // its own copy of the row; a reference would dangle.
  for (HostAnswerCase& row : HostAnswerCases()) {
    group.cases.push_back({row.name, row.description, [row](CaseContext& c) {
                             return Answered(c, row.answer, row.status, row.body);
                           }});
  }
  group.inEveryApartment = true;
  return group;
}

}  // namespace check
