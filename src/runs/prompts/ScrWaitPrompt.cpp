// The wait prompts of a running script.

#include "runs/prompts/ScrWaitPrompt.h"

#include "forms/fields/MMStaticField.h"
#include "link/ScrCommTransport.h"
#include "platform/runtime/DeleteLater.h"
#include "runs/monitor/ScrAnlMonCtrl.h"

// Puts a script's wait text in a dialog and turns the operator's answer into a message on the
// ctrl's channel. Both answers return true, so the window closes even when there is no ctrl or
// channel to send on. PostNcDestroy then takes the prompt off the ctrl and queues its deletion.
CScrWaitPrompt::CScrWaitPrompt(CWnd* parent, const CStr& title, const CStr& text, CScrAnlMonCtrl* ctrl)
    : CMMFormDialog(parent, kTemplate), m_text(text), m_ctrl(ctrl) {
    SetTitle(title);
    auto* field = new CMMStaticField(kTextId);
    field->SetText(m_text);
    AddField(field);
}

CScrWaitPrompt::~CScrWaitPrompt() {
    m_deletesItself = false;
    if (m_ctrl)
        m_ctrl->Forget(this);
    m_ctrl = nullptr;
}

BOOL CScrWaitPrompt::OnInitDialog() {
    // The operator answers with Enter: OK has the focus before the form sets up its fields.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    return CMMFormDialog::OnInitDialog();
}

bool CScrWaitPrompt::CanCloseWithOK() {
    if (m_ctrl) {
        if (CScrCommTransport* channel = m_ctrl->GetChannel())
            channel->SendContinue();
    }
    return true;
}

bool CScrWaitPrompt::CanCancel() {
    if (m_ctrl) {
        if (CScrCommTransport* channel = m_ctrl->GetChannel())
            channel->SendStop();
    }
    return true;
}

void CScrWaitPrompt::PostNcDestroy() {
    if (m_ctrl)
        m_ctrl->Forget(this);
    // With the pointer cleared, the destructor that runs later does not call Forget a second time.
    m_ctrl = nullptr;
    CMMFormDialog::PostNcDestroy();
    if (m_deletesItself) {
        m_deletesItself = false;
        // Deletion waits because this method is still running on the object.
        NPlatform::DeleteLater(this);
    }
}
