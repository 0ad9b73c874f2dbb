/*
 * Passes an item's ready report to its listener, if set.
 */
#include "core/data/InitItem.h"

void CInitItem::ClearListener(CInitItemNotify* /*listener*/) {
    m_listener = nullptr;
}

void CInitItem::NotifyReady() {
    if (m_listener)
        m_listener->OnInitItemReady(this);
}
