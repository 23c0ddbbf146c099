#include "Case.h"

namespace check {

const std::vector<GroupDef>& Groups() {
  static const std::vector<GroupDef> groups{
      BoundaryGroup(), GetGroup(),     RequestGroup(), OrderGroup(), SettingsGroup(),
      EncodingGroup(), HostileGroup(), LogGroup(),     LoadGroup(),  EndGroup()};
  return groups;
}

}  // namespace check
