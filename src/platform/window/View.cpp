#include "platform/window/View.h"

#include "platform/runtime/Resources.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Dialog.h"
#include "platform/window/WndNative.h"

void CView::OnDraw(CDC*) {}

LRESULT CView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        CPaintDC dc(this);
        OnDraw(&dc);
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

CFormView::CFormView(UINT templateId) : m_templateId(templateId) {}

BOOL CFormView::CreateEx(DWORD exStyle, const WCHAR*, const WCHAR* windowName, DWORD style, const RECT& rect,
                         CWnd* parent, UINT id) {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(m_templateId);
    if (!dialog || GetSafeHwnd())
        return FALSE;
    const std::u16string_view name = windowName ? std::u16string_view(windowName) : std::u16string_view();
    SNative* n = NPlatform::CreateNative(this, nullptr, NPlatform::MakeDialogClass(), exStyle, name,
                                         style | WS_CHILD, rect, parent, static_cast<int>(id));
    if (!n)
        return FALSE;
    NPlatform::CreateTemplateControls(this, *dialog);
    SendMessage(WM_INITDIALOG);
    return GetSafeHwnd() ? TRUE : FALSE;
}

void CFormView::MapDialogRect(RECT* rect) const {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(m_templateId);
    if (!rect || !dialog)
        return;
    *rect = NPlatform::DialogUnitsToPixels(*rect, NPlatform::DialogBaseUnits(*dialog));
}

void CFormView::SetScrollSizes(int, SIZE total) {
    m_totalSize = total;
}
