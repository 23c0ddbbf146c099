// ExecuteXML: the module's road to the host's XML command language.
#pragma once

#include <string>

namespace frame {

// Wraps Command in the query envelope, sends it as UTF-8 to the host's XML command interface
// and returns the answer. Empty text when no application object is stored yet or the host
// offers no XML command interface. A failure raised by the host reaches the caller; the
// host's answer buffer is released in every case.
std::u16string ExecuteXML(const std::u16string& Command);
// The same exchange, with the answer's bytes as the host wrote them (UTF-8, not checked).
std::string ExecuteXMLBytes(const std::u16string& Command);

}  // namespace frame
