/*
 * Prepares an error dialog in two stages. The constructor, before any window exists, stores the
 * texts, binds the message to its control and picks the template; OnInitDialog then applies the
 * button texts and arranges the buttons. IsModeless() decides at the end whether the dialog shows
 * itself and later deletes itself.
 */
#include "forms/views/MMPostErrorDlg.h"

#include "forms/fields/MMTextEditField.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/Resources.h"

namespace {

constexpr UINT kShortTemplate = 1259;
constexpr UINT kLongTemplate = 1263;
constexpr int kMessageControl = 1007;

CStr ApplicationName() {
    const char16_t* name = NRes::FindVersionString(u"ProductName");
    return name ? CStr(name) : CStr();
}

CRect ClientRectOf(CWnd* parent, CWnd* child) {
    CRect rect;
    child->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}

} // namespace

CMMPostErrorDlg::CMMPostErrorDlg(CWnd* parent, const CStr& message, bool shortForm, bool showCancel,
                                 const CStr& okText, const CStr& cancelText)
    : CMMFormDialog(parent, shortForm ? kShortTemplate : kLongTemplate), m_message(message),
      m_showCancel(showCancel ? 1 : 0) {
    SetTitle(ApplicationName());
    // The field gets the address of m_message, so that member must live as long as the field uses
    // it.
    auto* field = new CMMTextEditField(kMessageControl, &m_message, 0, 0, 0, 0);
    if (AddField(field))
        m_messageField = field;
    if (!okText.IsEmpty())
        m_okText = okText;
    if (!cancelText.IsEmpty())
        m_cancelText = cancelText;
}

BOOL CMMPostErrorDlg::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (ok && !m_okText.IsEmpty())
        ok->SetWindowText(m_okText.Value());
    if (cancel && !m_cancelText.IsEmpty())
        cancel->SetWindowText(m_cancelText.Value());
    if (m_showCancel == 0 && ok && cancel) {
        // One button, centred between the places of the two.
        const CRect okRect = ClientRectOf(this, ok);
        const CRect cancelRect = ClientRectOf(this, cancel);
        // Midpoint of the two left edges: OK at 40 and Cancel at 120 put the single button at 80.
        // Both rectangles are in client coordinates, as MoveWindow expects for a child.
        const int left = (okRect.left + cancelRect.left) / 2;
        ok->MoveWindow(left, okRect.top, okRect.Width(), okRect.Height());
        cancel->ShowWindow(SW_HIDE);
    }
    // Its templates serve the modal run as well and are not visible by themselves: made modeless,
    // the dialog shows itself, so that no creator leaves an error unseen.
    if (IsModeless())
        ShowWindow(SW_SHOW);
    return result;
}

void CMMPostErrorDlg::PostNcDestroy() {
    CMMFormDialog::PostNcDestroy();
    // A modal dialog is left to its creator; only the modeless one has no other owner to delete
    // it.
    if (IsModeless())
        NPlatform::DeleteLater(this);
}
