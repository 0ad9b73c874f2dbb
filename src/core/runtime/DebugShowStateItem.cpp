/*
 * Items read one program-wide list pointer both when they are made and when they are destroyed.
 */
#include "core/runtime/DebugShowStateItem.h"

namespace {

CDebugShowStateItem::CList*& InstalledList() {
    static CDebugShowStateItem::CList* list = nullptr;
    return list;
}

} // namespace

CDebugShowStateItem::CDebugShowStateItem() {
    if (CList* list = InstalledList())
        list->Add(this);
}

CDebugShowStateItem::~CDebugShowStateItem() {
    // Remove goes to the list installed now, even if the item was made while none was.
    if (CList* list = InstalledList())
        list->Remove(this);
}

void CDebugShowStateItem::SetList(CList* list) {
    InstalledList() = list;
}
