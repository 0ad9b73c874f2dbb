/*
 * Paints a single text on a panel in the system's dialog face colour, and repaints when the text
 * changes.
 */
#include "forms/views/TextView.h"

#include "forms/views/DialogFont.h"
#include "platform/window/DeviceContext.h"

CTextView::CTextView(CMMViewFrame* frame, const RECT& rect)
    : CMMDrawView(frame, rect, GetSysColor(COLOR_3DFACE)) {}

void CTextView::SetText(const CStr& text) {
    m_text = text;
    if (GetSafeHwnd())
        Invalidate();
}

void CTextView::Draw(CDC* dc) {
    if (!dc)
        return;
    CFont* old = dc->SelectObject(GetDialogLogFont());
    CRect client;
    GetClientRect(&client);
    const CSize extent = dc->GetTextExtent(m_text.Value());
    // Four text heights above the middle: a client height of 200 and a text height of 16 give 100
    // - 64 = 36. In a client only 100 high the result is -14, so the text starts at the client's
    // top.
    int top = (client.top + client.bottom) / 2 - 4 * extent.cy;
    if (top < 1)
        top = client.top;
    CRect place(client.left, top, client.right, client.bottom);
    dc->DrawText(m_text.Value(), &place, DT_CENTER);
    dc->SelectObject(old);
}
