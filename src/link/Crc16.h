#pragma once
// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no final XOR.
// The data link checks every frame with it on media that can damage packets.
#include "platform/runtime/WinTypes.h"

#include <cstddef>

namespace NCrc16 {

// Continues a CRC over more bytes, so that a frame sent in pieces is checked without copying it.
WORD Update(WORD crc, const void* data, std::size_t length);

inline WORD Compute(const void* data, std::size_t length) {
    return Update(0, data, length);
}

} // namespace NCrc16
