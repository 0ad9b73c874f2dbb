// The open windows at the end of the main frame's Window menu, in the order they first
// appeared: up to nine numbered entries and "&More Windows..." for the rest.
#include "app/MainFrameBase.h"
#include "app/shell/WindowMenuDlg.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/MdiWindowList.h"

#include <algorithm>
#include <string>

namespace {

constexpr const WCHAR* kMoreWindowsText = u"&More Windows...";
// The Window popup is the one that holds the frame's Cascade command.
constexpr UINT kCascadeCommand = 57650;

bool HoldsCommand(CMenu* menu, UINT id) {
    return menu && menu->GetMenuState(id, MF_BYCOMMAND) != MENU_ITEM_NONE;
}

} // namespace

CMenu* CMainFrameBase::FindWindowPopup() const {
    if (!m_menu)
        return nullptr;
    const int count = m_menu->GetMenuItemCount();
    for (int position = 0; position < count; ++position) {
        CMenu* popup = m_menu->GetSubMenu(position);
        if (HoldsCommand(popup, kCascadeCommand))
            return popup;
    }
    return nullptr;
}

void CMainFrameBase::RebuildWindowMenu() {
    CMenu* popup = FindWindowPopup();
    if (!popup)
        return;
    // Windows seen for the first time join the end of the list; the ones gone leave it.
    std::vector<CMDIChildWnd*> visible;
    for (CMDIChildWnd* child : NPlatform::MdiChildrenInCreationOrder(this)) {
        if (!child->IsWindowVisible())
            continue;
        visible.push_back(child);
        if (std::find(m_windowMenuOrder.begin(), m_windowMenuOrder.end(), child) == m_windowMenuOrder.end())
            m_windowMenuOrder.push_back(child);
    }
    m_windowMenuOrder.remove_if([&visible](CMDIChildWnd* child) {
        return std::find(visible.begin(), visible.end(), child) == visible.end();
    });
    while (popup->GetMenuItemCount() > kWindowMenuFixedItems)
        popup->DeleteMenu(static_cast<UINT>(kWindowMenuFixedItems), MF_BYPOSITION);

    CMDIChildWnd* active = MDIGetActive();
    if (active && !active->IsWindowVisible())
        active = nullptr;
    int activePosition = -1;
    if (active) {
        const auto found = std::find(m_windowMenuOrder.begin(), m_windowMenuOrder.end(), active);
        activePosition = static_cast<int>(std::distance(m_windowMenuOrder.begin(), found));
        // The active window beyond the ninth entry: the first window makes room for it, and
        // the mark goes on "More Windows".
        if (activePosition >= kWindowMenuEntries) {
            m_windowMenuOrder.splice(m_windowMenuOrder.end(), m_windowMenuOrder, m_windowMenuOrder.begin());
            activePosition = kWindowMenuEntries;
        }
        popup->AppendMenu(MF_SEPARATOR);
    }
    int entry = 0;
    for (CMDIChildWnd* child : m_windowMenuOrder) {
        if (entry == kWindowMenuEntries) {
            popup->AppendMenu(MF_STRING, kMoreWindowsCommand, kMoreWindowsText);
            break;
        }
        ++entry;
        std::u16string text = u"&" + std::u16string(1, static_cast<char16_t>(u'0' + entry)) + u" ";
        text += child->GetWindowText();
        popup->AppendMenu(MF_STRING, kFirstWindowCommand + static_cast<UINT>(entry - 1), text.c_str());
    }
    if (activePosition >= 0)
        popup->CheckMenuItem(static_cast<UINT>(kWindowMenuFixedItems + 1 + activePosition),
                             MF_BYPOSITION | MF_CHECKED);
}

void CMainFrameBase::OnWindowMenuCommand(UINT id) {
    if (id == kMoreWindowsCommand) {
        CWindowMenuDlg dialog(this,
                              std::vector<CMDIChildWnd*>(m_windowMenuOrder.begin(), m_windowMenuOrder.end()));
        dialog.DoModal();
        return;
    }
    const std::size_t position = id - kFirstWindowCommand;
    if (position >= m_windowMenuOrder.size())
        return;
    CMDIChildWnd* child = *std::next(m_windowMenuOrder.begin(), static_cast<std::ptrdiff_t>(position));
    CWnd* client = GetMDIClient();
    if (!client || !IsWindow(child->GetSafeHwnd()))
        return;
    const auto handle = reinterpret_cast<WPARAM>(child->GetSafeHwnd());
    client->SendMessage(WM_MDIACTIVATE, handle);
    client->SendMessage(WM_MDIRESTORE, handle);
}
