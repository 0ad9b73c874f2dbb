#pragma once
// The question before a scheduled test that asks for confirmation: OK runs the test, Cancel
// skips it. The scheduled state's timer answers Cancel when nobody answers in time; the prompt
// stops that timer when it goes.
#include "forms/views/MMFormDialog.h"

class CSchedDiagState;

class CSchedSkipOrRunDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1250;
    static constexpr int kTextControl = 1007;
    static constexpr UINT kIdsProgramName = 1;

    CSchedSkipOrRunDlg(CSchedDiagState* state, const CStr& text);
    ~CSchedSkipOrRunDlg() override;

    const CStr& GetPromptText() const { return m_text; }
    // The state that asked went while the prompt was open: nothing reaches it any more.
    void ForgetState() { m_state = nullptr; }

private:
    CStr m_text;
    CSchedDiagState* m_state;
};
