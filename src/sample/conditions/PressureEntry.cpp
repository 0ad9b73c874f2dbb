/*
 * Stores, restores and compares the six fields of one pressure-table row. The body is five doubles
 * and a 16-bit count, 42 bytes in all, in an order that reading and writing must share.
 */
#include "sample/conditions/PressureEntry.h"

#include "core/data/ByteStream.h"

WORD CPressureEntry::ReadBody(std::istream& is) {
    double increment = 0;
    // Keeps the type WriteBody writes; another width would shift every field after it.
    unsigned short perDecade = 0;
    double pressure = 0;
    double volume = 0;
    double pressRate = 0;
    double intrRate = 0;
    if (!(NStream::Read(is, increment) && NStream::Read(is, perDecade) && NStream::Read(is, pressure) &&
          NStream::Read(is, volume) && NStream::Read(is, pressRate) && NStream::Read(is, intrRate)))
        return 0;
    // Reached only when all six reads succeeded, so a short stream leaves the row as it was.
    m_increment.SetValue(increment);
    m_pointsPerDecade.SetValue(perDecade);
    m_pressure.SetValue(pressure);
    m_specificIntVol.SetValue(volume);
    m_pressScanRate.SetValue(pressRate);
    m_intrScanRate.SetValue(intrRate);
    return 1;
}

WORD CPressureEntry::WriteBody(std::ostream& os) {
    NStream::Write(os, m_increment.GetValue());
    NStream::Write(os, m_pointsPerDecade.GetValue());
    NStream::Write(os, m_pressure.GetValue());
    NStream::Write(os, m_specificIntVol.GetValue());
    NStream::Write(os, m_pressScanRate.GetValue());
    NStream::Write(os, m_intrScanRate.GetValue());
    return os ? 1 : 0;
}

bool CPressureEntry::Equals(const CPressureEntry& other) const {
    // Differences too small to appear in the edit texts do not make rows unequal.
    return SameEditText(m_increment, other.m_increment) &&
           SameEditText(m_pointsPerDecade, other.m_pointsPerDecade) &&
           SameEditText(m_pressure, other.m_pressure) &&
           SameEditText(m_specificIntVol, other.m_specificIntVol) &&
           SameEditText(m_pressScanRate, other.m_pressScanRate) &&
           SameEditText(m_intrScanRate, other.m_intrScanRate);
}
