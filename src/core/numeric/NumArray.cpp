/*
 * Owns the storage of the counted arrays and moves them to and from streams. Allocate, Resize and
 * the moves keep count, capacity and pointer in step, so that begin() to end() spans valid
 * elements. Read checks the stored count against a limit, then ReadNumValues fills a separate
 * array that replaces the target only once it is complete.
 */
#include "core/numeric/NumArray.h"
#include "core/numeric/NumArrayValues.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <istream>
#include <ostream>

template <class T> TNumArray<T>::TNumArray(std::initializer_list<T> values) {
    SetCount(static_cast<std::uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), begin());
}

template <class T> TNumArray<T>::TNumArray(const TNumArray& other) {
    *this = other;
}

template <class T>
TNumArray<T>::TNumArray(TNumArray&& other) noexcept
    : m_count(other.m_count), m_capacity(other.m_capacity), m_data(std::move(other.m_data)) {
    // The pointer has left, so the count must drop to 0 too; otherwise begin() to end() would run
    // over a null pointer.
    other.m_count = 0;
    other.m_capacity = 0;
}

template <class T> TNumArray<T>& TNumArray<T>::operator=(const TNumArray& other) {
    if (this == &other)
        return *this;
    // The old storage goes before the new is requested, so the copy's capacity equals its count,
    // and an empty source leaves no storage at all.
    Free();
    if (other.m_count == 0)
        return *this;
    Allocate(other.m_count);
    std::copy(other.begin(), other.end(), begin());
    return *this;
}

template <class T> TNumArray<T>& TNumArray<T>::operator=(TNumArray&& other) noexcept {
    if (this == &other)
        return *this;
    m_data = std::move(other.m_data);
    m_count = other.m_count;
    m_capacity = other.m_capacity;
    other.m_count = 0;
    other.m_capacity = 0;
    return *this;
}

template <class T> void TNumArray<T>::Allocate(std::uint32_t count) {
    m_data.reset(count > 0 ? new T[count]() : nullptr);
    m_count = count;
    m_capacity = count;
}

template <class T> void TNumArray<T>::SetCount(std::uint32_t count) {
    // Within the capacity nothing is cleared: going from 5 to 3 and back to 5 shows the old
    // elements 3 and 4 again, not zeros.
    if (m_capacity < count || count == 0) {
        Allocate(count);
        return;
    }
    m_count = count;
}

template <class T> void TNumArray<T>::Resize(std::uint32_t count) {
    // Unlike SetCount, a count of 0 keeps the storage here.
    if (count <= m_capacity) {
        m_count = count;
        return;
    }
    std::unique_ptr<T[]> grown(new T[count]());
    // end() depends on m_count, so the copy must come before the new count is set.
    std::copy(begin(), end(), grown.get());
    m_data = std::move(grown);
    m_count = count;
    m_capacity = count;
}

template <class T> void TNumArray<T>::Free() {
    m_data.reset();
    m_count = 0;
    m_capacity = 0;
}

template <class T> bool TNumArray<T>::Write(std::ostream& os) const {
    NStream::Write(os, m_count);
    for (const T& value : *this)
        NStream::Write(os, value);
    return static_cast<bool>(os);
}

template <class T> bool TNumArray<T>::Read(std::istream& is) {
    std::uint32_t count = 0;
    if (!NStream::Read(is, count))
        return false;
    if (count > kMaxStreamCount) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return ReadNumValues(is, count, *this);
}

template <class T> bool ReadNumValues(std::istream& is, std::uint32_t count, TNumArray<T>& out) {
    // Widened to 64 bits first, as a large 32-bit count times the element size would wrap and pass
    // the check.
    if (!NStream::CanRead(is, static_cast<std::uint64_t>(count) * sizeof(T)))
        return false;
    // Doubling from one chunk keeps the copies linear in the values read.
    constexpr std::uint32_t kChunk = 1u << 13;
    TNumArray<T> read;
    while (read.GetCount() < count) {
        const std::uint32_t from = read.GetCount();
        // For 20000 values the array grows to 8192, then 16384, then by the remaining 3616.
        read.Resize(from + std::min(count - from, std::max(kChunk, from)));
        for (std::uint32_t i = from; i < read.GetCount(); ++i) {
            if (!NStream::Read(is, read[i]))
                return false;
        }
    }
    out = std::move(read);
    return true;
}

// The member bodies are visible only here, so another element type needs its own instantiation
// here and an extern line in the header.
template class TNumArray<double>;
template class TNumArray<std::uint16_t>;
template class TNumArray<std::int32_t>;
template bool ReadNumValues(std::istream&, std::uint32_t, TNumArray<double>&);
template bool ReadNumValues(std::istream&, std::uint32_t, TNumArray<std::uint16_t>&);
template bool ReadNumValues(std::istream&, std::uint32_t, TNumArray<std::int32_t>&);
