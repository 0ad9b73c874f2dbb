#pragma once
// The 408-byte calibration block, one wire format for the start-up channel's calibration
// messages, the manual channel's download (message 2) and the first 408 bytes of its readback
// (record 9). Little-endian. Slots of 32 bytes at 32 s (s = 0..11) hold items 0, 1, 2, 3, 4, 5,
// 7, 8, 9, 10, 6, 11 in this order: i32 date (seconds since 1970; 0 or below not calibrated),
// 4 reserved bytes, i32 count A, i32 count B, f64 value A, f64 value B. Item 12 sits at 384
// (i32 date, i32 count, f64 value); the u32 at 400 is 1 on four-port models; 404..407 reserved.
#include "platform/runtime/WinTypes.h"

#include <array>
#include <cstdint>

struct SFullCal {
    static constexpr UINT kSize = 408;
    static constexpr int kSlotCount = 12;
    static constexpr UINT kSlotSize = 32;
    static constexpr UINT kThermometerOffset = 384;
    static constexpr UINT kFourPortOffset = 400;
    static constexpr int kThermometerItem = 12;
    // The item each slot holds.
    static constexpr std::array<int, kSlotCount> kSlotItems{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 6, 11};

    std::array<BYTE, kSize> bytes{};

    // The slot of a two-point item; -1 for item 12 and items outside 0..11.
    static int SlotOfItem(int item);
    // Where the item's record starts: its slot, or 384 for item 12.
    static UINT ItemOffset(int item);

    std::int32_t GetDate(int item) const;
    void SetDate(int item, std::int32_t date);
    // All 32 bits of the date set: the unit has calibrated the item but has no clock time for it.
    bool IsDateUnset(int item) const;
    // Writes the 64-bit time over the date and the reserved bytes after it (two-point items).
    void SetDate64(int item, std::int64_t time);
    // Point 0 is A, 1 is B; item 12 has only its one point (0).
    std::int32_t GetCounts(int item, int point) const;
    double GetValue(int item, int point) const;
    void SetPoint(int item, int point, std::int32_t counts, double value);
    DWORD GetFourPortFlag() const;
    void SetFourPortFlag(DWORD flag);

    const BYTE* data() const { return bytes.data(); }
    BYTE* data() { return bytes.data(); }
};
