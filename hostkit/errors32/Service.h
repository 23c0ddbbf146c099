// The one instance of the service's state in this library.
#pragma once

#include "CallJournal.h"
#include "LogFiles.h"
#include "StallGate.h"

namespace errors32 {

struct Service {
  LogFiles files;
  CallJournal journal;
  StallGate writes;  // OutStringToLog passes it before it writes
};

// Never destroyed: a module's log thread may still call in while the process ends.
Service& TheService();

}  // namespace errors32
