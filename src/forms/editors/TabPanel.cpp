/*
 * Keeps a list of tabs and mirrors it in a tab control that is created as soon as the container
 * has a window. The list is the source: tabs may be added or flagged before the strip exists, and
 * EnsureStrip then fills the strip from it. A user's pick travels from the strip through
 * OnTabSelected to the container, while ShowSelection carries the container's choice back to the
 * strip.
 */
#include "forms/editors/TabPanel.h"

#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "platform/controls/TabCtrl.h"
#include "platform/window/DeviceContext.h"

namespace {

// Room around a tab's text, as a tab control draws it.
constexpr int kTabPadding = 12;

// The strip takes its own selection notices and hands them to the panel.
class CTabStrip : public CTabCtrl {
public:
    explicit CTabStrip(CTabPanel& panel) : m_panel(panel) {}

    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY.
        if (msg != WM_NOTIFY || !hdr || hdr->code != TCN_SELCHANGE)
            return CTabCtrl::OnChildNotify(msg, wParam, lParam, result);
        // TCN_SELCHANGE arrives after the control has switched, so GetCurSel gives the new tab.
        m_panel.OnTabSelected(GetCurSel());
        if (result)
            *result = 0;
        return TRUE;
    }

private:
    CTabPanel& m_panel;
};

} // namespace

CTabPanel::CTabPanel(CContainer* frame) : CMMFrameInterface(frame), m_container(frame) {}

CTabPanel::~CTabPanel() {
    if (m_strip && m_strip->GetSafeHwnd())
        m_strip->DestroyWindow();
}

// Returns true only with a live strip. The new control stays in a local until its window exists
// and its tabs are filled in, so a failed attempt leaves m_strip as it was and a later call can
// try again.
bool CTabPanel::EnsureStrip() {
    if (m_strip && m_strip->GetSafeHwnd())
        return true;
    if (!m_container || !m_container->GetSafeHwnd())
        return false;
    CRect client;
    m_container->GetClientRect(&client);
    auto strip = std::make_unique<CTabStrip>(*this);
    const CRect place(0, 0, client.Width(), GetTabHeight());
    if (!strip->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, m_container, kControlId))
        return false;
    strip->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(GetDialogFont())), FALSE);
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        strip->InsertItem(static_cast<int>(i), m_tabs[i].text.c_str());
        strip->HighlightItem(static_cast<int>(i), m_tabs[i].flag ? TRUE : FALSE);
    }
    m_strip = std::move(strip);
    return true;
}

CWnd* CTabPanel::GetViewWindow() {
    return m_strip && m_strip->GetSafeHwnd() ? m_strip.get() : nullptr;
}

void CTabPanel::AddView(CWnd* view, bool hasErrors) {
    CStr text;
    if (view)
        text = CStr(view->GetWindowText());
    m_tabs.push_back({text, hasErrors, view ? view->GetSafeHwnd() : nullptr});
    if (m_strip && m_strip->GetSafeHwnd()) {
        const int index = GetTabCount() - 1;
        m_strip->InsertItem(index, text.c_str());
        m_strip->HighlightItem(index, hasErrors ? TRUE : FALSE);
        return;
    }
    // The new tab is already in m_tabs, so creating the strip inserts it with the others; the
    // return above keeps it from being inserted twice.
    EnsureStrip();
}

void CTabPanel::SetTabFlag(int index, bool flag) {
    if (index < 0 || index >= GetTabCount())
        return;
    m_tabs[index].flag = flag;
    if (m_strip && m_strip->GetSafeHwnd())
        m_strip->HighlightItem(index, flag ? TRUE : FALSE);
}

int CTabPanel::FitTabWidth(int clientWidth) const {
    if (m_tabs.empty())
        return 0;
    CClientDC dc(nullptr);
    dc.SelectObject(GetDialogFont());
    int used = 0;
    for (const STab& tab : m_tabs)
        used += dc.GetTextExtent(tab.text.Value()).cx + kTabPadding;
    // For example, three texts of 60, 80 and 100 pixels use 240 + 3 * 12 = 276; a width of 400
    // leaves 124, which is 41 per tab.
    const int spare = clientWidth - used;
    return spare > 0 ? spare / GetTabCount() : 0;
}

void CTabPanel::OnTabSelected(int index) {
    if (m_container)
        m_container->SelectPage(index, false);
}

// Setting the selection by code raises no TCN_SELCHANGE, so the container is not called back.
void CTabPanel::ShowSelection(int index) {
    if (m_strip && m_strip->GetSafeHwnd() && index >= 0 && index < m_strip->GetItemCount() &&
        m_strip->GetCurSel() != index)
        m_strip->SetCurSel(index);
}

void CTabPanel::Layout(int clientWidth) {
    if (!EnsureStrip())
        return;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        STab& tab = m_tabs[i];
        // The page's window may be gone by now; its tab then keeps the last title.
        if (!tab.page || !IsWindow(tab.page))
            continue;
        const CStr title(CWnd::FromHandle(tab.page)->GetWindowText());
        if (title == tab.text)
            continue;
        tab.text = title;
        m_strip->SetItemText(static_cast<int>(i), title.c_str());
    }
    m_strip->MoveWindow(0, 0, clientWidth, GetTabHeight());
}

// A font 13 pixels high without external leading gives 13 + 0 + 12 = 25.
int CTabPanel::GetTabHeight() const {
    const TEXTMETRIC& metrics = GetDialogFontMetrics();
    return metrics.tmHeight + metrics.tmExternalLeading + 8 + 4;
}
