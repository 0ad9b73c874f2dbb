/*
 * Computes the CRC a byte at a time, from a table built at compile time.
 */
#include "link/Crc16.h"

#include <array>

namespace {

constexpr WORD kPolynomial = 0x1021;

constexpr std::array<WORD, 256> MakeTable() {
    std::array<WORD, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        WORD crc = static_cast<WORD>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<WORD>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<WORD, 256> kTable = MakeTable();

} // namespace

namespace NCrc16 {

WORD Update(WORD crc, const void* data, std::size_t length) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (std::size_t i = 0; i < length; ++i)
        crc = static_cast<WORD>((crc << 8) ^ kTable[((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

} // namespace NCrc16
