#include "ModuleCommands.h"

namespace hostsim {
namespace {

std::string ExternalProps(const std::string& id) {
  return "<Order><ExternalProps> <Prop name=\"101\" value=\"" + id +
         "\"/><Prop name=\"{7DC7AF79-1D00-4573-BE8A-A02C6FA3B430}\" value=\"" + id +
         "\"/></ExternalProps></Order>";
}

}  // namespace

std::string GetOrderCommand(const std::string& escapedId) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><QP6Query><QP6CMD CMD=\"GetOrder\">" +
         ExternalProps(escapedId) + "</QP6CMD></QP6Query>";
}

std::string VoidOrderCommand(const std::string& escapedId, std::int32_t reason,
                             std::int32_t station) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><QP6Query>"
         "<QP6Command CMD=\"VoidOrder\" sendtovdu=\"0\" change_guids=\"1\">" +
         ExternalProps(escapedId) + "<DeleteReason code=\"" + std::to_string(reason) +
         "\"/><Station id=\"" + std::to_string(station) +
         "\"/><Manager id=\"9001\"/></QP6Command></QP6Query>";
}

}  // namespace hostsim
