/*
 * Keeps an array of mode flags and an intrusive linked list of observers, which join in their
 * constructor and leave in their destructor. Setting or clearing a flag stores the value first and
 * then tells the observers, so one that reads the flag back sees the change. Notifications may
 * nest, and a chain of cursors on the stack keeps the walks valid when observers are destroyed
 * meanwhile.
 */
#include "app/OptionKeyNotify.h"

#include <array>

namespace {

std::array<BYTE, kOptionKeyFlagCount>& Flags() {
    static std::array<BYTE, kOptionKeyFlagCount> flags{};
    return flags;
}

// A function-local static is ready at first use, so an observer that is itself a static object can
// register before main starts.
COptionKeyNotify*& Head() {
    static COptionKeyNotify* head = nullptr;
    return head;
}

bool InRange(int n) {
    return n >= 0 && n < kOptionKeyFlagCount;
}

// One per notification in progress, innermost first: the observer to be told next, moved on when
// that observer leaves the list meanwhile.
struct SNotifyCursor {
    COptionKeyNotify* next;
    SNotifyCursor* outer;
};

SNotifyCursor*& Cursors() {
    static SNotifyCursor* cursors = nullptr;
    return cursors;
}

} // namespace

void NotifyOptionKeyObservers(int flag, int state) {
    SNotifyCursor cursor{Head(), Cursors()};
    Cursors() = &cursor;
    while (COptionKeyNotify* observer = cursor.next) {
        // Moved on before the call, because the observer may destroy itself in it and its m_next
        // would be gone afterwards.
        cursor.next = observer->m_next;
        observer->OnOptionKey(flag, state);
    }
    Cursors() = cursor.outer;
}

void SetOptionKeyFlag(int n) {
    if (!InRange(n))
        return;
    Flags()[static_cast<std::size_t>(n)] = 1;
    NotifyOptionKeyObservers(n, 1);
}

void ClearOptionKeyFlag(int n) {
    if (!InRange(n))
        return;
    Flags()[static_cast<std::size_t>(n)] = 0;
    NotifyOptionKeyObservers(n, 0);
}

BYTE GetOptionKeyFlag(int n) {
    return InRange(n) ? Flags()[static_cast<std::size_t>(n)] : 0;
}

// An observer created during a notification goes in ahead of the running walk and is not told of
// that change.
COptionKeyNotify::COptionKeyNotify() : m_next(Head()) {
    Head() = this;
}

COptionKeyNotify::~COptionKeyNotify() {
    // If a walk is telling A and has B as next, destroying B moves its cursor to the one after B;
    // outer walks are corrected the same way.
    for (SNotifyCursor* cursor = Cursors(); cursor; cursor = cursor->outer) {
        if (cursor->next == this)
            cursor->next = m_next;
    }
    for (COptionKeyNotify** link = &Head(); *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            return;
        }
    }
}
