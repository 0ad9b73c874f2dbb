/*
 * Owns the open subset files and finds them by linear search. Callers get plain pointers, which
 * survive growth of the vector because only the owning pointers move. They dangle once Remove has
 * taken their entry.
 */
#include "core/catalogue/FileDataList.h"

#include "core/storage/SubsetFile.h"

#include <algorithm>

FileData::FileData(const CFileSpec& spec, std::unique_ptr<CSubsetFile> file, const CHubKey& key)
    : spec(spec), file(std::move(file)), key(key) {}

// Defined here because deleting the file needs the complete CSubsetFile type.
FileData::~FileData() = default;

FileDataList::~FileDataList() = default;

FileData* FileDataList::FindBySpec(const CFileSpec& spec) const {
    for (const auto& entry : m_entries) {
        if (entry->spec == spec)
            return entry.get();
    }
    return nullptr;
}

FileData* FileDataList::FindByKey(const CHubKey& key) const {
    for (const auto& entry : m_entries) {
        if (entry->key == key)
            return entry.get();
    }
    return nullptr;
}

FileData* FileDataList::FindByFile(const CSubsetFile* file) const {
    // CFileManager::CloseFile empties an entry's file before removing it, so null could otherwise
    // match such an entry.
    if (!file)
        return nullptr;
    for (const auto& entry : m_entries) {
        if (entry->file.get() == file)
            return entry.get();
    }
    return nullptr;
}

FileData* FileDataList::Add(std::unique_ptr<FileData> entry) {
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

void FileDataList::Remove(FileData* entry) {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [entry](const std::unique_ptr<FileData>& held) { return held.get() == entry; });
    if (found == m_entries.end())
        return;
    // Out of the list before it closes, so that nothing the closing file calls finds it half gone.
    std::unique_ptr<FileData> doomed = std::move(*found);
    m_entries.erase(found);
}

void FileDataList::RemoveAll() {
    // Looks up the last entry afresh each turn, so no iterator is held while a file closes.
    while (!m_entries.empty())
        Remove(m_entries.back().get());
}
