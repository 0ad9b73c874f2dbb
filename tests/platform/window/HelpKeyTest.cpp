// F1 asks for help wherever the focus is: whatever control holds it (an edit, a check box, a
// button, a list, the window itself), the request climbs from it to the program's main window,
// once per press, from a dialog with an owner and from one without alike.
#include "WindowTestSupport.h"

#include "app/startup/ChildWait.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/FileDialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "support/ScreenDialogs.h"
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using NPlatform::CScriptedDialogRunner;

constexpr UINT kAllControls = 60001;
constexpr UINT kChildForm = 60002;

// The program's main window: it counts the help asked of it.
class CHelpCountingWnd : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HELP) {
            ++helps;
            return TRUE;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }

    int helps = 0;
};

class HelpKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            main.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0));
        m_previousMain = AfxGetMainWnd();
        SetMainWnd(&main);
    }
    void TearDown() override {
        SetMainWnd(m_previousMain);
        main.DestroyWindow();
        NPlatform::PumpMessages();
    }

    // F1 with the focus on each control of the dialog (0: the dialog itself), and the help the
    // main window was asked for after each press.
    std::vector<std::pair<int, int>> PressF1On(CDialog& dialog, const std::vector<int>& controls) {
        std::vector<std::pair<int, int>> helps;
        NPlatform::ActivateForTest(&dialog);
        for (const int id : controls) {
            CWnd* target = id ? dialog.GetDlgItem(id) : &dialog;
            if (!target)
                continue;
            target->SetFocus();
            NPlatform::ProcessUiEvents();
            const int before = main.helps;
            NPlatform::SimulateKey(VK_F1);
            helps.emplace_back(id, main.helps - before);
        }
        return helps;
    }

    CHelpCountingWnd main;
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};

private:
    CWnd* m_previousMain = nullptr;
};

// Name and value edits, a check box, a three-state box, a radio button, a push button, the
// default button and the dialog itself.
const std::vector<int> kControls{101, 103, 104, 105, 106, 113, IDOK, 0};

std::vector<std::pair<int, int>> OnceEach(const std::vector<int>& controls) {
    std::vector<std::pair<int, int>> once;
    for (const int id : controls)
        once.emplace_back(id, 1);
    return once;
}

TEST_F(HelpKeyTest, F1OnEveryControlOfAModalDialogAsksTheMainWindowOnce) {
    for (CWnd* owner : {static_cast<CWnd*>(&main), static_cast<CWnd*>(nullptr)}) {
        std::vector<std::pair<int, int>> helps;
        bool stillOpen = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            helps = PressF1On(dialog, kControls);
            stillOpen = !dialog.HasEnded();
            return IDCANCEL;
        });
        CDialog dialog(kAllControls, owner);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(helps, OnceEach(kControls)) << (owner ? "owned" : "without an owner");
        EXPECT_TRUE(stillOpen) << "F1 is no key of the dialog's own";
    }
}

// A form inside the main window (as a document window's page is): its edit and its button.
TEST_F(HelpKeyTest, F1InAFormInsideTheMainWindowAsksTheMainWindowOnce) {
    CDialog form(kChildForm, &main);
    ASSERT_TRUE(form.Create(kChildForm, &main));
    form.ShowWindow(SW_SHOW);
    EXPECT_EQ(PressF1On(form, {201, 202, 0}), OnceEach({201, 202, 0}));
    form.DestroyWindow();
}

// Alt+F1 and the other keys are not F1.
TEST_F(HelpKeyTest, OtherKeysAskNothing) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        dialog.GetDlgItem(101)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_F1, false, false, true);
        NPlatform::SimulateKey(VK_F1 + 1);
        NPlatform::SimulateKey('H');
        return IDCANCEL;
    });
    CDialog dialog(kAllControls, &main);
    dialog.DoModal();
    EXPECT_EQ(main.helps, 0);
}

// The toolkit's own dialogs as the program shows them on screen: F1 pressed in one while it waits
// for the user asks the main window once, and the dialog stays until it is answered.
struct SToolkitDialogF1 {
    int helpsWhileUp = -1;
    bool stillUp = false;
};

SToolkitDialogF1 PressF1InToolkitDialog(const CHelpCountingWnd& main, const std::function<void()>& run) {
    // The on-screen runner in place of the fixture's scripted one, while the dialog runs.
    const CScreenDialogs screen;
    SToolkitDialogF1 seen;
    const int before = main.helps;
    // Presses F1 once the dialog waits with the keyboard, then answers it.
    std::function<void()> press = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || QApplication::activeWindow() != dialog) {
            QTimer::singleShot(10, press);
            return;
        }
        NPlatform::SimulateKey(VK_F1);
        seen.helpsWhileUp = main.helps - before;
        seen.stillUp = dialog->isVisible();
        dialog->close();
    };
    QTimer::singleShot(0, press);
    run();
    return seen;
}

TEST_F(HelpKeyTest, F1InAMessageBoxAsksTheMainWindowOnce) {
    const SToolkitDialogF1 seen = PressF1InToolkitDialog(main, [] {
        NPlatform::SMessageBox box;
        box.text = u"The document has fields in error. Discard the changes?";
        box.type = MB_YESNO;
        NPlatform::CurrentDialogRunner().RunMessageBox(box);
    });
    EXPECT_EQ(seen.helpsWhileUp, 1);
    EXPECT_TRUE(seen.stillUp);
}

// The file dialog lists its folder with threads of the toolkit's that may outlive it: it runs in a
// child of its own, so that no other test forks beside them.
TEST_F(HelpKeyTest, DISABLED_InAChildF1InAFileDialogAsksTheMainWindowOnce) {
    // The dialog keeps its size and folders in the program folder: a fresh one, not the build's.
    const CTempHome home;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hgporo-f1-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const SToolkitDialogF1 seen = PressF1InToolkitDialog(main, [&folder] {
        NPlatform::SFileDialogOptions options;
        options.title = u"Open";
        options.folder = folder.u16string();
        NPlatform::RunFileDialog(options);
    });
    std::filesystem::remove_all(folder);
    EXPECT_EQ(seen.helpsWhileUp, 1);
    EXPECT_TRUE(seen.stillUp);
}

TEST_F(HelpKeyTest, F1InAFileDialogAsksTheMainWindowOnce) {
    const pid_t child = StartSelfOnTest("HelpKeyTest.DISABLED_InAChildF1InAFileDialogAsksTheMainWindowOnce",
                                        "HGPORO_F1_CHILD", "1");
    ASSERT_GT(child, 0);
    EXPECT_EQ(NChildWait::WaitForChild(child), 0) << "the child's output names what failed";
}

} // namespace
