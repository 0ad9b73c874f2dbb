#pragma once
// The calibration block a simulated unit keeps (408 bytes, little-endian), shared by its init,
// manual and operation channel ends. Slot k (items 0..11) starts at 32 k: i32 date +0, i32 counts
// A +8, i32 counts B +12, 8-byte value A +16, 8-byte value B +24. The one-point item sits at 384
// (date, counts +4, value +8); the u32 at 400 marks a four-port unit.
#include "platform/runtime/WinTypes.h"

#include <array>
#include <memory>

namespace NSimCalibration {

constexpr UINT kSize = 408;
constexpr UINT kSlotSize = 32;
constexpr UINT kDate = 0;
constexpr UINT kCountsA = 8;
constexpr UINT kCountsB = 12;
constexpr UINT kValueA = 16;
constexpr UINT kValueB = 24;
constexpr UINT kShortItem = 384;
constexpr UINT kShortCounts = 388;
constexpr UINT kShortValue = 392;
constexpr UINT kFourPortFlag = 400;
// The readback (manual message 9): the block, then eleven i32 acceptance flags.
constexpr UINT kAcceptedCount = 11;
constexpr UINT kReadbackSize = kSize + 4 * kAcceptedCount;

constexpr UINT SlotOffset(UINT slot) {
    return kSlotSize * slot;
}

} // namespace NSimCalibration

using TSimCalBlock = std::array<BYTE, NSimCalibration::kSize>;
using TSimCalBlockPtr = std::shared_ptr<TSimCalBlock>;
