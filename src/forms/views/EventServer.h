#pragma once
// The publish/subscribe core of every field, form, frame and menu. Subscribers register a member
// function for one event kind and a range of identifiers; Fire calls the matching handlers
// synchronously, newest subscription first, until one claims the event by answering non-zero.
#include "platform/runtime/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Handed to a handler for one call; handlers must not keep the pointer.
struct zEvent {
    DWORD id;     // the identifier fired, or for a broadcast (identifier 0) the subscription's firstId
    void* source; // the object that raised the event
    INT arg;      // the argument fired, or for a broadcast the subscription's lastId
    INT value;
};

struct EventSubscription {
    DWORD firstId; // 0: any identifier
    DWORD lastId;  // inclusive
    std::function<INT(zEvent*)> handler;
    DWORD kind;
    const void* owner; // identity only, for Unsubscribe
};

class CEventServer {
public:
    CEventServer() = default;
    virtual ~CEventServer();
    // Subscriptions hold handlers bound to their subscribers; a copy would call them twice.
    CEventServer(const CEventServer&) = delete;
    CEventServer& operator=(const CEventServer&) = delete;

    template <class Owner>
    void Subscribe(Owner* owner, INT (Owner::*member)(zEvent*), DWORD kind, DWORD firstId, DWORD lastId) {
        if (!owner || !member)
            return;
        Append(EventSubscription{firstId, lastId, [owner, member](zEvent* e) { return (owner->*member)(e); },
                                 kind, owner});
    }

    // Removes every subscription of the owner for the kind; for kind 11 only those whose firstId is
    // also `id`.
    void Unsubscribe(const void* owner, DWORD kind, DWORD id = 0);

    // Delivers one event. A handler may subscribe or unsubscribe meanwhile: an entry added during a
    // dispatch is first called by the next Fire, and an entry removed is never called again. A
    // handler may even destroy the server: the dispatch then ends after that handler.
    void Fire(void* source, DWORD kind, DWORD id, INT arg = 0, INT value = 0);

    // Live subscriptions.
    std::size_t GetSubscriptionCount() const;
    // Whether a live subscription names the identifier (its own or within its range); those for any
    // identifier do not count.
    bool HasSubscriberFor(DWORD kind, DWORD id) const;

    // While 0, Fire delivers nothing; the owner writes it directly around programmatic refreshes.
    BYTE firing = 1;

private:
    struct SEntry {
        EventSubscription subscription;
        bool removed = false;
    };
    // One per dispatch in progress, innermost first; the destructor marks them all.
    struct SDispatch {
        bool serverDestroyed = false;
        SDispatch* outer = nullptr;
    };
    class CDispatchScope;

    void Append(EventSubscription subscription);
    bool Matches(const EventSubscription& s, DWORD kind, DWORD id) const;
    void Compact();

    // In the order of subscribing, newest at the end. A dispatch holds the entry it is calling, so
    // the running handler outlives its removal, the array's growth and even the server.
    std::vector<std::shared_ptr<SEntry>> subscriptions;
    // Removed entries stay marked until the outermost dispatch ends, so that indexes hold.
    SDispatch* m_dispatch = nullptr;
    bool m_hasRemoved = false;
};
