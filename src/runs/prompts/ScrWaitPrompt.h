#pragma once
// The prompt a running script asks for (a wait step in prompt mode): a modeless dialog on
// template 1132 with the prompt's text. OK lets the script continue (message 4), Cancel stops it
// (message 9: the unit ends the script, it is not aborted). The run monitor's ctrl opens it when
// the unit's status reports the prompt and closes it when the status clears it; the operator's
// answer closes it too. Once its window is gone it deletes itself on the loop's next turn.
#include "forms/views/MMFormDialog.h"

class CScrAnlMonCtrl;

class CScrWaitPrompt : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1132;
    static constexpr int kTextId = 2017;

    CScrWaitPrompt(CWnd* parent, const CStr& title, const CStr& text, CScrAnlMonCtrl* ctrl);
    ~CScrWaitPrompt() override;

    // The ctrl lets the prompt go: it answers nothing afterwards.
    void DetachCtrl() { m_ctrl = nullptr; }
    const CStr& GetText() const { return m_text; }

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override;
    bool CanCancel() override;
    void PostNcDestroy() override;

private:
    CStr m_text;
    CScrAnlMonCtrl* m_ctrl;
    bool m_deletesItself = true;
};
