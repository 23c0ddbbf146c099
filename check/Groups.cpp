/*
 * Keeps the one list of case groups, built on the first call of Groups, and answers from it
 * whether a name is a case and what the printed list of cases looks like.
 */
#include <algorithm>
#include <string>

#include "Case.h"

namespace check {

const std::vector<GroupDef>& Groups() {
  static const std::vector<GroupDef> groups{
      BoundaryGroup(), GetGroup(),     RequestGroup(), OrderGroup(), SettingsGroup(),
      EncodingGroup(), HostileGroup(), LogGroup(),     LoadGroup(),  EndGroup()};
  return groups;
}

bool CaseExists(const std::string& name) {
  for (const GroupDef& group : Groups()) {
    for (const CaseDef& def : group.cases) {
      if (name == def.name) return true;
    }
  }
  return false;
}

std::string CaseList() {
  std::size_t width = 0;
  for (const GroupDef& group : Groups()) {
    for (const CaseDef& def : group.cases) width = std::max(width, std::string(def.name).size());
  }
  std::string text;
  for (const GroupDef& group : Groups()) {
    text += std::string(group.name) + "\n";
    for (const CaseDef& def : group.cases) {
      const std::string name = def.name;
      // Pads names to a common column: with width 10, a 4-letter name gets 8 spaces. As width is
      // the longest name, the count is at least 2.
      text += "  " + name + std::string(width + 2 - name.size(), ' ') + def.description + "\n";
    }
  }
  return text;
}

}  // namespace check
