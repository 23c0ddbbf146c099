// Data resources compiled into the module itself (never the host's).
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The whole content of the module's resource of that name, compared without regard to ASCII
// case; nullopt when the module has no such resource. The bytes live as long as the module.
std::optional<std::string_view> FindResourceBytes(std::string_view name);

}  // namespace platform
