/*
 * Keeps one process-wide list of item pointers it does not own, and writes their names and states
 * to std::clog when a menu command arrives. Create makes the list and hands it to
 * CDebugShowStateItem; Destroy withdraws it there first, then from the menu hub, and only then
 * deletes it.
 */
#include "app/DebugShowState.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// Menu commands are events of this kind on the menu hub.
constexpr DWORD kCommandEvent = 9;

std::unique_ptr<CDebugShowState>& Instance() {
    static std::unique_ptr<CDebugShowState> instance;
    return instance;
}

} // namespace

void CDebugShowState::Create(UINT commandId, CEventServer* menuHub) {
    if (Instance())
        return;
    Instance().reset(new CDebugShowState);
    Instance()->m_menuHub = menuHub;
    CDebugShowStateItem::SetList(Instance().get());
    if (menuHub)
        menuHub->Subscribe(Instance().get(), &CDebugShowState::OnShowStatus, kCommandEvent, commandId, 0);
}

void CDebugShowState::Destroy() {
    CDebugShowStateItem::SetList(nullptr);
    if (CDebugShowState* list = Instance().get()) {
        if (list->m_menuHub)
            list->m_menuHub->Unsubscribe(list, kCommandEvent);
    }
    Instance().reset();
}

CDebugShowState* CDebugShowState::Get() {
    return Instance().get();
}

void CDebugShowState::Add(CDebugShowStateItem* item) {
    if (m_count < kCapacity)
        m_items[m_count++] = item;
}

void CDebugShowState::Remove(CDebugShowStateItem* item) {
    const auto end = m_items.begin() + m_count;
    const auto found = std::find(m_items.begin(), end, item);
    // An item that came when the list was full was not stored, so its removal changes nothing.
    if (found == end)
        return;
    // Closes the gap so that the first m_count places stay filled in order of registration:
    // removing B from A, B, C copies C down, and the old third place becomes null.
    std::copy(found + 1, end, found);
    m_items[--m_count] = nullptr;
}

std::string CDebugShowState::BuildStatusText() const {
    std::ostringstream text;
    text << "CDebugShowState::OnShowStatus\n";
    for (std::size_t i = 0; i < m_count; ++i) {
        text << m_items[i]->GetDebugName() << '\n';
        m_items[i]->WriteDebugState(text);
    }
    return text.str();
}

INT CDebugShowState::OnShowStatus(zEvent* /*event*/) {
    std::clog << BuildStatusText() << std::flush;
    return 1;
}
