/*
 * Adds a status bar and control of the OK button to a form dialog. AttachFields makes room for the
 * bar, attaches the fields and places the focus. Later an attempt to close with OK while fields
 * have errors disables the button, and clearing the last error enables it again unless OK is
 * locked. RunModal turns the dialog's result into accepted or cancelled.
 */
#include "forms/views/MessageFormDlg.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kDialogOpenFailed = 1403;
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_BOTTOM | CCS_NORESIZE;

} // namespace

CMessageFormDlg::CMessageFormDlg(CWnd* parent, UINT templateId, bool okLocked, const CStr& captionSuffix,
                                 bool shown)
    : CMMFormDialog(parent, templateId, captionSuffix), m_okLocked(okLocked ? 1 : 0), m_shown(shown ? 1 : 0) {
}

bool CMessageFormDlg::AttachFields() {
    CRect client;
    GetClientRect(&client);
    // The bar starts where the client area ends: a client height of 200 puts it at 200 to 223,
    // which comes into view once the window has grown by the same 23.
    const CRect bar(0, client.Height(), client.Width(), client.Height() + kMessageStatusBarHeight);
    if (!m_statusBar.GetSafeHwnd())
        m_statusBar.Create(kStatusBarStyle, bar, this, 0);
    m_statusBar.SetSimple(TRUE);
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(HWND_TOP, window.left, window.top, window.Width(), window.Height() + kMessageStatusBarHeight,
                 SWP_NOMOVE | (m_shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    CMMBaseView::AttachFields();
    if (m_okLocked && m_okField)
        m_okField->Disable();
    // The result is true only when no field can take the focus; otherwise the focus is set here
    // and the result is false.
    if (!GetCurrentField()) {
        CMMField* first = FindFieldByWindow(GetNextDlgTabItem(nullptr));
        if (!first)
            return true;
        SetCurrentField(first);
    }
    RestoreFocus();
    return false;
}

void CMessageFormDlg::ShowStatusText(const CStr& text) {
    if (m_statusBar.GetSafeHwnd())
        m_statusBar.SetText(text.c_str(), SB_SIMPLEID, 0);
}

void CMessageFormDlg::OnFieldErrorCleared(CMMField* /*field*/) {
    if (HasErrors() || m_okLocked)
        return;
    if (m_okField)
        m_okField->Enable(true);
    ShowStatusText(CStr());
}

bool CMessageFormDlg::CanCloseWithOK() {
    if (!HasErrors())
        return true;
    if (m_okField)
        m_okField->Disable();
    return false;
}

bool CMessageFormDlg::RunModal() {
    const INT_PTR result = DoModal();
    const bool accepted = result == IDOK;
    // -1 is DoModal's own failure; a plain Cancel brings no message.
    if (result == -1 || result == IDABORT)
        PostUserMessage(CStr(FormatFromResource(kDialogOpenFailed) % GetTemplateId()));
    m_cancelled = accepted ? 0 : 1;
    return accepted;
}
