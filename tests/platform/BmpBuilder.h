#pragma once
// BMP files built field by field for the picture tests: a 16-colour run-length bitmap whose rows
// are all colour 1 (red), and its plain and damaged variants.
#include <cstdint>
#include <string>
#include <vector>

namespace NBmpTest {

struct SBmpFields {
    std::int32_t width = 8;
    std::int32_t height = 8;
    std::uint16_t planes = 1;
    std::uint16_t depth = 4;
    std::uint32_t compression = 2; // run-length, 4 bits per pixel
    std::uint32_t colours = 16;
    // 0: the real offset of the bits.
    std::uint32_t bitsOffset = 0;
    // 0xFFFFFFFF: the real size of the bits.
    std::uint32_t imageSize = 0xFFFFFFFF;
    std::string bits;
};

inline void Put(std::string& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Colour 0 green, colour 1 red, the rest grey.
inline std::string Bmp(const SBmpFields& f) {
    std::string palette;
    // A colour count past 256 is a damaged field: only 256 entries follow it.
    for (std::uint32_t i = 0; i < f.colours && i < 256; ++i)
        Put(palette, i == 0 ? 0x0000FF00u : i == 1 ? 0x00FF0000u : 0x00808080u, 4);
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    std::string out = "BM";
    Put(out, offset + static_cast<std::uint32_t>(f.bits.size()), 4);
    Put(out, 0, 4);
    Put(out, f.bitsOffset ? f.bitsOffset : offset, 4);
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(f.width), 4);
    Put(out, static_cast<std::uint32_t>(f.height), 4);
    Put(out, f.planes, 2);
    Put(out, f.depth, 2);
    Put(out, f.compression, 4);
    Put(out, f.imageSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(f.bits.size()) : f.imageSize, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, f.colours, 4);
    Put(out, 0, 4);
    return out + palette + f.bits;
}

// Eight rows of eight red pixels, each row a run and an end of line, then the end of the bitmap.
inline std::string RedRle4Bits() {
    std::string bits;
    for (int row = 0; row < 8; ++row)
        bits += row < 7 ? std::string("\x08\x11\x00\x00", 4) : std::string("\x08\x11", 2);
    return bits + std::string("\x00\x01", 2);
}

inline std::string RedRle4() {
    SBmpFields f;
    f.bits = RedRle4Bits();
    return Bmp(f);
}

// The run-length bitmap cut short by its last two bytes (its end-of-bitmap mark).
inline std::string TruncatedRle4() {
    const std::string whole = RedRle4();
    return whole.substr(0, whole.size() - 2);
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace NBmpTest
