#pragma once
// A prompt that asks the operator for a number the running script uses. OK sends the value
// (message 5, a 32-bit float), Cancel stops the script (message 9). Opened and closed by the run
// monitor's ctrl like the wait prompt; deletes itself on the loop's next turn once its window is
// gone.
#include "forms/views/MessageFormDlg.h"

class CScrAnlMonCtrl;

class CScrWaitPromptData : public CMessageFormDlg {
public:
    CScrWaitPromptData(CWnd* parent, UINT templateId, CScrAnlMonCtrl* ctrl);
    ~CScrWaitPromptData() override;

    virtual double GetValue() = 0;

    void DetachCtrl() { m_ctrl = nullptr; }

    bool CanCloseWithOK() override;
    bool CanCancel() override;
    void PostNcDestroy() override;

private:
    CScrAnlMonCtrl* m_ctrl;
    bool m_deletesItself = true;
};
