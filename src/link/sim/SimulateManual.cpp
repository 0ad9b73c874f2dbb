/*
 * Handles each manual message in two stages: GetReceiveBuffer picks the buffer for its id, then
 * OnMessage acts on the bytes. Commands run through the script end and are answered with the
 * status record. Calibration points are written into the shared block and answered with a readback
 * of it, while a whole block or an extra item is stored without an answer. The three point
 * messages share one buffer, so each must be handled before the next is received.
 */
#include "link/sim/SimulateManual.h"

#include "link/RecordBytes.h"
#include "link/sim/ScrCommTransportSim.h"
#include "link/sim/SimInstrument.h"

#include <cstring>
#include <utility>

using NRecordBytes::Load;
using NRecordBytes::Store;
using namespace NSimCalibration;

namespace {

enum : BYTE {
    kAskStatus = 0,
    kCommand = 1,
    kBlock = 2,
    kPointA = 3,
    kPointB = 4,
    kPointShort = 5,
    kExtra6 = 6,
    kExtra7 = 7,
    kStatus = 8,
    kReadback = 9,
};

// Fields of a calibration point: i32 date, i32 selector, i32 counts, 8-byte value.
constexpr UINT kPointDate = 0;
// Bytes 4 to 7 of a point are not read. The value starts at 16 and ends at 24, which is
// kPointSize.
constexpr UINT kPointSelector = 8;
constexpr UINT kPointCounts = 12;
constexpr UINT kPointValue = 16;
constexpr UINT kServoSelector = 5;
constexpr UINT kServoDateSlot = 10;

// The extra item sits in slot 10 of the block with the layout of the message: i32 date, 4
// reserved bytes, i32 counts A and B, 8-byte values A and B.
constexpr UINT kExtraSlot = kServoDateSlot;

struct SInitialFloat {
    UINT offset;
    float value;
};
constexpr SInitialFloat kInitialFloats[] = {
    {0, 14.7f},  {4, 10.0f},   {8, 25.0f},    {104, 14.7f},   {108, 10000.0f},
    {112, 1.0f}, {180, 13.0f}, {192, 100.0f}, {196, 1000.0f}, {200, 25.1f},
};
// Eleven 4-byte flags take bytes 208 to 251, which stays inside the 256-byte record.
constexpr UINT kInitialFlags = 208;
constexpr UINT kInitialFlagCount = 11;

} // namespace

CSimulateManual::CSimulateManual(CCommDataLink* link, CSimInstrument& instrument,
                                 CScrCommTransportSim& scriptEnd, TSimCalBlockPtr calibration)
    : CSimTransport(link, 3, true), m_instrument(instrument), m_scriptEnd(scriptEnd),
      m_calibration(std::move(calibration)) {
    InitStatus();
}

CSimulateManual::~CSimulateManual() = default;

void CSimulateManual::InitStatus() {
    // The record is zeroed by its member initialiser, so a field not listed here starts at 0.
    for (const SInitialFloat& field : kInitialFloats)
        Store<float>(m_status.data() + field.offset, field.value);
    for (UINT i = 0; i < kInitialFlagCount; ++i)
        Store<std::int32_t>(m_status.data() + kInitialFlags + 4 * i, 1);
}

BYTE* CSimulateManual::GetReceiveBuffer(BYTE id, UINT length) {
    switch (id) {
    case kCommand:
        return ReceiveInto(m_command, id, length, kMaxCommand);
    case kBlock:
        return CheckReceiveLength(id, length, m_block.size()) ? m_block.data() : nullptr;
    case kPointA:
    case kPointB:
    case kPointShort:
        return CheckReceiveLength(id, length, m_point.size()) ? m_point.data() : nullptr;
    case kExtra6:
    case kExtra7:
        return CheckReceiveLength(id, length, m_extra.size()) ? m_extra.data() : nullptr;
    default:
        return nullptr;
    }
}

void CSimulateManual::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    switch (id) {
    case kAskStatus:
        // The record is refreshed from the instrument here only; the answer to a command carries
        // it as it last stood.
        m_instrument.FillManualStatus(m_status.data());
        SendCopy(kStatus, m_status.data(), kStatusSize);
        return;
    case kCommand:
        if (buffer)
            m_scriptEnd.RunCommands(buffer, length);
        SendCopy(kStatus, m_status.data(), kStatusSize);
        return;
    case kBlock:
        if (buffer && length == kSize)
            *m_calibration = m_block;
        return;
    default:
        break;
    }
    // The calibration messages: only whole ones count.
    if (id >= kPointA && id <= kPointShort) {
        // A point of the wrong size gets no answer. A whole one whose selector is refused is still
        // answered, with the block unchanged.
        if (!buffer || length != kPointSize)
            return;
        if (id == kPointA)
            SetCalItemA(buffer);
        else if (id == kPointB)
            SetCalItemB(buffer);
        else
            SetCalItemShort(buffer);
        SendCalReadback();
    } else if ((id == kExtra6 || id == kExtra7) && buffer && length == kExtraSize) {
        StoreCalExtra(buffer);
    }
}

// The pointer leads into the shared block, so a write through it is seen at once by every holder.
// The slot is not checked here: callers must keep it in range, as they do with selectors up to 9
// and the fixed slot 10.
BYTE* CSimulateManual::Slot(UINT slot) const {
    return m_calibration->data() + SlotOffset(slot);
}

void CSimulateManual::SetCalItemA(const BYTE* point) {
    // Read as unsigned, a negative selector becomes a huge number, so the single comparison
    // refuses it too: -1 becomes 4294967295.
    const auto selector = Load<std::uint32_t>(point + kPointSelector);
    if (selector > 9)
        return;
    BYTE* slot = Slot(selector);
    Store<std::int32_t>(slot + kCountsA, Load<std::int32_t>(point + kPointCounts));
    std::memcpy(slot + kValueA, point + kPointValue, 8);
    // The servo's point carries its date in slot 10 instead.
    BYTE* dated = selector == kServoSelector ? Slot(kServoDateSlot) : slot;
    Store<std::int32_t>(dated + kDate, Load<std::int32_t>(point + kPointDate));
}

void CSimulateManual::SetCalItemB(const BYTE* point) {
    const auto selector = Load<std::uint32_t>(point + kPointSelector);
    if (selector > 9)
        return;
    BYTE* slot = Slot(selector);
    // Points A and B of a slot share one date, so B replaces the date A stored. For selector 5
    // there is no detour: B's date goes into slot 5 itself.
    Store<std::int32_t>(slot + kDate, Load<std::int32_t>(point + kPointDate));
    Store<std::int32_t>(slot + kCountsB, Load<std::int32_t>(point + kPointCounts));
    std::memcpy(slot + kValueB, point + kPointValue, 8);
}

void CSimulateManual::SetCalItemShort(const BYTE* point) {
    // The one-point item has fixed places in the block instead of a slot, and the date in its
    // message is not stored.
    if (Load<std::uint32_t>(point + kPointSelector) != kShortSelector)
        return;
    BYTE* block = m_calibration->data();
    Store<std::int32_t>(block + kShortCounts, Load<std::int32_t>(point + kPointCounts));
    std::memcpy(block + kShortValue, point + kPointValue, 8);
}

// Both points are kept: the program stores the whole item and compares it with the unit's.
void CSimulateManual::StoreCalExtra(const BYTE* item) {
    BYTE* slot = Slot(kExtraSlot);
    // Copying field by field leaves the slot's reserved bytes as they were.
    Store<std::int32_t>(slot + kDate, Load<std::int32_t>(item + kDate));
    Store<std::int32_t>(slot + kCountsA, Load<std::int32_t>(item + kCountsA));
    Store<std::int32_t>(slot + kCountsB, Load<std::int32_t>(item + kCountsB));
    std::memcpy(slot + kValueA, item + kValueA, 8);
    std::memcpy(slot + kValueB, item + kValueB, 8);
}

void CSimulateManual::SendCalReadback() {
    // The block comes first, followed by a 4-byte 1 for each item. kReadbackSize must cover kSize
    // + 4 * kAcceptedCount, or the loop writes past the end of the body.
    std::vector<BYTE> body(kReadbackSize, 0);
    std::memcpy(body.data(), m_calibration->data(), kSize);
    for (UINT i = 0; i < kAcceptedCount; ++i)
        Store<std::int32_t>(body.data() + kSize + 4 * i, 1);
    SendCopy(kReadback, std::move(body));
}
