// Which requests reach the host: the order URL rule through both routes, the methods of
// getHTTPContent2 in any case, the escapes it decodes (and getHTTPContent does not), and the
// request documents it refuses.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CaseHelpers.h"
#include "Paths.h"

namespace check {
namespace {

// What the host's status is before each call, so that a status left alone shows.
constexpr std::int32_t kHostStatus = 777;

// A request that names no order: 404, nothing sent to the host, nothing written.
std::string RefusalProblem(const HttpAnswer& got, std::size_t sentBefore, Delivery& delivery) {
  // The answer is checked before the commands, so a wrong status or a stray body is reported
  // first. Callers pass in a host status other than 404, so a 404 here was set by the module.
  if (got.status != 404 || !got.body.empty()) return Described(got);
  // Commands pile up over the life of a Delivery, so the count taken before the request shows
  // whether this request added one.
  const std::vector<std::string> commands = delivery.Commands();
  if (commands.size() != sentBefore) return "sent " + Listed(commands);
  return {};
}

// The id a command carries: its first value attribute, as attribute text.
std::string AskedId(const std::string& command) {
  const std::size_t start = command.find("value=\"");
  if (start == std::string::npos) return Shortened(command);
  // The 7 is the length of value=" with its opening quote, so the search for the closing quote
  // starts at the id's first character. Without a closing quote the rest of the command is taken.
  const std::size_t end = command.find('"', start + 7);
  return command.substr(start + 7, end == std::string::npos ? end : end - start - 7);
}

// A request that names the order `id` (attribute text): one GetOrder for it, and 200.
std::string GetOrderProblem(const HttpAnswer& got, std::size_t sentBefore, Delivery& delivery,
                            const std::string& id) {
  const std::vector<std::string> commands = delivery.Commands();
  // Exactly one new command is required, so an order asked for twice fails just as one not asked
  // for does.
  if (commands.size() != sentBefore + 1) {
    return std::to_string(commands.size() - sentBefore) + " commands sent, " + Described(got);
  }
  // The whole command is compared, not just its id; `id` must therefore be given as it stands in
  // an attribute, with & as &amp;.
  if (commands.back() != GetOrderCommand(id)) {
    return "GetOrder for \"" + AskedId(commands.back()) + "\"";
  }
  if (got.status != 200) return Described(got);
  return {};
}

struct UrlRow {
  const char* url;
  const char* id;  // null: the URL is unsuitable
};

// Each URL through both routes: the id the host is asked for, or a refusal.
Outcome UrlRule(CaseContext& context, const std::vector<UrlRow>& rows, const std::string& what) {
  // One Delivery serves every row and both routes, which is why the number of commands is read
  // anew before each request.
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  for (const UrlRow& row : rows) {
    for (Route route : kBothRoutes) {
      const std::size_t sent = delivery.Commands().size();
      const HttpAnswer got = route == Route::Url
                                 ? delivery.Get(row.url, kHostStatus)
                                 : delivery.Get2(RequestDocument(row.url, "GET"), kHostStatus);
      const std::string where = std::string(RouteName(route)) + " \"" + row.url + "\": ";
      if (row.id == nullptr) {
        if (std::string problem = RefusalProblem(got, sent, delivery); !problem.empty()) {
          return Fail(what, where + problem);
        }
        // A null id must not get past this point, where it would be made into a string.
        continue;
      }
      if (std::string problem = GetOrderProblem(got, sent, delivery, row.id); !problem.empty()) {
        return Fail(what + "; for this URL GetOrder for \"" + row.id + "\" and 200",
                    where + problem);
      }
    }
  }
  return Pass(what);
}

// The rows show what happens around the id: "77.xml?lang=en" loses its ".xml" but keeps the query,
// "5.xml.xml" loses one ending of two, "a.xmlb.xml" keeps the ".xml" that is followed by more
// letters, and of two zolo_getorder parts the last one counts, giving 2.
Outcome OrderIds(CaseContext& context) {
  return UrlRule(context,
                 {{"/zolo_getorder/12345.xml", "12345"},
                  {"/api/zolo_getorder/A-17.xml", "A-17"},
                  {"/zolo_getorder/77.xml?lang=en", "77?lang=en"},
                  {"/zolo_getorder/5.xml.xml", "5.xml"},
                  {"/zolo_getorder/a.xmlb.xml", "a.xmlb"},
                  {"/a/zolo_getorder/1/zolo_getorder/2.xml", "2"}},
                 "the ids 12345, A-17, 77?lang=en, 5.xml, a.xmlb and 2 through both routes");
}

// Each row departs from the rule in its own way: no leading slash, an empty id, the folder in
// capitals, another ending, another folder, and no URL at all.
Outcome UnsuitableUrls(CaseContext& context) {
  return UrlRule(context,
                 {{"zolo_getorder/9.xml", nullptr},
                  {"/zolo_getorder/.xml", nullptr},
                  {"/ZOLO_GETORDER/9.xml", nullptr},
                  {"/zolo_getorder/9.json", nullptr},
                  {"/orders/9.xml", nullptr},
                  {"", nullptr}},
                 "404, no body and nothing sent to the host for every unsuitable URL");
}

struct Escape {
  const char* url;
  const char* id;  // as attribute text
};

// Each URL through one route, and the id that reaches the host for it.
Outcome Decoded(CaseContext& context, Route route, const std::vector<Escape>& escapes,
                const std::string& what) {
  // The routes differ in decoding, so unlike UrlRule this runs a list through a single route,
  // again with one Delivery and a count taken before each request.
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  for (const Escape& escape : escapes) {
    const std::size_t sent = delivery.Commands().size();
    const HttpAnswer got = route == Route::Url ? delivery.Get(escape.url)
                                               : delivery.Get2(RequestDocument(escape.url, ""));
    if (std::string problem = GetOrderProblem(got, sent, delivery, escape.id); !problem.empty()) {
      return Fail(what + "; for " + escape.url + " GetOrder for \"" + escape.id + "\" and 200",
                  problem);
    }
  }
  return Pass(what);
}

// The first row has its slashes escaped, so it passes only if decoding comes before the order rule
// is applied. %XX gives a byte of UTF-8 (%D0%9B is the two bytes of Л), while %uXXXX gives a
// UTF-16 unit: D83D and DE00 are a surrogate pair, 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, the
// bytes F0 9F 98 80. A bad escape goes as a whole, so 3%zz4 leaves 34.
Outcome PercentEscapes(CaseContext& context) {
  return Decoded(context, Route::Document,
                 {{"%2Fzolo_getorder%2f12%20A.xml", "12 A"},
                  {"/zolo_getorder/%D0%9B%u0416.xml", "ЛЖ"},
                  {"/zolo_getorder/%uD83D%uDE00.xml", "\xF0\x9F\x98\x80"},
                  {"/zolo_getorder/x%26y.xml", "x&amp;y"},
                  {"/zolo_getorder/q%22a%27l%3Cg%3E.xml", "q&quot;a&apos;l&lt;g&gt;"},
                  {"/zolo_getorder/1+2.xml", "1+2"},
                  {"/zolo_getorder/3%zz4.xml", "34"},
                  {"/zolo_getorder/5%uzzzz6.xml", "56"}},
                 "getHTTPContent2 decodes: 12 A, ЛЖ, an emoji, x&y, q\"a'l<g> (written as "
                 "entities in the command), 1+2 (the plus kept), 34 and 56 (escapes that are not "
                 "hexadecimal dropped)");
}

// The counterpart of PercentEscapes: %20 and %u0416, which the document route decodes, must reach
// the host here as plain characters of the id.
Outcome UrlNotDecoded(CaseContext& context) {
  return Decoded(
      context, Route::Url,
      {{"/zolo_getorder/12%20A+B.xml", "12%20A+B"}, {"/zolo_getorder/%u0416.xml", "%u0416"}},
      "getHTTPContent takes the URL as it is: 12%20A+B, %u0416");
}

enum class Taken { AsGet, AsDelete, Refused };

// An absent Method element and an empty one are different documents, hence an optional: nullopt
// leaves the element out, "" writes it empty.
struct MethodRow {
  std::optional<std::string> method;  // the Method element's text; none: no Method element
  Taken taken;
};

// URL and method are put in as they are, without escaping, so callers must pass text that is
// already valid inside an element.
std::string RequestWith(const std::string& url, const std::optional<std::string>& method) {
  return "<Request><URL>" + url + "</URL>" + (method ? "<Method>" + *method + "</Method>" : "") +
         "</Request>";
}

std::string MethodName(const std::optional<std::string>& method) {
  return method ? "Method \"" + *method + "\"" : "no Method";
}

// What a method row must give: the command it sends and the status and body it leaves.
std::string MethodProblem(const MethodRow& row, const HttpAnswer& got,
                          const std::vector<std::string>& sent) {
  // Returns an empty string when the row holds, otherwise what should have happened; the caller
  // adds what did happen.
  switch (row.taken) {
    case Taken::AsGet:
      // Comparing the whole list also demands that exactly one command was sent.
      if (got.status == 200 && sent == std::vector<std::string>{GetOrderCommand("8001")}) return {};
      return "taken as GET: 200 and GetOrder for 8001";
    case Taken::AsDelete:
      // A DELETE must leave the status alone, which shows because the host's 777 went in and has
      // to come out again.
      if (got.status == kHostStatus && got.body.empty() &&
          sent == std::vector<std::string>{VoidOrderCommand("8001", 3, 15)}) {
        return {};
      }
      return "taken as DELETE: VoidOrder for 8001, the host's status (777) left, no body";
    case Taken::Refused:
      if (got.status == 404 && got.body.empty() && sent.empty()) return {};
      return "refused: 404, no body, nothing sent";
  }
  // Reached when `taken` holds none of the three values; the text is not empty, so such a row
  // fails instead of passing unnoticed.
  return "a known kind of method";
}

Outcome Methods(CaseContext& context) {
  const MethodRow rows[] = {
      {"GET", Taken::AsGet},       {"get", Taken::AsGet},        {"Get", Taken::AsGet},
      {"", Taken::AsGet},          {std::nullopt, Taken::AsGet}, {"DELETE", Taken::AsDelete},
      {"delete", Taken::AsDelete}, {"dElEtE", Taken::AsDelete},  {"POST", Taken::Refused},
  };
  DeliveryOptions options;
  options.reason = 3;
  options.station = 15;
  for (const MethodRow& row : rows) {
    // A new Delivery for each row, so that its list of commands holds this row's alone and can be
    // compared as a whole.
    Delivery delivery(context.module.Loader(), options);
    delivery.xml.Script("GetOrder", SampleAnswer());
    const HttpAnswer got = delivery.Get2(RequestWith(OrderUrl("8001"), row.method), kHostStatus);
    if (std::string problem = MethodProblem(row, got, delivery.Commands()); !problem.empty()) {
      return Fail(MethodName(row.method) + " " + problem,
                  Described(got) + ", sent " + Listed(delivery.Commands()));
    }
  }
  return Pass("GET in any case, an empty or no Method as GET, DELETE in any case, POST refused");
}

struct RefusedRequest {
  const char* request;
  const char* logLine;  // the start of the level-0 line it writes
};

// Request documents the module refuses: 404, nothing sent, and the line that says why.
Outcome RequestsRefused(CaseContext& context) {
  // The third row has a URL, but inside Data and not as a direct child of Request; the fourth has
  // it in small letters. Both must count as having none.
  const RefusedRequest requests[] = {
      {"<Request><Method>GET</Method></Request>", "Tag URL needed: "},
      {"<Request/>", "Tag URL needed: "},
      {"<Request><Data><URL>/zolo_getorder/9.xml</URL></Data></Request>", "Tag URL needed: "},
      {"<Request><url>/zolo_getorder/9.xml</url></Request>", "Tag URL needed: "},
      {"<Request><URL>/zolo_getorder/9.xml</URL><Method>POST</Method></Request>",
       "Request method not supported: POST"}};
  const DeliveryOptions options = WithLog(context, 0, "request-refused.log");
  std::error_code ignored;
  // A log left from an earlier run could supply the lines looked for below, so it is removed
  // first; if there is none, nothing happens.
  std::filesystem::remove(PathOf(options.logFile), ignored);
  const std::string expected = "404, no body, nothing sent and its line in the log";
  {
    Delivery delivery(context.module.Loader(), options);
    delivery.xml.Script("GetOrder", SampleAnswer());
    for (const RefusedRequest& refused : requests) {
      const HttpAnswer got = delivery.Get2(refused.request, kHostStatus);
      // The count before is 0 for every row, since the first command sent ends the case with a
      // failure.
      if (std::string problem = RefusalProblem(got, 0, delivery); !problem.empty()) {
        return Fail(expected, std::string(refused.request) + ": " + problem);
      }
    }
  }  // the object's end stops its log thread, which writes what it holds first
  const std::string log = FileText(options.logFile);
  // Looks for the lines in the order of the requests, each search starting after the beginning of
  // the previous hit. The first four rows expect the same text, so without moving `from` on by one
  // a single "Tag URL needed: " would satisfy them all; this way the log must hold four, followed
  // by the POST line.
  std::size_t from = 0;
  for (const RefusedRequest& refused : requests) {
    from = log.find(refused.logLine, from);
    if (from == std::string::npos) {
      return Fail(expected + ", in order", std::string("no line \"") + refused.logLine + "\" for " +
                                               refused.request +
                                               "; the log: " + Shortened(log, 300));
    }
    ++from;
  }
  return Pass(expected);
}

Outcome DeleteVoids(CaseContext& context) {
  // Reason and station are set to two different numbers, so a command that mixed them up would not
  // match.
  DeliveryOptions options;
  options.reason = 3;
  options.station = 15;
  Delivery delivery(context.module.Loader(), options);
  const HttpAnswer answer = delivery.Get2(RequestDocument(OrderUrl("7001"), "DELETE"), kHostStatus);
  const std::vector<std::string> expected{VoidOrderCommand("7001", 3, 15)};
  const std::vector<std::string> commands = delivery.Commands();
  if (commands != expected) {
    return Fail("the host receives " + Listed(expected), Listed(commands));
  }
  if (answer.status != kHostStatus || !answer.body.empty()) {
    return Fail("the host's status (777) left as it was and no body", Described(answer));
  }
  return Pass("VoidOrder for 7001 with reason 3, station 15 and manager 9001");
}

}  // namespace

// Every case makes Delivery objects of its own, so the commands it counts cannot come from another
// case in the list.
GroupDef RequestGroup() {
  GroupDef group{
      "request",
      60,
      {{"url-order-ids",
        "the id is taken from the URL as the order path rule says, through both routes", OrderIds},
       {"get-404-unsuitable-urls",
        "URLs that name no order answer 404 without asking the host or writing a body",
        UnsuitableUrls},
       {"get-url-not-decoded", "getHTTPContent passes the URL's escapes to the host undecoded",
        UrlNotDecoded},
       {"get2-percent-escapes",
        "escapes in the URL (%XX, %uXXXX) reach the host decoded, + kept, bad escapes dropped",
        PercentEscapes},
       {"get2-methods",
        "the method in any case: GET (also empty or missing) delivers, DELETE voids, POST is "
        "refused",
        Methods},
       {"get2-requests-refused",
        "request documents without a URL child, and POST, answer 404 with their log lines",
        RequestsRefused},
       {"delete-sends-void",
        "a DELETE voids the order in the host with the configured reason and station",
        DeleteVoids}}};
  group.inEveryApartment = true;
  return group;
}

}  // namespace check
