// Data objects and their bytes: data containers, dynamic tables, field archives and the
// little-endian stream helpers.

#include "core/data/ByteStream.h"

#include <algorithm>
#include <string>

namespace NStream {

std::optional<std::uint64_t> Remaining(std::istream& is) {
    if (!is)
        return 0;
    std::streambuf* buf = is.rdbuf();
    if (!buf)
        return 0;
    // Seeking on the buffer instead of the stream leaves the stream's state flags alone when the
    // position cannot be told.
    const auto here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1))
        return std::nullopt;
    const auto end = buf->pubseekoff(0, std::ios::end, std::ios::in);
    // The read position is put back before the result is judged, so the early return below does
    // not leave the stream at its end.
    buf->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1) || end < here)
        return std::nullopt;
    return static_cast<std::uint64_t>(end - here);
}

bool ReadVersionByte(std::istream& is, std::uint8_t& version, std::uint8_t newest) {
    if (!Read(is, version))
        return false;
    if (version >= 1 && version <= newest)
        return true;
    is.setstate(std::ios::failbit);
    return false;
}

bool CanRead(std::istream& is, std::uint64_t n) {
    if (!is)
        return false;
    const auto left = Remaining(is);
    // An unknown length passes here; the shortage then shows in the read itself.
    if (left && *left < n) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool ReadBytes(std::istream& is, std::uint64_t n, std::string& out) {
    out.clear();
    if (!CanRead(is, n))
        return false;
    // For n = 150000 the parts are 65536, 65536 and 18928 bytes, so a false n sizes the string at
    // most one part beyond the data received.
    constexpr std::uint64_t kChunk = 1 << 16;
    while (n > 0) {
        const auto part = static_cast<std::size_t>(std::min(n, kChunk));
        const std::size_t old = out.size();
        out.resize(old + part);
        if (!is.read(out.data() + old, static_cast<std::streamsize>(part))) {
            // A short read leaves no partial data behind.
            out.clear();
            return false;
        }
        n -= part;
    }
    return true;
}

} // namespace NStream
