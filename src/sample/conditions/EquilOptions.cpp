// The analysis conditions and their parts: evacuation, equilibration, Reverberi and mercury
// options, the mercury density table and the pressure table that becomes the script's points.

#include "sample/conditions/EquilOptions.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleStrings.h"

void CEquilOptions::SetDefaults() {
    m_equilType = EQUIL_BY_TIME;
    m_interval = UEquilInterval();
    m_rate = DEquilRate();
    m_altMethod = 0;
    m_altMethodKind = 0;
}

// Reads into locals and sets the fields only once every read has succeeded, so a short stream
// leaves them unchanged. The version byte must be known before the call, since it picks the
// layout: from 3 on the scan pair follows the rate, while before that it is derived from the
// leading code.
WORD CEquilOptions::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    WORD type = EQUIL_BY_TIME;
    WORD alt = 0;
    WORD kind = 0;
    if (version >= 3) {
        if (!NStream::Read(is, type))
            return 0;
    } else {
        // Older records hold one code: 1 by rate, 2 and 3 the two scans, anything else by time.
        WORD code = 0;
        if (!NStream::Read(is, code))
            return 0;
        // Code 3 gives by time with alt 1 and kind 1, the intrusion scan; code 2 differs only in
        // kind 0; code 1 gives by rate with no scan.
        type = code == 1 ? EQUIL_BY_RATE : EQUIL_BY_TIME;
        alt = (code == 2 || code == 3) ? 1 : 0;
        kind = code == 3 ? 1 : 0;
    }
    unsigned short interval = 0;
    double rate = 0;
    if (!NStream::Read(is, interval) || !NStream::Read(is, rate))
        return 0;
    if (version >= 3 && !(NStream::Read(is, alt) && NStream::Read(is, kind)))
        return 0;
    m_equilType = type;
    m_interval.SetValue(interval);
    m_rate.SetValue(rate);
    m_altMethod = alt;
    m_altMethodKind = kind;
    return 1;
}

// The order must stay that of ReadBody's layout for version 3, with the scan pair last.
WORD CEquilOptions::WriteBody(std::ostream& os) {
    NStream::Write(os, m_equilType);
    NStream::Write(os, m_interval.GetValue());
    NStream::Write(os, m_rate.GetValue());
    NStream::Write(os, m_altMethod);
    NStream::Write(os, m_altMethodKind);
    return os ? 1 : 0;
}

// Compares only what is in effect: two scans of the same kind are equal even if their intervals
// are 10 and 30. Without a scan, the rate counts only for by rate and the interval only otherwise.
bool CEquilOptions::IsEqual(const CEquilOptions& other) const {
    if (m_altMethod != other.m_altMethod)
        return false;
    if (m_altMethod != 0)
        return m_altMethodKind == other.m_altMethodKind;
    if (m_equilType != other.m_equilType)
        return false;
    return m_equilType == EQUIL_BY_RATE ? SameEditText(m_rate, other.m_rate)
                                        : SameEditText(m_interval, other.m_interval);
}

void CEquilOptions::AppendReportText(CSummaryTableBuilder& table) const {
    if (m_altMethod != 0) {
        // The two scan texts need consecutive identifiers; a kind other than 0 takes the second.
        table.AddRowIds(kIdsEquilAltMethod, kIdsAltMethodText0 + (m_altMethodKind != 0 ? 1 : 0));
        return;
    }
    if (m_equilType == EQUIL_BY_RATE)
        AddReportValueLine(table, CStr(kIdsEquilRate), m_rate);
    else
        AddReportValueLine(table, CStr(kIdsEquilInterval), m_interval);
}
