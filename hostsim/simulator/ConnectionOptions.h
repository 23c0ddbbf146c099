// Whether a connection persists after the answer to a request, as RFC 9112 (9.3) has it:
// "close" among the request's connection options ends it; without it an HTTP/1.1 request
// keeps it, and an HTTP/1.0 request only with "keep-alive". The options are tokens in any
// case, in one or more comma-separated "Connection" headers.
#pragma once

#include <httplib.h>

namespace hostsim {

bool RequestKeepsConnection(const httplib::Request& req);

// True for an HTTP/1.0 request whose connection persists: its client keeps the connection only
// when the answer says "Connection: keep-alive" as well.
bool AnswerConfirmsKeepAlive(const httplib::Request& req);

}  // namespace hostsim
