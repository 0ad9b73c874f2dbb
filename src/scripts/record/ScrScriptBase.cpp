/*
 * Appends records to a buffer of fixed size. The appends go through Reserve, which writes the
 * frame, advances the used count and returns the place for the payload, which the helpers then
 * fill. A refused append returns nothing to its caller and only sets the overflow flag; a later,
 * smaller record may still fit, so the flag has to be checked once the script is complete.
 */
#include "scripts/record/ScrScriptBase.h"

#include "link/RecordBytes.h"

#include <cstring>

using NRecordBytes::Store;

namespace {
constexpr int kFrameSize = 8;

// For lengths from zero up: 0 stays 0, 1 becomes 8, 14 becomes 16.
int RoundUp8(int n) {
    return (n + 7) / 8 * 8;
}
} // namespace

CScrScriptBase::CScrScriptBase(int capacity)
    : m_buffer(static_cast<std::size_t>(capacity > 0 ? capacity : 0), 0) {}

BYTE* CScrScriptBase::Reserve(int type, int payloadLength) {
    const int length = RoundUp8(payloadLength);
    // With a capacity of 1024 and 1008 bytes used, an empty record ends at 1016 and fits; the next
    // would end at 1024 and is refused.
    const long long size = static_cast<long long>(kFrameSize) + length;
    // Strict: the last byte of the buffer is never filled.
    if (payloadLength < 0 || m_used + size >= GetCapacity()) {
        m_overflow = true;
        return nullptr;
    }
    BYTE* frame = m_buffer.data() + m_used;
    Store<std::int32_t>(frame, type);
    // The frame holds the rounded length, so a reader can step straight to the next record.
    Store<std::int32_t>(frame + 4, length);
    m_used += static_cast<int>(size);
    return frame + kFrameSize;
}

void CScrScriptBase::AddWordPair(int type, WORD a, WORD b) {
    BYTE* payload = Reserve(type, 8);
    if (!payload)
        return;
    Store<WORD>(payload, a);
    Store<WORD>(payload + 2, b);
}

// The bytes start at offset 8, after the two words and four zero bytes. Their exact number n is
// not stored, only the rounded payload length.
void CScrScriptBase::AddBlock(int type, WORD a, WORD b, const BYTE* bytes, int n) {
    if (n < 0 || (n > 0 && !bytes)) {
        m_overflow = true;
        return;
    }
    BYTE* payload = Reserve(type, 8 + n);
    if (!payload)
        return;
    Store<WORD>(payload, a);
    Store<WORD>(payload + 2, b);
    if (n > 0)
        std::memcpy(payload + 8, bytes, static_cast<std::size_t>(n));
}

// Both layouts put the words at offset 8; without intervalFirst, head is ignored. Three words need
// 14 bytes, so the payload is 16 and its last two bytes stay zero.
void CScrScriptBase::AddWordList(int type, DWORD head, WORD array, WORD count, const WORD* words,
                                 bool intervalFirst) {
    if (count > 0 && !words) {
        m_overflow = true;
        return;
    }
    BYTE* payload = Reserve(type, 8 + 2 * count);
    if (!payload)
        return;
    if (intervalFirst) {
        Store<DWORD>(payload, head);
        Store<WORD>(payload + 4, array);
        Store<WORD>(payload + 6, count);
    } else {
        Store<WORD>(payload, array);
        Store<WORD>(payload + 2, count);
    }
    for (int i = 0; i < count; ++i)
        Store<WORD>(payload + 8 + 2 * i, words[i]);
}

void CScrScriptBase::AddScriptStart() {
    AddEmpty(kScriptStart);
}
void CScrScriptBase::AddPhaseMarker(WORD n) {
    AddWordPair(kPhaseMarker, n, 0);
}
void CScrScriptBase::AddRepeatStart(WORD count) {
    AddWordPair(kRepeatStart, count, 0);
}
void CScrScriptBase::AddRepeatEnd() {
    AddEmpty(kRepeatEnd);
}
void CScrScriptBase::AddControl7FF4() {
    AddEmpty(kControl7FF4);
}
void CScrScriptBase::AddBytes7FF5(WORD a, WORD b, const BYTE* bytes, int n) {
    AddBlock(kRepeatUntil, a, b, bytes, n);
}
void CScrScriptBase::AddBytes7FF6(WORD a, const BYTE* bytes, int n) {
    AddBlock(kDoIfStart, a, 0, bytes, n);
}
void CScrScriptBase::AddDoIfEnd() {
    AddEmpty(kDoIfEnd);
}
void CScrScriptBase::AddControl7FF8(WORD n) {
    AddWordPair(kArrayCount, n, 0);
}
void CScrScriptBase::AddControl7FF9(WORD a, WORD b) {
    AddWordPair(kArrayDefine, a, b);
}
void CScrScriptBase::AddWordList7FFA(WORD array, DWORD interval, WORD count, const WORD* words) {
    AddWordList(kRecordStart, interval, array, count, words, true);
}
void CScrScriptBase::AddRecordEnd() {
    AddEmpty(kRecordEnd);
}
void CScrScriptBase::AddWordList7FFC(WORD array, WORD count, const WORD* words) {
    AddWordList(kStorePoint, 0, array, count, words, false);
}
void CScrScriptBase::AddStepMarker(WORD index) {
    AddWordPair(kStepMarker, index, 0);
}
