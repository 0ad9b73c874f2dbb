/*
 * Helpers that limit a window's tracking size and paint its client area.
 */
#include "forms/views/WindowParts.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/Wnd.h"

void ApplyTrackRects(MINMAXINFO* info, const CRect& minRect, const CRect& maxRect) {
    if (!info)
        return;
    // Each dimension is judged by itself: a minimum rectangle 400 wide and 0 high sets the minimum
    // width to 400 and leaves the height alone.
    if (minRect.Width() != 0)
        info->ptMinTrackSize.x = minRect.Width();
    if (minRect.Height() != 0)
        info->ptMinTrackSize.y = minRect.Height();
    if (maxRect.Width() != 0)
        info->ptMaxTrackSize.x = maxRect.Width();
    if (maxRect.Height() != 0)
        info->ptMaxTrackSize.y = maxRect.Height();
}

BOOL FillClientBackground(CWnd& window, CDC* dc, COLORREF colour) {
    if (!dc)
        return FALSE;
    // The rectangle is read at each call, so the fill follows the window's current size.
    CRect client;
    window.GetClientRect(&client);
    dc->FillSolidRect(&client, colour);
    return TRUE;
}
