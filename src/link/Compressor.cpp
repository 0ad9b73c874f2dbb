/*
 * Shrinks and restores a block of bytes by running a byte predictor over it repeatedly. Compress
 * joins its two pieces, lets CompressPass work back and forth between the two work buffers and
 * puts the pass count in front of the result; Expand undoes that many passes with ExpandPass,
 * using the same buffers. Both directions must update the predictor by the same steps in the same
 * order, or their guesses part and the data comes back wrong.
 */
#include "link/Compressor.h"

#include <algorithm>
#include <cstring>

namespace {

// The table starts all zeros at every pass and the hash at 0, so both sides guess alike.
struct SPredictor {
    std::array<BYTE, 256> guess{};
    BYTE hash = 0;

    // Each step moves older bytes two bits left, so a byte has no influence after four more; from
    // 0, the bytes 1 and 2 give (1 << 2) ^ 2 = 6.
    void Advance(BYTE byte) { hash = static_cast<BYTE>((hash << 2) ^ byte); }
};

} // namespace

bool CCompressor::CompressPass(const BYTE* in, UINT length, BYTE* out, UINT capacity, UINT& outLength) {
    SPredictor predictor;
    UINT written = 0;
    for (UINT group = 0; group < length; group += 8) {
        if (written >= capacity)
            return false;
        // The flag byte's place is taken before the group's bytes and filled after them, once the
        // guesses are known. Eight zero bytes at the start become the single byte 0xFF.
        const UINT flagAt = written++;
        BYTE flags = 0;
        const UINT end = std::min(length, group + 8);
        for (UINT i = group; i < end; ++i) {
            const BYTE byte = in[i];
            if (predictor.guess[predictor.hash] == byte) {
                flags = static_cast<BYTE>(flags | (1u << (i - group)));
            } else {
                if (written >= capacity)
                    return false;
                predictor.guess[predictor.hash] = byte;
                out[written++] = byte;
            }
            predictor.Advance(byte);
        }
        out[flagAt] = flags;
    }
    outLength = written;
    return true;
}

bool CCompressor::ExpandPass(const BYTE* in, UINT length, BYTE* out, UINT capacity, UINT& outLength) {
    SPredictor predictor;
    UINT read = 0;
    UINT written = 0;
    // A group ends early only at the end of the input: its unused flag bits are clear and
    // would each want a byte that is not there.
    while (read < length) {
        const BYTE flags = in[read++];
        for (UINT bit = 0; bit < 8; ++bit) {
            BYTE byte = 0;
            if (flags & (1u << bit)) {
                byte = predictor.guess[predictor.hash];
            } else {
                if (read >= length)
                    break;
                byte = in[read++];
                predictor.guess[predictor.hash] = byte;
            }
            if (written >= capacity)
                return false;
            out[written++] = byte;
            predictor.Advance(byte);
        }
    }
    outLength = written;
    return true;
}

const BYTE* CCompressor::Compress(const BYTE* piece1, UINT length1, const BYTE* piece2, UINT length2,
                                  UINT& outLength) {
    length1 = std::min(length1, kMaxData);
    length2 = std::min(length2, kMaxData - length1);
    if (length1)
        std::memcpy(m_work1.data(), piece1, length1);
    if (length2)
        std::memcpy(m_work1.data() + length1, piece2, length2);

    BYTE* source = m_work1.data();
    BYTE* target = m_work2.data();
    UINT length = length1 + length2;
    UINT passes = 0;
    while (passes < kMaxPasses && length > 0) {
        UINT shorter = 0;
        // Room for one byte less than the input: a pass that does not shorten is not kept.
        if (!CompressPass(source, length, target, length - 1, shorter))
            break;
        // Source now holds the newest output. A pass that fails has written only to target, so
        // leaving the loop keeps the last good data.
        std::swap(source, target);
        length = shorter;
        ++passes;
    }
    // Zero passes means the data follows unchanged; empty input gives just this one zero byte.
    m_result[0] = static_cast<BYTE>(passes);
    if (length)
        std::memcpy(m_result.data() + 1, source, length);
    outLength = length + 1;
    return m_result.data();
}

const BYTE* CCompressor::Expand(const BYTE* data, UINT length, UINT& outLength) {
    // The test for an empty input comes first, so that length - 1 cannot wrap round.
    if (length < 1 || (data[0] & 0xF0) != 0 || length - 1 > kMaxData)
        return nullptr;
    const UINT passes = data[0] & 0x0F;
    UINT current = length - 1;
    if (current)
        std::memcpy(m_work1.data(), data + 1, current);
    BYTE* source = m_work1.data();
    BYTE* target = m_work2.data();
    for (UINT pass = 0; pass < passes; ++pass) {
        UINT longer = 0;
        if (!ExpandPass(source, current, target, kMaxData, longer))
            return nullptr;
        std::swap(source, target);
        current = longer;
    }
    outLength = current;
    // This points into one of the work buffers, so the next Compress or Expand on this object
    // overwrites it.
    return source;
}
