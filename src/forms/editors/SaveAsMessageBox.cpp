/*
 * Fills a template dialog: the constructor registers the message field, and OnInitDialog writes
 * message and caption once the windows exist.
 */
#include "forms/editors/SaveAsMessageBox.h"

#include "forms/fields/MMStaticField.h"

CSaveAsMessageBox::CSaveAsMessageBox(CWnd* parent, const CStr& message)
    : CMMFormDialog(parent, kTemplateId), m_message(message) {
    m_messageField = new CMMStaticField(kMessageId);
    if (!AddField(m_messageField))
        m_messageField = nullptr;
}

BOOL CSaveAsMessageBox::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    if (CWnd* parent = GetParent())
        SetWindowText(parent->GetWindowText());
    // Takes over the template's static, which the SetWindowText below needs as its window.
    AttachFields();
    if (m_messageField)
        m_messageField->SetWindowText(m_message.Value());
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    return result;
}
