#include "core/units/BaseUnitsNotify.h"

// A walk in progress; walks nest when an observer changes a unit from inside its notification.
struct CBaseUnitsNotify::SWalk {
    CBaseUnitsNotify* next;
    SWalk* outer;
};

CBaseUnitsNotify* CBaseUnitsNotify::s_head = nullptr;
CBaseUnitsNotify::SWalk* CBaseUnitsNotify::s_walks = nullptr;

CBaseUnitsNotify::CBaseUnitsNotify() : m_next(s_head) {
    s_head = this;
}

CBaseUnitsNotify::CBaseUnitsNotify(const CBaseUnitsNotify&) : m_next(s_head) {
    s_head = this;
}

CBaseUnitsNotify::~CBaseUnitsNotify() {
    Unlink();
}

void CBaseUnitsNotify::Unlink() {
    // A walk about to visit this observer goes on with the one after it.
    for (SWalk* walk = s_walks; walk; walk = walk->outer) {
        if (walk->next == this)
            walk->next = m_next;
    }
    for (CBaseUnitsNotify** link = &s_head; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            return;
        }
    }
}

void CBaseUnitsNotify::ForEach(const std::function<void(CBaseUnitsNotify&)>& visit) {
    // The walk leaves the list of walks however it ends, an exception from an observer included.
    struct SScope {
        SWalk walk{s_head, s_walks};
        SScope() { s_walks = &walk; }
        ~SScope() { s_walks = walk.outer; }
        SScope(const SScope&) = delete;
        SScope& operator=(const SScope&) = delete;
    } scope;
    while (CBaseUnitsNotify* current = scope.walk.next) {
        scope.walk.next = current->m_next;
        visit(*current);
    }
}
