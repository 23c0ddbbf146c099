// The service's other entry points. The module looks them up but never calls them, so each
// takes nothing, does nothing and returns 0. Test builds leave some out:
//   ERRORS32_WITHOUT_SETPLACEINFO  a required entry point missing
//   ERRORS32_WITHOUT_OPTIONAL      none of the optional ones
#include <cstdint>

#include "Exports.h"

#define ERRORS32_IDLE(name) \
  ERRORS32_EXPORT std::int32_t QP6_CALL name() { return 0; }

ERRORS32_IDLE(NeedProcessForCode)
#if !defined(ERRORS32_WITHOUT_SETPLACEINFO)
ERRORS32_IDLE(SetPlaceInfo)
#endif
ERRORS32_IDLE(PrintExecutionStack)
ERRORS32_IDLE(PrintExecutionStackEx)
ERRORS32_IDLE(SetTranslateProc)
ERRORS32_IDLE(SetErrorCallback)
ERRORS32_IDLE(ProcessErrorRec)
ERRORS32_IDLE(ProcessFormatErrorRec)
ERRORS32_IDLE(TranslateErrorMessage)
ERRORS32_IDLE(IgnoreError)
ERRORS32_IDLE(WriteToLogError)
ERRORS32_IDLE(ExceptError)
ERRORS32_IDLE(ClearErrorSpecials)
ERRORS32_IDLE(WriteToLog)
ERRORS32_IDLE(LastError)
ERRORS32_IDLE(LastErrorMessage)
ERRORS32_IDLE(EnterProtocolStack)
ERRORS32_IDLE(LeaveProtocolStack)
ERRORS32_IDLE(NoOSMode)
ERRORS32_IDLE(EnterNoOSMode)
ERRORS32_IDLE(LeaveNoOSMode)
ERRORS32_IDLE(GetNoOSMode)
ERRORS32_IDLE(GetNoOSComments)
ERRORS32_IDLE(SendSysErrorInfo)
ERRORS32_IDLE(SetCheckMemoryInfo)
ERRORS32_IDLE(ErrorsInStack)
ERRORS32_IDLE(ErrorInStackPos)
ERRORS32_IDLE(GetErrorInfoPtr)
ERRORS32_IDLE(GetErrorInfoSize)
ERRORS32_IDLE(InitErrorInfo)
ERRORS32_IDLE(SetLogFileInterface)

#if !defined(ERRORS32_WITHOUT_OPTIONAL)
ERRORS32_IDLE(AddNoStackDumpException)
ERRORS32_IDLE(DLLVersion)
ERRORS32_IDLE(DONEDLL)
ERRORS32_IDLE(LowGetStack)
ERRORS32_IDLE(DecodeStackToStreamIntf)
#endif
