// The program's message windows answer the keyboard as every desktop's boxes do: Return presses
// the default button and Escape closes, wherever the focus stands when the box opens (the message
// text itself included), modal or modeless, with one button or two.
#include "forms/editors/SaveAsMessageBox.h"
#include "forms/views/MMPostErrorDlg.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "support/UiSteps.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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

} // namespace
