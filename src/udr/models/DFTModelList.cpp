/*
 * Keeps model headers in the order added and searches them from the front, so the earliest match
 * wins.
 */
#include "udr/models/DFTModelList.h"

CDFTModelList& CDFTModelList::Instance() {
    static CDFTModelList list;
    return list;
}

int CDFTModelList::Find(const CDFTModelSpecBase& header) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->SameModelAndIdentifier(header))
            return static_cast<int>(i);
    }
    return -1;
}

void CDFTModelList::Add(std::unique_ptr<CDFTModelSpec> entry) {
    // Null entries are dropped because Find dereferences every entry.
    if (entry)
        m_entries.push_back(std::move(entry));
}
