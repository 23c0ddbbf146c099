// DELETE of an order: the void command to the host. Its answer is only logged.
#include "delivery/Commands.h"
#include "delivery/Failure.h"
#include "delivery/Main.h"
#include "frame/intfcom_xml.h"

namespace delivery {

void TZOLODeliveryInterface::DeleteOrder(const std::u16string& ExtID) {
  try {
    const std::u16string command = VoidOrderCommand(ExtID, ReasonCode, StationID);
    LogStamped(2, u" >> intfcom.ExecuteXML " + command);
    const std::u16string answer = frame::ExecuteXML(command);
    LogStamped(2, u" << intfcom.ExecuteXML " + answer);
  } catch (...) {
    LogPlain(0, u"Exception in DeleteOrder: " + CurrentFailureMessage());
  }
}

}  // namespace delivery
