#pragma once
// Counted number arrays of the numeric tools: a count, a capacity and the elements, with the
// compact stream form that the reduction and the report items store (u32 count, then the
// elements little-endian: 2 bytes for WORD, 4 for int, 8 for double).
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>

template <class T> class TNumArray {
public:
    // A stored count above this is taken as a damaged stream rather than as a request for
    // gigabytes of memory.
    static constexpr std::uint32_t kMaxStreamCount = 10000000;

    TNumArray() = default;
    explicit TNumArray(std::uint32_t count) { SetCount(count); }
    TNumArray(std::initializer_list<T> values);
    TNumArray(const TNumArray& other);
    TNumArray(TNumArray&& other) noexcept;
    TNumArray& operator=(const TNumArray& other);
    TNumArray& operator=(TNumArray&& other) noexcept;
    ~TNumArray() = default;

    // Reallocates exactly `count` zeroed elements when the capacity is too small or the count
    // is 0 (the old contents are then gone); otherwise only the count changes.
    void SetCount(std::uint32_t count);
    // Like SetCount, but the elements that remain are kept.
    void Resize(std::uint32_t count);
    void Free();

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    T& operator[](std::uint32_t index) { return m_data[index]; }
    const T& operator[](std::uint32_t index) const { return m_data[index]; }
    T* GetData() { return m_data.get(); }
    const T* GetData() const { return m_data.get(); }
    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_count; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_count; }

    bool Write(std::ostream& os) const;
    // A count above kMaxStreamCount or beyond the bytes left fails the stream and leaves the
    // array as it was.
    bool Read(std::istream& is);

private:
    void Allocate(std::uint32_t count);

    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    std::unique_ptr<T[]> m_data;
};

using CNumArray = TNumArray<double>;
using CWordArray = TNumArray<std::uint16_t>;
using CIntArray = TNumArray<std::int32_t>;

extern template class TNumArray<double>;
extern template class TNumArray<std::uint16_t>;
extern template class TNumArray<std::int32_t>;
