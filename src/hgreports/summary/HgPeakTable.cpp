/*
 * Stores and restores the peak search settings and hands the selected range list out as two
 * columns. Reading starts from the defaults, so a stream too old to hold a field leaves that field
 * at its default. Writing follows the newest layout, in the same order in which the reader takes
 * it.
 */
#include "hgreports/summary/HgPeakTable.h"

#include "core/data/ByteStream.h"

namespace {

bool ReadRanges(std::istream& is, TPeakRanges& ranges) {
    std::uint32_t count = 0;
    // Each range takes 16 bytes, two doubles, so the count is checked against the stream before
    // the list grows. The 64-bit factor matters: a count of 268435456 times 16 is 4294967296,
    // which would wrap to 0 in 32 bits.
    if (!NStream::Read(is, count) || !NStream::CanRead(is, 16ull * count))
        return false;
    ranges.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::pair<double, double> range;
        if (!NStream::Read(is, range.first) || !NStream::Read(is, range.second))
            return false;
        ranges.push_back(range);
    }
    return true;
}

void WriteRanges(std::ostream& os, const TPeakRanges& ranges) {
    NStream::Write(os, static_cast<std::uint32_t>(ranges.size()));
    for (const auto& [first, second] : ranges) {
        NStream::Write(os, first);
        NStream::Write(os, second);
    }
}

} // namespace

void CHgPeakTable::Reset() {
    mode = 0;
    rangeKind = 0;
    sizeRanges.clear();
    volumeRanges.clear();
    minimumPeakSize.SetValue(DPercent3::Formatter().GetDefault());
    valleyDepth.SetValue(DPercent3::Formatter().GetDefault());
}

std::vector<double> CHgPeakTable::GetRangeStarts() const {
    std::vector<double> values;
    for (const auto& range : SelectedRanges())
        values.push_back(range.first);
    return values;
}

std::vector<double> CHgPeakTable::GetRangeEnds() const {
    std::vector<double> values;
    for (const auto& range : SelectedRanges())
        values.push_back(range.second);
    return values;
}

WORD CHgPeakTable::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    Reset();
    if (!NStream::Read(is, mode) || !NStream::Read(is, rangeKind) || !ReadRanges(is, sizeRanges))
        return 0;
    // Version 1 has no volume list, so its thresholds follow the size list directly and the volume
    // list stays empty from Reset.
    if (version >= 2 && !ReadRanges(is, volumeRanges))
        return 0;
    double minimum = 0;
    double valley = 0;
    if (!NStream::Read(is, minimum) || !NStream::Read(is, valley))
        return 0;
    minimumPeakSize.SetValue(minimum);
    valleyDepth.SetValue(valley);
    return 1;
}

WORD CHgPeakTable::WriteBody(std::ostream& os) {
    NStream::Write(os, mode);
    NStream::Write(os, rangeKind);
    WriteRanges(os, sizeRanges);
    WriteRanges(os, volumeRanges);
    NStream::Write(os, minimumPeakSize.GetValue());
    NStream::Write(os, valleyDepth.GetValue());
    return os ? 1 : 0;
}
