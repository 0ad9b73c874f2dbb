/*
 * Holds one status record as raw bytes and decodes a field only when it is asked for. The setters
 * overwrite the whole record or one part at its fixed place, so fields of parts not yet set read
 * as zero. The numbered getters turn a valve, port or reading number into an offset and go through
 * GetInt or GetFloat, which check the bounds.
 */
#include "link/ManualStatus.h"

#include "link/RecordBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

using namespace NManualStatus;

void CManualStatus::SetRecord(const BYTE* record) {
    std::copy(record, record + kSize, m_bytes.begin());
}

void CManualStatus::SetPart1(const BYTE* part) {
    std::copy(part, part + kPart1Size, m_bytes.begin() + kPart1Offset);
}

// The pointer is to the start of the part, not of the record: byte 0 of the part lands at record
// offset 104 and its last byte at 159.
void CManualStatus::SetPart2(const BYTE* part) {
    std::copy(part, part + kPart2Size, m_bytes.begin() + kPart2Offset);
}

void CManualStatus::SetPart3(const BYTE* part) {
    std::copy(part, part + kPart3Size, m_bytes.begin() + kPart3Offset);
}

float CManualStatus::GetFloat(UINT offset) const {
    // The last offset accepted is 252. Comparing with kSize - 4 instead of adding 4 to the offset
    // keeps a huge offset from wrapping round.
    if (offset > kSize - 4)
        return 0.0f;
    return NRecordBytes::Load<float>(m_bytes.data() + offset);
}

INT CManualStatus::GetInt(UINT offset) const {
    if (offset > kSize - 4)
        return 0;
    return NRecordBytes::Load<std::int32_t>(m_bytes.data() + offset);
}

bool CManualStatus::IsValveOpen(int valve) const {
    if (valve < 1 || valve > static_cast<int>(kValveCount))
        return false;
    // Valve numbers start at 1, so valve 7 is read at 16 + 4 * 6 = 40.
    return GetInt(kValveStates + 4 * static_cast<UINT>(valve - 1)) != 0;
}

INT CManualStatus::GetLPPortState(int port) const {
    if (port < 1 || port > static_cast<int>(kLPPortCount))
        return 0;
    return GetInt(kLPPortStates + 4 * static_cast<UINT>(port - 1));
}

float CManualStatus::GetHardwareReading(UINT index) const {
    // Checked before the multiplication, which could wrap for a large index and land on another
    // field. Index 23 gives 252, the last word of the record.
    if (index >= kHardwareReadingCount)
        return 0.0f;
    return GetFloat(kHardwareReadings + 4 * index);
}

double CManualStatus::GetHPPumpMinutesPerDecade() const {
    const double rate = GetFloat(kHPPumpRate);
    // A NaN rate is no rate either.
    if (!(rate > 0.0))
        return 0.0;
    // ln 10 / rate is the time for a tenfold change at a constant relative rate, and 60 turns
    // seconds into minutes. A rate of 0.01 gives about 230.3 seconds, or 3.84 minutes.
    return std::numbers::ln10 / rate / 60.0;
}

int CManualStatus::GetHPLimitFrame() const {
    // The upper limit is tested first, so it wins if both words are set.
    if (GetInt(kHPAtUpperLimit) != 0)
        return 2;
    return GetInt(kHPAtLowerLimit) != 0 ? 0 : 1;
}
