#pragma once
// Which records of a recorded table a graph or a table item shows: an optional start and end time
// in minutes (counted from the first record when asked), then at most so many records from the
// start or before the end, every n-th of them. Also the time text of the table items.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <iosfwd>

class CScrCollTableData;

struct SScrRecordLimits {
    WORD pointStep = 1;
    WORD startLimited = 0;
    WORD endLimited = 0;
    double startMinutes = 0.0;
    double endMinutes = 10000.0;
    // 0: at most firstCount records from the start; 1: at most lastCount before the end.
    WORD countMode = 1;
    WORD firstCount = 2000;
    WORD lastCount = 2000;
    WORD timeFromFirst = 1;
};

// What an item that shows a window of the recorded records keeps (the graph and the table items):
// the limits that choose those records.
class CScrRecordLimited {
public:
    SScrRecordLimits& GetLimits() { return m_limits; }
    const SScrRecordLimits& GetLimits() const { return m_limits; }

private:
    SScrRecordLimits m_limits;
};

// Records start, start + step, ... below end.
struct SScrRecordWindow {
    DWORD start = 0;
    DWORD end = 0;
    DWORD step = 1;

    // The graph's number of points: whole steps only.
    DWORD GetPointCount() const { return end > start ? (end - start) / step : 0; }
};

// An empty window for a table without records.
SScrRecordWindow ChooseRecords(CScrCollTableData& table, const SScrRecordLimits& limits);

// Milliseconds as hours (not wrapped at a day), minutes, seconds and hundredths: "1:02:03.45".
CStr FormatRecordTime(DWORD milliseconds);

// The time stored at the front of a record.
DWORD RecordTimeOf(const BYTE* record);
// Value i of a record (after its time).
float RecordValueOf(const BYTE* record, std::size_t i);

// The stored limits up to the count of the last records; the time-from-first flag is stored apart,
// after the item's own fields.
bool ReadRecordLimits(std::istream& is, SScrRecordLimits& limits);
void WriteRecordLimits(std::ostream& os, const SScrRecordLimits& limits);
