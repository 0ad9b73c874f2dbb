#pragma once
// A store of up to N loaded data objects keyed by file path, each with a count of the rows that
// use it, so that several reports comparing with the same file load it once. The data belong to
// the cache: a use given back never deletes them; DeleteAll (at exit) deletes them all.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <array>

template <class TData, int N> class TRefDataCache {
public:
    // Result codes in the prepared data's status layout: state 5 (ready) and state 2 with
    // warning 1 (the file gave no data).
    static constexpr WORD kCodeReady = 5;
    static constexpr WORD kCodeNoData = 0x12;

    struct SEntry {
        TData* data = nullptr;
        int useCount = 0;
        CStr key;
        DWORD spare[2] = {0, 0};
    };

    TRefDataCache() = default;
    TRefDataCache(const TRefDataCache&) = delete;
    TRefDataCache& operator=(const TRefDataCache&) = delete;
    // The deriving class deletes the data (DeleteAll) in its own destructor, while it can.
    virtual ~TRefDataCache() = default;

    // New data for the file at path, or null; answers the result code (low 16 bits).
    virtual DWORD CreateEntryData(const CStr& path, TData*& data) = 0;

    // One use of the data for path: the entry already holding that path, else new data in an
    // empty entry or in one nobody uses. Null (with the code) when the file gives no data or all
    // N entries are in use.
    TData* Acquire(const CStr& path, DWORD& code) {
        for (SEntry& entry : m_entries) {
            if (entry.data != nullptr && entry.key == path) {
                ++entry.useCount;
                code = kCodeReady;
                return entry.data;
            }
        }
        SEntry* slot = FindFreeEntry();
        if (slot == nullptr) {
            code = kCodeNoData;
            return nullptr;
        }
        TData* data = nullptr;
        code = CreateEntryData(path, data);
        if (data == nullptr)
            return nullptr;
        DeleteData(slot->data);
        slot->data = data;
        slot->useCount = 1;
        slot->key = path;
        return data;
    }

    // Gives back one use of the entry holding data; unknown data change nothing.
    void Release(const TData* data) {
        for (SEntry& entry : m_entries) {
            if (entry.data != nullptr && entry.data == data) {
                --entry.useCount;
                return;
            }
        }
    }

    // Deletes the data of every entry, whatever their use counts.
    void DeleteAll() {
        for (SEntry& entry : m_entries) {
            DeleteData(entry.data);
            entry.data = nullptr;
        }
    }

    const SEntry& GetEntry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    static constexpr int GetCapacity() { return N; }
    DWORD GetStatus() const { return m_status; }

protected:
    virtual void DestroyEntryData(TData* data) = 0;

private:
    void DeleteData(TData* data) {
        if (data != nullptr)
            DestroyEntryData(data);
    }

    // An empty entry first; else, going round from the one after the last chosen, one that no
    // row uses.
    SEntry* FindFreeEntry() {
        for (SEntry& entry : m_entries) {
            if (entry.data == nullptr)
                return &entry;
        }
        for (int step = 1; step <= N; ++step) {
            const DWORD index = (m_lastIndex + static_cast<DWORD>(step)) % static_cast<DWORD>(N);
            if (m_entries[index].useCount <= 0) {
                m_lastIndex = index;
                return &m_entries[index];
            }
        }
        return nullptr;
    }

    std::array<SEntry, N> m_entries;
    DWORD m_status = kCodeReady;
    DWORD m_lastIndex = N - 1;
};
