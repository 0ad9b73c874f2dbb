#pragma once
// Growable tables with a default element and a stream form of their own. N > 0 fixes the count: such
// a table always holds exactly N elements. Counts are 16-bit throughout.
#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"
#include "core/data/FieldArchive.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, WORD N = 0> class TDynamicTableBase {
public:
    static constexpr WORD kFixedCount = N;

    TDynamicTableBase() : m_items(N, m_default) {}
    TDynamicTableBase(const TDynamicTableBase&) = default;
    TDynamicTableBase& operator=(const TDynamicTableBase&) = default;
    virtual ~TDynamicTableBase() = default;

    virtual void Assign(const TDynamicTableBase& other) { m_items = other.m_items; }

    virtual bool RemoveAt(WORD index) {
        if (N > 0 || index >= m_items.size())
            return false;
        m_items.erase(m_items.begin() + index);
        return true;
    }

    virtual void RemoveAll() {
        if (N == 0)
            m_items.clear();
    }

    // Growing appends copies of the default element. A fixed table acts only when asked for N.
    virtual WORD SetSize(WORD count) {
        if (N == 0 || count == N)
            m_items.resize(count, m_default);
        return GetCount();
    }

    WORD GetCount() const { return static_cast<WORD>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    T& operator[](WORD index) {
        assert(index < m_items.size());
        return m_items[index];
    }
    const T& operator[](WORD index) const {
        assert(index < m_items.size());
        return m_items[index];
    }
    // Throws std::out_of_range past the count.
    const T& GetAt(WORD index) const { return m_items.at(index); }

    // The new element's index, or -1 when the table is fixed or full.
    int Add(const T& item) {
        if (N > 0 || m_items.size() >= std::numeric_limits<WORD>::max())
            return -1;
        m_items.push_back(item);
        return static_cast<int>(m_items.size() - 1);
    }

    const T& GetDefault() const { return m_default; }
    void SetDefault(const T& item) { m_default = item; }

protected:
    // Reads the elements of a stored table of `count` elements. Each slot to fill is handed to
    // readOne; a growing table appends a default slot only as each element arrives, so a count from a
    // bad file never allocates ahead of the data. A fixed table reads what it can hold, passes the
    // surplus to skipOne so that what follows stays aligned, and hands the slots the stream lacks
    // to resetOne.
    template <class ReadOne, class SkipOne, class ResetOne>
    bool ReadSlots(WORD count, ReadOne&& readOne, SkipOne&& skipOne, ResetOne&& resetOne) {
        if (N == 0 && count < m_items.size())
            SetSize(count);
        const WORD kept = N == 0 ? count : std::min<WORD>(count, N);
        for (WORD i = 0; i < kept; ++i) {
            if (i == m_items.size())
                m_items.push_back(m_default);
            if (!readOne(m_items[i]))
                return false;
        }
        for (WORD i = kept; i < count; ++i) {
            if (!skipOne())
                return false;
        }
        for (std::size_t i = kept; i < m_items.size(); ++i)
            resetOne(m_items[i]);
        return true;
    }

    static const std::vector<T>& ItemsOf(const TDynamicTableBase& table) { return table.m_items; }

    T m_default{};
    std::vector<T> m_items;
};

// Elements are plain records with a byte image (scalars or records with Fields); TDynamicTableDC
// reuses this class for elements that are data containers.
template <class T, WORD N = 0> class TDynamicTable : public CDataContainer, public TDynamicTableBase<T, N> {
    static constexpr bool kImage = NFields::kArchivable<T>;
    static_assert(kImage || std::is_base_of_v<CBaseDataContainer, T>,
                  "elements need a byte image or must be data containers (TDynamicTableDC)");

public:
    void Clear() override { std::fill(this->m_items.begin(), this->m_items.end(), this->m_default); }

    std::size_t GetSize() const override {
        if constexpr (kImage)
            return 3 + NFields::ImageSize(this->m_default) * (this->m_items.size() + 1);
        else
            return 0;
    }

protected:
    WORD ReadBody(std::istream& is) override {
        if constexpr (kImage) {
            WORD count = 0;
            if (!NStream::Read(is, count))
                return 0;
            const std::uint64_t image = NFields::ImageSize(this->m_default);
            if (!NStream::CanRead(is, image * (count + 1u)))
                return 0;
            if (!NFields::ReadImage(is, this->m_default))
                return 0;
            const auto readOne = [&](T& item) { return NFields::ReadImage(is, item); };
            const auto skipOne = [&] {
                T scratch = this->m_default;
                return NFields::ReadImage(is, scratch);
            };
            const auto resetOne = [&](T& item) { item = this->m_default; };
            return this->ReadSlots(count, readOne, skipOne, resetOne) && is ? 1 : 0;
        } else {
            return 0;
        }
    }

    WORD WriteBody(std::ostream& os) override {
        if constexpr (kImage) {
            NStream::Write(os, this->GetCount());
            NFields::WriteImage(os, this->m_default);
            for (const T& item : this->m_items)
                NFields::WriteImage(os, item);
            return os ? 1 : 0;
        } else {
            return 0;
        }
    }
};

// Elements are data containers, each streamed with its own Read and Write. M changes nothing here.
template <class T, WORD N = 0, int M = 0> class TDynamicTableDC : public TDynamicTable<T, N> {
    static_assert(std::is_base_of_v<CBaseDataContainer, T>, "elements must be data containers");
    // Every element of a CDataContainer takes at least its version byte.
    static constexpr std::uint64_t kMinElementBytes = std::is_base_of_v<CDataContainer, T> ? 1 : 0;

public:
    void Clear() override {
        for (T& item : this->m_items)
            item.Clear();
    }

    std::size_t GetSize() const override {
        std::size_t size = 5 + this->m_default.GetSize();
        for (const T& item : this->m_items)
            size += item.GetSize();
        return size;
    }

protected:
    WORD ReadBody(std::istream& is) override {
        WORD count = 0;
        WORD reserved = 0;
        if (!NStream::Read(is, count) || !NStream::Read(is, reserved))
            return 0;
        if (!NStream::CanRead(is, kMinElementBytes * (count + 1u)))
            return 0;
        if (this->m_default.Read(is) == 0)
            return 0;
        const auto readOne = [&](T& item) { return item.Read(is) != 0; };
        const auto skipOne = [&] {
            T scratch = this->m_default;
            return scratch.Read(is) != 0;
        };
        const auto resetOne = [&](T& item) { item = this->m_default; };
        return this->ReadSlots(count, readOne, skipOne, resetOne) && is ? 1 : 0;
    }

    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, this->GetCount());
        NStream::Write(os, WORD{0});
        if (this->m_default.Write(os) == 0)
            return 0;
        for (T& item : this->m_items) {
            if (item.Write(os) == 0)
                return 0;
        }
        return os ? 1 : 0;
    }
};

// Elements are pointers, each possibly null. An owning table deletes its elements when they are
// replaced, removed or the table dies; a referring one never does, and cannot be read from a stream.
template <class T, WORD N = 0>
class TDynamicPtrTable : public CDataContainer, public TDynamicTableBase<T*, N> {
    static_assert(std::is_base_of_v<CBaseDataContainer, T>, "elements must be data containers");
    using Base = TDynamicTableBase<T*, N>;

public:
    explicit TDynamicPtrTable(bool ownsElements = true) : m_owns(ownsElements) {}
    // Two owners of one element would delete it twice.
    TDynamicPtrTable(const TDynamicPtrTable&) = delete;
    TDynamicPtrTable& operator=(const TDynamicPtrTable&) = delete;
    ~TDynamicPtrTable() override { DeleteFrom(0); }

    bool OwnsElements() const { return m_owns; }

    // Shares the other table's pointers; an owning table cannot share and keeps its own.
    void Assign(const Base& other) override {
        if (!m_owns)
            this->m_items = Base::ItemsOf(other);
    }

    bool RemoveAt(WORD index) override {
        if (N > 0 || index >= this->m_items.size())
            return false;
        Release(this->m_items[index]);
        return Base::RemoveAt(index);
    }

    void RemoveAll() override {
        if (N > 0)
            return;
        DeleteFrom(0);
        Base::RemoveAll();
    }

    // New slots are null.
    WORD SetSize(WORD count) override {
        if (N == 0 && count < this->m_items.size())
            DeleteFrom(count);
        return Base::SetSize(count);
    }

    bool SetAt(WORD index, T* item) {
        if (index >= this->m_items.size())
            return false;
        T*& slot = this->m_items[index];
        if (slot != item)
            Release(slot);
        slot = item;
        return true;
    }

    // Takes the element over like SetAt; an owning table deletes it when it cannot be added.
    int Add(T* item) {
        const int index = Base::Add(item);
        if (index < 0 && m_owns)
            delete item;
        return index;
    }

    void Clear() override {
        for (T* item : this->m_items) {
            if (item)
                item->Clear();
        }
    }

    std::size_t GetSize() const override {
        std::size_t size = 3;
        for (const T* item : this->m_items)
            size += 2 + (item ? item->GetSize() : 0);
        return size;
    }

    // A new element of the right class for reading; null when T cannot be made on its own.
    virtual T* CreateElement() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            return new T;
        else
            return nullptr;
    }

protected:
    WORD ReadBody(std::istream& is) override {
        if (!m_owns)
            return 0;
        WORD count = 0;
        if (!NStream::Read(is, count))
            return 0;
        // Every slot takes at least its absent flag.
        if (!NStream::CanRead(is, 2u * count))
            return 0;
        const auto readOne = [&](T*& slot) { return ReadSlot(is, slot); };
        const auto skipOne = [&] {
            T* scratch = nullptr;
            const bool ok = ReadSlot(is, scratch);
            delete scratch;
            return ok;
        };
        const auto resetOne = [&](T*& slot) { Release(slot); };
        return this->ReadSlots(count, readOne, skipOne, resetOne) && is ? 1 : 0;
    }

    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, this->GetCount());
        for (T* item : this->m_items) {
            NStream::Write(os, static_cast<WORD>(item ? 0 : 1));
            if (item && item->Write(os) == 0)
                return 0;
        }
        return os ? 1 : 0;
    }

private:
    bool ReadSlot(std::istream& is, T*& slot) {
        WORD absent = 0;
        if (!NStream::Read(is, absent))
            return false;
        if (absent != 0) {
            Release(slot);
            return true;
        }
        if (!slot)
            slot = CreateElement();
        return slot && slot->Read(is) != 0;
    }

    // Empties a slot, deleting its element when the table owns it.
    void Release(T*& slot) {
        if (m_owns)
            delete slot;
        slot = nullptr;
    }

    void DeleteFrom(std::size_t first) {
        if (!m_owns)
            return;
        for (std::size_t i = first; i < this->m_items.size(); ++i)
            Release(this->m_items[i]);
    }

    bool m_owns;
};
