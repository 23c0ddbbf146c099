// Which requests the simulated host's HTTP server serves at all: GET and DELETE only, and with
// no body beyond a small limit (neither carries one). Decided from the head alone, before any
// body is read, so that a refused body is never taken into memory.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <optional>

namespace hostsim {

enum class Admission { serve, wrongMethod, bodyTooLarge, badLength, bodyMissing };

// The methods that Admission::wrongMethod answers offer instead, for the "Allow" header.
inline constexpr char kAllowedMethods[] = "GET, DELETE";

Admission Admit(const httplib::Request& req, std::size_t bodyLimit);

// The body length that the head declares: 0 without one, nullopt when it cannot be known
// (a transfer coding, or a Content-Length that is not one decimal number).
std::optional<std::size_t> DeclaredBodyLength(const httplib::Request& req);

}  // namespace hostsim
