#pragma once
// For service engineers: objects that run long-lived state machines register here, and a menu
// command writes the name and state of each to the debug output. At most 100 are listed; more stay
// unregistered until a place frees.
#include "core/runtime/DebugShowStateItem.h"
#include "core/text/Str.h"
#include "forms/views/EventServer.h"

#include <array>
#include <iosfwd>
#include <string>

class CDebugShowState : public CDebugShowStateItem::CList {
public:
    static constexpr std::size_t kCapacity = 100;

    // Once per process (later calls do nothing): makes the empty list and subscribes commandId
    // on the menu hub (when one is given).
    static void Create(UINT commandId, CEventServer* menuHub);
    // Items destroyed afterwards find no list and do nothing.
    static void Destroy();
    static CDebugShowState* Get();

    // The text OnShowStatus hands to the debug output.
    std::string BuildStatusText() const;
    // Command handler; the command counts as handled.
    INT OnShowStatus(zEvent* event);

    std::size_t GetCount() const { return m_count; }
    const CDebugShowStateItem* GetItem(std::size_t index) const {
        return index < m_count ? m_items[index] : nullptr;
    }

private:
    CDebugShowState() = default;
    void Add(CDebugShowStateItem* item) override;
    void Remove(CDebugShowStateItem* item) override;

    CEventServer* m_menuHub = nullptr;
    WORD m_count = 0;
    std::array<CDebugShowStateItem*, kCapacity> m_items{};
};
