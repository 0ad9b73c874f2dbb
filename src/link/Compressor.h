#pragma once
// The predictor compressor of the data link. One pass guesses every byte from a 256-entry table
// indexed by a hash of the bytes before it and writes, per group of up to 8 bytes, a flag byte
// (bit i set: byte i was guessed and is left out) followed by the bytes that were not guessed.
// Passes repeat while they shorten the data, at most 15 times; the compressed form is one byte
// with the pass count followed by the output of the last pass.
#include "link/CommFrame.h"
#include "platform/runtime/WinTypes.h"

#include <array>

class CCompressor {
public:
    static constexpr UINT kMaxPasses = 15;
    // The longest data either side ever handles: one frame's payload.
    static constexpr UINT kMaxData = NCommFrame::kMaxPayload;

    // Compresses the two pieces as one. The result lives in this object until the next call,
    // which is what lets a sent frame point at it. Its length is at most 1 + the input length.
    const BYTE* Compress(const BYTE* piece1, UINT length1, const BYTE* piece2, UINT length2, UINT& outLength);
    // The data back from its compressed form, or null when the form is damaged: a pass count
    // byte with a high nibble, or a pass that would grow beyond kMaxData (a frame can never have
    // held more, so such input is forged or corrupt and must not be allowed to expand).
    const BYTE* Expand(const BYTE* data, UINT length, UINT& outLength);

    // One pass each way; false when the output would not fit `capacity`.
    static bool CompressPass(const BYTE* in, UINT length, BYTE* out, UINT capacity, UINT& outLength);
    static bool ExpandPass(const BYTE* in, UINT length, BYTE* out, UINT capacity, UINT& outLength);

private:
    std::array<BYTE, kMaxData> m_work1{};
    std::array<BYTE, kMaxData> m_work2{};
    std::array<BYTE, kMaxData + 1> m_result{};
};
