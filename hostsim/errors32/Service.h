// The one instance of the service's state in this library.
#pragma once

#include "CallJournal.h"
#include "LogFiles.h"

namespace errors32 {

struct Service {
  LogFiles files;
  CallJournal journal;
};

// Never destroyed: a module's log thread may still call in while the process ends.
Service& TheService();

}  // namespace errors32
