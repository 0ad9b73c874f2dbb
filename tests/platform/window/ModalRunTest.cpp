// Dialogs and boxes as they run on the screen, in their own loops. From its first show a running
// dialog or box keeps every other window of the program from the mouse, the keys and the menus,
// however it was made (one that shows itself while it sets up, as the form dialogs do, included);
// a window that goes while a box of its own waits ends that box first; a dialog embedded in a window
// is never ended by Escape or Return.
#include "WindowTestSupport.h"
#include "support/OfficePrinter.h"
#include "support/ScreenDialogs.h"

#include "platform/print/PrintDialog.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ColorDialog.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/FontDialog.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/Menu.h"
#include "platform/window/View.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kAllControls = 60001;
constexpr UINT kChildForm = 60002;
constexpr UINT kModeless = 60003;
// The report system's print template, the one the program prints through.
constexpr UINT kPrintTemplate = 1022;
constexpr UINT kOpen = 101;
constexpr UINT kClose = 102;
constexpr int kChildEdit = 201;
constexpr int kChildGo = 202;

// The main window: a menu bar (File: Open, Close) over a document window whose form has a button.
class CNotingFrame : public CMDIFrameWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND)
            log.push_back("command " + std::to_string(LOWORD(wParam)));
        if (msg == WM_INITMENUPOPUP)
            log.push_back("menu opened");
        return CMDIFrameWnd::WindowProc(msg, wParam, lParam);
    }
    TLog log;
};

class CNotingForm : public CFormView {
public:
    CNotingForm(UINT templateId, TLog& log) : CFormView(templateId), m_log(log) {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            m_log.push_back("form " + CommandName(HIWORD(wParam), LOWORD(wParam)));
        return CFormView::WindowProc(msg, wParam, lParam);
    }

private:
    TLog& m_log;
};

// A dialog that shows itself while it sets up, as the form dialogs do to fit their status bar.
class CSelfShowingDialog : public CDialog {
public:
    CSelfShowingDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(HWND_TOP, 0, 0, window.Width(), window.Height() + 20, SWP_NOMOVE | SWP_SHOWWINDOW);
        return TRUE;
    }
};

// Once a window other than the main one has come up and taken the keyboard, runs act on it; then
// ends it as its Cancel does.
void WhenUp(QWidget* mainWidget, std::function<void()> act) {
    auto check = std::make_shared<std::function<void()>>();
    *check = [mainWidget, act, check] {
        QWidget* active = QApplication::activeWindow();
        if (!active || active == mainWidget) {
            QTimer::singleShot(10, *check);
            return;
        }
        act();
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::GetActiveWindow());
            dialog && dialog->IsModalRunning())
            dialog->EndDialog(IDCANCEL);
        else if (QWidget* still = QApplication::activeWindow(); still && still != mainWidget)
            still->close();
        *check = nullptr;
    };
    QTimer::singleShot(0, *check);
}

class ModalRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
        ASSERT_TRUE(menu.CreateMenu());
        CMenu file;
        ASSERT_TRUE(file.CreatePopupMenu());
        file.AppendMenu(MF_STRING, kOpen, u"&Open");
        file.AppendMenu(MF_STRING, kClose, u"&Close");
        ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), u"&File"));
        ASSERT_TRUE(SetMenu(&frame, &menu));
        SetMainWnd(&frame);
        ASSERT_TRUE(child.Create(nullptr, u"Document", 0x56CF0000, CRect(0, 0, 500, 300), nullptr));
        ASSERT_TRUE(form.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 400, 250), &child, 0));
        NPlatform::ActivateForTest(&frame);
        form.GetDlgItem(kChildEdit)->SetFocus();
        NPlatform::ProcessUiEvents();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form.DestroyWindow();
        child.DestroyWindow();
        frame.DestroyWindow();
        SetMainWnd(nullptr);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    CNotingFrame frame;
    CMenu menu;
    CMDIChildWnd child;
    TLog formLog;
    CNotingForm form{kChildForm, formLog};
};

// What the user tries beneath a running dialog: the menu bar's command, opening its menu, a click on
// the document's button and then a menu key. Nothing of it may reach the main window.
void TryBeneath(CNotingFrame& frame, CNotingForm& form) {
    NPlatform::SimulateMenuCommand(&frame, kClose);
    NPlatform::SimulateMenuPopup(&frame, 0);
    NPlatform::SimulateClick(form.GetDlgItem(kChildGo));
    NPlatform::SimulateKey('F', false, false, true);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        frame.log.push_back("menu key opened a menu");
        popup->close();
    }
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
}

TEST_F(ModalRunTest, NothingBeneathARunningDialogOrBoxTakesMouseKeysOrMenus) {
    struct SCase {
        const char* name;
        std::function<void(CWnd& parent)> run;
    };
    const SCase cases[] = {
        {"a dialog from its template", [](CWnd& parent) { CDialog(kAllControls, &parent).DoModal(); }},
        {"a dialog that shows itself while it sets up",
         [](CWnd& parent) { CSelfShowingDialog(kAllControls, &parent).DoModal(); }},
        {"the colour dialog", [](CWnd& parent) { CColorDialog(RGB(10, 20, 30), 0, &parent).DoModal(); }},
        {"the font dialog",
         [](CWnd& parent) {
             LOGFONT initial;
             initial.lfHeight = -12;
             std::copy_n(u"DejaVu Sans", 11, initial.lfFaceName);
             CFontDialog(&initial, 0, nullptr, &parent).DoModal();
         }},
        {"the print dialog",
         [](CWnd& parent) {
             const auto printer = InstallOfficePrinter(
                 (std::filesystem::temp_directory_path() / "hgporo-modal-print.pdf").string());
             CPrintDialog dialog(FALSE, PD_ENABLEPRINTTEMPLATE, &parent);
             dialog.m_pd.printTemplate = kPrintTemplate;
             dialog.DoModal();
         }},
        {"a message box",
         [](CWnd& parent) {
             NPlatform::SMessageBox box;
             box.parent = parent.GetSafeHwnd();
             box.text = u"Discard the changes?";
             box.type = MB_YESNO | MB_ICONQUESTION;
             NPlatform::CurrentDialogRunner().RunMessageBox(box);
         }},
    };
    const CScreenDialogs screen;
    QWidget* mainWidget = QApplication::activeWindow();
    ASSERT_NE(mainWidget, nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame.log.clear();
        formLog.clear();
        bool tried = false;
        WhenUp(mainWidget, [&] {
            TryBeneath(frame, form);
            tried = true;
        });
        c.run(frame);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        EXPECT_TRUE(tried);
        EXPECT_EQ(frame.log, TLog{}) << "no menu command, no menu opened";
        EXPECT_EQ(formLog, TLog{}) << "the document's button was not clicked";
        NPlatform::ActivateForTest(&frame);
    }
    // With the dialog gone, the same input reaches the main window again.
    NPlatform::SimulateClick(form.GetDlgItem(kChildGo));
    EXPECT_EQ(formLog, (TLog{"form BN_CLICKED 202"}));
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(&frame, kClose));
    NPlatform::PumpMessages();
    EXPECT_EQ(frame.log, (TLog{"command 102"}));
}

// A window that goes while a box it owns waits (a timer, a link call-back closing it) ends the box
// first: the box answers as its Cancel does and the program goes on.
TEST_F(ModalRunTest, AWindowGoingWhileItsBoxWaitsEndsTheBoxFirst) {
    const CScreenDialogs screen;
    struct SCase {
        const char* name;
        UINT type;
        int answer;
        // The user closed the box just before, its run not returned yet.
        bool closedFirst;
    };
    const SCase cases[] = {
        {"a question", MB_YESNO | MB_ICONQUESTION, IDCANCEL, false},
        {"a notice", MB_OK | MB_ICONERROR, IDCANCEL, false},
        {"a choice with Cancel", MB_YESNOCANCEL, IDCANCEL, false},
        {"a notice closed just before", MB_OK, IDOK, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog owner;
        ASSERT_TRUE(owner.Create(kModeless, &frame));
        NPlatform::ActivateForTest(&owner);
        QWidget* ownerWidget = QApplication::activeWindow();
        ASSERT_NE(ownerWidget, nullptr);
        bool boxWasUp = false;
        // The owner goes while its box waits, from the box's own loop.
        std::function<void()> destroyOwner = [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) {
                QTimer::singleShot(10, destroyOwner);
                return;
            }
            boxWasUp = true;
            if (c.closedFirst)
                box->close();
            owner.DestroyWindow();
        };
        QTimer::singleShot(0, destroyOwner);
        NPlatform::SMessageBox box;
        box.parent = owner.GetSafeHwnd();
        box.text = u"The unit stopped answering.";
        box.type = c.type;
        const int answer = NPlatform::CurrentDialogRunner().RunMessageBox(box);
        NPlatform::ProcessUiEvents();
        EXPECT_TRUE(boxWasUp);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(owner.GetSafeHwnd(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box left behind";
    }
}

// A dialog embedded in a window as a panel beside its view: Escape and Return, wherever the focus
// is in it, never end it; its own buttons still work.
TEST_F(ModalRunTest, EscapeOrReturnNeverEndsADialogEmbeddedInAWindow) {
    struct SCase {
        const char* name;
        int focus;
        UINT key;
    };
    const SCase cases[] = {
        {"Escape in its edit", kChildEdit, VK_ESCAPE},
        {"Return in its edit", kChildEdit, VK_RETURN},
        {"Escape on its button", kChildGo, VK_ESCAPE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLog log;
        CNotingDialog panel(kChildForm, log);
        ASSERT_TRUE(panel.Create(kChildForm, &form));
        panel.ShowWindow(SW_SHOW);
        NPlatform::ActivateForTest(&frame);
        panel.GetDlgItem(c.focus)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(c.key);
        NPlatform::PumpMessages();
        EXPECT_TRUE(panel.IsWindowVisible());
        EXPECT_NE(panel.GetSafeHwnd(), nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), "BN_CLICKED 1") +
                      std::count(log.begin(), log.end(), "BN_CLICKED 2"),
                  0)
            << "neither OK nor Cancel was pressed";
        panel.GetDlgItem(kChildGo)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_RETURN);
        EXPECT_NE(std::find(log.begin(), log.end(), "BN_CLICKED 202"), log.end())
            << "Return on its own button presses it";
        EXPECT_TRUE(panel.IsWindowVisible());
        panel.DestroyWindow();
    }
}

} // namespace
