#pragma once
// The question for the service-mode password (form 1104). A wrong entry is reported with message
// 1980, the field is cleared for another try and the dialog stays open.
#include "forms/views/MessageFormDlg.h"

class CMMTextEditField;

class CTestPasswordDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1104;
    static constexpr int kPasswordControl = 1014;
    static constexpr int kMaxLength = 32;

    // The caption (the application name) is the window title.
    CTestPasswordDlg(CWnd* parent, const CStr& caption);

    bool CanCloseWithOK() override;

private:
    CStr m_entered;
    CMMTextEditField* m_field = nullptr;
};

// True when the dialog ended with the right password. With no service-mode password set, says so
// (message 1981, naming the INI file) instead of asking.
bool AskServiceModePassword(CWnd* parent, const CStr& caption);
