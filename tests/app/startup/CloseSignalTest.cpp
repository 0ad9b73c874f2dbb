// The signals by which the system asks the program to close (kill, a logout, a shutdown, Ctrl+C in
// its terminal, the terminal gone) close it in order through its main frame, as File > Exit does
// without questions: the unit shuts down and its event log says so, the settings and the main
// window's place are written, no crash report is left, and the next start says nothing about it.
// The program runs in a child process (this test program started again on its child test) that
// the test sends the signal to.
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "platform/runtime/Environment.h"
#include "platform/window/SimulatedInput.h"
#include "runs/service/ServiceController.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using NChildWait::WaitForChild;
using NEndToEnd::CRunningProgram;

constexpr const char* kChildVariable = "HGPORO_CLOSE_SIGNAL_CHILD";
constexpr const char* kChildTest = "CloseSignalTest.DISABLED_ChildProgram";
// Unit > Service > Evacuate LP: a run of the unit's low-pressure script.
constexpr UINT kEvacuateCommand = 32;

// What the child does before it waits for the signal.
enum class EChildState { Idle, Running };

struct SCloseCase {
    int signal;
    EChildState state;
};

std::string StateName(EChildState state) {
    return state == EChildState::Idle ? "idle" : "running";
}

// The child's order: its state and the folder it leaves its program folder in.
std::string ChildOrder(EChildState state, const fs::path& result) {
    return StateName(state) + ":" + result.string();
}

std::vector<fs::path> CrashReports(const fs::path& home) {
    std::vector<fs::path> found;
    if (!fs::exists(home / "Log"))
        return found;
    for (const auto& entry : fs::directory_iterator(home / "Log"))
        found.push_back(entry.path());
    return found;
}

class CloseSignalTest : public CRunningProgram {
protected:
    // The program up to its unit, in the state asked for; then the loop until a signal ends it.
    void RunChild(EChildState state, const fs::path& result) {
        privateLines = "StartServiceMode=1\n";
        ASSERT_TRUE(Start("T430"));
        if (state == EChildState::Running) {
            ASSERT_NO_FATAL_FAILURE(StartEvacuation());
        }
        // The program's own message service (its application log) from here on, as in the program.
        messages.reset();
        std::ofstream(result / "ready") << ::getpid();
        const int code = app->Run();
        frame = nullptr;
        fs::copy(home.Path(), result / "home", fs::copy_options::recursive);
        std::ofstream(result / "exit") << code;
    }

    // The service window's Start with its default settings: the unit runs its script.
    void StartEvacuation() {
        Command(kEvacuateCommand);
        CServiceController* service = nullptr;
        for (const auto& controller : Unit()->GetControllers()) {
            auto* candidate = dynamic_cast<CServiceController*>(controller.get());
            if (candidate && candidate->GetDesc().commandOffset == kEvacuateCommand)
                service = candidate;
        }
        ASSERT_NE(service, nullptr);
        CWizzardButtonView* panel = service->GetWizard().GetButtonView();
        ASSERT_NE(panel, nullptr);
        CMMButtonField* start = panel->GetActiveButton(0);
        ASSERT_NE(start, nullptr);
        NPlatform::SimulateClick(start);
        Settle();
        ASSERT_EQ(service->GetWizard().GetState(), CServiceWizzard::kRunning);
        Advance(3000);
        ASSERT_TRUE(IsRunOnceActive()) << "the unit is at work";
    }

    // The child's program folder once the signal has closed it; empty when it did not close.
    fs::path CloseChildBySignal(const SCloseCase& c) {
        const fs::path result =
            fs::path(home.Path()) / ("child-" + StateName(c.state) + "-" + std::to_string(c.signal));
        fs::create_directories(result);
        const pid_t child = StartSelfOnTest(kChildTest, kChildVariable, ChildOrder(c.state, result));
        if (child < 0) {
            ADD_FAILURE() << "the child did not start";
            return {};
        }
        if (!NChildWait::WaitUntilReady(result / "ready", child)) {
            ADD_FAILURE() << "the child's program did not come up";
            return {};
        }
        ::kill(child, c.signal);
        const int code = WaitForChild(child);
        EXPECT_EQ(code, 0) << "the child's test passed and its program ended normally";
        EXPECT_EQ(ReadBytes((result / "exit").string()), "0") << "the program's own exit code";
        return result / "home";
    }
};

// Started by the tests below in a child process; skipped where nobody asked for it.
TEST_F(CloseSignalTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the close-signal tests";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    RunChild(parts->first == "idle" ? EChildState::Idle : EChildState::Running, parts->second);
}

TEST_F(CloseSignalTest, ASignalClosesTheProgramInOrderAndTheNextStartSaysNothing) {
    const SCloseCase cases[] = {
        {SIGTERM, EChildState::Idle},
        {SIGINT, EChildState::Idle},
        {SIGHUP, EChildState::Idle},
        {SIGTERM, EChildState::Running},
    };
    for (const SCloseCase& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + ", " + StateName(c.state));
        const fs::path closed = CloseChildBySignal(c);
        if (closed.empty())
            continue;
        EXPECT_TRUE(CrashReports(closed).empty()) << "no crash report and no note for the next start";
        // The unit's event log has its closing entry; the application log names the signal.
        const std::string unitLog = ReadBytes((closed / "Hardware" / "DEM1.log").string());
        EXPECT_NE(unitLog.find(Utf16Bytes(u" closed.")), std::string::npos);
        const std::string appLog = ReadBytes((closed / "hgporo.LOG").string());
        EXPECT_NE(appLog.find(std::string("(SIG") + sigabbrev_np(c.signal) + ")"), std::string::npos)
            << appLog;
    }
}

// The program that a signal closed starts again in the same folder without a word about it.
TEST_F(CloseSignalTest, TheStartAfterASignalSaysNothing) {
    const fs::path closed = CloseChildBySignal({SIGTERM, EChildState::Running});
    ASSERT_FALSE(closed.empty());
    for (const auto& entry : fs::directory_iterator(closed))
        fs::copy(entry.path(), fs::path(home.Path()) / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(fs::path(home.Path()) /
                   ("child-" + StateName(EChildState::Running) + "-" + std::to_string(SIGTERM)));
    const std::string logBefore = ReadBytes(LogPath());
    ASSERT_TRUE(Start("T430"));
    Settle();
    const std::string logAfter = ReadBytes(LogPath());
    ASSERT_GE(logAfter.size(), logBefore.size());
    const std::string added = logAfter.substr(logBefore.size());
    const std::string crashText = NPlatform::Utf16ToUtf8(CStr(3036u).Value()).substr(0, 30);
    EXPECT_EQ(added.find(crashText), std::string::npos) << added;
    EXPECT_TRUE(runner.MessageBoxes().empty());
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace
