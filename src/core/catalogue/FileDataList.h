#pragma once
// The subset files the catalogue has open: one FileData per file, with the hub key it is known by.
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileLinks.h"

#include <cstddef>
#include <memory>
#include <vector>

class CSubsetFile;

struct FileData {
    FileData(const CFileSpec& spec, std::unique_ptr<CSubsetFile> file, const CHubKey& key);
    ~FileData();
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    CFileSpec spec;
    std::unique_ptr<CSubsetFile> file;
    CHubKey key;
};

class FileDataList {
public:
    FileDataList() = default;
    virtual ~FileDataList();
    FileDataList(const FileDataList&) = delete;
    FileDataList& operator=(const FileDataList&) = delete;

    // Each the first hit in list order, or null.
    FileData* FindBySpec(const CFileSpec& spec) const;
    FileData* FindByKey(const CHubKey& key) const;
    FileData* FindByFile(const CSubsetFile* file) const;

    FileData* Add(std::unique_ptr<FileData> entry);
    // Deletes the entry (closing its file) and closes the gap.
    void Remove(FileData* entry);
    void RemoveAll();

    std::size_t GetCount() const { return m_entries.size(); }
    FileData* GetAt(std::size_t index) const { return m_entries[index].get(); }

private:
    std::vector<std::unique_ptr<FileData>> m_entries;
};
