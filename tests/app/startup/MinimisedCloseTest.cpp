// The program closes in order after the user minimised the unit's instrument and status windows,
// whether File > Exit or a signal from the system closes it: the main frame takes its background
// painter off the MDI area with child windows lying minimised in it. The program runs in a child
// process (this test program started again on its child test) with the crash handlers of the
// program in place, so that a crash would leave its report in the program folder's "Log".
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/runtime/CrashHandler.h"
#include "platform/runtime/Environment.h"
#include "platform/window/WinConst.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using NChildWait::WaitForChild;
using NEndToEnd::CRunningProgram;

constexpr const char* kChildVariable = "HGPORO_MINIMISED_CLOSE_CHILD";
constexpr const char* kChildTest = "MinimisedCloseTest.DISABLED_ChildProgram";

// How the child's program is closed.
enum class EClose { FileExit, Signal };

std::string CloseName(EClose close) {
    return close == EClose::FileExit ? "exit" : "signal";
}

// The files in a program folder's "Log" folder (where crash reports go).
std::vector<std::string> LogFolderFiles(const fs::path& home) {
    std::vector<std::string> found;
    std::error_code error;
    if (!fs::is_directory(home / "Log", error))
        return found;
    for (const auto& entry : fs::directory_iterator(home / "Log", error))
        found.push_back(entry.path().filename().string());
    return found;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

class MinimisedCloseTest : public CRunningProgram {
protected:
    // The unit's windows that are open (the instrument and the status window after a start).
    static std::vector<CWnd*> UnitWindows() {
        std::vector<CWnd*> windows;
        for (const auto& controller : Unit()->GetControllers()) {
            if (auto* unitWindow = dynamic_cast<CInstrumentControllerBase*>(controller.get());
                unitWindow && unitWindow->GetFrame() && unitWindow->GetFrame()->GetSafeHwnd())
                windows.push_back(unitWindow->GetFrame());
        }
        return windows;
    }

    // The program up to its unit with both unit windows minimised; then the loop until the close.
    void RunChild(EClose close, const fs::path& result) {
        // As the program has them, with reports in this program folder.
        NPlatform::CCrashHandler crashHandler;
        crashHandler.SetProcessExceptionHandlers();
        crashHandler.SetThreadExceptionHandlers();
        std::ofstream(result / "home-path") << home.Path();
        ASSERT_TRUE(Start("T430"));
        const std::vector<CWnd*> windows = UnitWindows();
        ASSERT_GE(windows.size(), 2u) << "the instrument and the status window";
        for (CWnd* window : windows)
            window->ShowWindow(SW_MINIMIZE);
        Settle();
        for (CWnd* window : windows)
            ASSERT_TRUE(window->IsIconic());
        if (close == EClose::FileExit)
            frame->PostMessage(WM_COMMAND, CMainFrameBase::kExitCommand, 0);
        else
            messages.reset(); // the program's own message service, as a signal finds it
        std::ofstream(result / "ready") << ::getpid();
        const int code = app->Run();
        frame = nullptr;
        fs::copy(home.Path(), result / "home", fs::copy_options::recursive);
        std::ofstream(result / "exit") << code;
    }

    // The child's program folder once it closed; empty when it did not close in order.
    fs::path CloseChild(EClose close) {
        const fs::path result = fs::path(home.Path()) / ("child-" + CloseName(close));
        fs::create_directories(result);
        const pid_t child =
            StartSelfOnTest(kChildTest, kChildVariable, CloseName(close) + ":" + result.string());
        if (child < 0) {
            ADD_FAILURE() << "the child did not start";
            return {};
        }
        if (!NChildWait::WaitUntilReady(result / "ready", child)) {
            ADD_FAILURE() << "the child's program did not come up";
            return {};
        }
        if (close == EClose::Signal)
            ::kill(child, SIGTERM);
        const int code = WaitForChild(child);
        // A child that crashed leaves its own program folder behind: its report is there.
        const fs::path childHome = ReadBytes((result / "home-path").string());
        const std::vector<std::string> reports = LogFolderFiles(childHome);
        std::error_code error;
        fs::remove_all(childHome, error);
        EXPECT_EQ(code, 0) << "the child's test passed and its program ended normally";
        EXPECT_TRUE(reports.empty()) << "crash report: " << Joined(reports);
        if (code != 0)
            return {};
        EXPECT_EQ(ReadBytes((result / "exit").string()), "0") << "the program's own exit code";
        return result / "home";
    }
};

// Started by the test below in a child process; skipped where nobody asked for it.
TEST_F(MinimisedCloseTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the minimised-close test";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    RunChild(parts->first == CloseName(EClose::FileExit) ? EClose::FileExit : EClose::Signal, parts->second);
}

TEST_F(MinimisedCloseTest, TheProgramClosesInOrderWithTheUnitWindowsMinimised) {
    for (const EClose close : {EClose::FileExit, EClose::Signal}) {
        SCOPED_TRACE(CloseName(close));
        const fs::path closed = CloseChild(close);
        if (closed.empty())
            continue;
        EXPECT_TRUE(LogFolderFiles(closed).empty()) << Joined(LogFolderFiles(closed));
        // The unit shut down as at every close: its event log has its closing entry.
        const std::string unitLog = ReadBytes((closed / "Hardware" / "DEM1.log").string());
        EXPECT_NE(unitLog.find(Utf16Bytes(u" closed.")), std::string::npos);
    }
}

} // namespace
