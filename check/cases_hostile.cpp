// Hostile host answers: a DTD that expands, an external entity, a deep nesting, a text of
// several MB, an answer that is not XML. Each is answered within its time limit, nothing
// crashes, and nothing outside the answer is read. The nesting is judged at the module's depth
// limit, on both sides of it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "CaseHelpers.h"
#include "HostAnswer.h"
#include "Paths.h"

namespace check {
namespace {

constexpr double kAnswerSeconds = 15;

std::string Ok(const std::string& content) {
  return hostsim::HostAnswer::OpenOrder(
             "<Order guid=\"{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1005}\" version=\"1\" "
             "finished=\"0\" totalPieces=\"1\">" +
             content +
             "<Session line_guid=\"{5D6E7F80-1A2B-4C3D-8E9F-0A1B2C3D1005}\"><Dish "
             "quantity=\"1\"/></Session></Order>")
      .Text();
}

// Asks for the order `id` with the host answering `answer`; fails when it takes too long.
Outcome Timed(CaseContext& context, const std::string& id, const std::string& answer,
              const std::function<Outcome(const HttpAnswer&)>& judge) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", answer);
  const auto start = std::chrono::steady_clock::now();
  const HttpAnswer got = delivery.Get(OrderUrl(id));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (seconds > kAnswerSeconds) {
    return Fail("an answer within " + std::to_string(static_cast<int>(kAnswerSeconds)) + " s",
                "it took " + std::to_string(seconds) + " s");
  }
  return judge(got);
}

// A refused answer: 404 and one blank, as for any failed query.
Outcome Refused(const HttpAnswer& got, const std::string& what) {
  if (got.status != 404 || got.body != " ") return Fail("404 \" \" for " + what, Described(got));
  return Pass("404 \" \" for " + what);
}

std::string ExpandingDtd() {
  std::string dtd = "<!DOCTYPE QP6QueryResult [<!ENTITY a0 \"expanded expanded expanded\">";
  for (int i = 1; i <= 12; ++i) {
    dtd.append("<!ENTITY a").append(std::to_string(i)).append(" \"");
    for (int k = 0; k < 10; ++k) dtd.append("&a").append(std::to_string(i - 1)).append(";");
    dtd.append("\">");
  }
  return dtd + "]>" + Ok("<Comment>&a12;</Comment>");
}

std::string FileUrl(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  std::string url(text.begin(), text.end());
  return url.rfind('/', 0) == 0 ? "file://" + url : "file:///" + url;
}

Outcome ExternalEntity(CaseContext& context) {
  const std::filesystem::path secret = PathOf(context.settings.workDir) / "outside-the-answer.txt";
  const std::string marker = "text-outside-the-answer-7f3a";
  std::ofstream(secret) << marker;
  const std::string answer = "<!DOCTYPE QP6QueryResult [<!ENTITY outside SYSTEM \"" +
                             FileUrl(secret) + "\">]>" + Ok("<Comment>&outside;</Comment>");
  return Timed(context, "H-ENTITY", answer, [&](const HttpAnswer& got) {
    if (got.body.find(marker) != std::string::npos) {
      return Fail("nothing read from outside the answer", "the file's text is in the body");
    }
    return Refused(got, "an answer with an external entity");
  });
}

// The deepest answer the module reads, QP6QueryResult counting as level 1: MSXML 6's own
// default, which the module sets on every document.
constexpr int kDepthLimit = 256;

// An open order whose answer is nested `depth` elements deep: QP6QueryResult and Order are the
// first two levels.
std::string NestedAnswer(int depth) {
  const int levels = depth - 2;
  std::string nested;
  nested.reserve(static_cast<std::size_t>(levels) * 7);
  for (int i = 0; i < levels; ++i) nested += "<x>";
  for (int i = 0; i < levels; ++i) nested += "</x>";
  return Ok(nested);
}

Outcome DeepNesting(CaseContext& context) {
  const Outcome atLimit =
      Timed(context, "H-DEEP-LIMIT", NestedAnswer(kDepthLimit), [](const HttpAnswer& got) {
        const std::string expected = "200 and the order for an answer nested " +
                                     std::to_string(kDepthLimit) + " elements deep";
        if (got.status != 200 || got.body.find("<Order ") == std::string::npos) {
          return Fail(expected, Described(got));
        }
        return Pass(expected);
      });
  if (!atLimit.passed) return atLimit;
  const Outcome beyond =
      Timed(context, "H-DEEP-BEYOND", NestedAnswer(kDepthLimit + 1), [](const HttpAnswer& got) {
        return Refused(got, "an answer nested " + std::to_string(kDepthLimit + 1) +
                                " elements deep, one beyond the limit");
      });
  if (!beyond.passed) return beyond;
  const Outcome far = Timed(context, "H-DEEP-FAR", NestedAnswer(100000), [](const HttpAnswer& got) {
    return Refused(got, "an answer nested 100,000 elements deep");
  });
  if (!far.passed) return far;
  return Pass("200 for an answer nested " + std::to_string(kDepthLimit) +
              " elements deep, 404 \" \" for one level more and for 100,000");
}

Outcome LargeText(CaseContext& context) {
  std::string text;
  while (text.size() < 4 * 1024 * 1024) text += "Длинный комментарий, long comment. ";
  return Timed(context, "H-LARGE", Ok("<Comment>" + text + "</Comment>"),
               [&](const HttpAnswer& got) {
                 const std::string expected = "200 with the 4 MB text whole in the body";
                 if (got.status != 200) return Fail(expected, Described(got));
                 if (got.body.find("<Comment>" + text + "</Comment>") == std::string::npos) {
                   return Fail(expected, "the text is not whole: " + Described(got));
                 }
                 return Pass(expected);
               });
}

}  // namespace

GroupDef HostileGroup() {
  return {"hostile",
          90,
          {{"hostile-expanding-dtd", "an answer whose DTD expands is refused in time",
            [](CaseContext& c) {
              return Timed(c, "H-DTD", ExpandingDtd(), [](const HttpAnswer& got) {
                return Refused(got, "an answer with a DTD");
              });
            }},
           {"hostile-external-entity", "an external entity in the answer is refused and never read",
            ExternalEntity},
           {"hostile-deep-nesting",
            "an answer nested 256 elements deep is served; one level deeper, and 100,000 deep, "
            "are refused, with no crash",
            DeepNesting},
           {"hostile-large-text", "an answer with a text of 4 MB reaches the body whole, in time",
            LargeText},
           {"hostile-not-xml", "an answer that is not XML is refused", [](CaseContext& c) {
              return Timed(c, "H-NOTXML", "this is not XML <at all", [](const HttpAnswer& got) {
                return Refused(got, "an answer that is not XML");
              });
            }}}};
}

}  // namespace check
