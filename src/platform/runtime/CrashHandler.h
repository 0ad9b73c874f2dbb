#pragma once
// The last resort for fatal errors that nothing handles: a fatal signal (segmentation fault, bus
// error, illegal instruction, arithmetic fault), abort, std::terminate (which a pure virtual call
// and an exception nobody catches end in), and an exhausted heap. The handler writes a report into the folder
// "Log" of the program folder (made when missing), named after the local time: "log_%H.%M_%B-%d-%Y.dmp" with
// the English month (log_14.05_March-11-2026.dmp; a second crash in the same minute overwrites it). It then
// leaves a note for the next start, which tells the user, and ends the process with exit code 1.
//
// Inside a signal handler only plain system calls are safe, so the report is written with them
// alone: the reason, the time, the process, and the backtrace of the failing thread. What else
// goes in is chosen by the environment variable "QVN_MINI_DUMP_TYPE", naming one of the dump
// kinds below exactly (case matters); an unset variable or another name gives
// MiniDumpWithFullMemory. Kinds with memory in them add the process's memory map, those with
// handle data its open files, those with thread information its status; MiniDumpNormal and
// MiniDumpWithoutOptionalData add nothing.
#include "platform/runtime/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace NPlatform {

enum EMiniDumpType : DWORD {
    MiniDumpNormal = 0x00000000,
    MiniDumpWithDataSegs = 0x00000001,
    MiniDumpWithFullMemory = 0x00000002,
    MiniDumpWithHandleData = 0x00000004,
    MiniDumpFilterMemory = 0x00000008,
    MiniDumpScanMemory = 0x00000010,
    MiniDumpWithUnloadedModules = 0x00000020,
    MiniDumpWithIndirectlyReferencedMemory = 0x00000040,
    MiniDumpFilterModulePaths = 0x00000080,
    MiniDumpWithProcessThreadData = 0x00000100,
    MiniDumpWithPrivateReadWriteMemory = 0x00000200,
    MiniDumpWithoutOptionalData = 0x00000400,
    MiniDumpWithFullMemoryInfo = 0x00000800,
    MiniDumpWithThreadInfo = 0x00001000,
    MiniDumpWithCodeSegs = 0x00002000,
    MiniDumpWithoutAuxiliaryState = 0x00004000,
    MiniDumpWithFullAuxiliaryState = 0x00008000,
    MiniDumpWithPrivateWriteCopyMemory = 0x00010000,
    MiniDumpIgnoreInaccessibleMemory = 0x00020000,
    MiniDumpWithTokenInformation = 0x00040000,
    MiniDumpValidTypeFlags = 0x001FFFFF,
};

class CCrashHandler {
public:
    // Notes where reports go (the program folder as it is now), the dump kind and the program.
    CCrashHandler();
    // Puts back the handlers that were in place before this one installed its own.
    virtual ~CCrashHandler();
    CCrashHandler(const CCrashHandler&) = delete;
    CCrashHandler& operator=(const CCrashHandler&) = delete;

    // Abort and the exhausted heap. The signals that ask the program to close (SIGTERM, SIGINT,
    // SIGHUP) are left to CCloseSignals: they are no crash.
    void SetProcessExceptionHandlers();
    // std::terminate and the fault signals, on a stack of their own so that a stack overflow is
    // reported too.
    void SetThreadExceptionHandlers();

    // The kind "QVN_MINI_DUMP_TYPE" names now.
    static DWORD GetDumpType();
    // MiniDumpWithFullMemory for a name that is not one of the kinds.
    static DWORD DumpTypeOfName(std::string_view name);
};

// Writes the report for the reason now, with system calls only; false when the folder or the
// file cannot be made. Needs a live CCrashHandler (false without one).
bool WriteMiniDump(const char* reason);

// The report's file name for a local time (month 0 to 11).
std::string DumpFileName(int hour, int minute, int month, int day, int year);

// The report that a crash of an earlier run left in the program folder's "Log" folder (its full
// path, UTF-8), once: the note is removed.
std::optional<std::string> TakeCrashReportNote();

} // namespace NPlatform
