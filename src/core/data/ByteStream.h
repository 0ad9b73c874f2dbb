#pragma once
// Little-endian field I/O on the byte streams that every data object is written to and read
// from. Values are written field by field, never by copying a structure's memory, so the bytes
// are the same whatever the compiler does to the layout.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

namespace NStream {

template <class T>
concept Scalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <Scalar T> bool Write(std::ostream& os, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    os.write(reinterpret_cast<const char*>(bytes), sizeof(T));
    return static_cast<bool>(os);
}

// On failure the value is left unchanged and the stream's fail bit is set.
template <Scalar T> bool Read(std::istream& is, T& value) {
    unsigned char bytes[sizeof(T)];
    if (!is.read(reinterpret_cast<char*>(bytes), sizeof(T)))
        return false;
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

// Bytes left between the read position and the end, when the stream can tell (file and
// memory streams can). Counts read from a file are checked against this before anything is
// allocated.
std::optional<std::uint64_t> Remaining(std::istream& is);

// True when n more bytes can be there; false (and the fail bit set) when the stream is known
// to be shorter. Streams that cannot tell their length answer true; readers then read in
// bounded chunks.
bool CanRead(std::istream& is, std::uint64_t n);

// Reads n bytes into out without trusting n: memory grows only as data actually arrives.
bool ReadBytes(std::istream& is, std::uint64_t n, std::string& out);

// Reads a record's version byte; a version outside 1..newest cannot be taken apart, so it fails
// the stream.
bool ReadVersionByte(std::istream& is, std::uint8_t& version, std::uint8_t newest);

} // namespace NStream
