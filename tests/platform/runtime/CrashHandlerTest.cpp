// The crash handler: a fatal error in a process writes a report with a backtrace into the "Log"
// folder, leaves a note for the next start and ends the process with exit code 1. Crashes happen
// in child processes, so that the test process lives on.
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
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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

class CrashInChild : public ::testing::Test {
protected:
    // Runs crash in a child process with the handlers installed; answers the child's status.
    int CrashChild(const std::function<void()>& crash, const char* dumpType = nullptr) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (dumpType)
                ::setenv("QVN_MINI_DUMP_TYPE", dumpType, 1);
            CCrashHandler handler;
            handler.SetProcessExceptionHandlers();
            handler.SetThreadExceptionHandlers();
            crash();
            ::_exit(99);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    std::string OnlyReport() {
        const auto reports = Reports(home.Path());
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? std::string() : ReadAll(reports.front());
    }

    CTempHome home;
};

TEST_F(CrashInChild, ASegmentationFaultWritesAReportAndEndsWithCode1) {
    ASSERT_FALSE(std::filesystem::exists(home.Path() + "/Log"));
    const int status = CrashChild([] { std::raise(SIGSEGV); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string report = OnlyReport();
    EXPECT_NE(report.find("signal 11 (SIGSEGV)"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:"), std::string::npos);
    EXPECT_NE(report.find("Memory map:"), std::string::npos) << "the full kind by default";
}

TEST_F(CrashInChild, AnUncaughtExceptionNamesItsText) {
    const int status = CrashChild([] {
        try {
            throw std::runtime_error("pump stalled");
        } catch (...) {
            std::terminate();
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(OnlyReport().find("std::terminate: pump stalled"), std::string::npos);
}

TEST_F(CrashInChild, AbortIsReported) {
    const int status = CrashChild([] { std::abort(); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(OnlyReport().find("(SIGABRT)"), std::string::npos);
}

// The signals that ask a program to close are no crash: the handler leaves them alone (the
// program closes in order on them, CloseSignals.h), so a child without a handler of its own for
// them ends by the signal and leaves no report and no note.
TEST_F(CrashInChild, SignalsThatAskToCloseWriteNoReport) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const int status = CrashChild([sig] { std::raise(sig); });
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(Reports(home.Path()).empty()) << sig;
        EXPECT_FALSE(NPlatform::TakeCrashReportNote()) << sig;
    }
}

TEST_F(CrashInChild, TheNormalKindHoldsOnlyTheBacktrace) {
    CrashChild([] { std::raise(SIGFPE); }, "MiniDumpNormal");
    const std::string report = OnlyReport();
    EXPECT_NE(report.find("Backtrace:"), std::string::npos);
    EXPECT_EQ(report.find("Memory map:"), std::string::npos);
    EXPECT_EQ(report.find("Open files:"), std::string::npos);
}

TEST_F(CrashInChild, HandleDataListsTheOpenFiles) {
    CrashChild([] { std::raise(SIGSEGV); }, "MiniDumpWithHandleData");
    const std::string report = OnlyReport();
    EXPECT_NE(report.find("Open files:"), std::string::npos);
    EXPECT_EQ(report.find("Memory map:"), std::string::npos);
}

TEST_F(CrashInChild, TheNextStartFindsTheReportOnce) {
    CrashChild([] { std::raise(SIGSEGV); });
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
