/*
 * Holds a fixed set of stoichiometry items and streams them one after another, with the record's
 * version deciding how many are read.
 */
#include "udr/models/StoParameters.h"

#include <istream>
#include <ostream>

namespace {

constexpr int kFirstVersionItemCount = 8;

} // namespace

const StoichiometryItem& StoParameters::DefaultItem() {
    static const StoichiometryItem item;
    return item;
}

void StoParameters::Clear() {
    // Assigning the default item also resets the hard-sphere diameter, which the item's own Clear
    // would keep.
    for (StoichiometryItem& item : m_items)
        item = DefaultItem();
}

std::size_t StoParameters::GetSize() const {
    std::size_t size = 1;
    for (const StoichiometryItem& item : m_items)
        size += item.GetSize();
    return size;
}

const StoichiometryItem& StoParameters::GetItem(int index) const {
    // The shared item is never handed out for editing, as a change to it would alter every later
    // Clear.
    if (index < 0 || index >= kItemCount)
        return DefaultItem();
    return m_items[static_cast<std::size_t>(index)];
}

StoichiometryItem* StoParameters::GetEditableItem(int index) {
    if (index < 0 || index >= kItemCount)
        return nullptr;
    return &m_items[static_cast<std::size_t>(index)];
}

WORD StoParameters::ReadBody(std::istream& is) {
    const int count = GetVersionByte() < 2 ? kFirstVersionItemCount : kItemCount;
    for (int i = 0; i < count; ++i) {
        // Items are read in place, so a failure at the third leaves the first two already
        // replaced.
        if (m_items[static_cast<std::size_t>(i)].Read(is) == 0)
            return 0;
    }
    return 1;
}

WORD StoParameters::WriteBody(std::ostream& os) {
    for (StoichiometryItem& item : m_items)
        item.Write(os);
    return os ? 1 : 0;
}
