// How the simulated host passes an HTTP request target to the module: as UTF-16 for
// getHTTPContent, or inside the request document of getHTTPContent2.
#pragma once

#include <string>
#include <string_view>

namespace hostsim {

// The target with every byte outside A-Z a-z 0-9 - . _ ~ written as %XX, except '%', which
// passes as it came: the client's escapes, %XX and %uXXXX alike, reach the module to decode,
// and a '%' that starts neither reaches it as sent. "/zolo_getorder/12%20A.xml" becomes
// "%2Fzolo_getorder%2F12%20A.xml", "/%u0416.xml" "%2F%u0416.xml".
std::string PercentEncode(std::string_view target);

// The request document of getHTTPContent2:
// <?xml version="1.0" encoding="utf-8"?><Request><URL>…</URL><Method>…</Method></Request>
// with the percent-encoded target in "URL" (which therefore needs no XML escaping).
std::string RequestDocument(std::string_view target, std::string_view method);

// UTF-8 as UTF-16; a byte that does not start or continue a valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace hostsim
