#include "forms/editors/TabPanel.h"

#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "platform/window/DeviceContext.h"

namespace {
// Room around a tab's text, as a tab control draws it.
constexpr int kTabPadding = 12;
} // namespace

CTabPanel::CTabPanel(CContainer* frame) : CMMFrameInterface(frame), m_container(frame) {}

void CTabPanel::AddView(CWnd* view, bool hasErrors) {
    CStr text;
    if (view)
        text = CStr(view->GetWindowText());
    m_tabs.push_back({text, hasErrors});
}

void CTabPanel::SetTabFlag(int index, bool flag) {
    if (index < 0 || index >= GetTabCount())
        return;
    m_tabs[index].flag = flag;
}

int CTabPanel::FitTabWidth(int clientWidth) const {
    if (m_tabs.empty())
        return 0;
    CClientDC dc(nullptr);
    dc.SelectObject(GetDialogFont());
    int used = 0;
    for (const STab& tab : m_tabs)
        used += dc.GetTextExtent(tab.text.Value()).cx + kTabPadding;
    const int spare = clientWidth - used;
    return spare > 0 ? spare / GetTabCount() : 0;
}

void CTabPanel::OnTabSelected(int index) {
    if (m_container)
        m_container->SelectPage(index, false);
}

int CTabPanel::GetTabHeight() const {
    const TEXTMETRIC& metrics = GetDialogFontMetrics();
    return metrics.tmHeight + metrics.tmExternalLeading + 8 + 4;
}
