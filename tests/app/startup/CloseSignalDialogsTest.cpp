// A close signal (kill, a logout) while a modal dialog of the program is open, however it was
// opened and however deep: every dialog ends as its Cancel ends it, and the program then closes in
// order as it does without a dialog (the unit shuts down and its event log says so, the log names
// the signal, the program's own exit code). The program runs in a child process (this test program
// started again on its child test) with the dialogs on the screen as the program shows them, in
// their own loops; the test sends the signal once the child's dialogs are open.
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "app/FileCommandIds.h"
#include "app/MainFrameBase.h"
#include "app/shell/AboutDlg.h"
#include "platform/runtime/Environment.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NChildWait::WaitForChild;
using NEndToEnd::CRunningProgram;

constexpr const char* kChildVariable = "HGPORO_CLOSE_SIGNAL_DIALOGS_CHILD";
constexpr const char* kChildTest = "CloseSignalDialogsTest.DISABLED_ChildProgram";

// The program's dialog in front, when it is one of its own of that template.
bool DialogShown(UINT templateId) {
    const auto* dialog = dynamic_cast<const CDialog*>(CWnd::GetActiveWindow());
    return dialog && dialog->GetTemplateId() == templateId && dialog->IsModalRunning();
}
template <class TToolkitDialog> bool ToolkitDialogShown() {
    return qobject_cast<TToolkitDialog*>(QApplication::activeModalWidget()) != nullptr;
}
// A button of the program's dialog in front, clicked as the mouse does.
void ClickInFront(int controlId) {
    CWnd* front = CWnd::GetActiveWindow();
    if (CWnd* button = front ? front->GetDlgItem(controlId) : nullptr)
        NPlatform::SimulateClick(button);
}
void PostCommand(UINT command) {
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, command, 0);
}

// One step of the way to the dialogs of a case: what opens the next window, and that it is open.
struct SStep {
    std::function<void()> open;
    std::function<bool()> opened;
};

struct SDialogCase {
    const char* name;
    std::vector<SStep> steps;
};

// The cases, each a way into the program's modal windows.
std::vector<SDialogCase> DialogCases() {
    const SStep controlChart{[] { PostCommand(CT3SPCManager::kControlChartCommand); },
                             [] { return DialogShown(CSPCControlEdit::kTemplateId); }};
    return {
        {"SPC > New Control Chart", {controlChart}},
        {"its chart editor over it",
         {controlChart,
          {[] { ClickInFront(CSPCControlEdit::kChartButtons[0]); },
           [] { return DialogShown(CControlGraphEdit::kTemplateId); }}}},
        {"a message box over it",
         {controlChart, {[] { ClickInFront(IDOK); }, [] { return ToolkitDialogShown<QMessageBox>(); }}}},
        {"File > Open",
         {{[] { PostCommand(kOpenCommand); }, [] { return dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget()) != nullptr; }}}},
        {"Help > About",
         {{[] { PostCommand(CMainFrameBase::kAboutCommand); },
           [] { return DialogShown(CAboutDlg::kTemplateId); }}}},
    };
}

// Walks the steps from the program's loop (the dialogs' loops too): each step's window is opened
// from a posted call, so that the walk goes on while it runs; when the last is open, `ready` is
// written.
class CStepWalker {
public:
    CStepWalker(std::vector<SStep> steps, fs::path ready)
        : m_steps(std::move(steps)), m_ready(std::move(ready)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start(50);
    }

private:
    void Check() {
        if (m_next > 0 && !m_steps[m_next - 1].opened())
            return;
        if (m_next == m_steps.size()) {
            m_timer.stop();
            std::ofstream(m_ready) << ::getpid();
            return;
        }
        QTimer::singleShot(0, m_steps[m_next].open);
        ++m_next;
    }

    std::vector<SStep> m_steps;
    fs::path m_ready;
    std::size_t m_next = 0;
    QTimer m_timer;
};

class CloseSignalDialogsTest : public CRunningProgram {
protected:
    // The program up to its unit, then its loop with the case's dialogs opened on the screen, until
    // the signal ends it.
    void RunChild(std::size_t index, const fs::path& result) {
        ASSERT_TRUE(Start("T430"));
        // The program's own message service and dialogs on the screen, as in the program.
        messages.reset();
        NPlatform::IDialogRunner* scripted = NPlatform::InstallDialogRunner(nullptr);
        int code = -1;
        {
            CStepWalker walker(DialogCases()[index].steps, result / "ready");
            code = app->Run();
        }
        NPlatform::InstallDialogRunner(scripted);
        frame = nullptr;
        fs::copy(home.Path(), result / "home", fs::copy_options::recursive);
        std::ofstream(result / "exit") << code;
    }

    // The child's program folder once the signal has closed it; empty when it did not close.
    fs::path CloseChildBySignal(std::size_t index) {
        const fs::path result = fs::path(home.Path()) / ("child-" + std::to_string(index));
        fs::create_directories(result);
        const pid_t child =
            StartSelfOnTest(kChildTest, kChildVariable, std::to_string(index) + ":" + result.string());
        if (child < 0) {
            ADD_FAILURE() << "the child did not start";
            return {};
        }
        if (!NChildWait::WaitUntilReady(result / "ready", child)) {
            ADD_FAILURE() << "the child's dialogs did not open";
            return {};
        }
        ::kill(child, SIGTERM);
        const int code = WaitForChild(child);
        EXPECT_EQ(code, 0) << "the child's test passed and its program ended normally";
        if (code != 0)
            return {};
        EXPECT_EQ(ReadBytes((result / "exit").string()), "0") << "the program's own exit code";
        return result / "home";
    }
};

// Started by the test below in a child process; skipped where nobody asked for it.
TEST_F(CloseSignalDialogsTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the close-signal dialog tests";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    RunChild(std::stoul(parts->first), parts->second);
}

TEST_F(CloseSignalDialogsTest, ASignalEndsEveryDialogAndClosesTheProgramInOrder) {
    const std::vector<SDialogCase> cases = DialogCases();
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        const fs::path closed = CloseChildBySignal(index);
        if (closed.empty())
            continue;
        // The unit's event log has its closing entry; the application log names the signal.
        const std::string unitLog = ReadBytes((closed / "Hardware" / "DEM1.log").string());
        EXPECT_NE(unitLog.find(Utf16Bytes(u" closed.")), std::string::npos);
        const std::string appLog = ReadBytes((closed / "hgporo.LOG").string());
        EXPECT_NE(appLog.find("(SIGTERM)"), std::string::npos) << appLog;
    }
}

} // namespace
