// The delivery object's settings as the host sees their effect: whether an order delivered
// through getHTTPContent is voided (the deletion mode), and the reason and station of the void
// command that a DELETE sends.
#include <optional>
#include <string>

#include "CaseHelpers.h"
#include "HostAnswer.h"

namespace check {
namespace {

// Orders the host answers with a finished order: not found (404) and fully paid (500).
constexpr const char* kMissingId = "2404";
constexpr const char* kPaidId = "2500";

// The text of attribute `name` in the first element that has it.
std::string Attribute(const std::string& command, const std::string& element,
                      const std::string& name) {
  const std::size_t at = command.find("<" + element + " ");
  const std::size_t value = command.find(name + "=\"", at);
  if (at == std::string::npos || value == std::string::npos) return "?";
  const std::size_t start = value + name.size() + 2;
  return command.substr(start, command.find('"', start) - start);
}

// A command the way a report line can hold it: GetOrder or VoidOrder with the id and what a
// void carries.
std::string Brief(const std::string& command) {
  const std::string id = Attribute(command, "Prop", "value");
  if (command.find("CMD=\"GetOrder\"") != std::string::npos) return "GetOrder " + id;
  if (command.find("CMD=\"VoidOrder\"") == std::string::npos) return Shortened(command);
  return "VoidOrder " + id + " (reason " + Attribute(command, "DeleteReason", "code") +
         ", station " + Attribute(command, "Station", "id") + ", manager " +
         Attribute(command, "Manager", "id") + ")";
}

// The commands in brief; whole where the brief hides what differs from those expected.
std::string Briefly(const std::vector<std::string>& commands,
                    const std::vector<std::string>& expected) {
  std::vector<std::string> briefs;
  std::vector<std::string> expectedBriefs;
  for (const std::string& command : commands) briefs.push_back(Brief(command));
  for (const std::string& command : expected) expectedBriefs.push_back(Brief(command));
  std::string text;
  for (const std::string& brief : briefs) text += (text.empty() ? "" : ", ") + brief;
  if (commands.empty()) text = "no command";
  if (briefs == expectedBriefs) text += ", in full: " + Listed(commands);
  return text;
}

// `what` tells the setting, the commands expected follow it in brief.
Outcome SentAsExpected(const std::string& what, const std::vector<std::string>& expected,
                       const std::vector<std::string>& commands) {
  const std::string expectedText = what + ": " + Briefly(expected, {});
  if (commands == expected) return Pass(expectedText);
  return Fail(expectedText, "the host received " + Briefly(commands, expected));
}

struct DeletionMode {
  const char* name;
  const char* description;
  std::int32_t value;
  bool voidsDelivered;
};

// Only the low byte of the setting counts: 1 there voids, any other value keeps the order.
const DeletionMode kDeletionModes[] = {
    {"deletion-mode-1-voids-delivered",
     "deletion mode 1 voids an order delivered through getHTTPContent, and only that one", 1, true},
    {"deletion-mode-257-voids-delivered",
     "deletion mode 257 (low byte 1) voids as deletion mode 1 does", 257, true},
    {"deletion-mode-0-keeps-delivered", "deletion mode 0 never voids a delivered order", 0, false},
    {"deletion-mode-2-keeps-delivered", "deletion mode 2 never voids a delivered order", 2, false}};

// A 200 through getHTTPContent is followed by one void in the delete-on-load mode; a 200
// through getHTTPContent2 and the 404 and 500 answers never are.
Outcome VoidsDelivered(CaseContext& context, const DeletionMode& mode) {
  DeliveryOptions options;
  options.deletionMode = mode.value;
  Delivery delivery(context.module.Loader(), options);
  delivery.xml.Script(std::string("value=\"") + kMissingId + "\"",
                      hostsim::HostAnswer::FinishedOrder(kFinishedGuid, std::nullopt).Text());
  delivery.xml.Script(std::string("value=\"") + kPaidId + "\"",
                      hostsim::HostAnswer::FinishedOrder(kFinishedGuid, 4).Text());
  delivery.xml.Script("GetOrder", SampleAnswer());

  const std::int32_t statuses[] = {
      delivery.Get(OrderUrl(kSampleId)).status,
      delivery.Get2(RequestDocument(OrderUrl(kSampleId), "GET")).status,
      delivery.Get(OrderUrl(kMissingId)).status, delivery.Get(OrderUrl(kPaidId)).status};
  std::vector<std::string> expected{GetOrderCommand(kSampleId)};
  if (mode.voidsDelivered) expected.push_back(VoidOrderCommand(kSampleId, 0, -1));
  expected.insert(expected.end(), {GetOrderCommand(kSampleId), GetOrderCommand(kMissingId),
                                   GetOrderCommand(kPaidId)});
  const std::string what = "deletion mode " + std::to_string(mode.value) + ": ";
  const std::string expectedText =
      what + (mode.voidsDelivered
                  ? "one VoidOrder, right after the 200 through getHTTPContent, none after the "
                    "200 through getHTTPContent2 or the 404 and 500"
                  : "no VoidOrder after any answer");
  if (statuses[0] != 200 || statuses[1] != 200 || statuses[2] != 404 || statuses[3] != 500) {
    return Fail(what + "statuses 200, 200, 404, 500",
                "statuses " + std::to_string(statuses[0]) + ", " + std::to_string(statuses[1]) +
                    ", " + std::to_string(statuses[2]) + ", " + std::to_string(statuses[3]));
  }
  return SentAsExpected(expectedText, expected, delivery.Commands());
}

struct VoidSettings {
  const char* name;
  const char* description;
  std::optional<std::int32_t> reason;   // empty: not configured
  std::optional<std::int32_t> station;  // empty: not configured
  std::int32_t sentReason;
  std::int32_t sentStation;
};

// A station of 0 is no station: the module sends -1, as for none configured.
const VoidSettings kVoidSettings[] = {
    {"void-default-reason-and-station",
     "with nothing configured a void carries reason 0, station -1 and manager 9001", std::nullopt,
     std::nullopt, 0, -1},
    {"void-station-0-sent-as-minus-1", "a station configured as 0 is sent as -1", std::nullopt, 0,
     0, -1},
    {"void-station-7", "a station configured as 7 is sent as 7", std::nullopt, 7, 0, 7},
    {"void-reason-minus-4", "a negative reason code is sent with its minus sign", -4, std::nullopt,
     -4, -1}};

std::string Configured(const char* what, const std::optional<std::int32_t>& value) {
  std::string text(what);
  text.append(value ? std::to_string(*value).insert(0, 1, ' ') : " not configured");
  return text;
}

Outcome VoidCarries(CaseContext& context, const VoidSettings& settings) {
  DeliveryOptions options;
  options.reason = settings.reason;
  options.station = settings.station;
  Delivery delivery(context.module.Loader(), options);
  delivery.Get2(RequestDocument(OrderUrl("7002"), "DELETE"));
  const std::vector<std::string> expected{
      VoidOrderCommand("7002", settings.sentReason, settings.sentStation)};
  const std::string what =
      Configured("reason", settings.reason) + ", " + Configured("station", settings.station);
  return SentAsExpected(what, expected, delivery.Commands());
}

}  // namespace

GroupDef SettingsGroup() {
  GroupDef group{"settings", 30, {}};
  for (const DeletionMode& mode : kDeletionModes) {
    group.cases.push_back(
        {mode.name, mode.description, [&mode](CaseContext& c) { return VoidsDelivered(c, mode); }});
  }
  for (const VoidSettings& settings : kVoidSettings) {
    group.cases.push_back({settings.name, settings.description,
                           [&settings](CaseContext& c) { return VoidCarries(c, settings); }});
  }
  return group;
}

}  // namespace check
