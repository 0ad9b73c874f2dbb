// Report definitions and report lists; each list kind's subsystem registers the factory of its
// reports.

#include "reportsys/report/BaseReport.h"

#include "core/data/ByteStream.h"

WORD CBaseReport::ReadBody(std::istream& is) {
    WORD enabled = 0;
    if (!NStream::Read(is, enabled))
        return 0;
    m_enabled = enabled;
    return 1;
}

WORD CBaseReport::WriteBody(std::ostream& os) {
    return NStream::Write(os, m_enabled) ? 1 : 0;
}
