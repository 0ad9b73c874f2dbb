/*
 * Keeps the imported sets in a vector, stores them as a count followed by each set, and runs the
 * edit dialog on them. Append and ReadBody both hold to kMaxSets, so a list filled through either
 * can be read back.
 */
#include "udr/imported/ImportedPoreDataSetList.h"

#include "core/data/ByteStream.h"
#include "udr/imported/ImportedDataDialog.h"

#include <cstdint>
#include <istream>
#include <ostream>

std::size_t CImportedPoreDataSetList::GetSize() const {
    std::size_t size = 5;
    for (const CImportedPoreDataSet& set : m_sets)
        size += set.GetSize();
    return size;
}

bool CImportedPoreDataSetList::Append(const CImportedPoreDataSet& set) {
    if (IsFull())
        return false;
    m_sets.push_back(set);
    return true;
}

void CImportedPoreDataSetList::RemoveAt(std::size_t index) {
    if (index < m_sets.size())
        m_sets.erase(m_sets.begin() + static_cast<std::ptrdiff_t>(index));
}

WORD CImportedPoreDataSetList::ReadBody(std::istream& is) {
    m_sets.clear();
    std::uint32_t count = 0;
    // The count is checked before the resize, so a damaged one cannot ask for a huge allocation.
    if (!NStream::Read(is, count) || count > kMaxSets)
        return 0;
    m_sets.resize(count);
    for (CImportedPoreDataSet& set : m_sets) {
        // One unreadable set fails the whole read.
        if (set.Read(is) == 0)
            return 0;
    }
    return 1;
}

WORD CImportedPoreDataSetList::WriteBody(std::ostream& os) {
    if (!NStream::Write(os, static_cast<std::uint32_t>(m_sets.size())))
        return 0;
    for (CImportedPoreDataSet& set : m_sets) {
        if (set.Write(os) == 0)
            return 0;
    }
    return 1;
}

bool CImportedPoreDataSetList::EditWithDialog(CWnd* parent) {
    // The dialog works on this list directly, so the snapshot is taken before it opens. Both ways
    // out pop it; only Cancel restores first.
    PushSnapshot();
    CImportedDataDialog dialog(parent, *this);
    if (dialog.DoModal() == IDOK) {
        PopSnapshot();
        return true;
    }
    RestoreSnapshot();
    PopSnapshot();
    return false;
}
