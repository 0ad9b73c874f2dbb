// The data prompts of a running script.

#include "runs/prompts/ScrWaitPromptData.h"

#include "link/ScrCommTransport.h"
#include "platform/runtime/DeleteLater.h"
#include "runs/monitor/ScrAnlMonCtrl.h"

// Turns the operator's number into a message on the ctrl's channel, with GetValue left to the
// derived class. OK sends only after the base form's own check passes.
CScrWaitPromptData::CScrWaitPromptData(CWnd* parent, UINT templateId, CScrAnlMonCtrl* ctrl)
    : CMessageFormDlg(parent, templateId), m_ctrl(ctrl) {}

CScrWaitPromptData::~CScrWaitPromptData() {
    m_deletesItself = false;
    if (m_ctrl)
        m_ctrl->Forget(this);
    m_ctrl = nullptr;
}

bool CScrWaitPromptData::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    if (m_ctrl) {
        if (CScrCommTransport* channel = m_ctrl->GetChannel())
            channel->SendPromptValue(static_cast<float>(GetValue()));
    }
    return true;
}

// No field check here, so an unacceptable number cannot keep the operator from stopping the
// script.
bool CScrWaitPromptData::CanCancel() {
    if (m_ctrl) {
        if (CScrCommTransport* channel = m_ctrl->GetChannel())
            channel->SendStop();
    }
    return true;
}

void CScrWaitPromptData::PostNcDestroy() {
    if (m_ctrl)
        m_ctrl->Forget(this);
    m_ctrl = nullptr;
    CMessageFormDlg::PostNcDestroy();
    if (m_deletesItself) {
        m_deletesItself = false;
        NPlatform::DeleteLater(this);
    }
}
