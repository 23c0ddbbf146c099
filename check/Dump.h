// The dump of a group's process that hangs, for support: what its threads were doing when the
// check gave up on it, written before the process is ended. dump_win32.cpp writes a minidump
// with the threads' stacks (dbghelp's MiniDumpWriteDump), dump_posix.cpp the threads'
// backtraces as text (gdb, time-limited).
#pragma once

#include <string>

namespace check::sys {

// Writes the dump to `file` (UTF-8); false, and why, when there is none to read there. On
// Windows a process may dump itself from its unhandled-exception filter, with the exception
// (its EXCEPTION_POINTERS).
#if defined(_WIN32)
bool WriteDump(void* process, unsigned long processId, const std::string& file,
               std::string* problem, void* exception = nullptr);
#else
// `when` completes "The threads of the group's process N ...".
bool WriteDump(int processId, const std::string& when, const std::string& file,
               std::string* problem);
#endif

}  // namespace check::sys
