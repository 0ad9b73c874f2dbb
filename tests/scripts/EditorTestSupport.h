#pragma once
// The step editors' tests: a fresh program home, the step family, a dialog runner whose actions
// drive the live editor through its controls, and a record of the messages shown.
#include "core/runtime/UserMessage.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/steps/ScrStepFamily.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CScrMessageLog : public IUserMessageService {
public:
    CScrMessageLog() : m_previous(InstallUserMessageService(this)) {}
    ~CScrMessageLog() override { InstallUserMessageService(m_previous); }
    CScrMessageLog(const CScrMessageLog&) = delete;
    CScrMessageLog& operator=(const CScrMessageLog&) = delete;

    int Show(int /*kind*/, const CStr& text, HWND /*parent*/, DWORD /*flags*/) override {
        texts.push_back(text);
        return answer;
    }

    std::vector<CStr> texts;
    // What every question is answered: 0 yes, 1 no.
    int answer = 0;

private:
    IUserMessageService* m_previous;
};

class ScrEditorTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStepPrototypesT300(); }

    // Replaces the control's text as typing over it would.
    static void Type(CDialog& dialog, int controlId, std::u16string_view text) {
        CWnd* control = dialog.GetDlgItem(controlId);
        ASSERT_NE(control, nullptr) << controlId;
        control->SetFocus();
        control->SetWindowText(u"");
        NPlatform::SimulateTyping(text);
        NPlatform::ProcessUiEvents();
    }
    static void Click(CDialog& dialog, int controlId) {
        CWnd* control = dialog.GetDlgItem(controlId);
        ASSERT_NE(control, nullptr) << controlId;
        NPlatform::SimulateClick(control);
        NPlatform::ProcessUiEvents();
    }
    static bool Enabled(CDialog& dialog, int controlId) {
        CWnd* control = dialog.GetDlgItem(controlId);
        return control && control->IsWindowEnabled();
    }
    static bool Checked(CDialog& dialog, int controlId) { return dialog.IsDlgButtonChecked(controlId) != 0; }
    static std::u16string Text(CDialog& dialog, int controlId) {
        CWnd* control = dialog.GetDlgItem(controlId);
        return control ? std::u16string(control->GetWindowText()) : std::u16string();
    }

    CTempHome home;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
    CScrMessageLog messages;
};
