/*
 * Turns a fatal signal, std::terminate or a failed allocation into a text report in the Log folder
 * beside the program, then ends the process. The CCrashHandler constructor fills g_state with
 * paths, the dump type and the UTC offset, and the two Set functions hook the handlers, so
 * construction has to come first. The signal, terminate and new handlers all lead through
 * CrashAndExit to WriteMiniDump, which writes the report and then a note holding its path.
 * TakeCrashReportNote reads that note back and deletes it, usually in a later run. Code on the
 * signal path relies on system calls, fixed buffers and g_state, not on allocation.
 */
#include "platform/runtime/CrashHandler.h"

#include "platform/runtime/Environment.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/RegularFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <istream>
#include <iterator>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace NPlatform {
namespace {

constexpr int kExitCode = 1;
constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kMaxFrames = 128;
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr const char* kNoteName = "crash.note";

struct SDumpTypeName {
    const char* name;
    DWORD type;
};

constexpr SDumpTypeName kDumpTypeNames[] = {
    {"MiniDumpNormal", MiniDumpNormal},
    {"MiniDumpWithDataSegs", MiniDumpWithDataSegs},
    {"MiniDumpWithFullMemory", MiniDumpWithFullMemory},
    {"MiniDumpWithHandleData", MiniDumpWithHandleData},
    {"MiniDumpFilterMemory", MiniDumpFilterMemory},
    {"MiniDumpScanMemory", MiniDumpScanMemory},
    {"MiniDumpWithUnloadedModules", MiniDumpWithUnloadedModules},
    {"MiniDumpWithIndirectlyReferencedMemory", MiniDumpWithIndirectlyReferencedMemory},
    {"MiniDumpFilterModulePaths", MiniDumpFilterModulePaths},
    {"MiniDumpWithProcessThreadData", MiniDumpWithProcessThreadData},
    {"MiniDumpWithPrivateReadWriteMemory", MiniDumpWithPrivateReadWriteMemory},
    {"MiniDumpWithoutOptionalData", MiniDumpWithoutOptionalData},
    {"MiniDumpWithFullMemoryInfo", MiniDumpWithFullMemoryInfo},
    {"MiniDumpWithThreadInfo", MiniDumpWithThreadInfo},
    {"MiniDumpWithCodeSegs", MiniDumpWithCodeSegs},
    {"MiniDumpWithoutAuxiliaryState", MiniDumpWithoutAuxiliaryState},
    {"MiniDumpWithFullAuxiliaryState", MiniDumpWithFullAuxiliaryState},
    {"MiniDumpWithPrivateWriteCopyMemory", MiniDumpWithPrivateWriteCopyMemory},
    {"MiniDumpIgnoreInaccessibleMemory", MiniDumpIgnoreInaccessibleMemory},
    {"MiniDumpWithTokenInformation", MiniDumpWithTokenInformation},
    {"MiniDumpValidTypeFlags", MiniDumpValidTypeFlags},
};

// These groups choose sections of the text report. A flag from this one adds the memory map, which
// lists address ranges; the contents of memory are not written.
constexpr DWORD kMemoryKinds = MiniDumpWithDataSegs | MiniDumpWithFullMemory |
                               MiniDumpWithIndirectlyReferencedMemory | MiniDumpWithPrivateReadWriteMemory |
                               MiniDumpWithFullMemoryInfo | MiniDumpWithCodeSegs |
                               MiniDumpWithPrivateWriteCopyMemory;
constexpr DWORD kThreadKinds = MiniDumpWithProcessThreadData | MiniDumpWithThreadInfo;

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// SIGTERM, SIGINT and SIGHUP ask the program to close and are no crash (CloseSignals.h).
constexpr int kProcessSignals[] = {SIGABRT};
constexpr int kThreadSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};
// Signal numbers index the saved actions directly, so this bounds them: 0 to 31, which covers the
// standard Linux signals.
constexpr int kSignalSlots = 32;

// Everything a handler needs, prepared while it was safe to prepare it: a signal handler may
// neither allocate nor ask the C library for the time zone.
struct SCrashState {
    std::array<char, kPathSize> logFolder{};
    std::array<char, kPathSize> program{};
    DWORD dumpType = MiniDumpWithFullMemory;
    long utcOffset = 0; // seconds east of UTC when the handler was made
    // Set last by the constructor and cleared last by the destructor. WriteMiniDump refuses to
    // work while it is false, because the paths above may not be filled.
    bool live = false;
    std::array<struct sigaction, kSignalSlots> previousActions{};
    // Marks which entries of previousActions hold a saved action, so that restoring leaves other
    // signals untouched.
    std::array<bool, kSignalSlots> replaced{};
    std::terminate_handler previousTerminate = nullptr;
    std::new_handler previousNewHandler = nullptr;
    bool terminateReplaced = false;
    bool newHandlerReplaced = false;
    void* altStack = nullptr;
    stack_t previousAltStack{};
    bool altStackSet = false;
};

SCrashState g_state;
// Goes from false to true once and is not reset: the first crash to set it writes the report.
std::atomic<bool> g_crashing{false};

// Cuts text that does not fit to 4095 bytes, so that the result is terminated whatever its length.
void CopyText(std::array<char, kPathSize>& out, const std::string& text) {
    const std::size_t count = std::min(text.size(), out.size() - 1);
    std::memcpy(out.data(), text.data(), count);
    out[count] = '\0';
}

// Writes to a descriptor with system calls only.
class CRawWriter {
public:
    explicit CRawWriter(int fd) : m_fd(fd) {}

    void Put(const char* text) { PutBytes(text, std::strlen(text)); }
    // Continues after a short write and after an interruption. On other errors the rest is dropped
    // silently, since a crashing process has nowhere to report them.
    void PutBytes(const char* bytes, std::size_t count) {
        while (count > 0) {
            const ssize_t written = ::write(m_fd, bytes, count);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
    }
    // Digits come out lowest first and are then reversed. The loop also runs on until minDigits is
    // reached, which pads with zeros: 7 with minDigits 2 collects '7', '0' and prints "07". Zero
    // still prints one digit.
    void PutNumber(unsigned long value, int minDigits = 1) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 || count < minDigits);
        char text[24];
        for (int i = 0; i < count; ++i)
            text[i] = digits[count - 1 - i];
        PutBytes(text, static_cast<std::size_t>(count));
    }
    // Prints the low 32 bits as exactly eight digits, highest first: 0x1A becomes "0x0000001A".
    void PutHex(unsigned long value) {
        char text[19] = "0x";
        for (int i = 0; i < 8; ++i)
            text[2 + i] = "0123456789ABCDEF"[(value >> (4 * (7 - i))) & 0xF];
        PutBytes(text, 10);
    }
    // Copies a file (from /proc) as it reads now.
    void PutFile(const char* path) {
        const int in = ::open(path, O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return;
        char buffer[4096];
        // Files in /proc do not report a usable size, so reading goes on until read returns
        // nothing.
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            PutBytes(buffer, static_cast<std::size_t>(got));
        }
        ::close(in);
    }

private:
    int m_fd;
};

struct SLocalTime {
    int year, month, day, hour, minute, second;
};

// Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
SLocalTime LocalTimeNow() {
    const long long local = static_cast<long long>(::time(nullptr)) + g_state.utcOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Division truncates towards zero, so a moment before 1970 leaves a negative remainder. Local
    // second -1 gives day 0 and second -1, corrected here to day -1 and second 86399.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Moves day zero to 1 March of year 0. With years starting in March the leap day is the last
    // day of its year and needs no special case below. 1 March 2000 is day 11017, which becomes
    // 730485, the first day of era 5.
    days += 719468;
    // An era is 400 years or 146097 days, after which the calendar repeats. The subtraction for
    // negative days makes the division round down, so dayOfEra stays within 0 to 146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // The corrections take out the leap days before dividing by 365. Day 1460 is the first leap
    // day: (1460 - 1) / 365 gives 3, so it still belongs to year 3 and not to year 4.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0, using the repeating run of 153 days in five months. Day 31 of
    // the year gives (155 + 2) / 153 = 1, April, and the next line gives 31 - 31 + 1 = 1, the
    // first.
    const long long mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    // The month is zero-based with January as 0, as kMonths needs; WriteReport adds one. January
    // and February closed the March-based year, so the year below goes up by one for them.
    const int month = static_cast<int>(mp < 10 ? mp + 2 : mp - 10);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 1 ? 1 : 0));
    return {year,
            month,
            day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60)};
}

// Appends to a fixed buffer without allocating.
class CRawText {
public:
    explicit CRawText(char* buffer, std::size_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = '\0'; }
    // Stops one byte short of the size to keep room for the terminator. Text that does not fit is
    // cut, and Truncated tells the caller.
    CRawText& operator<<(const char* text) {
        while (*text && m_length + 1 < m_size)
            m_buffer[m_length++] = *text++;
        m_buffer[m_length] = '\0';
        return *this;
    }
    // A negative value is written as 0. Pads with zeros as PutNumber does.
    CRawText& Number(int value, int minDigits) {
        char digits[12];
        int count = 0;
        unsigned int rest = value < 0 ? 0u : static_cast<unsigned int>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0 || count < minDigits);
        char text[12];
        for (int i = 0; i < count; ++i)
            text[i] = digits[count - 1 - i];
        text[count] = '\0';
        return *this << text;
    }
    // Also true when the text fits exactly, since a full buffer cannot be told from a cut one.
    bool Truncated() const { return m_length + 1 >= m_size; }

private:
    char* m_buffer;
    std::size_t m_size;
    std::size_t m_length = 0;
};

// Builds names such as "log_09.05_March-07-2024.dmp". t.month indexes kMonths unchecked, so it
// must be 0 to 11. Seconds are left out, so two reports in the same minute share a name.
void FormatDumpName(CRawText& out, const SLocalTime& t) {
    out << "log_";
    out.Number(t.hour, 2) << ".";
    out.Number(t.minute, 2) << "_" << kMonths[t.month] << "-";
    out.Number(t.day, 2) << "-";
    out.Number(t.year, 4) << ".dmp";
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void WriteOpenFiles(CRawWriter& out) {
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    alignas(8) char buffer[4096];
    for (;;) {
        // The directory is read by the raw system call because opendir allocates. Each call fills
        // the buffer with whole records, and 0 marks the end.
        const long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long offset = 0; offset < got;) {
            // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
            unsigned short length = 0;
            std::memcpy(&length, buffer + offset + 16, sizeof length);
            const char* name = buffer + offset + 19;
            // Skips "." and "..". The descriptors opened for this listing and for the report
            // appear in it too.
            if (name[0] != '.') {
                char target[kPathSize];
                // readlinkat adds no terminator, so the target is written by its returned size.
                const ssize_t size = ::readlinkat(dir, name, target, sizeof target - 1);
                out.Put(name);
                out.Put(" -> ");
                if (size > 0)
                    out.PutBytes(target, static_cast<std::size_t>(size));
                out.Put("\n");
            }
            offset += length;
        }
    }
    ::close(dir);
}

void WriteReport(int fd, const char* reason, const SLocalTime& t) {
    CRawWriter out(fd);
    out.Put("Crash report\nReason: ");
    out.Put(reason);
    out.Put("\nTime: ");
    out.PutNumber(static_cast<unsigned long>(t.year), 4);
    out.Put("-");
    out.PutNumber(static_cast<unsigned long>(t.month + 1), 2);
    out.Put("-");
    out.PutNumber(static_cast<unsigned long>(t.day), 2);
    out.Put(" ");
    out.PutNumber(static_cast<unsigned long>(t.hour), 2);
    out.Put(":");
    out.PutNumber(static_cast<unsigned long>(t.minute), 2);
    out.Put(":");
    out.PutNumber(static_cast<unsigned long>(t.second), 2);
    out.Put("\nProcess: ");
    out.PutNumber(static_cast<unsigned long>(::getpid()));
    out.Put("\nProgram: ");
    out.Put(g_state.program.data());
    out.Put("\nDump type: ");
    out.PutHex(g_state.dumpType);
    out.Put("\n\nBacktrace:\n");
    void* frames[kMaxFrames];
    // Nothing is buffered, so the heading above has already been written if walking a damaged
    // stack faults here.
    const int count = ::backtrace(frames, static_cast<int>(kMaxFrames));
    ::backtrace_symbols_fd(frames, count, fd);
    const DWORD type = g_state.dumpType;
    // MiniDumpWithoutOptionalData wins over whatever other flags are set: the report ends after
    // the backtrace.
    if (type == MiniDumpNormal || (type & MiniDumpWithoutOptionalData))
        return;
    if (type & kMemoryKinds) {
        out.Put("\nMemory map:\n");
        out.PutFile("/proc/self/maps");
    }
    if (type & MiniDumpWithHandleData) {
        out.Put("\nOpen files:\n");
        WriteOpenFiles(out);
    }
    if (type & kThreadKinds) {
        out.Put("\nStatus:\n");
        out.PutFile("/proc/self/status");
    }
}

void WriteNote(const char* dumpPath) {
    char notePath[kPathSize];
    CRawText path(notePath, sizeof notePath);
    path << g_state.logFolder.data() << "/" << kNoteName;
    const int fd = ::open(notePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // The path is the whole content, without a line end, because TakeCrashReportNote takes
    // everything in the file as the path.
    CRawWriter(fd).Put(dumpPath);
    ::close(fd);
}

[[noreturn]] void CrashAndExit(const char* reason) {
    // A fault while the report is being written ends the process at once.
    if (!g_crashing.exchange(true))
        WriteMiniDump(reason);
    ::_exit(kExitCode);
}

// Produces a reason such as "signal 11 (SIGSEGV)", which fits the buffer with room to spare.
void OnFatalSignal(int sig, siginfo_t*, void*) {
    char reason[64];
    CRawText text(reason, sizeof reason);
    text << "signal ";
    text.Number(sig, 1) << " (" << SignalName(sig) << ")";
    CrashAndExit(reason);
}

void OnTerminate() {
    // Not a signal handler: the exception's own text may be asked for.
    std::string reason = "std::terminate";
    // There is no current exception when std::terminate was called directly; the reason then stays
    // as it is. Rethrowing is the way to reach the exception's type and text.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            reason += std::string(": ") + e.what();
        } catch (...) {
            reason += ": an exception of unknown type";
        }
    }
    CrashAndExit(reason.c_str());
}

// operator new calls its handler again and again until memory is found or the handler leaves. This
// one ends the process, so a failed allocation does not surface as std::bad_alloc while it is
// installed.
void OnOutOfMemory() {
    CrashAndExit("out of memory");
}

void InstallSignal(int sig) {
    if (sig < 0 || sig >= kSignalSlots)
        return;
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK lets the handler run after a stack overflow, given an alternate stack.
    // SA_RESETHAND restores the default action on entry, so the same signal raised during the
    // report kills the process instead of starting another report.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    if (::sigaction(sig, &action, &previous) != 0)
        return;
    // Only the first replacement is saved. On a repeated call the previous action could be our own
    // handler, and restoring that would leave it in place for good.
    if (!g_state.replaced[static_cast<std::size_t>(sig)]) {
        g_state.previousActions[static_cast<std::size_t>(sig)] = previous;
        g_state.replaced[static_cast<std::size_t>(sig)] = true;
    }
}

void RestoreSignals() {
    for (int sig = 0; sig < kSignalSlots; ++sig) {
        if (!g_state.replaced[static_cast<std::size_t>(sig)])
            continue;
        ::sigaction(sig, &g_state.previousActions[static_cast<std::size_t>(sig)], nullptr);
        g_state.replaced[static_cast<std::size_t>(sig)] = false;
    }
}

} // namespace

// Everything that may allocate or read the time zone happens here. If the local time cannot be
// had, the offset stays 0 and reports carry UTC.
CCrashHandler::CCrashHandler() {
    CopyText(g_state.logFolder, ProgramFolder() + "/Log");
    std::array<char, kPathSize> program{};
    const ssize_t size = ::readlink("/proc/self/exe", program.data(), program.size() - 1);
    if (size > 0)
        program[static_cast<std::size_t>(size)] = '\0';
    g_state.program = program;
    g_state.dumpType = GetDumpType();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local))
        g_state.utcOffset = local.tm_gmtoff;
    // The first backtrace loads what it needs, which a signal handler could not.
    void* frames[4];
    ::backtrace(frames, 4);
    g_state.live = true;
}

CCrashHandler::~CCrashHandler() {
    RestoreSignals();
    if (g_state.terminateReplaced)
        std::set_terminate(g_state.previousTerminate);
    if (g_state.newHandlerReplaced)
        std::set_new_handler(g_state.previousNewHandler);
    g_state.terminateReplaced = false;
    g_state.newHandlerReplaced = false;
    // The old alternate stack goes back before ours is freed, so the system does not keep pointing
    // at released memory.
    if (g_state.altStackSet) {
        ::sigaltstack(&g_state.previousAltStack, nullptr);
        std::free(g_state.altStack);
        g_state.altStack = nullptr;
        g_state.altStackSet = false;
    }
    g_state.live = false;
}

void CCrashHandler::SetProcessExceptionHandlers() {
    if (!g_state.newHandlerReplaced) {
        g_state.previousNewHandler = std::set_new_handler(&OnOutOfMemory);
        g_state.newHandlerReplaced = true;
    }
    for (const int sig : kProcessSignals)
        InstallSignal(sig);
}

void CCrashHandler::SetThreadExceptionHandlers() {
    if (!g_state.terminateReplaced) {
        g_state.previousTerminate = std::set_terminate(&OnTerminate);
        g_state.terminateReplaced = true;
    }
    // An alternate stack belongs to the thread that sets it. Without one the signals are still
    // caught, but on the thread's normal stack.
    if (!g_state.altStackSet) {
        g_state.altStack = std::malloc(kAltStackSize);
        stack_t stack{};
        stack.ss_sp = g_state.altStack;
        stack.ss_size = kAltStackSize;
        if (g_state.altStack && ::sigaltstack(&stack, &g_state.previousAltStack) == 0) {
            g_state.altStackSet = true;
        } else {
            std::free(g_state.altStack);
            g_state.altStack = nullptr;
        }
    }
    for (const int sig : kThreadSignals)
        InstallSignal(sig);
}

DWORD CCrashHandler::GetDumpType() {
    const std::optional<std::string> name = GetEnvironment("QVN_MINI_DUMP_TYPE");
    return name ? DumpTypeOfName(*name) : MiniDumpWithFullMemory;
}

// The whole name must match, including case, and names cannot be combined. An unknown one gives
// the same type as an unset variable.
DWORD CCrashHandler::DumpTypeOfName(std::string_view name) {
    for (const SDumpTypeName& entry : kDumpTypeNames) {
        if (name == entry.name)
            return entry.type;
    }
    return MiniDumpWithFullMemory;
}

// Can also be called without a crash: it writes the report and returns. False means that no report
// was made, because no handler is live, the folder or file could not be created, or the path did
// not fit.
bool WriteMiniDump(const char* reason) {
    if (!g_state.live)
        return false;
    // Makes only the last folder of the path; one that already exists is fine.
    if (::mkdir(g_state.logFolder.data(), 0755) != 0 && errno != EEXIST)
        return false;
    const SLocalTime now = LocalTimeNow();
    char dumpPath[kPathSize];
    CRawText path(dumpPath, sizeof dumpPath);
    path << g_state.logFolder.data() << "/";
    FormatDumpName(path, now);
    if (path.Truncated())
        return false;
    const int fd = ::open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    WriteReport(fd, reason ? reason : "unknown", now);
    ::fsync(fd);
    ::close(fd);
    // Comes after the report is synced and closed, so the note does not name a report still being
    // written.
    WriteNote(dumpPath);
    return true;
}

// The month counts from 0; one out of range is taken as January to keep the kMonths index valid.
std::string DumpFileName(int hour, int minute, int month, int day, int year) {
    char name[64];
    CRawText text(name, sizeof name);
    FormatDumpName(text, SLocalTime{year, month < 0 || month > 11 ? 0 : month, day, hour, minute, 0});
    return name;
}

// Finds the folder itself instead of using g_state, so it needs no live CCrashHandler. The note is
// deleted once read, even when empty, so that one crash is not announced twice.
std::optional<std::string> TakeCrashReportNote() {
    const std::string notePath = ProgramFolder() + "/Log/" + kNoteName;
    int openError = 0;
    std::unique_ptr<std::iostream> in = OpenRegularFile(notePath, false, openError);
    if (!in)
        return std::nullopt;
    std::string dumpPath((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    in.reset();
    ::unlink(notePath.c_str());
    if (dumpPath.empty())
        return std::nullopt;
    return dumpPath;
}

} // namespace NPlatform
