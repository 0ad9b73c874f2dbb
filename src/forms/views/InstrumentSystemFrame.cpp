#include "forms/views/InstrumentSystemFrame.h"

#include "forms/views/MMFrameInterface.h"
#include "platform/window/Wnd.h"

void CInstrumentSystemFrame::SetButtonPane(CMMFrameInterface* pane) {
    m_buttonPane = pane;
    PlaceButtonPane();
}

void CInstrumentSystemFrame::OnSizeHook(UINT type, int cx, int cy) {
    CMMViewFrame::OnSizeHook(type, cx, cy);
    PlaceButtonPane();
}

void CInstrumentSystemFrame::PlaceButtonPane() {
    if (!m_buttonPane || !GetSafeHwnd() || IsIconic())
        return;
    CWnd* pane = m_buttonPane->GetViewWindow();
    if (!pane)
        return;
    CRect client;
    GetClientRect(&client);
    CRect place;
    pane->GetWindowRect(&place);
    const int height = place.Height();
    pane->MoveWindow(client.left, client.bottom - height, client.Width(), height, TRUE);
}
