#pragma once
// The password that guards the presentation options: mode 0 chooses it (form 1146), mode 1 asks
// for it again (form 1147) and stays open on a wrong entry, reporting message 1980. The caller
// reads GetResult once the dialog has ended.
#include "forms/views/MessageFormDlg.h"

class COptionsPassword : public CMessageFormDlg {
public:
    enum EMode { SET_PASSWORD = 0, CHECK_PASSWORD = 1 };
    static constexpr UINT kSetTemplateId = 1146;
    static constexpr UINT kCheckTemplateId = 1147;
    static constexpr int kPasswordControl = 1021;
    static constexpr int kMaxLength = 32;

    COptionsPassword(CWnd* parent, int mode);

    // OK was accepted: the password was stored (mode 0) or was right (mode 1).
    bool GetResult() const { return m_result; }
    // The entry against the stored password; message 1980 when it differs.
    bool CheckPassword();

    bool CanCloseWithOK() override;
    void OnCancel() override;

private:
    int m_mode;
    bool m_result = false;
    CStr m_entered;
};
