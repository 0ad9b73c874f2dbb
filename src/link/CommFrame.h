#pragma once
// The layout of one data-link frame: u16 CRC, u16 header, then the payload, all little-endian.
// The header packs the acknowledge (bits 0-4), the sequence number (5-9), the channel (10-14)
// and the compressed flag (15). Sequence 31 marks a control frame.
#include "link/CommPhysical.h"
#include "platform/runtime/WinTypes.h"

namespace NCommFrame {

constexpr UINT kPrefixSize = 4;
constexpr UINT kChannelCount = 32;
// Sequence numbers run 0..30; at most 30 frames may be outstanding, one fewer than there are
// numbers, so that an acknowledge can never be mistaken for one a whole cycle old.
constexpr UINT kSequenceCount = 31;
constexpr UINT kMaxOutstanding = 30;
constexpr UINT kControlSequence = 31;
// What the transport may put into one frame; the compressed form adds its pass-count byte.
constexpr UINT kMaxPayload = 1029;
static_assert(kPrefixSize + 1 + kMaxPayload <= CCommPhysical::kMaxPacket);
// Only a data piece longer than this is worth compressing.
constexpr UINT kCompressAbove = 128;

constexpr WORD kCompressedBit = 0x8000;

constexpr WORD MakeHeader(UINT ack, UINT sequence, UINT channel, bool compressed = false) {
    return static_cast<WORD>((ack & 0x1F) | ((sequence & 0x1F) << 5) | ((channel & 0x1F) << 10) |
                             (compressed ? kCompressedBit : 0));
}
constexpr UINT AckOf(WORD header) {
    return header & 0x1F;
}
constexpr UINT SequenceOf(WORD header) {
    return (header >> 5) & 0x1F;
}
constexpr UINT ChannelOf(WORD header) {
    return (header >> 10) & 0x1F;
}
constexpr bool IsCompressed(WORD header) {
    return (header & kCompressedBit) != 0;
}

constexpr WORD kResetRequest = MakeHeader(0, kControlSequence, 0);
constexpr WORD kResetAcknowledge = MakeHeader(31, kControlSequence, 0);
constexpr WORD kPoll = MakeHeader(30, kControlSequence, 0);
static_assert(kResetRequest == 0x03E0 && kResetAcknowledge == 0x03FF && kPoll == 0x03FE);

constexpr UINT NextSequence(UINT sequence) {
    return sequence + 1 == kSequenceCount ? 0 : sequence + 1;
}
// Steps from `from` forward to `to`, counted circularly over 0..30.
constexpr UINT SequenceDistance(UINT from, UINT to) {
    return (to + kSequenceCount - from) % kSequenceCount;
}

} // namespace NCommFrame
