/*
 * Reads and writes the fields of the calibration block directly in its byte array, with no decoded
 * copy beside it. Each call turns an item number into a byte position, through the slot table or
 * the separate record of item 12, and loads or stores one field there. An unknown item or point
 * reads as zero, and a write to it is dropped.
 */
#include "instrument/cal/FullCal.h"

#include "link/RecordBytes.h"

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

constexpr UINT kCountsA = 8;
constexpr UINT kCountsB = 12;
constexpr UINT kValueA = 16;
constexpr UINT kValueB = 24;
constexpr UINT kShortCounts = 4;
constexpr UINT kShortValue = 8;

} // namespace

int SFullCal::SlotOfItem(int item) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (kSlotItems[slot] == item)
            return slot;
    return -1;
}

UINT SFullCal::ItemOffset(int item) {
    if (item == kThermometerItem)
        return kThermometerOffset;
    const int slot = SlotOfItem(item);
    // kSize stands for "no such item", so callers test at < kSize before they touch the bytes.
    // Item 6 sits in slot 10 and gives 320; item 13 gives 408.
    return slot < 0 ? kSize : kSlotSize * static_cast<UINT>(slot);
}

std::int32_t SFullCal::GetDate(int item) const {
    const UINT at = ItemOffset(item);
    return at < kSize ? Load<std::int32_t>(bytes.data() + at) : 0;
}

void SFullCal::SetDate(int item, std::int32_t date) {
    const UINT at = ItemOffset(item);
    if (at < kSize)
        Store<std::int32_t>(bytes.data() + at, date);
}

bool SFullCal::IsDateUnset(int item) const {
    const UINT at = ItemOffset(item);
    // GetDate returns the same bits as -1.
    return at < kSize && Load<std::uint32_t>(bytes.data() + at) == 0xFFFFFFFFu;
}

void SFullCal::SetDate64(int item, std::int64_t time) {
    const int slot = SlotOfItem(item);
    // Item 12 is left out because its count follows the 4-byte date directly: eight bytes written
    // at 384 would overwrite the count at 388.
    if (slot >= 0)
        Store<std::int64_t>(bytes.data() + kSlotSize * static_cast<UINT>(slot), time);
}

std::int32_t SFullCal::GetCounts(int item, int point) const {
    if (item == kThermometerItem)
        return point == 0 ? Load<std::int32_t>(bytes.data() + kThermometerOffset + kShortCounts) : 0;
    const int slot = SlotOfItem(item);
    if (slot < 0 || point < 0 || point > 1)
        return 0;
    // Item 7, point 1: slot 6 starts at 192, so count B is read at 204.
    return Load<std::int32_t>(bytes.data() + kSlotSize * slot + (point == 0 ? kCountsA : kCountsB));
}

double SFullCal::GetValue(int item, int point) const {
    if (item == kThermometerItem)
        return point == 0 ? Load<double>(bytes.data() + kThermometerOffset + kShortValue) : 0.0;
    const int slot = SlotOfItem(item);
    if (slot < 0 || point < 0 || point > 1)
        return 0.0;
    return Load<double>(bytes.data() + kSlotSize * slot + (point == 0 ? kValueA : kValueB));
}

void SFullCal::SetPoint(int item, int point, std::int32_t counts, double value) {
    if (item == kThermometerItem) {
        if (point != 0)
            return;
        Store<std::int32_t>(bytes.data() + kThermometerOffset + kShortCounts, counts);
        Store<double>(bytes.data() + kThermometerOffset + kShortValue, value);
        return;
    }
    const int slot = SlotOfItem(item);
    if (slot < 0 || point < 0 || point > 1)
        return;
    BYTE* at = bytes.data() + kSlotSize * slot;
    Store<std::int32_t>(at + (point == 0 ? kCountsA : kCountsB), counts);
    Store<double>(at + (point == 0 ? kValueA : kValueB), value);
}

DWORD SFullCal::GetFourPortFlag() const {
    return Load<DWORD>(bytes.data() + kFourPortOffset);
}

void SFullCal::SetFourPortFlag(DWORD flag) {
    Store<DWORD>(bytes.data() + kFourPortOffset, flag);
}
