/*
 * Shows a text in a modeless window over the main window. Open builds the object, creates its
 * window, fits it to the text, registers it with the owner and then shows it. When the window
 * goes, OnDestroyHook unregisters it from the owner and PostNcDestroy hands the object over for
 * deletion, so a caller must not delete a post that Open returned.
 */
#include "app/MessagePost.h"

#include "app/LogUI.h"
#include "forms/fields/MMStaticField.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/WinConst.h"

#include <algorithm>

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
    post->FitText();
    owner.AddMessagePost(post);
    post->ShowWindow(SW_SHOW);
    return post;
}

void CMessagePost::SetText(const CStr& text) {
    m_text = text;
    if (m_textField)
        m_textField->SetText(m_text);
    FitText();
}

void CMessagePost::FitText() {
    CWnd* field = GetDlgItem(kTextControl);
    if (!field)
        return;
    CRect shown;
    field->GetWindowRect(&shown);
    ScreenToClient(&shown);
    CRect needed(0, 0, shown.Width(), 0);
    CClientDC dc(field);
    // DT_CALCRECT measures without drawing: the text wraps at the field's present width and the
    // rectangle takes the height the lines need.
    dc.DrawText(m_text.Value(), &needed, DT_CALCRECT | DT_WORDBREAK);
    // A field of 200 by 30 whose text measures 180 by 75 gives wider 0 and taller 45: field and
    // window grow by 45, the button moves down 45 and the window's top moves up 22.
    const int wider = std::max(0, static_cast<int>(needed.Width() - shown.Width()));
    const int taller = std::max(0, static_cast<int>(needed.Height() - shown.Height()));
    if (wider == 0 && taller == 0)
        return;
    field->MoveWindow(shown.left, shown.top, shown.Width() + wider, shown.Height() + taller);
    if (CWnd* ok = GetDlgItem(IDOK)) {
        CRect button;
        ok->GetWindowRect(&button);
        ScreenToClient(&button);
        ok->MoveWindow(button.left + wider / 2, button.top + taller, button.Width(), button.Height());
    }
    // The window stays centred where it was placed.
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, window.left - wider / 2, window.top - taller / 2, window.Width() + wider,
                 window.Height() + taller, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMessagePost::OnDestroyHook() {
    CMMFormDialog::OnDestroyHook();
    // Cleared before the call, so the owner is told once at most; after ForgetOwner it is null
    // already and the owner is left alone.
    if (CLogUI* owner = m_owner) {
        m_owner = nullptr;
        owner->RemoveMessagePost(this);
    }
}

void CMessagePost::PostNcDestroy() {
    CMMFormDialog::PostNcDestroy();
    NPlatform::DeleteLater(this);
}
