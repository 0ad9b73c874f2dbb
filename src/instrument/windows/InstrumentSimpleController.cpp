/*
 * Builds a unit window from up to three panes and stacks them in the client area. The controller
 * holds the pane descriptions and makes the frame; the frame runs the factories on creation, keeps
 * the windows and heights they yield, and lays them out again when its size changes. The size,
 * close and destroy hooks also report to the controller, which keeps the title and the stored
 * placement in step.
 */
#include "instrument/windows/InstrumentSimpleController.h"

#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include <algorithm>

CInstrumentSimpleController::CInstrumentSimpleController(std::shared_ptr<CInstConfigBase> config,
                                                         const SUnitWindowDesc& desc, SUnitPane first,
                                                         SUnitPane second, SUnitPane third)
    : CInstrumentControllerBase(std::move(config), desc), m_panes{std::move(first), std::move(second),
                                                                  std::move(third)} {
    // This may open the window at once, which reads m_panes, so it has to follow their
    // initialisation.
    Register();
}

CInstrumentSystemFrame* CInstrumentSimpleController::CreateFrame() {
    return new CInstrumentSimpleFrame(this);
}

CInstrumentSimpleFrame::CInstrumentSimpleFrame(CInstrumentSimpleController* controller)
    : CInstrumentSystemFrame(controller), m_simple(controller) {}

bool CInstrumentSimpleFrame::OnCreateChild() {
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < 3; ++i) {
        const SUnitPane& pane = m_simple->GetPane(i);
        if (!pane.factory)
            continue;
        m_heights[i] = pane.height;
        m_windows[i] = pane.factory(this, client);
    }
    // The second and third panes are optional; without them their heights count as 0.
    for (int i = 1; i < 3; ++i)
        if (!m_windows[i])
            m_heights[i] = 0;
    Layout();
    // Only the first pane is required; without it the creation counts as failed.
    return m_windows[0] != nullptr;
}

void CInstrumentSimpleFrame::OnSizeHook(UINT type, int cx, int cy) {
    CInstrumentSystemFrame::OnSizeHook(type, cx, cy);
    // The flag must be set before GetTitle, which chooses the title by it.
    m_simple->SetMinimised(type == SIZE_MINIMIZED);
    // A minimised window shows the short title.
    SetWindowText(m_simple->GetTitle().Value());
    if (type != SIZE_MINIMIZED)
        Layout();
}

void CInstrumentSimpleFrame::OnCloseHook() {
    m_simple->OnFrameClosedByUser();
    CInstrumentSystemFrame::OnCloseHook();
}

void CInstrumentSimpleFrame::OnDestroyHook() {
    m_simple->OnFrameDestroyed();
    CInstrumentSystemFrame::OnDestroyHook();
}

void CInstrumentSimpleFrame::SetSecondPaneHeight(int height) {
    m_heights[1] = m_windows[1] ? height : 0;
    Layout();
}

void CInstrumentSimpleFrame::Layout() {
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    // With a client height of 300 and heights of 40 and 60 for the second and third panes, the
    // first gets 200, the third starts at 200 and the second at 260. In a window too low for the
    // lower panes the first shrinks to 0.
    const int firstHeight = std::max(0, client.Height() - m_heights[1] - m_heights[2]);
    if (m_windows[0])
        m_windows[0]->MoveWindow(0, 0, width, firstHeight, TRUE);
    if (m_windows[2])
        m_windows[2]->MoveWindow(0, firstHeight, width, m_heights[2], TRUE);
    if (m_windows[1])
        m_windows[1]->MoveWindow(0, client.Height() - m_heights[1], width, m_heights[1], TRUE);
}
