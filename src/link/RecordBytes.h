#pragma once
// Fields of the fixed records a unit exchanges, read and written in place, little-endian, never
// by overlaying a structure on the bytes.
#include "platform/runtime/WinTypes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace NRecordBytes {

template <class T> T Load(const BYTE* at) {
    static_assert(std::is_trivially_copyable_v<T>);
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, at, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T> void Store(BYTE* at, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(at, bytes, sizeof(T));
}

} // namespace NRecordBytes
