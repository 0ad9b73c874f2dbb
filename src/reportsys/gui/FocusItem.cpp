/*
 * Keeps the focus members in a circular doubly linked list without a head: a lone member points at
 * itself, so no link is null. FocusNext and FocusPrevious pick the member, and TakeFocus moves the
 * flag to it.
 */
#include "reportsys/gui/FocusItem.h"

CFocusItem::CFocusItem() : m_previous(this), m_next(this) {}

CFocusItem::~CFocusItem() {
    m_previous->m_next = m_next;
    m_next->m_previous = m_previous;
}

bool CFocusItem::TakeFocus() {
    if (!CanTakeFocus())
        return false;
    for (CFocusItem* member = m_next; member != this; member = member->m_next) {
        if (member->m_hasFocus)
            member->LoseFocus();
    }
    m_hasFocus = true;
    return true;
}

void CFocusItem::FocusNext() {
    FocusWalk(true);
}

void CFocusItem::FocusPrevious() {
    FocusWalk(false);
}

void CFocusItem::FocusWalk(bool forwards) {
    for (CFocusItem* member = forwards ? m_next : m_previous; member != this;
         member = forwards ? member->m_next : member->m_previous) {
        if (member->CanTakeFocus()) {
            member->TakeFocus();
            return;
        }
    }
    if (!CanTakeFocus()) {
        LoseFocus();
        return;
    }
    if (!m_hasFocus)
        TakeFocus();
}

bool CFocusItem::IsInRingOf(const CFocusItem* other) const {
    if (!other)
        return false;
    const CFocusItem* member = this;
    do {
        if (member == other)
            return true;
        member = member->m_next;
    } while (member != this);
    return false;
}

void CFocusItem::JoinRing(CFocusItem* other) {
    if (!other || IsInRingOf(other))
        return;
    // The old ends are saved before any link changes; the result runs other, this ring from here
    // to last, then after. The same splice within one ring would split it in two, hence the test
    // above.
    CFocusItem* last = m_previous;
    CFocusItem* after = other->m_next;
    other->m_next = this;
    m_previous = other;
    last->m_next = after;
    after->m_previous = last;
}
