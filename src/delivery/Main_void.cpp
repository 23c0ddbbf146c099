// DELETE of an order: the void command to the host. Its answer is only logged.
#include "delivery/Commands.h"
#include "delivery/Failure.h"
#include "delivery/Main.h"
#include "frame/intfcom_xml.h"
#include "platform/text.h"

namespace delivery {

void TZOLODeliveryInterface::DeleteOrder(const std::u16string& ExtID) {
  try {
    const std::u16string command = VoidOrderCommand(ExtID, ReasonCode, StationID);
    LogStampedMade(2, [&] { return u" >> intfcom.ExecuteXML " + command; });
    // The answer is only logged: it becomes text only for a line that is written.
    const std::string answer = frame::ExecuteXMLBytes(command);
    LogStampedMade(2, [&] { return u" << intfcom.ExecuteXML " + platform::Utf8ToUtf16(answer); });
  } catch (...) {
    LogPlain(0, u"Exception in DeleteOrder: " + CurrentFailureMessage());
  }
}

}  // namespace delivery
