#pragma once
// For service engineers: objects that run long-lived state machines register here, and a menu
// command writes the name and state of each to the debug output. At most 100 are listed; more stay
// unregistered until a place frees.
#include "core/text/Str.h"
#include "forms/views/EventServer.h"

#include <array>
#include <iosfwd>
#include <string>

class CDebugShowStateItem {
public:
    // Registers when the list exists and has room.
    CDebugShowStateItem();
    // Leaves the list, keeping the order of the others.
    virtual ~CDebugShowStateItem();
    CDebugShowStateItem(const CDebugShowStateItem&) = delete;
    CDebugShowStateItem& operator=(const CDebugShowStateItem&) = delete;

    virtual CStr GetDebugName() const = 0;
    virtual void WriteDebugState(std::ostream& os) const = 0;
};

class CDebugShowState {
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
    friend class CDebugShowStateItem;
    CDebugShowState() = default;
    void Add(CDebugShowStateItem* item);
    void Remove(CDebugShowStateItem* item);

    CEventServer* m_menuHub = nullptr;
    WORD m_count = 0;
    std::array<CDebugShowStateItem*, kCapacity> m_items{};
};
