#include "app/MessagePost.h"

#include "app/LogUI.h"
#include "forms/fields/MMStaticField.h"
#include "platform/runtime/DeleteLater.h"

CMessagePost::CMessagePost(CLogUI& owner, const CStr& text, UINT templateId)
    : CMMFormDialog(AfxGetMainWnd(), templateId), m_owner(&owner), m_text(text) {
    auto* field = new CMMStaticField(kTextControl);
    if (AddField(field))
        m_textField = field;
    if (m_textField)
        m_textField->SetText(m_text);
}

CMessagePost* CMessagePost::Open(CLogUI& owner, const CStr& text, UINT templateId) {
    auto* post = new CMessagePost(owner, text, templateId);
    if (!post->CreateModeless(AfxGetMainWnd())) {
        delete post;
        return nullptr;
    }
    post->SetWindowText(owner.GetCaption().Value());
    owner.AddMessagePost(post);
    post->ShowWindow(SW_SHOW);
    return post;
}

void CMessagePost::SetText(const CStr& text) {
    m_text = text;
    if (m_textField)
        m_textField->SetText(m_text);
}

void CMessagePost::OnDestroyHook() {
    CMMFormDialog::OnDestroyHook();
    if (CLogUI* owner = m_owner) {
        m_owner = nullptr;
        owner->RemoveMessagePost(this);
    }
}

void CMessagePost::PostNcDestroy() {
    CMMFormDialog::PostNcDestroy();
    NPlatform::DeleteLater(this);
}
