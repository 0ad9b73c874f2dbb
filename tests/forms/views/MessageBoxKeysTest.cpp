// The program's message windows answer the keyboard as every desktop's boxes do: Return presses
// the default button and Escape closes, wherever the focus stands when the box opens (the message
// text itself included), modal or modeless, with one button or two.
#include "app/startup/ChildWait.h"
#include "forms/editors/SaveAsMessageBox.h"
#include "forms/views/MMPostErrorDlg.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "support/HangLimit.h"
#include "support/PrivateXServer.h"
#include "support/SelfChild.h"
#include "support/UiSteps.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

const CStr kMessage(u"A run with a blank needs two samples.");

struct SKeyCase {
    const char* name;
    UINT key;
    INT_PTR result;
};

const SKeyCase kKeys[] = {{"Return", VK_RETURN, IDOK}, {"Escape", VK_ESCAPE, IDCANCEL}};

class MessageBoxKeysTest : public ::testing::Test {
protected:
    MessageBoxKeysTest() {
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        main.ShowWindow(SW_SHOW);
        SetMainWnd(&main);
    }
    ~MessageBoxKeysTest() override {
        SetMainWnd(nullptr);
        main.DestroyWindow();
        NUiSteps::Settle();
    }

    // Runs the dialog modally; the operator presses the key in it as it comes up.
    INT_PTR RunWithKey(CDialog& dialog, UINT key) {
        runner.OnNextDialog([key](CDialog& shown) -> INT_PTR {
            NPlatform::ActivateForTest(&shown);
            NPlatform::SimulateKey(key);
            // Still open after the key: the test sees an answer no button gives.
            return IDABORT;
        });
        return dialog.DoModal();
    }

    CMDIFrameWnd main;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
};

TEST_F(MessageBoxKeysTest, ModalBoxesTakeReturnAsOkAndEscapeAsCancel) {
    using TMake = std::function<std::unique_ptr<CDialog>(CWnd*)>;
    const std::pair<const char*, TMake> boxes[] = {
        {"short error box",
         [](CWnd* parent) { return std::make_unique<CMMPostErrorDlg>(parent, kMessage, true, true); }},
        {"long error box",
         [](CWnd* parent) { return std::make_unique<CMMPostErrorDlg>(parent, kMessage, false, true); }},
        {"save-as confirmation",
         [](CWnd* parent) { return std::make_unique<CSaveAsMessageBox>(parent, kMessage); }},
    };
    for (const auto& [name, make] : boxes) {
        for (const SKeyCase& key : kKeys) {
            SCOPED_TRACE(std::string(name) + ", " + key.name);
            std::unique_ptr<CDialog> box = make(&main);
            EXPECT_EQ(RunWithKey(*box, key.key), key.result);
        }
    }
}

TEST_F(MessageBoxKeysTest, AModelessErrorBoxWithOneButtonClosesOnReturnAndOnEscape) {
    for (const SKeyCase& key : kKeys) {
        SCOPED_TRACE(key.name);
        auto* box = new CMMPostErrorDlg(&main, kMessage, true, false);
        ASSERT_TRUE(box->CreateModeless(&main));
        const HWND window = box->GetSafeHwnd();
        NUiSteps::Settle();
        ASSERT_EQ(CWnd::GetActiveWindow(), box) << "it opens in front, ready for the key";
        NPlatform::SimulateKey(key.key);
        NUiSteps::Settle();
        EXPECT_FALSE(IsWindow(window));
    }
}

// Run by the next test in a child on a bare X display: there no window manager hands a new
// window the keyboard, so the box must take it itself for Return to reach it.
TEST_F(MessageBoxKeysTest, DISABLED_OnTheDisplayGivenAModelessErrorBoxTakesTheKeyboard) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto* box = new CMMPostErrorDlg(&main, kMessage, true, false);
    ASSERT_TRUE(box->CreateModeless(&main));
    const HWND window = box->GetSafeHwnd();
    for (const NHangLimit::CDeadline deadline; CWnd::GetActiveWindow() != box && !deadline.Passed();) {
        NUiSteps::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(CWnd::GetActiveWindow(), box) << "the box has the keyboard";
    NPlatform::SimulateKey(VK_RETURN);
    NUiSteps::Settle();
    EXPECT_FALSE(IsWindow(window)) << "Return pressed its OK";
}

// Puts an environment variable back as it was when the test ends.
class CScopedVariable {
public:
    CScopedVariable(const char* name, const std::string& value)
        : m_name(name), m_before(NPlatform::GetEnvironment(name)) {
        NPlatform::SetEnvironment(name, value);
    }
    ~CScopedVariable() {
        if (m_before)
            NPlatform::SetEnvironment(m_name, *m_before);
        else
            NPlatform::UnsetEnvironment(m_name);
    }
    CScopedVariable(const CScopedVariable&) = delete;
    CScopedVariable& operator=(const CScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_before;
};

TEST(BareXDisplayTest, AModelessErrorBoxTakesTheKeyboardWithoutAWindowManager) {
    CPrivateXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no X server (Xvfb) can be started here";
    const CScopedVariable display("DISPLAY", server.Display());
    // The X libraries keep what they load until the process ends: the child checks the keyboard,
    // not their leaks.
    const CScopedVariable leaks("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0");
    const pid_t child =
        StartSelfOnTest("MessageBoxKeysTest.DISABLED_OnTheDisplayGivenAModelessErrorBoxTakesTheKeyboard",
                        "QT_QPA_PLATFORM", "xcb");
    ASSERT_GT(child, 0);
    EXPECT_EQ(NChildWait::WaitForChild(child), 0) << "the child's output names what failed";
}

} // namespace
