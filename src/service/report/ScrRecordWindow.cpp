// The records a graph or table item of a service test shows.

#include "service/report/ScrRecordWindow.h"

#include "core/data/ByteStream.h"
#include "service/recorded/ScrCollTableData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Minutes as whole milliseconds, as the unit counts them; times outside the counter's range are
// held at its ends.
DWORD MinutesToMs(double minutes) {
    const double ms = minutes * 60.0 * 1000.0;
    // The negated test also catches NaN, which fails every comparison, so NaN, zero and negative
    // times give 0.
    if (!(ms > 0.0))
        return 0;
    if (ms >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<DWORD>(ms);
}

// Adds t0 in 64 bits, so a limit past the counter's end is noticed instead of wrapping round to an
// early time. Such a limit gives RecordCount, one past the last record.
DWORD RecordIndexAt(CScrCollTableData& table, double minutes, bool fromFirst, DWORD t0) {
    std::uint64_t ms = MinutesToMs(minutes);
    if (fromFirst)
        ms += t0;
    if (ms > 0xFFFFFFFFull)
        return table.RecordCount;
    return table.FindRecordAtOrAfter(static_cast<DWORD>(ms));
}

} // namespace

// Applies the time limits first and the count limit inside them. With 10000 records, no time
// limits, pointStep 5, countMode 1 and lastCount 100, the span is 500, so the window is 9500 to
// 10000 and GetPointCount gives 100. A countMode other than 0 or 1 sets no count limit.
SScrRecordWindow ChooseRecords(CScrCollTableData& table, const SScrRecordLimits& limits) {
    SScrRecordWindow window;
    const BYTE* first = table.RecordCount > 0 ? table.GetRecord(0) : nullptr;
    if (!first)
        return window;
    const DWORD t0 = RecordTimeOf(first);
    const bool fromFirst = limits.timeFromFirst == 1;
    window.end = table.RecordCount;
    if (limits.startLimited)
        window.start = RecordIndexAt(table, limits.startMinutes, fromFirst, t0);
    if (limits.endLimited)
        window.end = RecordIndexAt(table, limits.endMinutes, fromFirst, t0);
    // An end time before the start time gives an empty window, not a negative one.
    window.end = std::max(window.end, window.start);
    // GetPointCount divides by the step, so a stored 0 must become 1.
    window.step = std::max<DWORD>(limits.pointStep, 1);
    const std::uint64_t step = window.step;
    if (limits.countMode == 0) {
        window.end =
            static_cast<DWORD>(std::min<std::uint64_t>(window.start + step * limits.firstCount, window.end));
    } else if (limits.countMode == 1) {
        const std::uint64_t span = step * limits.lastCount;
        // Without this test the unsigned subtraction would wrap when fewer than span records lie
        // before the end.
        if (window.end > span)
            window.start = std::max<DWORD>(window.start, static_cast<DWORD>(window.end - span));
    }
    return window;
}

CStr FormatRecordTime(DWORD ms) {
    char text[32];
    // 3723450 gives "1:02:03.45"; milliseconds below a hundredth are cut off, not rounded.
    std::snprintf(text, sizeof text, "%u:%02u:%02u.%02u", ms / 3600000u, (ms / 60000u) % 60u,
                  (ms / 1000u) % 60u, (ms / 10u) % 100u);
    return CStr(std::u16string(text, text + std::strlen(text)));
}

DWORD RecordTimeOf(const BYTE* record) {
    DWORD time = 0;
    std::memcpy(&time, record, sizeof time);
    return time;
}

float RecordValueOf(const BYTE* record, std::size_t i) {
    float value = 0;
    // Value 2 starts at byte 12, after the 4-byte time and two 4-byte floats. The index is not
    // checked here, so callers must keep it within the record.
    std::memcpy(&value, record + 4 + 4 * i, sizeof value);
    return value;
}

// The order read here is the stored order, not the struct's, and must match WriteRecordLimits.
// Reading stops at the first failure, with the earlier fields already replaced.
bool ReadRecordLimits(std::istream& is, SScrRecordLimits& l) {
    return NStream::Read(is, l.pointStep) && NStream::Read(is, l.startLimited) &&
           NStream::Read(is, l.startMinutes) && NStream::Read(is, l.endLimited) &&
           NStream::Read(is, l.endMinutes) && NStream::Read(is, l.countMode) &&
           NStream::Read(is, l.firstCount) && NStream::Read(is, l.lastCount);
}

void WriteRecordLimits(std::ostream& os, const SScrRecordLimits& l) {
    NStream::Write(os, l.pointStep);
    NStream::Write(os, l.startLimited);
    NStream::Write(os, l.startMinutes);
    NStream::Write(os, l.endLimited);
    NStream::Write(os, l.endMinutes);
    NStream::Write(os, l.countMode);
    NStream::Write(os, l.firstCount);
    NStream::Write(os, l.lastCount);
}
