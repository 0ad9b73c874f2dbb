// The crash handler: a fatal error in a process writes a report with a backtrace into the "Log"
// folder, leaves a note for the next start and ends the process with exit code 1. Crashes happen
// in child processes (this test program started again), so that the test process lives on.
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include "platform/runtime/CrashHandler.h"
#include "platform/runtime/Environment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using NPlatform::CCrashHandler;

struct SDumpTypeCase {
    const char* name;
    DWORD type;
};

class DumpTypeNames : public ::testing::TestWithParam<SDumpTypeCase> {};

TEST_P(DumpTypeNames, NameGivesType) {
    EXPECT_EQ(CCrashHandler::DumpTypeOfName(GetParam().name), GetParam().type) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DumpTypeNames,
                         ::testing::Values(SDumpTypeCase{"MiniDumpNormal", 0},
                                           SDumpTypeCase{"MiniDumpWithDataSegs", 1},
                                           SDumpTypeCase{"MiniDumpWithFullMemory", 2},
                                           SDumpTypeCase{"MiniDumpWithTokenInformation", 0x40000},
                                           SDumpTypeCase{"MiniDumpValidTypeFlags", 0x1FFFFF},
                                           // Compared exactly: anything else is the full kind.
                                           SDumpTypeCase{"minidumpnormal", 2},
                                           SDumpTypeCase{"MiniDumpNormal ", 2}, SDumpTypeCase{"", 2}));

TEST(CrashHandler, TheVariableChoosesTheKind) {
    const std::optional<std::string> previous = NPlatform::GetEnvironment("QVN_MINI_DUMP_TYPE");
    NPlatform::UnsetEnvironment("QVN_MINI_DUMP_TYPE");
    EXPECT_EQ(CCrashHandler::GetDumpType(), NPlatform::MiniDumpWithFullMemory);
    NPlatform::SetEnvironment("QVN_MINI_DUMP_TYPE", "MiniDumpWithHandleData");
    EXPECT_EQ(CCrashHandler::GetDumpType(), NPlatform::MiniDumpWithHandleData);
    if (previous)
        NPlatform::SetEnvironment("QVN_MINI_DUMP_TYPE", *previous);
    else
        NPlatform::UnsetEnvironment("QVN_MINI_DUMP_TYPE");
}

TEST(CrashHandler, ReportNamesFollowTheLocalTimeWithTheEnglishMonth) {
    EXPECT_EQ(NPlatform::DumpFileName(14, 5, 2, 11, 2026), "log_14.05_March-11-2026.dmp");
    EXPECT_EQ(NPlatform::DumpFileName(0, 0, 11, 1, 2030), "log_00.00_December-01-2030.dmp");
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> Reports(const std::string& home) {
    std::vector<std::filesystem::path> reports;
    const std::filesystem::path folder = std::filesystem::path(home) / "Log";
    if (!std::filesystem::exists(folder))
        return reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".dmp")
            reports.push_back(entry.path());
    }
    return reports;
}

constexpr const char* kCrashVariable = "HGPORO_CRASH_CHILD";
constexpr const char* kCrashChildTest = "CrashChildProcess.DISABLED_Crash";

// The ways a child ends, by name in its order.
void Crash(const std::string& kind) {
    if (kind == "segv")
        std::raise(SIGSEGV);
    else if (kind == "fpe")
        std::raise(SIGFPE);
    else if (kind == "abort")
        std::abort();
    if (kind == "terminate") {
        try {
            throw std::runtime_error("pump stalled");
        } catch (...) {
            std::terminate();
        }
    }
    for (const auto& [name, sig] :
         {std::pair{"term", SIGTERM}, std::pair{"int", SIGINT}, std::pair{"hup", SIGHUP}}) {
        if (kind != name)
            continue;
        // Whatever this process inherited (a background job of a script starts with SIGINT
        // ignored, nohup with SIGHUP ignored), the signal is raised at its default.
        std::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
        std::raise(sig);
    }
}

class CrashInChild : public ::testing::Test {
protected:
    // Ends a new process of this program (the program folder is this test's) the way named, with
    // the handlers installed; answers the child's wait status, or -1 when it did not end.
    int CrashChild(const std::string& kind, const char* dumpType = nullptr) {
        const std::string order = kind + ":" + (dumpType ? dumpType : "");
        const std::optional<int> status =
            WaitForSelfChild(StartSelfOnTest(kCrashChildTest, kCrashVariable, order, true));
        EXPECT_TRUE(status) << kind << ": the child ended";
        return status.value_or(-1);
    }

    std::string OnlyReport() {
        const auto reports = Reports(home.Path());
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? std::string() : ReadAll(reports.front());
    }

    CTempHome home;
};

// The child process of CrashInChild: it takes the program folder (HGPORO_HOME) of its parent's test.
TEST(CrashChildProcess, DISABLED_Crash) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kCrashVariable);
    if (!order)
        GTEST_SKIP() << "started by the crash tests";
    const std::size_t colon = order->find(':');
    ASSERT_NE(colon, std::string::npos);
    const std::string dumpType = order->substr(colon + 1);
    if (!dumpType.empty())
        NPlatform::SetEnvironment("QVN_MINI_DUMP_TYPE", dumpType);
    else
        NPlatform::UnsetEnvironment("QVN_MINI_DUMP_TYPE");
    CCrashHandler handler;
    handler.SetProcessExceptionHandlers();
    handler.SetThreadExceptionHandlers();
    Crash(order->substr(0, colon));
    ::_exit(99);
}

TEST_F(CrashInChild, ASegmentationFaultWritesAReportAndEndsWithCode1) {
    ASSERT_FALSE(std::filesystem::exists(home.Path() + "/Log"));
    const int status = CrashChild("segv");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string report = OnlyReport();
    EXPECT_NE(report.find("signal 11 (SIGSEGV)"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:"), std::string::npos);
    EXPECT_NE(report.find("Memory map:"), std::string::npos) << "the full kind by default";
}

TEST_F(CrashInChild, AnUncaughtExceptionNamesItsText) {
    const int status = CrashChild("terminate");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(OnlyReport().find("std::terminate: pump stalled"), std::string::npos);
}

TEST_F(CrashInChild, AbortIsReported) {
    const int status = CrashChild("abort");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(OnlyReport().find("(SIGABRT)"), std::string::npos);
}

// The signals that ask a program to close are no crash: the handler leaves them alone (the
// program closes in order on them, CloseSignals.h), so a child without a handler of its own for
// them ends by the signal and leaves no report and no note.
TEST_F(CrashInChild, SignalsThatAskToCloseWriteNoReport) {
    for (const auto& [name, sig] :
         {std::pair{"term", SIGTERM}, std::pair{"int", SIGINT}, std::pair{"hup", SIGHUP}}) {
        const int status = CrashChild(name);
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(Reports(home.Path()).empty()) << sig;
        EXPECT_FALSE(NPlatform::TakeCrashReportNote()) << sig;
    }
}

TEST_F(CrashInChild, TheNormalKindHoldsOnlyTheBacktrace) {
    CrashChild("fpe", "MiniDumpNormal");
    const std::string report = OnlyReport();
    EXPECT_NE(report.find("Backtrace:"), std::string::npos);
    EXPECT_EQ(report.find("Memory map:"), std::string::npos);
    EXPECT_EQ(report.find("Open files:"), std::string::npos);
}

TEST_F(CrashInChild, HandleDataListsTheOpenFiles) {
    CrashChild("segv", "MiniDumpWithHandleData");
    const std::string report = OnlyReport();
    EXPECT_NE(report.find("Open files:"), std::string::npos);
    EXPECT_EQ(report.find("Memory map:"), std::string::npos);
}

TEST_F(CrashInChild, TheNextStartFindsTheReportOnce) {
    CrashChild("segv");
    const auto reports = Reports(home.Path());
    ASSERT_EQ(reports.size(), 1u);
    const std::optional<std::string> note = NPlatform::TakeCrashReportNote();
    ASSERT_TRUE(note);
    EXPECT_EQ(std::filesystem::path(*note), reports.front());
    EXPECT_FALSE(NPlatform::TakeCrashReportNote());
}

TEST(CrashHandler, AReportOfTheSameMinuteReplacesTheLastOne) {
    CTempHome home;
    CCrashHandler handler;
    ASSERT_TRUE(NPlatform::WriteMiniDump("first"));
    ASSERT_TRUE(NPlatform::WriteMiniDump("second"));
    const auto reports = Reports(home.Path());
    // Two files only when the minute turned in between.
    if (reports.size() == 1) {
        const std::string report = ReadAll(reports.front());
        EXPECT_EQ(report.find("first"), std::string::npos);
        EXPECT_NE(report.find("Reason: second"), std::string::npos);
    }
}

TEST(CrashHandler, NothingIsWrittenWithoutAHandler) {
    CTempHome home;
    EXPECT_FALSE(NPlatform::WriteMiniDump("no handler"));
    EXPECT_TRUE(Reports(home.Path()).empty());
}

} // namespace
